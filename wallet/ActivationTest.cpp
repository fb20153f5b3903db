#include <gtest/gtest.h>

#include "account/AccountScreens.h"
#include "account/LoginViewController.h"
#include "platform/foundation/Strings.h"
#include "standin/mainapi/AccountRoutes.h"
#include "wallet/ActivationWalletViewController.h"
#include "wallet/PayPwdViewController.h"
#include "wallet/testing/WalletScreenFixture.h"

namespace nvx {
namespace {

using Activation = ActivationWalletViewController;

// Records the tags instead of navigating, so a screen that leaves through its delegate stays on
// the stack and the test can see which tag it handed over.
class RecordingActivationDelegate : public ActivationWalletDelegate {
 public:
  void popToView(const std::string& tag) override { tags.push_back(tag); }
  std::vector<std::string> tags;
};

// The pad up on the field and the table scrolled to its end. The table is made shorter than its
// content (as on a short window), so that the user's scroll outlives the pad's closing.
void padUpOverAScrolledTable(platform::ui::Inspector inspector, platform::ui::TableView& table,
                             platform::ui::TextField& field) {
  table.setFrame({0, 0, 320, 200});
  // A failed ASSERT returns from this helper alone, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_TRUE(inspector.tapControl(field).isOk());
  ASSERT_TRUE(field.isFirstResponder());
  ASSERT_TRUE(table.scrollTo({0, table.maxContentOffset().y}));
  // Proves that the scroll took effect; without it, a later check for offset 0 would pass on a
  // table that never moved.
  ASSERT_GT(table.contentOffset().y, 0);
}

class ActivationTest : public testing::WalletScreenFixture {
 protected:
  void tapTag(int tag) {
    auto status = inspector().tapTag(tag);
    ASSERT_TRUE(status.isOk()) << status.message() << "\n" << inspector().render();
  }
  // The tag and the delegate are set before the screen is shown; together they decide how it
  // leaves after an activation.
  std::shared_ptr<Activation> openActivation(const std::string& tag) {
    auto screen = Activation::create();
    screen->setCtrTitle(tag);
    screen->setDelegate(delegate);
    return show(screen);
  }
  // One recorder serves every screen a test opens, so its tags pile up until the test clears them.
  std::shared_ptr<RecordingActivationDelegate> delegate = std::make_shared<RecordingActivationDelegate>();
};

TEST_F(ActivationTest, NothingGoesOutUntilTheAgreementIsTickedAndThePasswordIsSixDigits) {
  auto screen = openActivation("RechargeViewController");
  typeDigits(*screen, *screen->payTextFiled(), "1234567");
  EXPECT_EQ(screen->payTextFiled()->text(), "123456");  // the pad refuses a seventh digit
  // The agreement starts out ticked, as the other tests confirm without touching it, so this tap
  // unticks it and the tap further down ticks it again.
  tapTag(Activation::kAgreementTag);
  tap("确定");
  EXPECT_TRUE(prompted(Activation::kReadAgreement));
  settle(2.5);  // the prompt goes

  tapTag(Activation::kAgreementTag);
  auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(screen->payTextFiled()->inputView());
  // Takes the six digits down to five, which is neither empty nor complete and so brings the
  // format prompt.
  screen->keyboadViewdeleteButtonPressed(*keypad);
  tap("确定");
  EXPECT_TRUE(prompted(Activation::kPasswordFormat));
  settle(2.5);

  // An empty password asks first; "取消" sends nothing.
  for (int i = 0; i < 5; ++i) screen->keyboadViewdeleteButtonPressed(*keypad);
  tap("确定");
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), Activation::kNoPasswordMessage);
  ASSERT_TRUE(inspector().answerAlert("取消").isOk());
  settle(2);
  EXPECT_EQ(calls("activeEWallet"), 0u);
  EXPECT_FALSE(User::currentUser().status());
}

TEST_F(ActivationTest, ThePasswordRowIsFiftyPointsHigh) {
  auto screen = openActivation("ChargeView");
  const platform::ui::Rect row = screen->tableView()->rectForRow({0, 0});
  EXPECT_EQ(row.height, 50);
  // The field lies wholly inside its row.
  const platform::ui::Rect field = screen->payTextFiled()->frame();
  EXPECT_GE(field.y, 0);
  EXPECT_LE(field.y + field.height, row.height);
}

// A tap on the table closes the pad and brings the table back to its top.
TEST_F(ActivationTest, ATapOnTheTableClosesThePadAndScrollsTheTableToItsTop) {
  auto screen = openActivation("ChargeView");
  auto table = screen->tableView();
  auto field = screen->payTextFiled();
  ASSERT_NO_FATAL_FAILURE(padUpOverAScrolledTable(inspector(), *table, *field));
  table->touchesBegan({160, 150});
  table->touchesEnded({160, 150});
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(table->contentOffset().y, 0);
}

// The sixth digit closes the pad and the view rises 20 points above its place; a seventh only
// closes the pad, and a sixth typed again raises the view to the same place, no further.
TEST_F(ActivationTest, TheSixthDigitClosesThePadAndRaisesTheView) {
  auto screen = openActivation("ChargeView");
  auto field = screen->payTextFiled();
  // Taken before the pad opens, so that every later position is measured from the view's resting
  // place and not from an already raised one.
  const platform::ui::Point place = screen->view()->center();
  ASSERT_TRUE(inspector().tapControl(*field).isOk());
  typeDigits(*screen, *field, "12345");
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_EQ(screen->view()->center().y, place.y);
  typeDigits(*screen, *field, "6");
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(screen->view()->center().y, place.y - 20);
  EXPECT_EQ(screen->view()->center().x, place.x);

  // The sixth digit closed the pad, so the field has to be tapped again before more can be typed.
  ASSERT_TRUE(inspector().tapControl(*field).isOk()) << inspector().render();
  typeDigits(*screen, *field, "7");
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(field->text(), "123456");
  EXPECT_EQ(screen->view()->center().y, place.y - 20);

  ASSERT_TRUE(inspector().tapControl(*field).isOk());
  auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(field->inputView());
  screen->keyboadViewdeleteButtonPressed(*keypad);
  typeDigits(*screen, *field, "6");
  // Measured from the resting place: a raise that added to the previous one would end at place.y -
  // 40 here.
  EXPECT_EQ(screen->view()->center().y, place.y - 20);
}

TEST_F(ActivationTest, ActivationWithAPasswordReturnsByItsTag) {
  struct Case {
    const char* tag;
    bool popsItself;
  };
  for (const Case& c : {Case{"NVXMultPayViewController", true}, Case{"ChargeView", true},
                        Case{"WalletRecharge", false}, Case{"transToCard", false}}) {
    SCOPED_TRACE(c.tag);
    {
      auto lock = server->lock();
      server->feature<standin::WalletState>() = {};
      server->feature<standin::mainapi::AccountState>().users[std::string(standin::fixture::kLoginName)].walletActive =
          false;
    }
    // The client keeps its own flags; left true from the previous case, status would make the
    // screen answer that the wallet is already active and send nothing.
    User::currentUser().setStatus(false);
    User::currentUser().setHasPwd(false);
    delegate->tags.clear();
    auto screen = openActivation(c.tag);
    typeDigits(*screen, *screen->payTextFiled(), "123456");
    tap("确定");
    ASSERT_TRUE(prompted(Activation::kActivated));
    EXPECT_TRUE(User::currentUser().status());
    EXPECT_TRUE(User::currentUser().hasPwd());
    EXPECT_EQ(wallet().payPassword, "123456");
    EXPECT_EQ(top(), screen);  // a second passes before it leaves
    // Just past the one-second delay, so the screen has either popped or called the delegate by
    // now.
    settle(1.1);
    if (c.popsItself) {
      EXPECT_NE(top(), screen);
      EXPECT_TRUE(delegate->tags.empty());
    } else {
      EXPECT_EQ(top(), screen);
      EXPECT_EQ(delegate->tags, std::vector<std::string>{c.tag});
      // The recorder does not navigate, so the test removes the screen itself before the next
      // case.
      services->navigation->pop(false);
    }
    // Lets this case's prompt go, since the next case waits for the same text.
    settle(2.5);
  }
}

TEST_F(ActivationTest, ContinuingWithoutAPasswordActivatesOnceAndKeepsThePasswordState) {
  auto screen = openActivation("NVXMultPayViewController");
  tap("确定");
  ASSERT_TRUE(inspector().answerAlert(Activation::kContinue).isOk());
  ASSERT_TRUE(prompted(Activation::kActivated));
  EXPECT_TRUE(User::currentUser().status());
  EXPECT_FALSE(User::currentUser().hasPwd());
  EXPECT_EQ(wallet().activations, 1);
  EXPECT_FALSE(wallet().payPassword);
  // The field must be absent from the request altogether, not sent empty.
  EXPECT_FALSE(server->http().lastRequest()->formValue("payPwd"));

  // Already active: said so, nothing sent.
  settle(2.5);
  auto again = openActivation("NVXMultPayViewController");
  tap("确定");
  ASSERT_TRUE(inspector().answerAlert(Activation::kContinue).isOk());
  EXPECT_TRUE(prompted(Activation::kAlreadyActive));
  // The count still includes the first activation, so 1 means the second attempt sent nothing.
  EXPECT_EQ(calls("activeEWallet"), 1u);
}

TEST_F(ActivationTest, ALaterLoginFindsTheWalletAsTheActivationLeftIt) {
  account::registerScreens();
  auto logIn = [&] {
    User& user = User::currentUser();
    // Cleared on the client so that the values checked after a login can come only from that
    // login.
    user.setStatus(false);
    user.setHasPwd(false);
    user.setUserToken("");
    auto login = show(LoginViewController::create());
    ASSERT_TRUE(inspector().type(*login->phoneField(), standin::fixture::kLoginName).isOk());
    ASSERT_TRUE(inspector().type(*login->passwordField(), standin::fixture::kPassword).isOk());
    ASSERT_TRUE(inspector().tap(platform::Strings::localized("Login")).isOk());
    // The call count runs over the whole test, so at the second login it is already above zero and
    // isLogined is the condition that does the waiting.
    ASSERT_TRUE(await([&] { return calls("getUserLoginState") > 0 && User::currentUser().isLogined(); })) << callLog();
    settle(1);
  };
  // The baseline: before the activation a login reports neither an active wallet nor a pay
  // password, so the true values at the end come from the activation.
  logIn();
  EXPECT_FALSE(User::currentUser().status());
  EXPECT_FALSE(User::currentUser().hasPwd());

  auto screen = openActivation("NVXMultPayViewController");
  typeDigits(*screen, *screen->payTextFiled(), "123456");
  tap("确定");
  ASSERT_TRUE(prompted(Activation::kActivated)) << callLog();
  settle(2.5);
  // A new session: the login says the wallet is active and holds a pay password.
  logIn();
  EXPECT_TRUE(User::currentUser().status());
  EXPECT_TRUE(User::currentUser().hasPwd());
}

class PayPwdTest : public testing::WalletScreenFixture {
 protected:
  void SetUp() override {
    WalletScreenFixture::SetUp();
    account::registerScreens();
    // Shown first so that it lies under the password screen, which returns to it on both saving
    // and skipping.
    login = show(LoginViewController::create());
    // Registration has just made the session of the new user.
    User& user = User::currentUser();
    user.setLoginName(standin::fixture::kLoginName);
    user.setUserToken(standin::fixture::kUserToken);
    user.setUserId("U7");
    user.setPsamNo(standin::fixture::kVirtualTermid);
    screen = show(PayPwdViewController::create());
  }
  std::shared_ptr<LoginViewController> login;
  std::shared_ptr<PayPwdViewController> screen;
};

TEST_F(PayPwdTest, SavingSignsTheNewWalletInSetsThePasswordAndAsksForALogin) {
  EXPECT_TRUE(screen->navigationItem().hidesBackButton());
  tap("保存");
  EXPECT_TRUE(prompted(PayPwdViewController::kEnterPassword));
  settle(2.5);
  typeDigits(*screen, *screen->payPwdField(), "12345");
  tap("保存");
  EXPECT_TRUE(prompted(PayPwdViewController::kEnterSixDigits));
  settle(2.5);
  // Neither refused password may have signed the virtual terminal in; that belongs to a valid
  // save.
  EXPECT_FALSE(server->issuedKeys(std::string(standin::fixture::kVirtualTermid)));

  // Added to the five digits still in the field, which makes 123456.
  typeDigits(*screen, *screen->payPwdField(), "6");
  tap("保存");
  ASSERT_TRUE(prompted(PayPwdViewController::kSaved)) << prompt().value_or("(none)") << callLog();
  EXPECT_EQ(wallet().payPassword, "123456");
  EXPECT_FALSE(server->http().lastRequest()->formValue("pinkey"));
  EXPECT_TRUE(User::currentUser().hasPwd());
  // Saving ends the session that SetUp made, whereas skipping keeps it.
  EXPECT_FALSE(User::currentUser().isLogined());
  settle(1);
  EXPECT_EQ(top(), login);
  EXPECT_TRUE(login->passwordField()->isFirstResponder());
}

// The screen's prompts are the window's two-second prompts, not the base screen's shorter ones.
TEST_F(PayPwdTest, ItsPromptsStayTwoSeconds) {
  struct Case {
    const char* typed;
    const char* prompt;
  };
  for (const Case& c : {Case{"", PayPwdViewController::kEnterPassword}, Case{"12345", PayPwdViewController::kEnterSixDigits}}) {
    SCOPED_TRACE(c.prompt);
    // Both cases use the one screen from SetUp, so digits left in the field would be added to
    // those of the next case.
    screen->payPwdField()->setText("");
    typeDigits(*screen, *screen->payPwdField(), c.typed);
    tap("保存");
    ASSERT_TRUE(prompted(c.prompt));
    // Brackets the two seconds: the prompt is still up at 1.9 and gone at 2.1.
    settle(1.9);
    EXPECT_EQ(prompt(), c.prompt);
    settle(0.2);
    EXPECT_FALSE(prompt());
  }
}

// Done on the pad closes it and brings the table back to its top.
TEST_F(PayPwdTest, DoneOnThePadScrollsTheTableBackToTheTop) {
  auto table = screen->tableView();
  auto field = screen->payPwdField();
  ASSERT_NO_FATAL_FAILURE(padUpOverAScrolledTable(inspector(), *table, *field));
  ASSERT_TRUE(inspector().tapTag(NVXKeyboardView::kDoneTag).isOk()) << inspector().render();
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(PayPwdTest, ATapOnTheTableClosesThePad) {
  auto field = screen->payPwdField();
  ASSERT_TRUE(inspector().tapControl(*field).isOk());
  ASSERT_TRUE(field->isFirstResponder());
  screen->tableView()->touchesBegan({160, 300});
  screen->tableView()->touchesEnded({160, 300});
  EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(PayPwdTest, SkippingLeavesTheLoginAsRegistrationLeftIt) {
  tap("跳过");
  settle(1);
  EXPECT_EQ(top(), login);
  // The session from SetUp survives, although the login screen is on top again.
  EXPECT_TRUE(User::currentUser().isLogined());
  EXPECT_FALSE(User::currentUser().hasPwd());
  EXPECT_EQ(calls("queryTrans"), 0u);
}

}  // namespace
}  // namespace nvx
