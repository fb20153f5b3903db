// The main of every test executable: before and after each test the whole process is reset, so
// tests never see each other's single objects, threads, timers or files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Cores.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SanitizerReports.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/ThreadActivity.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/Testing.h"

namespace platform::testing {

namespace {

// The per-process folder that holds one sandbox per test; removed at exit (by this process, not
// by a forked child).
Path gBase;
pid_t gOwner = 0;
int gSandboxes = 0;

void installFreshClock(ResetKind kind) {
  auto fresh = std::make_shared<VirtualClock>();
  if (kind == ResetKind::Restart) {
    // A new run starts later than the old one, never back at the default date.
    if (VirtualClock* old = virtualClock()) fresh->setWall(old->wallNow());
  }
  installClock(std::move(fresh));
}

void onReset(ResetKind kind) {
  installFreshClock(kind);
  if (kind == ResetKind::Fresh) {
    Path previous = Sandbox::root();
    Path next = gBase / ("t" + std::to_string(++gSandboxes));
    Sandbox::init(next);
    Sandbox::setBundle({});
    if (previous != next && previous.parent_path() == gBase) fs::removeTree(previous);
  } else {
    Sandbox::init(Sandbox::root());
  }
}

// The calling thread becomes the main thread (a loop made by a stray thread meanwhile is dropped).
void bindMainLoop() {
  if (!RunLoop::main().isMainThread()) {
    Process::current().forget<RunLoop>();
    RunLoop::main();
  }
}

// Keys the string table lacks, looked up by a test's screens: the raw key would show on a phone.
std::vector<std::string> gRawKeys;
// Pictures the resources lack, asked for by a test's screens: an empty place on a phone.
std::vector<std::string> gMissingPictures;

class ResetListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    Process::current().reset(ResetKind::Fresh);
    bindMainLoop();
  }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    Process::current().reset(ResetKind::Fresh);  // joins the test's threads, drops its objects
    for (const auto& key : Strings::takeMissingKeys()) {
      gRawKeys.push_back(std::string(test.test_suite_name()) + "." + test.name() + " looked up \"" + key + "\"");
    }
    for (const auto& name : Bundle::takeMissingPictures()) {
      gMissingPictures.push_back(std::string(test.test_suite_name()) + "." + test.name() + " asked for \"" + name + "\"");
    }
  }
};

}  // namespace

void restart() {
  Process::current().reset(ResetKind::Restart);
  bindMainLoop();
}

Path sandboxRoot() { return Sandbox::root(); }

bool noThreadLeft() {
  auto limit = std::chrono::steady_clock::now() + kHangGuard;
  while (ThreadActivity::liveCount() != 0) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

namespace {

// Test folders go to the machine's RAM file system unless TMPDIR names a place. They never need
// to outlive a power cut, while on a disk every atomic write of the client (temp file, fsync,
// rename: the commit journal, the statistics, the defaults) waits for the disk to flush, most of a
// millisecond each and many on a busy machine. The client's code runs the same on either.
void preferMemoryForTestFolders() {
  if (const char* chosen = std::getenv("TMPDIR"); chosen && *chosen) return;
  constexpr const char* kMemory = "/dev/shm";
  // A container's RAM file system can be a few dozen megabytes: a full one would fail writes
  // that a disk takes, so it is used only with room to spare.
  constexpr unsigned long long kRoomNeeded = 512ull << 20;
  struct statvfs room {};
  if (!fs::isDirectory(kMemory) || ::access(kMemory, W_OK | X_OK) != 0 || ::statvfs(kMemory, &room) != 0 ||
      static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < kRoomNeeded) {
    return;
  }
  ::setenv("TMPDIR", kMemory, 1);
}

}  // namespace

#if defined(__SANITIZE_THREAD__)
// The crash handler's tests fork this threaded process and let the child start threads of its
// own. ThreadSanitizer refuses threads after a threaded fork unless told otherwise; the child uses
// none of the parent's threads, and the options of TSAN_OPTIONS still come after these.
extern "C" const char* __tsan_default_options() { return "die_after_fork=0"; }
#endif

namespace {

// Under the ThreadSanitizer gate, this process's reports go to a folder of its own from before
// any other constructor of the program runs (one could start a thread that races).
[[gnu::constructor(101)]] void placeReportsFirst() { placeSanitizerReports(); }

// The ThreadSanitizer gate's proof that it sees this program's races (scripts/tsan-gate runs each
// program once with NVX_TSAN_PLANTED_RACE set and expects a report): two threads write one counter
// without any order between them. Nothing happens unless asked.
volatile int gPlantedRaceCounter = 0;

void plantRaceIfAsked() {
  if (const char* asked = std::getenv("NVX_TSAN_PLANTED_RACE"); !asked || !*asked) return;
  std::thread other([] { gPlantedRaceCounter = gPlantedRaceCounter + 1; });
  gPlantedRaceCounter = gPlantedRaceCounter + 1;
  other.join();
}

int runAll(int argc, char** argv) {
  // A test program runs beside many others, its threads handing work to one another at every
  // step: on one core, it leaves the others' cores to them (platform/foundation/Cores.h). Its
  // threads, and the programs it starts, stay where the system first placed it.
  cores::keepThreadWhereItRuns();
  plantRaceIfAsked();
  ::testing::InitGoogleMock(&argc, argv);
  ignoreSigpipe();
  preferMemoryForTestFolders();
  // A death test re-runs this binary in a child that dies without cleaning up: it works below
  // the parent's folder, which the parent removes at the end.
  if (const char* parentBase = std::getenv("NVX_TEST_PARENT_BASE"); parentBase && *parentBase) {
    gBase = Path(parentBase) / ("child-" + std::to_string(::getpid()));
    fs::mkdirs(gBase);
  } else {
    gBase = Sandbox::makeTempRoot("nvx-test-");
    ::setenv("NVX_TEST_PARENT_BASE", gBase.string().c_str(), 1);
  }
  gOwner = ::getpid();
  Sandbox::init(gBase / "t0");
  installClock(std::make_shared<VirtualClock>());
  Process::current().addResetHook("platform.testing", onReset);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
  int rc = RUN_ALL_TESTS();
  if (!gRawKeys.empty()) {
    for (const auto& line : gRawKeys) std::fprintf(stderr, "string table lacks a key: %s\n", line.c_str());
    rc = 1;
  }
  if (!gMissingPictures.empty()) {
    for (const auto& line : gMissingPictures) std::fprintf(stderr, "resources lack a picture: %s\n", line.c_str());
    rc = 1;
  }
  Process::current().reset(ResetKind::Fresh);
  if (::getpid() == gOwner) fs::removeTree(gBase);
  return rc;
}

}  // namespace

}  // namespace platform::testing

int main(int argc, char** argv) { return platform::testing::runAll(argc, argv); }
