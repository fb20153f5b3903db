/*
 * Shows a titled page whose body is HTML text fetched from the server. Loading the view lays out
 * the heading, the frame and an empty web view first, then starts the request, whose reply fills
 * the web view later.
 */
#include "traffic/TVIntroViewController.h"

#include "app/ui/ServerTextPage.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "traffic/TrafficOperations.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

TVIntroViewController::~TVIntroViewController() {
  if (request_) request_->cancelRequest();
}

void TVIntroViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  const std::string title = Strings::localized("交罚办理业务说明");
  setTitle(title);
  const auto& screen = platform::Device::screen().bounds;
  auto heading = platform::ui::Label::create(Rect{16, 5, 200, 50}, title);
  heading->setFont(platform::ui::Font::system(18));
  heading->setBackgroundColor(Color::clear());
  view()->addSubview(heading);
  auto picture = platform::ui::Image::named("webview_frame_bg");
  auto frame = platform::ui::ImageView::create(picture ? std::optional(picture->resizable({10, 10, 10, 10})) : picture);
  // The web view below sits 5 points inside this frame on each side: on a screen 320 wide the
  // frame spans 10 to 310 and the web view 15 to 305.
  frame->setFrame(Rect{10, 50, screen.width - 20, screen.height - 170});
  view()->addSubview(frame);
  webView_ = platform::ui::WebView::create(Rect{15, 55, screen.width - 30, screen.height - 180});
  webView_->setTag(kWebViewTag);
  webView_->setBackgroundColor(view()->backgroundColor());
  view()->addSubview(webView_);

  std::weak_ptr<TVIntroViewController> weak = platform::weakSelf(this);
  // The callback holds the screen weakly, so a reply that arrives after the screen is gone stops
  // at the lock and touches no view.
  request_ = TrafficOperations::getBusinessDescription([weak](Reply<std::optional<std::string>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Once answered, the request is dropped, so the destructor has nothing left to cancel.
    self->request_.reset();
    // A list without a text leaves the page empty; a failure says why.
    auto text = ServerTextPage::textOrTell(*self, reply);
    if (!text) return;
    self->content_ = *text;
    self->webView_->loadHTMLString(self->content_);
  });
}

}  // namespace nvx
