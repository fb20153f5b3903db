#include "client/NVXAppDelegate.h"

#include <algorithm>

#include "core/models/ClientVersionEntity.h"
#include "app/ui/NetUiBridge.h"
#include "app/ui/CustomNavigationConroller.h"
#include "core/shell/ScreenRegistry.h"
#include "core/shell/LotteryEntry.h"
#include "core/shell/LotteryTicketLink.h"
#include "app/ui/ThemeImages.h"
#include "core/session/User.h"
#include "app/ui/AdvertisingWebViewController.h"
#include "app/ui/AlertViewExt.h"
#include "app/ui/ViewExt.h"
#include "client/WizardView.h"
#include "home/ThemeRefresh.h"
#include "home/HomeDataUtil.h"
#include "home/RelationBuidToCrtUtil.h"
#include "lottery/core/StaticVariable.h"
#include "mall/MallCartManagement.h"
#include "mall/MallThemeViewController.h"
#include "mall/ThematicMallEntity.h"
#include "pay/AppScheduller.h"
#include "pay/CheckoutVerification.h"
#include "pay/CommitJournal.h"
#include "pay/NVXCheckoutAppScheduller.h"
#include "client/PushMessageOperations.h"
#include "client/PushPayload.h"
#include "home/ClientVersionOperations.h"
#include "net/DataStatistics.h"
#include "net/MainApiRequest.h"
#include "net/ServerConfig.h"
#include "net/StatisticsServerConfig.h"
#include "platform/device/Device.h"
#include "platform/foundation/Bundle.h"
#include "home/HomeDataUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ImageView.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace OrientationMask = platform::ui::OrientationMask;

namespace {

constexpr std::string_view kTag = "NVXAppDelegate";

// Texts of this delegate's alerts.
constexpr const char* kLaterButton = "稍后再说";
constexpr const char* kUpdateButton = "立即更新";
constexpr const char* kOkButton = "确定";
constexpr const char* kCancelButton = "取消";
constexpr const char* kReaderFailedTitle = "刷卡器识别失败";
constexpr const char* kReaderFailedMessage = "请确认刷卡器型号，或重新拔插刷卡器再试。";
constexpr const char* kReaderFailedButton = "知道了";

// The statistics server's method for the push device token, and its time-out.
constexpr const char* kAddTokenMethod = "addIphoneToken";
constexpr int kAddTokenTimeoutSeconds = 60;

// The push types and their alert tags.
int pushAlertTag(int type) {
  switch (type) {
    case 1: return NVXAppDelegate::kPushAdvertTag;
    case 2: return NVXAppDelegate::kPushBusinessTag;
    case 3: return NVXAppDelegate::kPushAppStoreTag;
    case 4: return NVXAppDelegate::kPushNothingTag;
    case 5: return NVXAppDelegate::kPushMallThemeTag;
    default: return 0;
  }
}

bool isPushAlertTag(int tag) { return tag >= NVXAppDelegate::kPushAppStoreTag && tag <= NVXAppDelegate::kPushMallThemeTag; }

}  // namespace

std::shared_ptr<NVXAppDelegate> NVXAppDelegate::shared() {
  return std::dynamic_pointer_cast<NVXAppDelegate>(platform::ui::Application::shared().delegate());
}

std::string NVXAppDelegate::shortVersion() {
  return platform::Bundle::main().info("CFBundleShortVersionString").value_or("");
}

bool NVXAppDelegate::isBigUpdate() {
  auto stored = platform::UserDefaults::standard().string(kStartHelpPageKey);
  if (!stored) return true;
  // A stored text shorter than 3 characters is compared whole rather than read past its end.
  return platform::u16substr(*stored, 0, 3) != platform::u16substr(shortVersion(), 0, 3);
}

std::string NVXAppDelegate::mainApiAddress() { return ServerConfig::current().mainApiBase(); }

HomeScreen* NVXAppDelegate::homeScreen() const { return dynamic_cast<HomeScreen*>(home_.lock().get()); }

// --- first stage ------------------------------------------------------------------------------

bool NVXAppDelegate::didFinishLaunching(platform::ui::Application& app, const platform::ui::LaunchOptions& options) {
  const auto& screen = platform::Device::screen();
  window_ = platform::ui::Window::create(platform::ui::Rect{0, 0, screen.bounds.width, screen.bounds.height});
  window_->setBackgroundColor(platform::ui::Color::black());

  auto splash = platform::ui::ImageView::create(platform::ui::Rect{0, 0, screen.bounds.width, screen.bounds.height});
  splash->setImage(ThemeImages::homeSplashImage());
  splash->setTag(kSplashTag);
  window_->addSubview(splash);

  window_->makeKeyAndVisible();

  std::weak_ptr<NVXAppDelegate> weak = weak_from_this();
  secondStage_ = platform::dispatchAfter(
      platform::secs(kSecondStageDelay),
      [weak, options] {
        if (auto self = weak.lock()) {
          self->secondStage_.reset();
          self->initApplicationWhenFinishLaunchingWithOptions(options);
        }
      },
      this);
  return true;
}

int NVXAppDelegate::supportedInterfaceOrientations(platform::ui::Application&, platform::ui::Window&) {
  // Only a 640 x 1136-pixel mode may turn upside down here; a 320 x 568 mode stays upright even
  // where its screens would allow the turn (the window's mask is the narrower of the two).
  const auto& mode = platform::Device::screen().currentMode;
  const bool tall = mode && mode->width == 640 && mode->height == 1136;
  if (tall && !isShowWizard_) return OrientationMask::Portrait | OrientationMask::PortraitUpsideDown;
  return OrientationMask::Portrait;
}

// --- second stage -----------------------------------------------------------------------------

void NVXAppDelegate::initApplicationWhenFinishLaunchingWithOptions(const platform::ui::LaunchOptions& options) {
  auto& defaults = platform::UserDefaults::standard();
  auto& app = platform::ui::Application::shared();

  defaults.set(kIsRestartKey, "1");
  if (isSYT_) {
    defaults.set(kStartHelpPageKey, shortVersion());
    defaults.synchronize();
  }

  // The home screen becomes the root of the one navigation stack (no tab bar).
  if (auto home = ScreenRegistry::shared().create(HomeScreen::kClassName)) {
    home_ = home;
    navigationController_ = CustomNavigationConroller::create(home);
    window_->setRootViewController(navigationController_);
    // A lottery bet order of the last run whose reply was never judged may have paid: the
    // lottery's own time-out page, without entering the lottery. So may a commit: its time-out
    // page, or the page of a payment made whose result page the user never saw. Each shows in
    // turn: the commits' pages over the bet's, whose 返回首页 leads to the page under it.
    feature<LotteryEntry>()->showOrderLeftBehind(*navigationController_);
    CommitJournal::showLeftBehind(*navigationController_);
  } else {
    platform::log::warning(kTag, "no home screen is registered: the splash stays");
  }

  app.setApplicationIconBadgeNumber(0);

  if (!isSYT_ && (!defaults.contains(kStartHelpPageKey) || isBigUpdate())) {
    WizardView::initWithPages({kGuidePage})->show();
  }

  hasAlert_ = false;
  isSYT_ = false;

  swiper_ = reader::DHSwiperController::create();
  swiper_->setDelegate(platform::sharedSelf(this));

  if (options.localNotificationUserInfo) recervedReminder(*options.localNotificationUserInfo);

  app.registerForRemoteNotifications(platform::ui::RemoteNotificationType::Badge |
                                     platform::ui::RemoteNotificationType::Sound |
                                     platform::ui::RemoteNotificationType::Alert);

  if (options.remotePayload) {
    const PushNotice notice = PushNotice::of(*options.remotePayload);
    getNotificationContentWithMsgId(notice.msgId, notice.type);
  }

  if (!schedullerCenterAdpat(options.url) && options.url) schedulaOldCheckout(*options.url);

  const std::string version = shortVersion();
  if (defaults.string(kClientVersionKey) != version) {
    defaults.set(kClientVersionKey, version);
    DataStatistics::sharedDataStatistics().clientActive();
  }

  DataStatistics::sharedDataStatistics().reOpenRecord(false);

  // The launch picture of the next start: the splash of this one is already built.
  ThemeRefresh::updateHomePic();

  isAppLaunched_ = true;
}

// --- opened URLs ------------------------------------------------------------------------------

bool NVXAppDelegate::schedullerCenterAdpat(const std::optional<std::string>& url) {
  return AppSchedullerManager::schedullerCenterAdpat(url);
}

std::shared_ptr<LoginViewControllerDelegate> NVXAppDelegate::checkoutLoginDelegate() { return checkout_; }

void NVXAppDelegate::redirectCheckout(bool success) {
  if (NVXCheckoutAppScheduller::answerServedCheckout(success)) return;
  if (checkout_) checkout_->redirect(success);
}

bool NVXAppDelegate::isOtherAppLaunching() { return AppScheduller::handlerInHand()->isOtherAppLaunching(); }

void NVXAppDelegate::returnToCallingApp(bool failed) { AppScheduller::returnToCallingApp(failed); }
bool NVXAppDelegate::alertOpenLimitWithCancelAction(std::function<void()> cancelAction) {
  return AppScheduller::handlerInHand()->alertOpenLimitWithCancelAction(std::move(cancelAction));
}

bool NVXAppDelegate::applicationHandleOpenURL(platform::ui::Application&, const std::string& url) {
  isSYT_ = true;
  if (isAppLaunched_ && schedullerCenterAdpat(url)) return true;
  if (schedulaLotteryTicket(url)) return true;
  if (isAppLaunched_ && schedulaOldCheckout(url)) return true;
  return false;
}

bool NVXAppDelegate::schedulaLotteryTicket(const std::string& url) {
  if (!isLotteryTicketLink(url)) return false;
  lottery::StaticVariable::shared().setShuaxin(true);
  auto top = navigationController_ ? navigationController_->topViewController() : nullptr;
  if (auto* home = dynamic_cast<HomeScreen*>(top.get())) {
    home->handleUrlForTicket(url);
  } else if (top && feature<LotteryEntry>()->handleUrlForTicket(*top, url)) {
    // The lottery in front chose its tab.
  } else {
    // Only the home screen opens the lottery from a link; another screen in front ignores it.
    platform::log::info(kTag, "lottery link while the home screen is not in front: not opened");
  }
  return true;
}

bool NVXAppDelegate::schedulaOldCheckout(const std::string& url) {
  auto data = CheckoutData::oldCheckoutDictionary(url);
  if (!data) return false;
  // The merchant's order starts from the home screen, not over whatever the user had open. A call
  // of another app served until now loses its screens with it: it ends, unanswered, so that this
  // order's screens answer the merchant and not that app.
  popToRoot();
  AppScheduller::endServedCall();
  // One coordinator for the run: a later order replaces the earlier one's.
  const CheckoutData order = CheckoutData::initWithDictionary(*data);
  if (checkout_) {
    checkout_->valid(order);
  } else {
    checkout_ = CheckoutVerification::initWithCheckoutData(order);
  }
  // A coordinator that has already answered the merchant or handed the order to the pay screen
  // has let the reader events go; handing them back would let a plug start its gate again.
  if (swiper_ && !checkout_->isAnswered() && !checkout_->isPayScreenShown()) {
    swiper_->setCheckoutDelegate(std::static_pointer_cast<reader::CSwiperControllerDelegate>(checkout_));
  }
  return true;
}

// --- becoming active, leaving the foreground -----------------------------------------------------

void NVXAppDelegate::applicationDidBecomeActive(platform::ui::Application&) {
  clientUpgradeAlert();
  if (isWakeActive_) {
    DataStatistics::sharedDataStatistics().reOpenRecord(true);
  } else {
    // The first activation of a run is recorded by the second start-up stage.
    isWakeActive_ = true;
  }
}

void NVXAppDelegate::applicationWillResignActive(platform::ui::Application&) {
  DataStatistics::sharedDataStatistics().uploadFile();
}

void NVXAppDelegate::applicationDidEnterBackground(platform::ui::Application& application) {
  platform::UserDefaults::standard().synchronize();
  if (swiper_) swiper_->setCheckoutDelegate({});
  isSYT_ = false;

  auto task = std::make_shared<int64_t>(0);
  *task = application.beginBackgroundTask([task] { platform::ui::Application::shared().endBackgroundTask(*task); });
  platform::dispatchGlobal([task] {
    DataStatistics::sharedDataStatistics().uploadFile();
    platform::dispatchMain([task] { platform::ui::Application::shared().endBackgroundTask(*task); });
  });
}

void NVXAppDelegate::applicationWillEnterForeground(platform::ui::Application&) { isSYT_ = false; }

void NVXAppDelegate::applicationWillTerminate(platform::ui::Application&) {
  platform::UserDefaults::standard().synchronize();
}

// --- client upgrade -----------------------------------------------------------------------------

void NVXAppDelegate::clientUpgradeAlert() {
  std::weak_ptr<NVXAppDelegate> weak = weak_from_this();
  ClientVersionOperations::queryClientVersions([weak](Reply<std::vector<ClientVersionEntity>> reply) {
    auto self = weak.lock();
    if (!self || !reply.isOk() || reply.data().empty()) return;
    const ClientVersionEntity& first = reply.data().front();
    self->offerUpgrade(first.mustup(), first.descTitle(), first.clientDesc());
  });
}

void NVXAppDelegate::offerUpgrade(int64_t mustup, const std::string& title, const std::string& message) {
  if (mustup == 0) {
    if (recordTime_ && platform::clock().wallNow() - *recordTime_ < platform::secs(kUpgradeHoldBackSeconds)) return;
    if (hasAlert_) return;
    showOwnAlert(AlertViewExt::alertTitle(title, message, kLaterButton, {kUpdateButton}), kOptionalUpgradeTag);
    hasAlert_ = true;
  } else if (mustup == 1) {
    showOwnAlert(AlertViewExt::alertTitle(title, message, std::nullopt, {kOkButton}), kForcedUpgradeTag);
    hasAlert_ = true;
  }
}

void NVXAppDelegate::showOwnAlert(const std::shared_ptr<platform::ui::AlertView>& alert, int tag) {
  auto tagged = ViewExt::viewBindTag(alert, tag);
  AlertViewExt::show(*tagged, platform::sharedSelf(this));
}

void NVXAppDelegate::alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int buttonIndex) {
  const int tag = alertView.tag();
  hasAlert_ = false;
  if ((buttonIndex == 1 && tag == kOptionalUpgradeTag) || tag == kForcedUpgradeTag) {
    openAppStorePage();
  } else {
    recordTime_ = platform::clock().wallNow();
  }
  if (buttonIndex == 1 && isPushAlertTag(tag) && remotePushDic_) {
    const PushNotice notice = PushNotice::of(*remotePushDic_);
    getNotificationContentWithMsgId(notice.msgId, notice.type);
  }
}

void NVXAppDelegate::openAppStorePage() {
  if (!platform::ui::Application::shared().openURL(kAppStorePage)) {
    platform::log::warning(kTag, "the store page could not be opened");
  }
}

// --- push messages ------------------------------------------------------------------------------

void NVXAppDelegate::applicationDidReceiveRemoteNotification(platform::ui::Application& application,
                                                           const platform::Json& userInfo) {
  remotePushDic_ = userInfo;
  const PushNotice notice = PushNotice::of(userInfo);
  if (application.state() != platform::ui::ApplicationState::Active) {
    // The user opened the notification.
    getNotificationContentWithMsgId(notice.msgId, notice.type);
    return;
  }
  DataStatistics::sharedDataStatistics().notificationRecord(isKnownPushType(notice.type), notice.msgId);
  const int tag = pushAlertTag(pushType(notice.type));
  if (tag == 0) return;
  showOwnAlert(AlertViewExt::alertTitle("", notice.alert, kCancelButton, {kOkButton}), tag);
}

void NVXAppDelegate::getNotificationContentWithMsgId(const std::string& msgId, const std::string& typeText) {
  DataStatistics::sharedDataStatistics().notificationRecord(isKnownPushType(typeText), msgId);
  const int type = pushType(typeText);
  std::weak_ptr<NVXAppDelegate> weak = weak_from_this();
  PushMessageOperations::queryPushMessage(msgId, [weak, type](Reply<platform::Json> reply) {
    auto self = weak.lock();
    if (!self || !reply.isOk()) return;
    if (auto content = PushContent::fromList(reply.data())) self->showPushContent(type, *content);
  });
}

void NVXAppDelegate::showPushContent(int type, const PushContent& content) {
  switch (type) {
    case 1:
      popToRoot();
      if (!content.aContent.empty() && !content.aUrl.empty()) openAdvert(content.aContent, content.aUrl);
      break;
    case 2:
      if (content.note.empty()) break;
      popToRoot();
      openBusiness(content.note);
      break;
    case 3:
      openAppStorePage();
      break;
    case 5:
      notifyOpenMallThemeViewController(content.aUrl);
      break;
    default:
      break;
  }
}

void NVXAppDelegate::marketingSchedulling(const std::string& aType, const std::string& note, const std::string& content,
                                          const std::string& aUrl) {
  popToRoot();
  switch (pushType(aType)) {
    case 1:
      openAdvert(content, aUrl);
      break;
    case 2:
      openBusiness(note);
      break;
    case 3:
      openAppStorePage();
      break;
    case 5:
      marketingOpenMallThemeViewController(aUrl);
      break;
    default:
      break;
  }
}

void NVXAppDelegate::gotoNewBusiness(const std::optional<std::string>& title) {
  // Every way taken here leaves the screens above the home screen, and with them the spinners
  // they put on the window and the navigation view, which their replies would no longer find.
  hideWhatLeftScreensPutUp();
  auto* home = homeScreen();
  if (!title || !home) {
    if (title) platform::log::info(kTag, "no home screen to open " + *title);
    if (navigationController_) navigationController_->popToRoot(true);
    return;
  }
  home->gotoNewBusiness(*title);
}

void NVXAppDelegate::selectedCommonView() {
  // As for gotoNewBusiness; first, so that what the home screen starts keeps its own spinners.
  hideWhatLeftScreensPutUp();
  if (auto* home = homeScreen()) home->selectedCommonView();
  if (navigationController_) navigationController_->popToRoot(true);
}

void NVXAppDelegate::gotoFunctionView(const std::string& businessCode) { gotoFunctionViewOrElse(businessCode, {}); }

void NVXAppDelegate::gotoFunctionViewOrElse(const std::string& businessCode, std::function<void()> ifNotOpened) {
  if (auto* home = homeScreen()) {
    home->gotoFunctionViewOrElse(businessCode, std::move(ifNotOpened));
    return;
  }
  platform::log::info(kTag, "no home screen to open " + businessCode);
  if (ifNotOpened) ifNotOpened();
}

std::optional<std::string> NVXAppDelegate::businessClassOfCode(const std::string& busid) {
  const auto table = HomeDataUtil::getBusidAndClass();
  auto it = table.find(busid);
  return it == table.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<std::string> NVXAppDelegate::relationClassOfCode(const std::string& code) {
  std::string screen = RelationBuidToCrtUtil::classForCode(RelationBuidToCrtUtil::setBusinessMap(), code);
  if (screen.empty()) return std::nullopt;
  return screen;
}

std::optional<std::string> NVXAppDelegate::boxTitleOfScreenClass(const std::string& screenClass) {
  for (const auto& box : HomeDataUtil::getAllBoxData()) {
    if (box && box->targetCtr() == screenClass) return box->title();
  }
  return std::nullopt;
}

void NVXAppDelegate::popToRoot() {
  if (navigationController_) {
    // A screen presented over the stack (a lottery game, say) would hide the home screen's road. It
    // is closed once the stack is back at its root: closed first, the screen it covered would show
    // for a moment, and one that presents whenever it shows (the scanner's camera) would present
    // again over the home screen.
    navigationController_->popToRoot(false);
    if (navigationController_->presentedViewController()) navigationController_->dismissModal(false);
  }
  hideWhatLeftScreensPutUp();
}

void NVXAppDelegate::openAdvert(const std::string& notice, const std::string& adURL) {
  auto* home = homeScreen();
  if (!home) {
    platform::log::info(kTag, "advert page: no home screen to push it");
    return;
  }
  auto advert = AdvertisingWebViewController::create();
  advert->setNotice(notice);
  advert->setAdURL(adURL);
  home->pushToAdvertiseMent(advert);
}

std::shared_ptr<HomeBox> NVXAppDelegate::homeData(const std::string& code) {
  auto* home = homeScreen();
  if (!home) return nullptr;
  for (auto& box : home->getAllBusiness()) {
    if (box && box->pushIdentifier() == code) return box;
  }
  return nullptr;
}

void NVXAppDelegate::openBusiness(const std::string& code) {
  // An entry that names no business opens none, not a box that happens to carry no code.
  if (code.empty() || !homeData(code)) return;
  if (auto* home = homeScreen()) home->gotoFunctionView(code);
}

void NVXAppDelegate::notifyOpenMallThemeViewController(const std::string& url) {
  popToRoot();
  marketingOpenMallThemeViewController(url);
}

void NVXAppDelegate::marketingOpenMallThemeViewController(const std::string& url) {
  MallCartManagement::shareCart().setMallSourceId(mallSourceOfPage(url));
  ThematicMallEntity entity;
  entity.setUrl(url);
  auto page = MallThemeViewController::create();
  page->setThematicEntity(std::move(entity));
  if (navigationController_) {
    navigationController_->push(page, true);
  } else {
    platform::log::info(kTag, "mall subject page: no navigation stack yet");
  }
}

// --- local reminders ----------------------------------------------------------------------------

void NVXAppDelegate::applicationDidReceiveLocalNotification(platform::ui::Application&, const platform::Json& userInfo) {
  recervedReminder(userInfo);
}

void NVXAppDelegate::recervedReminder(const platform::Json& userInfo) {
  const std::string title = platform::json::text(userInfo, "CategoryClock").value_or("");
  const std::string message = platform::json::text(userInfo, "CustomContentClock").value_or("");
  auto alert = platform::ui::AlertView::create(title, message, platform::Strings::localized("Know"));
  alert->setDelegate(platform::sharedSelf(this));
  alert->show();
}

// --- push registration --------------------------------------------------------------------------

std::string NVXAppDelegate::deviceTokenDescription(const std::vector<uint8_t>& token) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "<";
  for (size_t i = 0; i < token.size(); ++i) {
    if (i > 0 && i % 4 == 0) text += ' ';
    text += kDigits[token[i] >> 4];
    text += kDigits[token[i] & 15];
  }
  text += '>';
  return text;
}

void NVXAppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    platform::ui::Application&, const std::vector<uint8_t>& deviceToken) {
  const std::string text = deviceTokenDescription(deviceToken);
  if (text.size() < 3) return;
  // Without the angle brackets; the spaces inside stay.
  const std::string token = text.substr(1, text.size() - 2);
  auto& defaults = platform::UserDefaults::standard();
  defaults.set(kDeviceTokenKey, token);
  defaults.set(kFirstLoginKey, "NO");
  sendDeviceToken(token);
  defaults.synchronize();
}

void NVXAppDelegate::sendDeviceToken(const std::string& token) {
  std::shared_ptr<platform::net::HttpRequest> request =
      MainApiRequest::postForm(std::string(kAddTokenMethod), IdentityShape::plainInAddress())
          .atBase(StatisticsServerConfig::current().statisticsBase())
          .keepAlive(false)
          .timeout(std::chrono::seconds(kAddTokenTimeoutSeconds))
          .field("deviceToken", token)
          .field("deviceId", DataStatistics::sharedDataStatistics().deviceId())
          .field("switchState", "1")
          .build();
  // The reply is not read, and a failure changes nothing.
  request->startAsynchronous([](platform::net::HttpRequest&) {}, [](platform::net::HttpRequest&) {});
}

void NVXAppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(platform::ui::Application&,
                                                                               const std::string&) {
  platform::UserDefaults::standard().set(kDeviceTokenKey, "");
}

// --- reader events ------------------------------------------------------------------------------

void NVXAppDelegate::onError(int32_t errorCode, const std::string& errorMessage) {
  if (errorCode == reader::kReaderErrorKsn) {
    platform::ui::AlertView::create(kReaderFailedTitle, kReaderFailedMessage, std::nullopt, {kReaderFailedButton})
        ->show();
  }
  relay(&Listener::onError, errorCode, errorMessage);
}

}  // namespace nvx
