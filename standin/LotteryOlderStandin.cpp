/*
 * Answers the login, issue and order pages of a simulated lottery interface with small XML
 * documents. The constructor routes the pages to serve, which lets a scripted answer step in or
 * runs the page's handler, then files a verdict on the request. The handlers share state under
 * mutex_: login reports the balance that order debits, and order accepts only the issue id that
 * issue currently hands out. Setters change what the handlers answer until reset puts the starting
 * values back.
 */
#include "standin/LotteryOlderStandin.h"

#include <charconv>

#include "standin/LotteryStandin.h"
#include "standin/RequestShapes.h"
#include "standin/lottery/LotteryHandlers.h"

namespace standin {

namespace {
constexpr std::string_view kOlderShapesTag = "LotteryOlderStandin";
}  // namespace

// The balance is kept in whole fen, 100 to the yuan, so debits are exact. It is read from account_
// because the parameter has already been moved from; account_ must therefore stay declared before
// balanceFen_. A vmoney that gives no amount starts the balance at 0, and every order is then
// refused.
LotteryOlderStandin::LotteryOlderStandin(const std::optional<TestCertificates>& tls, Account account)
    : StandinServer(tls), account_(std::move(account)), balanceFen_(LotteryStandin::fenOfYuan(account_.vmoney).value_or(0)) {
  http().route("POST", std::string(kLoginPath),
               [this](const HttpStandin::Request& r) { return serve("GetLandInfor", r, &LotteryOlderStandin::login); });
  http().route("POST", std::string(kIssuePath),
               [this](const HttpStandin::Request& r) { return serve("GetIssueInfor", r, &LotteryOlderStandin::issue); });
  // Both methods lead to the same handler, which reads the query fields alone, so the order of a
  // POST must also stand in the address.
  for (const char* method : {"GET", "POST"}) {
    http().route(method, std::string(kOrderPath), [this](const HttpStandin::Request& r) {
      return serve("WebSitAndMobile", r, &LotteryOlderStandin::order);
    });
  }
}

LotteryOlderStandin::LotteryOlderStandin(const std::optional<TestCertificates>& tls)
    : LotteryOlderStandin(tls, Account()) {}

// The routes capture this, so the server is stopped here, while the members its handlers use still
// exist; the base destructor would run too late for that.
LotteryOlderStandin::~LotteryOlderStandin() { stop(); }

// If the base reset fails, nothing here changes. The account stays as constructed, and the balance
// is worked out from it again, which undoes the debits of earlier orders.
bool LotteryOlderStandin::reset() {
  if (!StandinServer::reset()) return false;
  std::lock_guard lock(mutex_);
  answer_ = LoginAnswer::Normal;
  logins_.clear();
  issueAnswer_ = IssueAnswer::Normal;
  issueId_ = std::string(kFirstIssueId);
  issueQueries_ = 0;
  orders_.clear();
  balanceFen_ = LotteryStandin::fenOfYuan(account_.vmoney).value_or(0);
  scripts_.clear();
  verdicts_.clear();
  return true;
}

const std::vector<std::string>& LotteryOlderStandin::pageNames() {
  static const std::vector<std::string> kNames = {"GetLandInfor", "GetIssueInfor", "WebSitAndMobile"};
  return kNames;
}

// The slash before the name makes the whole last path segment match, so a longer name that merely
// ends like a page's gives the empty string, as does any unknown path.
std::string LotteryOlderStandin::pageOf(std::string_view path) {
  for (const auto& name : pageNames()) {
    if (path.ends_with("/" + name + ".ashx")) return name;
  }
  return {};
}

void LotteryOlderStandin::script(std::string page, ScriptedAnswer answer, int times) {
  scripts_.set(std::move(page), std::move(answer), times);
}

// Both lambdas fill verdict by reference, so it is stored only after answerAsScripted has
// returned. A request of broken shape gets its 400 before the handler runs and so leaves no login,
// query or order behind.
HttpStandin::Reply LotteryOlderStandin::serve(
    const std::string& page, const HttpStandin::Request& request,
    HttpStandin::Reply (LotteryOlderStandin::*handler)(const HttpStandin::Request&)) {
  RequestVerdict verdict{page, {}};
  auto handle = [&] {
    // A request sent in another shape than its line's is one the interface cannot read.
    if (RequestShapes::brokenShape(kOlderShapesTag, "lottery-older:" + page, request, request.path)) {
      verdict.code = "400";
      return HttpStandin::Reply::text("request not understood", 400);
    }
    size_t ordersBefore = 0;
    {
      // The lock covers just this reading, because the handler called next takes mutex_ itself.
      std::lock_guard lock(mutex_);
      ordersBefore = orders_.size();
    }
    HttpStandin::Reply reply = (this->*handler)(request);
    verdict.code = std::to_string(reply.status);
    std::lock_guard lock(mutex_);
    // A longer list alone does not mean a booking, since order records refused orders too; the
    // last entry must also be accepted.
    verdict.booked = orders_.size() > ordersBefore && orders_.back().accepted;
    return reply;
  };
  // A scripted answer; its words go out as the login's message (the other pages carry none).
  auto render = [&](const ScriptedAnswer& answer, const HttpStandin::Reply* handled) {
    verdict.scripted = true;
    if (answer.kind != ScriptedAnswer::Kind::Envelope) return commonScriptedReply(answer, handled);
    HttpStandin::Reply reply;
    reply.contentType = "text/xml; charset=utf-8";
    reply.body = loginReply("", "", answer.errMsg.value_or(""));
    return reply;
  };
  HttpStandin::Reply reply = answerAsScripted(http(), scripts_.take(page, request.header(kCallMarkHeader)), handle, render);
  verdicts_.add(std::move(verdict));
  return reply;
}

void LotteryOlderStandin::setLoginAnswer(LoginAnswer answer) {
  std::lock_guard lock(mutex_);
  answer_ = answer;
}

std::string LotteryOlderStandin::balance() const {
  std::lock_guard lock(mutex_);
  return lottery::lotteryYuanText(balanceFen_);
}

std::vector<LotteryOlderStandin::Login> LotteryOlderStandin::logins() const {
  std::lock_guard lock(mutex_);
  return logins_;
}

std::string LotteryOlderStandin::loginReply(std::string_view vmoney, std::string_view uid, std::string_view msg) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><LandInfor><vmoney>" + std::string(vmoney) + "</vmoney><uid>" +
         std::string(uid) + "</uid><msg>" + std::string(msg) + "</msg></LandInfor>";
}

// Credentials in the address are refused before anything is recorded. Every other attempt is
// recorded, right or wrong, with a missing field as empty text.
HttpStandin::Reply LotteryOlderStandin::login(const HttpStandin::Request& request) {
  for (const auto& field : request.queryFields) {
    if (field.first == "name" || field.first == "pwd") return HttpStandin::Reply::text("credentials in the address", 400);
  }
  const std::string name = request.formValue("name").value_or("");
  const std::string password = request.formValue("pwd").value_or("");
  std::lock_guard lock(mutex_);
  logins_.push_back({name, password});
  HttpStandin::Reply reply;
  reply.contentType = "text/xml; charset=utf-8";
  // Only Normal compares the credentials; the other answers go out whatever was sent.
  switch (answer_) {
    case LoginAnswer::OtherMessage: reply.body = loginReply("0", "", "账户已冻结"); break;
    case LoginAnswer::NotXml: reply.body = "登录成功"; break;
    case LoginAnswer::MissingElements:
      reply.body = "<?xml version=\"1.0\"?><LandInfor><msg>登录成功</msg></LandInfor>";
      break;
    case LoginAnswer::Normal:
      reply.body = name == account_.name && password == account_.password
                       ? loginReply(lottery::lotteryYuanText(balanceFen_), account_.uid, "登录成功")
                       : loginReply("", "", "用户名或密码错误");
      break;
  }
  return reply;
}

void LotteryOlderStandin::setIssueAnswer(IssueAnswer answer) {
  std::lock_guard lock(mutex_);
  issueAnswer_ = answer;
}

void LotteryOlderStandin::setIssueId(std::string issueId) {
  std::lock_guard lock(mutex_);
  issueId_ = std::move(issueId);
}

size_t LotteryOlderStandin::issueQueries() const {
  std::lock_guard lock(mutex_);
  return issueQueries_;
}

std::vector<LotteryOlderStandin::Order> LotteryOlderStandin::orders() const {
  std::lock_guard lock(mutex_);
  return orders_;
}

// The first field of that name wins. A missing field reads like an empty one, which the checks in
// order then refuse.
std::string LotteryOlderStandin::Order::field(std::string_view name) const {
  for (const auto& [key, value] : fields) {
    if (key == name) return value;
  }
  return {};
}

std::string LotteryOlderStandin::orderReply(std::string_view success, std::string_view solutionMoney) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><BuyResult><success>" + std::string(success) +
         "</success><solutionMoney>" + std::string(solutionMoney) + "</solutionMoney></BuyResult>";
}

namespace {

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again.
// Quotes stay as they are, which suffices for element text but not for attributes.
std::string olderStandinXmlText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace

HttpStandin::Reply LotteryOlderStandin::issue(const HttpStandin::Request& request) {
  std::lock_guard lock(mutex_);
  // Counted before the lotid check, so refused queries count as well.
  ++issueQueries_;
  HttpStandin::Reply reply;
  reply.contentType = "text/xml; charset=utf-8";
  if (request.formValue("lotid") != "2") return HttpStandin::Reply::text("unknown lotid", 400);
  switch (issueAnswer_) {
    case IssueAnswer::NotXml: reply.body = issueId_; break;
    case IssueAnswer::NoIssue: reply.body = "<?xml version=\"1.0\"?><IssueInfor><lotid>2</lotid></IssueInfor>"; break;
    case IssueAnswer::ServerError: return HttpStandin::Reply::text("bad gateway", 502);
    case IssueAnswer::Normal:
      reply.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><IssueInfor><issueid>" + olderStandinXmlText(issueId_) +
                   "</issueid></IssueInfor>";
      break;
  }
  return reply;
}

namespace {

// Always gives one part more than there are separators: empty text gives one empty part, and
// "a//b" split at the slash gives three, the middle one empty.
std::vector<std::string> olderStandinSplit(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1) parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// The whole text must be a decimal number of at least 1: "12x", "0", "-3", a leading plus or
// space, and a value too large for 64 bits all give nothing.
std::optional<int64_t> olderStandinNumber(const std::string& text) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

}  // namespace

HttpStandin::Reply LotteryOlderStandin::order(const HttpStandin::Request& request) {
  Order order{.fields = request.queryFields};
  const auto multiple = olderStandinNumber(order.field("multiNum"));
  const auto numbers = olderStandinSplit(order.field("matches"), '/');
  const auto types = olderStandinSplit(order.field("BetType"), ',');
  const auto counts = olderStandinSplit(order.field("Count"), ',');
  std::lock_guard lock(mutex_);
  // Matches are separated by slashes, types and counts by commas, and each match needs one of
  // both. The types are only counted; their values are not looked at.
  bool accepted = order.field("uid") == account_.uid && order.field("lotid") == "2" && order.field("playid") == "0" &&
                  order.field("pushCash") == "0" && order.field("Mark") == "2" && order.field("issueId") == issueId_ &&
                  multiple && *multiple <= 50 && types.size() == numbers.size() && counts.size() == numbers.size();
  int64_t bets = 0;
  // Counts "3,1" with multiple 5 make 4 bets and 2 * 4 * 5 = 40 yuan, or 4000 fen; a balance of
  // exactly 4000 still covers it. The cap of 1000 keeps each addend small, and multiple is
  // dereferenced only once accepted has shown that it holds a value.
  for (const auto& count : counts) {
    const auto n = olderStandinNumber(count);
    if (!n || *n > 1000) accepted = false;
    else bets += *n;
  }
  // An order the balance does not cover is refused, as the account cannot pay it.
  if (accepted && 2 * bets * *multiple * 100 > balanceFen_) accepted = false;
  order.accepted = accepted;
  // A refused order costs 0, so the debit below leaves the balance alone, yet the order is still
  // recorded.
  order.yuan = accepted ? 2 * bets * *multiple : 0;
  balanceFen_ -= order.yuan * 100;
  orders_.push_back(order);
  HttpStandin::Reply reply;
  reply.contentType = "text/xml; charset=utf-8";
  reply.body = orderReply(accepted ? "True" : "False", std::to_string(order.yuan));
  return reply;
}

}  // namespace standin
