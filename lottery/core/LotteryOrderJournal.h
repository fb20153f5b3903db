// The trace of a bet order (1524) on its way. Before the order leaves, a small record (the game,
// the period, the total in yuan, the time; never the payment fields, the PIN block or the MAC)
// is written atomically in the client's data folder; it is cleared once the reply, of whatever
// kind, has been judged and its page or alert shown. A run that dies in between (killed,
// crashed, out of power) leaves the record behind: the lottery server may have taken the order
// and its payment, so the next start opens the lottery's time-out page for it, once, before the
// user can buy again. The page needs no lottery session: the host shows it through LotteryEntry.
//
// A record that does not read is set aside beside the journal with a log line; it opens no page,
// since nothing says which order it was.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryReply.h"
#include "net/Reply.h"
#include "platform/foundation/Sandbox.h"

namespace platform::ui {
class NavigationController;
}

namespace nvx::lottery {

class MStubBase;

class LotteryOrderJournal {
 public:
  struct Record {
    std::string lotteryId;  // "001"
    std::string period;
    int64_t totalYuan = 0;
    std::string time;       // UTC, "yyyy-MM-dd'T'HH:mm:ss'Z'"

    bool operator==(const Record&) const = default;
  };

  // The record of this order, stamped now: nothing of its payment is taken.
  static Record recordOf(const LotteryBetOrder& order);
  // Written atomically (temp file, fsync, rename, mode 0600); false when it could not be written.
  static bool write(const Record& record);
  // The reply was judged and shown: the record goes.
  static void clear();
  // The record a run left behind; nothing when there is none or it does not read (then it is set
  // aside). The record stays until clear().
  static std::optional<Record> leftBehind();
  // At start-up: a record left behind opens the lottery's time-out page on navigation, then goes.
  // Whether a page was shown.
  static bool showLeftBehind(platform::ui::NavigationController& navigation);

  // The bet lists' order: its record is on disk before the request can leave, and goes once done
  // has judged the reply and shown what it leads to. A reply nobody waits for any more (the list
  // went while the order ran) keeps the record: the next start shows the page.
  static std::shared_ptr<MStubBase> betOrder(const LotteryBetOrder& order, ReplyCallback<LotteryBetOrderResult> done);

  static platform::Path file();
};

}  // namespace nvx::lottery
