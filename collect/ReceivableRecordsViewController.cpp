/*
 * Shows the finished and the waiting groups under a segmented control, each with its own table and
 * its own list from the server. Choosing a segment fetches its list when none is held, makes its
 * table on first use and hides the other one; the reply then fills the list and reloads the table.
 * A tapped row opens the group's screen. When a waiting group reports an edit, that group alone is
 * read again by id, and its row is replaced or removed; a removal also marks the finished list as
 * stale, to be fetched when next chosen.
 */
#include "collect/ReceivableRecordsViewController.h"

#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

std::string recordsText(const char* key) { return Strings::localized(key); }

std::shared_ptr<platform::ui::Label> labelWithFrame(Rect frame, const std::string& title, Color color, double size) {
  auto label = platform::ui::Label::create(frame, title);
  label->setBackgroundColor(std::nullopt);
  label->setTextColor(color);
  label->setFont(Font::system(size));
  return label;
}

}  // namespace

std::shared_ptr<ReceivableRecordsViewController> ReceivableRecordsViewController::create() {
  return std::make_shared<ReceivableRecordsViewController>();
}

void ReceivableRecordsViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(recordsText("RecordeOfReceivable"));
  finishedStale_ = false;
  auto bar = platform::ui::ImageView::create(platform::ui::Image::named("btn-bg.png"));
  bar->setFrame(Rect{0, 0, 320, 47});
  // The segmented control lies inside this image view, so touches must get through the bar to
  // reach it.
  bar->setUserInteractionEnabled(true);
  segments_ = platform::ui::SegmentedControl::create(Rect{60, 8, 200, 30},
                                                     {recordsText("HaveReceived"), recordsText("WaiteReceive")});
  // The handler holds the screen weakly: the screen's own view holds the control, and a strong
  // pointer here would close a cycle that keeps both alive.
  std::weak_ptr<ReceivableRecordsViewController> weak = me();
  segments_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->segmentedControlValueChanged();
  });
  bar->addSubview(segments_);
  view()->addSubview(bar);
  segments_->setSelectedSegmentIndex(kFinishedSegment);
  // Called directly, so that the first table and request do not depend on whether selecting a
  // segment in code fires ValueChanged.
  segmentedControlValueChanged();
}

std::shared_ptr<CustomTableView> ReceivableRecordsViewController::makeTable() {
  const auto& screen = platform::Device::screen().bounds;
  // The table starts where the bar of height 47 ends; on a screen 480 high it is 369 high.
  auto table = ViewTool::myGroupedTableViewWithFrame(Rect{0, 47, screen.width, screen.height - 111});
  auto self = me();
  // The table gets weak pointers only, since the screen owns the table and not the other way
  // round.
  table->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  table->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(table);
  return table;
}

void ReceivableRecordsViewController::segmentedControlValueChanged() {
  std::shared_ptr<CustomTableView> shown;
  if (segments_->selectedSegmentIndex() == kWaitingSegment) {
    // The request goes out before the table is made. That order is harmless because load checks
    // for the table before reloading it, and the reload at the end of this method shows whatever
    // is held by then.
    if (!waiting_) load(CollectOperations::GroupList::Unfinished);
    if (!waitingTable_) waitingTable_ = makeTable();
    if (finishedTable_) finishedTable_->setHidden(true);
    shown = waitingTable_;
  } else {
    // A stale list is not emptied: its old rows stay on show until the new reply replaces them.
    if (!finished_ || finishedStale_) load(CollectOperations::GroupList::Finished);
    if (!finishedTable_) finishedTable_ = makeTable();
    if (waitingTable_) waitingTable_->setHidden(true);
    shown = finishedTable_;
  }
  shown->setHidden(false);
  shown->reloadData();
}

void ReceivableRecordsViewController::load(CollectOperations::GroupList which) {
  // The reply may come after the screen has been closed, so the callback holds it weakly and then
  // does nothing.
  auto weak = platform::weakSelf(this);
  CollectOperations::queryGroups(which, [weak, which](Reply<ReceivableItemList> reply) {
    auto self = weak.lock();
    if (!self) return;
    // A failed or malformed reply stores nothing: the list stays unset, or the finished one stays
    // stale, and choosing the segment again asks the server again.
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    if (!reply.data().wellFormed) return self->showPrompt(recordsText("Error_Data"));
    if (which == CollectOperations::GroupList::Unfinished) {
      self->waiting_ = std::move(reply.data().items);
      if (self->waitingTable_) self->waitingTable_->reloadData();
    } else {
      self->finished_ = std::move(reply.data().items);
      // Cleared only once the new list is in, so a failed request leaves the mark for the next
      // try.
      self->finishedStale_ = false;
      if (self->finishedTable_) self->finishedTable_->reloadData();
    }
  });
}

int ReceivableRecordsViewController::numberOfRows(platform::ui::TableView& table, int) {
  // The table that asks decides the list, not the selected segment, so a hidden table still gets
  // its own rows. A list that has not come yet counts as no rows.
  const auto& list = isWaitingTable(table) ? waiting_ : finished_;
  return list ? static_cast<int>(list->size()) : 0;
}

std::vector<std::string> ReceivableRecordsViewController::rowTexts(const ReceivableItem& group, bool waiting) const {
  // cellForRow picks these by position: name, date, total with count, state. The format takes the
  // total first and the count second, so a translated text must keep that order.
  return {group.name, collect_time::localText(group.date, "yyyy-MM-dd"),
          collect_money::formatted(recordsText("ReceivableDataTip"),
                                   {collect_money::yuan(group.amountFen), std::to_string(group.count)}),
          recordsText(waiting ? "HaveNotCompleteReceivable" : "HaveCompleteReceivable")};
}

std::shared_ptr<platform::ui::TableViewCell> ReceivableRecordsViewController::cellForRow(platform::ui::TableView& table,
                                                                                        platform::ui::IndexPath path) {
  // A new cell is made on each call, so labels are never added on top of those of an earlier row.
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "");
  cell->setBackgroundColor(Color::white());
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  const bool waiting = isWaitingTable(table);
  const auto& list = waiting ? waiting_ : finished_;
  // A row outside the list gets the bare cell instead of an index past the end.
  if (!list || path.row < 0 || static_cast<size_t>(path.row) >= list->size()) return cell;
  const auto texts = rowTexts((*list)[static_cast<size_t>(path.row)], waiting);
  const Color grey02{0.2, 0.2, 0.2, 1};
  const Color grey06{0.6, 0.6, 0.6, 1};
  auto amount = labelWithFrame(Rect{150, 8, 120, 15}, texts[2], grey06, 14);
  amount->setTextAlignment(platform::ui::TextAlignment::Right);
  // The state is red for a waiting group and dark grey for a finished one.
  auto state = labelWithFrame(Rect{150, 30, 120, 15}, texts[3], waiting ? Color{1, 0, 0, 1} : grey02, 14);
  state->setTextAlignment(platform::ui::TextAlignment::Right);
  for (const auto& label : {labelWithFrame(Rect{12, 8, 120, 16}, texts[0], grey02, 14),
                            labelWithFrame(Rect{12, 30, 120, 15}, texts[1], grey06, 12), amount, state}) {
    cell->contentView()->addSubview(label);
  }
  return cell;
}

void ReceivableRecordsViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  const bool waiting = isWaitingTable(table);
  const auto& list = waiting ? waiting_ : finished_;
  if (list && path.row >= 0 && static_cast<size_t>(path.row) < list->size()) {
    auto group = ReceivableRecordViewController::create();
    group->setItem((*list)[static_cast<size_t>(path.row)]);
    group->setIsFinish(!waiting);
    // Only a waiting group reports back here; a finished one is opened without this delegate.
    if (waiting) group->setDelegate(std::weak_ptr<ReceivableRecordDelegate>(me()));
    if (auto navigation = navigationController()) navigation->push(group, true);
  }
  // Done even when the row matched no group, so the highlight does not stay.
  table.deselectRow(path, true);
}

void ReceivableRecordsViewController::ReceivableRecordEdit(ReceivableGroupViewController&, const ReceivableItem& item) {
  // Edits count only while the waiting segment is selected, as only that list is updated by them.
  if (!segments_ || segments_->selectedSegmentIndex() != kWaitingSegment) return;
  auto weak = platform::weakSelf(this);
  // Only the id is taken from the item; the new values come from the server. It is copied because
  // the reference may be gone when the reply arrives.
  const std::string groupId = item.iid;
  CollectOperations::queryOneGroup(groupId, [weak, groupId](Reply<ReceivableItemList> reply) {
    auto self = weak.lock();
    if (!self) return;
    self->groupChanged(groupId, reply);
  });
}

void ReceivableRecordsViewController::groupChanged(const std::string& groupId, const Reply<ReceivableItemList>& reply) {
  if (!reply.isOk()) {
    if (reply.shouldPrompt()) showPrompt(reply.text());
    return;
  }
  if (!reply.data().wellFormed) return showPrompt(recordsText(kOneGroupDataError));
  if (!waiting_) return;
  // Looked up by id when the reply is here, not by a row remembered earlier: the list may have
  // been replaced or the group removed in the meantime, and then there is nothing to update.
  auto held = std::find_if(waiting_->begin(), waiting_->end(), [&](const auto& g) { return g.iid == groupId; });
  if (held == waiting_->end()) return;
  if (reply.data().items.empty()) {
    // No longer waiting: finished (or gone); the finished list is read again when next shown.
    finishedStale_ = true;
    waiting_->erase(held);
  } else {
    *held = reply.data().items.front();
  }
  // Both the replaced and the erased row need this, or the table would go on showing the old rows
  // and count.
  if (waitingTable_) waitingTable_->reloadData();
}

}  // namespace nvx
