/*
 * Turns a typed or picked phone number and an amount into a pay order. The limits query started by
 * viewWillAppear fills limits_, and reloadForm then rebuilds the rows and the footer from it. On
 * the way to payment theNextStep closes the keyboards, formChecks judges the fields, sendInquiry
 * fixes the number and the amount in members, and paymentOrder joins those members with the
 * server's bill. isPhonePicked_ ties these steps together: while it is set, the confirmation row
 * is left out and the two checks on it pass.
 */
#include "transfer/PhoneNumberRemittanceViewController.h"

#include <cstdio>

#include "app/ui/ButtonCreater.h"
#include "app/ui/ButtonExt.h"
#include "app/ui/ColorExt.h"
#include "app/ui/NVXTableViewController.h"
#include "app/ui/DownloadServerConfig.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/NVXBaseProtocolViewController.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/TextFieldExt.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "core/text/StringsTool.h"
#include "net/DataStatistics.h"
#include "pay/PayMoney.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Rect;
using platform::ui::TextField;

constexpr int kPhoneType = 3;
constexpr int kAmountType = 2;
constexpr platform::ui::Color kLinkBlue{32.0 / 255, 162.0 / 255, 1, 1};

// A limit in yuan with two decimals, exactly ("%0.2f" of the limit).
std::string limitText(const char* format, int64_t fen) {
  const std::string yuan = PayMoney::yuanFromFen(fen);
  std::string text = Strings::localized(format);
  // A translation without the figure's place still shows the limit rather than throwing.
  if (const auto at = text.find("%0.2f"); at != std::string::npos) {
    // 5 is the length of "%0.2f". If yuanFromFen gives "10.00" for 1000 fen, "最低不少于%0.2f元" becomes
    // "最低不少于10.00元".
    text.replace(at, 5, yuan);
  } else {
    text += yuan;
  }
  return text;
}

std::shared_ptr<platform::ui::Label> promptLabel(Rect frame, const std::string& text) {
  auto label = LabelExt::groupPromptLabelWithFrame(frame, text);
  return label;
}

}  // namespace

std::shared_ptr<PhoneNumberRemittanceViewController> PhoneNumberRemittanceViewController::create() {
  return std::make_shared<PhoneNumberRemittanceViewController>();
}

// The fields, the agreement view and the pick button must exist before the closing reloadForm,
// because formSections and limitsFooter place these same objects in the form.
void PhoneNumberRemittanceViewController::viewDidLoad() {
  PaymentForm::viewDidLoad();
  // The page and its table in the group-cell look of the client's table screens.
  view()->setBackgroundColor(ColorExt::defaultPageViewBgColor());
  tableView()->setShowsVerticalScrollIndicator(false);
  auto self = platform::sharedSelf(this);
  // The screen owns the controls below, so a strong capture in their callbacks would form a cycle
  // and keep the screen alive.
  std::weak_ptr<PhoneNumberRemittanceViewController> weak = self;
  agreeView_ = AgreeSubView::initWithPosition(platform::ui::Point{10, 30}, Strings::localized("《" + std::string(kAgreementTitle) + "》"),
                                              this, [weak](platform::ui::Control&) {
                                                if (auto s = weak.lock()) s->showAgreement();
                                              });
  auto delegate = std::weak_ptr<platform::ui::TextFieldDelegate>(self);
  phoneTf_ = TextFieldExt::groupCellTextFieldActionReturnWithType(kPhoneType, "收款手机号");
  phoneTf_->setDelegate(delegate);
  rePhoneTf_ = TextFieldExt::groupCellTextFieldWithType(kPhoneType, "确认收款手机号");
  rePhoneTf_->setDelegate(delegate);
  moneyTf_ = TextFieldExt::groupCellTextFieldWithType(kAmountType, "汇款金额");
  moneyTf_->setDelegate(delegate);
  NVXSafeKeyboardView::numberPadWithInputField(moneyTf_, NVXSafeKeyboardView::kAmountStyle);
  // Cleared after the number pad is attached, so an accessory view set by the steps before does
  // not stay.
  moneyTf_->setInputAccessoryView(nullptr);
  pickTel_ = ButtonExt::buttonWithFrame(NVXTableViewController::kPickTelButtonFrame, platform::ui::Image::named("add.png"), this,
                                        [weak](platform::ui::Control&) {
                                          if (auto s = weak.lock()) s->getPhoneNumberFromAddressBook();
                                        });
  // The frame is in the footer's coordinates: the button spans y 65 to 109, between the agreement
  // line at y 30 and the tip at y 115.
  nextButton()->setFrame(Rect{10, 65, 302, 44});
  reloadForm();
}

void PhoneNumberRemittanceViewController::viewWillAppear(bool animated) {
  PaymentForm::viewWillAppear(animated);
  // Coming back from a pushed page runs this again; the two conditions keep it from repeating a
  // query that has succeeded or is still under way.
  if (!limits_ && !limitsAsked_) requestLimits();
}

void PhoneNumberRemittanceViewController::requestLimits() {
  limitsAsked_ = true;
  auto weak = platform::weakSelf(this);
  TransferOperations::queryRemitLimits([weak](Reply<RemitLimits> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Reset on failure too, so a screen that stays on the stack after a failed query asks again at
    // its next appearance.
    self->limitsAsked_ = false;
    if (reply.isOk()) {
      self->limits_ = std::move(reply).data();
      // The footer's labels take their text when they are built, so the new limit and tip show up
      // only after a rebuild.
      self->reloadForm();
      return;
    }
    // Without limits no amount can be judged: the screen closes.
    if (reply.shouldPrompt()) HudExt::prompt(reply.text());
    // pop removes the top screen. If the agreement page were open when the failure arrives,
    // popping without this comparison would close that page instead of this one.
    if (auto navigation = self->navigationController(); navigation && navigation->topViewController() == self) {
      navigation->pop(true);
    }
  });
}

std::string PhoneNumberRemittanceViewController::maximumText() const {
  // Whole yuan, rounded down: 500050 fen shows as 5000. The check in formChecks compares in fen,
  // so the cut-off part still counts there. Before the limits arrive the text shows 0.
  const int64_t maxYuan = limits_ ? limits_->maxFen / 100 : 0;
  std::string text = Strings::localized("*每笔最多%d元");
  if (auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(maxYuan));
  return text;
}

// Builds the sections anew from the current state, while the text fields are reused, so what the
// user typed survives a reload.
std::vector<FormSection> PhoneNumberRemittanceViewController::formSections() {
  auto row = [](const char* caption, const std::shared_ptr<TextField>& field) {
    return FormRow{.views = {LabelExt::groupCellLeftLabel(caption), field}};
  };
  FormSection payee;
  payee.rows.push_back(row("收款手机号", phoneTf_));
  payee.rows.back().accessory = pickTel_;
  // A picked number needs no second typing. Changes of isPhonePicked_ must be followed by
  // reloadForm, or this row no longer matches the flag.
  if (!isPhonePicked_) payee.rows.push_back(row("确认手机号", rePhoneTf_));
  payee.footer = platform::ui::View::create(Rect{0, 0, 320, 30});
  payee.footer->addSubview(promptLabel(Rect{10, 5, 300, 30}, Strings::localized("*资金直接进入收款人的诺维萨钱包")));
  payee.footerHeight = 30;
  return {std::move(payee), {.rows = {row("汇款金额", moneyTf_)}, .footer = limitsFooter(), .footerHeight = 250}};
}

std::shared_ptr<platform::ui::TableViewCell> PhoneNumberRemittanceViewController::cellForRow(platform::ui::TableView& table,
                                                                                            platform::ui::IndexPath path) {
  auto cell = PaymentForm::cellForRow(table, path);
  cell->setBackgroundColor(ColorExt::defaultGroupCellBgColor());
  return cell;
}

// Makes a new footer for each rebuild but puts the same agreeView_ and next button into it, so the
// agreement's tick is not lost when the limits arrive or the confirmation row comes or goes.
std::shared_ptr<platform::ui::View> PhoneNumberRemittanceViewController::limitsFooter() {
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 250});
  auto maximum = platform::ui::Label::create(Rect{10, 5, 300, 30}, maximumText());
  maximum->setFont(platform::ui::Font::system(14));
  maximum->setBackgroundColor(std::nullopt);
  footer->addSubview(maximum);
  footer->addSubview(agreeView_);
  footer->addSubview(nextButton());
  const std::string tip = limits_ ? limits_->tip : std::string();
  auto tipLabel = platform::ui::Label::create(Rect{10, 115, 300, 124}, tip);
  tipLabel->setNumberOfLines(0);
  tipLabel->setFont(platform::ui::Font::system(14));
  tipLabel->setBackgroundColor(std::nullopt);
  footer->addSubview(tipLabel);
  // The length is counted in UTF-16 units, not bytes, so a common Chinese character counts as one:
  // a tip of 80 gets the button, one of 79 does not. The button overlaps the lower right corner of
  // the tip label, which ends at y 239.
  if (platform::u16len(tip) >= kMoreFromLength) {
    auto weak = platform::weakSelf(this);
    footer->addSubview(ButtonExt::buttonWithFrame(Rect{220, 217, 100, 30}, Strings::localized("更多"), kLinkBlue, this,
                                                  [weak](platform::ui::Control&) {
                                                    if (auto s = weak.lock()) s->showMore();
                                                  }));
  }
  return footer;
}

std::optional<bool> PhoneNumberRemittanceViewController::shouldBeginEditing(TextField& field) {
  TextFieldExt::textFieldShouldBeginEditing(field);
  return true;
}

std::optional<bool> PhoneNumberRemittanceViewController::shouldChangeCharacters(TextField& field, platform::Range16 range,
                                                                               const std::string& replacement) {
  return TextFieldExt::shouldChangeCharactersInRange(field, range, replacement);
}

void PhoneNumberRemittanceViewController::didEndEditing(TextField& field) {
  if (&field == phoneTf_.get()) {
    const std::string number = TextFieldExt::realText(field);
    // A picked number edited afterwards needs its confirmation again.
    if (isPhonePicked_ && number != phoneNumber_) {
      isPhonePicked_ = false;
      reloadForm();
    }
    phoneNumber_ = number;
  }
  TextFieldExt::textFieldDidEndEditing(field);
  // Sets the scrollable area back to a fixed 320 by 460 once editing of a field ends.
  if (tableView()) tableView()->setContentSize(platform::ui::Size{320, 460});
}

std::optional<bool> PhoneNumberRemittanceViewController::shouldReturn(TextField&) {
  closeFields();
  return true;
}

void PhoneNumberRemittanceViewController::closeFields() {
  for (const auto& field : {phoneTf_, rePhoneTf_, moneyTf_}) {
    if (field && field->isFirstResponder()) field->resignFirstResponder();
  }
}

// Takes a number from the address book. It stores the number as well as showing it, because
// didEndEditing later compares the field with phoneNumber_ to notice an edit. The helper's
// end-of-editing step is run by hand, as the text is set from code.
void PhoneNumberRemittanceViewController::getPhoneNumberSuccess(const std::string& phoneNumber) {
  isPhonePicked_ = true;
  phoneNumber_ = phoneNumber;
  phoneTf_->setText(phoneNumber);
  TextFieldExt::textFieldDidEndEditing(*phoneTf_);
  reloadForm();
}

void PhoneNumberRemittanceViewController::promptUser(const std::string& text) { HudExt::prompt(text); }

std::string PhoneNumberRemittanceViewController::typedNumber() const { return TextFieldExt::realText(*phoneTf_); }

std::string PhoneNumberRemittanceViewController::typedAmount() const {
  return moneyTf_->text().empty() ? std::string() : TextFieldExt::realText(*moneyTf_);
}

// The keyboards close before the checks run, so that an unfinished edit of a picked number reaches
// didEndEditing and clears isPhonePicked_ first. Otherwise the changed number could pass without
// confirmation.
void PhoneNumberRemittanceViewController::theNextStep() {
  closeFields();
  PaymentForm::theNextStep();
}

// The number and the amount are read once and captured by value, so the checks judge the same
// reading. The picked flag, the repeat field and the agreement are read through this when a check
// runs, so the form must outlive the list.
std::vector<FormCheck> PhoneNumberRemittanceViewController::formChecks() const {
  const std::string number = typedNumber();
  const std::optional<int64_t> fen = transfer_money::signedFenOfYuan(typedAmount());
  // Without limits both bounds are 0: a positive amount passes the minimum but fails the maximum,
  // so nothing can be sent yet.
  const int64_t minFen = limits_ ? limits_->minFen : 0;
  const int64_t maxFen = limits_ ? limits_->maxFen : 0;
  // The order matters: the two limit checks dereference fen, which is certain to hold a value only
  // after the amount check has passed. The list must therefore run from the top and stop at the
  // first failure. With limits of 100 and 500000 fen, both of these amounts pass, while 99 and
  // 500001 fail.
  return {
      {Strings::localized(kBadPhone), [number] { return StringsTool::isPhoneNumber(number); }},
      {Strings::localized(kNoRepeat), [this] { return isPhonePicked_ || !TextFieldExt::isNotValid(*rePhoneTf_); }},
      {Strings::localized(kRepeatDiffers),
       [this, number] { return isPhonePicked_ || TextFieldExt::realText(*rePhoneTf_) == number; }},
      {Strings::localized(kNoAmount), [fen] { return fen && *fen > 0; }},
      {limitText(kBelowMin, minFen), [fen, minFen] { return *fen >= minFen; }},
      {limitText(kAboveMax, maxFen), [fen, maxFen] { return *fen <= maxFen; }},
      {Strings::localized(kNotAgreed), [this] { return agreeView_->isAgreed(); }},
  };
}

// Fixes the values that paymentOrder uses later, so the commit request carries what the bill was
// asked for even if a field changes in between.
void PhoneNumberRemittanceViewController::sendInquiry(ReplyCallback<RemitBill> done) {
  // The checks passed: the number and the amount are the bill's.
  phoneNumber_ = typedNumber();
  amountYuan_ = typedAmount();
  amountFen_ = transfer_money::signedFenOfYuan(amountYuan_).value_or(0);
  TransferOperations::queryPhoneRemit(phoneNumber_, amountFen_, std::move(done));
}

PaymentOrder PhoneNumberRemittanceViewController::paymentOrder(const RemitBill& bill) {
  PaymentOrder order(TransferOperations::phoneRemitCommitRequest(phoneNumber_, amountFen_, bill));
  // The amount to pay is the bill's price, not the typed amount; the summary lists the two on
  // separate rows, with the fee between them.
  order.amountFen = bill.priceFen;
  using Row = TransactionInfoLabelSource;
  order.summary = {
      Row::sourceWithLeftValue(Strings::localized("收款手机号"), StringsTool::handlePhoneNumber(phoneNumber_)),
      Row::sourceWithLeftValue(Strings::localized("汇款金额"), amountFen_),
      Row::sourceWithLeftValue(Strings::localized("手续费"), bill.feeFen),
      Row::sourceWithLeftValue(Strings::localized("PayCardAmount"), bill.priceFen, true),
  };
  order.texts = PaymentTexts::card(Strings::localized("付款银行卡及密码"), /*debitCard=*/false);
  order.traits.businessType = kBusinessType;
  ReceiptRows::remittance(order.traits);
  result_pages::continueInBusiness(order.traits, "继续汇款");
  // The wallet may pay a remittance, within its transfer limits.
  order.traits.wallet = PaymentTraits::WalletOffer{.redPacketCode = "0601", .checksTransferAmount = true};
  order.payScreen = PaymentOrder::kMultiPayScreen;
  // The amount goes in as the field's own text, not reformatted from fen. A bill without content
  // gives an empty info entry.
  order.display = Json::object({{"K_TRANSACTION_TARGET", phoneNumber_},
                                {"K_TRANSACTION_AMOUNT", amountYuan_},
                                {"K_TRANSACTION_INFO", bill.data.content().value_or("")}});
  return order;
}

void PhoneNumberRemittanceViewController::showAgreement() {
  auto page = NVXBaseProtocolViewController::create();
  page->setTitle(Strings::localized(kAgreementTitle));
  page->setRemoteUrl(DownloadServerConfig::current().securePageUrl(kAgreementPath));
  if (auto navigation = navigationController()) navigation->push(page, true);
}

void PhoneNumberRemittanceViewController::showMore() {
  // The step is recorded before the page is pushed, so it counts even when there is no navigation
  // controller to show it.
  DataStatistics::sharedDataStatistics().stepRecord(std::string(kMoreStep));
  auto page = NVXBaseProtocolViewController::create();
  page->setTitle(Strings::localized(kMoreTitle));
  page->setRemoteUrl(DownloadServerConfig::current().securePageUrl(kMorePath));
  if (auto navigation = navigationController()) navigation->push(page, true);
}

}  // namespace nvx
