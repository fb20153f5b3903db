/*
 * Shows the lottery's "more" menu as a table built from one fixed list of rows. A tap on the
 * logout row clears the session's uid on the spot; a tap on another row stores its index in zero_
 * and pushes a MoreTwoViewController that is given this controller. Rows marked needsLogin open
 * only while the shared session has a uid.
 */
#include "lottery/core/JVQMoreViewController.h"

#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MoreTwoViewController.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery {

namespace {

struct MoreMenuRow {
  const char* title;
  const char* icon;
  bool needsLogin;
};
// The position in this list is the row number used elsewhere: cellForRow colours row 2 red, and
// zero_ keeps the index. Moving an entry means changing those places too.
constexpr MoreMenuRow kMoreMenuRows[] = {
    {"购彩帮助", "small_icon_help.png", false},     {"设置个人信息", "small_icon_settings.png", true},
    {"送TA一注", "icon_send_lottery.png", true},    {"问题反馈", "small_icon_feedback.png", true},
    {"关于", "small_icon_about.png", false},        {"注销", "help_account_icon.png", false},
};
// Has to stay the last row, because didSelectRow ignores rows beyond it.
constexpr int kMoreMenuLogoutRow = 5;

}  // namespace

void JVQMoreViewController::viewDidLoad() {
  addLotteryBackground(*view());
  tableView_ = platform::ui::TableView::create(platform::ui::Rect{0, 0, 320, 400}, platform::ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(platform::ui::Color::clear());
  tableView_->setDataSource(platform::weakSelf(this));
  tableView_->setDelegate(platform::weakSelf(this));
  view()->addSubview(tableView_);
}

int JVQMoreViewController::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(std::size(kMoreMenuRows)); }

std::shared_ptr<platform::ui::TableViewCell> JVQMoreViewController::cellForRow(platform::ui::TableView&,
                                                                              platform::ui::IndexPath path) {
  // The modulo keeps the index inside the six entries: row 7 would show entry 1.
  const auto& row = kMoreMenuRows[static_cast<size_t>(path.row) % std::size(kMoreMenuRows)];
  auto cell = MoreTableCell::create();
  cell->nameLabel()->setText(platform::Strings::localized(row.title));
  if (path.row == 2) cell->nameLabel()->setTextColor(platform::ui::Color::rgb255(255, 0, 0));
  cell->iconView()->setImage(platform::ui::Image::named(row.icon));
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void JVQMoreViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  auto& session = StaticVariable::shared();
  if (path.row == kMoreMenuLogoutRow) {
    // Read before the uid is cleared, since the message depends on whether anyone was logged in.
    const bool loggedIn = session.uid().has_value();
    session.setUid(std::nullopt);
    showLotteryAlert(loggedIn ? "注销成功" : "您还没有登录");
    return;
  }
  if (path.row < 0 || path.row >= kMoreMenuLogoutRow) return;
  if (kMoreMenuRows[path.row].needsLogin && !session.uid()) {
    showLotteryAlert("请先登录");
    return;
  }
  // Stored before the page receives this controller and is pushed, so the chosen row is already in
  // place by then.
  zero_ = path.row;
  auto page = MoreTwoViewController::create();
  page->set_moreViewController(platform::sharedSelf(this));
  if (auto navigation = navigationController()) navigation->push(page, true);
}

}  // namespace nvx::lottery
