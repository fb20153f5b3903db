/*
 * Checks how SeatPageLink::read sorts links, first by kind alone over a table of good and
 * malformed ones, then by the content a booking and a cancel carry.
 */
#include "movie/SeatPageLink.h"

#include <gtest/gtest.h>

#include "core/text/UrlEscaping.h"

namespace nvx {
namespace {

using Kind = SeatPageLink::Kind;

// Escapes the JSON as a page would; head lets a case change the scheme and the text before the
// parameters.
std::string linkWith(std::string_view json, std::string_view head = "nvxmovie://book?params=") {
  return std::string(head) + text::encodeURLString(json);
}

TEST(SeatPageLinkTest, ReadsBookingsAndCancelsAndIgnoresEverythingElseOfItsScheme) {
  const std::string order = R"({"type":"1","params":{"sid":"P1","totalPrice":"70","seatsinfo":"5排6座 5排7座"}})";
  struct Case {
    const char* name;
    std::string url;
    Kind kind;
  };
  // The huge case puts kMaxParamsLength letters inside the JSON, so the text around them takes it
  // over the limit; it would otherwise be a valid cancel.
  const std::vector<Case> cases = {
      {"a page", "https://partner.test/order?showId=S1", Kind::Load},
      {"another scheme that merely holds nvx", "https://x/nvx://?params=%7B%7D", Kind::Load},
      {"book", linkWith(order), Kind::Book},
      {"upper-case scheme", linkWith(order, "NVXmovie:book?params="), Kind::Book},
      {"cancel", linkWith(R"({"type":"0","params":"L7"})"), Kind::Cancel},
      {"no params=", "nvxmovie://book?x=1", Kind::Ignore},
      {"empty params", "nvxmovie://book?params=", Kind::Ignore},
      {"blank params", "nvxmovie://book?params=%20%20", Kind::Ignore},
      {"broken escape", "nvxmovie://book?params=%7B%22type%22%3A%221%22%2", Kind::Ignore},
      {"invalid UTF-8", "nvxmovie://book?params=%7B%22type%22%3A%22%FF%22%7D", Kind::Ignore},
      {"type as a number", linkWith(R"({"type":1,"params":{"sid":"P1"}})"), Kind::Ignore},
      {"unknown type", linkWith(R"({"type":"2","params":{}})"), Kind::Ignore},
      {"booking without its summary", linkWith(R"({"type":"1","params":"P1"})"), Kind::Ignore},
      {"cancel without a lock", linkWith(R"({"type":"0","params":""})"), Kind::Ignore},
      {"cancel with an object", linkWith(R"({"type":"0","params":{"snid":"L7"}})"), Kind::Ignore},
      {"not an object", linkWith(R"(["type","1"])"), Kind::Ignore},
      {"huge", linkWith(R"({"type":"0","params":")" + std::string(SeatPageLink::kMaxParamsLength, 'L') + "\"}"),
       Kind::Ignore},
  };
  for (const Case& c : cases) {
    // Names the failing case in the output, since the cases share one expectation.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SeatPageLink::read(c.url).kind, c.kind);
  }

  // The booking carries the text as the page wrote it, up to a second "params=".
  const auto book = SeatPageLink::read(linkWith(order) + "params=%7B%7D");
  // Stops here on a wrong kind, as the checks below need a filled booking. orderInfo equal to
  // order shows that the appended second part was cut off.
  ASSERT_EQ(book.kind, Kind::Book);
  EXPECT_EQ(book.orderInfo, order);
  EXPECT_EQ(book.seats.value("seatsinfo", std::string()), "5排6座 5排7座");
  // A "+" stays a "+".
  EXPECT_EQ(SeatPageLink::read("nvxmovie://c?params=%7B%22type%22%3A%220%22%2C%22params%22%3A%22L+1%22%7D").lockId, "L+1");
}

}  // namespace
}  // namespace nvx
