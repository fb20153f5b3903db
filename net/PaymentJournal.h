// The client's one journal of payments in doubt: one folder, one file per commit or order. Before
// a commit leaves, its business writes a small record of its own fields (never a PIN, a card
// number, a track or a key) in a new file of its own; the file is the record's name, so that one
// commit's record is never overwritten or removed by another's. Every record is written the same
// way (temp file, fsync, rename, mode 0600, the folder synced), and a record that does not read is
// set aside beside itself (".damaged") and never opens anything.
//
// A record stays until the page that tells the user of its commit has been seen: the page takes
// the record while the reply is judged, and removes it when the user leaves it. A reply whose
// page nobody showed (its screen was gone) leaves the record when the payment may have been
// made, so the next start shows it; a run that dies with the page up shows it again.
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

  // --- a record until its page has been seen (main thread) ---
  // Runs judge, the code that shows a reply, with the reply's record on offer: the page that
  // shows the reply takes it (takeJudged) and removes it when the user leaves. A record no page
  // took stays when keepUntaken (the payment may have been made and nobody was told), else goes.
  static void judge(std::optional<platform::Path> record, bool keepUntaken, const std::function<void()>& judge);
  // The record of the reply being judged, once; nothing outside judge or when taken already.
  static std::optional<platform::Path> takeJudged();
};

// The records a page tells of: they go when the user leaves the page after it has been on screen
// (backs out of it, or takes one of its buttons to another screen), never when the run ends with
// the page up. The page calls appeared() and left() from its appearance callbacks.
class RecordsOnPage {
 public:
  void hold(std::optional<platform::Path> file);
  void appeared() { seen_ = true; }
  void left();
  const std::vector<platform::Path>& files() const { return files_; }

 private:
  std::vector<platform::Path> files_;
  bool seen_ = false;
};

}  // namespace nvx
