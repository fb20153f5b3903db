// The mall's order records: one per goods, each kept from before the order leaves until its bill
// exists, then its number among the billed until the order is paid or cancelled; each with the
// time its order was sent, and none kept past its age or beyond the bounds; an earlier version's
// record still reads; a file that does not read is set aside.
#include "mall/MallOrderJournal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/RunLoop.h"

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
  // Billed, and not known to be paid: no look-up may take it for another order.
  EXPECT_EQ(MallOrderJournal::billedOrders(), (std::set<std::string>{"A3", "A9"}));
  MallOrderJournal::closed({"A9", "A3"});
  EXPECT_TRUE(MallOrderJournal::billedOrders().empty());
  EXPECT_FALSE(platform::fs::exists(MallOrderJournal::file())) << "no file is left for no order";
}

TEST(MallOrderJournalTest, ARecordKeepsItsSendTimeAndEndsWhenItsOrderIsClosedOrTooOld) {
  using std::chrono::seconds;
  const platform::WallTime now = platform::clock().wallNow();
  ASSERT_TRUE(MallOrderJournal::sending(goods(1), now - std::chrono::milliseconds(2500)));
  const auto sent = std::chrono::floor<seconds>(now - std::chrono::milliseconds(2500));
  EXPECT_EQ(MallOrderJournal::find(goods(1))->sent, sent);
  ASSERT_TRUE(MallOrderJournal::made(goods(1), "A1"));
  EXPECT_EQ(MallOrderJournal::find(goods(1))->sent, sent) << "made: the order is as old as its send";
  // An order made and closed (paid, cancelled) before its bill: every trace goes.
  MallOrderJournal::closed({"A1"});
  EXPECT_TRUE(MallOrderJournal::records().empty());
  EXPECT_TRUE(MallOrderJournal::billedOrders().empty());

  // Older than the mall keeps an unpaid order: not kept.
  ASSERT_TRUE(MallOrderJournal::sending(goods(2), now - MallOrderJournal::kKeptFor - seconds(1)));
  EXPECT_FALSE(MallOrderJournal::find(goods(2)));
  ASSERT_TRUE(MallOrderJournal::sending(goods(3), now - MallOrderJournal::kKeptFor + seconds(60)));
  ASSERT_TRUE(MallOrderJournal::sending(goods(4)));
  ASSERT_TRUE(MallOrderJournal::made(goods(4), "B1"));
  MallOrderJournal::settled("B1");
  EXPECT_TRUE(MallOrderJournal::find(goods(3)));
  EXPECT_EQ(MallOrderJournal::billedOrders(), (std::set<std::string>{"B1"}));
  platform::RunLoop::main().advance(120);
  EXPECT_FALSE(MallOrderJournal::find(goods(3))) << "aged past keeping";
  EXPECT_EQ(MallOrderJournal::billedOrders(), (std::set<std::string>{"B1"}));
  platform::RunLoop::main().advance(std::chrono::duration<double>(MallOrderJournal::kKeptFor).count());
  EXPECT_TRUE(MallOrderJournal::billedOrders().empty()) << "a billed order ages from its send too";
}

// The orders the mall listed before an order left stay with its record through its making; a
// record without them (an earlier version's, or one sent without a list) reads as not knowing them.
TEST(MallOrderJournalTest, TheOrdersListedBeforeTheSendStayWithTheRecord) {
  const platform::WallTime now = platform::clock().wallNow();
  ASSERT_TRUE(MallOrderJournal::sending(goods(1), now, {"20261212000001", "20261212000002"}));
  ASSERT_TRUE(MallOrderJournal::sending(goods(2), now, {}));
  ASSERT_TRUE(MallOrderJournal::sending(goods(3)));
  const std::set<std::string> before{"20261212000001", "20261212000002"};
  EXPECT_EQ(MallOrderJournal::find(goods(1))->ordersBefore, before);
  EXPECT_EQ(MallOrderJournal::find(goods(2))->ordersBefore, std::set<std::string>()) << "none before is known, not unknown";
  EXPECT_FALSE(MallOrderJournal::find(goods(3))->ordersBefore);
  ASSERT_TRUE(MallOrderJournal::made(goods(1), "20261212000003"));
  EXPECT_EQ(MallOrderJournal::find(goods(1))->ordersBefore, before) << "made: still the orders before it";
  ASSERT_TRUE(MallOrderJournal::made(goods(3), "20261212000004"));
  EXPECT_FALSE(MallOrderJournal::find(goods(3))->ordersBefore);
}

TEST(MallOrderJournalTest, TheRecordsAndTheBilledNumbersAreBoundedTheOldestGoingFirst) {
  for (int n = 1; n <= static_cast<int>(MallOrderJournal::kMostOrders) + 5; ++n) ASSERT_TRUE(MallOrderJournal::sending(goods(n)));
  auto records = MallOrderJournal::records();
  ASSERT_EQ(records.size(), MallOrderJournal::kMostOrders);
  EXPECT_EQ(records.front().members, goods(6));
  EXPECT_EQ(records.back().members, goods(MallOrderJournal::kMostOrders + 5));
  for (size_t n = 1; n <= MallOrderJournal::kMostBilled + 5; ++n) MallOrderJournal::settled("N" + std::to_string(1000 + n));
  const auto billed = MallOrderJournal::billedOrders();
  ASSERT_EQ(billed.size(), MallOrderJournal::kMostBilled);
  EXPECT_FALSE(billed.count("N1005"));
  EXPECT_TRUE(billed.count("N1006"));
  EXPECT_TRUE(billed.count("N" + std::to_string(1000 + MallOrderJournal::kMostBilled + 5)));
  EXPECT_EQ(MallOrderJournal::records().size(), MallOrderJournal::kMostOrders) << "billed numbers push no record out";
}

// Records of the earlier versions have no time: the file's own time stands in, no earlier than
// their send, and ages them.
TEST(MallOrderJournalTest, RecordsOfTheEarlierFormsReadAsSentWhenTheFileWasWritten) {
  const platform::WallTime hourAgo = std::chrono::floor<std::chrono::seconds>(platform::clock().wallNow()) - std::chrono::hours(1);
  auto writeDated = [](const std::string& bytes, platform::WallTime time) {
    ASSERT_TRUE(platform::fs::writeAtomic(MallOrderJournal::file(), bytes));
    std::filesystem::last_write_time(
        MallOrderJournal::file(),
        std::chrono::file_clock::from_sys(std::chrono::time_point_cast<std::chrono::system_clock::duration>(time)));
  };
  writeDated(goods(3).dump(), hourAgo);
  auto record = MallOrderJournal::find(goods(3));
  ASSERT_TRUE(record);
  EXPECT_FALSE(record->orderNo);
  EXPECT_EQ(record->sent, hourAgo);
  ASSERT_TRUE(MallOrderJournal::made(goods(3), "B1"));
  EXPECT_EQ(numberOf(goods(3)), "B1");
  EXPECT_EQ(MallOrderJournal::find(goods(3))->sent, hourAgo) << "its time is written now";

  const std::string listed = Json::object({{"orders", Json::array({Json::object({{"members", goods(1)}, {"orderNo", "C1"}}),
                                                                  Json::object({{"members", goods(2)}})})}}).dump();
  writeDated(listed, hourAgo);
  ASSERT_EQ(MallOrderJournal::records().size(), 2u);
  EXPECT_EQ(numberOf(goods(1)), "C1");
  EXPECT_EQ(MallOrderJournal::find(goods(2))->sent, hourAgo);
  writeDated(listed, platform::clock().wallNow() - MallOrderJournal::kKeptFor - std::chrono::hours(1));
  EXPECT_TRUE(MallOrderJournal::records().empty()) << "left longer ago than an order is kept";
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
      "{\"orders\": [{\"members\": {}, \"sent\": \"yesterday\"}]}",
      "{\"orders\": [{\"members\": {}, \"sent\": \"2026-02-30T10:00:00Z\"}]}",
      "{\"orders\": [{\"members\": {}, \"before\": \"A1\"}]}",
      "{\"orders\": [{\"members\": {}, \"before\": [\"A1\", 2]}]}",
      "{\"orders\": [{\"members\": {}, \"before\": [\"\"]}]}",
      "{\"orders\": [], \"billed\": 5}",
      "{\"orders\": [], \"billed\": [{\"orderNo\": \"A\"}]}",
      "{\"orders\": [], \"billed\": [{\"orderNo\": 5, \"sent\": \"2026-12-12T10:00:00Z\"}]}",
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
