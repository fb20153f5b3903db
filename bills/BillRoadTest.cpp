// The four forms of the bill-number road against the main-API stand-in and the simulated reader
// box: their checks, the inquiry with each form's field order, the summary, the stored commit and
// the card payment to the receipt.
#include <gtest/gtest.h>

#include "bills/AccountDirectChargeViewController.h"
#include "bills/BillNumberRemittanceVeiwController.h"
#include "bills/CaiFutongRechargeViewController.h"
#include "bills/BillsScreens.h"
#include "bills/TaobaoPaymentViewController.h"
#include "net/DataStatisticsMap.h"
#include "pay/PayMoney.h"
#include "app/ui/NVXContext.h"
#include "bills/testing/BillsTestFixture.h"
#include "pay/SwipeViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/HangGuard.h"

namespace nvx {
namespace {

using platform::Json;
using platform::RunLoop;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;
using Names = std::vector<std::string>;

// Drives a form the way a user does: fill() types, next() taps, nextToPayScreen() waits for the
// result. A failed ASSERT inside fill() or next() ends only that helper, not the test that called
// it, so later expectations may fail as a consequence.
class BillRoadTest : public testing::BillsTestFixture {
 protected:
  // Types into the form's fields (nothing for a field left alone) and taps Next.
  void fill(BillRoadViewController& form, const std::string& number, const std::string& amount,
            std::optional<std::string> phone = std::nullopt) {
    auto in = inspector();
    if (!number.empty()) {
      ASSERT_TRUE(in.type(*form.paymentNumberField(), number).isOk());
    }
    if (!amount.empty()) {
      ASSERT_TRUE(in.type(*form.payMoneysField(), amount).isOk());
    }
    // A missing phone and an empty one mean different things: without a value the row keeps the
    // login name it starts with, while an empty string clears it.
    if (phone) {
      auto field = form.phoneNumberField();
      field->setText("");
      // Focus is taken even when nothing will be typed, so that the cleared row is still being
      // edited when Next is tapped.
      ASSERT_TRUE(field->becomeFirstResponder());
      if (!phone->empty()) {
        ASSERT_TRUE(in.type(*field, *phone).isOk());
      }
    }
  }
  // Next while a field may still be editing (its keyboard may cover the button).
  void next(BillRoadViewController& form) { ASSERT_TRUE(form.theNextButton()->tap()); }

  // Next, and the way to the pay screen: the gate, the inquiry.
  std::shared_ptr<SwipeViewController> nextToPayScreen(BillRoadViewController& form) {
    next(form);
    // An EXPECT, because gtest's ASSERT macros can't be used in a function that returns a value.
    // On a timeout the cast below gives null, which the callers check with their own ASSERT_TRUE.
    EXPECT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }));
    RunLoop::main().advance(1);
    return std::dynamic_pointer_cast<SwipeViewController>(top());
  }
  static std::string key(const char* k) { return Strings::localized(k); }
};

// Walks through the checks of all four forms. Each case fills the fields ahead of the faulty one
// correctly, so the expected prompt also proves the order in which the checks run.
TEST_F(BillRoadTest, EachFormsChecksStopAtTheirPromptAndSendNothing) {
  // The two lengths sit on either side of the 40-character limit that the taobao and direct charge
  // forms apply.
  const std::string forty(40, '7');
  const std::string fortyOne(41, '7');
  struct Case {
    const char* name;
    std::function<std::shared_ptr<BillRoadViewController>(BillRoadTest&)> open;
    std::string number;
    std::string amount;
    std::optional<std::string> phone;
    bool smsOn = false;
    const char* prompt;
  };
  // Wraps the open<>() template in a plain function per form, so the table below can hold forms of
  // different classes under their common base.
  auto bill = [](BillRoadTest& t) -> std::shared_ptr<BillRoadViewController> {
    return t.open<BillNumberRemittanceVeiwController>();
  };
  auto taobao = [](BillRoadTest& t) -> std::shared_ptr<BillRoadViewController> {
    return t.open<TaobaoPaymentViewController>();
  };
  auto tenpay = [](BillRoadTest& t) -> std::shared_ptr<BillRoadViewController> {
    return t.open<CaiFutongRechargeViewController>();
  };
  auto direct = [](BillRoadTest& t) -> std::shared_ptr<BillRoadViewController> {
    return t.open<AccountDirectChargeViewController>();
  };
  // The cases where 40 characters pass leave the amount empty on purpose: reaching the amount
  // prompt shows that the length check let the number through. The tenpay case does the same with
  // 82 characters and an amount of 0, as that form has no length limit.
  const std::vector<Case> cases = {
      {"bill: no bill number", bill, "", "100", {}, false, "EnterPaymenBillNumber"},
      {"bill: no amount", bill, "123", "", {}, false, "EnterPaymentAmount"},
      {"bill: amount 0", bill, "123", "0", {}, false, "EnterPaymentAmount"},
      {"bill: a 10-digit phone", bill, "123", "12", std::string("1380000000"), false, "Error_EnterMobileNumber"},
      {"bill: the phone row cleared", bill, "123", "12", std::string(""), false, "Error_EnterMobileNumber"},
      {"taobao: no trade number", taobao, "", "12", {}, false, "Error_AlipayTransactionNumberNotNull"},
      {"taobao: 41 characters", taobao, fortyOne, "12", {}, false, "Error_AlipayTransactionNumberLen"},
      {"taobao: 40 characters pass, the amount is checked", taobao, forty, "", {}, false, "EnterPaymentAmount"},
      {"tenpay: no account", tenpay, "", "12", {}, false, "Error_TenpayRechargeNotNull"},
      {"tenpay: no length limit, the amount is checked", tenpay, fortyOne + fortyOne, "0", {}, false,
       "Error_AmountNotNull"},
      {"direct: no account", direct, "", "12", {}, false, "Error_AccountDirectChargeNumberNotNull"},
      {"direct: 41 characters", direct, fortyOne, "12", {}, false, "Error_AccountDirectChargeNumberLen"},
      {"direct: 40 characters pass, the amount is checked", direct, forty, "", {}, false, "Error_AmountNotNull"},
      {"direct: SMS on, a bad phone", direct, "88", "12", std::string("2380000000"), true, "Error_EnterMobileNumber"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = c.open(*this);
    // Only the last case turns SMS on. It is also the only direct charge case that gives a phone
    // number to be checked.
    if (c.smsOn) {
      form->SMSNotificationSwitch()->setOn(true);
      form->toSetSendSMSNotification();
    }
    fill(*form, c.number, c.amount, c.phone);
    next(*form);
    EXPECT_EQ(prompt(), key(c.prompt));
    // A refused form has to stay on top, with no other screen pushed over it.
    EXPECT_EQ(top(), form);
    settle();
    // Back to the root, so the next case's form is opened on a fresh stack.
    services->navigation->popToRoot(false);
  }
  // Counted once after the loop, so a single request from any of the cases would fail the test.
  EXPECT_EQ(calls("queryTrans"), 0u);
}

// Follows one payment from the typed form to the receipt. The figures hang together: 120.5 yuan is
// 12050 fen, the server's fee adds 150, and the price is therefore 12200.
TEST_F(BillRoadTest, ABillIsQueriedPaidByCardAndCommittedWithTheInquirysSerialNumber) {
  startBox();
  {
    auto lock = server->lock();
    server->feature<standin::BillsState>().feeFen = 150;
  }
  auto form = open<BillNumberRemittanceVeiwController>();
  EXPECT_EQ(form->title(), key("BillNumberRemittance"));
  // The phone row starts with the login name, grouped.
  EXPECT_EQ(form->phoneNumberField()->text(), "138-0000-0000");
  fill(*form, "88001234", "120.5");
  auto swipe = nextToPayScreen(*form);
  ASSERT_TRUE(swipe);

  // The inquiry in its order, then the summary, the screen's texts and the stored commit.
  EXPECT_EQ(lastFieldNames("queryTrans"),
            (Names{"uid", "vercode", "busid", "termid", "mobile", "billno", "userToken"}));
  // The inquiry carries the amount as fen padded with zeros to twelve digits, so 120.5 yuan
  // becomes 000000012050. The stored commit further down carries yuan text instead.
  EXPECT_EQ(lastRequestTo("queryTrans")->formValue("amount"), "000000012050");
  ASSERT_TRUE(form->bill());
  // 12050 fen for the bill plus the 150 fen fee set above.
  EXPECT_EQ(form->bill()->priceFen, 12200);
  const auto& rows = swipe->info()->labelSource();
  // The rows follow the order of the form's summary: bill content, bill number, typed amount,
  // price with fee, phone. The checks below address them by index, so a row inserted in between
  // shifts them.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0]->rightValue(), "测试账单");
  EXPECT_EQ(rows[1]->rightValue(), "88001234");
  EXPECT_EQ(rows[2]->amount(), 12050);
  EXPECT_EQ(rows[3]->amount(), 12200);
  EXPECT_TRUE(rows[3]->isRed());
  EXPECT_EQ(rows[4]->rightValue(), "138-0000-0000");
  EXPECT_FALSE(swipe->info()->prompt());
  EXPECT_EQ(swipe->businessType(), 2);
  // No optional PIN is listed, unlike the taobao form's traits, so this business requires one; the
  // commit is later checked for having been sent with it.
  EXPECT_EQ(testing::describeTraits(swipe->traits()), "button:返回首页");
  EXPECT_EQ(swipe->navTitle(), key("TransationDetail"));
  EXPECT_EQ(swipe->doneButtonTitle(), key("OkPayment"));
  // The typed 120.5 appears with two decimals here and in the commit, because both take the form's
  // normalised amount text.
  EXPECT_EQ(swipe->transactionData(),
            (Json{{"K_TRANSACTION_TARGET", "88001234"}, {"K_TRANSACTION_AMOUNT", "120.50"},
                  {"K_TRANSACTION_INFO", "测试账单"}}));
  EXPECT_EQ(storedNames(), (Names{"uid", "vercode", "busid", "termid", "mobile", "userToken", "srcsid", "billno",
                                  "amount", "issms", "mobileno"}));
  EXPECT_EQ(stored("busid"), "M20013");
  // The serial number from the inquiry's reply, which links this commit to the bill that was
  // queried.
  EXPECT_EQ(stored("srcsid"), "Q1");
  EXPECT_EQ(stored("amount"), "120.50");
  EXPECT_EQ(stored("mobileno"), kLoginName);
  EXPECT_EQ(stored("termid"), kBoxKsn);
  // Up to here the commit is only stored in the order; it goes out after the card and the PIN.
  EXPECT_EQ(calls("commitTransaction"), 0u);

  // The card: the box's swipe, the PIN, Done.
  ASSERT_TRUE(pump([&] { return box->isArmed(); }, 10));
  ASSERT_TRUE(box->swipe());
  ASSERT_TRUE(pump([&] { return !swipe->track().empty(); }, 10));
  auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(swipe->passwordTextField()->inputView());
  ASSERT_TRUE(keypad);
  // The keypad callback takes the digit's value, not its character, hence the subtraction: '4'
  // becomes 4.
  for (char c : std::string("123456")) swipe->keyboadView(*keypad, c - '0');
  ASSERT_TRUE(swipe->doneButton()->tap());
  ASSERT_TRUE(pump([&] { return !receipts.empty(); }, 20));
  RunLoop::main().advance(1);

  EXPECT_EQ(receipts.back()->businessType, 2);
  EXPECT_EQ(receipts.back()->transactionBusId, "M20013");
  // The receipt's fee and total are the figures the pay screen showed and the server charged.
  EXPECT_EQ(receipts.back()->retData.value("fee", ""), "150");
  EXPECT_EQ(receipts.back()->retData.value("price", ""), "12200");
  auto sent = commits();
  // Exactly one commit, so a payment sent twice would fail here.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].busid, "M20013");
  EXPECT_EQ(sent[0].srcsid, "Q1");
  // The commit names the bill amount without the fee: 12050, not the 12200 shown as the price.
  EXPECT_EQ(sent[0].amountFen, 12050);
  EXPECT_TRUE(sent[0].withPin);
  EXPECT_EQ(server->lastVerdict("commitTransaction")->retCode, "0000");
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"BillNumberRemittanceVeiwController queryTrans@M50005", "BillNumberRemittanceVeiwController commitTransaction@M20013"}), std::vector<std::string>{});
}

// Runs the other three forms through the same path and compares field names as ordered lists, so a
// field that merely changes places fails the test.
TEST_F(BillRoadTest, EachFormAsksStoresAndCommitsItsFieldsInItsOwnOrder) {
  startBox();
  // The signed amount goes last on the wire; the fixture leaves it out of the order.
  const Names billInquiry{"uid", "vercode", "busid", "termid", "mobile", "billno", "userToken"};
  // In these shapes uid and vercode close the list instead of opening it, and the form's own
  // fields stand between the userToken and them.
  const Names tailInquiry{"busid", "termid", "mobile", "userToken", "billno", "uid", "vercode"};
  const Names tailCommit{"busid", "termid", "mobile", "userToken", "billno", "srcsid", "amount", "uid", "vercode"};
  struct Case {
    const char* name;
    std::function<std::shared_ptr<BillRoadViewController>(BillRoadTest&)> open;
    const char* inquiryBusid;
    Names inquiry;
    const char* commitBusid;
    Names commit;
    int type;
    size_t rows;
    const char* traits;
  };
  // The row counts differ by form: tenpay shows five rows, the other two four. The trait texts
  // differ too, as only taobao leaves the PIN optional and only tenpay offers another top-up.
  const std::vector<Case> cases = {
      {"taobao", [](BillRoadTest& t) -> std::shared_ptr<BillRoadViewController> { return t.open<TaobaoPaymentViewController>(); },
       "M50002", billInquiry, "M20010",
       Names{"uid", "vercode", "busid", "termid", "mobile", "userToken", "srcsid", "billno", "amount", "issms"}, 3, 4, "pin:optional button:返回首页"},
      {"tenpay", [](BillRoadTest& t) -> std::shared_ptr<BillRoadViewController> { return t.open<CaiFutongRechargeViewController>(); },
       "M50004", tailInquiry, "M20012", tailCommit, 7, 5, "button:继续充值 button:返回首页"},
      {"direct charge, SMS off", [](BillRoadTest& t) -> std::shared_ptr<BillRoadViewController> { return t.open<AccountDirectChargeViewController>(); },
       "M50006", tailInquiry, "M20014", tailCommit, 9, 4, "button:返回首页"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = c.open(*this);
    fill(*form, "5566", "30");
    auto swipe = nextToPayScreen(*form);
    ASSERT_TRUE(swipe);
    EXPECT_EQ(lastFieldNames("queryTrans"), c.inquiry);
    EXPECT_EQ(lastRequestTo("queryTrans")->formValue("busid"), c.inquiryBusid);
    EXPECT_EQ(storedNames(), c.commit);
    EXPECT_EQ(stored("busid"), c.commitBusid);
    EXPECT_EQ(swipe->businessType(), c.type);
    EXPECT_EQ(testing::describeTraits(swipe->traits()), c.traits);
    EXPECT_EQ(swipe->info()->labelSource().size(), c.rows);
    EXPECT_FALSE(swipe->info()->prompt());
    // Only the tenpay summary has the additional row, and its third entry shows a person's name.
    if (c.type == 7) {
      EXPECT_EQ(swipe->info()->labelSource()[2]->rightValue(), "张三");
    }
    // Paid by card, the commit passes the server's checks of its business.
    ASSERT_TRUE(payByCard(*swipe));
    EXPECT_EQ(receipts.back()->businessType, c.type);
    // The list is looked at from its end, because the payments of earlier cases may still be in
    // it. The explicit check for emptiness comes first, as back() on an empty vector is undefined.
    ASSERT_FALSE(commits().empty());
    EXPECT_EQ(commits().back().busid, c.commitBusid);
    // 30 yuan as typed, in fen.
    EXPECT_EQ(commits().back().amountFen, 3000);
    services->navigation->popToRoot(false);
    RunLoop::main().advance(1);
  }
}

// With SMS on, the phone number is shown to the user in a fifth summary row along with a tip, yet
// the commit is expected to hold neither mobileno nor issms.
TEST_F(BillRoadTest, TheDirectChargeWithSmsShowsTheNumberAndTheTipButSendsNoNumber) {
  startBox();
  auto form = open<AccountDirectChargeViewController>();
  // Read before the switch moves the button. Its value is checked at the end: 248 before and 292
  // after, so the phone row pushes the button down by 44 points.
  const double below = form->theNextButton()->center().y;
  form->SMSNotificationSwitch()->setOn(true);
  form->toSetSendSMSNotification();
  EXPECT_EQ(form->theNextButton()->center().y, 292.0);
  EXPECT_EQ(form->introductionLabel()->center().y, 344.0);
  fill(*form, "5566", "30");
  auto swipe = nextToPayScreen(*form);
  ASSERT_TRUE(swipe);
  const auto& rows = swipe->info()->labelSource();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4]->rightValue(), "138-0000-0000");
  EXPECT_EQ(swipe->info()->prompt(), key("TipsSMSNotification"));
  EXPECT_EQ(stored("mobileno"), "<none>");
  EXPECT_EQ(stored("issms"), "<none>");
  EXPECT_EQ(below, 248.0);
}

// Covers replies that are malformed, empty, refused or cut off. Each has to end in a prompt on the
// same form, with no order handed to a pay screen.
TEST_F(BillRoadTest, UnusableInquiryRepliesArePromptedAndOpenNoPayScreen) {
  startBox();
  struct Case {
    const char* name;
    Scripted reply;
    std::optional<std::string> prompt;
  };
  // Prices are whole fen, so 10.5 is refused like a text. When the server refuses the request
  // itself, its own message is shown instead of one of the app's texts.
  const std::vector<Case> cases = {
      {"no serial number", Scripted::success(Json{{"price", 1000}, {"content", "x"}}), key("Error_Data")},
      {"a price that is not a number", Scripted::success(Json{{"sid", "Q9"}, {"price", "12元"}}), key("Error_Data")},
      {"a fractional fen price", Scripted::success(Json{{"sid", "Q9"}, {"price", 10.5}}), key("Error_Data")},
      {"a fee that is not a number", Scripted::success(Json{{"sid", "Q9"}, {"price", 100}, {"fee", "abc"}}),
       key("Error_Data")},
      {"a list instead of the bill", Scripted::success(Json::array({1})), key("Error_Data")},
      {"0000 without data", Scripted::successWithoutData(), key("ReturnDataIsNil")},
      {"the server refuses", Scripted::error("3001", "账单不存在"), std::string("账单不存在")},
      {"the connection drops", Scripted::dropConnection(), key("NetworkConnectionFailed")},
  };
  // One form serves all cases. It keeps its values after a failed inquiry, so it is filled once
  // and only Next is repeated.
  auto form = open<BillNumberRemittanceVeiwController>();
  fill(*form, "123", "10");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Scripted for a single call, so that each case uses up its own reply and leaves nothing for
    // the next one.
    server->script("queryTrans", c.reply, 1);
    // The counter keeps rising across the cases, so the wait below compares with this value.
    // Checking only that no inquiry is running could succeed before the request had even started.
    const size_t before = calls("queryTrans");
    next(*form);
    ASSERT_TRUE(pump([&] { return calls("queryTrans") > before && !form->isInquiryRunning(); }));
    RunLoop::main().advance(0.1);
    EXPECT_EQ(prompt(), c.prompt);
    EXPECT_EQ(top(), form);
    EXPECT_FALSE(handedOrder());
    settle();
  }
  EXPECT_EQ(calls("commitTransaction"), 0u);
}

// The server holds its reply back so that the second tap certainly falls within the running
// inquiry. Only one request may result from the two taps.
TEST_F(BillRoadTest, TheInquiryRunsBehindTheSpinnerAndASecondNextWaitsForIt) {
  startBox();
  auto form = open<BillNumberRemittanceVeiwController>();
  fill(*form, "123", "10");
  server->script("queryTrans", Scripted::heldReply(), 1);
  next(*form);
  // The first Next has to have started its inquiry before the second is tapped; otherwise the test
  // would not show a tap during a running inquiry.
  ASSERT_TRUE(pump([&] { return form->isInquiryRunning(); }));
  EXPECT_TRUE(spinnerShown());
  next(*form);
  // The reply comes once the second Next has been tapped, in real time while the main loop runs.
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return server->http().heldCount() == 1; }, platform::testing::kHangGuard));
  server->http().releaseHeld();
  ASSERT_TRUE(RunLoop::main().drainIoUntil(
      [&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }, platform::testing::kHangGuard));
  // Checked after the pay screen has appeared, when a second inquiry caused by the extra tap would
  // show in the count.
  EXPECT_EQ(calls("queryTrans"), 1u);
  RunLoop::main().advance(1);
  EXPECT_FALSE(spinnerShown());
}

// The form variable keeps the form alive after it leaves the stack, so the late reply still finds
// its object. What is tested is that a living form that is no longer shown opens nothing.
TEST_F(BillRoadTest, AFormLeftWhileItsInquiryRunsOpensNoPayScreenAndStoresNothing) {
  startBox();
  auto form = open<BillNumberRemittanceVeiwController>();
  fill(*form, "123", "10");
  // The reply waits until the user has gone: a loaded machine could otherwise answer before the
  // test leaves the form, however long a slow reply takes.
  server->script("queryTrans", Scripted::heldReply(), 1);
  next(*form);
  // Waits for both sides: the form has to be busy and the request has to have reached the server,
  // or there would be no held reply to release below.
  ASSERT_TRUE(pump([&] { return form->isInquiryRunning() && server->http().heldCount() == 1; }));
  services->navigation->popToRoot(false);
  server->http().releaseHeld();
  ASSERT_TRUE(awaitReply([&] { return !form->isInquiryRunning(); }));
  RunLoop::main().advance(1);
  // The root has to be on top still, so the late reply pushed neither a pay screen nor anything
  // else.
  EXPECT_EQ(top(), services->root);
  EXPECT_FALSE(handedOrder());
}

// Serial numbers are not reused: going back and tapping Next again makes a new inquiry, whose
// number Q2 replaces Q1 in the form's bill and in the stored commit.
TEST_F(BillRoadTest, ASecondNextAfterComingBackHandsANewOrderWithTheNewSerialNumber) {
  startBox();
  auto form = open<BillNumberRemittanceVeiwController>();
  fill(*form, "123", "10");
  ASSERT_TRUE(nextToPayScreen(*form));
  EXPECT_EQ(stored("srcsid"), "Q1");
  services->navigation->pop(false);
  RunLoop::main().advance(1);
  // The form kept its values.
  EXPECT_EQ(form->paymentNumberField()->text(), "123");
  ASSERT_TRUE(nextToPayScreen(*form));
  EXPECT_EQ(stored("srcsid"), "Q2");
  EXPECT_EQ(form->bill()->sid, "Q2");
}

// An expired login is not treated as a damaged reply: no pay screen opens, the form keeps no bill
// and the data error prompt must not appear.
TEST_F(BillRoadTest, AnExpiredLoginStopsTheFormSilently) {
  startBox();
  auto form = open<BillNumberRemittanceVeiwController>();
  NVXContext::sharedContext().setVisibleViewController(form);  // as the client's screen tracking does
  fill(*form, "123", "10");
  server->script("queryTrans", Scripted::tokenExpired(), 1);
  next(*form);
  ASSERT_TRUE(pump([&] { return calls("queryTrans") == 1 && !form->isInquiryRunning(); }));
  RunLoop::main().advance(0.1);
  EXPECT_FALSE(std::dynamic_pointer_cast<SwipeViewController>(top()));
  // Rules out only the data error text, so the test makes no claim about what else may be shown.
  EXPECT_NE(prompt(), key("Error_Data"));
  EXPECT_FALSE(form->bill());
}

}  // namespace
}  // namespace nvx

namespace nvx {
namespace {

// Creates the screens by name, as strings. The spelling of a class name is therefore part of the
// contract, including "Veiw": changing it in the class alone would break the lookup here and in
// the statistics table.
TEST(BillsScreensTest, EachFormIsRegisteredUnderItsClassNameWithItsStatisticsSteps) {
  bills::registerScreens();
  for (const char* name : {"BillNumberRemittanceVeiwController", "TaobaoPaymentViewController",
                           "CaiFutongRechargeViewController", "AccountDirectChargeViewController",
                           "ZhiFubaoRechargeViewController", "PublicDonationViewController",
                           "MobileRechargeViewController", "GameCardRechargeViewController"}) {
    SCOPED_TRACE(name);
    auto screen = ScreenRegistry::shared().create(name);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->className(), name);
  }
  const auto table = DataStatisticsMap::identifierMap();
  // at() throws for a missing key, so an entry that was dropped fails the test just as a wrong
  // step code does.
  EXPECT_EQ(table.at("BillNumberRemittanceVeiwController"), "M50005_1");
  EXPECT_EQ(table.at("SwipeViewController6"), "M20020_3");
  EXPECT_EQ(table.at("GameCardItemViewController"), "M50007_4");
}

}  // namespace
}  // namespace nvx

namespace nvx {
namespace {

// Adds nothing to the fixture; it only gives the amount tests a suite name of their own.
class BillAmountTest : public testing::BillsTestFixture {};

// What the amount keeps of what is typed: at most two decimals, no leading zeros, half-width
// digits only, eight integer digits; an amount of nothing or of 0 is refused at Next and nothing
// is sent.
TEST_F(BillAmountTest, TheAmountKeepsOnlyAnExactTwoDecimalValue) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  // Surplus characters are dropped, not rounded: 12.345 keeps 12.34, and the ninth digit of
  // 123456789 is lost. After a leading 0 the further digits of 0012 are not accepted, so 0.00
  // remains. Full-width digits leave the field empty.
  const Case cases[] = {
      {"12.345", "12.34"}, {"0012", "0.00"}, {"0.001", "0.00"}, {"１２", ""},
      {"12a", "12.00"},    {"123456789", "12345678.00"}, {"167772.17", "167772.17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto form = open<BillNumberRemittanceVeiwController>();
    ASSERT_TRUE(inspector().type(*form->paymentNumberField(), "123").isOk());
    ASSERT_TRUE(inspector().type(*form->payMoneysField(), c.typed).isOk());
    // Pasted text with letters is refused whole.
    EXPECT_EQ(form->shouldChangeCharacters(*form->payMoneysField(), {0, 0}, "3b"), false);
    ASSERT_TRUE(form->theNextButton()->tap());
    // Read after Next has been tapped, so this is the text the form would work with, including
    // decimals that were not typed: 12a ends up as 12.00.
    EXPECT_EQ(form->payMoneys(), c.kept);
    auto fen = PayMoney::fenFromYuanText(form->payMoneys());
    // Two outcomes count as no amount: the empty text, which gives no fen value at all, and 0.00,
    // which gives zero.
    if (!fen || *fen == 0) {
      EXPECT_EQ(prompt(), platform::Strings::localized("EnterPaymentAmount"));
    }
    settle();
    services->navigation->popToRoot(false);
  }
  // The usable amounts send nothing either; unlike the tests that reach the inquiry, this one
  // never calls startBox().
  EXPECT_EQ(calls("queryTrans"), 0u);
  // Above 167,772.16 single precision would lose the fen; the summary's amounts stay exact.
  EXPECT_EQ(PayMoney::fenFromYuanText("167772.17"), 16777217);
  // Uses all eight integer digits the field accepts together with both decimals, to show that long
  // amounts keep their last fen.
  EXPECT_EQ(PayMoney::fenFromYuanText("12345678.99"), 1234567899);
}

}  // namespace
}  // namespace nvx
