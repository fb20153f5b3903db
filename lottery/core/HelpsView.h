// The lottery's help screen: one page in a full-width page view, the play rules of a game (a page
// of the application's resources) or the lottery server's purchase, account, top-up and prize
// help. The screen that opens it gives itself first; its `zero` (read once, when the view is
// built) and the help index choose the title and the page; the back button pops the screen. A
// link tapped in a page opens in the system browser.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace nvx::lottery {

// A screen that opens the help: it sets its zero just before the push (101 the double-colour
// ball, 102 the super lotto, 107 Pick-3, 108 3D, 200 football, the row in the More tab).
class HelpOpener {
 public:
  virtual ~HelpOpener() = default;
  virtual int zero() const = 0;
};

class HelpsView : public platform::ui::ViewController, public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kClassName = "HelpsView";
  // The page view's height: most pages, the football and high-frequency rules from their
  // games, the football rules from the More tab; 88 more on a 640 x 1136 screen.
  static constexpr double kPageHeight = 370;
  static constexpr double kTallRulesHeight = 416;
  static constexpr double kMoreFootballHeight = 366;

  HelpsView() = default;
  ~HelpsView() override;
  static std::shared_ptr<HelpsView> create() { return std::make_shared<HelpsView>(); }
  std::string className() const override { return kClassName; }

  // The openers (kept until the screen goes); one not given counts as zero 0.
  void set_colorBallViewController(std::shared_ptr<HelpOpener> opener) { colorBallViewController_ = std::move(opener); }
  void set_dltViewController(std::shared_ptr<HelpOpener> opener) { dltViewController_ = std::move(opener); }
  void set_threeDViewController(std::shared_ptr<HelpOpener> opener) { threeDViewController_ = std::move(opener); }
  void set_winViewController(std::shared_ptr<HelpOpener> opener) { winViewController_ = std::move(opener); }
  void set_moreViewController(std::shared_ptr<HelpOpener> opener) { moreViewController_ = std::move(opener); }
  const std::shared_ptr<HelpOpener>& _colorBallViewController() const { return colorBallViewController_; }
  const std::shared_ptr<HelpOpener>& _dltViewController() const { return dltViewController_; }
  const std::shared_ptr<HelpOpener>& _threeDViewController() const { return threeDViewController_; }
  const std::shared_ptr<HelpOpener>& _winViewController() const { return winViewController_; }
  const std::shared_ptr<HelpOpener>& _moreViewController() const { return moreViewController_; }
  // 200 asks for the football help, 106 for the high-frequency help.
  int helpIndex() const { return helpIndex_; }
  void setHelpIndex(int index) { helpIndex_ = index; }
  const std::shared_ptr<platform::ui::WebView>& myWebView() const { return myWebView_; }
  void setMyWebView(std::shared_ptr<platform::ui::WebView> webView) { myWebView_ = std::move(webView); }

  void viewDidLoad() override;
  // The resource page file as UTF-8 HTML whose base address is the application's resources
  // folder (an unreadable file gives an empty page).
  void loadwebViews(const std::string& path);
  void loadUrl(const std::string& address);
  // Hides every picture view below the view, depth first.
  static void hideGradientBackground(platform::ui::View& view);
  void popTo();

  bool webViewShouldStartLoad(platform::ui::WebView& webView, const platform::ui::WebRequest& request,
                              platform::ui::WebNavigationType type) override;
  void webViewDidStartLoad(platform::ui::WebView& webView) override;
  void webViewDidFinishLoad(platform::ui::WebView& webView) override;
  void webViewDidFailLoad(platform::ui::WebView& webView, const platform::ui::WebError& error) override;

 private:
  void showNetworkActivity(bool on);

  std::shared_ptr<HelpOpener> colorBallViewController_, dltViewController_, threeDViewController_, winViewController_,
      moreViewController_;
  int helpIndex_ = 0;
  std::shared_ptr<platform::ui::WebView> myWebView_;
  bool showsNetworkActivity_ = false;
};

}  // namespace nvx::lottery
