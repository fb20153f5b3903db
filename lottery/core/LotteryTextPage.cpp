/*
 * Turns a notice reply into a loaded page or an alert; true means the reply was good, even when it
 * had no html to load.
 */
#include "lottery/core/LotteryTextPage.h"

#include "lottery/core/LotteryWidgets.h"
#include "net/ServerTextFailure.h"

namespace nvx::lottery {

bool LotteryTextPage::showOrTell(const Reply<LotteryNotice>& reply, platform::ui::WebView& box) {
  if (!reply.isOk()) {
    if (auto why = ServerTextFailure::why(reply)) AlertManager::alertMessage(*why);
    return false;
  }
  const LotteryNotice& notice = reply.data();
  if (notice.html) box.loadHTMLString(*notice.html, notice.address);
  return true;
}

}  // namespace nvx::lottery
