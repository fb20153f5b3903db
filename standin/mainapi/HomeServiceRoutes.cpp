/*
 * Serves the message centre's notices page by page, the login name tied to a card reader, and the
 * service groups, all read from the server's shared HomeServiceState. Handlers check the request
 * first, then answer from whatever that state holds at the time of the call. A separate function
 * puts sample notices into the same state, so a later notice request pages through them along with
 * those already there.
 */
#include "standin/mainapi/HomeServiceRoutes.h"

#include <charconv>
#include <optional>
#include <string>

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

// A page number as the client sends it: a decimal integer from 1.
std::optional<int> pageNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The ptr check refuses trailing text such as "2x", and ec covers both non-numbers and values
  // too large for int.
  if (text.empty() || ec != std::errc() || ptr != end || value < 1) return std::nullopt;
  return value;
}

}  // namespace

void addHomeServiceRoutes(MainApiStandin& server) {
  server.addRoute("getNoticeMsg", [](Call& call) {
    if (call.request().method != "GET") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    auto page = pageNumber(call.fieldOr("currPage"));
    if (!page) return call.error(MainApiStandin::kBadRequest, "参数错误");
    const Json& notices = call.feature<HomeServiceState>().notices;
    const size_t size = notices.is_array() ? notices.size() : 0;
    const size_t pageSize = HomeServiceState::kPageSize;
    Json list = Json::array();
    // Page 1 starts at index 0; pageNumber guarantees at least 1, so the subtraction cannot wrap.
    // A page past the end yields an empty list, not an error.
    for (size_t i = (static_cast<size_t>(*page) - 1) * pageSize; i < size && list.size() < pageSize; ++i) {
      list.push_back(notices[i]);
    }
    // Rounds up: with a page size of 10, 21 notices give 30 / 10 = 3 pages, and none give 0.
    const size_t pages = (size + pageSize - 1) / pageSize;
    // Takes the first entry's id without comparing, so the list must be kept newest first.
    std::string newest = size ? platform::json::asText(platform::json::valueOrNull(notices[0], "msgId")).value_or("") : "";
    return call.ok(Json::object({{"totalNum", std::to_string(size)},
                                 {"currPage", std::to_string(*page)},
                                 {"maxMsgId", newest},
                                 {"totalPage", std::to_string(pages)},
                                 {"list", std::move(list)}}));
  });

  // "getMobileByPsamNo/<terminal id>": the login name the reader was opened for, "" for none.
  server.addRoute("getMobileByPsamNo/", [](Call& call) {
    if (call.segments().size() != 2 || call.segments()[1].empty()) {
      return call.error(MainApiStandin::kBadRequest, "参数错误");
    }
    const auto& logins = call.feature<HomeServiceState>().readerLogins;
    auto it = logins.find(call.segments()[1]);
    // An unknown reader is still a successful answer.
    return call.ok(Json::object({{"loginName", it == logins.end() ? std::string() : it->second}}));
  });

  server.addRoute("getServiceGroup", [](Call& call) {
    if (call.request().method != "GET") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    return call.ok(call.feature<HomeServiceState>().serviceGroups);
  });
}

// Puts three samples ahead of the notices already held. They run from the highest id down because
// getNoticeMsg reports the first entry's id as maxMsgId. Calling it again adds them again.
void stockSimulatedNotices(MainApiStandin& server) {
  const Json stocked = Json::array({
      Json{{"msgId", "1004"},
           {"msgPurpose", "系统维护公告"},
           {"msgContent", "为提升服务质量，本平台将于12月20日凌晨两点至四点进行系统维护，期间刷卡交易暂停，敬请谅解。"},
           {"msgPutoutTime", "20261213100000"},
           {"openType", "1"},
           {"params", ""}},
      Json{{"msgId", "1003"},
           {"msgPurpose", "新刷卡器开通"},
           {"msgContent", "新买的刷卡器，在“更多”里一步开通"},
           {"msgPutoutTime", "20261212150000"},
           {"openType", "4"},
           {"params", "B00010"}},
      Json{{"msgId", "1002"},
           {"msgPurpose", "交易查询"},
           {"msgContent", "每一笔刷卡交易，随时查询"},
           {"msgPutoutTime", "20261212100000"},
           {"openType", "4"},
           {"params", "B00007"}},
  });
  // Held until the merged list is stored, as route handlers read the same state.
  auto lock = server.lock();
  Json& notices = server.feature<HomeServiceState>().notices;
  if (!notices.is_array()) notices = Json::array();
  Json merged = stocked;
  for (const Json& held : notices) merged.push_back(held);
  notices = std::move(merged);
}

}  // namespace standin
