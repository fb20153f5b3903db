/*
 * Keeps a JSON record of each bet order on disk while its outcome is open, with PaymentJournal
 * doing the file work. betOrder writes the record, sends the order and lets the reply decide
 * whether the file stays. At the next start showLeftBehind gathers the files that remain, sorts
 * them by time and hands both the orders and their files to a single time-out page. Nothing is
 * kept in memory between these calls: the files are the only link between one run and the next, so
 * the keys write() uses must stay those readOrderRecord() looks for.
 */
#include "lottery/core/LotteryOrderJournal.h"

#include <algorithm>

#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/MStubBase.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UtcNow.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery {

namespace {

constexpr std::string_view kOrderJournalTag = "LotteryOrderJournal";
// A record's file: "lotteryorder-<time>-<process>-<n>.json"; the earlier single file is
// "lotteryorder.json".
constexpr std::string_view kOrderRecordKind = "lotteryorder";
constexpr const char* kLegacyName = "lotteryorder.json";
constexpr const char* kSeriesKey = "series";

using platform::Json;

// The total must be a JSON integer: 36 reads, while 36.5 and "36" make the whole record
// unreadable.
std::optional<LotteryOrderJournal::Record> readOrderRecord(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  auto lotteryId = platform::json::textOnly(json, "lottery");
  auto period = platform::json::textOnly(json, "period");
  auto time = platform::json::textOnly(json, "time");
  const Json* total = platform::json::member(json, "totalYuan");
  if (!lotteryId || !period || !time || !total || !total->is_number_integer()) return std::nullopt;
  // The serial a later version added is read leniently: without it the record names the order as
  // it always did.
  std::optional<std::string> series = platform::json::textOnly(json, kSeriesKey);
  // An empty serial counts as none, as in recordOf(), so both compare equal in sameOrder().
  if (series && series->empty()) series.reset();
  return LotteryOrderJournal::Record{*lotteryId, *period, total->get<int64_t>(), *time, std::move(series)};
}

}  // namespace

platform::Path LotteryOrderJournal::folder() { return PaymentJournal::folder(); }

std::string LotteryOrderJournal::notStartedText() { return PaymentJournal::notStartedText(); }

platform::Path LotteryOrderJournal::legacyFile() { return folder() / kLegacyName; }

LotteryOrderJournal::Record LotteryOrderJournal::recordOf(const LotteryBetOrder& order) {
  std::optional<std::string> series;
  // The loop does not stop at the first match: if the key occurred twice, the last value that is
  // not empty would win.
  for (const auto& field : order.payment) {
    if (field.key == kSeriesKey && !field.value.empty()) series = field.value;
  }
  return Record{order.lotteryId, order.period, order.totalYuan, platform::utcNowText(), std::move(series)};
}

std::optional<LotteryOrderJournal::Record> LotteryOrderJournal::read(const platform::Path& file) {
  auto bytes = platform::fs::read(file);
  auto json = bytes ? platform::json::parse(*bytes) : std::nullopt;
  return json ? readOrderRecord(*json) : std::nullopt;
}

std::optional<platform::Path> LotteryOrderJournal::write(const Record& record) {
  Json json = Json::object();
  json["lottery"] = record.lotteryId;
  json["period"] = record.period;
  json["totalYuan"] = record.totalYuan;
  json["time"] = record.time;
  if (record.series) json[kSeriesKey] = *record.series;
  auto file = PaymentJournal::add(kOrderRecordKind, json);
  if (!file) platform::log::warning(kOrderJournalTag, "bet order record not written");
  return file;
}

void LotteryOrderJournal::clear(const platform::Path& file) { PaymentJournal::remove(file); }

std::vector<LotteryOrderJournal::Entry> LotteryOrderJournal::leftBehind() {
  std::vector<Entry> entries;
  for (auto& stored : PaymentJournal::records(kOrderRecordKind, {kLegacyName},
                                              [](const Json& json) { return readOrderRecord(json).has_value(); })) {
    // The optional is dereferenced unchecked because records() was given this same reader as its
    // test of what to return.
    entries.push_back({std::move(stored.file), *readOrderRecord(stored.record)});
  }
  // The UTC texts have a fixed width, so comparing them as strings puts them in order of time:
  // "…T02:59:00Z" comes before "…T03:00:00Z". Orders of the same second keep the order in which
  // they were listed.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.record.time < b.record.time; });
  return entries;
}

bool LotteryOrderJournal::showLeftBehind(platform::ui::NavigationController& navigation) {
  auto entries = leftBehind();
  if (entries.empty()) return false;
  std::vector<Record> orders;
  for (const auto& entry : entries) {
    platform::log::info(kOrderJournalTag, "a bet order of the last run had no judged reply (game " +
                                              entry.record.lotteryId + ", period " + entry.record.period +
                                              "): its time-out page opens");
    orders.push_back(entry.record);
  }
  auto page = LotteryOrderTimeOut::create(std::move(orders));
  // The page gets the files before it is pushed, so it already has them when the user can leave
  // it.
  for (auto& entry : entries) page->holdRecord(std::move(entry.file));
  navigation.push(page, false);
  return true;
}

std::shared_ptr<MStubBase> LotteryOrderJournal::betOrder(const LotteryBetOrder& order,
                                                         ReplyCallback<LotteryBetOrderResult> done) {
  // On disk before the request can leave: a run that dies from here on leaves the trace. Without
  // it the order does not leave at all: an order the next start could not tell of may take money.
  auto file = write(recordOf(order));
  if (!file) {
    auto callback = std::make_shared<ReplyCallback<LotteryBetOrderResult>>(std::move(done));
    // The reply goes through the main loop instead of being called here, and the caller still gets
    // a stub, as on the normal path.
    platform::dispatchMain([callback] { std::move(*callback)(PaymentJournal::notStarted<LotteryBetOrderResult>()); });
    return MStubBase::create();
  }
  // Each closure carries its own file, so orders under way together settle only their own records.
  // The shared_ptr lets done be moved from, although the captures of a lambda that is not mutable
  // are const.
  return LotteryOperations::betOrder(
      order, [done = std::make_shared<ReplyCallback<LotteryBetOrderResult>>(std::move(done)),
              file = *file](Reply<LotteryBetOrderResult> reply) {
        // Worked out before the reply is moved into done. A refused order gives false and its
        // record goes; a reply cut short gives true.
        const bool keep = reply.wasCancelled() || reply.isOutcomeUnknown();
        PaymentJournal::judge(file, keep, [&] { std::move(*done)(std::move(reply)); });
      });
}

}  // namespace nvx::lottery
