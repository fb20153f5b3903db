#include "lottery/core/MoreTwoViewController.h"

#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/JVQMoreViewController.h"
#include "lottery/core/LotteryWidgets.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace nvx::lottery {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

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

// The lottery partner's own contacts, as its about page shows them.
constexpr const char* kPartnerProduct = "岚峰阁彩票";
constexpr const char* kPartnerCompany = "岚峰阁彩票服务有限公司";
constexpr const char* kPartnerHotline = "400-000-0001";
constexpr const char* kPartnerEmail = "service@example.com";
constexpr const char* kPartnerSite = "www.example.com";
constexpr const char* kPartnerQq = "800000001";
constexpr int kAboutHotlineRow = 2;

struct AboutRow {
  const char* caption;
  const char* value;
  const char* icon;
  Rect iconFrame;
};
constexpr AboutRow kAboutRows[] = {
    {"版本号：1.0.2", "", "small_icon_help.png", {17, 12, 20, 20}},
    {"客服电话：", kPartnerHotline, "jvq_tell.png", {15, 12, 25, 18}},
    {"客服邮箱：", kPartnerEmail, "small_icon_email.png", {15, 12, 25, 18}},
    {"网站：", kPartnerSite, "small_icon_internet.png", {15, 12, 25, 18}},
    {"客服QQ：", kPartnerQq, "qq.png", {14, 12, 22, 20}},
};

std::shared_ptr<platform::ui::Label> moreTwoLabel(Rect frame, std::string text, double points, Color colour) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(platform::ui::Font::system(points));
  label->setTextColor(colour);
  label->setBackgroundColor(Color::clear());
  return label;
}

}  // namespace

MoreTableCell::MoreTableCell() : TableViewCell(platform::ui::TableViewCellStyle::Value1) {
  imageView_ = platform::ui::ImageView::create(Rect{17, 12, 20, 20});
  contentView()->addSubview(imageView_);
  nameLabel_ = moreTwoLabel(Rect{45, 2, 200, 40}, {}, 14, Color::black());
  nameLabel_->setNumberOfLines(2);
  contentView()->addSubview(nameLabel_);
}

void MoreTwoViewController::viewDidLoad() {
  DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_11"));
  ISABOAT = false;
  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<MoreTwoViewController> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->backToNVX();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

  page_ = _moreViewController ? _moreViewController->zero() : 0;
  switch (page_) {
    case 0: buildHelpList(); break;
    case 3: buildFeedback(); break;
    case 4: buildAbout(); break;
    default: break;   // nothing more for a page this screen does not have
  }
}

void MoreTwoViewController::buildHelpList() {
  setTitle(Strings::localized("帮助"));
  for (const auto& row : kHelpListRows) _array.push_back(Strings::localized(row.text));
  _tableView = platform::ui::TableView::create(Rect{0, 0, 320, isTallScreen() ? 458.0 : 370.0},
                                               platform::ui::TableViewStyle::Grouped);
  _tableView->setBackgroundColor(Color::clear());
  _tableView->setBackgroundView(nullptr);
  _tableView->setDataSource(platform::weakSelf(this));
  _tableView->setDelegate(platform::weakSelf(this));
  view()->addSubview(_tableView);
}

void MoreTwoViewController::buildFeedback() {
  setTitle(Strings::localized("问题反馈"));
  // Which message carries feedback is not agreed with the lottery server: the page sends nothing
  // it would have to make up, and says so.
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle(
      Strings::localized("提交"), platform::ui::BarButtonItemStyle::Plain, [](platform::ui::BarButtonItem&) {
        showLotteryAlert(kNotOpenText);
      }));
  questionInput_ = platform::ui::TextView::create(Rect{0, 0, 320, 480});
  view()->addSubview(questionInput_);
}

void MoreTwoViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // The feedback page opens with its keyboard up (a view takes the keyboard once it is on screen).
  if (questionInput_ && !questionInput_->isFirstResponder()) questionInput_->becomeFirstResponder();
}

void MoreTwoViewController::buildAbout() {
  setTitle(Strings::localized("关于"));
  ISABOAT = true;
  _array.push_back(std::string(kPartnerProduct) + "iOS版");
  for (const auto& row : kAboutRows) _array.push_back(Strings::localized(row.caption) + row.value);
  _tableView = platform::ui::TableView::create(Rect{0, 0, 320, 270}, platform::ui::TableViewStyle::Grouped);
  _tableView->setBackgroundColor(Color::clear());
  _tableView->setDataSource(platform::weakSelf(this));
  _tableView->setDelegate(platform::weakSelf(this));
  view()->addSubview(_tableView);

  auto notice = platform::ui::Button::create(Rect{10, 270, 300, 85});
  if (auto box = platform::ui::Image::named("Buy0.png")) {
    notice->setBackgroundImage(box->stretchable(10, 10));
    notice->setBackgroundImage(box->stretchable(10, 10), platform::ui::ControlState::Highlighted);
  }
  auto remind = platform::ui::ImageView::create(platform::ui::Image::named("remind.png"));
  remind->setFrame(Rect{10, 10, 20, 20});
  notice->addSubview(remind);
  notice->addSubview(moreTwoLabel(Rect{35, 10, 80, 20}, Strings::localized("申明"), 12, Color::rgb255(38, 117, 36)));
  auto text = moreTwoLabel(Rect{10, 30, 280, 50},
                           Strings::localized("岚峰阁客户端在用户使用过程中不收取任何费用,产生的流量费由运营商收取,"
                                              "建议选择适当的流量套餐或WIFI网络,以减少上网费用。"),
                           12, Color::gray(0.4));
  text->setNumberOfLines(0);
  notice->addSubview(text);
  view()->addSubview(notice);
}

std::shared_ptr<platform::ui::TableViewCell> MoreTwoViewController::cellForRow(platform::ui::TableView&,
                                                                              platform::ui::IndexPath path) {
  if (ISABOAT) return aboutCell(path.row);
  // Rows are never reused: each is made for its place.
  auto cell = MoreTableCell::create();
  const auto index = static_cast<size_t>(path.row);
  cell->nameLabel()->setText(_array.at(index));
  cell->iconView()->setImage(platform::ui::Image::named(kHelpListRows[index % std::size(kHelpListRows)].icon));
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

std::shared_ptr<platform::ui::TableViewCell> MoreTwoViewController::aboutCell(int row) {
  auto cell = MoreTableCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->nameLabel()->setText(_array.at(static_cast<size_t>(row)));
  if (row == 0) {
    cell->iconView()->setHidden(true);
    cell->nameLabel()->setFrame(Rect{0, 18, 320, 30});
    cell->nameLabel()->setFont(platform::ui::Font::system(20));
    cell->nameLabel()->setTextAlignment(platform::ui::TextAlignment::Center);
    auto company = moreTwoLabel(Rect{1, 58, 320, 15}, std::string("©") + kPartnerCompany, 12, Color::black());
    company->setTextAlignment(platform::ui::TextAlignment::Center);
    cell->contentView()->addSubview(company);
    return cell;
  }
  const auto& about = kAboutRows[static_cast<size_t>(row - 1) % std::size(kAboutRows)];
  cell->iconView()->setImage(platform::ui::Image::named(about.icon));
  cell->iconView()->setFrame(about.iconFrame);
  if (row == kAboutHotlineRow) cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

std::optional<double> MoreTwoViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  return ISABOAT && path.row == 0 ? 80 : kRowHeight;
}

void MoreTwoViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  if (ISABOAT) {
    if (path.row == kAboutHotlineRow) showLotteryHotlineSheet(platform::weakSelf(this));
    return;
  }
  table.deselectRow(path, true);
  zero_ = path.row;
  auto help = HelpsView::create();
  help->set_moreViewController(platform::sharedSelf(this));
  if (auto navigation = navigationController()) navigation->push(help, true);
}

void MoreTwoViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, int index) {
  if (index == 0) callLotteryHotline();
}

void MoreTwoViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int) {
  if (alert.tag() != kPageDoneAlertTag) return;
  if (auto navigation = navigationController()) navigation->pop(true);
}

void MoreTwoViewController::backToNVX() { backToHost(true); }

}  // namespace nvx::lottery
