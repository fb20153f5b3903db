/*
 * Builds the movie feature's requests and turns their replies into models. Most methods make a
 * MainApiRequest, add the parameters they were given and pass it to call with a reader, which
 * returns a value or an empty optional when the reply cannot be used. The two commits are handed
 * back unsent for the caller to start, and the partner's token is fetched with start, because its
 * answer has a form of its own. In both payment paths a bill number leads to an inquiry, whose
 * reader insists on a serial number and a fen price, and a commit then takes a serial number, the
 * bill number and the amount.
 */
#include "movie/MovieOperations.h"

#include <chrono>
#include <cstdio>

#include "core/text/UrlEscaping.h"
#include "movie/MovieIdentityShapes.h"
#include "movie/MovieWebFlow.h"
#include "platform/foundation/Strings.h"
#include "net/MainApiRequest.h"
#include "net/ReplyReaders.h"
#include "pay/PayMoney.h"
#include "pay/TradeInquiryReturnData.h"

namespace nvx {

namespace {

using platform::Json;

// Shared by moviePost, the wallet inquiry, both commits and the merchant notice. The movieQuery
// reads and merchantFeeQuery do not set it and keep whatever limit the request has by itself.
constexpr auto kMoviePostTimeout = std::chrono::seconds(60);

// Empty, or only spaces and tabs.
bool isBlankMovieText(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// The common start of the reads that need no login: a GET under the plain identity with the
// spinner already on, so callers add only their query parameters and reader.
MainApiRequest movieQuery(std::string path) {
  MainApiRequest request = MainApiRequest::get(std::move(path), Identity::Plain);
  request.spinner();
  return request;
}

// The two bounds differ on purpose of use: a page size must be above zero to be sent, while page
// number 0 is a real page and only a negative one is left out. So (0, 10) sends pageSize=10 and
// pageNo=0, and (-1, 0) sends neither.
void addPaging(MainApiRequest& request, int pageNo, int pageSize) {
  if (pageSize > 0) request.query("pageSize", std::to_string(pageSize));
  if (pageNo >= 0) request.query("pageNo", std::to_string(pageNo));
}

// One model from a "retData" object.
template <class M>
std::optional<M> readMovieModel(const ServerReply& reply) {
  // The object test has to come before initWithJson, which accepts anything and would turn a list
  // or a text into a model with empty fields. Without it such a reply would reach the screen as a
  // success.
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  return M::initWithJson(*data);
}

// A coordinate as the server has always received it: the 32-bit value widened, six decimals.
std::string coordinateText(float value) {
  // 64 bytes hold the longest finite float: a sign, 39 digits, the point, six decimals and the
  // closing zero make 48. The float's own rounding shows in the text, so 39.9f gives "39.900002"
  // rather than "39.900000".
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return text;
}

// The bill inquiry's answer (M50005): a serial number and a whole fen price.
std::optional<MovieInquiry> readMovieInquiry(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  // A bill without its serial number cannot be committed, and a price that is not whole fen cannot
  // be charged: neither opens a pay screen.
  MovieInquiry inquiry;
  // A missing serial number becomes an empty text here, so one emptiness test below covers both a
  // missing and an empty one.
  inquiry.sid = replyText(*data, "sid").value_or("");
  const Json* price = platform::json::member(*data, "price");
  // A missing price and one that fenFromWire cannot turn into fen end in the same empty optional.
  // It must be tested before the price is taken out of it below.
  auto fen = price ? PayMoney::fenFromWire(*price) : std::nullopt;
  if (inquiry.sid.empty() || !fen) return std::nullopt;
  inquiry.priceFen = *fen;
  // The content is optional: without it the inquiry still succeeds, with an empty text.
  inquiry.content = replyText(*data, "content").value_or("");
  return inquiry;
}

// A bill ("billno", "cnSName"); one without a bill number cannot be paid.
std::optional<PayBillEntity> readBookedBill(const ServerReply& reply) {
  // The model keeps a numeric bill number as its text, so 123 passes as "123", while a list or an
  // object leaves the field empty and is refused by the blank test together with a missing number.
  auto bill = readMovieModel<PayBillEntity>(reply);
  if (!bill || isBlankMovieText(bill->billno)) return std::nullopt;
  return bill;
}

// The user's ticket orders, an empty list when there are none. A "0000" without the list is a
// success without data, told in the request layer's words like any other, not a list of none.
std::optional<std::optional<std::vector<MyTicketsItemEntity>>> readMyTickets(const ServerReply& reply) {
  using Orders = std::optional<std::vector<MyTicketsItemEntity>>;
  // Two optionals are nested here. The outer one is the reader's verdict, and returning nullopt
  // empties that one; the inner one is the value type the callback receives. This reader always
  // fills the inner one on success, so an empty list arrives as a list with no elements.
  auto orders = readModelList<MyTicketsItemEntity>(reply);
  if (!orders) return std::nullopt;
  return Orders{std::move(*orders)};
}

// The seat page's address; a blank one cannot be opened.
std::optional<std::string> readSeatPageUrl(const ServerReply& reply) {
  const Json* data = reply.data();
  auto url = data ? platform::json::textOnly(*data, "url") : std::nullopt;
  // Line ends count as blank here too, unlike in isBlankMovieText. An address that passes is
  // returned as it came, with any surrounding spaces still on it.
  if (!url || url->find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  return url;
}

// The partner's answer to the token request, in its own form rather than the main API's envelope:
// {"status":{"respCode","respMsg"},"content":{"token"}}. The partner answered, so an answer the page
// cannot use is told in the words the request layer gives a main-API reply of that kind: one that
// is not this object (a gateway's page, a body that is not JSON) as data that cannot be read, a
// "0000" without a token as a success without data, a refusal without words as an unknown error.
// Only an exchange that brought no whole reply is the network's failure.
Reply<std::string> readPartnerToken(const ServerReply& reply) {
  using Token = Reply<std::string>;
  // A transport failure is recognised by its words, so this must stay the same localized text that
  // the request layer puts into message(). If the two drift apart, such a reply would go on to be
  // parsed as if the partner had answered.
  const std::string connectionFailed = platform::Strings::localized("NetworkConnectionFailed");
  // The request layer's judgement of the exchange: a transport failure, or no body at all.
  if (reply.body.empty() || reply.message() == connectionFailed) {
    // The flag keeps a cancelled request apart from a real connection failure, though both carry
    // the same words.
    return Token::notSent(connectionFailed, reply.kind == FailureKind::Cancelled);
  }
  auto body = platform::json::parseDroppingNulls(reply.body);
  const Json* status = body ? platform::json::member(*body, "status") : nullptr;
  // A code can exist only if the body was parsed and has a status, so past the next test both may
  // be dereferenced without checks of their own.
  const auto code = status ? platform::json::textOnly(*status, "respCode") : std::nullopt;
  if (!code) return Token::outcomeUnknown(unreadableDataText());
  if (*code != "0000") {
    const auto words = platform::json::textOnly(*status, "respMsg");
    // Words made only of spaces or line ends count as none; otherwise the user would be shown an
    // empty message.
    const bool said = words && words->find_first_not_of(" \t\r\n") != std::string::npos;
    return Token::refused(*code, said ? *words : platform::Strings::localized("Error_Unknown"));
  }
  const Json* content = platform::json::member(*body, "content");
  // Content that is present but no object is unreadable data. Absent content is let through, to
  // end below as a success without data.
  if (content && !content->is_object()) return Token::outcomeUnknown(unreadableDataText());
  // Whether the token key is there is noted apart from its value, to tell two failures from each
  // other. A token that is there but cannot be read as a text is unreadable data; with no token
  // key, both this and the value are empty and the answer counts as a success without data.
  const bool sent = content && platform::json::member(*content, "token");
  const auto token = content ? platform::json::textOnly(*content, "token") : std::nullopt;
  if (sent && !token) return Token::outcomeUnknown(unreadableDataText());
  // A success without a token opens no page: the site would be loaded as nobody's.
  if (!token || token->empty()) return Token::outcomeUnknown(platform::Strings::localized("ReturnDataIsNil"));
  return Token::ok(*token);
}

// A key the link lacks reads as an empty text, so callers can go through a fixed list of names
// without testing each one.
std::string payLinkText(const Json& link, const char* key) { return platform::json::textOnly(link, key).value_or(""); }

// The common start of the two seat booking posts, made under the login identity. Both get the long
// time limit and a connection that is not kept alive.
MainApiRequest moviePost(std::string path) {
  MainApiRequest request = MainApiRequest::postForm(std::move(path), MovieIdentityShapes::loginAsMobileNo());
  request.timeout(kMoviePostTimeout).keepAlive(false).spinner();
  return request;
}

}  // namespace

void MovieOperations::getFilmCitysWithCityName(const std::string& cityName, ReplyCallback<FilmCityListEntity> done) {
  MainApiRequest request = movieQuery("getFilmCitys");
  // A blank name leaves the parameter out altogether, which asks for the cities without a name
  // filter.
  if (!isBlankMovieText(cityName)) request.query("cityName", cityName);
  request.call<FilmCityListEntity>(readMovieModel<FilmCityListEntity>, std::move(done));
}

void MovieOperations::getDistrictByCityId(const std::string& cityId,
                                          ReplyCallback<std::vector<DistrictListItemEntity>> done) {
  // The city id is added untested, unlike in the film lists, where a blank one is left out.
  movieQuery("getDistrictByCityId")
      .query("cityId", cityId)
      .call<std::vector<DistrictListItemEntity>>(readModelList<DistrictListItemEntity>, std::move(done));
}

void MovieOperations::getFilmsWithCityId(const std::string& cityId, int pageNo, int pageSize,
                                         ReplyCallback<FilmInfoListEntity> done) {
  // The same server call as the list by cinema; only the filter differs. With a blank city id no
  // filter is added and the request carries at most the paging.
  MainApiRequest request = movieQuery("getFilms");
  addPaging(request, pageNo, pageSize);
  if (!isBlankMovieText(cityId)) request.query("cityId", cityId);
  request.call<FilmInfoListEntity>(readMovieModel<FilmInfoListEntity>, std::move(done));
}

void MovieOperations::getFilmsWithCinemaId(const std::string& cinemaId, int pageNo, int pageSize,
                                           ReplyCallback<FilmInfoListEntity> done) {
  MainApiRequest request = movieQuery("getFilms");
  addPaging(request, pageNo, pageSize);
  if (!isBlankMovieText(cinemaId)) request.query("cinemaId", cinemaId);
  request.call<FilmInfoListEntity>(readMovieModel<FilmInfoListEntity>, std::move(done));
}

void MovieOperations::getFilmInfoWithFilmId(const std::string& filmId, ReplyCallback<FilmInfoEntity> done) {
  movieQuery("getFilmInfo").query("filmId", filmId).call<FilmInfoEntity>(readMovieModel<FilmInfoEntity>,
                                                                         std::move(done));
}

void MovieOperations::getCinemasWithCinemasParams(const GetCinemasParams& params, int pageNo, int pageSize,
                                                  ReplyCallback<CinemasListEntity> done) {
  MainApiRequest request = movieQuery("getCinemas");
  addPaging(request, pageNo, pageSize);
  // The city is added whatever it holds, while the district and the film are filters that a blank
  // value switches off.
  request.query("cityId", params.cityId);
  if (!isBlankMovieText(params.districtId)) request.query("districtId", params.districtId);
  if (!isBlankMovieText(params.filmId)) request.query("filmId", params.filmId);
  if (params.centx > 0 && params.centy > 0) {
    // Coordinates go out as a pair or not at all. With centx 116.4 and centy 0 neither is sent, so
    // zero can stand for an unknown position; a negative value in either drops both as well.
    request.query("centx", coordinateText(params.centx)).query("centy", coordinateText(params.centy));
  }
  request.call<CinemasListEntity>(readMovieModel<CinemasListEntity>, std::move(done));
}

void MovieOperations::getCinemaInfoWithCinemaId(const std::string& cinemaId, ReplyCallback<CinemaInfoEntity> done) {
  movieQuery("getCinemaInfo")
      .query("cinemaId", cinemaId)
      .call<CinemaInfoEntity>(readMovieModel<CinemaInfoEntity>, std::move(done));
}

void MovieOperations::getFilmShowTimeWithFilmId(const std::string& filmId, const std::string& cinemaId, int pageNo,
                                                int pageSize, ReplyCallback<FilmShowTimeEntity> done) {
  MainApiRequest request = movieQuery("getFilmShowTime");
  addPaging(request, pageNo, pageSize);
  request.query("filmId", filmId).query("cinemaId", cinemaId);
  request.call<FilmShowTimeEntity>(readMovieModel<FilmShowTimeEntity>, std::move(done));
}

void MovieOperations::getFilmShowTimeWithFilmIdAndDate(const std::string& filmId, const std::string& cinemaId,
                                                       const std::string& date, int pageNo, int pageSize,
                                                       ReplyCallback<FilmShowTimeEntity> done) {
  // Differs from the call without a date only in showDate, which is added even when the text is
  // empty.
  MainApiRequest request = movieQuery("getFilmShowTime");
  addPaging(request, pageNo, pageSize);
  request.query("filmId", filmId).query("cinemaId", cinemaId).query("showDate", date);
  request.call<FilmShowTimeEntity>(readMovieModel<FilmShowTimeEntity>, std::move(done));
}

void MovieOperations::getMyFilmTickets(ReplyCallback<std::optional<std::vector<MyTicketsItemEntity>>> done) {
  using Orders = std::optional<std::vector<MyTicketsItemEntity>>;
  // Needs the login identity where the other lists use the plain one, since the orders belong to a
  // user.
  MainApiRequest::get("getMyFilmTickets", MovieIdentityShapes::loginAsMobileNo())
      .spinner()
      .call<Orders>(readMyTickets, std::move(done));
}

void MovieOperations::cancelBookSeatsWithChannel(const std::string& channel, const std::string& snid,
                                                 ReplyCallback<Json> done) {
  // The raw "retData", whatever it is; a "0000" without it answered nothing and is no cancellation.
  movieQuery("cancelBookSeats")
      .query("channel", channel)
      .query("snid", snid)
      .call<Json>(readAnyData, std::move(done));
}

std::string MovieOperations::seatPageParam(const FilmTicketInfoEntity& show) {
  // The four parts are told apart by position, so their order must not change, and an empty one
  // keeps its place: S1, C2, F3 and 2026-12-13 join to "S1,C2,F3,2026-12-13", and without a cinema
  // to "S1,,F3,2026-12-13". The escaping is applied to the joined text, and if it gives no result
  // the parameter is empty.
  return text::escapesUTF8Url(show.showId + "," + show.cinemaId + "," + show.filmId + "," + show.showDate).value_or("");
}

void MovieOperations::interfaceLogin(const FilmTicketInfoEntity& show, ReplyCallback<std::string> done) {
  // The seat screen reads the envelope itself: any failure, an expired login's too, is a missing
  // seat page, told by its one alert.
  moviePost("interfaceLogin")
      .field("channel", show.channel)
      .field("param", seatPageParam(show))
      .readsEnvelopeItself()
      .call<std::string>(readSeatPageUrl, std::move(done));
}

void MovieOperations::bookTicketInfoWithOrderInfo(const std::string& orderInfo, ReplyCallback<PayBillEntity> done) {
  // The order text is passed on as given. A reply whose bill number is blank fails in
  // readBookedBill, so the callback never gets a bill without a number as a success.
  moviePost("bookTicketInfo")
      .field("orderInfo", orderInfo)
      .call<PayBillEntity>(
          readBookedBill,
          std::move(done));
}

void MovieOperations::queryBill(const std::string& billno, const std::string& amountYuan,
                                ReplyCallback<MovieInquiry> done) {
  // Shares its path, busid and reader with merchantFeeQuery, but goes out under the wallet's
  // identity shape and with the long time limit. The amount is sent as the caller's text, while
  // the price in the answer comes back as whole fen.
  MainApiRequest::postForm("queryTrans", IdentityShape::billInquiryForWallet())
      .expiryOnSender()
      .busid("M50005")
      .field("billno", billno)
      .field("amount", amountYuan)
      .timeout(kMoviePostTimeout)
      .keepAlive(false)
      .spinner()
      .call<MovieInquiry>(readMovieInquiry, std::move(done));
}

MainApiRequest MovieOperations::billCommit(const std::string& srcsid, const std::string& billno,
                                           const std::string& amountYuan, const std::string& ticketMobile) {
  // Only prepared here: nothing is sent until the caller starts the request, and no spinner is set
  // on it. Unlike merchantCommit it also carries the ticket's mobile number and the wallet field.
  MainApiRequest request = MainApiRequest::postForm("commitTransaction", IdentityShape::billCommit());
  request.busid("M20013")
      .field("srcsid", srcsid)
      .field("billno", billno)
      .field("amount", amountYuan)
      .field("issms", "1")
      .field("mobileno", ticketMobile)
      .field("wallet", "100")
      .timeout(kMoviePostTimeout)
      .keepAlive(false);
  return request;
}

void MovieOperations::partnerToken(const std::string& partnerBase, double nowSeconds, ReplyCallback<std::string> done) {
  MainApiRequest request = MainApiRequest::get("token", MovieIdentityShapes::partnerLogin());
  // Made once and used for both the query and the signature, so the two cannot differ.
  const std::string timestamp = MovieWebFlow::timestampOf(nowSeconds);
  // The request has to exist before it can be signed, because the signature takes the login name
  // from the request's own session. That keeps the signed name and the sending session the same.
  request.atBase(partnerBase)
      .query("timestamp", timestamp)
      .query("sign", MovieWebFlow::tokenSign(request.session().loginName, timestamp))
      .spinner();
  // The callback is moved into a shared holder, so the closure below stays copyable even if the
  // callback itself can only be moved.
  auto finish = std::make_shared<ReplyCallback<std::string>>(std::move(done));
  // Uses start rather than call, so the whole reply reaches readPartnerToken, which chooses
  // between refused, unknown and not sent by itself. The callback is invoked as an rvalue and is
  // spent by that one call.
  request.start(OnceCompletion<void(ServerReply)>(
      [finish](ServerReply reply) { std::move(*finish)(readPartnerToken(reply)); }));
}

std::string MovieOperations::partnerHomeAddress(const std::string& partnerBase, const std::string& token) {
  // This request serves only to put the address together and is never started; the caller gets the
  // text of its URL, with the token in the query.
  MainApiRequest home = MainApiRequest::get("m/gm.p", MovieIdentityShapes::partnerLogin());
  home.atBase(partnerBase).ending("").query("token", token);
  return home.url();
}

void MovieOperations::createMerchantBill(const Json& payLink, ReplyCallback<PayBillEntity> done) {
  MainApiRequest request = MainApiRequest::get("createBill", IdentityShape::billCreation("20060301")).expiryOnSender();
  // The values are copied from the pay link as they stand, a missing one as an empty text.
  for (const char* key : {"merId", "orderId", "amount", "minCode", "randnum"}) request.query(key, payLinkText(payLink, key));
  // The mac too is taken from the link and not computed here, so the fields above must not be
  // reformatted on the way.
  request.query("macType", "2").query("mac", payLinkText(payLink, "mac")).keepAlive(false).spinner();
  request.call<PayBillEntity>(
      readBookedBill,
      std::move(done));
}

void MovieOperations::merchantFeeQuery(const std::string& billno, const std::string& amountYuan,
                                       ReplyCallback<MovieInquiry> done) {
  // The merchant's counterpart of queryBill, read by the same reader, so it too fails without a
  // serial number or a whole fen price.
  MainApiRequest::postForm("queryTrans", MovieIdentityShapes::merchantFeeQuery())
      .expiryOnSender()
      .busid("M50005")
      .field("amount", amountYuan)
      .field("billno", billno)
      .keepAlive(false)
      .spinner()
      .call<MovieInquiry>(readMovieInquiry, std::move(done));
}

MainApiRequest MovieOperations::merchantCommit(const std::string& srcsid, const std::string& billno,
                                               const std::string& amountYuan) {
  // Returned unsent like billCommit, with the same path, busid and identity shape, but without a
  // mobile number or a wallet field.
  MainApiRequest request = MainApiRequest::postForm("commitTransaction", IdentityShape::billCommit());
  request.busid("M20013")
      .field("srcsid", srcsid)
      .field("billno", billno)
      .field("amount", amountYuan)
      .field("issms", "1")
      .timeout(kMoviePostTimeout)
      .keepAlive(false);
  return request;
}

void MovieOperations::notifyMerchant(const Json& payLink, const std::string& accountDate,
                                     const std::string& searchMobile, ReplyCallback<Done> done) {
  // Order, amount and randnum come from the same pay link the bill was created from, and the date
  // and the mobile number from the caller. termId and payState are fixed, so the notice says the
  // same about the payment whenever it is sent.
  MainApiRequest::postForm("notifyMerchent", IdentityShape::plainAfterFields())
      .expiryOnSender()
      .field("orderId", payLinkText(payLink, "orderId"))
      .field("amount", payLinkText(payLink, "amount"))
      .field("accountDate", accountDate)
      .field("searchmobilenum", searchMobile)
      .field("termId", "0")
      .field("payState", "0")
      .field("randnum", payLinkText(payLink, "randnum"))
      .timeout(kMoviePostTimeout)
      .spinner()
      .call<Done>(readDone, std::move(done));
}

void MovieOperations::registerReplyReaders() {
  // Each name is tied to the same function that the methods above pass to call, so a method that
  // changes its reader or its value type needs its entry here changed as well. readPartnerToken
  // has no entry: it returns a finished Reply, not an optional value.
  ReplyReaders::add<FilmCityListEntity>("movie.readFilmCityList", readMovieModel<FilmCityListEntity>);
  ReplyReaders::add<std::vector<DistrictListItemEntity>>("movie.readDistricts", readModelList<DistrictListItemEntity>);
  ReplyReaders::add<FilmInfoListEntity>("movie.readFilmInfoList", readMovieModel<FilmInfoListEntity>);
  ReplyReaders::add<FilmInfoEntity>("movie.readFilmInfo", readMovieModel<FilmInfoEntity>);
  ReplyReaders::add<CinemasListEntity>("movie.readCinemasList", readMovieModel<CinemasListEntity>);
  ReplyReaders::add<CinemaInfoEntity>("movie.readCinemaInfo", readMovieModel<CinemaInfoEntity>);
  ReplyReaders::add<FilmShowTimeEntity>("movie.readFilmShowTime", readMovieModel<FilmShowTimeEntity>);
  // The type given is the callback's value, itself an optional list; the reader wraps it in one
  // more optional.
  ReplyReaders::add<std::optional<std::vector<MyTicketsItemEntity>>>("movie.readMyTickets", readMyTickets);
  ReplyReaders::add<std::string>("movie.readSeatPageUrl", readSeatPageUrl);
  ReplyReaders::add<PayBillEntity>("movie.readBookedBill", readBookedBill);
  ReplyReaders::add<MovieInquiry>("movie.readMovieInquiry", readMovieInquiry);
}

}  // namespace nvx
