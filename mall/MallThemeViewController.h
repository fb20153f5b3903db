// The mall subject page: the subject's web page in a web view as large as the screen's view,
// titled by the "title" value of the page address's query. The page's links of the client's own
// scheme (MallLink) never load: they open a product, an advert page or a business of the client.
// The statistics upload is paused while the page is on screen.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "core/shell/LoginScreen.h"
#include "mall/ThematicMallEntity.h"
#include "platform/foundation/Json.h"
#include "platform/ui/WebView.h"

namespace nvx {

struct MallLink;

class MallThemeViewController : public NVXViewController,
                                public platform::ui::WebViewDelegate,
                                public LoginViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "MallThemeViewController";

  static std::shared_ptr<MallThemeViewController> create();
  std::string className() const override { return kClassName; }

  // The subject; set before the screen is shown.
  const std::optional<ThematicMallEntity>& thematicEntity() const { return thematicEntity_; }
  void setThematicEntity(ThematicMallEntity entity) { thematicEntity_ = std::move(entity); }

  const std::shared_ptr<platform::ui::WebView>& webview() const { return webview_; }
  // The product reply of the last product link and the cart entry handed to its page.
  const platform::Json& detailDic() const { return detailDic_; }
  const platform::Json& cartDic() const { return cartDic_; }

  // Title from the address, the web view, and the page loaded (its address escaped as UTF-8).
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The link decision: every load but one of the client's scheme goes ahead.
  bool webViewShouldStartLoad(platform::ui::WebView& webView, const platform::ui::WebRequest& request,
                              platform::ui::WebNavigationType type) override;
  void webViewDidStartLoad(platform::ui::WebView& webView) override;
  void webViewDidFinishLoad(platform::ui::WebView& webView) override;
  void webViewDidFailLoad(platform::ui::WebView& webView, const platform::ui::WebError& error) override;

  // The product link: fetches the product behind the spinner and opens its page.
  void getDetail(const std::string& productId);
  // The business jump (login first where the business needs one).
  void goBuiness(const std::string& code);
  // After a successful login started by the jump: the jump again.
  void gotoViewOfBoxTitle(const std::string& boxTitle) override;
  // Opens the advert page at the address (escaped as UTF-8).
  void gotoAdView(const std::string& address);

 private:
  std::shared_ptr<MallThemeViewController> shared();
  void act(const MallLink& link);

  std::optional<ThematicMallEntity> thematicEntity_;
  std::shared_ptr<platform::ui::WebView> webview_;
  platform::Json cartDic_ = platform::Json::object();
  platform::Json detailDic_;
};

}  // namespace nvx
