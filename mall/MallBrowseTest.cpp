// The mall's browsing road against the mall stand-in: pictures kept once, the subject banner,
// the product page, the mall home and the mall pages' background.
#include <gtest/gtest.h>

#include <filesystem>

#include "mall/MallAddressListViewController.h"
#include "mall/MallAddressNewAndEditViewController.h"
#include "mall/MallCartManagement.h"
#include "mall/MallChooseSizeViewController.h"
#include "mall/MallIndexViewController.h"
#include "mall/MallLook.h"
#include "mall/MallOrdersViewController.h"
#include "mall/MallPayModeViewController.h"
#include "mall/MallPersonalViewController.h"
#include "mall/MallPictureCache.h"
#include "mall/MallProductDetailViewController.h"
#include "mall/MallScrollView.h"
#include "mall/testing/MallScreenFixture.h"
#include "platform/foundation/Strings.h"
#include "platform/media/PictureEncoder.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PatternColorView.h"
#include "platform/testing/Testing.h"
#include "standin/ServiceRefusals.h"

namespace nvx {
namespace {

using platform::Json;
using platform::ui::Image;

// Encodes a picture of one flat colour: four bytes a pixel, all 200, the alpha byte included. The
// tests tell pictures apart by their size alone, so the content does not matter.
std::string pictureBytes(int width, int height, bool jpeg = false) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 200);
  auto bytes = jpeg ? platform::media::PictureEncoder::jpeg(width, height, rgba, 0.8)
                    : platform::media::PictureEncoder::png(width, height, rgba);
  return bytes.value();
}

class MallBrowseTest : public testing::MallScreenFixture {
 protected:
  void SetUp() override {
    // The route below is added to the mall that the base fixture provides, so the base's set-up
    // has to run first.
    MallScreenFixture::SetUp();
    // Pictures of the picture server: "/pic/<w>x<h>.png" (or ".jpg"); "/pic/page.html" is a page.
    mall->http().route("GET", "/pic/*", [](const standin::HttpStandin::Request& r) {
      // This branch answers normally but with markup, which lets a test tell a download that
      // cannot be decoded from a request that fails.
      if (r.path.ends_with(".html")) {
        auto page = standin::HttpStandin::Reply::text("<html><body>not a picture</body></html>");
        page.contentType = "text/html";
        return page;
      }
      // "/pic/" is five characters, so "/pic/30x20.png" leaves "30x20.png".
      const std::string name = r.path.substr(5);
      int w = 0;
      int h = 0;
      // Both numbers must be read. The format stops after the second one, so the ending does not
      // matter here: "40x10.jpg" gives 40 and 10, while a name without a size is answered with
      // 404.
      if (std::sscanf(name.c_str(), "%dx%d", &w, &h) != 2) return standin::HttpStandin::Reply::text("none", 404);
      standin::HttpStandin::Reply picture;
      // The ending alone picks the encoding, so "40x10.jpg" really carries JPEG bytes.
      picture.body = pictureBytes(w, h, name.ends_with(".jpg"));
      picture.contentType = "image/png";
      return picture;
    });
  }

  std::string pic(const std::string& name) const { return mall->baseUrl() + "/pic/" + name; }
  // Twelve products (a page of eight and one of four) under one subject with a picture.
  void stockTwelveProducts() {
    std::vector<Json> products;
    // Gives ids 300 to 311 with prices 100 to 111. Id and price rise together, so a price seen on
    // a page also names its product.
    for (int i = 0; i < 12; ++i) products.push_back(standin::MallStandin::makeProduct(std::to_string(300 + i), "商品", 100 + i));
    mall->setProducts(products);
    mall->editCatalogue([&](standin::MallCatalogue& c) {
      c.subjects = {Json::object({{"id", "301"}, {"type", "1"}, {"image", pic("50x20.png")}, {"title", "A"}})};
    });
  }
  // Drags the mall home's list more than a pull past its end and waits until the next page is asked for.
  void pullForNextPage(MallIndexViewController& home) {
    // Counted before the drag, so that the wait below is met by a new request and not by the one
    // that filled the list.
    const size_t asked = mallCalls("productList");
    auto& table = *home.mallTableView();
    home.scrollViewWillBeginDragging();
    // Content height less frame height is the offset at which the list's end touches the bottom
    // edge; 60 more is the pull. With content 900 and frame 400 the offset is 560. It has to be
    // set between the begin and the end of the drag, since the home reads it when the finger
    // lifts.
    table.setContentOffset({0, table.contentSize().height - table.frame().height + 60});
    home.scrollViewDidEndDragging();
    // Waits for the request only, not for its reply, so callers wait for the products, the prompt
    // or the spinner themselves. A failure here leaves this helper but not the calling test, which
    // goes on.
    ASSERT_TRUE(awaitReply([&] { return mallCalls("productList") > asked; }));
  }
  size_t pictureCalls() const {
    size_t n = 0;
    // The comparison adds one for a picture request and nothing for another. The count runs over
    // all requests recorded so far, so tests compare two counts instead of expecting a fixed one.
    for (const auto& r : mall->http().requests()) n += r.path.starts_with("/pic/");
    return n;
  }
  // Picture i is i points wide and one high, so its width is its number and widths() can read an
  // order back. Zero gives an empty list.
  static std::vector<Image> pictures(int n) {
    std::vector<Image> out;
    for (int i = 1; i <= n; ++i) out.push_back(*Image::withPixels(i, 1, std::vector<uint8_t>(static_cast<size_t>(i) * 4)));
    return out;
  }
  static std::vector<double> widths(const std::vector<Image>& images) {
    std::vector<double> out;
    for (const auto& i : images) out.push_back(i.size.width);
    return out;
  }
};

// Fetches one picture of each format, then asks for one of them again after a restart and compares
// the number of picture requests. The last part covers answers that must leave nothing in the
// folder.
TEST_F(MallBrowseTest, APictureIsDownloadedOnceAndKeptAsPngAlsoAcrossARestart) {
  for (const char* name : {"30x20.png", "40x10.jpg"}) {
    auto first = MallPictureCache::saveToLoacalFrom(pic(name));
    ASSERT_TRUE(first) << name;
    const auto file = MallPictureCache::pathOf(pic(name));
    EXPECT_EQ(file.parent_path().filename(), "img");
    EXPECT_EQ(file.filename().string().find('/'), std::string::npos);
    auto kept = platform::fs::read(file);
    ASSERT_TRUE(kept) << name;
    // These are the first bytes of the PNG signature. For the .jpg they show that the picture was
    // encoded anew and not stored as it came. The escape ends at the P, which is no hex digit.
    EXPECT_TRUE(kept->starts_with("\x89PNG")) << name << " is kept as PNG";
  }
  // Taken after both downloads and before the restart, so one more request for the kept picture
  // would show as a difference.
  const size_t calls = pictureCalls();
  platform::testing::restart();
  auto again = MallPictureCache::saveToLoacalFrom(pic("40x10.jpg"));
  ASSERT_TRUE(again);
  // The width shows that the kept file still decodes to the right picture, not just that something
  // was returned.
  EXPECT_EQ(again->size.width, 40);
  EXPECT_EQ(pictureCalls(), calls) << "no network for a kept picture";

  // The server does answer this address, but the body is no picture: the caller gets nothing and
  // no file is written under its name.
  EXPECT_FALSE(MallPictureCache::saveToLoacalFrom(pic("page.html")));
  EXPECT_FALSE(platform::fs::exists(MallPictureCache::pathOf(pic("page.html"))));
  EXPECT_FALSE(MallPictureCache::saveToLoacalFrom(""));
}

TEST_F(MallBrowseTest, ThePictureServerIsReplacedWhereverItStandsInTheAddress) {
  ::setenv(MallPictureCache::kHostsVariable, "old.test:81=new.test:82", 1);
  // The second address sits inside the query of the first, so replacing only the leading host
  // would fail here.
  EXPECT_EQ(MallPictureCache::rewritten("http://old.test:81/a?u=http://old.test:81/b"),
            "http://new.test:82/a?u=http://new.test:82/b");
  const std::string host = mall->baseUrl().substr(8);
  ::setenv(MallPictureCache::kHostsVariable, ("pictures.test:9=" + host).c_str(), 1);
  auto picture = MallPictureCache::saveToLoacalFrom("https://pictures.test:9/pic/5x5.png");
  ::unsetenv(MallPictureCache::kHostsVariable);
  // The variable is already unset at this point: a failing ASSERT leaves the test at once and
  // would otherwise pass the replacement on to the tests after it.
  ASSERT_TRUE(picture);
  EXPECT_TRUE(platform::fs::exists(MallPictureCache::folder() / MallPictureCache::urlEncoded(pic("5x5.png"))));
}

TEST_F(MallBrowseTest, TheBannerLoopsItsPicturesEveryFourSecondsAndReportsTheTappedPage) {
  // What a banner of n pictures must look like: whether it turns by itself, whether its dots show,
  // and the widths of its slots from left to right.
  struct Case {
    int n;
    bool timer;
    bool dots;
    std::vector<double> slots;
  };
  // The slots are the page before, the current page and the page after, taken round the ends. With
  // three pictures at page 1 that is 3, 1, 2; with two, picture 2 stands on both sides; a single
  // one fills all three slots but does not turn. No pictures means no slots at all.
  for (const auto& c : {Case{0, false, false, {}}, Case{1, false, false, {1, 1, 1}}, Case{2, true, true, {2, 1, 2}},
                        Case{3, true, true, {3, 1, 2}}}) {
    auto banner = MallScrollView::create({10, 10, 300, 180}, 0, pictures(c.n));
    EXPECT_EQ(banner->isTimerRunning(), c.timer) << c.n;
    EXPECT_EQ(!banner->pageControl()->isHidden(), c.dots) << c.n;
    EXPECT_EQ(widths(banner->curImages()), c.slots) << c.n;
    EXPECT_EQ(banner->scrollView()->subviews().size(), c.slots.size());
  }
  auto delegate = std::make_shared<MallScrollViewDelegate>();
  std::vector<int> tapped;
  delegate->didSelectImageView = [&](MallScrollView&, int page) { tapped.push_back(page); };
  auto banner = MallScrollView::create({10, 10, 300, 180}, 0, pictures(3));
  banner->setMallDelegate(delegate);
  auto& loop = platform::RunLoop::main();
  // 3.9 and then 0.2 seconds put the two checks on either side of the turn at 4 seconds.
  loop.advance(3.9);
  EXPECT_EQ(banner->curPage(), 1);
  loop.advance(0.2);
  EXPECT_EQ(banner->curPage(), 2);
  // The banner counts its pages from one and the dots count from zero, so page 2 is dot 1.
  EXPECT_EQ(banner->pageControl()->currentPage(), 1);
  loop.advance(4);
  EXPECT_EQ(banner->curPage(), 3);
  // A swipe to the left-hand slot goes back, and the next turn comes a full interval later.
  loop.advance(2);
  banner->scrollView()->setContentOffset({0, 0});
  // Setting the offset alone does not tell the banner that a swipe has ended, so the test makes
  // the scroll view's call itself. Offset 0 is the left-hand slot, which holds page 2 while page 3
  // is current.
  banner->scrollViewDidEndDecelerating();
  EXPECT_EQ(banner->curPage(), 2);
  // The clock stood at 10.1 seconds when the swipe ended. The old rhythm would turn at 12, the
  // restarted one at 14.1, so page 2 must still show at 14.0 and page 3 at 14.2.
  loop.advance(3.9);
  EXPECT_EQ(banner->curPage(), 2);
  loop.advance(0.2);
  EXPECT_EQ(banner->curPage(), 3);
  loop.advance(4);
  EXPECT_EQ(banner->curPage(), 1) << "the last page wraps to the first";
  EXPECT_EQ(widths(banner->curImages()), (std::vector<double>{3, 1, 2}));
  banner->handleTap();
  // The tapped page is reported as the banner counts it, from one.
  EXPECT_EQ(tapped, std::vector<int>{1});
}

// Opens product pages built from a record with known prices and pictures, so that the tests can
// change one value and look at the rows, the gallery and the viewer.
class MallProductPageTest : public MallBrowseTest {
 protected:
  // The default picture stands second and the third one's full-screen address is a page. That
  // makes three gallery pictures but only two full-screen ones, a difference several tests rely
  // on.
  Json product(int sale, int cost) const {
    Json p = shirt();
    p["salePrice"] = sale;
    p["costPrice"] = cost;
    p["images"] = Json::array({Json::object({{"ifDefault", 0}, {"detail", pic("10x10.png")}, {"show", pic("11x11.png")}}),
                               Json::object({{"ifDefault", 1}, {"detail", pic("20x10.png")}, {"show", pic("21x11.png")}}),
                               Json::object({{"ifDefault", 0}, {"detail", pic("30x10.png")}, {"show", pic("page.html")}})});
    return p;
  }
  // Both records are set before the page is shown, as its title, price rows and gallery are built
  // from them. The page stays on the navigation stack; a test that opens several pops each one.
  std::shared_ptr<MallProductDetailViewController> open(Json detail) {
    auto page = MallProductDetailViewController::create();
    page->setDetailDic(std::move(detail));
    page->setCartDic(Json::object({{"id", kShirtId}, {"title", "T恤"}}));
    show(page);
    return page;
  }
};

TEST_F(MallProductPageTest, TheDefaultPictureLeadsAndThePriceRowFollowsTheOfferAndTheShelf) {
  auto page = open(product(990, 1200));
  // The default picture, 20 wide, moves to the front and the other two keep their order.
  EXPECT_EQ(widths(page->imagesArray()), (std::vector<double>{20, 10, 30}));
  EXPECT_EQ(widths(page->showPicArray()), (std::vector<double>{21, 11})) << "a picture that cannot be had is left out";
  EXPECT_EQ(page->cartDic()["cuXiaoYu"], "[特价]");
  // The line is joined from the offer mark, the cart record's title and the product's own closing
  // words. Only the first and last parts are red.
  auto titleLine = std::dynamic_pointer_cast<platform::ui::AttributedLabel>(inspector().byText("[特价]T恤纯棉"));
  ASSERT_TRUE(titleLine);
  EXPECT_EQ(titleLine->partsIn(mall::kRed), (std::vector<std::string>{"[特价]", "纯棉"}));

  struct Case {
    int sale;
    int cost;
    int status;
    Json promotions;
    double height;
  };
  // Forty wide letters do not fit on one line, so this promotion takes two.
  const std::string wide(40, 'W');
  // A single price makes a row of 70 and a reduced one 100. Each promotion line adds 22: one gives
  // 22 + 70 = 92, the text that wraps gives 44 + 100 = 144. An empty promotion adds nothing, and a
  // product off the shelf has 90 even with a reduced price and a promotion set.
  for (const auto& c : {Case{990, 1200, 1, Json::object(), 100}, Case{990, 990, 1, Json::object(), 70},
                        Case{990, 1200, 4, Json::object({{"nuvexaDaZhe", "九折"}}), 90},
                        Case{990, 990, 1, Json::object({{"nuvexaDaZhe", "九折"}, {"huoDaoManjian", ""}}), 22 + 70},
                        Case{990, 1200, 1, Json::object({{"nuvexaManjian", wide}}), 44 + 100}}) {
    Json p = product(c.sale, c.cost);
    p["status"] = c.status;
    for (const auto& [k, v] : c.promotions.items()) p[k] = v;
    auto shown = open(p);
    EXPECT_EQ(shown->rowHeight(1), c.height) << p.dump();
    // Checked in both directions: the notice shows for status 4 and is absent for the others.
    EXPECT_EQ(inspector().byText("商品已下架") != nullptr, c.status == 4);
    if (c.status == 4) {
      auto gone = std::dynamic_pointer_cast<platform::ui::Button>(inspector().byText("商品已下架"));
      EXPECT_TRUE(gone && !gone->isEnabled());
    }
    // The page goes before the next case opens, so that the search by text cannot find the labels
    // of the case before.
    services->navigation->popToRoot(false);
  }
}

// The promotions follow the last price line: right under the one price, or under the reduced price
// with the sold count right after them.
TEST_F(MallProductPageTest, ThePromotionsFollowTheLastPriceLine) {
  struct Case {
    int sale;
    int cost;
    double captionY;
    double soldY;
  };
  // The sold count is 17 below the caption with one price and 23 below it with a reduced one, so
  // its place is given for each case and not worked out from the caption.
  for (const auto& c : {Case{990, 990, 30, 47}, Case{990, 1200, 60, 83}}) {
    Json p = product(c.sale, c.cost);
    p["nuvexaDaZhe"] = "九折";
    p["saleCount"] = "5";
    open(p);
    auto caption = inspector().byText("优惠信息:");
    // Each promotion ends with a line break, so even a single one carries it in the label's text.
    auto lines = inspector().byText("九折\n");
    auto sold = inspector().byText("最近售出：  5件");
    ASSERT_TRUE(caption && lines && sold) << c.cost;
    EXPECT_EQ(caption->frame().y, c.captionY) << c.cost;
    EXPECT_EQ(lines->frame().y, c.captionY + 6.5) << c.cost;
    EXPECT_EQ(sold->frame().y, c.soldY) << c.cost;
    services->navigation->popToRoot(false);
  }
}

// The viewer opens at the tapped picture's own full-screen picture; a gallery picture without one
// opens the viewer at its last picture, never past the end where nothing could close it.
TEST_F(MallProductPageTest, TheViewerStartsAtTheTappedPictureOrItsLast) {
  auto page = open(product(990, 1200));
  ASSERT_EQ(page->showPicArray().size(), 2u);
  // Pictures are 320 apart, so the two full-screen ones rest at 0 and 320. The gallery's third
  // picture has no full-screen one, and tapping it gives 320, the last.
  for (const auto& [tapped, shownX] : std::vector<std::pair<int, double>>{{0, 0}, {1, 320}, {2, 320}}) {
    page->handleTap(tapped);
    auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(page->presentedViewController());
    ASSERT_TRUE(navigation) << tapped;
    auto viewer = std::dynamic_pointer_cast<MallLargeImagesViewController>(navigation->topViewController());
    ASSERT_TRUE(viewer && viewer->largeScrollView()) << tapped;
    EXPECT_EQ(viewer->largeScrollView()->contentOffset().x, shownX) << tapped;
    // A finger's drag of part of a picture comes to rest on a whole picture.
    viewer->largeScrollView()->scrollBy(shownX > 0 ? -100 : 100, 0);
    // The drag of 100 is less than half of 320, so the viewer returns to where it was: from 320 it
    // passes 220 and goes back to 320, from 0 it passes 100 and goes back to 0.
    EXPECT_EQ(viewer->largeScrollView()->contentOffset().x, shownX) << tapped;
    // The viewer has to be gone before the next tap, or the presented controller read there could
    // still be this one.
    page->dismissModal(false);
    settle();
  }
}

TEST_F(MallProductPageTest, TheGallerySwipesWithoutWrappingAndTheButtonsOpenTheSkuChoice) {
  auto page = open(product(990, 1200));
  // The gallery starts at its first picture, so a swipe back has nowhere to go. Of the three
  // swipes forward after it, two move and the third stays at picture 2.
  page->handleSwipe(MallProductDetailViewController::Swipe::Right);
  EXPECT_EQ(page->currentPage(), 0);
  page->handleSwipe(MallProductDetailViewController::Swipe::Left);
  page->handleSwipe(MallProductDetailViewController::Swipe::Left);
  page->handleSwipe(MallProductDetailViewController::Swipe::Left);
  EXPECT_EQ(page->currentPage(), 2);

  tapOk("加入购物车");
  auto choice = std::dynamic_pointer_cast<MallChooseSizeViewController>(top());
  ASSERT_TRUE(choice);
  // Both buttons lead to the same kind of screen; this flag is what tells the two ways in apart.
  EXPECT_TRUE(choice->isFromCart());
  // The second button is on the product page, so the choice opened by the first has to leave the
  // stack before it can be tapped.
  services->navigation->popTo(*page, false);
  tapOk("立即购买");
  choice = std::dynamic_pointer_cast<MallChooseSizeViewController>(top());
  ASSERT_TRUE(choice);
  EXPECT_FALSE(choice->isFromCart());
}

// A user's sideways drag on the gallery is its swipe: one picture on, centred and unmasked, never
// past either end.
TEST_F(MallProductPageTest, ADragOnTheGalleryMovesOnePictureAndCentresIt) {
  auto page = open(product(990, 1200));
  // The gallery is the table's header view, so it is reached through the table and not as a view
  // of the page itself.
  auto gallery = std::dynamic_pointer_cast<platform::ui::ScrollView>(page->detailTableView()->tableHeaderView());
  ASSERT_TRUE(gallery);
  EXPECT_FALSE(inspector().drag(platform::ui::Inspector::Drag::Right).isOk()) << "the first picture shows";
  struct Step {
    platform::ui::Inspector::Drag drag;
    int page;
  };
  for (const auto& step : {Step{platform::ui::Inspector::Drag::Left, 1}, Step{platform::ui::Inspector::Drag::Left, 2},
                           Step{platform::ui::Inspector::Drag::Right, 1}}) {
    ASSERT_TRUE(inspector().drag(step.drag).isOk());
    settle();
    EXPECT_EQ(page->currentPage(), step.page);
    // One box takes 215 points, so picture 1 rests at 215 and picture 2 at 430.
    EXPECT_EQ(gallery->contentOffset().x, 215.0 * step.page);
    // The box in the middle is the one without its mask.
    for (int box = 0; box < 3; ++box) {
      const auto& views = gallery->subviews()[static_cast<size_t>(box)]->subviews();
      // The mask is the last subview of its box and so lies over the picture. Checking all three
      // boxes also shows that the one just left got its mask back.
      EXPECT_EQ(views.back()->isHidden(), box == step.page) << "box " << box << " at picture " << step.page;
    }
  }
  // The steps above end at picture 1, so this drag reaches the last one. The next drag is still
  // accepted by the scroll view, but the page must settle back at 2 x 215 = 430.
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::Left).isOk());
  settle();
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::Left).isOk()) << "the content reaches past the last box";
  settle();
  EXPECT_EQ(page->currentPage(), 2) << "no wrap";
  EXPECT_EQ(gallery->contentOffset().x, 430.0);
}

TEST_F(MallProductPageTest, TheDescriptionGrowsItsRowOrPromptsWhenItCannotBeLoaded) {
  Json p = product(990, 990);
  p["id"] = std::string(standin::MallStandin::kReaderProductId);
  auto page = open(p);
  // A row height of 1 stands for no description, so anything above it means the text has arrived
  // and been measured.
  ASSERT_TRUE(awaitReply([&] { return page->rowHeight(3) > 1; }));
  EXPECT_FALSE(prompt());
  // A gateway's error page in place of the description is no description.
  ASSERT_TRUE(standin::refuseNext(*mall, "productBrief", "504").isOk());
  auto gatewayPage = open(p);
  ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), "网络请求失败");
  EXPECT_EQ(gatewayPage->rowHeight(3), 1);
  // The prompt of this case must be gone before the next one, as the wait for a prompt would
  // otherwise be met at once by the old text.
  services->navigation->popToRoot(false);
  settle();
  // A server that cannot be reached.
  ::setenv("NVX_MALL_HOST", "127.0.0.1:1", 1);
  auto failed = open(p);
  ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), "网络请求失败");
  EXPECT_EQ(failed->rowHeight(3), 1);
}

TEST_F(MallBrowseTest, TheMallHomeShowsSubjectsAndProductsPageByPageAndOpensAProduct) {
  // A subject list that fails or is empty shows its prompt and asks for no products.
  mall->scriptError("subjectList", "2003", "专题维护中");
  show(MallIndexViewController::create());
  ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), "专题维护中");
  services->navigation->popToRoot(false);
  settle();
  show(MallIndexViewController::create());
  ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), platform::Strings::localized("Error_Data"));
  // The home asks for products only once it has subjects, so neither of the two visits may have
  // sent a product request.
  EXPECT_EQ(mallCalls("productList"), 0u);
  services->navigation->popToRoot(false);
  settle();

  std::vector<Json> products;
  // Ten products make one full page of eight and a second of two, enough to reach the end of the
  // list with a single pull.
  for (int i = 0; i < 10; ++i) products.push_back(standin::MallStandin::makeProduct(std::to_string(300 + i), "商品", 100 + i));
  mall->setProducts(products);
  mall->editCatalogue([&](standin::MallCatalogue& c) {
    c.subjects = {Json::object({{"id", "301"}, {"type", "1"}, {"image", pic("50x20.png")}, {"title", "A"}}),
                  Json::object({{"id", "9"}, {"type", "2"}, {"title", "B"}}),
                  Json::object({{"id", "303"}, {"type", "1"}, {"image", pic("60x20.png")}, {"title", "C"}})};
  });
  auto home = show(MallIndexViewController::create());
  // The products can be in the array while the page is still covered, so the wait also asks for
  // the spinner to be gone before the test touches the list.
  ASSERT_TRUE(awaitReply([&] { return home->productArray().size() == 8u && !spinnerShown(); }));
  ASSERT_TRUE(home->banner());
  EXPECT_EQ(home->banner()->totalPage(), 2) << "a subject without a picture is not in the banner";
  EXPECT_EQ(lastMallRequest().query.find("pageIndex=1&pageSize=8") != std::string::npos, true);

  home->scrollViewWillBeginDragging();
  EXPECT_TRUE(inspector().byText("上拉加载更多"));
  auto& table = *home->mallTableView();
  table.setContentOffset({0, table.contentSize().height - table.frame().height + 60});
  home->scrollViewDidEndDragging();
  ASSERT_TRUE(awaitReply([&] { return home->productArray().size() == 10u; }));
  // The footer's text is chosen when a drag begins, so a new drag is needed to see that it changed
  // once all ten products were in.
  home->scrollViewWillBeginDragging();
  EXPECT_TRUE(inspector().byText("商品已全部显示"));

  // The banner's second page is the third subject.
  home->fromDidSelectImageView(2);
  ASSERT_TRUE(awaitReply([&] { return std::dynamic_pointer_cast<MallProductDetailViewController>(top()) != nullptr; }))
      << top()->className() << " " << prompt().value_or("");
  auto page = std::dynamic_pointer_cast<MallProductDetailViewController>(top());
  // The id is that of subject C: the page number counts only the subjects with a picture, so B in
  // between is passed over.
  EXPECT_EQ(page->cartDic()["id"], "303");
  EXPECT_EQ(page->cartDic()["salePrice"], 103);
  EXPECT_EQ(MallCartManagement::shareCart().mallSourceId(), "401");
}


// A product answered "0000" without a product object opens nothing and says nothing: the home
// stays as it was. A refusal is told.
TEST_F(MallBrowseTest, AProductAnsweredWithoutAnObjectLeavesTheHomeAsItWas) {
  stockTwelveProducts();
  auto home = show(MallIndexViewController::create());
  ASSERT_TRUE(awaitReply([&] { return home->productArray().size() == 8u && !spinnerShown(); }));
  // One way of answering a product request and the prompt it must lead to; no value means that
  // nothing is said.
  const struct {
    const char* name;
    standin::MallStandin::Answer answer;
    std::optional<std::string> prompt;
  } cases[] = {
      {"no data", {"0000", "OK", nullptr}, std::nullopt},
      {"a list", standin::MallStandin::Answer::ok(Json::array({Json::object({{"id", "300"}})})), std::nullopt},
      {"a text", standin::MallStandin::Answer::ok("300"), std::nullopt},
      {"a refusal", standin::MallStandin::Answer::error("2001", "商品不存在"), "商品不存在"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The route is set anew for each case and keeps its own copy of the answer.
    mall->addRoute("product", [answer = c.answer](const standin::HttpStandin::Request&) { return answer; });
    settle();
    const size_t asked = mallCalls("product");
    // Product 300 costs 100, which the list shows as 1.00, so this text picks the first row.
    ASSERT_TRUE(inspector().tapCellWithText("￥1.00元").isOk());
    ASSERT_TRUE(awaitReply([&] { return mallCalls("product") > asked && !spinnerShown(); }));
    // Nothing visible marks the end of a reply that is ignored. Running the loop dry gives a
    // wrongly opened page or prompt the chance to appear before the checks.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(prompt(), c.prompt);
    EXPECT_EQ(top(), home);
  }
}

// A listed product of another kind than a record (a list, a text, a number) shows as an empty row
// and opens nothing: no product is asked for, and the rows of records still open their products.
TEST_F(MallBrowseTest, AListedProductThatIsNoRecordOpensNothing) {
  stockTwelveProducts();
  // The first entry is a list that holds a proper record, so reaching into it for an id would ask
  // for product 300 and be noticed.
  const Json rows = Json::array({Json::array({Json::object({{"id", "300"}})}), "300", 300,
                                 standin::MallStandin::makeProduct("301", "商品", 101)});
  mall->addRoute("productList", [rows](const standin::HttpStandin::Request&) {
    return standin::MallStandin::Answer::ok(rows);
  });
  // Any product asked for is answered, an id left empty too.
  mall->addRoute("product", [](const standin::HttpStandin::Request&) {
    return standin::MallStandin::Answer::ok(standin::MallStandin::makeProduct("301", "商品", 101));
  });
  auto home = show(MallIndexViewController::create());
  // The three entries that are no records still count as rows, which keeps row numbers and array
  // positions the same.
  ASSERT_TRUE(awaitReply([&] { return home->productArray().size() == 4u && !spinnerShown(); }));
  const size_t asked = mallCalls("product");
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    home->didSelectRow(*home->mallTableView(), {0, row});
    // Whatever was asked for has been answered and its answer handled.
    ASSERT_TRUE(awaitReply([&] { return !spinnerShown(); }));
    settle();
    EXPECT_EQ(top(), home);
  }
  home->didSelectRow(*home->mallTableView(), {0, 3});
  ASSERT_TRUE(awaitReply([&] { return std::dynamic_pointer_cast<MallProductDetailViewController>(top()) != nullptr; }));
  // The count was taken before the first three rows were tapped, so this also shows that none of
  // them sent a request.
  EXPECT_EQ(mallCalls("product"), asked + 1) << "only the record's product is asked for";
  EXPECT_EQ(std::dynamic_pointer_cast<MallProductDetailViewController>(top())->cartDic()["salePrice"], 101);
}

// A page of products that does not arrive is asked for again by the next pull, not passed over:
// its products would otherwise never show while the user stays in the mall.
TEST_F(MallBrowseTest, TheMallHomeAsksAgainForAPageThatFailed) {
  stockTwelveProducts();
  auto home = show(MallIndexViewController::create());
  ASSERT_TRUE(awaitReply([&] { return home->productArray().size() == 8u && !spinnerShown(); }));
  auto pull = [&] { pullForNextPage(*home); };

  // First a refusal by the mall in a normal reply, then a 503 with no mall answer at all; the home
  // must treat both as a page still to be fetched.
  for (const bool lost : {false, true}) {
    if (lost) mall->scriptStatus("productList", 503);
    else mall->scriptError("productList", "9999", "忙");
    pull();
    // The refusal's or the lost page's prompt is the sign its reply was handled.
    ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); })) << lost;
    // The second round asks for page 2 again, so the failure of the first did not move the page
    // number on.
    EXPECT_NE(lastMallRequest().query.find("pageIndex=2&pageSize=8"), std::string::npos) << lastMallRequest().query;
    EXPECT_EQ(home->productArray().size(), 8u);
    // Lets this round's prompt go, as the next round takes a prompt as the sign that its own reply
    // was handled.
    settle();
  }
  pull();
  EXPECT_NE(lastMallRequest().query.find("pageIndex=2&pageSize=8"), std::string::npos)
      << "the failed page again, not the one after it: " << lastMallRequest().query;
  // The first page's eight and the last four: the page that failed twice is added once.
  ASSERT_TRUE(awaitReply([&] { return home->productArray().size() == 12u; }));
}

// A page answered "0000" with no list (no data, an empty text, an object) is a page the mall
// answered: nothing is added and nothing is said, the loading footer goes, the count of the page
// before stays, and the next pull asks for the page after it.
TEST_F(MallBrowseTest, APageAnsweredWithoutAListAddsNothingAndSaysNothing) {
  const struct {
    const char* name;
    standin::MallStandin::Answer answer;
  } cases[] = {
      {"no data", {"0000", "OK", nullptr}},
      {"an empty text", standin::MallStandin::Answer::ok("")},
      {"an object", standin::MallStandin::Answer::ok(Json::object({{"id", "300"}}))},
  };
  stockTwelveProducts();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built for each case, as the route below answers with the same full page for any page but the
    // second.
    Json eight = Json::array();
    for (int i = 0; i < 8; ++i) eight.push_back(standin::MallStandin::makeProduct(std::to_string(300 + i), "商品", 100 + i));
    mall->addRoute("productList", [answer = c.answer, eight](const standin::HttpStandin::Request& r) {
      // The ampersand belongs to the match: without it pages 20 to 29 would count as page 2.
      if (r.query.find("pageIndex=2&") != std::string::npos) return answer;
      return standin::MallStandin::Answer::ok(eight);
    });
    auto home = show(MallIndexViewController::create());
    ASSERT_TRUE(awaitReply([&] { return home->productArray().size() == 8u && !spinnerShown(); }));
    auto& table = *home->mallTableView();
    auto pull = [&] {
      pullForNextPage(*home);
      ASSERT_TRUE(awaitReply([&] { return !spinnerShown(); }));
      // The spinner may go before the rest of the reply's work is done, so the loop is run dry
      // before the footer and the prompt are checked.
      platform::RunLoop::main().runUntilIdle();
    };
    pull();
    EXPECT_EQ(prompt(), std::nullopt);
    EXPECT_EQ(home->productArray().size(), 8u);
    EXPECT_EQ(home->refrushCount(), 8);
    ASSERT_TRUE(table.tableFooterView());
    EXPECT_TRUE(table.tableFooterView()->isHidden());
    pull();
    // Unlike a failed page, which is asked for again, an answered one counts as done even when it
    // brought nothing, so the page number goes from 2 to 3.
    EXPECT_NE(lastMallRequest().query.find("pageIndex=3&pageSize=8"), std::string::npos) << lastMallRequest().query;
    // Page 3 brings the same eight ids again and the array grows to 16: products are appended
    // without a check for duplicates.
    ASSERT_TRUE(awaitReply([&] { return home->productArray().size() == 16u; }));
    services->navigation->popToRoot(false);
    settle();
  }
}

// Each page of a product list covers the navigation view with a spinner from its request to its
// reply, whether the page arrives or is lost.
TEST_F(MallBrowseTest, TheMallHomeCoversTheNavigationViewWhileAPageLoads) {
  stockTwelveProducts();
  // Looks for a spinner among the huds on the navigation view. The mode is checked because a hud
  // of another kind may be there without the page being loading.
  auto spinning = [&] {
    for (const auto& hud : platform::ui::Hud::on(*services->navigation->view()))
      if (hud->mode() == platform::ui::Hud::Mode::Spinner) return true;
    return false;
  };

  // Holding the reply keeps the home in its loading state for as long as the test needs to look at
  // it; otherwise the spinner could be gone before the check.
  mall->scriptHold("productList");
  auto home = show(MallIndexViewController::create());
  ASSERT_TRUE(awaitReply([&] { return mall->heldCount() == 1; }));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(spinning()) << inspector().render();
  mall->releaseHeld();
  ASSERT_TRUE(awaitReply([&] { return home->productArray().size() == 8u; }));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(spinning()) << inspector().render();

  // The next page, lost on its way: the spinner goes with the prompt.
  mall->scriptStatus("productList", 503);
  // The pull is written out here because pullForNextPage waits for the request and runs the loop
  // meanwhile. The spinner must be there as soon as the drag ends, before any reply can take it
  // away.
  auto& table = *home->mallTableView();
  home->scrollViewWillBeginDragging();
  table.setContentOffset({0, table.contentSize().height - table.frame().height + 60});
  home->scrollViewDidEndDragging();
  EXPECT_TRUE(spinning());
  ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); }));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(spinning()) << inspector().render();
  // The lost page neither adds products nor clears the ones already listed.
  EXPECT_EQ(home->productArray().size(), 8u);
}

// Every mall page whose look is the mall's has its picture repeated as a pattern over the whole
// page, behind everything on it.
TEST_F(MallBrowseTest, TheMallPagesStandOnTheMallPatternTiled) {
  // Each page comes with a function and not a ready object, so it is created only at its turn.
  // Pages that need a record or a title get it there, before they are shown.
  const struct {
    const char* name;
    std::function<std::shared_ptr<platform::ui::ViewController>()> open;
  } pages[] = {
      {"the mall home", [] { return MallIndexViewController::create(); }},
      {"a product page",
       [] {
         auto page = MallProductDetailViewController::create();
         page->setDetailDic(shirt());
         page->setCartDic(Json::object({{"id", kShirtId}, {"title", "T恤"}}));
         return page;
       }},
      {"the SKU choice",
       [] {
         auto choice = MallChooseSizeViewController::create();
         choice->setDetailDic(shirt());
         return choice;
       }},
      {"the invoice chooser", [] { return MallInvoiceViewController::create(); }},
      {"the delivery addresses", [] { return MallAddressListViewController::create(); }},
      {"a delivery address form", [] { return MallAddressNewAndEditViewController::initWithIfEdit(false); }},
      {"the orders",
       [] {
         auto list = MallOrdersViewController::create();
         list->setTitleStr(mall_order::kToPayTitle);
         return list;
       }},
      {"my mall", [] { return MallPersonalViewController::create(); }},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    auto screen = show(page.open());
    const auto& root = *screen->view();
    ASSERT_FALSE(root.subviews().empty());
    // The front of the list is the rearmost view, since later subviews are drawn over earlier
    // ones. Finding the pattern there proves that it lies behind everything else.
    auto background = std::dynamic_pointer_cast<platform::ui::PatternColorView>(root.subviews().front());
    ASSERT_TRUE(background) << root.subviews().front()->describe();
    ASSERT_TRUE(background->pattern()) << "the picture is in the bundle";
    EXPECT_EQ(background->pattern()->name, "mall_bg.png");
    // The frame is compared with the size of the page's own view, so a pattern covering only a
    // part of it, or shifted from its corner, fails.
    EXPECT_EQ(background->frame(), (platform::ui::Rect{0, 0, root.frame().width, root.frame().height}));
    services->navigation->popToRoot(false);
    settle();
  }
}

}  // namespace
}  // namespace nvx
