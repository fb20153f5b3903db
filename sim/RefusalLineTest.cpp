// The refusal line is built and read in one place: what it formats it reads back, a request of
// any server named by its prefix; its way and words are its server's.
#include "sim/RefusalLine.h"

#include <gtest/gtest.h>

namespace nvx::sim {
namespace {

using standin::RefusalWay;
using standin::Server;

TEST(RefusalLine, ReadsBackWhatItFormatsForEveryServer) {
  const struct {
    const char* line;
    Server server;
    const char* method;
    const char* refusal;
    const char* text;
    std::optional<RefusalWay> way;
    const char* words;
  } cases[] = {
      {"refuse next commitTransaction 0055", Server::MainApi, "commitTransaction", "0055", "", RefusalWay::Text, "密码错误"},
      {"refuse next queryTrans 3009 账单已过期", Server::MainApi, "queryTrans", "3009", "账单已过期", RefusalWay::Text,
       "账单已过期"},
      {"refuse next getParameter 504", Server::MainApi, "getParameter", "504", "", RefusalWay::Page, ""},
      {"refuse next mall:createorder 2003 库存 不足", Server::Mall, "createorder", "2003", "库存 不足", RefusalWay::Text,
       "库存 不足"},
      {"refuse next mall:customerOrders 1012", Server::Mall, "customerOrders", "1012", "", RefusalWay::Login,
       "登录已失效，请重新登录"},
      {"refuse next lottery:1524 lost", Server::Lottery, "1524", "lost", "", RefusalWay::Lost, ""},
      {"refuse next lottery:1301 3000", Server::Lottery, "1301", "3000", "", RefusalWay::Text, "请求被拒绝"},
      {"refuse next lottery-older:GetLandInfor msg 用户名或密码错误", Server::LotteryOlder, "GetLandInfor", "msg",
       "用户名或密码错误", RefusalWay::Text, "用户名或密码错误"},
      {"refuse next getCityList retype 17", Server::MainApi, "getCityList", "retype", "17", RefusalWay::Retype, ""},
      {"refuse next mall:productList retype", Server::Mall, "productList", "retype", "", RefusalWay::Retype, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto line = RefusalLine::parse(c.line);
    ASSERT_TRUE(line.isOk()) << line.error();
    EXPECT_EQ(line->request.server, c.server);
    EXPECT_EQ(line->request.method, c.method);
    EXPECT_EQ(line->refusal, c.refusal);
    EXPECT_EQ(line->text, c.text);
    EXPECT_EQ(line->way(), c.way);
    EXPECT_EQ(line->words(), c.words);
    EXPECT_EQ(line->format(), c.line);
  }
  EXPECT_EQ(RefusalLine::parse("refuse next queryTrans bill   ")->format(), "refuse next queryTrans bill");
  // The second call of a method (the first let pass) reads back as it was written.
  const auto second = RefusalLine::parse("refuse after 1 mall:order 2003 库存不足");
  ASSERT_TRUE(second.isOk()) << second.error();
  EXPECT_EQ(second->after, 1u);
  EXPECT_EQ(second->request.text(), "mall:order");
  EXPECT_EQ(second->text, "库存不足");
  EXPECT_EQ(second->format(), "refuse after 1 mall:order 2003 库存不足");
  for (const char* wrong : {"refuse commitTransaction 0055", "refuse next commitTransaction", "tap 确认付款", "",
                            "refuse after 0 queryTrans bill", "refuse after queryTrans bill"}) {
    EXPECT_FALSE(RefusalLine::parse(wrong).isOk()) << wrong;
  }
}

// What a walk sets up for a way is a line of that way; a way the server lacks has none, and a
// request is offered only the refusals it can meet on a user's road, the free walk no retyping.
TEST(RefusalLine, AWalksRefusalsAreTheServersOwn) {
  for (const char* request : {"queryTrans", "mall:createorder", "lottery:1524", "lottery-older:GetLandInfor"}) {
    for (const RefusalWay way : standin::kRefusalWays) {
      for (size_t pick = 0; pick < 8; ++pick) {
        const auto line = RefusalLine::ofWay(request, way, pick);
        if (!line) continue;
        EXPECT_EQ(line->way(), way) << request;
        EXPECT_EQ(line->request.text(), request);
      }
    }
  }
  EXPECT_FALSE(RefusalLine::ofWay("lottery:1524", RefusalWay::Login, 0));
  EXPECT_FALSE(RefusalLine::ofWay("lottery-older:GetLandInfor", RefusalWay::Login, 0));
  EXPECT_FALSE(RefusalLine::ofWay("lottery:1524", RefusalWay::Retype, 0));
  // A retyping's pick is the line's own: the walk's pick, written out, so that the line replays it.
  for (const size_t pick : {size_t{0}, size_t{17}, size_t{123456789}}) {
    const auto retyped = RefusalLine::ofWay("getCityList", RefusalWay::Retype, pick);
    ASSERT_TRUE(retyped);
    EXPECT_EQ(retyped->format(), "refuse next getCityList retype " + std::to_string(pick % RefusalLine::kRetypePicks));
    const auto answer = standin::refusalAnswer(Server::MainApi, retyped->refusal, retyped->text);
    ASSERT_TRUE(answer.isOk()) << answer.error();
    EXPECT_EQ(answer->retypePick, pick % RefusalLine::kRetypePicks);
  }

  const struct {
    const char* request;
    bool bare;
    std::vector<std::string> refusals;
  } offered[] = {
      {"login", false, {"0055", "0099", "1030", "00P4", "00E", "bill", "504", "drop", "lost"}},
      {"getImage", true, {"504", "drop", "lost"}},
      {"mall:createorder", false, {"1012", "2003", "2005", "504", "drop", "lost"}},
      {"mall:productDesc", true, {"504", "drop", "lost"}},
      {"lottery:1524", false, {"3000", "504", "drop", "lost"}},
      {"lottery-older:GetLandInfor", false, {"msg", "504", "drop", "lost"}},
      {"lottery-older:GetIssueInfor", false, {"504", "drop", "lost"}},
  };
  for (const auto& o : offered) EXPECT_EQ(refusalsOf(o.request, o.bare), o.refusals) << o.request;
}

}  // namespace
}  // namespace nvx::sim
