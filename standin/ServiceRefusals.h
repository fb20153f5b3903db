// The service's refusals by name, as payment test environments offer them with their test cards,
// server by server: a script, a test or the simulator's explorer makes the next reply of one request
// carry one, and the client must answer it as it answers the real service. Each is one of the
// ways a server refuses as a user meets them (text, drop, lost, login, page), or the server's own
// reply with its data retyped (retype). A refusal after which the client cannot know whether the
// server took the request (a dropped or lost connection, a gateway's page, a commit the server
// timed out on) leaves the outcome open: a commit refused so may have moved money.
//
// The main API (its requests named by their method, "commitTransaction"):
//   1012, 1023   the login has expired (the client logs in again)                       login
//   0055, 0099   the card's or the wallet's PIN refused (an alert; the pay screen keeps the swipe)  text
//   1030         the commit timed out on the server (the time-out page)                text, outcome open
//   00P4         too many payout cards (the offer to raise the limit)                  text
//   00E          above the single-transfer limit (the offer of large transfers)        text
//   bill         the bill refused: it does not exist                                   text
//   504          the gateway gave up waiting (an HTML page with status 504)             page
//   drop         the connection breaks before the server had the request               drop
//   lost         the server processed the request (a commit is booked), then the connection broke  lost
//   retype       the server processed the request and answered it, the values of its data given
//                other JSON types (a text for a number, a number for a text, a list for an object,
//                or the data null), its status as it was: a success stays a success. Which values
//                and how is chosen by a pick given as its text ("retype 17"; 0 when none is
//                given), never at random                                                retype
// A code the list does not name is given with its text ("3001 账单已过期"); a named code's text
// may be given in place of the service's own.
//
// The mall server ("mall:<call>", the call's name under the mall's bases: "mall:createorder"), in
// the mall's envelope: 1012 (the login has expired: its order and the user's orders ask for the
// session), 2003 ("参数错误") and 2005 ("商品不存在"), another code with its text, 504, drop, lost
// (an order is made, then the connection breaks), retype (the data of its envelope).
//
// The lottery server's binary protocol ("lottery:<message code>": "lottery:1524", the bet order):
// 3000 (the server refuses the message, "请求被拒绝", or the text given), 504, drop, lost (a bet
// order or a withdrawal is booked, then the connection breaks). Its messages carry no session to
// expire: no login; and no JSON to retype (its binary messages have fuzzers of their own).
//
// The lottery's older XML interface ("lottery-older:<page>": "lottery-older:GetLandInfor"): msg
// (the login answered with a message that is not "登录成功": "账户已冻结", or the text given; its
// other pages carry no text), 504, drop, lost. No login nor retype either.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Status.h"
#include "standin/LotteryOlderStandin.h"
#include "standin/LotteryStandin.h"
#include "standin/MainApiStandin.h"
#include "standin/MallStandin.h"
#include "standin/RequestVerdict.h"

namespace standin {

// The servers whose requests can be refused.
enum class Server { MainApi, Mall, Lottery, LotteryOlder };
inline constexpr Server kServers[] = {Server::MainApi, Server::Mall, Server::Lottery, Server::LotteryOlder};
// "main", "mall", "lottery", "lottery-older".
std::string_view serverName(Server server);

// A request as a refusal names it: "mall:createorder" is the mall's call "createorder"; a name
// without a server's prefix is the main API's method.
struct RequestName {
  Server server = Server::MainApi;
  std::string method;   // as the server names it: "commitTransaction", "createorder", "1524"
  // "commitTransaction", "mall:createorder".
  std::string text() const;
  // The name's server and method; a prefix that names no server stays part of the method.
  static RequestName of(std::string_view name);
};

// The ways a server refuses, as a user meets them: with the service's text, a dropped connection,
// a reply lost after the server took the request, an expired login, a gateway's error page in place
// of the server's reply; and the way a server answers with data of shapes the client does not
// expect (a success whose values have other types), which it must survive.
enum class RefusalWay { Text, Drop, Lost, Login, Page, Retype };
inline constexpr RefusalWay kRefusalWays[] = {RefusalWay::Text,  RefusalWay::Drop, RefusalWay::Lost,
                                              RefusalWay::Login, RefusalWay::Page, RefusalWay::Retype};
// "text", "drop", "lost", "login", "page", "retype".
const char* wayName(RefusalWay way);
std::optional<RefusalWay> wayNamed(std::string_view name);

struct ServiceRefusal {
  std::string name;
  RefusalWay way = RefusalWay::Text;
  // What the server answers: its reply form of a code and words, a gateway's page, a connection
  // dropped before or after the handling.
  ScriptedAnswer answer;
  // The client cannot know whether the server took the request: a page, a drop or a loss, and a
  // text that says the server timed out on it (the main API's "1030").
  bool outcomeOpen = false;
};

// Every named refusal of a server, in the order above.
const std::vector<ServiceRefusal>& serviceRefusals(Server server = Server::MainApi);

// The answer of a server's refusal by its name, with text in place of the service's (a text
// refusal only; a retyping's text is its pick, a number); an error for a name the server's list
// does not hold (the main API and the mall also take another code of two to four letters and
// digits, given with its text), and for a text given to another refusal.
platform::Result<ScriptedAnswer> refusalAnswer(Server server, std::string_view name, std::string_view text = {});
// The way of a server's refusal (a code given with its text is a text); nothing for a name the
// server does not take.
std::optional<RefusalWay> wayOfRefusal(Server server, std::string_view name);
// Whether the client, answered with that refusal, cannot know if the server took the request: the
// connection cut before or after it, a gateway's page in place of the reply, a commit the server
// timed out on ("1030"). A commit refused so is in doubt. False for a name the server does not take.
bool leavesOutcomeOpen(Server server, std::string_view name);
// Whether the request is a login of its own (the main API's "login", the lottery's message 1505):
// refused, the user is left without a session, as when it expired; and the main API never answers
// its own login that the login expired.
bool isLogin(const RequestName& request);
// Whether the request asks its server to book an order or move money (a payment's commit, the
// mall's order, the lottery's bet and top-up orders and withdrawals, the older interface's order):
// one whose outcome, when left open, may have been made.
bool booksOrder(const RequestName& request);
// Whether the request is a payment's commit on the main API (a card's, the wallet's, a
// remittance's): money may move when the server takes it. The other servers' orders are booksOrder's.
bool isCommit(const RequestName& request);
// The request through which the client asks its server whether an order was made: the mall's
// list of the user's orders, the lottery's bet records or withdrawals, each listing the order if it
// was made. Nothing for an order its server is never asked after (the main API's commits: the
// client has no result inquiry for them, so their outcome, once open, stays open to it).
std::optional<RequestName> inquiryOf(const RequestName& order);
// Whether the code a server answered with says that it timed out on the request ("1030"): the
// request may have been taken all the same.
bool codeLeavesOutcomeOpen(Server server, std::string_view code);
// Whether a request's reply is a bare body without the service's envelope (a picture's or a web
// page's, by its path): only a transport's faults or a gateway's page refuse it.
bool isBare(const RequestName& request, std::string_view path);

// The refusal of that way a walk sets up, the pick-th of the server's (in the order above); nothing
// when the server has none of that way.
std::optional<std::string> refusalFor(Server server, RefusalWay way, size_t pick);
// The same for one request: an order's text refusal is one that leaves its outcome known ("1030"
// leaves it open: it is judged as the drop, lost and page ways are), so that every order is refused
// outright once.
std::optional<std::string> refusalFor(const RequestName& request, RefusalWay way, size_t pick);

// Why a request cannot be refused that way, as the key of its reason: "bare text", "bare login"
// and "bare retype" (a picture's or a page's bare reply carries no text nor data), "login login" (the main API's login is
// never answered that the login expired), "<server> <way>" for a way the server has no refusal of
// ("lottery login"; "lottery-older text" for its pages but the login); nothing when it can be. A
// gateway's page reaches every request, a bare one too.
std::optional<std::string> wayMissing(const RequestName& request, bool bare, RefusalWay way);

// Whether the server takes that refusal for the request (a method, call, message or page it
// serves, a refusal of its list or a code with its text); why not.
platform::Status refusable(const RequestName& request, std::string_view name, std::string_view text = {});

// The next request of method gets the refusal; those after it are answered as before. A second
// refusal for the same request before it comes replaces the first. With a call mark, only the
// request marked so (kCallMarkHeader) gets it, whichever of the request's calls arrives first.
// The main API's method: the path's first segment under "/iphone/" ("commitTransaction").
platform::Status refuseNext(MainApiStandin& server, std::string method, std::string_view name,
                            std::string_view text = {}, std::string call = {});
// The mall's call: the path's first segment under either base ("createorder").
platform::Status refuseNext(MallStandin& server, std::string call, std::string_view name, std::string_view text = {},
                            std::string callMark = {});
// The lottery's message by its code ("1524").
platform::Status refuseNext(LotteryStandin& server, std::string_view message, std::string_view name,
                            std::string_view text = {}, std::string call = {});
// The older interface's page ("GetLandInfor").
platform::Status refuseNext(LotteryOlderStandin& server, std::string_view page, std::string_view name,
                            std::string_view text = {}, std::string call = {});

}  // namespace standin
