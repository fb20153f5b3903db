// The withdrawal to a saved card: the transfer screen of that kind, the chosen card and its bank's
// arrival mode, the fee shown, the checks in their order, the server's fee, the confirmation, the
// commit and the result; the saved-card list and the add-card screen.
#include <gtest/gtest.h>

#include "app/ui/BankCardCell.h"
#include "app/ui/NVXBaseProtocolViewController.h"
#include "platform/foundation/Sandbox.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "wallet/TransferAmounts.h"
#include "pay/ChargeQuestion.h"
#include "pay/CommitJournal.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/testing/JournalPages.h"
#include "platform/testing/UnwritableFolder.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMetrics.h"
#include "wallet/testing/WalletTransferFixture.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class WithdrawalTest : public testing::WalletTransferFixture {
 protected:
  void SetUp() override {
    WalletTransferFixture::SetUp();
    saveCard("6222021234567890123");
  }
  // The fee shown for an amount typed into the pane.
  std::string feeShownFor(TransferToCardView& pane, const std::string& amount) {
    pane.monenyTF()->setText(amount);
    pane.commission();
    return pane.feeLB()->text();
  }
  // The form sent on to the confirmation with its server fee.
  std::shared_ptr<ToCardDetailViewController> confirmation(TransferViewController& screen, const std::string& amount,
                                                           const std::string& note = "") {
    screen.toCardView()->monenyTF()->setText(amount);
    screen.toCardView()->tipTF()->setText(note);
    tap("下一步");
    return awaitTop<ToCardDetailViewController>();
  }
  // The card list opened from the pane's card row, with its cards in.
  std::shared_ptr<BankCardListViewController> openCardList(TransferViewController& screen) {
    screen.toCardView()->cardRowTapped();
    auto list = awaitTop<BankCardListViewController>();
    EXPECT_TRUE(await([&] {
      settle(0);
      return list && !list->bankArray().empty();
    })) << callLog();
    settle(0);
    return list;
  }
};

TEST_F(WithdrawalTest, TheWithdrawalKindAsksItsLimitOnceAndChoosesTheFirstSavedCard) {
  saveCard("6217001234567890", "中国建设银行", "01050000");
  auto screen = openWithdrawalWithCard("321.00");
  EXPECT_EQ(screen->title(), "提现");
  EXPECT_TRUE(screen->toWalletView()->isHidden());
  EXPECT_FALSE(screen->toCardView()->isHidden());
  EXPECT_TRUE(inspector().byText("钱包可提现金额:")) << inspector().render();
  EXPECT_TRUE(inspector().byText("信用卡充值金额不可提现:"));
  EXPECT_EQ(screen->monenylb()->text(), "321.00元");
  EXPECT_EQ(calls("getParameter"), 1u);
  EXPECT_NE(lastRequestTo("getParameter")->query.find("QBTXXE1"), std::string::npos);
  screen->toCard();
  settle(0);
  EXPECT_EQ(calls("getParameter"), 1u);

  auto& pane = *screen->toCardView();
  EXPECT_EQ(lastRequestTo("getUserCard")->formValue("usage"), "7");
  EXPECT_EQ(pane.bankLB()->text(), "中国工商银行");
  EXPECT_EQ(pane.nameLB()->text(), "张三");
  EXPECT_EQ(pane.cardLB()->text(), "******0123");
  // The bank offers the common mode: its row names the rule's arrival wording.
  EXPECT_EQ(pane.modeCount(), 1);
  EXPECT_EQ(pane.transferMode(), TransferToCardView::kCommonMode);
  EXPECT_TRUE(inspector().byText("普通到账"));
  auto banks = lastRequestTo("getBankListForPay");
  EXPECT_NE(banks->query.find("busId=300007_1"), std::string::npos);
  EXPECT_NE(banks->query.find("bankCode=01020000"), std::string::npos);
}

TEST_F(WithdrawalTest, TheFeeRulesAreReadExactlyAndTheShownFeeRoundsUpToTheFen) {
  auto screen = openWithdrawalWithCard();
  EXPECT_NE(lastRequestTo("getFee")->query.find("type=300007_1"), std::string::npos);
  const CheckRule* rule = CheckRule::getFeeRule(screen->rules(), "1");
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->feeid(), "1");
  EXPECT_EQ(rule->minFee(), "2.00" + platform::Strings::localized("CurrencyUnit"));
  EXPECT_EQ(rule->maxFee(), "25.00" + platform::Strings::localized("CurrencyUnit"));
  EXPECT_EQ(transferamounts::rateText(rule->rate()), "0.001000");

  auto& pane = *screen->toCardView();
  struct Case {
    const char* amount;
    const char* fee;
  };
  for (const Case& c : {Case{"1000", "2.00"}, Case{"2000", "2.00"}, Case{"3333", "3.34"}, Case{"5000", "5.00"},
                        Case{"5000.01", "5.01"}, Case{"30000", "25.00"}, Case{"25000", "25.00"}, Case{"", "0.00"}}) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(feeShownFor(pane, c.amount), c.fee);
  }
}

TEST_F(WithdrawalTest, TheChecksRunInOrderAndTheShownFeeCountsAgainstTheBalance) {
  auto screen = openWithdrawalWithCard("101.00");
  auto& pane = *screen->toCardView();
  struct Case {
    const char* amount;
    bool sms;
    const char* number;
    const char* note;
    const char* prompt;
  };
  const Case cases[] = {
      {"", false, "", "", TransferToCardView::kEnterAmount},
      {"0.99", false, "", "", TransferToCardView::kBelowMinimum},
      {"5000.01", false, "", "", TransferToCardView::kOverLimit},
      {"50", true, "", "", TransferToCardView::kEnterNumber},
      {"50", true, "238-1234-5678", "", TransferToCardView::kEnterNumber},
      {"100", false, "", "", TransferToCardView::kOverBalance},  // 100 + 2.00 > 101.00
      {"50", false, "", "一二三四五六七八九十一", TransferToCardView::kNoteTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    pane.monenyTF()->setText(c.amount);
    pane.smsSwitch()->setOn(c.sms);
    pane.phoneNumTF()->setText(c.number);
    pane.tipTF()->setText(c.note);
    EXPECT_EQ(nextPrompt(), std::optional<std::string>(c.prompt));
  }
  EXPECT_EQ(calls("queryRemitTrans"), 0u);

  // With 102.00 the same withdrawal passes; a number typed and then switched off goes nowhere.
  screen->setWalletinfo(walletWith("102.00"));
  screen->viewWillAppear(false);
  pane.smsSwitch()->setOn(true);
  pane.phoneNumTF()->setText("139-1234-5678");
  pane.smsSwitch()->setOn(false);
  auto detail = confirmation(*screen, "100");
  ASSERT_TRUE(detail) << callLog();
  EXPECT_EQ(detail->userDic().mobileno, "");
  EXPECT_EQ(detail->detailLines().size(), 7u);
  EXPECT_EQ(lastFieldNames("queryRemitTrans"),
            (Names{"busid", "tranType", "ebkcode", "qscode", "ebkname", "billno", "blname", "bankname", "series", "tdtm",
                   "custid", "mobile", "userToken", "uid", "vercode", "rnd", "termid"}));
  auto fee = lastRequestTo("queryRemitTrans");
  EXPECT_EQ(fee->formValue("busid"), "300007");
  EXPECT_EQ(fee->formValue("billno"), "6222021234567890123");
  EXPECT_EQ(fee->formValue("ebkcode"), "01020000");
}

// The limits' own edges pass: one yuan and the maximum itself (one fen beyond each is refused above).
TEST_F(WithdrawalTest, OneYuanAndTheMaximumItselfReachTheConfirmation) {
  auto screen = openWithdrawalWithCard();
  for (const char* amount : {"1.00", "5000.00"}) {
    SCOPED_TRACE(amount);
    auto detail = confirmation(*screen, amount);
    ASSERT_TRUE(detail) << callLog();
    EXPECT_EQ(detail->userDic().amount, amount);
    services->navigation->popTo(*screen, false);
    settle(0);
  }
}

TEST_F(WithdrawalTest, TheConfirmationSendsTheServersFeeAndTheResultShowsIt) {
  auto screen = openWithdrawalWithCard();
  auto& pane = *screen->toCardView();
  pane.smsSwitch()->setOn(true);
  pane.phoneNumTF()->setText("13912345678");
  auto detail = confirmation(*screen, "100", "生活费");
  ASSERT_TRUE(detail) << callLog();
  const auto lines = detail->detailLines();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[5], (std::pair<std::string, std::string>{"到账时间:", "普通到账"}));
  EXPECT_EQ(lines[6], (std::pair<std::string, std::string>{"手续费:", "2.00"}));
  EXPECT_EQ(lines[8], (std::pair<std::string, std::string>{"短信通知号码:", "139-1234-5678"}));
  EXPECT_TRUE(inspector().byText("确认提现"));
  tap("确认提现");
  EXPECT_TRUE(prompted(ToCardDetailViewController::kEnterPayPassword));
  settle(2.5);
  typePassword(*detail, "123456");
  tap("确认提现");
  auto result = awaitTop<TransferResultViewController>();
  ASSERT_TRUE(result) << callLog();
  auto sent = lastRequestTo("commitRemitTransaction");
  EXPECT_EQ(lastFieldNames("commitRemitTransaction"),
            (Names{"busid", "custid", "pan", "pinkey", "billno", "blname", "ebkcode", "ebkname", "tranType", "series",
                   "tdtm", "remark", "mobileno", "issms", "srcsid", "orderId", "chncode", "userId", "mobile",
                   "userToken", "uid", "vercode", "rnd", "termid", "fee"}));
  EXPECT_EQ(sent->formValue("busid"), "800005");
  EXPECT_EQ(sent->formValue("srcsid"), lastRequestTo("queryRemitTrans") ? std::optional<std::string>("W1") : std::nullopt);
  EXPECT_EQ(sent->formValue("issms"), "1");
  auto moved = movements();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].amountFen, 10000);
  EXPECT_EQ(moved[0].feeFen, 200);

  EXPECT_TRUE(inspector().byText("成功提现"));
  const auto rows = result->rows();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[4], (std::pair<std::string, std::string>{"提现金额：", "100.00元"}));
  EXPECT_EQ(rows[5], (std::pair<std::string, std::string>{" 到账时间：", "普通到账"}));
  EXPECT_EQ(rows[6], (std::pair<std::string, std::string>{"手续费：", "2.00元"}));
  EXPECT_EQ(rows[7], (std::pair<std::string, std::string>{"备注", "生活费"}));
  EXPECT_TRUE(inspector().byText("100.00元"));
  tap("返回首页");
  settle(1);
  EXPECT_EQ(services->navigation->stack().size(), 1u);
}

// The pane showed its fee beside the amount; the wallet pays the fee bill's. A bill charging
// another fee is told with both figures before the confirmation opens: declined, the pane stays
// and nothing is asked of the user's password; accepted, the confirmation shows the bill's fee.
TEST_F(WithdrawalTest, AFeeBillOtherThanTheFeeShownIsAskedForBeforeTheConfirmationOpens) {
  auto screen = openWithdrawalWithCard();
  const struct {
    const char* name;
    const char* fee;
    const char* told;  // nullptr: the confirmation opens at once
  } cases[] = {
      {"the fee shown", "200", nullptr},
      {"a higher fee", "250",
       "您确认的手续费为2.00元，扣款金额102.00元；本次实际手续费为2.50元，扣款金额102.50元。是否继续提现？"},
      {"a lower fee", "150",
       "您确认的手续费为2.00元，扣款金额102.00元；本次实际手续费为1.50元，扣款金额101.50元。是否继续提现？"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string price = std::to_string(10000 + std::stoi(c.fee));
    const auto bill = Scripted::success(Json{{"fee", c.fee}, {"price", price}, {"sid", "W7"}, {"orderId", "WO7"}});
    for (const bool accept : {false, true}) {
      if (!c.told && !accept) continue;
      server->script("queryRemitTrans", bill, 1);
      screen->toCardView()->monenyTF()->setText("100");
      tap("下一步");
      if (c.told) {
        ASSERT_TRUE(await([&] {
          settle(0);
          return alert() != nullptr;
        })) << callLog();
        EXPECT_EQ(screen->toCardView()->feeLB()->text(), "2.00");
        EXPECT_EQ(alert()->title(), ConfirmedCharge::kTitle);
        EXPECT_EQ(alert()->message(), c.told);
        ASSERT_TRUE(
            inspector().answerAlert(accept ? TransferToCardView::kFeeChangedGoOn : ConfirmedCharge::kCancel).isOk());
        settle(1);
      }
      if (!accept) {
        EXPECT_EQ(top(), screen) << "no confirmation";
        continue;
      }
      auto detail = awaitTop<ToCardDetailViewController>();
      ASSERT_TRUE(detail) << callLog();
      EXPECT_EQ(detail->detailLines()[6].second, transferamounts::yuan(std::stoi(c.fee)));
      services->navigation->popTo(*screen, false);
      settle(0);
    }
  }
  EXPECT_EQ(calls("commitRemitTransaction"), 0u);
}

TEST_F(WithdrawalTest, AWithdrawalWithoutATextMessageSendsIssmsZeroAndNoNoteRowOnItsResult) {
  User::currentUser().setHasPwd(false);
  auto screen = openWithdrawalWithCard();
  auto detail = confirmation(*screen, "100");
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->detailLines().size(), 7u);
  tap("确认提现");
  EXPECT_TRUE(prompted(ToCardDetailViewController::kEnterLoginPassword));
  settle(2.5);
  detail->passwordTF()->setText(std::string(standin::fixture::kPassword));
  tap("确认提现");
  auto result = awaitTop<TransferResultViewController>();
  ASSERT_TRUE(result) << callLog();
  auto sent = lastRequestTo("commitRemitTransaction");
  EXPECT_EQ(sent->formValue("issms"), "0");
  EXPECT_FALSE(sent->formValue("pinkey"));
  EXPECT_TRUE(sent->formValue("password"));
  EXPECT_EQ(result->rows().size(), 7u);
}

// The page names the fee reply's order number ("WO..."), not its serial ("W1"), and so does the
// page the next start shows for the same withdrawal.
TEST_F(WithdrawalTest, AnOpenOutcomeShowsTheTimeOutPageWithTheQueryNumberOnceAndTheSameAtTheNextStart) {
  auto screen = openWithdrawalWithCard();
  auto detail = confirmation(*screen, "100");
  ASSERT_TRUE(detail);
  detail->passwordTF()->setText("123456");
  server->script("commitRemitTransaction", Scripted::dropAfterProcessing(), 1);
  tap("确认提现");
  detail->nextStep();
  auto page = awaitTop<SwipeTimeOutViewController>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->billNumber(), detail->feeEntity().orderId);
  EXPECT_NE(detail->feeEntity().orderId, detail->feeEntity().sid);
  EXPECT_EQ(page->amount(), "100.00");
  detail->nextStep();
  settle(0);
  EXPECT_EQ(calls("commitRemitTransaction"), 1u);
  EXPECT_EQ(movements().size(), 1u);

  testing::JournalStartStack nextStart;  // the run ends with the page up
  ASSERT_TRUE(CommitJournal::showLeftBehind(*nextStart));
  auto again = std::dynamic_pointer_cast<SwipeTimeOutViewController>(nextStart->topViewController());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->billNumber(), page->billNumber());
  EXPECT_EQ(again->amount(), "100.00");
}

TEST_F(WithdrawalTest, AWithdrawalWhoseRecordCannotBeWrittenIsNotSent) {
  auto screen = openWithdrawalWithCard();
  auto detail = confirmation(*screen, "100");
  ASSERT_TRUE(detail);
  platform::testing::UnwritableFolder journal(CommitJournal::folder());
  ASSERT_TRUE(journal);
  detail->passwordTF()->setText("123456");
  tap("确认提现");
  settle(0);
  ASSERT_TRUE(alert()) << prompt().value_or("no prompt either");
  EXPECT_EQ(alert()->message(), platform::Strings::localized("PaymentNotStarted"));
  EXPECT_EQ(calls("commitRemitTransaction"), 0u);
  EXPECT_TRUE(movements().empty());
  EXPECT_EQ(top(), detail);
  EXPECT_FALSE(std::dynamic_pointer_cast<SwipeTimeOutViewController>(top()));
}

TEST_F(WithdrawalTest, WithoutASavedCardTheRowOpensTheAddScreenAndTheNewCardIsChosen) {
  {
    auto lock = server->lock();
    server->feature<standin::WalletState>().withdrawalCards.clear();
  }
  auto screen = openTransfer(false);
  ASSERT_TRUE(await([&] {
    settle(0);
    return calls("getUserCard") > 0 && !spinnerShown();
  }));
  auto& pane = *screen->toCardView();
  EXPECT_TRUE(pane.isCardNoNull());
  EXPECT_EQ(pane.cardLB()->text(), "");
  pane.monenyTF()->setText("100");
  EXPECT_EQ(nextPrompt(), std::optional<std::string>(TransferToCardView::kChooseCard));

  ASSERT_TRUE(inspector().tapCellWithText("银行卡").isOk()) << inspector().render();
  auto add = awaitTop<AddBankViewController>();
  ASSERT_TRUE(add);
  EXPECT_EQ(add->title(), "添加提现银行卡");
  add->nameTF()->setText("张三");
  ASSERT_TRUE(inspector().tapCellWithText("开户银行").isOk());
  auto chooser = awaitTop<ChooseBankViewController>();
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->busId(), "300007");
  ASSERT_TRUE(await([&] {
    settle(0);
    return inspector().byText("中国建设银行") != nullptr;
  })) << callLog();
  ASSERT_TRUE(inspector().tapCellWithText("中国建设银行").isOk());
  ASSERT_TRUE(awaitTop<AddBankViewController>());
  EXPECT_EQ(add->bankLB()->text(), "中国建设银行");
  add->cardNoTF()->setText("6217 0012 3456 7890");
  add->reCardNoTF()->setText("6217 0012 3456 7890");
  tap("保存");
  ASSERT_TRUE(await([&] {
    settle(0);
    return top() == screen && !pane.isCardNoNull();
  })) << callLog();
  EXPECT_NE(lastRequestTo("getbankByCardNo")->path.find("6217001234567890"), std::string::npos);
  EXPECT_EQ(lastRequestTo("addUserCard")->formValue("usage"), "7");
  EXPECT_EQ(lastRequestTo("addUserCard")->formValue("bankCode"), "01050000");
  EXPECT_EQ(pane.cardLB()->text(), "******7890");
  auto lock = server->lock();
  EXPECT_EQ(server->feature<standin::WalletState>().withdrawalCards[std::string(standin::fixture::kLoginName)].size(), 1u);
}

TEST_F(WithdrawalTest, TheAddScreensChecksRunInOrder) {
  auto add = show(AddBankViewController::create());
  GetUserCardRecordEntity saved;
  saved.cardNo = "6222021234567890123";
  add->setAllBankCradList(std::vector<GetUserCardRecordEntity>{saved});
  const std::string name32(32, 'a');
  struct Case {
    std::string name;
    bool bank;
    const char* card;
    const char* again;
    std::optional<std::string> prompt;
  };
  const Case cases[] = {
      {"", true, "6222 0212 3", "6222 0212 3", AddBankViewController::kEnterName},
      {name32 + "a", true, "6222 0212 3", "6222 0212 3", AddBankViewController::kNameTooLong},
      {name32, false, "6222 0212 3", "6222 0212 3", AddBankViewController::kChooseBank},
      {name32, true, "6222 021", "6222 021", AddBankViewController::kEnterCard},
      {name32, true, "6222 0212 3", "", AddBankViewController::kEnterCardAgain},
      {name32, true, "6222 0212 3", "6222 0212 4", AddBankViewController::kCardsDiffer},
      {name32, true, "6222 0212 3456 7890 123", "6222021234567890123", AddBankViewController::kAlreadySaved},
      // Nine digits pass the length check; the server knows no bank for them.
      {name32, true, "6222 0212 3", "6222 0212 3", "未知卡号"},
      // A card of another bank than the one chosen is not saved.
      {name32, true, "6217 0012 3456 7890", "6217 0012 3456 7890", "卡号与所选银行不符"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    add->nameTF()->setText(c.name);
    if (c.bank) {
      auto bank = std::make_shared<BankInfos>();
      bank->setBankName("中国工商银行");
      bank->setBankCode("01020000");
      add->cbvcd(nullptr, bank);
    } else {
      add->bankLB()->setText("");
    }
    add->cardNoTF()->setText(c.card);
    add->reCardNoTF()->setText(c.again);
    tap("保存");
    if (c.prompt) {
      EXPECT_TRUE(prompted(*c.prompt)) << prompt().value_or("no prompt");
    }
    settle(2.5);
  }
  EXPECT_EQ(calls("addUserCard"), 0u);
  EXPECT_EQ(top(), add);
}

// Grouped in fours when editing ends, a long card number used to run past its field at the
// field's own font: the end of the number the user is asked to compare could not be seen. The font
// shrinks until the grouped number fits; a short number that fits keeps the field's size, also after
// a long one was shown.
TEST_F(WithdrawalTest, ACardNumberShowsWholeOnceGrouped) {
  auto add = show(AddBankViewController::create());
  const double ownSize = add->cardNoTF()->font().size;
  struct Case {
    std::string digits;
    std::string shown;
    bool shrinks;
  };
  const Case cases[] = {
      {std::string(32, '6'), "6666 6666 6666 6666 6666 6666 6666 6666", true},
      {"6217001234567890", "6217 0012 3456 7890", false},
  };
  for (const auto& field : {add->cardNoTF(), add->reCardNoTF()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.digits);
      ASSERT_TRUE(inspector().tapControl(*field).isOk()) << inspector().render();
      ASSERT_TRUE(field->isFirstResponder());
      field->setText(c.digits);
      field->resignFirstResponder();
      EXPECT_EQ(field->text(), c.shown);
      EXPECT_LE(platform::ui::TextMetrics::measure(field->text(), field->font()).width, field->frame().width);
      EXPECT_EQ(field->font().size < ownSize, c.shrinks);
      // Editing again takes the spaces away.
      ASSERT_TRUE(inspector().tapControl(*field).isOk());
      EXPECT_EQ(field->text(), c.digits);
      field->resignFirstResponder();
    }
  }
}

TEST_F(WithdrawalTest, TheCardListReloadsOnEachShowingAndDeletesOnTheServer) {
  saveCard("6217001234567890", "中国建设银行", "01050000", "李四");
  auto screen = openWithdrawalWithCard();
  auto list = openCardList(*screen);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "提现银行卡");
  ASSERT_EQ(list->bankArray().size(), 2u);
  EXPECT_TRUE(inspector().byText("中国建设银行(尾号7890)")) << inspector().render();
  const size_t reads = calls("getUserCard");

  // "编辑" and back.
  tap("编辑");
  EXPECT_TRUE(list->isEditMode());
  EXPECT_TRUE(list->tableview()->isEditing());
  tap("完成");
  EXPECT_FALSE(list->isEditMode());
  EXPECT_TRUE(inspector().byText("编辑"));

  // Deleting a card other than the chosen one leaves the pane's choice.
  ASSERT_TRUE(list->tableview()->swipeToDelete({1, 0}));
  ASSERT_TRUE(await([&] {
    settle(0);
    return list->bankArray().size() == 1u;
  })) << callLog();
  EXPECT_EQ(lastRequestTo("delUserCard")->formValue("usage"), "5");
  const auto steps = platform::fs::read(platform::Sandbox::caches() / std::string(DataStatistics::kTempFile));
  ASSERT_TRUE(steps);
  EXPECT_NE(steps->find(BankCardListViewController::kDeleteStep), std::string::npos);
  EXPECT_EQ(screen->toCardView()->cardLB()->text(), "******0123");

  // Adding one from the list: the list shows it when it is back.
  ASSERT_TRUE(inspector().tapTag(BankCardListViewController::kAddButtonTag).isOk());
  auto add = awaitTop<AddBankViewController>();
  ASSERT_TRUE(add);
  add->nameTF()->setText("王五");
  auto bank = std::make_shared<BankInfos>();
  bank->setBankName("中国建设银行");
  bank->setBankCode("01050000");
  add->cbvcd(nullptr, bank);
  add->cardNoTF()->setText("6217 0099 9999 9999");
  add->reCardNoTF()->setText("6217009999999999");
  tap("保存");
  ASSERT_TRUE(await([&] {
    settle(0);
    return top() == list && list->bankArray().size() == 2u;
  })) << callLog();
  EXPECT_GT(calls("getUserCard"), reads);

  // Deleting the chosen card empties the pane; back on the screen, the first saved card is chosen.
  ASSERT_TRUE(list->tableview()->swipeToDelete({0, 0}));
  ASSERT_TRUE(await([&] {
    settle(0);
    return list->bankArray().size() == 1u;
  })) << callLog();
  EXPECT_TRUE(screen->toCardView()->isCardNoNull());
  EXPECT_EQ(screen->toCardView()->cardLB()->text(), "");
  EXPECT_EQ(screen->toCardView()->modeCount(), 0);
  tapBack(*list);
  settle(1);  // the pop's animation: the screen has appeared again
  ASSERT_TRUE(await([&] {
    settle(0);
    return top() == screen && !screen->toCardView()->isCardNoNull();
  })) << callLog();
  EXPECT_EQ(screen->toCardView()->cardLB()->text(), "******9999");

  // A tap on a card chooses it and closes the list.
  saveCard("6222020000000000555");
  list = openCardList(*screen);
  ASSERT_TRUE(list);
  ASSERT_TRUE(await([&] {
    settle(0);
    return list->bankArray().size() == 2u && !spinnerShown();
  }));
  ASSERT_TRUE(inspector().tapCell(list->tableview().operator*(), {1, 0}).isOk());
  ASSERT_TRUE(await([&] {
    settle(0);
    return top() == screen;
  }));
  EXPECT_EQ(screen->toCardView()->cardLB()->text(), "******0555");
}

TEST_F(WithdrawalTest, UnreadableFeeRulesAndFeesArePromptedAndNothingMoves) {
  auto screen = openWithdrawalWithCard();
  auto& pane = *screen->toCardView();
  // Rules whose money cannot be read (bounds as text, negative, the minimum above the maximum):
  // prompted, and the rules of before stay.
  const Json bad[] = {
      Json::array({Json{{"feeId", 1}, {"minFee", "x"}, {"maxFee", 2500}, {"chargeRate", 0.001}}}),
      Json::array({Json{{"feeId", 1}, {"minFee", -200}, {"maxFee", 2500}, {"chargeRate", 0.001}}}),
      Json::array({Json{{"feeId", 1}, {"minFee", 3000}, {"maxFee", 2500}, {"chargeRate", 0.001}}}),
  };
  for (const auto& rules : bad) {
    SCOPED_TRACE(rules.dump());
    server->script("getFee", Scripted::success(rules), 1);
    screen->httpRequest();
    ASSERT_TRUE(await([&] {
      settle(0);
      return prompt().has_value();
    })) << callLog();
    settle(2.5);
    ASSERT_EQ(pane.rules().size(), 3u);
    EXPECT_EQ(feeShownFor(pane, "3333"), "3.34");
  }
  // A fee reply that is not whole fen is no fee: prompted, the form stays, nothing to confirm.
  server->script("queryRemitTrans", Scripted::success(Json{{"fee", "12.5"}, {"price", "10012.5"}, {"sid", "W9"}}), 1);
  pane.monenyTF()->setText("100");
  tap("下一步");
  ASSERT_TRUE(await([&] {
    settle(0);
    return prompt().has_value();
  }));
  settle(2.5);
  EXPECT_EQ(top(), screen);
  EXPECT_EQ(calls("commitRemitTransaction"), 0u);
}

TEST_F(WithdrawalTest, TheFeeScaleAndAPickedNumberComeFromThePane) {
  auto screen = openWithdrawalWithCard();
  auto& pane = *screen->toCardView();
  pane.smsSwitch()->setOn(true);
  screen->getPhoneNumberSuccess("13912345678");
  EXPECT_EQ(pane.phoneNumTF()->text(), "13912345678");
  EXPECT_EQ(screen->toWalletView()->payeeTF()->text(), "");
  tap("收费规则");
  auto page = awaitTop<NVXBaseProtocolViewController>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), "收费规则");
}

TEST_F(WithdrawalTest, ABankWithoutTheCommonModeShowsNoModeRow) {
  {
    auto lock = server->lock();
    server->feature<standin::WalletState>().withdrawalCards.clear();
  }
  saveCard("6225881234567890", "招商银行", "03080000");
  auto screen = openWithdrawalWithCard();
  EXPECT_EQ(screen->toCardView()->modeCount(), 0);
  EXPECT_FALSE(inspector().byText("普通到账"));
  // Without a mode the fee stays as shown (nothing) and the arrival wording stays empty; the
  // server's fee is asked about first.
  screen->toCardView()->monenyTF()->setText("100");
  tap("下一步");
  ASSERT_TRUE(await([&] {
    settle(0);
    return alert() != nullptr;
  })) << callLog();
  EXPECT_EQ(alert()->message(),
            "您确认的手续费为0.00元，扣款金额100.00元；本次实际手续费为2.00元，扣款金额102.00元。是否继续提现？");
  ASSERT_TRUE(inspector().answerAlert(TransferToCardView::kFeeChangedGoOn).isOk());
  auto detail = awaitTop<ToCardDetailViewController>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->userDic().tranTypeName, "");
  EXPECT_EQ(detail->userDic().tranType, "1");
}

// Each field of the pane is typed into in view of the user: the form lifts it clear of the
// keyboard while it is edited (the amount 70 points under the table's top, the number 50), and
// the note's return or a touch on the form brings the form back to its top with its own size.
TEST_F(WithdrawalTest, TheFieldBeingTypedIntoComesUpClearOfTheKeyboardAndTheFormSettlesBack) {
  auto screen = openWithdrawalWithCard();
  auto& pane = *screen->toCardView();
  auto& table = *pane.tableview();
  pane.smsSwitch()->setOn(true);
  pane.reloadTable();
  settle(0);
  const platform::ui::Size size = table.contentSize();
  auto onScreen = [](const platform::ui::View& view) {
    platform::ui::Rect r = view.frameInWindow();
    if (auto w = view.window()) r = r.offsetBy(w->frame().x, w->frame().y);
    return r;
  };
  struct Case {
    platform::ui::TextField* field;
    const char* text;
  };
  for (const Case& c : {Case{pane.monenyTF().get(), "100"}, Case{pane.tipTF().get(), "房租"},
                        Case{pane.phoneNumTF().get(), "13800000001"}}) {
    SCOPED_TRACE(c.text);
    // The keyboard of the field before goes with a touch on the form, as the user closes it.
    pane.touchUpInsideEndedCustomTableView(table);
    settle();
    ASSERT_TRUE(inspector().type(*c.field, c.text).isOk()) << inspector().render();
    settle();
    const platform::ui::Rect keyboard = platform::ui::Keyboard::frameOnScreen();
    ASSERT_GT(keyboard.height, 0);
    EXPECT_LE(onScreen(*c.field).maxY(), keyboard.y) << inspector().render();
    EXPECT_GE(onScreen(*c.field).y, onScreen(table).y) << inspector().render();
  }
  EXPECT_EQ(pane.phoneNumTF()->text(), "13800000001");

  ASSERT_TRUE(inspector().type(*pane.tipTF(), "了").isOk());
  ASSERT_TRUE(pane.tipTF()->tapReturn());
  settle();
  EXPECT_FALSE(platform::ui::Keyboard::isVisible());
  EXPECT_EQ(table.contentOffset().y, 0);
  EXPECT_EQ(table.contentSize().height, size.height);
}

}  // namespace
}  // namespace nvx
