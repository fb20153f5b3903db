#include "reader/DHSwiperController.h"

#include <utility>

#include "core/shell/AppServices.h"
#include "core/shell/ScreenRegistry.h"
#include "core/session/User.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "reader/ReaderModels.h"
#include "reader/ReaderOperations.h"
#include "reader/ReaderUiHooks.h"
#include "reader/SwiperDriverFactory.h"
#include "reader/SwiperInvalidScreen.h"
#include "reader/SwiperUtil.h"
#include "reader/wifi/WexSwiperController.h"

namespace nvx::reader {

namespace {

constexpr std::string_view kDHControllerTag = "DHSwiperController";
constexpr std::string_view kMoreScreenClass = "MoreViewController";

bool isTavi(const std::optional<std::string>& unitId) { return unitId && *unitId == ReaderModels::kTaviUnitId; }

}  // namespace

// Marks an event being handled: a driver let go meanwhile is released only after the event has
// returned to it. A session event answers a start still unanswered: the session is under way or
// over, and a busy refusal after it is no longer the start's.
class DHSwiperController::EventScope {
 public:
  enum Kind { kPresence, kSession };
  explicit EventScope(DHSwiperController& hub, Kind kind = kPresence) : hub_(hub) {
    ++hub_.eventDepth_;
    if (kind == kSession) hub_.startUnanswered_ = false;
  }
  ~EventScope() { --hub_.eventDepth_; }
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;

 private:
  DHSwiperController& hub_;
};

std::shared_ptr<DHSwiperController> DHSwiperController::create() {
  std::shared_ptr<DHSwiperController> hub(new DHSwiperController());
  hub->init();
  return hub;
}

void DHSwiperController::init() {
  TaviDetector::sharedDetector().startListen(weak_from_this());
  auto common = platform::UserDefaults::standard().string(ReaderModels::kCommonUnitIdKey);
  if (common && !common->empty()) initSwiperSDkWithUnitId(*common);
}

DHSwiperController::~DHSwiperController() {
  if (auto* detector = platform::Process::current().sharedIfExists<TaviDetector>()) detector->stopListen();
}

// --- the model and its driver -------------------------------------------------------------------

void DHSwiperController::initSwiperSDkWithUnitId(std::optional<std::string> unitId) {
  // "No model" is never the model in use: choosing none again asks for the list again.
  if (unitId && defaultUnitid_ && *unitId == *defaultUnitid_) return;
  defaultUnitid_ = unitId;
  initSwiperSDk();

  auto& defaults = platform::UserDefaults::standard();
  if (unitId) {
    defaults.set(ReaderModels::kUnitIdKey, *unitId);
  } else {
    defaults.remove(ReaderModels::kUnitIdKey);
  }
  if (!isTavi(unitId)) {
    if (unitId) {
      defaults.set(ReaderModels::kCommonUnitIdKey, *unitId);
    } else {
      defaults.remove(ReaderModels::kCommonUnitIdKey);
    }
  }
  if (!defaults.synchronize()) platform::log::warning(kDHControllerTag, "the reader model could not be stored");
}

void DHSwiperController::initSwiperSDk() {
  if (isTaviSwiper() && !isTavi(defaultUnitid_)) {
    swiper_->deleteCSwiper();
    setSwiper(nullptr);
  }

  modelWithoutDriver_ = false;
  if (ReaderModels::isKnown(defaultUnitid_)) {
    auto driver = SwiperDriverFactory::shared().create(*defaultUnitid_);
    if (!driver) {
      platform::log::info(kDHControllerTag, "no driver for reader model " + *defaultUnitid_ + " in this build");
      modelWithoutDriver_ = true;
    } else if (ReaderModels::hasSharedDriver(*defaultUnitid_)) {
      driver->setSwipeTimeout(ReaderModels::kSharedDriverSwipeTimeout);
    }
    setSwiper(std::move(driver));
  } else {
    httpRequest();
  }

  if (swiper_) {
    swiper_->setDelegate(weak_from_this());
    swiper_->setDetectDeviceChange(true);
  }
}

void DHSwiperController::setSwiper(std::shared_ptr<CTSwiperController> driver) {
  std::shared_ptr<CTSwiperController> old = std::exchange(swiper_, std::move(driver));
  if (!old || old == swiper_) return;
  readingKsn_ = false;  // a read or a start of the old driver ends with it
  startUnanswered_ = false;
  // A driver shared over the process lives on after the switch: a start or read it still ran
  // would keep the audio from the new driver and end, later, with a failure this hub would take
  // for the new driver's. It is stopped, unheard.
  old->setDelegate({});
  old->setDetectDeviceChange(false);
  old->stopCSwiper();
  if (eventDepth_ > 0) platform::dispatchMain([old = std::move(old)] {});
}

void DHSwiperController::httpRequest() {
  std::weak_ptr<DHSwiperController> weak = weak_from_this();
  ReaderOperations::queryUnitList([weak](Reply<std::vector<Unit>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      self->unitListArrived(std::move(reply).data());
    } else if (reply.shouldPrompt()) {
      ReaderUiHooks::showPrompt(reply.text());
    }
    // An expired login is the expired-login handling's: the re-login alert, then the login screen.
  });
}

void DHSwiperController::unitListArrived(std::vector<Unit> units) {
  if (units.empty()) {
    // A list without a model is no answer; never shown with the success text.
    ReaderUiHooks::showPrompt(platform::Strings::localized("ReturnDataIsNil"));
    return;
  }
  isBothTaviPicking_ = true;
  unitList_ = std::move(units);
  filterUnitList();
  showUnitListView(unitList_);
}

std::shared_ptr<platform::ui::NavigationController> DHSwiperController::navigationControllerForTarget(
    const std::shared_ptr<platform::ui::ViewController>& target) {
  if (target && ReaderUiHooks::className(target) != kMoreScreenClass) {
    if (auto navigation = ReaderUiHooks::navigation(target)) return navigation;
  }
  return AppServices::current().navigationController();
}

void DHSwiperController::showUnitListView(const std::vector<Unit>& units) {
  auto navigation = navigationControllerForTarget(nextStepTarget_.lock());
  if (!navigation) {
    platform::log::warning(kDHControllerTag, "no navigation stack for the reader-model chooser");
    return;
  }
  auto screen = ScreenRegistry::shared().create(SwiperInvalidScreen::kClassName);
  if (!screen) return;  // no chooser registered yet (logged by the registry)
  auto chooser = ReaderUiHooks::chooser(screen);
  if (!chooser) {
    platform::log::warning(kDHControllerTag,
                           std::string(SwiperInvalidScreen::kClassName) + " cannot take a model list");
    return;
  }
  chooser->setNextStepTarget(nextStepTarget_);
  chooser->setUnitArray(units);
  chooser->setTaviPresent(isTaviPresent());
  ReaderUiHooks::pushScreen(*navigation, screen);
  taviListener_ = chooser;
}

void DHSwiperController::filterUnitList() {
  std::erase_if(unitList_, [](const Unit& unit) { return !ReaderModels::isKnown(unit.unitid()); });
}

// --- presence -------------------------------------------------------------------------------------

bool DHSwiperController::isDevicePresent() {
  return isTaviPresent() || SwiperUtil::sharedInstance().isAudioDeviceDetected();
}

bool DHSwiperController::isMultPresent() {
  return isTaviPresent() && SwiperUtil::sharedInstance().isAudioDeviceDetected();
}

bool DHSwiperController::isTaviPresent() const { return TaviDetector::sharedDetector().isTaviConnected(); }

bool DHSwiperController::isTaviSwiper() const {
  return dynamic_cast<const WexSwiperController*>(swiper_.get()) != nullptr;
}

// --- the driver operations --------------------------------------------------------------------

void DHSwiperController::startCSwiper() {
  if (modelWithoutDriver_) return reportNoDevice();
  if (!swiper_ || swiper_->getCSwiperState() != 0) return;
  startUnanswered_ = true;
  swiper_->startCSwiper();
}

void DHSwiperController::stopCSwiper() {
  readingKsn_ = false;
  startUnanswered_ = false;
  if (swiper_) swiper_->stopCSwiper();
}

void DHSwiperController::deleteCSwiper() {
  readingKsn_ = false;
  startUnanswered_ = false;
  if (swiper_) swiper_->deleteCSwiper();
}

void DHSwiperController::getCSwiperKsn() {
  if (modelWithoutDriver_) return reportNoDevice();
  if (!swiper_) return;
  // Asked again while a read is under way, a driver refuses as busy at once and goes on with the
  // read: its answer serves both, so that refusal ends nothing.
  askingAgain_ = std::exchange(readingKsn_, true);
  askingKsn_ = true;
  swiper_->getCSwiperKsn();
  askingKsn_ = askingAgain_ = false;
}

int32_t DHSwiperController::getCSwiperState() const { return swiper_ ? swiper_->getCSwiperState() : 0; }

void DHSwiperController::setDetectDeviceChange(bool on) {
  if (swiper_) swiper_->setDetectDeviceChange(on);
}

void DHSwiperController::reportNoDevice() {
  // Later, as a driver would: the caller keeps its completion after asking.
  std::weak_ptr<DHSwiperController> weak = weak_from_this();
  platform::dispatchMain([weak] {
    if (auto self = weak.lock()) self->onNoDeviceDetected();
  });
}

// --- driver events ----------------------------------------------------------------------------

void DHSwiperController::onDevicePlugged() {
  EventScope scope(*this);
  // A reader came: whatever was known of one before is not known of this one.
  User::currentUser().forgetReader();
  toDelegate([](auto& d) { d.onDevicePlugged(); });
  toCheckoutDelegate([](auto& d) { d.onDevicePlugged(); });
}

void DHSwiperController::onDeviceUnplugged() {
  EventScope scope(*this, EventScope::kSession);
  readingKsn_ = false;
  // The reader is gone: its id and keys with it, whether or not a screen listens.
  User::currentUser().forgetReader();
  ksnState_ = 0;
  toDelegate([](auto& d) { d.onDeviceUnplugged(); });
}

void DHSwiperController::onNoDeviceDetected() {
  EventScope scope(*this, EventScope::kSession);
  readingKsn_ = false;
  toDelegate([](auto& d) { d.onNoDeviceDetected(); });
}

void DHSwiperController::onWaitingForDevice() {
  EventScope scope(*this, EventScope::kSession);
  toDelegate([](auto& d) { d.onWaitingForDevice(); });
}

void DHSwiperController::onWaitingForCardSwipe() {
  EventScope scope(*this, EventScope::kSession);
  toDelegate([](auto& d) { d.onWaitingForCardSwipe(); });
}

void DHSwiperController::onCardSwipeDetected() {
  EventScope scope(*this, EventScope::kSession);
  toDelegate([](auto& d) { d.onCardSwipeDetected(); });
}

void DHSwiperController::onDecodingStart() {
  EventScope scope(*this, EventScope::kSession);
  toDelegate([](auto& d) { d.onDecodingStart(); });
}

void DHSwiperController::onDecodeCompleted(const std::optional<std::string>& formatID, const std::string& ksn,
                                           const std::string& encTracks, int32_t track1Length,
                                           int32_t track2Length, int32_t track3Length,
                                           const std::string& randomNumber, const std::string& maskedPAN,
                                           const std::string& expiryDate,
                                           const std::optional<std::string>& cardHolderName) {
  EventScope scope(*this, EventScope::kSession);
  toDelegate([&](auto& d) {
    d.onDecodeCompleted(formatID, ksn, encTracks, track1Length, track2Length, track3Length, randomNumber,
                        maskedPAN, expiryDate, cardHolderName);
  });
}

void DHSwiperController::onDecodeError(int32_t decodeResult) {
  EventScope scope(*this, EventScope::kSession);
  toDelegate([&](auto& d) { d.onDecodeError(decodeResult); });
}

void DHSwiperController::onTimeout() {
  EventScope scope(*this, EventScope::kSession);
  readingKsn_ = false;
  toDelegate([](auto& d) { d.onTimeout(); });
}

void DHSwiperController::onInterrupted() {
  EventScope scope(*this, EventScope::kSession);
  readingKsn_ = false;
  toDelegate([](auto& d) { d.onInterrupted(); });
}

void DHSwiperController::onGetKsnCompleted(const std::string& ksn) {
  EventScope scope(*this);
  readingKsn_ = false;
  if (ksn.empty()) {
    // No serial number: the reader is probably of another model; let the user say which.
    httpRequest();
    return;
  }
  User::currentUser().setPsamId(ksn);
  ksnState_ = 4;
  toDelegate([&](auto& d) { d.onGetKsnCompleted(ksn); });
  toCheckoutDelegate([&](auto& d) { d.onGetKsnCompleted(ksn); });
}

void DHSwiperController::onError(int32_t errorCode, const std::string& errorMessage) {
  EventScope scope(*this);
  // Screens hear that the serial number could not be read. Other failures show through the events
  // that follow, except while a serial number is being read: there any failure (a busy box, a lost
  // link, an audio path that would not start) ends the read and no other event follows, so the
  // screen waiting for the number hears it. So does a start the driver refuses as busy (an audio
  // reader still powering down from the session before, a Wi-Fi box still busy when asked again):
  // nothing else follows it, and the screen would wait for a swipe that cannot come.
  if (askingAgain_ && errorCode == kReaderErrorBusy) return;
  // Outside a serial-number request an error answers the start still unanswered; a busy one is its
  // refusal, at once or after the Wi-Fi box's wait for a busy box, which the user must hear.
  const bool answersStart = !askingKsn_ && std::exchange(startUnanswered_, false);
  const bool refusesStart = answersStart && errorCode == kReaderErrorBusy;
  const bool endsRead = !refusesStart && std::exchange(readingKsn_, false);
  if (errorCode != kReaderErrorKsn && !endsRead && !refusesStart) return;
  toDelegate([&](auto& d) { d.onError(errorCode, errorMessage); });
}

// --- the box --------------------------------------------------------------------------------------

void DHSwiperController::onTaviConnected() {
  EventScope scope(*this);
  if (auto listener = taviListener_.lock()) listener->onTaviConnected();
}

void DHSwiperController::onTaviDisConnected() {
  EventScope scope(*this);
  if (auto listener = taviListener_.lock()) listener->onTaviDisConnected();
}

}  // namespace nvx::reader
