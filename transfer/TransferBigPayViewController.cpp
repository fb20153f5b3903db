/*
 * Collects the bank, the card number typed twice, the holder's name and the agreement, and sends
 * them as one application to open a card for large transfers. viewDidLoad builds the fields and
 * the footer once and keeps them as members; formSections only arranges them into rows. The bank
 * is picked on another screen, which answers through cbvcd, and the record stored there supplies
 * the bank code and name that sendInquiry sends. formChecks and sendInquiry read the card number
 * through the same cleaning step. After an accepted application handOff pushes the management
 * screen.
 */
#include "transfer/TransferBigPayViewController.h"

#include "app/ui/BankLogoUtil.h"
#include "app/ui/ButtonExt.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "transfer/TransferBigOpenManageViewController.h"
#include "transfer/TransferOperations.h"
#include "transfer/TransferPages.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::ui::Rect;

constexpr platform::ui::Color kAgreementBlue{0, 0, 1, 1};

// Both ends count: 10 and 32 characters pass, 9 and 33 fail. An empty field has size 0, so it is
// stopped by the same check and prompt as a number that is too short. Only the length is tested
// here, not what the characters are.
bool cardLengthFits(const std::string& digits) { return digits.size() >= 10 && digits.size() <= 32; }

}  // namespace

std::shared_ptr<TransferBigPayViewController> TransferBigPayViewController::create() {
  return std::make_shared<TransferBigPayViewController>();
}

std::string TransferBigPayViewController::formTitle() const { return localized(kTitle); }

void TransferBigPayViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  // The bank field starts at 171 while the other fields start at 111, because the logo shares its
  // row: it covers 111 to 161 and leaves a gap of 10.
  bankNameTf_ = makeChoiceField(Rect{171, 8, 194, 30});
  bankNameTf_->textField()->setPlaceholder(localized("银行名称"));
  bankImageView_ = platform::ui::ImageView::create();
  bankImageView_->setFrame(Rect{111, 0, 50, 50});
  cardNumTf_ = makeTextField(Rect{111, 8, 194, 30}, localized("输入转出卡卡号"), FormField::Kind::Card);
  reCardNumTf_ = makeTextField(Rect{111, 8, 194, 30}, localized("确认卡号"), FormField::Kind::Card);
  realNameTf_ = makeTextField(Rect{111, 8, 194, 30}, localized("输入真实姓名"));
  realNameTf_->textField()->setKeyboardType(platform::ui::KeyboardType::Default);
  cardNumTf_->editOffset = 0;
  reCardNumTf_->editOffset = 40;
  realNameTf_->editOffset = 110;
  nextButton()->setTitle(localized(kSubmit));
  // The position is in the footer's coordinates, as footer() puts this button into its 320 wide
  // view; 160 is the middle of that width.
  nextButton()->setCenter({160, 90});
  // Kept as a member so that each call of formSections hands out the same view. Building it anew
  // there would replace tick_ and move the shared submit button into another parent.
  footer_ = footer();
}

std::shared_ptr<platform::ui::View> TransferBigPayViewController::footer() {
  // The button handlers hold the form weakly: the form owns the footer, the footer its buttons and
  // the buttons their handlers, so a strong handle would close a cycle and the form would never be
  // freed.
  auto weak = platform::weakSelf(this);
  auto view = platform::ui::View::create(Rect{0, 0, 320, 100});
  auto agree = ButtonExt::buttonWithFrame(Rect{20, 30, 70, 21}, localized(kAgree), platform::ui::Color{0, 0, 0, 1}, 14,
                                          this, [weak](platform::ui::Control&) {
                                            if (auto form = weak.lock()) form->toggleAgreement();
                                          });
  // The box and the tick have the same frame, and the tick is added second so that it lies on top.
  // toggleAgreement hides just the tick, which leaves the empty box showing. The tick begins
  // visible, in step with agreed_ starting as true.
  auto box = platform::ui::ImageView::create(platform::ui::Image::named("check-off.png"));
  box->setFrame(Rect{0, 0, 21, 21});
  tick_ = platform::ui::ImageView::create(platform::ui::Image::named("check-on.png"));
  tick_->setFrame(Rect{0, 0, 21, 21});
  agree->addSubview(box);
  agree->addSubview(tick_);
  view->addSubview(agree);
  view->addSubview(ButtonExt::buttonWithFrame(Rect{60, 30, 260, 21}, localized(kAgreementLink), kAgreementBlue, 14, this,
                                              [weak](platform::ui::Control&) {
                                                if (auto form = weak.lock()) form->showAgreement();
                                              }));
  view->addSubview(nextButton());
  return view;
}

std::shared_ptr<platform::ui::TableViewCell> TransferBigPayViewController::cellForRow(platform::ui::TableView& table,
                                                                                     platform::ui::IndexPath path) {
  auto cell = BusinessFormViewController::cellForRow(table, path);
  // The logo is not part of the form row's description, so it is added once the base class has
  // made the cell. The form holds on to the image view, which lets cbvcd change the picture
  // without looking up the cell.
  if (path.section == 0 && path.row == 0) cell->contentView()->addSubview(bankImageView_);
  return cell;
}

void TransferBigPayViewController::toggleAgreement() {
  agreed_ = !agreed_;
  // tick_ is null until viewDidLoad has built the footer.
  if (tick_) tick_->setHidden(!agreed_);
  nextButton()->setEnabled(agreed_);
}

std::vector<FormSection> TransferBigPayViewController::formSections() {
  auto weak = platform::weakSelf(this);
  // This row acts on selection instead of typing: it opens the bank chooser, and the field is
  // filled when cbvcd is called.
  FormRow bank{.label = "   " + localized("银行名称"), .labelFrame = {20, 8, 90, 30}, .field = bankNameTf_, .onSelect = [weak] {
                 if (auto form = weak.lock()) form->chooseBank();
               }};
  FormSection section{.header = localized("转出卡信息"),
                      .headerHeight = 30,
                      .rows = {bank,
                               {.label = localized("转出卡卡号"), .field = cardNumTf_},
                               {.label = localized("转出卡卡号"), .field = reCardNumTf_},
                               {.label = localized("持卡人姓名"), .field = realNameTf_}},
                      .footer = footer_,
                      .footerHeight = 100};
  return {section};
}

// The length checks, the comparison and the request all use this cleaned text, so the number that
// was checked is the number sent, and two entries that differ only in what the cleaning removes
// count as equal.
std::string TransferBigPayViewController::cardText(const FormField& field) const {
  return StringsTool::clearCardNumber(field.textField()->text());
}

// The order matters for the prompts: both lengths come before the comparison, so a missing second
// entry is reported as such and not as a mismatch. A bank name made only of spaces counts as
// missing. The lambdas capture the bare this and read the fields when run, so the list must not
// outlive the form.
std::vector<FormCheck> TransferBigPayViewController::formChecks() const {
  return {
      {localized(kNoBank),
       [this] { return bankNameTf_->value().find_first_not_of(' ') != std::string::npos; }},
      {localized(kBadCard), [this] { return cardLengthFits(cardText(*cardNumTf_)); }},
      {localized(kBadReCard), [this] { return cardLengthFits(cardText(*reCardNumTf_)); }},
      {localized(kCardsDiffer), [this] { return cardText(*cardNumTf_) == cardText(*reCardNumTf_); }},
      {localized(kBadName), [this] { return StringsTool::isValidateName(realNameTf_->textField()->text()); }},
  };
}

void TransferBigPayViewController::sendInquiry(ReplyCallback<QueryTrans> done) {
  QueryTransParams params;
  params.pan = cardText(*cardNumTf_);
  params.blname = realNameTf_->textField()->text();
  // Without a chosen bank both values go out as nullopt; the bank check looks at the field's text,
  // not at bankInfos_, so cbvcd has to keep the two in step.
  params.ebkcode = bankInfos_ ? bankInfos_->bankCode() : std::nullopt;
  params.ebkname = bankInfos_ ? bankInfos_->bankName() : std::nullopt;
  TransferOperations::openTransWithparams(params, std::move(done));
}

// The reply's content is not used. isTransfer_ is passed on before the push, since it decides
// where the management screen's back button leads.
void TransferBigPayViewController::handOff(const QueryTrans&) {
  auto navigation = navigationController();
  if (!navigation) return;
  auto manage = TransferBigOpenManageViewController::create();
  manage->setIsTransfer(isTransfer_);
  navigation->push(manage, true);
}

void TransferBigPayViewController::chooseBank() {
  auto chooser = ChooseBankViewController::create();
  chooser->setBusId(std::string(TransferOperations::kLargeOpenBusid));
  // Handed over as a weak pointer, so the chooser does not keep the form alive.
  chooser->setDelegate(std::weak_ptr<ChooseBankViewControllerDelegate>(
      platform::sharedSelf(this)));
  chooser->setDefaultSelectedItem(bankNameTf_->textField()->text());
  if (auto navigation = navigationController()) navigation->push(chooser, true);
}

// A null answer leaves the earlier choice untouched. A bank without a name is stored but empties
// the field.
void TransferBigPayViewController::cbvcd(ChooseBankViewController*, const std::shared_ptr<BankInfos>& bankInfo) {
  if (!bankInfo) return;
  bankInfos_ = bankInfo;
  bankNameTf_->setValue(bankInfo->bankName().value_or(""));
  auto logo = BankLogoUtil::getImageName(bankInfo->bankName());
  // With no logo name, or an empty one, the image is cleared; otherwise the logo of the bank
  // chosen before would stay beside the new name.
  bankImageView_->setImage(logo && !logo->empty() ? std::optional<platform::ui::Image>(platform::ui::Image::named(*logo))
                                                  : std::nullopt);
}

void TransferBigPayViewController::showAgreement() {
  if (auto navigation = navigationController()) navigation->push(TransferBigProtocolViewController::create(), true);
}

}  // namespace nvx
