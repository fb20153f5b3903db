/*
 * Fetches a page with an asynchronous HttpRequest and turns its outcome into one WebResponse.
 * Success, failure and an unsupported scheme all end in a shared Pending, which gives up its
 * completion on first use. The returned cancel empties the same Pending, so a load cancelled in
 * time reports nothing.
 */
#include "platform/ui/HttpWebEngine.h"

#include <memory>
#include <string_view>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequest.h"

namespace platform::ui {

namespace {

using platform::net::HttpErrorCode;
using platform::net::HttpRequest;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

WebErrorCode codeOf(HttpErrorCode code) {
  switch (code) {
    case HttpErrorCode::TimedOut:
      return WebErrorCode::TimedOut;
    case HttpErrorCode::TlsFailure:
      return WebErrorCode::SecureConnectionFailed;
    case HttpErrorCode::ResponseTooLarge:
      return WebErrorCode::TooLarge;
    case HttpErrorCode::InvalidRequest:
    case HttpErrorCode::RedirectRefused:
      return WebErrorCode::BadUrl;
    // Listed without a default, so a compiler can point out a new HttpErrorCode that has no case
    // here.
    case HttpErrorCode::ConnectionFailed:
    case HttpErrorCode::ConnectionRefused:
    case HttpErrorCode::Cancelled:
      break;
  }
  return WebErrorCode::CannotConnect;
}

// The completion, run at most once whichever road ends the load.
struct Pending {
  WebEngine::Completion done;
  void finish(WebResponse response) {
    auto f = std::move(done);
    // A moved-from function has no specified content, so it is emptied by hand, and before the
    // call, in case the completion cancels or finishes again.
    done = nullptr;
    if (f) f(std::move(response));
  }
};

}  // namespace

WebEngine::Cancel HttpWebEngine::load(const WebRequest& request, Completion done) {
  auto pending = std::make_shared<Pending>();
  pending->done = std::move(done);

  if (!startsWithNoCase(request.url, "http://") && !startsWithNoCase(request.url, "https://")) {
    WebError error{WebErrorCode::UnsupportedUrl, "no engine loads this scheme", request.url};
    // A cancel that comes before this runs empties pending, and finish then has nothing to call.
    dispatchMain([pending, error] { pending->finish(WebResponse{error, 0, {}}); });
    return [pending] { pending->done = nullptr; };
  }

  auto http = HttpRequest::make(request.url);
  http->setTimeout(kTimeout);
  // Pages are not API calls: no "ver", "custlev" or MAC stamped into their addresses.
  http->setNeedPostBody(true);
  http->addRequestHeader("Accept", "text/html,application/xhtml+xml,*/*;q=0.8");
  // A copy, since the failure callback runs after the caller's request may be gone.
  const std::string url = request.url;
  http->startAsynchronous(
      [pending](HttpRequest& r) { pending->finish(WebResponse{std::nullopt, r.statusCode(), r.responseData()}); },
      [pending, url](HttpRequest& r) {
        // A general failure to start with; the request's own error, when there is one, replaces
        // the code and message but not the address.
        WebError error{WebErrorCode::CannotConnect, "the page could not be loaded", url};
        if (r.error()) {
          error.code = codeOf(r.error()->code);
          error.message = r.error()->message;
        }
        pending->finish(WebResponse{error, r.statusCode(), {}});
      });
  std::weak_ptr<HttpRequest> weak = http;
  return [pending, weak] {
    // Emptied before the request is cancelled, so a failure callback set off by the cancel reaches
    // nobody.
    pending->done = nullptr;
    if (auto r = weak.lock()) r->cancel();
  };
}

}  // namespace platform::ui
