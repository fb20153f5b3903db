// The application delegate's events after start-up: upgrade offers, push messages, marketing
// entries, the push device token, the statistics uploads and the reader events.
#include <gtest/gtest.h>

#include "core/session/NVXConfig.h"
#include "core/session/User.h"
#include "app/ui/AdvertisingWebViewController.h"
#include "client/NVXAppDelegate.h"
#include "client/testing/StartupTestFixture.h"
#include "mall/MallCartManagement.h"
#include "mall/MallThemeViewController.h"
#include "net/BaseService.h"
#include "net/DataStatistics.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Jack.h"
#include "platform/ui/Hud.h"
#include "standin/SimulatedReader0002.h"

namespace nvx {
namespace {

using testing::StartupTest;
using platform::Json;
using platform::ui::LifecycleDriver;

// One entry of the version list. As the tests below show, mustup 0 brings the optional offer (tag
// 101), 1 the forced one (tag 102) and 2 nothing; descTitle becomes the alert's title and
// clientDesc its message.
Json clientVersion(int mustup) {
  return Json{{"mustup", mustup}, {"descTitle", "发现新版本"}, {"clientDesc", "修复了若干问题"}, {"aimVersion", "3.2.0"}};
}

// The type is a Json value, not an int, because a message may carry it as a number or as a string;
// the tests send both 1 and "2".
Json push(const std::string& msgId, const Json& type, const std::string& alert = "您有一条新消息") {
  return Json{{"aps", {{"msgId", msgId}, {"type", type}, {"alert", alert}}}};
}

// Searches all addresses opened so far, so it stays true once the store page has been opened. A
// check that it was not opened has to come before the step that opens it.
bool appStoreOpened() {
  for (const auto& url : platform::UrlOpener::shared().opened()) {
    if (url == NVXAppDelegate::kAppStorePage) return true;
  }
  return false;
}

// Moves the calendar (not the timers) forward.
void advanceWallClock(double seconds) {
  // The delegate's recordTime is a wall time, so setting only the wall clock ages it by days
  // without running the timers due in between.
  platform::virtualClock()->setWall(platform::clock().wallNow() + platform::secs(seconds));
}

// --- upgrades ---------------------------------------------------------------------------------

TEST_F(StartupTest, OptionalUpgradeAtMostOnceInFourteenDays) {
  // Set before launch, because the start-up itself sends the first version request.
  api->setClientVersions(Json::array({clientVersion(0)}));
  launch();
  ASSERT_TRUE(await([] { return !alertsTagged(101).empty(); }));
  auto alert = alertsTagged(101).front();
  EXPECT_EQ(alert->title(), "发现新版本");
  EXPECT_EQ(alert->message(), "修复了若干问题");
  ASSERT_EQ(alert->numberOfButtons(), 2);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "稍后再说");
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "立即更新");
  EXPECT_TRUE(delegate->hasAlert());

  // Not twice while it is up.
  reactivate();
  EXPECT_EQ(alertsTagged(101).size(), 1u);

  // The refusal goes through the delegate's button handler, which clears hasAlert and notes the
  // time in recordTime; the 14 days below count from that time.
  ASSERT_TRUE(inspector.answerAlert("稍后再说").isOk());
  EXPECT_FALSE(appStoreOpened());
  EXPECT_FALSE(delegate->hasAlert());
  ASSERT_TRUE(delegate->recordTime());

  reactivate();
  EXPECT_TRUE(alertsTagged(101).empty()) << "offered again at once";
  // Puts the clock 1209599 s after the refusal, one second short of the limit. The single second
  // added next makes it 1209600, and the offer must come back exactly then, so the limit itself no
  // longer holds back.
  advanceWallClock(NVXAppDelegate::kUpgradeHoldBackSeconds - 1);
  reactivate();
  EXPECT_TRUE(alertsTagged(101).empty()) << "offered again within 14 days";
  advanceWallClock(1);
  reactivate();
  ASSERT_TRUE(await([] { return alertsTagged(101).size() == 1; })) << "not offered again after 14 days";

  // The time of the first refusal, by now 14 days old. If the update button wrote recordTime too,
  // the comparison below would see a clearly different value.
  const auto held = delegate->recordTime();
  ASSERT_TRUE(inspector.answerAlert("立即更新").isOk());
  EXPECT_TRUE(appStoreOpened());
  EXPECT_EQ(delegate->recordTime(), held) << "the update button holds nothing back";
}

TEST_F(StartupTest, ForcedUpgradeAtEveryActivationEvenOverAnotherAlert) {
  api->setClientVersions(Json::array({clientVersion(0)}));
  launch();
  ASSERT_TRUE(await([] { return !alertsTagged(101).empty(); }));

  // The list is changed while the optional offer is still up; the next activation asks for it
  // again and gets the forced entry.
  api->setClientVersions(Json::array({clientVersion(1)}));
  reactivate();
  ASSERT_TRUE(await([] { return alertsTagged(102).size() == 1; }));
  auto forced = alertsTagged(102).front();
  // The forced alert lies above the optional one, which stays open below it.
  EXPECT_EQ(platform::ui::AlertView::top(), forced);
  ASSERT_EQ(forced->numberOfButtons(), 1);
  EXPECT_EQ(forced->buttonTitleAtIndex(0), "确定");
  // With no cancel button (-1), the single button at index 0 is the update button, unlike the
  // optional alert, where index 0 refuses.
  EXPECT_EQ(forced->cancelButtonIndex(), -1);

  // A refusal of the optional offer does not hold the forced one back either.
  alertsTagged(101).front()->dismissWithClickedButtonIndex(0, false);
  reactivate();
  // Two, because the first forced alert has not been answered: each activation adds another,
  // whereas the optional offer is not repeated while it is up.
  EXPECT_TRUE(await([] { return alertsTagged(102).size() == 2; }));

  ASSERT_TRUE(inspector.answerAlert("确定").isOk());
  EXPECT_TRUE(appStoreOpened());
}

TEST_F(StartupTest, UpgradeCheckFailuresShowNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"empty list", [&] { api->setClientVersions(Json::array()); }},
      {"server error", [&] { api->script("getShuakaqiList", standin::MainApiStandin::Scripted::error("9999", "系统繁忙")); }},
      {"not JSON", [&] { api->script("getShuakaqiList", standin::MainApiStandin::Scripted::htmlErrorPage()); }},
      {"unknown mustup", [&] { api->setClientVersions(Json::array({clientVersion(2)})); }},
  };
  launch();
  // The start-up's own version request is answered and settled first, so that its reply cannot
  // fall into the first case.
  ASSERT_TRUE(await([&] { return versionRequests() == 1; }));
  settle();
  for (const auto& c : cases) {
    // Keeps a scripted error or page of one case from answering the next; the last case needs its
    // list to be served normally.
    api->clearScripts();
    c.arrange();
    reactivate();
    EXPECT_TRUE(platform::ui::AlertView::visible().empty()) << c.name;
    // The flag has to agree with the screen: a failed check must not leave it reporting an alert
    // that was never shown.
    EXPECT_FALSE(delegate->hasAlert()) << c.name;
  }
}

// --- push messages ----------------------------------------------------------------------------

TEST_F(StartupTest, PushMessagesWhileActiveAskFirstThenOpenTheirContent) {
  launchAndStart();
  auto nav = delegate->navigationController();
  // Each type reads its own fields: type 1 aContent and aUrl, type 2 note, type 5 aUrl. m4 carries
  // the same valid business code as m2, so that type 4 is shown to ignore it.
  setPushMessage("m1", Json{{"aContent", "<p>停机维护通知</p>"}, {"aUrl", "http://127.0.0.1:9/notice"}});
  setPushMessage("m2", Json{{"note", "M20020"}});
  setPushMessage("m3", Json::object());
  setPushMessage("m4", Json{{"note", "M20020"}});
  setPushMessage("m5", Json{{"aUrl", "http://127.0.0.1:9/mall/theme?title=周末特惠&pCode=P100"}});

  struct Case {
    std::string msgId;
    Json type;
    int tag;
  };
  // The type of m2 is a string and the others are numbers; both forms must lead to their alert. m5
  // comes last because its return to the home screen also clears what earlier cases left on the
  // stack.
  const Case cases[] = {{"m1", 1, 901}, {"m2", "2", 902}, {"m3", 3, 900}, {"m4", 4, 903}, {"m5", 5, 904}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msgId);
    // A screen above the home screen, so that a type which has to return home first has something
    // to pop.
    nav->push(std::make_shared<testing::OtherScreen>(), false);
    // The requests add up over the cases, so each case compares with its own starting count.
    const size_t fetched = statisticsRequests("getIosPushMsg").size();
    LifecycleDriver::remotePush(push(c.msgId, c.type));
    auto alert = platform::ui::AlertView::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), c.tag);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "您有一条新消息");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
    EXPECT_EQ(statisticsRequests("getIosPushMsg").size(), fetched) << "fetched before the user asked";
    ASSERT_TRUE(inspector.answerAlert("确定").isOk());
    // The count only proves that the request reached the server. The settle after it lets the
    // reply be handled before the next case pushes its screen.
    ASSERT_TRUE(await([&] { return statisticsRequests("getIosPushMsg").size() == fetched + 1; }));
    settle();
  }

  // Type 1: the notice, pushed by the home screen.
  ASSERT_EQ(home()->advertised.size(), 1u);
  auto advert = std::dynamic_pointer_cast<AdvertisingWebViewController>(home()->advertised.front());
  ASSERT_TRUE(advert);
  EXPECT_EQ(advert->notice(), "<p>停机维护通知</p>");
  EXPECT_EQ(advert->adURL(), "http://127.0.0.1:9/notice");
  // Type 2: the business by its code, behind the home screen's login rule; type 4: nothing.
  EXPECT_EQ(home()->opened, std::vector<std::string>{"M20020"});
  // Type 3: the App Store page.
  EXPECT_TRUE(appStoreOpened());
  // Type 5: the mall subject page on the home screen, with the promotion as the mall source.
  ASSERT_EQ(nav->stack().size(), 2u);
  EXPECT_EQ(nav->stack().front(), home());
  // The cast tells the mall page from the plain OtherScreen instances pushed in the loop, which
  // would also satisfy a check of the stack's size alone.
  auto page = std::dynamic_pointer_cast<MallThemeViewController>(nav->topViewController());
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->thematicEntity());
  EXPECT_EQ(page->thematicEntity()->url(), "http://127.0.0.1:9/mall/theme?title=周末特惠&pCode=P100");
  // The source id comes from the pCode parameter of the message's aUrl, here P100.
  EXPECT_EQ(MallCartManagement::shareCart().mallSourceId(), "P100");
  // Asks for the view first, so that the page is loaded before its title is compared with the
  // title parameter of the address.
  page->view();
  EXPECT_EQ(page->title(), "周末特惠");

  // Each message was recorded (0017) with its id and as known.
  size_t records = 0;
  for (const auto& r : statisticsRequests("insertStaticesInfo")) {
    const std::string info = r.formValue("infoStr").value_or("");
    // rfind from position 0 tests for the prefix only. It also proves info is not empty, which
    // info.back() below depends on; a request without infoStr gives "" and is passed over.
    if (info.rfind("0017,", 0) == 0) {
      ++records;
      EXPECT_EQ(info.back(), '1') << info;
    }
  }
  EXPECT_GE(records, 5u);
}

TEST_F(StartupTest, UnknownPushTypesAskNothingAndUnknownBusinessesOpenNothing) {
  launchAndStart();
  LifecycleDriver::remotePush(push("m0", 0));
  LifecycleDriver::remotePush(push("m6", 6));
  // A type that would wrap to 1 as an int is no advert.
  LifecycleDriver::remotePush(push("m8", "4294967297"));
  // 4294967297 is 2^32 + 1, so cut to 32 bits it would become 1 and show the advert alert 901. No
  // alert at all means that the full value was judged.
  EXPECT_TRUE(platform::ui::AlertView::visible().empty());
  // Each message's record (0017) reaches the server on its own request, in no set order.
  auto pushRecord = [&](const std::string& msgId) -> std::optional<std::string> {
    for (const auto& r : statisticsRequests("insertStaticesInfo")) {
      const std::string info = r.formValue("infoStr").value_or("");
      // The id is searched with a comma on both sides so that it matches a whole field: m1 would
      // not be found in a record of m10.
      if (info.rfind("0017,", 0) == 0 && info.find("," + msgId + ",") != std::string::npos) return info;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(await([&] { return pushRecord("m0") && pushRecord("m6") && pushRecord("m8"); }));
  // Only the two unknown types must end in '0'. The record of m0 is waited for above, but its last
  // character is not checked.
  for (const char* msgId : {"m6", "m8"}) {
    EXPECT_EQ(pushRecord(msgId)->back(), '0') << msgId << " recorded as known: " << *pushRecord(msgId);
  }

  // Type 2 is known, so this message does show its alert and fetch its content. It stops only
  // later, when no home box has the code.
  setPushMessage("m7", Json{{"note", "NOSUCHBOX"}});
  LifecycleDriver::remotePush(push("m7", 2));
  ASSERT_TRUE(inspector.answerAlert("确定").isOk());
  ASSERT_TRUE(await([&] { return !statisticsRequests("getIosPushMsg").empty(); }));
  // Lets the reply take effect, so that the empty list below means nothing was opened and not that
  // nothing was opened yet.
  settle();
  EXPECT_TRUE(home()->opened.empty());
}

TEST_F(StartupTest, PushOpenedFromTheBackgroundOpensAtOnce) {
  launchAndStart();
  setPushMessage("m2", Json{{"note", "B00002"}});
  // The application's state decides between asking and opening: the same kind of message sent
  // while active would wait behind alert 902.
  LifecycleDriver::enterBackground();
  LifecycleDriver::remotePush(push("m2", "2"));
  EXPECT_TRUE(platform::ui::AlertView::visible().empty());
  ASSERT_TRUE(await([&] { return !home()->opened.empty(); }));
  EXPECT_EQ(home()->opened, std::vector<std::string>{"B00002"});
  // The whole payload is kept, with its aps wrapper and the type still a string.
  EXPECT_EQ(delegate->remotePushDic(), push("m2", "2"));
}

TEST_F(StartupTest, PushAtLaunchIsFetchedByTheSecondStage) {
  setPushMessage("m9", Json{{"note", "B00013"}});
  platform::ui::LaunchOptions options;
  options.remotePayload = push("m9", 2);
  launch(options);
  // Runs what is pending without reaching the 2.0 s of the second stage, so the check below shows
  // that the first stage leaves the message alone.
  settle();
  EXPECT_TRUE(statisticsRequests("getIosPushMsg").empty());
  platform::RunLoop::main().advance(NVXAppDelegate::kSecondStageDelay);
  // home() is tested first because the home root is built by the second stage; until then the
  // pointer is null.
  ASSERT_TRUE(await([&] { return home() && !home()->opened.empty(); }));
  EXPECT_EQ(home()->opened, std::vector<std::string>{"B00013"});
}

TEST_F(StartupTest, ClosingAPushAlertHoldsBackTheOptionalUpgrade) {
  launchAndStart();
  // Type 4 opens nothing, so the time noted below can only come from closing its alert.
  LifecycleDriver::remotePush(push("m4", 4));
  ASSERT_EQ(alertsTagged(903).size(), 1u);
  ASSERT_TRUE(inspector.answerAlert("取消").isOk());
  ASSERT_TRUE(delegate->recordTime());

  // Arranged after the push alert was closed, so this is the first optional offer of the test. It
  // is held back although no upgrade alert was ever refused.
  api->setClientVersions(Json::array({clientVersion(0)}));
  reactivate();
  EXPECT_TRUE(alertsTagged(101).empty());
}

TEST_F(StartupTest, MarketingEntriesOpenByType) {
  launchAndStart();
  auto nav = delegate->navigationController();

  nav->push(std::make_shared<testing::OtherScreen>(), false);
  delegate->marketingSchedulling("2", "B00002", "", "");
  // Checked without waiting: a marketing entry brings its fields with it, so no content has to be
  // fetched as for a push message.
  EXPECT_EQ(nav->stack().size(), 1u) << "not popped to the home screen";
  EXPECT_EQ(home()->opened, std::vector<std::string>{"B00002"});

  // An advert is opened even without its texts.
  delegate->marketingSchedulling("1", "", "", "");
  ASSERT_EQ(home()->advertised.size(), 1u);

  delegate->marketingSchedulling("5", "", "", "http://127.0.0.1:9/mall?pCode=M7");
  EXPECT_TRUE(std::dynamic_pointer_cast<MallThemeViewController>(nav->topViewController()));
  EXPECT_EQ(MallCartManagement::shareCart().mallSourceId(), "M7");

  // Both entries name a business that does exist at home, so only their type, "4" or the unknown
  // "9", can keep it closed.
  delegate->marketingSchedulling("4", "B00002", "", "");
  delegate->marketingSchedulling("9", "B00002", "", "");
  // An entry without a business code opens nothing, even beside a box stored without one.
  home()->codes.push_back("");
  delegate->marketingSchedulling("2", "", "", "");
  EXPECT_EQ(nav->stack().size(), 1u);
  // Still the one business opened by the first entry; the mall page opened in between is gone from
  // the stack again.
  EXPECT_EQ(home()->opened.size(), 1u);
  // Has to stand before the type 3 entry, since appStoreOpened() cannot turn false again.
  EXPECT_FALSE(appStoreOpened());
  delegate->marketingSchedulling("3", "", "", "");
  EXPECT_TRUE(appStoreOpened());
}

// The result pages' ways home (a new business from the home screen, the common tab) leave the
// screens above it: the spinners those screens put on the window and on the navigation view go
// with them, since the replies meant to hide them no longer find their screens; prompts stay to
// their timers.
TEST_F(StartupTest, TheWaysHomeTakeTheLeftScreensSpinnersDown) {
  launchAndStart();
  auto nav = delegate->navigationController();
  auto window = delegate->window();
  ASSERT_TRUE(nav && window);
  struct Case {
    const char* name;
    std::function<void()> goHome;
  } cases[] = {
      {"a new business", [&] { delegate->gotoNewBusiness(std::string("缴费")); }},
      {"no business named", [&] { delegate->gotoNewBusiness(std::nullopt); }},
      {"the common tab", [&] { delegate->selectedCommonView(); }},
  };
  for (const auto& c : cases) {
    nav->push(std::make_shared<testing::OtherScreen>(), false);
    // Two spinners on different views and one prompt. The second spinner and the prompt share the
    // window, so the mode alone, and not the place, decides which of them is taken down.
    auto onNavigation = platform::ui::Hud::showOn(*nav->view(), true);
    auto onWindow = platform::ui::Hud::showOn(*window, true);
    auto prompt = platform::ui::Hud::showOn(*window, true);
    prompt->setMode(platform::ui::Hud::Mode::Text);
    c.goHome();
    EXPECT_FALSE(onNavigation->isShown()) << c.name;
    EXPECT_FALSE(onWindow->isShown()) << c.name;
    EXPECT_TRUE(prompt->isShown()) << c.name;
    // The way home leaves the prompt up, so it is removed by hand; otherwise it would still lie on
    // the window in the next case.
    prompt->hide(false);
    nav->popToRoot(false);
    // Lets a transition still under way run out before the next case pushes its screen.
    platform::RunLoop::main().advance(platform::ui::ViewController::kTransitionSeconds);
  }
}

// --- push registration --------------------------------------------------------------------------

TEST(NVXAppDelegateRules, DeviceTokenIsWrittenAsThePlatformWritesData) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* text;
  };
  // The edges of the grouping: 4 bytes make one group without a trailing space, the 5th byte opens
  // a new group, and 9 bytes give two full groups and a rest. 0x0a must keep its leading zero.
  const Case cases[] = {
      {{}, "<>"},
      {{0x0a}, "<0a>"},
      {{0x0a, 0x1b, 0x2c, 0x3d}, "<0a1b2c3d>"},
      {{0x0a, 0x1b, 0x2c, 0x3d, 0xff}, "<0a1b2c3d ff>"},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8}, "<00010203 04050607 08>"},
  };
  for (const auto& c : cases) EXPECT_EQ(NVXAppDelegate::deviceTokenDescription(c.bytes), c.text);
}

TEST_F(StartupTest, DeviceTokenIsStoredAndPosted) {
  auto& defaults = platform::UserDefaults::standard();
  launchAndStart();
  std::vector<uint8_t> token;
  // Gives 1, 8, 15 up to 31 * 7 + 1 = 218: 32 different values that all fit in a byte, so a
  // swapped or lost byte changes the text.
  for (uint8_t b = 0; b < 32; ++b) token.push_back(static_cast<uint8_t>(b * 7 + 1));
  LifecycleDriver::deviceToken(token);

  // 32 bytes make 64 digits and 7 spaces between the 8 groups, 71 characters in all. Starting at 1
  // drops the opening bracket, and the length leaves out the closing one.
  const std::string expected = NVXAppDelegate::deviceTokenDescription(token).substr(1, 71);
  EXPECT_EQ(expected.size(), 71u);
  EXPECT_EQ(defaults.string("NUVEXA_DEVICE_TOKEN"), expected);
  // Written along with the token; the test sets this key nowhere itself.
  EXPECT_EQ(defaults.string("USER_IS_FIRST_LOGIN"), "NO");

  ASSERT_TRUE(await([&] { return !statisticsRequests("addIphoneToken").empty(); }));
  const auto request = statisticsRequests("addIphoneToken").front();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.formValue("deviceToken"), expected);
  EXPECT_EQ(request.formValue("deviceId"), DataStatistics::sharedDataStatistics().deviceId());
  EXPECT_EQ(request.formValue("switchState"), "1");
  // Cuts the query before vercode, so uid must be its first and only parameter up to there;
  // vercode is checked on its own below.
  EXPECT_EQ(request.query.substr(0, request.query.find("&vercode=")), "uid=" + BaseService::uid());
  EXPECT_NE(request.query.find("vercode=" + BaseService::vercode()), std::string::npos);

  // A failed registration empties the token; a token too short to be one is neither stored nor sent.
  LifecycleDriver::tokenFailed("no push service");
  EXPECT_EQ(defaults.string("NUVEXA_DEVICE_TOKEN"), "");
  // No bytes are written as "<>", 2 characters, far from the 71 of a real token.
  LifecycleDriver::deviceToken({});
  settle();
  EXPECT_EQ(defaults.string("NUVEXA_DEVICE_TOKEN"), "");
  // Still the one request from the first token; neither the failure nor the empty token posted
  // anything.
  EXPECT_EQ(statisticsRequests("addIphoneToken").size(), 1u);
}

// --- leaving the foreground --------------------------------------------------------------------

TEST_F(StartupTest, StatisticsUploadOnResignActiveAndInTheBackground) {
  auto& app = platform::ui::Application::shared();
  auto& statistics = DataStatistics::sharedDataStatistics();
  launchAndStart();
  // The main host known to be reachable, and enough records for an upload.
  ASSERT_TRUE(await([] { return NVXConfig::sharedConfig().isNetValid(); }));
  // The first upload of a sandbox only lays out the upload file.
  LifecycleDriver::resignActive();
  settle();
  LifecycleDriver::becomeActive();
  // These carry the suffix _1 and the later ones _2, so the count at the end cannot pick up
  // records of this first round.
  for (int i = 0; i < 8; ++i) statistics.stepRecord("M50001_1");

  LifecycleDriver::resignActive();
  ASSERT_TRUE(await([&] { return statisticsRequests("uploadCsvFile").size() == 1; }));
  settle();

  LifecycleDriver::becomeActive();
  // Held here until the test ends. The hub's reference is weak, so only with the object still
  // alive does an empty lock() after entering the background prove that the hub let go of it.
  auto checkout = std::make_shared<reader::CSwiperControllerDelegate>();
  delegate->swiper()->setCheckoutDelegate(checkout);
  // The URL is refused, yet isSYT is set: being opened by another app counts even when nothing
  // takes the address.
  ASSERT_FALSE(platform::ui::LifecycleDriver::openURL("other://x"));
  ASSERT_TRUE(delegate->isSYT());
  LifecycleDriver::resignActive();
  settle();
  // Resigning looked for records to upload on a thread of its own; the background's upload must
  // not find that look still under way.
  ASSERT_TRUE(await([&] { return !statistics.isUploading(); }));
  for (int i = 0; i < 8; ++i) statistics.stepRecord("M50001_2");

  // Resigning uploaded what it found (the header and the activation's record); the background's
  // upload is the next one, with the records since, whenever it reaches the server.
  const size_t uploads = statisticsRequests("uploadCsvFile").size();
  LifecycleDriver::enterBackground();
  // The state of a checkout for another app ends as soon as the application enters the background,
  // before the upload is done.
  EXPECT_FALSE(delegate->isSYT());
  EXPECT_FALSE(delegate->swiper()->checkoutDelegate().lock());
  EXPECT_EQ(app.backgroundTasks().size(), 1u) << "no background task around the upload";
  // Waits for both ends: the request has reached the server, and the delegate has closed its
  // background task after it.
  ASSERT_TRUE(await([&] { return statisticsRequests("uploadCsvFile").size() > uploads && app.backgroundTasks().empty(); }));
  settle();
  const auto sent = statisticsRequests("uploadCsvFile");
  ASSERT_EQ(sent.size(), uploads + 1) << "the background's records went in more than one upload";
  std::string logdata;
  for (const auto& part : sent.back().parts) {
    if (part.name == "logdata") logdata = part.content;
  }
  size_t records = 0;
  // Moves on by one character after each hit and so counts every occurrence; each of the 8 records
  // contains the code once.
  for (size_t at = logdata.find("M50001_2"); at != std::string::npos; at = logdata.find("M50001_2", at + 1)) ++records;
  EXPECT_EQ(records, 8u) << logdata;
}

TEST_F(StartupTest, BackgroundTaskEndsWhenItsTimeRunsOut) {
  auto& app = platform::ui::Application::shared();
  launchAndStart();
  LifecycleDriver::enterBackground();
  ASSERT_EQ(app.backgroundTasks().size(), 1u);
  // Ends the task from outside while the upload may still be running. The upload's own end, which
  // settle() lets happen, must then leave the list empty.
  LifecycleDriver::expireBackgroundTasks();
  EXPECT_TRUE(app.backgroundTasks().empty());
  settle();
  EXPECT_TRUE(app.backgroundTasks().empty());
}

// --- reader events -----------------------------------------------------------------------------

// A screen in front: records each event with what the session looked like when it came.
class RecordingListener : public reader::CSwiperControllerDelegate {
 public:
  // Holds the delegate strongly. This makes no cycle, since the delegate keeps its listener only
  // weakly; the test must therefore own the listener for as long as it should hear events.
  explicit RecordingListener(std::shared_ptr<NVXAppDelegate> app) : app_(std::move(app)) {}
  struct Seen {
    std::string event;
    std::string psamId;
    int ksnState;
    std::string detail;
  };
  void onDevicePlugged() override { seen("onDevicePlugged"); }
  void onDeviceUnplugged() override { seen("onDeviceUnplugged"); }
  void onNoDeviceDetected() override { seen("onNoDeviceDetected"); }
  void onWaitingForDevice() override { seen("onWaitingForDevice"); }
  void onWaitingForCardSwipe() override { seen("onWaitingForCardSwipe"); }
  void onCardSwipeDetected() override { seen("onCardSwipeDetected"); }
  void onDecodingStart() override { seen("onDecodingStart"); }
  void onDecodeCompleted(const std::optional<std::string>& formatID, const std::string& ksn,
                         const std::string& encTracks, int32_t t1, int32_t t2, int32_t t3,
                         const std::string& randomNumber, const std::string& maskedPAN, const std::string& expiryDate,
                         const std::optional<std::string>& cardHolderName) override {
    // Joins all ten values in the order they arrive. A missing format or holder name is written
    // "-", which keeps it apart from an empty one.
    seen("onDecodeCompleted", formatID.value_or("-") + "|" + ksn + "|" + encTracks + "|" + std::to_string(t1) + "|" +
                                  std::to_string(t2) + "|" + std::to_string(t3) + "|" + randomNumber + "|" +
                                  maskedPAN + "|" + expiryDate + "|" + cardHolderName.value_or("-"));
  }
  void onDecodeError(int32_t decodeResult) override { seen("onDecodeError", std::to_string(decodeResult)); }
  void onTimeout() override { seen("onTimeout"); }
  void onInterrupted() override { seen("onInterrupted"); }
  void onGetKsnCompleted(const std::string& ksn) override { seen("onGetKsnCompleted", ksn); }
  void onError(int32_t code, const std::string& message) override {
    seen("onError", std::to_string(code) + "|" + message);
  }

  std::vector<Seen> events;
  bool has(const std::string& event) const {
    for (const auto& e : events) {
      if (e.event == event) return true;
    }
    return false;
  }

 private:
  // Every event passes here. The reader id and the serial number state are read at the moment of
  // the call, so an entry shows whether the session was updated before the screen was told.
  void seen(std::string event, std::string detail = {}) {
    events.push_back({std::move(event), User::currentUser().psamId(), app_->ksnState(), std::move(detail)});
  }
  std::shared_ptr<NVXAppDelegate> app_;
};

TEST_F(StartupTest, ReaderEventsPassOnAfterTheDelegatesOwnStep) {
  launchAndStart();
  auto listener = std::make_shared<RecordingListener>(delegate);
  delegate->setSwiperListener(listener);
  auto hub = delegate->swiper();
  User& user = User::currentUser();
  const std::string ksn = "CBC3201306010042";

  // An id left from an earlier reader, so that the clearing on plug can be seen.
  user.setPsamId(ksn);
  hub->onDevicePlugged();
  ASSERT_EQ(listener->events.size(), 1u);
  EXPECT_EQ(listener->events.back().psamId, "") << "cleared before the screen heard the plug";

  hub->onGetKsnCompleted(ksn);
  EXPECT_EQ(listener->events.back().event, "onGetKsnCompleted");
  EXPECT_EQ(listener->events.back().psamId, ksn);
  // 4 means read from the reader; it has to be set before the screen hears the event, because a
  // screen may ask for it at once.
  EXPECT_EQ(listener->events.back().ksnState, 4);

  // An empty serial number changes nothing and is still passed on.
  delegate->onGetKsnCompleted("");
  EXPECT_EQ(listener->events.back().event, "onGetKsnCompleted");
  EXPECT_EQ(listener->events.back().detail, "");
  // This event went straight to the delegate and not through the hub, so the id and the state of
  // the earlier reading remain.
  EXPECT_EQ(user.psamId(), ksn);
  EXPECT_EQ(delegate->ksnState(), 4);

  hub->onDeviceUnplugged();
  EXPECT_EQ(listener->events.back().event, "onDeviceUnplugged");
  EXPECT_EQ(listener->events.back().psamId, "");
  // An unplug takes the state back to 0, so a reader plugged in later starts as unknown.
  EXPECT_EQ(listener->events.back().ksnState, 0);

  // The serial number could not be read: the delegate's alert, then the screen.
  hub->onError(reader::kReaderErrorKsn, "无法读取");
  EXPECT_EQ(listener->events.back().detail, "-3|无法读取");
  // Of the two error codes tried here only the serial number error (-3) raises an alert; the busy
  // error (-2) below is passed on without one.
  auto alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "刷卡器识别失败");
  EXPECT_EQ(alert->message(), "请确认刷卡器型号，或重新拔插刷卡器再试。");
  ASSERT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "知道了");
  ASSERT_TRUE(inspector.answerAlert("知道了").isOk());
  // Answering an alert of the delegate with a button other than update would note the time and
  // hold back the optional upgrade. This alert must not do that.
  EXPECT_FALSE(delegate->recordTime()) << "the reader alert is not the delegate's";
  delegate->onError(reader::kReaderErrorBusy, "忙");
  EXPECT_TRUE(platform::ui::AlertView::visible().empty());
  EXPECT_EQ(listener->events.back().detail, "-2|忙");

  // Every other event passes on unchanged.
  listener->events.clear();
  hub->onNoDeviceDetected();
  hub->onWaitingForDevice();
  hub->onWaitingForCardSwipe();
  hub->onCardSwipeDetected();
  hub->onDecodingStart();
  // The three lengths differ (0, 37, 104), so exchanged arguments would show in the detail; the
  // missing holder name must arrive as missing.
  hub->onDecodeCompleted("99", ksn, "A1B2", 0, 37, 104, "0011223344556677", "622202*********0123", "2512", std::nullopt);
  hub->onDecodeError(-7);
  hub->onTimeout();
  hub->onInterrupted();
  std::vector<std::string> names;
  for (const auto& e : listener->events) names.push_back(e.event);
  EXPECT_EQ(names, (std::vector<std::string>{"onNoDeviceDetected", "onWaitingForDevice", "onWaitingForCardSwipe",
                                             "onCardSwipeDetected", "onDecodingStart", "onDecodeCompleted",
                                             "onDecodeError", "onTimeout", "onInterrupted"}));
  // Index 5 is the sixth event after the list was cleared, the decoded card; the error code
  // follows at 6.
  EXPECT_EQ(listener->events[5].detail, "99|" + ksn + "|A1B2|0|37|104|0011223344556677|622202*********0123|2512|-");
  EXPECT_EQ(listener->events[6].detail, "-7");

  // A listener that is gone hears nothing, and nothing breaks.
  std::weak_ptr<RecordingListener> weak = listener;
  // Drops the last strong reference. The check below would fail if the hub or the delegate kept
  // the listener alive.
  listener.reset();
  EXPECT_FALSE(weak.lock());
  hub->onDevicePlugged();
  hub->onGetKsnCompleted(ksn);
  // The plug cleared the id and the reading set it again, so the session is kept up without a
  // screen listening.
  EXPECT_EQ(user.psamId(), ksn);
}

TEST_F(StartupTest, SimulatedAudioReaderReachesTheScreenThroughHubAndDelegate) {
  // Set before the launch so that the hub has the unit when the second stage builds it; the check
  // of defaultUnitid() below confirms it before the reader is plugged in.
  platform::UserDefaults::standard().set("common_unitid", "0002");
  launchAndStart();
  auto listener = std::make_shared<RecordingListener>(delegate);
  delegate->setSwiperListener(listener);
  ASSERT_EQ(delegate->swiper()->defaultUnitid(), "0002");

  auto reader = std::make_shared<standin::SimulatedReader0002>();
  platform::media::Jack::shared().plug(reader);
  auto& loop = platform::RunLoop::main();
  ASSERT_TRUE(loop.runUntil([&] { return listener->has("onDevicePlugged"); }, platform::secs(2)));

  delegate->swiper()->getCSwiperKsn();
  // Also stops at an error, so that a failed reading ends the wait at once and not after 60 s; the
  // next line then accepts only the serial number.
  ASSERT_TRUE(loop.runUntil([&] { return listener->has("onGetKsnCompleted") || listener->has("onError"); },
                            platform::secs(60)));
  ASSERT_TRUE(listener->has("onGetKsnCompleted"));
  // The number comes from the simulated reader over the audio jack; nothing in this test writes it
  // to the user.
  EXPECT_EQ(User::currentUser().psamId(), "CBC3201306010042");
  EXPECT_EQ(delegate->ksnState(), 4);

  platform::media::Jack::shared().unplug();
  ASSERT_TRUE(loop.runUntil([&] { return listener->has("onDeviceUnplugged"); }, platform::secs(2)));
  EXPECT_EQ(User::currentUser().psamId(), "");
  EXPECT_EQ(delegate->ksnState(), 0);
}

}  // namespace
}  // namespace nvx
