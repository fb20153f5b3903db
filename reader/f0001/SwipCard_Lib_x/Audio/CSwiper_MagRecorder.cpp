/*
 * Runs a recording over the headset and turns the reader's reply into a published state.
 * Track2Decoding prepares the audio session, starts the capture and begins a chain of timed polls.
 * A poll reads the tracking state, hands a finished reply to a decoder on its own thread and, once
 * that decoder is idle, lets classify choose the outcome. The observer may re-enter from inside an
 * announcement, so generation_ and recording_ are compared again before a poll goes on.
 * Interruptions, lost input and route changes store a state which StopRecord then announces.
 */
#include "reader/f0001/SwipCard_Lib_x/Audio/CSwiper_MagRecorder.h"

#include <charconv>
#include <string_view>

#include "platform/device/Device.h"
#include "platform/foundation/Process.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaVolume.h"
#include "reader/f0001/SwipCard_Lib_x/Audio/CSwiperCommandGenerator.h"
#include "reader/f0001/SwipCard_Lib_x/Audio/CSwiperPowerGenerator.h"
#include "reader/f0001/SwipCard_Lib_x/Audio/CSwiperSignalReceiver.h"
#include "reader/f0001/SwipCard_Lib_x/Audio/CSwiper_FskController.h"
#include "reader/f0001/SwipCard_Lib_x/Audio/CSwiper_MyLogger.h"
#include "reader/f0001/SwipCard_Lib_x/Audio/CSwiper_WavBuffer.h"

namespace nvx::reader {

namespace {

using platform::media::AudioSession;
using Tracking = CSwiper_DecodeMagController;

// What the recorders of the process share: the recorder the interruption listener serves, the
// route type and whether audio input is unavailable. Main thread only.
struct CSwiperRecorderGlobals {
  // Weak, so that this process-wide record does not keep a recorder alive after its owner lets it
  // go.
  std::weak_ptr<CSwiper_MagRecorder> current;
  int routeType = CSwiper_MagRecorder::kRouteOther;
  // Also true when the session could not be asked.
  bool inputUnavailable = false;
};

CSwiperRecorderGlobals& globals() { return platform::Process::current().shared<CSwiperRecorderGlobals>(); }

// Exact, case-sensitive match; a route name outside the table counts as kRouteOther and so as no
// headset.
int routeTypeOf(std::string_view route) {
  static constexpr std::pair<std::string_view, int> kTypes[] = {
      {"HeadsetInOut", CSwiper_MagRecorder::kRouteHeadsetInOut},
      {"Receiver", CSwiper_MagRecorder::kRouteReceiver},
      {"ReceiverAndMicrophone", CSwiper_MagRecorder::kRouteReceiverAndMicrophone},
      {"SpeakerAndMicrophone", CSwiper_MagRecorder::kRouteSpeakerAndMicrophone},
      {"HeadphonesAndMicrophone", CSwiper_MagRecorder::kRouteHeadphonesAndMicrophone},
      {"Speaker", CSwiper_MagRecorder::kRouteSpeaker},
  };
  for (const auto& [name, type] : kTypes) {
    if (route == name) return type;
  }
  return CSwiper_MagRecorder::kRouteOther;
}

// The system version is 5.0 or later, compared as numbers.
bool systemAtLeast5() {
  const std::string& version = platform::Device::info().systemVersion;
  int major = 0;
  // Parsing stops at the first character that is not a digit, so "10.2" gives 10 and passes, where
  // a text comparison would place it below "5". An empty or non-numeric version sets ec and counts
  // as older.
  auto [ptr, ec] = std::from_chars(version.data(), version.data() + version.size(), major);
  return ec == std::errc() && major >= 5;
}

// The decode of a swipe packet of this type is complete at this length.
bool isSwipePacket(int length, uint8_t type) {
  // The lengths are minimums: type 0x31 passes with 176 bytes or more and fails with 175, which
  // classify then treats like any other reply of two bytes or more.
  switch (type) {
    case 0x08:
    case 0x06:
    case 0x38:
    case 0x36: return length >= 168;
    case 0x31: return length >= 176;
    case 0x34: return length >= 174;
    case 0x39: return length >= 188;
    case 0x40: return length >= 179;
    default: return false;
  }
}

}  // namespace

// Two steps, because weak_from_this() is still empty inside the constructor and init needs it for
// the listeners. The constructor is private, which rules out make_shared here.
std::shared_ptr<CSwiper_MagRecorder> CSwiper_MagRecorder::create() {
  std::shared_ptr<CSwiper_MagRecorder> recorder(new CSwiper_MagRecorder());
  recorder->init();
  return recorder;
}

CSwiper_MagRecorder::CSwiper_MagRecorder()
    : fskController_(std::make_shared<CSwiper_FskController>()), wavBuffer_(std::make_shared<CSwiper_WavBuffer>()) {
  // Built in the body because recorderAq_ is declared before wavBuffer_: in the initializer list
  // it would be given a buffer pointer not yet constructed. The receiver and the decoder must
  // share this one buffer.
  recorderAq_ = std::make_unique<CSwiperSignalReceiver>(wavBuffer_);
  fskController_->SetWavBuffer(wavBuffer_);
}

CSwiper_MagRecorder::~CSwiper_MagRecorder() { MyImmediateClean(); }

void CSwiper_MagRecorder::init() {
  // Set before the session is initialized, so the process-wide listener finds the newest recorder
  // from the start.
  globals().current = weak_from_this();
  auto& session = AudioSession::sharedInstance();

  // Once per process; the listener serves whichever recorder is current then.
  auto initialized = session.initialize(
      [](bool begins) {
        if (auto recorder = globals().current.lock()) recorder->interruption(begins);
      },
      &platform::RunLoop::main());
  CSwiper_MyLogger::LogAudioSessionInitialize(initialized.code());
  // A later recorder in the same process gets kAlreadyInitialized, which is as good as success. A
  // real failure ends the set-up here, with no listeners registered.
  if (!initialized && initialized.code() != platform::media::AudioStatus::kAlreadyInitialized) {
    storePending(MAGRECORDER_FAIL_INIT);
    return;
  }
  // Unlike a failed initialization, this does not end the set-up. Each further failure overwrites
  // the stored state, so if setActive fails too, the observer is told 7 and not 6.
  if (!session.setCategory(platform::media::AudioCategory::PlayAndRecord)) storePending(MAGRECORDER_FAIL_INIT);

  std::weak_ptr<CSwiper_MagRecorder> weak = weak_from_this();
  routeObservation_ = session.observeRouteChanges([weak](const platform::media::RouteChange&) {
    if (auto self = weak.lock()) self->routeChanged();
  });
  flagListenerAudioRouteChange_ = true;
  globals().routeType = CheckAudioRouteType();

  // A failed query is a set-up failure, while a successful answer of "no input" is merely noted in
  // the globals.
  auto available = session.inputAvailable();
  if (!available) storePending(MAGRECORDER_FAIL_INIT);
  globals().inputUnavailable = !(available.isOk() && available.value);
  // The session tells on a thread of its own; the recorder acts on the main thread.
  inputListener_ = session.addInputAvailabilityListener([weak](bool) {
    platform::dispatchMain([weak] {
      if (auto self = weak.lock()) self->inputAvailabilityChanged();
    });
  });
  flagListenerAudioInputAvailable_ = true;

  if (auto active = session.setActive(true); !active) {
    CSwiper_MyLogger::LogAudioSessionSetActive(active.code());
    storePending(MAGRECORDER_FAIL_AUDIO_SESSION_SET_ACTIVE);
  }
  if (systemAtLeast5()) (void)session.setMode(platform::media::AudioMode::Measurement);
}

// Keeps a state without calling the observer. The next poll, StopRecord or announcePending
// delivers it, unless another MakeNotify comes first and replaces it.
void CSwiper_MagRecorder::storePending(int state) {
  magRecorderState_ = state;
  updateState_ = true;
}

// ---------------------------------------------------------------------------------- announcing

void CSwiper_MagRecorder::MakeNotify(int state) {
  auto keep = shared_from_this();  // the observer may let the recorder go
  magRecorderState_ = state;
  updateState_ = false;
  if (observer_) {
    // Called through a copy, since the observer may replace or remove observer_ during the call
    // and would otherwise destroy the function that is running.
    auto observer = observer_;
    observer(state);
  }
}

void CSwiper_MagRecorder::announcePending() {
  if (!updateState_) return;
  MakeNotify(magRecorderState_);
}

// ---------------------------------------------------------------------------------- recording

void CSwiper_MagRecorder::Track2Decoding() {
  if (cleaned_) return;
  auto keep = shared_from_this();
  // Ends the running recording first, so that its timer and capture are gone before the new ones
  // are set up.
  if (magRecorderState_ == MAGRECORDER_RECORDING) StopRecord();

  auto& session = AudioSession::sharedInstance();
  // A volume that cannot be read is treated like one that is not full: it is set to the maximum.
  if (auto volume = session.outputVolume(); !volume || volume.value != 1.0f) {
    platform::media::MediaVolume::shared().setVolume(1.0f);
  }
  if (auto active = session.setActive(true); !active) {
    CSwiper_MyLogger::LogAudioSessionSetActive(active.code());
    MakeNotify(MAGRECORDER_FAIL_TO_START);
    return;
  }
  auto route = session.routeName();
  if (!route || route.value.empty()) {
    MakeNotify(MAGRECORDER_CANNOT_GET_AUDUIOROUTE_NAME);
    return;
  }
  if (route.value != AudioSession::kRouteHeadsetInOut) {
    globals().routeType = kRouteOther;
    MakeNotify(MAGRECORDER_NON_HEADSET);
    return;
  }
  globals().routeType = kRouteHeadsetInOut;
  if (systemAtLeast5() && session.isInputGainSettable()) (void)session.setInputGain(1.0f);

  // Must come before the capture starts, or samples and the decode length of the previous
  // recording would mix with the new ones.
  wavBuffer_->reset();
  // A capture that cannot start (reported to the log) would hear nothing: its time-out counts
  // buffers, so such a recording would never end and the reader's caller would wait for good.
  // It ends here as a failed set-up, which the driver tells its listener.
  if (recorderAq_->start()) {
    recorderAq_->stop();
    (void)session.setActive(false);
    MakeNotify(MAGRECORDER_FAIL_INIT);
    return;
  }

  flagIndicateDecodeStart_ = false;
  flagManchesterPartDecode_ = false;
  recording_ = true;
  // Numbered before the announcement. If the observer starts another recording from inside it,
  // generation_ moves on, say from 5 to 6, and this call, still holding 5, leaves the polling to
  // the newer one instead of starting a second chain.
  const uint64_t generation = ++generation_;
  MakeNotify(MAGRECORDER_RECORDING);
  if (generation == generation_ && recording_) CheckState();
}

// Stops timer, capture and session before announcing, so the observer may start the next recording
// from the announcement without having it torn down here. Without a pending state it tells the
// observer nothing and just returns the state to idle.
void CSwiper_MagRecorder::StopRecord() {
  auto keep = shared_from_this();
  if (checkTimer_) platform::RunLoop::main().cancel(checkTimer_);
  checkTimer_ = 0;
  recording_ = false;
  recorderAq_->stop();
  (void)AudioSession::sharedInstance().setActive(false);
  const uint64_t generation = generation_;
  if (updateState_) MakeNotify(magRecorderState_);
  // Unless the announcement started the next recording.
  if (generation == generation_ && !recording_) magRecorderState_ = MAGRECORDER_IDLE;
}

// Arms a single poll; CheckState arms the next one as long as the recording goes on. The weak
// pointer lets the recorder die while a poll is waiting.
void CSwiper_MagRecorder::scheduleCheck() {
  std::weak_ptr<CSwiper_MagRecorder> weak = weak_from_this();
  checkTimer_ = platform::RunLoop::main().after(platform::secs(kPollSeconds), [weak] {
    if (auto self = weak.lock()) self->CheckState();
  });
}

void CSwiper_MagRecorder::CheckState() {
  // This timer has fired, so its id is forgotten; StopRecord must not cancel it later.
  checkTimer_ = 0;
  if (!recording_) return;
  auto keep = shared_from_this();
  const uint64_t generation = generation_;
  // Whether the recording this poll belongs to still runs (an announcement may end it or start
  // the next one).
  auto goesOn = [&] { return generation == generation_ && recording_; };

  if (updateState_) {
    MakeNotify(magRecorderState_);
    if (!goesOn()) return;
  }
  Tracking& tracking = recorderAq_->tracking();
  auto swipeDetectedCheck = [&] {
    // Announced once per reply, from a count of 3 buffers up; the flag stops later polls from
    // repeating it.
    if (!flagIndicateDecodeStart_ && tracking.detectBuffers() > 2) {
      flagIndicateDecodeStart_ = true;
      MakeNotify(MAGRECORDER_CARD_SWIPE_DETECTED);
    }
    return goesOn();
  };

  switch (tracking.state()) {
    case Tracking::DECODE_MAG_CONTROLLER_WAV_STATE_IDLE:
      // The tracking has nothing under way: the recording ends in the idle state, with no outcome
      // announced.
      StopRecord();
      return;
    case Tracking::DECODE_MAG_CONTROLLER_WAV_STATE_WAITING_SWIPE:
      break;
    case Tracking::DECODE_MAG_CONTROLLER_WAV_STATE_SWIPING:
      if (!swipeDetectedCheck()) return;
      break;
    case Tracking::DECODE_MAG_CONTROLLER_WAV_STATE_SWIPE_FINISHED:
      if (!swipeDetectedCheck()) return;
      // The tracking stays in this state over several polls while the decoder works; the flag
      // keeps them from starting a second decode of the same reply.
      if (!flagManchesterPartDecode_) {
        flagManchesterPartDecode_ = true;
        // A decoder of its own for each reply: a decode left behind by a stopped recording
        // finishes on its own object.
        fskController_ = std::make_shared<CSwiper_FskController>();
        fskController_->SetWavBuffer(wavBuffer_);
        // Must be set before the thread starts: kIdle is read below as "decode finished", so a
        // poll that overtakes the thread could otherwise classify a result that is not there yet.
        fskController_->setStatus(CSwiper_FskController::kQueued);
        platform::Thread::detach("cswiper-decode", [decoder = fskController_] { (void)decoder->StartDecode(); });
        if (tracking.detectBuffers() > 2) {
          MakeNotify(MAGRECORDER_DECODING_START);
          if (!goesOn()) return;
        }
      }
      // Any other status means the decoder is still queued or working, and the next poll looks
      // again.
      if (fskController_->status() == CSwiper_FskController::kIdle) {
        classify(fskController_->GetDecodedResultLength(), fskController_->GetResultPtr()[0]);
        return;
      }
      break;
    case Tracking::DECODE_MAG_CONTROLLER_WAV_STATE_TIMEOUT:
    default:
      // Stopped before the outcome is announced: StopRecord would otherwise end a recording the
      // observer had just started, and would reset the outcome to idle. A tracking state unknown
      // here also ends as a time-out.
      StopRecord();
      MakeNotify(MAGRECORDER_TERMINATED_TIMEOUT);
      return;
  }
  scheduleCheck();
}

// Maps a decoded reply to an outcome by its length and first byte. Complete swipe packets are
// tested first, then replies of two bytes or more, then one-byte status codes. A length of 0, or
// anything unmatched, stays MAGRECORDER_END_FAIL.
void CSwiper_MagRecorder::classify(int length, uint8_t first) {
  int outcome = MAGRECORDER_END_FAIL;
  if (isSwipePacket(length, first)) {
    outcome = MAGRECORDER_END_SUCCESS;
  } else if (length >= 2) {
    if (first == CSwiper_FskController::kAcknowledge) {
      // The reader took the swipe command: track the swipe from a clear store, the time-out
      // counting again from now.
      wavBuffer_->requestReset();
      recorderAq_->tracking().resetKeepingTimeout();
      // With both flags cleared, the same recording can announce and decode a second reply, the
      // swipe itself. generation_ is unchanged, since no new recording begins.
      flagIndicateDecodeStart_ = false;
      flagManchesterPartDecode_ = false;
      scheduleCheck();
      return;
    }
    if (first == CSwiper_FskController::kKsnReply) outcome = MAGRECORDER_END_SUCCESS;
  } else if (length == 1) {
    switch (first) {
      case CSwiper_FskController::kReaderTimeout: outcome = MAGRECORDER_TERMINATED_TIMEOUT; break;
      case CSwiper_FskController::kCrcError: outcome = MAGRECORDER_FAIL_CRC_ERROR; break;
      case CSwiper_FskController::kReaderError: outcome = MAGRECORDER_FAIL_DEVICE_REPORT_ERROR; break;
      case CSwiper_FskController::kUnknownType: outcome = MAGRECORDER_FAIL_INVALID_INPUT; break;
      default: break;
    }
  }
  StopRecord();
  MakeNotify(outcome);
}

// ---------------------------------------------------------------------------------- the session

bool CSwiper_MagRecorder::IsHeadSetPluggedIn() {
  auto& shared = globals();
  shared.inputUnavailable = CheckAudioInputAvailable();
  shared.routeType = CheckAudioRouteType();
  return shared.routeType == kRouteHeadsetInOut && !shared.inputUnavailable;
}

// Returns true when input is missing or the query fails; callers store the result in
// inputUnavailable as it is.
bool CSwiper_MagRecorder::CheckAudioInputAvailable() {
  auto available = AudioSession::sharedInstance().inputAvailable();
  return !available.isOk() || !available.value;
}

int CSwiper_MagRecorder::CheckAudioRouteType() {
  auto route = AudioSession::sharedInstance().routeName();
  return route.isOk() ? routeTypeOf(route.value) : kRouteOther;
}

void CSwiper_MagRecorder::SetDecodeMagControllerTimeout(double seconds) {
  const double buffers = seconds / kSecondsPerBuffer;
  // Whole buffers of 0.1 s, rounded down: 0.25 s gives 2.5 and becomes 2. Zero, negative, NaN and
  // huge values become 0; the upper bound keeps the cast within the range of unsigned.
  recorderAq_->tracking().setTimeoutBuffers(buffers > 0 && buffers < 1e9 ? static_cast<unsigned>(buffers) : 0);
}

void CSwiper_MagRecorder::SetSignalReceiverDelay(int buffers) { recorderAq_->setDelayBuffers(buffers); }

void CSwiper_MagRecorder::SetPowerGenerator(std::weak_ptr<CSwiperPowerGenerator> player) {
  recorderAq_->setPowerGenerator(std::move(player));
}

// StopRecord announces the state stored here and then sets it to idle, so the interruption reaches
// the observer but does not remain readable as the state.
void CSwiper_MagRecorder::interruptRecording() {
  if (magRecorderState_ != MAGRECORDER_RECORDING) return;
  storePending(MAGRECORDER_TERMINATED_INTERRUPT);
  StopRecord();
}

// The end of an interruption reactivates the session but does not resume the recording; a new one
// takes another Track2Decoding.
void CSwiper_MagRecorder::interruption(bool begins) {
  if (cleaned_) return;
  if (begins) {
    interruptRecording();
  } else {
    (void)AudioSession::sharedInstance().setActive(true);
  }
}

void CSwiper_MagRecorder::inputAvailabilityChanged() {
  if (cleaned_) return;
  // Asked again instead of using the listener's value, which may be out of date by the time the
  // main thread runs this.
  const bool unavailable = CheckAudioInputAvailable();
  globals().inputUnavailable = unavailable;
  if (unavailable) {
    interruptRecording();
  } else {
    (void)AudioSession::sharedInstance().setActive(true);
  }
}

void CSwiper_MagRecorder::routeChanged() {
  if (cleaned_) return;
  globals().routeType = CheckAudioRouteType();
  // A route that cannot be read is kRouteOther and interrupts as well.
  if (globals().routeType != kRouteHeadsetInOut) interruptRecording();
}

void CSwiper_MagRecorder::MyImmediateClean() {
  if (cleaned_) return;
  cleaned_ = true;
  // When the destructor calls this, the weak pointer has already expired and lock() gives null,
  // hence the second test. Another recorder that is alive and current is left in place.
  if (auto& shared = globals(); shared.current.lock().get() == this || shared.current.expired()) shared.current.reset();
  routeObservation_.cancel();
  inputListener_.cancel();
  flagListenerAudioRouteChange_ = false;
  flagListenerAudioInputAvailable_ = false;
  if (checkTimer_) platform::RunLoop::main().cancel(checkTimer_);
  checkTimer_ = 0;
  recording_ = false;
  // Removed before the capture stops, so a cleaned recorder announces nothing more.
  observer_ = nullptr;
  // Stopped directly and not through StopRecord, whose shared_from_this() would throw when called
  // from the destructor.
  recorderAq_->stop();
  (void)AudioSession::sharedInstance().setActive(false);
}

// ---------------------------------------------------------------------------------- the packet

std::string CSwiper_MagRecorder::GetFormatID() const { return fskController_->GetFormatID(); }
// The packet getters ask the decoder of the latest reply. CheckState replaces that object when the
// next reply is decoded, so values needed later must be read before then.
std::string CSwiper_MagRecorder::GetKSN() const { return fskController_->GetKSN(); }
std::string CSwiper_MagRecorder::GetEncTrack1() const { return fskController_->GetEncTrack1(); }
int CSwiper_MagRecorder::GetTrack1Length() const { return fskController_->GetTrack1Length(); }
int CSwiper_MagRecorder::GetTrack2Length() const { return fskController_->GetTrack2Length(); }
int CSwiper_MagRecorder::GetTrack3Length() const { return fskController_->GetTrack3Length(); }
std::string CSwiper_MagRecorder::GetRandomNumber() const { return fskController_->GetRandomNumber(); }
std::string CSwiper_MagRecorder::GetLast4DigitPan() const { return fskController_->GetLast4DigitPan(); }
std::string CSwiper_MagRecorder::GetExpiryDate() const { return fskController_->GetExpiryDate(); }
std::string CSwiper_MagRecorder::GetName() const { return fskController_->GetName(); }

}  // namespace nvx::reader
