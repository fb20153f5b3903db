// Paying a fine by its decision number as a user does: the city each visit, the city's one-row or
// four-row form and its checks in order, the inquiry and the pay screen with the whole price shown
// and the price less the fee committed.
#include <gtest/gtest.h>

#include "pay/SwipeViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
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
    EXPECT_TRUE(inspector().tapCellWithText("违章区域").isOk()) << inspector().render();
    if (!awaitTop<TVCityListViewController>()) return form;
    EXPECT_TRUE(await([&] {
      settle(0.5);
      return inspector().tapCellWithText(city).isOk();
    })) << inspector().render();
    EXPECT_TRUE(await([&] {
      settle(0.5);
      return form->citySetDic().has_value() && top() == form;
    })) << callLog();
    return form;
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
  ASSERT_TRUE(swipePinAndDone(*swipe)) << callLog();
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0]->businessType, 25);
}

TEST_F(TVSelfManageTest, AFourRowCityChecksItsRowsInOrderAndStartsOnTheFourthAmount) {
  signInReader();
  auto form = formOf("深圳");
  ASSERT_TRUE(form->citySetDic());
  ASSERT_TRUE(form->amountChoice());
  EXPECT_EQ(form->amountChoice()->selectedSegmentIndex(), 3);
  EXPECT_EQ(form->amountSel(), "200");
  EXPECT_FALSE(form->chooseCarButton()->isHidden());
  typeNumber(*form, "440300000000000123");
  EXPECT_EQ(nextPrompt(*form), "请选择处罚日期");
  form->showPicker();
  form->resetReminderTime();
  EXPECT_FALSE(form->timeString().empty());
  EXPECT_EQ(nextPrompt(*form), "请选择车牌号码");
  TrafficCar car;
  car.plateNo = "粤B54321";
  form->didCarSelectedSuccess(car);
  EXPECT_EQ(form->plate(), "粤B54321");
  form->didCarNumInputSuccess("粤B12345");
  EXPECT_EQ(form->plate(), "粤B12345");
  form->didCarSelectedSuccess(car);
  EXPECT_EQ(form->plate(), "粤B54321");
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
  EXPECT_EQ(swipe->info()->labelSource().front()->rightValue(), "粤B · 54321");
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
