/*
 * Builds server replies byte by byte, or takes them from LotteryStandin, and checks what the
 * readers make of them. The first tests walk a LotteryReply: a two-byte status, then reads that
 * move an offset forward. A length running past the end fails the rest of the walk, while an
 * unreadable text costs only its own field. The later tests go through the static read() of the
 * message readers, which gives a value or fails. Bad input is made mainly by cutting a good reply
 * short or by counts that claim too much.
 */
#include "lottery/core/LotteryReply.h"

#include <gtest/gtest.h>

#include <functional>

#include "lottery/core/TopUpOrder.h"
#include "lottery/core/testing/LotteryCipherOracle.h"
#include "standin/LotteryStandin.h"

namespace nvx::lottery {
namespace {

using standin::LotteryStandin;
using testing::aes128Ecb;

// Takes numbers because a zero byte would end a string literal turned into std::string, and zero
// is a common length or high byte here. The cast keeps only the low eight bits of a value.
std::string replyBytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// The status is the first two bytes, high byte first: 0x0B 0xB8 is 11 * 256 + 184 = 3000. A single
// byte gives no status and ok() is false, but the reply does not count as empty.
TEST(LotteryReplyTest, StatusOfShortAndEmptyReplies) {
  struct Case {
    std::string reply;
    std::optional<int> status;
  } cases[] = {
      {"", std::nullopt},
      {replyBytes({0x08}), std::nullopt},
      {replyBytes({0x0B, 0xB8}), 3000},
      {replyBytes({0x08, 0xFD, 0}), 2301},
  };
  for (const auto& c : cases) {
    LotteryReply reply(c.reply);
    EXPECT_EQ(reply.status(), c.status) << c.reply.size();
    EXPECT_EQ(reply.ok(), c.status.has_value());
    EXPECT_EQ(reply.isEmpty(), c.reply.empty());
  }
}

// A reply with one field of every kind, and what the reader gives for it.
const std::string kEveryKind = replyBytes({0x08, 0xFD}) + replyBytes({3}) + "msg" + replyBytes({200}) +
                               replyBytes({0x01, 0x02}) + replyBytes({0xFF, 0xFF, 0xFF, 0xFE}) + replyBytes({6}) +
                               "彩票" + replyBytes({0, 2}) + "ab" + replyBytes({0, 0, 1, 0}) + std::string(256, 'm') +
                               replyBytes({16}) + aes128Ecb("密", "pzkwmrtvbnqhxlcj") + replyBytes({0});

// The reads must follow the field order of kEveryKind, since each starts where the one before
// ended. The return type is void because ASSERT_EQ needs it; a failed assert leaves this helper,
// not the test that called it.
void readEveryKind(LotteryReply& r, bool expectOk) {
  auto message = r.s1();
  auto u8 = r.u8();
  auto u16 = r.u16();
  auto u32 = r.u32();
  auto s1 = r.s1();
  auto s2 = r.s2();
  auto s4 = r.s4();
  auto x1 = r.x1();
  auto empty = r.s1();
  ASSERT_EQ(r.ok(), expectOk) << r.error();
  // Fields before the cut may have come through and later ones not, so the values are not compared
  // for a cut reply.
  if (!expectOk) return;
  EXPECT_EQ(message, "msg");
  EXPECT_EQ(u8, 200);
  EXPECT_EQ(u16, 258);
  // FF FF FF FE comes back as a signed 32-bit number, so -2 and not 4294967294.
  EXPECT_EQ(u32, -2);
  EXPECT_EQ(s1, "彩票");
  EXPECT_EQ(s2, "ab");
  EXPECT_EQ(s4, std::string(256, 'm'));
  // The length byte of x1 counts the enciphered bytes, here 16 for one block, not the three bytes
  // of the text inside.
  EXPECT_EQ(x1, "密");
  // A length of 0 is a good read of an empty text, which differs from std::nullopt.
  EXPECT_EQ(empty, "");
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(LotteryReplyTest, ReadsEveryFieldKindAndFailsOnEveryShortReply) {
  LotteryReply whole(kEveryKind);
  readEveryKind(whole, true);
  // Cut anywhere inside, the walk fails instead of reading on.
  for (size_t size = 2; size < kEveryKind.size(); ++size) {
    // Sizes start at 2 so that the status is whole and the failure comes from a field. The longest
    // cut loses just the zero length byte of the last s1, and even that must fail.
    LotteryReply cut(std::string_view(kEveryKind).substr(0, size));
    readEveryKind(cut, false);
    EXPECT_LE(cut.offset(), size);
  }
}

// Each case puts one bad field after a whole status. The s2 length 0x0100 claims 256 bytes where
// three follow; the s4 length FF FF FF F0 is -16 as a signed number, which a check against the
// upper limit alone would let through.
TEST(LotteryReplyTest, LyingLengthsFailAndEverythingAfterThemReadsNothing) {
  struct Case {
    const char* what;
    std::string fields;
    std::function<bool(LotteryReply&)> read;  // true when the read gave something
  } cases[] = {
      {"s1 beyond the end", replyBytes({200}) + "abc", [](LotteryReply& r) { return r.s1().has_value(); }},
      {"s2 beyond the end", replyBytes({0x01, 0x00}) + "abc", [](LotteryReply& r) { return r.s2().has_value(); }},
      {"s4 of 2^31-1", replyBytes({0x7F, 0xFF, 0xFF, 0xFF}) + "abc", [](LotteryReply& r) { return r.s4().has_value(); }},
      {"s4 negative", replyBytes({0xFF, 0xFF, 0xFF, 0xF0}) + "abc", [](LotteryReply& r) { return r.s4().has_value(); }},
      {"x1 beyond the end", replyBytes({32}) + std::string(16, 'x'), [](LotteryReply& r) { return r.x1().has_value(); }},
      {"u32 of 3 bytes", replyBytes({1, 2, 3}), [](LotteryReply& r) { return r.u32() != 0; }},
      {"skip past the end", "ab", [](LotteryReply& r) { r.skip(3); return false; }},
  };
  for (const auto& c : cases) {
    LotteryReply reply(replyBytes({0x08, 0xA5}) + c.fields);
    // For skip the lambda returns false in any case, so that case is decided by ok() and error()
    // below.
    EXPECT_FALSE(c.read(reply)) << c.what;
    EXPECT_FALSE(reply.ok()) << c.what;
    EXPECT_FALSE(reply.error().empty()) << c.what;
    // Nothing more comes out, even where bytes are left.
    EXPECT_EQ(reply.u8(), 0) << c.what;
    EXPECT_EQ(reply.s1(), std::nullopt) << c.what;
  }
}

TEST(LotteryReplyTest, UnreadableTextsAreSkippedAndTheWalkGoesOn) {
  // x1 whose bytes do not decipher (not whole blocks, then wrong padding) and an s1 that is not
  // UTF-8: each read gives nothing, the next field is read from the right place.
  const std::string reply = replyBytes({0x08, 0xA5}) + replyBytes({5}) + "abcde" + replyBytes({16}) +
                            std::string(16, 'z') + replyBytes({1, 0xFF}) + replyBytes({2}) + "ok";
  // The four reads move on by 1 + 5, 1 + 16, 1 + 1 and 1 + 2 bytes whether or not they give a
  // text. So std::nullopt alone does not mean that the walk failed; ok() tells that.
  LotteryReply r(reply);
  EXPECT_EQ(r.x1(), std::nullopt);
  EXPECT_EQ(r.x1(), std::nullopt);
  EXPECT_EQ(r.s1(), std::nullopt);
  EXPECT_EQ(r.s1(), "ok");
  EXPECT_TRUE(r.ok()) << r.error();
}

TEST(LotteryReplyTest, LoginReplies) {
  LotteryStandin server;
  auto accepted = LotteryLoginReply::read(server.loginReply(true));
  ASSERT_TRUE(accepted) << accepted.error();
  EXPECT_TRUE(accepted->accepted());
  EXPECT_EQ(accepted->loginUid, "70001");
  EXPECT_EQ(accepted->accountUid, "70001");
  EXPECT_EQ(accepted->userName, "lottery-user");
  EXPECT_EQ(accepted->trueName, "张三");
  EXPECT_EQ(accepted->sexName, "1");
  EXPECT_EQ(accepted->personID, "110101199001011234");
  EXPECT_EQ(accepted->numPhone, "13800000000");
  EXPECT_EQ(accepted->zhuangHuYuE, "120.50");
  EXPECT_EQ(accepted->xianJinZongE, "100.00");
  EXPECT_EQ(accepted->jiangJin, "20.50");
  EXPECT_EQ(accepted->keTiMoney, "100.00");
  EXPECT_EQ(accepted->dongJie, "0.00");

  // A status other than 3000 with the result 0 is a refused login; nothing after it is read.
  auto wrongPassword = LotteryLoginReply::read(server.loginReply(false));
  ASSERT_TRUE(wrongPassword) << wrongPassword.error();
  EXPECT_FALSE(wrongPassword->accepted());
  // refused() stands for status 3000 only, so a wrong password is a good read that is neither
  // accepted nor refused.
  EXPECT_FALSE(wrongPassword->refused());
  EXPECT_EQ(wrongPassword->userName, std::nullopt);

  // Status 3000 needs no field after it: these two bytes are a complete reply.
  auto refused = LotteryLoginReply::read(replyBytes({0x0B, 0xB8}));
  ASSERT_TRUE(refused) << refused.error();
  EXPECT_TRUE(refused->refused());
  EXPECT_FALSE(refused->accepted());

  EXPECT_FALSE(LotteryLoginReply::read(""));
  // Cut anywhere before its last field, an accepted login is no login.
  const std::string whole = server.loginReply(true);
  for (size_t size = 2; size < whole.size(); ++size) {
    EXPECT_FALSE(LotteryLoginReply::read(std::string_view(whole).substr(0, size))) << size;
  }

  // The header text behind byte 9 is always 13 bytes on the wire, whatever its length byte says:
  // the message is taken at byte 23 all the same, so the login reads as it did.
  for (const unsigned char length : {0, 5, 20, 255}) {
    std::string header = whole;
    // The text fills bytes 10 to 22, hence 10 + 13 = 23 for the message. A reader that followed
    // the lengths tried here would look for it at 10, 15, 30 or 265.
    header[9] = static_cast<char>(length);
    auto same = LotteryLoginReply::read(header);
    ASSERT_TRUE(same) << int(length) << ": " << same.error();
    EXPECT_TRUE(same->accepted()) << int(length);
    EXPECT_EQ(same->loginUid, "70001") << int(length);
    EXPECT_EQ(same->dongJie, "0.00") << int(length);
  }

  // Prize and frozen amounts that are not UTF-8 read as "0.00".
  std::string odd = whole;
  // The new bytes have the shape of one s1 field, a length of 4 and four bytes, so the reply keeps
  // its size and only the text is unreadable.
  odd.replace(odd.size() - 5, 5, replyBytes({4, 0xFF, 0xFE, 0xFD, 0xFC}));
  auto zero = LotteryLoginReply::read(odd);
  ASSERT_TRUE(zero) << zero.error();
  EXPECT_EQ(zero->dongJie, "0.00");
}

TEST(LotteryReplyTest, TopUpOrderReplies) {
  LotteryStandin server;
  using Answer = LotteryStandin::TopUpAnswer;
  auto order = TopUpOrder::read(server.topUpReply("100.00", Answer::Normal));
  ASSERT_TRUE(order) << order.error();
  EXPECT_EQ(order->merId, "898000000000001");
  EXPECT_EQ(order->orderId, "JVQ20240101000001");
  // 100.00 is expected as 10000: hundredths, without a decimal point.
  EXPECT_EQ(order->amount, "10000");
  EXPECT_EQ(order->minCode, "MC01");
  EXPECT_EQ(order->codeType, "1");
  EXPECT_EQ(order->codeSign, std::string(300, 'A'));  // beyond what a length byte counts
  EXPECT_EQ(order->interfaceType, "2.0");
  EXPECT_EQ(order->randomNumber, "93847561");

  struct Case {
    const char* what;
    std::string reply;
  } failures[] = {
      {"empty", ""},
      {"refused", server.topUpReply("100", Answer::Refused)},
      {"truncated", server.topUpReply("100", Answer::Truncated)},
      {"MAC length beyond the reply", server.topUpReply("100", Answer::OverlongMac)},
      {"another answer", replyBytes({0x08, 0xFD, 0})},
  };
  for (const auto& c : failures) EXPECT_FALSE(TopUpOrder::read(c.reply)) << c.what;
}

// The hall's and the bet records' readers stay inside the reply whatever its counts claim.
TEST(LotteryListReadersTest, CountsThatClaimMoreThanTheReplyHoldsFailTheRead) {
  // Writes the low n bytes of v, most significant first: be(2301, 2) gives 08 FD, as 2301 = 8 *
  // 256 + 253. Higher bits are dropped silently.
  auto be = [](uint32_t v, int n) {
    std::string out;
    for (int i = n - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  // One length byte holds at most 255; a text of 300 bytes would get the length 300 - 256 = 44.
  // That is why longNotice goes through s2.
  auto s1 = [&](const std::string& t) { return be(static_cast<uint32_t>(t.size()), 1) + t; };
  auto s2 = [&](const std::string& t) { return be(static_cast<uint32_t>(t.size()), 2) + t; };
  const std::string game = s1("001") + s1("2024001") + s1("1700000000000") + s1("7200000");
  const std::string longNotice = "k#" + std::string(300, 'x');

  // The layout is the status, a message, a one-byte count with that many games of four s1 texts,
  // then a one-byte count with that many s2 notices.
  auto hall = LotteryHallData::read(be(2301, 2) + s1("") + be(1, 1) + game + be(2, 1) + s2(longNotice) +
                                     s2("\xff\xfe"));
  ASSERT_TRUE(hall) << hall.error();
  ASSERT_EQ(hall->games.size(), 1u);
  EXPECT_EQ(hall->games[0].remainingTime, "7200000");
  // The notice that is not UTF-8 stays in the list as an empty text, so the list has as many
  // entries as its count said.
  EXPECT_EQ(hall->notices, (std::vector<std::string>{longNotice, ""}));

  struct Case {
    const char* name;
    std::string reply;
  } bad[] = {
      {"255 games in a short body", be(2301, 2) + s1("") + be(255, 1) + game},
      {"a game cut short", be(2301, 2) + s1("") + be(1, 1) + game.substr(0, game.size() - 2)},
      {"another status", be(2302, 2) + s1("") + be(0, 1) + be(0, 1)},
      {"empty", ""},
  };
  // Games are all or nothing: one whole game out of a claimed 255 is not kept, nor is one whose
  // last text claims 7 bytes where 5 are left. Status 2302 fails although the rest is well formed.
  for (const auto& c : bad) EXPECT_FALSE(LotteryHallData::read(c.reply)) << c.name;

  // The games stand without the notices after them: none, or fewer than their count says, or one
  // cut inside, keep the games and the notices that came whole.
  struct Partial {
    const char* name;
    std::string notices;
    std::vector<std::string> kept;
  } partial[] = {
      {"no notices at all", "", {}},
      {"a count and no notices", be(2, 1), {}},
      {"a notice longer than the reply", be(1, 1) + be(400, 2) + "k#x", {}},
      {"one of two notices", be(2, 1) + s2("k#a"), {"k#a"}},
  };
  for (const auto& c : partial) {
    auto short_ = LotteryHallData::read(be(2301, 2) + s1("") + be(1, 1) + game + c.notices);
    ASSERT_TRUE(short_) << c.name << ": " << short_.error();
    ASSERT_EQ(short_->games.size(), 1u) << c.name;
    EXPECT_EQ(short_->games[0].currentPeriod, "2024001") << c.name;
    EXPECT_EQ(short_->notices, c.kept) << c.name;
  }

  const std::string record = s1("P1") + be(3, 1) + s1("2024001") + s1("402") + s1("1704067200000") + s1("2.00") +
                             s1("0.00") + be(7, 1) + s1("") + be(0, 4);
  auto page = LotteryBetRecordsPage::read(be(2314, 2) + s1("") + s1("") + be(2, 2) + be(0, 2) + be(1, 1) + record);
  ASSERT_TRUE(page) << page.error();
  EXPECT_EQ(page->allPage, 2);
  ASSERT_EQ(page->records.size(), 1u);
  EXPECT_EQ(page->records[0].buyType, 3);
  // The state is sent as the single byte 7 but read as text, while buyType from a byte of the same
  // kind stays a number.
  EXPECT_EQ(page->records[0].state, "7");
  EXPECT_EQ(page->records[0].lotteryId, "402");
  // One record under a count of 255 fails the whole page, unlike the hall's notices, where those
  // that came whole are kept.
  EXPECT_FALSE(LotteryBetRecordsPage::read(be(2314, 2) + s1("") + s1("") + be(2, 2) + be(0, 2) + be(255, 1) + record));
  EXPECT_FALSE(LotteryBetRecordsPage::read(be(3000, 2) + s1("refused")));
}

}  // namespace
}  // namespace nvx::lottery

namespace nvx::lottery {
namespace {

// Writes all numbers first, each as value and width in bytes with the high byte first, then all
// texts behind a one-byte length. A layout that mixes them needs several calls joined, as in the
// profile reply below.
std::string accountReplyBytes(std::initializer_list<std::pair<uint32_t, int>> numbers, std::initializer_list<std::string> texts = {}) {
  std::string out;
  for (auto [value, width] : numbers) {
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  for (const auto& t : texts) out += static_cast<char>(t.size()) + t;
  return out;
}

// Status 2x, the message, then what each reply adds; cut anywhere, no reply reads.
TEST(LotteryAccountReadersTest, FeedbackGiftAndProfileResultsAndTheirShortForms) {
  const std::string message = accountReplyBytes({{2110, 2}}, {"ok"});
  EXPECT_EQ(LotteryFeedbackResult::read(message + accountReplyBytes({{1, 1}})).value().result, 1);
  EXPECT_EQ(LotteryFeedbackResult::read(message + accountReplyBytes({{0, 1}})).value().result, 0);
  EXPECT_FALSE(LotteryFeedbackResult::read(message));
  EXPECT_FALSE(LotteryFeedbackResult::read(""));

  EXPECT_TRUE(LotteryGiftResult::read(message + accountReplyBytes({}, {"0000"})).value().given());
  // A code other than "0000" is still a good read, only not given(). Without the code, or with
  // status 3000, there is no result at all.
  EXPECT_FALSE(LotteryGiftResult::read(message + accountReplyBytes({}, {"0001"})).value().given());
  EXPECT_FALSE(LotteryGiftResult::read(message));
  EXPECT_FALSE(LotteryGiftResult::read(accountReplyBytes({{3000, 2}}, {"no", "0000"})));

  const std::string head = accountReplyBytes({{2110, 2}, {0, 1}, {0, 4}, {0, 2}}, {"msg"});
  const std::string accepted = head + accountReplyBytes({{1, 1}, {0, 4}, {0, 2}}, {"", "70009"});
  EXPECT_EQ(LotteryProfileResult::read(accepted).value().uid, "70009");
  // The head is 9 bytes of numbers and 1 + 3 of text, so the result byte has index 13. Cuts of 0
  // to 13 bytes all end before it, and without it the read fails.
  for (size_t cut = 0; cut < head.size() + 1; ++cut) EXPECT_FALSE(LotteryProfileResult::read(accepted.substr(0, cut))) << cut;
  // Accepted, but the id did not arrive: the change stands, no id is taken.
  auto noUid = LotteryProfileResult::read(accepted.substr(0, accepted.size() - 3));
  ASSERT_TRUE(noUid);
  EXPECT_EQ(noUid->result, 1);
  EXPECT_FALSE(noUid->uid);
  auto refusal = LotteryProfileResult::read(head + accountReplyBytes({{5, 1}}));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->result, 5);
  EXPECT_FALSE(refusal->uid);
}

}  // namespace
}  // namespace nvx::lottery
