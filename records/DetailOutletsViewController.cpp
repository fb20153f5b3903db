/*
 * Builds the outlet screen from one shared record and answers the table's questions about it. The
 * table asks for row counts, heights and cells, all computed from outlets_ at that moment, and a
 * missing record gives blank texts. Taps lead either to the route page, which receives the same
 * record, or to a call sheet whose answer comes back through the delegate method and opens a
 * "tel:" address.
 */
#include "records/DetailOutletsViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"
#include "records/NVXMapRouteViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace ui = platform::ui;

namespace {

// Row numbers of the table with a telephone. Without one the table has 5 rows and the landmark
// arrives as path row 4, which cellForRow shifts to 5; the rows before kPhone keep their numbers
// either way.
enum Row { kSign, kName, kAddress, kHours, kPhone, kLandmark };

// Font 16 must stay the same as in nameRowHeight, or the measured height no longer fits the name
// shown.
std::shared_ptr<ui::Label> rowLabel(ui::Rect frame, std::string text) {
  auto label = ui::Label::create(frame, std::move(text));
  label->setFont(ui::Font::system(16));
  label->setTextColor(ui::Color{0.2, 0.2, 0.2, 1});
  label->setBackgroundColor(ui::Color::clear());
  label->setTextAlignment(ui::TextAlignment::Left);
  return label;
}

}  // namespace

std::shared_ptr<DetailOutletsViewController> DetailOutletsViewController::create() {
  return std::make_shared<DetailOutletsViewController>();
}

void DetailOutletsViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  // The button outlives this call, so its action holds the screen weakly; a strong pointer would
  // make a cycle of screen, button and action.
  auto weak = platform::weakSelf(this);
  auto mapButton = ButtonCreater::barButtonWithText(kMapButton);
  mapButton->addTarget(this, ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->openMap();
  });
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(mapButton));
  const auto& screen = platform::Device::screen().bounds;
  const ui::Rect frame{0, 0, screen.width, screen.height - kBarsHeight};
  outletTable_ = ViewTool::myGroupedTableViewWithFrame(frame);
  outletTable_->setBackgroundColor(ui::Color::clear());
  auto self = weak.lock();
  // The screen owns the table, so the table gets weak references back.
  outletTable_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  outletTable_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  view()->addSubview(outletTable_);
  singleMapView_ = NVXMapView::initWithFrame(frame, false, false);
  singleMapView_->setHidden(true);
  view()->addSubview(singleMapView_);
}

void DetailOutletsViewController::openMap() {
  auto route = NVXMapRouteViewController::create();
  route->setOutLetsToShow(outlets_);
  if (auto nav = navigationController()) nav->push(route, true);
}

// An empty name gives 22 without measuring. A name whose wrapped text measures 40 high gives 40 +
// 22 = 62.
double DetailOutletsViewController::nameRowHeight(const std::string& name) {
  if (name.empty()) return 22;
  return ui::TextMetrics::measure(name, ui::Font::system(16), ui::Size{160, 10000}).height + 22;
}

int DetailOutletsViewController::numberOfRows(ui::TableView&, int) { return hasPhone() ? 6 : 5; }

std::optional<double> DetailOutletsViewController::heightForRow(ui::TableView&, ui::IndexPath path) {
  // The unshifted path row is enough here, since the name stands before the telephone row.
  if (path.row == kName) return nameRowHeight(outlets_ ? outlets_->snameShort : std::string());
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> DetailOutletsViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = ui::TableViewCell::create();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(ui::Color::white());
  // Stands in for a missing record and must live as long as o, which may refer to it.
  const Outlets empty;
  const Outlets& o = outlets_ ? *outlets_ : empty;
  const double height = heightForRow(table, path).value_or(kRowHeight);
  int row = path.row;
  if (!hasPhone() && row >= kPhone) ++row;   // no telephone: the landmark moves up
  std::string title, value;
  switch (row) {
    case kSign: title = "网点店头"; value = o.mno; break;
    case kName: title = "网点名称"; value = o.snameShort; break;
    case kAddress:
      title = "网点地址";
      value = o.sAddress;
      cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
      break;
    case kHours: title = "营业时间"; value = o.sHours; break;
    case kPhone:
      title = "联系电话";
      value = o.phone;
      cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
      break;
    default: title = "标志物"; value = o.landmarks; break;
  }
  cell->contentView()->addSubview(rowLabel(ui::Rect{10, 0, 100, height}, title));
  auto valueLabel = rowLabel(ui::Rect{110, 0, 160, height}, value);
  // Lets the name wrap within the label's width of 160, the width nameRowHeight measures with.
  if (row == kName) valueLabel->setNumberOfLines(0);
  cell->contentView()->addSubview(valueLabel);
  return cell;
}

// Path row 4 is the landmark when there is no telephone, so the row number alone does not decide
// on the call sheet; hasPhone must hold too, and it also guards the use of outlets_.
void DetailOutletsViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, false);
  if (path.row == kAddress) {
    openMap();
  } else if (path.row == kPhone && hasPhone()) {
    callSheet_ = ui::ActionSheet::create(outlets_->phone, platform::Strings::localized("Cancel"),
                                         platform::Strings::localized("Call"));
    callSheet_->setDelegate(std::weak_ptr<ui::ActionSheetDelegate>(
        platform::sharedSelf(this)));
    callSheet_->showIn(*view());
  }
}

void DetailOutletsViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  // Sheets other than the call sheet kept in callSheet_ belong to the base class.
  if (&sheet != callSheet_.get()) {
    NVXViewController::actionSheetClickedButtonAtIndex(sheet, index);
    return;
  }
  // Only index 0 dials. The telephone is checked again because setOutlets may have changed the
  // record while the sheet was up.
  if (index != 0 || !hasPhone()) return;
  if (!platform::UrlOpener::shared().open("tel:" + outlets_->phone)) {
    ui::AlertView::create("", platform::Strings::localized("NoPhone"), platform::Strings::localized("Know"))->show();
  }
}

}  // namespace nvx
