#include <gtest/gtest.h>

#include "account/AccountScreens.h"
#include "account/LoginViewController.h"
#include "account/ModifyPasswordViewController.h"
#include "platform/foundation/Strings.h"
#include "standin/mainapi/AccountRoutes.h"
#include "wallet/ActivationWalletViewController.h"
#include "wallet/FoundPWDViewController.h"
#include "wallet/FoundPwdSMSViewController.h"
#include "wallet/ModifyPayPasswordViewController.h"
#include "wallet/NewPasswordViewController.h"
#include "wallet/PasswordManageViewController.h"
#include "wallet/WalletOperations.h"
#include "wallet/testing/WalletScreenFixture.h"

namespace nvx {
namespace {

using Manage = PasswordManageViewController;
using Modify = ModifyPayPasswordViewController;
using platform::Strings;
using standin::MainApiStandin;

// The tests start without a pay password in the session; those that need one call withPayPassword
// before they open a screen.
class PayPasswordTest : public testing::WalletScreenFixture {
 protected:
  void SetUp() override {
    WalletScreenFixture::SetUp();
    // Some rows of the management screen lead to the login and to the login-password change, which
    // belong to the account screens.
    account::registerScreens();
    User& user = User::currentUser();
    user.setStatus(true);
    // With isAsk true the switch starts off, so the first toggle in a test is a switching on.
    user.setIsAsk(true);
  }
  // A user whose pay password the server holds.
  void withPayPassword(const std::string& password) {
    {
      // The server's side is written under its lock and the lock is released before the session is
      // touched. Both sides are needed: the server judges passwords by payPassword, while the
      // screens choose their rows and mode by hasPwd.
      auto lock = server->lock();
      auto& state = server->feature<standin::WalletState>();
      server->feature<standin::mainapi::AccountState>().users[std::string(standin::fixture::kLoginName)].walletActive =
          true;
      state.payPassword = password;
      state.asksPayPassword = true;
    }
    User::currentUser().setHasPwd(true);
  }
  std::shared_ptr<Manage> openManage() { return show(Manage::create()); }
  // Digits on the screen's keypad into the field, which takes the focus first.
  template <class Screen>
  void enter(Screen& screen, platform::ui::TextField& field, std::string_view digits) {
    // Emptied first, so a field that still holds digits from an earlier case takes the new ones in
    // full instead of stopping at six.
    field.setText("");
    field.becomeFirstResponder();
    typeDigits(screen, field, digits);
  }
  bool shows(std::string_view text) const { return inspector().byText(text) != nullptr; }
  // Waits until no request is in flight, then for the prompt.
  bool promptedAfterRequests(const std::string& text) {
    // Both conditions must hold in the same poll, so a prompt seen while a spinner is still up
    // does not count yet.
    return await([&] {
      platform::RunLoop::main().runUntilIdle();
      return !spinnerShown() && prompt() == text;
    });
  }
  void answer(std::string_view button) {
    // A failed ASSERT leaves only this helper and the calling test goes on, so a missing alert can
    // show up as further failures after this one.
    ASSERT_TRUE(alert()) << inspector().render();
    ASSERT_TRUE(inspector().answerAlert(button).isOk());
    settle(0);
  }
  std::shared_ptr<standin::HttpStandin::Request> lastTo(std::string_view method) {
    // The list is searched from its end, so the newest request to the method wins, and the result
    // is a copy that later requests do not change. The name is matched as a part of the path after
    // a slash; null means that no request matched.
    auto requests = server->http().requests();
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
      if (it->path.find(std::string("/") + std::string(method)) != std::string::npos) {
        return std::make_shared<standin::HttpStandin::Request>(*it);
      }
    }
    return nullptr;
  }
};

// Follows one user from no pay password to having one. The recovery and the switch make sense only
// with a password, so their rows must be missing at first and present at the end.
TEST_F(PayPasswordTest, AFirstPasswordIsSetWithoutAnOldOneAndTheScreenThenShowsTheSwitch) {
  auto manage = openManage();
  EXPECT_EQ(manage->title(), Manage::kTitle);
  EXPECT_TRUE(shows(Manage::kSetPay));
  EXPECT_TRUE(shows(Manage::kSetFooter));
  EXPECT_FALSE(shows(Manage::kRecoverPay));
  EXPECT_FALSE(shows(Manage::kNoPassword));

  ASSERT_TRUE(inspector().tapCellWithText(Manage::kSetPay).isOk());
  auto modify = awaitTop<Modify>();
  ASSERT_TRUE(modify);
  EXPECT_FALSE(modify->changeMode());
  EXPECT_EQ(modify->title(), Modify::kSetTitle);
  // In set mode the field for the current password is null and not merely hidden, so code that
  // reads it has to check the mode first.
  EXPECT_FALSE(modify->nowPasswordTF());
  EXPECT_TRUE(inspector().fieldByPlaceholder("确认新支付密码"));

  // The virtual terminal has not been signed in: the change signs it in first.
  EXPECT_FALSE(server->issuedKeys(std::string(standin::fixture::kVirtualTermid)));
  // Seven digits are typed on purpose: the field is full at the sixth and its keypad closes, so
  // the seventh leaves "123456" as it is.
  enter(*modify, *modify->modifyPasswordTF(), "1234567");
  EXPECT_EQ(modify->modifyPasswordTF()->text(), "123456");  // the pad takes six digits
  EXPECT_FALSE(modify->modifyPasswordTF()->isFirstResponder());
  enter(*modify, *modify->surePasswordTF(), "123456");
  tap(Modify::kOk);
  // The wait is for whatever alert comes, and the message is compared afterwards; a refusal then
  // fails with its own text instead of a timeout.
  ASSERT_TRUE(await([&] { return alert() != nullptr; })) << callLog();
  EXPECT_EQ(alert()->message(), Modify::kSet);
  EXPECT_EQ(wallet().payPassword, "123456");
  EXPECT_TRUE(server->issuedKeys(std::string(standin::fixture::kVirtualTermid)));
  auto sent = lastTo("queryTrans");
  ASSERT_TRUE(sent);
  EXPECT_FALSE(sent->formValue("pinkey"));  // no old password in set mode
  // The session learns of the password from the successful answer. The management screen's rows
  // depend on this flag when it appears again.
  EXPECT_TRUE(User::currentUser().hasPwd());

  answer(Modify::kOk);
  settle(1);
  EXPECT_EQ(top(), manage);
  inspector().render();
  EXPECT_TRUE(shows(Manage::kChangePay));
  EXPECT_TRUE(shows(Manage::kRecoverPay));
  EXPECT_TRUE(shows(Manage::kNoPassword));
  EXPECT_TRUE(shows(Manage::kAsksFooter));
  // The switch is the reverse of isAsk, which SetUp left true, so a freshly set password starts
  // with payments asking for it.
  EXPECT_FALSE(manage->noPasswordSwitch()->isOn());
}

// The local checks run in the order of the fields, current, new, confirmation, and only when all
// pass is a request sent. After that the server decides, and its refusal leaves the screen open
// for another try.
TEST_F(PayPasswordTest, TheChangeChecksInOrderAndShowsTheServersRefusalInAnAlert) {
  withPayPassword("123456");
  auto modify = show(Modify::create());
  ASSERT_TRUE(modify->changeMode());
  EXPECT_EQ(modify->title(), Modify::kChangeTitle);
  struct Case {
    const char* now;
    const char* fresh;
    const char* sure;
    const char* prompt;
  };
  // Each row stops at one check. {"123456", "65432", ""} passes the current password and stops at
  // the five-digit new one, before the empty confirmation is looked at; the last row has six
  // digits everywhere and differs only in the final one.
  const Case cases[] = {
      {"", "654321", "654321", Modify::kEnterCurrent},
      {"12345", "", "", Modify::kSixDigits},  // the current password is refused before the new ones
      {"123456", "", "", Modify::kEnterNew},
      {"123456", "65432", "", Modify::kSixDigits},
      {"123456", "654321", "", Modify::kEnterConfirmation},
      {"123456", "654321", "65432", Modify::kSixDigits},
      {"123456", "654321", "654320", Modify::kDiffer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.now) + "/" + c.fresh + "/" + c.sure);
    // The confirmation is entered last, so it is the field that has the focus when the button is
    // tapped.
    enter(*modify, *modify->nowPasswordTF(), c.now);
    enter(*modify, *modify->modifyPasswordTF(), c.fresh);
    enter(*modify, *modify->surePasswordTF(), c.sure);
    tap(Modify::kOk);
    EXPECT_TRUE(prompted(c.prompt));
    // The field being typed into keeps its keypad: the user goes on where the check stopped.
    EXPECT_EQ(modify->surePasswordTF()->isFirstResponder(), std::string_view(c.sure).size() < 6);
    // Lets the prompt go away, or the next case could take it for its own.
    settle(2.5);
  }
  // Seven refused inputs and no request: the checks above are made before anything is sent.
  EXPECT_EQ(calls("queryTrans"), 0u);

  // A wrong current password is the server's verdict, shown as it words it; the screen stays.
  enter(*modify, *modify->nowPasswordTF(), "111111");
  enter(*modify, *modify->modifyPasswordTF(), "654321");
  enter(*modify, *modify->surePasswordTF(), "654321");
  tap(Modify::kOk);
  ASSERT_TRUE(await([&] { return alert() != nullptr; })) << callLog();
  EXPECT_EQ(alert()->message(), "原支付密码错误");
  // An empty title and a single button are the form showPasswordFailure gives to a password
  // refusal.
  EXPECT_EQ(alert()->title(), "");
  EXPECT_EQ(alert()->numberOfButtons(), 1);
  answer(Modify::kOk);
  EXPECT_EQ(top(), modify);
  EXPECT_EQ(wallet().payPassword, "123456");

  // Only the current password is typed again. The new one and its confirmation must have survived
  // the refusal, or this tap would end in a prompt instead of the success alert.
  enter(*modify, *modify->nowPasswordTF(), "123456");
  tap(Modify::kOk);
  ASSERT_TRUE(await([&] { return alert() != nullptr; })) << callLog();
  EXPECT_EQ(alert()->message(), Modify::kChanged);
  EXPECT_EQ(wallet().payPassword, "654321");
  answer(Modify::kOk);
  settle(1);
  EXPECT_NE(top(), modify);
}

// Switching on means that payments no longer ask, so it takes the password; switching off takes a
// confirmation only. The switch moves as soon as it is tapped, so each way out that changes
// nothing has to put it back.
TEST_F(PayPasswordTest, SwitchingOnNeedsSixDigitsAndSwitchingOffSendsOnlyTheFlag) {
  withPayPassword("123456");
  auto manage = openManage();
  // The reference is used to the end of the test, so it relies on the screen keeping one switch
  // object while its rows are laid out again.
  auto& toggle = *manage->noPasswordSwitch();
  ASSERT_FALSE(toggle.isOn());  // the server asks for the password

  ASSERT_TRUE(inspector().toggle(Manage::kNoPassword).isOk());
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->tag(), Manage::kOnAlertTag);
  EXPECT_EQ(alert()->title(), Manage::kOnTitle);
  // The alert's field has the focus as soon as the alert shows, so the digits are typed without
  // tapping it first.
  EXPECT_TRUE(manage->passwordTf()->isFirstResponder());
  typeDigits(*manage, *manage->passwordTf(), "1234");
  answer("确定");
  // Four digits are refused on the screen: the switch goes back and the count of requests stays at
  // zero.
  EXPECT_TRUE(prompted(Manage::kSixDigits));
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(calls("payPwdSwitch"), 0u);
  settle(2.5);

  // "取消" only puts the switch back.
  ASSERT_TRUE(inspector().toggle(Manage::kNoPassword).isOk());
  answer("取消");
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(calls("payPwdSwitch"), 0u);

  ASSERT_TRUE(inspector().toggle(Manage::kNoPassword).isOk());
  EXPECT_EQ(manage->passwordTf()->text(), "");  // the field starts empty each time
  typeDigits(*manage, *manage->passwordTf(), "123456");
  answer("确定");
  // The session's flag changes only with the server's answer, so waiting for it is waiting for the
  // whole round trip.
  ASSERT_TRUE(await([&] { return !User::currentUser().isAsk(); })) << callLog();
  settle(0);
  EXPECT_FALSE(wallet().asksPayPassword);
  auto on = lastTo("payPwdSwitch");
  ASSERT_TRUE(on);
  // The flag is sent as the question "does the wallet ask", so switch on goes out as "0" and
  // switch off, further down, as "1".
  EXPECT_EQ(on->formValue("isAsk"), "0");
  EXPECT_EQ(on->formValue("pinkey").value_or("").size(), 256u);  // the block, never the digits
  EXPECT_TRUE(toggle.isOn());
  inspector().render();
  EXPECT_TRUE(shows(Manage::kFreeFooter));

  ASSERT_TRUE(inspector().toggle(Manage::kNoPassword).isOk());
  ASSERT_TRUE(alert());
  // The tags tell the two alerts apart: 1000 for switching on and 1001 for switching off.
  EXPECT_EQ(alert()->tag(), Manage::kOffAlertTag);
  answer("确定");
  ASSERT_TRUE(await([&] { return User::currentUser().isAsk(); })) << callLog();
  EXPECT_TRUE(wallet().asksPayPassword);
  auto off = lastTo("payPwdSwitch");
  ASSERT_TRUE(off);
  EXPECT_EQ(off->formValue("isAsk"), "1");
  // No password was typed for switching off, so the request must not carry a block at all, not
  // even an empty one.
  EXPECT_FALSE(off->formValue("pinkey"));
  EXPECT_FALSE(off->formValue("wallet"));
  EXPECT_FALSE(toggle.isOn());
  inspector().render();
  EXPECT_TRUE(shows(Manage::kAsksFooter));
}

// Three failures in a row on one screen: a wrong password, another refusal by the server, and a
// sign-in that fails before the request. After each the switch must be back where the server last
// confirmed it, ready for the next toggle.
TEST_F(PayPasswordTest, AFailedSwitchGoesBackAndOnlyPasswordRefusalsAreAlerts) {
  withPayPassword("123456");
  auto manage = openManage();
  auto& toggle = *manage->noPasswordSwitch();

  // A wrong password: the server's message in an alert with "确定".
  ASSERT_TRUE(inspector().toggle(Manage::kNoPassword).isOk());
  typeDigits(*manage, *manage->passwordTf(), "654321");
  answer("确定");
  // The call count shows that the request was really sent; the alert must come from the server's
  // answer and not from a local check.
  ASSERT_TRUE(await([&] { return calls("payPwdSwitch") == 1 && alert() != nullptr; })) << callLog();
  EXPECT_EQ(alert()->message(), "支付密码错误，请重新输入");
  EXPECT_EQ(alert()->buttonTitleAtIndex(0), "确定");
  EXPECT_FALSE(toggle.isOn());
  // The session keeps its flag too, so a later layout of the rows cannot show the switch as on.
  EXPECT_TRUE(User::currentUser().isAsk());
  answer("确定");

  // Any other refusal is a prompt.
  server->script("payPwdSwitch", MainApiStandin::Scripted::error("5001", "系统繁忙"), 1);
  ASSERT_TRUE(inspector().toggle(Manage::kNoPassword).isOk());
  typeDigits(*manage, *manage->passwordTf(), "123456");
  answer("确定");
  EXPECT_TRUE(promptedAfterRequests("系统繁忙"));
  // Code "5001" is neither "0055" nor "0099", so isPasswordRefusal is false and the message comes
  // as a prompt.
  EXPECT_FALSE(alert());
  EXPECT_FALSE(toggle.isOn());
  EXPECT_TRUE(wallet().asksPayPassword);
  settle(2.5);

  // The session has lost the virtual terminal's keys and it cannot be signed in again: its error,
  // and the switch request is not sent.
  User& user = User::currentUser();
  // Logging out drops the session's state, the terminal's keys with it. Name, token and terminal
  // number are put back, so the user still counts as logged in and only the keys are lacking.
  user.outOfLogin();
  user.setLoginName(standin::fixture::kLoginName);
  user.setUserToken(standin::fixture::kUserToken);
  user.setPsamNo(standin::fixture::kVirtualTermid);
  // Signing in the terminal goes through "login", so refusing it stops the switch before its own
  // request.
  server->script("login", MainApiStandin::Scripted::error("2001", "终端不存在"));
  // Earlier steps have already sent switch requests, so the count is compared with its value here
  // and not with zero.
  const size_t before = calls("payPwdSwitch");
  ASSERT_TRUE(inspector().toggle(Manage::kNoPassword).isOk());
  typeDigits(*manage, *manage->passwordTf(), "123456");
  answer("确定");
  EXPECT_TRUE(promptedAfterRequests("终端不存在"));
  EXPECT_EQ(calls("payPwdSwitch"), before);
  EXPECT_FALSE(toggle.isOn());
}

// An answer can arrive when its screen no longer exists. The session must still take over what the
// server decided, since it outlives the screen, while prompts and alerts must not appear over
// whatever the user sees now.
TEST_F(PayPasswordTest, ASwitchAnsweredAfterTheScreenLeftPromptsNothingAndKeepsTheServersAnswer) {
  withPayPassword("123456");
  struct Case {
    const char* name;
    MainApiStandin::Scripted answer;
    const char* digits;
    bool asksAfter;  // what the session holds once the answer arrived
  };
  for (const Case& c : {Case{"refused", MainApiStandin::Scripted::error("5001", "系统繁忙"), "123456", true},
                        Case{"wrong password", MainApiStandin::Scripted::heldReply(), "654321", true},
                        Case{"accepted", MainApiStandin::Scripted::heldReply(), "123456", false}}) {
    SCOPED_TRACE(c.name);
    // Each round starts from an asking session, whatever the round before it left behind.
    User::currentUser().setIsAsk(true);
    auto manage = openManage();
    server->script("payPwdSwitch", c.answer.heldUntilReleased(), 1);
    ASSERT_TRUE(inspector().toggle(Manage::kNoPassword).isOk());
    typeDigits(*manage, *manage->passwordTf(), c.digits);
    answer("确定");
    // One held reply means that the request has arrived and its answer is waiting, so the screen
    // is left between the two.
    ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; })) << callLog();
    services->navigation->popToRoot(false);
    // The pop drops the stack's reference and reset drops the test's. If the pointer has expired,
    // the running request does not keep the screen alive, and its callback has to do without it.
    std::weak_ptr<Manage> gone = manage;
    manage.reset();
    settle(1);
    ASSERT_TRUE(gone.expired());
    server->http().releaseHeld();
    // In the two failing cases the flag already has its final value, so there the end of the
    // spinner is what shows the answer was handled.
    ASSERT_TRUE(await([&] { return !spinnerShown() && User::currentUser().isAsk() == c.asksAfter; })) << callLog();
    settle(0);
    EXPECT_FALSE(prompt());
    EXPECT_FALSE(alert());
    settle(2.5);
  }
}

// The server set the password while the user had already left the screen: the session knows the
// wallet has a password (the management screen offers its change, not a first setting), and
// nothing is shown over the screen the user went to.
TEST_F(PayPasswordTest, APasswordSetAfterTheScreenLeftIsKeptInTheSession) {
  // Without a password in the session the screen opens in set mode, and the flag has a visible
  // change to make when the answer comes.
  User::currentUser().setHasPwd(false);
  auto modify = show(Modify::create());
  ASSERT_FALSE(modify->changeMode());
  enter(*modify, *modify->modifyPasswordTF(), "123456");
  enter(*modify, *modify->surePasswordTF(), "123456");
  // The server does the work and only its reply is held, so the password is really stored while
  // the screen goes away.
  server->script("queryTrans", MainApiStandin::Scripted::heldReply().heldUntilReleased(), 1);
  tap(Modify::kOk);
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; })) << callLog();
  services->navigation->popToRoot(false);
  std::weak_ptr<Modify> gone = modify;
  modify.reset();
  settle(1);
  ASSERT_TRUE(gone.expired());
  server->http().releaseHeld();
  // The flag was false until now, so its change can only come from the late answer.
  ASSERT_TRUE(await([&] { return !spinnerShown() && User::currentUser().hasPwd(); })) << callLog();
  EXPECT_EQ(wallet().payPassword, "123456");
  settle(0);
  EXPECT_FALSE(alert());
  EXPECT_FALSE(prompt());
}

// One row can lead to different screens: to the activation for an inactive wallet, to the login
// without a user token, and otherwise to its own screen.
TEST_F(PayPasswordTest, TheRowsLeadByLoginAndWalletState) {
  withPayPassword("123456");
  auto manage = openManage();

  // An inactive wallet is activated first, and the activation comes back here.
  User::currentUser().setStatus(false);
  ASSERT_TRUE(inspector().tapCellWithText(Manage::kChangePay).isOk());
  auto activation = awaitTop<ActivationWalletViewController>();
  ASSERT_TRUE(activation);
  // The activation is given the management screen's class name, which tells it where to return.
  EXPECT_EQ(activation->ctrTitle(), Manage::kClassName);
  // Called directly in place of going through the activation, so only the way back is tested here.
  activation->backWhenPasswordSet();
  settle(1);
  EXPECT_EQ(top(), manage);

  ASSERT_TRUE(inspector().tapCellWithText(Manage::kRecoverPay).isOk());
  ASSERT_TRUE(awaitTop<FoundPWDViewController>());
  // The picture request is allowed to finish before the screen is left, so its spinner is not in
  // the way of the next row's tap.
  ASSERT_TRUE(await([&] { return calls("getVerCodeImg") == 1 && !spinnerShown(); }));
  services->navigation->popTo(*manage, false);
  settle(1);

  ASSERT_TRUE(inspector().tapCellWithText(Manage::kChangeLogin).isOk());
  ASSERT_TRUE(awaitTop<ModifyPasswordViewController>());
  services->navigation->popTo(*manage, false);
  settle(1);

  // Logged out: the login first, with the row's box title; after it, the row's screen.
  User::currentUser().setUserToken("");
  for (const char* row : {Manage::kChangeLogin, Manage::kChangePay}) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(inspector().tapCellWithText(row).isOk());
    auto login = awaitTop<LoginViewController>();
    ASSERT_TRUE(login);
    // The login is handed the box title of the row that was tapped, and gives it back through
    // gotoViewOfBoxTitle once the user is in.
    EXPECT_EQ(login->boxTitle(), row == std::string(Manage::kChangeLogin) ? Manage::kModifyLoginBox : Manage::kModifyPayBox);
    services->navigation->popTo(*manage, false);
    settle(1);
  }
  // Stands for the login's answer. A title the screen knows opens its screen; the one further down
  // belongs to none of its rows and must leave the stack as it is.
  manage->gotoViewOfBoxTitle(Manage::kModifyPayBox);
  EXPECT_TRUE(awaitTop<Modify>());
  services->navigation->popTo(*manage, false);
  manage->gotoViewOfBoxTitle("RechargeViewController");
  settle(1);
  EXPECT_EQ(top(), manage);
}

// --- recovery ---

class PayPasswordRecoveryTest : public PayPasswordTest {
 protected:
  // An unknown token gives an empty string, which waiting callers read as "not there yet". The
  // lock is held for one lookup only, so it can be called on each poll.
  std::string pictureCode(const std::string& token) {
    auto lock = server->lock();
    auto& codes = server->feature<standin::mainapi::AccountState>().pictureCodes;
    auto it = codes.find(token);
    return it == codes.end() ? std::string() : it->second;
  }
  std::string smsCode() {
    auto lock = server->lock();
    return server->feature<standin::mainapi::AccountState>().lastSmsCode(standin::fixture::kLoginName).value_or("");
  }
  std::shared_ptr<FoundPWDViewController> openFirstStep() {
    auto found = show(FoundPWDViewController::create());
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value. The token
    // is read anew on each poll, so the code found belongs to the picture now on the screen.
    EXPECT_TRUE(await([&] { return !spinnerShown() && !pictureCode(found->token()).empty(); })) << callLog();
    settle(0);
    return found;
  }
};

// Walks all three steps with their wrong inputs on the way. What the steps share is the random
// value from the first reply: the message screen holds it, the new-password screen gets the same
// one, and the server accepts it for a single reset.
TEST_F(PayPasswordRecoveryTest, PictureCodeTextMessageAndNewPasswordEndOnTheRootWithTheNewPassword) {
  withPayPassword("123456");
  auto found = openFirstStep();
  EXPECT_EQ(found->title(), FoundPWDViewController::kTitle);
  const std::string first = found->token();
  EXPECT_EQ(first.size(), 16u);
  // No character outside the set was found: the token consists of lower-case letters and digits.
  EXPECT_EQ(first.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
  EXPECT_TRUE(found->imageVerificationButton()->currentTitle().empty());  // the picture shows

  // A new picture, a new token: the code of the old one no longer counts.
  ASSERT_TRUE(inspector().tapTag(FoundPWDViewController::kPictureTag).isOk());
  ASSERT_TRUE(await([&] { return !spinnerShown() && !pictureCode(found->token()).empty(); }));
  EXPECT_NE(found->token(), first);

  struct Case {
    const char* number;
    const char* code;
    const char* prompt;
  };
  // The first number has ten digits, the second has eleven but starts with 2. Both are refused
  // before the code is looked at, as the first row shows with its empty code; only the third,
  // well-formed number gets as far as the code.
  for (const Case& c : {Case{"1380000000", "", FoundPWDViewController::kWrongNumber},
                        Case{"23800000000", "1234", FoundPWDViewController::kWrongNumber},
                        Case{"13800000000", "", FoundPWDViewController::kEnterCode}}) {
    SCOPED_TRACE(c.number);
    found->mobileTf()->setText("");
    found->codeTf()->setText("");
    ASSERT_TRUE(inspector().type(*found->mobileTf(), c.number).isOk());
    ASSERT_TRUE(inspector().type(*found->codeTf(), c.code).isOk());
    tap(FoundPWDViewController::kNext);
    EXPECT_TRUE(prompted(c.prompt));
    settle(2.5);
  }
  EXPECT_EQ(calls("verifyIdCard"), 0u);

  // The number from the last case is still in its field, so only the code is added. It is read now
  // because the tap on the picture has replaced the token.
  ASSERT_TRUE(inspector().type(*found->codeTf(), pictureCode(found->token())).isOk());
  tap(FoundPWDViewController::kNext);
  auto sms = awaitTop<FoundPwdSMSViewController>();
  ASSERT_TRUE(sms) << callLog();
  EXPECT_EQ(sms->title(), FoundPwdSMSViewController::kTitle);
  EXPECT_TRUE(inspector().containingText("已经将验证码发送至手机:13800000000"));
  EXPECT_EQ(sms->random().size(), 16u);

  tap(Strings::localized("Next"));
  EXPECT_TRUE(prompted(InputVerificationViewController::kNoCodePrompt));
  settle(2);
  // Any code typed is the server's to judge.
  ASSERT_TRUE(inspector().type(*sms->codeField(), "12").isOk());
  tap(Strings::localized("Next"));
  // The prompt counts only after the one request has been answered, so it is the server's verdict
  // and not the earlier prompt for an empty field.
  ASSERT_TRUE(await([&] {
    platform::RunLoop::main().runUntilIdle();
    return calls("getMobileVerifyState") == 1 && !spinnerShown() && prompt();
  })) << callLog();
  EXPECT_EQ(prompt(), "验证码错误");
  EXPECT_EQ(top(), sms);
  settle(2);
  // The refused "12" is removed first, or the real code would be typed behind it.
  sms->codeField()->setText("");
  ASSERT_TRUE(inspector().type(*sms->codeField(), smsCode()).isOk());
  tap(Strings::localized("Next"));
  auto fresh = awaitTop<NewPasswordViewController>();
  ASSERT_TRUE(fresh) << callLog();
  // The value must be passed on unchanged, since the server ties the reset to it.
  EXPECT_EQ(fresh->random(), sms->random());

  tap(NewPasswordViewController::kOk);
  EXPECT_TRUE(prompted(NewPasswordViewController::kPlaceholder));
  settle(2.5);
  // Five digits leave the keypad open, because it closes itself only at the sixth.
  enter(*fresh, *fresh->passwordTf(), "65432");
  tap(NewPasswordViewController::kOk);
  EXPECT_TRUE(prompted(NewPasswordViewController::kSixDigits));
  EXPECT_TRUE(fresh->passwordTf()->isFirstResponder());  // the keypad stays for the sixth digit
  settle(2.5);
  EXPECT_EQ(calls("resetPayPwd"), 0u);

  fresh->passwordTf()->setText("");
  enter(*fresh, *fresh->passwordTf(), "654321");
  EXPECT_TRUE(fresh->passwordTf()->isSecureTextEntry());
  // The button makes the digits readable, and the password typed so far must still be the one that
  // is sent.
  ASSERT_TRUE(inspector().tapControl(*fresh->showButton()).isOk());
  EXPECT_FALSE(fresh->passwordTf()->isSecureTextEntry());
  tap(NewPasswordViewController::kOk);
  ASSERT_TRUE(await([&] { return alert() != nullptr; })) << callLog();
  EXPECT_EQ(alert()->message(), NewPasswordViewController::kDone);
  EXPECT_EQ(wallet().payPassword, "654321");
  answer(NewPasswordViewController::kOk);
  settle(1);
  EXPECT_EQ(services->navigation->stack().size(), 1u);

  // The one-time value set its password; it sets no other.
  std::optional<Reply<platform::Json>> again;
  // Goes straight to the operation, as the screens offer no way back to a used value. The callback
  // writes into a local variable, so the test must wait for it before that variable goes out of
  // scope.
  WalletOperations::resetPayPwd("111111", sms->random(), [&](Reply<platform::Json> reply) { again.emplace(std::move(reply)); });
  ASSERT_TRUE(await([&] { return again.has_value(); }));
  EXPECT_TRUE(again->isRefused());
  // The refused second reset must not have stored "111111".
  EXPECT_EQ(wallet().payPassword, "654321");
}

// The new password's screen rises 20 points from where its stack put it while the keypad is up and
// comes back exactly there: told "请输入6位支付密码" after the keypad closed, the user taps the
// field again and types the missing digit.
TEST_F(PayPasswordRecoveryTest, TheNewPasswordFieldCanBeTypedIntoAgainAfterItsPrompt) {
  auto fresh = show(NewPasswordViewController::create());
  settle(0);
  // The resting frame is taken from the laid-out screen and not assumed to start at zero, because
  // the stack decides where the view sits.
  const platform::ui::Rect rest = fresh->view()->frame();
  auto field = fresh->passwordTf();
  ASSERT_TRUE(inspector().tapControl(*field).isOk()) << inspector().render();
  EXPECT_EQ(fresh->view()->frame(), rest.offsetBy(0, -20));
  ASSERT_NO_FATAL_FAILURE(typeDigits(*fresh, *field, "65432"));
  // Five digits do not close the keypad, so it is closed with its own done key. The view must then
  // return to exactly the frame it came from.
  ASSERT_TRUE(inspector().tapTag(NVXKeyboardView::kDoneTag).isOk()) << inspector().render();
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(fresh->view()->frame(), rest);
  tap(NewPasswordViewController::kOk);
  EXPECT_TRUE(prompted(NewPasswordViewController::kSixDigits));
  settle(2.5);

  ASSERT_TRUE(inspector().tapControl(*field).isOk()) << inspector().render();
  ASSERT_TRUE(field->isFirstResponder());
  // One digit joins the five kept from before: "65432" and "1" make "654321", and the sixth closes
  // the keypad.
  ASSERT_NO_FATAL_FAILURE(typeDigits(*fresh, *field, "1"));
  EXPECT_EQ(field->text(), "654321");
  EXPECT_FALSE(field->isFirstResponder()) << "the sixth digit closes the keypad";
  // The second round ends on the same frame as the first; a rise reckoned from a wrong position
  // would leave the view shifted here.
  EXPECT_EQ(fresh->view()->frame(), rest);
  EXPECT_EQ(calls("resetPayPwd"), 0u);
}

TEST_F(PayPasswordRecoveryTest, APictureThatFailsOrIsNoneCanBeFetchedAgain) {
  // Status and content type are those of a good picture and only the body is not, so the failure
  // has to be noticed when the picture is made from the data.
  server->script("getVerCodeImg", MainApiStandin::Scripted::rawBody("not a picture", 200, "image/png"), 1);
  auto found = show(FoundPWDViewController::create());
  EXPECT_TRUE(promptedAfterRequests(FoundPWDViewController::kPictureFailed));
  // At 1.6 seconds a prompt of two seconds must still be there.
  settle(1.6);
  EXPECT_EQ(prompt(), FoundPWDViewController::kPictureFailed);  // the full two seconds
  auto background = found->imageVerificationButton()->currentBackgroundImage();
  EXPECT_TRUE(!background || background->name == FoundPWDViewController::kPictureBackground);
  // A title on the button means that no picture shows; with a picture the title is empty, which is
  // what the wait further down looks for.
  EXPECT_FALSE(found->imageVerificationButton()->currentTitle().empty());
  settle(2.5);

  server->script("getVerCodeImg", MainApiStandin::Scripted::dropConnection(), 1);
  // The second kind of failure has no answer at all, and it must end in the same prompt as an
  // unreadable picture.
  found->getImageVerification();
  EXPECT_TRUE(promptedAfterRequests(FoundPWDViewController::kPictureFailed));
  settle(2.5);

  // A tap on the retry picture fetches one that shows.
  ASSERT_TRUE(inspector().tapTag(FoundPWDViewController::kPictureTag).isOk());
  ASSERT_TRUE(await([&] { return !spinnerShown() && found->imageVerificationButton()->currentTitle().empty(); }));
  ASSERT_TRUE(found->imageVerificationButton()->currentBackgroundImage());
  EXPECT_NE(found->imageVerificationButton()->currentBackgroundImage()->name, FoundPWDViewController::kPictureBackground);
}

TEST_F(PayPasswordRecoveryTest, AVerificationAnsweredAfterTheScreenLeftPromptsNothing) {
  using platform::Json;
  struct Case {
    const char* name;
    MainApiStandin::Scripted answer;
  };
  // A refusal, a success that lacks its token, and a lost connection are the three ways to fail,
  // and each would prompt if the screen were still there.
  for (const Case& c : {Case{"refused", MainApiStandin::Scripted::error("5001", "系统繁忙")},
                        Case{"without its values", MainApiStandin::Scripted::success(Json{{"random", "R1"}})},
                        Case{"lost", MainApiStandin::Scripted::dropConnection()}}) {
    SCOPED_TRACE(c.name);
    auto found = openFirstStep();
    server->script("verifyIdCard", c.answer.heldUntilReleased(), 1);
    ASSERT_TRUE(inspector().type(*found->mobileTf(), "13800000000").isOk());
    // The code does not have to match the picture, because the reply is scripted and the server
    // does not judge it.
    ASSERT_TRUE(inspector().type(*found->codeTf(), "1234").isOk());
    tap(FoundPWDViewController::kNext);
    ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; })) << callLog();
    services->navigation->popToRoot(false);
    std::weak_ptr<FoundPWDViewController> gone = found;
    found.reset();
    settle(1);
    ASSERT_TRUE(gone.expired());
    server->http().releaseHeld();
    // Nothing in the session changes here, so the end of the spinner is the only sign that the
    // answer was handled.
    ASSERT_TRUE(await([&] {
      settle(0);
      return !spinnerShown();
    })) << callLog();
    settle(0);
    EXPECT_FALSE(prompt());
    // The stack still holds the root alone: the late answer has not pushed the next step either.
    EXPECT_EQ(services->navigation->stack().size(), 1u);
  }
}

TEST_F(PayPasswordRecoveryTest, AFirstReplyWithoutItsValuesGoesNoFurther) {
  using platform::Json;
  // The next step needs both values, so each is left out in turn; the empty array has neither and
  // is not even an object.
  for (const Json& data : {Json{{"random", "R1"}}, Json{{"token", "T1"}}, Json::array()}) {
    SCOPED_TRACE(data.dump());
    auto found = openFirstStep();
    server->script("verifyIdCard", MainApiStandin::Scripted::success(data), 1);
    ASSERT_TRUE(inspector().type(*found->mobileTf(), "13800000000").isOk());
    ASSERT_TRUE(inspector().type(*found->codeTf(), "1234").isOk());
    tap(FoundPWDViewController::kNext);
    EXPECT_TRUE(promptedAfterRequests(Strings::localized("Error_Data")));
    EXPECT_EQ(top(), found);
    settle(2.5);
    // Each round opens a new first step, so the one just tested is taken off the stack.
    services->navigation->popToRoot(false);
  }
}

}  // namespace
}  // namespace nvx
