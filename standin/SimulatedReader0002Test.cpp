/*
 * Plays hand-made phone bursts to the reader and checks what it records and says. Burst lays out
 * half-cycle lengths in samples, play turns them into a square wave and exchanges it with the
 * reader in 10 ms buffers, and the tests then read said(), commands() and the state getters. The
 * bursts are built without the reader's own interval code; only the frame bytes come from it. A
 * test that expects answers has to call wake first, and use, if needed, before that.
 */
#include "standin/SimulatedReader0002.h"

#include <gtest/gtest.h>

#include <cmath>

namespace standin {
namespace {

using Said0002 = SimulatedReader0002::Said;
constexpr double kRate0002 = 176400;

// The phone's side, written here on its own: half-cycle lengths in frames.
std::vector<int> frames(std::initializer_list<std::pair<int, double>> runs) {
  std::vector<int> out;
  // Cuts to whole samples, as "frames" here means audio samples: 250 us becomes 44, 500 us 88, 700
  // us 123 and 2000 us 352. The error is far inside the reader's tolerances.
  for (auto [count, micros] : runs) out.insert(out.end(), count, static_cast<int>(micros * kRate0002 / 1e6));
  return out;
}

// One burst as the phone would send it. S is in samples, so the default 12 is 68 us; a preamble of
// 16 marks a frame and one of 6 a probe. The two flags spoil the burst in ways the reader must
// notice.
struct Burst {
  int S = 12;
  int preamble = 16;
  double sync = 700;
  std::vector<uint8_t> bytes;
  bool breakParity = false;
  bool unevenStartMark = false;

  std::vector<int> halfCycles() const {
    std::vector<int> hc = frames({{4, 2000}, {preamble, 250}, {1, sync}, {1, 2000}});
    // Whole-number halves: S = 12 gives 18, but S = 11 gives 16 and not 16.5, so the reader
    // measures a slightly shorter S.
    const int zero = S + S / 2;
    // Doubling one of the seven raises their mean from 18 to about 20.6, and the odd one, at 36,
    // is far outside the 20 % allowed.
    for (int i = 0; i < 7; ++i) hc.push_back(unevenStartMark && i == 3 ? 2 * zero : zero);
    hc.push_back(zero + S);
    for (uint8_t b : bytes) {
      int ones = 0;
      for (int bit = 7; bit >= 0; --bit) {
        bool set = (b >> bit) & 1;
        ones += set;
        hc.push_back(set ? S : zero);
      }
      bool parityOne = ones % 2 == 0;
      // Turns the parity of every byte, so the first byte is already wrong.
      if (breakParity) parityOne = !parityOne;
      hc.push_back(parityOne ? S : zero);
    }
    // These long half-cycles tell the reader where the data ends.
    auto tail = frames({{2, 2000}});
    hc.insert(hc.end(), tail.begin(), tail.end());
    return hc;
  }
};

std::vector<uint8_t> frame(std::vector<uint8_t> payload) { return SimulatedReader0002::frame(payload); }

class SimulatedReader0002Test : public ::testing::Test {
 protected:
  std::unique_ptr<SimulatedReader0002> reader_ = std::make_unique<SimulatedReader0002>();
  double volume_ = 0.9;

  // The new reader is asleep and has an empty log, so anything done before this call is lost.
  void use(SimulatedReader0002::Config config) { reader_ = std::make_unique<SimulatedReader0002>(std::move(config)); }

  // Plays half-cycles, then 60 ms of silence, in buffers of 10 ms as the audio engine does.
  void play(const std::vector<int>& hc) {
    std::vector<float> x;
    float level = static_cast<float>(volume_);
    for (int h : hc) {
      x.insert(x.end(), static_cast<size_t>(h), level);
      level = -level;
    }
    // Far longer than the 3 ms of silence that end a burst, so the message is decoded before play
    // returns.
    x.insert(x.end(), static_cast<size_t>(0.06 * kRate0002), 0.0f);
    std::vector<float> mic(1764);
    for (size_t at = 0; at < x.size(); at += 1764) {
      size_t n = std::min<size_t>(1764, x.size() - at);
      mic.assign(n, 0.0f);
      // Speaking comes before hearing, so an answer caused by one buffer is heard from the next
      // one on. The reader logs an answer when it queues it, so said() is complete even if the
      // sound is not played out yet.
      reader_->speak(mic, kRate0002);
      spoken_.insert(spoken_.end(), mic.begin(), mic.end());
      std::span<const float> block(x.data() + at, n);
      reader_->hear(block, block, kRate0002);
    }
  }
  // 400 half-cycles, well above the 100 the reader asks for.
  void wake() { play(frames({{2, 2000}, {400, 500}, {4, 2000}})); }
  void send(const Burst& b) { play(b.halfCycles()); }
  std::vector<Said0002> said() const {
    std::vector<Said0002> out;
    for (const auto& u : reader_->said()) out.push_back(u.what);
    return out;
  }
  std::vector<float> spoken_;
};

const std::vector<uint8_t> kProbe{0xFF, 0x00, 0xAA, 0x55};

TEST_F(SimulatedReader0002Test, AnswersNothingUntilItHasHeardTheWakeTone) {
  send({.preamble = 6, .bytes = kProbe});
  EXPECT_TRUE(reader_->said().empty());
  // The probe was heard and counted, though the sleeping reader gave no answer.
  EXPECT_EQ(reader_->probesHeard(), 1);
  wake();
  EXPECT_TRUE(reader_->isAwake());
  send({.preamble = 6, .bytes = kProbe});
  EXPECT_EQ(said(), std::vector<Said0002>{Said0002::LongTone});
  // The start mark's 18 samples divided by 1.5 give 12 samples, or 68.0 us.
  EXPECT_NEAR(reader_->halfBitMicros(), 12 * 1e6 / kRate0002, 1.0);
}

TEST_F(SimulatedReader0002Test, AcceptsProbesAtOrAboveItsMinimumHalfBitOnly) {
  wake();
  // 60 us is 10.6 frames.
  struct Case {
    int S;
    std::vector<uint8_t> bytes;
    Said0002 answer;
  };
  // With S = 10 the reader measures 56.7 us and refuses. With S = 11 the start mark has 16
  // samples, which give 10.67 samples or 60.5 us, just enough. The last two have a good length but
  // a wrong or missing byte.
  const Case cases[] = {{10, kProbe, Said0002::Refusal}, {11, kProbe, Said0002::LongTone}, {40, kProbe, Said0002::LongTone},
                        {20, {0xFF, 0x00, 0xAA, 0x54}, Said0002::Refusal}, {20, {0xFF, 0x00, 0xAA}, Said0002::Refusal}};
  for (const Case& c : cases) {
    size_t before = reader_->said().size();
    send({.S = c.S, .preamble = 6, .bytes = c.bytes});
    ASSERT_EQ(reader_->said().size(), before + 1) << c.S;
    EXPECT_EQ(reader_->said().back().what, c.answer) << c.S;
  }
}

TEST_F(SimulatedReader0002Test, AcknowledgesAGoodFrameAndAnswersItsCommand) {
  wake();
  send({.bytes = frame({0xE1, 0x06, 0x02})});
  auto s = reader_->said();
  // One frame brings two utterances, the acknowledgement and then the reply.
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].what, Said0002::Acknowledge);
  EXPECT_EQ(s[1].what, Said0002::Reply);
  EXPECT_EQ(s[1].payload, (std::vector<uint8_t>{0xCB, 0xC3, 0x20, 0x13, 0x06, 0x01, 0x00, 0x42, 0x90, 0x00}));
  EXPECT_EQ(reader_->commands(), (std::vector<std::vector<uint8_t>>{{0xE1, 0x06, 0x02}}));

  // The resend request brings the same reply again.
  send({.bytes = {0x02}});
  ASSERT_EQ(reader_->said().size(), 3u);
  EXPECT_EQ(reader_->said().back().payload, s[1].payload);
}

TEST_F(SimulatedReader0002Test, AsksForAResendOfAnythingItCannotReadOrCheck) {
  wake();
  auto badCheck = frame({0xE1, 0x06, 0x02});
  badCheck.back() ^= 1;
  auto badLength = frame({0xE1, 0x06, 0x02});
  // The frame still has 3 payload bytes, so its size does not match; the check fails as well,
  // since it covers the length.
  badLength[2] = 4;
  struct Case {
    const char* name;
    Burst burst;
  };
  // Each case fails at another step of the decoding, yet each must bring exactly one resend
  // request. The 1400 us mark is outside 490 to 910 us, and S = 8 is 45 us, below the minimum of
  // 60.
  const Case cases[] = {
      {"wrong check byte", {.bytes = badCheck}},
      {"wrong length", {.bytes = badLength}},
      {"a parity error", {.bytes = frame({0xE1, 0x06, 0x02}), .breakParity = true}},
      {"an uneven start mark", {.bytes = frame({0xE1, 0x06, 0x02}), .unevenStartMark = true}},
      {"no 700 us mark", {.sync = 1400, .bytes = frame({0xE1, 0x06, 0x02})}},
      {"a half-bit shorter than it reads", {.S = 8, .bytes = frame({0xE1, 0x06, 0x02})}},
  };
  for (const Case& c : cases) {
    size_t before = reader_->said().size();
    send(c.burst);
    ASSERT_EQ(reader_->said().size(), before + 1) << c.name;
    EXPECT_EQ(reader_->said().back().what, Said0002::ResendRequest) << c.name;
  }
  // Only frames that pass the check are recorded as commands.
  EXPECT_TRUE(reader_->commands().empty());

  // Preambles of other lengths are not for it at all.
  for (int preamble : {3, 10, 30}) {
    size_t before = reader_->said().size();
    // 3, 10 and 30 lie outside both accepted ranges, 5 to 8 and 12 to 20, so not even a resend
    // request follows.
    send({.preamble = preamble, .bytes = frame({0xE1, 0x06, 0x02})});
    EXPECT_EQ(reader_->said().size(), before) << preamble;
  }
}

TEST_F(SimulatedReader0002Test, ReadsThroughItsOwnClockBeingTwoPercentOff) {
  for (double error : {0.02, -0.02}) {
    SimulatedReader0002::Config config;
    // The error stretches or shrinks all half-cycles alike, and S is learnt from the same burst,
    // so the bits still come out right.
    config.clockError = error;
    use(config);
    wake();
    send({.bytes = frame({0xE1, 0x06, 0x02})});
    ASSERT_EQ(reader_->said().size(), 2u) << error;
    EXPECT_EQ(reader_->said()[0].what, Said0002::Acknowledge) << error;
  }
}

TEST_F(SimulatedReader0002Test, ArmsForACardAndAnswersASwipeOnce) {
  wake();
  EXPECT_FALSE(reader_->swipe()) << "nothing asked for a card";
  send({.bytes = frame({0xE1, 0x02, 0x86, 0x03, 0x09, 0x01, 1, 2, 3, 4, 5, 6, 7, 8})});
  EXPECT_TRUE(reader_->isArmed());
  EXPECT_EQ(reader_->lastRandom(), (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(said(), std::vector<Said0002>{Said0002::Acknowledge}) << "no reply until the swipe";

  EXPECT_TRUE(reader_->swipe());
  // The first swipe used up the armed read.
  EXPECT_FALSE(reader_->swipe());
  auto reply = reader_->said().back();
  EXPECT_EQ(reply.what, Said0002::Reply);
  EXPECT_EQ(reply.payload, SimulatedReader0002::cardReply(Reader0002Card::testCard()));
  // The first six digits 622202, the last four 0123, the expiry 2512 and the two track lengths.
  const std::vector<uint8_t> head{0x62, 0x22, 0x02, 0x01, 0x23, 0x25, 0x12, 37, 104};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), reply.payload.begin()));
  // 9 leading bytes, the block of 32 and the closing 90 00.
  EXPECT_EQ(reply.payload.size(), 9u + 32 + 2);

  send({.bytes = frame({0xE1, 0x02, 0x86, 0x03, 0x09, 0x01, 1, 2, 3, 4, 5, 6, 7, 8})});
  // The read is armed again by the line before, so this shows the stop command disarming it and
  // not a swipe.
  send({.bytes = frame({0xE1, 0x03, 0x02})});
  EXPECT_FALSE(reader_->isArmed());
  EXPECT_EQ(reader_->said().back().payload, (std::vector<uint8_t>{0x90, 0x00}));
}

TEST_F(SimulatedReader0002Test, LearnsTheSpeedCodeAndAnswersThePattern) {
  wake();
  // Two bare bytes, the calibration command and the speed code, with no frame around them.
  send({.bytes = {0x03, 23}});
  ASSERT_EQ(said(), std::vector<Said0002>{Said0002::Pattern});
  EXPECT_EQ(reader_->said().back().code, 23);
  EXPECT_EQ(reader_->speedCode(), 23);
}

TEST_F(SimulatedReader0002Test, FallsAsleepWhenIdleUnlessArmed) {
  SimulatedReader0002::Config config;
  config.sleepAfterSeconds = 0.5;
  use(config);
  wake();
  // The level does not change for 0.6 s, so no burst ends to reset the idle count before it passes
  // 0.5 s.
  play(std::vector<int>(1, static_cast<int>(0.6 * kRate0002)));  // 0.6 s of one level, then silence
  EXPECT_FALSE(reader_->isAwake());

  wake();
  send({.bytes = frame({0xE1, 0x02, 0x86, 0x03, 0x09, 0x01, 1, 2, 3, 4, 5, 6, 7, 8})});
  // The same wait as above, but the armed read now keeps the reader awake.
  play(std::vector<int>(1, static_cast<int>(0.6 * kRate0002)));
  EXPECT_TRUE(reader_->isAwake());
}

TEST_F(SimulatedReader0002Test, AQuietPhoneIsNotHeard) {
  // Below the default hearing threshold of 0.05, so every sample counts as silence.
  volume_ = 0.03;
  wake();
  EXPECT_FALSE(reader_->isAwake());
  EXPECT_EQ(reader_->wakeTonesHeard(), 0);
}

TEST_F(SimulatedReader0002Test, SpeaksIntervalsAtItsAmplitudeAndPolarity) {
  auto iv = SimulatedReader0002::replyIntervals(std::vector<uint8_t>{0x01}, 9);
  // 18 preamble intervals, 3 long ones, 9 for the byte and its parity, and the closing one.
  ASSERT_EQ(iv.size(), 18u + 3 + 9 + 1);
  EXPECT_EQ(iv[0], 500);
  EXPECT_EQ(iv[18], 1000);
  const double one = SimulatedReader0002::oneMicros(9);
  // (153 + 3 + 9) / 2 is 82.5, cut to 82.
  EXPECT_EQ(one, 82);
  EXPECT_EQ(iv[21], 2 * one);  // 0x01: seven 0s, a 1, then the parity 0
  EXPECT_EQ(iv[28], one);
  EXPECT_EQ(iv[29], 2 * one);

  std::vector<float> out;
  SimulatedReader0002::render(std::vector<double>{1000, 1000}, kRate0002, 0.5, 0.02, true, out);
  // Two intervals of 1000 us are 352.8 samples, or 345.9 on a clock 2 % fast, rounded to 346.
  EXPECT_EQ(out.size(), static_cast<size_t>(std::llround(2000 * kRate0002 / 1e6 / 1.02)));
  EXPECT_FLOAT_EQ(out.front(), -0.5f);
  EXPECT_FLOAT_EQ(out.back(), 0.5f);

  reader_->setAmplitude(0.3);
  reader_->setInvertPolarity(true);
  wake();
  send({.preamble = 6, .bytes = kProbe});
  // The long tone holds each level for 500 us, long enough for the smoothed line to reach the full
  // 0.3. No noise is set, so nothing goes beyond it.
  auto [lo, hi] = std::minmax_element(spoken_.begin(), spoken_.end());
  EXPECT_NEAR(*hi, 0.3, 0.01);
  EXPECT_NEAR(*lo, -0.3, 0.01);
}

TEST_F(SimulatedReader0002Test, ASilentReaderSaysNothing) {
  reader_->setSilent(true);
  wake();
  send({.preamble = 6, .bytes = kProbe});
  send({.bytes = frame({0xE1, 0x06, 0x02})});
  // The reader is awake and has heard a good probe and a good frame, so only the silent setting
  // can keep the log empty.
  EXPECT_TRUE(reader_->said().empty());
}

}  // namespace
}  // namespace standin
