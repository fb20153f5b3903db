#include "transfer/TransferPages.h"

#include "app/ui/BusiDescOperations.h"
#include "app/ui/DownloadServerConfig.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;

void FeeRuleViewController::viewDidLoad() {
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
    // A failed or empty description leaves the page empty; a refused one says why, or the user
    // reads a blank page as the agreement.
    if (screen && reply.shouldPrompt() && !reply.text().empty()) screen->showPrompt(reply.text());
    if (!screen || !screen->webview_ || !reply.isOk() || !reply.data()) return;
    screen->webview_->loadHTMLString(*reply.data());
  });
}

void TransferBigProtocolViewController::viewDidLoad() {
  setTitle(Strings::localized("大额转账服务协议"));
  setRemoteUrl(DownloadServerConfig::current().securePageUrl(kPath));
  NVXBaseProtocolViewController::viewDidLoad();
}

}  // namespace nvx
