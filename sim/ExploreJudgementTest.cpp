// The explorer's judgement of how a refusal is told (sim/ExploreChecks.h): an expired login by the
// road its request's reply is read on (sim/request-roads.txt), words of success beside any telling,
// the words shown quoted in every finding; and a commit in doubt judged for as long as its record
// lives (and, in words, on what the page's way that let its record go led to), its words of made or
// failed standing only on what its own inquiry said. Each case is shown
// on a screen of the test's own, the server's refusal real.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/shell/AppServices.h"
#include "core/shell/LoginScreen.h"
#include "net/MainApiRequest.h"
#include "net/PaymentJournal.h"
#include "net/Reply.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/net/HttpRequest.h"
#include "platform/testing/HangGuard.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "sim/ExploreChecks.h"
#include "sim/RefusalLine.h"
#include "sim/ScreensInFront.h"
#include "sim/Simulator.h"
#include "sim/StepRecord.h"
#include "sim/testing/ClientOnStandinsTest.h"
#include "standin/ScriptedAnswer.h"
#include "standin/mall/OrderRoutes.h"

namespace nvx::sim {
namespace {

namespace fs = std::filesystem;
using platform::Strings;

// A screen of the test's own under a class name of its choosing, showing the texts given.
class NamedScreen : public platform::ui::ViewController {
 public:
  NamedScreen(std::string name, std::vector<std::string> texts) : name_(std::move(name)), texts_(std::move(texts)) {}
  std::string className() const override { return name_; }
  void viewDidLoad() override {
    for (size_t i = 0; i < texts_.size(); ++i) {
      auto label = std::make_shared<platform::ui::Label>(platform::ui::Rect{10, 80 + 30 * static_cast<double>(i), 300, 20});
      label->setText(texts_[i]);
      view()->addSubview(label);
    }
  }

 private:
  std::string name_;
  std::vector<std::string> texts_;
};

class ExploreJudgementTest : public ClientOnStandinsTest {
 protected:
  void SetUp() override {
    ClientOnStandinsTest::SetUp();
    std::istringstream launch("wait 3\nguide\n");
    ASSERT_EQ(simulator.run(launch), 0) << out.str();
    checks.emplace(standins);
    log.emplace(standins);
  }
  void TearDown() override {
    for (const auto& prompt : prompts) prompt->hide(false);
    platform::ui::AlertView::dismissAll();
    ClientOnStandinsTest::TearDown();
  }

  std::ostringstream out;
  Simulator simulator{out, &standins};
  std::optional<ExploreChecks> checks;
  std::optional<ServerLog> log;
  std::vector<std::shared_ptr<platform::ui::Hud>> prompts;

  static std::shared_ptr<platform::ui::NavigationController> navigation() {
    return AppServices::current().navigationController();
  }
  // Pushes a screen of that name showing the texts, settled.
  static void push(const std::string& name, std::vector<std::string> texts) {
    navigation()->push(std::make_shared<NamedScreen>(name, std::move(texts)), false);
    platform::RunLoop::main().advance(1);
  }
  // A step: what the user does (its line) and what it brings, then the checks.
  // edit: what the record is to say beside what the servers logged.
  std::optional<Finding> step(const std::string& line, const std::function<void()>& brings = {},
                              Simulator::Seen meanwhile = {}, const std::function<void(StepRecord&)>& edit = {}) {
    const std::string before = screenInFront();
    if (brings) brings();
    auto record = log->next(line, before);
    if (edit) edit(record);
    return checks->afterStep(record, std::move(meanwhile));
  }
  // Up to three steps of waiting after, while nothing is found.
  std::optional<Finding> waits(std::optional<Finding> finding) {
    for (int i = 0; i < 3 && !finding; ++i) finding = step("wait 1");
    return finding;
  }
  // The finding of a refusal's step and the waits after it: of the kind silent-refusal, holding
  // the words expected, or none when none are; what the step left up is cleared.
  void judged(std::optional<Finding> finding, const char* found) {
    finding = waits(std::move(finding));
    EXPECT_EQ(finding.has_value(), found != nullptr) << (finding ? finding->detail : std::string());
    if (finding && found) {
      EXPECT_EQ(finding->kind, "silent-refusal");
      EXPECT_NE(finding->detail.find(found), std::string::npos) << finding->detail;
    }
    for (const auto& hud : prompts) hud->hide(false);
    prompts.clear();
    platform::ui::AlertView::dismissAll();
    navigation()->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
  void prompt(const std::string& words) {
    auto hud = platform::ui::Hud::showOn(*AppServices::current().window(), false);
    hud->setMode(platform::ui::Hud::Mode::Text);
    hud->setLabel(words);
    prompts.push_back(hud);
  }
  static void alert(const std::string& title, const std::string& message) {
    platform::ui::AlertView::create(title, message, Strings::localized("ReLogin"))->show();
  }
  // The main API asked at that address, the user waiting under a spinner.
  void ask(const std::string& call) {
    auto spinner = platform::ui::Hud::showOn(*AppServices::current().window(), true);
    auto asked = platform::net::HttpRequest::make(standins.mainApi().apiBaseAddress() + call, true);
    asked->setTimeout(platform::testing::kHangGuard);
    asked->startSynchronous();
    spinner->hide(true);
  }
  // A card commit of 100.00 under the business given, as the pay screen posts it (its random makes
  // each one a commit of its own).
  void commit(const std::string& rnd, const std::string& busid = "M20011") {
    get(standins.mainApi().apiBaseAddress() + "commitTransaction.json",
        "busid=" + busid + "&amount=000000010000&srcsid=Q7&rnd=" + rnd);
  }
  // No payment record left of an earlier case.
  static void clearPaymentRecords() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(PaymentJournal::folder(), ec)) fs::remove(entry.path(), ec);
  }
  static void get(const std::string& url, const std::string& body = {}) {
    auto asked = platform::net::HttpRequest::make(url, true);
    if (!body.empty()) {
      asked->setNeedPostBody(true);
      asked->setMethod("POST");
      asked->setBody(body, "application/x-www-form-urlencoded");
    }
    asked->setTimeout(std::chrono::seconds(10));
    asked->startSynchronous();
  }
};

// --- an expired login, by its road ---

// The re-login alerts as the two roads show them: the asynchronous road's fixed words, and the
// synchronous road's "1023" with the server's words.
std::string fixedWords() { return Strings::localized("Error_Token_Effectiveness"); }
std::string reloginTitle() { return Strings::localized("TokenEffectivenessTip"); }
constexpr std::string_view kServerWords = standin::ScriptedAnswer::kTokenExpiredText;

// What the client brings after the refused reply.
enum class Brings {
  Nothing,
  LoginOverSender,          // the login screen pushed at once over the screen that sent the request
  LoginOverHome,            // the sender left, the login screen over the home screen
  FixedAlert,               // the asynchronous road's re-login alert
  ServerWordsAlert,         // the re-login alert with the server's words
  LoginAndServerWordsAlert, // both
  FixedAlertAndSuccess,     // the asynchronous road's alert, and a prompt "删除成功"
  RefusalAlertAndSuccess,   // an alert with the refusal's words, and a prompt "保存成功"
  RefusalAlertSuccessBefore,// the same, the prompt up since the step before the refusal
  OtherThingPrompt,         // only a prompt of another thing
};

// The sync road's request (sim/request-roads.txt marks it so at the screen that sends it), and one
// the table gives no line (the asynchronous road's; a method no screen sends, which the main API's
// stand-in answers with the refusal set up all the same).
constexpr const char* kSyncScreen = "TVAddEmailViewController";
constexpr const char* kSyncRequest = "addNotifyEmail";
constexpr const char* kAsyncRequest = "getUnlistedRoad";

TEST(RequestRoads, AScreensLineWinsOverItsMethodsAndNoLineIsTheAsynchronousRoad) {
  const std::map<std::string, std::string> roads = {{"getTradeHisList", "sync"},
                                                    {"HomeViewController getTradeHisList", "async"},
                                                    {"mall:createorder", "mall"}};
  EXPECT_EQ(requestRoad(roads, "TradingQueryViewController", "getTradeHisList"), "sync");
  EXPECT_EQ(requestRoad(roads, "HomeViewController", "getTradeHisList"), "async");
  EXPECT_EQ(requestRoad(roads, "MallCreatBillViewController", "mall:createorder"), "mall");
  EXPECT_EQ(requestRoad(roads, "TradingQueryViewController", "getAccountInfo"), "async");
  // The checkout's table: the road is the line's first word.
  EXPECT_EQ(requestRoad(requestRoads(), kSyncScreen, kSyncRequest), "sync");
  EXPECT_EQ(requestRoad(requestRoads(), kSyncScreen, kAsyncRequest), "async");
}

TEST_F(ExploreJudgementTest, AnExpiredLoginIsToldAsItsRequestsRoadTellsIt) {
  struct Case {
    const char* name;
    const char* request;
    const char* refusal;
    Brings brings;
    std::vector<std::string> found;   // the finding's words (all of them), or none
  };
  const std::string fixed = "\"" + reloginTitle() + " / " + fixedWords() + "\"";
  const std::string server = "\"" + reloginTitle() + " / " + std::string(kServerWords) + "\"";
  const std::string road1012 = "read on the synchronous road, where \"1012\" brings the login screen at once";
  const std::string road1023 = "read on the synchronous road, where \"1023\" brings the re-login alert with the server's words";
  const std::vector<Case> cases = {
      {"sync 1012, the login screen over its screen", kSyncRequest, "1012", Brings::LoginOverSender, {}},
      {"sync 1012, the fixed alert", kSyncRequest, "1012", Brings::FixedAlert,
       {road1012, "was told by the asynchronous road's fixed re-login alert: " + fixed}},
      {"sync 1012, the login screen and an alert", kSyncRequest, "1012", Brings::LoginAndServerWordsAlert,
       {"ended with nothing telling it; the user was shown " + server, road1012}},
      // The sender went back before its reply came: the screen in front then reads it.
      {"sync 1012, the sender gone, the login screen over the screen in front", kSyncRequest, "1012",
       Brings::LoginOverHome, {}},
      {"sync 1012, nothing", kSyncRequest, "1012", Brings::Nothing, {"ended with nothing the user sees", road1012}},
      {"sync 1023, the server's words", kSyncRequest, "1023", Brings::ServerWordsAlert, {}},
      {"sync 1023, the fixed alert", kSyncRequest, "1023", Brings::FixedAlert,
       {road1023 + " \"" + std::string(kServerWords) + "\"", "fixed re-login alert: " + fixed}},
      {"sync 1023, the login screen", kSyncRequest, "1023", Brings::LoginOverSender, {"ended with nothing telling it", road1023}},
      {"async 1012, the fixed alert", kAsyncRequest, "1012", Brings::FixedAlert, {}},
      {"async 1023, the fixed alert", kAsyncRequest, "1023", Brings::FixedAlert, {}},
      {"async 1012, the login screen", kAsyncRequest, "1012", Brings::LoginOverSender, {}},
      // Words of success are a finding whatever tells the refusal beside them.
      {"async 1012, the fixed alert and a success", kAsyncRequest, "1012", Brings::FixedAlertAndSuccess,
       {"the refused getUnlistedRoad was shown as a success: \"删除成功\" (beside " + fixed + ")"}},
      {"a refusal told in its words beside a success", kAsyncRequest, "bill", Brings::RefusalAlertAndSuccess,
       {"was shown as a success: \"保存成功\""}},
      {"a refusal told in its words, a success up from before", kAsyncRequest, "bill", Brings::RefusalAlertSuccessBefore,
       {}},
      // What the user was shown is quoted, though it told nothing.
      {"a refusal told only by another thing", kAsyncRequest, "bill", Brings::OtherThingPrompt,
       {"ended with nothing telling it; the user was shown \"已是最新版本\""}},
  };
  class Login : public NamedScreen {
   public:
    Login() : NamedScreen(LoginScreen::kClassName, {"登录", "忘记密码"}) {}
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool sync = std::string(c.request) == kSyncRequest;
    EXPECT_FALSE(step("tap 新增", [&] {
      push(sync ? kSyncScreen : "FormScreen", {"收件人", "完成"});
      if (c.brings == Brings::RefusalAlertSuccessBefore) prompt("保存成功");
    }));
    ASSERT_TRUE(standin::refuseNext(standins.mainApi(), c.request, c.refusal).isOk());
    EXPECT_FALSE(step(std::string("refuse next ") + c.request + " " + c.refusal));
    auto finding = step("tap 完成", [&] {
      ask(std::string(c.request) + ".json");
      switch (c.brings) {
        case Brings::Nothing: break;
        case Brings::LoginOverHome: navigation()->popToRoot(false); [[fallthrough]];
        case Brings::LoginOverSender: navigation()->push(std::make_shared<Login>(), false); break;
        case Brings::FixedAlert: alert(reloginTitle(), fixedWords()); break;
        case Brings::ServerWordsAlert: alert(reloginTitle(), std::string(kServerWords)); break;
        case Brings::LoginAndServerWordsAlert:
          navigation()->push(std::make_shared<Login>(), false);
          alert(reloginTitle(), std::string(kServerWords));
          break;
        case Brings::FixedAlertAndSuccess:
          alert(reloginTitle(), fixedWords());
          prompt("删除成功");
          break;
        case Brings::RefusalAlertAndSuccess: prompt("保存成功"); [[fallthrough]];
        case Brings::RefusalAlertSuccessBefore: alert("", "账单不存在"); break;
        case Brings::OtherThingPrompt: prompt("已是最新版本"); break;
      }
      platform::RunLoop::main().advance(1);
    }, Simulator::Seen{false, true, {}});
    finding = waits(std::move(finding));
    EXPECT_EQ(finding.has_value(), !c.found.empty()) << (finding ? finding->detail : std::string());
    if (finding) {
      EXPECT_EQ(finding->kind, "silent-refusal");
      for (const auto& words : c.found) EXPECT_NE(finding->detail.find(words), std::string::npos) << finding->detail;
    }
    for (const auto& hud : prompts) hud->hide(false);
    prompts.clear();
    platform::ui::AlertView::dismissAll();
    navigation()->popToRoot(false);
    platform::RunLoop::main().advance(1);
    checks.emplace(standins);
  }
}

// A flow no stack holds sends its requests over whatever screen is shown: the older merchant
// checkout's coordinator and the merchant's checkout both ask for their bill and its inquiry with
// the home screen in front, the older one on the synchronous road, the merchant's on the
// asynchronous. The walk judges a request by the flow that names itself as its sender: the
// older checkout's expired login told by the asynchronous road's alert is found, the merchant's
// is not.
TEST_F(ExploreJudgementTest, AnExpiredLoginIsJudgedByTheRoadOfTheFlowThatSentIt) {
  struct Case {
    const char* name;
    const char* request;
    const char* sentBy;   // the flow the request names, or none (the screen in front's)
    bool readOnScreen;    // read on the synchronous road with the screen in front
    const char* found;    // the finding's words, or nothing
  };
  const char* const older = "CheckoutVerification";
  const std::vector<Case> cases = {
      {"the older checkout's bill, the login screen at once", "createBill", older, true, nullptr},
      {"the older checkout's bill on the asynchronous road", "createBill", older, false,
       "read on the synchronous road, where \"1012\" brings the login screen at once over the screen that sent it"},
      {"the merchant's bill on the asynchronous road", "createBill", nullptr, false, nullptr},
      {"the older checkout's inquiry on the asynchronous road", "queryTrans", older, false,
       "the refused queryTrans ended with nothing telling it; the user was shown \"您的登录已失效，请重新登录\" (read on "
       "the synchronous road"},
      {"the merchant's inquiry on the asynchronous road", "queryTrans", nullptr, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    checks.emplace(standins);
    ASSERT_EQ(screenInFront(), "HomeViewController");
    ASSERT_TRUE(standin::refuseNext(standins.mainApi(), c.request, "1012").isOk());
    EXPECT_FALSE(step(std::string("refuse next ") + c.request + " 1012"));
    auto finding = step("open shop://M001;O17;12.00;ABCDEF;9;shopapp;1234", [&] {
      auto request = MainApiRequest::get(c.request, Identity::Plain);
      if (c.sentBy) request.sentBy(c.sentBy);
      if (c.readOnScreen) request.expiryOn(navigation()->topViewController());
      bool answered = false;
      request.call<Done>(readDone, [&](Reply<Done>) { answered = true; });
      ASSERT_TRUE(platform::RunLoop::main().drainIoUntil([&] { return answered; }, platform::testing::kHangGuard));
      platform::RunLoop::main().advance(1);
    }, Simulator::Seen{false, true, {}});
    judged(std::move(finding), c.found);
  }
}

// An expired login is told once: a second telling in the step (an alert and a prompt, two prompts
// at once), a way to send the request again beside it, or any telling where its request may fail in
// silence is a finding that quotes the words.
TEST_F(ExploreJudgementTest, AnExpiredLoginIsToldOnceWithNoRetryAndNotWhereItPassesInSilence) {
  const std::string expiryWords = Strings::localized("Error_Token_Effectiveness");
  struct Case {
    const char* name;
    const char* request;
    std::function<void()> brings;
    const char* found;   // the finding's words, or nothing
  };
  const auto retryAlert = [](const std::string& message) {
    platform::ui::AlertView::create("", message, "取消", {"重试"})->show();
  };
  const std::vector<Case> cases = {
      {"the fixed alert alone", kAsyncRequest, [&] { alert(reloginTitle(), fixedWords()); }, nullptr},
      {"the fixed alert and a prompt of the expiry", kAsyncRequest,
       [&] {
         alert(reloginTitle(), fixedWords());
         prompt(expiryWords);
       },
       "expired login was told 2 times in one step"},
      {"two prompts of the same words at once", kAsyncRequest,
       [&] {
         prompt(expiryWords);
         prompt(expiryWords);
       },
       "expired login was told 2 times in one step"},
      {"its words in an alert offering to retry", kAsyncRequest, [&] { retryAlert(expiryWords); },
       "was told with a way to send it again (\"重试\")"},
      {"the fixed alert beside a screen's own retry", kAsyncRequest,
       [&] {
         retryAlert("加载失败");
         alert(reloginTitle(), fixedWords());
       },
       "beside \"加载失败\""},
      {"the login screen come, a screen's own retry beside it", kSyncRequest,
       [&] {
         push(LoginScreen::kClassName, {"登录", "忘记密码"});
         retryAlert("加载失败");
       },
       "was told with a way to send it again (\"重试\"): the login screen beside \"加载失败\""},
      {"the login screen come, no retry", kSyncRequest, [&] { push(LoginScreen::kClassName, {"登录", "忘记密码"}); },
       nullptr},
      {"a request that fails in silence, nothing said", "getAdverTisement", [] {}, nullptr},
      {"a request that fails in silence, the fixed alert", "getAdverTisement",
       [&] { alert(reloginTitle(), fixedWords()); }, "was told where it passes in silence"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    checks.emplace(standins);
    EXPECT_FALSE(step("tap 新增", [&] { push("FormScreen", {"收件人", "完成"}); }));
    ASSERT_TRUE(standin::refuseNext(standins.mainApi(), c.request, "1012").isOk());
    EXPECT_FALSE(step(std::string("refuse next ") + c.request + " 1012"));
    auto finding = step("tap 完成", [&] {
      ask(std::string(c.request) + ".json");
      c.brings();
      platform::RunLoop::main().advance(1);
    }, Simulator::Seen{false, true, {}});
    judged(std::move(finding), c.found);
  }
}

// --- a commit in doubt, for as long as its record lives ---

TEST_F(ExploreJudgementTest, ACommitInDoubtIsJudgedForAsLongAsItsRecordLives) {
  static constexpr char kTimeOut[] = "交易超时，请稍后凭交易查询号查询交易结果，切勿重复付款";
  static constexpr char kMallDoubt[] = "订单提交结果未知，可能已下单。再次点击将先查询您的订单，不会重复下单";
  // What comes after the order's step, before the words judged.
  enum class Then {
    Nothing,
    AsksItsOrders,    // the client asks the mall for the user's orders
    AnotherCommit,    // the user pays another form's commit, which the server takes
    RecordGoes,       // the user leaves the page telling it by its way, and its record goes
    LeavesForItsOrders,  // the same way leads to the user's orders, which the client asks the mall for
  };
  struct Case {
    const char* name;
    const char* refusal;     // the line's request and refusal
    const char* firstShown;  // what the order's step shows
    Then then;
    const char* laterShown;  // what a later step shows
    const char* found;       // the finding's words, or nothing
    // The mall made the order before its reply was lost (the test's order carries no goods the
    // mall would book: its record says so).
    bool booked = false;
    // The later words come in a prompt, over a screen that shows nothing of them.
    bool prompted = false;
  };
  const std::vector<Case> cases = {
      {"told, then made with nothing asked", "commitTransaction lost", kTimeOut, Then::Nothing, "交易成功",
       "is shown as made after it was told in doubt, though nothing settled it: \"交易成功\""},
      {"told, then a login's success", "commitTransaction lost", kTimeOut, Then::Nothing, "登录成功", nullptr},
      {"told, then a form's note of what follows success", "commitTransaction lost", kTimeOut, Then::Nothing,
       "充值成功后款项将直接充入该账号", nullptr},
      {"told, then another payment made", "commitTransaction lost", kTimeOut, Then::AnotherCommit, "交易成功", nullptr},
      {"told, its record gone, then made", "commitTransaction lost", kTimeOut, Then::RecordGoes, "交易成功", nullptr},
      // The page's way leads on to what tells the order's outcome (its records, its inquiry): what
      // the user is told there in words is still of it.
      {"told, left by its page's way, then made in a prompt", "commitTransaction lost", kTimeOut, Then::RecordGoes,
       "交易成功", "is shown as made after it was told in doubt, though nothing settled it: \"交易成功\"", false, true},
      {"the mall's, left for its orders, which lack it, then made in a prompt", "mall:createorder drop", kMallDoubt,
       Then::LeavesForItsOrders, "下单成功", "is shown as made though its inquiry said it was never made: \"下单成功\"",
       false, true},
      {"the mall's, left for its orders, which list it, then made in a prompt", "mall:createorder lost", kMallDoubt,
       Then::LeavesForItsOrders, "下单成功", nullptr, true, true},
      {"told, left by its page's way, then a failure in a prompt", "commitTransaction lost", kTimeOut, Then::RecordGoes,
       "交易失败", nullptr, false, true},
      {"the mall's, told, its inquiry found none, then made", "mall:createorder drop", kMallDoubt, Then::AsksItsOrders,
       "下单成功", "is shown as made though its inquiry said it was never made: \"下单成功\""},
      {"the mall's, told, its inquiry found it, then made", "mall:createorder lost", kMallDoubt, Then::AsksItsOrders,
       "下单成功", nullptr, true},
      {"the mall's, told, then made with nothing asked", "mall:createorder lost", kMallDoubt, Then::Nothing, "下单成功",
       "is shown as made after it was told in doubt", true},
      {"the mall's, told, then failed", "mall:createorder drop", kMallDoubt, Then::Nothing, "下单失败", nullptr},
      // Before it was told: failure stands once its inquiry said the order was never made.
      {"the mall's, untold, its inquiry found none, then failed", "mall:createorder drop", "提交订单", Then::AsksItsOrders,
       "下单失败", nullptr},
      {"the mall's, untold, then failed with nothing asked", "mall:createorder drop", "提交订单", Then::Nothing,
       "下单失败", "is shown as failed: \"下单失败\""},
  };
  standins.mall().editOrders([&](standin::MallOrders& orders) {
    orders.sessionOk = [](const std::string&, const std::string&) { return true; };
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    checks.emplace(standins);
    clearPaymentRecords();
    const auto line = RefusalLine::parse(std::string("refuse next ") + c.refusal);
    ASSERT_TRUE(line.isOk());
    const bool mall = line->request.server == standin::Server::Mall;
    EXPECT_FALSE(step("tap 下一步", [&] { push("PayScreen", {"金额 100.00元", "确认付款"}); }));
    ASSERT_TRUE(refuseNext(standins, *line).isOk());
    EXPECT_FALSE(step(line->format()));
    std::optional<platform::Path> record;
    auto finding = step("tap 确认付款", [&] {
      record = mall ? PaymentJournal::add("mallorder", platform::Json{{"members", "goods 1"}})
                    : PaymentJournal::add("commit", platform::Json{{"busid", "M20011"}, {"amount", "000000010000"},
                                                                   {"srcsid", "Q7"}, {"time", "2024-01-01 00:00:00"}});
      if (mall) {
        get(standins.mall().mallAddress() + "createorder?addressId=1&payMode=1");
      } else {
        commit("1");
      }
      push("ResultScreen", {c.firstShown});
    }, Simulator::Seen{false, true, {}}, [&](StepRecord& record) {
      for (auto& verdict : record.serverVerdicts) verdict.booked = c.booked;
    });
    ASSERT_TRUE(record);
    EXPECT_FALSE(finding) << finding->detail;
    finding = step("tap 付款", [&] {
      if (c.then == Then::AsksItsOrders || c.then == Then::LeavesForItsOrders) {
        get(standins.mall().mallAddress() + "customerOrders?userToken=t1&loginUserName=u1");
      }
      if (c.then == Then::AnotherCommit) commit("2", "M20014");
      if (c.then == Then::RecordGoes || c.then == Then::LeavesForItsOrders) {
        PaymentJournal::remove(*record);
        navigation()->popToRoot(false);
        platform::RunLoop::main().advance(1);
      }
      if (c.prompted) {
        push("LaterScreen", {});
        prompt(c.laterShown);
      } else {
        push("LaterScreen", {c.laterShown});
      }
    });
    finding = waits(std::move(finding));
    EXPECT_EQ(finding.has_value(), c.found != nullptr) << (finding ? finding->detail : std::string());
    if (finding && c.found) {
      EXPECT_EQ(finding->kind, "commit-in-doubt");
      EXPECT_NE(finding->detail.find(c.found), std::string::npos) << finding->detail;
    }
    for (const auto& hud : prompts) hud->hide(false);
    prompts.clear();
    navigation()->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

// --- one intent, one order ---

// A second order of the same kind (its request and business) as one in doubt is sent only once the
// client asked its server after the first and was told it was never made; an order made of it is
// settled only by a page showing that order's own number, never another order's.
TEST_F(ExploreJudgementTest, AnOrderInDoubtIsMadeAgainOnlyOnceItsInquirySaidItWasNot) {
  static constexpr char kTimeOut[] = "交易超时，请稍后凭交易查询号查询交易结果，切勿重复付款";
  static constexpr char kMallDoubt[] = "订单提交结果未知，可能已下单。再次点击将先查询您的订单，不会重复下单";
  enum class Then {
    OrderAgain,              // the next tap sends the order again at once
    AskThenOrderAgain,       // the next tap asks for the user's orders, then sends it again
    OtherFormsOrder,         // the next tap pays another form's commit
    RecordGoesThenOrder,     // the user leaves the alert telling it by its way (the record goes), then orders again
    AskThenBillItsOwn,       // asks, then bills the order the mall made of it (its number shown)
    AskThenBillAnother,      // asks, then bills another order (another number shown), the first's record gone
  };
  struct Case {
    const char* name;
    const char* refusal;
    Then then;
    const char* kind;    // the finding's kind, or nothing
    const char* found;   // its words
    bool booked = false; // the mall made the order before its reply was lost
  };
  const std::vector<Case> cases = {
      {"a card's commit paid again, nothing asked", "commitTransaction lost", Then::OrderAgain, "double-commit",
       "a second commitTransaction (busid M20011) was sent at \"tap 确认付款\" while the commit commitTransaction of "
       "100.00 yuan (busid M20011)"},
      {"a card's commit, another form's paid next", "commitTransaction lost", Then::OtherFormsOrder, nullptr, nullptr},
      {"a card's commit, its page left by its way, paid again", "commitTransaction lost", Then::RecordGoesThenOrder,
       nullptr, nullptr},
      {"the mall's ordered again, nothing asked", "mall:createorder drop", Then::OrderAgain, "double-commit",
       "a second mall:createorder was sent at \"tap 确认付款\" while the commit mall:createorder"},
      {"the mall's, its inquiry found none, ordered again", "mall:createorder drop", Then::AskThenOrderAgain, nullptr,
       nullptr},
      {"the mall's, its inquiry found it, ordered again", "mall:createorder lost", Then::AskThenOrderAgain,
       "double-commit", "and its inquiry said it was made", true},
      {"the mall's, its inquiry found it, billed by its number", "mall:createorder lost", Then::AskThenBillItsOwn,
       nullptr, nullptr, true},
      {"the mall's, its inquiry found it, another order's number shown", "mall:createorder lost",
       Then::AskThenBillAnother, "commit-in-doubt", "lost its record in the journal before the user left a page telling it",
       true},
  };
  standins.mall().editOrders([&](standin::MallOrders& orders) {
    orders.sessionOk = [](const std::string&, const std::string&) { return true; };
  });
  // An order the mall holds, as one it made: its number.
  const auto made = [this](const std::string& number) {
    standins.mall().editOrders([&](standin::MallOrders& orders) { orders.orders[number] = platform::Json::object(); });
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    checks.emplace(standins);
    clearPaymentRecords();
    const auto line = RefusalLine::parse(std::string("refuse next ") + c.refusal);
    ASSERT_TRUE(line.isOk());
    const bool mall = line->request.server == standin::Server::Mall;
    const auto order = [&](const std::string& rnd) {
      if (mall) return get(standins.mall().mallAddress() + "createorder?addressId=1&payMode=1");
      commit(rnd, "M20011");
    };
    EXPECT_FALSE(step("tap 下一步", [&] { push("PayScreen", {"金额 100.00元", "确认付款"}); }));
    ASSERT_TRUE(refuseNext(standins, *line).isOk());
    EXPECT_FALSE(step(line->format()));
    std::optional<platform::Path> record;
    const std::string ownNumber = std::string("JFU") + std::to_string(&c - cases.data());
    auto finding = step("tap 确认付款", [&] {
      record = mall ? PaymentJournal::add("mallorder", platform::Json{{"members", "goods 1"}})
                    : PaymentJournal::add("commit", platform::Json{{"busid", "M20011"}, {"amount", "000000010000"},
                                                                   {"srcsid", "Q7"}, {"time", "2024-01-01 00:00:00"}});
      order("1");
      if (c.booked) made(ownNumber);
      platform::ui::AlertView::create("", mall ? kMallDoubt : kTimeOut, "确定")->show();
    }, Simulator::Seen{false, true, {}}, [&](StepRecord& record) {
      for (auto& verdict : record.serverVerdicts) verdict.booked = c.booked;
    });
    ASSERT_TRUE(record);
    EXPECT_FALSE(finding) << finding->detail;
    // The alert answered: the order's screen as it was, or (its way taken) the record gone with it.
    EXPECT_FALSE(step("alert 确定", [&] {
      platform::ui::AlertView::dismissAll();
      if (c.then == Then::RecordGoesThenOrder) PaymentJournal::remove(*record);
    }));
    const auto billed = [&](const std::string& number) {
      PaymentJournal::remove(*record);
      PaymentJournal::add("mallorder", platform::Json{{"members", "goods 1"}, {"orderNo", number}});
      push("MallBillScreen", {"订单号：" + number, "立即支付"});
    };
    finding = step("tap 确认付款", [&] {
      const auto ask = [&] { get(standins.mall().mallAddress() + "customerOrders?userToken=t1&loginUserName=u1"); };
      switch (c.then) {
        case Then::OrderAgain: order("2"); break;
        case Then::AskThenOrderAgain: ask(); order("2"); break;
        case Then::OtherFormsOrder: commit("2", "M20014"); break;
        case Then::RecordGoesThenOrder: order("2"); break;
        case Then::AskThenBillItsOwn: ask(); billed(ownNumber); break;
        case Then::AskThenBillAnother:
          ask();
          made("JFU99");
          billed("JFU99");
          break;
      }
    });
    finding = waits(std::move(finding));
    EXPECT_EQ(finding.has_value(), c.kind != nullptr) << (finding ? finding->detail : std::string());
    if (finding && c.kind) {
      EXPECT_EQ(finding->kind, c.kind);
      EXPECT_NE(finding->detail.find(c.found), std::string::npos) << finding->detail;
    }
    platform::ui::AlertView::dismissAll();
    navigation()->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

}  // namespace
}  // namespace nvx::sim
