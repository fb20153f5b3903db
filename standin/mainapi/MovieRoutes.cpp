/*
 * Serves cinema tickets on the main API: lists of films, cinemas and shows, drawn posters, and the
 * way from locked seats to a paid order. MovieState's constructor fills in linked sample data, and
 * handlers read and extend that one state. A lock made by MovieState::lock becomes a bill in
 * movieBookTicketInfo, which the M50005 inquiry and M20013 commit then judge. A bill carries no
 * paid mark: payment is read from the recorded commits, and myMovieTickets follows those back to
 * the bills. addMovieRoutes wraps the bill rules already set, so other kinds of bill still reach
 * them.
 */
#include "standin/mainapi/MovieRoutes.h"

#include <algorithm>
#include <ctime>
#include <regex>

#include "platform/foundation/Clock.h"
#include "platform/media/PictureEncoder.h"
#include "standin/mainapi/BillsRoutes.h"
#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/PayRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

// Also the answer for an unknown film or cinema, not only for a show.
constexpr std::string_view kNoSuchMovieShow = "3101";
// Also the answer for a bill number when no earlier inquiry rule exists to take it.
constexpr std::string_view kNoSuchMovieLock = "3102";
constexpr std::string_view kMovieBillPaid = "3003";
// This business id and the next are shared with other kinds of bill, so their rules are wrapped at
// the end of addMovieRoutes and not simply replaced.
constexpr const char* kMovieInquiry = "M50005";
constexpr const char* kMovieCommit = "M20013";

// Null means that the number is not a movie bill; the rules use that to pass the call on. The
// pointer leads into the state's map.
const MovieState::Bill* movieBill(Call& call, std::string_view billno) {
  auto& bills = call.feature<MovieState>().bills;
  auto it = bills.find(billno);
  return it == bills.end() ? nullptr : &it->second;
}

bool isMovieMobile(const std::string& text) {
  // Static, so the pattern is compiled once and not at every commit. It asks for eleven digits
  // that begin with 1.
  static const std::regex kMobile("^1[0-9]{10}$");
  return std::regex_match(text, kMobile);
}

// Stores every value as text, numbers included, because the readers below ask for text with
// value(key, std::string()), which throws on a value of another type.
Json movieFields(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  Json o = Json::object();
  for (const auto& [k, v] : pairs) o[k] = v;
  return o;
}

// --- Posters ---------------------------------------------------------------------------------

constexpr std::string_view kPosterFolder = "moviePoster/";

// The film's place among the fixtures' films (a film shown in several cities counts once), which
// chooses its poster's colours and height; -1 for a film the fixtures do not have.
int posterIndexOf(const MovieState& state, const std::string& filmId) {
  // Holds the distinct ids met so far, so its size is the place of the next new film. The fixtures
  // list F1001, F1002, F3101, F1001 again and F3102, which gives F3102 place 3 and not 4.
  std::vector<std::string> seen;
  for (const auto& film : state.films) {
    const std::string id = film.value("filmId", std::string());
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    if (id == filmId) return static_cast<int>(seen.size());
    seen.push_back(id);
  }
  return -1;
}

struct Rgb {
  uint8_t r, g, b;
};

// A poster: a field of the film's colour framed in a lighter one, with a dark band low down where
// a real poster has its title.
std::string drawPoster(int index, MovieState::PosterSize size) {
  // The two tables are read with the same index and must stay equally long, since n is taken from
  // kFields alone. A seventh film starts again with the first pair. The index must not be
  // negative; moviePoster refuses unknown films before it draws.
  static constexpr Rgb kFields[] = {{18, 92, 160}, {196, 64, 44}, {40, 150, 90}, {150, 60, 140}, {226, 160, 30}, {60, 60, 70}};
  static constexpr Rgb kFrames[] = {{120, 180, 230}, {240, 170, 150}, {150, 220, 170}, {220, 160, 210}, {250, 220, 150}, {170, 170, 180}};
  const size_t n = std::size(kFields);
  const Rgb field = kFields[static_cast<size_t>(index) % n];
  const Rgb frame = kFrames[static_cast<size_t>(index) % n];
  // A fortieth of the width, 8 pixels at 320 and 5 at 210, and never less than 2.
  const int border = std::max(2, size.width / 40);
  // Four bytes a pixel, row after row from the top, the layout handed to the encoder. Widening to
  // size_t first keeps the product out of int range.
  std::vector<uint8_t> rgba(static_cast<size_t>(size.width) * size.height * 4);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const bool edge = x < border || y < border || x >= size.width - border || y >= size.height - border;
      // Integer bounds of the band: at a height of 440 it covers rows 308 to 373.
      const bool band = y >= size.height * 7 / 10 && y < size.height * 17 / 20;
      Rgb c = edge ? frame : field;
      // A third of each channel, so {18, 92, 160} darkens to {6, 30, 53}. The frame runs unbroken
      // past the band.
      if (band && !edge) c = {static_cast<uint8_t>(field.r / 3), static_cast<uint8_t>(field.g / 3), static_cast<uint8_t>(field.b / 3)};
      uint8_t* p = &rgba[(static_cast<size_t>(y) * size.width + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      // Fully opaque; the buffer starts as zeros, which would leave the picture transparent.
      p[3] = 255;
    }
  }
  auto png = platform::media::PictureEncoder::png(size.width, size.height, rgba);
  // An empty string reports a failed encoding, which moviePoster turns into a 500.
  return png.isOk() ? std::move(png.value()) : std::string();
}

// "moviePoster/<filmId>-l.png" or "-s.png": the film's poster, drawn here; anything else is not
// found.
HttpStandin::Reply moviePoster(Call& call) {
  // Looks for the folder anywhere in the path, so a prefix before it does no harm. Without the
  // folder the name stays empty, matches neither ending and gets a 404.
  const std::string& path = call.request().path;
  const size_t at = path.find(kPosterFolder);
  const std::string name = at == std::string::npos ? std::string() : path.substr(at + kPosterFolder.size());
  const bool large = name.ends_with("-l.png");
  if (!large && !name.ends_with("-s.png")) return HttpStandin::Reply::text("no such picture", 404);
  // Both endings are six characters long, so one length serves for both: "F1001-s.png" leaves
  // "F1001".
  const std::string filmId = name.substr(0, name.size() - std::string_view("-l.png").size());
  const auto& state = call.feature<MovieState>();
  // Gives no size for a film the state does not list, which also keeps posterIndexOf's -1 away
  // from drawPoster.
  const auto size = state.posterSize(filmId, large);
  if (!size) return HttpStandin::Reply::text("no such picture", 404);
  std::string png = drawPoster(posterIndexOf(state, filmId), *size);
  if (png.empty()) return HttpStandin::Reply::text("error", 500);
  HttpStandin::Reply reply;
  reply.body = std::move(png);
  reply.contentType = "image/png";
  return reply;
}

// The entry as a reply carries it: a picture field holding a poster's path becomes a link on this
// server's own address.
Json withPictureLinks(Call& call, Json entry) {
  // Works on its own copy of the entry, so the state keeps the relative paths and the server's
  // address is added afresh for each reply.
  if (!entry.is_object()) return entry;
  for (const char* key : {"lPhoto", "sPhoto", "filmUrl"}) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) continue;
    const std::string value = it->get<std::string>();
    // Only a value that starts with the poster folder is changed; a full link or another text
    // stays. The two parts are joined without a separator, so the base address has to end in a
    // slash.
    if (value.starts_with(kPosterFolder)) *it = call.server().apiBaseAddress() + value;
  }
  return entry;
}

// The stand-in's local time now, "yyyy-MM-dd HH:mm:ss".
std::string movieNow() {
  // Time comes from the platform's clock object, not straight from the system. The cast is there
  // because to_time_t accepts only the system clock's own duration.
  const std::time_t now = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(platform::clock().wallNow()));
  std::tm local{};
  // Fills a struct of the caller's, where localtime would use one shared by the whole process.
  localtime_r(&now, &local);
  char text[32];
  // The fixed form takes 19 characters and the closing null. paidTicket cuts this text by
  // position, so a change of format has to be made there too.
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// The caller's own pairs of the query: the segments after "uid" and "vercode" and before the
// request hook's "ver".
std::string movieCallersPairs(const std::string& query) {
  // Drops fields by name wherever they stand and keeps the rest in order and still escaped:
  // "uid=1&vercode=2&filmId=F1001&ver=3" becomes "filmId=F1001".
  std::vector<std::string> kept;
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string segment = query.substr(start, end - start);
    // A segment without "=" counts as a name as a whole, because substr with npos takes all of it.
    const std::string name = segment.substr(0, segment.find('='));
    if (name != "uid" && name != "vercode" && name != "ver" && name != "custlev" && !segment.empty()) {
      kept.push_back(std::move(segment));
    }
    // After the last segment end is the query's size, so start passes it and the loop stops. An
    // empty query makes one pass and keeps nothing.
    start = end + 1;
  }
  std::string out;
  for (const auto& s : kept) out += (out.empty() ? "" : "&") + s;
  return out;
}

// Handlers call this before their checks, so refused calls are recorded as well.
// MovieState::lastPairs reads the records back.
void recordMovieQuery(Call& call) {
  call.feature<MovieState>().queries.push_back({call.method(), movieCallersPairs(call.request().query)});
}

// The page of a list: pageSize > 0 cuts it (pageNo from 1; 0 or missing is the first page).
Json moviePage(Call& call, const Json& all, const char* listKey) {
  Json page = Json::array();
  // atoi gives 0 for text that is no number, and a negative size is raised to 0; both mean the
  // whole list uncut.
  const int size = std::max(0, std::atoi(call.fieldOr("pageSize", "0").c_str()));
  const int number = std::max(1, std::atoi(call.fieldOr("pageNo", "1").c_str()));
  // Pages count from 1: with size 10, page 3 starts at index 20. A page past the end simply comes
  // back empty.
  const size_t first = size > 0 ? static_cast<size_t>(number - 1) * size : 0;
  for (size_t i = first; i < all.size() && (size == 0 || i < first + size); ++i) page.push_back(all[i]);
  // Rounds up: 25 records at ten a page give (25 + 9) / 10 = 3 pages, the last with five records.
  // An uncut list is one page whose pageSize is the number of records.
  const int pages = size > 0 ? static_cast<int>((all.size() + size - 1) / size) : 1;
  return Json::object({{"PageResult", Json::object({{"startPage", number},
                                                     {"pageSize", size > 0 ? size : static_cast<int>(all.size())},
                                                     {"totalPage", pages},
                                                     {"totalRecord", all.size()}})},
                       {listKey, page}});
}

// An empty filter value sets no condition, so a field missing from the request does not narrow the
// list. An entry that lacks a filtered key reads as "" and fails a filter that is set.
Json moviesWhere(const Json& list, std::initializer_list<std::pair<const char*, std::string>> filters) {
  Json out = Json::array();
  for (const auto& e : list) {
    bool keep = true;
    for (const auto& [key, value] : filters) keep = keep && (value.empty() || e.value(key, std::string()) == value);
    if (keep) out.push_back(e);
  }
  return out;
}

// Returns a copy of the first match, or JSON null, which callers test with is_null or is_object.
// F1001 has an entry in two cities, so looking it up by id gives the one listed first, that of 北京.
Json movieOneOf(const Json& list, const char* key, const std::string& value) {
  for (const auto& e : list) {
    if (e.value(key, std::string()) == value) return e;
  }
  return nullptr;
}

// Whether the film shows in the cinema.
bool filmShowsIn(const MovieState& state, const std::string& filmId, const std::string& cinemaId) {
  // One show on any date and channel is enough.
  for (const auto& s : state.shows) {
    if (s.value("filmId", std::string()) == filmId && s.value("cinemaId", std::string()) == cinemaId) return true;
  }
  return false;
}

// The form's field names in the order sent, without the request hook's.
std::vector<std::string> movieFormNames(const Call& call) {
  // Callers compare the result with an exact list, so a missing, extra, repeated or reordered
  // field makes the form fail.
  std::vector<std::string> names;
  for (const auto& [name, value] : call.request().formFields) {
    if (name != "ver" && name != "custlev") names.push_back(name);
  }
  return names;
}

// Turns "%2C" into ","; a "+" and an incomplete or malformed escape are copied as they stand.
std::string moviePercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      // Both characters were checked to be hex digits, so stoi cannot throw.
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      // Skips the two digits; the loop's own step moves past the percent sign's place.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Answers with the address of the seat page for one show. The form's fields must come in a fixed
// order, the user must have a session, and param must agree with the stored show in every part
// before an address is built.
HttpStandin::Reply movieInterfaceLogin(Call& call) {
  auto& state = call.feature<MovieState>();
  const std::string mobileNo = call.fieldOr("mobileNo");
  if (movieFormNames(call) != std::vector<std::string>{"uid", "vercode", "mobileNo", "channel", "param"}) {
    return call.error(MainApiStandin::kBadRequest, "参数顺序错误");
  }
  if (!call.server().sessionToken(mobileNo)) return call.error(MainApiStandin::kBadRequest, "用户不存在");
  // The param comes escaped: "showId,cinemaId,filmId,showDate".
  const std::string param = call.fieldOr("param");
  const std::string plain = moviePercentDecoded(param);
  std::vector<std::string> parts;
  // Splits at each comma and keeps empty parts, so "S3001,,F1001,2026-12-13" still gives four and
  // fails on the cinema.
  for (size_t start = 0;;) {
    size_t comma = plain.find(',', start);
    parts.push_back(plain.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Any count but four leaves show null, and the test below stops at that before it reads parts[1]
  // to parts[3].
  const Json* show = parts.size() == 4 ? state.show(parts[0]) : nullptr;
  if (!show || show->value("cinemaId", std::string()) != parts[1] || show->value("filmId", std::string()) != parts[2] ||
      show->value("showDate", std::string()) != parts[3] || show->value("channel", std::string()) != call.fieldOr("channel")) {
    return call.error(kNoSuchMovieShow, "场次不存在");
  }
  // The path is appended directly, so a seatPageBase that is set must end in a slash. The order
  // address built from it is passed to the seat page as BackUrl.
  const std::string base = state.seatPageBase.empty() ? "https://127.0.0.1:9/" : state.seatPageBase;
  const std::string order = base + "order/" + parts[0];
  return call.ok(Json::object({{"url", base + "seat?showId=" + parts[0] + "&mobile=" + mobileNo + "&BackUrl=" + order}}));
}

// Turns a seat lock into a bill. The orderInfo field is JSON text of the form
// {"type":"1","params":{"sid":"P1"}}, where sid is what MovieState::lock returned.
HttpStandin::Reply movieBookTicketInfo(Call& call) {
  auto& state = call.feature<MovieState>();
  if (movieFormNames(call) != std::vector<std::string>{"uid", "vercode", "mobileNo", "orderInfo"}) {
    return call.error(MainApiStandin::kBadRequest, "参数顺序错误");
  }
  auto order = platform::json::parse(call.fieldOr("orderInfo"));
  // Points into the parsed order, so order must stay alive while params is used.
  const Json* params = order ? platform::json::member(*order, "params") : nullptr;
  if (!order || order->value("type", std::string()) != "1" || !params || !params->is_object()) {
    return call.error(MainApiStandin::kBadRequest, "订单信息错误");
  }
  const std::string sid = params->value("sid", std::string());
  auto lock = state.locks.find(sid);
  // A lock given back by cancelBookSeats stays in the map but can no longer be billed.
  if (lock == state.locks.end() || lock->second.released) return call.error(kNoSuchMovieLock, "座位未锁定或已释放");
  // One bill per lock: a repeated request gets the first bill's number and adds nothing.
  if (!lock->second.billno.empty()) return call.ok(Json::object({{"billno", lock->second.billno}, {"cnSName", state.cnSName}}));
  // The first bill is "MB700001". Bills are not removed here, so the size gives a fresh number
  // each time. Six digits keep these apart from the mall's numbers, which have at least eight.
  const std::string billno = "MB" + std::to_string(700000 + state.bills.size() + 1);
  // The total is taken from the lock, not from the request, and later inquiries and commits are
  // judged against it. The booking time goes in here because paidTicket needs it.
  state.bills[billno] = {sid, call.fieldOr("mobileNo"), lock->second.totalFen, movieNow()};
  lock->second.billno = billno;
  return call.ok(Json::object({{"billno", billno}, {"cnSName", state.cnSName}}));
}

// Locks are stored by sid but cancelled by snid and channel, hence the walk through all of them. A
// second cancel of the same seats finds nothing, since released locks are passed over.
HttpStandin::Reply movieCancelBookSeats(Call& call) {
  recordMovieQuery(call);
  auto& state = call.feature<MovieState>();
  const std::string snid = call.fieldOr("snid");
  for (auto& [sid, lock] : state.locks) {
    if (lock.snid == snid && lock.channel == call.fieldOr("channel") && !lock.released) {
      // Marked and not erased: MovieState::lock numbers by the size of the map, so after an erase
      // a new lock could take the number of one still held.
      lock.released = true;
      return call.ok(Json::object({{"snid", snid}}));
    }
  }
  return call.error(kNoSuchMovieLock, "锁座不存在");
}

// A paid bill as the user's ticket order: the show's film and cinema, the locked seats, the total.
Json paidTicket(const MovieState& state, const std::string& billno, const MovieState::Bill& bill) {
  // Follows the bill to its lock and the lock to its show. If either is gone the result is null
  // and the caller leaves the ticket out.
  const MovieState::Lock* lock = state.lockOf(bill.sid);
  const Json* show = lock ? state.show(lock->showId) : nullptr;
  if (!show) return nullptr;
  const std::string filmId = show->value("filmId", std::string());
  const std::string cinemaId = show->value("cinemaId", std::string());
  const Json film = movieOneOf(state.films, "filmId", filmId);
  const Json cinema = movieOneOf(state.cinemas, "cinemaId", cinemaId);
  // A film or cinema that was not found is JSON null, on which value() would throw; its text
  // becomes "".
  auto textOf = [](const Json& object, const char* key) {
    return object.is_object() ? object.value(key, std::string()) : std::string();
  };
  // Cuts "2026-12-13 19:30:00" into the date, characters 0 to 9, and the time from character 11.
  // The create and the pay fields of the ticket both take these two.
  const std::string date = bill.bookedAt.substr(0, 10);
  // The size test is needed because substr throws when the start lies beyond the end of the text.
  const std::string time = bill.bookedAt.size() > 11 ? bill.bookedAt.substr(11) : std::string();
  return Json::object({{"cinemaId", cinemaId},
                       {"cinemaName", textOf(cinema, "cinemaName")},
                       {"channel", lock->channel},
                       {"filmId", filmId},
                       {"filmName", textOf(film, "filmName")},
                       {"seatsinfo", lock->seatsinfo},
                       {"showDateTime", show->value("showDate", std::string()) + " " + show->value("showTime", std::string())},
                       {"sid", bill.sid},
                       {"ticketsNum", std::to_string(lock->count)},
                       {"price", show->value("newPrice", std::string())},
                       {"totalPrice", movieYuanText(bill.totalFen)},
                       {"userMobile", bill.mobileNo},
                       {"createDate", date},
                       {"createTime", time},
                       {"filmUrl", textOf(film, "sPhoto")},
                       {"isPay", "1"},
                       {"oldPrice", show->value("price", std::string())},
                       {"orderId", billno},
                       {"payDate", date},
                       {"payNo", "PN" + billno},
                       {"payTime", time},
                       {"snid", lock->snid},
                       {"userId", ""}});
}

// The user's orders: every movie bill of theirs a commit paid, card or wallet, the latest payment
// first, then the older orders of the fixtures.
Json myMovieTickets(Call& call, const std::string& mobileNo) {
  // Three features meet here: a commit in PayState names an inquiry by srcsid, the inquiry in
  // BillsState names a bill number, and that number is looked up among the movie bills.
  const auto& state = call.feature<MovieState>();
  const auto& inquiries = call.feature<BillsState>().inquiries;
  const auto& commits = call.feature<PayState>().commits;
  Json out = Json::array();
  // Walks backwards because the latest payment is to be listed first.
  for (auto commit = commits.rbegin(); commit != commits.rend(); ++commit) {
    if (commit->busid != kMovieCommit || !commit->srcsid) continue;
    auto inquiry = inquiries.find(*commit->srcsid);
    if (inquiry == inquiries.end()) continue;
    // The commit's business id is shared, so a paid bill of another kind gets this far; it is not
    // among the movie bills and is skipped, as is another user's.
    auto bill = state.bills.find(inquiry->second.billno);
    if (bill == state.bills.end() || bill->second.mobileNo != mobileNo) continue;
    Json ticket = paidTicket(state, bill->first, bill->second);
    if (!ticket.is_null()) out.push_back(withPictureLinks(call, std::move(ticket)));
  }
  for (const auto& ticket : state.tickets) out.push_back(withPictureLinks(call, ticket));
  return out;
}

}  // namespace

namespace {

// --- Browsing fixtures: enough cinemas in Beijing to page through (25, ten a page), with the
// distances the lists rewrite or keep, each showing the first film on one day.
void addBrowsingFixtures(MovieState& state) {
  const char* distances[] = {"1500km", "999km", "1500m"};
  // With C2001 and C2002 already there, 3 to 25 adds 23 cinemas, C2103 to C2125, which makes 25 in
  // 北京: three pages at ten a page.
  for (int i = 3; i <= 25; ++i) {
    const std::string id = "C2" + std::to_string(100 + i);
    // The first three take the listed distances, and from the fourth on they are computed: "6.0km"
    // up to "25.0km".
    const std::string distance = i - 3 < 3 ? distances[i - 3] : std::to_string(i) + ".0km";
    // The id.c_str() pointer only has to last for this call, because movieFields copies the text
    // into the object.
    state.cinemas.push_back(movieFields({{"cinemaId", id.c_str()}, {"cityId", "110"}, {"districtId", "11002"},
                                         {"lowPrice", "30"}, {"centx", "116.450"}, {"centy", "39.930"},
                                         {"address", "北京市朝阳区"}, {"tel", "010-65001000"}}));
    // The name and the distances are built strings, so they are set afterwards on the entry just
    // added.
    state.cinemas.back()["cinemaName"] = "朝阳第" + std::to_string(i) + "影院";
    state.cinemas.back()["distance"] = distance;
    state.cinemas.back()["DistanceTrans"] = distance;
    // A copy of the first show with a new id and cinema; film, date, time and prices stay. The
    // shows must therefore be filled in before this runs.
    Json show = state.shows[0];
    show["showId"] = "S4" + std::to_string(100 + i);
    show["cinemaId"] = id;
    state.shows.push_back(show);
  }
}

}  // namespace

// The tables refer to each other by id: a show's film and cinema must be listed, and the film
// needs an entry in the cinema's own city, or getFilms leaves it out for that cinema.
MovieState::MovieState() {
  cities = Json::object(
      {{"cityInfo", movieFields({{"cityId", "110"}, {"cityName", "北京"}, {"cityNamePy", "beijing"}, {"cityChannel01", "1"},
                            {"hot", "1"}, {"isShow", "1"}, {"level", "1"}})},
       {"cityList",
        Json::array({movieFields({{"cityId", "110"}, {"cityName", "北京"}, {"cityNamePy", "beijing"}, {"cityChannel01", "1"},
                             {"hot", "1"}, {"isShow", "1"}, {"level", "1"}}),
                     movieFields({{"cityId", "310"}, {"cityName", "上海"}, {"cityNamePy", "shanghai"}, {"cityChannel01", "1"},
                             {"hot", "1"}, {"isShow", "1"}, {"level", "1"}}),
                     movieFields({{"cityId", "440"}, {"cityName", "广州"}, {"cityNamePy", "guangzhou"}, {"cityChannel01", "2"},
                             {"hot", "0"}, {"isShow", "1"}, {"level", "2"}})})}});
  // Keyed by city id. 广州 (440) has no entry, so asking for its districts gives an empty list.
  districts = Json::object(
      {{"110", Json::array({movieFields({{"cityId", "110"}, {"districtId", "11001"}, {"districtName", "东城区"}}),
                            movieFields({{"cityId", "110"}, {"districtId", "11002"}, {"districtName", "朝阳区"}})})},
       {"310", Json::array({movieFields({{"cityId", "310"}, {"districtId", "31001"}, {"districtName", "黄浦区"}}),
                            movieFields({{"cityId", "310"}, {"districtId", "31002"}, {"districtName", "浦东新区"}})})}});
  // The picture paths must have the form that posterPath builds, because moviePoster reads the
  // film id and the size back out of them.
  films = Json::array(
      {movieFields({{"cityId", "110"}, {"filmId", "F1001"}, {"filmName", "星河归途"}, {"filmNameEn", "Way Home"},
               {"filmYear", "2026-12-01 00:00:00"}, {"lPhoto", "moviePoster/F1001-l.png"},
               {"sPhoto", "moviePoster/F1001-s.png"}, {"filmDetailInfo", "一艘飞船的归途。<br/>全家&nbsp;同看。"},
               {"director", "李导"}, {"regisseur", "王主演/赵主演"}, {"duration", "118分钟"}, {"isShow", "1"}}),
       movieFields({{"cityId", "110"}, {"filmId", "F1002"}, {"filmName", "长街灯火"}, {"filmNameEn", "Long Street"},
               {"filmYear", "2026-11-20 00:00:00"}, {"lPhoto", "moviePoster/F1002-l.png"},
               {"sPhoto", "moviePoster/F1002-s.png"}, {"filmDetailInfo", "老城一条街的故事。<br/>一个夏天。"},
               {"director", "陈导"}, {"regisseur", "孙主演/钱主演"}, {"duration", "96分钟"}, {"isShow", "1"}}),
       // 上海 shows a film of its own first, 星河归途 as 北京 does, then another of its own.
       movieFields({{"cityId", "310"}, {"filmId", "F3101"}, {"filmName", "海上明月"}, {"filmNameEn", "Moon over the Sea"},
               {"filmYear", "2026-12-05 00:00:00"}, {"lPhoto", "moviePoster/F3101-l.png"},
               {"sPhoto", "moviePoster/F3101-s.png"}, {"filmDetailInfo", "江边小城的一段往事。<br/>一场重逢。"},
               {"director", "吴导"}, {"regisseur", "郑主演/冯主演"}, {"duration", "105分钟"}, {"isShow", "1"}}),
       movieFields({{"cityId", "310"}, {"filmId", "F3102"}, {"filmName", "弄堂晨光"}, {"filmNameEn", "Lane at Dawn"},
               {"filmYear", "2026-11-28 00:00:00"}, {"lPhoto", "moviePoster/F3102-l.png"},
               {"sPhoto", "moviePoster/F3102-s.png"}, {"filmDetailInfo", "一条弄堂里的三代人。<br/>一个早晨。"},
               {"director", "何导"}, {"regisseur", "沈主演/韩主演"}, {"duration", "101分钟"}, {"isShow", "1"}})});
  // A copy, so that it stays good while the insert below shifts the array's elements.
  Json shownInShanghai = films[0];
  shownInShanghai["cityId"] = "310";
  // Index 3 places it between F3101 and F3102. It adds no new id, so the places that posterIndexOf
  // gives do not move.
  films.insert(films.begin() + 3, shownInShanghai);
  cinemas = Json::array(
      {movieFields({{"cinemaId", "C2001"}, {"cinemaName", "诺维萨影城(王府井店)"}, {"cityId", "110"}, {"districtId", "11001"},
               {"distance", "1.2"}, {"lowPrice", "35"}, {"DistanceTrans", "1.2km"}, {"centx", "116.410"},
               {"centy", "39.910"}, {"address", "北京市东城区王府井大街1号"}, {"tel", "010-65000001"},
               {"linkman", "刘经理"}}),
       movieFields({{"cinemaId", "C2002"}, {"cinemaName", "朝阳星光影院"}, {"cityId", "110"}, {"districtId", "11002"},
               {"distance", "5.6"}, {"lowPrice", "40"}, {"DistanceTrans", "5.6km"}, {"centx", "116.480"},
               {"centy", "39.920"}, {"address", "北京市朝阳区建国路8号"}, {"tel", "010-65000002"},
               {"linkman", "周经理"}}),
       // 上海's cinemas: every film 上海 lists shows in one of them.
       movieFields({{"cinemaId", "C3001"}, {"cinemaName", "申江影城(人民广场店)"}, {"cityId", "310"}, {"districtId", "31001"},
               {"distance", "2.1"}, {"lowPrice", "38"}, {"DistanceTrans", "2.1km"}, {"centx", "121.475"},
               {"centy", "31.232"}, {"address", "上海市黄浦区人民大道100号"}, {"tel", "021-63000001"},
               {"linkman", "许经理"}}),
       movieFields({{"cinemaId", "C3002"}, {"cinemaName", "浦江星光影院"}, {"cityId", "310"}, {"districtId", "31002"},
               {"distance", "4.8"}, {"lowPrice", "30"}, {"DistanceTrans", "4.8km"}, {"centx", "121.505"},
               {"centy", "31.240"}, {"address", "上海市浦东新区世纪大道200号"}, {"tel", "021-68000002"},
               {"linkman", "蒋经理"}})});
  // Takes the full price before the reduced one; paidTicket shows them as oldPrice and price. The
  // city is 北京 unless given.
  auto showOf = [](const char* id, const char* film, const char* cinema, const char* date, const char* time,
                   const char* channel, const char* price, const char* newPrice, const char* city = "110") {
    return movieFields({{"cityId", city}, {"cinemaId", cinema}, {"filmId", film}, {"lang", "国语"}, {"carrier", "数字"},
                   {"dimensional", "2D"}, {"showDate", date}, {"showTime", time}, {"showId", id}, {"hallId", "H1"},
                   {"seqNo", "1"}, {"price", price}, {"channel", channel}, {"newPrice", newPrice}});
  };
  // The first entry also serves as the pattern for the shows that addBrowsingFixtures adds, so
  // changing it changes those 23 too.
  shows = Json::array({showOf("S3001", "F1001", "C2001", "2026-12-13", "19:30", "1", "45", "35"),
                       showOf("S3002", "F1001", "C2001", "2026-12-14", "20:10", "1", "45", "35"),
                       showOf("S3003", "F1001", "C2002", "2026-12-13", "18:00", "2", "50", "42.5"),
                       showOf("S3004", "F1002", "C2002", "2026-12-13", "21:00", "2", "40", "32"),
                       showOf("S3101", "F3101", "C3001", "2026-12-13", "19:00", "1", "45", "38", "310"),
                       showOf("S3102", "F3101", "C3001", "2026-12-14", "14:30", "1", "45", "38", "310"),
                       showOf("S3103", "F1001", "C3001", "2026-12-13", "21:15", "1", "45", "35", "310"),
                       showOf("S3104", "F3102", "C3002", "2026-12-13", "20:00", "2", "40", "32", "310"),
                       showOf("S3105", "F3101", "C3002", "2026-12-13", "16:40", "2", "40", "30", "310")});
  // Written out whole, with no lock, bill or commit behind them; myMovieTickets appends them after
  // the paid bills.
  tickets = Json::array({movieFields({{"cinemaId", "C2001"}, {"cinemaName", "诺维萨影城(王府井店)"}, {"channel", "1"},
                                 {"filmId", "F1001"}, {"filmName", "星河归途"}, {"seatsinfo", "1号厅 5排6座"},
                                 {"showDateTime", "2026-12-10 19:30"}, {"sid", "P900"}, {"ticketsNum", "1"},
                                 {"price", "35"}, {"totalPrice", "35"}, {"userMobile", "13800000000"},
                                 {"createDate", "2026-12-09"}, {"createTime", "10:00:00"},
                                 {"filmUrl", "moviePoster/F1001-s.png"}, {"isPay", "1"}, {"oldPrice", "45"},
                                 {"orderId", "O900"}, {"payDate", "2026-12-09"}, {"payNo", "PN900"},
                                 {"payTime", "10:01:00"}, {"snid", "L900"}, {"userId", "U1"}}),
                         // Seats booked and never paid: listed, but not as a payment.
                         movieFields({{"cinemaId", "C2002"}, {"cinemaName", "朝阳星光影院"}, {"channel", "2"},
                                 {"filmId", "F1002"}, {"filmName", "长街灯火"}, {"seatsinfo", "2号厅 3排4座"},
                                 {"showDateTime", "2026-12-08 21:00"}, {"sid", "P899"}, {"ticketsNum", "1"},
                                 {"price", "32"}, {"totalPrice", "32"}, {"userMobile", "13800000000"},
                                 {"createDate", "2026-12-07"}, {"createTime", "18:20:00"},
                                 {"filmUrl", "moviePoster/F1002-s.png"}, {"isPay", "0"}, {"oldPrice", "40"},
                                 {"orderId", "O899"}, {"payDate", ""}, {"payNo", ""},
                                 {"payTime", ""}, {"snid", "L899"}, {"userId", "U1"}})});
  // Comes last because it copies shows[0] and appends to the cinemas and shows set above.
  addBrowsingFixtures(*this);
}

// The first lock gets "P1" and snid "L1". The returned sid is what bookTicketInfo expects, while
// cancelBookSeats goes by the snid.
std::string MovieState::lock(std::string showId, std::string channel, int64_t totalFen, std::string seatsinfo, int count) {
  const std::string number = std::to_string(locks.size() + 1);
  const std::string sid = "P" + number;
  // The values fill the struct by position; a new lock is not released and has an empty bill
  // number, which is how movieBookTicketInfo knows that it is not billed yet.
  locks[sid] = {"L" + number, std::move(channel), std::move(showId), totalFen, std::move(seatsinfo), false, {}, count};
  return sid;
}

// The reverse of what moviePoster parses; the endings have to stay the same in both.
std::string MovieState::posterPath(const std::string& filmId, bool large) {
  return std::string(kPosterFolder) + filmId + (large ? "-l.png" : "-s.png");
}

// The index sets the height: F1001 at place 0 is 320 by 440 large and 210 by 300 small, F3102 at
// place 3 is 320 by 452 and 210 by 312. An unknown film has no size.
std::optional<MovieState::PosterSize> MovieState::posterSize(const std::string& filmId, bool large) const {
  const int index = posterIndexOf(*this, filmId);
  if (index < 0) return std::nullopt;
  // The pager's page and the list's and film page's picture, each film a few pixels taller.
  return large ? PosterSize{320, 440 + 4 * index} : PosterSize{210, 300 + 4 * index};
}

// Always writes two decimals: 3500 gives "35.00" and 5 gives "0.05". Expects an amount that is not
// negative.
std::string movieYuanText(int64_t fen) {
  std::string cents = std::to_string(fen % 100);
  if (cents.size() < 2) cents = "0" + cents;
  return std::to_string(fen / 100) + "." + cents;
}

// Finds released locks too, so a caller that minds must look at the flag. The result is null for
// an unknown sid.
const MovieState::Lock* MovieState::lockOf(std::string_view sid) const {
  auto it = locks.find(sid);
  return it == locks.end() ? nullptr : &it->second;
}

// The pointer leads into the shows array and is good only until shows are added or removed.
const Json* MovieState::show(std::string_view showId) const {
  for (const auto& s : shows) {
    if (s.value("showId", std::string()) == showId) return &s;
  }
  return nullptr;
}

// Searches from the newest record. No value means that the method was not called; an empty text
// means that it was called without fields of the caller's own.
std::optional<std::string> MovieState::lastPairs(std::string_view method) const {
  for (auto it = queries.rbegin(); it != queries.rend(); ++it) {
    if (it->method == method) return it->pairs;
  }
  return std::nullopt;
}

void addMovieRoutes(MainApiStandin& server) {
  server.addRoute("getFilmCitys", [](Call& call) {
    recordMovieQuery(call);
    return call.ok(call.feature<MovieState>().cities);
  });
  server.addRoute("getDistrictByCityId", [](Call& call) {
    recordMovieQuery(call);
    const auto& districts = call.feature<MovieState>().districts;
    auto it = districts.find(call.fieldOr("cityId"));
    // An unknown city is no error here: the reply is an empty list.
    return call.ok(it != districts.end() ? *it : Json::array());
  });
  server.addRoute("getFilms", [](Call& call) {
    recordMovieQuery(call);
    const auto& state = call.feature<MovieState>();
    const std::string cinemaId = call.fieldOr("cinemaId");
    // A city lists the films showing there; a cinema, the films of its city it has shows of.
    const std::string cityId = call.fieldOr("cityId");
    // An unknown cinema leaves the city empty, so no film passes the filter below and the list is
    // empty.
    const Json cinema = cinemaId.empty() ? Json() : movieOneOf(state.cinemas, "cinemaId", cinemaId);
    const std::string cinemaCity = cinema.is_object() ? cinema.value("cityId", std::string()) : std::string();
    Json films = Json::array();
    std::vector<std::string> listed;
    for (const auto& film : state.films) {
      const std::string filmId = film.value("filmId", std::string());
      const std::string filmCity = film.value("cityId", std::string());
      if (!cityId.empty() && filmCity != cityId) continue;
      // The city test picks the right entry of a film listed in several: for C3001 the F1001 entry
      // of 上海 passes and that of 北京 does not.
      if (!cinemaId.empty() && (filmCity != cinemaCity || !filmShowsIn(state, filmId, cinemaId))) continue;
      // A film shown in several cities has an entry in each: listed without a city, it comes once.
      if (std::find(listed.begin(), listed.end(), filmId) != listed.end()) continue;
      // An id is noted only after its entry has passed the filters. Noted earlier, the 北京 entry of
      // F1001 would hide the 上海 one that follows.
      listed.push_back(filmId);
      films.push_back(withPictureLinks(call, film));
    }
    return call.ok(moviePage(call, films, "filmResult"));
  });
  server.addRoute("getFilmInfo", [](Call& call) {
    recordMovieQuery(call);
    Json film = movieOneOf(call.feature<MovieState>().films, "filmId", call.fieldOr("filmId"));
    return film.is_null() ? call.error(kNoSuchMovieShow, "影片不存在") : call.ok(withPictureLinks(call, film));
  });
  server.addRoute("getCinemas", [](Call& call) {
    recordMovieQuery(call);
    const auto& state = call.feature<MovieState>();
    const std::string filmId = call.fieldOr("filmId");
    Json cinemas = Json::array();
    // City and district are both optional, and an empty one does not narrow the list. The film is
    // tested separately, since that link lies in the shows and not in the cinema's entry.
    for (const auto& c : moviesWhere(state.cinemas, {{"cityId", call.fieldOr("cityId")}, {"districtId", call.fieldOr("districtId")}})) {
      if (filmId.empty() || filmShowsIn(state, filmId, c.value("cinemaId", std::string()))) cinemas.push_back(c);
    }
    return call.ok(moviePage(call, cinemas, "cinemaList"));
  });
  server.addRoute("getCinemaInfo", [](Call& call) {
    recordMovieQuery(call);
    Json cinema = movieOneOf(call.feature<MovieState>().cinemas, "cinemaId", call.fieldOr("cinemaId"));
    return cinema.is_null() ? call.error(kNoSuchMovieShow, "影院不存在") : call.ok(cinema);
  });
  server.addRoute("getFilmShowTime", [](Call& call) {
    recordMovieQuery(call);
    const auto& state = call.feature<MovieState>();
    // Not yet filtered by date, so that the dates collected next cover every day on which the film
    // shows.
    const Json all = moviesWhere(state.shows, {{"filmId", call.fieldOr("filmId")}, {"cinemaId", call.fieldOr("cinemaId")}});
    Json dates = Json::array();
    for (const auto& s : all) {
      // Kept as Json so that std::find can compare it with the array's elements. Each date comes
      // once, in the order first met.
      const Json date = s.value("showDate", std::string());
      if (std::find(dates.begin(), dates.end(), date) == dates.end()) dates.push_back(date);
    }
    // For F1001 in C2001 with showDate 2026-12-13, show holds one entry while showDate still lists
    // both the 13th and the 14th.
    return call.ok(Json::object({{"show", moviesWhere(all, {{"showDate", call.fieldOr("showDate")}})}, {"showDate", dates}}));
  });
  server.addRoute("getMyFilmTickets", [](Call& call) {
    recordMovieQuery(call);
    if (!call.server().sessionToken(call.fieldOr("mobileNo"))) return call.error(MainApiStandin::kBadRequest, "用户不存在");
    return call.ok(myMovieTickets(call, call.fieldOr("mobileNo")));
  });
  // The folder's closing slash makes this a prefix route, so one handler serves every poster. The
  // links from withPictureLinks carry no user fields, and this route is registered with identity
  // off.
  server.addRoute(std::string(kPosterFolder), moviePoster, {.identity = false});
  server.addRoute("cancelBookSeats", movieCancelBookSeats);
  server.addRoute("interfaceLogin", movieInterfaceLogin);
  server.addRoute("bookTicketInfo", movieBookTicketInfo);
  server.addRoute("notifyMerchent", [](Call& call) {
    // Keeps order and repeats, without the request hook's two fields. The list is stored before
    // the checks, so a refused notification is recorded as well.
    std::vector<HttpStandin::Field> fields;
    for (const auto& field : call.request().formFields) {
      if (field.first != "ver" && field.first != "custlev") fields.push_back(field);
    }
    call.feature<MovieState>().notifications.push_back(fields);
    if (call.fieldOr("orderId").empty() || call.fieldOr("payState") != "0") {
      return call.error(MainApiStandin::kBadRequest, "参数错误");
    }
    return call.ok();
  });

  // The bill inquiry and commit serve the other bills too: a movie bill is judged here, any other
  // bill by the rules already in place.
  auto& rules = server.feature<BusidRules>();
  // Copied before the entry is overwritten; it may be empty, which is why the lambda tests it.
  BusidRules::Inquiry billInquiry = rules.inquiries[kMovieInquiry];
  // For a movie bill this only adds refusals. One that passes is still answered by the earlier
  // inquiry rule, the same as any other bill.
  rules.inquiries[kMovieInquiry] = [billInquiry](Call& call) {
    const std::string billno = call.fieldOr("billno");
    if (const auto* bill = movieBill(call, billno)) {
      // An amount that does not read gives an empty optional, which is unequal to every total and
      // so is refused too.
      if (Call::amount12(call.fieldOr("amount")) != bill->totalFen) {
        return call.error(MainApiStandin::kBadRequest, "金额与订单不符");
      }
      if (isBillCommitted(call, billno, kMovieCommit)) return call.error(kMovieBillPaid, "账单已支付");
    }
    if (!billInquiry) return call.error(kNoSuchMovieLock, "账单不存在");
    return billInquiry(call);
  };
  BusidRules::CommitCheck billCommit = rules.commits[kMovieCommit];
  // The bill is found through the inquiry that srcsid names, not through the request's own billno.
  // An unknown srcsid leaves the number empty, finds no movie bill and passes the call to the
  // earlier check, or accepts it when there is none.
  rules.commits[kMovieCommit] = [billCommit](Call& call, std::optional<int64_t>& fen) -> Call::Refusal {
    const auto& inquiries = call.feature<BillsState>().inquiries;
    auto it = inquiries.find(call.fieldOr("srcsid"));
    const std::string billno = it != inquiries.end() ? it->second.billno : std::string();
    const auto* bill = movieBill(call, billno);
    if (!bill) return billCommit ? billCommit(call, fen) : std::nullopt;
    // A bill was found, so the inquiry exists and it may be dereferenced. The request must also
    // name the same bill as that inquiry, or a serial for one bill could pay for another.
    if (it->second.busid != kMovieInquiry || call.fieldOr("billno") != billno) {
      return call.error(MainApiStandin::kBadRequest, "账单号不符");
    }
    if (isBillCommitted(call, billno, kMovieCommit)) return call.error(kMovieBillPaid, "账单已支付");
    // A card commit names the order's total and the card is charged the inquiry's price (the total
    // and its fee); a wallet commit names what leaves the wallet, that price.
    const int64_t price = it->second.priceFen;
    if (!fen || *fen != (isWalletCommit(call) ? price : bill->totalFen)) {
      return call.error(MainApiStandin::kBadRequest, "金额不符");
    }
    // Asked of movie bills only, since others have left above. The commit's field is mobileno, not
    // the mobileNo of the booking form.
    if (call.fieldOr("issms") != "1" || !isMovieMobile(call.fieldOr("mobileno"))) {
      return call.error(MainApiStandin::kBadRequest, "手机号码错误");
    }
    // Set only after the last check, so a refusal leaves the amount as it was passed in.
    fen = price;
    return std::nullopt;
  };
}

}  // namespace standin
