// The request layer of the main API.
//
// Addresses: every method address is the main API's base address (ServerConfig), the method
// path, ".json" and, where used, "?" with the run's identity ("uid=..&vercode=.."), the user
// token pair and the caller's params, joined by "&". Nothing is percent-escaped here: callers
// escape their own parameter values.
//
// Requests are built and started by MainApiRequest (net/MainApiRequest.h): on the asynchronous
// road the judged reply (ServerReply) reaches one completion on the main loop, exactly once; on
// the synchronous road a worker blocks until the reply. Either way the one reply reader turns it
// into a Reply<T> (net/Reply.h).
// On both roads the request hook (RequestHook) runs when the request starts.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "net/NetResult.h"
#include "net/NetUiHooks.h"
#include "net/OnceCompletion.h"
#include "net/Reply.h"
#include "net/RequestSession.h"
#include "net/RetStatusEntity.h"
#include "net/ServerReply.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpRequest.h"

namespace nvx {

// ---------------------------------------------------------------------------------------------
// Addresses (class operations of the string and URL extensions).

// The main API's base address (ends with "/").
std::string nvxServerAddress();
// "uid=<uid>&vercode=<vercode>" of this run.
std::string nvxSafeAuth();
// base + path + ".json"
std::string nvxJsonUrl(std::string_view path);
// base + path + ".json?" + params
std::string nvxJsonUrl(std::string_view path, std::string_view params);
// base + path + ".json?" + identity
std::string nvxSafeAuthJsonUrl(std::string_view path);
// base + path + ".json?" + identity + "&" + params
std::string nvxSafeAuthJsonUrl(std::string_view path, std::string_view params);
// base + path + ".json?" + identity + "&userToken=" + the current user's token
std::string nvxTokenJsonUrl(std::string_view path);
// base + path + ".json?" + identity + "&userToken=" + token + "&" + params
std::string nvxTokenJsonUrl(std::string_view path, std::string_view params);

// ---------------------------------------------------------------------------------------------
// Extension of the HTTP client's request classes.

// The request's address as text.
std::string urlString(const platform::net::HttpRequest& request);
// Plain form requests ("POST") for nvxJsonUrl(path) / nvxSafeAuthJsonUrl(path[, params]): the
// requests of the synchronous road.
std::shared_ptr<platform::net::HttpRequest> nvxRequest(std::string_view path);
std::shared_ptr<platform::net::HttpRequest> nvxSafeAuthRequest(std::string_view path);
std::shared_ptr<platform::net::HttpRequest> nvxSafeAuthRequest(std::string_view path, std::string_view params);

// The value of the first field with that name.
std::optional<std::string> postValueForKey(const platform::net::HttpRequest& request, std::string_view name);
bool isExistsPostValueForKey(const platform::net::HttpRequest& request, std::string_view name);
// Removes the first field with that name; whether there was one.
bool removePostValueForKey(platform::net::HttpRequest& request, std::string_view name);
// Sets "uid" and "vercode" of this run. Being retired: requests are made by MainApiRequest.
void addPostAuthForNVX(platform::net::HttpRequest& request);
// An empty number: "issms" = "0"; otherwise "issms" = "1" and "mobileno" = the number.
void addPostSMSPhoneForNVX(platform::net::HttpRequest& request, std::string_view phone);
// The request's field list as it stands.
std::vector<platform::net::PostField> getPostdataForNVX(const platform::net::HttpRequest& request);

// ---------------------------------------------------------------------------------------------

class NetService : public platform::net::HttpRequest {
 public:
  // A NetService request ("POST" until setMethod) for the address.
  static std::shared_ptr<NetService> requestWithURL(std::string url);
  // For nvxJsonUrl(path) / nvxSafeAuthJsonUrl(path[, params]).
  static std::shared_ptr<NetService> nvxRequest(std::string_view path);
  static std::shared_ptr<NetService> nvxSafeAuthRequest(std::string_view path);
  static std::shared_ptr<NetService> nvxSafeAuthRequest(std::string_view path, std::string_view params);

  // The crash log to the main API ("uploadErrorLog"): a multipart POST with the session's and the
  // device's identity, the log level "crash", the version "28", a description and the file as
  // "logdata". It carries its own body, so the request hook adds nothing. Started
  // asynchronously; a "0000" with or without data is done.
  static std::shared_ptr<NetService> uploadErrorLogWithFile(const platform::Path& file, ReplyCallback<Done> done);

  ~NetService() override;

  const std::optional<EntityClass>& entityClass() const { return entityClass_; }
  void setEntityClass(std::optional<EntityClass> entity) { entityClass_ = std::move(entity); }

  // Starts on the HTTP thread with nobody told of the reply (the request hook runs first).
  void startAsynchronous();

  // The road of MainApiRequest: starts on the HTTP thread; the completion runs exactly once on
  // the main loop with the judged reply (also for a session expiry the handler took over, and
  // with Cancelled after cancelRequest()).
  void startAsynchronous(OnceCompletion<void(ServerReply)> completion);
  // Cancels a running request; a pending completion runs with Cancelled.
  void cancelRequest();

  // The session the request hook uses for this request (set by MainApiRequest); without one
  // the hook takes RequestSession::forRequestStart().
  const std::optional<RequestSession>& session() const { return session_; }
  void setSession(RequestSession session) { session_ = std::move(session); }
  // The window's spinner the starter showed for this request (showWindowIndicator's token), set
  // before the start: hidden before the completion runs, and also when no reply will come to the
  // request any more (it is cancelled, its start is refused, or it is let go unsent).
  void setSpinnerHiddenOnReply(NetUiHooks::SpinnerToken token);
  // The screen that reads the reply itself (MainApiRequest::expiryOn): an expired login is shown
  // on it, whatever screen was loaded since the request started. Held weakly.
  void setExpiryScreen(std::weak_ptr<platform::ui::ViewController> screen) {
    expiryScreen_ = std::move(screen);
    expiryOnScreen_ = true;
    expiryScreenGiven_ = true;
  }
  // The request is read on the synchronous road by the screen that sent it
  // (MainApiRequest::expiryOnSender): the screen in front when it starts, else the one given
  // (the screen in front when the request was made). Held weakly.
  void setExpiryOnSender(std::weak_ptr<platform::ui::ViewController> madeOn) {
    expiryScreen_ = std::move(madeOn);
    expiryOnScreen_ = true;
    expiryScreenGiven_ = false;
  }

  // The flow that sent the request when that is no screen (MainApiRequest::sentBy): its class
  // name, or "" for a request of the screen in front.
  const std::string& sentBy() const { return sentBy_; }
  void setSentBy(std::string flow) { sentBy_ = std::move(flow); }

  // The caller reads the envelope by itself (MainApiRequest::readsEnvelopeItself): an expired
  // login comes back as the server's refusal, and nothing is shown for it.
  void setEnvelopeReadByCaller() { envelopeReadByCaller_ = true; }

  // The window's spinner through the installed hooks (main thread or not): each shown has its
  // token, and only that token hides it.
  static NetUiHooks::SpinnerToken showWindowIndicator();
  static void hideWindowIndicator(NetUiHooks::SpinnerToken token);

  // The finished request judged by the ladder (the synchronous road; no expired-login handling).
  ServerReply reply() const;

  // The HTTP client's events: the judged reply goes to the completion (an expired login to the
  // expired-login handling first).
  void requestFinished();
  void requestFailed();

  // "Error_Unknown" or "Error_Data": a reply that could not be judged. Being retired with the
  // last caller that reads texts.
  static bool isRetDataError(const RetStatusEntity& status);

 protected:
  explicit NetService(std::string url);

 private:
  // Hands a judged reply to the completion (main thread).
  void deliver(ServerReply reply);
  // The HTTP client's callbacks, each holding the request's spinner: a run the client ends
  // without calling either (a cancel) releases them, and with them the spinner.
  platform::net::HttpRequest::Completion holdingSpinner(void (NetService::*event)());

  // A window spinner shown for the request: hidden once, by the reply or by the last holder
  // letting it go.
  class SpinnerHold;

  std::optional<EntityClass> entityClass_;
  std::optional<RequestSession> session_;
  OnceCompletion<void(ServerReply)> completion_;
  // Held here until the start, then by the HTTP client's callbacks while the request runs.
  std::shared_ptr<SpinnerHold> spinner_;
  std::weak_ptr<SpinnerHold> runningSpinner_;
  std::weak_ptr<platform::ui::ViewController> expiryScreen_;
  bool expiryOnScreen_ = false;
  bool expiryScreenGiven_ = false;
  bool envelopeReadByCaller_ = false;
  std::string sentBy_;
};

}  // namespace nvx
