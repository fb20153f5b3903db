#include "standin/ScriptedAnswer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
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

// A retyping is the pick's alone: each text, number and true or false may come in another type,
// each object below the top as the list of its values, the whole data as null; lists stay lists
// and the top keeps its type. Every value is retyped by some picks and kept by others.
TEST(RetypedDataTest, EachValueTakesAnotherTypeOnSomePicksAndTheShapeAroundItStays) {
  const platform::Json data = {
      {"cityList",
       {{{"text", "北京"}, {"value", "110000"}, {"count", 3}, {"open", true}}, {{"text", "上海"}, {"amount", 12.5}}}},
      {"total", 2}};
  // What a scalar may become: itself, or its other type.
  const auto retypedAs = [](const platform::Json& original, const platform::Json& got) {
    if (got == original) return "kept";
    if (original.is_string()) {
      return got == (original == "110000" ? platform::Json(110000) : platform::Json(original.get<std::string>().size()))
                 ? "retyped"
                 : "wrong";
    }
    return got == platform::Json(original.is_boolean() ? (original.get<bool>() ? "true" : "false")
                                                       : platform::json::dump(original))
               ? "retyped"
               : "wrong";
  };
  std::map<std::string, std::set<std::string>> fates;   // by a value's path: what became of it
  size_t nulls = 0;
  for (uint64_t pick = 0; pick < 256; ++pick) {
    SCOPED_TRACE(pick);
    const platform::Json got = retypedData(data, pick);
    ASSERT_EQ(got, retypedData(data, pick)) << "the same pick retypes the same way";
    if (got.is_null()) {
      ++nulls;
      continue;
    }
    ASSERT_TRUE(got.is_object());
    ASSERT_EQ(got.size(), 2u);
    fates["total"].insert(retypedAs(data["total"], got["total"]));
    const auto& cities = got["cityList"];
    ASSERT_TRUE(cities.is_array()) << "a list stays a list";
    ASSERT_EQ(cities.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const auto& city = data["cityList"][i];
      const std::string at = "city " + std::to_string(i);
      if (cities[i].is_array()) {
        fates[at].insert("listed");
        platform::Json values = platform::Json::array();
        for (const auto& member : city) values.push_back(member);
        EXPECT_EQ(cities[i], values) << "an object given as a list is the list of its values";
        continue;
      }
      fates[at].insert("kept");
      ASSERT_TRUE(cities[i].is_object());
      for (const auto& [key, value] : city.items()) fates[at + " " + key].insert(retypedAs(value, cities[i][key]));
    }
  }
  EXPECT_GT(nulls, 16u) << "about one pick in eight gives the data null";
  EXPECT_LT(nulls, 50u);
  const std::set<std::string> both = {"kept", "retyped"};
  for (const auto& [at, seen] : fates) {
    EXPECT_EQ(seen.count("wrong"), 0u) << at;
    if (at.starts_with("city") && at.size() == 6) {
      EXPECT_EQ(seen, (std::set<std::string>{"kept", "listed"})) << at;
    } else {
      EXPECT_EQ(seen, both) << at;
    }
  }
  EXPECT_EQ(fates.size(), 9u);
  EXPECT_NE(retypedData("13800000000", 1), platform::Json("13800000000")) << "a text at the top is retyped too";
}

// A reply in the service's envelope keeps its status and has its data retyped; any other body, or
// an envelope without data, goes as it came; a retyped answer is the handled reply's.
TEST(RetypedDataTest, TheEnvelopesDataAloneIsRetyped) {
  const platform::Json data = {{"text", "北京"}, {"value", "110000"}, {"list", {1, 2}}};
  const platform::Json status = {{"retCode", "0000"}, {"errMsg", "成功"}};
  const std::string body = platform::json::dump({{"retStatus", status}, {"retData", data}});
  for (uint64_t pick : {1u, 2u, 3u}) {
    const auto retyped = platform::json::parse(retypedBody(body, pick));
    ASSERT_TRUE(retyped);
    EXPECT_EQ((*retyped)["retStatus"], status);
    EXPECT_EQ((*retyped)["retData"], retypedData(data, pick));
  }
  for (const std::string& as : {std::string("<html>504</html>"), std::string("{\"retStatus\":{\"retCode\":\"0000\"}}"),
                                std::string("[1,2]"), std::string("{\"retData\":{\"a\":\"b\"}}")}) {
    EXPECT_EQ(retypedBody(as, 1), as);
  }
  const HttpStandin::Reply handled = HttpStandin::Reply::json(body);
  const auto reply = commonScriptedReply(ScriptedAnswer::retyped(2), &handled);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, retypedBody(body, 2));
  EXPECT_TRUE(ScriptedAnswer::retyped(2).processFirst) << "the server handles the request first";
}

}  // namespace
}  // namespace standin
