// nvx-sim's explorer commands:
//
//   nvx-sim --explore [--seed N | --seeds A-B | --seeds-in-turn] [--every N] [--seeds-a-process N]
//           [--children N] [--seconds S] [--steps K] [--road NAME] [--findings DIR] [--known DIR]
//           [--min-reach PERCENT] [--min-open-reach PERCENT] [--min-walked PERCENT]
//           [--minimize-seconds S]
//       walks the client on its own on the virtual clock, every Nth seed from A to B (or until S
//       seconds have passed), each walk with a fresh client, in child processes of up to N walks
//       each (default 1; the seeds of one road share a child), up to --children
//       of them at once (default 1): a crash or a sanitizer's report ends only its walk, whose
//       lines are cut in processes of their own, and the next walk goes on in a new child. A
//       finding is cut to the shortest script that still finds it and written to DIR (unless a
//       script in the known folders already finds the same kind on the same screen). Prints a
//       line per seed with its steps per second and the run's so far (process starts included),
//       then the screens reached and those never reached, with the reason where one is known, the
//       money forms of the commit table the walks completed (sim/FormsCompleted.h), and the
//       requests of the roads with the ways each was refused
//       (sim/RefusalLedger.h). Exits 1 on a new finding, a road that no longer shows what it
//       promises, below a floor of the screens reached (by a user's walk, among those a user can
//       open, or shown by any walk, the closed ones presented included), and on every fault of
//       the roads' requests against sim/road-requests.txt (a listed request not sent, one sent
//       that it lacks, a listed pair walked and not refused with the user told); with
//       --seeds-in-turn also on a fault of the list as a whole and on a money form a user can
//       open that no walk completed, or confirmed again.
//   nvx-sim --explore --learn-roads [FILE] [--steps K] [--children N]
//       walks each road's learning walk and writes what each sent to the checkout's
//       sim/road-requests.txt (or FILE, a relative one of the checkout's), wherever it runs; writes
//       nothing and exits 1 when a walk found something, a road stopped early or was not learnt.
//   nvx-sim --check SCRIPT [--reader MODEL] [--verbose] [--trace FILE] [--reach FILE]
//       replays a script with the explorer's checks after every line, in a process of its own
//       (paying with the simulated audio reader MODEL, as a plain run's --reader, when given):
//       exits 0 when nothing is found, 3 with the finding printed
//       ("finding<TAB>kind<TAB>screen<TAB>detail"; a crash or a sanitizer's report of the replay
//       is one too), 4 when a line names nothing on screen before the end: the replay stops there
//       and prints it ("stopped<TAB>N<TAB>line"), as the script no longer goes where it went.
//   nvx-sim --minimize SCRIPT [--findings DIR] [--minimize-seconds S]
//       cuts a script that finds a fault (one written by hand, say) to the shortest that still
//       finds the same kind on the same screen, written to DIR; exits 1 when it finds one.
//
// A finding's script begins with comment lines: "# finding: <kind> on <screen>", its detail, and
// "# open" while the fault is not mended (the suite then expects the script to find it still).
#pragma once
#include "sim/ExploreChild.h"

namespace nvx::sim {

// Whether the first argument names an explorer command.
bool isExploreCommand(const char* argument);
// Runs the command; the process's exit status.
int exploreMain(int argc, char** argv);

}  // namespace nvx::sim
