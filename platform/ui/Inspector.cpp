/*
 * Finds views in the windows on screen and acts on them as a finger would, returning an error text
 * when the action fails. Searches lay the windows out first and walk through shown views only.
 * Actions that look a target up by title, tag or kind refuse an ambiguous match, then pass the
 * view on or work on it directly: it is scrolled into reach and a point on it is hit-tested in
 * screen coordinates before the touch is delivered. While rehearsal_ is set, actions that ask
 * rehearsed() record their target there and report success instead of delivering the touch.
 */
#include "platform/ui/Inspector.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/MapView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextEditing.h"

namespace platform::ui {
namespace {

// An alpha below 0.01 counts as hidden: both walks below skip a view faded to 0.005, and with it
// everything inside it.
bool shown(const View& v) { return !v.isHidden() && v.alpha() >= 0.01; }

// Adds a view before its subviews and keeps the order of subviews(), which decides what find
// returns as the first match. A match does not stop the descent, so a matching view inside another
// matching one is collected as well.
void collect(const std::shared_ptr<View>& v, const std::function<bool(const View&)>& match,
             std::vector<std::shared_ptr<View>>& out) {
  if (!shown(*v)) return;
  if (match(*v)) out.push_back(v);
  for (const auto& sub : v->subviews()) collect(sub, match, out);
}

// Indents by two spaces a level, so a view at depth 3 starts after six. A note, if the function is
// set, goes on the same line straight after the description.
void renderTree(const View& v, int depth, std::string& out, const Inspector::Note& note) {
  if (!shown(v)) return;
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += v.describe();
  if (note) out += note(v);
  out += '\n';
  for (const auto& sub : v.subviews()) renderTree(*sub, depth + 1, out, note);
}

std::string quoteText(std::string_view text) { return View::quote(text); }

}  // namespace

// A window set in window_ wins, then the key window, then the first visible one at the Normal
// level. The result is null if there is none of these, and callers have to allow for that.
std::shared_ptr<Window> Inspector::window() const {
  if (window_) return window_;
  if (auto key = Window::keyWindow()) return key;
  for (const auto& w : Window::visibleInOrder()) {
    if (w->windowLevel() == WindowLevel::Normal) return w;
  }
  return nullptr;
}

// The main window comes first, then the visible ones above the Normal level. Other windows at the
// Normal level are left out. The comparison with main keeps it from being listed twice when it is
// itself above Normal.
std::vector<std::shared_ptr<Window>> Inspector::windows() const {
  std::vector<std::shared_ptr<Window>> out;
  auto main = window();
  if (main) out.push_back(main);
  for (const auto& w : Window::visibleInOrder()) {
    if (w != main && w->windowLevel() > WindowLevel::Normal) out.push_back(w);
  }
  return out;
}

void Inspector::layout() const {
  for (const auto& w : windows()) w->layoutIfNeeded();
}

// Layout comes first so that frames read from the found views are up to date. Results follow the
// order of windows(), then the position in the tree. The shared pointers keep the views alive even
// if an action takes them off the screen.
std::vector<std::shared_ptr<View>> Inspector::findAll(const std::function<bool(const View&)>& match) const {
  layout();
  std::vector<std::shared_ptr<View>> out;
  for (const auto& w : windows()) collect(w, match, out);
  return out;
}

std::shared_ptr<View> Inspector::find(const std::function<bool(const View&)>& match) const {
  auto all = findAll(match);
  return all.empty() ? nullptr : all.front();
}

std::shared_ptr<View> Inspector::byText(std::string_view text) const {
  return find([&](const View& v) {
    auto t = v.displayText();
    return t && *t == text;
  });
}

// An empty part is found at position 0 of any text, so it gives the first shown view that has a
// display text at all.
std::shared_ptr<View> Inspector::containingText(std::string_view part) const {
  return find([&](const View& v) {
    auto t = v.displayText();
    return t && t->find(part) != std::string::npos;
  });
}

std::shared_ptr<View> Inspector::byTag(int tag) const {
  return find([&](const View& v) { return v.tag() == tag; });
}

std::vector<std::shared_ptr<View>> Inspector::byKind(std::string_view kind) const {
  return findAll([&](const View& v) { return v.kind() == kind; });
}

// The checks go from the control's own state to its window and then to the hit test, so the error
// names the most direct cause. The frame is read only after reveal, because scrolling moves the
// control.
Status Inspector::tapControl(Control& control) {
  layout();
  reveal(control);
  std::string name = control.kind() + (control.displayText() ? " " + quoteText(*control.displayText()) : "");
  if (!control.isEnabled()) return Status::error(name + " is disabled");
  if (!control.acceptsTouches()) return Status::error(name + " is hidden or takes no touches");
  auto w = control.window();
  if (!w || !w->isVisible()) return Status::error(name + " is in no visible window");
  Rect f = control.frameInWindow();
  // The frame is relative to the window but the hit test wants screen coordinates, so the window's
  // origin is added. With the window at y 20 and a control from 100 to 144, the centre is at 20 +
  // 122 = 142.
  Point centre{w->frame().x + f.midX(), w->frame().y + f.midY()};
  auto hit = Window::hitTestScreen(centre);
  // The touch may land on something inside the control, such as its label, so hitting a descendant
  // is as good as hitting the control.
  if (!hit || !hit->isDescendantOf(control)) {
    return Status::error(name + " is covered: a touch at its centre reaches " + (hit ? hit->describe() : "nothing"));
  }
  // A rehearsal ends here, once the checks have passed and before the control is touched. Any
  // scrolling done by reveal has happened by then and stays.
  if (rehearsed(control)) return Status::success();
  if (!control.tap()) return Status::error(name + " did not take the tap");
  return Status::success();
}

// False means no rehearsal is on and the caller goes on to act; true means the view was recorded
// and the caller stops with success. This must therefore be asked last, just before the action.
// The view has to be owned by a shared_ptr, or shared_from_this throws.
bool Inspector::rehearsed(View& view) {
  if (!rehearsal_) return false;
  rehearsal_->push_back(view.shared_from_this());
  return true;
}

// Touches what lies at the point, without searching or scrolling. It climbs from the hit view to
// the nearest control, so a touch on a label inside a button taps the button. A disabled control
// ends the climb with an error; the touch is not passed on to a control further out.
Status Inspector::tapAt(Point screenPoint) {
  layout();
  auto hit = Window::hitTestScreen(screenPoint);
  const std::string where = "(" + View::formatNumber(screenPoint.x) + "," + View::formatNumber(screenPoint.y) + ")";
  for (auto v = hit; v; v = v->superview()) {
    auto control = std::dynamic_pointer_cast<Control>(v);
    if (!control) continue;
    if (!control->isEnabled()) return Status::error(control->kind() + " at " + where + " is disabled");
    if (!control->tap()) return Status::error(control->kind() + " at " + where + " did not take the tap");
    return Status::success();
  }
  return Status::error("no control takes a touch at " + where + (hit ? ": it reaches " + hit->describe() : ""));
}

// Collects the controls with this title, drops those that are disabled or out of a finger's reach,
// and taps if exactly one is left. Of two buttons with the same title, one of them under a sheet,
// the other is tapped without an error.
Status Inspector::tap(std::string_view title) {
  auto candidates = findAll([&](const View& v) {
    auto t = v.displayText();
    // A field's text is what was typed, not a title: fields are found by placeholder.
    return t && *t == title && dynamic_cast<const Control*>(&v) != nullptr && dynamic_cast<const TextField*>(&v) == nullptr;
  });
  if (candidates.empty()) return Status::error("no button " + quoteText(title) + " on the screen");
  std::vector<std::shared_ptr<Control>> usable;
  // Each rejected candidate overwrites this, so if none is usable the error speaks of the last
  // one. It is set by then, because there is at least one candidate and each either sets it or
  // joins usable.
  std::string lastError;
  for (auto& v : candidates) {
    auto c = std::static_pointer_cast<Control>(v);
    if (!c->isEnabled()) {
      lastError = "button " + quoteText(title) + " is disabled";
      continue;
    }
    reveal(*c);   // a user scrolls to the button first
    auto w = c->window();
    Rect f = c->frameInWindow();
    Point centre{w->frame().x + f.midX(), w->frame().y + f.midY()};
    auto hit = Window::hitTestScreen(centre);
    if (!c->acceptsTouches() || !hit || !hit->isDescendantOf(*c)) {
      lastError = "button " + quoteText(title) + " is covered: a touch at its centre reaches " +
                  (hit ? hit->describe() : "nothing");
      continue;
    }
    usable.push_back(c);
  }
  if (usable.empty()) return Status::error(lastError);
  if (usable.size() > 1) {
    return Status::error(std::to_string(usable.size()) + " buttons " + quoteText(title) + " could be meant");
  }
  return tapControl(*usable.front());
}

// Two views with the same tag are an error here, whereas byTag returns the first of them.
Status Inspector::tapTag(int tag) {
  auto views = findAll([&](const View& v) { return v.tag() == tag; });
  if (views.empty()) return Status::error("no view with tag " + std::to_string(tag) + " on the screen");
  if (views.size() > 1) return Status::error(std::to_string(views.size()) + " views have tag " + std::to_string(tag));
  auto control = std::dynamic_pointer_cast<Control>(views.front());
  if (!control) return Status::error("the view with tag " + std::to_string(tag) + " is a " + views.front()->kind() + ", not a control");
  return tapControl(*control);
}

// Looks at direct subviews only; a button nested deeper in the container is not found. The titles
// of the buttons passed on the way are gathered so that the error for a missing one can list what
// there is to choose from.
Status Inspector::tapButtonOf(View& container, std::string_view title, const std::string& what) {
  std::vector<std::shared_ptr<Button>> buttons;
  std::string titles;
  for (const auto& sub : container.subviews()) {
    auto b = std::dynamic_pointer_cast<Button>(sub);
    if (!b) continue;
    titles += (titles.empty() ? "" : ", ") + quoteText(b->currentTitle());
    if (b->currentTitle() == title) buttons.push_back(b);
  }
  if (buttons.empty()) return Status::error(what + " has no button " + quoteText(title) + " (buttons: " + titles + ")");
  if (buttons.size() > 1) return Status::error(what + " has " + std::to_string(buttons.size()) + " buttons " + quoteText(title));
  return tapControl(*buttons.front());
}

Status Inspector::answerAlert(std::string_view buttonTitle) {
  auto alert = topAlert();
  if (!alert) return Status::error("no alert is shown");
  return tapButtonOf(*alert, buttonTitle, "the alert " + quoteText(alert->title()));
}

// Takes the last entry of visible(), so with two sheets up chooseInSheet looks for its button in
// that one alone.
std::shared_ptr<ActionSheet> Inspector::topSheet() const {
  auto list = ActionSheet::visible();
  return list.empty() ? nullptr : list.back();
}

Status Inspector::chooseInSheet(std::string_view buttonTitle) {
  auto sheet = topSheet();
  if (!sheet) return Status::error("no action sheet is shown");
  return tapButtonOf(*sheet, buttonTitle, "the action sheet " + quoteText(sheet->title()));
}

// Settles only which page is meant. Several links with this text on one page count as one match
// here and are sorted out by the overload that takes the web view.
Status Inspector::followLink(std::string_view text) {
  auto views = findAll([&](const View& v) {
    auto web = dynamic_cast<const WebView*>(&v);
    if (!web) return false;
    const auto& links = web->links();
    return std::any_of(links.begin(), links.end(), [&](const WebLink& l) { return l.text == text; });
  });
  if (views.empty()) return Status::error("no page on the screen has a link " + quoteText(text));
  if (views.size() > 1) return Status::error(std::to_string(views.size()) + " web views have a link " + quoteText(text));
  return followLink(static_cast<WebView&>(*views.front()), text);
}

Status Inspector::followLink(WebView& webView, std::string_view text) {
  layout();
  // Shares ownership until the return, so handlers run by the scrolling or by the link cannot
  // destroy the view in the middle of the call. For a view that no shared_ptr owns, lock gives
  // null instead of throwing.
  auto keep = webView.weak_from_this().lock();
  std::string name = "the link " + quoteText(text);
  std::optional<WebLink> link;
  for (const auto& l : webView.links()) {
    if (l.text != text) continue;
    // A text may occur more than once as long as the links agree: two with the same href pass, two
    // with different ones are ambiguous and refused.
    if (link && link->href != l.href) return Status::error("links " + quoteText(text) + " lead to different addresses");
    link = l;
  }
  if (!link) return Status::error("the page has no link " + quoteText(text));
  reveal(webView);
  auto w = webView.window();
  if (!w || !w->isVisible() || !webView.isEffectivelyVisible()) return Status::error(name + " is not on the screen");
  if (!webView.isUserInteractionEnabled()) return Status::error(name + ": the web view takes no touches");
  Rect f = webView.frameInWindow();
  // The point tested is the centre of the web view, so this tells whether the page is covered;
  // where the link lies on it plays no part.
  if (auto s = reaches(webView, Point{w->frame().x + f.midX(), w->frame().y + f.midY()}, name, true); !s.isOk()) {
    return s;
  }
  if (rehearsed(webView)) return Status::success();
  if (!webView.followLink(*link)) return Status::error(name + " was not followed");
  return Status::success();
}

std::shared_ptr<ViewController> Inspector::topScreen() const {
  auto w = window();
  return w ? ViewController::frontOf(w->rootViewController()) : nullptr;
}

// The windows follow one another with no separator. Each starts again at depth 0, so a window's
// own line is not indented.
std::string Inspector::render(const Note& note) const {
  layout();
  std::string out;
  for (const auto& w : windows()) renderTree(*w, 0, out, note);
  return out;
}

// Scrolls the enabled scroll views around the view, from the innermost outwards. Both frames are
// read again in each round, because scrolling an inner one moves the target within the outer ones.
// The old offsets are kept in case the whole move has to be undone.
void Inspector::reveal(View& view) {
  std::vector<std::pair<std::shared_ptr<ScrollView>, Point>> scrolled;
  for (auto sup = view.superview(); sup; sup = sup->superview()) {
    auto scroll = std::dynamic_pointer_cast<ScrollView>(sup);
    if (!scroll || !scroll->isScrollEnabled()) continue;
    Rect target = view.frameInWindow();
    Rect port = scroll->frameInWindow();
    Point o = scroll->contentOffset();
    // Turns window coordinates into content coordinates. A target at y 700, in a scroll view at y
    // 100 that is scrolled by 50, lies at 700 - 100 + 50 = 650 in the content.
    Rect inContent{target.x - port.x + o.x, target.y - port.y + o.y, target.width, target.height};
    Point next = scroll->offsetRevealing(inContent);
    // A scroll view that need not move is not recorded, so a target already in view leaves
    // scrolled empty and the test for a cover is skipped.
    if (next == o) continue;
    scrolled.emplace_back(scroll, o);
    scroll->scrollTo(next);
  }
  if (scrolled.empty()) return;
  // Scrolled into the port but still under something (a keyboard's window): no scroll shows it, so
  // a user would not have scrolled, and the action that fails on it leaves the screen as it was.
  auto w = view.window();
  if (!w) return;
  const Rect f = view.frameInWindow();
  auto hit = Window::hitTestScreen(Point{w->frame().x + f.midX(), w->frame().y + f.midY()});
  // Only a hit in a different window undoes the scrolling. With no hit, or something in the same
  // window on top, the new offsets stay and the caller's own hit test reports the trouble. The
  // offsets are put back in reverse order, outermost first.
  if (hit && hit->window() != w) {
    for (auto it = scrolled.rbegin(); it != scrolled.rend(); ++it) it->first->setContentOffset(it->second, false);
  }
}

// Passes if the touch at p lands in target. With allowControls false, a control between the hit
// view and target fails it too, since that control would take the touch; target itself is not
// looked at, so it may be a control. Cells ask for the strict form, while web views, pickers and
// scroll views do not.
Status Inspector::reaches(View& target, Point p, const std::string& name, bool allowControls) {
  auto hit = Window::hitTestScreen(p);
  if (!hit || !hit->isDescendantOf(target)) {
    return Status::error(name + " is covered: a touch at its centre reaches " + (hit ? hit->describe() : "nothing"));
  }
  if (!allowControls) {
    for (View* v = hit.get(); v && v != &target; v = v->superview().get()) {
      if (dynamic_cast<Control*>(v)) return Status::error(name + ": the touch reaches " + v->describe() + " inside it");
    }
  }
  return Status::success();
}

// Returns the first match, while type refuses a placeholder that several fields share.
std::shared_ptr<TextField> Inspector::fieldByPlaceholder(std::string_view placeholder) const {
  return std::dynamic_pointer_cast<TextField>(find([&](const View& v) {
    auto f = dynamic_cast<const TextField*>(&v);
    return f && f->placeholder() == placeholder;
  }));
}

Status Inspector::type(std::string_view placeholder, std::string_view text) {
  auto all = findAll([&](const View& v) {
    auto f = dynamic_cast<const TextField*>(&v);
    return f && f->placeholder() == placeholder;
  });
  if (all.empty()) return Status::error("no text field with placeholder " + quoteText(placeholder) + " on the screen");
  if (all.size() > 1) {
    return Status::error(std::to_string(all.size()) + " text fields have placeholder " + quoteText(placeholder));
  }
  return type(static_cast<TextField&>(*all.front()), text);
}

Status Inspector::type(const std::function<bool(const TextField&)>& match, std::string_view text) {
  auto all = findAll([&](const View& v) {
    auto f = dynamic_cast<const TextField*>(&v);
    return f && match(*f);
  });
  if (all.empty()) return Status::error("no such text field on the screen");
  if (all.size() > 1) return Status::error(std::to_string(all.size()) + " text fields match");
  return type(static_cast<TextField&>(*all.front()), text);
}

// The text is checked before anything on the screen changes. A field not yet being edited is
// tapped first, as a user would do, and that tap can fail for any of the reasons tapControl knows.
Status Inspector::type(TextField& field, std::string_view text) {
  auto keep = field.weak_from_this().lock();
  // A field without a placeholder is named by its current text in the errors.
  std::string name = "the text field " + quoteText(field.placeholder().empty() ? field.text() : field.placeholder());
  if (!isValidUtf8(text)) return Status::error("the text to type into " + name + " is not UTF-8");
  if (!field.isEditing()) {
    // In a rehearsal tapControl has already recorded the field. Returning here keeps it from being
    // recorded a second time below, and from failing the next test, as no editing has begun.
    if (auto s = tapControl(field); !s.isOk() || rehearsal_) return s;
    if (!field.isEditing()) return Status::error(name + " did not begin editing");
  }
  if (rehearsed(field)) return Status::success();
  // The result is dereferenced without a test, relying on the UTF-8 check above to have turned
  // malformed text away.
  size_t total = TextEditing::keystrokes(text)->size();
  // A handler may end the editing part way. If 3 of 10 keystrokes arrive, the error gives both
  // numbers, and the 3 already typed are not taken back here.
  size_t delivered = field.typeText(text);
  if (delivered < total) {
    return Status::error("the keyboard of " + name + " went away after " + std::to_string(delivered) + " of " +
                         std::to_string(total) + " characters");
  }
  return Status::success();
}

// Does its own scrolling and hit test instead of going through tapControl. A view already being
// edited skips both and gets the text straight away.
Status Inspector::type(TextView& view, std::string_view text) {
  layout();
  auto keep = view.weak_from_this().lock();
  if (!isValidUtf8(text)) return Status::error("the text to type is not UTF-8");
  if (!view.isEditing()) {
    reveal(view);
    auto w = view.window();
    if (!w || !w->isVisible() || !view.isEffectivelyVisible()) return Status::error("the text view is not on the screen");
    Rect f = view.frameInWindow();
    if (auto s = reaches(view, Point{w->frame().x + f.midX(), w->frame().y + f.midY()}, "the text view", true); !s.isOk()) {
      return s;
    }
    if (rehearsed(view)) return Status::success();
    if (!view.tap()) return Status::error("the text view did not begin editing");
  }
  // A rehearsal comes this far only if the view was already being edited; otherwise it returned
  // above. Either way the view is recorded once.
  if (rehearsed(view)) return Status::success();
  size_t total = TextEditing::keystrokes(text)->size();
  size_t delivered = view.typeText(text);
  if (delivered < total) {
    return Status::error("the keyboard went away after " + std::to_string(delivered) + " of " + std::to_string(total) +
                         " characters");
  }
  return Status::success();
}

Status Inspector::tapCell(int section, int row) {
  auto tables = findAll([](const View& v) { return dynamic_cast<const TableView*>(&v) != nullptr; });
  if (tables.empty()) return Status::error("no table on the screen");
  if (tables.size() > 1) return Status::error(std::to_string(tables.size()) + " tables on the screen");
  return tapCell(static_cast<TableView&>(*tables.front()), IndexPath{section, row});
}

// Fetches the cell twice, before and after scrolling, and reads the window and frame from the
// second one. A path the table shows no cell for is an error, as is a hidden cell.
Status Inspector::tapCell(TableView& table, IndexPath path) {
  layout();
  auto keep = table.weak_from_this().lock();
  std::string name = "the cell at " + std::to_string(path.section) + "," + std::to_string(path.row);
  auto cell = table.cellForRow(path);
  if (!cell) return Status::error("the table has no row " + std::to_string(path.row) + " in section " + std::to_string(path.section));
  if (!cell->isEffectivelyVisible()) return Status::error(name + " is hidden");
  reveal(*cell);
  // Scrolling may have given the row another cell (cells of rows out of view are let go).
  cell = table.cellForRow(path);
  if (!cell) return Status::error(name + " is not shown after scrolling to it");
  auto w = cell->window();
  if (!w || !w->isVisible()) return Status::error(name + " is in no visible window");
  Rect f = cell->frameInWindow();
  Status last = Status::success();
  // The centre first; a control there (a button in the cell) would take the touch, so a user
  // touches the cell further left.
  for (double at : {0.5, 0.25, 0.05}) {
    // Only x changes between the tries. In a cell 320 wide at the left edge of the screen they are
    // at 160, 80 and 16, all at mid height.
    Point p{w->frame().x + f.x + f.width * at, w->frame().y + f.midY()};
    last = reaches(*cell, p, name, false);
    if (last.isOk()) {
      if (rehearsed(*cell)) return Status::success();
      table.tapRow(path);
      return Status::success();
    }
  }
  // After three failed tries the error is that of the last point, the one furthest left.
  return last;
}

// Climbs from each view showing the text to the nearest cell around it. A cell with the text in
// two labels is listed once and so is not ambiguous, and matches outside any cell, such as a
// screen's title, are passed over.
Status Inspector::tapCellWithText(std::string_view text) {
  auto views = findAll([&](const View& v) {
    auto t = v.displayText();
    return t && *t == text;
  });
  std::vector<std::shared_ptr<TableViewCell>> cells;
  for (const auto& v : views) {
    for (auto p = v; p; p = p->superview()) {
      if (auto c = std::dynamic_pointer_cast<TableViewCell>(p)) {
        if (std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
        break;
      }
    }
  }
  if (cells.empty()) return Status::error("no cell shows " + quoteText(text));
  if (cells.size() > 1) return Status::error(std::to_string(cells.size()) + " cells show " + quoteText(text));
  // The cell is turned back into its table and path because tapCell looks the row up again after
  // scrolling, when another cell may stand for it.
  auto table = cells.front()->tableView();
  auto path = cells.front()->indexPath();
  if (!table || !path) return Status::error("the cell showing " + quoteText(text) + " is in no table");
  return tapCell(*table, *path);
}

Status Inspector::pick(int column, int row) {
  auto pickers = findAll([](const View& v) { return dynamic_cast<const PickerView*>(&v) != nullptr; });
  if (pickers.empty()) return Status::error("no picker on the screen");
  if (pickers.size() > 1) return Status::error(std::to_string(pickers.size()) + " pickers on the screen");
  return pick(static_cast<PickerView&>(*pickers.front()), column, row);
}

// Both indexes are checked before reveal, so a wrong one leaves the screen as it was. The column
// goes first, because the number of rows is asked for that column. With 2 columns, 0 and 1 are
// accepted.
Status Inspector::pick(PickerView& picker, int column, int row) {
  layout();
  auto keep = picker.weak_from_this().lock();
  if (column < 0 || column >= picker.numberOfComponents()) {
    return Status::error("the picker has no column " + std::to_string(column));
  }
  if (row < 0 || row >= picker.numberOfRows(column)) {
    return Status::error("column " + std::to_string(column) + " of the picker has no row " + std::to_string(row));
  }
  reveal(picker);
  auto w = picker.window();
  if (!w || !w->isVisible() || !picker.isEffectivelyVisible()) return Status::error("the picker is not on the screen");
  Rect f = picker.frameInWindow();
  if (auto s = reaches(picker, Point{w->frame().x + f.midX(), w->frame().y + f.midY()}, "the picker", true); !s.isOk()) {
    return s;
  }
  if (rehearsed(picker)) return Status::success();
  // The order of the arguments turns round here: spinTo takes the row first, pick the column.
  if (!picker.spinTo(row, column)) return Status::error("the picker takes no touches");
  return Status::success();
}

// The value is judged by spinTo alone, after the picker has been found and reached. A rehearsal
// stops before that, so its success says nothing about the value.
Status Inspector::pickDate(std::string_view value) {
  layout();
  auto pickers = findAll([](const View& v) { return dynamic_cast<const DatePicker*>(&v) != nullptr; });
  if (pickers.empty()) return Status::error("no date picker on the screen");
  if (pickers.size() > 1) return Status::error(std::to_string(pickers.size()) + " date pickers on the screen");
  auto& picker = static_cast<DatePicker&>(*pickers.front());
  auto keep = picker.weak_from_this().lock();
  reveal(picker);
  auto w = picker.window();
  if (!w || !w->isVisible() || !picker.isEffectivelyVisible()) return Status::error("the date picker is not on the screen");
  Rect f = picker.frameInWindow();
  if (auto s = reaches(picker, Point{w->frame().x + f.midX(), w->frame().y + f.midY()}, "the date picker", true);
      !s.isOk()) {
    return s;
  }
  if (rehearsed(picker)) return Status::success();
  if (!picker.spinTo(value)) return Status::error("the date picker cannot turn to " + quoteText(value));
  return Status::success();
}

Status Inspector::tapSegment(std::string_view title) {
  auto controls = findAll([&](const View& v) {
    auto c = dynamic_cast<const SegmentedControl*>(&v);
    if (!c) return false;
    for (int i = 0; i < c->numberOfSegments(); ++i) {
      if (c->titleForSegment(i) == title) return true;
    }
    return false;
  });
  if (controls.empty()) return Status::error("no segment " + quoteText(title) + " on the screen");
  if (controls.size() > 1) return Status::error(std::to_string(controls.size()) + " segmented controls have " + quoteText(title));
  auto& control = static_cast<SegmentedControl&>(*controls.front());
  auto keep = control.weak_from_this().lock();
  // If two segments share the title, the first is taken. The loop has no bound of its own; it ends
  // because the search above kept only controls that have such a segment.
  int index = 0;
  while (control.titleForSegment(index) != title) ++index;
  std::string name = "the segment " + quoteText(title);
  if (!control.isEnabled() || !control.isEnabledForSegment(index)) return Status::error(name + " is disabled");
  reveal(control);
  auto w = control.window();
  if (!w || !w->isVisible()) return Status::error(name + " is in no visible window");
  Rect f = control.frameInWindow();
  Rect seg = control.segmentFrame(index);
  // The segment's frame is relative to the control, so both origins are added. With the window at
  // x 0, the control at x 20 and a segment from 100 to 200, the touch is at 20 + 150 = 170.
  Point p{w->frame().x + f.x + seg.midX(), w->frame().y + f.y + seg.midY()};
  if (auto s = reaches(control, p, name, true); !s.isOk()) return s;
  if (rehearsed(control)) return Status::success();
  if (!control.tapSegment(index)) return Status::error(name + " did not take the tap");
  return Status::success();
}

// The picture may be the button's image or its background, and a button using it for both still
// counts once. The disabled state is checked here, ahead of tapControl, so that the error can name
// the picture.
Status Inspector::tapImage(std::string_view name) {
  auto buttons = findAll([&](const View& v) {
    auto b = dynamic_cast<const Button*>(&v);
    if (!b) return false;
    auto image = b->currentImage();
    auto background = b->currentBackgroundImage();
    return (image && image->name == name) || (background && background->name == name);
  });
  if (buttons.empty()) return Status::error("no button shows the picture " + quoteText(name));
  if (buttons.size() > 1) return Status::error(std::to_string(buttons.size()) + " buttons show the picture " + quoteText(name));
  auto& button = static_cast<Button&>(*buttons.front());
  if (!button.isEnabled()) return Status::error("the button showing " + quoteText(name) + " is disabled");
  return tapControl(button);
}

// Works in two steps: selecting the pin brings up its callout, and the button in the callout is
// then tapped like any other control.
Status Inspector::tapCallout(std::string_view pinTitle) {
  auto pins = findAll([&](const View& v) {
    return dynamic_cast<const AnnotationView*>(&v) != nullptr && v.displayText() == std::string(pinTitle);
  });
  if (pins.empty()) return Status::error("no pin " + quoteText(pinTitle) + " on the map");
  if (pins.size() > 1) return Status::error(std::to_string(pins.size()) + " pins " + quoteText(pinTitle));
  auto pin = std::static_pointer_cast<AnnotationView>(pins.front());
  // Only the direct superview is looked at, so a pin that does not sit immediately in a map is
  // refused.
  auto map = std::dynamic_pointer_cast<MapView>(pin->superview());
  if (!map || !pin->acceptsTouches()) return Status::error("the pin " + quoteText(pinTitle) + " takes no touches");
  // A rehearsal must not select the pin, so there is no callout to look at. Whether one with a
  // button would come up is judged from the pin's settings, and the pin itself is recorded, not
  // the button.
  if (rehearsal_ && (!pin->canShowCallout() || !pin->rightCalloutAccessoryView())) {
    return Status::error("the pin " + quoteText(pinTitle) + " shows no callout button");
  }
  if (rehearsed(*pin)) return Status::success();
  // A pin among others is picked as a user picks it, zoomed in: it is selected, its callout up.
  map->selectAnnotation(*pin->annotation(), true);
  if (!pin->calloutView() || !pin->rightCalloutAccessoryView()) {
    return Status::error("the pin " + quoteText(pinTitle) + " shows no callout button");
  }
  return tapControl(*pin->rightCalloutAccessoryView());
}

// Starts from the texts and looks for the switch that belongs to each. A label may end in an ASCII
// or a full-width colon, so asking for Sound also finds "Sound:". Switches are kept out of the
// texts, since they are what is being looked for.
Status Inspector::toggle(std::string_view label) {
  auto labels = findAll([&](const View& v) {
    auto t = v.displayText();
    return t && (*t == label || *t == std::string(label) + "：" || *t == std::string(label) + ":") &&
           dynamic_cast<const Switch*>(&v) == nullptr;
  });
  if (labels.empty()) return Status::error("no text " + quoteText(label) + " on the screen");
  auto isSwitch = [](const View& v) { return dynamic_cast<const Switch*>(&v) != nullptr; };
  // The switch of a text: the one in the same table cell, else the nearest on its line, to its right.
  auto switchOf = [&](const std::shared_ptr<View>& at) -> std::shared_ptr<Switch> {
    for (auto p = at->superview(); p; p = p->superview()) {
      if (!std::dynamic_pointer_cast<TableViewCell>(p)) continue;
      // The search ends at the first cell around the text even if that cell has no switch. A text
      // in one row is thus not paired with the switch of another row.
      return std::static_pointer_cast<Switch>(p->findSubview<Switch>());
    }
    std::shared_ptr<Switch> chosen;
    const Rect line = at->frameInWindow();
    double best = 0;
    for (const auto& v : findAll(isSwitch)) {
      const Rect f = v->frameInWindow();
      // Drops switches wholly above or below the text's line and those that start to the left of
      // it. For a text from y 100 to 120, a switch from 95 to 126 stays and one that starts at 130
      // goes.
      if (f.maxY() < line.minY() || f.minY() > line.maxY() || f.minX() < line.minX()) continue;
      // The gap is negative if the switch starts before the text's frame ends. With a text from x
      // 10 to 200, a switch at 150 gives -50 and wins over one at 220, which gives 20.
      const double distance = f.minX() - line.maxX();
      if (!chosen || distance < best) {
        chosen = std::static_pointer_cast<Switch>(v);
        best = distance;
      }
    }
    return chosen;
  };
  std::vector<std::shared_ptr<Switch>> switches;
  for (const auto& at : labels) {
    // A switch is added for each text that leads to it, so two texts leading to the same switch
    // count as two below and are refused.
    if (auto s = switchOf(at)) switches.push_back(std::move(s));
  }
  // The same text elsewhere (a screen titled as its switch's row) does not stand in the way.
  if (labels.size() > 1 && switches.size() != 1) {
    return Status::error(std::to_string(labels.size()) + " texts " + quoteText(label) + " on the screen");
  }
  if (switches.empty()) return Status::error("no switch belongs to " + quoteText(label));
  const auto& chosen = switches.front();
  if (!chosen->isEnabled()) return Status::error("the switch of " + quoteText(label) + " is disabled");
  return tapControl(*chosen);
}

// Tries up to nine points, three heights in each of three columns, and stops at the first that
// lands in the view. With a width of 300 the columns are at 150, 30 and 270. Controls inside the
// view do not count as obstacles, and the name is empty because the error text is not used.
bool Inspector::fingerReaches(View& scroll) {
  auto w = scroll.window();
  if (!w) return false;
  // A finger drags a list from any part of it that shows: its middle, or else above, below or
  // beside a view lying over the middle (an empty list's notice, a footer's button, a loading box).
  const Rect f = scroll.frameInWindow();
  for (double across : {0.5, 0.1, 0.9}) {
    for (double at : {0.5, 0.25, 0.75}) {
      const Point p{w->frame().x + f.x + f.width * across, w->frame().y + f.y + f.height * at};
      if (reaches(scroll, p, "", true)) return true;
    }
  }
  return false;
}

// Moves the largest reachable view that can scroll sideways by one page. The page is the width of
// its frame, and the vertical offset is kept.
Status Inspector::dragSideways(bool towardsNext) {
  std::shared_ptr<ScrollView> pager;
  double largest = 0;
  for (const auto& v : findAll([](const View& v) { return dynamic_cast<const ScrollView*>(&v) != nullptr; })) {
    auto scroll = std::static_pointer_cast<ScrollView>(v);
    // Equal least and greatest x offsets leave no room to move sideways, as in a list that only
    // scrolls vertically.
    if (!scroll->isScrollEnabled() || scroll->maxContentOffset().x <= scroll->minContentOffset().x) continue;
    if (!fingerReaches(*scroll)) continue;
    const Rect f = scroll->frameInWindow();
    if (!pager || f.width * f.height > largest) {
      pager = scroll;
      largest = f.width * f.height;
    }
  }
  if (!pager) return Status::error("nothing on the screen scrolls sideways");
  const double x = pager->contentOffset().x;
  // The step is cut off at either end. From x 600 with a width of 320 and a greatest offset of
  // 640, the next page is at 640, not 920.
  const double to = std::clamp(x + (towardsNext ? 1 : -1) * pager->frame().width, pager->minContentOffset().x,
                               pager->maxContentOffset().x);
  if (to == x) return Status::error(towardsNext ? "the view shows its last page" : "the view shows its first page");
  if (rehearsed(*pager)) return Status::success();
  if (!pager->scrollTo(Point{to, pager->contentOffset().y})) return Status::error("the view takes no drag");
  return Status::success();
}

// Left goes on to the next page, because the finger moves left to bring in what lies to the right.
// The other kinds act on the scroll view with the largest area among those a finger reaches; of
// two equally large ones, the first found is kept.
Status Inspector::drag(Drag kind) {
  if (kind == Drag::Left || kind == Drag::Right) return dragSideways(kind == Drag::Left);
  std::shared_ptr<ScrollView> list;
  double largest = 0;
  for (const auto& v : findAll([](const View& v) { return dynamic_cast<const ScrollView*>(&v) != nullptr; })) {
    auto scroll = std::static_pointer_cast<ScrollView>(v);
    // A list under the screen in front (or under a cover) is out of a finger's reach.
    if (!scroll->isScrollEnabled() || !fingerReaches(*scroll)) continue;
    const Rect f = scroll->frameInWindow();
    const double area = f.width * f.height;
    if (!list || area > largest) {
      list = scroll;
      largest = area;
    }
  }
  if (!list) return Status::error("nothing on the screen scrolls");
  if (rehearsed(*list)) return Status::success();
  auto keep = list;
  if (kind == Drag::Scroll) {
    // A plain scroll moves down by one frame height and skips the drag handlers called below.
    if (!list->scrollBy(0, list->frame().height)) return Status::error("the list takes no drag");
    return Status::success();
  }
  // Far enough past the edge for any pull-to-refresh or load-more rule of the client's lists.
  constexpr double kOvershoot = 80;
  // Content shorter than the frame gives 0 instead of a negative offset. Content 1000 high in a
  // frame of 480 ends at 520, so a drag past the end goes to 600, and one past the top to -80.
  const double end = std::max(0.0, list->contentSize().height - list->frame().height);
  const Point past{list->contentOffset().x, kind == Drag::PullDown ? -kOvershoot : end + kOvershoot};
  // The handlers are called in the order of a real drag, and each is optional. This one runs
  // before the offset changes, so it still sees where the list stood.
  if (list->willBeginDragging) list->willBeginDragging(*list);
  list->setContentOffset(past);
  // The list must still be past its edge here, because a handler deciding on a refresh reads the
  // offset. The resting place is worked out only afterwards, so an inset the handler adds for a
  // loading header is taken into account.
  if (list->didEndDragging) list->didEndDragging(*list, true);
  // Pulled down, it rests at its top inset (a list showing a loading header above its content keeps
  // it in view).
  list->setContentOffset(list->contentOffset().y < 0 ? Point{past.x, std::min(0.0, list->minContentOffset().y)}
                                                     : Point{past.x, end});
  // Called last, with the list already at its resting offset.
  if (list->didEndDecelerating) list->didEndDecelerating(*list);
  return Status::success();
}

}  // namespace platform::ui
