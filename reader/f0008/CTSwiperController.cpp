/*
 * Talks to the reader over the audio path: commands play on the left channel, a tone runs on the
 * right, and recorded blocks pass through a queue to one decode thread that filters, demodulates
 * and parses them. cmdStep_ names the awaited reply and decides what a frame or a time-out leads
 * to, while state_ keeps a second session from starting. Events are posted to the main thread,
 * where an ending event stops the session before the delegate hears of it. Teardown has a fixed
 * order: stop the session, wake and await the decode thread, then clean up the player.
 */
#include "reader/f0008/CTSwiperController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "reader/f0008/CTLineFilter.h"
#include "reader/f0008/SwipCard_Lib_x/Audio/CSetting.h"
#include "reader/f0008/SwipCard_Lib_x/Audio/CSquareEncode.h"
#include "reader/f0008/SwipCard_Lib_x/Audio/CTPhoneController.h"
#include "reader/f0008/SwipCard_Lib_x/Audio/CZE1601IODecode.h"
#include "reader/f0008/SwipCard_Lib_x/Audio/RQueue.h"
#include "reader/f0008/SwipCard_Lib_x/Audio/RemoteIOPlayer.h"

namespace nvx::reader::f0008 {

namespace {

constexpr const char* kCTControllerTag = "CTSwiperController";
// Error texts passed to the client: the controller is not idle, the audio could not be set up,
// communication error, communication time-out.
constexpr const char* kNotIdle = "控制器状态不为IDLE";
constexpr const char* kAudioFailed = "初始化Audio失败";
constexpr const char* kLinkError = "通信错误";
constexpr const char* kLinkTimeout = "通信超时";

}  // namespace

// SendCommand picks a row by its index, so the order of the rows matters. The last byte brings the
// XOR of the row to 0: 8D ^ 00 ^ 02 ^ 21 ^ 00 = AE.
const std::array<std::array<uint8_t, 6>, 4> CTSwiperController::kCommands = {{
    {0x8D, 0x00, 0x02, 0x21, 0x00, 0xAE},
    {0x8D, 0x00, 0x02, 0x22, 0x00, 0xAD},
    {0x8D, 0x00, 0x02, 0x23, 0x00, 0xAC},
    {0x8D, 0x00, 0x02, 0x25, 0x00, 0xAA},
}};

// The shared driver: kept weakly, so that once everyone has let go of it (or it was deleted) the
// next sharedInstance makes a new one.
struct CTSwiperControllerShared {
  std::mutex mutex;
  std::weak_ptr<CTSwiperController> instance;
};

std::shared_ptr<CTSwiperController> CTSwiperController::sharedInstance() {
  auto& shared = platform::Process::current().shared<CTSwiperControllerShared>();
  // Held across both the lookup and the creation, so two first callers cannot each build a driver.
  std::lock_guard<std::mutex> lock(shared.mutex);
  if (auto driver = shared.instance.lock(); driver && !driver->isDeleted_) return driver;
  auto driver = std::shared_ptr<CTSwiperController>(new CTSwiperController());
  // init needs shared_from_this, which works only once a shared_ptr owns the object; hence it is
  // not part of the constructor.
  driver->init();
  shared.instance = driver;
  return driver;
}

CTSwiperController::CTSwiperController() {
  detectDeviceChange_ = false;
  swipeTimeout_ = kDefaultSwipeTimeout;
}

void CTSwiperController::init() {
  remoteIOPlayer_ = std::make_unique<RemoteIOPlayer>();
  // The player never outlives the driver (teardown cleans it up), so it may call back on this.
  remoteIOPlayer_->setDelegateForPlay({
      nullptr,
      [this](AudioBuffer& b) { UpdateLeftAudioPlayBuffer(b); },
      [this](AudioBuffer& b) { UpdateRightAudioPlayBuffer(b); },
  });
  remoteIOPlayer_->setDelegateForRecord({[this](const AudioBufferList& l) { UpdateAudioRecordBufferList(l); }});
  remoteIOPlayer_->setDelegateForAudioRoute({[this](bool present) { UpdateAudioDeviceChange(present); }});
  // A failed setup is logged and init carries on, so sharedInstance still returns a driver.
  if (auto status = remoteIOPlayer_->intialiseAudio(); !status) {
    platform::log::error(kCTControllerTag, "the audio path is not set up: " + status.message());
  }
  deviceIsExist_ = RemoteIOPlayer::CheckHeadDeviceExist();
  audioRecordQueue_ = std::make_unique<RQueue>();
  powerData_.assign(kPowerSamples, 0);
  EncodePower(powerData_);
  {
    std::lock_guard<std::mutex> lock(threadLock_);
    // Set before the thread exists. Were it set by the thread itself, a teardown right after init
    // would see false and not wait.
    decodeThreadRunning_ = true;
  }
  // The decode thread keeps the driver while it runs.
  auto self = shared_from_this();
  // Because of this reference, letting go of the client's pointer does not end the loop;
  // deleteCSwiper does, or the platform stopping the thread.
  platform::Thread::detach("ct-decode", [self] { self->RecvAndDecodeCommand(); });
}

CTSwiperController::~CTSwiperController() {
  platform::RunLoop::main().cancelAllFor(this);
  // The decode thread has dropped its reference by now and so has reported its end, which lets the
  // wait in teardown return at once. The exchange skips teardown when deleteCSwiper already ran
  // it.
  if (!isDeleted_.exchange(true)) teardown();
}

// ---------------------------------------------------------------------------------- the interface

bool CTSwiperController::isDevicePresent() const { return RemoteIOPlayer::CheckHeadDeviceExist(); }

void CTSwiperController::setSwipeTimeout(double seconds) {
  swipeTimeout_ = seconds;
  swipeTimeoutNow_ = seconds;
}

// Call it before callBack, which copies both fields at the moment the event is posted.
void CTSwiperController::setError(int32_t code, std::string message) {
  std::lock_guard<std::mutex> lock(fieldsMutex_);
  errorCode_ = code;
  errorMessage_ = std::move(message);
}

void CTSwiperController::startCSwiper() {
  if (isDeleted_) return;  // a deleted driver cannot be started again
  if (!isDevicePresent()) {
    callBack(kEventNoDeviceDetected);
    return;
  }
  if (state_ != kStateIdle) {
    setError(kReaderErrorBusy, kNotIdle);
    callBack(kEventError);
    return;
  }
  callBack(kEventWaitingForDevice);
  // The step is set before the command goes out, since the decode thread and the time-out both
  // read it to know what is awaited.
  cmdStep_ = kStepArming;
  if (!initCommunication()) {
    setError(kReaderErrorSecondDriver, kAudioFailed);
    callBack(kEventErrorStop);
  }
  SendCommand(kCommandArm, true);
  ChangeCSwiperControllerState(kStateStarted);
}

void CTSwiperController::getCSwiperKsn() {
  if (isDeleted_) return;
  if (!isDevicePresent()) {
    callBack(kEventNoDeviceDetected);
    return;
  }
  if (state_ != kStateIdle) {
    setError(kReaderErrorKsn, kNotIdle);
    callBack(kEventError);
    return;
  }
  // Must come before SendCommand, whose thread counts it down.
  ksnReTimes_ = kKsnAttempts;
  cmdStep_ = kStepKsn;
  if (!initCommunication()) {
    setError(kReaderErrorSecondDriver, kAudioFailed);
    callBack(kEventErrorStop);
  }
  SendCommand(kCommandKsn, true);
  ChangeCSwiperControllerState(kStateStarted);
}

void CTSwiperController::stopCSwiper() { stopCommunication(true); }

void CTSwiperController::deleteCSwiper() {
  // The first caller alone tears down. Not to be called on the decode thread, which teardown waits
  // for.
  if (isDeleted_.exchange(true)) return;
  teardown();
}

void CTSwiperController::teardown() {
  CTPhoneController::restorationMobileVolume();
  stopCommunication(true);
  // Raised before the interrupt, so that the woken thread finds it and leaves the loop instead of
  // waiting on the queue again.
  endDecodeThread_ = true;
  if (audioRecordQueue_) {
    audioRecordQueue_->EmptyQueue();
    audioRecordQueue_->Interrupt();
  }
  // The interrupt wakes the decode thread; nothing is freed before it has ended.
  {
    std::unique_lock<std::mutex> lock(threadLock_);
    // The condition also covers a thread that ended before the wait began.
    threadEnded_.wait(lock, [this] { return !decodeThreadRunning_; });
  }
  if (remoteIOPlayer_) {
    (void)remoteIOPlayer_->stop();
    remoteIOPlayer_->cleanUp();  // no render or record call comes after it
  }
  if (audioRecordQueue_) audioRecordQueue_->EmptyQueue();
  std::lock_guard<std::mutex> lock(playLock_);
  resetStereoParam();
  // The right channel's callback reads powerData_ without a lock, so it may be cleared only after
  // cleanUp.
  powerData_.clear();
  powerData_.shrink_to_fit();
}

// ---------------------------------------------------------------------------------- the audio path

bool CTSwiperController::initCommunication() {
  CTPhoneController::setMobileVolumeMax();
  remoteIOPlayer_->setInputVolume(0, 1.0f);
  remoteIOPlayer_->setInputVolume(1, 1.0f);
  remoteIOPlayer_->setOutputVolume(1.0f);
  if (remoteIOPlayer_->start() != 0) return false;
  // Raised only after a successful start; until then the callbacks play silence and drop what is
  // recorded.
  bPower_ = true;
  bRecord_ = true;
  return true;
}

void CTSwiperController::stopCommunication(bool stopPlayer) {
  // The flags fall first, so callbacks still running play silence and queue nothing more; emptying
  // the queue before that could leave fresh blocks in it.
  bRecord_ = false;
  bPower_ = false;
  bPlay_ = false;
  invalidateTimer();
  if (stopPlayer) controlRemoteIOPlayer(false);
  if (audioRecordQueue_) audioRecordQueue_->EmptyQueue();
  state_ = kStateIdle;
  ksnReTimes_ = 0;
  cmdFlag_ = kCommandNone;
  cmdStep_ = kStepNone;
}

void CTSwiperController::controlRemoteIOPlayer(bool start) {
  if (!remoteIOPlayer_) return;
  if (start) {
    (void)remoteIOPlayer_->start();
  } else {
    (void)remoteIOPlayer_->stop();
  }
}

void CTSwiperController::EncodePower(std::span<int16_t> buffer) {
  const auto& pattern = CSquareEncode::kTableA;
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = pattern[i % pattern.size()];
}

// Call with playLock_ held, because the left channel's callback uses these fields under it.
void CTSwiperController::resetStereoParam() {
  playData_.clear();
  playLength_ = 0;
  playMove_ = 0;
  bPlay_ = false;
}

void CTSwiperController::SendCommand(int index, bool newThread) {
  // Blocks recorded before the command must not be taken for its answer. The decode thread sends
  // in place; the client's calls and the time-outs use a thread of their own, so encoding does not
  // hold them up.
  audioRecordQueue_->EmptyQueue();
  if (!newThread) {
    EncodeCommandAndSend(index);
    return;
  }
  auto self = shared_from_this();
  platform::Thread::detach("ct-command", [self, index] { self->EncodeCommandAndSend(index); });
}

void CTSwiperController::EncodeCommandAndSend(int index) {
  if (endDecodeThread_ || index < 0 || index >= static_cast<int>(kCommands.size())) return;
  std::lock_guard<std::mutex> lock(playLock_);
  resetStereoParam();  // a command not played yet is dropped
  // Only these two commands start an exchange timer; the others are sent without awaiting an
  // answer.
  if (index == kCommandArm) {
    setTimer(kExchangeSeconds);
  } else if (index == kCommandKsn) {
    // Counted at each send, the first included, so kKsnAttempts is the total. Time-outs and wrong
    // replies draw on the same count.
    --ksnReTimes_;
    setTimer(kExchangeSeconds);
  }
  CSquareEncode encoder;
  const auto& frame = kCommands[static_cast<size_t>(index)];
  playData_.assign(encoder.sampleCount(frame.size()) + kLeadSilence, 0);
  const size_t at = encoder.silence(playData_, 0, kLeadSilence);
  // From here on playLength_ is the number of samples still to play and playMove_ the position of
  // the next one.
  playLength_ = encoder.encode(playData_, at, frame);
  playMove_ = 0;
  bPlay_ = true;
  cmdFlag_ = index;
}

void CTSwiperController::UpdateLeftAudioPlayBuffer(AudioBuffer& buffer) {
  std::lock_guard<std::mutex> lock(playLock_);
  // Silence first, so a command ending inside a buffer is followed by zeros: with 1,000 samples
  // left and buffers of 512, the second one gets 488 samples and 24 zeros.
  std::fill_n(buffer.data, buffer.frames, int16_t{0});
  if (!bPlay_) return;
  const size_t n = std::min(buffer.frames, playLength_);
  std::copy_n(playData_.begin() + static_cast<std::ptrdiff_t>(playMove_), n, buffer.data);
  playLength_ -= n;
  playMove_ += n;
  if (playLength_ == 0) bPlay_ = false;
}

void CTSwiperController::UpdateRightAudioPlayBuffer(AudioBuffer& buffer) {
  std::fill_n(buffer.data, buffer.frames, int16_t{0});
  if (!bPower_ || powerData_.empty()) return;
  // Each buffer starts the tone anew.
  for (size_t i = 0; i < buffer.frames; ++i) buffer.data[i] = powerData_[i % powerData_.size()];
}

void CTSwiperController::UpdateAudioRecordBufferList(const AudioBufferList& list) {
  if (!bRecord_ || list.buffers.empty()) return;
  // Only the first buffer of the list is used. Decoding is left to the decode thread, so this
  // callback just queues the block.
  const AudioBuffer& b = list.buffers[0];
  audioRecordQueue_->EnterQueue(RQueue::Data(b.data, b.data + b.frames));
}

// ---------------------------------------------------------------------------------- presence

void CTSwiperController::UpdateAudioDeviceChange(bool) {
  if (isDeleted_) return;
  // The flag passed in is not trusted: the route is asked again.
  deviceIsExist_ = RemoteIOPlayer::CheckHeadDeviceExist();
  auto receiver = delegate_.lock();
  if (deviceIsExist_) {
    if (detectDeviceChange_ && receiver) receiver->onDevicePlugged();
    return;
  }
  if (detectDeviceChange_ && receiver) receiver->onDeviceUnplugged();
  // A running session ends on unplugging even when the client has not asked for presence events.
  if (state_ != kStateIdle) stopCommunication(true);
}

// ---------------------------------------------------------------------------------- events

void CTSwiperController::callBack(int32_t event) {
  // Error and result are copied now, so a later failure cannot change an event already posted; the
  // card is read at delivery. The shared reference keeps the driver until then, so this cannot be
  // called from the destructor.
  EventData data;
  {
    std::lock_guard<std::mutex> lock(fieldsMutex_);
    data.errorCode = errorCode_;
    data.errorMessage = errorMessage_;
  }
  data.decodeResult = decodeResult_;
  auto self = shared_from_this();
  platform::dispatchMain([self, event, data] { self->CallBackCSwiperControllerListener(event, data); });
}

void CTSwiperController::CallBackCSwiperControllerListener(int32_t event, const EventData& data) {
  if (isDeleted_) return;
  switch (event) {
    case kEventWaitingForDevice:
      ChangeCSwiperControllerState(kStateStarted);
      break;
    case kEventWaitingForCardSwipe:
      ChangeCSwiperControllerState(kStateArmed);
      break;
    case kEventCardSwipeDetected:
      ChangeCSwiperControllerState(kStateSwiped);
      break;
    case kEventNoDeviceDetected:
    case kEventErrorStop:
    case kEventInterrupted:
    case kEventTimeout:
    case kEventDecodeCompleted:
    case kEventDecodeError:
    case kEventKsn:
      // Stopping before the delegate is told makes the state idle, so a handler may start the next
      // session straight away.
      stopCommunication(true);
      break;
    // kEventError lands here: a start refused because the driver is busy leaves the running
    // session as it is.
    default:
      break;
  }
  auto receiver = delegate_.lock();
  if (!receiver) return;
  switch (event) {
    case kEventWaitingForDevice:
      receiver->onWaitingForDevice();
      break;
    case kEventNoDeviceDetected:
      receiver->onNoDeviceDetected();
      break;
    case kEventWaitingForCardSwipe:
      receiver->onWaitingForCardSwipe();
      break;
    case kEventCardSwipeDetected:
      receiver->onCardSwipeDetected();
      break;
    case kEventDecodingStart:
      receiver->onDecodingStart();
      break;
    case kEventErrorStop:
    case kEventError:
      receiver->onError(data.errorCode, data.errorMessage);
      break;
    case kEventInterrupted:
      receiver->onInterrupted();
      break;
    case kEventTimeout:
      receiver->onTimeout();
      break;
    case kEventDecodeCompleted: {
      CTCardDetails card;
      {
        std::lock_guard<std::mutex> lock(fieldsMutex_);
        // Copied out so the delegate is called without the lock; a handler using the getters below
        // would otherwise block on the same mutex.
        card = card_;
      }
      receiver->onDecodeCompleted(card.FormatID, card.Ksn, card.EncTracks, card.Track1Length, card.Track2Length,
                                  card.Track3Length, card.RandomNumber, card.MaskedPAN, card.ExpiryDate,
                                  card.CardHolderName);
      break;
    }
    case kEventDecodeError:
      receiver->onDecodeError(data.decodeResult);
      break;
    case kEventKsn:
      receiver->onGetKsnCompleted(Ksn());
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------- timers

void CTSwiperController::setTimer(double seconds) {
  // A weak reference, so a pending timer does not keep the driver alive.
  std::weak_ptr<CTSwiperController> weak = weak_from_this();
  platform::dispatchMain([weak, seconds] {
    if (auto self = weak.lock()) self->scheduledTimer(seconds);
  });
}

void CTSwiperController::scheduledTimer(double seconds) {
  // Leaves one timer at most. It has to come before the lock, since invalidateTimer takes the same
  // mutex.
  invalidateTimer();
  std::weak_ptr<CTSwiperController> weak = weak_from_this();
  std::lock_guard<std::mutex> lock(timerMutex_);
  timerInterval_ = seconds;
  timerForComm_ = platform::RunLoop::main().after(
      platform::secs(seconds),
      [weak, seconds] {
        if (auto self = weak.lock()) self->onTimeout(seconds);
      },
      this);
}

void CTSwiperController::cancelTimer() {
  std::weak_ptr<CTSwiperController> weak = weak_from_this();
  // Posted the same way as in setTimer, so a cancel followed by a new timer takes effect in that
  // order.
  platform::dispatchMain([weak] {
    if (auto self = weak.lock()) self->invalidateTimer();
  });
}

void CTSwiperController::invalidateTimer() {
  std::optional<platform::TimerId> timer;
  {
    std::lock_guard<std::mutex> lock(timerMutex_);
    // Taken out under the lock and cancelled outside it; a second call finds nothing to cancel.
    timer = std::exchange(timerForComm_, std::nullopt);
  }
  if (timer) platform::RunLoop::main().cancel(*timer);
}

std::optional<double> CTSwiperController::pendingTimer() const {
  std::lock_guard<std::mutex> lock(timerMutex_);
  if (!timerForComm_) return std::nullopt;
  return timerInterval_;
}

// The interval tells which timer fired: an exchange timer left over from arming does not end the
// wait for a card unless the swipe time-out is equally long.
void CTSwiperController::onTimeout(double interval) {
  {
    std::lock_guard<std::mutex> lock(timerMutex_);
    timerForComm_.reset();
  }
  switch (cmdStep_) {
    case kStepCard:
      // Only the swipe time-out of the running interval ends the session.
      if (interval == swipeTimeoutNow_.load()) callBack(kEventTimeout);
      break;
    case kStepArming:
      if (interval == kExchangeSeconds) SendCommand(kCommandArm, true);  // re-armed without limit
      break;
    case kStepKsn:
      if (interval != kExchangeSeconds) break;
      if (ksnReTimes_ < 1) {
        setError(kReaderErrorKsn, kLinkTimeout);
        callBack(kEventErrorStop);
      } else {
        SendCommand(kCommandKsn, true);
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------- the decode thread

void CTSwiperController::RecvAndDecodeCommand() {
  // A driver deleted before the thread got going skips the loop, but the end is still reported
  // below, or teardown would wait for ever.
  if (!endDecodeThread_) {
    DecodeRecord record;
    CTLineFilter line;
    ZE1601IOSetting setting;
    CDecode* decode = setting.getDecode();
    decode->reset(setting);
    audioRecordQueue_->EmptyQueue();
    while (!endDecodeThread_ && !platform::Thread::stopping()) {
      std::optional<RQueue::Data> block = audioRecordQueue_->OutQueue();
      // An interrupted wait gives no block; going round again checks the end flags.
      if (!block) continue;
      // The filter is not reset with the demodulator: its state runs on across blocks and frames.
      line.apply(*block);
      record.setSamples(block->data(), block->size());
      const int32_t status = decode->decode(record);
      // The reply is handled before the reset below clears the record. With other statuses the
      // record is kept, so a frame may span several blocks.
      if (status == kDecodeFrame) handleReply(record);
      if (status == kDecodeFrame || status == kDecodeNoBytes) {
        decode->reset(setting);
        record.clear();
      }
    }
    SendCommand(kCommand25, false);
    bRecord_ = false;
    audioRecordQueue_->EmptyQueue();
  }
  decodeThreadEnded();
}

void CTSwiperController::decodeThreadEnded() {
  std::lock_guard<std::mutex> lock(threadLock_);
  decodeThreadRunning_ = false;
  threadEnded_.notify_all();
}

bool CTSwiperController::decodeThreadRunning() const {
  std::lock_guard<std::mutex> lock(threadLock_);
  return decodeThreadRunning_;
}

void CTSwiperController::handleReply(const DecodeRecord& record) {
  // Read once, because the main thread may stop the session meanwhile. The step number also serves
  // as the expected reply kind.
  const int32_t step = cmdStep_;
  const CTParsed parsed =
      CTReply::ParseCommand(std::span<const uint8_t>(record.bytes.data(), record.byteCount), step);
  {
    std::lock_guard<std::mutex> lock(fieldsMutex_);
    // A KSN reply changes that one field; a card reply replaces them all, the KSN included. Both
    // are stored even when another reply was awaited.
    if (parsed.ksn) card_.Ksn = *parsed.ksn;
    if (parsed.card) card_ = *parsed.card;
  }
  decodeResult_ = parsed.result;

  if (parsed.result == kParseExpected) {
    cancelTimer();
    // Cleared at once, so a repeat of the same reply matches none of the steps below.
    cmdStep_ = kStepNone;
    if (step == kStepArming) {
      callBack(kEventWaitingForCardSwipe);
      cmdStep_ = kStepCard;
      setTimer(swipeTimeoutNow_);
    } else if (step == kStepCard) {
      // Posted in this order; the last one stops the session on the main thread.
      callBack(kEventCardSwipeDetected);
      callBack(kEventDecodingStart);
      callBack(kEventDecodeCompleted);
    } else if (step == kStepKsn) {
      callBack(kEventKsn);
    }
    return;
  }
  if (parsed.result == kParseCardRefused) {
    if (step == kStepCard) callBack(kEventDecodeError);
    return;
  }
  // A wrong reply, or one cut short.
  if (step == kStepArming) {
    SendCommand(kCommandArm, false);
  } else if (step == kStepCard) {
    // The step and the swipe timer stay as they are, so the wait for the card goes on.
    if (parsed.kind == kReplyArmed || parsed.kind == kReply20) return;  // a late arming reply, or 0x20
    callBack(kEventCardSwipeDetected);
    callBack(kEventDecodingStart);
    callBack(kEventDecodeError);
    SendCommand(kCommand23, false);
    SendCommand(kCommand25, false);
  } else if (step == kStepKsn) {
    // With attempts left the request is repeated from this thread; once they are used up the
    // session ends with an error.
    if (ksnReTimes_ > 0) {
      SendCommand(kCommandKsn, false);
    } else {
      setError(kReaderErrorKsn, kLinkError);
      callBack(kEventErrorStop);
    }
  }
}

// ---------------------------------------------------------------------------------- the card result

#define NVX_CT_FIELD(Type, Name)                      \
  Type CTSwiperController::Name() const {             \
    std::lock_guard<std::mutex> lock(fieldsMutex_);   \
    return card_.Name;                                \
  }
// Each getter returns a copy made under fieldsMutex_, so it must not be called with that mutex
// held.
NVX_CT_FIELD(std::string, FormatID)
NVX_CT_FIELD(std::string, Ksn)
NVX_CT_FIELD(std::string, EncTracks)
NVX_CT_FIELD(std::string, RandomNumber)
NVX_CT_FIELD(std::string, MaskedPAN)
NVX_CT_FIELD(std::string, ExpiryDate)
NVX_CT_FIELD(std::string, CardHolderName)
NVX_CT_FIELD(int32_t, Track1Length)
NVX_CT_FIELD(int32_t, Track2Length)
NVX_CT_FIELD(int32_t, Track3Length)
#undef NVX_CT_FIELD

}  // namespace nvx::reader::f0008
