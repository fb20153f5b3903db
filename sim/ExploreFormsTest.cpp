// The explorer's form mode: a form reached on the road of a script is taken as a user who means to
// finish it, from what its screen shows alone (choosers opened and picked, fields filled, the prompt
// of a refused value learnt from), confirmed, paid, and confirmed again after a return.
#include "sim/ExploreForms.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sim/Explorer.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "sim/testing/ClientOnStandinsTest.h"

namespace nvx::sim {
namespace {

TEST(ExploreFormsWords, APromptNamesItsFieldByTheCharactersTheyShare) {
  struct Case {
    const char* a;
    const char* b;
    size_t run;
  };
  const std::vector<Case> cases = {
      {"手机号码错误", "请输入手机号码 手机号码", 4},   // characters, not bytes
      {"金额不能超过5000元", "付款金额", 2},
      {"点卡不存在", "请输入手机号码", 0},
      {"abc def", "xx def", 3},                          // a blank joins no run
      {"", "面额", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ExploreForms::sharedRun(c.a, c.b), c.run) << c.a << " / " << c.b;
}

class ExploreFormsTest : public ClientOnStandinsTest {
 protected:
  // The form's road: the lines of road performed, then only what form mode chooses (a wait where
  // it chooses nothing) for up to steps steps.
  void walk(const std::string& road, int steps) {
    std::ostringstream out;
    Simulator simulator(out, &standins);
    simulator.setStopOnFailure(true);
    std::istringstream in(road);
    ASSERT_EQ(simulator.run(in), 0) << out.str();
    simulator.setStopOnFailure(false);
    ExploreRandom random(3);
    ExploreForms forms(random, standins, scripted_);
    for (int i = 0; i < steps; ++i) {
      const auto front = screensInFront();
      const std::string screen = front.empty() ? std::string() : front.back();
      const auto line = forms.next(screen);
      lines.push_back(line.value_or("wait 1"));
      simulator.perform(lines.back());
      forms.after(lines.back(), screen);
    }
  }

  // The road's lines performed one by one as a walk's are (form mode sees each), the walk meaning to
  // finish the form, then what form mode chooses.
  void walkMeaning(const std::string& road, const std::string& form, int steps) {
    std::ostringstream out;
    Simulator simulator(out, &standins);
    ExploreRandom random(3);
    ExploreForms forms(random, standins, scripted_);
    forms.mean(form);
    std::istringstream in(road);
    for (std::string line; std::getline(in, line);) {
      const auto front = screensInFront();
      lines.push_back(line);
      simulator.perform(line);
      forms.after(line, front.empty() ? std::string() : front.back());
    }
    for (int i = 0; i < steps; ++i) {
      const auto front = screensInFront();
      const std::string screen = front.empty() ? std::string() : front.back();
      lines.push_back(forms.next(screen).value_or("wait 1"));
      simulator.perform(lines.back());
      forms.after(lines.back(), screen);
    }
  }

  // How many requests of the main API carried the business code.
  int sent(const std::string& busid, const char* method) {
    int count = 0;
    for (const auto& request : standins.mainApi().http().requests()) {
      if (request.path.find(method) != std::string::npos && request.formValue("busid") == busid) ++count;
    }
    return count;
  }

  std::string walked() const {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
  }

  std::vector<std::string> lines;
  ExploreForms::Scripted scripted_;
};

constexpr const char* kLogin =
    "wait for guide\nwait 1\nguide\ntap #10233\nwait for tap 游戏充值卡\ntap 游戏充值卡\nwait for type 手机号码\n"
    "type 手机号码 = 13800000000\ntype 登录密码 = Test1234\ntap 登录\nwait 2\n";

TEST_F(ExploreFormsTest, AFormOfChoosersIsCompletedPaidAndConfirmedAgain) {
  // The game card's form: two choosers, the second refused until the first is chosen, and a phone
  // number; nothing here tells form mode so.
  walk(kLogin, 150);
  EXPECT_GE(sent("M50007", "queryTrans"), 2) << walked();
  EXPECT_GE(sent("M20015", "commitTransaction"), 1) << walked();
}

TEST_F(ExploreFormsTest, AFormTheWalkCameToFinishTakesThePayScreenAnewOnEachRoad) {
  // The game card is paid on the multi-pay screen, whose way to pay is chosen before its confirm;
  // back on the form from the receipt's 继续购买, the second road confirms there as the first did,
  // rather than leaving it and coming back the long way.
  walkMeaning(kLogin, "GameCardRechargeViewController", 40);
  EXPECT_GE(sent("M20015", "commitTransaction"), 2) << walked();
}

TEST_F(ExploreFormsTest, AValueTheFormRefusesIsReplacedByAnotherOfItsKind) {
  // The bill form with a bill number and a phone number the form's check refuses: the prompt names
  // the phone number, which gets a valid one; then the bill is paid.
  const std::string road =
      "wait for guide\nwait 1\nguide\ntap #10233\nwait for tap 账单号付款\ntap 账单号付款\nwait for type 手机号码\n"
      "type 手机号码 = 13800000000\ntype 登录密码 = Test1234\ntap 登录\nwait for type 请输入账单号\n"
      "type 请输入账单号 = 88001234\nclear 手机号码\ntype 手机号码 = 1380000\n";
  walk(road, 120);
  EXPECT_GE(sent("M50005", "queryTrans"), 1) << walked();
  EXPECT_GE(sent("M20013", "commitTransaction"), 1) << walked();
}

TEST_F(ExploreFormsTest, ABillLookedUpByItsNumberIsPaidOnTheScreenThatOffersWaysToPay) {
  // The utility bill of an area that looks its bills up: the number field's label says only
  // "缴费号码" and its prompt asks for ten digits; the pay screen offers "钱包支付" and "刷卡支付"
  // to choose before its "确认缴费".
  const std::string road =
      "wait for guide\nwait 1\nguide\ntap #10233\nwait for tap 缴费\ntap 缴费\nwait for tap 水费\ntap 水费\n"
      "wait for type 手机号码\ntype 手机号码 = 13800000000\ntype 登录密码 = Test1234\ntap 登录\n"
      "wait for tap 缴费地区\ntap 缴费地区\nwait for tap       上海\ntap       上海\nwait for type 请输入缴费号码\n";
  walk(road, 60);
  EXPECT_GE(sent("M80003", "commitTransaction"), 1) << walked();
}

TEST_F(ExploreFormsTest, AFormUnderTheSystemKeyboardWithARowToChooseAndABoxToTickIsPaid) {
  // The insured person's form: its area row shows an empty value until one is chosen, the system
  // keyboard covers its 下一步 once the e-mail is typed (its return key closes it), and the dates'
  // screen after it refuses to go on until the terms' box is ticked, which its prompt names.
  const std::string road =
      "wait for guide\nwait 1\nguide\ntap #10232\nwait for tap 保险理财\ntap 保险理财\nwait for type 手机号码\n"
      "type 手机号码 = 13800000000\ntype 登录密码 = Test1234\ntap 登录\nwait for tap 保险专区\ntap 保险专区\n"
      "wait for tap image:logo_bx_tpy.png\ntap image:logo_bx_tpy.png\nwait for tap 出行意外伤害保障，最高赔付十万元\n"
      "tap 出行意外伤害保障，最高赔付十万元\nwait for tap 立即投保\ntap 立即投保\nwait for type 请输入被保险人姓名\n";
  walk(road, 60);
  EXPECT_GE(sent("173", "commitTransaction"), 1) << walked();
}

TEST_F(ExploreFormsTest, AFormWhoseReceiptLeadsHomeIsTakenAgainTheWayItCame) {
  // The points card's receipt closes to the home screen: the walk comes back by the box it came by
  // (the login already passed is not asked again) and confirms the form twice more.
  const std::string road =
      "wait for guide\nwait 1\nguide\ntap #10233\nwait for tap 积分管家\ntap 积分管家\nwait for type 手机号码\n"
      "type 手机号码 = 13800000000\ntype 登录密码 = Test1234\ntap 登录\nwait for type 请输入归集账号";
  walkMeaning(road, "MemberCardInputViewController", 140);
  EXPECT_GE(sent("17E", "commitTransaction"), 2) << walked();
  // Back on the box, the form opens at once: the login is not typed again.
  const std::string all = walked();
  const auto box = all.find("\ntap 积分管家\n", all.find("\ntap 积分管家\n") + 1);
  ASSERT_NE(box, std::string::npos) << all;
  EXPECT_TRUE(all.compare(box, std::string("\ntap 积分管家\ntype 请输入归集账号").size(),
                          "\ntap 积分管家\ntype 请输入归集账号") == 0)
      << all;
}

TEST_F(ExploreFormsTest, AReceiptThatOnlyLeadsHomeIsLeftForHomeAndTheFormTakenAgain) {
  // The bill number's receipt offers 返回首页 alone: a walk that came to pay the bill leaves it
  // so (its record let go as the page's own way) and comes back to the form by the box it came by.
  const std::string road =
      "wait for guide\nwait 1\nguide\ntap #10233\nwait for tap 账单号付款\ntap 账单号付款\nwait for type 手机号码\n"
      "type 手机号码 = 13800000000\ntype 登录密码 = Test1234\ntap 登录\nwait for type 请输入账单号\n";
  walkMeaning(road, "BillNumberRemittanceVeiwController", 60);
  EXPECT_GE(sent("M20013", "commitTransaction"), 2) << walked();
}

TEST_F(ExploreFormsTest, AScannedBillThatOnlyConfirmsIsPaidAndPaidAgain) {
  // The scanned bill's page shows the bill and 下一步, nothing to fill: a walk that came to pay it
  // takes it as a form all the same.
  const std::string road =
      "wait for guide\nwait 1\nguide\ntap #10232\nwait for tap 扫一扫\ntap 扫一扫\nwait for type 手机号码\n"
      "type 手机号码 = 13800000000\ntype 登录密码 = Test1234\ntap 登录\n"
      "wait for text 将二维码图案放在取景框内，即可自动扫描\nscan bill 8800123 1999\nwait for tap 下一步\n";
  walkMeaning(road, "QRCodeBillPayViewController", 60);
  EXPECT_GE(sent("M20013", "commitTransaction"), 2) << walked();
}

TEST_F(ExploreFormsTest, AButtonThatExplainsTheFormConfirmsNothing) {
  // The Alipay code's form holds "支付宝充值业务说明" beside its 下一步: its words are a top-up's and
  // a payment's, yet it only opens the business's description; no road of the form taps it.
  const std::string road =
      "wait for guide\nwait 1\nguide\ntap #10233\nwait for tap 充值\ntap 充值\nwait for tap 支付宝充值\n"
      "tap 支付宝充值\nwait for type 手机号码\ntype 手机号码 = 13800000000\ntype 登录密码 = Test1234\ntap 登录\n"
      "wait for type 请输入充值金额\n";
  walkMeaning(road, "ZhiFubaoRechargeViewController", 140);
  EXPECT_GE(sent("M20011", "commitTransaction"), 2) << walked();
  EXPECT_EQ(walked().find("tap 支付宝充值业务说明"), std::string::npos) << walked();
}

}  // namespace
}  // namespace nvx::sim
