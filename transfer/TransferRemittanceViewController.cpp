/*
 * Runs the transfer form from its empty fields to the confirmation page. The fee shown follows the
 * amount, the chosen mode and the fee rules from the server, and choosing a bank or a payee
 * rewrites the fields those depend on. On the way out the amount limit is asked first, a payee
 * name that is not Hanzi is pointed out, and an amount above the large-transfer threshold needs a
 * card found by queryLargeCards(). Only then does submit() build the order and push the page.
 * Server replies reach the form through weak pointers, so one that arrives after the form is gone
 * changes nothing.
 */
#include "transfer/TransferRemittanceViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/ButtonExt.h"
#include "app/ui/HudExt.h"
#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "net/DataStatistics.h"
#include "pay/AppScheduller.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "transfer/TransferBigPayViewController.h"
#include "transfer/TransferPages.h"
#include "transfer/VeriftBillViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Rect;

constexpr platform::ui::Color kFormLinkBlue{0, 0, 1, 1};
constexpr Rect kFieldFrame{110, 8, 200, 30};

// Removes the plain space only. Text in UTF-8 stays whole, because no byte of a multibyte
// character equals a space: "张 三" becomes "张三". A full-width space is kept.
std::string withoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

std::shared_ptr<platform::ui::Label> formLabel(Rect frame, std::string text, double size) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(platform::ui::Font::system(size));
  label->setBackgroundColor(std::nullopt);
  return label;
}

// The minimum's prompt: a format with the minimum in yuan ("%.2f"), or the text as it is.
std::string amountRulePrompt(std::string text, int64_t minFen) {
  // The text is searched, not used as a printf format, so other percent signs stay as they are.
  // The first spelling found is replaced once. "%0.2f" needs its own entry because "%.2f" does not
  // occur inside it.
  const std::string yuan = transfer_money::groupedYuan(minFen);
  for (const char* placeholder : {"%.2f", "%0.2f", "%@", "%f"}) {
    if (auto at = text.find(placeholder); at != std::string::npos) return text.replace(at, std::string_view(placeholder).size(), yuan);
  }
  return text;
}

}  // namespace

std::shared_ptr<TransferRemittanceViewController> TransferRemittanceViewController::create() {
  return std::make_shared<TransferRemittanceViewController>();
}

std::string TransferFormLayer::formTitle() const { return localized("TransferRemittance"); }

// Spaces inside a name do not count against it, but a name that is empty or only spaces is refused
// before StringsTool is asked.
bool TransferFormLayer::isHanzi(std::string_view name) {
  const std::string stripped = withoutSpaces(name);
  return !stripped.empty() && StringsTool::isHanzi(stripped);
}

// The fields are made once here and kept as members, while formSections() only lays them out. A
// row that disappears on a reload therefore keeps its text. smsSwitch_ must exist before the form
// is laid out, since formSections() reads it, and the server queries come last because their
// replies price and reload the finished form.
void TransferFormLayer::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  auto self = platform::sharedSelf(this);
  // The form owns its controls and the controls own these callbacks, so a strong pointer captured
  // here would keep the form alive for good.
  std::weak_ptr<TransferFormLayer> weak = self;
  bankName_ = makeChoiceField(Rect{110, 8, 180, 30});
  bankName_->textField()->setTextAlignment(platform::ui::TextAlignment::Left);
  bankName_->textField()->setPlaceholder(localized("OpenBank"));
  account_ = makeTextField(kFieldFrame, localized("输入卡号"), FormField::Kind::Card);
  reAccount_ = makeTextField(kFieldFrame, localized("再次确认卡号"), FormField::Kind::Card);
  name_ = makeTextField(kFieldFrame, localized("UserName"));
  name_->textField()->setKeyboardType(platform::ui::KeyboardType::Default);
  name_->editOffset = 40;
  amount_ = makeAmountField(kFieldFrame, localized("TransferAmount"));
  // The fee follows the amount key by key (the amount keypad filters the keys itself).
  amount_->textField()->addTarget(this, platform::ui::ControlEvent::EditingChanged, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->commission(me->amountText());
  });
  fee_ = makeChoiceField(kFieldFrame);
  fee_->textField()->setTextAlignment(platform::ui::TextAlignment::Left);
  fee_->textField()->setTextColor(platform::ui::Color{0.6, 0.6, 0.6, 1});
  fee_->setValue(kFeeOfNewForm);
  note_ = makeTextField(kFieldFrame, "");
  note_->textField()->setKeyboardType(platform::ui::KeyboardType::Default);
  note_->editOffset = 100;
  phone_ = makePhoneField(Rect{105, 8, 166, 30}, localized("EnterMobileNumber"), false);
  phone_->editOffset = 100;
  smsSwitch_ = platform::ui::Switch::create();
  // The phone row exists only while the switch is on, so each change lays the form out again.
  smsSwitch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->reloadForm();
  });

  auto history = ButtonCreater::barButtonWithText(localized(kRecentPayees));
  history->setExclusiveTouch(true);
  history->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->historyTransferInfo();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(history));
  tableView()->setTableFooterView(footerView());
  httpRequest();
  getReceiveItemMaxMoneys();
}

std::shared_ptr<platform::ui::View> TransferFormLayer::footerView() {
  auto weak = platform::weakSelf(this);
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 80});
  nextButton()->setCenter({160, 55});
  footer->addSubview(nextButton());
  selectButton_ = platform::ui::Button::create(Rect{10, 5, 21, 21});
  selectButton_->setBackgroundImage(platform::ui::Image::named("check-on.png"));
  selectButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->buttonSelected();
  });
  footer->addSubview(selectButton_);
  footer->addSubview(formLabel(Rect{34, 0, 250, 30}, localized("已阅读并接受"), 14));
  footer->addSubview(ButtonExt::buttonWithFrame(Rect{115, 0, 230, 30}, localized(kAgreementLink), kFormLinkBlue, 14, this,
                                                [weak](platform::ui::Control&) {
                                                  if (auto me = weak.lock()) me->goToBusinessIntroduction();
                                                }));
  return footer;
}

// --- server data of the form -------------------------------------------------------------------

void TransferFormLayer::httpRequest() {
  auto weak = platform::weakSelf(this);
  TransferOperations::queryFeeRules([weak](Reply<std::vector<CheckRule>> reply) {
    auto me = weak.lock();
    if (!me) return;
    if (reply.isOk()) {
      me->setCheckRuleArray(std::move(reply).data());
    } else {
      // With no rules, commission() works with a null rule and the mode rows are laid out with
      // empty labels.
      me->checkRuleArray_.clear();
      if (reply.shouldPrompt()) me->showPrompt(reply.text());
    }
  });
}

// The rules may arrive after the user has typed an amount, so the fee is priced again. The reload
// is needed too, because the mode rows take their names from these rules.
void TransferFormLayer::setCheckRuleArray(std::vector<CheckRule> rules) {
  checkRuleArray_ = std::move(rules);
  commission(amountText());
  reloadForm();
}

void TransferFormLayer::getReceiveItemMaxMoneysWithBusId(const std::string& busId) {
  auto weak = platform::weakSelf(this);
  TransferOperations::queryBusinessLimits(busId, [weak](Reply<BusinessLimits> reply) {
    auto me = weak.lock();
    if (!me) return;
    if (reply.isOk()) {
      // Each limit is taken only when the reply carries it. A reply with a minimum alone leaves
      // the maximum as it was, and a failed query leaves both.
      if (reply.data().minFen) me->minFen_ = reply.data().minFen;
      if (reply.data().maxFen) me->maxFen_ = reply.data().maxFen;
    } else if (reply.shouldPrompt()) {
      me->showPrompt(reply.text());
    }
  });
}

// --- modes and the fee -------------------------------------------------------------------------

std::vector<int> TransferFormLayer::offeredModes() const {
  // The order here is the order of the rows, and it also decides which mode cbvcd() falls back to.
  // A bank with only the batch and payment flags gives batch first. Before a bank is chosen the
  // list is empty.
  std::vector<int> modes;
  if (!bankInfos_) return modes;
  if (bankInfos_->commonflag()) modes.push_back(kCommon);
  if (bankInfos_->batchflag()) modes.push_back(kBatch);
  if (bankInfos_->paymentflag()) modes.push_back(kPayment);
  return modes;
}

// The mode is stored first because commission() picks the rule by it; the reload then moves the
// selected mark to the tapped row.
void TransferFormLayer::selectMode(int mode) {
  transferMode_ = mode;
  commission(amountText());
  reloadForm();
}

// Empty text stands in until viewDidLoad() has made the field, so the fee can be priced at any
// time.
std::string TransferFormLayer::amountText() const { return amount_ ? amount_->textField()->text() : ""; }

std::string TransferFormLayer::feeText() const { return fee_ ? fee_->value() : "0.00"; }

// The rule is looked up by the fee id of the current mode, and a mode without an id leaves it
// null. When feeLabelFor() gives no label, the fee already shown stays. A caller that must not
// keep the old figure resets the field first, as cbvcd() does.
void TransferFormLayer::commission(const std::string& amountText) {
  if (!fee_) return;
  const CheckRule* rule = nullptr;
  if (auto feeId = CheckRule::feeIdOfMode(transferMode_)) rule = CheckRule::getFeeRule(checkRuleArray_, *feeId);
  if (auto label = feeLabelFor(amountText, rule)) fee_->setValue(*label);
}

// --- the form ----------------------------------------------------------------------------------

std::vector<FormSection> TransferFormLayer::formSections() {
  auto weak = platform::weakSelf(this);
  std::vector<FormSection> sections;

  FormSection payee;
  payee.rows.push_back({.label = localized("OpenBank"), .labelFrame = {32, 8, 78, 30}, .field = bankName_,
                        .onSelect = [weak] {
                          if (auto me = weak.lock()) me->gotoBankCardNumberListView();
                        }});
  payee.rows.push_back({.label = localized("PayeeAccount2"), .labelFrame = {20, 7, 120, 30}, .field = account_});
  // A recent payee's number need not be typed twice. formChecks() skips both checks of the second
  // field on the same flag, so the row and its checks must change together.
  if (!isSelectHistory_) {
    payee.rows.push_back({.label = localized("PayeeAccount2"), .labelFrame = {20, 7, 120, 30}, .field = reAccount_});
  }
  payee.rows.push_back({.label = localized("PayeeName2"), .labelFrame = {20, 7, 120, 30}, .field = name_});
  sections.push_back(std::move(payee));

  FormSection money;
  auto rules = ButtonExt::buttonWithFrame(Rect{220, 0, 80, 32}, localized(kFeeRules), kFormLinkBlue, 16, this,
                                          [weak](platform::ui::Control&) {
                                            if (auto me = weak.lock()) me->check();
                                          });
  money.rows.push_back({.label = localized("TransferAmount"), .labelFrame = {20, 8, 120, 30}, .field = amount_});
  money.rows.push_back({.label = localized("手续费"), .labelFrame = {32, 8, 78, 30}, .field = fee_,
                        .accessory = rules});
  money.footer = platform::ui::View::create(Rect{0, 0, 320, 40});
  auto notice = formLabel(Rect{15, 0, 290, 30}, localized(kNotice), 12);
  notice->setTextColor(platform::ui::Color{0.5, 0.5, 0.5, 1});
  money.footer->addSubview(notice);
  money.footerHeight = 30;
  sections.push_back(std::move(money));

  // The modes belong to a bank, so this section appears only after cbvcd() has taken one.
  if (isSelectBank_) {
    FormSection modes;
    modes.header = localized("TransferMessage3");
    modes.headerHeight = 30;
    for (int mode : offeredModes()) {
      // A mode the bank offers keeps its row even when no rule is found for it: the label is
      // empty, but the row can still be chosen.
      const CheckRule* rule = CheckRule::getFeeRule(checkRuleArray_, CheckRule::feeIdOfMode(mode).value_or(""));
      auto mark = platform::ui::ImageView::create(
          platform::ui::Image::named(mode == transferMode_ ? "selected.png" : "unselected.png"));
      mark->setFrame(Rect{0, 0, 22, 22});
      modes.rows.push_back({.label = rule ? rule->transName() : std::string(),
                            .labelFrame = {50, 8, 180, 30},
                            .accessory = mark,
                            .onSelect = [weak, mode] {
                              if (auto me = weak.lock()) me->selectMode(mode);
                            }});
    }
    sections.push_back(std::move(modes));
  }

  FormSection note;
  note.rows.push_back({.label = localized("备注(选填)"), .labelFrame = {20, 8, 120, 30}, .field = note_});
  sections.push_back(std::move(note));

  FormSection sms;
  sms.rows.push_back({.label = localized("免费短信通知对方"), .labelFrame = {20, 8, 200, 30}, .accessory = smsSwitch_});
  if (smsSwitch_->isOn()) {
    sms.rows.push_back(
        {.label = localized("MobileNumber"), .labelFrame = {20, 8, 80, 30}, .field = phone_, .contactPicker = true});
  }
  sections.push_back(std::move(sms));
  return sections;
}

// The checks, fieldEnded() and the order all read card numbers through here, so they are compared
// and sent in the same form.
std::string TransferFormLayer::cardText(const FormField& field) const {
  return StringsTool::clearCardNumber(field.textField()->text());
}

// A check returns true when the form passes it. The conditions read the fields when they run, but
// the minimum named in the amount prompt is fixed when this list is built.
std::vector<FormCheck> TransferFormLayer::formChecks() const {
  // An amount that cannot be read counts as 0: it passes the check for negative amounts and is
  // left to the minimum. That comparison is strict, so with a minimum of 1000 fen an amount of
  // 1000 fails and 1001 passes.
  auto amountFen = [this] { return transfer_money::signedFenOfYuan(amountText()); };
  return {
      {localized(kNotAgreed), [this] { return selectButtonCheck_; }},
      {localized("Error_BankName"), [this] { return !bankName_->textField()->text().empty(); }},
      {localized("Error_BeneficiaryAccount3"), [this] { return !cardText(*account_).empty(); }},
      {localized(kNoReAccount), [this] { return isSelectHistory_ || !reAccount_->textField()->text().empty(); }},
      {localized("Error_BeneficiaryAccount4"),
       [this] { return isSelectHistory_ || cardText(*account_) == cardText(*reAccount_); }},
      {localized("Error_TrueName"), [this] { return !withoutSpaces(name_->textField()->text()).empty(); }},
      {localized("Error_NameLength"),
       [this] { return platform::u16len(withoutSpaces(name_->textField()->text())) <= kNameMax; }},
      {localized("Error_BeneficiaryAmountNotNul"), [amountFen] { return amountFen().value_or(0) >= 0; }},
      {localized(kNoAmount), [this] { return !amountText().empty(); }},
      {amountRulePrompt(localized("Error_TransferAmountRule1"), minAmountFen()),
       [this, amountFen] { return amountFen().value_or(0) > minAmountFen(); }},
      {localized("Error_EnterMobileNumber"),
       [this] { return !smsSwitch_->isOn() || StringsTool::isPhoneNumber(phone_->value()); }},
  };
}

std::optional<bool> TransferFormLayer::shouldChangeCharacters(platform::ui::TextField& field,
                                                                            platform::Range16 range,
                                                                            const std::string& replacement) {
  // StringsTool alone decides on keys in the two card number fields; the base class is not asked.
  if (&field == account_->textField().get() || &field == reAccount_->textField().get()) {
    return StringsTool::isCardNumberField(field.text(), range, replacement);
  }
  auto allowed = BusinessFormViewController::shouldChangeCharacters(field, range, replacement);
  // No answer from the base counts as allowed. A refused key leaves the fee alone, since the
  // amount will not change. If the replacement cannot be worked out, the current text is priced.
  if (&field == amount_->textField().get() && allowed.value_or(true)) {
    // The fee follows the amount as it will read.
    commission(platform::u16replace(field.text(), range, replacement).value_or(field.text()));
  }
  return allowed;
}

// The keyboards close before the row acts, because its action may push another screen or lay the
// form out again.
void TransferFormLayer::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  closeKeyboards();
  BusinessFormViewController::didSelectRow(table, path);
}

// Runs when an edit ends. The amount only prices the fee again, while either account field also
// updates paymentNumber_; other fields need nothing.
void TransferFormLayer::fieldEnded(FormField& field) {
  if (&field == amount_.get()) {
    commission(amountText());
    return;
  }
  if (&field != account_.get() && &field != reAccount_.get()) return;
  const std::string digits = cardText(field);
  // Both numbers are cleared before they are compared, so an edit that ends on the same number
  // keeps the recent payee. Once the flag falls, the reload brings back the row for the second
  // number and its checks apply again.
  if (&field == account_.get() && isSelectHistory_ && bankAccount_ &&
      digits != StringsTool::clearCardNumber(bankAccount_->cardNo.value_or(""))) {
    // Another card than the recent payee's: it must be confirmed again.
    isSelectHistory_ = false;
    reloadForm();
  }
  paymentNumber_ = digits;
}

std::optional<bool> TransferFormLayer::shouldBeginEditing(platform::ui::TextField& field) {
  // While accountFixed_ is set the payee's number cannot be edited; the other fields still follow
  // the base class.
  if (accountFixed_ && &field == account_->textField().get()) return false;
  return BusinessFormViewController::shouldBeginEditing(field);
}

// Compares pointers, so it finds this very field and not another one with the same text.
bool TransferFormLayer::holds(const FormSection& section, const std::shared_ptr<FormField>& field) {
  return std::any_of(section.rows.begin(), section.rows.end(), [&](const FormRow& row) { return row.field == field; });
}

void TransferFormLayer::fixPartnerBank(const Reply<std::vector<BankInfos>>& reply,
                                                      const std::string& bankCode, const std::string& noBank) {
  if (reply.isOk()) {
    for (const auto& bank : reply.data()) {
      if (bank.bankCode() != bankCode) continue;
      // cbvcd() clears the payee's fields, so their contents are read first and put back
      // afterwards.
      const std::string account = account_->textField()->text();
      const std::string reAccount = reAccount_->textField()->text();
      const std::string name = name_->textField()->text();
      cbvcd(nullptr, std::make_shared<BankInfos>(bank));
      // Must follow cbvcd(), which resets the flag. With it set, the fixed payee is not asked to
      // be confirmed by a second number.
      isSelectHistory_ = true;
      account_->textField()->setText(account);
      reAccount_->textField()->setText(reAccount);
      name_->setValue(name);
      reloadForm();
      return;
    }
  }
  // An expired login has been told by the login handling, which takes the user to the login and
  // back here: it ends this handling, and the caller is not answered for it.
  if (reply.isExpired()) return;
  // Without its bank the partner's business cannot be done here: the caller hears of it at once.
  // An empty list comes with the status text of a success (the client's "OK"); a failure is never
  // told in those words, so it is told as the data error it is.
  const bool listed = reply.isOk() && !reply.data().empty();
  // Three banks without the partner's give noBank. An empty list, or a failure without a text,
  // gives Error_Data. A failure with a text is told in that text.
  HudExt::prompt(listed ? noBank : reply.isOk() || reply.text().empty() ? Strings::localized("Error_Data") : reply.text());
  AppScheduller::handlerInHand()->callback();
}

// --- choosers ----------------------------------------------------------------------------------

void TransferFormLayer::gotoBankCardNumberListView() {
  DataStatistics::sharedDataStatistics().stepRecord(std::string("M50010_N7"));
  auto chooser = ChooseBankViewController::create();
  chooser->setBusId(std::string(TransferOperations::kTransferInquiryBusid));
  // The choice comes back through cbvcd(). The delegate is weak, so the chooser does not keep the
  // form alive; the list of recent payees answers cbavd() in the same way.
  chooser->setDelegate(std::weak_ptr<ChooseBankViewControllerDelegate>(
      platform::sharedSelf(this)));
  chooser->setDefaultSelectedItem(bankName_->textField()->text());
  if (auto navigation = navigationController()) navigation->push(chooser, true);
}

void TransferFormLayer::historyTransferInfo() {
  auto list = HistoryTransferViewControllerViewController::create();
  list->setDelegate(std::weak_ptr<ChooseBankAccountViewControllerDelegate>(
      platform::sharedSelf(this)));
  if (auto navigation = navigationController()) navigation->push(list, true);
}

void TransferFormLayer::cbvcd(ChooseBankViewController*, const std::shared_ptr<BankInfos>& bankInfo) {
  if (!bankInfo) return;
  isSelectBank_ = true;
  isSelectHistory_ = false;
  bankName_->choose(bankInfo->bankName().value_or(""), bankInfo->bankCode().value_or(""));
  // The form keeps a copy of its own, so a later change to the caller's object does not alter the
  // modes or the bank in the order.
  bankInfos_ = std::make_shared<BankInfos>(*bankInfo);
  // The payee starts afresh, as on a new form: nothing of the old one (its fields, the recent payee
  // it came from, its record mark) goes with the new one.
  account_->clear();
  reAccount_->clear();
  name_->clear();
  paymentNumber_.clear();
  bankAccount_.reset();
  saveMark_ = kSaveMarkOfNewForm;
  // The mode stays when the new bank offers it; otherwise the bank's first mode is taken, so the
  // fee and the mode sent are always one the bank offers. The fee is priced again from nothing: a
  // mode without a rule shows the new form's fee, never the old mode's.
  const auto modes = offeredModes();
  // If the bank offers only batch and the form stood on common, batch is taken. A bank that offers
  // no mode sets 0.
  if (std::find(modes.begin(), modes.end(), transferMode_) == modes.end()) transferMode_ = modes.empty() ? 0 : modes.front();
  if (fee_) fee_->setValue(kFeeOfNewForm);
  commission(amountText());
  reloadForm();
}

// Fills the form from a recent payee. The record itself is kept because fieldEnded() later
// compares the edited number with it. Values missing from the record become empty text, and a null
// record changes nothing.
void TransferFormLayer::cbavd(ChooseBankAccountViewController*, const std::shared_ptr<BankAccount>& account) {
  if (!account) return;
  bankAccount_ = account;
  isSelectHistory_ = true;
  const std::string digits = StringsTool::clearCardNumber(account->cardNo.value_or(""));
  account_->setValue(digits);
  name_->setValue(account->accountName.value_or(""));
  bankName_->setValue(account->bankName.value_or(""));
  paymentNumber_ = digits;
  reloadForm();
}

void TransferFormLayer::takePayee(const std::shared_ptr<BankInfos>& bank,
                                                 const std::shared_ptr<BankAccount>& payee, std::string saveMark) {
  // The bank must come first: cbvcd() clears the payee's fields and bankAccount_, so the other
  // order would lose the payee just taken.
  cbvcd(nullptr, bank);
  cbavd(nullptr, payee);
  // The number typed on the payee form comes at the size that form's length gives it.
  account_->textField()->setFont(platform::ui::Font::system(StringsTool::getTextFont(paymentNumber_)));
  // A payee typed once on the add form is no recorded payee yet: the form asks for the number a
  // second time, as for any number typed, so that a slip of a digit never becomes the payee.
  isSelectHistory_ = false;
  reloadForm();
  // Set after cbvcd(), which puts the mark back to that of a new form.
  saveMark_ = std::move(saveMark);
}

// --- actions -----------------------------------------------------------------------------------

void TransferFormLayer::buttonSelected() {
  // formChecks() reads this flag, not the picture, so the two have to change together.
  selectButtonCheck_ = !selectButtonCheck_;
  selectButton_->setBackgroundImage(platform::ui::Image::named(selectButtonCheck_ ? "check-on.png" : "check-off.png"));
}

void TransferFormLayer::goToBusinessIntroduction() {
  if (auto navigation = navigationController()) navigation->push(TransferProtocolViewController::create(), true);
}

void TransferFormLayer::check() {
  if (auto navigation = navigationController()) navigation->push(TransferFeeRuleViewController::create(), true);
}

// --- Next --------------------------------------------------------------------------------------

void TransferRemittanceViewController::sendInquiry(ReplyCallback<Done> done) {
  auto scheduller = AppScheduller::handlerInHand();
  // While another app's launch is being handled, the limit is not asked and the inquiry counts as
  // passed. With no handler in hand the query goes out as usual.
  if (scheduller && scheduller->isOtherAppLaunching()) return std::move(done)(Reply<Done>::ok({}));
  cardQuery(amountText(), std::move(done));
}

void TransferRemittanceViewController::cardQuery(const std::string& amountYuan, ReplyCallback<Done> done) {
  // Built here (the session), sent by the spinner's worker: the main loop and its timers go on.
  auto request = TransferOperations::amountLimitRequest(amountYuan);
  // The worker writes the reply and the closing step reads it. Both closures share ownership, so
  // it lives as long as either needs it.
  auto server = std::make_shared<ServerReply>();
  // A value captured by a lambda that is not mutable is const and could not be moved out; the
  // shared pointer lets the closing step move the callback on. If the form is gone by then, done
  // is never called.
  auto callback = std::make_shared<ReplyCallback<Done>>(std::move(done));
  auto weak = platform::weakSelf(this);
  showSpinnerWhen([request, server] { *server = request.sendSynchronously(); }, [weak, server, callback] {
    if (auto self = weak.lock()) self->limitAnswered(*server, std::move(*callback));
  });
}

// Calls done exactly once on every path: ok lets the form go on, notSent stops it.
void TransferRemittanceViewController::limitAnswered(const ServerReply& server, ReplyCallback<Done> done) {
  const Reply<Done> reply = readReply<Done>(server, readDone);
  if (reply.isOk()) return std::move(done)(Reply<Done>::ok({}));
  switch (reply.kind()) {
    case ReplyKind::Refused:
      // This code puts the form's own words before the server's text. Other refusals show the
      // server's text alone, or nothing if it is empty.
      if (reply.code() == "1008") {
        showPrompt(localized("TransferBalance") + reply.text());
      } else if (!reply.text().empty()) {
        showPrompt(reply.text());
      }
      break;
    case ReplyKind::Expired:
      // The check's road showed it on this screen: "1012" the login screen at once, "1023" the
      // re-login alert with the server's text.
      break;
    case ReplyKind::NotSent:
      showPrompt(reply.text());
      break;
    default:
      // A connection lost on the way, or a reply that cannot be judged (the gateway's error page), says
      // so: Next stops, and a user left without a word would take the form for one that did nothing.
      if (reply.shouldPrompt()) showPrompt(reply.text());
      break;
  }
  // Handled here: the form's road stops without a prompt of its own.
  std::move(done)(Reply<Done>::notSent({}, true));
}

// The alert is a reminder, not a refusal: its single button goes on to the same step that a Hanzi
// name reaches directly.
void TransferRemittanceViewController::handOff(const Done&) {
  if (isHanzi(nameField()->textField()->text())) return isBigPayOpen();
  auto alert = platform::ui::AlertView::create(localized(kCheckTitle), localized(kCheckMessage), std::nullopt,
                                               {localized("确定")});
  alert->setTag(kCheckAlertTag);
  auto weak = platform::weakSelf(this);
  alert->setButtonCallback(0, [weak] {
    if (auto me = weak.lock()) me->isBigPayOpen();
  });
  alert->show();
}

// Returns no answer despite its name: it asks the server for the threshold, and
// thresholdAnswered() decides what follows.
void TransferFormLayer::isBigPayOpen() {
  auto request = TransferOperations::largeTransferThresholdRequest();
  auto server = std::make_shared<ServerReply>();
  auto weak = platform::weakSelf(this);
  showSpinnerWhen([request, server] { *server = request.sendSynchronously(); }, [weak, server] {
    if (auto self = weak.lock()) self->thresholdAnswered(*server);
  });
}

void TransferFormLayer::thresholdAnswered(const ServerReply& server) {
  // An expired login stops here with the re-login alert (or its text when no screen can take it
  // over): the confirmation could not be sent, and going on to it would hide the expiry.
  ServerReply answer = server;
  // The claim works on a copy, since the reply passed in is const, and comes before readReply() so
  // that the result is read from the claimed answer.
  answer.claimExpiredLogin(platform::sharedSelf(this));
  const Reply<LargeTransferThreshold> reply = readReply<LargeTransferThreshold>(answer, TransferOperations::readThreshold);
  if (reply.isExpired()) {
    if (reply.shouldPrompt()) showPrompt(reply.text());
    return;
  }
  // Apart from an expired login, a failed query or a reply without a threshold does not hold up
  // the transfer; it goes to the confirmation page as an ordinary one.
  if (!reply.isOk() || !reply.data().thresholdFen) return submit();
  // Kept for queryLargeCards(), whose alert shows it as the message.
  limitTipStr_ = reply.data().tip;
  const auto amountFen = transfer_money::signedFenOfYuan(amountText());
  // The threshold itself still counts as ordinary. With 5000000 fen, 50000.00 yuan is submitted at
  // once and 50000.01 goes on to queryLargeCards().
  if (!amountFen || *amountFen <= *reply.data().thresholdFen) return submit();
  queryLargeCards();
}

void TransferFormLayer::queryLargeCards() {
  QueryTransParams params;
  params.bkcustid = User::currentUser().userId();
  params.rownum = "0";
  params.chncode = "NUVEXA";
  auto weak = platform::weakSelf(this);
  TransferOperations::queryTransWithparams(params, [weak](Reply<QueryTrans> reply) {
    // A form the user has left goes no further.
    auto self = weak.lock();
    if (!self) return;
    // Unlike the threshold query, a failure here stops the transfer, because it is not known
    // whether the user has a card for large amounts.
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    const auto& info = reply.data().info();
    // Missing info, empty text, only spaces and the literal word "null" all mean that there is no
    // card.
    const bool noCard = !info || info->find_first_not_of(' ') == std::string::npos || *info == "null";
    if (!noCard) return self->submit();
    auto alert = platform::ui::AlertView::create(localized(kCheckTitle), self->limitTipStr_,
                                                 std::string(localized("取消")), {localized(kOpenNow)});
    alert->setTag(kLargeTransferAlertTag);
    // Index 0 is the cancel button, so the button that opens the application is 1. The alert in
    // handOff() has no cancel button, and its only button is 0. Cancelling leaves the form as it
    // is.
    alert->setButtonCallback(1, [weak] {
      auto me = weak.lock();
      if (!me) return;
      auto application = TransferBigPayViewController::create();
      application->setIsTransfer(true);
      if (auto navigation = me->navigationController()) navigation->push(application, true);
    });
    alert->show();
  });
}

// Collects the order from the form as it stands now. Each submit builds it anew, so edits made
// after coming back from the confirmation page are included.
TransferOrder TransferRemittanceViewController::getVeriftBillInfo() const {
  TransferOrder order;
  order.billno = cardText(*accountField());
  // The amount passed the checks; the fee is what the form showed for it.
  order.amountFen = transfer_money::signedFenOfYuan(amountText()).value_or(0);
  // Amount and fee go in fen: a fee shown as "2.00" becomes 200. The fee is read back from the
  // field, so the order carries the figure the user saw.
  order.feeFen = transfer_money::signedFenOfYuan(feeText()).value_or(0);
  const auto& bank = bankInfos();
  // bankInfos() is null until a bank has been taken, and name and code are then empty.
  order.bankName = bank ? bank->bankName().value_or("") : std::string();
  order.bankCode = bank ? bank->bankCode().value_or("") : std::string();
  order.payeeName = nameField()->textField()->text();
  // Payment is sent as "3" and batch as "2"; any other mode goes as "1".
  order.tranType = transferMode() == kPayment ? "3" : transferMode() == kBatch ? "2" : "1";
  order.remark = noteField()->textField()->text();
  // A number typed before the switch was turned off stays in its field but is not sent.
  if (smsSwitch()->isOn()) order.mobileno = phoneField()->value();
  order.saveMark = saveMark();
  // Runs after the other fields are filled, so the hook is handed the complete order.
  if (beforePushVerityCtrlExecutor_) beforePushVerityCtrlExecutor_(order);
  return order;
}

void TransferRemittanceViewController::submit() {
  auto page = VeriftBillViewController::initWithInfo(getVeriftBillInfo());
  // The page gets the form's fee rules before it is pushed, so they are there when its view
  // appears.
  page->setRuleArray(checkRuleArray());
  if (auto navigation = navigationController()) navigation->push(page, true);
}

}  // namespace nvx
