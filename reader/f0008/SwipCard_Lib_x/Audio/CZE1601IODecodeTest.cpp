/*
 * Checks the demodulator with signals built in two ways: exact level lengths from ioDecodeLevels()
 * for the interval and dead band limits, and rendered replies from ioDecodeReply() for whole
 * frames. Both go through decodeAll(), which gets the decoder from the reader's settings, resets
 * it and feeds it blocks until a frame is reported. The cases sit right at the limits, so a change
 * of one sample or one symbol in the decoder shows up here.
 */
#include "reader/f0008/SwipCard_Lib_x/Audio/CZE1601IODecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/media/AudioFormat.h"
#include "reader/f0008/SwipCard_Lib_x/Audio/CSetting.h"
#include "reader/f0008/SwipCard_Lib_x/Audio/CSoftDecode.h"
#include "standin/SimulatedReader0008.h"

namespace nvx::reader::f0008 {
namespace {

constexpr int16_t kLevel = 12000;

// Levels alternating from +kLevel, each held for its interval; one sample of the next level
// closes the last interval; then `tail` samples of silence.
std::vector<int16_t> ioDecodeLevels(const std::vector<int>& intervals, size_t tail = 40) {
  std::vector<int16_t> out;
  int16_t level = kLevel;
  for (int n : intervals) {
    out.insert(out.end(), static_cast<size_t>(n), level);
    level = static_cast<int16_t>(-level);
  }
  out.push_back(level);
  out.insert(out.end(), tail, 0);
  return out;
}

// Renders a reply as a reader would send it and converts it to 16-bit samples. The 100 quiet
// samples in front keep the decoder searching at first.
std::vector<int16_t> ioDecodeReply(const std::vector<uint8_t>& frame,
                                   int leadIn = standin::SimulatedReader0008::kLeadInSymbols,
                                   double amplitude = kLevel / 32768.0, bool invert = false) {
  std::vector<float> line(100, 0.0f);
  standin::SimulatedReader0008::render(standin::SimulatedReader0008::replyIntervals(frame, leadIn), 44100.0,
                                       amplitude, 0.0, invert, line);
  // The 60 quiet samples are more than the 30 in a row that end a frame.
  line.resize(line.size() + 60, 0.0f);
  std::vector<int16_t> out;
  for (float x : line) out.push_back(platform::media::floatToS16(x));
  return out;
}

struct IODecoded {
  int32_t status = 0;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> symbols;
};

// Feeds the samples `chunk` at a time, as recorded blocks, until a frame is complete.
IODecoded decodeAll(const std::vector<int16_t>& samples, size_t chunk = 441) {
  ZE1601IOSetting setting;
  CDecode* decoder = setting.getDecode();
  decoder->reset(setting);
  // One record serves all the blocks, because the symbols collected so far stay in it between
  // calls.
  DecodeRecord record;
  IODecoded out;
  for (size_t at = 0; at < samples.size(); at += chunk) {
    record.setSamples(samples.data() + at, std::min(chunk, samples.size() - at));
    out.status = decoder->decode(record);
    if (out.status == kDecodeFrame) {
      out.bytes.assign(record.bytes.begin(), record.bytes.begin() + static_cast<std::ptrdiff_t>(record.byteCount));
      out.symbols.assign(record.symbols.begin(),
                         record.symbols.begin() + static_cast<std::ptrdiff_t>(record.symbolCount));
      // The decoder reads nothing more after a frame until it is reset. Without a frame the loop
      // runs out, and the result has the last status and no bytes.
      break;
    }
  }
  return out;
}

const std::vector<uint8_t> kIODecodeKsnReply{0x8F, 0x00, 0x09, 0x21, 0x88, 0x80, 0x20,
                                             0x13, 0x06, 0x01, 0x00, 0x08, 0x93};

TEST(CZE1601IODecodeTest, TheReadersReplyComesBackWhateverTheBlocksItArrivesIn) {
  // Checks the test data itself: the last byte, 0x93, is the exclusive or of the twelve before it.
  ASSERT_EQ(kIODecodeKsnReply.back(), [] {
    uint8_t x = 0;
    for (size_t i = 0; i + 1 < kIODecodeKsnReply.size(); ++i) x ^= kIODecodeKsnReply[i];
    return x;
  }());
  const auto samples = ioDecodeReply(kIODecodeKsnReply);
  // With blocks of 1 or 7 samples, intervals of 9 or 18 samples and the closing silence are cut by
  // block ends, so the counters have to survive from one call to the next.
  for (size_t chunk : {size_t{1}, size_t{7}, size_t{441}, samples.size()}) {
    const IODecoded d = decodeAll(samples, chunk);
    EXPECT_EQ(d.status, kDecodeFrame) << chunk;
    // The closing half cell adds a symbol that makes no whole byte.
    EXPECT_EQ(d.bytes, kIODecodeKsnReply) << chunk;
  }
  // Inverting swaps the levels but not the time between changes, and symbols come from that time
  // alone.
  EXPECT_EQ(decodeAll(ioDecodeReply(kIODecodeKsnReply, 24, kLevel / 32768.0, true)).bytes, kIODecodeKsnReply)
      << "inverted";
}

// Intervals after a run of zeros: the length that drops the frame, and where a 1 turns into a 0.
TEST(CZE1601IODecodeTest, IntervalsOfFiveSamplesOrFewerDropTheFrameSixToThirteenAreOnesFourteenAZero) {
  struct Case {
    int interval;
    int symbol;  // -1: the frame is dropped
  };
  const Case cases[] = {{4, -1}, {5, -1}, {6, 1}, {9, 1}, {13, 1}, {14, 0}, {18, 0}, {40, 0}};
  for (const Case& c : cases) {
    // 45 zeros come first, so the frame already has the 40 symbols it needs and the result depends
    // on the last interval alone.
    std::vector<int> intervals(45, 18);
    intervals.push_back(c.interval);
    const IODecoded d = decodeAll(ioDecodeLevels(intervals));
    if (c.symbol < 0) {
      // The short interval clears the symbols and sends the decoder back to searching, where the
      // silence that follows holds no new carrier.
      EXPECT_NE(d.status, kDecodeFrame) << c.interval;
      continue;
    }
    ASSERT_EQ(d.status, kDecodeFrame) << c.interval;
    ASSERT_EQ(d.symbols.size(), 46u) << c.interval;
    EXPECT_EQ(d.symbols.back(), c.symbol) << c.interval;
    // The zeros in front must be untouched: 18 samples is above the limit of 13.
    EXPECT_EQ(std::count(d.symbols.begin(), d.symbols.end() - 1, 0), 45) << c.interval;
  }
}

TEST(CZE1601IODecodeTest, ThirtySamplesInTheBandEndAFrameAndFewerThanFortySymbolsAreDropped) {
  struct Case {
    const char* name;
    size_t symbols;
    int16_t quiet;      // the level of the silence after the frame
    bool frame;
  };
  const Case cases[] = {
      {"39 symbols", 39, 0, false},
      {"40 symbols", 40, 0, true},
      {"silence at the edge of the band", 40, 3000, true},
      {"just outside the band: no end", 40, 3001, false},
  };
  for (const Case& c : cases) {
    // No tail here: the 30 samples added next are the whole silence, so the frame has to end
    // exactly on the last of them.
    auto samples = ioDecodeLevels(std::vector<int>(c.symbols, 18), 0);
    samples.insert(samples.end(), 30, c.quiet);
    const IODecoded d = decodeAll(samples, 30);
    EXPECT_EQ(d.status == kDecodeFrame, c.frame) << c.name;
    if (c.frame) {
      EXPECT_EQ(d.symbols.size(), c.symbols) << c.name;
    }
  }
  // 29 quiet samples inside a level do not end the frame: the interval only grows.
  auto gap = ioDecodeLevels(std::vector<int>(20, 18), 0);
  gap.insert(gap.end(), 29, 0);
  const auto more = ioDecodeLevels(std::vector<int>(30, 18));
  gap.insert(gap.end(), more.begin(), more.end());
  const IODecoded d = decodeAll(gap);
  ASSERT_EQ(d.status, kDecodeFrame);
  // The gap lies between two positive levels and joins them: 1 + 29 + 18 = 48 samples make a
  // single 0. That gives 20 symbols before the gap and 30 from there on.
  EXPECT_EQ(d.symbols.size(), 50u);
}

TEST(CZE1601IODecodeTest, AFirstOneAmongTheTwentyLeadInSymbolsIsLost) {
  EXPECT_EQ(decodeAll(ioDecodeReply(kIODecodeKsnReply, 20)).bytes, kIODecodeKsnReply);
  // With 19 symbols in front, the first 1 fills symbols 19 and 20, counted from 0. Assembling
  // starts at 20, takes the second half for a whole 1 and swallows the 0 behind it, so 1000 1111
  // is read as 1001 1110, 0x9E.
  const IODecoded shortLead = decodeAll(ioDecodeReply(kIODecodeKsnReply, 19));
  ASSERT_EQ(shortLead.status, kDecodeFrame);
  ASSERT_FALSE(shortLead.bytes.empty());
  EXPECT_NE(shortLead.bytes.front(), 0x8F);
}

TEST(CZE1601IODecodeTest, ASignalInsideTheBandIsNoCarrier) {
  std::vector<int16_t> quiet;
  // Both values lie on the limits, which still count as inside, so even 5,000 samples that swing
  // the full width never start a frame.
  for (int i = 0; i < 5000; ++i) quiet.push_back(static_cast<int16_t>((i % 2 ? 1 : -1) * 3000));
  const IODecoded d = decodeAll(quiet);
  EXPECT_EQ(d.status, kDecodeSearching);
}

// The driver-side choice of demodulator hangs on the settings' type: the base settings must give
// the general decoder and not this one.
TEST(CZE1601IODecodeTest, EachSettingsMakeTheirOwnDecoder) {
  CSetting base;
  ZE1601IOSetting reader;
  EXPECT_NE(dynamic_cast<CSoftDecode*>(base.getDecode()), nullptr);
  EXPECT_EQ(dynamic_cast<CZE1601IODecode*>(base.getDecode()), nullptr);
  EXPECT_NE(dynamic_cast<CZE1601IODecode*>(reader.getDecode()), nullptr);
}

}  // namespace
}  // namespace nvx::reader::f0008
