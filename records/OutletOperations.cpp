/*
 * Builds the outlet map's requests and turns their replies into pages, city tables or city names.
 * rectangle() sizes the area, queryText() writes it out, and getStoreInfos() sends that text and
 * has readOutletPage() read the reply. The city calls share one request builder and differ in how
 * they wait, report and read. Wrong kinds inside a reply mostly become empty values, so one bad
 * field does not lose the rest.
 */
#include "records/OutletOperations.h"

#include <cstdio>

#include "net/MainApiRequest.h"
#include "net/ReplyReaders.h"

namespace nvx {

using platform::Json;
namespace json = platform::json;

namespace {

std::string sixDecimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return buf;
}

// Returns 0 for a missing or unreadable number and for one outside int, such as 3000000000, which
// the cast would otherwise turn into a different value.
int intOf(const Json& object, std::string_view key) {
  auto v = json::integer(object, key);
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return 0;
  return static_cast<int>(*v);
}

// A missing or wrong-kind list becomes an empty table, not nullopt, so it reads as no cities
// rather than as an unreadable reply.
std::optional<Json> readCityList(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_array()) return Json::array();
  return *data;
}

std::optional<std::vector<std::string>> readCityNames(const ServerReply& reply) {
  std::vector<std::string> names;
  const Json* data = reply.data();
  if (!data || !data->is_array()) return names;
  for (const auto& entry : *data) {
    // An object without a city still adds an empty name; only entries that are not objects are
    // left out.
    if (entry.is_object()) names.push_back(outlet_cities::name(entry));
  }
  return names;
}

// The two forms differ only in the session, which is passed in when the call runs off the main
// thread.
MainApiRequest cityListRequest(std::optional<RequestSession> session = std::nullopt) {
  auto request = session ? MainApiRequest::get("getMapCityList", IdentityShape::plainAfterFields(), *session)
                         : MainApiRequest::get("getMapCityList", IdentityShape::plainAfterFields());
  request.query("hasSotre", "true");
  return request;
}

}  // namespace

OutletRect OutletOperations::rectangle(double lon, double lat, bool isRefresh, bool isToList,
                                       std::optional<std::pair<double, double>> mapSpan) {
  double w = 0, h = 0;
  if (isRefresh) {
    w = kRefreshHalfWidth;
    h = kRefreshHeight;
  } else if (isToList) {
    w = kListHalfWidth;
    h = kListHeight;
  } else if (mapSpan) {
    // The rectangle ends up 0.8 of the map's span each way: twice 0.4 in longitude, 0.3 plus 0.5
    // in latitude. A span of 0.1 by 0.1 around 116, 40 runs from 115.96 to 116.04 and from 39.97
    // to 40.05.
    w = 0.4 * mapSpan->second;
    h = mapSpan->first;
  }
  return OutletRect{lon - w, lat - 0.3 * h, lon + w, lat + 0.5 * h, lon, lat};
}

std::string OutletOperations::queryText(const OutletRect& r, int pageStart) {
  return "swx=" + sixDecimals(r.swx) + "&swy=" + sixDecimals(r.swy) + "&nex=" + sixDecimals(r.nex) +
         "&ney=" + sixDecimals(r.ney) + "&centx=" + sixDecimals(r.centx) + "&centy=" + sixDecimals(r.centy) +
         "&pageSize=10&pageStart=" + std::to_string(pageStart) + "&phone=phone";
}

namespace {

std::optional<OutletPage> readOutletPage(const ServerReply& reply) {
  const Json* data = reply.data();
  return data ? OutletOperations::readPage(*data) : std::nullopt;
}

}  // namespace

void OutletOperations::getStoreInfos(int pageStart, const OutletRect& rect, ReplyCallback<OutletPage> done,
                                     const std::shared_ptr<platform::ui::ViewController>& reader) {
  MainApiRequest::get("getStoreInfos", Identity::Plain)
      .expiryOn(reader)
      .rawQuery(queryText(rect, pageStart))
      .call<OutletPage>(readOutletPage, std::move(done));
}

std::optional<OutletPage> OutletOperations::readPage(const Json& retData) {
  if (!retData.is_object()) return std::nullopt;
  OutletPage page;
  if (const Json* result = json::member(retData, "pageResult"); result && result->is_object()) {
    page.pageNo = intOf(*result, "pageNo");
    page.pageSize = intOf(*result, "pageSize");
    page.pageStart = intOf(*result, "pageStart");
    page.totalCount = intOf(*result, "totalCount");
    page.totalPage = intOf(*result, "totalPage");
  }
  if (const Json* infos = json::member(retData, "sInfos"); infos && infos->is_array()) {
    for (const auto& element : *infos) {
      // Elements that are not objects are dropped, so outlets can hold fewer entries than the list
      // that was sent.
      if (auto outlet = Outlets::fromReply(element)) page.outlets.push_back(std::move(*outlet));
    }
  }
  return page;
}

void OutletOperations::getMapCityList(ReplyCallback<Json> done, bool unasked) {
  auto request = cityListRequest();
  if (unasked) request.readsEnvelopeItself();
  request.call<Json>(readCityList, std::move(done));
}

void OutletOperations::getCityList(ReplyCallback<Json> done) {
  cityListRequest().spinner().timeout(kCityListTimeout).expiryOnSender().call<Json>(readCityList, std::move(done));
}

Reply<std::vector<std::string>> OutletOperations::getCityNamesSynchronously(const RequestSession& session) {
  return cityListRequest(session).callSynchronously<std::vector<std::string>>(readCityNames);
}

// Registers the same functions the live calls use, so a reply read through ReplyReaders is parsed
// by the same code.
void OutletOperations::registerReplyReaders() {
  ReplyReaders::add<OutletPage>("records.readOutletPage", readOutletPage);
  ReplyReaders::add<Json>("records.readCityList", readCityList);
  ReplyReaders::add<std::vector<std::string>>("records.readCityNames", readCityNames);
}

}  // namespace nvx
