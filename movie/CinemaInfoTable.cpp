/*
 * Shows one cinema as a table of one or two rows that unfolds in place when its first row is
 * tapped. The inner table asks this view for its rows, and the answers follow isDetail_, which a
 * tap flips before the table is reloaded and the owner told. Taps on the second row's buttons
 * leave the block: the address hands the cinema's record to the owner, the phone opens the shared
 * phone sheet. The links from the inner table back to the block, and from the block to its owner,
 * are weak.
 */
#include "movie/CinemaInfoTable.h"

#include "app/ui/LabelExt.h"
#include "app/ui/NVXAction.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

namespace {

std::shared_ptr<platform::ui::ImageView> blockPicture(Rect frame, const char* name) {
  auto view = platform::ui::ImageView::create(frame);
  view->setImage(platform::ui::Image::named(name));
  return view;
}

}  // namespace

// The block must already be held by a shared_ptr when it becomes data source and delegate, as the
// weak links are made from it; a constructor could not do this. The block owns the inner table, so
// strong links back would keep both alive for ever.
std::shared_ptr<CinemaInfoTable> CinemaInfoTable::create(Rect frame, CinemaInfoEntity cinema) {
  auto block = std::make_shared<CinemaInfoTable>();
  block->setFrame(frame);
  block->cinemaInfo_ = std::move(cinema);
  block->infoTable_ = platform::ui::TableView::create(Rect{0, 0, frame.width, frame.height});
  block->infoTable_->setScrollEnabled(false);
  block->infoTable_->setBackgroundColor(Color::clear());
  block->infoTable_->setShowsVerticalScrollIndicator(false);
  block->infoTable_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(block));
  block->infoTable_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(block));
  block->addSubview(block->infoTable_);
  return block;
}

// This class sizes the inner table only in create() and here, so a change of the block's frame
// needs this call after it.
void CinemaInfoTable::fitTable() { infoTable_->setFrame(Rect{0, 0, frame().width, frame().height}); }

int CinemaInfoTable::numberOfRows(platform::ui::TableView&, int) { return isDetail_ ? 2 : 1; }

std::optional<double> CinemaInfoTable::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  return path.row == 0 ? kFoldedHeight : kDetailHeight;
}

// Each call builds a new cell from cinemaInfo_ and isDetail_ as they are now. setCinemaInfo() does
// not reload, so rows already shown keep the old texts until the table reloads.
std::shared_ptr<platform::ui::TableViewCell> CinemaInfoTable::cellForRow(platform::ui::TableView&,
                                                                         platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto content = cell->contentView();
  if (path.row == 0) {
    content->addSubview(blockPicture(Rect{0, 0, 320, kFoldedHeight}, "yp_ciname_bg.png"));
    content->addSubview(LabelExt::lableFrame(Rect{20, 18, 200, 24}, cinemaInfo_.cinemaName, 16));
    cell->setAccessoryView(blockPicture(Rect{0, 0, 15, 15}, isDetail_ ? "yp_select_on.png" : "yp_select.png"));
    return cell;
  }
  content->addSubview(blockPicture(Rect{0, 0, 320, kDetailHeight}, "yp_ciname_on.png"));
  content->addSubview(blockPicture(Rect{19, 10, 14, 20}, "yp_map.png"));
  content->addSubview(blockPicture(Rect{19, 50, 15, 17}, "yp_tel.png"));
  content->addSubview(LabelExt::lableFrame(Rect{40, 10, 250, 20}, cinemaInfo_.address, 12));
  content->addSubview(LabelExt::lableFrame(Rect{40, 50, 250, 20}, cinemaInfo_.tel, 12));
  content->addSubview(blockPicture(Rect{295, 20, 7, 9}, "yp_right.png"));
  content->addSubview(blockPicture(Rect{295, 60, 7, 9}, "yp_right.png"));
  std::weak_ptr<CinemaInfoTable> weak = platform::weakSelf(this);
  // The two buttons go in after the pictures and labels, so they lie on top and take the touches:
  // y 0 to 40 covers the address, 40 to 80 the phone.
  auto route = platform::ui::Button::create(Rect{0, 0, 320, 40});
  route->setTag(kRouteButtonTag);
  route->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->checkRoute();
  });
  content->addSubview(route);
  auto phone = platform::ui::Button::create(Rect{0, 40, 320, 40});
  phone->setTag(kPhoneButtonTag);
  phone->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->phoneToCinema();
  });
  content->addSubview(phone);
  return cell;
}

void CinemaInfoTable::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  if (path.row != 0) return;
  // The flag turns before the reload because numberOfRows and the arrow picture read it: unfolding
  // gives two rows, 55 + 84 = 139 high. The owner hears of it last, when the table already has its
  // new rows.
  isDetail_ = !isDetail_;
  if (isDetail_) table.setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table.reloadData();
  if (auto delegate = delegate_.lock()) delegate->gotoDetail(isDetail_);
}

void CinemaInfoTable::checkRoute() {
  if (auto delegate = delegate_.lock()) delegate->checkRoute(cinemaInfo_);
}

std::string CinemaInfoTable::phoneNumber(const std::string& tel) { return StringsTool::pickPhoneString(tel); }

void CinemaInfoTable::phoneToCinema() {
  // A phone text that does not begin with a number offers nothing to call.
  const std::string number = phoneNumber(cinemaInfo_.tel);
  if (!number.empty()) NVXAction::sharedAction()->showPhoneSheetWithPhone(number);
}

}  // namespace nvx
