// The lottery's payment from the wallet, paid through its own screens against both stand-ins and
// judged on the wire: the balls picked and the multiple chosen on the double-colour ball's screens,
// "确认购买" on the bet list, the host's multi-pay screen paying from the wallet with the pay
// password, and the bet order the lottery sends its own server with the signed wallet fields. The
// amount the pay screen showed is the amount the wallet fields carry and the order's total; the
// lottery charges no fee, so the wallet pays that amount alone; the order names the bets, the
// multiple and the period the user chose and the pay screen showed. There is no receipt: the game
// screens close for the purchase page. The lottery's server checks the fields' MAC under the key
// the main API issued to the virtual terminal, and takes the payment from the user's one wallet.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commits/testing/CommitAmounts.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/LotteryEntry.h"
#include "lottery/core/BuyTicketViewController.h"
#include "lottery/core/LotteryScreens.h"
#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/TabBarController.h"
#include "lottery/ssq/ColorBallBuyController.h"
#include "lottery/ssq/ColorBallScreens.h"
#include "lottery/ssq/ColorBallViewController.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/PayScreens.h"
#include "pay/testing/PayStandinTest.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/Settle.h"
#include "standin/LotteryStandin.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/WalletRoutes.h"

namespace nvx {
namespace {

using platform::Strings;
using testing::amount12;

constexpr const char* kPayPassword = "123456";
constexpr int kBetOrder = 1524;

struct LotteryCommitRow {
  const char* busid;            // the wallet payment's business code
  int hallStyle;                // the game's style in the hall
  std::vector<int> front, back;  // the balls the user picks
  int multiple;                 // the multiple chosen on the bet list
  int64_t totalYuan;            // what those bets cost: 2 yuan a bet, times the multiple
  const char* lotteryId;        // the game's id on the order
  const char* bets;             // the order's bets, as the picks make them
  std::string name;             // for the test's name
};

class LotteryCommitTable : public testing::PayStandinTest, public ::testing::WithParamInterface<LotteryCommitRow> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startStandin(false));
    pay::registerScreens();
    lottery::registerScreens();
    lottery::ssq::registerScreens();
    recordReceipts();
    {
      auto lock = server->lock();
      auto& wallet = server->feature<standin::WalletState>();
      wallet.payPassword = kPayPassword;
      wallet.asksPayPassword = true;
    }
    // An active wallet whose payments ask for the pay password, its virtual terminal signed in.
    User& user = User::currentUser();
    user.setUserId("U7");
    user.setCustlev("1");
    user.setStatus(true);
    user.setHasPwd(true);
    user.setIsAsk(true);
    user.setPan("6288000000000001");
    user.setGiftno("6288000000000099");
    user.setPsamNo(std::string(standin::fixture::kVirtualTermid));
    TerminalManager signer;
    ASSERT_TRUE(signer.virtualTermSignWithViewController(services->root, {}));

    // The lottery's server checks an order's wallet fields under the key the main API issued to
    // the virtual terminal, and takes the payment from the user's one wallet.
    lotteryServer = std::make_unique<standin::LotteryStandin>();
    ASSERT_TRUE(lotteryServer->start().isOk());
    lotteryServer->script([main = server.get()](standin::LotteryStandin::Script& s) {
      s.terminalMacKey = [main](const std::string& termid) {
        auto keys = main->issuedKeys(termid);
        return keys ? keys->mac : std::string();
      };
      s.wallet = standin::sharedWalletOf(*main);
    });
    lottery::LotteryServerConfig::current().setBase(lotteryServer->baseAddress());
  }
  void TearDown() override {
    if (lotteryServer) lotteryServer->stop();
    PayStandinTest::TearDown();
  }

  // Until the lottery's server has answered count messages of that code and the replies are read.
  bool answered(int code, size_t count) {
    const bool ok = await([&] { return lotteryServer->messages(code).size() >= count; });
    platform::testing::settleIo(platform::testing::kHangGuard);
    settle(0.5);
    return ok;
  }
  // The screen the user sees: the lottery's games run on a navigation stack of their own.
  std::shared_ptr<platform::ui::ViewController> shown() const { return inspector().topScreen(); }
  int64_t balanceFen() {
    auto lock = server->lock();
    return server->feature<standin::MultiPayState>().balanceFen;
  }

  // From the host's entry to the multi-pay screen: the session handed over, the lottery's root, the
  // game from the hall, the balls, the bet list with its multiple and the agreement, "确认购买".
  std::shared_ptr<NVXMultPayViewController> toPayScreen(const LotteryCommitRow& row) {
    auto stuck = [&](const char* where) {
      ADD_FAILURE() << "stuck at " << where << "; on top: " << shown()->className() << "\n" << inspector().render();
      return nullptr;
    };
    feature<LotteryEntry>()->setLotterySession(
        {std::string(standin::fixture::kUserToken), std::string(standin::fixture::kLoginName), "42;T9"});
    auto root = std::dynamic_pointer_cast<lottery::TabBarController>(
        ScreenRegistry::shared().create(lottery::TabBarController::kClassName));
    if (!root) return stuck("the lottery's root");
    services->navigation->push(root, true);
    if (!answered(1505, 1) || !answered(1301, 1)) return stuck("the lottery's login and hall");
    root->buyTicketController()->pushLotteryViewControllerWithLotteryStyle(row.hallStyle);
    if (!answered(1336, 1)) return stuck("the game's chase periods");
    auto picker = std::dynamic_pointer_cast<lottery::ssq::ColorBallViewController>(shown());
    if (!picker) return stuck("the picking screen");
    for (int n : row.front) {
      if (!inspector().tapControl(*picker->redButton(n - 1)).isOk()) return stuck("a red ball");
    }
    for (int n : row.back) {
      if (!inspector().tapControl(*picker->blueButton(n - 1)).isOk()) return stuck("a blue ball");
    }
    picker->addRedBlue();
    settle(0.5);
    auto list = std::dynamic_pointer_cast<lottery::ssq::ColorBallBuyController>(shown());
    if (!list) return stuck("the bet list");
    list->popPicker();
    if (!inspector().pick(*list->picker(), 0, row.multiple - 1).isOk()) return stuck("the multiple");
    settle(0.5);
    if (!inspector().tap("确定").isOk()) return stuck("the multiple's 确定");
    settle(0.5);
    list->chooseBox();
    list->addRedBlue();
    settle(0.5);
    auto pay = std::dynamic_pointer_cast<NVXMultPayViewController>(shown());
    if (!pay) return stuck("确认购买");
    // The screen's requests (the pay types, the wallet's accounts) answered, their spinners gone.
    if (!pump([&] { return pay->walletManager() && pay->walletManager()->isShowInitAmount() && !spinnerShown(); }, 10)) {
      return stuck("the wallet's accounts");
    }
    return pay;
  }

  std::unique_ptr<standin::LotteryStandin> lotteryServer;
};

std::optional<std::string> shownText(const NVXMultPayViewController& pay, const std::string& label) {
  for (const auto& row : pay.info()->labelSource()) {
    if (row->leftValue() == label) return row->rightValue();
  }
  return std::nullopt;
}

std::optional<int64_t> shownAmount(const NVXMultPayViewController& pay, const std::string& label) {
  for (const auto& row : pay.info()->labelSource()) {
    if (row->leftValue() == label) return row->amount();
  }
  return std::nullopt;
}

TEST_P(LotteryCommitTable, TheWalletFieldsAndTheOrderCarryTheAmountShownAndTheBetsChosen) {
  const LotteryCommitRow& row = GetParam();
  const int64_t before = balanceFen();
  auto pay = toPayScreen(row);
  ASSERT_TRUE(pay) << "on top: " << shown()->className() << " " << prompt().value_or("") << callLog();
  ASSERT_TRUE(lotteryServer->messages(kBetOrder).empty());

  // What the pay screen showed: the bets' cost (no fee: the lottery charges none), the multiple
  // chosen and the period on sale.
  const auto amount = shownAmount(*pay, Strings::localized("PayCardAmount"));
  ASSERT_TRUE(amount);
  EXPECT_EQ(*amount, row.totalYuan * 100);
  std::vector<testing::ShownRow> rows;
  for (const auto& r : pay->info()->labelSource()) rows.push_back({r->leftValue(), r->amount(), r->isNumber()});
  EXPECT_EQ(testing::unjudgedMoneyRows(rows, {Strings::localized("PayCardAmount")}), std::vector<std::string>{})
      << "money rows the table does not judge";
  EXPECT_EQ(shownText(*pay, "倍投数"), std::to_string(row.multiple));
  const auto period = shownText(*pay, "期次");
  ASSERT_TRUE(period && !period->empty());

  // The pay password on the screen's keypad, "确认付款": the fields go back to the bet list, which
  // logs in again and sends its order.
  ASSERT_TRUE(pay->isWalletPayExpand());
  typePin(*pay, kPayPassword);
  ASSERT_TRUE(pay->doneButton()->tap());
  ASSERT_TRUE(answered(kBetOrder, 1)) << callLog();
  settle(1);

  const auto orders = lotteryServer->betOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].verdict, "ok");
  EXPECT_EQ(orders[0].result, 1);

  // The order: the bets, the multiple and the period chosen, the total shown.
  EXPECT_EQ(orders[0].lotteryId, row.lotteryId);
  EXPECT_EQ(orders[0].bets, row.bets);
  EXPECT_EQ(orders[0].multiple, std::to_string(row.multiple));
  EXPECT_EQ(orders[0].period, *period);
  EXPECT_EQ(orders[0].chase, "0");
  EXPECT_EQ(orders[0].totalYuan, std::to_string(*amount / 100));

  // The wallet fields it carried: the lottery's payment of the amount shown, from the wallet, with
  // the pay password.
  const auto sent = lotteryServer->messages(kBetOrder);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_FALSE(sent[0].fields.empty());
  const auto payment = platform::json::parse(sent[0].fields.back());
  ASSERT_TRUE(payment && payment->is_object()) << sent[0].fields.back();
  auto on = [&](const char* name) { return platform::json::textOnly(*payment, name).value_or("<absent>"); };
  EXPECT_EQ(on("busid"), row.busid);
  EXPECT_EQ(on("amount"), amount12(*amount)) << "the amount shown";
  EXPECT_EQ(on("type"), "ZX");
  EXPECT_EQ(on("pan"), User::currentUser().pan());
  EXPECT_EQ(on("famount"), "");
  EXPECT_NE(on("pinkey"), "");

  // The wallet paid the amount shown, with the password, and no more.
  EXPECT_EQ(before - balanceFen(), *amount);
  auto lock = server->lock();
  const auto& taken = server->feature<standin::MultiPayState>().commits;
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].amountFen, *amount);
  EXPECT_EQ(taken[0].busid, row.busid);
  EXPECT_TRUE(taken[0].withPin);
}

void PrintTo(const LotteryCommitRow& row, std::ostream* os) { *os << row.busid << " " << row.name; }

// Seven red balls and one blue are seven bets of two yuan; at a multiple of 3, 42 yuan.
INSTANTIATE_TEST_SUITE_P(EveryCommit, LotteryCommitTable,
                         ::testing::Values(LotteryCommitRow{"17K", 1, {1, 2, 3, 4, 5, 6, 7}, {1}, 3, 42, "001",
                                                            "01,02,03,04,05,06,07#01-02-7", "ColorBall"}),
                         testing::rowName<LotteryCommitRow>);

}  // namespace
}  // namespace nvx
