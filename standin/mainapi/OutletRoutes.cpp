/*
 * Answers the outlet map from a list of outlets and cities kept as ready-made Json in OutletState.
 * A rectangle query turns its text fields into numbers, gathers pointers to the outlets inside and
 * copies one page of them into the reply; the city query hands back the stored list unfiltered.
 * Both handlers read the state on every call, so a test's change shows in the next answer.
 * Coordinates stay text in the state, as they are sent, and are parsed again for each query.
 */
#include "standin/mainapi/OutletRoutes.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

// The whole text must be one finite number: strtod stops at the first character it can't use, so
// "116.4x" leaves the end pointer short and is refused, as are "nan", "inf" and overflow to
// infinity.
std::optional<double> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// from_chars takes no leading blank or "+" and reports overflow as an error, so " 1", "+1", "1a",
// "0" and "99999999999" all give nullopt.
std::optional<int> positive(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 1) return std::nullopt;
  return value;
}

// 1000 lies beyond any real latitude or longitude: an outlet whose coordinate is missing or
// unreadable drops out of an ordinary map rectangle instead of landing at 0.
double degreesOf(const Json& outlet, const char* key) {
  auto text = platform::json::text(outlet, key);
  return text ? number(*text).value_or(1000) : 1000;
}

Json outlet(int id, const char* name, double lat, double lon, const char* address, bool contact) {
  char latText[32], lonText[32];
  std::snprintf(latText, sizeof latText, "%.6f", lat);
  std::snprintf(lonText, sizeof lonText, "%.6f", lon);
  Json o = Json::object({{"id", std::to_string(id)},
                         {"srealName", std::string(name) + "便民服务店"},
                         {"snameShort", name},
                         {"slatitude", latText},
                         {"slongitude", lonText},
                         {"saddress", address},
                         {"shours", "08:00-22:00"},
                         {"landmarks", "公交站旁"},
                         {"mno", "诺维萨便民点"},
                         {"ono", "O" + std::to_string(id)}});
  if (contact) {
    // Without contacts the key is absent, not an empty array. The id plus 1000 gives the last four
    // digits: outlet 1001 has mobile "13900002001".
    o["contacts"] = Json::array({Json::object({{"mobile", "1390000" + std::to_string(1000 + id)},
                                               {"name", "店长"},
                                               {"phone", "010-6500" + std::to_string(1000 + id)},
                                               {"sno", std::to_string(id)}})});
  }
  return o;
}

}  // namespace

Json OutletState::fixtureOutlets() {
  Json list = Json::array();
  // Beijing: a 17-outlet cluster around (39.905, 116.400); every third without contacts.
  for (int i = 0; i < 17; ++i) {
    // Nine steps north, then a second row shifted by half a step: i = 8 lies at 39.904, i = 9 at
    // 39.8965, while the longitude keeps growing, so no two outlets coincide.
    const double lat = 39.896 + 0.001 * (i % 9) + 0.0005 * (i / 9);
    const double lon = 116.392 + 0.001 * i;
    const std::string name = "北京" + std::to_string(i + 1) + "号网点";
    const std::string address = "北京市东城区示例路" + std::to_string(i + 1) + "号";
    list.push_back(outlet(1001 + i, name.c_str(), lat, lon, address.c_str(), i % 3 != 2));
  }
  list.push_back(outlet(2001, "上海南京东路网点", 31.2360, 121.4800, "上海市黄浦区南京东路100号", true));
  list.push_back(outlet(2002, "上海人民广场网点", 31.2320, 121.4750, "上海市黄浦区人民大道1号", false));
  list.push_back(outlet(2003, "上海外滩网点", 31.2400, 121.4900, "上海市黄浦区中山东一路5号", true));
  return list;
}

Json OutletState::fixtureCities() {
  auto city = [](const char* name, const char* spell, const char* lat, const char* lon) {
    return Json::object({{"city", name}, {"citySpell", spell}, {"cityLongitude", lon}, {"cityLatitude", lat}});
  };
  return Json::array({city("北京", "beijing", "39.905", "116.400"), city("保定", "Baoding", "38.874", "115.464"),
                      city("上海", "shanghai", "31.236", "121.480"), city("南京", "nanjing", "32.060", "118.797"),
                      city("成都", "chengdu", "30.659", "104.066")});
}

void addOutletRoutes(MainApiStandin& server) {
  server.addRoute("getStoreInfos", [](Call& call) {
    if (call.request().method != "GET") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    // The size is compared as text with a literal; a change of kPageSize has to be made here too.
    if (call.fieldOr("pageSize") != "10" || call.fieldOr("phone") != "phone") {
      return call.error(MainApiStandin::kBadRequest, "参数错误");
    }
    auto swx = number(call.fieldOr("swx")), swy = number(call.fieldOr("swy"));
    auto nex = number(call.fieldOr("nex")), ney = number(call.fieldOr("ney"));
    auto page = positive(call.fieldOr("pageStart"));
    // The centre must be numeric but plays no part in choosing outlets.
    if (!swx || !swy || !nex || !ney || !number(call.fieldOr("centx")) || !number(call.fieldOr("centy")) || !page) {
      return call.error(MainApiStandin::kBadRequest, "参数错误");
    }
    const Json& all = call.feature<OutletState>().outlets;
    std::vector<const Json*> inside;
    for (const auto& o : all) {
      const double lat = degreesOf(o, "slatitude"), lon = degreesOf(o, "slongitude");
      // Outlets on the edge count as inside.
      if (lon >= *swx && lon <= *nex && lat >= *swy && lat <= *ney) inside.push_back(&o);
    }
    const size_t size = OutletState::kPageSize;
    Json infos = Json::array();
    // With 17 outlets inside, page 2 starts at index 10 and holds seven; page 3 starts at 20, past
    // the end, and is a successful reply with an empty list.
    for (size_t i = (static_cast<size_t>(*page) - 1) * size; i < inside.size() && infos.size() < size; ++i) {
      infos.push_back(*inside[i]);
    }
    // Rounded up: 17 outlets make (17 + 9) / 10 = 2 pages, none make 0.
    const size_t pages = (inside.size() + size - 1) / size;
    return call.ok(Json::object({{"pageResult", Json::object({{"pageNo", *page},
                                                              {"pageSize", OutletState::kPageSize},
                                                              {"pageStart", *page},
                                                              {"totalCount", inside.size()},
                                                              {"totalPage", pages}})},
                                 {"sInfos", std::move(infos)}}));
  });

  server.addRoute("getMapCityList", [](Call& call) {
    if (call.request().method != "GET") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    if (call.fieldOr("hasSotre") != "true") return call.error(MainApiStandin::kBadRequest, "参数错误");
    return call.ok(call.feature<OutletState>().cities);
  });
}

}  // namespace standin
