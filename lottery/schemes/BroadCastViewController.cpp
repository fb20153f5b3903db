/*
 * Shows a numbered list of announcements and opens the page behind a tapped one. The list
 * controller sends one request when its view loads, turns the reply into rows, and lays out a cell
 * both to measure a row and to display it. A tap splits the row's link text into a scheme, handed
 * to the page controller directly, and an address, handed over through the shared StaticVariable;
 * both must be set before the page's view loads, because that is when they are joined and loaded.
 * Replies and button taps reach the controllers through weak pointers, so a late one finds nothing
 * to call once its controller is gone.
 */
#include "lottery/schemes/BroadCastViewController.h"

#include <algorithm>

#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/schemes/ChaseTexts.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"

namespace nvx::lottery::schemes {

namespace {

using platform::ui::Color;
using platform::ui::Rect;

// Indexed by the zero-based row in prefix(), so the order here is the order on screen, and the
// array's length decides where digits take over.
constexpr const char* kBroadNumbers[] = {"一、", "二、", "三、", "四、", "五、", "六、", "七、", "八、", "九、", "十、"};
constexpr platform::ui::Font kBroadTitleFont = platform::ui::Font::boldSystem(17);
constexpr platform::ui::Font kBroadTextFont = platform::ui::Font::boldSystem(15);
constexpr platform::ui::Color kBroadPageBarTint{0.863, 0.012, 0.008, 1};

// The image of a picture, or none when the bundle lacks it.
std::shared_ptr<platform::ui::ImageView> broadPicture(const char* name, Rect frame) {
  auto picture = platform::ui::ImageView::create(platform::ui::Image::named(name));
  picture->setFrame(frame);
  return picture;
}

}  // namespace

// --- the row ---

BroadCastTableViewCell::BroadCastTableViewCell()
    : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(Color::clear());
  setBackgroundView(platform::ui::View::create());
  backgroundView()->setBackgroundColor(Color::clear());
  auto panel = platform::ui::Image::named("Buy0.png");
  // The caps of 10 keep the picture's corners unscaled while its middle stretches to whatever
  // height layout() gives the row.
  imageView_ = platform::ui::ImageView::create(panel ? std::optional(panel->stretchable(10, 10)) : std::nullopt);
  contentView()->addSubview(imageView_);
  lbltitle_ = platform::ui::Label::create();
  lbltitle_->setTag(kTitleTag);
  lbltitle_->setTextColor(Color::rgb255(0, 0, 255));
  lbltitle_->setFont(kBroadTitleFont);
  lblinformation_ = platform::ui::Label::create();
  lblinformation_->setTag(kInformationTag);
  lblinformation_->setTextColor(Color::gray(0.4));
  lblinformation_->setFont(kBroadTextFont);
  // Zero lines means no limit, so the labels wrap; with the default single line the multi-line
  // heights measured in layout() would show cut-off text.
  for (const auto& label : {lbltitle_, lblinformation_}) {
    label->setTextAlignment(platform::ui::TextAlignment::Left);
    label->setNumberOfLines(0);
    label->setBackgroundColor(Color::clear());
    contentView()->addSubview(label);
  }
}

// Row 0 gives "一、", row 9 gives "十、", and row 10 falls through to digits as "11、".
std::string BroadCastTableViewCell::prefix(int row) {
  if (row >= 0 && row < static_cast<int>(std::size(kBroadNumbers))) return kBroadNumbers[row];
  // Past the ten written numbers the rows go on in digits.
  return std::to_string(row + 1) + "、";
}

// Sizes come from measuring the text with the same font constants the constructor gave the labels;
// change a font in one place only and the frames no longer fit. With a title 20 high and a text 60
// high, the text starts at y 25, the panel is 85 high and rowHeight() returns 95, which leaves 10
// points between panels.
void BroadCastTableViewCell::layout(const Broadmodle& model, int row, double width) {
  // At the table's width of 310 the panel runs from x 5 to 300, and labels starting at x 20 with
  // at most 280 points end at that same edge.
  const platform::ui::Size box{280, 5000};
  lbltitle_->setText(prefix(row) + model.name);
  const auto title = platform::ui::TextMetrics::measure(lbltitle_->text(), kBroadTitleFont, box);
  lbltitle_->setFrame({20, 5, title.width, title.height});
  // The leading newline leaves an empty line between title and text, and it counts in the measured
  // height.
  lblinformation_->setText("\n" + model.information + "\n" + chaseDay(model.notice));
  const auto text = platform::ui::TextMetrics::measure(lblinformation_->text(), kBroadTextFont, box);
  lblinformation_->setFrame({20, 5 + title.height, text.width, text.height});
  imageView_->setFrame({5, 0, width - 15, title.height + text.height + 5});
}

// Reads the frames that layout() set, so it is meaningful only after that call.
double BroadCastTableViewCell::rowHeight() const { return lbltitle_->frame().height + lblinformation_->frame().height + 15; }

// --- the list ---

BroadCastViewController::~BroadCastViewController() {
  // Ends a request still running when the controller goes away.
  if (stub_) stub_->cancel();
}

void BroadCastViewController::viewDidLoad() {
  setTitle(platform::Strings::localized("公告"));
  auto titlePicture = broadPicture("broad.png", {139, 15, 42, 20});
  navigationItem().setTitleView(titlePicture);
  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<BroadCastViewController> weak = platform::weakSelf(this);
  auto backButton = JVQButtonCreater::backBarButton();
  // The button belongs to this controller's own navigation item, so capturing a strong pointer
  // here would keep the controller alive in a cycle.
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->back();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));

  tabView_ = platform::ui::TableView::create({3, 10, 310, isTallScreen() ? 488.0 : 400.0},
                                             platform::ui::TableViewStyle::Grouped);
  tabView_->setBackgroundColor(Color::clear());
  tabView_->setBackgroundView(nullptr);
  tabView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tabView_->setDataSource(weak);
  tabView_->setDelegate(weak);
  root->addSubview(tabView_);
  // testLoadData() appends rows, so the list is emptied before the request goes out.
  arrays_.clear();
  pushBool_ = false;
  loadData();
}

void BroadCastViewController::loadData() {
  if (stub_) stub_->cancel();
  const std::weak_ptr<BroadCastViewController> weak = platform::weakSelf(this);
  // Without stored notice keys the request is sent with an empty string.
  stub_ = LotteryOperations::announcements(StaticVariable::shared().broadString().value_or(""),
                                           [weak](Reply<LotteryAnnouncements> reply) {
                                             if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply));
                                           });
}

void BroadCastViewController::requestFinishedNew(Reply<LotteryAnnouncements> reply) {
  // Cancelling is the controller's own doing, in loadData(), back() or the destructor, so it shows
  // no alert.
  if (reply.wasCancelled()) return;
  if (!reply.isOk()) {
    AlertManager::alertMessage(kChaseListTimeout);
    return;
  }
  testLoadData(reply.data().items);
  // Set only after a successful reply, even one with no items; until then didSelectRow() answers a
  // tap with the timeout message.
  pushBool_ = true;
}

void BroadCastViewController::testLoadData(const std::vector<LotteryAnnouncement>& items) {
  // The braces fill Broadmodle by position: name, notice, information, other. Reordering that
  // struct's fields would silently mix up the texts, since all four are strings.
  for (const auto& item : items) arrays_.push_back({item.title, item.time, item.text, item.link});
  if (tabView_) tabView_->reloadData();
}

// Builds a new cell on each call instead of reusing one. A row outside the list gets a cell
// without texts.
std::shared_ptr<BroadCastTableViewCell> BroadCastViewController::laidOutCell(int row) const {
  auto cell = std::make_shared<BroadCastTableViewCell>();
  if (row >= 0 && static_cast<size_t>(row) < arrays_.size()) {
    cell->layout(arrays_[static_cast<size_t>(row)], row, tabView_ ? tabView_->frame().width : 310);
  }
  return cell;
}

std::shared_ptr<platform::ui::TableViewCell> BroadCastViewController::cellForRow(platform::ui::TableView&,
                                                                                 platform::ui::IndexPath path) {
  return laidOutCell(path.row);
}

// Lays out a throwaway cell, so the height comes from the same code that draws the row and the two
// cannot drift apart.
std::optional<double> BroadCastViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  return laidOutCell(path.row)->rowHeight();
}

void BroadCastViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  if (!pushBool_) {
    AlertManager::alertMessage(kChaseListTimeout);
    table.reloadData();
    return;
  }
  if (path.row < 0 || static_cast<size_t>(path.row) >= arrays_.size()) return;
  auto page = BroadCastTableViewCell::pageAddress(arrays_[static_cast<size_t>(path.row)].other);
  // A link text that yields no page address leaves the tap without effect.
  if (!page) return;
  // Must come before the presentation, since the page reads this value in its viewDidLoad().
  StaticVariable::shared().setBroadOther(page->address);
  auto web = BroadWebViewController::create();
  web->setScheme(page->scheme);
  auto navigation = platform::ui::NavigationController::create(web);
  navigation->navigationBar()->setBackgroundColor(kBroadPageBarTint);
  presentModal(navigation, true);
  table.reloadData();
}

void BroadCastViewController::back() {
  // Keeps a reply from raising an alert after the list has been dismissed.
  if (stub_) stub_->cancel();
  dismissModal(true);
}

// --- the page ---

void BroadWebViewController::viewDidLoad() {
  // The page draws its own title picture and back button in the top 45 points, where the bar would
  // otherwise sit.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
  auto root = view();
  auto background = broadPicture("bg.png", {0, 0, root->frame().width, root->frame().height});
  background->setUserInteractionEnabled(false);
  root->addSubview(background);
  root->addSubview(broadPicture("broadinfo.png", {117, 15, 86, 21}));
  auto backButton = platform::ui::Button::create(Rect{15, 15, 46, 21});
  backButton->setImage(platform::ui::Image::named("back.png"));
  const std::weak_ptr<BroadWebViewController> weak = platform::weakSelf(this);
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->back();
  });
  root->addSubview(backButton);
  // Below the title and the back button, which stay usable over any page.
  broadWebView_ = platform::ui::WebView::create({0, 45, root->frame().width, root->frame().height - 45});
  broadWebView_->setScalesPageToFit(true);
  broadWebView_->setDataDetectorTypes(platform::ui::WebDataDetector::None);
  // Set before the first load, so that its start and finish callbacks reach the activity
  // indicator.
  broadWebView_->setDelegate(weak);
  root->addSubview(broadWebView_);
  loadUrl(scheme_ + ":" + StaticVariable::shared().broadOther().value_or(""));
  hideGradientBackground(*broadWebView_);
}

void BroadWebViewController::loadUrl(const std::string& address) {
  // Does nothing until viewDidLoad() has created the web view.
  if (broadWebView_) broadWebView_->loadRequest({address});
}

void BroadWebViewController::hideGradientBackground(platform::ui::View& view) {
  for (const auto& subview : view.subviews()) {
    if (dynamic_cast<platform::ui::ImageView*>(subview.get())) subview->setHidden(true);
    // Descends into hidden image views too. Views added after this call are not touched.
    hideGradientBackground(*subview);
  }
}

void BroadWebViewController::back() {
  // The indicator belongs to the whole application, so leaving in the middle of a load must switch
  // it off here.
  platform::ui::Application::shared().setNetworkActivityIndicatorVisible(false);
  dismissModal(true);
}

bool BroadWebViewController::webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                                     platform::ui::WebNavigationType type) {
  // The page's own first load passes through here as well; refusing types other than a tapped link
  // would leave the view empty.
  if (type != platform::ui::WebNavigationType::LinkClicked) return true;
  // A tapped link leaves the page as it is: a web address opens in the browser, anything else
  // (another application's scheme) is not opened.
  if (opensInBrowser(request.url)) platform::UrlOpener::shared().open(request.url);
  return false;
}

void BroadWebViewController::webViewDidStartLoad(platform::ui::WebView&) {
  platform::ui::Application::shared().setNetworkActivityIndicatorVisible(true);
}

void BroadWebViewController::webViewDidFinishLoad(platform::ui::WebView&) {
  platform::ui::Application::shared().setNetworkActivityIndicatorVisible(false);
}

void BroadWebViewController::webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) {
  // A failed load ends without the finish callback, so the indicator is cleared here too.
  platform::ui::Application::shared().setNetworkActivityIndicatorVisible(false);
}

}  // namespace nvx::lottery::schemes
