#include "net/ServerReply.h"

#include "net/NetUiHooks.h"
#include "platform/foundation/Strings.h"

namespace nvx {

namespace {

using platform::Json;
using platform::net::HttpErrorCode;

std::string replyText(std::string_view key) { return platform::Strings::localized(key); }

}  // namespace

bool isBlankServerText(std::string_view text) {
  constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
  while (!text.empty()) {
    if (text.starts_with(kIdeographicSpace)) {
      text.remove_prefix(kIdeographicSpace.size());
    } else if (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n') {
      text.remove_prefix(1);
    } else {
      return false;
    }
  }
  return true;
}

namespace {

bool isSuccessStatus(int httpStatus) { return httpStatus >= 200 && httpStatus < 300; }

NetResult mapData(const Json& data, const std::optional<EntityClass>& entity) {
  if (!entity) return NetResult::json(data);
  if (data.is_array()) {
    std::vector<std::shared_ptr<void>> objects;
    objects.reserve(data.size());
    for (const auto& element : data) objects.push_back(entity->make(element));
    return NetResult::list(entity->type(), std::move(objects));
  }
  return NetResult::object(entity->type(), entity->make(data));
}

}  // namespace

std::string_view failureKindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::None: return "None";
    case FailureKind::NotSent: return "NotSent";
    case FailureKind::OutcomeUnknown: return "OutcomeUnknown";
    case FailureKind::Http: return "Http";
    case FailureKind::BadReply: return "BadReply";
    case FailureKind::Server: return "Server";
    case FailureKind::SessionExpired: return "SessionExpired";
    case FailureKind::Cancelled: return "Cancelled";
  }
  return "?";
}

FailureKind ServerReply::kindOf(HttpErrorCode code) {
  switch (code) {
    case HttpErrorCode::ConnectionRefused:
    case HttpErrorCode::TlsFailure:
    case HttpErrorCode::InvalidRequest:
      return FailureKind::NotSent;
    case HttpErrorCode::Cancelled:
      return FailureKind::Cancelled;
    case HttpErrorCode::TimedOut:
    case HttpErrorCode::ConnectionFailed:   // may be a reset after the request went out
    case HttpErrorCode::ResponseTooLarge:   // the server answered: it may have done it
      return FailureKind::OutcomeUnknown;
    case HttpErrorCode::RedirectRefused:    // the server answered with no verdict on what it did
      return FailureKind::BadReply;
  }
  return FailureKind::OutcomeUnknown;
}

ServerReply ServerReply::judge(int httpStatus, const std::optional<platform::net::HttpError>& error, std::string body,
                               const std::optional<EntityClass>& entity) {
  ServerReply r;
  r.httpStatus = httpStatus;
  r.body = std::move(body);
  // A gateway time-out: the main API may have done it.
  const FailureKind unreadable = httpStatus == 504          ? FailureKind::OutcomeUnknown
                                 : isSuccessStatus(httpStatus) ? FailureKind::BadReply
                                                               : FailureKind::Http;
  if (error) {
    r.kind = kindOf(error->code);
    r.status.setRetCode(std::to_string(httpStatus));
    r.status.setErrMsg(replyText("NetworkConnectionFailed"));
    return r;
  }
  if (r.body.empty()) {
    // A reply without a body after the request went out: nothing says what the server did.
    r.kind = unreadable == FailureKind::BadReply ? FailureKind::OutcomeUnknown : unreadable;
    r.status.setRetCode("0");
    r.status.setErrMsg(replyText("NetworkConnectionFailed"));
    return r;
  }
  platform::Result<Envelope> parsed = ReplyEnvelope::parse(r.body);
  if (!parsed) {
    r.kind = unreadable;
    r.status.setErrMsg(replyText("Error_Data"));
    return r;
  }
  r.envelope = std::move(*parsed);
  const Envelope& envelope = *r.envelope;
  r.status = envelope.status();
  const Json* retData = envelope.retData();

  if (envelope.isOk() && retData) {
    r.kind = FailureKind::None;
    r.status.setErrMsg(replyText("OK"));
    r.result = mapData(*retData, entity);
  } else if (!r.status.hasRetCode() || r.status.retCode().empty()) {
    // An empty code says no more than none of what the server did: never a refusal.
    r.kind = unreadable;
    r.status.setErrMsg(replyText("Error_Data"));
  } else if (envelope.isOk()) {
    r.kind = FailureKind::None;  // a success without data
    r.status.setErrMsg(replyText("ReturnDataIsNil"));
  } else if (envelope.isSessionExpired()) {
    r.kind = FailureKind::SessionExpired;
    r.status.setErrMsg(replyText("Error_Token_Effectiveness"));
  } else {
    r.kind = FailureKind::Server;
    // A refusal always has a text for the prompt: an empty or blank one is as good as none.
    if (!r.status.hasErrMsg() || isBlankServerText(r.status.errMsg())) {
      r.status.setErrMsg(replyText("Error_Unknown"));
    }
  }
  if (httpStatus == 504) r.kind = FailureKind::OutcomeUnknown;
  return r;
}

void ServerReply::claimExpiredLogin(const std::shared_ptr<platform::ui::ViewController>& screen) {
  if (kind != FailureKind::SessionExpired) return;
  takenOver = NetUiHooks::expiredLoginTakenOver(screen);
  unclaimed = !takenOver;
  if (!unclaimed) return;
  // Nobody shows the re-login: the expiry is told in its own words here, rather than the request
  // ending in silence or its caller telling it as another failure; the reply carries them too.
  status.setErrMsg(platform::Strings::localized("Error_Token_Effectiveness"));
  NetUiHooks::promptExpiredLogin(status.errMsg());
}

void ServerReply::readExpiryAsRefusal() {
  if (kind != FailureKind::SessionExpired) return;
  kind = FailureKind::Server;
  const std::optional<std::string> said = envelope ? envelope->errMsg() : std::nullopt;
  status.setErrMsg(said && !isBlankServerText(*said) ? *said : replyText("Error_Unknown"));
}

void ServerReply::claimExpiredLoginOn(const std::shared_ptr<platform::ui::ViewController>& screen) {
  if (kind != FailureKind::SessionExpired) return;
  // Shown on the screen, or, when it is gone or has left its stack, on the screen in front now.
  NetUiHooks::expiredLoginShownOn(*this, screen, {});
  takenOver = true;
}

}  // namespace nvx
