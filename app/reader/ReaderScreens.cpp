/*
 * Registers the two card-reader screens by type; it has to run before either is looked up by name.
 */
#include "app/reader/ReaderScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "app/reader/SwiperCardHelpViewController.h"
#include "app/reader/SwiperInvalidViewController.h"

namespace nvx::reader::ui {

void registerScreens() {
  registerScreen<SwiperInvalidViewController>();
  registerScreen<SwiperCardHelpViewController>();
}

}  // namespace nvx::reader::ui
