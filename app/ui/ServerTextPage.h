// How a page of the main service that shows a text of the service (a business description, an
// agreement, rules, a notice, a help text) tells that its text did not come: the words of
// net/ServerTextFailure.h (the one rule of every such page), as the page's prompt.
//
//   BusiDescOperations::queryBusiDesc(id, [weak](Reply<std::optional<std::string>> reply) {
//     auto page = weak.lock();
//     if (!page) return;
//     if (auto text = ServerTextPage::textOrTell(*page, reply)) page->webView()->loadHTMLString(*text);
//   });
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "net/Reply.h"
#include "net/ServerTextFailure.h"
#include "platform/ui/WebEngine.h"

namespace nvx {

class NVXViewController;

class ServerTextPage {
 public:
  // Tells ServerTextFailure::why as the page's prompt (ownConnectionWords: the page's own words for
  // a failed connection, empty for the client's); whether anything was told.
  template <class T>
  static bool tell(NVXViewController& page, const Reply<T>& reply, std::string_view ownConnectionWords = {}) {
    return tellWords(page, ServerTextFailure::why(reply, ownConnectionWords));
  }
  // The text that came (in the reply); nothing when none came, after telling why when the request
  // failed.
  static const std::string* textOrTell(NVXViewController& page, const Reply<std::optional<std::string>>& reply,
                                       std::string_view ownConnectionWords = {});
  // A page loaded from a web address (an agreement, a help page) that did not arrive: the client's
  // words for a failed connection when it could not be reached; nothing for a load the view cut
  // short or an address no engine loads (nothing was asked of a server). Whether anything was told.
  static bool tellLoadFailed(NVXViewController& page, const platform::ui::WebError& error);

 private:
  static bool tellWords(NVXViewController& page, const std::optional<std::string>& words);
};

}  // namespace nvx
