/*
 * Draws swipes of a known track as 16-bit samples and checks that the decoder gives the same track
 * back in both directions, at several speeds and levels and with noise. Signals too weak or too
 * short, and an output too small, must give -1. The character rules are tested without a signal:
 * bitsOf makes bit strings, some are spoiled in one place, and track2FromBits must return the
 * track or nothing.
 */
#include "reader/f0003/NLF2FDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "reader/testing/NLSignalTestSupport.h"
#include "standin/SimulatedReader0003.h"

namespace nvx::reader {
namespace {

using Samples = std::vector<int16_t>;
using standin::SimulatedReader0003;

const std::string kF2FTrack = standin::Reader0003Card::testCard().track2();

Samples stripe(std::string_view track, bool backwards, double bitSamples, double acceleration, double amplitude,
               double noise = 0) {
  std::vector<float> x(600, 0.0f);
  SimulatedReader0003::renderStripe(track, backwards, bitSamples, acceleration, amplitude, x);
  x.resize(x.size() + 600, 0.0f);
  return testing::toRecorded(x, {.noise = noise});
}

std::string f2fDecode(const Samples& s) {
  // Room for the longest track, 49 characters, and its closing zero. A failure becomes the text
  // "-1", so both outcomes compare as strings.
  char out[50];
  const int n = decode_f2f_track2(s.data(), s.size(), out, sizeof out);
  return n < 0 ? std::string("-1") : std::string(out, static_cast<size_t>(n));
}

TEST(NLF2FDecoderTest, ASynthesizedTrackTwoDecodesForwardsAndBackwards) {
  struct Case {
    const char* name;
    bool backwards;
    double bitSamples;
    double acceleration;
    double amplitude;
    double noise;
  } cases[] = {
      {"forwards", false, 20, 0.15, 0.5, 0},
      {"backwards", true, 20, 0.15, 0.5, 0},
      {"slow swipe", false, 40, 0.3, 0.5, 0},
      {"fast swipe", true, 10, 0.0, 0.5, 0},
      {"slowing down", false, 16, -0.25, 0.5, 0},
      {"weak head", false, 20, 0.1, 0.06, 0},
      {"noisy line", true, 20, 0.1, 0.5, 0.02},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f2fDecode(stripe(kF2FTrack, c.backwards, c.bitSamples, c.acceleration, c.amplitude, c.noise)), kF2FTrack)
        << c.name;
  }
}

TEST(NLF2FDecoderTest, NoSwipeOrTooShortASignalGivesNothing) {
  EXPECT_EQ(f2fDecode(Samples(20000, 0)), "-1");
  // Under the strong level, or 800 samples at most between the signal's bounds.
  EXPECT_EQ(f2fDecode(stripe(kF2FTrack, false, 20, 0, 0.012)), "-1");
  // Three characters and the LRC are 20 bits, only 100 samples at 5 samples a bit, besides the
  // zeros around them.
  EXPECT_EQ(f2fDecode(stripe(";1?", false, 5, 0, 0.5)), "-1");
  Samples s = stripe(kF2FTrack, false, 20, 0, 0.5);
  char small[10];
  EXPECT_EQ(decode_f2f_track2(s.data(), s.size(), small, sizeof small), -1);
  EXPECT_EQ(decode_f2f_track2(nullptr, 0, small, sizeof small), -1);
}

// The character rules on bit strings: 5 bits per character, 4 data bits least significant
// first and odd parity; the start sentinel after more than 4 zeros; the LRC after the end.
std::string bitsOf(std::string_view track, int lrcFlip = 0, int zeros = 10) {
  std::string bits = SimulatedReader0003::stripeBits(track);
  // Cuts the 25 leading zeros down to the number asked for: 10 drops 15 bits, 4 drops 21. Above 25
  // the unsigned subtraction would wrap and substr would throw.
  bits = bits.substr(25 - static_cast<size_t>(zeros));
  if (lrcFlip) {
    const size_t lrc = static_cast<size_t>(zeros) + 5 * track.size();
    // Two flips in one character keep its count of ones odd, so only the LRC comparison can reject
    // the track.
    bits[lrc] = bits[lrc] == '1' ? '0' : '1';
    bits[lrc + 4] = bits[lrc + 4] == '1' ? '0' : '1';  // parity still right
  }
  return bits;
}

TEST(NLF2FDecoderTest, TrackCharactersNeedParityTheEndSentinelAndTheLrc) {
  std::string badParity = bitsOf(kF2FTrack);
  // After 10 zeros, the character at index 3 starts at bit 25, and bit 29 is its parity bit.
  badParity[10 + 5 * 3 + 4] = badParity[10 + 5 * 3 + 4] == '1' ? '0' : '1';
  std::string reversed = bitsOf(kF2FTrack);
  std::reverse(reversed.begin(), reversed.end());
  // One character over kMaxCharacters; the next string is exactly at the limit.
  const std::string fifty = ";" + std::string(48, '1') + "?";
  const std::string fortyNine = ";" + std::string(47, '1') + "?";
  struct Case {
    const char* name;
    std::string bits;
    std::string track;
  } cases[] = {
      {"whole", bitsOf(kF2FTrack), kF2FTrack},
      {"reversed", reversed, kF2FTrack},
      {"wrong LRC", bitsOf(kF2FTrack, 1), ""},
      {"wrong parity", badParity, ""},
      {"only 4 zeros before the start", bitsOf(kF2FTrack, 0, 4), ""},
      {"49 characters", bitsOf(fortyNine), fortyNine},
      {"50 characters", bitsOf(fifty), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(f2f::track2FromBits(c.bits), c.track) << c.name;
}

}  // namespace
}  // namespace nvx::reader
