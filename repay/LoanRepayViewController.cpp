/*
 * Builds and runs a loan repayment form, from the chosen group to the order handed to the pay
 * screen. payInfo_ is the state the steps share: choosing a group replaces it, typing and mode
 * taps change it, and updateFee derives the fee from it for both the field and the later charge
 * check. Replies for history and limits carry the group's load number, so late ones for an earlier
 * group are dropped. On Next, formChecks must pass before sendInquiry, and unpayable must clear
 * the answer before paymentOrder, because the later steps dereference what the earlier ones prove
 * present.
 */
#include "repay/LoanRepayViewController.h"

#include <algorithm>

#include "app/ui/ButtonCreater.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "pay/ReceiptRows.h"
#include "repay/LoanGroupScreens.h"
#include "repay/LoanInfoCell.h"
#include "repay/LoanPages.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Rect;

// These values are positions in the vector formSections returns, so the order there and the
// numbers here must change together. cellForRow and heightForRow pick their special rows by them.
enum LoanSection { kGroupSection = 0, kModeSection = 1, kAmountSection = 2 };

// A text of the merged inquiry: the reply's when it sent one, else the form's.
std::string mergedText(const Json& reply, const char* key, const std::string& form) {
  // The fallback applies to each text separately, so an order can mix values from the reply with
  // values from the form.
  return platform::json::text(reply, key).value_or(form);
}

}  // namespace

std::shared_ptr<RepayloanViewController> RepayloanViewController::create() {
  return std::make_shared<RepayloanViewController>();
}

std::shared_ptr<RepayloanViewController> RepayloanViewController::self() {
  return platform::sharedSelf(this);
}

std::string RepayloanViewController::formTitle() const { return localized("RepayLoan"); }

void RepayloanViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  tableView()->setTag(kTableTag);
  tableView()->setBackgroundColor(platform::ui::Color::clear());
  tableView()->setSeparatorColor(platform::ui::Color{0.792, 0.8, 0.8, 1.0});
  tableView()->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);

  amount_ = makeAmountField({100, 7, 200, 30}, kAmountPlaceholder);
  amount_->textField()->setTag(kFieldTag);
  // A group can be set before the view loads. initPayForm then finds no field to fill, so the text
  // is taken from payInfo_ here.
  amount_->textField()->setText(payInfo_ ? payInfo_->amount : "");
  // Wherever the rows above put it (the history row, up to three modes), above the amount pad.
  amount_->editCentre = 100;
  // The fields and buttons keep these handlers and the form keeps the fields, so a strong pointer
  // in a handler would hold the form in a cycle.
  std::weak_ptr<RepayloanViewController> weak = self();
  amount_->textField()->addTarget(this, platform::ui::ControlEvent::EditingChanged, [weak](platform::ui::Control&) {
    auto me = weak.lock();
    if (!me) return;
    // The text goes into payInfo_ first because updateFee reads the amount from there, not from
    // the field.
    if (me->payInfo_) me->payInfo_->amount = me->amount_->textField()->text();
    me->updateFee();
  });
  fee_ = makeTextField({100, 7, 200, 30}, kFeePlaceholder);
  fee_->textField()->setTag(kFieldTag);
  fee_->textField()->setEnabled(false);
  // Any earlier updateFee ran while fee_ was still null and stored the number without showing it,
  // so it runs again now that the field exists.
  updateFee();

  footer_ = platform::ui::View::create(Rect{0, 0, 320, 70});
  footer_->addSubview(nextButton());
  nextButton()->setCenter({160, 40});

  auto add = ButtonCreater::barButtonWithText(localized("NewLoan"));
  add->setExclusiveTouch(true);
  add->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->newLoan();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(add));
  reloadForm();
}

void RepayloanViewController::viewWillAppear(bool animated) {
  PaymentForm<LoanInquiry>::viewWillAppear(animated);
  // Asked at each appearance until they came: a failed request is tried again when the form shows.
  loadFeeRules();
}

// --- the group -----------------------------------------------------------------------------------

void RepayloanViewController::setRepayGroup(std::optional<LoanGroup> group) {
  // An unchanged group returns early, with one exception: a first call without a group still goes
  // on, because payInfo_ does not exist yet and has to be created. A second such call returns.
  if (group == repayGroup_ && (group || payInfo_)) return;
  repayGroup_ = std::move(group);
  // Raised before the requests below, which capture the new number. If group A asked with load 1
  // and B is then chosen, the number is 2 and A's late replies no longer match.
  ++groupLoad_;
  initPayForm();
  loadHistery();
  getReceiveItemMaxMoneys();
  reloadForm();
}

// Replaces the whole form, including limits received for the previous group. The limits must
// therefore be requested after this call, since their reply writes into the new payInfo_. The
// fields may still be null when the view has not loaded.
void RepayloanViewController::initPayForm() {
  payInfo_ = LoanPayForm();
  if (repayGroup_) payInfo_->group = *repayGroup_;
  if (amount_) amount_->clear();
  updateFee();
}

void RepayloanViewController::loadHistery() {
  // Dropped before the group check, so a form without a group keeps no old history. The table is
  // not laid out again here, so a history row already shown stays until the next reload.
  repayHistery_.reset();
  if (!repayGroup_) return;
  std::weak_ptr<RepayloanViewController> weak = self();
  const uint64_t load = groupLoad_;
  LoanOperations::queryHistory(repayGroup_->groupId, [weak, load](Reply<LoanHistory> reply) {
    auto me = weak.lock();
    // A failed history leaves the history row away.
    if (!me || me->groupLoad_ != load || !reply.isOk()) return;
    me->repayHistery_ = std::move(reply).data();
    me->reloadForm();
  });
}

void RepayloanViewController::getReceiveItemMaxMoneys() {
  if (!repayGroup_) return;
  std::weak_ptr<RepayloanViewController> weak = self();
  const uint64_t load = groupLoad_;
  LoanOperations::queryLimits([weak, load](Reply<BusinessLimits> reply) {
    auto me = weak.lock();
    if (!me || me->groupLoad_ != load) return;
    if (!reply.isOk()) {
      // The default limits stay in force.
      if (reply.shouldPrompt()) me->showPrompt(reply.text());
      return;
    }
    // Limits are stored in payInfo_, where minFen and maxFen look first. Each is taken by itself:
    // a reply with just a maximum leaves the minimum as it was.
    if (!me->payInfo_) return;
    if (reply.data().maxFen) me->payInfo_->maxFen = reply.data().maxFen;
    if (reply.data().minFen) me->payInfo_->minFen = reply.data().minFen;
  });
}

// --- modes and fee -------------------------------------------------------------------------------

void RepayloanViewController::loadFeeRules() {
  // The entry hands over the rules it has: none when their request failed or the start button was
  // tapped before it asked. The modes are named and priced by them, so the form asks itself.
  if (!feeRules_.empty() || feeRulesLoading_) return;
  feeRulesLoading_ = true;
  std::weak_ptr<RepayloanViewController> weak = self();
  LoanOperations::queryFeeRules([weak](Reply<std::vector<CheckRule>> reply) {
    auto me = weak.lock();
    if (!me) return;
    // Cleared before the result is looked at. If a failure left it set, loadFeeRules would return
    // early at every later appearance.
    me->feeRulesLoading_ = false;
    if (!reply.isOk()) {
      // The modes stay unnamed and the fee 0.00 until the form shows again: the user is told why.
      if (reply.shouldPrompt()) me->showPrompt(reply.text());
      return;
    }
    // setFeeRules may have supplied rules while this request was running; those are kept and the
    // reply is ignored.
    if (reply.data().empty() || !me->feeRules_.empty()) return;
    me->feeRules_ = std::move(reply).data();
    me->reloadForm();
    // An amount may have been typed before the rules came, so its fee is computed again.
    me->updateFee();
  });
}

// The order of this list is the order of the mode rows; cellForRow uses a row number as an index
// into it. An empty list does not say why it is empty, so formChecks also asks whether the bank
// list has been loaded.
std::vector<std::string> RepayloanViewController::modeCodes() const {
  if (!repayGroup_) return {};
  return rulesForBank(BankCenter::sharedCenter().bankWithCode(repayGroup_->bankCode));
}

// The reload moves the selection mark, which cellForRow draws from tranType; the fee is recomputed
// because its rule is found by the mode.
void RepayloanViewController::chooseMode(const std::string& code) {
  if (!payInfo_ || LoanGroup::sameId(code, payInfo_->tranType)) return;
  payInfo_->tranType = code;
  reloadForm();
  updateFee();
}

// Prices the amount in payInfo_ with the rule of its mode and writes the fee to two places:
// payInfo_->feeFen, which confirmedCharge reads, and the disabled fee field. The text is in yuan
// and the sum in fen, so "1000" counts as 100000. Text that is not an amount counts as 0.
void RepayloanViewController::updateFee() {
  const std::string amount = payInfo_ ? payInfo_->amount : std::string();
  const int64_t fen = loan::fenOfYuanText(amount).value_or(0);
  const int64_t fee = payInfo_ ? loan::feeFen(fen, tranTypeWithCode(payInfo_->tranType)) : 0;
  if (payInfo_) payInfo_->feeFen = fee;
  if (fee_) fee_->setValue(loan::yuanText(fee) + "元");
}

// --- the table -----------------------------------------------------------------------------------

std::vector<FormSection> RepayloanViewController::formSections() {
  std::weak_ptr<RepayloanViewController> weak = self();
  FormSection group;
  group.rows.push_back({.onSelect = [weak] {
    if (auto me = weak.lock()) me->openGroupList();
  }});
  // This row is added after the group row, which therefore stays row 0 whether or not there is
  // history. cellForRow and heightForRow depend on that.
  if (repayHistery_ && !repayHistery_->records.empty()) {
    group.rows.push_back({.label = std::to_string(repayHistery_->records.size()) + "次还款记录",
                          .labelFrame = {20, 8, 260, 30},
                          .onSelect = [weak] {
                            if (auto me = weak.lock()) me->openHistory();
                          }});
  }
  FormSection modes{.header = "还贷到账时间", .headerHeight = 30};
  const auto offered = modeCodes();
  // The form starts at the common mode; a bank that does not offer it starts at its first mode, as
  // the transfer form does: the inquiry never carries a mode the user was not offered.
  if (payInfo_ && !offered.empty() &&
      std::none_of(offered.begin(), offered.end(),
                   [this](const std::string& code) { return LoanGroup::sameId(code, payInfo_->tranType); })) {
    // Building the sections can change the form. With "2" and "3" offered and the form at "1", it
    // moves to "2". The mode is set directly, not through chooseMode, which would ask for another
    // reload while this one is being built.
    payInfo_->tranType = offered.front();
    updateFee();
  }
  for (const auto& code : offered) {
    const CheckRule* rule = tranTypeWithCode(code);
    auto help = platform::ui::Button::create(Rect{266, 0, 32, 32});
    help->setBackgroundImage(platform::ui::Image::named("help"));
    // Code "1" gives tag 201. A code that cannot be read as a number gives the bare base, 200.
    help->setTag(kHelpTagBase + static_cast<int>(platform::json::asInt(Json(code)).value_or(0)));
    // The handler keeps its own copy of the rule, because feeRules_, where the pointer was looked
    // up, can be replaced before the button is tapped. Without a rule the button does nothing.
    std::optional<CheckRule> shown = rule ? std::optional<CheckRule>(*rule) : std::nullopt;
    help->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, shown](platform::ui::Control&) {
      auto me = weak.lock();
      if (!me || !shown) return;
      if (auto nav = me->navigationController()) nav->push(RepayRuleViewController::initWithRule(*shown), true);
    });
    modes.rows.push_back({.label = rule ? rule->transName() : std::string(),
                          .labelFrame = {50, 8, 200, 30},
                          .accessory = help,
                          .onSelect = [weak, code] {
                            if (auto me = weak.lock()) me->chooseMode(code);
                          }});
  }
  FormSection amounts{.header = "本期还贷金额", .headerHeight = 30};
  amounts.rows = {{.label = "还贷金额", .field = amount_}, {.label = "手续费", .field = fee_}};
  amounts.footer = footer_;
  amounts.footerHeight = 70;
  return {group, modes, amounts};
}

std::shared_ptr<platform::ui::TableViewCell> RepayloanViewController::cellForRow(platform::ui::TableView& table,
                                                                                 platform::ui::IndexPath path) {
  // The group row has its own cell type, shown even when no group is chosen; the remaining rows
  // come from the base form. heightForRow tests the same condition, so change both together.
  if (path.section == kGroupSection && path.row == 0) {
    auto cell = LoanInfoCell::create("loanInfo");
    if (repayGroup_) cell->updateWithGroupInfo(*repayGroup_);
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setBackgroundColor(platform::ui::Color::white());
    return cell;
  }
  auto cell = BusinessFormViewController::cellForRow(table, path);
  cell->setBackgroundColor(platform::ui::Color::white());
  if (path.section == kModeSection) {
    const auto codes = modeCodes();
    // The codes are computed afresh here, not taken from the sections the table was laid out with,
    // so the row is checked against the current list before indexing.
    if (path.row >= 0 && static_cast<size_t>(path.row) < codes.size()) {
      const bool chosen = payInfo_ && LoanGroup::sameId(codes[static_cast<size_t>(path.row)], payInfo_->tranType);
      cell->imageView()->setImage(platform::ui::Image::named(chosen ? "selected.png" : "unselected.png"));
    }
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  }
  return cell;
}

std::optional<double> RepayloanViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  return path.section == kGroupSection && path.row == 0 ? LoanInfoCell::kHeight : 44.0;
}

void RepayloanViewController::openGroupList() {
  auto list = GroupListViewController::create();
  list->setGroups(repayGroups_);
  list->setLoanPayController(self());
  if (auto nav = navigationController()) nav->push(list, true);
}

void RepayloanViewController::openHistory() {
  // The row can still be on screen after loadHistery has dropped the old history and before the
  // new reply arrives; a tap then gets this prompt.
  if (!repayHistery_ || repayHistery_->records.empty()) return showPrompt(kNoHistory);
  auto history = RepayHisteryViewController::create();
  history->setHistory(*repayHistery_);
  if (repayGroup_) history->setRepayGroup(*repayGroup_);
  if (auto nav = navigationController()) nav->push(history, true);
}

void RepayloanViewController::newLoan() {
  auto form = NewLoanViewController::create();
  form->setLoanPayController(self());
  if (auto nav = navigationController()) nav->push(form, true);
}

// --- Next ----------------------------------------------------------------------------------------

int64_t RepayloanViewController::minFen() const {
  return payInfo_ && payInfo_->minFen ? *payInfo_->minFen : loan::kDefaultMinFen;
}

int64_t RepayloanViewController::maxFen() const {
  return payInfo_ && payInfo_->maxFen ? *payInfo_->maxFen : loan::kDefaultMaxFen;
}

// The order carries preconditions. The limit checks dereference the parsed amount, which the first
// check proves present, and the mode check dereferences payInfo_, which the group check proves
// present. With a minimum of 100 fen, 100 is refused and 101 passes.
std::vector<FormCheck> RepayloanViewController::formChecks() const {
  auto amountFen = [this] { return loan::fenOfYuanText(amount_ ? amount_->textField()->text() : std::string()); };
  return {
      {kAmountMissing, [amountFen] { return amountFen().has_value(); }},
      // An amount equal to the minimum is refused; one equal to the maximum passes.
      {"还款金额必须大于" + loan::yuanText(minFen()) + "元", [this, amountFen] { return *amountFen() > minFen(); }},
      {"还款金额不能超过" + loan::yuanText(maxFen()) + "元", [this, amountFen] { return *amountFen() <= maxFen(); }},
      {kNoGroup, [this] { return repayGroup_.has_value() && payInfo_.has_value(); }},
      {localized(kNoMode), [this] {
         // Only a bank the loan bank list describes can be said to offer no mode. Without the list
         // (its request failed) nothing is known against the common mode the form starts at: it
         // goes, and the server judges it.
         if (!BankCenter::sharedCenter().banks()) return true;
         const auto offered = modeCodes();
         return std::any_of(offered.begin(), offered.end(),
                            [this](const std::string& code) { return LoanGroup::sameId(code, payInfo_->tranType); });
       }},
  };
}

// Needs a payInfo_, which formChecks establishes. The field is read once more and the fee
// recomputed, so the request and confirmedCharge rest on the same text.
void RepayloanViewController::sendInquiry(ReplyCallback<LoanInquiry> done) {
  payInfo_->amount = amount_->textField()->text();
  updateFee();
  LoanOperations::queryRemitTrans(*payInfo_, std::move(done));
}

std::optional<int64_t> RepayloanViewController::answeredAmountFen(const LoanInquiry& inquiry) const {
  if (!payInfo_) return std::nullopt;
  return loan::fenOfYuanText(mergedText(inquiry.data, "amount", payInfo_->amount));
}

std::optional<std::string> RepayloanViewController::unpayable(const LoanInquiry& inquiry) const {
  // An empty text is still a set value, so this counts as a refusal; nullopt alone means the
  // answer can be paid.
  if (!payInfo_) return std::string();
  if (mergedText(inquiry.data, "amount", payInfo_->amount).empty()) return std::string("还款金额不能为空");
  const auto amountFen = answeredAmountFen(inquiry);
  if (!amountFen) return localized("Error_Data");
  if (*amountFen == 0) return localized("NotArrearsTip");
  return std::nullopt;
}

// Uses the form's own amount and the fee from updateFee, never the answer's, so it can differ from
// billedCharge.
std::optional<ConfirmedCharge> RepayloanViewController::confirmedCharge() const {
  if (!payInfo_) return std::nullopt;
  return ConfirmedCharge{.amountFen = loan::fenOfYuanText(payInfo_->amount).value_or(0), .feeFen = payInfo_->feeFen};
}

std::optional<BilledCharge> RepayloanViewController::billedCharge(const LoanInquiry& inquiry) const {
  const int64_t feeFen = inquiry.feeFen.value_or(0);
  // A price in the answer is the total as it stands and the fee is not added to it. Without one,
  // an amount of 100000 fen and a fee of 200 give 100200.
  return BilledCharge{.feeFen = feeFen, .totalFen = inquiry.priceFen.value_or(answeredAmountFen(inquiry).value_or(0) + feeFen)};
}

PaymentOrder RepayloanViewController::paymentOrder(const LoanInquiry& inquiry) {
  // payInfo_ is dereferenced unchecked: unpayable refuses an answer when there is none, so it has
  // to be asked first.
  const LoanPayForm& form = *payInfo_;
  const Json& reply = inquiry.data;
  const std::string billno = mergedText(reply, "billno", form.group.cardNo);
  const std::string amount = mergedText(reply, "amount", form.amount);
  const std::string groupName = mergedText(reply, "groupName", form.group.groupName);
  const std::string blname = mergedText(reply, "blname", form.group.accountName);
  const std::string bankname = mergedText(reply, "bankname", form.group.bankName);
  const std::string groupId = mergedText(reply, "groupId", form.group.groupId);
  // The account shown comes from the chosen group's card even if the reply sent another billno;
  // the commit request below uses the merged billno.
  const std::string masked = loan::maskedAccount(repayGroup_ ? repayGroup_->cardNo : billno);
  const int64_t amountFen = answeredAmountFen(inquiry).value_or(0);

  PaymentOrder order(LoanOperations::commitRequest(billno, amount, groupId, inquiry));
  // What the card pays is what the charge question named.
  order.amountFen = billedCharge(inquiry)->totalFen;
  using Row = TransactionInfoLabelSource;
  if (!groupName.empty()) order.summary.push_back(Row::sourceWithLeftValue("贷款项目", groupName));
  // The account row needs all three parts; if one is empty the row is left out instead of being
  // shown with a gap.
  if (!blname.empty() && !bankname.empty() && !masked.empty()) {
    order.summary.push_back(Row::sourceWithLeftValue("贷款银行账户", blname + "-" + bankname, masked));
  }
  if (const CheckRule* rule = tranTypeWithCode(form.tranType)) {
    order.summary.push_back(Row::sourceWithLeftValue("到账模式", rule->transName()));
  }
  order.summary.push_back(Row::sourceWithLeftValue("还款金额", amountFen));
  // The fee and price rows appear when the answer sent those values. A total that billedCharge had
  // to add up itself goes into amountFen but gets no row.
  if (inquiry.feeFen) order.summary.push_back(Row::sourceWithLeftValue("手续费", *inquiry.feeFen));
  if (inquiry.priceFen) order.summary.push_back(Row::sourceWithLeftValue("刷卡金额", *inquiry.priceFen, true));
  order.texts = PaymentTexts::card(platform::Strings::localized("付款借记卡及密码"), /*debitCard=*/true, localized("LoanPayCommit"));
  order.traits.businessType = loan::kBusinessType;
  // A card without a PIN may repay too: the server judges the card.
  order.traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  ReceiptRows::loanRepayment(order.traits);
  // The loan's receipt leads home only, as the receipts of one-off payments do.
  order.traits.resultButtons = {PaymentTraits::ResultButton{"返回首页", {}}};
  // The history row shows the repayment once the receipt has shown.
  auto weak = platform::weakSelf(this);
  // Asks for the history alone. Going through setRepayGroup would return early for the same group
  // and refresh nothing. The weak pointer lets the order outlive the form.
  order.traits.afterReceipt = [weak](const Json&) {
    if (auto me = std::const_pointer_cast<RepayloanViewController>(weak.lock())) me->loadHistery();
  };
  // The amount here is the merged text, as in the commit request, not the number in fen.
  order.display = Json::object(
      {{"K_TRANSACTION_TARGET", masked}, {"K_TRANSACTION_AMOUNT", amount}, {"K_TRANSACTION_INFO", groupName}});
  order.payScreen = PaymentOrder::kSwipeScreen;
  return order;
}

}  // namespace nvx
