/*
 * Reads and sets the calling thread's affinity mask through Linux scheduler calls, keeping no
 * state of its own.
 */
#include "platform/foundation/Cores.h"

#include <sched.h>

namespace platform::cores {

std::vector<int> allowed() {
  std::vector<int> cores;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return cores;
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &set)) cores.push_back(core);
  }
  return cores;
}

bool keepThreadOn(int core) {
  if (core < 0 || core >= CPU_SETSIZE) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  // On Linux, 0 names the calling thread, not the whole process.
  return ::sched_setaffinity(0, sizeof one, &one) == 0;
}

int keepThreadWhereItRuns() {
  // A failed query gives an empty list, so it ends here too, like a thread already limited to one
  // core.
  if (allowed().size() < 2) return -1;
  const int core = ::sched_getcpu();
  // If the thread has moved since sched_getcpu, setting the mask brings it back to `core`.
  return core >= 0 && keepThreadOn(core) ? core : -1;
}

}  // namespace platform::cores
