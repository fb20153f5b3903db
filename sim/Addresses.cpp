#include "sim/Addresses.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/MapView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace nvx::sim {
namespace {

using platform::ui::View;

// A text as an action line writes it: a line break as "\n", blanks at its end left out (a line
// of a script ends at its last letter), blanks before it kept.
std::string oneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  return out;
}

// Where a user touches a view once it is in reach: a view a scroll view would first bring into
// view (a tap scrolls to it) lies, after that scroll, this far from where it lies now; the scroll
// view that moves (none when the view shows already).
struct Reveal {
  platform::ui::Point shift;
  std::shared_ptr<platform::ui::ScrollView> scroll;
};

Reveal revealOf(const View& view) {
  const platform::ui::Rect f = view.frameInWindow();
  for (auto sup = view.superview(); sup; sup = sup->superview()) {
    auto scroll = std::dynamic_pointer_cast<platform::ui::ScrollView>(sup);
    if (!scroll || !scroll->isScrollEnabled()) continue;
    const platform::ui::Rect port = scroll->frameInWindow();
    if (f.midX() >= port.minX() && f.midX() <= port.maxX() && f.midY() >= port.minY() && f.midY() <= port.maxY()) continue;
    const platform::ui::Point o = scroll->contentOffset();
    const platform::ui::Point next =
        scroll->offsetRevealing(platform::ui::Rect{f.x - port.x + o.x, f.y - port.y + o.y, f.width, f.height});
    return Reveal{platform::ui::Point{o.x - next.x, o.y - next.y}, scroll};
  }
  return {};
}

// Whether a touch at the point of the view (window coordinates, where the view lies now) reaches
// it. A view that must first be scrolled into view is reached when nothing covers its scroll view
// where it would then lie (a list laid over a pager covers every page); a control inside it takes
// the touch unless allowControls.
bool touchAt(const View& view, platform::ui::Point at, bool allowControls) {
  auto window = view.window();
  if (!window) return false;
  const Reveal reveal = revealOf(view);
  const platform::ui::Point p{window->frame().x + at.x + reveal.shift.x, window->frame().y + at.y + reveal.shift.y};
  auto hit = platform::ui::Window::hitTestScreen(p);
  if (reveal.scroll) {
    if (!hit || !hit->isDescendantOf(*reveal.scroll)) return false;
    // What of the view itself takes the touch there once it shows.
    const platform::ui::Rect f = view.frameInWindow();
    const platform::ui::Point o = view.boundsOrigin();
    hit = std::const_pointer_cast<View>(view.shared_from_this())->hitTest(platform::ui::Point{at.x - f.x + o.x, at.y - f.y + o.y});
  }
  if (!hit || !hit->isDescendantOf(view)) return false;
  for (const View* v = hit.get(); !allowControls && v && v != &view; v = v->superview().get()) {
    if (dynamic_cast<const platform::ui::Control*>(v)) return false;
  }
  return true;
}

// Whether a touch at the control's centre reaches it.
bool touchReaches(const platform::ui::Control& control) {
  const platform::ui::Rect f = control.frameInWindow();
  return touchAt(control, platform::ui::Point{f.midX(), f.midY()}, true);
}

// Whether a touch on the row reaches the row itself (not a control laid over it, nor a keyboard,
// an alert or a panel over the list) at one of the places a user touches a row: its middle, then
// further left.
bool rowTakesTouch(const platform::ui::TableViewCell& cell) {
  const platform::ui::Rect f = cell.frameInWindow();
  for (double at : {0.5, 0.25, 0.05}) {
    if (touchAt(cell, platform::ui::Point{f.x + f.width * at, f.midY()}, false)) return true;
  }
  return false;
}

std::string withoutColon(std::string text) {
  for (std::string_view colon : {"：", ":"}) {
    if (text.size() > colon.size() && text.ends_with(colon)) text.resize(text.size() - colon.size());
  }
  return text;
}

std::shared_ptr<platform::ui::TableViewCell> cellOf(const View& view) {
  for (auto p = view.superview(); p; p = p->superview()) {
    if (auto cell = std::dynamic_pointer_cast<platform::ui::TableViewCell>(p)) return cell;
  }
  return nullptr;
}

// The label that names a field or a switch: the nearest one on its line, to its left.
std::optional<std::string> labelBeside(const View& view, const platform::ui::Inspector& inspector) {
  const platform::ui::Rect at = view.frameInWindow();
  std::optional<std::string> best;
  double bestDistance = 0;
  for (const auto& v : inspector.findAll([](const View& v) { return dynamic_cast<const platform::ui::Label*>(&v) != nullptr; })) {
    const auto& label = static_cast<const platform::ui::Label&>(*v);
    if (label.text().empty()) continue;
    const platform::ui::Rect f = label.frameInWindow();
    if (f.maxY() < at.minY() || f.minY() > at.maxY() || f.minX() > at.minX()) continue;
    const double distance = std::abs(at.minX() - f.maxX());
    if (!best || distance < bestDistance) {
      best = withoutColon(label.text());
      bestDistance = distance;
    }
  }
  return best;
}

// How many labels show the text (with or without a colon).
size_t labelsShowing(const std::string& text, const platform::ui::Inspector& inspector) {
  return inspector
      .findAll([&](const View& v) {
        auto label = dynamic_cast<const platform::ui::Label*>(&v);
        return label && withoutColon(label->text()) == text;
      })
      .size();
}

// The first text a row shows (its labels, back to front), which `tap` finds the row by.
std::optional<std::string> firstTextIn(const View& view) {
  if (dynamic_cast<const platform::ui::Control*>(&view) == nullptr && view.isEffectivelyVisible()) {
    if (auto text = view.displayText(); text && !text->empty()) return text;
  }
  for (const auto& sub : view.subviews()) {
    if (auto text = firstTextIn(*sub)) return text;
  }
  return std::nullopt;
}

// Where a view's text is drawn: a label wider than its text draws it at one side (a clear button
// over "查看手续费规则" covers the words, not the empty rest of the label's frame).
platform::ui::Rect drawnText(const View& view, const std::string& text) {
  platform::ui::Rect t = view.frameInWindow();
  auto label = dynamic_cast<const platform::ui::Label*>(&view);
  if (!label) return t;
  const double width = std::min(t.width, platform::ui::TextMetrics::measure(text, label->font()).width);
  switch (label->textAlignment()) {
    case platform::ui::TextAlignment::Left: break;
    case platform::ui::TextAlignment::Center: t.x += (t.width - width) / 2; break;
    case platform::ui::TextAlignment::Right: t.x += t.width - width; break;
  }
  t.width = width;
  return t;
}

// What a view shows a user, and where it is drawn in its window.
struct Shown {
  std::string what;
  platform::ui::Rect drawn;
};

// What a user sees through a button that shows nothing itself: the first view (in window order)
// that shows something (`shows`) drawn under the button (`under`, given the drawn place and the
// button's frame), where a touch on the middle of it reaches the button.
std::optional<std::string> seenThrough(const platform::ui::Button& button,
                                       const std::function<std::optional<Shown>(const View&)>& shows,
                                       bool (*under)(const platform::ui::Rect& drawn, const platform::ui::Rect& button)) {
  auto window = button.window();
  if (!window) return std::nullopt;
  const platform::ui::Rect f = button.frameInWindow();
  std::optional<std::string> found;
  std::function<void(const View&)> visit = [&](const View& v) {
    if (found || !v.isEffectivelyVisible()) return;
    if (auto shown = shows(v); shown && under(shown->drawn, f)) {
      const platform::ui::Rect& t = shown->drawn;
      auto hit = platform::ui::Window::hitTestScreen(
          platform::ui::Point{window->frame().x + t.midX(), window->frame().y + t.midY()});
      if (hit && hit->isDescendantOf(button)) found = shown->what;
    }
    for (const auto& sub : v.subviews()) visit(*sub);
  };
  visit(*window);
  return found;
}

// A text a user reads through a button that shows nothing itself (a clear button laid over a
// label): tapping the text is tapping the button.
std::optional<std::string> textUnder(const platform::ui::Button& button) {
  return seenThrough(
      button,
      [](const View& v) -> std::optional<Shown> {
        if (dynamic_cast<const platform::ui::Control*>(&v) != nullptr) return std::nullopt;
        auto text = v.displayText();
        if (!text || text->empty()) return std::nullopt;
        return Shown{*text, drawnText(v, *text)};
      },
      [](const platform::ui::Rect& t, const platform::ui::Rect& f) {
        return t.midX() >= f.minX() && t.midX() <= f.maxX() && t.midY() >= f.minY() && t.midY() <= f.maxY();
      });
}

// A picture a user sees through a button that shows nothing itself (a clear button laid over a
// radio mark): tapping the picture is tapping the button. Only a picture that lies within the
// button counts, not a background the button merely stands on.
std::optional<std::string> pictureUnder(const platform::ui::Button& button) {
  return seenThrough(
      button,
      [](const View& v) -> std::optional<Shown> {
        auto picture = dynamic_cast<const platform::ui::ImageView*>(&v);
        if (!picture || !picture->image() || picture->image()->name.empty()) return std::nullopt;
        return Shown{picture->image()->name, v.frameInWindow()};
      },
      [](const platform::ui::Rect& t, const platform::ui::Rect& f) {
        return t.minX() >= f.minX() && t.maxX() <= f.maxX() && t.minY() >= f.minY() && t.maxY() <= f.maxY();
      });
}

// A button that shows nothing (no title, picture or text under it): a user cannot find it either.
bool showsNothing(const platform::ui::Button& button) {
  auto title = button.displayText();
  return (!title || title->empty()) && !button.currentImage() && !button.currentBackgroundImage() &&
         button.tag() == 0 && !textUnder(button) && !pictureUnder(button);
}

// The texts of a page's links a user can follow by their text, each once, in page order: not an
// empty text, nor one that names links to different addresses.
std::vector<std::string> followableLinks(const platform::ui::WebView& web) {
  std::vector<std::string> texts;
  std::map<std::string, std::string> hrefs;
  std::map<std::string, bool> ambiguous;
  for (const auto& link : web.links()) {
    const std::string text = oneLine(link.text);
    if (text.empty() || text != link.text) continue;   // a text no line can hold as it is
    auto [at, fresh] = hrefs.emplace(text, link.href);
    if (fresh) {
      texts.push_back(text);
    } else if (at->second != link.href) {
      ambiguous[text] = true;
    }
  }
  std::erase_if(texts, [&](const std::string& text) { return ambiguous.contains(text); });
  return texts;
}

}  // namespace

bool isActionable(const View& view) {
  if (!view.isEffectivelyVisible()) return false;
  if (auto button = dynamic_cast<const platform::ui::Button*>(&view); button && showsNothing(*button)) return false;
  if (auto control = dynamic_cast<const platform::ui::Control*>(&view)) {
    // A control under another view (an advert behind a page, a button under the keyboard) is
    // out of a user's reach.
    return control->isEnabled() && control->acceptsTouches() && touchReaches(*control);
  }
  if (auto cell = dynamic_cast<const platform::ui::TableViewCell*>(&view)) {
    if (!cell->isUserInteractionEnabled() || !rowTakesTouch(*cell)) return false;
    if (cell->selectionStyle() != platform::ui::TableViewCellSelectionStyle::None) return true;
    // A row that does not light up still answers a tap when its table takes taps: one that
    // shows a text is marked by it.
    auto table = cell->tableView();
    return table && table->allowsSelection() && firstTextIn(*cell).has_value();
  }
  if (auto web = dynamic_cast<const platform::ui::WebView*>(&view)) {
    // A link is followed by a touch on the page (its centre: a keyboard over it stops that).
    const platform::ui::Rect f = web->frameInWindow();
    return web->isUserInteractionEnabled() && !followableLinks(*web).empty() &&
           touchAt(*web, platform::ui::Point{f.midX(), f.midY()}, true);
  }
  return false;
}

std::optional<std::string> addressOf(const View& view, const platform::ui::Inspector& inspector) {
  if (auto field = dynamic_cast<const platform::ui::TextField*>(&view)) {
    if (!field->placeholder().empty()) return "type " + field->placeholder();
    // `type` finds a field by a label only when no other label shows the same text.
    if (auto label = labelBeside(view, inspector); label && labelsShowing(*label, inspector) == 1) {
      return "type " + *label;
    }
    if (field->tag() != 0) return "type #" + std::to_string(field->tag());
    return std::nullopt;
  }
  if (dynamic_cast<const platform::ui::Switch*>(&view)) {
    if (auto cell = cellOf(view)) {
      if (auto text = firstTextIn(*cell)) return "toggle " + withoutColon(*text);
    }
    if (auto label = labelBeside(view, inspector)) return "toggle " + *label;
    return std::nullopt;
  }
  if (auto segments = dynamic_cast<const platform::ui::SegmentedControl*>(&view)) {
    auto title = segments->numberOfSegments() > 0 ? segments->titleForSegment(0) : std::nullopt;
    if (!title || title->empty()) return std::nullopt;
    return "segment " + *title;
  }
  if (auto pin = dynamic_cast<const platform::ui::AnnotationView*>(&view)) {
    auto title = pin->displayText();
    if (!title || title->empty()) return std::nullopt;
    if (pin->canShowCallout() && pin->rightCalloutAccessoryView()) return "callout " + *title;
    return "tap " + *title;
  }
  if (auto button = dynamic_cast<const platform::ui::Button*>(&view)) {
    if (auto title = button->displayText(); title && !title->empty()) return "tap " + oneLine(*title);
    if (button->tag() != 0) return "tap #" + std::to_string(button->tag());
    if (auto image = button->currentImage(); image && !image->name.empty()) return "tap image:" + image->name;
    if (auto image = button->currentBackgroundImage(); image && !image->name.empty()) return "tap image:" + image->name;
    if (auto text = textUnder(*button)) return "tap " + oneLine(*text);
    if (auto picture = pictureUnder(*button)) return "tap image:" + *picture;
    return std::nullopt;
  }
  if (dynamic_cast<const platform::ui::Control*>(&view)) {
    if (view.tag() != 0) return "tap #" + std::to_string(view.tag());
    // A control that draws its own text (a digit ball): a user taps what it shows.
    if (auto text = view.displayText(); text && !text->empty()) return "tap " + oneLine(*text);
    return std::nullopt;
  }
  if (auto cell = dynamic_cast<const platform::ui::TableViewCell*>(&view)) {
    if (auto text = firstTextIn(view)) return "tap " + oneLine(*text);
    // A row of pictures only: its number in the one list on the screen.
    auto path = cell->indexPath();
    if (path && path->section == 0 && inspector.byKind("TableView").size() == 1) {
      return "tap row " + std::to_string(path->row + 1);
    }
    return std::nullopt;
  }
  if (auto web = dynamic_cast<const platform::ui::WebView*>(&view)) {
    auto links = followableLinks(*web);
    if (links.empty()) return std::nullopt;
    return "link " + links.front();
  }
  return std::nullopt;
}

std::shared_ptr<platform::ui::Control> controlOverText(const platform::ui::Inspector& inspector, const std::string& text) {
  auto views = inspector.findAll([&](const View& v) {
    auto t = v.displayText();
    return t && *t == text && dynamic_cast<const platform::ui::Control*>(&v) == nullptr;
  });
  if (views.size() != 1) return nullptr;
  auto window = views.front()->window();
  if (!window) return nullptr;
  const platform::ui::Rect f = views.front()->frameInWindow();
  auto hit = platform::ui::Window::hitTestScreen(
      platform::ui::Point{window->frame().x + f.midX(), window->frame().y + f.midY()});
  for (auto p = hit; p; p = p->superview()) {
    if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(p)) return button;
  }
  return nullptr;
}

std::vector<std::pair<std::shared_ptr<View>, std::string>> addressedViews(const platform::ui::Inspector& inspector) {
  std::vector<std::pair<std::shared_ptr<View>, std::string>> out;
  std::map<std::string, int> uses;
  for (const auto& view : inspector.findAll([](const View& v) { return isActionable(v); })) {
    if (auto web = std::dynamic_pointer_cast<platform::ui::WebView>(view)) {
      // A page: each link a user can follow by its text.
      for (const auto& text : followableLinks(*web)) {
        ++uses["link " + text];
        out.emplace_back(view, "link " + text);
      }
      continue;
    }
    std::string address = addressOf(*view, inspector).value_or("");
    if (!address.empty()) ++uses[address];
    out.emplace_back(view, std::move(address));
  }
  std::map<std::string, int> seen;
  for (auto& [view, address] : out) {
    if (!address.empty() && uses[address] > 1) address += " #" + std::to_string(++seen[address]);
  }
  return out;
}

std::shared_ptr<View> viewOfAddress(const platform::ui::Inspector& inspector, const std::string& address) {
  for (const auto& [view, line] : addressedViews(inspector)) {
    if (line == address) return view;
  }
  return nullptr;
}

std::string renderWithAddresses(const platform::ui::Inspector& inspector) {
  // A page's line carries a mark for each of its links.
  std::map<const View*, std::string> notes;
  for (const auto& [view, address] : addressedViews(inspector)) {
    notes[view.get()] += address.empty() ? "  <- (no action reaches it)" : "  <- " + address;
  }
  return inspector.render([&](const View& view) -> std::string {
    auto it = notes.find(&view);
    return it == notes.end() ? std::string() : it->second;
  });
}

}  // namespace nvx::sim
