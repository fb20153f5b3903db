/*
 * Fills the shared payment form from one set of string-table keys and sends what the user typed as
 * an inquiry. viewDidLoad passes the localized texts to the base form, while amountFen reads the
 * typed amount for amountIsPositive. sendInquiry takes the subclass's inquiry(), adds the number
 * and amount, and hands it to BillsOperations::queryTrans.
 */
#include "bills/BillRoadViewController.h"

#include "pay/PayMoney.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"

namespace nvx {

namespace {
std::string localizedOrEmpty(const char* key) { return key ? platform::Strings::localized(key) : std::string(); }
}  // namespace

std::string BillRoadViewController::formTitle() const { return localized(texts().title); }

FormCheck BillRoadViewController::check(const char* promptKey, std::function<bool()> passes) {
  return {.prompt = localized(promptKey), .passes = std::move(passes)};
}

void BillRoadViewController::viewDidLoad() {
  // The setters below run before the base class's viewDidLoad, so the texts and switches are
  // already in place when it runs.
  const Texts t = texts();
  setPaymentNumberLabelTitle(localized(t.numberLabel));
  setPaymentNumberPlaceholder(localized(t.numberPlaceholder));
  setPayMoneysLabelTitle(localized(t.moneyLabel));
  setPayMoneysPlaceholder(localized(t.moneyPlaceholder));
  setIsNeedPhoneNumber(t.isNeedPhoneNumber);
  setIsOptionalOfPhoneField(t.isOptionalOfPhoneField);
  setDefaultPhoneNumber(true);
  setSectionHeaders(localizedOrEmpty(t.header0), localizedOrEmpty(t.header1));
  PaymentForm::viewDidLoad();
  if (t.introduction) {
    introductionLabel_ = platform::ui::Label::create(platform::ui::Rect{10, 280, 300, 40}, localized(t.introduction));
    introductionLabel_->setNumberOfLines(0);
    introductionLabel_->setBackgroundColor(platform::ui::Color::clear());
    introductionLabel_->setFont(platform::ui::Font::system(14));
    introductionLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    tableView()->addSubview(introductionLabel_);
  }
}

std::optional<int64_t> BillRoadViewController::amountFen() const { return PayMoney::fenFromYuanText(payMoneys()); }

bool BillRoadViewController::amountIsPositive() const {
  auto fen = amountFen();
  // Text that yields no amount fails the same way as 0, and the value is read only once it is
  // known to exist.
  return fen && *fen > 0;
}

void BillRoadViewController::sendInquiry(ReplyCallback<InquiredBill> done) {
  // The amount goes out as the text typed, not as the fen value from amountFen.
  BillsOperations::queryTrans(inquiry().field("billno", paymentNumber()).field("amount", payMoneys()), std::move(done));
}

}  // namespace nvx
