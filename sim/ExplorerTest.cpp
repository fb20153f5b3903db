// The screen explorer: its cut of a failing script to the lines the fault needs, the checks it
// makes after every step (each shown on a screen made to fail it), a walk that repeats itself for
// its seed, and every finding saved under sim/findings replayed through the simulator.
#include "sim/Explorer.h"
#include "standin/testing/RequestShapesTesting.h"
#include "standin/mainapi/PayRoutes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/shell/AppServices.h"
#include "core/shell/LoginScreen.h"
#include "lottery/core/LoadingView.h"
#include "net/PaymentJournal.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Strings.h"
#include "platform/net/HttpRequest.h"
#include "platform/testing/HangGuard.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "sim/ExploreCommand.h"
#include "sim/RefusalLedger.h"
#include "sim/RefusalLine.h"
#include "sim/RoadRefusals.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "sim/testing/ClientOnStandinsTest.h"
#include "sim/testing/PayBillScript.h"
#include "standin/ServiceRefusals.h"
#include "standin/mall/OrderRoutes.h"

namespace nvx::sim {
namespace {

namespace fs = std::filesystem;

// A request sim/refusals-silent.txt lets fail in silence, and the address that asks it.
constexpr const char* kListedSilent = "getTotalMsg";
constexpr const char* kListedSilentCall = "getTotalMsg.json";

TEST(ShortestFailing, KeepsOnlyTheLinesTheFaultNeeds) {
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) lines.push_back("line " + std::to_string(i));
  const auto has = [](const std::vector<std::string>& tried, const std::string& line) {
    return std::find(tried.begin(), tried.end(), line) != tried.end();
  };
  struct Case {
    const char* name;
    std::function<bool(const std::vector<std::string>&)> fails;
    std::vector<std::string> shortest;
  };
  const std::vector<Case> cases = {
      {"one line", [&](const auto& t) { return has(t, "line 41"); }, {"line 41"}},
      {"two lines far apart", [&](const auto& t) { return has(t, "line 3") && has(t, "line 57"); }, {"line 3", "line 57"}},
      {"three neighbours", [&](const auto& t) { return has(t, "line 20") && has(t, "line 21") && has(t, "line 22"); },
       {"line 20", "line 21", "line 22"}},
      // A confirm twice after a return: the same line twice, and the return between them.
      {"a line twice", [&](const auto& t) {
         int confirms = 0;
         for (const auto& line : t) confirms += line == "line 10" || line == "line 30";
         return confirms == 2 && has(t, "line 12");
       }, {"line 10", "line 12", "line 30"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortestFailing(lines, c.fails), c.shortest) << c.name;
  }
  // The budget of replays bounds the work, whatever is left.
  int calls = 0;
  shortestFailing(lines, [&](const auto& t) { ++calls; return has(t, "line 5") && has(t, "line 50"); }, 10);
  EXPECT_LE(calls, 10);
}

TEST(ExploreRandom, RepeatsItsNumbersForASeed) {
  ExploreRandom a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const auto x = a.next();
    EXPECT_EQ(x, b.next());
    differs = differs || x != c.next();
    const auto below = a.below(7);
    EXPECT_LT(below, 7u);
    EXPECT_EQ(below, b.below(7));
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.below(0), 0u);
}

// A screen of the test's own, showing what the check is to see.
class ShownScreen : public platform::ui::ViewController {
 public:
  explicit ShownScreen(std::function<void(platform::ui::View&)> fill) : fill_(std::move(fill)) {}
  std::string className() const override { return "ShownScreen"; }
  void viewDidLoad() override {
    if (fill_) fill_(*view());
  }

 private:
  std::function<void(platform::ui::View&)> fill_;
};

// The checks as a walk runs them: each step's record of what the servers received read after it.
class CheckedSteps {
 public:
  explicit CheckedSteps(SimStandins& standins) : checks_(standins), log_(standins) {}
  std::optional<Finding> afterStep(const std::string& line, Simulator::Seen meanwhile = {}) {
    return checks_.afterStep(log_.next(line, screenInFront()), meanwhile);
  }
  void noteTyped(const std::string& text) { checks_.noteTyped(text); }

 private:
  ExploreChecks checks_;
  ServerLog log_;
};

class ExploreChecksTest : public ClientOnStandinsTest {
 protected:
  void SetUp() override {
    ClientOnStandinsTest::SetUp();
    std::istringstream launch("wait 3\nguide\n");
    ASSERT_EQ(simulator.run(launch), 0) << out.str();
  }

  std::ostringstream out;
  Simulator simulator{out, &standins};

  // Shows a screen filled by fill on top of the home screen, settled.
  void show(std::function<void(platform::ui::View&)> fill) {
    auto nav = AppServices::current().navigationController();
    ASSERT_TRUE(nav);
    nav->push(std::make_shared<ShownScreen>(std::move(fill)), false);
    platform::RunLoop::main().advance(1);
  }

  static std::shared_ptr<platform::ui::Label> label(const std::string& text) {
    auto label = std::make_shared<platform::ui::Label>(platform::ui::Rect{10, 80, 300, 20});
    label->setText(text);
    return label;
  }

  // Asks the main API's call (its address under the API), as a screen does that the user waits
  // on (under its spinner, as the step's own request) or on its own (no spinner up).
  void ask(const std::string& call, bool underSpinner = true) {
    auto window = AppServices::current().window();
    ASSERT_TRUE(window);
    auto spinner = underSpinner ? platform::ui::Hud::showOn(*window, true) : nullptr;
    auto asked = platform::net::HttpRequest::make(standins.mainApi().apiBaseAddress() + call, true);
    asked->setTimeout(platform::testing::kHangGuard);
    asked->startSynchronous();
    if (spinner) spinner->hide(true);
  }
};

// A step's record holds what the main API received during it, each request's method as the
// stand-in reads it (a doubled "/" after the API's folder included), once: the next step's record
// begins after it.
TEST_F(ExploreChecksTest, AStepsRecordHoldsWhatTheServerReceivedInIt) {
  ServerLog log(standins);
  ask("/getBusiDesc.json", false);
  ask("getGrhdRecod/138.json", false);
  const auto first = log.next("tap 业务说明", "HomeViewController");
  ASSERT_EQ(first.requests.size(), 2u);
  EXPECT_EQ(first.requests[0].method, "getBusiDesc");
  EXPECT_EQ(first.requests[0].path, "/iphone//getBusiDesc.json");
  EXPECT_EQ(first.requests[1].method, "getGrhdRecod");
  EXPECT_FALSE(first.requests[0].isCommit());
  EXPECT_EQ(first.verdicts.size(), 2u);
  const auto second = log.next("wait 1", "HomeViewController");
  EXPECT_TRUE(second.requests.empty());
  EXPECT_TRUE(second.verdicts.empty());
  EXPECT_EQ(second.verdictsBefore, first.verdictsBefore + 2);
}

// A walk's log begins with the stand-ins, not when the walk is set up: what the client sent as it
// started (from its network's thread, reaching the server before or after the walk's log was made,
// as the machine goes) is in the first step's record every time, never lost between the two.
TEST_F(ExploreChecksTest, AWalksLogHoldsWhatCameBeforeItWasMade) {
  ask("/getBusiDesc.json", false);
  ServerLog fromNow(standins);
  auto fromStart = ServerLog::sinceStart(standins);
  const auto method = [](const StepRecord& record) {
    std::vector<std::string> methods;
    for (const auto& request : record.requests) methods.push_back(request.method);
    return methods;
  };
  const auto first = method(fromStart.next("seed 1", "(none)"));
  EXPECT_NE(std::find(first.begin(), first.end(), "getBusiDesc"), first.end()) << ::testing::PrintToString(first);
  EXPECT_TRUE(fromNow.next("seed 1", "(none)").requests.empty());
  ask("/getBusiDesc.json", false);
  EXPECT_EQ(method(fromStart.next("wait 1", "HomeViewController")), std::vector<std::string>{"getBusiDesc"});
}

// "refuse after 1": the call of the method that comes first is answered as before, the one after
// it carries the refusal, and a call after that one is answered as before again.
TEST_F(ExploreChecksTest, ARefusalAfterACallIsCarriedByTheNextCall) {
  const size_t before = standins.mainApi().verdictCount();
  ASSERT_TRUE(simulator.perform("refuse after 1 getBusiDesc bill"));
  for (int call = 0; call < 3; ++call) {
    ask("/getBusiDesc.json", false);
    ASSERT_TRUE(simulator.perform("wait 1"));
  }
  EXPECT_EQ(simulator.failures(), 0) << out.str();
  std::vector<bool> refused;
  const auto verdicts = standins.mainApi().verdicts();
  for (size_t i = before; i < verdicts.size(); ++i) {
    if (verdicts[i].method == "getBusiDesc") refused.push_back(verdicts[i].scripted);
  }
  EXPECT_EQ(refused, (std::vector<bool>{false, true, false}));

  // A later line for the same request, before its call came, replaces the first.
  const size_t replacedAt = standins.mainApi().verdictCount();
  ASSERT_TRUE(simulator.perform("refuse next getBusiDesc bill"));
  ASSERT_TRUE(simulator.perform("refuse next getBusiDesc 504"));
  for (int call = 0; call < 2; ++call) {
    ask("/getBusiDesc.json", false);
    ASSERT_TRUE(simulator.perform("wait 1"));
  }
  std::vector<std::pair<bool, std::string>> answered;
  const auto later = standins.mainApi().verdicts();
  for (size_t i = replacedAt; i < later.size(); ++i) {
    // A scripted reply's code: none for a gateway's page, "3001" for the refused bill.
    if (later[i].method == "getBusiDesc") answered.emplace_back(later[i].scripted, later[i].scripted ? later[i].retCode : "-");
  }
  EXPECT_EQ(answered, (std::vector<std::pair<bool, std::string>>{{true, ""}, {false, "-"}}));
}

// The call a refusal names is counted in the order the client sends the calls, not the order they
// reach the server: two calls sent at once, the first held on its way until the second has come,
// the refusal set up after one call goes to the second sent, which came first.
TEST_F(ExploreChecksTest, ARefusalGoesToTheCallItNamesWhateverOrderTheCallsArriveIn) {
  ASSERT_TRUE(simulator.perform("refuse after 1 getBusiDesc bill"));
  const std::string address = standins.mainApi().apiBaseAddress() + "getBusiDesc.json?busId=";
  auto first = platform::net::HttpRequest::make(address + "first", true);
  auto second = platform::net::HttpRequest::make(address + "second", true);
  first->setTimeout(platform::testing::kHangGuard);
  second->setTimeout(platform::testing::kHangGuard);
  // Added after the simulator's watch of the starts, so the first call is counted before it
  // waits here until the second has been answered.
  struct Held {
    std::promise<void> counted;
    std::promise<void> secondAnswered;
    std::shared_future<void> release = secondAnswered.get_future().share();
    std::atomic<bool> on = true;
  };
  auto held = std::make_shared<Held>();
  auto counted = held->counted.get_future();
  auto& server = standins.mainApi().http();
  const size_t received = server.requestCount();
  platform::net::HttpRequest::addPreStartHook([held, call = first.get()](platform::net::HttpRequest& request) {
    if (!held->on || &request != call) return;
    held->counted.set_value();
    held->release.wait_for(platform::testing::kHangGuard);
  });
  std::thread sending([&] { first->startSynchronous(); });
  ASSERT_EQ(counted.wait_for(platform::testing::kHangGuard), std::future_status::ready);
  second->startSynchronous();
  held->secondAnswered.set_value();
  sending.join();
  held->on = false;
  const auto refused = [](const platform::net::HttpRequest& call) {
    const auto reply = platform::json::parse(call.responseString());
    return reply && reply->contains("retStatus") && (*reply)["retStatus"].value("retCode", "") == "3001";
  };
  const auto arrived = server.requestsSince(received);
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_EQ(arrived[0].query, "busId=second") << "the second call came first";
  EXPECT_FALSE(refused(*first)) << first->responseString();
  EXPECT_TRUE(refused(*second)) << second->responseString();
  ASSERT_TRUE(simulator.perform("wait 1"));
  EXPECT_EQ(simulator.failures(), 0) << out.str();
}

TEST_F(ExploreChecksTest, ASoundScreenPassesEveryCheck) {
  CheckedSteps checks(standins);
  EXPECT_FALSE(checks.afterStep("wait 1"));
  // Latin words a Chinese screen legitimately shows, and what the user typed shown back.
  checks.noteTyped("abcdef");
  show([](platform::ui::View& view) {
    view.addSubview(label("请打开Wi-Fi后使用VIP服务，卡号6222021234567890123"));
    view.addSubview(label("收款人：abcdef"));
    view.addSubview(label("网站：www.example.com，客户端iOS版"));
  });
  EXPECT_FALSE(checks.afterStep("type 收款人 = abcdef"));
}

TEST_F(ExploreChecksTest, EachFaultAUserWouldSeeIsFound) {
  struct Case {
    const char* kind;
    std::function<void(platform::ui::View&)> fill;
  };
  const std::vector<Case> cases = {
      {"raw-key", [](platform::ui::View& view) { view.addSubview(label("EnterPaymentAmount")); }},
      {"raw-key", [](platform::ui::View& view) { view.addSubview(label(platform::Strings::localized("NoSuchTextAnywhere"))); }},
      {"english", [](platform::ui::View& view) { view.addSubview(label("Network error, please retry")); }},
      {"english", [](platform::ui::View& view) { view.addSubview(label("网络错误.Please retry")); }},
      {"empty-page", [](platform::ui::View&) {}},
  };
  for (const auto& c : cases) {
    CheckedSteps checks(standins);
    show(c.fill);
    const auto finding = checks.afterStep("tap 下一步");
    ASSERT_TRUE(finding) << c.kind;
    EXPECT_EQ(finding->kind, c.kind);
    EXPECT_EQ(finding->screen, "ShownScreen");
    AppServices::current().navigationController()->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

TEST_F(ExploreChecksTest, ASpinnerIsFoundOnceItOutlivesTheClientsTimeOuts) {
  // The client's spinner, and the lottery's loading overlay, which blocks the screen the same way.
  const std::vector<std::pair<const char*, std::function<void(platform::ui::View&)>>> spinners = {
      {"hud", [](platform::ui::View& view) { platform::ui::Hud::showOn(view, false); }},
      {"lottery overlay", [](platform::ui::View& view) { lottery::LoadingView::loadingViewInView(view, "正在加载"); }},
  };
  for (const auto& [name, put] : spinners) {
    CheckedSteps checks(standins);
    show([&](platform::ui::View& view) {
      view.addSubview(label("正在加载"));
      put(view);
    });
    EXPECT_FALSE(checks.afterStep("tap 下一步")) << name;
    platform::RunLoop::main().advance(ExploreChecks::kSpinnerLimit - 10);
    EXPECT_FALSE(checks.afterStep("wait 3")) << name;
    platform::RunLoop::main().advance(20);
    const auto finding = checks.afterStep("wait 3");
    ASSERT_TRUE(finding) << name;
    EXPECT_EQ(finding->kind, "spinner") << name;
    AppServices::current().navigationController()->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

// A page a host shows as a view of its own (as the home screen shows the wallet tab) counts as
// seen while its view is visible in the window, though it never appears as a pushed screen does.
TEST_F(ExploreChecksTest, APageShownInsideItsHostCountsAsSeenWhileVisible) {
  class HostedPage : public ShownScreen {
   public:
    HostedPage() : ShownScreen([](platform::ui::View& view) { view.addSubview(label("钱包")); }) {}
    std::string className() const override { return "HostedPage"; }
  };
  ScreensSeen seen;
  auto page = std::make_shared<HostedPage>();
  show([&](platform::ui::View& view) {
    view.addSubview(label("首页"));
    auto pageView = page->view();
    pageView->setHidden(true);
    view.addSubview(pageView);
  });
  seen.note();
  EXPECT_TRUE(seen.names().count("ShownScreen"));
  EXPECT_FALSE(seen.names().count("HostedPage"));
  page->view()->setHidden(false);
  seen.note();
  EXPECT_TRUE(seen.names().count("HostedPage"));
}

// A screen `present` pushed, and one opened over it, is no user's reach: only what the user's own
// steps show counts as reached.
TEST_F(ExploreChecksTest, AScreenOnlyPresentedIsNotReachedByAUser) {
  ScreensSeen seen;
  seen.note();
  ASSERT_TRUE(seen.names().count("HomeViewController")) << out.str();
  simulator.perform("present AccountGetMoneyController");
  platform::RunLoop::main().advance(1);
  seen.note();
  show([](platform::ui::View& view) { view.addSubview(label("提款记录")); });
  seen.note();
  EXPECT_EQ(seen.presented(), (std::set<std::string>{"AccountGetMoneyController", "ShownScreen"})) << out.str();
  EXPECT_FALSE(seen.names().count("AccountGetMoneyController"));
  EXPECT_FALSE(seen.names().count("ShownScreen"));
  // Back where the user was, a screen the user opens counts again.
  AppServices::current().navigationController()->popToRoot(false);
  platform::RunLoop::main().advance(1);
  show([](platform::ui::View& view) { view.addSubview(label("首页")); });
  seen.note();
  EXPECT_TRUE(seen.names().count("ShownScreen"));
}

// The sums of a commit are those of the screen the user confirmed it on (the one the commit's step
// began on), or of the screen the user came to that one from; a sum shown some screens earlier
// and since changed is not the one confirmed.
TEST_F(ExploreChecksTest, ACommitsSumsAreThoseOfTheScreenItWasConfirmedOn) {
  class FormScreen : public ShownScreen {
   public:
    using ShownScreen::ShownScreen;
    std::string className() const override { return "FormScreen"; }
  };
  const auto shows = [](std::vector<std::string> texts) {
    return [texts](platform::ui::View& view) {
      for (size_t i = 0; i < texts.size(); ++i) {
        auto text = label(texts[i]);
        text->setFrame({10, 80 + 30 * static_cast<double>(i), 300, 20});
        view.addSubview(text);
      }
    };
  };
  struct Case {
    const char* name;
    std::vector<std::string> form;      // the form, left for the pay screen
    std::vector<std::string> earlier;   // a pay screen shown before the form was changed
    std::vector<std::string> pay;       // the pay screen the commit is confirmed on
    bool found;
    // The commit names its inquiry and no fee, and the service charged the card this (the fee the
    // inquiry named added to the sum sent).
    std::optional<int64_t> chargedFen = std::nullopt;
    // Instead, the service took no commit (refused, timed out) and the inquiry quoted this price.
    bool onlyQuoted = false;
  };
  const std::vector<Case> cases = {
      {"the pay screen shows both", {"付款金额"}, {}, {"金额 120.50元", "手续费 2.00元"}, false},
      {"the fee on the form before it", {"手续费：2.00"}, {}, {"金额 120.50元"}, false},
      {"another amount on the pay screen", {"付款金额"}, {}, {"金额 120.51元", "手续费 2.00元"}, true},
      {"the fee nowhere", {"付款金额"}, {}, {"金额 120.50元"}, true},
      // The user went back from a pay screen of the sums and changed the form: the commit must
      // carry the new sums, not the ones shown before.
      {"only on a screen since left", {"付款金额"}, {"金额 120.50元", "手续费 2.00元"}, {"金额 99.00元", "手续费 2.00元"}, true},
      // A sum sent less the fee its inquiry named, the card charged the whole price shown.
      {"the whole price charged and shown", {"付款金额"}, {}, {"金额 122.50元"}, false, 12250},
      {"a whole price charged but not shown", {"付款金额"}, {}, {"金额 122.49元"}, true, 12250},
      {"the whole price quoted, the commit not taken", {"付款金额"}, {}, {"金额 122.50元"}, false, 12250, true},
      {"another price quoted, the commit not taken", {"付款金额"}, {}, {"金额 122.50元"}, true, 12251, true},
      // The sums as the user typed them, shown back so (a confirmation of the typed text).
      {"the sums as typed", {"付款金额"}, {}, {"转账金额：120.5元", "手续费：2."}, false},
      {"a sum as typed, another", {"付款金额"}, {}, {"转账金额：12.5", "手续费：2."}, true},
      {"a sum as typed inside a longer number", {"付款金额"}, {}, {"转账金额：1120.5", "手续费：2."}, true},
      {"a sum as typed after a group", {"付款金额"}, {}, {"转账金额：1,120.5", "手续费：2."}, true},
  };
  for (const auto& c : cases) {
    CheckedSteps checks(standins);
    auto nav = AppServices::current().navigationController();
    if (!c.earlier.empty()) {
      show(shows(c.earlier));
      EXPECT_FALSE(checks.afterStep("tap 下一步")) << c.name;
      nav->popToRoot(false);
      platform::RunLoop::main().advance(1);
    }
    nav->push(std::make_shared<FormScreen>(shows(c.form)), false);
    platform::RunLoop::main().advance(1);
    EXPECT_FALSE(checks.afterStep("type 付款金额 = 120.50")) << c.name;
    show(shows(c.pay));
    EXPECT_FALSE(checks.afterStep("tap 下一步")) << c.name;
    // The commit as the client sends it (its own MAC left out: the check reads only the sums).
    auto commit = platform::net::HttpRequest::make(standins.mainApi().apiBaseAddress() + "commitTransaction.json", true);
    commit->setNeedPostBody(true);
    commit->setMethod("POST");
    const std::string rnd = std::to_string(&c - cases.data());
    if (c.chargedFen) {
      auto lock = standins.mainApi().lock();
      auto& pay = standins.mainApi().feature<standin::PayState>();
      if (c.onlyQuoted) {
        pay.quotedPrices["Q" + rnd] = *c.chargedFen;
      } else {
        pay.commits.push_back({"commitTransaction", "M20013", "", *c.chargedFen, "Q" + rnd, true});
      }
    }
    commit->setBody(c.chargedFen ? "busid=M20013&amount=000000012050&srcsid=Q" + rnd + "&rnd=" + rnd
                                 : "busid=M20013&amount=000000012050&fee=000000000200&rnd=" + rnd,
                    "application/x-www-form-urlencoded");
    commit->setTimeout(platform::testing::kHangGuard);
    commit->startSynchronous();
    const auto finding = checks.afterStep("tap 确认付款");
    EXPECT_EQ(finding.has_value(), c.found) << c.name << (finding ? ": " + finding->detail : std::string());
    if (finding) {
      EXPECT_EQ(finding->kind, "amount") << c.name;
    }
    nav->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

// The mall's and the lottery's requests are in the step's record beside the main API's, in the
// order the servers received them, named as a refusal line names them, with their servers' verdicts.
TEST_F(ExploreChecksTest, AStepsRecordHoldsTheRequestsOfEveryServerInTheOrderReceived) {
  // The requests are the test's own, in no client's shape: the record is what is judged here.
  standin::RequestShapesTesting::Unjudged unjudged;
  ServerLog log(standins);
  const auto get = [](const std::string& url) {
    auto asked = platform::net::HttpRequest::make(url, true);
    asked->setTimeout(std::chrono::seconds(10));
    asked->startSynchronous();
  };
  ASSERT_TRUE(standin::refuseNext(standins.mall(), "productList", "2003").isOk());
  get(standins.mall().secondAddress() + "productList?pageIndex=1");
  ask("/getBusiDesc.json", false);
  get(standins.mall().mallAddress() + "getValue?key=nvxskq.productid");
  get(standins.olderLottery().baseUrl() + "/nowhere.ashx");
  const auto record = log.next("tap 商城", "HomeViewController");
  std::vector<std::pair<standin::Server, std::string>> received;
  for (const auto& request : record.requests) received.emplace_back(request.server, request.method);
  EXPECT_EQ(received, (std::vector<std::pair<standin::Server, std::string>>{
                          {standin::Server::Mall, "mall:productList"},
                          {standin::Server::MainApi, "getBusiDesc"},
                          {standin::Server::Mall, "mall:getValue"},
                          {standin::Server::LotteryOlder, ""}}));
  EXPECT_EQ(record.requests[0].field("pageIndex"), "1");
  ASSERT_EQ(record.serverVerdicts.size(), 2u) << "the older interface answered no page";
  EXPECT_EQ(record.serverVerdicts[0].method, "mall:productList");
  EXPECT_TRUE(record.serverVerdicts[0].scripted);
  EXPECT_EQ(record.serverVerdicts[1].method, "mall:getValue");
  EXPECT_FALSE(record.serverVerdicts[1].scripted);
  EXPECT_EQ(record.serverVerdicts[1].code, "0000");
  EXPECT_TRUE(log.next("wait 1", "HomeViewController").serverVerdicts.empty());
}

// A refusal of the mall's that the user waited on is judged as the main API's: told in words, or found.
TEST_F(ExploreChecksTest, AMallRefusalTheUserWaitedOnMustBeTold) {
  for (const auto& [shownAfter, found] : {std::pair<const char*, bool>{"商城", true}, {"参数错误", false}}) {
    CheckedSteps checks(standins);
    ASSERT_TRUE(standin::refuseNext(standins.mall(), "productList", "2003").isOk());
    EXPECT_FALSE(checks.afterStep("refuse next mall:productList 2003")) << shownAfter;
    EXPECT_FALSE(checks.afterStep("wait 1")) << shownAfter;
    show([&](platform::ui::View& view) {
      auto window = AppServices::current().window();
      auto spinner = platform::ui::Hud::showOn(*window, true);
      auto asked = platform::net::HttpRequest::make(standins.mall().secondAddress() + "productList", true);
      asked->setTimeout(std::chrono::seconds(10));
      asked->startSynchronous();
      spinner->hide(true);
      view.addSubview(label(shownAfter));
    });
    auto finding = checks.afterStep("tap 商城", Simulator::Seen{false, true, {}});
    for (int step = 0; step < 3 && !finding; ++step) finding = checks.afterStep("wait 1");
    EXPECT_EQ(finding.has_value(), found) << shownAfter;
    if (finding) {
      EXPECT_EQ(finding->kind, "silent-refusal") << shownAfter;
      EXPECT_NE(finding->detail.find("mall:productList"), std::string::npos) << finding->detail;
    }
    AppServices::current().navigationController()->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

// A request the step that opens a screen sends for it, refused, must end in something the user
// sees: the screen's coming is no telling of it.
TEST_F(ExploreChecksTest, ARefusalOfTheRequestOfAScreenJustOpenedMustBeTold) {
  struct Case {
    const char* name;
    const char* shownAfter;   // what the opened screen shows once its request is answered
    bool found;
  };
  const std::vector<Case> cases = {
      {"nothing of it", "手机号汇款", true},
      {"the refusal's words", "账单不存在", false},
      {"the client's words", "加载失败，请稍后再试", false},
  };
  for (const auto& c : cases) {
    CheckedSteps checks(standins);
    ASSERT_TRUE(standin::refuseNext(standins.mainApi(), "getParameter", "bill").isOk());
    EXPECT_FALSE(checks.afterStep("refuse next getParameter bill")) << c.name;
    show([&](platform::ui::View& view) {
      ask("getParameter.json");
      view.addSubview(label(c.shownAfter));
    });
    // The step showed a spinner while it waited for the reply.
    auto finding = checks.afterStep("tap 手机号汇款", Simulator::Seen{false, true, {}});
    for (int step = 0; step < 3 && !finding; ++step) finding = checks.afterStep("wait 1");
    EXPECT_EQ(finding.has_value(), c.found) << c.name;
    if (finding) {
      EXPECT_EQ(finding->kind, "silent-refusal") << c.name;
    }
    AppServices::current().navigationController()->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

// A refusal is told by what it brings, by the end of the step its reply came in or while the user
// only waits: a page the reply opens (the user's action going on past it) or one that says what
// failed tells it; a page the reply only takes the user back to (the screen under the form,
// shown before) tells nothing unless it says what failed or is the login an expired login asks
// for; a screen the user's own next tap opens tells nothing. An expired login is told by the login
// screen or a page saying it expired, by no other page.
TEST_F(ExploreChecksTest, ARefusalIsToldByWhatItsReplyBringsNotByTheUsersNextTap) {
  class FormScreen : public ShownScreen {
   public:
    using ShownScreen::ShownScreen;
    std::string className() const override { return "FormScreen"; }
  };
  // The login screen, as an expired login brings it.
  class LoginPage : public ShownScreen {
   public:
    using ShownScreen::ShownScreen;
    std::string className() const override { return LoginScreen::kClassName; }
  };
  const auto refusedReply = [this] { ask("getParameter.json"); };
  enum class Brings {
    Nothing,    // the refusal is swallowed and the user taps on, to the page
    NewPage,    // the reply opens the page
    PageBack,   // the reply pops the form, back to the page under it
  };
  struct Case {
    const char* name;
    Brings brings;
    const char* pageShows;
    bool found;
    // A page of the same screen was shown and left before (an expired login's second re-login):
    // the one the reply opens is loaded anew, after it.
    bool shownBefore = false;
    const char* refusal = "1030";
    bool loginPage = false;   // the page is the login screen
  };
  const std::vector<Case> cases = {
      {"swallowed, then the user's tap opens a screen", Brings::Nothing, "确认转账信息", true},
      {"swallowed, then the user's tap opens a failure page", Brings::Nothing, "交易失败", true},
      {"the reply opens a page of its failure", Brings::NewPage, "交易失败", false},
      {"the reply opens a page of its own", Brings::NewPage, "查看详情", false},
      {"the reply opens again a page of its own shown before", Brings::NewPage, "登录", false, true},
      {"the reply takes the user back to a page that says nothing of it", Brings::PageBack, "查看详情", true},
      {"the reply takes the user back to a page that says what failed", Brings::PageBack, "加载失败", false},
      {"an expired login takes the user back to the login", Brings::PageBack, "登录", false, false, "1012", true},
      {"a refusal that is no expiry takes the user back to the login", Brings::PageBack, "登录", true, false, "1030", true},
      {"an expired login's reply opens the login", Brings::NewPage, "登录", false, false, "1023", true},
      // An expired login is no lookup the user's action goes on past: a page of its own that
      // follows it, or one saying another failure, leaves the user logged out unknowing.
      {"an expired login's reply opens a page of its own", Brings::NewPage, "查看详情", true, false, "1012"},
      {"an expired login's reply opens a page of another failure", Brings::NewPage, "交易失败", true, false, "1012"},
      {"an expired login's reply opens a page saying it expired", Brings::NewPage, "登录已失效", false, false, "1012"},
  };
  for (const auto& c : cases) {
    CheckedSteps checks(standins);
    auto nav = AppServices::current().navigationController();
    const auto page = [&] {
      const auto fill = [&](platform::ui::View& view) { view.addSubview(label(c.pageShows)); };
      if (c.loginPage) {
        nav->push(std::make_shared<LoginPage>(fill), false);
        platform::RunLoop::main().advance(1);
      } else {
        show(fill);
      }
    };
    if (c.shownBefore) {
      page();
      EXPECT_FALSE(checks.afterStep("tap 登录")) << c.name;
      nav->popToRoot(false);
      platform::RunLoop::main().advance(1);
      EXPECT_FALSE(checks.afterStep("tap image:back_btn_normal.png")) << c.name;
    }
    if (c.brings == Brings::PageBack) {
      page();
      EXPECT_FALSE(checks.afterStep("tap 新建")) << c.name;
    }
    nav->push(std::make_shared<FormScreen>([](platform::ui::View& view) { view.addSubview(label("下一步")); }), false);
    platform::RunLoop::main().advance(1);
    EXPECT_FALSE(checks.afterStep("type 金额 = 100")) << c.name;
    ASSERT_TRUE(standin::refuseNext(standins.mainApi(), "getParameter", c.refusal).isOk());
    EXPECT_FALSE(checks.afterStep(std::string("refuse next getParameter ") + c.refusal)) << c.name;
    refusedReply();
    if (c.brings == Brings::NewPage) page();
    if (c.brings == Brings::PageBack) {
      nav->pop(false);
      platform::RunLoop::main().advance(1);
    }
    // The step showed a spinner while it waited for the reply.
    auto finding = checks.afterStep("tap 下一步", Simulator::Seen{false, true, {}});
    if (!finding && c.brings == Brings::Nothing) {
      page();
      finding = checks.afterStep("tap 下一步");
    }
    for (int step = 0; step < 3 && !finding; ++step) finding = checks.afterStep("wait 1");
    EXPECT_EQ(finding.has_value(), c.found) << c.name << (finding ? ": " + finding->detail : std::string());
    if (finding) {
      EXPECT_EQ(finding->kind, "silent-refusal") << c.name;
      // Where the user was left: the form, or the page it took them back to.
      EXPECT_EQ(finding->screen, c.brings == Brings::Nothing ? "FormScreen" : c.loginPage ? "LoginViewController" : "ShownScreen")
          << c.name;
    }
    nav->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

// A payment's commit whose reply the client could not read may have moved the money: the user is
// shown it in doubt, never a failure, nor a success that nothing settled; and the journal keeps its
// record until the user leaves the page that tells it by the page's own way. A commit whose refusal
// the client reads, and a request of a commit's method that pays no form, are not watched.
TEST_F(ExploreChecksTest, ACommitWhoseReplyWasNotReadIsShownInDoubtAndKeepsItsRecord) {
  const std::vector<std::string> kTimeOutPage = {"交易超时", "交易超时，请稍后凭交易查询号查询交易结果，切勿重复付款"};
  const std::vector<std::string> kFailurePage = {"交易失败", "网络连接失败"};
  enum class Then {
    Waits,                 // the user waits on the page
    LeavesByItsWay,        // the record goes as the user leaves the page by its own button
    RecordGoesOnThePage,   // the record goes while the page is up
    AsksAnother,           // the client asks the server something else (a receipt's advert), then shows the page
    TapsOn,                // the user touches the page again at once
  };
  struct Case {
    const char* name;
    const char* refusal;
    std::vector<std::string> page;   // what the client shows after the commit
    Then then;
    const char* found;               // the finding's words, or nothing
    const char* busid = "M20011";
    bool recorded = true;            // the client wrote the commit's record before it left
    const char* recordedAmount = "000000010000";   // as the record keeps it
  };
  const std::vector<Case> cases = {
      {"the time-out page, left by its way", "lost", kTimeOutPage, Then::LeavesByItsWay, nullptr},
      {"the time-out page after a gateway's page", "504", kTimeOutPage, Then::LeavesByItsWay, nullptr},
      {"the lottery's page of an unknown result", "drop", {"投注结果未知，订单可能已经成功，请勿重复购买。"}, Then::Waits, nullptr},
      {"a plain failure of a booked commit", "lost", kFailurePage, Then::Waits, "is shown as failed"},
      {"a plain failure of a cut connection", "drop", kFailurePage, Then::Waits, "is shown as failed"},
      {"made, with nothing asked", "lost", {"交易成功"}, Then::Waits, "is shown as made"},
      // The client has no inquiry of a commit's result: another request answered settles nothing.
      {"made, after another request was answered", "lost", {"交易成功"}, Then::AsksAnother, "is shown as made"},
      {"nothing said of it", "lost", {"金额 100.00元", "确认付款"}, Then::Waits, "nothing saying that it is in doubt"},
      {"nothing said of it, the user pays again", "lost", {"金额 100.00元", "确认付款"}, Then::TapsOn,
       "nothing saying that it is in doubt (they went on with \"tap 确认付款\")"},
      {"its record cleared while the page is up", "lost", kTimeOutPage, Then::RecordGoesOnThePage, "lost its record"},
      {"no record written", "lost", kTimeOutPage, Then::Waits, "left no record", "M20011", false},
      {"a refusal the client reads", "bill", kFailurePage, Then::Waits, nullptr},
      // The server timed out on it: it may have been taken all the same.
      {"timed out on the server, the time-out page", "1030", kTimeOutPage, Then::LeavesByItsWay, nullptr},
      {"timed out on the server, a plain failure", "1030", kFailurePage, Then::Waits, "is shown as failed"},
      {"a signing sent as a commit", "lost", kFailurePage, Then::Waits, nullptr, "18Q"},
      // A record keeps the yuan the business sent, in the form it sent them.
      {"a record of the yuan sent", "lost", kTimeOutPage, Then::LeavesByItsWay, nullptr, "M20011", true, "100.000000"},
      {"a record of another sum", "lost", kTimeOutPage, Then::Waits, "left no record", "M20011", true, "100.010000"},
  };
  const auto shows = [](const std::vector<std::string>& texts) {
    return [texts](platform::ui::View& view) {
      for (size_t i = 0; i < texts.size(); ++i) {
        auto text = label(texts[i]);
        text->setFrame({10, 80 + 30 * static_cast<double>(i), 300, 20});
        view.addSubview(text);
      }
    };
  };
  for (const auto& c : cases) {
    CheckedSteps checks(standins);
    auto nav = AppServices::current().navigationController();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(PaymentJournal::folder(), ec)) fs::remove(entry.path(), ec);
    show(shows({"金额 100.00元", "确认付款"}));
    EXPECT_FALSE(checks.afterStep("type 请输入借记卡密码 = 123456")) << c.name;
    ASSERT_TRUE(standin::refuseNext(standins.mainApi(), "commitTransaction", c.refusal).isOk());
    EXPECT_FALSE(checks.afterStep(std::string("refuse next commitTransaction ") + c.refusal)) << c.name;
    const std::string amount = "000000010000";
    std::optional<platform::Path> record;
    if (c.recorded) {
      record = PaymentJournal::add("commit", platform::Json{{"busid", c.busid}, {"amount", c.recordedAmount}, {"srcsid", "Q7"},
                                                           {"time", "2024-01-01 00:00:00"}});
      ASSERT_TRUE(record) << c.name;
    }
    auto commit = platform::net::HttpRequest::make(standins.mainApi().apiBaseAddress() + "commitTransaction.json", true);
    commit->setNeedPostBody(true);
    commit->setMethod("POST");
    commit->setBody(std::string("busid=") + c.busid + "&amount=" + amount + "&srcsid=Q7&rnd=1",
                    "application/x-www-form-urlencoded");
    commit->setTimeout(std::chrono::seconds(10));
    commit->startSynchronous();
    if (c.then == Then::AsksAnother) {
      const auto salt = standin::MainApiStandin::projectVercodeSalt();
      ASSERT_TRUE(salt.isOk());
      ask("getBusiDesc.json?busId=168&uid=u1&vercode=" + standin::MainApiStandin::vercodeFor("u1", salt.value()), false);
    }
    show(shows(c.page));
    auto finding = checks.afterStep("tap 确认付款");
    if (!finding && c.then == Then::LeavesByItsWay) {
      PaymentJournal::remove(*record);
      nav->popToRoot(false);
      platform::RunLoop::main().advance(1);
      finding = checks.afterStep("tap 返回首页");
    } else if (!finding && c.then == Then::RecordGoesOnThePage) {
      PaymentJournal::remove(*record);
    } else if (!finding && c.then == Then::TapsOn) {
      finding = checks.afterStep("tap 确认付款");
    }
    for (int step = 0; step < 3 && !finding; ++step) finding = checks.afterStep("wait 1");
    EXPECT_EQ(finding.has_value(), c.found != nullptr) << c.name << (finding ? ": " + finding->detail : std::string());
    if (finding && c.found) {
      EXPECT_EQ(finding->kind, "commit-in-doubt") << c.name;
      EXPECT_EQ(finding->screen, "ShownScreen") << c.name;   // where it was confirmed
      EXPECT_NE(finding->detail.find(c.found), std::string::npos) << c.name << ": " << finding->detail;
      EXPECT_NE(finding->detail.find("100.00 yuan (busid M20011)"), std::string::npos) << finding->detail;
    }
    nav->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

// An order of the mall or of the lottery whose outcome the refusal leaves open is judged as a card's
// commit is: shown in doubt, never as failed, and its record (one that names no business code, as
// an order's) kept in the journal until the user leaves the page telling it, or until the client,
// asking the server, finds the order made: a record naming an order the server made takes its
// place, and the page shows its number. An answer the client reads (the mall's refusal in words)
// leaves nothing in doubt.
TEST_F(ExploreChecksTest, AnOrderOfAnyServerWhoseOutcomeIsOpenIsShownInDoubt) {
  const std::vector<std::string> kInDoubt = {"订单提交超时", "订单结果未知，请到我的订单查看，切勿重复下单"};
  const std::vector<std::string> kFailed = {"下单失败", "网络连接失败"};
  static constexpr char kMade[] = "20261212000009";
  // What follows as the user taps again on the page telling it in doubt: the client asks the
  // mall for the user's orders (or another thing, or nothing), and its record goes for one naming
  // this number, shown on the page (or not).
  enum class Asks { ItsOrders, Another, Nothing };
  struct TapAgain {
    Asks asks = Asks::ItsOrders;
    const char* named = kMade;
    bool shown = true;
  };
  struct Case {
    const char* name;
    const char* refusal;   // the line's request and refusal
    std::vector<std::string> page;
    const char* found;     // the finding's words, or nothing
    bool recorded = true;
    std::optional<TapAgain> again = std::nullopt;
  };
  const std::vector<Case> cases = {
      {"the mall's order lost, shown in doubt", "mall:createorder lost", kInDoubt, nullptr},
      {"the mall's order lost, shown as failed", "mall:createorder lost", kFailed, "is shown as failed"},
      {"the mall's order behind a gateway's page, shown as failed", "mall:createorder 504", kFailed, "is shown as failed"},
      {"the mall's order dropped, with no record", "mall:createorder drop", kInDoubt, "left no record", false},
      {"the mall's order refused in words", "mall:createorder 2003", kFailed, nullptr},
      {"the older lottery's order lost, shown as failed", "lottery-older:WebSitAndMobile lost", kFailed,
       "is shown as failed"},
      {"the mall's order dropped, then found made", "mall:createorder drop", kInDoubt, nullptr, true, TapAgain{}},
      {"the mall's order dropped, then taken for one never made", "mall:createorder drop", kInDoubt, "lost its record",
       true, TapAgain{Asks::ItsOrders, "20261212000404"}},
      {"the mall's order dropped, then found made but not shown", "mall:createorder drop", kInDoubt, "lost its record",
       true, TapAgain{Asks::ItsOrders, kMade, false}},
      {"the mall's order dropped, its record gone unasked", "mall:createorder drop", kInDoubt, "lost its record", true,
       TapAgain{Asks::Nothing}},
      // Another request answered tells the client nothing of the order.
      {"the mall's order dropped, its record gone after another request", "mall:createorder drop", kInDoubt,
       "lost its record", true, TapAgain{Asks::Another}},
  };
  standins.mall().editOrders([&](standin::MallOrders& orders) {
    orders.orders[kMade] = platform::Json::object();
    orders.customerOrders.push_back(platform::Json{{"orderNo", kMade}, {"customerId", "c1"}});
    // The user's orders are listed to any session: who is logged in is not what is judged here.
    orders.sessionOk = [](const std::string&, const std::string&) { return true; };
  });
  const auto get = [](const std::string& url) {
    auto asked = platform::net::HttpRequest::make(url, true);
    asked->setTimeout(std::chrono::seconds(10));
    asked->startSynchronous();
  };
  for (const auto& c : cases) {
    CheckedSteps checks(standins);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(PaymentJournal::folder(), ec)) fs::remove(entry.path(), ec);
    show([](platform::ui::View& view) { view.addSubview(label("提交订单")); });
    const auto line = RefusalLine::parse(std::string("refuse next ") + c.refusal);
    ASSERT_TRUE(line.isOk()) << c.name;
    ASSERT_TRUE(refuseNext(standins, *line).isOk()) << c.name;
    EXPECT_FALSE(checks.afterStep(line->format())) << c.name;
    std::optional<platform::Path> record;
    if (c.recorded) {
      record = PaymentJournal::add("mallorder", platform::Json{{"members", "goods 1"}});
      ASSERT_TRUE(record) << c.name;
    }
    if (line->request.server == standin::Server::Mall) {
      get(standins.mall().mallAddress() + "createorder?addressId=1&payMode=1");
    } else {
      get(standins.olderLottery().baseUrl() + "/interface/WebSitAndMobile.ashx?issueId=1");
    }
    show([&](platform::ui::View& view) {
      for (size_t i = 0; i < c.page.size(); ++i) {
        auto text = label(c.page[i]);
        text->setFrame({10, 80 + 30 * static_cast<double>(i), 300, 20});
        view.addSubview(text);
      }
    });
    auto finding = checks.afterStep("tap 提交订单", Simulator::Seen{false, true, {}});
    if (!finding && c.again) {
      // The prompt that told it has gone: the form is all the user sees, and taps again.
      show([](platform::ui::View& view) { view.addSubview(label("提交订单")); });
      finding = checks.afterStep("wait 1");
    }
    if (!finding && c.again) {
      if (c.again->asks == Asks::ItsOrders) {
        get(standins.mall().mallAddress() + "customerOrders?userToken=t1&loginUserName=u1&customerId=c1");
      } else if (c.again->asks == Asks::Another) {
        const auto salt = standin::MainApiStandin::projectVercodeSalt();
        ASSERT_TRUE(salt.isOk());
        ask("getBusiDesc.json?busId=168&uid=u1&vercode=" + standin::MainApiStandin::vercodeFor("u1", salt.value()), false);
      }
      PaymentJournal::remove(*record);
      ASSERT_TRUE(PaymentJournal::add("mallbilled", platform::Json{{"orderNo", c.again->named}})) << c.name;
      show([&](platform::ui::View& view) {
        view.addSubview(label("订单号："));
        if (!c.again->shown) return;
        auto number = label(c.again->named);
        number->setFrame({10, 110, 300, 20});
        view.addSubview(number);
      });
      finding = checks.afterStep("tap 付款");
    }
    for (int step = 0; step < 3 && !finding; ++step) finding = checks.afterStep("wait 1");
    EXPECT_EQ(finding.has_value(), c.found != nullptr) << c.name << (finding ? ": " + finding->detail : std::string());
    if (finding && c.found) {
      EXPECT_EQ(finding->kind, "commit-in-doubt") << c.name;
      EXPECT_NE(finding->detail.find(c.found), std::string::npos) << c.name << ": " << finding->detail;
    }
    AppServices::current().navigationController()->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

// Every refusal a walk gives must be told, whoever waits on it: a request started under a spinner,
// one the client started with no spinner up (a list asked a turn of the run loop before its spinner
// goes up), one of a method the client sent on its own before, a picture. Only what
// sim/refusals-silent.txt lets pass in silence, by its request, may go unsaid.
TEST_F(ExploreChecksTest, EveryRefusalMustBeToldButWhatTheSilentListLetsPass) {
  struct Case {
    const char* name;
    const char* refused;  // method
    const char* call;     // the address asked under the API
    bool underSpinner;
    bool found;
    bool sentOnItsOwnBefore = false;
    bool spinnerSeen = true;   // a spinner was seen during the step (else none was)
  };
  const std::vector<Case> cases = {
      {"started under a spinner", "getParameter", "getParameter.json", true, true},
      {"started with no spinner up", "getParameter", "getParameter.json", false, true},
      {"a picture under a spinner", "getUserIdCardImage", "getUserIdCardImage/1.jpg", true, true},
      {"sent on its own before, now under a spinner", "getParameter", "getParameter.json", true, true, true},
      {"started under a spinner gone before any look", "getParameter", "getParameter.json", true, true, false, false},
      {"started with no spinner up, none seen", "getParameter", "getParameter.json", false, true, false, false},
      {"listed as silent", kListedSilent, kListedSilentCall, false, false},
  };
  ASSERT_FALSE(reasonOf(silentRefusals(), "ShownScreen", kListedSilent, RefusalWay::Text).empty())
      << kListedSilent << " is listed in sim/refusals-silent.txt";
  for (const auto& c : cases) {
    CheckedSteps checks(standins);
    if (c.sentOnItsOwnBefore) {
      ask(c.call, false);
      EXPECT_FALSE(checks.afterStep("wait 1")) << c.name;
    }
    ASSERT_TRUE(standin::refuseNext(standins.mainApi(), c.refused, "bill").isOk());
    EXPECT_FALSE(checks.afterStep(std::string("refuse next ") + c.refused + " bill")) << c.name;
    show([](platform::ui::View& view) { view.addSubview(label("手机号汇款")); });
    EXPECT_FALSE(checks.afterStep("tap 手机号汇款")) << c.name;
    ask(c.call, c.underSpinner);
    auto finding = checks.afterStep("wait 1", Simulator::Seen{false, c.spinnerSeen, {}});
    for (int step = 0; step < 3 && !finding; ++step) finding = checks.afterStep("tap 下一步");
    EXPECT_EQ(finding.has_value(), c.found) << c.name << (finding ? ": " + finding->detail : std::string());
    AppServices::current().navigationController()->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

// An alert or a prompt tells a refusal only by words that say it failed: one that says something
// else ("刷新成功" of a list refreshed before, still up) tells nothing, whether it is up after the
// step or came and went during it. Asking the user to log in again tells an expired login alone;
// a picture's request has no envelope to read an expiry from, so its refusal is told as a failure.
TEST_F(ExploreChecksTest, AnAlertOrPromptTellsARefusalOnlyByItsWords) {
  enum class Says { Prompt, Alert, InStep };
  struct Case {
    const char* name;
    Says says;
    const char* words;
    bool found;
    const char* refusal = "bill";
    const char* request = "getParameter";
    const char* path = "getParameter.json";
  };
  const std::vector<Case> cases = {
      {"a prompt of another thing", Says::Prompt, "刷新成功", true},
      {"an alert of another thing", Says::Alert, "已是最新版本", true},
      {"a prompt gone within the step, of another thing", Says::InStep, "刷新成功", true},
      {"a prompt of the failure", Says::Prompt, "刷新失败，请稍后重试", false},
      {"an alert with the refusal's words", Says::Alert, "账单不存在", false},
      {"a prompt gone within the step, of the failure", Says::InStep, "网络连接失败", false},
      {"a prompt of a poor network", Says::Prompt, "╮(╯_╰)╭\n唉，网络不给力，稍后再试试吧！", false},
      {"an alert of the limit the amount passed", Says::Alert, "转账金额超过2万元，付款银行卡需开通大额转账功能，是否开通？", false},
      {"an alert of a limit reached", Says::Alert, "转出卡张数受限", false},
      {"an alert that the page did not come", Says::Alert, "没有获取到选座页面，请重新选择影院！", false},
      {"an alert to log in again, of an expired login", Says::Alert, "请重新登录", false, "1012"},
      {"an alert to log in again, of another refusal", Says::Alert, "请重新登录", true},
      // An expired login is told only as one: another failure's words send the user to try again.
      {"the expiry's own words as a prompt", Says::Prompt, "您的登录已失效，请重新登录", false, "1023"},
      {"a prompt that the login lapsed", Says::Prompt, "您的登录状态已过期", false, "1012"},
      {"an expired login told as the network's failure", Says::Prompt, "网络连接失败，请稍后重试", true, "1012"},
      {"an expired login told as an unknown error", Says::Alert, "未知错误，请稍后重试", true, "1023"},
      {"an expired login told as a failure gone within the step", Says::InStep, "加载失败", true, "1012"},
      {"a picture refused as an expired login, told as a failure", Says::Prompt, "获取验证码失败，请重新获取", false, "1023",
       "getVerCodeImg", "getVerCodeImg/abcdefgh12345678.do"},
      {"a picture refused as an expired login, told as nothing", Says::Prompt, "刷新成功", true, "1023", "getVerCodeImg",
       "getVerCodeImg/abcdefgh12345678.do"},
  };
  for (const auto& c : cases) {
    CheckedSteps checks(standins);
    show([](platform::ui::View& view) { view.addSubview(label("投注记录")); });
    ASSERT_TRUE(standin::refuseNext(standins.mainApi(), c.request, c.refusal).isOk());
    EXPECT_FALSE(checks.afterStep(std::string("refuse next ") + c.request + " " + c.refusal)) << c.name;
    std::shared_ptr<platform::ui::Hud> prompt;
    std::shared_ptr<platform::ui::AlertView> alert;
    if (c.says == Says::Prompt) {
      prompt = platform::ui::Hud::showOn(*AppServices::current().window(), false);
      prompt->setMode(platform::ui::Hud::Mode::Text);
      prompt->setLabel(c.words);
    } else if (c.says == Says::Alert) {
      alert = platform::ui::AlertView::create("提示", c.words, "确定");
      alert->show();
    }
    ask(c.path);
    Simulator::Seen seen{true, true, {}};
    if (c.says == Says::InStep) seen.words = {std::string(c.words) + "\n"};
    auto finding = checks.afterStep("tap 投注记录", seen);
    for (int step = 0; step < 3 && !finding; ++step) finding = checks.afterStep("wait 1");
    EXPECT_EQ(finding.has_value(), c.found) << c.name << (finding ? ": " + finding->detail : std::string());
    if (finding) {
      EXPECT_EQ(finding->kind, "silent-refusal") << c.name;
    }
    if (prompt) prompt->hide(false);
    platform::ui::AlertView::dismissAll();
    AppServices::current().navigationController()->popToRoot(false);
    platform::RunLoop::main().advance(1);
  }
}

// A wrong PIN refused outright, then the same swipe confirmed again with the PIN typed anew (as
// pay-bill-retry.txt does): a confirm of the user's, not a commit sent twice.
// The explorer offers only what the simulator would do: a line it refuses would stand in the
// walk's trace and stop its replay there. A list under a cover, or under the screen in front,
// takes no drag; a pager at its last page turns only back.
TEST_F(ExploreChecksTest, TheExplorerOffersNoDragTheSimulatorRefuses) {
  std::shared_ptr<platform::ui::ScrollView> pager;
  show([&](platform::ui::View& view) {
    auto list = std::make_shared<platform::ui::ScrollView>(platform::ui::Rect{0, 40, 320, 200});
    list->setContentSize({320, 800});
    view.addSubview(list);
    view.addSubview(std::make_shared<platform::ui::View>(platform::ui::Rect{0, 40, 320, 200}));   // a cover
    pager = std::make_shared<platform::ui::ScrollView>(platform::ui::Rect{0, 260, 320, 150});
    pager->setContentSize({640, 150});
    pager->setPagingEnabled(true);
    pager->setHidden(true);
    view.addSubview(pager);
  });
  Explorer explorer(simulator, standins, 1);
  const auto offered = [&](const std::string& line) {
    const auto lines = explorer.offers();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  for (const char* line : {"scroll", "pull down", "pull up", "drag left", "drag right"}) {
    EXPECT_FALSE(offered(line)) << line << ": no list a finger reaches";
    EXPECT_FALSE(simulator.whyNot(line).empty()) << line;
  }
  pager->setHidden(false);
  pager->setContentOffset({320, 0});
  EXPECT_TRUE(offered("drag right"));
  EXPECT_FALSE(offered("drag left")) << "the pager shows its last page";
  EXPECT_TRUE(offered("scroll")) << "the pager is the list a finger reaches";
}

// A line the simulator refuses and that left the screen as it was did nothing: the trace names it
// in a comment, and a wait stands for the time it let pass, so the trace replays to its end.
TEST_F(ExploreChecksTest, ARefusedLineStandsInTheTraceAsWhatItDid) {
  const Road road{"refusing", {"tap 没有这个按钮", "wait for tap 也没有这个", "wait 1"}, {}, {}};
  Explorer explorer(simulator, standins, 1, &road);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(explorer.step()) << *explorer.finding()->detail.c_str();
  const std::string waited = "wait " + std::to_string(static_cast<int>(Simulator::kWaitForSeconds));
  EXPECT_EQ(explorer.trace(), (std::vector<std::string>{"seed 1", "# refused: tap 没有这个按钮",
                                                        "# refused: wait for tap 也没有这个", waited, "wait 1"}));
  EXPECT_EQ(explorer.stepsTaken(), 4);
  EXPECT_EQ(explorer.refusedSteps(), 2);
  std::optional<ExploreChecks::Stop> stopped;
  EXPECT_FALSE(ExploreChecks::replay(simulator, standins, explorer.trace(), {}, &stopped));
  EXPECT_FALSE(stopped) << stopped->text;
}

class CommitCheckTest : public ClientOnStandinsTest {
 protected:
  std::ostringstream out;
};

TEST_F(CommitCheckTest, ACommitConfirmedAgainAfterARefusalIsNoDouble) {
  std::string road = kToTheSwipeScreen;
  road.replace(road.find("press 123456"), std::string("press 123456").size(), "press 111111");
  std::istringstream in(road + "tap 确认付款\nwait for alert 确定\nalert 确定\nclear 请输入银行卡密码\npress 123456\n"
                               "tap 确认付款\nwait for tap 返回首页\n");
  std::vector<std::string> walk;
  for (std::string line; std::getline(in, line);) walk.push_back(line);
  Simulator simulator(out, &standins);
  const auto finding = ExploreChecks::replay(simulator, standins, walk);
  EXPECT_FALSE(finding) << finding->kind << " " << finding->detail << "\n" << out.str();
  EXPECT_EQ(simulator.failures(), 0) << out.str();
}

// A run ended as a kill ends it while the time-out page of a bill the server took is up (its reply
// lost after the server booked it): the journal holds the payment's record, and the next start on
// the same home must name it. The check finds a start that does not: a record removed, or changed
// to another payment, behind the client's back while it was not running.
class RestartCheckTest : public ClientOnStandinsTest {
 protected:
  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::istringstream in(std::string(kToTheSwipeScreen) +
                          "refuse next commitTransaction lost\ntap 确认付款\nwait for tap 咨询客服\nrestart\n"
                          "wait 1\ntap 返回首页\nwait 1\n");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  static std::vector<fs::path> commitRecords() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(PaymentJournal::folder(), ec)) {
      if (entry.path().filename().string().starts_with("commit-")) files.push_back(entry.path());
    }
    return files;
  }
  // The walk with the checks, whileOff done to the home while the client is not running.
  std::optional<Finding> replay(std::function<void(const fs::path& home)> whileOff) {
    Simulator simulator(out, &standins);
    simulator.setWhileOff(std::move(whileOff));
    size_t atRestart = 0;
    auto finding = ExploreChecks::replay(simulator, standins, lines(), [&](const std::string& line) {
      if (line == "restart") atRestart = commitRecords().size();
    });
    EXPECT_EQ(simulator.failures(), 0) << out.str();
    EXPECT_EQ(atRestart, 1u) << "the page of the lost reply keeps its record\n" << out.str();
    return finding;
  }
  std::ostringstream out;
};

TEST_F(RestartCheckTest, TheClientNamesThePaymentItsLastRunLeft) {
  const auto finding = replay({});
  EXPECT_FALSE(finding) << finding->kind << " " << finding->detail << "\n" << out.str();
  EXPECT_NE(out.str().find("* the client was ended and starts again on the same home"), std::string::npos);
  EXPECT_TRUE(commitRecords().empty()) << "the page named it and was left by its own way";
}

// What is done to the payment's record while the client is not running.
struct Planted {
  const char* name;   // the test's name
  std::function<void(const fs::path& record)> plant;
};

class RestartCheckFindsTest : public RestartCheckTest, public ::testing::WithParamInterface<Planted> {};

TEST_P(RestartCheckFindsTest, AStartThatDoesNotNameThePayment) {
  const auto finding = replay([&](const fs::path&) {
    const auto records = commitRecords();
    ASSERT_EQ(records.size(), 1u);
    GetParam().plant(records.front());
  });
  ASSERT_TRUE(finding) << out.str();
  EXPECT_EQ(finding->kind, "record-lost");
  EXPECT_NE(finding->detail.find("120.50"), std::string::npos) << finding->detail;
}

INSTANTIATE_TEST_SUITE_P(
    Planted, RestartCheckFindsTest,
    ::testing::Values(Planted{"Removed", [](const fs::path& record) { fs::remove(record); }},
                      Planted{"AnotherPaymentsSum",
                              [](const fs::path& record) {
                                std::ifstream in(record);
                                auto json = platform::Json::parse(in);
                                in.close();
                                json["amount"] = "123.45";
                                std::ofstream(record) << json.dump();
                              }}),
    [](const ::testing::TestParamInfo<Planted>& info) { return std::string(info.param.name); });

// The simulator beside this test program, and the findings folder of the checkout.
fs::path simulatorProgram() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path() / "nvx-sim";
}

fs::path findingsFolder() { return platform::Sandbox::resourcesNearExecutable().parent_path() / "sim" / "findings"; }

// Runs nvx-sim with the arguments (environment: "NAME=value" words before it); its exit status
// and what it printed.
std::pair<int, std::string> runSimulator(const std::string& arguments, const std::string& environment = "") {
  static std::atomic<int> runs{0};
  const fs::path out = platform::Sandbox::root() / ("sim-out-" + std::to_string(++runs) + ".txt");
  const std::string command =
      environment + " " + simulatorProgram().string() + " " + arguments + " > " + out.string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(out);
  std::string text(std::istreambuf_iterator<char>(in), {});
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text};
}

// Stand-ins kept for the next walk of a process answer it as fresh ones would: a script that needs
// the servers as they start (the test user with no receiving card yet, one its payment adds)
// shows the same screens, line for line, when it runs again beside the same stand-ins reset.
TEST(ExplorerWalk, StandinsResetForTheNextWalkAnswerAsFreshOnes) {
  std::ifstream file(platform::Sandbox::resourcesNearExecutable().parent_path() / "sim" / "scripts" / "receipt.txt");
  const std::string script(std::istreambuf_iterator<char>(file), {});
  ASSERT_FALSE(script.empty());
  WalkStandins kept;
  std::string shown[2];
  for (auto& screens : shown) {
    std::ostringstream out;
    const int status = withExploreClient(out, kept, [&](Simulator& simulator, SimStandins&) {
      std::istringstream in(script);
      return simulator.run(in);
    });
    ASSERT_EQ(status, 0) << out.str();
    screens = out.str();
  }
  EXPECT_EQ(shown[0], shown[1]);
}

// Reading what a screen offers draws no number: a walk that reads the offers before every step
// (as a test or a tool may) takes the same steps as one that does not.
TEST(ExplorerWalk, ReadingTheOffersShiftsNoChoice) {
  std::vector<std::string> traces[2];
  for (int reading = 0; reading < 2; ++reading) {
    std::ostringstream out;
    const int status = withExploreClient(out, [&](Simulator& simulator, SimStandins& standins) {
      Explorer explorer(simulator, standins, 23);
      explorer.walk(60, [&](const std::string&) {
        for (int i = 0; i < reading * 3; ++i) explorer.offers();
      });
      traces[reading] = explorer.trace();
      return 0;
    });
    ASSERT_EQ(status, 0) << out.str();
  }
  EXPECT_GT(traces[0].size(), 40u);
  EXPECT_EQ(traces[0], traces[1]);
}

// A bet whose order reply is lost after the server booked it ends on the page that tells it in
// doubt. A walk that was told so leaves that page first by the way its pick names: the picks of
// the pairs of one request take each of the page's ways (back, and to the bet records), where a
// walk left to itself would mostly go back and buy again.
TEST(ExplorerWalk, APageOfDoubtIsLeftByEachOfItsWaysAsThePickNames) {
  std::ifstream file(platform::Sandbox::resourcesNearExecutable().parent_path() / "sim" / "scripts" / "lottery-bet.txt");
  Road road{"bet in doubt", {}, {}, {}};
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line.starts_with("#") || line == "show") continue;
    if (line == "tap 确认付款") break;
    road.lines.push_back(line);
  }
  ASSERT_FALSE(road.lines.empty());
  road.lines.push_back("refuse next lottery:1524 lost");
  road.lines.push_back("tap 确认付款");
  const size_t prelude = road.lines.size() + 1;   // the seed's line first
  std::set<std::string> ways;
  for (uint64_t pick : {0, 1}) {
    std::ostringstream out;
    std::string page;
    std::string way;
    const int status = withExploreClient(out, [&](Simulator& simulator, SimStandins& standins) {
      Explorer explorer(simulator, standins, 5, &road);
      explorer.takeWayOfDoubt(pick);
      for (size_t i = 0; i < prelude; ++i) EXPECT_TRUE(explorer.step()) << explorer.finding()->detail;
      page = screenInFront();
      // (A finger waits for the page to stand still first.)
      do {
        if (!explorer.step()) return 1;
        way = explorer.trace().back();
      } while (way.starts_with("wait ") && explorer.stepsTaken() < static_cast<int>(prelude) + 12);
      return 0;
    });
    ASSERT_EQ(status, 0) << out.str();
    EXPECT_EQ(page, "LotteryOrderTimeOut") << out.str();
    EXPECT_TRUE(way == "tap 返回" || way == "tap 投注记录") << "pick " << pick << " took " << way;
    ways.insert(way);
  }
  EXPECT_EQ(ways.size(), 2u) << "two picks left the page by one way";
}

// A way the list names for the pair is taken whatever the pick; a prompt that tells the order in
// doubt over the page (the mall's) is waited out, and the page's way then taken: the walk once took
// none there, the prompt covering every button.
TEST(ExplorerWalk, APageOfDoubtIsLeftByTheWayNamedForItsPairOnceItsPromptIsGone) {
  struct Case {
    const char* name;
    const char* road;         // a road of sim/explorer-roads, or the lottery's bet script cut at its payment
    const char* refusal;
    const char* confirm;
    const char* page;
    const char* way;
  };
  const Case cases[] = {
      {"the lottery's time-out page", nullptr, "refuse next lottery:1524 lost", "tap 确认付款", "LotteryOrderTimeOut", "tap 投注记录"},
      {"the lottery's time-out page, back", nullptr, "refuse next lottery:1524 drop", "tap 确认付款", "LotteryOrderTimeOut", "tap 返回"},
      {"the mall's order form under its prompt", "MallCreatBillViewController", "refuse next mall:createorder drop", "tap 付款",
       "MallCreatBillViewController", "tap image:back_btn_normal.png"},
  };
  for (const auto& c : cases) {
    Road road{c.name, {}, {}, {}};
    if (c.road) {
      const Road* listed = findRoad(c.road);
      ASSERT_TRUE(listed) << c.name;
      road.lines = listed->lines;
    } else {
      std::ifstream file(platform::Sandbox::resourcesNearExecutable().parent_path() / "sim" / "scripts" / "lottery-bet.txt");
      for (std::string line; std::getline(file, line);) {
        if (line.empty() || line.starts_with("#") || line == "show") continue;
        if (line == c.confirm) break;
        road.lines.push_back(line);
      }
    }
    ASSERT_FALSE(road.lines.empty()) << c.name;
    road.lines.push_back(c.refusal);
    road.lines.push_back(c.confirm);
    const size_t prelude = road.lines.size() + 1;   // the seed's line first
    for (uint64_t pick : {0, 1}) {
      std::ostringstream out;
      std::vector<Explorer::DoubtWay> heard;
      const int status = withExploreClient(out, [&](Simulator& simulator, SimStandins& standins) {
        Explorer explorer(simulator, standins, 5, &road);
        explorer.takeWayOfDoubt(pick, c.way);
        explorer.hearWaysOfDoubt([&](const Explorer::DoubtWay& way) { heard.push_back(way); });
        for (size_t i = 0; i < prelude; ++i) EXPECT_TRUE(explorer.step()) << explorer.finding()->detail;
        while (heard.empty() && explorer.stepsTaken() < static_cast<int>(prelude) + 12) {
          if (!explorer.step()) return 1;
        }
        return 0;
      });
      ASSERT_EQ(status, 0) << c.name << "\n" << out.str();
      ASSERT_EQ(heard.size(), 1u) << c.name << ": no way taken off the page of doubt";
      EXPECT_EQ(heard[0].page, c.page) << c.name;
      EXPECT_EQ(heard[0].taken, c.way) << c.name << ", pick " << pick;
      EXPECT_NE(std::find(heard[0].ways.begin(), heard[0].ways.end(), c.way), heard[0].ways.end()) << c.name;
    }
  }
}

TEST(ExplorerWalk, RepeatsItsRoadForItsSeed) {
  ASSERT_TRUE(fs::exists(simulatorProgram()));
  std::string traces[2];
  for (auto& trace : traces) {
    const fs::path file = platform::Sandbox::root() / "trace.txt";
    const fs::path reach = platform::Sandbox::root() / "reach.txt";
    const auto [status, out] =
        runSimulator("--explore-one --seed 7 --steps 60 --trace " + file.string() + " --reach " + reach.string());
    EXPECT_TRUE(status == 0 || status == 3) << out;
    std::ifstream in(file);
    trace.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_GT(std::count(trace.begin(), trace.end(), '\n'), 60) << trace;
  }
  EXPECT_EQ(traces[0], traces[1]);
}

// A walk that starts on a road performs the road whole first, as the road's file holds it, and
// tells which road it took and what that road promises to show; a road named that is not there is
// refused before anything is walked.
TEST(ExplorerWalk, AWalkOnARoadPerformsItWholeFirst) {
  ASSERT_TRUE(fs::exists(simulatorProgram()));
  const Road* road = findRoad("SZRentCarViewContrllerViewController");
  ASSERT_TRUE(road);
  ASSERT_FALSE(road->reaches.empty());
  const fs::path file = platform::Sandbox::root() / "trace.txt";
  const fs::path reach = platform::Sandbox::root() / "reach.txt";
  const auto [status, out] = runSimulator("--explore-one --seed 3 --steps 40 --road " + road->name + " --trace " +
                                          file.string() + " --reach " + reach.string());
  EXPECT_TRUE(status == 0 || status == 3) << out;
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("#")) lines.push_back(line);   // the script lines, not the comments
  }
  ASSERT_GT(lines.size(), road->lines.size());
  EXPECT_EQ(lines.front(), "seed 3");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + static_cast<std::ptrdiff_t>(road->lines.size())),
            road->lines);
  std::ifstream reachIn(reach);
  const std::string reached(std::istreambuf_iterator<char>(reachIn), {});
  EXPECT_NE(reached.find("road " + road->name + "\n"), std::string::npos) << reached;
  for (const auto& name : road->reaches) {
    EXPECT_NE(reached.find("promised " + name + "\n"), std::string::npos) << name;
    EXPECT_NE(reached.find("reached " + name + "\n"), std::string::npos) << name;
  }
  EXPECT_EQ(runSimulator("--explore --road NoSuchRoad --seed 1 --steps 5").first, 2);
}

// A road's learning walk and its pairs' walks, summed: the summary lists each request the road's
// list holds with each way refused, and a run that walks them all passes; a run whose tally of
// refusals is lost on the way to the summary fails here, not silently in the CI walk.
TEST(ExplorerWalk, EachListedPairOfARoadIsRefusedOnItsSeedAndSummed) {
  ASSERT_TRUE(fs::exists(simulatorProgram()));
  const Road* road = findRoad("BillNumberRemittanceVeiwController");
  ASSERT_TRUE(road);
  const RoadList* listed = roadRequests().find(road->name);
  ASSERT_TRUE(listed);
  const auto commit = std::find_if(listed->requests.begin(), listed->requests.end(),
                                   [](const RoadRequest& request) { return request.method == "commitTransaction"; });
  ASSERT_NE(commit, listed->requests.end());
  const uint64_t first = learningSeed(*road);
  const uint64_t last = first + listedPairs(*road).size();
  const auto [status, out] = runSimulator("--explore --steps 150 --children 2 --seeds " + std::to_string(first) + "-" +
                                          std::to_string(last));
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("\nrefusals: "), std::string::npos) << out;
  EXPECT_NE(out.find("  road " + road->name + " (completes BillNumberRemittanceVeiwController): "), std::string::npos)
      << out;
  EXPECT_NE(out.find("    " + commit->key() + ": text yes drop yes lost yes login yes"), std::string::npos) << out;
  EXPECT_EQ(out.find("fails: "), std::string::npos) << out;
}

// A road broken in a copy of the roads (it reaches its form, then leaves it) fails the walk of its
// learning seed, naming the road and what it no longer sends; the same seed on the roads as they
// are passes. The learning walk is the one the list was learnt from: the copy changes nothing else.
TEST(ExplorerWalk, ARoadThatReachesItsFormAndLeavesFailsNamingTheRoad) {
  ASSERT_TRUE(fs::exists(simulatorProgram()));
  const Road* road = findRoad("TaobaoPaymentViewController");
  ASSERT_TRUE(road);
  const fs::path roads = platform::Sandbox::root() / "roads";
  fs::copy(platform::Sandbox::resourcesNearExecutable().parent_path() / "sim" / "explorer-roads", roads);
  std::ofstream(roads / (road->name + ".txt"), std::ios::app) << "tap image:back_btn_normal.png\nwait 1\n";
  const std::string seed = std::to_string(learningSeed(*road));
  const std::string walk = "--explore --steps 150 --seeds " + seed + "-" + seed;
  const auto [broken, brokenOut] = runSimulator(walk, "NVX_SIM_ROADS=" + roads.string());
  EXPECT_EQ(broken, 1) << brokenOut;
  EXPECT_NE(brokenOut.find("fails: road " + road->name + ": the listed "), std::string::npos) << brokenOut;
  EXPECT_NE(brokenOut.find(" was not sent (its learning walk, seed " + seed + ")"), std::string::npos) << brokenOut;
  const auto [sound, soundOut] = runSimulator(walk);
  EXPECT_EQ(sound, 0) << soundOut;
  EXPECT_EQ(soundOut.find("fails: "), std::string::npos) << soundOut;
}

// A road with a line the simulator cannot do (a screen that changed its words) stops early: the
// walk that starts on it fails naming the line and why, once, and learning the roads from it
// writes nothing (a list learnt from half a road would hold what no user's road sends). Learning
// from a road that goes whole writes the list where it is told, wherever the command runs.
TEST(ExplorerWalk, ARoadThatStopsEarlyFailsItsWalkAndItsLearningWritesNothing) {
  ASSERT_TRUE(fs::exists(simulatorProgram()));
  const std::string name = "SZRentCarViewContrllerViewController";
  const fs::path source = platform::Sandbox::resourcesNearExecutable().parent_path() / "sim" / "explorer-roads";
  const fs::path broken = platform::Sandbox::root() / "broken-roads";
  const fs::path sound = platform::Sandbox::root() / "sound-roads";
  for (const auto& folder : {broken, sound}) {
    fs::create_directories(folder);
    fs::copy_file(source / (name + ".txt"), folder / (name + ".txt"));
  }
  std::ofstream(broken / (name + ".txt"), std::ios::app) << "wait for tap 不存在的按钮\n";
  const std::string stop = "road " + name + " (seed ";
  const std::string where = ") stops early at its line 12, `wait for tap 不存在的按钮`: after 60 s";
  const auto [walked, walkOut] = runSimulator("--explore --steps 30 --road " + name + " --seeds 1-1",
                                              "NVX_SIM_ROADS=" + broken.string());
  EXPECT_EQ(walked, 1) << walkOut;
  EXPECT_NE(walkOut.find(stop), std::string::npos) << walkOut;
  EXPECT_NE(walkOut.find(where), std::string::npos) << walkOut;
  const fs::path list = platform::Sandbox::root() / "learnt.txt";
  const auto [learnt, learntOut] =
      runSimulator("--explore --steps 30 --learn-roads " + list.string(), "NVX_SIM_ROADS=" + broken.string());
  EXPECT_EQ(learnt, 1) << learntOut;
  EXPECT_NE(learntOut.find(where), std::string::npos) << learntOut;
  EXPECT_NE(learntOut.find("wrote nothing to " + list.string()), std::string::npos) << learntOut;
  EXPECT_FALSE(fs::exists(list));
  const auto [again, againOut] = runSimulator("--explore --steps 30 --learn-roads " + list.string(),
                                              "cd / && NVX_SIM_ROADS=" + sound.string());
  EXPECT_EQ(again, 0) << againOut;
  std::ifstream in(list);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(text.find("\nroad " + name + "\n"), std::string::npos) << text;
}

// Each closed screen is presented by a walk of its own, except one whose reason says it is not
// walked; what such a walk shows counts as walked, never as reached by what a user does.
TEST(ExplorerWalk, AClosedScreenIsPresentedAndCountsOnlyAsWalked) {
  ASSERT_TRUE(fs::exists(simulatorProgram()));
  std::set<std::string> closed;
  for (const auto& [name, screen] : closedScreens()) {
    if (screen.walked) closed.insert(name);
  }
  std::set<std::string> presented;
  for (const auto& walk : presentWalks()) presented.insert(walk.reaches.begin(), walk.reaches.end());
  EXPECT_EQ(presented, closed);
  EXPECT_FALSE(presented.count("PhoneCardViewController")) << "an empty page by design is not walked";

  const Road* walk = findRoad("present:ChargeViewController");
  ASSERT_TRUE(walk);
  const fs::path file = platform::Sandbox::root() / "trace.txt";
  const fs::path reach = platform::Sandbox::root() / "reach.txt";
  const auto [status, out] = runSimulator("--explore-one --seed 5 --steps 20 --road " + walk->name + " --trace " +
                                          file.string() + " --reach " + reach.string());
  EXPECT_EQ(status, 0) << out;
  std::ifstream reachIn(reach);
  const std::string shown(std::istreambuf_iterator<char>(reachIn), {});
  EXPECT_NE(shown.find("presented ChargeViewController\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("reached "), std::string::npos) << shown;
}

// What is wrong with a saved finding's replay, "" when nothing is: one still open finds its fault
// again (its kind on its screen), one mended (its "# open" line removed) finds nothing; either way
// every line does what it says, or the script no longer reaches the place of its fault and
// proves nothing of it.
std::string replayFault(const fs::path& script) {
  const auto saved = readSavedFinding(script.string());
  if (!saved) return "it does not begin \"# finding: <kind> on <screen>\"";
  const auto [status, out] = runSimulator("--check " + script.string());
  if (const auto at = out.find("stopped\t"); at != std::string::npos || status == 4) {
    return "it stops before its last line (" + out.substr(at, out.find('\n', at) - at) + "): re-derive its script\n" + out;
  }
  if (saved->open && (status != 3 || out.find("finding\t" + saved->kind + "\t" + saved->screen + "\t") == std::string::npos)) {
    return "it no longer finds " + saved->kind + " on " + saved->screen + ": mended? remove its \"# open\" line\n" + out;
  }
  if (!saved->open && status != 0) return "it finds its fault again:\n" + out;
  return {};
}

TEST(ExplorerFindings, EverySavedScriptReplaysAsItsStatusSays) {
  ASSERT_TRUE(fs::exists(simulatorProgram()));
  std::vector<fs::path> scripts;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(findingsFolder(), ec)) {
    if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  // A replay spends most of its time waiting for its servers' and its client's threads to hand a
  // request on, a core mostly idle: several run at once, each in processes of its own.
  std::vector<std::string> faults(scripts.size());
  std::vector<std::thread> replayers;
  const size_t together = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 2, 4);
  for (size_t first = 0; first < together; ++first) {
    replayers.emplace_back([&, first] {
      for (size_t i = first; i < scripts.size(); i += together) faults[i] = replayFault(scripts[i]);
    });
  }
  for (auto& replayer : replayers) replayer.join();
  for (size_t i = 0; i < scripts.size(); ++i) EXPECT_EQ(faults[i], "") << scripts[i].filename();
}

// A saved script whose line no longer names anything on screen fails its replay, open or mended:
// what follows that line would run elsewhere than the fault was.
TEST(ExplorerFindings, AScriptThatStopsBeforeItsLastLineFails) {
  ASSERT_TRUE(fs::exists(simulatorProgram()));
  const auto write = [](const char* name, const std::string& text) {
    const fs::path file = platform::Sandbox::root() / name;
    std::ofstream(file) << text;
    return file;
  };
  const std::string head = "# finding: silent-refusal on HomeViewController\n# the refused getParameter ended with nothing\n";
  const std::string road = "wait for guide\nguide\ntap #10233\nwait 1\n";
  EXPECT_EQ(replayFault(write("sound.txt", head + road)), "");
  for (const bool open : {false, true}) {
    const auto fault = replayFault(write("early.txt", head + (open ? "# open\n" : "") + road + "tap 没有这个按钮\nwait 1\n"));
    EXPECT_NE(fault.find("stopped\t5\ttap 没有这个按钮"), std::string::npos) << (open ? "open" : "mended") << ": " << fault;
  }
  // A line the walk tried and the simulator refused, though it acted, is done again and passed.
  EXPECT_EQ(replayFault(write("tried.txt", head + road + "tried tap 没有这个按钮\nwait 1\n")), "");
}

// A replay the client crashes in prints its finding, as a walk's crash is found: here the replay's
// process runs out of the processor time it is allowed.
TEST(ExplorerFindings, ACrashOfTheReplayIsPrintedAsItsFinding) {
  ASSERT_TRUE(fs::exists(simulatorProgram()));
  const fs::path script = platform::Sandbox::root() / "endless.txt";
  std::ofstream(script) << "wait for guide\nguide\nwait 100000000\n";
  const fs::path out = platform::Sandbox::root() / "crash-out.txt";
  // The endless wait burns the whole allowance: a second is four times what the replay's start and
  // guide take; a sanitizer's build, several times slower, keeps three.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  const std::string seconds = "3";
#else
  const std::string seconds = "1";
#endif
  const std::string command = "ulimit -c 0; ulimit -t " + seconds + "; exec " + simulatorProgram().string() + " --check " +
                              script.string() + " > " + out.string() + " 2>/dev/null";
  const int status = std::system(("sh -c '" + command + "'").c_str());
  std::ifstream in(out);
  const std::string printed(std::istreambuf_iterator<char>(in), {});
  ASSERT_TRUE(WIFEXITED(status)) << printed;
  EXPECT_EQ(WEXITSTATUS(status), 3) << printed;
  EXPECT_NE(printed.find("finding\tcrash\t"), std::string::npos) << printed;
}

}  // namespace
}  // namespace nvx::sim
