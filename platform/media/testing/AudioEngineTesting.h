// Test-only: what tests may read of the audio engine beyond its public calls.
#pragma once
#include <chrono>
#include <optional>

#include "platform/media/AudioEngine.h"

namespace platform::testing {

class AudioEngineTesting {
 public:
  // The processor time the engine thread of the current run has used (its own clock, not the
  // process's: other threads and a loaded machine do not show in it); none while no thread runs.
  static std::optional<std::chrono::nanoseconds> threadCpuTime(const media::AudioEngine& engine) {
    return engine.threadCpuTime();
  }
};

}  // namespace platform::testing
