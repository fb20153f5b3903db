#include "lottery/core/MoreTwoViewController.h"

#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LotteryWidgets.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace nvx::lottery {

namespace {

struct HelpListRow {
  const char* text;
  const char* icon;
};
constexpr HelpListRow kHelpListRows[] = {
    {"代购", "help_daigou.png"},           {"账户", "help_hemai.png"},      {"充值提款", "help_account_icon.png"},
    {"兑奖", "help_charge.png"},           {"双色球玩法规则", "help_duijiang.png"}, {"大乐透玩法规则", "rule.png"},
    {"3D玩法规则", "rule.png"},           {"排列3玩法规则", "rule.png"},   {"竞足玩法帮助", "rule.png"},
    {"时时彩玩法帮助", "rule.png"},
};

}  // namespace

MoreTableCell::MoreTableCell() : TableViewCell(platform::ui::TableViewCellStyle::Value1) {
  imageView_ = platform::ui::ImageView::create(platform::ui::Rect{17, 12, 20, 20});
  contentView()->addSubview(imageView_);
  nameLabel_ = platform::ui::Label::create(platform::ui::Rect{45, 2, 200, 40});
  nameLabel_->setTextColor(platform::ui::Color::black());
  nameLabel_->setBackgroundColor(platform::ui::Color::clear());
  nameLabel_->setFont(platform::ui::Font::system(14));
  nameLabel_->setNumberOfLines(2);
  contentView()->addSubview(nameLabel_);
}

void MoreTwoViewController::viewDidLoad() {
  DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_11"));
  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<MoreTwoViewController> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->backToNVX();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

  setTitle(platform::Strings::localized("帮助"));
  for (const auto& row : kHelpListRows) _array.push_back(platform::Strings::localized(row.text));
  _tableView = platform::ui::TableView::create(platform::ui::Rect{0, 0, 320, isTallScreen() ? 458.0 : 370.0},
                                               platform::ui::TableViewStyle::Grouped);
  _tableView->setBackgroundColor(platform::ui::Color::clear());
  _tableView->setBackgroundView(nullptr);
  _tableView->setDataSource(platform::weakSelf(this));
  _tableView->setDelegate(platform::weakSelf(this));
  root->addSubview(_tableView);
}

std::shared_ptr<platform::ui::TableViewCell> MoreTwoViewController::cellForRow(platform::ui::TableView&,
                                                                              platform::ui::IndexPath path) {
  // Rows are never reused: each is made for its place.
  auto cell = MoreTableCell::create();
  const auto index = static_cast<size_t>(path.row);
  cell->nameLabel()->setText(_array.at(index));
  cell->iconView()->setImage(platform::ui::Image::named(kHelpListRows[index].icon));
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void MoreTwoViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  zero_ = path.row;
  auto help = HelpsView::create();
  help->set_moreViewController(platform::sharedSelf(this));
  if (auto navigation = navigationController()) navigation->push(help, true);
}

void MoreTwoViewController::backToNVX() { backToHost(true); }

}  // namespace nvx::lottery
