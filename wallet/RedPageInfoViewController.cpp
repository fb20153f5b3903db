/*
 * Lists the user's red packets in a table and opens the business that a tapped packet is meant
 * for. Packets come in through setRedPageArray as page one or through getMoreRedPageInfo, which
 * appends a further page and reloads the table. Both store the size of the latest page in
 * refreshCount_, and the two drag handlers compare it with kPageSize to choose between the closing
 * footer and another request. Section numbers index redPageArray_ directly, so the table callbacks
 * check the range before reading it. A tap leads from the packet's scope code through the scope
 * table to ScreenRegistry, with the home page and the lottery handled apart.
 */
#include "wallet/RedPageInfoViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/DownloadServerConfig.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/LoadingActivityView.h"
#include "app/ui/NVXBaseProtocolViewController.h"
#include "app/ui/ViewTool.h"
#include "core/session/User.h"
#include "core/shell/HomeNavigation.h"
#include "core/shell/LotteryEntry.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/MoneyFormat.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

constexpr const char* kRedPageLog = "RedPageInfoViewController";
constexpr const char* kRulesPath = "/nvxmbl/html/bonus.html";

// "yyyyMMdd" as "yyyy-MM-dd"; anything else as it came.
std::string dayText(const std::string& day) {
  // Only the length is tested, not that the characters are digits: "20240131" becomes
  // "2024-01-31", while an empty text comes back empty.
  if (day.size() != 8) return day;
  return day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2);
}

}  // namespace

std::map<std::string, std::string> RedPageAbstractViewController::creatBusinessDic() {
  // The values are the names ScreenRegistry::create is asked for, so a screen registered under
  // another name must be changed here too. Several codes may share one screen.
  return {{"0100", "TabBarController"},           {"0101", "TabBarController"},
          {"0200", "WeekCouponViewController"},   {"0201", "WeekCouponViewController"},
          {"0300", "CinemaViewController"},       {"0301", "CinemaViewController"},
          {"0302", "CinemaViewController"},       {"0400", "MobileRechargeViewController"},
          {"0401", "MobileRechargeViewController"}, {"0500", "GameCardRechargeViewController"},
          {"0501", "GameCardRechargeViewController"}};
}

std::shared_ptr<RedPageInfoViewController> RedPageInfoViewController::create() {
  return std::make_shared<RedPageInfoViewController>();
}

// Neither reloads the table nor updates noRecordImg_, so the packets should be handed over before
// viewDidLoad runs.
void RedPageInfoViewController::setRedPageArray(std::vector<RedPacketItemEntity> items) {
  redPageArray_ = std::move(items);
  // The packets handed over are the first page: a full one may have a second.
  refreshCount_ = static_cast<int>(redPageArray_.size());
}

void RedPageInfoViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  loadingView_ = LoadingActivityView::create(Rect{0, 0, 320, 20});
  loadingView_->setLoading(false);
  // Page 1 is the list handed over, so the first request made here is for page 2.
  page_ = 1;
  setTitle("我的红包");
  auto root = view();
  // sharedSelf needs the screen to be owned by a shared_ptr already, which create() provides. The
  // table and the button get weak references only: the screen owns the table, and a strong
  // reference back would keep both alive for good.
  auto me = platform::sharedSelf(this);
  redTableView_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 30, 320, root->bounds().height});
  redTableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(me));
  redTableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(me));
  std::weak_ptr<RedPageInfoViewController> weak = me;
  redTableView_->willBeginDragging = [weak](platform::ui::ScrollView&) {
    if (auto s = weak.lock()) s->scrollViewWillBeginDragging();
  };
  redTableView_->didEndDragging = [weak](platform::ui::ScrollView&, bool) {
    if (auto s = weak.lock()) s->scrollViewDidEndDragging();
  };
  root->addSubview(redTableView_);
  noRecordImg_ = platform::ui::ImageView::create(Rect{85, 130, 150, 140});
  noRecordImg_->setImage(platform::ui::Image::named("w_no_bonus.png"));
  // Decided once. With an empty first page refreshCount_ is 0, so a pull asks for nothing more and
  // the picture can stay.
  noRecordImg_->setHidden(!redPageArray_.empty());
  root->addSubview(noRecordImg_);

  auto rules = ButtonCreater::barButtonWithText("红包规则");
  rules->setTitleColor(Color::white());
  rules->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->giftUseRules();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(rules));
}

void RedPageInfoViewController::giftUseRules() {
  auto page = NVXBaseProtocolViewController::create();
  page->setTitle("红包使用规则");
  page->setRemoteUrl(DownloadServerConfig::current().securePageUrl(kRulesPath));
  // Outside a navigation controller the tap does nothing.
  if (auto navigation = navigationController()) navigation->push(page, true);
}

void RedPageInfoViewController::scrollViewWillBeginDragging() {
  if (!redTableView_) return;
  // A page shorter than kPageSize is the last: after 7 packets the footer shows at the next drag.
  // If the last page holds exactly 10, one more request is made, its empty reply sets
  // refreshCount_ to 0, and the footer follows on the drag after that.
  if (refreshCount_ < kPageSize || !pagesFurther()) {
    auto done = LabelExt::lableFrame(Rect{0, 0, 320, 40}, kAllShown);
    done->setFont(Font::system(14));
    done->setTextColor(Color::gray(0.5));
    done->setTextAlignment(platform::ui::TextAlignment::Center);
    redTableView_->setTableFooterView(done);
  }
}

void RedPageInfoViewController::scrollViewDidEndDragging() {
  // loadingMore_ keeps a second pull from asking for the same page while the first request is
  // open, which would append its packets twice.
  if (!redTableView_ || loadingMore_ || !pagesFurther() || refreshCount_ < kPageSize) return;
  // The list must be dragged more than 50 points past its end. With content 1200 high in a frame
  // of 480, the end is at offset 720, so loading starts only beyond 770.
  const double pulled = redTableView_->contentOffset().y - 50;
  if (pulled <= redTableView_->contentSize().height - redTableView_->frame().height) return;
  loadingView_->setLoading(true);
  redTableView_->setTableFooterView(loadingView_);
  getMoreRedPageInfo();
}

void RedPageInfoViewController::getMoreRedPageInfo() {
  loadingMore_ = true;
  // The page number moves on when the page arrives: one that does not come is asked for again by
  // the next pull, never skipped.
  const int page = page_ + 1;
  // A weak reference lets the screen go while the request is open; a late reply then finds nothing
  // to update and is dropped.
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::getGifMessageType(std::nullopt, std::to_string(page), true,
                                             [weak, page](Reply<RedPagerEntity> reply) {
                                               auto self = weak.lock();
                                               if (!self) return;
                                               // Cleared before the result is looked at, since a
                                               // failed request would otherwise block all later
                                               // paging.
                                               self->loadingMore_ = false;
                                               if (self->loadingView_) self->loadingView_->setLoading(false);
                                               if (!reply.isOk()) {
                                                 // Only the spinner is taken away. page_ and
                                                 // refreshCount_ keep their values, so the next pull
                                                 // passes the same checks.
                                                 if (self->redTableView_) self->redTableView_->setTableFooterView(nullptr);
                                                 if (reply.shouldPrompt()) HudExt::prompt(reply.text());
                                                 return;
                                               }
                                               self->page_ = page;
                                               self->redPageEntity_ = reply.data();
                                               const auto& more = reply.data().items();
                                               // Counts this page alone, not the whole list: 10
                                               // packets followed by a page of 4 make 14 in
                                               // redPageArray_, but refreshCount_ is 4 and paging
                                               // ends.
                                               self->refreshCount_ = static_cast<int>(more.size());
                                               self->redPageArray_.insert(self->redPageArray_.end(), more.begin(),
                                                                          more.end());
                                               if (!self->redTableView_) return;
                                               self->redTableView_->setTableFooterView(nullptr);
                                               // The number of sections has grown with the array,
                                               // so the table must be told before it shows the new
                                               // packets.
                                               self->redTableView_->reloadData();
                                             });
}

std::optional<int> RedPageInfoViewController::numberOfSections(platform::ui::TableView&) {
  return static_cast<int>(redPageArray_.size());
}

int RedPageInfoViewController::numberOfRows(platform::ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(redPageArray_.size())) return 0;
  // A packet held three times gives three equal rows, and a giftNum of 0 gives a section without
  // rows.
  return redPageArray_[section].giftNum;
}

std::optional<double> RedPageInfoViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 120.0;
}

std::shared_ptr<platform::ui::TableViewCell> RedPageInfoViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath indexPath) {
  // A new cell is made for each row instead of reusing one, so labels added by addRedPageInfoCell
  // never pile up. A section out of range gets a blank cell, not null.
  auto cell = platform::ui::TableViewCell::create();
  if (indexPath.section >= 0 && indexPath.section < static_cast<int>(redPageArray_.size())) {
    addRedPageInfoCell(*cell, redPageArray_[indexPath.section], indexPath);
  }
  return cell;
}

void RedPageInfoViewController::addRedPageInfoCell(platform::ui::TableViewCell& cell, const RedPacketItemEntity& item,
                                                   platform::ui::IndexPath) {
  cell.setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  auto content = cell.contentView();
  auto label = [&](Rect frame, std::string text, double size, Color colour) {
    auto l = LabelExt::lableFrame(frame, text);
    l->setFont(Font::system(size));
    l->setTextColor(colour);
    content->addSubview(l);
    return l;
  };
  label(Rect{10, 5, 260, 24}, item.giftName, 16, Color::black());
  // "20240101" and "20240331" read "2024-01-01~2024-03-31".
  label(Rect{10, 30, 260, 20}, dayText(item.startTime) + "~" + dayText(item.endTime), 14, Color::black());
  label(Rect{10, 52, 260, 20}, "使用范围" + item.usableScopes, 14, Color::gray(0.67));
  label(Rect{10, 74, 200, 40}, "使用说明" + item.desc, 14, Color::gray(0.67))->setNumberOfLines(2);
  // Added before the amount label so that the white figures lie on top of the picture. A
  // facePriceFen of 1250 is formatted from 12.5.
  auto face = platform::ui::ImageView::create(Rect{200, 80, 80, 30});
  face->setImage(platform::ui::Image::named("w_payment_bonuses_lottery_bg.png"));
  content->addSubview(face);
  // Display only: the exact amount in fen is what choices compare.
  label(Rect{205, 80, 75, 30}, text::formatCNMoney(static_cast<double>(item.facePriceFen) / 100.0), 14, Color::white());
}

void RedPageInfoViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath indexPath) {
  if (indexPath.section < 0 || indexPath.section >= static_cast<int>(redPageArray_.size())) return;
  const auto code = redPageArray_[indexPath.section].scopeCode();
  // A packet without a scope code cannot be matched to a business, so its tap is ignored.
  if (!code) return;
  auto navigation = navigationController();
  // Handled before the lookup because the table has no entry for "0000". The common view is
  // selected even when there is no navigation controller to pop.
  if (*code == "0000") {
    feature<HomeNavigation>()->selectedCommonView();
    // The common page is seen only with the stack back at the home screen.
    if (navigation) navigation->popToRoot(true);
    return;
  }
  const auto table = RedPageAbstractViewController::creatBusinessDic();
  auto it = table.find(*code);
  if (it == table.end() || !navigation) return;
  if (*code == "0100" || *code == "0101") {
    const User& user = User::currentUser();
    // The session is set before the lottery screen is created, so it is in place from the start.
    // Its third part joins two values with a semicolon: user id "42" and psamNo "7" give "42;7".
    feature<LotteryEntry>()->setLotterySession({user.userToken(), user.loginName(), user.userId() + ";" + user.psamNo()});
    auto lottery = ScreenRegistry::shared().create(it->second);
    if (!lottery) return;
    // The bar is hidden only once the screen exists; otherwise a failed creation would leave this
    // page without its bar.
    navigation->setNavigationBarHidden(true, false);
    navigation->push(lottery, true);
    return;
  }
  auto screen = ScreenRegistry::shared().create(it->second);
  if (!screen) {
    platform::log::info(kRedPageLog, "no screen " + it->second + " in this build");
    return;
  }
  navigation->push(screen, true);
}

}  // namespace nvx
