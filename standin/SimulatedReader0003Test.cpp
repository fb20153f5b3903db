/*
 * Checks the simulated reader by building the phone's signal as plain high and low levels and
 * playing it in small buffers, first speak() and then hear(), on one reader object. PhoneSignal
 * encodes tones, bytes and whole commands without using the reader's decoder; the fixture collects
 * what the reader says and compares it with the expected half-cells. Tests then look at the
 * counters, the arming and the recorded commands. The last test compares stripe bits and the CRC
 * with fixed values.
 */
#include "standin/SimulatedReader0003.h"

#include <gtest/gtest.h>

#include <cmath>

namespace standin {
namespace {

constexpr double kRate0003 = 48000;
constexpr float kLevel = 0.85f;  // the phone's output at the reader's volume

// The phone's side, written here on its own: levels of the left channel (+1 high, -1 low).
struct PhoneSignal {
  std::vector<int> levels;

  void run(size_t frames, int level) { levels.insert(levels.end(), frames, level); }
  // A cycle of 20 frames at 48,000 frames/s is 2,400 Hz, and each half of 10 lies inside the
  // reader's window of 8 to 12.
  void tone2400(size_t cycles) {
    for (size_t i = 0; i < cycles; ++i) {
      run(10, -1);
      run(10, 1);
    }
  }
  // Half-waves of 20 frames keep the reader powered but are too long to count as the wake-up tone.
  void idle(size_t frames) {
    for (size_t i = 0; i < frames; ++i) levels.push_back((i / 20) % 2 == 0 ? 1 : -1);
  }
  // Start, eight data bits, parity and the high tail add up to 5 + 40 + 5 + 30 = 80 frames, the
  // spacing the reader demands between code bytes.
  void byte(uint8_t b, bool breakParity = false) {
    run(5, -1);
    int ones = 0;
    for (int i = 0; i < 8; ++i) {
      const int bit = (b >> i) & 1;
      ones += bit;
      run(5, bit ? 1 : -1);
    }
    run(5, (ones % 2 == 1) != breakParity ? 1 : -1);
    run(30, 1);
  }
  // The frame's code bytes, then the whole signal once more inverted, as the phone sends it.
  void command(const Bytes& frame, bool withRepeat = true) {
    const size_t from = levels.size();
    // A tone's last falling edge may have begun a byte in the reader, which takes 53 samples to
    // finish; 80 high frames outlast it, so the next falling edge is a real start bit.
    run(80, 1);
    for (int i = 0; i < 3; ++i) byte(0xBD);
    for (uint8_t b : frame) {
      for (int shift : {4, 0}) {
        uint8_t code = 0;
        // Puts 10 for a 1 and 01 for a 0, high nibble first, so A5 becomes 99 and 66.
        for (int bit = 3; bit >= 0; --bit) code = static_cast<uint8_t>((code << 2) | ((((b >> shift) >> bit) & 1) ? 2 : 1));
        byte(code);
      }
    }
    // Marks the end of the first copy before the tone is added, so the repeat inverts the lead-in
    // and the bytes only. The 20 half-cycles of that tone are too few to wake the reader.
    const size_t to = levels.size();
    tone2400(10);
    if (withRepeat) {
      for (size_t i = from; i < to; ++i) levels.push_back(-levels[i]);
    }
    tone2400(10);
  }
};

class SimulatedReader0003Test : public ::testing::Test {
 protected:
  std::unique_ptr<SimulatedReader0003> reader_ = std::make_unique<SimulatedReader0003>();
  std::vector<float> spoken_;

  // Plays the signal, then 200 ms of idle tone, in buffers of 10 ms as the audio engine does.
  void play(PhoneSignal s) {
    // Keeps the power on while the reply drains: its gap of 960 frames and 185 half-cells of 5
    // samples need 1,885 of these 9,600 frames.
    s.idle(static_cast<size_t>(0.2 * kRate0003));
    std::vector<float> left, right;
    for (int l : s.levels) {
      left.push_back(kLevel * static_cast<float>(l));
      right.push_back(-kLevel * static_cast<float>(l));
    }
    std::vector<float> mic;
    for (size_t at = 0; at < left.size(); at += 480) {
      const size_t n = std::min<size_t>(480, left.size() - at);
      mic.assign(n, 0.0f);
      // The reader speaks before it hears the same stretch, so an answer can begin in the
      // following buffer at the earliest.
      reader_->speak(mic, kRate0003);
      spoken_.insert(spoken_.end(), mic.begin(), mic.end());
      reader_->hear(std::span<const float>(left).subspan(at, n), std::span<const float>(right).subspan(at, n), kRate0003);
    }
  }
  void silence(size_t frames) {
    std::vector<float> zero(frames, 0.0f);
    reader_->hear(zero, zero, kRate0003);
  }
  static PhoneSignal startCommand(bool wake = true, bool withRepeat = true) {
    PhoneSignal s;
    if (wake) s.tone2400(100);
    s.command(SimulatedReader0003::frame(Bytes{0x3D, 0x00}), withRepeat);
    return s;
  }
  // Whether the spoken sound holds the message's half-cells (read in the middle of each).
  bool said(const Bytes& message) const {
    // Finds the first sample of the sync behind the quiet gap. With the default amplitude of 0.5
    // that sample is already about 0.44, well over the threshold, and there is no noise to trip it
    // earlier.
    size_t start = 0;
    while (start < spoken_.size() && std::fabs(spoken_[start]) < 0.1f) ++start;
    const auto cells = SimulatedReader0003::replyHalfCells(message);
    if (start + cells.size() * 5 > spoken_.size()) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
      // Only the sign is compared, at the third of each half-cell's 5 samples, so the rounded
      // edges do not matter.
      if ((spoken_[start + 5 * i + 2] > 0) != (cells[i] > 0)) return false;
    }
    return true;
  }
};

TEST_F(SimulatedReader0003Test, AnAwakeReaderAnswersTheStartCommandWithItsKsnAndIsArmedOnceItIsSaid) {
  // The tone's 200 half-cycles give one wake-up, and the inverted repeat adds no second command on
  // the left channel.
  play(startCommand());
  EXPECT_EQ(reader_->wakeUpsHeard(), 1);
  EXPECT_EQ(reader_->commands(), std::vector<Bytes>{Bytes({0x3D, 0x00})});
  EXPECT_TRUE(said(SimulatedReader0003::ksnReply(SimulatedReader0003::Config{}.ksn)));
  EXPECT_TRUE(reader_->isArmed());
}

TEST_F(SimulatedReader0003Test, WithoutTheWakeUpToneACommandIsHeardButNotAnswered) {
  play(startCommand(false));
  EXPECT_EQ(reader_->startCommandsHeard(), 1);
  EXPECT_FALSE(reader_->isArmed());
  // Exact zeros can be expected because nothing was queued and the default noise is 0.
  EXPECT_TRUE(std::all_of(spoken_.begin(), spoken_.end(), [](float x) { return x == 0.0f; }));
}

TEST_F(SimulatedReader0003Test, AReaderWiredTheOtherWayRoundHearsTheInvertedRepeat) {
  reader_ = std::make_unique<SimulatedReader0003>(SimulatedReader0003::Config{.wiredReversed = true});
  play(startCommand(true, false));
  EXPECT_EQ(reader_->startCommandsHeard(), 0) << "the first copy is upside down for it";
  play(startCommand(true, true));
  EXPECT_EQ(reader_->startCommandsHeard(), 1);
}

TEST_F(SimulatedReader0003Test, FramesThatDoNotCheckAreNoCommands) {
  Bytes badCheck = SimulatedReader0003::frame(Bytes{0x3D, 0x00});
  // Index 5 is the check byte in A5 00 02 3D 00, check, 5A.
  badCheck[5] ^= 1;
  PhoneSignal s;
  s.tone2400(100);
  s.command(badCheck);
  play(s);
  EXPECT_TRUE(reader_->commands().empty());
}

TEST_F(SimulatedReader0003Test, SilenceTakesThePowerAndTheArmingAway) {
  play(startCommand());
  ASSERT_TRUE(reader_->isArmed());
  // 1,440 quiet frames, more than the 960 the reader tolerates.
  silence(static_cast<size_t>(0.03 * kRate0003));
  EXPECT_FALSE(reader_->isPowered());
  EXPECT_FALSE(reader_->isArmed());
  EXPECT_FALSE(reader_->swipe());

  // A raw-stripe reader plays the stripe whenever it is swiped.
  reader_ = std::make_unique<SimulatedReader0003>(SimulatedReader0003::Config{.raw = true});
  EXPECT_TRUE(reader_->swipe());
  // One second of microphone sound has room for the 14,400 samples of gap before the stripe and
  // the at most 5,060 samples of the stripe itself.
  std::vector<float> mic(48000);
  reader_->speak(mic, kRate0003);
  EXPECT_GT(*std::max_element(mic.begin(), mic.end()), 0.4f);
}

TEST_F(SimulatedReader0003Test, StripeBitsAreF2FCharactersWithOddParityAndTheLrc) {
  // ';' 11 (1101, parity 0), '1' (1000, 0), '?' 15 (1111, 1), LRC 11 ^ 1 ^ 15 = 5 (1010, 1).
  EXPECT_EQ(SimulatedReader0003::stripeBits(";1?"),
            std::string(25, '0') + "11010" + "10000" + "11111" + "10101" + std::string(25, '0'));
  // The published check value of CRC-8/MAXIM for these nine digits.
  EXPECT_EQ(SimulatedReader0003::crc8(Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0xA1);
}

}  // namespace
}  // namespace standin
