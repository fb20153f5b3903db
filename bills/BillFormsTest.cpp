// The Alipay recharge code, the donation and the game-card recharge against the main-API stand-in:
// their checks and pickers, the inquiry, the pay screen each opens with its stored commit, and the
// card payments through the reader box.
#include <gtest/gtest.h>

#include "bills/ChargeCodeViewController.h"
#include "bills/DonationItemViewController.h"
#include "bills/GameCardItemViewController.h"
#include "bills/GameCardRechargeViewController.h"
#include "bills/PublicDonationViewController.h"
#include "bills/ZhiFubaoRechargeViewController.h"
#include "bills/testing/BillsTestFixture.h"
#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using platform::Json;
using platform::RunLoop;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;
using Names = std::vector<std::string>;

// Drives the forms the way a user does, through typed fields, pickers and button taps, on top of
// the fixture's test server and main run loop. A test then reads the outcome from the prompt, the
// top screen, the requests the server got, the stored commit and multPays, which collects what was
// opened for the multi-pay screen. The helpers below keep the waiting for pushes and server
// answers out of the tests.
class BillFormsTest : public testing::BillsTestFixture {
 protected:
  static std::string key(const char* k) { return Strings::localized(k); }
  void retype(platform::ui::TextField& field, const std::string& text) {
    // The old text is removed directly, so typing starts from an empty field; an empty new text
    // therefore just clears it.
    field.setText("");
    (void)inspector().render();
    // A failed ASSERT leaves only this helper, which is why it returns void; the calling test runs
    // on but is marked failed.
    ASSERT_TRUE(field.becomeFirstResponder());
    if (!text.empty()) {
      ASSERT_TRUE(inspector().type(field, text).isOk());
    }
    // Ends the edit, so what the form does at the end of editing has happened before the test goes
    // on.
    field.resignFirstResponder();
  }
  // Opens the row's picker, waits for its list and chooses the entry of that text.
  template <class Picker, class Form>
  std::shared_ptr<Picker> choose(Form& form, int row, const std::string& text) {
    form.didSelectRow(*form.tableView(), {0, row});
    RunLoop::main().advance(1);
    auto picker = std::dynamic_pointer_cast<Picker>(top());
    // The form may have refused to open a picker; null lets the caller's ASSERT stop the test
    // there.
    if (!picker) return nullptr;
    // The entries come from the server after the picker is shown, so the search has to wait for
    // them.
    EXPECT_TRUE(pump([&] { return !picker->items().empty(); }));
    for (size_t i = 0; i < picker->items().size(); ++i) {
      if (picker->items()[i].name == text) {
        picker->didSelectRow(*picker->itemTableView(), {0, static_cast<int>(i)});
        RunLoop::main().advance(1);
        return picker;
      }
    }
    // The failure is recorded here because the returned picker is not null and would pass the
    // caller's check.
    ADD_FAILURE() << "no entry " << text;
    return picker;
  }
  // The game-card form paid from the wallet, filled for a 100 yuan NetEase card to 13912345678;
  // nothing when a choice could not be made.
  std::shared_ptr<GameCardRechargeViewController> netEaseCardFor13912345678() {
    // The sign-in comes before the form opens, so the inquiry is signed with the virtual terminal
    // and not a reader's.
    signInVirtualTerminal();
    auto form = open<GameCardRechargeViewController>();
    // The type has to be chosen first, as the denomination row refuses to open without one; the ||
    // also skips the second choice when the first fails.
    if (!choose<GameCardItemViewController>(*form, 0, "网易一卡通") || !choose<GameCardItemViewController>(*form, 1, "100")) {
      return nullptr;
    }
    retype(*form->phoneNumberField(), "13912345678");
    return form;
  }
};

// --- the Alipay recharge code ---------------------------------------------------------------------

TEST_F(BillFormsTest, TheAlipayCodeChecksTheAmountBeforeThePhone) {
  auto form = open<ZhiFubaoRechargeViewController>();
  EXPECT_EQ(form->phone(), kLoginName);
  // Ten digits and a zero amount are both wrong, so the prompt that appears shows which check runs
  // first.
  retype(*form->phoneField(), "1380000000");
  retype(*form->moneyField(), "0");
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_EQ(prompt(), key("Error_AmountNotNull"));
  settle();
  retype(*form->moneyField(), "50");
  // The typed "50" is held as "50.00". With the amount now valid, the ten-digit number is what
  // stops the form.
  EXPECT_EQ(form->money(), "50.00");
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_EQ(prompt(), key("Error_EnterMobileNumber"));
  // Neither refused attempt may reach the server.
  EXPECT_EQ(calls("queryTrans"), 0u);
}

TEST_F(BillFormsTest, TheAlipayCodeIsQueriedWithoutBillNumberAndPaidByCard) {
  startBox();
  auto form = open<ZhiFubaoRechargeViewController>();
  // Only the amount is typed; the phone number stays the login name the form opens with.
  retype(*form->moneyField(), "50");
  ASSERT_TRUE(form->nextButton()->tap());
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }));
  RunLoop::main().advance(1);
  auto swipe = std::dynamic_pointer_cast<SwipeViewController>(top());
  // Names are compared as an ordered list, so a moved field fails the test as much as a missing
  // one.
  EXPECT_EQ(lastFieldNames("queryTrans"), (Names{"busid", "termid", "mobile", "userToken", "mobileno", "uid", "vercode"}));
  EXPECT_FALSE(lastRequestTo("queryTrans")->formValue("billno"));
  // The commit repeats the inquiry's fields and gains srcsid and amount between mobileno and uid.
  EXPECT_EQ(storedNames(),
            (Names{"busid", "termid", "mobile", "userToken", "mobileno", "srcsid", "amount", "uid", "vercode"}));
  EXPECT_EQ(stored("busid"), "M20011");
  EXPECT_EQ(swipe->businessType(), 8);
  EXPECT_EQ(testing::describeTraits(swipe->traits()), "button:继续充值 button:返回首页");
  EXPECT_EQ(swipe->info()->labelSource().size(), 4u);
  EXPECT_EQ(swipe->info()->prompt(), key("AlipayRechargeTips"));
  EXPECT_EQ(swipe->transactionData(), (Json{{"K_TRANSACTION_INFO", kLoginName}, {"K_TRANSACTION_AMOUNT", "50.00"}}));

  // The payment runs to its receipt, which must carry the same business type 8 as the swipe
  // screen.
  ASSERT_TRUE(payByCard(*swipe));
  EXPECT_EQ(receipts.back()->businessType, 8);
  auto sent = commits();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].busid, "M20011");
  // The 50.00 yuan of the form reach the server as 5000 fen.
  EXPECT_EQ(sent[0].amountFen, 5000);
}

TEST_F(BillFormsTest, TheAlipayDescriptionPageShowsTheServersText) {
  auto form = open<ZhiFubaoRechargeViewController>();
  ASSERT_TRUE(form->infoButton()->tap());
  RunLoop::main().advance(1);
  auto page = std::dynamic_pointer_cast<ZhiFuBaoIntroViewController>(top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), ZhiFuBaoIntroViewController::kTitle);
  // The description sits in the frame every business description has.
  EXPECT_NE(inspector().render().find("image=webview_frame_bg"), std::string::npos) << inspector().render();
  // The page loads its text from the server, so the request can be checked only after the text has
  // arrived.
  ASSERT_TRUE(pump([&] { return page->webview()->pageText().find("业务说明") != std::string::npos; }));
  // The description is asked for under M50003, a different id from the M20011 that the payment
  // uses.
  EXPECT_NE(lastRequestTo("getBusiDesc")->query.find("busId=M50003"), std::string::npos);
  services->navigation->pop(false);
  EXPECT_EQ(top(), form);
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"getBusiDesc"}), std::vector<std::string>{});
}

TEST_F(BillFormsTest, TheUnattachedCodeListShowsItsSampleRows) {
  auto form = open<ZhiFubaoRechargeViewController>();
  // The method is called directly because no control of the form leads to this list.
  form->chargeCodeButtonPressed();
  RunLoop::main().advance(1);
  ASSERT_TRUE(std::dynamic_pointer_cast<ChargeCodeViewController>(top()));
  const std::string shown = inspector().render();
  EXPECT_NE(shown.find("12453423232"), std::string::npos) << shown;
  EXPECT_NE(shown.find("支付宝充值码使用帮助"), std::string::npos);
}

// --- donations ------------------------------------------------------------------------------------

TEST_F(BillFormsTest, TheDonationsPickersClearTheProjectWhenTheAgencyChanges) {
  {
    // The inner block releases the lock before the form opens and starts asking the server for
    // lists.
    auto lock = server->lock();
    // The name has twenty characters, long enough to be cut in the form's field, which the checks
    // below depend on.
    server->feature<standin::BillsState>().projects["N1"].push_back(
        Json{{"projectId", "P13"}, {"projectNm", "一二三四五六七八九十一二三四五六七八九十"}});
  }
  auto form = open<PublicDonationViewController>();
  // The project before any agency.
  form->didSelectRow(*form->tableView(), {0, 1});
  // The project list belongs to an agency, so without one the row gives a prompt and no picker
  // opens.
  EXPECT_EQ(prompt(), key("Error_DonationAgenciesNotNul"));
  EXPECT_EQ(top(), form);
  settle();

  ASSERT_TRUE((choose<DonationItemViewController>(*form, 0, "希望工程基金会")));
  EXPECT_EQ(form->donationOrganizationId(), "N1");
  auto projects = choose<DonationItemViewController>(*form, 1, "一二三四五六七八九十一二三四五六七八九十");
  ASSERT_TRUE(projects);
  // The agency's id, not its name, selects the project list in the request path.
  EXPECT_NE(lastRequestTo("getProjectListByNGO")->path.find("getProjectListByNGO/N1.json"), std::string::npos);
  // The field keeps the first 11 of the 20 characters, while the id P13 stays whole and is what
  // identifies the project.
  EXPECT_EQ(form->donationProjectField()->text(), "一二三四五六七八九十一");
  EXPECT_EQ(form->donationProjectId(), "P13");

  // Reopened, the list ticks by the text shown: the cut name ticks nothing; the agency ticks.
  form->didSelectRow(*form->tableView(), {0, 1});
  RunLoop::main().advance(1);
  auto again = std::dynamic_pointer_cast<DonationItemViewController>(top());
  ASSERT_TRUE(again);
  ASSERT_TRUE(pump([&] { return !again->items().empty(); }));
  EXPECT_FALSE(again->tickedRow());
  // The list's title stands 10 points down in its 40-point header, 30 high.
  auto title = again->viewForHeader(*again->donationItemTableView(), 0);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->frame().height, 40);
  ASSERT_EQ(title->subviews().size(), 1u);
  EXPECT_EQ(title->subviews()[0]->frame(), (platform::ui::Rect{20, 10, 290, 30}));
  services->navigation->pop(false);
  form->didSelectRow(*form->tableView(), {0, 0});
  RunLoop::main().advance(1);
  again = std::dynamic_pointer_cast<DonationItemViewController>(top());
  ASSERT_TRUE(pump([&] { return !again->items().empty(); }));
  // The agency's name is short enough to be shown uncut, so it matches its entry and row 0 is
  // ticked.
  EXPECT_EQ(again->tickedRow(), 0u);
  services->navigation->pop(false);

  // The same agency keeps the project; another clears it.
  ASSERT_TRUE((choose<DonationItemViewController>(*form, 0, "希望工程基金会")));
  EXPECT_EQ(form->donationProjectId(), "P13");
  ASSERT_TRUE((choose<DonationItemViewController>(*form, 0, "红十字会")));
  // Both the shown name and the id must go; an id left behind would send the donation to the
  // former agency's project.
  EXPECT_EQ(form->donationProjectField()->text(), "");
  EXPECT_EQ(form->donationProjectId(), "");
  // A valid amount is entered, so the prompt can only come from the missing project.
  retype(*form->donationMoneysField(), "20");
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_EQ(prompt(), key("Error_DonationProject"));
  EXPECT_EQ(calls("queryTrans"), 0u);
}

TEST_F(BillFormsTest, ADonationIsQueriedForTheWalletAndOpensTheMultiPayScreen) {
  signInVirtualTerminal();
  {
    auto lock = server->lock();
    server->feature<standin::BillsState>().projects["N1"].push_back(
        Json{{"projectId", "P13"}, {"projectNm", "一二三四五六七八九十一二三四五六七八九十"}});
  }
  auto form = open<PublicDonationViewController>();
  ASSERT_TRUE((choose<DonationItemViewController>(*form, 0, "希望工程基金会")));
  ASSERT_TRUE((choose<DonationItemViewController>(*form, 1, "一二三四五六七八九十一二三四五六七八九十")));
  // Agency and project are already chosen here, which leaves the zero amount as the reason for the
  // refusal.
  retype(*form->donationMoneysField(), "0");
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_EQ(prompt(), key("Error_AmountNotNull"));
  settle();
  retype(*form->donationMoneysField(), "20");
  ASSERT_TRUE(form->nextButton()->tap());
  ASSERT_TRUE(pump([&] { return !multPays.empty(); }));
  // No reader gate on the form.
  EXPECT_EQ(calls("checkUserDeviceInfo"), 0u);
  // The wallet's request: signed with the virtual terminal.
  EXPECT_EQ(lastRequestTo("queryTrans")->formValue("termid"), kVirtualTermid);
  // The project id travels as the bill number.
  EXPECT_EQ(lastRequestTo("queryTrans")->formValue("billno"), "P13");
  auto pay = multPays.back();
  EXPECT_EQ(pay->businessType, 5);
  EXPECT_EQ(testing::describeTraits(pay->order->traits), "pin:optional");
  EXPECT_EQ(pay->texts[5], "确定付款");
  ASSERT_EQ(pay->info->labelSource().size(), 4u);
  // The pay screen cuts the name at 14 characters, unlike the form's 11, and the transaction data
  // below keeps all 20.
  EXPECT_EQ(pay->info->labelSource()[1]->rightValue(), "一二三四五六七八九十一二三四");
  // 20 yuan are shown from a value of 2000 fen.
  EXPECT_EQ(pay->info->labelSource()[3]->amount(), 2000);
  EXPECT_EQ(pay->transactionData["K_TRANSACTION_INFO"], "一二三四五六七八九十一二三四五六七八九十");
  // Here uid and vercode lead the list, whereas the Alipay commit has them at the end; each form's
  // own order is checked.
  EXPECT_EQ(storedNames(), (Names{"uid", "vercode", "busid", "termid", "mobile", "userToken", "srcsid", "billno", "amount"}));
  EXPECT_EQ(stored("busid"), "M20016");
  EXPECT_EQ(stored("srcsid"), "Q1");
}

// --- game cards -----------------------------------------------------------------------------------

TEST_F(BillFormsTest, TheGameCardsDenominationNeedsATypeAndGoesWithAChangeOfType) {
  auto form = open<GameCardRechargeViewController>();
  form->didSelectRow(*form->tableView(), {0, 1});
  // Tapping the denomination row and tapping Next both miss the type, but each has its own prompt,
  // so both are tested.
  EXPECT_EQ(prompt(), std::string(GameCardRechargeViewController::kChooseTypeFirst));
  EXPECT_EQ(top(), form);
  settle();
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_EQ(prompt(), std::string(GameCardRechargeViewController::kChooseType));
  settle();

  ASSERT_TRUE((choose<GameCardItemViewController>(*form, 0, "征途游戏点卡")));
  ASSERT_TRUE((choose<GameCardItemViewController>(*form, 1, "50")));
  // The code joins the card's id and the denomination: G1 and 50 give G1-50.
  EXPECT_EQ(form->rechargeCardCode(), "G1-50");
  EXPECT_NE(lastRequestTo("getGameCardAmountByCard")->path.find("getGameCardAmountByCard/G1.json"), std::string::npos);
  ASSERT_TRUE((choose<GameCardItemViewController>(*form, 0, "网易一卡通")));
  // A code belongs to one card type, so a new type must empty both the field and the code; a kept
  // G1-50 would buy the former card.
  EXPECT_EQ(form->rechargeMoneyField()->text(), "");
  EXPECT_EQ(form->rechargeCardCode(), "");
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_EQ(prompt(), std::string(GameCardRechargeViewController::kChooseDenomination));
  settle();
  ASSERT_TRUE((choose<GameCardItemViewController>(*form, 1, "30")));
  // Type and denomination are now set, so the ten-digit number is the remaining obstacle, and
  // again no inquiry may go out.
  retype(*form->phoneNumberField(), "1391234567");
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_EQ(prompt(), key("Error_EnterMobileNumber"));
  EXPECT_EQ(calls("queryTrans"), 0u);
}

TEST_F(BillFormsTest, AGameCardIsQueriedForTheWalletAndPreparedForTheMultiPayScreen) {
  auto form = netEaseCardFor13912345678();
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->nextButton()->tap());
  ASSERT_TRUE(pump([&] { return !multPays.empty(); }));
  // A wallet payment needs no reader, so the device check must not be called.
  EXPECT_EQ(calls("checkUserDeviceInfo"), 0u);
  EXPECT_EQ(lastRequestTo("queryTrans")->formValue("termid"), kVirtualTermid);
  EXPECT_EQ(lastRequestTo("queryTrans")->formValue("mobileno"), "13912345678");
  auto pay = multPays.back();
  EXPECT_EQ(pay->businessType, 4);
  EXPECT_EQ(testing::describeTraits(pay->order->traits), "pin:optional wallet:0501+own button:继续购买 button:返回首页");
  EXPECT_EQ(pay->info->prompt(), key("GameCardMessage2"));
  ASSERT_EQ(pay->info->labelSource().size(), 5u);
  // The info row holds 10000 fen, while the transaction data keeps the denomination as the text
  // "100".
  EXPECT_EQ(pay->info->labelSource()[2]->amount(), 10000);
  EXPECT_EQ(pay->transactionData, (Json{{"K_TRANSACTION_TARGET", "网易一卡通"}, {"K_TRANSACTION_AMOUNT", "100"},
                                        {"K_TRANSACTION_INFO", "13912345678"}}));
  // This commit has no amount field; the denomination goes with billno, as G2-100.
  EXPECT_EQ(storedNames(), (Names{"uid", "vercode", "busid", "termid", "mobile", "userToken", "srcsid", "billno",
                                  "mobileno", "issms"}));
  EXPECT_EQ(stored("billno"), "G2-100");
  EXPECT_EQ(stored("issms"), "1");
}

TEST_F(BillFormsTest, AGameCardInquiryAnsweredWithoutDataSaysSoAndOpensNoPayScreen) {
  auto form = netEaseCardFor13912345678();
  ASSERT_TRUE(form);
  // Scripted for one answer only, so just the next inquiry comes back as a success with no data in
  // it.
  server->script("queryTrans", Scripted::successWithoutData(), 1);
  ASSERT_TRUE(form->nextButton()->tap());
  // Both conditions are needed: the call is counted when the request arrives, but the prompt
  // appears only after the answer is handled.
  ASSERT_TRUE(pump([&] { return calls("queryTrans") == 1 && prompt().has_value(); }));
  EXPECT_EQ(prompt(), key("ReturnDataIsNil"));
  // The user stays on the form, with no pay screen opened from an inquiry that brought nothing
  // back.
  EXPECT_EQ(top(), form);
  EXPECT_TRUE(multPays.empty());
}

TEST_F(BillFormsTest, WhileAnotherAppIsServedTheGameCardPassesTheGateAndIsPaidByCard) {
  // Set before the form opens. With it the same form takes the reader's way and not the wallet's.
  services->otherAppLaunching = true;
  startBox();
  auto form = open<GameCardRechargeViewController>();
  ASSERT_TRUE((choose<GameCardItemViewController>(*form, 0, "征途游戏点卡")));
  ASSERT_TRUE((choose<GameCardItemViewController>(*form, 1, "10")));
  ASSERT_TRUE(form->nextButton()->tap());
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }));
  RunLoop::main().advance(1);
  // The gate signed the terminal in exactly once on the way to the swipe screen.
  EXPECT_EQ(calls("checkin"), 1u);
  // No wallet marker: the reader's terminal signs the inquiry.
  EXPECT_EQ(lastRequestTo("queryTrans")->formValue("termid"), kBoxKsn);
  EXPECT_TRUE(multPays.empty());
  auto swipe = std::dynamic_pointer_cast<SwipeViewController>(top());
  EXPECT_EQ(swipe->businessType(), 4);
  // The same traits as on the multi-pay way, so the choice of payment does not change how the
  // order is set up.
  EXPECT_EQ(testing::describeTraits(swipe->traits()), "pin:optional wallet:0501+own button:继续购买 button:返回首页");
  ASSERT_TRUE(payByCard(*swipe));
  auto sent = commits();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].busid, "M20015");
  EXPECT_EQ(sent[0].srcsid, "Q1");
  // The card of 10 yuan is charged as 1000 fen, although the wallet commit for a game card stores
  // no amount field.
  EXPECT_EQ(sent[0].amountFen, 1000);
}

}  // namespace
}  // namespace nvx
