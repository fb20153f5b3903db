/*
 * Shows a list of bets as a table with one row per bet. The opener's setters fill the fields that
 * both the row count and the cells read, and none of them reloads the table, so they should be
 * called before it is shown. Row heights and cell contents come from SchemeCell, using the same
 * bet string for a given row.
 */
#include "lottery/schemes/AllSchemeViewController.h"

#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/schemes/SchemeCell.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery::schemes {

void AllSchemeViewController::viewDidLoad() {
  setTitle(platform::Strings::localized("代购详情"));
  auto root = view();
  addLotteryBackground(*root);
  // The button's action holds the screen weakly, so the button, which the screen's own navigation
  // item keeps, does not keep the screen alive in a cycle.
  const std::weak_ptr<AllSchemeViewController> weak = platform::weakSelf(this);
  auto backButton = JVQButtonCreater::backBarButton();
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->back();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));
  tableView_ = platform::ui::TableView::create(platform::ui::Rect{0, 0, 320, 371}, platform::ui::TableViewStyle::Grouped);
  // Clear colour and no background view let the lottery background, added to the root earlier,
  // show through.
  tableView_->setBackgroundColor(platform::ui::Color::clear());
  tableView_->setBackgroundView(nullptr);
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(platform::weakSelf(this));
  tableView_->setDelegate(platform::weakSelf(this));
  root->addSubview(tableView_);
}

std::shared_ptr<platform::ui::TableViewCell> AllSchemeViewController::cellForRow(platform::ui::TableView&,
                                                                                 platform::ui::IndexPath path) {
  // A new cell is made for each request, so no content from another row can linger.
  auto cell = SchemeCell::create();
  cell->setBackgroundColor(platform::ui::Color::white());
  // at() throws for a row outside the array instead of reading past its end.
  cell->layoutWithLotteryId(lotteryId_, playId_, schemeArray_.at(static_cast<size_t>(path.row)), winNumber_, true);
  return cell;
}

std::optional<double> AllSchemeViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  return SchemeCell::heightWithLotteryId(lotteryId_, schemeArray_.at(static_cast<size_t>(path.row)));
}

void AllSchemeViewController::back() {
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx::lottery::schemes
