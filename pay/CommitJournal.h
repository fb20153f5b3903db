// The trace of a card, wallet, no-card or multi-pay commit in flight, in the client's one payment
// journal (net/PaymentJournal.h). Before a commit leaves, a small record (business code, amount,
// query number, time; never card data, a PIN or a key) is written in a file of its own; it goes
// once the user has seen the page its reply led to (the page removes it when left), or at once
// for a reply that moved no money (a refusal, an alert). A reply whose page could not be shown,
// or was not seen, keeps its record when the money may have moved. A run that dies before then
// (killed, crashed, out of power) leaves the record behind: the next start shows the time-out
// page for it, as a lost reply does, because the server may have taken the money, or, for a
// record marked paid (the server confirmed the payment), the same page saying the payment was
// made; it shows it again after a run that ended with that page up. The page names the query
// number the run's pages named.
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

#include "net/PaymentJournal.h"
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
    std::string amount;                 // the "amount" field as sent, else what the order charges
    std::optional<std::string> srcsid;  // the query number, when the commit carries one
    std::string time;                   // UTC, "yyyy-MM-dd'T'HH:mm:ss'Z'"
    // The query number the payment's pages name, when it is not srcsid ("query"; a record of an
    // earlier version has none and names srcsid).
    std::optional<std::string> queryNumber = std::nullopt;
    // The server confirmed the payment (PaymentJournal::kPaidKey; absent in an earlier record).
    bool paid = false;
    // The commit's request serial ("series"), when it carries one.
    std::optional<std::string> series = std::nullopt;
    // The serial the paid reply carried (its 交易流水号, PaymentJournal::kSerialKey).
    std::optional<std::string> sysref = std::nullopt;

    // The number the payment's pages give the user to ask with, as 交易查询号: queryNumber, else
    // srcsid; for a commit that has neither, its request serial, unless the paid reply's own
    // serial names it (then shown as the 交易流水号, as its receipt showed it).
    std::optional<std::string> shownQueryNumber() const;
  };
  // A record on disk: its file names it.
  struct Entry {
    platform::Path file;
    Record record;
  };

  // The record of a commit with these fields (as sent): only the fields above are taken. A page
  // of the run names the query number of the record of its fields, so that it names what the page
  // of the next start would.
  // queryNumber: the number the commit's pages name, when it is not the srcsid field.
  static Record recordOf(const std::vector<platform::net::PostField>& fields,
                         std::optional<std::string> queryNumber = std::nullopt);
  // Written atomically in a new file of its own: that file, or nothing when it could not be written.
  static std::optional<platform::Path> write(const Record& record);
  // The record in file goes, its folder synced. Any thread.
  static void clear(const platform::Path& file);
  // Every record runs left behind, the oldest first (a record of the earlier single file among
  // them); a record that does not read is set aside and left out. They stay until cleared.
  static std::vector<Entry> leftBehind();
  // At start-up: each record left behind opens its page on navigation, the oldest first, so that
  // the newest is on top: the time-out page with its query number and amount, or, for a record
  // marked paid, the same page saying the payment was made. The page removes the record when the
  // user has seen and left it. 返回首页 on each page shows the page under it (one of these, or
  // a page that was on top of navigation before them); the last leads home. Whether a page was
  // shown.
  static bool showLeftBehind(platform::ui::NavigationController& navigation);

  // The reply of a commit whose record could not be written: nothing was sent.
  template <class T>
  static Reply<T> notStarted() {
    return PaymentJournal::notStarted<T>();
  }
  static std::string notStartedText();

  // The code a commit is answered with when the server could not tell whether it went through.
  static constexpr const char* kTimedOutOnServer = "1030";

  // A prepared commit whose send writes the record before the request leaves (its file in
  // prepared.record), and sends nothing (a notStarted reply) when it cannot.
  // orderAmountFen: what the order charges, recorded as the amount when the commit names none
  // (a denomination sent by its code), so that the next start's page says how much is in doubt.
  static PayOperations::Prepared journaled(PayOperations::Prepared prepared,
                                           std::optional<int64_t> orderAmountFen = std::nullopt);
  // A commit sent on the asynchronous road (a wallet transfer or withdrawal): its record is
  // written now, and only then does start send the request. done judges the reply with the
  // record on offer (PaymentJournal::judge): the page done shows takes it; untaken, it stays for
  // the next start when the money may have moved (the outcome is open, or the payment was made,
  // the record then marked paid first), else it goes; a stopped run keeps it. A record that
  // cannot be written starts nothing: done has the notStarted reply at once. queryNumber: the
  // number the commit's pages name, when it is not its srcsid field. where: the caller's place, for
  // the record of the places that read a reply (net/Reply.h), this helper reading for its callers.
  template <class T, class Start>
  static void journaled(const MainApiRequest& request, ReplyCallback<T> done, Start&& start,
                        std::optional<std::string> queryNumber = std::nullopt, reply_detail::ReadPlace where = {}) {
    auto file = write(recordOf(PayOperations::fieldsOf(request), std::move(queryNumber)));
    if (!file) return std::move(done)(notStarted<T>());
    std::forward<Start>(start)(ReplyCallback<T>(
        [done = std::make_shared<ReplyCallback<T>>(std::move(done)), file = *file, where](Reply<T> reply) {
          // A commit the server answers "1030" timed out there: whether it went through is as open
          // as for one whose reply never came, and it is told and kept the same way.
          if (reply.isRefused() && reply.code() == kTimedOutOnServer) reply = Reply<T>::outcomeUnknown(reply.text());
          if (reply.isOk()) PaymentJournal::markPaid(file, paidSerialOf(reply.data(where)));
          const bool keep = reply.wasCancelled() || reply.isOk() || reply.isOutcomeUnknown();
          PaymentJournal::judge(file, keep, [&] { std::move(*done)(std::move(reply)); });
        }));
  }

  // The serial (sysref, the 交易流水号 its result page shows) of a paid reply's model that has one.
  template <class T>
  static std::optional<std::string> paidSerialOf(const T& data) {
    if constexpr (requires(const T& model) { std::string(model.sysref); }) {
      return std::string(data.sysref);
    } else {
      return std::nullopt;
    }
  }
  // The record in file, when it reads.
  static std::optional<Record> read(const platform::Path& file);

  // The folder of the records, and the one record file of an earlier version.
  static platform::Path folder();
  static platform::Path legacyFile();
};

}  // namespace nvx
