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

int usage() {
  std::cerr << "usage: nvx-sim [--sandbox DIR] [--script FILE] [--reader MODEL]\n"
               "       nvx-sim --explore ... | --check SCRIPT (sim/ExploreCommand.h)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The explorer and the replay of its findings set up their own sessions.
  if (argc > 1 && nvx::sim::isExploreCommand(argv[1])) return nvx::sim::exploreMain(argc, argv);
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
      nvx::startClient(home);
      nvx::sim::Simulator simulator(std::cout, &standins);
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
