// The traffic fines' business description: the server's text of business "172" in a framed web
// view. A reply without a text leaves the page empty; a failed request says why.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXViewController.h"
#include "net/NetService.h"
#include "platform/ui/WebView.h"

namespace nvx {

class TVIntroViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "TVIntroViewController";
  static constexpr int kWebViewTag = 101;

  // A request still running is cancelled; its completion finds no screen.
  ~TVIntroViewController() override;
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::shared_ptr<platform::ui::WebView>& webView() const { return webView_; }
  // The description last shown ("aContent").
  const std::string& content() const { return content_; }

 private:
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<NetService> request_;
  std::string content_;
};

}  // namespace nvx
