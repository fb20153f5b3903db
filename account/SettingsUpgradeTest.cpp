// The service-level upgrade against the main-API stand-in, started as the pay screens' card-count
// alert starts it: on a settings object that is never shown.
#include <gtest/gtest.h>

#include "account/LoginViewController.h"
#include "account/SettingListViewController.h"
#include "account/UserInfomationViewController.h"
#include "account/WhiteListViewController.h"
#include "account/testing/AccountStandinFixture.h"
#include "app/ui/NVXContext.h"
#include "core/session/User.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/Testing.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "standin/MainApiStandin.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/AccountRoutes.h"

namespace nvx {
namespace {

using platform::Strings;
using platform::ui::AlertView;
using standin::MainApiStandin;
using Scripted = MainApiStandin::Scripted;
using Settings = SettingListViewController;

class SettingsUpgradeTest : public testing::AccountStandinFixture {
 protected:
  void SetUp() override {
    AccountStandinFixture::SetUp();
    logInTestUser();
    root = std::make_shared<testing::NamedTestScreen>("PayScreen");
    navigation().push(root, false);
  }
  void TearDown() override {
    AlertView::dismissAll();
    AccountStandinFixture::TearDown();
  }
  void setStates(std::string auth, std::string upgrade) {
    auto lock = server->lock();
    auto& id = accounts().identities[testing::kTestUser];
    id.realName = "张三";
    id.idCardId = "11010519491231002X";
    id.email = "zs@example.cn";
    id.authStatus = std::move(auth);
    accounts().upgradeStatus[testing::kTestUser] = std::move(upgrade);
  }
  // The entry on an object nobody keeps.
  void startUpgrade() {
    Settings::create()->gotoWhiteList();
    ASSERT_TRUE(await([&] {
      settle(0.1);
      return !spinnerShown() && (alert() || prompt() || top() != root);
    })) << callLog();
    settle(0.5);
  }
  std::shared_ptr<testing::NamedTestScreen> root;
};

TEST_F(SettingsUpgradeTest, TheIdentityStateDecidesBetweenTheAlertAndTheQuery) {
  struct Case {
    std::string auth, upgrade;
    std::optional<std::string> message;  // nothing: the application form
    bool queried;
  };
  const Case cases[] = {
      {"NONE", "", Settings::kIncompleteMessage, false},
      {"REJECT", "PASS", Settings::kIncompleteMessage, false},
      {"", "", Settings::kIncompleteMessage, false},
      {"APPLY", "PASS", Settings::kGranted, true},
      {"PASS", "APPLY", Settings::kWaiting, true},
      {"APPLY", "", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.auth + "/" + c.upgrade);
    setStates(c.auth, c.upgrade);
    const size_t queries = calls("securityLevelUpQuery");
    startUpgrade();
    EXPECT_EQ(calls("securityLevelUpQuery"), queries + (c.queried ? 1 : 0));
    if (c.message) {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->message(), *c.message);
      EXPECT_EQ(top(), root);
      AlertView::dismissAll();
    } else {
      EXPECT_TRUE(std::dynamic_pointer_cast<WhiteListViewController>(top()));
      navigation().popToRoot(false);
    }
    settle(1);
  }
}

// The login expired and no screen is tracked for the re-login alert (the login screen the user just
// left was the last one tracked): the entry, on an object that is on no stack, reads the user's data
// on the synchronous road over the screen the user looks at, and says why in the server's words:
// "1012" the login screen at once, "1023" the re-login alert; the upgrade goes no further.
TEST_F(SettingsUpgradeTest, AnExpiredLoginOfTheEntryComesOverTheScreenInFront) {
  setStates("PASS", "");
  for (const std::string code : {"1012", "1023"}) {
    SCOPED_TRACE(code);
    logInTestUser();  // the login screen ends the session it finds as it loads
    NVXContext::sharedContext().setVisibleViewController(nullptr);
    server->script("getUserInfo", Scripted::tokenExpired(code), 1);
    startUpgrade();
    if (code == "1012") {
      EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(top()));
      EXPECT_FALSE(alert());
      EXPECT_EQ(prompt(), std::string(Scripted::kTokenExpiredText));
    } else {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->message(), std::string(Scripted::kTokenExpiredText));
    }
    EXPECT_EQ(calls("securityLevelUpQuery"), 0u);
    AlertView::dismissAll();
    navigation().popToRoot(false);
    settle(3);
  }
}

// Logged out, the entry opens the login; a user who leaves it ends the entry: the object that
// waited for the login is gone (it kept itself alive for good before). A login that succeeds
// carries the entry on.
TEST_F(SettingsUpgradeTest, ALoginLeftUnfinishedEndsTheEntry) {
  setStates("PASS", "");
  User::currentUser().setUserToken("");
  std::weak_ptr<Settings> entry;
  {
    auto settings = Settings::create();
    entry = settings;
    settings->gotoWhiteList();
  }
  settle(1);
  auto login = std::dynamic_pointer_cast<LoginViewController>(top());
  ASSERT_TRUE(login);
  EXPECT_FALSE(entry.expired()) << "the entry waits for the login";
  login->backButtonPressed();
  settle(1);
  EXPECT_EQ(top(), root);
  EXPECT_TRUE(entry.expired());
  EXPECT_EQ(calls("getUserInfo"), 0u);

  // A login that succeeds carries the entry on to the application form, and the entry ends there.
  Settings::create()->gotoWhiteList();
  settle(1);
  login = std::dynamic_pointer_cast<LoginViewController>(top());
  ASSERT_TRUE(login);
  inspector().render();
  logIn(*login, testing::kTestUser, testing::kTestPassword);
  ASSERT_TRUE(await([&] {
    settle(0.2);
    return std::dynamic_pointer_cast<WhiteListViewController>(top()) != nullptr;
  })) << callLog();
  // The entry asks once; the wallet may ask for the user's details too after a login, as its own
  // refresh runs, so only the entry's query is counted exactly.
  EXPECT_GE(calls("getUserInfo"), 1u);
  EXPECT_EQ(calls("securityLevelUpQuery"), 1u);
}

TEST_F(SettingsUpgradeTest, IncompleteDataLeadsToTheProfile) {
  setStates("REJECT", "");
  startUpgrade();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->tag(), Settings::kIncompleteAlertTag);
  const size_t before = server->http().requests().size();
  alert()->dismissWithClickedButtonIndex(1, false);  // "马上补充"
  settle(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<UserInfomationViewController>(top()));
  // The profile's query in its own screen's shape, which the server cannot tell from another
  // screen's of the method. The wallet may ask for the user's details too after the login, in its
  // own shape and at its own time, so the profile's query is waited for among all that come.
  std::vector<std::string> told;
  const bool fits = await([&] {
    told.clear();
    const auto received = server->http().requests();
    for (size_t i = before; i < received.size(); ++i) {
      if (standin::MainApiStandin::methodOf(received[i].path) != "getUserInfo") continue;
      auto broken = standin::MainApiStandin::brokenLine("UserInfomationViewController getUserInfo", received[i]);
      if (!broken) return true;
      told.push_back(*broken);
    }
    return false;
  });
  EXPECT_TRUE(fits) << "no profile query in its shape; the queries that came: " << ::testing::PrintToString(told);
}

// The alert that asks for the missing data is what keeps the entry while it waits: answered, the
// entry ends with it; a run of the client that ends with the alert unanswered leaves nothing
// behind either (the entry kept itself for good).
TEST_F(SettingsUpgradeTest, TheIncompleteDataAlertIsAllThatKeepsTheEntry) {
  setStates("REJECT", "");
  auto entryUpToItsAlert = [&] {
    std::weak_ptr<Settings> entry;
    {
      auto settings = Settings::create();
      entry = settings;
      settings->gotoWhiteList();
    }
    EXPECT_TRUE(await([&] {
      settle(0.1);
      return alert() != nullptr;
    })) << callLog();
    EXPECT_EQ(alert() ? alert()->tag() : 0, Settings::kIncompleteAlertTag);
    EXPECT_FALSE(entry.expired()) << "the entry waits for the answer";
    return entry;
  };
  auto answered = entryUpToItsAlert();
  ASSERT_TRUE(alert());
  alert()->dismissWithClickedButtonIndex(0, false);  // "以后再说"
  settle(1);
  EXPECT_TRUE(answered.expired());
  EXPECT_EQ(top(), root);

  auto unanswered = entryUpToItsAlert();
  platform::testing::restart();
  EXPECT_TRUE(unanswered.expired());
}

TEST_F(SettingsUpgradeTest, AnApplicationIsSentWithItsReasonAndConfirmed) {
  setStates("PASS", "");
  startUpgrade();
  auto form = std::dynamic_pointer_cast<WhiteListViewController>(top());
  ASSERT_TRUE(form);
  ASSERT_TRUE(await([&] {
    settle(0.1);
    return !spinnerShown();
  }));
  settle(0.5);
  inspector().render();
  EXPECT_FALSE(form->nameField()->isEnabled());
  form->submit();
  EXPECT_EQ(prompt(), WhiteListViewController::kReasonMissing);
  EXPECT_EQ(calls("securityLevelUpApply"), 0u);
  settle(3);
  // Spaces are a reason: sent as typed.
  form->reasonView()->setText("   ");
  tap(WhiteListViewController::kSubmit);
  ASSERT_TRUE(await([&] {
    settle(0.2);
    return std::dynamic_pointer_cast<WhiteResultViewController>(top()) != nullptr;
  })) << callLog();
  {
    auto lock = server->lock();
    EXPECT_EQ(accounts().upgradeReasons[testing::kTestUser], "   ");
    EXPECT_EQ(accounts().upgradeStatus[testing::kTestUser], "APPLY");
  }
  settle(1);
  inspector().render();
  tap(WhiteResultViewController::kDone);
  settle(1);
  EXPECT_EQ(navigation().stack().size(), 1u);  // back at the root screen
}

// The application meets an expired login while no screen is tracked for the re-login alert: the
// request layer tells it in its own words, once, and the form brings the login screen over
// itself (a way to log in) with nothing more said.
TEST_F(SettingsUpgradeTest, AnExpiredLoginOfTheApplicationIsToldOnceWithTheLoginScreen) {
  const std::string words = Strings::localized("Error_Token_Effectiveness");
  for (const std::string code : {"1012", "1023"}) {
    SCOPED_TRACE(code);
    setStates("PASS", "");
    logInTestUser();  // the login screen of the round before ended the session
    startUpgrade();
    auto form = std::dynamic_pointer_cast<WhiteListViewController>(top());
    ASSERT_TRUE(form);
    form->reasonView()->setText("出差用");
    NVXContext::sharedContext().setVisibleViewController(nullptr);
    server->script("securityLevelUpApply", Scripted::tokenExpired(code), 1);
    tap(WhiteListViewController::kSubmit);
    ASSERT_TRUE(await([&] {
      settle(0.1);
      return calls("securityLevelUpApply") >= 1 && !spinnerShown();
    })) << callLog();
    std::vector<std::string> said;
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) said.push_back(hud->label());
    }
    EXPECT_EQ(said, std::vector<std::string>{words});
    EXPECT_FALSE(alert());
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(top()));
    navigation().popToRoot(false);
    settle(3);
    server->clearScripts();
    {
      auto lock = server->lock();
      accounts().upgradeStatus[testing::kTestUser] = "";
    }
  }
}

// Only a user-data request that failed for its connection is told "获取个人用户信息失败"; a reply that
// came and cannot be used is told in the reply reader's words, and the upgrade goes no further.
TEST_F(SettingsUpgradeTest, AFailedUserDataRequestIsToldInItsOwnWords) {
  struct Case {
    Scripted reply;
    std::optional<std::string> prompt;  // nothing: any words but the lost connection's
  };
  const Case cases[] = {
      {Scripted::dropConnection(), Settings::kFetchFailed},
      {Scripted::successWithoutData(), Strings::localized("ReturnDataIsNil")},
      {Scripted::htmlErrorPage(502), std::nullopt},
      {Scripted::error("5001", "资料维护中"), "资料维护中"},
  };
  setStates("PASS", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt.value_or("a gateway's page"));
    server->clearScripts();
    server->script("getUserInfo", c.reply, 1);
    startUpgrade();
    ASSERT_TRUE(prompt());
    if (c.prompt) {
      EXPECT_EQ(*prompt(), *c.prompt);
    } else {
      EXPECT_NE(*prompt(), Settings::kFetchFailed);
    }
    EXPECT_EQ(calls("securityLevelUpQuery"), 0u);
    EXPECT_EQ(top(), root);
    settle(3);
  }
}

TEST_F(SettingsUpgradeTest, QueryRepliesOfTheWrongShapeArePrompted) {
  struct Case {
    Scripted reply;
    std::string prompt;
  };
  const Case cases[] = {
      {Scripted::successWithoutData(), Strings::localized("ReturnDataIsNil")},
      {Scripted::success(platform::Json::object({{"status", 3}})), Strings::localized("Error_Data")},
      {Scripted::success(platform::Json::array()), Strings::localized("Error_Data")},
      {Scripted::error("5010", "升级查询失败"), "升级查询失败"},
  };
  setStates("APPLY", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    server->clearScripts();
    server->script("securityLevelUpQuery", c.reply, 1);
    startUpgrade();
    EXPECT_EQ(prompt(), c.prompt);
    EXPECT_EQ(top(), root);
    settle(3);
  }
}

}  // namespace
}  // namespace nvx
