/*
 * Loads a screen's view on first use, steps its appearance through will and did callbacks, and
 * puts modal screens over others in a window. Presentation links live on the top-most ancestor:
 * presented_ owns the next screen, presenting_ points back weakly. Presenting and dismissing do
 * their first half at once and leave the rest to a Transition, run immediately or by a run loop
 * timer. A pending transition has to be finished before the same owner starts another, as its end
 * still moves views and sends the did callbacks.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

// Process-wide screen hooks (a fresh process starts without any).
struct ScreenHooks {
  std::vector<std::function<void(ViewController&)>> loaded;
  std::vector<std::function<void(const ViewController*)>> released;
};

}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
  // The holder is created by the first hook added, so a process without hooks gets null here.
  auto* hooks = Process::current().sharedIfExists<ScreenHooks>();
  if (!hooks) return;
  auto released = hooks->released;   // a hook may add hooks
  // The subclass part is already destroyed and className() is pure virtual, so a hook can use the
  // pointer for identity only.
  for (const auto& hook : released) hook(this);
}

void ViewController::addViewLoadedHook(std::function<void(ViewController&)> hook) {
  // An empty function is dropped here, because calling one later would throw
  // std::bad_function_call.
  if (hook) Process::current().shared<ScreenHooks>().loaded.push_back(std::move(hook));
}

void ViewController::addReleasedHook(std::function<void(const ViewController*)> hook) {
  if (hook) Process::current().shared<ScreenHooks>().released.push_back(std::move(hook));
}

std::shared_ptr<View> ViewController::view() {
  // A call made from inside loadView() gets whatever is set so far, possibly null, instead of
  // starting the load again.
  if (view_ || loading_) return view_;
  assertMainThread();
  loading_ = true;
  loadView();
  // An override may return without calling setView(); the fallback keeps the result non-null for
  // callers that dereference it.
  if (!view_) {
    log::warning("ViewController", className() + ": loadView set no view; a plain view is used");
    view_ = View::create(Screen::bounds());
  }
  loading_ = false;
  auto keep = weak_from_this().lock();   // a hook or viewDidLoad may drop the last owner
  if (auto* hooks = Process::current().sharedIfExists<ScreenHooks>()) {
    // Iterating over a copy also means that a hook added during this pass first runs for the next
    // screen loaded.
    auto loaded = hooks->loaded;
    for (const auto& hook : loaded) hook(*this);
  }
  viewDidLoad();
  return view_;
}

void ViewController::loadView() { view_ = View::create(Screen::bounds()); }

void ViewController::setTitle(std::string title) {
  title_ = std::move(title);
  navigationItem_.changed();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // The walk starts at the parent, so a navigation controller does not find itself.
  for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  }
  return nullptr;
}

bool ViewController::isOnNavigationStack() const {
  auto navigation = navigationController();
  if (!navigation) return false;
  for (const auto& screen : navigation->stack()) {
    if (screen.get() == this) return true;
  }
  return false;
}

std::shared_ptr<ViewController> ViewController::hostController() {
  // Null when no shared_ptr owns this screen, or when it is already being destroyed; presenting
  // and dismissing then do nothing.
  std::shared_ptr<ViewController> c = weak_from_this().lock();
  if (!c) return nullptr;
  while (auto p = c->parent_.lock()) c = p;
  return c;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
  auto host = const_cast<ViewController*>(this)->hostController();
  return host ? host->presented_ : presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
  auto host = const_cast<ViewController*>(this)->hostController();
  return host ? host->presenting_.lock() : presenting_.lock();
}

// Example: A presents a navigation controller whose stack is N, P, and that controller presents M.
// The loop goes from A to the navigation controller to M; without M it would end at P.
std::shared_ptr<ViewController> ViewController::frontOf(std::shared_ptr<ViewController> root) {
  auto screen = std::move(root);
  while (screen) {
    if (auto presented = screen->presentedViewController()) {
      screen = std::move(presented);
      continue;
    }
    auto navigation = std::dynamic_pointer_cast<NavigationController>(screen);
    if (!navigation || !navigation->topViewController()) break;
    screen = navigation->topViewController();
  }
  return screen;
}

void ViewController::finishPending(std::shared_ptr<Transition>& slot) {
  if (!slot) return;
  // The slot is emptied before finish() because the end may run a completion that starts a new
  // transition in this same slot.
  auto pending = std::move(slot);
  slot.reset();
  pending->finish();
}

// When animated, the slot and the timer share one Transition: whichever calls finish() first runs
// the end, and the other finds done set. When not animated, the end runs inside this call and the
// slot is left alone.
void ViewController::runTransition(std::shared_ptr<Transition>& slot, std::function<void()> end, bool animated) {
  auto t = std::make_shared<Transition>();
  t->end = std::move(end);
  if (!animated) {
    t->finish();
    return;
  }
  slot = t;
  dispatchAfter(secs(kTransitionSeconds), [t] { t->finish(); });
}

void ViewController::presentModal(std::shared_ptr<ViewController> vc, bool animated, std::function<void()> completion) {
  assertMainThread();
  auto host = hostController();
  if (!vc || !host) return;   // screens are shared objects (make_shared / create)
  // Links must form a single chain, so a screen that is a child, is already presented or itself
  // presents something is turned away.
  if (vc == host || vc->parent_.lock() || vc->presenting_.lock() || vc->presented_) {
    log::warning("ViewController", "present " + vc->className() + ": it is already shown elsewhere");
    return;
  }
  finishPending(host->modalTransition_);
  // Tested after finishPending(), since a completion run there may have presented another screen.
  if (host->presented_) {
    log::warning("ViewController", "present " + vc->className() + ": " + host->className() + " already presents " +
                                       host->presented_->className());
    return;
  }
  host->presented_ = vc;
  vc->presenting_ = host;
  // Read before the transition begins, which would already turn it false.
  bool onScreen = host->isOnScreen();
  auto hostView = host->viewIfLoaded();
  auto window = hostView ? hostView->window() : nullptr;

  // The host hears will-disappear before vc->view() may load the new view, so loadView and
  // viewDidLoad come after it.
  if (onScreen) host->beginAppearanceTransition(false, animated);
  auto modalView = vc->view();
  if (window) {
    modalView->setFrame(Screen::applicationFrame());
  } else if (hostView) {
    modalView->setFrame(hostView->frame());
  }
  if (onScreen) vc->beginAppearanceTransition(true, animated);
  if (window) window->addSubview(modalView);

  // A strong host here would make a cycle through its modalTransition_ that survives if the end
  // never runs.
  std::weak_ptr<View> weakHostView = hostView;
  std::weak_ptr<Window> weakWindow = window;
  std::weak_ptr<ViewController> weakHost = host;   // the transition is kept by the host
  runTransition(
      host->modalTransition_,
      [weakHost, vc, weakHostView, weakWindow, onScreen, completion = std::move(completion)] {
        auto host = weakHost.lock();
        // The presenting screen's view leaves the window while it is covered.
        auto hv = weakHostView.lock();
        auto w = weakWindow.lock();
        // Checked again because the links or views may have changed during the animation. If a
        // dismissal cuts it short, this still runs first and takes the view out, and the dismissal
        // then inserts it again.
        if (host && hv && w && host->presented_ == vc && hv->superview() == w) hv->removeFromSuperview();
        if (onScreen) {
          if (host) host->endAppearanceTransition();
          vc->endAppearanceTransition();
        }
        if (completion) completion();
      },
      animated);
}

void ViewController::dismissModal(bool animated, std::function<void()> completion) {
  assertMainThread();
  auto host = hostController();
  if (!host) return;
  // In a chain A, B, C, calling this on A removes B and C, on B removes C, and on C removes C with
  // B as the presenter.
  std::shared_ptr<ViewController> presenter = host->presented_ ? host : host->presenting_.lock();
  if (!presenter || !presenter->presented_) {
    log::warning("ViewController", "dismiss: " + className() + " presents nothing and is not presented");
    return;
  }
  finishPending(presenter->modalTransition_);
  // A completion run by the line above may already have dismissed it.
  if (!presenter->presented_) return;
  // Everything presented above the presenter goes; only the top one sees the transition.
  std::vector<std::shared_ptr<ViewController>> chain;
  // Pending work of m is finished before m->presented_ is read, as its completion may change that
  // link.
  for (auto m = presenter->presented_; m; m = m->presented_) {
    finishPending(m->modalTransition_);
    chain.push_back(m);
  }
  auto top = chain.back();
  auto topView = top->viewIfLoaded();
  auto window = topView ? topView->window() : nullptr;
  bool onScreen = top->isOnScreen();

  if (onScreen) top->beginAppearanceTransition(false, animated);
  // The chain vector owns the screens, so cutting the links destroys none of them yet. The top
  // one's presented_ is already null, which is what ended the walk.
  for (auto& m : chain) {
    m->presenting_.reset();
    if (m != top) m->presented_.reset();
  }
  presenter->presented_.reset();
  if (onScreen) presenter->beginAppearanceTransition(true, animated);
  // The presenter's view comes back right under the one that leaves.
  if (window) {
    auto pv = presenter->view();
    if (pv->superview() != window) {
      const auto& subs = window->subviews();
      size_t index = subs.size();
      for (size_t i = 0; i < subs.size(); ++i) {
        // Inserting at the leaving view's index pushes that view up by one: with it at 1, the
        // presenter's view takes 1 and it moves to 2. If it is not a direct subview, the index
        // stays at the end.
        if (subs[i] == topView) index = i;
      }
      window->insertSubview(pv, index);
    }
  }
  std::weak_ptr<ViewController> weakPresenter = presenter;   // the transition is kept by the presenter
  runTransition(
      presenter->modalTransition_,
      [weakPresenter, chain, top, onScreen, completion = std::move(completion)] {
        for (auto& m : chain) {
          // Views whose superview is not a window stay where they are.
          if (auto v = m->viewIfLoaded(); v && std::dynamic_pointer_cast<Window>(v->superview())) v->removeFromSuperview();
        }
        if (onScreen) {
          top->endAppearanceTransition();
          if (auto presenter = weakPresenter.lock()) presenter->endAppearanceTransition();
        }
        if (completion) completion();
      },
      animated);
}

// Repeating the current direction does nothing, but reversing midway is allowed: Appearing can
// turn to Disappearing, and the end then reports did-disappear alone.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  assertMainThread();
  if (appearing) {
    if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
  } else {
    if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
  }
  auto keep = weak_from_this().lock();
  willBeginAppearanceTransition(appearing, animated);
  lastAnimated_ = animated;
  if (appearing) {
    // Loaded before the state changes, so viewDidLoad() runs before viewWillAppear() and still
    // sees isOnScreen() as false.
    view();
    appearance_ = Appearance::Appearing;
    viewWillAppear(animated);
  } else {
    appearance_ = Appearance::Disappearing;
    viewWillDisappear(animated);
  }
  for (auto& child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
  didBeginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
  auto keep = weak_from_this().lock();
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(lastAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(lastAnimated_);
  } else {
    // With no transition begun, the children are not told either.
    return;
  }
  for (auto& child : appearanceChildren()) child->endAppearanceTransition();
}

}  // namespace platform::ui
