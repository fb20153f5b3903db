// The start of a group collection: what home opens, the account it shows or asks for, and the
// checks of Start in their order against the server's limits, up to the new group.
#include <gtest/gtest.h>

#include "app/ui/CustomTableView.h"
#include "collect/testing/CollectTestFixture.h"

namespace nvx {
namespace {

using platform::Json;

class ReceivableInfoViewControllerTest : public testing::CollectTestFixture {
 protected:
  void setLimits(const char* payAmount, const char* minAmount) {
    auto lock = server->lock();
    transferState().busMaxAmount["B00002"] =
        Json::array({Json::object({{"payAmount", payAmount}, {"minAmount", minAmount}})});
  }
};

TEST_F(ReceivableInfoViewControllerTest, HomesEntryShowsTheAccountMaskedAndOnePayer) {
  auto start = openStart();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->title(), "AA分账");
  EXPECT_EQ(start->amountField()->text(), "");
  EXPECT_EQ(start->payersField()->text(), "1");
  // The last account of the list, its third group of four masked.
  // A 19-digit number: the four characters that start nine before the end.
  EXPECT_EQ(start->cardLine()->text(), "6222 0212 3456****0 123");
  EXPECT_EQ(start->nameLine()->text(), "张三-中国工商银行");
  EXPECT_EQ(ReceivableInfoViewController::handelAccount("6222021234567890"), "6222 0212 **** 7890");
  EXPECT_EQ(ReceivableInfoViewController::handelAccount("62220"), "6222 0");
  EXPECT_EQ(ReceivableInfoViewController::handelAccount(""), "");
  // The addresses name the user and the token first.
  auto accounts = lastRequestTo("getKTWAccounts");
  ASSERT_TRUE(accounts);
  EXPECT_EQ(accounts->path, "/iphone/getKTWAccounts/13800000000.json");
  EXPECT_EQ(accounts->query.rfind("userToken=token-1&uid=", 0), 0u) << accounts->query;
}

TEST_F(ReceivableInfoViewControllerTest, StartChecksEachSharesLimitsInOrderThenMakesTheGroup) {
  setLimits("100.00", "1.00");
  struct Case {
    const char* name;
    const char* total;
    const char* payers;
    std::string prompt;  // empty: the group is made
    const char* minimum = "1.00";
  };
  const std::vector<Case> cases = {
      {"no payers", "10.00", "", L("Error_InputReceiversCounts")},
      {"one fen above the maximum per payer", "200.02", "2", "每人收账金额不能超过100.00元"},
      {"unrounded share above the maximum", "300.01", "3", "每人收账金额不能超过100.00元"},
      {"shares at the minimum", "2.00", "2", "每人收账金额须大于1.00元"},
      {"no total: nothing to share", "", "3", "每人收账金额须大于1.00元"},
      {"shares exactly at the maximum", "200.00", "2", ""},
      {"shares one fen above the minimum", "2.02", "2", ""},
      // Half a fen above the minimum rounds up to one fen above it, whatever binary fraction the
      // total would be (2.01 / 2 falls just below 1.005, 6.03 / 6 and 10.05 / 10 just above).
      {"shares half a fen above the minimum", "2.01", "2", ""},
      {"six shares half a fen above the minimum", "6.03", "6", ""},
      {"ten shares half a fen above the minimum", "10.05", "10", ""},
      {"shares less than half a fen above the minimum", "3.01", "3", "每人收账金额须大于1.00元"},
      {"shares one and a half fen above the minimum", "2.03", "2", ""},
      {"a total still being typed", "100", "2", ""},
      {"a share rounded to the fen above the minimum", "3.02", "3", ""},
      // A minimum that single precision reads below the same share.
      {"shares at a minimum of 0.10", "0.20", "2", "每人收账金额须大于0.10元", "0.10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setLimits("100.00", c.minimum);
    auto start = openStart();
    ASSERT_TRUE(start);
    const size_t before = calls("addKTWGroup");
    start->payersField()->setText(c.payers);
    // Start is tapped while the total is still being typed.
    ASSERT_TRUE(start->amountField()->becomeFirstResponder());
    start->amountField()->setText(c.total);
    ASSERT_TRUE(inspector().tap(L("StartReceive")).isOk());
    // The checks answer at once; the prompt is up before any reply.
    const auto shown = prompt();
    idle();
    if (!c.prompt.empty()) {
      EXPECT_EQ(shown, c.prompt);
      EXPECT_EQ(calls("addKTWGroup"), before);
      EXPECT_EQ(top(), start);
    } else {
      EXPECT_EQ(calls("addKTWGroup"), before + 1);
      auto group = std::dynamic_pointer_cast<ReceivableViewController>(top());
      ASSERT_TRUE(group);
      EXPECT_EQ(group->entries().size(), static_cast<size_t>(std::atoi(c.payers)));
      EXPECT_EQ(group->item().iid, start->item().iid);
      EXPECT_EQ(group->totalMoneys(), 10000);
      auto form = lastRequestTo("addKTWGroup");
      ASSERT_TRUE(form);
      EXPECT_EQ(lastFieldNames("addKTWGroup"),
                (std::vector<std::string>{"uid", "vercode", "userToken", "groupName", "cardId", "totalAmount",
                                          "defaultItems"}));
      // The total as the field holds it, the payers likewise.
      std::map<std::string, std::string> sent(form->formFields.begin(), form->formFields.end());
      EXPECT_EQ(sent["totalAmount"], c.total);
      EXPECT_EQ(sent["defaultItems"], c.payers);
    }
    services->navigation->popToRoot(false);
    platform::ui::AlertView::dismissAll();
    settle();
  }
}

TEST_F(ReceivableInfoViewControllerTest, TheCreateReplySaysWhatCameBackOrOpensTheGroupItMade) {
  setLimits("100.00", "1.00");
  using Scripted = standin::MainApiStandin::Scripted;
  struct Case {
    const char* name;
    Scripted reply;
    std::string prompt;  // empty: the group screen opens
  };
  const std::vector<Case> cases = {
      {"0000 without data", Scripted::successWithoutData(), L("ReturnDataIsNil")},
      {"not a list", Scripted::success(Json::object({{"groupId", "G9"}})), L("Error_Data")},
      {"an item whose amount is no money",
       Scripted::success(Json::array({Json::object({{"groupId", "G9"}, {"itemId", "I1"}, {"amount", "abc"}}),
                                      Json::object({{"groupId", "G9"}, {"itemId", "I2"}, {"amount", "5.00"}})})),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto start = openStart();
    ASSERT_TRUE(start);
    server->script("addKTWGroup", c.reply, 1);
    start->amountField()->setText("10.00");
    start->payersField()->setText("2");
    ASSERT_TRUE(inspector().tap(L("StartReceive")).isOk());
    const auto shown = outcome(start);
    if (!c.prompt.empty()) {
      EXPECT_EQ(shown, c.prompt);
      EXPECT_EQ(top(), start);
    } else {
      auto group = std::dynamic_pointer_cast<ReceivableViewController>(top());
      ASSERT_TRUE(group);
      EXPECT_EQ(group->item().iid, "G9");
    }
    idle();
    services->navigation->popToRoot(false);
    platform::ui::AlertView::dismissAll();
    settle();
  }
}

TEST_F(ReceivableInfoViewControllerTest, TheFormRisesWhileAFieldIsEditedAndComesBackWhenTheKeyboardGoes) {
  auto start = openStart();
  ASSERT_TRUE(start);
  const platform::ui::Point lifted{0, ReceivableInfoViewController::kEditingOffset};
  ASSERT_TRUE(start->amountField()->becomeFirstResponder());
  EXPECT_EQ(start->table()->contentOffset(), lifted);
  // From one field to the other the keyboard stays, and so does the form.
  ASSERT_TRUE(start->payersField()->becomeFirstResponder());
  settle();
  EXPECT_EQ(start->table()->contentOffset(), lifted);
  auto table = std::dynamic_pointer_cast<CustomTableView>(start->table());
  ASSERT_TRUE(table);
  table->touchesBegan({160, 300});
  table->touchesEnded({160, 300});
  settle();
  EXPECT_EQ(start->table()->contentOffset(), (platform::ui::Point{0, 0}));
}

TEST_F(ReceivableInfoViewControllerTest, WithoutAnAccountEveryShowingAsksAndStartRefuses) {
  {
    auto lock = server->lock();
    collectState().accounts.clear();
  }
  auto start = openStart();
  ASSERT_TRUE(start);
  auto alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), L("SettingAccountTip"));
  ASSERT_TRUE(inspector().answerAlert(L("Cancel")).isOk());
  start->amountField()->setText("10.00");
  ASSERT_TRUE(inspector().tap(L("StartReceive")).isOk());
  EXPECT_EQ(prompt(), L("Error_SetReceivableAccount"));
  EXPECT_EQ(calls("addKTWGroup"), 0u);
  // Shown again: asked again.
  start->viewWillAppear(false);
  idle();
  ASSERT_TRUE(platform::ui::AlertView::top());
  EXPECT_EQ(platform::ui::AlertView::top()->message(), L("SettingAccountTip"));
}

TEST_F(ReceivableInfoViewControllerTest, ALimitsFailureAnsweredUnderTheSetAccountAlertIsStillTold) {
  // The limits and the account are asked side by side; the account's answer (none yet) may come
  // first and bring its alert up. The limits' failure, answered after it, is told all the same.
  {
    auto lock = server->lock();
    collectState().accounts.clear();
  }
  auto refused = standin::MainApiStandin::Scripted::error("9999", "限额查询失败");
  refused.held = true;
  server->script("getBusMaxAmount", refused, 1);
  auto start = openStart();
  ASSERT_TRUE(start);
  ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
  auto alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), L("SettingAccountTip"));
  server->http().releaseHeld();
  ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), "限额查询失败");
  // The alert stays for the user to answer.
  EXPECT_EQ(platform::ui::AlertView::top(), alert);
}

TEST_F(ReceivableInfoViewControllerTest, ATouchOnTheFormClosesEitherKeyboard) {
  auto start = openStart();
  ASSERT_TRUE(start);
  const auto tables = inspector().findAll(
      [](const platform::ui::View& view) { return dynamic_cast<const CustomTableView*>(&view) != nullptr; });
  ASSERT_EQ(tables.size(), 1u);
  auto table = std::static_pointer_cast<CustomTableView>(tables.front());
  for (const auto& field : {start->amountField(), start->payersField()}) {
    ASSERT_TRUE(field->becomeFirstResponder());
    table->touchesBegan({160, 300});
    table->touchesEnded({160, 300});
    EXPECT_FALSE(field->isFirstResponder()) << field->placeholder();
  }
}

TEST_F(ReceivableInfoViewControllerTest, ThePayersFieldHoldsOneToTen) {
  auto start = openStart();
  ASSERT_TRUE(start);
  start->payersField()->setText("");
  struct Case {
    const char* typed;
    const char* held;
  };
  for (const Case& c : std::vector<Case>{{"0", ""}, {"1", "1"}, {"10", "10"}}) {
    start->payersField()->setText("");
    ASSERT_TRUE(inspector().type(*start->payersField(), c.typed).isOk());
    EXPECT_EQ(start->payersField()->text(), c.held) << c.typed;
  }
  start->payersField()->setText("1");
  ASSERT_TRUE(inspector().type(*start->payersField(), "1").isOk());
  EXPECT_EQ(start->payersField()->text(), "1");  // 11 refused
}

}  // namespace
}  // namespace nvx
