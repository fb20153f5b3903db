/*
 * Plays the cart screen through taps, typing and alert answers, then checks what the rows and
 * footer show, what the shared cart holds and what the order screen receives. A test first fills
 * the cart through the add helper, then opens the screen and keeps it in the screen member, which
 * the row, list and total helpers read. Because the screen works on the same shared cart the tests
 * fill, edits made on either side can be checked on the other. Money is given in fen and shown in
 * yuan, so 1980 reads as 19.80.
 */
#include "mall/MallCartInfoViewController.h"

#include <gtest/gtest.h>

#include "core/session/User.h"
#include "core/text/MoneyFormat.h"
#include "mall/MallCartManagement.h"
#include "mall/NVXBadgeItem.h"
#include "mall/testing/MallScreenFixture.h"
#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using platform::Json;

// Sale and list price start out equal, and a null limit leaves the limitNumber key out altogether,
// which stands for a product without a purchase limit.
Json cartProduct(const Json& id, int64_t fen, const Json& limit = nullptr) {
  Json p = Json::object({{"id", id}, {"title", "商品" + platform::json::asText(id).value_or("")}, {"salePrice", fen},
                         {"costPrice", fen}, {"thumbnail", ""}});
  if (!limit.is_null()) p["limitNumber"] = limit;
  return p;
}

class MallCartInfoViewControllerTest : public testing::MallScreenFixture {
 protected:
  MallCartManagement& cart() { return MallCartManagement::shareCart(); }
  // A failed assertion here ends only this helper, not the test that called it. The default modes
  // 0 and 1 are what the orders below expect as their supportPay.
  void add(const Json& product, const std::string& sku, int count, const Json& modes = Json::array({0, 1})) {
    ASSERT_TRUE(cart().addMallCart(product, sku, count, "颜色：蓝  ", modes).isOk());
  }
  std::shared_ptr<MallCartInfoViewController> openCart() { return show(MallCartInfoViewController::create()); }

  // Reads through the screen member, so the screen must have been opened and assigned first; the
  // list is null once the last item has been deleted.
  std::shared_ptr<MallCartInfoView> list() const { return screen->mallCartInfoView(); }
  std::shared_ptr<MallInfoCell> row(int i) const { return list()->cellAt(i); }
  void tapSelect(int i) { tapOk(*row(i)->selectButton()); }
  void tapSelectAll() {
    settle();
    ASSERT_TRUE(inspector().tapTag(MallCartInfoView::kSelectAllTag).isOk());
  }
  std::string total() const { return list()->totalLabel()->text(); }
  bool payEnabled() const { return list()->payButton()->isEnabled(); }

  // The cart opened with one item at 990 fen and two of a product at that sale price (null: one
  // without a sale price) and no list price, all selected.
  void openWithASecondPrice(const Json& price) {
    // The price tables call this once per case. Without the clearing, the second round would find
    // products 7 and 8 already in the cart and only raise their counts, keeping the earlier case's
    // price.
    cart().clearAll();
    add(cartProduct(7, 990), "31", 1);
    Json odd = cartProduct(8, 0);
    // The builder set a list price of 0; erasing it leaves the sale price as the only price in the
    // record, so no other figure can stand in for it.
    odd.erase("costPrice");
    if (price.is_null()) {
      odd.erase("salePrice");
    } else {
      odd["salePrice"] = price;
    }
    // Two pieces make a wrong price visible in the sum: at 1990 fen the selected total is 990 + 2
    // × 1990 = 4970.
    add(odd, "40", 2);
    screen = openCart();
    tapSelectAll();
  }

  std::shared_ptr<MallCartInfoViewController> screen;
};

// New items enter the cart selected, so the unchecked rows right after opening prove that the
// screen deselected them. The sums that follow are 2 × 990 = 1980 for the first row, then 1980 +
// 1500 + 3 × 1 = 3483 for all three.
TEST_F(MallCartInfoViewControllerTest, OpeningDeselectsEveryItemAndSelectingCountsWholeFen) {
  add(cartProduct(7, 990), "31", 2);
  add(cartProduct(8, 1500), "40", 1);
  add(cartProduct(9, 1), "50", 3);
  screen = openCart();
  EXPECT_EQ(screen->title(), platform::Strings::localized("Mall_Cart"));
  EXPECT_EQ(cart().mallSourceId(), "1001");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(row(i)->removeImageView()->isHidden()) << "unchecked " << i;
  EXPECT_EQ(total(), "￥0.00元");
  EXPECT_FALSE(payEnabled());
  // 2 + 1 + 3 pieces: the header counts the whole cart, although nothing is selected at this
  // point.
  EXPECT_TRUE(inspector().byText("6")) << "the header's quantity";

  tapSelect(0);
  EXPECT_EQ(total(), "￥19.80元");
  EXPECT_TRUE(payEnabled());
  EXPECT_TRUE(row(0)->removeImageView()->isHidden());

  tapSelectAll();
  EXPECT_EQ(total(), "￥34.83元");
  EXPECT_TRUE(list()->selectAllMark()->isHidden());
  // Unchecking the 1500 fen row must also take back the select-all mark, leaving 3483 - 1500 =
  // 1983.
  tapSelect(1);
  EXPECT_FALSE(list()->selectAllMark()->isHidden()) << "not every item is selected again";
  EXPECT_EQ(total(), "￥19.83元");
  tapSelect(1);
  EXPECT_TRUE(list()->selectAllMark()->isHidden()) << "every row checked by hand";
  // With everything already selected, the same button deselects all rows.
  tapSelectAll();
  EXPECT_EQ(total(), "￥0.00元");
  EXPECT_FALSE(payEnabled());
}

// Rows are told apart by product and SKU together, so 31 and 32 of product 7 stay two rows with
// separate selection: 990 + 3 × 990 = 3960 fen for 4 pieces.
TEST_F(MallCartInfoViewControllerTest, TwoSkusOfOneProductBothCount) {
  add(cartProduct(7, 990), "31", 1);
  add(cartProduct(7, 990), "32", 3);
  screen = openCart();
  tapSelect(0);
  tapSelect(1);
  EXPECT_EQ(total(), "￥39.60元");
  EXPECT_EQ(cart().currentCount(), 4);
  EXPECT_TRUE(list()->selectAllMark()->isHidden());
  tapOk(platform::Strings::localized("Mall_Cart_Caculate"));
  ASSERT_TRUE(awaitReply([&] { return !orders().empty(); }));
  // Both rows are covered by a single request, not one request for each row.
  EXPECT_EQ(mallCalls("payModes"), 1u);
  EXPECT_EQ(lastMallRequest().queryFields.front().second, "7,7") << "the product of each selected item";
  // Quantities and the amount travel as text, while prices and SKUs travel as numbers, even though
  // the cart stores the SKU as the text "31".
  EXPECT_EQ(orders().back()->postDic,
            Json::parse(R"({"items": [{"number": "1", "factPrice": 990, "skuId": 31},
                                      {"number": "3", "factPrice": 990, "skuId": 32}],
                            "amount": "3960.00", "number": "4", "supportPay": [0, 1]})"));
  EXPECT_EQ(orders().back()->fromCart, true);
}

// The footer adds up what the rows show: a price the client cannot read makes the total one it
// cannot state, never a figure that leaves the item out.
TEST_F(MallCartInfoViewControllerTest, TheTotalIsWhatTheRowsShowAndNeverAFigureForAnUnreadablePrice) {
  // The row text is the price of one piece, the total covers both items. For 990.5 the row rounds
  // to 991, and the footer multiplies that rounded price: 990 + 2 × 991 = 2972, not 2971.
  struct Case {
    Json price;
    std::string row;
    std::string total;
  };
  const Case cases[] = {
      {"1990.00", "￥19.90元", "￥49.70元"},
      {990.5, "￥9.91元", "￥29.72元"},  // a fraction of a fen shown rounded, counted as shown
      {"abc", text::kUnreadableAmount, text::kUnreadableAmount},
      {true, text::kUnreadableAmount, text::kUnreadableAmount},
      {nullptr, "￥0.00元", "￥9.90元"},  // a price the record leaves out counts 0, as the rows read it
  };
  for (const Case& c : cases) {
    openWithASecondPrice(c.price);
    EXPECT_TRUE(inspector().byText(c.row)) << "the row shows " << c.row;
    EXPECT_EQ(total(), c.total) << c.price;
  }
}

// The order handed on states no amount the cart cannot read: the item keeps its price as it
// stands, and the goods' amount is left out rather than a figure that leaves the item out. Every
// readable price goes on in whole fen, as before.
TEST_F(MallCartInfoViewControllerTest, TheOrderHandedOnCarriesNoFigureForAPriceTheCartCannotRead) {
  // Ordering is stricter than showing: 990.5 has a rounded figure in the footer but yields no
  // amount here. In such cases factPrice keeps the JSON type and value of the record, so true
  // stays a boolean and "abc" a string.
  struct Case {
    Json price;      // the second item's sale price (null: none)
    Json factPrice;  // as the order carries it
    Json amount;     // the goods' amount handed on (null: none)
  };
  const Case cases[] = {
      {"1990.00", 1990, "4970.00"},
      {nullptr, 0, "990.00"},  // a price the record leaves out counts 0, as its row shows it
      {"abc", "abc", nullptr},
      {true, true, nullptr},
      {990.5, 990.5, nullptr},  // a fraction of a fen: no whole fen to order at
      {-100, -100, nullptr},
      {"10000000001", "10000000001", nullptr},  // beyond any price
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price.dump());
    // The wait below ends as soon as any order screen exists, so one left from the previous case
    // would satisfy it too early.
    orders().clear();
    openWithASecondPrice(c.price);
    tapOk(platform::Strings::localized("Mall_Cart_Caculate"));
    ASSERT_TRUE(awaitReply([&] { return !orders().empty(); }));
    Json expected = Json::object({{"items", Json::array({Json::object({{"number", "1"}, {"factPrice", 990}, {"skuId", 31}}),
                                                          Json::object({{"number", "2"}, {"factPrice", c.factPrice}, {"skuId", 40}})})}});
    // The key itself must be absent: an object with a null amount would not compare equal to one
    // without it.
    if (!c.amount.is_null()) {
      expected["amount"] = c.amount;
    }
    expected["number"] = "3";
    expected["supportPay"] = Json::array({0, 1});
    EXPECT_EQ(orders().back()->postDic, expected);
    // Leaves the order and cart screens, so the next case opens its cart from the root again.
    services->navigation->popToRoot(false);
    settle();
  }
}

// The limit is 2 and the cart starts at 1. Typing 3 is stored at once, and the limit is enforced
// only when the field loses focus, so the cart can hold a count over the limit for a while; the
// pay action therefore has its own check.
TEST_F(MallCartInfoViewControllerTest, EditModeWritesEachKeystrokeAndKeepsTheLimitPromptFocused) {
  add(cartProduct(7, 990, 2), "31", 1);
  screen = openCart();
  tapOk(platform::Strings::localized("Mall_Address_Edit"));
  EXPECT_TRUE(screen->isEditingCart());
  EXPECT_TRUE(inspector().byText(platform::Strings::localized("Mall_Complete_Short")));
  auto back = std::dynamic_pointer_cast<platform::ui::Button>(screen->navigationItem().leftBarButtonItem()->customView());
  ASSERT_TRUE(back);
  // Going back is blocked while editing and allowed again once the edit is completed.
  EXPECT_FALSE(back->isEnabled());

  auto field = row(0)->countField();
  EXPECT_EQ(field->text(), "1");
  ASSERT_TRUE(inspector().type(*field, "").isOk());
  ASSERT_TRUE(field->deleteBackward());
  // An emptied field is stored as 0 and the row stays in the cart, so the user can go on typing a
  // new number.
  EXPECT_EQ(cart().countForMallAtIndex(0), 0) << "written at once";
  ASSERT_TRUE(inspector().type(*field, "0").isOk());
  EXPECT_EQ(field->text(), "") << "no leading 0";
  ASSERT_TRUE(inspector().type(*field, "3").isOk());
  EXPECT_EQ(cart().countForMallAtIndex(0), 3);
  settle();
  field->resignFirstResponder();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(prompt(), "本商品限购2件，请重新输入");
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_EQ(cart().countForMallAtIndex(0), 3) << "kept until the user corrects it";

  // Cleared and ended: 1 in the field and the cart.
  ASSERT_TRUE(field->deleteBackward());
  // Ending an empty field puts 1 back, so the edit does not leave a row with count 0.
  field->resignFirstResponder();
  EXPECT_EQ(field->text(), "1");
  EXPECT_EQ(cart().countForMallAtIndex(0), 1);

  tapOk(platform::Strings::localized("Mall_Complete_Short"));
  EXPECT_TRUE(back->isEnabled());
}

// The checks run in order: something is selected, each count is within its limit, and only then is
// the mall asked for pay modes.
TEST_F(MallCartInfoViewControllerTest, PayChecksSelectionAndLimitsFirst) {
  add(cartProduct(7, 990, 2), "31", 3);
  screen = openCart();
  settle();
  // Called directly because the pay button is disabled while nothing is selected, so a tap could
  // not reach this check.
  list()->toPay();
  EXPECT_EQ(prompt(), "请选择需要支付商品");
  tapSelect(0);
  settle();
  tapOk(platform::Strings::localized("Mall_Cart_Caculate"));
  EXPECT_EQ(prompt(), "超出限购数量，请重新编辑");
  // The count of 3 against a limit of 2 stops the payment before any request goes out.
  EXPECT_EQ(mallCalls("payModes"), 0u);

  // A refusal of the pay modes is shown and the cart stays.
  ASSERT_TRUE(cart().changeCountForMallCart(cart().allMallCarts()[0], 2));
  // The count is now 2, exactly the limit, which is allowed; so this time the request is sent and
  // the refusal comes from the mall.
  mall->scriptError("payModes", "3001", "商品已下架");
  settle();
  tapOk(platform::Strings::localized("Mall_Cart_Caculate"));
  ASSERT_TRUE(awaitReply([&] { return prompt() == "商品已下架"; }));
  EXPECT_EQ(top(), screen);
  EXPECT_TRUE(orders().empty());
}

// Each pass deletes one row. The first pass also answers the alert with cancel, to show that the
// row is removed only after the confirmation.
TEST_F(MallCartInfoViewControllerTest, DeletingTheLastItemShowsTheEmptyView) {
  add(cartProduct(7, 990), "31", 1);
  add(cartProduct(8, 990), "40", 1);
  screen = openCart();
  tapOk(platform::Strings::localized("Mall_Address_Edit"));
  for (int left = 2; left > 0; --left) {
    auto del = std::dynamic_pointer_cast<platform::ui::Button>(inspector().byText(platform::Strings::localized("Mall_Address_Del")));
    ASSERT_TRUE(del);
    tapOk(*del);
    ASSERT_TRUE(inspector().topAlert());
    EXPECT_EQ(inspector().topAlert()->message(), "确认删除商品？");
    if (left == 2) {
      ASSERT_TRUE(inspector().answerAlert("取消").isOk());
      EXPECT_EQ(cart().count(), 2);
      // Looked up again after the cancelled alert instead of reusing the button found earlier.
      del = std::dynamic_pointer_cast<platform::ui::Button>(inspector().byText(platform::Strings::localized("Mall_Address_Del")));
      tapOk(*del);
    }
    ASSERT_TRUE(inspector().answerAlert("确认").isOk());
    EXPECT_EQ(cart().count(), left - 1);
  }
  // An empty cart drops the list and the edit button and leaves edit mode, since there is nothing
  // left to edit.
  EXPECT_FALSE(screen->mallCartInfoView());
  EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
  EXPECT_TRUE(inspector().byText(platform::Strings::localized("Mall_Cart_Empty")));
  EXPECT_FALSE(screen->isEditingCart());

  // From the mall index nothing is there to go back to.
  tapOk(platform::Strings::localized("Mall_Cart_Other_See"));
  EXPECT_EQ(top(), screen);
}

// The stack is specials, product detail, cart. The button must pass over the product detail and
// land on the specials, not merely go back one screen.
TEST_F(MallCartInfoViewControllerTest, OtherGoodsLeadBackToTheWeeklySpecials) {
  auto specials = std::make_shared<testing::NamedTestScreen>("WeekCouponViewController");
  show(specials);
  show(std::make_shared<testing::NamedTestScreen>("MallProductDetailViewController"));
  screen = openCart();
  tapOk(platform::Strings::localized("Mall_Cart_Other_See"));
  EXPECT_EQ(top(), specials);
}

// The badge gets the number of rows, not of pieces; both rows have a count of 1, so trim keeps
// them. The picture form switches between an empty and a full cart, while the text form shows the
// number and hides it at 0.
TEST_F(MallCartInfoViewControllerTest, TheBadgeShowsWhetherTheCartHoldsRows) {
  int taps = 0;
  auto badge = NVXBadgeItem::initWithMallImageTarget([&] { ++taps; });
  EXPECT_EQ(badge->frame(), (platform::ui::Rect{0, 0, 25, 25}));
  EXPECT_EQ(badge->button()->image(platform::ui::ControlState::Normal)->name, NVXBadgeItem::kEmptyPicture);
  add(cartProduct(7, 990), "31", 1);
  add(cartProduct(7, 990), "32", 1);
  cart().trim();
  badge->setBadgeCount(cart().count());
  EXPECT_EQ(badge->button()->image(platform::ui::ControlState::Normal)->name, NVXBadgeItem::kFullPicture);
  EXPECT_EQ(badge->button()->image(platform::ui::ControlState::Highlighted)->name, NVXBadgeItem::kFullDownPicture);
  EXPECT_TRUE(badge->button()->tap());
  EXPECT_EQ(taps, 1);

  auto text = NVXBadgeItem::initWithTargetActionText([] {}, "购物车");
  text->setBadgeCount(2);
  EXPECT_TRUE(text->isCountShow());
  EXPECT_EQ(text->countLabel()->text(), "2");
  text->setBadgeCount(0);
  EXPECT_FALSE(text->isCountShow());
  EXPECT_EQ(text->button()->image(platform::ui::ControlState::Normal)->name, NVXBadgeItem::kEmptyPicture);
}

}  // namespace
}  // namespace nvx
