/*
 * Shows the plate, the totals, the rules box and a table of violations, and acts as that table's
 * data source and delegate. The violations are fixed when the view is built, while the totals are
 * filled in later by the owner through setTotalNumber(). Clicks travel outwards: the box through
 * the delegate, the rules link through a callback.
 */
#include "traffic/TVBillInfoView.h"

#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TVDetailDisplayView.h"
#include "traffic/TrafficTexts.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;
using traffic::localized;

std::shared_ptr<TVBillInfoView> TVBillInfoView::initWithCarNumber(const std::string& carNumber,
                                                                  std::vector<Violation> violations) {
  const auto& screen = platform::Device::screen().bounds;
  // On a screen of 320 by 480 the view starts at y 50 and is 480 - 104 = 376 high, so it ends at
  // 426.
  std::shared_ptr<TVBillInfoView> view(new TVBillInfoView(Rect{0, 50, screen.width, screen.height - 104}));
  view->setBackgroundColor(Color::clear());
  view->contentArray_ = std::move(violations);
  // The view owns its buttons and they own their handlers, so a strong capture would form a cycle
  // and the view would not be freed.
  std::weak_ptr<TVBillInfoView> weak = view;

  auto plate = platform::ui::Label::create(Rect{10, 0, 140, 50}, traffic::plateDisplay(carNumber));
  plate->setFont(platform::ui::Font::system(20));
  plate->setBackgroundColor(Color::clear());
  view->addSubview(plate);
  // This frame starts at x 120 while the plate's runs to 10 + 140 = 150. The clear background and
  // the right alignment keep the total from covering the plate where the two overlap.
  view->totalLabel_ = platform::ui::Label::create(Rect{120, 10, 190, 30}, "");
  view->totalLabel_->setFont(platform::ui::Font::system(14));
  view->totalLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
  view->totalLabel_->setBackgroundColor(Color::clear());
  view->addSubview(view->totalLabel_);

  view->checkButton_ = platform::ui::Button::create(Rect{10, 40, 21, 21});
  view->checkButton_->setBackgroundImage(platform::ui::Image::named("check-off.png"));
  view->checkButton_->addTarget(view.get(), platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->checkButtonClick();
  });
  view->addSubview(view->checkButton_);
  auto read = platform::ui::Label::create(Rect{35, 30, 40, 40}, localized("TV_Read_AlReady"));
  read->setFont(platform::ui::Font::system(14));
  read->setBackgroundColor(Color::clear());
  view->addSubview(read);
  view->rulesButton_ = platform::ui::Button::create(Rect{74, 30, 100, 40});
  view->rulesButton_->setTitle(localized("TV_NUVEXA_RULE"));
  view->rulesButton_->setTitleColor(Color::rgb255(0, 102, 204));
  view->rulesButton_->setTitleFont(platform::ui::Font::system(14));
  view->rulesButton_->addTarget(view.get(), platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    // The link may be tapped before an owner has set a callback, and calling an empty
    // std::function throws.
    if (self && self->onRules_) self->onRules_();
  });
  view->addSubview(view->rulesButton_);

  view->tableView_ = ViewTool::myPlainTableViewWithFrame(Rect{0, 66, 320, 310});
  view->tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  view->tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(view));
  view->tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(view));
  view->addSubview(view->tableView_);
  view->tableView_->reloadData();
  return view;
}

// The flag and the picture change before the delegate is told, so a delegate that asks
// readChecked() gets the new value. The delegate is held weakly; once it is gone the box still
// flips.
void TVBillInfoView::checkButtonClick() {
  readChecked_ = !readChecked_;
  checkButton_->setBackgroundImage(platform::ui::Image::named(readChecked_ ? "check-on.png" : "check-off.png"));
  if (auto delegate = delegate_.lock()) delegate->didCheckButtonClicked(*this, readChecked_);
}

void TVBillInfoView::setTotalNumber(const std::string& total, const std::string& postage) {
  // The inner call puts in the total and its result is the template for the postage, so the order
  // of the calls decides which number goes where.
  totalLabel_->setText(traffic::fill(traffic::fill(localized("TV_Money_Calulate"), total), postage));
}

int TVBillInfoView::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(contentArray_.size()); }

std::shared_ptr<platform::ui::TableViewCell> TVBillInfoView::cellForRow(platform::ui::TableView&,
                                                                        platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "Cell");
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // With three violations the valid rows are 0 to 2; row 3 gets a bare cell instead of a read past
  // the end. heightForRow() has the same bounds and gives no height there.
  if (path.row < 0 || path.row >= static_cast<int>(contentArray_.size())) return cell;
  auto row = TVDetailDisplayView::initWithFrameForBillDetail(Rect{}, contentArray_[path.row]);
  row->setTag(TVDetailDisplayView::kRowTag);
  row->setIndex(path.row);
  cell->contentView()->addSubview(row);
  return cell;
}

std::optional<double> TVBillInfoView::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.row < 0 || path.row >= static_cast<int>(contentArray_.size())) return std::nullopt;
  return TVDetailDisplayView::heightForBillDetail(contentArray_[path.row]);
}

}  // namespace nvx
