#include "net/Reply.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"

namespace nvx {

std::string_view replyKindName(ReplyKind kind) {
  switch (kind) {
    case ReplyKind::Ok: return "Ok";
    case ReplyKind::Refused: return "Refused";
    case ReplyKind::NotSent: return "NotSent";
    case ReplyKind::OutcomeUnknown: return "OutcomeUnknown";
    case ReplyKind::Expired: return "Expired";
  }
  return "?";
}

namespace reply_detail {
void logDropped(const char* what) {
  platform::log::warning("Reply", std::string("a ") + what + " was dropped without having run");
}
}  // namespace reply_detail

ReplyKind replyKindOf(const ServerReply& reply) {
  switch (reply.kind) {
    case FailureKind::None: return ReplyKind::Ok;
    case FailureKind::Server: return ReplyKind::Refused;
    case FailureKind::NotSent:
    case FailureKind::Cancelled: return ReplyKind::NotSent;
    case FailureKind::SessionExpired: return ReplyKind::Expired;
    case FailureKind::OutcomeUnknown:
    case FailureKind::Http:
    case FailureKind::BadReply: return ReplyKind::OutcomeUnknown;
  }
  return ReplyKind::OutcomeUnknown;
}

std::string unreadableDataText() { return platform::Strings::localized("Error_Data"); }

std::optional<platform::Json> readData(const ServerReply& reply) {
  const platform::Json* data = reply.data();
  return data ? *data : platform::Json();
}

std::optional<platform::Json> readRequiredData(const ServerReply& reply) {
  const platform::Json* data = reply.data();
  if (!data || !(data->is_object() || data->is_array())) return std::nullopt;
  return *data;
}

std::optional<Done> readDone(const ServerReply&) { return Done{}; }

}  // namespace nvx
