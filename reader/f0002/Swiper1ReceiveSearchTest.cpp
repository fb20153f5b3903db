/*
 * Checks which codes the receive search tries, where it stops and how it fails. runReceive stands
 * in for the modem, passing each code to an answer function and the result back to next() until
 * the search ends. decodableFrom makes a phone that decodes from a given code upwards, while other
 * cases count calls to change the answer in mid-search.
 */
#include "reader/f0002/Swiper1ReceiveSearch.h"

#include <gtest/gtest.h>

#include <functional>

namespace nvx::reader {
namespace {

using ReceiveAnswer = Swiper1ReceiveSearch::Answer;

struct ReceiveOutcome {
  Swiper1SearchStep step;
  int speed = 0;
  std::vector<int> probes;
};

ReceiveOutcome runReceive(Swiper1ReceiveSearch search, const std::function<ReceiveAnswer(int)>& answer) {
  ReceiveOutcome out;
  for (int guard = 0; guard < 200; ++guard) {
    // The code is recorded before next(), which may already move the search on to another one.
    out.probes.push_back(search.speed());
    out.step = search.next(answer(search.speed()));
    if (out.step.what == Swiper1SearchStep::Done || out.step.what == Swiper1SearchStep::Failed) break;
  }
  out.speed = search.speed();
  return out;
}

std::function<ReceiveAnswer(int)> decodableFrom(int minimum) {
  return [minimum](int F) { return F >= minimum ? ReceiveAnswer::Good : ReceiveAnswer::Bad; };
}

TEST(Swiper1ReceiveSearchTest, AFullSearchHalvesDownTowardsTheSmallestDecodableCode) {
  ReceiveOutcome clean = runReceive(Swiper1ReceiveSearch(Swiper1CalibrationKind::Full, 7), decodableFrom(7));
  // From 23 each success halves the gap to 7: (7 + 23) / 2 = 15, then 11, then 9, where 9 - 7 = 2
  // is close enough to stop. So 7 itself is not tried, though it would decode.
  EXPECT_EQ(clean.probes, (std::vector<int>{23, 15, 11, 9}));
  EXPECT_EQ(clean.step.what, Swiper1SearchStep::Done);
  EXPECT_EQ(clean.speed, 9);

  for (int minimum = 8; minimum < 57; ++minimum) {
    ReceiveOutcome o = runReceive(Swiper1ReceiveSearch(Swiper1CalibrationKind::Full, 7), decodableFrom(minimum));
    ASSERT_EQ(o.step.what, Swiper1SearchStep::Done) << minimum;
    EXPECT_GE(o.speed, minimum);
    EXPECT_LE(o.speed, minimum + 2);
  }
  // The upper bound 57 itself is never tried.
  ReceiveOutcome never = runReceive(Swiper1ReceiveSearch(Swiper1CalibrationKind::Full, 7), decodableFrom(57));
  // The codes climb 23, 40, 48, 52, 54, 55, 56; there 57 - 56 = 1 leaves no room and nothing has
  // decoded yet.
  EXPECT_EQ(never.step.what, Swiper1SearchStep::Failed);
  EXPECT_EQ(never.step.code, -33);
}

TEST(Swiper1ReceiveSearchTest, SlowerAndRefineStartFromTheCurrentCode) {
  EXPECT_EQ(runReceive(Swiper1ReceiveSearch(Swiper1CalibrationKind::Slower, 9), decodableFrom(7)).probes,
            std::vector<int>{10});
  ReceiveOutcome refine = runReceive(Swiper1ReceiveSearch(Swiper1CalibrationKind::Refine, 9), decodableFrom(7));
  EXPECT_EQ(refine.probes, std::vector<int>{9});
  EXPECT_EQ(refine.step.what, Swiper1SearchStep::Done);

  ReceiveOutcome stale = runReceive(Swiper1ReceiveSearch(Swiper1CalibrationKind::Refine, 9), decodableFrom(30));
  // The full search starts at (2 * 7 + 57) / 3 = 23, whatever code the refine began with.
  EXPECT_EQ(stale.probes.at(1), 23) << "the first failure turns refine into a full search";
  EXPECT_EQ(stale.step.what, Swiper1SearchStep::Done);
  EXPECT_GE(stale.speed, 30);
}

TEST(Swiper1ReceiveSearchTest, ATooShortAnswerIsAskedAgainOnceThenCountsAsBad) {
  int calls = 0;
  ReceiveOutcome once = runReceive(Swiper1ReceiveSearch(Swiper1CalibrationKind::Refine, 9),
                                   [&](int) { return ++calls == 1 ? ReceiveAnswer::TooShort : ReceiveAnswer::Good; });
  // The first short answer only sets the quiet count and leaves the code and bounds alone, so 9 is
  // asked twice.
  EXPECT_EQ(once.probes, (std::vector<int>{9, 9}));
  EXPECT_EQ(once.speed, 9);

  calls = 0;
  ReceiveOutcome twice = runReceive(Swiper1ReceiveSearch(Swiper1CalibrationKind::Refine, 9),
                                    [&](int) { return ++calls <= 2 ? ReceiveAnswer::TooShort : ReceiveAnswer::Good; });
  EXPECT_EQ(twice.probes.at(2), 23) << "the second too-short answer failed the refine search";
}

TEST(Swiper1ReceiveSearchTest, SilenceGivesMinus32OnTheThirdQuietAnswer) {
  ReceiveOutcome silent =
      runReceive(Swiper1ReceiveSearch(Swiper1CalibrationKind::Full, 7), [](int) { return ReceiveAnswer::Silence; });
  EXPECT_EQ(silent.step.code, -32);
  EXPECT_EQ(silent.probes.size(), 3u);

  // Too short and silence share the count.
  int calls = 0;
  ReceiveOutcome mixed = runReceive(Swiper1ReceiveSearch(Swiper1CalibrationKind::Full, 7), [&](int) {
    return ++calls == 1 ? ReceiveAnswer::TooShort : ReceiveAnswer::Silence;
  });
  // The short answer sets the count to 1 and two silences take it to 3.
  EXPECT_EQ(mixed.step.code, -32);
  EXPECT_EQ(mixed.probes.size(), 3u);
}

}  // namespace
}  // namespace nvx::reader
