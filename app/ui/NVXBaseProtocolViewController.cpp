/*
 * Fills a web page from up to four sources, applied one after another when the view loads. The
 * local ones come first and the server's description last, because its reply arrives later and
 * replaces the page.
 */
#include "app/ui/NVXBaseProtocolViewController.h"

#include "core/text/TextExt.h"
#include "app/ui/BusiDescOperations.h"
#include "app/ui/ServerTextPage.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

std::shared_ptr<NVXBaseProtocolViewController> NVXBaseProtocolViewController::create() {
  return std::make_shared<NVXBaseProtocolViewController>();
}

void NVXBaseProtocolViewController::viewDidLoad() {
  NVXBaseWebViewController::viewDidLoad();
  if (!text::isEmpty(nativeHtmlName_)) {
    // A missing or unreadable file gives no text.
    contentString_.clear();
    // The name takes precedence over text set by the caller, which was cleared above. Bytes that
    // are not valid UTF-8 count as unreadable, so the page then falls to the address or the
    // business code.
    if (auto path = text::mainBundlePath(nativeHtmlName_)) {
      if (auto bytes = platform::fs::read(platform::Path(*path)); bytes && platform::isValidUtf8(*bytes)) {
        contentString_ = std::move(*bytes);
      }
    }
  }
  if (!text::isEmpty(contentString_)) webView()->loadHTMLString(contentString_);
  if (!text::isEmpty(remoteUrl_)) setUrl(remoteUrl_);
  requestBussinessDescription();
}

void NVXBaseProtocolViewController::requestBussinessDescription() {
  if (text::isEmpty(bussinessId_)) return;
  // A weak reference, so a pending request does not keep a closed screen alive; a late reply finds
  // nothing to lock and is dropped.
  auto weak = platform::weakSelf(this);
  BusiDescOperations::queryBusiDesc(bussinessId_, [weak](Reply<std::optional<std::string>> reply) {
    auto screen = weak.lock();
    if (!screen || !screen->webView()) return;
    // The page a failure leaves empty says why, or the user reads a blank agreement as the agreement.
    auto text = ServerTextPage::textOrTell(*screen, reply);
    // Loads even when there is no text, so a page from an earlier source does not stay up as if it
    // were the description.
    screen->webView()->loadHTMLString(text ? *text : "");
  });
}

}  // namespace nvx
