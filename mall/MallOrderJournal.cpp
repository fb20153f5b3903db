#include "mall/MallOrderJournal.h"

#include <algorithm>
#include <filesystem>

#include "net/PaymentJournal.h"
#include "platform/foundation/UtcNow.h"

namespace nvx {

namespace {

using platform::Json;
using platform::WallTime;

// An order's record: "mallorder-<time>-<process>-<n>.json"; a billed number:
// "mallbilled-...json"; the earlier version's list: "mallorder.json".
constexpr std::string_view kOrderKind = "mallorder";
constexpr std::string_view kBilledKind = "mallbilled";
constexpr const char* kLegacyName = "mallorder.json";

// A billed order: its number and when it was sent, for its age.
struct BilledOrder {
  std::string orderNo;
  WallTime sent;
};

// Each entry with its file; an empty file for one read in place from the earlier list, which
// nothing removes one by one.
struct StoredOrder {
  platform::Path file;
  MallOrderJournal::Record record;
};
struct StoredBilled {
  platform::Path file;
  BilledOrder billed;
};

struct Journal {
  std::vector<StoredOrder> orders;
  std::vector<StoredBilled> billed;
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

// {"members": {...}, "orderNo": "...", "sent": "yyyy-MM-ddTHH:mm:ssZ", "before": ["...", ...]};
// in the earlier list "sent" may be missing (then written stands in).
std::optional<MallOrderJournal::Record> readOrder(const Json& entry, std::optional<WallTime> written) {
  if (!entry.is_object()) return std::nullopt;
  const Json* members = platform::json::member(entry, "members");
  const Json* orderNo = platform::json::member(entry, "orderNo");
  const Json* sent = platform::json::member(entry, "sent");
  if (!members || !members->is_object() || (orderNo && !isNumber(orderNo))) return std::nullopt;
  const auto time = utcTime(sent);
  if (sent ? !time : !written) return std::nullopt;
  std::optional<std::set<std::string>> ordersBefore;
  if (const Json* before = platform::json::member(entry, "before")) {
    if (!before->is_array()) return std::nullopt;
    ordersBefore.emplace();
    for (const auto& number : *before) {
      if (!isNumber(&number)) return std::nullopt;
      ordersBefore->insert(number.get<std::string>());
    }
  }
  return MallOrderJournal::Record{*members, orderNo ? std::optional<std::string>(orderNo->get<std::string>()) : std::nullopt,
                                  time ? *time : *written, std::move(ordersBefore)};
}

Json orderJson(const MallOrderJournal::Record& record) {
  Json entry = Json::object({{"members", record.members}, {"sent", platform::utcText(record.sent)}});
  if (record.orderNo) entry["orderNo"] = *record.orderNo;
  if (record.ordersBefore) {
    Json before = Json::array();
    for (const auto& number : *record.ordersBefore) before.push_back(number);
    entry["before"] = std::move(before);
  }
  return entry;
}

// {"orderNo": "...", "sent": "..."}
std::optional<BilledOrder> readBilled(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const Json* orderNo = platform::json::member(entry, "orderNo");
  const auto time = utcTime(platform::json::member(entry, "sent"));
  if (!isNumber(orderNo) || !time) return std::nullopt;
  return BilledOrder{orderNo->get<std::string>(), *time};
}

Json billedJson(const BilledOrder& billed) {
  return Json::object({{"orderNo", billed.orderNo}, {"sent", platform::utcText(billed.sent)}});
}

// The earlier list: {"orders": [order, ...], "billed": [billed, ...]}. A version before it wrote
// no "before"; one before that no times and no billed list; one before that the members of its
// one order in flight as the whole file.
std::optional<Journal> parseLegacy(const std::string& bytes, WallTime written) {
  auto json = platform::json::parse(bytes);
  if (!json || !json->is_object()) return std::nullopt;
  const Json* orders = platform::json::member(*json, "orders");
  if (!orders) return Journal{{{{}, {*json, std::nullopt, written, std::nullopt}}}, {}};
  if (!orders->is_array()) return std::nullopt;
  Journal journal;
  for (const auto& entry : *orders) {
    auto record = readOrder(entry, written);
    if (!record) return std::nullopt;
    journal.orders.push_back({{}, std::move(*record)});
  }
  if (const Json* billed = platform::json::member(*json, "billed")) {
    if (!billed->is_array()) return std::nullopt;
    for (const auto& entry : *billed) {
      auto b = readBilled(entry);
      if (!b) return std::nullopt;
      journal.billed.push_back({{}, std::move(*b)});
    }
  }
  return journal;
}

// The earlier list's entries, in files of their own once they could all be written (the list
// then goes); else read in place, and the list stays for the next read.
Journal moveLegacy() {
  const platform::Path path = MallOrderJournal::legacyFile();
  if (!platform::fs::exists(path)) return {};
  auto bytes = platform::fs::read(path);
  auto legacy = bytes ? parseLegacy(*bytes, fileTime(path)) : std::nullopt;
  if (!legacy) {
    PaymentJournal::setAside(path, "a mall order list");
    return {};
  }
  std::vector<platform::Path> written;
  bool all = true;
  for (const auto& order : legacy->orders) {
    auto file = all ? PaymentJournal::add(kOrderKind, orderJson(order.record)) : std::nullopt;
    if (file) written.push_back(std::move(*file));
    all = all && file;
  }
  for (const auto& billed : legacy->billed) {
    auto file = all ? PaymentJournal::add(kBilledKind, billedJson(billed.billed)) : std::nullopt;
    if (file) written.push_back(std::move(*file));
    all = all && file;
  }
  // Every entry in a file of its own (read below), or none: an entry is never kept twice.
  if (all && PaymentJournal::remove(path)) return {};
  for (const auto& file : written) PaymentJournal::remove(file);
  return std::move(*legacy);
}

void removeStored(const platform::Path& file) {
  if (!file.empty()) PaymentJournal::remove(file);
}

// Every record and billed number, without what has aged past keeping or is beyond the bounds
// (the oldest go first); those files go.
Journal load() {
  Journal journal = moveLegacy();
  for (auto& stored : PaymentJournal::records(kOrderKind, {}, [](const Json& json) { return readOrder(json, std::nullopt).has_value(); })) {
    journal.orders.push_back({std::move(stored.file), *readOrder(stored.record, std::nullopt)});
  }
  for (auto& stored : PaymentJournal::records(kBilledKind, {}, [](const Json& json) { return readBilled(json).has_value(); })) {
    journal.billed.push_back({std::move(stored.file), *readBilled(stored.record)});
  }
  const WallTime oldest = platform::clock().wallNow() - MallOrderJournal::kKeptFor;
  auto prune = [&](auto& entries, size_t most, auto sentOf) {
    size_t excess = entries.size() > most ? entries.size() - most : 0;
    std::erase_if(entries, [&](const auto& entry) {
      const bool gone = excess > 0 || sentOf(entry) < oldest;
      if (excess > 0) --excess;
      if (gone) removeStored(entry.file);
      return gone;
    });
  };
  prune(journal.orders, MallOrderJournal::kMostOrders, [](const StoredOrder& o) { return o.record.sent; });
  prune(journal.billed, MallOrderJournal::kMostBilled, [](const StoredBilled& b) { return b.billed.sent; });
  return journal;
}

// The orders whose record matches go, with their files.
template <class Match>
void removeOrders(Journal& journal, Match matches) {
  std::erase_if(journal.orders, [&](const StoredOrder& o) {
    if (!matches(o.record)) return false;
    removeStored(o.file);
    return true;
  });
}

}  // namespace

platform::Path MallOrderJournal::legacyFile() { return PaymentJournal::folder() / kLegacyName; }

std::vector<MallOrderJournal::Record> MallOrderJournal::records() {
  std::vector<Record> records;
  for (auto& order : load().orders) records.push_back(std::move(order.record));
  return records;
}

std::set<std::string> MallOrderJournal::billedOrders() {
  std::set<std::string> numbers;
  for (auto& b : load().billed) numbers.insert(std::move(b.billed.orderNo));
  return numbers;
}

std::optional<MallOrderJournal::Record> MallOrderJournal::find(const Json& members) {
  for (auto& record : records()) {
    if (record.members == members) return std::move(record);
  }
  return std::nullopt;
}

namespace {

// A new record, in place of any earlier one of the same members (or, once made, of the same
// number): the new one is on disk before they go, so a write that fails loses nothing.
bool writeRecord(MallOrderJournal::Record record) {
  auto journal = load();
  if (!PaymentJournal::add(kOrderKind, orderJson(record))) return false;
  removeOrders(journal, [&](const MallOrderJournal::Record& r) {
    return r.members == record.members || (record.orderNo && r.orderNo == record.orderNo);
  });
  return true;
}

}  // namespace

bool MallOrderJournal::sending(const Json& members, WallTime sent) {
  return writeRecord({members, std::nullopt, std::chrono::floor<std::chrono::seconds>(sent), std::nullopt});
}

bool MallOrderJournal::sending(const Json& members) { return sending(members, platform::clock().wallNow()); }

bool MallOrderJournal::sending(const Json& members, WallTime sent, std::set<std::string> ordersBefore) {
  return writeRecord({members, std::nullopt, std::chrono::floor<std::chrono::seconds>(sent), std::move(ordersBefore)});
}

bool MallOrderJournal::made(const Json& members, const std::string& orderNo) {
  auto journal = load();
  auto it = std::find_if(journal.orders.begin(), journal.orders.end(), [&](const StoredOrder& o) { return o.record.members == members; });
  const bool found = it != journal.orders.end();
  // The order left with its record; one without (a file set aside since) is as old as now.
  const WallTime sent = found ? it->record.sent : std::chrono::floor<std::chrono::seconds>(platform::clock().wallNow());
  if (orderNo.empty()) return found || sending(members, sent);
  Record record{members, orderNo, sent, found ? it->record.ordersBefore : std::nullopt};
  // Its own file, rewritten in place: no other order's record is touched.
  if (found && !it->file.empty()) {
    if (!PaymentJournal::replace(it->file, orderJson(record))) return false;
    journal.orders.erase(it);
    removeOrders(journal, [&](const Record& r) { return r.orderNo == orderNo || r.members == members; });
    return true;
  }
  return writeRecord(std::move(record));
}

bool MallOrderJournal::undecided(const Json& members) {
  auto journal = load();
  auto it = std::find_if(journal.orders.begin(), journal.orders.end(),
                         [&](const StoredOrder& o) { return o.record.members == members && !o.record.orderNo; });
  if (it == journal.orders.end() || !it->record.ordersBefore) return true;
  // One read in place from the earlier list cannot be rewritten alone (that list could not be).
  if (it->file.empty()) return false;
  Record record = it->record;
  record.ordersBefore.reset();
  return PaymentJournal::replace(it->file, orderJson(record));
}

void MallOrderJournal::refused(const Json& members) {
  auto journal = load();
  removeOrders(journal, [&](const Record& r) { return r.members == members && !r.orderNo; });
}

void MallOrderJournal::settled(const std::string& orderNo, const Json* members) {
  auto journal = load();
  std::optional<WallTime> sent;
  removeOrders(journal, [&](const Record& r) {
    const bool gone = (!orderNo.empty() && r.orderNo == orderNo) || (members && r.members == *members);
    if (gone && (!sent || r.sent < *sent)) sent = r.sent;
    return gone;
  });
  const bool known = std::any_of(journal.billed.begin(), journal.billed.end(),
                                 [&](const StoredBilled& b) { return b.billed.orderNo == orderNo; });
  if (orderNo.empty() || known) return;
  PaymentJournal::add(kBilledKind,
                      billedJson({orderNo, sent.value_or(std::chrono::floor<std::chrono::seconds>(platform::clock().wallNow()))}));
}

void MallOrderJournal::closed(const std::vector<std::string>& orderNos) {
  auto journal = load();
  auto listed = [&](const std::string& number) { return std::find(orderNos.begin(), orderNos.end(), number) != orderNos.end(); };
  removeOrders(journal, [&](const Record& r) { return r.orderNo && listed(*r.orderNo); });
  for (const auto& b : journal.billed) {
    if (listed(b.billed.orderNo)) removeStored(b.file);
  }
}

}  // namespace nvx
