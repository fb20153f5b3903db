/*
 * Answers the mall's calls over HTTP from one in-memory State, which setUp() fills with sample
 * data. A request under either base reaches State::answer(), which takes the first path segment as
 * the call's name, has respond() settle between a scripted answer and the call's route, and then
 * logs a verdict. Routes run under the State's mutex, and the data setters and edit functions take
 * the same one, so data can change while calls come in. The server's handlers hold a bare pointer
 * to the State, which therefore has to outlive them.
 */
#include "standin/MallStandin.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "standin/RequestShapes.h"
#include "standin/mall/CatalogueRoutes.h"
#include "standin/mall/MyMallRoutes.h"
#include "standin/mall/OrderRoutes.h"

namespace standin {

namespace {

constexpr std::string_view kMallShapesTag = "MallStandin";

using platform::Json;

// The first field of that name wins. A field sent empty comes back as an empty string, not as
// nothing, so "product?pId=&id=7" looks up the empty pId and ignores id.
std::optional<std::string> queryValue(const HttpStandin::Request& request, std::string_view key) {
  for (const auto& [k, v] : request.queryFields)
    if (k == key) return v;
  return std::nullopt;
}

int queryInt(const HttpStandin::Request& request, std::string_view key, int fallback) {
  auto text = queryValue(request, key);
  if (!text) return fallback;
  int value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text has to be a number that fits an int: "8" gives 8, while "8x", "" and an
  // overflowing number give the fallback.
  if (ec != std::errc{} || end != text->data() + text->size()) return fallback;
  return value;
}

// One page (from 1) of a list; pages past the end are empty.
Json page(const std::vector<Json>& all, int index, int size) {
  Json out = Json::array();
  if (index < 1 || size < 1) return out;
  // For 11 entries, index 2 and size 8, from is 8 and entries 8, 9 and 10 go out; index 3 starts
  // at 16 and gives an empty array.
  const size_t from = static_cast<size_t>(index - 1) * static_cast<size_t>(size);
  for (size_t i = from; i < all.size() && i < from + static_cast<size_t>(size); ++i) out.push_back(all[i]);
  return out;
}

HttpStandin::Reply envelope(const MallStandin::Answer& answer) {
  Json body = Json::object();
  body["retStatus"] = Json::object({{"retCode", answer.code}, {"errMsg", answer.message}});
  if (!answer.data.is_null()) body["retData"] = answer.data;
  return HttpStandin::Reply::json(platform::json::dump(body));
}

}  // namespace

struct MallStandin::State {
  // Guards the routes, the data and the orders. It is not recursive and is held while a route
  // runs, so a route must not call addRoute(), a data setter or an edit function, which would lock
  // it again.
  std::mutex mutex;
  std::map<std::string, Route, std::less<>> routes;
  std::map<int, std::vector<Json>> homeLists;
  std::vector<Json> products;
  std::map<std::string, std::string, std::less<>> values;
  // What calls answer besides their routes' answers, by the call's name.
  ScriptBook scripts;
  VerdictLog verdicts;
  HttpStandin* server = nullptr;
  MallCatalogue catalogue;
  MallOrders orders;

  // The product of that id, or nothing.
  const Json* product(const std::string& id) const {
    // The pointer goes into products and lasts until setProducts() replaces them, so callers hold
    // the mutex for as long as they use it.
    for (const auto& p : products)
      if (platform::json::asText(p["id"]).value_or("") == id) return &p;
    return nullptr;
  }

  HttpStandin::Reply describe(const HttpStandin::Request& request, const std::string& name) {
    if (const Json* p = product(queryValue(request, "pId").value_or(""))) {
      const std::string title = platform::json::asText((*p)["title"]).value_or("");
      HttpStandin::Reply page = HttpStandin::Reply::text(
          "<html><head><title>" + title + "</title></head><body><p>" + title +
          (name == "productBrief" ? "：简介</p><p>正品保证，七天无理由退换。" : "：图文详情</p><p>细节展示。") +
          "</p></body></html>");
      page.contentType = "text/html; charset=utf-8";
      return page;
    }
    return HttpStandin::Reply::text("no such product", 404);
  }

  // The route of a path under a base (its name first), or none.
  const Route* routeOf(std::string_view path, const std::string& name) const {
    // An exact path wins; otherwise a route named with a trailing slash takes it. "list/5" is
    // looked up whole and then as "list/"; a route named plain "list" does not match it.
    auto route = routes.find(path);
    if (route == routes.end()) route = routes.find(name + "/");
    return route == routes.end() ? nullptr : &route->second;
  }

  // A route's answer, noted in the verdict (under the lock).
  Answer judged(const Route& route, const HttpStandin::Request& request, RequestVerdict& verdict) {
    // An Answer does not say whether an order was made, so the count before and after tells. That
    // works only under the lock, which keeps another call from adding one in between.
    const size_t ordersBefore = orders.orders.size();
    Answer answer = route(request);
    verdict.code = answer.code;
    verdict.booked = orders.orders.size() > ordersBefore;
    return answer;
  }

  // A path under neither base is used as it is. The verdict is logged only once respond() has
  // returned, since the route or the script fills it in on the way.
  HttpStandin::Reply answer(const HttpStandin::Request& request) {
    const std::string_view path = underBase(request.path).value_or(request.path);
    const std::string name(path.substr(0, path.find('/')));
    RequestVerdict verdict{name, {}};
    HttpStandin::Reply reply = respond(request, path, name, verdict);
    verdicts.add(std::move(verdict));
    return reply;
  }

  HttpStandin::Reply respond(const HttpStandin::Request& request, std::string_view path, const std::string& name,
                             RequestVerdict& verdict) {
    // Handed to answerAsScripted() to run, so a scripted answer can go out without the route. The
    // lock is taken in here and not around respond(), so a call held back by its script does not
    // block the others.
    auto handle = [&] {
      // A request sent in another shape than its line's is one the server cannot read.
      if (RequestShapes::brokenShape(kMallShapesTag, "mall:" + name, request, path)) {
        verdict.code = std::string(ServiceCodes::kBadRequest);
        return envelope(Answer::error(ServiceCodes::kBadRequest, "请求无法识别"));
      }
      std::lock_guard lock(mutex);
      // The product's two description pages are HTML, not the envelope.
      if (name == "productBrief" || name == "productDesc") return describe(request, name);
      const Route* route = routeOf(path, name);
      if (!route) return HttpStandin::Reply::text("no such call", 404);
      return envelope(judged(*route, request, verdict));
    };
    // A scripted answer in the mall's own reply form.
    auto render = [&](const ScriptedAnswer& answer, const HttpStandin::Reply* handled) {
      verdict.scripted = true;
      if (answer.kind != ScriptedAnswer::Kind::Envelope) return commonScriptedReply(answer, handled);
      return envelope(Answer{answer.retCode, answer.errMsg.value_or(""), answer.retData.value_or(nullptr)});
    };
    return answerAsScripted(*server, scripts.take(name, request.header(kCallMarkHeader)), handle, render);
  }
};

MallStandin::MallStandin(const std::optional<TestCertificates>& tls) : StandinServer(tls) { setUp(); }

// If the base does not reset, the state stays as it was. Otherwise setUp() puts a new State in
// state_ before it replaces the handlers, which point to the old one until then; hence the extra
// reference.
bool MallStandin::reset() {
  if (!StandinServer::reset()) return false;
  // The routes of the state going hold it until they are replaced.
  const auto going = state_;
  setUp();
  return true;
}

void MallStandin::setUp() {
  state_ = std::make_shared<State>();
  auto& s = *state_;
  s.values[std::string(kReaderProductKey)] = std::string(kReaderProductId);
  s.products = {makeProduct(kReaderProductId, "刷卡器", 9900), makeProduct("20132", "刷卡器保护套", 1500)};
  s.homeLists[1] = {makeHomeEntry("1", "每周特惠", "2", kReaderProductId),
                    makeHomeEntry("2", "会员专区", "4", "http://127.0.0.1/member.html")};

  // The lambdas take the bare pointer: those kept in the State's own routes would otherwise hold a
  // shared_ptr to their owner, and the State would never be freed.
  State* state = state_.get();
  s.server = &http();
  s.routes["pageHomeList"] = [state](const HttpStandin::Request& r) {
    auto list = state->homeLists.find(queryInt(r, "pageType", 0));
    // A page type with no list is not an error but an empty page; a call without pageType asks for
    // type 0.
    if (list == state->homeLists.end()) return Answer::ok(Json::array());
    return Answer::ok(page(list->second, queryInt(r, "pageIndex", 1), queryInt(r, "pageSize", 30)));
  };
  s.routes["productList"] = [state](const HttpStandin::Request& r) {
    return Answer::ok(page(state->products, queryInt(r, "pageIndex", 1), queryInt(r, "pageSize", 20)));
  };
  s.routes["product"] = [state](const HttpStandin::Request& r) {
    // The client names the product "pId"; "id" is taken too.
    if (const Json* p = state->product(queryValue(r, "pId").value_or(queryValue(r, "id").value_or(""))))
      return Answer::ok(*p);
    return Answer::error(kNotFound, "商品不存在");
  };
  s.routes["getValue"] = [state](const HttpStandin::Request& r) {
    auto key = queryValue(r, "key").value_or("");
    auto v = state->values.find(key);
    if (v == state->values.end()) return Answer::error(kNotFound, "没有该配置");
    return Answer::ok(Json::object({{"key", key}, {"value", v->second}}));
  };

  auto handler = [state](const HttpStandin::Request& r) { return state->answer(r); };
  http().route("*", std::string(kSecondBasePath) + "*", handler);
  http().route("*", std::string(kBasePath) + "*", handler);
  addCatalogueRoutes(*this, s.catalogue);
  // Routes are answered under the state's lock: the products are read as they stand.
  addOrderRoutes(*this, s.catalogue, s.orders, [state](const std::string& id) {
    const Json* p = state->product(id);
    return p ? *p : Json();
  });
  addMyMallRoutes(*this, s.orders);
}

// Stops the server while state_ still exists; the base's destructor runs after the members are
// gone, when a late call would find no State.
MallStandin::~MallStandin() { stop(); }

std::string MallStandin::mallAddress() const { return baseUrl() + std::string(kBasePath); }
std::string MallStandin::secondAddress() const { return baseUrl() + std::string(kSecondBasePath); }

void MallStandin::addRoute(std::string name, Route route) {
  std::lock_guard lock(state_->mutex);
  state_->routes[std::move(name)] = std::move(route);
}

void MallStandin::setHomeList(int pageType, std::vector<Json> entries) {
  std::lock_guard lock(state_->mutex);
  state_->homeLists[pageType] = std::move(entries);
}

void MallStandin::setProducts(std::vector<Json> products) {
  std::lock_guard lock(state_->mutex);
  state_->products = std::move(products);
}

void MallStandin::setValue(std::string key, std::string value) {
  std::lock_guard lock(state_->mutex);
  state_->values[std::move(key)] = std::move(value);
}

// edit runs with the mutex held, so it must not call addRoute(), a data setter or an edit function
// of this object.
void MallStandin::editCatalogue(const std::function<void(MallCatalogue&)>& edit) {
  std::lock_guard lock(state_->mutex);
  edit(state_->catalogue);
}

void MallStandin::editOrders(const std::function<void(MallOrders&)>& edit) {
  std::lock_guard lock(state_->mutex);
  edit(state_->orders);
}

void MallStandin::script(std::string name, ScriptedAnswer answer, int times) {
  state_->scripts.set(std::move(name), std::move(answer), times);
}

void MallStandin::releaseHeld() { http().releaseHeld(); }

// The log belongs to the present State, so a reference taken before reset() must not be used after
// it.
const VerdictLog& MallStandin::verdicts() const { return state_->verdicts; }

size_t MallStandin::heldCount() const { return http().heldCount(); }

// costPrice is the sale price plus a fifth, in whole fen: 9900 gives 11880 and 990 gives 1188.
Json MallStandin::makeProduct(std::string_view id, std::string_view title, int salePriceFen) {
  return Json::object({{"id", id},
                       {"title", title},
                       {"subtitle", nullptr},
                       {"status", 1},
                       {"thumbnail", ""},
                       {"salePrice", salePriceFen},
                       {"costPrice", salePriceFen + salePriceFen / 5},
                       {"saleCount", 0},
                       {"images", Json::array()},
                       {"skuAttrs", Json::array()},
                       {"payModes", Json::array({1})}});
}

Json MallStandin::makeHomeEntry(std::string_view id, std::string_view name, std::string_view idType,
                                std::string_view pageContent, std::string_view status) {
  return Json::object({{"id", id},
                       {"name", name},
                       {"beginTime", "2026-12-01 00:00:00"},
                       {"endTime", "2026-12-31 23:59:59"},
                       {"imgUrl", ""},
                       {"idType", idType},
                       {"pageContent", pageContent},
                       {"status", status}});
}

}  // namespace standin
