// Paying a fine by its decision number as a user does: the city each visit, the city's one-row or
// four-row form and its checks in order, the inquiry and the pay screen with the whole price shown
// and the price less the fee committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "pay/SwipeViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/Settle.h"
#include "traffic/TVMyOrdersViewController.h"
#include "traffic/TVOrderDetailViewController.h"
#include "traffic/TVSelfManageViewController.h"
#include "traffic/testing/TrafficTestFixture.h"

namespace nvx {
namespace {

using platform::Json;

class TVSelfManageTest : public testing::TrafficTestFixture {
 protected:
  // The screen with the city chosen and its form loaded.
  std::shared_ptr<TVSelfManageViewController> formOf(const char* city) {
    auto form = show(std::make_shared<TVSelfManageViewController>());
    chooseCity(form, city);
    return form;
  }
  // The city chosen from the list the city row opens, back on the form once the server has given the
  // city's form (a form loaded before may still be shown while its reply lands).
  void chooseCity(const std::shared_ptr<TVSelfManageViewController>& form, const char* city) {
    const size_t loaded = calls("getBizConfig");
    EXPECT_TRUE(inspector().tapCellWithText("违章区域").isOk()) << inspector().render();
    if (!awaitTop<TVCityListViewController>()) return;
    EXPECT_TRUE(await([&] {
      settle(0.5);
      return inspector().tapCellWithText(city).isOk();
    })) << inspector().render();
    EXPECT_TRUE(await([&] {
      settle(0.5);
      return calls("getBizConfig") > loaded && form->citySetDic().has_value() && top() == form;
    })) << callLog();
  }
  // A four-row city's decision: the number, the date of the picker, the plate type 小型汽车号牌 (the
  // plate is the test's).
  void fillDecision(TVSelfManageViewController& form, const std::string& number) {
    typeNumber(form, number);
    form.showPicker();
    form.resetReminderTime();
    form.didSelectedSuccess(PlateType{"2", "小型汽车号牌"});
  }

  // Types the digits into the emptied field (the keyboard closes at the 18th), then leaves it.
  void typeNumber(TVSelfManageViewController& form, const std::string& digits) {
    settle(2);
    auto& field = *form.numberField()->textField();
    field.setText("");
    auto typed = inspector().type(field, digits);
    EXPECT_TRUE(typed.isOk() || digits.size() > TVSelfManageViewController::kMaxNumberLength) << typed.message();
    field.resignFirstResponder();
  }

  // The orders' paid tab, as the user opens it.
  std::shared_ptr<TVMyOrdersViewController> paidTab() {
    auto orders = show(std::make_shared<TVMyOrdersViewController>());
    EXPECT_TRUE(await([&] {
      settle(0.5);
      return orders->segControl() != nullptr;
    })) << callLog();
    const size_t fetched = calls("getMyJFOrderInfo");
    orders->rightSelected();
    EXPECT_TRUE(awaitCalls("getMyJFOrderInfo", fetched + 1)) << callLog();
    // The server has the request; its reply lands (and its spinner goes) before the tab is read.
    EXPECT_TRUE(platform::testing::settleIo());
    settle(0.5);
    return orders;
  }
  std::vector<FineOrderSummary> paidOrders() { return paidTab()->myOrders(); }

  // The texts of the labels in view, depth first.
  static std::vector<std::string> labelTexts(const platform::ui::View& view) {
    std::vector<std::string> texts;
    if (auto label = dynamic_cast<const platform::ui::Label*>(&view)) texts.push_back(label->text());
    for (const auto& sub : view.subviews()) {
      for (auto& text : labelTexts(*sub)) texts.push_back(std::move(text));
    }
    return texts;
  }

  // Next, then the prompt it shows.
  std::string nextPrompt(TVSelfManageViewController& form) {
    settle(2);
    form.theNextStep();
    platform::RunLoop::main().runUntilIdle();
    return prompt().value_or("<none>");
  }
};

TEST_F(TVSelfManageTest, EachVisitStartsWithoutACityAndAOneRowCityAsksOnlyTheDecisionNumber) {
  platform::UserDefaults::standard().set(TVCityListViewController::kSelectedCityKey, "广州");
  auto first = show(std::make_shared<TVSelfManageViewController>());
  EXPECT_EQ(nextPrompt(*first), TVSelfManageViewController::kNoCity);
  services->navigation->pop(false);

  signInReader();
  auto form = formOf("广州");
  ASSERT_TRUE(form->citySetDic());
  EXPECT_EQ(form->citySetDic()->cells.size(), 1u);
  EXPECT_TRUE(form->chooseCarButton()->isHidden());
  EXPECT_EQ(nextPrompt(*form), "请输入15-18位决定书号");
  typeNumber(*form, "12345678901234");
  EXPECT_EQ(nextPrompt(*form), TVSelfManageViewController::kLengthWrong);
  typeNumber(*form, "1234567890123456789");
  EXPECT_EQ(form->numberField()->value(), "123456789012345678");

  settle(2);
  form->theNextStep();
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe) << callLog();
  ASSERT_TRUE(swipe->paymentOrder());
  const auto& rows = swipe->info()->labelSource();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2]->amount(), 20000);
  EXPECT_FALSE(rows[2]->isRed());
  EXPECT_EQ(rows[3]->amount(), 20000);
  EXPECT_TRUE(rows[3]->isRed());
  EXPECT_EQ(swipe->paymentOrder()->commitField("amount"), "195.000000");
  EXPECT_EQ(swipe->paymentOrder()->commitField("busid"), "M80003");
  EXPECT_EQ(swipe->traits().businessType, 25);
  const auto wallMs = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().wallNow().time_since_epoch()).count();
  };
  const int64_t before = wallMs();
  ASSERT_TRUE(swipePinAndDone(*swipe)) << callLog();
  const int64_t after = wallMs();
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0]->businessType, 25);
  // The receipt names what the card paid: the price the pay screen showed.
  EXPECT_EQ(receipts[0]->retData.value("price", ""), "20000");

  // What was paid is listed in the orders' paid tab, after the paid order the user had.
  const auto paid = paidOrders();
  ASSERT_EQ(paid.size(), 2u) << callLog();
  EXPECT_EQ(paid[1].orderId, "123456789012345678");
  EXPECT_EQ(TVMyOrdersViewController::amountText(paid[1]), "200.0元");
  EXPECT_EQ(TVMyOrdersViewController::stateText(paid[1]), "已完成");
  EXPECT_EQ(paid[1].cityid, "440100");
  // Its row names it by its decision number, made when it was paid.
  const int64_t made = std::atoll(paid[1].createTime.c_str());
  EXPECT_GE(made, before);
  EXPECT_LE(made, after);
  EXPECT_TRUE(await([&] {
    settle(0.5);
    return inspector().byText("123456789012345678") != nullptr;
  })) << inspector().render();
}

// The note under the form names the cities of the service; the cities the server offers are
// those.
TEST_F(TVSelfManageTest, TheCitiesOfferedAreTheOnesTheNoteNames) {
  auto form = show(std::make_shared<TVSelfManageViewController>());
  EXPECT_TRUE(inspector().byText(TVSelfManageViewController::kNote)) << inspector().render();
  ASSERT_TRUE(inspector().tapCellWithText("违章区域").isOk()) << inspector().render();
  auto list = awaitTop<TVCityListViewController>();
  ASSERT_TRUE(list);
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return !list->cities().empty();
  })) << callLog();
  const std::string note = TVSelfManageViewController::kNote;
  std::string cities;
  for (const auto& city : list->cities()) cities += (cities.empty() ? "" : "、") + city.text + "市";
  EXPECT_EQ("*业务开放地区：" + cities, note);
}

TEST_F(TVSelfManageTest, AFourRowCityChecksItsRowsInOrderAndStartsOnTheFourthAmount) {
  signInReader();
  auto form = formOf("杭州");
  ASSERT_TRUE(form->citySetDic());
  ASSERT_TRUE(form->amountChoice());
  EXPECT_EQ(form->amountChoice()->selectedSegmentIndex(), 3);
  EXPECT_EQ(form->amountSel(), "200");
  EXPECT_FALSE(form->chooseCarButton()->isHidden());
  typeNumber(*form, "330100000000000123");
  EXPECT_EQ(nextPrompt(*form), "请选择处罚日期");
  form->showPicker();
  form->resetReminderTime();
  EXPECT_FALSE(form->timeString().empty());
  EXPECT_EQ(nextPrompt(*form), "请选择车牌号码");
  TrafficCar car;
  car.plateNo = "浙B54321";
  form->didCarSelectedSuccess(car);
  EXPECT_EQ(form->plate(), "浙B54321");
  form->didCarNumInputSuccess("浙B12345");
  EXPECT_EQ(form->plate(), "浙B12345");
  form->didCarSelectedSuccess(car);
  EXPECT_EQ(form->plate(), "浙B54321");
  EXPECT_EQ(nextPrompt(*form), "请选择号牌种类");
  // Cancelling the date clears what the row shows, and the check asks for it again.
  form->showPicker();
  form->hidePickerView();
  EXPECT_EQ(nextPrompt(*form), "请选择处罚日期");
  EXPECT_EQ(calls("queryTrans"), 0u);

  // Complete: the plate goes without its province character, the amount chosen is the price.
  form->showPicker();
  form->resetReminderTime();
  form->didSelectedSuccess(PlateType{"2", "小型汽车号牌"});
  settle(2);
  form->theNextStep();
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe) << callLog();
  EXPECT_EQ(swipe->paymentOrder()->commitField("carno"), "B54321");
  EXPECT_EQ(swipe->paymentOrder()->commitField("pztype"), "2");
  EXPECT_EQ(swipe->paymentOrder()->commitField("amount"), "195.000000");
  EXPECT_EQ(swipe->info()->labelSource().front()->rightValue(), "浙B · 54321");
}

// A saved car's plate that does not pass the plate rule (the car list keeps whatever was saved)
// is refused with the plate keyboard's prompt: no inquiry, no pay screen with a blank plate row.
TEST_F(TVSelfManageTest, ASavedCarWhosePlateFailsThePlateRuleIsRefusedLikeATypedOne) {
  signInReader();
  auto form = formOf("杭州");
  ASSERT_TRUE(form->citySetDic());
  fillDecision(*form, "330100000000000123");
  const std::string wrong = platform::Strings::localized("TV_CardType_Input_Wrong");
  for (const char* plate : {"粤B5😀21", "粤b54321", "B543210", "粤B543210", "粤B 5432", "粤粤54321"}) {
    SCOPED_TRACE(plate);
    TrafficCar car;
    car.plateNo = plate;
    form->didCarSelectedSuccess(car);
    EXPECT_EQ(nextPrompt(*form), wrong);
  }
  EXPECT_EQ(calls("queryTrans"), 0u);
  // The plate typed on the keyboard in its place goes on to the pay screen.
  form->didCarNumInputSuccess("浙B12345");
  settle(2);
  form->theNextStep();
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe) << callLog();
  EXPECT_EQ(swipe->paymentOrder()->commitField("carno"), "B12345");
  EXPECT_EQ(swipe->info()->labelSource().front()->rightValue(), "浙B · 12345");
  ASSERT_TRUE(swipePinAndDone(*swipe)) << callLog();
  const auto paid = paidOrders();
  ASSERT_FALSE(paid.empty());
  EXPECT_EQ(paid.back().orderId, "330100000000000123");
  EXPECT_EQ(paid.back().carNum, "浙B12345");
  EXPECT_EQ(TVMyOrdersViewController::amountText(paid.back()), "200.0元");
}

// A decision paid is listed among the paid orders with its city's own province, and with its plate
// when the form had one: a 广州 decision has no plate, and its row and its page show " · " as for
// any text that is no plate.
TEST_F(TVSelfManageTest, APaidDecisionShowsItsCitysProvinceAndAPlateOnlyWhenItHasOne) {
  signInReader();
  const struct {
    const char* city;
    const char* number;
    const char* plate;   // typed on the plate keyboard; nullptr: the form asks none
    const char* shownPlate;
    const char* place;
  } kCases[] = {{"广州", "440100000000000077", nullptr, " · ", "广东广州"},
                {"杭州", "330100000000000123", "浙B12345", "浙B · 12345", "浙江杭州"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.city);
    auto form = formOf(c.city);
    ASSERT_TRUE(form->citySetDic());
    typeNumber(*form, c.number);
    if (c.plate) {
      fillDecision(*form, c.number);
      form->didCarNumInputSuccess(c.plate);
    }
    settle(2);
    form->theNextStep();
    auto swipe = awaitTop<SwipeViewController>();
    ASSERT_TRUE(swipe) << callLog();
    ASSERT_TRUE(swipePinAndDone(*swipe)) << callLog();

    auto orders = paidTab();
    const auto& paid = orders->myOrders();
    const auto at = std::find_if(paid.begin(), paid.end(), [&](const auto& o) { return o.orderId == c.number; });
    ASSERT_NE(at, paid.end()) << callLog();
    const platform::ui::IndexPath row{0, static_cast<int>(at - paid.begin())};
    const auto rowTexts = labelTexts(*orders->cellForRow(*orders->ordersTableView(), row));
    ASSERT_FALSE(rowTexts.empty());
    EXPECT_EQ(rowTexts.front(), c.shownPlate) << "the row's plate";

    const auto tapped = inspector().tapCell(*orders->ordersTableView(), row);
    ASSERT_TRUE(tapped.isOk()) << tapped.message() << "\n" << inspector().render();
    auto detail = awaitTop<TVOrderDetailViewController>();
    ASSERT_TRUE(detail && await([&] {
      settle(0.5);
      return detail->detailDic().has_value();
    })) << callLog();
    ASSERT_TRUE(detail->detailTableView()->tableHeaderView());
    const auto headerTexts = labelTexts(*detail->detailTableView()->tableHeaderView());
    ASSERT_FALSE(headerTexts.empty());
    EXPECT_EQ(headerTexts.front(), c.shownPlate) << "the page's plate";
    EXPECT_TRUE(inspector().byText(c.place)) << inspector().render();
    services->navigation->popToRoot(false);
    settle(3);
  }
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"TVSelfManageViewController queryTrans@M50020", "TVSelfManageViewController commitTransaction@M80003"}), std::vector<std::string>{});
}

// A 杭州 decision filled and taken to the pay screen, then back on the form and the city changed to
// 广州, whose form asks only the decision number: what reaches the server for the 广州 fine, its
// inquiry and its commit, carries none of the 杭州 form's fields, as a 广州 payment alone does.
TEST_F(TVSelfManageTest, AFineOfAnotherCityAfterAReturnSendsNoneOfTheFirstCitysFields) {
  signInReader();
  auto form = formOf("杭州");
  ASSERT_TRUE(form->citySetDic());
  fillDecision(*form, "330100000000000123");
  TrafficCar car;
  car.plateNo = "浙B54321";
  form->didCarSelectedSuccess(car);
  settle(2);
  form->theNextStep();
  auto first = awaitTop<SwipeViewController>();
  ASSERT_TRUE(first) << callLog();
  EXPECT_EQ(first->paymentOrder()->commitField("pztype"), "2");

  services->navigation->popTo(*form, false);
  settle(2);
  ASSERT_NO_FATAL_FAILURE(chooseCity(form, "广州"));
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return form->citySetDic()->cells.size() == 1;
  })) << callLog();
  EXPECT_EQ(form->timeString(), "");
  EXPECT_EQ(form->plate(), "");
  EXPECT_EQ(form->amountSel(), std::nullopt);
  typeNumber(*form, "440100000000000077");
  const size_t inquiries = calls("queryTrans");
  settle(2);
  form->theNextStep();
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe && swipe != first) << callLog();
  ASSERT_TRUE(swipePinAndDone(*swipe)) << callLog();
  EXPECT_EQ(calls("queryTrans"), inquiries + 1);

  // On the wire: the last inquiry and the last commit, both of the 广州 decision.
  auto lock = server->lock();
  for (const char* method : {"queryTrans", "commitTransaction"}) {
    SCOPED_TRACE(method);
    std::optional<standin::HttpStandin::Request> sent;
    for (const auto& request : server->http().requests()) {
      if (request.path.find(method) != std::string::npos) sent = request;
    }
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->formValue("billno"), "440100000000000077");
    for (const char* field : {"carno", "pztype", "jfdate"}) EXPECT_EQ(sent->formValue(field), std::nullopt) << field;
  }
}

// While the cities or a city's form load, an indicator covers the navigation view: the form of the
// city left is not paid under the city just chosen. A form that fails to load leaves the row naming
// the city whose form is still shown, so what the row names is what the inquiry sends.
TEST_F(TVSelfManageTest, WhileACitysFormLoadsNothingIsTappedAndAFailedLoadKeepsTheCityOfTheFormShown) {
  signInReader();
  auto form = formOf("广州");
  ASSERT_TRUE(form->citySetDic());
  typeNumber(*form, "440100000000000077");
  settle(2);
  const auto navigationSpinner = [&] { return !platform::ui::Hud::on(*services->navigation->view()).empty(); };
  const auto selected = [] {
    return platform::UserDefaults::standard().string(TVCityListViewController::kSelectedCityKey).value_or("");
  };

  // The cities held: the list is covered until they come.
  server->script("getCityList", standin::MainApiStandin::Scripted::heldReply(), 1);
  ASSERT_TRUE(inspector().tapCellWithText("违章区域").isOk()) << inspector().render();
  ASSERT_TRUE(awaitTop<TVCityListViewController>());
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  EXPECT_TRUE(navigationSpinner()) << inspector().render();
  server->http().releaseHeld();
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return !navigationSpinner() && inspector().byText("杭州") != nullptr;
  })) << inspector().render();

  // 杭州's form held: back on the form, 办理 cannot be tapped while 广州's form is still in force.
  server->script("getBizConfig", standin::MainApiStandin::Scripted::heldReply(), 1);
  ASSERT_TRUE(inspector().tapCellWithText("杭州").isOk()) << inspector().render();
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return server->http().heldCount() == 1 && top() == form;
  })) << callLog();
  EXPECT_TRUE(navigationSpinner()) << inspector().render();
  EXPECT_FALSE(inspector().tap(TVSelfManageViewController::kNext).isOk()) << inspector().render();
  server->http().releaseHeld();
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return form->citySetDic()->cells.size() == 4 && !navigationSpinner();
  })) << callLog();
  EXPECT_EQ(calls("queryTrans"), 0u);

  // 广州 chosen again and its form lost on the way: the row names 杭州, whose form is shown.
  settle(2);
  server->script("getBizConfig", standin::MainApiStandin::Scripted::dropConnection(), 1);
  ASSERT_TRUE(inspector().tapCellWithText("违章区域").isOk()) << inspector().render();
  ASSERT_TRUE(awaitTop<TVCityListViewController>());
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return inspector().tapCellWithText("广州").isOk();
  })) << inspector().render();
  ASSERT_TRUE(prompted(platform::Strings::localized("NetworkConnectionFailed"))) << callLog();
  EXPECT_EQ(top(), form);
  EXPECT_FALSE(navigationSpinner());
  EXPECT_EQ(form->citySetDic()->cells.size(), 4u);
  EXPECT_EQ(selected(), "杭州");
  EXPECT_TRUE(inspector().byText("杭州")) << inspector().render();
}

TEST_F(TVSelfManageTest, AnInquiryWithoutASerialOpensNoPayScreen) {
  signInReader();
  auto form = formOf("广州");
  ASSERT_TRUE(form->citySetDic());
  typeNumber(*form, "440100000000000123");
  server->script("queryTrans", standin::MainApiStandin::Scripted::success(Json::object({{"price", "20000"}})), 1);
  settle(2);
  form->theNextStep();
  ASSERT_TRUE(awaitCalls("queryTrans", 1));
  settle(3);
  EXPECT_EQ(top(), form);
}

}  // namespace
}  // namespace nvx
