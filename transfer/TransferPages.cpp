/*
 * Fills the transfer's text pages when their views load. Three of them give the base protocol page
 * a business id or an address on the download server before its own loading step runs. The
 * agreement page instead owns a web view and fills it from a server query.
 */
#include "transfer/TransferPages.h"

#include "app/ui/BusiDescOperations.h"
#include "app/ui/DownloadServerConfig.h"
#include "app/ui/ServerTextPage.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;

void FeeRuleViewController::viewDidLoad() {
  // The id is read once, here, so setBusid() must be called before the view loads.
  setBussinessId(busid_);
  NVXBaseProtocolViewController::viewDidLoad();
  setTitle(Strings::localized("收费规则"));
}

void TransferFeeRuleViewController::viewDidLoad() {
  setTitle(Strings::localized("收费规则"));
  setRemoteUrl(DownloadServerConfig::current().securePageUrl(kPath));
  NVXBaseProtocolViewController::viewDidLoad();
}

void TransferProtocolViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("服务协议"));
  webview_ = platform::ui::WebView::create(view()->bounds());
  webview_->setScalesPageToFit(true);
  view()->addSubview(webview_);
  startLoad();
}

void TransferProtocolViewController::startLoad() {
  auto weak = platform::weakSelf(this);
  BusiDescOperations::queryBusiDesc(kBusid, [weak](Reply<std::optional<std::string>> reply) {
    auto screen = weak.lock();
    // The reply can come after the page was left, and its text is then dropped.
    if (!screen || !screen->webview_) return;
    // An empty description leaves the page empty; a failed one says why.
    if (auto text = ServerTextPage::textOrTell(*screen, reply)) screen->webview_->loadHTMLString(*text);
  });
}

void TransferBigProtocolViewController::viewDidLoad() {
  setTitle(Strings::localized("大额转账服务协议"));
  setRemoteUrl(DownloadServerConfig::current().securePageUrl(kPath));
  NVXBaseProtocolViewController::viewDidLoad();
}

}  // namespace nvx
