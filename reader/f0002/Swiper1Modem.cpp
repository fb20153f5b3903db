/*
 * Exchanges requests and replies with the reader as bursts of sound. transceive() wakes the reader
 * and finds working speeds where needed, sends the framed payload until it is acknowledged, then
 * listens for the reply and asks for it again when it arrives damaged. The calling thread and the
 * audio callback meet in two buffers: play() fills tx_ for render() to send out, and render()
 * appends microphone samples to ring_, where detect() looks for frames. Under ringMutex_ the
 * calling side posts how many samples it is done with, and render() does the moving. start() must
 * have succeeded before transceive(), and interrupt() or the caller's cancel flag ends an
 * operation at its next wait.
 */
#include "reader/f0002/Swiper1Modem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/DuplexUnit.h"
#include "reader/f0002/Swiper1Burst.h"
#include "reader/f0002/Swiper1Frame.h"
#include "reader/f0002/Swiper1ReceiveSearch.h"
#include "reader/f0002/Swiper1TransmitSearch.h"

namespace nvx::reader {

namespace {

constexpr const char* kSwiper1ModemTag = "Swiper1Modem";
// One past the last index of the transmit buffer. play() refuses bursts longer than the buffer, so
// no position inside a burst can equal this mark.
constexpr size_t kNothingToPlay = Swiper1Modem::kTransmitValues;
constexpr int kSendAttempts = 7;
constexpr int kReceiveAttempts = 6;
constexpr int kAcknowledgeWaitMs = 250;
constexpr int kCalibrationWaitMs = 250;
constexpr int kPollMs = 20;
constexpr int kPlayPollMs = 2;
constexpr int kPlayPolls = 1000;
// At 1 ms a poll, the audio side gets about a second to take over a consumed count before the
// capture is reported as stalled.
constexpr int kCapturePolls = 1000;
constexpr auto kInterruptWait = std::chrono::milliseconds(100);
constexpr uint8_t kReceiveCalibration = 0x03;
const uint8_t kProbe[] = {0xFF, 0x00, 0xAA, 0x55};

platform::Duration ms(int n) { return std::chrono::milliseconds(n); }

}  // namespace

// One received burst: a frame (its bytes, or a parity error), or nothing within the wait.
struct Swiper1Modem::Burst {
  int code = 0;  // -10 or -11
  // False with code 0 means the wait passed without a frame. After a parity error it is true
  // although bytes is empty, so test it before looking at the bytes.
  bool heard = false;
  bool parityError = false;
  std::vector<uint8_t> bytes;
};

// Marks an operation under way (for the interrupt) and clears the interrupt request at its end.
class Swiper1Modem::Operation {
 public:
  Operation(Swiper1Modem& modem, const std::atomic<bool>* cancel) : modem_(modem) {
    std::lock_guard<std::mutex> lock(modem_.waitMutex_);
    modem_.operating_ = true;
    modem_.cancel_ = cancel;
  }
  ~Operation() {
    {
      std::lock_guard<std::mutex> lock(modem_.waitMutex_);
      modem_.operating_ = false;
      modem_.cancel_ = nullptr;
      // Cleared under the lock together with operating_, so that interrupt(), waiting on both,
      // sees the request taken and the next operation does not inherit it.
      modem_.interrupt_ = false;
    }
    modem_.idleCv_.notify_all();
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

 private:
  Swiper1Modem& modem_;
};

Swiper1Modem& Swiper1Modem::shared() { return platform::Process::current().shared<Swiper1Modem>(); }

// Both buffers get their full size once. The audio callback therefore never allocates, and
// pointers into ring_ stay valid while detection reads it without the lock.
Swiper1Modem::Swiper1Modem() : tx_(kTransmitValues), ring_(kCaptureSamples) {}

Swiper1Modem::~Swiper1Modem() {
  {
    // Detaches from the shutdown hook first. The hook may run after this object is gone and holds
    // only the shared reach, in which it then finds no modem.
    std::lock_guard<std::mutex> reach(shutdownReach_->mutex);
    shutdownReach_->modem = nullptr;
  }
  std::unique_ptr<platform::media::DuplexUnit> unit;
  {
    std::lock_guard<std::mutex> lock(unitMutex_);
    // Taken out under the lock but disposed of after it, so isRunning() on another thread is not
    // held up for as long as that takes.
    unit = std::move(unit_);
  }
  if (unit) unit->dispose();
}

// ---------------------------------------------------------------------------------- audio side

void Swiper1Modem::render(int16_t* io, size_t frames) {
  std::lock_guard<std::mutex> lock(ringMutex_);
  // Capture: the consumed count first, then one sample per frame unless the ring would fill up.
  if (consumed_ > 0) {
    // Samples that arrived behind the consumed part move to the front: with 5000 captured and 3000
    // consumed, the last 2000 become the first. Indexes into the ring from before this are void.
    if (consumed_ < captured_) {
      std::memmove(ring_.data(), ring_.data() + consumed_, captured_ - consumed_);
      captured_ -= consumed_;
    } else {
      captured_ = 0;
    }
    // Zero also tells detect(), which waits for it, that the move is done and the ring may be read
    // again.
    consumed_ = 0;
  }
  if (captured_ + frames < kCaptureSamples) {
    // Input and output share io, so the microphone must be read before the playback below
    // overwrites it. Of each frame's two channels only the first is kept. A block that does not
    // fit is left out whole.
    for (size_t i = 0; i < frames; ++i) ring_[captured_ + i] = static_cast<int8_t>(io[2 * i] >> 8);
    captured_ += frames;
  }
  // Playback: the next values of the burst, then silence.
  const size_t values = frames * 2;
  size_t pos = playPos_.load();
  // With 1200 values in the burst, 1024 already played and a block of 512, n is 176; the other 336
  // values become silence and the burst counts as ended.
  size_t n = pos < txCount_ ? std::min(values, txCount_ - pos) : 0;
  if (n > 0) std::memcpy(io, tx_.data() + pos, n * sizeof(int16_t));
  std::fill(io + n, io + values, int16_t{0});
  if (pos != kNothingToPlay) playPos_ = pos + n >= txCount_ ? kNothingToPlay : pos + n;
}

// ---------------------------------------------------------------------------------- start, close

int Swiper1Modem::start(uint32_t captureRate, uint32_t playbackRate) {
  if (isRunning()) return 0;
  mode_ = 0;
  W_ = std::min<uint16_t>(200, kMaxWakeCycles);
  // One unit runs both directions at a single rate, so the lower of the two is taken, each capped
  // at kMaxRate.
  const uint32_t rate = std::min(std::min(captureRate, kMaxRate), std::min(playbackRate, kMaxRate));
  if (rate == 0) return -1;
  rate_ = rate;
  demod_ = Swiper1Demodulator(rate);
  {
    std::lock_guard<std::mutex> lock(ringMutex_);
    // Must be reset before the unit starts, because from then on the callback uses these values.
    captured_ = consumed_ = 0;
    txCount_ = 0;
    playPos_ = kNothingToPlay;
  }
  // A restart keeps the speeds S_ and F_ as starting points but trusts neither: the next
  // transceive() wakes the reader and runs the full search. The threshold counts samples, so it
  // has to follow the new rate.
  woken_ = false;
  calibrated_ = false;
  T_ = Swiper1Demodulator::thresholdForCode(F_, rate);

  if (!platform::media::AudioSession::sharedInstance().setActive(true).isOk()) {
    platform::log::warning(kSwiper1ModemTag, "the audio session could not be activated");
    return -1;
  }
  auto unit = std::make_unique<platform::media::DuplexUnit>(platform::media::AudioFormat::s16(rate, 2),
                                                            [this](int16_t* io, size_t frames) { render(io, frames); });
  platform::media::AudioStatus status = unit->setInputEnabled(true);
  if (status.isOk()) status = unit->initialize();
  if (status.isOk()) status = unit->start();
  if (!status.isOk()) {
    platform::log::warning(kSwiper1ModemTag, "the audio unit did not start: " + std::to_string(status.code()));
    unit->dispose();
    return -1;
  }
  {
    std::lock_guard<std::mutex> lock(unitMutex_);
    // Published only after all three steps succeeded, so isRunning() and close() never meet a unit
    // that is half set up.
    unit_ = std::move(unit);
  }
  // A test's reset stops the unit before the audio engine goes.
  {
    std::lock_guard<std::mutex> reach(shutdownReach_->mutex);
    shutdownReach_->modem = this;
  }
  // The hook captures the shared reach instead of this, which keeps it valid beyond the modem's
  // life. Each successful start adds another hook; the first to run takes the unit and the others
  // find none.
  platform::Process::current().onShutdown([reach = shutdownReach_] {
    std::unique_ptr<platform::media::DuplexUnit> gone;
    {
      std::lock_guard<std::mutex> reachLock(reach->mutex);
      if (!reach->modem) return;
      // The reach's lock is held while the unit is taken, so the destructor cannot finish
      // detaching, and the modem cannot vanish, in between. Keep this order of the two locks.
      std::lock_guard<std::mutex> lock(reach->modem->unitMutex_);
      gone = std::move(reach->modem->unit_);
    }
    if (gone) gone->dispose();
  });
  return 0;
}

void Swiper1Modem::close() {
  std::unique_ptr<platform::media::DuplexUnit> unit;
  {
    std::lock_guard<std::mutex> lock(unitMutex_);
    // Whoever moves the unit out owns its disposal, so a second close() or a shutdown running at
    // the same time finds nothing left to stop.
    unit = std::move(unit_);
  }
  if (unit) {
    (void)unit->stop();
    unit->dispose();
  }
  (void)platform::media::AudioSession::sharedInstance().setActive(false);
}

bool Swiper1Modem::isRunning() const {
  std::lock_guard<std::mutex> lock(unitMutex_);
  return unit_ && unit_->isRunning();
}

Swiper1Modem::Speed Swiper1Modem::speed() const { return Speed{S_, F_, T_, W_}; }

// ---------------------------------------------------------------------------------- waiting

// The client ending counts as an interrupt: while it stops the threads, waits on the clock return
// at once and time no longer moves, so an operation that went on would spin in its polls for good.
bool Swiper1Modem::ending() const {
  // pause() calls this with waitMutex_ held, the lock under which Operation sets and clears
  // cancel_, so the flag read belongs to the operation under way.
  return interrupt_ || (cancel_ && cancel_->load()) || platform::Thread::stopping();
}

// Returns false when the operation is to end, and callers must then give up at once. A zero
// duration does not wait but only asks, which transceive() uses before it starts any work.
bool Swiper1Modem::pause(platform::Duration d) {
  std::unique_lock<std::mutex> lock(waitMutex_);
  if (ending()) return false;
  if (d > platform::Duration::zero()) {
    platform::clock().waitUntil(lock, waitCv_, platform::clock().now() + d, [this] { return ending(); });
  }
  return !ending();
}

void Swiper1Modem::interrupt() {
  std::unique_lock<std::mutex> lock(waitMutex_);
  interrupt_ = true;
  // Through the clock: on the virtual clock the woken operation counts as busy from now on, so
  // that time does not move on before it has taken the request.
  platform::clock().wake(waitCv_);
  {
    // A running operation takes the request at once (its waits end on it); this waits only for
    // that, not for the clock.
    platform::Thread::Idle idle;
    // The wait releases waitMutex_, which the operation needs in order to see the request. With no
    // operation running the condition holds at once.
    idleCv_.wait_for(lock, kInterruptWait, [this] { return !operating_ || !interrupt_; });
  }
  // Drops a request that nobody was there to take; otherwise it would end the next operation
  // before it began.
  interrupt_ = false;
}

// ---------------------------------------------------------------------------------- playing

int Swiper1Modem::play(const std::vector<uint32_t>& halfCycles) {
  // Two values per frame, as the unit plays two channels.
  const size_t values = Swiper1Burst::totalFrames(halfCycles) * 2;
  if (halfCycles.empty() || values > kTransmitValues) {
    platform::log::warning(kSwiper1ModemTag, "a burst of " + std::to_string(values) + " values does not fit; not sent");
    return kSwiper1BurstTooLong;
  }
  // A burst still playing (its operation was interrupted) is played to its end first, unless this
  // operation is to end too.
  for (int i = 0; i < kPlayPolls && playPos_ != kNothingToPlay; ++i) {
    if (!pause(ms(kPlayPollMs))) return kSwiper1Interrupted;
  }
  {
    std::lock_guard<std::mutex> lock(ringMutex_);
    playPos_ = kNothingToPlay;  // the audio side reads nothing of the buffer from now on
  }
  (void)Swiper1Burst::render(halfCycles, tx_);
  {
    std::lock_guard<std::mutex> lock(ringMutex_);
    // Forgets everything heard before the burst, so that an old reply cannot pass for the answer
    // to this one. A consumed count not yet carried out goes too, because it referred to those
    // samples.
    consumed_ = 0;
    captured_ = 0;
    txCount_ = values;
    playPos_ = 0;
  }
  ++bursts_;
  // Wait for the burst's end: as long as it lasts, and at most 2 s more. A long frame at a slow
  // speed plays for longer than 2 s; listening for its acknowledgement before it has ended would
  // miss the answer and send the frame again.
  const size_t polls = values / 2 * 1000 / std::max<uint32_t>(rate_, 1) / kPlayPollMs + kPlayPolls;
  for (size_t i = 0; i < polls && playPos_ != kNothingToPlay; ++i) {
    if (!pause(ms(kPlayPollMs))) return kSwiper1Interrupted;
  }
  return 0;
}

int Swiper1Modem::playBytes(std::span<const uint8_t> bytes, uint8_t S, int preamble) {
  auto hc = Swiper1Burst::halfCycles(bytes, S, rate_, preamble);
  // An empty list means that no burst could be made from these bytes; it is reported before play()
  // touches the buffers.
  if (hc.empty()) return kSwiper1BurstTooLong;
  return play(hc);
}

int Swiper1Modem::playWake() {
  int r = play(Swiper1Burst::wakeTone(W_, rate_));
  if (r == 0) {
    // Set only once the tone has played to its end. An interrupted one leaves the mark as it was,
    // so a reader not yet woken still counts as asleep.
    woken_ = true;
    ++wakeTones_;
  }
  return r;
}

// ---------------------------------------------------------------------------------- hearing

int Swiper1Modem::detect(Swiper1Demodulator::Detection& d, int T, size_t& captured) {
  for (int i = 0;; ++i) {
    {
      std::lock_guard<std::mutex> lock(ringMutex_);
      // A posted count that render() has not carried out yet means the ring is about to shift, and
      // positions found now would point at the wrong samples.
      if (consumed_ == 0) {
        captured = captured_;
        break;
      }
    }
    if (i >= kCapturePolls) return kSwiper1CaptureStalled;
    if (!pause(ms(1))) return kSwiper1Interrupted;
  }
  // Only this thread moves the ring (through the consumed count), and the audio side appends
  // behind `captured`: the samples read here stay put.
  d = demod_.detect(std::span<const int8_t>(ring_.data(), captured), T, levels_);
  // A frame or long tone is not released here: the caller still has to read its samples and calls
  // consume() itself.
  if (d.found == Swiper1Demodulator::Found::Nothing || d.found == Swiper1Demodulator::Found::Pending) {
    consume(d.consumable);
  }
  return 0;
}

void Swiper1Modem::consume(size_t samples) {
  if (samples == 0) return;
  std::lock_guard<std::mutex> lock(ringMutex_);
  // Replaces the count rather than adding to it. That works because detect() waits for zero before
  // each look and at most one count is posted per look.
  consumed_ = samples;
}

int Swiper1Modem::listen(int waitMs, int T, bool framesOnly, Swiper1Demodulator::Detection& d, size_t& captured) {
  const auto deadline = platform::clock().now() + ms(waitMs);
  for (;;) {
    if (int r = detect(d, T, captured)) return r;
    if (d.found == Swiper1Demodulator::Found::Frame) return 0;
    if (d.found == Swiper1Demodulator::Found::LongTone) {
      if (!framesOnly) return 0;
      consume(d.end);  // not what is listened for: out of the way of what may follow
    }
    // Checked only after a look, so even a wait of 0 ms examines the ring once, and a frame found
    // in a look just past the deadline still counts. A frame that has only begun by then is
    // reported as nothing.
    if (platform::clock().now() >= deadline) {
      d.found = Swiper1Demodulator::Found::Nothing;
      return 0;
    }
    if (!pause(ms(kPollMs))) return kSwiper1Interrupted;
  }
}

Swiper1Modem::Burst Swiper1Modem::receiveBurst(int waitMs) {
  Burst b;
  Swiper1Demodulator::Detection d;
  size_t captured = 0;
  if (int r = listen(waitMs, T_, true, d, captured)) {
    b.code = r;
    return b;
  }
  if (d.found != Swiper1Demodulator::Found::Frame) return b;
  auto decoded = demod_.decode(std::span<const int8_t>(ring_.data(), captured), d.dataStart, d.end, T_);
  // Only after decoding: once the count is posted, the audio side may move the ring under the
  // reader of these samples.
  consume(d.end);
  b.heard = true;
  b.parityError = decoded.parityError;
  b.bytes = std::move(decoded.bytes);
  return b;
}

// ---------------------------------------------------------------------------------- calibration

int Swiper1Modem::calibrate(std::optional<Swiper1CalibrationKind> transmit,
                            std::optional<Swiper1CalibrationKind> receive) {
  if (!woken_) {
    if (int r = playWake()) return r;
  }
  // Cleared before the searches, so that a failure or interrupt in either one makes the next
  // transceive() start with a full calibration.
  calibrated_ = false;
  // The transmit speed comes first because the receive search sends its own requests at S_.
  if (transmit) {
    if (int r = transmitSearch(*transmit)) return r;
  }
  if (receive) {
    if (int r = receiveSearch(*receive)) return r;
  }
  calibrated_ = true;
  return 0;
}

int Swiper1Modem::transmitSearch(Swiper1CalibrationKind kind) {
  Swiper1TransmitSearch search(kind, S_, rate_);
  Swiper1SearchStep step;
  for (;;) {
    if (step.what == Swiper1SearchStep::WakeAndProbe) {
      if (int r = playWake()) return r;
    }
    if (int r = playBytes(kProbe, search.speed(), Swiper1Burst::kProbePreamble)) return r;
    Swiper1Demodulator::Detection d;
    size_t captured = 0;
    if (int r = listen(kCalibrationWaitMs, T_, false, d, captured)) return r;
    // Only the long tone means that the reader accepted the probe. A data frame is an answer too,
    // but a different one, and the search is told so.
    auto answer = d.found == Swiper1Demodulator::Found::LongTone ? Swiper1TransmitSearch::Answer::LongTone
                  : d.found == Swiper1Demodulator::Found::Frame  ? Swiper1TransmitSearch::Answer::Other
                                                                 : Swiper1TransmitSearch::Answer::Silence;
    step = search.next(answer);
    if (step.what == Swiper1SearchStep::Done) {
      // Taken over only at the end, so a search that fails leaves the previous speed in place.
      S_ = search.speed();
      return 0;
    }
    if (step.what == Swiper1SearchStep::Failed) return step.code;
  }
}

int Swiper1Modem::receiveSearch(Swiper1CalibrationKind kind) {
  Swiper1ReceiveSearch search(kind, F_);
  for (;;) {
    const uint8_t F = search.speed();
    const uint8_t pair[] = {kReceiveCalibration, F};
    if (int r = playBytes(pair, S_, Swiper1Burst::kFramePreamble)) return r;
    const int T = Swiper1Demodulator::thresholdForCode(F, rate_);
    // Unlike F_, the threshold changes with each try, since the reply is expected at the speed
    // just requested.
    T_ = T;
    Swiper1Demodulator::Detection d;
    size_t captured = 0;
    if (int r = listen(kCalibrationWaitMs, T, true, d, captured)) return r;
    auto answer = Swiper1ReceiveSearch::Answer::Silence;
    if (d.found == Swiper1Demodulator::Found::Frame) {
      auto result = demod_.analyse(std::span<const int8_t>(ring_.data(), captured), d.dataStart, d.end, T);
      // The threshold measured from the reader's own short and long intervals replaces the
      // calculated one. A result of 0 means nothing was measured, and the calculated value stays.
      if (result.threshold > 0) T_ = result.threshold;
      answer = result.pattern == Swiper1Demodulator::Pattern::Good  ? Swiper1ReceiveSearch::Answer::Good
               : result.pattern == Swiper1Demodulator::Pattern::Bad ? Swiper1ReceiveSearch::Answer::Bad
                                                                    : Swiper1ReceiveSearch::Answer::TooShort;
    }
    Swiper1SearchStep step = search.next(answer);
    if (step.what == Swiper1SearchStep::Done) {
      F_ = search.speed();
      return 0;
    }
    if (step.what == Swiper1SearchStep::Failed) return step.code;
  }
}

// ---------------------------------------------------------------------------------- transceive

int Swiper1Modem::transceive(std::span<const uint8_t> payload, std::vector<uint8_t>* reply, int waitMs,
                             const std::atomic<bool>* cancel) {
  // Comes before the first check so that each return below clears the request and releases a
  // waiting interrupt(). The result is the length of the reply's payload, 0 when none was asked
  // for or heard, or one of the error codes.
  Operation operation(*this, cancel);
  if (!pause(platform::Duration::zero())) return kSwiper1Interrupted;
  if (payload.size() > Swiper1Frame::kMaxPayload) return kSwiper1PayloadTooLong;
  if (!isRunning()) return payload.empty() ? kSwiper1ReceiveNotRunning : kSwiper1SendNotRunning;

  if (!calibrated_) {
    // Also after a calibration that failed: the reader may have slept or been plugged in since.
    if (int r = playWake()) return r;
    if (int r = calibrate(Swiper1CalibrationKind::Full, Swiper1CalibrationKind::Full)) return r;
  } else if (!woken_) {
    if (int r = calibrate(Swiper1CalibrationKind::Refine, Swiper1CalibrationKind::Refine)) return r;
  }

  // An empty payload sends nothing and goes straight to listening.
  if (!payload.empty()) {
    const std::vector<uint8_t> frame = Swiper1Frame::wrap(payload);
    // Counts failed attempts, except a silent first one, which leads to a wake tone instead. If
    // all attempts stay silent, wrong reaches 2 after the third and 4 after the fifth, so a slower
    // transmit speed is sought before the fourth and the sixth.
    int wrong = 0, recalibratedAt = 0;
    bool acknowledged = false;
    for (int attempt = 1; attempt <= kSendAttempts && !acknowledged; ++attempt) {
      if ((wrong == 2 || wrong == 4) && recalibratedAt != wrong) {
        recalibratedAt = wrong;
        if (!pause(ms(10))) return kSwiper1Interrupted;
        if (int r = calibrate(Swiper1CalibrationKind::Slower, std::nullopt)) return r;
      }
      // The pauses grow from 0 to 60 ms over the seven attempts.
      if (!pause(ms((attempt - 1) * 10))) return kSwiper1Interrupted;
      if (int r = playBytes(frame, S_, Swiper1Burst::kFramePreamble)) return r;
      Burst answer = receiveBurst(kAcknowledgeWaitMs);
      if (answer.code) return answer.code;
      // Only the single byte 01 counts. A damaged burst, or a longer one that merely starts with
      // 01, leads to another attempt.
      if (answer.heard && !answer.parityError && answer.bytes == std::vector<uint8_t>{Swiper1Frame::kAcknowledge}) {
        acknowledged = true;
      } else if (attempt == 1 && !answer.heard) {
        // The reader may have gone to sleep: wake it and check the speed before trying again.
        if (int r = playWake()) return r;
        if (int r = calibrate(Swiper1CalibrationKind::Refine, Swiper1CalibrationKind::Refine)) return r;
      } else {
        ++wrong;
      }
    }
    if (!acknowledged) return kSwiper1NoAcknowledge;
  }

  if (!reply) return 0;
  const uint8_t resend[] = {Swiper1Frame::kResendRequest};
  // The first round only listens; each later one first asks the reader to repeat its reply. Before
  // the third, a slower receive speed is sought, as two replies have then come in damaged.
  for (int k = 0; k < kReceiveAttempts; ++k) {
    if (!pause(ms(k * 10))) return kSwiper1Interrupted;
    if (k == 2) {
      if (int r = calibrate(std::nullopt, Swiper1CalibrationKind::Slower)) return r;
    }
    if (k > 0) {
      if (int r = playBytes(resend, S_, Swiper1Burst::kFramePreamble)) return r;
    }
    // The wait applies to each round anew, so with damaged replies the call can last well beyond
    // waitMs.
    Burst b = receiveBurst(waitMs);
    if (b.code) return b.code;
    // Silence is not retried. The caller can tell it by the 0, because a valid frame carries at
    // least one payload byte.
    if (!b.heard) return 0;
    // Too short for a frame, such as a late acknowledgement of one byte; the next round asks for
    // the reply again.
    if (b.parityError || b.bytes.size() < Swiper1Frame::kOverhead) continue;
    auto p = Swiper1Frame::payload(b.bytes);
    if (!p) continue;
    // The payload is a view into b.bytes, which ends with this round, so it has to be copied here.
    reply->assign(p->begin(), p->end());
    return static_cast<int>(p->size());
  }
  if (int r = playBytes(resend, S_, Swiper1Burst::kFramePreamble)) return r;
  return kSwiper1NoValidReply;
}

// ---------------------------------------------------------------------------------- speed text

std::string Swiper1Modem::speedString() const {
  // The third pair is the XOR of the first two: S = 10 and F = 23 give 29, hence the text 102329.
  const int S = S_, F = F_;
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", S, F, S ^ F);
  return text;
}

int Swiper1Modem::applySpeedString(std::string_view text) {
  constexpr int kRefused = 255;
  // Characters after the sixth are ignored.
  if (text.size() < 6) return kRefused;
  int v[3];
  for (int i = 0; i < 3; ++i) {
    char a = text[static_cast<size_t>(2 * i)], b = text[static_cast<size_t>(2 * i + 1)];
    if (a < '0' || a > '9' || b < '0' || b > '9') return kRefused;
    v[i] = (a - '0') * 10 + (b - '0');
  }
  if ((v[0] ^ v[1]) != v[2]) return kRefused;
  if (v[0] < 2 || v[1] < 1) return kRefused;  // no usable speed, whatever its check says
  // Reached only when all checks have passed, so a refused text leaves the current speeds
  // untouched.
  S_ = static_cast<uint8_t>(v[0]);
  F_ = static_cast<uint8_t>(v[1]);
  // Must come after start(), which clears this mark. A reader not yet woken then gets the refining
  // search instead of the full one.
  calibrated_ = true;
  return 0;
}

// ---------------------------------------------------------------------------------- functions

int swiper1_modem_start(uint32_t captureRate, uint32_t playbackRate) {
  // These functions all act on the one shared modem, so speeds applied or found through one of
  // them hold for the others.
  return Swiper1Modem::shared().start(captureRate, playbackRate);
}

void swiper1_modem_close() { Swiper1Modem::shared().close(); }

int swiper1_modem_transceive(std::span<const uint8_t> payload, std::vector<uint8_t>* reply, int waitMs,
                             const std::atomic<bool>* cancel) {
  return Swiper1Modem::shared().transceive(payload, reply, waitMs, cancel);
}

void swiper1_modem_interrupt() { Swiper1Modem::shared().interrupt(); }

std::string swiper1_modem_speed_string() { return Swiper1Modem::shared().speedString(); }

int swiper1_modem_apply_speed_string(std::string_view text) { return Swiper1Modem::shared().applySpeedString(text); }

}  // namespace nvx::reader
