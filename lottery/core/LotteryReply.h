// Reading a lottery reply: a u16 status at offset 0, then the message's fields, walked with a
// cursor. Every read is bounded by the reply: a field that would run past its end (a short reply,
// or a length or count that lies) fails the reader, and from then on every read fails too and
// gives 0 or nothing. A screen reads its fields in order and checks ok() before it uses them.
//
// Text reads give nothing also when the reader is fine but the bytes are not UTF-8 (or, for x1,
// cannot be deciphered): the field is consumed and the next one can be read, as the screens do.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lottery/core/FBEncryptorAES.h"
#include "platform/foundation/Status.h"

namespace nvx::lottery {

class LotteryReply {
 public:
  // The status of a request the server refused for this user.
  static constexpr int kRefused = 3000;

  // Keeps a copy of the reply; the cursor starts after the status.
  explicit LotteryReply(std::string_view bytes);

  // Zero bytes: what the connection stub delivers when the connection failed.
  bool isEmpty() const { return bytes_.empty(); }
  // The status; nothing for a reply shorter than two bytes.
  std::optional<int> status() const;

  uint8_t u8();
  uint16_t u16();
  // A u32 is taken as a signed 32-bit value.
  int32_t u32();
  std::optional<std::string> s1();
  std::optional<std::string> s2();
  std::optional<std::string> s4();
  // Deciphered under the codec key of the settings.
  std::optional<std::string> x1();
  // Moves past count bytes.
  void skip(size_t count);

  bool ok() const { return !error_; }
  // What went wrong first (names the field's offset); empty while ok().
  std::string error() const { return error_.value_or(std::string()); }
  size_t offset() const { return offset_; }
  size_t remaining() const { return bytes_.size() - offset_; }
  const Bytes& bytes() const { return bytes_; }

 private:
  // The next count bytes, or nothing (and the reader fails) when fewer are left.
  std::optional<std::string_view> take(size_t count, const char* what);
  std::optional<std::string_view> lengthAndBytes(size_t lengthBytes, const char* what);

  Bytes bytes_;
  size_t offset_ = 0;
  std::optional<std::string> error_;
};

// The login reply (to 1505) as the lottery root and the bet screens read it.
struct LotteryLoginReply {
  int status = 0;
  // Read when the status is not kRefused.
  std::optional<std::string> loginUid;   // the lottery user id before the result byte
  int result = 0;                        // 1 = login accepted

  // Read only when the login was accepted; texts the server sent that are not UTF-8 (or, for
  // the enciphered ones, cannot be deciphered) are absent.
  std::optional<std::string> accountUid;   // the user id again, after the two numbers
  std::optional<std::string> userName;
  std::optional<std::string> trueName;
  std::optional<std::string> sexName;      // the sex code as decimal text
  std::optional<std::string> personID;
  std::optional<std::string> numPhone;
  std::optional<std::string> zhuangHuYuE;  // balance, yuan text
  std::optional<std::string> xianJinZongE; // cash total
  std::string jiangJin;                    // prize money; "0.00" when absent
  std::optional<std::string> keTiMoney;    // withdrawable amount
  std::string dongJie;                     // frozen amount; "0.00" when absent

  bool refused() const { return status == LotteryReply::kRefused; }
  bool accepted() const { return !refused() && result == 1; }

  // An error for an empty reply and for one that ends before the fields its status and result
  // call for.
  static platform::Result<LotteryLoginReply> read(std::string_view bytes);
};

// The hall's reply 2301 to 1301: the games with their current periods and times, and the notices.
struct LotteryHallGame {
  std::string lotteryId;                    // empty when the bytes were not UTF-8
  std::optional<std::string> currentPeriod;
  std::optional<std::string> endTime;       // milliseconds since 1970, decimal text
  std::optional<std::string> remainingTime; // milliseconds, negative while the period is closed
};

// What the hall reply (2301) carries.
struct LotteryHallData {
  static constexpr int kStatus = 2301;
  std::vector<LotteryHallGame> games;
  // Each "key#text to show"; a notice whose bytes are not UTF-8 is empty.
  std::vector<std::string> notices;

  // An error for an empty reply, another status, and a reply that ends before its games' count
  // says; the notices after the games are those that came whole (none when the reply ends there).
  static platform::Result<LotteryHallData> read(std::string_view bytes);
  // A game row as the session stores it: a closed high-frequency ("006") period, whose remaining
  // time is negative, gives way to the next one, ten minutes on ("%f"). A period or an end time
  // that is not a number is kept as it came.
  static LotteryHallGame storedRow(LotteryHallGame row);
};

// The latest draws (reply to 1302): per row the game id, the period and the drawn numbers as sent.
struct LotteryDrawRow {
  std::string lotteryId;
  std::string period;
  std::string numbers;
};

struct LotteryDrawResults {
  static constexpr int kStatus = 2302;
  std::vector<LotteryDrawRow> rows;   // in reply order

  // An error for an empty reply, another status, a reply that ends before its rows, and a text
  // that is not UTF-8: such a reply shows nothing of itself.
  static platform::Result<LotteryDrawResults> read(std::string_view bytes);
};

// The answer to a profile change (1110): its result and, after an accepted one, the user id.
struct LotteryProfileResult {
  int result = 0;                    // 1 changed; 2 to 7 why not
  std::optional<std::string> uid;    // after result 1 (and results outside 1 to 7)

  // An error for an empty or refused reply and one that ends before its result.
  static platform::Result<LotteryProfileResult> read(std::string_view bytes);
};

// The answers to feedback (a result byte after the message: 1 received) and to a gift (a result
// code after the message: "0000" given). Their requests are not agreed with the server yet; the
// pages send nothing until they are.
struct LotteryFeedbackResult {
  int result = 0;
  // An error for an empty reply and one that ends before its result.
  static platform::Result<LotteryFeedbackResult> read(std::string_view bytes);
};

struct LotteryGiftResult {
  std::string code;
  bool given() const { return code == "0000"; }
  // An error for an empty or refused reply and one that ends before its code.
  static platform::Result<LotteryGiftResult> read(std::string_view bytes);
};

// One page of withdrawal records (reply to 1202): per record its trade time (milliseconds since
// 1970, decimal text), fund type, amount and memo; the other fields are skipped.
struct LotteryWithdrawalRecord {
  std::string tradeTime;
  std::string fundType;
  std::string amount;
  std::string memo;
};

struct LotteryWithdrawalRecordsPage {
  int allPage = 0;  // pages in all, as the server counts them
  std::vector<LotteryWithdrawalRecord> records;

  // Any status but 3000 is a page. An error for an empty or refused reply and one that ends
  // before the records its count announces (nothing of such a page is kept); texts that are not
  // UTF-8 read as empty.
  static platform::Result<LotteryWithdrawalRecordsPage> read(std::string_view bytes);
};

// One page of the account statement (reply to 1200): the movements in the server's order.
struct LotteryStatementRow {
  std::string createTime;  // milliseconds since 1970, decimal text
  std::string eventCode;   // the movement type, e.g. "000"
  std::string changeAmount;
  std::string memo;
  std::string orderId;
  std::string state;
};

struct LotteryStatementPage {
  int allPage = 0;
  std::vector<LotteryStatementRow> rows;

  // Any status but 3000 is a page. An error for an empty or refused reply and one that ends
  // before the rows its count announces; texts that are not UTF-8 read as empty.
  static platform::Result<LotteryStatementPage> read(std::string_view bytes);
};

// The answer to a top-up order through the pay service (1208): the result (1 ordered, 2 the
// order failed) and the order number.
struct LotteryPayServiceTopUp {
  int result = 0;
  std::string orderNo;  // empty when the server sent none or it was not UTF-8

  // The status is not compared with 2208. An error for an empty or refused reply and one that
  // ends before its order number: the order may have been made, so the caller cannot judge it.
  static platform::Result<LotteryPayServiceTopUp> read(std::string_view bytes);
};

// The answer to a phone-card top-up (1207): the result (1 topped up, 2 to 13 why not).
struct LotteryPhoneCardResult {
  int result = 0;
  // An error for an empty reply and one that ends before its result.
  static platform::Result<LotteryPhoneCardResult> read(std::string_view bytes);
};

// One page of bet records (reply to 1314).
struct LotteryBetRecord {
  std::string programId;
  int buyType = 0;
  std::string period;
  std::string lotteryId;
  std::string buyTime;      // milliseconds since 1970, decimal text
  std::string orderAmount;  // yuan text as sent
  std::string bonusAmount;
  std::string state;        // a number as decimal text: "0" to "4" are known
};

struct LotteryBetRecordsPage {
  int allPage = 0;  // pages in all, as the server counts them
  std::vector<LotteryBetRecord> records;

  // Any status but 3000 is a page. An error for an empty or refused reply and one that ends
  // before its count of records says; texts that are not UTF-8 read as empty.
  static platform::Result<LotteryBetRecordsPage> read(std::string_view bytes);
};

// One scheme of the user's (reply to 1318): its fields as sent, and by its game the number-game
// tail (the bets and the issue's draw) or the sports tail (the pass type and the matches). Texts
// that are not UTF-8 read as empty (the bets as absent).
struct LotterySchemeMatch {
  std::string matchNo;
  std::string mainTeam;
  std::string guestTeam;
  std::string score;        // the final score
  std::string totalGoals;
  std::string matchResult;  // a result code, or a score text
  std::string choices;      // the chosen outcomes, joined by ","
  std::string dan;          // the banker flag
  std::string odds;         // the odds of the chosen outcomes, joined by "#"
};

struct LotterySchemeDetail {
  std::string lotteryId;
  std::string issue;
  std::string programId;
  std::string createTime;   // milliseconds since 1970, decimal text
  std::string initiator;
  std::string playName;
  std::string amount;       // the scheme's amount, yuan text as sent
  std::string betCount;
  std::string multiple;
  std::string buyType;      // codes, compared by their integer value
  std::string orderState;
  std::string bonusAmount;  // after tax
  std::string bonusState;
  std::string bonusTotal;   // the initiator's winnings
  std::string bonusCount;
  std::string playId;
  // Number games: the bets joined by "a", and the numbers drawn in the scheme's issue.
  std::optional<std::string> bets;
  std::string winNumber;
  // Sports ("200", "201"): the pass type ("2*1,3*1") and the matches in reply order.
  std::string passType;
  std::vector<LotterySchemeMatch> matches;

  static bool isSportsLottery(std::string_view lotteryId) { return lotteryId == "200" || lotteryId == "201"; }

  // Any status but 3000 is a scheme. An error for an empty or refused reply and one that ends
  // before its tail does: nothing of such a scheme is shown.
  static platform::Result<LotterySchemeDetail> read(std::string_view bytes);
};

// The chaseable periods of a game (reply 2336 to 1336): a count as text.
struct LotteryChasePeriods {
  std::optional<std::string> text;  // absent when the bytes were not UTF-8

  // One more than the count (the picking screens' zhuiQiShu): the chase picker's rows are 0 to
  // this minus 1. A text that is no number gives 1 (its value 0, as its leading digits are read);
  // a negative count or one that does not fit 32 bits gives 1 too: no periods to chase.
  int32_t zhuiQiShu() const;

  // The status is not compared with 2336. An error for an empty reply and one that ends before
  // its text.
  static platform::Result<LotteryChasePeriods> read(std::string_view bytes);
};

// The server's answer (2524) to a bet order (1524): a message text it does not ask to show and
// the result, 1 when the order was placed.
struct LotteryBetOrderResult {
  int status = 0;
  std::optional<std::string> message;
  int result = 0;

  bool placed() const { return result == 1; }

  // The status is not compared with 2524. An error for an empty reply and one that ends before
  // its result byte: such an order may or may not have been placed.
  static platform::Result<LotteryBetOrderResult> read(std::string_view bytes);
};

}  // namespace nvx::lottery
