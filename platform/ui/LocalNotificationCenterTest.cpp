/*
 * Runs the notification centre against a virtual wall clock and a fixed time zone. Each test sets
 * the present, schedules through the centre or writes its store file, then advances the main run
 * loop so that due timers fire. Results are read from two sides: the recorder sees the
 * notifications as the centre fires them, and the delegate sees the user information the
 * application receives. Two tests restart the process to check what is loaded from the file.
 */
#include "platform/ui/LocalNotificationCenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/Testing.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/LocalNotificationRecorder.h"

namespace platform::ui {
namespace {

// Collects what reaches the application, in order of delivery; "?" marks user information without
// the category, so such a delivery still counts.
struct Delivered : ApplicationDelegate {
  std::vector<std::string> categories;
  void didReceiveLocalNotification(Application&, const Json& info) override {
    categories.push_back(json::text(info, "CategoryClock").value_or("?"));
  }
};

class LocalNotificationCenterTest : public ::testing::Test {
 protected:
  // Monthly dates are computed in the device's zone, so it is pinned here and put back in TearDown
  // for the tests that follow.
  void SetUp() override {
    previousZone_ = calendar::timeZone();
    ASSERT_TRUE(calendar::setTimeZone("Asia/Shanghai"));
    Application::shared().setDelegate(delegate);
  }
  void TearDown() override { calendar::setTimeZone(previousZone_); }

  // The date must exist: the result is dereferenced unchecked.
  static WallTime at(int year, int month, int day, int hour = 9, int minute = 0) {
    return *calendar::date({.year = year, .month = month, .day = day, .hour = hour, .minute = minute});
  }
  static void setNow(WallTime t) { virtualClock()->setWall(t); }
  static LocalNotification note(WallTime fire, LocalNotification::Repeat repeat, std::string category) {
    LocalNotification n;
    n.fireDate = fire;
    n.repeatInterval = repeat;
    n.alertBody = category;
    n.userInfo = Json::object({{"CategoryClock", category}});
    return n;
  }
  // The local dates the recorder saw fire, as "M-D H:MM".
  static std::vector<std::string> firedDates(const testing::LocalNotificationRecorder& recorder) {
    std::vector<std::string> out;
    for (const auto& n : recorder.fired()) {
      // The centre copies a notification before moving it to its next month, so nextFireDate here
      // is the date that has just fired.
      auto c = calendar::components(n.nextFireDate);
      out.push_back(std::to_string(c.month) + "-" + std::to_string(c.day) + " " + std::to_string(c.hour) + ":" +
                    (c.minute < 10 ? "0" : "") + std::to_string(c.minute));
    }
    return out;
  }

  std::shared_ptr<Delivered> delegate = std::make_shared<Delivered>();
  std::string previousZone_;
};

TEST_F(LocalNotificationCenterTest, MonthlyFiresOnTheSameDayEveryMonthAndTheLastDayWhereAMonthLacksIt) {
  setNow(at(2013, 1, 15, 12));
  testing::LocalNotificationRecorder recorder;
  ASSERT_TRUE(LocalNotificationCenter::shared().schedule(note(at(2013, 1, 31), LocalNotification::Repeat::Month, "还款")));
  // 110 days from 15 January 12:00 end on 5 May 12:00, past four dates and short of 31 May. 31
  // March after 28 February shows that months are counted from the first date, not from the last
  // one fired.
  RunLoop::main().advance(std::chrono::hours(24 * 110));
  EXPECT_EQ(firedDates(recorder), (std::vector<std::string>{"1-31 9:00", "2-28 9:00", "3-31 9:00", "4-30 9:00"}));
  EXPECT_EQ(delegate->categories.size(), 4u);
  ASSERT_EQ(recorder.scheduled().size(), 1u);
  EXPECT_EQ(calendar::components(recorder.scheduled()[0].nextFireDate).month, 5);
}

TEST_F(LocalNotificationCenterTest, MonthlyWithAPastDateStartsAtItsNextMonthlyDate) {
  setNow(at(2013, 6, 10, 12));
  LocalNotificationCenter::shared().schedule(note(at(2013, 3, 10), LocalNotification::Repeat::Month, "还款"));
  auto next = calendar::components(LocalNotificationCenter::shared().scheduled().at(0).nextFireDate);
  // Three months on from 10 March is 10 June 9:00, already past at 12:00, so the search goes one
  // month further, to 10 July.
  EXPECT_EQ((std::vector<int>{next.month, next.day, next.hour}), (std::vector<int>{7, 10, 9}));
}

TEST_F(LocalNotificationCenterTest, SingleFiresOnceAndIsGoneACancelledOneNeverFires) {
  setNow(at(2013, 6, 1, 10));
  testing::LocalNotificationRecorder recorder;
  auto& centre = LocalNotificationCenter::shared();
  centre.schedule(note(at(2013, 6, 2), LocalNotification::Repeat::None, "一次"));
  auto cancelled = centre.schedule(note(at(2013, 6, 3), LocalNotification::Repeat::Month, "取消"));
  centre.cancel(*cancelled);
  // 40 days reach 11 July, past 3 June and 3 July. The cancelled notification's timer still comes
  // due, but finds no entry with its id.
  RunLoop::main().advance(std::chrono::hours(24 * 40));
  EXPECT_EQ(delegate->categories, (std::vector<std::string>{"一次"}));
  EXPECT_TRUE(centre.scheduled().empty());
}

TEST_F(LocalNotificationCenterTest, ScheduledNotificationsOutliveARestartAndFireInTheNewRun) {
  setNow(at(2013, 6, 1, 10));
  LocalNotificationCenter::shared().schedule(note(at(2013, 6, 28), LocalNotification::Repeat::Month, "还款"));
  platform::testing::restart();
  // The delegate is set again for the new run before the clock moves, so that it receives what
  // fires.
  Application::shared().setDelegate(delegate);
  LifecycleDriver::launch();
  testing::LocalNotificationRecorder recorder;
  ASSERT_EQ(recorder.scheduled().size(), 1u);
  // 28 days end on 29 June 10:00, after the June date and before the July one, so exactly one
  // firing is expected.
  RunLoop::main().advance(std::chrono::hours(24 * 28));
  EXPECT_EQ(firedDates(recorder), (std::vector<std::string>{"6-28 9:00"}));
  EXPECT_EQ(delegate->categories, (std::vector<std::string>{"还款"}));
}

// The file may be damaged or edited: a notification with a date the clock cannot hold, or with the
// id of one read before it, is dropped, and the others fire as scheduled.
TEST_F(LocalNotificationCenterTest, ADamagedFileKeepsTheNotificationsThatRead) {
  setNow(at(2013, 6, 1, 10));
  auto millis = [](WallTime t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  };
  auto entry = [](int64_t id, int64_t fire, const char* body, const char* repeat) {
    return Json::object({{"id", id}, {"fireDate", fire}, {"nextFireDate", fire}, {"alertBody", body},
                         {"repeat", repeat}, {"userInfo", Json::object({{"CategoryClock", body}})}});
  };
  // Fits the file's 64-bit integer but lies far outside the range of milliseconds the centre
  // accepts, in either direction.
  const int64_t beyondTheClock = std::numeric_limits<int64_t>::max() / 1000;
  // The second entry has the earlier date, yet loses: for a shared id the order in the file
  // decides, not the date.
  const Json list = Json::array({entry(1, millis(at(2013, 6, 28)), "first", "none"),
                                 entry(1, millis(at(2013, 6, 2)), "same id", "none"),
                                 entry(2, beyondTheClock, "far ahead", "none"),
                                 entry(3, -beyondTheClock, "far back", "month"),
                                 entry(4, millis(at(2013, 6, 29)), "last", "month")});
  // Written before the restart, because the centre reads the file only when it is constructed.
  ASSERT_TRUE(fs::writeAtomic(Sandbox::root() / "Library" / "LocalNotifications" / "scheduled.json", json::dump(list)));
  platform::testing::restart();
  Application::shared().setDelegate(delegate);
  LifecycleDriver::launch();
  testing::LocalNotificationRecorder recorder;
  std::vector<std::string> bodies;
  for (const auto& n : recorder.scheduled()) bodies.push_back(n.alertBody);
  EXPECT_EQ(bodies, (std::vector<std::string>{"first", "last"}));
  // 29 days end on 30 June 10:00, past both kept dates; the monthly one is not due again until 29
  // July.
  RunLoop::main().advance(std::chrono::hours(24 * 29));
  EXPECT_EQ(firedDates(recorder), (std::vector<std::string>{"6-28 9:00", "6-29 9:00"}));
  EXPECT_EQ(delegate->categories, (std::vector<std::string>{"first", "last"}));
}

}  // namespace
}  // namespace platform::ui
