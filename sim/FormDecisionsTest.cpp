// Form mode's decisions as tables over the words of screens: which button confirms a form (and which
// only puts off, leaves or explains), what answers an alert, which field a prompt names, how a page
// with no back is left, what a field's words make of it. The walks of sim/ExploreFormsTest.cpp show
// the same decisions on real forms, each on one seed; these hold them for every screen alike.
#include "sim/FormDecisions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nvx::sim {
namespace {

// The confirms of a screen whose buttons bear these words, the likeliest first, as the screen is read.
std::vector<std::string> confirmsOf(const std::vector<std::string>& titles) {
  std::vector<std::pair<size_t, std::string>> ranked;
  for (const auto& title : titles) {
    if (const size_t rank = confirmRank(title); rank < kNoConfirm) ranked.emplace_back(rank, title);
  }
  return likeliestFirst(std::move(ranked));
}

TEST(ExploreFormsDecisions, AButtonConfirmsByItsWordsUnlessItLeavesPutsOffOrExplains) {
  struct Case {
    const char* title;
    bool confirms;
  };
  const std::vector<Case> cases = {
      {"下一步", true},
      {"确认付款", true},
      {"立即还款", true},
      {"刷卡支付", true},
      {"确认缴费", true},
      {"查询", true},
      // Words of paying, yet it puts the payment off.
      {"稍后还款", false},
      // Words of a top-up and a payment, yet it only explains the form.
      {"支付宝充值业务说明", false},
      {"购买须知", false},
      {"充值帮助", false},
      // A document's name, with a remittance's words in it: it opens the agreement to read.
      {"《诺维萨手机号汇款服务协议》", false},
      {"《用户服务协议》", false},
      // It leaves, undoes, deletes or starts over.
      {"退出登录", false},
      {"取消订单", false},
      {"删除银行卡", false},
      {"撤销", false},
      {"返回首页", false},
      {"注销", false},
      {"重新获取", false},
      // No word of a confirm at all.
      {"查看详情", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(confirmRank(c.title) < kNoConfirm, c.confirms) << c.title;
}

TEST(ExploreFormsDecisions, TheLikeliestConfirmOfAScreenIsTaken) {
  struct Case {
    std::vector<std::string> buttons;   // in the order the screen shows them
    std::optional<std::string> taken;
  };
  const std::vector<Case> cases = {
      // An accepted plan: pay now, not later.
      {{"稍后还款", "立即还款"}, "立即还款"},
      // A form whose description sits beside its 下一步.
      {{"支付宝充值业务说明", "下一步"}, "下一步"},
      // "确认<what>" is the last step, before a way to pay the screen offers to choose.
      {{"刷卡支付", "钱包支付", "确认付款"}, "确认付款"},
      {{"刷卡支付", "确认缴费"}, "确认缴费"},
      {{"查询", "下一步"}, "下一步"},
      {{"确定", "确认"}, "确认"},
      {{"保存", "提交"}, "提交"},
      {{"缴纳", "缴费"}, "缴费"},
      // Alike in rank (the same word): the first the screen shows.
      {{"缴费", "立即缴费"}, "缴费"},
      {{"立即缴费", "缴费"}, "立即缴费"},
      // A receipt: nothing confirms.
      {{"返回", "返回首页", "稍后还款"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto confirms = confirmsOf(c.buttons);
    const std::optional<std::string> taken = confirms.empty() ? std::nullopt : std::optional(confirms.front());
    EXPECT_EQ(taken, c.taken) << ::testing::PrintToString(c.buttons);
  }
}

TEST(ExploreFormsDecisions, AnAlertIsAnsweredByAButtonThatGoesOn) {
  struct Case {
    const char* button;
    bool goesOn;
  };
  const std::vector<Case> cases = {
      {"确定", true},   {"确认", true},    {"继续", true},   {"激活钱包", true}, {"立即开通", true},
      {"我知道了", true}, {"重试", true}, {"去付款", true}, {"好的", true},
      {"取消", false},  {"关闭", false},  {"以后再说", false}, {"返回", false},
  };
  for (const auto& c : cases) EXPECT_EQ(goesOn(c.button), c.goesOn) << c.button;
}

TEST(ExploreFormsDecisions, APromptNamesWhatSharesItsTellingWordsTheLongestRunFirst) {
  struct Case {
    const char* prompt;
    std::vector<std::string> descriptions;   // the screen's fields, choosers and buttons, in turn
    std::vector<size_t> named;
  };
  const std::vector<Case> cases = {
      {"请输入正确的手机号码", {"卡号 请输入卡号", "手机号 请输入手机号码"}, {1}},
      {"金额不能超过5000元", {"付款金额 请输入金额", "备注 选填"}, {0}},
      // Both share words: the longer run first, the next when the prompt comes again.
      {"请输入信用卡卡号", {"卡号", "信用卡卡号"}, {1, 0}},
      // Runs alike: in the screen's order.
      {"银行卡号错误", {"银行 名称", "卡号"}, {0, 1}},
      // A button the prompt names (a photo to take).
      {"请先拍摄身份证照片", {"姓名", "拍摄照片"}, {1}},
      // Words every prompt and placeholder has name nothing.
      {"请输入正确的格式", {"请输入姓名", "请选择银行"}, {}},
      {"请选择", {"请选择银行"}, {}},
      // One character shared names nothing.
      {"卡不存在", {"卡号"}, {}},
      {"系统繁忙", {"手机号码", "金额"}, {}},
      {"", {"金额"}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(namedByPrompt(c.prompt, c.descriptions), c.named) << c.prompt;
}

TEST(ExploreFormsDecisions, APageWithNoBackIsLeftHomeByAWalkThatCameToFinishTheFormElseBack) {
  using Buttons = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    Buttons buttons;   // mark, the words on and beside it
    bool meant;
    std::optional<std::string> mark;
    bool home;
  };
  const Buttons receipt = {{"tap 返回", "返回"}, {"tap 返回首页", "返回首页"}};
  const std::vector<Case> cases = {
      {receipt, true, "tap 返回首页", true},
      {receipt, false, "tap 返回", false},
      // Home alone: a walk that came upon the form goes back by it all the same.
      {{{"tap 返回首页", "返回首页"}}, false, "tap 返回首页", false},
      {{{"tap 分享", "分享"}, {"tap image:home.png", "首页"}}, true, "tap image:home.png", true},
      {{{"tap image:home.png", "首页"}}, false, std::nullopt, false},
      {{{"tap 分享", "分享"}}, true, std::nullopt, false},
      {{}, true, std::nullopt, false},
  };
  for (const auto& c : cases) {
    const auto off = wayOffAPage(c.buttons, c.meant);
    EXPECT_EQ(off ? std::optional(off->mark) : std::nullopt, c.mark) << ::testing::PrintToString(c.buttons) << c.meant;
    if (off) {
      EXPECT_EQ(off->home, c.home) << off->mark;
    }
  }
}

TEST(ExploreFormsDecisions, AWayToPayThatOpensNothingGivesWayToTheNextConfirm) {
  struct Case {
    std::vector<std::string> confirms;
    const char* way;
    std::optional<std::string> taken;
  };
  const std::vector<Case> cases = {
      {{"tap 钱包支付", "tap 确认付款"}, "tap 钱包支付", "tap 确认付款"},
      {{"tap 确认付款", "tap 钱包支付", "tap 刷卡支付"}, "tap 钱包支付", "tap 确认付款"},
      {{"tap 钱包支付"}, "tap 钱包支付", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(confirmBesideAWay(c.confirms, c.way), c.taken) << c.way;
}

TEST(ExploreFormsDecisions, AFieldIsOfTheFirstKindItsWordsName) {
  struct Case {
    const char* description;
    std::optional<std::string> kind;   // the kind's first word
  };
  const std::vector<Case> cases = {
      {"手机验证码", "验证码"},          // a code, not a phone
      {"确认密码", "密码"},
      {"请输入手机号码", "手机"},
      {"付款金额", "金额"},
      {"请输入身份证号", "身份证"},
      {"再次输入信用卡卡号", "卡号"},
      {"收款人", "姓名"},
      {"请输入账单号", "账单"},
      {"邮政编码", "邮编"},
      {"备注 选填", std::nullopt},
  };
  for (const auto& c : cases) {
    const FieldKind* kind = kindOf(c.description);
    EXPECT_EQ(kind ? std::optional(kind->words.front()) : std::nullopt, c.kind) << c.description;
  }
}

TEST(ExploreFormsDecisions, AFieldsWordsStateItsLengthAndWhetherItRepeatsAnother) {
  struct Length {
    const char* description;
    std::optional<std::pair<size_t, size_t>> length;
  };
  const std::vector<Length> lengths = {
      {"请输入15-18位决定书号", std::pair<size_t, size_t>{15, 18}},
      {"身份证后6位", std::pair<size_t, size_t>{6, 6}},
      {"6至8位", std::pair<size_t, size_t>{6, 8}},
      {"18-15位", std::nullopt},   // the wrong way round
      {"0位", std::nullopt},
      {"100位", std::nullopt},     // no field is that long
      {"请输入卡号", std::nullopt},
  };
  for (const auto& c : lengths) EXPECT_EQ(statedLength(c.description), c.length) << c.description;
  struct Repeat {
    const char* description;
    bool repeats;
  };
  const std::vector<Repeat> repeats = {
      {"再次输入信用卡卡号", true}, {"确认密码", true}, {"重复新密码", true}, {"再输一次", true},
      {"新密码", false},            {"信用卡卡号", false},
  };
  for (const auto& c : repeats) EXPECT_EQ(repeatsAField(c.description), c.repeats) << c.description;
}

}  // namespace
}  // namespace nvx::sim
