/*
 * Turns recorded samples into reply bytes in phases: search for a sample outside the dead band,
 * learn the carrier, collect symbols, assemble bytes. decode runs the steps, and each step moves
 * the record on and names the next phase, so one buffer may pass through several phases and one
 * phase may span several buffers. Learning and collecting both measure through step, whose crest
 * state carries over between them. The symbols gather in the caller's record, which must therefore
 * be the same one from call to call. Once a frame is assembled, nothing more is decoded until
 * reset.
 */
#include "reader/f0008/SwipCard_Lib_x/Audio/CSoftDecode.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/foundation/Log.h"
#include "reader/f0008/SwipCard_Lib_x/Audio/CSetting.h"
#include "reader/f0008/SwipCard_Lib_x/Audio/CSoftDecodeForAverage.h"

namespace nvx::reader::f0008 {

namespace {

constexpr const char* kSoftDecodeTag = "CSoftDecode";
// decode takes samples only in phases below kSoftDecodeEnded, so the order of these numbers
// matters. They are not DecodeStatus values: 4 is an overflow here, but kDecodeNoBytes there.
constexpr int32_t kSoftDecodeSearch = 0;
constexpr int32_t kLearn = 1;
constexpr int32_t kSoftDecodeCollect = 2;
constexpr int32_t kSoftDecodeEnded = 3;
constexpr int32_t kOverflow = 4;
constexpr int32_t kAssembled = 5;
constexpr int32_t kLearnFrom = 50;   // intervals 51 to 100 are learnt from
constexpr int32_t kLearnUntil = 100;

// The format is a literal at each call, where the compiler checks it against its arguments.
[[gnu::format(printf, 1, 2)]] void trace(const char* format, ...) {
  char line[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  platform::log::debug(kSoftDecodeTag, line);
}

}  // namespace

void CSoftDecode::reset(const CSetting& setting) {
  status_ = kDecodeSearching;
  initFromSettings(setting);
}

void CSoftDecode::setBaseline(int32_t baseline) {
  baseline_ = baseline;
  lower_ = baseline_ - halfWidth_;
  upper_ = baseline_ + halfWidth_;
}

void CSoftDecode::clearRun() { run_ = 0; }

void CSoftDecode::clearLearning() {
  samplesSeen_ = 0;
  runningSum_ = 0;
  crestValue_ = baseline_;
  crestPosition_ = 0;
  crestSum_ = 0;
  previousCrestPosition_ = 0;
  previousCrestSum_ = 0;
  // The first crest has no crest before it; measured from position 0 its interval would have a
  // false length.
  skipFirst_ = true;
  intervals_ = 0;
  learntLength_ = 0;
  learntSum_ = 0;
}

void CSoftDecode::initFromSettings(const CSetting& setting) {
  // The half width must be read before setBaseline, which builds the dead band from it, and
  // clearLearning must follow, as it starts the crest at the baseline.
  halfWidth_ = setting.getUThrshOffVal();
  setBaseline(0);
  minSymbols_ = setting.getUValidBitStreamMin();
  refM_ = setting.getURefCycleM();
  refD_ = setting.getURefCycleD();
  bit1Ratio_ = setting.getUBit1CycleRatio();
  bit0Ratio_ = setting.getUBit0CycleRatio();
  maxDeadBand_ = setting.getUInvalidCycleCountMax();
  shortestValid_ = setting.getUValidSampleCountMin();
  longestValid_ = setting.getUValidSampleCountMax();
  phase_ = kSoftDecodeSearch;
  clearRun();
  clearLearning();
}

int32_t CSoftDecode::decode(DecodeRecord& record) {
  // The status is set before each step runs, so the caller sees the phase in which the last step
  // began, not the one it led to.
  while (record.position < record.count && phase_ < kSoftDecodeEnded) {
    if (phase_ == kSoftDecodeSearch) {
      status_ = kDecodeSearching;
      phase_ = findCarrier(record);
    } else if (phase_ == kLearn) {
      status_ = kDecodeLearning;
      phase_ = learnCarrier(record);
    } else {
      status_ = kDecodeCollecting;
      phase_ = collect(record);
    }
  }
  // An overflow is assembled too, from the symbols that fitted. kAssembled then keeps the loop
  // above from running, and later calls return the same status until reset.
  if (phase_ == kSoftDecodeEnded || phase_ == kOverflow) {
    status_ = assemble(record);
    phase_ = kAssembled;
  }
  return status_;
}

CSoftDecode::Step CSoftDecode::step(int16_t sample, int32_t& interval) {
  const int32_t s = sample;
  ++samplesSeen_;
  runningSum_ += s;
  // The limits themselves belong to the dead band. Its samples still enter the position and the
  // running sum, so interval lengths and sums include them.
  if (s >= lower_ && s <= upper_) {
    return ++run_ >= maxDeadBand_ ? Step::DeadBand : Step::Sample;
  }
  run_ = 0;
  // Polarity changes only when a sample passes the opposite limit, so small swings within the band
  // cannot split a half cycle.
  const bool edge = (polarity_ == 1 && s < lower_) || (polarity_ != 1 && s > upper_);
  if (!edge) {
    // The comparison is strict, so of equally distant samples the first stays the crest.
    if (std::abs(s - baseline_) > std::abs(crestValue_ - baseline_)) {
      crestValue_ = s;
      crestPosition_ = samplesSeen_;
      crestSum_ = runningSum_;
    }
    return Step::Sample;
  }
  polarity_ = s > upper_ ? 1 : -1;
  // The half cycle that ends here has its crest: the interval runs from the crest before it.
  const bool measured = !skipFirst_;
  // Length and sum are differences between totals kept at the two crests: crests at samples 13 and
  // 25 give 12, and the sum covers samples 14 to 25.
  interval = static_cast<int32_t>(crestPosition_ - previousCrestPosition_);
  lastIntervalSum_ = crestSum_ - previousCrestSum_;
  skipFirst_ = false;
  previousCrestPosition_ = crestPosition_;
  previousCrestSum_ = crestSum_;
  crestValue_ = s;
  crestPosition_ = samplesSeen_;
  crestSum_ = runningSum_;
  return measured ? Step::Interval : Step::Sample;
}

int32_t CSoftDecode::findCarrier(DecodeRecord& record) {
  for (size_t i = record.position; i < record.count; ++i) {
    const int32_t s = record.samples[i];
    if (s < lower_ || s > upper_) {
      polarity_ = s > upper_ ? 1 : -1;
      trace("检测到载波 : iAxisFlag = %d", polarity_);
      clearRun();
      // This is a virtual call, so a derived decoder drops its own data state for each new carrier
      // too.
      clearLearning();
      record.symbolCount = 0;
      record.symbolCountCopy = 0;
      // The position stays on this sample, so that learnCarrier passes it to step as the first of
      // its half cycle.
      record.position = i;
      return kLearn;
    }
  }
  record.position = record.count;
  return kSoftDecodeSearch;
}

int32_t CSoftDecode::learnCarrier(DecodeRecord& record) {
  trace("RDEM_CARRIER...");
  for (size_t i = record.position; i < record.count; ++i) {
    int32_t interval = 0;
    const Step st = step(record.samples[i], interval);
    if (st == Step::DeadBand) {
      trace("ACDemUpdateSampleParam : iInvalidCount = %d", run_);
      record.position = i + 1;
      return kSoftDecodeSearch;
    }
    if (st != Step::Interval) continue;
    // One interval out of range discards all that was learnt: the search that follows clears the
    // learning at the next sample outside the band.
    if (interval < shortestValid_ || interval > longestValid_) {
      record.position = i + 1;
      return kSoftDecodeSearch;
    }
    if (++intervals_ > kLearnFrom) {
      learntLength_ += interval;
      learntSum_ += lastIntervalSum_;
      trace("iCrestRangeSampleCount : %d , lCrestSampleValue = %ld", interval, static_cast<long>(lastIntervalSum_));
    }
    if (intervals_ == kLearnUntil && learntLength_ > 0) {
      const int32_t average = static_cast<int32_t>(learntLength_ / (kLearnUntil - kLearnFrom));
      // The sum over the length is the mean sample. The fifty intervals hold as many of each
      // polarity, so the swing cancels: 12-sample half cycles around 1500 give 900000 / 600 =
      // 1500.
      setBaseline(static_cast<int32_t>(learntSum_ / learntLength_));
      // This replaces the limit from the settings, 24 samples for a mean of 12. Like the baseline,
      // it stays in force through later searches until another carrier is learnt or reset is
      // called.
      maxDeadBand_ = 2 * average;
      const double tolerance = refD_ != 0 ? 1.0 + static_cast<double>(refM_) / refD_ : 1.0;
      const double ratio = bit0Ratio_ != 0 ? static_cast<double>(bit1Ratio_) / bit0Ratio_ : 1.0;
      // The cast drops the fraction: a mean of 11 with the base settings gives 11 × 0.5 × 1.5 =
      // 8.25, so 8.
      symbolLimit_ = static_cast<int32_t>(average * ratio * tolerance);
      record.position = i + 1;
      return kSoftDecodeCollect;
    }
  }
  record.position = record.count;
  return kLearn;
}

int32_t CSoftDecode::frameEnded(DecodeRecord& record, size_t symbols) {
  // With a minimum of 80, exactly 80 symbols are dropped and the search goes on; 81 are assembled.
  if (symbols > static_cast<size_t>(minSymbols_)) return kSoftDecodeEnded;
  record.symbolCount = 0;
  record.symbolCountCopy = 0;
  return kSoftDecodeSearch;
}

template <class Store>
int32_t CSoftDecode::scanData(DecodeRecord& record, Store&& store) {
  size_t symbols = record.symbolCount;
  auto finish = [&](size_t at, int32_t next) {
    record.symbolCount = symbols;
    record.symbolCountCopy = symbols;
    record.position = at;
    return next;
  };
  for (size_t i = record.position; i < record.count; ++i) {
    int32_t interval = 0;
    const Step st = step(record.samples[i], interval);
    if (st == Step::DeadBand) {
      trace("ACDemCarrier : iInvalidCount = %d", run_);
      // finish must run first: it stores the symbol count, which frameEnded sets back to 0 for a
      // frame that is too short.
      finish(i + 1, kSoftDecodeSearch);
      return frameEnded(record, symbols);
    }
    if (st == Step::Interval && !store(interval, symbols)) {
      trace("Bit缓冲区溢出 RDEM_CARRY_BUF_OVER");
      return finish(i + 1, kOverflow);
    }
  }
  return finish(record.count, kSoftDecodeCollect);
}

int32_t CSoftDecode::collect(DecodeRecord& record) {
  trace("RDEM_DATACOLLECT...");
  return scanData(record, [&](int32_t interval, size_t& symbols) {
    if (symbols >= record.symbols.size()) return false;
    record.symbols[symbols++] = interval <= symbolLimit_ ? 1 : 0;
    return true;
  });
}

int32_t CSoftDecode::assemble(DecodeRecord& record) {
  const size_t n = record.symbolCount;
  // Symbols before the first 1 are carrier, so a frame has to begin with a one bit.
  size_t at = 0;
  while (at < n && record.symbols[at] != 1) ++at;
  size_t bytes = 0;
  int bits = 0;
  uint8_t value = 0;
  while (at < n) {
    if (bytes >= record.bytes.size()) {
      trace("字节缓冲区不足，结束！");
      break;
    }
    const bool one = record.symbols[at] == 1;
    // Only the first symbol of a bit is looked at, and the rest are stepped over. 0x8F, with five
    // ones and three zeros, takes 5 × 4 + 3 × 2 = 26 symbols.
    at += one ? 4 : 2;
    value = static_cast<uint8_t>((value << 1) | (one ? 1 : 0));
    // Bits short of a full byte at the end are dropped, such as those read from the carrier after
    // the frame.
    if (++bits == 8) {
      record.bytes[bytes++] = value;
      bits = 0;
      value = 0;
    }
  }
  record.byteCount = bytes;
  return bytes > 0 ? kDecodeFrame : kDecodeNoBytes;
}

// ---------------------------------------------------------------------------------- by pairs

void CSoftDecodeForAverage::clearLearning() {
  CSoftDecode::clearLearning();
  started_ = false;
  previousShort_ = false;
  pending_ = -1;
}

int32_t CSoftDecodeForAverage::collect(DecodeRecord& record) {
  trace("RDEM_DATACOLLECT...");
  return scanData(record, [&](int32_t interval, size_t& symbols) {
    if (!started_) {
      if (previousShort_ && interval > symbolLimit_) {
        started_ = true;
        symbols = 0;
        for (int k = 0; k < 4; ++k) record.symbols[symbols++] = 1;
        // The longer interval already belongs to the next bit, so it opens the first pair.
        pending_ = interval;
      } else {
        previousShort_ = interval <= symbolLimit_;
      }
      return true;
    }
    if (pending_ < 0) {
      pending_ = interval;
      return true;
    }
    if (symbols + 2 > record.symbols.size()) return false;
    // With a limit of 9, 12 + 12 = 24 is over 18 and gives two 0s, while 6 + 6 = 12 gives two 1s.
    // A one bit thus takes two pairs, a zero bit one, as assemble expects.
    const uint8_t symbol = pending_ + interval > 2 * symbolLimit_ ? 0 : 1;
    record.symbols[symbols++] = symbol;
    record.symbols[symbols++] = symbol;
    pending_ = -1;
    return true;
  });
}

}  // namespace nvx::reader::f0008
