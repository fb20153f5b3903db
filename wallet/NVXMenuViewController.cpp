/*
 * Lays out a fixed menu table and keeps an unread badge on one of its rows. viewDidLoad builds the
 * table and then asks the server for a total; the reply goes through updateMessage, which stores
 * the count and the badge flag and refreshes the cell if it is there. cellForRow draws from the
 * same two members, so a cell built later shows the same badge. Row taps and gotoview leave
 * through the weakly held delegate.
 */
#include "wallet/NVXMenuViewController.h"

#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PatternColorView.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::Rect;

std::shared_ptr<NVXMenuViewController> NVXMenuViewController::create() {
  return std::make_shared<NVXMenuViewController>();
}

void NVXMenuViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  // The menu stands beside the page it slides from: the screen's width of a phone and its height
  // under the status bar, whatever frame a host gives it first.
  const auto frame = view()->frame();
  view()->setFrame(Rect{frame.x, frame.y, 320, platform::Device::screen().bounds.height - 20});
  // Read after setFrame, so the background and the table take the corrected height: a screen 480
  // high gives 460.
  const double height = view()->bounds().height;
  auto background = std::make_shared<platform::ui::PatternColorView>(Rect{0, 0, 320, height});
  background->setPattern(Image::named("w_left_item_bg.png"));
  view()->addSubview(background);
  // Titles and images are paired by index, and the messages title must stay at index kMessagesRow
  // for the badge and gotoview to hit it.
  titleArr_ = {platform::Strings::localized("首页"), platform::Strings::localized("消息"),
               platform::Strings::localized("交易查询"), platform::Strings::localized("更多")};
  imageNameArr_ = {"w_left_icon_app.png", "w_left_icon_message.png", "w_left_icon_query.png", "w_left_icon_more.png",
                   ""};
  auto me = platform::sharedSelf(this);
  menuTable_ = ViewTool::myPlainTableViewWithFrame(Rect{0, 0, 320, height});
  menuTable_->setScrollEnabled(false);
  menuTable_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(me));
  menuTable_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(me));
  auto header = ImageView::create(Image::named("w_left_top_bg.png"));
  header->setFrame(Rect{0, 0, 260, 41});
  auto logo = ImageView::create(Image::named("w_left_top_logo.png"));
  logo->setFrame(Rect{0, 0, 206, 41});
  header->addSubview(logo);
  menuTable_->setTableHeaderView(header);
  view()->addSubview(menuTable_);
  menuTable_->reloadData();
  getUnReadMsg();
}

std::shared_ptr<platform::ui::TableViewCell> NVXMenuViewController::cellForRow(platform::ui::TableView&,
                                                                             platform::ui::IndexPath indexPath) {
  auto cell = MenuCell::initWithStyle("Cell");
  const auto row = static_cast<size_t>(indexPath.row);
  // A row outside the titles yields a bare cell; a negative one becomes a huge size_t and fails
  // the same test.
  if (row < titleArr_.size()) cell->updateIcon(imageNameArr_[row], titleArr_[row]);
  if (indexPath.row == kMessagesRow && badgeShown_) cell->showMessageNumber(unreadCount_);
  return cell;
}

void NVXMenuViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (auto delegate = delegate_.lock()) delegate->selectIndex(indexPath.row);
}

void NVXMenuViewController::gotoview() {
  if (auto delegate = delegate_.lock()) delegate->selectIndex(kMessagesRow);
}

void NVXMenuViewController::getUnReadMsg() {
  auto& defaults = platform::UserDefaults::standard();
  // The stored value goes out with the request; "-1" serves until something else is stored, and
  // again if the value cannot be read as a string.
  if (!defaults.contains(kMessageNumKey)) defaults.set(kMessageNumKey, "-1");
  std::weak_ptr<NVXMenuViewController> weak = platform::sharedSelf(this);
  WalletAccountOperations::getTotalMsg(defaults.string(kMessageNumKey).value_or("-1"), [weak](Reply<int64_t> total) {
    auto me = weak.lock();
    // A failed reply leaves the badge as it was.
    if (me && total.isOk()) me->updateMessage(total.data());
  });
}

std::shared_ptr<MenuCell> NVXMenuViewController::messagesCell() const {
  if (!menuTable_) return nullptr;
  return std::dynamic_pointer_cast<MenuCell>(menuTable_->cellForRow(platform::ui::IndexPath{0, kMessagesRow}));
}

void NVXMenuViewController::updateMessage(int64_t count) {
  auto cell = messagesCell();
  if (count <= 0) {
    // badgeShown_ alone says whether a badge is due: after 5 and then 0, unreadCount_ still holds
    // 5 but cellForRow draws no badge.
    badgeShown_ = false;
    if (cell) cell->hideMessage();
    return;
  }
  unreadCount_ = count;
  badgeShown_ = true;
  if (cell) cell->showMessageNumber(count);
}

}  // namespace nvx
