// Two small top-up screens of the lottery account: the bank-card top-up ("银行卡充值"), one page of
// the older lottery interface in a web view, loaded over HTTPS from that interface's configured
// host, with an indicator that stops when the page has loaded or failed; and the phone-card
// top-up ("手机卡充值"), an empty scrolling area.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace nvx::lottery {

class InternetBankViewController : public platform::ui::ViewController, public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kClassName = "InternetBankViewController";
  static constexpr const char* kPagePath = "/AllPayPage/AlipayWap/PayFormSubmit.aspx";

  static std::shared_ptr<InternetBankViewController> create() { return std::make_shared<InternetBankViewController>(); }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void webViewDidFinishLoad(platform::ui::WebView&) override;
  void webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) override;

  const std::string& url() const { return url_; }
  const std::shared_ptr<platform::ui::WebView>& theWebView() const { return theWebView_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& loadingIndicator() const { return loadingIndicator_; }

 private:
  std::string url_;
  std::shared_ptr<platform::ui::WebView> theWebView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> loadingIndicator_;
};

class PhoneCardViewController : public platform::ui::ViewController {
 public:
  static constexpr const char* kClassName = "PhoneCardViewController";
  static std::shared_ptr<PhoneCardViewController> create() { return std::make_shared<PhoneCardViewController>(); }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

 private:
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
};

}  // namespace nvx::lottery
