/*
 * Exercises the decoder at three levels: CRC and packet checks on plain bytes, the full decode on
 * synthesised line signals, and the field getters on packets placed straight into the result. For
 * a full decode, a simulated reader builds the packet, a CSwiperLine turns it into samples with
 * quiet around it, and the decoded bytes are compared with the packet that went in. The field
 * tests skip the signal and the CRC check, so they can alter a packet freely. Noise is seeded, and
 * where several seeds are tried the seed is printed on failure.
 */
#include "reader/f0001/SwipCard_Lib_x/Audio/CSwiper_FskController.h"

#include <gtest/gtest.h>

#include <string>

#include "reader/testing/CSwiperLineTestSupport.h"
#include "standin/SimulatedReader0001.h"

namespace nvx::reader {
namespace {

using standin::Reader0001Card;
using standin::SimulatedReader0001;
using testing::CSwiperLine;
using Bytes = std::vector<uint8_t>;

const Bytes kFskKsn{0x20, 0x14, 0x06, 0x01, 0x00, 0x00, 0x12, 0x34};

struct FskDecoded {
  int result = 0;
  Bytes bytes;  // the first 200 bytes of the output
};

FskDecoded fskDecode(const CSwiperLine& line) {
  // The buffer must start as zeros: decode only sets the 1 bits and never clears a 0 bit. The 200
  // bytes kept below cover the 188 bytes (1,504 bits) a decode can write.
  std::vector<uint8_t> out(CSwiper_FskController::kOutputBytes, 0);
  auto samples = line.samples();
  FskDecoded d;
  d.result = CSwiper_FskController::decode(samples, out.data());
  d.bytes.assign(out.begin(), out.begin() + 200);
  return d;
}

Bytes head(const FskDecoded& d, size_t n) {
  return Bytes(d.bytes.begin(), d.bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

// A reply as it reaches the decoder: the last quiet buffer before it, then the reply and quiet.
CSwiperLine fskReply(const Bytes& bytes, double preamble = 0.05) {
  CSwiperLine line;
  // The 0.08 s of quiet is 3,528 samples. With the window starting at sample 100, the decoder
  // measures noise over samples 800 to 1,239 and searches from 1,241, so both begin before the
  // reply. The 0.05 s preamble is 2,205 samples, enough for the 704 skipped after the start and
  // the 11 rising edges, about 22 samples apart, up to the sync. The quiet at the end matters too:
  // edges within 88 samples of the end get no label, so the last bits would be lost.
  line.quiet(0.08).say(bytes, preamble).quiet(0.05);
  return line;
}

TEST(CSwiperCrc8, GivesThePublishedCheckValues) {
  const std::string digits = "123456789", abc = "abc";
  EXPECT_EQ(CSwiper_FskController::crc8({reinterpret_cast<const uint8_t*>(digits.data()), digits.size()}), 0xF4);
  EXPECT_EQ(CSwiper_FskController::crc8({reinterpret_cast<const uint8_t*>(abc.data()), abc.size()}), 0x5F);
  // No bytes leave the initial value 0 untouched.
  EXPECT_EQ(CSwiper_FskController::crc8({}), 0x00);
}

TEST(CSwiperDecode, AKsnReplyGivesElevenBytesAndAnInvertedOneTheSame) {
  const Bytes packet = SimulatedReader0001::ksnReply(kFskKsn);
  // Inverting the line swaps rising and falling edges, but the start bit's direction defines which
  // one means 1, so both runs must give identical bytes. The 11 is n + 3 with n = 8 KSN bytes:
  // type, length, data and CRC.
  for (bool invert : {false, true}) {
    CSwiperLine line;
    line.quiet(0.08).say(packet, 0.05, 0.5, 0, invert).quiet(0.05);
    FskDecoded d = fskDecode(line);
    EXPECT_EQ(d.result, 11) << invert;
    EXPECT_EQ(head(d, 11), packet) << invert;

    CSwiper_FskController fsk;
    fsk.setResult(d.bytes, d.result);
    EXPECT_EQ(fsk.GetFormatID(), "2");
    EXPECT_EQ(fsk.GetKSN(), "2014060100001234");
  }
}

TEST(CSwiperDecode, ChecksTypeLengthAndCrc) {
  Reader0001Card card = Reader0001Card::testCard();
  card.format = 0x38;
  const Bytes packet38 = SimulatedReader0001::cardPacket(card);
  ASSERT_EQ(packet38.size(), 168u);
  auto withTrailing = [&](size_t n) {
    Bytes b = packet38;
    for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(0xA5 ^ (i * 37)));
    return b;
  };
  Bytes flipped = packet38;
  // Byte 60 lies under the CRC, which covers bytes 0 to 166 and is stored in byte 167.
  flipped[60] ^= 0x10;
  Bytes ack = SimulatedReader0001::acknowledge();
  Bytes ackTrailing = ack;
  ackTrailing.insert(ackTrailing.end(), {1, 2, 3, 4, 5});
  Bytes ackTooLong = ackTrailing;
  ackTooLong.push_back(6);

  struct Case {
    const char* name;
    Bytes bytes;
    int result;
    uint8_t first;
  };
  // A valid swipe packet returns the bytes decoded, so 5 trailing bytes give 173, while 174
  // reaches the limit of 168 + 6. An acknowledgement has n = 1 and returns n + 3 = 4 whatever
  // trails it, up to n + 8 = 9 bytes; the tenth is refused. A 0x38 packet of 100 bytes matches no
  // length rule and falls through to the unknown type. 0xFE is the decoder's own CRC code, not a
  // report passed on from the reader, so receiving it also gives 0xFD.
  const Case cases[] = {
      {"0x38, no trailing bytes", packet38, 168, 0x38},
      {"0x38 with 5 trailing bytes", withTrailing(5), 173, 0x38},
      {"0x38 with 6 trailing bytes", withTrailing(6), 1, 0xFC},
      {"0x38 with a flipped bit", flipped, 1, 0xFE},
      {"0x38 cut short of its length", Bytes(packet38.begin(), packet38.begin() + 100), 1, 0xFD},
      {"an acknowledgement", ack, 4, 0x06},
      {"an acknowledgement with 5 trailing bytes", ackTrailing, 4, 0x06},
      {"an acknowledgement with 6 trailing bytes", ackTooLong, 1, 0xFC},
      {"the reader's time-out", {0xF0}, 1, 0xF0},
      {"the reader's error", {0xFF}, 1, 0xFF},
      {"report FA", {0xFA}, 1, 0xFA},
      {"report FE", {0xFE}, 1, 0xFD},
      {"an unknown type", {0x55, 0x01, 0x02}, 1, 0xFD},
  };
  for (const Case& c : cases) {
    FskDecoded d = fskDecode(fskReply(c.bytes, c.bytes.size() > 100 ? 0.3 : 0.05));
    EXPECT_EQ(d.result, c.result) << c.name;
    EXPECT_EQ(d.bytes[0], c.first) << c.name;
  }
}

// A command reply is judged by the bytes decoded, not by the zeroed buffer behind them: with n = 2
// and CRC-8(02 02) = 24, "02 02 24" and silence would pass as a KSN reply whose CRC is a zero.
TEST(CSwiperDecode, ACommandReplyShorterThanItsLengthIsOutOfRange) {
  struct Case {
    Bytes bytes;
    int decoded;
    int result;
    uint8_t first;
  };
  // With n = 2 the accepted range is 5 to 10 bytes. The CRC is read from byte 4, a zero, and
  // matches in the first five rows, so the length check alone decides between 5 and 0xFC.
  const Case cases[] = {
      {{0x02, 0x02, 0x24}, 3, 1, 0xFC},
      {{0x02, 0x02, 0x24}, 4, 1, 0xFC},
      {{0x02, 0x02, 0x24}, 5, 5, 0x02},
      {{0x02, 0x02, 0x24}, 10, 5, 0x02},
      {{0x02, 0x02, 0x24}, 11, 1, 0xFC},
      {SimulatedReader0001::acknowledge(), 3, 1, 0xFC},
      {SimulatedReader0001::acknowledge(), 4, 4, 0x06},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> packet(CSwiper_FskController::kOutputBytes, 0);
    std::copy(c.bytes.begin(), c.bytes.end(), packet.begin());
    EXPECT_EQ(CSwiper_FskController::validate(packet.data(), c.decoded), c.result) << c.decoded;
    EXPECT_EQ(packet[0], c.first) << c.decoded;
  }
}

TEST(CSwiperDecode, ReadsEveryCardFormatThroughTheImpairmentsOfALine) {
  struct Case {
    const char* name;
    uint8_t format;
    double amplitude;
    double clockError;
    bool invert;
    double noise;
    float dc;
    double hum;
  };
  // The noise figures follow from the amplitude: 0.5 / 0.05 is a ratio of 10, or 20 dB, and 0.5 /
  // 0.158 is about 3.16, or 10 dB. A clock error of 2 % moves a 22-sample cell by less than half a
  // sample, well inside the gap limits of 16.5 and 27.5. Samples are binarised at zero, so the
  // offset and hum, 0.03 together, have to stay below the 0.1 amplitude.
  const Case cases[] = {
      {"0x39 clean", 0x39, 0.5, 0, false, 0, 0, 0},
      {"0x40 clock 2 % fast, inverted", 0x40, 0.5, 0.02, true, 0, 0, 0},
      {"0x34 clock 2 % slow", 0x34, 0.5, -0.02, false, 0, 0, 0},
      {"0x31 at 20 dB", 0x31, 0.5, 0, false, 0.05, 0, 0},
      {"0x08 quiet with DC and hum", 0x08, 0.1, 0.01, false, 0.002, 0.02f, 0.01},
      {"0x36 at 10 dB", 0x36, 0.5, -0.01, true, 0.158, 0, 0},
  };
  for (const Case& c : cases) {
    Reader0001Card card = Reader0001Card::testCard();
    card.format = c.format;
    const Bytes packet = SimulatedReader0001::cardPacket(card);
    CSwiperLine line;
    line.quiet(0.08).say(packet, 0.3, c.amplitude, c.clockError, c.invert).quiet(0.1);
    if (c.noise > 0) line.noise(c.noise, 7);
    if (c.dc != 0) line.offset(c.dc);
    if (c.hum > 0) line.hum(c.hum, 50);
    FskDecoded d = fskDecode(line);
    // Noise after the reply may add a byte, which the length allows.
    EXPECT_GE(d.result, static_cast<int>(packet.size())) << c.name;
    // Five is the most that validate lets through. For 0x39 there is no room for even one, since
    // its 188 bytes already fill the bit limit.
    EXPECT_LE(d.result, static_cast<int>(packet.size()) + 5) << c.name;
    EXPECT_EQ(head(d, packet.size()), packet) << c.name;
  }
}

TEST(CSwiperDecode, NoiseAloneIsNoPacket) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    CSwiperLine line;
    // The noise level grows with the square of the seed, from 0.001 to 0.4.
    line.quiet(1.3).noise(0.001 * seed * seed, seed);
    FskDecoded d = fskDecode(line);
    EXPECT_EQ(d.result, 1) << seed;
  }
  // Nothing at all, and too little to look at.
  EXPECT_EQ(fskDecode(CSwiperLine()).result, 1);
  // 0.001 s is about 44 samples, fewer than the default start of 100, so decode goes straight to
  // validate with 0 bytes; the zeroed type byte is unknown and the result is 1.
  EXPECT_EQ(fskDecode(CSwiperLine().quiet(0.001)).result, 1);
}

// A short swell of 2 kHz in the noise before the reply (a click, or the noise itself in its
// narrow band) stands far above the noise measured at the start for a moment only: the start
// is where the power stays up, at the preamble, not at the swell.
TEST(CSwiperDecode, AShortSwellBeforeTheReplyIsNotItsStart) {
  const Bytes packet = SimulatedReader0001::ksnReply(kFskKsn);
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    CSwiperLine line;
    // The swell begins at sample 1,323, after the noise stretch and just inside the searched
    // range, so it is a real candidate for the start. It lasts about 44 samples, while the power
    // must hold up on average over 704.
    line.quiet(0.03).tone(2000, 9700, 0.001).quiet(0.05).say(packet, 0.05).quiet(0.05).noise(0.12, seed);
    FskDecoded d = fskDecode(line);
    EXPECT_EQ(d.result, 11) << seed;
    EXPECT_EQ(head(d, 11), packet) << seed;
  }
}

TEST(CSwiperDecode, TakesTheLastSamplesOfALongRecording) {
  // 1.7 s: the reply lies in the last 1.4 s, behind a loud tone the window leaves out.
  CSwiperLine line;
  // The tone fills the first 8,820 samples. Inside the noise stretch it would raise the start
  // threshold, which is 40 times the measured noise.
  line.tone(2000, 9000, 0.2).quiet(0.5).say(SimulatedReader0001::ksnReply(kFskKsn)).quiet(0.9);
  ASSERT_GT(line.size(), CSwiper_FskController::kMaxInput);
  FskDecoded d = fskDecode(line);
  EXPECT_EQ(d.result, 11);
  EXPECT_EQ(head(d, 11), SimulatedReader0001::ksnReply(kFskKsn));
}

// --- the packet's fields ------------------------------------------------------------------------

std::unique_ptr<CSwiper_FskController> decoded(const Bytes& packet) {
  auto fsk = std::make_unique<CSwiper_FskController>();
  // setResult copies the bytes without validating them, and the rest of the result is zero.
  fsk->setResult(packet, static_cast<int>(packet.size()));
  return fsk;
}

TEST(CSwiperPacketFields, FollowEachFormatsLayout) {
  Reader0001Card card = Reader0001Card::testCard();
  card.pan = "6222021234567890123";
  // The explicit length keeps the four bytes outside 0x20 to 0x7F, which GetName turns into
  // spaces; the name is then padded to 26 characters.
  card.name = std::string("LI^SI\x01\x1F\x80\xFF", 9);
  card.ksn = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
  card.track1Length = 11;
  card.track2Length = 37;
  card.track3Length = 104;
  const std::string ksn10 = "A0A1A2A3A4A5A6A7A8A9";
  const std::string masked = "622202XXXXXXXXX0123";

  struct Case {
    uint8_t format;
    std::string formatID, ksn, random, pan, name;
    int t1, t2, t3;
    size_t tracks;  // bytes
  };
  const std::string name = "LI^SI" + std::string(21, ' ');
  // The track block ends right before the CRC: for 0x39 it starts at 35 and runs 152 bytes, to
  // byte 186 of 188. Only 0x39 carries the full 16-byte KSN and a random number. Lengths a format
  // does not carry read as 0, although the card sets all three.
  const Case cases[] = {
      {0x08, "38", ksn10, "", masked, name, 11, 37, 0, 120},
      {0x06, "36", ksn10, "", masked, name, 11, 37, 0, 120},
      {0x38, "38", ksn10, "", masked, name, 11, 37, 0, 120},
      {0x36, "36", ksn10, "", masked, name, 11, 37, 0, 120},
      {0x31, "31", ksn10, "", masked, name, 11, 37, 0, 128},
      {0x34, "34", ksn10, "", masked, "", 0, 37, 104, 152},
      {0x39, "39", ksn10 + "AAABACADAEAF", "5A0123456789ABCD", masked, "", 0, 37, 104, 152},
      {0x40, "40", ksn10, "", masked, "", 0, 37, 104, 152},
  };
  for (const Case& c : cases) {
    card.format = c.format;
    const Bytes packet = SimulatedReader0001::cardPacket(card);
    auto fsk = decoded(packet);
    EXPECT_EQ(fsk->GetFormatID(), c.formatID) << int(c.format);
    EXPECT_EQ(fsk->GetKSN(), c.ksn) << int(c.format);
    EXPECT_EQ(fsk->GetRandomNumber(), c.random) << int(c.format);
    EXPECT_EQ(fsk->GetLast4DigitPan(), c.pan) << int(c.format);
    // The packet stores the expiry with its two bytes swapped, 0x12 before 0x25, and the getter
    // puts them back in order.
    EXPECT_EQ(fsk->GetExpiryDate(), "2512") << int(c.format);
    EXPECT_EQ(fsk->GetName(), c.name) << int(c.format);
    EXPECT_EQ(fsk->GetTrack1Length(), c.t1) << int(c.format);
    EXPECT_EQ(fsk->GetTrack2Length(), c.t2) << int(c.format);
    EXPECT_EQ(fsk->GetTrack3Length(), c.t3) << int(c.format);
    const std::string tracks = fsk->GetEncTrack1();
    ASSERT_EQ(tracks.size(), 2 * c.tracks) << int(c.format);
    EXPECT_EQ(tracks.substr(0, 6), "3C2106") << int(c.format);
  }
}

TEST(CSwiperPacketFields, MaskTheCardNumberByItsLength) {
  struct Case {
    uint8_t format;
    std::string pan;
    std::string shown;
  };
  const Case cases[] = {
      {0x38, "6222021234560123", "622202XXXXXX0123"},
      {0x38, "622202123", "622202XX0123"},  // shorter than 12: still 12 characters
      // The packet that carries the whole number shows no more of it than the others.
      {0x40, "6222021234560123", "622202XXXXXX0123"},
      {0x40, "62220212345678901234", "622202XXXXXXXXXX1234"},
  };
  for (const Case& c : cases) {
    Reader0001Card card = Reader0001Card::testCard();
    card.format = c.format;
    card.pan = c.pan;
    // A nine-digit number cannot supply six leading and four trailing digits separately, so a
    // ten-digit one fills the packet and the length byte is set to 9 afterwards. The getter then
    // raises 9 to 12: six digits, two X, four digits.
    if (c.pan.size() < 10) card.pan = "6222020123";  // the packet's digits: first six, last four
    Bytes packet = SimulatedReader0001::cardPacket(card);
    // This leaves the packet's CRC stale, which does not matter because decoded() never checks it.
    packet[1] = static_cast<uint8_t>(c.pan.size());
    EXPECT_EQ(decoded(packet)->GetLast4DigitPan(), c.shown) << c.pan;
  }
  // A length byte above 20 gives the 20 digits the packet has.
  Reader0001Card card = Reader0001Card::testCard();
  card.format = 0x40;
  Bytes packet = SimulatedReader0001::cardPacket(card);
  // 255 is cut to 20, the digits held by the ten BCD bytes.
  packet[1] = 0xFF;
  EXPECT_EQ(decoded(packet)->GetLast4DigitPan().size(), 20u);
}

TEST(CSwiperPacketFields, AKsnReplyLongerThanTheKsnTextGivesItsFirstSixteenBytes) {
  Bytes ksn(20);
  for (size_t i = 0; i < ksn.size(); ++i) ksn[i] = static_cast<uint8_t>(i);
  // The length byte is 20, but min(20, 16) bytes are printed, giving 32 characters. With no data
  // bytes the text is empty.
  EXPECT_EQ(decoded(SimulatedReader0001::ksnReply(ksn))->GetKSN(), "000102030405060708090A0B0C0D0E0F");
  EXPECT_EQ(decoded(SimulatedReader0001::ksnReply({}))->GetKSN(), "");
}

}  // namespace
}  // namespace nvx::reader
