/*
 * Checks the table of registered rows: how keys and identifiers are composed, that a caller gets
 * its own copy, and that a later row replaces an earlier one. The rows live in state shared by the
 * process, so the tests rely on that state being fresh at the start of each.
 */
#include "net/DataStatisticsMap.h"

#include <gtest/gtest.h>

namespace nvx {
namespace {

TEST(DataStatisticsMapTest, NumberedKeysAreDecimalAndEveryCallGivesANewTable) {
  EXPECT_EQ(DataStatisticsMap::numberedKey("SwipeViewController", 0), "SwipeViewController0");
  EXPECT_EQ(DataStatisticsMap::numberedKey("SwipeResultViewController", 37), "SwipeResultViewController37");

  DataStatisticsMap::registerRows("B00014", {{"SwipeViewController23", "N9"}, {"CinemaViewController", "N1"}});
  auto first = DataStatisticsMap::identifierMap();
  // Changing one value and erasing another key covers both ways in which a copy could leak back
  // into the shared rows.
  first["SwipeViewController23"] = "changed";
  first.erase("CinemaViewController");
  const auto second = DataStatisticsMap::identifierMap();
  EXPECT_EQ(second.at("SwipeViewController23"), "B00014_N9");
  EXPECT_EQ(second.at("CinemaViewController"), "B00014_N1");
}

}  // namespace
}  // namespace nvx

namespace nvx {
namespace {

TEST(DataStatisticsMapTest, AFeatureRegistersItsOwnRows) {
  const size_t builtIn = DataStatisticsMap::identifierMap().size();
  DataStatisticsMap::registerRows("P00001", {{"PayOrderViewController", "1"}, {"SwipeViewController23", "2"}});
  DataStatisticsMap::registerIdentifier("PayOrderDoneViewController", "P00001,3");
  const auto table = DataStatisticsMap::identifierMap();
  EXPECT_EQ(table.at("PayOrderViewController"), "P00001_1");
  EXPECT_EQ(table.at("SwipeViewController23"), "P00001_2");
  EXPECT_EQ(table.at("PayOrderDoneViewController"), "P00001,3") << "an identifier of its own form, as it stands";
  // Two keys come from registerRows and one from registerIdentifier. The sum holds only if
  // SwipeViewController23 was absent before, although the test above registers it too.
  EXPECT_EQ(table.size(), builtIn + 3);
  DataStatisticsMap::registerRows("B00014", {{"SwipeViewController23", "N9"}});
  EXPECT_EQ(DataStatisticsMap::identifierMap().at("SwipeViewController23"), "B00014_N9") << "a later row replaces it";
}

// Before any module registers, the table is empty: a screen has no step of its own until its
// module's registerScreens() has run.
TEST(DataStatisticsMapTest, NoRowsBeforeAModuleRegisters) {
  // Fails if rows of the tests above survive into this one.
  EXPECT_TRUE(DataStatisticsMap::identifierMap().empty());
}

}  // namespace
}  // namespace nvx
