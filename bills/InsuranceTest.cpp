// Insurance from the product list to the card payment, against the main-API stand-in and the
// simulated reader box: the lists and the detail, the insured-person form with its checks and
// pickers, the dates and the refusal of a product without a cover, the policy inquiry and the
// prepared commit, then the card payment to the receipt.
#include <gtest/gtest.h>

#include "bills/BillsScreens.h"
#include "bills/CitySelectViewController.h"
#include "bills/InsuranceChooseViewController.h"
#include "bills/InsuranceDetailViewController.h"
#include "bills/InsuranceListViewController.h"
#include "bills/InsuranceNewBillViewController.h"
#include "bills/InsuranceOperations.h"
#include "bills/InsurancePickDateViewController.h"
#include "bills/InsuranceRullViewController.h"
#include "bills/InsuranceViewController.h"
#include "bills/testing/BillsTestFixture.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwipeViewController.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/Settle.h"
#include "platform/ui/ActionSheet.h"
#include "standin/mainapi/InsuranceRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using platform::RunLoop;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;
using Names = std::vector<std::string>;

// Expected messages go through the same string lookup as the screens, so rewording a localized
// text does not break the tests.
std::string key(const char* k) { return Strings::localized(k); }

// --- the rules of a policy ------------------------------------------------------------------------

TEST(InsuranceRulesTest, TheCoverCountsTheStartDayAndCrossesMonthsAndYears) {
  // An empty end means that endDate must return no date at all.
  struct Case {
    const char* start;
    int64_t days;
    std::optional<std::string> end;
  };
  // The end is start + days - 1. Seven days from 2013-06-02 run to 2013-06-08, and 365 days end on
  // 2014-06-01, one day short of the anniversary.
  const Case cases[] = {
      {"2013-06-02", 1, "2013-06-02"},   // one day ends on the start date
      {"2013-06-02", 7, "2013-06-08"},
      {"2013-06-02", 365, "2014-06-01"},
      {"2028-02-28", 2, "2028-02-29"},   // a leap day
      {"2027-02-28", 2, "2027-03-01"},
      {"2026-12-31", 2, "2027-01-01"},
      {"2013-06-02", 0, std::nullopt},   // no cover: no end date before the start
      {"2013-06-02", -5, std::nullopt},
      {"2013-02-30", 7, std::nullopt},   // no such day
      {"2013-6-2", 7, std::nullopt},
      {"", 7, std::nullopt},
  };
  for (const Case& c : cases) {
    // The loop shares one expectation, so the trace is what names the failing start date and cover
    // in the output.
    SCOPED_TRACE(std::string(c.start) + " + " + std::to_string(c.days));
    EXPECT_EQ(InsuranceOperations::endDate(c.start, c.days), c.end);
  }
}

// coverDays accepts the period as text or as a JSON number, but only as a whole positive count
// within its upper limit. Anything else gives nullopt, which the date screen later treats as a
// product without a cover.
TEST(InsuranceRulesTest, OnlyAWholePositiveCoverCounts) {
  struct Case {
    Json period;
    std::optional<int64_t> days;
  };
  // "7天" and " 7" show that the text must be digits from end to end: a parser that stops at the
  // first odd character, or skips leading blanks, would return 7 for both.
  const Case cases[] = {
      {"7", 7},          {"365", 365},       {Json(30), 30},     {Json(), std::nullopt},  // missing
      {"", std::nullopt}, {"0", std::nullopt}, {"-3", std::nullopt}, {"7.5", std::nullopt},
      {"7天", std::nullopt}, {" 7", std::nullopt}, {"999999", std::nullopt},  // past any cover
      {Json(0), std::nullopt}, {Json(7.5), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period.dump());
    Json product = {{"isanceId", "X"}};
    // A null period in the table stands for a product that lacks the key, so the key is left out
    // instead of being stored as null.
    if (!c.period.is_null()) product["period"] = c.period;
    EXPECT_EQ(InsuranceOperations::coverDays(product), c.days);
  }
}

// The fields are joined by bars and read by position, so their order and number matter. Without a
// country the text ends right after the city; with one it gains two fields and a closing bar.
TEST(InsuranceRulesTest, ThePolicyTextHasSixFieldsOrEightWithACountryEndingInABar) {
  PolicyOrder order;
  order.name = "张三";
  order.email = "a@b.cn";
  order.startDate = "2013-06-02";
  order.endDate = "2013-06-08";
  order.product = {{"province", "广东"}, {"city", "广州"}};
  EXPECT_EQ(order.policyText(), "2013-06-02|2013-06-08|张三|a@b.cn|广东|广州");
  // The keys are given in a different order from the text, and the Chinese name is there to be
  // left out: only the English name and the code may appear.
  order.country = Json{{"countryNameUs", "Japan"}, {"countryCode", "JP"}, {"countryNameCn", "日本"}};
  EXPECT_EQ(order.policyText(), "2013-06-02|2013-06-08|张三|a@b.cn|广东|广州|Japan|JP|");
}

// --- screens against the stand-in -----------------------------------------------------------------

class InsuranceTest : public testing::BillsTestFixture {
 protected:
  // Returns a copy made while the server's lock is held, so a test can change the record without
  // touching what the server answers. The id must be one the server has, because the lookup's
  // result is used unchecked.
  Json product(const char* id) {
    auto lock = server->lock();
    return server->feature<standin::InsuranceState>().product(id)->record;
  }
  void setProduct(const char* id, const std::function<void(Json&)>& change) {
    auto lock = server->lock();
    for (auto& p : server->feature<standin::InsuranceState>().products) {
      if (p.record.value("isanceId", "") == id) change(p.record);
    }
  }
  // Pushes without animation and then lets the main loop run, so that work the screen put off to a
  // later turn, such as showIndicatorSoon, is done before the test looks. It hands the screen back
  // with its own type so callers can go on with it.
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    services->navigation->push(screen, false);
    RunLoop::main().advance(1);
    return screen;
  }
  // Opens a list and returns once its reply has been handled. Both halves of the wait are needed:
  // the call count rises before the client has the answer, and the spinner is also absent before
  // it was first shown. The count is compared with its value on entry because one test opens two
  // lists.
  std::shared_ptr<InsuranceListViewController> openList(bool promotion) {
    const size_t before = calls("getInsuranceList");
    auto list = show(InsuranceListViewController::initWithIsPromotion(promotion));
    EXPECT_TRUE(awaitReply([&] { return calls("getInsuranceList") > before && !spinnerShownOnNavigation(); }));
    return list;
  }
  // Looks only at the navigation controller's view, where showIndicator puts the insurance
  // screens' indicator.
  bool spinnerShownOnNavigation() const { return !platform::ui::Hud::on(*services->navigation->view()).empty(); }
  static std::string query(const std::optional<standin::HttpStandin::Request>& r) { return r ? r->query : "<none>"; }
  // The date screen of a product with an area chosen (and a country when given).
  std::shared_ptr<InsurancePickDateViewController> dates(Json record, std::optional<Json> country = std::nullopt) {
    // The insured-person form normally writes the chosen area into the record. Setting it here
    // lets a test start at the date screen and still get the last two fields of the policy text.
    // The record is a by-value copy, so the caller's product stays as it was.
    record["province"] = "广东";
    record["city"] = "广州";
    auto screen = InsurancePickDateViewController::initWithName("张三", "11010519491231002X", "13912345678",
                                                                "zs@example.cn", std::move(record));
    screen->setCountryInfo(std::move(country));
    return show(screen);
  }
};

// Follows both ways from the entry screen to a list: its second row opens the promotion list
// directly, while its first row opens the introduction, whose logo button leads to the plain list.
TEST_F(InsuranceTest, TheEntryOpensTheIntroductionAndThePromotionListTheLogoThePlainList) {
  // The entry is created by its class name through the registry, which has to know the screens
  // first.
  bills::registerScreens();
  auto entry = std::dynamic_pointer_cast<InsuranceChooseViewController>(
      ScreenRegistry::shared().create(InsuranceChooseViewController::kClassName));
  ASSERT_TRUE(entry);
  show(entry);
  EXPECT_EQ(entry->title(), key("Insurance_Financing"));
  ASSERT_TRUE(inspector().tapCell(*entry->tableView(), {0, 1}).isOk());
  auto promotion = std::dynamic_pointer_cast<InsuranceListViewController>(top());
  ASSERT_TRUE(promotion);
  EXPECT_TRUE(promotion->isPromotion());
  // Back to the entry, so that the next tap falls on its table and not on the list.
  services->navigation->pop(false);
  ASSERT_TRUE(inspector().tapCell(*entry->tableView(), {0, 0}).isOk());
  auto intro = std::dynamic_pointer_cast<InsuranceViewController>(top());
  ASSERT_TRUE(intro);
  RunLoop::main().advance(1);
  ASSERT_TRUE(intro->logoButton()->tap());
  auto plain = std::dynamic_pointer_cast<InsuranceListViewController>(top());
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->isPromotion());
}

// The flag in the request runs opposite to the screen's own: a plain list sends isPromotion=1 and
// a promotion list sends 0. Turning it round to look logical would swap the two lists.
TEST_F(InsuranceTest, ThePlainListAsksWithOneThePromotionListWithZeroAndShowsFormerPrices) {
  auto plain = openList(false);
  EXPECT_NE(query(lastRequestTo("getInsuranceList")).find("&isPromotion=1"), std::string::npos);
  // rfind with position 0 can match only at the start, so this asks that the query begins with
  // "uid=".
  EXPECT_EQ(query(lastRequestTo("getInsuranceList")).rfind("uid=", 0), 0u);
  EXPECT_EQ(plain->tableView()->tableHeaderView(), nullptr);
  ASSERT_EQ(plain->insuranceList().size(), 2u);
  auto rows = plain->tableView()->visibleCells();
  ASSERT_EQ(rows.size(), 2u);
  auto first = rows[0]->contentView()->findSubview<InsuranceDisplayView>();
  auto last = rows[1]->contentView()->findSubview<InsuranceDisplayView>();
  // findSubview gives null when a cell holds no such view; stopping here keeps the lines below
  // from going through a null pointer.
  ASSERT_TRUE(first && last);
  EXPECT_TRUE(first->bottomLine());
  EXPECT_FALSE(last->bottomLine());   // the last row has no line under it
  EXPECT_EQ(first->priceLabel()->text(), "￥20.00");
  // A plain row has no former price label at all, not merely an empty one.
  EXPECT_FALSE(first->originPriceLabel());
  EXPECT_EQ(first->insuranceId(), "INS001");

  auto promotion = openList(true);
  EXPECT_NE(query(lastRequestTo("getInsuranceList")).find("&isPromotion=0"), std::string::npos);
  ASSERT_TRUE(promotion->tableView()->tableHeaderView());
  EXPECT_TRUE(platform::ui::Inspector(services->mainWindow).byText(key("Ins_Tips1")));
  auto row = promotion->tableView()->visibleCells().at(0)->contentView()->findSubview<InsuranceDisplayView>();
  ASSERT_TRUE(row && row->originPriceLabel());
  EXPECT_EQ(row->originPriceLabel()->text(), "￥150.00");
  EXPECT_EQ(row->promoteLabel()->text(), "限时优惠六六折");
  EXPECT_FALSE(prompt());
}

// A failed list says why (the user waited under the indicator): in the client's words when no answer
// came, in the request layer's for a reply that came and holds no list; an empty one leaves the table
// as it was.
TEST_F(InsuranceTest, AnEmptyListOrAFailedOneLeavesTheTableAsItWas) {
  // An empty prompt means that the case must pass without a message.
  struct Case {
    const char* name;
    Scripted answer;
    std::optional<std::string> prompt;
  };
  const std::vector<Case> cases = {
      {"an empty list", Scripted::success(Json::array()), std::nullopt},
      {"0000 without data", Scripted::successWithoutData(), key("ReturnDataIsNil")},
      {"a gateway's page", Scripted::htmlErrorPage(502), key("Error_Data")},
      {"no answer", Scripted::dropConnection(), Strings::localized("NetWord_Failed")},
      {"a refusal", Scripted::error("3999", "产品维护中"), std::string("产品维护中")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("getInsuranceList", c.answer, 1);
    // Counted after scripting and before the screen is shown, so the wait below turns on this
    // case's own request and not on one left from the case before.
    const size_t before = server->verdicts().size();
    auto list = show(InsuranceListViewController::initWithIsPromotion(false));
    ASSERT_TRUE(awaitReply([&] { return server->verdicts().size() > before && !spinnerShownOnNavigation(); }));
    EXPECT_TRUE(list->insuranceList().empty());
    EXPECT_EQ(prompt(), c.prompt);
    settle();
    // The next case starts from the root again, with no older list beneath its own.
    services->navigation->popToRoot(false);
  }
}

// Walks from a list row through the product's detail to the insured-person form, and checks that
// the number of tabs depends on the product's optional fourth text.
TEST_F(InsuranceTest, ARowOpensTheDetailWithThreeOrFourTabsAndTheBuyButtonTheForm) {
  auto list = openList(false);
  ASSERT_TRUE(inspector().tapCell(*list->tableView(), {0, 1}).isOk());
  // The tap only starts a request. The detail is pushed when the record arrives, so the test waits
  // for the top screen to change.
  ASSERT_TRUE(awaitReply([&] { return std::dynamic_pointer_cast<InsuranceDetailViewController>(top()) != nullptr; }));
  EXPECT_NE(lastRequestTo("getInsuranceInfo")->path.find("getInsuranceInfo/INS002.json"), std::string::npos);
  auto detail = std::dynamic_pointer_cast<InsuranceDetailViewController>(top());
  RunLoop::main().advance(1);
  // "extend01" has text: four tabs, 300 wide, the first shown without a touch.
  EXPECT_EQ(detail->segmentedControl()->allItems().size(), 4u);
  // The control is 75 wide for each tab: 4 x 75 = 300 here, and 3 x 75 = 225 for the product
  // without a fourth text below.
  EXPECT_EQ(detail->segmentedControl()->frame().width, 300);
  EXPECT_EQ(detail->segmentedControl()->selectedIndex(), 0);
  EXPECT_EQ(detail->webView()->pageText(), "境外购买理由");
  // The header keeps the picture, name and price only.
  EXPECT_FALSE(detail->header()->descriptionLabel()->superview());
  EXPECT_EQ(detail->header()->titleLabel()->text(), "境外旅行保障计划");

  // Index 3 is the tab that exists only because "extend01" has text.
  ASSERT_TRUE(detail->segmentedControl()->allItems()[3]->tap());
  RunLoop::main().advance(1);
  EXPECT_EQ(detail->selectedIndex(), 3);
  EXPECT_EQ(detail->webView()->pageText(), "理赔须知");
  // The tab already shown loads nothing again.
  const auto loadsBefore = detail->webView()->request();
  ASSERT_TRUE(detail->segmentedControl()->allItems()[3]->tap());
  // An unchanged request shows that no new load was started; comparing the page text would not,
  // since a reload would give the same words.
  EXPECT_EQ(detail->webView()->request(), loadsBefore);

  ASSERT_TRUE(detail->buyButton()->tap());
  auto form = std::dynamic_pointer_cast<InsuranceNewBillViewController>(top());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->insuranceInfo().value("isanceId", ""), "INS002");
  EXPECT_TRUE(form->needsCountry());

  // Blanks only in "extend01": three tabs, 225 wide.
  Json blanks = product("FIN001");
  auto three = show(InsuranceDetailViewController::initWithInsuranceDetailInfo(blanks, true));
  EXPECT_EQ(three->segmentedControl()->allItems().size(), 3u);
  EXPECT_EQ(three->segmentedControl()->frame().width, 225);
  // The former price belongs to the promotion form of the header, which the true passed above asks
  // for.
  EXPECT_EQ(three->header()->originPriceLabel()->text(), "￥150.00");
}

// The detail is never pushed when its record cannot be had. Both cases run on the same list, so
// the second also shows that a failed tap leaves the rows usable.
TEST_F(InsuranceTest, ADetailRefusalOrADetailWithoutDataIsPromptedAndTheListStays) {
  auto list = openList(false);
  const std::pair<Scripted, std::string> cases[] = {
      {Scripted::error("3101", "保险产品不存在"), "保险产品不存在"},
      {Scripted::successWithoutData(), key("ReturnDataIsNil")},
  };
  for (const auto& [answer, told] : cases) {
    SCOPED_TRACE(told);
    server->script("getInsuranceInfo", answer, 1);
    const size_t before = server->verdicts().size();
    ASSERT_TRUE(inspector().tapCell(*list->tableView(), {0, 0}).isOk());
    // The request must have been answered and the indicator gone before the message is read;
    // either one alone could hold too early.
    ASSERT_TRUE(awaitReply([&] { return server->verdicts().size() > before && !spinnerShownOnNavigation(); }));
    EXPECT_EQ(prompt(), told);
    EXPECT_EQ(top(), list);
    settle();
  }
}

// Goes through the whole form in the order of its checks: name, identity number, phone, e-mail,
// area, country. One form is used throughout, so each part has to leave a valid value behind for
// the next check to be reached.
TEST_F(InsuranceTest, TheFormIsFilledFromTheUsersRecordAndItsChecksStopInOrder) {
  server->script("getUserInfo", Scripted::success({{"realName", "张三"},
                                                   {"email", "zs@example.cn"},
                                                   {"mobileNum", "13912345678"},
                                                   {"idCardInfo", {{"idCardId", "11010519491231002X"}}}}));
  Json record = product("INS002");   // needs a country
  auto form = show(InsuranceNewBillViewController::initwithInsuranceInfo(record));
  ASSERT_TRUE(awaitReply([&] { return form->nameField()->text() == "张三"; }));
  // The prefill groups the number as 3-4-4 digits; the separators are taken out again before the
  // date screen gets it.
  EXPECT_EQ(form->phoneField()->text(), "139-1234-5678");
  // Five fixed rows and one for the country, which this product asks for.
  EXPECT_EQ(form->tableView()->numberOfRows(0), 6);
  // The e-mail lifts the view above the keyboard; a touch on the table settles it again.
  const double y = form->view()->frame().y;
  ASSERT_TRUE(form->emailField()->becomeFirstResponder());
  RunLoop::main().advance(1);
  EXPECT_EQ(form->view()->frame().y, y - InsuranceNewBillViewController::kEmailLift);
  form->touchUpInsideEndedCustomTableView(*form->tableView());
  RunLoop::main().advance(1);
  EXPECT_EQ(form->view()->frame().y, y);
  EXPECT_FALSE(form->emailField()->isFirstResponder());
  EXPECT_NE(lastRequestTo("getUserInfo")->path.find(std::string("getUserInfo/") + kLoginName), std::string::npos);
  EXPECT_EQ(query(lastRequestTo("getUserInfo")).rfind(std::string("userToken=") + kUserToken + "&verifyType=1&uid=", 0),
            0u);

  // prompt is the message of the first check that stops, so a value that passes its own check
  // shows the message of a later one.
  struct Case {
    const char* name;
    std::string person;
    std::string identity;
    const char* prompt;
  };
  // The phone and e-mail come valid from the prefill and no area is chosen yet, so a good name and
  // identity number end at the address message. A single Chinese character takes three UTF-8 bytes
  // and is still refused, so the lower limit is not a count of two bytes. For the wrong check
  // character, the weighted sum of the first 17 digits is 167 and 167 mod 11 = 2, which stands for
  // X, not 1.
  const std::vector<Case> cases = {
      {"one character", "张", "11010519491231002X", "Ins_Error_name"},
      {"33 characters", std::string(33, 'a'), "11010519491231002X", "Ins_Error_name"},
      {"a blank between the parts", "Zhang San", "11010519491231002X", "Ins_Error_name"},
      {"a digit", "张3", "11010519491231002X", "Ins_Error_name"},
      {"a wrong check character", "张三", "110105194912310021", "Ins_Error_Identity"},
      {"a 15-digit number passes", "张三", "110105491231002", "Ins_Error_Address"},
      {"32 Latin letters pass", std::string(32, 'a'), "11010519491231002X", "Ins_Error_Address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->nameField()->setText(c.person);
    form->identityField()->setText(c.identity);
    ASSERT_TRUE(form->nextButton()->tap());
    EXPECT_EQ(prompt(), key(c.prompt));
    EXPECT_EQ(top(), form);
    settle();
  }
  // The name and identity now stay valid, so Next gets as far as the phone. A number beginning
  // with 2 has the right length and grouping but is no mobile number.
  form->identityField()->setText("11010519491231002X");
  form->phoneField()->setText("239-1234-5678");
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_EQ(prompt(), key("Ins_Error_CellPhone"));
  settle();
  form->phoneField()->setText("139-1234-5678");
  // An address is found anywhere in the text, but the policy text joins its fields with bars: a
  // bar in the e-mail would shift the insured area into the wrong fields.
  for (const char* email : {"zs at example", "zs|x@example.cn", "广东|广州|zs@example.cn"}) {
    SCOPED_TRACE(email);
    form->emailField()->setText(email);
    ASSERT_TRUE(form->nextButton()->tap());
    EXPECT_EQ(prompt(), key("Ins_Error_Email"));
    EXPECT_EQ(top(), form);
    settle();
  }
  // A valid address again, or Next would stop here and not reach the area and country checks
  // below.
  form->emailField()->setText("zs@example.cn");

  // The area: twice, the last one counts.
  for (const char* city : {"北京", "广州"}) {
    ASSERT_TRUE(inspector().tapCell(*form->tableView(), {0, 4}).isOk());
    auto picker = std::dynamic_pointer_cast<CitySelectViewController>(top());
    ASSERT_TRUE(picker);
    // A result of 0 from find means that the address starts with this text.
    EXPECT_EQ(picker->urlString().find(server->apiBaseAddress() + "getCityListOfProvince/0000.json?uid="), 0u);
    ASSERT_TRUE(awaitReply([&] { return !picker->charactorArray().empty(); }));
    // A tap on a city closes the picker and brings the form back on top.
    ASSERT_TRUE(inspector().tapCellWithText(city).isOk());
    EXPECT_EQ(top(), form);
    RunLoop::main().advance(1);
  }
  // The picker's choice lands in the form's product record, under the keys that the policy text
  // later reads its last two fields from.
  EXPECT_EQ(form->insuranceInfo().value("city", ""), "广州");
  EXPECT_EQ(form->insuranceInfo().value("province", ""), "广东");
  ASSERT_TRUE(form->nextButton()->tap());
  // Being stopped by the country shows that the area check before it has passed.
  EXPECT_EQ(prompt(), key("Ins_Error_Country"));
  settle();

  ASSERT_TRUE(inspector().tapCell(*form->tableView(), {0, 5}).isOk());
  auto countries = std::dynamic_pointer_cast<CitySelectViewController>(top());
  ASSERT_TRUE(countries);
  ASSERT_TRUE(awaitReply([&] { return !countries->charactorArray().empty(); }));
  ASSERT_TRUE(inspector().tapCellWithText("日本").isOk());
  RunLoop::main().advance(1);
  ASSERT_TRUE(form->nextButton()->tap());
  auto next = std::dynamic_pointer_cast<InsurancePickDateViewController>(top());
  ASSERT_TRUE(next);
  // The date screen gets the phone without separators, and the country.
  EXPECT_EQ(next->cellPhoneNumber(), "13912345678");
  ASSERT_TRUE(next->countryInfo());
  EXPECT_EQ(next->countryInfo()->value("countryCode", ""), "JP");
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"getUserInfo"}), std::vector<std::string>{});
}

// A lost connection during the prefill is told first and closes the form only after a delay, so
// the user has time to read why.
TEST_F(InsuranceTest, AProductWithoutCountryHasFiveRowsAndTheFormClosesWhenThePrefillGetsNoAnswer) {
  server->script("getUserInfo", Scripted::dropConnection(), 1);
  auto form = show(InsuranceNewBillViewController::initwithInsuranceInfo(product("INS001")));
  EXPECT_EQ(form->tableView()->numberOfRows(0), 5);
  ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), InsuranceNewBillViewController::kPrefillFailed);
  // The form must still be there at the moment its message appears; the closing comes later.
  EXPECT_EQ(top(), form);
  RunLoop::main().advance(2.5);
  EXPECT_NE(top(), form);
}

// A reply that came and fills nothing is told and leaves the form open for the user to fill by
// hand; only a prefill without an answer closes it.
TEST_F(InsuranceTest, APrefillReplyThatFillsNothingIsToldAndTheFormStays) {
  struct Case {
    const char* name;
    Scripted answer;
    std::string prompt;
  };
  const std::vector<Case> cases = {
      {"0000 without data", Scripted::successWithoutData(), key("ReturnDataIsNil")},
      {"a gateway's page", Scripted::htmlErrorPage(502), key("Error_Data")},
      {"a refusal", Scripted::error("3999", "用户信息维护中"), "用户信息维护中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("getUserInfo", c.answer, 1);
    const size_t before = server->verdicts().size();
    auto form = show(InsuranceNewBillViewController::initwithInsuranceInfo(product("INS001")));
    ASSERT_TRUE(awaitReply([&] { return server->verdicts().size() > before && !spinnerShownOnNavigation(); }));
    EXPECT_EQ(prompt(), c.prompt);
    // As long as the wait after which the unanswered prefill has closed its form in the test
    // above, so a form still on top here was really kept open.
    RunLoop::main().advance(2.5);
    EXPECT_EQ(top(), form);
    // A failed reply must leave no part of a record behind in the fields.
    for (const auto& field : {form->nameField(), form->identityField(), form->phoneField(), form->emailField()}) {
      EXPECT_EQ(field->text(), "");
    }
    settle();
    services->navigation->popToRoot(false);
  }
}

// Entries are filed under the first letter of "cNmC" with its case ignored: "Beijing" and
// "baoding" both go to B. The letters are sorted, so B leads although a G came first in the reply,
// but the cities under one letter keep the reply's order.
TEST_F(InsuranceTest, ThePickerFilesEntriesUnderUpperCaseLettersInReplyOrderAndTheBlankIndexLeadsNowhere) {
  // Nothing is shown yet, so fileEntries can be called directly without a request bringing its own
  // list.
  auto picker = CitySelectViewController::initWithTitle("t", InsuranceOperations::cityListRequest());
  picker->fileEntries(Json::array({Json{{"cNm", "广州"}, {"cNmC", "guangzhou"}, {"pNm", "广东"}},
                                   Json{{"cNm", "北京"}, {"cNmC", "Beijing"}, {"pNm", "北京"}},
                                   Json{{"cNm", "贵阳"}, {"cNmC", "guiyang"}, {"pNm", "贵州"}},
                                   Json{{"cNm", "无拼音"}, {"pNm", "某省"}},   // cannot be filed
                                   Json{{"cNm", "保定"}, {"cNmC", "baoding"}, {"pNm", "河北"}}}));
  EXPECT_EQ(picker->charactorArray(), (Names{"B", "G"}));
  ASSERT_EQ(picker->cityDic().at("G").size(), 2u);
  EXPECT_EQ(picker->cityDic().at("G")[0].value("cNm", ""), "广州");
  EXPECT_EQ(picker->cityDic().at("G")[1].value("cNm", ""), "贵阳");
  EXPECT_EQ(picker->cityDic().at("B")[0].value("cNm", ""), "北京");
  // The index strip carries one title more than there are sections, a blank at the end. It must
  // map to no section, because position 2 would otherwise point past B and G.
  EXPECT_EQ(picker->sectionIndexTitles(), (Names{"B", "G", " "}));
  EXPECT_EQ(picker->sectionForSectionIndexTitle(1), 1);
  EXPECT_EQ(picker->sectionForSectionIndexTitle(2), std::nullopt);
  show(picker);
  picker->touchSectionIndex(2);   // must not reach for a third section
}

// Checks the range of days on offer and which ways of closing the picker keep the chosen day. The
// end date is worked out anew from the start whenever one is recorded.
TEST_F(InsuranceTest, DatesStartTomorrowOnlyDoneRecordsAPickAndTheEndFollowsTheCover) {
  auto screen = dates(product("INS001"));   // seven days
  // The offered days run from tomorrow (1) to day 90, both included, so row n is the first date
  // plus n days: row 0 is 2013-06-02 and row 89 is 2013-08-30.
  ASSERT_EQ(screen->pickableDates().size(), 90u);
  EXPECT_EQ(screen->pickableDates().front(), "2013-06-02");
  EXPECT_EQ(screen->pickableDates().back(), "2013-08-30");
  EXPECT_EQ(screen->dateString(), "2013-06-02");
  EXPECT_EQ(screen->endDateString(), "2013-06-08");
  EXPECT_TRUE(screen->tableView()->viewWithTag(InsurancePickDateViewController::kEndDateTag));

  // Cancel drops a picked date.
  ASSERT_TRUE(inspector().tapCell(*screen->tableView(), {0, 0}).isOk());
  EXPECT_TRUE(screen->isPickerShow());
  // Row 9 is 2013-06-11. Cancel comes next, so this date must not reach dateString.
  ASSERT_TRUE(inspector().pick(*screen->datePicker(), 0, 9).isOk());
  // The toolbar's first item is Cancel and its last one Done; the test relies on that order.
  screen->toolbar()->items().front()->trigger();
  EXPECT_FALSE(screen->isPickerShow());
  EXPECT_EQ(screen->dateString(), "2013-06-02");
  // Done records it.
  ASSERT_TRUE(inspector().tapCell(*screen->tableView(), {0, 0}).isOk());
  ASSERT_TRUE(inspector().pick(*screen->datePicker(), 0, 9).isOk());
  screen->toolbar()->items().back()->trigger();
  EXPECT_EQ(screen->dateString(), "2013-06-11");
  // Seven days counted from the new start: 2013-06-11 to 2013-06-17.
  EXPECT_EQ(screen->endDateString(), "2013-06-17");
  // A second touch on the start row records as well.
  ASSERT_TRUE(inspector().tapCell(*screen->tableView(), {0, 0}).isOk());
  ASSERT_TRUE(inspector().pick(*screen->datePicker(), 0, 89).isOk());
  ASSERT_TRUE(inspector().tapCell(*screen->tableView(), {0, 0}).isOk());
  EXPECT_EQ(screen->dateString(), "2013-08-30");
  // The policy text uses the recorded start, 2013-08-30, and an end six days later in the next
  // month.
  EXPECT_EQ(screen->combineStringWithInsuranceInfo(), "2013-08-30|2013-09-05|张三|zs@example.cn|广东|广州");
}

// Takes the date screen's refusals one at a time. In each part the other conditions are met, so
// the message can only come from the one under test.
TEST_F(InsuranceTest, NextRefusesAProductWithoutCoverUnacceptedRulesAndSendsNothing) {
  Json noCover = product("INS001");
  noCover.erase("period");
  auto screen = dates(noCover);
  // No end date is made up before the start date.
  EXPECT_EQ(screen->endDateString(), "");
  EXPECT_FALSE(screen->tableView()->viewWithTag(InsurancePickDateViewController::kEndDateTag));
  // Accepts the rules, so that Next is stopped by the missing cover and not by the unread rules.
  screen->buttonSelected();
  ASSERT_TRUE(screen->nextButton()->tap());
  EXPECT_EQ(prompt(), key("Ins_Error_Period"));
  settle();
  // A price that is no amount of fen cannot be charged.
  for (const char* price : {"", "免费", "0", "-5"}) {
    SCOPED_TRACE(price);
    Json badPrice = product("INS001");
    badPrice["isancePrice"] = price;
    auto priced = dates(badPrice);
    // Accepted here too, which leaves the price as the only thing that can stop Next.
    priced->buttonSelected();
    ASSERT_TRUE(priced->nextButton()->tap());
    EXPECT_EQ(prompt(), key("Ins_Error_Price"));
    settle();
  }

  auto unaccepted = dates(product("INS001"));
  // The rules label trims the name; the refusal uses it as stored.
  EXPECT_EQ(unaccepted->rulesLabel()->text(), InsuranceOperations::format(key("Pacific_Rules"), "境内旅行意外险"));
  ASSERT_TRUE(unaccepted->nextButton()->tap());
  EXPECT_EQ(prompt(), InsuranceOperations::format(key("Ins_Error_Rule_Read"), " 境内旅行意外险 "));
  // Counted over the whole test, so it covers the refusals for cover, price and rules together:
  // none of them may reach the server.
  EXPECT_EQ(calls("queryTrans"), 0u);

  ASSERT_TRUE(unaccepted->rulesButton()->tap());
  auto rules = std::dynamic_pointer_cast<InsuranceRullViewController>(top());
  ASSERT_TRUE(rules);
  ASSERT_TRUE(awaitReply([&] { return rules->webView()->hasPage(); }));
  const std::string rulesQuery = query(lastRequestTo("getBusiDesc"));
  EXPECT_EQ(rulesQuery.rfind("uid=", 0), 0u) << rulesQuery;
  // The rules are looked up by the product's own id.
  EXPECT_NE(rulesQuery.find("&busId=INS001"), std::string::npos) << rulesQuery;
  EXPECT_EQ(rules->webView()->pageText(), "业务说明");
}

// The name comes from the product record, so it stays when the rules cannot be loaded, and the web
// view gets no page instead of an empty one.
TEST_F(InsuranceTest, ARulesPageWithoutAnswerOrWithoutDataSaysSoAndKeepsTheName) {
  const std::pair<Scripted, std::string> cases[] = {
      {Scripted::dropConnection(), key("NetWord_Failed")},
      {Scripted::successWithoutData(), key("ReturnDataIsNil")},
  };
  for (const auto& [answer, told] : cases) {
    SCOPED_TRACE(told);
    server->script("getBusiDesc", answer, 1);
    const size_t before = server->verdicts().size();
    auto rules = show(InsuranceRullViewController::initWithInsuranceInfo(product("INS002")));
    ASSERT_TRUE(awaitReply([&] { return server->verdicts().size() > before; }));
    // The count above rises on the server's side; this waits until the client has handled the
    // reply as well, before its message is read.
    ASSERT_TRUE(platform::testing::settleIo());
    EXPECT_EQ(prompt(), told);
    EXPECT_EQ(rules->nameLabel()->text(), "境外旅行保障计划");
    EXPECT_FALSE(rules->webView()->hasPage());
    settle();
    services->navigation->popToRoot(false);
  }
}

// Follows one policy from the date screen to its receipt. The dates and area must be the same text
// in the inquiry and the commit, and the inquiry's serial number must reappear in the commit,
// since that ties the two together.
TEST_F(InsuranceTest, APolicyIsInquiredPaidByCardAndCommittedWithItsPolicyText) {
  startBox();
  Json country = {{"countryNameCn", "日本"}, {"countryCnPy", "riben"}, {"countryNameUs", "Japan"}, {"countryCode", "JP"}};
  auto screen = dates(product("INS002"), country);   // 30 days, 128.50
  screen->buttonSelected();
  ASSERT_TRUE(screen->nextButton()->tap());
  // The pay screen is pushed only when the inquiry has been answered, so the test keeps things
  // running until it is on top.
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }));
  RunLoop::main().advance(1);
  auto swipe = std::dynamic_pointer_cast<SwipeViewController>(top());

  // Thirty days from 2013-06-02, the start day included, end on 2013-07-01. The country adds two
  // fields and the closing bar.
  const std::string policy = "2013-06-02|2013-07-01|张三|zs@example.cn|广东|广州|Japan|JP|";
  auto inquiry = lastRequestTo("queryTrans");
  ASSERT_TRUE(inquiry);
  EXPECT_EQ(inquiry->query.rfind("uid=", 0), 0u);
  EXPECT_EQ(lastFieldNames("queryTrans"),
            (Names{"busid", "termid", "mobile", "userToken", "idnumber", "mobileno", "billno", "addpad"}));
  // The inquiry goes out under 174, while the commit prepared below uses 173.
  EXPECT_EQ(inquiry->formValue("busid"), "174");
  EXPECT_EQ(inquiry->formValue("addpad"), policy);
  // The price of 128.50 is sent in fen, 12850, filled with zeros to twelve digits.
  EXPECT_EQ(inquiry->formValue("amount"), "000000012850");
  EXPECT_EQ(screen->sid(), "I1");

  const auto& rows = swipe->info()->labelSource();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[5]->rightValue(), "广东  广州");
  EXPECT_EQ(rows[9]->amount(), 12850);
  EXPECT_TRUE(rows[9]->isRed());
  EXPECT_EQ(swipe->businessType(), 22);
  EXPECT_EQ(testing::describeTraits(swipe->traits()), "button:返回首页");
  EXPECT_EQ(swipe->transactionData(), (Json{{"price", "128.50"}}));
  EXPECT_EQ(storedNames(), (Names{"busid", "termid", "mobile", "userToken", "srcsid", "billno", "idnumber", "mobileno",
                                  "addpad", "amount"}));
  EXPECT_EQ(stored("busid"), "173");
  // The serial number given by the inquiry's reply, the same one that sid() returns.
  EXPECT_EQ(stored("srcsid"), "I1");
  EXPECT_EQ(stored("addpad"), policy);
  // Reaching the pay screen only prepares the commit; nothing is charged before the card is read.
  EXPECT_EQ(calls("commitTransaction"), 0u);

  ASSERT_TRUE(payByCard(*swipe));
  RunLoop::main().advance(1);
  EXPECT_EQ(receipts.back()->businessType, 22);
  EXPECT_EQ(receipts.back()->retData.value("policyId", ""), "PL0000000001");
  auto sent = commits();
  // One payment must give exactly one commit.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].busid, "173");
  EXPECT_EQ(sent[0].amountFen, 12850);
  EXPECT_TRUE(sent[0].withPin);
}

// A reply with code "0000" is not enough: without a serial number there is nothing to commit
// against, so it is treated like the refusal and the pay screen stays closed.
TEST_F(InsuranceTest, AnInquiryRefusalOrAReplyWithoutSerialNumberOpensNoPayScreen) {
  startBox();
  struct Case {
    const char* name;
    Scripted answer;
    std::string prompt;
  };
  const std::vector<Case> cases = {
      {"a refusal", Scripted::error("3102", "保单信息格式错误"), "保单信息格式错误"},
      {"no serial number", Scripted::success(Json{{"billno", "INS001"}}), key("Error_Data")},
      {"0000 without data", Scripted::successWithoutData(), key("ReturnDataIsNil")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("queryTrans", c.answer, 1);
    const size_t before = calls("queryTrans");
    auto screen = dates(product("INS001"));
    screen->buttonSelected();
    ASSERT_TRUE(screen->nextButton()->tap());
    // Waits for the message and for this case's own inquiry together, since either could be left
    // over from the case before.
    ASSERT_TRUE(pump([&] { return prompt().has_value() && calls("queryTrans") > before; }));
    EXPECT_EQ(prompt(), c.prompt);
    EXPECT_EQ(top(), screen);
    // No commit may be prepared when the inquiry fails, or a later payment could pick it up.
    EXPECT_FALSE(handedOrder());
    settle();
    services->navigation->popToRoot(false);
  }
}

// The user waited under the spinner: a lost connection or a reply that is no answer is told in the
// client's own words, and the form stays ready for another try.
TEST_F(InsuranceTest, AnInquiryWithoutAnAnswerSaysSoAndNextAsksAgain) {
  // The reader must be running, because Next passes the reader gate before the inquiry is sent.
  startBox();
  for (const auto& [answer, told] : std::vector<std::pair<Scripted, std::string>>{
           {Scripted::dropConnection(), key("NetworkConnectionFailed")},
           {Scripted::htmlErrorPage(502), key("Error_Data")}}) {
    SCOPED_TRACE(told);
    // Scripted for one call only, so the second Next gets the server's normal answer.
    server->script("queryTrans", answer, 1);
    const size_t before = calls("queryTrans");
    auto screen = dates(product("INS001"));
    screen->buttonSelected();
    ASSERT_TRUE(screen->nextButton()->tap());
    // The inquiry must also be over on the screen's side, or the second tap below could fall into
    // the one still running.
    ASSERT_TRUE(pump([&] { return calls("queryTrans") > before && !spinnerShown() && !screen->isInquiryRunning(); }));
    EXPECT_EQ(prompt(), told);
    settle();
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(handedOrder());

    // The road is free: the next Next reaches the pay screen.
    ASSERT_TRUE(screen->nextButton()->tap());
    ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }));
    // One call for the failed try and one for the second tap: the client must not resend an
    // inquiry by itself.
    EXPECT_EQ(calls("queryTrans"), before + 2);
    settle();
    services->navigation->popToRoot(false);
  }
}

// The reply is held back so that the indicator can be looked at while the request is surely still
// open.
TEST_F(InsuranceTest, TheIndicatorStaysOverTheNavigationWhileTheListLoads) {
  server->script("getInsuranceList", Scripted::heldReply(), 1);
  auto list = show(InsuranceListViewController::initWithIsPromotion(false));
  ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
  // The indicator is put up on a later turn of the main loop, after the push has installed the
  // view, so the loop has to run before it can be seen.
  RunLoop::main().advance(1);
  EXPECT_TRUE(spinnerShownOnNavigation());
  server->http().releaseHeld();
  ASSERT_TRUE(awaitReply([&] { return !list->insuranceList().empty(); }));
  EXPECT_FALSE(spinnerShownOnNavigation());
}

TEST_F(InsuranceTest, ScreensLeftBeforeTheirRepliesOpenNothingAndLeaveNoIndicator) {
  // The list, gone before its product's record arrives.
  auto list = openList(false);
  server->script("getInsuranceInfo", Scripted::heldReply(), 1);
  ASSERT_TRUE(inspector().tapCell(*list->tableView(), {0, 0}).isOk());
  ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
  services->navigation->popToRoot(false);
  // The test's own reference is given up next; if the weak pointer then expires, the open request
  // was not keeping the screen alive.
  std::weak_ptr<InsuranceListViewController> gone = list;
  list.reset();
  RunLoop::main().advance(1);
  EXPECT_TRUE(gone.expired());
  // Only now, with the screen gone, does the answer travel, so its completion must find nothing to
  // open or to touch.
  server->http().releaseHeld();
  // Every reply on its way has been handled, however late a loaded machine makes it.
  EXPECT_TRUE(platform::testing::settleIo());
  RunLoop::main().advance(1);
  EXPECT_EQ(top(), services->navigation->stack().front());
  EXPECT_FALSE(spinnerShownOnNavigation()) << "the list's indicator went with it, not over the screen below";

  // The date screen, gone before its inquiry's answer: no pay screen, no commit prepared.
  startBox();
  server->script("queryTrans", Scripted::heldReply(), 1);
  auto screen = dates(product("INS001"));
  screen->buttonSelected();
  ASSERT_TRUE(screen->nextButton()->tap());
  ASSERT_TRUE(pump([&] { return server->http().heldCount() == 1; }));
  services->navigation->popToRoot(false);
  // Gives up the test's reference while the inquiry is still unanswered, as a user going back
  // would.
  screen.reset();
  RunLoop::main().advance(1);
  server->http().releaseHeld();
  ASSERT_TRUE(pump([&] { return calls("queryTrans") == 1 && !spinnerShown(); }, 5));
  EXPECT_EQ(std::dynamic_pointer_cast<SwipeViewController>(top()), nullptr);
  // Beyond the missing pay screen, no order may be left prepared for a policy the user walked away
  // from.
  EXPECT_FALSE(handedOrder());
}

// The server carries out the commit but its answer never arrives, so the client cannot know the
// result. It must show the timeout screen, not a failure, and must not send again, since a second
// commit would charge the card twice.
TEST_F(InsuranceTest, APolicyCommitWhoseAnswerIsLostIsNeitherShownAsFailedNorSentAgain) {
  startBox();
  server->script("commitTransaction", Scripted::dropAfterProcessing(), 1);
  auto screen = dates(product("INS001"));
  screen->buttonSelected();
  ASSERT_TRUE(screen->nextButton()->tap());
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }));
  RunLoop::main().advance(1);
  auto swipe = std::dynamic_pointer_cast<SwipeViewController>(top());
  // The card can be read only once the reader is armed, which happens some time after the pay
  // screen appears.
  ASSERT_TRUE(pump([&] { return box->isArmed(); }, 10));
  ASSERT_TRUE(box->swipe());
  ASSERT_TRUE(pump([&] { return !swipe->track().empty(); }, 10));
  auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(swipe->passwordTextField()->inputView());
  ASSERT_TRUE(keypad);
  // Turns each character into the digit its key stands for: '1' - '0' = 1.
  for (char c : std::string("123456")) swipe->keyboadView(*keypad, c - '0');
  ASSERT_TRUE(swipe->doneButton()->tap());
  ASSERT_TRUE(pump([&] { return top()->className() == SwipeTimeOutViewController::kClassName; }, 20));
  // A long wait on the timeout screen, so that a delayed resend or a change of screen would show
  // up in the checks below.
  RunLoop::main().advance(70);
  EXPECT_EQ(top()->className(), SwipeTimeOutViewController::kClassName);
  EXPECT_EQ(calls("commitTransaction"), 1u);
  // The call count covers what was sent and this what the server carried out; both must be one.
  EXPECT_EQ(commits().size(), 1u);
  EXPECT_TRUE(receipts.empty());
}

// The same choice in the sheet opens the dialler on a device that can call and an explaining alert
// on one that cannot.
TEST_F(InsuranceTest, TheServicePhoneIsCalledWhereThePhoneCanAndExplainedWhereItCannot) {
  auto form = show(InsuranceNewBillViewController::initwithInsuranceInfo(product("INS001")));
  auto& opener = platform::UrlOpener::shared();
  // The opener is shared by the whole process, so its setting is remembered here and put back at
  // the end for the tests that follow.
  const bool couldCall = opener.openableSchemes().count("tel") > 0;
  for (bool canCall : {true, false}) {
    SCOPED_TRACE(canCall ? "a phone" : "no phone");
    opener.setOpenable("tel", canCall);
    // The list of opened addresses goes on growing, so the checks compare it with its length
    // before this case.
    const size_t opened = opener.opened().size();
    ASSERT_TRUE(form->telButton()->tap());
    ASSERT_TRUE(inspector().topSheet());
    EXPECT_EQ(inspector().topSheet()->title(), key("Ins_Description_Tel"));
    ASSERT_TRUE(inspector().chooseInSheet(key("Call")).isOk());
    if (canCall) {
      ASSERT_EQ(opener.opened().size(), opened + 1);
      EXPECT_EQ(opener.opened().back(), "tel:" + key("Ins_Description_Tel"));
      EXPECT_FALSE(inspector().topAlert());
    } else {
      auto alert = inspector().topAlert();
      ASSERT_TRUE(alert);
      EXPECT_EQ(alert->title(), key("ServicePhone") + key("BuyPhoneNumberText"));
      EXPECT_EQ(alert->message(), key("NoPhone"));
      ASSERT_TRUE(inspector().answerAlert(key("Know")).isOk());
    }
  }
  // Cancel calls nobody.
  const size_t opened = opener.opened().size();
  ASSERT_TRUE(form->telButton()->tap());
  ASSERT_TRUE(inspector().chooseInSheet(key("Cancel")).isOk());
  EXPECT_EQ(opener.opened().size(), opened);
  opener.setOpenable("tel", couldCall);
}

// Guards the layout of a list row: a long name grows to at most two lines, and whatever stands
// below it moves down by that much.
TEST(InsuranceDisplayViewTest, ALongNameTakesTwoLinesAndPushesThePricesAndTheDescriptionDown) {
  auto shortName = InsuranceDisplayView::initWithWillShowLine(true, true);
  // The description is set before the title, so setting the title has to lay out again what
  // already stands beneath it.
  shortName->setDescription("家庭财产综合保障");
  shortName->setTitle("家财险");
  auto longName = InsuranceDisplayView::initWithWillShowLine(true, true);
  longName->setDescription("家庭财产综合保障");
  longName->setTitle("一年期家庭财产综合保险升级版含盗抢及水管爆裂责任再加上很多很多附加条款");
  EXPECT_GT(longName->titleLabel()->frame().height, shortName->titleLabel()->frame().height);
  // The added 1 allows for rounding in the text measurement; a third line would go well past it.
  EXPECT_LE(longName->titleLabel()->frame().height, 2 * shortName->titleLabel()->frame().height + 1);
  EXPECT_GT(longName->priceLabel()->frame().y, shortName->priceLabel()->frame().y);
  // The former price stands on the same line as the current one and has to move with it.
  EXPECT_EQ(longName->originPriceLabel()->frame().y, longName->priceLabel()->frame().y);
  EXPECT_GT(longName->descriptionLabel()->frame().y, longName->priceLabel()->frame().y);
  // Without promotion mode there is nothing to strike through or promote.
  auto plain = InsuranceDisplayView::initWithWillShowLine(false, false);
  // Both setters are called although their labels were not created, so they have to cope with a
  // missing label.
  plain->setOriginPrice("150.00");
  plain->setPromoteDescription("限时");
  EXPECT_FALSE(plain->originPriceLabel());
  EXPECT_FALSE(plain->promoteLabel());
  EXPECT_FALSE(plain->bottomLine());
}

}  // namespace
}  // namespace nvx
