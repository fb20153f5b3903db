#include "net/Reply.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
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

// A "0000" that its reader cannot use is told by whether data came at all: none (absent or null)
// in the request layer's words for a success without data, data of another shape as data that
// cannot be read. A reader that takes no data as done keeps it a success.
TEST(ReplyTest, ASuccessItsReaderCannotUseIsToldByWhetherDataCame) {
  const std::string noData = platform::Strings::localized("ReturnDataIsNil");
  const std::string unreadable = platform::Strings::localized("Error_Data");
  using Read = std::function<std::optional<std::string>(const ServerReply&)>;
  const auto through = [](auto reader) -> Read {
    return [reader](const ServerReply& reply) -> std::optional<std::string> {
      auto data = reader(reply);
      if (!data) return std::nullopt;
      if constexpr (std::is_same_v<std::decay_t<decltype(*data)>, Done>) {
        return "done";
      } else {
        return data->dump();
      }
    };
  };
  const std::vector<std::pair<const char*, Read>> readers = {
      {"a reader of its own", readName},     {"readRequiredData", through(readRequiredData)},
      {"readAnyData", through(readAnyData)}, {"readData", through(readData)},
      {"readDone", through(readDone)},
  };
  struct Case {
    const char* body;
    // What each reader above gives: its data, or (empty) the failure's text.
    std::vector<std::string> outcomes;
  };
  const Case cases[] = {
      {R"({"retStatus":{"retCode":"0000"}})", {noData, noData, noData, "null", "done"}},
      {R"({"retStatus":{"retCode":"0000","errMsg":"x"},"retData":null})", {noData, noData, noData, "null", "done"}},
      {R"({"retStatus":{"retCode":"0000"},"retData":"x"})", {unreadable, unreadable, R"("x")", R"("x")", "done"}},
      {R"({"retStatus":{"retCode":"0000"},"retData":[]})", {unreadable, "[]", "[]", "[]", "done"}},
      {R"({"retStatus":{"retCode":"0000"},"retData":{"name":"a"}})", {"a", R"({"name":"a"})", R"({"name":"a"})", R"({"name":"a"})", "done"}},
  };
  for (const auto& c : cases) {
    const ServerReply judged = ServerReply::judge(200, std::nullopt, c.body, std::nullopt);
    for (size_t i = 0; i < readers.size(); ++i) {
      SCOPED_TRACE(std::string(c.body) + " read by " + readers[i].first);
      const Reply<std::string> r = readReply<std::string>(judged, readers[i].second);
      if (r.isOk()) {
        EXPECT_EQ(r.data(), c.outcomes[i]);
      } else {
        EXPECT_TRUE(r.isOutcomeUnknown());
        EXPECT_EQ(r.text(), c.outcomes[i]);
      }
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
  EXPECT_FALSE(unclaimed.shouldPrompt()) << "the expired-login handling told it in its words";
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

// Reads a reply's data where no pattern of the readers' check looks: a helper template and a macro.
constexpr unsigned kNameInReads = __LINE__ + 3;
template <class R>
std::string nameIn(const R& reply) {
  return reply.data().value("name", "");  // the template's own line is the place read
}
#define NVX_TEST_DATA_OF(reply) (reply).data()
// Helpers that take their caller's place, one handing it on to the other (as a helper starting a
// request hands it to the helper that reads the reply): the caller's line is the place read.
template <class R>
std::string placedName(const R& reply, reply_detail::ReadPlace where = {}) {
  return reply.data(where).value("name", "");
}
template <class R>
std::string placedNameLater(const R& reply, reply_detail::ReadPlace where = {}) {
  auto later = [&reply, where] { return placedName(reply, where); };
  return later();
}

TEST(ReplyTest, ARunRecordsEachPlaceThatReadsAReplyOfJsonOnceWhenAsked) {
  const platform::Path file = platform::Sandbox::tmp() / "reply-reads.txt";
  std::filesystem::remove(file);
  const char* suite = std::getenv("NVX_REPLY_READS");  // the suite's own record, given back after
  reply_detail::recordJsonReadsTo(file.string());
  auto reply = Reply<platform::Json>::ok(platform::Json{{"name", "a"}});
  const unsigned first = __LINE__ + 2;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(nameIn(reply), "a");
    EXPECT_TRUE(NVX_TEST_DATA_OF(reply).is_object());
    EXPECT_TRUE(Reply<platform::Json>(reply).data().is_object());
    EXPECT_EQ(placedName(reply), "a");
    EXPECT_EQ(placedNameLater(reply), "a");
  }
  // A reply of another type is not a reply of the server's Json.
  EXPECT_EQ(Reply<std::string>::ok("b").data(), "b");
  reply_detail::recordJsonReadsTo({});
  EXPECT_TRUE(reply.data().is_object());  // recording stopped
  reply_detail::recordJsonReadsTo(suite ? suite : "");

  std::multiset<std::string> places;
  std::istringstream lines(platform::fs::read(file).value_or(""));
  for (std::string line; std::getline(lines, line);) places.insert(line);
  const std::string here = __FILE__;
  EXPECT_EQ(places, (std::multiset<std::string>{here + ":" + std::to_string(kNameInReads), here + ":" + std::to_string(first + 1),
                                                here + ":" + std::to_string(first + 2), here + ":" + std::to_string(first + 3),
                                                here + ":" + std::to_string(first + 4)}));
}

}  // namespace
}  // namespace nvx
