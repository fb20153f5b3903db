// The typing rules the fines' fields share: plate numbers, engine and frame numbers take, in one
// insertion, only digits or only Latin letters, up to a length; what would pass the length is
// refused and closes the keyboard.
#pragma once
#include <string>
#include <string_view>

#include "net/Reply.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"

namespace nvx::traffic {

struct InsertionVerdict {
  bool accepted = true;
  bool closesKeyboard = false;
};

// A change of text at range by replacement, for a field of at most maxLength characters.
InsertionVerdict digitsOrLetters(std::string_view text, platform::Range16 range, std::string_view replacement,
                                 size_t maxLength);
// Latin lower-case letters as capitals; everything else as it stands.
std::string capitals(std::string_view text);

// What a failed list, record or write of the fines shows where a failed exchange is told as
// "NetWord_Failed" (the query's cities, rules and types, the prices, the cars and addresses): the
// server's text for a refusal (and an expiry's own words), "NetWord_Failed" when the exchange
// failed, and otherwise the words of what came: "Error_Data" for a reply that cannot be read (a
// gateway's page in its place), "ReturnDataIsNil" for a success without data, and a success whose
// data is of another type than the call's as "Error_Unknown" (the operations tell it apart from a
// gateway's page).
template <class T>
std::string listFailureText(const Reply<T>& reply) {
  if (reply.isRefused() || reply.isExpired()) return reply.text();
  const std::string connectionFailed = platform::Strings::localized("NetworkConnectionFailed");
  if (reply.isOutcomeUnknown() && !reply.text().empty() && reply.text() != connectionFailed) return reply.text();
  return platform::Strings::localized("NetWord_Failed");
}

}  // namespace nvx::traffic
