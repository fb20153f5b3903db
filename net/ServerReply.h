// What every server operation hands its completion: how the exchange ended (FailureKind), the
// HTTP status, the envelope when there was one, the status the error ladder gives (with its
// localized message) and the raw body. Callers decide on the kind, never on a message text.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/NetResult.h"
#include "net/ReplyEnvelope.h"
#include "net/RetStatusEntity.h"
#include "platform/net/HttpRequest.h"

namespace platform::ui {
class ViewController;
}

namespace nvx {

enum class FailureKind {
  None,            // "0000": the server did it
  NotSent,         // no connection was made (or the request was refused before it left): the
                   // server never saw it; safe to try again
  OutcomeUnknown,  // time-out, HTTP 504, connection lost or an empty reply after the request
                   // went out: the server may have done it. Never shown as failed, never resent
                   // blindly
  Http,            // another HTTP status than 2xx (and 504), without a usable envelope
  BadReply,        // a reply that is not JSON or not the envelope's shape
  Server,          // the server answered with a code other than "0000"
  SessionExpired,  // "1012" / "1023": the expired-login handling owns the reply
  Cancelled,       // the caller cancelled the request
};

std::string_view failureKindName(FailureKind kind);

// A server text of nothing but spaces (ASCII or the ideographic one) says nothing to the user.
bool isBlankServerText(std::string_view text);

struct ServerReply {
  FailureKind kind = FailureKind::NotSent;
  int httpStatus = 0;
  std::optional<Envelope> envelope;
  // The status as the error ladder gives it: the server's code and message, or the ladder's
  // localized text ("NetworkConnectionFailed", "Error_Data", "ReturnDataIsNil", ...).
  RetStatusEntity status;
  std::string body;
  // "retData" mapped as the request's entity class says (nothing unless the reply is "0000"
  // with data).
  NetResult result;
  // SessionExpired only: the expired-login handler took the reply over (alert or login screen
  // shown); the caller shows nothing.
  bool takenOver = false;
  // SessionExpired only: the handling was asked and no screen could take the reply over; the
  // expiry's words were prompted, and the status carries them ("Error_Token_Effectiveness").
  bool unclaimed = false;

  bool ok() const { return kind == FailureKind::None; }
  // "retData" of a successful reply, else nullptr.
  const platform::Json* data() const { return ok() && envelope ? envelope->retData() : nullptr; }
  // The message to show for a failure (the ladder's or the server's text).
  const std::string& message() const { return status.errMsg(); }
  // The request layer's older flag: false only for "0000" with data.
  bool isErr() const { return !(envelope && envelope->isOk() && envelope->retData()); }

  // The error ladder, without side effects: the reply to an exchange that ended with this HTTP
  // status, transport error and body, with "retData" mapped into entity. SessionExpired comes
  // back with takenOver false (the asynchronous road then asks the expired-login handling, see
  // claimExpiredLogin).
  static ServerReply judge(int httpStatus, const std::optional<platform::net::HttpError>& error, std::string body,
                           const std::optional<EntityClass>& entity);
  // An expired login: asks the expired-login handling to take it over (on the given screen, else
  // the visible one). When nobody can, the expiry's words are prompted and the reply stays
  // SessionExpired, marked unclaimed, with them ("Error_Token_Effectiveness"). Anything else is
  // left as it is. Main thread.
  void claimExpiredLogin(const std::shared_ptr<platform::ui::ViewController>& screen = nullptr);
  // An expired login of a reply the screen reads itself: shown on that screen as the synchronous
  // road shows it (the login screen at once for "1012", the re-login alert with the server's text
  // for "1023"); a screen gone, or with no navigation stack any more, gives way to the screen in
  // front then (with none on a stack, the asynchronous road's handling).
  void claimExpiredLoginOn(const std::shared_ptr<platform::ui::ViewController>& screen);
  // An expired login of a reply its caller reads by itself: a refusal (Server) like any other
  // code, with the server's own words (the localized "Error_Unknown" when it has none). Anything
  // else is left as it is.
  void readExpiryAsRefusal();
  // The kind of a transport failure.
  static FailureKind kindOf(platform::net::HttpErrorCode code);
};

}  // namespace nvx
