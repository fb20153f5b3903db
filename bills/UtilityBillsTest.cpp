// The utility bills against the main-API stand-in: the area list and its default, the form drawn
// from a hand-written description, the bar-code row, the inquiry and the prepared commits, the
// amount step, a description that arrives for an area the user has left, the area remembered
// after a payment, and the life-service menus: the login guard, the forms opened by their names.
#include <gtest/gtest.h>

#include "app/ui/BarcodeButton.h"
#include "app/ui/testing/BarcodeTestFrame.h"
#include "bills/AccountDirectChargeViewController.h"
#include "bills/AmountCommitViewController.h"
#include "bills/CaiFutongRechargeViewController.h"
#include "bills/CityChooseViewController.h"
#include "bills/LifeServiceMenuViewController.h"
#include "bills/PublicServiceViewController.h"
#include "bills/ZhiFubaoRechargeViewController.h"
#include "bills/testing/BillsTestFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Camera.h"
#include "platform/testing/Settle.h"
#include "standin/mainapi/UtilityRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using platform::RunLoop;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;
using Names = std::vector<std::string>;

class UtilityBillsTest : public testing::BillsTestFixture {
 protected:
  std::shared_ptr<PublicServiceViewController> openWater() {
    auto screen = PublicServiceViewController::create();
    screen->initWithServiceType(0);
    services->navigation->push(screen, false);
    RunLoop::main().advance(1);
    return screen;
  }
  bool formArrives(PublicServiceViewController& screen) {
    return pump([&] { return !screen.formState().inputForm.empty(); });
  }
  // Types into an input row's field.
  void typeRow(PublicServiceViewController& screen, size_t row, const std::string& text) {
    (void)inspector().render();
    auto field = screen.fieldOfRow(row);
    ASSERT_NE(field, nullptr) << row;
    auto inner = field->internalTextField();
    ASSERT_TRUE(inner->becomeFirstResponder());
    ASSERT_TRUE(inspector().type(*inner, text).isOk());
    inner->resignFirstResponder();
    RunLoop::main().advance(0.1);
  }
  void addArea(const char* text, const char* value, std::string description) {
    auto lock = server->lock();
    auto& state = server->feature<standin::UtilityState>();
    state.cities["shuifei"].push_back(Json{{"text", text}, {"value", value}});
    state.descriptions[std::string("shuifei/") + value] = std::move(description);
  }
  static Json area(const char* text, const char* value) { return Json{{"text", text}, {"value", value}}; }
  // Guangzhou's water form (a bill number, then an amount of at least the arrears), its bill
  // number typed, ready for the inquiry; nothing when the form did not come.
  std::shared_ptr<PublicServiceViewController> guangzhouFormTyped() {
    signInVirtualTerminal();
    addArea("广州", "440000", R"([{type:'hidden', key:'subbusid', value:'GZ'}, {type:'hidden', key:'queryTrans', value:'GZQ'},
        {type:'text', key:'billno', title:'户号'},
        {type:'hidden', key:'showInput2', equal:false, childs:[{hint:'金额', compare:[['price','>=']]}]}])");
    auto screen = openWater();
    if (!formArrives(*screen)) return nullptr;
    screen->setSelectedCity(area("广州", "440000"));
    if (!pump([&] { return screen->formState().subbid == "GZ"; })) return nullptr;
    typeRow(*screen, 0, "0571000001");
    return screen;
  }
  // The same form up to its amount step; nothing when the step did not open.
  std::shared_ptr<AmountCommitViewController> toGuangzhouAmountStep() {
    auto screen = guangzhouFormTyped();
    if (!screen) return nullptr;
    screen->theNextStep();
    if (!pump([&] { return std::dynamic_pointer_cast<AmountCommitViewController>(top()) != nullptr; })) return nullptr;
    RunLoop::main().advance(1);
    return std::dynamic_pointer_cast<AmountCommitViewController>(top());
  }
};

TEST_F(UtilityBillsTest, BeijingIsTheDefaultAreaAndAFormWithoutInquiryCommitsM80004) {
  auto screen = openWater();
  EXPECT_EQ(screen->title(), "水费");
  ASSERT_TRUE(formArrives(*screen));
  ASSERT_TRUE(screen->selectedCity().has_value());
  EXPECT_EQ(screen->selectedCity()->value("text", ""), "北京") << "listed second, chosen all the same";
  EXPECT_EQ(screen->cityNameLabel()->text(), "北京");
  const auto& rows = screen->formState().inputForm;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->str("text"), "按户号");
  EXPECT_EQ(rows[1]->str("type"), "barcode");

  // The bill number comes from the camera: a code drawn by another library, read by the scanner.
  (void)inspector().render();
  auto button = inspector().first<BarcodeButton>();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(inspector().tapControl(*button).isOk());
  RunLoop::main().advance(1);
  ASSERT_TRUE(platform::media::Camera::shared()
                  .show(testing::barcodeFrame(ZXing::BarcodeFormat::Code128, "0571202306010042"))
                  .isOk());
  RunLoop::main().advance(1);
  EXPECT_EQ(top(), screen);
  EXPECT_EQ(rows[1]->str("value"), "0571202306010042");

  typeRow(*screen, 2, "50.5");
  screen->theNextStep();
  ASSERT_EQ(multPays.size(), 1u) << prompt().value_or("");
  EXPECT_EQ(storedNames(), (Names{"uid", "vercode", "busid", "termid", "mobile", "userToken", "subbusid", "billno",
                                  "amount"}));
  EXPECT_EQ(stored("busid"), "M80004");
  EXPECT_EQ(stored("subbusid"), "BJWATER");
  EXPECT_EQ(stored("billno"), "0571202306010042");
  EXPECT_EQ(stored("amount"), "50.5") << "the typed amount as it stands";
  EXPECT_EQ(multPays[0]->businessType, 17);
  EXPECT_EQ(testing::describeTraits(multPays[0]->order->traits), "pin:optional wallet:0000 button:返回首页");
  EXPECT_EQ(multPays[0]->texts[5], Strings::localized("PSPayCommit"));
  EXPECT_EQ(multPays[0]->transactionData["K_TRANSACTION_AMOUNT"], "50.50");
}

TEST_F(UtilityBillsTest, TheInquiredBillIsCommittedWithItsSerialNumberInYuan) {
  signInVirtualTerminal();
  auto screen = openWater();
  ASSERT_TRUE(formArrives(*screen));
  // Shanghai through the chooser: the chosen area is marked by its name.
  ASSERT_TRUE(inspector().tapCell(*screen->paymentTableView(), platform::ui::IndexPath{0, 0}).isOk());
  RunLoop::main().advance(1);
  auto chooser = std::dynamic_pointer_cast<CityChooseViewController>(top());
  ASSERT_NE(chooser, nullptr);
  (void)inspector().render();
  auto cells = chooser->citiListView()->visibleCells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_TRUE(cells[0]->contentView()->viewWithTag(CityChooseViewController::kCheckTag)->isHidden());
  EXPECT_FALSE(cells[1]->contentView()->viewWithTag(CityChooseViewController::kCheckTag)->isHidden());
  ASSERT_TRUE(inspector().tapCell(*chooser->citiListView(), platform::ui::IndexPath{0, 0}).isOk());
  RunLoop::main().advance(1);
  EXPECT_EQ(top(), screen);
  ASSERT_TRUE(pump([&] { return screen->formState().subbid == "SHWATER"; }));

  // Values with a time and an apostrophe survive the reading of the description.
  EXPECT_EQ(screen->noteInfo(), "每日 08:30-22:00 可缴费，以'营业厅'办公时间为准");
  ASSERT_NE(screen->formState().department, nullptr);
  ASSERT_EQ(screen->formState().inputForm.size(), 1u);

  typeRow(*screen, 0, "123");
  screen->theNextStep();
  EXPECT_EQ(prompt(), "缴费号码为10位数字");
  EXPECT_EQ(calls("queryTrans"), 0u);
  settle();

  screen->fieldOfRow(0)->setText("0571000001");
  screen->theNextStep();
  ASSERT_TRUE(pump([&] { return !multPays.empty(); })) << prompt().value_or("");
  auto inquiry = lastRequestTo("queryTrans");
  ASSERT_TRUE(inquiry.has_value());
  EXPECT_EQ(lastFieldNames("queryTrans"),
            (Names{"uid", "vercode", "busid", "billno", "subbusid", "mobile", "userToken", "termid"}))
      << "the wallet marker is signed and removed; the signing puts the virtual terminal last";
  EXPECT_EQ(storedNames(), (Names{"uid", "vercode", "busid", "srcsid", "termid", "mobile", "userToken", "subbusid",
                                  "billno", "amount", "jfdate"}));
  EXPECT_EQ(stored("busid"), "M80003");
  EXPECT_EQ(stored("srcsid"), "U1");
  EXPECT_EQ(stored("subbusid"), "SHWATER");
  EXPECT_EQ(stored("amount"), "123.450000");
  EXPECT_EQ(stored("jfdate"), "202612");
  auto info = multPays[0]->info;
  ASSERT_NE(info, nullptr);
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"PublicServiceViewController queryTrans@M50020"}), std::vector<std::string>{});
}

TEST_F(UtilityBillsTest, TheAmountStepChecksTheOperatorOnWholeFen) {
  auto step = toGuangzhouAmountStep();
  ASSERT_TRUE(step);
  EXPECT_EQ(step->amountField()->placeHolder(), "金额");

  for (const char* refused : {"123.44", "0"}) {
    step->amountField()->setText(refused);
    step->theNextStep();
    EXPECT_TRUE(multPays.empty()) << refused;
    settle();
  }
  step->amountField()->setText("123.45");
  step->theNextStep();
  ASSERT_EQ(multPays.size(), 1u) << prompt().value_or("");
  EXPECT_EQ(storedNames(), (Names{"uid", "vercode", "busid", "termid", "mobile", "userToken", "subbusid", "billno",
                                  "amount", "srcsid", "jfdate"}));
  EXPECT_EQ(stored("busid"), "M80003");
  EXPECT_EQ(stored("amount"), "123.45");
  EXPECT_EQ(multPays[0]->texts[5], Strings::localized("OkPayment"));
}

// The amount step pays what is typed on it: an "amount" already in the form (the inquiry's, in fen)
// is neither shown in its empty field nor paid as if typed.
TEST_F(UtilityBillsTest, TheAmountStepPaysOnlyTheAmountTypedOnIt) {
  server->script("queryTrans", Scripted::success(Json{{"sid", "U9"}, {"price", "12345"}, {"amount", "12345"}}), 1);
  auto step = toGuangzhouAmountStep();
  ASSERT_TRUE(step);
  EXPECT_EQ(step->amountField()->text(), "");
  step->theNextStep();
  EXPECT_EQ(prompt(), "缴费金额不能为空");
  EXPECT_TRUE(multPays.empty()) << "12345 yuan would have been asked";
  settle();
  step->amountField()->setText("123.45");
  step->theNextStep();
  ASSERT_EQ(multPays.size(), 1u) << prompt().value_or("");
  EXPECT_EQ(stored("amount"), "123.45");
}

TEST_F(UtilityBillsTest, AZeroBillGoesToTheAmountStepEvenWhenThePriceIsToBePaidExactly) {
  signInVirtualTerminal();
  {
    auto lock = server->lock();
    server->feature<standin::UtilityState>().bills["0571000009"] = {0, "+", "1"};
  }
  addArea("深圳", "440300", R"([{type:'hidden', key:'subbusid', value:'SZ'}, {type:'hidden', key:'queryTrans', value:'SZQ'},
      {type:'text', key:'billno', title:'户号'}, {type:'hidden', key:'showInput2', equal:true}])");
  auto screen = openWater();
  ASSERT_TRUE(formArrives(*screen));
  screen->setSelectedCity(area("深圳", "440300"));
  ASSERT_TRUE(pump([&] { return screen->formState().subbid == "SZ"; }));
  EXPECT_TRUE(screen->formState().payEqualPrice);
  typeRow(*screen, 0, "0571000009");
  screen->theNextStep();
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<AmountCommitViewController>(top()) != nullptr; }));
  auto step = std::dynamic_pointer_cast<AmountCommitViewController>(top());
  RunLoop::main().advance(1);
  EXPECT_NE(inspector().byText(Strings::localized("Balance")), nullptr) << "\"+\" is a balance";
  EXPECT_NE(inspector().byText("0.00"), nullptr) << "a zero balance is shown too";
  step->amountField()->setText("30");
  step->theNextStep();
  ASSERT_EQ(multPays.size(), 1u) << prompt().value_or("");
  EXPECT_EQ(multPays[0]->texts[2], Strings::localized("DebitCardPlace")) << "the bill takes debit cards only";
}

TEST_F(UtilityBillsTest, AnInquiryAnsweredWithoutDataSaysSoAndGoesNoFurther) {
  auto screen = guangzhouFormTyped();
  ASSERT_TRUE(screen);
  server->script("queryTrans", Scripted::successWithoutData(), 1);
  screen->theNextStep();
  ASSERT_TRUE(pump([&] { return calls("queryTrans") == 1 && prompt().has_value(); }));
  EXPECT_EQ(prompt(), Strings::localized("ReturnDataIsNil"));
  settle();
  EXPECT_EQ(top(), screen);
  EXPECT_TRUE(multPays.empty());
}

TEST_F(UtilityBillsTest, ADescriptionForAnAreaTheUserLeftIsDropped) {
  auto screen = openWater();
  ASSERT_TRUE(formArrives(*screen));
  // The Shanghai reply is held back; Beijing is chosen once the server holds it (so the server
  // cannot take Beijing's request first and hold that one instead).
  server->script("getBizConfig", Scripted::heldReply(), 1);
  screen->setSelectedCity(area("上海", "310000"));
  ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
  screen->setSelectedCity(area("北京", "110000"));
  ASSERT_TRUE(pump([&] { return !screen->formState().inputForm.empty(); }));
  // The Shanghai reply comes now, after Beijing's, however fast the machine.
  server->http().releaseHeld();
  EXPECT_TRUE(platform::testing::settleIo());
  RunLoop::main().advance(1);
  EXPECT_EQ(screen->formState().subbid, "BJWATER") << "the slow Shanghai reply came last and was dropped";
  EXPECT_FALSE(screen->noteInfo().has_value());
}

TEST_F(UtilityBillsTest, AnUnreadableDescriptionShowsAPromptAndNoForm) {
  addArea("杭州", "330000", R"([{type:'common', childs:[{name:'a', type:'list', data:[{text:'x', childs:[{include:'a'}]}]}]},
                               {type:'hidden', key:'subbusid', value:'HZ'}, {include:'a'}])");
  auto screen = openWater();
  ASSERT_TRUE(formArrives(*screen));
  settle();
  screen->setSelectedCity(area("杭州", "330000"));
  ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), Strings::localized("Error_Data"));
  EXPECT_TRUE(screen->formState().inputForm.empty());
  settle();
  screen->theNextStep();
  EXPECT_EQ(prompt(), Strings::localized("InputPayInfoFirst"));
}

TEST_F(UtilityBillsTest, ASuccessfulPaymentRemembersTheAreaForTheNextScreen) {
  auto screen = openWater();
  ASSERT_TRUE(formArrives(*screen));
  screen->setSelectedCity(area("上海", "310000"));
  platform::NotificationCenter::shared().post("SwipeSucceedNotification");
  EXPECT_EQ(platform::UserDefaults::standard().dictionary("shuifeiCityName"), area("上海", "310000"));
  services->navigation->pop(false);
  screen.reset();

  auto next = openWater();
  ASSERT_TRUE(next->selectedCity().has_value());
  EXPECT_EQ(next->selectedCity()->value("text", ""), "上海");
  ASSERT_TRUE(pump([&] { return next->formState().subbid == "SHWATER"; }));
  EXPECT_FALSE(platform::UserDefaults::standard().contains("dianfeiCityName"));
}

// The area list and a remembered area are the server's and the disk's: an entry whose fields come
// retyped names no area and stops nothing. The list is drawn, the entry chosen in the chooser loads
// its area's form, and the road to the pay screen goes on from it.
TEST_F(UtilityBillsTest, AnAreaOfAnotherShapeNamesNoAreaAndTheChooserStaysUsable) {
  const Json shanghaiCode = Json{{"value", "310000"}};
  auto named = [&](Json text) {
    Json entry = shanghaiCode;
    entry["text"] = std::move(text);
    return entry;
  };
  const Json beijing = area("北京", "110000");
  struct Case {
    const char* what;
    Json cities;
    std::optional<Json> remembered;
    std::vector<std::string> rows;   // the chooser's rows; none: no list came
    Json chosen;                     // the area chosen when the list came
  };
  const Case cases[] = {
      {"a name that is a number", Json::array({named(12), beijing}), std::nullopt, {"", "北京"}, beijing},
      {"a name that is a real", Json::array({named(1.5), beijing}), std::nullopt, {"", "北京"}, beijing},
      {"a name that is null", Json::array({named(nullptr), beijing}), std::nullopt, {"", "北京"}, beijing},
      {"a name that is a list", Json::array({named(Json::array({"上海"})), beijing}), std::nullopt, {"", "北京"},
       beijing},
      {"a name that is an object", Json::array({named(Json::object({{"zh", "上海"}})), beijing}), std::nullopt,
       {"", "北京"}, beijing},
      {"no name", Json::array({shanghaiCode, beijing}), std::nullopt, {"", "北京"}, beijing},
      {"entries that are no objects", Json::array({5, named("上海"), "北京"}), std::nullopt, {"上海"}, named("上海")},
      {"a remembered area named by a number", Json::array({named(12), beijing}), named(12), {"", "北京"}, named(12)},
      {"a list that is an object", beijing, std::nullopt, {}, Json()},
  };
  signInVirtualTerminal();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      auto lock = server->lock();
      server->feature<standin::UtilityState>().cities["shuifei"] = c.cities;
    }
    if (c.remembered) platform::UserDefaults::standard().set("shuifeiCityName", *c.remembered);
    auto screen = openWater();
    ASSERT_TRUE(awaitReply([&] { return screen->cityList().has_value() || prompt().has_value(); }));
    if (c.rows.empty()) {
      EXPECT_EQ(prompt(), Strings::localized("Error_Data"));
      EXPECT_FALSE(screen->cityList().has_value());
    } else {
      ASSERT_TRUE(screen->selectedCity().has_value());
      EXPECT_EQ(*screen->selectedCity(), c.chosen);
      settle();
      ASSERT_TRUE(inspector().tapCell(*screen->paymentTableView(), platform::ui::IndexPath{0, 0}).isOk());
      RunLoop::main().advance(1);
      auto chooser = std::dynamic_pointer_cast<CityChooseViewController>(top());
      ASSERT_NE(chooser, nullptr);
      (void)inspector().render();
      std::vector<std::string> rows;
      for (const auto& cell : chooser->citiListView()->visibleCells()) rows.push_back(cell->textLabel()->text());
      std::vector<std::string> expected;
      for (const auto& row : c.rows) expected.push_back("      " + row);
      EXPECT_EQ(rows, expected);
      // The first entry, Shanghai's code whatever its name: its form comes, and the road goes on from
      // it to the pay screen.
      ASSERT_TRUE(inspector().tapCell(*chooser->citiListView(), platform::ui::IndexPath{0, 0}).isOk());
      RunLoop::main().advance(1);
      EXPECT_EQ(top(), screen);
      EXPECT_EQ(screen->cityNameLabel()->text(), c.rows.front());
      ASSERT_TRUE(pump([&] { return screen->formState().subbid == "SHWATER"; }));
      typeRow(*screen, 0, "0571000001");
      screen->theNextStep();
      ASSERT_TRUE(pump([&] { return !multPays.empty(); })) << prompt().value_or("");
      multPays.clear();
    }
    platform::UserDefaults::standard().remove("shuifeiCityName");
    services->navigation->popToRoot(false);
    settle();
  }
}

TEST_F(UtilityBillsTest, TheBillMenuAsksForALoginAndOpensTheRowAfterIt) {
  User::currentUser().setUserToken("");
  auto menu = open<PayBusinessViewController>();
  EXPECT_EQ(menu->title(), "生活服务-缴费");
  ASSERT_TRUE(inspector().tapCell(*menu->tableview(), platform::ui::IndexPath{0, 0}).isOk());
  RunLoop::main().advance(1);
  auto login = std::dynamic_pointer_cast<testing::TestLoginScreen>(top());
  ASSERT_NE(login, nullptr) << "the header row asks for a login too";
  EXPECT_EQ(login->boxTitle, "0");
  menu->gotoViewOfBoxTitle("0");
  RunLoop::main().advance(1);
  EXPECT_EQ(top(), login) << "nothing opens for the header row";
  services->navigation->pop(false);

  ASSERT_TRUE(inspector().tapCell(*menu->tableview(), platform::ui::IndexPath{0, 3}).isOk());
  RunLoop::main().advance(1);
  login = std::dynamic_pointer_cast<testing::TestLoginScreen>(top());
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->boxTitle, "3");
  login->logIn(kLoginName, kUserToken);
  services->navigation->pop(false);
  menu->gotoViewOfBoxTitle(login->boxTitle);
  RunLoop::main().advance(1);
  auto gas = std::dynamic_pointer_cast<PublicServiceViewController>(top());
  ASSERT_NE(gas, nullptr);
  EXPECT_EQ(gas->serviceType(), 2);
  EXPECT_EQ(gas->title(), "燃气费");

  // Logged in, a row opens at once.
  services->navigation->pop(false);
  ASSERT_TRUE(inspector().tapCell(*menu->tableview(), platform::ui::IndexPath{0, 1}).isOk());
  RunLoop::main().advance(1);
  auto water = std::dynamic_pointer_cast<PublicServiceViewController>(top());
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->serviceType(), 0);
}

// Each row of the recharge menu opens the screen registered under its form's name, as every screen
// named by its class is made: a screen registered in the form's place is the one that opens.
TEST_F(UtilityBillsTest, TheRechargeMenuOpensTheScreenRegisteredForEachRow) {
  const std::string forms[] = {ZhiFubaoRechargeViewController::kClassName, CaiFutongRechargeViewController::kClassName,
                               AccountDirectChargeViewController::kClassName};
  for (const auto& form : forms) {
    ScreenRegistry::shared().add(form, [form] { return std::make_shared<testing::NamedTestScreen>(form); });
  }
  auto menu = open<RechargeBusinessViewController>();
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(forms[row - 1]);
    ASSERT_TRUE(inspector().tapCell(*menu->tableview(), platform::ui::IndexPath{0, row}).isOk());
    RunLoop::main().advance(1);
    ASSERT_NE(std::dynamic_pointer_cast<testing::NamedTestScreen>(top()), nullptr) << top()->className();
    EXPECT_EQ(top()->className(), forms[row - 1]);
    services->navigation->pop(false);
    RunLoop::main().advance(1);
  }
}

}  // namespace
}  // namespace nvx
