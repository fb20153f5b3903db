/*
 * Turns a loosely written description of a bill-payment form into strict JSON text, then, once
 * that is parsed, into a tree of shared items, and derives from the tree the rows that apply to
 * the current choices. UtilityFormState::update walks the tree, resolves includes and follows the
 * chosen option of each list it reaches, writing a default choice back into the items. finalForm
 * then checks the derived rows in order and builds the form. checkAmountStep and payAmount work on
 * such a form, the first judging a typed amount, the second settling the fen to charge. Amounts
 * are handled as decimal text or whole fen, not as floating point.
 */
#include "bills/UtilityForm.h"

#include <algorithm>

#include "core/text/StringsTool.h"
#include "pay/PayMoney.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"

namespace nvx {

using platform::Json;
using platform::Strings;

namespace {

constexpr std::string_view kAmountKey = "amount";

bool isKeyByte(unsigned char c) {
  // Letters, digits and "_" (any byte of a multi-byte character counts as a letter), "|" and "-".
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '|' ||
         c == '-' || c >= 0x80;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Gives the text of a scalar: true becomes "1", false "0", and a number its JSON spelling, so 5 is
// "5" and 5.0 is "5.0". Null, a list or an object has no text, which callers can tell apart from
// an empty string.
std::optional<std::string> textOf(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return std::string(v.get<bool>() ? "1" : "0");
  if (v.is_number_integer() || v.is_number_unsigned() || v.is_number_float()) return v.dump();
  return std::nullopt;
}

// Changes ASCII letters only, so the bytes of multi-byte characters stay intact.
std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

platform::Status unusable(std::string why) { return platform::Status::error(std::move(why)); }

// One item and what hangs under it; depth is bounded by the JSON text's nesting.
platform::Result<std::shared_ptr<UtilityFormItem>> itemOf(const Json& json, size_t& count);

// Calls itemOf for each entry, and itemOf calls back here for nested lists. The one count runs
// through the whole tree, so the limit holds for the total and not for each list. After an error,
// out may hold the items read so far, and the caller must drop them.
platform::Status childsOf(const Json& list, UtilityItems& out, size_t& count) {
  if (!list.is_array()) return unusable("\"childs\" is not a list");
  for (const Json& child : list) {
    auto item = itemOf(child, count);
    if (!item.isOk()) return platform::Status::error(item.error());
    out.push_back(std::move(item.value()));
  }
  return platform::Status::success();
}

// Splits an object into its structure and its plain fields: "childs" and "data" become nested
// items and options, and the rest is kept under its own name.
platform::Result<std::shared_ptr<UtilityFormItem>> itemOf(const Json& json, size_t& count) {
  if (!json.is_object()) return platform::Status::error("an item is not an object");
  if (++count > UtilityDescription::kMaxItems) return platform::Status::error("too many items");
  auto item = std::make_shared<UtilityFormItem>();
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (it.key() == "childs") {
      if (auto s = childsOf(it.value(), item->childs, count); !s.isOk()) return s;
    } else if (it.key() == "data") {
      if (!it.value().is_array()) return platform::Status::error("\"data\" is not a list");
      for (const Json& option : it.value()) {
        if (!option.is_object()) return platform::Status::error("an option is not an object");
        // Options count towards the same limit as items, so a huge list of bare options is stopped
        // too.
        if (++count > UtilityDescription::kMaxItems) return platform::Status::error("too many items");
        UtilityOption o;
        // An option with no "text" or "value", or with one that is not a scalar, gets an empty
        // string instead of failing the description.
        if (auto t = option.find("text"); t != option.end()) o.text = textOf(*t).value_or("");
        if (auto v = option.find("value"); v != option.end()) o.value = textOf(*v).value_or("");
        if (auto c = option.find("childs"); c != option.end()) {
          if (auto s = childsOf(*c, o.childs, count); !s.isOk()) return s;
        }
        item->data.push_back(std::move(o));
      }
    } else {
      // The value keeps its JSON type, because flag, texts and the compare rule read it
      // differently for booleans, numbers and lists.
      item->fields[it.key()] = it.value();
    }
  }
  return item;
}

// Exact comparison of two amounts in fen by a rule's operator; nothing for an unknown operator.
std::optional<bool> compareFen(int64_t a, std::string_view op, int64_t b) {
  if (op == ">") return a > b;
  if (op == ">=" || op == "=>") return a >= b;
  if (op == "<") return a < b;
  if (op == "<=" || op == "=<") return a <= b;
  if (op == "=" || op == "==") return a == b;
  if (op == "!=" || op == "<>") return a != b;
  return std::nullopt;
}

std::string promptOr(const UtilityFormItem& item, std::string fallback) {
  auto text = item.get("regularText");
  return text && !text->empty() ? *text : std::move(fallback);
}

}  // namespace

std::string removeDashes(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
  return text;
}

// Reads a length limit made of digits only. Empty text, "-1" or "12.5" means no limit, not a limit
// of 0. Nine digits at most keep std::stoul from overflowing and throwing.
std::optional<size_t> UtilityFormItem::limit(std::string_view key) const {
  auto text = get(key);
  if (!text || text->empty() || text->size() > 9 || text->find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return static_cast<size_t>(std::stoul(*text));
}

// --- items ---------------------------------------------------------------------------------------

bool UtilityFormItem::has(std::string_view key) const { return fields.contains(key); }

// Returns nothing for a missing key and also for null, a list or an object. has() is true in those
// last cases, so a key that has() reports can still read as "" through str().
std::optional<std::string> UtilityFormItem::get(std::string_view key) const {
  auto it = fields.find(key);
  if (it == fields.end()) return std::nullopt;
  return textOf(*it);
}

std::string UtilityFormItem::str(std::string_view key) const { return get(key).value_or(""); }

void UtilityFormItem::set(std::string_view key, std::string value) { fields[std::string(key)] = std::move(value); }

// A number is true when it is not zero, but a text only when it is "1", "true" or "yes" in any
// letter case: the number 2 is true and the text "2" is false.
bool UtilityFormItem::flag(std::string_view key) const {
  auto it = fields.find(key);
  if (it == fields.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  if (it->is_string()) {
    const std::string t = lower(it->get<std::string>());
    return t == "1" || t == "true" || t == "yes";
  }
  return false;
}

// Entries without a text are skipped. A field that is a single text and not a list gives an empty
// result.
std::vector<std::string> UtilityFormItem::texts(std::string_view key) const {
  std::vector<std::string> out;
  auto it = fields.find(key);
  if (it == fields.end() || !it->is_array()) return out;
  for (const Json& v : *it) {
    if (auto t = textOf(v)) out.push_back(*t);
  }
  return out;
}

bool UtilityFormItem::hasCompareRule() const {
  auto it = fields.find("compare");
  return it != fields.end() && it->is_array() && !it->empty();
}

// Takes the second entry of the first rule: [["x", ">=", "y"]] gives ">=". Further rules are not
// read. A malformed rule gives nothing, which checkAmountStep treats as a refusal, not as the
// absence of a rule.
std::optional<std::string> UtilityFormItem::compareOperator() const {
  if (!hasCompareRule()) return std::nullopt;
  const Json& rule = fields.find("compare")->front();
  if (!rule.is_array() || rule.size() < 2 || !rule[1].is_string()) return std::nullopt;
  return rule[1].get<std::string>();
}

// The match is exact. update uses it to pick the department item, and addFormItem to keep that
// item out of the input rows.
bool isDepartmentTitle(std::string_view title) { return title == "缴费单位" || title == "收费单位"; }

// --- the reader ----------------------------------------------------------------------------------

std::optional<std::string> UtilityDescription::toJsonText(std::string_view body) {
  // Rewrites keys and quotes without checking the grammar, so the result still has to go through a
  // JSON parser that may reject it. Nothing is returned for text that is too long, nested too deep
  // or ends inside a string.
  if (body.size() > kMaxBytes) return std::nullopt;
  std::string out;
  // The spare quarter leaves room for the quotes added around bare keys. It is only an estimate,
  // and the string grows if it needs more.
  out.reserve(body.size() + body.size() / 4);
  int depth = 0;
  size_t i = 0;
  while (i < body.size()) {
    const char c = body[i];
    if (c == '"') {
      // A JSON string: copied as it is.
      out += c;
      ++i;
      for (;;) {
        if (i >= body.size()) return std::nullopt;
        const char s = body[i++];
        out += s;
        // The byte after a backslash is copied with it, so an escaped quote does not end the
        // string.
        if (s == '\\') {
          if (i >= body.size()) return std::nullopt;
          out += body[i++];
        } else if (s == '"') {
          break;
        }
      }
    } else if (c == '\'') {
      // A single-quoted string becomes a JSON string: its double quotes escaped, "\'" a quote.
      out += '"';
      ++i;
      for (;;) {
        if (i >= body.size()) return std::nullopt;
        const char s = body[i++];
        if (s == '\'') break;
        // A bare double quote would end the new JSON string early: 'a"b' becomes "a\"b".
        if (s == '"') {
          out += "\\\"";
        } else if (s == '\\') {
          if (i >= body.size()) return std::nullopt;
          const char e = body[i++];
          // JSON has no escape for a single quote, so the backslash is dropped here. Other escapes
          // keep theirs.
          if (e == '\'') {
            out += '\'';
          } else {
            out += '\\';
            out += e;
          }
        } else {
          out += s;
        }
      }
      out += '"';
    } else if (isKeyByte(static_cast<unsigned char>(c))) {
      size_t end = i;
      while (end < body.size() && isKeyByte(static_cast<unsigned char>(body[end]))) ++end;
      // A word is a key only when a colon follows, with or without blanks between: {type : 1}
      // becomes {"type" : 1}. A decimal such as 1.5 passes in three pieces, "1", "." and "5", and
      // comes out unchanged.
      size_t next = end;
      while (next < body.size() && isSpace(body[next])) ++next;
      const std::string_view word = body.substr(i, end - i);
      if (next < body.size() && body[next] == ':') {
        out += '"';
        out += word;
        out += '"';
      } else {
        out += word;   // true, false, null, a number
      }
      // Continues right after the word and not at the colon, so the blanks between are copied by
      // later rounds.
      i = end;
    } else {
      if (c == '{' || c == '[') {
        // Brackets inside strings do not reach this point, so only real nesting counts. The bound
        // also limits how deep the recursion of itemOf and childsOf can go on the parsed result.
        if (++depth > kMaxDepth) return std::nullopt;
      } else if (c == '}' || c == ']') {
        --depth;
      }
      out += c;
      ++i;
    }
  }
  return out;
}

platform::Result<UtilityItems> UtilityDescription::items(const Json& list) {
  if (!list.is_array()) return platform::Status::error("the description is not a list");
  UtilityItems out;
  size_t count = 0;
  if (auto s = childsOf(list, out, count); !s.isOk()) return s;
  return out;
}

// --- the derived state ---------------------------------------------------------------------------

std::shared_ptr<UtilityFormItem> UtilityFormState::getCommonForm(std::string_view name) const {
  // The first item with the name wins. An item without a name does not match, not even an empty
  // name.
  for (const auto& item : commonFields) {
    if (item->get("name") == name) return item;
  }
  return nullptr;
}

// Rebuilds the derived rows from the whole tree, so it must run again after a choice changes. The
// note is not cleared at the start: it stays until an item with the note layout replaces it. The
// items themselves are shared with payInfo, and default choices are written into them.
platform::Status UtilityFormState::update(const UtilityItems& payInfo) {
  department.reset();
  inputForm.clear();
  input2Form.clear();
  subbid.clear();
  queryTrans.clear();
  showInput2 = false;
  payEqualPrice = false;
  commonFields.clear();
  size_t count = 0;
  for (const auto& top : payInfo) {
    // Shared definitions are registered before the item is walked, so an include finds those of
    // this item or an earlier one, but not those of a later one.
    if (top->str("type") == "common") commonFields.insert(commonFields.end(), top->childs.begin(), top->childs.end());
    std::vector<const UtilityFormItem*> path;
    if (auto s = addFormItem(top, path, count); !s.isOk()) {
      // A failed walk leaves half-built rows, so the state is emptied and only the note carried
      // over.
      const auto keptNote = note;
      *this = UtilityFormState();
      note = keptNote;
      return s;
    }
    // This tests the item as listed, not a definition it includes. If several match, the last one
    // stays.
    if (isDepartmentTitle(top->str("title"))) department = top;
  }
  return platform::Status::success();
}

platform::Status UtilityFormState::addFormItem(std::shared_ptr<UtilityFormItem> item,
                                               std::vector<const UtilityFormItem*>& path, size_t& count) {
  // The count is of visits, not of distinct items, because one shared definition may be expanded
  // many times. If each level included the next one twice, ten levels would already give 1024
  // visits, without any circle.
  if (++count > UtilityDescription::kMaxItems) return unusable("the description expands to too many rows");
  if (auto name = item->get("include")) {
    // An include replaces the whole item by the shared definition. When the name is unknown, the
    // item is used as it stands.
    if (auto shared = getCommonForm(*name)) item = shared;
  }
  // A definition that includes itself through its own choices would never end.
  if (std::find(path.begin(), path.end(), item.get()) != path.end()) return unusable("the includes run in a circle");
  if (path.size() >= static_cast<size_t>(UtilityDescription::kMaxDepth)) return unusable("the choices nest too deep");
  path.push_back(item.get());

  const std::string type = item->str("type");
  // Labels and hidden items add no row and expand no choices, but their value still takes part in
  // the steps after this block.
  if (type != "label" && type != "hidden") {
    if ((type == "list" || type == "text" || type == "barcode") && !isDepartmentTitle(item->str("title"))) {
      inputForm.push_back(item);
    }
    // Only the chosen option's items are added, right after the list's own row, so the rows keep
    // the order in which they depend on each other.
    if (type == "list" && !item->data.empty()) {
      const std::string chosenText = item->str("text");
      auto chosen = std::find_if(item->data.begin(), item->data.end(),
                                 [&](const UtilityOption& o) { return o.text == chosenText; });
      // The choice is found by its text, not its value. If the text is unset or no longer among
      // the options, the first option is stored in the item, so later reads of "text" and "value"
      // agree.
      if (chosen == item->data.end()) {
        chosen = item->data.begin();
        item->set("text", chosen->text);
        item->set("value", chosen->value);
      }
      // Copied: processing the choice's items never changes the list's options, but stays safe if
      // it did.
      const UtilityItems childs = chosen->childs;
      for (const auto& child : childs) {
        if (auto s = addFormItem(child, path, count); !s.isOk()) return s;
      }
    }
  }

  // Must be read after the list step, which may just have stored a default value. The chosen items
  // were also walked before this, so when a list and one of its choices set the same key, the
  // list's value wins.
  const std::string value = item->str("value");
  if (item->str("layout") == "note") note = value;
  const std::string key = item->str("key");
  if (key == "subbusid") {
    subbid = value;
  } else if (key == "queryTrans") {
    queryTrans = value;
  } else if (key == "showInput2") {
    payEqualPrice = item->flag("equal");
    showInput2 = true;
    // These items are taken as they are, without resolving includes or choices.
    input2Form = item->childs;
  }
  // Lets one item feed several targets with the same value, whatever its own "key" is.
  for (const std::string& extra : item->texts("multiKey")) {
    if (extra == "queryTrans") queryTrans = value;
    if (extra == "subbusid") subbid = value;
  }
  // Only items still being expanded stay on the path, so two neighbours may include the same
  // definition without being taken for a circle.
  path.pop_back();
  return platform::Status::success();
}

// --- exact numbers -------------------------------------------------------------------------------

std::optional<DecimalText> DecimalText::parse(std::string_view text) {
  // Accepts an optional sign, digits and one point, with digits on at least one side: ".5" and
  // "5." are read, while "", ".", "1e5" and text with blanks are refused. Needless zeros are
  // dropped, so "007.50" is kept as "7" and "5", a form compare relies on.
  DecimalText d;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative_ = text[i++] == '-';
  const size_t wholeStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  std::string_view whole = text.substr(wholeStart, i - wholeStart);
  std::string_view fraction;
  if (i < text.size() && text[i] == '.') {
    const size_t fractionStart = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    fraction = text.substr(fractionStart, i - fractionStart);
  }
  if (i != text.size() || (whole.empty() && fraction.empty())) return std::nullopt;
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  d.whole_ = whole;
  d.fraction_ = fraction;
  // Without this "-0" would compare as less than "0", since compare looks at the sign first.
  if (d.isZero()) d.negative_ = false;
  return d;
}

int DecimalText::compare(const DecimalText& other) const {
  if (negative_ != other.negative_) return negative_ ? -1 : 1;
  int magnitude = 0;
  // With no leading zeros, the longer whole part is the larger number. For 12.5 and 12.45 the
  // whole parts tie and the padded fractions "50" and "45" decide.
  if (whole_.size() != other.whole_.size()) {
    magnitude = whole_.size() < other.whole_.size() ? -1 : 1;
  } else if (int c = whole_.compare(other.whole_); c != 0) {
    magnitude = c < 0 ? -1 : 1;
  } else {
    const size_t n = std::max(fraction_.size(), other.fraction_.size());
    std::string a = fraction_, b = other.fraction_;
    a.resize(n, '0');
    b.resize(n, '0');
    if (int f = a.compare(b); f != 0) magnitude = f < 0 ? -1 : 1;
  }
  return negative_ ? -magnitude : magnitude;
}

std::optional<bool> DecimalText::isMultipleOf(const DecimalText& m) const {
  // A remainder by zero is undefined, so a zero step gives no answer, and the callers refuse the
  // value.
  if (m.isZero()) return std::nullopt;
  // Both numbers are brought to the same count of decimals and compared as integers: for 1.5 and
  // 0.25 that is 150 % 25 == 0. The sign plays no part.
  const size_t scale = std::max(fraction_.size(), m.fraction_.size());
  auto scaled = [scale](const DecimalText& d) -> std::optional<unsigned __int128> {
    std::string digits = d.whole_ + d.fraction_;
    digits.append(scale - d.fraction_.size(), '0');
    // Any number of 36 digits fits in 128 bits, so the loop below cannot overflow. Longer ones
    // give no answer.
    if (digits.size() > 36) return std::nullopt;
    unsigned __int128 v = 0;
    for (char c : digits) v = v * 10 + static_cast<unsigned>(c - '0');
    return v;
  };
  auto a = scaled(*this);
  auto b = scaled(m);
  if (!a || !b) return std::nullopt;
  return *a % *b == 0;
}

std::optional<int64_t> DecimalText::fen() const {
  // Refuses negative amounts and fractions of a fen. Trailing zeros were dropped by parse, so
  // "1.500" still passes. Ten whole digits and two decimals stay far below the limit of int64_t.
  if (negative_ || fraction_.size() > 2 || whole_.size() > 10) return std::nullopt;
  std::string cents = fraction_;
  // Pads to two decimals so that the joined digits count fen: "12.5" becomes "1250", and ".5"
  // becomes "050".
  cents.resize(2, '0');
  return PayMoney::fenFromWireText(whole_.empty() ? "0" + cents : whole_ + cents);
}

// Puts the values in place of each "%@" in order: "a%@b%@" with one value "x" gives "axb". Spare
// values are ignored, other "%" signs are copied, and an inserted value is not searched for
// further marks.
std::string fillFormat(std::string_view format, const std::vector<std::string>& values) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
      if (next < values.size()) out += values[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::optional<std::string> formText(const Json& form, std::string_view key) {
  auto it = form.find(key);
  if (it == form.end()) return std::nullopt;
  return textOf(*it);
}

// --- the checks ----------------------------------------------------------------------------------

namespace {

std::string localizedWith(std::string_view key, const std::vector<std::string>& values) {
  return fillFormat(Strings::localized(key), values);
}

// A numeric bound of a row; an unreadable value or bound fails the rule.
bool beyond(const DecimalText& v, const std::string& boundText, int side) {
  auto bound = DecimalText::parse(boundText);
  // side is 1 for an upper bound and -1 for a lower one. With a lower bound of 5 and a value of 3,
  // compare gives -1, and times -1 that is 1, so the value is out of range.
  return !bound || v.compare(*bound) * side > 0;
}

enum class Bound { Lower, Upper };

// The text of a row's or the amount step's bound ("minValue", "maxValue"), blanks around it
// dropped; `absent` when the item gives none, or one that is neither a text nor a number. An empty
// lower bound is 0, as the bound's number reads. An empty upper bound counts as none given: read as
// 0 it would refuse every amount, leaving a form no one can pay, with a prompt that names no bound.
std::optional<std::string> boundOf(const UtilityFormItem* item, Bound which, std::optional<std::string> absent) {
  std::optional<std::string> text = item ? item->get(which == Bound::Upper ? "maxValue" : "minValue") : std::nullopt;
  if (!text) return absent;
  const size_t first = text->find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return which == Bound::Lower ? std::optional<std::string>("0") : absent;
  return text->substr(first, text->find_last_not_of(" \t\n\r\f\v") - first + 1);
}

// Returns the prompt of the first broken rule, or nothing if the row passes, so the order of the
// checks decides what the user reads. form holds only the rows accepted before this one.
std::optional<std::string> checkRow(const UtilityFormItem& item, const std::string& v, const Json& form) {
  const std::string t = item.str("title");
  const bool amount = item.str("key") == kAmountKey;
  // An amount has bounds whether or not the row gives them.
  using Text = std::optional<std::string>;
  const Text maxValue = boundOf(&item, Bound::Upper, amount ? Text("100000.0") : std::nullopt);
  const Text minValue = boundOf(&item, Bound::Lower, amount ? Text("0.01") : std::nullopt);
  std::optional<DecimalText> number = DecimalText::parse(v);
  if (amount) {
    if (v.empty()) return "缴费金额不能为空";
    if (!number) return localizedWith("MatchTip", {t});
    // Comes before the whole-fen test, so 0, -1 and 0.005 are reported as too small, while 1.005
    // gets the general prompt.
    if (number->compare(*DecimalText::parse("0.01")) < 0) return Strings::localized("AmountTooSmall");
    // An amount is charged in whole fen: a finer one is not what would be paid.
    if (!number->fen()) return localizedWith("MatchTip", {t});
  }
  if (item.isFalse("allowEmpty") && v.empty()) return localizedWith("EmptyTip", {t});
  // The numeric rules judge a value; an empty optional row has none.
  const bool judged = amount || !v.empty();
  if (item.has("multiple") && judged) {
    const std::string m = item.str("multiple");
    auto multiple = DecimalText::parse(m);
    // A value or step that cannot be read leaves this empty, which counts as a failed rule.
    std::optional<bool> whole = number && multiple ? number->isMultipleOf(*multiple) : std::nullopt;
    if (!whole || !*whole) return localizedWith("MultipleTip", {t, m});
  }
  // Unlike the numeric rules, the pattern is also tried on an empty value.
  if (item.has("regular") && !StringsTool::matchesWholePattern(item.str("regular"), v)) {
    return promptOr(item, localizedWith("MatchTip", {t}));
  }
  // The bill number comes from the form built so far, so its row must stand before this one.
  // Otherwise the value is compared with an empty text.
  if (item.has("validateSame") && v != formText(form, "billno").value_or("")) {
    return promptOr(item, Strings::localized("ValidateSameTip"));
  }
  // The byte size would not do here: a Chinese character takes three bytes in UTF-8.
  if (auto most = item.limit("maxLength"); most && platform::u16len(v) > *most) {
    return localizedWith("TooLongTip", {t});
  }
  if (auto least = item.limit("minLength"); least && platform::u16len(v) < *least) {
    return localizedWith("TooShortTip", {t});
  }
  // Giving a bound makes the row numeric: "abc" is refused as too big here, but passes when the
  // row has neither bound.
  if (maxValue && judged && (!number || beyond(*number, *maxValue, 1))) return localizedWith("TooBig", {t, *maxValue});
  if (minValue && judged && (!number || beyond(*number, *minValue, -1))) {
    return localizedWith("TooSmall", {t, *minValue});
  }
  return std::nullopt;
}

}  // namespace

// Returns either the finished form or the prompt to show. input.state must point to a state that
// update has filled.
std::variant<Json, std::string> finalForm(const UtilityFormInput& input) {
  if (!input.areaChosen) return Strings::localized("SelectCityFirst");
  const UtilityFormState& state = *input.state;
  if (state.inputForm.empty() || state.subbid.empty()) return Strings::localized("InputPayInfoFirst");
  Json form = Json::object();
  form["subbusid"] = state.subbid;
  for (const auto& item : state.inputForm) {
    const std::string key = item->str("key");
    std::string v = item->str("value");
    // Dashes are dropped before the check, so patterns and lengths see the number without them,
    // and the form carries it that way too.
    if (key == "billno" || key == "mobileno") v = removeDashes(v);
    if (auto prompt = checkRow(*item, v, form)) return *prompt;
    // A row without a "value" field is still checked, as empty, but adds nothing to the form.
    // Otherwise the key holds the value and the title holds the text shown for it.
    if (!key.empty() && item->has("value")) {
      form[key] = v;
      const std::string title = item->str("title");
      if (!title.empty() && item->has("text")) form[title] = item->str("text");
    }
  }
  // Written only when set, because payAmount takes the mere presence of this key as the sign of an
  // inquiry. It comes after the rows and so replaces a row's entry of the same name.
  if (!state.queryTrans.empty()) form["queryTrans"] = state.queryTrans;
  if (state.showInput2) form["showInput2"] = true;
  form["缴费地区"] = input.areaName;
  form["K_TRANSACTION_INFO"] = input.title;
  return form;
}

// Checks the amount typed in the second step and returns a prompt or nothing. item may be null,
// and then only the built-in bounds apply.
std::optional<std::string> checkAmountStep(const Json& form, const UtilityFormItem* item) {
  const std::string a = formText(form, "amount").value_or("");
  if (a.empty()) return "缴费金额不能为空";
  auto number = DecimalText::parse(a);
  // This also refuses negative amounts and amounts finer than a fen, and it makes reading
  // *number->fen() below valid.
  if (!number || !number->fen()) return localizedWith("MatchTip", {"输入金额"});
  if (number->isZero()) return Strings::localized("AmountCanNotBeEmpty");
  const int64_t aFen = *number->fen();
  // The contains test is needed because indexing a const Json by a missing key is undefined. A
  // missing or unreadable price counts as 0 fen.
  const int64_t priceFen = PayMoney::fenFromWire(form.contains("price") ? form["price"] : Json()).value_or(0);
  if (item && item->has("regular") && !StringsTool::matchesWholePattern(item->str("regular"), a)) {
    return promptOr(*item, localizedWith("MatchTip", {"输入金额"}));
  }
  if (item && item->hasCompareRule()) {
    // Only the known operators, on whole fen: any other rule refuses the amount.
    const std::string op = item->compareOperator().value_or("");
    // With ">=", an aFen of 5000 against a priceFen of 8000 gives false and so a prompt. A
    // malformed rule arrives as an empty operator, gives no answer and is refused as well.
    const std::optional<bool> passes = compareFen(aFen, op, priceFen);
    if (!passes || !*passes) {
      const std::string word = op == ">=" || op == "=>" ? "大于等于" : op == ">" ? "大于" : op;
      return promptOr(*item, fillFormat("输入金额应该%@欠费金额", {word}));
    }
  }
  // Reading the result directly is valid because a fallback is passed, which boundOf returns for a
  // null item or a missing bound.
  const std::string maxValue = *boundOf(item, Bound::Upper, "100000.0");
  if (beyond(*number, maxValue, 1)) return fillFormat("输入金额不能大于%@元", {maxValue});
  const std::string minValue = *boundOf(item, Bound::Lower, "0.01");
  if (beyond(*number, minValue, -1)) return fillFormat("输入金额不能小于%@元", {minValue});
  if (item && item->has("multiple")) {
    const std::string m = item->str("multiple");
    auto multiple = DecimalText::parse(m);
    std::optional<bool> whole = multiple ? number->isMultipleOf(*multiple) : std::nullopt;
    if (!whole || !*whole) return localizedWith("MultipleTip", {"金额", m});
  }
  return std::nullopt;
}

std::variant<UtilityPayAmount, std::string> payAmount(const Json& form, bool replyNamedAmount) {
  const bool inquired = form.contains("queryTrans");
  const std::optional<std::string> typed = formText(form, "amount");
  // An amount that is present but empty does not fall back to the price: it leads to the prompt
  // below.
  const std::optional<std::string> text = typed ? typed : formText(form, "price");
  if (!text || text->empty()) return std::string("缴费金额不能为空");
  std::optional<int64_t> fen;
  // After an inquiry the server's amounts are fen; an amount the user typed stays yuan.
  const bool inFen = inquired && (replyNamedAmount || !typed);
  // The unit changes the result a hundredfold. After an inquiry, a reply's "1250" is 1250 fen,
  // while a typed "12.5" is yuan and also gives 1250 fen. Without an inquiry, both amount and
  // price are read as yuan.
  if (inFen) {
    fen = PayMoney::fenFromWireText(*text);
  } else if (auto number = DecimalText::parse(*text)) {
    fen = number->fen();
  }
  if (!fen) return Strings::localized("Error_Data");
  if (*fen == 0) return Strings::localized("NotArrearsTip");
  UtilityPayAmount out;
  out.fen = *fen;
  // Without an inquiry the text is passed on exactly as it was given, so "12.50" keeps its last
  // zero.
  out.commitText = inquired ? PayMoney::yuanFromFen(*fen, 6) : *text;
  return out;
}

}  // namespace nvx
