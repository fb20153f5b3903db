// The words that tell a user why a text of the service (a business description, an agreement,
// rules, a notice, a help text) did not come. Every page that shows such a text tells by this one
// rule, whatever the module and the way it shows them (a prompt, an alert), so that an empty page
// never passes for the text:
//   - refused: the service's own words (the client's "Error_Unknown" when it gave none);
//   - dropped or timed out: the client's words for a failed connection, or the page's own words
//     for it where the page has them; a reply that cannot be read: the client's words for that;
//   - nothing when nobody waits for it, the request cancelled (the page left), nor for an expired
//     login, which the expired-login handling told (the re-login, or its own words). A text that
//     came empty is no failure: nothing is told.
// Nothing is sent again by itself: the user opens the page again.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "net/Reply.h"

namespace nvx {

class ServerTextFailure {
 public:
  // The words that tell why no text came; nothing when it came or when nobody waits for them.
  // ownConnectionWords: the page's own words for a failed connection (empty: the client's).
  template <class T>
  static std::optional<std::string> why(const Reply<T>& reply, std::string_view ownConnectionWords = {}) {
    return whyOf(reply.kind(), reply.shouldPrompt(), reply.text(), ownConnectionWords);
  }
  // Whether the request failed for its connection (none made, dropped, timed out: the request
  // layer tells those in the client's words for a failed connection), as against a reply that came
  // and cannot be used (a gateway's page, a success without data) or a refusal. A screen that
  // gives up on a failed connection alone asks this.
  template <class T>
  static bool isConnectionFailure(const Reply<T>& reply) {
    return connectionFailed(reply.kind(), reply.text());
  }

 private:
  static std::optional<std::string> whyOf(ReplyKind kind, bool shouldPrompt, const std::string& text,
                                          std::string_view ownConnectionWords);
  static bool connectionFailed(ReplyKind kind, const std::string& text);
};

}  // namespace nvx
