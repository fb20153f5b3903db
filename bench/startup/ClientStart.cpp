// The client's own start, for bench/startup-bench: what nvx-client does from exec (the same
// libraries, mapped and relocated) to its first screen laid out, then out — no stand-in runs, so
// its requests fail on their own time, after the screen. Home: a fresh temporary folder.
#include <filesystem>
#include <iostream>

#include "client/ClientMain.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Inspector.h"

int main() {
  const platform::Path home = platform::Sandbox::makeTempRoot("nvx-client-start-");
  nvx::startClient(home);
  platform::RunLoop::main().runUntilIdle();
  const std::string screen = platform::ui::Inspector().render();
  std::cout << screen;
  platform::Process::current().reset(platform::ResetKind::Restart);
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return screen.empty() ? 1 : 0;
}
