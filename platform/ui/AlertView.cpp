/*
 * Builds alerts out of labels and buttons and stacks them in one shared alert window. A
 * per-process registry holds the shown alerts, oldest first, together with that window; its
 * references keep them alive. show() lays the alert out, hides the older ones and adds it to the
 * window, creating the window for the first alert. A tap comes back through
 * dismissWithClickedButtonIndex, which tells the listeners, takes the alert out and either
 * uncovers the newest one left or drops the window.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

#include "platform/foundation/Process.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

// The alerts shown and the window they are in (while there is any).
struct AlertRegistry {
  std::vector<std::shared_ptr<AlertView>> shown;
  std::shared_ptr<Window> window;
};

// Who hears the alerts as they are shown.
struct AlertHooks {
  std::vector<std::function<void(const AlertView&)>> shown;
};

AlertRegistry& alerts() { return Process::current().shared<AlertRegistry>(); }

constexpr double kAlertPad = 16;
constexpr double kAlertGap = 8;
constexpr double kAlertButtonHeight = 44;
constexpr Font kAlertTitleFont = Font::boldSystem(18);
constexpr Font kAlertMessageFont = Font::system(16);

}  // namespace

AlertView::AlertView(std::string title, std::string message, std::optional<std::string> cancelTitle,
                     std::vector<std::string> otherTitles)
    : title_(std::move(title)), message_(std::move(message)) {
  if (cancelTitle) {
    hasCancel_ = true;
    buttons_.push_back(std::move(*cancelTitle));
  }
  for (auto& t : otherTitles) buttons_.push_back(std::move(t));
}

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
                                             std::optional<std::string> cancelTitle,
                                             std::vector<std::string> otherTitles) {
  return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(cancelTitle),
                                     std::move(otherTitles));
}

int AlertView::addButton(std::string title) {
  buttons_.push_back(std::move(title));
  return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttons_[static_cast<size_t>(index)];
}

std::optional<int> AlertView::indexOfButton(std::string_view title) const {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i] == title) return static_cast<int>(i);
  }
  return std::nullopt;
}

void AlertView::setButtonCallback(int index, std::function<void()> callback) {
  if (callback) {
    buttonCallbacks_[index] = std::move(callback);
  } else {
    buttonCallbacks_.erase(index);
  }
}

void AlertView::layout() {
  // Loops over a copy, because removing a subview changes the list being walked. Starting from
  // nothing lets an alert be shown again with changed texts or added buttons.
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews())) sub->removeFromSuperview();
  // 284 - 2 * 16 = 252 points for texts and buttons.
  const double inner = kWidth - 2 * kAlertPad;
  double y = kAlertPad;
  if (!title_.empty()) {
    Size s = TextMetrics::measure(title_, kAlertTitleFont, Size{inner, 0});
    auto label = Label::create(Rect{kAlertPad, y, inner, s.height}, title_);
    label->setFont(kAlertTitleFont);
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    addSubview(label);
    y += s.height + kAlertGap;
  }
  if (!message_.empty()) {
    Size s = TextMetrics::measure(message_, kAlertMessageFont, Size{inner, 0});
    auto label = Label::create(Rect{kAlertPad, y, inner, s.height}, message_);
    label->setFont(kAlertMessageFont);
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    addSubview(label);
    y += s.height + kAlertGap;
  }
  y += kAlertGap;
  // The button handlers hold the alert weakly: the alert owns its buttons, so a strong reference
  // would form a cycle and keep it alive for good.
  std::weak_ptr<View> weak = weak_from_this();
  auto addButtonView = [&](int index, Rect frame) {
    auto b = Button::create(frame, ButtonType::RoundedRect);
    b->setTitle(buttons_[static_cast<size_t>(index)]);
    b->addTarget(nullptr, ControlEvent::TouchUpInside, [weak, index](Control&) {
      if (auto self = std::static_pointer_cast<AlertView>(weak.lock())) self->dismissWithClickedButtonIndex(index, true);
    });
    addSubview(b);
  };
  int n = numberOfButtons();
  if (n > 0 && n <= 2) {
    // One or two buttons share a row. For two, w = (252 - 8) / 2 = 122, with left edges at 16 and
    // 16 + 122 + 8 = 146.
    double w = (inner - kAlertGap * (n - 1)) / n;
    for (int i = 0; i < n; ++i) addButtonView(i, Rect{kAlertPad + i * (w + kAlertGap), y, w, kAlertButtonHeight});
    y += kAlertButtonHeight;
  } else if (n > 2) {
    for (int i = 0; i < n; ++i) {
      addButtonView(i, Rect{kAlertPad, y, inner, kAlertButtonHeight});
      // The gap goes between buttons only: three of them take 52 + 52 + 44 = 148.
      y += kAlertButtonHeight + (i + 1 < n ? kAlertGap : 0);
    }
  }
  double height = y + kAlertPad;
  Rect screen = Screen::bounds();
  setFrame(Rect{(screen.width - kWidth) / 2, std::round((screen.height - height) / 2), kWidth, height});
}

void AlertView::show() {
  assertMainThread();
  // A null self means that no shared_ptr owns the alert, so the registry could not keep it alive.
  auto self = std::static_pointer_cast<AlertView>(weak_from_this().lock());
  if (visible_ || !self) return;   // alerts are shared objects (create)
  AlertRegistry& reg = alerts();
  if (!reg.window) {
    reg.window = Window::create(Screen::bounds());
    reg.window->setWindowLevel(WindowLevel::Alert);
    reg.window->setBackgroundColor(Color::black().withAlpha(0.4));
  }
  layout();
  // Only the newest alert is visible; dismissal uncovers the last one left in the list.
  for (auto& older : reg.shown) older->setHidden(true);
  visible_ = true;
  setHidden(false);
  reg.shown.push_back(self);
  reg.window->addSubview(self);
  reg.window->setHidden(false);
  // Hooks run last, when the alert is fully registered, so a hook sees it as visible.
  if (auto* hooks = Process::current().sharedIfExists<AlertHooks>()) {
    auto heard = hooks->shown;   // a hook may add hooks
    for (const auto& hook : heard) hook(*this);
  }
}

void AlertView::addShownHook(std::function<void(const AlertView&)> hook) {
  if (hook) Process::current().shared<AlertHooks>().shown.push_back(std::move(hook));
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated) {
  assertMainThread();
  if (!visible_) return;
  // Cleared before anyone is told, so a handler that dismisses this alert again returns at the
  // check above and nobody hears twice.
  visible_ = false;
  // Holds the alert until the end of the method, since the registry may have the last other
  // reference and gives it up below.
  auto self = std::static_pointer_cast<AlertView>(weak_from_this().lock());

  if (auto d = delegate_.lock()) d->alertViewClickedButtonAtIndex(*this, index);
  // Runs a copy, so a handler may replace the callback while it is running.
  if (auto f = onClicked_) f(*this, index);
  if (auto it = buttonCallbacks_.find(index); it != buttonCallbacks_.end()) {
    auto f = it->second;
    f();
  }

  AlertRegistry& reg = alerts();
  // Erased by value, not popped from the end: a clicked handler may have shown a newer alert, and
  // older ones can be dismissed from below.
  std::erase(reg.shown, self);
  removeFromSuperview();
  if (!reg.shown.empty()) {
    reg.shown.back()->setHidden(false);
  } else if (reg.window) {
    // The registry lets go of the window before it is hidden, so the next show() creates a new
    // one.
    auto window = std::move(reg.window);
    reg.window.reset();
    window->setHidden(true);
  }

  // The delegate is locked again because it may have been released or replaced during the clicked
  // calls.
  if (auto d = delegate_.lock()) d->alertViewDidDismissWithButtonIndex(*this, index);
  if (auto f = onDismissed_) f(*this, index);
}

std::vector<std::shared_ptr<AlertView>> AlertView::visible() {
  // Asking for the list does not create a registry when no alert was ever shown.
  auto* reg = Process::current().sharedIfExists<AlertRegistry>();
  return reg ? reg->shown : std::vector<std::shared_ptr<AlertView>>{};
}

std::shared_ptr<AlertView> AlertView::top() {
  auto list = visible();
  return list.empty() ? nullptr : list.back();
}

void AlertView::dismissAll() {
  // Walks a snapshot, since each dismissal edits the registry. An alert already dismissed by an
  // earlier handler is skipped by its visible_ check, and one shown by a handler meanwhile stays
  // up.
  for (auto& alert : visible()) alert->dismissWithClickedButtonIndex(0, false);
}

}  // namespace platform::ui
