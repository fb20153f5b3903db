/*
 * Keeps the view tree and what depends on it: layout, coordinates, hit testing, the first
 * responder and a text description. A superview owns its subviews, while the way up is a weak
 * pointer, so walks towards the window lock each step. Many methods use weak_from_this, so a view
 * must be owned by a shared_ptr to be attached or to find its window. The window stores the first
 * responder; views leaving the tree or being hidden give it up by force, while an ordinary change
 * asks both views first.
 */
#include "platform/ui/View.h"

#include <unordered_set>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/foundation/Log.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Window.h"

namespace platform::ui {

View::View(Rect frame) : frame_(frame) {}

std::shared_ptr<View> View::create(Rect frame) { return std::make_shared<View>(frame); }

View::~View() = default;

void View::setFrame(Rect frame) {
  // Only a new size asks for a layout; moving a view leaves the arrangement inside it as it was.
  if (frame.width != frame_.width || frame.height != frame_.height) setNeedsLayout();
  frame_ = frame;
}

void View::markForLayout() {
  // An ancestor flagged already has all of its own ancestors flagged.
  View* v = this;
  std::shared_ptr<View> hold;
  while (v && !v->subtreeNeedsLayout_) {
    v->subtreeNeedsLayout_ = true;
    hold = v->superview_.lock();
    v = hold.get();
  }
}

void View::layoutIfNeeded() {
  // Nothing under this view asked for a layout since the last pass: nothing would run.
  if (!subtreeNeedsLayout_) return;
  auto keep = weak_from_this().lock();
  // The flags are cleared before layoutSubviews runs, so a request made during it, such as adding
  // a subview with a layout pending, survives for the next pass.
  subtreeNeedsLayout_ = false;
  if (needsLayout_) {
    needsLayout_ = false;
    layoutSubviews();
  }
  auto subs = subviews_;   // layout may change the list
  for (const auto& v : subs) v->layoutIfNeeded();
}

void View::setCenter(Point c) {
  Rect f = frame_;
  f.x = c.x - f.width / 2;
  f.y = c.y - f.height / 2;
  setFrame(f);
}

void View::setAlpha(double a) { alpha_ = std::clamp(a, 0.0, 1.0); }

void View::setHidden(bool hidden) {
  if (hidden_ == hidden) return;
  hidden_ = hidden;
  if (!hidden) return;
  // A hidden view keeps no first responder inside it.
  if (auto w = window()) {
    // Forced, because a delegate's refusal must not leave the keyboard's owner inside a hidden
    // view.
    if (auto fr = w->firstResponder(); fr && fr->isDescendantOf(*this)) fr->forceResignFirstResponder();
  }
}

// insertSubview limits the index to the end of the list, so this always means in front of all the
// others, even when the view is already here and is taken out first.
void View::addSubview(const std::shared_ptr<View>& view) { insertSubview(view, subviews_.size() + 1); }

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
  assertMainThread();
  if (!view || view.get() == this) return;
  // Adding an ancestor would close a loop, and the walks up the tree would never end.
  if (isDescendantOf(*view)) {
    log::error("View", "refused to add an ancestor as a subview");
    return;
  }
  // The argument may refer to an element of a subview list, which the removal below changes; from
  // there on only this copy is used.
  std::shared_ptr<View> keep = view;
  // A move within the same superview only reorders the list, so a first responder inside keeps its
  // role.
  if (view->superview_.lock().get() == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it != subviews_.end()) subviews_.erase(it);
  } else {
    view->removeFromSuperview();
  }
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->superview_ = weak_from_this();
  if (keep->subtreeNeedsLayout_) markForLayout();
}

// Leaves the first responder alone; callers deal with that beforehand. Erasing from the list may
// release the last reference to this view, so no member may be used after it.
void View::detachFromSuperview() {
  auto sup = superview_.lock();
  superview_.reset();
  if (!sup) return;
  auto& list = sup->subviews_;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& v) { return v.get() == this; });
  if (it != list.end()) list.erase(it);
}

void View::removeFromSuperview() {
  auto sup = superview_.lock();
  if (!sup) return;
  auto self = weak_from_this().lock();   // the superview may hold the last reference
  // This must precede the detaching: window() climbs the superview links and would no longer find
  // the window.
  if (auto w = window()) {
    if (auto fr = w->firstResponder(); fr && fr->isDescendantOf(*this)) fr->forceResignFirstResponder();
  }
  detachFromSuperview();
}

// Removes many direct subviews in one pass over the list. Pointers that are not subviews of this
// view are ignored.
void View::removeSubviews(const std::vector<const View*>& views) {
  if (views.empty()) return;
  std::unordered_set<const View*> gone(views.begin(), views.end());
  if (auto w = window()) {
    auto fr = w->firstResponder();
    // Climbs from the first responder to the direct subview that contains it; only if that one is
    // leaving must the responder resign.
    for (const View* v = fr.get(); fr && v; v = v->superview_.lock().get()) {
      if (v->superview_.lock().get() == this && gone.count(v)) {
        fr->forceResignFirstResponder();
        break;
      }
    }
  }
  std::vector<std::shared_ptr<View>> removed;  // released only once the list is consistent
  removed.reserve(views.size());
  auto out = subviews_.begin();
  for (auto& v : subviews_) {
    if (gone.count(v.get())) {
      v->superview_.reset();
      removed.push_back(std::move(v));
    } else {
      *out++ = std::move(v);
    }
  }
  // Those that stay were moved forward in order: from A B C D without B and D, A and C come first
  // and the two emptied places are cut off here.
  subviews_.erase(out, subviews_.end());
}

void View::bringSubviewToFront(const View& view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == &view; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.push_back(keep);
}

void View::sendSubviewToBack(const View& view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == &view; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), keep);
}

// The view itself is tried first, then each subview with its whole subtree, from back to front;
// the first match wins.
std::shared_ptr<View> View::viewWithTag(int tag) {
  if (tag_ == tag) return weak_from_this().lock();
  for (const auto& v : subviews_) {
    if (auto found = v->viewWithTag(tag)) return found;
  }
  return nullptr;
}

bool View::isDescendantOf(const View& ancestor) const {
  for (const View* v = this; v;) {
    if (v == &ancestor) return true;
    auto sup = v->superview_.lock();
    v = sup.get();   // the ancestor keeps sup alive while we walk
  }
  return false;
}

// Null when the top-most view is not a Window, or when no shared_ptr owns this view.
std::shared_ptr<Window> View::window() const {
  std::shared_ptr<const View> v = weak_from_this().lock();
  if (!v) return nullptr;
  while (auto sup = v->superview_.lock()) v = sup;
  return std::dynamic_pointer_cast<Window>(std::const_pointer_cast<View>(v));
}

Point View::convertToWindow(Point p) const {
  const View* v = this;
  std::shared_ptr<View> hold;
  while (v) {
    hold = v->superview_.lock();
    if (!hold) break;   // v is the top-most view: its own coordinates are the window's
    // A scrolled view shows its content shifted by the bounds origin: x = 20 in a view at 10
    // scrolled by 5 becomes 20 + 10 - 5 = 25 in its superview.
    Point o = v->boundsOrigin();
    p.x += v->frame_.x - o.x;
    p.y += v->frame_.y - o.y;
    v = hold.get();
  }
  return p;
}

Rect View::frameInWindow() const {
  // Starting at the bounds origin cancels the view's own scrolling, so below the top-most view the
  // result follows the frame, not the content.
  Point o = convertToWindow(boundsOrigin());
  return Rect{o.x, o.y, frame_.width, frame_.height};
}

// The point is in this view's own coordinates. Subviews are tried front to back, and one that
// reaches outside its superview cannot be hit there, since the superview's pointInside comes
// first.
std::shared_ptr<View> View::hitTest(Point p) {
  if (hidden_ || alpha_ < 0.01 || !userInteraction_) return nullptr;
  if (!pointInside(p)) return nullptr;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    const auto& sub = *it;
    Point o = sub->boundsOrigin();   // into the subview's own coordinates
    if (auto hit = sub->hitTest(Point{p.x - sub->frame_.x + o.x, p.y - sub->frame_.y + o.y})) return hit;
  }
  return weak_from_this().lock();
}

bool View::isEffectivelyVisible() const {
  const View* v = this;
  std::shared_ptr<View> hold;
  while (v) {
    if (v->hidden_ || v->alpha_ < 0.01) return false;
    hold = v->superview_.lock();
    v = hold.get();
  }
  return true;
}

bool View::becomeFirstResponder() {
  assertMainThread();
  if (!canBecomeFirstResponder()) return false;
  auto w = window();
  if (!w) return false;
  auto current = w->firstResponder();
  if (current.get() == this) return true;
  auto keep = weak_from_this().lock();
  // The new view is asked before the current one resigns, so a refusal here leaves the present
  // editing untouched.
  if (!willBecomeFirstResponder()) return false;
  if (current && !current->resignFirstResponder()) return false;
  if (window() != w) return false;   // a delegate moved the view away meanwhile
  // Set before didBecomeFirstResponder, so that isFirstResponder() is already true for whatever it
  // calls.
  w->firstResponder_ = weak_from_this();
  didBecomeFirstResponder();
  Keyboard::update();
  return true;
}

bool View::resignFirstResponder() {
  assertMainThread();
  if (!isFirstResponder()) return true;
  if (!canResignFirstResponder()) return false;
  auto keep = weak_from_this().lock();
  if (!willResignFirstResponder()) return false;
  // Without this second look, a delegate that ended the editing inside its answer would cause
  // didResignFirstResponder to run twice.
  if (!isFirstResponder()) return true;   // resigned meanwhile
  if (auto w = window()) w->firstResponder_.reset();
  didResignFirstResponder();
  Keyboard::update();
  return true;
}

// Skips both canResign and willResign, but still runs didResignFirstResponder, so the end of
// editing is told as usual.
void View::forceResignFirstResponder() {
  if (!isFirstResponder()) return;
  auto keep = weak_from_this().lock();
  if (auto w = window()) w->firstResponder_.reset();
  didResignFirstResponder();
  Keyboard::update();
}

bool View::isFirstResponder() const {
  auto w = window();
  return w && w->firstResponder().get() == this;
}

// True also when there was nothing to end; false only when the first responder inside this view
// refuses.
bool View::endEditing(bool force) {
  auto w = window();
  if (!w) return true;
  auto fr = w->firstResponder();
  if (!fr || !fr->isDescendantOf(*this)) return true;
  if (force) {
    fr->forceResignFirstResponder();
    return true;
  }
  return fr->resignFirstResponder();
}

std::string View::formatNumber(double v) {
  if (std::fabs(v - std::round(v)) < 0.005) {
    double r = std::round(v);
    if (r == 0) r = 0;   // no "-0"
    char buf[32];
    // Every frame of every view is written on each render: whole numbers, nearly all of them,
    // go through the integer writer (the same digits "%.0f" gives) instead of the float one.
    if (std::fabs(r) < 9.0e15) {
      const auto written = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(r));
      return std::string(buf, written.ptr);
    }
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  // The value is at least 0.005 from a whole number, so the two decimals are not both zero and
  // trimming stops before the point: "2.50" becomes "2.5".
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

// Line breaks, tabs and quotes are escaped so that a description stays on one line and its text
// has a clear end.
std::string View::quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

// Subclasses change the parts through kind, displayText and describeExtras; the extras come last
// and bring their own leading space, as in " [editing]".
std::string View::describe() const {
  std::string out = kind();
  if (tag_ != 0) out += " tag=" + std::to_string(tag_);
  out += " (" + formatNumber(frame_.x) + "," + formatNumber(frame_.y) + "," + formatNumber(frame_.width) + "," +
         formatNumber(frame_.height) + ")";
  if (auto text = displayText()) out += " " + quote(*text);
  describeExtras(out);
  return out;
}

}  // namespace platform::ui
