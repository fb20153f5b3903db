/*
 * Runs the home screen. The box pages and the wallet lie over one another in a panel that slides
 * up to cover the banner's place. A bottom tab arrives in selectTag and a top button in tabBar;
 * both choose a page through showHomeview and then slide the panel. The user's own page is held
 * twice, as commonArray_ and as the grid mystoreView_, and edits have to keep the two in step and
 * write the array to the user defaults. The views are built in viewDidLoad, which must come before
 * a tab switch.
 */
#include "home/HomeViewController.h"

#include <algorithm>
#include <set>

#include "app/ui/AdvertisingWebViewController.h"
#include "app/ui/ColorExt.h"
#include "app/ui/HudExt.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/UrlEscaping.h"
#include "home/HomeOperations.h"
#include "home/HomeIdentityShapes.h"
#include "home/WalletCouponViewController.h"
#include "app/ui/WalletPage.h"
#include "home/MoreView.h"
#include "platform/foundation/Strings.h"
#include "home/HomeDataUtil.h"
#include "net/DataStatistics.h"
#include "net/MainApiRequest.h"
#include "net/ServerConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace nvx {

using platform::Json;
using platform::ui::Rect;

namespace {

constexpr std::string_view kHomeLog = "home";

// Boxes that no longer exist: a stored common page holding one is replaced by the default page.
bool isRetired(const HomeBoxData& box) {
  // The match is by title, the same identity the rest of the common page uses.
  return box.title() == HomeDataUtil::title("Trafic_Violation2") || box.title() == HomeDataUtil::title("AA-Receivables");
}

// A stored page is used only when it is a list of distinct boxes that each open a screen.
bool isUsablePage(const HomeBoxList& page) {
  if (page.empty()) return false;
  std::set<std::string> titles;
  for (const auto& box : page) {
    if (box->targetCtr().empty() || box->title().empty()) return false;
    // A second box with the same title spoils the page, because getIndexOfBoxData looks boxes up
    // by title and would only ever find the first.
    if (!titles.insert(box->title()).second) return false;
  }
  return true;
}

std::optional<HomeBoxList> storedPage() {
  auto bytes = platform::UserDefaults::standard().data(HomeViewController::kCommonPageKey);
  if (!bytes) return std::nullopt;
  auto list = platform::unarchiveList(*bytes);
  if (!list) return std::nullopt;
  HomeBoxList page;
  for (const auto& object : *list) {
    auto box = std::dynamic_pointer_cast<HomeBoxData>(object);
    // One object of another class rejects the whole list. The result is then the same as for an
    // absent key, which is why loadCommonArray asks the defaults whether the key exists.
    if (!box) return std::nullopt;
    page.push_back(std::move(box));
  }
  return page;
}

// The businesses whose promotion tips the home boxes show, by business code.
const std::vector<std::pair<const char*, const char*>>& promotionTitles() {
  // The left value is compared with an entry's note, the right one is the key from which the box
  // title is made.
  static const std::vector<std::pair<const char*, const char*>> kTable{
      {"M50001", "CreditCardRepayment"}, {"16L", "BillByStage"},          {"M20020", "MobileRecharge"},
      {"M30000", "BalanceInquiry"},      {"M50005", "BillNumberRemittance"}, {"M50002", "AlipayPayment"},
      {"M50004", "TenpayRecharge"},      {"M50003", "AlipayRecharge"},     {"M50007", "GameCardRecharge"},
      {"M50006", "AccountDirectCharge"}, {"M50008", "PublicDonation"},     {"M50010", "TransferRemittance"},
  };
  return kTable;
}

// The host of an address "scheme://host[:port]/..." with its scheme, lower-cased; empty when the
// address has no such form.
std::pair<std::string, std::string> schemeAndHost(const std::string& address) {
  const auto sep = address.find("://");
  // A separator at position 0 means an empty scheme, which is refused like a missing separator.
  if (sep == std::string::npos || sep == 0) return {};
  std::string scheme = address.substr(0, sep);
  const auto start = sep + 3;
  // The authority ends at the first slash, question mark or hash, or at the end of the text. A
  // port stays part of it, so Host:8443 becomes host:8443 and does not equal host.
  auto end = address.find_first_of("/?#", start);
  std::string authority = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (authority.find('@') != std::string::npos) return {};   // user info hides the real host
  // The unsigned char parameter matters: std::tolower is undefined for a negative char, which a
  // byte above 127 can be.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  std::transform(authority.begin(), authority.end(), authority.begin(), [](unsigned char c) { return std::tolower(c); });
  return {scheme, authority};
}

}  // namespace

HomeViewController::HomeViewController() = default;

std::shared_ptr<HomeViewController> HomeViewController::create() { return std::make_shared<HomeViewController>(); }

// --- the common page ---

void HomeViewController::loadCommonArray() {
  // Takes the stored page if it can be used, else the default one, which is saved at once so that
  // the next start finds it.
  auto stored = storedPage();
  if (stored && isUsablePage(*stored)) {
    commonArray_ = *stored;
  } else {
    // A first run has nothing stored and stays silent; the warning is for a key that exists but
    // could not be read or used.
    if (stored || platform::UserDefaults::standard().contains(kCommonPageKey)) {
      platform::log::warning(kHomeLog, "the stored common page is not usable; the default page replaces it");
    }
    commonArray_ = HomeDataUtil::getMyStoreBoxData();
    saveCommonArray();
  }
  // One retired box replaces the whole page, so the user's other choices on it are dropped too.
  if (std::any_of(commonArray_.begin(), commonArray_.end(), [](const auto& box) { return isRetired(*box); })) {
    commonArray_ = HomeDataUtil::getMyStoreBoxData();
    saveCommonArray();
  }
}

void HomeViewController::saveCommonArray() const {
  auto& defaults = platform::UserDefaults::standard();
  defaults.setData(kCommonPageKey, platform::archiveList(commonArray_));
  if (!defaults.synchronize()) platform::log::warning(kHomeLog, "the common page could not be written; it stays pending");
}

// Gives the position of the first box with the same title, or -1. Comparing titles rather than
// pointers lets a copy match its source.
int HomeViewController::getIndexOfBoxData(const HomeBoxData& box) const {
  for (size_t i = 0; i < commonArray_.size(); ++i) {
    if (commonArray_[i]->title() == box.title()) return static_cast<int>(i);
  }
  return -1;
}

// --- building the view ---

void HomeViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  auto root = view();
  const double W = root->frame().width;
  const double H = root->frame().height;
  const Rect screen = platform::ui::Screen::bounds();
  const double SW = screen.width;
  const double SH = screen.height;
  const auto page = ColorExt::colorFromHexRGB("ECF0F1");

  contenView_ = platform::ui::View::create(Rect{0, 0, W, H + 44});
  // The page panel starts below the banner, and animateView_ is taller by the same amount. Sliding
  // animateView_ up by kBannerHeight therefore brings the pages to the top.
  homeView_ = platform::ui::View::create(Rect{0, kBannerHeight, W, H + 44});
  homeView_->setBackgroundColor(page);
  animateView_ = platform::ui::View::create(Rect{0, 0, W, H + 44 + kBannerHeight});
  animateView_->setBackgroundColor(page);
  root->setBackgroundColor(platform::ui::Color::white());
  contenView_->setBackgroundColor(page);

  // Has to run before the grids are made, since mystoreView_ is built from commonArray_.
  loadCommonArray();
  boxDataArray_ = HomeDataUtil::getAllBoxData();

  const auto delegate = std::static_pointer_cast<HomeBoxViewDelegate>(self());
  auto makeGrid = [&](const HomeBoxList& boxes, double height, bool shown) {
    auto grid = HomeBoxView::initWithFrame(Rect{0, kPagesTop, SW, height}, boxes);
    grid->setHomeBoxViewDelegate(delegate);
    grid->setHidden(!shown);
    homeView_->addSubview(grid);
    return grid;
  };
  // The card page is the one shown together with the banner, so its grid is shorter by the
  // banner's height; the others have the full height because the panel is slid up for them.
  const double fullHeight = SH - 20 - HomeBottomTabBar::kHeight;
  cardView_ = makeGrid(HomeDataUtil::getCardBoxData(), fullHeight - kBannerHeight, true);
  mobilBankView_ = makeGrid(HomeDataUtil::getMobileBankBoxData(), fullHeight, false);
  lifeView_ = makeGrid(HomeDataUtil::getLifeHelpBoxData(), fullHeight, false);
  mystoreView_ = makeGrid(commonArray_, fullHeight, false);
  mallView_ = makeGrid(HomeDataUtil::getMallBoxData(), fullHeight, false);
  buildMorePage();

  getPromotion();

  // The wallet page: the wallet screen's view, once.
  walletCtrl_ = ScreenRegistry::shared().create(WalletPage::kClassName);
  // A build may have no wallet screen registered. The pointer then stays null, and each later use
  // of the wallet tests it.
  if (walletCtrl_) {
    auto wallet = walletCtrl_->view();
    wallet->setFrame(Rect{0, 0, 320, H});
    wallet->setHidden(true);
    homeView_->addSubview(wallet);
    if (auto page = std::dynamic_pointer_cast<WalletPage>(walletCtrl_)) {
      page->setDelegate(std::static_pointer_cast<WalletViewControllerDelegate>(self()));
    }
  }

  root->addSubview(contenView_);
  animateView_->addSubview(homeView_);
  contenView_->addSubview(animateView_);

  // The bar goes on contenView_, not on the sliding panel, so it stays put when the banner slides.
  // It is added after the panel and so lies over it; bottomBar() looks for it in this same view.
  HomeTabBarViewController::showHomeTabBarAddedTo(*contenView_, HomeBottomTabBar::kCardTag);
  // The shared controller holds the delegate weakly, so it does not keep this screen alive.
  HomeTabBarViewController::sharedTabBarController()->setDelegate(
      std::static_pointer_cast<HomeTabBarViewControllerDelegate>(self()));

  navbar_ = HomeNavigationBar::initWithDelegate(std::static_pointer_cast<HomeNavigationBarDelegate>(self()));
  homeView_->addSubview(navbar_);
  showAdvertBanner();

  getUnReadMsg();
}

void HomeViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  // A spinner of the screen left goes; a prompt it showed as it closed (a refusal's text) stays
  // until its own timer takes it, so the user reads why they are back home.
  HudExt::hideSpinners();
  // The home screen has its own top bar, so the navigation controller's is hidden each time the
  // screen comes back from one that may have shown it.
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, true);
  removeSplashLater(weak_from_this());
  // The wallet page shown again with the home screen is brought up to date.
  if (walletCtrl_ && walletCtrl_->isViewLoaded() && !walletCtrl_->view()->isHidden()) {
    if (auto page = std::dynamic_pointer_cast<WalletPage>(walletCtrl_)) page->getRequest();
  }
}

// Entries are null until viewDidLoad has made the grids, so callers test each one.
std::vector<std::shared_ptr<HomeBoxView>> HomeViewController::grids() const {
  return {cardView_, mobilBankView_, lifeView_, mallView_, mystoreView_};
}

// --- pages ---

void HomeViewController::hideWalletPage() {
  if (walletCtrl_ && walletCtrl_->isViewLoaded()) walletCtrl_->view()->setHidden(true);
}

void HomeViewController::showWalletView() { switchToTab(HomeBottomTabBar::kWalletTag); }

// Works on the "more" page: its first table is reloaded and the login name reset. Nothing happens
// before that page is built.
void HomeViewController::hidderWalletView() {
  if (!moreview_) return;
  if (const auto& table = moreview_->firstTable()) table->reloadData();
  moreview_->resetLoginNameLb();
}

// Shows one grid and hides the others, the extra pages and the wallet. With a null grid every grid
// is hidden, which is how the wallet, message and "more" pages get a clear panel.
void HomeViewController::showHomeview(const std::shared_ptr<HomeBoxView>& grid) {
  hideExtraPages();
  hideWalletPage();
  for (const auto& g : grids()) {
    if (g) g->setHidden(g != grid);
  }
}

void HomeViewController::slideBanner(bool shown) {
  const double H = view()->frame().height;
  // The block captures its own shared pointer and the height, so it needs nothing from this
  // controller when the animation runs.
  auto sliding = animateView_;
  platform::ui::animate(kSlideSeconds, [sliding, shown, H] {
    sliding->setFrame(Rect{0, shown ? 0 : -kBannerHeight, 320, H + 44});
  });
}

std::shared_ptr<HomeBottomTabBar> HomeViewController::bottomBar() const {
  return contenView_ ? HomeTabBarViewController::getHomeBottomTabBarInView(*contenView_) : nullptr;
}

// Called for a bottom tab after the highlight has moved. The top bar loses its selection first, so
// the two bars do not both show one.
void HomeViewController::selectTag(int tag) {
  if (navbar_) navbar_->deSelected();
  switch (tag) {
    case HomeBottomTabBar::kCardTag:
      showHomeview(cardView_);
      slideBanner(true);
      // Returns early because the card tab alone keeps the banner; the other tabs leave the switch
      // and reach slideBanner(false).
      return;
    case HomeBottomTabBar::kMobileBankTag:
      showHomeview(mobilBankView_);
      break;
    case HomeBottomTabBar::kLifeTag:
      showHomeview(lifeView_);
      break;
    case HomeBottomTabBar::kWalletTag:
      // Must come before the wallet is unhidden, since showHomeview hides the wallet as well.
      showHomeview(nullptr);
      if (walletCtrl_) {
        walletCtrl_->view()->setHidden(false);
        if (auto page = std::dynamic_pointer_cast<WalletPage>(walletCtrl_)) page->getRequest();
      } else {
        platform::log::info(kHomeLog, "no wallet page in this build");
      }
      break;
    default:
      break;
  }
  slideBanner(false);
}

void HomeViewController::tabBar(HomeNavigationBar& /*bar*/, platform::ui::Button& didSelectedItem) {
  const int tag = didSelectedItem.tag();
  HomeNavigationBar::notifyTabBarSelected(tag);
  // The counterpart of deSelected() in selectTag: choosing a top button clears the highlight of
  // the bottom bar.
  if (auto bar = bottomBar()) bar->setDeSelectedItem(HomeBottomTabBar::kNoneSelected);
  switch (tag) {
    case HomeNavigationBar::kCommonTag:
      showHomeview(mystoreView_);
      break;
    case HomeNavigationBar::kMallTag:
      showHomeview(mallView_);
      break;
    case HomeNavigationBar::kMessageTag:
      showHomeview(nullptr);
      gotoNoticeView();
      // Opening the messages sets the badge to 0 at once, without asking the server for a new
      // count.
      if (navbar_) navbar_->showNoticeNum(0);
      break;
    case HomeNavigationBar::kMoreTag:
      showHomeview(nullptr);
      showMorePage();
      break;
    default:
      break;
  }
  slideBanner(false);
}

// Switches the tab from code. gotoTag only moves the highlight and calls no delegate, so selectTag
// has to be called here to change the page.
void HomeViewController::switchToTab(int tag) {
  if (auto bar = bottomBar()) HomeTabBarViewController::sharedTabBarController()->gotoTag(tag, *bar);
  selectTag(tag);
}

// Leads to the bottom bar's trade tab and mobilBankView_; the editable page mystoreView_ is opened
// by the top bar's kCommonTag.
void HomeViewController::selectedCommonView() { switchToTab(HomeBottomTabBar::kMobileBankTag); }

void HomeViewController::rebuildWalletView() {
  // The cast gives null both for a missing wallet and for a screen of another class, so one test
  // covers the two.
  auto page = std::dynamic_pointer_cast<WalletPage>(walletCtrl_);
  if (!page) {
    platform::log::info(kHomeLog, "no wallet page in this build: nothing to clear");
    return;
  }
  page->clearRedPager();
}

// --- edits of the common page ---

void HomeViewController::reloadTheCommonView(const HomeBoxList& items) {
  // The grid gets the boxes as passed, while the array takes copies, so commonArray_ holds objects
  // of its own.
  if (mystoreView_) mystoreView_->reloadItems(items);
  commonArray_.clear();
  for (const auto& box : items) commonArray_.push_back(box->copy());
  saveCommonArray();
}

void HomeViewController::deleteBoxItem(HomeBoxItem& item, HomeBoxView& view) {
  // Grids share this delegate, so the view's address tells whether the box belongs to the editable
  // page; other grids are ignored.
  if (&view != mystoreView_.get()) return;
  const int at = getIndexOfBoxData(*item.homeData());
  if (at >= 0) commonArray_.erase(commonArray_.begin() + at);
  saveCommonArray();
}

void HomeViewController::longPressItem(HomeBoxItem& /*item*/, HomeBoxView& view) {
  if (&view == mystoreView_.get()) mystoreView_->setEditStatu();
}

bool HomeViewController::itemIsExist(size_t index) const {
  if (index >= boxDataArray_.size()) return false;
  return getIndexOfBoxData(*boxDataArray_[index]) >= 0;
}

void HomeViewController::addToCommonView(size_t index) {
  // The index counts in boxDataArray_, the list of all boxes, not in the common page. With fewer
  // than two boxes the position n - 2 used below would not exist.
  if (index >= boxDataArray_.size() || commonArray_.size() < 2) return;
  if (itemIsExist(index)) {
    showPrompt(kAlreadyAddedPrompt);
    return;
  }
  auto box = boxDataArray_[index]->copy();
  const size_t n = commonArray_.size();
  // Each branch leaves the box that rearrangeKeepingFifth protects in its role. Six boxes a b c d
  // e f with x give a b c d e x f, so e stays fifth.
  if (n >= 6) {
    commonArray_.insert(commonArray_.begin() + static_cast<std::ptrdiff_t>(n - 1), box);
  } else if (n == 5) {
    commonArray_.push_back(box);
    // With five boxes a b c d e, adding x at the end and swapping gives a b c x e d: e is still
    // fifth and d has moved to the end.
    std::swap(commonArray_[5], commonArray_[3]);
  } else {
    // With two to four boxes the last one stays last: a b c d becomes a b x c d, where d is now
    // the fifth.
    commonArray_.insert(commonArray_.begin() + static_cast<std::ptrdiff_t>(n - 2), box);
  }
  saveCommonArray();
  if (mystoreView_) mystoreView_->reloadItems(commonArray_);
  showPrompt(kAddedPrompt);
}

// Moves a box to the front or removes it, while one box keeps its place: the fifth, or the last
// when there are four or fewer. Position counts from 0.
void HomeViewController::rearrangeKeepingFifth(size_t position, bool removeIt) {
  const size_t n = commonArray_.size();
  // Also covers an empty page, so n - 1 below cannot wrap around.
  if (position >= n) return;
  // The kept box cannot be removed; the call ends before the grid or the array is touched.
  if (removeIt && (position == 4 || (n <= 4 && position == n - 1))) return;
  if (mystoreView_) {
    if (removeIt) {
      mystoreView_->deleteAppointItem(position);
    } else {
      mystoreView_->setToFirstLocation(position);
    }
  }
  const size_t keptAt = n > 4 ? 4 : n - 1;
  // Both pointers are copied before the erasing, which shifts the positions and would make the
  // indexes stale.
  const auto box = commonArray_[position];
  const auto kept = commonArray_[keptAt];
  commonArray_.erase(commonArray_.begin() + static_cast<std::ptrdiff_t>(keptAt));
  // The box is looked up again because the kept one has just gone. If the chosen box was the kept
  // one it is not found, and putting it back below leaves the array as it was.
  auto at = std::find(commonArray_.begin(), commonArray_.end(), box);
  if (at != commonArray_.end()) {
    commonArray_.erase(at);
    if (!removeIt) commonArray_.insert(commonArray_.begin(), box);
  }
  // Moving f to the front of a b c d e f leaves f a b c d, and e goes back in at index 4: f a b c
  // e d. Removing a instead leaves b c d f, and e is appended, again as the fifth.
  if (commonArray_.size() > 4) {
    commonArray_.insert(commonArray_.begin() + 4, kept);
  } else {
    commonArray_.push_back(kept);
  }
  saveCommonArray();
  showNewTip();
}

void HomeViewController::setToFirstLocation(size_t position) { rearrangeKeepingFifth(position, false); }

void HomeViewController::deleteItem(size_t position) { rearrangeKeepingFifth(position, true); }

void HomeViewController::buySwiper() { pushScreen("BuyNuvexaViewController"); }

void HomeViewController::gotoLoginView() { pushScreen("SearchBankOpenWebsiteViewController"); }

// Changes the grid only: neither the banner nor the highlight of a bar moves. A tag other than 100
// shows the card page.
void HomeViewController::changeMode(int tag) { showHomeview(tag == 100 ? mobilBankView_ : cardView_); }

std::vector<std::string> HomeViewController::stringToClass(const std::vector<std::string>& names) {
  std::vector<std::string> classes;
  for (const auto& name : names) {
    // Unknown names are dropped and the order is kept, so the result can be shorter than the input
    // and its indexes need not match.
    if (HomeDataUtil::isScreenClass(name)) classes.push_back(name);
  }
  return classes;
}

void HomeViewController::showNewTip() {
  auto& defaults = platform::UserDefaults::standard();
  // The stored mark makes this a one-time step: once it holds 3.0.0 later calls return here. It is
  // written below even if no tile was found.
  if (defaults.string(HomeBoxItem::kNewBusinessKey).value_or("") == "3.0.0") return;
  for (const char* code : {"A380", "A381"}) {
    if (auto tile = cardView_ ? cardView_->getHomeBoxItemByBusid(code) : nullptr) tile->showTheNewTip();
  }
  defaults.set(HomeBoxItem::kNewBusinessKey, "3.0.0");
}

// --- promotion tips and the unread count ---

std::map<std::string, std::string> HomeViewController::tipsFromPromotion(const Json& list) {
  std::map<std::string, std::string> tips;
  if (!list.is_array()) return tips;
  for (const auto& entry : list) {
    if (!entry.is_object()) continue;
    auto note = platform::json::textOnly(entry, "note");
    if (!note) continue;
    for (const auto& [code, key] : promotionTitles()) {
      if (*note != code) continue;
      // The tips are keyed by box title, not by code: an entry with the note M20020 is filed under
      // the title made from MobileRecharge. A later entry with the same code replaces the earlier,
      // and content that gives no text leaves an empty tip.
      tips[HomeDataUtil::title(key)] = platform::json::asText(platform::json::valueOrNull(entry, "aContent")).value_or("");
    }
  }
  return tips;
}

void HomeViewController::getPromotion() {
  // A weak pointer, so that a pending request does not keep the screen alive; a reply that comes
  // after it has gone is dropped, and a failed one leaves the tips as they are.
  const std::weak_ptr<HomeViewController> weak = self();
  HomeOperations::getPromotion([weak](Reply<Json> reply) {
    auto me = weak.lock();
    if (!me || !reply.isOk()) return;
    const auto tips = tipsFromPromotion(reply.data());
    for (const auto& grid : me->grids()) {
      if (grid) grid->updateTipsWithDictionary(tips);
    }
  });
}

void HomeViewController::getUnReadMsg() {
  auto& defaults = platform::UserDefaults::standard();
  // The first run stores "-1", so a value is there to send. The reply changes the badge only; the
  // stored number is not updated here.
  if (!defaults.contains(kMessageNumKey)) defaults.set(kMessageNumKey, "-1");
  const std::string messageNum = defaults.string(kMessageNumKey).value_or("-1");
  const std::weak_ptr<HomeViewController> weak = self();
  HomeOperations::getTotalMsg(messageNum, [weak](Reply<int64_t> total) {
    auto me = weak.lock();
    if (me && total.isOk() && me->navbar_) me->navbar_->showNoticeNum(total.data());
  });
}

void HomeViewController::updateUnReadMsg() { getUnReadMsg(); }

void HomeViewController::updateUnReadNumber(int64_t number) {
  if (navbar_) navbar_->showNoticeNum(number);
}

// --- adverts ---

std::string HomeViewController::advertAddress(const std::string& adUrl, const std::string& ownBaseAddress) {
  // Adds the login to an advert's address only for a logged-in user and only when the address
  // points to the app's own server. Otherwise it is returned unchanged.
  if (!User::currentUser().isLogined()) return adUrl;
  const auto [scheme, host] = schemeAndHost(adUrl);
  const auto [ownScheme, ownHost] = schemeAndHost(ownBaseAddress);
  // Both addresses must be https and their hosts equal, port included, so that the login does not
  // go to another host or over plain http. An address that could not be split has an empty scheme
  // and fails here too.
  if (scheme != "https" || ownScheme != "https" || host.empty() || host != ownHost) return adUrl;
  // The page's own query stays first; the login follows it.
  const auto query = adUrl.find('?');
  // Without a question mark query is npos, and substr then gives the whole address.
  auto address = MainApiRequest::get("", HomeIdentityShapes::advertPage()).atBase(adUrl.substr(0, query)).ending("");
  if (query != std::string::npos) address.rawQuery(adUrl.substr(query + 1));
  return address.url();
}

void HomeViewController::openCouponPage(const std::string& adUrl) {
  // Logged in, the page adds the sealed login to the address itself; the address is taken as the
  // server gave it. Logged out it goes out escaped.
  std::string address = adUrl;
  if (!User::currentUser().isLogined()) {
    auto escaped = text::escapesUTF8Url(adUrl);
    if (!escaped) {
      platform::log::warning(kHomeLog, "an advert's coupon address is not a valid text; nothing opened");
      return;
    }
    address = *escaped;
  }
  auto page = WalletCouponViewController::create();
  page->setTitle(platform::Strings::localized("CouponCampaignTitle"));
  page->setCouponUrl(std::move(address));
  push(page);
}

void HomeViewController::advertisingViewClickedAd(const AdvertTap& ad) {
  // The built-in adverts have their own kinds and return before the statistics call, so taps are
  // recorded for the server's adverts only.
  if (ad.isDefault) {
    switch (ad.defaultKind) {
      case 4: {
        auto page = platform::Bundle::main().resource("zzhk", "html");
        if (!page) {
          platform::log::warning(kHomeLog, "the transfer advert page is missing from the resources");
          break;
        }
        auto web = AdvertisingWebViewController::create();
        // This page comes from the app's resources and is opened as a file, so it needs no network
        // and no login.
        web->setAdURL("file://" + page->string());
        push(web);
        break;
      }
      case 6:
        openCouponPage(ad.adUrl);
        break;
      case 7:
        switchToTab(HomeBottomTabBar::kWalletTag);
        break;
      default:
        break;
    }
    return;
  }
  // Recorded before the type is looked at, so a tap on an advert of an unhandled type counts
  // although nothing opens.
  DataStatistics::sharedDataStatistics().advertisementRecord(std::to_string(ad.adID));
  switch (ad.adType) {
    case 1:
      // This one note selects the wallet tab of the home screen; other notes are passed to
      // gotoFunctionView as they are.
      if (ad.adNote == "110001") {
        switchToTab(HomeBottomTabBar::kWalletTag);
      } else {
        gotoFunctionView(ad.adNote);
      }
      break;
    case 2:
      platform::ui::Application::shared().openURL(ad.adUrl);
      break;
    case 3: {
      auto web = AdvertisingWebViewController::create();
      web->setAdURL(advertAddress(ad.adUrl, ServerConfig::current().mainApiBase()));
      push(web);
      break;
    }
    case 4: {
      auto web = AdvertisingWebViewController::create();
      // This type carries its text with it: the page gets the content as a notice and no address.
      web->setNotice(ad.adContent);
      push(web);
      break;
    }
    case 6:
      openCouponPage(ad.adUrl);
      break;
    default:
      break;
  }
}

void HomeViewController::pushToAdvertiseMent(std::shared_ptr<platform::ui::ViewController> screen) {
  if (screen) push(screen);
}

std::vector<std::shared_ptr<HomeBox>> HomeViewController::getAllBusiness() {
  // Fills the list on demand, so the method also works before viewDidLoad. The caller gets a
  // vector of its own, but its pointers lead to the same boxes.
  if (boxDataArray_.empty()) boxDataArray_ = HomeDataUtil::getAllBoxData();
  return std::vector<std::shared_ptr<HomeBox>>(boxDataArray_.begin(), boxDataArray_.end());
}

}  // namespace nvx
