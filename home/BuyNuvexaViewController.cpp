/*
 * Shows a purchase page with buttons to call a hotline or open a product in the mall. Loading the
 * view requests the product list; the last entry becomes product_, and then the page is loaded and
 * the buttons are added. List and picture requests share the single slot request_, so starting
 * either cancels the other. The mall path is a chain of callbacks, from getNVXMallInfo through
 * getProductList and getDetail to openProductPage, in which each step starts from the previous
 * answer. Callbacks hold the screen weakly, so a pending answer does not keep it alive.
 */
#include "home/BuyNuvexaViewController.h"

#include "app/ui/DownloadServerConfig.h"
#include "app/ui/MallProductScreen.h"
#include "core/shell/AppServices.h"
#include "core/shell/CallingApp.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/StringsTool.h"
#include "home/HomeShopOperations.h"
#include "net/NetService.h"
#include "mall/MallOperations.h"
#include "mall/MallProductFetch.h"
#include "platform/device/Device.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Hud;
using platform::ui::Rect;

constexpr const char* kBuyTag = "BuyNuvexaViewController";

void hideWindowOverlays() {
  if (auto window = AppServices::current().window()) Hud::hideAll(*window, true);
}

// Gives null when the screen is not inside a navigation controller; callers then show no spinner.
std::shared_ptr<platform::ui::View> navigationView(const platform::ui::ViewController& screen) {
  auto navigation = screen.navigationController();
  return navigation ? navigation->view() : nullptr;
}

std::shared_ptr<Button> shopButton(Rect frame, const char* normal, const char* down, const char* title) {
  auto button = Button::create(frame, platform::ui::ButtonType::Custom);
  button->setBackgroundImage(platform::ui::Image::named(normal));
  button->setBackgroundImage(platform::ui::Image::named(down), platform::ui::ControlState::Highlighted);
  button->setTitleFont(platform::ui::Font::system(16));
  button->setTitle(std::string(title));
  return button;
}

}  // namespace

std::shared_ptr<BuyNuvexaViewController> BuyNuvexaViewController::create() {
  return std::make_shared<BuyNuvexaViewController>();
}

BuyNuvexaViewController::~BuyNuvexaViewController() { cancelRunningRequest(); }

std::string BuyNuvexaViewController::purchasePageUrl() {
  return DownloadServerConfig::current().securePageUrl(kPurchasePagePath);
}

void BuyNuvexaViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("BuySwipe"));

  activityView_ = platform::ui::ActivityIndicatorView::create(platform::ui::ActivityIndicatorStyle::White);
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(activityView_));
  activityView_->startAnimating();

  downLoadProduct();

  const auto& screen = platform::Device::screen().bounds;
  // The 20 and 44 are the heights of the status and navigation bars. On a screen 480 high the page
  // gets 480 - 20 - 44 - 86 = 330, which leaves the buttons, placed at 340, below it.
  webView_ = platform::ui::WebView::create(Rect{0, 0, screen.width, screen.height - 20 - 44 - kButtonsHeight});
  webView_->setBackgroundColor(Color::clear());
  webView_->setOpaque(false);
  view()->addSubview(webView_);
}

void BuyNuvexaViewController::viewDidUnload() {
  // Cancelling comes before the views are released, so the request is stopped while the screen's
  // state is still whole.
  cancelRunningRequest();
  webView_.reset();
  activityView_.reset();
  phoneButton_.reset();
  buyButton_.reset();
  productImageView_.reset();
  NVXViewController::viewDidUnload();
}

void BuyNuvexaViewController::cancelRunningRequest() {
  // The request is moved into a local first. The slot is then already empty if cancelling runs a
  // callback that touches request_, and the local keeps the request alive until the cancel call
  // returns.
  auto request = std::move(request_);
  request_.reset();
  if (!request) return;
  // A NetService is stopped through its own cancelRequest; a plain request, such as the picture
  // download, through cancel.
  if (auto service = std::dynamic_pointer_cast<NetService>(request)) {
    service->cancelRequest();
  } else {
    request->cancel();
  }
}

// --- the product list --------------------------------------------------------------------------

void BuyNuvexaViewController::downLoadProduct() {
  // Frees the shared slot first, so a repeated call replaces the earlier request and does not run
  // beside it.
  cancelRunningRequest();
  // The request answers a screen that is still there; a screen that went has cancelled it.
  std::weak_ptr<BuyNuvexaViewController> weak = shopSelf();
  request_ = HomeShopOperations::getProductsList([weak](Reply<std::vector<Product>> reply) {
    auto screen = weak.lock();
    // A cancelled reply has to leave before request_ is cleared: by then the slot may already hold
    // the request that replaced it, and clearing it would lose track of that one.
    if (!screen || reply.wasCancelled()) return;
    screen->request_.reset();
    // No usable reply is the failure; a refusal shows nothing, as an empty list does.
    if (reply.isOk()) {
      screen->downLoadComplete(reply.data());
    } else if (reply.isNotSent() || reply.isOutcomeUnknown()) {
      screen->downLoadFailed();
    } else if (screen->activityView_) {
      screen->activityView_->stopAnimating();
    }
  });
}

void BuyNuvexaViewController::downLoadComplete(const std::vector<Product>& products) {
  if (activityView_) activityView_->stopAnimating();
  // An empty list has no last product to take; product_ stays as it was, and neither the page nor
  // the buttons appear.
  if (products.empty()) return;
  product_ = products.back();
  if (webView_) webView_->loadRequest(platform::ui::WebRequest{purchasePageUrl()});
  addButtons();
}

void BuyNuvexaViewController::addButtons() {
  // A reply can arrive when no view is loaded, and then there is nothing to attach the buttons to.
  if (!isViewLoaded()) return;
  std::weak_ptr<BuyNuvexaViewController> weak = shopSelf();
  phoneButton_ = shopButton(Rect{30, 340, 125, 43}, "phone.png", "phone_down.png", kPhoneTitle);
  phoneButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->makePhoneCall();
  });
  view()->addSubview(phoneButton_);
  // When another app launched this one, the buy button is left out and the phone button widened.
  // Starting at x = 30 with width 260 it ends at 290, the same right edge the buy button would
  // have (165 + 125).
  if (feature<CallingApp>()->isOtherAppLaunching()) {
    auto frame = phoneButton_->frame();
    frame.width = kWidePhoneWidth;
    phoneButton_->setFrame(frame);
    return;
  }
  buyButton_ = shopButton(Rect{165, 340, 125, 43}, "tmall.png", "tmall_down.png", kBuyTitle);
  buyButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->tmall();
  });
  view()->addSubview(buyButton_);
}

void BuyNuvexaViewController::downLoadFailed() {
  if (activityView_) activityView_->stopAnimating();
  Product failed;
  failed.productDesc = kFailedDesc;
  product_ = std::move(failed);
  showPrompt(kFailedPrompt);
}

// --- the hotline -------------------------------------------------------------------------------

void BuyNuvexaViewController::makePhoneCall() {
  // With no product the number is empty, and the sheet is built from an empty string.
  const std::string phone = product_ ? product_->buyPhone : std::string();
  // Shown as 3, 3 and the rest of its digits; a number of another length as the server gave it.
  const std::string title = StringsTool::phoneStringFormater(StringsTool::clearPhoneNumber(phone)).value_or(phone);
  auto sheet = platform::ui::ActionSheet::create(title, Strings::localized("Cancel"), Strings::localized("Call"));
  sheet->setDelegate(std::weak_ptr<platform::ui::ActionSheetDelegate>(shopSelf()));
  sheet->showIn(*view());
}

void BuyNuvexaViewController::actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet& /*actionSheet*/,
                                                                   int index) {
  // Cancel and any other dismissal end here; dialling needs the Call index.
  if (index != kCallIndex) return;
  // Only the digits go into the address: a hotline written with separators or other characters
  // still dials, and nothing else reaches the dialler.
  const std::string digits = StringsTool::deleteStringOther(product_ ? product_->buyPhone : std::string());
  // A false result means the address could not be opened, and the alert below tells the user so.
  if (platform::UrlOpener::shared().open("tel:" + digits)) return;
  platform::ui::AlertView::create(Strings::localized("ServicePhone") + Strings::localized("BuyPhoneNumberText"),
                                  Strings::localized("NoPhone"), Strings::localized("Know"))
      ->show();
}

// --- the mall ----------------------------------------------------------------------------------

void BuyNuvexaViewController::tmall() { getNVXMallInfo(); }

void BuyNuvexaViewController::getNVXMallInfo() {
  if (auto window = AppServices::current().window()) {
    // Clears a spinner left from an earlier tap before showing a new one, so that they do not pile
    // up on the window.
    Hud::hideAll(*window, false);
    Hud::showOn(*window, false);
  }
  auto weak = platform::weakSelf(this);
  MallOperations::getValue(MallOperations::kReaderProductKey, [weak](Reply<std::string> reply) {
    // Runs before the screen is checked, because the spinner sits on the window and not on this
    // screen's view; returning first would leave it showing after the screen is gone.
    hideWindowOverlays();
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      // The reply itself decides whether its failure is worth a prompt; otherwise the chain ends
      // without a message.
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    // A successful reply can still carry no id. That is only logged, and the list is not
    // requested.
    if (reply.data().empty()) {
      platform::log::info(kBuyTag, "the mall gave no reader product id");
      return;
    }
    self->getProductList(reply.data());
  });
}

void BuyNuvexaViewController::getProductList(const std::string& productId) {
  // This spinner covers the navigation controller's view, unlike the previous step's, which covers
  // the whole window.
  auto overlayView = navigationView(*this);
  if (overlayView) Hud::showOn(*overlayView, true);
  auto weak = platform::weakSelf(this);
  // The spinner goes from the view it was shown on, even when this screen has been left meanwhile.
  MallOperations::productList(HomeShopOperations::kListPage, HomeShopOperations::kListPageSize,
                              [weak, overlay = std::weak_ptr<platform::ui::View>(overlayView),
                               productId](Reply<platform::Json> reply) {
                                if (auto shown = overlay.lock()) Hud::hideAll(*shown, true);
                                auto self = weak.lock();
                                if (!self) return;
                                if (!reply.isOk()) {
                                  if (reply.shouldPrompt()) self->showPrompt(reply.text());
                                  return;
                                }
                                // Takes the first entry with the wanted id. Only the one page
                                // requested above is searched, and when nothing matches the chain
                                // ends without a prompt.
                                for (const auto& element : reply.data()) {
                                  // An entry without an "id" member gives null and is skipped.
                                  const platform::Json* id = platform::json::member(element, "id");
                                  // A numeric id matches the same digits given as text.
                                  if (id && platform::json::asText(*id) == productId) {
                                    // The list entry travels along with the id, since the product
                                    // page takes both the entry and the fetched detail.
                                    self->getDetail(productId, element);
                                    return;
                                  }
                                }
                              });
}

void BuyNuvexaViewController::getDetail(const std::string& productId, const platform::Json& simple) {
  // The mall's own fetch behind the blocking spinner: a refusal is prompted, and an expired login,
  // which a worker's request does not hand over by itself, goes to the re-login (or is told).
  auto weak = platform::weakSelf(this);
  // The capture copies the list entry. The reference passed in belongs to the list reply, which
  // need not last until the detail arrives.
  mall::fetchProductBehindSpinner(*this, productId, [weak, simple](const platform::Json& detail) {
    if (auto self = weak.lock()) self->openProductPage(detail, simple);
  });
}

void BuyNuvexaViewController::openProductPage(const platform::Json& detail, const platform::Json& simple) {
  auto page = ScreenRegistry::shared().create(MallProductScreen::kClassName);
  // The registry hands back a general screen, and the cast checks that it accepts a product. Both
  // pointers refer to the same object, so the page pushed below is the one that was filled.
  auto product = std::dynamic_pointer_cast<MallProductScreen>(page);
  if (!product) {
    if (page) platform::log::warning(kBuyTag, "the registered product page takes no product");
    return;
  }
  // Both parts are set before the push, so the page has its data by the time it is shown.
  product->setDetailDic(detail);
  product->setCartDic(simple);
  if (auto navigation = navigationController()) navigation->push(page, true);
}

// --- labels and the product header -------------------------------------------------------------

std::shared_ptr<platform::ui::Label> BuyNuvexaViewController::labelWithFrame(Rect frame, std::string title,
                                                                             Color color, double size) {
  auto label = platform::ui::Label::create(frame);
  label->setBackgroundColor(Color::clear());
  label->setTextAlignment(platform::ui::TextAlignment::Left);
  label->setTextColor(color);
  label->setFont(platform::ui::Font::system(size));
  label->setText(std::move(title));
  return label;
}

void BuyNuvexaViewController::resetMessage() {
  auto band = platform::ui::View::create(Rect{0, 0, 320, 104});
  band->setBackgroundColor(Color::white());
  view()->addSubview(band);
  // Starting the picture download cancels whatever request_ holds, including a product list still
  // loading.
  downLoadImage();
  productImageView_ = platform::ui::ImageView::create(Rect{14, 14, 80, 80});
  band->addSubview(productImageView_);
  // Without a product an empty one stands in, so the band is still built from default field
  // values.
  const Product shown = product_.value_or(Product{});
  band->addSubview(labelWithFrame(Rect{110, 18, 200, 28}, shown.productName, Color::gray(0.2), 18));
  band->addSubview(labelWithFrame(Rect{110, 48, 200, 15}, shown.productInfo1, Color::gray(0.6), 13));
}

void BuyNuvexaViewController::downLoadImage() {
  if (activityView_) activityView_->startAnimating();
  cancelRunningRequest();
  // With no product the address is an empty string; the request is still made, and its outcome
  // comes back through the two callbacks below.
  auto request = platform::net::HttpRequest::make(product_ ? product_->productImg : std::string());
  request->setTimeout(std::chrono::seconds(HomeShopOperations::kTimeoutSeconds));
  request_ = request;
  // request_ belongs to the screen and the request holds these callbacks, so a strong capture
  // would tie the two into a cycle.
  std::weak_ptr<BuyNuvexaViewController> weak = shopSelf();
  request->startAsynchronous(
      [weak](platform::net::HttpRequest& done) {
        if (auto screen = weak.lock()) {
          screen->request_.reset();
          screen->downImageComplete(done.responseData());
        }
      },
      [weak](platform::net::HttpRequest&) {
        if (auto screen = weak.lock()) {
          screen->request_.reset();
          screen->downImageFailed();
        }
      });
}

void BuyNuvexaViewController::downImageComplete(const std::string& data) {
  // Data that is no picture shows the resource picture, as a failed download does.
  auto picture = platform::ui::Image::fromBytes(data);
  // The fallback is chosen before the view is touched, so the image view receives one picture,
  // either the decoded one or the resource.
  if (!picture) picture = platform::ui::Image::named(kFallbackPicture);
  // The image view and the indicator are released when the view unloads, so both are tested before
  // use.
  if (productImageView_) productImageView_->setImage(std::move(picture));
  if (activityView_) activityView_->stopAnimating();
}

// Ends in the same state as undecodable data: the fallback picture is set and the indicator
// stopped.
void BuyNuvexaViewController::downImageFailed() {
  if (productImageView_) productImageView_->setImage(platform::ui::Image::named(kFallbackPicture));
  if (activityView_) activityView_->stopAnimating();
}

}  // namespace nvx
