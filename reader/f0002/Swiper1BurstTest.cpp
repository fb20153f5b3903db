/*
 * Checks the half-cycle lists and the rendered samples against values worked out by hand, mostly
 * at 176,400 frames a second. Several tests index the list by position, so they depend on the
 * order and count of the marks: with the default preamble, 4 + 16 + 2 + 8 = 30 entries come before
 * the first data bit. The rendering tests fill the buffer with 7 first, to show which values were
 * left alone.
 */
#include "reader/f0002/Swiper1Burst.h"

#include <gtest/gtest.h>

#include <numeric>

namespace nvx::reader {
namespace {

constexpr uint32_t kBurstRate = 176400;

TEST(Swiper1BurstTest, DurationsAreWholeFramesRoundedDown) {
  // 352.8 is cut to 352, and 123.48 for 700 us to 123.
  EXPECT_EQ(Swiper1Burst::frames(2000, kBurstRate), 352u);
  EXPECT_EQ(Swiper1Burst::frames(250, kBurstRate), 44u);
  EXPECT_EQ(Swiper1Burst::frames(700, kBurstRate), 123u);
  EXPECT_EQ(Swiper1Burst::frames(500, kBurstRate), 88u);
  EXPECT_EQ(Swiper1Burst::frames(2000, 44100), 88u);
}

TEST(Swiper1BurstTest, ABurstHasItsMarksThenNineHalfCyclesPerByte) {
  const uint8_t byte = 0xA5;  // 1010 0101: four 1s, so the parity half-cycle is a 1
  auto hc = Swiper1Burst::halfCycles(std::span(&byte, 1), 20, kBurstRate);
  std::vector<uint32_t> expected;
  expected.insert(expected.end(), 4, 352);
  expected.insert(expected.end(), 16, 44);
  expected.push_back(123);
  expected.push_back(352);
  expected.insert(expected.end(), 7, 30);
  expected.push_back(50);
  // The eight bits of 0xA5, 20 for a 1 and 30 for a 0, then the parity 1.
  for (uint32_t h : {20, 30, 20, 30, 30, 20, 30, 20, 20}) expected.push_back(h);
  expected.insert(expected.end(), 2, 352);
  EXPECT_EQ(hc, expected);

  auto probe = Swiper1Burst::halfCycles(std::vector<uint8_t>{0xFF, 0x00, 0xAA, 0x55}, 20, kBurstRate,
                                        Swiper1Burst::kProbePreamble);
  // Counting 44s finds just the preamble, as the other lengths here are 20, 30, 50, 123 and 352.
  EXPECT_EQ(std::count(probe.begin(), probe.end(), 44u), 6);
  EXPECT_EQ(probe.size(), 4u + 6 + 2 + 8 + 4 * 9 + 2);

  // An odd S: a 0 is S + S/2.
  auto odd = Swiper1Burst::halfCycles(std::vector<uint8_t>{0x00}, 9, kBurstRate);
  // Index 22 is the first half-cycle of the start mark: 9 + 9 / 2 = 13 in whole numbers.
  EXPECT_EQ(odd[4 + 16 + 2], 13u);
}

TEST(Swiper1BurstTest, EveryByteCarriesAnOddCountOfOnes) {
  for (int value = 0; value < 256; ++value) {
    const uint8_t byte = static_cast<uint8_t>(value);
    auto hc = Swiper1Burst::halfCycles(std::span(&byte, 1), 16, kBurstRate);
    auto bits = std::span(hc).subspan(4 + 16 + 2 + 8, 9);
    int ones = static_cast<int>(std::count(bits.begin(), bits.end(), 16u));
    EXPECT_EQ(ones % 2, 1) << value;
    uint8_t back = 0;
    // Rebuilds the byte from the first eight half-cycles; at S = 16 a 0 lasts 24.
    for (size_t i = 0; i < 8; ++i) back = static_cast<uint8_t>((back << 1) | (bits[i] == 16u));
    EXPECT_EQ(back, byte);
  }
}

TEST(Swiper1BurstTest, TheWakeToneIsTwoTimesWHalfCyclesBetweenGuards) {
  auto hc = Swiper1Burst::wakeTone(200, kBurstRate);
  ASSERT_EQ(hc.size(), 2u + 400 + 4);
  EXPECT_EQ(std::count(hc.begin(), hc.end(), 88u), 400);
  EXPECT_EQ(hc.front(), 352u);
  EXPECT_EQ(hc.back(), 352u);
}

TEST(Swiper1BurstTest, RendersAlternatingLevelsTwoValuesPerFrame) {
  std::vector<uint32_t> hc{3, 1, 2};
  std::vector<int16_t> out(20, 7);
  auto written = Swiper1Burst::render(hc, out);
  ASSERT_TRUE(written);
  // 3 + 1 + 2 = 6 frames of two values each, so the last eight of the 20 stay 7.
  EXPECT_EQ(*written, 12u);
  const int16_t A = Swiper1Burst::kAmplitude;
  std::vector<int16_t> expected{A, A, A, A, A, A, -A, -A, A, A, A, A, 7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(out, expected);
}

TEST(Swiper1BurstTest, ABurstThatDoesNotFitIsRefusedBeforeAnythingIsWritten) {
  std::vector<int16_t> out(11, 7);
  EXPECT_FALSE(Swiper1Burst::render(std::vector<uint32_t>{3, 1, 2}, out));
  EXPECT_EQ(out, std::vector<int16_t>(11, 7));

  // The largest burst at the slowest half-bit does not fit the modem's buffer of 1,920,000 values.
  std::vector<uint8_t> bytes(Swiper1Burst::kMaxBytes, 0x00);
  auto slow = Swiper1Burst::halfCycles(bytes, 255, kBurstRate);
  // A zero byte at S = 255 takes 8 * 382 + 255 = 3,311 frames, so 500 of them need 3,311,000
  // values. At S = 20 it takes 260 frames, or 260,000 values for 500 bytes, before the marks.
  EXPECT_GT(Swiper1Burst::totalFrames(slow) * 2, 1920000u);
  auto fast = Swiper1Burst::halfCycles(bytes, 20, kBurstRate);
  EXPECT_LT(Swiper1Burst::totalFrames(fast) * 2, 1920000u);

  EXPECT_TRUE(Swiper1Burst::halfCycles(std::vector<uint8_t>(Swiper1Burst::kMaxBytes + 1, 0), 20, kBurstRate).empty());
  EXPECT_TRUE(Swiper1Burst::halfCycles(std::vector<uint8_t>{1}, 0, kBurstRate).empty());
}

}  // namespace
}  // namespace nvx::reader
