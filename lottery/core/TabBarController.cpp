/*
 * Builds the lottery's root screen, logs the user in and switches between its four tabs. create()
 * loads the view first, which fills in the credentials, and then landed() sends the login; the
 * reply comes back to requestFinishedNew, which fills the session or shows an alert that leads out
 * of the lottery. Button presses and ticket addresses both go through touchButton to showTab.
 * Button tags, kTabClasses and _itemArray share one index, so their order has to stay the same.
 */
#include "lottery/core/TabBarController.h"

#include <utility>

#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/HomeNavigation.h"
#include "core/shell/LotteryTicketLink.h"
#include "core/shell/ScreenRegistry.h"
#include "lottery/core/BuyTicketViewController.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryLogin.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace nvx::lottery {

namespace {

constexpr double kTabBarHeight = 49;
// Four buttons of 80 fill a width of 320; a wider root leaves bare bar on the right.
constexpr double kTabButtonWidth = 80;
constexpr const char* kBetRecordsClass = "BuyRememberViewController";

// The normal picture of a tab button: "_1" when its tab is the chosen one.
std::optional<platform::ui::Image> tabPicture(int tab, bool chosen) {
  // File names count from 1 while tabs count from 0: tab 2, when chosen, gives "btn3_1.png".
  return platform::ui::Image::named("btn" + std::to_string(tab + 1) + (chosen ? "_1.png" : "_0.png"));
}

}  // namespace

std::shared_ptr<TabBarController> TabBarController::create() {
  auto root = std::make_shared<TabBarController>();
  // Loading the view runs viewDidLoad, which needs the root already held by a shared_ptr for its
  // weak pointers and sets the names that landed() sends.
  root->view();
  root->landed();
  return root;
}

TabBarController::~TabBarController() {
  // The login's reply must not reach a root that has gone (F21).
  if (stub_) stub_->cancel();
  // The overlay is placed on the window, not in this root's view, so it would stay up after the
  // root is gone.
  if (loadingView_) loadingView_->removeView();
}

void TabBarController::viewDidLoad() {
  auto& session = StaticVariable::shared();
  session.setShuaxin(true);
  // Clearing the uid also drops passwordName. It lets requestFinishedNew tell whether another
  // screen has logged in since.
  session.setUid(std::nullopt);

  auto root = view();
  const double width = root->frame().width;
  const double height = root->frame().height;
  auto bar = platform::ui::ImageView::create(platform::ui::Image::named("340x49.png"));
  bar->setFrame({0, height - kTabBarHeight, width, kTabBarHeight});
  root->addSubview(bar);
  // The root owns the buttons and they own their actions, so a strong pointer here would keep the
  // root alive for good.
  const std::weak_ptr<TabBarController> weak = platform::weakSelf(this);
  for (int tag = 0; tag < 4; ++tag) {
    auto button = platform::ui::Button::create({kTabButtonWidth * tag, height - kTabBarHeight, kTabButtonWidth, kTabBarHeight});
    button->setTag(tag);
    button->setImage(tabPicture(tag, tag == 0));
    button->setImage(tabPicture(tag, true), platform::ui::ControlState::Highlighted);
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& control) {
      auto self = weak.lock();
      if (auto* pressed = dynamic_cast<platform::ui::Button*>(&control); self && pressed) self->touchButton(*pressed);
    });
    tabs_[static_cast<size_t>(tag)] = button;
    root->addSubview(button);
  }

  // Each class adds exactly one entry, null if its screen is lacking, so the later tabs keep their
  // index.
  for (size_t tab = 0; tab < std::size(kTabClasses); ++tab) {
    std::shared_ptr<platform::ui::ViewController> screen;
    if (tab == 0) {
      _buyTicketController = BuyTicketViewController::create();
      screen = _buyTicketController;
    } else {
      screen = ScreenRegistry::shared().create(kTabClasses[tab]);
    }
    if (!screen) {
      // A tab whose screen this build lacks stays empty.
      _itemArray.push_back(nullptr);
      continue;
    }
    screen->setTitle(platform::Strings::localized(kTabTitles[tab]));
    if (tab == 2) _userHomeViewController = screen;
    auto navigation = lotteryNavigation(screen);
    adoptChild(*navigation);
    _itemArray.push_back(navigation);
  }
  zero_ = 0;
  // Has to follow the loop, since showTab looks the tab up in _itemArray. selectedIndex_ is
  // already 0, so no earlier tab is taken down and the hall's view is just inserted.
  showTab(0);

  mobelStr_ = session.mobelNum();
  userid_ = session.userID();
  tokenid_ = session.finalTokenid();
  // Login name "A" and identity "7;t" make the lottery user name "A;7;t".
  firstUser_ = mobelStr_ + ";";
  finalUser_ = firstUser_ + userid_;
  userNames_ = finalUser_;
  passWords_ = kPassword;
  session.setFinalUserName(userNames_);
  session.setFinalPassWord(passWords_);
}

void TabBarController::viewWillAppear(bool) {
  if (auto host = AppServices::current().navigationController()) host->setNavigationBarHidden(true, false);
}

// Names only the chosen tab's stack, so hidden tabs take no part in the root's own appearance; an
// empty tab gives no children.
std::vector<std::shared_ptr<platform::ui::ViewController>> TabBarController::appearanceChildren() const {
  if (selectedIndex_ < 0 || static_cast<size_t>(selectedIndex_) >= _itemArray.size() || !_itemArray[selectedIndex_]) {
    return {};
  }
  return {_itemArray[static_cast<size_t>(selectedIndex_)]};
}

// Swaps the tab views by hand. The appearance calls are made only while the root is on screen, and
// each begin and end pair encloses the change of the view tree.
void TabBarController::showTab(int index) {
  auto root = view();
  const bool onScreen = isOnScreen();
  std::shared_ptr<platform::ui::NavigationController> before;
  if (selectedIndex_ >= 0 && static_cast<size_t>(selectedIndex_) < _itemArray.size()) before = _itemArray[selectedIndex_];
  // at() throws on an index outside the list; tabWasSelected checks the range before calling.
  auto after = _itemArray.at(static_cast<size_t>(index));
  if (before && before != after && before->viewIfLoaded() && before->viewIfLoaded()->superview()) {
    if (onScreen) before->beginAppearanceTransition(false, false);
    before->view()->removeFromSuperview();
    if (onScreen) before->endAppearanceTransition();
  }
  // Set even when the new tab is empty, so that appearanceChildren stops naming the old one.
  // Choosing the tab already shown returns below without a second appearance.
  selectedIndex_ = index;
  if (!after || (after->viewIfLoaded() && after->viewIfLoaded()->superview() == root)) return;
  after->view()->setFrame({0, 0, root->frame().width, root->frame().height - kTabBarHeight});
  if (onScreen) after->beginAppearanceTransition(true, false);
  // Under the bar and its buttons.
  root->insertSubview(after->view(), 0);
  if (onScreen) after->endAppearanceTransition();
}

void TabBarController::landed() {
  // Going back stays disabled until requestFinishedNew enables it again.
  if (_buyTicketController) _buyTicketController->setBackEnabled(false);
  if (auto window = AppServices::current().window()) {
    if (loadingView_) loadingView_->removeView();
    loadingView_ = LoadingView::loadingViewInView4(*window, "登录中...");
  }
  // A second call replaces the login under way, so that only the newest reply is handled.
  if (stub_) stub_->cancel();
  // A request for the records waits for this login, and for no other.
  if (StaticVariable::shared().takeBetRecordsAfterLogin()) betRecordsAfterLogin_ = true;
  const std::weak_ptr<TabBarController> weak = platform::weakSelf(this);
  stub_ = LotteryOperations::login(userNames_, passWords_, tokenid_, [weak](Reply<LotteryLoginReply> reply) {
    if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply));
  });
}

void TabBarController::requestFinishedNew(Reply<LotteryLoginReply> reply) {
  // Cancelling comes from the destructor or from a newer landed(). The overlay and stub_ may by
  // then belong to that newer login, so nothing is touched.
  if (reply.wasCancelled()) return;
  stub_.reset();
  if (_buyTicketController) _buyTicketController->setBackEnabled(true);
  if (loadingView_) {
    loadingView_->removeView();
    loadingView_.reset();
  }
  const std::weak_ptr<platform::ui::AlertViewDelegate> delegate = platform::weakSelf(this);
  // The login the records waited for is over: they open now or not at all.
  const bool openRecords = std::exchange(betRecordsAfterLogin_, false);
  if (!reply.isOk()) {
    showLotteryAlert(reply.text(), kLeaveLotteryAlertTag, delegate);
    return;
  }
  const LotteryLoginReply& login = reply.data();
  auto& session = StaticVariable::shared();
  if (!login.accepted()) {
    session.setCount("0");
    showLotteryAlert(LotteryOperations::kLoginRefusedText, kLeaveLotteryAlertTag, delegate);
    return;
  }
  // Another lottery screen's login may have set the uid meanwhile: the first one stays.
  if (!session.uid()) {
    session.setCount("1");
    session.setUid(login.loginUid);
  }
  // Runs even when the uid was kept, so the profile and balances still come from this reply.
  store(login);
  if (openRecords) openBetRecords();
}

void TabBarController::openBetRecords() {
  // Over the hall, as the account tab's row presents them; not through the account tab, whose
  // appearance logs in again and takes the session's uid away while the records ask with it.
  if (auto records = ScreenRegistry::shared().create(kBetRecordsClass)) {
    presentModal(lotteryNavigation(std::move(records)), true);
  }
}

void TabBarController::store(const LotteryLoginReply& login) {
  storeLotteryLogin(login);
  personIDShow_ = login.personID;
  zhangHuString_ = login.zhuangHuYuE;
  xianJinStringShow_ = login.xianJinZongE;
  jiangLiStringShow_ = login.jiangJin;
  keTiStringShow_ = login.keTiMoney;
  dongJieStringShow_ = login.dongJie;
}

void TabBarController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int) {
  // The button index is ignored: whichever button closes the login alert, the lottery is left.
  // Alerts with another tag do nothing here.
  if (alert.tag() != kLeaveLotteryAlertTag) return;
  // The user is logged out then: the home screen's login gate shows the host's login first, and
  // the lottery opens again, with a new root, after it.
  leaveLotteryForHostLogin(*this);
}

void TabBarController::touchButton(platform::ui::Button& button) {
  const int tag = button.tag();
  if (tag < 0 || tag > 3) return;
  // Takes shared ownership, because the button from handleUrlForTicket is a temporary that is not
  // in tabs_.
  selectedButton_ = platform::sharedSelf(&button);
  // Repaints by tag, not by the pressed object, so that temporary button still lights the right
  // one on the bar.
  for (int tab = 0; tab < 4; ++tab) tabs_[static_cast<size_t>(tab)]->setImage(tabPicture(tab, tab == tag));
  tabWasSelected(tag);
}

void TabBarController::tabWasSelected(int index) {
  if (index < 0 || static_cast<size_t>(index) >= _itemArray.size()) return;
  showTab(index);
}

void TabBarController::handleUrlForTicket(const std::string& url) {
  const int tab = lotteryTicketTab(url);
  if (tab == 4) return;
  // A stand-alone button carries the tag through touchButton, so the pictures and the shown tab
  // change together as on a real press.
  auto button = platform::ui::Button::create();
  button->setTag(tab);
  touchButton(*button);
}

}  // namespace nvx::lottery
