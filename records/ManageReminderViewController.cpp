/*
 * Shows a push on/off switch and, while it is on, a row with the daily hour window that opens a
 * panel of two wheels. The user defaults hold the truth: the table and every send read the switch
 * state or the hours back from there, so each change is stored before the table reloads or a send
 * starts. beginHour_ and endHour_ are only the wheels' working copies, filled in viewDidLoad,
 * changed by turning and written back by acceptWindow. request_ holds the one send on its way, and
 * the replies, toolbar buttons and switch reach the screen through weak pointers.
 */
#include "records/ManageReminderViewController.h"

#include <algorithm>
#include <cstdio>

#include "app/ui/ViewTool.h"
#include "net/NetService.h"
#include "net/ServerTextFailure.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Toolbar.h"
#include "records/RecordsOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

namespace {

// The layout is fixed to this width: table, panel, toolbar, wheels, headers and footer all use it,
// and the label and switch positions in the rows are chosen to fit inside it.
constexpr double kManageWidth = 320;

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

}  // namespace

std::shared_ptr<ManageReminderViewController> ManageReminderViewController::create() {
  return std::make_shared<ManageReminderViewController>();
}

// Covers a screen destroyed with a send still pending that viewWillDisappear did not drop.
ManageReminderViewController::~ManageReminderViewController() {
  if (request_) request_->cancelRequest();
}

// Hours are not padded here, so 9 and 10 give "9:00-10:00", while the wheels show "09:00". Even
// two ints of eleven characters each fit the buffer.
std::string ManageReminderViewController::windowText(int begin, int end) {
  char text[32];
  std::snprintf(text, sizeof text, "%i:00-%i:00", begin, end);
  return text;
}

bool ManageReminderViewController::switchedOn() { return defaults().boolean(kSwitchKey); }

int ManageReminderViewController::storedHour(const char* key) {
  // Clamped while still 64 bits wide, so the narrowing cast cannot wrap: 25 reads as 23 and -1 as
  // 0. The result is also a valid wheel row.
  const int64_t hour = defaults().integer(key);
  // A stored value no wheel has (written by someone else) reads as the nearest hour there is.
  return static_cast<int>(std::clamp<int64_t>(hour, 0, 23));
}

void ManageReminderViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("PushNotifications"));
  // Only the begin key is tested, and both hours are then written together, so a first opening
  // stores 9 and 10. A window chosen earlier is left alone.
  if (!defaults().contains(kBeginKey)) {
    defaults().set(kBeginKey, platform::Json(kDefaultBegin));
    defaults().set(kEndKey, platform::Json(kDefaultEnd));
    (void)defaults().synchronize();
  }
  // Must follow the defaults above and precede the wheels below, which are set from these two
  // fields.
  beginHour_ = storedHour(kBeginKey);
  endHour_ = storedHour(kEndKey);

  auto self = platform::sharedSelf(this);
  const double height = view()->bounds().height;
  tableView_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, kManageWidth, height});
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);

  panel_ = platform::ui::View::create(Rect{0, height, kManageWidth, kPanelHeight});
  panel_->setBackgroundColor(Color::white());
  auto toolbar = platform::ui::Toolbar::create(Rect{0, 0, kManageWidth, 44});
  toolbar->setBarStyle(platform::ui::BarStyle::BlackTranslucent);
  // The screen owns the panel, the panel its toolbar and the toolbar these handlers. A strong
  // pointer in them would close a cycle and the screen would never be destroyed.
  std::weak_ptr<ManageReminderViewController> weak = self;
  toolbar->setItems({platform::ui::BarButtonItem::withTitle(Strings::localized("Cancel"),
                                                            [weak](auto&) {
                                                              if (auto screen = weak.lock()) screen->hideTimePanel();
                                                            }),
                     platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::FlexibleSpace),
                     platform::ui::BarButtonItem::withTitle(Strings::localized("Ok"), [weak](auto&) {
                       if (auto screen = weak.lock()) screen->acceptWindow();
                     })});
  panel_->addSubview(toolbar);
  picker_ = platform::ui::PickerView::create(Rect{0, 44, kManageWidth, platform::ui::PickerView::kHeight});
  picker_->setShowsSelectionIndicator(true);
  picker_->setDataSource(std::static_pointer_cast<platform::ui::PickerViewDataSource>(self));
  picker_->setDelegate(std::static_pointer_cast<platform::ui::PickerViewDelegate>(self));
  // Row number and hour are the same number, so the hour is used directly as the row; component 0
  // is the start and 1 the end.
  picker_->selectRow(beginHour_, 0, false);
  picker_->selectRow(endHour_, 1, false);
  // Below the screen, out of reach, until the window's row is tapped.
  panel_->setHidden(true);
  panel_->addSubview(picker_);
  view()->addSubview(panel_);
}

// A screen that is merely covered by another still has its navigation controller, so its send goes
// on and a failure can still be told.
void ManageReminderViewController::viewWillDisappear(bool animated) {
  NVXViewController::viewWillDisappear(animated);
  // Gone for good (popped): the send on its way is dropped.
  if (!navigationController() && request_) {
    request_->cancelRequest();
    request_.reset();
  }
}

void ManageReminderViewController::switchChanged(bool on) {
  // Stored before the reload, because numberOfSections and the new switch cell both read the state
  // from the defaults.
  defaults().set(kSwitchKey, platform::Json(on));
  (void)defaults().synchronize();
  tableView_->reloadData();
  // Switched off, the window's row is gone and its panel goes with it: its Ok would store and
  // send the window with the state on while the switch shows off.
  if (!on && panelShown_) hideTimePanel();
  sendWindow(on);
}

void ManageReminderViewController::sendWindow(bool switchState) {
  // Besides saving a call, this protects request_: the reply handler resets it, so an older reply
  // still arriving would drop the handle of the newer send, which could then no longer be
  // cancelled.
  if (request_) request_->cancelRequest();
  auto weak = platform::weakSelf(this);
  // The hours come from the defaults, not from the wheels, so turned but unconfirmed hours are not
  // sent. Without a stored device token the call still goes out, with an empty one.
  request_ = RecordsOperations::addIphoneToken(
      defaults().string(kDeviceTokenKey).value_or(""), storedHour(kBeginKey), storedHour(kEndKey), switchState,
      [weak](Reply<Done> reply) {
        auto self = weak.lock();
        if (!self) return;
        // Cleared for success and failure alike, since the call is over and there is nothing left
        // to cancel.
        self->request_.reset();
        if (!reply.shouldPrompt()) return;
        // The server did not take the window: the user hears so; the stored choice stays. Said
        // nothing, the switch and the window would show as in force while the server sends
        // pushes by what it last heard: a failure shown as success.
        // A failed connection in the client's words; a reply that came and cannot be read (a
        // gateway's page) in its own, not as a network that failed.
        self->showPrompt(ServerTextFailure::isConnectionFailure(reply) ? Strings::localized("NetworkConnectionFailed")
                                                                       : reply.text());
      });
}

void ManageReminderViewController::showTimePanel() {
  // The flag changes before the animation starts, so a second tap on the row during the slide does
  // nothing.
  if (panelShown_) return;
  panelShown_ = true;
  // Made visible before the slide starts, or the movement would not be seen. With a view 480 high
  // the panel's top goes from 480 to 220.
  panel_->setHidden(false);
  auto panel = panel_;
  const double bottom = view()->bounds().height;
  platform::ui::animate(kPanelSeconds, [panel, bottom] {
    panel->setFrame(Rect{0, bottom - kPanelHeight, kManageWidth, kPanelHeight});
  });
  tableView_->setContentOffset(platform::ui::Point{0, kTableLift}, true);
}

void ManageReminderViewController::hideTimePanel() {
  if (!panelShown_) return;
  panelShown_ = false;
  auto panel = panel_;
  const double bottom = view()->bounds().height;
  // The panel is hidden only in the completion, after it has slid out. The closures hold the panel
  // itself, so they do not depend on the screen still being there.
  platform::ui::animate(
      kPanelSeconds, [panel, bottom] { panel->setFrame(Rect{0, bottom, kManageWidth, kPanelHeight}); },
      [panel](bool) { panel->setHidden(true); });
  tableView_->setContentOffset(platform::ui::Point{0, 0}, true);
}

void ManageReminderViewController::acceptWindow() {
  // Strictly less: 9 to 10 passes, while 12 to 12 is refused. So is 22 to 6, which means a window
  // cannot run across midnight.
  if (beginHour_ < endHour_) {
    defaults().set(kBeginKey, platform::Json(beginHour_));
    defaults().set(kEndKey, platform::Json(endHour_));
    (void)defaults().synchronize();
    tableView_->reloadData();
    // The state can be a plain true because the panel opens from the window's row, which exists
    // only while the switch is on, and switchChanged closes the panel when it goes off. The hours
    // must already be stored, as sendWindow reads them from there.
    sendWindow(true);
  } else {
    auto alert = platform::ui::AlertView::create(kRefusedTitle, kRefusedMessage, Strings::localized("Know"));
    alert->show();
    // Fields and wheels go back together. Resetting only the wheels would leave the refused hours
    // in the fields for the next Ok.
    beginHour_ = storedHour(kBeginKey);
    endHour_ = storedHour(kEndKey);
    picker_->selectRow(beginHour_, 0, true);
    picker_->selectRow(endHour_, 1, true);
  }
  // Runs after a refusal too, so the user has to tap the row again to make another choice.
  hideTimePanel();
}

// --- table -------------------------------------------------------------------------------------

std::optional<int> ManageReminderViewController::numberOfSections(platform::ui::TableView&) {
  // The second section holds the window's row, so a change of the switch needs a reload to add or
  // remove it.
  return switchedOn() ? 2 : 1;
}

std::shared_ptr<platform::ui::TableViewCell> ManageReminderViewController::cellForRow(platform::ui::TableView&,
                                                                                      platform::ui::IndexPath path) {
  // Each call builds a new cell from the stored values, so a reload is enough to refresh both the
  // switch and the window text.
  auto cell = platform::ui::TableViewCell::create();
  cell->setBackgroundColor(Color::white());
  if (path.section == 0) {
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    auto label = Label::create(Rect{15, 7, 180, 30}, Strings::localized("PushNotifications"));
    label->setBackgroundColor(Color::clear());
    cell->contentView()->addSubview(label);
    auto toggle = platform::ui::Switch::create(Rect{215, 8, platform::ui::Switch::kWidth, platform::ui::Switch::kHeight});
    toggle->setOn(switchedOn());
    auto weak = platform::weakSelf(this);
    // The cast holds because this handler is registered on a Switch only.
    toggle->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control& control) {
      if (auto screen = weak.lock()) screen->switchChanged(static_cast<platform::ui::Switch&>(control).isOn());
    });
    cell->contentView()->addSubview(toggle);
    return cell;
  }
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  auto label = Label::create(Rect{15, 7, 150, 30}, Strings::localized("PushMessage3"));
  label->setBackgroundColor(Color::clear());
  cell->contentView()->addSubview(label);
  auto window = Label::create(Rect{150, 7, 130, 30}, windowText(storedHour(kBeginKey), storedHour(kEndKey)));
  window->setTextAlignment(platform::ui::TextAlignment::Right);
  window->setBackgroundColor(Color::clear());
  cell->contentView()->addSubview(window);
  return cell;
}

// These heights must match the frames built in viewForHeader: 20 for the first section, 30 for the
// second.
std::optional<double> ManageReminderViewController::heightForHeader(platform::ui::TableView&, int section) {
  return section == 0 ? 20 : 30;
}

std::optional<double> ManageReminderViewController::heightForFooter(platform::ui::TableView&, int section) {
  return section == 0 ? 50 : 0;
}

std::shared_ptr<platform::ui::View> ManageReminderViewController::viewForHeader(platform::ui::TableView&, int section) {
  auto header = platform::ui::View::create(Rect{0, 0, kManageWidth, section == 0 ? 20.0 : 30.0});
  if (section == 1) {
    auto label = Label::create(Rect{15, 5, 290, 25}, Strings::localized("PushMessage2"));
    label->setFont(Font::system(14));
    label->setTextColor(Color::gray(0.4));
    label->setBackgroundColor(Color::clear());
    header->addSubview(label);
  }
  return header;
}

std::shared_ptr<platform::ui::View> ManageReminderViewController::viewForFooter(platform::ui::TableView&, int section) {
  // The second section has no footer, in line with its height of 0 in heightForFooter.
  if (section != 0) return nullptr;
  auto footer = platform::ui::View::create(Rect{0, 0, kManageWidth, 50});
  auto note = Label::create(Rect{15, 5, 290, 40}, Strings::localized("PushMessage1"));
  note->setNumberOfLines(0);
  note->setFont(Font::system(13));
  note->setTextColor(Color::gray(0.5));
  note->setBackgroundColor(Color::clear());
  footer->addSubview(note);
  return footer;
}

// Taps on the switch's row are ignored; that setting changes through the switch alone.
void ManageReminderViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.section == 1) showTimePanel();
}

// --- hour wheels -------------------------------------------------------------------------------

std::optional<std::string> ManageReminderViewController::titleForRow(platform::ui::PickerView&, int row, int) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:00", row);
  return std::string(text);
}

// Changes only the working copies; nothing is stored or sent until acceptWindow. The range check
// keeps them to hours a wheel has, since acceptWindow stores them unchecked.
void ManageReminderViewController::didSelectRow(platform::ui::PickerView&, int row, int component) {
  if (row < 0 || row > 23) return;
  if (component == 0) beginHour_ = row;
  if (component == 1) endHour_ = row;
}

}  // namespace nvx
