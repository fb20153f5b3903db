// The repayments' commits, paid through their own screens against the stand-ins and judged on the
// wire: credit-card repayment with a swipe and without a card, the bill instalment's current
// period and the bill's rest, and the loan repayment. Their roads do not fit the main table's rows:
// a repayment learns its fee only after the card is read (an alert states it), an instalment pays
// what the server's plan states rather than what the user typed, and a repayment without a card
// is confirmed on a screen with no reader at all. So the truth each row checks against is the bill
// the server issued: the commit names its query number, the amount sent is the amount the pay
// screen showed and the receipt shows, the fee shown is the server's, and the payee fields are
// what the user entered or the server issued for this bill.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commits/testing/CommitAmounts.h"
#include "pay/CardPayScreen.h"
#include "pay/PayMoney.h"
#include "pay/PayScreens.h"
#include "pay/PayTableHeaderView.h"
#include "pay/SwipeViewController.h"
#include "pay/testing/PayStandinTest.h"
#include "pay/testing/SwipeAndPin.h"
#include "platform/foundation/Strings.h"
#include "repay/BillBrigeViewControler.h"
#include "repay/BillByStageViewController.h"
#include "repay/BillChooseViewController.h"
#include "repay/BillSelectItem.h"
#include "repay/CCRepayInputViewController.h"
#include "repay/CreditCardRepaymentViewController.h"
#include "repay/InstalmentViewController.h"
#include "repay/LoanLoadingViewController.h"
#include "repay/LoanModels.h"
#include "repay/LoanRepayViewController.h"
#include "repay/NVXNoCardPayViewController.h"
#include "repay/RepayScreens.h"
#include "repay/VerifyStageViewController.h"
#include "standin/mainapi/InstalmentRoutes.h"
#include "standin/mainapi/LoanRoutes.h"
#include "standin/mainapi/RepayRoutes.h"
#include "transfer/TransferScreens.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using standin::RepayState;

const std::string kLogin(standin::fixture::kLoginName);
// Fees that differ from each other and from every amount, so that no sum can come out right by
// chance.
constexpr int64_t kSwipeRepayFeeFen = 150;
constexpr int64_t kNoCardRepayFeeFen = 275;
// What the instalment plans state: due now, and the price a confirmed plan charges now.
constexpr int64_t kInstalmentDueFen = 123456;
constexpr int64_t kConfirmedPriceFen = 65432;
const std::string kCreditCard(RepayState::kCreditCardPan);      // signed for repayment without a card
const std::string kOtherCreditCard(RepayState::kOtherCreditCardPan);  // not signed
const std::string kLoanAccount = "6222020000000000123";           // a debit card of 中国工商银行

// Where the server's fee shows before the commit goes.
enum class FeeShown {
  kNone,     // the business charges no fee: the card pays the amount
  kSummary,  // the pay screen's summary: a fee row and the price
  kAlert,    // an alert after the card (or the signed card) is confirmed, before the commit
};

// What pays on the pay screen of a card with an agreement: the signed debit card, or a swipe.
enum class Section { kSwipe, kSignedCard };

using testing::ShownRow;

// What the server issued for the payment's bill, read from the stand-in after the commit.
struct Issued {
  std::string sid;                            // the query number the commit must name
  int64_t feeFen = 0;                         // the server's fee
  std::map<std::string, std::string> fields;  // what the commit must echo of the bill (order, record)
  // The server's figures of the pay screen's other money rows (the plan's), by text key.
  std::map<std::string, int64_t> figures = {};
};

class RepayCommitTable;
struct RepayRow;
using Road = std::shared_ptr<platform::ui::ViewController> (*)(RepayCommitTable&, const RepayRow&);

struct RepayRow {
  const char* busid;
  const char* method;        // "commitTransaction" or "commitRemitTransaction"
  Road road;                 // the screens to the pay screen
  std::string payee;         // the card or account the user enters
  std::string amount;        // the amount the user types, or the one the server's plan states
  const char* amountLabel;   // the pay screen's row of that amount (a text key or the text)
  // The row of what the card pays as the summary states it: with the fee where the summary shows
  // it, the amount where there is none or the fee comes later in an alert; nullptr where it shows
  // none.
  const char* priceLabel;
  FeeShown fee;
  Issued (*issued)(RepayCommitTable&);          // the bill the server issued
  std::map<std::string, std::string> payeeFields;  // the wire's payee fields, as the user gave them
  std::string name;
  Section section = Section::kSwipe;
};

using testing::amount12;

class RepayCommitTable : public testing::PayStandinTest, public ::testing::WithParamInterface<RepayRow> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startStandin(false));
    User::currentUser().setUserId("U42");
    transfer::registerScreens();
    repay::registerScreens();
    pay::registerScreens();
    recordReceipts();
    {
      auto lock = server->lock();
      auto& repay = server->feature<RepayState>();
      repay.swipeFeeFen = kSwipeRepayFeeFen;
      repay.noCardFeeFen = kNoCardRepayFeeFen;
      // The holder's reader card is signed for repaying kCreditCard without a card.
      repay.realname[std::string(standin::fixture::kCardPan)] = "1";
      repay.pairs[kLogin].push_back(
          {std::string(standin::fixture::kCardPan), kCreditCard, std::string(RepayState::kHolderName), "1"});
      auto& instalments = server->feature<standin::InstalmentState>();
      instalments.dueFen = kInstalmentDueFen;
      instalments.priceFen = kConfirmedPriceFen;
    }
    BankCenter::sharedCenter().reset();
    ASSERT_TRUE(box->start().isOk());
    services->makeHub();
    ASSERT_TRUE(pump([&] { return services->hub->isTaviPresent(); }, 10.0));
  }
  void TearDown() override {
    BankCenter::sharedCenter().reset();
    PayStandinTest::TearDown();
  }

 public:
  using PayStandinTest::inspector;
  using PayStandinTest::pump;
  using PayStandinTest::server;
  using PayStandinTest::services;
  using PayStandinTest::settle;
  using PayStandinTest::spinnerShown;
  using PayStandinTest::top;

  // The field as a user types it, once the screen's requests are answered.
  void type(platform::ui::TextField& field, const std::string& text) {
    services->mainWindow->endEditing(true);
    ASSERT_TRUE(pump([&] { return !spinnerShown(); }, 10)) << "the spinner stays";
    field.setText("");
    auto typed = inspector().type(field, text);
    ASSERT_TRUE(typed.isOk()) << typed.message();
  }
  template <class Screen>
  std::shared_ptr<Screen> open(std::shared_ptr<Screen> screen) {
    services->navigation->push(screen, false);
    settle();
    return screen;
  }
  template <class Screen>
  std::shared_ptr<Screen> awaitTop(double seconds = 30) {
    pump([&] { return std::dynamic_pointer_cast<Screen>(top()) != nullptr; }, seconds);
    settle();
    return std::dynamic_pointer_cast<Screen>(top());
  }
  // Taps the text once every request behind the spinner is answered.
  bool tapWhenIdle(const std::string& text) {
    if (!pump([&] { return !spinnerShown(); }, 10)) return false;
    settle();
    return inspector().tap(text).isOk();
  }
  bool signInVirtualTerminal() {
    User::currentUser().setPsamNo(std::string(standin::fixture::kVirtualTermid));
    TerminalManager signer;
    return signer.virtualTermSignWithViewController(services->root, {});
  }

  // The requests of this business as the server received them.
  std::vector<std::map<std::string, std::string>> sentOf(std::string_view method, std::string_view busid) const {
    std::vector<std::map<std::string, std::string>> found;
    for (const auto& r : server->http().requests()) {
      if (!r.path.ends_with(std::string(method) + ".json")) continue;
      std::map<std::string, std::string> fields(r.formFields.begin(), r.formFields.end());
      if (fields["busid"] == busid) found.push_back(std::move(fields));
    }
    return found;
  }
  template <class T>
  T& state() {
    return server->feature<T>();
  }
};

// --- the roads ---------------------------------------------------------------------------------

// The repayment form that offers both ways: the credit card twice, the amount, the SMS notice to
// another number; "确定". Without an agreement for the card the gate and the swipe screen follow,
// with one the pay screen of repayment without a card.
template <class PayScreen>
std::shared_ptr<platform::ui::ViewController> repaymentForm(RepayCommitTable& t, const RepayRow& row,
                                                            const std::string& noticePhone) {
  if (!t.signInVirtualTerminal()) return nullptr;
  User::currentUser().setStatus(true);  // an active wallet
  auto form = t.open(CCRepayInputViewController::create());
  t.type(*form->cardField()->textField(), row.payee);
  t.type(*form->cardAgainField()->textField(), row.payee);
  t.type(*form->amountField()->textField(), row.amount);
  form->closeKeyboards();
  if (!t.pump([&] { return form->repayProperties().has_value(); }, 10)) return nullptr;
  if (!noticePhone.empty()) {
    t.settle();
    if (!t.inspector().toggle(CCRepayInputViewController::kSmsLabel).isOk()) return nullptr;
    t.type(*form->phoneField()->textField(), noticePhone);
    form->closeKeyboards();
  }
  if (!t.tapWhenIdle(CCRepayInputViewController::kConfirm)) return nullptr;
  auto pay = t.awaitTop<PayScreen>();
  if constexpr (std::is_same_v<PayScreen, NVXNoCardPayViewController>) {
    if (!pay || !t.pump([&] { return pay->cardManager() && pay->cardManager()->hasCard() && !t.spinnerShown(); }, 10)) {
      return nullptr;
    }
    t.settle();
  }
  return pay;
}

std::shared_ptr<platform::ui::ViewController> swipedRepayment(RepayCommitTable& t, const RepayRow& row) {
  return repaymentForm<SwipeViewController>(t, row, "13912345678");
}

// A card with an agreement: the pay screen that offers the signed debit card beside a swipe.
std::shared_ptr<platform::ui::ViewController> agreementRepayment(RepayCommitTable& t, const RepayRow& row) {
  return repaymentForm<NVXNoCardPayViewController>(t, row, "");
}

// The repayment form another app opens by its class name: card twice, amount, Next, the swipe
// screen.
std::shared_ptr<platform::ui::ViewController> callingAppRepayment(RepayCommitTable& t, const RepayRow& row) {
  auto form = std::dynamic_pointer_cast<CreditCardRepaymentViewController>(
      ScreenRegistry::shared().create(CreditCardRepaymentViewController::kClassName));
  if (!form) return nullptr;
  t.open(form);
  t.type(*form->creditCardNumberField()->textField(), row.payee);
  t.type(*form->reputCreditCardNumberField()->textField(), row.payee);
  t.type(*form->payMoneysField()->textField(), row.amount);
  form->closeKeyboards();
  t.settle();
  form->nextButton()->tap();
  return t.awaitTop<SwipeViewController>();
}

// The instalment entry, "InstalmentStart", the bank, the card twice, Next: the option choice.
std::shared_ptr<BillChooseViewController> instalmentChoice(RepayCommitTable& t, const RepayRow& row,
                                                           const std::string& bankName) {
  auto entry = std::dynamic_pointer_cast<InstalmentViewController>(
      ScreenRegistry::shared().create(InstalmentViewController::kClassName));
  if (!entry) return nullptr;
  t.open(entry);
  if (!t.pump([&] { return !entry->isListLoading(); }, 10) || !t.tapWhenIdle(Strings::localized("InstalmentStart"))) {
    return nullptr;
  }
  auto form = t.awaitTop<BillByStageViewController>(5);
  if (!form) return nullptr;
  form->chooseBank();
  if (!t.pump([&] { return t.inspector().byText(bankName) != nullptr; }, 10)) return nullptr;
  t.settle();
  if (!t.inspector().tapCellWithText(bankName).isOk()) return nullptr;
  t.settle();
  t.type(*form->creditCardNumberField()->textField(), row.payee);
  t.type(*form->reputCreditCardNumberField()->textField(), row.payee);
  form->closeKeyboards();
  if (!t.tapWhenIdle(Strings::localized("Next"))) return nullptr;
  return t.awaitTop<BillChooseViewController>();
}

// The code (or the card's PIN) on the choice's own keypad, then Next.
bool chooseWithCode(RepayCommitTable& t, BillChooseViewController& choice, const std::string& code) {
  auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(choice.passWordTextField()->inputView());
  if (!keypad) return false;
  for (char c : code) choice.keyboadView(*keypad, c - '0');
  return t.tapWhenIdle(Strings::localized("Next"));
}

// A bank that takes the card's PIN: the second option, the PIN, Next; the current period is paid
// by card at once.
std::shared_ptr<platform::ui::ViewController> instalmentCurrentPeriod(RepayCommitTable& t, const RepayRow& row) {
  auto choice = instalmentChoice(t, row, "招商银行");
  if (!choice || !t.inspector().tapTag(BillSelectItem::kButtonTagBase + 2).isOk()) return nullptr;
  if (!chooseWithCode(t, *choice, "123456")) return nullptr;
  return t.awaitTop<SwipeViewController>();
}

// The instalment taken, then "Pay_Now" on its result page: the bill's rest paid by card.
std::shared_ptr<platform::ui::ViewController> payTheRest(RepayCommitTable& t) {
  if (!t.awaitTop<BillBrigeViewControler>() || !t.tapWhenIdle(Strings::localized("Pay_Now"))) return nullptr;
  return t.awaitTop<SwipeViewController>();
}

// A bank that takes a code: the code, Next, the rest paid now.
std::shared_ptr<platform::ui::ViewController> instalmentRest(RepayCommitTable& t, const RepayRow& row) {
  auto choice = instalmentChoice(t, row, "中国建设银行");
  if (!choice || !chooseWithCode(t, *choice, "8888")) return nullptr;
  return payTheRest(t);
}

// The bank whose plans are confirmed first: the PIN, Next, the plan confirmed, its price paid now.
std::shared_ptr<platform::ui::ViewController> instalmentConfirmed(RepayCommitTable& t, const RepayRow& row) {
  auto choice = instalmentChoice(t, row, "广发银行");
  if (!choice || !chooseWithCode(t, *choice, "123456")) return nullptr;
  if (!t.awaitTop<VerifyStageViewController>() || !t.tapWhenIdle(Strings::localized("Ok"))) return nullptr;
  return payTheRest(t);
}

// The user's loan (kept by the server), the entry, its start button, the amount, the next-day
// mode, Next through the gate and the inquiry: the swipe screen.
std::shared_ptr<platform::ui::ViewController> loanRepayment(RepayCommitTable& t, const RepayRow& row) {
  {
    auto lock = t.server->lock();
    auto& loans = t.state<standin::LoanState>();
    const int id = loans.nextGroupId++;
    loans.groups[kLogin].push_back(Json::object({{"groupId", id},
                                                 {"groupName", "房贷"},
                                                 {"bankCode", "01020000"},
                                                 {"bankName", "中国工商银行"},
                                                 {"accountName", "张三"},
                                                 {"cardNo", row.payee}}));
  }
  auto entry = t.open(LoanLoadingViewController::create());
  if (!t.pump([&] { return entry->requestsRunning() == 0; }, 10)) return nullptr;
  t.settle();
  entry->startButton()->tap();
  auto pay = t.awaitTop<RepayloanViewController>(10);
  if (!pay || !t.pump([&] { return pay->payInfo() && pay->payInfo()->maxFen.has_value(); }, 10)) return nullptr;
  t.type(*pay->amountField()->textField(), row.amount);
  pay->closeKeyboards();
  pay->chooseMode("2");
  t.settle();
  pay->nextButton()->tap();
  return t.awaitTop<SwipeViewController>();
}

// --- what the server issued --------------------------------------------------------------------

// "120.5", "120.50", "1,234.56" in fen; nothing for a text that is not a yuan amount.
std::optional<int64_t> fenOf(std::string yuan) {
  std::erase(yuan, ',');
  return loan::fenOfYuanText(yuan);
}


template <class Bills>
const typename Bills::mapped_type* onlyBill(const Bills& bills, std::string& sid) {
  if (bills.size() != 1) return nullptr;
  sid = bills.begin()->first;
  return &bills.begin()->second;
}

// A repayment's inquiry, answered after the card (or the signed card) is confirmed, and the fee the
// server charges for it.
template <auto kInquiries, auto kFee>
Issued repaymentInquiry(RepayCommitTable& t) {
  auto lock = t.server->lock();
  const auto& state = t.state<RepayState>();
  Issued issued;
  issued.feeFen = state.*kFee;
  return onlyBill(state.*kInquiries, issued.sid) ? issued : Issued{};
}
constexpr auto swipeRepayBill = repaymentInquiry<&RepayState::inquiries, &RepayState::swipeFeeFen>;
constexpr auto noCardRepayBill = repaymentInquiry<&RepayState::noCardInquiries, &RepayState::noCardFeeFen>;

// The plan the option choice issued; instalments charge no fee.
Issued instalmentPlan(RepayCommitTable& t) {
  auto lock = t.server->lock();
  Issued issued;
  const auto* plan = onlyBill(t.state<standin::InstalmentState>().plans, issued.sid);
  if (!plan) return {};
  issued.fields = {{"recordid", plan->recordid}, {"mustpay", plan->mustpay}};
  return issued;
}

// The plan the option choice issued, and the figures its pay screen shows: the bill, what may be
// taken in instalments and what each period costs (as the plan's reply stated it).
Issued instalmentCurrentPlan(RepayCommitTable& t) {
  Issued issued = instalmentPlan(t);
  std::shared_ptr<BillChooseViewController> choice;
  for (const auto& screen : t.services->navigation->stack()) {
    if (auto found = std::dynamic_pointer_cast<BillChooseViewController>(screen)) choice = found;
  }
  const auto perPeriod = choice ? platform::json::asText(choice->swipeValueDictionary().value("mqamt", Json()))
                                : std::nullopt;
  auto lock = t.server->lock();
  const auto& plans = t.state<standin::InstalmentState>();
  issued.figures = {{"Bill_Total_Amount", plans.billFen},
                    {"Pay_Available", plans.instalableFen},
                    {"Pay_For_Month", fenOf(perPeriod.value_or("")).value_or(-1)}};
  return issued;
}

// The plan the option choice issued, committed without its record.
Issued instalmentRestPlan(RepayCommitTable& t) {
  Issued issued = instalmentPlan(t);
  issued.fields.erase("recordid");
  return issued;
}

Issued instalmentConfirmation(RepayCommitTable& t) {
  auto lock = t.server->lock();
  Issued issued;
  return onlyBill(t.state<standin::InstalmentState>().confirmations, issued.sid) ? issued : Issued{};
}

Issued loanBill(RepayCommitTable& t) {
  auto lock = t.server->lock();
  Issued issued;
  const auto* bill = onlyBill(t.state<standin::LoanState>().bills, issued.sid);
  if (!bill) return {};
  issued.feeFen = bill->feeFen;
  issued.fields = {{"orderId", bill->orderId}, {"itemId", bill->groupId}};
  return issued;
}

// --- the table ---------------------------------------------------------------------------------

std::vector<RepayRow> rows() {
  return {
      {"M90000", "commitTransaction", swipedRepayment, kOtherCreditCard, "1000.10", "RepaymentAmount",
       "PayCardAmount", FeeShown::kAlert, swipeRepayBill,
       {{"inpan", kOtherCreditCard}, {"issms", "1"}, {"mobileno", "13912345678"}}, "SwipedRepayment"},
      {"M90000", "commitTransaction", callingAppRepayment, kOtherCreditCard, "250.05", "RepaymentAmount",
       "PayCardAmount", FeeShown::kAlert, swipeRepayBill, {{"inpan", kOtherCreditCard}, {"issms", "0"}},
       "CallingAppRepayment"},
      {"M90000", "commitTransaction", agreementRepayment, kCreditCard, "730.40", "RepaymentAmount",
       "PayCardAmount", FeeShown::kAlert, swipeRepayBill, {{"inpan", kCreditCard}, {"issms", "0"}}, "AgreementCardSwiped"},
      {"18M", "commitTransaction", agreementRepayment, kCreditCard, "500.20", "RepaymentAmount", "PayCardAmount",
       FeeShown::kAlert, noCardRepayBill,
       {{"inpan", kCreditCard},
        {"pan", std::string(standin::fixture::kCardPan)},
        {"custname", std::string(RepayState::kHolderName)},
        {"issms", "0"}},
       "NoCardRepayment", Section::kSignedCard},
      // Instalments charge no fee: the card pays what the plan states, and the current period's pay
      // screen shows no other price.
      {"16X", "commitTransaction", instalmentCurrentPeriod, kCreditCard, "1234.56", "Pay_For_Now", nullptr,
       FeeShown::kNone, instalmentCurrentPlan, {{"billno", kCreditCard}}, "InstalmentCurrentPeriod"},
      {"16X", "commitTransaction", instalmentRest, kCreditCard, "1234.56", "RepaymentAmount", "PayCardAmount",
       FeeShown::kNone, instalmentRestPlan, {{"billno", kCreditCard}}, "InstalmentRest"},
      {"16X", "commitTransaction", instalmentConfirmed, kCreditCard, "654.32", "RepaymentAmount", "PayCardAmount",
       FeeShown::kNone, instalmentConfirmation, {{"billno", kCreditCard}}, "InstalmentConfirmedPlan"},
      {"169", "commitRemitTransaction", loanRepayment, kLoanAccount, "1000.01", "还款金额", "刷卡金额",
       FeeShown::kSummary, loanBill, {{"billno", kLoanAccount}}, "LoanRepayment"},
  };
}

// The summary above the card, each row's amount in fen (or the amount as its text shows it).
std::vector<ShownRow> summaryOf(const platform::ui::ViewController& screen) {
  std::vector<ShownRow> rows;
  const auto* pay = dynamic_cast<const CardPayScreen<NVXViewController>*>(&screen);
  if (!pay || !pay->paymentOrder()) return rows;
  for (const auto& row : pay->paymentOrder()->summary) {
    const auto typed = row->rightValue() ? fenOf(*row->rightValue()) : std::nullopt;
    rows.push_back({row->leftValue(), row->isNumber() ? row->amount() : typed.value_or(0), row->isNumber()});
  }
  return rows;
}

using testing::shown;

TEST_P(RepayCommitTable, TheWireCarriesTheAmountShownAndThePayeeAgainstTheServersBill) {
  const RepayRow& row = GetParam();
  const auto payScreen = row.road(*this, row);
  ASSERT_TRUE(payScreen) << "on top: " << top()->className() << " " << prompt().value_or("") << callLog()
                         << inspector().render();
  ASSERT_TRUE(sentOf(row.method, row.busid).empty());
  const auto summary = summaryOf(*payScreen);
  const auto typedFen = fenOf(row.amount);
  ASSERT_TRUE(typedFen);

  // The card and its PIN, or the signed card's section; Done.
  if (auto swipe = std::dynamic_pointer_cast<SwipeViewController>(payScreen)) {
    ASSERT_TRUE(testing::swipeTypePinAndTapDone(*box, *swipe, pump, standin::fixture::kCardPin));
  } else if (auto noCard = std::dynamic_pointer_cast<NVXNoCardPayViewController>(payScreen)) {
    const bool signedCard = row.section == Section::kSignedCard;
    auto header = inspector().find([signedCard](const platform::ui::View& v) {
      auto h = dynamic_cast<const PayTableHeaderView*>(&v);
      return h && (signedCard ? h->isNoCardRePay() : h->isSwipeRePay());
    });
    ASSERT_TRUE(header);
    ASSERT_TRUE(inspector().tapControl(static_cast<platform::ui::Control&>(*header)).isOk());
    settle();
    if (signedCard) {
      ASSERT_TRUE(noCard->doneButton()->tap());
    } else {
      ASSERT_TRUE(testing::swipeTypePinAndTapDone(*box, *noCard, pump, standin::fixture::kCardPin));
    }
  } else {
    FAIL() << "no pay screen of a known kind: " << payScreen->className();
  }
  // The fee the alert states is accepted.
  std::string feeAlert;
  if (row.fee == FeeShown::kAlert) {
    ASSERT_TRUE(pump([&] { return inspector().topAlert() != nullptr; }, 30)) << callLog();
    feeAlert = inspector().topAlert()->message();
    ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  }
  ASSERT_TRUE(pump([&] { return !receipts.empty(); }, 60)) << prompt().value_or("") << callLog();
  const auto commits = sentOf(row.method, row.busid);
  ASSERT_EQ(commits.size(), 1u) << callLog();
  auto verdict = server->lastVerdict(row.method);
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->retCode, "0000") << callLog();
  const Issued bill = row.issued(*this);
  ASSERT_FALSE(bill.sid.empty()) << "the server issued one bill";

  // What the pay screen showed: the amount, the server's fee where it shows one, what the card
  // pays, and the plan's figures; no other money row.
  const ShownRow* amount = shown(summary, Strings::localized(row.amountLabel));
  ASSERT_TRUE(amount);
  EXPECT_EQ(amount->amount, *typedFen);
  std::vector<std::string> moneyRows = {amount->label};
  if (row.priceLabel) moneyRows.push_back(Strings::localized(row.priceLabel));
  if (row.fee == FeeShown::kSummary) moneyRows.push_back("手续费");
  for (const auto& [key, fen] : bill.figures) {
    const ShownRow* figure = shown(summary, Strings::localized(key));
    ASSERT_TRUE(figure) << key;
    EXPECT_EQ(figure->amount, fen) << key << ", the server's";
    moneyRows.push_back(figure->label);
  }
  EXPECT_EQ(testing::unjudgedMoneyRows(summary, moneyRows), std::vector<std::string>{})
      << "money rows the table does not judge";
  switch (row.fee) {
    case FeeShown::kNone:
      EXPECT_EQ(bill.feeFen, 0);
      if (row.priceLabel) {
        ASSERT_TRUE(shown(summary, Strings::localized(row.priceLabel)));
        EXPECT_EQ(shown(summary, Strings::localized(row.priceLabel))->amount, *typedFen) << "no fee: the card pays the amount";
      }
      break;
    case FeeShown::kSummary: {
      ASSERT_GT(bill.feeFen, 0) << "the fixture's fee must not be zero";
      const ShownRow* fee = shown(summary, "手续费");
      const ShownRow* price = shown(summary, Strings::localized(row.priceLabel));
      ASSERT_TRUE(fee && price);
      EXPECT_EQ(fee->amount, bill.feeFen);
      EXPECT_EQ(price->amount, *typedFen + bill.feeFen);
      break;
    }
    case FeeShown::kAlert:
      ASSERT_GT(bill.feeFen, 0) << "the fixture's fee must not be zero";
      if (row.priceLabel) {
        ASSERT_TRUE(shown(summary, Strings::localized(row.priceLabel)));
        EXPECT_EQ(shown(summary, Strings::localized(row.priceLabel))->amount, *typedFen)
            << "before the fee is known the card pays the amount";
      }
      EXPECT_NE(feeAlert.find(": " + PayMoney::yuanFromFen(bill.feeFen) + "元"), std::string::npos) << feeAlert;
      break;
  }

  // The wire.
  const auto& wire = commits.front();
  auto on = [&](const std::string& name) { return testing::fieldOf(wire, name); };
  EXPECT_EQ(on("amount"), amount12(amount->amount)) << "the amount shown, not the price";
  EXPECT_EQ(on("srcsid"), bill.sid) << "the bill's query number";
  EXPECT_EQ(on("fee"), "<absent>") << "the server keeps the fee it issued";
  for (const auto& [name, value] : row.payeeFields) EXPECT_EQ(on(name), value) << name;
  for (const auto& [name, value] : bill.fields) EXPECT_EQ(on(name), value) << name;

  // The receipt shows the same amount.
  EXPECT_EQ(fenOf(receipts.back()->transactionData.value("K_TRANSACTION_AMOUNT", "")), *typedFen)
      << receipts.back()->transactionData.dump();
}

void PrintTo(const RepayRow& row, std::ostream* os) { *os << row.busid << " " << row.name; }

INSTANTIATE_TEST_SUITE_P(EveryCommit, RepayCommitTable, ::testing::ValuesIn(rows()),
                         testing::rowName<RepayRow>);

}  // namespace
}  // namespace nvx
