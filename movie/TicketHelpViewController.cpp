#include "movie/TicketHelpViewController.h"

#include "app/ui/DownloadServerConfig.h"

namespace nvx {

void TicketHelpViewController::viewDidLoad() {
  setTitle(kTitle);
  // The page is the service's own: it comes over the verified connection as its other pages do.
  setRemoteUrl(DownloadServerConfig::current().securePageUrl(kHelpPath));
  NVXBaseProtocolViewController::viewDidLoad();
}

}  // namespace nvx
