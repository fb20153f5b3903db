// The records of a group collection: a template or a group (ReceivableItem) and one payer's item of
// a group (ReceivableEntry). The server keeps them; the screens hold copies read from its replies.
// Every amount is whole fen: a reply amount that is not money (a negative, a fraction of a fen, a
// text that is no number, more than the 12-digit signed form holds) makes the reply unreadable
// rather than a wrong amount. An amount that is only shown is read to the fen as it is shown
// (shownFenOfYuan).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace nvx {

struct ReceivableItem {
  std::string iid;   // the template's or the group's id
  std::string name;
  int64_t amountFen = 0;  // the total; a group's screens keep it the sum of its items
  int count = 0;          // payers by default (template) or items (group)
  std::string date;       // a group's creation time
};

struct ReceivableEntry {
  // How an item was settled.
  static constexpr int kPaidByCard = 1;
  static constexpr int kTextMessage = 2;
  static constexpr int kMarkedCollected = 3;
  // Its state.
  static constexpr int kOpen = 0;
  static constexpr int kCollected = 1;

  std::string itemId;
  int64_t amountFen = 0;
  int64_t feeFen = 0;
  int state = -1;   // -1: the server gave none
  int payType = 0;  // 0: not settled in any way yet
  std::string createTime;
  std::string operateTime;
  std::string itemDesc;  // empty when the server gave none
  std::string payAccount;

  // One item of a reply; nothing when its amount or fee is no money.
  static std::optional<ReceivableEntry> fromJson(const platform::Json& item);
  // Every field of another reading of the same item.
  void overwrite(const ReceivableEntry& from) { *this = from; }
  std::string description() const;
};

using ReceivableEntries = std::vector<std::shared_ptr<ReceivableEntry>>;

namespace collect_money {
// A money value of a reply in fen: a yuan text (grouping commas allowed, at most two decimals
// other than zeros) or a JSON number; nothing for anything else, a negative or too large an amount.
std::optional<int64_t> fenOfYuan(const platform::Json& value);
std::optional<int64_t> fenOfYuanText(std::string_view text);
// A money value of a reply that is only shown, in fen as the screen writes it (to the fen): a yuan
// text (grouping commas allowed) or a JSON number, a fraction of a fen rounded half up ("1.005" is
// 101 fen; the sum 0.1 + 0.2, sent as 0.30000000000000004, is 30); nothing for anything else, a
// negative or too large an amount. Never for money that is committed or compared: that is exact
// (fenOfYuan).
std::optional<int64_t> shownFenOfYuan(const platform::Json& value);
// Whether a money value of a reply is a yuan amount with a fraction of a fen ("1.005", 1.005):
// money that no whole number of fen holds.
bool namesFractionOfFen(const platform::Json& value);
// "12.50".
std::string yuan(int64_t fen);
// The first "%...f" or "%...d" of a format replaced by the yuan text of fen (the prompts whose
// text names a limit).
std::string withAmount(const std::string& format, int64_t fen);
// Each "%...f", "%...d", "%...i" or "%@" of a format replaced by the next of args, in order.
std::string formatted(const std::string& format, const std::vector<std::string>& args);
}  // namespace collect_money

namespace collect_time {
// Milliseconds since 1970 (a text of digits) written in a date pattern in the device's zone;
// empty for a text that is no such time.
std::string localText(const std::string& milliseconds, std::string_view pattern);
}  // namespace collect_time

}  // namespace nvx
