// What the request layer shows, done by the screens' module: the window's spinner, the re-login
// alert of the asynchronous road (NVXResponseErrorHandler) and the expired login of the
// synchronous road (the login screen at once, or the re-login alert). The client installs it at
// start; tests of screens that talk to the server install it in their fixtures.
#pragma once

namespace nvx {

// Installs the request layer's UI hooks (NetUiHooks). Main thread.
void installNetUiHooks();

// Takes the spinners on the window and on the application's navigation view away, not their
// text prompts, and a chooser popped up over everything (a lottery game's options): the screens
// that put them up were just left for another road (a calling app, a push), and the chooser's
// window would hide that road. Their requests still end and are judged, and a payment in doubt
// still gets its page. Main thread.
void hideWhatLeftScreensPutUp();

}  // namespace nvx
