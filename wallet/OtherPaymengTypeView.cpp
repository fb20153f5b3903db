#include "wallet/OtherPaymengTypeView.h"

#include "core/text/UrlEscaping.h"

namespace nvx {

void OtherPaymengTypeView::initWithtitle(std::string title, const std::string& url) {
  setTitle(std::move(title));
  if (auto safe = text::escapesUTF8Url(url)) setRemoteUrl(*safe);
}

}  // namespace nvx
