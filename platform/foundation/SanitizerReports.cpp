#include "platform/foundation/SanitizerReports.h"

#if defined(__SANITIZE_THREAD__)
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#endif

namespace platform {

#if defined(__SANITIZE_THREAD__)

namespace {

// "<this process's folder>/tsan", the sanitizer adding ".<id>"; a forked child's adds ".fork<n>".
char gReportPrefix[PATH_MAX];
// Forks this process made, counted by every thread that forks: each child gets its own number.
std::atomic<unsigned> gReportForks{0};
// The number of the fork the calling thread is making. The child is a copy of that thread alone,
// so it reads the number its own fork took, whatever other threads fork meanwhile.
thread_local unsigned tReportFork = 0;

void takeForkNumber() { tReportFork = gReportForks.fetch_add(1, std::memory_order_relaxed); }

// In the child of a threaded process: nothing but copying and the sanitizer's own call.
void placeForkedChildReports() {
  constexpr char kFork[] = ".fork";
  char digits[16];
  size_t count = 0;
  unsigned n = tReportFork;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  size_t end = ::strnlen(gReportPrefix, sizeof gReportPrefix);
  if (end + sizeof kFork + count > sizeof gReportPrefix) return;  // the parent's name, as before
  std::memcpy(gReportPrefix + end, kFork, sizeof kFork - 1);
  end += sizeof kFork - 1;
  while (count > 0) gReportPrefix[end++] = digits[--count];
  gReportPrefix[end] = '\0';
  __sanitizer_set_report_path(gReportPrefix);
}

}  // namespace

void placeSanitizerReports() {
  const char* dir = std::getenv("NVX_TSAN_REPORT_DIR");
  if (!dir || !*dir) return;
  std::string folder = std::string(dir) + "/" + program_invocation_short_name + "-XXXXXX";
  if (!::mkdtemp(folder.data()) ||
      std::snprintf(gReportPrefix, sizeof gReportPrefix, "%s/tsan", folder.c_str()) >= static_cast<int>(sizeof gReportPrefix)) {
    std::fprintf(stderr, "cannot make a folder for ThreadSanitizer's reports in %s\n", dir);
    std::exit(1);
  }
  __sanitizer_set_report_path(gReportPrefix);
  ::pthread_atfork(takeForkNumber, nullptr, placeForkedChildReports);
}

#else

void placeSanitizerReports() {}

#endif

}  // namespace platform
