/*
 * Plays a card reader on an audio line, with time counted in samples. hear() measures a tone and,
 * once quiet has followed, passes it to toneEnded(), which queues an answer through say(); swipe()
 * and report() queue theirs the same way, but only after a swipe command has armed the reader.
 * say() turns a packet into samples with render() and appends them to out_, which speak() drains
 * one per microphone sample. Due times set the count of samples heard against the count spoken, so
 * hear() and speak() must advance together. One mutex guards this state, and toneEnded() and say()
 * rely on their caller holding it.
 */
#include "standin/SimulatedReader0001.h"

#include <algorithm>
#include <cmath>

namespace standin {

namespace {

constexpr double kBitRate = 2000.0;
// Hearing.
constexpr double kToneEndsAfter = 0.01;       // seconds of quiet
constexpr double kShortestTone = 0.02;
// With 15 % either way, 5 kHz takes 4,250 to 5,750 Hz and 2 kHz takes 1,700 to 2,300 Hz, so the
// two bands cannot overlap.
constexpr double kFrequencyTolerance = 0.15;
constexpr double kMostMismatched = 0.05;      // share of samples where the channels differ
constexpr double kSwipeToneHz = 5000;
constexpr double kKsnToneHz = 2000;
// The settling tail after the last bit.
constexpr double kTailHoldSeconds = 0.001;
constexpr double kTailTimeConstantSeconds = 0.002;
// Ten time constants, so the level has decayed to about 0.00005 where the signal is cut off.
constexpr double kTailSeconds = 0.02;

constexpr uint8_t kAcknowledge = 0x06;
constexpr uint8_t kKsnReply = 0x02;

uint8_t bcd(char high, char low) {
  // A character that is not a digit counts as 0, so "62" gives 0x62 and "A5" gives 0x05.
  auto digit = [](char c) { return static_cast<uint8_t>(c >= '0' && c <= '9' ? c - '0' : 0); };
  return static_cast<uint8_t>((digit(high) << 4) | digit(low));
}

// Adds `level` over [t0, t1) (in samples, fractional) to the accumulated samples.
void addSegment(std::vector<double>& acc, double t0, double t1, double level) {
  if (t1 <= t0) return;
  const auto i0 = static_cast<size_t>(t0);
  const auto i1 = static_cast<size_t>(t1);
  if (acc.size() < i1 + 2) acc.resize(i1 + 2, 0.0);
  if (i0 == i1) {
    acc[i0] += level * (t1 - t0);
    return;
  }
  // Edges between samples are shared out by the part covered, which keeps cells of 22.05 samples
  // from drifting. From 11.025 to 22.05, sample 11 gets 0.975 of the level, samples 12 to 21 all
  // of it and sample 22 gets 0.05; the next segment adds its own 0.95 there.
  acc[i0] += level * (static_cast<double>(i0 + 1) - t0);
  for (size_t i = i0 + 1; i < i1; ++i) acc[i] += level;
  acc[i1] += level * (t1 - static_cast<double>(i1));
}

bool near(double value, double nominal) {
  return value >= nominal * (1 - kFrequencyTolerance) && value <= nominal * (1 + kFrequencyTolerance);
}

}  // namespace

Reader0001Card Reader0001Card::testCard() {
  Reader0001Card card;
  card.format = 0x39;
  card.pan = "6222021234567890123";
  card.expiry = "2512";
  card.name = "ZHANG/SAN^EXTRA";
  card.ksn = {0x20, 0x14, 0x06, 0x01, 0x00, 0x00, 0x12, 0x34, 0xE0, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  card.random = {0x5A, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD};
  card.track1Length = 0;
  card.track2Length = 37;
  card.track3Length = 104;
  // Fills 152 bytes, the largest encrypted block of any format, so that cardPacket() has no need
  // to pad it.
  for (uint8_t i = 0; i < 152; ++i) card.encryptedTracks.push_back(static_cast<uint8_t>(0x3C ^ (i * 29)));
  return card;
}

SimulatedReader0001::SimulatedReader0001() : SimulatedReader0001(Config{}) {}

// The seed is read from config_, not from the parameter, which has been moved from by then; this
// needs config_ to stay declared before both generators. Noise and swipe numbers come from
// separate generators.
SimulatedReader0001::SimulatedReader0001(Config config)
    : config_(std::move(config)), noise_(config_.seed), swipeRandom_(config_.seed ^ 0x5A0123456789ABCDull) {}

// ---------------------------------------------------------------------------------- the packets

uint8_t SimulatedReader0001::crc8(std::span<const uint8_t> bytes) {
  // A lone 0x01 shifts up to 0x80 in seven steps and leaves 0x07 on the eighth. Running the sum
  // over a packet together with its CRC byte gives 0.
  uint8_t crc = 0;
  for (uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

Bytes SimulatedReader0001::acknowledge() {
  Bytes out{kAcknowledge, 0x01, 0x00};
  out.push_back(crc8(out));
  return out;
}

Bytes SimulatedReader0001::ksnReply(std::span<const uint8_t> ksn) {
  // The length byte follows the KSN it is given, without padding or cutting, unlike the KSN field
  // of a card packet.
  Bytes out{kKsnReply, static_cast<uint8_t>(ksn.size())};
  out.insert(out.end(), ksn.begin(), ksn.end());
  out.push_back(crc8(out));
  return out;
}

Bytes SimulatedReader0001::cardPacket(const Reader0001Card& card) {
  std::string pan = card.pan;
  // Zeros go in front so that six leading and four trailing digits exist and do not overlap:
  // "1234567" becomes "0001234567", sent as 00 01 23 45 67. The length byte still tells the card's
  // own 7.
  if (pan.size() < 10) pan.insert(0, 10 - pan.size(), '0');
  std::string expiry = card.expiry;
  // Cuts or fills to four digits, so the indexing below stays in range. The two bytes are sent
  // swapped: "2512" goes out as 12 25.
  expiry.resize(4, '0');
  const uint8_t expiryFirst = bcd(expiry[0], expiry[1]);
  const uint8_t expirySecond = bcd(expiry[2], expiry[3]);
  const uint8_t panLength = static_cast<uint8_t>(card.pan.size());

  Bytes out{card.format, panLength};
  auto put = [&out](std::span<const uint8_t> bytes, size_t length) {
    // Each field takes exactly its length whatever the card holds, so a format's packet has one
    // fixed size; 0x39 comes to 2 + 5 + 2 + 8 + 16 + 2 + 152 + 1 = 188 bytes.
    for (size_t i = 0; i < length; ++i) out.push_back(i < bytes.size() ? bytes[i] : 0);
  };
  auto panEnds = [&] {
    out.push_back(bcd(pan[0], pan[1]));
    out.push_back(bcd(pan[2], pan[3]));
    out.push_back(bcd(pan[4], pan[5]));
    const std::string last = pan.substr(pan.size() - 4);
    out.push_back(bcd(last[0], last[1]));
    out.push_back(bcd(last[2], last[3]));
  };
  switch (card.format) {
    case 0x34:
      panEnds();
      out.insert(out.end(), {expirySecond, expiryFirst});
      put(card.ksn, 10);
      out.insert(out.end(), {card.track2Length, card.track3Length});
      put(card.encryptedTracks, 152);
      break;
    case 0x39:
      panEnds();
      out.insert(out.end(), {expirySecond, expiryFirst});
      put(card.random, 8);
      put(card.ksn, 16);
      out.insert(out.end(), {card.track2Length, card.track3Length});
      put(card.encryptedTracks, 152);
      break;
    case 0x40: {
      std::string digits = card.pan;
      // This format carries the whole number, filled on the right to 20 digits. A 19-digit number
      // ending in 3 has 0x30 as its last byte, and the length byte tells that the final 0 is
      // filler.
      digits.resize(20, '0');
      for (size_t i = 0; i < 20; i += 2) out.push_back(bcd(digits[i], digits[i + 1]));
      out.insert(out.end(), {expirySecond, expiryFirst});
      put(card.ksn, 10);
      out.insert(out.end(), {card.track2Length, card.track3Length});
      put(card.encryptedTracks, 152);
      break;
    }
    default: {  // 0x08, 0x06, 0x38, 0x36, 0x31
      panEnds();
      out.insert(out.end(), {expirySecond, expiryFirst});
      std::string name = card.name;
      name.resize(26, ' ');
      out.insert(out.end(), name.begin(), name.end());
      put(card.ksn, 10);
      // These formats give the lengths of tracks 1 and 2, where the other cases give tracks 2 and
      // 3.
      out.insert(out.end(), {card.track1Length, card.track2Length});
      put(card.encryptedTracks, card.format == 0x31 ? 128 : 120);
      break;
    }
  }
  out.push_back(crc8(out));
  return out;
}

void SimulatedReader0001::render(std::span<const uint8_t> bytes, double preambleSeconds, double rate,
                                 double clockError, std::vector<float>& out, std::optional<size_t> bitCount) {
  // Rounded, not truncated, so that a product just under a whole number loses no bit: 0.04 s gives
  // 80 zeros and 0.3 s gives 600.
  std::vector<bool> bits(static_cast<size_t>(std::llround(preambleSeconds * kBitRate)), false);
  bits.push_back(true);  // the start bit
  size_t data = 0;
  for (uint8_t byte : bytes) {
    for (int b = 7; b >= 0; --b) {
      // Leaves only the inner loop; the bytes that follow stop here at once, because data stays at
      // the limit.
      if (bitCount && data >= *bitCount) break;
      bits.push_back(((byte >> b) & 1) != 0);
      ++data;
    }
  }
  // At 44,100 samples a second a cell lasts 22.05 samples, or about 21.62 with a clock error of
  // +0.02. The fraction is kept in t and not rounded for each cell.
  const double cell = rate / kBitRate / (1 + clockError);
  std::vector<double> acc;
  double t = 0;
  double level = 0;
  for (bool one : bits) {
    // A 1 rises in the middle of its cell, a 0 falls.
    addSegment(acc, t, t + cell / 2, one ? -1.0 : 1.0);
    addSegment(acc, t + cell / 2, t + cell, one ? 1.0 : -1.0);
    level = one ? 1.0 : -1.0;
    t += cell;
  }
  // The line holds the last level, then settles back to zero without crossing it.
  const double holdEnd = t + kTailHoldSeconds * rate;
  addSegment(acc, t, holdEnd, level);
  const double tau = kTailTimeConstantSeconds * rate;
  const auto tailEnd = static_cast<size_t>(holdEnd + kTailSeconds * rate);
  if (acc.size() < tailEnd) acc.resize(tailEnd, 0.0);
  const auto first = static_cast<size_t>(holdEnd);
  // Fills up the sample that the hold only partly covers: if the hold ends at 100.3, sample 100
  // already has 0.3 of the level and gets the other 0.7 here.
  acc[first] += level * (std::ceil(holdEnd) - holdEnd);
  // Each sample takes the decay at its own middle, hence the 0.5.
  for (size_t i = first + 1; i < tailEnd; ++i) acc[i] += level * std::exp(-(static_cast<double>(i) + 0.5 - holdEnd) / tau);
  for (double v : acc) out.push_back(static_cast<float>(v));
}

// ---------------------------------------------------------------------------------- hearing

void SimulatedReader0001::hear(std::span<const float> left, std::span<const float> right, double rate) {
  std::lock_guard<std::mutex> lock(mutex_);
  rate_ = rate;
  const float th = static_cast<float>(config_.hearingThreshold);
  for (size_t i = 0; i < left.size(); ++i, ++heardSamples_) {
    const float l = left[i];
    // With a shorter or empty right channel the left one stands in, so such input counts as the
    // same on both sides.
    const float r = i < right.size() ? right[i] : l;
    if (std::fabs(l) > th) {
      if (!inTone_) {
        inTone_ = true;
        toneStart_ = heardSamples_;
        toneSamples_ = toneCrossings_ = toneMismatched_ = 0;
        // Zero marks that no sign has been seen yet, so the tone's first sample is not counted as
        // a crossing.
        lastSign_ = 0;
      }
      const int sign = l > 0 ? 1 : -1;
      if (lastSign_ != 0 && sign != lastSign_) ++toneCrossings_;
      lastSign_ = sign;
      toneLast_ = heardSamples_;
      ++toneSamples_;
      // A right channel below the threshold has sign 0 and counts as a mismatch, so a tone on the
      // left alone is no command.
      const int rightSign = r > th ? 1 : (r < -th ? -1 : 0);
      if (rightSign != sign) ++toneMismatched_;
    } else if (inTone_ && static_cast<double>(heardSamples_ - toneLast_) > kToneEndsAfter * rate) {
      // Reached only after more than 10 ms without a loud sample (441 samples at 44,100); shorter
      // dips, such as those at zero crossings, do not split a tone.
      inTone_ = false;
      toneEnded(rate);
    }
  }
}

void SimulatedReader0001::toneEnded(double rate) {
  // Measured from the first to the last loud sample, both included, so the quiet that ended the
  // tone does not lower the frequency.
  const double seconds = static_cast<double>(toneLast_ - toneStart_ + 1) / rate;
  if (seconds < kShortestTone) return;
  if (static_cast<double>(toneMismatched_) > kMostMismatched * static_cast<double>(toneSamples_)) return;
  // Two crossings make one period: about 2,000 crossings in 0.2 s are 5,000 Hz.
  const double frequency = static_cast<double>(toneCrossings_) / 2 / seconds;
  if (near(frequency, kSwipeToneHz)) {
    heard_.push_back(Heard::SwipeCommand);
    armed_ = false;
    say(Said::Acknowledge, acknowledge(), config_.replyPreamble,
        toneStart_ + static_cast<uint64_t>(config_.acknowledgeAfter * rate), rate);
    // Armed as soon as the tone is recognised, before the acknowledgement has been spoken; a card
    // swiped in between is queued behind it.
    armed_ = true;
  } else if (near(frequency, kKsnToneHz)) {
    heard_.push_back(Heard::KsnCommand);
    say(Said::KsnReply, ksnReply(config_.ksn), config_.replyPreamble,
        toneStart_ + static_cast<uint64_t>(config_.ksnReplyAfter * rate), rate);
  }
}

// ---------------------------------------------------------------------------------- speaking

void SimulatedReader0001::say(Said what, Bytes packet, double preambleSeconds, uint64_t dueSample, double rate) {
  // Comes before the two flags are consumed, so a flip or a cut asked for stays pending until a
  // packet is really said.
  if (silent_) return;
  // The CRC is already in the packet, so it no longer matches after the flip. Of 188 bytes, byte
  // 94 is changed.
  if (std::exchange(flipNext_, false)) packet[packet.size() / 2] ^= 0x04;
  std::optional<size_t> bits;
  // Four bits for each byte are half of the data: 752 of 1,504 for a 188-byte packet. The entry in
  // said_ still holds all the bytes.
  if (std::exchange(cutNext_, false)) bits = packet.size() * 4;
  std::vector<float> signal;
  render(packet, preambleSeconds, rate, config_.clockError, signal, bits);
  const uint64_t queueEnd = spokenSamples_ + out_.size();
  // Silence fills the time until the answer is due: with 9,702 samples spoken, nothing queued and
  // 26,460 due, 16,758 zeros go in. If the due time has passed, the signal follows directly, so
  // two signals never overlap.
  if (dueSample > queueEnd) out_.insert(out_.end(), dueSample - queueEnd, 0.0f);
  out_.insert(out_.end(), signal.begin(), signal.end());
  said_.push_back({what, std::move(packet)});
}


void SimulatedReader0001::speak(std::span<float> mic, double rate) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Gain and polarity are applied while speaking, so a change also reaches signals already queued;
  // a clock error is fixed once say() has rendered the packet.
  const double gain = config_.invertPolarity ? -config_.amplitude : config_.amplitude;
  for (float& m : mic) {
    double v = 0;
    if (!out_.empty()) {
      v = out_.front();
      out_.pop_front();
    }
    double x = gain * v;
    if (config_.noiseRms > 0) x += config_.noiseRms * noise_.gaussian();
    m = static_cast<float>(std::clamp(x, -1.0, 1.0));
    // Quiet samples count too, because due times need this to keep step with heardSamples_.
    ++spokenSamples_;
  }
}

// ---------------------------------------------------------------------------------- the user and the test

bool SimulatedReader0001::swipe(const Reader0001Card& card) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!armed_) return false;
  // One swipe or report uses up the arming; the next needs a new swipe command.
  armed_ = false;
  const uint64_t queueEnd = spokenSamples_ + out_.size();
  say(Said::CardPacket, cardPacket(card), config_.swipePreamble,
      queueEnd + static_cast<uint64_t>(config_.swipeGap * rate_), rate_);
  return true;
}

bool SimulatedReader0001::swipe() {
  Reader0001Card card = Reader0001Card::testCard();
  {
    // The lock ends with this block because swipe(card) takes the same mutex, which is not
    // recursive. The reader may be disarmed in between, so swipe(card) checks again and its result
    // is the one returned.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!armed_) return false;
    const uint64_t drawn = swipeRandom_.next();
    // Spreads the 64-bit number over the eight bytes, lowest first. Only format 0x39, which the
    // test card uses, sends them.
    for (size_t i = 0; i < card.random.size(); ++i) card.random[i] = static_cast<uint8_t>(drawn >> (8 * i));
  }
  return swipe(card);
}

bool SimulatedReader0001::report(uint8_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!armed_) return false;
  armed_ = false;
  const uint64_t queueEnd = spokenSamples_ + out_.size();
  // The braces make a packet of the one byte code; parentheses would make code zero bytes. A
  // report carries no CRC.
  say(Said::Report, Bytes{code}, config_.replyPreamble, queueEnd + static_cast<uint64_t>(config_.swipeGap * rate_),
      rate_);
  return true;
}

bool SimulatedReader0001::isArmed() const { return locked(armed_); }

void SimulatedReader0001::setAmplitude(double amplitude) { setLocked(config_.amplitude, amplitude); }
void SimulatedReader0001::setNoise(double rms) { setLocked(config_.noiseRms, rms); }
void SimulatedReader0001::setClockError(double error) { setLocked(config_.clockError, error); }
void SimulatedReader0001::setInvertPolarity(bool invert) { setLocked(config_.invertPolarity, invert); }
void SimulatedReader0001::setKsn(Bytes ksn) { setLocked(config_.ksn, std::move(ksn)); }
// Read when a tone ends, so it does not move a reply that is already queued.
void SimulatedReader0001::setKsnReplyAfter(double seconds) { setLocked(config_.ksnReplyAfter, seconds); }
void SimulatedReader0001::setAcknowledgeAfter(double seconds) { setLocked(config_.acknowledgeAfter, seconds); }
void SimulatedReader0001::flipBitInNextPacket() { setLocked(flipNext_, true); }
void SimulatedReader0001::cutNextPacket() { setLocked(cutNext_, true); }
void SimulatedReader0001::setSilent(bool silent) { setLocked(silent_, silent); }

// Both lists are returned by value, so a caller's copy does not grow with later events.
std::vector<SimulatedReader0001::Heard> SimulatedReader0001::heard() const { return locked(heard_); }
std::vector<SimulatedReader0001::Utterance> SimulatedReader0001::said() const { return locked(said_); }

}  // namespace standin
