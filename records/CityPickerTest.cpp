/*
 * Checks the two city choosers, first their grouping and prefix search as plain functions, then
 * whole screens driven by typing and tapping against a scripted server. The screen tests present a
 * chooser, wait for its city query, act through the inspector and compare what the recording
 * delegate received. Queries are counted over a whole test, so a wait in a test with several
 * choosers must allow for the earlier ones.
 */
#include <gtest/gtest.h>

#include "platform/testing/HangGuard.h"
#include "platform/ui/NavigationController.h"
#include "records/CityListViewController.h"
#include "records/MoreCitiesViewController.h"
#include "records/Outlets.h"
#include "records/testing/OutletTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
namespace ui = platform::ui;

// A null spelling leaves the key out, while an empty one writes it with no text, so both forms of
// a missing spelling can be tested.
Json city(const char* name, const char* spell) {
  Json c = Json::object({{"city", name}, {"cityLatitude", "1"}, {"cityLongitude", "2"}});
  if (spell) c["citySpell"] = spell;
  return c;
}

// 北京 and 保定 share "B" although one spelling starts in lower case and the other in upper case. The
// city without a spelling and the one with an empty spelling make the two under "#", and the entry
// that is no object is left out.
TEST(CityGroupsTest, ByTheFirstLetterInReplyOrderWithoutSpellingLast) {
  auto [groups, letters] = MoreCitiesViewController::group(
      Json::array({city("北京", "beijing"), city("无拼音", nullptr), city("保定", "Baoding"), city("上海", "shanghai"),
                   city("空", ""), "not a city"}));
  EXPECT_EQ(letters, (std::vector<std::string>{"B", "S", "#"}));
  ASSERT_EQ(groups["B"].size(), 2u);
  EXPECT_EQ(outlet_cities::name(groups["B"][0]), "北京");
  EXPECT_EQ(outlet_cities::name(groups["B"][1]), "保定");
  EXPECT_EQ(groups["#"].size(), 2u);
}

// Covers a text longer than the two characters compared, one shorter than them, and one that no
// name begins with.
TEST(CityGroupsTest, TheShortListSearchesByTheFirstTwoCharacters) {
  const std::vector<std::string> cities{"北京", "北京西", "北海", "南京"};
  EXPECT_EQ(CityListViewController::startingWith(cities, "北京市"), (std::vector<std::string>{"北京", "北京西"}));
  EXPECT_EQ(CityListViewController::startingWith(cities, "北"), (std::vector<std::string>{"北京", "北京西", "北海"}));
  EXPECT_TRUE(CityListViewController::startingWith(cities, "上海").empty());
}

// One recorder serves both delegate interfaces, so a city reported twice or by the wrong chooser
// would show up in the same list.
struct Chosen : MoreCitiesDelegate, CityListDelegate {
  std::vector<std::string> cities;
  void moreCitiesViewController(MoreCitiesViewController&, const std::string& c) override { cities.push_back(c); }
  void cityListViewController(CityListViewController&, const std::string& c) override { cities.push_back(c); }
};

struct CityPickerTest : testing::OutletTestFixture {
  // The choosers know their delegate weakly, so the fixture has to own it for the length of the
  // test.
  std::shared_ptr<Chosen> chosen = std::make_shared<Chosen>();
  void present(const std::shared_ptr<ui::ViewController>& chooser) {
    services->root->presentModal(ui::NavigationController::create(chooser), false);
    // Satisfied at once when an earlier chooser in the same test has already queried; the settling
    // that follows covers the later query.
    ASSERT_TRUE(pump([&] { return calls("getMapCityList") >= 1; }, 5));
    settle();
  }
  std::shared_ptr<ui::ViewController> presented() const { return services->root->presentedViewController(); }
};

TEST_F(CityPickerTest, TheFullListFindsOnlyExactNamesOrSpellings) {
  // Added before the chooser is presented so that its query returns it. It falls under "B" as
  // well, so the letters stay four.
  outletState().cities.push_back(city("北京", "beijing"));   // a second city of that spelling
  auto more = MoreCitiesViewController::create();
  more->setMoreCitiedDelegate(chosen);
  present(more);
  EXPECT_EQ(more->charactorArray(), (std::vector<std::string>{"B", "C", "N", "S"}));
  // One part of a name and one part of a spelling: neither may match, and tapping the row shown
  // instead must report nothing.
  for (const char* miss : {"北", "bei"}) {
    // The line break stands for Return, which is what runs the search.
    ASSERT_TRUE(inspector().type(MoreCitiesViewController::kPlaceholder, std::string(miss) + "\n").isOk());
    EXPECT_TRUE(inspector().byText(MoreCitiesViewController::kNotOpen)) << miss;
    ASSERT_TRUE(inspector().tapCellWithText(MoreCitiesViewController::kNotOpen).isOk());
    EXPECT_TRUE(chosen->cities.empty());
    inspector().fieldByPlaceholder(MoreCitiesViewController::kPlaceholder)->setText("");
  }
  ASSERT_TRUE(inspector().type(MoreCitiesViewController::kPlaceholder, "beijing\n").isOk());
  EXPECT_EQ(more->searchTable()->numberOfRows(0), 1);   // the first of the two only
  ASSERT_TRUE(inspector().tapCellWithText("北京").isOk());
  EXPECT_EQ(chosen->cities, std::vector<std::string>{"北京"});
  // The chooser closes with an animation, so it counts as gone only after settling.
  settle();
  EXPECT_FALSE(presented());
}

// A refusal must leave no letters behind and show the server's own words.
TEST_F(CityPickerTest, TheFullListIsEmptyAndSaysWhyWhenTheServerRefuses) {
  server->script("getMapCityList", standin::MainApiStandin::Scripted::error("9999", "暂无"), 1);
  auto more = MoreCitiesViewController::create();
  services->root->presentModal(ui::NavigationController::create(more), false);
  // The reply in real time with the virtual clock held: a prompt would still be up.
  ASSERT_TRUE(platform::RunLoop::main().drainIoUntil([&] { return calls("getMapCityList") >= 1; },
                                                     platform::testing::kHangGuard));
  ASSERT_TRUE(repliesIn());
  EXPECT_TRUE(more->charactorArray().empty());
  EXPECT_EQ(prompt(), "暂无");
}

// The order matters: the request has to reach the server before the screen closes, and the screen
// has to be destroyed before the connection breaks. Only then does the failure arrive with nobody
// left to prompt.
TEST_F(CityPickerTest, AFullListClosedBeforeTheConnectionBrokePromptsNothing) {
  server->script("getMapCityList", standin::MainApiStandin::Scripted::dropConnection().heldUntilReleased(), 1);
  auto more = MoreCitiesViewController::create();
  services->root->presentModal(ui::NavigationController::create(more), false);
  ASSERT_TRUE(platform::RunLoop::main().drainIoUntil([&] { return server->http().heldCount() == 1; },
                                                     platform::testing::kHangGuard));
  services->root->dismissModal(false);
  settle();
  std::weak_ptr<MoreCitiesViewController> gone = more;
  more.reset();
  // Proves that the request still pending holds no strong reference to the screen.
  ASSERT_TRUE(gone.expired());
  server->http().releaseHeld();
  ASSERT_TRUE(platform::RunLoop::main().drainIoUntil([&] { return calls("getMapCityList") >= 1; },
                                                     platform::testing::kHangGuard));
  ASSERT_TRUE(repliesIn());
  EXPECT_FALSE(prompt());
}

TEST_F(CityPickerTest, TheShortListOffersTheGpsCityKeyCitiesAndMore) {
  auto list = CityListViewController::create();
  list->setGPSCity("广州");
  list->setCityListDelegate(chosen);
  present(list);
  for (const char* row : {"广州", "北京", "上海", "南京", "成都", CityListViewController::kMoreCities}) {
    EXPECT_TRUE(inspector().byText(row)) << row;
  }
  // Three characters are typed but two are compared, so 北京 is found.
  ASSERT_TRUE(inspector().type(CityListViewController::kPlaceholder, "北京市\n").isOk());
  ASSERT_TRUE(inspector().tapCellWithText("北京").isOk());
  EXPECT_EQ(chosen->cities, std::vector<std::string>{"北京"});
  settle();
  EXPECT_FALSE(presented());

  // "更多城市..." pushes the full list, whose choice is passed on.
  auto again = CityListViewController::create();
  again->setCityListDelegate(chosen);
  present(again);
  ASSERT_TRUE(inspector().tapCellWithText(CityListViewController::kMoreCities).isOk());
  // The third query is the full list's own; the first two came from the short lists presented
  // before.
  ASSERT_TRUE(pump([&] { return calls("getMapCityList") >= 3; }, 5));
  settle();
  ASSERT_TRUE(inspector().tapCellWithText("成都").isOk());
  // The recorder still holds the first choice. A single 成都 after it shows that the choice was
  // passed on exactly once.
  EXPECT_EQ(chosen->cities, (std::vector<std::string>{"北京", "成都"}));
  settle();
  // The short list below the full one must be gone too, not just the pushed screen.
  EXPECT_FALSE(presented());
}

}  // namespace
}  // namespace nvx
