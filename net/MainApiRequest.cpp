/*
 * Builds HTTP requests from a path, an identity shape and a session, then sends them. The
 * factories fix the method, the chained setters collect parts, and allParts merges the shape's
 * identity slots with the caller's parts in the order the shape sets. url takes the address parts
 * of that list and build takes the form parts. start and sendSynchronously both call build, which
 * leaves the builder unchanged and so usable again. stamp and identityQuery use the same slot
 * filling without sending anything.
 */
#include "net/MainApiRequest.h"

#include "core/crypto/EncryptTool.h"
#include "net/RequestHook.h"
#include "platform/foundation/RunLoop.h"

namespace nvx {

MainApiRequest::MainApiRequest(std::string method, std::string path, IdentityShape shape, RequestSession session)
    : method_(std::move(method)), path_(std::move(path)), shape_(std::move(shape)), session_(std::move(session)) {}

// Without a session argument the session is captured here, when the request is described, not when
// it is sent. withSession can replace it later.
MainApiRequest MainApiRequest::get(std::string path, Identity identity) {
  return get(std::move(path), IdentityShape::of(identity), RequestSession::capture());
}
MainApiRequest MainApiRequest::get(std::string path, Identity identity, RequestSession session) {
  return get(std::move(path), IdentityShape::of(identity), std::move(session));
}
MainApiRequest MainApiRequest::postForm(std::string path, Identity identity) {
  return postForm(std::move(path), IdentityShape::of(identity), RequestSession::capture());
}
MainApiRequest MainApiRequest::postForm(std::string path, Identity identity, RequestSession session) {
  return postForm(std::move(path), IdentityShape::of(identity), std::move(session));
}
MainApiRequest MainApiRequest::putForm(std::string path, Identity identity) {
  return putForm(std::move(path), identity, RequestSession::capture());
}
MainApiRequest MainApiRequest::putForm(std::string path, Identity identity, RequestSession session) {
  return MainApiRequest("PUT", std::move(path), IdentityShape::of(identity), std::move(session));
}
// A plain GET under another name: the identity is "uid" and "vercode" only.
MainApiRequest MainApiRequest::nvxQuickSafeRequest(std::string path) { return get(std::move(path), Identity::Plain); }
MainApiRequest MainApiRequest::get(std::string path, IdentityShape shape) {
  return get(std::move(path), std::move(shape), RequestSession::capture());
}
MainApiRequest MainApiRequest::get(std::string path, IdentityShape shape, RequestSession session) {
  return MainApiRequest("GET", std::move(path), std::move(shape), std::move(session));
}
MainApiRequest MainApiRequest::postForm(std::string path, IdentityShape shape) {
  return postForm(std::move(path), std::move(shape), RequestSession::capture());
}
MainApiRequest MainApiRequest::postForm(std::string path, IdentityShape shape, RequestSession session) {
  return MainApiRequest("POST", std::move(path), std::move(shape), std::move(session));
}
MainApiRequest MainApiRequest::putForm(std::string path, IdentityShape shape) {
  return MainApiRequest("PUT", std::move(path), std::move(shape), RequestSession::capture());
}
MainApiRequest MainApiRequest::deleteForm(std::string path, IdentityShape shape) {
  return MainApiRequest("DELETE", std::move(path), std::move(shape), RequestSession::capture());
}

namespace {
using Source = IdentityShape::Source;
IdentityShape::Slot slot(Source source, std::string name) { return {source, std::move(name), {}}; }
}  // namespace

// The order of the slots is the order in which the fields are sent, so moving a line changes the
// request. All identities but None start with "uid" and "vercode".
IdentityShape IdentityShape::of(Identity identity) {
  std::vector<Slot> s;
  if (identity == Identity::None) return IdentityShape();
  s.push_back(slot(Source::Uid, "uid"));
  s.push_back(slot(Source::Vercode, "vercode"));
  switch (identity) {
    case Identity::None:
    case Identity::Plain:
      break;
    case Identity::Token:
      s.push_back(slot(Source::UserToken, "userToken"));
      break;
    case Identity::Profile:
      s.push_back(slot(Source::UserToken, "userToken"));
      s.push_back(slot(Source::Busid, "busid"));
      s.push_back(slot(Source::ReaderTerminal, "termid"));
      s.push_back(slot(Source::LoginName, "mobile"));
      break;
    case Identity::Wallet:
      s.push_back(slot(Source::VirtualTerminal, "termid"));
      s.push_back(slot(Source::LoginName, "mobile"));
      s.push_back(slot(Source::UserToken, "userToken"));
      s.push_back(slot(Source::Busid, "busid"));
      // This is the marker that MacParamUtil::isFromWallet looks for; with it MacRule signs with
      // the virtual terminal's key instead of the reader's.
      s.push_back({Source::Fixed, "wallet", "100"});
      break;
    case Identity::Terminal:
      s.push_back(slot(Source::LoginName, "mobile"));
      s.push_back(slot(Source::UserToken, "userToken"));
      s.push_back(slot(Source::Busid, "busid"));
      // Filled with the value given to terminal(), or with the session's reader terminal when none
      // was given.
      s.push_back(slot(Source::Terminal, "termid"));
      break;
  }
  return IdentityShape(std::move(s));
}

// The Rest slot marks where the caller's own parts go: here after "mobile" and before "userToken".
IdentityShape IdentityShape::billInquiry() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::Busid, "busid"),
                        slot(Source::ReaderTerminal, "termid"), slot(Source::LoginName, "mobile"),
                        slot(Source::Rest, {}), slot(Source::UserToken, "userToken")});
}

// The same identity as billInquiry but without a Rest slot, so allParts puts the caller's parts
// after "userToken".
IdentityShape IdentityShape::billCommit() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::Busid, "busid"),
                        slot(Source::ReaderTerminal, "termid"), slot(Source::LoginName, "mobile"),
                        slot(Source::UserToken, "userToken")});
}

// With Rest first, the caller's parts come ahead of the identity.
IdentityShape IdentityShape::plainAfterFields() {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode")});
}

IdentityShape IdentityShape::tokenAfterFields() {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::UserToken, "userToken"), slot(Source::Uid, "uid"),
                        slot(Source::Vercode, "vercode")});
}

IdentityShape IdentityShape::lotteryNotice() {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"),
                        slot(Source::UserToken, "userToken"), slot(Source::LoginName, "mobile")});
}

// Differs from lotteryNotice only in the name of the last field: the login name goes out as
// "loginName", not "mobile".
IdentityShape IdentityShape::lotteryBankList() {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"),
                        slot(Source::UserToken, "userToken"), slot(Source::LoginName, "loginName")});
}

IdentityShape IdentityShape::tokenBeforeFields() {
  return IdentityShape({slot(Source::UserToken, "userToken"), slot(Source::Rest, {}), slot(Source::Uid, "uid"),
                        slot(Source::Vercode, "vercode")});
}

// The two identity values go into the query string even for a POST, whose form then holds only the
// caller's fields.
IdentityShape IdentityShape::plainInAddress() {
  return IdentityShape({{Source::Uid, "uid", {}, true}, {Source::Vercode, "vercode", {}, true}});
}

IdentityShape IdentityShape::crashLog() {
  return IdentityShape({slot(Source::UserToken, "userToken"), slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode")});
}

IdentityShape IdentityShape::accountOwner() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::LoginName, "mobile"),
                        slot(Source::UserToken, "userToken")});
}

// In a POST the leading Rest puts only the caller's query parts ahead of the identity in the
// address; the caller's form fields go to the body.
IdentityShape IdentityShape::tokenInAddress() {
  return IdentityShape({slot(Source::Rest, {}), {Source::UserToken, "userToken", {}, true}, {Source::Uid, "uid", {}, true},
                        {Source::Vercode, "vercode", {}, true}});
}

IdentityShape IdentityShape::tokenFirstInAddress() {
  return IdentityShape({{Source::UserToken, "userToken", {}, true}, {Source::Uid, "uid", {}, true},
                        {Source::Vercode, "vercode", {}, true}, slot(Source::Rest, {})});
}

IdentityShape IdentityShape::tokenQuery() {
  return IdentityShape({{Source::Uid, "uid", {}, true}, {Source::Vercode, "vercode", {}, true},
                        {Source::UserToken, "userToken", {}, true}, slot(Source::Rest, {})});
}

// Works on a copy of billInquiry's slots and puts the marker last. "termid" starts as the reader's
// terminal, and MacRule replaces it with the virtual one because of the marker.
IdentityShape IdentityShape::billInquiryForWallet() {
  std::vector<Slot> slots = billInquiry().slots();
  slots.push_back({Source::Fixed, "wallet", "100"});
  return IdentityShape(std::move(slots));
}

IdentityShape IdentityShape::billCommitPlainInAddress() {
  return IdentityShape({{Source::Uid, "uid", {}, true}, {Source::Vercode, "vercode", {}, true},
                        slot(Source::Busid, "busid"), slot(Source::ReaderTerminal, "termid"),
                        slot(Source::LoginName, "mobile"), slot(Source::UserToken, "userToken")});
}

// The Profile slots begin with "uid" and "vercode" themselves, so a POST carries both twice: once
// in the address and once in the form.
IdentityShape IdentityShape::profilePlainInAddress() {
  std::vector<Slot> s{{Source::Uid, "uid", {}, true}, {Source::Vercode, "vercode", {}, true}};
  const std::vector<Slot> profile = of(Identity::Profile).slots();
  s.insert(s.end(), profile.begin(), profile.end());
  return IdentityShape(std::move(s));
}

// The version is a fixed slot after the identity, so it follows the caller's parts as well.
IdentityShape IdentityShape::billCreation(std::string version) {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"),
                        {Source::Fixed, "ver", std::move(version)}});
}

// Sends no user identity, just the reader's terminal; walletPayTerminal does the same with the
// virtual one.
IdentityShape IdentityShape::cardPayTerminal() { return IdentityShape({slot(Source::ReaderTerminal, "termid")}); }

IdentityShape IdentityShape::walletPayTerminal() { return IdentityShape({slot(Source::VirtualTerminal, "termid")}); }

// Takes the place of the session's main API base in url.
MainApiRequest& MainApiRequest::atBase(std::string base) {
  base_ = std::move(base);
  return *this;
}
// Percent-encodes byte by byte, leaving only ASCII letters, digits, "-", ".", "_" and "~". "a b"
// becomes "a%20b", and a two-byte UTF-8 character becomes two escapes. Text that is already
// escaped would be escaped again, "%20" turning into "%2520"; escapedQuery is the way in for such
// text.
std::string escapedQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (char ch : value) {
    // Without the cast a byte above 0x7F could be negative where char is signed, and the table
    // index below would fall outside kHex.
    const auto byte = static_cast<unsigned char>(ch);
    const bool unreserved = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                            (byte >= 'a' && byte <= 'z') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

MainApiRequest& MainApiRequest::ending(std::string ending) {
  ending_ = std::move(ending);
  return *this;
}
MainApiRequest& MainApiRequest::openAddress() {
  openAddress_ = true;
  return *this;
}
MainApiRequest& MainApiRequest::busid(std::string busid) {
  busid_ = std::move(busid);
  return *this;
}
MainApiRequest& MainApiRequest::terminal(std::string termid) {
  terminal_ = std::move(termid);
  return *this;
}
// Only the value is escaped; the name goes into the address as given.
MainApiRequest& MainApiRequest::query(std::string_view name, std::string_view value) {
  return escapedQuery(name, escapedQueryValue(value));
}
MainApiRequest& MainApiRequest::escapedQuery(std::string_view name, std::string_view escapedValue) {
  parts_.push_back({Part::Kind::Query, std::string(name), std::string(escapedValue)});
  return *this;
}
// The segment goes in whole; url adds only the "?" or "&" before it.
MainApiRequest& MainApiRequest::rawQuery(std::string segment) {
  parts_.push_back({Part::Kind::Raw, {}, std::move(segment)});
  return *this;
}
// Becomes setPostValue in build, which replaces earlier entries of the name. Use addField to send
// one name several times.
MainApiRequest& MainApiRequest::field(std::string name, std::string value) {
  parts_.push_back({Part::Kind::Set, std::move(name), std::move(value)});
  return *this;
}
MainApiRequest& MainApiRequest::addField(std::string name, std::string value) {
  parts_.push_back({Part::Kind::Add, std::move(name), std::move(value)});
  return *this;
}
// Kept in a separate list so that it comes after the identity and the other parts, whatever the
// shape.
MainApiRequest& MainApiRequest::trailingField(std::string name, std::string value) {
  trailing_.push_back({Part::Kind::Set, std::move(name), std::move(value)});
  return *this;
}
// The text is read from the session now, while identity slots are read when the request is built.
// A withSession call after this one does not change it.
MainApiRequest& MainApiRequest::sessionValue(std::string name, SessionValue value) {
  parts_.push_back({isGet() ? Part::Kind::Query : Part::Kind::Set, std::move(name), sessionText(value)});
  return *this;
}
MainApiRequest& MainApiRequest::sessionQuery(std::string name, SessionValue value) {
  parts_.push_back({Part::Kind::Query, std::move(name), sessionText(value)});
  return *this;
}
MainApiRequest& MainApiRequest::ownBody() {
  ownBody_ = true;
  return *this;
}
// build sets these bytes after any raw form or JSON body.
MainApiRequest& MainApiRequest::body(std::string bytes, std::string contentType) {
  ownBody_ = true;
  body_ = std::make_pair(std::move(bytes), std::move(contentType));
  return *this;
}
// build will join the form parts as name=value with "&" and without escaping, so the values must
// come in ready to send.
MainApiRequest& MainApiRequest::rawFormBody() {
  ownBody_ = true;
  rawFormBody_ = true;
  return *this;
}
// Anything but an object is replaced by an empty object, so build can still write the identity
// members into the body.
MainApiRequest& MainApiRequest::jsonBody(platform::Json members) {
  ownBody_ = true;
  jsonMembers_ = members.is_object() ? std::move(members) : platform::Json::object();
  return *this;
}
// build passes a timeout on only if one was given here; keepAlive works the same way.
MainApiRequest& MainApiRequest::timeout(platform::Duration timeout) {
  timeout_ = timeout;
  return *this;
}
MainApiRequest& MainApiRequest::keepAlive(bool on) {
  keepAlive_ = on;
  return *this;
}
MainApiRequest& MainApiRequest::expiryOnSender(bool on) {
  expiryOnSender_ = on;
  // Taken now when made on the main thread; a worker's request takes the screen in front later.
  sender_ = on && platform::RunLoop::main().isMainThread() ? NetUiHooks::screenInFront() : nullptr;
  return *this;
}

// Takes precedence over expiryOn and expiryOnSender, in build as well as in sendSynchronously.
MainApiRequest& MainApiRequest::readsEnvelopeItself() {
  ownEnvelope_ = true;
  return *this;
}

MainApiRequest& MainApiRequest::sentBy(std::string flow) {
  sentBy_ = std::move(flow);
  return *this;
}

// A null screen falls back to the sender. The separate flag is needed because expiryScreen_ does
// not keep its screen alive: once the screen is gone, the pointer alone could not show that one
// had been given.
MainApiRequest& MainApiRequest::expiryOn(const std::shared_ptr<platform::ui::ViewController>& screen) {
  if (!screen) return expiryOnSender();
  expiryScreen_ = screen;
  expiryScreenGiven_ = true;
  return *this;
}

MainApiRequest& MainApiRequest::spinner(bool on) {
  spinner_ = on;
  return *this;
}
MainApiRequest& MainApiRequest::entity(EntityClass entity) {
  entity_ = std::move(entity);
  return *this;
}

std::string MainApiRequest::sessionText(SessionValue value) const {
  switch (value) {
    case SessionValue::Uid: return session_.uid;
    case SessionValue::Vercode: return session_.vercode;
    case SessionValue::UserToken: return session_.userToken;
    case SessionValue::LoginName: return session_.loginName;
    // Two names that are easy to swap: psamId is the reader's terminal, psamNo the wallet's
    // virtual one.
    case SessionValue::ReaderTerminal: return session_.psamId;
    case SessionValue::VirtualTerminal: return session_.psamNo;
  }
  return {};
}

// The stamping of identity fields: nowhere else.
MainApiRequest::Part MainApiRequest::slotPart(const IdentityShape::Slot& slot) const {
  // In a GET all slots go to the address. With other methods a slot becomes a form field unless it
  // is marked for the address; as a Set part it then replaces a field of the same name that the
  // caller placed earlier.
  const Part::Kind kind = isGet() || slot.inAddress ? Part::Kind::Query : Part::Kind::Set;
  std::string value;
  switch (slot.source) {
    case Source::Uid: value = session_.uid; break;
    case Source::Vercode: value = session_.vercode; break;
    case Source::UserToken: value = session_.userToken; break;
    case Source::LoginName: value = session_.loginName; break;
    case Source::ReaderTerminal: value = session_.psamId; break;
    case Source::VirtualTerminal: value = session_.psamNo; break;
    case Source::Terminal: value = terminal_.value_or(session_.psamId); break;
    case Source::Busid: value = busid_; break;
    case Source::Custlev: value = session_.custlev; break;
    case Source::UserId: value = session_.userId; break;
    case Source::Fixed: value = slot.fixed; break;
    case Source::SealedLogin:
      // When the encryption gives nothing the value is "", and the field is still sent, empty,
      // unless its slot is marked unlessBlank.
      value = EncryptTool::getRSAEncryptionKeyFromString(session_.loginName + "|" + session_.userToken).value_or("");
      break;
    // Rest has no value of its own; allParts and build handle it before they call slotPart.
    case Source::Rest: break;
  }
  return {kind, slot.name, std::move(value)};
}

std::vector<MainApiRequest::Part> MainApiRequest::allParts() const {
  std::vector<Part> parts;
  bool restPlaced = false;
  for (const auto& slot : shape_.slots()) {
    if (slot.source == Source::Rest) {
      parts.insert(parts.end(), parts_.begin(), parts_.end());
      restPlaced = true;
      continue;
    }
    Part part = slotPart(slot);
    // Only slots marked unlessBlank are dropped when their value is empty or white space; the
    // others are sent empty.
    if (slot.unlessBlank && part.value.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    parts.push_back(std::move(part));
  }
  // A shape without a Rest slot gets the caller's parts after its identity.
  if (!restPlaced) parts.insert(parts.end(), parts_.begin(), parts_.end());
  parts.insert(parts.end(), trailing_.begin(), trailing_.end());
  return parts;
}

std::string MainApiRequest::url() const {
  std::string url = base_.value_or(session_.mainApiBase) + path_ + ending_;
  const std::vector<Part> parts = allParts();
  bool first = true;
  for (const Part& part : parts) {
    // Form parts are passed over here and picked up by build, whose filter is the opposite of this
    // one.
    if (part.kind != Part::Kind::Query && part.kind != Part::Kind::Raw) continue;
    url += first ? "?" : "&";
    first = false;
    // Values are written as they stand, because query has already escaped its own and a second
    // pass would spoil them.
    url += part.kind == Part::Kind::Raw ? part.value : part.name + "=" + part.value;
  }
  // first is still true only if no query part was written, so the address cannot end up with two
  // question marks.
  if (first && openAddress_) url += "?";
  return url;
}

// Affects the default base and the identity slots, which are read later. Values already taken by
// sessionValue or sessionQuery stay as they were.
MainApiRequest& MainApiRequest::withSession(RequestSession session) {
  session_ = std::move(session);
  return *this;
}

std::shared_ptr<NetService> MainApiRequest::build() const {
  auto request = NetService::requestWithURL(url());
  request->setMethod(method_);
  request->setSession(session_);
  const std::vector<Part> parts = allParts();
  std::string rawForm;
  for (const Part& part : parts) {
    if (part.kind != Part::Kind::Set && part.kind != Part::Kind::Add) continue;
    if (rawFormBody_) {
      // The separator goes in only once there is text before it, so the body does not start with
      // "&".
      rawForm += (rawForm.empty() ? "" : "&") + part.name + "=" + part.value;
    } else if (part.kind == Part::Kind::Set) {
      request->setPostValue(part.name, part.value);
    } else {
      request->addPostValue(part.name, part.value);
    }
  }
  if (rawFormBody_) request->setBody(std::move(rawForm), {});
  if (jsonMembers_) {
    // Object members keep their insertion order, so the body reads in the shape's order.
    platform::Json body = platform::Json::object();
    bool restPlaced = false;
    for (const auto& slot : shape_.slots()) {
      if (slot.source == Source::Rest) {
        // A name that both the shape and the caller supply ends up with whichever value is written
        // later, so the place of Rest decides which one wins.
        for (const auto& [name, value] : jsonMembers_->items()) body[name] = value;
        restPlaced = true;
        continue;
      }
      Part part = slotPart(slot);
      body[part.name] = part.value;
    }
    if (!restPlaced)
      for (const auto& [name, value] : jsonMembers_->items()) body[name] = value;
    request->setBody(platform::json::dump(body), "application/json");
  }
  if (timeout_) request->setTimeout(*timeout_);
  if (keepAlive_) request->setPersistentConnection(*keepAlive_);
  if (ownBody_) request->setNeedPostBody(true);
  if (body_) request->setBody(body_->first, body_->second);
  request->setEntityClass(entity_);
  request->setSentBy(sentBy_);
  // At most one of the three applies: a caller that reads the envelope comes first, then a screen
  // given by expiryOn, then the sender.
  if (ownEnvelope_) {
    request->setEnvelopeReadByCaller();
  } else if (expiryScreenGiven_) {
    request->setExpiryScreen(expiryScreen_);
  } else if (expiryOnSender_) {
    request->setExpiryOnSender(sender_);
  }
  return request;
}

void MainApiRequest::stamp(platform::net::HttpRequest& request, Identity identity, const RequestSession& session,
                           std::string_view busid) {
  // A throwaway POST, never sent. The method matters: as a GET its slots would become query parts
  // instead of form fields. No terminal is set on it, so Identity::Terminal stamps the session's
  // reader terminal.
  MainApiRequest form("POST", {}, IdentityShape::of(identity), session);
  form.busid_ = std::string(busid);
  for (const Part& part : form.allParts()) request.setPostValue(part.name, part.value);
}

void MainApiRequest::stampValue(platform::net::HttpRequest& request, std::string name, SessionValue value,
                                const RequestSession& session) {
  // The shape is empty because the form serves only to reach sessionText.
  MainApiRequest form("POST", {}, IdentityShape(), session);
  request.setPostValue(std::move(name), form.sessionText(value));
}

// Gives the pairs without a leading "?", such as "uid=1&vercode=2" for Plain and "" for None, so
// the caller adds the joining character.
std::string MainApiRequest::identityQuery(Identity identity, const RequestSession& session) {
  std::string query;
  for (const Part& part : MainApiRequest("GET", {}, IdentityShape::of(identity), session).allParts()) {
    if (!query.empty()) query += "&";
    query += part.name + "=" + part.value;
  }
  return query;
}

std::shared_ptr<NetService> MainApiRequest::start(OnceCompletion<void(ServerReply)> completion) const {
  auto request = build();
  // The spinner is shown before the request starts, and its token goes to the request, which hides
  // it when the reply comes.
  if (spinner_) request->setSpinnerHiddenOnReply(NetService::showWindowIndicator());
  request->startAsynchronous(std::move(completion));
  return request;
}

ServerReply MainApiRequest::sendSynchronously() const {
  auto request = build();
  std::optional<NetUiHooks::SpinnerToken> spinner;
  // The token is kept so that the hide below ends this spinner; the request itself is told nothing
  // about it, unlike in start.
  if (spinner_) spinner = NetService::showWindowIndicator();
  request->startSynchronous();
  if (spinner) NetService::hideWindowIndicator(*spinner);
  ServerReply reply = request->reply();
  if (ownEnvelope_) {
    // This branch also keeps the login screen below from being shown for a caller that reads the
    // envelope itself.
    reply.readExpiryAsRefusal();
  } else if (reply.kind == FailureKind::SessionExpired && readsExpiryOnScreen()) {
    // Shown on the main loop, after the spinner's hide sent there above, and before whatever the
    // caller does there with the reply, which comes back taken over.
    NetUiHooks::onMainLoop([shown = reply, screen = expiryScreenGiven_ ? expiryScreen_ : sender_]() mutable {
      // A sender gone since, or never taken (made on a worker), gives way to the screen in front
      // then (expiredLoginShownOn).
      shown.claimExpiredLoginOn(screen.lock());
    });
    // Set after the lambda has taken its copy, so claimExpiredLoginOn works on a reply without
    // this mark while the caller's reply carries it.
    reply.takenOver = true;
  }
  return reply;
}

}  // namespace nvx
