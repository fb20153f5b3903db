/*
 * Composes the main API's addresses, builds requests on them, and carries each judged reply to at
 * most one completion. A start with a completion stores it, gives the HTTP client two callbacks
 * and returns; both callbacks, like cancelRequest(), end in deliver(), which hides the spinner,
 * settles what an expired login does and then runs the completion. Spinner, expiry screen and
 * envelope flag belong before the start, because the start or the delivery reads them. The address
 * functions build on one another, so a change to nvxJsonUrl() reaches all the others that add a
 * path.
 */
#include "net/NetService.h"

#include <atomic>

#include "core/session/User.h"
#include "net/BaseService.h"
#include "net/MainApiRequest.h"
#include "net/DataStatistics.h"
#include "net/NetUiHooks.h"
#include "net/RequestHook.h"
#include "net/ServerConfig.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"

namespace nvx {

namespace {

constexpr std::string_view kNetServiceTag = "NetService";

using platform::Json;
using platform::Strings;
using platform::net::HttpRequest;

std::string serviceText(std::string_view key) { return Strings::localized(key); }

}  // namespace

// The window's progress indicator (the application's spinner over its window).
NetUiHooks::SpinnerToken NetService::showWindowIndicator() { return NetUiHooks::showSpinner(); }

void NetService::hideWindowIndicator(NetUiHooks::SpinnerToken token) { NetUiHooks::hideSpinner(token); }

// Ownership stands for "a reply may still come": the client's callbacks hold strong references and
// runningSpinner_ a weak one, so dropping both callbacks destroys the hold and hides the spinner.
class NetService::SpinnerHold {
 public:
  explicit SpinnerHold(NetUiHooks::SpinnerToken token) : token_(token) {}
  // A copy would carry its own hidden_ flag and hide the same token a second time.
  SpinnerHold(const SpinnerHold&) = delete;
  SpinnerHold& operator=(const SpinnerHold&) = delete;
  // Wherever the last holder lets it go (the HTTP client's callbacks go on the main thread; the
  // hook sends the hide there from elsewhere).
  ~SpinnerHold() { hide(); }
  void hide() {
    // exchange() returns the old value, so among several calls, even from different threads, one
    // sees false and hides; the destructor after an explicit hide() does nothing.
    if (!hidden_.exchange(true)) hideWindowIndicator(token_);
  }

 private:
  NetUiHooks::SpinnerToken token_;
  std::atomic<bool> hidden_{false};
};

namespace {

// make_shared needs a constructor it can reach.
struct MadeNetService final : NetService {
  explicit MadeNetService(std::string url) : NetService(std::move(url)) {}
};

std::shared_ptr<HttpRequest> formRequest(std::string url) {
  // Installed at each way in, so the hook is there whichever function a caller reaches first.
  RequestHook::install();
  return HttpRequest::make(std::move(url), true);
}

}  // namespace

// --- addresses ---

std::string nvxServerAddress() {
  RequestHook::install();
  return ServerConfig::current().mainApiBase();
}

// The session is taken anew at each call, so an address keeps the identity of the moment it was
// built.
std::string nvxSafeAuth() { return MainApiRequest::identityQuery(Identity::Plain, RequestSession::forRequestStart()); }

std::string nvxJsonUrl(std::string_view path) { return nvxServerAddress() + std::string(path) + ".json"; }

std::string nvxJsonUrl(std::string_view path, std::string_view params) {
  return nvxJsonUrl(path) + "?" + std::string(params);
}

std::string nvxSafeAuthJsonUrl(std::string_view path) { return nvxJsonUrl(path, nvxSafeAuth()); }

// Empty params still leave the joining "&": "createBill" with "" ends in "vercode=..&".
std::string nvxSafeAuthJsonUrl(std::string_view path, std::string_view params) {
  return nvxJsonUrl(path, nvxSafeAuth() + "&" + std::string(params));
}

std::string nvxTokenJsonUrl(std::string_view path) {
  return nvxJsonUrl(path, MainApiRequest::identityQuery(Identity::Token, RequestSession::forRequestStart()));
}

// The shorter form already holds the "?", so params are appended with "&" after the token.
std::string nvxTokenJsonUrl(std::string_view path, std::string_view params) {
  return nvxTokenJsonUrl(path) + "&" + std::string(params);
}

// --- request extensions ---

std::string urlString(const HttpRequest& request) { return request.url(); }

std::shared_ptr<HttpRequest> nvxRequest(std::string_view path) { return formRequest(nvxJsonUrl(path)); }

std::shared_ptr<HttpRequest> nvxSafeAuthRequest(std::string_view path) {
  return formRequest(nvxSafeAuthJsonUrl(path));
}

std::shared_ptr<HttpRequest> nvxSafeAuthRequest(std::string_view path, std::string_view params) {
  return formRequest(nvxSafeAuthJsonUrl(path, params));
}

std::optional<std::string> postValueForKey(const HttpRequest& request, std::string_view name) {
  return request.postValue(name);
}

bool isExistsPostValueForKey(const HttpRequest& request, std::string_view name) {
  return request.hasPostValue(name);
}

bool removePostValueForKey(HttpRequest& request, std::string_view name) { return request.removeFirstPostValue(name); }

void addPostAuthForNVX(HttpRequest& request) {
  MainApiRequest::stamp(request, Identity::Plain, RequestSession::forRequestStart());
}

void addPostSMSPhoneForNVX(HttpRequest& request, std::string_view phone) {
  if (phone.empty()) {
    request.setPostValue("issms", "0");
    return;
  }
  // setPostValue replaces an earlier "issms", so a request first marked "0" ends up with the
  // single value "1".
  request.setPostValue("issms", "1");
  request.setPostValue("mobileno", std::string(phone));
}

std::vector<platform::net::PostField> getPostdataForNVX(const HttpRequest& request) { return request.postFields(); }

// --- results ---

NetResult NetResult::json(Json value) {
  NetResult r;
  r.kind_ = Kind::Json;
  r.json_ = std::move(value);
  return r;
}

NetResult NetResult::object(std::type_index type, std::shared_ptr<void> object) {
  NetResult r;
  // A null model gives the Nothing result, so an Object result has exactly one non-null entry and
  // object<T>() may call front().
  if (!object) return r;
  r.kind_ = Kind::Object;
  r.type_ = type;
  r.objects_.push_back(std::move(object));
  return r;
}

// An empty vector still makes a List, which lets a caller tell "no rows" from Nothing.
NetResult NetResult::list(std::type_index type, std::vector<std::shared_ptr<void>> objects) {
  NetResult r;
  r.kind_ = Kind::List;
  r.type_ = type;
  r.objects_ = std::move(objects);
  return r;
}

// --- NetService ---

NetService::NetService(std::string url) : HttpRequest(std::move(url), true) {}

NetService::~NetService() = default;

std::shared_ptr<NetService> NetService::requestWithURL(std::string url) {
  RequestHook::install();
  return std::make_shared<MadeNetService>(std::move(url));
}

std::shared_ptr<NetService> NetService::nvxRequest(std::string_view path) { return requestWithURL(nvxJsonUrl(path)); }

std::shared_ptr<NetService> NetService::nvxSafeAuthRequest(std::string_view path) {
  return requestWithURL(nvxSafeAuthJsonUrl(path));
}

std::shared_ptr<NetService> NetService::nvxSafeAuthRequest(std::string_view path, std::string_view params) {
  return requestWithURL(nvxSafeAuthJsonUrl(path, params));
}

std::shared_ptr<NetService> NetService::uploadErrorLogWithFile(const platform::Path& file, ReplyCallback<Done> done) {
  auto request = MainApiRequest::postForm("uploadErrorLog", IdentityShape::crashLog(), RequestSession::forRequestStart())
                     .timeout(std::chrono::seconds(60))
                     .field("loginName", User::currentOrRecordLoginName())
                     .field("imei", DataStatistics::sharedDataStatistics().deviceId())
                     .field("logLevel", "crash")
                     .field("version", "28")
                     .field("desc", "app crash message")
                     .build();
  request->addFile("logdata", file);
  request->setNeedPostBody(true);
  // Calling the callback consumes it, so the lambda reaches it through a shared_ptr; that also
  // keeps the lambda copyable.
  auto shared = std::make_shared<ReplyCallback<Done>>(std::move(done));
  request->startAsynchronous(OnceCompletion<void(ServerReply)>(
      [shared](ServerReply reply) { std::move(*shared)(readReply<Done>(reply, readDone)); }, "uploadErrorLog"));
  return request;
}

// A second call before the start drops the first hold, whose destructor hides the earlier token.
void NetService::setSpinnerHiddenOnReply(NetUiHooks::SpinnerToken token) {
  spinner_ = std::make_shared<SpinnerHold>(token);
}

// The callback copies spinner_ as it is now, so this must run before the start clears it. The cast
// counts on the client passing back the very request that was started.
HttpRequest::Completion NetService::holdingSpinner(void (NetService::*event)()) {
  return [hold = spinner_, event](HttpRequest& r) {
    (void)hold;
    (static_cast<NetService&>(r).*event)();
  };
}

// The reply does not pass through deliver() on this overload, so it is neither judged nor checked
// for an expired login.
void NetService::startAsynchronous() {
  RequestHook::install();
  if (!spinner_) {
    HttpRequest::startAsynchronous(nullptr, nullptr);
    return;
  }
  // Nobody hears the reply, but its spinner goes with it.
  runningSpinner_ = spinner_;
  auto hold = std::move(spinner_);
  auto release = [hold](HttpRequest&) { hold->hide(); };
  HttpRequest::startAsynchronous(release, release);
}

void NetService::startAsynchronous(OnceCompletion<void(ServerReply)> completion) {
  RequestHook::install();
  // Tested before completion_ is assigned; otherwise a second start would overwrite the completion
  // the running request still owes an answer.
  if (isRunning()) {
    // The run under way keeps its completion and its spinner; this start's spinner goes.
    platform::log::warning(kNetServiceTag, "a request was started again while it runs; ignored");
    spinner_.reset();
    return;
  }
  completion_ = std::move(completion);
  // Applies after setExpiryOnSender() only, since setExpiryScreen() marks its screen as given. Off
  // the main thread, or with no screen in front, the screen noted when the request was made stays.
  if (expiryOnScreen_ && !expiryScreenGiven_ && platform::RunLoop::main().isMainThread()) {
    // The screen that sends it: the one in front now.
    if (auto front = NetUiHooks::screenInFront()) expiryScreen_ = front;
  }
  auto finished = holdingSpinner(&NetService::requestFinished);
  auto failed = holdingSpinner(&NetService::requestFailed);
  // After the reset the two callbacks are the only owners, so the weak pointer expires as soon as
  // the client lets go of both.
  runningSpinner_ = spinner_;
  spinner_.reset();
  // A start the client refuses drops the callbacks, and the spinner with them.
  HttpRequest::startAsynchronous(std::move(finished), std::move(failed));
}

void NetService::cancelRequest() {
  cancel();
  if (auto hold = runningSpinner_.lock()) hold->hide();
  // Once a reply was delivered completion_ is empty, so a late cancel ends here and answers
  // nothing.
  if (!completion_) return;
  ServerReply reply;
  reply.kind = FailureKind::Cancelled;
  // The code is the client's own Cancelled number as text; kind tells a cancel apart from
  // connection failures that show the same message.
  reply.status.setRetCode(std::to_string(static_cast<int>(platform::net::HttpErrorCode::Cancelled)));
  reply.status.setErrMsg(serviceText("NetworkConnectionFailed"));
  deliver(std::move(reply));
}

ServerReply NetService::reply() const { return ServerReply::judge(statusCode(), error(), responseData(), entityClass_); }

void NetService::requestFinished() { deliver(reply()); }

void NetService::requestFailed() {
  if (error()) platform::log::info(kNetServiceTag, "request failed: " + error()->message);
  // A failure is judged by the same ladder as a success, which sees it through error().
  deliver(reply());
}

void NetService::deliver(ServerReply reply) {
  if (auto hold = runningSpinner_.lock()) hold->hide();
  // The road the request states decides what an expired login shows; a screen that went since
  // the request left gives way to the screen in front now (expiredLoginShownOn).
  if (envelopeReadByCaller_) {
    reply.readExpiryAsRefusal();
  } else if (expiryOnScreen_) {
    reply.claimExpiredLoginOn(expiryScreen_.lock());
  } else {
    reply.claimExpiredLogin();
  }
  if (!completion_) return;
  // Moved out and cleared before the call, so a completion that starts this request again can
  // store a new one without it being wiped afterwards.
  auto completion = std::move(completion_);
  completion_ = {};
  completion(std::move(reply));
}

// Compares the message alone: code "9" with the "Error_Unknown" text counts too.
bool NetService::isRetDataError(const RetStatusEntity& status) {
  return status.errMsg() == serviceText("Error_Unknown") || status.errMsg() == serviceText("Error_Data");
}

}  // namespace nvx
