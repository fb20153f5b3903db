/*
 * Turns failed text requests and page loads into a prompt on the page. The words are chosen first
 * and shown by tellWords, where having no words means that nothing is shown and false is returned.
 */
#include "app/ui/ServerTextPage.h"

#include "app/ui/NVXViewController.h"
#include "platform/foundation/Strings.h"

namespace nvx {

using platform::Strings;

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
  // The pointer leads into the reply and must not outlive it. A successful reply without a text
  // gives null with no prompt.
  if (reply.isOk()) return reply.data() ? &*reply.data() : nullptr;
  tell(page, reply, ownConnectionWords);
  return nullptr;
}

}  // namespace nvx
