/*
 * Pins the exact results of the text rules in StringsTool, mostly through tables of input and
 * expected output that sit on both sides of a limit. Field filters are driven as a text field
 * would drive them, with the old text, a range and the typed text, and the returned decision is
 * compared. Most cases are pure calls, but a few depend on surrounding state: the currency unit on
 * the bundle, dates on the time zone, the clock tests on a virtual wall clock, the serial on its
 * stored counter and the mall addresses on an environment variable. Those tests set that state
 * before the call, except the serial test, which expects an unused counter.
 */
#include "core/text/StringsTool.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/testing/TestTimeZone.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/Testing.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Range16;
using std::chrono::seconds;

// --- Validation ---------------------------------------------------------------------------------

struct RuleCase {
  // The rules are static members, so a plain function pointer holds them and one table can mix
  // them. A rule with further parameters, such as string or matchesWholePattern, does not fit this
  // signature.
  bool (*rule)(std::string_view);
  const char* name;
  // Only a pointer is kept, so it must point to something that outlives the table, such as a
  // literal.
  const char* text;
  bool expected;
};

// Expands to two initializers, the function's address and its spelling, so the name printed on
// failure cannot drift from the rule that ran.
#define RULE(f) &StringsTool::f, #f

// Empty text is a deliberate case. The rules for letters, special characters, allowed input and
// both Chinese ranges accept it, while isNumber, isEnginNumber and isValidateName refuse it, so a
// caller that needs a value must check for emptiness separately with the first group.
TEST(StringsToolTest, ValidationPatterns) {
  // Neighbouring rows straddle a limit: isPassword takes 20 characters and refuses 21. The two
  // Chinese ranges differ at both ends: 一 (U+4E00) passes isChineseCharacter but not isHanzi, and
  // U+9FFE passes isHanzi although isChineseCharacter already stops after U+9FA5.
  const RuleCase cases[] = {
      {RULE(isPhoneNumber), "13800138000", true},
      {RULE(isPhoneNumber), "23800138000", false},
      {RULE(isPhoneNumber), "1380013800", false},
      {RULE(isPhoneNumber), "138001380001", false},
      {RULE(isPassword), "abc123", true},
      {RULE(isPassword), "abc12", false},
      {RULE(isPassword), "abcdefghij0123456789", true},
      {RULE(isPassword), "abcdefghij01234567890", false},
      {RULE(isPassword), "abc_123", false},
      {RULE(isEmailAddress), "mail john.doe@example.com today", true},
      {RULE(isEmailAddress), "john@localhost", false},
      {RULE(isValidateEmail), "mail john.doe@example.com today", false},
      {RULE(isValidateEmail), "john.doe@example.com", true},
      {RULE(isValidateEmail), "john@example.museum", false},
      {RULE(isValidateName), "张三", true},
      {RULE(isValidateName), "John A. Smith", true},
      {RULE(isValidateName), "张-三", false},
      {RULE(isValidateName), "", false},
      {RULE(isNumber), "0123", true},
      {RULE(isNumber), "1２3", true},     // "\d" is Unicode after the first digit
      {RULE(isNumber), "１23", false},
      {RULE(isNumber), "12a", false},
      {RULE(isNumber), "", false},
      {RULE(isInt), "10", true},
      {RULE(isInt), "0", false},
      {RULE(isInt), "01", false},
      {RULE(isDecimal), "0.5", true},
      {RULE(isDecimal), "0.55", true},
      {RULE(isDecimal), "12.3", true},
      {RULE(isDecimal), "100000000", true},
      {RULE(isDecimal), "0", false},
      {RULE(isDecimal), "0.", false},
      {RULE(isDecimal), "012", false},
      {RULE(isDecimal), "1.234", false},
      {RULE(isLetter), "", true},
      {RULE(isLetter), "abcXYZ", true},
      {RULE(isLetter), "ab1", false},
      {RULE(isSpecialCharacters), "", true},
      {RULE(isSpecialCharacters), "!@#$%^&*", true},
      {RULE(isSpecialCharacters), "!a", false},
      {RULE(isSpecialCharacters), "(", false},
      {RULE(isAllowInputlCharacters), "", true},
      {RULE(isAllowInputlCharacters), "_-,.!?，。！？", true},
      {RULE(isAllowInputlCharacters), "abc中文123", true},
      {RULE(isAllowInputlCharacters), "\n", false},
      {RULE(isAllowInputlCharacters), "abc\n", false},
      {RULE(isAllowInputlCharacters), "abc!", false},
      {RULE(isAllowInputlCharacters), " ", false},
      {RULE(isChineseCharacter), "一", true},
      {RULE(isChineseCharacter), "龥", true},
      {RULE(isChineseCharacter), "", true},
      {RULE(isChineseCharacter), "中a", false},
      {RULE(isChineseCharacter), "\u9FA6", false},
      {RULE(isHanzi), "一", false},
      {RULE(isHanzi), "丁", true},
      {RULE(isHanzi), "", true},
      {RULE(isHanzi), "\u9FFE", true},
      {RULE(isHanzi), "\u9FFF", false},
      {RULE(isChineseOrEnglishName), "张", false},
      {RULE(isChineseOrEnglishName), "张三", true},
      {RULE(isChineseOrEnglishName), "Li雷", true},
      {RULE(isChineseOrEnglishName), "Li Lei", false},
      {RULE(isCarPlateNumber), "京A12345", true},
      {RULE(isCarPlateNumber), "京AB_123", true},
      {RULE(isCarPlateNumber), "京A1234", false},
      {RULE(isCarPlateNumber), "京a12345", false},
      {RULE(isEnginNumber), "AB12cd", true},
      {RULE(isEnginNumber), "AB-12", false},
      {RULE(isEnginNumber), "", false},
      {RULE(isCheJiaNumber), "LSVAA4182E2000000", true},
      {RULE(isZipCode), "100000", true},
      {RULE(isZipCode), "010000", false},
      {RULE(isZipCode), "1000000", false},
  };
  // All rows share one source line, so the message has to carry the rule and its text to identify
  // the failing row.
  for (const RuleCase& c : cases) {
    EXPECT_EQ(c.rule(c.text), c.expected) << c.name << "(\"" << c.text << "\")";
  }
  // The length limits are tested outside the table because a row could only point into these
  // temporary strings, which would be gone when the loop runs. Names may have 2 to 32 characters,
  // engine numbers 1 to 30.
  EXPECT_TRUE(StringsTool::isChineseOrEnglishName(std::string(32, 'a')));
  EXPECT_FALSE(StringsTool::isChineseOrEnglishName(std::string(33, 'a')));
  EXPECT_TRUE(StringsTool::isEnginNumber(std::string(30, 'A')));
  EXPECT_FALSE(StringsTool::isEnginNumber(std::string(31, 'A')));
}

TEST(StringsToolTest, IdentityNumberCheckCharacter) {
  // The weighted sum of the first 17 digits is 167, and 167 mod 11 is 2, the remainder written as
  // X. The next line shows that a lower-case x is equally accepted.
  EXPECT_TRUE(StringsTool::isChineseIdentityCard("11010519491231002X"));
  EXPECT_TRUE(StringsTool::isChineseIdentityCard("11010519491231002x"));
  EXPECT_TRUE(StringsTool::isChineseIdentityCard("440301199001011234"));
  // Here the sum is 184, and 184 mod 11 is 8, which calls for the check digit 4, so 5 fails.
  EXPECT_FALSE(StringsTool::isChineseIdentityCard("440301199001011235"));   // wrong check digit
  // The same 17 digits as the first case, with 1 where X is required.
  EXPECT_FALSE(StringsTool::isChineseIdentityCard("110105194912310021"));
  EXPECT_TRUE(StringsTool::isChineseIdentityCard("110105491231002"));       // 15: no check
  EXPECT_FALSE(StringsTool::isChineseIdentityCard("11010519491231002"));    // 17
  EXPECT_FALSE(StringsTool::isChineseIdentityCard("11010549123100X"));      // X only at 18
}

TEST(StringsToolTest, LuhnCardNumbers) {
  struct Case { const char* text; bool legal; };
  // Worked sum for the first row: the leading 4 doubles to 8, seven of the 1s double to 14 and the
  // other eight add 8, giving 30, a multiple of 10. The last digit 2 makes it 31. The minimum of
  // 10 characters is checked with spaces still in place, so 123456782 fails and gains its tenth
  // character from a space. In the row ending in X, eight 9s give 72, the 4 doubles to 8 and X
  // adds 0, giving 80.
  const Case cases[] = {
      {"4111111111111111", true},
      {"4111 1111 1111 1111", true},     // spaces ignored
      {"4111111111111112", false},
      {"123456782", false},              // Luhn-valid, but 9 characters
      {"1234 56782", true},              // the space counts for the minimum
      {"9999999904X", true},             // a last character that is not a digit counts as 0
      {"41111a1111111111", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StringsTool::isLegalCardNumber(c.text), c.legal) << c.text;
  // Four UTF-16 units but eight UTF-8 bytes, so a byte count would wrongly exceed the maximum of
  // 4.
  EXPECT_TRUE(StringsTool::string("中文ab", 2, 4));
  EXPECT_FALSE(StringsTool::string("中文abc", 2, 4));
  EXPECT_FALSE(StringsTool::string("a", 2, 4));
}

// --- Field filters ------------------------------------------------------------------------------

Range16 at(size_t location, size_t length = 0) { return Range16{location, length}; }

TEST(StringsToolTest, PhoneFieldFilter) {
  auto edit = StringsTool::isPhoneNumberField("", at(0), "1", false);
  EXPECT_TRUE(edit.shouldChange);
  EXPECT_FALSE(StringsTool::isPhoneNumberField("", at(0), "2", false).shouldChange);
  EXPECT_FALSE(StringsTool::isPhoneNumberField("", at(0), "13800138000", false).shouldChange);
  EXPECT_FALSE(StringsTool::isPhoneNumberField("138", at(3), "a", false).shouldChange);
  // A range of one unit with an empty replacement is how a backspace arrives; it removes the 8 and
  // is allowed.
  EXPECT_TRUE(StringsTool::isPhoneNumberField("138", at(2, 1), "", false).shouldChange);
  EXPECT_FALSE(StringsTool::isPhoneNumberField("13800138000", at(11), "1", false).shouldChange);
  // The range starts at 5 in a text of 3 units. It is refused, not clamped to the end.
  EXPECT_FALSE(StringsTool::isPhoneNumberField("138", at(5), "1", false).shouldChange);   // bad range

  // Without disappearKeyboard the eleventh digit is an ordinary change that the field applies
  // itself, so no text is set.
  auto last = StringsTool::isPhoneNumberField("1380013800", at(10), "0", false);
  EXPECT_TRUE(last.shouldChange);
  EXPECT_FALSE(last.setText);

  // The filter has already put the full number in the field, so shouldChange must be false;
  // otherwise the field would insert the last 0 a second time.
  auto closing = StringsTool::isPhoneNumberField("1380013800", at(10), "0", true);
  EXPECT_FALSE(closing.shouldChange);
  EXPECT_EQ(closing.setText, "13800138000");
  EXPECT_TRUE(closing.closeKeyboard);
}

TEST(StringsToolTest, CardFieldFilter) {
  // The limit is 32 characters after the change: 31 plus 1 fits, 32 plus 1 does not.
  EXPECT_TRUE(StringsTool::isCardNumberField(std::string(31, '1'), at(31), "2"));
  EXPECT_FALSE(StringsTool::isCardNumberField(std::string(32, '1'), at(32), "2"));
  EXPECT_FALSE(StringsTool::isCardNumberField("6222", at(4), "x"));
  EXPECT_TRUE(StringsTool::isCardNumberField("6222", at(3, 1), ""));
}

TEST(StringsToolTest, AmountFieldFilter) {
  struct Case { const char* old; Range16 range; const char* typed; bool accepted; };
  // Judged on the text as it would be after the change. Typing 0 after 10000000 gives nine digits
  // and passes, while adding .01 to nine digits is refused. Clearing the field is allowed, and so
  // is a leading point, which verfictMoneyField refuses. The last row has a range beyond the end
  // of the text.
  const Case cases[] = {
      {"", at(0), "0", true},       {"0", at(1), ".", true},     {"", at(0), ".", true},
      {"12.", at(3), "3", true},    {"12", at(2), ".", true},    {"10000000", at(8), "0", true},
      {"12.3", at(4), "", true},    {"1", at(0, 1), "", true},   {"0", at(1), "0", false},
      {"01", at(0), "0", false},    {"0", at(1), "12", false},   {"1.23", at(4), "4", false},
      {"100000000", at(9), ".01", false},  {"1.", at(2), ".", false},  {"12", at(2), "a", false},
      {"1", at(3), "2", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringsTool::isMoneyField(c.old, c.range, c.typed), c.accepted)
        << '"' << c.old << "\" + \"" << c.typed << '"';
  }
}

TEST(StringsToolTest, FormattingFiltersSetTheGroupedText) {
  // The range counts units of the grouped text: 12 digits plus 2 spaces put the caret at 14. The
  // result is grouped anew, so the thirteenth digit starts a fourth group.
  auto card = StringsTool::verfictCardNumberField("6222 0212 3456", at(14), "7", 16);
  EXPECT_FALSE(card.shouldChange);
  EXPECT_EQ(card.setText, "6222 0212 3456 7");
  // Separators in pasted text are dropped before grouping, whichever kind they are.
  auto pasted = StringsTool::verfictCardNumberField("", at(0), "6222-0212 3456", 16);
  EXPECT_EQ(pasted.setText, "6222 0212 3456");
  // Nothing is left of the typed text once non-digits are gone, so no text is set and the field
  // stays as it was.
  EXPECT_FALSE(StringsTool::verfictCardNumberField("6222", at(4), "ab", 16).setText);
  // The limit of 16 counts digits, not the 19 units shown, and a seventeenth digit leaves the
  // field alone.
  EXPECT_FALSE(StringsTool::verfictCardNumberField("6222 0212 3456 7890", at(19), "1", 16).setText);

  // Twelve units hold 10 digits; the typed 0 is the eleventh, which reaches phoneNumberLength and
  // closes the keyboard.
  auto phone = StringsTool::verfictPhoneNumberField("138-0013-800", at(12), "0", 11, true);
  EXPECT_EQ(phone.setText, "138-0013-8000");
  EXPECT_TRUE(phone.closeKeyboard);
  // Closing is asked for here too, but 9 digits do not complete the number, so the keyboard stays
  // open.
  auto shorter = StringsTool::verfictPhoneNumberField("138-0013-8", at(10), "0", 11, true);
  EXPECT_EQ(shorter.setText, "138-0013-80");
  EXPECT_FALSE(shorter.closeKeyboard);
  EXPECT_FALSE(StringsTool::verfictPhoneNumberField("138-0013-8000", at(13), "1", 11, true).setText);
}

TEST(StringsToolTest, MoneyFormattingFilter) {
  struct Case { const char* old; const char* typed; bool accepted; };
  // This filter receives no range, so it judges only the old text and the typed piece. An empty
  // piece, as sent by a deletion, passes. A first point is refused, and 12345678.1 may still take
  // its second decimal.
  const Case cases[] = {
      {"", ".", false},         {"12", ".", true},        {"1.2", "3", true},
      {"1.23", "4", false},     {"999999999", "9", false}, {"", "5", true},
      {"12", "", true},         {"12.", ".", false},      {"0", "1", false},
      {"12345678.1", "2", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringsTool::verfictMoneyField(c.old, c.typed), c.accepted)
        << '"' << c.old << "\" + \"" << c.typed << '"';
  }
}

TEST(StringsToolTest, BeginAndEndOfEditing) {
  EXPECT_EQ(StringsTool::phoneNumberFieldBeginEditing("138-0013-8000"), "13800138000");
  EXPECT_EQ(StringsTool::phoneNumberFieldEndEditing("13800138000"), "138-0013-8000");
  EXPECT_EQ(StringsTool::cardNumberFieldBeginEditing("6222 0212"), "62220212");
  EXPECT_EQ(StringsTool::cardNumberFieldEndEditing("62220212"), "6222 0212");
  EXPECT_EQ(StringsTool::handleInputMoneysEndEditField("12.5"), "12.50");
  EXPECT_EQ(StringsTool::handleInputMoneysEndEditField("abc"), "0.00");
  // Reading stops at the comma, so the value is 1. doubleValueFromMoneyString removes commas first
  // and would give 1000.
  EXPECT_EQ(StringsTool::handleInputMoneysEndEditField("1,000"), "1.00");
  EXPECT_EQ(StringsTool::handleInputMoneysEndEditField(""), "");
}

TEST(StringsToolTest, CardNumberFontShrinksUntilTheTextFits) {
  auto measure = [](std::string_view text, double size) { return double(text.size()) * size * 0.5; };
  // 19 characters: 19 * 16 * 0.5 = 152 > 140; at 14 points 133 fits.
  EXPECT_EQ(StringsTool::handleCardNumberEndedEditField("6222 0212 3456 7890", 16, 140, measure), 14);
  EXPECT_EQ(StringsTool::handleCardNumberEndedEditField("6222", 16, 140, measure), 16);
  // Nothing fits a width of 0, so the floor of 1 point is what ends the shrinking.
  EXPECT_EQ(StringsTool::handleCardNumberEndedEditField("6222 0212", 16, 0, measure), 1);
}

// --- Grouping and cleaning ----------------------------------------------------------------------

TEST(StringsToolTest, GroupingAndUngrouping) {
  struct Case { const char* in; bool phone; const char* out; };
  // The direction depends on the text: one that already contains the separator is ungrouped, any
  // other is grouped. No separator is added after a full last group, so 1380013 becomes 138-0013
  // without a trailing hyphen.
  const Case cases[] = {
      {"1381", true, "138-1"},
      {"138", true, "138"},
      {"1380013", true, "138-0013"},
      {"13800138", true, "138-0013-8"},
      {"13800138000", true, "138-0013-8000"},
      {"138-0013-8000", true, "13800138000"},
      {"138-1", true, "1381"},
      {"6222021234567890", false, "6222 0212 3456 7890"},
      {"6222021234567890123", false, "6222 0212 3456 7890 123"},
      {"6222 0212 3456 7890 123", false, "6222021234567890123"},
      {"62220", false, "6222 0"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.phone ? StringsTool::handlePhoneNumber(c.in) : StringsTool::handleCardNumber(c.in),
              c.out)
        << c.in;
  }
  // Grouping stops after ten separators.
  std::string longDigits(60, '1');
  // Sixty digits in groups of four would need 14 spaces.
  std::string grouped = StringsTool::handleCardNumber(longDigits);
  EXPECT_EQ(std::count(grouped.begin(), grouped.end(), ' '), 10);
}

TEST(StringsToolTest, Cleaning) {
  EXPECT_EQ(StringsTool::clearPhoneNumber("138-0013-8000"), "13800138000");
  EXPECT_EQ(StringsTool::clearCardNumber(" 6222 02 "), "622202");
  // The last character is a full-width 4, which is a Unicode digit but not an ASCII one, so it is
  // dropped.
  EXPECT_EQ(StringsTool::deleteStringOther("a1-2 3４"), "123");
  EXPECT_EQ(StringsTool::numberPointsFromString("1.2.3"), 2);
  EXPECT_EQ(StringsTool::numberPointsFromString(""), 0);
  EXPECT_EQ(StringsTool::phoneStringFormater("0105551234"), "010-555-1234");
  EXPECT_EQ(StringsTool::phoneStringFormater("010555123"), std::nullopt);
  EXPECT_EQ(StringsTool::pickPhoneString("call me"), "");
  EXPECT_EQ(StringsTool::pickPhoneString("13800138000 call"), "13800138000");
  EXPECT_EQ(StringsTool::pickPhoneString("010-1234ext"), "010-1234");
  EXPECT_EQ(StringsTool::pickPhoneString("12345"), "12345");
  // The pattern wants a colon right after one or more p's. The s in https breaks that, so the
  // second address is not found, while httpp:z is.
  EXPECT_EQ(StringsTool::pickLinkUrl("see http://a.com/x and https://b.com y httpp:z"),
            (std::vector<std::string>{"http://a.com/x", "httpp:z"}));
  EXPECT_EQ(StringsTool::filterHtmlTag("<p>Hi <b>there</b></p>"), "Hi there");
  EXPECT_EQ(StringsTool::upString("abc中z1"), "ABC中Z1");
  EXPECT_EQ(StringsTool::xNULL(std::nullopt), " ");
  // An empty string is a present value and stays empty; only a missing one becomes a space.
  EXPECT_EQ(StringsTool::xNULL(std::string()), "");
  // The length counts UTF-16 units: two units are both Chinese characters, though they take six
  // bytes.
  EXPECT_EQ(StringsTool::deleteString("中文abc", 2), "中文");
  EXPECT_EQ(StringsTool::deleteString("ab", 5), "ab");
  // A space becomes %20, not a plus sign, the slash is escaped as well, and 中 becomes its three
  // UTF-8 bytes.
  EXPECT_EQ(StringsTool::encodeURL("a b/中"), "a%20b%2F%E4%B8%AD");
  EXPECT_EQ(StringsTool::getPinYinForChineseCharactor("北京abc1"), "BJABC1");
  // Each character is looked up on its own. 重 has the readings zhong and chong, and the result is
  // Z even though the city's name is read with chong.
  EXPECT_EQ(StringsTool::getPinYinForChineseCharactor("重庆"), "ZQ");
}

// --- Money, masks, dates and look-ups -----------------------------------------------------------

TEST(StringsToolTest, MoneyTexts) {
  // The unit comes from the bundle's string table, so the test writes its own table and selects
  // that bundle before formatting.
  platform::Path bundle = platform::testing::sandboxRoot() / "bundle";
  ASSERT_TRUE(platform::fs::writeAtomic(bundle / "zh-Hans.strings.json", R"({"CurrencyUnit":"元"})"));
  platform::Sandbox::setBundle(bundle);
  EXPECT_EQ(StringsTool::moneyStringForNumber(1234.5), "1,234.50元");
  // A third decimal is kept when there is one. 0.0625 is exact in binary and lies midway between
  // 0.062 and 0.063; the tie goes to the even digit.
  EXPECT_EQ(StringsTool::moneyStringForNumber(0.0625), "0.062元");

  // A literal takes the const char* overload; without it, std::string and std::string_view would
  // match equally well and the call would be ambiguous.
  EXPECT_DOUBLE_EQ(StringsTool::doubleValueFromMoneyString("1,234.50"), 1234.5);
  EXPECT_DOUBLE_EQ(StringsTool::doubleValueFromMoneyString(Json("1,234.50")), 1234.5);
  EXPECT_DOUBLE_EQ(StringsTool::doubleValueFromMoneyString(Json(12)), 12);
  EXPECT_DOUBLE_EQ(StringsTool::doubleValueFromMoneyString(Json::array({1})), 0);

  struct Case { float value; int afterPoint; const char* text; };
  // As a float, 2.675 is stored slightly below that value, and a bare "%.2f" would print 2.67; the
  // rule must still give 2.68. Output has two decimals whatever afterPoint is: 2.45 at one decimal
  // becomes 2.5 and prints 2.50, and 3.14159 at three becomes 3.142 and prints 3.14.
  const Case cases[] = {
      {2.675f, 2, "2.68"},   {1.005f, 2, "1.01"},   {-2.5f, 0, "-3.00"},  {0.5f, 0, "1.00"},
      {2.45f, 1, "2.50"},    {3.14159f, 3, "3.14"}, {12.0f, 2, "12.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringsTool::rounding(c.value, c.afterPoint), c.text) << c.value << " " << c.afterPoint;
  }
}

TEST(StringsToolTest, Masks) {
  EXPECT_EQ(StringsTool::bankCardHalfDisplay("622202123456"), "622202123456");
  // Thirteen characters is the shortest masked length: 622202 and 4567 stay and the three between
  // become six stars, so the mask does not reveal the real length.
  EXPECT_EQ(StringsTool::bankCardHalfDisplay("6222021234567"), "622202******4567");
  EXPECT_EQ(StringsTool::hideDetailNum(std::nullopt), "");
  // A text shorter than four characters is shown whole after the stars.
  EXPECT_EQ(StringsTool::hideDetailNum("123"), "******123");
  EXPECT_EQ(StringsTool::hideDetailNum("6222021234567890"), "******7890");
  EXPECT_EQ(StringsTool::hidedetailLoginName("13800138000"), "138****000");
  EXPECT_EQ(StringsTool::hidedetailLoginName("12345"), "");
  EXPECT_EQ(StringsTool::hidedetailLoginName(std::nullopt), "");
  EXPECT_EQ(StringsTool::getLastSubCardNo("6222 0212 3456 7890"), "7890");
  // Four characters with the space but only three without it, so the result is empty.
  EXPECT_EQ(StringsTool::getLastSubCardNo("12 3"), "");
  EXPECT_EQ(StringsTool::getLastSubCardNo(std::nullopt), "");
  EXPECT_EQ(StringsTool::fomattedCardNumber("京A12345"), "京A · 12345");
  EXPECT_EQ(StringsTool::fomattedCardNumber("ABC"), " · ");
  EXPECT_EQ(StringsTool::getTextFont(std::nullopt), 16.0f);
  EXPECT_EQ(StringsTool::getTextFont(std::string(16, 'a')), 16.0f);
  // The size falls from 16 to 13 at the seventeenth character, then to 12 at the twentieth.
  EXPECT_EQ(StringsTool::getTextFont(std::string(17, 'a')), 13.0f);
  EXPECT_EQ(StringsTool::getTextFont(std::string(20, 'a')), 12.0f);
  EXPECT_EQ(StringsTool::getTradeHisStatus("SUCCESS"), "成功");
  EXPECT_EQ(StringsTool::getTradeHisStatus("FAILURE"), "失败");
  EXPECT_EQ(StringsTool::getTradeHisStatus("ACCEPT"), "已接收");
  EXPECT_EQ(StringsTool::getTradeHisStatus("PROCESSING"), "处理中");
  // Status codes are compared with case, and an unknown one gives a single space rather than an
  // empty text.
  EXPECT_EQ(StringsTool::getTradeHisStatus("success"), " ");
}

class StringsToolTimeTest : public ::testing::Test {
 protected:
  // As a member it is in force before the test body runs. The expected local times are at UTC+8
  // and would otherwise vary with the machine's zone.
  testing::ScopedTimeZone zone_{"Asia/Shanghai"};
};

TEST_F(StringsToolTimeTest, DatesAndTimes) {
  // 1370052000 seconds is 02:00 UTC on 1 June 2013, hence 10:00 in Shanghai.
  EXPECT_EQ(StringsTool::dateTransformation("1370052000000", true), "2013年06月01日 10:00:00");
  EXPECT_EQ(StringsTool::dateTransformation("1370052005999", false), "2013年06月01日 10:00");
  // A moment the clock cannot hold is no date (the conversion of one would overflow).
  for (const char* beyond : {"99999999999999999", "1e300", "-1e20", "1e999"}) {
    // The texts are read as floating-point numbers, so exponents count; 1e999 exceeds even a
    // double.
    EXPECT_EQ(StringsTool::dateTransformation(beyond, true), std::nullopt) << beyond;
  }
  EXPECT_EQ(StringsTool::timeHHMMSS("093005"), "09:30:05");
  EXPECT_EQ(StringsTool::timeHHMMSS("9305"), std::nullopt);
  // Six digits alone are not enough: 25 is no hour and 60 no minute.
  EXPECT_EQ(StringsTool::timeHHMMSS("256000"), std::nullopt);
}

TEST_F(StringsToolTimeTest, GetTimeUsesWeekYearAndTwelveHourClock) {
  // 2013-06-01 15:04:05 Shanghai.
  platform::virtualClock()->setWall(platform::WallTime(seconds(1370070245)));
  // The hour 15 appears as 03, so the text alone cannot tell morning from afternoon.
  EXPECT_EQ(StringsTool::getTime(), "130601030405");
  // Monday 2012-12-31 14:00 Shanghai lies in the first week of 2013.
  platform::virtualClock()->setWall(platform::WallTime(seconds(1356933600)));
  // The year reads 13 while month and day still read 1231, because the year belongs to the week
  // and not to the calendar date.
  EXPECT_EQ(StringsTool::getTime(), "131231020000");
}

TEST_F(StringsToolTimeTest, RandomStringHashesTheUtcDescription) {
  // This moment is 10:00 in the fixture's zone, yet the hashed text says 02:00, so the local zone
  // must not leak into the description.
  platform::virtualClock()->setWall(platform::WallTime(seconds(1370052000)));
  // MD5 of "2013-06-01 02:00:00 +0000".
  EXPECT_EQ(StringsTool::randomString(), "81b1cbac2106b412950d582de6821a30");
}

TEST(StringsToolTest, SeriesCountsWrapsAndSurvivesARestart) {
  // Needs a counter nobody has used; an earlier getSeries call against the same storage would
  // shift all three numbers.
  EXPECT_EQ(StringsTool::getSeries(), "000001");
  EXPECT_EQ(StringsTool::getSeries(), "000002");
  platform::testing::restart();
  // Continuing at 3 after the restart shows that the count came from storage and not from memory.
  EXPECT_EQ(StringsTool::getSeries(), "000003");
}

TEST(StringsToolTest, AddressesAndImages) {
  EXPECT_EQ(StringsTool::getImageUrl("http://a/b.png"), "http://a/b.png");
  EXPECT_EQ(StringsTool::getImageUrl("b.png"), "b.png");
  ::setenv("NVX_MALL_HOST", "mall.test:8080", 1);
  // The variable is read at call time, so a host set within the running process takes effect. A
  // host without a scheme gets https.
  EXPECT_EQ(StringsTool::mallServerAddress(), "https://mall.test:8080/websrv/mobileclient/");
  EXPECT_EQ(StringsTool::secondServerAddress(), "https://mall.test:8080/websrv/mobileclient_2_0v/");
  ::setenv("NVX_MALL_HOST", "http://127.0.0.1:8080/", 1);
  // A scheme in the variable replaces https, and its trailing slash is not doubled in the path. A
  // failed expectation does not stop the test, so the variable is still cleared afterwards.
  EXPECT_EQ(StringsTool::mallServerAddress(), "http://127.0.0.1:8080/websrv/mobileclient/");
  ::unsetenv("NVX_MALL_HOST");
}

}  // namespace
}  // namespace nvx
