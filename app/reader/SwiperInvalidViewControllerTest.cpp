/*
 * Runs the model chooser and the reader help page inside a test window, with a real hub whose
 * drivers do nothing and a scripted server. The fixture installs the services, registers the hub's
 * host and creates the hub; open() then pushes a payment screen and lets the hub bring up the
 * chooser over it. Tests act mainly through Inspector taps and check cells, the navigation stack
 * and stored settings. Animations and replies need the run loop to advance, so results are read
 * after advance() or await().
 */
#include "app/reader/SwiperInvalidViewController.h"

#include <gtest/gtest.h>

#include "core/shell/ScreenRegistry.h"
#include "app/ui/NVXViewController.h"
#include "app/ui/ReaderUiBridge.h"
#include "app/ui/testing/TestPictureBundle.h"
#include "net/testing/MainApiTestFixture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/testing/HeldPorts.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "reader/DHSwiperController.h"
#include "reader/ReaderHost.h"
#include "reader/SwiperDriverFactory.h"
#include "app/reader/ReaderScreens.h"
#include "app/reader/SwiperCardHelpViewController.h"
#include "platform/ui/Hud.h"

namespace nvx::reader {
namespace {

using platform::ui::IndexPath;
using platform::ui::Rect;
using Names = std::vector<std::string>;

// A driver that does nothing: the chooser only switches models.
class QuietDriver : public CTSwiperController {
 public:
  void startCSwiper() override {}
  void stopCSwiper() override {}
  void deleteCSwiper() override {}
  void getCSwiperKsn() override {}
  int32_t getCSwiperState() const override { return 0; }
  bool isDevicePresent() const override { return false; }
};

// The business screen that ran the reader gate: any of the client's screens with a next step.
class PayScreen : public NVXViewController {
 public:
  std::string className() const override { return "PayScreen"; }
  // Counts the calls, so a test can tell that the interrupted step ran once and not twice.
  void theNextStep() override { ++nextSteps; }
  int nextSteps = 0;
};

// One object is both the window's services and the ReaderHost, so the chooser's feature lookup
// finds the very hub the test holds. The hub is null until SetUp creates it.
class HubServices : public testing::AppWindowServices, public ReaderHost {
 public:
  std::shared_ptr<DHSwiperController> swiper() override { return hub; }
  std::shared_ptr<DHSwiperController> hub;
};

class ChooserTest : public testing::MainApiTestFixture {
 protected:
  void SetUp() override {
    MainApiTestFixture::SetUp();
    pictures_.emplace(std::vector<std::string>{"swiper_expand_up.png", "swiper_expand_down.png", "swiper_image.png"});
    // Published before the hub is created further down, because the detector starts listening on
    // these ports at that point.
    readerPorts_.publish();
    // "0007" gets no driver here: the tests list that model but never save it.
    for (const char* id : {"0001", "0002", "0003", "0004", "0005", "0006", "0008"}) {
      SwiperDriverFactory::shared().add(id, [] { return std::make_shared<QuietDriver>(); });
    }
    hubServices = std::make_shared<HubServices>();
    // The base fixture's pointer and hubServices share one object, so both see the same window and
    // navigation stack.
    services = hubServices;
    AppServices::install(hubServices);
    registerFeature<ReaderHost>(hubServices);
    installReaderUiHooks();
    hubServices->hub = DHSwiperController::create();
    ui::registerScreens();
  }

  void TearDown() override {
    // Lets go of the fixture's hub before the base class begins its own teardown.
    hubServices->hub.reset();
    MainApiTestFixture::TearDown();
  }

  // The hub opens the chooser for the gate's screen, as after a reader without a serial number.
  std::shared_ptr<SwiperInvalidViewController> open(std::initializer_list<const char*> ids) {
    // A fresh screen for each call, so nextSteps starts at 0 again when a test opens the chooser
    // twice.
    pay = std::make_shared<PayScreen>();
    services->navigation->push(pay, false);
    // showUnitListView takes just the units, so the hub has to know the screen to return to
    // beforehand.
    hub().setNextStepTarget(pay);
    std::vector<Unit> units;
    for (const char* id : ids) {
      Unit u;
      u.setUnitid(std::string(id));
      // The name repeats the id, "0003" becoming "型号0003", so a row's text tells which unit it
      // shows.
      u.setUnitname(std::string("型号") + id);
      units.push_back(u);
    }
    hub().showUnitListView(units);
    platform::RunLoop::main().advance(1.0);   // the push's animation
    // Null if some other screen ended up on top.
    return std::dynamic_pointer_cast<SwiperInvalidViewController>(services->navigation->topViewController());
  }

  DHSwiperController& hub() { return *hubServices->hub; }

  // Row texts of a section, a "✓" after the checked ones.
  Names rows(SwiperInvalidViewController& chooser, int section) {
    Names out;
    auto& table = *chooser.tableView();
    for (int row = 0; row < table.numberOfRows(section); ++row) {
      // Reads the cells the table gives out, not the model, so the check covers what the user
      // would see: a chosen "0003" reads "型号0003 ✓".
      auto cell = table.cellForRow(IndexPath{section, row});
      // The picture's cell may have no text label; it then counts as an empty text.
      std::string text = cell->textLabelIfMade() ? cell->textLabelIfMade()->text() : "";
      if (cell->accessoryType() == platform::ui::TableViewCellAccessoryType::Checkmark) text += " ✓";
      out.push_back(text);
    }
    return out;
  }

  // Fetched anew for each use: a reload builds another cell with another button, and an older
  // pointer would still carry the earlier arrow.
  std::shared_ptr<platform::ui::Button> toggle(SwiperInvalidViewController& chooser) {
    return std::dynamic_pointer_cast<platform::ui::Button>(
        chooser.tableView()->cellForRow(IndexPath{UnitChooserModel::kOtherSection, 0})->accessoryView());
  }

  // After the fixture has read the project files through the real bundle.
  std::optional<testing::TestPictureBundle> pictures_;
  // The box's ports, held for the test (the box detector listens from the hub's creation).
  platform::net::testing::HeldReaderPorts readerPorts_;
  std::shared_ptr<HubServices> hubServices;
  std::shared_ptr<PayScreen> pay;
  platform::ui::Inspector inspector;
};

// Of the six ids given, "0001", "0002" and "0003" land in the common section in the order given,
// "0004" and "0008" wait in the closed one, and "0007" stays out until the box connects.
TEST_F(ChooserTest, ListsTheModelsTheBoxOnlyWhileItIsThere) {
  auto chooser = open({"0001", "0004", "0002", "0007", "0003", "0008"});
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->title(), "设置");
  // The chooser's 64 for the bars is taken off the screen height of 568, leaving 504.
  EXPECT_EQ(chooser->tableView()->frame(), (Rect{0, 0, 320, 568 - 64}));
  EXPECT_EQ(chooser->tableView()->style(), platform::ui::TableViewStyle::Grouped);
  EXPECT_TRUE(inspector.byText("设置插上的刷卡器型号"));
  EXPECT_EQ(rows(*chooser, 0), (Names{"型号0001", "型号0002", "型号0003"}));
  EXPECT_EQ(rows(*chooser, 1), Names{"其他设备"});
  EXPECT_EQ(chooser->tableView()->numberOfRows(2), 1);
  auto picture = chooser->tableView()->cellForRow(IndexPath{2, 0})->viewWithTag(9999);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->frame(), (Rect{66, 36, 168, 60}));

  auto button = toggle(*chooser);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->frame().size(), (platform::ui::Size{24, 24}));
  EXPECT_EQ(button->backgroundImage(platform::ui::ControlState::Normal)->name, "swiper_expand_down.png");
  ASSERT_TRUE(inspector.tapControl(*button).isOk());
  EXPECT_EQ(rows(*chooser, 1), (Names{"其他设备", "型号0004", "型号0008"}));
  EXPECT_EQ(toggle(*chooser)->backgroundImage(platform::ui::ControlState::Normal)->name, "swiper_expand_up.png");

  auto& detector = TaviDetector::sharedDetector();
  detector.performConnected();
  // "0007" comes last although it stood before "0008" in the list handed over: the box's model
  // goes after the other ones.
  EXPECT_EQ(rows(*chooser, 1), (Names{"其他设备", "型号0004", "型号0008", "型号0007"}));
  detector.performDisConnected();
  EXPECT_EQ(rows(*chooser, 1), (Names{"其他设备", "型号0004", "型号0008"}));

  ASSERT_TRUE(inspector.tapControl(*toggle(*chooser)).isOk());
  EXPECT_EQ(rows(*chooser, 1), Names{"其他设备"});

  // Opened while the box is there: it is listed from the start.
  services->navigation->pop(false);
  // Connects while no chooser is open, so the next one has to learn of the box from the state it
  // is given and not from an event.
  detector.performConnected();
  auto again = open({"0001", "0007"});
  ASSERT_TRUE(inspector.tapControl(*toggle(*again)).isOk());
  EXPECT_EQ(rows(*again, 1), (Names{"其他设备", "型号0007"}));
}

TEST_F(ChooserTest, TheChoiceIsMarkedAndSavedAndThePaymentCarriesOn) {
  // Has to be stored before open(), since the chooser reads it while its view loads.
  platform::UserDefaults::standard().set("unitid", "0003");
  auto chooser = open({"0001", "0002", "0003", "0004"});
  ASSERT_TRUE(chooser);
  EXPECT_EQ(rows(*chooser, 0), (Names{"型号0001", "型号0002", "型号0003 ✓"}));
  EXPECT_TRUE(chooser->saveButton()->isEnabled());

  // The header row and the picture choose nothing.
  ASSERT_TRUE(inspector.tapCell(1, 0).isOk());
  ASSERT_TRUE(inspector.tapCell(2, 0).isOk());
  // Both taps were accepted by the table, yet selectRow turned them down, so the stored choice
  // still stands.
  EXPECT_EQ(chooser->model().currentUnit(), "0003");

  // "0004" belongs to the closed section, so its row has to be opened before it can be tapped by
  // text.
  ASSERT_TRUE(inspector.tapControl(*toggle(*chooser)).isOk());
  ASSERT_TRUE(inspector.tapCellWithText("型号0004").isOk());
  EXPECT_EQ(chooser->model().currentUnit(), "0004");
  // The mark left "0003" although the new choice is in another section.
  EXPECT_EQ(rows(*chooser, 0), (Names{"型号0001", "型号0002", "型号0003"}));
  EXPECT_EQ(rows(*chooser, 1), (Names{"其他设备", "型号0004 ✓"}));

  std::weak_ptr<SwiperInvalidViewController> weak = chooser;
  // Drops the test's own strong pointer; otherwise weak.expired() below could not show that the
  // chooser is released after saving.
  chooser.reset();
  ASSERT_TRUE(inspector.tap("保存").isOk());
  platform::RunLoop::main().advance(1.0);
  EXPECT_EQ(services->navigation->topViewController(), pay);
  EXPECT_TRUE(weak.expired());
  // Saving reached all its ends: the hub has the new default and a driver, the id is stored for
  // the next start, and the payment went on once.
  EXPECT_EQ(hub().defaultUnitid(), "0004");
  EXPECT_TRUE(hub().swiper());
  EXPECT_EQ(platform::UserDefaults::standard().string("unitid"), "0004");
  EXPECT_EQ(pay->nextSteps, 1);
}

TEST_F(ChooserTest, NoChoiceNoSave) {
  auto chooser = open({"0001", "0002"});
  ASSERT_TRUE(chooser);
  EXPECT_EQ(rows(*chooser, 0), (Names{"型号0001", "型号0002"}));
  EXPECT_FALSE(chooser->saveButton()->isEnabled());
  // The inspector refuses to tap a disabled button, so this fails as it should before a model is
  // chosen.
  EXPECT_FALSE(inspector.tap("保存").isOk());
  // Row 1 of section 0 is "0002"; choosing it enables the button without a reload.
  ASSERT_TRUE(inspector.tapCell(0, 1).isOk());
  EXPECT_TRUE(chooser->saveButton()->isEnabled());

  // The footer: the service's number and the big button centred at (160, 40).
  auto note = std::dynamic_pointer_cast<platform::ui::Label>(inspector.containingText("*如有疑问,请联系诺维萨客服:"));
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text(), "*如有疑问,请联系诺维萨客服:400-000-0000");
  EXPECT_EQ(note->frame(), (Rect{10, -12, 310, 30}));
  EXPECT_EQ(chooser->saveButton()->center(), (platform::ui::Point{160, 40}));
  EXPECT_TRUE(chooser->saveButton()->isExclusiveTouch());
}

TEST_F(ChooserTest, AnEmptyListStillOpensTheChooser) {
  auto chooser = open({});
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->tableView()->numberOfRows(0), 0);
  // The opening row is no unit, so it is there even when the list is empty.
  EXPECT_EQ(rows(*chooser, 1), Names{"其他设备"});
}

// --- the reader help page ---

TEST_F(ChooserTest, TheHelpPageShowsTheServiceDescription) {
  server->script("getBusiDesc", standin::MainApiStandin::Scripted::success(
                                    platform::Json::array({{{"aContent", "<title>帮助</title><p>请将刷卡器插入耳机孔</p>"}}})));
  // Created by name, which works because SetUp registered the screens.
  auto help = ScreenRegistry::shared().create("SwiperCardHelpViewController");
  auto screen = std::dynamic_pointer_cast<SwiperCardHelpViewController>(help);
  ASSERT_TRUE(screen);
  services->navigation->push(screen, false);
  EXPECT_EQ(screen->title(), "刷卡器使用帮助");
  auto web = screen->webView();
  EXPECT_EQ(web->frame(), screen->view()->bounds());
  EXPECT_TRUE(web->scalesPageToFit());
  EXPECT_FALSE(web->isOpaque());
  EXPECT_EQ(web->dataDetectorTypes(), platform::ui::WebDataDetector::None);
  // Reaches 50 past both sides: from -50 to -50 + 420 = 370 on a width of 320.
  EXPECT_EQ(web->contentStretch(), (Rect{-50, 0, 420, 568 - 64}));
  ASSERT_TRUE(await([&] { return static_cast<bool>(web->hasPage()); }));
  // Just the paragraph's text is expected; the title element is not part of it.
  EXPECT_EQ(web->pageText(), "请将刷卡器插入耳机孔");
  auto verdict = server->lastVerdict("getBusiDesc");
  ASSERT_TRUE(verdict);
  EXPECT_TRUE(verdict->identityOk);
  auto request = server->http().lastRequest();
  EXPECT_NE(request->query.find("busId=B00001_1"), std::string::npos) << request->query;
}

TEST_F(ChooserTest, ARefusedHelpPageSaysWhyOverItsEmptyPage) {
  server->script("getBusiDesc", standin::MainApiStandin::Scripted::error("3001", "暂无说明"), 1);
  auto screen = SwiperCardHelpViewController::create();
  services->navigation->push(screen, false);
  std::optional<std::string> told;
  ASSERT_TRUE(await([&] {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow))
      if (hud->mode() == platform::ui::Hud::Mode::Text) told = hud->label();
    return told.has_value();
  }));
  EXPECT_EQ(told, "暂无说明");
  // Holds both when no page was loaded and when the loaded page has no text.
  EXPECT_FALSE(screen->webView()->hasPage() && !screen->webView()->pageText().empty());
}

TEST_F(ChooserTest, AHelpPagePoppedBeforeItsTextArrivesIsReleased) {
  auto late = standin::MainApiStandin::Scripted::success(platform::Json::array({{{"aContent", "<p>迟到</p>"}}}));
  // A held reply stays at the server until releaseHeld(), which fixes the order: the screen goes
  // first, the text comes after.
  late.held = true;
  server->script("getBusiDesc", late);
  // The inner block ends the test's strong pointer, leaving the weak one to watch the screen.
  std::weak_ptr<SwiperCardHelpViewController> weak;
  {
    auto screen = SwiperCardHelpViewController::create();
    weak = screen;
    services->navigation->push(screen, false);
    services->navigation->pop(false);
  }
  platform::RunLoop::main().runUntilIdle();
  // The reply is still outstanding here, so the waiting request must not be what keeps the screen
  // alive.
  EXPECT_TRUE(weak.expired());
  // The text comes only after the screen has gone.
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  server->http().releaseHeld();
  // Once the busy indicator is gone the late reply has been dealt with, and the screen underneath
  // must still be on top.
  ASSERT_TRUE(await([&] { return !indicatorShown(); }));
  EXPECT_EQ(services->navigation->topViewController(), services->screen);
}

}  // namespace
}  // namespace nvx::reader
