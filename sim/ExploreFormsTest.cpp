// The explorer's form mode: a form reached on the road of a script is taken as a user who means to
// finish it, from what its screen shows alone (choosers opened and picked, fields filled, the prompt
// of a refused value learnt from), confirmed, paid, and confirmed again after a return.
#include "sim/ExploreForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/Explorer.h"
#include "sim/FormDecisions.h"
#include "sim/FormsCompleted.h"
#include "sim/MoneyForms.h"
#include "sim/RoadRefusals.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "sim/testing/BundledScript.h"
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
  for (const auto& c : cases) EXPECT_EQ(sharedRun(c.a, c.b), c.run) << c.a << " / " << c.b;
}

// The roads a plan takes through a form, in turn: to its end, with the same values, with one
// changed; then the plan is done (the pairs of a form's road are refused by the pair walks).
TEST(ExploreFormsPasses, FollowEachOther) {
  using Pass = ExploreForms::Pass;
  const std::vector<std::pair<Pass, Pass>> cases = {
      {Pass::First, Pass::SameValues},
      {Pass::SameValues, Pass::OneChanged},
      {Pass::OneChanged, Pass::Done},
      {Pass::Done, Pass::Done},
  };
  for (const auto& [pass, next] : cases) EXPECT_EQ(ExploreForms::passAfter(pass), next) << static_cast<int>(pass);
}

// Every road that ends on a money form is walked twice by the seeds in turn (its first walk, the
// once-more walk); every road is then learnt and each of its listed pairs refused by a seed of its
// own, the seeds of one road one after another (a process learns each road once).
TEST(ExploreFormsPasses, EveryFormsRoadIsWalkedTwiceThenEveryRoadLearntAndEachOfItsPairsOnASeed) {
  std::map<std::string, int> walks;
  std::map<std::string, std::vector<std::pair<uint64_t, std::optional<size_t>>>> seeds;
  for (uint64_t seed = 1; seed <= lastSeedInTurn() + 10; ++seed) {
    const Road* road = Explorer::roadInTurn(seed);
    const auto roadSeed = roadSeedInTurn(seed);
    EXPECT_FALSE(road && roadSeed) << seed << " is both a road's walk and a road's learning or pair";
    if (road && !road->form.empty()) ++walks[road->name];
    if (roadSeed) seeds[roadSeed->road->name].emplace_back(seed, roadSeed->pair);
  }
  EXPECT_EQ(walks.size(), roadsToForms().size());
  for (const auto& [name, count] : walks) EXPECT_EQ(count, 2) << name;
  EXPECT_EQ(seeds.size(), explorerRoads().size());
  EXPECT_TRUE(roadSeedInTurn(lastSeedInTurn()));
  EXPECT_FALSE(roadSeedInTurn(lastSeedInTurn() + 1));
  for (const Road& road : explorerRoads()) {
    const auto& ofRoad = seeds[road.name];
    ASSERT_EQ(ofRoad.size(), 1 + listedPairs(road).size()) << road.name;
    EXPECT_EQ(ofRoad[0], std::make_pair(learningSeed(road), std::optional<size_t>())) << road.name;
    for (size_t k = 1; k < ofRoad.size(); ++k) {
      EXPECT_EQ(ofRoad[k], std::make_pair(learningSeed(road) + k, std::optional<size_t>(k - 1))) << road.name;
    }
  }
}

// Every money form has a road of sim/explorer-roads that ends on it (its "# form:" one of the form's
// screens, or its lines opening the form by the line that marks it: a checkout link), or is closed:
// its screens are closed (sim/explorer-unreached.txt), and no user's road reaches it.
TEST(ExploreFormsPasses, EveryMoneyFormHasARoadOrIsClosed) {
  std::set<std::string> closed;
  for (const auto& [form, why] : closedForms()) closed.insert(form->name);
  for (const auto& form : moneyForms()) {
    const bool road = std::any_of(roadsToForms().begin(), roadsToForms().end(), [&](const Road* r) {
      return std::any_of(form.marks.begin(), form.marks.end(), [&](const std::string& mark) {
        if (!mark.starts_with("line:")) return mark == r->form;
        return std::any_of(r->lines.begin(), r->lines.end(), [&](const auto& line) { return line.starts_with(mark.substr(5)); });
      });
    });
    EXPECT_NE(road, closed.count(form.name) > 0) << form.name << (road ? " has a road, yet is closed" : " has no road");
  }
}

// The first-run guide, then a box on a tab that asks for the login, and the test user's login; what
// follows is the road's own.
std::string loggedInFrom(const std::string& tab, const std::string& box, const std::string& after) {
  return "wait for guide\nwait 1\nguide\ntap " + tab + "\nwait for tap " + box + "\ntap " + box +
         "\nwait for type 手机号码\ntype 手机号码 = 13800000000\ntype 登录密码 = Test1234\ntap 登录\n" + after;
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
  void walkMeaning(const std::string& road, const std::string& form, int steps, uint64_t seed = 3) {
    std::ostringstream out;
    Simulator simulator(out, &standins);
    ExploreRandom random(seed);
    ExploreForms forms(random, standins, scripted_);
    forms.mean(form);
    std::istringstream in(road);
    for (std::string line; std::getline(in, line);) {
      const auto front = screensInFront();
      lines.push_back(line);
      simulator.perform(line);
      const std::string screen = front.empty() ? std::string() : front.back();
      forms.after(line, screen);
    }
    roadRequests = standins.mainApi().http().requests().size();
    for (int i = 0; i < steps; ++i) {
      const auto front = screensInFront();
      const std::string screen = front.empty() ? std::string() : front.back();
      lines.push_back(forms.next(screen).value_or("wait 1"));
      simulator.perform(lines.back());
      forms.after(lines.back(), screen);
    }
  }

  // How many requests of the main API carried the business code (after the first `from`).
  int sent(const std::string& busid, const char* method, size_t from = 0) {
    int count = 0;
    const auto requests = standins.mainApi().http().requests();
    for (size_t i = from; i < requests.size(); ++i) {
      if (requests[i].path.find(method) != std::string::npos && requests[i].formValue("busid") == busid) ++count;
    }
    return count;
  }

  std::string walked() const {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
  }

  std::vector<std::string> lines;
  size_t roadRequests = 0;   // the requests the road of walkMeaning made
  ExploreForms::Scripted scripted_;
};

const std::string kLogin = loggedInFrom("#10233", "游戏充值卡", "wait 2\n");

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
  const std::string road = loggedInFrom("#10233", "账单号付款",
      "wait for type 请输入账单号\ntype 请输入账单号 = 88001234\nclear 手机号码\ntype 手机号码 = 1380000\n");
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
  const std::string road = loggedInFrom("#10232", "保险理财",
      "wait for tap 保险专区\ntap 保险专区\nwait for tap image:logo_bx_tpy.png\ntap image:logo_bx_tpy.png\n"
      "wait for tap 出行意外伤害保障，最高赔付十万元\ntap 出行意外伤害保障，最高赔付十万元\nwait for tap 立即投保\ntap 立即投保\n"
      "wait for type 请输入被保险人姓名\n");
  walk(road, 60);
  EXPECT_GE(sent("173", "commitTransaction"), 1) << walked();
}

TEST_F(ExploreFormsTest, AFormWhoseReceiptLeadsHomeIsTakenAgainTheWayItCame) {
  // The points card's receipt closes to the home screen: the walk comes back by the box it came by
  // (the login already passed is not asked again) and confirms the form again. (Whether the server
  // takes the same points card twice is the stand-in's: the confirm is what the walk owes.)
  const std::string road = loggedInFrom("#10233", "积分管家", "wait for type 请输入归集账号");
  walkMeaning(road, "MemberCardInputViewController", 140);
  EXPECT_GE(sent("17E", "commitTransaction"), 1) << walked();
  // Back on the box, the form opens at once (its reader waited for while it says "等待设备..."):
  // the login is not typed again.
  const std::string all = walked();
  const auto box = all.find("\ntap 积分管家\n", all.find("\ntap 积分管家\n") + 1);
  ASSERT_NE(box, std::string::npos) << all;
  const auto form = all.find("\ntype 请输入归集账号", box);
  ASSERT_NE(form, std::string::npos) << all;
  EXPECT_EQ(all.substr(box, form - box).find("手机号码"), std::string::npos) << all;
  EXPECT_NE(all.find("\ntap 下一步\n", form), std::string::npos) << all;
}

// Forms of its roads the walk means to finish, each asking a user's reading that form mode knows
// in general: a date picker kept by its bar's 确定 (its 取消 throws the date away), a number of the
// length its placeholder states ("请输入15-18位决定书号"), a chooser that also asks for a text (a
// plate's province and number); the system keyboard over the confirm closed by its return key; the
// amount pad over 下一步 closed before the confirm (not the other button it leaves in sight); a
// collection whose item is paid from a sheet, the sheet answered again on the way back; a looked-up
// bill larger than the wallet holds, whose wallet payment is refused ("余额不足"): the card is
// taken instead, its reader waited for while its row says "等待设备...", and the bill paid again on
// the next road.
struct MeantForm {
  const char* road;   // of sim/explorer-roads, whose "# form:" the walk means
  const char* busid;
  const char* method;
  int commits;        // at least
};

class ExploreMeantForms : public ExploreFormsTest, public ::testing::WithParamInterface<MeantForm> {};

TEST_P(ExploreMeantForms, AreCompletedFromWhatTheyShow) {
  const auto& roads = explorerRoads();
  const auto road = std::find_if(roads.begin(), roads.end(), [](const Road& r) { return r.name == GetParam().road; });
  ASSERT_NE(road, roads.end());
  // What the bundled scripts type (a plate's number): the walk's own knowledge of values.
  std::vector<std::vector<std::string>> scripts;
  for (const auto& name : platform::fs::list(bundledScriptsFolder())) {
    std::ifstream in(bundledScriptsFolder() / name);
    scripts.emplace_back();
    for (std::string line; std::getline(in, line);) scripts.back().push_back(line);
  }
  scripted_ = ExploreForms::scriptedValues(scripts);
  std::string lines;
  for (const auto& line : road->lines) lines += line + "\n";
  walkMeaning(lines, road->form, 140);
  EXPECT_GE(sent(GetParam().busid, GetParam().method, roadRequests), GetParam().commits) << walked();
}

INSTANTIATE_TEST_SUITE_P(Roads, ExploreMeantForms,
                         ::testing::Values(MeantForm{"TVSelfManageViewController", "M80003", "commitTransaction", 1},
                                           MeantForm{"QRCodeGoPayViewController", "17M", "commitRemitTransaction", 1},
                                           MeantForm{"CMBSwipeTransferViewController", "17R", "commitRemitTransaction", 2},
                                           MeantForm{"ReceivableViewController", "M80002", "commitRemitTransaction", 2},
                                           MeantForm{"PublicServiceViewController-inquired", "M80003", "commitTransaction", 2}),
                         [](const auto& info) {
                           std::string name = info.param.road;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });
// Every road that ends on a money form sends that form's commit on its first pass, past the road's
// own lines, as the walk that learns the road takes it (its seed, to the first pass's end:
// sim/RoadRefusals.h): a pass spent elsewhere (an agreement's page taken for the confirm, the pay
// screen left at once) leaves the road's commit unlearnt.
class FirstPassTest : public ClientOnStandinsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FirstPassTest, SendsTheCommitOfTheRoadsForm) {
  const Road* road = findRoad(GetParam());
  ASSERT_TRUE(road);
  // The forms the road ends on: of its screen, or opened by a line of it (a checkout link).
  std::set<std::string> forms;
  for (const auto& form : moneyForms()) {
    for (const auto& mark : form.marks) {
      const bool byLine = mark.starts_with("line:") && std::any_of(road->lines.begin(), road->lines.end(), [&](const auto& line) {
                            return line.starts_with(mark.substr(5));
                          });
      if (mark == road->form || byLine) forms.insert(form.name);
    }
  }
  ASSERT_FALSE(forms.empty()) << road->form;
  std::ostringstream out;
  Simulator simulator(out, &standins);
  Explorer explorer(simulator, standins, kLearningWalkSeed, road);
  std::vector<std::string> completed;
  FormsWatch watch([&](const std::string& event) {
    // The road's own lines (and the seed's) are not the pass.
    if (explorer.stepsTaken() > static_cast<int>(road->lines.size()) + 1) completed.push_back(event);
  });
  explorer.hearRecords([&](const StepRecord& record) { watch.noteRecord(record); });
  const auto each = [&](const std::string& line) { watch.noteStep(screensInFront(), line); };
  for (int i = 0; i < 150 && !explorer.formTakenOnce(); ++i) {
    ASSERT_FALSE(explorer.walk(1, each)) << explorer.finding()->kind << " on " << explorer.finding()->screen;
  }
  EXPECT_TRUE(std::any_of(completed.begin(), completed.end(), [&](const std::string& event) {
    // (The road may have sent one of its own before: the pass's is then the form's again.)
    const auto form = event.substr(event.find(' ') + 1);
    return !event.starts_with("stray ") && forms.count(form);
  })) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, FirstPassTest, ::testing::ValuesIn([] {
                           std::vector<std::string> names;
                           for (const Road* road : roadsToForms()) names.push_back(road->name);
                           return names;
                         }()),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The repayment of a card the user has no reader for: the home box, the login, the card twice.
constexpr const char* kNoCardRepaymentRoad =
    "wait for guide\nwait 1\nguide\ntap 信用卡还款\nwait for type 手机号码\ntype 手机号码 = 13800000000\n"
    "type 登录密码 = Test1234\ntap 登录\nwait for type 输入卡号\ntype 输入卡号 = 6259000000000005\n"
    "type 再次确认卡号 = 6259000000000005\nwait for type 输入金额";

TEST_F(ExploreFormsTest, AWayToPayOpenedOnThePayScreenIsTakenOnAfterAGateAndOnEveryRoad) {
  // The repayment without a card: its pay screen opens the way ("无卡还款") whose confirm asks to
  // activate the wallet first; back from the activation the walk confirms the way it opened, not
  // another, and the next road through the form pays the same way again.
  walkMeaning(kNoCardRepaymentRoad, "CCRepayInputViewController", 60);
  EXPECT_GE(sent("18M", "commitTransaction"), 2) << walked();
}

TEST_F(ExploreFormsTest, TheWayBackAnswersTheSheetItPassed) {
  // The repayment of an instalment record opens from a sheet of the record's menu: the way back
  // from the receipt's home screen chooses in that sheet as the first way did, and pays again.
  const std::string road = loggedInFrom("#10231", "账单分期",
      "wait for tap 申请分期\ntap 申请分期\nwait for tap 发卡银行\ntap 发卡银行\nwait for tap 中国建设银行\ntap 中国建设银行\n"
      "wait for type 请输入信用卡卡号\ntype 请输入信用卡卡号 = 6225880000000001\ntype 再次输入信用卡卡号 = 6225880000000001\n"
      "press hide\ntap 下一步\nwait for type 请输入密码\ntype 请输入密码 = 123456\ntap 下一步\nwait for tap 稍后还款\n"
      "tap 稍后还款\nwait for tap 账单分期\ntap 账单分期\nwait for tap 分期记录\ntap 分期记录\nwait for tap >\ntap >\n"
      "wait for sheet 信用卡还款\nsheet 信用卡还款\nwait for tap 历史\n");
  walkMeaning(road, "CreditCardRepaymentViewController", 80);
  EXPECT_GE(sent("M90000", "commitTransaction"), 2) << walked();
}

TEST_F(ExploreFormsTest, AWayToPayThatOpensNothingGivesWayToTheConfirm) {
  // The lottery's bet paid from the wallet: the pay screen's header "钱包支付" reads as a way to
  // pay but only shows or hides its section; a walk that chose it goes on with 确认付款 instead of
  // tapping it until it gives up, on its first road as on the way back.
  const std::string road = loggedInFrom("#10234", "转账",
      "wait for type 支付密码\ntype 支付密码 = 123456\ntap 确定\nwait for tap image:back_btn_normal.png\n"
      "tap image:back_btn_normal.png\nwait for tap #10233\ntap #10233\nwait for tap 彩票\ntap 彩票\n"
      "wait for tap image:btn3_0.png\ntap image:btn3_0.png\nwait for text ¥ 120.50\nwait for tap 刷新\n"
      "wait for tap image:btn1_0.png\ntap image:btn1_0.png\nwait for tap image:Buy0.png\n"
      "tap image:Buy0.png\nwait for tap 01 #1\ntap 01 #1\ntap #1 #1\ntap #2 #1\ntap #3 #1\ntap #4 #1\n"
      "tap #5 #1\ntap #6 #1\ntap 01 #2\ntap 确认\nwait for tap 确认购买\n");
  walkMeaning(road, "ColorBallBuyController", 100);
  const auto verdicts = standins.mainApi().verdicts();
  EXPECT_GE(std::count_if(verdicts.begin(), verdicts.end(),
                          [](const auto& verdict) { return verdict.method == kLotteryPaymentMethod; }),
            2)
      << walked();
}

TEST_F(ExploreFormsTest, AFieldNamedAlikeOnTwoFormsGetsTheValueOfTheScriptThroughTheFormInFront) {
  // The bank transfer's script sends 100 of "转账金额", the wallet transfer's 20.00 of the test
  // wallet's 100.00: the wallet's form takes the value its own script typed beside its other fields,
  // and so has money left to transfer again.
  scripted_ = ExploreForms::scriptedValues({
      {"type 输入卡号 = 6227001234567890123", "type 姓名 = 张三", "type 转账金额 = 100", "type 备注(选填) = 房租"},
      {"type 输入收款人手机号码 = 13800000001", "type 转账金额 = 20.00", "press hide", "type 转账说明 = 午饭"},
  });
  const std::string road = loggedInFrom("#10234", "转账",
      "wait for type 支付密码\ntype 支付密码 = 123456\ntap 确定\nwait for type 输入收款人手机号码");
  walkMeaning(road, "TransferViewController", 40);
  EXPECT_GE(sent("800004", "commitTransaction"), 2) << walked();
}

// The instalment plan's road: the plan chosen and proved by the code, to its confirm.
const std::string kInstalmentPlanRoad = loggedInFrom("#10231", "账单分期",
    "wait for tap 申请分期\ntap 申请分期\nwait for tap 发卡银行\ntap 发卡银行\nwait for tap 广发银行\ntap 广发银行\n"
    "wait for type 请输入信用卡卡号\ntype 请输入信用卡卡号 = 6225880000000001\ntype 再次输入信用卡卡号 = 6225880000000001\n"
    "press hide\ntap 下一步\nwait for type 请输入密码\ntype 请输入密码 = 123456\ntap 下一步\nwait for tap 确定\n");

TEST_F(ExploreFormsTest, AReceiptWithoutABackInItsBarIsLeftByItsOwnButton) {
  // The instalment plan paid: its receipt has no back in its bar, only "返回" and "返回首页"; form
  // mode leaves by one of them and takes the plan again.
  walkMeaning(kInstalmentPlanRoad, "VerifyStageViewController", 120);
  EXPECT_GE(sent("16X", "commitTransaction"), 2) << walked();
}

TEST_F(ExploreFormsTest, AButtonThatPutsOffConfirmsNothing) {
  // The accepted plan's page offers to pay the rest now ("立即还款") or later ("稍后还款"): a walk
  // that came to finish the plan pays now.
  walkMeaning(kInstalmentPlanRoad, "VerifyStageViewController", 120, 2);
  EXPECT_GE(sent("16X", "commitTransaction"), 2) << walked();
  EXPECT_EQ(walked().find("tap 稍后还款"), std::string::npos) << walked();
}

TEST_F(ExploreFormsTest, AWalkThatCameToFinishTheFormAnswersItsAlertsToGoOn) {
  // The repayment without a card asks to activate the wallet ("激活钱包" or "取消"): a walk that came
  // to finish the form activates it, and so pays on its first road and again on the next.
  walkMeaning(kNoCardRepaymentRoad, "CCRepayInputViewController", 40, 11);
  EXPECT_EQ(walked().find("alert 取消"), std::string::npos) << walked();
  EXPECT_GE(sent("18M", "commitTransaction"), 2) << walked();
}

TEST_F(ExploreFormsTest, AReceiptThatOnlyLeadsHomeIsLeftForHomeAndTheFormTakenAgain) {
  // The bill number's receipt offers 返回首页 alone: a walk that came to pay the bill leaves it
  // so (its record let go as the page's own way) and comes back to the form by the box it came by.
  const std::string road = loggedInFrom("#10233", "账单号付款", "wait for type 请输入账单号\n");
  walkMeaning(road, "BillNumberRemittanceVeiwController", 60);
  EXPECT_GE(sent("M20013", "commitTransaction"), 2) << walked();
}

TEST_F(ExploreFormsTest, AScannedBillThatOnlyConfirmsIsPaidAndPaidAgain) {
  // The scanned bill's page shows the bill and 下一步, nothing to fill: a walk that came to pay it
  // takes it as a form all the same.
  const std::string road = loggedInFrom("#10232", "扫一扫",
      "wait for text 将二维码图案放在取景框内，即可自动扫描\nscan bill 8800123 1999\nwait for tap 下一步\n");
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
