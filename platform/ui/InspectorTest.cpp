#include "platform/ui/Inspector.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Hud.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"

namespace platform::ui {
namespace {

class Plain : public ViewController {
 public:
  explicit Plain(std::string name) : name_(std::move(name)) {}
  std::string className() const override { return name_; }

 private:
  std::string name_;
};

class InspectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = Window::create();
    window->makeKeyAndVisible();
    form = View::create({0, 20, 320, 548});
    window->addSubview(form);
    auto title = Label::create({20, 10, 280, 21}, "金额");
    title->setTag(7);
    form->addSubview(title);
    ok = Button::create({20, 40, 280, 44});
    ok->setTag(3);
    ok->setTitle("确定");
    ok->addTarget(nullptr, ControlEvent::TouchUpInside, [this](Control&) { ++okTaps; });
    form->addSubview(ok);
    auto hidden = Label::create({0, 0, 10, 10}, "secret");
    hidden->setHidden(true);
    hidden->addSubview(Label::create({0, 0, 5, 5}, "inside hidden"));
    form->addSubview(hidden);
    auto icon = ImageView::create(Image::withPixels(2, 2, std::vector<uint8_t>(16)));
    icon->setFrame({300, 0, 20, 20});
    form->addSubview(icon);
  }

  std::shared_ptr<Window> window;
  std::shared_ptr<View> form;
  std::shared_ptr<Button> ok;
  int okTaps = 0;
  Inspector inspector;
};

TEST_F(InspectorTest, RenderGolden) {
  ok->setEnabled(false);
  auto alert = AlertView::create("提示", "余额不足", "知道了");
  alert->setTag(900);
  alert->show();
  EXPECT_EQ(inspector.render(),
            "Window (0,0,320,568) [key]\n"
            "  View (0,20,320,548)\n"
            "    Label tag=7 (20,10,280,21) \"金额\"\n"
            "    Button tag=3 (20,40,280,44) \"确定\" [disabled]\n"
            "    ImageView (300,0,20,20) image=2x2\n"
            "Window (0,0,320,568) level=2000\n"
            "  AlertView tag=900 (18,213,284,142)\n"
            "    Label (16,16,252,22) \"提示\"\n"
            "    Label (16,46,252,20) \"余额不足\"\n"
            "    Button (16,82,252,44) \"知道了\"\n");
}

TEST_F(InspectorTest, FindsVisibleViewsByTextTagAndKind) {
  EXPECT_EQ(inspector.byText("确定"), ok);
  EXPECT_EQ(inspector.byText("确"), nullptr);
  EXPECT_EQ(inspector.containingText("额")->tag(), 7);
  EXPECT_EQ(inspector.byTag(3), ok);
  EXPECT_EQ(inspector.byText("secret"), nullptr);          // hidden
  EXPECT_EQ(inspector.byText("inside hidden"), nullptr);   // inside a hidden view
  EXPECT_EQ(inspector.byKind("Label").size(), 1u);
  EXPECT_EQ(inspector.first<Button>(), ok);
}

TEST_F(InspectorTest, TapsOnlyWhatAUserCouldTap) {
  ASSERT_TRUE(inspector.tap("确定").isOk());
  ASSERT_TRUE(inspector.tapTag(3).isOk());
  EXPECT_EQ(okTaps, 2);

  auto missing = inspector.tap("取消");
  EXPECT_FALSE(missing.isOk());
  EXPECT_EQ(missing.message(), "no button \"取消\" on the screen");
  EXPECT_EQ(inspector.tapTag(7).message(), "the view with tag 7 is a Label, not a control");
  EXPECT_FALSE(inspector.tapTag(99).isOk());

  ok->setEnabled(false);
  EXPECT_EQ(inspector.tap("确定").message(), "button \"确定\" is disabled");
  ok->setEnabled(true);

  auto cover = View::create({0, 0, 320, 200});
  form->addSubview(cover);
  auto covered = inspector.tap("确定");
  EXPECT_FALSE(covered.isOk());
  EXPECT_EQ(covered.message(), "button \"确定\" is covered: a touch at its centre reaches View (0,0,320,200)");
  cover->removeFromSuperview();

  auto twin = Button::create({20, 100, 280, 44});
  twin->setTitle("确定");
  form->addSubview(twin);
  EXPECT_EQ(inspector.tap("确定").message(), "2 buttons \"确定\" could be meant");
  twin->setHidden(true);
  EXPECT_TRUE(inspector.tap("确定").isOk());
  EXPECT_EQ(okTaps, 3);
}

// A button down a list under a keyboard's window: no scroll of the list shows it above the keyboard,
// so the tap is refused and the list stays where the screen put it (beyond its end, as a form lifts
// the field in editing), as a user would leave it.
TEST_F(InspectorTest, ATapUnderAnotherWindowLeavesTheListWhereItWas) {
  auto list = ScrollView::create({0, 0, 320, 500});
  list->setContentSize({320, 400});
  form->addSubview(list);
  auto next = Button::create({10, 356, 300, 44});
  next->setTitle("下一步");
  list->addSubview(next);
  list->setContentOffset({0, 124}, false);
  auto keyboard = Window::create({0, 240, 320, 328});
  keyboard->setWindowLevel(1000);
  keyboard->setHidden(false);
  const auto refused = inspector.tap("下一步");
  EXPECT_NE(refused.message().find("is covered"), std::string::npos) << refused.message();
  EXPECT_EQ(list->contentOffset().y, 124);
  keyboard->setHidden(true);
}

// A rehearsal makes every check of a user's touch but does not act: it names what would have been
// acted on and refuses what a real tap would refuse.
TEST_F(InspectorTest, ARehearsalChecksWithoutActing) {
  auto remind = Switch::create({200, 7, 0, 0});
  form->addSubview(remind);
  std::vector<std::shared_ptr<View>> acted;
  inspector.rehearse(&acted);
  EXPECT_TRUE(inspector.tap("确定").isOk());
  EXPECT_TRUE(inspector.toggle("金额").isOk());
  EXPECT_EQ(okTaps, 0);
  EXPECT_FALSE(remind->isOn());
  EXPECT_EQ(acted, (std::vector<std::shared_ptr<View>>{ok, remind}));

  auto cover = View::create({0, 0, 320, 200});
  form->addSubview(cover);
  EXPECT_EQ(inspector.tap("确定").message(), "button \"确定\" is covered: a touch at its centre reaches View (0,0,320,200)");
  EXPECT_EQ(acted.size(), 2u);
  cover->removeFromSuperview();

  inspector.rehearse(nullptr);
  EXPECT_TRUE(inspector.tap("确定").isOk());
  EXPECT_EQ(okTaps, 1);
}

// What has no title is still reachable: a button by its picture, a switch by its label, a list by
// a user's drags past its ends.
TEST_F(InspectorTest, UntitledControlsAndListsAreReachable) {
  auto picture = Image::withPixels(2, 2, std::vector<uint8_t>(16));
  ASSERT_TRUE(picture);
  picture->name = "btn_scan";
  auto scan = Button::create({20, 300, 44, 44});
  scan->setImage(picture);
  int scans = 0;
  scan->addTarget(nullptr, ControlEvent::TouchUpInside, [&](Control&) { ++scans; });
  form->addSubview(scan);
  EXPECT_TRUE(inspector.tapImage("btn_scan").isOk());
  EXPECT_EQ(scans, 1);
  EXPECT_EQ(inspector.tapImage("btn_other").message(), "no button shows the picture \"btn_other\"");

  auto remind = Switch::create({200, 7, 0, 0});
  form->addSubview(remind);
  EXPECT_TRUE(inspector.toggle("金额").isOk());
  EXPECT_TRUE(remind->isOn());
  // The same text where no switch belongs to it (a screen's title) does not stand in the way.
  form->addSubview(Label::create({0, 500, 100, 20}, "金额"));
  EXPECT_TRUE(inspector.toggle("金额").isOk());
  EXPECT_FALSE(remind->isOn());
  EXPECT_FALSE(inspector.toggle("没有").isOk());

  auto list = ScrollView::create({0, 360, 320, 100});
  list->setContentSize({320, 400});
  std::vector<double> ends;  // the offset at each drag's end
  list->didEndDragging = [&](ScrollView& v, bool) { ends.push_back(v.contentOffset().y); };
  form->addSubview(list);
  ASSERT_TRUE(inspector.drag(Inspector::Drag::PullDown).isOk());
  ASSERT_TRUE(inspector.drag(Inspector::Drag::PullUp).isOk());
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_LT(ends[0], -40) << "past the top far enough for a refresh";
  EXPECT_GT(ends[1], 300 + 50) << "past the end far enough for the next page";
  EXPECT_EQ(list->contentOffset().y, 300) << "the list comes back inside its content";
}

// A sideways drag turns the page of the view a finger can reach that scrolls sideways (not the
// larger list that scrolls only down, not a pager under a cover), one page a drag, with the
// delegate's events of a finger's drag; at either end it fails and tells the delegate nothing.
TEST_F(InspectorTest, ASidewaysDragTurnsOnePageOfTheReachablePager) {
  auto list = ScrollView::create({0, 0, 320, 548});
  list->setContentSize({320, 2000});
  form->addSubview(list);
  EXPECT_EQ(inspector.drag(Inspector::Drag::Left).message(), "nothing on the screen scrolls sideways");

  auto pager = ScrollView::create({0, 100, 320, 300});
  pager->setPagingEnabled(true);
  pager->setContentSize({960, 300});
  std::vector<std::string> events;
  pager->willBeginDragging = [&](ScrollView&) { events.push_back("begin"); };
  pager->didScroll = [&](ScrollView& v) { events.push_back("scroll " + std::to_string(int(v.contentOffset().x))); };
  pager->didEndDragging = [&](ScrollView&, bool decelerate) { events.push_back(decelerate ? "end, slowing" : "end"); };
  pager->didEndDecelerating = [&](ScrollView& v) { events.push_back("rest " + std::to_string(int(v.contentOffset().x))); };
  form->addSubview(pager);

  struct Case {
    Inspector::Drag drag;
    double offset;         // where the pager rests after the drag
    const char* error;     // "" when the drag turns a page
  };
  const Case cases[] = {{Inspector::Drag::Right, 0, "the view shows its first page"},
                        {Inspector::Drag::Left, 320, ""},
                        {Inspector::Drag::Left, 640, ""},
                        {Inspector::Drag::Left, 640, "the view shows its last page"},
                        {Inspector::Drag::Right, 320, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.offset)) + " " + c.error);
    events.clear();
    const Status status = inspector.drag(c.drag);
    EXPECT_EQ(status.isOk() ? "" : status.message(), c.error);
    EXPECT_EQ(pager->contentOffset().x, c.offset);
    EXPECT_EQ(pager->contentOffset().y, 0);
    const std::string at = std::to_string(int(c.offset));
    const std::vector<std::string> told =
        *c.error ? std::vector<std::string>{} : std::vector<std::string>{"begin", "scroll " + at, "end, slowing", "rest " + at};
    EXPECT_EQ(events, told);
  }
  EXPECT_EQ(list->contentOffset(), Point{}) << "the list that scrolls only down stays";

  // A rehearsal finds the pager and turns nothing.
  std::vector<std::shared_ptr<View>> acted;
  inspector.rehearse(&acted);
  events.clear();
  EXPECT_TRUE(inspector.drag(Inspector::Drag::Left).isOk());
  inspector.rehearse(nullptr);
  EXPECT_EQ(acted, std::vector<std::shared_ptr<View>>{pager});
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(pager->contentOffset().x, 320);

  // Under a cover, a finger reaches no pager.
  form->addSubview(View::create({0, 0, 320, 548}));
  EXPECT_EQ(inspector.drag(Inspector::Drag::Left).message(), "nothing on the screen scrolls sideways");
  EXPECT_EQ(pager->contentOffset().x, 320);
}

// A pull drags the list a finger reaches: not a larger one lying under the screen in front,
// whose refresh no user can start; with every list covered, nothing is dragged.
TEST_F(InspectorTest, APullDragsOnlyAListAFingerReaches) {
  auto under = ScrollView::create({0, 0, 320, 548});
  under->setContentSize({320, 2000});
  int underPulls = 0;
  under->didEndDragging = [&](ScrollView&, bool) { ++underPulls; };
  form->addSubview(under);
  auto front = View::create({0, 0, 320, 548});  // the screen pushed over it
  form->addSubview(front);
  auto list = ScrollView::create({0, 300, 320, 200});
  list->setContentSize({320, 400});
  int pulls = 0;
  list->didEndDragging = [&](ScrollView&, bool) { ++pulls; };
  front->addSubview(list);
  // A notice over the middle of the list leaves its other parts to a finger.
  front->addSubview(View::create({0, 380, 320, 40}));

  for (auto drag : {Inspector::Drag::PullDown, Inspector::Drag::PullUp, Inspector::Drag::Scroll}) {
    EXPECT_TRUE(inspector.drag(drag).isOk());
  }
  EXPECT_EQ(pulls, 3) << "each drag reaches the list in front";
  EXPECT_EQ(underPulls, 0);
  EXPECT_EQ(under->contentOffset(), Point{});

  // A rehearsal finds the list and drags nothing.
  const Point rest = list->contentOffset();
  std::vector<std::shared_ptr<View>> acted;
  inspector.rehearse(&acted);
  for (auto drag : {Inspector::Drag::PullDown, Inspector::Drag::PullUp, Inspector::Drag::Scroll}) {
    EXPECT_TRUE(inspector.drag(drag).isOk());
  }
  inspector.rehearse(nullptr);
  EXPECT_EQ(acted, (std::vector<std::shared_ptr<View>>{list, list, list}));
  EXPECT_EQ(pulls, 3);
  EXPECT_EQ(list->contentOffset(), rest);

  front->addSubview(View::create({0, 0, 320, 548}));  // a cover over everything
  EXPECT_EQ(inspector.drag(Inspector::Drag::PullDown).message(), "nothing on the screen scrolls");
  EXPECT_EQ(pulls, 3);
  EXPECT_EQ(underPulls, 0);
}

TEST_F(InspectorTest, TopScreenFollowsNavigationAndModalScreens) {
  auto second = Window::create();
  second->makeKeyAndVisible();
  auto nav = NavigationController::create(std::make_shared<Plain>("Home"));
  second->setRootViewController(nav);
  ASSERT_TRUE(inspector.topScreen());
  EXPECT_EQ(inspector.topScreen()->className(), "Home");
  nav->push(std::make_shared<Plain>("Detail"), false);
  EXPECT_EQ(inspector.topScreen()->className(), "Detail");
  auto picker = NavigationController::create(std::make_shared<Plain>("Picker"));
  nav->topViewController()->presentModal(picker, false);
  EXPECT_EQ(inspector.topScreen()->className(), "Picker");
  EXPECT_EQ(Inspector(window).topScreen(), nullptr);   // the first window has no screen
}

TEST_F(InspectorTest, OverlaysRenderWithTheirMode) {
  auto hud = Hud::showOn(*window, false);
  hud->setMode(Hud::Mode::Text);
  hud->setLabel("请稍候");
  hud->setYOffset(-32);
  EXPECT_NE(inspector.render().find("\n  Hud (0,0,320,568) \"请稍候\" mode=text yOffset=-32\n"), std::string::npos);
}

}  // namespace
}  // namespace platform::ui
