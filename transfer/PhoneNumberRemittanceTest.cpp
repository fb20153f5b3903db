// Remittance to a mobile number against the main-API stand-in: the server's limits, the form's
// checks in their order, the picked contact, and the bill and commit handed to the multi-pay screen.
#include <gtest/gtest.h>

#include <map>

#include "app/ui/NVXBaseProtocolViewController.h"
#include "pay/SwiperCommitFailViewController.h"
#include "pay/testing/PayTestSupport.h"
#include "pay/testing/WalletPayment.h"
#include "platform/foundation/Strings.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/PayRoutes.h"
#include "transfer/PhoneNumberRemittanceViewController.h"
#include "transfer/testing/TransferTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Names = std::vector<std::string>;
using Scripted = standin::MainApiStandin::Scripted;

// Takes the place of the multi-pay screen under its registered name. It has to be a
// PaymentOrderScreen, because openPaymentOrder casts to that type and returns null otherwise. The
// order stays empty until one is handed over.
class RecordingMultiPay : public testing::NamedTestScreen, public PaymentOrderScreen {
 public:
  RecordingMultiPay() : NamedTestScreen(PaymentOrder::kMultiPayScreen) {}
  void setPaymentOrder(PaymentOrder o) override { order = std::move(o); }
  std::optional<PaymentOrder> order;
};

// The limits parameter as the server sends it: one row whose value is a text of three parts
// divided by bars, the tip, the minimum and the maximum, both in yuan.
Json limits(const std::string& value) { return Json::array({Json::object({{"dictValue", value}})}); }

class PhoneNumberRemittanceTest : public testing::TransferTestFixture {
 protected:
  void SetUp() override {
    TransferTestFixture::SetUp();
    // The factory captures the shared vector and not the fixture, so it stays valid in the shared
    // registry even after the test object is gone.
    ScreenRegistry::shared().add(PaymentOrder::kMultiPayScreen, [opened = opened_] {
      auto screen = std::make_shared<RecordingMultiPay>();
      opened->push_back(screen);
      return screen;
    });
  }
  // Call this before openForm, because the form asks for its limits as it appears.
  void setLimits(const std::string& value) { server->setParameter("MNHK0", "0001", limits(value)); }
  // Returns after a new limits request has led to either limits or a prompt. The form may
  // therefore be one that is about to close, and a test that needs the limits has to check them.
  std::shared_ptr<PhoneNumberRemittanceViewController> openForm() {
    const size_t before = calls("getParameter");
    auto form = push(PhoneNumberRemittanceViewController::create());
    EXPECT_TRUE(awaitReply([&] { return calls("getParameter") > before && (form->limits() || prompt()); }));
    return form;
  }
  // Empties all three fields and then types the values that are not empty, so an empty argument
  // means a blank field and nothing is left over from the previous case.
  void fill(PhoneNumberRemittanceViewController& form, const std::string& phone, const std::string& again,
            const std::string& amount) {
    settle();  // a prompt covers the fields while it is up
    auto in = inspector();
    form.phoneTf()->setText("");
    form.rePhoneTf()->setText("");
    form.moneyTf()->setText("");
    if (!phone.empty()) {
      auto typed = in.type(*form.phoneTf(), phone);
      ASSERT_TRUE(typed.isOk()) << typed.message();
    }
    // A picked contact has no confirmation row, so there is no field on the screen to type into.
    if (!again.empty() && !form.isPhonePicked()) {
      auto typed = in.type(*form.rePhoneTf(), again);
      ASSERT_TRUE(typed.isOk()) << typed.message();
    }
    if (!amount.empty()) {
      auto typed = in.type(*form.moneyTf(), amount);
      ASSERT_TRUE(typed.isOk()) << typed.message();
    }
  }
  // The real multi-pay screen, opened on the bill of a remittance of amount to a picked contact,
  // for a wallet that asks no pay password; nothing when it did not open.
  std::shared_ptr<NVXMultPayViewController> remitFromWallet(const std::string& amount) {
    testing::openWalletWithoutPassword();
    auto form = openForm();
    // Picking the contact spares the second entry of the number, leaving just the amount to type.
    form->getPhoneNumberSuccess("13912345678");
    settle();
    EXPECT_TRUE(inspector().type(*form->moneyTf(), amount).isOk());
    form->theNextStep();
    EXPECT_TRUE(pump([&] { return std::dynamic_pointer_cast<NVXMultPayViewController>(top()) != nullptr; }));
    return std::dynamic_pointer_cast<NVXMultPayViewController>(top());
  }
  // Clears the old prompt, presses the button and reads the prompt at once, without waiting. That
  // suits the form's own checks; a refusal that comes from the server has to be awaited instead.
  std::optional<std::string> nextPrompt(PhoneNumberRemittanceViewController& form) {
    settle();
    form.theNextStep();
    return prompt();
  }
  std::shared_ptr<std::vector<std::shared_ptr<RecordingMultiPay>>> opened_ =
      std::make_shared<std::vector<std::shared_ptr<RecordingMultiPay>>>();
};

TEST_F(PhoneNumberRemittanceTest, TheLimitsComeOnAppearanceAndUnreadableOnesCloseTheScreen) {
  // The limits are given in yuan and kept in fen: 1 becomes 100 and 5000.50 becomes 500050. The
  // text on the form drops the part below a yuan and shows 5000.
  setLimits("每笔限额说明|1|5000.50");
  auto form = openForm();
  ASSERT_TRUE(form->limits());
  EXPECT_EQ(form->limits()->minFen, 100);
  EXPECT_EQ(form->limits()->maxFen, 500050);
  EXPECT_EQ(form->maximumText(), "*每笔最多5000元");
  EXPECT_TRUE(inspector().byText("*每笔最多5000元"));
  EXPECT_EQ(form->title(), "手机号汇款");
  services->navigation->popToRoot(false);

  // Each value here breaks one rule: three parts, a minimum no higher than the maximum, numbers in
  // both places, and no negative limit. All of them end in the same data error and a closed
  // screen.
  struct Case {
    const char* name;
    std::string value;
    std::string prompt;
  } cases[] = {
      {"two parts", "说明|1", Strings::localized("Error_Data")},
      {"minimum above maximum", "说明|6000|5000", Strings::localized("Error_Data")},
      {"text limit", "说明|一元|5000", Strings::localized("Error_Data")},
      {"negative limit", "说明|-1|5000", Strings::localized("Error_Data")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setLimits(c.value);
    auto bad = openForm();
    EXPECT_EQ(prompt(), c.prompt);
    settle();
    EXPECT_NE(top(), bad);
    services->navigation->popToRoot(false);
  }
  // When the request itself is refused, the prompt is the server's own text and not the general
  // data error, but the screen closes just the same.
  server->script("getParameter", Scripted::error("4001", "参数不存在"), 1);
  auto refused = openForm();
  EXPECT_EQ(prompt(), "参数不存在");
  settle();
  EXPECT_NE(top(), refused);
}

TEST_F(PhoneNumberRemittanceTest, MoreAppearsFromEightyCharactersOfTip) {
  for (size_t length : {79u, 80u}) {
    SCOPED_TRACE(length);
    std::string tip;
    // This character takes three bytes in UTF-8, so 79 of them are 237 bytes. A limit counted in
    // bytes would show the button in both rounds.
    for (size_t i = 0; i < length; ++i) tip += "额";
    setLimits(tip + "|1|5000");
    auto form = openForm();
    EXPECT_EQ((inspector().byText("更多") != nullptr), length >= 80);
    if (length >= 80) {
      ASSERT_TRUE(inspector().tap("更多").isOk());
      settle();
      auto page = std::dynamic_pointer_cast<NVXBaseProtocolViewController>(top());
      ASSERT_TRUE(page);
      EXPECT_EQ(page->title(), "手机汇款业务说明");
      EXPECT_EQ(page->remoteUrl().rfind("https://", 0), 0u);
      EXPECT_NE(page->remoteUrl().find("/nvxmbl/html/mobile_more.html"), std::string::npos);
    }
    services->navigation->popToRoot(false);
  }
}

// Each case passes the checks of the cases before it and fails the next one, with the later fields
// left blank at first, so the prompt shown proves the order of the checks.
TEST_F(PhoneNumberRemittanceTest, TheChecksStopInTheirOrderWithTheirTexts) {
  // With limits of 10 and 5000, the amounts 9.99 and 5000.01 lie one fen outside. The last case
  // uses exactly 10, which has to get past the amount check to reach the agreement.
  setLimits("说明|10|5000");
  auto form = openForm();
  struct Case {
    const char* name;
    std::string phone, again, amount;
    bool untick;
    std::string prompt;
  } cases[] = {
      {"bad number", "2380000000", "", "", false, "手机号输入错误"},
      {"no confirmation", "13912345678", "", "", false, "请再次输入收款手机号"},
      {"confirmation differs", "13912345678", "13912345679", "", false, "两次收款手机号输入不一致"},
      {"no amount", "13912345678", "13912345678", "", false, "请输入收款金额"},
      {"zero", "13912345678", "13912345678", "0", false, "请输入收款金额"},
      {"one fen below the minimum", "13912345678", "13912345678", "9.99", false, "手机号汇款单笔最低不少于10.00元"},
      {"one fen above the maximum", "13912345678", "13912345678", "5000.01", false, "手机号汇款单笔限额5000.00元"},
      {"agreement not ticked", "13912345678", "13912345678", "10", true, "请勾选诺维萨手机号收款服务协议"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(*form, c.phone, c.again, c.amount);
    // selectChange flips the tick, so the second call after the check puts it back.
    if (c.untick) form->agreeView()->selectChange();
    EXPECT_EQ(nextPrompt(*form), c.prompt);
    if (c.untick) form->agreeView()->selectChange();
  }
  // The bill inquiry is sent only once the form's checks pass, so none of these cases may have
  // reached the server.
  EXPECT_EQ(calls("queryTrans"), 0u);
}

TEST_F(PhoneNumberRemittanceTest, APickedContactHidesTheConfirmationUntilTheNumberIsEdited) {
  auto form = openForm();
  EXPECT_EQ(form->tableView()->numberOfRows(0), 2);
  form->getPhoneNumberSuccess("13912345678");
  EXPECT_TRUE(form->isPhonePicked());
  // The section drops from two rows to one as the confirmation row goes away.
  EXPECT_EQ(form->tableView()->numberOfRows(0), 1);
  EXPECT_EQ(form->phoneTf()->text(), "139-1234-5678");
  // Editing the picked number brings the confirmation back; the new number is the one used.
  form->phoneTf()->setText("");
  ASSERT_TRUE(inspector().type(*form->phoneTf(), "13700001111").isOk());
  settle();
  form->phoneTf()->resignFirstResponder();
  EXPECT_FALSE(form->isPhonePicked());
  EXPECT_EQ(form->tableView()->numberOfRows(0), 2);
  // phoneNumber() gives bare digits, although the field itself shows a number split 3-4-4.
  EXPECT_EQ(form->phoneNumber(), "13700001111");
}

TEST_F(PhoneNumberRemittanceTest, LimitsAreInclusiveAndTheBillAndCommitGoToTheMultiPayScreen) {
  // An assertion that fails inside a helper leaves only that helper; this wrapper stops the test
  // as well. The sign-in supplies the terminal number that the inquiry sends below.
  ASSERT_NO_FATAL_FAILURE(signInVirtualTerminal());
  setLimits("说明|10|5000");
  {
    // The inner block gives the lock back before the form sends its requests.
    auto lock = server->lock();
    transferState().remitFeeFen = 150;
  }
  auto form = openForm();
  form->getPhoneNumberSuccess("13912345678");
  // Both limits themselves must be accepted. The checks after the loop look at the last round, so
  // they expect 5000.
  for (const char* amount : {"10", "5000"}) {
    SCOPED_TRACE(amount);
    settle();
    form->moneyTf()->setText("");
    ASSERT_TRUE(inspector().type(*form->moneyTf(), amount).isOk());
    const size_t before = opened_->size();
    form->theNextStep();
    ASSERT_TRUE(pump([&] { return opened_->size() > before; }));
    // Goes back to the same form, which still has its picked contact, so the next round changes
    // nothing but the amount.
    services->navigation->popTo(*form, false);
  }
  EXPECT_EQ(lastFieldNames("queryTrans"),
            (Names{"uid", "vercode", "mobile", "userToken", "busid", "billno", "termid"}));
  auto inquiry = lastRequestTo("queryTrans");
  EXPECT_EQ(inquiry->formValue("busid"), "199");
  // The bill number is the prefix 310200 followed by the payee's eleven digits.
  EXPECT_EQ(inquiry->formValue("billno"), "31020013912345678");
  // The inquiry writes the amount in fen, padded with zeros to twelve digits: 5000 yuan is 500000
  // fen. The commit below writes the same amount in yuan, as 5000.00.
  EXPECT_EQ(inquiry->formValue("amount"), "000000500000");
  EXPECT_EQ(inquiry->formValue("termid"), kVirtualTermid);

  const PaymentOrder& order = *opened_->back()->order;
  EXPECT_EQ(order.traits.businessType, 37);
  EXPECT_EQ(testing::describeTraits(order.traits), "wallet:0601+limits button:继续汇款 button:返回首页");
  EXPECT_EQ(order.payScreen, PaymentOrder::kMultiPayScreen);
  ASSERT_EQ(order.summary.size(), 4u);
  EXPECT_FALSE(order.prompt);
  // The rows are the payee, the amount, the fee and the total: 500000 + 150 = 500150 fen.
  EXPECT_EQ(order.summary[0]->rightValue(), "139-1234-5678");
  EXPECT_EQ(order.summary[1]->amount(), 500000);
  EXPECT_EQ(order.summary[2]->amount(), 150);
  EXPECT_EQ(order.summary[3]->amount(), 500150);
  EXPECT_TRUE(order.summary[3]->isRed());
  EXPECT_EQ(order.display.value("K_TRANSACTION_TARGET", ""), "13912345678");
  EXPECT_EQ(order.display.value("K_TRANSACTION_AMOUNT", ""), "5000.00");
  EXPECT_EQ(order.display.value("K_TRANSACTION_INFO", ""), "汇款至手机号13912345678");
  // The vector keeps the order in which the fields are sent, which the map would lose by sorting
  // its keys.
  std::vector<std::string> names;
  std::map<std::string, std::string> values;
  auto commit = order.commit.build();
  for (const auto& f : commit->postFields()) {
    names.push_back(f.key);
    values[f.key] = f.value;
  }
  EXPECT_EQ(names, (Names{"wallet", "uid", "vercode", "busid", "termid", "mobile", "userToken", "srcsid", "billno",
                          "amount", "issms", "mobileno"}));
  // The amount is what the user remits, not the price the card pays (amount + fee); the bill
  // number is the inquiry's, the payee's phone behind its prefix.
  EXPECT_EQ(values["busid"], "19A");
  EXPECT_EQ(values["amount"], "5000.00");
  EXPECT_EQ(values["billno"], "31020013912345678");
  EXPECT_EQ(values["mobileno"], "13912345678");
  auto lock = server->lock();
  // The commit's srcsid must lead to a bill that the server holds; this is what ties the payment
  // to the inquiry made before it.
  const auto bill = transferState().bills.find(values["srcsid"]);
  ASSERT_NE(bill, transferState().bills.end()) << values["srcsid"];
  EXPECT_EQ(bill->second.billno, values["billno"]);
  EXPECT_EQ(bill->second.amountFen, 500000);
}

// A remittance with a fee paid from the wallet on the real multi-pay screen: the wallet's commit
// names the price the screen showed (the amount and the fee), the server takes it, and exactly that
// leaves the wallet.
TEST_F(PhoneNumberRemittanceTest, FromTheWalletTheAmountAndItsFeeLeaveTheWalletAsThePayScreenShowedThem) {
  ASSERT_NO_FATAL_FAILURE(signInVirtualTerminal());
  setLimits("说明|1|5000");
  {
    auto lock = server->lock();
    transferState().remitFeeFen = 150;
  }
  // 30 yuan is 3000 fen, and the fee of 150 brings the price paid to 3150.
  auto multi = remitFromWallet("30");
  ASSERT_TRUE(multi);
  ASSERT_NO_FATAL_FAILURE(testing::payFromWallet(*multi, 3150));

  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->retCode, "0000");
  EXPECT_EQ(lastRequestTo("commitTransaction")->formValue("amount"), "000000003150");
  auto lock = server->lock();
  const auto& wallet = server->feature<standin::MultiPayState>();
  ASSERT_EQ(wallet.commits.size(), 1u);
  EXPECT_EQ(wallet.commits[0].amountFen, 3150);
  // The wallet starts with 10000 fen and keeps 6850.
  EXPECT_EQ(wallet.balanceFen, 10000 - 3150);
  ASSERT_EQ(transferState().commits.size(), 1u);
  EXPECT_EQ(transferState().commits[0].amountFen, 3000) << "what the payee receives";
}

// A bill the server already counts as paid (its card commit accepted) is refused when it is
// committed again: the failure page shows the service's own text for it, the remittance is not
// booked again and nothing leaves the wallet.
TEST_F(PhoneNumberRemittanceTest, ABillPaidBeforeIsRefusedWithTheServicesTextAndMovesNothing) {
  ASSERT_NO_FATAL_FAILURE(signInVirtualTerminal());
  setLimits("说明|1|5000");
  // No fee is set in this test, so the price stays at 3000 fen.
  auto multi = remitFromWallet("30");
  ASSERT_TRUE(multi);
  {
    auto lock = server->lock();
    // The inquiry has created exactly one bill, so the first entry is the one that the pay screen
    // is about to commit.
    ASSERT_EQ(transferState().bills.size(), 1u);
    const std::string sid = transferState().bills.begin()->first;
    // Records an accepted card commit for that bill directly in the server's state, so that the
    // wallet payment below becomes the second one.
    server->feature<standin::PayState>().commits.push_back(
        {"commitTransaction", "19A", std::string(standin::fixture::kReaderTermid), 3000, sid, true});
  }
  ASSERT_NO_FATAL_FAILURE(testing::payFromWallet(*multi, 3000));
  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->retCode, "3003");
  settle();
  EXPECT_EQ(top()->className(), SwiperCommitFailViewController::kClassName);
  EXPECT_TRUE(inspector().byText("交易已支付")) << inspector().render();
  EXPECT_FALSE(inspector().containingText("成功")) << inspector().render();
  auto lock = server->lock();
  EXPECT_TRUE(transferState().commits.empty());
  // The full 10000 fen are still there, so the refusal came without a deduction.
  EXPECT_EQ(server->feature<standin::MultiPayState>().balanceFen, 10000);
}

TEST_F(PhoneNumberRemittanceTest, AFailedInquiryPromptsAndTheFormKeepsItsValues) {
  ASSERT_NO_FATAL_FAILURE(signInVirtualTerminal());
  setLimits("说明|1|5000");
  auto form = openForm();
  fill(*form, "13912345678", "13912345678", "20");
  // The first reply is a refusal with a text of its own. The second counts as a success but
  // carries a price and nothing else, and the form has to stop there too.
  for (auto scripted : {Scripted::error("6001", "收款人未开通钱包"),
                        Scripted::success(Json::object({{"price", "2000"}}))}) {
    server->script("queryTrans", scripted, 1);
    const size_t before = calls("queryTrans");
    // Clears the prompt of the previous round, so that the wait below cannot end on it.
    settle();
    form->theNextStep();
    ASSERT_TRUE(awaitReply([&] { return calls("queryTrans") > before && prompt(); }));
    EXPECT_TRUE(prompt() == std::optional<std::string>("收款人未开通钱包") ||
                prompt() == Strings::localized("Error_Data"));
  }
  EXPECT_TRUE(opened_->empty());
  // The typed 20 is shown with two decimals, and the failures leave it that way, so the user can
  // try again without typing.
  EXPECT_EQ(form->moneyTf()->text(), "20.00");
  EXPECT_EQ(top(), form);
}

}  // namespace
}  // namespace nvx
