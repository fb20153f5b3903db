// The card-swipe repayment form against the main-API stand-in: its checks in order, the issuer
// check, the repay date, the payment order it hands to the swipe screen; and a repayment paid end
// to end, as another app opens it, with the real swipe screen, the reader box and the fee alert.
#include <gtest/gtest.h>

#include "app/ui/NVXKeyboardView.h"
#include "pay/PayResultScreen.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwipeViewController.h"
#include "pay/testing/SwipeAndPin.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/Settle.h"
#include "repay/CCRepayInputViewController.h"
#include "repay/CCRepayRemindPickerView.h"
#include "repay/CardReminderManager.h"
#include "repay/CreditCardRepaymentViewController.h"
#include "platform/foundation/Calendar.h"
#include "repay/testing/RepayTestFixture.h"
#include "standin/mainapi/PayRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;
using standin::RepayState;

// The tests also spell this number out, as "6225 8800 0000 0001" and in the getBankInfo path, so
// the constant and those literals must stay the same card.
const std::string kSwipeCredit(RepayState::kCreditCardPan);

// Takes the swipe screen's place under its registered name and only keeps the order it is given.
// The order is optional, so a screen opened without one can be told from one that received it.
class RecordingSwipe : public testing::NamedTestScreen, public PaymentOrderScreen {
 public:
  RecordingSwipe() : NamedTestScreen(PaymentOrder::kSwipeScreen) {}
  void setPaymentOrder(PaymentOrder o) override { order = std::move(o); }
  std::optional<PaymentOrder> order;
};

// Shared ground for the form's tests: it opens the form through the registry, fills it, presses
// Next and records which swipe screens were opened. A test that expects an order calls
// recordSwipes before Next; the paid tests below derive from this class but register the real
// swipe screen instead.
class CreditCardRepaymentTest : public testing::RepayTestFixture {
 protected:
  // The factory captures a copy of the shared pointer, not the fixture, so it stays valid for as
  // long as the registry keeps it. Each screen it makes is appended to opened_, which is how tests
  // see that an order was handed over.
  void recordSwipes() {
    ScreenRegistry::shared().add(PaymentOrder::kSwipeScreen, [opened = opened_] {
      auto screen = std::make_shared<RecordingSwipe>();
      opened->push_back(screen);
      return screen;
    });
  }
  // Returns null, after a recorded failure, if the registry yields something other than the form.
  std::shared_ptr<CreditCardRepaymentViewController> openForm() {
    auto screen = ScreenRegistry::shared().create(CreditCardRepaymentViewController::kClassName);
    auto form = std::dynamic_pointer_cast<CreditCardRepaymentViewController>(screen);
    EXPECT_TRUE(form);
    return form ? push(form) : nullptr;
  }
  void type(FormField& field, const std::string& text) {
    // Empty text means the field is not touched at all, which is how the cases leave an entry out.
    if (text.empty()) return;
    auto typed = inspector().type(*field.textField(), text);
    ASSERT_TRUE(typed.isOk()) << typed.message();
  }
  void fill(CreditCardRepaymentViewController& form, const std::string& card, const std::string& again,
            const std::string& amount) {
    type(*form.creditCardNumberField(), card);
    // A form whose card came from a list or a record has no second entry field, so the repeated
    // number is skipped there.
    if (!form.isFromCreditCardList()) type(*form.reputCreditCardNumberField(), again);
    type(*form.payMoneysField(), amount);
  }
  // Next, then whatever it asked of the server has been answered.
  std::optional<std::string> next(CreditCardRepaymentViewController& form) {
    settle();
    form.nextButton()->tap();
    // The reader gate talks to the box while virtual time passes; a prompt is read before it goes.
    pump([&] { return !form.isInquiryRunning() && (prompt() || !opened_->empty() || top().get() != &form); }, 10);
    // The prompt's text, or nullopt when the form raised none; tests read nullopt as "the form
    // went on".
    return prompt();
  }

  // Held by shared pointer because the registry's factory appends to it too. It is not emptied
  // between the steps of a test, so it grows with each order opened.
  std::shared_ptr<std::vector<std::shared_ptr<RecordingSwipe>>> opened_ =
      std::make_shared<std::vector<std::shared_ptr<RecordingSwipe>>>();
};

// Each case breaks one check and fills in what the earlier checks need, so its prompt shows which
// check stopped the form. The numbers matter: by the Luhn sum 6225880000000001 gives 30 and
// passes, while the same number ending in 2 gives 31 and fails. The differing second entry, ending
// in 19, gives 40 and is itself well formed, so only the mismatch can refuse it. No reader box is
// started, as these refusals come before it is needed.
TEST_F(CreditCardRepaymentTest, TheChecksRunInOrderAndNothingIsSentBeforeThemAll) {
  recordSwipes();
  struct Case {
    const char* name;
    std::string card, again, amount;
    bool sms;
    std::string phone;  // typed over the login name when the notice is on
    const char* prompt;
  } cases[] = {
      {"no card", "", "", "", false, "", "Error_RepaymentCreditCardNumberNotNull"},
      {"nine digits", "622588000", "622588000", "10", false, "", "Error_RepaymentCreditCardNumberNotNull"},
      {"sixteen digits failing the check digit", "6225880000000002", "6225880000000002", "10", false, "",
       "Error_RepaymentCreditCardNumberNotNull"},
      {"no second entry", kSwipeCredit, "", "10", false, "", "Error_ConfirmRepaymentCreditCardNotNull"},
      {"a second entry that differs", kSwipeCredit, "6225880000000019", "10", false, "", "Error_ConfirmRepaymentCreditCard"},
      {"no amount", kSwipeCredit, kSwipeCredit, "", false, "", "Error_EnterAmountNotNull"},
      {"a zero amount", kSwipeCredit, kSwipeCredit, "0", false, "", "Error_EnterAmountNotNull"},
      {"a notice without a number", kSwipeCredit, kSwipeCredit, "10", true, "-", "Error_EnterMobileNumber"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = openForm();
    fill(*form, c.card, c.again, c.amount);
    if (c.sms) {
      form->smsSwitch()->tap();
      // Turning the notice on offers the login name as the number, so the field must be cleared to
      // reach the missing-number check.
      if (c.phone == "-") form->phoneNumberField()->clear();
    }
    EXPECT_EQ(next(*form), Strings::localized(c.prompt));
    // Each case starts from a new form; the old one is removed and its transitions settle before
    // the next is pushed.
    services->navigation->popToRoot(false);
    settle();
  }
  // Counted after the loop, so a single request from any of the cases would fail the test.
  EXPECT_EQ(calls("getbankByCardNo"), 0u);
  EXPECT_EQ(calls("getBankInfo"), 0u);
  EXPECT_TRUE(opened_->empty());
}

// Checks the delay from both sides: at 1.5 seconds the field has no focus, at 1.5 + 1 = 2.5 it
// has.
TEST_F(CreditCardRepaymentTest, ARefusedCardNumberTakesTheKeyboardAgainTwoSecondsAfterItsPrompt) {
  recordSwipes();
  auto form = openForm();
  fill(*form, "6225880000000002", "6225880000000002", "10");
  settle();
  // Tapped directly, not through next(), because that helper lets virtual time pass and would blur
  // the delay measured below.
  form->nextButton()->tap();
  EXPECT_EQ(prompt(), Strings::localized("Error_RepaymentCreditCardNumberNotNull"));
  const auto& card = form->creditCardNumberField()->textField();
  platform::RunLoop::main().advance(1.5);
  EXPECT_FALSE(card->isFirstResponder());
  platform::RunLoop::main().advance(1);
  EXPECT_TRUE(card->isFirstResponder());
  // Corrected, the form goes on; a refusal after the card check leaves the keyboard closed.
  form->creditCardNumberField()->clear();
  card->setText("");
  type(*form->creditCardNumberField(), kSwipeCredit);
  type(*form->reputCreditCardNumberField(), "6225880000000019");
  EXPECT_EQ(next(*form), Strings::localized("Error_ConfirmRepaymentCreditCard"));
  // Three seconds are longer than the two-second delay, so a focus scheduled by this refusal would
  // have arrived by now.
  platform::RunLoop::main().advance(3);
  EXPECT_FALSE(card->isFirstResponder());
  EXPECT_FALSE(form->reputCreditCardNumberField()->textField()->isFirstResponder());
  EXPECT_EQ(calls("getbankByCardNo"), 0u);
}

// The issuer lookup must positively say "credit card": another kind of card, an error, an answer
// of the wrong shape and a lost connection all end in the same prompt. The debit number passes the
// check digit (Luhn sum 20), so it is the lookup that turns it away.
TEST_F(CreditCardRepaymentTest, OnlyACreditCardIsRepaidAndAFailedLookupRefusesToo) {
  recordSwipes();
  // The form talks to the reader box before it goes on, so the box must be running for the lookup
  // to be reached.
  ASSERT_NO_FATAL_FAILURE(startBox());
  struct Case {
    const char* name;
    std::string card;
    // nullopt leaves the answer to the server's own card data; a value replaces the answer to one
    // lookup.
    std::optional<Scripted> script;
  } cases[] = {
      {"a debit card", "6217000000000006", std::nullopt},
      {"a prepaid card", "6234560000000003", std::nullopt},
      {"an unknown card", "6011000000000004", std::nullopt},
      {"a lookup refused", kSwipeCredit, Scripted::error("2005", "未知卡号")},
      {"a lookup answered with no object", kSwipeCredit, Scripted::success(Json("0002"))},
      {"a lookup lost", kSwipeCredit, Scripted::dropConnection()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.script) server->script("getbankByCardNo", *c.script, 1);
    auto form = openForm();
    fill(*form, c.card, c.card, "10");
    EXPECT_EQ(next(*form), Strings::localized("Error_RepaymentCreditCardNumberNotNull"));
    services->navigation->popToRoot(false);
    settle();
  }
  // The repay date is asked only after the issuer check has passed, so none of these cases may
  // request it.
  EXPECT_EQ(calls("getBankInfo"), 0u);
  EXPECT_TRUE(opened_->empty());
}

TEST_F(CreditCardRepaymentTest, TheOrderCarriesTheRepayDateTheNoticeAndTheFeeInquiry) {
  recordSwipes();
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto form = openForm();
  // The second entry is typed with spaces and still matches: the comparison is of the digits, not
  // of the text as typed.
  fill(*form, kSwipeCredit, "6225 8800 0000 0001", "1000");
  // The notice turned on without touching the number sends the login name.
  form->smsSwitch()->tap();
  EXPECT_EQ(next(*form), std::nullopt);
  ASSERT_EQ(opened_->size(), 1u);
  const PaymentOrder& order = *opened_->back()->order;
  EXPECT_EQ(order.commitField("busid"), "M90000");
  EXPECT_EQ(order.commitField("inpan"), kSwipeCredit);
  // One typed amount in two forms: "1000" becomes "1000.00" in the commit field and 1000 x 100 =
  // 100000 fen in amountFen.
  EXPECT_EQ(order.commitField("amount"), "1000.00");
  EXPECT_EQ(order.commitField("issms"), "1");
  EXPECT_EQ(order.commitField("mobileno"), kLoginName);
  EXPECT_EQ(order.amountFen, 100000);
  EXPECT_EQ(order.traits.businessType, 1);
  ASSERT_TRUE(order.traits.feeInquiry);
  EXPECT_EQ(testing::describeTraits(order.traits), "fee-inquiry button:继续还款 button:返回首页 after-receipt");
  EXPECT_EQ(order.prompt, "现在还款,预计2026-12-1424点前额度恢复");
  EXPECT_EQ(order.texts.doneButtonTitle, "确定还款");
  // The repay date's address holds the doubled "/" after the base.
  EXPECT_NE(lastRequestTo("getBankInfo")->path.find("//getBankInfo/" + kSwipeCredit + ".json"), std::string::npos);

  // A failed date pays on, without the line.
  for (const Scripted& failure : {Scripted::error("5001", "系统繁忙"), Scripted::dropConnection(), Scripted::badJson(),
                                  Scripted::successWithoutData()}) {
    services->navigation->popToRoot(false);
    settle();
    server->script("getBankInfo", failure, 1);
    auto again = openForm();
    fill(*again, kSwipeCredit, kSwipeCredit, "20");
    EXPECT_EQ(next(*again), std::nullopt);
    ASSERT_FALSE(opened_->empty());
    EXPECT_FALSE(opened_->back()->order->prompt);
    // The notice was not turned on this time: the flag is sent as "0" and the number is left out
    // altogether, not sent empty.
    EXPECT_EQ(opened_->back()->order->commitField("issms"), "0");
    EXPECT_FALSE(opened_->back()->order->commitField("mobileno"));
  }
}

// A repayment reminder belongs to its payment: the day chosen for a payment that was left on the
// pay screen is never stored by a later repayment of the same card by this form.
TEST_F(CreditCardRepaymentTest, AnAbandonedPaymentsReminderIsNotStoredByALaterRepayment) {
  recordSwipes();
  ASSERT_NO_FATAL_FAILURE(startBox());
  // The day of the month of the card's stored reminder. 0 stands for no reminder or one without a
  // time, and cannot be mistaken for a real day.
  auto storedDay = [] {
    auto stored = CardReminderManager::reminderForCardNo(kSwipeCredit);
    return stored && stored->reminderTime ? platform::calendar::components(*stored->reminderTime).day : 0;
  };
  // The repayment form with a reminder on the day of the picker's row, confirmed: its order.
  auto repayWithReminder = [&](int row) -> std::optional<PaymentOrder> {
    // This is the other repayment form, the one with a reminder picker; its chosen day is what
    // must not leak into the form under test.
    auto input = push(CCRepayInputViewController::create());
    type(*input->cardField(), kSwipeCredit);
    type(*input->cardAgainField(), kSwipeCredit);
    type(*input->amountField(), "500");
    input->closeKeyboards();
    EXPECT_TRUE(inspector().toggle(CCRepayInputViewController::kReminderLabel).isOk());
    // Picker rows count from 0, so row 27 is the 28th and row 19 the 20th.
    EXPECT_TRUE(inspector().pick(1, row).isOk());
    EXPECT_TRUE(inspector().tap(CCRepayRemindPickerView::kSave).isOk());
    settle();
    // opened_ still holds the orders of earlier steps, so a new one is recognised by the count
    // growing, not by the list being non-empty.
    const size_t before = opened_->size();
    EXPECT_TRUE(inspector().tap(CCRepayInputViewController::kConfirm).isOk());
    pump([&] { return opened_->size() > before; }, 30);
    if (opened_->size() == before || !opened_->back()->order) return std::nullopt;
    return opened_->back()->order;
  };
  // 1. Repaid with the 28th: the receipt stores it.
  auto first = repayWithReminder(27);
  ASSERT_TRUE(first);
  // The recording screen takes no payment, so the test calls afterReceipt itself, as a finished
  // payment would. That call is what stores the reminder.
  first->traits.afterReceipt(first->display);
  EXPECT_EQ(storedDay(), 28);
  services->navigation->popToRoot(false);
  settle();
  // 2. The 20th chosen, and the payment left on its pay screen.
  ASSERT_TRUE(repayWithReminder(19));
  services->navigation->popToRoot(false);
  settle();
  // 3. "还款提醒": the card's reminder moved to the 3rd.
  auto stored = CardReminderManager::reminderForCardNo(kSwipeCredit);
  ASSERT_TRUE(stored);
  auto day = platform::calendar::components(*stored->reminderTime);
  // Only the day changes; the other parts of the stored time are turned back into a date as they
  // were.
  day.day = 3;
  stored->reminderTime = platform::calendar::date(day);
  CardReminderManager::editReminderEntity(stored);
  ASSERT_EQ(storedDay(), 3);
  // 4. The same card repaid by this form: its receipt keeps the 3rd.
  auto form = openForm();
  fill(*form, kSwipeCredit, kSwipeCredit, "20");
  EXPECT_EQ(next(*form), std::nullopt);
  ASSERT_TRUE(opened_->back()->order);
  const PaymentOrder& later = *opened_->back()->order;
  later.traits.afterReceipt(later.display);
  // 20 here would mean that the abandoned choice had been picked up by this receipt. The check
  // below makes sure that the choice is not left waiting for yet another payment either.
  EXPECT_EQ(storedDay(), 3);
  EXPECT_FALSE(CardReminderManager::preparedReminder());
}

// A number that was not typed by hand needs no second entry. The test reaches that state by an
// instalment record and by the saved-card list, then leaves it by typing another number.
TEST_F(CreditCardRepaymentTest, AnInstalmentRecordOrASavedCardAsksTheCardOnce) {
  recordSwipes();
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto form = push(CreditCardRepaymentViewController::initWithInstalmentRecord(
      true, Json::object({{"cardno", "6225 8800 0000 0001"}, {"bankname", "招商银行"}})));
  EXPECT_TRUE(form->isFromCreditCardList());
  // The record's number arrives with spaces: creditCardNumber() gives the bare digits, while the
  // field shows them grouped.
  EXPECT_EQ(form->creditCardNumber(), kSwipeCredit);
  EXPECT_EQ(form->creditCardNumberField()->textField()->text(), "6225 8800 0000 0001");
  EXPECT_FALSE(inspector().fieldByPlaceholder(CreditCardRepaymentViewController::kCardAgainPlaceholder));
  type(*form->payMoneysField(), "10");
  EXPECT_EQ(next(*form), std::nullopt);
  ASSERT_EQ(opened_->size(), 1u);

  // A saved card picked from the list; typing another number asks it twice again.
  services->navigation->popToRoot(false);
  settle();
  // Put straight into the server's state, so the list opened below has exactly this one row to
  // find and tap.
  repayState().savedCards[kLoginName] = {Json::object({{"cardId", "1"}, {"cardNo", "4367420000000009"}, {"cardMemo", ""}})};
  auto typed = openForm();
  ASSERT_TRUE(inspector().fieldByPlaceholder(CreditCardRepaymentViewController::kCardAgainPlaceholder));
  typed->gotoCreditCardNumberListView();
  ASSERT_TRUE(awaitReply([&] { return inspector().byText("4367 4200 0000 0009") != nullptr; }));
  settle();
  ASSERT_TRUE(inspector().tapCellWithText("4367 4200 0000 0009").isOk());
  settle();
  // The list hands over the card and pops itself, so the same form instance must be on top again,
  // not a new one.
  EXPECT_EQ(top(), typed);
  EXPECT_TRUE(typed->isFromCreditCardList());
  EXPECT_EQ(typed->creditCardNumber(), "4367420000000009");
  EXPECT_FALSE(inspector().fieldByPlaceholder(CreditCardRepaymentViewController::kCardAgainPlaceholder));
  // Replacing the picked number makes it a typed one, so the form must drop its from-the-list
  // state and ask for the second entry again.
  typed->creditCardNumberField()->textField()->setText("");
  type(*typed->creditCardNumberField(), kSwipeCredit);
  typed->closeKeyboards();
  EXPECT_FALSE(typed->isFromCreditCardList());
  EXPECT_TRUE(inspector().fieldByPlaceholder(CreditCardRepaymentViewController::kCardAgainPlaceholder));
}

// --- paid end to end ----------------------------------------------------------------------------------

class CreditCardRepaymentRoadTest : public CreditCardRepaymentTest {
 protected:
  void SetUp() override {
    CreditCardRepaymentTest::SetUp();
    auto& registry = ScreenRegistry::shared();
    // Registered after the base SetUp, so that this entry is the one used. Tests of this class
    // must not call recordSwipes, which registers the recording screen under the same name.
    registry.add(PaymentOrder::kSwipeScreen, [] { return SwipeViewController::create(); });
    registry.add(PayResultScreen::kReceiptClassName, [receipts = receipts_] {
      auto screen = std::make_shared<testing::RecordingResultScreen>(PayResultScreen::kReceiptClassName);
      receipts->push_back(screen);
      return screen;
    });
    // 150 fen, which the fee alert must show as 1.50元.
    repayState().swipeFeeFen = 150;
  }
  // As another app opens it: by the function's class name, then card, amount, Next.
  std::shared_ptr<SwipeViewController> formToSwipe() {
    auto form = openForm();
    fill(*form, kSwipeCredit, kSwipeCredit, "1000");
    settle();
    form->nextButton()->tap();
    pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; });
    platform::RunLoop::main().advance(1);
    // Looked up again after the extra second, so a swipe screen that has closed meanwhile gives
    // null, which the callers assert on.
    return std::dynamic_pointer_cast<SwipeViewController>(top());
  }
  bool swipeAndPin(SwipeViewController& swipe) { return testing::swipeTypePinAndTapDone(*box, swipe, pump); }
  // Returns a copy taken under the server's lock, so a test can go through the commits while the
  // server keeps running.
  std::vector<standin::PayState::Commit> payCommits() {
    auto lock = server->lock();
    return server->feature<standin::PayState>().commits;
  }

  std::shared_ptr<std::vector<std::shared_ptr<testing::RecordingResultScreen>>> receipts_ =
      std::make_shared<std::vector<std::shared_ptr<testing::RecordingResultScreen>>>();
};

// Follows one payment from the form to the receipt and checks it on both sides: what the screens
// show and what the server recorded.
TEST_F(CreditCardRepaymentRoadTest, ARepaymentIsPaidAfterItsFeeIsConfirmedAndItsCardIsSaved) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto swipe = formToSwipe();
  ASSERT_TRUE(swipe);
  ASSERT_TRUE(swipeAndPin(*swipe));
  ASSERT_TRUE(pump([&] { return swipe->feeAlert() != nullptr; }, 30));
  EXPECT_EQ(swipe->feeAlert()->message(), "本次还款操作手续费: 1.50元，点击“确定”完成信用卡还款操作");
  // The alert is up but not answered, so no money may have moved: the commit has to wait for "Ok".
  EXPECT_EQ(payCommits().size(), 0u);
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  ASSERT_TRUE(pump([&] { return !receipts_->empty(); }, 60));

  EXPECT_EQ(receipts_->back()->businessType, 1);
  EXPECT_EQ(server->lastVerdict("commitTransaction")->retCode, "0000");
  EXPECT_EQ(server->lastVerdict("commitTransaction")->macOk, true);
  auto commits = payCommits();
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].busid, "M90000");
  EXPECT_TRUE(commits[0].withPin);
  EXPECT_EQ(commits[0].amountFen, 100000);
  // Ties the payment to its fee question: the commit must name an inquiry the server really
  // recorded. The assertion comes first because the next line dereferences the value.
  ASSERT_TRUE(commits[0].srcsid);
  EXPECT_EQ(repayState().inquiries.count(*commits[0].srcsid), 1u);
  // The card is now among the saved cards the form's "History" lists.
  ASSERT_EQ(repayState().savedCards[kLoginName].size(), 1u);
  EXPECT_EQ(repayState().savedCards[kLoginName][0].value("cardNo", ""), kSwipeCredit);
  // Opens the saved-card list as a user would see it after paying: the card holds the bare digits,
  // and the row shows them in groups of four.
  auto saved = push(ChooseCreditCardViewController::create());
  ASSERT_TRUE(pump([&] { return !saved->creditCardInfos().empty(); }, 10));
  EXPECT_EQ(saved->creditCardInfos()[0]->cardNo, kSwipeCredit);
  EXPECT_TRUE(inspector().byText("6225 8800 0000 0001"));
}

// The hard case of a lost answer: the server has booked the payment but the app cannot know it.
// The app must show neither a receipt nor send the commit again, since a second one could charge
// the user twice.
TEST_F(CreditCardRepaymentRoadTest, ACommitLostAfterTheServerTookItShowsOnlyTheTimeOutPageOnce) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto swipe = formToSwipe();
  ASSERT_TRUE(swipe);
  // The connection drops after the server has processed the commit, unlike dropConnection, so the
  // payment is counted although no answer arrives.
  server->script("commitTransaction", Scripted::dropAfterProcessing(), 1);
  ASSERT_TRUE(swipeAndPin(*swipe));
  ASSERT_TRUE(pump([&] { return swipe->feeAlert() != nullptr; }, 30));
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeTimeOutViewController>(top()) != nullptr; }, 60))
      << top()->className();
  EXPECT_TRUE(receipts_->empty());
  // A minute of virtual time gives a delayed retry the chance to show itself before the calls are
  // counted.
  platform::RunLoop::main().advance(60);
  ASSERT_TRUE(platform::testing::settleIo());  // a resend on its way would be counted
  // Both counts are needed: one request was sent, and the server booked one payment from it.
  EXPECT_EQ(calls("commitTransaction"), 1u);
  EXPECT_EQ(payCommits().size(), 1u);
}

}  // namespace
}  // namespace nvx
