// The card reminders' side of a repayment: the repayment form prepares a reminder, the receipt
// commits it for the card that paid. The reminders register it; until they do, nothing is added.
#pragma once
#include <string>

#include "core/shell/FeatureRegistry.h"

namespace nvx {

class ReminderSink {
 public:
  virtual ~ReminderSink() = default;
  // Adds the prepared reminder when it is for this card number, else drops it
  // (commitAddReminderForCardnum:).
  virtual void commitAddReminderForCardnum(const std::string& /*cardNumber*/) {}
};

}  // namespace nvx
