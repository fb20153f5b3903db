/*
 * Sets up the agreement page while it is constructed: the title, then the remote address, built
 * from the agreement path by the download server configuration current at that moment.
 */
#include "app/ui/WalletProtocolViewController.h"

#include "app/ui/DownloadServerConfig.h"

namespace nvx {

WalletProtocolViewController::WalletProtocolViewController() {
  setTitle(kTitle);
  setRemoteUrl(DownloadServerConfig::current().securePageUrl(kAgreementPath));
}

std::shared_ptr<WalletProtocolViewController> WalletProtocolViewController::create() {
  return std::make_shared<WalletProtocolViewController>();
}

}  // namespace nvx
