#include "pay/CommitJournal.h"

#include <mutex>

#include "pay/SwipeCommon.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/SetAside.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UtcNow.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

namespace {

constexpr std::string_view kJournalTag = "CommitJournal";

using platform::Json;

// One writer or reader of the journal at a time: the commit's worker writes, the main thread clears.
struct JournalLock {
  std::mutex mutex;
};
std::mutex& journalMutex() { return platform::Process::current().shared<JournalLock>().mutex; }

std::optional<std::string> textMember(const Json& json, const char* key) {
  const Json* value = platform::json::member(json, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<CommitJournal::Record> parse(const std::string& bytes) {
  auto json = platform::json::parse(bytes);
  if (!json || !json->is_object()) return std::nullopt;
  auto busid = textMember(*json, "busid");
  auto amount = textMember(*json, "amount");
  auto time = textMember(*json, "time");
  if (!busid || !amount || !time) return std::nullopt;
  CommitJournal::Record record{*busid, *amount, textMember(*json, "srcsid"), *time};
  const Json* srcsid = platform::json::member(*json, "srcsid");
  if (srcsid && !srcsid->is_string()) return std::nullopt;
  return record;
}

void setAside(const platform::Path& file) {
  platform::fs::setAside(file);
  platform::log::warning(kJournalTag, "a commit record that does not read was set aside: no page for it");
}

}  // namespace

platform::Path CommitJournal::file() { return platform::Sandbox::root() / "Library" / "Journal" / "commit.json"; }

CommitJournal::Record CommitJournal::recordOf(const std::vector<platform::net::PostField>& fields) {
  return Record{swipe::fieldValue(fields, "busid").value_or(""), swipe::fieldValue(fields, "amount").value_or(""),
                swipe::fieldValue(fields, "srcsid"), platform::utcNowText()};
}

bool CommitJournal::write(const Record& record) {
  Json json = Json::object();
  json["busid"] = record.busid;
  json["amount"] = record.amount;
  if (record.srcsid) json["srcsid"] = *record.srcsid;
  json["time"] = record.time;
  std::lock_guard<std::mutex> guard(journalMutex());
  if (platform::fs::writeAtomic(file(), json.dump())) return true;
  platform::log::warning(kJournalTag, "commit record not written");
  return false;
}

void CommitJournal::clear() {
  std::lock_guard<std::mutex> guard(journalMutex());
  if (const auto removed = platform::fs::removeDurably(file()); !removed.isOk()) {
    platform::log::warning(kJournalTag, "commit record not removed: " + removed.message());
  }
}

std::string CommitJournal::notStartedText() { return platform::Strings::localized("PaymentNotStarted"); }

std::optional<CommitJournal::Record> CommitJournal::leftBehind() {
  std::lock_guard<std::mutex> guard(journalMutex());
  const platform::Path path = file();
  if (!platform::fs::exists(path)) return std::nullopt;
  auto bytes = platform::fs::read(path);
  auto record = bytes ? parse(*bytes) : std::nullopt;
  if (!record) setAside(path);
  return record;
}

bool CommitJournal::showLeftBehind(platform::ui::NavigationController& navigation) {
  auto record = leftBehind();
  if (!record) return false;
  platform::log::info(kJournalTag, "a commit of the last run had no judged reply: its time-out page opens");
  std::vector<platform::net::PostField> fields{{"amount", record->amount}};
  if (record->srcsid) fields.push_back({"srcsid", *record->srcsid});
  navigation.push(swipe::timeOutPage(fields), false);
  clear();
  return true;
}

PayOperations::Prepared CommitJournal::journaled(PayOperations::Prepared prepared) {
  prepared.send = [send = std::move(prepared.send), record = recordOf(prepared.fields)] {
    // On disk before the request can leave: a run that dies from here on leaves the trace. Without
    // it nothing goes: a commit whose reply was lost would leave no page at the next start.
    if (!write(record)) return notStarted<Committed>();
    return send();
  };
  return prepared;
}

}  // namespace nvx
