/*
 * Shows the start menu as a table of three rows and pushes the screen the user picks. viewDidLoad
 * builds the orders button and the table and makes this object the table's data source and
 * delegate; the table then calls back for row count, cells, heights and taps. Taps on the first
 * two rows and on the orders button go through open, which creates a screen by class name, while
 * the button in the last row goes to showDescription.
 */
#include "traffic/TraficViolationChooseViewController.h"

#include "app/ui/ButtonCreater.h"
#include "core/shell/ScreenRegistry.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TVIntroViewController.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

struct FineMenuRow {
  const char* picture;
  const char* title;
  const char* text;
};
// The order is tied to didSelectRow: entry 0 opens the query and entry 1 the self-service screen,
// so moving an entry means changing the row numbers there.
constexpr FineMenuRow kFineMenuRows[] = {{"icon-choose-tvquery.png", "查询办理", "查询违章记录并缴纳罚款"},
                                         {"icon-choose-tvself.png", "自助办理", "已获取处罚决定书号，直接办理"}};

}  // namespace

void TraficViolationChooseViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("交罚办理"));
  auto self = platform::sharedSelf(this);
  std::weak_ptr<TraficViolationChooseViewController> weak = self;
  ordersButton_ = ButtonCreater::barButtonWithText(Strings::localized("我的订单"));
  // The handler holds the screen weakly: the screen owns the button, and a strong pointer in the
  // button's handler would keep both alive for good.
  ordersButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->open(kOrdersScreen);
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(ordersButton_));

  const auto& screen = platform::Device::screen().bounds;
  tableView_ = platform::ui::TableView::create(Rect{0, 0, screen.width, screen.height - kBarsHeight},
                                               platform::ui::TableViewStyle::Grouped);
  tableView_->setBackgroundView(nullptr);
  tableView_->setBackgroundColor(Color::white());
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

// The two entries of kFineMenuRows plus the row holding the description button; cellForRow and
// didSelectRow depend on the same split.
int TraficViolationChooseViewController::numberOfRows(platform::ui::TableView&, int) { return 3; }

// Builds a new cell on each call instead of reusing one, so no subviews pile up from an earlier
// row.
std::shared_ptr<platform::ui::TableViewCell> TraficViolationChooseViewController::cellForRow(
    platform::ui::TableView&, platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(Color::white());
  // Keeps the index inside kFineMenuRows, which has two entries; row 2 falls through to the button
  // below.
  if (path.row < 2) {
    const FineMenuRow& row = kFineMenuRows[path.row];
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
    auto picture = platform::ui::ImageView::create(platform::ui::Image::named(row.picture));
    picture->setFrame(Rect{10, 0, 90, 100});
    cell->contentView()->addSubview(picture);
    auto title = platform::ui::Label::create(Rect{120, 20, 170, 20}, Strings::localized(row.title));
    title->setFont(Font::system(18));
    title->setTextColor(Color::rgb255(255, 128, 0));
    title->setBackgroundColor(Color::clear());
    cell->contentView()->addSubview(title);
    auto text = platform::ui::Label::create(Rect{120, 35, 160, 56}, Strings::localized(row.text));
    text->setFont(Font::system(14));
    text->setTextColor(Color::rgb255(51, 51, 51));
    text->setNumberOfLines(0);
    // The title covers y 20 to 40 and this label starts at 35, so the two overlap by 5 points; a
    // filled background here would cut into the title.
    text->setBackgroundColor(Color::clear());
    cell->contentView()->addSubview(text);
    return cell;
  }
  // Row 2 answers only through its button.
  std::weak_ptr<TraficViolationChooseViewController> weak = platform::weakSelf(this);
  auto button = platform::ui::Button::create(Rect{110, 0, 100, 40});
  button->setTitle(Strings::localized("业务说明"));
  button->setTitleFont(Font::system(16));
  button->setTitleColor(Color::rgb255(0, 0, 255));
  button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->showDescription();
  });
  cell->contentView()->addSubview(button);
  return cell;
}

std::optional<double> TraficViolationChooseViewController::heightForRow(platform::ui::TableView&,
                                                                         platform::ui::IndexPath) {
  return 130.0;
}

// Row 2 matches neither test, so tapping beside its button does nothing.
void TraficViolationChooseViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.row == 0) open(kQueryScreen);
  if (path.row == 1) open(kSelfServiceScreen);
}

// Does nothing when the registry hands back no screen or when this screen is not in a navigation
// stack, so a name that was never registered shows up as a dead menu entry.
void TraficViolationChooseViewController::open(const char* className) {
  auto screen = ScreenRegistry::shared().create(className);
  auto navigation = navigationController();
  if (screen && navigation) navigation->push(std::move(screen), true);
}

void TraficViolationChooseViewController::showDescription() {
  // Created directly and not through open, so it needs no entry in the registry.
  if (auto navigation = navigationController()) navigation->push(std::make_shared<TVIntroViewController>(), true);
}

}  // namespace nvx
