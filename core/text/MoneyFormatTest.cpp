/*
 * Checks the two directions of money text: doubles formatted for display, and stated amounts read
 * back into whole fen. The reading cases are tables run through shownFen() with a scale of 1 for
 * fen or 100 for yuan, so that rounding, limits and refusals are compared on exact integers. A
 * second table covers shownFenOfLeadingText(), which tolerates text after the number where
 * shownFen() refuses it.
 */
#include "core/text/MoneyFormat.h"

#include <gtest/gtest.h>

namespace nvx::text {
namespace {

TEST(MoneyFormatTest, GroupsThousandsWithTwoToThreeDecimalsHalfEven) {
  struct Case { double value; const char* text; };
  // The two ties are sums of powers of two, so the doubles hold them exactly: 0.0625 lies midway
  // between 0.062 and 0.063 and goes to the even 2, 0.1875 goes to the even 8.
  const Case cases[] = {
      {0, "0.00"},
      {1234.5, "1,234.50"},
      {1234567.891, "1,234,567.891"},
      {0.125, "0.125"},
      {0.0625, "0.062"},   // exactly half: to even
      {0.1875, "0.188"},   // exactly half: to even
      {0.0005, "0.00"},     // a third digit only when it is not 0
      {-1234.5, "-1,234.50"},
      {100000000, "100,000,000.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatMoney(c.value), c.text) << c.value;
  EXPECT_EQ(formatCNMoney(1234.5), "1,234.50 元");
}

TEST(MoneyFormatTest, MoneyIsValidAboveZero) {
  EXPECT_TRUE(isMoneyValid("0.01"));
  // The unit after the number does not spoil it; only the leading 12 is compared with 0.
  EXPECT_TRUE(isMoneyValid("12元"));
  EXPECT_FALSE(isMoneyValid("0"));
  EXPECT_FALSE(isMoneyValid("-1"));
  EXPECT_FALSE(isMoneyValid("abc"));
  EXPECT_FALSE(isMoneyValid(""));
}

TEST(MoneyFormatTest, FenToWholeYuanTruncates) {
  EXPECT_EQ(fen2yuanValue(199), 1);
  // Truncation goes toward zero, where rounding down would give -2.
  EXPECT_EQ(fen2yuanValue(-199), -1);
  EXPECT_EQ(fen2yuanValue(99), 0);
}

TEST(MoneyFormatTest, ShownAmountsReadAsTheirDecimal) {
  using platform::Json;
  struct Case { Json value; int64_t fenPerUnit; std::optional<int64_t> fen; };
  // "12.345" yuan becomes digits 12345 with exponent -3 + 2 = -1, so the last 5 is cut and rounds
  // 1234 up to 1235. "-0.5" fen loses its only digit, which rounds 0 up to 1 before the sign is
  // applied. 9999999999999.99 yuan is exactly kMaxShownFen, while 10000000000000 yuan is one fen
  // beyond it.
  const Case cases[] = {
      // fen amounts
      {Json("-1234"), 1, -1234},                 // an overdrawn balance
      {Json("0000001234567"), 1, 1234567},       // leading zeros past twelve digits
      {Json("12345.5"), 1, 12346},               // half a fen rounds away from zero
      {Json("12345.49"), 1, 12345},
      {Json("-0.5"), 1, -1},
      {Json(-1234), 1, -1234},
      {Json(12345.5), 1, 12346},
      {Json("1.5e3"), 1, 1500},
      {Json("0"), 1, 0},
      {Json("-0"), 1, 0},
      {Json("0.004"), 1, 0},
      // yuan amounts
      {Json("12.345"), 100, 1235},               // "%.2f" of 12.345 is 12.35
      {Json(12.345), 100, 1235},                 // the double read back as the decimal sent
      {Json("12.344"), 100, 1234},
      {Json("-9.5"), 100, -950},
      {Json(20), 100, 2000},
      {Json(".5"), 100, 50},
      {Json("3."), 100, 300},
      {Json(1.05e2), 100, 10500},
      {Json("9999999999999.99"), 100, 999999999999999},
      // nothing an amount can be read from
      {Json(), 1, std::nullopt},
      {Json(""), 1, std::nullopt},
      {Json("abc"), 1, std::nullopt},
      {Json("12a"), 1, std::nullopt},
      {Json(" 12"), 1, std::nullopt},
      {Json("12 "), 1, std::nullopt},
      {Json("-"), 1, std::nullopt},
      {Json("."), 1, std::nullopt},
      {Json("1e"), 1, std::nullopt},
      {Json("1e+-2"), 1, std::nullopt},
      {Json("1.2.3"), 1, std::nullopt},
      {Json(true), 1, std::nullopt},
      {Json::object(), 1, std::nullopt},
      {Json::array({1}), 1, std::nullopt},
      {Json("1000000000000000"), 1, std::nullopt},
      {Json("10000000000000"), 100, std::nullopt},
      {Json("1e300"), 1, std::nullopt},
      {Json(1e300), 1, std::nullopt},
      {Json("99999999999999999999999"), 1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(shownFen(c.value, c.fenPerUnit), c.fen) << c.value.dump() << " /" << c.fenPerUnit;
  EXPECT_EQ(shownFen(Json{{"amount", "-1234"}}, "amount", 1), -1234);
  // A text that leads with its number and goes on with a unit.
  struct Leading { const char* text; std::optional<int64_t> fen; };
  // "5e元" falls back from the unreadable "5e" to "5". Of the twenty nines, the first thirteen
  // would read as an amount within the limit, but a digit follows them, so the result is nothing
  // and not a shortened figure.
  const Leading leading[] = {{" 8.5元", 850}, {"12.345", 1235}, {"-9.50元", -950}, {"1e2元", 10000},
                             {"5e元", 500},   {"元", std::nullopt}, {"", std::nullopt}, {"-.元", std::nullopt},
                             {"99999999999999999999元", std::nullopt}};
  for (const Leading& l : leading) EXPECT_EQ(shownFenOfLeadingText(l.text, 100), l.fen) << l.text;
  EXPECT_EQ(shownFen(Json{{"amount", "-1234"}}, "fee", 1), std::nullopt);
  // A text has no members, so the keyed form gives nothing even though the text itself reads as an
  // amount.
  EXPECT_EQ(shownFen(Json("-1234"), "amount", 1), std::nullopt);
}

}  // namespace
}  // namespace nvx::text
