#include "wallet/OtherPaymengTypeView.h"

#include "core/text/UrlEscaping.h"

namespace nvx {

void OtherPaymengTypeView::initWithtitle(std::string title, const std::string& url) {
  setTitle(std::move(title));
  // The page makes the address safe as it loads it, once: made safe here too, an escape in it
  // ("%E8") would reach the server escaped again ("%25E8").
  if (text::escapesUTF8Url(url)) setRemoteUrl(url);
}

}  // namespace nvx
