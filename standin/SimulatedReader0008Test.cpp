// The simulated 0008 reader's power: what it forgets when the phone stops playing, and what it
// keeps when the next buffer of the same run only comes late.
#include "standin/SimulatedReader0008.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioEngine.h"

namespace standin {
namespace {

// One hardware buffer of the phone's power tone on the right channel, nothing on the left.
void powerBuffer(SimulatedReader0008& reader) {
  const std::vector<float> left(441, 0.0f);
  const std::vector<float> right(441, 0.9f);
  reader.hear(left, right, SimulatedReader0008::kRate);
}

// A stream that plays nothing: starting it while none runs begins a new run of the engine.
struct SilentStream : platform::media::AudioEngine::Stream {
  double rate() const override { return SimulatedReader0008::kRate; }
  void process(const float*, float*, float*, size_t) override {}
};

// A starved engine thread on a loaded machine brings the next buffer of a run long after the last
// one: the phone never stopped playing, so the reader stays powered (an armed card read stays
// armed). Only when the phone stopped and played again after a while was the power gone.
TEST(SimulatedReader0008Test, OnlyANewRunAfterAGapIsAPowerLoss) {
  SimulatedReader0008 reader;
  powerBuffer(reader);
  ASSERT_TRUE(reader.isPowered());
  platform::RunLoop::main().advance(0.5);
  powerBuffer(reader);
  EXPECT_TRUE(reader.isPowered()) << "a late buffer of the same run";

  auto& engine = platform::media::AudioEngine::shared();
  auto stream = std::make_shared<SilentStream>();
  ASSERT_TRUE(engine.start(stream).isOk());
  engine.stop(stream.get());
  platform::RunLoop::main().advance(0.5);
  powerBuffer(reader);
  EXPECT_FALSE(reader.isPowered()) << "the phone stopped playing and started again after a while";
  powerBuffer(reader);
  EXPECT_TRUE(reader.isPowered()) << "powered again by the new run's tone";
}

}  // namespace
}  // namespace standin
