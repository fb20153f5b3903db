/*
 * Shows a table described by JSON and runs the action each row names: rowAt finds the row,
 * performAction looks its name up in a fixed map, and the matching method runs. Actions that need
 * a user push a login screen with a localized box title, which gotoViewOfBoxTitle later matches to
 * a destination. The upgrade check and the reader opening are asynchronous; their callbacks hold
 * the screen weakly and give up if it is gone. Neither needs the view to be loaded, so both also
 * work on an instance that is not on screen.
 */
#include "home/MoreViewController.h"

#include "app/ui/BarButtonItemExt.h"
#include "app/ui/HudExt.h"
#include "app/ui/IdentityInfoScreen.h"
#include "app/ui/ViewTool.h"
#include "core/session/NVXData.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "reader/ReaderHost.h"
#include "core/shell/ScreenRegistry.h"
#include "net/DataStatistics.h"
#include "net/RequestSession.h"
#include "net/ServerTextFailure.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace nvx {

namespace ui = platform::ui;
using platform::Json;
using platform::Strings;
using ui::Rect;

namespace {

constexpr std::string_view kMoreLog = "more";

using Action = void (MoreViewController::*)();
// Maps the action names used in the configuration to methods, built once on the first call. A new
// configurable action needs an entry here as well as its method, which must take no arguments and
// return void.
const std::map<std::string, Action>& actions() {
  static const std::map<std::string, Action> kActions{
      {"handleLogin", &MoreViewController::handleLogin},
      {"handleModifyPassword", &MoreViewController::handleModifyPassword},
      {"handlePushNotifications", &MoreViewController::handlePushNotifications},
      {"handleFeedBack", &MoreViewController::handleFeedBack},
      {"handleMark", &MoreViewController::handleMark},
      {"handleCarRent", &MoreViewController::handleCarRent},
      {"handleStartNuvexaSwiper", &MoreViewController::handleStartNuvexaSwiper},
      {"handleAboutUs", &MoreViewController::handleAboutUs},
      {"handleNuvexaServiceProtocol", &MoreViewController::handleNuvexaServiceProtocol},
      {"handleUpdateClient", &MoreViewController::handleUpdateClient},
  };
  return kActions;
}

// Folds three cases into one null result: the value is not an object, the key is absent, or the
// member is not an array. Callers then need a single test. The pointer refers into the given JSON
// and lasts no longer than it does.
const Json* listAt(const Json& object, std::string_view key) {
  const Json* list = object.is_object() ? platform::json::member(object, key) : nullptr;
  return list && list->is_array() ? list : nullptr;
}

}  // namespace

std::shared_ptr<MoreViewController> MoreViewController::create() { return std::make_shared<MoreViewController>(); }

// --- building ---

void MoreViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("More"));
  // Rows already given through setConfigs are kept; the start-up data is a fallback for when none
  // were set.
  if (configs_.is_null()) configs_ = NVXData::sharedNVXData().moreInfoConfigs();
  const Rect screen = ui::Screen::bounds();
  mainTable_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - kBarsHeight});
  mainTable_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me()));
  mainTable_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me()));
  view()->addSubview(mainTable_);
  setRightBarButtonItem();
  // This screen opens readers: its gate stops at a reader already opened for the user.
  setIsFromInitSwiper(true);
}

void MoreViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  // The user may have logged in or out on another screen since this one was last in front, so the
  // button is rebuilt at each appearance.
  setRightBarButtonItem();
  if (mainTable_) mainTable_->reloadData();
}

void MoreViewController::setRightBarButtonItem() {
  // The handler belongs to a button held by this screen's own navigation item. A strong pointer in
  // it would let the screen keep itself alive.
  const std::weak_ptr<MoreViewController> weak = me();
  const char* key = User::currentUser().isLogined() ? "Logout" : "Login";
  navigationItem().setRightBarButtonItem(BarButtonItemExt::defaultNavBarButtonItem(key, this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->rightBarButtonAction();
  }));
}

void MoreViewController::rightBarButtonAction() {
  if (!User::currentUser().isLogined()) {
    // gotoViewOfBoxTitle has no branch for this title, so a login started from the button leads to
    // no further screen.
    pushLogin(Strings::localized("More"));
    return;
  }
  // Cancel takes index 0 and OK index 1, which is the index alertViewClickedButtonAtIndex tests
  // under kLogoutTag.
  auto alert = ui::AlertView::create(kLogoutTitle, kLogoutMessage, std::string(kCancelButton), {kOkButton});
  alert->setTag(kLogoutTag);
  alert->setDelegate(std::static_pointer_cast<ui::AlertViewDelegate>(me()));
  alert->show();
}

// --- table ---

const Json* MoreViewController::rowAt(ui::IndexPath path) const {
  // Signs are checked before the casts, since a negative index would turn into a very large
  // size_t. With two sections, section 1 passes and section 2 gives null. The result points into
  // configs_, so it must not be kept across a setConfigs call.
  const Json* sections = listAt(configs_, "sections");
  if (!sections || path.section < 0 || static_cast<size_t>(path.section) >= sections->size()) return nullptr;
  const Json* rows = listAt((*sections)[static_cast<size_t>(path.section)], "rows");
  if (!rows || path.row < 0 || static_cast<size_t>(path.row) >= rows->size()) return nullptr;
  return &(*rows)[static_cast<size_t>(path.row)];
}

std::optional<int> MoreViewController::numberOfSections(ui::TableView&) {
  const Json* sections = listAt(configs_, "sections");
  return sections ? static_cast<int>(sections->size()) : 0;
}

int MoreViewController::numberOfRows(ui::TableView&, int section) {
  // Malformed or missing configuration counts as zero rows, which leaves an empty section rather
  // than an error.
  const Json* sections = listAt(configs_, "sections");
  if (!sections || section < 0 || static_cast<size_t>(section) >= sections->size()) return 0;
  const Json* rows = listAt((*sections)[static_cast<size_t>(section)], "rows");
  return rows ? static_cast<int>(rows->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> MoreViewController::cellForRow(ui::TableView&, ui::IndexPath path) {
  auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "Identfier");
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->setBackgroundColor(ui::Color::white());
  const Json* row = rowAt(path);
  // The configured text is a localization key, not the wording on display. A missing row or a
  // "text" that is not a string falls back to an empty key.
  const std::string key = row ? platform::json::textOnly(*row, "text").value_or("") : "";
  auto label = cell->textLabel();
  label->setText(Strings::localized(key));
  label->setFont(ui::Font::system(16));
  label->setTextColor(ui::Color::gray(0.2));
  return cell;
}

std::optional<double> MoreViewController::heightForHeader(ui::TableView&, int section) {
  // The 20 here matches the height of the clear view built in viewForHeader; change them together.
  // Other sections give no height of their own.
  return section == 0 ? std::optional<double>(20) : std::nullopt;
}

std::shared_ptr<ui::View> MoreViewController::viewForHeader(ui::TableView&, int section) {
  if (section != 0) return nullptr;
  auto header = ui::View::create(Rect{0, 0, 320, 20});
  header->setBackgroundColor(ui::Color::clear());
  return header;
}

void MoreViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  const Json* row = rowAt(path);
  // A row without a usable "action" yields an empty name, which performAction logs and ignores
  // like any other unknown one.
  const std::string name = row ? platform::json::textOnly(*row, "action").value_or("") : "";
  performAction(name);
  table.deselectRow(path, false);
}

bool MoreViewController::performAction(const std::string& name) {
  // The match is exact and case-sensitive: "handleLogin" runs, while "handlelogin" is logged as
  // unknown.
  auto it = actions().find(name);
  if (it == actions().end()) {
    platform::log::warning(kMoreLog, "a More row names an unknown action \"" + name + "\": nothing done");
    return false;
  }
  (this->*(it->second))();
  return true;
}

// --- navigation ---

void MoreViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
  // Callers pass on whatever the registry or the login factory returned, so null is accepted here
  // and simply pushes nothing.
  if (!screen) return;
  if (auto nav = AppServices::current().navigationController()) nav->push(screen, true);
}

void MoreViewController::pushNamed(const std::string& className) { push(ScreenRegistry::shared().create(className)); }

// The title doubles as a note of where to go after the login. To continue to a screen, it must
// equal one of the localized strings compared in gotoViewOfBoxTitle, so both sides have to use the
// same key.
void MoreViewController::pushLogin(const std::string& boxTitle) {
  auto login = LoginScreen::create();
  if (auto* configurable = dynamic_cast<LoginScreen*>(login.get())) {
    configurable->setBoxTitle(boxTitle);
    configurable->setDelegate(std::static_pointer_cast<LoginViewControllerDelegate>(me()));
  }
  push(login);
}

void MoreViewController::handleLogin() {
  // With a user present the row opens the user information screen directly. Otherwise the
  // "UserProfile" title brings the user to that same screen after the login.
  if (User::currentUser().isLogined()) return pushNamed("UserInfomationViewController");
  pushLogin(Strings::localized("UserProfile"));
}

void MoreViewController::handleModifyPassword() {
  if (User::currentUser().isLogined()) return pushNamed("ModifyPasswordViewController");
  pushLogin(Strings::localized("ModifyPassword"));
}

void MoreViewController::handlePushNotifications() {
  // The window is sent with the user's identity: a login comes first.
  if (User::currentUser().isLogined()) return pushNamed("ManageReminderViewController");
  pushLogin(Strings::localized("PushNotifications"));
}

void MoreViewController::handleFeedBack() { pushNamed("FeedBackViewController"); }

void MoreViewController::handleMark() {
  if (!ui::Application::shared().openURL(kReviewPage)) platform::log::info(kMoreLog, "the review page could not be opened");
}

void MoreViewController::handleCarRent() { pushNamed("SZRentCarViewContrllerViewController"); }

void MoreViewController::handleStartNuvexaSwiper() {
  // Recorded before theNextStep, so the tap is counted even when it ends at the login screen or
  // the gate refuses.
  DataStatistics::sharedDataStatistics().stepRecord("GENGDUO_4");
  theNextStep();
}

void MoreViewController::handleAboutUs() { pushNamed("AboutUsViewController"); }

void MoreViewController::handleNuvexaServiceProtocol() { pushNamed("AgreementViewController"); }

void MoreViewController::handleUpdateClient() { clientUpgradeAlert(); }

// Called for logins started here, and by MoreView for titles it does not handle itself. A title
// that matches none of the three pushes nothing.
void MoreViewController::gotoViewOfBoxTitle(const std::string& boxTitle) {
  if (boxTitle == Strings::localized("UserProfile")) return pushNamed("UserInfomationViewController");
  if (boxTitle == Strings::localized("PushNotifications")) return pushNamed("ManageReminderViewController");
  if (boxTitle == Strings::localized("ModifyPassword")) return pushNamed("ModifyPasswordViewController");
}

// --- the upgrade check ---

void MoreViewController::clientUpgradeAlert() {
  HudExt::show();
  auto weak = platform::weakSelf(this);
  HomeServiceOperations::checkClientVersion([weak](Reply<HomeServiceOperations::VersionCheck> reply) {
    // Hidden before the weak pointer is tested; otherwise a screen that went away during the check
    // would leave the indicator showing.
    HudExt::hide();
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      // A failed connection is told as one; any other answer that brings no version (a refusal, a
      // gateway's page) leaves the client as the latest it knows of.
      if (!reply.shouldPrompt()) return;
      self->showPrompt(Strings::localized(ServerTextFailure::isConnectionFailure(reply) ? "NetworkConnectionFailed"
                                                                                          : "LatestVersion"));
      return;
    }
    const HomeServiceOperations::VersionCheck& check = reply.data();
    using Kind = HomeServiceOperations::VersionCheck::Kind;
    switch (check.kind) {
      case Kind::Latest:
        self->showPrompt(Strings::localized("LatestVersion"));
        return;
      case Kind::Optional:
      case Kind::Forced: {
        const bool forced = check.kind == Kind::Forced;
        // A forced upgrade offers a single button and no way to postpone. An optional one puts
        // "later" at index 0 and "update" at index 1.
        auto alert = forced ? ui::AlertView::create(check.title, check.message, std::nullopt, {kOkButton})
                            : ui::AlertView::create(check.title, check.message, std::string(kLaterButton), {kUpdateButton});
        // The tag is how the click handler later tells the two kinds apart, as the reply itself is
        // not kept.
        alert->setTag(forced ? kForcedUpgradeTag : kOptionalUpgradeTag);
        alert->setDelegate(std::static_pointer_cast<ui::AlertViewDelegate>(self));
        alert->show();
        return;
      }
    }
  });
}

void MoreViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int index) {
  // Alerts are told apart by tag alone, so a new alert on this screen needs a tag of its own. Tags
  // not listed here go to the base class.
  switch (alertView.tag()) {
    case kOptionalUpgradeTag:
      if (index == 1) ui::Application::shared().openURL(kAppStorePage);
      return;
    case kForcedUpgradeTag:
      // The index is not looked at, because the forced alert has just one button.
      ui::Application::shared().openURL(kAppStorePage);
      return;
    case kLogoutTag:
      if (index == 1) {
        // The user is logged out first, since setRightBarButtonItem reads the login state to
        // choose between "Logout" and "Login".
        User::currentUser().outOfLogin();
        setRightBarButtonItem();
      }
      return;
    default:
      NVXViewController::alertViewClickedButtonAtIndex(alertView, index);
  }
}

// --- opening a reader for the user ---

void MoreViewController::theNextStep() {
  // Opening a reader runs in stages: a logged-in user, the swiperValid gate, a background question
  // about who the reader belongs to, then readerOwnerAnswered. A failure at one stage stops the
  // later ones.
  if (!User::currentUser().isLogined()) {
    pushLogin(Strings::localized("OpenNuvexa"));
    return;
  }
  // Registered before the gate is started, and cleared in readerOwnerAnswered once the flow moves
  // on to the identity screen.
  feature<reader::ReaderHost>()->setSwiperListener(std::static_pointer_cast<reader::CSwiperControllerDelegate>(me()));
  const std::weak_ptr<MoreViewController> weak = me();
  swiperValid([weak](bool ready) {
    auto self = weak.lock();
    // Stops when the gate reports no usable reader or the screen has gone in the meantime.
    if (!self || !ready) return;
    // Asked on a worker behind the spinner; the session is read here, on the main thread.
    const RequestSession session = RequestSession::capture();
    const std::string psamId = session.psamId;
    // Shared by the two callbacks: the worker fills it and the completion reads it. It starts
    // empty, which is why the completion tests it before dereferencing. The worker captures no
    // screen, so a slow request does not keep one alive.
    auto owner = std::make_shared<std::optional<Reply<std::string>>>();
    // Not view(): an instance that is never shown would load its view, and a loaded view makes
    // its next gate the reader-opening one.
    self->showSpinnerInView(
        self->viewIfLoaded(), [owner, psamId, session] { owner->emplace(HomeServiceOperations::getMobileByPsamNo(psamId, session)); },
        [weak, owner] {
          // The weak pointer is locked again because the screen may have been released while the
          // request was running.
          auto screen = weak.lock();
          if (screen && *owner) screen->readerOwnerAnswered(**owner);
        });
  });
}

void MoreViewController::readerOwnerAnswered(const Reply<std::string>& owner) {
  // The query's road showed an expired login on the screen in front ("1012" the login screen at
  // once, "1023" the re-login alert with the server's text).
  if (owner.isExpired()) return;
  if (!owner.isOk()) {
    // A refusal says nothing of whose the reader is: its text is shown rather than taking the
    // reader as nobody's and leading the user on to open it.
    if (!owner.shouldPrompt()) return;
    // Used only when the reply carries no text of its own: a refusal becomes "Error_Unknown", any
    // other failure "NetworkConnectionFailed".
    const char* fallback = owner.isRefused() ? "Error_Unknown" : "NetworkConnectionFailed";
    showPrompt(owner.text().empty() ? Strings::localized(fallback) : owner.text());
    return;
  }
  // A successful reply with a name means the reader is already opened, and the flow ends with a
  // notice. The name is not compared with the current user, so the user's own reader ends here
  // too. An empty string means nobody has it, and the flow continues.
  if (!owner.data().empty()) {
    ui::AlertView::create("", Strings::localized("SwipeOpened"), std::string(Strings::localized("Ok")))->show();
    return;
  }
  // This screen stops listening before the identity screen is created, so it is no longer the
  // registered listener when that screen takes over.
  feature<reader::ReaderHost>()->setSwiperListener({});
  auto screen = ScreenRegistry::shared().create(IdentityInfoScreen::kClassName);
  if (!screen) return;
  // The login name and the binding type are set before the push, so the screen has them when it
  // appears. A screen of another type registered under that name is pushed without them.
  if (auto* identity = dynamic_cast<IdentityInfoScreen*>(screen.get())) {
    identity->setPhoneNum(User::currentUser().loginName());
    identity->setType(IdentityInfoScreen::kBindReaderType);
  }
  push(screen);
}

}  // namespace nvx
