// The outlet map's two server calls: a page of outlets inside a rectangle around a point
// ("getStoreInfos", ten a page) and the cities that have outlets ("getMapCityList").
//
// The rectangle is not centred in latitude: it reaches 0.3 of its height south of the point and
// 0.5 north, and its half-width is W either side. Its size depends on why the page is asked:
//   locate-me (isRefresh)        W 0.0219728, H 0.054721
//   a city or the list (isToList) W 0.0819728, H 0.204721
//   following the map            W 0.4 x the map's longitude span, H its latitude span
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/Reply.h"
#include "net/RequestSession.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "records/Outlets.h"

namespace platform::ui {
class ViewController;
}

namespace nvx {

struct OutletRect {
  double swx = 0, swy = 0, nex = 0, ney = 0, centx = 0, centy = 0;
};

// One page as the server reports it.
struct OutletPage {
  int pageNo = 0, pageSize = 0, pageStart = 0, totalCount = 0, totalPage = 0;
  std::vector<Outlets> outlets;
};

class OutletOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  static constexpr int kPageSize = 10;
  static constexpr double kRefreshHalfWidth = 0.0219728;
  static constexpr double kRefreshHeight = 0.054721;
  static constexpr double kListHalfWidth = 0.0819728;
  static constexpr double kListHeight = 0.204721;
  // The full city list waits this long for its reply.
  static constexpr platform::Duration kCityListTimeout = std::chrono::seconds(20);

  // The rectangle around (lon, lat); isRefresh wins over isToList; mapSpan (latitude, longitude
  // deltas) is used only when neither is set, and no map gives a point.
  static OutletRect rectangle(double lon, double lat, bool isRefresh, bool isToList,
                              std::optional<std::pair<double, double>> mapSpan);
  // "swx=..&swy=..&nex=..&ney=..&centx=..&centy=..&pageSize=10&pageStart=N&phone=phone", each
  // coordinate with six decimals.
  static std::string queryText(const OutletRect& rect, int pageStart);

  // One page of outlets: uid and vercode, then the query text. An expired login is shown on the
  // map that reads the page (the synchronous road), not on the city chooser that may still be
  // sliding away in front of it; none given: the screen in front.
  static void getStoreInfos(int pageStart, const OutletRect& rect, ReplyCallback<OutletPage> done,
                            const std::shared_ptr<platform::ui::ViewController>& reader = nullptr);
  // "retData" as a page; nothing when it is not an object. Wrong kinds inside give an empty page
  // or empty fields, never a failure of the whole page.
  static std::optional<OutletPage> readPage(const platform::Json& retData);

  // The city table, quietly (no spinner, the default time-out): "retData" as the server sent
  // it when it is a list. Asked on its own as the map opens (unasked), its envelope is read by the
  // caller: an expired login is one more failure that leaves the table empty, told by nobody.
  static void getMapCityList(ReplyCallback<platform::Json> done, bool unasked = false);
  // The same for the full city list: behind the window's spinner, 20 s.
  static void getCityList(ReplyCallback<platform::Json> done);
  // The names of the cities of that table (every entry that is an object, in the reply's order; none
  // for a reply that is no list), on the calling thread (a worker; the session captured on the main
  // thread).
  static Reply<std::vector<std::string>> getCityNamesSynchronously(const RequestSession& session);
};

}  // namespace nvx
