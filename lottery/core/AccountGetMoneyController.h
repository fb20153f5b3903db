// The withdrawal menu ("账户提款"): "立即提款" opens the identity step, "提款记录" the withdrawal
// records, and a box "重要提示" shows the main API's notice (B00013_2) as HTML; a link tapped in it
// opens in the browser. Back sets the refresh flag and returns to the first screen.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace nvx::lottery {

class LoadingView;

class AccountGetMoneyController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kClassName = "AccountGetMoneyController";
  static constexpr const char* kRecordsClassName = "TakeMoneyRecord";

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // Loads the notice.
  void send();
  void cancelOne();

  int numberOfRows(platform::ui::TableView&, int) override { return 2; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;

  bool webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                              platform::ui::WebNavigationType type) override;
  void webViewDidStartLoad(platform::ui::WebView&) override;
  void webViewDidFinishLoad(platform::ui::WebView&) override { removeLoading(); }
  void webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) override { removeLoading(); }

  const std::shared_ptr<platform::ui::WebView>& noticeView() const { return noticeView_; }

 private:
  void removeLoading();

  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::WebView> noticeView_;
  std::shared_ptr<LoadingView> loadingView_;
};

}  // namespace nvx::lottery
