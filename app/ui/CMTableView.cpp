/*
 * Makes the grouped and plain tables through one helper, so that they differ in nothing but the
 * style.
 */
#include "app/ui/CMTableView.h"

#include "app/ui/ViewTool.h"

namespace nvx {

using platform::ui::Rect;
using platform::ui::TableViewStyle;

namespace {

std::shared_ptr<CMTableView> madeTable(Rect frame, TableViewStyle style) {
  auto table = std::make_shared<CMTableView>(frame, style);
  ViewTool::applyTableLook(*table);
  // Set after the common look, so the look cannot override it.
  table->setShowsVerticalScrollIndicator(false);
  return table;
}

}  // namespace

std::shared_ptr<CMTableView> CMTableView::myGroupedTableViewWithFrame(Rect frame) {
  return madeTable(frame, TableViewStyle::Grouped);
}

std::shared_ptr<CMTableView> CMTableView::myPlainTableViewWithFrame(Rect frame) {
  return madeTable(frame, TableViewStyle::Plain);
}

}  // namespace nvx
