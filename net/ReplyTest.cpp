#include "net/Reply.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using platform::net::HttpError;
using platform::net::HttpErrorCode;

std::optional<std::string> readName(const ServerReply& reply) {
  const platform::Json* data = reply.data();
  if (!data || !data->is_object() || !data->contains("name") || !(*data)["name"].is_string()) return std::nullopt;
  return (*data)["name"].get<std::string>();
}

TEST(ReplyTest, EveryJudgementBecomesOneOfFiveOutcomes) {
  struct Case {
    const char* name;
    int httpStatus;
    std::optional<HttpErrorCode> error;
    const char* body;
    ReplyKind kind;
    const char* code;
    bool cancelled;
  };
  const Case cases[] = {
      {"ok with data", 200, {}, R"({"retStatus":{"retCode":"0000"},"retData":{"name":"a"}})", ReplyKind::Ok, "", false},
      {"ok whose data cannot be read", 200, {}, R"({"retStatus":{"retCode":"0000"},"retData":{"name":1}})",
       ReplyKind::OutcomeUnknown, "", false},
      {"ok without data", 200, {}, R"({"retStatus":{"retCode":"0000"}})", ReplyKind::OutcomeUnknown, "", false},
      {"refused", 200, {}, R"({"retStatus":{"retCode":"9001","errMsg":"no"}})", ReplyKind::Refused, "9001", false},
      {"expired", 200, {}, R"({"retStatus":{"retCode":"1012"}})", ReplyKind::Expired, "1012", false},
      {"expired, re-login asked", 200, {}, R"({"retStatus":{"retCode":"1023","errMsg":"again"}})", ReplyKind::Expired,
       "1023", false},
      {"not JSON", 200, {}, "<html/>", ReplyKind::OutcomeUnknown, "", false},
      {"server error page", 500, {}, "<html/>", ReplyKind::OutcomeUnknown, "", false},
      {"gateway time-out", 504, {}, "", ReplyKind::OutcomeUnknown, "", false},
      {"time-out", 0, HttpErrorCode::TimedOut, "", ReplyKind::OutcomeUnknown, "", false},
      {"refused connection", 0, HttpErrorCode::ConnectionRefused, "", ReplyKind::NotSent, "", false},
      {"cancelled", 0, HttpErrorCode::Cancelled, "", ReplyKind::NotSent, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<HttpError> error;
    if (c.error) error = HttpError{*c.error, "diagnostic"};
    Reply<std::string> r = readReply<std::string>(ServerReply::judge(c.httpStatus, error, c.body, std::nullopt), readName);
    EXPECT_EQ(replyKindName(r.kind()), replyKindName(c.kind));
    EXPECT_EQ(r.code(), c.code);
    EXPECT_EQ(r.wasCancelled(), c.cancelled);
    EXPECT_EQ(r.shouldPrompt(), c.kind != ReplyKind::Ok && c.kind != ReplyKind::Expired && !c.cancelled);
    if (r.isOk()) {
      EXPECT_EQ(r.data(), "a");
    }
    if (r.isRefused()) {
      EXPECT_EQ(r.text(), "no");
    }
    if (r.isExpired()) {
      EXPECT_EQ(r.text(), "") << "an expiry shows nothing of its own";
    }
  }
}

TEST(ReplyTest, AFailureKeepsItsKindAcrossDataTypes) {
  auto refused = Reply<int>::refused("7001", "limit").failureAs<std::string>();
  EXPECT_TRUE(refused.isRefused());
  EXPECT_EQ(refused.code(), "7001");
  EXPECT_EQ(refused.text(), "limit");
  EXPECT_TRUE(Reply<int>::outcomeUnknown("t").failureAs<Done>().isOutcomeUnknown());
  EXPECT_TRUE(Reply<int>::notSent("n", true).failureAs<Done>().wasCancelled());
  auto expired = Reply<int>::expired("1023").failureAs<Done>();
  EXPECT_TRUE(expired.isExpired());
  EXPECT_EQ(expired.code(), "1023");
  EXPECT_FALSE(expired.shouldPrompt());
  // An expiry nobody could take over stays one, and still asks to be told, on any data type.
  auto unclaimed = Reply<int>::unclaimedExpiry("1012", "t").failureAs<Done>();
  EXPECT_TRUE(unclaimed.isExpired());
  EXPECT_FALSE(unclaimed.wasClaimed());
  EXPECT_EQ(unclaimed.code(), "1012");
  EXPECT_EQ(unclaimed.text(), "t");
  EXPECT_TRUE(unclaimed.shouldPrompt());
}

TEST(ReplyTest, ACallbackRunsOnceAndADroppedOneIsReported) {
  platform::log::Capture log;
  int runs = 0;
  ReplyCallback<int> done([&runs](Reply<int> r) { runs += r.data(); });
  ReplyCallback<int> moved = std::move(done);
  EXPECT_FALSE(done);
  std::move(moved)(Reply<int>::ok(1));
  EXPECT_FALSE(moved) << "calling consumes the callback";
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(log.contains("dropped"));
  { ReplyCallback<int> forgotten([](Reply<int>) {}); }
#ifndef NDEBUG
  EXPECT_TRUE(log.contains("dropped"));
#endif
}

}  // namespace
}  // namespace nvx
