#include "net/ServerTextFailure.h"

#include "platform/foundation/Strings.h"

namespace nvx {

using platform::Strings;

std::optional<std::string> ServerTextFailure::whyOf(ReplyKind kind, bool shouldPrompt, const std::string& text,
                                                    std::string_view ownConnectionWords) {
  if (kind == ReplyKind::Ok || !shouldPrompt) return std::nullopt;
  switch (kind) {
    case ReplyKind::Refused:
      return text.empty() ? Strings::localized("Error_Unknown") : text;
    case ReplyKind::NotSent:
    case ReplyKind::OutcomeUnknown: {
      // A reply that came and cannot be read keeps its own words.
      if (connectionFailed(kind, text)) {
        return ownConnectionWords.empty() ? Strings::localized("NetworkConnectionFailed") : std::string(ownConnectionWords);
      }
      return text;
    }
    default:
      return text.empty() ? Strings::localized("Error_Token_Effectiveness") : text;
  }
}

bool ServerTextFailure::connectionFailed(ReplyKind kind, const std::string& text) {
  // The request layer names a failed connection in the client's words.
  if (kind != ReplyKind::NotSent && kind != ReplyKind::OutcomeUnknown) return false;
  return text.empty() || text == Strings::localized("NetworkConnectionFailed");
}

}  // namespace nvx
