#include "movie/MovieScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "movie/SelectSeatViewController.h"

namespace nvx::movie {

void registerScreens() { registerScreen<SelectSeatViewController>(); }

}  // namespace nvx::movie
