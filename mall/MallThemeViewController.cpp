/*
 * Shows a subject's web page and turns the client links on it into screens of the client.
 * viewDidLoad reads the subject once, for the title and the address, so the subject has to be set
 * before the view loads. Each load the web view asks about is read into a MallLink: ordinary
 * addresses go ahead, the others are refused and, unless ignored, handed to act. From there a
 * product is fetched and opened, an advert page is pushed, or a business jump starts, which may
 * return through gotoViewOfBoxTitle after a login.
 */
#include "mall/MallThemeViewController.h"

#include "app/ui/AdvertisingWebViewController.h"
#include "app/ui/HudExt.h"
#include "core/text/TextExt.h"
#include "core/text/UrlEscaping.h"
#include "mall/MallBusinessJump.h"
#include "mall/MallCartManagement.h"
#include "mall/MallLink.h"
#include "mall/MallProductFetch.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;

std::shared_ptr<MallThemeViewController> MallThemeViewController::create() {
  return std::make_shared<MallThemeViewController>();
}

// Works only on a page owned by a shared_ptr, as create() makes it. The callbacks below keep weak
// copies, so a queued action or a running fetch does not hold a closed page in memory.
std::shared_ptr<MallThemeViewController> MallThemeViewController::shared() {
  return platform::sharedSelf(this);
}

void MallThemeViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  const std::string url = thematicEntity_ ? thematicEntity_->url() : std::string();

  // Read from the address before escaping, so the title is readable text. An address without one
  // leaves the title alone.
  if (auto title = platform::json::text(text::paramsOfUrl(url), "title")) setTitle(*title);

  auto content = view();
  webview_ = platform::ui::WebView::create(platform::ui::Rect{0, 0, content->frame().width, content->frame().height});
  // Set before the request goes out, so that the first load also passes through the decision and
  // the spinner callbacks.
  webview_->setDelegate(std::static_pointer_cast<platform::ui::WebViewDelegate>(shared()));
  content->addSubview(webview_);

  // An address that is not UTF-8 cannot be escaped: the page stays empty.
  if (auto escaped = text::escapesUTF8Url(url)) {
    webview_->loadRequest(platform::ui::WebRequest{*escaped});
  } else {
    platform::log::warning(kClassName, "the subject's address is not UTF-8; nothing loaded");
  }
}

void MallThemeViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  DataStatistics::sharedDataStatistics().setIsPauseUpload(true);
}

void MallThemeViewController::viewWillDisappear(bool animated) {
  NVXViewController::viewWillDisappear(animated);
  DataStatistics::sharedDataStatistics().setIsPauseUpload(false);
}

// --- the page -------------------------------------------------------------------------------------------

bool MallThemeViewController::webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                                     platform::ui::WebNavigationType) {
  MallLink link = MallLink::read(request.url);
  switch (link.kind) {
    case MallLink::Kind::Load:
      return true;
    case MallLink::Kind::Ignore:
      return false;
    case MallLink::Kind::Product:
      // Run at once, unlike the two kinds below: its screen change waits for the product's reply
      // in getDetail.
      act(link);
      return false;
    case MallLink::Kind::Advert:
    case MallLink::Kind::Business: {
      // Never inside the web view's own call: the action runs once the decision has returned.
      std::weak_ptr<MallThemeViewController> weak = shared();
      // If the page is gone by the time the action runs, the lock fails and nothing opens.
      platform::dispatchMain([weak, link = std::move(link)] {
        if (auto self = weak.lock()) self->act(link);
      });
      return false;
    }
  }
  return false;
}

void MallThemeViewController::act(const MallLink& link) {
  switch (link.kind) {
    case MallLink::Kind::Product:
      // Only a link with a suffix changes the cart's source and records a visit. With product "7"
      // and pCode "P100" the source becomes P100 and the visit is recorded for 7 and P100; a plain
      // link leaves both as they were.
      if (link.withSuffix) {
        MallCartManagement::shareCart().setMallSourceId(link.pCode);
        DataStatistics::sharedDataStatistics().mallOpenRecord(link.params, link.pCode);
      }
      getDetail(link.params);
      break;
    case MallLink::Kind::Advert:
      gotoAdView(link.params);
      break;
    case MallLink::Kind::Business:
      goBuiness(link.params);
      break;
    case MallLink::Kind::Load:
    case MallLink::Kind::Ignore:
      break;
  }
}

void MallThemeViewController::webViewDidStartLoad(platform::ui::WebView&) { HudExt::showFor(*this); }

void MallThemeViewController::webViewDidFinishLoad(platform::ui::WebView&) { HudExt::hide(); }

// A failed load has to take the spinner down too, as webViewDidFinishLoad is not the callback for
// it.
void MallThemeViewController::webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) {
  HudExt::hide();
}

// --- what a link opens ----------------------------------------------------------------------------------

void MallThemeViewController::getDetail(const std::string& productId) {
  std::weak_ptr<MallThemeViewController> weak = shared();
  mall::fetchProductBehindSpinner(*this, productId, [weak, productId](const Json& detail) {
    auto self = weak.lock();
    if (!self) return;
    self->detailDic_ = detail;
    Json cart = Json::object();
    // A price or title that is missing or null gets no key in the cart entry, whereas limitNumber
    // below is set in either case.
    for (const char* key : {"salePrice", "title"}) {
      if (const Json* value = platform::json::member(detail, key); value && !value->is_null()) cart[key] = *value;
    }
    // The id comes from the link that was followed, not from the reply.
    cart["id"] = productId;
    // The subject's banner picture, not the product's (a subject from a push message has none).
    if (self->thematicEntity_ && !self->thematicEntity_->image().is_null()) cart["image"] = self->thematicEntity_->image();
    cart["limitNumber"] = text::notNull(platform::json::member(detail, "limitNumber"));
    self->cartDic_ = std::move(cart);
    // Both records are stored before this, as the product page is opened from them. Without a
    // navigation controller they are kept and nothing opens.
    if (auto navigation = self->navigationController()) mall::openProductPage(*navigation, self->detailDic_, self->cartDic_);
  });
}

void MallThemeViewController::goBuiness(const std::string& code) {
  auto navigation = navigationController();
  if (!navigation) return;
  // The page passes itself as login delegate so that the jump can resume. With lotteryWithTerminal
  // false the lottery gets the user id alone.
  mall::goBuiness(*navigation, code, mall::BusinessJump{.screenOfCode = mall::homeCodeTable(false), .lotteryWithTerminal = false},
                  std::static_pointer_cast<LoginViewControllerDelegate>(shared()));
}

// The boxTitle is the business code given to the login, so the same jump starts over from it.
void MallThemeViewController::gotoViewOfBoxTitle(const std::string& boxTitle) { goBuiness(boxTitle); }

void MallThemeViewController::gotoAdView(const std::string& address) {
  auto navigation = navigationController();
  auto escaped = text::escapesUTF8Url(address);
  // An address that cannot be escaped opens nothing, and no prompt is shown.
  if (!navigation || !escaped) return;
  auto advert = AdvertisingWebViewController::create();
  advert->setAdURL(*escaped);
  navigation->push(advert, true);
}

}  // namespace nvx
