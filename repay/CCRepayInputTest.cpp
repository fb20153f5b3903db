// The credit-card repayment form of the home screen against the main-API stand-in: its checks in
// order, the repay date asked while typing and at confirmation, the order it hands on, the pay
// screen the card's agreement chooses, and the reminder it prepares.
#include <gtest/gtest.h>

#include "app/ui/NVXContext.h"
#include "pay/PayOperations.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/Settle.h"
#include "platform/ui/testing/LocalNotificationRecorder.h"
#include "repay/CCRepayInputViewController.h"
#include "repay/CardReminderManager.h"
#include "repay/NVXNoCardPayViewController.h"
#include "repay/testing/RepayTestFixture.h"
#include "standin/StandinFixture.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;
using standin::RepayState;

const std::string kCredit(RepayState::kCreditCardPan);
const std::string kOtherCredit(RepayState::kOtherCreditCardPan);
const std::string kDebit(standin::fixture::kCardPan);

class InputRecordingSwipe : public testing::NamedTestScreen, public PaymentOrderScreen {
 public:
  InputRecordingSwipe() : NamedTestScreen(PaymentOrder::kSwipeScreen) {}
  void setPaymentOrder(PaymentOrder o) override { order = std::move(o); }
  std::optional<PaymentOrder> order;
};

class CCRepayInputTest : public testing::RepayTestFixture {
 protected:
  void SetUp() override {
    RepayTestFixture::SetUp();
    if (HasFatalFailure()) return;
    zone_ = platform::calendar::timeZone();
    platform::calendar::setTimeZone("Asia/Shanghai");
    ScreenRegistry::shared().add(PaymentOrder::kSwipeScreen, [opened = opened_] {
      auto screen = std::make_shared<InputRecordingSwipe>();
      opened->push_back(screen);
      return screen;
    });
  }
  void TearDown() override {
    platform::calendar::setTimeZone(zone_);
    RepayTestFixture::TearDown();
  }

  std::shared_ptr<CCRepayInputViewController> openForm() {
    auto form = std::dynamic_pointer_cast<CCRepayInputViewController>(
        ScreenRegistry::shared().create(CCRepayInputViewController::kClassName));
    EXPECT_TRUE(form);
    return form ? push(form) : nullptr;
  }
  void type(FormField& field, const std::string& text) {
    field.textField()->setText("");
    if (text.empty()) return;
    auto typed = inspector().type(*field.textField(), text);
    ASSERT_TRUE(typed.isOk()) << typed.message();
  }
  void fill(CCRepayInputViewController& form, const std::string& card, const std::string& again,
            const std::string& amount) {
    const size_t before = calls("getBankInfo");
    type(*form.cardField(), card);
    if (!form.isFromHistory()) type(*form.cardAgainField(), again);
    type(*form.amountField(), amount);
    form.closeKeyboards();
    // A number of a card's length is asked for its date at once.
    if (card.size() >= 10) awaitReply([&] { return calls("getBankInfo") > before; });
    platform::testing::settleIo();
  }
  // "确定", then whatever it asked of the server has been answered.
  std::optional<std::string> confirm(CCRepayInputViewController& form) {
    settle();
    const auto before = top();
    const size_t opened = opened_->size();
    form.nextButton()->tap();
    pump([&] { return !form.isInquiryRunning() && (prompt() || opened_->size() > opened || top() != before); }, 10);
    return prompt();
  }
  // A stored monthly reminder of the card, on that day at nine.
  static std::shared_ptr<CreadCardReminderEntity> storeReminder(const std::string& card, int day) {
    auto stored = std::make_shared<CreadCardReminderEntity>();
    stored->cardNum = card;
    stored->category = "信用卡还款";
    stored->isRepeat = true;
    stored->isOpenReminder = true;
    stored->reminderTime = platform::calendar::date({.year = 2013, .month = 6, .day = day, .hour = 9});
    CardReminderManager::addReminderEntity(stored);
    return stored;
  }
  // The saved card picked from "历史", back on the form.
  void pickSavedCard(CCRepayInputViewController& form, const std::string& shown) {
    form.onChooseHistory();
    ASSERT_TRUE(awaitReply([&] { return inspector().byText(shown) != nullptr; }));
    settle();
    ASSERT_TRUE(inspector().tapCellWithText(shown).isOk());
    settle();
    ASSERT_EQ(top().get(), &form);
  }
  void signPair(const std::string& status) {
    auto lock = server->lock();
    repayState().realname[kDebit] = "1";
    repayState().pairs[kLoginName].push_back({kDebit, kCredit, std::string(RepayState::kHolderName), status});
  }

  std::string zone_;
  std::shared_ptr<std::vector<std::shared_ptr<InputRecordingSwipe>>> opened_ =
      std::make_shared<std::vector<std::shared_ptr<InputRecordingSwipe>>>();
};

TEST_F(CCRepayInputTest, TheChecksRunInOrderAndTheAmountIsSentWithTwoDecimals) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  struct Case {
    const char* name;
    std::string card, again, amount;
    const char* prompt;  // nullptr: the swipe screen opens
  } cases[] = {
      {"no card", "", "", "10", CCRepayInputViewController::kErrorCard},
      {"nine digits", "622588000", "622588000", "10", CCRepayInputViewController::kErrorCard},
      {"no second entry", kCredit, "", "10", CCRepayInputViewController::kErrorCardAgain},
      {"a second entry that differs", kCredit, kOtherCredit, "10", CCRepayInputViewController::kErrorCardsDiffer},
      {"no amount", kCredit, kCredit, "", CCRepayInputViewController::kErrorAmount},
      {"a zero amount", kCredit, kCredit, "0", CCRepayInputViewController::kErrorAmount},
      // Ten digits pass the form's checks: the server judges the number (not a credit card).
      {"ten digits", "6011000001", "6011000001", "10", "信用卡卡号错误"},
      {"twelve and a half", kCredit, kCredit, "12.5", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = openForm();
    fill(*form, c.card, c.again, c.amount);
    EXPECT_EQ(confirm(*form), c.prompt ? std::optional<std::string>(c.prompt) : std::nullopt);
    services->navigation->popToRoot(false);
    settle();
  }
  ASSERT_EQ(opened_->size(), 1u);
  EXPECT_EQ(opened_->back()->order->commitField("amount"), "12.50");

  // Thirty-three digits cannot be typed; a field holding them fails as nine do.
  auto form = openForm();
  fill(*form, kCredit, kCredit, "10");
  form->cardField()->setValue(std::string(33, '6'));
  EXPECT_EQ(confirm(*form), CCRepayInputViewController::kErrorCard);
  form->cardField()->setValue(std::string(32, '6'));
  form->cardAgainField()->setValue(std::string(32, '6'));
  EXPECT_EQ(confirm(*form), "信用卡卡号错误");
}

TEST_F(CCRepayInputTest, TheDateQueriedWhileTypingHeadsTheReminderSectionAndADroppedOneIsAskedAtConfirmation) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  server->script("getBankInfo", Scripted::error("5001", "系统繁忙"), 1);
  auto form = openForm();
  fill(*form, kCredit, kCredit, "100");
  ASSERT_TRUE(awaitReply([&] { return calls("getBankInfo") == 1; }));
  platform::testing::settleIo();  // its reply in: the silence below is the reply's, not its absence
  settle();
  EXPECT_FALSE(form->repayDate());
  EXPECT_EQ(prompt(), std::nullopt);  // silently, while typing
  // The form asks at "getBankInfo/<card>", one "/" after the base (the swipe screen's holds two).
  const std::string path = lastRequestTo("getBankInfo")->path;
  EXPECT_NE(path.find("/getBankInfo/" + kCredit + ".json"), std::string::npos) << path;
  EXPECT_EQ(path.find("//getBankInfo"), std::string::npos) << path;

  // At confirmation the date is asked again and the payment goes on by itself.
  EXPECT_EQ(confirm(*form), std::nullopt);
  EXPECT_EQ(form->repayDate(), "现在还款，预计2026-12-14到账");
  ASSERT_EQ(opened_->size(), 1u);
  EXPECT_EQ(opened_->back()->order->prompt, "现在还款，预计2026-12-14到账");

  // A failing query at confirmation shows the reply's text and opens nothing; a success without
  // data is no date either, told in the request layer's words.
  struct Failure {
    const char* name;
    Scripted answer;
    std::string prompt;
  };
  const Failure failures[] = {
      {"refused", Scripted::error("5001", "系统繁忙"), "系统繁忙"},
      {"0000 without data", Scripted::successWithoutData(), platform::Strings::localized("ReturnDataIsNil")},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    services->navigation->popToRoot(false);
    settle();
    server->script("getBankInfo", f.answer, 2);
    auto again = openForm();
    fill(*again, kCredit, kCredit, "100");
    EXPECT_FALSE(again->repayDate());
    EXPECT_EQ(confirm(*again), f.prompt);
    EXPECT_FALSE(again->repayDate());
    EXPECT_EQ(opened_->size(), 1u);
  }
}

TEST_F(CCRepayInputTest, AReplyForACardTheFormNoLongerHoldsIsDropped) {
  server->script("getBankInfo", Scripted::heldReply(), 1);
  auto form = openForm();
  type(*form->cardField(), kOtherCredit);
  form->closeKeyboards();
  auto asked = [&] {
    auto lock = server->lock();
    size_t n = 0;
    for (const auto& r : server->http().requests()) n += r.path.find("getBankInfo") != std::string::npos;
    return n;
  };
  ASSERT_TRUE(awaitReply([&] { return asked() == 1; }));
  type(*form->cardField(), kCredit);
  form->closeKeyboards();
  ASSERT_TRUE(awaitReply([&] { return form->repayProperties().has_value() && server->http().heldCount() == 1; }));
  server->http().releaseHeld();
  ASSERT_TRUE(awaitReply([&] { return calls("getBankInfo") == 2; }));
  platform::testing::settleIo();
  ASSERT_TRUE(form->repayProperties());
  EXPECT_EQ(form->repayProperties()->cardcode, kCredit);
  EXPECT_EQ(form->account(), kCredit);
  // The date heads the reminder section.
  EXPECT_TRUE(inspector().byText("现在还款，预计2026-12-14到账"));
}

TEST_F(CCRepayInputTest, ADateArrivingWhileTheAmountIsTypedLeavesItsKeyboardUp) {
  server->script("getBankInfo", Scripted::heldReply(), 1);
  auto form = openForm();
  type(*form->cardField(), kCredit);
  form->closeKeyboards();
  ASSERT_TRUE(inspector().type(*form->amountField()->textField(), "5").isOk());
  ASSERT_TRUE(form->amountField()->textField()->isFirstResponder());
  ASSERT_TRUE(awaitReply([&] {
    for (const auto& r : server->http().requests()) {
      if (r.path.find("getBankInfo") != std::string::npos) return true;
    }
    return false;
  }));
  ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
  server->http().releaseHeld();
  ASSERT_TRUE(awaitReply([&] { return form->repayDate().has_value(); }));
  EXPECT_TRUE(form->amountField()->textField()->isFirstResponder());
  form->closeKeyboards();
  EXPECT_TRUE(inspector().byText("现在还款，预计2026-12-14到账"));
}

TEST_F(CCRepayInputTest, TheOrderHasThreeRowsOrFourWithTheNoticePhoneAndTheNoticeFields) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto form = openForm();
  fill(*form, kCredit, kCredit, "500");
  EXPECT_EQ(confirm(*form), std::nullopt);
  ASSERT_EQ(opened_->size(), 1u);
  const PaymentOrder& plain = *opened_->back()->order;
  EXPECT_EQ(plain.summary.size(), 3u);
  EXPECT_EQ(plain.commitField("busid"), "M90000");
  EXPECT_EQ(plain.commitField("issms"), "0");
  EXPECT_FALSE(plain.commitField("mobileno"));
  EXPECT_EQ(plain.traits.businessType, 1);
  EXPECT_EQ(plain.texts.doneButtonTitle, "确定还款");
  EXPECT_EQ(plain.display, Json::object({{"K_TRANSACTION_TARGET", kCredit}, {"K_TRANSACTION_AMOUNT", "500.00"}}));

  services->navigation->popToRoot(false);
  settle();
  auto sms = openForm();
  fill(*sms, kCredit, kCredit, "500");
  ASSERT_TRUE(inspector().toggle(CCRepayInputViewController::kSmsLabel).isOk());
  // The login name stands in the phone row untouched.
  EXPECT_EQ(confirm(*sms), std::nullopt);
  ASSERT_EQ(opened_->size(), 2u);
  const PaymentOrder& notice = *opened_->back()->order;
  ASSERT_EQ(notice.summary.size(), 4u);
  EXPECT_EQ(notice.summary[3]->leftValue(), CCRepayInputViewController::kNoticePhoneLabel);
  for (const std::optional<MainApiRequest>& request : {std::optional<MainApiRequest>(notice.commit), notice.traits.feeInquiry}) {
    ASSERT_TRUE(request);
    EXPECT_EQ(request->build()->postValue("issms"), "1");
    EXPECT_EQ(request->build()->postValue("mobileno"), kLoginName);
  }
  EXPECT_EQ(notice.traits.feeInquiry->build()->postValue("busid"), "M50001");
  // As the swipe screen sends it: the stored fields end with the token, the card's follow.
  std::vector<std::string> sent;
  for (const auto& f : PayOperations::feeInquiry(*notice.traits.feeInquiry, {"TRACKS", "RND", "PINBLOCK"}).fields) {
    sent.push_back(f.key);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"uid", "vercode", "busid", "termid", "mobile", "inpan", "amount", "issms",
                                            "mobileno", "userToken", "otrack", "rnd", "pinkey"}));

  // A bad notice number is refused after the date, before anything opens.
  services->navigation->popToRoot(false);
  settle();
  auto bad = openForm();
  fill(*bad, kCredit, kCredit, "500");
  ASSERT_TRUE(inspector().toggle(CCRepayInputViewController::kSmsLabel).isOk());
  bad->phoneField()->clear();
  EXPECT_EQ(confirm(*bad), CCRepayInputViewController::kErrorSmsPhone);
  EXPECT_EQ(opened_->size(), 2u);
}

TEST_F(CCRepayInputTest, AnAgreementOpensTheNoCardPayScreenWithoutTheGateAndRepeatedTapsOpenOne) {
  signInVirtualTerminal();
  signPair("1");
  // No reader anywhere: the gate would refuse.
  auto form = openForm();
  fill(*form, kCredit, kCredit, "500");
  ASSERT_TRUE(form->repayProperties() && form->repayProperties()->agreement);
  form->nextButton()->tap();
  form->nextButton()->tap();
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<NVXNoCardPayViewController>(top()) != nullptr; }, 10));
  settle();
  auto pay = std::dynamic_pointer_cast<NVXNoCardPayViewController>(top());
  EXPECT_EQ(pay->creditCardInfo().cardcode, kCredit);
  EXPECT_EQ(services->navigation->stack().size(), 3u);  // root, form, pay screen
  EXPECT_TRUE(opened_->empty());
}

// --- reminders ----------------------------------------------------------------------------------------

TEST_F(CCRepayInputTest, AChosenDayIsPreparedAndStoredOnlyWhenTheReceiptCommitsItForThatCard) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  platform::ui::testing::LocalNotificationRecorder recorder;
  // An earlier reminder of the card, on the 5th.
  storeReminder(kCredit, 5);

  auto form = openForm();
  fill(*form, kCredit, kCredit, "500");
  ASSERT_TRUE(inspector().toggle(CCRepayInputViewController::kReminderLabel).isOk());
  EXPECT_FALSE(form->remindPicker()->isHidden());
  ASSERT_TRUE(inspector().pick(1, 27).isOk());
  ASSERT_TRUE(inspector().tap(CCRepayRemindPickerView::kSave).isOk());
  EXPECT_EQ(form->dateLabel()->text(), "每月28号");
  EXPECT_EQ(confirm(*form), std::nullopt);
  ASSERT_EQ(opened_->size(), 1u);

  // Pending, and the stored one is still the card's only reminder (an abandoned payment keeps it).
  auto pending = CardReminderManager::preparedReminder();
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->reminderID, CardReminderManager::reminderIdWithCardNo(kCredit));
  EXPECT_EQ(pending->cardNum, kCredit.substr(0, 4) + std::string(kCredit.size() - 8, '*') + kCredit.substr(kCredit.size() - 4));
  EXPECT_EQ(pending->bankName, "招商银行");
  EXPECT_EQ(pending->category, "信用卡还款");
  EXPECT_EQ(pending->customContent, "您有信用卡还款提醒");
  auto when = platform::calendar::components(*pending->reminderTime);
  EXPECT_EQ((std::vector<int>{when.day, when.hour, when.minute}), (std::vector<int>{28, 9, 0}));
  ASSERT_EQ(CardReminderManager::allReminders().size(), 1u);
  EXPECT_EQ(platform::calendar::components(*CardReminderManager::allReminders()[0]->reminderTime).day, 5);

  // A receipt for another card drops the pending reminder and stores nothing.
  CardReminderManager::commitAddReminderForCardnum(kOtherCredit);
  EXPECT_FALSE(CardReminderManager::preparedReminder());
  ASSERT_EQ(CardReminderManager::allReminders().size(), 1u);

  // The card's receipt replaces its reminder in place: one entry, one notification, on the 28th.
  CardReminderManager::prepareAddReminderEntity(pending);
  CardReminderManager::commitAddReminderForCardnum(kCredit);
  CardReminderManager::commitAddReminderForCardnum(kCredit);
  EXPECT_FALSE(CardReminderManager::preparedReminder());
  auto all = CardReminderManager::allReminders();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(platform::calendar::components(*all[0]->reminderTime).day, 28);
  ASSERT_EQ(recorder.scheduled().size(), 1u);
  auto fires = platform::calendar::components(recorder.scheduled()[0].nextFireDate);
  EXPECT_EQ((std::vector<int>{fires.month, fires.day, fires.hour, fires.minute, fires.second}),
            (std::vector<int>{6, 28, 9, 0, 0}));
  EXPECT_EQ(recorder.scheduled()[0].alertBody, "信用卡还款\n您有信用卡还款提醒");
}

// The bank lookup that names the reminder's bank finds the login expired and no screen to show the
// re-login on: the user is told, the form stays, and nothing is prepared or opened.
TEST_F(CCRepayInputTest, AnExpiredLoginOnTheReminderBankLookupNobodyTookOverIsPrompted) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto form = openForm();
  fill(*form, kCredit, kCredit, "500");
  ASSERT_TRUE(inspector().toggle(CCRepayInputViewController::kReminderLabel).isOk());
  ASSERT_TRUE(inspector().pick(1, 27).isOk());
  ASSERT_TRUE(inspector().tap(CCRepayRemindPickerView::kSave).isOk());
  NVXContext::sharedContext().setVisibleViewController(nullptr);  // the tracked screen was released
  server->script("getbankByCardNo", Scripted::tokenExpired(), 1);
  EXPECT_EQ(confirm(*form), platform::Strings::localized("Error_Token_Effectiveness"));
  EXPECT_TRUE(opened_->empty());
  EXPECT_EQ(top().get(), form.get());
  EXPECT_FALSE(CardReminderManager::preparedReminder());
}

TEST_F(CCRepayInputTest, ASavedCardShowsItsStoredDayAndConfirmingWithoutANewDayKeepsIt) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto stored = storeReminder(kOtherCredit, 12);
  CardReminderManager::prepareAddReminderEntity(stored);  // left over from an abandoned payment
  repayState().savedCards[kLoginName] = {Json::object({{"cardId", "1"}, {"cardNo", kOtherCredit}, {"cardMemo", ""}})};

  auto form = openForm();
  ASSERT_NO_FATAL_FAILURE(pickSavedCard(*form, "4367 4200 0000 0009"));
  EXPECT_TRUE(form->isFromHistory());
  EXPECT_EQ(form->dateLabel()->text(), "每月12号");
  EXPECT_TRUE(form->repayNotifySwitch()->isOn());
  EXPECT_FALSE(inspector().fieldByPlaceholder(CCRepayInputViewController::kCardAgainPlaceholder));
  type(*form->amountField(), "10");
  EXPECT_EQ(confirm(*form), std::nullopt);
  ASSERT_EQ(opened_->size(), 1u);
  EXPECT_FALSE(CardReminderManager::preparedReminder());
  ASSERT_EQ(CardReminderManager::allReminders().size(), 1u);
  EXPECT_EQ(platform::calendar::components(*CardReminderManager::allReminders()[0]->reminderTime).day, 12);

  // The switch on without a day: it turns off at confirmation and nothing is pending.
  services->navigation->popToRoot(false);
  settle();
  auto other = openForm();
  fill(*other, kCredit, kCredit, "10");
  ASSERT_TRUE(inspector().toggle(CCRepayInputViewController::kReminderLabel).isOk());
  ASSERT_TRUE(inspector().tap(CCRepayRemindPickerView::kCancel).isOk());
  EXPECT_FALSE(other->repayNotifySwitch()->isOn());
  ASSERT_TRUE(inspector().toggle(CCRepayInputViewController::kReminderLabel).isOk());
  EXPECT_EQ(confirm(*other), std::nullopt);
  EXPECT_FALSE(other->repayNotifySwitch()->isOn());
  EXPECT_FALSE(CardReminderManager::preparedReminder());
}

// A saved card whose stored reminder the form shows, confirmed; then the form again after each way
// back to it (the reader gate refused, back from the pay screen), confirmed again, its switches and
// a field used: each confirmation goes as far as the first, and the card's stored reminder stays as
// it was with nothing pending.
TEST_F(CCRepayInputTest, ASavedCardWithItsReminderConfirmsAgainAfterEveryWayBackToTheForm) {
  storeReminder(kOtherCredit, 12);
  repayState().savedCards[kLoginName] = {Json::object({{"cardId", "1"}, {"cardNo", kOtherCredit}, {"cardMemo", ""}})};
  auto storedKept = [] {
    EXPECT_FALSE(CardReminderManager::preparedReminder());
    const auto all = CardReminderManager::allReminders();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(platform::calendar::components(*all[0]->reminderTime).day, 12);
  };

  auto form = openForm();
  auto backToForm = [&] {
    platform::ui::AlertView::dismissAll();
    if (top() != form) services->navigation->popTo(*form, false);
    settle();
    ASSERT_EQ(top(), form);
  };
  const struct {
    const char* name;
    bool reader;  // without one the gate refuses and the form stays
  } ways[] = {{"the reader gate refused", false}, {"back from the pay screen", true}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    if (way.reader) {
      ASSERT_NO_FATAL_FAILURE(startBox());
    }
    ASSERT_NO_FATAL_FAILURE(pickSavedCard(*form, "4367 4200 0000 0009"));
    EXPECT_EQ(form->dateLabel()->text(), "每月12号");
    EXPECT_TRUE(form->repayNotifySwitch()->isOn());
    type(*form->amountField(), "10");
    const size_t opened = opened_->size();
    const size_t perConfirm = way.reader ? 1 : 0;
    EXPECT_EQ(confirm(*form), std::nullopt);
    EXPECT_EQ(opened_->size(), opened + perConfirm);
    ASSERT_NO_FATAL_FAILURE(backToForm());

    EXPECT_EQ(confirm(*form), std::nullopt);
    EXPECT_EQ(opened_->size(), opened + 2 * perConfirm);
    ASSERT_NO_FATAL_FAILURE(backToForm());
    storedKept();
    ASSERT_TRUE(inspector().toggle(CCRepayInputViewController::kSmsLabel).isOk());
    EXPECT_TRUE(form->isNoticeSMS());
    type(*form->amountField(), "20");
    form->closeKeyboards();
    EXPECT_EQ(form->dateLabel()->text(), "每月12号");
    ASSERT_TRUE(inspector().toggle(CCRepayInputViewController::kReminderLabel).isOk());
    EXPECT_FALSE(form->repayNotifySwitch()->isOn());
    EXPECT_EQ(form->dateLabel()->text(), "");
    EXPECT_EQ(confirm(*form), std::nullopt);
    EXPECT_EQ(opened_->size(), opened + 3 * perConfirm);
    if (way.reader) {
      EXPECT_EQ(opened_->back()->order->commitField("amount"), "20.00");
    }
    ASSERT_NO_FATAL_FAILURE(backToForm());
    storedKept();
    ASSERT_TRUE(inspector().toggle(CCRepayInputViewController::kSmsLabel).isOk());
  }
}

}  // namespace
}  // namespace nvx
