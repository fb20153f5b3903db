/*
 * Turns the request layer's judgement of a reply into one of five outcomes, with the words and the
 * common data readers that readReply uses. It also keeps an optional, process-wide record of the
 * source places that read a Json reply, filled by noteJsonRead and guarded by one mutex, with an
 * atomic flag as a quick way out when nothing is recorded.
 */
#include "net/Reply.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>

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

namespace {
// The places read so far and the file they go to. A run's processes (the suite's tests run side by
// side) append to one file: each place is one write of one line, which O_APPEND keeps whole.
struct ReadRecord {
  std::mutex mutex;
  int fd = -1;
  std::set<std::string> seen;

  // Call with the mutex held, unless no other thread can reach the object yet. An empty path or a
  // failed open both leave fd at -1, which means no recording.
  void openLocked(const std::string& path) {
    if (fd >= 0) ::close(fd);
    fd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    seen.clear();
  }
};
// Spares noteJsonRead the lock and the text building when off. Relaxed order is enough because fd
// and seen are only relied on under the mutex.
std::atomic<bool> recording{false};

ReadRecord& readRecord() {
  static ReadRecord* record = [] {
    auto* made = new ReadRecord;  // never destroyed: a read in another static's destructor may come late
    const char* path = std::getenv("NVX_REPLY_READS");
    made->openLocked(path ? path : "");
    recording.store(made->fd >= 0, std::memory_order_relaxed);
    return made;
  }();
  return *record;
}
}  // namespace

void noteJsonRead(ReadPlace where) {
  // Must come before the flag is tested: the first call reads the environment and sets the flag,
  // which until then is false.
  ReadRecord& record = readRecord();
  if (!recording.load(std::memory_order_relaxed)) return;
  std::string line = std::string(where.file) + ":" + std::to_string(where.line) + "\n";
  std::lock_guard lock(record.mutex);
  // fd is tested again because recordJsonReadsTo may have switched the file off since the flag was
  // read. A place already in seen is not written twice, and the lock keeps fd open during the
  // write.
  if (record.fd < 0 || !record.seen.insert(line).second) return;
  (void)!::write(record.fd, line.data(), line.size());
}

void recordJsonReadsTo(const std::string& path) {
  ReadRecord& record = readRecord();
  std::lock_guard lock(record.mutex);
  record.openLocked(path);
  recording.store(record.fd >= 0, std::memory_order_relaxed);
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
  // Reached only by a value outside the enumerators, which gets the cautious answer that the
  // server may have acted.
  return ReplyKind::OutcomeUnknown;
}

std::string unreadableDataText() { return platform::Strings::localized("Error_Data"); }

std::string unusableDataText(const ServerReply& reply) {
  if (reply.data()) return unreadableDataText();
  return platform::Strings::localized("ReturnDataIsNil");
}

std::optional<platform::Json> readData(const ServerReply& reply) {
  const platform::Json* data = reply.data();
  // The optional is filled either way, so readReply gives Ok with a null Json for a "0000" without
  // data, never OutcomeUnknown.
  return data ? *data : platform::Json();
}

std::optional<platform::Json> readRequiredData(const ServerReply& reply) {
  const platform::Json* data = reply.data();
  // An empty list or object passes; "retData":5 does not, and readReply then answers
  // OutcomeUnknown with the "Error_Data" text.
  if (!data || !(data->is_object() || data->is_array())) return std::nullopt;
  return *data;
}

std::optional<platform::Json> readAnyData(const ServerReply& reply) {
  const platform::Json* data = reply.data();
  if (!data) return std::nullopt;
  return *data;
}

// Looks at nothing, since readReply calls a reader only after the reply was judged Ok.
std::optional<Done> readDone(const ServerReply&) { return Done{}; }

}  // namespace nvx
