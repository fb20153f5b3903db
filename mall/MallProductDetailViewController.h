// The product page ("商品展示"): the product's gallery, its title line, prices with promotions,
// the offer's count-down and the number sold, "加入购物车" and "立即购买" (both open the SKU
// choice), and its short description from the mall server as the last row, as high as the page.
// The opening screen fetches the product and hands over its reply and its cart entry; the page
// never asks for the product again.
//
// Beside it: the picture-and-text page (from the title line) and the full-screen picture viewer
// (from the gallery).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/MallProductScreen.h"
#include "app/ui/NVXViewController.h"
#include "mall/CMTimerLabel.h"
#include "mall/NVXBadgeItem.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"

namespace nvx {

class MallProductDetailViewController : public NVXViewController,
                                        public MallProductScreen,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kClassName = MallProductScreen::kClassName;
  static constexpr const char* kPlaceholder = "mall_bk_default.png";
  static constexpr const char* kMyMallClass = "MallPersonalViewController";
  static constexpr int kOffShelf = 4;

  static std::shared_ptr<MallProductDetailViewController> create();
  std::string className() const override { return kClassName; }

  void setDetailDic(platform::Json detail) override { detailDic_ = std::move(detail); }
  void setCartDic(platform::Json cart) override { cartDic_ = cart.is_object() ? std::move(cart) : platform::Json::object(); }
  const platform::Json& detailDic() const { return detailDic_; }
  const platform::Json& cartDic() const { return cartDic_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void backButtonPressed() override;

  // The promotion lines, and the lines they take at the given font size (a line wider than 250
  // points counts twice).
  std::vector<std::string> favourableCount() const;
  int caculateLinesWithFontSize(double size) const;
  // Sorted in place so that the highest value of key comes first (equal values keep no order).
  static void sortResultfrom(platform::Json& list, const std::string& key);
  double rowHeight(int row) const;
  bool isOffShelf() const;

  // The gallery: a swipe to the left shows the next picture, to the right the previous one (no
  // wrap); a tap opens the viewer at the picture.
  enum class Swipe { Left, Right };
  void handleSwipe(Swipe direction);
  void followDrags();
  void handleTap(int index);
  int currentPage() const { return currentPage_; }
  const std::vector<platform::ui::Image>& imagesArray() const { return imagesArray_; }
  const std::vector<platform::ui::Image>& showPicArray() const { return showPicArray_; }

  void addToCart();
  void buyNow();
  void toMallCart();

  const std::shared_ptr<platform::ui::TableView>& detailTableView() const { return detailTableView_; }
  const std::shared_ptr<platform::ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<CMTimerLabel>& timerLabel() const { return timerLabel_; }

  // --- the list ---
  int numberOfRows(platform::ui::TableView&, int) override { return 4; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

  void webViewDidFinishLoad(platform::ui::WebView& webView) override;
  void webViewDidFailLoad(platform::ui::WebView& webView, const platform::ui::WebError& error) override;

 private:
  std::shared_ptr<MallProductDetailViewController> shared();
  void builScrollView();
  void scrollViewResetMaskView();
  std::shared_ptr<platform::ui::View> priceRow() const;
  // A sale price below the list price, both read: the list price is shown struck through.
  bool isReduced() const;
  std::string productId() const;

  platform::Json detailDic_ = platform::Json::object();
  platform::Json cartDic_ = platform::Json::object();
  std::vector<std::string> favourableMsgArray_;
  std::vector<platform::ui::Image> imagesArray_;
  std::vector<platform::ui::Image> showPicArray_;
  int currentPage_ = 0;
  double dragStartX_ = 0;
  double webHeight_ = 1;
  std::shared_ptr<CMTimerLabel> timerLabel_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::vector<std::shared_ptr<platform::ui::View>> masks_;
  std::shared_ptr<platform::ui::TableView> detailTableView_;
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<NVXBadgeItem> badgeButton_;
};

// The product's illustrated description ("商品图文详情") in a web view as large as the screen.
class MallProductIntroViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "MallProductIntroViewController";
  static std::shared_ptr<MallProductIntroViewController> create();
  std::string className() const override { return kClassName; }
  void setProductId(std::string id) { productId_ = std::move(id); }
  void setProductTitle(std::string title) { productTitle_ = std::move(title); }
  void viewDidLoad() override;
  const std::shared_ptr<platform::ui::WebView>& webView() const { return webView_; }

 private:
  std::string productId_;
  std::string productTitle_;
  std::shared_ptr<platform::ui::WebView> webView_;
};

// The full-screen pictures, starting at the one tapped; a tap on a picture closes the viewer.
class MallLargeImagesViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "MallLargeImagesViewController";
  static std::shared_ptr<MallLargeImagesViewController> create();
  std::string className() const override { return kClassName; }
  void setLargeImagesArray(std::vector<platform::ui::Image> pictures) { largeImagesArray_ = std::move(pictures); }
  void setClickedImage(int index) { clickedImage_ = index; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  const std::shared_ptr<platform::ui::ScrollView>& largeScrollView() const { return largeScrollView_; }

 private:
  std::vector<platform::ui::Image> largeImagesArray_;
  int clickedImage_ = 0;
  std::shared_ptr<platform::ui::ScrollView> largeScrollView_;
};

}  // namespace nvx
