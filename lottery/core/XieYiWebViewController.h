// The service agreement page the bet lists open from their agreement link: the resource page
// "xieyi.html" (a missing or unreadable file gives an empty page, without a word), shown modally
// in its own navigation over the bet list; the back button dismisses it, back to the same list
// with its rows and settings.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace nvx::lottery {

class XieYiWebViewController : public platform::ui::ViewController {
 public:
  static constexpr const char* kClassName = "XieYiWebViewController";
  static constexpr const char* kTitle = "《诺维萨用户服务协议》";
  static constexpr const char* kPageFile = "xieyi.html";

  XieYiWebViewController() = default;
  static std::shared_ptr<XieYiWebViewController> create() { return std::make_shared<XieYiWebViewController>(); }
  std::string className() const override { return kClassName; }

  // The bet list that opened the page (double-colour ball, super lotto, 3D and pick-3); the page
  // does not use it.
  void setColorBuy(std::weak_ptr<platform::ui::ViewController> list) { colorBuy_ = std::move(list); }
  void setDaletouBuy(std::weak_ptr<platform::ui::ViewController> list) { daletouBuy_ = std::move(list); }
  void setThreeBuy(std::weak_ptr<platform::ui::ViewController> list) { threeBuy_ = std::move(list); }
  std::shared_ptr<platform::ui::ViewController> colorBuy() const { return colorBuy_.lock(); }
  std::shared_ptr<platform::ui::ViewController> daletouBuy() const { return daletouBuy_.lock(); }
  std::shared_ptr<platform::ui::ViewController> threeBuy() const { return threeBuy_.lock(); }
  const std::shared_ptr<platform::ui::WebView>& myWebView() const { return myWebView_; }

  void viewDidLoad() override;
  void popTo();

  // How a bet list opens the page: in a lottery navigation, presented over the list's own.
  static std::shared_ptr<XieYiWebViewController> present(platform::ui::ViewController& list);

 private:
  std::shared_ptr<platform::ui::WebView> myWebView_;
  // Weak: the list owns the page it keeps, not the other way round.
  std::weak_ptr<platform::ui::ViewController> colorBuy_, daletouBuy_, threeBuy_;
};

}  // namespace nvx::lottery
