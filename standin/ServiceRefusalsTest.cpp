// A refusal by name goes to the next call of its method only, as the service gives it; what the
// list does not name is refused with the reason.
#include "standin/ServiceRefusals.h"

#include <gtest/gtest.h>

#include "platform/net/HttpRequest.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"

namespace standin {
namespace {

using platform::Json;

class ServiceRefusalsTest : public SignedInStandinTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(signIn(fixture::kReaderTermid)); }

  struct Answer {
    int status = 0;   // 0: no reply (the connection broke)
    Json body;
  };
  Answer ask(std::string_view method, const Fields& fields = {}) {
    auto r = platform::net::HttpRequest::make(server->apiBaseAddress() + std::string(method) + ".json", true);
    for (const auto& [k, v] : fixture::identity()) r->addPostValue(k, v);
    for (const auto& [k, v] : fields) r->addPostValue(k, v);
    r->startSynchronous();
    if (r->error()) return {};
    return {r->statusCode(), platform::json::parse(r->responseString()).value_or(Json())};
  }
  size_t booked() {
    auto lock = server->lock();
    return server->feature<PayState>().commits.size();
  }
};

TEST_F(ServiceRefusalsTest, EachNamedRefusalAnswersTheNextCallOnly) {
  struct Case {
    const char* name;
    int status;
    const char* code;
    const char* text;
  };
  const Case cases[] = {
      {"1012", 200, "1012", "登录已失效，请重新登录"}, {"1023", 200, "1023", "登录已失效，请重新登录"},
      {"0055", 200, "0055", "密码错误"},               {"0099", 200, "0099", "密码格式错误"},
      {"1030", 200, "1030", "交易超时"},               {"00P4", 200, "00P4", "转出卡张数超限"},
      {"00E", 200, "00E", "单笔转账金额超限"},         {"bill", 200, "3001", "账单不存在"},
      {"504", 504, "", ""},                            {"drop", 0, "", ""},
  };
  ASSERT_EQ(serviceRefusals().size(), std::size(cases) + 1) << "every refusal has its case (lost below)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(refuseNext(*server, "getUnitListNew", c.name).isOk());
    const Answer refused = ask("getUnitListNew");
    EXPECT_EQ(refused.status, c.status);
    if (*c.code) {
      EXPECT_EQ(code(refused.body), c.code);
      EXPECT_EQ(refused.body["retStatus"].value("errMsg", ""), c.text);
    }
    EXPECT_EQ(code(ask("getUnitListNew").body), "0000") << "the next call is answered as before";
  }
}

// "lost": the server books the commit, and the client hears nothing.
TEST_F(ServiceRefusalsTest, ALostCommitIsBookedAndItsReplyNeverComes) {
  Fields commit = {{"termid", std::string(fixture::kReaderTermid)}, {"mobile", std::string(fixture::kLoginName)},
                   {"userToken", std::string(fixture::kUserToken)}, {"busid", "M20013"}, {"amount", "000000001000"},
                   {"otrack", fixture::encryptedTracksHex("0007")}, {"rnd", nextRandom()}};
  const auto keys = server->issuedKeys(std::string(fixture::kReaderTermid));
  commit.emplace_back("mac", MainApiStandin::retailMac(MainApiStandin::macInputOf(commit, true), keys->mac).substr(0, 8));
  ASSERT_TRUE(refuseNext(*server, "commitTransaction", "lost").isOk());
  EXPECT_EQ(ask("commitTransaction", commit).status, 0);
  EXPECT_EQ(booked(), 1u);
}

TEST_F(ServiceRefusalsTest, AnOwnTextAnOwnCodeAndWhatCannotBeRefused) {
  ASSERT_TRUE(refuseNext(*server, "getUnitListNew", "0055", "卡片已锁定").isOk());
  const Answer own = ask("getUnitListNew");
  EXPECT_EQ(code(own.body), "0055");
  EXPECT_EQ(own.body["retStatus"].value("errMsg", ""), "卡片已锁定");
  ASSERT_TRUE(refuseNext(*server, "getUnitListNew", "3009", "账单已过期").isOk());
  EXPECT_EQ(code(ask("getUnitListNew").body), "3009");

  const struct {
    const char* method;
    const char* name;
    const char* text;
    const char* why;
  } refused[] = {
      {"getUnitListNew", "3009", "", "the code 3009 needs its text"},
      {"getUnitListNew", "later", "", "no refusal named later"},
      {"getUnitListNew", "504", "网关超时", "the refusal 504 carries no text"},
      {"", "0055", "", "no method named \"\""},
      {"a/b", "0055", "", "no method named \"a/b\""},
  };
  for (const auto& r : refused) {
    const auto status = refuseNext(*server, r.method, r.name, r.text);
    EXPECT_EQ(status.message(), r.why) << r.name;
  }
  EXPECT_EQ(code(ask("getUnitListNew").body), "0000") << "nothing refused stays scripted";
}

}  // namespace
}  // namespace standin
