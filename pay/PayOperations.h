// The server operations of the card payment: the order's prepared commit (commitTransaction,
// commitRemitTransaction or queryTrans, whatever the business prepared) with the card's fields,
// the order's fee inquiry and the server parameters the pay screens read.
//
// A commit is prepared on the main thread, where the session's values (token, terminal keys) are
// taken, and sent synchronously on a worker behind the pay screen's spinner; the main loop keeps
// running meanwhile. Its reply is one Reply<Committed>: a reply that cannot be judged (an HTTP
// error page, a body that is not the envelope, a "0000" whose data is not an object) is an
// unknown outcome, as a time-out is. Tests run them against the main-API stand-in.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/MainApiRequest.h"
#include "net/Reply.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpRequest.h"

namespace platform::ui {
class ViewController;
}

namespace nvx {

// The card fields a pay screen adds to the prepared request.
struct CardFields {
  std::string otrack;                  // the encrypted tracks of the swipe
  std::string rnd;                     // the reader's random number of the swipe
  std::optional<std::string> pinkey;   // the enciphered PIN block, for a six-digit PIN only
};

// What a "0000" to a commit or a fee inquiry carries: its data (an empty object when it had none)
// and the server's own words, which a transfer's receipt shows.
struct Committed {
  platform::Json data = platform::Json::object();
  std::string serverText;

  // A commit's "0000": "retData" absent, null or "" reads as no data; an object as it came;
  // anything else cannot be read (the reply is then an unknown outcome).
  static std::optional<Committed> read(const ServerReply& reply);
};

class PayOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  PayOperations() = delete;

  // Sends the prepared request; runs on a worker, once.
  using Send = std::function<Reply<Committed>()>;
  // The fields as sent, for the time-out page's query number and amount.
  struct Prepared {
    Send send;
    std::vector<platform::net::PostField> fields;
    platform::Duration timeout = kRequestTimeout;  // how long the request may take
    // A journaled commit's record, its file set by send (on its worker) before the request leaves;
    // the screen hands it to the page its reply leads to.
    std::shared_ptr<std::optional<platform::Path>> record;
  };

  // How long a commit or a fee inquiry may take.
  static constexpr platform::Duration kRequestTimeout = std::chrono::seconds(60);

  // A prepared request with a pay screen's fields after the business's own (each replaces one of
  // its name), sent on a worker, within the request's own time-out or else kRequestTimeout; the card commit and the multi-pay commit share it (main thread).
  static Prepared prepareWith(MainApiRequest prepared, const std::vector<platform::net::PostField>& added);
  // The fields a request carries (in the order sent, before the request hook's additions).
  static std::vector<platform::net::PostField> fieldsOf(const MainApiRequest& request);
  // The card's fields in the order they are sent.
  static std::vector<platform::net::PostField> cardFieldList(const CardFields& card);

  // The order's commit with the card fields, journaled before it goes out (main thread).
  // orderAmountFen: what the order charges, kept in the commit's journal record when the commit
  // names no amount of its own.
  static Prepared commit(const MainApiRequest& prepared, const CardFields& card,
                         std::optional<int64_t> orderAmountFen = std::nullopt);
  // The order's fee inquiry with the card fields (main thread).
  static Prepared feeInquiry(const MainApiRequest& inquiry, const CardFields& card);
  // A server parameter's value: "dictValue" of the first entry of "retData" (a "0000" reply), nothing
  // when the entries are no list or the first is no object, is empty or has no value; the callback
  // runs once on the main loop.
  static void getParameter(std::string key, std::string dictCode, ReplyCallback<std::optional<std::string>> done);
};

}  // namespace nvx
