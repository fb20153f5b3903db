/*
 * Drives the size-choosing screen as a user would, by tapping attribute values, typing a quantity
 * and pressing the action button, and checks the prompts, the requests sent to a scripted mall and
 * what is handed on. Choosing a value for every attribute triggers a SKU look-up, whose answer
 * decides what the two actions may do: adding to the cart or buying now. Each test must assign the
 * result of open() to the shared screen member before it uses the helpers that read it. Replies
 * arrive asynchronously, so tests wait for them or settle before they judge the outcome.
 */
#include "mall/MallChooseSizeViewController.h"

#include <gtest/gtest.h>

#include "core/session/User.h"
#include "core/text/MoneyFormat.h"
#include "mall/MallCartInfoViewController.h"
#include "mall/MallCartManagement.h"
#include "mall/testing/MallScreenFixture.h"
#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using platform::Json;

class MallChooseSizeViewControllerTest : public testing::MallScreenFixture {
 protected:
  // The product and the mode are set before the screen is shown, because tests read the title and
  // total straight after. With addToCart true the screen is titled 加入购物车, with false 立即购买.
  std::shared_ptr<MallChooseSizeViewController> open(bool addToCart, Json detail = shirt()) {
    auto screen = MallChooseSizeViewController::create();
    screen->setDetailDic(std::move(detail));
    screen->setIsFromCart(addToCart);
    return show(screen);
  }

  std::string field() const { return screen->countField()->text(); }
  // Returns an empty text when no label carries the tag, so a missing total fails the comparison
  // with the expected text instead of dereferencing null.
  std::string totalText() const {
    auto total = std::dynamic_pointer_cast<platform::ui::Label>(inspector().byTag(MallChooseSizeViewController::kTotalLabelTag));
    return total ? total->text() : "";
  }
  void typeCount(const std::string& text) { typeQuantity(*screen->countField(), text); }
  // Settles before the action and not after it, so the prompt read is the one this action raised.
  // An empty string stands for no prompt.
  std::string lastPromptAfter(const std::function<void()>& action) {
    settle();
    action();
    return prompt().value_or("");
  }

  std::shared_ptr<MallChooseSizeViewController> screen;
};

TEST_F(MallChooseSizeViewControllerTest, OneLookUpOnceEveryAttributeIsChosenWithTheLastValues) {
  screen = open(false);
  EXPECT_EQ(screen->title(), "立即购买");
  EXPECT_EQ(totalText(), "￥9.90元");
  EXPECT_FALSE(inspector().containingText("库存："));

  // 红 and then 蓝 belong to the same attribute, so the second tap replaces the first. The size is
  // still open, hence no request yet.
  choose({"红"}, false);
  choose({"蓝"}, false);
  EXPECT_EQ(mallCalls("productSku"), 0u);
  choose({"L"});
  EXPECT_EQ(mallCalls("productSku"), 1u);
  // These 22 characters run into the name of the next parameter, which pins the complete skuids
  // value: 12 for 蓝, 21 for L, and no trace of the earlier 红.
  EXPECT_EQ(lastMallRequest().query.substr(0, 22), "pId=7&skuids=12,21&ver");
  // Two different ids: skuId() on the screen is the joined ids of the chosen values, while
  // itemDic's skuId is the id the look-up answered with.
  EXPECT_EQ(screen->skuId(), "12,21");
  EXPECT_EQ(screen->skuNames(), "颜色：蓝  尺码：L  ");
  EXPECT_EQ(screen->itemDic()["skuId"], kBlueLSku);
  EXPECT_TRUE(inspector().byText("库存：3件"));

  // A choice changed after completion asks again.
  choose({"XL"});
  EXPECT_EQ(mallCalls("productSku"), 2u);
  EXPECT_EQ(screen->itemDic()["skuId"], kBlueXlSku);
  EXPECT_TRUE(inspector().byText("库存：10件"));
  // The chosen buttons keep their look across the reloads.
  auto blue = std::dynamic_pointer_cast<platform::ui::Button>(inspector().byText("蓝"));
  ASSERT_TRUE(blue);
  EXPECT_TRUE(blue->isSelected());
}

// Two kinds of refusal: red XL is a SKU without stock, red L is no SKU at all. The mode is flipped
// on the open screen so that both actions meet the same state.
TEST_F(MallChooseSizeViewControllerTest, SoldOutOrRefusedChoicesAreRefusedByBothActions) {
  screen = open(true);
  choose({"红", "XL"});
  EXPECT_EQ(prompt(), "商品暂无库存");
  EXPECT_FALSE(inspector().containingText("库存："));
  EXPECT_EQ(lastPromptAfter([&] { screen->addToCart(); }), "商品暂无库存");
  screen->setIsFromCart(false);
  EXPECT_EQ(lastPromptAfter([&] { screen->theNextStep(); }), "商品暂无库存");

  // No SKU for red L: the server's message, then the key is gone.
  settle();
  choose({"L"});
  EXPECT_EQ(prompt(), "该组合没有库存");
  EXPECT_FALSE(screen->skuId());
  // With the choice complete but its SKU refused, the two actions word it differently: buy-now
  // names the combination as out of stock, the cart asks for the options to be completed.
  EXPECT_EQ(lastPromptAfter([&] { screen->theNextStep(); }), "该组合没有库存");
  screen->setIsFromCart(true);
  EXPECT_EQ(lastPromptAfter([&] { screen->addToCart(); }), "请完善商品选项");
  EXPECT_EQ(MallCartManagement::shareCart().count(), 0);
}

// The reply succeeds and states a stock of 5 but has no id. Stock alone must not make the choice
// valid, as the cart would have no SKU to store.
TEST_F(MallChooseSizeViewControllerTest, ASkuReplyWithoutItsIdIsAFailedLookUp) {
  mall->addRoute("productSku", [](const standin::HttpStandin::Request&) {
    return standin::MallStandin::Answer::ok(Json::object({{"vStore", 5}}));
  });
  screen = open(true);
  choose({"蓝", "L"});
  EXPECT_FALSE(screen->skuId());
  EXPECT_FALSE(screen->itemDic().contains("skuId"));
  EXPECT_EQ(lastPromptAfter([&] { screen->addToCart(); }), "请完善商品选项");
  EXPECT_EQ(MallCartManagement::shareCart().count(), 0);
}

TEST_F(MallChooseSizeViewControllerTest, QuantityFieldTakesAtMostThreeDigitsWithoutALeadingZero) {
  screen = open(false);
  auto f = screen->countField();
  // Typing nothing starts the edit, and the deletion then removes the starting digit. Otherwise
  // the 3 typed next would be appended to it.
  ASSERT_TRUE(inspector().type(*f, "").isOk());
  f->deleteBackward();
  // Of the three characters, 0 is refused as a leading zero and a is no digit, which leaves 3.
  ASSERT_TRUE(inspector().type(*f, "0a3").isOk());
  EXPECT_EQ(field(), "3");
  // The total and the stored number are checked once the edit has ended: 3 × 9.90 = 29.70.
  f->resignFirstResponder();
  EXPECT_EQ(totalText(), "￥29.70元");
  EXPECT_EQ(screen->finalDic()["number"], "3");

  // A fourth character is refused and closes the keyboard.
  ASSERT_TRUE(inspector().type(*f, "99").isOk());
  EXPECT_EQ(field(), "399");
  (void)inspector().type(*f, "9");
  EXPECT_EQ(field(), "399");
  EXPECT_FALSE(f->isFirstResponder()) << "the keyboard went away";

  // Cleared and ended: 1 again.
  ASSERT_TRUE(inspector().type(*f, "").isOk());
  while (!f->text().empty()) f->deleteBackward();
  f->resignFirstResponder();
  EXPECT_EQ(field(), "1");
  EXPECT_EQ(totalText(), "￥9.90元");
}

// With a limit of 5 and a stock of 3, a quantity of 6 is refused for the limit, yet 4 is accepted
// although it exceeds the stock. Buy-now, by contrast, does check the stock.
TEST_F(MallChooseSizeViewControllerTest, AddToCartChecksLimitNotStockAndAddsAfterTheUserIsTold) {
  Json limited = shirt();
  limited["limitNumber"] = 5;
  screen = open(true, limited);
  EXPECT_EQ(screen->title(), "加入购物车");
  EXPECT_EQ(lastPromptAfter([&] { tapOk("确定"); }), "请完善商品选项");
  choose({"蓝", "L"});
  typeCount("6");
  settle();
  tapOk("确定");
  EXPECT_EQ(prompt(), "本商品限购5件，请重新输入");
  // The refusal puts the cursor back into the field so that the user can correct the number at
  // once.
  EXPECT_TRUE(screen->countField()->isFirstResponder());

  // Four of a stock of three: the cart takes them.
  typeCount("4");
  tapOk("确定");
  auto alert = inspector().topAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "成功加入购物车");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "去付款");
  ASSERT_TRUE(inspector().answerAlert("继续逛").isOk());
  EXPECT_NE(top(), screen) << "back to the product page";

  auto& cart = MallCartManagement::shareCart();
  ASSERT_EQ(cart.count(), 1);
  const Json item = cart.allMallCarts()[0];
  // The count and the SKU id are stored as strings, while limitNumber inside INFO stays a number.
  EXPECT_EQ(item["COUNT"], "4");
  EXPECT_EQ(item["SKU"], "31");
  EXPECT_EQ(item["SKU_STR"], "颜色：蓝  尺码：L  ");
  EXPECT_EQ(item["DELIVERY_TYPE"], Json::array({0, 1}));
  EXPECT_EQ(item["INFO"]["thumbnail"], "https://img.test/shirt.png");
  EXPECT_EQ(item["INFO"]["limitNumber"], 5);
  // INFO is a selection of the product's fields, not a copy of the whole reply: the thumbnail is
  // kept, the image list is not.
  EXPECT_FALSE(item["INFO"].contains("images"));
}

// The action itself has to end the edit, because that is when an empty field turns into 1. Without
// that step the cart would receive an empty quantity.
TEST_F(MallChooseSizeViewControllerTest, AnActionWhileTheFieldIsStillEditedTakesAnEmptyFieldAsOne) {
  screen = open(true);
  choose({"蓝", "L"});
  auto f = screen->countField();
  ASSERT_TRUE(inspector().type(*f, "").isOk());
  f->deleteBackward();
  ASSERT_TRUE(f->isFirstResponder());
  screen->addToCart();   // the action button's own action, the Done bar not used
  EXPECT_EQ(field(), "1");
  EXPECT_FALSE(f->isFirstResponder());
  ASSERT_TRUE(inspector().answerAlert("去付款").isOk());
  // Lets the navigation started by the alert's answer finish before the top screen is read.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(std::dynamic_pointer_cast<MallCartInfoViewController>(top()));
  EXPECT_EQ(MallCartManagement::shareCart().countForMallAtIndex(0), 1);
}

// Pins the order of the checks: options, then stock, then limit. A quantity of 4 breaks both the
// stock of 3 and the limit of 2, and the stock message wins. With XL in stock 10 times, 3 breaks
// just the limit.
TEST_F(MallChooseSizeViewControllerTest, BuyNowChecksInOrder) {
  Json limited = shirt();
  limited["limitNumber"] = 2;
  screen = open(false, limited);
  EXPECT_EQ(lastPromptAfter([&] { tapOk("下一步"); }), "请完善商品选项");
  choose({"蓝", "L"});   // stock 3
  typeCount("4");
  EXPECT_EQ(lastPromptAfter([&] { tapOk("下一步"); }), "购买数量大于库存");
  choose({"XL"});        // stock 10
  typeCount("3");
  EXPECT_EQ(lastPromptAfter([&] { tapOk("下一步"); }), "本商品限购2件，请重新输入");
  EXPECT_TRUE(screen->countField()->isFirstResponder());
  // A refused purchase stops before the pay modes are requested, so no order screen opens either.
  EXPECT_EQ(mallCalls("payModes"), 0u);
  EXPECT_TRUE(orders().empty());
}

TEST_F(MallChooseSizeViewControllerTest, BuyNowOpensTheOrderWithItsOneItemAndTheAmountInFen) {
  screen = open(false);
  choose({"蓝", "XL"});
  typeCount("3");
  tapOk("下一步");
  ASSERT_TRUE(awaitReply([&] { return !orders().empty(); }));
  // The closing ampersand is part of the comparison, so an id such as 71 or a second product would
  // fail it.
  EXPECT_EQ(lastMallRequest().query.substr(0, 13), "productIds=7&");
  auto order = orders().back();
  EXPECT_EQ(top(), order);
  EXPECT_EQ(order->fromCart, false);
  ASSERT_TRUE(order->payEntity);
  EXPECT_EQ(order->payEntity->payModes, Json::array({0, 1}));
  // Compares the whole dictionary, so an extra key fails too. The amount is 3 × 990 = 2970 fen
  // written with six decimals, and number is a string where skuId is an integer.
  EXPECT_EQ(order->postDic, Json::parse(R"({"number": "3",
      "items": [{"skuId": 32, "number": "3", "factPrice": 990, "limitNumber": "", "id": "7"}],
      "supportPay": [0, 1], "amount": "2970.000000"})"));
}

// Buy-now hands on no amount it cannot read: the item keeps the sale price as it stands and the
// goods' amount is left out, never the figure of a price counted 0; a readable price is "%f" of
// the fen, as always.
TEST_F(MallChooseSizeViewControllerTest, BuyNowStatesNoAmountForASalePriceItCannotRead) {
  struct Case {
    Json price;
    Json amount;  // null: none
  };
  const Case cases[] = {
      {"990.00", "1980.000000"},
      {"abc", nullptr},
      {true, nullptr},
      {990.5, nullptr},
      {-990, nullptr},
  };
  // The text "990.00" is readable and gives 2 × 990 = 1980. Plain words, a boolean, a fractional
  // number and a negative one are not accepted as a price.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price.dump());
    // Without this the previous case's order would satisfy the wait below at once, and the wrong
    // dictionary would be checked.
    orders().clear();
    Json product = shirt();
    product["salePrice"] = c.price;
    screen = open(false, product);
    choose({"蓝", "L"});
    typeCount("2");
    tapOk("下一步");
    ASSERT_TRUE(awaitReply([&] { return !orders().empty(); }));
    const Json& post = orders().back()->postDic;
    EXPECT_EQ(post["items"][0]["factPrice"], c.price);
    // The key has to be absent, not present with a null value.
    EXPECT_EQ(post.contains("amount"), !c.amount.is_null());
    if (!c.amount.is_null()) {
      EXPECT_EQ(post["amount"], c.amount);
    }
    services->navigation->popToRoot(false);
    settle();
  }
}

TEST_F(MallChooseSizeViewControllerTest, AnUntouchedQuantityBuysOne) {
  screen = open(false);
  choose({"蓝", "L"});
  tapOk("下一步");
  ASSERT_TRUE(awaitReply([&] { return !orders().empty(); }));
  const Json& post = orders().back()->postDic;
  EXPECT_EQ(post["number"], "1");
  EXPECT_EQ(post["items"][0]["number"], "1");
  EXPECT_EQ(post["amount"], "990.000000");
}

// The checks run once, before the login screen opens. After the login the flow goes straight on to
// the pay modes and the order.
TEST_F(MallChooseSizeViewControllerTest, BuyNowLoggedOutLogsInFirstAndDoesNotCheckAgain) {
  User::currentUser().setUserToken("");
  Json limited = shirt();
  limited["limitNumber"] = 4;
  screen = open(false, limited);
  choose({"蓝", "L"});
  typeCount("2");
  tapOk("下一步");
  ASSERT_EQ(logins().size(), 1u);
  EXPECT_EQ(top(), logins().back());
  EXPECT_EQ(logins().back()->boxTitle, platform::Strings::localized("Mall_CreatBill"));
  EXPECT_EQ(mallCalls("payModes"), 0u);

  // The stock runs out meanwhile: the order still opens, as the checks ran before the login.
  mall->editCatalogue([](standin::MallCatalogue& c) { c.skus[kShirtId][1].vStore = 0; });
  logInOnTop();
  ASSERT_TRUE(awaitReply([&] { return !orders().empty(); }));
  const Json item = orders().back()->postDic["items"][0];
  // The item handed on after a login differs from the logged-in one: it carries costPrice and
  // leaves out limitNumber, even though this product has a limit of 4.
  EXPECT_EQ(item["costPrice"], 1200);
  EXPECT_FALSE(item.contains("limitNumber"));
  EXPECT_EQ(orders().back()->postDic["amount"], "1980.000000");
}

// Look-ups start from a tap on a value, and here there is none to tap. Buy-now treats the empty
// choice as complete and reports the missing SKU, while the cart asks for the options.
TEST_F(MallChooseSizeViewControllerTest, AProductWithoutAttributesNeverLooksUp) {
  Json plain = shirt();
  plain["skuAttrs"] = Json::array();
  screen = open(false, plain);
  EXPECT_EQ(lastPromptAfter([&] { screen->theNextStep(); }), "该组合没有库存");
  screen->setIsFromCart(true);
  EXPECT_EQ(lastPromptAfter([&] { screen->addToCart(); }), "请完善商品选项");
  EXPECT_EQ(mallCalls("productSku"), 0u);
}

TEST_F(MallChooseSizeViewControllerTest, BadProductRepliesShowWhatTheyCan) {
  // The total is the price as stated, or the words for one that cannot be read; never ￥0.00元 for
  // a price that is there.
  struct Case {
    const char* reply;
    std::string total;
    const char* buyNow;
  };
  // skuAttrs given as a text counts as no attributes, so buy-now reports a missing SKU. The second
  // reply still yields an attribute to choose, so the options are asked for; its -5 fen shows as
  // -0.05. The third is no object at all and shows a total of zero.
  for (const Case& c : {
           Case{R"({"id": 7, "salePrice": "abc", "skuAttrs": "颜色", "images": 5, "limitNumber": "x"})",
                text::kUnreadableAmount, "该组合没有库存"},
           Case{R"({"salePrice": -5, "skuAttrs": [1, {"id": "a"}, {"id": "2", "values": {"x": 1}}], "images": [1, null]})",
                "￥-0.05元", "请完善商品选项"},
           Case{R"([])", "￥0.00元", "该组合没有库存"}}) {
    screen = open(false, Json::parse(c.reply));
    EXPECT_EQ(totalText(), c.total) << c.reply;
    EXPECT_EQ(lastPromptAfter([&] { screen->theNextStep(); }), c.buyNow) << c.reply;
    services->navigation->popToRoot(false);
  }
  EXPECT_EQ(mallCalls("productSku"), 0u);
}

TEST_F(MallChooseSizeViewControllerTest, ALookUpWithoutAJudgedAnswerIsShownAndATapAsksAgain) {
  mall->scriptStatus("productSku", 504);
  screen = open(true);
  choose({"蓝", "L"});
  EXPECT_TRUE(prompt());
  EXPECT_FALSE(screen->skuId());
  EXPECT_FALSE(inspector().containingText("库存："));
  EXPECT_EQ(lastPromptAfter([&] { screen->addToCart(); }), "请完善商品选项");
  // L is already chosen, yet tapping it again sends a new look-up. The scripted 504 applied to the
  // first request, so this one is answered.
  choose({"L"});
  EXPECT_EQ(screen->skuId(), "12,21");
  EXPECT_TRUE(inspector().byText("库存：3件"));
}

// The look-up covers the navigation view, not the window, from the tap that completes the choice
// to its answer, whether the answer is a SKU or a refusal.
TEST_F(MallChooseSizeViewControllerTest, TheLookUpCoversTheNavigationViewUntilItsAnswer) {
  auto spinners = [](const platform::ui::View& view) {
    size_t n = 0;
    // Counts HUDs in spinner mode, so a text prompt lying on the same view does not add to the
    // number.
    for (const auto& hud : platform::ui::Hud::on(view)) n += hud->mode() == platform::ui::Hud::Mode::Spinner;
    return n;
  };
  screen = open(true);
  // Blue L has a SKU; red L (the size kept) has none.
  for (const auto& taps : {std::vector<std::string>{"蓝", "L"}, std::vector<std::string>{"红"}}) {
    SCOPED_TRACE(taps.front());
    // The hold is in place before the taps, so the answer cannot arrive before the spinner has
    // been counted.
    mall->scriptHold("productSku");
    for (const auto& tap : taps) tapOk(tap);
    ASSERT_TRUE(awaitReply([&] { return mall->heldCount() == 1; }));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(spinners(*services->navigation->view()), 1u) << inspector().render();
    EXPECT_EQ(spinners(*services->mainWindow), 0u) << inspector().render();
    mall->releaseHeld();
    ASSERT_TRUE(awaitReply([&] { return spinners(*services->navigation->view()) == 0; })) << inspector().render();
  }
  EXPECT_EQ(prompt(), "该组合没有库存");
}

TEST_F(MallChooseSizeViewControllerTest, AScreenGoneBeforeItsLookUpAnswersIsLeftAlone) {
  mall->scriptHold("productSku");
  screen = open(true);
  tapOk("蓝");
  tapOk("L");
  ASSERT_TRUE(awaitReply([&] { return mall->heldCount() == 1; }));
  std::weak_ptr<MallChooseSizeViewController> weak = screen;
  screen->backButtonPressed();
  // Drops the test's own reference. While it is held the weak pointer could not expire, whatever
  // the screen does.
  screen.reset();
  mall->releaseHeld();
  // The spinner has to go away even though the screen that started the look-up no longer exists.
  ASSERT_TRUE(awaitReply([&] { return !spinnerShown(); }));
  settle();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(prompt());
  EXPECT_EQ(MallCartManagement::shareCart().count(), 0);
}

}  // namespace
}  // namespace nvx
