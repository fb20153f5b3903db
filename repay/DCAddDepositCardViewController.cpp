#include "repay/DCAddDepositCardViewController.h"

#include "app/ui/AsynImageView.h"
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

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Rect;

constexpr platform::ui::Color kTipBlue = platform::ui::Color::rgb255(32, 162, 255);
constexpr platform::ui::Color kDebitCardGrey{0.67, 0.67, 0.67, 1};
constexpr Rect kSigningFieldFrame{111, 8, 194, 30};

std::shared_ptr<platform::ui::Label> label(Rect frame, std::string text, double size,
                                           std::optional<platform::ui::Color> color = std::nullopt) {
  auto l = platform::ui::Label::create(frame, std::move(text));
  l->setFont(platform::ui::Font::system(size));
  l->setBackgroundColor(std::nullopt);
  if (color) l->setTextColor(*color);
  return l;
}

bool isSigningCardLength(const std::string& text) { return text::isCardNumValid(StringsTool::clearCardNumber(text)); }

// The card-bin lookup of a signing form: the card must be of the type (a failed lookup counts as
// another type); then the agreement. Both refuse with their prompt; the card's bank comes back.
void checkCardThenAgreement(const std::string& cardNo, const char* type, std::string typePrompt, bool agreed,
                            ReplyCallback<Json> done) {
  auto shared = std::make_shared<ReplyCallback<Json>>(std::move(done));
  RepayOperations::getbankByCardNo(cardNo, [type, typePrompt = std::move(typePrompt), agreed,
                                            shared](Reply<BankCardEntity> bank) {
    ReplyCallback<Json> finish = std::move(*shared);
    if (bank.isExpired()) return std::move(finish)(Reply<Json>::expired());
    if (!bank.isOk() || bank.data().cardType() != type) return std::move(finish)(Reply<Json>::refused({}, typePrompt));
    if (!agreed) return std::move(finish)(Reply<Json>::refused({}, Strings::localized(NoCardAgreementFooter::kMustAgree)));
    std::move(finish)(Reply<Json>::ok(Json::object({{"bankCode", bank.data().bankCode()}, {"bankName", bank.data().bankName()}})));
  });
}

// Card numbers are typed on the client's own digit keypad (digits only, at most 32).
std::shared_ptr<platform::ui::View> cardKeypad(FormField& field) {
  return NVXSafeKeyboardView::numberPadWithInputField(field.textField(), NVXSafeKeyboardView::kCardNumberStyle);
}

void pushFrom(platform::ui::ViewController& from, std::shared_ptr<platform::ui::ViewController> screen) {
  if (auto navigation = from.navigationController()) navigation->push(std::move(screen), true);
}

}  // namespace

// --- the agreement box -------------------------------------------------------------------------------

NoCardAgreementFooter::NoCardAgreementFooter(NVXViewController& host, double height,
                                             const std::shared_ptr<platform::ui::Button>& next,
                                             platform::ui::Point nextCenter) {
  view_ = platform::ui::View::create(Rect{0, 0, 320, height});
  agreeBtn_ = platform::ui::Button::create(Rect{10, 10, 20, 20});
  agreeBtn_->setImage(platform::ui::Image::named("check-on.png"));
  auto agreed = agreed_;
  std::weak_ptr<platform::ui::Button> box = agreeBtn_;
  agreeBtn_->addTarget(&host, platform::ui::ControlEvent::TouchUpInside, [agreed, box](platform::ui::Control&) {
    *agreed = !*agreed;
    if (auto b = box.lock()) b->setImage(platform::ui::Image::named(*agreed ? "check-on.png" : "check-off.png"));
  });
  view_->addSubview(agreeBtn_);
  view_->addSubview(label(Rect{35, 10, 30, 20}, Strings::localized("同意"), 14));
  auto link = platform::ui::Button::create(Rect{65, 10, 200, 20});
  link->setTitle(Strings::localized(kLink));
  link->setTitleFont(platform::ui::Font::system(14));
  link->setTitleColor(kTipBlue);
  std::weak_ptr<platform::ui::ViewController> weakHost =
      std::static_pointer_cast<platform::ui::ViewController>(host.shared_from_this());
  link->addTarget(&host, platform::ui::ControlEvent::TouchUpInside, [weakHost](platform::ui::Control&) {
    if (auto h = weakHost.lock()) pushFrom(*h, NCCRepayProtocolViewController::create());
  });
  view_->addSubview(link);
  if (next) {
    next->removeFromSuperview();
    next->setCenter(nextCenter);
    view_->addSubview(next);
  }
}

// --- the debit card's bank chooser ------------------------------------------------------------------------

std::shared_ptr<DCChooseBankViewController> DCChooseBankViewController::create() {
  return std::make_shared<DCChooseBankViewController>();
}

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

void DCAddDepositCardViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  bankName_ = makeChoiceField(kSigningFieldFrame);
  bankName_->textField()->setPlaceholder(Strings::localized("选择储蓄卡银行"));
  account_ = makeTextField(kSigningFieldFrame, Strings::localized("输入还款储蓄卡号"), FormField::Kind::Digits);
  keypads_.push_back(cardKeypad(*account_));
  accountName_ = makeTextField(kSigningFieldFrame, Strings::localized("输入真实姓名"));
  accountName_->textField()->setKeyboardType(platform::ui::KeyboardType::Default);
  identityCard_ = makeTextField(kSigningFieldFrame, Strings::localized("输入您的身份证号"));
  phone_ = makePhoneField(Rect{111, 8, 204, 30}, Strings::localized("输入银行预留手机号码"), false);
  bankImageView_ = platform::ui::ImageView::create(std::nullopt);
  bankImageView_->setFrame(Rect{0, 0, 30, 30});
  agreement_.emplace(*this, 200, nextButton(), platform::ui::Point{160, 60});
  reloadForm();
}

std::vector<FormSection> DCAddDepositCardViewController::formSections() {
  if (!bankName_) return {};
  auto tip = platform::ui::View::create(Rect{0, 0, 320, 45});
  tip->addSubview(label(Rect{10, 15, 300, 20}, Strings::localized(kTip), 14, kTipBlue));
  std::weak_ptr<DCAddDepositCardViewController> weak =
      std::static_pointer_cast<DCAddDepositCardViewController>(shared_from_this());
  FormSection card{.headerHeight = 45, .headerView = tip, .footerHeight = 10};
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
  if (agreement_) {
    holder.footer = agreement_->view();
    holder.footerHeight = 200;
  }
  return {card, holder};
}

std::vector<FormCheck> DCAddDepositCardViewController::formChecks() const {
  return {{Strings::localized("请选择储蓄卡银行"), [this] { return !bankName_->isEmpty(); }},
          {Strings::localized("请输入还款储蓄卡号"), [this] { return isSigningCardLength(account_->value()); }},
          {Strings::localized("请输入真实姓名"), [this] { return !accountName_->value().empty(); }},
          {Strings::localized("请输入完整的身份证号码"),
           [this] { return StringsTool::isChineseIdentityCard(identityCard_->value()); }},
          {Strings::localized("请输入在银行预留的手机号码"), [this] { return StringsTool::isPhoneNumber(phone_->value()); }}};
}

void DCAddDepositCardViewController::sendInquiry(ReplyCallback<Json> done) {
  checkCardThenAgreement(StringsTool::clearCardNumber(account_->value()), "0001", Strings::localized("请输入正确的储蓄卡卡号"),
                         agreement_ && agreement_->agreed(), std::move(done));
}

void DCAddDepositCardViewController::cbvcd(ChooseBankViewController*, const std::shared_ptr<BankInfos>& bankInfo) {
  if (!bankInfo) return;
  bankInfo_ = *bankInfo;
  bankName_->choose(bankInfo->bankName().value_or(""), bankInfo->bankCode().value_or(""));
  if (auto logo = BankLogoUtil::getImageName(bankInfo->bankName())) bankImageView_->setImage(platform::ui::Image::named(*logo));
  reloadForm();
}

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

void DCAddDepositCardViewController::handOff(const Json&) {
  signParams_ = signingParams();
  auto auth = RepaySafeAuthViewController::create();
  auth->setSignParams(signParams_);
  pushFrom(*this, auth);
}

std::shared_ptr<DCAddDepositCardViewController1> DCAddDepositCardViewController1::create() {
  return std::make_shared<DCAddDepositCardViewController1>();
}

SigningParams DCAddDepositCardViewController1::signingParams() const {
  SigningParams p = DCAddDepositCardViewController::signingParams();
  // No credit card yet (the next form asks for it), and no customer level.
  p.inpan.clear();
  p.iebkname.clear();
  p.custlev.clear();
  return p;
}

void DCAddDepositCardViewController1::handOff(const Json&) {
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

void CCRepayAddCardViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  bankName_ = makeChoiceField(kSigningFieldFrame);
  bankName_->textField()->setPlaceholder(Strings::localized("请选择银行名称"));
  cardNo_ = makeTextField(kSigningFieldFrame, Strings::localized("输入卡号"), FormField::Kind::Digits);
  reCardNo_ = makeTextField(kSigningFieldFrame, Strings::localized("确认卡号"), FormField::Kind::Digits);
  keypads_.push_back(cardKeypad(*cardNo_));
  keypads_.push_back(cardKeypad(*reCardNo_));
  // The debit card the credit card is bound to.
  debitCardView_ = platform::ui::View::create(Rect{0, 0, 320, 80});
  const platform::ui::Color grey = platform::ui::Color::rgb255(102, 102, 102);
  debitCardView_->addSubview(label(Rect{10, 5, 100, 20}, Strings::localized("还款储蓄卡"), 16, grey));
  auto logo = AsynImageView::create(Rect{25, 34, 50, 50});
  if (!dcBankIconUrl_.empty()) logo->setImageUrl(dcBankIconUrl_);
  debitCardView_->addSubview(logo);
  debitCardView_->addSubview(label(Rect{90, 35, 120, 20}, signParams_.oebkname, 16, kDebitCardGrey));
  debitCardView_->addSubview(label(Rect{90, 55, 150, 20}, text::cardNum64format(signParams_.pan).value_or(""), 12, kDebitCardGrey));
  debitCardView_->addSubview(label(Rect{230, 35, 80, 20}, signParams_.custname, 16, kDebitCardGrey));
  agreement_.emplace(*this, 150, nextButton(), platform::ui::Point{160, 90});
  reloadForm();
}

std::vector<FormSection> CCRepayAddCardViewController::formSections() {
  if (!bankName_) return {};
  std::weak_ptr<CCRepayAddCardViewController> weak =
      std::static_pointer_cast<CCRepayAddCardViewController>(shared_from_this());
  FormSection debit{.headerHeight = 80, .headerView = debitCardView_, .footerHeight = 20};
  FormSection credit{.header = Strings::localized("添加信用卡"), .headerHeight = 30};
  // Only the bank row opens the chooser.
  credit.rows.push_back({.label = localized("银行名称"), .field = bankName_, .onSelect = [weak] {
                           auto me = weak.lock();
                           if (!me) return;
                           auto chooser = ChooseBankViewController::create();
                           chooser->setBusId("18I");
                           chooser->setDelegate(std::weak_ptr<ChooseBankViewControllerDelegate>(me));
                           pushFrom(*me, chooser);
                         }});
  credit.rows.push_back({.label = Strings::localized("信用卡卡号"), .field = cardNo_});
  credit.rows.push_back({.label = Strings::localized("信用卡卡号"), .field = reCardNo_});
  if (agreement_) {
    credit.footer = agreement_->view();
    credit.footerHeight = 150;
  }
  return {debit, credit};
}

std::vector<FormCheck> CCRepayAddCardViewController::formChecks() const {
  return {{Strings::localized("请选择银行"), [this] { return !bankName_->isEmpty(); }},
          {Strings::localized("请输入信用卡号"), [this] { return isSigningCardLength(cardNo_->value()); }},
          {Strings::localized("请再次输入信用卡号"), [this] { return isSigningCardLength(reCardNo_->value()); }},
          {Strings::localized("两次卡号输入不一致"), [this] {
             return StringsTool::clearCardNumber(cardNo_->value()) == StringsTool::clearCardNumber(reCardNo_->value());
           }}};
}

void CCRepayAddCardViewController::sendInquiry(ReplyCallback<Json> done) {
  checkCardThenAgreement(StringsTool::clearCardNumber(cardNo_->value()), "0002",
                         localized("Error_RepaymentCreditCardNumberNotNull"), agreement_ && agreement_->agreed(),
                         std::move(done));
}

void CCRepayAddCardViewController::cbvcd(ChooseBankViewController*, const std::shared_ptr<BankInfos>& bankInfo) {
  if (!bankInfo) return;
  bankName_->choose(bankInfo->bankName().value_or(""), bankInfo->bankCode().value_or(""));
  signParams_.iebkname = bankInfo->bankName().value_or("");
  signParams_.iebkcode = bankInfo->bankCode().value_or("");
  reloadForm();
}

void CCRepayAddCardViewController::handOff(const Json&) {
  signParams_.inpan = StringsTool::clearCardNumber(cardNo_->value());
  signParams_.iebkname = bankName_->value();
  gotoAuth();
}

void CCRepayAddCardViewController::gotoAuth() {
  auto auth = CCRepaySafeAuthViewController::create();
  auth->setSignParams(signParams_);
  pushFrom(*this, auth);
}

std::shared_ptr<DCAddCreditCardViewController> DCAddCreditCardViewController::create() {
  return std::make_shared<DCAddCreditCardViewController>();
}

void DCAddCreditCardViewController::gotoAuth() {
  auto auth = DCSafeAuthViewController::create();
  auth->setSignParams(signParams_);
  pushFrom(*this, auth);
}

}  // namespace nvx
