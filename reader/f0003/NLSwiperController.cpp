/*
 * Runs one session at a time with a card reader on the audio jack: a read of its KSN alone, or a
 * swipe. A start arms a reply timer where an answer is expected and starts the audio through the
 * helper. Messages then go by type to the KSN, card or failure path; a KSN reply ends a KSN read
 * but opens the swipe wait in a swipe session. A failure may earn one repeat of the start command,
 * which hasResetCmd_ records. Sessions end through stopLocked, whose new session number and tokens
 * void queued work.
 */
#include "reader/f0003/NLSwiperController.h"

#include <utility>
#include <variant>

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/media/AudioEngine.h"
#include "reader/f0003/AudioHelper.h"
#include "reader/f0003/NLFrame.h"
#include "reader/f0003/NLMessage.h"

namespace nvx::reader {

namespace {

constexpr const char* kNLControllerTag = "NLSwiperController";

}  // namespace

// The shared driver of this run.
struct NLDriverState {
  std::mutex mutex;
  std::shared_ptr<NLSwiperController> instance;
};

// Holds the driver's lock. Audio stops asked for on the main thread meanwhile are done when the
// outermost guard lets the lock go.
class NLSwiperController::Guard {
 public:
  explicit Guard(NLSwiperController& driver) : driver_(driver) {
    driver_.mutex_.lock();
    ++driver_.depth_;
  }
  ~Guard() {
    // Copied out under the lock, so the helper outlives the stops below even if deleteCSwiper lets
    // go of helper_ meanwhile. The exchange clears the request, so it is carried out once.
    std::shared_ptr<AudioHelper> stop;
    if (--driver_.depth_ == 0 && std::exchange(driver_.pendingAudioStop_, false)) stop = driver_.helper_;
    driver_.mutex_.unlock();
    if (stop) {
      stop->stopIncomingAudio();
      stop->stopOutgoingAudio();
    }
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  NLSwiperController& driver_;
};

std::shared_ptr<NLSwiperController> NLSwiperController::sharedInstance() {
  auto& state = platform::Process::current().shared<NLDriverState>();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.instance) {
    // init is a separate step because weak_from_this, which it hands to the helper and the poll,
    // works only once a shared_ptr owns the driver.
    state.instance = std::shared_ptr<NLSwiperController>(new NLSwiperController());
    state.instance->init();
  }
  return state.instance;
}

NLSwiperController::NLSwiperController() {
  detectDeviceChange_ = true;
  swipeTimeout_ = kDefaultSwipeTimeout;
}

void NLSwiperController::init() {
  platform::log::info(kNLControllerTag, kDescription);
  auto helper = AudioHelper::sharedHelper();
  {
    Guard guard(*this);
    helper_ = helper;
  }
  // Set before the three set-up calls so that their failures reach onError. Those events are
  // queued, so a delegate set right after sharedInstance still hears them.
  helper->setDelegate(weak_from_this());
  helper->initAudioSession();
  helper->initOutgoingState();
  helper->initIncomingState();
  std::weak_ptr<NLSwiperController> weak = weak_from_this();
  autoDetectDeviceTimer_ = platform::RunLoop::main().every(platform::secs(kPresencePoll), [weak] {
    if (auto self = weak.lock()) self->pollPresence();
  }, this);
}

NLSwiperController::~NLSwiperController() {
  if (auto* loop = platform::Process::current().sharedIfExists<platform::RunLoop>()) loop->cancelAllFor(this);
}

// ---------------------------------------------------------------------------------- events

void NLSwiperController::raise(std::function<void(CSwiperControllerDelegate&)> event) {
  std::weak_ptr<NLSwiperController> weak = weak_from_this();
  platform::RunLoop::main().post([weak, event = std::move(event)] {
    auto self = weak.lock();
    // Checked on delivery, not when queued: events still waiting when deleteCSwiper runs are
    // dropped here, since these posts carry no owner for cancelAllFor.
    if (!self || self->deleted_) return;
    if (auto receiver = self->delegate_.lock()) event(*receiver);
  });
}

// ---------------------------------------------------------------------------------- operations

void NLSwiperController::getCSwiperKsn() {
  {
    Guard guard(*this);
    if (status_ != kStatusIdle && isGetKsn_) return;
  }
  startCSwiper(true);
}

void NLSwiperController::startCSwiper(bool ksn) {
  Guard guard(*this);
  if (deleted_ || status_ != kStatusIdle) return;
  status_ = kStatusStarting;
  ++session_;
  isGetKsn_ = ksn;
  SN_.clear();
  hasResetCmd_ = false;
  // Asks the route itself, not isReaderPresent_, which may lag by one poll (0.15 s) just after
  // plugging in.
  if (!helper_ || !AudioHelper::isDetectedDevice()) {
    stopLocked();
    raise([](auto& r) { r.onNoDeviceDetected(); });
    return;
  }
  // A raw reader answers nothing: only a KSN read waits for a reply there.
  if (readerType_ == kReaderFramed || ksn) startReplyWaitLocked();
  if (!ksn) raise([](auto& r) { r.onWaitingForDevice(); });
  startAudioLocked();
}

void NLSwiperController::startAudioLocked() {
  if (status_ == kStatusRawListening || status_ == kStatusFramedRunning) return;
  runState_ = kRunWaitingForReader;
  if (readerType_ == kReaderFramed) {
    // Set before the helper is called: a failure reported from inside the call may end the
    // session, and its idle state must not be overwritten afterwards.
    status_ = kStatusFramedRunning;
    helper_->startIncomingAudio();
    // Begins with the wake-up signal, which carries the start command.
    helper_->startOutgoingAudio();
    return;
  }
  status_ = kStatusRawListening;
  helper_->startIncomingAudio();
  // With no start command there is no KSN reply to open the swipe wait, so it is opened from here.
  // If the session is stopped first, say number 5, the count moves to 6 and startWaitSwipe(5) does
  // nothing.
  if (!isGetKsn_) {
    std::weak_ptr<NLSwiperController> weak = weak_from_this();
    platform::RunLoop::main().post([weak, session = session_] {
      if (auto self = weak.lock()) self->startWaitSwipe(session);
    });
  }
}

void NLSwiperController::stopCSwiper() {
  Guard guard(*this);
  stopLocked();
}

// Can run with no session too, as on an unplug. SN_ and cardInfo_ stay readable afterwards, but
// isGetKsn_ is cleared, so callers must test it first.
void NLSwiperController::stopLocked() {
  stopAudioLocked();
  status_ = kStatusIdle;
  runState_ = kRunIdle;
  isGetKsn_ = false;
  hasResetCmd_ = false;
  stopSwipeWaitLocked();
  stopReplyWaitLocked();
  ++session_;
}

void NLSwiperController::stopAudioLocked() {
  if (!helper_) return;
  if (platform::media::AudioEngine::onEngineThread()) {
    // The input thread: a stop there does not wait for anything.
    helper_->stopIncomingAudio();
    helper_->stopOutgoingAudio();
  } else {
    // Left for the outermost Guard to carry out as it unlocks, so this must run with a Guard held.
    pendingAudioStop_ = true;
  }
}

void NLSwiperController::deleteCSwiper() {
  // Clearing the shared instance below may drop the last other reference; this one keeps the
  // object alive until the method returns.
  auto keep = shared_from_this();
  {
    Guard guard(*this);
    if (deleted_) return;
    if (status_ != kStatusIdle) stopLocked();
    deleted_ = true;
  }
  platform::RunLoop::main().cancelAllFor(this);
  autoDetectDeviceTimer_ = 0;
  AudioHelper::removeHelper();
  {
    Guard guard(*this);
    helper_.reset();
  }
  auto& state = platform::Process::current().shared<NLDriverState>();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.instance.get() == this) state.instance.reset();
}

bool NLSwiperController::isDevicePresent() const { return AudioHelper::isDetectedDevice(); }

void NLSwiperController::sendResetCmd() {
  Guard guard(*this);
  sendResetCmdLocked();
}

void NLSwiperController::sendResetCmdLocked() {
  // Does not touch hasResetCmd_: the failure paths mark the retry as used before they call this,
  // while the public sendResetCmd leaves it unspent.
  if (helper_) helper_->sendCommand(NLFrame::kStartCommand);
  startReplyWaitLocked();
}

// ---------------------------------------------------------------------------------- timers

void NLSwiperController::startReplyWaitLocked() {
  stopSwipeWaitLocked();
  stopReplyWaitLocked();
  std::weak_ptr<NLSwiperController> weak = weak_from_this();
  // Read after the stops above, which moved the token on; read before them it would be stale at
  // once and the timer would do nothing.
  const uint64_t token = replyToken_;
  waitResponseTimeoutTimer_ = platform::RunLoop::main().after(platform::secs(kReplyWait), [weak, token] {
    if (auto self = weak.lock()) self->replyWaitFired(token);
  }, this);
}

void NLSwiperController::stopReplyWaitLocked() {
  if (waitResponseTimeoutTimer_) platform::RunLoop::main().cancel(waitResponseTimeoutTimer_);
  waitResponseTimeoutTimer_ = 0;
  // Cancelling cannot catch a callback already waiting for the lock. If it carries token 4 and a
  // message moves the count to 5, replyWaitFired returns without failing an answered session.
  ++replyToken_;
}

// With a silent reader the first wait ends after 2.5 s and errorLocked sends the command again;
// the second ends at 5.0 s and the error, -3 for a KSN read or else -2, is raised.
void NLSwiperController::replyWaitFired(uint64_t token) {
  Guard guard(*this);
  if (deleted_ || token != replyToken_) return;
  waitResponseTimeoutTimer_ = 0;
  ++replyToken_;
  if (isGetKsn_) errorLocked(kErrorKsn, kErrorKsnText);
  else errorLocked(kErrorStart, kErrorStartText);
}

void NLSwiperController::startWaitSwipe(uint64_t session) {
  Guard guard(*this);
  if (deleted_ || session != session_ || status_ == kStatusIdle) return;
  stopSwipeWaitLocked();
  std::weak_ptr<NLSwiperController> weak = weak_from_this();
  const uint64_t token = swipeToken_;
  waitSwipeTimeoutTimer_ = platform::RunLoop::main().after(platform::secs(swipeTimeout_), [weak, token] {
    if (auto self = weak.lock()) self->swipeWaitFired(token);
  }, this);
  runState_ = kRunWaitingForSwipe;
  raise([](auto& r) { r.onWaitingForCardSwipe(); });
}

void NLSwiperController::stopSwipeWaitLocked() {
  if (waitSwipeTimeoutTimer_) platform::RunLoop::main().cancel(waitSwipeTimeoutTimer_);
  waitSwipeTimeoutTimer_ = 0;
  ++swipeToken_;
}

void NLSwiperController::swipeWaitFired(uint64_t token) {
  Guard guard(*this);
  if (deleted_ || token != swipeToken_) return;
  waitSwipeTimeoutTimer_ = 0;
  stopLocked();
  raise([](auto& r) { r.onTimeout(); });
}

// ---------------------------------------------------------------------------------- presence

void NLSwiperController::pollPresence() {
  if (deleted_) return;
  const bool present = AudioHelper::isDetectedDevice();
  // Acts on changes only. The flag starts false, so a reader already plugged in at the first poll
  // counts as newly plugged.
  if (present == isReaderPresent_) return;
  isReaderPresent_ = present;
  const bool announce = detectDeviceChange_;
  if (!present) {
    stopCSwiper();
    raise([](auto& r) { r.onInterrupted(); });
    if (announce) raise([](auto& r) { r.onDeviceUnplugged(); });
    return;
  }
  {
    // A session that began in the moment before this poll saw the reader (a start looks at the
    // route itself) is left running: marking it idle would drop its reply.
    Guard guard(*this);
    if (runState_ == kRunIdle) status_ = kStatusIdle;
  }
  if (announce) raise([](auto& r) { r.onDevicePlugged(); });
}

// ---------------------------------------------------------------------------------- the reader's reports

void NLSwiperController::onError(int32_t code, const std::string& message) {
  Guard guard(*this);
  // No idle check here, unlike the other reports: audio set-up can fail before any session, and
  // that must still be raised.
  if (deleted_) return;
  errorLocked(code, message);
}

void NLSwiperController::errorLocked(int32_t code, const std::string& message) {
  // Only the start and KSN errors earn the retry, and only in a running session; other codes end
  // it at once.
  if (!hasResetCmd_ && (code == kErrorKsn || code == kErrorStart) && status_ != kStatusIdle) {
    hasResetCmd_ = true;
    sendResetCmdLocked();
    return;
  }
  stopLocked();
  raise([code, message](auto& r) { r.onError(code, message); });
}

void NLSwiperController::decodeFailureLocked(int value) {
  // A raw reader takes no start command: its failure ends the session at once.
  if (hasResetCmd_ || readerType_ != kReaderFramed) {
    stopLocked();
    raise([value](auto& r) { r.onDecodeError(value); });
    return;
  }
  hasResetCmd_ = true;
  sendResetCmdLocked();
}

void NLSwiperController::failedMessageLocked(int value) {
  if (isGetKsn_) errorLocked(kErrorKsn, kErrorKsnText);
  else decodeFailureLocked(value);
}

void NLSwiperController::onReceivedMessage(std::vector<uint8_t> message) {
  Guard guard(*this);
  // What a stopped session's recording still held is nobody's.
  if (deleted_ || status_ == kStatusIdle) return;
  // Any message counts as an answer, even an unusable one; a retry arms a fresh wait.
  stopReplyWaitLocked();
  if (message.size() <= NLMessage::kShortest) {
    failedMessageLocked(NLMessage::kShortMessage);
    return;
  }
  const auto detected = [this] {
    raise([](auto& r) { r.onCardSwipeDetected(); });
    raise([](auto& r) { r.onDecodingStart(); });
  };
  switch (message[NLMessage::kTypeIndex]) {
    case NLMessage::kTypeKsn:
    case NLMessage::kTypeKsnSecond:
      if (auto ksn = NLMessage::ksnOf(message)) ksnReplyLocked(*ksn);
      else failedMessageLocked(NLMessage::kBadLayout);
      break;
    case NLMessage::kTypeCard:
      // A read of the KSN alone asked for no card: a card message then is what the reader held
      // from before (a swipe the phone never heard), no answer. The retry asks again.
      if (isGetKsn_) failedMessageLocked(NLMessage::kUnknownType);
      else cardMessageLocked(message);
      break;
    case NLMessage::kTypeError:
      detected();
      // The byte after the type decides: 'Z!' is a failed swipe and may be retried, any other 'Z'
      // message ends the session with error 3.
      if (message[4] == NLMessage::kSwipeFailed) decodeFailureLocked(NLMessage::kFailedSwipe);
      else errorLocked(kErrorUnknown, kErrorUnknownText);
      break;
    case NLMessage::kTypeFailure:
      detected();
      decodeFailureLocked(NLMessage::kFailedSwipe);
      break;
    default:
      failedMessageLocked(NLMessage::kUnknownType);
      break;
  }
}

void NLSwiperController::ksnReplyLocked(const std::string& ksn) {
  // A KSN reply uses up the retry: failures after it end the session.
  hasResetCmd_ = true;
  SN_ = ksn;
  if (cardInfo_) cardInfo_->ksn = ksn;
  if (status_ != kStatusIdle && isGetKsn_) {
    stopLocked();
    raise([ksn](auto& r) { r.onGetKsnCompleted(ksn); });
    return;
  }
  std::weak_ptr<NLSwiperController> weak = weak_from_this();
  platform::RunLoop::main().post([weak, session = session_] {
    if (auto self = weak.lock()) self->startWaitSwipe(session);
  });
}

void NLSwiperController::cardMessageLocked(const std::vector<uint8_t>& message) {
  raise([](auto& r) { r.onCardSwipeDetected(); });
  raise([](auto& r) { r.onDecodingStart(); });
  auto parsed = NLMessage::cardOf(message);
  // cardOf gives either a card or an int saying why there is none; that number is passed on as the
  // value for onDecodeError.
  if (const int* failure = std::get_if<int>(&parsed)) {
    decodeFailureLocked(*failure);
    return;
  }
  CardData card = std::get<CardData>(std::move(parsed));
  SN_ = card.ksn;
  deliverCardLocked(std::move(card));
}

void NLSwiperController::deliverCardLocked(CardData card) {
  // A copy stays for cardInfo(). The session is idle before the event is queued, so the receiver
  // can start the next one from it.
  cardInfo_ = card;
  stopLocked();
  raise([card = std::move(card)](auto& r) {
    r.onDecodeCompleted(std::nullopt, card.ksn, card.cryptoData, card.lenOfTrack1, card.lenOfTrack2,
                        card.lenOfTrack3, card.randomNumber, card.maskedPAN(), card.validThru, std::nullopt);
  });
}

void NLSwiperController::onCardData(CardData card) {
  Guard guard(*this);
  if (deleted_ || status_ == kStatusIdle) return;
  deliverCardLocked(std::move(card));
}

void NLSwiperController::onSwipeError() {
  Guard guard(*this);
  if (deleted_ || status_ == kStatusIdle) return;
  decodeFailureLocked(NLMessage::kFailedSwipe);
}

// ---------------------------------------------------------------------------------- state

bool NLSwiperController::hasResetCmd() const {
  // Takes the plain lock, not a Guard: a read changes no state and leaves depth_ and a pending
  // audio stop alone.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return hasResetCmd_;
}

bool NLSwiperController::isGetKsn() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return isGetKsn_;
}

std::string NLSwiperController::SN() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return SN_;
}

std::optional<CardData> NLSwiperController::cardInfo() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return cardInfo_;
}

}  // namespace nvx::reader
