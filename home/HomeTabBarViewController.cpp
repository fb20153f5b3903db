/*
 * Runs the bottom tab bar and the pop-up of further actions for the whole app through one shared
 * controller. A tap on a bar slides the bar's mask to the new button, then notifies the bars of
 * the selection and hands the tag to the delegate, which shows the screen. A tap in the pop-up
 * first closes it, then hides the shield and runs the handler for that button. The controller
 * remembers the last two tags, so returning from the login can restore the earlier one.
 */
#include "home/HomeTabBarViewController.h"

#include <cstdlib>

#include "app/ui/HudExt.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "core/shell/ScreenRegistry.h"
#include "home/HomeDataUtil.h"
#include "home/MoreViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Button;
using platform::ui::Rect;

namespace {

constexpr std::string_view kLog = "home";
// The maker's microblog page.
constexpr const char* kMicroblogAddress = "https://nuvexa.example/microblog";
constexpr const char* kLoggedOutToast = "您当前账号已登出！";

// The shared controller of this run (a process single object, so a test's reset drops it).
struct HomeTabBarState {
  std::shared_ptr<HomeTabBarViewController> controller;
};

// Asked anew on each use, so it follows whichever services are installed. It may be null, and the
// callers then do nothing with it.
std::shared_ptr<platform::ui::NavigationController> rootNavigation() {
  return AppServices::current().navigationController();
}

}  // namespace

// --- pop-up ---

HomeMoreTipsPopview::HomeMoreTipsPopview() = default;

// Builds the eight buttons and puts the view at its resting place. On a screen 568 high it rests
// at y = 508 and opens up to y = 362.
std::shared_ptr<HomeMoreTipsPopview> HomeMoreTipsPopview::initWithDelegate(
    std::weak_ptr<HomeMoreTipsPopviewDelegate> delegate) {
  auto pop = std::make_shared<HomeMoreTipsPopview>();
  const double height = platform::ui::Screen::bounds().height;
  pop->origionY_ = height - 20 - 40;
  pop->animatedY_ = height - 20 - 186;
  pop->setTag(kTag);
  pop->setBackgroundColor(platform::ui::Color::clear());
  pop->setFrame(Rect{250, pop->origionY_, 251, 157});
  pop->delegate_ = std::move(delegate);
  // Two rows of four. The widths 65, 61, 61 and 64 add up to 251 and the heights 75 and 82 to 157,
  // so the buttons fill the view's frame without gaps.
  constexpr std::array<Rect, 8> kFrames{{{0, 0, 65, 75},
                                         {65, 0, 61, 75},
                                         {126, 0, 61, 75},
                                         {187, 0, 64, 75},
                                         {0, 75, 65, 82},
                                         {65, 75, 61, 82},
                                         {126, 75, 61, 82},
                                         {187, 75, 64, 82}}};
  constexpr std::array<const char*, 8> kPictures{"change", "information", "suggest", "update",
                                                 "open",   "follow",      "about",   "bg"};
  const std::weak_ptr<HomeMoreTipsPopview> weak = pop;
  for (size_t i = 0; i < kFrames.size(); ++i) {
    auto button = Button::create(kFrames[i]);
    // The tag is the index in buttons_, and later the index in the controller's handler table;
    // pictures, frames and handlers must keep the same order.
    button->setTag(static_cast<int>(i));
    const std::string base = std::string("home_bottom_more_") + kPictures[i];
    button->setBackgroundImage(platform::ui::Image::named(base + ".png"));
    // The last button uses one picture for both states here; updateLoginStatus() replaces it when
    // a user is logged in.
    button->setBackgroundImage(platform::ui::Image::named(i == 7 ? base + ".png" : base + "_selected.png"),
                               platform::ui::ControlState::Selected);
    // The view owns the button and the button owns this closure, so a strong pointer to the view
    // would keep all of them alive for good.
    button->addTarget(pop.get(), platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& c) {
      if (auto self = weak.lock()) self->didSelectedItem(static_cast<Button&>(c));
    });
    pop->buttons_[i] = button;
    pop->addSubview(button);
  }
  return pop;
}

std::shared_ptr<Button> HomeMoreTipsPopview::buttonWithTag(int tag) const {
  // A tag outside 0 to 7 gives null instead of reading past the array.
  if (tag < 0 || tag >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<size_t>(tag)];
}

// Two buttons depend on the login: the first is either password change or login, the last either
// logout or plain background.
void HomeMoreTipsPopview::updateLoginStatus() {
  const bool logged = User::currentUser().isLogined();
  auto pictures = [](Button& b, const std::string& normal, const std::string& selected) {
    b.setBackgroundImage(platform::ui::Image::named(normal));
    b.setBackgroundImage(platform::ui::Image::named(selected), platform::ui::ControlState::Selected);
  };
  if (logged) {
    pictures(*buttons_[0], "home_bottom_more_change.png", "home_bottom_more_change_selected.png");
    pictures(*buttons_[7], "home_bottom_more_logout.png", "home_bottom_more_logout_selected.png");
  } else {
    pictures(*buttons_[0], "home_bottom_more_login.png", "home_bottom_more_login_selected.png");
    pictures(*buttons_[7], "home_bottom_more_bg.png", "home_bottom_more_bg.png");
  }
  // Without a login the last button is only background and must not take touches.
  buttons_[7]->setUserInteractionEnabled(logged);
}

// Grows the view from an empty frame near the bottom to its open place while it fades in. The
// pictures are refreshed first, because the login may have changed since the last time. A call
// while the view is open does nothing.
void HomeMoreTipsPopview::animatedPopup() {
  if (isPopuped_) return;
  updateLoginStatus();
  setAlpha(0);
  setFrame(Rect{250, origionY_, 0, 0});
  const auto weak = platform::weakSelf(this);
  platform::ui::animate(
      0.45,
      [this] {
        setAlpha(1);
        setFrame(Rect{65, animatedY_, 254, 148});
      },
      [weak](bool) {
        if (auto self = weak.lock()) self->isPopuped_ = true;
      });
}

// Shrinks and fades the view, removes it from its parent and then runs the completion. When the
// view is not open the completion runs at once, inside this call, so callers can chain their next
// step without asking first.
void HomeMoreTipsPopview::animatedDismiss(std::function<void()> completion) {
  if (!isPopuped_) {
    if (completion) completion();
    return;
  }
  auto weak = platform::weakSelf(this);
  platform::ui::animate(
      0.4,
      [this] {
        setAlpha(0);
        setFrame(Rect{250, origionY_, 0, 0});
      },
      [weak, completion = std::move(completion)](bool) {
        if (auto self = weak.lock()) {
          self->removeFromSuperview();
          self->isPopuped_ = false;
        }
        // What waits for the tips to go runs even when their view has gone meanwhile.
        if (completion) completion();
      });
}

void HomeMoreTipsPopview::didSelectedItem(Button& button) {
  // Stored before the delegate is called, because the delegate reads the choice back through
  // selectedIndex().
  selectedIndex_ = button.tag();
  if (auto d = delegate_.lock()) d->tipPopview(*this, button);
}

// --- shield ---

std::shared_ptr<ProtectView> ProtectView::initWithFrame(Rect frame, std::function<void()> executor) {
  auto view = std::make_shared<ProtectView>();
  view->setFrame(frame);
  view->setBackgroundColor(platform::ui::Color::clear());
  view->setExclusiveTouch(true);
  view->touchExecutor_ = std::move(executor);
  return view;
}

std::shared_ptr<ProtectView> ProtectView::initWithExecutor(std::function<void()> executor) {
  const Rect screen = platform::ui::Screen::bounds();
  // The shield stops above the bottom bar, so the tabs can still be tapped while it is up.
  return initWithFrame(Rect{0, 0, screen.width, screen.height - HomeBottomTabBar::kHeight}, std::move(executor));
}

void ProtectView::touchesBegan() {
  if (touchExecutor_) touchExecutor_();
}

// --- the shared controller ---

std::shared_ptr<HomeTabBarViewController> HomeTabBarViewController::sharedTabBarController() {
  auto& state = platform::Process::current().shared<HomeTabBarState>();
  if (!state.controller) {
    state.controller = std::make_shared<HomeTabBarViewController>();
    // Building is a separate step because weak_from_this() is empty until a shared_ptr owns the
    // object; in the constructor the callbacks would capture nothing.
    state.controller->build();
  }
  return state.controller;
}

void HomeTabBarViewController::build() {
  tipPopview_ = HomeMoreTipsPopview::initWithDelegate(weak_from_this());
  const std::weak_ptr<HomeTabBarViewController> weak = weak_from_this();
  protectView_ = ProtectView::initWithExecutor([weak] {
    if (auto self = weak.lock()) self->protectViewTouched();
  });
  // The shield starts hidden, and each way of closing the pop-up hides it again.
  protectView_->setHidden(true);
  if (auto nav = rootNavigation()) nav->view()->addSubview(protectView_);
}

// Puts a new bar at the bottom of the view and selects a tab. The card and life tabs place it 44
// points lower than the others: on a screen 568 high, its lower edge is at 548 instead of 504.
std::shared_ptr<HomeBottomTabBar> HomeTabBarViewController::showHomeTabBarAddedTo(platform::ui::View& view,
                                                                                  int selectedTag) {
  auto controller = sharedTabBarController();
  auto bar = HomeBottomTabBar::initWithDelegate(controller);
  const double height = platform::ui::Screen::bounds().height;
  const bool full = selectedTag == HomeBottomTabBar::kCardTag || selectedTag == HomeBottomTabBar::kLifeTag;
  Rect frame = bar->frame();
  frame.y = full ? height - 20 - HomeBottomTabBar::kHeight : height - 20 - 44 - HomeBottomTabBar::kHeight;
  bar->setFrame(frame);
  view.addSubview(bar);
  bar->setSelectedIndex(selectedTag);
  return bar;
}

// Looks at direct subviews only and returns the first bar; null when there is none, which the two
// methods below take as nothing to do.
std::shared_ptr<HomeBottomTabBar> HomeTabBarViewController::getHomeBottomTabBarInView(const platform::ui::View& view) {
  for (const auto& sub : view.subviews()) {
    if (auto bar = std::dynamic_pointer_cast<HomeBottomTabBar>(sub)) return bar;
  }
  return nullptr;
}

void HomeTabBarViewController::fixTabBarStatusInView(const platform::ui::View& view, int selectedTag) {
  if (auto bar = getHomeBottomTabBarInView(view)) bar->setSelectedIndex(selectedTag);
}

void HomeTabBarViewController::touchUpInsideTabBarInView(const platform::ui::View& view, int selectedTag) {
  if (auto bar = getHomeBottomTabBarInView(view)) {
    // Sends the button the event of a real tap, so the button's own targets run, unlike
    // fixTabBarStatusInView(), which only sets the index.
    if (auto button = bar->buttonWithTag(selectedTag)) button->sendActions(platform::ui::ControlEvent::TouchUpInside);
  }
}

// The shield goes only after the pop-up has closed; until then it keeps touches from the screen
// behind.
void HomeTabBarViewController::dismissMoreTipView() {
  auto controller = sharedTabBarController();
  controller->tipPopview_->animatedDismiss([weak = std::weak_ptr(controller)] {
    if (auto self = weak.lock()) self->protectView_->setHidden(true);
  });
}

void HomeTabBarViewController::gotoTag(int tag, HomeBottomTabBar& tabBar) { tabBar.setSelectedIndex(tag); }

void HomeTabBarViewController::tabBar(HomeBottomTabBar& bar, Button& didSelectedItem) {
  // The old target becomes the origin before the new tag is stored. The duration below and
  // didBackFromLogin() both rely on this order.
  fromTag_ = toTag_;
  toTag_ = didSelectedItem.tag();
  auto barRef = std::static_pointer_cast<HomeBottomTabBar>(bar.shared_from_this());
  const Rect target = didSelectedItem.frame();
  // The time grows with the distance: from tag 0 to tag 2 it is two steps, and a second tap on the
  // same tab takes none.
  const double duration = std::abs(fromTag_ - toTag_) * kStepSeconds;
  const std::weak_ptr<HomeTabBarViewController> weak = weak_from_this();
  // The closures hold the bar strongly, so it outlives its own animation, but the controller only
  // weakly.
  platform::ui::animate(
      duration,
      [barRef, target] {
        if (barRef->maskView()) barRef->maskView()->setFrame(target);
      },
      [weak, barRef](bool) {
        auto self = weak.lock();
        if (!self) return;
        HomeBottomTabBar::notifyTabBarSelected(self->toTag_);
        // Read from the bar after the notification, so the screen follows the bar's selection at
        // that moment.
        const int selected = barRef->selectedIndex();
        // This tab leaves the pop-up and shield as they are. The others close the pop-up first and
        // switch screens only when it has gone.
        if (selected == HomeBottomTabBar::kWalletTag) {
          self->presentMoreView();
          return;
        }
        self->tipPopview_->animatedDismiss([weak, selected] {
          auto me = weak.lock();
          if (!me) return;
          me->protectView_->setHidden(true);
          if (selected == HomeBottomTabBar::kCardTag) me->presentHomeView();
          if (selected == HomeBottomTabBar::kMobileBankTag) me->presentTradingQueryView();
          if (selected == HomeBottomTabBar::kLifeTag) me->presentMapView();
        });
      });
}

// The switch itself is left to the delegate; without one a tap moves the bar but shows no other
// screen.
void HomeTabBarViewController::select(int tag) {
  if (auto d = delegate_.lock()) d->selectTag(tag);
}

void HomeTabBarViewController::presentHomeView() { select(HomeBottomTabBar::kCardTag); }
void HomeTabBarViewController::presentTradingQueryView() { select(HomeBottomTabBar::kMobileBankTag); }
void HomeTabBarViewController::presentMapView() { select(HomeBottomTabBar::kLifeTag); }
void HomeTabBarViewController::presentMoreView() { select(HomeBottomTabBar::kWalletTag); }

// Goes back to a screen of the wanted class if the stack has one, so no second copy is pushed.
// Otherwise it clears the stack to the root and pushes a new screen; if the registry cannot create
// it, the root stays.
void HomeTabBarViewController::presentController(
    const std::function<bool(const platform::ui::ViewController&)>& isOfClass, const std::string& className) {
  auto nav = rootNavigation();
  if (!nav) return;
  for (const auto& screen : nav->stack()) {
    if (isOfClass(*screen)) {
      // Popping changes the stack this loop walks through, so the method returns right after it.
      nav->popTo(*screen, false);
      return;
    }
  }
  nav->popToRoot(false);
  if (auto screen = ScreenRegistry::shared().create(className)) nav->push(screen, false);
}

void HomeTabBarViewController::protectViewTouched() {
  const std::weak_ptr<HomeTabBarViewController> weak = weak_from_this();
  tipPopview_->animatedDismiss([weak] {
    if (auto self = weak.lock()) self->protectView_->setHidden(true);
  });
}

void HomeTabBarViewController::tipPopview(HomeMoreTipsPopview& popview, Button& /*didSelectedItem*/) {
  // Copied now because the handler runs later, when the pop-up has closed.
  const int index = popview.selectedIndex();
  const std::weak_ptr<HomeTabBarViewController> weak = weak_from_this();
  tipPopview_->animatedDismiss([weak, index] {
    auto self = weak.lock();
    if (!self) return;
    self->protectView_->setHidden(true);
    using Handler = void (HomeTabBarViewController::*)();
    // The order must match the button tags: tag 3 has the "update" picture and runs
    // handleUpdateClient, tag 7 is the logout.
    static constexpr std::array<Handler, 8> kHandlers{
        &HomeTabBarViewController::handleModifyPassword,    &HomeTabBarViewController::handleUserProfile,
        &HomeTabBarViewController::handleFeedBack,          &HomeTabBarViewController::handleUpdateClient,
        &HomeTabBarViewController::handleStartNuvexaSwiper, &HomeTabBarViewController::handlePresentMap,
        &HomeTabBarViewController::handleAboutUs,           &HomeTabBarViewController::handleLogout};
    if (index >= 0 && index < static_cast<int>(kHandlers.size())) ((*self).*kHandlers[static_cast<size_t>(index)])();
  });
}

void HomeTabBarViewController::push(const std::string& className) {
  auto nav = rootNavigation();
  if (!nav) return;
  if (auto screen = ScreenRegistry::shared().create(className)) nav->push(screen, true);
}

// Serves the first button in both its forms, so the login is checked again at the tap: logged out,
// it opens the login screen.
void HomeTabBarViewController::handleModifyPassword() {
  if (User::currentUser().isLogined()) {
    push("ModifyPasswordViewController");
  } else {
    push(LoginScreen::kClassName);
  }
}

void HomeTabBarViewController::handleUserProfile() { push("SettingListViewController"); }
void HomeTabBarViewController::handleFeedBack() { push("FeedBackViewController"); }

void HomeTabBarViewController::handleUpdateClient() { moreController().handleUpdateClient(); }

void HomeTabBarViewController::handleStartNuvexaSwiper() { moreController().handleStartNuvexaSwiper(); }

// Created at the first use and kept as a member, so the reference stays valid after the call and
// both handlers share one controller.
MoreViewController& HomeTabBarViewController::moreController() {
  if (!moreCtrl_) moreCtrl_ = MoreViewController::create();
  return *moreCtrl_;
}

// Leaves the app for the microblog page; it belongs to the button with the "follow" picture.
void HomeTabBarViewController::handlePresentMap() { platform::ui::Application::shared().openURL(kMicroblogAddress); }
void HomeTabBarViewController::handleAboutUs() { push("AboutUsViewController"); }

void HomeTabBarViewController::handleLogout() {
  // Without this check a call with nobody logged in would still show the logged-out message and
  // clear the stack.
  if (!User::currentUser().isLogined()) return;
  User::currentUser().outOfLogin();
  HudExt::prompt(kLoggedOutToast);
  if (auto nav = rootNavigation()) nav->popToRoot(true);
}

// The first two choices are compared with the titles from HomeDataUtil, the third with a fixed
// class name. Any other text is ignored.
void HomeTabBarViewController::gotoViewOfBoxTitle(const std::string& boxTitle) {
  if (boxTitle == HomeDataUtil::title("UserProfile")) {
    push("UserInfomationViewController");
  } else if (boxTitle == HomeDataUtil::title("ModifyPassword")) {
    push("ModifyPasswordViewController");
  } else if (boxTitle == "HomeTradingQueryViewController") {
    presentTradingQueryView();
  }
}

// Undoes the tab change that led to the login. After a move from tag 0 to tag 2, both tags become
// 0 and the bars are told 0, so the next slide is measured from there.
void HomeTabBarViewController::didBackFromLogin(platform::ui::ViewController& login) {
  // Pops only if the login is still on top; otherwise another screen would be removed in its
  // place.
  if (auto nav = rootNavigation(); nav && nav->topViewController().get() == &login) nav->pop(true);
  toTag_ = fromTag_;
  HomeBottomTabBar::notifyTabBarSelected(fromTag_);
}

}  // namespace nvx
