#include "platform/foundation/ThreadRegistry.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/foundation/Clock.h"

namespace platform {

namespace {

// Process-wide by nature (they track OS threads); every counter returns to zero once the
// tracked threads are joined, so a reset leaves nothing behind.
std::mutex gThreadRegistryMutex;
std::condition_variable gChanged;
uint64_t gEpoch = 1;
std::map<uint64_t, int> gBusy;  // epoch -> busy units begun in it
int gBusyTotal = 0;
std::atomic<bool> gStopping{false};

std::mutex gHandoffMutex;
std::condition_variable gHandoff;

// What a tracked thread shows of itself to a report of busy threads.
struct Shown {
  std::string name;
  std::atomic<pid_t> tid{0};
  std::atomic<uint64_t> busy{0};  // its busy unit's epoch, 0 while it holds none
};

// One body run on a kept thread. `done` turns true (and is notified) once the body has returned and
// its captures are gone; the thread then waits for its next body.
struct Tracked {
  std::shared_ptr<std::atomic<bool>> done;
  std::shared_ptr<Shown> shown;
};

// Threads whose body ended wait here for the next one instead of ending: a walk of the simulator
// resets its process dozens of times and its client starts a thread for every statistics record,
// every HTTP client and every audio session; making and ending each OS thread cost more than the
// work most of them do. A kept thread holds no busy unit and counts as no live thread while it
// waits. Never destroyed, as the threads waiting on it outlive every static.
struct Spare {
  std::mutex mutex;
  std::condition_variable wake;
  std::function<void()> run;  // the next body, handed over by start()
};
constexpr size_t kMaxSpares = 32;
std::mutex gSparesMutex;
std::vector<Spare*>& gSpares = *new std::vector<Spare*>;

// The loop of a kept thread: runs what it is handed, then offers itself for the next body (or
// ends when enough threads are already waiting).
void keptThread(Spare* self, std::function<void()> first) {
  std::function<void()> run = std::move(first);
  for (;;) {
    run();
    run = nullptr;
    {
      std::lock_guard<std::mutex> lock(gSparesMutex);
      if (gSpares.size() >= kMaxSpares) {
        delete self;
        return;
      }
      gSpares.push_back(self);
    }
    std::unique_lock<std::mutex> lock(self->mutex);
    self->wake.wait(lock, [self] { return self->run != nullptr; });
    run = std::move(self->run);
    self->run = nullptr;
  }
}

// Runs body on a kept thread that waits for one, else on a new thread.
void runOnThread(std::function<void()> body) {
  Spare* spare = nullptr;
  {
    std::lock_guard<std::mutex> lock(gSparesMutex);
    if (!gSpares.empty()) {
      spare = gSpares.back();
      gSpares.pop_back();
    }
  }
  if (spare) {
    {
      std::lock_guard<std::mutex> lock(spare->mutex);
      spare->run = std::move(body);
    }
    spare->wake.notify_one();
    return;
  }
  auto* fresh = new Spare;
  std::thread(keptThread, fresh, std::move(body)).detach();
}
std::mutex gThreadsMutex;
// Never destroyed: the threads may still run at exit (see exitCleanly), and the list outlives them.
std::vector<Tracked>& gThreads = *new std::vector<Tracked>;

// At exit: ask every tracked thread to stop and wait a short grace period for their bodies to end
// (one blocked in the kernel cannot be waited for, and the process is ending anyway).
void exitCleanly() {
  gStopping.store(true, std::memory_order_release);
  { std::lock_guard<std::mutex> lock(gHandoffMutex); }
  gHandoff.notify_all();
  interruptClocks();
  ThreadRegistry::notifyAll();
  std::vector<Tracked> threads;
  {
    std::lock_guard<std::mutex> lock(gThreadsMutex);
    threads.swap(gThreads);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  for (auto& t : threads) {
    while (!t.done->load() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

std::once_flag gExitHook;

thread_local bool tTracked = false;
thread_local uint64_t tBusy = 0;
thread_local Shown* tShown = nullptr;

void setBusy(uint64_t unit) {
  tBusy = unit;
  if (tShown) tShown->busy.store(unit, std::memory_order_relaxed);
}

}  // namespace

void ThreadRegistry::start(std::string name, std::function<void()> body, bool busy) {
  std::call_once(gExitHook, [] { std::atexit(exitCleanly); });
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto shown = std::make_shared<Shown>();
  shown->name = name;
  {
    std::lock_guard<std::mutex> lock(gThreadsMutex);
    // The unit is the thread's from its start, not from when the thread first runs, and it begins
    // as the thread joins the list: a report of busy threads (which reads both under this lock)
    // names the thread even while it waits to be scheduled, never counts it as a queued job.
    const uint64_t unit = busy ? beginBusy() : 0;
    shown->busy.store(unit, std::memory_order_relaxed);
    // Forget bodies that already ended so a long run does not pile them up.
    std::erase_if(gThreads, [](const Tracked& t) { return t.done->load(); });
    runOnThread([name = std::move(name), body = std::move(body), unit, done, shown]() mutable {
      std::string shortName = name.substr(0, 15);  // the kernel keeps 15 characters
      pthread_setname_np(pthread_self(), shortName.c_str());
      shown->tid.store(::gettid(), std::memory_order_relaxed);
      tTracked = true;
      tShown = shown.get();
      setBusy(unit);
      body();
      body = nullptr;  // captures go while the thread still counts as busy
      if (tBusy) endBusy(tBusy);
      setBusy(0);
      tShown = nullptr;
      tTracked = false;
      done->store(true);
      done->notify_all();
    });
    gThreads.push_back(Tracked{done, std::move(shown)});
  }
}

uint64_t ThreadRegistry::beginBusy() {
  std::lock_guard<std::mutex> lock(gThreadRegistryMutex);
  ++gBusy[gEpoch];
  ++gBusyTotal;
  return gEpoch;
}

void ThreadRegistry::endBusy(uint64_t epoch) {
  {
    std::lock_guard<std::mutex> lock(gThreadRegistryMutex);
    auto it = gBusy.find(epoch);
    if (it == gBusy.end()) return;
    if (--it->second == 0) gBusy.erase(it);
    --gBusyTotal;
  }
  gChanged.notify_all();
}

uint64_t ThreadRegistry::newEpoch() {
  std::lock_guard<std::mutex> lock(gThreadRegistryMutex);
  return ++gEpoch;
}

uint64_t ThreadRegistry::currentEpoch() {
  std::lock_guard<std::mutex> lock(gThreadRegistryMutex);
  return gEpoch;
}

int ThreadRegistry::busyCount() {
  std::lock_guard<std::mutex> lock(gThreadRegistryMutex);
  return gBusyTotal;
}

namespace {
int busySinceLocked(uint64_t epoch) {
  int n = 0;
  for (auto it = gBusy.lower_bound(epoch); it != gBusy.end(); ++it) n += it->second;
  return n;
}
}  // namespace

int ThreadRegistry::busySince(uint64_t epoch) {
  std::lock_guard<std::mutex> lock(gThreadRegistryMutex);
  return busySinceLocked(epoch);
}

bool ThreadRegistry::currentIsTracked() { return tTracked; }

void ThreadRegistry::setCurrent(bool tracked, uint64_t busyEpoch) {
  tTracked = tracked;
  setBusy(busyEpoch);
}

uint64_t ThreadRegistry::currentBusy() { return tBusy; }

void ThreadRegistry::currentBlocks() {
  if (!tTracked || !tBusy) return;
  endBusy(tBusy);
  setBusy(0);
}

void ThreadRegistry::currentWakes(uint64_t adoptedEpoch) {
  if (!tTracked) {
    if (adoptedEpoch) endBusy(adoptedEpoch);
    return;
  }
  if (tBusy) {
    // Already busy (it blocked while idle and was woken): keep one unit.
    if (adoptedEpoch) endBusy(adoptedEpoch);
    return;
  }
  setBusy(adoptedEpoch ? adoptedEpoch : beginBusy());
}

bool ThreadRegistry::waitQuiet(uint64_t epoch, const std::function<bool()>& extra,
                               std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(gThreadRegistryMutex);
  return gChanged.wait_for(lock, limit, [&] { return busySinceLocked(epoch) == 0 || (extra && extra()); });
}

bool ThreadRegistry::waitAlone(const std::function<bool()>& alsoQuiet, std::chrono::milliseconds limit) {
  const uint64_t mine = tBusy;
  std::unique_lock<std::mutex> lock(gThreadRegistryMutex);
  return gChanged.wait_for(lock, limit, [&] {
    if (gStopping.load(std::memory_order_acquire)) return true;
    // The calling thread's own unit is among those counted.
    return (mine == 0 || busySinceLocked(mine) <= 1) && (!alsoQuiet || alsoQuiet());
  });
}

std::string ThreadRegistry::describeBusy(uint64_t epoch) {
  std::string text;
  int named = 0;
  int units = 0;
  {
    std::lock_guard<std::mutex> lock(gThreadsMutex);
    units = busySince(epoch);
    for (const auto& t : gThreads) {
      uint64_t busy = t.shown->busy.load(std::memory_order_relaxed);
      if (t.done->load() || busy == 0 || busy < epoch) continue;
      if (named++) text += ", ";
      const pid_t tid = t.shown->tid.load(std::memory_order_relaxed);
      text += "\"" + t.shown->name + "\" (thread " + (tid ? std::to_string(tid) : std::string("not started yet")) + ")";
    }
  }
  // The rest are jobs queued for the worker pool that no thread has taken yet.
  int queued = units - named;
  if (queued > 0) text += (named ? ", and " : "") + std::to_string(queued) + " queued job(s) no worker has taken";
  return text.empty() ? "none now" : text;
}

void ThreadRegistry::notifyAll() {
  { std::lock_guard<std::mutex> lock(gThreadRegistryMutex); }
  gChanged.notify_all();
}

std::mutex& ThreadRegistry::handoffMutex() { return gHandoffMutex; }
std::condition_variable& ThreadRegistry::handoffCondition() { return gHandoff; }

bool ThreadRegistry::stopping() { return gStopping.load(std::memory_order_acquire); }

void ThreadRegistry::stopAndJoin() {
  gStopping.store(true, std::memory_order_release);
  for (;;) {
    // Wake everything that may be waiting: hand-offs, clock sleepers, the loop's waiters.
    { std::lock_guard<std::mutex> lock(gHandoffMutex); }
    gHandoff.notify_all();
    interruptClocks();
    notifyAll();

    std::vector<Tracked> threads;
    {
      std::lock_guard<std::mutex> lock(gThreadsMutex);
      threads.swap(gThreads);
    }
    if (threads.empty()) break;
    for (auto& t : threads) t.done->wait(false);
  }
  gStopping.store(false, std::memory_order_release);
}

int ThreadRegistry::liveThreads() {
  std::lock_guard<std::mutex> lock(gThreadsMutex);
  int n = 0;
  for (auto& t : gThreads) n += t.done->load() ? 0 : 1;
  return n;
}

}  // namespace platform
