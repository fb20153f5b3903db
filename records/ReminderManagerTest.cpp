/*
 * Checks the reminder stores against a virtual clock and a recorder that stands in for the
 * system's notifications. The fixture fixes the time zone and the current moment, so the expected
 * dates can be written out as plain calendar values. The tests cover the firing rule, the
 * notification's content, the order of the stored lists and the reading of damaged data. Where it
 * matters they look at both sides, the stored list and the scheduled notifications, since a change
 * has to keep the two in step.
 */
#include "records/ReminderManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/testing/LocalNotificationRecorder.h"

namespace nvx {
namespace {

namespace cal = platform::calendar;
using platform::WallTime;

// Resolves the date in the time zone in force at the call, so it has to run after the zone is set
// in SetUp; constants built earlier could mean other moments. The result is dereferenced
// unchecked, so only real calendar dates may be passed.
WallTime at(int year, int month, int day, int hour = 9, int minute = 0, int second = 0) {
  return *cal::date({.year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = second});
}

// Switched on and monthly unless told otherwise, so an edit with it schedules a notification by
// default.
std::shared_ptr<ReminderEntity> reminder(std::string id, WallTime time, bool repeat = true) {
  auto r = std::make_shared<ReminderEntity>();
  r->reminderID = std::move(id);
  r->category = "还款";
  r->reminderTime = time;
  r->isRepeat = repeat;
  r->isOpenReminder = true;
  return r;
}

class ReminderManagerTest : public ::testing::Test {
 protected:
  // The old zone is saved before it is replaced, and the clock is set last because at() depends on
  // the new zone.
  void SetUp() override {
    zone_ = cal::timeZone();
    ASSERT_TRUE(cal::setTimeZone("Asia/Shanghai"));
    platform::virtualClock()->setWall(at(2013, 6, 15, 10));
  }
  // The zone is shared by the whole process and would otherwise carry over into later tests.
  void TearDown() override { cal::setTimeZone(zone_); }

  // A missing id shows as "?", so it cannot be mistaken for an empty one in a comparison.
  static std::vector<std::string> ids(const ReminderList& list) {
    std::vector<std::string> out;
    for (const auto& r : list) out.push_back(r->reminderID.value_or("?"));
    return out;
  }
  // Lists the ids in the recorder's order, which lets a test see that a rescheduled reminder has
  // moved to the end.
  std::vector<std::string> scheduledIds() const {
    std::vector<std::string> out;
    for (const auto& n : recorder.scheduled()) out.push_back(platform::json::text(n.userInfo, "ActivityClock").value_or("?"));
    return out;
  }

  std::string zone_;
  platform::ui::testing::LocalNotificationRecorder recorder;
};

// Now is 2013-06-15 10:00 in Shanghai.
TEST_F(ReminderManagerTest, AOneOffFiresAtItsOwnMomentWhileAheadAMonthlyOneOnItsNextDayAhead) {
  // An empty fires means that no notification is expected; fireDateFor still returns a date then,
  // with scheduled false.
  struct Case {
    const char* what;
    WallTime time;
    bool repeat;
    std::optional<WallTime> fires;
  };
  // Several chosen times carry seconds while the expected ones have none, which checks the cut to
  // the full minute. The 31 May case counts one month on and lands on 30 June, the last day there
  // is. "Exactly now" separates the two kinds: the monthly one moves on to July, the one-off is
  // over.
  const Case cases[] = {
      {"monthly, still ahead: this month", at(2013, 1, 20, 9, 0, 30), true, at(2013, 6, 20)},
      {"monthly, passed: next month", at(2013, 3, 10, 9, 0, 30), true, at(2013, 7, 10)},
      {"monthly, exactly now: next month", at(2013, 2, 15, 10, 0), true, at(2013, 7, 15, 10, 0)},
      {"monthly, chosen in a later year: still the next day ahead", at(2014, 2, 10), true, at(2013, 7, 10)},
      {"monthly, a 31st: the last day of a shorter month", at(2013, 5, 31, 8), true, at(2013, 6, 30, 8)},
      {"one-off, ahead this month", at(2013, 6, 20, 9, 0, 59), false, at(2013, 6, 20)},
      {"one-off, in a later year", at(2014, 2, 20, 9, 0, 59), false, at(2014, 2, 20)},
      // Its day has passed this month, but the moment itself lies ahead.
      {"one-off, a later month on an earlier day", at(2013, 8, 10), false, at(2013, 8, 10)},
      {"one-off, a later year on an earlier day", at(2014, 2, 10), false, at(2014, 2, 10)},
      {"one-off, exactly now: none", at(2013, 6, 15, 10, 0, 40), false, std::nullopt},
      // The day lies ahead this month, but the moment has passed: firing at once would be wrong.
      {"one-off, an earlier month on a later day: none", at(2013, 1, 20), false, std::nullopt},
      {"one-off, passed minutes ago: none", at(2013, 6, 15, 9, 59), false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = reminder("1", c.time, c.repeat);
    auto schedule = LocalReminderManager::fireDateFor(*r, platform::clock().wallNow());
    ASSERT_TRUE(schedule);
    EXPECT_EQ(schedule->scheduled, c.fires.has_value());
    if (c.fires) {
      EXPECT_TRUE(schedule->fireDate == *c.fires);
    }
    // What the centre holds agrees: the notification or none.
    platform::ui::LocalNotificationCenter::shared().cancelAll();
    // openReminderEntity cancels nothing, so without the clearing above the notifications of
    // earlier cases would add to the count.
    LocalReminderManager::openReminderEntity(*r);
    ASSERT_EQ(recorder.scheduled().size(), c.fires ? 1u : 0u);
    if (c.fires) {
      EXPECT_TRUE(recorder.scheduled()[0].nextFireDate == *c.fires);
    }
  }
}

TEST_F(ReminderManagerTest, AOneOffInALaterMonthFiresOnceOnItsDayAsTheClockRuns) {
  // Chosen for 10 July at 08:30, added on 15 June: its day has passed in June.
  ReminderManager::addReminderEntity(reminder("5", at(2013, 7, 10, 8, 30), /*repeat=*/false));
  auto& loop = platform::RunLoop::main();
  // Stops one minute before the chosen time, to show that nothing fires early, neither in June nor
  // on the day itself.
  loop.advance(at(2013, 7, 10, 8, 29) - platform::clock().wallNow());
  EXPECT_TRUE(recorder.fired().empty());
  // These 120 seconds run from 08:29 to 08:31 and so cross 08:30.
  loop.advance(120);
  ASSERT_EQ(recorder.fired().size(), 1u);
  EXPECT_EQ(platform::json::text(recorder.fired()[0].userInfo, "ActivityClock"), "5");
  // Forty days lead to 19 August, past 10 August, where a notification wrongly set to repeat each
  // month would fire again.
  loop.advance(60.0 * 60 * 24 * 40);
  EXPECT_EQ(recorder.fired().size(), 1u);
  EXPECT_TRUE(recorder.scheduled().empty());
}

TEST_F(ReminderManagerTest, BodyAndUserInfoCarryTheOwnTextOnlyWhenSwitchedOnAndPresent) {
  struct Case {
    bool on;
    std::optional<std::string> text;
    const char* body;
    bool contentKey;
  };
  // Own text needs both the switch and a non-empty text. The second and third rows lack the text
  // in two ways, empty and absent; the last has a text but the switch off.
  const Case cases[] = {{true, "别忘了", "还款\n别忘了", true},
                        {true, "", "还款", false},
                        {true, std::nullopt, "还款", false},
                        {false, "别忘了", "还款", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    platform::ui::LocalNotificationCenter::shared().cancelAll();
    // Monthly on the 20th, so it lies ahead of 15 June and each case does schedule a notification.
    auto r = reminder("7", at(2013, 1, 20));
    r->isOpenCustomInput = c.on;
    r->customContent = c.text;
    LocalReminderManager::openReminderEntity(*r);
    ASSERT_EQ(recorder.scheduled().size(), 1u);
    const auto n = recorder.scheduled()[0];
    EXPECT_EQ(n.alertBody, c.body);
    EXPECT_EQ(n.alertAction, "查看提醒");
    EXPECT_EQ(n.repeatInterval, platform::ui::LocalNotification::Repeat::Month);
    EXPECT_EQ(platform::json::text(n.userInfo, "ActivityClock"), "7");
    EXPECT_EQ(platform::json::text(n.userInfo, "CategoryClock"), "还款");
    // The key itself must be missing when there is no own text; an empty value under it would not
    // do.
    EXPECT_EQ(n.userInfo.contains("CustomContentClock"), c.contentKey);
  }
}

TEST_F(ReminderManagerTest, AddAppendsEditKeepsThePlaceDeleteRemovesEachCancellingItsNotification) {
  const char* key = "TEST_REMINDERS";
  for (const char* id : {"1", "2", "3"}) LocalReminderManager::addReminderEntity(reminder(id, at(2013, 1, 20)), key);
  // The same id added again: two records, one notification.
  LocalReminderManager::addReminderEntity(reminder("2", at(2013, 1, 21)), key);
  // Adding does not replace: the store keeps both records with id 2, in the order they came.
  EXPECT_EQ(ids(LocalReminderManager::reminders(key)), (std::vector<std::string>{"1", "2", "3", "2"}));
  // The first notification of 2 was cancelled and its successor scheduled after 3, hence 1, 3, 2.
  EXPECT_EQ(scheduledIds(), (std::vector<std::string>{"1", "3", "2"}));

  // Both "2" go; the edited one takes the place of the last of them.
  auto off = reminder("2", at(2013, 1, 22));
  off->isOpenReminder = false;
  // The store holds 1, 2, 3, 2 here. Without the matches 1 and 3 remain, and place 4 lies beyond
  // them, so the edited record is appended.
  LocalReminderManager::editReminderEntity(off, key);
  EXPECT_EQ(ids(LocalReminderManager::reminders(key)), (std::vector<std::string>{"1", "3", "2"}));
  // Being switched off, the edited record is stored but has no notification, and the earlier one
  // is gone.
  EXPECT_EQ(scheduledIds(), (std::vector<std::string>{"1", "3"}));

  // The first record goes back to the front, so the stored order is unchanged although its
  // notification is scheduled anew.
  LocalReminderManager::editReminderEntity(reminder("1", at(2013, 1, 23)), key);
  EXPECT_EQ(ids(LocalReminderManager::reminders(key)), (std::vector<std::string>{"1", "3", "2"}));
  // An edit with an id the store does not know acts as an append.
  LocalReminderManager::editReminderEntity(reminder("9", at(2013, 1, 23)), key);
  EXPECT_EQ(ids(LocalReminderManager::reminders(key)), (std::vector<std::string>{"1", "3", "2", "9"}));

  // Deletion goes by id alone: the moment given here differs from the stored one, and the record
  // is removed all the same.
  LocalReminderManager::deleteReminderEntity(*reminder("3", at(2013, 1, 1)), key);
  LocalReminderManager::deleteReminderEntity(*reminder("absent", at(2013, 1, 1)), key);
  EXPECT_EQ(ids(LocalReminderManager::reminders(key)), (std::vector<std::string>{"1", "2", "9"}));
  // 2 was switched off and 3 deleted, which leaves the rescheduled 1 and the appended 9.
  EXPECT_EQ(scheduledIds(), (std::vector<std::string>{"1", "9"}));
  // The general list is another key.
  EXPECT_TRUE(ReminderManager::reminders().empty());
}

TEST_F(ReminderManagerTest, AListMixesBothKindsAndADamagedOneReadsAsEmpty) {
  auto card = std::make_shared<CreadCardReminderEntity>();
  card->reminderID = "nvx_cc_rid_0f3a";
  // Deliberately the full number, to show that the archive masks it without the caller's help.
  card->cardNum = "6225880000000001";
  card->bankName = "招商银行";
  card->reminderTime = at(2013, 6, 28);
  ReminderManager::addReminderEntity(reminder("1", at(2013, 1, 20)));
  ReminderManager::addReminderEntity(card);
  auto list = ReminderManager::reminders();
  ASSERT_EQ(list.size(), 2u);
  // The cast proves that the archive restored the card kind and not just the common base.
  auto read = std::dynamic_pointer_cast<CreadCardReminderEntity>(list[1]);
  ASSERT_TRUE(read);
  // Only the masked number is archived, also when a caller left the full one.
  EXPECT_EQ(read->cardNum, "6225********0001");
  const auto stored = platform::UserDefaults::standard().data(ReminderManager::kListKey);
  ASSERT_TRUE(stored);
  // Searches the raw stored bytes, since reading the record back would only show the one field
  // that is masked.
  EXPECT_EQ(stored->find("6225880000000001"), std::string::npos);
  EXPECT_EQ(read->bankName, "招商银行");
  // The picture was not set, so its key was not written and it reads as absent, not as an empty
  // text.
  EXPECT_FALSE(read->bankImage);
  EXPECT_TRUE(read->reminderTime == at(2013, 6, 28));

  // A moment the clock cannot hold (a damaged file) reads as none; the reminder stays.
  const int64_t limit = std::chrono::duration_cast<std::chrono::milliseconds>(platform::Duration::max()).count();
  // The first two values lie one millisecond outside either end. INT64_MIN has no positive
  // counterpart, so it would break a range check that took the absolute value.
  for (const int64_t milliseconds : {limit + 1, -limit - 1, int64_t{13860000000000}, INT64_MIN}) {
    // Written as raw text because encode could not produce such a moment from a value the clock
    // can hold.
    platform::UserDefaults::standard().setData(
        ReminderManager::kListKey, "[{\"$class\":\"ReminderEntity\",\"reminderID\":\"far\",\"reminderTime\":" +
                                       std::to_string(milliseconds) + ",\"isRepeat\":true}]");
    list = ReminderManager::reminders();
    ASSERT_EQ(list.size(), 1u) << milliseconds;
    EXPECT_EQ(list[0]->reminderID, "far");
    EXPECT_FALSE(list[0]->reminderTime) << milliseconds;
  }
  // Both ends belong to the valid range and have to survive the round trip to the millisecond.
  for (const int64_t milliseconds : {limit, -limit}) {
    platform::UserDefaults::standard().setData(
        ReminderManager::kListKey,
        "[{\"$class\":\"ReminderEntity\",\"reminderTime\":" + std::to_string(milliseconds) + "}]");
    list = ReminderManager::reminders();
    ASSERT_EQ(list.size(), 1u);
    ASSERT_TRUE(list[0]->reminderTime);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(list[0]->reminderTime->time_since_epoch()).count(),
              milliseconds);
  }

  // Two kinds of damage: bytes that are not a readable archive, then a plain text under a key
  // where an archive is expected. Both give an empty list.
  platform::UserDefaults::standard().setData(ReminderManager::kListKey, "{\"not\": an archive");
  EXPECT_TRUE(ReminderManager::reminders().empty());
  platform::UserDefaults::standard().set(ReminderManager::kListKey, platform::Json("text"));
  EXPECT_TRUE(ReminderManager::reminders().empty());
}

}  // namespace
}  // namespace nvx
