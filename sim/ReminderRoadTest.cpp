// A new user keeps a monthly reminder from the home screen's "提醒服务" box, without logging in,
// and is reminded when the day and time come: the whole client against the stand-ins, driven as
// the simulator drives it, the own text typed through the Inspector.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "client/ClientMain.h"
#include "core/shell/AppServices.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "records/ReminderManager.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "sim/testing/BundledScript.h"

namespace nvx::sim {
namespace {

class ReminderRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The zone belongs to the process, not to the fixture: the old one is kept before it is
    // replaced, and TearDown puts it back for the tests that follow.
    zone_ = platform::calendar::timeZone();
    ASSERT_TRUE(platform::calendar::setTimeZone("Asia/Shanghai"));
    // Saturday 15 June 2013, 10:00.
    platform::virtualClock()->setWall(*platform::calendar::date({.year = 2013, .month = 6, .day = 15, .hour = 10}));
    ASSERT_TRUE(standins.start().isOk());
    startClient(platform::Sandbox::root());
  }
  void TearDown() override {
    standins.stop();
    platform::calendar::setTimeZone(zone_);
  }

  void run(const std::string& script) {
    std::ostringstream out;
    Simulator simulator(out, &standins);
    std::istringstream in(script);
    ASSERT_EQ(simulator.run(in), 0) << out.str();
  }

  SimStandins standins;
  std::string zone_;
};

TEST_F(ReminderRoadTest, AMonthlyReminderWithOwnTextFromTheHomeBoxAlertsOnItsDay) {
  run("wait 3\nguide\ntap #10233\nwait 1\ntap 提醒服务\nwait 1\n");
  auto nav = AppServices::current().navigationController();
  ASSERT_TRUE(nav);
  ASSERT_EQ(nav->topViewController()->className(), "ReminderViewController") << "no login asked";

  run("tap 添加\nwait 1\n"
      "tap 提醒服务类别\nwait 1\ntap 信用卡还款\nwait 1\n"
      "tap 提醒日期\nwait 1\npick 2013-06-15\ntap 确定\nwait 1\n"
      "tap 提醒时间\nwait 1\npick 10:05\ntap 确定\nwait 1\n"
      "toggle 重复\ntoggle 自定义提醒内容\n");
  platform::ui::Inspector inspector;
  auto text = inspector.first<platform::ui::TextView>();
  ASSERT_TRUE(text);
  // The text goes in between two scripts: after the toggle of the own text, and before the tap on
  // "确定" that confirms the form.
  ASSERT_TRUE(inspector.type(*text, "带上还款卡").isOk());
  run("scroll\nwait 1\ntap 确定\nwait 1\nalert 知道了\nwait 1\n");
  ASSERT_EQ(nav->topViewController()->className(), "ReminderViewController");
  // The date picked was 2013-06-15, but with "重复" on only its day of the month is kept: 每月15日.
  EXPECT_TRUE(inspector.byText("时间：每月15日 10:05")) << inspector.render();

  // At 10:05 the client shows the reminder.
  EXPECT_FALSE(platform::ui::AlertView::top());
  // 330 seconds on from a clock set to 10:00 is 10:05:30 at the earliest, past the 10:05 picked
  // whatever the scripts' waits have added.
  platform::RunLoop::main().advance(5 * 60.0 + 30);
  auto alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "信用卡还款");
  EXPECT_EQ(alert->message(), "带上还款卡");
  ASSERT_TRUE(inspector.answerAlert("知道了").isOk());
}

// The bundled script, as `scripts/demo reminders` runs it.
TEST_F(ReminderRoadTest, TheBundledRemindersScriptKeepsAMonthlyReminderWithItsOwnCategoryAndText) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "reminders.txt", passed));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  // The screens in the order they were passed, returns included: the detail screen stands four
  // times, once when opened and once after the category and each of the two time choosers.
  EXPECT_EQ(passed, (std::vector<std::string>{"HomeViewController", "ReminderViewController",
                                              "DetailReminderViewController", "ReminderCategoryViewController",
                                              "CustomCategoryViewController", "DetailReminderViewController",
                                              "ChooseReminderTimeViewController", "DetailReminderViewController",
                                              "ChooseReminderTimeViewController", "DetailReminderViewController",
                                              "ReminderViewController"}))
      << out.str();
  EXPECT_NE(out.str().find("\"时间：每月15日 21:30\""), std::string::npos) << out.str();
  const auto reminders = ReminderManager::reminders();
  // Fatal, since the lines below read the first element.
  ASSERT_EQ(reminders.size(), 1u);
  EXPECT_EQ(reminders[0]->category, "生日");
  EXPECT_EQ(reminders[0]->customContent, "订蛋糕");
  EXPECT_TRUE(reminders[0]->isRepeat && reminders[0]->isOpenReminder);
}

}  // namespace
}  // namespace nvx::sim
