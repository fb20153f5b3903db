/*
 * Runs the audio link to the reader: one queue plays prebuilt signals, another records replies,
 * which are decoded and handed to the delegate. The init methods set the formats and the wake-up
 * signal that the start methods use, so they come first. sendCommand only leaves a request;
 * fillOutput, run for each output buffer, picks it up and falls back to the idle tone afterwards.
 * State shared with the callbacks is changed under mutex_, which is released before a queue is
 * started or stopped and before the delegate is called.
 */
#include "reader/f0003/AudioHelper.h"

#include <algorithm>
#include <cstring>

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioEngine.h"
#include "platform/media/AudioSession.h"
#include "platform/media/InputQueue.h"
#include "platform/media/OutputQueue.h"
#include "reader/f0003/NLDemodulator.h"
#include "reader/f0003/NLLineConditioner.h"
#include "reader/f0003/NLModulator.h"
#include "reader/f0003/NLRawTrack.h"
#include "reader/f0003/NLSignalCollector.h"
#include "reader/f0003/PhoneController.h"

namespace nvx::reader {

namespace {

using platform::media::AudioEngine;
using platform::media::AudioFormat;
using platform::media::InputQueue;
using platform::media::OutputQueue;
using platform::media::QueueBuffer;
using platform::media::SampleType;

constexpr const char* kAudioHelperTag = "AudioHelper";

// A stopped queue is freed on the main loop: off it (the input thread ending a session) the
// queue's callbacks may still be on the stack.
template <class Queue>
void retire(std::unique_ptr<Queue> queue) {
  if (!queue) return;
  // Being on the main thread is not enough: inside an engine callback the queue must outlive the
  // call, so that case is posted too.
  if (platform::RunLoop::main().isMainThread() && !AudioEngine::onEngineThread()) {
    queue.reset();
    return;
  }
  // A lambda that owned the unique_ptr itself could not be copied; the shared_ptr around it makes
  // the posted task copyable.
  auto held = std::make_shared<std::unique_ptr<Queue>>(std::move(queue));
  platform::RunLoop::main().post([held] { held->reset(); });
}

// What one input queue's callback works with (its thread only).
struct InputContext {
  InputContext(NLSignalCollector::Mode m, int count) : mode(m), collector(m), channels(count) {}
  const NLSignalCollector::Mode mode;
  NLLineConditioner conditioner;  // framed replies only: the raw stripe's levels are its own
  NLSignalCollector collector;
  const int channels;
  std::vector<int16_t> samples;
};

}  // namespace

// Holds the one shared helper for the process; its mutex covers both creation and removal.
struct AudioHelperState {
  std::mutex mutex;
  std::shared_ptr<AudioHelper> helper;
};

std::shared_ptr<AudioHelper> AudioHelper::sharedHelper() {
  auto& state = platform::Process::current().shared<AudioHelperState>();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.helper) {
    state.helper = std::shared_ptr<AudioHelper>(new AudioHelper());
    // A test's reset stops the queues before the audio engine goes.
    std::weak_ptr<AudioHelper> weak = state.helper;
    // The hook captures a weak pointer, so it does not keep a removed helper alive and does
    // nothing once the helper is gone.
    platform::Process::current().onShutdown([weak] {
      if (auto helper = weak.lock()) helper->shutdown();
    });
  }
  return state.helper;
}

void AudioHelper::removeHelper() {
  PhoneController::removeController();
  // Declared before the lock, so it is destroyed after the lock is released: if this was the last
  // reference, the destructor stops the queues without holding the state mutex.
  std::shared_ptr<AudioHelper> gone;
  auto& state = platform::Process::current().shared<AudioHelperState>();
  std::lock_guard<std::mutex> lock(state.mutex);
  gone = std::move(state.helper);
}

AudioHelper::AudioHelper() : command_(kOutputBufferBytes, 0) {}

AudioHelper::~AudioHelper() { shutdown(); }

// A repeated call does nothing, because each stop method returns when its running flag is already
// clear. The destructor relies on this after an earlier shutdown.
void AudioHelper::shutdown() {
  stopIncomingAudio();
  stopOutgoingAudio();
}

void AudioHelper::setDelegate(std::weak_ptr<AudioHelperDelegate> delegate) {
  std::lock_guard<std::mutex> lock(mutex_);
  delegate_ = std::move(delegate);
}

std::shared_ptr<AudioHelperDelegate> AudioHelper::delegate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return delegate_.lock();
}

// Must be called without mutex_ held: delegate() locks it, and a std::mutex cannot be locked twice
// by one thread.
void AudioHelper::report(int32_t code, const char* text) {
  platform::log::warning(kAudioHelperTag, std::string("audio link: ") + text);
  if (auto d = delegate()) d->onError(code, text);
}

// ---------------------------------------------------------------------------------- set-up

void AudioHelper::initAudioSession() {
  auto& session = platform::media::AudioSession::sharedInstance();
  if (!session.setCategory(platform::media::AudioCategory::PlayAndRecord).isOk()) {
    report(kErrorAudioInit, kErrorAudioInitText);
    return;
  }
  // Other audio may go on beside the reader's signal.
  if (!session.setCategory(platform::media::AudioCategory::PlayAndRecord, true).isOk() ||
      !session.setActive(true).isOk()) {
    report(kErrorSession, kErrorSessionText);
  }
}

void AudioHelper::initOutgoingState() {
  std::lock_guard<std::mutex> lock(mutex_);
  outFormat_ = AudioFormat{kRate, 2, SampleType::U8, true};
  // Built on the first call and kept; fillOutput later plays straight from this vector through
  // playing_.
  if (wakeUp_.empty()) {
    wakeUp_.assign(NLModulator::kSignalBytes, 0);
    NLModulator::buildWakeUp(wakeUp_);
  }
}

void AudioHelper::initIncomingState() {
  auto channels = platform::media::AudioSession::sharedInstance().inputChannelCount();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // If the channel count cannot be read, a mono format is still stored and the error is reported
    // once the lock is released.
    inFormat_ = AudioFormat{kRate, channels.isOk() ? channels.value : 1, SampleType::S16, true};
  }
  if (!channels.isOk()) report(kErrorAudioInit, kErrorAudioInitText);
}

AudioFormat AudioHelper::incomingFormat() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inFormat_;
}

bool AudioHelper::isDetectedDevice() {
  return platform::media::AudioSession::sharedInstance().currentRoute().starts_with("Head");
}

// ---------------------------------------------------------------------------------- input

void AudioHelper::startIncomingAudio() {
  if (inRunning_) return;
  const AudioFormat format = incomingFormat();
  auto d = delegate();
  // Reader type 1 gives framed replies, and so does having no delegate. The mode is fixed here for
  // the life of the queue, so a delegate set later does not change it.
  const auto mode = d && d->readerType() != 1 ? NLSignalCollector::Mode::Raw : NLSignalCollector::Mode::Framed;
  auto context = std::make_shared<InputContext>(mode, std::max(1, format.channels));
  std::weak_ptr<AudioHelper> weak = weak_from_this();

  auto created = InputQueue::create(format, [weak, context](InputQueue& queue, QueueBuffer& buffer) {
    // The first channel of every frame.
    const size_t step = static_cast<size_t>(context->channels);
    // Samples are 2 bytes each and interleaved. With two channels an 8-byte buffer holds 8 / (2 *
    // 2) = 2 frames, and the copy below takes bytes 0-1 and 4-5.
    const size_t frames = buffer.byteSize / (2 * step);
    context->samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) std::memcpy(&context->samples[i], buffer.data.data() + 2 * step * i, 2);
    if (context->mode == NLSignalCollector::Mode::Framed) context->conditioner.process(context->samples);
    const bool complete = context->collector.feed(context->samples);
    // The samples are copied out by now, so the buffer can go back to the queue before any
    // decoding. Once the queue is stopped, the buffer is not returned and a finished recording is
    // dropped.
    if (!queue.isRunning()) return;
    (void)queue.enqueue(buffer);
    if (!complete) return;
    auto self = weak.lock();
    auto receiver = self ? self->delegate() : nullptr;
    if (!receiver) {
      // Nobody is there to take the recording, so it is discarded and the collector starts afresh
      // for the next one.
      context->collector.reset();
      return;
    }
    if (context->mode == NLSignalCollector::Mode::Framed) {
      auto messages = NLDemodulator::demodulate(context->collector.recording());
      // The framed path clears the collector before the delegate runs, as the messages are already
      // decoded; the raw path reads the recording while it delivers, so it clears afterwards.
      context->collector.reset();
      for (auto& message : messages) receiver->onReceivedMessage(std::move(message));
    } else {
      nl_raw_track_to_card_data(context->collector.recording(), *receiver);
      context->collector.reset();
    }
  });
  if (!created.isOk()) {
    report(kErrorStart, kErrorStartText);
    return;
  }
  std::unique_ptr<InputQueue> queue = std::move(created.value);
  for (int i = 0; i < kQueueBuffers; ++i) {
    auto buffer = queue->allocateBuffer(kInputBufferBytes);
    if (!buffer.isOk() || !queue->enqueue(*buffer.value).isOk()) {
      report(kErrorStart, kErrorStartText);
      // Leaving here destroys the local queue, which was neither started nor stored in input_, and
      // inRunning_ stays false so a later start can try again.
      return;
    }
  }
  InputQueue* raw = queue.get();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    input_ = std::move(queue);
    inRunning_ = true;
  }
  if (!raw->start().isOk()) {
    std::unique_ptr<InputQueue> failed;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Only this queue is taken back: a stop in the meantime may already have moved it out of
      // input_.
      if (input_.get() == raw) failed = std::move(input_);
      inRunning_ = false;
    }
    retire(std::move(failed));
    report(kErrorStart, kErrorStartText);
  }
}

void AudioHelper::stopIncomingAudio() {
  std::unique_ptr<InputQueue> queue;
  {
    // Moving the queue out under the lock lets just one caller stop it. stop() itself runs
    // unlocked, since the input callback takes mutex_ through delegate().
    std::lock_guard<std::mutex> lock(mutex_);
    if (!inRunning_) return;
    inRunning_ = false;
    queue = std::move(input_);
  }
  if (queue) (void)queue->stop();
  retire(std::move(queue));
}

// ---------------------------------------------------------------------------------- output

void AudioHelper::startOutgoingAudio() {
  // Comes before the running check, so the volume is raised on every call, even when the output is
  // already playing.
  PhoneController::setMobileVolumeMax();
  if (outRunning_) return;
  AudioFormat format;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    format = outFormat_;
  }
  std::weak_ptr<AudioHelper> weak = weak_from_this();
  auto created = OutputQueue::create(format, [weak](OutputQueue& queue, QueueBuffer& buffer) {
    if (auto self = weak.lock()) self->fillOutput(queue, buffer);
  });
  if (!created.isOk()) {
    report(kErrorStart, kErrorStartText);
    return;
  }
  std::unique_ptr<OutputQueue> queue = std::move(created.value);
  std::vector<QueueBuffer*> buffers;
  for (int i = 0; i < kQueueBuffers; ++i) {
    auto buffer = queue->allocateBuffer(kOutputBufferBytes);
    if (!buffer.isOk()) {
      report(kErrorStart, kErrorStartText);
      return;
    }
    buffers.push_back(buffer.value);
  }
  OutputQueue* raw = queue.get();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    output_ = std::move(queue);
    outRunning_ = true;
    // Each start begins with the wake-up signal. This overwrites a command requested before the
    // start, so commands belong after it.
    playState_ = kPlayWakeUp;
    playing_ = nullptr;
  }
  // The buffers are filled only now because fillOutput returns without enqueueing until
  // outRunning_ is set and output_ is this queue.
  for (QueueBuffer* buffer : buffers) fillOutput(*raw, *buffer);
  (void)raw->setVolume(kQueueVolume);
  if (!raw->start().isOk()) {
    std::unique_ptr<OutputQueue> failed;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (output_.get() == raw) failed = std::move(output_);
      outRunning_ = false;
      playState_ = kPlayStopped;
    }
    retire(std::move(failed));
    report(kErrorStart, kErrorStartText);
  }
}

void AudioHelper::stopOutgoingAudio() {
  std::unique_ptr<OutputQueue> queue;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!outRunning_) return;
    playState_ = kPlayStopped;
    outRunning_ = false;
    playing_ = nullptr;
    queue = std::move(output_);
  }
  if (queue) (void)queue->stop(true);
  retire(std::move(queue));
}

// Fills one buffer and enqueues it again. A signal longer than a buffer is spread over several
// calls through readPos_: 10000 bytes with 4096-byte buffers go out as 4096, 4096 and 1808, and
// the idle tone follows from the next buffer on.
void AudioHelper::fillOutput(OutputQueue& queue, QueueBuffer& buffer) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A buffer of a stopped or replaced queue is not enqueued again, which ends its cycle.
    if (!outRunning_ || output_.get() != &queue) return;
    // A new request is taken up at the next buffer and starts from byte 0, cutting off a signal
    // still being played.
    if (playState_ == kPlayWakeUp || playState_ == kPlayCommand) {
      playing_ = playState_ == kPlayWakeUp ? &wakeUp_ : &command_;
      readPos_ = 0;
      readEnd_ = playing_->size();
      playState_ = kPlayIdle;
    }
    if (playing_) {
      const size_t n = std::min(buffer.capacity(), readEnd_ - readPos_);
      std::memcpy(buffer.data.data(), playing_->data() + readPos_, n);
      readPos_ += n;
      if (readPos_ >= readEnd_) playing_ = nullptr;
      // The last piece of a signal may be short; the buffer is sent at that length and not padded.
      buffer.byteSize = n;
    } else {
      NLModulator::writeIdleTone(buffer.data);
      buffer.byteSize = buffer.capacity();
    }
  }
  (void)queue.enqueue(buffer);
}

// Rewrites command_ under the lock that fillOutput holds while copying. If the old command is
// still playing, kPlayCommand makes the next fill restart from the beginning, so the old read
// position is not used on the new bytes.
void AudioHelper::sendCommand(std::span<const uint8_t> command) {
  std::lock_guard<std::mutex> lock(mutex_);
  NLModulator::buildCommand(command_, command);
  playState_ = kPlayCommand;
}

// kPlayIdle means that the last request has been picked up by fillOutput, not that its signal has
// finished playing.
int AudioHelper::playState() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return playState_;
}

std::vector<uint8_t> AudioHelper::wakeUpBuffer() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return wakeUp_;
}

std::vector<uint8_t> AudioHelper::commandBuffer() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return command_;
}

}  // namespace nvx::reader
