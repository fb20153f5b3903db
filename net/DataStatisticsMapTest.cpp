#include "net/DataStatisticsMap.h"

#include <gtest/gtest.h>

namespace nvx {
namespace {

TEST(DataStatisticsMapTest, NumberedKeysAreDecimalAndEveryCallGivesANewTable) {
  EXPECT_EQ(DataStatisticsMap::numberedKey("SwipeViewController", 0), "SwipeViewController0");
  EXPECT_EQ(DataStatisticsMap::numberedKey("SwipeResultViewController", 37), "SwipeResultViewController37");

  auto first = DataStatisticsMap::identifierMap();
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
  EXPECT_EQ(table.at("SwipeViewController23"), "P00001_2") << "the feature's row replaces the built-in one";
  EXPECT_EQ(table.at("PayOrderDoneViewController"), "P00001,3") << "an identifier of its own form, as it stands";
  EXPECT_EQ(table.size(), builtIn + 2);
  EXPECT_EQ(table.at("CinemaViewController"), "B00014_N1");
}

// Before any module registers, the table holds only the businesses still to come: a screen of a
// built business has no step of its own until its module's registerScreens() has run.
TEST(DataStatisticsMapTest, TheBuiltInRowsAreThoseOfTheBusinessesStillToCome) {
  const auto table = DataStatisticsMap::identifierMap();
  EXPECT_EQ(table.size(), 13u);
  for (const auto& [key, identifier] : table) {
    EXPECT_TRUE(identifier.rfind("B00014_", 0) == 0) << key << " " << identifier;
  }
  EXPECT_EQ(table.count("MoreViewController"), 0u);
}

}  // namespace
}  // namespace nvx
