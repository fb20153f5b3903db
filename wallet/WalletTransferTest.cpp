// The transfer to another wallet: the transfer screen of that kind, the form's checks in their
// order, the payee lookup, the confirmation with the pay or login password, the commit and the
// result page with its way back to a further transfer.
#include <gtest/gtest.h>

#include "platform/device/AddressBook.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ContactPicker.h"
#include "platform/ui/Keyboard.h"

#include "pay/AppScheduller.h"
#include "pay/CommitJournal.h"
#include "pay/ResultRows.h"
#include "pay/SwipeTimeOutViewController.h"
#include "net/PaymentJournal.h"
#include "pay/testing/JournalPages.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/FullDisk.h"
#include "platform/testing/Settle.h"
#include "platform/testing/UnwritableFolder.h"
#include "wallet/testing/WalletTransferFixture.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class WalletTransferTest : public testing::WalletTransferFixture {
 protected:
  void fill(TransferViewController& screen, const std::string& payee, const std::string& amount,
            const std::string& note = "") {
    auto& pane = *screen.toWalletView();
    pane.payeeTF()->setText(payee);
    pane.monenyTF()->setText(amount);
    pane.tipTF()->setText(note);
  }
  // The form filled and sent on to the confirmation.
  std::shared_ptr<ToWalletDetailViewController> confirmation(TransferViewController& screen, const std::string& note,
                                                             bool sms, const std::string& amount = "50.00") {
    fill(screen, "138-0000-0001", amount, note);
    if (sms != screen.toWalletView()->smsSwitch()->isOn()) screen.toWalletView()->smsSwitch()->setOn(sms);
    tap("下一步");
    return awaitTop<ToWalletDetailViewController>();
  }
};

TEST_F(WalletTransferTest, TheWalletKindShowsOnlyItsPaneStripAndLimit) {
  auto screen = openTransfer(true, "321.00");
  EXPECT_EQ(screen->title(), "转账到钱包");
  EXPECT_FALSE(screen->toWalletView()->isHidden());
  EXPECT_TRUE(screen->toCardView()->isHidden());
  EXPECT_TRUE(inspector().byText("钱包可转账金额:")) << inspector().render();
  EXPECT_TRUE(inspector().byText("信用卡充值金额不可转账"));
  EXPECT_EQ(screen->monenylb()->text(), "321.00元");
  // Only the wallet transfer's limit is asked for: its hint under the amount, its maximum 5000.00.
  ASSERT_TRUE(lastRequestTo("getParameter"));
  EXPECT_EQ(calls("getParameter"), 1u);
  EXPECT_EQ(lastRequestTo("getParameter")->query.find("QBZZXE1") != std::string::npos, true);
  EXPECT_EQ(screen->toWalletView()->maxArray(), (Names{"单笔转账限额5000元", "5000"}));
  EXPECT_TRUE(inspector().byText("单笔转账限额5000元"));
}

TEST_F(WalletTransferTest, TheChecksRunInOrderAndOnlyAPassingFormAsksForThePayee) {
  {
    auto lock = server->lock();
    server->setParameter("QBZZXE1", "", Json::array({Json{{"dictValue", "说明|5000|9"}}}));
  }
  auto screen = openTransfer(true, "4000.00");
  // A third field is ignored.
  EXPECT_EQ(screen->toWalletView()->maxArray().size(), 3u);
  struct Case {
    const char* payee;
    const char* amount;
    const char* note;
    const char* prompt;
  };
  const Case cases[] = {
      {"", "10", "", TransferToWalletView::kEnterPayee},
      {"12345", "10", "", TransferToWalletView::kEnterPayee},
      {"238-1234-5678", "10", "", TransferToWalletView::kEnterPayee},
      {"138-1234-5678", "", "", TransferToWalletView::kEnterAmount},
      {"138-1234-5678", "0", "", TransferToWalletView::kEnterAmount},
      {"138-1234-5678", "abc", "", TransferToWalletView::kEnterAmount},
      {"138-1234-5678", "0.99", "", TransferToWalletView::kBelowMinimum},
      {"138-1234-5678", "4000.01", "", TransferToWalletView::kOverBalance},
      {"138-1234-5678", "5000.01", "", TransferToWalletView::kOverLimit},
      {"138-1234-5678", "1", "一二三四五六七八九十一", TransferToWalletView::kNoteTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.payee) + " / " + c.amount + " / " + c.note);
    fill(*screen, c.payee, c.amount, c.note);
    EXPECT_EQ(nextPrompt(), std::optional<std::string>(c.prompt));
  }
  EXPECT_EQ(calls("getUserInfo"), 0u);

  // The edges pass: one yuan, the balance itself, a note of ten characters; the payee is asked
  // for by the number without its separators.
  for (const char* amount : {"1", "4000.00"}) {
    SCOPED_TRACE(amount);
    fill(*screen, "138-0000-0001", amount, "一二三四五六七八九十");
    tap("下一步");
    auto detail = awaitTop<ToWalletDetailViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(lastRequestTo("getUserInfo")->formValue("mobileno"), "13800000001");
    services->navigation->popTo(*screen, false);
    settle(0);
  }
}

TEST_F(WalletTransferTest, TheLimitIsInclusiveAndALimitWithoutAMaximumRefusesEveryAmount) {
  struct Case {
    const char* value;
    const char* amount;
    bool passes;
  };
  const Case cases[] = {{"说明|5000", "5000.00", true},  {"说明|5000", "5000.01", false},
                        {"说明|1,000", "2", false},       {"说明|-5", "2", false},
                        {"说明", "2", false},             {"说明|50.5|x", "50.50", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.amount);
    {
      auto lock = server->lock();
      server->setParameter("QBZZXE1", "", Json::array({Json{{"dictValue", c.value}}}));
    }
    auto screen = openTransfer(true);
    fill(*screen, "138-0000-0001", c.amount);
    if (c.passes) {
      tap("下一步");
      EXPECT_TRUE(awaitTop<ToWalletDetailViewController>());
    } else {
      EXPECT_EQ(nextPrompt(), std::optional<std::string>(TransferToWalletView::kOverLimit));
    }
    services->navigation->popToRoot(false);
    settle(0);
  }

  // A failed limit reply: the pane keeps none.
  server->script("getParameter", Scripted::error("9999", "参数不存在"), 1);
  auto failed = TransferViewController::create();
  failed->setIsTrans(true);
  auto screen = show(failed);
  ASSERT_TRUE(prompted("参数不存在"));
  settle(2.5);
  screen->setWalletinfo(walletWith("100.00"));
  screen->viewWillAppear(false);
  fill(*screen, "138-0000-0001", "1");
  EXPECT_EQ(nextPrompt(), std::optional<std::string>(TransferToWalletView::kOverLimit));
}

TEST_F(WalletTransferTest, OnlyAnActiveReceiverWalletLeadsToTheConfirmation) {
  auto screen = openTransfer(true);
  struct Case {
    const char* name;
    Json reply;
    bool confirms;
  };
  const Case cases[] = {
      {"active", Json{{"status", "1"}, {"pan", "6288000000000002"}, {"realname", "李四"}}, true},
      {"inactive", Json{{"status", "0"}, {"pan", "6288000000000003"}}, false},
      {"no status", Json{{"pan", "6288000000000003"}}, false},
      {"status of another kind", Json{{"status", Json::array({1})}}, false},
      {"numeric status", Json{{"status", 2}, {"pan", "6288000000000002"}, {"realname", 5}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("getUserInfo", Scripted::success(c.reply), 1);
    fill(*screen, "138-0000-0001", "10");
    tap("下一步");
    if (c.confirms) {
      auto detail = awaitTop<ToWalletDetailViewController>();
      ASSERT_TRUE(detail);
      // A name of the wrong kind shows empty, not a number.
      EXPECT_EQ(detail->detailLines()[2].second, c.reply["realname"].is_string() ? "李四" : "");
      services->navigation->popTo(*screen, false);
    } else {
      EXPECT_TRUE(prompted(TransferToWalletView::kNotActive));
      settle(2.5);
      EXPECT_EQ(top(), screen);
    }
  }
  // A refused lookup is prompted and the form stays as it was; so is a success without data, in the
  // request layer's words: it says nothing of the receiver's wallet.
  const std::pair<Scripted, std::string> failures[] = {
      {Scripted::error("2005", "该用户不存在"), "该用户不存在"},
      {Scripted::successWithoutData(), platform::Strings::localized("ReturnDataIsNil")},
  };
  for (const auto& [answer, told] : failures) {
    SCOPED_TRACE(told);
    settle(2.5);
    server->script("getUserInfo", answer, 1);
    tap("下一步");
    EXPECT_TRUE(prompted(told));
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->toWalletView()->monenyTF()->text(), "10");
  }
}

TEST_F(WalletTransferTest, AContactFromTheAddressBookFillsTheVisiblePaneOnly) {
  auto& book = platform::AddressBook::shared();
  book.setAuthorizationStatus(platform::AddressBookAuthorization::Authorized);
  book.addPerson(platform::Person{0, "一", "张", {{"", "+86 138-0013 8000"}}});
  book.addPerson(platform::Person{0, "二", "李",
                                  {{platform::PhoneLabel::Mobile, "13800138000"},
                                   {platform::PhoneLabel::IPhone, "139 0013 9000"}}});
  book.addPerson(platform::Person{0, "三", "王", {{platform::PhoneLabel::Home, "010-66668888"}}});
  auto screen = openTransfer(true);
  auto pick = [&] {
    screen->getPhoneNumToWallte();
    settle();
    return std::dynamic_pointer_cast<platform::ui::ContactPicker>(services->navigation->presentedViewController());
  };
  // One mobile number: it fills the payee at once, grouped.
  auto picker = pick();
  ASSERT_TRUE(picker);
  ASSERT_TRUE(picker->choosePerson(0));
  settle();
  EXPECT_EQ(screen->toWalletView()->payeeTF()->text(), "138-0013-8000");
  // Several: the one chosen in the sheet.
  picker = pick();
  ASSERT_TRUE(picker);
  ASSERT_TRUE(picker->choosePerson(1));
  ASSERT_TRUE(inspector().chooseInSheet("13900139000（iPhone）").isOk());
  settle();
  EXPECT_EQ(screen->toWalletView()->payeeTF()->text(), "139-0013-9000");
  // None: the payee stays as it was.
  picker = pick();
  ASSERT_TRUE(picker);
  picker->choosePerson(2);
  settle();
  EXPECT_TRUE(alert());
  platform::ui::AlertView::dismissAll();
  picker->cancel();
  settle();
  EXPECT_EQ(screen->toWalletView()->payeeTF()->text(), "139-0013-9000");
  EXPECT_EQ(screen->toCardView()->phoneNumTF()->text(), "");
}

// While a row is typed into, the form lifts that row near the table's top (the payee 10 points
// under it, the amount 90 so that the payee stays in view above it, the note 40): the field and,
// under the note, "下一步" stay clear of the keyboard, so the form is sent straight from the note.
// The note's return brings the form back to its top.
TEST_F(WalletTransferTest, TheRowBeingTypedIntoComesUpClearOfTheKeyboardWithNextStepUnderTheNote) {
  auto screen = openTransfer(true);
  auto& pane = *screen->toWalletView();
  auto& table = *pane.tableview();
  auto onScreen = [](const platform::ui::View& view) {
    platform::ui::Rect r = view.frameInWindow();
    if (auto w = view.window()) r = r.offsetBy(w->frame().x, w->frame().y);
    return r;
  };
  auto next = std::dynamic_pointer_cast<platform::ui::Button>(inspector().byText("下一步"));
  ASSERT_TRUE(next);
  struct Case {
    platform::ui::TextField* field;
    const char* text;
    int row;
    double below;
  };
  for (const Case& c : {Case{pane.payeeTF().get(), "13800000001", 0, 10}, Case{pane.monenyTF().get(), "50", 1, 90},
                        Case{pane.tipTF().get(), "房租", 2, 40}}) {
    SCOPED_TRACE(c.row);
    ASSERT_TRUE(inspector().type(*c.field, c.text).isOk()) << inspector().render();
    settle();
    const platform::ui::Rect keyboard = platform::ui::Keyboard::frameOnScreen();
    ASSERT_GT(keyboard.height, 0);
    EXPECT_LE(onScreen(*c.field).maxY(), keyboard.y) << inspector().render();
    const double rowTop = table.rectForRow({0, c.row}).y;
    EXPECT_EQ(rowTop - table.contentOffset().y, std::min(rowTop, c.below));
  }
  EXPECT_LE(onScreen(*next).maxY(), platform::ui::Keyboard::frameOnScreen().y) << inspector().render();

  // The note's return: the keyboard goes and the form is back at its top.
  ASSERT_TRUE(pane.tipTF()->tapReturn());
  settle();
  EXPECT_FALSE(platform::ui::Keyboard::isVisible());
  EXPECT_EQ(table.contentOffset().y, 0);

  // Sent while the note is typed: "下一步" takes the tap and the transfer goes on to its confirmation.
  ASSERT_TRUE(inspector().type(*pane.tipTF(), "了").isOk());
  settle();
  ASSERT_TRUE(inspector().tap("下一步").isOk()) << inspector().render();
  auto detail = awaitTop<ToWalletDetailViewController>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->userDic()["tip"], "房租了");
}

TEST_F(WalletTransferTest, TheConfirmationShowsTheOptionalRowsAndSendsTheTransferInItsFieldOrder) {
  auto screen = openTransfer(true);
  auto plain = confirmation(*screen, "", false);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->title(), "交易详情");
  EXPECT_EQ(plain->detailLines().size(), 4u);
  EXPECT_TRUE(inspector().byText("支付密码"));
  EXPECT_FALSE(inspector().byText(TransferDetailBaseViewController::kSetPayPasswordHint));
  services->navigation->popTo(*screen, false);

  auto detail = confirmation(*screen, "房租", true);
  ASSERT_TRUE(detail);
  ASSERT_EQ(detail->detailLines().size(), 6u);
  EXPECT_EQ(detail->detailLines()[4], (std::pair<std::string, std::string>{"备注", "房租"}));
  EXPECT_EQ(detail->detailLines()[5], (std::pair<std::string, std::string>{"短信通知号码:", "13800000001"}));

  // The keypad holds six digits: a seventh closes it and is not added.
  detail->passwordTF()->becomeFirstResponder();
  typePassword(*detail, "1234567");
  EXPECT_EQ(detail->passwordTF()->text(), "123456");
  EXPECT_FALSE(detail->passwordTF()->isFirstResponder());
  tap("确认转账");
  auto result = awaitTop<WalletSucceedViewController>();
  ASSERT_TRUE(result) << callLog();
  EXPECT_EQ(lastFieldNames("commitTransaction"),
            (Names{"busid", "billno", "pan", "tdtm", "notesdesc", "mobileno", "pinkey", "iacctname", "series",
                   "chncode", "issms", "custid", "mobile", "userToken", "uid", "vercode", "rnd", "termid"}));
  auto sent = lastRequestTo("commitTransaction");
  EXPECT_EQ(sent->formValue("busid"), "800004");
  EXPECT_EQ(sent->formValue("billno"), "6288000000000002");
  EXPECT_EQ(sent->formValue("issms"), "1");
  EXPECT_EQ(sent->formValue("notesdesc"), "房租");
  EXPECT_EQ(sent->formValue("pinkey")->find("123456"), std::string::npos);
  auto moved = movements();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].amountFen, 5000);
  EXPECT_TRUE(moved[0].withPayPassword);
  EXPECT_EQ(server->lastVerdict("commitTransaction")->macOk, true);
}

TEST_F(WalletTransferTest, WithoutAPayPasswordTheLoginPasswordAuthorisesTheTransfer) {
  User::currentUser().setHasPwd(false);
  auto screen = openTransfer(true);
  auto detail = confirmation(*screen, "", false);
  ASSERT_TRUE(detail);
  EXPECT_TRUE(inspector().byText("登录密码"));
  EXPECT_TRUE(inspector().byText(TransferDetailBaseViewController::kSetPayPasswordHint));
  EXPECT_FALSE(std::dynamic_pointer_cast<NVXKeyboardView>(detail->passwordTF()->inputView()));
  tap("确认转账");
  EXPECT_TRUE(prompted(ToWalletDetailViewController::kEnterPassword));
  settle(2.5);
  detail->passwordTF()->setText(std::string(standin::fixture::kPassword));
  tap("确认转账");
  ASSERT_TRUE(awaitTop<WalletSucceedViewController>()) << callLog();
  auto sent = lastRequestTo("commitTransaction");
  EXPECT_FALSE(sent->formValue("pinkey"));
  ASSERT_TRUE(sent->formValue("password"));
  EXPECT_EQ(sent->formValue("password")->find(standin::fixture::kPassword), std::string::npos);
  ASSERT_EQ(movements().size(), 1u);
  EXPECT_FALSE(movements()[0].withPayPassword);
}

TEST_F(WalletTransferTest, ARefusedPasswordIsAnAlertAndOtherRefusalsAPrompt) {
  auto screen = openTransfer(true);
  auto detail = confirmation(*screen, "", false);
  ASSERT_TRUE(detail);
  struct Case {
    const char* code;
    bool alert;
  };
  for (const Case& c : {Case{"0055", true}, Case{"0099", true}, Case{"0051", false}}) {
    SCOPED_TRACE(c.code);
    server->script("commitTransaction", Scripted::error(c.code, "服务器说明"), 1);
    detail->passwordTF()->setText("123456");
    tap("确认转账");
    if (c.alert) {
      ASSERT_TRUE(await([&] {
        settle(0);
        return alert() != nullptr;
      }));
      EXPECT_EQ(alert()->title(), "");
      EXPECT_EQ(alert()->message(), "服务器说明");
      ASSERT_EQ(alert()->numberOfButtons(), 1);
      ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    } else {
      EXPECT_TRUE(prompted("服务器说明"));
      settle(2.5);
    }
    EXPECT_EQ(top(), detail);
  }
  // The user may try again on the same confirmation.
  tap("确认转账");
  EXPECT_TRUE(awaitTop<WalletSucceedViewController>());
  EXPECT_EQ(movements().size(), 1u);
}

TEST_F(WalletTransferTest, AnOpenOutcomeShowsOnlyTheTimeOutPageAndIsNeverSentAgain) {
  // Each time the server takes the transfer and the answer is lost: one transfer each, the
  // time-out page, and no second commit from the confirmation, however often it is tapped.
  auto screen = openTransfer(true);
  constexpr int kRounds = 200;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    auto detail = confirmation(*screen, "", false, "1.00");
    ASSERT_TRUE(detail);
    detail->passwordTF()->setText("123456");
    server->script("commitTransaction", round % 2 ? Scripted::dropAfterProcessing() : Scripted::httpStatus(504).processingFirst(), 1);
    const size_t before = calls("commitTransaction");
    tap("确认转账");
    detail->nextStep();  // a second tap while the first is in flight
    auto page = awaitTop<SwipeTimeOutViewController>();
    ASSERT_TRUE(page);
    detail->nextStep();  // and one after the open outcome
    settle(0);
    EXPECT_EQ(calls("commitTransaction"), before + 1);
    ASSERT_EQ(movements().size(), static_cast<size_t>(round + 1));
    services->navigation->popTo(*screen, false);
    settle(0);
  }
}

// A transfer the server answers "1030" timed out there: whether it went through is open, so it is
// told as one whose reply never came (the time-out page, its record kept), never as a failure, and
// the confirmation does not send it again.
TEST_F(WalletTransferTest, ATransferTheServerSaysTimedOutIsShownInDoubtNotFailed) {
  auto screen = openTransfer(true);
  auto detail = confirmation(*screen, "", false, "1.00");
  ASSERT_TRUE(detail);
  detail->passwordTF()->setText("123456");
  server->script("commitTransaction", Scripted::error("1030", "交易超时"), 1);
  const size_t before = calls("commitTransaction");
  tap("确认转账");
  ASSERT_TRUE(awaitTop<SwipeTimeOutViewController>()) << prompt().value_or("no prompt");
  detail->nextStep();
  settle(0);
  EXPECT_EQ(calls("commitTransaction"), before + 1);
  EXPECT_EQ(CommitJournal::leftBehind().size(), 1u);
}

// A transfer whose record cannot be written is not sent: the alert every payment shows says the
// payment was not started; no time-out page, and the same confirmation sends it once the record
// can be written.
TEST_F(WalletTransferTest, ATransferWhoseRecordCannotBeWrittenIsNotSent) {
  auto screen = openTransfer(true);
  auto detail = confirmation(*screen, "", false, "1.00");
  ASSERT_TRUE(detail);
  {
    platform::testing::UnwritableFolder journal(CommitJournal::folder());
    ASSERT_TRUE(journal);
    detail->passwordTF()->setText("123456");
    tap("确认转账");
    settle(0);
    ASSERT_TRUE(alert()) << prompt().value_or("no prompt either");
    EXPECT_EQ(alert()->message(), PaymentJournal::notStartedText());
    EXPECT_EQ(calls("commitTransaction"), 0u);
    EXPECT_TRUE(movements().empty());
    EXPECT_EQ(top(), detail);
    EXPECT_FALSE(detail->isSending());
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  }
  detail->passwordTF()->setText("123456");
  tap("确认转账");
  EXPECT_TRUE(awaitTop<WalletSucceedViewController>());
  EXPECT_EQ(movements().size(), 1u);
}

// With the disk full, each commit of the wallet stops at the first file it cannot write: the
// serial of the withdrawal's fee inquiry on its form, else the serial of the commit on its
// confirmation (written before the commit's record). The user sees the one storage alert every
// payment shows, never the prompt to sign in again; nothing reaches the server and the screen
// stays. Once space is free the same tap goes on.
TEST_F(WalletTransferTest, AFullDiskStopsEveryWalletCommitWithTheStorageAlert) {
  struct Case {
    const char* name;
    // Up to the tap that writes first; the screen it is on.
    std::function<std::shared_ptr<platform::ui::ViewController>()> reach;
    const char* button;
    const char* method;  // what the tap sends once the disk has room
  };
  saveCard("6222021234567890123");
  auto withdrawalForm = [this]() -> std::shared_ptr<platform::ui::ViewController> {
    auto screen = openWithdrawalWithCard();
    screen->toCardView()->monenyTF()->setText("100");
    return screen;
  };
  const std::vector<Case> cases{
      {"transfer",
       [this]() -> std::shared_ptr<platform::ui::ViewController> {
         auto detail = confirmation(*openTransfer(true), "", false, "1.00");
         if (detail) detail->passwordTF()->setText("123456");
         return detail;
       },
       "确认转账", "commitTransaction"},
      {"withdrawal's fee inquiry", withdrawalForm, "下一步", "queryRemitTrans"},
      {"withdrawal",
       [&]() -> std::shared_ptr<platform::ui::ViewController> {
         if (!withdrawalForm()) return nullptr;
         tap("下一步");
         auto detail = awaitTop<ToCardDetailViewController>();
         if (detail) detail->passwordTF()->setText("123456");
         return detail;
       },
       "确认提现", "commitRemitTransaction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = c.reach();
    ASSERT_TRUE(screen);
    const size_t queries = calls("queryRemitTrans");
    const size_t commits = calls("commitTransaction") + calls("commitRemitTransaction");
    const size_t moved = movements().size();
    {
      platform::testing::FullDisk disk;
      ASSERT_TRUE(disk);
      tap(c.button);
      settle(0);
      ASSERT_TRUE(alert()) << prompt().value_or("no prompt either");
      EXPECT_EQ(alert()->message(), PaymentJournal::notStartedText());
      EXPECT_FALSE(prompt());
      EXPECT_EQ(calls("commitTransaction") + calls("commitRemitTransaction"), commits);
      EXPECT_EQ(calls("queryRemitTrans"), queries);
      EXPECT_EQ(movements().size(), moved);
      EXPECT_EQ(top(), screen);
      ASSERT_TRUE(inspector().answerAlert("确定").isOk());
      settle(0);
    }
    const size_t before = calls(c.method);
    tap(c.button);
    EXPECT_TRUE(await([&] {
      settle(0.5);
      return calls(c.method) == before + 1;
    })) << callLog();
    // The server has the request; its reply and the page it leads to come before the next case.
    EXPECT_TRUE(platform::testing::settleIo());
    settle(3);
    services->navigation->popToRoot(false);
    settle(0);
  }
}

// The partner bank's app calls the client while a transfer is held at the host: the stack goes to
// the root. Another transfer made meanwhile takes only its own record. When the held reply comes
// (lost after the host took the money) its time-out page shows over wherever the user is, and
// its record stays until the user leaves that page.
TEST_F(WalletTransferTest, ATransferHeldWhileAnotherAppCallsIsNamedWhereverTheUserIsAndKeptUntilItsPageIsLeft) {
  auto screen = openTransfer(true);
  auto detail = confirmation(*screen, "", false, "20.00");
  ASSERT_TRUE(detail);
  detail->passwordTF()->setText("123456");
  server->script("commitTransaction", Scripted::dropAfterProcessing().heldUntilReleased(), 1);
  tap("确认转账");
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  AppScheduller::sharedAppScheduller()->scheduling();
  settle(0);
  ASSERT_EQ(services->navigation->stack().size(), 1u) << "the call took the stack to the root";
  detail.reset();
  screen.reset();
  ASSERT_EQ(CommitJournal::leftBehind().size(), 1u);

  // A third commit, made and shown meanwhile, has its own record, marked paid and held by its
  // result page; the held one's stays in doubt.
  auto again = openTransfer(true);
  auto second = confirmation(*again, "", false, "3.00");
  ASSERT_TRUE(second);
  second->passwordTF()->setText("123456");
  tap("确认转账");
  auto made = awaitTop<WalletSucceedViewController>();
  ASSERT_TRUE(made);
  auto left = CommitJournal::leftBehind();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].record.amount, "20.00");
  EXPECT_FALSE(left[0].record.paid);
  EXPECT_EQ(left[1].record.amount, "3.00");
  EXPECT_TRUE(left[1].record.paid);
  EXPECT_EQ(made->heldRecords(), std::vector<platform::Path>{left[1].file});

  server->http().releaseHeld();
  auto page = awaitTop<SwipeTimeOutViewController>();
  ASSERT_TRUE(page) << "the held transfer is named over wherever the user is";
  EXPECT_EQ(page->amount(), "20.00");
  settle(1);
  EXPECT_EQ(CommitJournal::leftBehind().size(), 2u) << "its page is up: a run that ended now shows it again";
  tap(platform::Strings::localized("PO_Back"));
  settle(1);
  left = CommitJournal::leftBehind();
  ASSERT_EQ(left.size(), 1u) << "its page was left";
  EXPECT_EQ(left[0].record.amount, "3.00");
  EXPECT_EQ(top(), made) << "the result page under it, which still tells of its transfer, is up again";
  tap(WalletSucceedViewController::kHome);
  settle(1);
  EXPECT_TRUE(CommitJournal::leftBehind().empty());
  EXPECT_EQ(movements().size(), 2u);
}

// A transfer held at the host while a screen opened over the app covers it (a push message's
// screen presented over everything); the host answers paid and the result page lands under the
// cover. Nobody has seen it: its record stays, marked paid, and a run that ends now shows the
// transfer as made at the next start, never as timed out. Uncovered, seen and left, the result
// page takes its record.
TEST_F(WalletTransferTest, APaidResultUnderACoverKeepsItsRecordAndTheNextStartShowsTheTransferAsMade) {
  auto screen = openTransfer(true);
  auto detail = confirmation(*screen, "", false, "20.00");
  ASSERT_TRUE(detail);
  detail->passwordTF()->setText("123456");
  server->script("commitTransaction", Scripted::heldReply(), 1);
  tap("确认转账");
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  auto cover = std::make_shared<testing::NamedTestScreen>("CinemaCitiesViewController");
  services->navigation->presentModal(cover, true);
  settle(1);

  server->http().releaseHeld();
  auto result = awaitTop<WalletSucceedViewController>();
  ASSERT_TRUE(result) << "the result page, under the cover";
  settle(1);
  EXPECT_EQ(services->navigation->presentedViewController(), cover);
  // The run ends with the cover up: the next start names the transfer by the serial its result
  // page shows.
  ASSERT_FALSE(result->exEntity().sysref.empty());
  ASSERT_NO_FATAL_FAILURE(testing::expectMadeAtNextStart("20.00", std::nullopt, result->exEntity().sysref));
  cover->dismissModal(true);
  settle(1);
  EXPECT_EQ(CommitJournal::leftBehind().size(), 1u) << "the result page is up: a run that ended now shows it again";
  tap(WalletSucceedViewController::kHome);
  settle(1);
  EXPECT_TRUE(CommitJournal::leftBehind().empty()) << "the result page was seen and left";
  EXPECT_EQ(movements().size(), 1u);
}

TEST_F(WalletTransferTest, WithoutTheVirtualTerminalsKeysItIsSignedInFirstAndItsFailureSendsNothing) {
  auto screen = openTransfer(true);
  auto detail = confirmation(*screen, "", false);
  ASSERT_TRUE(detail);
  User::currentUser().setVpsamPIK(Json::object());
  server->script("login", Scripted::error("2001", "虚拟终端签到失败"), 1);
  detail->passwordTF()->setText("123456");
  tap("确认转账");
  EXPECT_TRUE(prompted("虚拟终端签到失败")) << callLog();
  settle(2.5);
  EXPECT_EQ(calls("commitTransaction"), 0u);
  // The next confirmation signs it in and goes through.
  tap("确认转账");
  EXPECT_TRUE(awaitTop<WalletSucceedViewController>()) << callLog();
  EXPECT_EQ(movements().size(), 1u);
}

TEST_F(WalletTransferTest, TheResultShowsTheServersAmountAndContinuesToAClearedForm) {
  auto screen = openTransfer(true);
  auto detail = confirmation(*screen, "", true, "123.45");
  ASSERT_TRUE(detail);
  typePassword(*detail, "123456");
  tap("确认转账");
  auto result = awaitTop<WalletSucceedViewController>();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->title(), "交易成功");
  EXPECT_TRUE(inspector().byText("成功转账 "));
  EXPECT_EQ(result->amountText(), "123.45元");
  const auto rows = result->rows();
  ASSERT_EQ(rows.size(), 4u);  // no note row without a note
  EXPECT_EQ(rows[1].second, "13800000001");
  EXPECT_EQ(rows[2].second, "李四");
  EXPECT_EQ(rows[3].second, "123.45元");

  // The box is framed in light grey, not the default black.
  std::shared_ptr<platform::ui::View> box;
  for (const auto& view : result->view()->subviews()) {
    if (view->frame().x == 10 && view->frame().y == 20 && view->frame().width == 300) box = view;
  }
  ASSERT_TRUE(box);
  EXPECT_EQ(box->layer().borderWidth, 1);
  EXPECT_EQ(box->layer().borderColor, ResultRows::borderColor());

  // The amount moved is shown to the fen, in the headline and its row alike; a text that holds no
  // number is told as unreadable, never as a transfer of nothing.
  const struct {
    const char* amount;
    const char* shown;
  } amounts[] = {{"12.5", "0.13元"}, {"12.49", "0.12元"}, {"1234.50", "12.35元"}, {"99.5", "1.00元"},
                 {"12.00", "0.12元"}, {"", "金额无法识别"},  {"-x", "金额无法识别"}, {"0", "0.00元"}};
  for (const auto& c : amounts) {
    auto odd = WalletSucceedViewController::create();
    odd->setExEntity(ExchangeEntity{"SR", c.amount, "", ""});
    EXPECT_EQ(odd->amountText(), c.shown) << c.amount;
    EXPECT_EQ(odd->rows()[3].second, c.shown) << c.amount;
  }

  tap("继续转账");
  ASSERT_TRUE(await([&] {
    settle(0);
    return top() == screen;
  })) << callLog();
  settle(0);
  auto& pane = *screen->toWalletView();
  EXPECT_EQ(pane.payeeTF()->text(), "");
  EXPECT_EQ(pane.monenyTF()->text(), "");
  EXPECT_EQ(pane.tipTF()->text(), "");
  EXPECT_FALSE(pane.smsSwitch()->isOn());
  EXPECT_EQ(screen->monenylb()->text(), "9876.55元");
}

TEST_F(WalletTransferTest, AFailedWalletQueryKeepsTheResultPage) {
  auto screen = openTransfer(true);
  auto detail = confirmation(*screen, "", false);
  ASSERT_TRUE(detail);
  detail->passwordTF()->setText("123456");
  tap("确认转账");
  auto result = awaitTop<WalletSucceedViewController>();
  ASSERT_TRUE(result);
  server->script("queryTrans", Scripted::error("9999", "查询失败"), 1);
  tap("继续转账");
  EXPECT_TRUE(prompted("查询失败"));
  settle(2.5);
  EXPECT_EQ(top(), result);
  EXPECT_EQ(screen->toWalletView()->monenyTF()->text(), "50.00");
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"TransferViewController getUserInfo"}), std::vector<std::string>{});
}

TEST_F(WalletTransferTest, HomeLeavesTheWholeFlow) {
  auto screen = openTransfer(true);
  auto detail = confirmation(*screen, "", false);
  ASSERT_TRUE(detail);
  detail->passwordTF()->setText("123456");
  tap("确认转账");
  ASSERT_TRUE(awaitTop<WalletSucceedViewController>());
  tap("返回首页");
  settle(1);
  EXPECT_EQ(services->navigation->stack().size(), 1u);
}

}  // namespace
}  // namespace nvx
