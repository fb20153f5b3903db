// The mall's order records: one per goods, each kept from before the order leaves until its bill
// exists, then its number among the billed until the order is paid or cancelled; each with the
// time its order was sent, and none kept past its age or beyond the bounds; an earlier version's
// record still reads; each order's record is a file of its own; a file that does not read is set
// aside.
#include "mall/MallOrderJournal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "net/PaymentJournal.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UtcNow.h"

namespace nvx {
namespace {

using platform::Json;

Json goods(int shirts) {
  return Json::object({{"deliverAddressId", "501"}, {"payMode", 1}, {"amount", 990 * shirts},
                       {"items", Json::array({Json::object({{"skuId", "7"}, {"number", std::to_string(shirts)}})})}});
}

// The mall's files in the journal's folder (records, billed numbers, the earlier list, set aside).
std::vector<std::string> mallFiles() {
  std::vector<std::string> names;
  for (auto& name : platform::fs::list(PaymentJournal::folder())) {
    if (name.starts_with("mall")) names.push_back(std::move(name));
  }
  return names;
}

void forgetAll() {
  for (const auto& name : mallFiles()) std::filesystem::remove(PaymentJournal::folder() / name);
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
  EXPECT_TRUE(mallFiles().empty()) << "no file is left for no order";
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

  // Undecided (the user was asked to choose its order): a record without a number forgets the
  // orders before it, in its own file, and keeps its time; a made one, or none, is left as it is.
  ASSERT_TRUE(MallOrderJournal::sending(goods(5), now - std::chrono::seconds(30), before));
  const auto files = platform::fs::list(PaymentJournal::folder()).size();
  ASSERT_TRUE(MallOrderJournal::undecided(goods(5)));
  const auto undecided = MallOrderJournal::find(goods(5));
  ASSERT_TRUE(undecided);
  EXPECT_FALSE(undecided->ordersBefore);
  EXPECT_FALSE(undecided->orderNo);
  EXPECT_EQ(undecided->sent, std::chrono::floor<std::chrono::seconds>(now - std::chrono::seconds(30)));
  EXPECT_EQ(platform::fs::list(PaymentJournal::folder()).size(), files) << "rewritten in place";
  ASSERT_TRUE(MallOrderJournal::undecided(goods(1)));
  EXPECT_EQ(MallOrderJournal::find(goods(1))->ordersBefore, before) << "a made order is its number's";
  EXPECT_TRUE(MallOrderJournal::undecided(goods(9)));
  EXPECT_FALSE(MallOrderJournal::find(goods(9)));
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

// Two orders in flight at once: each record is a file of its own, and nothing one order's
// making, refusal or settling writes or removes touches the other's file.
TEST(MallOrderJournalTest, TwoOrdersInFlightEachKeepTheirOwnRecord) {
  const platform::WallTime now = platform::clock().wallNow();
  ASSERT_TRUE(MallOrderJournal::sending(goods(1), now, {"20261212000001"}));
  ASSERT_TRUE(MallOrderJournal::sending(goods(2), now, {"20261212000001"}));
  const auto files = mallFiles();
  ASSERT_EQ(files.size(), 2u);
  auto bytesOf = [](const std::string& name) { return platform::fs::read(PaymentJournal::folder() / name); };
  const auto second = bytesOf(files[1]);
  ASSERT_TRUE(second);

  ASSERT_TRUE(MallOrderJournal::made(goods(1), "20261212000002"));
  EXPECT_EQ(mallFiles(), files) << "made: its record rewritten in its own file";
  EXPECT_EQ(bytesOf(files[1]), second) << "the other order's record is not rewritten";
  MallOrderJournal::settled("20261212000002");
  EXPECT_EQ(bytesOf(files[1]), second);
  EXPECT_FALSE(MallOrderJournal::find(goods(1)));

  // The first goods sent again while the second is still in flight; then the second is refused.
  ASSERT_TRUE(MallOrderJournal::sending(goods(1), now, {"20261212000001", "20261212000002"}));
  const auto again = MallOrderJournal::find(goods(1));
  MallOrderJournal::refused(goods(2));
  EXPECT_FALSE(MallOrderJournal::find(goods(2)));
  ASSERT_TRUE(MallOrderJournal::find(goods(1)));
  EXPECT_FALSE(MallOrderJournal::find(goods(1))->orderNo);
  EXPECT_EQ(MallOrderJournal::find(goods(1))->ordersBefore, again->ordersBefore);
  EXPECT_EQ(MallOrderJournal::billedOrders(), (std::set<std::string>{"20261212000002"}));

  // A record that no longer reads is set aside alone: the other order's stays.
  ASSERT_TRUE(MallOrderJournal::sending(goods(2)));
  std::string damaged;
  for (const auto& name : mallFiles()) {
    auto json = platform::json::parse(bytesOf(name).value_or(""));
    const Json* members = json ? platform::json::member(*json, "members") : nullptr;
    if (members && *members == goods(1)) damaged = name;
  }
  ASSERT_FALSE(damaged.empty());
  ASSERT_TRUE(platform::fs::writeAtomic(PaymentJournal::folder() / damaged, "{\"members\": "));
  EXPECT_FALSE(MallOrderJournal::find(goods(1)));
  EXPECT_TRUE(MallOrderJournal::find(goods(2)));
  EXPECT_TRUE(platform::fs::exists(PaymentJournal::folder() / (damaged + ".damaged")));
}

// The earlier version's list file: its records and billed numbers move into files of their own
// once, with the time they were read as, and the list goes. Records of the forms before it have
// no time: the list file's own time stands in, no earlier than their send, and ages them.
TEST(MallOrderJournalTest, TheEarlierListIsReadOnceIntoRecordsOfTheirOwn) {
  const platform::WallTime hourAgo = std::chrono::floor<std::chrono::seconds>(platform::clock().wallNow()) - std::chrono::hours(1);
  auto writeDated = [](const std::string& bytes, platform::WallTime time) {
    ASSERT_TRUE(platform::fs::writeAtomic(MallOrderJournal::legacyFile(), bytes));
    std::filesystem::last_write_time(
        MallOrderJournal::legacyFile(),
        std::chrono::file_clock::from_sys(std::chrono::time_point_cast<std::chrono::system_clock::duration>(time)));
  };
  writeDated(goods(3).dump(), hourAgo);
  auto record = MallOrderJournal::find(goods(3));
  ASSERT_TRUE(record);
  EXPECT_FALSE(record->orderNo);
  EXPECT_EQ(record->sent, hourAgo);
  EXPECT_FALSE(platform::fs::exists(MallOrderJournal::legacyFile()));
  ASSERT_TRUE(MallOrderJournal::made(goods(3), "B1"));
  EXPECT_EQ(numberOf(goods(3)), "B1");
  EXPECT_EQ(MallOrderJournal::find(goods(3))->sent, hourAgo) << "its time stays what it was read as";
  forgetAll();

  const platform::WallTime sent = hourAgo - std::chrono::hours(2);
  const Json list = Json::object(
      {{"orders", Json::array({Json::object({{"members", goods(1)}, {"orderNo", "C1"}}), Json::object({{"members", goods(2)}}),
                               Json::object({{"members", goods(4)}, {"sent", platform::utcText(sent)}, {"before", Json::array({"C0"})}})})},
       {"billed", Json::array({Json::object({{"orderNo", "C0"}, {"sent", platform::utcText(sent)}})})}});
  writeDated(list.dump(), hourAgo);
  auto records = MallOrderJournal::records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].members, goods(1)) << "in the list's order";
  EXPECT_EQ(numberOf(goods(1)), "C1");
  EXPECT_EQ(MallOrderJournal::find(goods(2))->sent, hourAgo);
  EXPECT_EQ(MallOrderJournal::find(goods(4))->sent, sent);
  EXPECT_EQ(MallOrderJournal::find(goods(4))->ordersBefore, std::set<std::string>{"C0"});
  EXPECT_EQ(MallOrderJournal::billedOrders(), std::set<std::string>{"C0"});
  EXPECT_EQ(mallFiles().size(), 4u) << "one file per record and per billed number, and no list";
  // Later writes move no time of the list's records.
  platform::RunLoop::main().advance(600);
  MallOrderJournal::refused(goods(2));
  ASSERT_TRUE(MallOrderJournal::made(goods(1), "C1"));
  EXPECT_EQ(MallOrderJournal::find(goods(1))->sent, hourAgo);
  forgetAll();

  writeDated(list.dump(), platform::clock().wallNow() - MallOrderJournal::kKeptFor - std::chrono::hours(1));
  EXPECT_FALSE(MallOrderJournal::find(goods(1))) << "left longer ago than an order is kept";
  EXPECT_FALSE(MallOrderJournal::find(goods(2)));
  EXPECT_TRUE(MallOrderJournal::find(goods(4))) << "its own time, not the file's";
  EXPECT_EQ(MallOrderJournal::billedOrders(), std::set<std::string>{"C0"});
}

TEST(MallOrderJournalTest, AFileThatDoesNotReadIsSetAsideAndNothingIsFound) {
  // The earlier list, and a record of its own (each case without its list around it).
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
  const char* recordCases[] = {
      "",
      "[]",
      "{\"members\": {}}",
      "{\"members\": 1, \"sent\": \"2026-12-12T10:00:00Z\"}",
      "{\"members\": {}, \"sent\": \"2026-12-12T10:00:00Z\", \"orderNo\": \"\"}",
      "{\"members\": {}, \"sent\": \"2026-12-12T10:00:00Z\", \"before\": [5]}",
      "{\"members\": {}, \"sent\": \"yesterday\"}",
  };
  const char* billedCases[] = {"{}", "{\"orderNo\": \"A\"}", "{\"orderNo\": \"\", \"sent\": \"2026-12-12T10:00:00Z\"}"};
  auto check = [](const platform::Path& file, const char* bytes) {
    SCOPED_TRACE(file.filename().string() + ": " + bytes);
    ASSERT_TRUE(platform::fs::writeAtomic(file, bytes));
    EXPECT_FALSE(MallOrderJournal::find(goods(1)));
    EXPECT_TRUE(MallOrderJournal::billedOrders().empty());
    EXPECT_FALSE(platform::fs::exists(file));
    platform::Path aside = file;
    aside += ".damaged";
    EXPECT_EQ(platform::fs::read(aside), std::optional<std::string>(bytes));
    // The journal goes on as new.
    ASSERT_TRUE(MallOrderJournal::sending(goods(1)));
    EXPECT_EQ(MallOrderJournal::records().size(), 1u);
    forgetAll();
  };
  for (const char* bytes : cases) check(MallOrderJournal::legacyFile(), bytes);
  for (const char* bytes : recordCases) check(PaymentJournal::folder() / "mallorder-0000000000000-1-00000000.json", bytes);
  for (const char* bytes : billedCases) check(PaymentJournal::folder() / "mallbilled-0000000000000-1-00000000.json", bytes);
}

}  // namespace
}  // namespace nvx
