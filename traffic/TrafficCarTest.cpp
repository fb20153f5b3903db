/*
 * Tests the pages for the user's cars: the list of plates, the car editor, the plate input and the
 * type and city lists that feed it. A test seeds cars on a scripted server, drives the screens by
 * taps or by their methods, and checks the prompts, the requests recorded and what the server
 * holds at the end. Screens are stacked as in use, with a caller under the list and the list under
 * the editor, because much of what is tested is which screen is left on top. Replies are scripted
 * before the action that asks for them, and clock steps separate one case from the next.
 */
#include "traffic/TVCarEditAndNewViewController.h"
#include "traffic/TVCarNumInputViewController.h"
#include "traffic/TVCarSelectViewController.h"
#include "traffic/TVProvinceDisplayView.h"
#include "traffic/TVQueryCitySelectViewController.h"
#include "traffic/TVTypeListViewController.h"
#include "traffic/testing/TrafficTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;

// Builds cars both as server JSON and as the app's record, and opens the screens in a settled
// state, so the tests start after the first loading.
class TrafficCarTest : public testing::TrafficTestFixture {
 protected:
  // Varies the plate and the plate type, the two values that decide how a tile looks; the other
  // fields are fixed and valid.
  static Json car(const char* plate, const char* plateType) {
    return Json::object({{"plateNo", plate}, {"plateType", plateType}, {"voitureType", "1"}, {"engineType", "ENG123"},
                         {"chejiaNo", "FRAME456"}, {"ownerName", "张三"}});
  }
  void seedCars(int count) {
    withTraffic([&](standin::TrafficState& s) {
      Json cars = Json::array();
      // Six plates bound the count: a larger one would read past the array.
      const char* plates[] = {"粤A11111", "粤A22222", "粤A33333", "粤A44444", "粤A55555", "粤A66666"};
      // The first car has plate type "1" and the rest "2", which gives a yellow tile followed by
      // blue ones.
      for (int i = 0; i < count; ++i) cars.push_back(car(plates[i], i == 0 ? "1" : "2"));
      s.cars[std::string(kLogin)] = cars;
    });
  }
  // The list over a caller, with its cars arrived.
  std::shared_ptr<TVCarSelectViewController> openList() {
    show(std::make_shared<testing::NamedTestScreen>("Caller"));
    auto list = std::make_shared<TVCarSelectViewController>();
    // Appends rather than overwrites, so a test can see that nothing was picked or that a tap was
    // reported once.
    list->setDelegate([this](const TrafficCar& c) { picked.push_back(c); });
    show(list);
    // Any row counts as the sign that the reply has come; the row for adding a car is counted too.
    EXPECT_TRUE(await([&] { return list->numberOfRows(*list->tableView(), 0) > 0; })) << callLog();
    settle();
    return list;
  }
  // Null when the row has no cell or the tagged view is not a tile, so a test has to be sure the
  // row exists before it uses the result.
  std::shared_ptr<TVCarNumberItem> tile(TVCarSelectViewController& list, int row) {
    auto cell = list.tableView()->cellForRow(platform::ui::IndexPath{0, row});
    return cell ? std::dynamic_pointer_cast<TVCarNumberItem>(cell->contentView()->viewWithTag(TVCarNumberItem::kTag))
                : nullptr;
  }
  // An editor of the record, with the names of its types looked up.
  std::shared_ptr<TVCarEditAndNewViewController> openEditor(std::optional<TrafficCar> record) {
    auto editor = TVCarEditAndNewViewController::initWithCarInfo(std::move(record));
    show(editor);
    // Without an old plate the record is a new car, with no types to look up, so there is nothing
    // to wait for.
    if (editor->oldCarNumber().empty()) return editor;
    EXPECT_TRUE(await([&] { return !editor->isLookingUp(); })) << callLog();
    settle();
    return editor;
  }
  // A record that passes the checks of Save, for the tests to spoil one value at a time. Its plate
  // is that of the first seeded car, so updates and deletions find a car on the server.
  static TrafficCar record() {
    TrafficCar c;
    c.plateNo = "粤A11111";
    c.plateType = "2";
    c.voitureType = "1";
    c.engineType = "ENG123";
    c.chejiaNo = "FRAME456";
    c.ownerName = "张三";
    return c;
  }

  std::vector<TrafficCar> picked;
};

TEST_F(TrafficCarTest, TheListDrawsEachCarsPlateAndHandsTheTappedCarBack) {
  seedCars(2);
  auto list = openList();
  EXPECT_EQ(list->title(), Strings::localized("TV_Car_Choose"));
  // Two cars and the tile for adding one make three rows.
  ASSERT_EQ(list->numberOfRows(*list->tableView(), 0), 3);
  auto yellow = tile(*list, 0);
  auto blue = tile(*list, 1);
  auto add = tile(*list, 2);
  ASSERT_TRUE(yellow && blue && add);
  EXPECT_EQ(yellow->style(), TVCarNumberItem::Yellow);
  // The dot belongs to the drawing: it stands after the first two characters, while the picked
  // record below has the plain "粤A22222".
  EXPECT_EQ(yellow->label()->text(), "粤A · 11111");
  EXPECT_EQ(yellow->label()->textColor(), platform::ui::Color::black());
  EXPECT_EQ(blue->style(), TVCarNumberItem::Blue);
  EXPECT_EQ(blue->label()->textColor(), platform::ui::Color::white());
  EXPECT_EQ(add->style(), TVCarNumberItem::Add);
  EXPECT_TRUE(add->label()->isHidden());

  // A tap on the row beside its tile picks nothing; a tap on the plate is the tile's.
  ASSERT_TRUE(inspector().tapCellWithText("粤A · 22222").isOk());
  // Time for a wrong pick to take effect, so that the empty list and the unchanged top screen mean
  // something.
  settle();
  EXPECT_TRUE(picked.empty());
  EXPECT_EQ(top(), list);
  ASSERT_TRUE(inspector().tap("粤A · 22222").isOk());
  settle();
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].plateNo, "粤A22222");
  // The engine number is not drawn on the tile, so finding it shows that the whole record is
  // handed back and not just the plate.
  EXPECT_EQ(picked[0].engineType, "ENG123");
  EXPECT_EQ(top()->className(), "Caller");
}

// A list that did not come is told in the words of what came in its place: the server's refusal,
// a connection that broke as the network's failure, a success without data as such, a reply that
// cannot be read (a gateway's page) as data that cannot be read, and a success whose data is no
// list as the unknown error these pages tell it as; never as a lost network when the server
// answered.
TEST_F(TrafficCarTest, AListThatDidNotComeIsToldInTheWordsOfWhatCame) {
  // Pairs each server method with a way to open the screen that calls it. A factory and not a
  // screen, because each case needs a fresh one that loads again.
  const struct {
    const char* method;
    std::function<std::shared_ptr<platform::ui::ViewController>()> open;
  } lists[] = {
      {"getMyCarInfo", [] { return std::make_shared<TVCarSelectViewController>(); }},
      {"getViolationsRulesForPro", [] { return TVCarNumInputViewController::initWithCardNumber(std::nullopt); }},
      {"getViolationsVoitureType", [] { return TVCarTypeSelectViewController::initWithCarType(std::nullopt); }},
      {"getViolationsServiceCity",
       [] { return TVQueryCitySelectViewController::initRequest(TVQueryCitySelectViewController::Cities::Query); }},
      {"getViolationsCity",
       [] { return TVQueryCitySelectViewController::initRequest(TVQueryCitySelectViewController::Cities::Address); }},
  };
  // What the server may answer and the words expected for it. A refusal is told in the server's
  // own text, the others in the app's.
  const struct {
    const char* name;
    Scripted reply;
    std::string prompt;
  } ways[] = {
      {"a gateway's page", Scripted::htmlErrorPage(504), Strings::localized("Error_Data")},
      {"a page in place of the reply", Scripted::rawBody("<html>维护中</html>", 200, "text/html"),
       Strings::localized("Error_Data")},
      {"0000 without data", Scripted::successWithoutData(), Strings::localized("ReturnDataIsNil")},
      {"data that is no list", Scripted::success(Json::object({{"plateNo", "粤A11111"}})),
       Strings::localized("Error_Unknown")},
      {"a refusal", Scripted::error("3001", "暂无数据"), "暂无数据"},
      {"no reply", Scripted::dropConnection(), Strings::localized("NetWord_Failed")},
  };
  show(std::make_shared<testing::NamedTestScreen>("Caller"));
  // Five lists with six answers each give 30 cases; the trace names the method and the answer of
  // the one that fails.
  for (const auto& list : lists) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(list.method) + ": " + way.name);
      // Scripted before the screen is shown, since loading begins with the screen: the type lists,
      // for one, send their request from viewDidLoad.
      server->script(list.method, way.reply, 1);
      auto screen = list.open();
      show(screen);
      EXPECT_TRUE(prompted(way.prompt)) << prompt().value_or("no prompt") << "\n" << callLog();
      // The loading sign must go after a failure as well, not just after a list has come.
      EXPECT_FALSE(spinnerShown());
      services->navigation->pop(false);
      // Two answers in a row can expect the same words, so the old prompt has to disappear before
      // the next case.
      settle(3);
    }
  }
}

TEST_F(TrafficCarTest, ASixthCarIsRefusedInBothModes) {
  // Five cars fill the list, so rows 0 to 4 are cars and row 5 is the tile for adding one.
  seedCars(5);
  auto list = openList();
  for (bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "editing" : "choosing");
    // Choosing is tried first because edit() changes the mode of the same list, which stays open
    // for both rounds.
    if (editing) list->edit();
    settle();
    ASSERT_TRUE(inspector().tapControl(*tile(*list, 5)->button()).isOk());
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), Strings::localized("TV_Tips2"));
    EXPECT_EQ(alert()->message(), Strings::localized("TV_Most_Car_Error"));
    // The alert must be answered, or the second round could find this one still standing and take
    // it for its own.
    ASSERT_TRUE(inspector().answerAlert(Strings::localized("TV_I_Know")).isOk());
    EXPECT_EQ(top(), list);
  }
}

// Each check of Save refuses with its prompt, sends nothing, and puts the page back in its place.
TEST_F(TrafficCarTest, SaveChecksTheCarInOrder) {
  // A case spoils the car in one of two places: change alters the record before the editor opens,
  // for values that are not typed here, and typed alters a field once the editor is up. The unused
  // one is null and is skipped.
  const struct {
    const char* name;
    std::function<void(TrafficCar&)> change;
    std::function<void(TVCarEditAndNewViewController&)> typed;
    const char* prompt;
  } cases[] = {
      {"a plate that breaks the rule", [](TrafficCar& c) { c.plateNo = "粤A1111"; }, nullptr, "TV_Car_Plate_Wrong"},
      {"a vehicle type no list names", [](TrafficCar& c) { c.voitureType = "9"; }, nullptr, "TV_Car_Type_Wrong"},
      {"no plate type", [](TrafficCar& c) { c.plateType = ""; }, nullptr, "TV_Card_Type_Wrong"},
      {"no engine number", nullptr, [](auto& e) { e.engineField()->setText(""); }, "TV_Car_EnginNo_Wrong"},
      {"a frame number with a blank", nullptr, [](auto& e) { e.frameField()->setText("AB 12"); }, "TV_Car_ViolateNo_Wrong"},
      {"a one-character owner", nullptr, [](auto& e) { e.ownerField()->setText("张"); }, "TV_Car_Name_Wrong"},
      {"an owner with a digit", nullptr, [](auto& e) { e.ownerField()->setText("张3"); }, "TV_Car_Name_Wrong"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrafficCar changed = record();
    if (c.change) c.change(changed);
    auto editor = TVCarEditAndNewViewController::initWithCarInfo(changed);
    show(editor);
    // The names of the types must have been looked up first. Vehicle type "9" is then refused
    // because no list names it, not because the lists are still on their way.
    ASSERT_TRUE(await([&] { return !editor->isLookingUp(); })) << callLog();
    settle();
    if (c.typed) c.typed(*editor);
    // Saved while the owner's name is typed: the refusal leaves the page where it rests.
    const platform::ui::Rect rest = editor->view()->frame();
    // The owner's field is used because it moves the page; the inequality below proves the move,
    // without which the return to rest would show nothing.
    ASSERT_TRUE(editor->ownerField()->becomeFirstResponder());
    ASSERT_NE(editor->view()->frame(), rest);
    // Counted per case, so that a wrong request is reported under the case that sent it.
    const size_t writes = calls("updateCarsInfo");
    editor->saveInfo();
    EXPECT_TRUE(prompted(Strings::localized(c.prompt))) << prompt().value_or("no prompt");
    EXPECT_EQ(calls("updateCarsInfo"), writes);
    // Save lets the field go even when it refuses, unlike Done in the address editor, which leaves
    // the field and the page as they are.
    EXPECT_FALSE(editor->ownerField()->isFirstResponder());
    EXPECT_EQ(editor->view()->frame(), rest);
    settle(3);
  }
}

// The page slides up for the owner's name and the frame number, not for the engine number, and
// slides back with every field let go on Return or a touch on the table.
TEST_F(TrafficCarTest, ThePageSlidesUpForTheLowerFieldsAndBackOnReturnOrATouch) {
  auto editor = openEditor(record());
  // Two ways to let go, run one after the other on the same editor, so the second also shows that
  // the page slides up again after it has come back.
  const std::function<void()> letGo[] = {[&] { editor->ownerField()->tapReturn(); },
                                         [&] {
                                           editor->tableView()->touchesBegan({20, 300});
                                           editor->tableView()->touchesEnded({20, 300});
                                         }};
  const double rest = editor->view()->frame().y;
  for (const auto& release : letGo) {
    ASSERT_TRUE(editor->engineField()->becomeFirstResponder());
    EXPECT_EQ(editor->view()->frame().y, rest);
    ASSERT_TRUE(editor->frameField()->becomeFirstResponder());
    // The focus moves from field to field without being let go. Both offsets count from the
    // resting position, so the owner's does not add to the one already applied for the frame
    // number.
    EXPECT_EQ(editor->view()->frame().y, rest + TVCarEditAndNewViewController::kFrameEditingY);
    ASSERT_TRUE(editor->ownerField()->becomeFirstResponder());
    EXPECT_EQ(editor->view()->frame().y, rest + TVCarEditAndNewViewController::kOwnerEditingY);
    release();
    settle();
    EXPECT_EQ(editor->view()->frame().y, rest);
    for (const auto& field : {editor->engineField(), editor->frameField(), editor->ownerField()}) {
      EXPECT_FALSE(field->isFirstResponder());
    }
  }
}

// Follows one change through four steps: the tile in edit mode, the plate input, the save and the
// reload of the list. The old plate must go along, because it is what the server knows the car by.
TEST_F(TrafficCarTest, AnEditNamesTheOldPlateClosesAfterItsPromptAndTheListReloadsOnce) {
  seedCars(1);
  auto list = openList();
  list->edit();
  settle();
  // In edit mode a tap on a tile opens the car for editing instead of handing it to the caller.
  ASSERT_TRUE(inspector().tapControl(*tile(*list, 0)->button()).isOk());
  auto editor = awaitTop<TVCarEditAndNewViewController>();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->title(), Strings::localized("TV_Car_Info"));
  // The names arrive after the editor opens: the seeded car has just the ids "1" and "1", and the
  // lists turn them into these two texts.
  ASSERT_TRUE(await([&] { return editor->cardType().carTypeName == "大型汽车号牌"; })) << callLog();
  EXPECT_EQ(editor->carType().voitureTypeName, "小型汽车");

  // A new plate through the plate input; lower-case letters typed are saved in capitals.
  ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
  auto input = awaitTop<TVCarNumInputViewController>();
  // The plate input loads its provinces first. The field takes the part after the province, so
  // "B99999" becomes "粤B99999" in the editor.
  ASSERT_TRUE(input && await([&] { return !input->provinceArray().empty(); }));
  input->numberField()->setText("B99999");
  input->done();
  settle();
  EXPECT_EQ(editor->carNumber(), "粤B99999");
  editor->engineField()->setText("eng999");
  // Taken before saving, since the list has already loaded once and the test is about the calls
  // that follow.
  const size_t listed = calls("getMyCarInfo");
  editor->saveInfo();
  editor->saveInfo();  // a second tap while the first runs sends nothing more
  EXPECT_TRUE(prompted(Strings::localized("TV_Update_Car_Info_Success"))) << callLog();
  const auto updates = traffic().callsTo("updateCarsInfo");
  // One request although Save was tapped twice.
  ASSERT_EQ(updates.size(), 1u);
  auto value = [&](std::string_view key) {
    for (const auto& [name, v] : updates[0].fields) {
      if (name == key) return v;
    }
    return std::string("<absent>");
  };
  // Two plates are sent: plateNo names the car as stored and newPlateNo what it becomes. With the
  // new plate alone the car could not be found.
  EXPECT_EQ(value("plateNo"), "粤A11111");
  EXPECT_EQ(value("newPlateNo"), "粤B99999");
  EXPECT_EQ(value("engineType"), "ENG999");
  EXPECT_EQ(value("plateType"), "1");
  // Still there 1.3 s after the prompt, gone at 1.4 s; the list asks for the cars once.
  platform::RunLoop::main().advance(1.3);
  EXPECT_EQ(top(), editor);
  // Brings the time since the prompt to 1.3 + 0.2 = 1.5 s, past the moment of closing.
  platform::RunLoop::main().advance(0.2);
  settle();
  EXPECT_EQ(top(), list);
  ASSERT_TRUE(await([&] { return list->carNumberArray().size() == 1 && list->carNumberArray()[0].plateNo == "粤B99999"; }));
  // Leaves room for a second, unwanted reload to show up before the calls are counted.
  settle(3);
  EXPECT_EQ(calls("getMyCarInfo"), listed + 1);
}

// The plate is changed in the editor but not saved, so the server still has the car under the old
// one. A deletion that used the plate on display would miss it.
TEST_F(TrafficCarTest, DeletingAfterAPlateChangeStillNamesTheOldPlate) {
  seedCars(1);
  auto editor = openEditor(record());
  ASSERT_TRUE(editor);
  ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
  auto input = awaitTop<TVCarNumInputViewController>();
  ASSERT_TRUE(input && await([&] { return !input->provinceArray().empty(); }));
  input->numberField()->setText("C77777");
  input->done();
  settle();
  ASSERT_TRUE(inspector().tap(Strings::localized("TV_Car_Delete")).isOk());
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), Strings::localized("TV_Delete_Car_Info"));
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("TV_Delete_String")).isOk());
  EXPECT_TRUE(prompted(Strings::localized("TV_Del_Car_Info_Success"))) << callLog();
  const auto deletes = traffic().callsTo("deleteCarsInfo");
  ASSERT_EQ(deletes.size(), 1u);
  // The query is percent-encoded: "粤" is the three UTF-8 bytes E7 B2 A4, followed by the plain
  // "A11111".
  EXPECT_NE(deletes[0].query.find("plateNo=%E7%B2%A4A11111"), std::string::npos) << deletes[0].query;
  // The seeded car is gone, which shows that the plate sent matched the stored one.
  EXPECT_TRUE(traffic().cars[std::string(kLogin)].empty());
}

// Fills in a new car step by step and saves after some of the steps, so that the prompt moves on
// from the plate to the vehicle type. Then it sends the complete car three times: refused,
// answered with a page, and accepted.
TEST_F(TrafficCarTest, ANewCarIsAddedAndARefusalKeepsTheEditorOpen) {
  auto editor = openEditor(std::nullopt);
  EXPECT_EQ(editor->title(), Strings::localized("TV_Add_New_car"));
  // A new car starts with the id "0", which Save treats as no vehicle type chosen.
  EXPECT_EQ(editor->carType().voitureTypeID, "0");
  // Without a vehicle type the plate is checked first, then the type.
  editor->saveInfo();
  EXPECT_TRUE(prompted(Strings::localized("TV_Car_Plate_Wrong")));
  settle(3);

  ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
  auto input = awaitTop<TVCarNumInputViewController>();
  ASSERT_TRUE(input && await([&] { return !input->provinceArray().empty(); }));
  // The province keys are drawn in rows of a table, so the key is reached through the cell of the
  // first row and the tag of its view.
  auto firstRow = std::dynamic_pointer_cast<TVProvinceDisplayView>(
      input->keyboard()->cellForRow(platform::ui::IndexPath{0, 0})->contentView()->viewWithTag(TVProvinceDisplayView::kRowTag));
  ASSERT_TRUE(firstRow);
  // Without an old plate to take the province from, one is chosen on the keyboard before the
  // number is set.
  ASSERT_TRUE(inspector().tapControl(*firstRow->leftButton()).isOk());
  input->numberField()->setText("D12345");
  input->done();
  settle();
  editor->saveInfo();
  EXPECT_TRUE(prompted(Strings::localized("TV_Car_Type_Wrong")));
  settle(3);
  // Rows 1 and 2 open the two type lists, and the same steps serve for both because they share a
  // base class.
  for (int row : {1, 2}) {
    ASSERT_TRUE(inspector().tapCell(0, row).isOk());
    // The wait includes the entries, not just the screen: the table has no row to tap until the
    // reply has filled them. The settle inside lets time go on between the looks.
    ASSERT_TRUE(await([&] {
      settle(0.5);
      auto list = std::dynamic_pointer_cast<TVTypeListViewController>(top());
      return list && !list->entries().empty();
    }));
    ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
    settle();
  }
  editor->engineField()->setText("E1");
  editor->frameField()->setText("F1");
  editor->ownerField()->setText("Zhang");
  // Holds for one call. The second save below gets its own script, and the third has none, so the
  // server handles it itself and stores the car.
  server->script("insertCarsInfo", Scripted::error("3005", "车辆已存在"), 1);
  editor->saveInfo();
  EXPECT_TRUE(prompted("车辆已存在"));
  settle(3);
  EXPECT_EQ(top(), editor);
  // A gateway's page in place of the reply is told as the reply reader tells it.
  server->script("insertCarsInfo", Scripted::htmlErrorPage(502), 1);
  editor->saveInfo();
  EXPECT_TRUE(prompted(Strings::localized("Error_Data"))) << prompt().value_or("no prompt");
  settle(3);
  EXPECT_EQ(top(), editor);
  editor->saveInfo();
  EXPECT_TRUE(prompted(Strings::localized("TV_Add_Car_Info_Success")));
  // One car after three sends: the two failures stored nothing, and the editor could be used again
  // after each.
  EXPECT_EQ(traffic().cars[std::string(kLogin)].size(), 1u);
}

}  // namespace
}  // namespace nvx

namespace nvx {
namespace {

// An editor left before its change is answered: the late reply closes nothing and marks the list
// for a reload only through the editor, which is gone.
TEST_F(TrafficCarTest, AnEditorLeftBeforeItsReplyClosesNothing) {
  seedCars(1);
  auto list = openList();
  auto editor = openEditor(record());
  ASSERT_TRUE(editor);
  // The reply is held back on the server, which makes it certain that the editor is left while its
  // request is running.
  server->script("updateCarsInfo", Scripted::heldReply(), 1);
  editor->saveInfo();
  // The request must have reached the server before the editor goes, or there would be no late
  // reply to test.
  ASSERT_TRUE(awaitCalls("updateCarsInfo", 0));
  services->navigation->pop(false);
  // The test's own reference would keep the editor alive after the pop, and the late reply would
  // then find it.
  editor.reset();
  settle();
  server->http().releaseHeld();
  settle(3);
  // A late closing would take the list off the stack, as it is now the top screen; the missing
  // prompt shows that the reply was not announced either.
  EXPECT_EQ(top(), list);
  EXPECT_EQ(prompt(), std::nullopt);
}

}  // namespace
}  // namespace nvx
