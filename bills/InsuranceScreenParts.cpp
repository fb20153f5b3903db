/*
 * Turns a failed reply into the message the user sees and puts the progress indicator over the
 * navigation controller's view. The data and prompt helpers all end in promptFailure, so the
 * choice of words is made in one place; the indicator helpers do nothing for a screen outside a
 * navigation controller.
 */
#include "bills/InsuranceScreenParts.h"

#include "net/ServerTextFailure.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"

namespace nvx::insurance {

const platform::Json* dataOrPrompt(NVXViewController& screen, const Reply<platform::Json>& reply) {
  promptFailure(screen, reply);
  // The pointer leads into the reply, so use it only while the reply lives.
  return reply.isOk() ? &reply.data() : nullptr;
}

std::string refusalText(const Reply<platform::Json>& reply) { return refusalText(reply.text()); }

std::string refusalText(const std::string& serverText) {
  return serverText.empty() ? platform::Strings::localized("Error_Unknown") : serverText;
}

void promptFailure(NVXViewController& screen, const Reply<platform::Json>& reply) {
  if (!reply.shouldPrompt()) return;
  // A reply that came and cannot be read (a gateway's page) keeps its own words: it is no failed
  // connection.
  if (reply.isRefused()) return screen.showPrompt(refusalText(reply));
  // Refusals have returned above, which leaves two cases: no connection, told in the client's
  // words, or an unusable reply with its own text.
  screen.showPrompt(ServerTextFailure::isConnectionFailure(reply) ? platform::Strings::localized("NetWord_Failed")
                                                                  : reply.text());
}

void showIndicator(platform::ui::ViewController& screen, bool animated) {
  if (auto navigation = screen.navigationController()) platform::ui::Hud::showOn(*navigation->view(), animated, screen);
}

void showIndicatorSoon(const std::shared_ptr<platform::ui::ViewController>& screen, std::function<bool()> waiting,
                       bool animated) {
  std::weak_ptr<platform::ui::ViewController> weak = screen;
  platform::dispatchMain([weak, waiting = std::move(waiting), animated] {
    // Both conditions are tested when the block runs, not when it is posted: by then the screen
    // may be gone or its reply already handled, and an indicator shown late would have nobody to
    // hide it.
    auto s = weak.lock();
    if (s && waiting()) showIndicator(*s, animated);
  });
}

void hideIndicators(platform::ui::ViewController& screen, bool animated) {
  if (auto navigation = screen.navigationController()) platform::ui::Hud::hideAll(*navigation->view(), animated);
}

}  // namespace nvx::insurance
