#include "standin/LotteryOlderStandin.h"

namespace standin {

LotteryOlderStandin::LotteryOlderStandin(const std::optional<TestCertificates>& tls, Account account)
    : StandinServer(tls), account_(std::move(account)) {
  http().route("POST", std::string(kLoginPath), [this](const HttpStandin::Request& r) { return login(r); });
}

LotteryOlderStandin::LotteryOlderStandin(const std::optional<TestCertificates>& tls)
    : LotteryOlderStandin(tls, Account()) {}

LotteryOlderStandin::~LotteryOlderStandin() { stop(); }

void LotteryOlderStandin::setLoginAnswer(LoginAnswer answer) {
  std::lock_guard lock(mutex_);
  answer_ = answer;
}

std::vector<LotteryOlderStandin::Login> LotteryOlderStandin::logins() const {
  std::lock_guard lock(mutex_);
  return logins_;
}

std::string LotteryOlderStandin::loginReply(std::string_view vmoney, std::string_view uid, std::string_view msg) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><LandInfor><vmoney>" + std::string(vmoney) + "</vmoney><uid>" +
         std::string(uid) + "</uid><msg>" + std::string(msg) + "</msg></LandInfor>";
}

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
  switch (answer_) {
    case LoginAnswer::OtherMessage: reply.body = loginReply("0", "", "账户已冻结"); break;
    case LoginAnswer::NotXml: reply.body = "登录成功"; break;
    case LoginAnswer::MissingElements:
      reply.body = "<?xml version=\"1.0\"?><LandInfor><msg>登录成功</msg></LandInfor>";
      break;
    case LoginAnswer::Normal:
      reply.body = name == account_.name && password == account_.password
                       ? loginReply(account_.vmoney, account_.uid, "登录成功")
                       : loginReply("", "", "用户名或密码错误");
      break;
  }
  return reply;
}

}  // namespace standin
