/*
 * Answers questions about tracked threads by asking ThreadRegistry, keeping no state here.
 */
#include "platform/foundation/ThreadActivity.h"

#include "platform/foundation/ThreadRegistry.h"

namespace platform {

bool ThreadActivity::othersBusyInCurrentStep() {
  // Zero means the caller holds no busy unit, so the answer is false without counting the others.
  const uint64_t mine = ThreadRegistry::currentBusy();
  // The calling thread's own unit is among those counted.
  return mine != 0 && ThreadRegistry::busySince(mine) > 1;
}

bool ThreadActivity::waitForOthersInCurrentStep(const std::function<bool()>& alsoQuiet,
                                                std::chrono::milliseconds limit) {
  return ThreadRegistry::waitAlone(alsoQuiet, limit);
}

int ThreadActivity::liveCount() { return ThreadRegistry::liveThreads(); }

}  // namespace platform
