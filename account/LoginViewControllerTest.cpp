/*
 * Drives the login screen against a fake main API and checks the alerts, prompts, session and user
 * defaults that result. A test usually sets the reply with answerLogin, opens the screen with
 * showLogin, types and taps through logIn, and then awaits the visible outcome, because the reply
 * arrives later. The handler records requests under a mutex that loginCount shares. A second
 * fixture at the end checks that the two code screens are released when popped during their
 * countdown.
 */
#include "account/LoginViewController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <mutex>

#include "account/InputVerificationViewController.h"
#include "account/SubmitVerificationViewController.h"
#include "account/testing/AccountTestSupport.h"
#include "core/session/User.h"
#include "net/testing/TestMainApi.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"

namespace nvx {
namespace {

using platform::Strings;
using platform::UserDefaults;
using testing::TestMainApi;

// answerLogin registers its reply under this number, so a test that expects that reply has to log
// in with it.
constexpr const char* kLoginNumber = "13812345678";

class LoginViewControllerTest : public testing::AccountScreenFixture {
 protected:
  void SetUp() override {
    AccountScreenFixture::SetUp();
    api = std::make_unique<TestMainApi>();
  }
  void TearDown() override {
    // Reverse order of SetUp: the API, whose handlers point back into this fixture, goes before
    // the base fixture is taken down.
    api.reset();
    AccountScreenFixture::TearDown();
  }

  std::shared_ptr<LoginViewController> showLogin() { return show(LoginViewController::create()); }

  // Answers the login of kLoginNumber with the body, keeping the request.
  void answerLogin(std::string body) {
    // The body is captured by value because the handler runs long after this call has returned.
    // Calling answerLogin again sets the reply for the next login, which the table of refused
    // logins relies on.
    api->on(std::string("getUserLoginState/") + kLoginNumber, [this, body](const TestMainApi::Request& r) {
      // The handler may run off the test thread, so the list is locked here and in loginCount.
      std::lock_guard<std::mutex> lock(mutex);
      requests.push_back(r);
      return TestMainApi::Reply::json(body);
    });
  }
  size_t loginCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return requests.size();
  }
  // The last text typed is still being edited when Login is tapped; the tap makes the screen end
  // editing, and that hands over both texts.
  void logIn(LoginViewController& login, std::string_view number, std::string_view password) {
    type(*login.phoneField(), number);
    type(*login.passwordField(), password);
    tap(Strings::localized("Login"));
  }

  std::unique_ptr<TestMainApi> api;
  std::mutex mutex;
  std::vector<TestMainApi::Request> requests;
};

TEST_F(LoginViewControllerTest, ThePhoneFieldTakesElevenDigitsFromAOneAndLoginRefusesAShortNumber) {
  auto login = showLogin();
  type(*login->phoneField(), "2");
  EXPECT_EQ(login->phoneField()->text(), "");
  // Of these 14 characters the first eleven, 13812345678, fill the field, and the remaining "90x"
  // is refused.
  type(*login->phoneField(), "1381234567890x");
  EXPECT_EQ(login->phoneField()->text(), kLoginNumber);
  ASSERT_TRUE(login->phoneField()->resignFirstResponder());
  EXPECT_EQ(login->phoneField()->text(), "138-1234-5678");
  EXPECT_EQ(login->typedNumber(), kLoginNumber);

  // Editing again shows the plain digits; a ten-digit number is refused by an alert.
  answerLogin(R"({"retStatus":{"retCode":"0000","errMsg":""},"retData":{}})");
  auto field = login->phoneField();
  // Typing nothing only puts the cursor back into the field, which turns 138-1234-5678 into plain
  // digits again.
  type(*field, "");
  EXPECT_EQ(field->text(), kLoginNumber);
  // Leaves 1381234567, one digit short.
  ASSERT_TRUE(field->deleteBackward());
  tap(Strings::localized("Login"));
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), Strings::localized("Error_MobileNumber"));
  EXPECT_EQ(alert()->message(), Strings::localized("Error_EnterMobileNumber"));
  // Gives a wrongly sent request time to arrive; without the wait, a count of zero would prove
  // little.
  settle();
  EXPECT_EQ(loginCount(), 0u);
}

TEST_F(LoginViewControllerTest, ThePasswordFieldTakesTwentyCharactersAsTheOtherPasswordScreensDo) {
  auto login = showLogin();
  // With 20 characters in the field one more would make 21, so the last five are refused.
  type(*login->passwordField(), std::string(25, 'a'));
  EXPECT_EQ(login->passwordField()->text(), std::string(20, 'a'));
}

TEST_F(LoginViewControllerTest, TheLoginCarriesThePasswordAsUpperCaseRsaHexAfterTheIdentity) {
  // A wrong-password reply is enough here: the request is recorded in full, and no session, token
  // or terminal sign-in follows.
  answerLogin(R"({"retStatus":{"retCode":"1004","errMsg":"密码错"}})");
  auto login = showLogin();
  logIn(*login, kLoginNumber, "pass word 1");
  ASSERT_TRUE(await([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->title(), Strings::localized("Error_Password"));
  EXPECT_EQ(alert()->message(), Strings::localized("Error_EnterPassword"));

  ASSERT_EQ(loginCount(), 1u);
  // The order of the query fields is part of the check: the identity pair comes first and the
  // password third. More fields may follow.
  const auto& fields = requests.front().queryFields;
  ASSERT_GE(fields.size(), 3u);
  EXPECT_EQ(fields[0].first, "uid");
  EXPECT_EQ(fields[1].first, "vercode");
  EXPECT_EQ(fields[2].first, "password");
  const std::string& hex = fields[2].second;
  // 256 hex digits are 128 bytes, the size of one block under a 1024-bit RSA key.
  EXPECT_EQ(hex.size(), 256u);
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // Decrypting shows that the spaces in the password are sent as typed, neither trimmed nor
  // escaped.
  EXPECT_EQ(passwordKey().decryptHex(hex), "pass word 1");
  EXPECT_FALSE(User::currentUser().isLogined());
}

TEST_F(LoginViewControllerTest, RefusedLoginsShowTheirAlertOrTheServersText) {
  // A case expects either an alert, named by its message key, or a prompt with the given text; the
  // loop branches on whether the key is null.
  struct Case {
    const char* body;
    const char* alertMessageKey;  // nullptr: a prompt
    std::string prompt;
  };
  // The two refusals with their own alert come first, then a server text shown as it is. A body
  // that is not JSON and a list in place of the data object both count as bad data, while absent
  // data has a prompt of its own. The last case is the expired login.
  const Case cases[] = {
      {R"({"retStatus":{"retCode":"1002","errMsg":"x"}})", "Error_MobileNumberUnregistered", ""},
      {R"({"retStatus":{"retCode":"1004","errMsg":"x"}})", "Error_EnterPassword", ""},
      {R"({"retStatus":{"retCode":"3001","errMsg":"系统繁忙"}})", nullptr, "系统繁忙"},
      {R"(<html>oops</html>)", nullptr, Strings::localized("Error_Data")},
      {R"({"retStatus":{"retCode":"0000","errMsg":""},"retData":[1,2]})", nullptr, Strings::localized("Error_Data")},
      {R"({"retStatus":{"retCode":"0000","errMsg":""}})", nullptr, Strings::localized("ReturnDataIsNil")},
      {R"({"retStatus":{"retCode":"1012","errMsg":"expired"}})", nullptr, Strings::localized("Error_Token_Effectiveness")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    answerLogin(c.body);
    auto login = showLogin();
    logIn(*login, kLoginNumber, "secret1");
    if (c.alertMessageKey) {
      ASSERT_TRUE(await([&] { return alert() != nullptr; }));
      EXPECT_EQ(alert()->message(), Strings::localized(c.alertMessageKey));
      // The alert has to be answered, or the next case would find this one still open and take it
      // for its own.
      ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
    } else {
      ASSERT_TRUE(await([&] { return prompt() == c.prompt; })) << prompt().value_or("(none)");
      EXPECT_FALSE(alert());
      // Told once: an expired login by the expired-login handling alone, not again by the screen.
      const auto prompts = platform::ui::Hud::on(*services->mainWindow);
      EXPECT_EQ(std::count_if(prompts.begin(), prompts.end(),
                              [](const auto& hud) { return hud->mode() == platform::ui::Hud::Mode::Text; }),
                1);
    }
    EXPECT_EQ(top(), login);
    EXPECT_FALSE(User::currentUser().isLogined());
    // Each case starts from a fresh login screen, and settling lets the old prompt go; left on the
    // window, it would spoil the next count of one.
    navigation().popToRoot(false);
    settle(3);
  }
}

TEST_F(LoginViewControllerTest, WithoutAServerTheConnectionFailureIsPrompted) {
  // TearDown resets the pointer again, which does nothing once it is empty.
  api.reset();  // nothing listens at the address any more
  auto login = showLogin();
  logIn(*login, kLoginNumber, "secret1");
  ASSERT_TRUE(await([&] { return prompt() == Strings::localized("NetworkConnectionFailed"); }));
}

TEST_F(LoginViewControllerTest, AReplyWithoutATokenFillsTheProfileButLeavesTheUserLoggedOut) {
  // The values mix JSON types on purpose: "1", true and 0 have to be read as booleans, the number
  // 8001 as text, and 12345 fen as "123.45". There is no userToken, so the login stops after the
  // profile and the defaults are written.
  answerLogin(R"({"retStatus":{"retCode":"0000","errMsg":""},"retData":{
      "hasPwd":"1","pan":"6200001","giftno":8001,"amount":12345,"limitAmount":"300","status":true,
      "psamNo":"short","isAsk":0,"custlev":"2","couponUrl":"https://coupon.test/"}})");
  auto login = showLogin();
  logIn(*login, kLoginNumber, "secret1");
  ASSERT_TRUE(await([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), Strings::localized("Error_UserLogged"));

  const User& user = User::currentUser();
  EXPECT_TRUE(user.hasPwd());
  EXPECT_EQ(user.pan(), "6200001");
  EXPECT_EQ(user.giftno(), "8001");
  EXPECT_EQ(user.amount(), "123.45");
  EXPECT_EQ(user.limitAmount(), "300");
  EXPECT_TRUE(user.status());
  EXPECT_EQ(user.psamNo(), "");  // fewer than 16 characters are not kept
  EXPECT_FALSE(user.isAsk());
  EXPECT_EQ(user.custlev(), "2");
  EXPECT_EQ(user.couponUrl(), "https://coupon.test/");
  EXPECT_EQ(user.loginName(), kLoginNumber);
  EXPECT_FALSE(user.isLogined());
  EXPECT_EQ(UserDefaults::standard().string(User::kLoginNameKey), kLoginNumber);
  EXPECT_EQ(top(), login);
}

TEST_F(LoginViewControllerTest, TheTickRemembersTheNumberAndItsDefaultIsTheInverse) {
  // Without a userToken the login ends right after the defaults are written, which is all this
  // test needs, and no terminal sign-in starts.
  answerLogin(R"({"retStatus":{"retCode":"0000","errMsg":""},"retData":{"psamNo":"x"}})");
  // First start: no tick, no number.
  auto first = showLogin();
  EXPECT_FALSE(first->isRememberTicked());
  EXPECT_EQ(first->phoneField()->text(), "");
  tap(LoginViewController::kRememberTitle);
  EXPECT_TRUE(first->isRememberTicked());
  logIn(*first, kLoginNumber, "secret1");
  ASSERT_TRUE(await([&] { return loginCount() == 1 && prompt().has_value(); }));
  auto& defaults = UserDefaults::standard();
  EXPECT_EQ(defaults.string(LoginViewController::kUserNameKey), kLoginNumber);
  ASSERT_TRUE(defaults.contains(LoginViewController::kRememberPasswordKey));
  // False stands for remembered, the inverse of the tick.
  EXPECT_FALSE(defaults.boolean(LoginViewController::kRememberPasswordKey));
  EXPECT_FALSE(defaults.contains("password"));

  // The next screen shows the number grouped, the tick on; a login with the tick off keeps the
  // remembered number but marks it not remembered.
  navigation().popToRoot(false);
  settle(3);
  auto second = showLogin();
  EXPECT_TRUE(second->isRememberTicked());
  EXPECT_EQ(second->phoneField()->text(), "138-1234-5678");
  EXPECT_EQ(second->typedNumber(), kLoginNumber);
  tap(LoginViewController::kRememberTitle);
  type(*second->passwordField(), "secret1");
  tap(Strings::localized("Login"));
  ASSERT_TRUE(await([&] { return loginCount() == 2; }));
  settle(0);
  // The request is counted when it reaches the API, but the flag is written only once the screen
  // has handled the reply, so it has to be awaited separately.
  ASSERT_TRUE(await([&] { return defaults.boolean(LoginViewController::kRememberPasswordKey); }));
  EXPECT_EQ(defaults.string(LoginViewController::kUserNameKey), kLoginNumber);

  navigation().popToRoot(false);
  settle(3);
  auto third = showLogin();
  EXPECT_FALSE(third->isRememberTicked());
  EXPECT_EQ(third->phoneField()->text(), "");
}

// Only the token is given up: the user id stays, and the login name moves to preLoginName, where a
// later "ReLogin" can compare it.
TEST_F(LoginViewControllerTest, LoadingTheScreenLogsTheUserOutInMemory) {
  User& user = User::currentUser();
  user.setLoginName(kLoginNumber);
  user.setUserToken("token-1");
  user.setUserId("42");
  showLogin();
  EXPECT_FALSE(user.isLogined());
  EXPECT_EQ(user.preLoginName(), kLoginNumber);
  EXPECT_EQ(user.userId(), "42");
}

// Implements both interfaces, so the screen's cast to LoginBackDelegate succeeds. The recorded
// pointers own nothing and serve only for comparison.
class BackDelegate : public LoginViewControllerDelegate, public LoginBackDelegate {
 public:
  void gotoViewOfBoxTitle(const std::string& title) override { boxes.push_back(title); }
  void didBackFromLogin(platform::ui::ViewController& login) override { backs.push_back(&login); }
  std::vector<std::string> boxes;
  std::vector<platform::ui::ViewController*> backs;
};

TEST_F(LoginViewControllerTest, BackIsTheDelegatesWhenItAnswersDidBackFromLogin) {
  auto delegate = std::make_shared<BackDelegate>();
  auto login = LoginViewController::create();
  // The screen holds its delegate weakly; the local shared pointer keeps it alive for the test.
  login->setDelegate(delegate);
  show(login);
  login->backButtonPressed();
  settle();
  // The screen stays where it is because this delegate only records the call; leaving is up to the
  // delegate.
  EXPECT_EQ(top(), login);
  ASSERT_EQ(delegate->backs.size(), 1u);
  EXPECT_EQ(delegate->backs.front(), login.get());

  // A delegate that only opens boxes leaves the back button to the base: one screen back.
  class BoxOnly : public LoginViewControllerDelegate {
   public:
    void gotoViewOfBoxTitle(const std::string&) override {}
  };
  auto boxOnly = std::make_shared<BoxOnly>();
  login->setDelegate(boxOnly);
  login->backButtonPressed();
  settle();
  EXPECT_NE(top(), login);
}

}  // namespace
}  // namespace nvx

namespace nvx {
namespace {

class CodeScreensTest : public testing::AccountScreenFixture {};

// A code screen popped while its countdown runs is let go at once; its timer goes with it and
// nothing fires into a released screen.
TEST_F(CodeScreensTest, APoppedCodeScreenIsReleasedWhileItsCountdownRuns) {
  // Functions rather than finished screens: a screen held in this list would keep itself alive,
  // and the weak pointer could never expire.
  std::vector<std::function<std::shared_ptr<platform::ui::ViewController>()>> makers = {
      [] {
        auto s = SubmitVerificationViewController::create();
        s->setPhoneNumber("13812345678");
        return s;
      },
      [] {
        auto s = InputVerificationViewController::create();
        s->setPhoneNumber("13812345678");
        return s;
      },
  };
  for (const auto& make : makers) {
    std::weak_ptr<platform::ui::ViewController> weak;
    {
      // The strong reference ends with this block, so after the pop only a leftover owner such as
      // a running timer could keep the screen alive.
      auto screen = make();
      weak = screen;
      show(screen);
      settle(3);
      navigation().pop(false);
    }
    settle(1);
    EXPECT_TRUE(weak.expired());
    // Runs on well after the release, so that a timer left behind would get its chance to fire.
    settle(60);
  }
}

}  // namespace
}  // namespace nvx
