// The reminders screen of the credit cards: its rows, a row's switch with the day picker, and
// every reminder set at once, each change in the store and the scheduled notifications at once.
#include <gtest/gtest.h>

#include "platform/foundation/Calendar.h"
#include "platform/ui/testing/LocalNotificationRecorder.h"
#include "repay/CCRepayRemindViewController.h"
#include "repay/CardReminderManager.h"
#include "repay/testing/RepayTestFixture.h"

namespace nvx {
namespace {

// Fixes the calendar zone, so that the day and hour built in store() and read back by state() and
// scheduledDays() don't depend on the zone of the machine.
class CCRepayRemindTest : public testing::RepayTestFixture {
 protected:
  void SetUp() override {
    RepayTestFixture::SetUp();
    // A fatal failure in the base SetUp() only returns from that function, so it has to be checked
    // here to stop this one too.
    if (HasFatalFailure()) return;
    zone_ = platform::calendar::timeZone();
    platform::calendar::setTimeZone("Asia/Shanghai");
  }
  void TearDown() override {
    platform::calendar::setTimeZone(zone_);
    RepayTestFixture::TearDown();
  }
  // Must run before open(), since the screen reads the reminders once, in viewDidLoad().
  static void store(const std::string& card, const std::string& bank, int day, bool on) {
    auto r = std::make_shared<CreadCardReminderEntity>();
    r->cardNum = card;
    r->bankName = bank;
    r->category = "信用卡还款";
    r->isRepeat = true;
    r->isOpenReminder = on;
    r->reminderTime = platform::calendar::date({.year = 2013, .month = 6, .day = day, .hour = 9});
    CardReminderManager::addReminderEntity(r);
    // The add above has already masked cardNum in this same object and given it its id. The edit
    // sees the '*' and keeps that id, so it reaches the entry just added.
    if (!on) CardReminderManager::editReminderEntity(r);  // switched off: no notification
  }
  std::shared_ptr<CCRepayRemindViewController> open() {
    auto screen = std::dynamic_pointer_cast<CCRepayRemindViewController>(
        ScreenRegistry::shared().create(CCRepayRemindViewController::kClassName));
    EXPECT_TRUE(screen);
    push(screen);
    settle();
    return screen;
  }
  // One text per stored reminder, such as "0001 on 5". The stored number is masked to 16
  // characters ("6225********0001"), so substr(12) leaves its last four digits.
  static std::vector<std::string> state() {
    std::vector<std::string> out;
    for (const auto& r : CardReminderManager::allReminders()) {
      out.push_back(r->cardNum.value_or("?").substr(12) + (r->isOpenReminder ? " on " : " off ") +
                    std::to_string(platform::calendar::components(*r->reminderTime).day));
    }
    return out;
  }
  // One text per scheduled notification, such as "0009 15". A digest can't be turned back into a
  // number, so the ids of the two test cards are computed again and compared; an id of neither
  // card gives "?".
  std::vector<std::string> scheduledDays() const {
    std::vector<std::string> out;
    for (const auto& n : recorder.scheduled()) {
      // The id names the card only through its digest: find which stored card it is.
      const auto id = platform::json::text(n.userInfo, "ActivityClock").value_or("?");
      std::string card = "?";
      for (const std::string number : {"6225880000000001", "4367420000000009"}) {
        if (id == CardReminderManager::reminderIdWithCardNo(number)) card = number.substr(12);
      }
      out.push_back(card + " " +
                    std::to_string(platform::calendar::components(n.nextFireDate).day));
    }
    return out;
  }
  // The tag is the row's index in the screen's list. Each reload builds new cells with new
  // switches, so the tests look a switch up again instead of keeping it.
  std::shared_ptr<platform::ui::Switch> switchOf(int row) const {
    for (const auto& v : inspector().byKind("Switch")) {
      if (v->tag() == row) return std::dynamic_pointer_cast<platform::ui::Switch>(v);
    }
    return nullptr;
  }

  std::string zone_;
  platform::ui::testing::LocalNotificationRecorder recorder;
};

TEST_F(CCRepayRemindTest, WithoutRemindersThePictureShowsAndNoButton) {
  auto screen = open();
  auto picture = inspector().find([](const platform::ui::View& v) {
    auto image = dynamic_cast<const platform::ui::ImageView*>(&v);
    return image && image->image() && image->image()->name == CCRepayRemindViewController::kNoReminderPicture;
  });
  EXPECT_TRUE(picture);
  // The button exists but is hidden while the list is empty, so the tap has to fail.
  EXPECT_FALSE(inspector().tap(CCRepayRemindViewController::kSetAll).isOk());
}

TEST_F(CCRepayRemindTest, ARowsSwitchAsksItsDayCancelTurnsItOffAgainAndOffCancelsItsNotification) {
  store("6225880000000001", "招商银行", 5, true);
  store("4367420000000009", "中国建设银行", 8, false);
  auto screen = open();
  EXPECT_TRUE(inspector().byText("招商银行"));
  EXPECT_TRUE(inspector().byText("6225 **** 0001"));
  EXPECT_TRUE(inspector().byText("每月5号"));
  EXPECT_FALSE(inspector().byText("每月8号"));  // hidden while off
  EXPECT_EQ(scheduledDays(), (std::vector<std::string>{"0001 5"}));

  // Switching off asks nothing: the store and the notification change at once, and the day 5 is
  // kept.
  ASSERT_TRUE(inspector().tapControl(*switchOf(0)).isOk());
  EXPECT_EQ(state(), (std::vector<std::string>{"0001 off 5", "0009 off 8"}));
  EXPECT_TRUE(scheduledDays().empty());

  // Switching on stores the reminder as on before a day is chosen, so Cancel has to write it back
  // as off.
  ASSERT_TRUE(inspector().tapControl(*switchOf(1)).isOk());
  EXPECT_FALSE(screen->pickerView()->isHidden());
  ASSERT_TRUE(inspector().tap(CCRepayRemindPickerView::kCancel).isOk());
  settle();
  EXPECT_EQ(state(), (std::vector<std::string>{"0001 off 5", "0009 off 8"}));
  EXPECT_FALSE(switchOf(1)->isOn());

  ASSERT_TRUE(inspector().tapControl(*switchOf(1)).isOk());
  // Rows count from 0 and the days from 1: row 14 of column 1 is the day "15".
  ASSERT_TRUE(inspector().pick(1, 14).isOk());
  ASSERT_TRUE(inspector().tap(CCRepayRemindPickerView::kSave).isOk());
  settle();
  EXPECT_EQ(state(), (std::vector<std::string>{"0001 off 5", "0009 on 15"}));
  EXPECT_EQ(scheduledDays(), (std::vector<std::string>{"0009 15"}));
  EXPECT_TRUE(inspector().byText("每月15号"));
}

TEST_F(CCRepayRemindTest, SettingAllGivesEveryReminderTheDayAtNineAndRowSwitchesWaitMeanwhile) {
  store("6225880000000001", "招商银行", 5, false);
  store("4367420000000009", "中国建设银行", 8, true);
  auto screen = open();
  // Cancel changes nothing.
  ASSERT_TRUE(inspector().tap(CCRepayRemindViewController::kSetAll).isOk());
  // In this mode nothing is written before a day is saved, so Cancel has nothing to undo.
  ASSERT_TRUE(inspector().tap(CCRepayRemindPickerView::kCancel).isOk());
  EXPECT_EQ(state(), (std::vector<std::string>{"0001 off 5", "0009 on 8"}));

  ASSERT_TRUE(inspector().tap(CCRepayRemindViewController::kSetAll).isOk());
  EXPECT_TRUE(screen->isAllSetting());
  switchOf(1)->setOn(false);
  // The handler is called directly while the day for all is still open. It must return before it
  // touches the reminder, which stays on with day 8.
  screen->onSwitchChange(*switchOf(1));
  EXPECT_EQ(state(), (std::vector<std::string>{"0001 off 5", "0009 on 8"}));
  ASSERT_TRUE(inspector().pick(1, 19).isOk());
  ASSERT_TRUE(inspector().tap(CCRepayRemindPickerView::kSave).isOk());
  settle();
  // Row 19 is the day "20". The first reminder was off and is switched on along with getting the
  // day.
  EXPECT_EQ(state(), (std::vector<std::string>{"0001 on 20", "0009 on 20"}));
  EXPECT_EQ(scheduledDays(), (std::vector<std::string>{"0001 20", "0009 20"}));
  for (const auto& r : CardReminderManager::allReminders()) {
    auto c = platform::calendar::components(*r->reminderTime);
    EXPECT_EQ((std::vector<int>{c.hour, c.minute, c.second}), (std::vector<int>{9, 0, 0}));
  }
}

}  // namespace
}  // namespace nvx
