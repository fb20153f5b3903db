/*
 * Puts overlays on views as ordinary subviews and takes them off again, at once or after a delay.
 * An overlay is up exactly while it has a superview, so finding overlays means searching the view
 * tree. Two process-wide records stand beside the tree: the hooks that hear text prompts go, and
 * the spinners tied to a screen, which a hook on the screen's release hides.
 */
#include "platform/ui/Hud.h"

#include <unordered_map>

#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

namespace {

// Who hears the prompts as they go (a fresh process starts without any).
struct HudHooks {
  std::vector<std::function<void(const Hud&)>> textShown;
};

// The spinners screens put up on views that outlive them, by screen (a fresh process starts
// without any, and installs its released hook anew).
struct OwnedSpinners {
  // The screen's address serves only as a key and is not followed; weak references leave the
  // overlays' lifetime to the view tree and their holders.
  std::unordered_multimap<const ViewController*, std::weak_ptr<Hud>> byOwner;
  bool hooked = false;
};

void hideWeakly(const std::vector<std::weak_ptr<Hud>>& huds) {
  for (const auto& weak : huds) {
    if (auto hud = weak.lock()) hud->hide(false);
  }
}

// From a screen's destructor, which may run wherever its last holder let it go.
void releaseSpinnersOf(const ViewController* owner) {
  auto* owned = Process::current().sharedIfExists<OwnedSpinners>();
  if (!owned) return;
  auto [first, last] = owned->byOwner.equal_range(owner);
  if (first == last) return;
  std::vector<std::weak_ptr<Hud>> huds;
  for (auto it = first; it != last; ++it) huds.push_back(it->second);
  // Erased after copying, as the iterators die here, and so that a later screen at the same
  // address does not inherit these spinners.
  owned->byOwner.erase(first, last);
  // hide must run on the main thread, so a release elsewhere posts the work; a spinner gone by
  // then is skipped.
  if (RunLoop::main().isMainThread()) {
    hideWeakly(huds);
  } else {
    dispatchMain([huds] { hideWeakly(huds); });
  }
}

// Looks only below the view given: the view itself is not added, even when it is an overlay.
void collect(const View& view, std::vector<std::shared_ptr<Hud>>& out) {
  for (const auto& sub : view.subviews()) {
    if (auto h = std::dynamic_pointer_cast<Hud>(sub)) out.push_back(h);
    collect(*sub, out);
  }
}

}  // namespace

Hud::Hud(Rect frame) : View(frame) {}

std::shared_ptr<Hud> Hud::showOn(View& view, bool) {
  assertMainThread();
  auto hud = std::make_shared<Hud>(view.bounds());
  view.addSubview(hud);
  return hud;
}

std::shared_ptr<Hud> Hud::showOn(View& view, bool animated, const ViewController& owner) {
  auto hud = showOn(view, animated);
  auto& owned = Process::current().shared<OwnedSpinners>();
  // The flag lives in the process's shared state, so the hook goes in once per process, with the
  // first owned spinner.
  if (!owned.hooked) {
    owned.hooked = true;
    ViewController::addReleasedHook(releaseSpinnersOf);
  }
  // Drops entries of destroyed overlays at each new one, or a long-lived screen would gather them
  // until its release.
  std::erase_if(owned.byOwner, [](const auto& entry) { return entry.second.expired(); });
  owned.byOwner.emplace(&owner, hud);
  return hud;
}

int Hud::hideAll(View& view, bool animated) {
  // A list of its own, because each hide takes a subview out of the view being searched.
  auto huds = on(view);
  for (auto& h : huds) h->hide(animated);
  return static_cast<int>(huds.size());
}

std::vector<std::shared_ptr<Hud>> Hud::on(const View& view) {
  std::vector<std::shared_ptr<Hud>> out;
  for (const auto& sub : view.subviews()) {
    if (auto h = std::dynamic_pointer_cast<Hud>(sub)) out.push_back(h);
  }
  return out;
}

int Hud::hideSpinnersWithin(View& root, bool animated) {
  int hidden = 0;
  for (const auto& h : within(root)) {
    if (h->mode() != Mode::Spinner) continue;
    h->hide(animated);
    ++hidden;
  }
  return hidden;
}

std::vector<std::shared_ptr<Hud>> Hud::within(const View& root) {
  std::vector<std::shared_ptr<Hud>> out;
  collect(root, out);
  return out;
}

void Hud::addTextShownHook(std::function<void(const Hud&)> hook) {
  if (hook) Process::current().shared<HudHooks>().textShown.push_back(std::move(hook));
}

void Hud::hide(bool animated) {
  assertMainThread();
  lastHideAnimated_ = animated;
  // Tested before the removal, which clears the superview: a second hide of the same prompt is not
  // heard again.
  if (mode_ == Mode::Text && isShown() && isEffectivelyVisible()) {
    if (auto* hooks = Process::current().sharedIfExists<HudHooks>()) {
      auto heard = hooks->textShown;   // a hook may add hooks
      for (const auto& hook : heard) hook(*this);
    }
  }
  // Follows the hooks, so they see the overlay still in place, and ends the method, as the view
  // may have held the last reference.
  removeFromSuperview();
}

void Hud::hide(bool animated, double delaySeconds) {
  if (delaySeconds <= 0) {
    hide(animated);
    return;
  }
  // The timer does not keep the overlay alive; if it is destroyed before the delay ends, nothing
  // happens.
  std::weak_ptr<View> weak = weak_from_this();
  dispatchAfter(secs(delaySeconds), [weak, animated] {
    if (auto self = std::static_pointer_cast<Hud>(weak.lock())) self->hide(animated);
  });
}

std::optional<std::string> Hud::displayText() const {
  if (label_.empty()) return std::nullopt;
  return label_;
}

void Hud::describeExtras(std::string& out) const {
  out += mode_ == Mode::Spinner ? " mode=spinner" : " mode=text";
  if (!detail_.empty()) out += " detail=" + quote(detail_);
  if (yOffset_ != 0) out += " yOffset=" + formatNumber(yOffset_);
}

}  // namespace platform::ui
