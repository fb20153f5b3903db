#include "transfer/PhoneNumberRemittanceViewController.h"

#include <cstdio>

#include "app/ui/ButtonCreater.h"
#include "app/ui/ButtonExt.h"
#include "app/ui/DownloadServerConfig.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/NVXBaseProtocolViewController.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/TableCellExt.h"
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
  text.replace(text.find("%0.2f"), 5, yuan);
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

void PhoneNumberRemittanceViewController::viewDidLoad() {
  NVXTableViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  auto self = platform::sharedSelf(this);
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
  moneyTf_->setInputAccessoryView(nullptr);
  addGroupTableView();
}

void PhoneNumberRemittanceViewController::viewWillAppear(bool animated) {
  NVXTableViewController::viewWillAppear(animated);
  if (!limits_ && !limitsAsked_) requestLimits();
}

void PhoneNumberRemittanceViewController::requestLimits() {
  limitsAsked_ = true;
  auto self = platform::sharedSelf(this);
  TransferOperations::queryRemitLimits([self](Reply<RemitLimits> reply) {
    self->limitsAsked_ = false;
    if (reply.isOk()) {
      self->limits_ = std::move(reply).data();
      if (self->tableView()) self->tableView()->reloadData();
      return;
    }
    // Without limits no amount can be judged: the screen closes.
    if (reply.shouldPrompt()) HudExt::prompt(reply.text());
    if (auto navigation = self->navigationController(); navigation && navigation->topViewController() == self) {
      navigation->pop(true);
    }
  });
}

std::string PhoneNumberRemittanceViewController::maximumText() const {
  const int64_t maxYuan = limits_ ? limits_->maxFen / 100 : 0;
  std::string text = Strings::localized("*每笔最多%d元");
  if (auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(maxYuan));
  return text;
}

std::optional<int> PhoneNumberRemittanceViewController::numberOfSections(platform::ui::TableView&) { return 2; }

int PhoneNumberRemittanceViewController::numberOfRows(platform::ui::TableView&, int section) {
  if (section == 0) return isPhonePicked_ ? 1 : 2;
  return 1;
}

std::shared_ptr<platform::ui::TableViewCell> PhoneNumberRemittanceViewController::cellForRow(platform::ui::TableView&,
                                                                                            platform::ui::IndexPath path) {
  auto cell = TableCellExt::defaultGroupTableCell();
  const char* caption = "汇款金额";
  std::shared_ptr<TextField> field = moneyTf_;
  if (path.section == 0 && path.row == 0) {
    caption = "收款手机号";
    field = phoneTf_;
    cell->setAccessoryView(defaultGroupCellAccessoryPickTelButton());
  } else if (path.section == 0) {
    caption = "确认手机号";
    field = rePhoneTf_;
  }
  cell->contentView()->addSubview(LabelExt::groupCellLeftLabel(caption));
  cell->contentView()->addSubview(field);
  return cell;
}

std::optional<double> PhoneNumberRemittanceViewController::heightForFooter(platform::ui::TableView&, int section) {
  return section == 0 ? 30.0 : 250.0;
}

std::shared_ptr<platform::ui::View> PhoneNumberRemittanceViewController::viewForFooter(platform::ui::TableView&,
                                                                                      int section) {
  if (section == 0) {
    auto footer = platform::ui::View::create(Rect{0, 0, 320, 30});
    footer->addSubview(promptLabel(Rect{10, 5, 300, 30}, Strings::localized("*资金直接进入收款人的诺维萨钱包")));
    return footer;
  }
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 250});
  auto maximum = platform::ui::Label::create(Rect{10, 5, 300, 30}, maximumText());
  maximum->setFont(platform::ui::Font::system(14));
  maximum->setBackgroundColor(std::nullopt);
  footer->addSubview(maximum);
  footer->addSubview(agreeView_);
  auto weak = platform::weakSelf(this);
  auto next = ButtonCreater::bigButtonWithText(Strings::localized("下一步"));
  next->setFrame(Rect{10, 65, 302, 44});
  next->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->theNextStep();
  });
  footer->addSubview(next);
  const std::string tip = limits_ ? limits_->tip : std::string();
  auto tipLabel = platform::ui::Label::create(Rect{10, 115, 300, 124}, tip);
  tipLabel->setNumberOfLines(0);
  tipLabel->setFont(platform::ui::Font::system(14));
  tipLabel->setBackgroundColor(std::nullopt);
  footer->addSubview(tipLabel);
  if (platform::u16len(tip) >= kMoreFromLength) {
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
      if (tableView()) tableView()->reloadData();
    }
    phoneNumber_ = number;
  }
  TextFieldExt::textFieldDidEndEditing(field);
  if (tableView()) tableView()->setContentSize(platform::ui::Size{320, 460});
}

std::optional<bool> PhoneNumberRemittanceViewController::shouldReturn(TextField&) {
  closeKeyboards();
  return true;
}

void PhoneNumberRemittanceViewController::closeKeyboards() {
  for (const auto& field : {phoneTf_, rePhoneTf_, moneyTf_}) {
    if (field && field->isFirstResponder()) field->resignFirstResponder();
  }
}

void PhoneNumberRemittanceViewController::getPhoneNumberSuccess(const std::string& phoneNumber) {
  isPhonePicked_ = true;
  phoneNumber_ = phoneNumber;
  phoneTf_->setText(phoneNumber);
  TextFieldExt::textFieldDidEndEditing(*phoneTf_);
  if (tableView()) tableView()->reloadData();
}

void PhoneNumberRemittanceViewController::refuse(const std::string& key) { HudExt::prompt(Strings::localized(key)); }

void PhoneNumberRemittanceViewController::theNextStep() {
  closeKeyboards();
  const std::string number = TextFieldExt::realText(*phoneTf_);
  if (!StringsTool::isPhoneNumber(number)) return refuse(kBadPhone);
  if (!isPhonePicked_) {
    if (TextFieldExt::isNotValid(*rePhoneTf_)) return refuse(kNoRepeat);
    if (TextFieldExt::realText(*rePhoneTf_) != number) return refuse(kRepeatDiffers);
  }
  phoneNumber_ = number;
  const std::string amount = moneyTf_->text().empty() ? std::string() : TextFieldExt::realText(*moneyTf_);
  const std::optional<int64_t> fen = transfer_money::signedFenOfYuan(amount);
  if (!fen || *fen <= 0) return refuse(kNoAmount);
  const int64_t minFen = limits_ ? limits_->minFen : 0;
  const int64_t maxFen = limits_ ? limits_->maxFen : 0;
  if (*fen < minFen) return HudExt::prompt(limitText(kBelowMin, minFen));
  if (*fen > maxFen) return HudExt::prompt(limitText(kAboveMax, maxFen));
  if (!agreeView_->isAgreed()) return refuse(kNotAgreed);
  amountFen_ = *fen;
  amountYuan_ = amount;
  queryBill();
}

void PhoneNumberRemittanceViewController::queryBill() {
  auto self = platform::sharedSelf(this);
  TransferOperations::queryPhoneRemit(phoneNumber_, amountFen_, [self](Reply<RemitBill> reply) {
    if (reply.isOk()) {
      self->paymentOrder(reply.data()).open(*self);
    } else if (reply.shouldPrompt()) {
      HudExt::prompt(reply.text());
    }
  });
}

PaymentOrder PhoneNumberRemittanceViewController::paymentOrder(const RemitBill& bill) const {
  PaymentOrder order(TransferOperations::phoneRemitCommitRequest(phoneNumber_, amountFen_, bill));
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
  DataStatistics::sharedDataStatistics().stepRecord(std::string(kMoreStep));
  auto page = NVXBaseProtocolViewController::create();
  page->setTitle(Strings::localized(kMoreTitle));
  page->setRemoteUrl(DownloadServerConfig::current().securePageUrl(kMorePath));
  if (auto navigation = navigationController()) navigation->push(page, true);
}

}  // namespace nvx
