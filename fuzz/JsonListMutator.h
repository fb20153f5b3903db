// Mutations of a JSON reply that know its shape: the lists it carries and the numbers that count,
// number or index them. A reader that walks a list by a count or a page number the reply gives
// goes wrong when the two disagree by one, and a byte-level mutation seldom makes them disagree by
// exactly one: it has to hit the digits of the one number among hundreds of bytes and turn them
// into the one value. These mutations set a number to a list's length and one either side of it,
// step a number by one, and grow or shrink a list by an element or to a number of the reply, so a
// reply of the corpus becomes such a disagreement in a mutation or two. The scan is of the text
// (strings and escapes skipped, a number written as a quoted text counted as a number too): a
// reply that does not parse still has its lists and numbers found, and the result is written back
// as text, every other byte kept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace nvx::fuzz {

struct JsonShape {
  struct Number {
    size_t begin;  // the digits (after a minus sign), without quotes
    size_t end;
    int64_t value;
    bool inList;  // within an element of a list (a field every element repeats, seldom a count)
  };
  struct List {
    size_t open;   // the '['
    size_t close;  // the ']'
    std::vector<std::pair<size_t, size_t>> elements;  // each element's text, blanks around it left out
    bool inList;  // within an element of another list
  };
  std::vector<Number> numbers;
  std::vector<List> lists;
};

inline bool jsonBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The numbers and the lists of TEXT (a list left open at the end is not counted).
inline JsonShape scanJson(std::string_view text) {
  JsonShape shape;
  struct Open {
    bool list;
    size_t at;
    size_t elementStart;  // npos until an element's first character
    std::vector<std::pair<size_t, size_t>> elements;
    size_t lastEnd;  // just after the last character of the current element
  };
  std::vector<Open> open;
  size_t listsOpen = 0;
  constexpr size_t npos = std::string_view::npos;
  auto digitsAt = [&](size_t begin, size_t end) {
    // A run of up to 18 digits, read as a number.
    if (end <= begin || end - begin > 18) return;
    int64_t value = 0;
    for (size_t i = begin; i < end; ++i) value = value * 10 + (text[i] - '0');
    if (begin > 0 && text[begin - 1] == '-') value = -value;
    shape.numbers.push_back({begin, end, value, listsOpen > 0});
  };
  auto mark = [&](size_t at, size_t end) {
    if (open.empty() || !open.back().list) return;
    if (open.back().elementStart == npos) open.back().elementStart = at;
    open.back().lastEnd = end;
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      size_t j = i + 1;
      bool digits = true;
      while (j < text.size() && text[j] != '"') {
        if (text[j] == '\\') {
          digits = false;
          j += 2;
          continue;
        }
        if (text[j] < '0' || text[j] > '9') digits = false;
        ++j;
      }
      const size_t end = j < text.size() ? j + 1 : text.size();
      if (digits) digitsAt(i + 1, std::min(j, text.size()));
      mark(i, end);
      i = end;
    } else if (c == '[' || c == '{') {
      mark(i, i + 1);
      open.push_back({c == '[', i, npos, {}, 0});
      if (c == '[') ++listsOpen;
      ++i;
    } else if (c == ']' || c == '}') {
      if (!open.empty()) {
        Open closed = std::move(open.back());
        open.pop_back();
        if (closed.list && closed.elementStart != npos) closed.elements.push_back({closed.elementStart, closed.lastEnd});
        if (closed.list) shape.lists.push_back({closed.at, i, std::move(closed.elements), --listsOpen > 0});
        mark(closed.at, i + 1);
      }
      ++i;
    } else if (c == ',') {
      if (!open.empty() && open.back().list) {
        Open& list = open.back();
        if (list.elementStart != npos) list.elements.push_back({list.elementStart, list.lastEnd});
        list.elementStart = npos;
      }
      ++i;
    } else if (c >= '0' && c <= '9') {
      size_t j = i;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      // Only a whole integer: "1.5" and "1e3" are left to the byte mutations.
      const bool integer = j >= text.size() || (text[j] != '.' && text[j] != 'e' && text[j] != 'E');
      if (integer) digitsAt(i, j);
      mark(i > 0 && text[i - 1] == '-' ? i - 1 : i, j);
      i = j;
    } else {
      if (!jsonBlank(c) && c != ':') mark(i, i + 1);
      ++i;
    }
  }
  return shape;
}

// One of ITEMS, those that PREFERRED holds three times in four when there are any.
template <typename T, typename Preferred>
const T& pickFavouring(const std::vector<T>& items, Preferred preferred, std::minstd_rand& random) {
  std::vector<const T*> favoured;
  for (const T& item : items) {
    if (preferred(item)) favoured.push_back(&item);
  }
  if (!favoured.empty() && random() % 4 != 0) return *favoured[random() % favoured.size()];
  return items[random() % items.size()];
}

// One mutation of TEXT by its shape, or false when it has nothing to work on (or the result would
// pass MAX_SIZE). A count or a page number stands beside its list, not inside an element of one
// (where a field repeats in every element), and the lists that matter are the reply's own, not
// those inside their elements: both are picked first.
inline bool mutateJsonShape(std::string& text, size_t maxSize, std::minstd_rand& random) {
  const JsonShape shape = scanJson(text);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  auto outer = [](const auto& item) { return !item.inList; };
  auto outerFilled = [](const JsonShape::List& list) { return !list.inList && !list.elements.empty(); };
  std::string out;
  const size_t choice = pick(4);
  if (choice < 2 && !shape.numbers.empty()) {
    // A count or a page number against a list's length (and one either side of it), or one off.
    const JsonShape::Number& number = pickFavouring(shape.numbers, outer, random);
    int64_t value = number.value;
    if (choice == 0 || shape.lists.empty()) {
      value += pick(2) ? 1 : -1;
    } else {
      value = static_cast<int64_t>(pickFavouring(shape.lists, outerFilled, random).elements.size()) +
              static_cast<int64_t>(pick(3)) - 1;
    }
    // The new value in place of the old, its minus sign included.
    const size_t begin = number.value < 0 ? number.begin - 1 : number.begin;
    out = text.substr(0, begin) + std::to_string(value) + text.substr(number.end);
  } else if (!shape.lists.empty()) {
    const JsonShape::List& list = pickFavouring(shape.lists, outerFilled, random);
    const auto& elements = list.elements;
    // How many elements the list is to have: one more or one fewer, or a number of the reply
    // (and one either side of it), at most a few dozen.
    int64_t want = static_cast<int64_t>(elements.size()) + (pick(2) ? 1 : -1);
    if (choice == 3 && !shape.numbers.empty()) {
      want = pickFavouring(shape.numbers, outer, random).value + static_cast<int64_t>(pick(3)) - 1;
    }
    if (want < 0 || want > 64 || (elements.empty() && want > 0)) return false;
    const size_t count = static_cast<size_t>(want);
    std::string items;
    for (size_t i = 0; i < count; ++i) {
      // The list's own elements, the last repeated as often as it has to be.
      const auto [begin, end] = elements[std::min(i, elements.size() - 1)];
      if (i) items += ',';
      items.append(text, begin, end - begin);
      if (items.size() > maxSize) return false;
    }
    out = text.substr(0, list.open + 1) + items + text.substr(list.close);
  } else {
    return false;
  }
  if (out.size() > maxSize || out == text) return false;
  text = std::move(out);
  return true;
}

}  // namespace nvx::fuzz
