// The movie feature's calls of the main API. The queries are GETs behind the window's progress
// indicator, with the request identity first and then the call's own pairs, each value escaped
// (an id holding "&" stays one value); each hands its caller one Reply<T> on the main loop. The
// seat page's address and the booking are form POSTs (60 s, no persistent connection) sent on
// the same asynchronous road behind the indicator, so the main loop never waits for them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "movie/MovieModels.h"
#include "net/Reply.h"
#include "platform/foundation/Json.h"

namespace nvx {

// The filter of a cinema search. Coordinates are the user's position, 0 until one is found.
struct GetCinemasParams {
  std::string cityId;
  std::string filmId;       // empty: every film
  std::string districtId;   // empty: the whole city
  float centx = 0;          // longitude
  float centy = 0;          // latitude
};

// What the bill inquiry of a booked ticket found: the serial number the commit carries back as
// "srcsid", what the card is charged in fen and the server's text.
struct MovieInquiry {
  std::string sid;
  int64_t priceFen = 0;
  std::string content;
};

class MainApiRequest;

class MovieOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  // Paging: "pageSize" only when above 0, then "pageNo" when 0 or more; -1 and -1 ask for the
  // whole list.
  // "getFilmCitys": "cityName" (escaped) unless the name is blank.
  static void getFilmCitysWithCityName(const std::string& cityName, ReplyCallback<FilmCityListEntity> done);
  // "getDistrictByCityId?cityId=".
  static void getDistrictByCityId(const std::string& cityId, ReplyCallback<std::vector<DistrictListItemEntity>> done);
  // "getFilms": paging, then "cityId" (or "cinemaId") unless blank.
  static void getFilmsWithCityId(const std::string& cityId, int pageNo, int pageSize,
                                 ReplyCallback<FilmInfoListEntity> done);
  static void getFilmsWithCinemaId(const std::string& cinemaId, int pageNo, int pageSize,
                                   ReplyCallback<FilmInfoListEntity> done);
  // "getFilmInfo?filmId=".
  static void getFilmInfoWithFilmId(const std::string& filmId, ReplyCallback<FilmInfoEntity> done);
  // "getCinemas": paging, "cityId" always, "districtId" and "filmId" unless blank, then
  // "centx"/"centy" written "%f" (116.4 goes as 116.400002) only when both are above 0.
  static void getCinemasWithCinemasParams(const GetCinemasParams& params, int pageNo, int pageSize,
                                          ReplyCallback<CinemasListEntity> done);
  // "getCinemaInfo?cinemaId=".
  static void getCinemaInfoWithCinemaId(const std::string& cinemaId, ReplyCallback<CinemaInfoEntity> done);
  // "getFilmShowTime": paging, "filmId", "cinemaId" (and "showDate"), all always.
  static void getFilmShowTimeWithFilmId(const std::string& filmId, const std::string& cinemaId, int pageNo,
                                        int pageSize, ReplyCallback<FilmShowTimeEntity> done);
  static void getFilmShowTimeWithFilmIdAndDate(const std::string& filmId, const std::string& cinemaId,
                                               const std::string& date, int pageNo, int pageSize,
                                               ReplyCallback<FilmShowTimeEntity> done);
  // "getMyFilmTickets?mobileNo=" with the login name: the user's ticket orders; nothing when the
  // server answered without a list (a user who never ordered).
  static void getMyFilmTickets(ReplyCallback<std::optional<std::vector<MyTicketsItemEntity>>> done);
  // "cancelBookSeats?channel=&snid=": frees a lock. "0000" without "retData" is a failure.
  static void cancelBookSeatsWithChannel(const std::string& channel, const std::string& snid,
                                         ReplyCallback<platform::Json> done);

  // "interfaceLogin": uid, vercode, mobileNo (the login name), channel, param (the show's
  // "showId,cinemaId,filmId,showDate", escaped as UTF-8). The answer is the partner's seat-page
  // address ("retData"."url"); none, or a blank one, cannot be used.
  static void interfaceLogin(const FilmTicketInfoEntity& show, ReplyCallback<std::string> done);
  // "bookTicketInfo": uid, vercode, mobileNo (the login name), orderInfo (the seat page's JSON text
  // as it came). The answer is the booked bill; one without a bill number cannot be used.
  static void bookTicketInfoWithOrderInfo(const std::string& orderInfo, ReplyCallback<PayBillEntity> done);

  // The bill inquiry "M50005" of a booked bill (uid, vercode, busid, termid, mobile, billno, amount
  // in yuan, userToken, wallet "100"), 60 s, behind the indicator. A reply without a serial number
  // or whose price is not a whole number of fen cannot be used.
  static void queryBill(const std::string& billno, const std::string& amountYuan, ReplyCallback<MovieInquiry> done);
  // The commit "M20013" of a booked bill, prepared for the pay screen: uid, vercode, busid, termid,
  // mobile, userToken, srcsid, billno, amount (yuan), issms "1", mobileno (the phone that receives
  // the tickets), wallet "100"; 60 s, no persistent connection.
  static MainApiRequest billCommit(const std::string& srcsid, const std::string& billno, const std::string& amountYuan,
                                   const std::string& ticketMobile);

  // --- the partner's older web flow ---
  // The partner's access token: "<partner folder>token.json?mobile=<login>&timestamp=&sign=" on the
  // partner's server. Its answer {"status":{"respCode","respMsg"},"content":{"token"}}: the token
  // ("0000"), else a refusal with "respMsg" ("Error_Unknown" without one). An answer that is not
  // such an object cannot be used ("Error_Data"), nor a "0000" without a token ("ReturnDataIsNil");
  // no whole answer is NotSent ("NetworkConnectionFailed"). NotSent when the partner's site is not
  // an HTTPS address.
  static void partnerToken(const std::string& partnerBase, double nowSeconds, ReplyCallback<std::string> done);
  // The partner's movie home page for the login name and the token.
  static std::string partnerHomeAddress(const std::string& partnerBase, const std::string& token);
  // "createBill" of a pay link's merchant order: merId, orderId, amount (fen), minCode, randnum,
  // macType "2", mac, each escaped, then uid, vercode and ver "20060301"; behind the indicator. The
  // answer is the bill ("billno", "cnSName"); one without a bill number cannot be used.
  static void createMerchantBill(const platform::Json& payLink, ReplyCallback<PayBillEntity> done);
  // The fee query "M50005" of a merchant bill (merchantFeeQuery's order), amount in yuan.
  static void merchantFeeQuery(const std::string& billno, const std::string& amountYuan,
                               ReplyCallback<MovieInquiry> done);
  // The commit "M20013" of a merchant bill: uid, vercode, busid, termid, mobile, userToken, srcsid,
  // billno, amount (yuan), issms "1"; 60 s, no persistent connection.
  static MainApiRequest merchantCommit(const std::string& srcsid, const std::string& billno,
                                       const std::string& amountYuan);
  // "notifyMerchent": the order was not paid. orderId, amount (fen), accountDate, searchmobilenum,
  // termId "0", payState "0", randnum, then uid and vercode; 60 s, behind the indicator.
  static void notifyMerchant(const platform::Json& payLink, const std::string& accountDate,
                             const std::string& searchMobile, ReplyCallback<Done> done);

  // The seat-page request's "param": the show's four ids joined by "," and escaped as UTF-8.
  static std::string seatPageParam(const FilmTicketInfoEntity& show);
};

}  // namespace nvx
