/*
 * Tests the shared cart through its public calls, checking both the list in memory and what
 * reaches the app-data file. Items are put in with add() and named with itemOf(), which carries
 * just enough of a record to match by product id and SKU. The persistence tests read or write the
 * stored file directly and restart the application state, after which cart() works on the list
 * loaded from that file. The default price of 990 fen is behind the totals expected here.
 */
#include "mall/MallCartManagement.h"

#include <gtest/gtest.h>

#include "core/session/NVXData.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/Testing.h"

namespace nvx {
namespace {

using platform::Json;

// The price is taken as Json so that a test can pass a text, a fraction or a list. Without a limit
// the key limitNumber is absent, not null.
Json product(const Json& id, const Json& salePrice = 990, const Json& limit = nullptr) {
  Json p = Json::object({{"id", id}, {"title", "T恤"}, {"salePrice", salePrice}, {"costPrice", 1200}});
  if (!limit.is_null()) p["limitNumber"] = limit;
  return p;
}

// An item record as the screens hand it back (product and SKU).
Json itemOf(const Json& id, const std::string& sku) { return Json::object({{"INFO", product(id)}, {"SKU", sku}}); }

// Restarts before it reads, so cart() calls made afterwards see the reloaded cart and not the one
// the test built. A missing or unparsable file gives a null Json.
Json storedCart() {
  platform::testing::restart();
  auto text = platform::fs::read(NVXData::file());
  auto stored = text ? platform::json::parse(*text) : std::nullopt;
  return stored ? (*stored)["MALLCART"] : Json();
}

class MallCartManagementTest : public ::testing::Test {
 protected:
  // Asked for anew at each use, so no test keeps a reference across a restart.
  MallCartManagement& cart() { return MallCartManagement::shareCart(); }
  void add(const Json& id, const Json& sku, int count, const Json& modes = Json::array({0, 1}),
           const std::string& text = "颜色：红  ") {
    // A failed ASSERT leaves only this helper: the test is marked failed but runs on.
    ASSERT_TRUE(cart().addMallCart(product(id), sku, count, text, modes).isOk());
  }
};

TEST_F(MallCartManagementTest, RepeatedAddsOfOneProductAndSkuGrowOneItem) {
  add(7, 31, 2, Json::array({0, 1}), "颜色：红  ");
  cart().deSelectTheItem(0);
  // The texts "7" and "31" name the same item as the numbers 7 and 31, so these 3 pieces join the
  // 2 already there.
  add("7", "31", 3, Json::array({2}), "颜色：蓝  ");
  ASSERT_EQ(cart().count(), 1);
  const Json item = cart().allMallCarts()[0];
  EXPECT_EQ(item["COUNT"], "5");
  // Growing touches the quantity alone: the first display text and pay modes stay, and the item
  // deselected above is not selected again.
  EXPECT_EQ(item["SKU_STR"], "颜色：红  ");
  EXPECT_EQ(item["DELIVERY_TYPE"], Json::array({0, 1}));
  EXPECT_EQ(item["SELECT_PAY"], "0");
  EXPECT_EQ(item["OTHERINFO"], Json::object());

  add(7, 32, 1);
  EXPECT_EQ(cart().count(), 2);
  EXPECT_TRUE(cart().isTheItemSelectde(1));
  // Asked by product, the cart answers for the first row only, the 5 pieces of SKU 31; totalCount
  // also adds the one piece of SKU 32.
  EXPECT_EQ(cart().countForMallCountWithId(7), 5);
  EXPECT_EQ(cart().countForMallCountWithId("8"), MallCartManagement::kNotInCart);
  EXPECT_EQ(cart().totalCount(), 6);
}

TEST_F(MallCartManagementTest, BadAddsAreRefusedAndChangeNothing) {
  add(7, 31, 1);
  // Read after the valid add has saved, so the comparison at the end shows that the refused adds
  // left the file's content alone.
  const std::string before = platform::fs::read(NVXData::file()).value_or("");
  struct Case {
    Json sku;
    int count;
    std::optional<std::string> text;
    std::string error;
  };
  for (const Case& c : {Case{31, 0, "x", "count can not be lower than zero"},
                        Case{31, -2, "x", "count can not be lower than zero"},
                        Case{"", 1, "x", "sku can not be empty"},
                        Case{nullptr, 1, "x", "sku can not be empty"},
                        Case{31, 1, std::nullopt, "sku can not be empty"}}) {
    // Product 7 is already in the cart: an add wrongly let through would either raise the quantity
    // of SKU 31 or append a second row, and the checks after the loop catch both.
    auto status = cart().addMallCart(product(7), c.sku, c.count, c.text, Json::array());
    EXPECT_EQ(status.message(), c.error) << c.sku << " " << c.count;
  }
  EXPECT_FALSE(cart().addMallCart(Json::object({{"title", "无编号"}}), 31, 1, "x", Json::array()).isOk());
  EXPECT_EQ(cart().allMallCarts()[0]["COUNT"], "1");
  EXPECT_EQ(cart().count(), 1);
  EXPECT_EQ(platform::fs::read(NVXData::file()).value_or(""), before);
}

TEST_F(MallCartManagementTest, CountsChangeWithinBoundsAndTrimDropsEmptyItems) {
  add(7, 31, 1);
  EXPECT_TRUE(cart().changeCountForMallCart(itemOf(7, "31"), 0));
  EXPECT_EQ(cart().countForMallAtIndex(0), 0);
  EXPECT_FALSE(cart().changeCountForMallCart(itemOf(7, "31"), -1));
  EXPECT_FALSE(cart().changeCountForMallCart(itemOf(7, "99"), 2));
  // Taking a piece from an item already at 0 must not go negative, nor remove the row.
  cart().removeMallCart(itemOf(7, "31"));
  EXPECT_EQ(cart().countForMallAtIndex(0), 0);
  EXPECT_TRUE(cart().changeCountForMallCart(itemOf("7", "31"), 1));
  cart().removeMallCart(itemOf(7, "31"));
  EXPECT_EQ(cart().countForMallAtIndex(0), 0);

  cart().clearAll();
  add(1, 1, 1);
  add(2, 1, 1);
  add(3, 1, 1);
  add(4, 1, 2);
  // The emptied items 2 and 3 are neighbours on purpose: a trim that steps on after each erase
  // would skip the second of them.
  ASSERT_TRUE(cart().changeCountForMallCart(itemOf(2, "1"), 0));
  ASSERT_TRUE(cart().changeCountForMallCart(itemOf(3, "1"), 0));
  cart().trim();
  ASSERT_EQ(cart().count(), 2);
  EXPECT_EQ(cart().countForMallAtIndex(0), 1);
  EXPECT_EQ(cart().countForMallAtIndex(1), 2);

  cart().clearMallCart(itemOf(1, "1"));
  EXPECT_EQ(cart().count(), 1);
  EXPECT_EQ(cart().mallCartAtIndex(0)["id"], 4);
}

TEST_F(MallCartManagementTest, MoneyIsWholeFenAndTheStandardizedEntryCarriesTheSku) {
  // This SKU is 2^53 + 1, the first whole number a double cannot hold; a detour through floating
  // point would turn it into 9007199254740992.
  add(7, "9007199254740993", 2);
  EXPECT_EQ(cart().totalMoney(), 1980);
  const Json entries = cart().standardlizedCartForPay();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["number"], "2");
  EXPECT_EQ(entries[0]["factPrice"], 990);
  EXPECT_EQ(entries[0]["skuId"].get<int64_t>(), 9007199254740993);

  // Prices that are not whole fen count nothing, and nothing throws.
  for (const Json& price : {Json("990"), Json(-5), Json(990.5), Json("9.9"), Json(1e300), Json::array(), Json()}) {
    Json item = Json::object({{"INFO", product(1, price)}, {"COUNT", "3"}});
    // The text "990" is a usable price, 3 x 990 = 2970; each of the others makes the whole item
    // count 0.
    const int64_t expected = price == Json("990") ? 2970 : 0;
    EXPECT_EQ(MallCartManagement::moneyForInfo(item), expected) << price;
  }
}

// Every selected item counts, two SKUs of one product included.
TEST_F(MallCartManagementTest, EverySelectedItemCountsAndPayModesIntersect) {
  add(7, 31, 1, Json::array({0, 1}));
  add(7, 32, 3, Json::array({1, 2}));
  // Both SKUs of product 7 count: 1 + 3 = 4 pieces and 4 x 990 = 3960 fen. Of the modes {0, 1} and
  // {1, 2} only 1 is shared.
  EXPECT_EQ(cart().currentCount(), 4);
  EXPECT_EQ(cart().currentTotalMoneny(), 3960);
  EXPECT_EQ(cart().selectedStandardlizedCartForPay().size(), 2u);
  EXPECT_EQ(cart().supportForCurrentMallCart(), Json::array({1}));

  struct Case {
    std::vector<Json> lists;
    Json expected;
  };
  // In order: disjoint lists fall back to ["1"], a single item's empty list stays empty, no items
  // give ["1"], and "0" matches 0 across text and number with the first item's form kept.
  for (const Case& c : {Case{{Json::array({0}), Json::array({2})}, Json::array({"1"})},
                        Case{{Json::array()}, Json::array()},
                        Case{{}, Json::array({"1"})},
                        Case{{Json::array({"0", 1}), Json::array({0, "1"})}, Json::array({"0", 1})}}) {
    cart().clearAll();
    // Each list gets its own product id, since a repeated product and SKU would merge into one row
    // and drop the later pay modes.
    for (size_t i = 0; i < c.lists.size(); ++i) add(static_cast<int>(i) + 1, 1, 1, c.lists[i]);
    EXPECT_EQ(cart().supportForCurrentMallCart(), c.expected);
    EXPECT_EQ(cart().deliveryTypeForCurrentMallCart(), c.expected);
  }

  cart().clearAll();
  add(7, 31, 1);
  add(7, 32, 3);
  add(8, 1, 1);
  // Only product 8 loses its mark, so the removal must take both SKUs of product 7.
  cart().deSelectTheItem(2);
  cart().removeSelectedItem();
  ASSERT_EQ(cart().count(), 1);
  EXPECT_EQ(cart().mallCartAtIndex(0)["id"], 8);
}

TEST_F(MallCartManagementTest, TheCartAndItsMarksSurviveARestart) {
  add(7, 31, 2);
  add(8, 1, 1);
  cart().deSelectTheItem(1);  // not saved by itself
  cart().setMallSourceId("1001");
  ASSERT_TRUE(cart().changeCountForMallCart(itemOf(7, "31"), 3));  // saves the mark too
  const Json stored = storedCart();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0]["COUNT"], "3");
  EXPECT_EQ(stored[1]["SELECT_PAY"], "0");

  EXPECT_EQ(cart().count(), 2);
  EXPECT_EQ(cart().countForMallCountWithId("7"), 3);
  EXPECT_FALSE(cart().isTheItemSelectde(1));
  // The source id is not restored with the cart; after a restart it is unset again.
  EXPECT_FALSE(cart().mallSourceId());
}

TEST_F(MallCartManagementTest, ADamagedStoredCartLoadsItsUsableItems) {
  // Five entries, of which the first and the last have a record with an id. Their other fields are
  // damaged too: a quantity "x2", a pay-mode text in place of a list, a numeric selection mark.
  Json mutableData = Json::object(
      {{"advertisements", Json::array()},
       {"MALLCART", Json::array({Json::object({{"INFO", product(7)}, {"COUNT", "x2"}, {"SKU", 31}}),
                                 Json::object({{"COUNT", "2"}}), Json("junk"),
                                 Json::object({{"INFO", Json::array()}, {"COUNT", "1"}}),
                                 Json::object({{"INFO", product(8)}, {"COUNT", "2"}, {"SKU", "5"},
                                               {"DELIVERY_TYPE", "1"}, {"SELECT_PAY", 1}})})}});
  ASSERT_TRUE(platform::fs::writeAtomic(NVXData::file(), platform::json::dump(mutableData)));
  platform::testing::restart();
  ASSERT_EQ(cart().count(), 2);
  // "x2" reads as 0 pieces, so the total of 2 comes from product 8 alone, and trim() later drops
  // product 7.
  EXPECT_EQ(cart().countForMallAtIndex(0), 0);
  EXPECT_EQ(cart().totalCount(), 2);
  EXPECT_FALSE(cart().isTheItemSelectde(1));
  cart().setAllItemSelected();
  EXPECT_EQ(cart().supportForCurrentMallCart(), Json::array({"1"}));
  cart().trim();
  EXPECT_EQ(cart().count(), 1);

  // An object where the list belongs loads as an empty cart, which must still accept an add.
  ASSERT_TRUE(platform::fs::writeAtomic(NVXData::file(), R"({"MALLCART": {"not": "a list"}})"));
  platform::testing::restart();
  EXPECT_EQ(cart().count(), 0);
  add(1, 1, 1);
  EXPECT_EQ(cart().count(), 1);
}

}  // namespace
}  // namespace nvx
