// Paying into a scanned receiving card against the stand-in: the detail of the code, the login on
// the way, the card's bank found by its code, the form's checks and fee, and the payment through
// the real pay screen; end to end from the card's saved QR picture shown to the camera.
#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "app/ui/testing/BarcodeTestFrame.h"
#include "collect/QRCodeGoPayViewController.h"
#include "collect/QRCodePayDetailViewController.h"
#include "collect/ReceiptCardViewController.h"
#include "collect/ReceiptRecoderViewController.h"
#include "collect/Scan2DCodeViewController.h"
#include "collect/testing/OwnCardTestFixture.h"
#include "pay/PayMoney.h"
#include "pay/SwipeResultViewController.h"
#include "platform/media/Camera.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/SavedPhotosAlbum.h"

namespace nvx {
namespace {

using platform::Json;

class QRCardPayTest : public testing::OwnCardTestFixture {
 protected:
  static Json payee(const char* bankCode = "01020000") {
    return Json::object({{"bid", "17L"}, {"un", "李四"}, {"ba", "中国工商银行"}, {"cn", "6222 0202 0000 9876"},
                         {"bc", bankCode}, {"mo", "13800000001"}});
  }
  std::shared_ptr<QRCodePayDetailViewController> detail(Json dic) {
    auto screen = QRCodePayDetailViewController::create();
    screen->setDataDic(std::move(dic));
    return push(screen);
  }
  std::shared_ptr<QRCodeGoPayViewController> openForm() {
    auto screen = detail(payee());
    EXPECT_TRUE(inspector().tap("我要付款").isOk());
    idle();
    settle();
    return std::dynamic_pointer_cast<QRCodeGoPayViewController>(top());
  }
};

TEST_F(QRCardPayTest, TheDetailNamesThePayeeAndLoadsTheRulesAndBanksAfterTheLogin) {
  User::currentUser().setUserToken("");
  auto screen = detail(payee());
  auto headline = std::dynamic_pointer_cast<platform::ui::AttributedLabel>(inspector().byText("您扫描的是李四的收款卡二维码"));
  ASSERT_TRUE(headline);
  EXPECT_EQ(headline->partsIn(platform::ui::Color{1, 0, 0, 1}), std::vector<std::string>{"李四"});
  EXPECT_TRUE(inspector().byText("收款银行卡   6222 0202 0000 9876"));

  ASSERT_TRUE(inspector().tap("我要付款").isOk());
  auto login = std::dynamic_pointer_cast<testing::TestLoginScreen>(top());
  ASSERT_TRUE(login);
  EXPECT_EQ(login->boxTitle, "QRCodeGoPayViewController");
  EXPECT_EQ(calls("getFee"), 0u);
  login->logIn(kLoginName, kUserToken);
  services->navigation->pop(false);
  login->delegate.lock()->gotoViewOfBoxTitle(login->boxTitle);
  idle();
  settle();
  EXPECT_EQ(valueOf(lastQuery("getFee"), "type"), "17M");
  EXPECT_EQ(valueOf(lastQuery("getBankListForPay"), "busid"), "17L_1");
  auto form = std::dynamic_pointer_cast<QRCodeGoPayViewController>(top());
  ASSERT_TRUE(form) << top()->className();
  // The bank's three modes; the first is chosen.
  EXPECT_EQ(form->offeredModes().size(), 3u);
  EXPECT_EQ(form->transferMode(), TransferRemittanceViewController::kCommon);
}

TEST_F(QRCardPayTest, ACardWhoseBankIsNotListedCannotBePaidInto) {
  auto screen = detail(payee("01030000"));
  ASSERT_TRUE(inspector().tap("我要付款").isOk());
  idle();
  EXPECT_EQ(prompt(), std::optional<std::string>("暂不支持该银行"));
  EXPECT_EQ(top(), screen);
}

TEST_F(QRCardPayTest, TheFormChecksNameAndAmountAndShowsTheFeeWithinItsBounds) {
  auto form = openForm();
  ASSERT_TRUE(form);
  struct {
    const char* amount;
    const char* fee;
  } fees[] = {{"100", "2.00"}, {"1000", "5.00"}, {"10000", "25.00"}, {"400", "2.00"}};
  for (const auto& f : fees) {
    type(*form->amountField(), f.amount);
    form->closeKeyboards();
    EXPECT_EQ(form->feeText(), f.fee) << f.amount;
  }
  // Cleared with its button: the fee of nothing.
  ASSERT_TRUE(form->amountField()->textField()->tap());
  ASSERT_TRUE(form->amountField()->textField()->tapClear());
  EXPECT_EQ(form->feeText(), "0.00");

  struct {
    std::string name;
    const char* amount;
    std::string prompt;
  } cases[] = {
      {"", "100", L("Error_TrueName")},
      {std::string(33, 'a'), "100", L("Error_NameLength")},
      {"王 五", "", "请输入金额"},
      {"王五", "1.00", L("Error_TransferAmountRule1")},
      {"王五", "20000.01", "单笔金额不能超过20000.00元"},
  };
  for (const auto& c : cases) {
    type(*form->nameField(), c.name);
    type(*form->amountField(), c.amount);
    form->closeKeyboards();
    settle();
    form->nextButton()->tap();
    idle();
    EXPECT_EQ(prompt(), std::optional<std::string>(c.prompt)) << c.name << " " << c.amount;
  }
  EXPECT_EQ(calls("queryRemitTrans"), 0u);
}

// The fee beside the amount is always the chosen arrival mode's: choosing another mode after the
// amount was typed prices it again, and the chosen row again changes nothing.
TEST_F(QRCardPayTest, AnotherArrivalModeShowsItsOwnFeeForTheAmountTyped) {
  auto rule = [](int id, double rate, int64_t minFen, int64_t maxFen, const char* name) {
    return Json::object({{"feeId", id}, {"isfixed", "0"}, {"minFee", minFen}, {"maxFee", maxFen},
                         {"chargeRate", rate}, {"fixFee", "0"}, {"transName", name}});
  };
  {
    auto lock = server->lock();
    transferState().feeRulesByType["17M"] = Json::array(
        {rule(1, 0.001, 200, 2500, "普通到账"), rule(2, 0.0008, 150, 2000, "次日到账"), rule(3, 0.002, 300, 5000, "实时到账")});
  }
  auto form = openForm();
  ASSERT_TRUE(form);
  type(*form->amountField(), "10000");
  form->closeKeyboards();
  ASSERT_EQ(form->transferMode(), TransferRemittanceViewController::kCommon);
  EXPECT_EQ(form->feeText(), "10.00");
  const struct {
    const char* row;
    int mode;
    const char* fee;
  } choices[] = {{"实时到账", TransferRemittanceViewController::kPayment, "20.00"},
                 {"实时到账", TransferRemittanceViewController::kPayment, "20.00"},
                 {"次日到账", TransferRemittanceViewController::kBatch, "8.00"},
                 {"普通到账", TransferRemittanceViewController::kCommon, "10.00"}};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.row);
    ASSERT_TRUE(inspector().tapCellWithText(c.row).isOk());
    EXPECT_EQ(form->transferMode(), c.mode);
    EXPECT_EQ(form->feeText(), c.fee);
  }
  // Without an amount the fee stays that of nothing.
  ASSERT_TRUE(form->amountField()->textField()->tap());
  ASSERT_TRUE(form->amountField()->textField()->tapClear());
  ASSERT_TRUE(inspector().tapCellWithText("实时到账").isOk());
  EXPECT_EQ(form->feeText(), "0.00");
}

TEST_F(QRCardPayTest, TheBoundsAreTheLastAmountsAcceptedAndTheCommitCarriesTheBillsFeeThenOrder) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto form = openForm();
  ASSERT_TRUE(form);
  type(*form->nameField(), "王五");
  // One fen above the minimum and the maximum itself reach the pay screen; the amounts one fen
  // beyond are refused by the checks above.
  for (auto [amount, wire] : {std::pair{"1.01", "000000000101"}, std::pair{"20000.00", "000002000000"}}) {
    SCOPED_TRACE(amount);
    type(*form->amountField(), amount);
    form->closeKeyboards();
    const size_t before = calls("queryRemitTrans");
    ASSERT_NO_FATAL_FAILURE(next(*form));
    if (std::string_view(amount) == "20000.00") {
      // The form shows the scanned card's rule (25.00 at most); this bill charges the arrival
      // mode's (20.00): the user is asked before the pay screen opens.
      auto alert = platform::ui::AlertView::top();
      ASSERT_TRUE(alert);
      EXPECT_EQ(alert->message(), "您确认的手续费为25.00元，刷卡金额20025.00元；本次实际手续费为20.00元，刷卡金额20020.00元。是否继续付款？");
      ASSERT_TRUE(inspector().answerAlert(ConfirmedCharge::kGoOn).isOk());
    }
    auto swipe = awaitSwipe();
    ASSERT_TRUE(swipe) << top()->className() << prompt().value_or("");
    EXPECT_EQ(calls("queryRemitTrans"), before + 1);
    EXPECT_EQ(valueOf(lastForm("queryRemitTrans"), "amount"), wire);
    if (std::string_view(amount) == "20000.00") {
      ASSERT_TRUE(swipe->paymentOrder());
      Fields prepared;
      const auto built = swipe->paymentOrder()->commit.build();
      for (const auto& f : built->postFields()) prepared.emplace_back(f.key, f.value);
      EXPECT_EQ(namesOf(prepared), (std::vector<std::string>{"uid", "vercode", "busid", "termid", "mobile", "userToken",
                                                             "billno", "srcsid", "savMark", "fee", "orderId"}));
      auto lock = server->lock();
      auto bill = ownCards().bills.find(valueOf(prepared, "srcsid"));
      ASSERT_NE(bill, ownCards().bills.end());
      EXPECT_EQ(valueOf(prepared, "busid"), "17M");
      EXPECT_EQ(valueOf(prepared, "billno"), "6222020200009876");
      EXPECT_EQ(valueOf(prepared, "amount"), "20000.00");
      EXPECT_EQ(valueOf(prepared, "savMark"), "1");
      // The server's fee: amount and price differ by it.
      ASSERT_GT(bill->second.feeFen, 0);
      EXPECT_EQ(valueOf(prepared, "fee"), PayMoney::yuanFromFen(bill->second.feeFen));
      EXPECT_EQ(swipe->paymentOrder()->amountFen, 2000000 + bill->second.feeFen);
      EXPECT_EQ(valueOf(prepared, "orderId"), bill->second.orderId);
    }
    services->navigation->popTo(*form, false);
    settle();
  }
}

TEST_F(QRCardPayTest, ACardsQrCodeScannedIsPaidByACardWithoutPinAndBothReceiptsAreListed) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  // The user's own receiving card with a complete receipt, its QR screen and saved picture.
  const auto card = keepCard();
  standin::addReceipts(*server, card, kLoginName, 1);
  auto list = push(ReceiptBankViewController::create());
  idle();
  ASSERT_TRUE(inspector().tapCellWithText("中国工商银行(尾号1234)").isOk());
  idle();
  settle();
  auto cardScreen = std::dynamic_pointer_cast<ReceiptCardViewController>(top());
  ASSERT_TRUE(cardScreen) << top()->className();
  ASSERT_TRUE(pump([&] { return cardScreen->qrimageview()->image().has_value(); }, 10));
  ASSERT_TRUE(inspector().tap("保存二维码").isOk());
  idle();
  ASSERT_EQ(platform::ui::SavedPhotosAlbum::shared().savedImages().size(), 1u);

  // "扫一扫" shown that picture: the payee's card, then the form.
  auto scanner = std::dynamic_pointer_cast<Scan2DCodeViewController>(
      ScreenRegistry::shared().create(Scan2DCodeViewController::kClassName));
  ASSERT_TRUE(scanner);
  services->navigation->push(scanner, true);
  settle();
  // The camera sees the code the card's picture holds.
  const std::string code =
      standin::receivingCardCode(*server, card.accountName, kLoginName, card.cardNo, card.bankName, card.bankFullNameCode);
  ASSERT_TRUE(platform::media::Camera::shared().show(testing::barcodeFrame(ZXing::BarcodeFormat::QRCode, code, 230, 230, 10)).isOk());
  platform::RunLoop::main().runUntilIdle();
  pump([&] { return std::dynamic_pointer_cast<QRCodePayDetailViewController>(top()) != nullptr; });
  auto detailScreen = std::dynamic_pointer_cast<QRCodePayDetailViewController>(top());
  ASSERT_TRUE(detailScreen) << top()->className();
  EXPECT_EQ(detailScreen->field("cn"), "6222020200001234");
  EXPECT_EQ(detailScreen->field("un"), "张三");
  idle();
  settle();
  ASSERT_TRUE(inspector().tap("我要付款").isOk());
  idle();
  settle();
  auto form = std::dynamic_pointer_cast<QRCodeGoPayViewController>(top());
  ASSERT_TRUE(form) << top()->className() << prompt().value_or("");
  type(*form->nameField(), "王五");
  type(*form->amountField(), "200.00");
  type(*form->msgView(), "货款");
  form->closeKeyboards();
  ASSERT_NO_FATAL_FAILURE(next(*form));
  auto swipe = awaitSwipe();
  ASSERT_TRUE(swipe) << top()->className() << prompt().value_or("");
  auto bill = lastForm("queryRemitTrans");
  EXPECT_EQ(valueOf(bill, "busid"), "17L");
  EXPECT_EQ(valueOf(bill, "blname"), "张三");
  EXPECT_EQ(valueOf(bill, "remark"), "货款");

  ASSERT_TRUE(payOn(*swipe, ""));
  auto receipt = std::dynamic_pointer_cast<SwipeResultViewController>(top());
  ASSERT_TRUE(receipt) << top()->className();
  EXPECT_EQ(receipt->businessType(), QRCodeGoPayViewController::kBusinessType);
  EXPECT_EQ(valueOf(lastForm("commitRemitTransaction"), "savMark"), "1");
  EXPECT_EQ(server->lastVerdict("commitRemitTransaction")->retCode, "0000");

  // The receipts of every card: this payment first, then the one before.
  services->navigation->popTo(*list, false);
  settle();
  idle();
  ASSERT_TRUE(inspector().tap("收账记录").isOk());
  idle();
  settle();
  auto records = std::dynamic_pointer_cast<ReceiptRecoderViewController>(top());
  ASSERT_TRUE(records) << top()->className();
  ASSERT_GE(records->recoderArray().size(), 2u);
  EXPECT_EQ(records->recoderArray()[0].dealAmount, "200.00");
  EXPECT_EQ(records->recoderArray()[1].dealAmount, "100.00");
  EXPECT_TRUE(inspector().byText("200.00元"));
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"QRCodePayDetailViewController getBankListForPay"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace nvx
