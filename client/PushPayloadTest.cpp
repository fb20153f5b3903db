/*
 * Feeds hand-built JSON and addresses to the push readers and pins what they give at the edges:
 * wrong kinds, missing members, numbers beyond an int, repeated parameters. The loops stream the
 * input into the failure message, so a failing row can be told from its neighbours.
 */
#include "client/PushPayload.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace nvx {
namespace {

using platform::Json;

TEST(PushPayload, TheNoticeIsTheApsMembersAsText) {
  // The type is sent as the number 2 and must come back as the text "2".
  const PushNotice notice = PushNotice::of(Json{{"aps", {{"msgId", "m1"}, {"type", 2}, {"alert", "新消息"}}}});
  EXPECT_EQ(notice.msgId, "m1");
  EXPECT_EQ(notice.type, "2");
  EXPECT_EQ(notice.alert, "新消息");

  // Members of another kind, or no "aps" object, read as blanks.
  for (const Json& payload : {Json{{"aps", {{"msgId", Json::array({"m1"})}, {"type", nullptr}, {"alert", Json::object()}}}},
                              Json{{"aps", "m1"}}, Json{{"msgId", "m1"}}, Json::array({Json{{"aps", {{"msgId", "m1"}}}}}),
                              Json()}) {
    const PushNotice blank = PushNotice::of(payload);
    EXPECT_EQ(blank.msgId + blank.type + blank.alert, "") << payload.dump();
  }
}

TEST(PushPayload, TheTypeIsTheIntegerPrefixAndNothingThatWouldWrap) {
  // A result of 0 does not settle the known flag: "", "0" and "x2" give 0 and are known, while
  // 4294967297 gives 0 and is not.
  for (const auto& [text, type, known] : std::vector<std::tuple<std::string, int, bool>>{
           {"1", 1, true},
           {" 5abc", 5, true},
           {"0", 0, true},
           {"", 0, true},
           {"x2", 0, true},
           {"6", 6, false},
           {"-1", -1, false},
           {"2147483647", 2147483647, false},
           // Beyond an int: as an int these were 1, an advert.
           {"4294967297", 0, false},
           {"-4294967295", 0, false},
           {"99999999999999999999999", 0, false}}) {
    EXPECT_EQ(pushType(text), type) << text;
    EXPECT_EQ(isKnownPushType(text), known) << text;
  }
}

TEST(PushPayload, TheContentIsTheListsFirstObject) {
  const auto content = PushContent::fromList(Json::array(
      {Json{{"aContent", "<p>通知</p>"}, {"aUrl", "http://h/notice"}, {"note", "M20020"}}, Json{{"note", "later"}}}));
  ASSERT_TRUE(content);
  EXPECT_EQ(content->aContent, "<p>通知</p>");
  EXPECT_EQ(content->aUrl, "http://h/notice");
  EXPECT_EQ(content->note, "M20020");

  // An object with nothing readable still counts as content, with three blanks; that is a
  // different answer from no content at all.
  const auto blanks = PushContent::fromList(Json::array({Json{{"note", Json::array()}}}));
  ASSERT_TRUE(blanks);
  EXPECT_EQ(blanks->aContent + blanks->aUrl + blanks->note, "");

  // In the second list an object follows "m1", but only the first entry is considered. The last
  // value is a JSON text that merely looks like a list and is not parsed.
  for (const Json& list : {Json::array(), Json::array({"m1", Json::object()}), Json{{"note", "M20020"}}, Json(), Json("[]")}) {
    EXPECT_FALSE(PushContent::fromList(list)) << list.dump();
  }
}

TEST(PushPayload, AMallPageNamesItsSourceByPCode) {
  EXPECT_EQ(mallSourceOfPage("http://127.0.0.1:9/mall/theme?title=周末特惠&pCode=P100"), "P100");
  // Of a repeated parameter the last value wins. Below, a name without "=" and a value with a
  // second "=" both count as no parameter.
  EXPECT_EQ(mallSourceOfPage("http://h/theme?pCode=P1&pCode=P2"), "P2");
  for (const char* url : {"http://h/theme", "http://h/theme?pCode", "http://h/theme?pCode=a=b", ""}) {
    EXPECT_FALSE(mallSourceOfPage(url)) << url;
  }
}

}  // namespace
}  // namespace nvx
