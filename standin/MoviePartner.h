// The movie partner's seat pages, served by a PageStandin beside the main-API stand-in whose
// movie state they lock seats in. The main API's interfaceLogin answers seatPageBase() + "seat?
// showId=..&mobile=..&BackUrl=<order page>"; the seat page offers one or two seats, a pick locks
// them (MovieState::lock) and leads to the order page "order/<showId>" (an address without a query,
// as it stands unescaped in the seat page's own query), which shows the order and
// offers the client's own links: the book link (type "1" with the seat summary) and, bound to the
// page's function "JsFornuvexaNativeCancelBook", the cancel link (type "0" with the lock id).
#pragma once
#include <string>
#include <string_view>

#include "standin/MainApiStandin.h"
#include "standin/PageStandin.h"

namespace standin {

class MoviePartner {
 public:
  static constexpr std::string_view kSeatPath = "/movie/seat";
  static constexpr std::string_view kPickPath = "/movie/pick";
  // The order page of a show is this path, "/" and the show's id.
  static constexpr std::string_view kOrderPath = "/movie/order/";
  static constexpr std::string_view kCancelFunction = "JsFornuvexaNativeCancelBook";
  // The texts of the pages' links.
  static constexpr std::string_view kOneSeat = "选1张";
  static constexpr std::string_view kTwoSeats = "选2张";
  static constexpr std::string_view kSubmit = "提交订单";
  static constexpr std::string_view kPay = "确认支付";

  // Adds the pages to pages and points the main API's seat-page address at them.
  MoviePartner(PageStandin& pages, MainApiStandin& api);

  // The folder of the pages ("http://127.0.0.1:<port>/movie/").
  std::string seatPageBase() const;

  // The partner's older web flow on pages served over HTTPS: "/movie2nuvexa/token.json" answers a
  // token for a request whose sign is the MD5 of mobile, timestamp and the agreed salt
  // ({"status":{"respCode","respMsg"},"content":{"token"}}), and "/movie2nuvexa/m/gm.p" is the home
  // page of a mobile and a token it issued, with the site's "fgml://" links: a pay link of a
  // merchant order of 35.00 and the back link.
  static constexpr std::string_view kOlderFolder = "/movie2nuvexa/";
  static constexpr std::string_view kPayLinkText = "购买";
  static constexpr std::string_view kBackLinkText = "返回";
  static void addOlderFlow(PageStandin& securePages);
  // The pay link the home page of the site at siteBase ("https://127.0.0.1:<port>") offers; its
  // return address is the site's "/movie2nuvexa/back" page.
  static std::string olderPayLink(std::string_view siteBase);
  // The client-scheme link of a JSON object, escaped as the partner's pages write it.
  static std::string ownSchemeLink(std::string_view host, std::string_view json);

 private:
  PageStandin& pages_;
};

}  // namespace standin
