/*
 * Lists the plays in a table for which the view is both data source and delegate, and passes a
 * tapped row's index on as text, for example "3" for the fourth play. The view doesn't hide itself
 * after a tap; that is left to its delegate. Instances must come from create, since the
 * constructor alone leaves table_ null.
 */
#include "lottery/elevenfive/ElevenChoiceView.h"

#include "lottery/elevenfive/ElevenFiveBets.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Font.h"
#include "platform/ui/TableViewCell.h"

namespace nvx::lottery::elevenfive {

using platform::ui::Color;
using platform::ui::Rect;

ElevenChoiceView::ElevenChoiceView() : View(Rect{155, 44, 165, 300}) {
  setBackgroundColor(Color::black());
  setAlpha(0.8);
}

std::shared_ptr<ElevenChoiceView> ElevenChoiceView::create() {
  auto view = std::make_shared<ElevenChoiceView>();
  // Added once the view is shared: a subview knows its superview only through it.
  view->table_ = platform::ui::TableView::create(Rect{0, 0, 160, 300});
  view->table_->setBackgroundColor(Color::clear());
  view->addSubview(view->table_);
  // These need a shared pointer to the view, which doesn't exist yet inside the constructor.
  view->table_->setDataSource(view);
  view->table_->setDelegate(view);
  return view;
}

int ElevenChoiceView::numberOfRows(platform::ui::TableView&, int) { return kPlayCount; }

std::shared_ptr<platform::ui::TableViewCell> ElevenChoiceView::cellForRow(platform::ui::TableView& table,
                                                                          platform::ui::IndexPath path) {
  auto cell = table.dequeueReusableCell("Cell");
  if (!cell) cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "Cell");
  // A dequeued cell may have shown another play, so text and styling are set on every call, not
  // just for new cells.
  cell->setBackgroundColor(Color::clear());
  auto label = cell->textLabel();
  label->setText(platform::Strings::localized(elevenFivePlay(path.row).listRow));
  label->setTextColor(Color::white());
  label->setFont(platform::ui::Font::system(14));
  return cell;
}

void ElevenChoiceView::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // Only rows with an entry in the play table are reported; if the delegate is gone, the tap has
  // no effect.
  if (path.row < 0 || path.row >= kPlayCount) return;
  if (auto delegate = delegate_.lock()) delegate->pushChange(std::to_string(path.row));
}

}  // namespace nvx::lottery::elevenfive
