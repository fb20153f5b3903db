#include "lottery/core/LotteryOrderJournal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include <unistd.h>

#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/MStubBase.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SetAside.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UtcNow.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery {

namespace {

constexpr std::string_view kOrderJournalTag = "LotteryOrderJournal";
// A record's file: "lotteryorder-<time>-<process>-<n>.json"; the earlier single file is
// "lotteryorder.json". Set-aside files end in ".damaged" and temp files start with a dot: neither
// is read as a record.
constexpr std::string_view kOrderRecordPrefix = "lotteryorder";
constexpr std::string_view kOrderRecordSuffix = ".json";

using platform::Json;

std::optional<LotteryOrderJournal::Record> readOrderRecord(const std::string& bytes) {
  auto json = platform::json::parse(bytes);
  if (!json || !json->is_object()) return std::nullopt;
  auto lotteryId = platform::json::textOnly(*json, "lottery");
  auto period = platform::json::textOnly(*json, "period");
  auto time = platform::json::textOnly(*json, "time");
  const Json* total = platform::json::member(*json, "totalYuan");
  if (!lotteryId || !period || !time || !total || !total->is_number_integer()) return std::nullopt;
  return LotteryOrderJournal::Record{*lotteryId, *period, total->get<int64_t>(), *time};
}

bool isOrderRecordName(const std::string& name) {
  return name.size() >= kOrderRecordPrefix.size() + kOrderRecordSuffix.size() && name.starts_with(kOrderRecordPrefix) &&
         name.ends_with(kOrderRecordSuffix);
}

// A name no record of this folder has: the time, this process and a count, so that two orders of
// one second, or of two runs that share a process id, never share a file.
platform::Path newOrderRecordFile() {
  static std::atomic<uint64_t> orderRecordCount{0};
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       platform::clock().wallNow().time_since_epoch())
                       .count();
  for (;;) {
    // Fixed widths: the names of one process sort in the order its records were written.
    char name[96];
    std::snprintf(name, sizeof name, "%.*s-%013lld-%d-%08llu%.*s", static_cast<int>(kOrderRecordPrefix.size()),
                  kOrderRecordPrefix.data(), static_cast<long long>(now), static_cast<int>(::getpid()),
                  static_cast<unsigned long long>(orderRecordCount.fetch_add(1)),
                  static_cast<int>(kOrderRecordSuffix.size()), kOrderRecordSuffix.data());
    const platform::Path file = LotteryOrderJournal::folder() / name;
    if (!platform::fs::exists(file)) return file;
  }
}

}  // namespace

platform::Path LotteryOrderJournal::folder() { return platform::Sandbox::root() / "Library" / "Journal"; }

std::string LotteryOrderJournal::notStartedText() { return platform::Strings::localized(kNotStartedKey); }

platform::Path LotteryOrderJournal::legacyFile() { return folder() / "lotteryorder.json"; }

LotteryOrderJournal::Record LotteryOrderJournal::recordOf(const LotteryBetOrder& order) {
  return Record{order.lotteryId, order.period, order.totalYuan, platform::utcNowText()};
}

std::optional<platform::Path> LotteryOrderJournal::write(const Record& record) {
  Json json = Json::object();
  json["lottery"] = record.lotteryId;
  json["period"] = record.period;
  json["totalYuan"] = record.totalYuan;
  json["time"] = record.time;
  platform::Path file = newOrderRecordFile();
  if (platform::fs::writeAtomic(file, platform::json::dump(json))) return file;
  platform::log::warning(kOrderJournalTag, "bet order record not written");
  return std::nullopt;
}

void LotteryOrderJournal::clear(const platform::Path& file) {
  if (const auto removed = platform::fs::removeDurably(file); !removed.isOk()) {
    platform::log::warning(kOrderJournalTag, "a bet order record stays: " + removed.message());
  }
}

std::vector<LotteryOrderJournal::Entry> LotteryOrderJournal::leftBehind() {
  std::vector<Entry> entries;
  const platform::Path dir = folder();
  for (const auto& name : platform::fs::list(dir)) {
    if (!isOrderRecordName(name)) continue;
    const platform::Path path = dir / name;
    if (platform::fs::isDirectory(path)) continue;
    auto bytes = platform::fs::read(path);
    auto record = bytes ? readOrderRecord(*bytes) : std::nullopt;
    if (record) {
      entries.push_back({path, std::move(*record)});
      continue;
    }
    platform::fs::setAside(path);
    platform::log::warning(kOrderJournalTag, "a bet order record that does not read was set aside: no page for it");
  }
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
  navigation.push(LotteryOrderTimeOut::create(std::move(orders)), false);
  for (const auto& entry : entries) clear(entry.file);
  return true;
}

std::shared_ptr<MStubBase> LotteryOrderJournal::betOrder(const LotteryBetOrder& order,
                                                         ReplyCallback<LotteryBetOrderResult> done) {
  // On disk before the request can leave: a run that dies from here on leaves the trace. Without
  // it the order does not leave at all: an order the next start could not tell of may take money.
  auto file = write(recordOf(order));
  if (!file) {
    auto callback = std::make_shared<ReplyCallback<LotteryBetOrderResult>>(std::move(done));
    platform::dispatchMain([callback] {
      std::move(*callback)(Reply<LotteryBetOrderResult>::notSent(notStartedText()));
    });
    return MStubBase::create();
  }
  return LotteryOperations::betOrder(
      order, [done = std::make_shared<ReplyCallback<LotteryBetOrderResult>>(std::move(done)),
              file = *file](Reply<LotteryBetOrderResult> reply) {
        const bool stopped = reply.wasCancelled();
        std::move(*done)(std::move(reply));
        if (!stopped) clear(file);
      });
}

}  // namespace nvx::lottery
