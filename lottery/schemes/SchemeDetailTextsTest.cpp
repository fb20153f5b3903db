// The bet detail's rules without a screen, and the 1318 reader on the stand-in's replies.
#include "lottery/schemes/SchemeDetailTexts.h"

#include <gtest/gtest.h>

#include "lottery/core/LotteryServerConfig.h"
#include "standin/LotteryStandin.h"
#include "standin/lottery/LotteryHandlers.h"

namespace nvx::lottery::schemes {
namespace {

// Each row asks all three tables for the same code, since a code known to one may be missing from
// another: "5" has a buy type and an order state but no prize state. "7" is in none of them. Text
// that is no number falls back to the texts of 0, and "01" must equal "1".
TEST(SchemeDetailTextsTest, CodesByTheirIntegerValue) {
  struct Case {
    const char* code;
    const char* buyType;
    const char* orderState;
    const char* bonusState;
  } cases[] = {
      {"0", "代购", "等待成交", "未开奖"},   {"1", "发起合买", "投注成功", "中奖"},     {"2", "自动跟单", "部分成交", "未中奖"},
      {"3", "参与合买", "投注失败", "投注失败"}, {"4", "保底转让", "系统取消", "算奖中"}, {"5", "系统保底", "流单", ""},
      {"6", "", "人工取消", ""},             {"8", "追号", "", ""},                 {"10", "赠送", "", ""},
      {"-1", "", "入库", ""},                {"7", "", "", ""},                     {"", "代购", "等待成交", "未开奖"},
      {"x", "代购", "等待成交", "未开奖"},   {"01", "发起合买", "投注成功", "中奖"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(buyTypeText(c.code), c.buyType) << c.code;
    EXPECT_EQ(orderStateText(c.code), c.orderState) << c.code;
    EXPECT_EQ(bonusStateText(c.code), c.bonusState) << c.code;
  }
  EXPECT_FALSE(isDrawn("0"));
  // Empty text reads as 0, so a scheme without a prize state counts as not drawn.
  EXPECT_FALSE(isDrawn(""));
  EXPECT_TRUE(isDrawn("2"));
}

TEST(SchemeDetailTextsTest, GamesTitleAndBuyAgain) {
  int offered = 0;
  // The thirteen games of the table and one unknown id, for which the lookup gives null; hence the
  // check before buyAgain is read.
  for (const char* id : {"108", "001", "002", "006", "016", "113", "114", "107", "109", "110", "004", "200", "201", "999"}) {
    const SchemeGame* game = schemeGameOf(id);
    if (game && game->buyAgain) ++offered;
  }
  EXPECT_EQ(offered, 7);
  EXPECT_STREQ(schemeGameOf("001")->titleFormat, "双色球-%@期");
  EXPECT_STREQ(schemeGameOf("200")->titleFormat, "竞彩足球-%@");
  EXPECT_EQ(schemeGameOf("109")->style, 4);
  EXPECT_EQ(schemeGameOf("999"), nullptr);
}

// The rows cover odds that are complete, absent, marked with a leading 'n' or fewer than the
// choices, then choices outside a play's words. Play 03 has no rule of its own: its choice passes
// through unchanged and its result stays empty even when drawn.
TEST(SchemeDetailTextsTest, SportsMatchesInTheirPlay) {
  struct Case {
    const char* play;
    bool drawn;
    const char* choices;
    const char* odds;
    const char* result;
    const char* number;
  } cases[] = {
      {"01", true, "3,1", "1.50#2.30", "胜", "胜(1.50),平(2.30)"},
      {"01", false, "3,1", "1.50#2.30", "", "胜(1.50),平(2.30)"},
      {"01", true, "3,1", "", "胜", "胜,平"},
      {"01", true, "3,1", "n1.50#2.30", "胜", "胜,平"},
      {"01", true, "3,1", "1.50", "胜", "胜(1.50),平"},
      {"01", true, "0,5", "", "胜", "负,5"},
      {"02", true, "7,2", "", "4", "7+,2"},
      {"04", true, "10,90,99,09", "", "2:1", "1:0,胜其他,平其他,负其他"},
      {"03", true, "33", "", "", "33"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.play) + " " + c.choices + " " + c.odds);
    // Score, goals and result are filled in for every case, so the expected result shows which
    // field the play reads: "3" becomes "胜" in play 01, the goals "4" serve play 02, and play 04
    // takes "2:1" as it is.
    LotterySchemeMatch match{.matchNo = "周三001", .mainTeam = "甲队", .guestTeam = "乙队", .score = "2:1",
                             .totalGoals = "4", .matchResult = std::string(c.play) == "04" ? "2:1" : "3",
                             .choices = c.choices, .dan = "1", .odds = c.odds};
    const AthleticsMatch shown = athleticsMatchOf(match, c.play, c.drawn);
    EXPECT_EQ(shown.result, c.result);
    EXPECT_EQ(shown.number, c.number);
    EXPECT_EQ(shown.score, "2:1");
    EXPECT_EQ(shown.dan, "1");
  }
}

// The largest amount accepted is 999999999.99, and 1000000000 fails for its tenth digit. A sign, a
// space, an exponent or trailing parameters fail because only digits may stand around the dot.
TEST(SchemeDetailTextsTest, AmountsAreDecimalYuan) {
  struct Case {
    const char* text;
    std::optional<int64_t> fen;
  } cases[] = {
      {"12", 1200},        {"12.5", 1250},     {"12.00", 1200},      {"0.01", 1},          {"999999999.99", 99999999999},
      {"0", std::nullopt}, {"0.00", std::nullopt}, {"", std::nullopt}, {"12.", std::nullopt}, {".5", std::nullopt},
      {"12.345", std::nullopt}, {"-1", std::nullopt}, {"1e3", std::nullopt}, {"12.00&x=1", std::nullopt},
      {" 12", std::nullopt}, {"1000000000", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(schemeAmountFen(c.text), c.fen) << c.text;
}

// A value holding "&", "=" or "?" stays one value; the page is on the configured server, always
// over https, port kept.
TEST(SchemeDetailTextsTest, RepeatBuyAddressEscapesEveryValue) {
  EXPECT_EQ(repeatBuyPath("70001", "P1000", "12.00"), "/360/repeatBuy?sid=00001000000&uid=70001&bianhao=P1000&amount=12.00");
  EXPECT_EQ(repeatBuyPath("7 0&1", "P1?uid=2", "12.00&x=1"),
            "/360/repeatBuy?sid=00001000000&uid=7%200%261&bianhao=P1%3Fuid%3D2&amount=12.00%26x%3D1");
  // The base ends in a slash and the path begins with one; the address expected below has just one
  // between them.
  LotteryServerConfig::current().setBase("http://127.0.0.1:4443/");
  EXPECT_EQ(LotteryServerConfig::current().pageAddress(repeatBuyPath("70001", "P1000", "12.00")),
            "https://127.0.0.1:4443/360/repeatBuy?sid=00001000000&uid=70001&bianhao=P1000&amount=12.00");
}

TEST(SchemeDetailTextsTest, ReaderTakesEitherTailAndNothingOfAShortReply) {
  const auto schemes = standin::lottery::defaultSchemes(standin::LotteryStandin::defaultBetRecords());
  auto number = schemes.at("P1000");
  number.bets = "01,02,03,04,05,06#07a03,09,12,20,25,30#11";
  const std::string numberBytes = standin::lottery::schemeReplyOf(number);
  auto read = LotterySchemeDetail::read(numberBytes);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->lotteryId, "001");
  EXPECT_EQ(read->programId, "P1000");
  // The reader hands the bets on uncut, with their ',', '#' and 'a' still inside.
  EXPECT_EQ(read->bets, number.bets);
  EXPECT_EQ(read->winNumber, "01,05,09,10,20,30#07");
  EXPECT_EQ(read->playId, "01");
  EXPECT_TRUE(read->matches.empty());

  const std::string sportsBytes = standin::lottery::schemeReplyOf(schemes.at("P1012"));
  auto sports = LotterySchemeDetail::read(sportsBytes);
  ASSERT_TRUE(sports) << sports.error();
  EXPECT_EQ(sports->lotteryId, "200");
  EXPECT_EQ(sports->passType, "2*1,3*1");
  ASSERT_EQ(sports->matches.size(), 3u);
  EXPECT_EQ(sports->matches[0].choices, "3,1");
  EXPECT_EQ(sports->matches[0].odds, "1.50#2.30");
  EXPECT_EQ(sports->matches[2].mainTeam, "戊队");

  // Every reply cut short is no scheme, whichever field it ends in.
  for (const std::string* bytes : {&numberBytes, &sportsBytes}) {
    // The sizes run from 0 to one byte less than the whole, so the complete reply is not among
    // them.
    for (size_t size = 0; size < bytes->size(); ++size) {
      EXPECT_FALSE(LotterySchemeDetail::read(std::string_view(*bytes).substr(0, size))) << size;
    }
  }
  // A count of matches that claims more than follow.
  std::string lying = sportsBytes;
  // The pass type "2*1,3*1" is seven characters long and follows its length byte 7; the byte
  // before that is the count of matches. The length byte is a string of its own because "\x072" in
  // one literal would be read as a longer hex escape.
  const size_t countAt = lying.find(std::string("\x07") + "2*1,3*1") - 1;
  // Three matches follow, so the reader runs out of bytes looking for the fourth.
  lying[countAt] = 4;
  EXPECT_FALSE(LotterySchemeDetail::read(lying));
}

}  // namespace
}  // namespace nvx::lottery::schemes
