/*
 * Compares a bill with the confirmed charge, words the difference as a question and shows it; the
 * caller passes the text from the first function to the second.
 */
#include "pay/ChargeQuestion.h"

#include "pay/PayMoney.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"

namespace nvx {

std::optional<std::string> chargeChangedMessage(const ConfirmedCharge& confirmed, int64_t billFeeFen,
                                                int64_t billTotalFen) {
  if (billFeeFen == confirmed.feeFen && billTotalFen == confirmed.totalFen()) return std::nullopt;
  std::string message = platform::Strings::localized(confirmed.messageKey);
  // Each pass fills the first mark still left, so the list order must match the text. With 10000
  // fen and a fee of 50 confirmed, and 60 and 10060 billed, the marks take 50, 10050, 60 and
  // 10060, in yuan.
  for (const int64_t fen : {confirmed.feeFen, confirmed.totalFen(), billFeeFen, billTotalFen}) {
    if (auto at = message.find("%@"); at != std::string::npos) message.replace(at, 2, PayMoney::yuanFromFen(fen));
  }
  return message;
}

void askChargeChange(const ConfirmedCharge& confirmed, const std::string& message, std::function<void()> goOn) {
  using platform::Strings;
  auto alert = platform::ui::AlertView::create(Strings::localized(ConfirmedCharge::kTitle), message,
                                               Strings::localized(ConfirmedCharge::kCancel),
                                               {Strings::localized(confirmed.goOnKey)});
  // Button 0 is the cancel button and gets no callback.
  alert->setButtonCallback(1, std::move(goOn));
  alert->show();
}

}  // namespace nvx
