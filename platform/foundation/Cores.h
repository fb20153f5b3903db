// Which processor cores a thread runs on.
//
// A process of this system hands work between its threads all the time: the run loop, the HTTP
// thread and, in tests and in the simulator, the stand-in servers answer one another step by
// step. Spread over several cores, each hand-off wakes a thread on another core; on a virtual
// machine such a wake-up costs far more than the work it hands over. A process that runs beside
// others (a test among many, a walk among a walk's children) does less work in all when its
// threads share one core, and the other cores go to the other processes.
#pragma once
#include <vector>

namespace platform::cores {

// The cores the calling thread may run on, in ascending order (empty when the system does not say).
std::vector<int> allowed();

// Keeps the calling thread on `core`; the threads it starts and the processes it spawns from now on
// inherit the choice. False when the system refuses it (the thread then runs where it may).
bool keepThreadOn(int core);

// Keeps the calling thread on the core it is running on now, when it may run on more than one; the
// core, or -1 when it is left as it was. Called first thing in a process's main, before any thread
// starts, it keeps the whole process there.
int keepThreadWhereItRuns();

}  // namespace platform::cores
