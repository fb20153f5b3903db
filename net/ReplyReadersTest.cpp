/*
 * Checks the registry of reply readers by putting sample bodies through registered readers. Each
 * test adds a reader under a name, finds its entry by that name, and passes the result of judge()
 * to read(), so the outcome combines the server's return code with what the reader made of the
 * data. Entries outlive the add() call, so later registrations meet earlier ones.
 */
#include "net/ReplyReaders.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nvx {
namespace {

// A city that is missing or not a string gives nullopt, which turns a "0000" reply into
// OutcomeUnknown: the row with city 1 relies on this.
std::optional<std::string> readCity(const ServerReply& reply) {
  const platform::Json* data = reply.data();
  if (!data || !data->is_object() || !data->contains("city") || !(*data)["city"].is_string()) return std::nullopt;
  return (*data)["city"].get<std::string>();
}

const ReplyReaders::Entry& entryNamed(const std::string& name) {
  const auto& all = ReplyReaders::all();
  auto it = std::find_if(all.begin(), all.end(), [&](const ReplyReaders::Entry& e) { return e.name == name; });
  EXPECT_NE(it, all.end()) << name;
  return *it;
}

TEST(ReplyReadersTest, ARegisteredReaderSeesABodyAsItsOperationWould) {
  ReplyReaders::add<std::string>("test.readCity", readCity);
  struct Case {
    const char* body;
    ReplyKind kind;
    const char* code;
  };
  const Case cases[] = {
      {R"({"retStatus":{"retCode":"0000"},"retData":{"city":"a"}})", ReplyKind::Ok, ""},
      {R"({"retStatus":{"retCode":"0000"},"retData":{"city":1}})", ReplyKind::OutcomeUnknown, ""},
      {R"({"retStatus":{"retCode":"2001","errMsg":"no"}})", ReplyKind::Refused, "2001"},
      {R"({"retStatus":{"retCode":"1012"}})", ReplyKind::Expired, "1012"},
      {"<html/>", ReplyKind::OutcomeUnknown, ""},
  };
  const auto& entry = entryNamed("test.readCity");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const ReplyReaders::Outcome outcome = entry.read(ReplyReaders::judge(c.body));
    EXPECT_EQ(replyKindName(outcome.kind), replyKindName(c.kind));
    EXPECT_EQ(outcome.code, c.code);
    if (outcome.kind != ReplyKind::Ok && outcome.kind != ReplyKind::Expired) {
      EXPECT_FALSE(outcome.text.empty());
    }
  }
}

TEST(ReplyReadersTest, ABusinessRegisteredTwiceKeepsOneReaderPerName) {
  ReplyReaders::add<Done>("test.readDone", readDone);
  const size_t count = ReplyReaders::all().size();
  // Had this second reader replaced the first, its nullopt would turn the "0000" below into
  // OutcomeUnknown; Ok shows that the first registration stays.
  ReplyReaders::add<Done>("test.readDone", [](const ServerReply&) -> std::optional<Done> { return std::nullopt; });
  EXPECT_EQ(ReplyReaders::all().size(), count);
  const auto outcome = entryNamed("test.readDone").read(ReplyReaders::judge(R"({"retStatus":{"retCode":"0000"}})"));
  EXPECT_EQ(replyKindName(outcome.kind), replyKindName(ReplyKind::Ok));
}

}  // namespace
}  // namespace nvx
