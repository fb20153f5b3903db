// Collecting into one's own card, new ("我要收款") or saved ("快速收款"), against the stand-in: the
// receipts' rules and limits, the checks in order, the bank chooser and the arrival modes, the
// bill ("queryRemitTrans" 17L) and the commit ("17M") through the real pay screen and receipt.
#include <gtest/gtest.h>

#include "collect/ReceiptCardViewController.h"
#include "collect/ReceiptFailViewController.h"
#include "collect/testing/OwnCardTestFixture.h"
#include "pay/SwipeResultViewController.h"
#include "pay/testing/PayTestSupport.h"
#include "pay/SwipeTimeOutViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/AlertView.h"
#include "transfer/ChooseBankViewController.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;

class OwnCardReceiptTest : public testing::OwnCardTestFixture {
 protected:
  // The three flags decide which arrival modes the form offers for the bank; with none of them set
  // the form is left without a mode. Tests hand the result straight to cbvcd, which skips the
  // chooser screen and its request.
  std::shared_ptr<BankInfos> bank(const char* name, const char* code, bool common, bool batch, bool payment) {
    auto b = std::make_shared<BankInfos>();
    b->setBankName(std::string(name));
    b->setBankCode(std::string(code));
    b->setCommonflag(common);
    b->setBatchflag(batch);
    b->setPaymentflag(payment);
    return b;
  }
  // Enters a complete and valid form: the same card number twice, a name and an amount. The
  // defaults lead straight on from Next, since a Chinese name needs no confirming, while a Latin
  // one such as "Zhang San" brings up an alert first.
  void fill(NewReceiptViewController& form, const std::string& name = "张三", const std::string& amount = "100.00") {
    // The bank goes in before the card number, because picking a bank from the chooser empties
    // that field.
    form.cbvcd(nullptr, bank("中国工商银行", "01020000", true, true, true));
    type(*form.accountField(), "6222020200005678");
    type(*form.reAccountField(), "6222020200005678");
    type(*form.nameField(), name);
    type(*form.amountField(), amount);
    form.closeKeyboards();
  }
  // The list's add button: the form for a new card, loaded.
  std::shared_ptr<NewReceiptViewController> addCard(ReceiptBankViewController& list) {
    list.addCard();
    settle();
    auto form = std::dynamic_pointer_cast<NewReceiptViewController>(top());
    if (form) idle();
    return form;
  }
  // The prompt of Next, and that nothing was asked of the server.
  std::string refusal(BusinessFormViewController& form) {
    settle();
    // Counted after settling and compared with the count after the tap, so the check also holds in
    // a test that has already asked for a bill.
    const size_t bills = calls("queryRemitTrans");
    form.nextButton()->tap();
    idle();
    EXPECT_EQ(calls("queryRemitTrans"), bills);
    return prompt().value_or("<no prompt>");
  }
};

// Walks one form from refused to accepted. Each step after the first repairs the fault the step
// before was refused for and leaves the next one standing, so the sequence of prompts shows the
// order of the checks: agreement, bank, card number, repeated number, name, amount.
TEST_F(OwnCardReceiptTest, TheNewCardFormLoadsTheReceiptRulesAndChecksInItsOrder) {
  auto form = openForm(NewReceiptViewController::create());
  EXPECT_EQ(valueOf(lastQuery("getFee"), "type"), "17L");
  EXPECT_EQ(valueOf(lastQuery("getBusMaxAmount"), "busId"), "17L");
  EXPECT_EQ(form->title(), "我要收款");
  EXPECT_FALSE(form->navigationItem().rightBarButtonItem());
  EXPECT_EQ(form->noteField()->textField()->placeholder(), "现场收款（点击可修改）");
  EXPECT_EQ(form->checkRuleArray().size(), 3u);

  // Exactly at the length limit. One more letter makes 33 and is refused, while "a a" with 30 more
  // letters is 33 characters long but 32 without its blank, and goes on to the amount check.
  const std::string name32(32, 'a');
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string prompt;
  } steps[] = {
      {"not agreed", [&] { form->toggleAgreement(); }, "请勾选已阅读服务协议"},
      {"no bank", [&] { form->toggleAgreement(); }, L("Error_BankName")},
      {"no card", [&] { form->cbvcd(nullptr, bank("中国工商银行", "01020000", true, false, false)); },
       L("Error_BeneficiaryAccount3")},
      {"cards differ",
       [&] {
         type(*form->accountField(), "6222020200005678");
         type(*form->reAccountField(), "6222020200005679");
       },
       L("Error_BeneficiaryAccount4")},
      {"blank name", [&] { type(*form->reAccountField(), "6222020200005678"); type(*form->nameField(), "   "); },
       L("Error_TrueName")},
      {"33 characters", [&] { type(*form->nameField(), name32 + "b"); }, L("Error_NameLength")},
      {"32 characters and blanks pass; no amount", [&] { type(*form->nameField(), "a a" + std::string(30, 'a')); },
       "请输入金额"},
      {"the minimum itself", [&] { type(*form->amountField(), "1.00"); }, L("Error_TransferAmountRule1")},
      {"above the maximum", [&] { type(*form->amountField(), "20000.01"); }, "单笔金额不能超过20000.00元"},
  };
  for (auto& step : steps) {
    step.act();
    form->closeKeyboards();
    EXPECT_EQ(refusal(*form), step.prompt) << step.what;
  }
  // The maximum itself passes the checks: a Latin name is confirmed first.
  type(*form->amountField(), "20000.00");
  form->closeKeyboards();
  settle();
  form->nextButton()->tap();
  // The alert stands between the checks and the bill, so it is there right after the tap and the
  // count of bills below is still zero.
  auto alert = inspector().topAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->tag(), NewReceiptViewController::kCheckAlertTag);
  EXPECT_EQ(alert->message(), "请仔细核对转账信息，填写错误将导致转账失败!");
  EXPECT_EQ(calls("queryRemitTrans"), 0u);
}

TEST_F(OwnCardReceiptTest, RulesThatAreNoMoneyGiveNoFeeAndLimitsThatAreNoMoneyKeepTheDefaultRange) {
  // A minimum fee above the maximum, and limits that are no amounts.
  server->script("getFee", Scripted::success(Json::array({Json::object(
                               {{"feeId", 1}, {"minFee", 500}, {"maxFee", 100}, {"chargeRate", 0.001}, {"transName", "普通到账"}})})),
                 1);
  server->script("getBusMaxAmount",
                 Scripted::success(Json::array({Json::object({{"payAmount", "很多"}, {"minAmount", Json::array()}})})), 1);
  auto form = openForm(NewReceiptViewController::create());
  EXPECT_TRUE(form->checkRuleArray().empty());
  EXPECT_EQ(form->minFen(), 100);
  EXPECT_EQ(form->maxFen(), 2000000);
  fill(*form);
  // No rule: the label keeps what it showed.
  EXPECT_EQ(form->feeText(), "0.00");
  type(*form->amountField(), "20000.01");
  form->closeKeyboards();
  EXPECT_EQ(refusal(*form), "单笔金额不能超过20000.00元");
}

// Follows the modes and the fee through two changes of bank. The chosen mode picks the fee rule,
// so a new bank must drop the old mode and price the typed amount again.
TEST_F(OwnCardReceiptTest, TheChooserOffersTheReceiptBanksAndTheModesFollowTheBanksFlags) {
  auto form = openForm(NewReceiptViewController::create());
  type(*form->amountField(), "100");
  form->closeKeyboards();
  // No mode yet: the fee label stays as it was.
  EXPECT_EQ(form->feeText(), "0.00");
  type(*form->accountField(), "6222020200005678");
  ASSERT_TRUE(inspector().tapCellWithText(L("OpenBank")).isOk());
  auto chooser = std::dynamic_pointer_cast<ChooseBankViewController>(top());
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->busId(), "17L");
  ASSERT_TRUE(awaitReply([&] { return !chooser->banks().empty(); }));
  EXPECT_EQ(valueOf(lastQuery("getBankListForPay"), "busId"), "17L_1");
  // Batch and payment only: two rows, batch first and chosen.
  ASSERT_TRUE(inspector().tapCellWithText("招商银行").isOk());
  settle();
  ASSERT_EQ(top(), form);
  EXPECT_EQ(form->accountField()->textField()->text(), "");
  EXPECT_EQ(form->offeredModes(), (std::vector<int>{NewReceiptViewController::kBatch, NewReceiptViewController::kPayment}));
  EXPECT_EQ(form->transferMode(), NewReceiptViewController::kBatch);
  EXPECT_FALSE(inspector().byText("普通到账"));
  // 100.00 under the batch rule (0.0008, at least 1.50), then the payment rule (at least 3.00).
  EXPECT_EQ(form->feeText(), "1.50");
  ASSERT_TRUE(inspector().tapCellWithText("实时到账").isOk());
  EXPECT_EQ(form->transferMode(), NewReceiptViewController::kPayment);
  EXPECT_EQ(form->feeText(), "3.00");

  // A bank that offers no arrival mode cannot be paid into: said so, nothing is asked.
  form->cbvcd(nullptr, bank("诺维萨测试银行", "09990000", false, false, false));
  // Zero stands for no mode chosen, and with no mode there is no rule to price by, so the fee goes
  // back to 0.00.
  EXPECT_EQ(form->transferMode(), 0);
  EXPECT_EQ(form->feeText(), "0.00") << "nothing of the old bank's mode";
  // The rest of the form is made valid, so that the missing mode is what Next is refused for.
  type(*form->accountField(), "6222020200005678");
  type(*form->reAccountField(), "6222020200005678");
  type(*form->nameField(), "张三");
  form->closeKeyboards();
  EXPECT_EQ(refusal(*form), "该银行暂不支持收款到账");
}

TEST_F(OwnCardReceiptTest, ANewCardIsPaidIntoByCardAndKeptAsAReceivingCard) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto list = push(ReceiptBankViewController::create());
  idle();
  EXPECT_TRUE(list->cardArray().empty());
  auto form = addCard(*list);
  ASSERT_TRUE(form);
  fill(*form);
  ASSERT_NO_FATAL_FAILURE(next(*form));
  auto swipe = awaitSwipe();
  ASSERT_TRUE(swipe) << top()->className() << " " << prompt().value_or("");

  auto bill = lastForm("queryRemitTrans");
  EXPECT_EQ(namesOf(bill), (std::vector<std::string>{"uid", "vercode", "busid", "termid", "mobile", "userToken", "billno",
                                                     "bankname", "ebkcode", "qscode", "ebkname", "blname", "tranType",
                                                     "remark"}));
  EXPECT_EQ(valueOf(bill, "busid"), "17L");
  EXPECT_EQ(valueOf(bill, "billno"), "6222020200005678");
  EXPECT_EQ(valueOf(bill, "tranType"), "1");
  EXPECT_EQ(valueOf(bill, "remark"), "现场收款");
  EXPECT_EQ(server->lastVerdict("queryRemitTrans")->retCode, "0000");
  // The pay screen's rows and display data.
  ASSERT_TRUE(swipe->paymentOrder());
  const PaymentOrder& order = *swipe->paymentOrder();
  std::vector<std::string> rows;
  for (const auto& row : order.summary) rows.push_back(row->leftValue() + "=" + row->rightValue().value_or(""));
  ASSERT_EQ(order.summary.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 3),
            (std::vector<std::string>{"收款人姓名=张三", Strings::localized("ReceivablesBank") + "=中国工商银行",
                                      "收款银行卡=6222 0202 0000 5678"}));
  EXPECT_EQ(order.summary[3]->leftValue(), "付款金额");
  EXPECT_EQ(order.summary[4]->leftValue(), "到账时间");
  EXPECT_EQ(order.summary[5]->leftValue(), Strings::localized("Fee"));
  // In fen: 100.00 x 0.001 is 0.10, raised to the minimum of 2.00, so the card pays 10000 + 200 =
  // 10200.
  EXPECT_EQ(order.summary[5]->amount(), 200);
  EXPECT_EQ(order.summary[6]->leftValue(), Strings::localized("PayCardAmount"));
  EXPECT_EQ(order.summary[6]->amount(), 10200);
  EXPECT_TRUE(order.summary[6]->isRed());
  EXPECT_EQ(order.display.value("K_TRANSACTION_TARGET", ""), "6222 0202 0000 5678");  // the field as it reads
  EXPECT_EQ(order.display.value("K_TRANSACTION_AMOUNT", ""), "100.00");
  ASSERT_TRUE(order.display.contains("NVX_USERCARD"));
  EXPECT_EQ(order.display["NVX_USERCARD"].value("NVX_USERNAME", ""), "张三");
  EXPECT_EQ(order.display.value("NVX_TRANSFER", ""), order.summary[4]->rightValue().value_or("?"));

  ASSERT_TRUE(payOn(*swipe));
  auto receipt = std::dynamic_pointer_cast<SwipeResultViewController>(top());
  ASSERT_TRUE(receipt) << top()->className();
  EXPECT_EQ(receipt->businessType(), NewReceiptViewController::kBusinessType);
  EXPECT_EQ(server->lastVerdict("commitRemitTransaction")->retCode, "0000");
  auto commit = lastForm("commitRemitTransaction");
  // The prepared fields in order, the card's own after them; the request hook signs "fee" and
  // sends it last, as it does "amount".
  auto names = namesOf(commit);
  std::erase(names, "fee");
  // Cuts off the card's own fields; taking the smaller of the two sizes keeps a short list from
  // being padded with empty names.
  names.resize(std::min<size_t>(names.size(), 10));
  EXPECT_EQ(names, (std::vector<std::string>{"uid", "vercode", "busid", "termid", "mobile", "userToken", "billno",
                                             "srcsid", "savMark", "orderId"}));
  EXPECT_EQ(valueOf(commit, "busid"), "17M");
  // A new card is committed with 8, a saved one with 1, as the quick receipt's test shows.
  EXPECT_EQ(valueOf(commit, "savMark"), "8");
  // Twelve digits of fen: 100.00 is 10000, filled up with zeros on the left.
  EXPECT_EQ(valueOf(commit, "amount"), "000000010000");
  // 100.00 under the common rule (0.001, at least 2.00).
  EXPECT_EQ(valueOf(commit, "fee"), "000000000200");
  {
    // The lock lives in this block alone, so it is given back before the list below asks the
    // server again.
    auto lock = server->lock();
    ASSERT_EQ(ownCards().commits.size(), 1u);
    ASSERT_EQ(ownCards().cards[kLoginName].size(), 1u);
    EXPECT_EQ(ownCards().cards[kLoginName][0].cardNo, "6222020200005678");
  }

  // Done goes back to the list of receiving cards, which shows the new card.
  receipt->doneButtonPressed();
  settle();
  EXPECT_EQ(top(), list);
  idle();
  ASSERT_EQ(list->cardArray().size(), 1u);
  EXPECT_TRUE(inspector().byText("中国工商银行(尾号5678)"));
}

// Money received by the next-day mode reaches the card only once the bank settles it: the card's
// page then tells of the receipt as still being processed, where a receipt by the common mode
// shows the card's QR code at once.
TEST_F(OwnCardReceiptTest, AReceiptByTheNextDayModeIsStillBeingProcessedWhenItsCardIsOpened) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto list = push(ReceiptBankViewController::create());
  idle();
  auto form = addCard(*list);
  ASSERT_TRUE(form);
  fill(*form);
  ASSERT_TRUE(inspector().tapCellWithText("次日到账").isOk());
  ASSERT_EQ(form->transferMode(), NewReceiptViewController::kBatch);
  ASSERT_NO_FATAL_FAILURE(next(*form));
  auto swipe = awaitSwipe();
  ASSERT_TRUE(swipe) << top()->className() << " " << prompt().value_or("");
  // The mode travels with the bill: the common one is sent as 1, the next-day one as 2.
  EXPECT_EQ(valueOf(lastForm("queryRemitTrans"), "tranType"), "2");
  ASSERT_TRUE(payOn(*swipe));
  auto receipt = std::dynamic_pointer_cast<SwipeResultViewController>(top());
  ASSERT_TRUE(receipt) << top()->className();
  receipt->doneButtonPressed();
  settle();
  ASSERT_EQ(top(), list);
  idle();

  ASSERT_TRUE(inspector().tapCellWithText("中国工商银行(尾号5678)").isOk());
  idle();
  settle();
  auto fail = std::dynamic_pointer_cast<ReceiptFailViewController>(top());
  ASSERT_TRUE(fail) << top()->className();
  EXPECT_EQ(fail->accountInfo().transState, "10");
  EXPECT_TRUE(inspector().byText("银行处理中"));
}

// The receipt's fee inquiry as the server may fail it: said, and no pay screen opens.
TEST_F(OwnCardReceiptTest, AFailedFeeInquiryIsSaidAndOpensNoPayScreen) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  // The first reply is a proper refusal whose own text is shown; the other two bring no text of
  // the server's, so the form falls back on localized ones.
  struct Case {
    const char* name;
    Scripted reply;
    std::string prompt;
  };
  const Case cases[] = {
      {"a refusal", Scripted::error("3002", "收款卡不支持"), "收款卡不支持"},
      {"the connection lost", Scripted::dropConnection(), Strings::localized("NetworkConnectionFailed")},
      {"a reply that is no envelope", Scripted::badJson(), Strings::localized("Error_Data")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = openForm(NewReceiptViewController::create());
    fill(*form);
    // The count runs on through the cases, so each compares with its own start; exactly one more
    // call means the failed inquiry is not tried again.
    const size_t asked = calls("queryRemitTrans");
    server->script("queryRemitTrans", c.reply, 1);
    ASSERT_NO_FATAL_FAILURE(next(*form));
    EXPECT_EQ(calls("queryRemitTrans"), asked + 1);
    EXPECT_EQ(prompt(), c.prompt);
    EXPECT_EQ(top(), form) << "no pay screen";
    services->navigation->popToRoot(false);
    settle();
  }
}

// The alert stops Next with no bill asked for, and answering it carries on from there without
// another tap on Next. The name is sent as typed, its blank included.
TEST_F(OwnCardReceiptTest, ALatinNameIsConfirmedBeforeTheGateAndTheBill) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto form = openForm(NewReceiptViewController::create());
  fill(*form, "Zhang San");
  settle();
  form->nextButton()->tap();
  ASSERT_TRUE(inspector().topAlert());
  EXPECT_EQ(calls("queryRemitTrans"), 0u);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  ASSERT_TRUE(awaitSwipe()) << top()->className();
  EXPECT_EQ(valueOf(lastForm("queryRemitTrans"), "blname"), "Zhang San");
}

// Checks that an answer arriving after the form is gone does nothing. The reply to queryTrans is
// held, the form is popped and released, and only then does the reply come in; a bill, an alert or
// a new screen at that point would mean the late answer was still acted on.
TEST_F(OwnCardReceiptTest, AFormLeftDuringTheLargeTransferCheckAsksNoBill) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  // Above 50.00 the paying card must be opened for large transfers.
  server->setParameter("DEZZXE0", "0001", Json::array({Json::object({{"dictValue", "提示|50|50000"}})}));
  auto form = openForm(NewReceiptViewController::create());
  fill(*form, "Zhang San");
  settle();
  server->script("queryTrans", Scripted::heldReply(), 1);
  form->nextButton()->tap();
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  ASSERT_TRUE(pump([&] { return server->http().heldCount() == 1; }, 20));

  services->navigation->popToRoot(false);
  std::weak_ptr<NewReceiptViewController> gone = form;
  // The test's own reference has to go too, or the form would live on and the expiry below would
  // prove nothing about callbacks still waiting for the reply.
  form.reset();
  settle();
  EXPECT_TRUE(gone.expired());
  server->http().releaseHeld();
  idle();
  settle();
  EXPECT_EQ(calls("queryRemitTrans"), 0u);
  EXPECT_FALSE(inspector().topAlert());
  EXPECT_EQ(top(), services->navigation->stack().front());
}

// The form showed the fee beside the amount; the card is charged the bill. A bill charging another
// fee or total is told with both figures before the pay screen opens (before any card is read):
// declined, the form stays and nothing is sent; accepted, the pay screen charges the bill's.
TEST_F(OwnCardReceiptTest, ABillChargingOtherThanTheFormShowedIsAskedForBeforeThePayScreenOpens) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  // Fee and price are fen as the bill carries them. The form's own figures for 100.00 are 200 and
  // 10000 + 200 = 10200; the last three rows change the fee, the price or both, since a difference
  // in either must be asked about.
  const struct {
    const char* name;
    const char* fee;
    const char* price;
    const char* told;  // nullptr: the pay screen opens at once
  } cases[] = {
      {"the form's figures", "200", "10200", nullptr},
      {"a higher fee", "250", "10250",
       "您确认的手续费为2.00元，刷卡金额102.00元；本次实际手续费为2.50元，刷卡金额102.50元。是否继续付款？"},
      {"another fee, the form's total", "250", "10200",
       "您确认的手续费为2.00元，刷卡金额102.00元；本次实际手续费为2.50元，刷卡金额102.00元。是否继续付款？"},
      {"the form's fee, another total", "200", "10300",
       "您确认的手续费为2.00元，刷卡金额102.00元；本次实际手续费为2.00元，刷卡金额103.00元。是否继续付款？"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = openForm(NewReceiptViewController::create());
    fill(*form);
    ASSERT_EQ(form->feeText(), "2.00");
    const auto bill = Scripted::success(Json::object({{"sid", "R9"}, {"price", c.price}, {"fee", c.fee}}));
    if (c.told) {
      // Serves one bill, and declining uses it up; the second Next asks anew, so the same bill is
      // scripted again below.
      server->script("queryRemitTrans", bill, 1);
      ASSERT_NO_FATAL_FAILURE(next(*form));
      auto alert = platform::ui::AlertView::top();
      ASSERT_TRUE(alert);
      EXPECT_EQ(alert->title(), ConfirmedCharge::kTitle);
      EXPECT_EQ(alert->message(), c.told);
      ASSERT_TRUE(inspector().answerAlert(ConfirmedCharge::kCancel).isOk());
      settle();
      EXPECT_EQ(top(), form) << "no pay screen";
    }
    server->script("queryRemitTrans", bill, 1);
    ASSERT_NO_FATAL_FAILURE(next(*form));
    if (c.told) {
      ASSERT_TRUE(inspector().answerAlert(ConfirmedCharge::kGoOn).isOk());
    }
    auto swipe = awaitSwipe();
    ASSERT_TRUE(swipe && swipe->paymentOrder()) << top()->className();
    // The charge is the bill's price as it stands, not amount plus fee: in the third row the fee
    // is 250 and the charge still 10200, not 10250.
    EXPECT_EQ(swipe->paymentOrder()->amountFen, std::stoll(c.price));
    services->navigation->popToRoot(false);
    settle();
  }
  EXPECT_EQ(calls("commitRemitTransaction"), 0u);
}

// The bank, card number and name come from the saved record, so the amount is what remains to be
// checked and an untouched form already reaches that check. The commit goes out with savMark 1 and
// the count of kept cards stays at one.
TEST_F(OwnCardReceiptTest, ASavedCardChecksOnlyTheAmountAndPaysWithoutSavingAgain) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  const auto card = keepCard();
  GetUserCardRecordEntity entity;
  entity.accountName = card.accountName;
  entity.bankName = card.bankName;
  entity.cardNo = card.cardNo;
  entity.bankCode = card.bankCode;
  auto form = openForm(QuickReceiptViewController::create(entity, *bank("中国工商银行", "01020000", true, true, true)));
  EXPECT_EQ(form->title(), "快速收款");
  EXPECT_TRUE(inspector().byText("6222020200001234"));
  EXPECT_EQ(form->transferMode(), QuickReceiptViewController::kCommon);
  // An empty amount reads as 0 and fails the minimum; the maximum itself passes.
  EXPECT_EQ(refusal(*form), L("Error_TransferAmountRule1"));
  type(*form->amountField(), "1.01");
  form->closeKeyboards();
  // 1.01 x 0.001 is far below the minimum fee.
  EXPECT_EQ(form->feeText(), "2.00");
  type(*form->amountField(), "2345.67");
  form->closeKeyboards();
  // 2345.67 x 0.001 = 2.34567: up to the next fen.
  EXPECT_EQ(form->feeText(), "2.35");
  // 2345.61 x 0.001 = 2.34561, which again comes to 2.35, the 235 fen the commit below carries.
  type(*form->amountField(), "2345.61");
  form->closeKeyboards();
  EXPECT_EQ(form->feeText(), "2.35");
  ASSERT_NO_FATAL_FAILURE(next(*form));
  auto swipe = awaitSwipe();
  ASSERT_TRUE(swipe) << prompt().value_or("");
  ASSERT_TRUE(swipe->paymentOrder());
  EXPECT_EQ(testing::describeTraits(swipe->paymentOrder()->traits), "pin:optional button:返回首页")
      << "the quick receipt's only way on is home";
  auto bill = lastForm("queryRemitTrans");
  EXPECT_EQ(valueOf(bill, "remark"), "");
  EXPECT_EQ(valueOf(bill, "blname"), "张三");
  EXPECT_EQ(valueOf(bill, "billno"), "6222020200001234");

  ASSERT_TRUE(payOn(*swipe));
  auto receipt = std::dynamic_pointer_cast<SwipeResultViewController>(top());
  ASSERT_TRUE(receipt) << top()->className();
  EXPECT_EQ(receipt->businessType(), QuickReceiptViewController::kBusinessType);
  auto commit = lastForm("commitRemitTransaction");
  auto names = namesOf(commit);
  std::erase(names, "fee");
  names.resize(std::min<size_t>(names.size(), 10));
  EXPECT_EQ(names, (std::vector<std::string>{"uid", "vercode", "busid", "termid", "mobile", "userToken", "billno",
                                             "srcsid", "savMark", "orderId"}));
  EXPECT_EQ(valueOf(commit, "fee"), "000000000235");
  EXPECT_EQ(valueOf(commit, "savMark"), "1");
  EXPECT_EQ(server->lastVerdict("commitRemitTransaction")->retCode, "0000");
  auto lock = server->lock();
  EXPECT_EQ(ownCards().cards[kLoginName].size(), 1u);
}

// A lost answer after the server has done the work is not a plain failure: the money may have
// moved, so the app shows the time-out page and leaves the commit alone. Sending it again could
// charge the card twice.
TEST_F(OwnCardReceiptTest, ACommitWhoseOutcomeIsUnknownShowsTheTimeOutPageAndIsNotSentAgain) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto form = openForm(NewReceiptViewController::create());
  fill(*form);
  ASSERT_NO_FATAL_FAILURE(next(*form));
  auto swipe = awaitSwipe();
  ASSERT_TRUE(swipe);
  server->script("commitRemitTransaction", Scripted::dropAfterProcessing(), 1);
  ASSERT_TRUE(payOn(*swipe));
  platform::RunLoop::main().advance(2);
  ASSERT_TRUE(std::dynamic_pointer_cast<SwipeTimeOutViewController>(top())) << top()->className();
  // Runs the clock well on, so that a retry set on a timer would show up in the count.
  platform::RunLoop::main().advance(60);
  EXPECT_EQ(calls("commitRemitTransaction"), 1u);
  auto lock = server->lock();
  EXPECT_EQ(ownCards().commits.size(), 1u);
}

}  // namespace
}  // namespace nvx
