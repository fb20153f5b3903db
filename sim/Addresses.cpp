#include "sim/Addresses.h"

#include <cmath>
#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/MapView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace nvx::sim {
namespace {

using platform::ui::View;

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

// A text a user reads through a button that shows nothing itself (a clear button laid over a
// label): tapping the text is tapping the button.
std::optional<std::string> textUnder(const platform::ui::Button& button) {
  auto window = button.window();
  if (!window) return std::nullopt;
  const platform::ui::Rect f = button.frameInWindow();
  std::optional<std::string> found;
  std::function<void(const View&)> visit = [&](const View& v) {
    if (found || !v.isEffectivelyVisible()) return;
    if (dynamic_cast<const platform::ui::Control*>(&v) == nullptr) {
      if (auto text = v.displayText(); text && !text->empty()) {
        const platform::ui::Rect t = v.frameInWindow();
        const platform::ui::Point centre{window->frame().x + t.midX(), window->frame().y + t.midY()};
        if (t.midX() >= f.minX() && t.midX() <= f.maxX() && t.midY() >= f.minY() && t.midY() <= f.maxY()) {
          auto hit = platform::ui::Window::hitTestScreen(centre);
          if (hit && hit->isDescendantOf(button)) found = text;
        }
      }
    }
    for (const auto& sub : v.subviews()) visit(*sub);
  };
  visit(*window);
  return found;
}

// A button that shows nothing (no title, picture or text under it): a user cannot find it either.
bool showsNothing(const platform::ui::Button& button) {
  auto title = button.displayText();
  return (!title || title->empty()) && !button.currentImage() && !button.currentBackgroundImage() &&
         button.tag() == 0 && !textUnder(button);
}

}  // namespace

bool isActionable(const View& view) {
  if (!view.isEffectivelyVisible()) return false;
  if (auto button = dynamic_cast<const platform::ui::Button*>(&view); button && showsNothing(*button)) return false;
  if (auto control = dynamic_cast<const platform::ui::Control*>(&view)) {
    return control->isEnabled() && control->acceptsTouches();
  }
  if (auto cell = dynamic_cast<const platform::ui::TableViewCell*>(&view)) {
    return cell->isUserInteractionEnabled() &&
           cell->selectionStyle() != platform::ui::TableViewCellSelectionStyle::None;
  }
  if (auto web = dynamic_cast<const platform::ui::WebView*>(&view)) return !web->links().empty();
  return false;
}

std::optional<std::string> addressOf(const View& view, const platform::ui::Inspector& inspector) {
  if (auto field = dynamic_cast<const platform::ui::TextField*>(&view)) {
    if (!field->placeholder().empty()) return "type " + field->placeholder();
    if (auto label = labelBeside(view, inspector)) return "type " + *label;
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
    if (auto title = button->displayText(); title && !title->empty()) return "tap " + *title;
    if (button->tag() != 0) return "tap #" + std::to_string(button->tag());
    if (auto image = button->currentImage(); image && !image->name.empty()) return "tap image:" + image->name;
    if (auto image = button->currentBackgroundImage(); image && !image->name.empty()) return "tap image:" + image->name;
    if (auto text = textUnder(*button)) return "tap " + *text;
    return std::nullopt;
  }
  if (dynamic_cast<const platform::ui::Control*>(&view)) {
    if (view.tag() != 0) return "tap #" + std::to_string(view.tag());
    return std::nullopt;
  }
  if (auto cell = dynamic_cast<const platform::ui::TableViewCell*>(&view)) {
    if (auto text = firstTextIn(view)) return "tap " + *text;
    // A row of pictures only: its number in the one list on the screen.
    auto path = cell->indexPath();
    if (path && path->section == 0 && inspector.byKind("TableView").size() == 1) {
      return "tap row " + std::to_string(path->row + 1);
    }
    return std::nullopt;
  }
  if (auto web = dynamic_cast<const platform::ui::WebView*>(&view)) {
    if (web->links().empty()) return std::nullopt;
    return "link " + web->links().front().text;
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

std::string renderWithAddresses(const platform::ui::Inspector& inspector) {
  return inspector.render([&](const View& view) -> std::string {
    if (!isActionable(view)) return {};
    auto address = addressOf(view, inspector);
    return address ? "  <- " + *address : "  <- (no action reaches it)";
  });
}

}  // namespace nvx::sim
