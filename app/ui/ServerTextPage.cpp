#include "app/ui/ServerTextPage.h"

#include "app/ui/NVXViewController.h"
#include "platform/foundation/Strings.h"

namespace nvx {

using platform::Strings;

std::optional<std::string> ServerTextPage::whyOf(ReplyKind kind, bool shouldPrompt, const std::string& text,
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

bool ServerTextPage::tellWords(NVXViewController& page, const std::optional<std::string>& words) {
  if (!words) return false;
  page.showPrompt(*words);
  return true;
}

bool ServerTextPage::tellLoadFailed(NVXViewController& page, const platform::ui::WebError& error) {
  using platform::ui::WebErrorCode;
  switch (error.code) {
    case WebErrorCode::CannotConnect:
    case WebErrorCode::TimedOut:
    case WebErrorCode::SecureConnectionFailed:
      return tellWords(page, Strings::localized("NetworkConnectionFailed"));
    default:
      return false;
  }
}

const std::string* ServerTextPage::textOrTell(NVXViewController& page, const Reply<std::optional<std::string>>& reply,
                                              std::string_view ownConnectionWords) {
  if (reply.isOk()) return reply.data() ? &*reply.data() : nullptr;
  tell(page, reply, ownConnectionWords);
  return nullptr;
}

}  // namespace nvx
