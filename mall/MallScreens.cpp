#include "mall/MallScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "mall/MallCartInfoViewController.h"
#include "mall/MallChooseSizeViewController.h"
#include "mall/MallThemeViewController.h"

namespace nvx::mall {

namespace {

template <class Screen>
void add() {
  ScreenRegistry::shared().add(Screen::kClassName, [] { return Screen::create(); });
}

}  // namespace

void registerScreens() {
  add<MallThemeViewController>();
  add<MallChooseSizeViewController>();
  add<MallCartInfoViewController>();
}

}  // namespace nvx::mall
