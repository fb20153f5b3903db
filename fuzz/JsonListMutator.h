// Mutations of a JSON reply that know its shape (fuzz/JsonShape.h): the lists it carries and its
// numbers, wherever they stand. A reader that walks a list by a count or a page number the reply
// gives, or takes a field of one element as an index into a list, goes wrong when the two disagree
// by one; a byte-level mutation seldom makes them disagree by exactly one: it has to hit the digits
// of the one number among hundreds of bytes and turn them into the one value.
//
// Each mutation here sets numbers to an edge of a list of the reply (its length or one either side,
// 0 or -1), steps one by one, or grows or shrinks a list:
// - one number: a place is picked first (a key path, "retData[].invoiceType"), then one of the
//   numbers standing there, so that the few numbers beside a list (a count, a page number) are not
//   drowned by the many fields its elements repeat, and a field of the elements is as likely as one
//   of them;
// - a column: the number of a place in every element at once (each element's "invoiceType");
// - an element: every number of one element of a list (its first or last most often), so that
//   whichever of its fields a reader takes as an index is set in one mutation;
// - a list grown or shrunk by an element, or to a number of the reply or one either side of it.
// Plain C++: fuzz/JsonListMutatorTest.cpp sweeps it over seeds in the default suite.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/JsonShape.h"

namespace nvx::fuzz {

namespace mutator_detail {

inline size_t pick(std::minstd_rand& random, size_t n) { return static_cast<size_t>(random() % n); }

// A value from edgeValues(SHAPE): a length of the reply's lists (each distinct length alike, so a
// list of 32 orders is not outweighed by their 32 lists of one item), the length itself twice as
// often as one either side of it; 0 or -1 one time in eight, and always when there is no list.
inline int64_t pickEdge(const JsonShape& shape, std::minstd_rand& random) {
  std::vector<int64_t> lengths;
  for (const auto& list : shape.lists) lengths.push_back(static_cast<int64_t>(list.elements.size()));
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  if (lengths.empty() || pick(random, 8) == 0) return pick(random, 2) ? 0 : -1;
  const int64_t length = lengths[pick(random, lengths.size())];
  static constexpr int64_t kOffsets[] = {0, 0, -1, 1};
  return length + kOffsets[pick(random, 4)];
}

// The numbers of SHAPE by their place, each place's in the order of the text.
inline std::map<std::string_view, std::vector<const JsonShape::Number*>> places(const JsonShape& shape,
                                                                                 bool inListsOnly) {
  std::map<std::string_view, std::vector<const JsonShape::Number*>> byPath;
  for (const auto& number : shape.numbers) {
    if (!inListsOnly || number.depth > 0) byPath[number.path].push_back(&number);
  }
  return byPath;
}

template <class Map>
const typename Map::mapped_type& anyOf(const Map& map, std::minstd_rand& random) {
  auto it = map.begin();
  std::advance(it, static_cast<std::ptrdiff_t>(pick(random, map.size())));
  return it->second;
}

// One number of SHAPE (which has some): a place, then one of the numbers standing there.
inline const JsonShape::Number* pickNumber(const JsonShape& shape, std::minstd_rand& random) {
  const auto byPlace = places(shape, false);
  const auto& atPlace = anyOf(byPlace, random);
  return atPlace[pick(random, atPlace.size())];
}

// A list of SHAPE with an element, the reply's own (those inside no list's element) three times in
// four when there are any; null when no list has one.
inline const JsonShape::List* pickFilledList(const JsonShape& shape, std::minstd_rand& random) {
  std::vector<const JsonShape::List*> filled;
  std::vector<const JsonShape::List*> own;
  for (const auto& list : shape.lists) {
    if (list.elements.empty()) continue;
    filled.push_back(&list);
    if (list.depth == 0) own.push_back(&list);
  }
  if (filled.empty()) return nullptr;
  const auto& from = !own.empty() && pick(random, 4) != 0 ? own : filled;
  return from[pick(random, from.size())];
}

enum class Numbers { One, Column, Element };

// One mutation of the numbers of TEXT (one number when there is no column or element to take),
// or TEXT itself when it has none.
inline std::string mutateNumbers(std::string_view text, const JsonShape& shape, Numbers which,
                                 std::minstd_rand& random) {
  if (shape.numbers.empty()) return std::string(text);
  std::vector<const JsonShape::Number*> chosen;
  if (which == Numbers::Column) {
    // A column: one place's numbers in every element.
    const auto columns = places(shape, true);
    if (!columns.empty()) chosen = anyOf(columns, random);
  } else if (which == Numbers::Element) {
    // An element: every number of one element of a list, its first or its last most often.
    if (const JsonShape::List* list = pickFilledList(shape, random)) {
      const size_t count = list->elements.size();
      const size_t side = pick(random, 3);
      const auto [begin, end] = list->elements[side == 0 ? 0 : side == 1 ? count - 1 : pick(random, count)];
      for (const auto& number : shape.numbers) {
        if (number.begin >= begin && number.end <= end) chosen.push_back(&number);
      }
    }
  }
  if (chosen.empty()) {
    // One number: a place, then one of its numbers; stepped by one a time in five.
    const JsonShape::Number* number = pickNumber(shape, random);
    if (number->value && pick(random, 5) == 0) {
      return withValue(text, {number}, *number->value + (pick(random, 2) ? 1 : -1));
    }
    chosen = {number};
  }
  return withValue(text, chosen, pickEdge(shape, random));
}

// TEXT with one list grown or shrunk: by an element, or to a number of the reply or one either side
// of it (at most 64 elements); TEXT itself when that cannot be.
inline std::string mutateList(std::string_view text, const JsonShape& shape, size_t maxSize, std::minstd_rand& random) {
  const JsonShape::List* list = pickFilledList(shape, random);
  if (!list) return std::string(text);
  const auto& elements = list->elements;
  int64_t want = static_cast<int64_t>(elements.size()) + (pick(random, 2) ? 1 : -1);
  if (pick(random, 2) && !shape.numbers.empty()) {
    const JsonShape::Number* number = pickNumber(shape, random);
    if (number->value) want = *number->value + static_cast<int64_t>(pick(random, 3)) - 1;
  }
  if (want < 0 || want > 64) return std::string(text);
  std::string items;
  for (size_t i = 0; i < static_cast<size_t>(want); ++i) {
    // The list's own elements, the last repeated as often as it has to be.
    const auto [begin, end] = elements[std::min(i, elements.size() - 1)];
    if (i) items += ',';
    items.append(text.substr(begin, end - begin));
    if (items.size() > maxSize) return std::string(text);
  }
  std::string out(text.substr(0, list->open + 1));
  out += items;
  out.append(text.substr(list->close));
  return out;
}

}  // namespace mutator_detail

// One mutation of TEXT by its shape, or false when it has nothing to work on (or every try would
// leave it as it was or pass MAX_SIZE). Of sixteen: six set one number, two a column, four an
// element, four grow or shrink a list.
inline bool mutateJsonShape(std::string& text, size_t maxSize, std::minstd_rand& random) {
  const JsonShape shape = scanJson(text);
  for (int attempt = 0; attempt < 4; ++attempt) {
    using mutator_detail::Numbers;
    const size_t choice = mutator_detail::pick(random, 16);
    const Numbers numbers = choice < 6 ? Numbers::One : choice < 8 ? Numbers::Column : Numbers::Element;
    std::string out = choice < 12 ? mutator_detail::mutateNumbers(text, shape, numbers, random)
                                  : mutator_detail::mutateList(text, shape, maxSize, random);
    if (out.size() <= maxSize && out != text) {
      text = std::move(out);
      return true;
    }
  }
  return false;
}

}  // namespace nvx::fuzz
