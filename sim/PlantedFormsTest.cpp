// Faults planted behind a filled money form and on the roads are found by the explorer's walk of
// the CI budget (every seed in turn, 150 steps each, as ExplorerSeeds walks; each plant on two seeds
// or more): a crash on a form's second confirm, after the user came back to it, a crash on its
// first, a refused inquiry that ends with nothing shown (in two forms, and in a query screen on the
// road before a form), a refused inquiry told only by a prompt of another thing, a refused commit
// on the pay screen that ends with nothing shown, a commit whose reply was lost shown as a plain
// failure with its record cleared, a request a form sends on its own as it opens, before its
// spinner is up, swallowed, a refused check swallowed on a road that ends on no money form, a
// saved car's deletion swallowed (a request only the fines' saved cars' road sends), and the
// mall's order lost and shown as failed, its record dropped. Each is planted in a copy of a
// screen (sim/testing/PlantedForms.h) that the program planted-walk registers in place of the
// real one; it walks the seeds of the roads to the plant (those that refuse a request at the
// plant's screen first) and the test stops at the second that finds it. PlantedByHand shows each plant found when its screen is driven by hand.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Sandbox.h"
#include "sim/RoadRefusals.h"
#include "sim/testing/PlantedJudgements.h"
#include "sim/testing/PlantedForms.h"
#include "sim/testing/PlantedWalkRun.h"

namespace nvx::sim {
namespace {

using namespace testing::walk;

// Each plant driven by hand: the script that completes the form finds the plant's fault, and the
// same script on the real form (nvx-sim --check) finds nothing. So a walk that misses a plant
// misses a fault that is there.
struct ByHand {
  const char* plant;
  std::vector<std::string> lines;
};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all = {"wait for guide", "wait 1", "guide"};
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::vector<std::string> kPhoneRemittanceFilled = {
    "tap #10232", "wait for tap 手机号汇款", "tap 手机号汇款", "wait for type 手机号码", "type 手机号码 = 13800000000",
    "type 登录密码 = Test1234", "tap 登录", "wait for type 收款手机号", "type 收款手机号 = 13912345678",
    "type 确认收款手机号 = 13912345678", "type 汇款金额 = 100.00"};

// The transfer's first lines: to the form behind the login.
const std::vector<std::string> kTransferOpened = {"tap #10232", "wait for tap 转账汇款", "tap 转账汇款",
                                                  "wait for type 手机号码", "type 手机号码 = 13800000000",
                                                  "type 登录密码 = Test1234"};
const std::vector<std::string> kTransferFilled = {
    "tap 登录", "wait for tap 开户银行", "tap 开户银行", "wait for tap 中国建设银行", "tap 中国建设银行",
    "wait for type 输入卡号", "type 输入卡号 = 6227001234567890123", "type 再次确认卡号 = 6227001234567890123",
    "type 姓名 = 张三", "type 转账金额 = 100", "press hide"};

// The fines' saved cars' road up to a car's deletion, its refusal set up: the car added and
// changed, its editor opened again, "删除" tapped and confirmed.
std::vector<std::string> carDeletionRefused() {
  auto [lines, comments] = readScriptFile(checkoutPath("sim/explorer-roads/TVCarEditAndNewViewController.txt"));
  const auto confirm = std::find(lines.begin(), lines.end(), "wait for alert 删除");
  if (confirm == lines.end() || confirm - lines.begin() < 1) return {};
  lines.erase(confirm - 1, lines.end());
  lines.insert(lines.end(), {"refuse next deleteCarsInfo 3009 删除失败", "tap 删除", "wait for alert 删除", "alert 删除",
                             "wait 1", "wait 1", "wait 1", "wait 1"});
  return lines;
}

// The double-colour ball's road to its bet list, the bet paid from the wallet with its order's
// connection dropped before the lottery had it, then the time-out page's way to the bet records.
std::vector<std::string> betDroppedThenRecords() {
  auto [lines, comments] = readScriptFile(checkoutPath("sim/explorer-roads/ColorBallBuyController.txt"));
  lines.insert(lines.end(), {"tap 确认购买", "wait 0.5", "tap image:w_payment_wallet_arrow_selected.png",
                             "refuse next lottery:1524 drop", "tap 确认付款", "wait for tap 投注记录", "tap 投注记录",
                             "wait 1", "wait 1"});
  return lines;
}

class PlantedByHand : public ::testing::TestWithParam<ByHand> {};

TEST_P(PlantedByHand, IsFoundWhereTheRealFormIsSound) {
#if defined(__SANITIZE_THREAD__)
  // planted-walk does not place its sanitizer reports where the gate reads them per program: the
  // plants are the default suite's, as the walk of the CI budget is.
  GTEST_SKIP() << "the plants are judged in the default suite";
#endif
  const auto* plant = testing::findAnyPlant(GetParam().plant);
  ASSERT_TRUE(plant);
  const fs::path script = platform::Sandbox::root() / "by-hand.txt";
  {
    std::ofstream out(script);
    for (const auto& line : GetParam().lines) out << line << "\n";
  }
  const WalkEnd planted = runProgram(plantedWalkProgram(), plant->name + " --script " + script.string());
  if (plant->kind == "crash") {
    EXPECT_NE(planted.status, 0);
    EXPECT_NE(planted.err.find(testing::kPlantedCrashNote), std::string::npos) << planted.out << planted.err;
  } else {
    EXPECT_EQ(planted.status, 3) << planted.out << planted.err;
    const auto at = planted.out.find("finding\t" + plant->kind + "\t" + plant->screen + "\t");
    ASSERT_NE(at, std::string::npos) << planted.out;
    EXPECT_NE(planted.out.find(plant->says, at), std::string::npos) << planted.out;
  }
  const WalkEnd real = runProgram(plantedWalkProgram().parent_path() / "nvx-sim", "--check " + script.string());
  EXPECT_EQ(real.status, 0) << real.out << real.err;
}

INSTANTIATE_TEST_SUITE_P(
    Plants, PlantedByHand,
    ::testing::Values(
        // Confirmed, back from the pay screen, confirmed again.
        ByHand{"second-confirm-crash-phone-remittance",
               joined({kPhoneRemittanceFilled,
                       {"tap 下一步", "wait for tap image:back_btn_normal.png", "tap image:back_btn_normal.png",
                        "wait for tap 下一步", "tap 下一步", "wait 3"}})},
        ByHand{"first-confirm-crash-transfer", joined({kTransferOpened, kTransferFilled, {"tap 下一步", "wait 3", "wait 3"}})},
        // The inquiry refused: the real form prompts the server's text.
        ByHand{"silent-inquiry-phone-remittance",
               joined({kPhoneRemittanceFilled,
                       {"refuse next queryTrans 3009 账单已过期", "tap 下一步", "wait 1", "wait 1", "wait 1", "wait 1",
                        "wait 1"}})},
        ByHand{"silent-inquiry-alipay-payment",
               joined({{"tap #10233", "wait for tap 支付宝付款", "tap 支付宝付款", "wait for type 手机号码",
                        "type 手机号码 = 13800000000", "type 登录密码 = Test1234", "tap 登录",
                        "wait for type 请输入支付宝交易号", "type 请输入支付宝交易号 = 2014123100001",
                        "type 请输入付款金额 = 100.00", "press hide", "refuse next queryTrans 3009 账单已过期", "tap 下一步",
                        "wait 1", "wait 1", "wait 1", "wait 1", "wait 1"}})},
        // The commit refused on the pay screen: the real screen opens the failure page.
        ByHand{"silent-commit-tenpay-recharge",
               joined({{"tap #10233", "wait for tap 充值", "tap 充值", "wait for tap 财付通充值", "tap 财付通充值",
                        "wait for type 手机号码", "type 手机号码 = 13800000000", "type 登录密码 = Test1234", "tap 登录",
                        "wait for type 请输入财付通账号", "type 请输入财付通账号 = 12345678", "type 请输入充值金额 = 100.00",
                        "press hide", "tap 下一步", "wait 3", "swipe", "type 请输入借记卡密码 = 123456",
                        "refuse next commitTransaction bill", "tap 确认付款", "wait 1", "wait 1", "wait 1", "wait 1"}})},
        // The commit's reply lost after the server booked it: the real screen opens the time-out
        // page, which keeps the payment's record.
        ByHand{"lost-commit-failed-alipay-recharge",
               joined({{"tap #10233", "wait for tap 充值", "tap 充值", "wait for tap 支付宝充值", "tap 支付宝充值",
                        "wait for type 手机号码", "type 手机号码 = 13800000000", "type 登录密码 = Test1234", "tap 登录",
                        "wait for type 请输入充值金额", "type 请输入充值金额 = 100.00", "press hide", "tap 下一步",
                        "wait 3", "swipe",
                        "type 请输入借记卡密码 = 123456", "refuse next commitTransaction lost", "tap 确认付款", "wait 1",
                        "wait 1", "wait 1"}})},
        // The Alipay top-up's inquiry refused: the real form prompts the server's text, the
        // planted one a prompt of another thing.
        ByHand{"inquiry-told-otherwise-alipay-recharge",
               joined({{"tap #10233", "wait for tap 充值", "tap 充值", "wait for tap 支付宝充值", "tap 支付宝充值",
                        "wait for type 手机号码", "type 手机号码 = 13800000000", "type 登录密码 = Test1234", "tap 登录",
                        "wait for type 请输入充值金额", "type 请输入充值金额 = 100.00", "press hide",
                        "refuse next queryTrans 3009 账单已过期", "tap 下一步", "wait 1", "wait 1", "wait 1", "wait 1"}})},
        // The query before the fine order's form refused: the real query prompts the server's text.
        ByHand{"silent-query-before-fine-order",
               joined({{"tap #10233", "wait for tap 交罚办理", "tap 交罚办理", "wait for type 手机号码",
                        "type 手机号码 = 13800000000", "type 登录密码 = Test1234", "tap 登录", "wait for tap 查询办理",
                        "tap 查询办理", "wait for tap 违章城市", "tap 违章城市", "wait for type #1201", "type #1201 = gz",
                        "wait for tap 广州 #2", "tap 广州 #2", "wait for tap 车牌号码", "tap 车牌号码", "wait for type #1301",
                        "type #1301 = A12345", "tap 完成", "wait for type 请输入发动机号后6位",
                        "type 请输入发动机号后6位 = 778899", "tap 车辆类型", "wait for tap 小型汽车", "tap 小型汽车",
                        "wait for tap 查询", "refuse next getViolationsInfo 3009 查询失败", "tap 查询", "wait 1", "wait 1",
                        "wait 1", "wait 1"}})},
        // The fee rules the transfer form asks as it opens refused: the real form prompts the
        // server's text.
        ByHand{"fee-rules-before-spinner-transfer",
               joined({kTransferOpened,
                       {"refuse next getFee 3009 查询失败", "tap 登录", "wait for tap 开户银行", "wait 1", "wait 1",
                        "wait 1"}})},
        // The day-limit check on Next refused: the real form prompts the server's text.
        ByHand{"silent-day-limit-transfer",
               joined({kTransferOpened, kTransferFilled,
                       {"refuse next checkAmountLimit 3009 超出限额", "tap 下一步", "wait 1", "wait 1", "wait 1",
                        "wait 1"}})},
        // A bill paid from its QR code, the commit's reply lost after the server booked it: the
        // real screen opens the time-out page, which keeps the payment's record; the planted one
        // the receipt "付款成功".
        ByHand{"lost-commit-made-qr-bill",
               joined({{"tap #10232", "wait for tap 扫一扫", "tap 扫一扫", "wait for type 手机号码",
                        "type 手机号码 = 13800000000", "type 登录密码 = Test1234", "tap 登录",
                        "wait for text 将二维码图案放在取景框内，即可自动扫描", "scan bill 8800123 1999",
                        "wait for text 您扫描的是诺维萨账单二维码", "wait for tap 下一步", "tap 下一步",
                        "wait for text 请刷银行卡", "swipe", "wait for tap 重新刷卡", "type 请输入银行卡密码 =",
                        "press 123456", "refuse next commitTransaction lost", "tap 确认付款", "wait 1", "wait 1",
                        "wait 1"}})},
        // The mall's order lost after the mall made it: the real screen says its outcome is
        // unknown and keeps its record.
        ByHand{"lost-order-failed-mall",
               joined({{"tap #10236", "wait for tap 每周特惠", "tap 每周特惠", "wait for text 敬请期待...", "scroll",
                        "pull up", "wait for tap row 9", "tap row 9", "wait for tap 立即购买", "tap 立即购买",
                        "wait for tap 音频", "tap 音频", "wait for tap 下一步", "tap 下一步", "wait for type 手机号码",
                        "type 手机号码 = 13800000000", "type 登录密码 = Test1234", "tap 登录", "wait for text 商品件数：",
                        "wait for tap 付款", "refuse next mall:createorder lost", "tap 付款", "wait 1", "wait 1",
                        "wait 1", "tap image:back_btn_normal.png", "wait 1"}})},
        // The mall's order lost after the mall made it, "付款" tapped again: the real screen looks
        // the user's orders up and bills the order it finds.
        ByHand{"ordered-again-unasked-mall",
               joined({{"tap #10236", "wait for tap 每周特惠", "tap 每周特惠", "wait for text 敬请期待...", "scroll",
                        "pull up", "wait for tap row 9", "tap row 9", "wait for tap 立即购买", "tap 立即购买",
                        "wait for tap 音频", "tap 音频", "wait for tap 下一步", "tap 下一步", "wait for type 手机号码",
                        "type 手机号码 = 13800000000", "type 登录密码 = Test1234", "tap 登录", "wait for text 商品件数：",
                        "wait for tap 付款", "refuse next mall:createorder lost", "tap 付款", "wait 3",
                        "wait for tap 付款", "tap 付款", "wait 1", "wait 1"}})},
        // A saved car's deletion refused: the real editor prompts that it failed.
        ByHand{"silent-car-deletion-fines", carDeletionRefused()},
        // The outlet map's city table, asked as the map opens, answered that the login expired:
        // the real map says nothing and shows the outlets around the user.
        // A bet whose order never reached the lottery, told in doubt, its page left for the bet
        // records: the real records say nothing of it but their list.
        ByHand{"placed-unlisted-bet-records-lottery", betDroppedThenRecords()},
        ByHand{"city-table-expiry-told-outlet-map",
               joined({{"tap #10233", "wait for tap 网点地图", "refuse next getMapCityList 1012", "tap 网点地图",
                        "wait 1", "wait 1", "wait 1"}})}),
    [](const ::testing::TestParamInfo<ByHand>& info) {
      std::string name = info.param.plant;
      std::erase(name, '-');
      return name;
    });

class PlantedWalkFinds : public ::testing::TestWithParam<std::string> {};

TEST_P(PlantedWalkFinds, TheFaultPlantedInTheFormOnTwoSeeds) {
#if defined(__SANITIZE_THREAD__)
  // Several times slower under ThreadSanitizer: the CI budget's walk is the default suite's, as
  // ExplorerSeeds' is.
  GTEST_SKIP() << "the walk of the CI budget runs in the default suite";
#endif
  ASSERT_TRUE(fs::exists(plantedWalkProgram()));
  const auto* plant = testing::findAnyPlant(GetParam());
  ASSERT_TRUE(plant);
  std::vector<int> foundBy;
  ASSERT_NO_FATAL_FAILURE(walkUntilFoundTwice(*plant, foundBy));
  std::string seeds;
  for (const int seed : foundBy) seeds += " " + std::to_string(seed);
  std::cout << "found by seeds" << seeds << std::endl;
  EXPECT_GE(foundBy.size(), 2u) << "the walks of seeds " << kFirstSeed << " to " << kLastSeed << " (" << kSteps
                                << " steps) on " << plant->roadsWalked() << " found the " << plant->kind
                                << " planted in it on" << (seeds.empty() ? " none" : seeds);
}

INSTANTIATE_TEST_SUITE_P(SecondConfirmCrash, PlantedWalkFinds, ::testing::Values("second-confirm-crash-phone-remittance"));
INSTANTIATE_TEST_SUITE_P(FirstConfirmCrash, PlantedWalkFinds, ::testing::Values("first-confirm-crash-transfer"));
INSTANTIATE_TEST_SUITE_P(SilentInquiry, PlantedWalkFinds,
                         ::testing::Values("silent-inquiry-phone-remittance", "silent-inquiry-alipay-payment"));
INSTANTIATE_TEST_SUITE_P(SilentCommit, PlantedWalkFinds, ::testing::Values("silent-commit-tenpay-recharge"));
INSTANTIATE_TEST_SUITE_P(InquiryToldOtherwise, PlantedWalkFinds, ::testing::Values("inquiry-told-otherwise-alipay-recharge"));
INSTANTIATE_TEST_SUITE_P(LostCommitFailed, PlantedWalkFinds, ::testing::Values("lost-commit-failed-alipay-recharge"));
// A request sent on the road before the money form's screen: its pairs are refused on the seeds of
// the road that sends it within the lines it shares with the form's road and is listed before it (the
// fine order's mailing addresses: sim/road-requests.txt lists the query "as" that road).
INSTANTIATE_TEST_SUITE_P(SilentBeforeTheForm, PlantedWalkFinds, ::testing::Values("silent-query-before-fine-order"));
// A request the client sends on its own as a screen opens, before its spinner is up.
INSTANTIATE_TEST_SUITE_P(SwallowedBeforeItsSpinner, PlantedWalkFinds, ::testing::Values("fee-rules-before-spinner-transfer"));
// A request refused on a road that ends on no money form.
INSTANTIATE_TEST_SUITE_P(SilentOnARoadToNoForm, PlantedWalkFinds, ::testing::Values("silent-day-limit-transfer"));
// A request only the fines' saved cars' road sends, on a road to no money form.
INSTANTIATE_TEST_SUITE_P(SilentOnlyOnItsRoad, PlantedWalkFinds, ::testing::Values("silent-car-deletion-fines"));
// An expired login told in another failure's words.
INSTANTIATE_TEST_SUITE_P(ExpiryToldOtherwise, PlantedWalkFinds, ::testing::Values("expiry-told-as-network-transfer"));
// A commit whose reply was lost, shown as made with its record kept.
INSTANTIATE_TEST_SUITE_P(LostCommitMade, PlantedWalkFinds, ::testing::Values("lost-commit-made-direct-charge"));
// A method a screen sends twice, its second call's refusal swallowed.
INSTANTIATE_TEST_SUITE_P(SecondCallSilent, PlantedWalkFinds, ::testing::Values("second-amounts-silent-mobile-recharge"));
// An order of another server than the main API's, lost and shown as failed.
INSTANTIATE_TEST_SUITE_P(LostOrderFailed, PlantedWalkFinds, ::testing::Values("lost-order-failed-mall"));
// How a refusal is told (sim/testing/PlantedJudgements.h), one suite each: each walks its seeds on
// its own, beside the others.
INSTANTIATE_TEST_SUITE_P(ExpiryOnTheAsynchronousRoad, PlantedWalkFinds,
                         ::testing::Values("expiry-async-road-day-limit-transfer"));
INSTANTIATE_TEST_SUITE_P(ExpiryInFixedWords, PlantedWalkFinds, ::testing::Values("expiry-fixed-words-day-limit-transfer"));
INSTANTIATE_TEST_SUITE_P(InDoubtLaterMade, PlantedWalkFinds, ::testing::Values("in-doubt-later-made-alipay-payment"));
INSTANTIATE_TEST_SUITE_P(NeverMadeShownMade, PlantedWalkFinds, ::testing::Values("never-made-order-shown-made-mall"));
INSTANTIATE_TEST_SUITE_P(SuccessBesideTelling, PlantedWalkFinds,
                         ::testing::Values("success-beside-telling-day-limit-transfer"));
// One intent, one order: an order in doubt sent again at the next tap with nothing asked of it, on
// the mall and on a card's pay screen.
INSTANTIATE_TEST_SUITE_P(OrderedAgainUnasked, PlantedWalkFinds, ::testing::Values("ordered-again-unasked-mall"));
INSTANTIATE_TEST_SUITE_P(PaidAgainUnasked, PlantedWalkFinds, ::testing::Values("paid-again-unasked-tenpay-recharge"));
// Words of a payment made that come and go within a step.
INSTANTIATE_TEST_SUITE_P(MadeFlashed, PlantedWalkFinds, ::testing::Values("made-flashed-alipay-recharge"));
// An expired login told with a retry offered beside it, and prompted twice at once.
INSTANTIATE_TEST_SUITE_P(RetryBesideRelogin, PlantedWalkFinds, ::testing::Values("retry-beside-relogin-day-limit-transfer"));
INSTANTIATE_TEST_SUITE_P(ExpiryPromptedTwice, PlantedWalkFinds, ::testing::Values("expiry-prompted-twice-day-limit-transfer"));
// A request the client sends on its own, whose failures pass in silence, telling an expired login.
INSTANTIATE_TEST_SUITE_P(SilentExpiryTold, PlantedWalkFinds, ::testing::Values("city-table-expiry-told-outlet-map"));
// A bet in doubt said to be placed by the records its page of doubt leads to.
INSTANTIATE_TEST_SUITE_P(PlacedUnlisted, PlantedWalkFinds, ::testing::Values("placed-unlisted-bet-records-lottery"));
// Every plant of the judgements has its suite above.
TEST(PlantedJudgements, EachHasItsWalk) {
  const std::set<std::string> walked = {"expiry-async-road-day-limit-transfer", "expiry-fixed-words-day-limit-transfer",
                                        "in-doubt-later-made-alipay-payment", "never-made-order-shown-made-mall",
                                        "success-beside-telling-day-limit-transfer", "ordered-again-unasked-mall",
                                        "paid-again-unasked-tenpay-recharge", "made-flashed-alipay-recharge",
                                        "retry-beside-relogin-day-limit-transfer",
                                        "expiry-prompted-twice-day-limit-transfer",
                                        "city-table-expiry-told-outlet-map", "placed-unlisted-bet-records-lottery"};
  for (const auto& plant : testing::judgementPlants()) EXPECT_TRUE(walked.count(plant.name)) << plant.name;
}

}  // namespace
}  // namespace nvx::sim
