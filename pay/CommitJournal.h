// The trace of a commit in flight. Before a commit leaves, a small record (business code, amount,
// query number, time; never card data, a PIN or a key) is written atomically; it is cleared once
// the reply, of whatever kind, has been judged and its page shown. A run that dies in between
// (killed, crashed, out of power) leaves the record behind: the next start shows the time-out page
// for it, once, as a lost reply does, because the server may have taken the money.
//
// A record that cannot be written (a full disk, a folder that cannot be written, an I/O error)
// stops the commit: nothing is sent, and the reply is notStarted with the text that says the
// payment was not started and not made.
//
// A record that does not read is set aside beside the journal with a log line; it never opens a
// page, since nothing says which payment it was.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pay/PayOperations.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpRequest.h"

namespace platform::ui {
class NavigationController;
}

namespace nvx {

class CommitJournal {
 public:
  struct Record {
    std::string busid;
    std::string amount;                 // the "amount" field as sent
    std::optional<std::string> srcsid;  // the query number, when the commit carries one
    std::string time;                   // UTC, "yyyy-MM-dd'T'HH:mm:ss'Z'"
  };

  // The record of a commit with these fields (as sent): only the fields above are taken.
  static Record recordOf(const std::vector<platform::net::PostField>& fields);
  // Written atomically (temp file, fsync, rename); false when it could not be written.
  static bool write(const Record& record);
  // The reply was judged: the record goes, its folder synced. Any thread.
  static void clear();
  // The record a run left behind; nothing when there is none or it does not read (then it is set
  // aside). The record stays until clear().
  static std::optional<Record> leftBehind();
  // At start-up: a record left behind opens the time-out page with its query number and amount
  // on navigation, then is cleared. Whether a page was shown.
  static bool showLeftBehind(platform::ui::NavigationController& navigation);

  // The reply of a commit whose record could not be written: nothing was sent.
  template <class T>
  static Reply<T> notStarted() {
    return Reply<T>::notStarted(notStartedText());
  }
  static std::string notStartedText();

  // A prepared commit whose send writes the record before the request leaves, and sends nothing
  // (a notStarted reply) when it cannot.
  static PayOperations::Prepared journaled(PayOperations::Prepared prepared);
  // A commit sent on the asynchronous road (a wallet transfer or withdrawal): its record is
  // written now, and only then does start send the request, with a callback that clears the
  // record once done has judged the reply and shown its page (a stopped run keeps it). A record
  // that cannot be written starts nothing: done has the notStarted reply at once.
  template <class T, class Start>
  static void journaled(const MainApiRequest& request, ReplyCallback<T> done, Start&& start) {
    if (!write(recordOf(PayOperations::fieldsOf(request)))) return std::move(done)(notStarted<T>());
    std::forward<Start>(start)(ReplyCallback<T>([done = std::make_shared<ReplyCallback<T>>(std::move(done))](Reply<T> reply) {
      const bool stopped = reply.wasCancelled();
      std::move(*done)(std::move(reply));
      if (!stopped) clear();
    }));
  }

  static platform::Path file();
};

}  // namespace nvx
