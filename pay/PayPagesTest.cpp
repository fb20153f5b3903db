// The card status row, the time-out page, the failure page and the payment form base as a user
// sees and works them.
#include <gtest/gtest.h>

#include "app/ui/testing/TestPictureBundle.h"
#include "core/session/User.h"
#include "pay/AppScheduller.h"
#include "pay/CardSwipeStatusView.h"
#include "pay/PaymentBaseViewController.h"
#include "pay/CheckoutData.h"
#include "pay/CheckoutResultPages.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwiperCommitFailViewController.h"
#include "pay/testing/PayTestSupport.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"

namespace nvx {
namespace {

using platform::Json;
using platform::RunLoop;
using platform::Strings;
using platform::ui::AlertView;
using platform::ui::Inspector;
using testing::NamedTestScreen;
using testing::PayTestServices;

// --- card status row -------------------------------------------------------------------------------

class PressCounter : public CardSwipeStatusViewDelegate {
 public:
  // Counting the calls, rather than setting a flag, lets the test tell one delivered press from
  // two.
  void cardSwiperStatusViewAfreshSwipeButtonPressed(CardSwipeStatusView&) override { ++presses; }
  int presses = 0;
};

// A single row is driven through all its states in turn, so each state has to undo what the one
// before it showed: the spinner must go when a warning comes, and the icon must go when a card
// number comes.
TEST(CardSwipeStatusView, EachStateShowsItsOwnMarkTextAndButton) {
  testing::TestPictureBundle pictures({"swipe-alert.png", "swipe-error.png", "reswipe-btn.png"});
  auto counter = std::make_shared<PressCounter>();
  auto row = CardSwipeStatusView::create({10, 2, 280, 40}, counter);
  // A part that was never made counts as not shown, the same as a hidden one, so the checks do not
  // depend on when the row makes its parts.
  auto shown = [](const auto& view) { return view && !view->isHidden(); };
  struct Expect {
    bool animation, spinner, icon, button;
    std::string text;
    std::string picture;
  };
  // Compares the whole row with one expected state: the four parts that can be hidden, then the
  // text both as the row reports it and as its field holds it. The picture is compared only when
  // the state names one. The ASSERT leaves this lambda only, so the test goes on to the next
  // state.
  auto check = [&](const Expect& e) {
    EXPECT_EQ(shown(row->swipeAnimationView()), e.animation);
    EXPECT_EQ(shown(row->cardActivityIndicator()), e.spinner);
    EXPECT_EQ(shown(row->cardStatusImageView()), e.icon);
    EXPECT_EQ(shown(row->afreshSwipeButton()), e.button);
    EXPECT_EQ(row->text(), e.text);
    EXPECT_EQ(row->cardTextField()->text(), e.text);
    if (!e.picture.empty()) {
      ASSERT_TRUE(row->cardStatusImageView()->image());
      EXPECT_EQ(row->cardStatusImageView()->image()->name, e.picture);
    }
  };

  row->beginSwipeWithPrompt("请刷卡");
  check({true, false, false, false, "请刷卡", ""});
  row->startProcessingWithPrompt("读卡中");
  // The states that show the spinner or an icon put six spaces before the prompt, and both text()
  // and the field carry them. The swipe prompt and the card number come without them.
  check({false, true, false, false, "      读卡中", ""});
  row->stopWithWarningInfo("超时");
  check({false, false, true, true, "      超时", "swipe-alert.png"});
  // Stopping the animations leaves the warning as it is.
  row->stopWithTimeout();
  check({false, false, true, true, "      超时", "swipe-alert.png"});
  row->stopWithErrorInfo("已中断");
  check({false, false, true, true, "      已中断", "swipe-error.png"});
  row->scusessWithCardNumber("622202******1234");
  // A card that was read drops the icon and the spaces but keeps the button, so the user can still
  // swipe another card.
  check({false, false, false, true, "622202******1234", ""});

  // One press until the next state shows the button again.
  EXPECT_TRUE(row->afreshSwipeButton()->tap());
  // The first press takes the button out of use, so the second tap is refused and the count stays
  // at 1. Without this a quick double tap would ask the delegate for two swipes.
  EXPECT_FALSE(row->afreshSwipeButton()->tap());
  EXPECT_EQ(counter->presses, 1);
  // Entering another state makes the button usable again, and the next tap brings the count to 2.
  row->stopWithWarningInfo("请重新刷卡");
  EXPECT_TRUE(row->afreshSwipeButton()->tap());
  EXPECT_EQ(counter->presses, 2);
}

// --- result pages ------------------------------------------------------------------------------------

class PayPageTest : public ::testing::Test {
 protected:
  // Each test gets a fixture of its own, and so fresh services with empty records of returns and
  // redirects.
  void SetUp() override { testing::TestScreenServices::install(services); }
  // Alerts are reached through static calls and the services through a global, so both would
  // outlive the fixture. Clearing them here keeps an alert left by one test from being the top one
  // in the next.
  void TearDown() override {
    AlertView::dismissAll();
    AppServices::install(nullptr);
  }
  // The business form and the pay screen under the page.
  void push(const std::shared_ptr<platform::ui::ViewController>& page) {
    // Two named screens go under the page so that every way out can be told apart: one step back
    // lands on SwipeViewController, two steps on BusinessForm, and going home leaves neither on
    // the stack.
    services->navigation->push(std::make_shared<NamedTestScreen>("BusinessForm"), false);
    services->navigation->push(std::make_shared<NamedTestScreen>("SwipeViewController"), false);
    services->navigation->push(page, false);
    // Runs the main loop for a moment, so that work queued by the pushes is done before the test
    // looks at the page.
    RunLoop::main().advance(1);
  }
  std::string topClass() const { return services->navigation->topViewController()->className(); }

  std::shared_ptr<PayTestServices> services = std::make_shared<PayTestServices>();
};

TEST_F(PayPageTest, TheTimeOutPageShowsItsRowsTheFirstInRedAndOnlyItsOwnWaysOn) {
  auto page = SwipeTimeOutViewController::create("Q2026", "100.00");
  push(page);
  EXPECT_EQ(page->title(), "交易超时");
  // Neither a left button nor the standard back button is offered, so the user cannot step back to
  // the pay screen and pay again while the outcome is open.
  EXPECT_EQ(page->navigationItem().leftBarButtonItem(), nullptr);
  EXPECT_TRUE(page->navigationItem().hidesBackButton());
  auto number = std::dynamic_pointer_cast<platform::ui::Label>(Inspector().byText("Q2026"));
  ASSERT_TRUE(number);
  EXPECT_EQ(number->textColor(), platform::ui::Color::rgb255(255, 0, 0));
  auto amount = std::dynamic_pointer_cast<platform::ui::Label>(Inspector().byText("100.00"));
  ASSERT_TRUE(amount);
  // Only the first row is red. With a query number present, that is the number's row, and the
  // amount keeps another colour.
  EXPECT_NE(amount->textColor(), platform::ui::Color::rgb255(255, 0, 0));
  EXPECT_EQ(amount->frame().y, 115);

  // The hotline; on a device that cannot call, the alert, and the page stays.
  ASSERT_TRUE(Inspector().tap(Strings::localized("PO_Ask_Note")).isOk());
  // The whole list of opened addresses is compared, so the tap must have opened the hotline once
  // and nothing else.
  EXPECT_EQ(platform::UrlOpener::shared().opened(),
            std::vector<std::string>{"tel:" + Strings::localized("ServicePhoneNumber")});
  EXPECT_EQ(AlertView::top(), nullptr);
  platform::UrlOpener::shared().setOpenable("tel", false);
  ASSERT_TRUE(Inspector().tap(Strings::localized("PO_Ask_Note")).isOk());
  ASSERT_TRUE(AlertView::top());
  EXPECT_EQ(AlertView::top()->message(), Strings::localized("NoPhone"));
  ASSERT_TRUE(Inspector().answerAlert(Strings::localized("Know")).isOk());
  EXPECT_EQ(topClass(), SwipeTimeOutViewController::kClassName);

  ASSERT_TRUE(Inspector().tap(Strings::localized("PO_Back")).isOk());
  RunLoop::main().advance(1);
  EXPECT_EQ(topClass(), "HomeViewController");
}

TEST_F(PayPageTest, WithoutAQueryNumberTheAmountRowIsTheRedOneAndTheButtonsMoveUp) {
  auto full = SwipeTimeOutViewController::create("Q1", "5.00");
  push(full);
  // The button's height is taken while the two-row page is still up. The stack is then emptied, so
  // that the next search by text finds the second page's button.
  const double fullY = Inspector().byText(Strings::localized("PO_Back"))->frame().center().y;
  services->navigation->popToRoot(false);
  auto page = SwipeTimeOutViewController::create(std::nullopt, "5.00");
  push(page);
  EXPECT_FALSE(Inspector().byText("交易查询号:"));
  auto amount = std::dynamic_pointer_cast<platform::ui::Label>(Inspector().byText("5.00"));
  ASSERT_TRUE(amount);
  // Red belongs to the first row, whichever it is: with no query number the amount moves into that
  // place and takes the colour.
  EXPECT_EQ(amount->textColor(), platform::ui::Color::rgb255(255, 0, 0));
  const double y = Inspector().byText(Strings::localized("PO_Back"))->frame().center().y;
  // The missing row is worth 25 points, and the buttons move up by exactly that much.
  EXPECT_EQ(fullY - y, 25);
}

// Builds a failure page the way the tests need it: the traits chosen by business type, then the
// display data and the error text, all set before the page is pushed. A type without a line below
// keeps the default traits. Passing no text leaves the page to find its own.
std::shared_ptr<SwiperCommitFailViewController> failPage(int type, Json data, std::optional<std::string> text) {
  // The traits of the businesses whose failure pages differ.
  PaymentTraits traits;
  if (type == 0) result_pages::balanceInquiry(traits);
  if (type == 2) ReceiptRows::billNumberPayment(traits);
  if (type == 11) result_pages::collectionItem(traits);
  if (type == 32) ReceiptRows::payeeTransfer(traits);
  // The two checkout types take a complete set of traits, while the types above are filled in by a
  // function that works on the default ones.
  if (type == 14) traits = CheckoutPayScreen::cardTraits();
  if (type == 35) traits = CheckoutPayScreen::walletTraits(std::nullopt);
  auto page = SwiperCommitFailViewController::create();
  page->setBusinessType(type);
  page->setTraits(traits);
  page->setTransactionData(std::move(data));
  page->setFailResultStr(std::move(text));
  return page;
}

TEST_F(PayPageTest, TheFailurePageShowsTheErrorTextOrElseTheTypesFallbackAndTheTypesRows) {
  // The amount is plain decimal text here; the page adds the grouping and the unit, so "1234.50"
  // is looked for as "1,234.50 元".
  const Json data{{"K_TRANSACTION_TARGET", "8800123"}, {"K_TRANSACTION_INFO", "水费 2026年11月"},
                  {"K_TRANSACTION_AMOUNT", "1234.50"}};
  auto page = failPage(2, data, std::nullopt);
  push(page);
  EXPECT_EQ(page->title(), "交易失败");
  EXPECT_TRUE(Inspector().byText("账单号付款失败"));
  EXPECT_TRUE(Inspector().byText("8800123"));
  EXPECT_TRUE(Inspector().byText("水费 2026年11月"));
  EXPECT_TRUE(Inspector().byText("1,234.50 元"));
  services->navigation->popToRoot(false);

  // A text that was handed over replaces the type's fallback; the two are never shown together.
  push(failPage(2, data, "卡号无效"));
  EXPECT_TRUE(Inspector().byText("卡号无效"));
  EXPECT_FALSE(Inspector().byText("账单号付款失败"));
  services->navigation->popToRoot(false);

  // Not a dictionary: no rows, the server-error text.
  push(failPage(2, Json("x"), std::nullopt));
  EXPECT_TRUE(Inspector().byText("服务器错误"));
}

TEST_F(PayPageTest, TheCardGrowsTwentyFivePointsPerRow) {
  const Json data{{"NVX_SCAN_BANKCARD", Json{{"NVX_SCAN_NAME", "张三"}}}, {"K_TRANSACTION_AMOUNT", "1"}};
  // Asks the traits for the failure rows directly, without a page, so that the number of rows and
  // their amounts can be checked on their own.
  auto failureOf = [](void (*kind)(PaymentTraits&), const Json& shown) {
    PaymentTraits traits;
    kind(traits);
    return traits.failReceipt(shown);
  };
  auto content = failureOf(ReceiptRows::scannedPayee, data);
  ASSERT_EQ(content.rows.size(), 5u);
  // The last of the five rows is the amount, held in fen: "1" yuan reads as 100.
  EXPECT_EQ(content.rows[4]->amount(), 100);
  EXPECT_EQ(failureOf(ReceiptRows::payeeTransfer, Json::object()).rows.size(), 4u);
  auto page = failPage(32, Json::object(), std::nullopt);
  push(page);
  // The title label lies directly on the card, so its superview is the view whose height follows
  // the rows.
  auto card = Inspector().byText("交易失败")->superview();
  // This type gives four rows even with no data. At 25 points each they take 100 of the 210.
  EXPECT_EQ(card->frame().height, 210);
  // Missing amounts read 0, never garbage.
  EXPECT_EQ(failureOf(ReceiptRows::walletRecharge, Json{{"K_TRANSACTION_AMOUNT", "abc"}}).rows[0]->amount(), 0);
}

TEST_F(PayPageTest, TheFailurePagesButtonsLeadWhereTheTypeSays) {
  struct Case {
    int type;
    const char* button;
    std::string top;
  };
  // "返回首页" does not lead to the same place for every type: types 0 and 2 go to the home screen,
  // type 11 to the form it was started from. "继续查询" goes back one screen for another swipe, and
  // "重新交易" goes back two, to the form.
  const Case cases[] = {
      {0, "继续查询", "SwipeViewController"},
      {0, "返回首页", "HomeViewController"},
      {2, "重新交易", "BusinessForm"},
      {2, "返回首页", "HomeViewController"},
      {11, "返回首页", "BusinessForm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + c.button);
    push(failPage(c.type, Json::object(), "失败"));
    ASSERT_TRUE(Inspector().tap(c.button).isOk());
    RunLoop::main().advance(1);
    EXPECT_EQ(topClass(), c.top);
    // Back to the root, so that the next case's three screens do not pile up on this one's.
    services->navigation->popToRoot(false);
  }
}

TEST_F(PayPageTest, AFailedCheckoutAnswersItsCallerAsFailedAndNeverLeavesTheUserStuck) {
  struct Case {
    int type;
    bool called;
    std::vector<bool> returns;    // failed flags of the way back to the calling app
    std::vector<bool> redirects;  // the older checkout's answers (true = completed)
    std::string top;
  };
  // When another app is being served, both types answer it through the return, flagged as failed,
  // and the page stays because the recording service does not leave it. Without a calling app both
  // go home: type 14 still sends its redirect with false, while type 35 has no one to answer.
  const Case cases[] = {
      {14, true, {true}, {}, SwiperCommitFailViewController::kClassName},
      {35, true, {true}, {}, SwiperCommitFailViewController::kClassName},
      {14, false, {}, {false}, "HomeViewController"},
      {35, false, {}, {}, "HomeViewController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.called ? " called" : ""));
    // The records belong to the fixture and not to the case, so they are emptied first; otherwise
    // the second case would also see the first one's answer.
    services->returns.clear();
    services->redirects.clear();
    services->otherAppLaunching = c.called;
    push(failPage(c.type, Json::object(), "失败"));
    // A failed checkout offers no new attempt from this page; its button only leads back.
    EXPECT_FALSE(Inspector().byText("重新交易"));
    ASSERT_TRUE(Inspector().tap("返回").isOk());
    RunLoop::main().advance(1);
    EXPECT_EQ(services->returns, c.returns);
    EXPECT_EQ(services->redirects, c.redirects);
    EXPECT_EQ(topClass(), c.top);
    services->navigation->popToRoot(false);
  }
}

TEST_F(PayPageTest, TheTimeOutPageOfAPaymentAnotherAppStartedAnswersItAndNeverAsFailed) {
  struct Case {
    const char* name;
    // Three states: true for a checkout, false for any other payment of this run, and no value
    // when the page was never told, as with one left from an earlier run.
    std::optional<bool> startedBy;  // setAnswersCaller(checkout); nothing: a page of an earlier run
    bool called;                    // another app is being served
    std::vector<bool> redirects;    // the checkouts' answers (true = Completion)
    std::vector<bool> returns;      // failed flags of the way back to the calling app
  };
  // A checkout is answered by its redirect alone, even while another app is being served.
  // Otherwise a return is sent only if an app is being served, with its failed flag false. A page
  // of an earlier run answers nobody, since the app calling now did not start that payment.
  const Case cases[] = {
      // The outcome is open: the merchant is never told "Failed".
      {"a checkout's payment", true, true, {true}, {}},
      {"the older checkout's payment", true, false, {true}, {}},
      {"a partner app's payment", false, true, {}, {false}},
      {"a payment of the user's own", false, false, {}, {}},
      {"an earlier run's payment under a call", std::nullopt, true, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services->returns.clear();
    services->redirects.clear();
    services->otherAppLaunching = c.called;
    auto page = SwipeTimeOutViewController::create("Q2026", "12.34");
    // With no value the setter is not called at all, which is what sets the earlier run's page
    // apart from one told false.
    if (c.startedBy) page->setAnswersCaller(*c.startedBy);
    push(page);
    ASSERT_TRUE(Inspector().tap(Strings::localized("PO_Back")).isOk());
    RunLoop::main().advance(1);
    EXPECT_EQ(services->redirects, c.redirects);
    EXPECT_EQ(services->returns, c.returns);
    // A calling app's return leads home itself (the recording one here does not).
    if (c.returns.empty()) {
      EXPECT_EQ(topClass(), "HomeViewController");
    }
    services->navigation->popToRoot(false);
  }
}

TEST_F(PayPageTest, ACheckoutsResultSaysPaidForEveryPaidReplyWithTheNumberToAskWith) {
  testing::TestPictureBundle pictures({"pay-done.png", "pay-error.png"});
  struct Case {
    const char* name;
    Json reply;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  };
  const Case cases[] = {
      {"the reply's rows", Json{{"pan", "6222****0123"}, {"sytm", "20261211130000"}, {"sysref", "SR1"}},
       {"6222****0123", "SR1", "12.34 元"}, {"Q77"}},
      {"no serial: the query number in its place", Json{{"pan", "6222****0123"}, {"sytm", "20261211130000"}},
       {"6222****0123", "Q77", "交易查询号:", "12.34 元"}, {}},
      {"a \"0000\" without data", Json::object(), {"Q77", "交易查询号:", "12.34 元"}, {}},
      {"no data at all", Json(), {"Q77", "12.34 元"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both result pages get the same inputs and must show the same, so a change to one that the
    // other does not follow fails here.
    for (bool wallet : {false, true}) {
      std::shared_ptr<CheckoutResultPage> page;
      if (wallet) page = std::make_shared<NVXCheckoutResultViewController>();
      else page = std::make_shared<CheckoutResultViewControllerViewController>();
      // The amount comes from this display data and not from the reply, so "12.34 元" is expected
      // even when the reply has no data.
      page->setTransactionData(Json{{"K_TRANSACTION_TARGET", "B1"}, {"K_TRANSACTION_AMOUNT", "12.34"}});
      page->setRetData(c.reply);
      // The query number is always handed over, but the page shows it only when the reply has no
      // "sysref". The first case has one, so there Q77 must be absent.
      page->setQueryNumber("Q77");
      push(page);
      EXPECT_EQ(page->prompt(), CheckoutResultPage::kSucceeded);
      Inspector inspector;
      EXPECT_TRUE(inspector.byText("支付成功"));
      // A reply with nothing in it is still a paid one. Showing a server error here could lead the
      // user to pay a second time.
      EXPECT_FALSE(inspector.byText("服务器错误"));
      // The mark has no text to search for, so it is found by the name of its picture. If it is
      // missing, the rendered screen is printed with the failure.
      EXPECT_TRUE(inspector.find([](const platform::ui::View& v) {
        auto* image = dynamic_cast<const platform::ui::ImageView*>(&v);
        return image && image->image() && image->image()->name == "pay-done.png";
      })) << inspector.render();
      for (const auto& text : c.shown) EXPECT_TRUE(inspector.byText(text)) << text << "\n" << inspector.render();
      for (const auto& text : c.notShown) EXPECT_FALSE(inspector.byText(text)) << text;
      services->navigation->popToRoot(false);
    }
  }
}

TEST_F(PayPageTest, TheGiveUpAlertNamesTheCallerAfterTheReasonWhateverTheReasonHolds) {
  // Not the current handler: its alert's button answers nobody when the alert goes.
  auto handler = std::make_shared<AppScheduller>();
  handler->setSourceAppClientName("德阳手机银行");
  // The second reason holds "%s" on purpose: it must reach the alert unchanged. If the reason were
  // used as a format string, the caller's name would land in the wrong place or the text would be
  // spoilt.
  for (const char* reason : {"没有对应的业务", "账户%s不存在"}) {
    handler->alertSchedullingRequestError(reason);
    ASSERT_TRUE(AlertView::top());
    EXPECT_EQ(AlertView::top()->message(), std::string(reason) + "！点击确定，返回德阳手机银行");
    // Removes this alert, so that the top one in the next round is the new one.
    AlertView::dismissAll();
  }
}

// --- payment form base ---------------------------------------------------------------------------------

class BillForm : public PaymentBaseViewController {
 public:
  // A small form on the shared base. The texts and the phone section's two switches are set before
  // the form is shown, and the default phone number is turned on so that the login name is filled
  // in.
  BillForm(bool needPhone, bool optional, std::string title) {
    setPaymentNumberLabelTitle(std::move(title));
    setPaymentNumberPlaceholder("请输入账单号");
    setPayMoneysLabelTitle("付款金额");
    setPayMoneysPlaceholder("请输入付款金额");
    setIsNeedPhoneNumber(needPhone);
    setIsOptionalOfPhoneField(optional);
    setDefaultPhoneNumber(true);
  }
  std::string className() const override { return "BillNumberRemittanceVeiwController"; }
  // The base's step runs first, and the values are read after it, so seen holds what a real form
  // would go on with, as number|amount|phone.
  void theNextStep() override {
    PaymentBaseViewController::theNextStep();
    seen = paymentNumber() + "|" + payMoneys() + "|" + phoneNumber();
  }
  std::string seen;
};

class PaymentFormTest : public PayPageTest {
 protected:
  // The login name is set before the form exists, because the form fills its phone field from it.
  // The layout at the end makes the table build its rows, so that the tests can reach the fields
  // in them.
  std::shared_ptr<BillForm> open(bool needPhone, bool optional, std::string title = "账单号") {
    User::currentUser().setLoginName("13800001111");
    auto form = std::make_shared<BillForm>(needPhone, optional, std::move(title));
    services->navigation->push(form, false);
    RunLoop::main().advance(1);
    form->paymentTableView()->layoutIfNeeded();
    return form;
  }
};

TEST_F(PaymentFormTest, TheFieldsRefuseWhatTheyMustAndTidyTheirTextWhenEditingEnds) {
  auto form = open(true, false);
  auto number = form->paymentNumberField();
  ASSERT_TRUE(number->becomeFirstResponder());
  number->typeText("12a3b4");
  // The letters are refused one by one and the digits around them stay, so "12a3b4" leaves "1234".
  EXPECT_EQ(number->text(), "1234");
  number->typeText("\b");   // a deletion is always accepted
  auto amount = form->payMoneysField();
  ASSERT_TRUE(amount->becomeFirstResponder());
  amount->typeText("5");
  // The amount is tidied only when editing ends: "5" becomes "5.00" in the field and in the stored
  // value.
  ASSERT_TRUE(amount->resignFirstResponder());
  EXPECT_EQ(amount->text(), "5.00");
  EXPECT_EQ(form->payMoneys(), "5.00");

  // The login name prefilled 3-4-4; a picked contact stored bare and shown grouped.
  EXPECT_EQ(form->phoneNumberField()->text(), "138-0000-1111");
  // The hyphens are only for display. The picked "139-1234-5678" is stored as 13912345678, the
  // form in which it reaches the next step.
  form->getPhoneNumberSuccess("139-1234-5678");
  EXPECT_EQ(form->phoneNumber(), "13912345678");
  EXPECT_EQ(form->phoneNumberField()->text(), "139-1234-5678");

  ASSERT_TRUE(form->theNextButton()->tap());
  // Cuts off everything before the first bar, so only the amount and the phone number are compared
  // and not the payment number typed above.
  EXPECT_EQ(form->seen.substr(form->seen.find('|')), "|5.00|13912345678");
}

TEST_F(PaymentFormTest, TheTableAndTheNextButtonFollowThePhoneSectionAndItsSwitch) {
  auto plain = open(false, false, "");
  EXPECT_EQ(plain->paymentTableView()->numberOfSections(), 1);
  // Without the phone section the button's centre is at 163; with it, at 248 below, the button
  // sits 85 points lower.
  EXPECT_EQ(plain->theNextButton()->center().y, 163);
  EXPECT_EQ(plain->paymentNumberField()->frame().x, 42);
  EXPECT_EQ(plain->paymentNumberField()->frame().width, 263);
  services->navigation->popToRoot(false);

  auto form = open(true, true);
  auto table = form->paymentTableView();
  EXPECT_EQ(table->numberOfSections(), 2);
  EXPECT_EQ(form->theNextButton()->center().y, 248);
  // An optional phone section starts with the switch's row alone. Turning the switch on adds the
  // number's row under it, and turning it off takes that row away again.
  EXPECT_EQ(table->numberOfRows(1), 1);
  ASSERT_TRUE(form->SMSNotificationSwitch()->tap());
  EXPECT_TRUE(form->SMSNotificationSwitchIsOn());
  EXPECT_EQ(table->numberOfRows(1), 2);
  ASSERT_TRUE(form->SMSNotificationSwitch()->tap());
  EXPECT_EQ(table->numberOfRows(1), 1);
}

TEST_F(PaymentFormTest, TheTableMovesForTheEditedFieldAndBackToTheTop) {
  // The mobile number's centre comes to 100 points below the table's top, wherever its row
  // stands (under the text-message switch or not); the other two go to fixed offsets.
  for (bool optional : {false, true}) {
    SCOPED_TRACE(optional);
    auto form = open(true, optional);
    auto table = form->paymentTableView();
    // The number's row exists only while the switch is on, so it is turned on before the row is
    // measured. The row then has index 1, below the switch; without a switch it has index 0.
    if (optional) {
      ASSERT_TRUE(form->SMSNotificationSwitch()->tap());
    }
    table->layoutIfNeeded();
    const platform::ui::IndexPath phoneRow{1, optional ? 1 : 0};
    // The field's centre lies 23 points below its row's top. For a row at 150 that gives 173, so
    // the table has to scroll by 73 to bring the centre to 100.
    const double phoneCentre = table->rectForRow(phoneRow).y + 8 + 15;
    const struct {
      std::shared_ptr<platform::ui::TextField> field;
      double offset;
    } cases[] = {{form->paymentNumberField(), 0}, {form->payMoneysField(), 40}, {form->phoneNumberField(), phoneCentre - 100}};
    for (const auto& c : cases) {
      ASSERT_TRUE(Inspector().tapControl(*c.field).isOk());
      RunLoop::main().advance(1);
      EXPECT_EQ(table->contentOffset().y, c.offset);
      // Ending the edit must bring the table back to the top, which also gives the next field the
      // same starting position.
      ASSERT_TRUE(c.field->resignFirstResponder());
      RunLoop::main().advance(1);
      EXPECT_EQ(table->contentOffset().y, 0);
    }
    services->navigation->popToRoot(false);
  }
}

}  // namespace
}  // namespace nvx
