// Fuzzes the raw-stripe decoder of the 0003-0006 readers over arbitrary recorded sound, and its
// character reading over arbitrary bit strings. Whatever the input, the track fits the output
// with its closing zero and runs from the start sentinel to the end sentinel; the card fields read
// from a track (and from the input as text) are pieces of it: a number of 13 to 19 characters
// whose first 6 and last 4 come from the track, and a 4-character expiry or none.
//
// Input: byte 0 chooses the output size (1 to 64); the rest are little-endian 16-bit samples,
// and, as bits, the string the character reading gets.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reader/f0003/NLF2FDecoder.h"
#include "reader/f0003/NLRawTrack.h"
#include "fuzz/FuzzInput.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void checkCardFields(std::string_view track) {
  const nvx::reader::CardData card = nvx::reader::nl_card_fields_of_track(track);
  require(card.formatType == nvx::reader::CardData::kFormatRaw);
  if (card.panlen == 0) {
    require(!card.beginStr && card.endStr.empty() && card.validThru.empty());
    return;
  }
  require(card.panlen >= 13 && card.panlen <= 19);
  require(card.beginStr && card.beginStr->size() == 6 && track.find(*card.beginStr) != std::string_view::npos);
  require(card.endStr.size() == 4 && track.find(card.endStr) != std::string_view::npos);
  require(card.validThru.empty() || card.validThru.size() == 4);
  require(card.maskedPAN().size() == 6 + 1 + static_cast<size_t>(card.panlen - 10) + 1 + 4);
}

// The track in an exact block of its own, as the card fields' reader gets the reader's track.
void checkTrack(std::string_view decoded) {
  if (decoded.empty()) return;
  const nvx::fuzz::ExactBytes copy(decoded);
  const std::string_view track = copy;
  require(track.size() <= nvx::reader::f2f::kMaxCharacters);
  require(track.front() == ';' && track.back() == '?');
  checkCardFields(track);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t outputSize = 1 + data[0] % 64;
  std::vector<int16_t> samples((size - 1) / 2);
  if (!samples.empty()) std::memcpy(samples.data(), data + 1, samples.size() * 2);
  std::vector<char> output(outputSize, 'x');
  const int n = nvx::reader::decode_f2f_track2(samples.data(), samples.size(), output.data(), output.size());
  require(n >= -1);
  if (n >= 0) {
    require(static_cast<size_t>(n) < outputSize && output[static_cast<size_t>(n)] == 0);
    checkTrack(std::string_view(output.data(), static_cast<size_t>(n)));
  }

  std::string bits;
  for (size_t i = 1; i < size; ++i) bits += (data[i] & 1) ? '1' : '0';
  checkTrack(nvx::reader::f2f::track2FromBits(nvx::fuzz::ExactBytes(bits)));
  checkCardFields(nvx::fuzz::ExactBytes(data, size));
  return 0;
}
