#include "net/TerminalManager.h"

#include "core/session/User.h"
#include "core/text/SeriesCounter.h"
#include "net/MainApiRequest.h"
#include "net/NetUiHooks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"

namespace nvx {

namespace {

constexpr std::string_view kTerminalManagerTag = "TerminalManager";

using platform::Json;
using platform::Strings;

// Terminal login ("login", "M10003") and check-in ("checkin", "M10002"): form POSTs with uid,
// vercode, mobile, userToken, busid and termid, in this order, made from the session of the
// main thread (or the latest one) and not started. Both are read on the synchronous road: the
// manager shows an expired login on the screen that waits for the sign-in (readStep).
MainApiRequest terminalRequest(std::string path, std::string busid, const std::string& termid) {
  return MainApiRequest::postForm(std::move(path), Identity::Terminal, RequestSession::forRequestStart())
      .busid(std::move(busid))
      .terminal(termid);
}
std::shared_ptr<NetService> termLoginRequest(const std::string& termid) {
  return terminalRequest("login", "M10003", termid).expiryOnSender().build();
}
std::shared_ptr<NetService> termCheckinRequest(const std::string& termid) {
  return terminalRequest("checkin", "M10002", termid).expiryOnSender().build();
}
std::shared_ptr<NetService> sentSynchronously(std::shared_ptr<NetService> request) {
  request->startSynchronous();
  return request;
}

}  // namespace

bool SecretKeyParser::parseSourceDic(const Json& sourceDic, std::string_view key) {
  if (!sourceDic.is_object() || sourceDic.empty()) return false;
  const Json* list = platform::json::member(sourceDic, key);
  if (!list || !list->is_array() || list->empty()) return false;
  const Json& first = list->front();
  if (!first.is_object() || first.empty()) return false;
  masterKey_ = first;
  allSecretKeys_ = *list;
  return true;
}

// The user object's setters and lists of one terminal kind.
struct TerminalManager::Slots {
  void (User::*setTPK)(const Json&);
  void (User::*setPIK)(const Json&);
  void (User::*setMAC)(const Json&);
  void (User::*setTPKs)(Json);
  void (User::*setPIKs)(Json);
  void (User::*setMACs)(Json);
  const std::optional<TerminalKey>& (User::*pik)() const;
  const std::optional<TerminalKey>& (User::*mac)() const;
};

const TerminalManager::Slots& TerminalManager::hardwareSlots() {
  static constexpr Slots slots{&User::setPsamTPK,       &User::setPsamPIK,       &User::setPsamMAC,
                               &User::setPsamTPKsArray, &User::setPsamPIKsArray, &User::setPsamMACsArray,
                               &User::psamPIK,          &User::psamMAC};
  return slots;
}

const TerminalManager::Slots& TerminalManager::virtualSlots() {
  static constexpr Slots slots{&User::setVpsamTPK,       &User::setVpsamPIK,       &User::setVpsamMAC,
                               &User::setVpsamTPKsArray, &User::setVpsamPIKsArray, &User::setVpsamMACsArray,
                               &User::vpsamPIK,          &User::vpsamMAC};
  return slots;
}

TerminalManager::~TerminalManager() { cancel(); }

bool TerminalManager::signTerminal(const Slots& slots, const ReqErrorExecutor& reqErrorExecutor) {
  loginExpired_ = false;
  if (!termLoginWithReqErrorExecutor(reqErrorExecutor)) return false;
  keepTpk(slots);
  // A failed check-in leaves its parsers empty, so keepPikAndMac clears the keys; its error
  // stays for the caller.
  (void)termCheckinWithReqErrorExecutor(reqErrorExecutor);
  return keepPikAndMac(slots);
}

void TerminalManager::keepTpk(const Slots& slots) {
  User& user = User::currentUser();
  // The TPK first: the PIK and the MAC key are deciphered under it.
  (user.*slots.setTPK)(tpksParser_.masterKey());
  (user.*slots.setTPKs)(tpksParser_.allSecretKeys());
}

bool TerminalManager::keepPikAndMac(const Slots& slots) {
  User& user = User::currentUser();
  (user.*slots.setPIK)(piksParser_.masterKey());
  (user.*slots.setPIKs)(piksParser_.allSecretKeys());
  if (!(user.*slots.pik)()) {
    undecipherable(piksParser_);
    return false;
  }
  (user.*slots.setMAC)(macsParser_.masterKey());
  (user.*slots.setMACs)(macsParser_.allSecretKeys());
  if (!(user.*slots.mac)()) {
    undecipherable(macsParser_);
    return false;
  }
  // New keys: a request serial lost with its counter file may be issued again under them.
  SeriesCounter::terminalSignedIn();
  return true;
}

void TerminalManager::undecipherable(const SecretKeyParser& parser) {
  // The server sent a key that could not be kept (no TPK to decipher it, or not a key at all):
  // the caller gets a message rather than an empty one.
  if (!parser.masterKey().is_null() && error_.empty()) error_ = Strings::localized("Error_Data");
}

std::optional<TerminalManager::StepReply> TerminalManager::readStep(bool checkin,
                                                                    const platform::net::HttpRequest& request,
                                                                    const ReqErrorExecutor& reqErrorExecutor) {
  if (request.error()) {
    platform::log::info(kTerminalManagerTag, std::string(checkin ? "check-in" : "terminal login") + " failed: " +
                                  request.error()->message);
    error_ = Strings::localized("NetworkConnectionFailed");
    if (reqErrorExecutor) reqErrorExecutor();
    return std::nullopt;
  }
  return readStep(request.statusCode(), request.responseData());
}

TerminalManager::StepReply TerminalManager::readStep(int statusCode, const std::string& body) {
  // The one reader; an expired login is handed to the screen that waits for the sign-in: "1012"
  // brings the login screen at once, "1023" the re-login alert with the server's text.
  const ServerReply server = ServerReply::judge(statusCode, std::nullopt, body, std::nullopt);
  const Reply<Json> read = readReply<Json>(server, readData);
  StepReply reply;
  if (read.isExpired()) {
    NetUiHooks::expiredLoginShownOn(server, viewController(), {});
    reply.expired = true;
    loginExpired_ = true;
    return reply;  // no text of its own
  }
  if (read.isOk()) {
    reply.result = read.data();
    // A success without data says so.
    reply.slot = reply.result->is_null() ? Strings::localized("ReturnDataIsNil") : Strings::localized("OK");
  } else {
    reply.slot = read.text();
  }
  return reply;
}

bool TerminalManager::readLoginReply(const platform::net::HttpRequest& request,
                                     const ReqErrorExecutor& reqErrorExecutor) {
  tpksParser_ = SecretKeyParser();
  return keepLoginLists(readStep(false, request, reqErrorExecutor));
}

bool TerminalManager::readLoginReply(int statusCode, const std::string& body) {
  tpksParser_ = SecretKeyParser();
  return keepLoginLists(readStep(statusCode, body));
}

bool TerminalManager::keepLoginLists(const std::optional<StepReply>& reply) {
  if (!reply) return false;
  if (reply->expired) {
    error_.clear();
    return false;
  }
  if (reply->result && tpksParser_.parseSourceDic(*reply->result, "TPKs")) return true;
  // A reply the server called a success but without a usable list is a data error, never
  // reported with the success text.
  error_ = reply->slot == Strings::localized("OK") ? Strings::localized("Error_Data") : reply->slot;
  return false;
}

bool TerminalManager::readCheckinReply(const platform::net::HttpRequest& request,
                                       const ReqErrorExecutor& reqErrorExecutor) {
  piksParser_ = SecretKeyParser();
  macsParser_ = SecretKeyParser();
  return keepCheckinLists(readStep(true, request, reqErrorExecutor));
}

bool TerminalManager::readCheckinReply(int statusCode, const std::string& body) {
  piksParser_ = SecretKeyParser();
  macsParser_ = SecretKeyParser();
  return keepCheckinLists(readStep(statusCode, body));
}

bool TerminalManager::keepCheckinLists(const std::optional<StepReply>& reply) {
  if (!reply) return false;
  if (reply->expired) {
    // The expiry was told as one; any text here would tell it as another failure.
    error_.clear();
    return false;
  }
  if (reply->result && piksParser_.parseSourceDic(*reply->result, "PIKs")) {
    if (macsParser_.parseSourceDic(*reply->result, "MACs")) return true;
    error_ = Strings::localized("Error_Data");
    return false;
  }
  if (reply->slot.empty()) {
    error_ = Strings::localized("Error_Unknown");
  } else if (reply->slot == Strings::localized("OK")) {
    error_ = Strings::localized("Error_Data");
  } else {
    error_ = reply->slot;
  }
  return false;
}

bool TerminalManager::termLoginWithReqErrorExecutor(const ReqErrorExecutor& reqErrorExecutor) {
  return readLoginReply(*sentSynchronously(termLoginRequest(termid_)), reqErrorExecutor);
}

bool TerminalManager::termCheckinWithReqErrorExecutor(const ReqErrorExecutor& reqErrorExecutor) {
  return readCheckinReply(*sentSynchronously(termCheckinRequest(termid_)), reqErrorExecutor);
}

bool TerminalManager::hardwareTermSignWithViewController(
    const std::shared_ptr<platform::ui::ViewController>& viewController, const ReqErrorExecutor& reqErrorExecutor) {
  setViewController(viewController);
  setTermid(User::currentUser().psamId());
  return signTerminal(hardwareSlots(), reqErrorExecutor);
}

bool TerminalManager::virtualTermSignWithViewController(
    const std::shared_ptr<platform::ui::ViewController>& viewController, const ReqErrorExecutor& reqErrorExecutor) {
  setViewController(viewController);
  setTermid(User::currentUser().psamNo());
  return signTerminal(virtualSlots(), reqErrorExecutor);
}

// --- the asynchronous sign-in ----------------------------------------------------------------------

void TerminalManager::hardwareTermSignAsync(const std::shared_ptr<platform::ui::ViewController>& viewController,
                                            ReqErrorExecutor reqErrorExecutor, SignCompletion completion) {
  signAsync(hardwareSlots(), User::currentUser().psamId(), viewController, std::move(reqErrorExecutor),
            std::move(completion));
}

void TerminalManager::virtualTermSignAsync(const std::shared_ptr<platform::ui::ViewController>& viewController,
                                           ReqErrorExecutor reqErrorExecutor, SignCompletion completion) {
  signAsync(virtualSlots(), User::currentUser().psamNo(), viewController, std::move(reqErrorExecutor),
            std::move(completion));
}

void TerminalManager::signAsync(const Slots& slots, std::string termid,
                                const std::shared_ptr<platform::ui::ViewController>& viewController,
                                ReqErrorExecutor reqErrorExecutor, SignCompletion completion) {
  cancel();
  setViewController(viewController);
  setTermid(std::move(termid));
  error_.clear();
  loginExpired_ = false;
  if (weak_from_this().expired()) {
    // Without shared ownership no reply could find its way back: say no, later, as a reply would.
    platform::log::error(kTerminalManagerTag, "asynchronous sign-in on a manager that is not shared");
    error_ = Strings::localized("Error_Unknown");
    if (completion) platform::dispatchMain([completion = std::move(completion)] { completion(false); });
    return;
  }
  signCompletion_ = std::move(completion);
  // Each reply is read on the main thread between the requests, as the synchronous sign-in reads
  // it: the TPK is kept before the check-in is even made.
  sendThen(termLoginRequest(termid_), [&slots, executor = std::move(reqErrorExecutor)](
                                         TerminalManager& self, const platform::net::HttpRequest& login) {
    if (!self.readLoginReply(login, executor)) {
      self.finishAsync(false);
      return;
    }
    self.keepTpk(slots);
    self.sendThen(termCheckinRequest(self.termid_),
                  [&slots, executor](TerminalManager& self, const platform::net::HttpRequest& checkin) {
                    (void)self.readCheckinReply(checkin, executor);
                    self.finishAsync(self.keepPikAndMac(slots));
                  });
  });
}

void TerminalManager::sendThen(std::shared_ptr<platform::net::HttpRequest> request,
                               std::function<void(TerminalManager&, const platform::net::HttpRequest&)> then) {
  std::weak_ptr<TerminalManager> weak = weak_from_this();
  inFlight_ = request;
  auto done = [weak, then = std::move(then)](platform::net::HttpRequest& reply) {
    auto self = weak.lock();
    if (!self || self->inFlight_.get() != &reply) return;
    // Kept alive until the step is over: the reply reader may push a screen that releases the
    // caller, and with it this manager.
    self->inFlight_.reset();
    then(*self, reply);
  };
  request->startAsynchronous(done, done);
}

void TerminalManager::finishAsync(bool signedIn) {
  auto completion = std::move(signCompletion_);
  signCompletion_ = nullptr;
  if (completion) completion(signedIn);
}

void TerminalManager::cancel() {
  signCompletion_ = nullptr;
  if (auto request = std::move(inFlight_)) request->cancel();
}

}  // namespace nvx
