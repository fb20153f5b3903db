// The transfer confirmation page against the main-API stand-in and the simulated reader box: the
// page, the gate, the bill query in its field order, a bill charging other than the page showed
// asked for first, the order handed to the card pay screen and the way back.
#include <gtest/gtest.h>

#include <cstdio>

#include "pay/PayMoney.h"
#include "pay/testing/PayTestSupport.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "transfer/TransferFormScreen.h"
#include "transfer/VeriftBillViewController.h"
#include "transfer/testing/TransferTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Names = std::vector<std::string>;
using Scripted = standin::MainApiStandin::Scripted;

// The card pay screen as the page hands it its order.
class RecordingOrderScreen : public testing::NamedTestScreen, public PaymentOrderScreen {
 public:
  // Registered under the real pay screen's name, so the page's own way of opening it leads here.
  RecordingOrderScreen() : NamedTestScreen(PaymentOrder::kSwipeScreen) {}
  // Keeps the order and does nothing with it: no card is read and no commit goes out, which lets
  // the tests inspect the prepared request.
  void setPaymentOrder(PaymentOrder o) override { order = std::move(o); }
  std::optional<PaymentOrder> order;
};

// Carries the TransferFormScreen interface, which is what backButtonPressed searches for; the
// screen name plays no part in that search.
class TransferFormStandIn : public testing::NamedTestScreen, public TransferFormScreen {
 public:
  TransferFormStandIn() : NamedTestScreen("TransferRemittanceViewController") {}
};

// Mode "2" has no rule here, while "1" and "3" have names. The order from transferToPay shows the
// name of "1".
std::vector<CheckRule> rules() {
  std::vector<CheckRule> r(2);
  r[0].setFeeid("1");
  r[0].setTransName("普通到账");
  r[1].setFeeid("3");
  r[1].setTransName("实时到账");
  return r;
}

Names names(const std::vector<platform::net::PostField>& fields) {
  Names n;
  for (const auto& f : fields) n.push_back(f.key);
  return n;
}
// A missing field gives a marker text instead of "", so a field that was sent empty can be told
// from one that was not sent.
std::string value(const std::vector<platform::net::PostField>& fields, const std::string& key) {
  for (const auto& f : fields) {
    if (f.key == key) return f.value;
  }
  return "<none>";
}

class VeriftBillViewControllerTest : public testing::TransferTestFixture {
 protected:
  void SetUp() override {
    TransferTestFixture::SetUp();
    // The factory holds its own reference to the list, as the registry is shared and may keep the
    // factory longer than the fixture lives.
    ScreenRegistry::shared().add(PaymentOrder::kSwipeScreen, [opened = opened_] {
      auto screen = std::make_shared<RecordingOrderScreen>();
      opened->push_back(screen);
      return screen;
    });
  }
  std::shared_ptr<VeriftBillViewController> openPage(TransferOrder info) {
    auto page = VeriftBillViewController::initWithInfo(std::move(info));
    // The rules must be in place before the push, since viewDidLoad reads the mode's name from
    // them.
    page->setRuleArray(rules());
    return push(page);
  }
  // Confirm, and the way to the pay screen: the gate, the bill, and the alert of a bill charging
  // other than the page showed (its text kept in feeAlert_) answered with `answer`.
  std::shared_ptr<RecordingOrderScreen> confirm(VeriftBillViewController& page,
                                                const char* answer = VeriftBillViewController::kFeeChangedGoOn) {
    // Compared with the size afterwards, so a pay screen recorded by an earlier confirm is not
    // mistaken for a new one.
    const size_t before = opened_->size();
    // Cleared on each call: an empty feeAlert_ afterwards means that this confirm asked no
    // question.
    feeAlert_.reset();
    EXPECT_TRUE(page.theNextButton()->tap());
    // Either outcome ends the wait: the pay screen opens at once when the figures agree, or the
    // alert shows first.
    EXPECT_TRUE(pump([&] { return opened_->size() > before || platform::ui::AlertView::top() != nullptr; }));
    if (auto alert = platform::ui::AlertView::top()) {
      feeAlert_ = alert->message();
      EXPECT_EQ(alert->title(), VeriftBillViewController::kFeeChangedTitle);
      EXPECT_TRUE(inspector().answerAlert(answer).isOk());
      // Gives the answer time to take effect, as accepting opens the pay screen from the alert's
      // callback.
      pass(2);
    }
    // Null when the question was declined, or when no pay screen opened for another reason.
    return opened_->size() > before ? opened_->back() : nullptr;
  }
  // Builds the commit request and reads its fields without sending it.
  std::vector<platform::net::PostField> commitFields(const PaymentOrder& order) {
    return order.commit.build()->postFields();
  }
  std::shared_ptr<std::vector<std::shared_ptr<RecordingOrderScreen>>> opened_ =
      std::make_shared<std::vector<std::shared_ptr<RecordingOrderScreen>>>();
  std::optional<std::string> feeAlert_;
};

TEST_F(VeriftBillViewControllerTest, ThePageShowsTheHandOffAndTheExactTotal) {
  auto page = openPage(testing::transferToPay());
  EXPECT_EQ(page->title(), "确认转账信息");
  auto in = inspector();
  EXPECT_TRUE(in.byText("6227 0012 3456 7890 123"));
  EXPECT_TRUE(in.byText("张三"));
  EXPECT_TRUE(in.byText("普通到账"));
  // The figures the user confirms: the amount and the fee the form handed over, and their sum.
  EXPECT_EQ(page->amountLabel()->text(), "1000.00 元");
  // These are the order's own figures, 100000 and 200 fen, and their sum. No bill has been asked
  // for yet.
  EXPECT_EQ(page->feeLabel()->text(), "2.00 元");
  EXPECT_EQ(page->totalLabel()->text(), "1002.00");
  // Amount plus fee exactly: no binary fractions (0.10 + 0.20 is 0.30).
  TransferOrder small = testing::transferToPay();
  small.amountFen = 10;
  small.feeFen = 20;
  // No push is needed here: totalText reads only the order, not the view.
  EXPECT_EQ(VeriftBillViewController::initWithInfo(small)->totalText(), "0.30");
  TransferOrder unknownMode = testing::transferToPay();
  // "7" is outside the three modes the page knows, so the name is empty even though rules are set.
  unknownMode.tranType = "7";
  auto odd = VeriftBillViewController::initWithInfo(unknownMode);
  odd->setRuleArray(rules());
  EXPECT_EQ(odd->modeName(), "");
}

TEST_F(VeriftBillViewControllerTest, WithoutAReaderTheGateSaysNoAndNothingIsSent) {
  // The simulated box is deliberately not started in this test, so the gate has no reader to find.
  auto page = openPage(testing::transferToPay());
  ASSERT_TRUE(page->theNextButton()->tap());
  // Leaves time for a query to go out, so that a count of zero means it was held back and not
  // merely late.
  pass(5);
  EXPECT_EQ(calls("queryRemitTrans"), 0u);
  EXPECT_TRUE(opened_->empty());
}

TEST_F(VeriftBillViewControllerTest, TheBillIsQueriedInOrderAndItsCommitHandedToTheCardPayScreen) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto page = openPage(testing::transferToPay());
  auto pay = confirm(*page);
  ASSERT_TRUE(pay && pay->order);
  EXPECT_EQ(lastFieldNames("queryRemitTrans"),
            (Names{"uid", "vercode", "busid", "termid", "mobile", "userToken", "billno", "bankname", "ebkcode",
                   "qscode", "ebkname", "blname", "tranType", "remark"}));
  auto inquiry = lastRequestTo("queryRemitTrans");
  EXPECT_EQ(inquiry->formValue("busid"), "M50010");
  EXPECT_EQ(inquiry->formValue("amount"), "000000100000");
  EXPECT_FALSE(inquiry->formValue("savMark"));
  EXPECT_FALSE(inquiry->formValue("saveMark"));

  // The bill's fee is not the form's: the user accepted it first.
  EXPECT_TRUE(feeAlert_);
  const PaymentOrder& order = *pay->order;
  EXPECT_EQ(order.traits.businessType, 10);
  EXPECT_EQ(testing::describeTraits(order.traits), "large-transfer server-text button:继续转账 button:返回首页");
  EXPECT_EQ(order.payScreen, PaymentOrder::kSwipeScreen);
  // Seven rows and no prompt, because this order carries no phone number.
  ASSERT_EQ(order.summary.size(), 7u);
  EXPECT_FALSE(order.prompt);
  // The summary groups the account number for reading, while K_TRANSACTION_TARGET below holds the
  // bare digits.
  EXPECT_EQ(order.summary[1]->rightValue(), "6227 0012 3456 7890 123");
  EXPECT_EQ(order.summary[3]->rightValue(), "普通到账");
  EXPECT_EQ(order.summary[4]->amount(), 100000);
  // The bill's fee, as the server computed it: not the form's estimate the order came with.
  const int64_t billFee = transferState().transferBillFeeFen(100000);
  // Guards the checks that follow: if the two fees were equal, they could not show which one the
  // order took.
  ASSERT_NE(billFee, testing::transferToPay().feeFen);
  EXPECT_EQ(order.summary[5]->amount(), billFee);
  // The last row and order.amountFen both carry the bill's total, so the figure shown and the
  // figure charged are checked against the same sum.
  EXPECT_EQ(order.summary[6]->amount(), 100000 + billFee);
  EXPECT_TRUE(order.summary[6]->isRed());
  EXPECT_EQ(order.amountFen, 100000 + billFee);
  EXPECT_EQ(order.texts.swipeHeader, "付款借记卡及密码");
  EXPECT_EQ(order.display.value("K_TRANSACTION_TARGET", ""), "6227001234567890123");
  EXPECT_EQ(order.display.value("K_TRANSACTION_AMOUNT", ""), "1000.00");

  const auto fields = commitFields(order);
  EXPECT_EQ(names(fields), (Names{"uid", "vercode", "busid", "termid", "mobile", "userToken", "billno", "srcsid",
                                  "amount", "savMark", "orderId", "chncode", "fee", "bkcustid"}));
  EXPECT_EQ(value(fields, "busid"), "M80001");
  // The serial number ties the commit to the very bill that was queried.
  EXPECT_EQ(value(fields, "srcsid"), page->bill()->sid);
  EXPECT_EQ(value(fields, "savMark"), "1");
  EXPECT_EQ(value(fields, "chncode"), "NUVEXA");
  // The expected text is formatted here from whole fen and not with PayMoney, so an error in that
  // conversion would not hide itself.
  char feeText[32];
  std::snprintf(feeText, sizeof feeText, "%lld.%02lld", static_cast<long long>(billFee / 100),
                static_cast<long long>(billFee % 100));
  EXPECT_EQ(value(fields, "fee"), feeText);
  EXPECT_EQ(value(fields, "bkcustid"), User::currentUser().userId());
  EXPECT_EQ(order.commit.url().find("commitRemitTransaction.json") != std::string::npos, true);
}

TEST_F(VeriftBillViewControllerTest, DerivedOpenersNameTheirBusinessesChannelAndCustomer) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  // Starts from the ordinary order and sets the optional values, so the differences from the test
  // before come from these lines.
  TransferOrder info = testing::transferToPay();
  info.inquiryBusid = "17O";
  info.commitBusid = "17P";
  info.chncode = "9002MB";
  info.bkcustid = "CMB001";
  info.bkcustlev = "02";
  info.mobileno = "13912345678";
  // Differs from the "1" expected in the commit below, which shows that the form's mark is not
  // passed on.
  info.saveMark = "0";
  auto page = openPage(info);
  auto pay = confirm(*page);
  ASSERT_TRUE(pay && pay->order);
  EXPECT_EQ(lastFieldNames("queryRemitTrans"),
            (Names{"uid", "vercode", "busid", "termid", "mobile", "userToken", "billno", "bankname", "ebkcode",
                   "qscode", "ebkname", "blname", "tranType", "remark", "mobileno", "chncode", "bkcustid", "bkcustlev"}));
  EXPECT_EQ(lastRequestTo("queryRemitTrans")->formValue("busid"), "17O");

  const PaymentOrder& order = *pay->order;
  // The phone number adds an eighth row at the end and, with it, the prompt about the SMS.
  ASSERT_EQ(order.summary.size(), 8u);
  EXPECT_EQ(order.summary[7]->rightValue(), "139-1234-5678");
  EXPECT_EQ(order.prompt, Strings::localized("TipsSMSNotification"));
  const auto fields = commitFields(order);
  // Compared with the ordinary order, the customer level is added and the fee field is left out.
  EXPECT_EQ(names(fields), (Names{"uid", "vercode", "busid", "termid", "mobile", "userToken", "billno", "srcsid",
                                  "amount", "savMark", "orderId", "chncode", "bkcustid", "bkcustlev"}));
  EXPECT_EQ(value(fields, "busid"), "17P");
  EXPECT_EQ(value(fields, "chncode"), "9002MB");
  // The payee form's record mark stays the form's: the commit's mark is always "1".
  EXPECT_EQ(value(fields, "savMark"), "1");
  EXPECT_EQ(value(fields, "bkcustid"), "CMB001");
}

// The card is charged the bill; the user confirmed the page. A bill whose fee or total is not the
// page's is told with both figures before the pay screen opens (before any card is read):
// declined, the page stays and nothing is opened; accepted, the pay screen charges the bill's.
TEST_F(VeriftBillViewControllerTest, ABillChargingOtherThanThePageShowedIsAskedForBeforeThePayScreenOpens) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  // The page shows a fee of 200 fen and a total of 100200. The cases cover equal figures, a fee
  // above, a fee below, and an equal fee with a total one fen higher, which proves that the total
  // is compared by itself.
  const struct {
    const char* name;
    const char* fee;
    const char* price;
    const char* told;  // nullptr: the pay screen opens at once
  } cases[] = {
      {"the page's figures", "200", "100200", nullptr},
      {"a higher fee", "250", "100250", "您确认的手续费为2.00元，刷卡金额1002.00元；本次转账实际手续费为2.50元，刷卡金额1002.50元。是否继续转账？"},
      {"a lower fee", "199", "100199", "您确认的手续费为2.00元，刷卡金额1002.00元；本次转账实际手续费为1.99元，刷卡金额1001.99元。是否继续转账？"},
      {"the page's fee, another total", "200", "100201", "您确认的手续费为2.00元，刷卡金额1002.00元；本次转账实际手续费为2.00元，刷卡金额1002.01元。是否继续转账？"},
  };
  // One page serves all cases, so they also show that confirming again on the same page works and
  // takes the new bill.
  auto page = openPage(testing::transferToPay());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bill = Scripted::success(Json::object({{"sid", "R9"}, {"price", c.price}, {"fee", c.fee}}));
    // A case with a message runs twice: declined first, then accepted below. The second confirm
    // must ask again, as a refusal is not remembered.
    if (c.told) {
      server->script("queryRemitTrans", bill, 1);
      EXPECT_FALSE(confirm(*page, VeriftBillViewController::kFeeChangedCancel));
      EXPECT_EQ(feeAlert_, c.told);
      EXPECT_EQ(top(), page);
      EXPECT_TRUE(opened_->empty());
    }
    // Scripted anew because each confirm sends its own query.
    server->script("queryRemitTrans", bill, 1);
    auto pay = confirm(*page);
    ASSERT_TRUE(pay && pay->order);
    EXPECT_EQ(feeAlert_, c.told ? std::optional<std::string>(c.told) : std::nullopt);
    // The charge is the scripted price itself, so in the last case it is 100201 and not amount
    // plus fee.
    EXPECT_EQ(pay->order->amountFen, std::stoll(c.price));
    EXPECT_EQ(value(commitFields(*pay->order), "fee"), PayMoney::yuanFromFen(std::stoll(c.fee)));
    // Takes the pay screen off again and empties the list, so the next case starts on the page
    // with nothing opened.
    services->navigation->popTo(*page, false);
    opened_->clear();
    settle();
  }
  // Neither declining nor accepting commits: accepting only hands over the order.
  EXPECT_EQ(calls("commitRemitTransaction"), 0u);
}

TEST_F(VeriftBillViewControllerTest, AFailedOrUnreadableBillPromptsAndOpensNothing) {
  // The reader is present, so the failures below come from the bill and not from the gate.
  ASSERT_NO_FATAL_FAILURE(startBox());
  const std::string dataError = Strings::localized("Error_Data");
  // The refusal shows the server's own words. The others are successful replies whose content
  // cannot be used: no serial number, a fee of "2.5" that is not a whole number of fen, a price
  // below zero, and nothing at all. They share the general data error.
  struct Case {
    const char* name;
    Scripted scripted;
    std::string prompt;
  } cases[] = {
      {"refused", Scripted::error("5001", "收款账户不存在"), "收款账户不存在"},
      {"no sid", Scripted::success(Json::object({{"price", "100200"}, {"fee", "200"}})), dataError},
      {"fee not fen", Scripted::success(Json::object({{"sid", "R9"}, {"price", "100200"}, {"fee", "2.5"}})), dataError},
      {"negative price", Scripted::success(Json::object({{"sid", "R9"}, {"price", -5}, {"fee", "200"}})), dataError},
      {"empty", Scripted::success(Json::object()), dataError},
  };
  auto page = openPage(testing::transferToPay());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("queryRemitTrans", c.scripted, 1);
    // The wait needs a new query as well as a prompt, so a prompt left from the case before cannot
    // end it early.
    const size_t before = calls("queryRemitTrans");
    ASSERT_TRUE(page->theNextButton()->tap());
    ASSERT_TRUE(pump([&] { return prompt().has_value() && calls("queryRemitTrans") > before; }));
    EXPECT_EQ(prompt(), c.prompt);
    // The page stays in place after a failure, and the next case taps the same button again.
    EXPECT_EQ(top(), page);
    settle();
  }
  EXPECT_TRUE(opened_->empty());
}

TEST_F(VeriftBillViewControllerTest, BackReturnsToTheTransferFormAndTheOtherUsersReaderAlertLogsInAndComesBack) {
  auto form = push(std::make_shared<TransferFormStandIn>());
  // Stands between the form and the page: popping a single screen would end here and fail the
  // check.
  push(std::make_shared<testing::NamedTestScreen>("Between"));
  auto page = openPage(testing::transferToPay());
  page->backButtonPressed();
  settle();
  EXPECT_EQ(top(), form);

  // With no transfer form on the stack, back stays.
  services->navigation->popToRoot(false);
  auto alone = openPage(testing::transferToPay());
  alone->backButtonPressed();
  settle();
  EXPECT_EQ(top(), alone);

  // With a cancel button present, the other button has index 1, the one that leads to the login.
  auto alert = platform::ui::AlertView::create("", "", std::string("取消"), {"重新登录"});
  alert->setTag(NVXViewController::kOtherUserReaderAlertTag);
  // Called directly with a tagged alert, so no reader of another user has to be simulated.
  alone->alertViewClickedButtonAtIndex(*alert, 1);
  settle();
  auto login = std::dynamic_pointer_cast<testing::TestLoginScreen>(top());
  ASSERT_TRUE(login);
  // The page must have given the login screen its follow-up step; without it the login would not
  // lead back.
  ASSERT_TRUE(login->success);
  login->logIn(kLoginName, kUserToken);
  EXPECT_EQ(top(), alone);
  // The login screen is popped without animation, as the page asks in its success callback.
  EXPECT_FALSE(services->navigation->lastTransitionAnimated());
}

}  // namespace
}  // namespace nvx
