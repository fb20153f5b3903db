// The order screen's pay-mode and invoice choosers, opened from its rows as a user opens them.
#include <gtest/gtest.h>

#include "mall/MallPayModeViewController.h"
#include "mall/testing/MallOrderFixture.h"
#include "mall/MallScreens.h"

namespace nvx {
namespace {

using platform::Json;

// Opens the choosers through the order screen's own rows where the way there matters, and creates
// them directly where only the text field is under test.
class MallChoosersTest : public testing::MallOrderFixture {
 protected:
  // The order screen's rows can open the choosers only once their class names are registered.
  void SetUp() override {
    MallOrderFixture::SetUp();
    ScreenRegistry::shared().add(MallPayModeViewController::kClassName, [] { return MallPayModeViewController::create(); });
    ScreenRegistry::shared().add(MallInvoiceViewController::kClassName, [] { return MallInvoiceViewController::create(); });
  }

  // Taps the order row with this text and gives the screen then on top, or null if it is of
  // another type. EXPECT is used because a gtest ASSERT cannot stand in a function that returns a
  // value.
  template <class Screen>
  std::shared_ptr<Screen> openFrom(const std::string& rowText) {
    settle();
    auto tapped = inspector().tapCellWithText(rowText);
    EXPECT_TRUE(tapped.isOk()) << rowText << ": " << tapped.message();
    platform::RunLoop::main().advance(1);
    return std::dynamic_pointer_cast<Screen>(top());
  }

  static bool ticked(platform::ui::TableView& table, int section, int row) {
    auto cell = table.cellForRow({section, row});
    return cell && cell->accessoryType() == platform::ui::TableViewCellAccessoryType::Checkmark;
  }
};

TEST_F(MallChoosersTest, ThePayModesOfferedAreListedWithTheCurrentTickedAndTheTappedOneIsTheOrders) {
  auto order = openOrder(buyNow(1));
  order->setPayEntity([] {
    PayModesEntity e;
    // Number and text forms are mixed on purpose, and 5 is a code without a name of its own.
    e.payModes = Json::array({0, "2", 5});
    e.auoHuoDao = "送货上门后付款";
    return e;
  }());
  // Sets the current mode through the same callback the chooser uses, then waits until the spinner
  // is gone before tapping.
  order->fromWithPayModeNum(*order, Json("2"));
  ASSERT_TRUE(awaitReply([&] { return !spinnerShown(); }));
  // The order's row says 支付宝付款 while the chooser's says 支付宝支付, so the text found below is the
  // chooser's.
  auto chooser = openFrom<MallPayModeViewController>("支付宝付款");
  ASSERT_TRUE(chooser);
  auto& table = *chooser->tableView();
  ASSERT_EQ(chooser->numberOfRows(table, 0), 3);
  EXPECT_TRUE(inspector().byText("支付宝支付"));
  EXPECT_TRUE(inspector().byText("送货上门后付款"));
  EXPECT_FALSE(ticked(table, 0, 0));
  EXPECT_TRUE(ticked(table, 0, 1));
  EXPECT_FALSE(ticked(table, 0, 2)) << "a code the order names otherwise is listed as the mall sends it";

  ASSERT_TRUE(inspector().tapCell(table, {0, 0}).isOk());
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(top(), order);
  EXPECT_EQ(order->payMode(), 0);
  EXPECT_TRUE(inspector().byText("货到付款"));
}

TEST_F(MallChoosersTest, TheInvoiceTitleIsCheckedAndReportedAsTheOrderWillSendIt) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> taps;  // rows tapped before typing
    std::string company;
    const char* prompt;       // the save step's refusal, if any
    // Null where the save is refused; it is compared only in the branch without a prompt.
    const char* type;
    std::string title;
  };
  const std::string fifty(50, 'A');
  const std::string longName = std::string(50, 'A') + "B";
  // The company of 50 never taps the company row: typing the name is what selects it.
  const Case cases[] = {
      {"personal", {{0, 2}, {1, 1}}, "", nullptr, "0", ""},
      {"a company of 50", {{0, 2}}, fifty, nullptr, "0", fifty},
      {"a pasted 51", {{0, 2}}, longName, "单位名称不得大于50字", nullptr, ""},
      {"a company without a name", {{0, 2}, {1, 2}}, "", "请确认发票抬头", nullptr, ""},
      {"no invoice after a name", {{0, 2}}, "诺维萨", nullptr, "-1", ""},
  };
  for (const auto& c : cases) {
    auto order = openOrder(buyNow(1));
    auto chooser = openFrom<MallInvoiceViewController>("无需发票");
    ASSERT_TRUE(chooser) << c.name;
    auto& table = *chooser->tableView();
    EXPECT_TRUE(ticked(table, 0, 1));
    EXPECT_FALSE(chooser->companyField()->isEnabled());
    for (const auto& [section, row] : c.taps) ASSERT_TRUE(inspector().tapCell(table, {section, row}).isOk());
    if (!c.company.empty()) {
      EXPECT_TRUE(chooser->companyField()->isEnabled());
      // Setting the text directly goes round shouldChangeCharacters(), as the 51-character case
      // needs to reach the check in save(). The editing callbacks are then called by hand to
      // update the flags.
      chooser->companyField()->setText(c.company);
      chooser->didBeginEditing(*chooser->companyField());
      chooser->didEndEditing(*chooser->companyField());
    }
    // This tap must follow the typing, so it cannot be in the taps list. The name stays in the
    // field, yet the reported title must be empty.
    if (std::string(c.name) == "no invoice after a name") {
      ASSERT_TRUE(inspector().tapCell(table, {0, 1}).isOk());
    }
    chooser->save();
    if (c.prompt) {
      EXPECT_EQ(prompt(), c.prompt) << c.name;
      EXPECT_EQ(top(), chooser);
    } else {
      platform::RunLoop::main().advance(1);
      EXPECT_EQ(top(), order) << c.name;
      EXPECT_EQ(order->postDic()["invoiceType"], c.type) << c.name;
      EXPECT_EQ(order->postDic()["invoiceTitle"], c.title) << c.name;
    }
    // A refused case leaves the chooser open, so the stack is cleared before the next order.
    services->navigation->popToRoot(false);
    settle();
  }
}

// Starts at 49 characters: the 50th is allowed, the 51st refused, and deleting one from the full
// 50 allowed.
TEST_F(MallChoosersTest, TheCompanyFieldTakesNoFiftyFirstCharacterButAlwaysADeletion) {
  auto chooser = MallInvoiceViewController::create();
  chooser->setSelectedType("0");
  chooser->setSelectedTitle(std::string(49, 'A'));
  show(chooser);
  auto& field = *chooser->companyField();
  EXPECT_EQ(chooser->shouldChangeCharacters(field, {49, 0}, "汉"), true);
  field.setText(std::string(49, 'A') + "汉");
  EXPECT_EQ(chooser->shouldChangeCharacters(field, {50, 0}, "B"), false);
  EXPECT_EQ(chooser->shouldChangeCharacters(field, {49, 1}, ""), true);
}

TEST_F(MallChoosersTest, TheTableMovesUpWhileTheCompanyNameIsTypedAndBackAfter) {
  auto chooser = MallInvoiceViewController::create();
  chooser->setSelectedType("0");
  chooser->setSelectedTitle("");
  show(chooser);
  settle();
  auto& table = *chooser->tableView();
  const double rest = table.frame().y;
  auto& field = *chooser->companyField();
  // The reload runs cellForRow(), which enables the field and puts it into the table before it
  // takes the focus.
  table.reloadData();
  ASSERT_TRUE(field.becomeFirstResponder());
  // Long enough for the 0.2 second move to finish.
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(table.frame().y, rest - 150);
  field.setText("Acme");
  field.resignFirstResponder();
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(table.frame().y, rest);
  // Ending the edit with a name in the field makes the title a company's.
  EXPECT_TRUE(ticked(table, 1, 2));
}

}  // namespace
}  // namespace nvx
