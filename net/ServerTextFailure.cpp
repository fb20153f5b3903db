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
      // The request layer names a failed connection in the client's words; a reply that came and
      // cannot be read keeps its own.
      const std::string connectionFailed = Strings::localized("NetworkConnectionFailed");
      if (text.empty() || text == connectionFailed) {
        return ownConnectionWords.empty() ? connectionFailed : std::string(ownConnectionWords);
      }
      return text;
    }
    default:
      return text.empty() ? Strings::localized("Error_Token_Effectiveness") : text;
  }
}

}  // namespace nvx
