/*
 * Shows the wallet home screen as two fixed tables, and routes taps on its rows and buttons to the
 * recharge, transfer, red packet, coupon and payment record screens. A tap passes a login check,
 * then for recharge and transfers an account status check, and then for transfers and red packets
 * needs loaded data before a screen is pushed. When a check sends the user elsewhere, a string tag
 * travels with the login or activation screen, and gotoViewOfBoxTitle or popToView turns such a
 * tag back into the action. Wallet info and red packets are cached together with the login name
 * they were fetched for, and the transfer and red packet paths use a cache only while that name is
 * still the current one.
 */
#include "wallet/WalletViewController.h"

#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "core/shell/ScreenRegistry.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "wallet/ActivationWalletViewController.h"
#include "wallet/RechargeViewController.h"
#include "wallet/RedPageInfoViewController.h"
#include "wallet/TransferViewController.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Image;
using platform::ui::Rect;

namespace {

constexpr const char* kWalletHomeLog = "WalletViewController";

std::shared_ptr<platform::ui::View> icon(Rect frame, const char* name) {
  auto view = platform::ui::ImageView::create(frame);
  view->setImage(Image::named(name));
  return view;
}

}  // namespace

// The controller hands out weak pointers to itself as data source, delegate and callback target,
// so it has to be owned by a shared_ptr from the start.
std::shared_ptr<WalletViewController> WalletViewController::create() { return std::make_shared<WalletViewController>(); }

// Builds the two tables, then the labels and spinners that cellForRow places into cells, and last
// the covers. The labels and spinners are members rather than per-cell views, so getRequest and
// its replies can change them without finding a cell.
void WalletViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  auto root = view();
  auto me = this->me();
  auto table = [&](Rect frame) {
    auto t = platform::ui::TableView::create(frame, platform::ui::TableViewStyle::Plain);
    // Scrolling is off, so each frame has to be as tall as the rows heightForRow gives it: 60 + 96
    // + 48 + 48 = 252 for the first table and 48 for the second. A row added or made taller
    // without changing the frame would be cut off.
    t->setScrollEnabled(false);
    t->setBackgroundColor(Color::white());
    t->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(me));
    t->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(me));
    root->addSubview(t);
    return t;
  };
  walletTabelView_ = table(Rect{10, 44, 300, 252});
  secondTable_ = table(Rect{10, 310, 300, 48});

  amountLb_ = LabelExt::lableFrame(Rect{100, 10, 180, 30}, "");
  amountLb_->setTextColor(Color::rgb255(255, 0, 0));
  amountLb_->setFont(Font::system(16));
  redPageLb_ = LabelExt::lableFrame(Rect{180, 9, 90, 30}, "");
  redPageLb_->setTextColor(Color::gray(0.5));
  redPageLb_->setFont(Font::system(14));
  loginNameLb_ = LabelExt::lableFrame(Rect{140, 15, 150, 30}, kLoginPrompt);
  loginNameLb_->setTextColor(Color::white());
  loginNameLb_->setFont(Font::system(14));
  activityView_ = platform::ui::ActivityIndicatorView::create(platform::ui::ActivityIndicatorStyle::Gray);
  activityView_->setFrame(Rect{260, 15, 20, 20});
  activityView_->setHidesWhenStopped(true);
  redPageActivityView_ = platform::ui::ActivityIndicatorView::create(platform::ui::ActivityIndicatorStyle::Gray);
  redPageActivityView_->setFrame(Rect{250, 14, 20, 20});
  redPageActivityView_->setHidesWhenStopped(true);

  // Clear covers that take the touches while the two refresh requests run.
  const double height = root->bounds().height - 64;
  psView_ = platform::ui::View::create(Rect{0, 0, 320, height});
  subpsView_ = platform::ui::View::create(Rect{0, 0, 320, height});
  // The covers are added after the tables so that they lie on top of them, and they start hidden
  // so the screen takes touches until getRequest shows them.
  for (const auto& cover : {psView_, subpsView_}) {
    cover->setBackgroundColor(Color::clear());
    cover->setHidden(true);
    root->addSubview(cover);
  }
}

void WalletViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  reload();
}

// The null check lets this be called before viewDidLoad has created the table. The second table is
// left alone because its one row holds no account data.
void WalletViewController::reload() {
  if (walletTabelView_) walletTabelView_->reloadData();
}

// Dropping the cached packets makes the next getRedPageRequest fetch them again. The stored owner
// can stay, since that method tests the packets first.
void WalletViewController::clearRedPager() {
  redPager_.reset();
  reload();
}

// The reply callbacks call this without capturing the controller, so it must not depend on an
// instance. Failures that should not prompt are dropped silently.
template <class T>
void WalletViewController::handleNetError(const Reply<T>& reply) {
  if (reply.shouldPrompt()) HudExt::prompt(reply.text());
}

// Refreshes balance and red packet count with two independent requests that may finish in either
// order. Each has its own cover and spinner, so touches stay blocked until both have answered, and
// neither reply has to know about the other.
void WalletViewController::getRequest() {
  if (!User::currentUser().isLogined()) return;
  // Asking for the view first makes sure viewDidLoad has run, because the covers, spinners and
  // labels used below are created there.
  view();
  psView_->setHidden(false);
  subpsView_->setHidden(false);
  activityView_->startAnimating();
  redPageActivityView_->startAnimating();
  amountLb_->setText("");
  redPageLb_->setText("");
  auto weak = platform::weakSelf(this);
  // Both replies are the account of the login they were asked for.
  const std::string owner = User::currentUser().loginName();
  WalletAccountOperations::getGifMessageType(std::nullopt, "0", false, [weak, owner](Reply<RedPagerEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    // The spinner and cover are cleared before the error and owner checks. Moving this below them
    // would leave the screen covered after a failed reply or a change of user.
    self->redPageActivityView_->stopAnimating();
    self->psView_->setHidden(true);
    if (!reply.isOk()) return handleNetError(reply);
    if (owner != User::currentUser().loginName()) return;
    self->keepRedPager(std::move(reply).data(), owner);
    // This reference points into redPager_, so the cached packets must not be replaced or reset
    // before the label text is built. A giftnum of "3" shows as "3个", while an empty one leaves
    // the label blank.
    const std::string& giftnum = self->redPager_->giftnum;
    self->redPageLb_->setText(User::currentUser().isLogined() && !giftnum.empty() ? giftnum + "个" : "");
    self->reload();
  });
  WalletAccountOperations::getWalletInfoIsNeedMPBHOD(false, [weak, owner](Reply<WalletInfo> reply) {
    auto self = weak.lock();
    if (!self) return;
    self->subpsView_->setHidden(true);
    self->activityView_->stopAnimating();
    if (!reply.isOk()) return handleNetError(reply);
    // The account of a user who has logged out meanwhile is not shown to the next.
    if (owner != User::currentUser().loginName()) return;
    self->keepWalletInfo(std::move(reply).data(), owner);
    // The amount is exact yuan text with two decimals already.
    self->amountLb_->setText(self->walletInfo_->amount + "元");
    self->reload();
  });
  // Redraws at once, while the requests are still running, so the rows show the emptied labels and
  // the spinners.
  reload();
}

// Packets and owner are stored together because getRedPageRequest trusts the packets only when the
// owner matches the current login name.
void WalletViewController::keepRedPager(RedPagerEntity packets, std::string owner) {
  redPager_ = std::move(packets);
  redPagerOwner_ = std::move(owner);
}

// Besides filling the cache, this copies the amount into the shared User, so code that reads it
// there sees the same balance. Callers compare the owner with the current login first, otherwise
// one user's amount would be written to another.
void WalletViewController::keepWalletInfo(WalletInfo info, std::string owner) {
  walletInfo_ = std::move(info);
  walletInfoOwner_ = std::move(owner);
  User::currentUser().setAmount(walletInfo_->amount);
}

// A null screen is ignored, which lets callers pass on the result of a ScreenRegistry lookup
// without checking it.
void WalletViewController::push(std::shared_ptr<platform::ui::ViewController> screen) {
  if (!screen) return;
  auto navigation = AppServices::current().navigationController();
  if (!navigation) {
    platform::log::info(kWalletHomeLog, "no navigation stack to push on");
    return;
  }
  navigation->push(std::move(screen), true);
}

void WalletViewController::pushLogin(const std::string& tag) {
  auto login = LoginScreen::create();
  // Title and delegate are set only if the created screen really is a LoginScreen; otherwise it is
  // still pushed, but without a tag or a way to report back here.
  if (auto screen = std::dynamic_pointer_cast<LoginScreen>(login)) {
    if (!tag.empty()) screen->setBoxTitle(tag);
    screen->setDelegate(std::weak_ptr<LoginViewControllerDelegate>(me()));
  }
  push(login);
}

// Not a plain query: when nobody is logged in it also pushes the login screen with the tag, so a
// caller must return on false and push nothing more.
bool WalletViewController::isLogin(const std::string& tag) {
  if (User::currentUser().isLogined()) return true;
  pushLogin(tag);
  return false;
}

// Accepts the tags that the methods here give to pushLogin. Transfers go through getWalletRequest,
// which fetches the wallet info anew even if some is cached. An unknown or empty tag does nothing,
// as after a login started from the balance row.
void WalletViewController::gotoViewOfBoxTitle(const std::string& tag) {
  if (tag == "transToWallet" || tag == "transToCard") {
    getWalletRequest(tag);
  } else if (tag == "paymentState") {
    paymentState();
  } else if (tag == "RechargeViewController") {
    getRecharge();
  } else if (tag == "redPage") {
    getRedPageRequest();
  } else if (tag == "Coupon") {
    getCouponView();
  }
}

void WalletViewController::toActivation(const std::string& tag) {
  auto activation = ActivationWalletViewController::create();
  activation->setCtrTitle(tag);
  activation->setDelegate(std::weak_ptr<ActivationWalletDelegate>(me()));
  push(activation);
}

// Handles the three tags that toActivation is given. Each action runs its checks from the
// beginning, so a user whose status() is still false is sent to activation again.
void WalletViewController::popToView(const std::string& tag) {
  if (tag == "transToWallet") {
    getTransferMoney();
  } else if (tag == "transToCard") {
    getCash();
  } else if (tag == "RechargeViewController") {
    getRecharge();
  }
}

void WalletViewController::getRecharge() {
  if (!isLogin("RechargeViewController")) return;
  if (!User::currentUser().status()) {
    toActivation("RechargeViewController");
    return;
  }
  auto recharge = RechargeViewController::create();
  recharge->setNavBackItemExecutor(CMExecutor::initWithTarget(me(), &WalletViewController::backHomeView));
  push(recharge);
}

// Shared path for both transfer directions. The checks run in order: login, then status, then
// wallet info belonging to the current user. The first one that fails starts its own remedy with
// the tag and returns, and the transfer screen opens only when all three hold.
void WalletViewController::openTransfer(const std::string& tag) {
  if (!isLogin(tag)) return;
  if (!User::currentUser().status()) {
    toActivation(tag);
    return;
  }
  // With no info, or info kept for another login, the request stores fresh info under the current
  // name and calls back into this method, which then passes this test. A failed reply ends the
  // attempt instead, so the two methods do not call each other endlessly.
  if (!walletInfo_ || walletInfoOwner_ != User::currentUser().loginName()) {
    getWalletRequest(tag);
    return;
  }
  auto transfer = TransferViewController::create();
  const bool toWallet = tag == "transToWallet";
  transfer->setIsTrans(toWallet);
  transfer->setWalletinfo(walletInfo_);
  transfer->setTitle(toWallet ? TransferViewController::kWalletTitle : "转账");
  transfer->setNavBackItemExecutor(CMExecutor::initWithTarget(me(), &WalletViewController::backHomeView));
  push(transfer);
}

void WalletViewController::getTransferMoney() { openTransfer("transToWallet"); }

void WalletViewController::getCash() { openTransfer("transToCard"); }

void WalletViewController::getWalletRequest(const std::string& tag) {
  auto weak = platform::weakSelf(this);
  const std::string owner = User::currentUser().loginName();
  WalletAccountOperations::getWalletInfoIsNeedMPBHOD(true, [weak, tag, owner](Reply<WalletInfo> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) return handleNetError(reply);
    // A reply for a login that is no longer current is dropped whole: nothing is cached and no
    // transfer screen opens for the new user.
    if (owner != User::currentUser().loginName()) return;
    self->keepWalletInfo(std::move(reply).data(), owner);
    // Every tag other than "transToCard" ends in the wallet transfer, so a new tag needs its own
    // branch here.
    if (tag == "transToCard") {
      self->getCash();
    } else {
      self->getTransferMoney();
    }
  });
}

// Opens the list from the cache when it belongs to the current login, and otherwise fetches first
// and opens it from the reply. After a failed request the screen stays where it is.
void WalletViewController::getRedPageRequest() {
  if (!isLogin("redPage")) return;
  if (redPager_ && redPagerOwner_ == User::currentUser().loginName()) {
    toRedPageView();
    return;
  }
  auto weak = platform::weakSelf(this);
  const std::string owner = User::currentUser().loginName();
  WalletAccountOperations::getGifMessageType(std::nullopt, "0", true, [weak, owner](Reply<RedPagerEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) return handleNetError(reply);
    if (owner != User::currentUser().loginName()) return;
    self->keepRedPager(std::move(reply).data(), owner);
    self->toRedPageView();
  });
}

void WalletViewController::toRedPageView() {
  auto list = RedPageInfoViewController::create();
  list->setRedPageArray(redPager_ ? redPager_->items() : std::vector<RedPacketItemEntity>());
  push(list);
}

void WalletViewController::getCouponView() {
  // Recorded before the login check, so a call that ends at the login screen is counted too. A
  // logged-out tap on the coupon row goes straight to pushLogin and is not counted at that point.
  DataStatistics::sharedDataStatistics().stepRecord("110001_1");
  if (!isLogin("Coupon")) return;
  auto page = ScreenRegistry::shared().create(CouponPage::kClassName);
  // The registry returns a general screen, so the coupon address is set only if the cast succeeds.
  // The title and the push do not depend on it, and push ignores a null page.
  if (auto coupon = std::dynamic_pointer_cast<CouponPage>(page)) coupon->setCouponUrl(User::currentUser().couponUrl());
  if (page) page->setTitle("诺维萨优惠券");
  push(page);
}

void WalletViewController::paymentState() {
  if (!isLogin("paymentState")) return;
  push(ScreenRegistry::shared().create("WalletIncomDetailViewController"));
}

void WalletViewController::backHomeView() {
  if (auto navigation = AppServices::current().navigationController()) navigation->popToRoot(true);
}

int WalletViewController::numberOfRows(platform::ui::TableView& tableView, int) {
  return &tableView == walletTabelView_.get() ? 4 : 1;
}

std::optional<double> WalletViewController::heightForRow(platform::ui::TableView& tableView,
                                                         platform::ui::IndexPath indexPath) {
  if (&tableView != walletTabelView_.get()) return 48.0;
  static constexpr double kHeights[] = {60, 96, 48, 48};
  // A row outside 0 to 3 falls back to the last entry, 48, instead of reading past the array.
  return kHeights[indexPath.row >= 0 && indexPath.row < 4 ? indexPath.row : 3];
}

// Builds a fresh cell on each call and puts the member labels and spinners into it, so text set by
// an earlier reply survives a reload. The login state is read here, which is why viewWillAppear
// reloads: a login or logout on another screen shows up on return.
std::shared_ptr<platform::ui::TableViewCell> WalletViewController::cellForRow(platform::ui::TableView& tableView,
                                                                             platform::ui::IndexPath indexPath) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto content = cell->contentView();
  const bool loggedIn = User::currentUser().isLogined();
  if (&tableView != walletTabelView_.get()) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
    content->addSubview(icon(Rect{10, 12, 24, 24}, "icon_payment_records.png"));
    content->addSubview(LabelExt::lableFrame(Rect{45, 9, 150, 30}, "收支记录"));
    return cell;
  }
  auto me = this->me();
  switch (indexPath.row) {
    case 0: {
      content->setBackgroundColor(Color::gray(0.85));
      content->addSubview(icon(Rect{10, 15, 30, 30}, "my_account.png"));
      auto title = LabelExt::lableFrame(Rect{50, 15, 90, 30}, "我的账户");
      title->setFont(Font::boldSystem(18));
      title->setTextColor(Color::white());
      content->addSubview(title);
      loginNameLb_->setText(loggedIn ? User::currentUser().loginName() : "");
      content->addSubview(loginNameLb_);
      break;
    }
    case 1: {
      content->addSubview(icon(Rect{10, 12, 24, 24}, "icon_my_account_balance.png"));
      content->addSubview(LabelExt::lableFrame(Rect{45, 10, 80, 30}, "账户余额"));
      // A logged-out user gets an empty label in the same place, so the previous balance still
      // held by amountLb_ is not put into the row.
      content->addSubview(loggedIn ? amountLb_ : LabelExt::lableFrame(Rect{100, 10, 180, 30}, ""));
      content->addSubview(activityView_);
      struct Entry {
        const char* title;
        const char* normal;
        const char* selected;
        void (WalletViewController::*action)();
      };
      const Entry entries[] = {{"充值", "recharge_normal.png", "recharge_selected.png", &WalletViewController::getRecharge},
                               {"转账", "transfer_normal.png", "transfer_selected.png", &WalletViewController::getTransferMoney},
                               {"提现", "enchashment_normal.png", "enchashment_selected.png", &WalletViewController::getCash}};
      // Buttons are 80 wide and start 95 apart, at 15, 110 and 205. The last ends at 285, inside
      // the 300 wide table, so a fourth would not fit.
      double x = 15;
      for (const Entry& e : entries) {
        auto button = Button::create(Rect{x, 54, 80, 32});
        button->setTitle(e.title);
        button->setBackgroundImage(Image::named(e.normal));
        button->setBackgroundImage(Image::named(e.selected), platform::ui::ControlState::Highlighted);
        // The button sits in the controller's own view tree, so a strong pointer in its handler
        // would form a cycle that keeps the controller alive. The action is copied because the
        // entries array is gone by the time of a tap.
        std::weak_ptr<WalletViewController> weak = me;
        auto action = e.action;
        button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, action](platform::ui::Control&) {
          if (auto s = weak.lock()) ((*s).*action)();
        });
        content->addSubview(button);
        x += 95;
      }
      break;
    }
    case 2:
      cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
      content->addSubview(icon(Rect{10, 12, 24, 24}, "icon_bonus.png"));
      content->addSubview(LabelExt::lableFrame(Rect{45, 9, 80, 30}, "红包"));
      // Clears the count left from an earlier login, since this same label is reused after logout.
      if (!loggedIn) redPageLb_->setText("");
      content->addSubview(redPageLb_);
      content->addSubview(redPageActivityView_);
      break;
    default:
      cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
      content->addSubview(icon(Rect{10, 12, 24, 24}, "icon_coupon.png"));
      content->addSubview(LabelExt::lableFrame(Rect{45, 9, 220, 30}, "优惠券(新人礼包)"));
      break;
  }
  return cell;
}

// Logged-out taps go to login with the tag of the row, so the action can be resumed afterwards.
// Row 0 is only a header. Row 1 passes an empty tag, and when logged in it does nothing here
// because its three buttons carry the actions.
void WalletViewController::didSelectRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) {
  const bool loggedIn = User::currentUser().isLogined();
  if (&tableView != walletTabelView_.get()) {
    if (loggedIn) {
      paymentState();
    } else {
      pushLogin("paymentState");
    }
    return;
  }
  if (indexPath.row == 0) return;
  if (!loggedIn) {
    pushLogin(indexPath.row == 2 ? "redPage" : indexPath.row == 3 ? "Coupon" : "");
    return;
  }
  if (indexPath.row == 2) getRedPageRequest();
  if (indexPath.row == 3) getCouponView();
}

}  // namespace nvx
