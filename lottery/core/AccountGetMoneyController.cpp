/*
 * Builds a two-row menu above a notice box and fills the box from the network. viewDidLoad lays
 * out both and ends with send(), whose reply is handed to noticeView_; the web view then reports
 * its load back through the delegate methods, which put up and take down loadingView_. Tapped rows
 * push another screen by class name, while links tapped in the notice are passed to the
 * application. cancelOne raises a flag in StaticVariable and returns to the first screen.
 */
#include "lottery/core/AccountGetMoneyController.h"

#include "core/shell/ScreenRegistry.h"
#include "lottery/core/AccountGetMoneyTwoController.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryAccountOperations.h"
#include "lottery/core/LotteryTextPage.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MoreTwoViewController.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace nvx::lottery {

using platform::Strings;
using platform::ui::Rect;

namespace {

struct MenuRow {
  const char* text;
  const char* icon;
};
// The order matters: didSelectRow decides by row number, not by text, and numberOfRows returns a
// fixed 2, so a change here must be matched in both.
constexpr MenuRow kMenuRows[] = {{"立即提款", "40x40.png"}, {"提款记录", "take_money.png"}};

}  // namespace

void AccountGetMoneyController::viewDidLoad() {
  // Added first so that it lies behind the table, which is made transparent below, and the box.
  addLotteryBackground(*view());
  setTitle(Strings::localized("账户提款"));
  const std::weak_ptr<AccountGetMoneyController> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->cancelOne();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

  table_ = platform::ui::TableView::create(Rect{0, 0, 320, 120}, platform::ui::TableViewStyle::Grouped);
  table_->setBackgroundColor(platform::ui::Color::clear());
  table_->setBackgroundView(nullptr);
  table_->setDataSource(platform::weakSelf(this));
  table_->setDelegate(platform::weakSelf(this));
  view()->addSubview(table_);

  // The box starts 5 points under the table's bottom edge at 120. Inside it the web view ends at
  // 30 + 195 = 225 of 230, leaving the same 5 points below.
  auto box = platform::ui::View::create(Rect{10, 125, 300, 230});
  box->setBackgroundColor(platform::ui::Color::white());
  auto remind = platform::ui::ImageView::create(platform::ui::Image::named("remind.png"));
  remind->setFrame(Rect{8, 6, 20, 20});
  box->addSubview(remind);
  box->addSubview(clearCaption(Rect{32, 6, 200, 20}, Strings::localized("重要提示")));
  noticeView_ = platform::ui::WebView::create(Rect{5, 30, 290, 195});
  noticeView_->setBackgroundColor(platform::ui::Color::clear());
  // Handed over weakly, since the controller owns the web view. It is set before send() so that
  // the start of the notice's load is reported here.
  noticeView_->setDelegate(std::weak_ptr<platform::ui::WebViewDelegate>(platform::sharedSelf(this)));
  box->addSubview(noticeView_);
  view()->addSubview(box);
  send();
}

// Needs noticeView_ to exist, because the reply dereferences it unchecked; viewDidLoad therefore
// calls this last.
void AccountGetMoneyController::send() {
  const std::weak_ptr<AccountGetMoneyController> weak = platform::weakSelf(this);
  LotteryAccountOperations::notice(LotteryAccountOperations::kWithdrawalMenuNotice, [weak](Reply<LotteryNotice> reply) {
    if (auto self = weak.lock()) LotteryTextPage::showOrTell(reply, *self->noticeView_);
  });
}

void AccountGetMoneyController::cancelOne() {
  // Set before the pop, so the flag is already up when the first screen returns, and it is set
  // even without a navigation controller.
  StaticVariable::shared().setShuaxin(true);
  if (auto nav = navigationController()) nav->popToRoot(true);
}

std::shared_ptr<platform::ui::TableViewCell> AccountGetMoneyController::cellForRow(platform::ui::TableView&,
                                                                                   platform::ui::IndexPath path) {
  auto cell = MoreTableCell::create();
  // The remainder keeps the index inside the table: 0 and 1 stay as they are, and a 2 would wrap
  // to 0.
  const MenuRow& row = kMenuRows[static_cast<size_t>(path.row) % std::size(kMenuRows)];
  cell->nameLabel()->setText(Strings::localized(row.text));
  cell->iconView()->setImage(platform::ui::Image::named(row.icon));
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

// Row 0 leads to the identity step and any other row to the records. The row is deselected before
// the navigation check, so its highlight clears even when nothing is pushed.
void AccountGetMoneyController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  auto nav = navigationController();
  if (!nav) return;
  // The records screen is opened by name: nothing happens until it is registered.
  auto next = ScreenRegistry::shared().create(path.row == 0 ? AccountGetMoneyTwoController::kClassName : kRecordsClassName);
  if (next) nav->push(next, true);
}

bool AccountGetMoneyController::webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                                       platform::ui::WebNavigationType type) {
  // The notice's own load is not a click and must be let through, or the box would stay empty.
  // Returning false for a tapped link keeps the notice in place while the address opens outside.
  if (type != platform::ui::WebNavigationType::LinkClicked) return true;
  platform::ui::Application::shared().openURL(request.url);
  return false;
}

void AccountGetMoneyController::webViewDidStartLoad(platform::ui::WebView&) {
  // A second load may start before the first reports its end; the old overlay has to go before its
  // pointer is overwritten.
  removeLoading();
  loadingView_ = LoadingView::loadingViewInView(*view(), "加载中...");
}

// Runs at the start of a load and again when it finishes or fails, so it accepts having no
// overlay; the reset makes a repeated call do nothing.
void AccountGetMoneyController::removeLoading() {
  if (loadingView_) loadingView_->removeView();
  loadingView_.reset();
}

}  // namespace nvx::lottery
