// The mall's order records: one per goods, each kept from before the order leaves until its bill
// exists; an earlier version's record still reads; a file that does not read is set aside.
#include "mall/MallOrderJournal.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace nvx {
namespace {

using platform::Json;

Json goods(int shirts) {
  return Json::object({{"deliverAddressId", "501"}, {"payMode", 1}, {"amount", 990 * shirts},
                       {"items", Json::array({Json::object({{"skuId", "7"}, {"number", std::to_string(shirts)}})})}});
}

std::optional<std::string> numberOf(const Json& members) {
  auto record = MallOrderJournal::find(members);
  return record ? record->orderNo : std::nullopt;
}

TEST(MallOrderJournalTest, EachGoodsKeepsItsRecordFromTheSendUntilItsOrderIsSettled) {
  EXPECT_TRUE(MallOrderJournal::records().empty());
  ASSERT_TRUE(MallOrderJournal::sending(goods(1)));
  ASSERT_TRUE(MallOrderJournal::find(goods(1)));
  EXPECT_FALSE(numberOf(goods(1))) << "in flight: no number yet";
  ASSERT_TRUE(MallOrderJournal::made(goods(1), "A1"));
  EXPECT_EQ(numberOf(goods(1)), "A1");

  // Other goods do not push it out, and a refusal of theirs leaves it.
  ASSERT_TRUE(MallOrderJournal::sending(goods(2)));
  MallOrderJournal::refused(goods(2));
  EXPECT_FALSE(MallOrderJournal::find(goods(2)));
  MallOrderJournal::refused(goods(1));
  EXPECT_EQ(numberOf(goods(1)), "A1") << "a made order is never taken for a refused one";

  // The same goods sent again (their order was found paid or cancelled) start a new record.
  ASSERT_TRUE(MallOrderJournal::made(goods(2), "A2"));
  ASSERT_TRUE(MallOrderJournal::sending(goods(1)));
  EXPECT_FALSE(numberOf(goods(1)));
  ASSERT_TRUE(MallOrderJournal::made(goods(1), "A3"));
  ASSERT_EQ(MallOrderJournal::records().size(), 2u);

  MallOrderJournal::settled("A9");
  MallOrderJournal::settled("");
  EXPECT_EQ(MallOrderJournal::records().size(), 2u);
  MallOrderJournal::settled("A3");
  EXPECT_FALSE(MallOrderJournal::find(goods(1)));
  const Json members = goods(2);
  MallOrderJournal::settled("", &members);
  EXPECT_TRUE(MallOrderJournal::records().empty());
  EXPECT_FALSE(platform::fs::exists(MallOrderJournal::file())) << "no file is left for no order";
}

TEST(MallOrderJournalTest, ARecordOfTheEarlierFormIsAnOrderInFlight) {
  ASSERT_TRUE(platform::fs::writeAtomic(MallOrderJournal::file(), goods(3).dump()));
  auto record = MallOrderJournal::find(goods(3));
  ASSERT_TRUE(record);
  EXPECT_FALSE(record->orderNo);
  ASSERT_TRUE(MallOrderJournal::made(goods(3), "B1"));
  EXPECT_EQ(numberOf(goods(3)), "B1");
}

TEST(MallOrderJournalTest, AFileThatDoesNotReadIsSetAsideAndNothingIsFound) {
  const char* cases[] = {
      "",
      "{\"orders\": [",
      "[]",
      "\"orders\"",
      "{\"orders\": 5}",
      "{\"orders\": [5]}",
      "{\"orders\": [{\"members\": 1}]}",
      "{\"orders\": [{\"orderNo\": \"C1\"}]}",
      "{\"orders\": [{\"members\": {}, \"orderNo\": 7}]}",
      "{\"orders\": [{\"members\": {}, \"orderNo\": \"\"}]}",
      "\xff\xfe{}",
  };
  platform::Path aside = MallOrderJournal::file();
  aside += ".damaged";
  for (const char* bytes : cases) {
    SCOPED_TRACE(bytes);
    ASSERT_TRUE(platform::fs::writeAtomic(MallOrderJournal::file(), bytes));
    EXPECT_FALSE(MallOrderJournal::find(goods(1)));
    EXPECT_FALSE(platform::fs::exists(MallOrderJournal::file()));
    EXPECT_EQ(platform::fs::read(aside), std::optional<std::string>(bytes));
    // The journal goes on as new.
    ASSERT_TRUE(MallOrderJournal::sending(goods(1)));
    EXPECT_EQ(MallOrderJournal::records().size(), 1u);
    std::filesystem::remove(MallOrderJournal::file());
  }
}

}  // namespace
}  // namespace nvx
