// Texts the fines' screens share: the string table's texts and formats filled, and the plate as
// the fines show it.
#pragma once
#include <string>
#include <string_view>

#include "net/Reply.h"

namespace nvx::traffic {

// The string table's text of key.
std::string localized(std::string_view key);
// The first "%@", "%d" or "%s" of format replaced by value.
std::string fill(std::string_view format, std::string_view value);
// A plate that passes the plate rule as its first two characters, " · " and the rest; any other
// text (none at all included) as " · ".
std::string plateDisplay(std::string_view plate);

// What a failed request shows: the transport's key (localized) when nothing reached the server,
// else the reply's own text (the server's, or the client's for a reply that cannot be judged).
template <class T>
std::string failureText(const Reply<T>& reply, std::string_view transportKey = "NetWord_Failed") {
  if (reply.isNotSent() || reply.text().empty()) return localized(transportKey);
  return reply.text();
}

// Whether a failed request got an answer of the server (a refusal, an expired login, a reply that
// cannot be read), rather than none at all (not sent, no connection, a time-out).
template <class T>
bool wasAnswered(const Reply<T>& reply) {
  if (reply.isNotSent()) return false;
  return !reply.isOutcomeUnknown() || reply.text() != localized("NetworkConnectionFailed");
}

// A failed request that got no answer, told in the fines' words for a failed exchange
// ("NetWord_Failed") and of the same kind (not sent, or its outcome unknown); any other reply as
// it came.
template <class T>
Reply<T> noAnswerAsNetWordFailed(Reply<T> reply) {
  if (reply.isOk() || reply.wasCancelled() || wasAnswered(reply)) return reply;
  const std::string failed = localized("NetWord_Failed");
  return reply.isOutcomeUnknown() ? Reply<T>::outcomeUnknown(failed) : Reply<T>::notSent(failed);
}

}  // namespace nvx::traffic
