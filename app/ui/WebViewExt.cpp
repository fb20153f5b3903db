/*
 * Builds a web view in the client's look, sized from the device's screen and already loading the
 * given HTML when it is returned.
 */
#include "app/ui/WebViewExt.h"

#include "app/ui/ColorExt.h"
#include "platform/device/Device.h"

namespace nvx {

namespace {

constexpr int kWebViewFlexibleWidth = 1 << 1;
constexpr int kWebViewFlexibleHeight = 1 << 4;

}  // namespace

std::shared_ptr<platform::ui::WebView> WebViewExt::businessDescWebView(std::string html) {
  const auto& screen = platform::Device::screen().bounds;
  // On a screen of 320 x 480 this gives 290 x 300: margins of 15 on both sides, 55 above and 125
  // below.
  auto web = platform::ui::WebView::create(platform::ui::Rect{15, 55, screen.width - 30, screen.height - 180});
  web->setAutoresizingMask(kWebViewFlexibleWidth | kWebViewFlexibleHeight);
  web->setBackgroundColor(ColorExt::defaultPageViewBgColor());
  web->setTag(kBusinessDescTag);
  web->loadHTMLString(std::move(html));
  return web;
}

}  // namespace nvx
