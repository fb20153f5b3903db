/*
 * Takes valid messages from the simulated reader, changes single fields and checks what the parser
 * makes of them. reframed rebuilds the frame after a change, so a failure comes from the field
 * under test and not from a stale length. The later tests cover the serial number's two layouts
 * and the text and masking helpers that the card fields rely on.
 */
#include "reader/f0003/NLMessage.h"

#include <gtest/gtest.h>

#include <functional>

#include "reader/f0003/NLFrame.h"
#include "reader/f0003/StringUtil.h"
#include "standin/SimulatedReader0003.h"

namespace nvx::reader {
namespace {

using Bytes = std::vector<uint8_t>;
using standin::Reader0003Card;
using standin::SimulatedReader0003;

const Bytes kMessageKsn{0x60, 0x03, 0x20, 0x15, 0x11, 0x00, 0x00, 0x27};
const Bytes kRandom{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

Bytes cardMessage(bool randomAllFF = false, const Reader0003Card& card = Reader0003Card::testCard()) {
  return SimulatedReader0003::cardMessage(card, kMessageKsn, kRandom, randomAllFF);
}

// The frame with its data changed and its length field kept right.
Bytes reframed(Bytes message, const std::function<void(Bytes&)>& change) {
  // Takes off the start byte and two length bytes in front and the check and end bytes behind;
  // build then computes them anew. Indexes into the data are therefore 3 less than the message
  // indexes.
  Bytes data(message.begin() + 3, message.end() - 2);
  change(data);
  return NLFrame::build(data);
}

TEST(NLMessageTest, ACardMessageGivesTheCardsFields) {
  struct Case {
    const char* name;
    Bytes message;
    // The stars stand for the digits between the first six and last four: 19 - 10 = 9, 16 - 10 =
    // 6.
    std::string maskedPAN;
  };
  Reader0003Card sixteen = Reader0003Card::testCard();
  sixteen.pan = "4367420012345678";
  // A reader that counts twelve digits into the first group: the number would show whole but for
  // four of its digits.
  const Bytes longFirstGroup = reframed(cardMessage(false, sixteen), [](Bytes& data) {
    const size_t e = 21 - 3;  // the card block, counted in the frame's data
    // Twelve first digits and four last ones make 16, so the parser expects (16 - 4) / 2 = 6 bytes
    // for the first group.
    data[e + 1] = 16;
    const uint8_t more[] = {0x00, 0x12, 0x34};
    // Goes in behind the 3 bytes already there, making the group 436742001234. The masked number
    // must still show only its first six digits.
    data.insert(data.begin() + static_cast<std::ptrdiff_t>(e + 2 + 3), std::begin(more), std::end(more));
  });
  const Case cases[] = {
      {"19 digits", cardMessage(), "622202 ********* 0123"},
      {"a first group of twelve digits", longFirstGroup, "436742 ****** 5678"},
      {"random field all FF", cardMessage(true), "622202 ********* 0123"},
      {"16 digits", cardMessage(false, sixteen), "436742 ****** 5678"},
  };
  for (const auto& c : cases) {
    auto parsed = NLMessage::cardOf(c.message);
    ASSERT_TRUE(std::holds_alternative<CardData>(parsed)) << c.name;
    const CardData& card = std::get<CardData>(parsed);
    EXPECT_EQ(card.formatType, 32);
    EXPECT_EQ(card.ksn, "6003201511000027") << c.name;
    EXPECT_EQ(card.randomNumber, "0123456789ABCDEF") << c.name;
    EXPECT_EQ(card.maskedPAN(), c.maskedPAN) << c.name;
    EXPECT_EQ(card.validThru, "2512") << c.name;
    EXPECT_EQ(card.lenOfTrack1, 0);
    EXPECT_EQ(card.lenOfTrack2, 37);
    EXPECT_EQ(card.lenOfTrack3, 104);
    EXPECT_EQ(card.cryptoData, StringUtil::bcdWithChars(Reader0003Card::testCard().encryptedTracks, 0, 24)) << c.name;
  }
}

TEST(NLMessageTest, FieldsOutsideTheFrameAndUnusableTracksAreDecodeFailures) {
  const size_t E = 21 - 3;  // the card block, as an index into the data
  // The two length cases edit the finished frame, so that its length field disagrees with its
  // size. The others are reframed and get past that check to the field checks. An H of 200 asks
  // for 98 bytes of first digits; 14 data bytes hold only 4 of the random number's 8; 18 end right
  // after the FF bytes, where the real number should begin.
  struct Case {
    const char* name;
    Bytes message;
    // 2 is kBadLayout, 0 is kFailedSwipe.
    int failure;
  } cases[] = {
      {"length field one short", [] { Bytes m = cardMessage(); m[2] -= 1; return m; }(), 2},
      {"length field one long", [] { Bytes m = cardMessage(); m[2] += 1; return m; }(), 2},
      {"H below 4", reframed(cardMessage(), [&](Bytes& d) { d[E + 1] = 3; }), 2},
      {"H of 0", reframed(cardMessage(), [&](Bytes& d) { d[E + 1] = 0; }), 2},
      {"digits past the end", reframed(cardMessage(), [&](Bytes& d) { d[E + 1] = 200; }), 2},
      {"ends inside the track lengths", reframed(cardMessage(), [&](Bytes& d) { d.resize(E + 2 + 3 + 2 + 2 + 2); }), 2},
      {"ends inside the random number", reframed(cardMessage(), [](Bytes& d) { d.resize(14); }), 2},
      {"all-FF random and nothing after it", reframed(cardMessage(true), [](Bytes& d) { d.resize(18); }), 2},
      {"track 2 length 255", reframed(cardMessage(), [&](Bytes& d) { d[E + 2 + 3 + 2 + 2 + 1] = 255; }), 0},
      {"track 3 length 255", reframed(cardMessage(), [&](Bytes& d) { d[E + 2 + 3 + 2 + 2 + 2] = 255; }), 0},
  };
  for (const auto& c : cases) {
    auto parsed = NLMessage::cardOf(c.message);
    ASSERT_TRUE(std::holds_alternative<int>(parsed)) << c.name;
    EXPECT_EQ(std::get<int>(parsed), c.failure) << c.name;
  }
  // Exactly up to the track lengths: a card without encrypted tracks.
  auto bare = NLMessage::cardOf(reframed(cardMessage(), [&](Bytes& d) { d.resize(E + 2 + 3 + 2 + 2 + 3); }));
  // The data is 18 + 12 = 30 bytes and O is 26, so 30 - 26 - 4 leaves 0 bytes for the tracks. This
  // is the shortest layout accepted with a first group of 3 bytes.
  ASSERT_TRUE(std::holds_alternative<CardData>(bare));
  EXPECT_EQ(std::get<CardData>(bare).cryptoData, "");
}

TEST(NLMessageTest, TheKsnOfBothReplyLayoutsAndOnlyWhenItLiesInTheFrame) {
  EXPECT_EQ(NLMessage::ksnOf(SimulatedReader0003::ksnReply(kMessageKsn)), "6003201511000027");
  EXPECT_EQ(NLMessage::ksnOf(SimulatedReader0003::ksnReplySecondLayout(kMessageKsn)), "6003201511000027");
  // Seven bytes only known to be more than six: the KSN would lie past the check byte.
  EXPECT_FALSE(NLMessage::ksnOf(NLFrame::build(Bytes{':', 0x00})));
  // One byte short: the 9 data bytes end at index 11, but a KSN from index 5 needs index 12.
  EXPECT_FALSE(NLMessage::ksnOf(NLFrame::build(Bytes{':', 0x00, 1, 2, 3, 4, 5, 6, 7})));
  Bytes second(SimulatedReader0003::ksnReplySecondLayout(kMessageKsn));
  // The KSN ends this reply's data, so losing one byte is enough to make it fail.
  EXPECT_FALSE(NLMessage::ksnOf(reframed(second, [](Bytes& d) { d.resize(d.size() - 1); })));
  // The data ends at index 14. Eight bytes from index 5 would fit, but the ';' type sends the
  // lookup to index 17, and there is no falling back to the first layout.
  EXPECT_FALSE(NLMessage::ksnOf(NLFrame::build(Bytes{';', 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})));
}

TEST(NLMessageTest, TextHelpersReadOnlyTheBytesThatAreThere) {
  // breakToBcd adds each nibble to the character '0', so A, B and F come out as ':', ';' and '?',
  // while bcdWithChars writes them as hexadecimal letters.
  const Bytes bytes{0x12, 0xAB, 0x0F};
  EXPECT_EQ(StringUtil::bcdWithChars(bytes, 0, 3), "12AB0F");
  // Five bytes are asked for and one is left: the count is cut to what is there, and a start past
  // the end gives an empty string.
  EXPECT_EQ(StringUtil::bcdWithChars(bytes, 2, 5), "0F");
  EXPECT_EQ(StringUtil::bcdWithChars(bytes, 7, 1), "");
  // Nibbles above 9 run on past the digits.
  EXPECT_EQ(StringUtil::breakToBcd(bytes, 0, 3), "12:;0?");
}

TEST(NLMessageTest, TheMaskedNumberNeedsBothGroups) {
  CardData card;
  card.panlen = 16;
  card.endStr = "5678";
  EXPECT_EQ(card.maskedPAN(), "");
  card.beginStr = "436742";
  EXPECT_EQ(card.maskedPAN(), "436742 ****** 5678");
  // Three digits are not a whole last group, so nothing is shown rather than a number with a wrong
  // ending.
  card.endStr = "678";
  EXPECT_EQ(card.maskedPAN(), "");
  card.endStr = "5678";
  // The groups hold 6 + 4 = 10 digits, so the star count would be 8 - 10 = -2; it is taken as
  // none, and the two spaces remain.
  card.panlen = 8;  // shorter than its groups: no stars, never a negative count
  EXPECT_EQ(card.maskedPAN(), "436742  5678");
}

}  // namespace
}  // namespace nvx::reader
