#include "mall/MallOrderJournal.h"

#include <algorithm>
#include <filesystem>

#include "platform/foundation/Log.h"
#include "platform/foundation/SetAside.h"

namespace nvx {

namespace {

using platform::Json;

constexpr std::string_view kMallOrderJournalTag = "MallOrderJournal";

// {"orders": [{"members": {...}, "orderNo": "..."}, ...]}; a run of an earlier version left the
// members of its one order in flight as the whole file.
std::optional<std::vector<MallOrderJournal::Record>> parse(const std::string& bytes) {
  auto json = platform::json::parse(bytes);
  if (!json || !json->is_object()) return std::nullopt;
  const Json* orders = platform::json::member(*json, "orders");
  if (!orders) return std::vector<MallOrderJournal::Record>{{*json, std::nullopt}};
  if (!orders->is_array()) return std::nullopt;
  std::vector<MallOrderJournal::Record> out;
  for (const auto& entry : *orders) {
    const Json* members = platform::json::member(entry, "members");
    const Json* orderNo = platform::json::member(entry, "orderNo");
    if (!members || !members->is_object() || (orderNo && (!orderNo->is_string() || orderNo->get_ref<const std::string&>().empty())))
      return std::nullopt;
    out.push_back({*members, orderNo ? std::optional<std::string>(orderNo->get<std::string>()) : std::nullopt});
  }
  return out;
}

bool store(const std::vector<MallOrderJournal::Record>& records) {
  const platform::Path path = MallOrderJournal::file();
  if (records.empty()) {
    std::error_code error;
    std::filesystem::remove(path, error);
    return !error;
  }
  Json orders = Json::array();
  for (const auto& record : records) {
    Json entry = Json::object({{"members", record.members}});
    if (record.orderNo) entry["orderNo"] = *record.orderNo;
    orders.push_back(std::move(entry));
  }
  if (platform::fs::writeAtomic(path, Json::object({{"orders", std::move(orders)}}).dump())) return true;
  platform::log::warning(kMallOrderJournalTag, "order record not written");
  return false;
}

// The records without those of these members.
std::vector<MallOrderJournal::Record> without(const Json& members) {
  auto records = MallOrderJournal::records();
  std::erase_if(records, [&](const MallOrderJournal::Record& r) { return r.members == members; });
  return records;
}

}  // namespace

platform::Path MallOrderJournal::file() { return platform::Sandbox::root() / "Library" / "Journal" / "mallorder.json"; }

std::vector<MallOrderJournal::Record> MallOrderJournal::records() {
  const platform::Path path = file();
  if (!platform::fs::exists(path)) return {};
  auto bytes = platform::fs::read(path);
  auto records = bytes ? parse(*bytes) : std::nullopt;
  if (records) return *records;
  platform::fs::setAside(path);
  platform::log::warning(kMallOrderJournalTag, "an order record that does not read was set aside");
  return {};
}

std::optional<MallOrderJournal::Record> MallOrderJournal::find(const Json& members) {
  for (auto& record : records()) {
    if (record.members == members) return std::move(record);
  }
  return std::nullopt;
}

bool MallOrderJournal::sending(const Json& members) {
  auto records = without(members);
  records.push_back({members, std::nullopt});
  return store(records);
}

bool MallOrderJournal::made(const Json& members, const std::string& orderNo) {
  if (orderNo.empty()) return sending(members);
  auto records = without(members);
  std::erase_if(records, [&](const Record& r) { return r.orderNo == orderNo; });
  records.push_back({members, orderNo});
  return store(records);
}

void MallOrderJournal::refused(const Json& members) {
  auto records = MallOrderJournal::records();
  const auto before = records.size();
  std::erase_if(records, [&](const Record& r) { return r.members == members && !r.orderNo; });
  if (records.size() != before) store(records);
}

void MallOrderJournal::settled(const std::string& orderNo, const Json* members) {
  auto records = MallOrderJournal::records();
  const auto before = records.size();
  std::erase_if(records, [&](const Record& r) {
    return (!orderNo.empty() && r.orderNo == orderNo) || (members && r.members == *members);
  });
  if (records.size() != before) store(records);
}

}  // namespace nvx
