/*
 * Decodes the lottery server's binary replies into plain structs. LotteryReply walks a private
 * copy of the bytes with one cursor; its field reads go through take(), which checks the bounds
 * and records the first failure. The read() functions below call those reads in wire order, also
 * for fields they drop, because the position of a field depends on the lengths before it. Since a
 * failed reader stays failed, they can read a run of fields and check ok() once, before a result
 * is judged or returned.
 */
#include "lottery/core/LotteryReply.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/text/TextNumber.h"

namespace nvx::lottery {

namespace {

// The big-endian bytes of a field reversed, as byteToNum takes them.
int32_t bigEndianValue(std::string_view bytes) {
  // byteToNum expects the lowest byte first. The status bytes 0B B8 become B8 0B, which gives
  // 3000.
  std::string reversed(bytes.rbegin(), bytes.rend());
  return FBEncryptorAES::byteToNum(reversed);
}

}  // namespace

// A reply without a whole status fails here, so a reader that is ok() after construction has a
// status that can be dereferenced.
LotteryReply::LotteryReply(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.size() < 2) {
    error_ = bytes_.empty() ? "the reply is empty" : "the reply ends before its status";
  }
  // Limited to the size so that remaining() cannot wrap below zero: a one-byte reply has its
  // cursor at 1 and 0 bytes remaining.
  offset_ = std::min<size_t>(2, bytes_.size());
}

// Taken from the start of the bytes and not from the cursor, so it can be asked at any time, even
// after a later field failed.
std::optional<int> LotteryReply::status() const {
  if (bytes_.size() < 2) return std::nullopt;
  return bigEndianValue(std::string_view(bytes_).substr(0, 2));
}

// The one place where fields move the cursor. A read that fails leaves the cursor where it was,
// and the error of the first failure is kept because later calls return before they can replace
// it. The view points into bytes_, so it must not outlive the reader.
std::optional<std::string_view> LotteryReply::take(size_t count, const char* what) {
  if (error_) return std::nullopt;
  // Compared with what is left instead of adding count to the offset, so a huge count cannot
  // overflow the sum.
  if (count > remaining()) {
    error_ = std::string("the reply ends inside the ") + what + " at offset " + std::to_string(offset_) + " (" +
             std::to_string(count) + " bytes wanted, " + std::to_string(remaining()) + " left)";
    return std::nullopt;
  }
  std::string_view out = std::string_view(bytes_).substr(offset_, count);
  offset_ += count;
  return out;
}

// A 0 may be a value the server sent or a failed read; only ok() tells them apart. The same holds
// for u16() and u32().
uint8_t LotteryReply::u8() {
  auto b = take(1, "u8 field");
  return b ? static_cast<uint8_t>(bigEndianValue(*b)) : 0;
}

uint16_t LotteryReply::u16() {
  auto b = take(2, "u16 field");
  return b ? static_cast<uint16_t>(bigEndianValue(*b)) : 0;
}

int32_t LotteryReply::u32() {
  auto b = take(4, "u32 field");
  return b ? bigEndianValue(*b) : 0;
}

// Reads a big-endian length and then that many bytes: 00 03 41 42 43 with a two-byte length gives
// "ABC" and moves the cursor by 5. A length of zero consumes the length alone.
std::optional<std::string_view> LotteryReply::lengthAndBytes(size_t lengthBytes, const char* what) {
  const size_t at = offset_;
  auto length = take(lengthBytes, what);
  if (!length) return std::nullopt;
  const int32_t n = bigEndianValue(*length);
  // Checked before the cast to size_t, where -1 would turn into an enormous count and the error
  // would hide the real cause.
  if (n < 0) {
    error_ = std::string("the ") + what + " at offset " + std::to_string(at) + " has a negative length";
    return std::nullopt;
  }
  return take(static_cast<size_t>(n), what);
}

// One length byte, so at most 255 bytes of text. Nothing comes back both for a failed read and for
// bytes that are not text; after the second the reader is still ok() and stands at the next field.
std::optional<std::string> LotteryReply::s1() {
  auto b = lengthAndBytes(1, "s1 text");
  return b ? FBEncryptorAES::byteToStrOneAndN(*b, 0, b->size()) : std::nullopt;
}

std::optional<std::string> LotteryReply::s2() {
  auto b = lengthAndBytes(2, "s2 text");
  return b ? FBEncryptorAES::byteToStrOneAndN(*b, 0, b->size()) : std::nullopt;
}

std::optional<std::string> LotteryReply::s4() {
  auto b = lengthAndBytes(4, "s4 text");
  return b ? FBEncryptorAES::byteToStrOneAndN(*b, 0, b->size()) : std::nullopt;
}

// Laid out like s1(), but the bytes are deciphered before they become text.
std::optional<std::string> LotteryReply::x1() {
  auto b = lengthAndBytes(1, "x1 text");
  return b ? FBEncryptorAES::byteToStrOneAndNJiaMi(*b, 0, b->size()) : std::nullopt;
}

// The bytes are dropped, but running past the end still fails the reader.
void LotteryReply::skip(size_t count) { (void)take(count, "skipped bytes"); }

// Reads in three stages, each returning early: the status, then the user id and result, then the
// account. A caller must look at refused() and accepted() before it uses the account fields.
platform::Result<LotteryLoginReply> LotteryLoginReply::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (!reply.ok()) return platform::Status::error("login reply: " + reply.error());
  LotteryLoginReply out;
  out.status = *reply.status();
  if (out.refused()) return out;

  // A byte, a u32, a u16 and a text of 13 bytes behind its length byte: the next field is
  // always taken at offset 23, whatever that length byte says.
  reply.skip(21);
  // The 21 skipped bytes are 1 + 4 + 2 + 1 + 13, counted from offset 2. This text is read only to
  // reach the user id behind it.
  reply.s1();
  out.loginUid = reply.s1();
  out.result = reply.u8();
  // Has to come before the result is judged: a reply that was cut short also gives result 0 and
  // would pass for a login that was turned down.
  if (!reply.ok()) return platform::Status::error("login reply: " + reply.error());
  // On this path jiangJin and dongJie stay empty; their "0.00" is filled in only for an accepted
  // login.
  if (out.result != 1) return out;

  reply.u32();
  reply.u16();
  reply.s1();
  out.accountUid = reply.s1();
  out.userName = reply.x1();
  out.trueName = reply.x1();
  out.sexName = std::to_string(reply.u8());
  out.personID = reply.x1();
  out.numPhone = reply.x1();
  out.zhuangHuYuE = reply.s1();
  out.xianJinZongE = reply.s1();
  // The "0.00" replaces a text that could not be read as UTF-8. If the reply ended here, the check
  // below discards the whole struct.
  out.jiangJin = reply.s1().value_or("0.00");
  out.keTiMoney = reply.s1();
  out.dongJie = reply.s1().value_or("0.00");
  if (!reply.ok()) return platform::Status::error("login reply: " + reply.error());
  return out;
}

platform::Result<LotteryHallData> LotteryHallData::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (!reply.ok()) return platform::Status::error("hall reply: " + reply.error());
  // A status of another message means another field layout, so nothing after it is read.
  if (reply.status() != kStatus) return platform::Status::error("hall reply: status " + std::to_string(*reply.status()));
  LotteryHallData out;
  reply.s1();
  const int games = reply.u8();
  // The count is one byte from the server, up to 255. Testing ok() as well ends the loop at the
  // first game that is cut off.
  for (int i = 0; i < games && reply.ok(); ++i) {
    LotteryHallGame game;
    game.lotteryId = reply.s1().value_or("");
    game.currentPeriod = reply.s1();
    game.endTime = reply.s1();
    game.remainingTime = reply.s1();
    // A game whose fields are not all there is not added; one with an unreadable text is, with
    // that field absent or empty.
    if (reply.ok()) out.games.push_back(std::move(game));
  }
  if (!reply.ok()) return platform::Status::error("hall reply: " + reply.error());
  // The games are read first and stand on their own, as the hall and its countdowns take them: the
  // notices that follow are kept as far as they came whole. A reply without them, or cut inside
  // them, still brings its periods, and is not asked again at every tick.
  if (reply.remaining() == 0) return out;
  const int notices = reply.u8();
  // Nothing checks ok() after this loop, on purpose of the rule above: with a count of 3 and the
  // second notice cut, the first is returned without an error.
  for (int i = 0; i < notices && reply.ok(); ++i) {
    auto notice = reply.s2();
    if (reply.ok()) out.notices.push_back(notice.value_or(""));
  }
  return out;
}

namespace {

constexpr const char* kStoredRowHighFrequencyId = "006";
// Ten minutes in milliseconds.
constexpr double kStoredRowNextPeriodMs = 600000;

// A whole decimal number, all of the text; nothing for anything else.
std::optional<int64_t> storedRowWholeNumber(const std::optional<std::string>& text) {
  // from_chars takes no leading blank or plus sign and stops at the first character that does not
  // fit. "12a" stops before the end and gives nothing, as does a number too large for 64 bits.
  if (!text || text->empty()) return std::nullopt;
  int64_t value = 0;
  const char* end = text->data() + text->size();
  auto [at, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

// A finite decimal number (a fraction allowed), all of the text.
std::optional<double> storedRowDecimal(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  double value = 0;
  const char* end = text->data() + text->size();
  auto [at, error] = std::from_chars(text->data(), end, value);
  // from_chars also reads "inf" and "nan", which are no times, hence the test for a finite value.
  if (error != std::errc() || at != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

// Works on its own copy of the row. With "006", period "41", end "1000000" and remaining "-5", the
// result has period "42" and end "1600000.000000"; the remaining time stays "-5". Other games,
// open periods and rows without a remaining time come back unchanged.
LotteryHallGame LotteryHallData::storedRow(LotteryHallGame row) {
  if (row.lotteryId != kStoredRowHighFrequencyId) return row;
  // The remaining time is judged as an integer: a fraction of a millisecond past the end is not over.
  if (!row.remainingTime || text::intValue(*row.remainingTime) >= 0) return row;
  // The largest 64-bit number is left alone because adding 1 to it would overflow. The period and
  // the end time are handled apart, so one that cannot be read does not stop the other.
  if (const auto period = storedRowWholeNumber(row.currentPeriod); period && *period < INT64_MAX) {
    row.currentPeriod = std::to_string(*period + 1);
  }
  if (const auto end = storedRowDecimal(row.endTime)) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", *end + kStoredRowNextPeriodMs);
    row.endTime = text;
  }
  return row;
}

platform::Result<LotteryDrawResults> LotteryDrawResults::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (!reply.ok()) return platform::Status::error("draw results: " + reply.error());
  if (reply.status() != kStatus) return platform::Status::error("draw results: status " + std::to_string(*reply.status()));
  reply.s1();
  LotteryDrawResults out;
  const int rows = reply.u8();
  for (int i = 0; i < rows && reply.ok(); ++i) {
    auto lotteryId = reply.s1();
    auto period = reply.s1();
    auto unused = reply.s1();
    auto numbers = reply.s1();
    // Leaves before the UTF-8 test: a reply that was cut also gives absent texts and would be
    // reported under the wrong cause.
    if (!reply.ok()) break;
    // Stricter than the hall, where an unreadable text is kept as empty: one bad text here rejects
    // all rows, even when it is the text that is not stored.
    if (!lotteryId || !period || !unused || !numbers) return platform::Status::error("draw results: a text of row " + std::to_string(i) + " is not UTF-8");
    out.rows.push_back({std::move(*lotteryId), std::move(*period), std::move(*numbers)});
  }
  if (!reply.ok()) return platform::Status::error("draw results: " + reply.error());
  return out;
}

// After the status come fields of fixed order that are only stepped over, then the result, then
// the id. Of the statuses only kRefused is singled out.
platform::Result<LotteryProfileResult> LotteryProfileResult::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (!reply.ok()) return platform::Status::error("profile: " + reply.error());
  if (reply.status() == LotteryReply::kRefused) return platform::Status::error("profile: refused");
  reply.u8();
  reply.u32();
  reply.u16();
  reply.s1();
  LotteryProfileResult out;
  out.result = reply.u8();
  if (!reply.ok()) return platform::Status::error("profile: " + reply.error());
  // These results carry no user id, so the reader stops here and uid stays absent.
  if (out.result >= 2 && out.result <= 7) return out;
  reply.u32();
  reply.u16();
  reply.s1();
  auto uid = reply.s1();
  // The change is made whether or not the rest arrived; only the id is missing then.
  if (reply.ok()) out.uid = std::move(uid);
  return out;
}

// Needs no check after construction: on a reply that is too short both reads do nothing, and the
// check at the end reports the first error. The status is not looked at.
platform::Result<LotteryFeedbackResult> LotteryFeedbackResult::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  reply.s1();
  LotteryFeedbackResult out;
  out.result = reply.u8();
  if (!reply.ok()) return platform::Status::error("feedback: " + reply.error());
  return out;
}

platform::Result<LotteryGiftResult> LotteryGiftResult::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (!reply.ok()) return platform::Status::error("gift: " + reply.error());
  if (reply.status() == LotteryReply::kRefused) return platform::Status::error("gift: refused");
  reply.s1();
  auto code = reply.s1();
  if (!reply.ok()) return platform::Status::error("gift: " + reply.error());
  // A code that is not UTF-8 becomes empty, so given() is false for it.
  return LotteryGiftResult{code.value_or("")};
}

platform::Result<LotteryWithdrawalRecordsPage> LotteryWithdrawalRecordsPage::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (!reply.ok()) return platform::Status::error("withdrawal records: " + reply.error());
  if (reply.status() == LotteryReply::kRefused) return platform::Status::error("withdrawal records: refused");
  LotteryWithdrawalRecordsPage out;
  reply.s1();
  out.allPage = reply.u16();
  reply.u16();
  const int count = reply.u8();
  for (int i = 0; i < count && reply.ok(); ++i) {
    LotteryWithdrawalRecord record;
    record.tradeTime = reply.s1().value_or("");
    record.fundType = reply.s1().value_or("");
    record.amount = reply.s1().value_or("");
    // Four fields that are not kept. The third has a two-byte length; read with s1() it would put
    // the cursor in the wrong place for the memo and the records after it.
    reply.s1();
    reply.s1();
    reply.s2();
    reply.s1();
    record.memo = reply.s1().value_or("");
    if (reply.ok()) out.records.push_back(std::move(record));
  }
  if (!reply.ok()) return platform::Status::error("withdrawal records: " + reply.error());
  return out;
}

platform::Result<LotteryPayServiceTopUp> LotteryPayServiceTopUp::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (!reply.ok()) return platform::Status::error("top-up: " + reply.error());
  if (reply.status() == LotteryReply::kRefused) return platform::Status::error("top-up: refused");
  LotteryPayServiceTopUp out;
  reply.s1();
  out.result = reply.u8();
  // An unreadable number becomes empty and is no error, while a reply that ends inside it is
  // caught by the check below.
  out.orderNo = reply.s1().value_or("");
  if (!reply.ok()) return platform::Status::error("top-up: " + reply.error());
  return out;
}

platform::Result<LotteryPhoneCardResult> LotteryPhoneCardResult::read(std::string_view bytes) {
  // The same shape as the feedback's answer: status, a message, the result.
  auto answer = LotteryFeedbackResult::read(bytes);
  // The inner error already starts with "feedback: ", so the full text reads "phone card:
  // feedback: ..." and then the cause.
  if (!answer) return platform::Status::error("phone card: " + answer.error());
  return LotteryPhoneCardResult{answer.value().result};
}

platform::Result<LotteryStatementPage> LotteryStatementPage::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (!reply.ok()) return platform::Status::error("statement: " + reply.error());
  if (reply.status() == LotteryReply::kRefused) return platform::Status::error("statement: refused");
  LotteryStatementPage out;
  reply.s1();
  reply.s1();
  out.allPage = reply.u16();
  reply.u16();
  const int count = reply.u8();
  for (int i = 0; i < count && reply.ok(); ++i) {
    LotteryStatementRow row;
    // The order of this list is the order on the wire; moving an entry would put texts into the
    // wrong fields without any error.
    for (std::string* field : {&row.createTime, &row.eventCode, &row.changeAmount, &row.memo, &row.orderId, &row.state}) {
      *field = reply.s1().value_or("");
    }
    reply.s1();
    reply.s1();
    if (reply.ok()) out.rows.push_back(std::move(row));
  }
  if (!reply.ok()) return platform::Status::error("statement: " + reply.error());
  return out;
}

platform::Result<LotteryBetRecordsPage> LotteryBetRecordsPage::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (!reply.ok()) return platform::Status::error("bet records: " + reply.error());
  if (reply.status() == LotteryReply::kRefused) return platform::Status::error("bet records: refused");
  LotteryBetRecordsPage out;
  reply.s1();
  reply.s1();
  out.allPage = reply.u16();
  reply.u16();
  const int count = reply.u8();
  for (int i = 0; i < count && reply.ok(); ++i) {
    LotteryBetRecord record;
    record.programId = reply.s1().value_or("");
    record.buyType = reply.u8();
    record.period = reply.s1().value_or("");
    record.lotteryId = reply.s1().value_or("");
    record.buyTime = reply.s1().value_or("");
    record.orderAmount = reply.s1().value_or("");
    record.bonusAmount = reply.s1().value_or("");
    // Sent as a number but kept as text: a byte of 3 becomes "3".
    record.state = std::to_string(reply.u8());
    reply.s1();
    // Read with a four-byte length and dropped, so the next record starts at the right place.
    reply.s4();
    if (reply.ok()) out.records.push_back(std::move(record));
  }
  if (!reply.ok()) return platform::Status::error("bet records: " + reply.error());
  return out;
}

platform::Result<LotterySchemeDetail> LotterySchemeDetail::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (!reply.ok()) return platform::Status::error("scheme: " + reply.error());
  if (reply.status() == LotteryReply::kRefused) return platform::Status::error("scheme: refused");
  // Shares the reader by reference, so each call moves the same cursor. The order of the
  // assignments below is therefore the order on the wire.
  auto text = [&reply] { return reply.s1().value_or(""); };
  LotterySchemeDetail out;
  reply.s1();
  out.lotteryId = text();
  out.issue = text();
  out.programId = text();
  out.createTime = text();
  out.initiator = text();
  reply.s1();
  out.playName = text();
  out.amount = text();
  out.betCount = text();
  out.multiple = text();
  out.buyType = text();
  out.orderState = text();
  out.bonusAmount = text();
  out.bonusState = text();
  out.bonusTotal = text();
  out.bonusCount = text();
  out.playId = text();
  reply.s4();
  // The id read above selects the layout of the tail. An id that was not UTF-8 is empty by now and
  // takes the number-game branch.
  if (isSportsLottery(out.lotteryId)) {
    // The count comes before the pass type, so it is held until that text has been read.
    const int count = reply.u8();
    out.passType = text();
    for (int i = 0; i < count && reply.ok(); ++i) {
      LotterySchemeMatch match;
      match.matchNo = text();
      match.mainTeam = text();
      match.guestTeam = text();
      reply.s1();
      reply.s1();
      match.score = text();
      reply.s1();
      match.totalGoals = text();
      match.matchResult = text();
      match.choices = text();
      match.dan = text();
      match.odds = reply.s2().value_or("");
      reply.s4();
      if (reply.ok()) out.matches.push_back(std::move(match));
    }
  } else {
    // Kept optional, unlike the texts around it, so that bets which could not be read differ from
    // bets that are empty.
    out.bets = reply.s4();
    out.winNumber = text();
    reply.s1();
    reply.s1();
  }
  if (!reply.ok()) return platform::Status::error("scheme: " + reply.error());
  return out;
}

// Turns the count text into the number of picker rows: "10" gives 11 for the rows 0 to 10, " 5x"
// gives 6, and "-3" or a blank text gives 1.
int32_t LotteryChasePeriods::zhuiQiShu() const {
  // The leading integer of the text, as the server's number texts are read elsewhere: blanks,
  // a sign, digits; anything after them is ignored.
  const std::string& t = text.value_or(std::string());
  size_t at = t.find_first_not_of(" \t\n");
  if (at == std::string::npos) return 1;
  bool negative = false;
  // Steps past the sign and remembers whether it was a minus.
  if (t[at] == '+' || t[at] == '-') negative = t[at++] == '-';
  int64_t value = 0;
  for (; at < t.size() && t[at] >= '0' && t[at] <= '9'; ++at) {
    value = value * 10 + (t[at] - '0');
    // Leaving as soon as the value exceeds 32 bits keeps the 64-bit sum far from overflow, however
    // many digits the text has.
    if (value > INT32_MAX) return 1;
  }
  // "-0" is not refused here: its value is 0, and the result is 1 by the last line.
  if (negative && value != 0) return 1;
  // value + 1 still fits: a count of INT32_MAX alone would not.
  return value >= INT32_MAX ? 1 : static_cast<int32_t>(value + 1);
}

platform::Result<LotteryChasePeriods> LotteryChasePeriods::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (!reply.ok()) return platform::Status::error("chase periods: " + reply.error());
  LotteryChasePeriods out;
  // A text that is not UTF-8 stays absent without an error, and zhuiQiShu() then gives 1.
  out.text = reply.s1();
  if (!reply.ok()) return platform::Status::error("chase periods: " + reply.error());
  return out;
}

platform::Result<LotteryBetOrderResult> LotteryBetOrderResult::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (!reply.ok()) return platform::Status::error("bet order: " + reply.error());
  LotteryBetOrderResult out;
  // Stored for the caller and not judged here, so even a refused status goes on to the message and
  // the result byte.
  out.status = *reply.status();
  out.message = reply.s1();
  out.result = reply.u8();
  if (!reply.ok()) return platform::Status::error("bet order: " + reply.error());
  return out;
}

}  // namespace nvx::lottery
