// The login against the stand-in: the virtual terminal signed in, the continuation the opener
// asked for, and the password change that ends in a new login.
#include <gtest/gtest.h>

#include "account/ModifyPasswordViewController.h"
#include "account/testing/AccountStandinFixture.h"
#include "net/BaseService.h"
#include "platform/foundation/Strings.h"
#include "standin/HttpStandin.h"

namespace nvx {
namespace {

using platform::Strings;
using standin::MainApiStandin;
using testing::kTestPassword;
using testing::kTestUser;

// Stands in for the login screen's opener and notes the box titles it is handed, so a case can
// tell whether the delegate was called and with what.
class Recorder : public LoginViewControllerDelegate {
 public:
  void gotoViewOfBoxTitle(const std::string& title) override { boxes.push_back(title); }
  std::vector<std::string> boxes;
};

// Keeps a named screen between the root and the login screen, so that a single pop (business on
// top) can be told from a return home (the root alone).
class LoginSessionTest : public testing::AccountStandinFixture {
 protected:
  // root, a business screen, then the login screen configured by the test.
  std::shared_ptr<LoginViewController> openOver(const std::function<void(LoginViewController&)>& configure) {
    business = std::make_shared<testing::NamedTestScreen>("BusinessScreen");
    navigation().push(business, false);
    auto login = LoginViewController::create();
    // The continuation is set before the push, so it is already in place when the login screen
    // loads.
    configure(*login);
    navigation().push(login, true);
    settle(1);
    inspector().render();
    return login;
  }

  std::shared_ptr<testing::NamedTestScreen> business;
};

TEST_F(LoginSessionTest, TheContinuationIsTheFirstOfExecutorCallbackReloginBoxAndHome) {
  auto recorder = std::make_shared<Recorder>();
  // One way of opening the login screen and its expected end. The executed and called fields here
  // are the expected counts; the loop counts the real calls in locals of the same names.
  struct Case {
    const char* name;
    std::function<void(LoginViewController&, int& executed, int& called)> configure;
    std::string previousUser;  // logged in before the login screen opened
    enum { Stays, Popped, Home } where;
    bool boxOpened = false;
    int executed = 0;
    int called = 0;
  };
  // With this box title the end depends on who was logged in before: kTestUser again pops to the
  // business screen, while 13900000000 followed by kTestUser goes home to the root.
  const std::string relogin = Strings::localized("ReLogin");
  std::vector<Case> cases = {
      {"executor before callback",
       [](LoginViewController& l, int& e, int& c) {
         // Both continuations are set, and the expected counts 1 and 0 show that the executor runs
         // and the callback is passed over.
         l.setCustomSuccessExecutor([&e] { ++e; });
         l.setSuccessCallback([&c] { ++c; });
       },
       "", Case::Stays, false, 1, 0},
      {"callback", [](LoginViewController& l, int&, int& c) { l.setSuccessCallback([&c] { ++c; }); }, "", Case::Stays,
       false, 0, 1},
      {"relogin, same user", [&](LoginViewController& l, int&, int&) { l.setBoxTitle(relogin); }, kTestUser,
       Case::Popped},
      {"relogin, another user", [&](LoginViewController& l, int&, int&) { l.setBoxTitle(relogin); }, "13900000000",
       Case::Home},
      {"box with a delegate",
       [&](LoginViewController& l, int&, int&) {
         l.setBoxTitle("B00013");
         l.setDelegate(recorder);
       },
       "", Case::Popped, true},
      {"box without a delegate", [](LoginViewController& l, int&, int&) { l.setBoxTitle("B00013"); }, "",
       Case::Stays},
      {"nothing", [](LoginViewController&, int&, int&) {}, "", Case::Home},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorder is shared by the cases, so a title left from an earlier one would spoil the
    // comparison.
    recorder->boxes.clear();
    User::currentUser().setLoginName(c.previousUser);
    // A case without a previous user starts with an empty token as well, so no login state carries
    // over from the case before.
    User::currentUser().setUserToken(c.previousUser.empty() ? "" : "old-token");
    int executed = 0;
    int called = 0;
    auto login = openOver([&](LoginViewController& l) { c.configure(l, executed, called); });
    logIn(*login, kTestUser, kTestPassword);
    ASSERT_TRUE(loggedInAs(kTestUser));
    settle(1);
    EXPECT_EQ(executed, c.executed);
    EXPECT_EQ(called, c.called);
    switch (c.where) {
      case Case::Stays: EXPECT_EQ(top(), login); break;
      case Case::Popped: EXPECT_EQ(top(), business); break;
      case Case::Home: EXPECT_EQ(navigation().stack().size(), 1u); break;
    }
    EXPECT_EQ(recorder->boxes, c.boxOpened ? std::vector<std::string>{"B00013"} : std::vector<std::string>{});
    // Takes this case's screens off before the next round. The continuations hold references to
    // the loop's counters, which end with this iteration.
    navigation().popToRoot(false);
    settle(1);
  }
}

TEST_F(LoginSessionTest, ASignInFailureLeavesTheUserLoggedInWithoutTerminalKeysAndGoesNowhere) {
  server->script("login", MainApiStandin::Scripted::error("2009", "终端登录失败"), 1);
  int executed = 0;
  auto login = openOver([&](LoginViewController& l) { l.setCustomSuccessExecutor([&] { ++executed; }); });
  logIn(*login, kTestUser, kTestPassword);
  ASSERT_TRUE(await([&] { return prompt() == "终端登录失败"; }));
  // A reference to the shared user, not a snapshot, so the checks after the second attempt read
  // the keys that attempt brought.
  const User& user = User::currentUser();
  EXPECT_TRUE(user.isLogined());
  EXPECT_FALSE(user.vpsamPIK());
  EXPECT_FALSE(user.vpsamMAC());
  EXPECT_EQ(executed, 0);
  EXPECT_EQ(top(), login);

  // The same screen logs in again, and now the terminal is signed in and the executor runs.
  settle(3);
  // The name and password from the first attempt are still in the fields, so the tap alone logs
  // in.
  tap(Strings::localized("Login"));
  ASSERT_TRUE(loggedInAs(kTestUser));
  // The user already counted as logged in after the first attempt, so it is the executor's run
  // that shows the second one went through to its end.
  ASSERT_TRUE(await([&] { return executed == 1; }));
  auto issued = server->issuedKeys(user.psamNo());
  ASSERT_TRUE(issued);
  ASSERT_TRUE(user.vpsamMAC());
  EXPECT_EQ(std::string(user.vpsamMAC()->key.view()), issued->mac);
}

class ModifyPasswordTest : public testing::AccountStandinFixture {
 protected:
  void SetUp() override {
    AccountStandinFixture::SetUp();
    server->addSession(kTestUser, "live-token");
    User::currentUser().setLoginName(kTestUser);
    User::currentUser().setUserToken("live-token");
    modify = show(ModifyPasswordViewController::create());
  }
  // The order matters: the new fields refuse input until the current password is valid, and the
  // repetition until the new one is. The final tap leads to a question that the tests confirm with
  // Ok.
  void fill(const std::string& old, const std::string& now, const std::string& again) {
    for (auto* f : {modify->oldPwdTf().get(), modify->lastPwdTf().get(), modify->reputLastPwdTf().get()}) f->setText("");
    type(*modify->oldPwdTf(), old);
    type(*modify->lastPwdTf(), now);
    type(*modify->reputLastPwdTf(), again);
    tap("完成");
  }
  std::shared_ptr<ModifyPasswordViewController> modify;
};

TEST_F(ModifyPasswordTest, TheChecksRunInOrderAndEmptyTheNewFields) {
  EXPECT_EQ(modify->title(), ModifyPasswordViewController::kTitle);
  struct Case {
    std::string old, now, again;
    const char* prompt;
  };
  // Five and 21 characters are both refused as invalid. "old123" has a valid length and fails for
  // equalling the current password; "new1234" passes alone and fails against "new12345".
  const Case cases[] = {
      {"old123", "12345", "12345", ModifyPasswordViewController::kNewInvalid},
      {"old123", std::string(21, 'n'), std::string(21, 'n'), ModifyPasswordViewController::kNewInvalid},
      {"old123", "old123", "old123", ModifyPasswordViewController::kNewSameAsOld},
      {"old123", "new1234", "new12345", ModifyPasswordViewController::kRepeatDiffers},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    // The repetition field is refused while the new password is bad: its prompt comes first.
    for (auto* f : {modify->oldPwdTf().get(), modify->lastPwdTf().get(), modify->reputLastPwdTf().get()}) f->setText("");
    type(*modify->oldPwdTf(), c.old);
    type(*modify->lastPwdTf(), c.now);
    // Called on the inspector directly because its result is needed: in the first three cases the
    // refusal to type is itself what is expected.
    auto typed = inspector().type(*modify->reputLastPwdTf(), c.again);
    // Compared as text, since the prompts are C strings and == on them would compare addresses. A
    // differing repetition shows up only after the tap and Ok, so that case takes the other
    // branch.
    if (std::string(c.prompt) != ModifyPasswordViewController::kRepeatDiffers) {
      EXPECT_FALSE(typed.isOk());
    } else {
      tap("完成");
      settle(3);
      tap(Strings::localized("Ok"));
    }
    EXPECT_EQ(prompt(), std::string(c.prompt));
    EXPECT_EQ(modify->lastPwdTf()->text(), "");
    EXPECT_EQ(modify->reputLastPwdTf()->text(), "");
    EXPECT_TRUE(modify->lastPwdTf()->isEditing());
    settle(3);
  }
  // No case got as far as the server; the checks stopped them on the screen.
  EXPECT_FALSE(server->lastVerdict("updateUserPwd"));
}

TEST_F(ModifyPasswordTest, TheNewFieldsWaitForAValidCurrentPassword) {
  // The current password is still empty here, so typing into the new field is refused and the
  // focus moves back to the first field.
  auto typed = inspector().type(*modify->lastPwdTf(), "x");
  EXPECT_FALSE(typed.isOk());
  EXPECT_EQ(prompt(), std::string(ModifyPasswordViewController::kOldInvalid));
  EXPECT_TRUE(modify->oldPwdTf()->isEditing());
  EXPECT_EQ(modify->lastPwdTf()->text(), "");
}

TEST_F(ModifyPasswordTest, AWrongCurrentPasswordIsTheServersTextAndTheTypedPasswordsStay) {
  // "wrong-1" passes the checks on the screen, so the refusal comes from the server. Unlike a
  // failed local check, it leaves the new password in its field.
  fill("wrong-1", "new-pass-2", "new-pass-2");
  settle(3);
  tap(Strings::localized("Ok"));
  ASSERT_TRUE(await([&] { return prompt() == "原密码错误"; }));
  EXPECT_EQ(modify->lastPwdTf()->text(), "new-pass-2");
  EXPECT_EQ(top(), modify);
  EXPECT_TRUE(User::currentUser().isLogined());
  EXPECT_EQ(passwordOf(kTestUser), kTestPassword);
}

TEST_F(ModifyPasswordTest, AnExpiredLoginOpensTheLoginScreenWithoutAPrompt) {
  // Only the server's session ends; the client still holds "live-token" and learns of the expiry
  // from the reply to the change.
  server->expireSession(kTestUser);
  fill(kTestPassword, "new-pass-2", "new-pass-2");
  settle(3);
  tap(Strings::localized("Ok"));
  auto login = awaitTop<LoginViewController>();
  ASSERT_TRUE(login);
  // The change is read on the synchronous road: "1012" brings the login screen over the form at
  // once, no alert, and the one word said of it is the server's own, never another failure's.
  EXPECT_FALSE(alert());
  EXPECT_EQ(prompt(), std::string(standin::MainApiStandin::Scripted::kTokenExpiredText));
  EXPECT_EQ(passwordOf(kTestUser), kTestPassword);
}

// The change names the client in its address as well as in its form, and the server takes it so.
TEST_F(ModifyPasswordTest, TheChangeCarriesTheIdentityInItsAddressAndInItsForm) {
  fill(kTestPassword, "new-pass-2", "new-pass-2");
  settle(3);
  tap(Strings::localized("Ok"));
  // The login screen opens once the change has succeeded, so waiting for it ensures the request is
  // recorded and the new password stored.
  ASSERT_TRUE(awaitTop<LoginViewController>());
  EXPECT_EQ(passwordOf(kTestUser), "new-pass-2");

  using Fields = std::vector<standin::HttpStandin::Field>;
  std::optional<standin::HttpStandin::Request> change;
  for (const auto& request : server->http().requests()) {
    if (request.path.ends_with("/updateUserPwd/" + kTestUser + ".json")) change = request;
  }
  ASSERT_TRUE(change);
  EXPECT_EQ(change->method, "PUT");
  // Compared whole, so an additional query field or another order would fail, whereas the form
  // below is compared by its leading fields.
  EXPECT_EQ(change->queryFields, (Fields{{"uid", BaseService::uid()}, {"vercode", BaseService::vercode()}}));
  const Fields form{{"uid", BaseService::uid()},  {"vercode", BaseService::vercode()},
                    {"password", kTestPassword},  {"newPassword", "new-pass-2"},
                    {"pwdSecLevel", "GENERAL"},   {"token", "live-token"}};
  // Guards the next line, which steps form.size() fields into the request's list and would run
  // past the end of a shorter one. Further fields after the token are allowed.
  ASSERT_GE(change->formFields.size(), form.size());
  EXPECT_EQ(Fields(change->formFields.begin(), change->formFields.begin() + form.size()), form);
}

TEST_F(ModifyPasswordTest, LeavingTheLoginScreenAfterAChangeReturnsToTheRoot) {
  fill(kTestPassword, "new-pass-2", "new-pass-2");
  settle(3);
  tap(Strings::localized("Ok"));
  auto login = awaitTop<LoginViewController>();
  ASSERT_TRUE(login);
  EXPECT_FALSE(User::currentUser().isLogined());
  // The password form still lies under the login screen, but the user is logged out by now, so
  // Back has to skip it and leave the root alone on the stack.
  login->backButtonPressed();
  settle(1);
  EXPECT_EQ(navigation().stack().size(), 1u);
}

}  // namespace
}  // namespace nvx
