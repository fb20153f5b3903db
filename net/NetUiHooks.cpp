/*
 * Passes the request layer's calls on to the installed screen hooks, and answers for a hook that
 * is not there. One set of hooks sits in the process's shared state; install replaces it, and the
 * other calls look up their hook there at the moment of use. The spinner calls may come from any
 * thread and go through onMain, while the expired-login calls assert the main thread. The
 * ServerReply overload only picks the code and the text, then joins the other one.
 */
#include "net/NetUiHooks.h"

#include <atomic>

#include "core/shell/MainThread.h"
#include "net/ServerReply.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"

namespace nvx {

namespace {

struct HooksState {
  NetUiHooks hooks;
};

// Spinner tokens are never reused in a run: a late hide cannot reach a later request's spinner.
// Any thread takes one.
struct SpinnerTokens {
  // Atomic because several threads may take a token at once. The count starts at 0 and is raised
  // before it is read, so the first token is 1.
  std::atomic<NetUiHooks::SpinnerToken> last{0};
};

NetUiHooks& installed() { return platform::Process::current().shared<HooksState>().hooks; }

void onMain(std::function<void()> work) {
  // On the main thread the work is done before onMain returns; from another thread it is only
  // queued, so it must not capture references to the caller's locals.
  if (platform::RunLoop::main().isMainThread()) {
    work();
  } else {
    platform::dispatchMain(std::move(work));
  }
}

}  // namespace

const NetUiHooks& NetUiHooks::current() { return installed(); }

void NetUiHooks::install(NetUiHooks hooks) {
  assertMainThread("NetUiHooks::install");
  // Replaces the whole set: a hook left empty here switches off the one installed before.
  installed() = std::move(hooks);
}

NetUiHooks::SpinnerToken NetUiHooks::showSpinner() {
  // The token is taken on the calling thread, so it can be returned while the show itself is still
  // queued.
  const SpinnerToken token = ++platform::Process::current().shared<SpinnerTokens>().last;
  onMain([token] {
    if (const auto& hook = installed().showWindowSpinner) hook(token);
  });
  return token;
}

void NetUiHooks::hideSpinner(SpinnerToken token) {
  onMain([token] {
    if (const auto& hook = installed().hideWindowSpinner) hook(token);
  });
}

bool NetUiHooks::expiredLoginTakenOver(const std::shared_ptr<platform::ui::ViewController>& screen) {
  assertMainThread("NetUiHooks::expiredLoginTakenOver");
  const auto& hook = installed().handleExpiredLogin;
  return hook ? hook(screen) : false;
}

std::shared_ptr<platform::ui::ViewController> NetUiHooks::screenInFront() {
  assertMainThread("NetUiHooks::screenInFront");
  const auto& hook = installed().frontScreen;
  return hook ? hook() : nullptr;
}

void NetUiHooks::onMainLoop(std::function<void()> work) { onMain(std::move(work)); }

void NetUiHooks::promptExpiredLogin(const std::string& words) {
  assertMainThread("NetUiHooks::promptExpiredLogin");
  if (const auto& hook = installed().promptExpiry) hook(words);
}

bool NetUiHooks::expiredLoginShownOn(std::string_view code, const std::string& message,
                                     const std::shared_ptr<platform::ui::ViewController>& screen,
                                     std::weak_ptr<LoginViewControllerDelegate> delegate) {
  assertMainThread("NetUiHooks::expiredLoginShownOn");
  const auto& hook = installed().expiredLoginOnScreen;
  if (!hook) {
    platform::log::warning("NetUiHooks", "expired login with no screens to show it on");
    return true;
  }
  return hook(code, message, screen, std::move(delegate));
}

bool NetUiHooks::expiredLoginShownOn(const ServerReply& reply, const std::shared_ptr<platform::ui::ViewController>& screen,
                                     std::weak_ptr<LoginViewControllerDelegate> delegate) {
  // An empty or blank text says nothing: the alert would stand without a message.
  std::optional<std::string> text = reply.envelope ? reply.envelope->errMsg() : std::nullopt;
  if (text && isBlankServerText(*text)) text.reset();
  return expiredLoginShownOn(reply.status.retCode(), text.value_or(platform::Strings::localized("TokenEffectiveness")),
                             screen, std::move(delegate));
}

}  // namespace nvx
