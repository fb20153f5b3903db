// The fines' road to money as a user drives it: the query form and its checks, the violation list,
// the fine order with and without mail, paying by card.
#include <gtest/gtest.h>

#include "pay/SwipeViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/Settle.h"
#include "traffic/TVBillCreateViewController.h"
#include "traffic/TVListViewController.h"
#include "traffic/TVQueryCitySelectViewController.h"
#include "traffic/TVQueryViewController.h"
#include "traffic/TraficViolationChooseViewController.h"
#include "traffic/TrafficTexts.h"
#include "traffic/testing/TrafficTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;

std::string L(const char* key) { return Strings::localized(key); }

// A row of a summary as "label=value", amounts as "label=<fen>f", red ones with "!".
std::vector<std::string> describe(const TransactionInfoSource& info) {
  std::vector<std::string> out;
  for (const auto& row : info.labelSource()) {
    if (row->isNumber()) {
      out.push_back(row->leftValue() + "=" + std::to_string(row->amount()) + "f" + (row->isRed() ? "!" : ""));
    } else {
      out.push_back(row->leftValue() + "=" + row->rightValue().value_or(""));
    }
  }
  return out;
}

std::string fieldOf(const std::vector<standin::HttpStandin::Field>& fields, std::string_view name) {
  for (const auto& [key, value] : fields) {
    if (key == name) return value;
  }
  return "<none>";
}

class TVFineOrderTest : public testing::TrafficTestFixture {
 protected:
  // A reply that is not what was asked for, and the prompt it is told with.
  struct FailedWay {
    const char* name;
    standin::MainApiStandin::Scripted reply;
    std::string prompt;
  };

  // The query form with 广州 chosen (its rules ask the engine number's last 6 characters), a plate
  // and a vehicle type.
  std::shared_ptr<TVQueryViewController> readyQuery() {
    auto form = show(std::make_shared<TVQueryViewController>());
    EXPECT_TRUE(inspector().tapCellWithText(L("TV_Region")).isOk()) << inspector().render();
    auto picker = awaitTop<TVQueryCitySelectViewController>();
    if (!picker) return form;
    EXPECT_TRUE(await([&] {
      settle(0.5);
      return inspector().tapCellWithText("广州").isOk();
    })) << inspector().render();
    EXPECT_TRUE(await([&] {
      settle(0.5);
      return form->ruleDic().has_value();
    })) << callLog();
    return form;
  }

  // The violation list of the stock car: six violations, two payable.
  std::shared_ptr<TVListViewController> stockList(std::optional<std::string> frame = std::nullopt) {
    Violation payable;
    std::vector<Violation> list;
    auto listScreen = show(TVListViewController::initWithViolationInfo(stockViolations(), "粤A12345"));
    TrafficCity city;
    city.cityID = "440100";
    listScreen->setCityInfo(city);
    listScreen->setEnginNo(frame ? std::nullopt : std::optional<std::string>("123456"));
    listScreen->setViolationNo(frame);
    listScreen->setViolationType("1");
    return listScreen;
  }

  std::vector<Violation> stockViolations() const {
    auto violations = trafficmodel::violations(Json::object(
        {{"violationList", Json::object({{"regulations", traffic().violations}})}}));
    EXPECT_TRUE(violations);
    return violations.value_or(std::vector<Violation>{});
  }

  // The fine order of the stock list's two payable violations.
  std::shared_ptr<TVBillCreateViewController> stockOrder() {
    auto list = stockList();
    list->dealBills();
    return awaitTop<TVBillCreateViewController>();
  }
};

TEST_F(TVFineOrderTest, TheQueryChecksItsFieldsInOrderAndSendsTheNumberTheRulesAskFor) {
  auto form = readyQuery();
  ASSERT_TRUE(form->ruleDic());
  EXPECT_EQ(form->ruleLength(), 6);
  EXPECT_FALSE(form->tipsBox()->superview());
  const std::pair<std::function<void()>, std::string> steps[] = {
      {[] {}, L("TV_CarNumber_Plain")},
      {[&] { form->didCarNumInputSuccess("粤A1234"); },
       L("TV_Car_Plate_Wrong")},
      {[&] { form->didCarNumInputSuccess("粤A12345"); },
       L("TV_Car_EnginNo_Wrong")},
      {[&] {
         auto typed = inspector().type(*form->numberField()->textField(), "123456");
         ASSERT_TRUE(typed.isOk()) << typed.message() << inspector().render();
       },
       L("TV_Car_Type_Wrong")},
  };
  for (const auto& [step, expected] : steps) {
    settle(2);
    step();
    form->theNextStep();
    EXPECT_TRUE(prompted(expected)) << expected << " / " << prompt().value_or("<none>");
  }
  EXPECT_EQ(calls("getViolationsInfo"), 0u);
  VoitureType small{"1", "小型汽车"};
  settle(2);
  form->didSelectedSuccess(small);
  form->theNextStep();
  auto list = awaitTop<TVListViewController>();
  ASSERT_TRUE(list);
  const auto query = traffic().callsTo("getViolationsInfo").back().query;
  EXPECT_NE(query.find("&voitureNo=&engineNo=123456&"), std::string::npos) << query;
  ASSERT_EQ(list->violationList().size(), 6u);
  EXPECT_EQ(list->checkArray(), (std::vector<bool>{false, true, true, false, false, false}));
}

// The city's rules, the violations and their prices that did not come are told in the query's
// words: an exchange that brought no answer as its network failure, data of another type than
// asked as the unknown error; the screen stays where it was.
TEST_F(TVFineOrderTest, TheQueryAndThePricesThatDidNotComeAreToldInTheirWords) {
  using Scripted = standin::MainApiStandin::Scripted;
  const struct {
    const char* method;
    std::function<std::shared_ptr<platform::ui::ViewController>()> ask;
  } steps[] = {
      {"getViolationsRules",
       [&]() -> std::shared_ptr<platform::ui::ViewController> {
         auto form = show(std::make_shared<TVQueryViewController>());
         TrafficCity city;
         city.cityID = "440100";
         city.cityName = "广州";
         form->didSelectCitySucceed(
             *TVQueryCitySelectViewController::initRequest(TVQueryCitySelectViewController::Cities::Query), city);
         return form;
       }},
      {"getViolationsInfo",
       [&]() -> std::shared_ptr<platform::ui::ViewController> {
         auto form = readyQuery();
         form->didCarNumInputSuccess("粤A12345");
         EXPECT_TRUE(inspector().type(*form->numberField()->textField(), "123456").isOk()) << inspector().render();
         form->didSelectedSuccess(VoitureType{"1", "小型汽车"});
         settle(2);
         form->theNextStep();
         return form;
       }},
      {"getOrderDetail",
       [&]() -> std::shared_ptr<platform::ui::ViewController> {
         auto list = stockList();
         list->dealBills();
         return list;
       }},
  };
  const FailedWay ways[] = {
      {"no reply", Scripted::dropConnection(), L("NetWord_Failed")},
      {"data of another type", Scripted::success(Json::array({"JF1"})), L("Error_Unknown")},
  };
  for (const auto& step : steps) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(step.method) + ": " + way.name);
      server->script(step.method, way.reply, 1);
      auto screen = step.ask();
      EXPECT_TRUE(prompted(way.prompt)) << prompt().value_or("no prompt") << "\n" << callLog();
      EXPECT_EQ(top(), screen);
      services->navigation->popToRoot(false);
      settle(3);
    }
  }
}

// A car without violations, however the answer leaves the list out (empty, null, missing), is told
// that it has no violation record, not that the data was wrong; the form stays.
TEST_F(TVFineOrderTest, ACarWithoutViolationsIsToldSoWhereverItsListIsLeftOut) {
  const struct {
    const char* name;
    Json data;
  } answers[] = {
      {"an empty list", Json::parse(R"({"violationList":{"regulations":[]}})")},
      {"a null list", Json::parse(R"({"violationList":{"regulations":null}})")},
      {"no list", Json::parse(R"({"violationList":{}})")},
      {"a null holder", Json::parse(R"({"violationList":null})")},
      {"no holder", Json::object()},
  };
  auto form = readyQuery();
  ASSERT_TRUE(form->ruleDic());
  form->didCarNumInputSuccess("粤A12345");
  ASSERT_TRUE(inspector().type(*form->numberField()->textField(), "123456").isOk()) << inspector().render();
  form->didSelectedSuccess(VoitureType{"1", "小型汽车"});
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.name);
    server->script("getViolationsInfo", standin::MainApiStandin::Scripted::success(answer.data), 1);
    settle(2);
    form->theNextStep();
    EXPECT_TRUE(prompted(L("TV_No_Voilation_Record"))) << prompt().value_or("no prompt") << "\n" << callLog();
    EXPECT_EQ(top(), form);
  }
}

// Another city chosen whose rules do not come: the form stays the first city's, and so does the
// city its violations and the order made of them name.
TEST_F(TVFineOrderTest, ACityWhoseRulesDoNotComeLeavesTheFormWithTheCityOfTheRulesHeld) {
  auto form = readyQuery();
  ASSERT_TRUE(form->ruleDic());
  settle(2);
  server->script("getViolationsRules", standin::MainApiStandin::Scripted::dropConnection(), 1);
  ASSERT_TRUE(inspector().tapCellWithText("广州").isOk()) << inspector().render();
  ASSERT_TRUE(awaitTop<TVQueryCitySelectViewController>());
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return inspector().tapCellWithText("深圳").isOk();
  })) << inspector().render();
  ASSERT_TRUE(prompted(L("NetWord_Failed"))) << callLog();
  ASSERT_TRUE(form->cityDic());
  EXPECT_EQ(form->cityDic()->cityID, "440100");
  EXPECT_TRUE(inspector().byText("广州")) << inspector().render();

  settle(2);
  form->didCarNumInputSuccess("粤A12345");
  ASSERT_TRUE(inspector().type(*form->numberField()->textField(), "123456").isOk()) << inspector().render();
  form->didSelectedSuccess(VoitureType{"1", "小型汽车"});
  settle(2);
  form->theNextStep();
  auto list = awaitTop<TVListViewController>();
  ASSERT_TRUE(list) << callLog();
  EXPECT_NE(traffic().callsTo("getViolationsInfo").back().query.find("&engineNo=123456&"), std::string::npos);
  EXPECT_EQ(list->cityInfo().cityID, "440100");
  EXPECT_EQ(list->cityInfo().cityName, "广州");
}

TEST_F(TVFineOrderTest, ASavedCarFillsTheLastCharactersTheRulesAskFor) {
  auto form = readyQuery();
  ASSERT_TRUE(form->ruleDic());
  TrafficCar car;
  car.plateNo = "粤A12345";
  car.voitureType = "2";
  car.engineType = "ABCDE123456";
  form->didCarSelectedSuccess(car);
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return !form->carTypeDic().voitureTypeName.empty();
  })) << callLog();
  EXPECT_EQ(form->numberField()->textField()->text(), "123456");
  EXPECT_EQ(form->carNumber(), "粤A12345");
  EXPECT_EQ(form->carTypeDic().voitureTypeName, "大型汽车");
  // A number no longer than the rule asks is filled whole.
  EXPECT_EQ(form->getLastStringByRuleLength("12345"), "12345");
}

// A saved car of another vehicle type than the one chosen, whose type cannot be named (the types
// did not come, or the list has no such id): the row never shows the type chosen before while
// the query would send the car's; the type is asked for again instead.
TEST_F(TVFineOrderTest, ASavedCarWhoseTypeCannotBeNamedLeavesNoOtherTypesName) {
  using Scripted = standin::MainApiStandin::Scripted;
  const struct {
    const char* name;
    std::optional<Scripted> types;
    const char* carType;
  } kCases[] = {{"the types did not come", Scripted::dropConnection(), "2"},
                {"a type the list has not", std::nullopt, "9"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto form = readyQuery();
    ASSERT_TRUE(form->ruleDic());
    form->didSelectedSuccess(VoitureType{"1", "小型汽车"});
    settle(2);
    if (c.types) {
      server->script("getViolationsVoitureType", *c.types, 1);
    }
    const size_t looked = calls("getViolationsVoitureType");
    TrafficCar car;
    car.plateNo = "粤A12345";
    car.voitureType = c.carType;
    car.engineType = "123456";
    form->didCarSelectedSuccess(car);
    ASSERT_TRUE(awaitCalls("getViolationsVoitureType", looked + 1)) << callLog();
    EXPECT_TRUE(platform::testing::settleIo());
    settle(3);
    EXPECT_EQ(form->carTypeDic().voitureTypeName, "");
    EXPECT_FALSE(inspector().byText("小型汽车")) << inspector().render();
    form->theNextStep();
    EXPECT_TRUE(prompted(L("TV_Car_Type_Wrong"))) << prompt().value_or("<none>");
    EXPECT_EQ(calls("getViolationsInfo"), 0u);
    services->navigation->popToRoot(false);
    settle(3);
  }
}

TEST_F(TVFineOrderTest, TheNumberFieldTakesOnlyLettersOrOnlyDigitsUpToItsLimit) {
  auto form = readyQuery();
  ASSERT_TRUE(form->ruleDic());
  auto& field = *form->numberField()->textField();
  const std::pair<const char*, std::optional<bool>> inserts[] = {{"AB", true}, {"12", true}, {"A1", false}, {"", true}};
  for (const auto& [text, allowed] : inserts) {
    EXPECT_EQ(form->shouldChangeCharacters(field, {0, 0}, text), allowed) << text;
  }
  field.setText(std::string(20, '1'));
  EXPECT_EQ(form->shouldChangeCharacters(field, {20, 0}, "1"), false);
}

TEST_F(TVFineOrderTest, TheListPaysOnlyTickedPayableViolationsAndNamesTheFrameNumberWhenTheQueryUsedOne) {
  auto list = stockList(std::string("654321"));
  list->didTVDetailDisplayViewChecked(*TVDetailDisplayView::initWithInfo(list->violationList()[1]), false);
  auto row = TVDetailDisplayView::initWithInfo(list->violationList()[2]);
  row->setIndex(2);
  list->didTVDetailDisplayViewChecked(*row, false);
  auto first = TVDetailDisplayView::initWithInfo(list->violationList()[1]);
  first->setIndex(1);
  list->didTVDetailDisplayViewChecked(*first, false);
  list->dealBills();
  EXPECT_TRUE(prompted(L("TV_NO_Bill_Select")));
  EXPECT_EQ(calls("getOrderDetail"), 0u);
  list->didTVDetailDisplayViewChecked(*first, true);
  list->dealBills();
  auto order = awaitTop<TVBillCreateViewController>();
  ASSERT_TRUE(order);
  const auto fields = traffic().callsTo("getOrderDetail").back().fields;
  EXPECT_EQ(fieldOf(fields, "violationsDetails[0].voiture.VoitureNo"), "654321");
  EXPECT_EQ(fieldOf(fields, "violationsDetails[0].voiture.EngineNo"), "<none>");
  EXPECT_EQ(fieldOf(fields, "violationsDetails[1].TempID"), "<none>");

  settle(2);
  auto none = show(TVListViewController::initWithViolationInfo({stockViolations()[0]}, "粤A12345"));
  none->dealBills();
  EXPECT_TRUE(prompted(L("TV_NO_Bill_Can_Be_Dealed_With")));
}

TEST_F(TVFineOrderTest, AnOrderWithoutMailIsPaidByCardOnceAndItsBackAsksFirst) {
  signInReader();
  auto menu = show(std::make_shared<TraficViolationChooseViewController>());
  auto order = stockOrder();
  ASSERT_TRUE(order);
  EXPECT_TRUE(order->billInfoView()->readChecked());
  EXPECT_TRUE(order->payButton()->isEnabled());
  EXPECT_EQ(order->billInfoView()->totalLabel()->text(),
            traffic::fill(traffic::fill(L("TV_Money_Calulate"), "200"), "0"));

  order->theNextStep();
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe) << callLog();
  EXPECT_EQ(describe(*swipe->info()),
            (std::vector<std::string>{L("TV_Car_Number") + "=粤A · 12345", L("TV_Bills_count") + "=2张",
                                      L("TV_Pay_Bill_Number") + "=" + order->savedBill()->billID,
                                      L("TV_Pay_Money") + "=20050f", L("PayCardAmount") + "=20000f!"}));
  EXPECT_EQ(swipe->traits().businessType, 24);
  const auto save = traffic().callsTo("violationsOrderSave").back().fields;
  EXPECT_EQ(fieldOf(save, "amount"), "200");
  EXPECT_EQ(fieldOf(save, "isNeedMailInvoice"), "0");
  EXPECT_EQ(fieldOf(save, "ver"), "28");

  // Back from the pay screen asks, and a second pay tap inquires the saved order again.
  swipe->backButtonPressed();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), L("TV_Pay_Cancel_Note"));
  ASSERT_TRUE(inspector().answerAlert(L("TV_Cancel_String")).isOk());
  services->navigation->pop(false);
  settle();
  order->theNextStep();
  auto again = awaitTop<SwipeViewController>();
  ASSERT_TRUE(again);
  EXPECT_EQ(calls("violationsOrderSave"), 1u);
  EXPECT_EQ(calls("queryTrans"), 2u);
  // Confirming leaves the payment for the fines' menu.
  again->backButtonPressed();
  ASSERT_TRUE(inspector().answerAlert(L("Ok")).isOk());
  settle();
  EXPECT_EQ(top(), menu);
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"TVBillCreateViewController queryTrans@M50020"}), std::vector<std::string>{});
}

TEST_F(TVFineOrderTest, AMailedOrderSendsTheAddressAndTheWholeTotalAndMakesTheAddressTheDefault) {
  withTraffic([](standin::TrafficState& state) {
    state.addresses[std::string(kLogin)] = Json::array(
        {Json::object({{"id", "11"}, {"receiver", "张三"}, {"mobile", "13900000001"}, {"cityCode", "020"},
                       {"cityName", "广州"}, {"mailAddress", "天河路1号"}, {"zipCode", "510000"}, {"isDefault", "0"}}),
         Json::object({{"id", "12"}, {"receiver", "李四"}, {"mobile", "13900000002"}, {"cityCode", "020"},
                       {"cityName", "广州"}, {"mailAddress", "天河路2号"}, {"zipCode", "510000"},
                       {"billTitle", "某公司"}, {"isDefault", "1"}})});
  });
  signInReader();
  auto order = stockOrder();
  ASSERT_TRUE(order);
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return order->emailArray().size() == 2;
  })) << callLog();
  order->emailInfoView()->checkButtonClick();
  EXPECT_EQ(order->billInfoView()->totalLabel()->text(),
            traffic::fill(traffic::fill(L("TV_Money_Calulate"), "215"), "15"));
  ASSERT_EQ(order->emailInfoView()->getSelectedEmail()->id, "12");
  order->theNextStep();
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe) << callLog();
  // The bill of 215 yuan asks 21550 fen with a fee of 50: the card is charged 215.00.
  const auto rows = describe(*swipe->info());
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3], L("TV_Pay_Money") + "=21550f");
  EXPECT_EQ(rows[4], L("PayCardAmount") + "=21500f!");
  EXPECT_EQ(swipe->paymentOrder()->commitField("amount"), "215.000000");
  const auto save = traffic().callsTo("violationsOrderSave").back().fields;
  EXPECT_EQ(fieldOf(save, "isNeedMailInvoice"), "1");
  EXPECT_EQ(fieldOf(save, "mailTypeID"), "2");
  EXPECT_EQ(fieldOf(save, "linkMan"), "李四");
  EXPECT_EQ(fieldOf(save, "invoiceTitle"), "某公司");
  EXPECT_EQ(fieldOf(save, "amount"), "215");
  ASSERT_TRUE(awaitCalls("updateNotifyEmail", 1));
  EXPECT_EQ(fieldOf(traffic().callsTo("updateNotifyEmail").front().fields, "emailId"), "12");
}

// Fines of 100.25 yuan: a total of 200.50 without the mail, 215.50 with it. The bill tab's total is
// the amount the order is saved with, not that amount rounded to the yuan.
TEST_F(TVFineOrderTest, ANonWholeTotalOnTheBillTabIsTheAmountTheOrderIsSavedWith) {
  withTraffic([](standin::TrafficState& state) {
    for (auto& v : state.violations) v["fineAmount"] = "100.25";
    state.addresses[std::string(kLogin)] = Json::array(
        {Json::object({{"id", "11"}, {"receiver", "张三"}, {"mobile", "13900000001"}, {"cityCode", "020"},
                       {"cityName", "广州"}, {"mailAddress", "天河路1号"}, {"zipCode", "510000"}, {"isDefault", "1"}})});
  });
  signInReader();
  const struct {
    bool mailed;
    const char* total;
    const char* postage;
  } kCases[] = {{false, "200.50", "0"}, {true, "215.50", "15"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mailed ? "mailed" : "not mailed");
    auto order = stockOrder();
    ASSERT_TRUE(order);
    ASSERT_TRUE(await([&] {
      settle(0.5);
      return order->emailArray().size() == 1;
    })) << callLog();
    if (c.mailed) order->emailInfoView()->checkButtonClick();
    const std::string label = order->billInfoView()->totalLabel()->text();
    EXPECT_EQ(label, traffic::fill(traffic::fill(L("TV_Money_Calulate"), c.total), c.postage));
    EXPECT_EQ(order->emailInfoView()->totalLabel()->text(), label) << "both tabs show one total";
    order->theNextStep();
    ASSERT_TRUE(awaitTop<SwipeViewController>()) << callLog();
    const auto save = traffic().callsTo("violationsOrderSave").back().fields;
    EXPECT_EQ(label, traffic::fill(traffic::fill(L("TV_Money_Calulate"), fieldOf(save, "amount")), c.postage));
  }
}

// The mailing addresses that did not come are told as the car lists tell theirs: a success whose
// data is no list as the unknown error, not as data that cannot be read; a list of none is no
// failure.
TEST_F(TVFineOrderTest, MailingAddressesThatDidNotComeAreToldInTheWordsOfWhatCame) {
  using Scripted = standin::MainApiStandin::Scripted;
  const struct {
    const char* name;
    Scripted reply;
    std::optional<std::string> prompt;
  } ways[] = {
      {"data that is no list", Scripted::success(Json::object({{"id", "11"}, {"receiver", "张三"}})), L("Error_Unknown")},
      {"a gateway's page", Scripted::htmlErrorPage(504), L("Error_Data")},
      {"0000 without data", Scripted::successWithoutData(), L("ReturnDataIsNil")},
      {"a refusal", Scripted::error("3001", "暂无数据"), "暂无数据"},
      {"no reply", Scripted::dropConnection(), L("NetWord_Failed")},
      {"a list of none", Scripted::success(Json::array()), std::nullopt},
  };
  size_t asked = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    server->script("getNotifyEmail", way.reply, 1);
    auto order = stockOrder();
    ASSERT_TRUE(order);
    ASSERT_TRUE(awaitCalls("getNotifyEmail", ++asked)) << callLog();
    settle(0.5);
    if (way.prompt) {
      EXPECT_TRUE(prompted(*way.prompt)) << prompt().value_or("no prompt") << "\n" << callLog();
    } else {
      EXPECT_FALSE(prompt()) << *prompt();
    }
    EXPECT_TRUE(order->emailArray().empty());
    services->navigation->popToRoot(false);
    settle(3);
  }
}

// The bill inquiry of a saved order that failed is told in the fines' words: an exchange that
// brought no answer as their network failure, the server's refusal in its own words, a success
// whose data is no record as the unknown error.
TEST_F(TVFineOrderTest, AFailedBillInquiryIsToldInTheFinesWords) {
  using Scripted = standin::MainApiStandin::Scripted;
  const FailedWay ways[] = {
      {"no reply", Scripted::dropConnection(), L("NetWord_Failed")},
      {"a refusal", Scripted::error("3001", "账单不存在"), "账单不存在"},
      {"data that is no record", Scripted::success(Json::array({"sid", "price"})), L("Error_Unknown")},
  };
  signInReader();
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    auto order = stockOrder();
    ASSERT_TRUE(order);
    settle(2);
    server->script("queryTrans", way.reply, 1);
    order->theNextStep();
    EXPECT_TRUE(prompted(way.prompt)) << prompt().value_or("no prompt") << "\n" << callLog();
    EXPECT_EQ(top(), order);
    services->navigation->popToRoot(false);
    settle(3);
  }
}

TEST_F(TVFineOrderTest, ASaveWhoseOutcomeIsUnknownIsNeverSentAgain) {
  signInReader();
  auto order = stockOrder();
  ASSERT_TRUE(order);
  server->script("violationsOrderSave", standin::MainApiStandin::Scripted::dropAfterProcessing(), 1);
  for (int tap = 0; tap < 2; ++tap) {
    settle(3);
    order->theNextStep();
    EXPECT_TRUE(prompted(TVBillCreateViewController::kOrderMayExist)) << prompt().value_or("<none>") << callLog();
  }
  EXPECT_EQ(calls("violationsOrderSave"), 1u);
  EXPECT_EQ(calls("queryTrans"), 0u);
  EXPECT_EQ(top(), order);
}

TEST_F(TVFineOrderTest, AListLeftBeforeItsPricesArriveOpensNothing) {
  server->script("getOrderDetail", standin::MainApiStandin::Scripted::heldReply(), 1);
  auto list = stockList();
  // A second tap while the prices are on their way asks nothing more.
  list->dealBills();
  list->dealBills();
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  services->navigation->pop(false);
  settle();
  list.reset();
  server->http().releaseHeld();
  ASSERT_TRUE(awaitCalls("getOrderDetail", 1));
  settle(3);
  EXPECT_EQ(calls("getOrderDetail"), 1u);
  EXPECT_FALSE(std::dynamic_pointer_cast<TVBillCreateViewController>(top()));
}

TEST_F(TVFineOrderTest, RulesAndMailAreCheckedBeforeAnythingIsSent) {
  signInReader();
  auto order = stockOrder();
  ASSERT_TRUE(order);
  order->billInfoView()->checkButtonClick();
  EXPECT_FALSE(order->payButton()->isEnabled());
  order->theNextStep();
  EXPECT_TRUE(prompted(L("TV_Read_Rules_Wrong")));
  order->billInfoView()->checkButtonClick();
  order->emailInfoView()->checkButtonClick();
  settle(2);
  order->theNextStep();
  EXPECT_TRUE(prompted(L("TV_Email_Select_Wrong")));
  EXPECT_EQ(calls("violationsOrderSave"), 0u);
}

}  // namespace
}  // namespace nvx
