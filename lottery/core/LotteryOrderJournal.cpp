#include "lottery/core/LotteryOrderJournal.h"

#include <filesystem>

#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/MStubBase.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SetAside.h"
#include "platform/foundation/UtcNow.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery {

namespace {

constexpr std::string_view kOrderJournalTag = "LotteryOrderJournal";

using platform::Json;

std::optional<LotteryOrderJournal::Record> readRecord(const std::string& bytes) {
  auto json = platform::json::parse(bytes);
  if (!json || !json->is_object()) return std::nullopt;
  auto lotteryId = platform::json::textOnly(*json, "lottery");
  auto period = platform::json::textOnly(*json, "period");
  auto time = platform::json::textOnly(*json, "time");
  const Json* total = platform::json::member(*json, "totalYuan");
  if (!lotteryId || !period || !time || !total || !total->is_number_integer()) return std::nullopt;
  return LotteryOrderJournal::Record{*lotteryId, *period, total->get<int64_t>(), *time};
}

}  // namespace

platform::Path LotteryOrderJournal::file() {
  return platform::Sandbox::root() / "Library" / "Journal" / "lotteryorder.json";
}

LotteryOrderJournal::Record LotteryOrderJournal::recordOf(const LotteryBetOrder& order) {
  return Record{order.lotteryId, order.period, order.totalYuan, platform::utcNowText()};
}

bool LotteryOrderJournal::write(const Record& record) {
  Json json = Json::object();
  json["lottery"] = record.lotteryId;
  json["period"] = record.period;
  json["totalYuan"] = record.totalYuan;
  json["time"] = record.time;
  if (platform::fs::writeAtomic(file(), platform::json::dump(json))) return true;
  platform::log::warning(kOrderJournalTag, "bet order record not written");
  return false;
}

void LotteryOrderJournal::clear() {
  std::error_code error;
  std::filesystem::remove(file(), error);
}

std::optional<LotteryOrderJournal::Record> LotteryOrderJournal::leftBehind() {
  const platform::Path path = file();
  if (!platform::fs::exists(path)) return std::nullopt;
  auto bytes = platform::fs::read(path);
  auto record = bytes ? readRecord(*bytes) : std::nullopt;
  if (record) return record;
  platform::fs::setAside(path);
  platform::log::warning(kOrderJournalTag, "a bet order record that does not read was set aside: no page for it");
  return std::nullopt;
}

bool LotteryOrderJournal::showLeftBehind(platform::ui::NavigationController& navigation) {
  auto record = leftBehind();
  if (!record) return false;
  platform::log::info(kOrderJournalTag, "a bet order of the last run had no judged reply (game " + record->lotteryId +
                                            ", period " + record->period + "): its time-out page opens");
  navigation.push(LotteryOrderTimeOut::create(), false);
  clear();
  return true;
}

std::shared_ptr<MStubBase> LotteryOrderJournal::betOrder(const LotteryBetOrder& order,
                                                         ReplyCallback<LotteryBetOrderResult> done) {
  // On disk before the request can leave: a run that dies from here on leaves the trace.
  write(recordOf(order));
  return LotteryOperations::betOrder(
      order, [done = std::make_shared<ReplyCallback<LotteryBetOrderResult>>(std::move(done))](
                 Reply<LotteryBetOrderResult> reply) {
        const bool stopped = reply.wasCancelled();
        std::move(*done)(std::move(reply));
        if (!stopped) clear();
      });
}

}  // namespace nvx::lottery
