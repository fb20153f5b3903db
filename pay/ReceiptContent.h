// What a result page shows of a payment: the screen title, the text beside the icon and the rows
// of its card, in display order.
#pragma once
#include <optional>
#include <string>

#include "app/ui/TransactionInfoSource.h"

namespace nvx {

struct ReceiptContent {
  std::string title;
  // The success text of a receipt, or the failure page's text under its title when the commit's
  // refusal carried none; nothing for a page without one.
  std::optional<std::string> successText;
  TransactionInfoSource::Rows rows;
};

}  // namespace nvx
