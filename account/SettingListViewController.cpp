/*
 * Draws the settings table, one row in each of two sections, and runs the upgrade entry as a chain
 * of server replies. The entry starts at gotoWhiteList; with a login it goes on to
 * loadIdentityState and, if the identity state allows, to queryUpgradeState, which ends in an
 * alert or the application form. Without a login it stops at the login screen and comes back
 * through gotoViewOfBoxTitle, where the box title tells which way to go on. The object has no
 * fields of its own for this: each step reads the current user again.
 */
#include "account/SettingListViewController.h"

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "account/IdentityData.h"
#include "account/LoginViewController.h"
#include "account/UserInfomationViewController.h"
#include "account/WhiteListViewController.h"
#include "app/ui/HudExt.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/ViewTool.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "net/ServerTextFailure.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;

std::shared_ptr<SettingListViewController> SettingListViewController::create() {
  return std::make_shared<SettingListViewController>();
}

// A callback that captures this pointer keeps the object alive; the delegates get it as a weak
// pointer and keep nothing.
std::shared_ptr<SettingListViewController> SettingListViewController::me() {
  return platform::sharedSelf(this);
}

void SettingListViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  account::addFormTable(me(), false);
}

std::optional<int> SettingListViewController::numberOfSections(platform::ui::TableView&) { return 2; }
int SettingListViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }
std::optional<double> SettingListViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // The upgrade row is higher because its hint sits under the title: the hint ends at 38 + 20 =
  // 58, inside 70, while a title alone ends at 10 + 24 = 34, inside 44.
  return path.section == 0 ? 44 : 70;
}
std::optional<double> SettingListViewController::heightForHeader(platform::ui::TableView&, int) { return 20; }

std::shared_ptr<platform::ui::TableViewCell> SettingListViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  auto cell = TableCellExt::defaultGroupTableCell();
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  auto title = platform::ui::Label::create(Rect{20, 10, 260, 24}, path.section == 0 ? kProfileRow : kUpgradeRow);
  cell->contentView()->addSubview(title);
  if (path.section == 1) {
    auto hint = platform::ui::Label::create(Rect{20, 38, 260, 20}, kUpgradeHint);
    hint->setFont(platform::ui::Font::system(14));
    hint->setTextColor(platform::ui::Color::gray(0.6));
    cell->contentView()->addSubview(hint);
  }
  return cell;
}

void SettingListViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  // gotoWhiteList checks the login itself, so only the profile row needs the check here.
  if (path.section == 1) {
    gotoWhiteList();
  } else if (User::currentUser().isLogined()) {
    pushOnApp(UserInfomationViewController::create());
  } else {
    pushLogin(kInfomation);
  }
}

// Goes through the app's navigation controller, not the object's own, because the upgrade entry
// may run on an object that is on no stack. Without a navigation controller nothing opens.
void SettingListViewController::pushOnApp(const std::shared_ptr<platform::ui::ViewController>& screen) {
  if (auto navigation = AppServices::current().navigationController()) navigation->push(screen, true);
}

void SettingListViewController::pushLogin(const char* boxTitle) {
  auto login = LoginViewController::create();
  login->setBoxTitle(boxTitle);
  login->setDelegate(std::weak_ptr<LoginViewControllerDelegate>(me()));
  // The login screen keeps the entry alive while it waits: a login the user leaves (or a screen
  // that goes away unanswered) ends the entry's flow with nothing left behind.
  login->setAbandonedAction([keep = me()] {});
  pushOnApp(login);
}

// Carries on after the login with what pushLogin was asked for: the profile, or the upgrade from
// its identity check. Any other title does nothing.
void SettingListViewController::gotoViewOfBoxTitle(const std::string& boxTitle) {
  if (boxTitle == kInfomation) {
    pushOnApp(UserInfomationViewController::create());
  } else if (boxTitle == kUpgrade) {
    loadIdentityState();
  }
}

void SettingListViewController::gotoWhiteList() {
  if (!User::currentUser().isLogined()) {
    pushLogin(kUpgrade);
    return;
  }
  loadIdentityState();
}

void SettingListViewController::loadIdentityState() {
  auto self = me();
  // The callback holds the object strongly, since during the request nothing else may be keeping
  // it. ScreenInFront is passed because the entry may have no screen of its own to show an expired
  // login on.
  AccountOperations::getUserInfo(User::currentUser().loginName(), [self](Reply<account::UserIdentityInfo> reply) {
    // The expired login is looked at first, so that it ends the flow here and is not prompted
    // again as an ordinary failure. The data is read only after isOk.
    if (account::loginAgainIfExpired(*self, reply)) return;
    if (!reply.isOk()) {
      // A failed connection in the entry's own words; a reply that came and cannot be used (a
      // gateway's page, a success without data) in the words that say what came.
      if (ServerTextFailure::isConnectionFailure(reply)) self->showPrompt(kFetchFailed);
      else if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    const std::string& state = reply.data().authStatus;
    // An identity that is approved or still being checked is enough to go on. Any other state,
    // such as "NONE", "REJECT" or an empty one, leads to the incomplete-data alert, and the
    // upgrade state is not asked for.
    if (state == "PASS" || state == "APPLY") {
      self->queryUpgradeState();
      return;
    }
    auto alert = platform::ui::AlertView::create("提示", kIncompleteMessage, std::string(kLater), {kComplete});
    alert->setTag(kIncompleteAlertTag);
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(self));
    // The alert keeps the entry until it has been answered and is gone; an alert that goes
    // unanswered (the client ends) takes the entry with it.
    alert->setOnDismissed([self](platform::ui::AlertView&, int) {});
    alert->show();
  }, AccountOperations::UserInfoAsker::ScreenInFront);
}

void SettingListViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) {
  // The tag tells this alert from those the base class handles; their answers are passed on
  // unchanged.
  if (alertView.tag() != kIncompleteAlertTag) {
    NVXViewController::alertViewClickedButtonAtIndex(alertView, index);
    return;
  }
  if (index != 1) return;  // "以后再说"
  // The login is checked again because it may have ended while the alert was open. Either way the
  // user lands on the profile, and the upgrade has to be started anew afterwards.
  if (User::currentUser().isLogined()) {
    pushOnApp(UserInfomationViewController::create());
  } else {
    pushLogin(kInfomation);
  }
}

void SettingListViewController::queryUpgradeState() {
  auto self = me();
  AccountOperations::securityLevelUpQuery(User::currentUser().loginName(), [self](Reply<WhiteListQuery> reply) {
    if (account::loginAgainIfExpired(*self, reply)) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    // A reply without a status counts as an empty one: it matches neither value below, so the
    // application form opens, as it does for a user who has not applied.
    const std::string status = reply.data().status.value_or("");
    if (status == "PASS" || status == "APPLY") {
      // This alert gets no delegate, as its one button leads nowhere and the entry is finished.
      platform::ui::AlertView::create("提示", status == "PASS" ? kGranted : kWaiting, std::string(kUnderstood))->show();
      return;
    }
    self->pushOnApp(WhiteListViewController::create());
  });
}

}  // namespace nvx
