// The trace of a bet order (1524) on its way, in the client's one payment journal
// (net/PaymentJournal.h). Before the order leaves, a small record (the game, the period, the total
// in yuan, the time and the payment's serial; never the other payment fields, the PIN block or the
// MAC) is written atomically in
// a file of its own; it goes once the reply, of whatever kind, has been judged and shown, and a
// time-out page that names the order removes it only when the user leaves the page. A run that
// dies in between (killed, crashed, out of power) leaves the record behind: the lottery server
// may have taken the order and its payment, so the next start opens the lottery's time-out page
// naming it, before the user can buy again, and again at each start until the page is left. The
// page needs no lottery session: the host shows it through LotteryEntry.
//
// Each order has its own file, so that an order whose reply nobody judged (the list went while it
// ran) keeps its record when the user buys again in the same run; the next start shows every
// order left so on one page. A record an earlier version kept in its single file is read as one
// more order.
//
// A record that cannot be written stops the order: nothing is sent, and the caller hears the
// journal's notStarted reply: the payment was not started. A record that does not read is set
// aside beside itself with a log line; it opens no page, since nothing says which order it was.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryReply.h"
#include "net/PaymentJournal.h"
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
    // The serial of the order's payment ("series"), the number the user can ask about it with;
    // a record of an earlier version has none.
    std::optional<std::string> series = std::nullopt;

    bool operator==(const Record&) const = default;
    // The same order, whenever it was stamped.
    bool sameOrder(const Record& other) const {
      return lotteryId == other.lotteryId && period == other.period && totalYuan == other.totalYuan &&
             series == other.series;
    }
  };
  // A record on disk: its file, which names it for clear().
  struct Entry {
    platform::Path file;
    Record record;
  };

  // The text of the reply betOrder hands back when the record could not be written.
  static std::string notStartedText();

  // The record of this order, stamped now: of its payment only the serial is taken.
  static Record recordOf(const LotteryBetOrder& order);
  // The record in file, when it reads.
  static std::optional<Record> read(const platform::Path& file);
  // Written atomically (temp file, fsync, rename, mode 0600) in a new file of its own: that file,
  // or nothing when the record could not be written.
  static std::optional<platform::Path> write(const Record& record);
  // The record in that file goes, and its folder is synced.
  static void clear(const platform::Path& file);
  // Every record runs left behind, the oldest first; none when there is none. A record that does
  // not read is set aside and left out. The records stay until clear().
  static std::vector<Entry> leftBehind();
  // At start-up: records left behind open the lottery's time-out page naming their orders on
  // navigation; the page removes them when the user leaves it. Whether a page was shown.
  static bool showLeftBehind(platform::ui::NavigationController& navigation);

  // The bet lists' order: its record is on disk before the request can leave. done judges the
  // reply with the record on offer (PaymentJournal::judge): a time-out page it shows takes the
  // record; otherwise the record goes once done has run, unless the order's outcome is open or
  // nobody waits for the reply any more (the list went while the order ran): then the next start
  // shows the page. When the record cannot be written nothing is sent, and done hears (on the
  // main loop) the journal's notStarted reply.
  static std::shared_ptr<MStubBase> betOrder(const LotteryBetOrder& order, ReplyCallback<LotteryBetOrderResult> done);

  // The folder of the records: the client's journal folder, which other journals share.
  static platform::Path folder();
  // The one record file of an earlier version.
  static platform::Path legacyFile();
};

}  // namespace nvx::lottery
