#include "standin/ServiceRefusals.h"

#include <algorithm>
#include <charconv>

namespace standin {

namespace {

using RefusalKind = RefusalAnswer::Kind;

RefusalAnswer textRefusal(std::string code, std::string words) {
  return {RefusalKind::Text, std::move(code), std::move(words), 0, false, {}};
}
RefusalAnswer pageRefusal(int status) { return {RefusalKind::Page, {}, {}, status, true, {}}; }
RefusalAnswer dropRefusal() { return {RefusalKind::Drop, {}, {}, 0, true, {}}; }
RefusalAnswer lostRefusal() { return {RefusalKind::Lost, {}, {}, 0, true, {}}; }
// A text that says the server timed out on the request: it may have been taken all the same.
RefusalAnswer timedOutRefusal(std::string code, std::string words) {
  return {RefusalKind::Text, std::move(code), std::move(words), 0, true, {}};
}


bool isRefusalCode(std::string_view name) {
  return name.size() >= 2 && name.size() <= 4 &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
         });
}

// Whether the server's refusals take another code given with its text (its reply carries a code).
bool takesOtherCodes(Server server) { return server == Server::MainApi || server == Server::Mall; }

// A request's name as a server takes it: one word, no path.
platform::Status checkedName(std::string_view kind, std::string_view name) {
  if (name.empty() || name.find_first_of("/ ") != std::string_view::npos) {
    return platform::Status::error("no " + std::string(kind) + " named \"" + std::string(name) + "\"");
  }
  return platform::Status::success();
}

}  // namespace

std::string_view serverName(Server server) {
  switch (server) {
    case Server::MainApi: return "main";
    case Server::Mall: return "mall";
    case Server::Lottery: return "lottery";
    case Server::LotteryOlder: return "lottery-older";
  }
  return "main";
}

std::string RequestName::text() const {
  if (server == Server::MainApi) return method;
  return std::string(serverName(server)) + ":" + method;
}

RequestName RequestName::of(std::string_view name) {
  if (const auto colon = name.find(':'); colon != std::string_view::npos) {
    for (const Server server : kServers) {
      if (server != Server::MainApi && name.substr(0, colon) == serverName(server)) {
        return {server, std::string(name.substr(colon + 1))};
      }
    }
  }
  return {Server::MainApi, std::string(name)};
}

const char* wayName(RefusalWay way) {
  switch (way) {
    case RefusalWay::Text: return "text";
    case RefusalWay::Drop: return "drop";
    case RefusalWay::Lost: return "lost";
    case RefusalWay::Login: return "login";
    case RefusalWay::Page: return "page";
  }
  return "";
}

std::optional<RefusalWay> wayNamed(std::string_view name) {
  for (const RefusalWay way : kRefusalWays) {
    if (name == wayName(way)) return way;
  }
  return std::nullopt;
}

const std::vector<ServiceRefusal>& serviceRefusals(Server server) {
  using W = RefusalWay;
  static const std::vector<ServiceRefusal> kMainApi = {
      {"1012", W::Login, textRefusal("1012", std::string(MainApiStandin::kTokenExpiredText))},
      {"1023", W::Login, textRefusal("1023", std::string(MainApiStandin::kTokenExpiredText))},
      {"0055", W::Text, textRefusal("0055", "密码错误")},
      {"0099", W::Text, textRefusal("0099", "密码格式错误")},
      {"1030", W::Text, timedOutRefusal("1030", "交易超时")},
      {"00P4", W::Text, textRefusal("00P4", "转出卡张数超限")},
      {"00E", W::Text, textRefusal("00E", "单笔转账金额超限")},
      {"bill", W::Text, textRefusal("3001", "账单不存在")},
      {"504", W::Page, pageRefusal(504)},
      {"drop", W::Drop, dropRefusal()},
      {"lost", W::Lost, lostRefusal()},
  };
  static const std::vector<ServiceRefusal> kMall = {
      {"1012", W::Login, textRefusal("1012", std::string(MainApiStandin::kTokenExpiredText))},
      {"2003", W::Text, textRefusal("2003", "参数错误")},
      {"2005", W::Text, textRefusal("2005", "商品不存在")},
      {"504", W::Page, pageRefusal(504)},
      {"drop", W::Drop, dropRefusal()},
      {"lost", W::Lost, lostRefusal()},
  };
  static const std::vector<ServiceRefusal> kLottery = {
      {"3000", W::Text, textRefusal(std::to_string(LotteryStandin::kRefused), "请求被拒绝")},
      {"504", W::Page, pageRefusal(504)},
      {"drop", W::Drop, dropRefusal()},
      {"lost", W::Lost, lostRefusal()},
  };
  static const std::vector<ServiceRefusal> kLotteryOlder = {
      {"msg", W::Text, textRefusal("", "账户已冻结")},
      {"504", W::Page, pageRefusal(504)},
      {"drop", W::Drop, dropRefusal()},
      {"lost", W::Lost, lostRefusal()},
  };
  switch (server) {
    case Server::MainApi: return kMainApi;
    case Server::Mall: return kMall;
    case Server::Lottery: return kLottery;
    case Server::LotteryOlder: return kLotteryOlder;
  }
  return kMainApi;
}

namespace {

// The server's refusal of that name in its table; null for none.
const ServiceRefusal* named(Server server, std::string_view name) {
  const auto& all = serviceRefusals(server);
  const auto it = std::find_if(all.begin(), all.end(), [&](const ServiceRefusal& r) { return r.name == name; });
  return it == all.end() ? nullptr : &*it;
}

}  // namespace

platform::Result<RefusalAnswer> refusalAnswer(Server server, std::string_view name, std::string_view text) {
  const ServiceRefusal* refusal = named(server, name);
  if (!refusal) {
    if (!takesOtherCodes(server) || !isRefusalCode(name)) return platform::Status::error("no refusal named " + std::string(name));
    if (text.empty()) return platform::Status::error("the code " + std::string(name) + " needs its text");
    return textRefusal(std::string(name), std::string(text));
  }
  RefusalAnswer answer = refusal->answer;
  if (text.empty()) return answer;
  if (answer.kind != RefusalKind::Text) return platform::Status::error("the refusal " + std::string(name) + " carries no text");
  answer.text = std::string(text);
  return answer;
}

platform::Result<MainApiStandin::Scripted> serviceRefusal(std::string_view name, std::string_view text) {
  using Scripted = MainApiStandin::Scripted;
  auto answer = refusalAnswer(Server::MainApi, name, text);
  if (!answer.isOk()) return platform::Status::error(answer.error());
  switch (answer->kind) {
    case RefusalKind::Text: return Scripted::error(answer->code, answer->text);
    case RefusalKind::Page: return Scripted::htmlErrorPage(answer->status);
    case RefusalKind::Drop: return Scripted::dropConnection();
    case RefusalKind::Lost: return Scripted::dropAfterProcessing();
  }
  return Scripted::dropConnection();
}

std::optional<RefusalWay> wayOfRefusal(Server server, std::string_view name) {
  if (const ServiceRefusal* refusal = named(server, name)) return refusal->way;
  if (takesOtherCodes(server) && isRefusalCode(name)) return RefusalWay::Text;
  return std::nullopt;
}

bool leavesOutcomeOpen(Server server, std::string_view name) {
  const ServiceRefusal* refusal = named(server, name);
  return refusal && refusal->answer.outcomeOpen;
}

bool isLogin(const RequestName& request) {
  return (request.server == Server::MainApi && request.method == "login") ||
         (request.server == Server::Lottery && request.method == "1505");
}

bool booksOrder(const RequestName& request) {
  static const std::vector<RequestName> kOrders = {
      {Server::Mall, "createorder"}, {Server::Lottery, "1524"}, {Server::Lottery, "1213"},
      {Server::Lottery, "1206"},     {Server::LotteryOlder, "WebSitAndMobile"},
  };
  return isCommit(request) || std::any_of(kOrders.begin(), kOrders.end(),
                     [&](const RequestName& order) { return order.server == request.server && order.method == request.method; });
}

bool isCommit(const RequestName& request) {
  return request.server == Server::MainApi &&
         (request.method == "commitTransaction" || request.method == "commitRemitTransaction");
}

std::optional<RequestName> inquiryOf(const RequestName& order) {
  static const std::vector<std::pair<RequestName, RequestName>> kInquiries = {
      {{Server::Mall, "createorder"}, {Server::Mall, "customerOrders"}},
      {{Server::Lottery, "1524"}, {Server::Lottery, "1314"}},
      {{Server::Lottery, "1206"}, {Server::Lottery, "1202"}},
  };
  for (const auto& [asked, inquiry] : kInquiries) {
    if (asked.server == order.server && asked.method == order.method) return inquiry;
  }
  return std::nullopt;
}

bool codeLeavesOutcomeOpen(Server server, std::string_view code) {
  const auto& all = serviceRefusals(server);
  return !code.empty() && std::any_of(all.begin(), all.end(), [&](const ServiceRefusal& refusal) {
    return refusal.answer.kind == RefusalKind::Text && refusal.answer.outcomeOpen && refusal.answer.code == code;
  });
}

bool isBare(const RequestName& request, std::string_view path) {
  switch (request.server) {
    case Server::MainApi: return path.ends_with(".do");
    // The product's two description pages are HTML.
    case Server::Mall: return request.method == "productBrief" || request.method == "productDesc";
    case Server::Lottery:
    case Server::LotteryOlder: return false;
  }
  return false;
}

namespace {

std::optional<std::string> picked(Server server, RefusalWay way, size_t pick, bool outcomeKnown) {
  std::vector<const ServiceRefusal*> ofWay;
  for (const auto& refusal : serviceRefusals(server)) {
    if (refusal.way == way && !(outcomeKnown && refusal.answer.outcomeOpen)) ofWay.push_back(&refusal);
  }
  if (ofWay.empty()) return std::nullopt;
  return ofWay[pick % ofWay.size()]->name;
}

}  // namespace

std::optional<std::string> refusalFor(Server server, RefusalWay way, size_t pick) {
  return picked(server, way, pick, false);
}

std::optional<std::string> refusalFor(const RequestName& request, RefusalWay way, size_t pick) {
  return picked(request.server, way, pick, way == RefusalWay::Text && booksOrder(request));
}

std::optional<std::string> wayMissing(const RequestName& request, bool bare, RefusalWay way) {
  if (bare && (way == RefusalWay::Text || way == RefusalWay::Login)) return std::string("bare ") + wayName(way);
  if (request.server == Server::MainApi && isLogin(request) && way == RefusalWay::Login) {
    return std::string("login login");
  }
  if (!refusalFor(request.server, way, 0) ||
      (request.server == Server::LotteryOlder && way == RefusalWay::Text && request.method != "GetLandInfor")) {
    return std::string(serverName(request.server)) + " " + wayName(way);
  }
  return std::nullopt;
}

namespace {

// The lottery's message code of its name ("1524"), if it reads one.
std::optional<int> lotteryMessage(std::string_view message) {
  int code = 0;
  const auto [end, error] = std::from_chars(message.data(), message.data() + message.size(), code);
  if (message.empty() || error != std::errc() || end != message.data() + message.size() ||
      !LotteryStandin::readsMessage(code)) {
    return std::nullopt;
  }
  return code;
}

}  // namespace

platform::Status refusable(const RequestName& request, std::string_view name, std::string_view text) {
  const std::string& method = request.method;
  switch (request.server) {
    case Server::MainApi:
      if (auto named = checkedName("method", method); !named) return named;
      break;
    case Server::Mall:
      if (auto named = checkedName("mall call", method); !named) return named;
      break;
    case Server::Lottery:
      if (!lotteryMessage(method)) return platform::Status::error("no lottery message " + method);
      break;
    case Server::LotteryOlder: {
      const auto& pages = LotteryOlderStandin::pageNames();
      if (std::find(pages.begin(), pages.end(), method) == pages.end()) {
        return platform::Status::error("no older lottery page " + method);
      }
      if (const auto way = wayOfRefusal(Server::LotteryOlder, name); way && wayMissing(request, false, *way)) {
        return platform::Status::error("the page " + method + " carries no text");
      }
      break;
    }
  }
  auto answer = refusalAnswer(request.server, name, text);
  if (!answer.isOk()) return platform::Status::error(answer.error());
  return platform::Status::success();
}

platform::Status refuseNext(MainApiStandin& server, std::string method, std::string_view name, std::string_view text,
                            std::string call) {
  if (auto ok = refusable({Server::MainApi, method}, name, text); !ok) return ok;
  auto answer = serviceRefusal(name, text);
  if (!answer.isOk()) return platform::Status::error(answer.error());
  answer.value().call = std::move(call);
  server.script(std::move(method), std::move(answer.value()), 1);
  return platform::Status::success();
}

platform::Status refuseNext(MallStandin& server, std::string call, std::string_view name, std::string_view text,
                            std::string callMark) {
  if (auto ok = refusable({Server::Mall, call}, name, text); !ok) return ok;
  auto answer = refusalAnswer(Server::Mall, name, text);
  answer.value().call = std::move(callMark);
  server.refuseNext(std::move(call), std::move(answer.value()));
  return platform::Status::success();
}

platform::Status refuseNext(LotteryStandin& server, std::string_view message, std::string_view name,
                            std::string_view text, std::string call) {
  if (auto ok = refusable({Server::Lottery, std::string(message)}, name, text); !ok) return ok;
  auto answer = refusalAnswer(Server::Lottery, name, text);
  answer.value().call = std::move(call);
  server.refuseNext(*lotteryMessage(message), std::move(answer.value()));
  return platform::Status::success();
}

platform::Status refuseNext(LotteryOlderStandin& server, std::string_view page, std::string_view name,
                            std::string_view text, std::string call) {
  if (auto ok = refusable({Server::LotteryOlder, std::string(page)}, name, text); !ok) return ok;
  auto answer = refusalAnswer(Server::LotteryOlder, name, text);
  answer.value().call = std::move(call);
  server.refuseNext(std::string(page), std::move(answer.value()));
  return platform::Status::success();
}

}  // namespace standin
