/*
 * Drives a MixerGraph against a simulated peer plugged into the jack and checks what that peer
 * hears and what the microphone callback receives. The fixture puts constant levels on the left of
 * input 0 and the right of input 1, so a sample on either side shows which input it came from and
 * how it was scaled. Time moves when a test advances the main run loop, which stands in for the
 * hardware clock.
 */
#include "platform/media/MixerGraph.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioEngine.h"
#include "platform/media/AudioFormat.h"
#include "platform/media/AudioSession.h"
#include "platform/media/Jack.h"
#include "platform/media/testing/LoopbackPeer.h"

namespace platform::media {
namespace {

// The graph of family 0008: the command signal on the left of input 0, a power tone on the right
// of input 1, the microphone as mono blocks.
class MixerGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The peer speaks a constant 0.25, which the microphone callback sees as 8192 (0.25 x 32768).
    peer->speakLevel(0.25f);
    Jack::shared().plug(peer);
    ASSERT_TRUE(graph.setRender(0, [this](int16_t* l, int16_t*, size_t n) {
      ++calls[0];
      // 16384 of 32768 is 0.5 on the left; the right stays at the zero it arrived with.
      for (size_t i = 0; i < n; ++i) l[i] = 16384;
    }));
    ASSERT_TRUE(graph.setRender(1, [this](int16_t*, int16_t* r, size_t n) {
      ++calls[1];
      for (size_t i = 0; i < n; ++i) r[i] = -8192;
    }));
    ASSERT_TRUE(graph.setMicCallback([this](const int16_t* mono, size_t n) {
      EXPECT_TRUE(AudioEngine::onEngineThread());
      mic.insert(mic.end(), mono, mono + n);
    }));
    ASSERT_TRUE(graph.initialize());
  }

  // One hardware buffer; what the peer heard last (left, right).
  std::pair<float, float> playOneBuffer() {
    EXPECT_TRUE(graph.start());
    // At 44.1 kHz, 0.01 s is 441 frames, one hardware buffer. The last sample heard is enough
    // because the levels are constant.
    RunLoop::main().advance(0.01);
    EXPECT_TRUE(graph.stop());
    return {peer->heardLeft().back(), peer->heardRight().back()};
  }

  std::shared_ptr<LoopbackPeer> peer = std::make_shared<LoopbackPeer>();
  MixerGraph graph{44100, 2};
  int calls[2] = {0, 0};
  std::vector<int16_t> mic;
};

TEST_F(MixerGraphTest, InputsMixWithTheirEnableAndVolumes) {
  struct Case {
    const char* what;
    std::function<void(MixerGraph&)> set;
    float left, right;
  };
  // The settings add up, since the cases share one graph: the third hears 0.5 x 0.5 (input 0) x
  // 0.5 (output) = 0.125 on the left. Reordering the cases changes the expected values.
  const Case cases[] = {
      {"both inputs", [](MixerGraph&) {}, 0.5f, -0.25f},
      {"input 0 at 0.5", [](MixerGraph& g) { ASSERT_TRUE(g.setInputVolume(0, 0.5f)); }, 0.25f, -0.25f},
      {"output at 0.5", [](MixerGraph& g) { ASSERT_TRUE(g.setOutputVolume(0.5f)); }, 0.125f, -0.125f},
      {"input 1 off", [](MixerGraph& g) { ASSERT_TRUE(g.setInputEnabled(1, false)); }, 0.125f, 0.0f},
      {"input 0 off too", [](MixerGraph& g) { ASSERT_TRUE(g.setInputEnabled(0, false)); }, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    c.set(graph);
    auto [l, r] = playOneBuffer();
    EXPECT_FLOAT_EQ(l, c.left) << c.what;
    EXPECT_FLOAT_EQ(r, c.right) << c.what;
  }
  // Input 0 is switched off for the last of the five buffers, input 1 for the last two.
  EXPECT_EQ(calls[0], 4);   // a disabled input is not asked to render
  EXPECT_EQ(calls[1], 3);
}

TEST_F(MixerGraphTest, TheMicrophoneArrivesAsMonoBlocks) {
  ASSERT_TRUE(graph.start());
  EXPECT_TRUE(graph.running());
  RunLoop::main().advance(0.02);
  ASSERT_TRUE(graph.stop());
  EXPECT_FALSE(graph.running());
  // 0.02 s at 44.1 kHz is 882 mono samples, collected from two blocks.
  ASSERT_EQ(mic.size(), 882u);
  EXPECT_EQ(mic.front(), 8192);
  EXPECT_EQ(mic.back(), 8192);
}

TEST_F(MixerGraphTest, ParametersOfMissingInputsAndEarlyStartsFail) {
  EXPECT_EQ(graph.setInputEnabled(2, true).code(), AudioStatus::kInvalidElement);
  EXPECT_EQ(graph.setInputVolume(-1, 1.0f).code(), AudioStatus::kInvalidElement);
  EXPECT_EQ(graph.setRender(2, {}).code(), AudioStatus::kInvalidElement);
  AudioSession::sharedInstance().failNext("MixerGraph::setOutputVolume", -10878);
  EXPECT_EQ(graph.setOutputVolume(0.3f).code(), -10878);
  // The refused call leaves the default volume of 1.0 in place.
  EXPECT_FLOAT_EQ(graph.outputVolume(), 1.0f);

  MixerGraph fresh(44100, 2);
  EXPECT_EQ(fresh.start().code(), AudioStatus::kUninitialized);
  EXPECT_FALSE(fresh.running());
}

}  // namespace
}  // namespace platform::media
