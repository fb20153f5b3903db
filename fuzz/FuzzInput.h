// The bytes a fuzzer hands the code under test: a block of the heap of exactly their size. A
// std::string would not do: its terminating NUL is readable one past the text, and a short text
// lies inside the string object itself, where AddressSanitizer checks nothing; so a reader that
// reads one byte past its input would pass every run. Over this block, that read is a report.
// (libFuzzer's own `data` is such a block too, a fresh copy of each input: a span over all of it,
// or over its tail, ends where the input ends. A part cut out of the input, or a text made from
// it, gets a block of its own.)
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace nvx::fuzz {

class ExactBytes {
 public:
  // A copy of BYTES (the whole input, a part of it, or a text the code made from it).
  explicit ExactBytes(std::string_view bytes) : size_(bytes.size()), bytes_(new char[bytes.size()]) {
    if (size_ != 0) std::memcpy(bytes_.get(), bytes.data(), size_);
  }
  ExactBytes(const uint8_t* data, size_t size) : ExactBytes(std::string_view(reinterpret_cast<const char*>(data), size)) {}

  std::string_view view() const { return {bytes_.get(), size_}; }
  operator std::string_view() const { return view(); }  // NOLINT: handed on as the readers take it
  size_t size() const { return size_; }

 private:
  size_t size_;
  std::unique_ptr<char[]> bytes_;
};

}  // namespace nvx::fuzz
