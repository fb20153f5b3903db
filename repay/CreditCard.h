// A credit card the server saved after a successful repayment: what the saved-card chooser lists
// and hands to the repayment form, and what the detail screen relabels or deletes.
#pragma once
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace nvx {

struct CreditCard {
  std::string cardNo;
  // The server's record id, named in the update and delete addresses.
  std::string cardId;
  // The user's label; may be empty.
  std::string cardMemo;
  std::string kid;

  // One element of the saved-card list; nothing for an element that is not an object.
  static std::optional<CreditCard> initWithJson(const platform::Json& json) {
    if (!json.is_object()) return std::nullopt;
    CreditCard card;
    card.cardNo = platform::json::text(json, "cardNo").value_or("");
    card.cardId = platform::json::text(json, "cardId").value_or("");
    card.cardMemo = platform::json::text(json, "cardMemo").value_or("");
    return card;
  }
};

}  // namespace nvx
