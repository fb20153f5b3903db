#include "standin/ScriptedAnswer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace standin {
namespace {

using Kind = ScriptedAnswer::Kind;

// What a book gives the calls of one name, in order: the kind taken, or "-" for the server's own.
std::vector<std::string> takes(ScriptBook& book, const std::vector<std::optional<std::string>>& marks) {
  std::vector<std::string> out;
  for (const auto& mark : marks) {
    const auto answer = book.take("createorder", mark);
    out.push_back(answer ? (std::ostringstream() << *answer).str() : "-");
  }
  return out;
}

TEST(ScriptBookTest, AnAnswerIsCountedOffByTheCallsItIsForAndReplacedWhole) {
  const auto none = std::optional<std::string>();
  const auto first = std::optional<std::string>("call-1");
  const auto second = std::optional<std::string>("call-2");
  struct Case {
    const char* name;
    ScriptedAnswer answer;
    int times;
    std::vector<std::optional<std::string>> marks;
    std::vector<std::string> taken;
  };
  const Case cases[] = {
      {"twice", ScriptedAnswer::error("2003", "参数错误"), 2, {none, none, none}, {"Envelope 2003", "Envelope 2003", "-"}},
      {"always", ScriptedAnswer::httpStatus(504), -1, {none, first, none}, {"Body 504", "Body 504", "Body 504"}},
      {"never", ScriptedAnswer::dropConnection(), 0, {none}, {"-"}},
      // A marked answer waits for its call, whichever calls of the name come before it.
      {"its call only", ScriptedAnswer::dropAfterProcessing().forCall("call-2"), 1, {none, first, second, second},
       {"-", "-", "Drop first for call-2", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptBook book;
    book.set("createorder", c.answer, c.times);
    EXPECT_EQ(takes(book, c.marks), c.taken);
    EXPECT_FALSE(book.take("customerOrders", none)) << "another name is answered as before";
  }
  ScriptBook book;
  book.set("createorder", ScriptedAnswer::heldReply(), -1);
  book.set("createorder", ScriptedAnswer::error("1012", "登录已失效"), 1);
  EXPECT_EQ(takes(book, {none, none}), (std::vector<std::string>{"Envelope 1012", "-"}))
      << "a later script replaces the earlier one, which does not come back";
  book.set("createorder", ScriptedAnswer::heldReply(), -1);
  book.clear();
  EXPECT_EQ(takes(book, {none}), std::vector<std::string>{"-"});
}

// The server's own handling runs once when the answer needs it (after it, or in place of nothing)
// and never when an answer replaces it outright; what it replied reaches the rendering.
TEST(ScriptedAnswerTest, TheHandlingRunsOnlyWhenTheAnswerComesAfterItOrLetsItAnswer) {
  struct Case {
    const char* name;
    std::optional<ScriptedAnswer> answer;
    int handlings;
    std::string body;
  };
  const Case cases[] = {
      {"no script", std::nullopt, 1, "handled"},
      {"the server's own reply", ScriptedAnswer::normal(), 1, "handled"},
      {"an error in its place", ScriptedAnswer::error("0055", "密码错误"), 0, "rendered 0055 without a reply"},
      {"an error once handled", ScriptedAnswer::error("0055", "密码错误").processingFirst(), 1,
       "rendered 0055 after handled"},
      {"a page in its place", ScriptedAnswer::httpStatus(502), 0, "rendered 502 without a reply"},
      {"lost", ScriptedAnswer::dropAfterProcessing(), 1, "rendered drop after handled"},
      {"dropped", ScriptedAnswer::dropConnection(), 0, "rendered drop without a reply"},
      {"cut", ScriptedAnswer::cut(), 1, "rendered cut after handled"},
  };
  HttpStandin server;  // never started: no answer here waits
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int handlings = 0;
    auto handle = [&] {
      ++handlings;
      return HttpStandin::Reply::text("handled");
    };
    auto render = [](const ScriptedAnswer& answer, const HttpStandin::Reply* handled) {
      const std::string what = answer.kind == Kind::Envelope ? answer.retCode
                               : answer.kind == Kind::Body   ? std::to_string(answer.status)
                               : answer.kind == Kind::Drop   ? "drop"
                                                             : "cut";
      return HttpStandin::Reply::text("rendered " + what + (handled ? " after " + handled->body : " without a reply"));
    };
    EXPECT_EQ(answerAsScripted(server, c.answer, handle, render).body, c.body);
    EXPECT_EQ(handlings, c.handlings);
  }
}

TEST(ScriptedAnswerTest, TheCommonKindsGoOutAlikeOnEveryServer) {
  const HttpStandin::Reply handled = HttpStandin::Reply::text("0123456789");
  const auto page = commonScriptedReply(ScriptedAnswer::httpStatus(504), nullptr);
  EXPECT_EQ(page.status, 504);
  EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
  EXPECT_NE(page.body.find("Gateway Time-out"), std::string::npos) << page.body;
  const auto moved = commonScriptedReply(ScriptedAnswer::redirect(302, "https://127.0.0.1/x"), nullptr);
  EXPECT_EQ(moved.status, 302);
  EXPECT_EQ(moved.headers, (std::vector<HttpStandin::Field>{{"Location", "https://127.0.0.1/x"}}));
  EXPECT_EQ(commonScriptedReply(ScriptedAnswer::empty(), nullptr).body, "");
  EXPECT_EQ(commonScriptedReply(ScriptedAnswer::cut(), &handled).body, "01234");
  EXPECT_EQ(commonScriptedReply(ScriptedAnswer::lyingLength(), &handled).body, "01234")
      << "a reply without lengths of its own is cut instead";
  const auto dropped = commonScriptedReply(ScriptedAnswer::dropAfterProcessing(), &handled);
  EXPECT_TRUE(std::find(dropped.headers.begin(), dropped.headers.end(),
                        HttpStandin::Field{"Transfer-Encoding", "chunked"}) != dropped.headers.end())
      << "a chunk and then nothing: the connection breaks inside the reply";
}

}  // namespace
}  // namespace standin
