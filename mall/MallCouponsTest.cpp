// The coupon chooser opened from the order screen, the coupon list and the activation, against the
// mall stand-in's coupons.
#include <gtest/gtest.h>

#include "mall/MallCoupons.h"
#include "mall/testing/MallOrderFixture.h"

namespace nvx {
namespace {

using platform::Json;

// Coupons are set with giveCoupons before a screen asks for them. The waits compare a call count
// read before the action with the one after it, so an earlier fetch can't satisfy them.
class MallCouponsTest : public testing::MallOrderFixture {
 protected:
  void SetUp() override {
    MallOrderFixture::SetUp();
    auto& registry = ScreenRegistry::shared();
    // The order screen makes the chooser by class name through the registry; unregistered, a tap
    // on the coupon row would only log a warning and push nothing.
    registry.add(ChooseCouponViewController::kClassName, [] { return ChooseCouponViewController::create(); });
  }

  void giveCoupons(std::vector<standin::MallOrders::Coupon> coupons) {
    mall->editOrders([&](standin::MallOrders& o) { o.coupons = std::move(coupons); });
  }

  // The chooser opened from the order screen's coupon row, once its coupons are in.
  std::shared_ptr<ChooseCouponViewController> openChooser(const std::string& rowText, size_t coupons) {
    // Read before the tap, so that the wait below needs a query made after this point.
    const size_t queries = mallCalls("queryCouponForCart");
    // Coming back, the order screen asks its price again behind the spinner.
    EXPECT_TRUE(awaitReply([&] { return !spinnerShown(); }));
    settle();
    auto tapped = inspector().tapCellWithText(rowText);
    EXPECT_TRUE(tapped.isOk()) << rowText << ": " << tapped.message();
    auto chooser = std::dynamic_pointer_cast<ChooseCouponViewController>(top());
    EXPECT_TRUE(chooser);
    // A higher call count shows only that the query went out; the array's size shows that its
    // reply has been read too.
    EXPECT_TRUE(awaitReply([&] {
      return mallCalls("queryCouponForCart") > queries && chooser && chooser->queryCouponArr().size() == coupons;
    }));
    platform::RunLoop::main().runUntilIdle();
    return chooser;
  }

  // Each coupon is a section of its own with its cell at row 0, so the section is the coupon's
  // index. A cell of another class gives null.
  std::shared_ptr<ChooseCouponCell> cell(platform::ui::TableView& table, int section) {
    return std::dynamic_pointer_cast<ChooseCouponCell>(table.cellForRow({section, 0}));
  }

  // The list fetched again, once it shows that many coupons.
  void awaitList(CouponListViewController& list, size_t before, size_t coupons) {
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(awaitReply([&] { return mallCalls("showCoupon") > before && list.privilegeArr().size() == coupons; }));
    platform::RunLoop::main().runUntilIdle();
  }
};

TEST_F(MallCouponsTest, TheChooserJudgesTheUsersCouponsAgainstTheOrderAndReportsTheOneTapped) {
  // Amounts are in fen: C100 takes off 2000 with no minimum, C200 takes off 1000 from 10000 up,
  // C300 takes off 100 from 1000 up.
  giveCoupons({coupon("C100", 1, 2000, 0), coupon("C200", 3, 1000, 10000), coupon("C300", 3, 100, 1000)});
  auto order = openOrder(buyNow(2));
  // The coupon count reaches the row once its reply is read.
  ASSERT_TRUE(awaitReply([&] { return order->numPrivilege() == 3; }));
  platform::RunLoop::main().runUntilIdle();
  auto chooser = openChooser("您有3张优惠劵", 3);
  ASSERT_TRUE(chooser);
  // The order screen sends the goods' amount as whole fen, without the coupon, and of each item
  // only its "id", as "productId".
  const Json body = Json::parse(lastMallRequest().body);
  EXPECT_EQ(body["noCouponTotalMoney"], "1980");
  EXPECT_EQ(body["items"], Json::parse(R"([{"productId": "7"}])"));

  auto& table = *chooser->tableview();
  ASSERT_EQ(table.numberOfSections(), 3);
  EXPECT_TRUE(chooser->logo()->isHidden());
  EXPECT_TRUE(inspector().byText("代金券"));
  EXPECT_TRUE(inspector().byText("20.00元"));
  EXPECT_TRUE(inspector().byText("满100.00元减10.00元"));
  EXPECT_TRUE(inspector().byText("券号:C300"));
  // 100.00 yuan of goods are not reached by an order of 19.80: no button, the reason instead.
  auto unusable = cell(table, 1);
  // The order's 1980 fen fall short of C200's 10000 but pass C300's 1000, so of the two only C300
  // keeps its button.
  EXPECT_FALSE(unusable->seletedBtn());
  EXPECT_EQ(inspector().findAll([](const platform::ui::View& v) {
              auto* l = dynamic_cast<const platform::ui::Label*>(&v);
              return l && l->text() == ChooseCouponCell::kUnusableText;
            }).size(),
            1u);
  ASSERT_TRUE(cell(table, 0)->seletedBtn());
  EXPECT_FALSE(cell(table, 0)->seletedBtn()->isSelected());

  // Called directly, as this cell has no button to tap: the method itself must turn the choice
  // down.
  chooser->chooseCoupon(1);
  EXPECT_EQ(top(), chooser) << "an unusable coupon cannot be chosen";
  ASSERT_TRUE(inspector().tapControl(*cell(table, 2)->seletedBtn()).isOk());
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(top(), order);
  ASSERT_TRUE(order->coupon());
  EXPECT_EQ(order->coupon()->pin, "C300");

  // Opened again, the chooser marks the chosen coupon; tapping it again drops it.
  chooser = openChooser(order->privilegeMsg(), 3);
  // With C300 chosen, the row no longer reads as a count but as couponUsedText, which is why the
  // chooser was opened by privilegeMsg.
  ASSERT_TRUE(chooser);
  auto chosen = cell(*chooser->tableview(), 2);
  EXPECT_TRUE(chosen->seletedBtn()->isSelected());
  EXPECT_FALSE(cell(*chooser->tableview(), 0)->seletedBtn()->isSelected());
  ASSERT_TRUE(inspector().tapControl(*chosen->seletedBtn()).isOk());
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(top(), order);
  // The order screen compares pins: the pin it already holds, handed over again, clears the coupon
  // instead of setting it.
  EXPECT_FALSE(order->coupon());
}

TEST_F(MallCouponsTest, TheListShowsTheEmptyPictureUntilAnActivatedCouponComesBackWithIt) {
  giveCoupons({[] {
    auto c = coupon("NEW88", 1, 500, 0);
    // Without a customer the coupon is nobody's yet, so the list stays empty until the code is
    // activated.
    c.customerId.clear();
    return c;
  }()});
  size_t fetches = mallCalls("showCoupon");
  auto list = show(CouponListViewController::create());
  awaitList(*list, fetches, 0);
  EXPECT_EQ(list->tableview()->numberOfSections(), 0);
  EXPECT_FALSE(list->logo()->isHidden());

  ASSERT_TRUE(inspector().tap("有其他优惠券？\n马上去激活").isOk());
  platform::RunLoop::main().advance(1);
  auto activation = std::dynamic_pointer_cast<ActiveCouponViewController>(top());
  ASSERT_TRUE(activation);
  ASSERT_TRUE(inspector().type(*activation->activeTf(), "new88").isOk());
  // Read again before the activation, so that the wait after the return needs a new fetch and not
  // the first one.
  fetches = mallCalls("showCoupon");
  activation->theNextStep();
  ASSERT_TRUE(awaitReply([&] { return inspector().topAlert() != nullptr; }));
  EXPECT_EQ(lastMallRequest().formValue("pin"), "NEW88") << "codes are sent in upper case";
  EXPECT_EQ(inspector().topAlert()->message(), ActiveCouponViewController::kSuccessText);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(top(), list);
  awaitList(*list, fetches, 1);
  EXPECT_EQ(list->tableview()->numberOfSections(), 1);
  EXPECT_TRUE(list->logo()->isHidden());
  EXPECT_TRUE(inspector().byText("5.00元"));

  // A refused fetch prompts and keeps what the list shows.
  mall->scriptError("showCoupon", "2003", "系统繁忙");
  fetches = mallCalls("showCoupon");
  list->getList();
  // The list keeps its one coupon either way, so its size can't tell when the refusal has been
  // read; the prompt can.
  ASSERT_TRUE(awaitReply([&] { return mallCalls("showCoupon") > fetches && prompt(); }));
  EXPECT_EQ(prompt(), "系统繁忙");
  EXPECT_EQ(list->tableview()->numberOfSections(), 1);
}

TEST_F(MallCouponsTest, ARefusedActivationIsToldInTheUsersWordsAndABlankCodeIsNotSent) {
  struct Case {
    std::string refusal;  // the mall's "errMsg"
    const char* shown;
  };
  // Known refusals are reworded; the last row has no wording of its own and must come through
  // unchanged.
  const Case cases[] = {
      {"券码无效", "抱歉，您输入的券号无效"},
      {"券码已经用", "您输入的券号已激活，无需重复激活"},
      {"券码不可用", "抱歉，您输入的券号不可用"},
      {"券定义不存在", "您输入的券号错误，请重新输入"},
      {"券定义当前的状态不可用", "抱歉，您输入的券号状态不可用"},
      {"当前时间不在券定义的时间范围内", "抱歉，您输入的券号已过期"},
      {"券已冻结", "券已冻结"},
  };
  auto activation = show(ActiveCouponViewController::create());
  for (const auto& c : cases) {
    auto refused = coupon("X1", 1, 500, 0);
    refused.customerId.clear();
    refused.refusal = c.refusal;
    giveCoupons({refused});
    const size_t before = mallCalls("activateCoupon");
    activation->activeTf()->setText("x1");
    activation->theNextStep();
    // Both are needed: a prompt alone could be left from the case before, and a call alone may
    // still lack its reply.
    ASSERT_TRUE(awaitReply([&] { return mallCalls("activateCoupon") > before && prompt(); }));
    EXPECT_EQ(prompt(), c.shown) << c.refusal;
    EXPECT_EQ(top(), activation);
    settle();
  }

  const size_t before = mallCalls("activateCoupon");
  // Spaces only, so a check for an empty text alone would let this code through.
  activation->activeTf()->setText("   ");
  activation->theNextStep();
  EXPECT_EQ(prompt(), ActiveCouponViewController::kEmptyCodePrompt);
  EXPECT_TRUE(activation->activeTf()->isFirstResponder());
  // Gives a wrongly sent request time to show in the count before it is compared.
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(mallCalls("activateCoupon"), before);
}

}  // namespace
}  // namespace nvx
