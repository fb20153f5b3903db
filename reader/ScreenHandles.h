// The reader layer knows screens only as handles: it keeps and passes them, and reaches them
// through ScreenRegistry and the hooks the screens' module installs (ReaderUiHooks), never through
// the screen classes themselves.
#pragma once

namespace platform::ui {
class NavigationController;
class ViewController;
}  // namespace platform::ui
