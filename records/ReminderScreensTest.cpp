// The reminder screens as a user keeps reminders: the list with its switches, the detail screen
// that adds, edits and deletes one, the category, own-category and date or time choosers.
#include <gtest/gtest.h>

#include "core/testing/TestTimeZone.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/LocalNotificationRecorder.h"
#include "records/ChooseReminderTimeViewController.h"
#include "records/CustomCategoryViewController.h"
#include "records/DetailReminderViewController.h"
#include "records/ReminderCategoryViewController.h"
#include "records/ReminderManager.h"
#include "records/ReminderViewController.h"
#include "records/testing/RecordsScreenFixture.h"

namespace nvx {
namespace {

namespace cal = platform::calendar;
using platform::Strings;
using platform::WallTime;

// Takes the calendar's result as present, so only real dates may be passed. With the defaults,
// onDay(2013, 6, 20) is 09:00 on that day.
WallTime onDay(int year, int month, int day, int hour = 9, int minute = 0) {
  return *cal::date({.year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = 0});
}

// The reminder starts switched on, so adding it to the store also schedules its notification; the
// list test below relies on this when it compares the scheduled ids.
std::shared_ptr<ReminderEntity> storedReminder(std::string id, std::string category, WallTime time, bool repeat) {
  auto r = std::make_shared<ReminderEntity>();
  r->reminderID = std::move(id);
  r->category = std::move(category);
  r->reminderTime = time;
  r->isRepeat = repeat;
  r->isOpenReminder = true;
  return r;
}

class ReminderScreensTest : public testing::RecordsScreenFixture {
 protected:
  // The base fixture is set up first and the clock is set after it, so the 2013 dates in these
  // tests lie at known distances from now.
  void SetUp() override {
    RecordsScreenFixture::SetUp();
    // Now: Saturday 15 June 2013, 10:00 in Shanghai.
    platform::virtualClock()->setWall(onDay(2013, 6, 15, 10));
  }

  std::shared_ptr<ReminderViewController> openList() { return show(ReminderViewController::create()); }
  // Runs the queued work and then 0.6 s of virtual time, so that a change of screens has finished
  // before the top one is read. The result is null when the top screen is of another type, so
  // asserting on it also checks which screen is up.
  template <class Screen>
  std::shared_ptr<Screen> topAs() {
    platform::RunLoop::main().runUntilIdle();
    platform::RunLoop::main().advance(0.6);
    return std::dynamic_pointer_cast<Screen>(top());
  }
  bool shows(std::string_view text) const { return static_cast<bool>(inspector().byText(text)); }
  // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, and
  // the calling test runs on to its next line.
  void row(std::string_view text) {
    auto status = inspector().tapCellWithText(text);
    ASSERT_TRUE(status.isOk()) << status.message() << "\n" << inspector().render();
    platform::RunLoop::main().advance(0.6);
  }
  // Unlike row, this lets no time pass, so a check right after it sees what the switch did at
  // once.
  void toggle(std::string_view label) {
    auto status = inspector().toggle(label);
    ASSERT_TRUE(status.isOk()) << status.message() << "\n" << inspector().render();
  }
  // The alert up: its title and message; answered with the button.
  std::pair<std::string, std::string> answer(std::string_view button) {
    auto alert = inspector().topAlert();
    if (!alert) return {"(no alert)", ""};
    auto seen = std::make_pair(alert->title(), alert->message());
    EXPECT_TRUE(inspector().answerAlert(button).isOk());
    platform::RunLoop::main().advance(0.6);
    return seen;
  }
  // The reminder steps the statistics recorded, in order: the screens' visits (1 the list, 4 the
  // categories, 5 the own category) and the user's actions (3 add, 2 open, 6 delete).
  static std::vector<std::string> steps() {
    // When the file can't be read the loop below doesn't run, and the result is an empty list
    // rather than an error.
    const auto text = platform::fs::read(platform::Sandbox::caches() / std::string(DataStatistics::kTempFile));
    std::vector<std::string> out;
    // Finds the comma before each step, skips it and takes eight characters: in "x,B00009_1" the
    // match is at 1 and substr(2, 8) gives "B00009_1". A step's number therefore has to be a
    // single digit. The ++at moves past the match, so the same step isn't found twice.
    for (size_t at = 0; text && (at = text->find(",B00009_", at)) != std::string::npos; ++at) {
      out.push_back(text->substr(at + 1, 8));
    }
    return out;
  }
  // Reads each reminder's id from its notification's user info. A notification without one yields
  // "?", which shows up as a mismatch in the comparison instead of being passed over.
  std::vector<std::string> scheduledIds() const {
    std::vector<std::string> out;
    for (const auto& n : recorder.scheduled()) out.push_back(platform::json::text(n.userInfo, "ActivityClock").value_or("?"));
    return out;
  }

  // Built with the fixture object and so before SetUp runs, which puts the zone in force when the
  // first date is made.
  nvx::testing::ScopedTimeZone zone{"Asia/Shanghai"};
  // Each test gets a new fixture object from the test framework, so notifications recorded in one
  // test don't show in the next.
  platform::ui::testing::LocalNotificationRecorder recorder;
};

TEST_F(ReminderScreensTest, ANewReminderTakesTheSmallestNumberNoStoredIdReadsAs) {
  struct Case {
    std::vector<const char*> ids;
    const char* expected;
  };
  // Gaps are filled first: 1, 2 and 4 give 3, and 2 and 3 give 1. Ids that aren't plain numbers,
  // such as "loan_7", occupy nothing. In the last case 0, -2 and a number too long for an integer
  // are passed over as well, so only 1 is taken and the answer is 2.
  const Case cases[] = {{{}, "1"},
                        {{"1", "2", "4"}, "3"},
                        {{"1", "loan_7"}, "2"},
                        {{"loan_7", "nvx_cc_rid_6225"}, "1"},
                        {{"2", "3"}, "1"},
                        {{"1", "0", "-2", "99999999999999999999999"}, "2"}};
  for (const auto& c : cases) {
    ReminderList list;
    for (const char* id : c.ids) list.push_back(storedReminder(id, "x", onDay(2013, 6, 20), true));
    EXPECT_EQ(DetailReminderViewController::newReminderID(list), c.expected) << c.ids.size();
  }
}

TEST_F(ReminderScreensTest, TheListShowsTheHintOnlyWhenEmptyAndItsSwitchEditsAtOnce) {
  auto list = openList();
  EXPECT_TRUE(list->hintLabel()->isEffectivelyVisible());
  EXPECT_TRUE(shows(ReminderViewController::kEmptyHint));

  // Stored directly through the manager while the list is already up, so the list still holds its
  // old, empty copy until it appears again.
  ReminderManager::addReminderEntity(storedReminder("1", "信用卡还款", onDay(2013, 1, 20, 9, 30), true));
  ReminderManager::addReminderEntity(storedReminder("loan_7", "贷款还款", onDay(2013, 7, 5, 8, 0), false));
  // Read afresh each time the list shows.
  services->navigation->push(NVXViewController::create(), false);
  // Covering the list and coming back makes it appear a second time, and viewWillAppear then reads
  // the store.
  services->navigation->pop(false);
  platform::RunLoop::main().runUntilIdle();
  inspector().render();
  EXPECT_FALSE(list->hintLabel()->isEffectivelyVisible());
  // A repeating reminder shows only its day of the month, so the stored 20 January reads as every
  // 20th. The one-time reminder in the next check shows month and day.
  EXPECT_TRUE(shows("时间：每月20日 09:30")) << inspector().render();
  EXPECT_TRUE(shows("时间：07月05日 08:00"));
  EXPECT_EQ(scheduledIds(), (std::vector<std::string>{"1", "loan_7"}));

  toggle("贷款还款");
  EXPECT_EQ(scheduledIds(), (std::vector<std::string>{"1"})) << "switched off: its notification goes at once";
  // Switching off keeps the reminder in the store: there are still two, and the second, in stored
  // order, has only its flag cleared.
  ASSERT_EQ(ReminderManager::reminders().size(), 2u);
  EXPECT_FALSE(ReminderManager::reminders()[1]->isOpenReminder);
  toggle("贷款还款");
  EXPECT_EQ(scheduledIds(), (std::vector<std::string>{"1", "loan_7"}));
  EXPECT_TRUE(ReminderManager::reminders()[1]->isOpenReminder);
}

// Follows one new reminder from the two refused saves through the choosers to the saved entry and
// its notification. The same detail screen stays underneath all the way, so what was chosen
// earlier has to survive each chooser.
TEST_F(ReminderScreensTest, AddingAsksForCategoryThenTimeAndKeepsTheOwnTextTypedWithoutComplete) {
  openList();
  ASSERT_TRUE(inspector().tap(Strings::localized("Add")).isOk()) << inspector().render();
  auto detail = topAs<DetailReminderViewController>();
  ASSERT_TRUE(detail);
  EXPECT_FALSE(detail->isEdit());
  EXPECT_EQ(detail->reminderEntity()->reminderID, "1");
  EXPECT_FALSE(inspector().tap(Strings::localized("Delete")).isOk()) << "a new reminder has nothing to delete";
  // The steps come out of a file, so the check waits for them to settle instead of comparing once.
  EXPECT_TRUE(settled([] { return steps() == std::vector<std::string>{"B00009_1", "B00009_3"}; })) << ::testing::PrintToString(steps());

  const std::string ok = Strings::localized("Ok");
  const std::string know = Strings::localized("Know");
  ASSERT_TRUE(inspector().tap(ok).isOk());
  // Neither category nor time is set here and the alert names the category, so that is checked
  // first. The alert about the time can only come once a category is chosen, as further down.
  EXPECT_EQ(answer(know), std::make_pair(std::string("添加提醒失败"), std::string("必须设置提醒服务类别")));

  row(DetailReminderViewController::kCategoryRow);
  ASSERT_TRUE(topAs<ReminderCategoryViewController>());
  row(Strings::localized("TransferRemittance"));
  // Compares the object and not just the type: the chooser must return to this very screen, which
  // holds the unsaved input.
  ASSERT_EQ(topAs<DetailReminderViewController>(), detail);
  EXPECT_TRUE(shows(Strings::localized("TransferRemittance")));
  ASSERT_TRUE(inspector().tap(ok).isOk());
  EXPECT_EQ(answer(know), std::make_pair(std::string("添加提醒失败"), std::string("必须设定提醒时间")));

  row(DetailReminderViewController::kDateRow);
  ASSERT_TRUE(topAs<ChooseReminderTimeViewController>());
  // Nothing follows the colon, because this reminder has no date yet.
  EXPECT_TRUE(shows("上次设定日期: "));
  ASSERT_TRUE(inspector().pickDate("2013-06-25").isOk());
  EXPECT_TRUE(shows("本次设定日期: 2013-06-25"));
  ASSERT_TRUE(inspector().tap(ok).isOk());
  ASSERT_EQ(topAs<DetailReminderViewController>(), detail);
  EXPECT_TRUE(shows("06月25日")) << inspector().render();
  row(DetailReminderViewController::kTimeRow);
  ASSERT_TRUE(topAs<ChooseReminderTimeViewController>());
  // No time has been picked, but with its date set the reminder already carries the clock's 10:00.
  EXPECT_TRUE(shows("上次设定时间: 10:00"));
  ASSERT_TRUE(inspector().pickDate("08:30").isOk());
  ASSERT_TRUE(inspector().tap(ok).isOk());
  ASSERT_EQ(topAs<DetailReminderViewController>(), detail);
  EXPECT_TRUE(shows("08:30"));
  toggle(DetailReminderViewController::kRepeatRow);
  // Switching repeat on changes the wording of the date picked before, from 06月25日 to the 25th of
  // every month, without another pick.
  EXPECT_TRUE(shows("每月25日"));

  toggle(DetailReminderViewController::kCustomRow);
  ASSERT_TRUE(detail->textView()->isEffectivelyVisible());
  EXPECT_TRUE(detail->textView()->placeholderLabel()->isEffectivelyVisible());
  // Only letters, digits and CJK characters, or punctuation of the list, one change at a time.
  ASSERT_TRUE(inspector().type(*detail->textView(), "带上卡@#abc!").isOk());
  // Only @ and # are missing, so the text was judged character by character. As one change the
  // whole string would have been refused, since it mixes letters with punctuation and holds
  // characters from neither group.
  EXPECT_EQ(detail->textView()->text(), "带上卡abc!");
  EXPECT_FALSE(detail->textView()->placeholderLabel()->isEffectivelyVisible());
  // Saved straight away, without "Complete": the list scrolls the button out from under the keyboard.
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::Scroll).isOk());
  platform::RunLoop::main().advance(0.6);
  {
    auto status = inspector().tap(ok);
    ASSERT_TRUE(status.isOk()) << status.message() << "\n" << inspector().render();
  }
  // Success comes as an alert with an empty title and the category inside the message, while both
  // failures carried a title.
  EXPECT_EQ(answer(know), std::make_pair(std::string(), std::string("添加转账汇款提醒成功")));
  ASSERT_TRUE(topAs<ReminderViewController>());

  const auto reminders = ReminderManager::reminders();
  ASSERT_EQ(reminders.size(), 1u);
  const auto& saved = *reminders[0];
  EXPECT_EQ(saved.category, Strings::localized("TransferRemittance"));
  EXPECT_EQ(saved.customContent, "带上卡abc!");
  // The test never touched the reminder's own switch, so a new reminder has to start switched on.
  // The other two flags come from the toggles above.
  EXPECT_TRUE(saved.isRepeat && saved.isOpenReminder && saved.isOpenCustomInput);
  EXPECT_TRUE(shows("时间：每月25日 08:30"));

  // The clock reaches the day: the notification fires with the own text.
  platform::RunLoop::main().advance(onDay(2013, 6, 25, 8, 31) - platform::clock().wallNow());
  // The clock stops one minute after 08:30, and the next monthly repeat is still far off, so
  // exactly one notification has fired.
  ASSERT_EQ(recorder.fired().size(), 1u);
  EXPECT_EQ(recorder.fired()[0].alertBody, Strings::localized("TransferRemittance") + "\n带上卡abc!");
}

// Takes one stored reminder through an edit that is abandoned and then through a deletion that is
// cancelled once. The steps recorded on the way are compared at the end as one sequence.
TEST_F(ReminderScreensTest, EditingUnsavedIsDroppedAnOwnCategoryReturnsToTheDetailAndDeleteAsksFirst) {
  ReminderManager::addReminderEntity(storedReminder("1", "我要收款", onDay(2013, 6, 20, 9, 30), false));
  openList();
  row("我要收款");
  auto detail = topAs<DetailReminderViewController>();
  ASSERT_TRUE(detail && detail->isEdit());
  EXPECT_TRUE(shows("06月20日"));

  // An own category: empty leaves it as it was, a text replaces it; both go straight back.
  row(DetailReminderViewController::kCategoryRow);
  row(ReminderCategoryViewController::kCustom);
  auto custom = topAs<CustomCategoryViewController>();
  ASSERT_TRUE(custom);
  EXPECT_TRUE(custom->textView()->isEditing()) << "the text view takes the keyboard";
  // A box of its own: a grey one-point border with rounded corners.
  EXPECT_EQ(custom->textView()->layer().borderWidth, 1);
  EXPECT_EQ(custom->textView()->layer().borderColor, platform::ui::Color::gray(0.5));
  EXPECT_EQ(custom->textView()->layer().cornerRadius, 5);
  ASSERT_TRUE(inspector().tap(Strings::localized("Ok")).isOk());
  ASSERT_EQ(topAs<DetailReminderViewController>(), detail);
  // The own-category screen was confirmed without any text, and that must not wipe the category.
  EXPECT_EQ(detail->reminderEntity()->category, "我要收款");
  row(DetailReminderViewController::kCategoryRow);
  row(ReminderCategoryViewController::kCustom);
  ASSERT_TRUE(inspector().type(*topAs<CustomCategoryViewController>()->textView(), "生日").isOk());
  ASSERT_TRUE(inspector().tap(Strings::localized("Ok")).isOk());
  ASSERT_EQ(topAs<DetailReminderViewController>(), detail);
  EXPECT_TRUE(shows("生日"));

  // Back without saving: the stored reminder is as it was.
  detail->backButtonPressed();
  ASSERT_TRUE(topAs<ReminderViewController>());
  // The detail screen showed 生日 a moment ago, yet the list and the store both keep the old
  // category. An edit may not reach the stored reminder before it is saved.
  EXPECT_TRUE(shows("我要收款"));
  EXPECT_EQ(ReminderManager::reminders()[0]->category, "我要收款");

  row("我要收款");
  ASSERT_TRUE(inspector().tap(Strings::localized("Delete")).isOk());
  EXPECT_EQ(answer(Strings::localized("Cancel")).second, "删除我要收款提醒");
  // After Cancel the reminder is still stored and the detail screen still up, which is why the
  // next line can tap Delete without opening the row again.
  EXPECT_EQ(ReminderManager::reminders().size(), 1u);
  ASSERT_TRUE(inspector().tap(Strings::localized("Delete")).isOk());
  answer(Strings::localized("Ok"));
  ASSERT_TRUE(topAs<ReminderViewController>());
  // In order: the list, opening the row, two rounds of categories and own category, opening the
  // row again, deleting. The list's 1 stands only once although the user comes back to it twice,
  // and two taps on Delete, one of them cancelled, leave a single 6.
  const std::vector<std::string> recorded{"B00009_1", "B00009_2", "B00009_4", "B00009_5", "B00009_4",
                                          "B00009_5", "B00009_2", "B00009_6"};
  EXPECT_TRUE(settled([&] { return steps() == recorded; })) << ::testing::PrintToString(steps());
  EXPECT_TRUE(ReminderManager::reminders().empty());
  // Deleting also withdraws the pending notification, not just the stored entry.
  EXPECT_TRUE(recorder.scheduled().empty());
  EXPECT_TRUE(shows(ReminderViewController::kEmptyHint));
}

// Keeps the chooser to days that every month has, both for the date it opens on and for a date the
// user spins to.
TEST_F(ReminderScreensTest, TheDateChooserNeverRestsOnTheTwentyNinthToThirtyFirst) {
  struct Case {
    WallTime opened;
    const char* shows;
  };
  // The 31st moves forward, from 31 May to 1 June, while the 29th and 30th move back to the 28th
  // of the same month. The 15th stays as it is.
  const Case cases[] = {{onDay(2013, 5, 31, 10), "2013-06-01"},
                        {onDay(2013, 6, 29, 10), "2013-06-28"},
                        {onDay(2013, 6, 30, 10), "2013-06-28"},
                        {onDay(2013, 6, 15, 10), "2013-06-15"}};
  for (const auto& c : cases) {
    // Set before the chooser is made, because the empty reminder below has no date of its own and
    // the chooser then starts from the clock.
    platform::virtualClock()->setWall(c.opened);
    auto chooser = ChooseReminderTimeViewController::create();
    chooser->setTimeFormat(ChooseReminderTimeViewController::kDateFormat);
    chooser->setReminderEntity(std::make_shared<ReminderEntity>());
    show(chooser);
    // The wheel and the value taken are checked separately, so a correction that reaches only one
    // of them fails.
    EXPECT_EQ(chooser->datePicker()->wheelText(), c.shows);
    EXPECT_EQ(chooser->pickedText(), c.shows);
    // A spin to a 30th turns back to the last date taken.
    ASSERT_TRUE(inspector().pickDate("2013-08-30").isOk());
    EXPECT_EQ(chooser->datePicker()->wheelText(), c.shows);
    // An allowed day must still be accepted after a refused one.
    ASSERT_TRUE(inspector().pickDate("2013-08-12").isOk());
    EXPECT_EQ(chooser->pickedText(), "2013-08-12");
    // Takes this chooser off the stack before the next case sets the clock again.
    services->navigation->pop(false);
  }
}

}  // namespace
}  // namespace nvx
