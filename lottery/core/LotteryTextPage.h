// How the lottery account's text pages (the notices of the top-up form, the withdrawal menu and
// the withdrawal form) show their notice or tell that it did not come. They tell in the words of
// every text page of the client (net/ServerTextFailure.h: a refusal in the service's words, a
// dropped or unanswered request in the client's words for a failed connection, an expired login
// nobody took over in the client's words for it, nothing when the expired-login handling took it
// over), as the lottery's alert without title and with the one button "确认". A notice that came
// empty leaves its box empty and tells nothing.
#pragma once
#include "lottery/core/LotteryAccountOperations.h"
#include "net/Reply.h"
#include "platform/ui/WebView.h"

namespace nvx::lottery {

class LotteryTextPage {
 public:
  // The notice that came goes into box (its address the page's base); otherwise why it did not
  // is told. Whether it came.
  static bool showOrTell(const Reply<LotteryNotice>& reply, platform::ui::WebView& box);
};

}  // namespace nvx::lottery
