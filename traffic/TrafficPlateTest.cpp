#include "traffic/TVCarNumInputViewController.h"
#include "traffic/TVProvinceDisplayView.h"
#include "traffic/TVTypeListViewController.h"
#include "traffic/TrafficInput.h"
#include "traffic/TrafficTexts.h"
#include "traffic/testing/TrafficTestFixture.h"

namespace nvx {
namespace {

using Scripted = standin::MainApiStandin::Scripted;
using platform::Strings;

// A plate is shown split after its province and letter; a text the plate rule cannot split (none
// at all, as a fine paid by its decision number has, or a plate of another form) shows both parts
// empty: " · ".
TEST(TrafficPlateDisplayTest, OnlyAPlateOfTheRuleIsSplit) {
  const std::pair<const char*, const char*> kCases[] = {
      {"粤A12345", "粤A · 12345"}, {"浙B1234X", "浙B · 1234X"}, {"", " · "},
      {"粤AD12345", " · "},         {"A12345", " · "},
  };
  for (const auto& [plate, shown] : kCases) EXPECT_EQ(traffic::plateDisplay(plate), shown) << plate;
}

class TrafficPlateTest : public testing::TrafficTestFixture {
 protected:
  // The plate input on top of a caller, with its province list arrived; the plates it returned.
  std::shared_ptr<TVCarNumInputViewController> openPlateInput(std::optional<std::string> plate,
                                                              std::optional<std::string> provinceId = std::nullopt) {
    show(std::make_shared<testing::NamedTestScreen>("Caller"));
    auto input = TVCarNumInputViewController::initWithCardNumber(std::move(plate));
    if (provinceId) input->setProvinceId(*provinceId);
    input->setDelegate([this](const std::string& p) { returned.push_back(p); });
    show(input);
    EXPECT_TRUE(await([&] { return !input->provinceArray().empty(); })) << callLog();
    settle();
    return input;
  }
  std::vector<std::shared_ptr<TVProvinceDisplayView>> keyRows(TVCarNumInputViewController& input) {
    std::vector<std::shared_ptr<TVProvinceDisplayView>> rows;
    for (int r = 0; r < input.numberOfRows(*input.keyboard(), 0); ++r) {
      auto cell = input.keyboard()->cellForRow(platform::ui::IndexPath{0, r});
      if (!cell) continue;
      for (const auto& view : cell->contentView()->subviews()) {
        if (auto row = std::dynamic_pointer_cast<TVProvinceDisplayView>(view)) rows.push_back(row);
      }
    }
    return rows;
  }
  static std::string pictureName(const platform::ui::ImageView& view) { return view.image() ? view.image()->name : ""; }

  std::vector<std::string> returned;
};

TEST_F(TrafficPlateTest, TheKeyboardHasTwoKeysARowAndPresetsTheCallersProvince) {
  auto input = openPlateInput(std::nullopt, "19");
  EXPECT_EQ(input->title(), Strings::localized("TV_Car_Number"));
  // Five provinces: three rows, the last with a left key alone.
  ASSERT_EQ(input->numberOfRows(*input->keyboard(), 0), 3);
  const auto rows = keyRows(*input);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->leftInfo()->pshortTitle, "粤");
  EXPECT_EQ(rows[0]->rightInfo()->pshortTitle, "京");
  EXPECT_EQ(pictureName(*rows[1]->leftPicture()), "TV_Province_Center_Plain.png");
  EXPECT_FALSE(rows[2]->rightInfo());
  EXPECT_TRUE(rows[2]->rightButton()->isHidden());
  EXPECT_FALSE(rows[2]->rightButton()->isEnabled());
  EXPECT_EQ(pictureName(*rows[2]->rightPicture()), "TV_Province_Bottom_Right_Plain.png");
  EXPECT_EQ(pictureName(*rows[2]->leftPicture()), "TV_Province_Bottom_Left_Plain.png");
  // The preset (a province id, as text) chose 粤 and draws its key blue.
  EXPECT_EQ(input->currentProvince(), "粤");
  EXPECT_EQ(input->provinceLabel()->text(), "粤");
  EXPECT_EQ(pictureName(*rows[0]->leftPicture()), "TV_Province_Top_Left_Blue.png");

  // A key of the last row, by its abbreviation: the others are drawn plain again, the field takes
  // the keyboard.
  ASSERT_TRUE(inspector().tap("苏").isOk());
  settle();
  EXPECT_EQ(input->currentProvince(), "苏");
  EXPECT_EQ(pictureName(*rows[0]->leftPicture()), "TV_Province_Top_Left_Plain.png");
  EXPECT_EQ(pictureName(*rows[2]->leftPicture()), "TV_Province_Bottom_Left_Blue.png");
  EXPECT_TRUE(input->numberField()->isFirstResponder());
}

TEST_F(TrafficPlateTest, APresetThatMatchesNoProvinceLeavesItEmptyAndDoneRefuses) {
  auto input = openPlateInput(std::nullopt, "99");
  EXPECT_EQ(input->currentProvince(), "");
  ASSERT_TRUE(inspector().type(*input->numberField(), "A12345").isOk());
  input->done();
  EXPECT_TRUE(prompted(Strings::localized("TV_CardType_Input_Wrong")));
  EXPECT_TRUE(returned.empty());
  EXPECT_EQ(top(), input);
}

TEST_F(TrafficPlateTest, TheNumberTakesDigitsOrLettersUpToSixAndBecomesCapitals) {
  const struct {
    const char* text;
    platform::Range16 range;
    const char* replacement;
    bool accepted;
    bool closes;
  } cases[] = {
      {"A1234", {5, 0}, "5", true, false},
      {"A1234", {5, 0}, "b", true, false},
      {"A", {1, 0}, "b1", false, false},     // letters and digits in one insertion
      {"A", {1, 0}, "12345", true, false},
      {"A", {1, 0}, "-", false, false},
      {"A12345", {6, 0}, "6", false, true},  // a seventh character
      {"A12345", {5, 1}, "", true, false},   // a deletion
      {"A12345", {0, 1}, "B", true, false},  // a replacement keeps six
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + c.replacement);
    const auto verdict = traffic::digitsOrLetters(c.text, c.range, c.replacement, 6);
    EXPECT_EQ(verdict.accepted, c.accepted);
    EXPECT_EQ(verdict.closesKeyboard, c.closes);
  }

  auto input = openPlateInput(std::nullopt, "19");
  ASSERT_TRUE(inspector().type(*input->numberField(), "b12c4x9").isOk());
  // Typed one at a time, the seventh is refused and the keyboard closes; lower case until then.
  EXPECT_FALSE(input->numberField()->isFirstResponder());
  EXPECT_EQ(input->numberField()->text(), "B12C4X");
  input->done();
  ASSERT_EQ(returned, std::vector<std::string>{"粤B12C4X"});
  settle();
  EXPECT_EQ(top()->className(), "Caller");
}

TEST_F(TrafficPlateTest, ACallersPlateOpensWholeAndComesBackUnchanged) {
  auto input = openPlateInput(std::string("京A12345"), "19");
  EXPECT_EQ(input->provinceLabel()->text(), "京");
  EXPECT_EQ(input->numberField()->text(), "A12345");
  ASSERT_TRUE(inspector().tap(Strings::localized("TV_Complete")).isOk());
  EXPECT_EQ(returned, std::vector<std::string>{"京A12345"});
}

// A plate whose first character lies outside the basic plane is no plate: a prompt, no result.
TEST_F(TrafficPlateTest, APlateOutsideTheBasicPlaneIsRefused) {
  auto input = openPlateInput(std::string("\xF0\xA0\x80\x80" "A12345"));
  input->done();
  EXPECT_TRUE(prompted(Strings::localized("TV_CardType_Input_Wrong")));
  EXPECT_TRUE(returned.empty());
}

TEST_F(TrafficPlateTest, TheProvinceListsFailuresAreTold) {
  const struct {
    const char* name;
    Scripted reply;
    std::string prompt;
  } cases[] = {
      {"refused", Scripted::error("3001", "暂无省份"), "暂无省份"},
      {"not sent", Scripted::dropConnection(), Strings::localized("NetWord_Failed")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("getViolationsRulesForPro", c.reply, 1);
    settle(3);
    auto input = show(TVCarNumInputViewController::initWithCardNumber(std::nullopt));
    EXPECT_TRUE(prompted(c.prompt)) << prompt().value_or("no prompt");
    EXPECT_TRUE(input->provinceArray().empty());
  }
}

TEST_F(TrafficPlateTest, TheTypeListsTickThePresetAndReturnTheTappedEntryWhole) {
  show(std::make_shared<testing::NamedTestScreen>("Caller"));
  std::vector<VoitureType> vehicles;
  auto vehicleList = TVCarTypeSelectViewController::initWithCarType(VoitureType{"1", ""});
  vehicleList->setDelegate([&](const VoitureType& type) { vehicles.push_back(type); });
  show(vehicleList);
  ASSERT_TRUE(await([&] { return vehicleList->entries().size() == 2; })) << callLog();
  settle();
  EXPECT_EQ(vehicleList->title(), Strings::localized("TV_Car_Type"));
  auto first = vehicleList->tableView()->cellForRow({0, 0});
  auto second = vehicleList->tableView()->cellForRow({0, 1});
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->accessoryType(), platform::ui::TableViewCellAccessoryType::Checkmark);
  EXPECT_EQ(second->accessoryType(), platform::ui::TableViewCellAccessoryType::None);
  // The second's id came as a number: it comes back as its text.
  ASSERT_TRUE(inspector().tapCellWithText("大型汽车").isOk());
  settle();
  ASSERT_EQ(vehicles.size(), 1u);
  EXPECT_EQ(vehicles[0].voitureTypeID, "2");
  EXPECT_EQ(vehicles[0].voitureTypeName, "大型汽车");
  EXPECT_EQ(top()->className(), "Caller");

  std::vector<PlateType> plates;
  auto plateList = TVCardNumberSelectedViewController::initWithCarNumber(std::nullopt);
  plateList->setDelegate([&](const PlateType& type) { plates.push_back(type); });
  show(plateList);
  ASSERT_TRUE(await([&] { return plateList->entries().size() == 2; })) << callLog();
  settle();
  EXPECT_EQ(plateList->title(), Strings::localized("TV_Card_Type"));
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(plateList->tableView()->cellForRow({0, row})->accessoryType(),
              platform::ui::TableViewCellAccessoryType::None);
  }
  ASSERT_TRUE(inspector().tapCellWithText("大型汽车号牌").isOk());
  ASSERT_EQ(plates.size(), 1u);
  EXPECT_EQ(plates[0].carTypeId, "1");
}

// A list closed before its reply: the request is cancelled and the reply finds nobody.
TEST_F(TrafficPlateTest, AListClosedBeforeItsReplyIsLeftAlone) {
  show(std::make_shared<testing::NamedTestScreen>("Caller"));
  server->script("getCarType", Scripted::heldReply(), 1);
  int picked = 0;
  {
    auto list = TVCardNumberSelectedViewController::initWithCarNumber(std::nullopt);
    list->setDelegate([&](const PlateType&) { ++picked; });
    show(list);
    services->navigation->pop(false);
  }
  settle();
  server->http().releaseHeld();
  settle(3);
  EXPECT_EQ(top()->className(), "Caller");
  EXPECT_EQ(picked, 0);
  EXPECT_EQ(prompt(), std::nullopt);
}

}  // namespace
}  // namespace nvx
