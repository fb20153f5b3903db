// Every commit the client sends, paid through its own screens against the stand-ins and judged on
// the wire: the amount the pay screen showed (and the receipt shows) is the amount sent, not the
// price the card pays; the fee is the server's; the payee fields are what the user entered or
// chose; the query number is the bill's. The server charges a fee in every row, so amount and
// price differ. Every money row of the pay screen (amount, fee, what the card pays) is judged
// against the bill as the server issued it, and a money row the table does not name fails the row.
// One row per business code, one driver per road to its pay screen (tools/mutate-commits.py
// changes each commit builder and expects a row to fail).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bills/AccountDirectChargeViewController.h"
#include "bills/BillNumberRemittanceVeiwController.h"
#include "bills/CaiFutongRechargeViewController.h"
#include "app/ui/BusinessFormViewController.h"
#include "bills/BillItemPickerViewController.h"
#include "bills/CityChooseViewController.h"
#include "bills/GameCardRechargeViewController.h"
#include "bills/CitySelectViewController.h"
#include "bills/InsuranceDetailViewController.h"
#include "bills/InsuranceListViewController.h"
#include "bills/InsuranceNewBillViewController.h"
#include "bills/InsurancePickDateViewController.h"
#include "bills/MobileRechargeViewController.h"
#include "bills/PublicDonationViewController.h"
#include "bills/PublicServiceViewController.h"
#include "bills/RechargeMoneyAmountViewController.h"
#include "bills/TaobaoPaymentViewController.h"
#include "bills/ZhiFubaoRechargeViewController.h"
#include "collect/CollectScreens.h"
#include "collect/QRCodeGoPayViewController.h"
#include "pay/ChargeQuestion.h"
#include "collect/QRCodePayDetailViewController.h"
#include "collect/ReceivableInfoViewController.h"
#include "collect/ReceivableViewController.h"
#include "commits/testing/CommitAmounts.h"
#include "core/shell/BusinessScreens.h"
#include "core/shell/FeatureRegistry.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/PayMoney.h"
#include "pay/PayScreens.h"
#include "pay/ReceiptRows.h"
#include "pay/SwipeViewController.h"
#include "pay/testing/PayStandinTest.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "standin/mainapi/AccountRoutes.h"
#include "standin/mainapi/BankAppRoutes.h"
#include "standin/mainapi/BillsRoutes.h"
#include "standin/mainapi/InsuranceRoutes.h"
#include "standin/mainapi/CollectRoutes.h"
#include "standin/mainapi/OwnCardRoutes.h"
#include "standin/mainapi/PartnerRoutes.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/TransferRoutes.h"
#include "standin/mainapi/UtilityRoutes.h"
#include "transfer/CMBChooseBankAccountViewController.h"
#include "transfer/CMBSwipeTransferViewController.h"
#include "transfer/CMBTransferViewController.h"
#include "transfer/ChooseBankViewController.h"
#include "transfer/PhoneNumberRemittanceViewController.h"
#include "transfer/TransferRemittanceViewController.h"
#include "transfer/TransferScreens.h"
#include "transfer/VeriftBillViewController.h"
#include "wallet/RechargeViewController.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using testing::amount12;
using testing::fenOf;

constexpr int64_t kBillFeeFen = 150;
constexpr int64_t kRemitFeeFen = 250;
const std::string kLogin(standin::fixture::kLoginName);

using testing::ShownRow;

// Where a road left the user: its pay screen, the bill the form read and what it showed.
struct Reached {
  std::shared_ptr<platform::ui::ViewController> payScreen;
  std::string sid;            // the bill's query number, as the client read it
  std::optional<int64_t> feeFen;  // the bill's fee, as the client read it
  std::vector<ShownRow> rows; // the summary above the card
  // Payee fields only the screens know (what the server made of the user's choice), name to value.
  std::map<std::string, std::string> chosen = {};
  // The fee a form worked out by its own rule and handed on, where one does.
  std::optional<int64_t> formFeeFen = {};
  // What the alert of a bill charging other than the confirmation showed told the user, who
  // accepted it.
  std::optional<std::string> told = {};
};

// A bill as the server issued it under a query number: its amount and its fee.
struct ServerBill {
  int64_t amountFen = 0;
  int64_t feeFen = 0;
};

class CommitTable;
using Road = Reached (*)(CommitTable&, const struct CommitRow&);
using IssuedBill = std::optional<ServerBill> (*)(CommitTable&, const std::string& sid);

struct CommitRow {
  const char* busid;          // the commit's business code
  const char* method;         // "commitTransaction" or "commitRemitTransaction"
  Road road;                  // the screens that lead to its pay screen
  std::string payee;          // what the user enters or chooses as the payee
  std::string amount;         // what the user types as the amount
  const char* amountLabel;    // the pay screen's row of that amount (a text key or the text)
  const char* feeLabel;       // the pay screen's row of the fee; nullptr where it shows none
  const char* priceLabel;     // the pay screen's row of what the card pays
  bool sendsFee;              // whether the commit carries the fee
  // The bill the server priced (with its fee) before the commit, read from the stand-in by its
  // query number; nullptr where no bill comes first.
  IssuedBill billed;
  std::map<std::string, std::string> payeeFields;  // the wire's payee fields, as the user gave them
  std::string name;           // for the test's name
  // Whether the amount shown and sent is the server's price (the face value chosen plus the fee);
  // the receipt still shows the face value.
  bool feeInAmount = false;
  // Whether the commit names its amount; one that does not names what the server prices (the
  // bill's serial number or the denomination's code), and the server charges the amount shown.
  bool sendsAmount = true;
  // Whether the business charges no fee at all (its bill names none): the card pays the bill.
  bool feeless = false;
  // Whether the receipt shows what the server says it charged (the reply's "price") rather than
  // the amount the form handed over.
  bool receiptFromReply = false;
};

class CommitTable : public testing::PayStandinTest, public ::testing::WithParamInterface<CommitRow> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startStandin(false));
    pay::registerScreens();
    recordReceipts();
    {
      auto lock = server->lock();
      server->feature<standin::BillsState>().feeFen = kBillFeeFen;
      server->feature<standin::BillsState>().requireInquiry = true;
      server->feature<standin::TransferState>().remitFeeFen = kRemitFeeFen;
    }
    ASSERT_TRUE(box->start().isOk());
    services->makeHub();
    ASSERT_TRUE(pump([&] { return services->hub->isTaviPresent(); }, 10.0));
  }

 public:
  // What the roads use of the pay screens' fixture.
  using PayStandinTest::inspector;
  using PayStandinTest::pump;
  using PayStandinTest::recordReceipts;
  using PayStandinTest::server;
  using PayStandinTest::services;
  using PayStandinTest::settle;
  using PayStandinTest::spinnerShown;
  using PayStandinTest::top;

  // The field as a user types it: the field's keyboard, each character through its delegate.
  void type(platform::ui::TextField& field, const std::string& text) {
    services->mainWindow->endEditing(true);  // no keyboard of the field before covers this one
    // A user types once the screen's requests are answered and their spinner is gone.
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
  template <class PayScreen>
  std::shared_ptr<PayScreen> awaitPayScreen() {
    pump([&] { return std::dynamic_pointer_cast<PayScreen>(top()) != nullptr; }, 30);
    settle();
    return std::dynamic_pointer_cast<PayScreen>(top());
  }
  static std::vector<ShownRow> rowsOf(const PaymentOrder& order) {
    std::vector<ShownRow> rows;
    for (const auto& row : order.summary) {
      // A row shows an amount in fen, or the amount as the user typed it.
      const auto typed = row->rightValue() ? fenOf(*row->rightValue()) : std::nullopt;
      rows.push_back({row->leftValue(), row->isNumber() ? row->amount() : typed.value_or(0), row->isNumber()});
    }
    return rows;
  }

  // The server's state of that kind, under its lock.
  template <class State>
  State state() const {
    auto lock = server->lock();
    return server->feature<State>();
  }

  // The last request to the method as the server received it, by name.
  std::map<std::string, std::string> lastSent(std::string_view method) const {
    return testing::lastSent(server->http(), method);
  }
  size_t sent(std::string_view method) const { return calls(method); }
};

// --- the roads ---------------------------------------------------------------------------------

// Next on a screen with a bill, until the card pay screen is up: the bill and what it showed. With
// `accept`, an alert on the way is answered with that button and what it said kept.
template <class Screen>
Reached nextToSwipe(CommitTable& t, Screen& screen, platform::ui::Button& next, const char* accept = nullptr) {
  t.services->mainWindow->endEditing(true);
  t.settle();
  next.tap();
  std::optional<std::string> told;
  if (accept) {
    t.pump([&] { return platform::ui::AlertView::top() || std::dynamic_pointer_cast<SwipeViewController>(t.top()); }, 30);
    if (auto alert = platform::ui::AlertView::top()) {
      told = alert->message();
      if (!t.inspector().answerAlert(accept).isOk()) return {};
    }
  }
  auto swipe = t.awaitPayScreen<SwipeViewController>();
  if (!swipe || !screen.bill() || !swipe->paymentOrder()) return {};
  Reached reached{swipe, screen.bill()->sid, screen.bill()->feeFen, CommitTable::rowsOf(*swipe->paymentOrder())};
  reached.told = told;
  return reached;
}

// The wallet's virtual terminal signed in, as the wallet's requests need.
bool signInVirtualTerminal(CommitTable& t) {
  User::currentUser().setPsamNo(std::string(standin::fixture::kVirtualTermid));
  TerminalManager signer;
  return signer.virtualTermSignWithViewController(t.services->root, {});
}

// Next, until the multi-pay screen is up with the card's section open (no bill read yet).
Reached nextToMultiPay(CommitTable& t, const std::function<void()>& next) {
  t.services->mainWindow->endEditing(true);
  t.settle();
  next();
  auto multi = t.awaitPayScreen<NVXMultPayViewController>();
  if (!multi || !multi->paymentOrder()) return {};
  // Where the wallet is offered, it pays the order's amount: the figure the summary shows to pay.
  if (multi->paymentOrder()->traits.wallet && multi->infoView()) {
    EXPECT_EQ(multi->infoView()->payAmount(), multi->payAmount()) << "the wallet pays what the screen shows";
  }
  // Where the wallet is offered beside the card, the user opens the card's section.
  if (multi->isDoublePayModel() && !multi->isSwipeExpand()) {
    multi->swipePayHeader()->tap();
    t.settle();
  }
  return {multi, "", std::nullopt, CommitTable::rowsOf(*multi->paymentOrder())};
}

// Next on a form with a bill, until the multi-pay screen is up: the bill and what it showed.
template <class Form>
Reached nextToMultiPay(CommitTable& t, Form& form, const std::function<void()>& next) {
  Reached reached = nextToMultiPay(t, next);
  if (!reached.payScreen || !form.bill()) return {};
  reached.sid = form.bill()->sid;
  reached.feeFen = form.bill()->feeFen;
  return reached;
}

// The entry of that name chosen from the list the form's row opens, once the server has sent it.
bool pick(CommitTable& t, BusinessFormViewController& form, int row, const std::string& name) {
  form.didSelectRow(*form.tableView(), {0, row});
  t.settle();
  auto picker = std::dynamic_pointer_cast<BillItemPickerViewController>(t.top());
  if (!picker || !t.pump([&] { return !picker->items().empty(); }, 10)) return false;
  for (size_t i = 0; i < picker->items().size(); ++i) {
    if (picker->items()[i].name != name) continue;
    picker->didSelectRow(*picker->itemTableView(), {0, static_cast<int>(i)});
    t.settle();
    return true;
  }
  return false;
}

// A form of the bill-number road: number, amount (the phone row keeps the login name), Next, the
// card pay screen.
template <class Form>
Reached billRoad(CommitTable& t, const CommitRow& row) {
  auto form = t.open(std::make_shared<Form>());
  t.type(*form->paymentNumberField(), row.payee);
  t.type(*form->payMoneysField(), row.amount);
  return nextToSwipe(t, *form, *form->theNextButton());
}

// The recharge code bought for a mobile number: amount, the number that receives the code, Next,
// the card pay screen.
Reached rechargeCode(CommitTable& t, const CommitRow& row) {
  auto form = t.open(std::make_shared<ZhiFubaoRechargeViewController>());
  t.type(*form->moneyField(), row.amount);
  t.type(*form->phoneField(), row.payee);
  return nextToSwipe(t, *form, *form->nextButton());
}

// A donation: the agency and the project chosen from the server's lists (the row's payee is the
// project's name), the amount, Next, the multi-pay screen, paid by card.
Reached donation(CommitTable& t, const CommitRow& row) {
  if (!signInVirtualTerminal(t)) return {};
  auto form = t.open(std::make_shared<PublicDonationViewController>());
  if (!pick(t, *form, 0, "希望工程基金会") || !pick(t, *form, 1, row.payee)) return {};
  t.type(*form->donationMoneysField(), row.amount);
  return nextToMultiPay(t, *form, [&] { form->nextButton()->tap(); });
}

// A game card for a mobile number: the card's type and its face value (the row's amount) chosen from
// the server's lists, the number that receives it (the row's payee), Next, the multi-pay screen,
// paid by card.
Reached gameCard(CommitTable& t, const CommitRow& row) {
  if (!signInVirtualTerminal(t)) return {};
  auto form = t.open(std::make_shared<GameCardRechargeViewController>());
  if (!pick(t, *form, 0, "网易一卡通") || !pick(t, *form, 1, row.amount)) return {};
  t.type(*form->phoneNumberField(), row.payee);
  return nextToMultiPay(t, *form, [&] { form->nextButton()->tap(); });
}

// A mobile recharge: a new number and its confirmation (the row's payee), Next, the denomination
// (the row's amount) chosen from the server's list, Next, the multi-pay screen, paid by card. No
// bill comes first and the card pays the denomination.
Reached mobileRecharge(CommitTable& t, const CommitRow& row) {
  if (!signInVirtualTerminal(t)) return {};
  auto number = t.open(std::make_shared<MobileRechargeViewController>());
  t.type(*number->phoneField(), row.payee);
  t.type(*number->donePhoneField(), row.payee);
  t.services->mainWindow->endEditing(true);
  t.settle();
  number->nextStepButton()->tap();
  t.settle();
  auto amount = std::dynamic_pointer_cast<RechargeMoneyAmountViewController>(t.top());
  if (!amount || !t.pump([&] { return !amount->nextButton()->isHidden(); }, 10)) return {};
  if (!t.inspector().tapSegment(row.amount).isOk()) return {};
  return nextToMultiPay(t, [&] { amount->nextButton()->tap(); });
}

// The water bills' screen with its default area's form.
std::shared_ptr<PublicServiceViewController> waterBills(CommitTable& t) {
  if (!signInVirtualTerminal(t)) return nullptr;
  auto screen = PublicServiceViewController::create();
  screen->initWithServiceType(0);
  t.open(screen);
  if (!t.pump([&] { return screen->formState().inputForm.size() == 3; }, 10)) return nullptr;
  return screen;
}

// A water bill paid without an inquiry: the default area's form, the account number (the row's
// payee) and the amount typed into its rows, Next, the multi-pay screen, paid by card.
Reached utilityBill(CommitTable& t, const CommitRow& row) {
  auto screen = waterBills(t);
  if (!screen) return {};
  for (const auto& [at, text] : {std::pair<size_t, std::string>{1, row.payee}, {2, row.amount}}) {
    t.settle();
    auto field = screen->fieldOfRow(at);
    if (!field) return {};
    t.type(*field->internalTextField(), text);
  }
  return nextToMultiPay(t, [&] { screen->theNextStep(); });
}

// A water bill the server looks up: the other area chosen, the account number (the row's payee),
// Next, the bill's amount on the multi-pay screen, paid by card.
Reached inquiredUtilityBill(CommitTable& t, const CommitRow& row) {
  auto screen = waterBills(t);
  if (!screen) return {};
  if (!t.inspector().tapCell(*screen->paymentTableView(), platform::ui::IndexPath{0, 0}).isOk()) return {};
  t.settle();
  auto chooser = std::dynamic_pointer_cast<CityChooseViewController>(t.top());
  if (!chooser) return {};
  (void)t.inspector().render();
  if (!t.inspector().tapCell(*chooser->citiListView(), platform::ui::IndexPath{0, 0}).isOk()) return {};
  t.settle();
  if (!t.pump([&] { return screen->formState().subbid == "SHWATER"; }, 10)) return {};
  t.settle();
  auto field = screen->fieldOfRow(0);
  if (!field) return {};
  t.type(*field->internalTextField(), row.payee);
  Reached reached = nextToMultiPay(t, [&] { screen->theNextStep(); });
  auto lock = t.server->lock();
  const auto& inquiries = t.server->feature<standin::UtilityState>().inquiries;
  if (inquiries.size() != 1) return {};
  reached.sid = inquiries.begin()->first;
  return reached;
}

// A receiving card's QR code scanned by another user: its detail, "我要付款", the payer's name and
// the amount (the first arrival mode), Next, the card pay screen.
Reached scannedCard(CommitTable& t, const CommitRow& row) {
  {
    auto lock = t.server->lock();
    t.server->feature<standin::OwnCardState>().addCard("13900000009", "李四", "中国工商银行", row.payee, "01020000");
  }
  auto detail = QRCodePayDetailViewController::create();
  detail->setDataDic(Json::object({{"bid", "17L"}, {"un", "李四"}, {"ba", "中国工商银行"}, {"cn", row.payee},
                                   {"bc", "01020000"}, {"mo", "13900000009"}}));
  t.open(detail);
  if (!t.inspector().tap("我要付款").isOk()) return {};
  auto form = t.awaitPayScreen<QRCodeGoPayViewController>();
  if (!form) return {};
  t.type(*form->nameField()->textField(), "王五");
  t.type(*form->amountField()->textField(), row.amount);
  t.services->mainWindow->endEditing(true);
  t.settle();
  // The form shows the scanned card's rule; the bill charges the arrival mode's.
  const auto formFeeFen = transfer_money::signedFenOfYuan(form->feeText());
  Reached reached = nextToSwipe(t, *form, *form->nextButton(), ConfirmedCharge::kGoOn);
  reached.formFeeFen = formFeeFen;
  return reached;
}

// A remittance to a mobile number: the number twice, the amount within the server's limits,
// Next, the multi-pay screen, paid by card.
Reached phoneRemittance(CommitTable& t, const CommitRow& row) {
  t.server->setParameter("MNHK0", "0001", Json::array({Json::object({{"dictValue", "说明|1|5000"}})}));
  if (!signInVirtualTerminal(t)) return {};
  auto form = t.open(PhoneNumberRemittanceViewController::create());
  if (!t.pump([&] { return form->limits().has_value(); }, 10)) return {};
  t.type(*form->phoneTf(), row.payee);
  t.type(*form->rePhoneTf(), row.payee);
  t.type(*form->moneyTf(), row.amount);
  return nextToMultiPay(t, *form, [&] { form->theNextStep(); });
}

// The payee bank taken from the form's bank chooser, back on the form.
template <class Form>
bool chooseBank(CommitTable& t, const std::shared_ptr<Form>& form) {
  if (!t.inspector().tapCellWithText(Strings::localized("OpenBank")).isOk()) return false;
  auto chooser = t.awaitPayScreen<ChooseBankViewController>();
  if (!chooser || !t.pump([&] { return !chooser->banks().empty() && !t.spinnerShown(); }, 10)) return false;
  t.settle();
  return t.inspector().tapCellWithText("中国建设银行").isOk() && t.pump([&] { return t.top() == form; }, 5);
}

// A transfer to a bank card as a user makes it on the transfer form: the payee bank from the
// chooser, the card (the row's payee) twice, the name, the amount (the form shows the fee of the
// bank's first mode by the listed rule), a note, Next, the confirmation page with the form's
// hand-off, confirmed there, the server's fee accepted, the card pay screen.
Reached transferForm(CommitTable& t, const CommitRow& row) {
  auto form = t.open(TransferRemittanceViewController::create());
  if (!t.pump([&] { return form->checkRuleArray().size() == 3u && !t.spinnerShown(); }, 10)) return {};
  t.settle();
  if (!chooseBank(t, form)) return {};
  t.type(*form->accountField()->textField(), row.payee);
  t.type(*form->reAccountField()->textField(), row.payee);
  t.type(*form->nameField()->textField(), "张三");
  t.type(*form->amountField()->textField(), row.amount);
  t.type(*form->noteField()->textField(), "房租");
  form->closeKeyboards();
  t.settle();
  if (!form->nextButton()->tap()) return {};
  auto page = t.awaitPayScreen<VeriftBillViewController>();
  if (!page) return {};
  const int64_t formFeeFen = page->initInfo().feeFen;
  Reached reached = nextToSwipe(t, *page, *page->theNextButton(), VeriftBillViewController::kFeeChangedGoOn);
  reached.formFeeFen = formFeeFen;
  return reached;
}

// The wallet's recharge by card: the wallet's own account, the amount within the level's limit,
// "下一步", the card pay screen. No bill comes first and the card pays no fee.
Reached walletRecharge(CommitTable& t, const CommitRow& row) {
  User& user = User::currentUser();
  user.setUserId("U7");
  user.setStatus(true);
  user.setPan(row.payee);
  if (!signInVirtualTerminal(t)) return {};
  auto screen = t.open(RechargeViewController::create());
  if (!t.pump([&] { return screen->maxArray().size() == 2; }, 10)) return {};
  t.type(*screen->moneyTf(), row.amount);
  t.services->mainWindow->endEditing(true);
  t.settle();
  if (!t.inspector().tap("下一步").isOk()) return {};
  auto swipe = t.awaitPayScreen<SwipeViewController>();
  if (!swipe || !swipe->paymentOrder()) return {};
  return {swipe, "", std::nullopt, CommitTable::rowsOf(*swipe->paymentOrder())};
}

// A policy: the product of that id (the row's payee) chosen from the plain list, bought from its
// detail, the insured person's form as the user's record filled it with the phone and e-mail typed
// over, the area and the destination country chosen, the rules accepted, Next, the card pay screen.
// The price is the product's; the business has no fee.
Reached insurance(CommitTable& t, const CommitRow& row) {
  {
    auto lock = t.server->lock();
    auto& record = t.server->feature<standin::mainapi::AccountState>().identities[kLogin];
    record.realName = "张三";
    record.idCardId = "11010519491231002X";
    record.email = "old@example.cn";
  }
  auto list = t.open(InsuranceListViewController::initWithIsPromotion(false));
  if (!t.pump([&] { return list->insuranceList().size() > 1 && !t.spinnerShown(); }, 10)) return {};
  int at = -1;
  for (size_t i = 0; i < list->insuranceList().size(); ++i) {
    if (list->insuranceList()[i].id == row.payee) at = static_cast<int>(i);
  }
  if (at < 0 || !t.inspector().tapCell(*list->tableView(), {0, at}).isOk()) return {};
  auto detail = t.awaitPayScreen<InsuranceDetailViewController>();
  if (!detail || !detail->buyButton()->tap()) return {};
  auto form = t.awaitPayScreen<InsuranceNewBillViewController>();
  if (!form || !t.pump([&] { return form->nameField()->text() == "张三" && !t.spinnerShown(); }, 10)) return {};
  t.type(*form->phoneField(), "13912345678");
  t.type(*form->emailField(), "zs@example.cn");
  t.services->mainWindow->endEditing(true);
  for (const auto& [rowAt, entry] : {std::pair{4, "广州"}, std::pair{5, "日本"}}) {
    t.settle();
    if (!t.inspector().tapCell(*form->tableView(), {0, rowAt}).isOk()) return {};
    auto picker = t.awaitPayScreen<CitySelectViewController>();
    if (!picker || !t.pump([&] { return !picker->charactorArray().empty(); }, 10)) return {};
    if (!t.inspector().tapCellWithText(entry).isOk() || !t.pump([&] { return t.top() == form; }, 5)) return {};
  }
  t.settle();
  if (!form->nextButton()->tap()) return {};
  auto dates = t.awaitPayScreen<InsurancePickDateViewController>();
  if (!dates || !dates->checkButton()->tap()) return {};
  t.settle();
  dates->nextButton()->tap();
  auto swipe = t.awaitPayScreen<SwipeViewController>();
  if (!swipe || !swipe->paymentOrder() || dates->sid().empty()) return {};
  return {swipe, dates->sid(), std::nullopt, CommitTable::rowsOf(*swipe->paymentOrder())};
}

// The bank app's customer as its call hands them to its transfer screens: bound to the login,
// with two accounts at the bank.
CMBBodyBody bankAppCustomer(CommitTable& t) {
  {
    auto lock = t.server->lock();
    t.server->feature<standin::PartnerState>().bindings["CMBU001"] = kLogin;
  }
  return CMBBodyBody::parseParam("<UserID>CMBU001</UserID><UserType>02</UserType>"
                                 "<UserAccount>6225880000000001|6225880000000002</UserAccount><UserName>王五</UserName>");
}

// The amount typed on a bank-app transfer form, Next, the confirmation page, confirmed there, the
// card pay screen.
Reached bankAppConfirmed(CommitTable& t, TransferRemittanceViewController& form, const CommitRow& row) {
  t.type(*form.amountField()->textField(), row.amount);
  form.closeKeyboards();
  t.settle();
  if (!form.nextButton()->tap()) return {};
  auto page = t.awaitPayScreen<VeriftBillViewController>();
  if (!page) return {};
  return nextToSwipe(t, *page, *page->theNextButton(), VeriftBillViewController::kFeeChangedGoOn);
}

// The bank app's card-swipe transfer: the payee bank chosen from the bank app's list, the payee's
// card (the row's payee) typed over the customer's own, the amount, Next, confirmed, the card pay
// screen. The bank's channel charges no fee.
Reached bankAppTransfer(CommitTable& t, const CommitRow& row) {
  auto form = CMBTransferViewController::create();
  form->setBusinessBody(bankAppCustomer(t));
  t.open(form);
  if (!t.pump([&] { return form->checkRuleArray().size() == 2u && !t.spinnerShown(); }, 10)) return {};
  if (!chooseBank(t, form)) return {};
  t.type(*form->accountField()->textField(), row.payee);
  return bankAppConfirmed(t, *form, row);
}

// The bank app's receiving: the bank fixed from the server's list, the customer's account (the
// row's payee) chosen from their accounts, the amount, Next, confirmed, the card pay screen. The
// bank's channel charges no fee.
Reached bankAppReceiving(CommitTable& t, const CommitRow& row) {
  const CMBBodyBody body = bankAppCustomer(t);
  auto form = CMBSwipeTransferViewController::create();
  form->setBusinessBody(body);
  t.open(form);
  if (!t.pump([&] { return form->isSelectBank() && form->checkRuleArray().size() == 2u && !t.spinnerShown(); }, 10)) {
    return {};
  }
  t.settle();
  const auto accounts = body.userAccounts().value_or(std::vector<std::string>{});
  const auto chosen = std::find(accounts.begin(), accounts.end(), row.payee);
  if (chosen == accounts.end() || !t.inspector().tapCellWithText("卡号").isOk()) return {};
  auto list = t.awaitPayScreen<CMBChooseBankAccountViewController>();
  if (!list) return {};
  const int at = static_cast<int>(chosen - accounts.begin());
  if (!t.inspector().tapCell(*list->tableView(), {0, at}).isOk() || !t.pump([&] { return t.top() == form; }, 5)) {
    return {};
  }
  return bankAppConfirmed(t, *form, row);
}

// A payer's item of a new collection paid by card on the collector's phone: the total (the row's
// amount) for one payer on the start screen, the item's sheet, the card mode saved, the item's
// order, the card pay screen. The card pays into the collection account (the row's payee); the
// commit names the item the user chose and the order the server made of it.
Reached collectionItem(CommitTable& t, const CommitRow& row) {
  constexpr int64_t kItemFeeFen = 180;
  {
    auto lock = t.server->lock();
    t.server->feature<standin::CollectState>().itemFeeFen = kItemFeeFen;
  }
  transfer::registerScreens();
  collect::registerScreens();
  t.recordReceipts();
  auto start = std::dynamic_pointer_cast<ReceivableInfoViewController>(
      ScreenRegistry::shared().create(ReceivableInfoViewController::kClassName));
  if (!start || !feature<ReceivableScreens>()->setReceivableItem(*start, Strings::localized("AA-Receivables"), "258", 0, 1)) {
    return {};
  }
  t.open(start);
  if (!t.pump([&] { return t.sent("getKTWAccounts") > 0 && t.sent("getBusMaxAmount") > 0; }, 10)) return {};
  t.type(*start->amountField(), row.amount);
  t.type(*start->payersField(), "1");
  t.services->mainWindow->endEditing(true);
  if (!t.inspector().tap(Strings::localized("StartReceive")).isOk()) return {};
  std::shared_ptr<ReceivableViewController> group;
  t.pump([&] {
    group = std::dynamic_pointer_cast<ReceivableViewController>(t.top());
    return group && t.sent("getKTWItems") > 0 && !t.spinnerShown();
  }, 10);
  t.settle();
  if (!group || group->entries().size() != 1) return {};
  const auto item = group->entries()[0];
  std::shared_ptr<platform::ui::Control> detail;
  for (const auto& view : t.inspector().findAll([](const platform::ui::View& v) {
         return v.kind() == "Button" && v.tag() == ReceivableGroupViewController::kDetailButtonTag;
       })) {
    detail = std::dynamic_pointer_cast<platform::ui::Control>(view);
  }
  if (!detail || !detail->tap()) return {};
  if (!t.inspector().chooseInSheet(Strings::localized("SwipeReceivable")).isOk()) return {};
  if (!t.pump([&] { return group->chooser() && group->chooser()->alert(); }, 10)) return {};
  if (!t.inspector().tap(Strings::localized("Save")).isOk()) return {};
  auto swipe = t.awaitPayScreen<SwipeViewController>();
  if (!swipe || !swipe->paymentOrder()) return {};
  auto lock = t.server->lock();
  const auto& orders = t.server->feature<standin::CollectState>().orders;
  if (orders.size() != 1) return {};
  const auto& [sid, order] = *orders.begin();
  return {swipe, sid, order.feeFen, CommitTable::rowsOf(*swipe->paymentOrder()),
          {{"itemId", item->itemId}, {"orderId", order.orderId}}};
}

// --- the bills as the server issued them -------------------------------------------------------

std::optional<ServerBill> billsInquiry(CommitTable& t, const std::string& sid) {
  const auto inquiries = t.state<standin::BillsState>().inquiries;
  const auto it = inquiries.find(sid);
  if (it == inquiries.end()) return std::nullopt;
  return ServerBill{it->second.amountFen, it->second.priceFen - it->second.amountFen};
}

// A bill or order the stand-in keeps by its serial number with its amount and fee.
template <class Kept>
std::optional<ServerBill> amountAndFee(const Kept& kept, const std::string& sid) {
  const auto it = kept.find(sid);
  if (it == kept.end()) return std::nullopt;
  return ServerBill{it->second.amountFen, it->second.feeFen};
}

// A transfer's, a remittance's or a partner's transfer bill.
std::optional<ServerBill> transferBill(CommitTable& t, const std::string& sid) {
  return amountAndFee(t.state<standin::TransferState>().bills, sid);
}

std::optional<ServerBill> ownCardBill(CommitTable& t, const std::string& sid) {
  return amountAndFee(t.state<standin::OwnCardState>().bills, sid);
}

std::optional<ServerBill> collectOrder(CommitTable& t, const std::string& sid) {
  return amountAndFee(t.state<standin::CollectState>().orders, sid);
}

// A utility bill looked up: the bill the inquiry found; utilities charge no fee.
std::optional<ServerBill> utilityInquiry(CommitTable& t, const std::string& sid) {
  const auto utility = t.state<standin::UtilityState>();
  const auto inquiry = utility.inquiries.find(sid);
  if (inquiry == utility.inquiries.end()) return std::nullopt;
  const auto bill = utility.bills.find(inquiry->second.billno);
  if (bill == utility.bills.end()) return std::nullopt;
  return ServerBill{bill->second.priceFen, 0};
}

// A policy's bill: the product's price; insurance charges no fee.
std::optional<ServerBill> insuranceInquiry(CommitTable& t, const std::string& sid) {
  const auto inquiries = t.state<standin::InsuranceState>().inquiries;
  const auto it = inquiries.find(sid);
  if (it == inquiries.end()) return std::nullopt;
  return ServerBill{it->second.amountFen, 0};
}

// --- the table ---------------------------------------------------------------------------------

std::vector<CommitRow> rows() {
  return {
      {"M20013", "commitTransaction", billRoad<BillNumberRemittanceVeiwController>, "88001234", "120.50",
       "PaymentAmount", nullptr, "PayCardAmount", false, billsInquiry, {{"billno", "88001234"}, {"mobileno", kLogin}},
       "BillNumber"},
      {"M20010", "commitTransaction", billRoad<TaobaoPaymentViewController>, "2026121300017", "88.80",
       "PaymentAmount", "Fee", "PayCardAmount", false, billsInquiry, {{"billno", "2026121300017"}}, "TradeNumber"},
      {"M20011", "commitTransaction", rechargeCode, "13700001111", "100.00", "RechargeAmount", "Fee", "PayCardAmount",
       false, billsInquiry, {{"mobileno", "13700001111"}}, "RechargeCode"},
      {"M20012", "commitTransaction", billRoad<CaiFutongRechargeViewController>, "778899001", "50.00",
       "RechargeAmount", "Fee", "PayCardAmount", false, billsInquiry, {{"billno", "778899001"}}, "TenpayAccount"},
      {"M20014", "commitTransaction", billRoad<AccountDirectChargeViewController>, "4200000042", "30.01",
       "RechargeAmount", nullptr, "PayCardAmount", false, billsInquiry, {{"billno", "4200000042"}}, "DirectCharge"},
      {"M20016", "commitTransaction", donation, "山区小学图书角", "20.00", "DonationAmount", nullptr, "PayCardAmount",
       false, billsInquiry, {{"billno", "P11"}}, "Donation"},
      {"17M", "commitRemitTransaction", scannedCard, "6222020200005555", "2000.00", "付款金额", "Fee", "PayCardAmount",
       true, ownCardBill, {{"billno", "6222020200005555"}, {"savMark", "1"}}, "ScannedCard"},
      {"M80001", "commitRemitTransaction", transferForm, "6227001234567890123", "1000.00", "TransferAmount", "Fee",
       "PayCardAmount", true, transferBill, {{"billno", "6227001234567890123"}, {"savMark", "1"}}, "Transfer"},
      {"19A", "commitTransaction", phoneRemittance, "13912345678", "5000.00", "汇款金额", "手续费", "PayCardAmount",
       false, transferBill, {{"billno", "31020013912345678"}, {"mobileno", "13912345678"}}, "PhoneNumber"},
      {"800003", "commitTransaction", walletRecharge, "6288000000000001", "300.00", "RechargeAmount", nullptr,
       "PayCardAmount", false, nullptr, {{"billno", "6288000000000001"}}, "WalletRecharge"},
      {"M20015", "commitTransaction", gameCard, "13912345678", "100", "PaymentAmount", nullptr, "PayCardAmount", false,
       billsInquiry, {{"billno", "G2-100"}, {"mobileno", "13912345678"}, {"issms", "1"}}, "GameCard",
       /*feeInAmount=*/true, /*sendsAmount=*/false},
      {"M20020", "commitTransaction", mobileRecharge, "13912345678", "50", "RechargeDenomination", nullptr,
       "PayCardAmount", false, nullptr, {{"mobileno", "13912345678"}, {"mobileno2", "13912345678"}, {"chgtype", "CZ50"}},
       "MobileRecharge", /*feeInAmount=*/false, /*sendsAmount=*/false},
      {"M80004", "commitTransaction", utilityBill, "0571202306010042", "50.50", "PSPayAmount", nullptr, "PSPayAmount",
       false, nullptr, {{"billno", "0571202306010042"}, {"subbusid", "BJWATER"}}, "UtilityBill"},
      {"M80003", "commitTransaction", inquiredUtilityBill, "0571000001", "123.45", "PSPayAmount", nullptr,
       "ArrearsAmount", false, utilityInquiry, {{"billno", "0571000001"}, {"subbusid", "SHWATER"}, {"jfdate", "202612"}},
       "InquiredUtilityBill", /*feeInAmount=*/false, /*sendsAmount=*/true, /*feeless=*/true},
      {"173", "commitTransaction", insurance, "INS002", "128.50", "Ins_Swipe_Amount", nullptr, "Ins_Swipe_Amount", false,
       insuranceInquiry,
       {{"billno", "INS002"}, {"idnumber", "11010519491231002X"}, {"mobileno", "13912345678"},
        {"addpad", "2013-06-02|2013-07-01|张三|zs@example.cn|广东|广州|Japan|JP|"}},
       "Insurance", /*feeInAmount=*/false, /*sendsAmount=*/true, /*feeless=*/true, /*receiptFromReply=*/true},
      {"17P", "commitRemitTransaction", bankAppTransfer, "6227001234567890123", "1234.56", "TransferAmount", "Fee",
       "PayCardAmount", false, transferBill,
       {{"billno", "6227001234567890123"}, {"chncode", "9002MB"}, {"bkcustid", "CMBU001"}, {"bkcustlev", "02"}},
       "BankAppTransfer", /*feeInAmount=*/false, /*sendsAmount=*/true, /*feeless=*/true},
      {"17R", "commitRemitTransaction", bankAppReceiving, "6225880000000002", "50.05", "TransferAmount", "Fee",
       "PayCardAmount", false, transferBill,
       {{"billno", "6225880000000002"}, {"chncode", "9002MB"}, {"bkcustid", "CMBU001"}, {"bkcustlev", "02"}},
       "BankAppReceiving", /*feeInAmount=*/false, /*sendsAmount=*/true, /*feeless=*/true},
      {"M80002", "commitRemitTransaction", collectionItem, "6222021234567890123", "88.80", "MoneysOfReceivable", "Fee",
       "PayCardAmount", false, collectOrder, {{"billno", "6222021234567890123"}, {"savMark", "1"}}, "CollectionItem"},
  };
}

const ShownRow* shown(const Reached& reached, const std::string& label) { return testing::shown(reached.rows, label); }

TEST_P(CommitTable, TheWireCarriesTheAmountShownTheServersFeeAndThePayeeEntered) {
  const CommitRow& row = GetParam();
  const Reached reached = row.road(*this, row);
  ASSERT_TRUE(reached.payScreen) << "on top: " << top()->className() << " " << prompt().value_or("") << callLog();
  ASSERT_EQ(sent(row.method), 0u);

  // The bill as the server issued it under the query number the client read: for the amount the
  // user typed or chose, with the server's fee (no bill: the amount typed, no fee).
  const auto typedFen = fenOf(row.amount);
  ASSERT_TRUE(typedFen);
  ServerBill bill{*typedFen, 0};
  if (row.billed) {
    const auto issued = row.billed(*this, reached.sid);
    ASSERT_TRUE(issued) << "the server issued no bill " << reached.sid;
    bill = *issued;
    EXPECT_EQ(bill.amountFen, *typedFen) << "the bill is for the amount the user gave";
  }
  if (row.feeless) {
    EXPECT_EQ(bill.feeFen, 0) << "the business charges no fee";
  } else if (row.billed) {
    ASSERT_GT(bill.feeFen, 0) << "the fixture's fee must not be zero";
  }
  if (reached.feeFen) {
    EXPECT_EQ(*reached.feeFen, bill.feeFen) << "the fee the client read";
  }
  if (reached.formFeeFen) {
    ASSERT_NE(*reached.formFeeFen, bill.feeFen) << "the fixture's fee must differ from what the form's own rule makes";
    // The user confirmed the form's fee: the bill's was asked for, with what the card pays, first.
    ASSERT_TRUE(reached.told) << "a fee other than the confirmed one charged without asking";
    const std::string charged = "实际手续费为" + PayMoney::yuanFromFen(bill.feeFen) + "元，刷卡金额" +
                                PayMoney::yuanFromFen(bill.amountFen + bill.feeFen) + "元";
    EXPECT_NE(reached.told->find(charged), std::string::npos) << *reached.told;
  }
  const int64_t feeFen = bill.feeFen;

  // Every money row the pay screen showed, against that bill: the amount, the fee, what the card pays.
  const ShownRow* amount = shown(reached, Strings::localized(row.amountLabel));
  const ShownRow* price = shown(reached, Strings::localized(row.priceLabel));
  ASSERT_TRUE(amount && price);
  EXPECT_EQ(amount->amount, bill.amountFen + (row.feeInAmount ? feeFen : 0)) << "the amount shown";
  EXPECT_EQ(price->amount, bill.amountFen + feeFen) << "what the card pays: the amount and the server's fee";
  std::vector<std::string> moneyRows = {amount->label, price->label};
  if (row.feeLabel) {
    const ShownRow* fee = shown(reached, Strings::localized(row.feeLabel));
    ASSERT_TRUE(fee);
    EXPECT_EQ(fee->amount, feeFen) << "the server's fee";
    moneyRows.push_back(fee->label);
  }
  EXPECT_EQ(testing::unjudgedMoneyRows(reached.rows, moneyRows), std::vector<std::string>{})
      << "money rows the table does not judge";

  // The card, its PIN, Done: the server takes the commit.
  bool judged = false;
  if (auto swipe = std::dynamic_pointer_cast<SwipeViewController>(reached.payScreen)) {
    judged = swipePinAndDone(*swipe, standin::fixture::kCardPin);
  } else if (auto multi = std::dynamic_pointer_cast<NVXMultPayViewController>(reached.payScreen)) {
    judged = swipePinAndDone(*multi, standin::fixture::kCardPin);
  }
  ASSERT_TRUE(judged) << callLog();
  ASSERT_EQ(sent(row.method), 1u) << callLog();
  auto verdict = server->lastVerdict(row.method);
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->retCode, "0000") << callLog();

  // The wire.
  const auto wire = lastSent(row.method);
  auto on = [&](const std::string& name) { return testing::fieldOf(wire, name); };
  EXPECT_EQ(on("busid"), row.busid);
  if (row.sendsAmount) {
    EXPECT_EQ(on("amount"), amount12(amount->amount)) << "the amount shown, not the price";
  } else {
    EXPECT_EQ(on("amount"), "<absent>");
    auto lock = server->lock();
    const auto& charged = server->feature<standin::PayState>().commits;
    ASSERT_FALSE(charged.empty());
    EXPECT_EQ(charged.back().amountFen, amount->amount) << "the server charged the amount shown";
  }
  EXPECT_EQ(on("srcsid"), row.billed ? reached.sid : std::string("<absent>")) << "the bill's query number";
  if (row.sendsFee) {
    EXPECT_EQ(on("fee"), amount12(feeFen)) << "the server's fee";
  } else {
    EXPECT_EQ(on("fee"), "<absent>");
  }
  for (const auto& [name, value] : row.payeeFields) EXPECT_EQ(on(name), value) << name;
  for (const auto& [name, value] : reached.chosen) EXPECT_EQ(on(name), value) << name;

  // The receipt shows the same amount.
  ASSERT_FALSE(receipts.empty());
  if (row.receiptFromReply) {
    EXPECT_EQ(ReceiptRows::replyAmountFen(receipts.back()->retData, "price"), *typedFen) << receipts.back()->retData.dump();
  } else {
    EXPECT_EQ(fenOf(receipts.back()->transactionData.value("K_TRANSACTION_AMOUNT", "")), *typedFen)
        << receipts.back()->transactionData.dump();
  }
}

void PrintTo(const CommitRow& row, std::ostream* os) { *os << row.busid << " " << row.name; }

INSTANTIATE_TEST_SUITE_P(EveryCommit, CommitTable, ::testing::ValuesIn(rows()),
                         testing::rowName<CommitRow>);

}  // namespace
}  // namespace nvx
