#include "mall/CMTimerLabel.h"

#include <gtest/gtest.h>

#include "mall/MallLook.h"
#include "platform/foundation/RunLoop.h"

namespace nvx {
namespace {

struct CountDownCase {
  int32_t startMs;
  std::string text;                 // after the first tick
  std::vector<std::string> red;     // the numbers shown in red
};

TEST(CMTimerLabelTest, FirstTickShowsTheTimeLeftWithNumbersAbove0InRed) {
  const std::vector<CountDownCase> cases = {
      {3'725'000, "还剩1时2分4秒结束", {"1", "2", "4"}},
      // 24 hours are a whole day: no number red.
      {86'401'000, "还剩24时0分0秒结束", {}},
      {90'061'000, "还剩25时1分0秒结束", {"25", "1"}},
      {1'000, "还剩0时0分0秒结束", {}},
  };
  for (const auto& c : cases) {
    auto label = CMTimerLabel::create({0, 0, 200, 20});
    label->loadTimer(1.0, c.startMs);
    EXPECT_EQ(label->olabel()->text(), "") << "nothing before the first tick";
    platform::RunLoop::main().advance(1);
    EXPECT_EQ(label->olabel()->text(), c.text) << c.startMs;
    EXPECT_EQ(label->olabel()->partsIn(mall::kRed), c.red) << c.startMs;
    EXPECT_EQ(label->olabel()->paragraphSpacing(), 8);
    EXPECT_EQ(label->olabel()->lineSpacing(), 3);
    label->fireTimer();
  }
}

TEST(CMTimerLabelTest, LessThanASecondNeverShowsAndTheEndChangesNothing) {
  auto label = CMTimerLabel::create({0, 0, 200, 20});
  label->loadTimer(1.0, 999);
  platform::RunLoop::main().advance(5);
  EXPECT_EQ(label->olabel()->text(), "");
  EXPECT_EQ(label->count(), 999);

  label->loadTimer(1.0, 2'500);
  platform::RunLoop::main().advance(10);
  EXPECT_EQ(label->olabel()->text(), "还剩0时0分0秒结束");
  EXPECT_EQ(label->count(), 500);
  label->fireTimer();
}

TEST(CMTimerLabelTest, StoppedOrReleasedLabelsTickNoMore) {
  auto label = CMTimerLabel::create({0, 0, 200, 20});
  label->loadTimer(1.0, 10'000);
  platform::RunLoop::main().advance(2);
  EXPECT_EQ(label->count(), 8'000);
  label->fireTimer();
  EXPECT_FALSE(label->isRunning());
  platform::RunLoop::main().advance(3);
  EXPECT_EQ(label->count(), 8'000);

  // A new start replaces the running count-down instead of adding a second timer.
  label->loadTimer(1.0, 10'000);
  label->loadTimer(1.0, 10'000);
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(label->count(), 9'000);

  // A page that goes without stopping its label: the timer goes with the label.
  const platform::TimerId timer = *label->timer();
  label.reset();
  EXPECT_FALSE(platform::RunLoop::main().isScheduled(timer));
  platform::RunLoop::main().advance(3);
}

}  // namespace
}  // namespace nvx
