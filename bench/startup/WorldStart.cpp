// The world's start, for bench/startup-bench: what nvx-sim starts beside the client (its
// stand-ins of the servers and its simulated readers), started and stopped with no client.
// Home: a fresh temporary folder.
#include <filesystem>
#include <iostream>

#include "platform/foundation/Sandbox.h"
#include "sim/SimStandins.h"

int main() {
  const platform::Path home = platform::Sandbox::makeTempRoot("nvx-world-start-");
  platform::Sandbox::init(home);
  int status = 0;
  {
    nvx::sim::SimStandins standins;
    if (auto started = standins.start(); !started) {
      std::cerr << "world-start: " << started.message() << "\n";
      status = 1;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return status;
}
