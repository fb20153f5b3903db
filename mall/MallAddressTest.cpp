// The delivery addresses: the list as the order screen's chooser and on its own, the form of a new
// or changed address with its region picker, against the main-API stand-in's address book.
#include <gtest/gtest.h>

#include "mall/MallAddressListViewController.h"
#include "mall/MallAddressNewAndEditViewController.h"
#include "mall/NVXExpandView.h"
#include "mall/testing/MallOrderFixture.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/TextMetrics.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;

class MallAddressTest : public testing::MallOrderFixture {
 protected:
  // The base set-up comes first. Registering the list under its class name lets it be created by
  // name, as a screen that refers to it only by name has to.
  void SetUp() override {
    MallOrderFixture::SetUp();
    ScreenRegistry::shared().add(MallAddressListViewController::kClassName,
                                 [] { return MallAddressListViewController::create(); });
  }

  std::vector<Json>& addresses() { return mainState<standin::MallMainState>().addresses[kLoginName]; }

  // Addresses differ only in id, street and flag. In the flag "0" marks the default address and
  // "1" any other, so an address made with "1" must not show as the default.
  static Json address(std::string id, std::string street, std::string flag) {
    return Json::object({{"id", id}, {"perName", "李四"}, {"mobile", "13900000000"}, {"province", "上海市"},
                         {"pid", "2"}, {"city", "上海市"}, {"cid", "201"}, {"area", "徐汇区"}, {"aid", "20102"},
                         {"address", street}, {"zipcode", "200000"}, {"defaultFlag", flag}});
  }

  // The list on its own (as the personal page opens it), once its addresses are in.
  std::shared_ptr<MallAddressListViewController> openList() {
    // Counted before the screen is shown, because showing it is what sends the request.
    const size_t before = mainCalls("getUseAddressInfo");
    auto list = show(MallAddressListViewController::create());
    // The count rises when the request reaches the server, which is before the answer is on
    // screen. Only with the spinner gone as well is the list ready to be read.
    EXPECT_TRUE(awaitReply([&] { return mainCalls("getUseAddressInfo") > before && !spinnerShown(); }));
    platform::RunLoop::main().runUntilIdle();
    return list;
  }

  // A request the main API got for that method, and the list's reload after it.
  void awaitCallAndReload(const char* method, size_t before, size_t listsBefore) {
    // Waits for the change and for the reload that follows it. A failed ASSERT in this helper
    // leaves only the helper; the calling test goes on.
    ASSERT_TRUE(awaitReply([&] {
      return mainCalls(method) > before && mainCalls("getUseAddressInfo") > listsBefore && !spinnerShown();
    }));
    platform::RunLoop::main().runUntilIdle();
  }

  // Asks the table for the cell at each call, so after a reload the caller sees the new state. The
  // result is null if the row is not a MallAddressCell.
  std::shared_ptr<MallAddressCell> cellAt(MallAddressListViewController& list, int row) {
    return std::dynamic_pointer_cast<MallAddressCell>(list.tableView()->cellForRow({0, row}));
  }

  // The form pushed by the list, once its picker has its first lists.
  std::shared_ptr<MallAddressNewAndEditViewController> formOnTop() {
    // The cast gives null when another screen is on top. The null is handed back, so callers must
    // check the form before they use it.
    auto form = std::dynamic_pointer_cast<MallAddressNewAndEditViewController>(top());
    EXPECT_TRUE(form);
    if (!form) return form;
    // The district list is the last of the three the picker needs: province, city, district. The
    // count is not taken afresh here, so this wait means something only for the first form opened
    // in a test.
    EXPECT_TRUE(awaitReply([&] { return mainCalls("getDistrictList") > 0 && !spinnerShown(); }));
    platform::RunLoop::main().runUntilIdle();
    return form;
  }

  void fill(MallAddressNewAndEditViewController& form, const std::string& name, const std::string& phone,
            const std::string& street) {
    // Sets the texts directly instead of typing them, so that a digit in the name or a 51st
    // character in the street, which the form refuses while typing, still reaches save().
    form.nameField()->setText(name);
    form.phoneField()->setText(phone);
    form.detailField()->setText(street);
  }

  // The fields of the last address saved.
  std::map<std::string, std::string> lastSave() {
    // Stays empty when no address was saved.
    std::map<std::string, std::string> out;
    for (const auto& r : server->http().requests())
      if (r.path.find("/addOrModifyAddress/") != std::string::npos) {
        // Cleared at each matching request, so fields of an earlier save cannot mix with those of
        // the last one.
        out.clear();
        for (const auto& [k, v] : r.formFields) out[k] = v;
      }
    return out;
  }
};

TEST_F(MallAddressTest, TheOrderScreenTakesTheAddressTappedInTheList) {
  addresses().push_back(address("502", "漕溪北路1号", "1"));
  auto order = openOrder(buyNow(1));
  // The order starts with the default address, 501, so the later change to 502 can only come from
  // the tap.
  EXPECT_EQ(order->addressId(), "501");
  settle();
  ASSERT_TRUE(inspector().tapCell(*order->tableView(), {0, 1}).isOk());
  auto list = std::dynamic_pointer_cast<MallAddressListViewController>(top());
  ASSERT_TRUE(list);
  // The content is unset until the first answer, which tells a list still waiting from one that is
  // empty.
  ASSERT_TRUE(awaitReply([&] { return list->contentArray() && !spinnerShown(); }));
  platform::RunLoop::main().runUntilIdle();
  ASSERT_EQ(list->contentArray()->size(), 2u);
  EXPECT_TRUE(inspector().byText("上海市徐汇区"));
  EXPECT_TRUE(inspector().byText("李四  13900000000"));
  EXPECT_TRUE(cellAt(*list, 0)->isDefault());
  EXPECT_FALSE(cellAt(*list, 1)->isDefault());

  ASSERT_TRUE(inspector().tapCellWithText("漕溪北路1号").isOk());
  platform::RunLoop::main().advance(1);
  // One tap both hands the address to the order and closes the list.
  EXPECT_EQ(top(), order);
  EXPECT_EQ(order->addressId(), "502");
  EXPECT_EQ(order->addressLines().at(1), "漕溪北路1号");
}

TEST_F(MallAddressTest, AUserWithoutAddressesIsToldSoAndTheFirstAddressAddedBecomesTheDefault) {
  addresses().clear();
  auto list = openList();
  EXPECT_EQ(prompt(), MallAddressListViewController::kNoAddressText);
  // Checked before the next line reads it: the answer has come and holds no address, which differs
  // from no answer at all.
  ASSERT_TRUE(list->contentArray());
  EXPECT_TRUE(list->contentArray()->empty());

  // A tap on a row of a list without a delegate does nothing; here there is none to tap.
  settle();
  ASSERT_TRUE(inspector().tap(Strings::localized("Mall_Address_Add")).isOk());
  platform::RunLoop::main().advance(1);
  auto form = formOnTop();
  ASSERT_TRUE(form);
  // A form starts with the flag "1", so "0" shows that the list, being empty, made the new address
  // the default.
  EXPECT_EQ(form->isDefault(), "0");
  // A new address starts at the first district of the first city of the first province.
  EXPECT_EQ(form->areaText(), "北京市东城区");
  ASSERT_TRUE(inspector().type(*form->nameField(), "王五").isOk());
  ASSERT_TRUE(inspector().type(*form->phoneField(), "13700000000").isOk());
  ASSERT_TRUE(inspector().type(*form->detailField(), "东长安街1号院").isOk());
  // Taken before the save, so that the reload waited for further down is the one the save caused.
  const size_t lists = mainCalls("getUseAddressInfo");
  form->save();
  ASSERT_TRUE(awaitReply([&] { return prompt() == Strings::localized("Mall_Address_Add_Success"); }));
  auto fields = lastSave();
  EXPECT_EQ(fields["perName"], "王五");
  EXPECT_EQ(fields["mobile"], "13700000000") << "the grouped number goes without its dashes";
  // The id of 东城区, the district the picker started on; it was sent although the picker was never
  // touched.
  EXPECT_EQ(fields["aid"], "10102");
  EXPECT_EQ(fields["zipcode"], "000000");
  EXPECT_EQ(fields["defaultFlag"], "0");
  // Asked with count() because operator[] would add an empty "id" to the map. A new address has no
  // id to send.
  EXPECT_EQ(fields.count("id"), 0u);
  // The save only marks the list as out of date. The new request is awaited below, once the form
  // has closed and the list is on top again.
  EXPECT_TRUE(list->needRefresh());

  platform::RunLoop::main().advance(2);
  EXPECT_EQ(top(), list);
  ASSERT_TRUE(awaitReply([&] { return mainCalls("getUseAddressInfo") > lists && !spinnerShown(); }));
  platform::RunLoop::main().runUntilIdle();
  ASSERT_EQ(list->contentArray()->size(), 1u);
  EXPECT_TRUE(cellAt(*list, 0)->isDefault());
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"addOrModifyAddress"}), std::vector<std::string>{});
}

TEST_F(MallAddressTest, TheRadioMakesAnotherAddressTheDefaultAndDeletingTheLastEmptiesTheList) {
  addresses().push_back(address("502", "漕溪北路1号", "1"));
  auto list = openList();
  ASSERT_EQ(list->contentArray()->size(), 2u);

  // The default's own radio asks nothing.
  size_t defaults = mainCalls("modifyDefaultMsg");
  // Row 0 holds 501, the default, and row 1 holds 502.
  ASSERT_TRUE(inspector().tapControl(*cellAt(*list, 0)->radioButton()).isOk());
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(mainCalls("modifyDefaultMsg"), defaults);

  // Both counts must be older than the tap, or the wait could miss the request or take an earlier
  // one for it.
  size_t lists = mainCalls("getUseAddressInfo");
  ASSERT_TRUE(inspector().tapControl(*cellAt(*list, 1)->radioButton()).isOk());
  awaitCallAndReload("modifyDefaultMsg", defaults, lists);
  EXPECT_EQ(prompt(), Strings::localized("Mall_Address_Update_Default_Success"));
  EXPECT_FALSE(cellAt(*list, 0)->isDefault());
  EXPECT_TRUE(cellAt(*list, 1)->isDefault());

  // left is the number of addresses that should remain: 1 after the first round, 0 after the
  // second. Row 0 is deleted each time, since the rest move up.
  for (int left = 1; left >= 0; --left) {
    settle();
    const size_t deletes = mainCalls("delAddressMsg");
    lists = mainCalls("getUseAddressInfo");
    ASSERT_TRUE(inspector().tapControl(*cellAt(*list, 0)->deleteButton()).isOk());
    awaitCallAndReload("delAddressMsg", deletes, lists);
    EXPECT_EQ(inspector().topAlert(), nullptr) << "deleting asks nothing";
    ASSERT_EQ(list->contentArray()->size(), static_cast<size_t>(left));
    // With left at 1 the success prompt stands. With left at 0 the reloaded list is empty and its
    // own notice is the prompt seen.
    EXPECT_EQ(prompt(), left ? Strings::localized("Mall_Address_Delete_Success")
                             : std::string(MallAddressListViewController::kNoAddressText));
  }
}

// A list answered "0000" without data says nothing of the user's addresses: it is told in the request
// layer's words and the addresses shown stay, with no word of success for the change before it.
TEST_F(MallAddressTest, AListAnsweredWithoutDataIsToldAndKeepsTheAddressesShown) {
  addresses().push_back(address("502", "漕溪北路1号", "1"));
  auto list = openList();
  ASSERT_EQ(list->contentArray()->size(), 2u);
  const size_t defaults = mainCalls("modifyDefaultMsg");
  const size_t lists = mainCalls("getUseAddressInfo");
  // Scripted only after openList(), so the two addresses are already shown and the answer without
  // data goes to the reload that follows the change of default.
  server->script("getUseAddressInfo", standin::MainApiStandin::Scripted::successWithoutData(), 1);
  ASSERT_TRUE(inspector().tapControl(*cellAt(*list, 1)->radioButton()).isOk());
  awaitCallAndReload("modifyDefaultMsg", defaults, lists);
  EXPECT_EQ(prompt(), Strings::localized("ReturnDataIsNil"));
  EXPECT_EQ(list->contentArray()->size(), 2u);
  // The table is asked too, as its row count could differ from the array kept behind it.
  EXPECT_EQ(list->tableView()->numberOfRows(0), 2);
}

TEST_F(MallAddressTest, SavingChecksNameMobileDistrictAndStreetInThatOrder) {
  struct Case {
    const char* what;
    std::string name, phone, street;
    const char* refusal;  // the key of the prompt; nothing when the address is saved
  };
  // 45 letters and 5 Chinese characters make 50 characters but 60 bytes in UTF-8, so the last case
  // passes only if the limit counts characters.
  const std::string fifty = std::string(45, 'A') + "街道一二号";
  // The first case has a bad mobile as well, and the prompt about the name proves that the name is
  // checked first. 长安街一号 has exactly five characters, the shortest street allowed; the case with
  // four also shows that a mobile with dashes passes.
  const Case cases[] = {
      {"a digit in the name (and a bad mobile)", "张3", "123", "长安街一号", "Mall_Input_Name"},
      {"a one-character name", "张", "13700000000", "长安街一号", "Mall_Input_Name"},
      {"a mobile not starting with 1", "张三", "23700000000", "长安街一号", "Mall_Input_Phone"},
      {"a street of four", "张三", "137-0000-0000", "长安街一", "Mall_Address_Wrong_Short"},
      {"a street of 51", "张三", "13700000000", fifty + "X", "Mall_Address_Wrong_Long"},
      {"a space in the name", "Zhang San", "13700000000", fifty, "Mall_Input_Name"},
      {"a street of exactly 50", "ZhangSan", "13700000000", fifty, nullptr},
  };
  for (const auto& c : cases) {
    auto form = show(MallAddressNewAndEditViewController::initWithIfEdit(false));
    // The district must have arrived before save() is called. It is checked before the street, so
    // without it the street cases would be refused for the wrong reason.
    ASSERT_TRUE(awaitReply([&] { return form->selectedAreaDic().has_value() && !spinnerShown(); })) << c.what;
    const size_t saves = mainCalls("addOrModifyAddress");
    fill(*form, c.name, c.phone, c.street);
    form->save();
    if (c.refusal) {
      EXPECT_EQ(prompt(), Strings::localized(c.refusal)) << c.what;
      // Gives a request sent by mistake the time to reach the server before the counts are
      // compared.
      platform::RunLoop::main().advance(1);
      EXPECT_EQ(mainCalls("addOrModifyAddress"), saves) << c.what;
    } else {
      ASSERT_TRUE(awaitReply([&] { return mainCalls("addOrModifyAddress") > saves && !spinnerShown(); })) << c.what;
      platform::RunLoop::main().runUntilIdle();
      EXPECT_EQ(prompt(), Strings::localized("Mall_Address_Add_Success")) << c.what;
    }
    // Each case gets a fresh form, so the old one is taken off the stack first.
    services->navigation->popToRoot(false);
    settle();
  }

  // Without a district (the province list failed) the address cannot be saved.
  server->script("getProvinceList", standin::MainApiStandin::Scripted::error("2003", "系统繁忙"), 1);
  auto form = show(MallAddressNewAndEditViewController::initWithIfEdit(false));
  // Waits for the failure to be told, so that the prompt read after save() is compared with a
  // known earlier one.
  ASSERT_TRUE(awaitReply([&] { return prompt() == std::optional<std::string>("系统繁忙"); }));
  settle();
  fill(*form, "张三", "13700000000", "长安街一号");
  form->save();
  // Name, mobile and street are all valid here, which leaves the missing district as the only
  // ground for refusal.
  EXPECT_EQ(prompt(), Strings::localized("Mall_City_Select"));
}

TEST_F(MallAddressTest, AChangedAddressKeepsItsRegionUntilThePickerMovesAndListsAreFetchedOncePerPlace) {
  auto list = openList();
  settle();
  ASSERT_TRUE(inspector().tapControl(*cellAt(*list, 0)->editButton()).isOk());
  platform::RunLoop::main().advance(1);
  auto form = formOnTop();
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isEdit());
  EXPECT_EQ(form->nameField()->text(), "张三");
  // The stored number has no dashes; the field shows it grouped 3-4-4. The save further down must
  // send it without them again.
  EXPECT_EQ(form->phoneField()->text(), "138-0000-0000");
  // The picker shows Beijing's first district; the address keeps its own.
  EXPECT_EQ(form->areaText(), "北京市朝阳区");

  // The area row brings the picker up. Shanghai, back to Beijing, Shanghai again: each list is
  // fetched once.
  ASSERT_TRUE(inspector().tapCellWithText("北京市朝阳区").isOk());
  platform::RunLoop::main().advance(1);
  EXPECT_TRUE(form->pickerShown());
  // Beijing's cities and districts were fetched while the form loaded. Of the picks 1, 0, 1 below
  // only the first needs the server, so each count may rise by one in total.
  const size_t cities = mainCalls("getCityListOfProvince");
  const size_t districts = mainCalls("getDistrictList");
  for (int province : {1, 0, 1}) {
    auto picked = inspector().pick(*form->picker(), 0, province);
    ASSERT_TRUE(picked.isOk()) << picked.message();
    // A pick answered from the cache sends nothing, so the wait looks at the area text and not at
    // a call count.
    ASSERT_TRUE(awaitReply([&] { return !spinnerShown() && form->areaText().starts_with(province ? "上海市" : "北京市"); }));
  }
  EXPECT_EQ(mainCalls("getCityListOfProvince"), cities + 1);
  EXPECT_EQ(mainCalls("getDistrictList"), districts + 1);
  // Moving the province also moves city and district to their first rows, here 黄浦区.
  EXPECT_EQ(form->areaText(), "上海市黄浦区");
  // Component 2 is the district. Its row 1 is 徐汇区, whose id 20102 must turn up in the save.
  ASSERT_TRUE(inspector().pick(*form->picker(), 2, 1).isOk());
  EXPECT_EQ(form->areaText(), "上海市徐汇区");

  const size_t lists = mainCalls("getUseAddressInfo");
  form->save();
  ASSERT_TRUE(awaitReply([&] { return prompt() == Strings::localized("Mall_Address_Update_Success"); }));
  auto fields = lastSave();
  // The id makes the server change the address instead of adding another; compare the new address
  // above, which goes without one.
  EXPECT_EQ(fields["id"], "501");
  EXPECT_EQ(fields["defaultFlag"], "0") << "a change keeps the address's own flag";
  EXPECT_EQ(fields["mobile"], "13800000000");
  EXPECT_EQ(fields["aid"], "20102");
  platform::RunLoop::main().advance(2);
  ASSERT_TRUE(awaitReply([&] { return mainCalls("getUseAddressInfo") > lists && !spinnerShown(); }));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(inspector().byText("上海市徐汇区"));
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"getUseAddressInfo", "MallAddressNewAndEditViewController addOrModifyAddress"}), std::vector<std::string>{});
}

TEST_F(MallAddressTest, TheNameTakesLettersOrChineseButNotDigitsOrAMixAndTheStreetStopsAtFifty) {
  auto form = show(MallAddressNewAndEditViewController::initWithIfEdit(false));
  auto& name = *form->nameField();
  // The delegate is asked directly with a position, a length and the new text. The result is
  // optional, so comparing with false also fails if the form gives no answer.
  EXPECT_EQ(form->shouldChangeCharacters(name, {0, 0}, "3"), false);
  EXPECT_EQ(form->shouldChangeCharacters(name, {0, 0}, "Li王"), false);
  EXPECT_EQ(form->shouldChangeCharacters(name, {0, 0}, "Li"), true);
  EXPECT_EQ(form->shouldChangeCharacters(name, {0, 0}, "王"), true);
  // An empty replacement is a deletion. It has to pass although it contains neither letters nor
  // Chinese.
  EXPECT_EQ(form->shouldChangeCharacters(name, {0, 1}, ""), true);

  auto& street = *form->detailField();
  street.setText(std::string(49, 'A'));
  // 49 letters and one Chinese character come to exactly 50, which is still allowed.
  EXPECT_EQ(form->shouldChangeCharacters(street, {49, 0}, "路"), true);
  street.setText(std::string(49, 'A') + "路");
  EXPECT_EQ(form->shouldChangeCharacters(street, {50, 0}, "B"), false);
  // Deleting must work in a full field, or the user could not shorten the street.
  EXPECT_EQ(form->shouldChangeCharacters(street, {49, 1}, ""), true);
}

// A touch that ends on the form's table, not on a row, closes the keyboard of any field and the
// region picker; a drag across the table closes neither.
TEST_F(MallAddressTest, ATouchOnTheFormsTableClosesTheKeyboardsAndThePicker) {
  // The list itself is not needed, only its button that opens the form.
  openList();
  settle();
  ASSERT_TRUE(inspector().tap(Strings::localized("Mall_Address_Add")).isOk());
  platform::RunLoop::main().advance(1);
  auto form = formOnTop();
  ASSERT_TRUE(form);
  // The move is sent only when the two points differ, which is what makes a drag out of a touch.
  auto touch = [&](platform::ui::Point from, platform::ui::Point to) {
    form->tableView()->touchesBegan(from);
    if (from != to) form->tableView()->touchesMoved(to);
    form->tableView()->touchesEnded(to);
    platform::RunLoop::main().advance(1);
  };
  const platform::ui::Point below{160, 400};  // under the four rows
  // The accessors return references to the form's members, so these addresses stay valid as long
  // as the form does. For each field the drag comes before the plain touch: the other way round
  // the keyboard would be closed already and the drag would prove nothing.
  for (auto* field : {&form->nameField(), &form->phoneField(), &form->detailField()}) {
    ASSERT_TRUE((*field)->becomeFirstResponder());
    touch(below, {160, 300});
    EXPECT_TRUE((*field)->isFirstResponder()) << "a drag leaves the keyboard up";
    touch(below, below);
    EXPECT_FALSE((*field)->isFirstResponder()) << (*field)->placeholder();
  }
  ASSERT_TRUE(inspector().tapCellWithText(form->areaText()).isOk());
  platform::RunLoop::main().advance(1);
  ASSERT_TRUE(form->pickerShown());
  // The same order as for the fields: first the drag, which must leave the picker up, then the
  // touch that closes it.
  touch(below, {160, 300});
  EXPECT_TRUE(form->pickerShown());
  touch(below, below);
  EXPECT_FALSE(form->pickerShown());
}

TEST(NVXExpandViewTest, TheViewIsAsTallAsItsLabelsAndTheirGapsAndNewItemsReplaceTheOld) {
  const platform::ui::Font font = platform::ui::Font::system(16);
  const std::string longLine(40, 'x');  // wider than 288 points: two lines
  const double longHeight = platform::ui::TextMetrics::measure(longLine, font, {288, 500}).height;
  // An ASSERT, because the expected height below relies on the long line taking exactly two.
  ASSERT_EQ(longHeight, 2 * font.lineHeight());
  auto view = NVXExpandView::initWithItems({"北京市朝阳区", longLine, "张三"}, 5, font);
  // A margin of 3 above and below, and a gap of 5 between labels. With line height L this is 3 + L
  // + 5 + 2L + 5 + L + 3 = 4L + 16.
  const double expected = 3 + font.lineHeight() + 5 + longHeight + 5 + font.lineHeight() + 3;
  EXPECT_EQ(view->frame().height, expected);
  // The static measure and the built view must agree, or a row sized by the one would not fit the
  // other.
  EXPECT_EQ(NVXExpandView::heightWithItems({"北京市朝阳区", longLine, "张三"}, 5, font), expected);
  // Tag 1001 is the second label: it starts below the top margin, the first line and one gap.
  EXPECT_EQ(view->viewWithTag(1001)->frame().y, 3 + font.lineHeight() + 5);

  view->setContentItems({"一"});
  EXPECT_EQ(view->subviews().size(), 1u);
  // With one item there is no gap, only its line between the two margins.
  EXPECT_EQ(view->frame().height, 3 + font.lineHeight() + 3);
  // Without items the two margins of 3 remain, so the height is 6 and not 0.
  EXPECT_EQ(NVXExpandView::heightWithItems({}, 5, font), 6);
}

}  // namespace
}  // namespace nvx
