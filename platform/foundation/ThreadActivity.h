// What code outside platform/foundation may ask about the threads the process tracks (the worker
// pool, operation queues, Thread::detach threads). The bookkeeping itself stays internal.
#pragma once
#include <chrono>
#include <functional>

namespace platform {

class ThreadActivity {
 public:
  // On the virtual clock, threads woken at the same instant run together as one step. True when
  // the calling tracked thread is busy and some other tracked thread is busy in the same step
  // (or a later one) and has not yet finished it, i.e. slept, waited on the clock or ended.
  // False on a thread that holds no busy unit (the main thread, an idle or untracked thread).
  static bool othersBusyInCurrentStep();

  // Blocks the calling tracked thread (real time, at most limit) until othersBusyInCurrentStep()
  // is false and alsoQuiet() holds, or the process is stopping its threads: woken when another
  // unit ends, when the main loop runs or drops a timer and when a task is posted to it, never by
  // looking again and again. alsoQuiet may only read the main run loop. False when the limit
  // passed first.
  static bool waitForOthersInCurrentStep(const std::function<bool()>& alsoQuiet, std::chrono::milliseconds limit);

  // Tracked threads whose body has not returned yet. A thread that has just returned is counted
  // for a moment longer; a process reset joins them all and leaves zero.
  static int liveCount();
};

}  // namespace platform
