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

// Runs a bundled script (found beside the checkout's resources folder) line by line, noting the
// top screen's class each time it changes in passed and handing it to each after every line.
// False when the script cannot be read.
inline bool runBundledScript(Simulator& simulator, const std::string& name, std::vector<std::string>& passed,
                             const std::function<void(const std::string& top)>& each = {}) {
  const platform::Path path = platform::Sandbox::resourcesNearExecutable().parent_path() / "sim" / "scripts" / name;
  std::ifstream script(path);
  if (!script) return false;
  std::string line;
  int number = 0;
  std::vector<std::string> wrongMarks;
  while (std::getline(script, line)) {
    ++number;
    const bool more = simulator.perform(line);
    // Every mark of the screen now shown names its view and would reach it.
    platform::ui::Inspector inspector;
    for (const auto& [view, mark] : addressedViews(inspector)) {
      if (mark.empty()) continue;
      if (const std::string wrong = simulator.checkMark(mark, *view); !wrong.empty()) {
        wrongMarks.push_back(name + ":" + std::to_string(number) + ": " + wrong);
      }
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
