// Runs the bundled simulator scripts in tests, checking every mark the screens show on the way.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/shell/AppServices.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "sim/Addresses.h"
#include "sim/Simulator.h"

namespace nvx::sim {

// The folder of the bundled scripts, found beside the checkout's resources folder.
inline platform::Path bundledScriptsFolder() {
  return platform::Sandbox::resourcesNearExecutable().parent_path() / "sim" / "scripts";
}

// Runs a bundled script line by line, noting the top screen's class each time it changes in
// passed and handing it to each after every line. After each line every mark of the screen then
// shown is played back in a rehearsal (Simulator::rehearse): it must act on the view it marks.
// False when the script cannot be read.
inline bool runBundledScript(Simulator& simulator, const std::string& name, std::vector<std::string>& passed,
                             const std::function<void(const std::string& top)>& each = {}) {
  std::ifstream script(bundledScriptsFolder() / name);
  if (!script) return false;
  std::string line;
  int number = 0;
  std::vector<std::string> wrongMarks;
  std::string played;   // the screen whose marks were played back last
  while (std::getline(script, line)) {
    ++number;
    const bool more = simulator.perform(line);
    // Every mark of the screen now shown, played back, acts on the view it marks (a screen
    // unchanged since the last line was played back then).
    platform::ui::Inspector inspector;
    if (std::string screen = inspector.render(); screen != played) {
      // Marked again before each mark: a rehearsal scrolls to its view and back, and a list may
      // then hold other cells for its rows.
      for (size_t at = 0;; ++at) {
        const auto marks = addressedViews(inspector);
        if (at >= marks.size()) break;
        const auto& [view, mark] = marks[at];
        if (mark.empty()) continue;
        if (const std::string wrong = simulator.rehearse(mark, *view); !wrong.empty()) {
          wrongMarks.push_back(name + ":" + std::to_string(number) + ": " + wrong);
        }
      }
      played = inspector.render();
    }
    auto nav = AppServices::current().navigationController();
    if (nav && nav->topViewController()) {
      const std::string top = nav->topViewController()->className();
      if (passed.empty() || passed.back() != top) passed.push_back(top);
      if (each) each(top);
    }
    if (!more) break;
  }
  EXPECT_TRUE(wrongMarks.empty()) << ::testing::PrintToString(wrongMarks);
  return true;
}

}  // namespace nvx::sim
