// The period countdown against the lottery stand-in, on the virtual clock: its label, the reload
// once the period is over (at most once in 100 s), and what the reload's reply does.
#include "lottery/core/CountdownView.h"

#include <gtest/gtest.h>

#include <chrono>

#include "lottery/core/LotteryModel.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/foundation/UserDefaults.h"

namespace nvx::lottery {
namespace {

using Fault = standin::ScriptedAnswer;
constexpr int kDoubleColourStyle = 1;

class CountdownViewTest : public testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    auto& session = StaticVariable::shared();
    session.setUpCurrentLottery();
    session.saveServerTime(std::to_string(nowMs()));
  }
  static int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(platform::clock().wallNow().time_since_epoch()).count();
  }
  // The double-colour ball's period on sale until ms from now.
  static void periodEndsIn(int64_t ms, const std::string& period = "2024001") {
    StaticVariable::shared().saveDataWithLotteryId("001", period, std::to_string(nowMs() + ms));
  }
  static std::shared_ptr<LotteryModel> doubleColour() {
    return StaticVariable::shared().currentLotteryWithLotteryStyle(kDoubleColourStyle);
  }
  // The hall the stand-in answers: the double-colour ball's next period, an hour long.
  void serverHasNextPeriod() {
    const int64_t now = nowMs();
    server->script([now](standin::LotteryStandin::Script& s) {
      s.hallGames = {{"001", "2024002", std::to_string(now + 3600000), "3600000"}};
    });
  }
  size_t reloads() const { return server->messages(1301).size(); }
  // Ticks for that many seconds, letting any reload's reply arrive.
  void tick(double seconds) {
    platform::RunLoop::main().advance(seconds);
    settle();
  }
};

TEST_F(CountdownViewTest, ShowsMinutesAndSecondsOfThePeriodLeft) {
  struct Case {
    int64_t leftMs;
    std::string label;
  } cases[] = {
      {95000, "距离2024001期还剩 1分 35秒"},
      {2 * 3600000 + 3 * 60000, "距离2024001期还剩 3分 0秒"},  // hours are not shown
      {59999, "距离2024001期还剩 0分 59秒"},
  };
  for (const auto& c : cases) {
    periodEndsIn(c.leftMs);
    auto view = CountdownView::initWithStyle(kDoubleColourStyle, {0, 0});
    EXPECT_EQ(view->timeLabel()->text(), c.label);
    EXPECT_EQ(view->frame(), (platform::ui::Rect{0, 0, 320, 60}));
  }
  periodEndsIn(95000);
  auto view = CountdownView::initWithStyle(kDoubleColourStyle, {0, 0});
  tick(1);
  EXPECT_EQ(view->timeLabel()->text(), "距离2024001期还剩 1分 34秒");
  EXPECT_EQ(reloads(), 0u);
}

TEST_F(CountdownViewTest, AnEndedPeriodReloadsOnceIn100SecondsAndTheReplyRestartsTheCount) {
  serverHasNextPeriod();
  server->setFault(1301, Fault::heldReply());
  periodEndsIn(2000);
  auto view = CountdownView::initWithStyle(kDoubleColourStyle, {0, 0});
  tick(3);
  EXPECT_EQ(view->timeLabel()->text(), "距离2024001期还剩 0分 0秒");
  ASSERT_TRUE(answered(1301, 1));
  // The reply is still on its way: the ticks of the next 100 s do not ask again, the 101st does.
  tick(99);
  EXPECT_EQ(reloads(), 1u);
  EXPECT_EQ(view->timeLabel()->text(), "距离2024001期还剩 0分 0秒");
  tick(2);
  ASSERT_TRUE(answered(1301, 2));
  // Both held at the server before the release: the client may have given the first up by now,
  // and a release before the second is held would let only the first go.
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 2; }));

  server->setFault(1301, Fault::normal());
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(doubleColour()->currentPeriod(), "2024002");
  tick(1);
  EXPECT_NE(view->timeLabel()->text().find("距离2024002期还剩"), std::string::npos) << view->timeLabel()->text();
  tick(200);
  EXPECT_EQ(reloads(), 2u);
}

TEST_F(CountdownViewTest, ThrottleSpansViewsAndOnlyAnUnreadableReplyClearsIt) {
  struct Case {
    Fault fault;
    bool cleared;
  } cases[] = {{Fault::empty(), true},
               {Fault::dropAfterProcessing(), true},
               // The hall's reply cut in its middle ends inside its notices: its games came whole,
               // which is all a countdown reads, so it is no failure to ask again at every tick.
               {Fault::cut(), false},
               {Fault::error("3000", "请求被拒绝"), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    StaticVariable::clearAsynchronousWithKey(StaticVariable::kRequestIntervalKey);
    periodEndsIn(-1000);
    server->setFault(1301, c.fault);
    const size_t before = reloads();
    auto view = CountdownView::initWithStyle(kDoubleColourStyle, {0, 0});
    ASSERT_TRUE(answered(1301, before + 1));
    EXPECT_EQ(platform::UserDefaults::standard().object(StaticVariable::kRequestIntervalKey).has_value(), !c.cleared);
    // Another countdown in the same run honours the same throttle.
    auto second = CountdownView::initWithStyle(kDoubleColourStyle, {0, 60});
    if (c.cleared) {
      EXPECT_TRUE(answered(1301, before + 2));
    } else {
      tick(1);
      EXPECT_EQ(reloads(), before + 1);
    }
  }
  server->setFault(1301, Fault::normal());
}

TEST_F(CountdownViewTest, AReplyOfAnotherStatusIsIgnored) {
  periodEndsIn(-1000);
  server->script([](standin::LotteryStandin::Script& s) {
    s.hallStatus = 2302;
    s.hallGames = {{"001", "2024009", "1", "1"}};
  });
  auto view = CountdownView::initWithStyle(kDoubleColourStyle, {0, 0});
  ASSERT_TRUE(answered(1301, 1));
  EXPECT_EQ(doubleColour()->currentPeriod(), "2024001");
  EXPECT_TRUE(platform::UserDefaults::standard().object(StaticVariable::kRequestIntervalKey).has_value());
  tick(1);
  EXPECT_EQ(reloads(), 1u);
}

TEST_F(CountdownViewTest, AClosedHighFrequencyPeriodIsStoredAsTheNextOneTenMinutesOn) {
  server->script([](standin::LotteryStandin::Script& s) {
    s.hallGames = {{"006", "88", "1800000001000", "1000"}, {"001", "2024001", "1800000001000", "1000"}};
    s.highFrequencyOverdueMs = 5000;
  });
  auto hall = LotteryHallData::read(server->hallReply());
  ASSERT_TRUE(hall);
  ASSERT_EQ(hall.value().games.size(), 2u);
  const auto& overdue = hall.value().games[0];
  EXPECT_EQ(overdue.remainingTime, "-5000");
  EXPECT_EQ(overdue.endTime, "1799999995000");
  const auto next = LotteryHallData::storedRow(overdue);
  EXPECT_EQ(next.currentPeriod, "89");
  EXPECT_EQ(next.endTime, "1800000595000.000000");
  // Other games keep their rows; the knob moves only "006".
  EXPECT_EQ(hall.value().games[1].endTime, "1800000001000");
  EXPECT_EQ(LotteryHallData::storedRow(hall.value().games[1]).currentPeriod, "2024001");

  struct Case {
    LotteryHallGame row;
    std::optional<std::string> period, endTime;
  } cases[] = {
      {{"006", "20130620084", "1000", "-1"}, "20130620085", "601000.000000"},
      {{"006", "88", "1000", "0"}, "88", "1000"},                       // still open
      {{"006", "88", "1000", "-0.5"}, "88", "1000"},                    // read as an integer: 0, still open
      {{"006", "88", "1000", "-5000ms"}, "89", "601000.000000"},        // the integer it starts with
      {{"006", "第88期", "1000", "-5000"}, "第88期", "601000.000000"},  // a period that is no number stays
      {{"006", "88", "soon", "-5000"}, "89", "soon"},                   // an end that is no number stays
      {{"006", "88", "1000", "later"}, "88", "1000"},                   // a remaining time that is no number: open
      {{"006", std::nullopt, std::nullopt, "-5000"}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto row = LotteryHallData::storedRow(c.row);
    EXPECT_EQ(row.currentPeriod, c.period);
    EXPECT_EQ(row.endTime, c.endTime);
  }
}

TEST_F(CountdownViewTest, StoppedOrGoneViewsNeitherTickNorHearTheirReply) {
  periodEndsIn(95000);
  auto view = CountdownView::initWithStyle(kDoubleColourStyle, {0, 0});
  view->cancel();
  EXPECT_FALSE(view->isTicking());
  platform::RunLoop::main().advance(5.0);
  EXPECT_EQ(view->timeLabel()->text(), "距离2024001期还剩 1分 35秒");
  view->start();
  EXPECT_EQ(view->timeLabel()->text(), "距离2024001期还剩 1分 30秒");
  view->start();  // a second start keeps one tick
  const size_t timers = platform::RunLoop::main().timerCount();
  view.reset();
  EXPECT_EQ(platform::RunLoop::main().timerCount(), timers - 1);

  // Gone while its reload is held: the reply, released later, reaches nobody.
  periodEndsIn(-1000);
  serverHasNextPeriod();
  server->setFault(1301, Fault::heldReply());
  auto leaving = CountdownView::initWithStyle(kDoubleColourStyle, {0, 0});
  ASSERT_TRUE(answered(1301, 1));
  leaving.reset();
  server->setFault(1301, Fault::normal());
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(doubleColour()->currentPeriod(), "2024001");
}

}  // namespace
}  // namespace nvx::lottery
