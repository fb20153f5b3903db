/*
 * Turns recorded samples into reply bytes, block by block. reset() derives the limits from the
 * settings; decode() then switches between looking for a carrier and measuring intervals into
 * symbols, and assembles the bytes when a frame ends. Phase, polarity and counters live in the
 * object and the symbols in the record, so a frame may span several blocks if the same record is
 * passed each time.
 */
#include "reader/f0008/SwipCard_Lib_x/Audio/CZE1601IODecode.h"

#include "reader/f0008/SwipCard_Lib_x/Audio/CSetting.h"

namespace nvx::reader::f0008 {

namespace {
constexpr int32_t kIODecodeSearch = 0;
constexpr int32_t kIODecodeCollect = 1;
constexpr int32_t kIODecodeEnded = 2;
constexpr int32_t kSymbolsFull = 3;
constexpr int32_t kNoByte = 4;
constexpr int32_t kBytes = 5;
}  // namespace

void CZE1601IODecode::reset(const CSetting& setting) {
  status_ = kDecodeSearching;
  initFromSettings(setting);
}

void CZE1601IODecode::setBaseline(int32_t baseline) {
  baseline_ = baseline;
  baselineCounter_ = 0;
}

void CZE1601IODecode::clearRun() {
  run_ = 0;
  sinceEdge_ = 0;
}

void CZE1601IODecode::initFromSettings(const CSetting& setting) {
  setBaseline(0);
  halfWidth_ = setting.getUThrshOffVal();
  // Derived from the baseline set just above; a later setBaseline() alone does not move these
  // limits.
  lower_ = baseline_ - halfWidth_;
  upper_ = baseline_ + halfWidth_;
  minSymbols_ = setting.getUValidBitStreamMin();
  maxDeadBand_ = setting.getUInvalidCycleCountMax();
  phase_ = kIODecodeSearch;
  const double x = setting.getRecordSampleRate() / static_cast<double>(referenceRate_);
  const double tolerance =
      setting.getURefCycleD() != 0 ? x * setting.getURefCycleM() / setting.getURefCycleD() : 0.0;
  // x is cut to whole samples before the tolerance is added: 9.1875 counts as 9, so a limit of 13
  // needs a tolerance of at least 4 and less than 5.
  shortLimit_ = static_cast<int32_t>(static_cast<int32_t>(x) + tolerance);
  secondLimit_ = static_cast<int32_t>(static_cast<int32_t>(x) - tolerance);
  shortestValid_ = setting.getUValidSampleCountMin();
  longestValid_ = setting.getUValidSampleCountMax();
  clearRun();
}

int32_t CZE1601IODecode::decode(DecodeRecord& record) {
  while (record.position < record.count && phase_ < kIODecodeEnded) {
    if (phase_ == kIODecodeSearch) {
      status_ = kDecodeSearching;
      phase_ = findCarrier(record);
    } else {
      status_ = kDecodeCollecting;
      phase_ = collect(record);
    }
  }
  // A full symbol buffer is assembled like an ended frame. Afterwards the phase is 4 or 5, so
  // further calls read no samples and report kDecodeFrame again until reset(); a frame without
  // bytes shows only in byteCount and the phase.
  if (phase_ >= kIODecodeEnded && phase_ < kNoByte) {
    phase_ = assemble(record);
    status_ = kDecodeFrame;
  }
  return status_;
}

int32_t CZE1601IODecode::findCarrier(DecodeRecord& record) {
  for (size_t i = record.position; i < record.count; ++i) {
    const int32_t s = record.samples[i];
    if (s < lower_ || s > upper_) {
      polarity_ = s > upper_ ? 1 : -1;
      clearRun();
      record.symbolCount = 0;
      record.symbolCountCopy = 0;
      // The position stays on this sample, so collect() counts it too: a first level of 18 samples
      // measures 19, a later one 18.
      record.position = i;
      return kIODecodeCollect;
    }
  }
  record.position = record.count;
  return kIODecodeSearch;
}

int32_t CZE1601IODecode::collect(DecodeRecord& record) {
  size_t i = record.position;
  size_t symbols = record.symbolCount;
  int32_t next = kIODecodeCollect;
  for (; i < record.count; ++i) {
    const int32_t s = record.samples[i];
    ++sinceEdge_;
    if (s >= lower_ && s <= upper_) {
      if (++run_ >= maxDeadBand_) {
        if (symbols >= static_cast<size_t>(minSymbols_)) {
          next = kIODecodeEnded;  // the position stays on this sample
        } else {
          symbols = 0;
          ++i;
          next = kIODecodeSearch;
        }
        break;
      }
      continue;
    }
    run_ = 0;
    const bool edge = (polarity_ == 1 && s < lower_) || (polarity_ != 1 && s > upper_);
    if (!edge) continue;
    polarity_ = s > upper_ ? 1 : -1;
    if (symbols >= record.symbols.size()) {
      next = kSymbolsFull;
      break;
    }
    if (sinceEdge_ <= shortestValid_) {
      symbols = 0;
      ++i;
      next = kIODecodeSearch;
      break;
    }
    record.symbols[symbols++] = sinceEdge_ <= shortLimit_ ? 1 : 0;
    run_ = 0;
    sinceEdge_ = 0;
  }
  record.symbolCount = symbols;
  record.symbolCountCopy = symbols;
  record.position = i;
  return next;
}

int32_t CZE1601IODecode::assemble(DecodeRecord& record) {
  const size_t n = record.symbolCount;
  size_t at = kLeadInSymbols;
  while (at < n && record.symbols[at] != 1) ++at;
  size_t bytes = 0;
  int bits = 0;
  uint8_t value = 0;
  while (at < n && bytes < record.bytes.size()) {
    const bool one = record.symbols[at] == 1;
    // A 1 was stored as two short intervals, so its second half is stepped over unchecked. 0x8F
    // (1000 1111) takes 5 × 2 + 3 = 13 symbols. Bits left over after the last whole byte are
    // dropped.
    at += one ? 2 : 1;
    value = static_cast<uint8_t>((value << 1) | (one ? 1 : 0));
    if (++bits == 8) {
      record.bytes[bytes++] = value;
      bits = 0;
      value = 0;
    }
  }
  record.byteCount = bytes;
  return bytes > 0 ? kBytes : kNoByte;
}

}  // namespace nvx::reader::f0008
