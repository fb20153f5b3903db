// nvx-sim: runs the client on the real clock in a home folder (a fresh temporary one unless
// --sandbox names one), beside the stand-ins of its servers and readers, and performs a user's
// actions from a script file or standard input.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <iostream>
#include <string>

#include "client/ClientMain.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SanitizerReports.h"
#include "sim/ExploreCommand.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"

namespace {

// Under the ThreadSanitizer gate (the README demos' test runs the simulator), its reports go to a
// folder of its own, as a test program's do, from before any other constructor runs.
[[gnu::constructor(101)]] void placeReportsFirst() { platform::placeSanitizerReports(); }

constexpr const char* kUsage =
    "usage: nvx-sim [--sandbox DIR] [--script FILE] [--reader MODEL]\n"
    "       nvx-sim --check SCRIPT [--reader MODEL] [--verbose] | --explore ... | --minimize SCRIPT ...\n"
    "       nvx-sim --help\n";

int usage() {
  std::cerr << kUsage;
  return 2;
}

// What a newcomer needs to start: the options, the explorer's commands and the environment a run
// reads (sim/README.md holds the actions a script may take).
int help() {
  std::cout << kUsage
            << "\n"
               "Runs the client beside local stand-ins of its servers and card readers, and performs a user's\n"
               "actions from a script, or from standard input without one (the actions: sim/README.md).\n"
               "\n"
               "  --sandbox DIR    the client's home folder, kept after the run (a fresh temporary one by default)\n"
               "  --script FILE    the actions, one a line; the run stops at the first that fails\n"
               "  --reader MODEL   the simulated audio reader the session pays with: 0001, 0002, 0003 to 0006,\n"
               "                   0008 (without it the Wi-Fi reader box pays)\n"
               "  --check SCRIPT   replays a script with the explorer's checks after every line, with --reader\n"
               "                   as a plain run takes it; exits 0 when nothing is found, 3 with a finding, 4\n"
               "                   when a line names nothing on screen\n"
               "  --explore, --minimize\n"
               "                   the explorer's walks and the cutting of a finding's script (sim/README.md,\n"
               "                   \"The explorer\"; their options: sim/ExploreCommand.h)\n"
               "\n"
               "Environment:\n"
               "  NVX_SIM_CLOCK=virtual       the client's time passes only as the script lets it (its waits):\n"
               "                              a whole script in a few seconds\n"
               "  NVX_SIM_BOX_DELAY_MS=N      each write of the reader box reaches the phone N/2 to N ms of\n"
               "                              real time late, as on a busy machine: a run goes the same\n"
               "  NVX_STANDIN_WIRE_LOG=FILE   the stand-ins' request log: every request they receive is appended\n"
               "                              to FILE as one JSON line (method, path, query and form fields in\n"
               "                              their order), to compare two runs request by request\n"
               "                              (tools/wire-log.py); PINs, tracks, passwords and card\n"
               "                              numbers are masked\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The explorer and the replay of its findings set up their own sessions.
  if (argc > 1 && nvx::sim::isExploreCommand(argv[1])) return nvx::sim::exploreMain(argc, argv);
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return help();
  std::string sandbox;
  std::string script;
  std::string reader;   // the audio reader the session pays with; the Wi-Fi box when none
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sandbox") == 0 && i + 1 < argc) {
      sandbox = argv[++i];
    } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
      script = argv[++i];
    } else if (std::strcmp(argv[i], "--reader") == 0 && i + 1 < argc) {
      reader = argv[++i];
    } else {
      return usage();
    }
  }
  // The script is read whole before anything starts: a folder, a missing file or one without a
  // single action would otherwise run nothing and report success.
  std::istringstream scriptText;
  if (!script.empty()) {
    auto text = nvx::sim::readScript(script);
    if (!text) {
      std::cerr << "nvx-sim: " << text.error() << "\n";
      return 2;
    }
    scriptText.str(*text);
  }

  // NVX_SIM_CLOCK=virtual runs the client's time only as the script lets it pass (its waits), as
  // the tests do: a whole script in a few seconds (the demo test runs every demo so).
  if (const char* clock = std::getenv("NVX_SIM_CLOCK"); clock && std::string_view(clock) == "virtual") {
    platform::installClock(std::make_shared<platform::VirtualClock>());
  }
  const bool temporary = sandbox.empty();
  const platform::Path home = temporary ? platform::Sandbox::makeTempRoot("nvx-sim-") : platform::Path(sandbox);
  std::cout << "nvx-sim: home " << home.string() << "\n";
  platform::Sandbox::init(home);

  int status = 0;
  {
    nvx::sim::SimStandins standins;
    if (!reader.empty() && !standins.hasReader(reader)) {
      std::cerr << "nvx-sim: no simulated reader of model " << reader << " (0001, 0002, 0003 to 0006, 0008)\n";
      status = 2;
    } else if (auto started = standins.start(); !started) {
      std::cerr << "nvx-sim: " << started.message() << "\n";
      status = 2;
    } else {
      std::cout << "nvx-sim: main API " << standins.mainApi().apiBaseAddress() << ", statistics "
                << standins.statistics().statisticsBaseAddress() << ", probe " << standins.probe().probeAddress()
                << ", reader box on the loopback network\n";
      nvx::sim::Simulator simulator(std::cout, &standins);
      simulator.startClientOnFirstAction([home] { nvx::startClient(home); });
      simulator.setStopOnFailure(!script.empty());
      if (!reader.empty()) simulator.setReader(reader, standins.readerName(reader));
      const int failures = script.empty() ? simulator.run(std::cin) : simulator.run(scriptText);
      status = failures == 0 ? 0 : 1;
    }
    std::cout.flush();
  }
  // The client's threads (audio engine, statistics, requests) are stopped and joined, and its
  // files are left complete, before the process ends.
  platform::Process::current().reset(platform::ResetKind::Restart);
  if (temporary) {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  return status;
}
