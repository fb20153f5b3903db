// The shape of a JSON reply as a reply fuzzer mutates it: every number and where it stands, every
// list and its elements, and the values a number is worth trying against those lists. Plain C++
// (no libFuzzer), so that fuzz/JsonListMutatorTest.cpp runs it in the default suite.
//
// The scan is of the text, not of a parsed value: a reply that does not parse still has its numbers
// and lists found, and a mutation writes the text back with every other byte kept. A number is a
// JSON number or a text that holds nothing else ("pageNo":"3", "invoiceType":"-1": the service writes
// many of its numbers so); an object's keys are names, never numbers, even when they are digits.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nvx::fuzz {

struct JsonShape {
  struct Number {
    size_t begin;  // its first character (a minus sign or a digit; inside the quotes of a text)
    size_t end;    // just past its last character
    // Its value when it is an integer of at most 18 digits; none for a fraction, an exponent or a
    // longer run of digits (a card number), which are still replaced whole.
    std::optional<int64_t> value;
    bool quoted;       // written as a text
    std::string path;  // its keys from the top, "[]" for a list's element: "retData[].invoiceType"
    size_t depth;      // how many lists' elements hold it (0: beside every list)
  };
  struct List {
    size_t open;                                      // the '['
    size_t close;                                     // the ']'
    std::vector<std::pair<size_t, size_t>> elements;  // each element's text, blanks around it left out
    size_t depth;                                     // how many lists' elements hold it (0: the reply's own)
  };
  std::vector<Number> numbers;  // in the order of the text
  std::vector<List> lists;      // in the order of their '[' (a list left open at the end is not one)
};

namespace shape_detail {

inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool digit(char c) { return c >= '0' && c <= '9'; }

// The length of the JSON number at the start of TEXT (0 for none), and whether it is a plain
// integer (no fraction, no exponent).
inline std::pair<size_t, bool> numberAt(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  const size_t digits = i;
  while (i < text.size() && digit(text[i])) ++i;
  if (i == digits) return {0, false};
  bool integer = true;
  if (i + 1 < text.size() && text[i] == '.' && digit(text[i + 1])) {
    integer = false;
    for (++i; i < text.size() && digit(text[i]);) ++i;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && digit(text[j])) {
      integer = false;
      for (i = j; i < text.size() && digit(text[i]);) ++i;
    }
  }
  return {i, integer};
}

inline std::optional<int64_t> integerValue(std::string_view number) {
  const bool negative = !number.empty() && number[0] == '-';
  if (negative) number.remove_prefix(1);
  if (number.empty() || number.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char c : number) value = value * 10 + (c - '0');
  return negative ? -value : value;
}

}  // namespace shape_detail

// The numbers and the lists of TEXT.
inline JsonShape scanJson(std::string_view text) {
  using shape_detail::blank;
  JsonShape shape;
  constexpr size_t npos = std::string_view::npos;
  struct Open {
    bool list;
    size_t at;
    std::string path;
    std::string key;      // an object's key of the value being read
    bool expectKey;       // an object's next text is a key
    size_t elementStart;  // a list's current element's first character (npos before it)
    size_t lastEnd;       // just past the current element's last character
    std::vector<std::pair<size_t, size_t>> elements;
  };
  std::vector<Open> open;
  size_t listsOpen = 0;
  // Where a value read now stands.
  auto valuePath = [&]() -> std::string {
    if (open.empty()) return {};
    const Open& top = open.back();
    if (top.list) return top.path + "[]";
    return top.path.empty() ? top.key : top.path + "." + top.key;
  };
  // A value from AT to END belongs to the current element of the list it is in.
  auto mark = [&](size_t at, size_t end) {
    if (open.empty() || !open.back().list) return;
    if (open.back().elementStart == npos) open.back().elementStart = at;
    open.back().lastEnd = end;
  };
  auto addNumber = [&](size_t begin, size_t end, bool integer, bool quoted) {
    const std::string_view digits = text.substr(begin, end - begin);
    shape.numbers.push_back({begin, end, integer ? shape_detail::integerValue(digits) : std::nullopt, quoted,
                             valuePath(), listsOpen});
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      const size_t close = std::min(j, text.size());
      const size_t end = j < text.size() ? j + 1 : text.size();
      if (!open.empty() && !open.back().list && open.back().expectKey) {
        open.back().key.assign(text.substr(i + 1, close - i - 1));
        open.back().expectKey = false;
      } else {
        const auto [length, integer] = shape_detail::numberAt(text.substr(i + 1, close - i - 1));
        if (length > 0 && i + 1 + length == close) addNumber(i + 1, close, integer, true);
        mark(i, end);
      }
      i = end;
    } else if (c == '[' || c == '{') {
      mark(i, i + 1);
      open.push_back({c == '[', i, valuePath(), {}, c == '{', npos, 0, {}});
      if (c == '[') ++listsOpen;
      ++i;
    } else if (c == ']' || c == '}') {
      if (!open.empty()) {
        Open closed = std::move(open.back());
        open.pop_back();
        if (closed.list) {
          --listsOpen;
          if (closed.elementStart != npos) closed.elements.push_back({closed.elementStart, closed.lastEnd});
          shape.lists.push_back({closed.at, i, std::move(closed.elements), listsOpen});
        }
        mark(closed.at, i + 1);
      }
      ++i;
    } else if (c == ',') {
      if (!open.empty()) {
        Open& top = open.back();
        if (top.list && top.elementStart != npos) top.elements.push_back({top.elementStart, top.lastEnd});
        top.elementStart = npos;
        top.expectKey = !top.list;
      }
      ++i;
    } else if (c == '-' || shape_detail::digit(c)) {
      const auto [length, integer] = shape_detail::numberAt(text.substr(i));
      if (length == 0) {  // a minus sign alone
        mark(i, i + 1);
        ++i;
        continue;
      }
      addNumber(i, i + length, integer, false);
      mark(i, i + length);
      i += length;
    } else {
      if (!blank(c) && c != ':') mark(i, i + 1);
      ++i;
    }
  }
  std::sort(shape.lists.begin(), shape.lists.end(), [](const auto& a, const auto& b) { return a.open < b.open; });
  return shape;
}

// The values worth setting a number of SHAPE to: each list's length and one either side of it, 0
// (an empty list, the first index) and -1 (the service's "none"), in order, each once. A count or an
// index a reader takes from the reply goes wrong when it disagrees with a list by one.
inline std::vector<int64_t> edgeValues(const JsonShape& shape) {
  std::vector<int64_t> values{-1, 0};
  for (const auto& list : shape.lists) {
    const auto length = static_cast<int64_t>(list.elements.size());
    values.insert(values.end(), {length - 1, length, length + 1});
  }
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// TEXT with VALUE written in place of each of NUMBERS (of TEXT's shape, in its order, none overlapping);
// a number written as a text stays one.
inline std::string withValue(std::string_view text, const std::vector<const JsonShape::Number*>& numbers,
                             int64_t value) {
  const std::string written = std::to_string(value);
  std::string out;
  out.reserve(text.size() + numbers.size() * written.size());
  size_t from = 0;
  for (const JsonShape::Number* number : numbers) {
    out.append(text.substr(from, number->begin - from));
    out.append(written);
    from = number->end;
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace nvx::fuzz
