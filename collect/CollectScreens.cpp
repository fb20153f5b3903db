#include "collect/CollectScreens.h"

#include "core/shell/ScreenRegistry.h"

namespace nvx::collect {

namespace {

template <class Screen>
[[maybe_unused]] void add() {
  ScreenRegistry::shared().add(Screen::kClassName, [] { return Screen::create(); });
}

}  // namespace

void registerScreens() {}

}  // namespace nvx::collect
