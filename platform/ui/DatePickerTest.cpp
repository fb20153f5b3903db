/*
 * Walks one picker through spins, program-set dates, mode switches and bounds, each step starting
 * from the date the last one left, and checks both the date and the list of ValueChanged reports.
 */
#include "platform/ui/DatePicker.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

TEST(DatePicker, ASpinTurnsTheModesWheelsKeepsTheOtherFieldsAndSpringsBackToTheBounds) {
  auto picker = DatePicker::create();
  picker->setDatePickerMode(DatePickerMode::Date);
  std::vector<std::string> changes;
  picker->addTarget(nullptr, ControlEvent::ValueChanged, [&](Control& c) {
    changes.push_back(static_cast<DatePicker&>(c).wheelText());
  });
  ASSERT_TRUE(picker->spinTo("2013-06-05"));
  const WallTime fifth = picker->date();
  picker->setDate(fifth + hours(9) + minutes(30));
  EXPECT_TRUE(changes.size() == 1) << "a program's date tells nobody";

  ASSERT_TRUE(picker->spinTo("2013-06-07"));
  // Two days of 24 hours plus the 9:30 added above, so the sum needs a zone with no clock change
  // between the two days.
  EXPECT_EQ(picker->date(), fifth + hours(48 + 9) + minutes(30)) << "the time of day stays";
  picker->setDatePickerMode(DatePickerMode::Time);
  ASSERT_TRUE(picker->spinTo("08:15"));
  EXPECT_EQ(picker->wheelText(), "08:15");
  picker->setDatePickerMode(DatePickerMode::Date);
  EXPECT_EQ(picker->wheelText(), "2013-06-07") << "the day stays";

  picker->setMaximumDate(fifth + hours(24));
  EXPECT_EQ(picker->date(), fifth + hours(24)) << "a new bound brings the date inside";
  // The date already sits on the bound, so this spin ends where it began and is still reported:
  // the fourth entry below.
  ASSERT_TRUE(picker->spinTo("2013-07-01"));
  EXPECT_EQ(picker->wheelText(), "2013-06-06");
  picker->setMaximumDate(std::nullopt);
  picker->setMinimumDate(fifth);
  ASSERT_TRUE(picker->spinTo("2013-01-01"));
  EXPECT_EQ(picker->date(), fifth);
  EXPECT_EQ(changes, (std::vector<std::string>{"2013-06-05", "2013-06-07", "08:15", "2013-06-06", "2013-06-05"}));

  // The picker is in the Date mode here, so "08:15", good in the Time mode above, is refused too.
  for (const char* bad : {"2013-02-30", "2013-6-5", "08:15", "", "2013-13-01"}) {
    EXPECT_FALSE(picker->spinTo(bad)) << bad;
  }
  picker->setHidden(true);
  EXPECT_FALSE(picker->spinTo("2013-06-06")) << "a hidden picker takes no touches";
  EXPECT_EQ(changes.size(), 5u);
}

}  // namespace
}  // namespace platform::ui
