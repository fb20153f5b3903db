#include "mall/MallOrderJournal.h"

#include <algorithm>
#include <filesystem>

#include "net/PaymentJournal.h"
#include "platform/foundation/UtcNow.h"

namespace nvx {

namespace {

using platform::Json;
using platform::WallTime;

// A billed order: its number and when it was sent, for its age.
struct BilledOrder {
  std::string orderNo;
  WallTime sent;
};

struct JournalFile {
  std::vector<MallOrderJournal::Record> orders;
  std::vector<BilledOrder> billed;
};

std::optional<WallTime> utcTime(const Json* text) {
  if (!text || !text->is_string()) return std::nullopt;
  return platform::utcTimeOf(text->get_ref<const std::string&>());
}

// When the file was last written: no earlier than the send of any order it holds. Now when it
// cannot be told, which no order made before the record can pass either.
WallTime fileTime(const platform::Path& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return platform::clock().wallNow();
  return std::chrono::time_point_cast<platform::Duration>(std::chrono::file_clock::to_sys(written));
}

bool isNumber(const Json* orderNo) {
  return orderNo && orderNo->is_string() && !orderNo->get_ref<const std::string&>().empty();
}

// {"orders": [{"members": {...}, "orderNo": "...", "sent": "yyyy-MM-ddTHH:mm:ssZ",
//              "before": ["...", ...]}, ...],
//  "billed": [{"orderNo": "...", "sent": "..."}, ...]}. An earlier version wrote no "before"; one
// before it no times and no billed list; one before that the members of its one order in flight
// as the whole file.
std::optional<JournalFile> parse(const std::string& bytes, WallTime written) {
  auto json = platform::json::parse(bytes);
  if (!json || !json->is_object()) return std::nullopt;
  const Json* orders = platform::json::member(*json, "orders");
  if (!orders) return JournalFile{{{*json, std::nullopt, written}}, {}};
  if (!orders->is_array()) return std::nullopt;
  JournalFile file;
  for (const auto& entry : *orders) {
    const Json* members = platform::json::member(entry, "members");
    const Json* orderNo = platform::json::member(entry, "orderNo");
    const Json* sent = platform::json::member(entry, "sent");
    if (!members || !members->is_object() || (orderNo && !isNumber(orderNo))) return std::nullopt;
    const auto time = utcTime(sent);
    if (sent && !time) return std::nullopt;
    std::optional<std::set<std::string>> ordersBefore;
    if (const Json* before = platform::json::member(entry, "before")) {
      if (!before->is_array()) return std::nullopt;
      ordersBefore.emplace();
      for (const auto& number : *before) {
        if (!isNumber(&number)) return std::nullopt;
        ordersBefore->insert(number.get<std::string>());
      }
    }
    file.orders.push_back({*members, orderNo ? std::optional<std::string>(orderNo->get<std::string>()) : std::nullopt,
                           time.value_or(written), std::move(ordersBefore)});
  }
  if (const Json* billed = platform::json::member(*json, "billed")) {
    if (!billed->is_array()) return std::nullopt;
    for (const auto& entry : *billed) {
      const Json* orderNo = platform::json::member(entry, "orderNo");
      const auto time = utcTime(platform::json::member(entry, "sent"));
      if (!isNumber(orderNo) || !time) return std::nullopt;
      file.billed.push_back({orderNo->get<std::string>(), *time});
    }
  }
  return file;
}

// Without what has aged past keeping, and without the oldest beyond the bounds.
void prune(JournalFile& file) {
  const WallTime oldest = platform::clock().wallNow() - MallOrderJournal::kKeptFor;
  std::erase_if(file.orders, [&](const MallOrderJournal::Record& r) { return r.sent < oldest; });
  std::erase_if(file.billed, [&](const BilledOrder& b) { return b.sent < oldest; });
  if (file.orders.size() > MallOrderJournal::kMostOrders)
    file.orders.erase(file.orders.begin(), file.orders.end() - MallOrderJournal::kMostOrders);
  if (file.billed.size() > MallOrderJournal::kMostBilled)
    file.billed.erase(file.billed.begin(), file.billed.end() - MallOrderJournal::kMostBilled);
}

JournalFile load() {
  const platform::Path path = MallOrderJournal::file();
  if (!platform::fs::exists(path)) return {};
  auto bytes = platform::fs::read(path);
  auto file = bytes ? parse(*bytes, fileTime(path)) : std::nullopt;
  if (file) {
    prune(*file);
    return std::move(*file);
  }
  PaymentJournal::setAside(path, "a mall order record");
  return {};
}

bool store(JournalFile file) {
  prune(file);
  const platform::Path path = MallOrderJournal::file();
  if (file.orders.empty() && file.billed.empty()) {
    return PaymentJournal::remove(path);
  }
  Json orders = Json::array();
  for (const auto& record : file.orders) {
    Json entry = Json::object({{"members", record.members}, {"sent", platform::utcText(record.sent)}});
    if (record.orderNo) entry["orderNo"] = *record.orderNo;
    if (record.ordersBefore) {
      Json before = Json::array();
      for (const auto& number : *record.ordersBefore) before.push_back(number);
      entry["before"] = std::move(before);
    }
    orders.push_back(std::move(entry));
  }
  Json billed = Json::array();
  for (const auto& b : file.billed) billed.push_back(Json::object({{"orderNo", b.orderNo}, {"sent", platform::utcText(b.sent)}}));
  return PaymentJournal::replace(path, Json::object({{"orders", std::move(orders)}, {"billed", std::move(billed)}}));
}

}  // namespace

platform::Path MallOrderJournal::file() { return PaymentJournal::folder() / "mallorder.json"; }

std::vector<MallOrderJournal::Record> MallOrderJournal::records() { return load().orders; }

std::set<std::string> MallOrderJournal::billedOrders() {
  std::set<std::string> numbers;
  for (auto& b : load().billed) numbers.insert(std::move(b.orderNo));
  return numbers;
}

std::optional<MallOrderJournal::Record> MallOrderJournal::find(const Json& members) {
  for (auto& record : records()) {
    if (record.members == members) return std::move(record);
  }
  return std::nullopt;
}

namespace {

bool writeSending(const Json& members, WallTime sent, std::optional<std::set<std::string>> ordersBefore) {
  auto file = load();
  std::erase_if(file.orders, [&](const MallOrderJournal::Record& r) { return r.members == members; });
  file.orders.push_back({members, std::nullopt, std::chrono::floor<std::chrono::seconds>(sent), std::move(ordersBefore)});
  return store(std::move(file));
}

}  // namespace

bool MallOrderJournal::sending(const Json& members, WallTime sent) { return writeSending(members, sent, std::nullopt); }

bool MallOrderJournal::sending(const Json& members) { return sending(members, platform::clock().wallNow()); }

bool MallOrderJournal::sending(const Json& members, WallTime sent, std::set<std::string> ordersBefore) {
  return writeSending(members, sent, std::move(ordersBefore));
}

bool MallOrderJournal::made(const Json& members, const std::string& orderNo) {
  auto file = load();
  auto it = std::find_if(file.orders.begin(), file.orders.end(), [&](const Record& r) { return r.members == members; });
  // The order left with its record; one without (a file set aside since) is as old as now.
  const WallTime sent = it != file.orders.end() ? it->sent : std::chrono::floor<std::chrono::seconds>(platform::clock().wallNow());
  if (orderNo.empty()) return it != file.orders.end() || sending(members, sent);
  auto ordersBefore = it != file.orders.end() ? it->ordersBefore : std::nullopt;
  std::erase_if(file.orders, [&](const Record& r) { return r.members == members || r.orderNo == orderNo; });
  file.orders.push_back({members, orderNo, sent, std::move(ordersBefore)});
  return store(std::move(file));
}

void MallOrderJournal::refused(const Json& members) {
  auto file = load();
  const auto before = file.orders.size();
  std::erase_if(file.orders, [&](const Record& r) { return r.members == members && !r.orderNo; });
  if (file.orders.size() != before) store(std::move(file));
}

void MallOrderJournal::settled(const std::string& orderNo, const Json* members) {
  auto file = load();
  std::optional<WallTime> sent;
  std::erase_if(file.orders, [&](const Record& r) {
    const bool gone = (!orderNo.empty() && r.orderNo == orderNo) || (members && r.members == *members);
    if (gone && (!sent || r.sent < *sent)) sent = r.sent;
    return gone;
  });
  const bool known = std::any_of(file.billed.begin(), file.billed.end(), [&](const BilledOrder& b) { return b.orderNo == orderNo; });
  if (!orderNo.empty() && !known) {
    file.billed.push_back({orderNo, sent.value_or(std::chrono::floor<std::chrono::seconds>(platform::clock().wallNow()))});
  } else if (!sent) {
    return;
  }
  store(std::move(file));
}

void MallOrderJournal::closed(const std::vector<std::string>& orderNos) {
  auto file = load();
  auto listed = [&](const std::string& number) { return std::find(orderNos.begin(), orderNos.end(), number) != orderNos.end(); };
  const auto before = file.orders.size() + file.billed.size();
  std::erase_if(file.orders, [&](const Record& r) { return r.orderNo && listed(*r.orderNo); });
  std::erase_if(file.billed, [&](const BilledOrder& b) { return listed(b.orderNo); });
  if (file.orders.size() + file.billed.size() != before) store(std::move(file));
}

std::optional<WallTime> MallOrderJournal::mallTime(std::string_view text) {
  // The mall states its times in China Standard Time: UTC+8 all year.
  auto time = platform::civilTime(text, ' ', "");
  if (!time) return std::nullopt;
  return *time - std::chrono::hours(8);
}

}  // namespace nvx
