/*
 * Builds the screen two city choosers have in common and carries a choice out of it. Loading puts
 * a text field above two overlapping tables; typing only swaps which one is visible, while Return
 * runs the subclass's search and reloads the result table. A subclass supplies the rows, the
 * search and the report, and passes a picked name to chosen. The object must already be owned by a
 * shared_ptr when it loads, because its callbacks and delegates are weak pointers to itself.
 */
#include "records/CityChooserBase.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace ui = platform::ui;

void CityChooserBase::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  auto self = platform::sharedSelf(this);
  std::weak_ptr<CityChooserBase> weak = self;
  auto back = ButtonCreater::barButtonWithText(platform::Strings::localized("Back"));
  // The button ends up among this screen's own views, so a strong capture would keep the screen
  // alive in a cycle.
  back->addTarget(this, ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto s = weak.lock()) s->backPressed();
  });
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

  citySearch_ = ui::TextField::create(ui::Rect{0, 0, 320, 44});
  citySearch_->setBackgroundColor(ui::Color{0.83, 0.87, 0.885, 1});
  citySearch_->setPlaceholder(kPlaceholder);
  citySearch_->setAutocapitalizationType(ui::TextAutocapitalization::None);
  citySearch_->setReturnKeyType(ui::ReturnKeyType::Search);
  citySearch_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  citySearch_->addTarget(this, ui::ControlEvent::EditingChanged, [weak](ui::Control& field) {
    if (auto s = weak.lock()) s->showSearch(!static_cast<ui::TextField&>(field).text().empty());
  });
  view()->addSubview(citySearch_);

  const double height = platform::Device::screen().bounds.height;
  auto table = [&](ui::Rect frame) {
    auto t = ViewTool::myGroupedTableViewWithFrame(frame);
    t->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    t->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    t->setTouchUpInsideDelegate(std::weak_ptr<CustomTableViewDelegate>(self));
    std::weak_ptr<CityChooserBase> w = self;
    // A drag that goes on gliding leaves the keyboard to didEndDecelerating, which closes it once
    // the table rests.
    t->didEndDragging = [w](ui::ScrollView&, bool decelerate) {
      if (auto s = w.lock(); s && !decelerate) s->citySearch_->resignFirstResponder();
    };
    t->didEndDecelerating = [w](ui::ScrollView&) {
      if (auto s = w.lock()) s->citySearch_->resignFirstResponder();
    };
    view()->addSubview(t);
    return t;
  };
  // On a screen 480 high this table runs from 44 to 416; with a top of 54 the search table is 362
  // high and ends at 416 too.
  cityTable_ = table(ui::Rect{0, 44, 320, height - 108});
  const double top = searchTableTop();
  searchTable_ = table(ui::Rect{0, top, 320, height - 64 - top});
  searchTable_->setHidden(true);
}

void CityChooserBase::backPressed() { dismissModal(true); }

std::optional<bool> CityChooserBase::shouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  // Kept beyond this call so that a subclass whose city list arrives later can run the same search
  // again.
  searchText_ = field.text();
  search(searchText_);
  searchTable_->reloadData();
  return true;
}

void CityChooserBase::touchUpInsideEndedCustomTableView(CustomTableView&) { citySearch_->resignFirstResponder(); }

void CityChooserBase::showSearch(bool searching) {
  searchTable_->setHidden(!searching);
  cityTable_->setHidden(searching);
}

std::shared_ptr<ui::TableViewCell> CityChooserBase::cityCell(const std::string& text) {
  auto cell = ui::TableViewCell::create();
  cell->setBackgroundColor(ui::Color::white());
  auto label = cell->textLabel();
  label->setText(text);
  label->setFont(ui::Font::system(16));
  label->setTextColor(ui::Color{0.2, 0.2, 0.2, 1});
  return cell;
}

void CityChooserBase::chosen(const std::string& city) {
  // The delegate may drop the last reference while it is told. This one keeps the screen, and a
  // city that refers into its lists, alive until the dismissal has been asked for.
  auto keep = shared_from_this();
  report(city);
  dismissModal(true);
}

}  // namespace nvx
