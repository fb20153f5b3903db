#include "bills/BillRoadViewController.h"

#include "pay/PayMoney.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Font;
using platform::ui::Rect;

namespace {
std::shared_ptr<platform::ui::Label> lable(Rect frame, std::string text, double size) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setNumberOfLines(0);
  label->setBackgroundColor(platform::ui::Color::clear());
  label->setTextAlignment(platform::ui::TextAlignment::Left);
  label->setFont(Font::system(size));
  return label;
}
}  // namespace

std::string BillRoadViewController::formTitle() const { return localized(texts().title); }

FormCheck BillRoadViewController::check(const char* promptKey, std::function<bool()> passes) {
  return {.prompt = localized(promptKey), .passes = std::move(passes)};
}

void BillRoadViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  const Texts t = texts();
  const std::string numberLabel = localized(t.numberLabel);
  numberLabelWidth_ = platform::ui::TextMetrics::width(numberLabel, Font::system(16));
  // The fields start where the payment number's label ends.
  const double x = numberLabel.empty() ? 42 : numberLabelWidth_ + 20 + 22;
  const double w = 305 - x;
  number_ = makeTextField(Rect{x, 8, w, 30}, localized(t.numberPlaceholder), FormField::Kind::Digits);
  money_ = makeAmountField(Rect{x, 8, w, 30}, localized(t.moneyPlaceholder));
  money_->editOffset = 40;
  phone_ = makePhoneField(Rect{x, 8, w - 34, 30}, localized("MobileNumber"));
  phone_->textField()->setClearButtonMode(platform::ui::TextFieldViewMode::Never);
  phone_->editOffset = 100;

  auto weak = platform::weakSelf(this);
  SMSNotificationSwitch_ = platform::ui::Switch::create();
  SMSNotificationSwitch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto form = weak.lock()) form->toSetSendSMSNotification();
  });

  nextButton()->setCenter(platform::ui::Point{160, t.isNeedPhoneNumber ? 248.0 : 163.0});
  if (t.introduction) {
    introductionLabel_ = lable(Rect{10, 280, 300, 40}, localized(t.introduction), 14);
    introductionLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    tableView()->addSubview(introductionLabel_);
  }
}

std::shared_ptr<platform::ui::View> BillRoadViewController::header(const char* key) const {
  if (!key) return nullptr;
  auto header = platform::ui::View::create(Rect{0, 0, 320, 40});
  header->addSubview(lable(Rect{20, 5, 290, 30}, localized(key), 16));
  return header;
}

std::vector<FormSection> BillRoadViewController::formSections() {
  const Texts t = texts();
  std::vector<FormSection> sections = {
      {.headerHeight = 40,
       .headerView = header(t.header0),
       .rows = {{.label = localized(t.numberLabel), .labelFrame = Rect{20, 8, numberLabelWidth_, 30}, .field = number_},
                {.label = localized(t.moneyLabel), .labelFrame = Rect{20, 8, 70, 30}, .field = money_}}}};
  if (t.isNeedPhoneNumber) {
    FormSection phone{.headerHeight = 30, .headerView = header(t.header1)};
    if (t.isOptionalOfPhoneField) {
      phone.rows.push_back(
          {.label = localized("SMS"), .labelFrame = Rect{20, 8, 200, 30}, .accessory = SMSNotificationSwitch_});
    }
    if (!t.isOptionalOfPhoneField || SMSNotificationSwitchIsOn_) {
      phone.rows.push_back(
          {.label = localized("MobileNumber"), .labelFrame = Rect{20, 8, 64, 30}, .field = phone_, .contactPicker = true});
    }
    sections.push_back(std::move(phone));
  }
  return sections;
}

void BillRoadViewController::toSetSendSMSNotification() {
  SMSNotificationSwitchIsOn_ = SMSNotificationSwitch_->isOn();
  reloadForm();
}

std::optional<int64_t> BillRoadViewController::amountFen() const { return PayMoney::fenFromYuanText(payMoneys()); }

bool BillRoadViewController::amountIsPositive() const {
  auto fen = amountFen();
  return fen && *fen > 0;
}

void BillRoadViewController::sendInquiry(ReplyCallback<InquiredBill> done) {
  BillsOperations::queryTrans(inquiry().field("billno", paymentNumber()).field("amount", payMoneys()), std::move(done));
}

}  // namespace nvx
