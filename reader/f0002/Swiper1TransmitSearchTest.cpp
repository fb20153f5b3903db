/*
 * Drives the transmit search with scripted readers and checks the speeds it tries, the step it
 * ends on and its failure code. runTransmit plays the modem's part: it asks the search for a
 * speed, feeds back the reader's answer and repeats until Done or Failed. acceptsFrom builds a
 * reader with a fixed smallest speed, while other cases use lambdas for silent or one-speed
 * readers.
 */
#include "reader/f0002/Swiper1TransmitSearch.h"

#include <gtest/gtest.h>

#include <functional>

namespace nvx::reader {
namespace {

constexpr uint32_t kTransmitRate = 176400;
using TransmitAnswer = Swiper1TransmitSearch::Answer;

struct TransmitOutcome {
  Swiper1SearchStep step;
  int speed = 0;
  std::vector<int> probes;
  int wakeTones = 0;
};

// Runs a search against a reader that answers each probed S with answer(S).
TransmitOutcome runTransmit(Swiper1TransmitSearch search, const std::function<TransmitAnswer(int)>& answer) {
  TransmitOutcome out;
  // The cap of 200 rounds ends a search that would loop; its last step is then neither Done nor
  // Failed, so a test that expects either one fails instead of hanging.
  for (int guard = 0; guard < 200; ++guard) {
    out.probes.push_back(search.speed());
    out.step = search.next(answer(search.speed()));
    if (out.step.what == Swiper1SearchStep::WakeAndProbe) ++out.wakeTones;
    if (out.step.what == Swiper1SearchStep::Done || out.step.what == Swiper1SearchStep::Failed) break;
  }
  out.speed = search.speed();
  return out;
}

std::function<TransmitAnswer(int)> acceptsFrom(int minimum) {
  return [minimum](int S) { return S >= minimum ? TransmitAnswer::LongTone : TransmitAnswer::Other; };
}

TEST(Swiper1TransmitSearchTest, AFullSearchEndsAtAnAcceptedSpeedCloseToTheReadersMinimum) {
  // L = 176400 / 20000 = 8, U = 176400 / 2000 = 88; the first probe is (2L + U) / 3 = 34.
  TransmitOutcome first =
      runTransmit(Swiper1TransmitSearch(Swiper1CalibrationKind::Full, 20, kTransmitRate), acceptsFrom(11));
  EXPECT_EQ(first.probes.front(), 34);
  // 11 is accepted, but its distance to L is 11 - 8 = 3, one too wide to stop. Then 9 and 10 are
  // refused, which leaves U - L = 1, so the search goes back to its best speed, and the second
  // long tone at 11 ends it.
  EXPECT_EQ(first.probes, (std::vector<int>{34, 21, 14, 11, 9, 10, 11}));
  EXPECT_EQ(first.step.what, Swiper1SearchStep::Done);
  EXPECT_EQ(first.speed, 11);

  for (int minimum = 9; minimum < 88; ++minimum) {
    TransmitOutcome o =
        runTransmit(Swiper1TransmitSearch(Swiper1CalibrationKind::Full, 20, kTransmitRate), acceptsFrom(minimum));
    ASSERT_EQ(o.step.what, Swiper1SearchStep::Done) << minimum;
    EXPECT_GE(o.speed, minimum);
    EXPECT_LE(o.speed, minimum + 2);
    EXPECT_LE(o.probes.size(), 12u) << minimum;
  }
}

TEST(Swiper1TransmitSearchTest, SlowerAndRefineStartFromTheCurrentSpeed) {
  TransmitOutcome slower =
      runTransmit(Swiper1TransmitSearch(Swiper1CalibrationKind::Slower, 20, kTransmitRate), acceptsFrom(11));
  // Slower sets the lower bound to the speed it starts at, so the first long tone leaves a gap of
  // 0 and 21 is the only probe.
  EXPECT_EQ(slower.probes, std::vector<int>{21});
  EXPECT_EQ(slower.speed, 21);

  TransmitOutcome refine =
      runTransmit(Swiper1TransmitSearch(Swiper1CalibrationKind::Refine, 20, kTransmitRate), acceptsFrom(11));
  EXPECT_EQ(refine.probes, std::vector<int>{20});
  EXPECT_EQ(refine.step.what, Swiper1SearchStep::Done);

  // A refused saved speed turns the refine search into a full one.
  TransmitOutcome stale =
      runTransmit(Swiper1TransmitSearch(Swiper1CalibrationKind::Refine, 12, kTransmitRate), acceptsFrom(30));
  EXPECT_EQ(stale.probes.at(1), 34);
  EXPECT_EQ(stale.step.what, Swiper1SearchStep::Done);
  EXPECT_GE(stale.speed, 30);
  EXPECT_LE(stale.speed, 32);

  // Stepping slower stops at the largest single-byte speed.
  EXPECT_EQ(Swiper1TransmitSearch(Swiper1CalibrationKind::Slower, 255, kTransmitRate).speed(), 255);
}

TEST(Swiper1TransmitSearchTest, AReaderThatRefusesEverythingBelowTheUpperBoundGivesMinus31) {
  // The upper bound U = rate / 2000 itself is never probed.
  for (int minimum : {88, 1000}) {
    // With either minimum the speeds run 34, 61, 74, 81, 84, 86, 87; then 88 - 87 = 1 is below 2
    // and no speed has been accepted.
    TransmitOutcome o =
        runTransmit(Swiper1TransmitSearch(Swiper1CalibrationKind::Full, 20, kTransmitRate), acceptsFrom(minimum));
    EXPECT_EQ(o.step.what, Swiper1SearchStep::Failed) << minimum;
    EXPECT_EQ(o.step.code, -31) << minimum;
  }
}

TEST(Swiper1TransmitSearchTest, SilenceWakesTheReaderOnceAndGivesUpAfterTheFourth) {
  TransmitOutcome o = runTransmit(Swiper1TransmitSearch(Swiper1CalibrationKind::Full, 20, kTransmitRate),
                                  [](int) { return TransmitAnswer::Silence; });
  EXPECT_EQ(o.step.what, Swiper1SearchStep::Failed);
  EXPECT_EQ(o.step.code, -30);
  EXPECT_EQ(o.probes.size(), 4u);
  EXPECT_EQ(o.wakeTones, 1);

  // The count is not reset by answers in between.
  int calls = 0;
  TransmitOutcome mixed =
      runTransmit(Swiper1TransmitSearch(Swiper1CalibrationKind::Full, 20, kTransmitRate), [&](int S) {
        return ++calls % 2 == 1 ? TransmitAnswer::Silence
                                : (S >= 11 ? TransmitAnswer::LongTone : TransmitAnswer::Other);
      });
  // Odd calls are silent, so silences fall on calls 1, 3, 5 and 7, and the fourth of them fails
  // the search although 34, 21 and 14 were accepted in between.
  EXPECT_EQ(mixed.step.code, -30);
  EXPECT_EQ(mixed.probes.size(), 7u);
}

TEST(Swiper1TransmitSearchTest, WhenTheBoundsMeetTheSearchGoesBackToTheBestSpeed) {
  // A reader that takes 34 and nothing else: the search narrows down to 33..34 without a new
  // acceptance, then tries its best speed again.
  TransmitOutcome o = runTransmit(Swiper1TransmitSearch(Swiper1CalibrationKind::Full, 20, kTransmitRate),
                                  [](int S) { return S == 34 ? TransmitAnswer::LongTone : TransmitAnswer::Other; });
  EXPECT_EQ(o.step.what, Swiper1SearchStep::Done);
  EXPECT_EQ(o.speed, 34);
  // After 33 is refused the gap is 34 - 33 = 1, so the seventh probe is the best speed and not a
  // new midpoint.
  EXPECT_EQ(o.probes, (std::vector<int>{34, 21, 27, 30, 32, 33, 34}));
}

}  // namespace
}  // namespace nvx::reader
