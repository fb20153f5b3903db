/*
 * Plays and records through a two-input mixer graph and hands the samples to receivers set from
 * outside. intialiseAudio() prepares the session and the graph and has to succeed before start();
 * cleanUp(), also run by the destructor, takes everything down again. The graph calls render() for
 * each input and recorded() for the microphone, and the session calls routeChanged(). mutex_
 * guards the graph pointer, the playing flag and the receiver set, and is released before the
 * graph or a receiver is called.
 */
#include "reader/f0008/SwipCard_Lib_x/Audio/RemoteIOPlayer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaVolume.h"
#include "platform/media/MixerGraph.h"

namespace nvx::reader::f0008 {

namespace {

constexpr const char* kRemoteIOPlayerTag = "RemoteIOPlayer";

// Formats are literals at each call, where the compiler checks them against their arguments.
[[gnu::format(printf, 1, 2)]] std::string playerFormat(const char* pattern, ...) {
  // Longer text is cut to 255 characters; vsnprintf still ends it with a zero.
  char line[256];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(line, sizeof line, pattern, args);
  va_end(args);
  return line;
}

// "<what> result <status>", the status as the audio services print it: decimal, hexadecimal (in
// upper or lower case) and four characters.
std::string statusText(const char* what, int32_t code, bool upperHex = false) {
  char four[5];
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((static_cast<uint32_t>(code) >> (24 - 8 * i)) & 0xFF);
    four[i] = c >= 0x20 && c < 0x7F ? c : '?';
  }
  four[4] = '\0';
  const long decimal = code;
  // Going through uint32_t keeps a negative status at eight digits where long has 64 bits.
  const unsigned long hex = static_cast<uint32_t>(code);
  return upperHex ? playerFormat("%s result %ld %08lX %4.4s", what, decimal, hex, four)
                  : playerFormat("%s result %ld %08lx %4.4s", what, decimal, hex, four);
}

}  // namespace

// The audio session is set up once per process, whatever the number of players.
struct RemoteIOPlayerSession {
  std::mutex mutex;
  bool initialized = false;
};

RemoteIOPlayer::RemoteIOPlayer() = default;

RemoteIOPlayer::~RemoteIOPlayer() { cleanUp(); }

platform::Status RemoteIOPlayer::intialiseAudio() {
  auto fail = [](std::string message) {
    platform::log::error(kRemoteIOPlayerTag, message);
    return platform::Status::error(std::move(message));
  };
  namespace media = platform::media;
  auto& session = media::AudioSession::sharedInstance();
  {
    auto& once = platform::Process::current().shared<RemoteIOPlayerSession>();
    // Held during initialize(), so two players cannot both set the session up. The flag is set
    // only after success, so a failed attempt is repeated by the next call.
    std::lock_guard<std::mutex> lock(once.mutex);
    if (!once.initialized) {
      const media::AudioStatus status = session.initialize();
      // Another part of the client may have set the session up first: that is as good.
      if (!status && status.code() != media::AudioStatus::kAlreadyInitialized) {
        return fail("Couldn't initialize audio session");
      }
      once.initialized = true;
    }
  }
  if (!session.setCategory(media::AudioCategory::PlayAndRecord)) return fail("Couldn't set audio session property");
  auto available = session.inputAvailable();
  if (!available) return fail("Couldn't get current audio input available prop");
  // Missing input is no failure: the set-up goes on and playing remains possible.
  if (!available.value) platform::log::warning(kRemoteIOPlayerTag, "InputAvailable is FALSE!");
  // The callback holds a bare this, so cleanUp() has to cancel it before the player goes. An
  // active observation also tells cleanUp() that the session got this far and is to be
  // deactivated.
  routeObservation_ = session.observeRouteChanges([this](const media::RouteChange&) { routeChanged(); });
  if (!session.setActive(true)) return fail("Couldn't set audio session active");

  bufferList_ = allocateAudioBufferListWithNumChannels(1, kRecordBufferBytes);
  for (auto& list : renderLists_) list.buffers.resize(2);

  // The graph stays local until it is initialized. After a failed step it is destroyed on return,
  // graph_ is not set, and start() goes on reporting kUninitialized.
  auto graph = std::make_unique<media::MixerGraph>(kSampleRate, 2);
  for (int input = 0; input < 2; ++input) {
    platform::log::debug(kRemoteIOPlayerTag, "set kAudioUnitProperty_SetRenderCallback");
    const media::AudioStatus status = graph->setRender(
        input, [this, input](int16_t* left, int16_t* right, size_t frames) { render(input, left, right, frames); });
    if (!status) return fail(statusText("AUGraphSetNodeInputCallback", status.code(), true));
  }
  if (!graph->setMicCallback([this](const int16_t* mono, size_t frames) { recorded(mono, frames); })) {
    return fail("Set output's input callback fail!");
  }
  if (!graph->initialize()) return fail("Init graph fail!");
  std::lock_guard<std::mutex> lock(mutex_);
  graph_ = std::move(graph);
  return platform::Status::success();
}

int32_t RemoteIOPlayer::start() {
  auto& media = platform::media::MediaVolume::shared();
  // The level found is not kept here. For CTPhoneController to restore it, its raise has to run
  // before start(); otherwise it would keep 1.0.
  if (media.volume() < 1.0f) media.setVolume(1.0f);
  platform::media::MixerGraph* graph = mGraph();
  if (!graph) return platform::media::AudioStatus::kUninitialized;
  // The command input stays enabled: the reader has to hear the commands played into it.
  const platform::media::AudioStatus status = graph->start();
  if (status) {
    // Locked only after the graph was started, because its callbacks take the same mutex in
    // receivers().
    std::lock_guard<std::mutex> lock(mutex_);
    isPlaying_ = true;
  }
  return status.code();
}

int32_t RemoteIOPlayer::stop() {
  platform::media::MixerGraph* graph = mGraph();
  // Stopping without a graph, or twice, counts as success. Otherwise the playing flag is cleared
  // below even when the graph reports an error.
  if (!graph || !graph->running()) return 0;
  const platform::media::AudioStatus status = graph->stop();
  std::lock_guard<std::mutex> lock(mutex_);
  isPlaying_ = false;
  return status.code();
}

// Can be repeated: a second call finds no observation and no graph, and leaves the session alone.
void RemoteIOPlayer::cleanUp() {
  const bool wasSetUp = routeObservation_.active();
  routeObservation_.cancel();
  std::unique_ptr<platform::media::MixerGraph> graph;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken out under the lock but disposed of outside it: a running callback needs mutex_ in
    // receivers(), so waiting for it with the lock held could block both.
    graph = std::move(graph_);
    receivers_ = std::make_shared<Receivers>();
    isPlaying_ = false;
  }
  if (graph) graph->dispose();  // no callback runs once it returns
  graph.reset();
  // Freed only after the graph is disposed of, since recorded() writes into this buffer.
  bufferList_.reset();
  if (wasSetUp) (void)platform::media::AudioSession::sharedInstance().setActive(false);
}

// Any value but 0 switches the input on. A failure, or a call before the set-up, is only logged
// and does not reach the caller.
void RemoteIOPlayer::enableInput(int input, float isOn) {
  platform::log::debug(kRemoteIOPlayerTag,
                       playerFormat("BUS %ld isON %f", static_cast<long>(input), static_cast<double>(isOn)));
  platform::media::MixerGraph* graph = mGraph();
  const platform::media::AudioStatus status =
      graph ? graph->setInputEnabled(input, isOn != 0.0f)
            : platform::media::AudioStatus(platform::media::AudioStatus::kUninitialized);
  if (!status) {
    platform::log::warning(
        kRemoteIOPlayerTag,
        statusText("AudioUnitSetParameter kMultiChannelMixerParam_Enable", status.code()));
  }
}

void RemoteIOPlayer::setInputVolume(int input, float value) {
  platform::media::MixerGraph* graph = mGraph();
  const platform::media::AudioStatus status =
      graph ? graph->setInputVolume(input, value)
            : platform::media::AudioStatus(platform::media::AudioStatus::kUninitialized);
  if (!status) {
    platform::log::warning(kRemoteIOPlayerTag,
                           statusText("AudioUnitSetParameter kMultiChannelMixerParam_Volume Input", status.code()));
  }
}

void RemoteIOPlayer::setOutputVolume(float value) {
  platform::media::MixerGraph* graph = mGraph();
  const platform::media::AudioStatus status =
      graph ? graph->setOutputVolume(value)
            : platform::media::AudioStatus(platform::media::AudioStatus::kUninitialized);
  if (!status) {
    platform::log::warning(kRemoteIOPlayerTag,
                           statusText("AudioUnitSetParameter kMultiChannelMixerParam_Volume Output", status.code()));
  }
}

bool RemoteIOPlayer::CheckHeadDeviceExist() {
  const std::string route = platform::media::AudioSession::sharedInstance().currentRoute();
  if (route.empty()) {
    platform::log::debug(kRemoteIOPlayerTag, "设备被拔出！");
    return false;
  }
  platform::log::debug(kRemoteIOPlayerTag, "AudioRoute:" + route);
  // Searches for the name anywhere in the route text, so more text around it does no harm.
  return route.find(platform::media::AudioSession::kRouteHeadsetInOut) != std::string::npos;
}

// Makes one zeroed mono buffer per channel. The size is in bytes and rounds down to whole samples:
// 4,096 bytes give 2,048. The entries in buffers are bare pointers into storage, so they are valid
// as long as the list lives. Returns null when memory runs out.
std::unique_ptr<AudioBufferList> RemoteIOPlayer::allocateAudioBufferListWithNumChannels(size_t count, size_t bytes) {
  auto list = std::unique_ptr<AudioBufferList>(new (std::nothrow) AudioBufferList());
  if (!list) return nullptr;
  const size_t samples = bytes / sizeof(int16_t);
  for (size_t i = 0; i < count; ++i) {
    std::unique_ptr<int16_t[]> data(new (std::nothrow) int16_t[samples]());
    if (!data) return nullptr;  // what was made goes with the list
    list->buffers.push_back(AudioBuffer{1, data.get(), samples, samples});
    list->storage.push_back(std::move(data));
  }
  return list;
}

void RemoteIOPlayer::setDelegateForPlay(PlayReceiver receiver) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Receivers are replaced as a whole copy, never changed in place, so a callback that already
  // took the old set finishes with it. The old receiver may therefore still be called shortly
  // after this returns.
  auto next = std::make_shared<Receivers>(*receivers_);
  next->play = std::move(receiver);
  receivers_ = std::move(next);
}

void RemoteIOPlayer::setDelegateForRecord(RecordReceiver receiver) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto next = std::make_shared<Receivers>(*receivers_);
  next->record = std::move(receiver);
  receivers_ = std::move(next);
}

void RemoteIOPlayer::setDelegateForAudioRoute(RouteReceiver receiver) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto next = std::make_shared<Receivers>(*receivers_);
  next->route = std::move(receiver);
  receivers_ = std::move(next);
}

bool RemoteIOPlayer::isPlaying() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return isPlaying_;
}

// The pointer is used after the lock is released, so cleanUp() must not run at the same time as a
// method that works with it.
platform::media::MixerGraph* RemoteIOPlayer::mGraph() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return graph_.get();
}

std::shared_ptr<const RemoteIOPlayer::Receivers> RemoteIOPlayer::receivers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return receivers_;
}

// Fills one input's block by pointing its list at the graph's own memory. The pointers hold for
// this call only, so a receiver must not keep them.
void RemoteIOPlayer::render(int input, int16_t* left, int16_t* right, size_t frames) {
  auto r = receivers();
  const PlayReceiver& play = r->play;
  if (!play.UpdateAudioPlayBufferList && !play.UpdateLeftAudioPlayBuffer && !play.UpdateRightAudioPlayBuffer) return;
  AudioBufferList& list = renderLists_[input];
  list.buffers[0] = AudioBuffer{1, left, frames, frames};
  list.buffers[1] = AudioBuffer{1, right, frames, frames};
  // Called for input 0 only, so a receiver of the whole list runs once per round and not once per
  // input.
  if (input == 0 && play.UpdateAudioPlayBufferList) play.UpdateAudioPlayBufferList(list);
  // The receiver above gets the list by reference and may have shortened it, so the size is
  // checked before the entries are used.
  if (list.buffers.size() < 2) {
    platform::log::warning(kRemoteIOPlayerTag, "playbackCallback : channel's count != 2!");
    return;
  }
  // Each input sounds on one side only: the other buffer stays silent.
  if (input == 0 && play.UpdateLeftAudioPlayBuffer) play.UpdateLeftAudioPlayBuffer(list.buffers[0]);
  if (input == 1 && play.UpdateRightAudioPlayBuffer) play.UpdateRightAudioPlayBuffer(list.buffers[1]);
}

// Copies the microphone block into the one record buffer and passes that on. The next block
// overwrites it, so a receiver has to copy what it wants to keep.
void RemoteIOPlayer::recorded(const int16_t* mono, size_t frames) {
  if (!bufferList_ || bufferList_->buffers.empty()) return;
  AudioBuffer& buffer = bufferList_->buffers[0];
  // Frames beyond the capacity are dropped: with room for 2,048, a block of 3,000 loses its last
  // 952.
  buffer.frames = std::min(frames, buffer.capacity);
  std::memcpy(buffer.data, mono, buffer.frames * sizeof(int16_t));
  auto r = receivers();
  if (r->record.UpdateAudioRecordBufferList) r->record.UpdateAudioRecordBufferList(*bufferList_);
}

void RemoteIOPlayer::routeChanged() {
  auto r = receivers();
  // The route is asked for afresh, and only when a receiver is set; the details of the change
  // itself are not used.
  if (r->route.UpdateAudioDeviceChange) r->route.UpdateAudioDeviceChange(CheckHeadDeviceExist());
}

}  // namespace nvx::reader::f0008
