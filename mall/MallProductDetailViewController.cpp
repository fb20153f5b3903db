/*
 * Shows one product as a table of four rows (title, price, buttons, web description) under a
 * picture gallery, with a further page for the long description and a full-screen picture viewer.
 * The product's data must be set before the view loads, because viewDidLoad reads the prices,
 * promotions and pictures from it and builds the long-lived views. The table then makes fresh
 * cells on demand and puts the kept web view and countdown label into them. When the description
 * has loaded, its height is stored and the table reloads. The gallery, its masks and the swipe
 * handling share currentPage_.
 */
#include "mall/MallProductDetailViewController.h"

#include "app/ui/ButtonCreater.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/StringsTool.h"
#include "core/text/UrlEscaping.h"
#include "mall/MallCartManagement.h"
#include "mall/MallChooseSizeViewController.h"
#include "mall/MallBackground.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "mall/MallPictureCache.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PatternColorView.h"
#include "platform/ui/TextMetrics.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Color;
using platform::ui::Rect;

// The order here is the order in which the promotion lines appear in the price row.
constexpr const char* kPromotionKeys[] = {"nuvexaManjian", "nuvexaDaZhe", "huoDaoManjian", "huoDaoDaZhe"};
// Serves both as the width of the promotion label and as the limit for guessing whether a line
// wraps, so the two cannot drift apart.
constexpr double kPromotionWidth = 250;
// The distance from one gallery box to the next: a box is 190 wide, which leaves a gap of 25.
constexpr double kGalleryStep = 215;

std::shared_ptr<platform::ui::Label> productLabel(Rect frame, std::string text, double size = 14) {
  auto l = platform::ui::Label::create(frame, std::move(text));
  l->setFont(platform::ui::Font::system(size));
  l->setBackgroundColor(Color::clear());
  return l;
}

// The product's page of the mall server (its short or illustrated description).
std::optional<std::string> productPage(const char* name, const std::string& productId) {
  // A server address that does not pass the check gives no page, and the callers then load
  // nothing.
  auto base = MallOperations::checkedBase(StringsTool::mallServerAddress());
  if (!base) return std::nullopt;
  return *base + name + "?pId=" + text::encodeURLString(productId) + "&screenSpecs=" +
         std::to_string(MallOperations::kScreenSpecs);
}

}  // namespace

std::shared_ptr<MallProductDetailViewController> MallProductDetailViewController::create() {
  return std::make_shared<MallProductDetailViewController>();
}

// The callbacks and the delegate registrations need a shared pointer of this exact type, so the
// screen has to be owned by one, as create() arranges.
std::shared_ptr<MallProductDetailViewController> MallProductDetailViewController::shared() {
  return platform::sharedSelf(this);
}

std::string MallProductDetailViewController::productId() const { return mall::textOf(detailDic_, "id"); }

bool MallProductDetailViewController::isOffShelf() const { return mall::intOf(detailDic_, "status") == kOffShelf; }

// Gives the promotion texts themselves, not a number. A key that is missing, holds something other
// than a string or holds an empty string adds no line.
std::vector<std::string> MallProductDetailViewController::favourableCount() const {
  std::vector<std::string> lines;
  for (const char* key : kPromotionKeys) {
    const Json* value = platform::json::member(detailDic_, key);
    if (value && value->is_string() && !value->get_ref<const std::string&>().empty())
      lines.push_back(value->get<std::string>());
  }
  return lines;
}

// Estimates how many text lines the promotions take up. A promotion wider than 250 counts as two
// lines and is not counted higher: widths of 180 and 300 give 1 + 2 = 3.
int MallProductDetailViewController::caculateLinesWithFontSize(double size) const {
  int lines = 0;
  for (const auto& line : favourableCount())
    lines += platform::ui::TextMetrics::width(line, platform::ui::Font::system(size)) > kPromotionWidth ? 2 : 1;
  return lines;
}

// Sorts the list in place, largest value first; an entry that is no object counts as 0. Equal
// entries may change places: A=0, B=0, C=1 ends as C, B, A.
void MallProductDetailViewController::sortResultfrom(Json& list, const std::string& key) {
  if (!list.is_array()) return;
  auto valueOf = [&](const Json& entry) { return entry.is_object() ? mall::intOf(entry, key) : 0; };
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (valueOf(list[i]) < valueOf(list[j])) std::swap(list[i], list[j]);
}

// The price row's height has to agree with the positions in priceRow. Three promotion lines under
// a reduced price give 22 * 3 + 100 = 166, while the sales line there ends at 17 * 3 + 30 + 36 +
// 30 = 147.
double MallProductDetailViewController::rowHeight(int row) const {
  switch (row) {
    case 0: return 55;
    case 1: {
      if (isOffShelf()) return 90;
      const int lines = caculateLinesWithFontSize(13);
      const bool reduced = isReduced();
      return 22.0 * lines + (reduced ? 100 : 70);
    }
    case 2: return 50;
    // The description row follows the web view, whose height is known only after its page has
    // loaded.
    default: return webHeight_;
  }
}

// --- building ------------------------------------------------------------------------------------

void MallProductDetailViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  const std::string id = productId();
  const auto source = MallCartManagement::shareCart().mallSourceId();
  auto& statistics = DataStatistics::sharedDataStatistics();
  statistics.stepRecord("B00015_2," + id);
  statistics.mallOpenRecord(id, source, std::string("B00015_2"), std::nullopt);

  currentPage_ = 0;
  setTitle("商品展示");
  mall::addMallBackground(*view());
  // These two texts travel with the product to the size screen, but only on the way through
  // addToCart.
  cartDic_["cuXiaoYu"] = mall::textOf(detailDic_, "cuXiaoYu");
  cartDic_["subtitle"] = mall::textOf(detailDic_, "subtitle");

  timerLabel_ = CMTimerLabel::create({140, 42, 180, 30});
  timerLabel_->setFont(platform::ui::Font::system(14));
  const int64_t timer = mall::intOf(detailDic_, "timer");
  // The value is capped before the cast, so a larger number cannot wrap round to a negative one.
  // Below 1 the timer is not started.
  if (timer >= 1) timerLabel_->loadTimer(1.0, static_cast<int32_t>(std::min<int64_t>(timer, INT32_MAX)));
  // Kept for the text in priceRow, while the row height counts its lines from detailDic_ afresh.
  // If the product data changed later, this list would have to be rebuilt as well.
  favourableMsgArray_ = favourableCount();

  // The button belongs to this screen, so its callback holds the screen weakly; a strong pointer
  // would make the two keep each other alive.
  std::weak_ptr<MallProductDetailViewController> weak = shared();
  badgeButton_ = NVXBadgeItem::initWithMallImageTarget([weak] {
    if (auto self = weak.lock()) self->toMallCart();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(badgeButton_));

  // The pictures, the default first; a picture that cannot be had is left out.
  Json images = platform::json::valueOrNull(detailDic_, "images");
  // Sorting comes before loading because the first picture loaded becomes page 0, the page shown
  // at the start. The sort works on a local copy of the list.
  sortResultfrom(images, "ifDefault");
  if (images.is_array()) {
    for (const auto& entry : images)
      if (auto picture = MallPictureCache::saveToLoacalFrom(StringsTool::getImageUrl(mall::textOf(entry, "detail"))))
        imagesArray_.push_back(*picture);
    // The full-screen pictures are a second set under another key. The two lists are filled
    // independently, so their lengths can differ.
    for (const auto& entry : images)
      if (auto picture = MallPictureCache::saveToLoacalFrom(StringsTool::getImageUrl(mall::textOf(entry, "show"))))
        showPicArray_.push_back(*picture);
  }
  // The placeholder goes into the gallery only. If no full-screen picture was had either, a tap on
  // it opens nothing.
  if (imagesArray_.empty()) {
    if (auto placeholder = platform::ui::Image::named(kPlaceholder)) imagesArray_.push_back(*placeholder);
  }

  const double width = view()->bounds().width;
  scrollView_ = std::make_shared<platform::ui::ScrollView>(Rect{0, 0, 320, 210});
  scrollView_->setBackgroundColor(Color::gray(0.2));
  detailTableView_ = platform::ui::TableView::create({0, 0, width, view()->bounds().height});
  detailTableView_->setBackgroundColor(Color::clear());
  detailTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  detailTableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(shared()));
  detailTableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(shared()));

  // Starts one unit high and grows in webViewDidFinishLoad. The view is a member, so a table
  // reload can put the same loaded page into a new cell.
  webView_ = platform::ui::WebView::create({10, 0, 300, 1});
  webView_->setScalesPageToFit(true);
  webView_->setOpaque(false);
  webView_->setBackgroundColor(Color::clear());
  webView_->setDelegate(std::static_pointer_cast<platform::ui::WebViewDelegate>(shared()));
  if (auto page = productPage("productBrief", id)) webView_->loadRequest(platform::ui::WebRequest{*page});

  detailTableView_->setTableHeaderView(scrollView_);
  view()->addSubview(detailTableView_);
  // 270 for each picture leaves room for the last one to stand centred. With three pictures the
  // last offset is 430 and the visible part ends at 750, within the width of 810.
  scrollView_->setContentSize({270.0 * static_cast<double>(imagesArray_.size()), 210});
  // Needs the scroll view and the finished picture list, so it comes after both.
  builScrollView();
  followDrags();
}

// The gallery moves only by code: a sideways drag of two or more pictures is a swipe to the next
// or the previous one, which then stands centred; one picture does not move.
void MallProductDetailViewController::followDrags() {
  if (imagesArray_.size() < 2) {
    scrollView_->setScrollEnabled(false);
    return;
  }
  std::weak_ptr<MallProductDetailViewController> weak = shared();
  scrollView_->willBeginDragging = [weak](platform::ui::ScrollView& gallery) {
    // The start is remembered because the end of a drag is judged by comparing the two offsets,
    // not by the speed or length of the movement.
    if (auto self = weak.lock()) self->dragStartX_ = gallery.contentOffset().x;
  };
  scrollView_->didEndDragging = [weak](platform::ui::ScrollView& gallery, bool) {
    auto self = weak.lock();
    if (!self) return;
    const double x = gallery.contentOffset().x;
    // A larger offset means that the content moved left, towards the next picture. An unchanged
    // offset counts as no swipe.
    if (x > self->dragStartX_) self->handleSwipe(Swipe::Left);
    else if (x < self->dragStartX_) self->handleSwipe(Swipe::Right);
    const double centred = kGalleryStep * self->currentPage_;
    // handleSwipe does nothing at either end of the gallery, so the offset is put back here: a
    // drag from 0 to -40 on the first picture returns to 0.
    if (gallery.contentOffset().x != centred) gallery.setContentOffset({centred, 0});
  };
}

void MallProductDetailViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  auto& cart = MallCartManagement::shareCart();
  // The cart is trimmed before it is counted, so the badge shows the number left afterwards. This
  // runs at each appearance, which also covers the return from a screen that changed the cart.
  cart.trim();
  if (badgeButton_) badgeButton_->setBadgeCount(cart.count());
}

void MallProductDetailViewController::backButtonPressed() {
  // The label exists only once viewDidLoad has run, hence the check.
  if (timerLabel_) timerLabel_->fireTimer();
  NVXViewController::backButtonPressed();
}

// --- the gallery ---------------------------------------------------------------------------------------

void MallProductDetailViewController::builScrollView() {
  // A mask's index in this list is its page number, so the list is refilled in step with the
  // boxes. For a single picture it stays empty, and resetting the masks then has no effect.
  masks_.clear();
  std::weak_ptr<MallProductDetailViewController> weak = shared();
  // Each button carries its own index by value; the callback looks the screen up weakly and does
  // nothing once it is gone.
  auto tapOn = [&](platform::ui::Button& button, int index) {
    button.addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, index](platform::ui::Control&) {
      if (auto self = weak.lock()) self->handleTap(index);
    });
  };
  // A lone picture needs neither a box nor a mask, and followDrags turns scrolling off for it.
  if (imagesArray_.size() == 1) {
    auto picture = platform::ui::Button::create();
    picture->setFrame({75, 10, 160, 190});
    picture->setImage(imagesArray_[0]);
    tapOn(*picture, 0);
    scrollView_->addSubview(picture);
    return;
  }
  for (size_t i = 0; i < imagesArray_.size(); ++i) {
    // The boxes start at 65, 280, 495 and so on. An offset of 215 * page brings the box of that
    // page to x = 65, the middle of the 320 wide gallery, since (320 - 190) / 2 = 65.
    auto box = platform::ui::View::create({65 + kGalleryStep * static_cast<double>(i), 10, 190, 190});
    box->setBackgroundColor(Color::white());
    auto picture = platform::ui::Button::create();
    picture->setFrame({15, 0, 160, 190});
    picture->setImage(imagesArray_[i]);
    tapOn(*picture, static_cast<int>(i));
    box->addSubview(picture);
    auto mask = platform::ui::View::create({0, 0, 190, 190});
    mask->setBackgroundColor(Color{0, 0, 0, 0.35});
    // The mask lies over the picture button and would otherwise take its touches. This way a
    // dimmed neighbour can be tapped too and opens the viewer with its own index.
    mask->setUserInteractionEnabled(false);
    // Leaves only the first picture undimmed, to match currentPage_ being 0 at the start.
    mask->setHidden(i == 0);
    box->addSubview(mask);
    masks_.push_back(mask);
    scrollView_->addSubview(box);
  }
}

// Moves one page at a time and stays within 0 and the last index. At an end it returns before
// touching the offset or the masks, so the caller has to undo the drag itself.
void MallProductDetailViewController::handleSwipe(Swipe direction) {
  const int last = static_cast<int>(imagesArray_.size()) - 1;
  if (direction == Swipe::Left && currentPage_ < last) ++currentPage_;
  else if (direction == Swipe::Right && currentPage_ > 0) --currentPage_;
  else return;
  scrollView_->setContentOffset({kGalleryStep * currentPage_, 0}, true);
  scrollViewResetMaskView();
}

// Uncovers the current page and dims the others. It has to run after each change of currentPage_.
void MallProductDetailViewController::scrollViewResetMaskView() {
  for (size_t i = 0; i < masks_.size(); ++i) masks_[i]->setHidden(static_cast<int>(i) == currentPage_);
}

// Opens the viewer at the tapped gallery index. That index may lie past the end of the full-screen
// list, and the viewer limits it.
void MallProductDetailViewController::handleTap(int index) {
  if (showPicArray_.empty()) return;
  DataStatistics::sharedDataStatistics().mallOpenRecord(productId(), MallCartManagement::shareCart().mallSourceId(),
                                                        std::string("B00015_20"), std::nullopt);
  auto viewer = MallLargeImagesViewController::create();
  // The pictures and the index are set before the viewer is presented, because it builds its
  // content from them when its view loads.
  viewer->setLargeImagesArray(showPicArray_);
  viewer->setClickedImage(index);
  presentModal(platform::ui::NavigationController::create(viewer), true);
}

// --- the list -----------------------------------------------------------------------------------------

std::optional<double> MallProductDetailViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  return rowHeight(path.row);
}

// True only when both prices are there and the sale price is strictly lower: 4900 against 5900 is
// a reduction, 5900 against 5900 is not. The row height and the price layout both depend on this
// answer.
bool MallProductDetailViewController::isReduced() const {
  const auto sale = mall::shownFenOf(detailDic_, "salePrice");
  const auto cost = mall::shownFenOf(detailDic_, "costPrice");
  return sale && cost && *sale < *cost;
}

// Builds one of four layouts, from whether the product is off the shelf and whether its price is
// reduced. Its fixed positions are matched to rowHeight, so a change to one calls for a change to
// the other.
std::shared_ptr<platform::ui::View> MallProductDetailViewController::priceRow() const {
  auto row = platform::ui::View::create({0, 0, 320, rowHeight(1)});
  const auto sale = mall::shownFenOf(detailDic_, "salePrice");
  const auto cost = mall::shownFenOf(detailDic_, "costPrice");
  const bool reduced = isReduced();
  const int lines = caculateLinesWithFontSize(13);
  // The value is a child of the caption label, so its x of 50 counts from the caption and it
  // stands at 60 in the row.
  auto price = [&](const char* caption, double y, std::optional<int64_t> fen, Color colour) {
    auto label = productLabel({10, y, 200, 30}, caption);
    auto value = productLabel({50, 0, 150, 30}, mall::shownPriceText(fen));
    value->setTextColor(colour);
    label->addSubview(value);
    row->addSubview(label);
  };
  // The original price with a line through it. The strike lies at half the label's height of 30
  // and is measured in the label's own 14 point font, so it is as long as the text.
  auto listPrice = [&](double y) {
    row->addSubview(productLabel({10, y, 60, 30}, "原 价：  "));
    auto value = productLabel({70, y, 150, 30}, mall::shownPriceText(cost));
    value->setTextColor(mall::kGrey);
    row->addSubview(value);
    auto strike = platform::ui::View::create(
        {70, y + 15, platform::ui::TextMetrics::width(mall::shownPriceText(cost), platform::ui::Font::system(14)), 1});
    strike->setBackgroundColor(mall::kGrey);
    row->addSubview(strike);
  };
  const std::string sold = "最近售出：  " + mall::textOf(detailDic_, "saleCount") + "件";
  // An off-shelf product shows neither promotions nor a countdown, which is why its row can have
  // the fixed height of 90.
  if (isOffShelf()) {
    if (!reduced) {
      price("价 格：  ", 4, sale, mall::kRed);
    } else {
      listPrice(6);
      price("促销价：  ", 28, sale, mall::kGrey);
    }
    row->addSubview(productLabel({10, 50, 200, 30}, sold));
    return row;
  }
  std::string promotions;
  for (const auto& line : favourableMsgArray_) promotions += line + "\n";
  // The second price line of a reduced product pushes the sales line down by this much.
  const double top = reduced ? 36 : 0;
  if (!reduced) {
    price("价 格：  ", 4, sale, mall::kRed);
  } else {
    listPrice(6);
    price("促销价：  ", 36, sale, mall::kRed);
    // The same label goes into each newly built row, so a table reload does not start the
    // countdown again.
    row->addSubview(timerLabel_);
  }
  if (!favourableMsgArray_.empty()) {
    // Under the reduced price the promotions come a little closer than the price lines' own step.
    const double promotionsTop = reduced ? 60 : 30;
    row->addSubview(productLabel({10, promotionsTop, reduced ? 100.0 : 80.0, 30}, "优惠信息:"));
    auto list = productLabel({70, promotionsTop + 6.5, kPromotionWidth, 17.0 * lines}, promotions, 13);
    // Zero lifts the limit on lines, so that long promotions can wrap; the frame's height comes
    // from the estimated line count.
    list->setNumberOfLines(0);
    row->addSubview(list);
  }
  // Follows the promotions: two lines under a reduced price put it at 17 * 2 + 30 + 36 = 100, in a
  // row 144 high.
  row->addSubview(productLabel({10, 17.0 * lines + 30 + top, 200, 30}, sold));
  return row;
}

std::shared_ptr<platform::ui::TableViewCell> MallProductDetailViewController::cellForRow(platform::ui::TableView&,
                                                                                          platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  auto& content = *cell->contentView();
  // Only the title row reacts to a tap, so only that row shows a selection.
  if (path.row != 0) cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  switch (path.row) {
    case 0: {
      const std::string word = mall::textOf(detailDic_, "cuXiaoYu");
      const std::string name = mall::textOf(detailDic_, "title");
      const std::string subtitle = mall::textOf(detailDic_, "subtitle");
      std::string title = word + name + subtitle;
      // A product without any title still names the page this row opens.
      if (title.empty()) title = "商品图文详情";
      auto line = platform::ui::AttributedLabel::create({10, 10, 274, 40});
      line->setFont(platform::ui::Font::system(16));
      line->setBackgroundColor(Color::clear());
      line->setNumberOfLines(0);
      line->setParagraphSpacing(8);
      line->setLineSpacing(3);
      line->setText(title);
      // The promotion word and the subtitle stand out in red.
      const size_t wordLength = platform::u16len(word);
      // Colour ranges are counted in UTF-16 units, not in bytes of the string: a word of two
      // Chinese characters is 2 units long but takes 6 bytes in UTF-8.
      if (wordLength > 0) line->addColor(mall::kRed, {0, wordLength});
      if (!subtitle.empty()) line->addColor(mall::kRed, {wordLength + platform::u16len(name), platform::u16len(subtitle)});
      content.addSubview(line);
      auto separator = platform::ui::ImageView::create(platform::ui::Image::named("line.png"));
      separator->setFrame({0, 55, 320, 1});
      content.addSubview(separator);
      cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
      break;
    }
    case 1: content.addSubview(priceRow()); break;
    case 2: {
      // A disabled button takes the place of both purchase buttons, so an off-shelf product cannot
      // be ordered from this row.
      if (isOffShelf()) {
        auto gone = ButtonCreater::bigButtonWithText("商品已下架");
        gone->setFrame({20, 0, 280, 38});
        gone->setEnabled(false);
        content.addSubview(gone);
        break;
      }
      std::weak_ptr<MallProductDetailViewController> weak = shared();
      auto add = ButtonCreater::halfButtonWithText("加入购物车", 0);
      add->setFrame({10, 0, 140, 38});
      add->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock()) self->addToCart();
      });
      content.addSubview(add);
      auto buy = ButtonCreater::halfButtonWithText("立即购买", 1);
      buy->setFrame({170, 0, 140, 38});
      buy->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock()) self->buyNow();
      });
      content.addSubview(buy);
      auto separator = platform::ui::ImageView::create(platform::ui::Image::named("line.png"));
      separator->setFrame({0, 50, 320, 1});
      content.addSubview(separator);
      break;
    }
    // The one web view moves into the new cell, so a reload of the table does not fetch the
    // description again.
    default: content.addSubview(webView_); break;
  }
  return cell;
}

// The highlight is removed for whichever row was tapped, before the rows that open nothing are
// sorted out.
void MallProductDetailViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row != 0) return;
  auto intro = MallProductIntroViewController::create();
  intro->setProductId(productId());
  intro->setProductTitle(mall::textOf(detailDic_, "title"));
  if (auto navigation = navigationController()) navigation->push(intro, true);
}

void MallProductDetailViewController::webViewDidFinishLoad(platform::ui::WebView& webView) {
  // An error page in place of the description (a gateway's) is no description: the load failed.
  if (webView.pageStatus() >= 400) {
    showPrompt("网络请求失败");
    return;
  }
  // At least 1, so that an empty page still leaves the row a height. The value is stored before
  // the reload below, because rowHeight reads it when the table asks again.
  webHeight_ = std::max(1.0, webView.fittingHeight());
  auto frame = webView.frame();
  frame.height = webHeight_;
  webView.setFrame(frame);
  if (detailTableView_) detailTableView_->reloadData();
}

void MallProductDetailViewController::webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) {
  showPrompt("网络请求失败");
}

// --- the buttons ----------------------------------------------------------------------------------------

void MallProductDetailViewController::addToCart() {
  DataStatistics::sharedDataStatistics().stepRecord("B00015_N6");
  auto choice = MallChooseSizeViewController::create();
  // This flag and the cart texts are what set this path apart from buyNow, which opens the same
  // screen without them.
  choice->setIsFromCart(true);
  choice->setDetailDic(detailDic_);
  choice->setFromIndexSingleProductDic(cartDic_);
  if (auto navigation = navigationController()) navigation->push(choice, true);
}

// Opens the size screen with the product alone, leaving its from-cart setting untouched.
void MallProductDetailViewController::buyNow() {
  DataStatistics::sharedDataStatistics().stepRecord("B00015_N4");
  auto choice = MallChooseSizeViewController::create();
  choice->setDetailDic(detailDic_);
  if (auto navigation = navigationController()) navigation->push(choice, true);
}

// The cart screen is made by its registered class name, so this file needs no include for it. If
// the name yields no screen, or this screen stands in no navigation, a log entry is all that
// happens.
void MallProductDetailViewController::toMallCart() {
  auto screen = ScreenRegistry::shared().create(kMyMallClass);
  auto navigation = navigationController();
  if (!screen || !navigation) {
    platform::log::info(kClassName, "my mall is not available");
    return;
  }
  navigation->push(screen, true);
}

// --- the picture-and-text page ----------------------------------------------------------------------------

std::shared_ptr<MallProductIntroViewController> MallProductIntroViewController::create() {
  return std::make_shared<MallProductIntroViewController>();
}

// The product id has to be set before the view loads, since both the statistics and the page
// address are built from it; didSelectRow does so before the push.
void MallProductIntroViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  auto& statistics = DataStatistics::sharedDataStatistics();
  statistics.stepRecord("B00015_3," + productId_);
  statistics.mallOpenRecord(productId_, MallCartManagement::shareCart().mallSourceId(), std::string("B00015_3"),
                            std::nullopt);
  setTitle("商品图文详情");
  webView_ = platform::ui::WebView::create({0, 0, view()->bounds().width, view()->bounds().height});
  webView_->setScalesPageToFit(true);
  view()->addSubview(webView_);
  if (auto page = productPage("productDesc", productId_)) webView_->loadRequest(platform::ui::WebRequest{*page});
}

// --- the picture viewer -------------------------------------------------------------------------------------

std::shared_ptr<MallLargeImagesViewController> MallLargeImagesViewController::create() {
  return std::make_shared<MallLargeImagesViewController>();
}

void MallLargeImagesViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  // With the bar hidden there is no back button, so a tap on a picture is what closes the viewer.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
}

void MallLargeImagesViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  largeScrollView_ = std::make_shared<platform::ui::ScrollView>(Rect{0, 0, view()->bounds().width, view()->bounds().height - 20});
  largeScrollView_->setBackgroundColor(Color{10.0 / 255, 10.0 / 255, 10.0 / 255, 0.9});
  largeScrollView_->setPagingEnabled(true);
  largeScrollView_->setShowsHorizontalScrollIndicator(false);
  largeScrollView_->setShowsVerticalScrollIndicator(false);
  // One page of 320 for each picture, in step with the button frames below. Paging stops at
  // multiples of the scroll view's width, so the layout counts on a view 320 wide.
  largeScrollView_->setContentSize({320.0 * static_cast<double>(largeImagesArray_.size()), 416});
  auto weak = platform::weakSelf(this);
  for (size_t i = 0; i < largeImagesArray_.size(); ++i) {
    auto picture = platform::ui::Button::create();
    picture->setFrame({320.0 * static_cast<double>(i), 38, 320, 384});
    picture->setImage(largeImagesArray_[i]);
    // Each picture is a button that fills its page nearly from top to bottom, so a tap on it
    // dismisses the viewer.
    picture->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto self = weak.lock()) self->dismissModal(true);
    });
    largeScrollView_->addSubview(picture);
  }
  // A gallery picture whose full-screen picture could not be had shows the last one: past the end
  // there is no picture whose tap closes the viewer.
  const int last = static_cast<int>(largeImagesArray_.size()) - 1;
  // With three pictures and a clicked index of 3, last is 2 and the viewer opens at 640. With no
  // pictures last is -1, and the offset stays untouched, as it does for the first picture.
  const int first = std::min(clickedImage_, last);
  if (first >= 1) largeScrollView_->setContentOffset({320.0 * first, 0});
  view()->addSubview(largeScrollView_);
}

}  // namespace nvx
