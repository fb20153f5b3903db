/*
 * Keeps payment records as JSON files in one folder, so that a payment still in doubt can be found
 * at the next start. add writes a record before the payment is sent, markPaid rewrites it with the
 * outcome, and records reads the folder back. While a reply is judged, judge holds its record in a
 * process-wide slot, where a page can claim it with takeJudged and keep it in RecordsOnPage until
 * the page is left. An unclaimed record is deleted or kept, as the caller of judge chose.
 */
#include "net/PaymentJournal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <utility>

#include <unistd.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/SetAside.h"
#include "platform/foundation/Strings.h"

namespace nvx {

namespace {

constexpr std::string_view kPaymentJournalTag = "PaymentJournal";
constexpr std::string_view kRecordSuffix = ".json";

// The count is atomic, so threads can name records at the same time; judged has no such guard, so
// judge and takeJudged must run on one thread.
struct PaymentJournalState {
  std::atomic<uint64_t> written{0};
  // The record of the reply being judged, until a page takes it.
  std::optional<platform::Path> judged;
};
PaymentJournalState& journalState() { return platform::Process::current().shared<PaymentJournalState>(); }

// "<kind>-...json": temp files start with a dot and set-aside ones end in ".damaged".
bool isRecordOf(std::string_view kind, const std::string& name) {
  // The length test comes first so that name[kind.size()] is in range. For the kind "pay" a name
  // needs more than 3 + 1 + 5 = 9 characters: "pay-1.json" passes, "pay-.json" does not.
  return name.size() > kind.size() + 1 + kRecordSuffix.size() && name.starts_with(kind) && name[kind.size()] == '-' &&
         name.ends_with(kRecordSuffix);
}

// A name no record of the folder has: the time, this process and a count, so that two records of
// one millisecond, or of two runs that share a process id, never share a file. Fixed widths: the
// names of one kind sort in the order their records were written.
platform::Path newRecordFile(std::string_view kind) {
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().wallNow().time_since_epoch()).count();
  for (;;) {
    char tail[64];
    std::snprintf(tail, sizeof tail, "-%013lld-%d-%08llu", static_cast<long long>(now), static_cast<int>(::getpid()),
                  static_cast<unsigned long long>(journalState().written.fetch_add(1)));
    platform::Path file = PaymentJournal::folder() / (std::string(kind) + tail + std::string(kRecordSuffix));
    // On a clash the loop tries again with the next count; the time stays the one taken above.
    if (!platform::fs::exists(file)) return file;
  }
}

}  // namespace

platform::Path PaymentJournal::folder() { return platform::Sandbox::root() / "Library" / "Journal"; }

std::string PaymentJournal::notStartedText() { return platform::Strings::localized(kNotStartedKey); }

std::optional<platform::Path> PaymentJournal::add(std::string_view kind, const platform::Json& record) {
  platform::Path file = newRecordFile(kind);
  if (replace(file, record)) return file;
  // A record that may not outlive a power loss stops the payment before it is sent; one left in
  // the folder would name at the next start a payment that never left.
  (void)platform::fs::removeDurably(file);
  return std::nullopt;
}

bool PaymentJournal::replace(const platform::Path& file, const platform::Json& record) {
  if (platform::fs::writeAtomic(file, platform::json::dump(record))) return true;
  platform::log::warning(kPaymentJournalTag, "a payment record was not written: " + file.filename().string());
  return false;
}

bool PaymentJournal::remove(const platform::Path& file) {
  const platform::Status removed = platform::fs::removeDurably(file);
  if (removed) return true;
  platform::log::warning(kPaymentJournalTag, "a payment record stays: " + file.filename().string() + ": " + removed.message());
  return false;
}

void PaymentJournal::setAside(const platform::Path& file, std::string_view what) {
  platform::fs::setAside(file);
  platform::log::warning(kPaymentJournalTag, std::string(what) + " that does not read was set aside: nothing opens for it");
}

std::vector<PaymentJournal::Stored> PaymentJournal::records(std::string_view kind, const std::vector<std::string>& older,
                                                            const std::function<bool(const platform::Json&)>& reads) {
  const platform::Path dir = folder();
  std::vector<std::string> names;
  // Older names are matched exactly and come first in the result, ahead of the kind's own files.
  for (const auto& name : older) {
    if (platform::fs::exists(dir / name)) names.push_back(name);
  }
  for (auto& name : platform::fs::list(dir)) {
    if (isRecordOf(kind, name)) names.push_back(std::move(name));
  }
  std::vector<Stored> stored;
  for (const auto& name : names) {
    const platform::Path path = dir / name;
    if (platform::fs::isDirectory(path)) continue;
    auto bytes = platform::fs::read(path);
    auto json = bytes ? platform::json::parse(*bytes) : std::nullopt;
    // reads is asked only about content that parsed. A file that cannot be read, does not parse or
    // is refused by reads is set aside, and the loop goes on with the others.
    if (json && reads(*json)) {
      stored.push_back({path, std::move(*json)});
      continue;
    }
    setAside(path, "a " + std::string(kind) + " record");
  }
  return stored;
}

void PaymentJournal::judge(std::optional<platform::Path> record, bool keepUntaken, const std::function<void()>& judge) {
  auto& state = journalState();
  // The outer record is saved so that calls can nest: with A in the slot, a nested call for B
  // offers B while it runs and puts A back afterwards.
  auto outer = std::exchange(state.judged, std::move(record));
  judge();
  auto untaken = std::exchange(state.judged, std::move(outer));
  // Empty when a page took the record, whose removal is then up to that page, or when no record
  // was given.
  if (!untaken) return;
  if (keepUntaken) {
    platform::log::info(kPaymentJournalTag, "no page told of a payment in doubt: its record stays for the next start");
    return;
  }
  remove(*untaken);
}

// Empties the slot, so a second call gets nothing and judge leaves the record's file alone. The
// result can go straight to RecordsOnPage::hold, which ignores an empty one.
std::optional<platform::Path> PaymentJournal::takeJudged() { return std::exchange(journalState().judged, std::nullopt); }

bool PaymentJournal::markPaid(const platform::Path& file, const std::optional<std::string>& serial) {
  auto bytes = platform::fs::read(file);
  auto record = bytes ? platform::json::parse(*bytes) : std::nullopt;
  // Only an object can take the two keys; its other fields are kept by the rewrite below.
  if (!record || !record->is_object()) {
    platform::log::warning(kPaymentJournalTag, "a paid record does not read and keeps its doubt: " + file.filename().string());
    return false;
  }
  (*record)[kPaidKey] = true;
  if (serial && !serial->empty()) (*record)[kSerialKey] = *serial;
  return replace(file, *record);
}

std::optional<std::string> PaymentJournal::paidSerial(const platform::Json& record) {
  auto serial = platform::json::textOnly(record, kSerialKey);
  if (!serial || serial->empty()) return std::nullopt;
  return serial;
}

// Only a boolean true counts: a text "true" or a number 1 leaves the record unpaid.
bool PaymentJournal::isMarkedPaid(const platform::Json& record) {
  const platform::Json* paid = platform::json::member(record, kPaidKey);
  return paid && paid->is_boolean() && paid->get<bool>();
}

void RecordsOnPage::hold(std::optional<platform::Path> file) {
  if (file) files_.push_back(std::move(*file));
}

void RecordsOnPage::left() {
  // The list is emptied before the removals, so a second call finds nothing to remove.
  for (const auto& file : std::exchange(files_, {})) PaymentJournal::remove(file);
}

}  // namespace nvx
