/*
 * Holds the application's process-wide state and drives its delegate through the lifecycle.
 * Application answers queries about windows, orientations, URLs and background tasks, while
 * LifecycleDriver plays the system's part and moves the state between Active, Inactive and
 * Background. Each driver call runs its work on the main run loop and waits for it, so state
 * changes and delegate calls are finished when it returns. Calls that wake the application go
 * through leaveBackground first, then hand over their event, then activate.
 */
#include "platform/ui/Application.h"

#include "platform/device/UrlOpener.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/LocalNotificationCenter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

int ApplicationDelegate::supportedInterfaceOrientations(Application&, Window&) {
  return OrientationMask::AllButUpsideDown;
}

Application& Application::shared() { return Process::current().shared<Application>(); }

std::shared_ptr<Window> Application::keyWindow() const { return Window::keyWindow(); }

std::vector<std::shared_ptr<Window>> Application::windows() const { return Window::all(); }

int Application::supportedInterfaceOrientations(Window& window) {
  auto d = delegate_;
  return d ? d->supportedInterfaceOrientations(*this, window) : OrientationMask::AllButUpsideDown;
}

int64_t Application::beginBackgroundTask(std::function<void()> expiry) {
  // Ids only count up, so ending a task twice cannot hit a newer one.
  int64_t id = nextTask_++;
  tasks_[id] = std::move(expiry);
  return id;
}

void Application::endBackgroundTask(int64_t id) { tasks_.erase(id); }

std::vector<int64_t> Application::backgroundTasks() const {
  std::vector<int64_t> ids;
  for (const auto& [id, handler] : tasks_) ids.push_back(id);
  return ids;
}

void Application::registerForRemoteNotifications(int types) { registeredTypes_ = types; }

bool Application::canOpenURL(const std::string& url) const { return UrlOpener::shared().canOpen(url); }

bool Application::openURL(const std::string& url) { return UrlOpener::shared().open(url); }

// --- LifecycleDriver ---

namespace {

// Waiting is what lets the callers capture locals such as result and taken by reference. Work
// running here calls becomeActive and resignActive, which come back to this function, so
// postAndWait has to work from the main loop itself.
void onMain(const std::function<void()>& work) { RunLoop::main().postAndWait(work); }

Application& app() { return Application::shared(); }

std::shared_ptr<ApplicationDelegate> delegate() { return Application::shared().delegate(); }

void activate() {
  Application& a = app();
  if (a.state() == ApplicationState::Active) return;
  LifecycleDriver::becomeActive();
}

}  // namespace

bool LifecycleDriver::launch(const LaunchOptions& options) {
  // Without a delegate the launch counts as successful.
  bool result = true;
  onMain([&] {
    Application& a = app();
    a.state_ = ApplicationState::Inactive;
    a.launched_ = true;
    // The notifications scheduled in earlier runs are armed again from the launch on.
    LocalNotificationCenter::shared();
    if (auto d = delegate()) result = d->didFinishLaunching(a, options);
    // Activation follows didFinishLaunching whatever it returned, so the delegate is Inactive
    // during launch and hears didBecomeActive afterwards.
    activate();
  });
  return result;
}

void LifecycleDriver::becomeActive() {
  onMain([] {
    Application& a = app();
    if (a.state_ == ApplicationState::Active) return;
    a.state_ = ApplicationState::Active;
    if (auto d = delegate()) d->didBecomeActive(a);
  });
}

void LifecycleDriver::resignActive() {
  onMain([] {
    Application& a = app();
    if (a.state_ != ApplicationState::Active) return;
    // Told before the change, so the delegate still sees Active; didBecomeActive, in contrast,
    // comes after its change.
    if (auto d = delegate()) d->willResignActive(a);
    a.state_ = ApplicationState::Inactive;
  });
}

void LifecycleDriver::enterBackground() {
  onMain([] {
    Application& a = app();
    if (a.state_ == ApplicationState::Background) return;
    // An Active application hears willResignActive before didEnterBackground. From Inactive this
    // call does nothing.
    resignActive();
    a.state_ = ApplicationState::Background;
    if (auto d = delegate()) d->didEnterBackground(a);
  });
}

// Moves from Background to Inactive and returns whether it did. The delegate hears
// willEnterForeground while the state is still Background; the caller decides about activation.
bool LifecycleDriver::leaveBackground(Application& a) {
  if (a.state_ != ApplicationState::Background) return false;
  if (auto d = delegate()) d->willEnterForeground(a);
  a.state_ = ApplicationState::Inactive;
  return true;
}

void LifecycleDriver::enterForeground() {
  onMain([] {
    if (leaveBackground(app())) activate();
  });
}

void LifecycleDriver::terminate() {
  onMain([] {
    if (auto d = delegate()) d->willTerminate(app());
  });
}

bool LifecycleDriver::openURL(const std::string& url) {
  bool taken = false;
  onMain([&] {
    Application& a = app();
    leaveBackground(a);
    if (auto d = delegate()) taken = d->openURL(a, url);
    // Opening a URL ends in Active even from Inactive, unlike a notification, which activates only
    // when it brought the application out of the background.
    activate();
  });
  return taken;
}

void LifecycleDriver::deliverNotification(const std::function<void(ApplicationDelegate&, Application&)>& deliver) {
  onMain([&] {
    Application& a = app();
    // Remembers whether this delivery woke the application: one that was Active or Inactive keeps
    // its state.
    bool opened = leaveBackground(a);
    if (auto d = delegate()) deliver(*d, a);
    if (opened) activate();
  });
}

void LifecycleDriver::remotePush(const Json& payload) {
  deliverNotification([&](ApplicationDelegate& d, Application& a) { d.didReceiveRemoteNotification(a, payload); });
}

void LifecycleDriver::localNotification(const Json& userInfo) {
  deliverNotification([&](ApplicationDelegate& d, Application& a) { d.didReceiveLocalNotification(a, userInfo); });
}

void LifecycleDriver::deviceToken(const std::vector<uint8_t>& token) {
  onMain([&] {
    if (auto d = delegate()) d->didRegisterForRemoteNotifications(app(), token);
  });
}

void LifecycleDriver::tokenFailed(const std::string& error) {
  onMain([&] {
    if (auto d = delegate()) d->didFailToRegisterForRemoteNotifications(app(), error);
  });
}

void LifecycleDriver::expireBackgroundTasks() {
  onMain([] {
    Application& a = app();
    auto tasks = a.tasks_;   // handlers end their tasks
    for (auto& [id, handler] : tasks) {
      // Looks in the live map as well: if the handler of task 1 also ends task 2, the copy still
      // lists 2, but its handler must not run. A task whose handler does not end it stays
      // registered.
      if (handler && a.tasks_.count(id)) handler();
    }
  });
}

}  // namespace platform::ui
