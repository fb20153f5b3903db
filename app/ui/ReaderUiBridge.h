// What the reader layer shows, done by the screens' module: the brief text prompt (HudExt), the
// navigation stacks the model chooser goes on and off, and telling the reader's screen interfaces
// from a screen handle. The client installs it at start; tests of screens that use the reader hub
// install it in their fixtures.
#pragma once

namespace nvx {

// Installs the reader layer's UI hooks (reader::ReaderUiHooks). Main thread.
void installReaderUiHooks();

}  // namespace nvx
