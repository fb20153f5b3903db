// The client's one journal of payments in doubt: one folder, one file per commit or order. Before
// a commit leaves, its business writes a small record of its own fields (never a PIN, a card
// number, a track or a key) in a new file of its own; the file is the record's name, so that one
// commit's record is never overwritten or removed by another's. Every record is written the same
// way (temp file, fsync, rename, mode 0600, the folder synced), and a record that does not read is
// set aside beside itself (".damaged") and never opens anything.
//
// A record stays until the user has left the page that tells of its commit by one of the page's
// own ways: the page takes the record while the reply is judged, and removes it then. Every such
// page alike (the time-out page, the result page, the receipt, the start-up pages) keeps it so.
// A reply whose page nobody showed (its screen was gone) leaves the record when the payment may
// have been made, and so does a page another app, a link, a push or the run's end took away: the
// next start shows it. A record whose reply said the payment was made is marked so
// (markPaid) before its page is shown: the next start then tells of a payment made, not of one
// in doubt. A record without the mark (an earlier version's, or one whose mark could not be
// written) is a payment in doubt.
//
// A record that cannot be written stops the commit: nothing is sent, and every business answers
// with the same reply (notStarted) and the same text.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/Reply.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"

namespace nvx {

class PaymentJournal {
 public:
  // The folder every business keeps its records in.
  static platform::Path folder();

  // What the user is told of a commit whose record could not be written, and its reply.
  static constexpr const char* kNotStartedKey = "PaymentNotStarted";
  static std::string notStartedText();
  template <class T>
  static Reply<T> notStarted() {
    return Reply<T>::notStarted(notStartedText());
  }

  // A new record of this kind ("commit", "lotteryorder", ...) in a file of its own,
  // "<kind>-<ms>-<process>-<n>.json": its file, or nothing when it could not be written.
  static std::optional<platform::Path> add(std::string_view kind, const platform::Json& record);
  // The record in file, replaced atomically (a business that learns more of its order on the way).
  static bool replace(const platform::Path& file, const platform::Json& record);
  // The record in file goes and its folder is synced; false (logged) when it stays.
  static bool remove(const platform::Path& file);
  // The record in file is marked as a payment the server confirmed (its member kPaidKey true),
  // with the serial the paid reply carried (kSerialKey, the 交易流水号 its page shows) when it
  // carried one, replaced atomically; false (logged) when it could not be, and the record keeps
  // saying that the payment is in doubt.
  static constexpr const char* kPaidKey = "paid";
  static constexpr const char* kSerialKey = "sysref";
  static bool markPaid(const platform::Path& file, const std::optional<std::string>& serial = std::nullopt);
  // Whether a record read from its file carries the mark.
  static bool isMarkedPaid(const platform::Json& record);
  // The serial a paid reply carried, as markPaid kept it (nothing, or a member that does not read).
  static std::optional<std::string> paidSerial(const platform::Json& record);

  struct Stored {
    platform::Path file;
    platform::Json record;
  };
  // The records of this kind, the oldest first, after the files an earlier version wrote for it
  // (names in older, in this folder). reads says whether a record is one of this kind's: a file
  // that is not JSON or that it refuses is set aside and left out.
  static std::vector<Stored> records(std::string_view kind, const std::vector<std::string>& older,
                                     const std::function<bool(const platform::Json&)>& reads);
  // A record that does not read, set aside with a log line saying what it was.
  static void setAside(const platform::Path& file, std::string_view what);

  // --- a record until the user leaves its page (main thread) ---
  // Runs judge, the code that shows a reply, with the reply's record on offer: the page that
  // shows the reply takes it (takeJudged) and removes it when the user leaves it (RecordsOnPage). A record no page
  // took stays when keepUntaken (the payment may have been made and nobody was told), else goes.
  static void judge(std::optional<platform::Path> record, bool keepUntaken, const std::function<void()>& judge);
  // The record of the reply being judged, once; nothing outside judge or when taken already.
  static std::optional<platform::Path> takeJudged();
};

// The records a page tells of. They go only when the user leaves the page by one of its own ways
// (its back, 返回首页, 继续…, a button that opens another screen): each of those calls left() before
// it goes. Nothing else lets them go: a page taken away by a pop to the root, covered by a modal or
// by a screen another app's call, a link or a push opened, removed by the start-up sequence or a
// time-out, or up when the run ends, keeps them, so that the payment is named again (at the next
// start, when the page itself is gone). A page that merely disappears was not necessarily read.
class RecordsOnPage {
 public:
  void hold(std::optional<platform::Path> file);
  // The user took one of the page's own ways on: its records go.
  void left();
  const std::vector<platform::Path>& files() const { return files_; }

 private:
  std::vector<platform::Path> files_;
};

}  // namespace nvx
