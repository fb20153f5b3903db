// The home subsystem's theme refresh, which the shared action object starts. The home screens
// register it; until they do, nothing is asked.
#pragma once

#include "core/shell/FeatureRegistry.h"

namespace nvx {

class MainTheme {
 public:
  virtual ~MainTheme() = default;
  // Asks the server for the current theme and downloads what changed, for the next start.
  virtual void updateMainTheme() {}
};

}  // namespace nvx
