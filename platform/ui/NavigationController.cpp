/*
 * Keeps a stack of screens and shows the top one under a bar built from that screen's navigation
 * item. The calls that change the stack first end a running transition, then edit stack_, and then
 * hand the old and new top to transition(), which sends the appearance callbacks, swaps the views
 * and refreshes the bar. Screens that left keep their parent link until the transition ends. Off
 * screen only the stack, the parent links and the bar change; the view is installed when the
 * controller itself appears.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

namespace platform::ui {
namespace {

constexpr const char* kBackTitle = "返回";

// The button is 20 wider than its text and 30 high; the bar sets its position later.
std::shared_ptr<Button> titleButton(const std::string& title) {
  auto b = Button::create(ButtonType::RoundedRect);
  b->setTitle(title);
  Size text = TextMetrics::measure(title, b->titleFont());
  b->setFrame(Rect{0, 0, text.width + 20, 30});
  return b;
}

}  // namespace

// The stack is set after construction because adopt() needs weak_from_this(), which yields nothing
// until a shared_ptr owns the controller.
std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root) {
  auto nav = std::make_shared<NavigationController>();
  if (root) nav->setViewControllers({std::move(root)}, false);
  return nav;
}

void NavigationController::loadView() {
  auto container = View::create(Screen::applicationFrame());
  // Goes through navigationBar() so that a bar styled before loading is the one installed; only
  // its frame and hidden state are set again.
  auto bar = navigationBar();
  bar->setFrame(Rect{0, 0, container->frame().width, NavigationBar::kHeight});
  bar->setHidden(barHidden_);
  container->addSubview(bar);
  setView(container);
}

// The bar is there from the start, as a phone's is: styling it (a picker's black bar set as its
// owner is built) does not load the controller's view, which would make it the screen last loaded
// while it is on no stack and never shown.
std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
  if (!bar_) {
    // bar_ has to be assigned before updateBar(), which returns at once while there is no bar.
    bar_ = std::make_shared<NavigationBar>(Rect{0, 0, Screen::applicationFrame().width, NavigationBar::kHeight});
    bar_->setHidden(barHidden_);
    updateBar();
  }
  return bar_;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
  return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  if (auto p = presentedViewController()) return p;
  return topViewController();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const {
  if (auto top = topViewController()) return {top};
  return {};
}

// A push or pop still running ends before the controller's own appearance change, so its
// did-callbacks come ahead of the new will-callbacks.
void NavigationController::willBeginAppearanceTransition(bool, bool) { finishPending(pending_); }

// A stack built while off screen gets its view installed and its willShow call here, since
// transition() skips both until the controller is on screen.
void NavigationController::didBeginAppearanceTransition(bool appearing, bool animated) {
  if (!appearing) return;
  auto top = topViewController();
  installTopView();
  if (top && willShow_) willShow_(*this, *top, animated);
  updateBar();
}

std::weak_ptr<NavigationController> NavigationController::weakSelf() {
  return std::static_pointer_cast<NavigationController>(weak_from_this().lock());
}

// The callback holds the controller weakly, so an item does not keep it alive, and raw is only
// compared, not dereferenced. A change to a covered screen's item leaves the bar alone; the bar
// reads it when that screen is on top again.
void NavigationController::adopt(const std::shared_ptr<ViewController>& vc) {
  vc->parent_ = weak_from_this();
  std::weak_ptr<NavigationController> weakNav = weakSelf();
  const ViewController* raw = vc.get();
  vc->navigationItem_.onChange_ = [weakNav, raw] {
    auto nav = weakNav.lock();
    if (nav && nav->topViewController().get() == raw) nav->updateBar();
  };
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> stack, bool animated) {
  assertMainThread();
  std::vector<std::shared_ptr<ViewController>> next;
  for (auto& vc : stack) {
    // The first of two equal entries wins: {A, null, A, B} becomes {A, B}. A screen that belongs
    // to another parent is dropped without a log line.
    if (!vc || vc.get() == this || std::find(next.begin(), next.end(), vc) != next.end()) continue;
    auto parent = vc->parent_.lock();
    if (parent && parent.get() != this) continue;
    next.push_back(vc);
  }
  // Has to come before adopt(): ending a pop clears the popped screen's parent, and if that screen
  // is in the new stack the link must be set again afterwards.
  finishPending(pending_);
  auto from = topViewController();
  std::vector<std::shared_ptr<ViewController>> released;
  for (auto& old : stack_) {
    if (std::find(next.begin(), next.end(), old) == next.end()) released.push_back(old);
  }
  stack_ = std::move(next);
  for (auto& vc : stack_) adopt(vc);
  transition(from, topViewController(), animated, std::move(released));
}

void NavigationController::push(std::shared_ptr<ViewController> vc, bool animated) {
  assertMainThread();
  if (!vc) return;
  // The check runs before the pending transition is ended, so a screen whose animated pop is still
  // running has its parent and is refused.
  if (vc.get() == this || vc->parent_.lock() || vc->presentingViewController() ||
      std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) {
    log::warning("NavigationController", "push " + vc->className() + ": it is already shown elsewhere");
    return;
  }
  finishPending(pending_);
  auto from = topViewController();
  stack_.push_back(vc);
  adopt(vc);
  transition(from, vc, animated, {});
}

std::shared_ptr<ViewController> NavigationController::pop(bool animated) {
  assertMainThread();
  if (stack_.size() < 2) return nullptr;
  finishPending(pending_);
  auto from = stack_.back();
  stack_.pop_back();
  transition(from, stack_.back(), animated, {from});
  return from;
}

// The result is in stack order, lowest first: from R, A, B, C, popping to A returns {B, C}. Only
// C, the old top, gets disappearance callbacks, as B was not showing.
std::vector<std::shared_ptr<ViewController>> NavigationController::popTo(const ViewController& vc, bool animated) {
  assertMainThread();
  auto it = std::find_if(stack_.begin(), stack_.end(), [&](const auto& s) { return s.get() == &vc; });
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  finishPending(pending_);
  std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
  auto from = stack_.back();
  stack_.erase(it + 1, stack_.end());
  transition(from, stack_.back(), animated, popped);
  return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRoot(bool animated) {
  if (stack_.empty()) return {};
  return popTo(*stack_.front(), animated);
}

// Expects stack_ to be changed already. When from and to are the same screen, as when only lower
// screens were replaced, there are no appearance callbacks and no willShow, but the view, the bar
// and the released screens are still dealt with.
void NavigationController::transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                                      bool animated, std::vector<std::shared_ptr<ViewController>> released) {
  lastAnimated_ = animated;
  // Holds the controller through the callbacks below, which could drop the last other reference to
  // it.
  auto keep = weak_from_this().lock();
  bool onScreen = isOnScreen() && from != to;
  if (onScreen) {
    if (from) from->beginAppearanceTransition(false, animated);
    if (to) to->beginAppearanceTransition(true, animated);
  }
  if (isOnScreen()) {
    if (to && willShow_ && from != to) willShow_(*this, *to, animated);
    installTopView();
  }
  if (isViewLoaded()) updateBar();
  // Item changes stop being reported now, while parent_ stays set until the screen's did-disappear
  // has run.
  for (auto& r : released) r->navigationItem_.onChange_ = nullptr;

  std::weak_ptr<NavigationController> weakNav = weakSelf();
  // The closure owns from, to and released, which keeps a popped screen alive until its last
  // callback. The controller is captured weakly so that a running transition does not keep it
  // alive.
  runTransition(
      pending_,
      [weakNav, from, to, onScreen, released = std::move(released)] {
        if (onScreen) {
          if (from) from->endAppearanceTransition();
          if (to) to->endAppearanceTransition();
        }
        auto nav = weakNav.lock();
        for (auto& r : released) {
          // A screen that has gained another parent in the meantime keeps it.
          if (r->parent_.lock() == nav) r->parent_.reset();
        }
      },
      animated && onScreen);
}

// In a 320 by 548 view the screen gets {0, 44, 320, 504}, or the whole view while the bar is
// hidden.
Rect NavigationController::contentFrame() const {
  auto v = viewIfLoaded();
  if (!v) return Rect{};
  Rect b = v->bounds();
  if (barHidden_) return b;
  return Rect{0, NavigationBar::kHeight, b.width, b.height - NavigationBar::kHeight};
}

void NavigationController::installTopView() {
  auto container = viewIfLoaded();
  if (!container) return;
  auto top = topViewController();
  std::shared_ptr<View> topView = top ? top->view() : nullptr;
  // Views of other screens of the stack (or of the screen that just left it) go; what else was put
  // over the container (a progress overlay shown while the new screen loaded) stays above it.
  auto isScreenView = [&](const std::shared_ptr<View>& sub) {
    // A screen just popped is no longer in stack_, so its view is recognised by installedView_.
    if (sub == installedView_.lock()) return true;
    return std::any_of(stack_.begin(), stack_.end(), [&](const auto& vc) { return vc->viewIfLoaded() == sub; });
  };
  // Collected first and removed afterwards, because removing a view changes the subview list being
  // walked.
  std::vector<std::shared_ptr<View>> leave;
  for (const auto& sub : container->subviews()) {
    if (sub != bar_ && sub != topView && isScreenView(sub)) leave.push_back(sub);
  }
  for (auto& v : leave) v->removeFromSuperview();
  if (topView) {
    topView->setFrame(contentFrame());
    // Index 0 puts the screen below the bar and below overlays that were added earlier.
    if (topView->superview() != container) container->insertSubview(topView, 0);
  }
  installedView_ = topView;
}

// Builds new title buttons on each call, so a button taken from the bar earlier may no longer be
// the one shown.
void NavigationController::updateBar() {
  if (!bar_) return;
  auto top = topViewController();
  if (!top) {
    bar_->setTitle("");
    bar_->setItemViews(nullptr, nullptr);
    bar_->setTitleView(nullptr);
    return;
  }
  const NavigationItem& item = top->navigationItem();
  bar_->setTitle(item.title().empty() ? top->title() : item.title());
  std::weak_ptr<NavigationController> weakNav = weakSelf();

  auto itemView = [](const std::shared_ptr<BarButtonItem>& it) -> std::shared_ptr<View> {
    if (!it) return nullptr;
    if (it->customView()) return it->customView();
    auto b = titleButton(it->title());
    b->setEnabled(it->isEnabled());
    std::weak_ptr<BarButtonItem> weakItem = it;
    b->addTarget(nullptr, ControlEvent::TouchUpInside, [weakItem](Control&) {
      if (auto i = weakItem.lock()) i->trigger();
    });
    return b;
  };
  std::shared_ptr<View> left = itemView(item.leftBarButtonItem());
  // A left item of the screen's own takes the place of the back button. The back title falls back
  // from the previous screen's item title to its own title and then to kBackTitle.
  if (!left && stack_.size() > 1 && !item.hidesBackButton()) {
    const auto& prev = stack_[stack_.size() - 2];
    std::string title = prev->navigationItem().title().empty() ? prev->title() : prev->navigationItem().title();
    auto back = titleButton(title.empty() ? kBackTitle : title);
    // The bar belongs to the controller and holds this button, so a strong reference here would be
    // a cycle.
    back->addTarget(nullptr, ControlEvent::TouchUpInside, [weakNav](Control&) {
      if (auto nav = weakNav.lock()) nav->pop(true);
    });
    left = back;
  }
  bar_->setItemViews(left, itemView(item.rightBarButtonItem()));
  bar_->setTitleView(item.titleView());
}

// With no bar yet the flag is only stored, and navigationBar() applies it on creation. The top
// view is resized only if it is loaded and installed here; otherwise installTopView() sizes it
// later.
void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  barHidden_ = hidden;
  if (!bar_) return;
  bar_->setHidden(hidden);
  if (auto top = topViewController(); top && top->isViewLoaded() && top->view()->superview() == viewIfLoaded()) {
    top->view()->setFrame(contentFrame());
  }
}

}  // namespace platform::ui
