/*
 * Validates, filters and formats the texts of input fields and screens, such as phone and card
 * numbers, amounts, plates and dates. Texts come and go as UTF-8, while lengths, ranges and cuts
 * count UTF-16 units. The validators that use a pattern go through found or matchesWhole to
 * matchesPattern, which runs it in ICU. The field filters that take a range build the text as it
 * would stand after the edit; the verfict ones among them then strip it to digits and regroup it
 * through handleString. Nothing is kept here between calls: getSeries leaves its state to
 * SeriesCounter.
 */
#include "core/text/StringsTool.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "core/text/DateFormats.h"
#include "core/crypto/Digest.h"
#include "core/text/MoneyFormat.h"
#include "core/text/Pinyin.h"
#include "core/text/SeriesCounter.h"
#include "core/text/TextNumber.h"
#include "core/text/UrlEscaping.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"

namespace nvx {

namespace {

// ICU counts in int32_t, so a longer text is cut at INT32_MAX bytes instead of getting a negative
// length. Ill-formed UTF-8 becomes U+FFFD.
icu::UnicodeString stringsToolU16(std::string_view s) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(s.data(), int32_t(std::min<size_t>(s.size(), INT32_MAX))));
}

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// The matcher refers to the text without copying it, so the caller must keep its UnicodeString
// alive and unchanged as long as it uses the matcher; that is why callers hold it in a local. The
// pattern is compiled on every call, and one that does not compile gives null.
std::unique_ptr<icu::RegexMatcher> matcher(std::string_view pattern, const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  auto m = std::make_unique<icu::RegexMatcher>(stringsToolU16(pattern), text, 0, status);
  if (U_FAILURE(status)) {
    platform::log::error("StringsTool", std::string("bad pattern ") + std::string(pattern) + ": " +
                                            u_errorName(status));
    return nullptr;
  }
  return m;
}

enum class Match { Anywhere, Whole };

bool matchesPattern(std::string_view pattern, std::string_view text, Match how) {
  icu::UnicodeString t = stringsToolU16(text);
  auto m = matcher(pattern, t);
  if (!m) return false;
  UErrorCode status = U_ZERO_ERROR;
  bool hit = how == Match::Whole ? m->matches(status) : m->find(status);
  // A match that ICU breaks off with an error counts as no match, whatever hit says.
  return U_SUCCESS(status) && hit;
}

// The pattern is found somewhere in the text (anchors make it a whole-text test).
bool found(std::string_view pattern, std::string_view text) {
  return matchesPattern(pattern, text, Match::Anywhere);
}

// The whole text matches the pattern.
bool matchesWhole(std::string_view pattern, std::string_view text) {
  return matchesPattern(pattern, text, Match::Whole);
}

// Works byte by byte, so c has to be ASCII: every byte of a longer UTF-8 character is 0x80 or
// above and can't be mistaken for it.
std::string removeAll(std::string_view text, char c) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    if (ch != c) out += ch;
  }
  return out;
}

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::string format2f(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// The mall server's origin: "https://" + NVX_MALL_HOST, or the variable itself when it names its
// scheme ("http://127.0.0.1:8080": the mall's operations send plain HTTP to a loopback host only).
// Not plain HTTP by default: the mall's orders carry the buyer's name, telephone and address.
std::string mallOrigin() {
  // An unset and an empty variable are treated alike.
  const char* host = std::getenv("NVX_MALL_HOST");
  std::string origin = host && *host ? std::string(host) : std::string("127.0.0.1");
  // Trailing slashes come off next, because both address functions append a path that starts with
  // one.
  if (origin.find("://") == std::string::npos) origin = "https://" + origin;
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin;
}

}  // namespace

// --- Validation -------------------------------------------------------------------------------

bool StringsTool::isPhoneNumber(std::string_view text) { return found(R"re(^1[0-9]{10}$)re", text); }

bool StringsTool::isPassword(std::string_view text) {
  return found(R"re(^[a-zA-Z0-9]{6,20}$)re", text);
}

// Searches inside the text, so a sentence that holds an address passes too. isValidateEmail below
// takes the address alone, and a last label of two to four letters instead of two to six.
bool StringsTool::isEmailAddress(std::string_view text) {
  return found(R"re(\b([a-zA-Z0-9%_.+\-]+)@([a-zA-Z0-9.\-]+?\.[a-zA-Z]{2,6})\b)re", text);
}

bool StringsTool::isValidateEmail(std::string_view text) {
  return matchesWhole(R"re([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})re", text);
}

// A pattern that does not compile is logged and gives false, so the caller can't tell it from a
// text that fails to match.
bool StringsTool::matchesWholePattern(std::string_view pattern, std::string_view text) {
  return matchesWhole(pattern, text);
}

bool StringsTool::isValidateName(std::string_view text) {
  return matchesWhole(R"re([\w\u4e00-\u9fa5\. ]+)re", text);
}

// Fifteen digits pass on the pattern alone. Eighteen must also fit their check character: the
// first 17 digits times their weights, summed modulo 11, give an index into kCheck. Seventeen ones
// sum to 100, 100 % 11 is 1 and kCheck[1] is '0', so seventeen ones followed by 0 pass.
bool StringsTool::isChineseIdentityCard(std::string_view text) {
  if (!found(R"re(^(\d{15}$|^\d{18}$|^\d{17}(\d|X|x))$)re", text)) return false;
  std::u16string s = platform::toUtf16(text);
  if (s.size() == 15) return true;
  // The pattern counts code points and lets a closing line break by, while s counts UTF-16 units.
  // Any other length ends here, so s[17] below exists.
  if (s.size() != 18) return false;
  static constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static constexpr std::string_view kCheck = "10X98765432";
  int sum = 0;
  for (size_t i = 0; i < kWeights.size(); ++i) {
    // A digit of another script passes the pattern but reads as 0, as the platform reads it.
    int digit = isAsciiDigit(s[i]) ? s[i] - u'0' : 0;
    sum += digit * kWeights[i];
  }
  // kCheck holds a capital X, so a small one is raised before the comparison.
  char16_t last = s[17] == u'x' ? u'X' : s[17];
  return last == char16_t(kCheck[size_t(sum % 11)]);
}

// Leading zeros are fine here but not in isInt: "007" is a number and not an int, and so is "0".
// An empty text fails both, which is why the field filters test for an empty replacement first.
bool StringsTool::isNumber(std::string_view text) { return found(R"re(^[0-9]\d*$)re", text); }

bool StringsTool::isInt(std::string_view text) { return found(R"re(^[1-9]\d*$)re", text); }

// Takes "0.5", "12" and "12.34", but not "0", "012" or "12."; the money filters let the stages of
// typing they need through on their own.
bool StringsTool::isDecimal(std::string_view text) {
  return found(R"re(^((0\.[0-9]{1,2})|([1-9]+[0-9]*\.[0-9]{1,2})|([1-9]+[0-9]*))$)re", text);
}

// The star lets an empty text pass, here and in isSpecialCharacters.
bool StringsTool::isLetter(std::string_view text) { return found(R"re(^[a-zA-Z]*$)re", text); }

bool StringsTool::isSpecialCharacters(std::string_view text) {
  return found(R"re(^[\!\@\#\$\%\^\&\*]*$)re", text);
}

bool StringsTool::isAllowInputlCharacters(std::string_view text) {
  // "\z": "$" would also match before a closing line break, letting "\n" through.
  return found(R"re(^[\_\-\,\.\!\?\，\。\！\？]*\z)re", text) ||
         found(R"re(^[a-zA-Z0-9一-龥]+\z)re", text);
}

// An empty text passes, as the loop finds nothing to refuse. Ideographs beyond the BMP arrive as
// surrogates, which lie above the range, and fail.
bool StringsTool::isChineseCharacter(std::string_view text) {
  for (char16_t c : platform::toUtf16(text)) {
    if (c < 0x4E00 || c > 0x9FA5) return false;
  }
  return true;
}

bool StringsTool::isHanzi(std::string_view text) {
  for (char16_t c : platform::toUtf16(text)) {
    if (c <= 0x4E00 || c >= 0x9FFF) return false;
  }
  return true;
}

bool StringsTool::isChineseOrEnglishName(std::string_view text) {
  std::u16string s = platform::toUtf16(text);
  if (s.size() < 2 || s.size() > 32) return false;
  for (char16_t c : s) {
    bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    bool chinese = c >= 0x4E00 && c <= 0x9FA5;
    if (!letter && !chinese) return false;
  }
  return true;
}

// One ideograph, one capital, then five capitals, digits or underscores. fomattedCardNumber relies
// on this shape when it cuts after the second character.
bool StringsTool::isCarPlateNumber(std::string_view text) {
  return found(R"re(^[一-龥]{1}[A-Z]{1}[A-Z_0-9]{5}$)re", text);
}

bool StringsTool::isEnginNumber(std::string_view text) {
  size_t n = platform::u16len(text);
  return n >= 1 && n <= 30 && found(R"re(^[A-Za-z0-9]+$)re", text);
}

bool StringsTool::isCheJiaNumber(std::string_view text) { return isEnginNumber(text); }

bool StringsTool::isZipCode(std::string_view text) { return found(R"re(^[1-9][0-9]{5}$)re", text); }

// The Luhn check. For "1234567897" the digits before the last, taken from the right with every
// other one doubled, give 9+8+5+6+1+4+6+2+2 = 43; the check digit is 10 - 3 = 7, the last digit,
// so the number passes.
bool StringsTool::isLegalCardNumber(std::string_view text) {
  // Counted before the spaces are removed, so a text of spaces alone can get past this and is
  // stopped by the empty test below.
  if (platform::u16len(text) <= 9) return false;
  std::u16string s = platform::toUtf16(removeAll(text, ' '));
  if (s.empty()) return false;
  int sum = 0;
  bool doubled = true;   // the digit before the check digit is doubled, then every second one
  // The decrement in the condition makes the first index size - 2, which leaves out the check
  // digit, and ends the loop after index 0 without the unsigned i wrapping inside the body.
  for (size_t i = s.size() - 1; i-- > 0;) {
    if (!isAsciiDigit(s[i])) return false;
    int d = s[i] - u'0';
    if (doubled) {
      d *= 2;
      // Same as adding the two digits of the product: 7 doubled is 14, and 1 + 4 = 14 - 9 = 5.
      if (d >= 10) d -= 9;
    }
    sum += d;
    doubled = !doubled;
  }
  // The outer % 10 turns the 10 that a sum ending in 0 would give into 0.
  int check = (10 - sum % 10) % 10;
  int last = isAsciiDigit(s.back()) ? s.back() - u'0' : 0;
  return check == last;
}

bool StringsTool::string(std::string_view text, unsigned lengthBetween, unsigned to) {
  size_t n = platform::u16len(text);
  return lengthBetween <= n && n <= to;
}

// --- Field filters ----------------------------------------------------------------------------

StringsTool::FieldEdit StringsTool::isPhoneNumberField(std::string_view fieldText,
                                                       platform::Range16 range,
                                                       std::string_view replacementString,
                                                       bool disappearKeyboard) {
  // Goes back as constructed for every refusal. An accepted edit sets shouldChange, except that
  // the eleventh character with disappearKeyboard set returns the finished text in setText and
  // asks for the keyboard to close.
  FieldEdit edit;
  auto changed = platform::u16replace(fieldText, range, replacementString);
  if (!changed) return edit;   // a range outside the text changes nothing
  size_t n = platform::u16len(*changed);
  if (n > 11) return edit;
  if (!replacementString.empty() && !isNumber(replacementString)) return edit;
  if (fieldText.empty() && replacementString != "1") return edit;
  if (disappearKeyboard && n == 11) {
    edit.setText = *changed;
    edit.closeKeyboard = true;
    return edit;
  }
  edit.shouldChange = true;
  return edit;
}

bool StringsTool::isCardNumberField(std::string_view fieldText, platform::Range16 range,
                                    std::string_view replacementString) {
  auto changed = platform::u16replace(fieldText, range, replacementString);
  if (!changed) return false;
  // A deletion inserts nothing, and isNumber refuses an empty text, so the empty case has to be
  // let through first.
  return platform::u16len(*changed) <= 32 &&
         (replacementString.empty() || isNumber(replacementString));
}

bool StringsTool::isMoneyField(std::string_view fieldText, platform::Range16 range,
                               std::string_view replacementString) {
  auto changed = platform::u16replace(fieldText, range, replacementString);
  if (!changed) return false;
  const std::string& n = *changed;
  // isDecimal refuses both, yet a cleared field and a first zero must pass, or "0.5" could not be
  // typed.
  if (n.empty() || n == "0") return true;
  if (text::doubleValue(n) > 100000000.0) return false;
  if (isDecimal(n)) return true;
  // "12." is no decimal yet but leads to "12.5", so one closing point is let in; "1.2." has two
  // and fails.
  return n.back() == '.' && numberPointsFromString(n) < 2;
}

StringsTool::FieldEdit StringsTool::verfictCardNumberField(std::string_view fieldText,
                                                           platform::Range16 range,
                                                           std::string_view replacementString,
                                                           unsigned cardNumberLength) {
  FieldEdit edit;
  // The digits plus one space between groups of four: 16 digits allow 16 + 15 / 4 = 19 units, 19
  // digits allow 23. The test for 0 keeps the unsigned subtraction from wrapping.
  size_t limit = size_t(cardNumberLength) + (cardNumberLength > 0 ? (cardNumberLength - 1) / 4 : 0);
  if (platform::u16len(fieldText) + platform::u16len(replacementString) > limit) return edit;
  std::string inserted = deleteStringOther(replacementString);
  // A replacement without digits, such as a lone space, leaves inserted empty and is refused;
  // "12a" goes in as "12".
  if (!replacementString.empty() && !isNumber(inserted)) return edit;
  auto changed = platform::u16replace(fieldText, range, inserted);
  if (!changed) return edit;
  // The range counts the spaces, so the edit is applied to the grouped text first. Stripping then
  // matters because handleString would ungroup a text that still holds a space. A 9 put into "1234
  // 567" at 2 gives "12934 567", then "12934567", then "1293 4567".
  edit.setText = handleCardNumber(deleteStringOther(*changed));
  return edit;
}

StringsTool::FieldEdit StringsTool::verfictPhoneNumberField(std::string_view fieldText,
                                                            platform::Range16 range,
                                                            std::string_view replacementString,
                                                            unsigned phoneNumberLength,
                                                            bool cancelKeyboard) {
  FieldEdit edit;
  // Eleven digits allow 11 + 11 / 4 = 13 units, the length of "123-4567-8901".
  size_t limit = size_t(phoneNumberLength) + phoneNumberLength / 4;
  if (platform::u16len(fieldText) + platform::u16len(replacementString) > limit) return edit;
  std::string inserted = deleteStringOther(replacementString);
  if (!replacementString.empty() && !isNumber(inserted)) return edit;
  auto changed = platform::u16replace(fieldText, range, inserted);
  if (!changed) return edit;
  std::string digits = deleteStringOther(*changed);
  edit.setText = handlePhoneNumber(digits);
  edit.closeKeyboard = cancelKeyboard && platform::u16len(digits) == 11;
  return edit;
}

// There is no range here: the replacement is judged as if typed at the end of the field.
bool StringsTool::verfictMoneyField(std::string_view fieldText, std::string_view replacementString) {
  std::string n = std::string(fieldText) + std::string(replacementString);
  if (fieldText.empty() && replacementString == ".") return false;
  if (text::doubleValue(n) >= 1000000000.0) return false;
  if (!replacementString.empty() &&
      platform::u16len(fieldText) + platform::u16len(replacementString) > 12) {
    return false;
  }
  // "12." would fail isDecimal below, so a point after digits alone is let in here. After "1.2" a
  // second point falls through and is refused.
  if (isNumber(fieldText) && replacementString == ".") return true;
  if (fieldText.empty() || replacementString.empty()) return true;
  return isDecimal(n);
}

// --- Begin and end of editing -----------------------------------------------------------------

std::string StringsTool::phoneNumberFieldBeginEditing(std::string_view fieldText) {
  return clearPhoneNumber(fieldText);
}

std::string StringsTool::phoneNumberFieldEndEditing(std::string_view fieldText) {
  return handlePhoneNumber(fieldText);
}

std::string StringsTool::cardNumberFieldBeginEditing(std::string_view fieldText) {
  return clearCardNumber(fieldText);
}

std::string StringsTool::cardNumberFieldEndEditing(std::string_view fieldText) {
  return handleCardNumber(fieldText);
}

std::string StringsTool::handleInputMoneysEndEditField(std::string_view fieldText) {
  // An empty field stays empty instead of being printed as a number.
  if (fieldText.empty()) return std::string();
  return format2f(text::doubleValue(fieldText));
}

double StringsTool::handleCardNumberEndedEditField(
    std::string_view fieldText, double fontSize, double frameWidth,
    const std::function<double(std::string_view text, double fontSize)>& measureWidth) {
  // A text that cannot fit even at 1 point stops there instead of shrinking for ever.
  while (fontSize > 1.0 && measureWidth(fieldText, fontSize) > frameWidth) {
    // The clamp makes fractional sizes end on 1 too: 1.5 would otherwise step to 0.5.
    fontSize = std::max(1.0, fontSize - 1.0);
  }
  return fontSize;
}

// --- Grouping and cleaning --------------------------------------------------------------------

std::string StringsTool::handleString(std::string_view text, std::string_view subString,
                                      bool isPhoneNum) {
  std::u16string s = platform::toUtf16(text);
  std::u16string sep = platform::toUtf16(subString);
  const size_t head = isPhoneNum ? 3 : 4;
  // Must come before the search: an empty separator is found at 0 in any text, and the removing
  // branch would then erase real characters.
  if (sep.empty()) return std::string(text);
  // Works both ways: a text that already holds the separator is ungrouped, so a second call takes
  // back the grouping of the first.
  if (s.find(sep) == std::u16string::npos) {
    // The step of 5 is four characters and a separator of one UTF-16 unit. As a phone number,
    // "12345678901" gets a hyphen at 3 and at 8, where four units remain: "123-4567-8901". A text
    // no longer than its first group stays whole, and at most ten separators go in.
    for (size_t j = 0; j < 10; ++j) {
      size_t at = 5 * j + head;
      if (s.size() > head && s.size() >= at) {
        s.insert(at, sep);
        if (s.size() - at - sep.size() <= 4) break;
      }
    }
  } else {
    // Each erase moves the rest one place left, hence the step of 4: "123-4567-8901" loses index
    // 3, then index 7. Whatever unit stands there goes, so the text must be grouped the way the
    // branch above does it.
    for (size_t j = 0; j < 10; ++j) {
      size_t at = 4 * j + head;
      if (s.size() > at) {
        s.erase(at, 1);
        if (s.size() - at <= 4) break;
      }
    }
  }
  return platform::fromUtf16(s);
}

std::string StringsTool::handlePhoneNumber(std::string_view text, std::string_view subString) {
  return handleString(text, subString, true);
}

std::string StringsTool::handlePhoneNumber(std::string_view text) {
  return handlePhoneNumber(text, "-");
}

std::string StringsTool::handleCardNumber(std::string_view text, std::string_view subString) {
  return handleString(text, subString, false);
}

std::string StringsTool::handleCardNumber(std::string_view text) { return handleCardNumber(text, " "); }

// Removes hyphens wherever they stand, so unlike handleString it does not depend on the grouping.
std::string StringsTool::clearPhoneNumber(std::string_view text) { return removeAll(text, '-'); }

std::string StringsTool::clearCardNumber(std::string_view text) { return removeAll(text, ' '); }

std::string StringsTool::deleteStringOther(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c >= '0' && c <= '9') out += c;
  }
  return out;
}

int StringsTool::numberPointsFromString(std::string_view text) {
  int n = 0;
  for (char c : text) n += c == '.';
  return n;
}

// Only ten units are formatted, as in "123-456-7890"; any other length gives nothing.
std::optional<std::string> StringsTool::phoneStringFormater(std::string_view text) {
  if (platform::u16len(text) != 10) return std::nullopt;
  return platform::u16substr(text, 0, 3) + "-" + platform::u16substr(text, 3, 3) + "-" +
         platform::u16substr(text, 6);
}

// Keeps what comes before the first character that is neither digit nor hyphen: "010-1234 x5"
// gives "010-1234", and a text that begins with a letter gives an empty one.
std::string StringsTool::pickPhoneString(std::string_view text) {
  icu::UnicodeString t = stringsToolU16(text);
  auto m = matcher(R"re([^\d\-])re", t);
  if (!m) return std::string();
  UErrorCode status = U_ZERO_ERROR;
  if (!m->find(status) || U_FAILURE(status)) return std::string(text);
  int32_t at = m->start(status);
  return U_SUCCESS(status) ? utf8(icu::UnicodeString(t, 0, at)) : std::string();
}

std::vector<std::string> StringsTool::pickLinkUrl(std::string_view text) {
  std::vector<std::string> links;
  icu::UnicodeString t = stringsToolU16(text);
  auto m = matcher(R"re(http+:[^\s]*)re", t);
  if (!m) return links;
  UErrorCode status = U_ZERO_ERROR;
  while (m->find(status) && U_SUCCESS(status)) {
    links.push_back(utf8(m->group(status)));
  }
  return links;
}

// Removes from each "<" to the next ">" and keeps the text between tags. An unclosed "<" stays,
// and if ICU fails the text comes back unfiltered.
std::string StringsTool::filterHtmlTag(std::string_view text) {
  icu::UnicodeString t = stringsToolU16(text);
  auto m = matcher(R"re(<([^>]*)>)re", t);
  if (!m) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out = m->replaceAll(icu::UnicodeString(), status);
  return U_SUCCESS(status) ? utf8(out) : std::string(text);
}

// Raises ASCII letters only, whatever the locale; bytes of longer UTF-8 characters pass through
// unchanged.
std::string StringsTool::upString(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return out;
}

// Only an absent text becomes a space; an empty one stays empty.
std::string StringsTool::xNULL(const std::optional<std::string>& text) {
  return text ? *text : std::string(" ");
}

// Keeps the first subLen UTF-16 units and drops the rest.
std::string StringsTool::deleteString(std::string_view text, size_t subLen) {
  if (platform::u16len(text) <= subLen) return std::string(text);
  return platform::u16substr(text, 0, subLen);
}

std::string StringsTool::encodeURL(std::string_view text) { return text::encodeURLString(text); }

std::string StringsTool::getPinYinForChineseCharactor(std::string_view text) {
  icu::UnicodeString out;
  for (char16_t unit : platform::toUtf16(text)) {
    // Through unsigned char, because where char is signed a low byte such as 0xE9 would turn into
    // a negative code point.
    auto initial = static_cast<unsigned char>(pinyinInitialOf(unit));
    if (initial == 0) continue;   // U+9FA6 and other units whose low byte is 0
    // Low bytes beyond ASCII stand for the Latin-1 character of that value.
    out.append(static_cast<UChar32>(u_toupper(initial)));
  }
  return utf8(out);
}

// --- Money, masks, dates and look-ups ---------------------------------------------------------

std::string StringsTool::moneyStringForNumber(double value) {
  return text::formatMoney(value) + platform::Strings::localized("CurrencyUnit");
}

double StringsTool::doubleValueFromMoneyString(const platform::Json& value) {
  if (value.is_string()) {
    // The explicit string_view selects the text overload below.
    return doubleValueFromMoneyString(std::string_view(value.get_ref<const std::string&>()));
  }
  if (value.is_number()) return value.get<double>();
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;   // a JSON true is the number 1
  // Null, arrays and objects read as 0, which a caller can't tell from an amount of zero.
  return 0.0;
}

double StringsTool::doubleValueFromMoneyString(std::string_view text) {
  return text::doubleValue(removeAll(text, ','));
}

std::string StringsTool::rounding(float value, int afterPoint) {
  // Rounded as the decimal the float shows ("2.675" for 2.675f), not its binary expansion.
  char shortest[32];
  auto [end, ec] = std::to_chars(shortest, shortest + sizeof shortest, value);
  if (ec != std::errc()) return format2f(value);
  UErrorCode status = U_ZERO_ERROR;
  // The format adopts the symbols, so they are not deleted here. en_US gives ASCII digits and a
  // '.', which strtof is to read back below.
  auto* symbols = new icu::DecimalFormatSymbols(icu::Locale("en_US"), status);
  icu::DecimalFormat format(icu::UnicodeString(u"0.##"), symbols, status);
  if (U_FAILURE(status)) return format2f(value);
  format.setRoundingMode(icu::DecimalFormat::kRoundHalfUp);   // half away from zero
  format.setGroupingUsed(false);
  format.setMinimumFractionDigits(0);
  format.setMaximumFractionDigits(std::max(afterPoint, 0));
  icu::UnicodeString out;
  // This overload takes the decimal digits as text, so the value does not pass through a binary
  // double before it is rounded.
  format.format(icu::StringPiece(shortest, int32_t(end - shortest)), out, nullptr, status);
  if (U_FAILURE(status)) return format2f(value);
  std::string rounded = utf8(out);
  float result = std::strtof(rounded.c_str(), nullptr);
  // Two decimals are printed whatever afterPoint says: 2.675f with afterPoint 1 is rounded to
  // "2.7" and returned as "2.70".
  return format2f(result);
}

std::string StringsTool::bankCardHalfDisplay(std::string_view text) {
  size_t n = platform::u16len(text);
  // From 13 units on, the first six and last four leave at least three behind the stars. The stars
  // are always six, so they do not show the length.
  if (n < 13) return std::string(text);
  return platform::u16substr(text, 0, 6) + "******" + platform::u16substr(text, n - 4);
}

std::string StringsTool::hideDetailNum(const std::optional<std::string>& text) {
  if (!text) return std::string();
  size_t n = platform::u16len(*text);
  return "******" + (n <= 4 ? *text : platform::u16substr(*text, n - 4));
}

std::string StringsTool::hidedetailLoginName(const std::optional<std::string>& text) {
  if (!text) return std::string();
  size_t n = platform::u16len(*text);
  // Below six units the first three and the last three would overlap.
  if (n < 6) return std::string();
  return platform::u16substr(*text, 0, 3) + "****" + platform::u16substr(*text, n - 3);
}

std::string StringsTool::getLastSubCardNo(const std::optional<std::string>& text) {
  if (!text) return std::string();
  // Spaces go first, so that a grouped number still yields four digits: "1234 5678 9" gives
  // "6789".
  std::string digits = removeAll(*text, ' ');
  size_t n = platform::u16len(digits);
  if (n < 4) return std::string();
  return platform::u16substr(digits, n - 4);
}

std::string StringsTool::fomattedCardNumber(std::string_view text) {
  // A text that is no plate gives the bare separator.
  if (!isCarPlateNumber(text)) return " · ";
  return platform::u16substr(text, 0, 2) + " · " + platform::u16substr(text, 2);
}

float StringsTool::getTextFont(const std::optional<std::string>& text) {
  if (!text) return 16.0f;
  size_t n = platform::u16len(*text);
  if (n <= 16) return 16.0f;
  // Integer division, so the size falls in steps of four units: 17 to 19 give 13, 20 to 23 give
  // 12.
  return 16.0f - static_cast<float>(n / 4 - 1);
}

std::string StringsTool::getTradeHisStatus(std::string_view status) {
  if (status == "SUCCESS") return "成功";
  if (status == "FAILURE") return "失败";
  if (status == "ACCEPT") return "已接收";
  if (status == "PROCESSING") return "处理中";
  return " ";
}

std::optional<std::string> StringsTool::dateTransformation(std::string_view milliseconds,
                                                           bool displaySecond) {
  const auto time = timeOfMilliseconds(text::doubleValue(milliseconds));
  if (!time) return std::nullopt;
  return formatDate(*time, displaySecond ? "yyyy年MM月dd日 HH:mm:ss" : "yyyy年MM月dd日 HH:mm");
}

std::optional<std::string> StringsTool::timeHHMMSS(std::string_view text) {
  return text::formatDateWithSrc(text, "HHmmss", "HH:mm:ss");
}

std::string StringsTool::getTime() {
  // "YY" (week-based year) and "hh" (12-hour clock) are what the servers have always received.
  return formatDate(platform::clock().wallNow(), "YYMMddhhmmss");
}

// Every call that succeeds uses up a serial, even if no request is sent with it. Nothing comes
// back when the counter is lost or could not be written.
std::optional<std::string> StringsTool::getSeries() { return SeriesCounter::next(); }

std::string StringsTool::randomString() {
  // The fixed locale and GMT keep the text independent of the device's settings and true to the
  // "+0000" at its end.
  std::string description =
      formatDate(platform::clock().wallNow(), "yyyy-MM-dd HH:mm:ss", "en_US_POSIX", "GMT") + " +0000";
  return md5Hex(description);
}

std::string StringsTool::getImageUrl(std::string_view url) { return std::string(url); }

std::string StringsTool::mallServerAddress() {
  // The environment is read on every call, so a changed NVX_MALL_HOST takes effect at the next
  // one.
  return mallOrigin() + "/websrv/mobileclient/";
}

std::string StringsTool::secondServerAddress() {
  return mallOrigin() + "/websrv/mobileclient_2_0v/";
}

}  // namespace nvx
