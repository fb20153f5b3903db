#include "movie/MovieOperations.h"

#include <chrono>
#include <cstdio>

#include "core/text/UrlEscaping.h"
#include "movie/MovieIdentityShapes.h"
#include "net/MainApiRequest.h"
#include "pay/PayMoney.h"
#include "pay/TradeInquiryReturnData.h"

namespace nvx {

namespace {

using platform::Json;

constexpr auto kMoviePostTimeout = std::chrono::seconds(60);

// Empty, or only spaces and tabs.
bool isBlankMovieText(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

MainApiRequest movieQuery(std::string path) {
  MainApiRequest request = MainApiRequest::get(std::move(path), Identity::Plain);
  request.spinner();
  return request;
}

void addPaging(MainApiRequest& request, int pageNo, int pageSize) {
  if (pageSize > 0) request.query("pageSize", std::to_string(pageSize));
  if (pageNo >= 0) request.query("pageNo", std::to_string(pageNo));
}

// One model from a "retData" object.
template <class M>
std::optional<M> readMovieModel(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  return M::initWithJson(*data);
}

// A coordinate as the server has always received it: the 32-bit value widened, six decimals.
std::string coordinateText(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return text;
}

MainApiRequest moviePost(std::string path) {
  MainApiRequest request = MainApiRequest::postForm(std::move(path), MovieIdentityShapes::loginAsMobileNo());
  request.timeout(kMoviePostTimeout).keepAlive(false).spinner();
  return request;
}

}  // namespace

void MovieOperations::getFilmCitysWithCityName(const std::string& cityName, ReplyCallback<FilmCityListEntity> done) {
  MainApiRequest request = movieQuery("getFilmCitys");
  if (!isBlankMovieText(cityName)) request.query("cityName", cityName);
  request.call<FilmCityListEntity>(readMovieModel<FilmCityListEntity>, std::move(done));
}

void MovieOperations::getDistrictByCityId(const std::string& cityId,
                                          ReplyCallback<std::vector<DistrictListItemEntity>> done) {
  movieQuery("getDistrictByCityId")
      .query("cityId", cityId)
      .call<std::vector<DistrictListItemEntity>>(readModelList<DistrictListItemEntity>, std::move(done));
}

void MovieOperations::getFilmsWithCityId(const std::string& cityId, int pageNo, int pageSize,
                                         ReplyCallback<FilmInfoListEntity> done) {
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
  movieQuery("getFilmInfo").query("filmId", filmId).call<FilmInfoEntity>(readMovieModel<FilmInfoEntity>, std::move(done));
}

void MovieOperations::getCinemasWithCinemasParams(const GetCinemasParams& params, int pageNo, int pageSize,
                                                  ReplyCallback<CinemasListEntity> done) {
  MainApiRequest request = movieQuery("getCinemas");
  addPaging(request, pageNo, pageSize);
  request.query("cityId", params.cityId);
  if (!isBlankMovieText(params.districtId)) request.query("districtId", params.districtId);
  if (!isBlankMovieText(params.filmId)) request.query("filmId", params.filmId);
  if (params.centx > 0 && params.centy > 0) {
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
  MainApiRequest request = movieQuery("getFilmShowTime");
  addPaging(request, pageNo, pageSize);
  request.query("filmId", filmId).query("cinemaId", cinemaId).query("showDate", date);
  request.call<FilmShowTimeEntity>(readMovieModel<FilmShowTimeEntity>, std::move(done));
}

void MovieOperations::getMyFilmTickets(ReplyCallback<std::optional<std::vector<MyTicketsItemEntity>>> done) {
  using Orders = std::optional<std::vector<MyTicketsItemEntity>>;
  MainApiRequest::get("getMyFilmTickets", MovieIdentityShapes::loginAsMobileNo())
      .spinner()
      .call<Orders>(
          [](const ServerReply& reply) -> std::optional<Orders> {
            const Json* data = reply.data();
            if (!data || data->is_null()) return Orders{};
            auto orders = readModelList<MyTicketsItemEntity>(reply);
            if (!orders) return std::nullopt;
            return Orders{std::move(*orders)};
          },
          std::move(done));
}

void MovieOperations::cancelBookSeatsWithChannel(const std::string& channel, const std::string& snid,
                                                 ReplyCallback<Json> done) {
  movieQuery("cancelBookSeats")
      .query("channel", channel)
      .query("snid", snid)
      .call<Json>(
          [](const ServerReply& reply) -> std::optional<Json> {
            const Json* data = reply.data();
            if (!data) return std::nullopt;
            return *data;
          },
          std::move(done));
}

std::string MovieOperations::seatPageParam(const FilmTicketInfoEntity& show) {
  return text::escapesUTF8Url(show.showId + "," + show.cinemaId + "," + show.filmId + "," + show.showDate).value_or("");
}

void MovieOperations::interfaceLogin(const FilmTicketInfoEntity& show, ReplyCallback<std::string> done) {
  moviePost("interfaceLogin")
      .field("channel", show.channel)
      .field("param", seatPageParam(show))
      .call<std::string>(
          [](const ServerReply& reply) -> std::optional<std::string> {
            const Json* data = reply.data();
            auto url = data ? platform::json::textOnly(*data, "url") : std::nullopt;
            if (!url || url->find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
            return url;
          },
          std::move(done));
}

void MovieOperations::bookTicketInfoWithOrderInfo(const std::string& orderInfo, ReplyCallback<PayBillEntity> done) {
  moviePost("bookTicketInfo")
      .field("orderInfo", orderInfo)
      .call<PayBillEntity>(
          [](const ServerReply& reply) -> std::optional<PayBillEntity> {
            auto bill = readMovieModel<PayBillEntity>(reply);
            if (!bill || isBlankMovieText(bill->billno)) return std::nullopt;
            return bill;
          },
          std::move(done));
}

void MovieOperations::queryBill(const std::string& billno, const std::string& amountYuan,
                                ReplyCallback<MovieInquiry> done) {
  MainApiRequest::postForm("queryTrans", IdentityShape::billInquiryForWallet())
      .busid("M50005")
      .field("billno", billno)
      .field("amount", amountYuan)
      .timeout(kMoviePostTimeout)
      .keepAlive(false)
      .spinner()
      .call<MovieInquiry>(
          [](const ServerReply& reply) -> std::optional<MovieInquiry> {
            const Json* data = reply.data();
            if (!data || !data->is_object()) return std::nullopt;
            // A bill without its serial number cannot be committed, and a price that is not whole
            // fen cannot be charged: neither opens a pay screen.
            MovieInquiry inquiry;
            inquiry.sid = replyText(*data, "sid").value_or("");
            const Json* price = platform::json::member(*data, "price");
            auto fen = price ? PayMoney::fenFromWire(*price) : std::nullopt;
            if (inquiry.sid.empty() || !fen) return std::nullopt;
            inquiry.priceFen = *fen;
            inquiry.content = replyText(*data, "content").value_or("");
            return inquiry;
          },
          std::move(done));
}

MainApiRequest MovieOperations::billCommit(const std::string& srcsid, const std::string& billno,
                                           const std::string& amountYuan, const std::string& ticketMobile) {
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

}  // namespace nvx
