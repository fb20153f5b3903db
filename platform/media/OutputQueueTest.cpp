/*
 * Plays S16 and other streams through an OutputQueue into a loopback peer and compares the
 * recorded samples with what was queued. Audio moves on when a test advances the main run loop:
 * 0.01 s is one hardware buffer of 441 frames, so sample counts and callback counts can be stated
 * exactly. Buffers mostly hold one constant value, which makes it visible where one ends and the
 * next begins. The peer's recording grows over a whole test, so later checks count from what was
 * heard before.
 */
#include "platform/media/OutputQueue.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioEngine.h"
#include "platform/media/AudioSession.h"
#include "platform/media/Jack.h"
#include "platform/media/testing/LoopbackPeer.h"
#include "platform/media/MediaVolume.h"

namespace platform::media {
namespace {

constexpr size_t kStep = 441;  // frames of one hardware buffer at 44.1 kHz

// Fills a stereo S16 buffer of `frames` frames with one value.
void fillConstant(QueueBuffer& b, size_t frames, int16_t v) {
  // A frame is two 16-bit samples, so 441 frames are 882 samples and 1764 bytes.
  auto* s = reinterpret_cast<int16_t*>(b.data.data());
  for (size_t i = 0; i < 2 * frames; ++i) s[i] = v;
  b.byteSize = frames * 4;
}

class OutputQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { Jack::shared().plug(peer); }
  std::shared_ptr<LoopbackPeer> peer = std::make_shared<LoopbackPeer>();
};

// The three buffers start with the values 1, 2 and 3, and the fill callback gives a returned
// buffer the next number. A gap, a repeat or a swap would therefore show up as a wrong value at a
// known sample.
TEST_F(OutputQueueTest, PlayedBuffersComeBackOnTheMainLoopAndPlayWithoutAGap) {
  int16_t next = 1;
  int fills = 0;
  auto created = OutputQueue::create(AudioFormat::s16(44100, 2), [&](OutputQueue& q, QueueBuffer& b) {
    EXPECT_TRUE(RunLoop::main().isMainThread());
    ++fills;
    fillConstant(b, kStep, next++);
    EXPECT_TRUE(q.enqueue(b));
  });
  ASSERT_TRUE(created);
  OutputQueue& queue = *created.value;
  for (int i = 0; i < 3; ++i) {
    auto b = queue.allocateBuffer(kStep * 4);
    ASSERT_TRUE(b);
    fillConstant(*b.value, kStep, next++);
    ASSERT_TRUE(queue.enqueue(*b.value));
  }
  ASSERT_TRUE(queue.start());
  RunLoop::main().advance(0.1);
  // 0.1 s is ten hardware buffers, and a queued buffer is exactly that long, so ten are played and
  // refilled.
  EXPECT_EQ(fills, 10);
  auto heard = peer->heardLeft();
  ASSERT_EQ(heard.size(), 10 * kStep);
  // Sample 440 still belongs to value 1 and sample 441 is the first of value 2.
  for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], s16ToFloat(static_cast<int16_t>(1 + i / kStep))) << i;
}

TEST_F(OutputQueueTest, BuffersOfAnyLengthPlayBackToBackAndNothingQueuedIsSilence) {
  auto created = OutputQueue::create(AudioFormat::s16(44100, 2), [](OutputQueue&, QueueBuffer&) {});
  ASSERT_TRUE(created);
  OutputQueue& queue = *created.value;
  auto a = queue.allocateBuffer(1000 * 4 + 3);   // a stray partial frame is not played
  auto b = queue.allocateBuffer(100 * 4);
  ASSERT_TRUE(a && b);
  fillConstant(*a.value, 1000, 1000);
  // The three extra bytes stay within the capacity of 4003, so enqueue accepts them; playback
  // stops at byte 4000, the last whole frame.
  a.value->byteSize += 3;
  fillConstant(*b.value, 100, 2000);
  ASSERT_TRUE(queue.enqueue(*a.value));
  ASSERT_TRUE(queue.enqueue(*b.value));
  EXPECT_EQ(queue.enqueue(*b.value).code(), AudioStatus::kInvalidBuffer);   // already queued
  ASSERT_TRUE(queue.start());
  RunLoop::main().advance(0.03);
  auto heard = peer->heardLeft();
  // Of 1323 frames heard, 1000 come from the first buffer, 100 from the second, and the last 223
  // are silence.
  ASSERT_EQ(heard.size(), 3 * kStep);
  for (size_t i = 0; i < heard.size(); ++i) {
    float expected = i < 1000 ? s16ToFloat(1000) : i < 1100 ? s16ToFloat(2000) : 0.0f;
    ASSERT_EQ(heard[i], expected) << i;
  }
  // Running out of buffers alone doesn't stop the queue; that takes a stop(false).
  EXPECT_TRUE(queue.isRunning());
}

TEST_F(OutputQueueTest, StopAfterTheQueuedAudioOrAtOnce) {
  std::vector<bool> running;
  auto created = OutputQueue::create(AudioFormat::s16(44100, 2), [](OutputQueue&, QueueBuffer&) {});
  ASSERT_TRUE(created);
  OutputQueue& queue = *created.value;
  auto listening = queue.addRunningListener([&](bool on) {
    EXPECT_TRUE(RunLoop::main().isMainThread());
    running.push_back(on);
  });
  std::vector<QueueBuffer*> buffers;
  for (int i = 0; i < 2; ++i) {
    auto b = queue.allocateBuffer(kStep * 4);
    ASSERT_TRUE(b);
    fillConstant(*b.value, kStep, 5000);
    buffers.push_back(b.value);
    ASSERT_TRUE(queue.enqueue(*b.value));
  }
  ASSERT_TRUE(queue.start());
  // Asked to stop before anything has played: two buffers are queued, so the queue goes on until
  // both are done.
  ASSERT_TRUE(queue.stop(false));
  EXPECT_TRUE(queue.isRunning());
  RunLoop::main().advance(0.01);
  EXPECT_TRUE(queue.isRunning());     // the second buffer is still to play
  RunLoop::main().advance(0.01);
  EXPECT_FALSE(queue.isRunning());
  // The false is posted by the engine's pass that empties the list and reaches the listener within
  // the same advance.
  EXPECT_EQ(running, (std::vector<bool>{true, false}));
  EXPECT_EQ(peer->heardLeft().size(), 2 * kStep);
  EXPECT_EQ(peer->heardLeft().back(), s16ToFloat(5000));

  // At once: what was queued is dropped, never played.
  ASSERT_TRUE(queue.enqueue(*buffers[0]));
  ASSERT_TRUE(queue.enqueue(*buffers[1]));
  ASSERT_TRUE(queue.start());
  RunLoop::main().advance(0.01);
  // The first buffer has played by now and the second is still queued; it is the one dropped.
  ASSERT_TRUE(queue.stop(true));
  EXPECT_FALSE(queue.isRunning());
  RunLoop::main().advance(0.05);
  // Two buffers from the first run and one from the second; the 0.05 s after the stop add nothing.
  EXPECT_EQ(peer->heardLeft().size(), 3 * kStep);
  EXPECT_EQ(running, (std::vector<bool>{true, false, true, false}));
  // Dropping a buffer also ends its queued state, otherwise this would give kInvalidBuffer.
  ASSERT_TRUE(queue.enqueue(*buffers[1]));   // free again
}

TEST_F(OutputQueueTest, QueueVolumeAndMediaVolumeMultiply) {
  struct Case {
    float queueVolume;
    float mediaVolume;
    float heard;   // for a sample of 0.5
  };
  // The sample 16384 is 0.5, so a queue volume of 0.35 gives 0.175, and 0.5 with media volume 0.5
  // gives 0.125.
  const Case cases[] = {
      {1.0f, 1.0f, 0.5f}, {0.5f, 1.0f, 0.25f}, {0.5f, 0.5f, 0.125f}, {0.35f, 1.0f, 0.175f},
      {5.0f, 1.0f, 0.5f},   // above 1 counts as 1
      {1.0f, 0.0f, 0.0f},   // media volume 0: the peer hears silence
  };
  for (const Case& c : cases) {
    auto created = OutputQueue::create(AudioFormat::s16(44100, 2), [](OutputQueue&, QueueBuffer&) {});
    ASSERT_TRUE(created);
    OutputQueue& queue = *created.value;
    auto b = queue.allocateBuffer(kStep * 4);
    ASSERT_TRUE(b);
    fillConstant(*b.value, kStep, 16384);
    ASSERT_TRUE(queue.enqueue(*b.value));
    // Set before the start, so the one buffer played has this volume from its first sample.
    ASSERT_TRUE(queue.setVolume(c.queueVolume));
    MediaVolume::shared().setVolume(c.mediaVolume);
    size_t before = peer->heardLeft().size();
    ASSERT_TRUE(queue.start());
    RunLoop::main().advance(0.01);
    // The queue is disposed before the next case starts another, so the two don't sound together.
    queue.dispose();
    auto heard = peer->heardLeft();
    // The peer is shared by the cases, hence the count relative to what it had heard before.
    ASSERT_EQ(heard.size(), before + kStep);
    EXPECT_FLOAT_EQ(heard.back(), c.heard) << c.queueVolume << " x " << c.mediaVolume;
    EXPECT_FLOAT_EQ(peer->heardRight().back(), c.heard);
  }
}

TEST_F(OutputQueueTest, BigEndianAndUnsignedStreamsSoundTheSame) {
  struct Case {
    AudioFormat format;
    std::vector<uint8_t> frame;   // one frame: left then right
  };
  // The same two levels in three encodings, 0.5 on the left and -0.25 on the right. In 16 bits
  // they are 0x4000 (16384) and 0xE000 (-8192), with the bytes swapped between the first and last
  // case. In U8 the middle is 128: 0xC0 is 192, and (192 - 128) / 128 = 0.5; 0x60 is 96, which
  // gives -0.25.
  const Case cases[] = {
      {{44100, 2, SampleType::S16BE, true}, {0x40, 0x00, 0xE0, 0x00}},
      {{44100, 2, SampleType::U8, true}, {0xC0, 0x60}},
      {{44100, 2, SampleType::S16, true}, {0x00, 0x40, 0x00, 0xE0}},
  };
  for (const Case& c : cases) {
    auto created = OutputQueue::create(c.format, [](OutputQueue&, QueueBuffer&) {});
    ASSERT_TRUE(created);
    auto b = created.value->allocateBuffer(kStep * c.frame.size());
    ASSERT_TRUE(b);
    for (size_t i = 0; i < kStep; ++i) std::copy(c.frame.begin(), c.frame.end(), b.value->data.begin() + i * c.frame.size());
    // The size is the full capacity: 1764 bytes for the 16-bit formats, 882 for U8.
    b.value->byteSize = b.value->capacity();
    ASSERT_TRUE(created.value->enqueue(*b.value));
    ASSERT_TRUE(created.value->start());
    RunLoop::main().advance(0.01);
    created.value->dispose();
    EXPECT_EQ(peer->heardLeft().back(), 0.5f);
    EXPECT_EQ(peer->heardRight().back(), -0.25f);
  }
}

TEST_F(OutputQueueTest, FailuresAndMisuseAreReported) {
  EXPECT_EQ(OutputQueue::create({44100, 3, SampleType::S16, true}, {}).status.code(), AudioStatus::kFormatNotSupported);
  AudioSession::sharedInstance().failNext("OutputQueue::create");
  // Without a code the injected failure reports kUnspecified. It is used up by this call, so the
  // create below succeeds.
  EXPECT_EQ(OutputQueue::create(AudioFormat::s16(44100, 2), {}).status.code(), AudioStatus::kUnspecified);

  auto created = OutputQueue::create(AudioFormat::s16(44100, 2), {});
  ASSERT_TRUE(created);
  auto other = OutputQueue::create(AudioFormat::s16(44100, 2), {});
  ASSERT_TRUE(other);
  auto foreign = other.value->allocateBuffer(16);
  ASSERT_TRUE(foreign);
  EXPECT_EQ(created.value->enqueue(*foreign.value).code(), AudioStatus::kInvalidBuffer);
  auto mine = created.value->allocateBuffer(16);
  ASSERT_TRUE(mine);
  // One byte more than the capacity of 16.
  mine.value->byteSize = 17;
  EXPECT_EQ(created.value->enqueue(*mine.value).code(), AudioStatus::kInvalidBuffer);

  AudioSession::sharedInstance().failNext("OutputQueue::start", -66681);
  EXPECT_EQ(created.value->start().code(), -66681);
  // A refused start must leave both the queue and the engine stopped, and the next start must
  // work.
  EXPECT_FALSE(created.value->isRunning());
  EXPECT_FALSE(AudioEngine::shared().running());
  EXPECT_TRUE(created.value->start());

  created.value->dispose();
  EXPECT_FALSE(AudioEngine::shared().running());
  EXPECT_EQ(created.value->start().code(), AudioStatus::kDisposed);
}

// Driving the main loop plays the audio, while the callbacks wait until the test runs the other
// loop. That lets the test destroy the queue between the posting of a fill and its turn.
TEST_F(OutputQueueTest, FillsRunOnTheQueuesOwnLoopAndNoneAfterDispose) {
  RunLoop own;   // a loop nobody drives but this test
  int fills = 0;
  std::vector<bool> running;
  auto created = OutputQueue::create(AudioFormat::s16(44100, 2), [&](OutputQueue&, QueueBuffer&) { ++fills; }, &own);
  ASSERT_TRUE(created);
  auto listening = created.value->addRunningListener([&](bool on) { running.push_back(on); });
  std::vector<QueueBuffer*> buffers;
  for (int i = 0; i < 2; ++i) {
    auto b = created.value->allocateBuffer(kStep * 4);
    ASSERT_TRUE(b);
    fillConstant(*b.value, kStep, 1);
    ASSERT_TRUE(created.value->enqueue(*b.value));
  }
  ASSERT_TRUE(created.value->start());
  RunLoop::main().advance(0.01);
  EXPECT_EQ(fills, 0);                    // posted to the queue's loop, not the main one
  EXPECT_TRUE(running.empty());
  own.runUntilIdle();
  // One buffer has played, so there is one fill, and the start's true arrives in the same run.
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(running, std::vector<bool>{true});

  RunLoop::main().advance(0.01);          // the second buffer has played: its fill is posted ...
  created.value.reset();                  // ... and the queue goes first
  own.runUntilIdle();
  // The posted fill still runs as a task but finds its queue gone, so the count stays at 1.
  EXPECT_EQ(fills, 1);
}

}  // namespace
}  // namespace platform::media
