/*
 * Builds the number, amount and phone fields once and describes them as one or two form sections.
 * The titles, placeholders and flags must be set before viewDidLoad, which measures the number
 * label and creates the fields from them. formSections then reuses those same field objects, so
 * laying the form out again does not make new ones. The message switch feeds back through a stored
 * flag followed by a reload.
 */
#include "pay/PaymentBaseViewController.h"

#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace nvx {

using platform::ui::Font;
using platform::ui::Rect;

void PaymentBaseViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  // Kept because formSections gives the number row's label this same width.
  numberLabelWidth_ = platform::ui::TextMetrics::width(paymentNumberLabelTitle_, Font::system(16));
  // The fields start where the payment number's label ends.
  const double x = paymentNumberLabelTitle_.empty() ? 42 : numberLabelWidth_ + 20 + 22;
  // All three fields share this left edge, and the number and amount fields end at 305. A label 80
  // wide gives x = 122 and w = 183; an empty title gives x = 42 and w = 263.
  const double w = 305 - x;
  number_ = makeTextField(Rect{x, 8, w, 30}, paymentNumberPlaceholder_, FormField::Kind::Digits);
  money_ = makeAmountField(Rect{x, 8, w, 30}, payMoneysPlaceholder_);
  money_->editOffset = 40;
  phone_ = makePhoneField(Rect{x, 8, w - 34, 30}, localized("MobileNumber"), defaultPhoneNumber_);
  phone_->textField()->setClearButtonMode(platform::ui::TextFieldViewMode::Never);
  phone_->editCentre = 100;

  // The form owns the switch and the switch holds this handler, so a strong capture would form a
  // cycle.
  auto weak = platform::weakSelf(this);
  SMSNotificationSwitch_ = platform::ui::Switch::create();
  SMSNotificationSwitch_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto form = weak.lock()) form->toSetSendSMSNotification();
  });
  // Chosen once, from whether the phone section exists at all. Turning the message switch on or
  // off does not move the button.
  nextButton()->setCenter(platform::ui::Point{160, isNeedPhoneNumber_ ? 248.0 : 163.0});
}

std::shared_ptr<platform::ui::View> PaymentBaseViewController::header(const std::string& text) const {
  if (text.empty()) return nullptr;
  auto header = platform::ui::View::create(Rect{0, 0, 320, 40});
  auto label = platform::ui::Label::create(Rect{20, 5, 290, 30}, text);
  label->setNumberOfLines(0);
  label->setBackgroundColor(platform::ui::Color::clear());
  label->setTextAlignment(platform::ui::TextAlignment::Left);
  label->setFont(Font::system(16));
  header->addSubview(label);
  return header;
}

std::vector<FormSection> PaymentBaseViewController::formSections() {
  std::vector<FormSection> sections = {
      {.headerHeight = 40,
       .headerView = header(numberHeader_),
       .rows = {{.label = paymentNumberLabelTitle_, .labelFrame = Rect{20, 8, numberLabelWidth_, 30}, .field = number_},
                {.label = payMoneysLabelTitle_, .labelFrame = Rect{20, 8, 70, 30}, .field = money_}}}};
  if (isNeedPhoneNumber_) {
    FormSection phone{.headerHeight = 30, .headerView = header(phoneHeader_)};
    // An optional number shows the switch row alone while the switch is off, and switch plus
    // number once it is on. A mandatory number shows its row without any switch.
    if (isOptionalOfPhoneField_) {
      phone.rows.push_back(
          {.label = localized("SMS"), .labelFrame = Rect{20, 8, 200, 30}, .accessory = SMSNotificationSwitch_});
    }
    if (!isOptionalOfPhoneField_ || SMSNotificationSwitchIsOn_) {
      phone.rows.push_back(
          {.label = localized("MobileNumber"), .labelFrame = Rect{20, 8, 64, 30}, .field = phone_, .contactPicker = true});
    }
    sections.push_back(std::move(phone));
  }
  return sections;
}

void PaymentBaseViewController::toSetSendSMSNotification() {
  // Stored before the reload because formSections reads this flag, not the switch.
  SMSNotificationSwitchIsOn_ = SMSNotificationSwitch_->isOn();
  reloadForm();
}

}  // namespace nvx
