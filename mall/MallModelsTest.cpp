/*
 * Checks how the mall models read replies and survive an archive. The first test feeds
 * QueryCouponEntity a table of amounts, then gives other models a null or an array in place of an
 * object. The second encodes ThematicMallEntity and PayModesEntity, decodes them and compares the
 * values, with both classes registered before any decoding.
 */
#include "mall/MallModels.h"

#include <gtest/gtest.h>

#include "mall/ThematicMallEntity.h"
#include "platform/foundation/Archive.h"

namespace nvx {
namespace {

using platform::Json;

// A coupon's amounts are the mall's fen, exactly: also those a 32-bit float cannot hold
// (16777217 fen), never rounded to a neighbour; a fraction of a fen rounds as "%.2f" of the yuan
// does, a negative one stays negative, and one of another type is no amount at all, not 0.
TEST(MallModelsTest, CouponsHoldTheirFenAsStatedAndMissingFieldsStayEmpty) {
  struct Case {
    Json json;
    std::optional<int64_t> face;
    std::optional<int64_t> min;
  };
  // The rows tell 0 from nothing: an absent minConsume expects 0, while an array and "x" expect
  // nullopt. Texts count by value, so "001050" gives 1050 and "1e4" gives 10000; the last row is a
  // null reply.
  for (const Case& c : {Case{Json::object({{"faceValue", 1050}, {"minConsume", 10000}}), 1050, 10000},
                        Case{Json::object({{"faceValue", "500"}}), 500, 0},
                        Case{Json::object({{"faceValue", 16777217}, {"minConsume", "33554433"}}), 16777217, 33554433},
                        Case{Json::object({{"faceValue", 1050.5}, {"minConsume", -100}}), 1051, -100},
                        Case{Json::object({{"faceValue", "001050"}, {"minConsume", "1e4"}}), 1050, 10000},
                        Case{Json::object({{"faceValue", Json::array()}, {"minConsume", "x"}}), std::nullopt, std::nullopt},
                        Case{Json(), 0, 0}}) {
    auto coupon = QueryCouponEntity::initWithJson(c.json);
    EXPECT_EQ(coupon.faceValueFen, c.face) << c.json;
    EXPECT_EQ(coupon.minConsumeFen, c.min) << c.json;
    // No row states usable or pin, so both must keep their empty defaults.
    EXPECT_FALSE(coupon.usable);
    EXPECT_TRUE(coupon.pin.is_null());
  }
  auto nothing = HomeListEntity::initWithJson(Json());
  EXPECT_TRUE(nothing.pid.is_null() && nothing.status.is_null());
  EXPECT_TRUE(PayModesEntity::initWithJson(Json::array()).payModes.is_null());
}

TEST(MallModelsTest, TheArchivedModelsRoundTripUnderTheirPropertyNames) {
  ThematicMallEntity::registerArchiveClass();
  PayModesEntity::registerArchiveClass();
  auto subject = ThematicMallEntity::initWithJson(
      Json::object({{"id", 7}, {"title", "年货"}, {"type", "2"}, {"image", "https://x/a.png"}, {"url", "https://x/p?pCode=9"}}));
  const Json fields = platform::Archiver::encodeObject(subject);
  std::vector<std::string> keys;
  // "$class" is the archiver's own entry, not a property, so it is skipped. Sorting then makes the
  // comparison independent of the key order.
  for (const auto& [key, value] : fields.items())
    if (key != "$class") keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"nvx_image", "nvx_thematicMallId", "nvx_title", "nvx_type", "nvx_url"}));
  // The cast gives null if the archive came back as another type, so back is asserted before use.
  auto back = std::dynamic_pointer_cast<ThematicMallEntity>(platform::Unarchiver::decodeObject(fields));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->thematicMallId(), 7);
  EXPECT_EQ(back->url(), "https://x/p?pCode=9");

  auto modes = PayModesEntity::initWithJson(
      Json::object({{"payModes", {0, 1}}, {"nuvexaPriceChangePercent", 950}, {"auoNuvexa", "刷卡"}}));
  auto modesBack = std::dynamic_pointer_cast<PayModesEntity>(
      platform::Unarchiver::decodeObject(platform::Archiver::encodeObject(modes)));
  ASSERT_TRUE(modesBack);
  EXPECT_EQ(modesBack->payModes, Json::array({0, 1}));
  EXPECT_EQ(modesBack->nuvexaPriceChangePercent, 950);
  EXPECT_EQ(modesBack->auoNuvexa, "刷卡");
  // huoDaoFloor was absent from the reply, so encode left it out and decoding must give null.
  EXPECT_TRUE(modesBack->huoDaoFloor.is_null());
}

}  // namespace
}  // namespace nvx
