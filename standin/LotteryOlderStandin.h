// The older lottery interface's stand-in (HTTPS on 127.0.0.1 when given certificates): the XML
// login the picking screens' popup asks, POST "/MobileInterface/GetLandInfor.ashx" with the form
// fields "name" and "pwd". It accepts the account's name and password ("登录成功" with the uid and
// the balance it holds now) and answers any other pair with "用户名或密码错误"; the same page
// answers a balance ask, which is the same login again. Tests script other answers: a
// message other than "登录成功", a text that is not XML, a document missing its elements.
// A login whose name or password came in the address instead of the body is refused with 400:
// they must never stand in a URL.
//
// Pick-3's pages: POST "/MobileInterface/GetIssueInfor.ashx" (form field lotid "2") answers the
// current issue in "issueid"; "/interface/WebSitAndMobile.ashx" takes an order in its query
// (uid, lotid 2, multiNum 1 to 50, matches joined by "/", playid 0, pushCash 0, BetType and Count
// joined by ",", issueId, Mark 2), records it and answers "success" ("True" for an order it
// accepts: the account's uid, the current issue, one type and count per bet, an amount the
// balance covers) and "solutionMoney" (2 yuan a bet times the multiple; 0 when refused). An
// accepted order takes its amount from the balance.
//
// Each page is named by its file without ".ashx" ("GetLandInfor", "GetIssueInfor", "WebSitAndMobile"):
// a script answers the next requests of a page otherwise (script), and every request answered
// leaves its verdict.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "standin/HttpStandin.h"
#include "standin/RequestVerdict.h"
#include "standin/ScriptedAnswer.h"
#include "standin/TestCertificates.h"

namespace standin {

class LotteryOlderStandin final : public StandinServer {
 public:
  static constexpr std::string_view kLoginPath = "/MobileInterface/GetLandInfor.ashx";

  enum class LoginAnswer {
    Normal,           // by the account: "登录成功" or "用户名或密码错误"
    OtherMessage,     // a well-formed reply whose msg is not "登录成功"
    NotXml,           // a text that is no XML document
    MissingElements,  // "登录成功" in a document without "uid" and "vmoney"
  };

  struct Account {
    std::string name = "lotto01";
    std::string password = "pw|1 中";
    std::string uid = "80001";
    std::string vmoney = "88.50";
  };

  explicit LotteryOlderStandin(const std::optional<TestCertificates>& tls = std::nullopt);
  LotteryOlderStandin(const std::optional<TestCertificates>& tls, Account account);
  ~LotteryOlderStandin() override;
  // Forgets the logins, queries, orders, answers set and scripts: the state the account gives.
  bool reset() override;

  void setLoginAnswer(LoginAnswer answer);
  // The account's balance now, as the login answers it ("88.50").
  std::string balance() const;

  static constexpr std::string_view kIssuePath = "/MobileInterface/GetIssueInfor.ashx";
  static constexpr std::string_view kOrderPath = "/interface/WebSitAndMobile.ashx";
  enum class IssueAnswer {
    Normal,       // the current issue
    NotXml,       // a text that is no XML document
    NoIssue,      // a document without "issueid"
    ServerError,  // a 502 page
  };
  void setIssueAnswer(IssueAnswer answer);
  void setIssueId(std::string issueId);
  size_t issueQueries() const;

  // An order as the query carried it, decoded, and whether it was accepted.
  struct Order {
    std::vector<std::pair<std::string, std::string>> fields;
    bool accepted = false;
    int64_t yuan = 0;
    // The first field of that name, or "".
    std::string field(std::string_view name) const;
  };
  std::vector<Order> orders() const;
  static std::string orderReply(std::string_view success, std::string_view solutionMoney);
  // The logins read so far (name, password), oldest first.
  struct Login {
    std::string name;
    std::string password;
  };
  std::vector<Login> logins() const;

  static std::string loginReply(std::string_view vmoney, std::string_view uid, std::string_view msg);

  // The page names, and the page of a request's path ("" for none).
  static const std::vector<std::string>& pageNames();
  static std::string pageOf(std::string_view path);
  // The next `times` requests of the page (every later one when times < 0) get the answer, in
  // place of what was set for it before (standin/ServiceRefusals.h names the service's refusals).
  // An error's words are the login's message (the other pages carry none).
  void script(std::string page, ScriptedAnswer answer, int times = -1);
  // The verdict on every request answered, by its page: whether a refusal went out in place of the
  // answer, whether an order was accepted.
  const VerdictLog& verdicts() const { return verdicts_; }

 private:
  // Answers a request of the page by its handler, or as a script says.
  HttpStandin::Reply serve(const std::string& page, const HttpStandin::Request& request,
                           HttpStandin::Reply (LotteryOlderStandin::*handler)(const HttpStandin::Request&));
  HttpStandin::Reply login(const HttpStandin::Request& request);
  HttpStandin::Reply issue(const HttpStandin::Request& request);
  HttpStandin::Reply order(const HttpStandin::Request& request);

  const Account account_;
  mutable std::mutex mutex_;
  int64_t balanceFen_ = 0;   // the account's vmoney less the orders accepted since
  LoginAnswer answer_ = LoginAnswer::Normal;
  std::vector<Login> logins_;
  IssueAnswer issueAnswer_ = IssueAnswer::Normal;
  static constexpr std::string_view kFirstIssueId = "2026338";
  std::string issueId_ = std::string(kFirstIssueId);
  size_t issueQueries_ = 0;
  std::vector<Order> orders_;
  ScriptBook scripts_;
  VerdictLog verdicts_;
};

}  // namespace standin
