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

// What a failed list or write of the cars and addresses shows: the server's text for a refusal
// (and an expiry's own words), "Error_Unknown" for a reply of the wrong kind, "NetWord_Failed"
// when the exchange failed.
template <class T>
std::string listFailureText(const Reply<T>& reply) {
  if (reply.isRefused() || reply.isExpired()) return reply.text();
  if (reply.isOutcomeUnknown() && reply.text() == unreadableDataText()) {
    return platform::Strings::localized("Error_Unknown");
  }
  return platform::Strings::localized("NetWord_Failed");
}

}  // namespace nvx::traffic
