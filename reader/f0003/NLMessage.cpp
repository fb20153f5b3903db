/*
 * Reads the serial number and the card fields out of a reader's whole frame. Both public methods
 * check a field's position with fits before they turn its bytes into text. cardOf works from front
 * to back, because the random number decides where the card block starts, and the digit count in
 * that block decides where everything after it lies.
 */
#include "reader/f0003/NLMessage.h"

#include "reader/f0003/StringUtil.h"

namespace nvx::reader {

namespace {

constexpr size_t kKsnBytes = 8;
constexpr size_t kNLMessageRandomBytes = 8;
constexpr size_t kKsnIndex = 5;
constexpr size_t kKsnSecondIndex = 17;
constexpr size_t kRandomIndex = 13;
constexpr size_t kCardBlock = 21;
constexpr uint8_t kNoTrack = 255;

// The index of the last data byte (before the check byte), or nothing for a message too short
// to have one.
std::optional<size_t> lastDataIndex(std::span<const uint8_t> message) {
  // Six bytes is the smallest frame with a data byte; below that the subtraction has nothing valid
  // to point at.
  if (message.size() < NLMessage::kTypeIndex + 3) return std::nullopt;
  return message.size() - 3;
}

// count bytes from first lie inside the data.
bool fits(std::span<const uint8_t> message, size_t first, size_t count) {
  // A count of 0 is refused, which also keeps first + count - 1 meaningful.
  auto last = lastDataIndex(message);
  return last && first >= NLMessage::kTypeIndex && count > 0 && first + count - 1 <= *last;
}

}  // namespace

std::optional<std::string> NLMessage::ksnOf(std::span<const uint8_t> message) {
  if (message.size() <= kTypeIndex) return std::nullopt;
  // Any type but ';' is read with the first layout; the caller decides which types to pass.
  const size_t at = message[kTypeIndex] == kTypeKsnSecond ? kKsnSecondIndex : kKsnIndex;
  if (!fits(message, at, kKsnBytes)) return std::nullopt;
  return StringUtil::bcdWithChars(message, at, kKsnBytes);
}

std::variant<CardData, int> NLMessage::cardOf(std::span<const uint8_t> message) {
  if (message.size() < kTypeIndex + 3) return kBadLayout;
  const size_t L = (static_cast<size_t>(message[1]) << 8) | message[2];
  // From here on L is the message size less 5, so the last data byte is at index L + 2.
  if (L + 5 != message.size()) return kBadLayout;

  CardData card;
  card.formatType = CardData::kFormatFramed;
  if (!fits(message, kKsnIndex, kKsnBytes) || !fits(message, kRandomIndex, kNLMessageRandomBytes)) return kBadLayout;
  card.ksn = StringUtil::bcdWithChars(message, kKsnIndex, kKsnBytes);
  card.randomNumber = StringUtil::bcdWithChars(message, kRandomIndex, kNLMessageRandomBytes);
  size_t E = kCardBlock;
  // All FF marks a number that has moved to the next 8 bytes, which pushes the card block from 21
  // to 29.
  if (card.randomNumber == "FFFFFFFFFFFFFFFF") {
    if (!fits(message, kCardBlock, kNLMessageRandomBytes)) return kBadLayout;
    card.randomNumber = StringUtil::bcdWithChars(message, kCardBlock, kNLMessageRandomBytes);
    E = kCardBlock + kNLMessageRandomBytes;
  }
  if (!fits(message, E, 2)) return kBadLayout;
  card.panlen = message[E];
  const size_t H = message[E + 1];
  // Without this the unsigned H - 4 would wrap to a huge count.
  if (H < 4) return kBadLayout;
  // The last 4 digits have their own 2 bytes. With H = 10 and E = 21 the first group takes 3
  // bytes, O is 26, the track lengths are at 30 to 32 and the encrypted tracks start at 33.
  const size_t firstBytes = (H - 4) / 2;
  const size_t O = E + 2 + firstBytes;
  // First digits, last digits, expiry, three track lengths.
  if (!fits(message, E + 2, firstBytes + 7)) return kBadLayout;
  // The check just made reaches index O + 6, so O + 6 <= L + 2. That covers the fixed fields below
  // and keeps L - O - 4 from going under 0; at 0 the card has no encrypted tracks.
  card.beginStr = StringUtil::breakToBcd(message, E + 2, firstBytes);
  card.endStr = StringUtil::breakToBcd(message, O, 2);
  card.validThru = StringUtil::breakToBcd(message, O + 2, 2);
  card.lenOfTrack1 = message[O + 4];
  card.lenOfTrack2 = message[O + 5];
  card.lenOfTrack3 = message[O + 6];
  // Track 1 is not tested: a length of 255 there is stored like any other.
  if (card.lenOfTrack2 == kNoTrack || card.lenOfTrack3 == kNoTrack) return kFailedSwipe;
  // The encrypted tracks end just before the check byte (L - O - 4 bytes).
  card.cryptoData = StringUtil::bcdWithChars(message, O + 7, L - O - 4);
  return card;
}

}  // namespace nvx::reader
