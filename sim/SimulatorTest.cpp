#include "sim/Simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "core/shell/AppServices.h"
#include "reader/ReaderHost.h"
#include "reader/testing/WexTestHarness.h"
#include "core/shell/ScreenRegistry.h"
#include "core/session/User.h"
#include "core/shell/LotteryEntry.h"
#include "lottery/core/LotteryOrderJournal.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/TabBarController.h"
#include "standin/mainapi/AccountRoutes.h"
#include "standin/mainapi/CollectRoutes.h"
#include "standin/mainapi/RepayRoutes.h"
#include "standin/mainapi/LoanRoutes.h"
#include "standin/mainapi/MovieRoutes.h"
#include "records/ReminderManager.h"
#include "sim/SimFiles.h"
#include "sim/StepRecord.h"
#include "standin/HttpStandin.h"
#include "standin/ServicePages.h"
#include "standin/StandinFixture.h"
#include "standin/lottery/LotteryChaseRoutes.h"
#include "standin/mainapi/Hex.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/OwnCardRoutes.h"
#include "standin/mainapi/TransferRoutes.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/WalletRoutes.h"
#include "client/ClientMain.h"
#include "app/ui/BusiDescOperations.h"
#include "client/PushMessageOperations.h"
#include "net/DataStatistics.h"
#include "platform/device/Accelerometer.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Hud.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/Jack.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetConfig.h"
#include "platform/testing/HangGuard.h"
#include "reader/DHSwiperController.h"
#include "sim/ExploreChild.h"
#include "sim/ExploreForms.h"
#include "sim/Explorer.h"
#include "sim/Addresses.h"
#include "sim/SimStandins.h"
#include "sim/testing/BundledScript.h"
#include "sim/testing/PayBillScript.h"
#include "app/ui/NVXKeyboardView.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx::sim {
namespace {

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Virtual time step by step, each step's socket traffic (the servers' replies, the reader box's
// datagrams) in before the clock moves on, however long a loaded machine takes.
bool pumpUntil(const std::function<bool()>& pred, double seconds) { return reader::testing::pumpUntil(pred, seconds); }

class SimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(standins.start().isOk());
    startClient(platform::Sandbox::root());
  }
  void TearDown() override { standins.stop(); }

  std::string run(const std::string& script, int expectedFailures = 0) {
    std::ostringstream out;
    Simulator simulator(out, &standins);
    std::istringstream in(script);
    EXPECT_EQ(simulator.run(in), expectedFailures) << out.str();
    return out.str();
  }

  SimStandins standins;
};

TEST_F(SimulatorTest, LaunchShowsTheSplashThenTheHomeRootWithTheBoxFound) {
  const std::string text = run("# launch\nshow\nwait 3\n\nquit\nshow\n");
  // The splash alone first, then the home root without it.
  const auto splash = text.find("ImageView tag=50785 (0,0,320,568) image=app_splash-568h.png");
  ASSERT_NE(splash, std::string::npos) << text;
  EXPECT_EQ(count(text, "tag=50785"), 2u) << "shown before and after the second stage, then gone:\n" << text;
  const auto last = text.rfind("= screen");
  ASSERT_NE(last, std::string::npos) << text;
  EXPECT_EQ(text.find("tag=50785", last), std::string::npos) << "the splash stayed:\n" << text;
  EXPECT_NE(text.find("* Wi-Fi reader box present"), std::string::npos) << text;
  ASSERT_TRUE(feature<reader::ReaderHost>()->swiper());
  EXPECT_TRUE(feature<reader::ReaderHost>()->swiper()->isTaviPresent());
  // Nothing runs after quit.
  EXPECT_EQ(text.find("> show", text.find("> quit")), std::string::npos);
}

// A restart runs the new start-up as the launch does, to its end: the home screen takes the splash
// down a moment after it shows, so what the start shows is in front of the user, not under the
// splash, when the next line comes.
TEST_F(SimulatorTest, ARestartEndsWithTheSplashGoneAsTheLaunchDoes) {
  const std::string text = run("wait for guide\nwait 1\nguide\nwait 1\nrestart\nshow\n");
  const auto shown = text.rfind("> show");
  ASSERT_NE(shown, std::string::npos) << text;
  EXPECT_EQ(text.find("tag=50785", shown), std::string::npos) << "the splash stayed over the window:\n" << text;
  EXPECT_NE(text.find("<- tap #10238", shown), std::string::npos) << "the home screen in reach:\n" << text;
}

// The service's text messages reach the phone as they are sent: each is noted once, as it comes,
// with its whole text; "<text message code>" types the code of the newest one, as the user reads
// it off the phone. A new registration asks for its code twice (the first replaced): only the
// newest opens the next step. Before any message came there is no code to type.
TEST_F(SimulatorTest, TheServicesTextMessageIsNotedAndItsCodeTypedAsTheUserReadsIt) {
  const std::string none = run("type 手机号码 = <text message code>\n", 1);
  EXPECT_NE(none.find("no text message with a code has come to the phone"), std::string::npos) << none;

  const std::string number = "13912345678";
  const std::string text = run(
      "wait for guide\nwait 1\nguide\ntap #10238\nwait for tap 登录\ntap 登录\nwait for tap 注册\ntap 注册\n"
      "wait for type 手机号码\ntype 手机号码 = " + number + "\n"
      "tap 获取短信验证码\nwait for type 短信验证码\nwait 61\ntap 重新获取\nwait for type 短信验证码\n"
      "type 短信验证码 = " + std::string(Simulator::kTextMessageCode) + "\ntap 提交\nwait for type 登录密码\n");
  const std::string sent = "* a text message to " + number + ": 【诺维萨】您正在注册诺维萨账户，校验码";
  EXPECT_EQ(count(text, sent), 2u) << text;
  std::string newest;
  {
    auto lock = standins.mainApi().lock();
    newest = standins.mainApi().feature<standin::mainapi::AccountState>().lastSmsCode(number).value_or("");
  }
  ASSERT_EQ(newest.size(), 6u);
  // Each as it came: the first on the tap that asked for it, the second on the resend.
  const auto first = text.find(sent);
  EXPECT_LT(text.find("> tap 获取短信验证码"), first) << text;
  EXPECT_LT(first, text.find("> wait for type 短信验证码")) << text;
  const auto second = text.find(sent + newest + "。请勿将校验码告知他人。\n");
  EXPECT_LT(text.find("> tap 重新获取"), second) << text;
  EXPECT_NE(second, std::string::npos) << text;
  EXPECT_NE(text.find("\"填写用户资料\""), std::string::npos) << "the newest code passes:\n" << text;
}

// "<picture code>" types the code the check-code picture on the screen shows, as the user reads it:
// the picture drawn last, so a picture drawn anew (its button) replaces the first, whose code the
// service no longer takes. Before any picture there is none to type.
TEST_F(SimulatorTest, ThePictureCodeTypedIsTheOneThePictureOnTheScreenShows) {
  const std::string none = run("type 手机号码 = <picture code>\n", 1);
  EXPECT_NE(none.find("no check-code picture has been drawn"), std::string::npos) << none;

  const std::string text = run(
      "wait for guide\nwait 1\nguide\ntap #10238\nwait for tap 登录\ntap 登录\nwait for tap 找回密码\n"
      "tap 找回密码\nwait for type 请输入手机号码\ntap #2\nwait for type 请输入校验码\n"
      "type 请输入手机号码 = 13800000000\ntype 请输入校验码 = " + std::string(Simulator::kPictureCode) + "\n"
      "tap 下一步\nwait for type 输入验证码\n");
  EXPECT_EQ(text.find("校验码错误"), std::string::npos) << text;
  EXPECT_NE(text.find("\"输入验证码\""), std::string::npos) << "the code passes:\n" << text;
  auto lock = standins.mainApi().lock();
  const auto& account = standins.mainApi().feature<standin::mainapi::AccountState>();
  EXPECT_TRUE(account.pictureCodes.size() == 1) << "the first picture's code is still unused";
}

// A text view whose placeholder is a label laid over it (the upgrade application's reason) is
// typed into by that placeholder, as the user taps the text it shows: the road to the upgrade
// types its reason so, and the reason reaches the service.
TEST_F(SimulatorTest, ATextViewIsTypedByThePlaceholderLaidOverIt) {
  auto [lines, comments] = readScriptFile(checkoutPath("sim/explorer-roads/WhiteListViewController.txt"));
  std::string script;
  for (const auto& line : lines) script += line + "\n";
  ASSERT_NE(script.find("type 请输入申请理由 = 经常大额付款\n"), std::string::npos) << script;
  const std::string text = run(script);
  auto lock = standins.mainApi().lock();
  const auto& reasons = standins.mainApi().feature<standin::mainapi::AccountState>().upgradeReasons;
  ASSERT_EQ(reasons.size(), 1u) << text;
  EXPECT_EQ(reasons.begin()->second, "经常大额付款");
}

TEST_F(SimulatorTest, ReaderHandsPlugUnplugAndSwipe) {
  run("wait 2.5\n");
  EXPECT_NE(run("swipe\n", 1).find("! no reader is waiting for a card"), std::string::npos);
  run("plug\nwait 0.5\n");
  EXPECT_TRUE(standins.isReaderPlugged());
  EXPECT_TRUE(platform::media::Jack::shared().isPlugged());
  EXPECT_NE(run("plug\n", 1).find("! the reader is already plugged"), std::string::npos);
  run("unplug\n");
  EXPECT_FALSE(platform::media::Jack::shared().isPlugged());
  EXPECT_NE(run("unplug\n", 1).find("! nothing is plugged"), std::string::npos);
}

// The Wi-Fi box switched off is gone for the client as for a user who unplugged it: the reader
// gate finds no reader and offers to buy one, also after the client restarted; switched on, the
// gate passes to the swipe screen. A switch to what the box already is, or to neither, fails.
TEST_F(SimulatorTest, TheBoxSwitchedOffLeavesTheReaderGateOfferingToBuyOneUntilItIsOnAgain) {
  run("wait for guide\nguide\n");
  EXPECT_NE(run("box off\nwait 6\n").find("* Wi-Fi reader box gone"), std::string::npos);
  EXPECT_NE(run("box off\n", 1).find("! the box is already off"), std::string::npos);
  EXPECT_NE(run("box dim\n", 1).find("! say box off or box on"), std::string::npos);
  EXPECT_EQ(run("restart\nwait 6\n").find("* Wi-Fi reader box present"), std::string::npos);
  const std::string gate = run(
      "tap #10233\nwait for tap 账单号付款\ntap 账单号付款\nwait for type 手机号码\n"
      "type 手机号码 = 13800000000\ntype 登录密码 = Test1234\ntap 登录\nwait for type 请输入账单号\n"
      "type 请输入账单号 = 88001234\ntype 请输入付款金额 = 120.50\ntap 下一步\nwait for alert 现在购买\nshow\n");
  EXPECT_NE(gate.find("未检测到刷卡器", gate.rfind("> show")), std::string::npos) << gate;
  const std::string swipe = run("alert 取消\nbox on\nwait for tap 下一步\ntap 下一步\nwait for text 账单信息:\n");
  EXPECT_NE(swipe.find("* Wi-Fi reader box present"), std::string::npos) << swipe;
  EXPECT_EQ(screensInFront().back(), "SwipeViewController") << swipe;
  EXPECT_NE(run("box on\n", 1).find("! the box is already on"), std::string::npos);
}

// The next walk beside the same stand-ins starts with the box on, whatever the walk before did
// with it: a road that switched it off leaves the walks after it their reader.
TEST(SimulatorBox, TheNextWalkBesideTheSameStandinsFindsTheBoxOn) {
  WalkStandins kept;
  const char* const scripts[] = {"wait for guide\nbox off\nwait 6\n", "wait for guide\nwait 1\n"};
  std::string shown[2];
  for (int walk = 0; walk < 2; ++walk) {
    std::ostringstream out;
    const int status = withExploreClient(out, kept, [&](Simulator& simulator, SimStandins&) {
      std::istringstream in(scripts[walk]);
      return simulator.run(in);
    });
    ASSERT_EQ(status, 0) << out.str();
    shown[walk] = out.str();
  }
  EXPECT_NE(shown[0].find("* Wi-Fi reader box gone"), std::string::npos) << shown[0];
  EXPECT_NE(shown[1].find("* Wi-Fi reader box present"), std::string::npos) << shown[1];
}

// The client asks for its versions the moment it becomes active. A refusal of that request that
// leads a walk's script (as a walk refusing it is written: the client's seed, the refusal, then the
// first touch) is the servers' state when the client starts: the version check carries it, and the
// first step that acts on the client is the one that sent it. Started before the script, the
// client had sent the check before the refusal was set up, which then waited for a call that never
// came, while the walk still counted the refusal as carried whenever the reply came back late.
TEST(SimulatorLaunch, ARefusalLeadingTheScriptReachesWhatTheClientSendsAsItStarts) {
  std::ostringstream out;
  std::vector<StepRecord> records;
  std::vector<standin::MainApiStandin::Verdict> verdicts;
  const int status = withExploreClient(out, [&](Simulator& simulator, SimStandins& standins) {
    ServerLog log(standins);
    for (const std::string line : {"seed 7", "refuse next getShuakaqiList 9999 版本服务繁忙", "wait for guide"}) {
      if (!simulator.perform(line)) return 1;
      records.push_back(log.next(line, ""));
    }
    verdicts = standins.mainApi().verdictsSince(0);
    return simulator.failures();
  });
  ASSERT_EQ(status, 0) << out.str();
  ASSERT_EQ(records.size(), 3u);
  const auto sends = [](const StepRecord& record) {
    return std::count_if(record.requests.begin(), record.requests.end(),
                         [](const ReceivedRequest& r) { return r.method == "getShuakaqiList"; });
  };
  EXPECT_EQ(sends(records[0]) + sends(records[1]), 0) << "sent before the client's first action";
  EXPECT_EQ(sends(records[2]), 1);
  for (const auto& request : records[2].requests) {
    if (request.method == "getShuakaqiList") {
      EXPECT_FALSE(request.callMark.empty()) << "sent unmarked";
    }
  }
  const auto check = std::find_if(verdicts.begin(), verdicts.end(),
                                  [](const auto& verdict) { return verdict.method == "getShuakaqiList"; });
  ASSERT_NE(check, verdicts.end());
  EXPECT_TRUE(check->scripted) << "the version check went out unrefused";
}

TEST_F(SimulatorTest, SwipeReachesThePluggedReaderWhileItWaitsForACard) {
  run("wait 2.5\nplug\n");
  auto hub = feature<reader::ReaderHost>()->swiper();
  ASSERT_TRUE(hub);
  hub->initSwiperSDkWithUnitId("0002");
  ASSERT_TRUE(pumpUntil([&] { return hub->isDevicePresent(); }, 2));
  hub->startCSwiper();
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return standins.reader().isArmed(); }, platform::secs(60)));
  run("swipe\n");
  EXPECT_FALSE(standins.reader().isArmed());
}

TEST_F(SimulatorTest, TheModel0001And0008ReadersPlugInTheirPlaceAndTakeTheSwipe) {
  run("wait 2.5\n");
  EXPECT_NE(run("plug 0009\n", 1).find("! no simulated reader of model 0009"), std::string::npos);
  struct Case {
    const char* model;
    platform::media::Peer* reader;
    std::function<bool()> armed;
  };
  const Case cases[] = {
      {"0001", &standins.reader0001(), [&] { return standins.reader0001().isArmed(); }},
      {"0008", &standins.reader0008(), [&] { return standins.reader0008().isArmed(); }},
  };
  for (const Case& c : cases) {
    run(std::string("plug ") + c.model + "\n");
    EXPECT_TRUE(standins.isReaderPlugged()) << c.model;
    EXPECT_EQ(platform::media::Jack::shared().peer().get(), c.reader) << c.model;
    auto hub = feature<reader::ReaderHost>()->swiper();
    ASSERT_TRUE(hub);
    hub->initSwiperSDkWithUnitId(c.model);
    ASSERT_TRUE(pumpUntil([&] { return hub->isDevicePresent(); }, 2)) << c.model;
    hub->startCSwiper();
    ASSERT_TRUE(platform::RunLoop::main().runUntil(c.armed, platform::secs(10))) << c.model;
    run("swipe\n");
    EXPECT_FALSE(c.armed()) << c.model;
    // Plugging the other model takes this one out first.
    run("plug\n");
    EXPECT_EQ(platform::media::Jack::shared().peer().get(), &standins.reader()) << c.model;
    hub->stopCSwiper();
  }
}

TEST_F(SimulatorTest, PlugNamesTheReaderModelAndTheSwipeReachesThe0003Reader) {
  run("wait 2.5\n");
  EXPECT_NE(run("plug 0009\n", 1).find("! no simulated reader of model 0009"), std::string::npos);
  run("plug 0004\n");
  EXPECT_TRUE(platform::media::Jack::shared().peer().get() == &standins.reader0003());
  EXPECT_NE(run("plug 0003\n", 1).find("! the reader is already plugged"), std::string::npos);
  auto hub = feature<reader::ReaderHost>()->swiper();
  ASSERT_TRUE(hub);
  hub->initSwiperSDkWithUnitId("0004");
  ASSERT_TRUE(pumpUntil([&] { return hub->isDevicePresent(); }, 2));
  hub->startCSwiper();
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return standins.reader0003().isArmed(); }, platform::secs(10)));
  run("swipe\n");
  EXPECT_FALSE(standins.reader0003().isArmed());
  // Plain plug goes back to the 0002 reader.
  run("plug\n");
  EXPECT_EQ(platform::media::Jack::shared().peer().get(), &standins.reader());
}

TEST_F(SimulatorTest, SwipeReachesTheBoxWhileItWaitsForACard) {
  run("wait 2.5\n");
  auto hub = feature<reader::ReaderHost>()->swiper();
  ASSERT_TRUE(hub && hub->isTaviPresent());
  hub->initSwiperSDkWithUnitId("0007");
  hub->startCSwiper();
  ASSERT_TRUE(pumpUntil([&] { return standins.box().isArmed(); }, 10));
  run("swipe\n");
  EXPECT_FALSE(standins.box().isArmed());
}

// The box's answer to a swipe that reaches the phone late in real time, as on a busy machine, is
// still read in the step that swiped: a step ends once what the box sent has been read, so the
// screen after it (and which step a request it sets off belongs to) never depends on the machine.
TEST_F(SimulatorTest, ASwipeTheBoxAnswersLateIsReadInTheStepThatSwiped) {
  const std::string toTheSwipe = kToTheSwipeScreen;
  run(toTheSwipe.substr(0, toTheSwipe.find("swipe\n")));
  standins.box().setSendDelay(std::chrono::milliseconds(50));
  const std::string swiped = run("swipe\n");
  EXPECT_NE(swiped.find("重新刷卡"), std::string::npos) << swiped;
  EXPECT_EQ(standins.box().delayedWrites(), 0u);
}

// The servers the client calls besides its main calls all answer in the simulator: a business
// description, a push message's content and the screens' probes.
TEST_F(SimulatorTest, DescriptionsPushMessagesAndProbesReachTheirStandins) {
  std::optional<std::string> description;
  bool described = false;
  BusiDescOperations::queryBusiDesc("B00001_1", [&](Reply<std::optional<std::string>> reply) {
    EXPECT_TRUE(reply.isOk()) << reply.text();
    if (reply.isOk()) description = reply.data();
    described = true;
  });
  std::optional<platform::Json> message;
  PushMessageOperations::queryPushMessage("m-1", [&](Reply<platform::Json> reply) {
    EXPECT_TRUE(reply.isOk()) << reply.text();
    const platform::Json list = reply.isOk() ? reply.data() : platform::Json();
    message = list.is_array() && !list.empty() ? list.front() : platform::Json();
  });
  DataStatistics::probe("M50010_1");
  ASSERT_TRUE(pumpUntil([&] { return described && message && !standins.probe().probes().empty(); }, 30))
      << described << " " << message.has_value() << " " << standins.probe().probes().size();
  // The business's own description, not a general one.
  EXPECT_EQ(description, standin::businessDescription("B00001_1"));
  ASSERT_TRUE(description);
  EXPECT_NE(description->find("刷卡器使用业务说明"), std::string::npos) << *description;
  EXPECT_EQ(platform::json::text(*message, "aContent"), std::string(standin::StatisticsStandin::kPushMessageContent));
  EXPECT_EQ(standins.statistics().pushMessageIds(), std::vector<std::string>{"m-1"});
  const auto probe = standins.probe().probes().front();
  ASSERT_TRUE(probe.profile) << probe.error;
  EXPECT_EQ(platform::json::text(*probe.profile, "busid"), "M50010_1");
  EXPECT_TRUE(probe.https);
}

// A push of each type the client handles, sent by a script over a screen in flight: in front the
// client asks first and, on 确定, fetches the message the service posted and acts on it (1 the
// notice's page, 2 the business, 3 the store page, 4 nothing, 5 the mall's subject page); from
// the background it acts at once; a line that names no type is refused.
TEST_F(SimulatorTest, APushOfEachTypeIsSentToTheScreenInFlightInFrontAndFromTheBackground) {
  run("wait 3\nguide\n");
  auto nav = AppServices::current().navigationController();
  ASSERT_TRUE(nav);
  const struct {
    const char* line;
    const char* top;        // the screen on top afterwards ("" for the one in flight)
    const char* printed;    // a text the run prints ("" for none)
  } cases[] = {{"push 1\nalert 确定\nwait 2\n", "AdvertisingWebViewController", ""},
               {"push 2\nalert 确定\nwait 2\n", "LoginViewController", ""},
               {"push 3\nalert 确定\nwait 2\n", "", "* the client opened "},
               {"push 4\nalert 确定\nwait 2\n", "", ""},
               {"push 5\nalert 确定\nwait 2\n", "MallThemeViewController", "周末特惠"},
               {"push 2 background\nwait 2\n", "LoginViewController", "* the client is in the background"},
               {"push 5 background\nwait 2\n", "MallThemeViewController", "周末特惠"}};
  size_t asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A screen in flight: the reminders, which need no login.
    nav->popToRoot(false);
    run("tap #10233\nwait 1\ntap 提醒服务\nwait 1\n");
    const auto inFlight = nav->topViewController();
    ASSERT_TRUE(inFlight);
    const std::string text = run(c.line);
    EXPECT_EQ(standins.statistics().pushMessageIds().size(), ++asked) << "the message fetched once";
    EXPECT_EQ(nav->topViewController()->className(), *c.top ? c.top : inFlight->className()) << text;
    if (*c.printed) {
      EXPECT_NE(text.find(c.printed), std::string::npos) << text;
    }
    EXPECT_EQ(std::string(c.line).find("background") == std::string::npos,
              text.find(std::string("\"") + Simulator::kPushAlert + "\"") != std::string::npos)
        << "asked first only in front:\n" << text;
    EXPECT_EQ(platform::ui::Application::shared().state(), platform::ui::ApplicationState::Active);
  }
  for (const char* wrong : {"push\n", "push two\n", "push 2 later\n"}) {
    EXPECT_NE(run(wrong, 1).find("! say push <type> or push <type> background"), std::string::npos) << wrong;
  }
  EXPECT_EQ(standins.statistics().pushMessageIds().size(), asked);
}

// A screen registered by its class name, as the feature modules register theirs.
class NamedScreen : public platform::ui::ViewController {
 public:
  explicit NamedScreen(std::string name) : name_(std::move(name)) {}
  std::string className() const override { return name_; }

 private:
  std::string name_;
};

// The client starts into the home screen: the guide is closed, a tab is tapped by its tag and a
// box by its title; logged out, a gated box opens the login screen.
TEST_F(SimulatorTest, TheHomeScreenSwitchesTabsAndABoxOpensItsBusinessOrTheLoginScreen) {
  for (const char* name : {"LoginViewController", "PayBusinessViewController"}) {
    ScreenRegistry::shared().add(name, [name] { return std::make_shared<NamedScreen>(name); });
  }
  run("wait 3\nguide\n");
  auto nav = AppServices::current().navigationController();
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->stack().front()->className(), "HomeViewController");
  EXPECT_NE(run("guide\n", 1).find("! no first-run guide is shown"), std::string::npos);
  run("tap 信用卡还款\nwait 1\n");
  EXPECT_EQ(nav->topViewController()->className(), "LoginViewController");
  nav->popToRoot(false);
  run("tap #10233\nwait 1\ntap 缴费\nwait 1\n");
  EXPECT_EQ(nav->topViewController()->className(), "PayBusinessViewController");
  EXPECT_NE(run("tap #99\n", 1).find("!"), std::string::npos);
}

// A form as business screens build them: a labelled phone field, a field found by its
// placeholder, an amount on the client's amount pad, a PIN on the client's PIN pad (the screen
// keeps the digits), a picker, a sheet and an alert.
class FormScreen : public platform::ui::ViewController,
                   public NVXKeyboardViewDelegate,
                   public platform::ui::PickerViewDataSource,
                   public platform::ui::PickerViewDelegate {
 public:
  std::string className() const override { return "FormScreen"; }
  void viewDidLoad() override {
    using platform::ui::Rect;
    auto root = view();
    root->addSubview(platform::ui::Label::create(Rect{10, 10, 80, 30}, "手机号码："));
    phone = platform::ui::TextField::create(Rect{100, 10, 200, 30});
    root->addSubview(phone);
    root->addSubview(platform::ui::Label::create(Rect{10, 50, 80, 30}, "说明"));
    bill = platform::ui::TextField::create(Rect{100, 50, 200, 30});
    bill->setPlaceholder("请输入账单号");
    root->addSubview(bill);
    amount = platform::ui::TextField::create(Rect{100, 90, 200, 30});
    amount->setPlaceholder("请输入金额");
    root->addSubview(amount);
    amountPad = NVXSafeKeyboardView::numberPadWithInputField(amount, NVXSafeKeyboardView::kAmountStyle);
    pin = platform::ui::TextField::create(Rect{100, 130, 200, 30});
    pin->setPlaceholder("请输入密码");
    pin->setInputView(NVXKeyboardView::numberPadWithDelegate(
        platform::sharedSelf(this)));
    root->addSubview(pin);
    picker = platform::ui::PickerView::create(Rect{0, 300, 320, 216});
    picker->setDataSource(platform::sharedSelf(this));
    picker->setDelegate(platform::sharedSelf(this));
    root->addSubview(picker);
    auto choose = platform::ui::Button::create(Rect{10, 170, 100, 40});
    choose->setTitle("选择");
    choose->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [this](platform::ui::Control&) {
      auto sheet = platform::ui::ActionSheet::create("来源", "取消", std::nullopt, {"拍照", "相册"});
      sheet->setOnClicked([this](platform::ui::ActionSheet& s, int index) { chosen = s.buttonTitleAtIndex(index); });
      sheet->showIn(*view());
    });
    root->addSubview(choose);
    // A count field that shows neither placeholder nor label, and a clear button over a text.
    count = platform::ui::TextField::create(Rect{200, 170, 40, 30});
    count->setTag(4101);
    root->addSubview(count);
    root->addSubview(platform::ui::Label::create(Rect{10, 220, 300, 30}, "查看活动详情"));
    auto overText = platform::ui::Button::create(Rect{10, 220, 300, 30});
    overText->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [this](platform::ui::Control&) { ++textTaps; });
    root->addSubview(overText);
    // A radio mark with a clear button over it, and words beside it that take no tap.
    auto mark = platform::ui::ImageView::create(platform::ui::Image::named("jvq_radio_bg_r.png"));
    mark->setFrame(Rect{10, 260, 25, 25});
    root->addSubview(mark);
    root->addSubview(platform::ui::Label::create(Rect{40, 262, 50, 20}, "单选"));
    auto overMark = platform::ui::Button::create(Rect{10, 260, 25, 25});
    overMark->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [this](platform::ui::Control&) { ++markTaps; });
    root->addSubview(overMark);
  }
  void keyboadView(NVXKeyboardView&, int digit) override { pinDigits += std::to_string(digit); }
  void keyboadViewdoneButtonPressed(NVXKeyboardView&) override {
    pinDone = true;
    pin->resignFirstResponder();
  }
  void keyboadViewdeleteButtonPressed(NVXKeyboardView&) override {
    if (!pinDigits.empty()) pinDigits.pop_back();
  }
  int numberOfComponents(platform::ui::PickerView&) override { return 1; }
  int numberOfRows(platform::ui::PickerView&, int) override { return 3; }
  std::optional<std::string> titleForRow(platform::ui::PickerView&, int row, int) override {
    return std::vector<std::string>{"北京", "上海", "广州"}[static_cast<size_t>(row)];
  }

  std::shared_ptr<platform::ui::TextField> phone, bill, amount, pin, count;
  int textTaps = 0;
  int markTaps = 0;
  std::shared_ptr<NVXSafeKeyboardView> amountPad;
  std::shared_ptr<platform::ui::PickerView> picker;
  std::string pinDigits;
  bool pinDone = false;
  std::string chosen;
};

class SimulatorForms : public ::testing::Test {
 protected:
  void SetUp() override {
    window->setRootViewController(form);
    window->makeKeyAndVisible();
  }
  // Runs the script; the count of failed actions.
  int run(const std::string& text) {
    std::istringstream script(text);
    return simulator.run(script);
  }

  std::shared_ptr<FormScreen> form = std::make_shared<FormScreen>();
  std::shared_ptr<platform::ui::Window> window = platform::ui::Window::create();
  std::ostringstream out;
  Simulator simulator{out};
};

TEST_F(SimulatorForms, TypesPressesPicksAndChoosesAsAUser) {
  const int failed = run(
      "type 手机号码 = 13800000000\n"
      "type 请输入账单号 = 2014031500001\n"
      "type 请输入金额 = 12.345\n"
      "type 请输入密码 = \n"
      "press 1234 delete 56 7 done\n"
      "pick 上海\n"
      "tap 选择\n"
      "sheet 相册\n");
  EXPECT_EQ(failed, 0) << out.str();
  EXPECT_EQ(form->phone->text(), "13800000000");
  EXPECT_EQ(form->bill->text(), "2014031500001");
  // The amount pad's own rule: two decimals at most.
  EXPECT_EQ(form->amount->text(), "12.34");
  EXPECT_EQ(form->pinDigits, "123567");
  EXPECT_TRUE(form->pinDone);
  EXPECT_EQ(form->picker->selectedRow(0), 1);
  EXPECT_EQ(form->chosen, "相册");
  EXPECT_NE(out.str().find("> type 手机号码 = 13800000000"), std::string::npos) << out.str();
}

// What shows no title of its own is still reached: a field by its tag, a clear button by the text
// or the picture under it; `show` names them so.
TEST_F(SimulatorForms, AFieldByItsTagAndAClearButtonByTheTextOrPictureUnderIt) {
  EXPECT_EQ(run("type #4101 = 3\ntap 查看活动详情\ntap image:jvq_radio_bg_r.png\nshow\n"), 0) << out.str();
  EXPECT_EQ(form->count->text(), "3");
  EXPECT_EQ(form->textTaps, 1);
  EXPECT_EQ(form->markTaps, 1);
  EXPECT_NE(out.str().find("tag=4101 (200,170,40,30) \"3\" [editing]  <- type #4101"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Button (10,220,300,30)  <- tap 查看活动详情"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Button (10,260,25,25)  <- tap image:jvq_radio_bg_r.png"), std::string::npos) << out.str();
  // The words beside the mark are not under its button.
  EXPECT_EQ(run("tap 单选\n"), 1) << out.str();
  EXPECT_EQ(form->markTaps, 1);
}

// A message over the form for 2 s: a line acting on the field under it fails, and `wait for` that
// line lets the client run until the message has gone (not a fixed time), then the line acts.
// What never comes fails the wait after its bound, naming why; a text is waited for as shown.
TEST_F(SimulatorForms, WaitForLetsTheClientRunUntilTheActionCanBeDone) {
  const auto now = [] { return platform::toSecs(platform::clock().now().time_since_epoch()); };
  platform::ui::Hud::showOn(*window, false)->hide(false, 2.0);
  const double start = now();
  EXPECT_EQ(run("type 手机号码 = 1\n"), 1) << out.str();
  EXPECT_NE(out.str().find("covered"), std::string::npos) << out.str();
  EXPECT_EQ(run("wait for type 手机号码\ntype 手机号码 = 138\n"), 1) << out.str();
  EXPECT_EQ(form->phone->text(), "138");
  EXPECT_GE(now() - start, 2.0);
  EXPECT_LT(now() - start, 2.0 + 2 * Simulator::kWatchStep) << "it ends with the message";

  platform::dispatchAfter(platform::secs(5), [this] {
    form->view()->addSubview(platform::ui::Label::create(platform::ui::Rect{10, 400, 300, 30}, "加载完成"));
  });
  const double beforeText = now();
  EXPECT_EQ(run("wait for text 加载完成\n"), 1) << out.str();
  EXPECT_GE(now() - beforeText, 5.0);
  EXPECT_LT(now() - beforeText, 5.0 + 2 * Simulator::kWatchStep);

  const double beforeNever = now();
  EXPECT_EQ(run("wait for tap 不存在\n"), 2) << out.str();
  EXPECT_GE(now() - beforeNever, Simulator::kWaitForSeconds);
  EXPECT_NE(out.str().find("! after 60 s `tap 不存在` still cannot be done: no button \"不存在\""), std::string::npos)
      << out.str();
  EXPECT_EQ(run("wait for swipe\nwait for text 不存在\n"), 4) << out.str();
  EXPECT_NE(out.str().find("! wait for takes an action on the screen"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("nothing on the screen shows \"不存在\""), std::string::npos) << out.str();
}

// A screen still sliding in takes no touch yet (the platform's screens ignore touches while a
// transition runs): `wait for` an action on it ends when its transition has ended, not before.
TEST(SimulatorTransitions, WaitForEndsWhenTheScreenHasComeIn) {
  const auto now = [] { return platform::toSecs(platform::clock().now().time_since_epoch()); };
  auto first = std::make_shared<FormScreen>();
  auto nav = platform::ui::NavigationController::create(first);
  auto window = platform::ui::Window::create();
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  platform::RunLoop::main().runUntilIdle();
  auto second = std::make_shared<FormScreen>();
  nav->push(second, /*animated=*/true);
  std::ostringstream out;
  Simulator simulator{out};
  std::istringstream script("wait for type 手机号码\n");
  const double start = now();
  EXPECT_EQ(simulator.run(script), 0) << out.str();
  EXPECT_EQ(second->appearance(), platform::ui::ViewController::Appearance::Appeared);
  EXPECT_GE(now() - start, platform::ui::ViewController::kTransitionSeconds);
  EXPECT_LT(now() - start, platform::ui::ViewController::kTransitionSeconds + 2 * Simulator::kWatchStep);
}

// What the explorer may touch is judged as a finger judges it: a screen sliding in (or the one it
// covers, sliding out) takes no tap, typing nor list drag until it stands still.
TEST(SimulatorTransitions, NothingIsTouchedWhileAScreenSlides) {
  auto first = std::make_shared<FormScreen>();
  auto nav = platform::ui::NavigationController::create(first);
  auto window = platform::ui::Window::create();
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  platform::RunLoop::main().runUntilIdle();
  std::ostringstream out;
  Simulator simulator{out};
  EXPECT_EQ(simulator.whyNot("type 手机号码"), "");
  auto second = std::make_shared<FormScreen>();
  nav->push(second, /*animated=*/true);
  EXPECT_NE(Simulator::screenInMotion(), "");
  for (const char* line : {"type 手机号码", "tap 选择"}) {
    EXPECT_NE(simulator.whyNot(line).find("is still on its way in or out"), std::string::npos) << line;
  }
  EXPECT_EQ(simulator.whyNot("wait 1"), "");
  std::istringstream script("wait 1\n");
  ASSERT_EQ(simulator.run(script), 0) << out.str();
  EXPECT_EQ(Simulator::screenInMotion(), "");
  EXPECT_EQ(simulator.whyNot("type 手机号码"), "");
}

// A button below the fold of a list: a user drags the list to reach it. `wait for` only asks
// whether that could be done; the client must not see a drag (a list that loads its next page at
// the end of a drag would load it, and the wait runs this every step).
TEST(SimulatorRehearsal, WaitForDragsNoListOfTheClient) {
  using platform::ui::Rect;
  auto screen = std::make_shared<NamedScreen>("ListScreen");
  auto window = platform::ui::Window::create();
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  auto list = platform::ui::ScrollView::create(Rect{0, 0, 320, 400});
  list->setContentSize({320, 2000});
  auto button = platform::ui::Button::create(Rect{10, 1500, 300, 44});
  button->setTitle("底部按钮");
  int taps = 0;
  button->addTarget(screen.get(), platform::ui::ControlEvent::TouchUpInside, [&taps](platform::ui::Control&) { ++taps; });
  list->addSubview(button);
  screen->view()->addSubview(list);
  int drags = 0;
  list->willBeginDragging = [&drags](platform::ui::ScrollView&) { ++drags; };
  list->didEndDragging = [&drags](platform::ui::ScrollView&, bool) { ++drags; };
  list->didScroll = [&drags](platform::ui::ScrollView&) { ++drags; };
  list->didEndDecelerating = [&drags](platform::ui::ScrollView&) { ++drags; };
  std::ostringstream out;
  Simulator simulator{out};
  std::istringstream wait("wait for tap 底部按钮\n");
  EXPECT_EQ(simulator.run(wait), 0) << out.str();
  EXPECT_EQ(drags, 0);
  EXPECT_EQ(list->contentOffset().y, 0);
  EXPECT_EQ(taps, 0);
  // The tap itself reaches the button as a user does, dragging the list to it.
  std::istringstream tap("tap 底部按钮\n");
  EXPECT_EQ(simulator.run(tap), 0) << out.str();
  EXPECT_EQ(taps, 1);
  EXPECT_GT(drags, 0);
}

TEST_F(SimulatorForms, FormMistakesAreReported) {
  const int failed = run(
      "press 1\n"                  // no keypad up yet
      "type 不存在 = 1\n"
      "type 请输入金额 = 1a\n"     // the amount pad has no key "a"
      "press 00 hide\n"
      "type 请输入密码 = 1\n"
      "press .\n"                  // the PIN pad has no point
      "pick 深圳\n"
      "sheet 相册\n"
      "pick\n");
  EXPECT_EQ(failed, 7) << out.str();
  for (const char* message : {"! no keypad of the client is up", "! no text field with the placeholder or label \"不存在\"",
                              "! the keypad has no key \"a\"",
                              "! the keypad has no key \".\"", "! the picker has no row \"深圳\"", "! pick needs an argument"}) {
    EXPECT_NE(out.str().find(message), std::string::npos) << message << "\n" << out.str();
  }
  EXPECT_EQ(form->amount->text(), "100.00") << "the keys before the bad one were pressed, then the pad was hidden";
}

// The system keyboard's return key: what the field does on it (here: closes the keyboard, as a form
// does to show what the keyboard covered), pressed only while that keyboard is up.
TEST_F(SimulatorForms, ReturnPressesTheSystemKeyboardsKeyForTheFieldItServes) {
  int returns = 0;
  form->phone->addTarget(form.get(), platform::ui::ControlEvent::EditingDidEndOnExit,
                         [&](platform::ui::Control&) { ++returns; });
  EXPECT_EQ(run("type 手机号码 = 13800000000\npress return\n"), 0) << out.str();
  EXPECT_EQ(returns, 1);
  EXPECT_FALSE(form->phone->isEditing());
  EXPECT_FALSE(platform::ui::Keyboard::isVisible());
  EXPECT_EQ(form->phone->text(), "13800000000") << "the return key types nothing";
  // No keyboard up, or the client's own keypad (it has no return key): the line fails.
  EXPECT_EQ(run("press return\ntype 请输入金额 = 1\npress return\n"), 2) << out.str();
  EXPECT_EQ(returns, 1);
  EXPECT_NE(out.str().find("! the system keyboard is not up"), std::string::npos) << out.str();
  // `wait for` waits for the key as for any other (the failures counted are the run's so far).
  form->bill->addTarget(form.get(), platform::ui::ControlEvent::EditingDidEndOnExit,
                        [&](platform::ui::Control&) { ++returns; });
  EXPECT_EQ(run("press hide\ntype 请输入账单号 = 1\nwait for press return\npress return\n"), 2) << out.str();
  EXPECT_EQ(returns, 2);
  EXPECT_FALSE(form->bill->isEditing());
  // The phone's number pads have no return key: a user closes them otherwise.
  form->phone->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  EXPECT_EQ(run("type 手机号码 = 13800000001\npress return\n"), 3) << out.str();
  EXPECT_EQ(returns, 2);
  EXPECT_TRUE(form->phone->isEditing());
  EXPECT_NE(out.str().find("! the number pad has no return key"), std::string::npos) << out.str();
}

// A shake reaches the screen listening to the accelerometer, one sample per update interval, all
// delivered before the next line; a seed repeats the client's random numbers.
TEST_F(SimulatorForms, ShakesThePhoneAndSeedsTheRandomPicks) {
  struct ShakeListener : platform::AccelerometerDelegate {
    std::vector<double> xs;
    void accelerometerDidAccelerate(platform::Accelerometer&, const platform::Acceleration& a) override { xs.push_back(a.x); }
  };
  auto listener = std::make_shared<ShakeListener>();
  platform::Accelerometer::shared().setDelegate(listener);
  platform::Accelerometer::shared().setUpdateInterval(0.5);
  EXPECT_EQ(run("shake\nshake 2\nseed 42\n"), 0) << out.str();
  EXPECT_EQ(listener->xs.size(), 7u);
  const uint32_t first = platform::Random::uniform32();
  EXPECT_EQ(run("seed 42\n"), 0);
  EXPECT_EQ(platform::Random::uniform32(), first);
  EXPECT_EQ(run("shake 0\nshake x\nseed\n"), 3) << out.str();
  EXPECT_EQ(listener->xs.size(), 7u);
}

// The lottery box behind the real login screen against the main-API stand-in: after the login the
// host's session is copied into the lottery's, the lottery's real root is pushed and logs in to the
// lottery stand-in with the host's identity.
TEST_F(SimulatorTest, TheLotteryBoxLogsInThenEntersTheLotteryWithTheSession) {
  run("wait 3\nguide\ntap #10233\nwait 1\ntap 彩票\nwait 1\n");
  auto nav = AppServices::current().navigationController();
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->topViewController()->className(), "LoginViewController");
  run(std::string("type 手机号码 = ") + std::string(standin::fixture::kLoginName) + "\ntype 登录密码 = " +
      std::string(standin::fixture::kPassword) + "\ntap 登录\n");
  ASSERT_TRUE(pumpUntil([&] { return nav->topViewController()->className() == "TabBarController"; }, 10));
  const auto& session = lottery::StaticVariable::shared();
  EXPECT_EQ(session.mobelNum(), standin::fixture::kLoginName);
  EXPECT_EQ(session.finalTokenid(), User::currentUser().userToken());
  EXPECT_FALSE(session.finalTokenid().empty());
  EXPECT_EQ(session.userID(), User::currentUser().userId() + ";" + User::currentUser().psamNo());
  EXPECT_TRUE(nav->isNavigationBarHidden());
  ASSERT_TRUE(pumpUntil([&] { return session.uid().has_value(); }, 10));
  EXPECT_EQ(session.finalUserName(), std::string(standin::fixture::kLoginName) + ";" + session.userID());
}

// The lottery account with the real wallet top-up: opened over the host's stack from 钱包充值, its
// back brings the account back without a new login; the bet records' back asks for one.
TEST_F(SimulatorTest, TheLotteryAccountOpensTheWalletTopUpAndTheBetRecords) {
  const std::string login = std::string("type 手机号码 = ") + std::string(standin::fixture::kLoginName) +
                            "\ntype 登录密码 = " + std::string(standin::fixture::kPassword) + "\ntap 登录\nwait 3\n";
  std::string text = run("wait 3\nguide\ntap #10233\nwait 1\ntap 彩票\nwait 1\n" + login +
                         "tap image:btn3_0.png\nwait 2\nshow\n");
  EXPECT_NE(text.rfind("¥ 120.50"), std::string::npos) << text;
  auto& lottery = standins.lottery();
  ASSERT_EQ(lottery.messages(1505).size(), 2u) << "the root's login and the account's refresh";
  auto nav = AppServices::current().navigationController();
  ASSERT_TRUE(nav);
  run("tap 钱包充值\nwait 2\n");
  ASSERT_TRUE(nav->presentedViewController());
  auto recharge = std::dynamic_pointer_cast<platform::ui::NavigationController>(nav->presentedViewController());
  ASSERT_TRUE(recharge);
  EXPECT_EQ(recharge->topViewController()->className(), "RechargeViewController");
  run("tap image:back_btn_normal.png\nwait 2\n");
  EXPECT_FALSE(nav->presentedViewController());
  EXPECT_EQ(lottery.messages(1505).size(), 2u) << "back from the top-up asks for nothing";
  run("tap 投注记录\nwait 2\ntap 返回\nwait 2\n");
  EXPECT_EQ(lottery.messages(1314).size(), 1u);
  ASSERT_TRUE(pumpUntil([&] { return lottery.messages(1505).size() == 3; }, 10)) << "the bet records' back refreshes";
}

// A login the lottery server refuses: its alert, the host user logged out, the host's login screen
// on the way back into the lottery box, and after the login a new root that logs in again.
TEST_F(SimulatorTest, ARefusedLotteryLoginGoesBackThroughTheHostLoginIntoANewRoot) {
  standins.lottery().script([](standin::LotteryStandin::Script& s) { s.loginResult = 0; });
  const std::string login = std::string("type 手机号码 = ") + std::string(standin::fixture::kLoginName) +
                            "\ntype 登录密码 = " + std::string(standin::fixture::kPassword) + "\ntap 登录\n";
  run("wait 3\nguide\ntap #10233\nwait 1\ntap 彩票\nwait 1\n" + login);
  auto nav = AppServices::current().navigationController();
  ASSERT_TRUE(nav);
  ASSERT_TRUE(pumpUntil([&] { return platform::ui::AlertView::top() != nullptr; }, 10));
  EXPECT_EQ(platform::ui::AlertView::top()->title(), "用户名或密码错误");
  const auto firstRoot = nav->topViewController();
  EXPECT_EQ(firstRoot->className(), "TabBarController");
  standins.lottery().script([](standin::LotteryStandin::Script& s) { s.loginResult = -1; });
  run("alert 确定\nwait 1\n");
  EXPECT_FALSE(User::currentUser().isLogined());
  EXPECT_EQ(nav->topViewController()->className(), "LoginViewController");
  run(login + "wait 2\n");
  ASSERT_TRUE(pumpUntil([&] { return lottery::StaticVariable::shared().uid().has_value(); }, 10));
  EXPECT_EQ(nav->topViewController()->className(), "TabBarController");
  EXPECT_NE(nav->topViewController(), firstRoot);
  EXPECT_EQ(standins.lottery().messages(1505).size(), 2u);
}

// `refuse next` reaches the mall's and the lottery's requests as it reaches the main API's: the user
// meets the refusal in the client's own words, and the step's record names the server's request
// and its verdict (a scripted refusal, nothing handled).
class ServerRefusalTest : public SimulatorTest {
 protected:
  // Takes the road, refuses the request the step sends, takes the step: what the user reads of it.
  std::string refusedStep(const std::string& road, const std::string& request, const std::string& refusal,
                          const std::string& step, standin::Server server, const std::function<std::string()>& told) {
    run(road);
    ServerLog log(standins);
    run("refuse next " + request + " " + refusal + "\n" + step + "\nwait 1\n");
    const StepRecord record = log.next(step, "");
    const auto sent = std::find_if(record.requests.begin(), record.requests.end(),
                                   [&](const ReceivedRequest& r) { return r.method == request; });
    EXPECT_TRUE(sent != record.requests.end() && sent->server == server) << request;
    const auto judged = std::find_if(record.serverVerdicts.begin(), record.serverVerdicts.end(),
                                     [&](const ServerVerdict& v) { return v.method == request; });
    EXPECT_TRUE(judged != record.serverVerdicts.end() && judged->scripted && judged->code.empty())
        << request << ": refused before the server handled it";
    return told();
  }
};

TEST_F(ServerRefusalTest, AMallRefusalOfTheWeeklySpecialsIsPrompted) {
  const std::string prompted = refusedStep("wait for guide\nwait 1\nguide\ntap #10236\nwait for tap 每周特惠\n",
                                           "mall:pageHomeList", "2003", "tap 每周特惠", standin::Server::Mall, [] {
                                             std::string all;
                                             for (const auto& hud : platform::ui::Inspector().byKind("Hud")) {
                                               all += hud->displayText().value_or("");
                                             }
                                             return all;
                                           });
  EXPECT_NE(prompted.find("唉，网络不给力，稍后再试试吧！"), std::string::npos) << prompted;
}

TEST_F(ServerRefusalTest, ALotteryRefusalOfTheDrawResultsIsAnAlert) {
  const std::string road = "wait for guide\nwait 1\nguide\ntap #10233\nwait for tap 彩票\ntap 彩票\nwait for type 手机号码\n"
                           "type 手机号码 = " + std::string(standin::fixture::kLoginName) + "\ntype 登录密码 = " +
                           std::string(standin::fixture::kPassword) + "\ntap 登录\nwait for tap image:btn2_0.png\n";
  const std::string alert = refusedStep(road, "lottery:1302", "3000", "tap image:btn2_0.png", standin::Server::Lottery, [] {
    return platform::ui::AlertView::top() ? platform::ui::AlertView::top()->title() : std::string();
  });
  // The draw results take any status but their own as no answer.
  EXPECT_EQ(alert, "连接超时");
}

// The page of a bet order in doubt at start: its 投注记录 needs the host's login first, and the user
// backs out of it. The request ends there: entering the lottery later by its box, after the host's
// login, shows the hall and asks for no records. The road whose login goes through still ends in
// the records.
TEST_F(SimulatorTest, TheRecordsThePageAsksForEndWhenTheHostsLoginIsLeft) {
  const std::string login = std::string("type 手机号码 = ") + std::string(standin::fixture::kLoginName) +
                            "\ntype 登录密码 = " + std::string(standin::fixture::kPassword) + "\ntap 登录\nwait 3\n";
  run("wait 3\nguide\n");
  auto nav = AppServices::current().navigationController();
  ASSERT_TRUE(nav);
  auto& server = standins.lottery();
  auto& session = lottery::StaticVariable::shared();
  auto top = [] {
    auto screen = platform::ui::Inspector().topScreen();
    return screen ? screen->className() : std::string("(none)");
  };
  // The page as the start shows it, over the home screen.
  auto showPage = [&] {
    ASSERT_TRUE(lottery::LotteryOrderJournal::write({"001", "2026144", 2, "2026-12-13T03:00:00Z"}));
    ASSERT_TRUE(feature<LotteryEntry>()->showOrderLeftBehind(*nav));
    run("wait 1\n");
    ASSERT_EQ(top(), "LotteryOrderTimeOut");
  };
  showPage();
  run("tap 投注记录\nwait 1\n");
  ASSERT_EQ(top(), "LoginViewController");
  run("tap 返回\nwait 1\n");
  EXPECT_EQ(nav->stack().size(), 1u);
  EXPECT_FALSE(session.betRecordsAfterLogin());

  run("tap #10233\nwait 1\ntap 彩票\nwait 1\n" + login);
  ASSERT_TRUE(pumpUntil([&] { return session.uid().has_value(); }, 10));
  run("wait 2\n");
  EXPECT_EQ(top(), "TabBarController");
  EXPECT_TRUE(server.messages(1314).empty()) << "no records asked for";

  // As at a new run's start: logged out of both, the page up again.
  nav->popToRoot(false);
  User::currentUser().outOfLogin();
  session.setUid(std::nullopt);
  showPage();
  run("tap 投注记录\nwait 1\n" + login);
  ASSERT_TRUE(pumpUntil([&] { return top() == "BuyRememberViewController"; }, 10));
  EXPECT_EQ(server.messages(1314).size(), 1u);
}

// The stand-in checked the last commit on the route and took it: its identity, MAC and PIN block, "0000".
void expectAcceptedCommit(standin::MainApiStandin& api, const char* route, const std::string& log) {
  auto verdict = api.lastVerdict(route);
  ASSERT_TRUE(verdict) << log;
  EXPECT_TRUE(verdict->identityOk);
  EXPECT_EQ(verdict->macOk, true);
  EXPECT_EQ(verdict->pinOk, true);
  EXPECT_EQ(verdict->retCode, "0000");
}

// Each of screens was on top at some point of the script (names not passed are reported).
void expectPassedThrough(const std::vector<std::string>& passed, std::initializer_list<const char*> screens,
                         const std::string& context = {}) {
  for (const char* screen : screens) {
    EXPECT_NE(std::find(passed.begin(), passed.end(), screen), passed.end()) << screen << context;
  }
}

// The bundled scripts that a test of their own runs whole (through runBundledScript, which plays
// back every mark on the way).
const std::set<std::string> kScriptsRunByTheirTests = {
    "collect.txt",      "fines.txt",         "loan.txt",          "lottery-3d.txt",       "lottery-bet.txt",
    "lottery-chase.txt", "lottery-football.txt", "lottery-withdraw.txt", "lottery.txt", "mall.txt",
    "movie.txt",        "movie-cities.txt",  "outlets.txt",       "pay-bill.txt",      "pay-bill-retry.txt",   "pay-password.txt",     "receipt.txt",
    "records.txt",      "reminders.txt",     "repay.txt",         "transfer.txt",         "wallet.txt"};

// Every other bundled script (found in the scripts folder, so a new one is walked too).
std::vector<std::string> scriptsWithoutTestsOfTheirOwn() {
  std::vector<std::string> names;
  for (const auto& name : platform::fs::list(bundledScriptsFolder())) {
    if (name.ends_with(".txt") && !kScriptsRunByTheirTests.contains(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BundledScripts, EveryScriptATestRunsIsBundled) {
  const auto bundled = platform::fs::list(bundledScriptsFolder());
  for (const auto& name : kScriptsRunByTheirTests) {
    EXPECT_NE(std::find(bundled.begin(), bundled.end(), name), bundled.end()) << name;
  }
}

// The bundled scripts that no other test runs whole: each runs to its end, and every mark of every
// screen on the way, played back, acts on its view.
class BundledScriptMarks : public SimulatorTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(BundledScriptMarks, TheScriptRunsAndEveryMarkOnTheWayReachesItsView) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, GetParam(), passed, {}));
  EXPECT_EQ(simulator.failures(), 0) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Scripts, BundledScriptMarks, ::testing::ValuesIn(scriptsWithoutTestsOfTheirOwn()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param.substr(0, info.param.find('.'))) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

// The bundled pay-bill script, as `scripts/demo pay-bill` runs it: each screen it passes in turn,
// the commit the stand-in checked and recorded, the receipt's rows, and home at the end.
TEST_F(SimulatorTest, TheBundledPayBillScriptPaysABillEndToEnd) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> receiptTexts;
  const std::vector<std::string> rowTexts = {"账单号付款成功", "SR000000000001", "测试账单", "88001234",
                                             "622202******0123", "120.50 元", "0.00 元"};
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "pay-bill.txt", passed, [&](const std::string& top) {
    if (top != "SwipeResultViewController" || !receiptTexts.empty()) return;
    platform::ui::Inspector inspector;
    for (const auto& text : rowTexts) {
      if (inspector.byText(text)) receiptTexts.push_back(text);
    }
  }));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  // The reader is the test user's own: no binding screen on the way.
  EXPECT_EQ(passed, (std::vector<std::string>{"HomeViewController", "LoginViewController",
                                              "BillNumberRemittanceVeiwController", "SwipeViewController",
                                              "SwipeResultViewController", "HomeViewController"}))
      << out.str();

  auto& api = standins.mainApi();
  expectAcceptedCommit(api, "commitTransaction", out.str());
  {
    auto lock = api.lock();
    const auto& commits = api.feature<standin::PayState>().commits;
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].busid, "M20013");
    EXPECT_EQ(commits[0].amountFen, 12050);
    EXPECT_TRUE(commits[0].withPin);
    EXPECT_EQ(commits[0].termid, standin::mainapi::upperHex(standin::SimulatedWifiBox::Config{}.ksn.data(), 8));
  }
  EXPECT_EQ(receiptTexts, rowTexts) << out.str();
  // The PIN never shows: the pad's digits are masked on the swipe screen.
  EXPECT_EQ(out.str().find("\"123456\""), std::string::npos);
}

// `scripts/demo pay-bill <model>`: the same bundled script pays the same bill with each audio
// reader family. The reader is new to the client, so the model chooser asks for it on the way and
// its save carries the payment on; the commit comes from that reader (its terminal number).
struct ReaderFamily {
  const char* model;
  standin::Bytes ksn;
};

void PrintTo(const ReaderFamily& family, std::ostream* os) { *os << family.model; }

class SimulatorReaderFamilies : public SimulatorTest, public ::testing::WithParamInterface<ReaderFamily> {};

TEST_P(SimulatorReaderFamilies, TheBundledPayBillScriptPaysWithTheReaderGiven) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  simulator.setReader(GetParam().model, standins.readerName(GetParam().model));
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "pay-bill.txt", passed, {}));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  EXPECT_EQ(passed, (std::vector<std::string>{"HomeViewController", "LoginViewController",
                                              "BillNumberRemittanceVeiwController", "SwiperInvalidViewController",
                                              "BillNumberRemittanceVeiwController", "SwipeViewController",
                                              "SwipeResultViewController", "HomeViewController"}))
      << out.str();
  auto& api = standins.mainApi();
  expectAcceptedCommit(api, "commitTransaction", out.str());
  auto lock = api.lock();
  const auto& commits = api.feature<standin::PayState>().commits;
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].amountFen, 12050);
  EXPECT_EQ(commits[0].termid, standin::mainapi::upperHex(GetParam().ksn.data(), 8));
}

// The explorer swipes where a reader waits for a card, whatever its model, and only there: a
// `swipe` it offers is one the reader takes. Not on the reader-model chooser, where the client has
// not started the reader it asks about (a walk that swiped there wrote lines that did nothing, and
// its script stopped at the first of them when replayed).
TEST_P(SimulatorReaderFamilies, TheExplorerSwipesOnlyWhereThePluggedReaderTakesTheCard) {
  const std::string model = GetParam().model;
  // A swipe offered is one the reader takes (the line does what it says), and one not offered
  // names nothing to swipe through.
  const auto swipeAsOffered = [&](const std::string& screen) {
    const bool offered = ExploreForms::cardAwaited(standins, screen);
    run("swipe\n", offered ? 0 : 1);
    return offered;
  };
  run("wait for guide\nwait 1\nguide\nplug " + model +
      "\ntap #10233\nwait for tap 账单号付款\ntap 账单号付款\nwait for type 手机号码\n"
      "type 手机号码 = 13800000000\ntype 登录密码 = Test1234\ntap 登录\nwait for type 请输入账单号\n"
      "type 请输入账单号 = 88001234\ntype 请输入付款金额 = 120.50\ntap 下一步\n"
      "wait for tap image:swiper_expand_down.png\n");
  ASSERT_EQ(screensInFront().back(), "SwiperInvalidViewController");
  EXPECT_FALSE(swipeAsOffered("SwiperInvalidViewController")) << "the chooser reads no card";
  run("tap image:swiper_expand_down.png\ntap " + standins.readerName(model) + "\ntap 保存\n");
  ASSERT_TRUE(pumpUntil(
      [&] {
        return screensInFront().back() == "SwipeViewController" && ExploreForms::cardAwaited(standins, "SwipeViewController");
      },
      10));
  EXPECT_TRUE(swipeAsOffered("SwipeViewController"));
  run("wait for tap 重新刷卡\n");
  swipeAsOffered("SwipeViewController");
}

INSTANTIATE_TEST_SUITE_P(
    EachFamily, SimulatorReaderFamilies,
    ::testing::Values(ReaderFamily{"0001", standin::SimulatedReader0001::Config{}.ksn},
                      ReaderFamily{"0002", standin::SimulatedReader0002::Config{}.ksn},
                      ReaderFamily{"0003", standin::SimulatedReader0003::Config{}.ksn},
                      ReaderFamily{"0008", standin::SimulatedReader0008::Config{}.ksn}),
    [](const ::testing::TestParamInfo<ReaderFamily>& info) { return std::string("Model") + info.param.model; });

// `show` marks each control with the action that reaches it; a line meant for the other kind of
// session is skipped, and $reader stands for the session's reader.
TEST_F(SimulatorTest, ShowMarksTheActionsAndReaderLinesFollowTheSession) {
  const std::string home = run("wait 3\nguide\ntap #10233\nwait 1\nshow\n");
  EXPECT_NE(home.find("<- tap #10233"), std::string::npos) << home;
  EXPECT_NE(home.find("\"账单号付款\" background=home_icon_zdhfk  <- tap 账单号付款"), std::string::npos) << home;
  EXPECT_EQ(home.find("(no action reaches it)"), std::string::npos) << home;

  const std::string box = run("[reader] plug $reader\n[box] wait 0.1\n");
  EXPECT_EQ(box.find("> plug"), std::string::npos) << box;
  EXPECT_NE(box.find("> wait 0.1"), std::string::npos) << box;
  EXPECT_FALSE(platform::media::Jack::shared().isPlugged());

  std::ostringstream out;
  Simulator simulator(out, &standins);
  simulator.setReader("0008", standins.readerName("0008"));
  std::istringstream script("[reader] plug $reader\n[box] wait 0.1\n");
  EXPECT_EQ(simulator.run(script), 0) << out.str();
  EXPECT_NE(out.str().find("> plug 0008"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("> wait"), std::string::npos) << out.str();
  EXPECT_TRUE(standins.isReaderPlugged());
}

// The bundled transfer script, as `scripts/demo transfer` runs it: the screens of the road, the
// transfer the stand-in judged and recorded with its fee and payee, the receipt, and the payee
// offered on the next visit.
TEST_F(SimulatorTest, TheBundledTransferScriptTransfersToABankCardEndToEnd) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "transfer.txt", passed, {}));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  EXPECT_EQ(passed, (std::vector<std::string>{"HomeViewController", "LoginViewController",
                                              "TransferRemittanceViewController", "ChooseBankViewController",
                                              "TransferRemittanceViewController", "VeriftBillViewController",
                                              "SwipeViewController", "SwipeResultViewController", "HomeViewController",
                                              "TransferRemittanceViewController",
                                              "HistoryTransferViewControllerViewController"}))
      << out.str();
  auto& api = standins.mainApi();
  expectAcceptedCommit(api, "commitRemitTransaction", out.str());
  {
    auto lock = api.lock();
    const auto& transfers = api.feature<standin::TransferState>();
    ASSERT_EQ(transfers.commits.size(), 1u);
    EXPECT_EQ(transfers.commits[0].busid, "M80001");
    EXPECT_EQ(transfers.commits[0].amountFen, 10000);
    EXPECT_EQ(transfers.commits[0].savMark, "1");
    // The fee of the server's bill, not the form's estimate by the listed rule.
    EXPECT_EQ(transfers.commits[0].feeFen, transfers.transferBillFeeFen(10000));
  }
  // The next visit's list offers the payee.
  EXPECT_NE(out.str().find("张三—中国建设银行"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("\"123456\""), std::string::npos);
}

// The bundled receipt script, as `scripts/demo receipt` runs it: the list of receiving cards behind
// the login, a new card paid into by swipe, the commit the stand-in judged and kept the card by,
// the receipt, and the list again with the card.
TEST_F(SimulatorTest, TheBundledReceiptScriptCollectsIntoANewReceivingCard) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "receipt.txt", passed, {}));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  EXPECT_EQ(passed, (std::vector<std::string>{"HomeViewController", "LoginViewController", "ReceiptBankViewController",
                                              "NewReceiptViewController", "ChooseBankViewController",
                                              "NewReceiptViewController", "SwipeViewController",
                                              "SwipeResultViewController", "HomeViewController",
                                              "ReceiptBankViewController"}))
      << out.str();
  auto& api = standins.mainApi();
  expectAcceptedCommit(api, "commitRemitTransaction", out.str());
  {
    auto lock = api.lock();
    const auto& receipts = api.feature<standin::OwnCardState>();
    ASSERT_EQ(receipts.commits.size(), 1u);
    EXPECT_EQ(receipts.commits[0].savMark, "8");
    EXPECT_EQ(receipts.commits[0].amountFen, 10000);
    EXPECT_EQ(receipts.commits[0].feeFen, 200);
  }
  EXPECT_NE(out.str().find("中国工商银行(尾号5678)"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("\"123456\""), std::string::npos);
}

// The bundled wallet script, as `scripts/demo wallet` runs it: the recharge behind the login and
// the activation, paid by card through the box; the stand-in took one recharge of 100.00 and the
// wallet page shows the new balance.
TEST_F(SimulatorTest, TheBundledWalletScriptActivatesAndRechargesTheWallet) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "wallet.txt", passed, {}));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  auto& api = standins.mainApi();
  {
    auto lock = api.lock();
    EXPECT_EQ(api.feature<standin::WalletState>().recharges, std::vector<int64_t>{10000});
    EXPECT_EQ(api.feature<standin::MultiPayState>().balanceFen, 20000);
  }
  const std::string log = out.str();
  // The wallet page at the end shows the credited balance.
  EXPECT_NE(log.substr(log.rfind("> show")).find("200.00"), std::string::npos) << log;
  EXPECT_EQ(log.find("\"123456\""), std::string::npos) << "the PIN and the pay password never show";
}

TEST_F(SimulatorTest, TheBundledRepayScriptRepaysByCardAndWithoutACardAndKeepsTheReminder) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "repay.txt", passed, {}));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  auto& api = standins.mainApi();
  {
    auto lock = api.lock();
    const auto& paid = api.feature<standin::RepayState>().noCardRepayments;
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].inpan, standin::kSimulatedAgreementCard);
    EXPECT_EQ(paid[0].amountFen, 20000);
  }
  const std::string log = out.str();
  EXPECT_NE(log.find("每月28号"), std::string::npos) << log;
  // The last screen is the receipt of the card repaid without a card.
  const std::string last = log.substr(log.rfind("> show"));
  EXPECT_NE(last.find("信用卡还款成功"), std::string::npos) << log;
  EXPECT_NE(last.find(std::string(standin::kSimulatedAgreementCard)), std::string::npos) << log;
  for (std::string_view debit : {standin::fixture::kCardPan, standin::RepayState::kSigningDebitPan}) {
    EXPECT_EQ(log.find(std::string(debit)), std::string::npos) << "the debit cards show masked";
  }
  EXPECT_EQ(log.find("\"123456\""), std::string::npos) << "the PIN and the pay password never show";
}

// The bundled outlet-map script, as `scripts/demo outlets` runs it: pins around a fix in Beijing
// and their next page, a pin's details, the list's next page, a row's route line, and Shanghai
// from the city list.
TEST_F(SimulatorTest, TheBundledOutletsScriptFindsOutletsByMapListAndCity) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "outlets.txt", passed, {}));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  expectPassedThrough(passed, {"NVXMapViewController", "DetailOutletsViewController", "NVXMapRouteViewController"});
  const std::string log = out.str();
  for (const char* seen : {"\"11-17个\"", "line=4points", "\"网点地图-上海\"", "\"1-3个\""}) {
    EXPECT_NE(log.find(seen), std::string::npos) << seen;
  }
}

// The bundled collection script, as `scripts/demo collect` runs it: the group from the message
// centre's notice, a payer reminded by text message after phone-number receiving is opened, the
// item then marked collected and its details.
TEST_F(SimulatorTest, TheBundledCollectScriptRemindsAPayerAndMarksTheItemCollected) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "collect.txt", passed, {}));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  expectPassedThrough(passed, {"ReceivableInfoViewController", "ReceivableViewController",
                             "ReceivableWithMobileViewController", "SendMessageViewController",
                             "ReceivableDoneViewController", "ReceivableEntryDetailViewController"}, "\n" + out.str());
  auto& api = standins.mainApi();
  {
    auto lock = api.lock();
    auto& collect = api.feature<standin::CollectState>();
    ASSERT_EQ(collect.openedAccounts.size(), 1u);
    EXPECT_EQ(collect.openedAccounts[0]["accountName"], "张三");
    bool marked = false;
    for (const auto& [id, group] : collect.groups) {
      for (const auto& item : group.items) marked = marked || (item.state == 1 && item.payType == 3);
    }
    EXPECT_TRUE(marked);
  }
  const std::string log = out.str();
  EXPECT_NE(log.find("您好，张三发起了AA收账，请向张三支付100.00元。"), std::string::npos) << log;
  // The last screen: the item's details with its remark.
  EXPECT_NE(log.substr(log.rfind("> show")).find("现金已收"), std::string::npos) << log;
}

// The bundled mall script, as `scripts/demo mall` runs it: the weekly specials' second page, a
// product of it bought now, the order and its bill paid by card on the multi-pay screen, and
// "继续购物" back to the weekly specials.
TEST_F(SimulatorTest, TheBundledMallScriptBuysFromTheWeeklySpecialsAndReturnsThere) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "mall.txt", passed, {}));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  expectPassedThrough(passed, {"WeekCouponViewController", "MallProductDetailViewController", "MallCreatBillViewController",
                             "NeedSmsViewController", "SwipeResultViewController"});
  EXPECT_EQ(passed.back(), "WeekCouponViewController") << out.str();
  auto& api = standins.mainApi();
  expectAcceptedCommit(api, "commitTransaction", out.str());
  {
    auto lock = api.lock();
    const auto& commits = api.feature<standin::PayState>().commits;
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].busid, "M20013");
    EXPECT_EQ(commits[0].amountFen, 9900);
  }
  const std::string log = out.str();
  EXPECT_NE(log.find("\"付款成功\""), std::string::npos) << log;
  EXPECT_EQ(log.find("\"123456\""), std::string::npos) << "the PIN never shows";
}

// The simulator's mall holds coupons as the service does: the test user's order offers the cash
// coupon the user holds, and the chooser's activation takes the code of another one.
TEST_F(SimulatorTest, TheMallsOrderOffersTheUsersCouponAndActivatesAnotherByItsCode) {
  const std::string text = run(
      "wait for guide\nwait 1\nguide\ntap #10236\nwait for tap 每周特惠\ntap 每周特惠\nwait for text 敬请期待...\n"
      "scroll\npull up\nwait for tap row 9\ntap row 9\nwait for tap 立即购买\ntap 立即购买\nwait for tap 音频\n"
      "tap 音频\nwait for tap 下一步\ntap 下一步\nwait for type 手机号码\ntype 手机号码 = 13800000000\n"
      "type 登录密码 = Test1234\ntap 登录\nwait for tap 您有1张优惠劵\ntap 您有1张优惠劵\nwait for tap #18310\nshow\n"
      "tap 有其他优惠券？\\n马上去激活\nwait for type #18301\ntype #18301 = NVX1000\ntap 激活\n"
      "wait for alert 确定\nshow\n");
  EXPECT_NE(text.find("\"券号:NVX0500\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"优惠券激活成功\""), std::string::npos) << text;
}

// The bundled movie script, as `scripts/demo movie` runs it: the movie home behind the login, the
// city, a film, a cinema, a show, the partner's seat page with two seats locked and its order page,
// the booking and its bill paid by card on the multi-pay screen, and the receipt with the seats.
TEST_F(SimulatorTest, TheBundledMovieScriptBuysTwoTicketsEndToEnd) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "movie.txt", passed, {}));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  expectPassedThrough(passed, {"CinemaViewController", "SelectCinemaViewController",
                               "SelectPlayTimeViewController", "SelectSeatViewController", "NVXMultPayViewController",
                               "SwipeResultViewController"});
  EXPECT_EQ(passed.back(), "SwipeResultViewController") << out.str();
  auto& api = standins.mainApi();
  expectAcceptedCommit(api, "commitTransaction", out.str());
  {
    auto lock = api.lock();
    const auto& commits = api.feature<standin::PayState>().commits;
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].busid, "M20013");
    EXPECT_EQ(commits[0].amountFen, 7000);
  }
  const std::string log = out.str();
  const std::string receipt = log.substr(log.rfind("> show"));
  EXPECT_NE(receipt.find("1号厅 5排6座 5排7座"), std::string::npos) << log;
  EXPECT_NE(receipt.find("影票购买成功"), std::string::npos) << log;
  EXPECT_EQ(log.find("\"123456\""), std::string::npos) << "the PIN never shows";
}

// The bundled movie script of the pager, as `scripts/demo movie-cities` runs it: the films of 北京
// in the pager, then the city choice from the title and 上海, whose own films the pager shows from
// its first page (海上明月, which 北京 does not show); a drag to the left turns to page 2, and a
// tap on that page opens its film.
TEST_F(SimulatorTest, TheBundledMovieCitiesScriptShowsThePagerAfterACityChange) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "movie-cities.txt", passed, {}));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  EXPECT_EQ(passed.back(), "DetailMovieViewController") << out.str();
  std::vector<std::string> loads;
  std::string opened;
  {
    auto& api = standins.mainApi();
    auto lock = api.lock();
    for (const auto& query : api.feature<standin::MovieState>().queries) {
      if (query.method == "getFilms") loads.push_back(query.pairs);
      if (query.method == "getFilmInfo") opened = query.pairs;
    }
  }
  EXPECT_EQ(loads, (std::vector<std::string>{"cityId=110", "cityId=310"}));
  EXPECT_EQ(opened, "filmId=F1001") << "the film of the page shown";
  // The pager after the change: 上海 in the title, its first film on its first page.
  const std::string log = out.str();
  const std::string beijing = log.substr(0, log.find("> tap 上海"));
  EXPECT_NE(beijing.find("Label (60,0,180,40) \"星河归途\""), std::string::npos) << beijing;
  EXPECT_EQ(beijing.find("海上明月"), std::string::npos) << "a film of 上海 only";
  const std::string shanghai = log.substr(log.find("> tap 上海"));
  const std::string pager = shanghai.substr(0, shanghai.find("> drag left"));
  EXPECT_NE(pager.find("Label (0,0,124,34) \"上海\""), std::string::npos) << pager;
  EXPECT_NE(pager.find("Label (60,0,180,40) \"海上明月\""), std::string::npos) << pager;
  EXPECT_NE(pager.find("Label (5,-3,50,28) \"1\""), std::string::npos) << pager;
  EXPECT_NE(pager.find("Button (240,0,80,40) \"   购票\""), std::string::npos) << pager;
  // Page 2 after the drag: built as it came in, its film in the bar, its tap area marked.
  const std::string second = shanghai.substr(shanghai.find("> drag left"));
  const std::string turned = second.substr(0, second.find("> tap #1001"));
  EXPECT_NE(turned.find("Label (60,0,180,40) \"星河归途\""), std::string::npos) << turned;
  EXPECT_NE(turned.find("Label (5,-3,50,28) \"2\""), std::string::npos) << turned;
  EXPECT_NE(turned.find("tag=1001 (320,0,"), std::string::npos) << turned;
}

// The bundled fines script, as `scripts/demo fines` runs it: the fines' menu behind the login, the
// query (city picker, province keyboard, vehicle type), the violation list, the fine order mailed
// to a new address and paid by card ("M80003"), then the user's orders and the unpaid one paid with
// its own commit ("M80004"), both for the sub-business "172" and signed, and the paid tab.
TEST_F(SimulatorTest, TheBundledFinesScriptQueriesOrdersAndPaysFinesEndToEnd) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "fines.txt", passed, {}));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  expectPassedThrough(passed, {"LoginViewController", "TraficViolationChooseViewController", "TVQueryViewController",
                               "TVQueryCitySelectViewController", "TVCarNumInputViewController",
                               "TVCarTypeSelectViewController", "TVListViewController", "TVBillCreateViewController",
                               "TVAddEmailViewController", "SwipeViewController", "SwipeResultViewController",
                               "TVMyOrdersViewController", "TVOrderDetailViewController"});
  EXPECT_EQ(passed.back(), "TVMyOrdersViewController") << out.str();
  auto& api = standins.mainApi();
  expectAcceptedCommit(api, "commitTransaction", out.str());
  {
    auto lock = api.lock();
    const auto& commits = api.feature<standin::PayState>().commits;
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[0].busid, "M80003");
    EXPECT_EQ(commits[0].amountFen, 21500);
    EXPECT_TRUE(commits[0].withPin);
    EXPECT_EQ(commits[1].busid, "M80004");
    EXPECT_EQ(commits[1].amountFen, 21500);
  }
  const std::string log = out.str();
  EXPECT_NE(log.find("\"215.50\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"交通违章罚款缴纳成功\""), std::string::npos) << log;
  EXPECT_EQ(log.find("\"123456\""), std::string::npos) << "the PIN never shows";
}

// The bundled lottery script, as `scripts/demo lottery` runs it: the host's login, the lottery's
// root and its login with the host's identity, the hall counting down, a second hall request from
// the pull, the tabs, and home at the end.
TEST_F(SimulatorTest, TheBundledLotteryScriptEntersTheHallAndLeaves) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  std::string hallText;
  ASSERT_TRUE(runBundledScript(simulator, "lottery.txt", passed, [&](const std::string& top) {
    if (top == "TabBarController" && hallText.empty()) {
      if (auto row = platform::ui::Inspector().containingText("期结束还剩")) hallText = *row->displayText();
    }
  }));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  expectPassedThrough(passed, {"LoginViewController", "TabBarController", "HomeViewController"}, out.str());
  EXPECT_EQ(passed.back(), "HomeViewController") << out.str();
  EXPECT_EQ(hallText, "距离2013066期结束还剩");  // Sunday's draw, on the clock of 2013-06-01
  // The lottery server read two logins with the host's identity and the fixed password (the root's
  // and the account's refresh), the hall's request twice (the first and the pull's) and the draw
  // results once, each with a digest it checked.
  auto logins = standins.lottery().messages(1505);
  ASSERT_EQ(logins.size(), 2u);
  const auto& user = User::currentUser();
  for (const auto& login : logins) {
    EXPECT_TRUE(login.error.empty()) << login.error;
    EXPECT_EQ(login.fields[0], std::string(standin::fixture::kLoginName) + ";" + user.userId() + ";" + user.psamNo());
    EXPECT_EQ(login.fields.back(), user.userToken());
    EXPECT_EQ(login.fields[1], "390857");
  }
  auto draws = standins.lottery().messages(1302);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(draws[0].digestOk && draws[0].error.empty()) << draws[0].error;
  EXPECT_NE(out.str().find("第2013065期"), std::string::npos) << "the draw results were shown (Thursday's)";
  EXPECT_NE(out.str().find("¥ 120.50"), std::string::npos) << "the account's balance was shown";
  auto halls = standins.lottery().messages(1301);
  ASSERT_EQ(halls.size(), 2u) << out.str();
  for (const auto& hall : halls) EXPECT_TRUE(hall.digestOk && hall.error.empty()) << hall.error;
  EXPECT_NE(out.str().find("天"), std::string::npos) << "a count-down was shown";
  EXPECT_FALSE(lottery::StaticVariable::shared().uid()) << "leaving the lottery forgets its user";
}

// The bundled withdrawal script, as `scripts/demo lottery-withdraw` runs it: the menu presented in
// the lottery, the identity verified, the bound card's form, and one withdrawal the lottery stand-in
// checked and booked; the refresh flag is set and the hall is on top again.
TEST_F(SimulatorTest, TheBundledLotteryWithdrawScriptBooksOneWithdrawal) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  std::vector<std::string> passed;
  std::vector<std::string> shown;  // the lottery tab's screens on top
  ASSERT_TRUE(runBundledScript(simulator, "lottery-withdraw.txt", passed, [&](const std::string&) {
    auto root = std::dynamic_pointer_cast<lottery::TabBarController>(platform::ui::Inspector().topScreen());
    if (!root || root->itemArray().empty()) return;
    auto top = root->itemArray()[static_cast<size_t>(root->selectedIndex())]->topViewController();
    if (top && (shown.empty() || shown.back() != top->className())) shown.push_back(top->className());
  }));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  expectPassedThrough(shown, {"AccountGetMoneyController", "AccountGetMoneyTwoController", "AccountGetMoneyThreeController"},
                      out.str());
  const auto verified = standins.lottery().messages(1116);
  ASSERT_EQ(verified.size(), 1u);
  EXPECT_EQ(verified[0].fields[1], "张三");
  const auto booked = standins.lottery().withdrawals();
  ASSERT_EQ(booked.size(), 1u);
  EXPECT_EQ(booked[0].result, 1);
  EXPECT_EQ(booked[0].amount, "50.00");
  EXPECT_EQ(booked[0].bankCode, "ICBC");
  EXPECT_TRUE(lottery::StaticVariable::shared().shuaxin());
  EXPECT_NE(out.str().find("提款提示"), std::string::npos) << "the menu's notice was shown";
}

// The bundled chase script, as `scripts/demo lottery-chase` runs it: the account's "我的追号", a
// plan, its issues, and one issue cancelled: the lottery server cancelled exactly that issue once,
// the plan was read again and the issue shows "用户撤销" without its button.
TEST_F(SimulatorTest, TheBundledLotteryChaseScriptCancelsOneIssue) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  std::vector<std::string> passed;
  std::vector<std::string> shown;  // the screens on top, presented ones too
  ASSERT_TRUE(runBundledScript(simulator, "lottery-chase.txt", passed, [&](const std::string&) {
    auto top = platform::ui::Inspector().topScreen();
    if (top && (shown.empty() || shown.back() != top->className())) shown.push_back(top->className());
  }));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  expectPassedThrough(shown, {"CatchNumViewController", "CatchNumDetailViewController", "CatchNumDetailSeeAllViewController"},
                      out.str());
  auto& lottery = standins.lottery();
  const auto pages = lottery.messages(1315);
  ASSERT_EQ(pages.size(), 3u) << "the first page, the next, and the pull's first page again";
  EXPECT_EQ(pages[1].fields[5], "2");
  EXPECT_EQ(pages[2].fields[5], "1");
  const auto cancels = lottery.messages(1335);
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_TRUE(cancels[0].digestOk && cancels[0].error.empty()) << cancels[0].error;
  EXPECT_EQ(cancels[0].fields[1], "ZH1000-4");
  const auto book = lottery.currentScript().chaseBook->cancels();
  ASSERT_EQ(book.size(), 1u);
  EXPECT_EQ(book[0].result, "0000");
  EXPECT_EQ(lottery.messages(1317).size(), 2u) << "the plan, and again after the cancel";
  EXPECT_NE(out.str().find("撤销成功"), std::string::npos) << out.str();
  // The cancelled issue's row as the user sees it at the end.
  auto row = platform::ui::Inspector().containingText("2024064期");
  ASSERT_TRUE(row);
  auto cell = row->superview();
  ASSERT_TRUE(cell);
  EXPECT_TRUE(platform::ui::Inspector().find([&](const platform::ui::View& v) {
    return v.superview() == cell && v.displayText() == std::optional<std::string>("用户撤销");
  }));
  EXPECT_EQ(platform::ui::Inspector().byText("撤销") != nullptr, true) << "the other issue keeps its button";
}

// The bundled double-colour ball script, as `scripts/demo lottery-bet` runs it: the picking screen,
// its bet list, the real multi-pay screen paying from the wallet, the list's new login and the
// order, which the lottery stand-in checked whole (bets, amount, period, the payment's MAC under
// the virtual terminal's key) and took; the game screens close for the purchase page.
TEST_F(SimulatorTest, TheBundledLotteryBetScriptPaysAnOrderFromTheWallet) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  std::vector<std::string> passed;
  std::vector<std::string> shown;  // the screens on top, presented ones too
  ASSERT_TRUE(runBundledScript(simulator, "lottery-bet.txt", passed, [&](const std::string&) {
    auto top = platform::ui::Inspector().topScreen();
    if (top && (shown.empty() || shown.back() != top->className())) shown.push_back(top->className());
  }));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  EXPECT_EQ(shown, (std::vector<std::string>{"HomeViewController", "LoginViewController", "ActivationWalletViewController",
                                             "TransferViewController", "HomeViewController", "TabBarController",
                                             "ColorBallViewController", "ColorBallBuyController",
                                             "ColorBallViewController", "ColorBallBuyController",
                                             "NVXMultPayViewController", "TabBarController"}))
      << ::testing::PrintToString(shown);
  auto orders = standins.lottery().betOrders();
  ASSERT_EQ(orders.size(), 1u) << out.str();
  EXPECT_EQ(orders[0].verdict, "ok");
  EXPECT_EQ(orders[0].result, 1);
  EXPECT_EQ(orders[0].totalYuan, "36");
  // The picked bet first, then the shaken single and the random one, each of count 1.
  EXPECT_EQ(orders[0].bets.substr(0, 29), "01,02,03,04,05,06,07#01-02-7a");
  EXPECT_EQ(standins.lottery().messages(1505).size(), 4u)
      << "the root's, the account's first showing, the list's before the order, the account's after it";
  auto sent = standins.lottery().messages(1524);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].fields[7], "2");
  EXPECT_NE(out.str().find("/360/iosWeb?go=buy&uid=70001"), std::string::npos) << out.str();
  EXPECT_NE(out.str().rfind("https://", out.str().find("/360/iosWeb")), std::string::npos);
  // The payment's PIN block and MAC never show.
  EXPECT_EQ(out.str().find(sent[0].fields[9]), std::string::npos);
  // The 36.00 left the user's one wallet, whose records list it, and the lottery account's cash
  // is that wallet.
  {
    auto lock = standins.mainApi().lock();
    EXPECT_EQ(standins.mainApi().feature<standin::MultiPayState>().balanceFen, 6400);
    const auto& commits = standins.mainApi().feature<standin::MultiPayState>().commits;
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].busid, "17K");
    EXPECT_EQ(commits[0].amountFen, 3600);
  }
  EXPECT_EQ(standins.lottery().account().cash, "64.00");
  // 我的彩票 showed the balance before the bet and, by itself, the balance after it.
  const std::string log = out.str();
  EXPECT_NE(log.find("\"¥ 120.50\""), std::string::npos) << log;
  EXPECT_EQ(log.find("\"¥ 120.50\"", log.find("/360/iosWeb")), std::string::npos) << log;
  EXPECT_NE(log.find("\"¥ 84.50\"", log.find("/360/iosWeb")), std::string::npos) << log;
}

// The same bet whose order reply is lost after the server took it: only the time-out page shows,
// never "订单失败", and the order is neither sent again nor taken twice.
TEST_F(SimulatorTest, ALotteryOrderLostAfterProcessingShowsOnlyTheTimeOutPage) {
  standins.lottery().setFault(1524, standin::ScriptedAnswer::dropAfterProcessing());
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  std::string last;
  ASSERT_TRUE(runBundledScript(simulator, "lottery-bet.txt", passed, [&](const std::string&) {
    if (auto top = platform::ui::Inspector().topScreen()) last = top->className();
  }));
  EXPECT_EQ(last, "LotteryOrderTimeOut") << out.str();
  EXPECT_EQ(out.str().find("订单失败"), std::string::npos) << out.str();
  EXPECT_EQ(standins.lottery().messages(1524).size(), 1u);
  auto orders = standins.lottery().betOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].verdict, "ok");
}

// A past double-colour ball bet bought again, as a user does it: the wallet's pay password set on the
// way, the lottery's account tab, 投注记录, the bet's detail, "再买一遍" and its confirmation, the
// real multi-pay screen paying from the wallet, and the repeat-buy page opened over https with the
// scheme number escaped as one value.
TEST_F(SimulatorTest, ALotteryBetIsBoughtAgainThroughTheMultiPayScreen) {
  standins.lottery().script([](standin::LotteryStandin::Script& s) {
    s.betRecords[0].programId = "P1000&x=1";
    auto scheme = s.schemes.at("P1000");
    scheme.programId = "P1000&x=1";
    s.schemes[scheme.programId] = scheme;
  });
  std::ostringstream out;
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  std::vector<std::string> shown;  // the screens on top, presented ones too
  for (const char* line : {"wait 3", "guide", "tap #10234", "wait 1", "tap 转账", "wait 1", "type 手机号码 = 13800000000",
                           "type 登录密码 = Test1234", "tap 登录", "wait 3", "type 支付密码 = 123456", "tap 确定", "wait 3",
                           "tap image:back_btn_normal.png", "wait 2", "tap #10233", "wait 1", "tap 彩票", "wait 3",
                           "tap image:btn3_0.png", "wait 2", "tap 投注记录", "wait 2", "tap 双色球", "wait 2", "show",
                           "tap 再买一遍", "show", "alert 确定", "wait 2", "show", "tap 确认付款", "wait 3", "show"}) {
    ASSERT_TRUE(simulator.perform(line)) << line;
    auto top = platform::ui::Inspector().topScreen();
    if (top && (shown.empty() || shown.back() != top->className())) shown.push_back(top->className());
  }
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  const auto at = [&](const std::string& name) { return std::find(shown.begin(), shown.end(), name) - shown.begin(); };
  EXPECT_LT(at("BuyRememberViewController"), at("BettingDetailViewController")) << ::testing::PrintToString(shown);
  EXPECT_LT(at("BettingDetailViewController"), at("NVXMultPayViewController")) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown.back(), "BettingDetailViewController") << ::testing::PrintToString(shown);
  const auto asked = standins.lottery().messages(1318);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].digestOk && asked[0].error.empty()) << asked[0].error;
  EXPECT_EQ(asked[0].fields[1], "P1000&x=1");
  EXPECT_NE(out.str().find("期次:2013066期\\n金额:￥2.00"), std::string::npos) << out.str();
  const auto opened = platform::UrlOpener::shared().opened();
  ASSERT_EQ(opened.size(), 1u) << out.str();
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
  EXPECT_NE(opened[0].find("/360/repeatBuy?sid=00001000000&uid=70001&bianhao=P1000%26x%3D1&amount=2.00"), std::string::npos)
      << opened[0];
  // The browser's request: the lottery server reads the scheme number and the amount whole.
  auto page = platform::net::HttpRequest::make(opened[0]);
  page->setTimeout(platform::testing::kHangGuard);
  page->startSynchronous();
  EXPECT_EQ(page->statusCode(), 200) << page->responseData();
  const auto rebought = standins.lottery().repeatBuys();
  ASSERT_EQ(rebought.size(), 1u);
  EXPECT_TRUE(rebought[0].https);
  ASSERT_GE(rebought[0].query.size(), 4u);
  EXPECT_EQ(std::vector(rebought[0].query.begin(), rebought[0].query.begin() + 4),
            (std::vector<std::pair<std::string, std::string>>{
                {"sid", "00001000000"}, {"uid", "70001"}, {"bianhao", "P1000&x=1"}, {"amount", "2.00"}}));
  // No order of the lottery's own: the repeat-buy page is where the scheme is bought.
  EXPECT_TRUE(standins.lottery().messages(1524).empty());
}

// The bundled 3D and pick-3 script, as `scripts/demo lottery-3d` runs it: the picking screen, its
// bet list, the real multi-pay screen paying from the wallet, the list's new login and the order,
// which the lottery stand-in read row by row for its play and took; twice, one game each.
TEST_F(SimulatorTest, TheBundledThreeDScriptOrdersBothGamesFromTheWallet) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  std::vector<std::string> passed;
  std::vector<std::string> shown;  // the screens on top, presented ones too
  ASSERT_TRUE(runBundledScript(simulator, "lottery-3d.txt", passed, [&](const std::string&) {
    auto top = platform::ui::Inspector().topScreen();
    if (top && (shown.empty() || shown.back() != top->className())) shown.push_back(top->className());
  }));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  EXPECT_EQ(shown, (std::vector<std::string>{"HomeViewController", "LoginViewController", "ActivationWalletViewController",
                                             "TransferViewController", "HomeViewController", "TabBarController",
                                             "ThreeDViewController", "ThreeDBuyController", "NVXMultPayViewController",
                                             "TabBarController", "ThreeDViewController", "ThreeDBuyController",
                                             "NVXMultPayViewController", "TabBarController"}))
      << ::testing::PrintToString(shown);
  auto orders = standins.lottery().betOrders();
  ASSERT_EQ(orders.size(), 2u) << out.str();
  EXPECT_EQ(orders[0].lotteryId, "002");
  EXPECT_EQ(orders[0].play, "03");
  EXPECT_EQ(orders[0].bets, "1,3,5,9-02-4");
  EXPECT_EQ(orders[0].totalYuan, "8");
  EXPECT_EQ(orders[1].lotteryId, "108");
  EXPECT_EQ(orders[1].play, "03");
  EXPECT_EQ(orders[1].bets, "2,7-02-2");
  EXPECT_EQ(orders[1].totalYuan, "4");
  for (const auto& order : orders) {
    EXPECT_EQ(order.verdict, "ok");
    EXPECT_EQ(order.result, 1);
  }
  EXPECT_EQ(standins.lottery().messages(1505).size(), 3u);
  size_t opened = 0;
  for (size_t at = 0; (at = out.str().find("* the client opened https://", at)) != std::string::npos; ++at) ++opened;
  EXPECT_EQ(opened, 2u) << out.str();
}

// The bundled football script, as `scripts/demo lottery-football` runs it: the match days, the
// selection with outcomes on two days, the bet list with a pass type and a banker, the real
// multi-pay screen paying from the wallet, the list's new login and the order, which the lottery
// stand-in counted again and took; the football screens close for the purchase page.
TEST_F(SimulatorTest, TheBundledFootballScriptOrdersAPassTypeWithABanker) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  std::vector<std::string> passed;
  std::vector<std::string> shown;  // the screens on top, presented ones too
  ASSERT_TRUE(runBundledScript(simulator, "lottery-football.txt", passed, [&](const std::string&) {
    auto top = platform::ui::Inspector().topScreen();
    if (top && (shown.empty() || shown.back() != top->className())) shown.push_back(top->className());
  }));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  EXPECT_EQ(shown, (std::vector<std::string>{"HomeViewController", "LoginViewController", "ActivationWalletViewController",
                                             "TransferViewController", "HomeViewController", "TabBarController",
                                             "FootBallController", "WinViewController", "AthleticsBetViewController",
                                             "NVXMultPayViewController", "TabBarController"}))
      << ::testing::PrintToString(shown);
  auto orders = standins.lottery().betOrders();
  ASSERT_EQ(orders.size(), 1u) << out.str();
  EXPECT_EQ(orders[0].lotteryId, "200");
  EXPECT_EQ(orders[0].verdict, "ok");
  EXPECT_EQ(orders[0].result, 1);
  EXPECT_EQ(orders[0].totalYuan, "4");
  EXPECT_EQ(orders[0].period, "20131106");
  EXPECT_NE(orders[0].bets.find(":3,0:1|2*1-00-2"), std::string::npos) << orders[0].bets;
  EXPECT_EQ(standins.lottery().messages(1505).size(), 2u);
  EXPECT_NE(out.str().find("https://127.0.0.1"), std::string::npos);
  EXPECT_NE(out.str().find("/360/iosWeb?go=buy&uid=70001"), std::string::npos) << out.str();
}

// The bundled trade-record script, as `scripts/demo records` runs it: the login the box asks for,
// the first page and the next ones scrolled and pulled up to the last (23 trades), the filter by
// type, and a receipt's detail with the receiving account.
TEST_F(SimulatorTest, TheBundledRecordsScriptPagesFiltersAndOpensAReceiptsDetail) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "records.txt", passed, {}));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  expectPassedThrough(passed, {"LoginViewController", "TradingQueryViewController", "SearchTradingQueryViewController",
                             "TransactionsDetailsViewController"});
  std::vector<std::pair<std::string, std::string>> pages;  // startPage, tradeType
  for (const auto& request : standins.mainApi().http().requests()) {
    if (request.path.find("/getTradeHisList/") == std::string::npos) continue;
    std::string page;
    std::string type;
    for (const auto& [name, value] : request.queryFields) {
      if (name == "startPage") page = value;
      if (name == "tradeType") type = value;
    }
    pages.emplace_back(page, type);
  }
  const std::vector<std::pair<std::string, std::string>> expected{{"1", " "}, {"2", " "}, {"3", " "}, {"1", "U26"}};
  EXPECT_EQ(pages, expected) << out.str();
  const std::string log = out.str();
  const std::string last = log.substr(log.rfind("> show"));
  for (const char* seen : {"\"收款记录详情\"", "\"6217000000000100\"", "\"622202******0123\""}) {
    EXPECT_NE(last.find(seen), std::string::npos) << seen << "\n" << last;
  }
  EXPECT_EQ(log.find("6222021234567890123"), std::string::npos) << "the paying card shows masked";
}

// The client started with no stand-ins; a box that is never powered on holds the phone's ports.
class SimulatorWithoutStandins : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::net::NetConfig::current().useLoopbackNetwork();
    ASSERT_TRUE(ports.bindPorts().isOk());
    startClient(platform::Sandbox::root());
  }
  standin::SimulatedWifiBox ports{standin::SimulatedWifiBox::onFreePorts()};
};

TEST_F(SimulatorWithoutStandins, BadActionsAreReportedAndCounted) {
  std::ostringstream out;
  Simulator simulator(out);
  std::istringstream script("fly away\nwait soon\nwait -1\ntap\ntap 不存在的按钮\nalert 确定\nplug\n");
  EXPECT_EQ(simulator.run(script), 7);
  EXPECT_NE(out.str().find("! unknown action: fly"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("! plug: no simulated readers in this session"), std::string::npos) << out.str();
}

TEST_F(SimulatorWithoutStandins, AScriptStopsAtItsFirstFailedLineAndShowsTheScreen) {
  std::ostringstream out;
  Simulator simulator(out);
  simulator.setStopOnFailure(true);
  std::istringstream script("# a comment\nwait 0.1\ntap 不存在的按钮\nwait 1\nshow\n");
  EXPECT_EQ(simulator.run(script), 1);
  EXPECT_NE(out.str().find("! the script stops at line 3; the screen was:"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("> wait 1"), std::string::npos) << "nothing after the failed line runs";
  EXPECT_EQ(out.str().find("> show"), std::string::npos);
}

// The utility menus' businesses find their areas and show their forms: no spinner waits for an
// area list that never comes.
TEST_F(SimulatorTest, EveryUtilityOfTheMenuShowsItsAreaAndItsForm) {
  run(std::string("wait 3\nguide\ntap #10233\nwait 1\ntap 缴费\nwait 1\ntap 电费\nwait 1\ntype 手机号码 = ") +
      std::string(standin::fixture::kLoginName) + "\ntype 登录密码 = " + std::string(standin::fixture::kPassword) +
      "\ntap 登录\nwait 3\n");
  for (const auto& [business, field] : {std::pair{"电费", "请输入电费户号"}, std::pair{"燃气费", "请输入燃气户号"},
                                        std::pair{"通讯费", "请输入电话号码"}}) {
    const std::string shown = run(std::string("tap image:back_btn_normal.png\nwait 1\ntap ") + business + "\nwait 3\nshow\n");
    const std::string screen = shown.substr(shown.rfind("> show"));
    EXPECT_NE(screen.find("\"北京\""), std::string::npos) << business << screen;
    EXPECT_NE(screen.find(std::string("<- type ") + field), std::string::npos) << business << screen;
    EXPECT_EQ(screen.find("[animating]"), std::string::npos) << business << screen;
  }
}

// The outlet map of a phone that finds no position tells so and offers the city list, as a
// denied position does, instead of a spinner for ever.
TEST_F(SimulatorTest, TheOutletMapWithoutAPositionTellsSoAndOffersTheCities) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  const auto perform = [&](const std::string& lines) {
    out.str("");
    std::istringstream in(lines);
    EXPECT_EQ(simulator.run(in), 0) << out.str();
    return out.str();
  };
  const std::string waiting = perform("wait 3\nguide\ntap #10233\nwait 1\ntap 网点地图\nwait 9\n");
  EXPECT_EQ(waiting.find("定位失败"), std::string::npos) << "the phone searches for a while first";
  const std::string failed = perform("wait 2\n");
  EXPECT_NE(failed.find("* the phone finds no position"), std::string::npos) << failed;
  EXPECT_NE(failed.find("\"无法定位到你的位置!\""), std::string::npos) << failed;
  const std::string cities = perform("alert 确定\nwait 2\nshow\n");
  EXPECT_NE(cities.find("无法定位当前城市，请手动选择"), std::string::npos) << cities;
  EXPECT_NE(cities.find("<- tap 上海"), std::string::npos) << cities;
  // Once reported, the search says so no more.
  EXPECT_EQ(perform("wait 12\n").find("finds no position"), std::string::npos);
}

// Every mark `show` prints is a line that reaches its view: two buttons of one title by their
// number, a title's leading blanks kept, a line break written "\n", a clear button by the words
// it lies over; a covered button is not marked.
struct MarksScreen : platform::ui::ViewController {
  std::string className() const override { return "MarksScreen"; }
};

// A screen of the test's own views in a window of its own.
class SimulatorMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
  }
  std::shared_ptr<MarksScreen> screen = std::make_shared<MarksScreen>();
  std::shared_ptr<platform::ui::Window> window = platform::ui::Window::create();
};

TEST_F(SimulatorMarks, EachMarkIsALineThatReachesItsView) {
  using platform::ui::Rect;
  std::map<std::string, int> taps;
  const auto button = [&](double y, const std::string& title, const std::string& name) {
    auto b = platform::ui::Button::create(Rect{10, y, 300, 40});
    b->setTitle(title);
    b->addTarget(screen.get(), platform::ui::ControlEvent::TouchUpInside, [&taps, name](platform::ui::Control&) { ++taps[name]; });
    screen->view()->addSubview(b);
  };
  button(10, "收款", "first");
  button(60, "收款", "second");
  button(110, "     记住账号", "blanks");
  button(160, "有其他优惠券？\n马上去激活", "two lines");
  button(210, "被遮住", "covered");
  screen->view()->addSubview(platform::ui::View::create(Rect{0, 200, 320, 60}));
  // A clear button over the words of a label far wider than them: the words mark the button.
  auto rule = platform::ui::Label::create(Rect{20, 270, 300, 30}, "查看手续费规则");
  rule->setFont(platform::ui::Font::system(16));
  screen->view()->addSubview(rule);
  auto ruleButton = platform::ui::Button::create(Rect{20, 270, 115, 30});
  ruleButton->addTarget(screen.get(), platform::ui::ControlEvent::TouchUpInside, [&taps](platform::ui::Control&) { ++taps["rule"]; });
  screen->view()->addSubview(ruleButton);

  std::ostringstream out;
  Simulator simulator(out);
  std::istringstream show("show\n");
  simulator.run(show);
  for (const char* mark : {"<- tap 收款 #1\n", "<- tap 收款 #2\n", "<- tap      记住账号\n", "<- tap 有其他优惠券？\\n马上去激活\n",
                           "<- tap 查看手续费规则\n"}) {
    EXPECT_NE(out.str().find(mark), std::string::npos) << mark << out.str();
  }
  EXPECT_EQ(out.str().find("<- tap 被遮住"), std::string::npos) << out.str();
  // A button that runs nothing when tapped is an action that does not work as printed.
  auto dead = platform::ui::Button::create(Rect{10, 310, 300, 40});
  dead->setTitle("无响应");
  screen->view()->addSubview(dead);
  EXPECT_NE(simulator.rehearse("tap 无响应", *dead).find("does nothing"), std::string::npos);
  EXPECT_EQ(simulator.rehearse("tap 收款 #1", *platform::ui::Inspector().byText("收款")), "");
  EXPECT_EQ(simulator.rehearse("tap 收款 #1", *platform::ui::Inspector().byText("有其他优惠券？\n马上去激活")),
            "tap 收款 #1 reaches Button (10,10,300,40) \"收款\"");
  EXPECT_TRUE(taps.empty()) << "a rehearsal taps nothing";
  std::istringstream script("tap 收款 #2\ntap      记住账号\ntap 有其他优惠券？\\n马上去激活\ntap 查看手续费规则\n");
  EXPECT_EQ(simulator.run(script), 0) << out.str();
  EXPECT_EQ(taps, (std::map<std::string, int>{{"second", 1}, {"blanks", 1}, {"two lines", 1}, {"rule", 1}}));
}

// The marks of a field, of a page of two links and of a pager under a list play back as printed:
// a field's mark begins editing it, each link is marked, and a page of the pager that a tap
// would scroll under the list is not marked.
TEST_F(SimulatorMarks, FieldsLinksAndCoveredPagesPlayBackAsPrinted) {
  using platform::ui::Rect;
  auto field = platform::ui::TextField::create(Rect{10, 10, 300, 30});
  field->setPlaceholder("请输入账单号");
  screen->view()->addSubview(field);
  auto page = platform::ui::WebView::create(Rect{0, 50, 320, 100});
  page->loadHTMLString("<p><a href='http://127.0.0.1:1/a'>选2张</a> <a href='http://127.0.0.1:1/b'>提交订单</a></p>", "");
  screen->view()->addSubview(page);
  auto pager = platform::ui::ScrollView::create(Rect{0, 200, 320, 200});
  pager->setContentSize({640, 200});
  for (int n = 0; n < 2; ++n) {
    auto poster = platform::ui::Button::create(Rect{320.0 * n, 0, 320, 200});
    poster->setTag(1000 + n);
    poster->addTarget(screen.get(), platform::ui::ControlEvent::TouchUpInside, [](platform::ui::Control&) {});
    pager->addSubview(poster);
  }
  screen->view()->addSubview(pager);
  screen->view()->addSubview(platform::ui::View::create(Rect{0, 200, 320, 200}));   // the list over the pager
  platform::RunLoop::main().runUntilIdle();

  std::ostringstream out;
  Simulator simulator(out);
  std::istringstream show("show\n");
  simulator.run(show);
  EXPECT_NE(out.str().find("  <- link 选2张  <- link 提交订单\n"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("#100"), std::string::npos) << out.str();
  platform::ui::Inspector inspector;
  for (const auto& [view, mark] : addressedViews(inspector)) {
    EXPECT_EQ(simulator.rehearse(mark, *view), "") << mark;
  }
  EXPECT_EQ(page->request()->url, "about:blank") << "a rehearsal follows no link";
  std::istringstream typed("type 请输入账单号\n");
  EXPECT_EQ(simulator.run(typed), 0) << out.str();
  EXPECT_TRUE(field->isEditing());
}

// A tap whose work goes to a worker that sends its request only after some work of its own (a
// payment's worker builds and signs first): the simulator waits for the worker and the reply before
// it prints the screen, and a worker yet to send is not taken for a server that did not answer.
TEST_F(SimulatorMarks, AWorkersRequestAfterATapIsWaitedForAndNotTakenForAStuckServer) {
  using platform::ui::Rect;
  standin::HttpStandin server;
  server.route("GET", "/late", [](const standin::HttpStandin::Request&) { return standin::HttpStandin::Reply::text("ok"); });
  ASSERT_TRUE(server.start().isOk());
  auto label = platform::ui::Label::create(Rect{10, 60, 300, 30}, "等待");
  screen->view()->addSubview(label);
  auto button = platform::ui::Button::create(Rect{10, 10, 300, 40});
  button->setTitle("发送");
  std::weak_ptr<platform::ui::Label> shown = label;
  button->addTarget(screen.get(), platform::ui::ControlEvent::TouchUpInside,
                    [url = server.baseUrl() + "/late", shown](platform::ui::Control&) {
                      platform::dispatchGlobal([url, shown] {
                        // Long past the simulator's first look at the requests in flight.
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        auto request = platform::net::HttpRequest::make(url);
                        request->startSynchronous();
                        const bool answered = request->statusCode() == 200;
                        platform::dispatchMain([shown, answered] {
                          if (auto l = shown.lock()) l->setText(answered ? "已答复" : "失败");
                        });
                      });
                    });
  screen->view()->addSubview(button);
  std::ostringstream out;
  Simulator simulator(out);
  std::istringstream script("tap 发送\n");
  EXPECT_EQ(simulator.run(script), 0) << out.str();
  EXPECT_NE(out.str().find("\"已答复\""), std::string::npos) << out.str();
}

// A script that cannot run is refused before the client starts, with the reason: a run of nothing
// would otherwise end as a success.
TEST(SimulatorScriptFile, AFolderAMissingFileAndAScriptWithoutActionsAreRefused) {
  const platform::Path dir = platform::Sandbox::root();
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  const struct {
    std::string path;
    const char* error;
  } refused[] = {
      {dir.string(), "is a folder, not a script"},
      {(dir / "none.txt").string(), "no script"},
      {write("empty.txt", ""), "holds no action"},
      {write("comments.txt", "# only a comment\n\n   \n"), "holds no action"},
  };
  for (const auto& c : refused) {
    auto text = readScript(c.path);
    ASSERT_FALSE(text) << c.path;
    EXPECT_NE(text.error().find(c.error), std::string::npos) << text.error();
  }
  auto text = readScript(write("one.txt", "# a comment\n[box] wait 1\n"));
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, "# a comment\n[box] wait 1\n");
}

// The bundled loan script, as `scripts/demo loan` runs it: a user without a loan adds one from the
// entry's start button (bank, debit account, borrower, a reminder on the 15th), repays 1000.00 in
// the batch mode by card through the box, and ends on the loan's receipt.
TEST_F(SimulatorTest, TheBundledLoanScriptAddsALoanWithItsReminderAndRepaysItByCard) {
  std::ostringstream out;
  Simulator simulator(out, &standins);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "loan.txt", passed, {}));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  expectPassedThrough(passed, {"LoanLoadingViewController", "NewLoanViewController", "RepayloanViewController",
                             "SwipeViewController"});
  auto& api = standins.mainApi();
  expectAcceptedCommit(api, "commitRemitTransaction", out.str());
  std::string groupId;
  {
    auto lock = api.lock();
    const auto& loans = api.feature<standin::LoanState>();
    ASSERT_EQ(loans.repayments.size(), 1u);
    EXPECT_EQ(loans.repayments[0].amountFen, 100000);
    groupId = loans.repayments[0].groupId;
  }
  bool reminded = false;
  for (const auto& r : ReminderManager::reminders()) reminded = reminded || r->reminderID == "loan_" + groupId;
  EXPECT_TRUE(reminded);
  const std::string log = out.str();
  const std::string last = log.substr(log.rfind("> show"));
  EXPECT_NE(last.find("还贷成功"), std::string::npos) << log;
  EXPECT_NE(last.find("6222 **** 0123"), std::string::npos) << log;
  EXPECT_EQ(log.find("\"123456\""), std::string::npos) << "the PIN never shows";
}

}  // namespace
}  // namespace nvx::sim
