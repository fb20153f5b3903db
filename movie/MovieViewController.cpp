/*
 * Runs a partner's web site inside one screen, from the token request to the way home. getToken
 * stores the token and calls loadHome, which puts it into the home address; from then on the web
 * view's callbacks drive the screen. A partner link replaces linkParameters_, which feeds the
 * order summary and later gives reloadWithRedirectUrl its return address. Failures that must be
 * told end in alertAndLeave, whose confirm button goes back to the root screen.
 */
#include "movie/MovieViewController.h"

#include "app/ui/HudExt.h"
#include "movie/MovieInfoViewController.h"
#include "movie/MovieOperations.h"
#include "movie/MovieWebFlow.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/device/Device.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

namespace {

constexpr const char* kMoviePageLog = "MovieViewController";

}  // namespace

void MovieViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  const auto& screen = platform::Device::screen().bounds;
  webView_ = platform::ui::WebView::create(platform::ui::Rect{0, 0, screen.width, screen.height - 20});
  webView_->setScalesPageToFit(true);
  webView_->setDelegate(std::weak_ptr<platform::ui::WebViewDelegate>(platform::sharedSelf(this)));
  view()->addSubview(webView_);
  // Comes last because the answer leads to loadHome, which needs webView_ to exist.
  getToken();
}

void MovieViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
}

void MovieViewController::viewWillDisappear(bool animated) {
  NVXViewController::viewWillDisappear(animated);
  // The bar belongs to the navigation controller, not to this screen, so what viewWillAppear hid
  // must be shown again or the next screen would come up without it.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
  // Only the page's own spinner: a prompt still telling something (an expired login told as the
  // way home begins) stays for its time.
  HudExt::hideSpinners(true);
}

// Without a usable partner address getToken raises the alert and loadHome returns silently, so the
// user is told once.
void MovieViewController::reload() {
  getToken();
  loadHome();
}

void MovieViewController::reloadWithRedirectUrl(bool paid) {
  const std::string back = platform::json::textOnly(linkParameters_, "merchantURL").value_or("");
  if (back.empty()) return reload();
  webView_->loadRequest(platform::ui::WebRequest{back + "&payResult=" + (paid ? "1" : "0")});
}

void MovieViewController::getToken() {
  const auto base = MovieWebFlow::partnerBase();
  if (!base) {
    platform::log::warning(kMoviePageLog, "the movie partner's site is not an HTTPS address");
    return alertAndLeave(kLeaveAlertTag, platform::Strings::localized("NetworkConnectionFailed"), false);
  }
  // The answer may come after the user has left; the weak pointer then yields nothing and the
  // reply is dropped.
  auto weak = platform::weakSelf(this);
  MovieOperations::partnerToken(*base, platform::toSecs(platform::clock().wallNow().time_since_epoch()), [weak](Reply<std::string> reply) {
    auto screen = weak.lock();
    if (!screen) return;
    if (reply.isOk()) {
      screen->token_ = reply.data();
      return screen->loadHome();
    }
    if (!reply.shouldPrompt()) return;  // cancelled: nobody waits for the page
    // The operation words every failure: the partner's refusal, or what its answer lacked.
    const std::string message =
        reply.text().empty() ? platform::Strings::localized("NetworkConnectionFailed") : reply.text();
    screen->alertAndLeave(kLeaveAlertTag, message, false);
  });
}

void MovieViewController::loadHome() {
  const auto base = MovieWebFlow::partnerBase();
  if (!base) return;
  webView_->loadRequest(platform::ui::WebRequest{MovieOperations::partnerHomeAddress(*base, token_)});
}

bool MovieViewController::webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                                 platform::ui::WebNavigationType) {
  // Ordinary pages return before linkParameters_ is touched, so the pay link's return address
  // survives browsing in between.
  if (!MovieWebFlow::isPartnerLink(request.url)) return true;
  linkParameters_ = MovieWebFlow::dictionaryFromQuery(request.url);
  const std::string host = MovieWebFlow::partnerLinkHost(request.url);
  auto navigation = navigationController();
  if (host == "back" && navigation) {
    navigation->pop(true);
  } else if (host == "pay" && navigation) {
    // The summary is built from the parameters just stored and gets a weak way back to this
    // screen, so it does not keep the screen alive.
    auto summary = std::make_shared<MovieInfoViewController>(linkParameters_);
    summary->setMovieController(platform::weakSelf(this));
    navigation->push(summary, true);
  }
  // The site's own links load as well; the engine's failure to open them is ignored.
  return true;
}

void MovieViewController::webViewDidStartLoad(platform::ui::WebView&) {
  // Taking down earlier spinners first leaves a single one up when several loads start in a row.
  HudExt::hideSpinners(true);
  HudExt::show();
}

// A load that ended takes its spinner down at once, without a fade.
void MovieViewController::webViewDidFinishLoad(platform::ui::WebView& webView) {
  HudExt::hideSpinners(false);
  // A server's error page arrives as a load that succeeded, so it can only be told by its text, as
  // in "HTTP Status 404 - /x".
  if (MovieWebFlow::isServerErrorPage(webView.pageText())) {
    alertAndLeave(kServerErrorAlertTag, kServerErrorMessage, false);
  }
}

void MovieViewController::webViewDidFailLoad(platform::ui::WebView& webView, const platform::ui::WebError& error) {
  HudExt::hideSpinners(false);
  // Only a lost network is answered; the site's own links and other failures pass silently.
  if (error.code != platform::ui::WebErrorCode::CannotConnect) return;
  // With an earlier page to return to, the user may cancel and stay; without one the alert offers
  // only the way home.
  if (webView.canGoBack()) {
    alertAndLeave(kNoNetworkAlertTag, kNoNetworkMessage, true);
  } else {
    alertAndLeave(kLeaveAlertTag, kNoNetworkMessage, false);
  }
}

void MovieViewController::alertAndLeave(int tag, const std::string& message, bool offersCancel) {
  auto alert = offersCancel ? platform::ui::AlertView::create("提示", message, std::string("取消"), {"确定"})
                            : platform::ui::AlertView::create("提示", message, std::string("确定"));
  alert->setTag(tag);
  auto weak = platform::weakSelf(this);
  alert->setOnClicked([weak, offersCancel](platform::ui::AlertView&, int index) {
    auto screen = weak.lock();
    // With two buttons, cancel is index 0 and confirm is 1, so only 1 leaves. With a single button
    // any click leaves.
    if (!screen || (offersCancel && index != 1)) return;
    if (auto navigation = screen->navigationController()) navigation->popToRoot(true);
  });
  alert->show();
}

}  // namespace nvx
