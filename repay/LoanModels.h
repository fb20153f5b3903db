// What the loan-repayment screens share: a loan group as the server keeps it, the repayment history
// of a group, the one list of loan banks of the running client (BankCenter), and the money rules of
// a loan repayment (fee, limits, account masks). Money stays in whole fen here; yuan texts are made
// from fen, so nothing shown or sent passes through binary floating point.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Process.h"
#include "transfer/CheckRule.h"

namespace nvx {

// One loan the user repays month by month ("grhdGroup" element).
struct LoanGroup {
  // The server's identifier as text, whether it came as a number or a text.
  std::string groupId;
  std::string groupName;
  std::string bankCode;
  std::string bankName;
  // The borrower's name on the loan account.
  std::string accountName;
  // The loan account number.
  std::string cardNo;
  // Day of the month of the reminder, 1 to 28; 0 for none.
  int remindDay = 0;

  // One element of the list; nothing when it is no object or has no usable "groupId" (a group
  // that cannot be named back to the server). Missing texts read empty; a reminder day outside
  // 1..28 reads as none.
  static std::optional<LoanGroup> fromJson(const platform::Json& element);
  // The "grhdGroup" list of a reply's data; nothing when the data holds no such list. Elements
  // that are not groups are passed over.
  static std::optional<std::vector<LoanGroup>> listFrom(const platform::Json& data);

  // Whether the identifiers name the same group (the same integer value, else the same text).
  static bool sameId(std::string_view a, std::string_view b);
  bool operator==(const LoanGroup&) const = default;
};

// One past repayment: its amount and moment, each nothing when the server's value cannot be one.
struct LoanRepayment {
  std::optional<int64_t> amountFen;
  // Milliseconds since 1 January 1970.
  std::optional<int64_t> payTimeMs;
};

// The repayment history of one group ("getGrhdRecod").
struct LoanHistory {
  std::vector<LoanRepayment> records;
  std::optional<int64_t> totalFen;

  // Any object; "grhdRecord" that is no list gives no records.
  static std::optional<LoanHistory> fromJson(const platform::Json& data);
};

// The loan bank list of the running client: filled by the entry screen or the bank list, read by the
// repayment screen (modes per bank) and the loan cells (logos). One instance for the whole run: a
// new run of the client (a restart) begins without a list and asks for it again.
class BankCenter {
 public:
  static BankCenter& sharedCenter();
  BankCenter(const BankCenter&) = delete;
  BankCenter& operator=(const BankCenter&) = delete;

  // The bank records (objects with "bankname", "bankcode", "bankimg", the three flags); nothing
  // until a list has arrived.
  std::optional<platform::Json> banks() const;
  std::optional<platform::Json> allBanks() const { return banks(); }
  // Keeps the list's objects (other elements are dropped).
  void setBanks(const platform::Json& list);
  // The first bank whose "bankcode" is code; nothing without one (or without a list).
  std::optional<platform::Json> bankWithCode(std::string_view code) const;
  // Forgets the list (tests).
  void reset();

 private:
  friend class platform::Process;
  BankCenter() = default;
  mutable std::mutex mutex_;
  std::optional<platform::Json> banks_;
};

namespace loan {

// The business codes: the inquiry, the commit, and the bank list's business.
inline constexpr const char* kBusid = "168";
inline constexpr const char* kCommitBusid = "169";
inline constexpr int kBusinessType = 13;

// The mode codes a bank takes, in the order shown: "2" (batch), "1" (common), "3" (payment), each
// when its flag reads as true. Nothing for a bank that is no object.
std::vector<std::string> rulesForBank(const std::optional<platform::Json>& bank);
// The first rule whose id has the integer value of code.
const CheckRule* ruleWithCode(const std::vector<CheckRule>& rules, std::string_view code);

// The fee of an amount under a rule: amount x rate rounded to the fen, then held between the
// rule's bounds; a fee of 0 (no amount, a rate of 0) stays 0, and no rule gives 0.
int64_t feeFen(int64_t amountFen, const CheckRule* rule);
// A yuan amount as typed or as the server gives it ("20000", "1.5", 12.34) in whole fen, any
// fraction of a fen cut off; nothing for anything else, a negative amount or more than 12 digits
// of fen.
std::optional<int64_t> fenOfYuan(const platform::Json& value);
std::optional<int64_t> fenOfYuanText(std::string_view text);
// A history amount as its page shows it ("%.2f" of the server's number): the same, but a third
// decimal rounds as that format rounds the number ("1.006" is 101, "0.135" 14, "1.005" 100).
std::optional<int64_t> shownFenOfYuan(const platform::Json& value);
// "12.30" from 1230.
std::string yuanText(int64_t fen);

// The default limits of one repayment, in fen.
inline constexpr int64_t kDefaultMinFen = 100;
inline constexpr int64_t kDefaultMaxFen = 2'000'000;

// The loan account as the pay screen names it: the first four digits, " **** ", the last four. An
// account of fewer than eight characters is masked wholly ("****").
std::string maskedAccount(std::string_view cardNo);
// The account as the loan row shows it: "**** " and the last four characters (shorter accounts
// wholly masked).
std::string tailOfAccount(std::string_view cardNo);

// "yyyy年MM月dd日" of a moment in the device's time zone.
std::string dayText(int64_t payTimeMs);

// The reminder-day choices: {"0", "无提醒"} and {"i", "每月i日"} for the days 1 to 28.
struct RemindDay {
  std::string value;
  std::string text;
  bool operator==(const RemindDay&) const = default;
};
std::vector<RemindDay> remindDays();
// What the reminder row shows for a day (0: "无提醒").
std::string remindDayText(int day);

}  // namespace loan

}  // namespace nvx
