// The reply mutator's reach: the numbers it finds in a reply (JSON numbers and texts of digits,
// beside a list and inside its elements, never a key), the values it tries against the reply's
// lists, and a sweep over seeds showing that every number gets every one of them and that a field
// of a list's element is set to the list's length as readily as a count beside it.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/JsonListMutator.h"
#include "fuzz/JsonShape.h"
#include "platform/foundation/Json.h"

namespace nvx::fuzz {
namespace {

struct Found {
  std::string text;  // as written, without quotes
  std::string path;
  bool quoted;
  std::optional<int64_t> value;
  size_t depth;
  bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
  return out << f.path << "=" << (f.quoted ? "\"" : "") << f.text << (f.quoted ? "\"" : "") << " depth " << f.depth
             << " value " << (f.value ? std::to_string(*f.value) : "none");
}

std::vector<Found> found(std::string_view text) {
  std::vector<Found> out;
  for (const auto& n : scanJson(text).numbers) {
    out.push_back({std::string(text.substr(n.begin, n.end - n.begin)), n.path, n.quoted, n.value, n.depth});
  }
  return out;
}

// Replies the main API sends, cut down to what the scan must tell apart.
// An order list: the data a bare list, numbers in its elements and in a list inside each.
constexpr std::string_view kOrders =
    R"({"retStatus":{"retCode":"0000","errMsg":"OK"},"retData":[)"
    R"({"orderNo":"20261212000001","invoiceType":-1,"items":[{"number":"2","factPrice":990}]},)"
    R"({"orderNo":"20261212000002","invoiceType":0,"items":[]}]})";
// A page of records: its numbers beside the list, money as a fraction and a text, a card number.
constexpr std::string_view kRecords =
    R"({"retStatus":{"retCode":"0000"},"retData":{"pageResult":{"pageNo":"3","pageSize":10},)"
    R"("dealDetails":[{"dealAmount":1.5,"card":"6222021234567890123"},{"dealAmount":"19.80"}]}})";

struct ShapeCase {
  const char* what;
  std::string_view reply;
  std::vector<Found> numbers;
  std::vector<int64_t> edges;
};

TEST(JsonShape, FindsEveryNumberWhereItStandsAndTheEdgesOfEveryList) {
  const std::vector<ShapeCase> cases = {
      {"an order list: the code beside it, each element's fields and its items' fields",
       kOrders,
       {{"0000", "retStatus.retCode", true, 0, 0},
        {"20261212000001", "retData[].orderNo", true, 20261212000001, 1},
        {"-1", "retData[].invoiceType", false, -1, 1},
        {"2", "retData[].items[].number", true, 2, 2},
        {"990", "retData[].items[].factPrice", false, 990, 2},
        {"20261212000002", "retData[].orderNo", true, 20261212000002, 1},
        {"0", "retData[].invoiceType", false, 0, 1}},
       // Two orders, one item, no item.
       {-1, 0, 1, 2, 3}},
      {"a page of records: the page beside the list, fractions and a long card number replaced whole",
       kRecords,
       {{"0000", "retStatus.retCode", true, 0, 0},
        {"3", "retData.pageResult.pageNo", true, 3, 0},
        {"10", "retData.pageResult.pageSize", false, 10, 0},
        {"1.5", "retData.dealDetails[].dealAmount", false, std::nullopt, 1},
        {"6222021234567890123", "retData.dealDetails[].card", true, std::nullopt, 1},
        {"19.80", "retData.dealDetails[].dealAmount", true, std::nullopt, 1}},
       {-1, 0, 1, 2, 3}},
      {"digits as keys, dates, escapes and a lone minus are not numbers; an exponent and a negative text are",
       R"({"440100":{"name":"1a","date":"2026-12-12","esc":"\"5\"","neg":"-7","e":1e3,"m":-,"list":[1,-2,"3"]}})",
       {{"-7", "440100.neg", true, -7, 0},
        {"1e3", "440100.e", false, std::nullopt, 0},
        {"1", "440100.list[]", false, 1, 1},
        {"-2", "440100.list[]", false, -2, 1},
        {"3", "440100.list[]", true, 3, 1}},
       {-1, 0, 2, 3, 4}},
      {"a reply cut short: its numbers are found, the list it leaves open is not one",
       R"({"retData":[{"id":7},{"id":"8"})",
       {{"7", "retData[].id", false, 7, 1}, {"8", "retData[].id", true, 8, 1}},
       {-1, 0}},
      {"a bare list of lists, and an empty one",
       R"([[5,6],[],[[7]]])",
       {{"5", "[][]", false, 5, 2}, {"6", "[][]", false, 6, 2}, {"7", "[][][]", false, 7, 3}},
       {-1, 0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(found(c.reply), c.numbers);
    EXPECT_EQ(edgeValues(scanJson(c.reply)), c.edges);
  }
}

TEST(JsonShape, ListsKnowTheirElementsAndWhetherTheyAreTheReplysOwn) {
  const JsonShape shape = scanJson(kOrders);
  ASSERT_EQ(shape.lists.size(), 3u);
  const auto& orders = shape.lists[0];
  EXPECT_EQ(orders.depth, 0u);
  ASSERT_EQ(orders.elements.size(), 2u);
  EXPECT_EQ(kOrders.substr(orders.elements[1].first, orders.elements[1].second - orders.elements[1].first),
            R"({"orderNo":"20261212000002","invoiceType":0,"items":[]})");
  EXPECT_EQ(shape.lists[1].depth, 1u);
  EXPECT_EQ(shape.lists[1].elements.size(), 1u);
  EXPECT_TRUE(shape.lists[2].elements.empty());
}

TEST(JsonShape, AValueIsWrittenInPlaceAndEveryOtherByteKept) {
  const JsonShape shape = scanJson(kOrders);
  // A text stays a text, a negative number loses its sign whole, several at once.
  EXPECT_EQ(withValue(kOrders, {&shape.numbers[0]}, -1).substr(0, 40), R"({"retStatus":{"retCode":"-1","errMsg":"O)");
  const std::string both = withValue(kOrders, {&shape.numbers[2], &shape.numbers[6]}, 2);
  EXPECT_NE(both.find(R"("invoiceType":2,"items":[{"number")"), std::string::npos);
  EXPECT_NE(both.find(R"("invoiceType":2,"items":[]})"), std::string::npos);
  EXPECT_EQ(both.size(), kOrders.size() - 1);
}

// What a sweep of the mutator over SEEDS did to REPLY: each number (by its index) and the values it
// was given, the lengths the reply's first list took, and how often each number got each value.
struct Sweep {
  std::map<size_t, std::set<int64_t>> reached;
  std::map<std::pair<size_t, int64_t>, int> times;
  std::set<size_t> firstListLengths;
  int mutations = 0;
};

Sweep sweep(std::string_view reply, int seeds) {
  const JsonShape before = scanJson(reply);
  Sweep out;
  for (int seed = 1; seed <= seeds; ++seed) {
    std::minstd_rand random(static_cast<unsigned>(seed));
    std::string text(reply);
    if (!mutateJsonShape(text, 4096, random)) continue;
    ++out.mutations;
    EXPECT_LE(text.size(), 4096u);
    // A mutation of a well-formed reply is well-formed: the readers get past the parser.
    EXPECT_TRUE(platform::json::parse(text)) << text;
    const JsonShape after = scanJson(text);
    if (!after.lists.empty()) out.firstListLengths.insert(after.lists[0].elements.size());
    if (after.numbers.size() != before.numbers.size() || after.lists.size() != before.lists.size()) continue;
    for (size_t i = 0; i < before.numbers.size(); ++i) {
      const auto& was = before.numbers[i];
      const auto& now = after.numbers[i];
      const std::string_view wasText = reply.substr(was.begin, was.end - was.begin);
      const std::string_view nowText = std::string_view(text).substr(now.begin, now.end - now.begin);
      if (wasText == nowText) continue;
      EXPECT_EQ(now.quoted, was.quoted) << text;
      EXPECT_TRUE(now.value) << text;
      if (!now.value) continue;
      out.reached[i].insert(*now.value);
      ++out.times[{i, *now.value}];
    }
  }
  return out;
}

TEST(JsonListMutator, EveryNumberOfAReplyGetsEveryEdgeOfEveryList) {
  for (std::string_view reply : {kOrders, kRecords}) {
    SCOPED_TRACE(reply);
    const JsonShape shape = scanJson(reply);
    const Sweep s = sweep(reply, 20000);
    for (size_t i = 0; i < shape.numbers.size(); ++i) {
      const auto& number = shape.numbers[i];
      SCOPED_TRACE(number.path);
      const auto reached = s.reached.count(i) ? s.reached.at(i) : std::set<int64_t>();
      for (int64_t edge : edgeValues(shape)) {
        if (edge != number.value) {
          EXPECT_TRUE(reached.count(edge)) << "never set to " << edge;
        }
      }
      // And one either side of its own value.
      if (number.value) {
        EXPECT_TRUE(reached.count(*number.value + 1));
        EXPECT_TRUE(reached.count(*number.value - 1));
      }
    }
  }
}

TEST(JsonListMutator, AFieldOfAListsElementMeetsTheListsLengthAsOftenAsACountBesideIt) {
  // The first order's invoice type set to the number of orders (an index one past them), and the
  // page number set to the number of records: each in at least one mutation in forty (a field
  // inside the elements is not left to the few mutations that pass over the numbers beside them).
  const Sweep orders = sweep(kOrders, 6000);
  const Sweep records = sweep(kRecords, 6000);
  EXPECT_GE(orders.times.count({2, 2}) ? orders.times.at({2, 2}) : 0, orders.mutations / 40);
  EXPECT_GE(records.times.count({1, 2}) ? records.times.at({1, 2}) : 0, records.mutations / 40);
}

TEST(JsonListMutator, AListGrowsAndShrinksByOneAndToANumberOfTheReply) {
  // Two records, a page number of 3, a page size of 10: one record, three, four, ten, eleven.
  const Sweep s = sweep(kRecords, 6000);
  for (size_t length : {1u, 3u, 4u, 10u, 11u}) EXPECT_TRUE(s.firstListLengths.count(length)) << length;
  // A list that would pass the size limit is left alone.
  std::string big = R"({"list":[")" + std::string(1000, 'x') + R"(","y"]})";
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::minstd_rand random(seed);
    std::string text = big;
    if (mutateJsonShape(text, big.size() + 10, random)) {
      EXPECT_LE(text.size(), big.size() + 10);
    }
  }
}

TEST(JsonListMutator, AReplyWithNothingToWorkOnIsLeftToTheByteMutations) {
  for (std::string_view reply : {"", "{}", R"({"a":"b","c":[]})", "not json"}) {
    std::minstd_rand random(7);
    std::string text(reply);
    EXPECT_FALSE(mutateJsonShape(text, 4096, random)) << reply;
    EXPECT_EQ(text, reply);
  }
}

}  // namespace
}  // namespace nvx::fuzz
