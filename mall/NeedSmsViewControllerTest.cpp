// The bill's payment page against the main-API stand-in: the amount as shown and sent, the pay
// screen's order, the text message and the way out.
#include <gtest/gtest.h>

#include "core/session/User.h"
#include "core/text/MoneyFormat.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/testing/WalletPayment.h"
#include "mall/testing/MallOrderFixture.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "standin/mainapi/MultiPayRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using standin::MainApiStandin;

class NeedSmsViewControllerTest : public testing::MallOrderFixture {
 protected:
  // A bill of the main API for an order of fen, and its page on the stack.
  std::shared_ptr<NeedSmsViewController> openPage(int64_t fen) {
    if (User::currentUser().currentVMac().empty()) signInVirtualTerminal();
    billno = "MB00000077";
    {
      auto lock = server->lock();
      standin::MallMainState::Bill bill;
      bill.orderNo = "20261212000077";
      bill.merId = std::string(standin::MallOrders::kMerchantId);
      bill.amountFen = fen;
      mainState<standin::MallMainState>().bills[billno] = bill;
    }
    auto page = NeedSmsViewController::create();
    page->setRealBillNo(billno);
    page->setCnsName("诺维萨商城");
    page->setBillDic(Json::object({{"orderNo", 20261212000077LL},
                                   {"amount", fen},
                                   {"merId", standin::MallOrders::kMerchantId},
                                   {"expiredtime", "20261219235959"},
                                   {"items", Json::array({Json::object({{"id", "7"}, {"number", 2}})})}}));
    return show(page);
  }

  // Taps a button and waits until the page's request is answered (the spinner gone).
  void tapAndWait(const std::string& title, const std::function<bool()>& done) {
    tapOk(title);
    ASSERT_TRUE(awaitReply([&] { return !spinnerShown() && done(); }));
    platform::RunLoop::main().runUntilIdle();
  }

  std::string billno;
};

TEST_F(NeedSmsViewControllerTest, TheOrdersFenAreShownAndSentAsYuanAndThePayScreenGetsTheBillPlusItsFee) {
  {
    auto lock = server->lock();
    mainState<standin::MallMainState>().inquiryFeeFen = 150;
  }
  auto page = openPage(12800);
  EXPECT_TRUE(inspector().byText("￥128.00"));
  EXPECT_TRUE(inspector().byText("元"));
  EXPECT_TRUE(inspector().byText("20261212000077"));

  // Two inquiries: the pay screen commits with the newest serial number.
  tapAndWait("立即支付", [&] { return pays().size() == 1; });
  services->navigation->popTo(*page, false);
  tapAndWait("立即支付", [&] { return pays().size() == 2; });
  auto inquiry = server->lastVerdict("queryTrans");
  ASSERT_TRUE(inquiry);
  EXPECT_EQ(inquiry->retCode, "0000");
  const auto& order = pays().back()->order;
  ASSERT_TRUE(order);
  EXPECT_EQ(order->amountFen, 12950);
  EXPECT_EQ(order->display["K_TRANSACTION_AMOUNT"], "129.50");
  EXPECT_EQ(order->display["K_TRANSACTION_TARGET"], "20261212000077");
  EXPECT_EQ(order->commitField("amount"), "128.00") << "the fee is not part of the commit's amount";
  EXPECT_EQ(order->commitField("busid"), "M20013");
  EXPECT_EQ(order->commitField("billno"), billno);
  ASSERT_TRUE(page->bill());
  EXPECT_EQ(order->commitField("srcsid"), page->bill()->sid);
  EXPECT_EQ(order->traits.businessType, 26);
  EXPECT_EQ(order->traits.pin, PaymentTraits::PinRule::DebitCardOnly) << "a card without a PIN may pay";
  ASSERT_TRUE(order->traits.wallet);
  EXPECT_EQ(order->traits.wallet->redPacketCode, "0201");
  EXPECT_EQ(order->payScreen, PaymentOrder::kMultiPayScreen);
  EXPECT_EQ(pays()[0]->order->commitField("srcsid") == order->commitField("srcsid"), false);
  ASSERT_EQ(order->summary.size(), 3u);
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"NeedSmsViewController queryTrans@M50005"}), std::vector<std::string>{});
}

// The same bill paid from the wallet on the real multi-pay screen: the wallet's commit names the
// total the screen showed (the bill and the inquiry's fee) and the wallet gives exactly that.
TEST_F(NeedSmsViewControllerTest, FromTheWalletTheBillAndItsFeeLeaveTheWalletAsThePayScreenShowedThem) {
  {
    auto lock = server->lock();
    mainState<standin::MallMainState>().inquiryFeeFen = 150;
  }
  testing::openWalletWithoutPassword();
  openPage(3000);
  tapAndWait("立即支付", [&] { return std::dynamic_pointer_cast<NVXMultPayViewController>(top()) != nullptr; });
  auto multi = std::dynamic_pointer_cast<NVXMultPayViewController>(top());
  ASSERT_TRUE(multi);
  ASSERT_NO_FATAL_FAILURE(testing::payFromWallet(*multi, 3150));

  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->retCode, "0000");
  auto lock = server->lock();
  const auto& wallet = mainState<standin::MultiPayState>();
  ASSERT_EQ(wallet.commits.size(), 1u);
  EXPECT_EQ(wallet.commits[0].amountFen, 3150);
  EXPECT_EQ(wallet.balanceFen, 10000 - 3150);
  EXPECT_TRUE(mainState<standin::MallMainState>().bills[billno].paid);
}

// An order whose amount does not read (a fraction of a fen, a word) shows no figure to pay.
TEST_F(NeedSmsViewControllerTest, AnAmountThePageCannotReadIsToldSoAndNothingIsPaid) {
  for (const Json& amount : {Json("12800.5"), Json("abc"), Json()}) {
    auto page = NeedSmsViewController::create();
    page->setRealBillNo("MB00000077");
    page->setBillDic(Json::object({{"orderNo", "20261212000077"}, {"amount", amount}}));
    show(page);
    EXPECT_TRUE(inspector().byText(text::kUnreadableAmount)) << amount.dump();
    EXPECT_FALSE(inspector().byText("￥")) << amount.dump();
    EXPECT_FALSE(inspector().byText("元")) << amount.dump();
    tapOk("立即支付");
    EXPECT_EQ(prompt(), platform::Strings::localized("Error_Data"));
    EXPECT_EQ(mainCalls("queryTrans"), 0u);
    services->navigation->popToRoot(false);
    settle();
  }
}

TEST_F(NeedSmsViewControllerTest, AnInquiryTheClientCannotJudgeOpensNoPayScreen) {
  for (const Json& data : {Json::object({{"billno", "MB00000077"}, {"fee", 0}}),
                           Json::object({{"sid", "S1"}, {"fee", "1.5x"}}),
                           Json::object({{"sid", "S1"}, {"fee", -150}})}) {
    server->script("queryTrans", MainApiStandin::Scripted::success(data), 1);
    openPage(12800);
    tapAndWait("立即支付", [&] { return prompt().has_value(); });
    EXPECT_EQ(prompt(), platform::Strings::localized("Error_Data")) << data.dump();
    EXPECT_TRUE(pays().empty());
    services->navigation->popToRoot(false);
    settle();
  }
}

TEST_F(NeedSmsViewControllerTest, TheBillNumberIsTextedToAValidPhoneUnderTheMacAndEndsOnReceipt28) {
  auto page = openPage(12800);
  struct Case {
    const char* typed;
    const char* prompt;
  };
  for (const auto& c : {Case{"", "请输入手机号"}, Case{"2345", "请输入正确的手机号"}, Case{"1380013800", "请输入正确的手机号"}}) {
    page->phoneNum()->setText(c.typed);
    tapOk("发送账单号至手机");
    EXPECT_EQ(prompt(), c.prompt) << c.typed;
  }
  EXPECT_EQ(mainCalls("sendSMSmsgInfo"), 0u);

  page->phoneNum()->setText("139-0013-9000");
  tapAndWait("发送账单号至手机", [&] { return !receipts().empty() || prompt(); });
  ASSERT_EQ(receipts().size(), 1u) << prompt().value_or("");
  EXPECT_EQ(receipts()[0]->businessType, 28);
  EXPECT_EQ(receipts()[0]->transactionData["K_TRANSACTION_AMOUNT"], "128.00");
  EXPECT_EQ(receipts()[0]->transactionData["K_TRANSACTION_INFO"], billno);
  EXPECT_EQ(receipts()[0]->retData["billno"], billno);
  auto lock = server->lock();
  const auto& sent = mainState<standin::MallMainState>().messages;
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].at("mobile"), "13900139000");
  EXPECT_EQ(sent[0].at("amount"), "128.00");
  EXPECT_EQ(sent[0].at("orderId"), "20261212000077");
  EXPECT_EQ(sent[0].at("MAC").size(), 32u);
  for (const auto& [name, value] : sent[0]) EXPECT_EQ(value.find("plokmijn"), std::string::npos) << name;
}

// The page reads the text message's envelope itself: any answer but a success, an expired login's
// among them, is "发送失败，请重试" alone (no re-login alert, no login screen over the page); no
// answer at all (the connection dropped before or after the server had it) is a failed connection.
TEST_F(NeedSmsViewControllerTest, AnyOtherAnswerToTheTextMessageAsksTheUserToTryAgain) {
  struct Case {
    MainApiStandin::Scripted answer;
    const char* told;
  };
  for (const auto& c : {Case{MainApiStandin::Scripted::error("2002", "校验失败"), "发送失败，请重试"},
                        Case{MainApiStandin::Scripted::rawBody(R"({"retData": {}})"), "发送失败，请重试"},
                        Case{MainApiStandin::Scripted::tokenExpired("1012"), "发送失败，请重试"},
                        Case{MainApiStandin::Scripted::tokenExpired("1023"), "发送失败，请重试"},
                        Case{MainApiStandin::Scripted::dropConnection(), "网络连接失败"},
                        Case{MainApiStandin::Scripted::dropAfterProcessing(), "网络连接失败"}}) {
    server->script("sendSMSmsgInfo", c.answer, 1);
    auto page = openPage(12800);
    page->phoneNum()->setText("13900139000");
    tapAndWait("发送账单号至手机", [&] { return prompt().has_value(); });
    EXPECT_EQ(prompt(), c.told);
    EXPECT_TRUE(receipts().empty());
    EXPECT_TRUE(platform::ui::AlertView::visible().empty()) << platform::ui::AlertView::visible().front()->message();
    EXPECT_EQ(top(), page);
    services->navigation->popToRoot(false);
    settle();
  }
}

// The service sends a bill's number only for the merchant the bill was made for: a record that
// names another (under a MAC of its own making) is refused, and nothing is sent.
TEST_F(NeedSmsViewControllerTest, ATextMessageForAnotherMerchantThanTheBillsIsRefused) {
  auto page = openPage(12800);
  Json record = page->billDic();
  record["merId"] = "888000000000999";
  page->setBillDic(record);
  page->phoneNum()->setText("13900139000");
  tapAndWait("发送账单号至手机", [&] { return prompt().has_value(); });
  EXPECT_EQ(prompt(), "发送失败，请重试");
  EXPECT_TRUE(receipts().empty());
  auto lock = server->lock();
  EXPECT_TRUE(mainState<standin::MallMainState>().messages.empty());
}

// An inquiry that got no answer at all is told as a failed connection, in the page's words.
TEST_F(NeedSmsViewControllerTest, AnInquiryWithoutAnyAnswerIsToldAsAFailedConnection) {
  for (const auto& scripted : {MainApiStandin::Scripted::dropConnection(), MainApiStandin::Scripted::dropAfterProcessing()}) {
    server->script("queryTrans", scripted, 1);
    auto page = openPage(12800);
    tapAndWait("立即支付", [&] { return prompt().has_value(); });
    EXPECT_EQ(prompt(), "网络连接失败");
    EXPECT_TRUE(pays().empty());
    EXPECT_EQ(top(), page);
    services->navigation->popToRoot(false);
    settle();
  }
}

TEST_F(NeedSmsViewControllerTest, ThePhoneFieldTakesADigitOneFirstAndElevenDigitsAtMost) {
  auto page = openPage(100);
  auto& field = *page->phoneNum();
  field.setText("");
  EXPECT_EQ(page->shouldChangeCharacters(field, {0, 0}, "2"), false);
  EXPECT_EQ(page->shouldChangeCharacters(field, {0, 0}, "1"), true);
  field.setText("1390013900");
  EXPECT_EQ(page->shouldChangeCharacters(field, {10, 0}, "0"), true);
  field.setText("13900139000");
  EXPECT_EQ(page->shouldChangeCharacters(field, {11, 0}, "1"), false);
  EXPECT_EQ(page->shouldChangeCharacters(field, {10, 1}, ""), true);
}

TEST_F(NeedSmsViewControllerTest, LeavingAsksFirstThenGoesBackToTheWeeklySpecialsOrTheMallEntry) {
  auto specials = std::make_shared<testing::NamedTestScreen>("WeekCouponViewController");
  show(specials);
  openPage(100);
  auto page = std::dynamic_pointer_cast<NeedSmsViewController>(top());
  page->backButtonPressed();
  ASSERT_TRUE(inspector().answerAlert("取消").isOk());
  EXPECT_EQ(top(), page);
  page->backButtonPressed();
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  EXPECT_EQ(top(), specials);
  EXPECT_TRUE(home->opened.empty());

  services->navigation->popToRoot(false);
  openPage(100)->backButtonPressed();
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  EXPECT_EQ(services->navigation->stack().size(), 1u);
  EXPECT_EQ(home->opened, std::vector<std::string>{"B00015"});
}

}  // namespace
}  // namespace nvx
