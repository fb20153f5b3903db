/*
 * Turns a payment commit into a small JSON record before it is sent, and turns the records still
 * on disk at start-up into pages that tell the user about those payments. On the way out,
 * journaled takes the record from the prepared fields, and its wrapped send writes it before
 * sending. At the next start, leftBehind parses what remains and showLeftBehind stacks a page for
 * each record, handing the page the record's file. PaymentJournal does the storing and the paid
 * mark; the meaning of the other members is decided here.
 */
#include "pay/CommitJournal.h"

#include "pay/PayMoney.h"
#include "pay/SwipeCommon.h"
#include "pay/SwipeTimeOutViewController.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UtcNow.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

namespace {

constexpr std::string_view kJournalTag = "CommitJournal";
// Each commit's record is "commit-<time>-<process>-<n>.json"; an earlier version kept its one
// record in "commit.json".
constexpr std::string_view kCommitKind = "commit";
constexpr const char* kLegacyName = "commit.json";
// These keys are on disk: renaming one makes records already written lose that member when read.
constexpr const char* kQueryKey = "query";
constexpr const char* kSeriesKey = "series";

using platform::Json;

// A missing member and one that is not a string both give nothing; a caller that must tell them
// apart looks at the member itself.
std::optional<std::string> textMember(const Json& json, const char* key) {
  const Json* value = platform::json::member(json, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// busid, amount and time must be strings, though they may be empty. srcsid may be missing, but one
// of another type refuses the whole record: "srcsid":7 gives nothing, while "query":7 only drops
// the query number.
std::optional<CommitJournal::Record> readRecord(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  auto busid = textMember(json, "busid");
  auto amount = textMember(json, "amount");
  auto time = textMember(json, "time");
  if (!busid || !amount || !time) return std::nullopt;
  const Json* srcsid = platform::json::member(json, "srcsid");
  if (srcsid && !srcsid->is_string()) return std::nullopt;
  // The members a later version added are read leniently: without them (or unreadable) the record
  // keeps the meaning it had, a payment in doubt named by its srcsid.
  return CommitJournal::Record{*busid,
                               *amount,
                               textMember(json, "srcsid"),
                               *time,
                               textMember(json, kQueryKey),
                               PaymentJournal::isMarkedPaid(json),
                               textMember(json, kSeriesKey),
                               PaymentJournal::paidSerial(json)};
}

}  // namespace

// A transfer with only series "000007" shows 000007 while in doubt; once paid with sysref "ZZ1" it
// shows no query number here.
std::optional<std::string> CommitJournal::Record::shownQueryNumber() const {
  if (queryNumber) return queryNumber;
  if (srcsid) return srcsid;
  if (sysref) return std::nullopt;
  return series;
}

std::optional<CommitJournal::Record> CommitJournal::read(const platform::Path& file) {
  auto bytes = platform::fs::read(file);
  auto json = bytes ? platform::json::parse(*bytes) : std::nullopt;
  return json ? readRecord(*json) : std::nullopt;
}

platform::Path CommitJournal::folder() { return PaymentJournal::folder(); }

platform::Path CommitJournal::legacyFile() { return folder() / kLegacyName; }

// A missing busid or amount is kept as an empty string, which readRecord still accepts. The record
// starts unpaid and without a sysref.
CommitJournal::Record CommitJournal::recordOf(const std::vector<platform::net::PostField>& fields,
                                              std::optional<std::string> queryNumber) {
  return Record{swipe::fieldValue(fields, "busid").value_or(""),
                swipe::fieldValue(fields, "amount").value_or(""),
                swipe::fieldValue(fields, "srcsid"),
                platform::utcNowText(),
                std::move(queryNumber),
                false,
                swipe::fieldValue(fields, kSeriesKey)};
}

// An absent optional gets no key at all, so readRecord finds it absent again.
std::optional<platform::Path> CommitJournal::write(const Record& record) {
  Json json = Json::object();
  json["busid"] = record.busid;
  json["amount"] = record.amount;
  if (record.srcsid) json["srcsid"] = *record.srcsid;
  json["time"] = record.time;
  if (record.queryNumber) json[kQueryKey] = *record.queryNumber;
  if (record.paid) json[PaymentJournal::kPaidKey] = true;
  if (record.series) json[kSeriesKey] = *record.series;
  if (record.sysref) json[PaymentJournal::kSerialKey] = *record.sysref;
  return PaymentJournal::add(kCommitKind, json);
}

void CommitJournal::clear(const platform::Path& file) { PaymentJournal::remove(file); }

std::string CommitJournal::notStartedText() { return PaymentJournal::notStartedText(); }

std::vector<CommitJournal::Entry> CommitJournal::leftBehind() {
  std::vector<Entry> entries;
  for (auto& stored : PaymentJournal::records(kCommitKind, {kLegacyName},
                                              [](const Json& json) { return readRecord(json).has_value(); })) {
    // The dereference relies on the filter above having accepted this same JSON.
    entries.push_back({std::move(stored.file), *readRecord(stored.record)});
  }
  return entries;
}

bool CommitJournal::showLeftBehind(platform::ui::NavigationController& navigation) {
  auto entries = leftBehind();
  // What 返回首页 on the lowest page shows next: a page already over the root (another journal's).
  std::shared_ptr<platform::ui::ViewController> below;
  // With only the root on the stack, below stays null and the lowest page has no next page.
  if (navigation.stack().size() > 1) below = navigation.topViewController();
  for (auto& entry : entries) {
    const bool made = entry.record.paid;
    platform::log::info(kJournalTag, made ? "a payment of the last run was made and its page not seen: its page opens"
                                          : "a commit of the last run had no judged reply: its time-out page opens");
    std::vector<platform::net::PostField> fields{{"amount", entry.record.amount}};
    // The chosen number travels as srcsid whichever member it came from: srcsid "W1" with query
    // "WO1" opens a page naming WO1.
    if (const auto query = entry.record.shownQueryNumber()) fields.push_back({"srcsid", *query});
    auto page = std::static_pointer_cast<SwipeTimeOutViewController>(swipe::timeOutPage(fields, std::move(entry.file)));
    page->setPaymentMade(made);
    if (made) page->setSerialNumber(entry.record.sysref);
    page->setNextPage(below);
    // The newest ends on top; 返回首页 on it shows the one before.
    navigation.push(page, false);
    // With records A, B, C, oldest first, C ends on top and leads to B, then B to A.
    below = page;
  }
  return !entries.empty();
}

PayOperations::Prepared CommitJournal::journaled(PayOperations::Prepared prepared,
                                                 std::optional<int64_t> orderAmountFen) {
  // Shared by the returned commit and its send: empty until send runs, then the file written, or
  // still empty when writing failed.
  auto record = std::make_shared<std::optional<platform::Path>>();
  prepared.record = record;
  Record kept = recordOf(prepared.fields);
  // An amount the commit names itself is kept; only an empty one is filled, and only from a
  // positive order amount.
  if (kept.amount.empty() && orderAmountFen && *orderAmountFen > 0) kept.amount = PayMoney::yuanFromFen(*orderAmountFen);
  // The earlier send is moved into the closure before the closure replaces it, so the call inside
  // reaches the real request and not itself.
  prepared.send = [send = std::move(prepared.send), record, fields = std::move(kept)] {
    // On disk before the request can leave: a run that dies from here on leaves the trace. Without
    // it nothing goes: a commit whose reply was lost would leave no page at the next start.
    *record = write(fields);
    if (!*record) return notStarted<Committed>();
    return send();
  };
  return prepared;
}

}  // namespace nvx
