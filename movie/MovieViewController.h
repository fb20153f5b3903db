// The partner's own movie site in a full-screen web view, the older way of buying tickets: the
// client asks the partner for an access token (MovieOperations::partnerToken), loads the site's
// home page with it, and follows the site's "fgml://" links: "back" leaves, "pay" opens the order
// summary (MovieInfoViewController) with the link's parameters. A server's error page or a lost
// network says so and leads back to the root screen. No screen opens it.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/WebView.h"

namespace nvx {

class MovieViewController : public NVXViewController, public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kClassName = "MovieViewController";
  static constexpr int kServerErrorAlertTag = 997;
  static constexpr int kLeaveAlertTag = 998;
  static constexpr int kNoNetworkAlertTag = 999;
  static constexpr const char* kServerErrorMessage = "服务器错误，请稍后重试!";
  static constexpr const char* kNoNetworkMessage = "网络连接失败，点击确定回到主界面";

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // A new token, and the home page at once with the token held so far (again once it arrives).
  void reload();
  // After the order summary: the partner's return address with "&payResult=" 1 or 0, or, without
  // one, reload().
  void reloadWithRedirectUrl(bool paid);

  bool webViewShouldStartLoad(platform::ui::WebView& webView, const platform::ui::WebRequest& request,
                              platform::ui::WebNavigationType type) override;
  void webViewDidStartLoad(platform::ui::WebView& webView) override;
  void webViewDidFinishLoad(platform::ui::WebView& webView) override;
  void webViewDidFailLoad(platform::ui::WebView& webView, const platform::ui::WebError& error) override;

  const std::shared_ptr<platform::ui::WebView>& webView() const { return webView_; }
  const std::string& token() const { return token_; }
  const platform::Json& linkParameters() const { return linkParameters_; }

 private:
  void getToken();
  void loadHome();
  void alertAndLeave(int tag, const std::string& message, bool offersCancel);

  std::shared_ptr<platform::ui::WebView> webView_;
  std::string token_;
  platform::Json linkParameters_ = platform::Json::object();
};

}  // namespace nvx
