// The one builder of server requests, and the one place that stamps identity fields (uid,
// vercode, user token, profile, wallet and terminal fields) from a RequestSession captured on
// the main thread.
//
//   MainApiRequest::get("getParameter", Identity::Plain).query("key", key).spinner()
//       .call<platform::Json>(readData, std::move(done));          // main loop, exactly once
//   Reply<Done> reply = MainApiRequest::postForm("login", Identity::Terminal, session)
//       .busid("M10003").terminal(termid).callSynchronously<Done>(readDone);   // a worker
//
// Addresses: base + path + ".json", then "?" and the query segments joined by "&" when there
// are any: the identity's segments first, then the caller's in order. query() escapes its value
// (escapedQueryValue); escapedQuery() and rawQuery() take texts that are escaped already, and the
// identity's segments go as they stand. Form requests carry the identity's fields first, then the
// caller's fields in order: field() replaces every earlier entry of the name (as the request
// layer always has), addField() keeps repeats.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/NetResult.h"
#include "net/NetService.h"
#include "net/OnceCompletion.h"
#include "net/Reply.h"
#include "net/RequestSession.h"
#include "net/ServerReply.h"
#include "platform/foundation/Clock.h"

namespace nvx {

// Which identity fields a request carries, in this order:
//   None:     nothing
//   Plain:    uid, vercode
//   Token:    uid, vercode, userToken
//   Profile:  uid, vercode, userToken, busid, termid (the reader), mobile (the login name)
//   Wallet:   uid, vercode, termid (the virtual terminal), mobile, userToken, busid, wallet "100"
//             (the marker the request hook signs with the virtual terminal's key and removes)
//   Terminal: uid, vercode, mobile, userToken, busid, termid (the terminal() given, else the
//             reader's)
enum class Identity { None, Plain, Token, Profile, Wallet, Terminal };

// A session value placed by the caller where an operation needs it out of the preset's order.
// Being retired: operations name an IdentityShape instead (below), so that nothing outside net/
// places identity fields.
enum class SessionValue { Uid, Vercode, UserToken, LoginName, ReaderTerminal, VirtualTerminal };

// The exact order of identity fields and the caller's own fields of one request, for operations
// whose fields interleave (a bill inquiry sends busid, termid, mobile, then its own fields, then
// userToken). Each slot is a session value under a wire name, the request's busid, a fixed text,
// or Rest: where the caller's fields go. Without Rest they follow the last slot. A shape only names
// sources and wire names: the values are written by MainApiRequest alone, from its session.
//
// The shapes net/ and several businesses share are named here; a shape of one business is named
// beside that business's operations (e.g. bills/BillsIdentityShapes.h, with IdentityShapeSlots):
//   MainApiRequest::postForm("queryTrans", IdentityShape::billInquiry()).busid("M50002")
//       .field("billno", number).field("amount", amount)
class IdentityShape {
 public:
  // SealedLogin: "<login name>|<user token>" under the password key as upper-case hex (empty when
  // it cannot be sealed), for pages of the service that learn the user from their address.
  enum class Source { Uid, Vercode, UserToken, LoginName, ReaderTerminal, VirtualTerminal, Terminal, Busid, Custlev,
                      UserId, Fixed, Rest, SealedLogin };
  struct Slot {
    Source source;
    std::string name;
    std::string fixed;       // Fixed only
    bool inAddress = false;  // a query segment even on a form request
    bool unlessBlank = false;  // left out when its value is empty or only blanks
  };

  IdentityShape() = default;
  explicit IdentityShape(std::vector<Slot> slots) : slots_(std::move(slots)) {}
  const std::vector<Slot>& slots() const { return slots_; }

  // The shape of each Identity preset.
  static IdentityShape of(Identity identity);

  // Bill forms: uid, vercode, busid, termid (reader), mobile, the form's fields, userToken.
  static IdentityShape billInquiry();
  // Bill commits: uid, vercode, busid, termid (reader), mobile, userToken, the form's fields.
  static IdentityShape billCommit();
  // Account requests that carry the caller's fields first: the fields, uid, vercode.
  static IdentityShape plainAfterFields();
  // The service-level requests: the fields, userToken, uid, vercode.
  static IdentityShape tokenAfterFields();
  // The user's data: userToken, the fields, uid, vercode.
  static IdentityShape tokenBeforeFields();
  // The lottery account's notices: the fields, uid, vercode, userToken, the login name as "mobile".
  static IdentityShape lotteryNotice();
  // The lottery withdrawal's bank list: the same with the login name as "loginName".
  static IdentityShape lotteryBankList();
  // The device-token registration: uid, vercode as query segments of the address, the caller's
  // fields in the form.
  static IdentityShape plainInAddress();
  // The crash log: userToken, uid, vercode, then the caller's fields.
  static IdentityShape crashLog();
  // Bill inquiries of a form paid on the multi-pay screen (donation, game card): as billInquiry,
  // then the wallet marker "wallet" "100".
  static IdentityShape billInquiryForWallet();
  // The bill commit's order with uid, vercode in the address; the form: busid, termid (reader),
  // mobile, userToken, the fields (the insurance policy's inquiry and commit, the instalment's
  // option choice and current-period commit).
  static IdentityShape billCommitPlainInAddress();
  // uid, vercode in the address; the form: the Profile preset's fields (uid, vercode, userToken,
  // busid, termid, mobile), then the caller's (the points-card inquiry, the instalment plan's
  // confirmation).
  static IdentityShape profilePlainInAddress();
  // A bill created on its caller's pairs (the lottery top-up's order, a merchant's checkout): the
  // pairs, then uid, vercode and the bill or interface version under "ver" (as the caller escaped
  // it).
  static IdentityShape billCreation(std::string version);

  // The terminal a pay screen pays with, added to a business's prepared commit: termid of the
  // reader (a card) or of the virtual terminal (the wallet).
  static IdentityShape cardPayTerminal();
  static IdentityShape walletPayTerminal();
  // A form request whose identity stands in its address: userToken, uid, vercode as query
  // segments after the caller's own.
  static IdentityShape tokenInAddress();
  // The collection calls that name the user by token first in their address (GET and DELETE):
  // userToken, uid, vercode as query segments, then the caller's own.
  static IdentityShape tokenFirstInAddress();
  // A request on the user's behalf whose identity stands first in its address: uid, vercode,
  // userToken as query segments (a DELETE's too), then the caller's.
  static IdentityShape tokenQuery();
  // A wallet account's owner data: uid, vercode, mobile, userToken, then the query's fields.
  static IdentityShape accountOwner();

 private:
  std::vector<Slot> slots_;
};

// The words a business's shapes are written in: a class that names the shapes of one business
// derives from it (privately) and writes its slots as net/ does, e.g.
//   IdentityShape BillsIdentityShapes::utilityInquiry() {
//     return IdentityShape({fixed("wallet", "100"), slot(Source::Uid, "uid"), ..., rest(), ...});
//   }
class IdentityShapeSlots {
 protected:
  using Source = IdentityShape::Source;
  using Slot = IdentityShape::Slot;
  // A session value (or the request's busid) under its wire name.
  static Slot slot(Source source, std::string name) { return {source, std::move(name), {}}; }
  // The same as a query segment, even on a form request.
  static Slot inAddress(Source source, std::string name) { return {source, std::move(name), {}, true}; }
  // A fixed text under its wire name.
  static Slot fixed(std::string name, std::string value) { return {Source::Fixed, std::move(name), std::move(value)}; }
  // Where the caller's own fields go.
  static Slot rest() { return {Source::Rest, {}, {}}; }
  // The slot, left out of the request when its value is empty or only blanks.
  static Slot unlessBlank(Slot slot) {
    slot.unlessBlank = true;
    return slot;
  }
};

// The value as it goes into a query: its bytes percent-escaped (upper-case hex) except ASCII
// letters, digits and "-", ".", "_", "~"; UTF-8 text is escaped byte by byte, and so is any
// byte that is not UTF-8, so every value arrives whole.
std::string escapedQueryValue(std::string_view value);

class MainApiRequest {
 public:
  // The session is captured now (main thread) unless given (a worker passes one captured on the
  // main thread).
  static MainApiRequest get(std::string path, Identity identity = Identity::Plain);
  static MainApiRequest get(std::string path, Identity identity, RequestSession session);
  static MainApiRequest postForm(std::string path, Identity identity = Identity::Plain);
  static MainApiRequest postForm(std::string path, Identity identity, RequestSession session);
  static MainApiRequest putForm(std::string path, Identity identity = Identity::Plain);
  static MainApiRequest putForm(std::string path, Identity identity, RequestSession session);
  // The same with an exact field order.
  static MainApiRequest get(std::string path, IdentityShape shape);
  static MainApiRequest get(std::string path, IdentityShape shape, RequestSession session);
  static MainApiRequest postForm(std::string path, IdentityShape shape);
  static MainApiRequest postForm(std::string path, IdentityShape shape, RequestSession session);
  static MainApiRequest putForm(std::string path, IdentityShape shape);
  // A DELETE form request (fields in the body; slots marked inAddress in the address).
  static MainApiRequest deleteForm(std::string path, IdentityShape shape);
  // The quick look-up: a GET of the path with the request identity ("uid", "vercode") as its
  // query, without the window's spinner.
  static MainApiRequest nvxQuickSafeRequest(std::string path);

  // Another server than the main API (the statistics server): its base address, ending in "/".
  MainApiRequest& atBase(std::string base);
  // The business id of the Profile, Wallet and Terminal presets.
  MainApiRequest& busid(std::string busid);
  // The Terminal preset's terminal id (default: the reader's).
  MainApiRequest& terminal(std::string termid);
  // The ending of the method's address: ".json" for every method but the few served as ".do".
  MainApiRequest& ending(std::string ending);
  // The open form: the address ends in "?" even when no query segment follows (a form whose
  // identity travels in its fields, as some commits are addressed).
  MainApiRequest& openAddress();

  // A query segment "name=value", the value escaped by escapedQueryValue (any text: typed,
  // scanned or from a server).
  MainApiRequest& query(std::string_view name, std::string_view value);
  // A query segment whose value is escaped already (a value escaped with other rules, or a list
  // whose separators must stay as they are); nothing is escaped again.
  MainApiRequest& escapedQuery(std::string_view name, std::string_view escapedValue);
  // A caller's segment as it stands (an empty one still counts: the address then ends with "&").
  MainApiRequest& rawQuery(std::string segment);
  // Form fields (ignored by GET requests, as the HTTP client ignores them).
  MainApiRequest& field(std::string name, std::string value);
  MainApiRequest& addField(std::string name, std::string value);
  // A form field after the whole shape, identity slots after the caller's fields included: what a
  // pay screen adds to the request a business prepared (its card fields) comes after all of it.
  MainApiRequest& trailingField(std::string name, std::string value);
  // A session value at this position, as a query segment (GET) or a form field; sessionQuery
  // always as a query segment.
  MainApiRequest& sessionValue(std::string name, SessionValue value);
  MainApiRequest& sessionQuery(std::string name, SessionValue value);

  // The request carries its own body: the request hook adds nothing to it (no "ver", "custlev"
  // or "mac"), whether it sends form fields or body().
  MainApiRequest& ownBody();
  // The bytes sent as the body in place of any form fields (implies ownBody()); an empty content
  // type sends none of its own.
  MainApiRequest& body(std::string bytes, std::string contentType = {});
  // The identity's and the caller's fields written as "name=value" joined by "&", unescaped, as
  // the body (no content type of its own; implies ownBody()).
  MainApiRequest& rawFormBody();
  // A JSON object as the body: the identity's fields as texts, with the members of `members` (an
  // object; any JSON values) where the caller's fields go (implies ownBody()).
  MainApiRequest& jsonBody(platform::Json members);

  MainApiRequest& timeout(platform::Duration timeout);
  // The time-out the caller gave, if any.
  const std::optional<platform::Duration>& givenTimeout() const { return timeout_; }
  MainApiRequest& keepAlive(bool on);
  // The window's spinner while the request runs (hidden before the completion runs).
  MainApiRequest& spinner(bool on = true);
  // "retData" mapped into this class (NetResult in the reply).
  MainApiRequest& entity(EntityClass entity);
  // The road the reply is read on, stated in the request's builder: the synchronous road, on the
  // screen that sent it. An expired login is shown on that screen ("1012" the login screen at once
  // over it, "1023" the re-login alert with the server's own text, which the screen answers),
  // whatever screen was loaded or released since the request started. The screen that sent it is
  // the one in front, taken on the main thread when this is called and again when the request
  // starts (a request made on a worker and sent there takes the one in front when its reply
  // comes). Without it the request is read on the asynchronous road: the handler's re-login alert
  // with the fixed text. When the screen is gone, or no longer on a navigation stack, when the
  // reply comes, the screen in front then reads it on the same road (with none on a stack, the
  // asynchronous road takes it). On the synchronous send (sendSynchronously,
  // callSynchronously) the expired login is shown on the main loop and the reply comes back taken
  // over: the caller shows nothing more.
  MainApiRequest& expiryOnSender(bool on = true);
  // The same on a screen the caller names (it wins over the screen in front): the screen that
  // reads the reply itself.
  MainApiRequest& expiryOn(const std::shared_ptr<platform::ui::ViewController>& screen);
  // Whether the request states the synchronous road (expiryOnSender or expiryOn).
  bool readsExpiryOnScreen() const { return expiryOnSender_ || expiryScreenGiven_; }
  // The caller reads the reply's envelope by itself, as the HTTP client hands it over: an expired
  // login ("1012", "1023") is one more code that is no success, handed back refused with the
  // server's code and words, and nothing else is shown for it (no re-login alert, no login
  // screen, no words). For a request whose caller's own reading of a failure stands: the adverts
  // that fall back to the phone's own, a number check that goes on to the next request.
  MainApiRequest& readsEnvelopeItself();
  bool readsOwnEnvelope() const { return ownEnvelope_; }
  // The flow that sends the request, by its class name, when that is no screen in front: a
  // coordinator no stack holds (the older merchant checkout) sends its requests over whatever
  // screen is shown. Changes nothing of how the request is sent or read; the request carries it
  // (NetService::sentBy) for whoever watches the requests start.
  MainApiRequest& sentBy(std::string flow);

  // The address as it will be sent (before the request hook's additions).
  std::string url() const;
  const RequestSession& session() const { return session_; }
  // Stamps the request from this session in place of the one it was made with: a request
  // prepared early and sent later (a payment order's commit) carries the identity, token and
  // keys of the moment it is sent.
  MainApiRequest& withSession(RequestSession session);

  // The request, stamped and carrying the session, not started.
  std::shared_ptr<NetService> build() const;
  // Starts on the asynchronous road; the completion runs on the main loop exactly once (an
  // expired login included: kind SessionExpired, takenOver when the handling took it over, else
  // unclaimed with the "Error_Token_Effectiveness" text, which the handling prompted).
  // The request is returned for cancelRequest(). Main thread.
  std::shared_ptr<NetService> start(OnceCompletion<void(ServerReply)> completion) const;
  // The one way operations ask the server: starts on the asynchronous road and hands the done
  // callback one Reply<T> on the main loop, read by `read` from a "0000" reply. Main thread.
  template <class T>
  std::shared_ptr<NetService> call(DataReader<T> read, ReplyCallback<T> done) const {
    auto shared = std::make_shared<ReplyCallback<T>>(std::move(done));
    return start(OnceCompletion<void(ServerReply)>([read = std::move(read), shared](ServerReply reply) {
      std::move(*shared)(readReply<T>(reply, read));
    }));
  }
  // The same, sent on the calling thread (a worker): the reply is returned.
  template <class T>
  Reply<T> callSynchronously(const DataReader<T>& read) const {
    return readReply<T>(sendSynchronously(), read);
  }
  // Sends on the calling thread and blocks until the reply or the time-out; no User access. For
  // workers. An expired login of a request that states the synchronous road is shown on the main
  // loop (expiryOnSender) and comes back taken over; any other is left to the caller.
  ServerReply sendSynchronously() const;

  // For the older request builders: stamps a request that was made elsewhere with the preset's
  // fields (setPostValue, in the preset's order) or with one session value.
  static void stamp(platform::net::HttpRequest& request, Identity identity, const RequestSession& session,
                    std::string_view busid = {});
  static void stampValue(platform::net::HttpRequest& request, std::string name, SessionValue value,
                         const RequestSession& session);
  // The preset's query text ("uid=..&vercode=.." for Plain).
  static std::string identityQuery(Identity identity, const RequestSession& session);

 private:
  struct Part {
    enum class Kind { Query, Raw, Set, Add } kind = Kind::Set;
    std::string name;
    std::string value;
  };
  MainApiRequest(std::string method, std::string path, IdentityShape shape, RequestSession session);
  // Every part in the order sent: the shape's slots with the caller's parts at Rest.
  std::vector<Part> allParts() const;
  Part slotPart(const IdentityShape::Slot& slot) const;
  std::string sessionText(SessionValue value) const;
  bool isGet() const { return method_ == "GET"; }

  std::string method_;
  std::string path_;
  IdentityShape shape_;
  RequestSession session_;
  std::optional<std::string> base_;
  std::string ending_ = ".json";
  bool openAddress_ = false;
  std::string busid_;
  std::optional<std::string> terminal_;
  std::vector<Part> parts_;
  std::vector<Part> trailing_;   // after the shape's last slot
  std::optional<platform::Duration> timeout_;
  std::optional<bool> keepAlive_;
  bool spinner_ = false;
  std::weak_ptr<platform::ui::ViewController> expiryScreen_;
  bool expiryScreenGiven_ = false;
  bool expiryOnSender_ = false;
  bool ownEnvelope_ = false;
  std::string sentBy_;
  // The screen in front when expiryOnSender was called on the main thread.
  std::weak_ptr<platform::ui::ViewController> sender_;
  bool ownBody_ = false;
  bool rawFormBody_ = false;
  std::optional<platform::Json> jsonMembers_;
  std::optional<std::pair<std::string, std::string>> body_;
  std::optional<EntityClass> entity_;
};

}  // namespace nvx
