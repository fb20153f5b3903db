// The lottery's announcements: the hall's notice bar opens the list ("公告"), which asks the
// server for the announcements of the hall's notice keys (1402) and shows each as a numbered
// title ("一、" ... "十、", then "11、" on) with its text and day. A tapped row opens its page
// (BroadWebViewController) in a presentation of its own; links on the page go to the browser.
//
// A row's link text and the page's links are read as AnnouncementLinks.h says.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/LotteryChasePlans.h"
#include "lottery/schemes/AnnouncementLinks.h"
#include "net/Reply.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace nvx::lottery {
class MStubBase;
}  // namespace nvx::lottery

namespace nvx::lottery::schemes {

// One announcement as the list keeps it.
struct Broadmodle {
  std::string name;         // the title
  std::string notice;       // milliseconds since 1970, decimal text
  std::string information;  // the text
  std::string other;        // the link text
};

// A row: the numbered title over the text and day, on the row picture.
class BroadCastTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "BroadCastTableViewCell";
  static constexpr int kTitleTag = 100;
  static constexpr int kInformationTag = 101;

  BroadCastTableViewCell();
  // Lays the row out for the announcement at the row number; the row's height follows.
  void layout(const Broadmodle& model, int row, double width);
  double rowHeight() const;

  const std::shared_ptr<platform::ui::Label>& lbltitle() const { return lbltitle_; }
  const std::shared_ptr<platform::ui::Label>& lblinformation() const { return lblinformation_; }
  std::string kind() const override { return "BroadCastTableViewCell"; }

  // "一、" to "十、" for the first ten rows, then "11、", "12、" ...
  static std::string prefix(int row);
  // The page address of a link text (AnnouncementLinks.h).
  using PageAddress = AnnouncementPage;
  static std::optional<PageAddress> pageAddress(const std::string& other) { return announcementPage(other); }

 private:
  std::shared_ptr<platform::ui::Label> lbltitle_, lblinformation_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
};

class BroadCastViewController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "BroadCastViewController";

  BroadCastViewController() = default;
  ~BroadCastViewController() override;
  static std::shared_ptr<BroadCastViewController> create() { return std::make_shared<BroadCastViewController>(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  bool shouldAutorotateTo(platform::ui::Orientation o) const override { return o == platform::ui::Orientation::Portrait; }

  void loadData();
  void back();

  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(arrays_.size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;

  const std::vector<Broadmodle>& arrays() const { return arrays_; }
  bool pushBool() const { return pushBool_; }
  const std::shared_ptr<platform::ui::TableView>& tabView() const { return tabView_; }

 private:
  void requestFinishedNew(Reply<LotteryAnnouncements> reply);
  // The announcements of a reply become rows, in order, and the table shows them.
  void testLoadData(const std::vector<LotteryAnnouncement>& items);
  std::shared_ptr<BroadCastTableViewCell> laidOutCell(int row) const;

  std::vector<Broadmodle> arrays_;
  bool pushBool_ = false;
  std::shared_ptr<MStubBase> stub_;
  std::shared_ptr<platform::ui::TableView> tabView_;
};

// An announcement's page: its own title picture and back button over the page, which is loaded
// from the address the list chose; links tapped on the page open in the browser (http and https
// only) and never in the page.
class BroadWebViewController : public platform::ui::ViewController, public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kClassName = "BroadWebViewController";

  static std::shared_ptr<BroadWebViewController> create() { return std::make_shared<BroadWebViewController>(); }
  std::string className() const override { return kClassName; }
  // The scheme the page is loaded with (before the session's address).
  void setScheme(std::string scheme) { scheme_ = std::move(scheme); }

  void viewDidLoad() override;
  bool shouldAutorotateTo(platform::ui::Orientation) const override { return true; }
  int supportedOrientations() const override { return platform::ui::OrientationMask::All; }

  void loadUrl(const std::string& address);
  // Hides every image view inside the view, at any depth.
  static void hideGradientBackground(platform::ui::View& view);
  void back();

  bool webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                              platform::ui::WebNavigationType type) override;
  void webViewDidStartLoad(platform::ui::WebView&) override;
  void webViewDidFinishLoad(platform::ui::WebView&) override;
  void webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) override;

  const std::shared_ptr<platform::ui::WebView>& broadWebView() const { return broadWebView_; }

 private:
  std::string scheme_ = "http";
  std::shared_ptr<platform::ui::WebView> broadWebView_;
};

}  // namespace nvx::lottery::schemes
