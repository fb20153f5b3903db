#include "records/RecordsScreens.h"

#include "core/shell/ScreenRegistry.h"

namespace nvx::records {

namespace {

template <class Screen>
[[maybe_unused]] void add() {
  ScreenRegistry::shared().add(Screen::kClassName, [] { return Screen::create(); });
}

}  // namespace

void registerScreens() {}

}  // namespace nvx::records
