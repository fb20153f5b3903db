/*
 * Holds the forms that gather a debit card, its holder and a credit card into one SigningParams
 * and pass it to an authentication screen. Next goes through nextWhenValid to the form's
 * validInputInfos, which calls validateSigningForm, and a valid form ends in handOff. One path
 * goes from the debit card straight to authentication; the other fills the debit half first and
 * hands it to the credit card form, which adds the rest. The forms share the validation, the
 * agreement link and the push helper, and a form's parameters are set before it is pushed.
 */
#include "repay/DCAddDepositCardViewController.h"

#include "app/ui/BankLogoUtil.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "core/text/StringsTool.h"
#include "core/text/TextExt.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "repay/RepayOperations.h"
#include "repay/RepaySafeAuthViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Rect;

constexpr platform::ui::Color kTipBlue = platform::ui::Color::rgb255(32, 162, 255);
constexpr platform::ui::Color kDebitCardGrey{0.67, 0.67, 0.67, 1};
constexpr Rect kSigningFieldFrame{111, 8, 194, 30};

// Without a colour the label keeps its default text colour. The background is cleared so that
// whatever lies behind the text stays visible.
std::shared_ptr<platform::ui::Label> label(Rect frame, std::string text, double size,
                                           std::optional<platform::ui::Color> color = std::nullopt) {
  auto l = platform::ui::Label::create(frame, std::move(text));
  l->setFont(platform::ui::Font::system(size));
  l->setBackgroundColor(std::nullopt);
  if (color) l->setTextColor(*color);
  return l;
}

// Spaces are removed before the test, so a number passes or fails the same way however it is
// displayed.
bool isSigningCardLength(const std::string& text) { return text::isCardNumValid(StringsTool::clearCardNumber(text)); }

// The checks that need no server, in order: the first that fails is prompted.
bool passesChecks(NVXViewController& form, const std::vector<FormCheck>& checks) {
  for (const FormCheck& check : checks) {
    // A check without a test function counts as passed. The first failure prompts and ends the
    // loop, so the user sees one message at a time.
    if (check.passes && !check.passes()) {
      form.showPrompt(check.prompt);
      return false;
    }
  }
  return true;
}

// A signing form's checks: its own in order, then the card-bin look-up behind the spinner (the card
// must be of the type; a failed look-up counts as another type), then the agreement. Each refusal
// prompts; answer runs once, when the form is still there. One look-up at a time: a second Next
// meanwhile goes no further.
void validateSigningForm(NVXViewController& form, const std::vector<FormCheck>& checks, const std::string& cardNo,
                         const char* type, std::string typePrompt, std::function<bool()> agreed,
                         const std::shared_ptr<bool>& running, std::function<void(bool)> answer) {
  if (*running || !passesChecks(form, checks)) return answer(false);
  *running = true;
  // The form may be closed while the look-up is out, so the reply holds it weakly.
  // shared_from_this needs the form to be owned by a shared pointer already, which the create
  // functions see to.
  std::weak_ptr<NVXViewController> weak = std::static_pointer_cast<NVXViewController>(form.shared_from_this());
  // type is kept as a bare pointer until the reply arrives, so it must point to text that lasts
  // that long; both callers pass a string literal. The flag is captured as a shared pointer and
  // can be cleared even after the form has gone.
  RepayOperations::getbankByCardNoWithCardNo(cardNo, [weak, type, typePrompt = std::move(typePrompt),
                                                      agreed = std::move(agreed), running,
                                                      answer = std::move(answer)](Reply<BankCardEntity> bank) {
    *running = false;
    // The running flag is released before this test, so no outcome of the reply leaves it set.
    // When the form has gone, nothing is prompted and answer is not called.
    auto me = weak.lock();
    if (!me) return;
    // An expired login: the request layer takes over, or the user is told that nobody could.
    if (bank.isExpired()) {
      if (bank.shouldPrompt()) me->showPrompt(bank.text());
      return answer(false);
    }
    // A failed look-up is tested first, so data() is read only from a reply that succeeded.
    if (!bank.isOk() || bank.data().cardType() != type) {
      me->showPrompt(typePrompt);
      return answer(false);
    }
    // The agreement is read when the reply comes, not when Next is tapped, so a box changed during
    // the look-up counts as it stands now.
    if (!agreed()) {
      me->showPrompt(Strings::localized(NoCardAgreement::kMustAgree));
      return answer(false);
    }
    answer(true);
  });
}

// A signing form's Next: the keyboards close, and the form goes on once it is valid.
template <class Form, class GoOn>
void nextWhenValid(Form& form, GoOn goOn) {
  // The answer may come at once, when a check fails or a look-up is already running, or later with
  // the reply. In both cases goOn runs only for a valid form that still exists.
  form.closeKeyboards();
  std::weak_ptr<Form> weak = std::static_pointer_cast<Form>(form.shared_from_this());
  form.validInputInfos([weak, goOn](bool valid) {
    auto me = weak.lock();
    if (me && valid) goOn(*me);
  });
}

// The link keeps the action for as long as it lives and ends up inside the form's own views, so
// the action should hold the form weakly, as both callers do.
std::shared_ptr<platform::ui::Button> agreementLink(platform::ui::Rect frame, platform::ui::ViewController& host,
                                                    std::function<void()> action) {
  auto link = platform::ui::Button::create(frame);
  link->setTitle(Strings::localized(NoCardAgreement::kLink));
  link->setTitleFont(platform::ui::Font::system(14));
  link->setTitleColor(kTipBlue);
  link->addTarget(&host, platform::ui::ControlEvent::TouchUpInside,
                  [action = std::move(action)](platform::ui::Control&) { action(); });
  return link;
}

// Card numbers are typed on the client's own digit keypad (digits only, at most 32).
std::shared_ptr<platform::ui::View> cardKeypad(FormField& field) {
  return NVXSafeKeyboardView::numberPadWithInputField(field.textField(), NVXSafeKeyboardView::kCardNumberStyle);
}

// Without a navigation controller the new screen is simply let go and nothing is shown.
void pushFrom(platform::ui::ViewController& from, std::shared_ptr<platform::ui::ViewController> screen) {
  if (auto navigation = from.navigationController()) navigation->push(std::move(screen), true);
}

}  // namespace

// --- the debit card's bank chooser ------------------------------------------------------------------------

std::shared_ptr<DCChooseBankViewController> DCChooseBankViewController::create() {
  return std::make_shared<DCChooseBankViewController>();
}

// The title and the business id are set before the base loads, so they are in place when it runs.
// The footer has to wait until afterwards, when the table can exist.
void DCChooseBankViewController::viewDidLoad() {
  setTitle(Strings::localized(kTitle));
  setBusId(RepayOperations::kSwipeInquiryBusid);
  ChooseBankViewController::viewDidLoad();
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 40});
  footer->addSubview(label(Rect{20, 10, 280, 30}, Strings::localized(kMoreBanks), 14));
  if (bankTable()) bankTable()->setTableFooterView(footer);
}

// --- the debit card -------------------------------------------------------------------------------------

std::shared_ptr<DCAddDepositCardViewController> DCAddDepositCardViewController::create() {
  return std::make_shared<DCAddDepositCardViewController>();
}

// The order matters: the base's load comes before the footer, which takes over the Next button,
// and reloadForm comes last because formSections uses the fields and the footer.
void DCAddDepositCardViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  buildTextFields();
  buildAgreementFooterView();
  reloadForm();
}

void DCAddDepositCardViewController::buildTextFields() {
  // The bank's name follows its logo.
  bankName_ = makeChoiceField(Rect{141, 8, 164, 30});
  bankName_->textField()->setPlaceholder(Strings::localized("选择储蓄卡银行"));
  // The logo covers x 111 to 137, which leaves 4 points before the name field at 141. That field
  // ends at 141 + 164 = 305, level with the other fields at 111 + 194 = 305.
  bankImageView_ = AsynImageView::create(Rect{111, 9, 26, 26});
  bankImageView_->setCanBeRefreshed(true);
  // The system number pad with its Done bar, as the other group-cell fields of the form.
  account_ = makeTextField(kSigningFieldFrame, Strings::localized("输入还款储蓄卡号"), FormField::Kind::Card);
  accountName_ = makeTextField(kSigningFieldFrame, Strings::localized("输入真实姓名"));
  accountName_->textField()->setKeyboardType(platform::ui::KeyboardType::Default);
  identityCard_ = makeTextField(kSigningFieldFrame, Strings::localized("输入您的身份证号"));
  identityCard_->textField()->setKeyboardType(platform::ui::KeyboardType::NumbersAndPunctuation);
  phone_ = makePhoneField(Rect{111, 8, 204, 30}, Strings::localized("输入银行预留手机号码"), false);
}

// Built once and kept, because the box in it holds the user's agreement. Its height of 200 matches
// the footerHeight that formSections gives it.
void DCAddDepositCardViewController::buildAgreementFooterView() {
  agreementFooterView_ = platform::ui::View::create(Rect{0, 0, 320, 200});
  auto weak = platform::weakSelf(this);
  agreeBtn_ = platform::ui::Button::create(Rect{10, 10, 20, 20});
  agreeBtn_->setImage(platform::ui::Image::named("check-off.png"));
  agreeBtn_->setImage(platform::ui::Image::named("check-on.png"), platform::ui::ControlState::Selected);
  // The user agrees at start and has to tap to withdraw.
  agreeBtn_->setSelected(true);
  agreeBtn_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->onAgreementChange();
  });
  agreementFooterView_->addSubview(agreeBtn_);
  agreementFooterView_->addSubview(label(Rect{35, 10, 30, 20}, Strings::localized("同意"), 14));
  agreementFooterView_->addSubview(agreementLink(Rect{65, 10, 200, 20}, *this, [weak] {
    if (auto me = weak.lock()) me->onPushAgreementView();
  }));
  // The Next button is taken out of its former parent and placed in the footer, so its centre is
  // now measured from the footer's corner: y 60 lies below the agreement line, which ends at 30.
  if (auto next = nextButton()) {
    next->removeFromSuperview();
    next->setCenter({160, 60});
    agreementFooterView_->addSubview(next);
  }
}

// The box's selected state is the record of the agreement itself; validInputInfos reads it there,
// and no separate flag has to be kept in step.
void DCAddDepositCardViewController::onAgreementChange() {
  if (agreeBtn_) agreeBtn_->setSelected(!agreeBtn_->isSelected());
}

void DCAddDepositCardViewController::onPushAgreementView() { pushFrom(*this, NCCRepayProtocolViewController::create()); }

// The bank row must stay the first row of the first section, because cellForRow finds it by that
// position to add the logo. Before the fields exist there are no rows.
std::vector<FormSection> DCAddDepositCardViewController::formSections() {
  if (!bankName_) return {};
  auto tip = platform::ui::View::create(Rect{0, 0, 320, 45});
  tip->addSubview(label(Rect{10, 15, 300, 20}, Strings::localized(kTip), 14, kTipBlue));
  auto weak = platform::weakSelf(this);
  FormSection card{.headerHeight = 45, .headerView = tip, .footerHeight = 10};
  // The bank is chosen, not typed. The chooser starts on the current bank name and reports back
  // through cbvcd; it holds the form weakly, so an open chooser does not keep the form alive.
  card.rows.push_back({.label = localized("银行名称"), .field = bankName_, .onSelect = [weak] {
                         auto me = weak.lock();
                         if (!me) return;
                         auto chooser = DCChooseBankViewController::create();
                         chooser->setDelegate(std::weak_ptr<ChooseBankViewControllerDelegate>(me));
                         chooser->setDefaultSelectedItem(me->bankName_->value());
                         pushFrom(*me, chooser);
                       }});
  card.rows.push_back({.label = Strings::localized("储蓄卡卡号"), .field = account_});
  FormSection holder{.headerHeight = 30};
  holder.rows.push_back({.label = Strings::localized("持卡人姓名"), .field = accountName_});
  holder.rows.push_back({.label = Strings::localized("身份证号码"), .field = identityCard_});
  holder.rows.push_back({.label = Strings::localized("手机号码"), .field = phone_});
  // The same footer view is handed out on each reload, so a box the user has cleared stays cleared
  // when a bank is chosen.
  holder.footer = agreementFooterView_;
  holder.footerHeight = 200;
  return {card, holder};
}

// There is one logo view for the form; it is put into whichever cell is built for the bank row, on
// top of what the base has drawn.
std::shared_ptr<platform::ui::TableViewCell> DCAddDepositCardViewController::cellForRow(platform::ui::TableView& table,
                                                                                        platform::ui::IndexPath path) {
  auto cell = BusinessFormViewController::cellForRow(table, path);
  if (path.section == 0 && path.row == 0 && bankImageView_) cell->contentView()->addSubview(bankImageView_);
  return cell;
}

// The checks follow the rows from top to bottom, so the prompt names the uppermost field that is
// wrong. They use this directly and must be run while the form is alive.
std::vector<FormCheck> DCAddDepositCardViewController::formChecks() const {
  return {{Strings::localized("请选择储蓄卡银行"), [this] { return !bankName_->isEmpty(); }},
          {Strings::localized("请输入还款储蓄卡号"), [this] { return isSigningCardLength(account_->value()); }},
          {Strings::localized("请输入真实姓名"), [this] { return !accountName_->value().empty(); }},
          {Strings::localized("请输入完整的身份证号码"),
           [this] { return StringsTool::isChineseIdentityCard(identityCard_->value()); }},
          {Strings::localized("请输入在银行预留的手机号码"), [this] { return StringsTool::isPhoneNumber(phone_->value()); }}};
}

// "0001" is the card type a debit card must have in the look-up. The box is held weakly, and a box
// that has gone counts as not agreed.
void DCAddDepositCardViewController::validInputInfos(std::function<void(bool)> answer) {
  std::weak_ptr<platform::ui::Button> box = agreeBtn_;
  validateSigningForm(*this, formChecks(), StringsTool::clearCardNumber(account_->value()), "0001",
                      Strings::localized("请输入正确的储蓄卡卡号"),
                      [box] {
                        auto b = box.lock();
                        return b && b->isSelected();
                      },
                      validating_, std::move(answer));
}

void DCAddDepositCardViewController::theNextStep() {
  nextWhenValid(*this, [](DCAddDepositCardViewController& me) { me.handOff(); });
}

// Keeps a copy of the bank, since signingParams takes the code from it while the name comes from
// the field. A null choice leaves the earlier bank in place.
void DCAddDepositCardViewController::cbvcd(ChooseBankViewController*, const std::shared_ptr<BankInfos>& bankInfo) {
  if (!bankInfo) return;
  bankInfo_ = *bankInfo;
  bankName_->choose(bankInfo->bankName().value_or(""), bankInfo->bankCode().value_or(""));
  // The whole name: the field's text is the debit card's bank name the signing sends.
  bankName_->textField()->setText(bankName_->value());
  // The picture the application carries for the bank's name; none for a bank it does not carry.
  auto logo = BankLogoUtil::getImageName(bankInfo->bankName());
  // An empty picture is set on purpose when there is no logo, so the former bank's picture does
  // not stay beside the new name. The view is cancelled first to keep an earlier load from
  // replacing it.
  auto picture = logo ? platform::ui::Image::named(*logo) : std::optional<platform::ui::Image>();
  bankImageView_->cancel();
  bankImageView_->setImage(picture);
  reloadForm();
}

// Reads the fields afresh on each call. pan, oebkcode and oebkname describe the debit card, while
// inpan and iebkname come from ccInfo_, the credit card being signed for. Without a chosen bank or
// a ccInfo_ the values concerned are empty strings.
SigningParams DCAddDepositCardViewController::signingParams() const {
  SigningParams p;
  p.pan = StringsTool::clearCardNumber(account_->value());
  p.oebkcode = bankInfo_ ? bankInfo_->bankCode().value_or("") : std::string();
  p.oebkname = bankName_->value();
  p.inpan = ccInfo_ ? ccInfo_->cardcode : std::string();
  p.iebkname = ccInfo_ ? ccInfo_->bankname.value_or("") : std::string();
  p.idtype = "01";
  p.idnumber = identityCard_->value();
  p.bkcontact = phone_->value();
  p.custname = accountName_->value();
  p.custlev = "00";
  p.curcode = "156";
  return p;
}

void DCAddDepositCardViewController::handOff() {
  signParams_ = signingParams();
  auto auth = RepaySafeAuthViewController::create();
  auth->setSignParams(signParams_);
  pushFrom(*this, auth);
}

std::shared_ptr<DCAddDepositCardViewController1> DCAddDepositCardViewController1::create() {
  return std::make_shared<DCAddDepositCardViewController1>();
}

// Starts from the base's set, so a value added there arrives here as well. The credit card form
// later fills inpan and iebkname from its own fields.
SigningParams DCAddDepositCardViewController1::signingParams() const {
  SigningParams p = DCAddDepositCardViewController::signingParams();
  // No credit card yet (the next form asks for it), and no customer level.
  p.inpan.clear();
  p.iebkname.clear();
  p.custlev.clear();
  return p;
}

// Passes on the debit half together with the bank's picture address, which the next form shows in
// its debit card row. Both are set before the push because that form reads the address once, while
// it loads.
void DCAddDepositCardViewController1::handOff() {
  signParams_ = signingParams();
  auto credit = DCAddCreditCardViewController::create();
  credit->setSignParams(signParams_);
  credit->setDcBankIconUrl(bankInfo_ ? bankInfo_->bankImage().value_or("") : std::string());
  pushFrom(*this, credit);
}

// --- a further credit card -----------------------------------------------------------------------------------

std::shared_ptr<CCRepayAddCardViewController> CCRepayAddCardViewController::create() {
  return std::make_shared<CCRepayAddCardViewController>();
}

// setDcBankIconUrl has to be called before this runs: the address is looked at here alone, and an
// empty one leaves the debit card row without a picture.
void CCRepayAddCardViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  bankName_ = makeChoiceField(kSigningFieldFrame);
  bankName_->textField()->setPlaceholder(Strings::localized("请选择银行名称"));
  cardNo_ = makeTextField(kSigningFieldFrame, Strings::localized("输入卡号"), FormField::Kind::Card);
  reCardNo_ = makeTextField(kSigningFieldFrame, Strings::localized("确认卡号"), FormField::Kind::Card);
  keypads_.push_back(cardKeypad(*cardNo_));
  keypads_.push_back(cardKeypad(*reCardNo_));
  bankImageView_ = AsynImageView::create(Rect{25, 4, 50, 50});
  if (!dcBankIconUrl_.empty()) bankImageView_->setImageUrl(dcBankIconUrl_);
  footer_ = agreementFooter();
  reloadForm();
}

// The button's image stays "off"; agreement is shown by a second image laid over it. The button is
// 70 wide to take in the word beside the box, so the link starts at 20 + 70 = 90.
std::shared_ptr<platform::ui::View> CCRepayAddCardViewController::agreementFooter() {
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 150});
  auto weak = platform::weakSelf(this);
  auto agree = platform::ui::Button::create(Rect{20, 30, 70, 21});
  agree->setImage(platform::ui::Image::named("check-off.png"));
  agree->setTitle(Strings::localized("同意"));
  agree->setTitleFont(platform::ui::Font::system(14));
  agree->setTitleColor(platform::ui::Color::black());
  agree->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->agreeNVXArgeement();
  });
  footer->addSubview(agree);
  // The "on" mark lies over the button's "off" box; the user agrees at start.
  agreementImageView_ = platform::ui::ImageView::create(platform::ui::Image::named("check-on.png"));
  agreementImageView_->setFrame(Rect{20, 30, 21, 21});
  // With interaction off, a tap on the mark should reach the button below it; otherwise the mark
  // would cover the box and the user could not withdraw.
  agreementImageView_->setUserInteractionEnabled(false);
  footer->addSubview(agreementImageView_);
  footer->addSubview(agreementLink(Rect{90, 30, 200, 21}, *this, [weak] {
    if (auto me = weak.lock()) me->goToBusinessIntroduction();
  }));
  if (auto next = nextButton()) {
    next->removeFromSuperview();
    next->setCenter({160, 90});
    footer->addSubview(next);
  }
  return footer;
}

// A visible mark means agreed. validInputInfos reads the same hidden state, so showing and
// agreeing cannot drift apart.
void CCRepayAddCardViewController::agreeNVXArgeement() {
  if (agreementImageView_) agreementImageView_->setHidden(!agreementImageView_->isHidden());
}

void CCRepayAddCardViewController::goToBusinessIntroduction() {
  pushFrom(*this, NCCRepayProtocolViewController::create());
}

// The debit card section comes first and holds one blank row, since cellForRow draws into section
// 0 by number. Moving the sections would put the debit card's details into a credit card row.
std::vector<FormSection> CCRepayAddCardViewController::formSections() {
  if (!bankName_) return {};
  auto weak = platform::weakSelf(this);
  const platform::ui::Color grey = platform::ui::Color::rgb255(102, 102, 102);
  auto debitHeader = platform::ui::View::create(Rect{0, 0, 320, 30});
  debitHeader->addSubview(label(Rect{10, 5, 100, 20}, Strings::localized("还款储蓄卡"), 16, grey));
  // The debit card's row: drawn by cellForRow.
  FormSection debit{.headerHeight = 30, .headerView = debitHeader, .rows = {FormRow{}}, .footerHeight = 20};
  auto creditHeader = platform::ui::View::create(Rect{0, 0, 320, 30});
  creditHeader->addSubview(label(Rect{10, 0, 100, 20}, Strings::localized("添加信用卡"), 16, grey));
  FormSection credit{.headerHeight = 30, .headerView = creditHeader};
  // Only the bank row opens the chooser.
  credit.rows.push_back({.label = localized("银行名称"), .field = bankName_, .onSelect = [weak] {
                           auto me = weak.lock();
                           if (!me) return;
                           // The banks of 18I under the chooser's own title.
                           auto chooser = ChooseBankViewController::create();
                           chooser->setBusId("18I");
                           chooser->setDelegate(std::weak_ptr<ChooseBankViewControllerDelegate>(me));
                           pushFrom(*me, chooser);
                         }});
  credit.rows.push_back({.label = Strings::localized("信用卡卡号"), .field = cardNo_});
  credit.rows.push_back({.label = Strings::localized("信用卡卡号"), .field = reCardNo_});
  credit.footer = footer_;
  credit.footerHeight = 150;
  return {debit, credit};
}

std::shared_ptr<platform::ui::TableViewCell> CCRepayAddCardViewController::cellForRow(platform::ui::TableView& table,
                                                                                      platform::ui::IndexPath path) {
  auto cell = BusinessFormViewController::cellForRow(table, path);
  // Every row of this form is plain white: the bank row opens its chooser on a tap, but shows no
  // mark and no highlight.
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::None);
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(platform::ui::Color::white());
  // From here on only the debit card's row is drawn. Its text comes from signParams_, as handed
  // over by the form before, and cannot be edited here.
  if (path.section != 0) return cell;
  auto content = cell->contentView();
  if (bankImageView_) content->addSubview(bankImageView_);
  content->addSubview(label(Rect{90, 5, 120, 20}, signParams_.oebkname, 16, kDebitCardGrey));
  // If the number cannot be formatted, the line stays blank and the rest of the row is still
  // drawn.
  content->addSubview(label(Rect{90, 27, 150, 20}, text::cardNum64format(signParams_.pan).value_or(""), 12, kDebitCardGrey));
  content->addSubview(label(Rect{230, 15, 80, 20}, signParams_.custname, 16, kDebitCardGrey));
  return cell;
}

// Returns 0 for a field that needs no lift, and the callers use that to tell the card number
// fields from the others. Both constants therefore have to be above 0.
double CCRepayAddCardViewController::liftFor(const platform::ui::TextField& field) const {
  if (cardNo_ && &field == cardNo_->textField().get()) return kCardNoLift;
  if (reCardNo_ && &field == reCardNo_->textField().get()) return kReCardNoLift;
  return 0;
}

// Scrolling is stopped before the base handles the edit, and the view is raised after it, so the
// table does not scroll by touch while it is lifted.
void CCRepayAddCardViewController::didBeginEditing(platform::ui::TextField& field) {
  const double lift = liftFor(field);
  if (lift > 0 && tableView()) tableView()->setScrollEnabled(false);
  BusinessFormViewController::didBeginEditing(field);
  if (lift > 0) lift_.raise(*view(), lift, kLiftedSize);
}

void CCRepayAddCardViewController::didEndEditing(platform::ui::TextField& field) {
  BusinessFormViewController::didEndEditing(field);
  // A field without a lift leaves the view alone, and a view that is not raised is not lowered a
  // second time.
  if (liftFor(field) == 0 || !lift_.isRaised()) return;
  lift_.lower(*view());
  if (tableView()) tableView()->setScrollEnabled(true);
}

// One height serves both sections. The debit card's second text line ends at 27 + 20 = 47, so it
// fits within the 50.
std::optional<double> CCRepayAddCardViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 50.0;
}

// Both entries must pass the length test before they are compared, so the mismatch prompt appears
// only when two complete numbers differ.
std::vector<FormCheck> CCRepayAddCardViewController::formChecks() const {
  return {{Strings::localized("请选择银行"), [this] { return !bankName_->isEmpty(); }},
          {Strings::localized("请输入信用卡号"), [this] { return isSigningCardLength(cardNo_->value()); }},
          {Strings::localized("请再次输入信用卡号"), [this] { return isSigningCardLength(reCardNo_->value()); }},
          {Strings::localized("两次卡号输入不一致"), [this] {
             return StringsTool::clearCardNumber(cardNo_->value()) == StringsTool::clearCardNumber(reCardNo_->value());
           }}};
}

// "0002" is the card type a credit card must have. Looking up the first entry is enough, because
// formChecks has shown by then that the second holds the same number.
void CCRepayAddCardViewController::validInputInfos(std::function<void(bool)> answer) {
  std::weak_ptr<platform::ui::ImageView> mark = agreementImageView_;
  validateSigningForm(*this, formChecks(), StringsTool::clearCardNumber(cardNo_->value()), "0002",
                      localized("Error_RepaymentCreditCardNumberNotNull"),
                      [mark] {
                        auto m = mark.lock();
                        return m && !m->isHidden();
                      },
                      validating_, std::move(answer));
}

void CCRepayAddCardViewController::nextStep() {
  nextWhenValid(*this, [](CCRepayAddCardViewController& me) { me.handOff(); });
}

// Writes the bank into signParams_ at once. The code is stored nowhere else and handOff does not
// set it again, so this line of data depends on the choice made here.
void CCRepayAddCardViewController::cbvcd(ChooseBankViewController*, const std::shared_ptr<BankInfos>& bankInfo) {
  if (!bankInfo) return;
  bankName_->choose(bankInfo->bankName().value_or(""), bankInfo->bankCode().value_or(""));
  signParams_.iebkname = bankInfo->bankName().value_or("");
  signParams_.iebkcode = bankInfo->bankCode().value_or("");
  reloadForm();
}

// Adds the credit card to the debit half already in signParams_; members not set here or in cbvcd
// go on as they were received. The number is taken without spaces.
void CCRepayAddCardViewController::handOff() {
  signParams_.inpan = StringsTool::clearCardNumber(cardNo_->value());
  signParams_.iebkname = bankName_->value();
  gotoAuth();
}

// Kept apart from handOff because the two credit card forms gather the same data but go on to
// different authentication screens.
void CCRepayAddCardViewController::gotoAuth() {
  auto auth = CCRepaySafeAuthViewController::create();
  auth->setSignParams(signParams_);
  pushFrom(*this, auth);
}

std::shared_ptr<DCAddCreditCardViewController> DCAddCreditCardViewController::create() {
  return std::make_shared<DCAddCreditCardViewController>();
}

// Opens DCSafeAuthViewController with the debit card data from the form before and the credit card
// added on this one.
void DCAddCreditCardViewController::gotoAuth() {
  auto auth = DCSafeAuthViewController::create();
  auth->setSignParams(signParams_);
  pushFrom(*this, auth);
}

}  // namespace nvx
