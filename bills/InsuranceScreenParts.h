// What the insurance screens share: a reply's data or its refusal shown, and the progress
// indicator they show over their navigation controller's view
// while a request runs. A screen that sends its request while its view loads shows it on the next
// turn of the main loop: the push installs the screen's view in the navigation view after the
// view has loaded, and clears that view of anything else put over it meanwhile.
#pragma once
#include <functional>
#include <memory>

#include "app/ui/NVXViewController.h"
#include "bills/InsuranceOperations.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/ViewController.h"

namespace nvx::insurance {

// The reply's data, when the server answered "0000"; a failure is shown as promptFailure shows it
// (nothing after an expired login or a cancellation).
const platform::Json* dataOrPrompt(NVXViewController& screen, const Reply<platform::Json>& reply);
// A refusal's text (the server's, else "Error_Unknown").
std::string refusalText(const Reply<platform::Json>& reply);
std::string refusalText(const std::string& serverText);
// Whether the server answered "0000", for a typed reply; a failure is shown as promptFailure shows it
// (the user waited under the indicator for it).
// A failed reply shown on the screen: a refusal's text, "NetWord_Failed" when no answer came, the
// request layer's words for a reply that came and cannot be used; nothing after an expired login
// or a cancellation.
void promptFailure(NVXViewController& screen, const Reply<platform::Json>& reply);
template <class T>
bool okOrPrompt(NVXViewController& screen, const Reply<T>& reply) {
  if (!reply.isOk()) promptFailure(screen, reply.template failureAs<platform::Json>());
  return reply.isOk();
}

// Shows the indicator now.
void showIndicator(platform::ui::ViewController& screen, bool animated);
// Shows it on the next turn of the main loop, when the screen still lives and waiting() holds.
void showIndicatorSoon(const std::shared_ptr<platform::ui::ViewController>& screen, std::function<bool()> waiting,
                       bool animated);
// Hides every indicator over the navigation controller's view.
void hideIndicators(platform::ui::ViewController& screen, bool animated);

}  // namespace nvx::insurance
