// The roads a user takes from the wallet tab: a transfer to another wallet and on to a second
// one, and a first withdrawal with a card added on the way, each checked by the stand-in.
#include <gtest/gtest.h>

#include "wallet/WalletViewController.h"
#include "wallet/testing/WalletTransferFixture.h"

namespace nvx {
namespace {

class WalletTransferRoadTest : public testing::WalletTransferFixture {
 protected:
  void SetUp() override {
    WalletTransferFixture::SetUp();
    page = WalletViewController::create();
    page->view()->setFrame({0, 0, 320, 548});
    services->root->view()->addSubview(page->view());
    // The page is added as a bare subview, not pushed on the navigation stack, so the test calls
    // its appearance step itself.
    page->viewWillAppear(false);
    settle(0);
  }
  // Waits until no request's spinner covers the screen.
  void quiet() {
    // ASSERT_TRUE in a helper only returns from the helper, so callers wrap quiet() in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(await([&] {
      settle(0.5);
      return !spinnerShown();
    })) << callLog();
  }
  void typeInto(const std::string& placeholder, const std::string& text) {
    auto field = inspector().fieldByPlaceholder(placeholder);
    ASSERT_TRUE(field) << placeholder << "\n" << inspector().render();
    // Emptied first, so that the typed text replaces what the field held instead of adding to it.
    field->setText("");
    auto status = inspector().type(*field, text);
    ASSERT_TRUE(status.isOk()) << status.message();
    field->resignFirstResponder();
  }
  std::shared_ptr<WalletViewController> page;
};

TEST_F(WalletTransferRoadTest, ATransferToAWalletAndOnToTheNext) {
  tap("转账");
  auto screen = awaitTop<TransferViewController>();
  ASSERT_TRUE(screen) << callLog();
  ASSERT_NO_FATAL_FAILURE(quiet());
  EXPECT_EQ(screen->monenylb()->text(), "10000.00元");
  typeInto(TransferToWalletView::kPayeePlaceholder, "13800000001");
  // The field groups the digits 3-4-4 as they are typed; the server's payee entry below is keyed
  // by the plain number.
  EXPECT_EQ(screen->toWalletView()->payeeTF()->text(), "138-0000-0001");
  typeInto(TransferToWalletView::kAmountPlaceholder, "50.00");
  typeInto(TransferToWalletView::kNotePlaceholder, "午饭");
  ASSERT_TRUE(inspector().toggle(TransferToWalletView::kSmsLabel).isOk()) << inspector().render();
  tap("下一步");
  auto detail = awaitTop<ToWalletDetailViewController>();
  ASSERT_TRUE(detail) << callLog();
  EXPECT_TRUE(inspector().byText("李四"));
  detail->passwordTF()->becomeFirstResponder();
  typePassword(*detail, "123456");
  tap("确认转账");
  auto result = awaitTop<WalletSucceedViewController>();
  ASSERT_TRUE(result) << callLog();
  EXPECT_TRUE(inspector().byText("50.00元"));
  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->macOk, true);
  EXPECT_EQ(verdict->retCode, "0000");
  auto moved = movements();
  ASSERT_EQ(moved.size(), 1u);
  // The form takes yuan and the server counts in fen: 50.00 becomes 5000. The issms value of "1"
  // comes from the switch toggled on the form.
  EXPECT_EQ(moved[0].amountFen, 5000);
  EXPECT_EQ(moved[0].issms, "1");
  {
    auto lock = server->lock();
    EXPECT_EQ(server->feature<standin::WalletState>().payees["13800000001"].balanceFen, 5000);
  }

  tap("继续转账");
  // The result page goes back only once its new wallet query has been answered, hence the wait.
  // Comparing with screen proves that the first transfer screen is reused, not a new one opened.
  ASSERT_TRUE(await([&] {
    settle(1);
    return top() == screen;
  })) << callLog();
  EXPECT_EQ(screen->toWalletView()->payeeTF()->text(), "");
  EXPECT_EQ(screen->toWalletView()->monenyTF()->text(), "");
  EXPECT_FALSE(screen->toWalletView()->smsSwitch()->isOn());
  // The balance comes from that query: 10000.00 less the 50.00 just sent.
  EXPECT_EQ(screen->monenylb()->text(), "9950.00元");
}

TEST_F(WalletTransferRoadTest, AFirstWithdrawalAddsItsCardAndIsAuthorisedByTheLoginPassword) {
  // Set before the flow starts, so that the confirmation asks for the login password in place of a
  // pay password.
  User::currentUser().setHasPwd(false);
  tap("提现");
  auto screen = awaitTop<TransferViewController>();
  ASSERT_TRUE(screen) << callLog();
  ASSERT_NO_FATAL_FAILURE(quiet());
  EXPECT_TRUE(screen->toCardView()->isCardNoNull());
  // With no card added yet, the card row leads to the form for adding one.
  ASSERT_TRUE(inspector().tapCellWithText("银行卡").isOk()) << inspector().render();
  auto add = awaitTop<AddBankViewController>();
  ASSERT_TRUE(add);
  typeInto(AddBankViewController::kNamePlaceholder, "张三");
  ASSERT_TRUE(inspector().tapCellWithText(AddBankViewController::kBankRow).isOk());
  ASSERT_TRUE(awaitTop<ChooseBankViewController>());
  ASSERT_NO_FATAL_FAILURE(quiet());
  ASSERT_TRUE(inspector().tapCellWithText("中国工商银行").isOk()) << inspector().render();
  ASSERT_TRUE(awaitTop<AddBankViewController>());
  add->cardNoTF()->setText("6222021234567890123");
  add->reCardNoTF()->setText("6222021234567890123");
  tap("保存");
  // Being back on the screen is not enough: the card and the rules must both have reached the pane
  // before the commission is worked out below.
  ASSERT_TRUE(await([&] {
    settle(0.5);
    return top() == screen && screen->toCardView()->bankEntity().has_value() && !screen->toCardView()->rules().empty();
  })) << callLog();
  ASSERT_NO_FATAL_FAILURE(quiet());
  screen->toCardView()->monenyTF()->setText("100.00");
  // The amount was set from code, so the test asks for the commission itself rather than count on
  // an editing event.
  screen->toCardView()->commission();
  EXPECT_EQ(screen->toCardView()->feeLB()->text(), "2.00");
  tap("下一步");
  auto detail = awaitTop<ToCardDetailViewController>();
  ASSERT_TRUE(detail) << callLog();
  // The same fee is followed through three places: the label on the form, the confirmation's
  // entity, and the server's record, where 2.00 yuan is 200 fen.
  EXPECT_EQ(detail->feeEntity().fee, "2.00");
  EXPECT_TRUE(inspector().byText("登录密码"));
  typeInto(TransferDetailBaseViewController::kLoginPasswordPlaceholder, std::string(standin::fixture::kPassword));
  tap("确认提现");
  auto result = awaitTop<TransferResultViewController>();
  ASSERT_TRUE(result) << callLog();
  // The login password travels in its own field, "password", and the server's record agrees that
  // no pay password was used.
  EXPECT_TRUE(lastRequestTo("commitRemitTransaction")->formValue("password"));
  auto moved = movements();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].amountFen, 10000);
  EXPECT_EQ(moved[0].feeFen, 200);
  EXPECT_FALSE(moved[0].withPayPassword);
  tap("返回首页");
  settle(1);
  // Only the root is left, so the transfer, confirmation and result screens are all gone from the
  // stack.
  EXPECT_EQ(services->navigation->stack().size(), 1u);
}

}  // namespace
}  // namespace nvx
