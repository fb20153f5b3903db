// The multi-pay screen and its parts against scripted wallet operations: the section header, the
// pay-method state and its query chain, the sections the screen shows, the red-packet choice, the
// wallet commit's fields and routing, the recharge trip and the lottery's hand-back.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "app/ui/HudExt.h"
#include "core/crypto/EncryptTool.h"
#include "core/session/User.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/SeriesCounter.h"
#include "core/testing/CipherTestOracle.h"
#include "net/DataStatisticsMap.h"
#include "net/NetUiHooks.h"
#include "net/testing/ScopedNetUiHooks.h"
#include "net/PaymentJournal.h"
#include "net/ServerConfig.h"
#include "pay/CheckoutData.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/PayScreens.h"
#include "pay/PayTableHeaderView.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwiperCommitFailViewController.h"
#include "pay/WalletManager.h"
#include "pay/testing/PayScreenTest.h"
#include "pay/testing/HeadsetWatch.h"
#include "pay/testing/NarrowStatusRow.h"
#include "pay/testing/PayTestSupport.h"
#include "pay/testing/ScriptedMainApi.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/testing/FullDisk.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "reader/ReaderModels.h"
#include "reader/SwiperDriverFactory.h"
#include "reader/SwiperUtil.h"

namespace nvx {
namespace {

using platform::Json;
using platform::RunLoop;
using platform::Strings;
using platform::net::PostField;
using platform::ui::AlertView;
using platform::ui::Hud;
using testing::PayTestServices;
using testing::RecordingResultScreen;
using testing::ScriptedPayDriver;

constexpr const char* kVirtualTerminal = "VT00000000000001";
constexpr const char* kClearTpk = "0123456789ABCDEFFEDCBA9876543210";
constexpr const char* kClearPik = "1111222233334444AAAABBBBCCCCDDDD";
constexpr const char* kClearMac = "5555666677778888999900001111AAAA";

std::optional<std::string> valueOf(const std::vector<PostField>& fields, std::string_view key) {
  std::optional<std::string> value;
  for (const auto& f : fields) {
    if (f.key == key) value = f.value;
  }
  return value;
}

// A view in the tree under root shows exactly this text.
bool hasText(const std::shared_ptr<platform::ui::View>& root, std::string_view text) {
  if (!root) return false;
  if (root->displayText() == std::optional<std::string>(text)) return true;
  for (const auto& v : root->subviews()) {
    if (hasText(v, text)) return true;
  }
  return false;
}

// The wallet's virtual terminal signed in: its id and clear keys in the session.
void signInVirtual() {
  User& user = User::currentUser();
  std::string transport(EncryptTool::getXorString().view());
  user.setPsamNo(kVirtualTerminal);
  user.setVpsamTPK(Json{{kVirtualTerminal, testing::tripleDesEncrypt(transport, kClearTpk)}});
  user.setVpsamPIK(Json{{kVirtualTerminal, testing::tripleDesEncrypt(kClearTpk, kClearPik)}});
  user.setVpsamMAC(Json{{kVirtualTerminal, testing::tripleDesEncrypt(kClearTpk, kClearMac)}});
  ASSERT_TRUE(user.vpsamPIK());
}

// --- the wallet's answers --------------------------------------------------------------------------

// What the main-API stand-in answers the pay-method query ("queryPayType") and the wallet's queries
// ("queryTrans": red packets 130002, balance 110001): routes of the test's own, reading these under
// the stand-in's lock. What the client asked is read from the stand-in's request log.
struct MultiPayAnswers {
  // The data of a "0000", or the text of a refusal.
  struct Answer {
    Json data;
    std::optional<std::string> refusal;
  };
  static Answer allows(bool card, bool balance, bool gift = true) {
    return {Json::array({Json{{"cardPay", card}, {"balancePay", balance}, {"giftPay", gift}}}), std::nullopt};
  }
  static Answer packets(std::string giftnum) { return {Json{{"giftnum", std::move(giftnum)}}, std::nullopt}; }
  static Answer balance(int64_t fen, int64_t tfen) {
    return {Json{{"amount", std::to_string(fen)}, {"tamount", std::to_string(tfen)}}, std::nullopt};
  }
  static Answer failure(std::string message) { return {Json(), std::move(message)}; }

  Answer payTypes = allows(true, true);
  Answer redPackets = packets("0");
  Answer walletInfo = balance(10000, 10000);
};

class MultiPayStandin {
 public:
  // Callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void start() {
    ASSERT_NO_FATAL_FAILURE(api.start());
    using Call = standin::MainApiStandin::RouteContext;
    auto reply = [](Call& call, const MultiPayAnswers::Answer& answer) {
      return answer.refusal ? call.error("9999", *answer.refusal) : call.ok(answer.data);
    };
    api.server->addRoute(
        "queryPayType", [reply](Call& call) { return reply(call, call.feature<MultiPayAnswers>().payTypes); },
        {.identity = false});
    api.server->addRoute(
        "queryTrans",
        [reply](Call& call) {
          const auto& answers = call.feature<MultiPayAnswers>();
          return reply(call, call.fieldOr("busid") == "130002" ? answers.redPackets : answers.walletInfo);
        },
        {.identity = false});
    // The request layer's spinner marks each query from its start to its reply.
    NetUiHooks hooks = NetUiHooks::current();
    hooks.showWindowSpinner = [this, show = hooks.showWindowSpinner](NetUiHooks::SpinnerToken token) {
      ++spinnersShown;
      if (show) show(token);
    };
    hooks.hideWindowSpinner = [this, hide = hooks.hideWindowSpinner](NetUiHooks::SpinnerToken token) {
      ++spinnersHidden;
      if (hide) hide(token);
    };
    counting.emplace(std::move(hooks));
  }
  void stop() {
    counting.reset();
    api.stop();
  }

  // Changes the answers (under the stand-in's lock: its handlers read them on its own thread).
  void answer(const std::function<void(MultiPayAnswers&)>& change) {
    auto lock = api.server->lock();
    change(api.server->feature<MultiPayAnswers>());
  }
  // Every query under way has had its reply.
  void settle() {
    ASSERT_TRUE(testing::ScriptedMainApi::waitFor([this] { return spinnersShown == spinnersHidden; }));
    RunLoop::main().runUntilIdle();
  }

  // What the client asked: "<busid>/<lpmercd>" of each pay-method query, the kind of each
  // red-packet query, the number of balance queries.
  std::vector<std::string> payTypeCalls() const {
    std::vector<std::string> out;
    for (const auto& call : api.calls("queryPayType")) out.push_back(value(call, "busid") + "/" + value(call, "lpmercd"));
    return out;
  }
  std::vector<std::string> redPacketCalls() const {
    std::vector<std::string> out;
    for (const auto& call : api.calls("queryTrans")) {
      if (value(call, "busid") == "130002") out.push_back(value(call, "giftType"));
    }
    return out;
  }
  int walletInfoCalls() const {
    int count = 0;
    for (const auto& call : api.calls("queryTrans")) count += value(call, "busid") == "110001";
    return count;
  }
  std::vector<testing::ScriptedMainApi::Call> commits() const { return api.calls("commitTransaction"); }

  testing::ScriptedMainApi api;

 private:
  static std::string value(const testing::ScriptedMainApi::Call& call, std::string_view key) {
    return testing::ScriptedMainApi::value(call, key).value_or("");
  }
  int spinnersShown = 0;
  int spinnersHidden = 0;
  // A query still out at the test's end hides its spinner after this stand-in is gone.
  std::optional<testing::ScopedNetUiHooks> counting;
};

class RecordingDelegate : public WalletManagerDelegate {
 public:
  void onQueryPayInfosFailed() override { events.push_back("failed"); }
  void onQueryWalletInfosCompleted() override { events.push_back("completed"); }
  void onWalletRecharge() override { events.push_back("recharge"); }
  void onOnlySwipePay() override { events.push_back("swipeOnly"); }
  std::vector<std::string> events;
};

class RecordingLottery : public LotteryPayDelegate {
 public:
  void confirmWithDictionary(const std::vector<PostField>& dictionary) override { received.push_back(dictionary); }
  std::vector<std::vector<PostField>> received;
};

// Screens of the wallet that answer as the wallet's own will.
class RecordingActivation : public testing::NamedTestScreen, public ActivationWalletScreen {
 public:
  RecordingActivation() : NamedTestScreen(NVXMultPayViewController::kActivationClassName) {}
  void setDelegate(std::weak_ptr<ActivationWalletDelegate> d) override { delegate = std::move(d); }
  void setCtrTitle(std::string t) override { tag = std::move(t); }
  std::weak_ptr<ActivationWalletDelegate> delegate;
  std::string tag;
};

class RecordingChooser : public testing::NamedTestScreen, public RedPacketChooserScreen {
 public:
  RecordingChooser() : NamedTestScreen(NVXMultPayViewController::kRedPacketChooserClassName) {}
  void setRedPageArray(std::vector<RedPacketItemEntity>) override {}
  void setIndexPathMap(std::shared_ptr<std::map<int, bool>> m) override { marks = std::move(m); }
  void setValidMaxAmount(int64_t fen) override { maxFen = fen; }
  void setChoosenExecutor(Choice c) override { choice = std::move(c); }
  std::shared_ptr<std::map<int, bool>> marks;
  int64_t maxFen = -1;
  Choice choice;
};

// --- the section header -------------------------------------------------------------------------

class ExpandRecorder : public PayTableHeaderViewExpandDelegate {
 public:
  void onExpandStatusChanged(PayTableHeaderView& header) override { states.push_back(header.isExpand()); }
  std::vector<bool> states;
};

TEST(PayTableHeaderViewTest, OpenAndClosedLooksAndTheKinds) {
  auto recorder = std::make_shared<ExpandRecorder>();
  auto wallet = PayTableHeaderView::walletPayTableHeaderView(recorder, true);
  EXPECT_EQ(wallet->currentFlagImgName(), "w_payment_icon_bonus_selected.png");
  EXPECT_EQ(wallet->currentBackgroundName(), "w_payment_wallet_arrow_selected.png");
  EXPECT_EQ(wallet->payTitleLb()->textColor(), platform::ui::Color::white());
  EXPECT_FALSE(wallet->leftMaskView()->isHidden());
  EXPECT_FALSE(wallet->rightMaskView()->isHidden());
  EXPECT_TRUE(wallet->isWalletPay());

  ASSERT_TRUE(wallet->tap());
  EXPECT_EQ(recorder->states, std::vector<bool>{false});
  EXPECT_EQ(wallet->currentFlagImgName(), "w_payment_icon_bonus.png");
  EXPECT_EQ(wallet->currentBackgroundName(), "w_payment_wallet_arrow_normal.png");
  EXPECT_EQ(wallet->payTitleLb()->textColor(), platform::ui::Color::black());
  EXPECT_TRUE(wallet->leftMaskView()->isHidden());

  auto repay = PayTableHeaderView::swipeRePayTableHeaderView({}, false);
  EXPECT_TRUE(repay->isSwipeRePay());
  EXPECT_FALSE(repay->isSwipePay());
  EXPECT_EQ(repay->flagImgName(), "w_payment_icon_card.png");
  ASSERT_TRUE(repay->tap());  // no delegate: only its own look
  EXPECT_TRUE(repay->isExpand());
}

// --- the pay-method state ------------------------------------------------------------------------

// The screen services without a reader: the manager's prompts on the window.
class WalletManagerTest : public testing::PayScreenTest {
 protected:
  void SetUp() override {
    services = std::make_shared<PayTestServices>();
    testing::TestScreenServices::install(services);
    ASSERT_NO_FATAL_FAILURE(ops.start());
    signInVirtual();
    manager = WalletManager::create();
    manager->setDelegate(delegate);
  }
  void TearDown() override {
    ops.stop();
    PayScreenTest::TearDown();
  }
  void run(const std::string& busid = "M20013") {
    manager->queryPayInfosWithBusid(busid, "0401");
    ops.settle();
  }
  MultiPayStandin ops;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<WalletManager> manager;
};

TEST_F(WalletManagerTest, TheChainStopsWhereItsAnswersSay) {
  ops.answer([](auto& a) { a.payTypes = MultiPayAnswers::allows(true, false); });
  run();
  EXPECT_EQ(delegate->events, std::vector<std::string>{"swipeOnly"});
  EXPECT_TRUE(ops.redPacketCalls().empty());
  EXPECT_EQ(ops.walletInfoCalls(), 0);

  // Neither card nor wallet: on to the wallet queries as for a wallet payment.
  delegate->events.clear();
  ops.answer([](auto& a) { a.payTypes = MultiPayAnswers::allows(false, false); });
  run();
  EXPECT_EQ(ops.redPacketCalls(), std::vector<std::string>{"0401"});
  EXPECT_EQ(ops.walletInfoCalls(), 1);
  EXPECT_EQ(delegate->events, std::vector<std::string>{"completed"});

  // An empty list or a failure: the prompt and the failure answer, nothing else.
  delegate->events.clear();
  ops.answer([](auto& a) { a.payTypes.data = Json::array(); });
  run();
  EXPECT_EQ(delegate->events, std::vector<std::string>{"failed"});
  EXPECT_EQ(ops.walletInfoCalls(), 1);
}

// A failed pay-method query tells why, as the wallet's other queries do (the network's failure, the
// server's refusal); the query's own words only where nothing readable came back. The screen is
// told either way and nothing further is asked.
TEST_F(WalletManagerTest, AFailedPayMethodQueryPromptsWhatWentWrong) {
  using testing::Scripted;
  struct Case {
    const char* name;
    Scripted answer;
    std::string prompt;
  };
  const std::string unknown = WalletManager::kPayTypeFailed;
  const Case cases[] = {
      {"the connection dropped", Scripted::dropConnection(), Strings::localized("NetworkConnectionFailed")},
      {"a refusal", Scripted::error("5001", "该商户暂不支持此业务"), "该商户暂不支持此业务"},
      {"a refusal without words", Scripted::error("5001", " "), unknown},
      {"a body that is not JSON", Scripted::badJson(), unknown},
      {"data that is not a list", Scripted::success(Json{{"cardPay", true}}), unknown},
      {"an empty list", Scripted::success(Json::array()), unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delegate->events.clear();
    ops.api.answer("queryPayType", c.answer);
    run();
    EXPECT_EQ(prompt(), c.prompt);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"failed"});
    EXPECT_TRUE(ops.redPacketCalls().empty());
    RunLoop::main().advance(HudExt::kPromptSeconds + 0.1);
    EXPECT_FALSE(prompt());
  }
}

TEST_F(WalletManagerTest, RedPacketsNeedTheGiftPayFlagAndAFailedQuerySkipsTheBalance) {
  ops.answer([](auto& a) {
    a.payTypes = MultiPayAnswers::allows(true, true, false);
    a.redPackets = MultiPayAnswers::packets("3");
  });
  run();
  EXPECT_FALSE(manager->hasRedPackets());
  ops.answer([](auto& a) { a.payTypes = MultiPayAnswers::allows(true, true, true); });
  run();
  EXPECT_TRUE(manager->hasRedPackets());
  EXPECT_TRUE(manager->isShowInitAmount());
  EXPECT_EQ(User::currentUser().amount(), "100.00");

  ops.answer([](auto& a) { a.redPackets = MultiPayAnswers::failure("服务繁忙"); });
  const int before = ops.walletInfoCalls();
  manager->refreshNetStatus();
  ops.settle();
  EXPECT_EQ(ops.walletInfoCalls(), before);
  EXPECT_TRUE(manager->isNetErr());
  EXPECT_TRUE(manager->hasRedPackets());  // left as the last good answer set it
  EXPECT_TRUE(hasText(manager->walletStatusView(), "刷新"));
}

TEST_F(WalletManagerTest, BalanceRulesAndViews) {
  User& user = User::currentUser();
  user.setAmount("50.00");
  user.setTamount("10.00");
  manager->setSelectedRedPacketsAmount(2000);
  EXPECT_TRUE(manager->isWalletPayOk(6000));
  EXPECT_TRUE(manager->isWalletPayOk(7000));
  EXPECT_FALSE(manager->isWalletPayOk(7001));
  auto view = manager->walletPayViewWithPayAmount(6000);
  EXPECT_TRUE(hasText(view, "40.00 元"));
  EXPECT_TRUE(hasText(view, "充值"));                // 60.00 > 50.00: the packets do not count
  EXPECT_TRUE(hasText(view, "钱包可用余额 "));       // before a balance query: no number

  manager->setIsValidTransferAmount(true);
  EXPECT_EQ(manager->usableBalanceFen(), 1000);
  EXPECT_FALSE(manager->isWalletPayOk(3001 + 2000 - 1 + 1 + 1000));
  EXPECT_TRUE(hasText(manager->walletPayViewWithPayAmount(500), "钱包可用汇款余额 "));

  EXPECT_EQ(manager->giftIds(), "");
  manager->setSelectedGiftIdArray({"a", "b", "c"});
  EXPECT_EQ(manager->giftIds(), "a|b|c");
}

// --- the screen ----------------------------------------------------------------------------------

class MultiPayScreenTest : public testing::PayScreenTest {
 protected:
  void SetUp() override {
    startReader();
    pay::registerScreens();  // the pay screens as the client registers them; recording result pages over them
    recordResults({PayResultScreen::kReceiptClassName, "NVXCheckoutResultViewController"});
    ScreenRegistry::shared().add(NVXMultPayViewController::kActivationClassName, [this] {
      activation = std::make_shared<RecordingActivation>();
      return activation;
    });
    ScreenRegistry::shared().add(NVXMultPayViewController::kRedPacketChooserClassName, [this] {
      chooser = std::make_shared<RecordingChooser>();
      return chooser;
    });
    ScreenRegistry::shared().add(NVXMultPayViewController::kRechargeClassName, [] {
      return std::make_shared<testing::NamedTestScreen>(NVXMultPayViewController::kRechargeClassName);
    });
    User& user = User::currentUser();
    user.setLoginName("13800000000");
    user.setUserToken("token-1");
    user.setUserId("U1");
    user.setStatus(true);
    user.setPan("6288000000000001");
    user.setGiftno("6288000000000099");
    signInVirtual();
    ASSERT_NO_FATAL_FAILURE(ops.start());
  }
  void TearDown() override {
    ops.stop();
    PayScreenTest::TearDown();
  }

  // The order a business hands the screen: its prepared commit, summary, texts and traits.
  PaymentOrder order(PaymentTraits traits, int64_t amountFen = 3000) const {
    MainApiRequest commit = testing::preparedRequest(ops.api.url("commitTransaction"),
                                                     {{"busid", "M20013"}, {"mobile", "13800000000"}, {"amount", "30.00"}});
    commit.rawQuery("uid=1").rawQuery("vercode=2");
    PaymentOrder o(std::move(commit));
    o.amountFen = amountFen;
    o.summary = {TransactionInfoLabelSource::sourceWithLeftValue("支付金额", amountFen)};
    o.texts = {"支付", std::nullopt, "请刷卡", "请输入密码", std::nullopt, "确认支付"};
    o.traits = std::move(traits);
    o.payScreen = PaymentOrder::kMultiPayScreen;
    o.display = Json{{"K_TRANSACTION_AMOUNT", "30.00"}};
    return o;
  }

  std::shared_ptr<NVXMultPayViewController> open(PaymentTraits traits, int64_t amountFen = 3000) {
    auto screen = NVXMultPayViewController::create();
    screen->setPaymentOrder(order(std::move(traits), amountFen));
    services->navigation->push(screen, false);
    RunLoop::main().advance(1);
    ops.settle();
    return screen;
  }
  void done(NVXMultPayViewController& screen) {
    ASSERT_TRUE(screen.doneButton()->tap());
    ASSERT_TRUE(testing::ScriptedMainApi::waitFor([&] { return !screen.isCommitRunning(); }));
    RunLoop::main().advance(1);
  }
  int rows(NVXMultPayViewController& screen, int section) { return screen.numberOfRows(*screen.tableView(), section); }

  MultiPayStandin ops;
  std::shared_ptr<RecordingActivation> activation;
  std::shared_ptr<RecordingChooser> chooser;
};

TEST_F(MultiPayScreenTest, AnOrderOpensTheScreenByClassNameWithItsTypeAndCommit) {
  auto form = std::make_shared<testing::NamedTestScreen>("BillForm");
  services->navigation->push(form, false);
  auto screen = order(testing::walletBusiness()).open(*form);
  auto multi = std::dynamic_pointer_cast<NVXMultPayViewController>(screen);
  ASSERT_TRUE(multi);
  EXPECT_EQ(topClass(), NVXMultPayViewController::kClassName);
  EXPECT_EQ(multi->businessType(), 6);
  EXPECT_EQ(multi->redPacketType(), "0401");
  ASSERT_TRUE(multi->paymentOrder());
  EXPECT_EQ(multi->paymentOrder()->commitField("busid"), "M20013");

  // A form that has left its stack opens nothing.
  auto gone = std::make_shared<testing::NamedTestScreen>("BillForm");
  EXPECT_FALSE(order(testing::walletBusiness()).open(*gone));
}

TEST_F(MultiPayScreenTest, ADonationGetsTheCardRowsWithoutAPayMethodQuery) {
  auto screen = open(testing::cardBusiness());
  EXPECT_TRUE(ops.payTypeCalls().empty());
  EXPECT_FALSE(screen->walletManager());
  EXPECT_EQ(screen->numberOfSections(*screen->tableView()), 1);
  EXPECT_EQ(rows(*screen, 0), 2);
  EXPECT_EQ(screen->payType(), "PR");
}

TEST_F(MultiPayScreenTest, LoadingHidesTheRoadsSpinnersAndLeavesAPromptStillTellingSomething) {
  auto left = Hud::showOn(*services->mainWindow, false);
  HudExt::prompt("密码错误");
  auto screen = NVXMultPayViewController::create();
  screen->setPaymentOrder(order(testing::cardBusiness(), 3000));
  services->navigation->push(screen, false);
  RunLoop::main().advance(0.5);
  for (const auto& hud : Hud::on(*services->mainWindow)) EXPECT_NE(hud, left);
  EXPECT_EQ(prompt(), "密码错误");
}

TEST_F(MultiPayScreenTest, CardAndWalletGiveTwoClosedSectionsAndDoneWaitsForOne) {
  auto screen = open(testing::walletBusiness());
  EXPECT_EQ(ops.payTypeCalls(), std::vector<std::string>{"M20013/0401"});
  EXPECT_TRUE(screen->isDoublePayModel());
  EXPECT_EQ(screen->numberOfSections(*screen->tableView()), 2);
  EXPECT_EQ(rows(*screen, 0), 1);
  EXPECT_EQ(rows(*screen, 1), 1);
  EXPECT_FALSE(screen->doneButton()->isEnabled());

  ASSERT_TRUE(screen->walletPayHeader()->tap());
  EXPECT_TRUE(screen->doneButton()->isEnabled());
  EXPECT_TRUE(screen->isWalletPayExpand());
  EXPECT_EQ(rows(*screen, 0), 2);  // header and balance; no packets, no password asked
  EXPECT_EQ(screen->payType(), "ZX");

  // Opening the card section closes the wallet's and runs the reader gate.
  ASSERT_TRUE(screen->swipePayHeader()->tap());
  EXPECT_FALSE(screen->isWalletPayExpand());
  EXPECT_EQ(rows(*screen, 1), 3);
  EXPECT_EQ(screen->payType(), "PR");
  ASSERT_TRUE(screen->swipePayHeader()->tap());
  EXPECT_FALSE(screen->doneButton()->isEnabled());
}

TEST_F(MultiPayScreenTest, BeforeThePayMethodsAreKnownDoneWaitsEvenWithABalanceAndNoPassword) {
  // A balance read in an earlier payment and password-free wallet payment: a Done that went now
  // would pay from the wallet although the user opened no section.
  User::currentUser().setAmount("100.00");
  User::currentUser().setHasPwd(true);
  User::currentUser().setIsAsk(false);
  auto screen = NVXMultPayViewController::create();
  screen->setPaymentOrder(order(testing::walletBusiness()));
  services->navigation->push(screen, false);
  ASSERT_TRUE(screen->isViewLoaded());
  ASSERT_TRUE(screen->doneButton());
  EXPECT_FALSE(screen->doneButton()->isEnabled());
  EXPECT_FALSE(screen->doneButton()->tap());
  ops.settle();
  EXPECT_TRUE(ops.commits().empty());
  EXPECT_FALSE(screen->doneButton()->isEnabled());

  // The lottery has only the wallet: its Done is there from the start.
  auto lottery = NVXMultPayViewController::create();
  lottery->setLotteryPayment(LotteryPayment{}, {});
  services->navigation->push(lottery, false);
  EXPECT_TRUE(lottery->doneButton()->isEnabled());
  ops.settle();
}

TEST_F(MultiPayScreenTest, ACheckoutWhosePayMethodsCannotBeReadTellsTheMerchantItFailed) {
  ops.answer([](MultiPayAnswers& a) { a.payTypes = MultiPayAnswers::failure("系统繁忙"); });
  auto checkout = open(CheckoutPayScreen::walletTraits(std::string("M001")));
  EXPECT_EQ(services->returns, std::vector<bool>{true});
  EXPECT_NE(services->navigation->topViewController(), checkout);

  // A payment of this app's own only closes the screen: nobody waits for an answer.
  services->returns.clear();
  auto own = open(testing::walletBusiness());
  EXPECT_TRUE(services->returns.empty());
  EXPECT_NE(services->navigation->topViewController(), own);
}

TEST_F(MultiPayScreenTest, TheReaderFollowsTheCardSectionOnly) {
  auto screen = open(testing::walletBusiness());
  const int starts = driver->starts;
  services->hub->onDevicePlugged();
  RunLoop::main().advance(1);
  EXPECT_EQ(driver->starts, starts);  // the card section is closed
  services->hub->onDeviceUnplugged();
  EXPECT_EQ(AlertView::top(), nullptr);

  // The pay-method answer comes after the screen has gone: nothing happens to it.
  auto late = NVXMultPayViewController::create();
  late->setPaymentOrder(order(testing::walletBusiness()));
  services->navigation->push(late, false);
  services->navigation->pop(false);
  std::weak_ptr<NVXMultPayViewController> gone = late;
  late.reset();
  RunLoop::main().advance(1);
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(topClass(), NVXMultPayViewController::kClassName);
}

// A screen of card rows alone opened without a reader asks for one; the reader plugged in then
// goes through the gate to its start, as on the swipe screen: the row would otherwise wait for a
// device with no button to go on. A reader already reading, or a closed card section, leaves the
// plug-in alone.
TEST_F(MultiPayScreenTest, CardRowsOpenedWithoutAReaderStartItWhenPlugged) {
  struct Case {
    const char* name;
    PaymentTraits traits;
    int32_t readerState;
    bool gate;
  };
  const Case cases[] = {
      {"card rows alone", testing::cardBusiness(), 0, true},
      {"card rows, the reader already reading", testing::cardBusiness(), 1, false},
      {"wallet business, sections closed", testing::walletBusiness(), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::media::AudioSession::sharedInstance().simulateRouteChange("Speaker");
    services->makeHub();
    RunLoop::main().advance(1);
    auto screen = open(c.traits);
    if (c.traits.wallet == std::nullopt) {
      EXPECT_EQ(prompt(), Strings::localized("SwipeNotInserted"));
    }
    driver->state = c.readerState;
    platform::media::AudioSession::sharedInstance().simulateRouteChange("HeadsetInOut");
    services->hub->onDevicePlugged();
    RunLoop::main().advance(1);
    // The plugged reader is identified (its serial read) on the way to its start.
    EXPECT_EQ(screen->isReadingReader(), c.gate);
    auto overlay = screen->readerHUD();
    EXPECT_EQ(overlay && overlay->isShown(), c.gate);
    EXPECT_EQ(AlertView::top(), nullptr);
    driver->state = 0;
    services->navigation->popToRoot(false);
    RunLoop::main().advance(HudExt::kPromptSeconds + 1);
  }
}

// The card section's gate reads the reader the user has (or has just chosen) when the hub reports
// a reader plugged in, as the Wi-Fi box's new driver does when it first hears the box: the read
// goes on (starting again would drop it and, with both readers there, show the model chooser once
// more). Once the gate has given up for want of a reader, a plug-in runs it again.
TEST_F(MultiPayScreenTest, APlugInWhileTheCardGateReadsTheReaderLeavesTheRead) {
  User::currentUser().forgetReader();
  auto screen = open(testing::cardBusiness());
  ASSERT_TRUE(screen->swipePayHeader()->tap());
  RunLoop::main().advance(1);
  ASSERT_TRUE(screen->isReadingReader());
  auto readerOverlay = screen->readerHUD();
  ASSERT_TRUE(readerOverlay && readerOverlay->isShown());

  services->hub->onDevicePlugged();
  RunLoop::main().advance(1);
  EXPECT_TRUE(screen->isReadingReader());
  EXPECT_TRUE(readerOverlay->isShown());
  EXPECT_EQ(screen->readerHUD(), readerOverlay);

  services->hub->onNoDeviceDetected();
  EXPECT_FALSE(screen->isGatePending());
  EXPECT_FALSE(readerOverlay->isShown());
  services->hub->onDevicePlugged();
  RunLoop::main().advance(1);
  EXPECT_TRUE(screen->isReadingReader());
}

// An error that ends the card section's reader gate is the gate's NO, told to the user; the screen
// does not arm the reader behind it. A session no gate let through would keep the reader busy
// when the user's next try (the model chooser's choice, the card section opened again) reads it.
TEST_F(MultiPayScreenTest, AnErrorEndingTheCardGateLeavesTheReaderAlone) {
  struct Case {
    const char* name;
    int32_t code;
    const char* message;
    std::optional<std::string> prompt;
  };
  const Case cases[] = {
      {"busy", reader::kReaderErrorBusy, "ERROR_FAIL_TO_START", "刷卡器启动失败"},
      {"serial number unread", reader::kReaderErrorKsn, "fail to get ksn", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    User::currentUser().forgetReader();
    auto screen = open(testing::cardBusiness());
    ASSERT_TRUE(screen->swipePayHeader()->tap());
    RunLoop::main().advance(1);
    ASSERT_TRUE(screen->isReadingReader());
    const int starts = driver->starts;
    services->hub->onError(c.code, c.message);
    EXPECT_FALSE(screen->isGatePending());
    if (c.prompt) {
      EXPECT_EQ(prompt(), c.prompt);
    }
    RunLoop::main().advance(2);
    EXPECT_EQ(driver->starts, starts);
    services->navigation->popToRoot(false);
    RunLoop::main().advance(2);
  }
}

// A reader plugged in for the first time: no model is chosen, so the hub has no driver to hear it
// come, and the screen's headset watcher does. Once a driver is set up it reports the reader itself
// and the watcher stops; a screen released while it watches leaves nothing polling.
TEST_F(MultiPayScreenTest, AReaderPluggedForTheFirstTimeIsNoticedUntilADriverOrTheScreensEnd) {
  services = std::make_shared<PayTestServices>();
  testing::TestScreenServices::install(services);
  ASSERT_NO_FATAL_FAILURE(testing::hubWithoutDriver(*services));
  auto modelLists = [&] { return ops.api.calls("getUnitListNew").size(); };

  auto screen = open(testing::walletBusiness());
  ASSERT_TRUE(screen->swipePayHeader()->tap());
  RunLoop::main().advance(1);
  ASSERT_TRUE(AlertView::top());
  ASSERT_EQ(AlertView::top()->tag(), NVXViewController::kNoReaderAlertTag);

  testing::plugHeadset(true);  // one poll
  EXPECT_EQ(AlertView::top(), nullptr) << "the reader came: the no-reader alert goes";
  // The card section's gate runs again and, not knowing the model, asks for the list to choose from.
  ASSERT_TRUE(testing::ScriptedMainApi::waitFor([&] { return modelLists() == 1; }));
  ops.settle();

  // Released while it watches: the route is polled no more.
  services->navigation->popToRoot(false);
  RunLoop::main().advance(1);
  std::weak_ptr<NVXMultPayViewController> gone = screen;
  screen.reset();
  ASSERT_TRUE(gone.expired());
  testing::expectWatchEnded("a poll after the screen was released");

  // Without a driver the watching goes on through plugs and unplugs; once a model is chosen, the
  // driver's own plug-in report ends it.
  auto again = open(testing::walletBusiness());
  testing::expectWatchFollowsPlugs();
  testing::expectADriverEndsTheWatch(*services->hub, driver);
}

// Opened again, the card section asks for a card: its row shows the swipe prompt, not the card read
// before. Done then waits for that swipe rather than pay with a card the screen no longer shows.
TEST_F(MultiPayScreenTest, TheCardSectionOpenedAgainWaitsForANewSwipe) {
  struct Case {
    const char* name;
    bool throughWallet;  // left for the wallet section, else closed by its own header
  };
  for (const Case& c : {Case{"closed and opened", false}, Case{"wallet, then card", true}}) {
    SCOPED_TRACE(c.name);
    auto screen = open(testing::walletBusiness());
    ASSERT_TRUE(screen->swipePayHeader()->tap());
    RunLoop::main().advance(1);
    services->hub->onDecodeCompleted(std::nullopt, "ksn", "A1B2C3D4E5F60718", 24, 40, 0, "0011223344556677",
                                     "622202XXXXXX0123", "2512", std::nullopt);
    ASSERT_FALSE(screen->track().empty());

    ASSERT_TRUE((c.throughWallet ? screen->walletPayHeader() : screen->swipePayHeader())->tap());
    ASSERT_TRUE(screen->swipePayHeader()->tap());
    RunLoop::main().advance(1);
    services->hub->onWaitingForCardSwipe();
    EXPECT_TRUE(screen->track().empty());
    EXPECT_TRUE(screen->randomNumber().empty());

    screen->passwordTextField()->setText("123456");
    ASSERT_TRUE(screen->doneButton()->tap());
    EXPECT_EQ(prompt(), SwipeViewController::kSwipeFirst);
    EXPECT_TRUE(ops.commits().empty());
    services->navigation->popToRoot(false);
    RunLoop::main().advance(HudExt::kPromptSeconds + 1);
  }
}

// The card-status row is narrower on this screen than on the swipe screen: its button and its card
// animation stay inside it.
TEST_F(MultiPayScreenTest, TheCardStatusRowKeepsItsButtonAndAnimationInsideIt) {
  auto screen = open(testing::cardBusiness());
  services->hub->onWaitingForCardSwipe();
  testing::expectNarrowStatusRow(*screen->cardSwipeStatusView());
}

TEST_F(MultiPayScreenTest, WalletRowsFollowPacketsAndThePasswordFlag) {
  User::currentUser().setHasPwd(true);
  User::currentUser().setIsAsk(true);
  ops.answer([](auto& a) { a.redPackets = MultiPayAnswers::packets("2"); });
  auto screen = open(testing::walletBusiness(26, "0201"));
  ASSERT_TRUE(screen->walletPayHeader()->tap());
  EXPECT_EQ(rows(*screen, 0), 4);
  std::vector<double> heights;
  for (int r = 0; r < 4; ++r) heights.push_back(*screen->heightForRow(*screen->tableView(), {0, r}));
  EXPECT_EQ(heights, (std::vector<double>{36, 44, 66, 44}));

  // The wallet queries failed: the header alone and the status footer with "刷新".
  ops.answer([](auto& a) { a.walletInfo = MultiPayAnswers::failure("网络异常"); });
  screen->walletManager()->refreshNetStatus();
  ops.settle();
  EXPECT_EQ(rows(*screen, 0), 1);
  EXPECT_TRUE(hasText(screen->viewForFooter(*screen->tableView(), 0), "刷新"));
}

TEST_F(MultiPayScreenTest, ARedPacketChoiceAboveTheAmountDueIsDropped) {
  ops.answer([](auto& a) { a.redPackets = MultiPayAnswers::packets("2"); });
  auto screen = open(testing::walletBusiness(), 2500);
  ASSERT_TRUE(screen->walletPayHeader()->tap());
  screen->didSelectRow(*screen->tableView(), {0, 1});
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->maxFen, 2500);
  chooser->marks->insert({0, true});
  chooser->choice(3000, {"g1"});
  EXPECT_EQ(prompt(), "红包面额不能超过支付金额，请重新选择");
  EXPECT_TRUE(screen->walletManager()->selectedGiftIdArray().empty());
  EXPECT_EQ(screen->walletManager()->selectedRedPacketsAmount(), 0);
  EXPECT_TRUE(screen->walletManager()->redPacketIndexPaths()->empty());
  EXPECT_EQ(screen->payType(), "ZX");
}

TEST_F(MultiPayScreenTest, WalletCommitFieldsByPayType) {
  struct Case {
    int64_t packetsFen;
    std::vector<std::string> ids;
    std::string type;
    std::optional<std::string> pan, pan2, giftno, famount;
    std::string step;
  };
  const std::vector<Case> cases{
      {0, {}, "ZX", "6288000000000001", std::nullopt, std::nullopt, std::nullopt, "_qb"},
      {3000, {"g1", "g2"}, "ZH", "6288000000000099", std::nullopt, "g1|g2", std::nullopt, "_hb"},
      {1000, {"g3"}, "XH", "6288000000000001", "6288000000000099", "g3", "000000001000", "_qb_hb"},
  };
  ops.answer([](auto& a) { a.redPackets = MultiPayAnswers::packets("2"); });
  // The step row of the paying business (type 6, the mobile recharge), as its module registers it.
  DataStatisticsMap::registerRows("M20020", {{"NVXMultPayViewController6", "3"}});
  std::set<std::string> series;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto screen = open(testing::walletBusiness());
    ASSERT_TRUE(screen->walletPayHeader()->tap());
    if (!c.ids.empty()) screen->choosenRedPacket(c.packetsFen, c.ids);
    ops.api.answer("commitTransaction", testing::paid(Json{{"sid", "S1"}}));
    done(*screen);
    ASSERT_FALSE(ops.commits().empty());
    const auto sent = ops.commits().back().fields;
    EXPECT_EQ(valueOf(sent, "type"), c.type);
    EXPECT_EQ(valueOf(sent, "pan"), c.pan);
    EXPECT_EQ(valueOf(sent, "pan2"), c.pan2);
    EXPECT_EQ(valueOf(sent, "giftno"), c.giftno);
    EXPECT_EQ(valueOf(sent, "famount"), c.famount);
    // What the server receives: amounts as twelve digits of fen, and the wallet's marker taken
    // off once the request is signed with the virtual terminal's MAC key.
    EXPECT_EQ(valueOf(sent, "amount"), "000000003000");
    EXPECT_EQ(valueOf(sent, "termid"), kVirtualTerminal);
    EXPECT_EQ(valueOf(sent, "wallet"), std::nullopt);
    std::vector<standin::HttpStandin::Field> form;
    for (const auto& f : sent) form.emplace_back(f.key, f.value);
    EXPECT_EQ(valueOf(sent, "mac"),
              standin::MainApiStandin::retailMac(standin::MainApiStandin::macInputOf(form, true), kClearMac).substr(0, 8));
    EXPECT_EQ(valueOf(sent, "lpmercd"), "0401");
    EXPECT_EQ(valueOf(sent, "pinkey"), std::nullopt);  // the password is not asked
    EXPECT_EQ(valueOf(sent, "rnd")->size(), 16u);
    EXPECT_TRUE(valueOf(sent, "tdtm"));
    EXPECT_TRUE(series.insert(*valueOf(sent, "series")).second);
    // The statistics step: the screen's business code with the pay kind in place of its step.
    const std::string& step = screen->stepIdentifier();
    EXPECT_TRUE(step.ends_with(c.step) && step.find('_') == step.size() - c.step.size()) << step;
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back()->transactionData["paytype"], c.type);
    services->navigation->popToRoot(false);
  }
}

// What leaves the wallet is the order's amount, whatever rows its summary shows: here no row named
// as the card's amount, and a money row after the total (a bill's balance).
TEST_F(MultiPayScreenTest, TheWalletPaysTheOrdersAmountNotTheSummarysLastMoneyRow) {
  auto screen = NVXMultPayViewController::create();
  PaymentOrder paying = order(testing::walletBusiness());
  paying.summary = {TransactionInfoLabelSource::sourceWithLeftValue("付款金额", 3000, true),
                    TransactionInfoLabelSource::sourceWithLeftValue("账户余额", 500)};
  screen->setPaymentOrder(std::move(paying));
  services->navigation->push(screen, false);
  RunLoop::main().advance(1);
  ops.settle();
  EXPECT_EQ(screen->payAmount(), 3000);
  ASSERT_TRUE(screen->walletPayHeader()->tap());
  ops.api.answer("commitTransaction", testing::paid(Json{{"sid", "S1"}}));
  done(*screen);
  ASSERT_FALSE(ops.commits().empty());
  EXPECT_EQ(valueOf(ops.commits().back().fields, "amount"), "000000003000");
}

TEST_F(MultiPayScreenTest, WalletChecksBeforeAnythingIsSent) {
  auto screen = open(testing::walletBusiness());
  ASSERT_TRUE(screen->walletPayHeader()->tap());

  User::currentUser().setStatus(false);
  ASSERT_TRUE(screen->doneButton()->tap());
  ASSERT_TRUE(AlertView::top());
  EXPECT_EQ(AlertView::top()->tag(), NVXMultPayViewController::kActivateFromDoneAlertTag);
  ASSERT_TRUE(platform::ui::Inspector().answerAlert("激活钱包").isOk());
  RunLoop::main().advance(1);
  ASSERT_TRUE(activation);
  EXPECT_EQ(activation->tag, "NVXMultPayViewController");
  services->navigation->popTo(*screen, false);
  User::currentUser().setStatus(true);

  User::currentUser().setAmount("29.99");
  ASSERT_TRUE(screen->doneButton()->tap());
  ASSERT_TRUE(AlertView::top());
  EXPECT_EQ(AlertView::top()->message(), "余额不足，请先充值");
  AlertView::dismissAll();

  User::currentUser().setAmount("100.00");
  User::currentUser().setHasPwd(true);
  User::currentUser().setIsAsk(true);
  screen->passwordTextField()->setText("12a456");
  ASSERT_TRUE(screen->doneButton()->tap());
  EXPECT_EQ(prompt(), "请输入正确的密码");
  EXPECT_TRUE(ops.commits().empty());

  // A six-digit pay password goes out enciphered under the virtual terminal's PIN key.
  screen->passwordTextField()->setText("123456");
  ops.api.answer("commitTransaction", testing::paid());
  done(*screen);
  ASSERT_EQ(ops.commits().size(), 1u);
  auto pinkey = valueOf(ops.commits()[0].fields, "pinkey");
  ASSERT_TRUE(pinkey);
  EXPECT_EQ(pinkey->size(), 256u);
}

TEST_F(MultiPayScreenTest, AnOpenOutcomeShowsOnlyTheTimeOutPage) {
  const std::vector<testing::Scripted> replies{testing::Scripted::httpStatus(504),
                                               testing::refusedWith("1030", "处理中")};
  for (const auto& reply : replies) {
    auto screen = open(testing::walletBusiness());
    ASSERT_TRUE(screen->walletPayHeader()->tap());
    ops.api.answer("commitTransaction", reply);
    done(*screen);
    EXPECT_EQ(topClass(), SwipeTimeOutViewController::kClassName);
    auto page = std::dynamic_pointer_cast<SwipeTimeOutViewController>(services->navigation->topViewController());
    ASSERT_TRUE(page);
    // The amount the user may ask about is what left the wallet, in yuan, not the signed
    // twelve-digit form the server receives.
    EXPECT_EQ(page->amount(), "30.00");
    services->navigation->popToRoot(false);
  }
  EXPECT_EQ(ops.commits().size(), 2u);

  auto screen = open(testing::walletBusiness());
  ASSERT_TRUE(screen->walletPayHeader()->tap());
  ops.api.answer("commitTransaction", testing::refusedWith("0012", "余额不足"));
  done(*screen);
  EXPECT_EQ(topClass(), SwiperCommitFailViewController::kClassName);
}

TEST_F(MultiPayScreenTest, AfterTheRechargeTripTheBalanceIsReadAgainAndTheOrderCommitsAtItsOwnAddress) {
  auto screen = open(testing::walletBusiness());
  ASSERT_TRUE(screen->walletPayHeader()->tap());
  screen->onWalletRecharge();
  RunLoop::main().advance(1);
  EXPECT_EQ(topClass(), NVXMultPayViewController::kRechargeClassName);
  const size_t queries = ops.redPacketCalls().size();
  services->navigation->pop(false);
  RunLoop::main().advance(1);
  ops.settle();
  EXPECT_EQ(ops.redPacketCalls().size(), queries + 1);
  ops.api.answer("commitTransaction", testing::refusedWith("0012", "余额不足"));
  done(*screen);
  const auto commits = ops.commits();
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].path, "/iphone/commitTransaction.json");
  EXPECT_EQ(commits[0].query, "uid=1&vercode=2");
  EXPECT_EQ(valueOf(commits[0].fields, "busid"), "M20013");
  services->navigation->popTo(*screen, false);

  // Not activated: the alert, and activation with the recharge's tag continues the trip.
  User::currentUser().setStatus(false);
  screen->onWalletRecharge();
  ASSERT_TRUE(platform::ui::Inspector().answerAlert("激活钱包").isOk());
  RunLoop::main().advance(1);
  ASSERT_TRUE(activation);
  EXPECT_EQ(activation->tag, "WalletRecharge");
  screen->popToView("WalletRecharge");
  RunLoop::main().advance(1);
  EXPECT_EQ(topClass(), NVXMultPayViewController::kRechargeClassName);
}

TEST_F(MultiPayScreenTest, TheLotteryHandsBackSixteenSignedFieldsAndSendsNothing) {
  auto lottery = std::make_shared<RecordingLottery>();
  LotteryPayment order{.rows = {{"彩种名称", "竞彩足球"}, {"期次", "2026140"}, {"注数", "2"}, {"倍投数", "1"}},
                       .amountFen = 400};
  auto screen = NVXMultPayViewController::create();
  screen->setLotteryPayment(order, lottery);
  std::vector<std::string> labels;
  for (const auto& row : screen->info()->labelSource()) labels.push_back(row->leftValue());
  EXPECT_EQ(labels, (std::vector<std::string>{"彩种名称", "期次", "注数", "倍投数", Strings::localized("PayCardAmount")}));
  ASSERT_TRUE(screen->paymentOrder());
  EXPECT_EQ(screen->paymentOrder()->commitField("busid"), "17K");
  EXPECT_EQ(screen->paymentOrder()->commitField("amount"), "4.00");
  services->navigation->push(screen, false);
  RunLoop::main().advance(1);
  ops.settle();
  EXPECT_EQ(ops.payTypeCalls(), std::vector<std::string>{"17K/0101"});
  // The server allows card and wallet: the lottery's one section is open and Done usable.
  EXPECT_TRUE(screen->isWalletPayExpand());
  EXPECT_TRUE(screen->doneButton()->isEnabled());
  EXPECT_EQ(screen->payType(), "ZX");

  ASSERT_TRUE(screen->doneButton()->tap());
  RunLoop::main().advance(1);
  EXPECT_TRUE(ops.commits().empty());
  ASSERT_EQ(lottery->received.size(), 1u);
  const auto& dic = lottery->received[0];
  ASSERT_EQ(dic.size(), 16u);
  for (size_t i = 0; i < dic.size(); ++i) EXPECT_EQ(dic[i].key, NVXMultPayViewController::lotteryTicketTransactionKeys()[i]);
  EXPECT_EQ(valueOf(dic, "busid"), "17K");
  EXPECT_EQ(valueOf(dic, "ver"), "28");
  EXPECT_EQ(valueOf(dic, "amount"), "000000000400");
  EXPECT_EQ(valueOf(dic, "type"), "ZX");
  EXPECT_EQ(valueOf(dic, "pinkey"), "");
  EXPECT_EQ(valueOf(dic, "pan2"), "");
  EXPECT_EQ(valueOf(dic, "famount"), "");
  EXPECT_EQ(valueOf(dic, "termid"), kVirtualTerminal);
  const std::string mac = *valueOf(dic, "mac");
  ASSERT_EQ(mac.size(), 8u);
  EXPECT_EQ(mac.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos);
  EXPECT_NE(topClass(), NVXMultPayViewController::kClassName);
}

// A wallet payment takes its serial before its record: with the disk full the serial is the file
// that cannot be written, and the payment stops with the alert every payment shows when its record
// cannot be written, whether it is a business's commit or the lottery's signed fields. Nothing is
// sent or handed over, the screen stays, and once space is free the same Done goes on. A counter
// lost in every copy keeps its own alert: only a terminal sign-in mends that.
TEST_F(MultiPayScreenTest, AFullDiskStopsAWalletPaymentAndALotteryBetWithTheStorageAlert) {
  struct Case {
    const char* name;
    bool lottery;
    bool lostCounter;  // else the disk is full
  };
  const Case cases[] = {
      {"a bill, disk full", false, false},
      {"a lottery bet, disk full", true, false},
      {"a bill, counter lost", false, true},
      {"a lottery bet, counter lost", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto lottery = std::make_shared<RecordingLottery>();
    std::shared_ptr<NVXMultPayViewController> screen;
    if (c.lottery) {
      screen = NVXMultPayViewController::create();
      screen->setLotteryPayment({.rows = {{"彩种名称", "双色球"}}, .amountFen = 400}, lottery);
      services->navigation->push(screen, false);
      RunLoop::main().advance(1);
      ops.settle();
    } else {
      screen = open(testing::walletBusiness());
      ASSERT_TRUE(screen->walletPayHeader()->tap());
    }
    ASSERT_TRUE(screen->isWalletPayExpand());
    const size_t sent = ops.commits().size();
    if (c.lostCounter) {
      for (const auto& path : {SeriesCounter::file(), SeriesCounter::copyFile()}) {
        ASSERT_TRUE(platform::fs::writeAtomic(path, "damaged"));
      }
      platform::UserDefaults::standard().remove("series");
      ASSERT_TRUE(SeriesCounter::isLost());
    }
    {
      std::optional<platform::testing::FullDisk> disk;
      if (!c.lostCounter) {
        ASSERT_TRUE(disk.emplace());
      }
      ASSERT_TRUE(screen->doneButton()->tap());
      RunLoop::main().advance(1);
    }
    ASSERT_TRUE(AlertView::top()) << prompt().value_or("no prompt either");
    EXPECT_EQ(AlertView::top()->message(),
              c.lostCounter ? Strings::localized("Error_SeriesLost") : PaymentJournal::notStartedText());
    EXPECT_FALSE(prompt());
    EXPECT_EQ(ops.commits().size(), sent);
    EXPECT_TRUE(lottery->received.empty());
    EXPECT_EQ(topClass(), NVXMultPayViewController::kClassName);
    AlertView::dismissAll();
    RunLoop::main().advance(1);
    if (c.lostCounter) {
      SeriesCounter::terminalSignedIn();
      services->navigation->popToRoot(false);
      RunLoop::main().advance(1);
      continue;
    }
    // Space again: the same screen pays.
    EXPECT_EQ(topClass(), NVXMultPayViewController::kClassName);
    if (c.lottery) {
      ASSERT_TRUE(screen->doneButton()->tap());
      RunLoop::main().advance(1);
      EXPECT_EQ(lottery->received.size(), 1u);
    } else {
      ops.api.answer("commitTransaction", testing::paid());
      done(*screen);
      EXPECT_EQ(ops.commits().size(), sent + 1);
    }
    services->navigation->popToRoot(false);
    RunLoop::main().advance(1);
  }
}

}  // namespace
}  // namespace nvx
