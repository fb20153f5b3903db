/*
 * Loads a banner of subjects and then a paged product list, and opens the product or subject page
 * behind a tap. viewDidLoad asks for the subjects; their reply builds the banner and starts
 * getProductList, which later pulls call again. startPage_ and refrushCount_ steer the paging: the
 * number of the last requested page and the size of the last page received. Both kinds of product
 * tap first fill cartDic_ and set the cart's source id, then go through getDetail, whose reply
 * adds the prices before the product page opens.
 */
#include "mall/MallIndexViewController.h"

#include "app/ui/HudExt.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/StringsTool.h"
#include "mall/MallCartManagement.h"
#include "mall/MallCellView.h"
#include "mall/MallBackground.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "mall/MallPictureCache.h"
#include "mall/MallProductFetch.h"
#include "mall/MallProductDetailViewController.h"
#include "mall/MallThemeViewController.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/PatternColorView.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Rect;

// How far, in the table's coordinates, the list must be dragged beyond its end before the next
// page is requested.
constexpr double kMorePull = 50;

std::shared_ptr<platform::ui::Label> footerLabel(std::string text) {
  auto label = platform::ui::Label::create({0, 0, 320, 40}, std::move(text));
  label->setFont(platform::ui::Font::system(18));
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setBackgroundColor(platform::ui::Color::clear());
  label->setNumberOfLines(0);
  return label;
}

// Text of nothing but blanks gives "", which needs its own return because find_first_not_of then
// yields npos. For " a b\n" first is 1 and last is 3, so three characters from 1 are kept: "a b".
std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \r\n\t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \r\n\t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::shared_ptr<MallIndexViewController> MallIndexViewController::create() {
  return std::make_shared<MallIndexViewController>();
}

std::shared_ptr<MallIndexViewController> MallIndexViewController::shared() {
  return platform::sharedSelf(this);
}

void MallIndexViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle("便利特惠");
  mall::addMallBackground(*view());
  startPage_ = 0;
  productArray_ = Json::array();
  getSubjectList();

  mallTableView_ = platform::ui::TableView::create({0, 0, view()->bounds().width, view()->bounds().height});
  mallTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  mallTableView_->setBackgroundColor(platform::ui::Color::clear());
  mallTableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(shared()));
  mallTableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(shared()));
  // The closures below are stored in the table, in the badge button and in this object itself.
  // They hold the screen weakly, since a strong pointer would form a cycle and keep the screen
  // alive after it is popped.
  std::weak_ptr<MallIndexViewController> weak = shared();
  mallTableView_->willBeginDragging = [weak](platform::ui::ScrollView&) {
    if (auto self = weak.lock()) self->scrollViewWillBeginDragging();
  };
  mallTableView_->didEndDragging = [weak](platform::ui::ScrollView&, bool) {
    if (auto self = weak.lock()) self->scrollViewDidEndDragging();
  };
  view()->addSubview(mallTableView_);

  badgeButton_ = NVXBadgeItem::initWithMallImageTarget([weak] {
    if (auto self = weak.lock()) self->toMallCart();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(badgeButton_));
  loadingView_ = LoadingActivityView::create({0, 0, 320, 20});
  loadingView_->setLoading(false);

  didSelectImageView = [weak](MallScrollView&, int page) {
    if (auto self = weak.lock()) self->fromDidSelectImageView(page);
  };
}

void MallIndexViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  auto& cart = MallCartManagement::shareCart();
  // Trimming comes before counting so that the badge shows the trimmed cart. Running on each
  // appearance, it also picks up cart changes made on a screen that was pushed over this one.
  cart.trim();
  if (badgeButton_) badgeButton_->setBadgeCount(cart.count());
}

// --- the banner ----------------------------------------------------------------------------------------

void MallIndexViewController::getSubjectList() {
  std::weak_ptr<MallIndexViewController> weak = shared();
  MallOperations::subjectListWithListType(0, [weak](Reply<std::vector<ThematicMallEntity>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    // An empty subject list is treated as bad data: the user gets a prompt and no banner is built.
    if (reply.data().empty()) return HudExt::prompt(platform::Strings::localized("Error_Data"));
    self->buildBanner(std::move(reply).data());
    // The first product page is requested from here, after the banner has been set as the table's
    // header.
    self->getProductList();
  });
}

void MallIndexViewController::buildBanner(std::vector<ThematicMallEntity> subjects) {
  adArray_ = std::move(subjects);
  std::vector<platform::ui::Image> pictures;
  // bannerSubjects_ must stay in step with pictures, because a tap reports just a page number. A
  // subject without an address or a picture is left out of both: if the second of three has no
  // picture, pages 1 and 2 stand for the first and third subject. adArray_ keeps the full list.
  bannerSubjects_.clear();
  for (const auto& subject : adArray_) {
    // The image value is wrapped in a one-key object because mall::textOf reads a member by key.
    const std::string address = trimmed(StringsTool::getImageUrl(mall::textOf(Json::object({{"i", subject.image()}}), "i")));
    if (address.empty()) continue;
    if (auto picture = MallPictureCache::saveToLoacalFrom(address)) {
      pictures.push_back(*picture);
      bannerSubjects_.push_back(subject);
    }
  }
  scrollView_ = MallScrollView::create({10, 10, 300, 180}, 0, std::move(pictures));
  scrollView_->setMallDelegate(std::static_pointer_cast<MallScrollViewDelegate>(shared()));
  mallTableView_->setTableHeaderView(scrollView_);
}

void MallIndexViewController::fromDidSelectImageView(int page) {
  // Pages count from 1 and the vector from 0. With two banner subjects, pages 1 and 2 read indexes
  // 0 and 1, while 0 and 3 are ignored.
  if (page < 1 || static_cast<size_t>(page) > bannerSubjects_.size()) return;
  const ThematicMallEntity& subject = bannerSubjects_[static_cast<size_t>(page - 1)];
  const std::string type = mall::textOf(Json::object({{"t", subject.type()}}), "t");
  if (type == "1") {
    // The source id has to be set before mallOpenRecord, which is given the id read back from the
    // cart.
    MallCartManagement::shareCart().setMallSourceId(std::string(kBannerSource));
    const std::string id = mall::textOf(Json::object({{"i", subject.thematicMallId()}}), "i");
    // The whole object is replaced, so nothing of a previously opened product is left in it. This
    // has to happen before getDetail, whose reply writes the prices into cartDic_.
    cartDic_ = Json::object({{"image", subject.image()}, {"id", subject.thematicMallId()}, {"title", subject.title()}});
    DataStatistics::sharedDataStatistics().mallOpenRecord(id, MallCartManagement::shareCart().mallSourceId());
    getDetail(id);
  } else if (type == "2") {
    auto page2 = MallThemeViewController::create();
    page2->setThematicEntity(subject);
    if (auto navigation = navigationController()) navigation->push(page2, true);
  }
}

// --- the products ---------------------------------------------------------------------------------------

void MallIndexViewController::getProductList() {
  // Counting up before the request makes the first call ask for page 1, as viewDidLoad set 0. A
  // failed reply counts down again.
  ++startPage_;
  std::weak_ptr<MallIndexViewController> weak = shared();
  // The spinner covers the navigation view while the page is on its way; it goes with the reply,
  // or with this screen when the screen is released first.
  std::weak_ptr<platform::ui::Hud> spinner;
  if (auto navigation = navigationController()) spinner = platform::ui::Hud::showOn(*navigation->view(), true, *this);
  MallOperations::productPage(startPage_, kPageSize, [weak, spinner](Reply<Json> reply) {
    // The spinner is hidden before the check on self, so it also goes when the screen has been
    // released but the navigation view is still there.
    if (auto shown = spinner.lock()) shown->hide(true);
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      // The page that did not arrive is the one the next pull asks for.
      --self->startPage_;
      // A request that never left gets the fixed network text, unless it was cancelled, which
      // stays silent. Other failures show the reply's own text if the reply asks for a prompt.
      if (reply.isNotSent() && !reply.wasCancelled()) {
        self->showPrompt(platform::Strings::localized("NetworkConnectionFailed"));
      } else if (reply.shouldPrompt()) {
        self->showPrompt(reply.text());
      }
      return;
    }
    // A "0000" answer without a list adds nothing and says nothing: the page was answered, and
    // the next pull asks for the one after it.
    const Json& list = reply.data();
    if (list.is_array()) {
      // This is the size of the latest page, not a total: 8 means there may be more, 5 means the
      // end has been reached. An empty page sets 0 and so also ends the paging.
      self->refrushCount_ = static_cast<int>(list.size());
      for (const auto& product : list) self->productArray_.push_back(product);
    }
    self->mallTableView_->reloadData();
    if (const auto& footer = self->mallTableView_->tableFooterView()) footer->setHidden(true);
  });
}

void MallIndexViewController::scrollViewWillBeginDragging() {
  if (const auto& footer = mallTableView_->tableFooterView()) footer->setHidden(false);
  // A full last page promises more and a shorter one says that everything is shown. The second
  // text also appears while no page has arrived, as the count starts at 0.
  if (refrushCount_ == kPageSize) {
    mallTableView_->setTableFooterView(footerLabel("上拉加载更多"));
  } else if (refrushCount_ < kPageSize) {
    mallTableView_->setTableFooterView(footerLabel("商品已全部显示"));
  }
}

void MallIndexViewController::scrollViewDidEndDragging() {
  const double y = mallTableView_->contentOffset().y;
  // The largest offset at which the list still rests on its last row. With a content height of
  // 1000 and a frame height of 460 it is 540, so the drag has to end above 590 to load more, and
  // the last page must have been full.
  const double beyond = mallTableView_->contentSize().height - mallTableView_->frame().height;
  if (y - kMorePull > beyond && refrushCount_ >= kPageSize) {
    loadingView_->setLoading(true);
    // The spinner row takes the place of the text footer before the request starts; the reply with
    // the new page hides it.
    mallTableView_->setTableFooterView(loadingView_);
    getProductList();
  }
}

int MallIndexViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(productArray_.size());
}

std::optional<double> MallIndexViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  return MallCellView::heightForCellDic(productArray_[static_cast<size_t>(path.row)]);
}

std::shared_ptr<platform::ui::TableViewCell> MallIndexViewController::cellForRow(platform::ui::TableView&,
                                                                                 platform::ui::IndexPath path) {
  // A new cell is built for each call and its identifier differs by row, such as "Cell3", so a
  // product view is never added on top of another row's view.
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default,
                                                  "Cell" + std::to_string(path.row));
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const Json& product = productArray_[static_cast<size_t>(path.row)];
  // The frame height comes from the same function that heightForRow uses, which keeps the view and
  // its row equally tall.
  cell->contentView()->addSubview(
      MallCellView::initWithFrameAndCellDic({0, 0, 320, MallCellView::heightForCellDic(product)}, product));
  return cell;
}

void MallIndexViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= productArray_.size()) return;
  // A listed product that is no record (a list, a text, a number) names no product to open, and
  // its detail's prices could not be written into it.
  const Json& product = productArray_[static_cast<size_t>(path.row)];
  if (!product.is_object()) return;
  cartDic_ = product;
  auto& cart = MallCartManagement::shareCart();
  // Rows and banner subjects set different source ids, so the open record tells which way the
  // product was reached.
  cart.setMallSourceId(std::string(kRowSource));
  const std::string id = mall::textOf(cartDic_, "id");
  DataStatistics::sharedDataStatistics().mallOpenRecord(id, cart.mallSourceId());
  getDetail(id);
}

void MallIndexViewController::getDetail(const std::string& productId) {
  std::weak_ptr<MallIndexViewController> weak = shared();
  mall::fetchProductBehindSpinner(*this, productId, [weak](const Json& detail) {
    auto self = weak.lock();
    if (!self) return;
    self->detailDic_ = detail;
    // The detail's prices overwrite those of the list or add them for a banner subject, which has
    // none. A price absent from the detail is stored as null, so an older value does not survive.
    // cartDic_ must already be an object here, which both callers see to.
    self->cartDic_["salePrice"] = platform::json::valueOrNull(self->detailDic_, "salePrice");
    self->cartDic_["costPrice"] = platform::json::valueOrNull(self->detailDic_, "costPrice");
    if (auto navigation = self->navigationController()) mall::openProductPage(*navigation, self->detailDic_, self->cartDic_);
  });
}

void MallIndexViewController::toMallCart() {
  auto screen = ScreenRegistry::shared().create(MallProductDetailViewController::kMyMallClass);
  auto navigation = navigationController();
  // The cart screen is looked up by class name and may not be available; then the tap is logged
  // and nothing is pushed.
  if (!screen || !navigation) {
    platform::log::info(kClassName, "my mall is not available");
    return;
  }
  navigation->push(screen, true);
}

}  // namespace nvx
