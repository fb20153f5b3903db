// A page of the server's text under a long title (the rules a fine order is made under): the
// title in a first row, the text in a web view below, fetched once by the loader its opener
// gives. Opened without a navigation title, the page takes the long title as its own.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "net/NetService.h"
#include "net/Reply.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"

namespace nvx {

class NVXRullDisplayViewController : public NVXViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "NVXRullDisplayViewController";
  // Starts the page's request: the first description's HTML, or nothing.
  using Loader = std::function<std::shared_ptr<NetService>(ReplyCallback<std::optional<std::string>>)>;

  static std::shared_ptr<NVXRullDisplayViewController> initWithTitle(std::string rTitle, Loader loader);
  // The rules of a fine order.
  static std::shared_ptr<NVXRullDisplayViewController> fineOrderRules(std::string rTitle);
  // A request still running is cancelled; its completion finds no screen.
  ~NVXRullDisplayViewController() override;

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::string& rTitle() const { return rTitle_; }
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::WebView>& webView() const { return webView_; }
  const std::string& content() const { return content_; }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  void replied(const Reply<std::optional<std::string>>& reply);

  std::string rTitle_;
  Loader loader_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<NetService> request_;
  std::string content_;
};

}  // namespace nvx
