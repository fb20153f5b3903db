/*
 * Shows the wallet balance with a four-row menu and logs in to the lottery again on request. A
 * refresh takes the credentials from the shared session, covers the window with an overlay, locks
 * the button and starts the login; the reply undoes both, then either stores the new session and
 * redraws the balance or shows an alert. The pending login in stub_ doubles as the busy flag that
 * keeps a second one from starting. The menu rows open other screens or the hotline sheet.
 */
#include "lottery/core/UserHomeViewController.h"

#include "core/shell/AppServices.h"
#include "core/shell/ScreenRegistry.h"
#include "core/shell/WalletRechargeScreen.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryLogin.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "lottery/core/SGInfoAlert.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace nvx::lottery {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

constexpr const char* kUserHomeLog = "UserHomeViewController";
// Title and icon of each row. The order must match the cases in didSelectRow, which go by row
// number.
constexpr const char* kUserHomeRows[][2] = {
    {"钱包充值", "40x40.png"}, {"投注记录", "take_money.png"}, {"我的追号", "account_detail_img.png"}, {"客服电话", "buy_record.png"}};

}  // namespace

UserHomeCell::UserHomeCell() : TableViewCell(platform::ui::TableViewCellStyle::Default) {
  imageView_ = platform::ui::ImageView::create(Rect{17, 5, 30, 30});
  contentView()->addSubview(imageView_);
  nameLabel_ = platform::ui::Label::create(Rect{55, 0, 200, 40});
  nameLabel_->setTextColor(Color::black());
  nameLabel_->setBackgroundColor(Color::clear());
  nameLabel_->setFont(platform::ui::Font::system(14));
  nameLabel_->setNumberOfLines(2);
  contentView()->addSubview(nameLabel_);
}

// The overlay is put on the window, not on this screen's view, so it would outlive the screen if
// it were not taken off here.
UserHomeViewController::~UserHomeViewController() {
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

void UserHomeViewController::viewDidLoad() {
  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<UserHomeViewController> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->backToNVX();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
  refreshButton_ = JVQButtonCreater::barButtonWithText(Strings::localized("刷新"));
  refreshButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->shuaxin();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(refreshButton_));

  auto panel = platform::ui::Image::named("Buy0.png");
  // If the picture is missing the box is made without one; it still gets its frame and carries the
  // balance labels.
  auto box = platform::ui::ImageView::create(panel ? std::optional(panel->stretchable(10, 1)) : std::nullopt);
  box->setFrame(Rect{13, 18, 293, 45});
  auto caption = platform::ui::Label::create(Rect{8, 10, 75, 25}, Strings::localized("钱包余额:"));
  caption->setFont(platform::ui::Font::system(14));
  caption->setTextColor(Color::gray(0.4));
  caption->setBackgroundColor(Color::clear());
  box->addSubview(caption);
  balanceBuyMoney_ = platform::ui::Label::create(Rect{82, 10, 220, 25});
  balanceBuyMoney_->setFont(platform::ui::Font::system(14));
  balanceBuyMoney_->setTextColor(kLotteryBarTint);
  balanceBuyMoney_->setBackgroundColor(Color::clear());
  box->addSubview(balanceBuyMoney_);
  root->addSubview(box);
  showBalance();

  // Scrolling is off, so the rows have to fit: four rows of 40 take 160 points, within even the
  // shorter height of 230.
  tableView_ = platform::ui::TableView::create(Rect{5, 70, 310, isTallScreen() ? 318.0 : 230.0},
                                               platform::ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(Color::clear());
  tableView_->setBackgroundView(nullptr);
  tableView_->setScrollEnabled(false);
  tableView_->setDataSource(platform::weakSelf(this));
  tableView_->setDelegate(platform::weakSelf(this));
  root->addSubview(tableView_);
}

void UserHomeViewController::showBalance() {
  // What the server sent, as it sent it; nothing before the session holds a balance.
  const auto& balance = StaticVariable::shared().zhuangHuYuE();
  // A balance of "12.50" shows as "¥ 12.50".
  balanceBuyMoney_->setText(balance ? "¥ " + *balance : std::string());
}

void UserHomeViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // A refresh already on its way answers this appearance too: a second one would only stack a
  // second overlay that the first reply cannot take away.
  if (StaticVariable::shared().shuaxin() && !stub_) shuaxin();
}

void UserHomeViewController::shuaxin() {
  if (stub_) return;   // the button takes no touch while a login runs
  auto& session = StaticVariable::shared();
  // Clearing the uid first makes landed insist on a name and password, and lets requestFinishedNew
  // tell that it should announce the refresh. If the login then fails, this code leaves the uid
  // absent.
  session.setUid(std::nullopt);
  userNames_ = session.finalUserName().value_or("");
  passWords_ = session.finalPassWord().value_or("");
  tokenid_ = session.finalTokenid();
  landed();
}

// Starts the login. Without a uid, both the name and the password must be filled in; the test
// comes before the overlay and the button lock, so returning here leaves nothing to undo. It needs
// the refresh button, so viewDidLoad must have run.
void UserHomeViewController::landed() {
  if (!StaticVariable::shared().uid() && (userNames_.empty() || passWords_.empty())) {
    showLotteryAlert("用户名或密码不能为空");
    return;
  }
  // An overlay still held is removed before its pointer is replaced, since afterwards nothing here
  // could reach it. Without a window the login runs with no overlay.
  if (auto window = AppServices::current().window()) {
    if (loadingView_) loadingView_->removeView();
    loadingView_ = LoadingView::loadingViewInView4(*window, "加载中...");
  }
  refreshButton_->setUserInteractionEnabled(false);
  const std::weak_ptr<UserHomeViewController> weak = platform::weakSelf(this);
  // The reply may come after the screen has gone, hence the weak reference.
  stub_ = LotteryOperations::login(userNames_, passWords_, tokenid_, [weak](Reply<LotteryLoginReply> reply) {
    if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply));
  });
}

void UserHomeViewController::requestFinishedNew(Reply<LotteryLoginReply> reply) {
  // This class cancels only in its destructor, when there is no screen left to bring up to date.
  if (reply.wasCancelled()) return;
  // The busy flag, the button and the overlay are restored before the outcome is looked at, so
  // every branch below leaves the screen ready for another refresh.
  stub_.reset();
  refreshButton_->setUserInteractionEnabled(true);
  if (loadingView_) {
    loadingView_->removeView();
    loadingView_.reset();
  }
  // Alerts given this delegate and the leave tag take the user out of the lottery when answered.
  // The one for a login that was answered but not accepted has neither, so the user stays here.
  const std::weak_ptr<platform::ui::AlertViewDelegate> delegate = platform::weakSelf(this);
  if (reply.isRefused()) {
    showLotteryAlert("请重新登录", kLeaveLotteryAlertTag, delegate);
    return;
  }
  if (!reply.isOk()) {
    showLotteryAlert(LotteryOperations::kTimeoutText, kLeaveLotteryAlertTag, delegate);
    return;
  }
  const LotteryLoginReply& login = reply.data();
  if (!login.accepted()) {
    showLotteryAlert(LotteryOperations::kLoginRefusedText);
    return;
  }
  auto& session = StaticVariable::shared();
  if (!session.uid()) {
    SGInfoAlert::showInfo(Strings::localized(kRefreshedText), Color::gray(0.5), *view(), 0.9);
    session.setUid(login.loginUid);
  }
  // Replaces the uid set just above, so accountUid is the one the session holds while the login is
  // stored.
  session.setUid(login.accountUid);
  storeLotteryLogin(login);
  // Comes after the login is stored because the label is read from the session, not from the
  // reply.
  showBalance();
  // Cleared only on success: after a failed login the flag stays set, and the next appearance
  // tries again.
  session.setShuaxin(false);
}

void UserHomeViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int) {
  // The button index is ignored, so whichever button is pressed leads out; the tag keeps other
  // alerts from doing so.
  if (alert.tag() == kLeaveLotteryAlertTag) leaveLotteryForHostLogin(*this);
}

void UserHomeViewController::backToNVX() { backToHost(true); }

std::shared_ptr<platform::ui::TableViewCell> UserHomeViewController::cellForRow(platform::ui::TableView&,
                                                                               platform::ui::IndexPath path) {
  auto cell = std::make_shared<UserHomeCell>();
  // The remainder keeps the index inside the table: row 3 stays 3, and a row 5 would wrap to 1.
  const auto& row = kUserHomeRows[static_cast<size_t>(path.row) % std::size(kUserHomeRows)];
  cell->nameLabel()->setText(Strings::localized(row[0]));
  cell->iconView()->setImage(platform::ui::Image::named(row[1]));
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void UserHomeViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  switch (path.row) {
    case 0: {
      auto recharge = ScreenRegistry::shared().create(WalletRechargeScreen::kClassName);
      auto* asRecharge = dynamic_cast<WalletRechargeScreen*>(recharge.get());
      auto host = AppServices::current().navigationController();
      // The screen is looked up by name, so it may be absent or of another type. All three are
      // tested before anything is changed, and a failure is only logged.
      if (!recharge || !asRecharge || !host) {
        platform::log::warning(kUserHomeLog, "the wallet top-up is not built");
        return;
      }
      asRecharge->initWithClass(kClassName);
      selected_ = 0;
      // Presented from the host's navigation controller, whereas the bet records and chase plans
      // are presented from this screen.
      host->presentModal(platform::ui::NavigationController::create(recharge), true);
      return;
    }
    case 1: presentInLotteryBar("BuyRememberViewController"); return;
    case 2: presentInLotteryBar(kChaseClassName); return;
    case 3: showLotteryHotlineSheet(platform::weakSelf(this)); return;
    default: return;
  }
}

// Opens a registered screen by class name inside the lottery's own navigation. An unknown name
// logs a warning and leaves the user where they are.
void UserHomeViewController::presentInLotteryBar(const std::string& className) {
  auto screen = ScreenRegistry::shared().create(className);
  if (!screen) {
    platform::log::warning(kUserHomeLog, "no screen " + className + " in this build");
    return;
  }
  presentModal(lotteryNavigation(std::move(screen)), true);
}

// Answers the hotline sheet opened by row 3: index 0 places the call, and any other index does
// nothing.
void UserHomeViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, int index) {
  if (index == 0) callLotteryHotline();
}

}  // namespace nvx::lottery
