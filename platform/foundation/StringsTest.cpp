#include "platform/foundation/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

namespace platform {
namespace {

TEST(Strings, LooksUpTheProjectTableAndFallsBackToTheKey) {
  EXPECT_EQ(Strings::localized("Cancel"), "取消");
  EXPECT_EQ(Strings::localized("Ok"), "确定");
  EXPECT_EQ(Strings::localized("NoSuchKey_42"), "NoSuchKey_42");
  EXPECT_EQ(Strings::localized(""), "");
  Strings::takeMissingKeys();  // looked up on purpose
}

// A key the table lacks is noted for the test programs' check (a phone would show the raw key);
// texts that only pass through the lookup are not keys.
TEST(Strings, KeysTheTableLacksAreNotedOnceAndTextsAreNot) {
  Strings::takeMissingKeys();
  for (const char* looked : {"Cancel", "NoSuchKey_42", "TV_No_Such", "NoSuchKey_42", "收款人姓名", "un", "ok", "", "3000"}) {
    Strings::localized(looked);
  }
  EXPECT_EQ(Strings::takeMissingKeys(), (std::vector<std::string>{"NoSuchKey_42", "TV_No_Such"}));
  EXPECT_TRUE(Strings::takeMissingKeys().empty());
}

TEST(Strings, ReplyClassificationTextsAreDistinct) {
  // Replies are classified by comparing messages with these texts, so no two may be equal.
  std::set<std::string> texts;
  for (auto key : {"NetworkConnectionFailed", "Error_Data", "ReturnDataIsNil",
                   "Error_Token_Effectiveness", "Error_Unknown"}) {
    std::string text = Strings::localized(key);
    EXPECT_NE(text, key) << "missing from the table";
    EXPECT_TRUE(texts.insert(text).second) << key << " repeats " << text;
  }
}

// Screens judge a reply by comparing the reply reader's text with these two (success by the text of
// "OK", some changes of a record also by that of "ReturnDataIsNil"), and the service's screens
// compare them with the texts themselves: the table gives each the service's own text.
TEST(Strings, TheTextsRepliesAreJudgedByAreTheServicesOwn) {
  EXPECT_EQ(Strings::localized("OK"), "OK");
  EXPECT_EQ(Strings::localized("ReturnDataIsNil"), "请求成功，但返回数据为空");
}

TEST(Strings, BrokenTableGivesKeys) {
  Path previous = Sandbox::bundle();
  Path folder = Sandbox::tmp() / "bundle";
  ASSERT_TRUE(fs::writeAtomic(folder / "zh-Hans.strings.json", "{\"Cancel\": \"取消\""));
  Sandbox::setBundle(folder);
  log::Capture capture;
  EXPECT_EQ(Strings::localized("Cancel"), "Cancel");
  EXPECT_TRUE(capture.contains("zh-Hans.strings.json"));
  Sandbox::setBundle(previous);
}

// The table is read at the first lookup of a run. A table that cannot be read at that moment (one
// being replaced under the running client: gone for an instant, or not yet whole) is read again
// at a later lookup once it is whole, rather than every text of the run staying its key; why it
// could not be read is told once, not at every lookup that tries again.
TEST(Strings, ATableUnreadableAtFirstIsReadOnceWhole) {
  struct Case {
    const char* what;
    std::optional<std::string> first;   // none: no file yet
  };
  const std::string whole = "{\"Cancel\": \"取消\", \"Ok\": \"确定\"}";
  const Case cases[] = {
      {"no file yet", std::nullopt},
      {"an empty file", ""},
      {"half written", whole.substr(0, whole.size() / 2)},
  };
  const Path previous = Sandbox::bundle();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Path folder = Sandbox::tmp() / ("replaced-" + std::to_string(n++));
    ASSERT_TRUE(fs::mkdirs(folder));
    if (c.first) {
      ASSERT_TRUE(fs::writeAtomic(folder / "zh-Hans.strings.json", *c.first));
    }
    Sandbox::setBundle(folder);
    log::Capture capture;
    EXPECT_EQ(Strings::localized("Cancel"), "Cancel");
    EXPECT_EQ(Strings::localized("Ok"), "Ok");
    ASSERT_TRUE(fs::writeAtomic(folder / "zh-Hans.strings.json", whole));
    EXPECT_EQ(Strings::localized("Cancel"), "取消");
    EXPECT_EQ(Strings::localized("Ok"), "确定");
    const auto lines = capture.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Strings:"); }), 1);
  }
  Sandbox::setBundle(previous);
}

// The bundled table is written by hand and merged often. A broken table silently shows keys in
// place of every text, and a key written twice silently keeps only the last text: both must fail here.
TEST(Strings, TheBundledTableReadsAndNamesEachKeyOnce) {
  const auto text = fs::read(Sandbox::bundle() / "zh-Hans.strings.json");
  ASSERT_TRUE(text);
  std::vector<std::set<std::string>> objects;
  std::vector<std::string> repeated;
  auto check = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (event == nlohmann::json::parse_event_t::object_start) objects.emplace_back();
    if (event == nlohmann::json::parse_event_t::object_end) objects.pop_back();
    if (event == nlohmann::json::parse_event_t::key && !objects.back().insert(parsed.get<std::string>()).second) {
      repeated.push_back(parsed.get<std::string>());
    }
    return true;
  };
  const auto table = nlohmann::json::parse(*text, check, /*allow_exceptions=*/false);
  ASSERT_FALSE(table.is_discarded()) << "the table does not parse";
  EXPECT_TRUE(table.is_object());
  EXPECT_EQ(repeated, std::vector<std::string>{});
}

}  // namespace
}  // namespace platform
