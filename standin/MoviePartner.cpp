#include "standin/MoviePartner.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <mutex>
#include <set>

#include "standin/mainapi/MovieRoutes.h"

namespace standin {

namespace {

using platform::Json;

std::string queryField(const HttpStandin::Request& request, std::string_view name) {
  for (const auto& [key, value] : request.queryFields) {
    if (key == name) return value;
  }
  return {};
}

// Takes a null pointer too, so a findIn() that found nothing becomes empty text on the order page.
std::string textOf(const Json* object, const char* key) {
  return object && object->is_object() ? object->value(key, std::string()) : std::string();
}

// "35" or "42.5" yuan in fen; 0 for anything else.
int64_t yuanTextFen(const std::string& text) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string cents = dot == std::string::npos ? "" : text.substr(dot + 1);
  // At least one digit has to stand before the dot and at most two after it: "35." passes, while
  // ".5", "1.234" and "-3" give 0.
  if (whole.empty() || whole.find_first_not_of("0123456789") != std::string::npos || cents.size() > 2 ||
      cents.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  // Zeros are added on the right, so in "42.5" the "5" becomes "50" and the result is 4250, not
  // 4205.
  cents.resize(2, '0');
  return std::atoll(whole.c_str()) * 100 + std::atoll(cents.c_str());
}

const Json* findIn(const Json& list, const char* key, const std::string& value) {
  for (const auto& e : list) {
    if (e.value(key, std::string()) == value) return &e;
  }
  return nullptr;
}

constexpr const char* kSeatNames[] = {"5排6座", "5排7座"};

}  // namespace

// The JSON travels as one query value; escaping keeps its quotes and ampersands from ending that
// value or the href it is put in.
std::string MoviePartner::ownSchemeLink(std::string_view host, std::string_view json) {
  return "nvxmovie://" + std::string(host) + "?params=" + percentEscaped(json);
}

std::string MoviePartner::seatPageBase() const { return pages_.url("/movie/"); }

// The pick and order handlers keep a pointer to api and use it at each visit, so api has to
// outlive them; each takes api's lock for itself.
MoviePartner::MoviePartner(PageStandin& pages, MainApiStandin& api) : pages_(pages) {
  {
    auto hold = api.lock();
    api.feature<MovieState>().seatPageBase = seatPageBase();
  }
  MainApiStandin* server = &api;

  pages.setPageHandler(std::string(kSeatPath), [](const HttpStandin::Request& request) {
    const std::string show = percentEscaped(queryField(request, "showId"));
    const std::string mobile = percentEscaped(queryField(request, "mobile"));
    const std::string pick = std::string(kPickPath) + "?showId=" + show + "&amp;mobile=" + mobile + "&amp;count=";
    return PageStandin::html("<html><head><title>选座</title></head><body><p>银幕</p>"
                             "<p>5排6座 5排7座</p><a href=\"" + pick + "1\">" + std::string(kOneSeat) + "</a> "
                             "<a href=\"" + pick + "2\">" + std::string(kTwoSeats) + "</a>"
                             "</body></html>");
  });

  pages.setPageHandler(std::string(kPickPath), [server](const HttpStandin::Request& request) {
    const std::string showId = queryField(request, "showId");
    // Anything but "2" counts as one seat, which also keeps the index into kSeatNames within its
    // two names.
    const int count = queryField(request, "count") == "2" ? 2 : 1;
    auto hold = server->lock();
    auto& state = server->feature<MovieState>();
    const Json* show = state.show(showId);
    if (!show) return PageStandin::html("<html><body>场次不存在</body></html>", 404);
    std::string seats;
    for (int i = 0; i < count; ++i) seats += (i ? " " : "") + std::string(kSeatNames[i]);
    // Two seats at "35" make 2 * 3500 = 7000 fen; a price that yuanTextFen() cannot read makes the
    // total 0.
    const int64_t total = count * yuanTextFen(show->value("newPrice", std::string()));
    const std::string sid = state.lock(showId, show->value("channel", std::string()), total, "1号厅 " + seats, count);
    // Kept by show, not by mobile: a later pick for the same show replaces this entry, and the
    // order page then shows the newer lock.
    state.pageOrders[showId] = {sid, queryField(request, "mobile"), count};
    return PageStandin::html("<html><head><title>座位已锁定</title></head><body><p>座位已为您锁定：" + seats +
                             "</p><a href=\"" + std::string(kOrderPath) + percentEscaped(showId) + "\">" +
                             std::string(kSubmit) + "</a></body></html>");
  });

  auto orderPage = [server](const std::string& showId) {
    auto hold = server->lock();
    auto& state = server->feature<MovieState>();
    const Json* show = state.show(showId);
    auto order = state.pageOrders.find(showId);
    // Null when nothing was picked for the show or its lock is not found. Such a visit, like one
    // to a released lock, gets the page without links.
    const MovieState::Lock* lock = order != state.pageOrders.end() ? state.lockOf(order->second.sid) : nullptr;
    if (!show || !lock || lock->released) {
      return PageStandin::html("<html><head><title>订单</title></head><body>没有锁定的座位</body></html>");
    }
    const Json* cinema = findIn(state.cinemas, "cinemaId", show->value("cinemaId", std::string()));
    const Json* film = findIn(state.films, "filmId", show->value("filmId", std::string()));
    // Names are empty if the cinema or film is not found. totalPrice is the amount fixed at the
    // pick, while price is read from the show at this visit.
    const Json seatsInfo = Json::object({{"cinemaId", show->value("cinemaId", std::string())},
                                         {"cinemaName", textOf(cinema, "cinemaName")},
                                         {"channel", lock->channel},
                                         {"filmId", show->value("filmId", std::string())},
                                         {"filmName", textOf(film, "filmName")},
                                         {"seatsinfo", lock->seatsinfo},
                                         {"showDateTime", show->value("showDate", std::string()) + " " +
                                                              show->value("showTime", std::string())},
                                         {"sid", order->second.sid},
                                         {"ticketsNum", std::to_string(order->second.count)},
                                         {"price", show->value("newPrice", std::string())},
                                         {"totalPrice", movieYuanText(lock->totalFen)},
                                         {"userMobile", order->second.mobile}});
    // The two links differ in form: book, type "1", carries the whole object with the sid, and
    // cancel, type "0", carries just the lock's snid.
    const std::string book = ownSchemeLink("book", Json::object({{"type", "1"}, {"params", seatsInfo}}).dump());
    const std::string cancel = ownSchemeLink("cancel", Json::object({{"type", "0"}, {"params", lock->snid}}).dump());
    return PageStandin::html("<html><head><title>确认订单</title></head><body><p>" + lock->seatsinfo + " 共" +
                             movieYuanText(lock->totalFen) + "元</p><a href=\"" + book + "\">" + std::string(kPay) +
                             "</a><a href=\"" + cancel + "\" data-function=\"" + std::string(kCancelFunction) +
                             "\"></a></body></html>");
  };
  std::vector<std::string> showIds;
  {
    // The ids are copied under the lock so that the pages can be registered after it is released.
    // This loop covers the shows present now, not ones added later.
    auto hold = api.lock();
    for (const auto& show : api.feature<MovieState>().shows) showIds.push_back(show.value("showId", std::string()));
  }
  for (const auto& showId : showIds) {
    pages.setPageHandler(std::string(kOrderPath) + showId, [orderPage, showId](const HttpStandin::Request&) {
      return orderPage(showId);
    });
  }
}

namespace {

std::string partnerMd5(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    // High four bits first, so 0xAF becomes "af"; MD5's 16 bytes give 32 digits.
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::string htmlAmpersands(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '&' ? std::string("&amp;") : std::string(1, c);
  return out;
}

HttpStandin::Reply partnerJson(const std::string& code, const std::string& message, const Json& content) {
  Json body = Json::object({{"status", Json::object({{"respCode", code}, {"respMsg", message}})}});
  if (!content.is_null()) body["content"] = content;
  return HttpStandin::Reply::json(body.dump());
}

}  // namespace

// The link has bare ampersands, so it goes through htmlAmpersands() before it is put in a page.
// merchantURL is escaped whole, which keeps its own "?" and "&" inside that one value.
std::string MoviePartner::olderPayLink(std::string_view siteBase) {
  return "fgml://pay?cinemaName=" + percentEscaped("诺维萨影城") + "&filmName=" + percentEscaped("星河归途") +
         "&filmTime=" + percentEscaped("12月13日 19:30") + "&seat=" + percentEscaped("5排6座,5排7座") +
         "&amount=3500&merId=M900001&orderId=MO7001&minCode=MC01&randnum=R12345&mac=ABCDEF0123456789"
         "&merchantURL=" + percentEscaped(std::string(siteBase) + "/movie2nuvexa/back?order=MO7001&orderMobile=13900000001") +
         "&time=" + percentEscaped("12月13日 19:30");
}

void MoviePartner::addOlderFlow(PageStandin& securePages) {
  struct Tokens {
    std::mutex mutex;
    std::set<std::string> issued;
  };
  // Shared by the token and ticket handlers, which outlive this call. Tokens are added and not
  // removed, so one can be used again.
  auto tokens = std::make_shared<Tokens>();
  securePages.setPageHandler(std::string(kOlderFolder) + "token.json", [tokens](const HttpStandin::Request& request) {
    const std::string mobile = queryField(request, "mobile");
    const std::string timestamp = queryField(request, "timestamp");
    // The sign is the lower-case MD5 of mobile, timestamp and a fixed ending, joined in that
    // order. An empty mobile or timestamp is refused whatever the sign.
    if (mobile.empty() || timestamp.empty() || queryField(request, "sign") != partnerMd5(mobile + timestamp + "QOPRID_STWEHB_FYNGZ")) {
      return partnerJson("1001", "签名错误", nullptr);
    }
    // Depends on mobile and timestamp alone, so a repeated request gets the same 14-character
    // token and the set keeps it once.
    const std::string token = "TK" + partnerMd5(mobile + timestamp).substr(0, 12);
    std::lock_guard<std::mutex> lock(tokens->mutex);
    tokens->issued.insert(token);
    return partnerJson("0000", "成功", Json::object({{"token", token}}));
  });
  securePages.setPage(std::string(kOlderFolder) + "back",
                      "<html><head><title>订单结果</title></head><body>订单未支付</body></html>");
  const std::string siteBase = securePages.url("");
  securePages.setPageHandler(std::string(kOlderFolder) + "m/gm.p", [tokens, siteBase](const HttpStandin::Request& request) {
    {
      std::lock_guard<std::mutex> lock(tokens->mutex);
      // A missing token reads as empty text, which is never issued, as issued ones begin with
      // "TK". The lock covers this lookup, not the building of the page.
      if (!tokens->issued.count(queryField(request, "token"))) {
        return PageStandin::html("<html><head><title>登录超时</title></head><body>请重新进入</body></html>");
      }
    }
    return PageStandin::html("<html><head><title>电影票</title></head><body><p>星河归途 12月13日 19:30</p>"
                             "<a href=\"" + htmlAmpersands(olderPayLink(siteBase)) + "\">" + std::string(kPayLinkText) + "</a>"
                             "<a href=\"fgml://back\">" + std::string(kBackLinkText) + "</a></body></html>");
  });
}

}  // namespace standin
