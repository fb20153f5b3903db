/*
 * Edits a page of business boxes by ticking rows and hands the result over on Save. Loading copies
 * existArray_ into compareArray_ and works out the ticks in existDic_, so the presenter has to set
 * the items and the page first. Taps then change existArray_ and existDic_, while the tab bar
 * swaps nowArray_, the group the table reads. Save carries the net difference between the two page
 * lists over to compareArray_ and passes that to the delegate.
 */
#include "home/AllControllerTable.h"

#include <algorithm>

#include "app/ui/BarButtonItemExt.h"
#include "app/ui/NVXImage.h"
#include "home/CommonMoveCell.h"
#include "home/HomeDataUtil.h"
#include "home/UpdateDataUtil.h"
#include "platform/ui/ImageView.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace ui = platform::ui;
using ui::Rect;

namespace {

bool holdsTitle(const HomeBoxList& list, const std::string& title) {
  return std::any_of(list.begin(), list.end(), [&](const auto& b) { return b->title() == title; });
}

}  // namespace

std::shared_ptr<AllControllerTable> AllControllerTable::create() { return std::make_shared<AllControllerTable>(); }

void AllControllerTable::insertTampArray(HomeBoxList& list, const std::shared_ptr<HomeBoxData>& box) {
  if (list.empty()) {
    list.push_back(box);
    return;
  }
  // The last box keeps its place at the end: inserting C into [A, B, Add] gives [A, B, C, Add].
  list.insert(list.end() - 1, box);
}

void AllControllerTable::deleteBoxData(HomeBoxList& list, const std::string& title) {
  auto at = std::find_if(list.begin(), list.end(), [&](const auto& b) { return b->title() == title; });
  if (at != list.end()) list.erase(at);
}

void AllControllerTable::viewDidLoad() {
  NVXViewController::viewDidLoad();
  // Keeps the page as it was before editing; taps change existArray_ alone, and Save compares the
  // two lists.
  compareArray_ = existArray_;
  localArray_ = HomeDataUtil::getAllItemArray();
  tipDic_ = UpdateDataUtil::getBussinessTipMessage();
  updateTipDic_ = UpdateDataUtil::getUpdateMessage();
  serverArray_.clear();

  setTitle(kTitle);
  // This screen holds the button and the tab bar, so strong captures in their handlers would form
  // a cycle and keep it alive.
  const auto weak = platform::weakSelf(this);
  navigationItem().setRightBarButtonItem(BarButtonItemExt::defaultNavBarButtonItem("Save", this, [weak](ui::Control&) {
    if (auto me = weak.lock()) me->save();
  }));

  classifyView_ = ClassifyView::initWithFrame(Rect{0, 0, 320, 46}, {"我的信用卡", "特惠商城", "手机银行", "生活服务"});
  classifyView_->delegate = [weak](unsigned tab) {
    if (auto me = weak.lock()) me->selectTheClassify(tab);
  };
  view()->addSubview(classifyView_);

  serverArray_ = ServiceGroupEntity::storedServices();
  nowArray_ = localArray_.empty() ? HomeBoxList{} : localArray_.front();
  // A tick means that the page holds a box with the same business id, but it is stored under the
  // title, which is what rows and taps look up.
  for (const auto& box : items_) {
    existDic_[box->title()] = std::any_of(existArray_.begin(), existArray_.end(),
                                          [&](const auto& e) { return e->busId() == box->busId(); });
  }

  const Rect bounds = view()->frame();
  allCtrTable_ = ui::TableView::create(Rect{0, 44, bounds.width, bounds.height - 44}, ui::TableViewStyle::Plain);
  allCtrTable_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  allCtrTable_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(platform::sharedSelf(this)));
  allCtrTable_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(platform::sharedSelf(this)));
  view()->addSubview(allCtrTable_);
}

std::shared_ptr<ui::View> AllControllerTable::tickView(bool ticked) {
  auto tick = ticked ? ui::ImageView::create(NVXImage::imageNamed(kSelectedImage))
                     : ui::ImageView::create(ui::Image::named(kUnselectedImage));
  tick->setFrame(Rect{0, 0, 30, 30});
  return tick;
}

int AllControllerTable::numberOfRows(ui::TableView&, int) { return static_cast<int>(nowArray_.size()); }

std::optional<double> AllControllerTable::heightForRow(ui::TableView&, ui::IndexPath) {
  return CommonMoveCell::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> AllControllerTable::cellForRow(ui::TableView&, ui::IndexPath path) {
  auto cell = CommonMoveCell::initWithReuseIdentifier("Cell");
  if (path.row < 0 || static_cast<size_t>(path.row) >= nowArray_.size()) return cell;
  const auto& box = nowArray_[static_cast<size_t>(path.row)];
  // Looked up with find, so a title with no entry shows as unticked and is not added to the map.
  auto mark = existDic_.find(box->title());
  const bool ticked = mark != existDic_.end() && mark->second;
  cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
  cell->setAccessoryView(tickView(ticked));
  cell->setIsSelect(ticked);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->resetImageView();
  cell->fillRow(*box, serverArray_, tipDic_, updateTipDic_);
  cell->addLine();
  return cell;
}

std::shared_ptr<HomeBoxData> AllControllerTable::getTheHomeBoxDataByBusid(const std::string& busId) const {
  for (const auto& box : items_) {
    if (box->busId() == busId) return box;
  }
  return nullptr;
}

void AllControllerTable::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= nowArray_.size()) return;
  const auto box = nowArray_[static_cast<size_t>(path.row)];
  auto cell = std::dynamic_pointer_cast<CommonMoveCell>(table.cellForRow(path));
  // When the table returns no cell of this type, the tick comes from existDic_, where a title with
  // no entry counts as unticked.
  const bool ticked = cell ? cell->isSelect() : existDic_[box->title()];
  existDic_[box->title()] = !ticked;
  if (cell) {
    cell->setAccessoryView(tickView(!ticked));
    cell->setIsSelect(!ticked);
  }
  if (ticked) {
    deleteBoxData(existArray_, box->title());
  } else if (getTheHomeBoxDataByBusid(box->busId())) {
    insertTampArray(existArray_, box);
  }
}

// Applies only the net change, matching boxes by title. With a page [A, B, Add], unticking and
// reticking A leaves existArray_ as [B, A, Add]; nothing counts as added or removed, so
// compareArray_ stays [A, B, Add] and A keeps its old place.
void AllControllerTable::resetExistArray() {
  HomeBoxList added;
  for (const auto& box : existArray_) {
    if (!holdsTitle(compareArray_, box->title())) added.push_back(box);
  }
  HomeBoxList removed;
  for (const auto& box : compareArray_) {
    if (!holdsTitle(existArray_, box->title())) removed.push_back(box);
  }
  for (const auto& box : removed) deleteBoxData(compareArray_, box->title());
  for (const auto& box : added) insertTampArray(compareArray_, box);
}

void AllControllerTable::save() {
  // The merge has to come first, because the delegate receives compareArray_, which taps leave
  // unchanged.
  resetExistArray();
  if (delegate) delegate(compareArray_);
  dismissModal(true);
}

void AllControllerTable::backButtonPressed() { dismissModal(true); }

void AllControllerTable::selectTheClassify(unsigned tab) {
  // A tab with no group behind it leaves the current rows in place. Ticks live in existDic_, apart
  // from the groups, so they survive a change of tab.
  if (tab >= localArray_.size()) return;
  nowArray_ = localArray_[tab];
  if (allCtrTable_) allCtrTable_->reloadData();
}

}  // namespace nvx
