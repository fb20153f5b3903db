#include "standin/ServiceRefusals.h"

#include <algorithm>
#include <charconv>

namespace standin {

namespace {

// outcomeOpen is false unless given: the client may then take the request as settled by the
// answer. Pass true where the request may have been carried out although the client saw it fail.
ServiceRefusal entry(std::string name, RefusalWay way, ScriptedAnswer answer, bool outcomeOpen = false) {
  return {std::move(name), way, std::move(answer), outcomeOpen};
}
ServiceRefusal textRefusal(std::string name, std::string code, std::string words) {
  return entry(std::move(name), RefusalWay::Text, ScriptedAnswer::error(std::move(code), std::move(words)));
}
ServiceRefusal loginRefusal(std::string code) {
  // The code is copied into both arguments, not moved into one: their order of evaluation is not
  // fixed, so a move could leave the other one empty.
  return entry(code, RefusalWay::Login, ScriptedAnswer::tokenExpired(code));
}
// A text that says the server timed out on the request: it may have been taken all the same.
ServiceRefusal timedOutRefusal(std::string code, std::string words) {
  return entry(code, RefusalWay::Text, ScriptedAnswer::error(code, std::move(words)), true);
}
// The ways every server is refused alike: a gateway's 504 page, a connection dropped before the
// server has the request, and one dropped once it has handled it.
std::vector<ServiceRefusal> withTransportRefusals(std::vector<ServiceRefusal> refusals) {
  // All three are marked open, the drop before handling included, since none brings the client a
  // reply of the service that settles the request.
  refusals.push_back(entry("504", RefusalWay::Page, ScriptedAnswer::htmlErrorPage(504), true));
  refusals.push_back(entry("drop", RefusalWay::Drop, ScriptedAnswer::dropConnection(), true));
  refusals.push_back(entry("lost", RefusalWay::Lost, ScriptedAnswer::dropAfterProcessing(), true));
  return refusals;
}
// A server whose replies carry their data in the service's JSON envelope also answers with that
// data retyped: its status a success all the same, so the outcome is known.
std::vector<ServiceRefusal> withRetyping(std::vector<ServiceRefusal> refusals) {
  // The pick 0 is only the default: refusalAnswer replaces it by the number given as the refusal's
  // text.
  refusals.push_back(entry("retype", RefusalWay::Retype, ScriptedAnswer::retyped(0)));
  return refusals;
}

// Tests the form alone, two to four ASCII letters or digits: "00E" and "00P4" pass, "retype" is
// too long. Table names such as "bill" and "drop" pass as well, so callers look in the table first
// and come here only for a name it lacks.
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
  // An empty name or one with a slash or a space is refused; whether the server knows the name is
  // not checked here.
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

// The main API's requests go without a prefix: "login", but "mall:createorder". RequestName::of
// reads this form back.
std::string RequestName::text() const {
  if (server == Server::MainApi) return method;
  return std::string(serverName(server)) + ":" + method;
}

// Splits at the first colon, and only when the whole text before it is the name of a server other
// than the main API. "lottery:1524" becomes message 1524 of the lottery; "main:login" or an
// unknown prefix stays whole as a method name of the main API.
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
    case RefusalWay::Retype: return "retype";
  }
  return "";
}

// Searches by wayName, so each way's spelling stands in one place and both directions agree.
std::optional<RefusalWay> wayNamed(std::string_view name) {
  for (const RefusalWay way : kRefusalWays) {
    if (name == wayName(way)) return way;
  }
  return std::nullopt;
}

// The tables are static, so references and pointers into them stay valid while the process runs. A
// refusal's name need not be its reply's code: "bill" answers with 3001. Within a way, the
// position in the table is what refusalFor's pick counts, so inserting or moving an entry changes
// which refusal a given pick yields.
const std::vector<ServiceRefusal>& serviceRefusals(Server server) {
  static const std::vector<ServiceRefusal> kMainApi = withRetyping(withTransportRefusals({
      loginRefusal("1012"),
      loginRefusal("1023"),
      textRefusal("0055", "0055", "密码错误"),
      textRefusal("0099", "0099", "密码格式错误"),
      timedOutRefusal("1030", "交易超时"),
      textRefusal("00P4", "00P4", "转出卡张数超限"),
      textRefusal("00E", "00E", "单笔转账金额超限"),
      textRefusal("bill", "3001", "账单不存在"),
  }));
  static const std::vector<ServiceRefusal> kMall = withRetyping(withTransportRefusals({
      loginRefusal("1012"),
      textRefusal("2003", "2003", "参数错误"),
      textRefusal("2005", "2005", "商品不存在"),
  }));
  static const std::vector<ServiceRefusal> kLottery = withTransportRefusals({
      textRefusal("3000", std::to_string(LotteryStandin::kRefused), std::string(LotteryStandin::kRefusedText)),
  });
  static const std::vector<ServiceRefusal> kLotteryOlder = withTransportRefusals({
      textRefusal("msg", "", "账户已冻结"),
  });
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

// The table comes first; a name it lacks is taken as a reply code only by the main API and the
// mall, and only with a text. On the main API "1234" with a text becomes an error of that code,
// without one it fails, and on the lottery it fails either way.
platform::Result<ScriptedAnswer> refusalAnswer(Server server, std::string_view name, std::string_view text) {
  const ServiceRefusal* refusal = named(server, name);
  if (!refusal) {
    if (!takesOtherCodes(server) || !isRefusalCode(name)) return platform::Status::error("no refusal named " + std::string(name));
    if (text.empty()) return platform::Status::error("the code " + std::string(name) + " needs its text");
    return ScriptedAnswer::error(std::string(name), std::string(text));
  }
  // A copy, because the text or pick set below belongs to this one answer and must not reach the
  // shared table.
  ScriptedAnswer answer = refusal->answer;
  if (text.empty()) return answer;
  if (answer.kind == ScriptedAnswer::Kind::Retyped) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), answer.retypePick);
    // The number must take up the whole text: "3" is a pick, while "3x" stops before the end and
    // is refused.
    if (error != std::errc() || end != text.data() + text.size()) {
      return platform::Status::error("the retyping's pick is a number, not \"" + std::string(text) + "\"");
    }
    return answer;
  }
  if (answer.kind != ScriptedAnswer::Kind::Envelope) {
    return platform::Status::error("the refusal " + std::string(name) + " carries no text");
  }
  // Only the words change, the code stays: "bill" with another text still answers 3001.
  answer.errMsg = std::string(text);
  return answer;
}

// Looks in the same order as refusalAnswer, table first and then the code's form, but does not ask
// for a text. A code outside the table therefore has the way Text here even where refusalAnswer
// would refuse it for want of words.
std::optional<RefusalWay> wayOfRefusal(Server server, std::string_view name) {
  if (const ServiceRefusal* refusal = named(server, name)) return refusal->way;
  if (takesOtherCodes(server) && isRefusalCode(name)) return RefusalWay::Text;
  return std::nullopt;
}

// Goes by the table alone: a code taken only by its form counts as not open.
bool leavesOutcomeOpen(Server server, std::string_view name) {
  const ServiceRefusal* refusal = named(server, name);
  return refusal && refusal->outcomeOpen;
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

// Not every order has an inquiry: the main API's commits, the lottery's 1213 and the older
// lottery's page yield none, so callers must handle an empty result.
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

// Compares the code a reply carries, not the refusal's name, and looks only at envelope answers.
// On the main API "1030" gives true and "0055" false; an empty code is never a match.
bool codeLeavesOutcomeOpen(Server server, std::string_view code) {
  const auto& all = serviceRefusals(server);
  return !code.empty() && std::any_of(all.begin(), all.end(), [&](const ServiceRefusal& refusal) {
    return refusal.answer.kind == ScriptedAnswer::Kind::Envelope && refusal.outcomeOpen && refusal.answer.retCode == code;
  });
}

// The main API is judged by the path alone and the mall by the method alone. wayMissing leaves
// such requests only the refusals that need no envelope.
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

// The pick wraps around, so any number is valid. The main API has six Text refusals, and pick 7
// gives 7 % 6 = 1, "0099"; with outcomeKnown "1030" drops out, five are left, and 7 % 5 = 2 gives
// "00P4".
std::optional<std::string> picked(Server server, RefusalWay way, size_t pick, bool outcomeKnown) {
  std::vector<const ServiceRefusal*> ofWay;
  for (const auto& refusal : serviceRefusals(server)) {
    if (refusal.way == way && !(outcomeKnown && refusal.outcomeOpen)) ofWay.push_back(&refusal);
  }
  // Must come before the modulo, which would otherwise divide by zero.
  if (ofWay.empty()) return std::nullopt;
  return ofWay[pick % ofWay.size()]->name;
}

}  // namespace

std::optional<std::string> refusalFor(Server server, RefusalWay way, size_t pick) {
  return picked(server, way, pick, false);
}

std::optional<std::string> refusalFor(const RequestName& request, RefusalWay way, size_t pick) {
  // For an order, a text refusal must be one that settles it, so "1030" is not picked for
  // commitTransaction. The other ways are not filtered: a drop or a 504 page still leaves an order
  // open.
  return picked(request.server, way, pick, way == RefusalWay::Text && booksOrder(request));
}

// Returns what is missing as a short label, such as "bare text" or "lottery login", and nothing
// when the request can be refused that way. The bare test comes first, so its label wins where
// several apply.
std::optional<std::string> wayMissing(const RequestName& request, bool bare, RefusalWay way) {
  if (bare && way != RefusalWay::Drop && way != RefusalWay::Lost && way != RefusalWay::Page) {
    return std::string("bare ") + wayName(way);
  }
  if (request.server == Server::MainApi && isLogin(request) && way == RefusalWay::Login) {
    return std::string("login login");
  }
  // The first half finds ways the server's table lacks, as Retype for both lotteries. The second
  // is narrower than the table: of the older lottery's pages only GetLandInfor takes a text
  // refusal.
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
      // A name without a way passes by here and is reported by refusalAnswer below.
      if (const auto way = wayOfRefusal(Server::LotteryOlder, name); way && wayMissing(request, false, *way)) {
        return platform::Status::error("the page " + method + " carries no text");
      }
      break;
    }
  }
  // Built only to learn whether name and text go together, then dropped; markedRefusal builds its
  // own.
  auto answer = refusalAnswer(request.server, name, text);
  if (!answer.isOk()) return platform::Status::error(answer.error());
  return platform::Status::success();
}

namespace {

// The answer of a refusal a server takes for the request, for the call marked so alone when a mark
// is given.
platform::Result<ScriptedAnswer> markedRefusal(const RequestName& request, std::string_view name, std::string_view text,
                                               std::string call) {
  if (auto ok = refusable(request, name, text); !ok) return platform::Status::error(ok.message());
  auto answer = refusalAnswer(request.server, name, text);
  if (!answer.isOk()) return answer;
  return answer.value().forCall(std::move(call));
}

}  // namespace

platform::Status refuseNext(MainApiStandin& server, std::string method, std::string_view name, std::string_view text,
                            std::string call) {
  // The method is copied into the request here because it is still needed, and moved, when the
  // answer is scripted below.
  auto answer = markedRefusal({Server::MainApi, method}, name, text, std::move(call));
  if (!answer.isOk()) return platform::Status::error(answer.error());
  server.script(std::move(method), std::move(answer.value()), 1);
  return platform::Status::success();
}

platform::Status refuseNext(MallStandin& server, std::string call, std::string_view name, std::string_view text,
                            std::string callMark) {
  auto answer = markedRefusal({Server::Mall, call}, name, text, std::move(callMark));
  if (!answer.isOk()) return platform::Status::error(answer.error());
  server.script(std::move(call), std::move(answer.value()), 1);
  return platform::Status::success();
}

platform::Status refuseNext(LotteryStandin& server, std::string_view message, std::string_view name,
                            std::string_view text, std::string call) {
  auto answer = markedRefusal({Server::Lottery, std::string(message)}, name, text, std::move(call));
  if (!answer.isOk()) return platform::Status::error(answer.error());
  // The dereference relies on markedRefusal above, which has already failed for a message that
  // lotteryMessage does not read; keep it after that check.
  server.setFault(*lotteryMessage(message), std::move(answer.value()), 1);
  return platform::Status::success();
}

platform::Status refuseNext(LotteryOlderStandin& server, std::string_view page, std::string_view name,
                            std::string_view text, std::string call) {
  auto answer = markedRefusal({Server::LotteryOlder, std::string(page)}, name, text, std::move(call));
  if (!answer.isOk()) return platform::Status::error(answer.error());
  server.script(std::string(page), std::move(answer.value()), 1);
  return platform::Status::success();
}

}  // namespace standin
