/*
 * Chooses one help page from a table and shows it in a web view. The choice depends on which
 * opener is set and its zero() value, or on helpIndex_, so these must be in place before
 * viewDidLoad runs. The chosen row gives the title, the height and the source, either a bundled
 * HTML file or a page of the lottery server. Tapped links are handed to the system, and the
 * network indicator follows the loading until the view is destroyed.
 */
#include "lottery/core/HelpsView.h"

#include <optional>

#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/LotteryWidgets.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace nvx::lottery {

namespace {

// The values index the openers array in viewDidLoad, so both must keep the same order.
enum class HelpOpenerKind { Dlt, ColorBall, ThreeD, Win, More };

// One row of the choice: the first whose opener has the zero (or whose help index matches) wins.
struct HelpPageRow {
  HelpOpenerKind opener;
  int zero;
  // A second way to be chosen, without the opener. Rows that leave it empty are not matched by any
  // index number.
  std::optional<int> helpIndex;
  const char* title;
  // Each row sets either this or serverPath. The file is tested first, and a row with neither
  // would append a null pointer to the server address.
  const char* file;        // a page of the resources, or
  const char* serverPath;  // a page of the lottery server
  double height;
};

constexpr double kPage = HelpsView::kPageHeight;
// The order is the priority. The rows with a help index must stay ahead of the More row with zero
// 0, because a missing opener also counts as 0: with index 106 and no More opener, "时时彩玩法帮助" is
// reached first, and the other way round "代购帮助" would win.
constexpr HelpPageRow kHelpPageRows[] = {
    {HelpOpenerKind::Dlt, 102, std::nullopt, "超级大乐透玩法", "dlt_howto.html", nullptr, kPage},
    {HelpOpenerKind::ColorBall, 101, std::nullopt, "双色球玩法", "ssq_howto.html", nullptr, kPage},
    {HelpOpenerKind::ThreeD, 108, std::nullopt, "3D玩法帮助", "x3d_howto.html", nullptr, kPage},
    {HelpOpenerKind::ThreeD, 107, std::nullopt, "排列3玩法帮助", "pl3_howto.html", nullptr, kPage},
    {HelpOpenerKind::Win, 200, 200, "竞足玩法帮助", "jingzu.html", nullptr, HelpsView::kTallRulesHeight},
    {HelpOpenerKind::More, 9, 106, "时时彩玩法帮助", "ssc_howto.html", nullptr, HelpsView::kTallRulesHeight},
    {HelpOpenerKind::More, 0, std::nullopt, "代购帮助", nullptr, "/360/daigou.html", kPage},
    {HelpOpenerKind::More, 1, std::nullopt, "账户帮助", nullptr, "/360/account.html", kPage},
    {HelpOpenerKind::More, 2, std::nullopt, "充值提款帮助", nullptr, "/360/chongzhi.html", kPage},
    {HelpOpenerKind::More, 3, std::nullopt, "兑奖帮助", nullptr, "/360/duijiang.html", kPage},
    {HelpOpenerKind::More, 4, std::nullopt, "双色球玩法帮助", "ssq_howto.html", nullptr, kPage},
    {HelpOpenerKind::More, 5, std::nullopt, "超级大乐透玩法帮助", "dlt_howto.html", nullptr, kPage},
    {HelpOpenerKind::More, 6, std::nullopt, "3D玩法帮助", "x3d_howto.html", nullptr, kPage},
    {HelpOpenerKind::More, 7, std::nullopt, "排列3玩法帮助", "pl3_howto.html", nullptr, kPage},
    {HelpOpenerKind::More, 8, std::nullopt, "竞足玩法帮助", "jingzu.html", nullptr, HelpsView::kMoreFootballHeight},
};

constexpr double kHelpTallScreenExtra = 88;

}  // namespace

// If the view goes in the middle of a load, no finish or fail callback may follow, and the
// indicator would stay on.
HelpsView::~HelpsView() { showNetworkActivity(false); }

void HelpsView::viewDidLoad() {
  DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_3"));
  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<HelpsView> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->popTo();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

  const double tallExtra = isTallScreen() ? kHelpTallScreenExtra : 0;
  myWebView_ = platform::ui::WebView::create(platform::ui::Rect{0, 0, 320, kPageHeight + tallExtra});
  myWebView_->setBackgroundColor(platform::ui::Color::white());
  // Keeps numbers in the pages from becoming links, which webViewShouldStartLoad would send out of
  // the app.
  myWebView_->setDataDetectorTypes(platform::ui::WebDataDetector::None);
  myWebView_->setDelegate(platform::weakSelf(this));

  auto zeroOf = [this](HelpOpenerKind kind) {
    const std::shared_ptr<HelpOpener>* openers[] = {&dltViewController_, &colorBallViewController_,
                                                    &threeDViewController_, &winViewController_, &moreViewController_};
    const auto& opener = *openers[static_cast<int>(kind)];
    // An opener that is not set counts as 0, a value only the "代购帮助" row carries. That page is
    // thus the fallback when there is no More opener and no earlier row matches.
    return opener ? opener->zero() : 0;
  };
  for (const auto& row : kHelpPageRows) {
    // A row is skipped only if both tests fail. The football row is taken for a Win opener with
    // zero 200 and equally for help index 200 without that opener.
    if (zeroOf(row.opener) != row.zero && row.helpIndex != helpIndex_) continue;
    setTitle(platform::Strings::localized(row.title));
    auto frame = myWebView_->frame();
    // Replaces the height given at creation, so the tall-screen extra has to be added again.
    frame.height = row.height + tallExtra;
    myWebView_->setFrame(frame);
    if (row.file) {
      const auto path = platform::Bundle::main().resource(row.file, "");
      loadwebViews(path ? path->string() : std::string());
    } else {
      loadUrl(LotteryServerConfig::current().base() + row.serverPath);
    }
    break;
  }
  // Reached without a match too, for example with a More opener whose zero is 50 and no fitting
  // index; the web view is then empty and the title unset.
  root->addSubview(myWebView_);
  hideGradientBackground(*myWebView_);
}

// An empty path or a failed read loads an empty page. The base address lets relative images and
// styles resolve inside the bundle, and it needs the final slash, or its last directory would be
// dropped when they are resolved.
void HelpsView::loadwebViews(const std::string& path) {
  const auto html = path.empty() ? std::nullopt : platform::fs::read(path);
  myWebView_->loadHTMLString(html.value_or(""), "file://" + platform::Bundle::main().root().string() + "/");
}

void HelpsView::loadUrl(const std::string& address) { myWebView_->loadRequest(platform::ui::WebRequest{address}); }

// Walks the whole subtree, since the web view's image views may lie at any depth. It runs once, so
// image views added later are not hidden.
void HelpsView::hideGradientBackground(platform::ui::View& view) {
  for (const auto& subview : view.subviews()) {
    if (dynamic_cast<platform::ui::ImageView*>(subview.get())) subview->setHidden(true);
    hideGradientBackground(*subview);
  }
}

void HelpsView::popTo() {
  if (auto navigation = navigationController()) navigation->pop(true);
}

bool HelpsView::webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                       platform::ui::WebNavigationType type) {
  // The page's own first load also passes through here; it is not a tapped link and must be let
  // through, or nothing would appear.
  if (type != platform::ui::WebNavigationType::LinkClicked) return true;
  platform::ui::Application::shared().openURL(request.url);
  return false;
}

void HelpsView::webViewDidStartLoad(platform::ui::WebView&) { showNetworkActivity(true); }
void HelpsView::webViewDidFinishLoad(platform::ui::WebView&) { showNetworkActivity(false); }
// A page that could not be loaded stays blank without a word; the spinner stops all the same.
void HelpsView::webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) { showNetworkActivity(false); }

void HelpsView::showNetworkActivity(bool on) {
  // Only changes reach the application-wide indicator. A view that never turned it on does not
  // switch it off for others, even from its destructor.
  if (showsNetworkActivity_ == on) return;
  showsNetworkActivity_ = on;
  platform::ui::Application::shared().setNetworkActivityIndicatorVisible(on);
}

}  // namespace nvx::lottery
