/*
 * Records a simulated card reply with disturbances on the line and demodulates it twice, as it is
 * and after conditioning. Comparing the two shows that the conditioner makes the difference, and
 * not a demodulator that could read the line anyway.
 */
#include "reader/f0003/NLLineConditioner.h"

#include <gtest/gtest.h>

#include <cmath>

#include "reader/f0003/NLDemodulator.h"
#include "reader/testing/NLSignalTestSupport.h"
#include "standin/SimulatedReader0003.h"

namespace nvx::reader {
namespace {

using Samples = std::vector<int16_t>;
using standin::SimulatedReader0003;

// A card message: long enough that noise has its chances.
const std::vector<uint8_t> kReply = SimulatedReader0003::cardMessage(
    standin::Reader0003Card::testCard(), std::vector<uint8_t>(8, 0x31), std::vector<uint8_t>(8, 0x42), false);

// The reply as recorded: offset, 50 Hz hum and white noise on the line.
Samples recorded(double gain, double dc, double hum, double noise, uint32_t seed) {
  return testing::recordedReply(kReply, gain, 0, false, 2000, 2000, {dc, hum, noise, seed});
}

// Exactly one message, equal byte for byte; an extra message counts as a failure too.
bool decodes(const Samples& s) {
  auto got = NLDemodulator::demodulate(s);
  return got.size() == 1 && got[0] == kReply;
}

Samples conditioned(Samples s) {
  // A new conditioner for each recording, so no level or sign is left over from the one before.
  NLLineConditioner c;
  // In two buffers: the state carries over.
  c.process(std::span<int16_t>(s).first(s.size() / 2));
  c.process(std::span<int16_t>(s).subspan(s.size() / 2));
  return s;
}

TEST(NLLineConditionerTest, AnOffsetOrHumThatSinksOnePolaritysPeaksIsTakenOut) {
  struct Case {
    const char* name;
    double dc;
    double hum;
  } cases[] = {{"offset", 0.05, 0}, {"hum", 0, 0.06}, {"both", -0.03, 0.04}};
  for (const auto& c : cases) {
    // The low gain matters: it leaves the peaks so little room that an offset a quarter as large
    // already makes the raw line unreadable.
    const Samples s = recorded(0.2, c.dc, c.hum, 0, 1);
    EXPECT_FALSE(decodes(s)) << c.name << ": the line as it is";
    EXPECT_TRUE(decodes(conditioned(s))) << c.name;
  }
  EXPECT_TRUE(decodes(conditioned(recorded(0.5, 0, 0, 0, 1)))) << "a clean line stays readable";
}

TEST(NLLineConditionerTest, NoiseNearTheZeroCrossingsNoLongerSplitsHalfWaves) {
  int raw = 0, clean = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    // 10 dB as an amplitude ratio is 3.16, so the noise is 0.5 / 3.16 = 0.158.
    const Samples s = recorded(0.5, 0, 0, 0.5 / std::pow(10.0, 10.0 / 20), seed);  // 10 dB
    raw += decodes(s);
    clean += decodes(conditioned(s));
  }
  // Both bounds are needed: the first shows the noise is strong enough to matter, the second that
  // conditioning overcomes it.
  EXPECT_LE(raw, 6) << clean;
  EXPECT_GE(clean, 19) << raw;
}

}  // namespace
}  // namespace nvx::reader
