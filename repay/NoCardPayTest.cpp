// The repayment pay screen against the main-API stand-in and the simulated reader box: its two
// sections, the fee inquiry and commit of each (18L/18M from a signed debit card, M50001/M90000
// with a swipe), the fee alert, the outcomes of a commit, and the reminder of a paid repayment.
#include <gtest/gtest.h>

#include "pay/CommitJournal.h"
#include "pay/PayResultScreen.h"
#include "pay/PayScreens.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwiperCommitFailViewController.h"
#include "pay/SwipeViewController.h"
#include "pay/testing/HeadsetWatch.h"
#include "pay/testing/NarrowStatusRow.h"
#include "pay/testing/PayTestSupport.h"
#include "pay/testing/SwipeAndPin.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/Settle.h"
#include "platform/testing/FullDisk.h"
#include "platform/testing/UnwritableFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/LocalNotificationRecorder.h"
#include "repay/CCRepayInputViewController.h"
#include "repay/CardReminderManager.h"
#include "repay/DCAddDepositCardViewController.h"
#include "repay/NVXNoCardPayViewController.h"
#include "repay/testing/RepayTestFixture.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/PayRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;
using standin::RepayState;

const std::string kPayCredit(RepayState::kCreditCardPan);
const std::string kPayDebit(standin::fixture::kCardPan);

class NoCardPayTest : public testing::RepayTestFixture {
 protected:
  void SetUp() override {
    RepayTestFixture::SetUp();
    if (HasFatalFailure()) return;
    zone_ = platform::calendar::timeZone();
    platform::calendar::setTimeZone("Asia/Shanghai");
    signInVirtualTerminal();
    User::currentUser().setStatus(true);  // an active wallet
    {
      auto lock = server->lock();
      repayState().realname[kPayDebit] = "1";
      repayState().pairs[kLoginName].push_back({kPayDebit, kPayCredit, std::string(RepayState::kHolderName), "1"});
    }
    ScreenRegistry::shared().add(PayResultScreen::kReceiptClassName, [receipts = receipts_] {
      auto screen = std::make_shared<testing::RecordingResultScreen>(PayResultScreen::kReceiptClassName);
      receipts->push_back(screen);
      return screen;
    });
    succeeded_ = platform::NotificationCenter::shared().observe(
        SwipeViewController::kSucceedNotification, nullptr,
        [notes = notes_](const platform::Notification& n) { notes->push_back(n.userInfo); });
  }
  void TearDown() override {
    platform::calendar::setTimeZone(zone_);
    RepayTestFixture::TearDown();
  }

  // The repayment form of 500.00 for the signed card, confirmed: the pay screen it opens.
  std::shared_ptr<NVXNoCardPayViewController> openPayScreen(const std::function<void(CCRepayInputViewController&)>& more = {}) {
    auto form = push(CCRepayInputViewController::create());
    for (const auto& [field, text] : {std::pair{form->cardField(), kPayCredit}, std::pair{form->cardAgainField(), kPayCredit},
                                      std::pair{form->amountField(), std::string("500")}}) {
      const auto typed = inspector().type(*field->textField(), text);
      EXPECT_TRUE(typed.isOk()) << typed.message();
    }
    form->closeKeyboards();
    awaitReply([&] { return form->repayProperties().has_value(); });
    if (more) more(*form);
    settle();
    form->nextButton()->tap();
    pump([&] { return std::dynamic_pointer_cast<NVXNoCardPayViewController>(top()) != nullptr; }, 10);
    auto pay = std::dynamic_pointer_cast<NVXNoCardPayViewController>(top());
    if (pay) awaitReply([&] { return pay->cardManager() && pay->cardManager()->hasCard() && !spinning(); });
    settle();
    return pay;
  }
  // A card swiped on the armed reader, and its track read by the pay screen.
  bool swipeInto(NVXNoCardPayViewController& pay) {
    return pump([&] { return box->isArmed(); }, 10) && box->swipe() && pump([&] { return !pay.track().empty(); }, 10);
  }
  // The pay screen with its no-card section open and Done pressed: the fee alert is up (nothing
  // when it did not come).
  std::shared_ptr<NVXNoCardPayViewController> feeOffered() {
    auto pay = openPayScreen();
    if (!pay) return nullptr;
    openSection(true);
    if (!pay->doneButton()->tap() || !pump([&] { return inspector().topAlert() != nullptr; }, 30)) return nullptr;
    return pay;
  }
  bool spinning() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() != platform::ui::Hud::Mode::Text) return true;
    }
    return false;
  }
  void openSection(bool noCard) {
    auto header = inspector().find([noCard](const platform::ui::View& v) {
      auto h = dynamic_cast<const PayTableHeaderView*>(&v);
      return h && (noCard ? h->isNoCardRePay() : h->isSwipeRePay());
    });
    ASSERT_TRUE(header);
    auto tapped = inspector().tapControl(static_cast<platform::ui::Control&>(*header));
    ASSERT_TRUE(tapped.isOk()) << tapped.message();
    settle();
  }
  // The swipe section with a fee of 1.50 (its screen in pay): the card swiped, the PIN typed, Done, and the fee's
  // question up. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void swipeToTheFeeQuestion(std::shared_ptr<NVXNoCardPayViewController>& pay) {
    ASSERT_NO_FATAL_FAILURE(startBox());
    repayState().swipeFeeFen = 150;
    pay = openPayScreen();
    ASSERT_TRUE(pay);
    ASSERT_NO_FATAL_FAILURE(openSection(false));
    ASSERT_TRUE(testing::swipeTypePinAndTapDone(*box, *pay, pump));
    ASSERT_TRUE(pump([&] { return inspector().topAlert() != nullptr; }, 30));
  }
  // One more debit card signed for the repaid credit card, after the fixture's.
  void signDebitCard(const std::string& card) {
    auto lock = server->lock();
    repayState().realname[card] = "1";
    repayState().pairs[kLoginName].push_back({card, kPayCredit, std::string(RepayState::kHolderName), "1"});
  }
  // The signed-card section of the open pay screen opened and its change sheet up; the sheet.
  std::shared_ptr<platform::ui::ActionSheet> changeSheet() {
    openSection(true);
    if (!inspector().tap(NoCardManager::kChange).isOk()) return nullptr;
    return inspector().topSheet();
  }
  std::vector<RepayState::NoCardRepayment> repayments() {
    auto lock = server->lock();
    return repayState().noCardRepayments;
  }
  size_t sent(const std::string& busid) const {
    size_t n = 0;
    for (const auto& r : server->http().requests()) {
      for (const auto& f : r.formFields) n += f.first == "busid" && f.second == busid;
    }
    return n;
  }
  template <class Screen>
  bool onStack() const {
    for (const auto& s : services->navigation->stack()) {
      if (std::dynamic_pointer_cast<Screen>(s)) return true;
    }
    return false;
  }

  std::string zone_;
  std::shared_ptr<std::vector<std::shared_ptr<testing::RecordingResultScreen>>> receipts_ =
      std::make_shared<std::vector<std::shared_ptr<testing::RecordingResultScreen>>>();
  std::shared_ptr<std::vector<Json>> notes_ = std::make_shared<std::vector<Json>>();
  platform::NotificationCenter::Observation succeeded_;
};

TEST_F(NoCardPayTest, OneSectionIsOpenAtATimeAndDoneFollowsIt) {
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  // The summary names what the repayment takes as the amount due.
  EXPECT_TRUE(inspector().byText("应付金额:"));
  EXPECT_FALSE(inspector().byText(Strings::localized("PayCardAmount") + ":"));
  EXPECT_FALSE(pay->doneButton()->isEnabled());
  openSection(true);
  EXPECT_TRUE(pay->isNoCardPayExpand());
  EXPECT_TRUE(pay->doneButton()->isEnabled());
  EXPECT_TRUE(inspector().byText(NoCardManager::kChange));
  openSection(false);
  EXPECT_TRUE(pay->isSwipeExpand());
  EXPECT_FALSE(pay->isNoCardPayExpand());
  EXPECT_TRUE(pay->doneButton()->isEnabled());
  openSection(false);  // closed again
  EXPECT_FALSE(pay->isSwipeExpand());
  EXPECT_FALSE(pay->doneButton()->isEnabled());
}

// Two signed cards of one bank may show the same masked number: the card the user picks in the
// sheet is the one that pays, not the first that looks like it.
TEST_F(NoCardPayTest, TheCardPickedAmongLookAlikesIsTheOneThatPays) {
  const std::string first = "6217000000000006";
  const std::string lookAlike = "6217001111110006";
  signDebitCard(first);
  signDebitCard(lookAlike);
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  auto sheet = changeSheet();
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->numberOfButtons(), 4);  // the two look-alikes, another card, cancel
  ASSERT_EQ(sheet->buttonTitleAtIndex(0), sheet->buttonTitleAtIndex(1));
  sheet->tap(1);
  settle();
  ASSERT_TRUE(pay->cardManager()->dcInfo());
  EXPECT_EQ(pay->cardManager()->dcInfo()->ocardNo, lookAlike);

  ASSERT_TRUE(pay->doneButton()->tap());
  ASSERT_TRUE(pump([&] { return !receipts_->empty(); }, 60));
  auto paid = repayments();
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].pan, lookAlike);
}

// A signed card whose number is nine digits or fewer has nothing left to mask: the change sheet
// names its bank without the number rather than the whole number, and picking it still picks it.
TEST_F(NoCardPayTest, TheChangeSheetShowsAShortCardNumberNowhereRatherThanWhole) {
  const std::string shortOne = "621700006";
  signDebitCard(shortOne);
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  auto sheet = changeSheet();
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->numberOfButtons(), 3);  // the short card, another card, cancel
  for (int i = 0; i < sheet->numberOfButtons(); ++i) {
    EXPECT_EQ(sheet->buttonTitleAtIndex(i).find(shortOne), std::string::npos) << sheet->buttonTitleAtIndex(i);
  }
  sheet->tap(0);
  settle();
  ASSERT_TRUE(pay->cardManager()->dcInfo());
  EXPECT_EQ(pay->cardManager()->dcInfo()->ocardNo, shortOne);
  EXPECT_EQ(inspector().render().find(shortOne), std::string::npos) << inspector().render();
}

TEST_F(NoCardPayTest, ASignedCardPaysWithoutASwipeFeeZeroGoesStraightToTheCommit) {
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  openSection(true);
  ASSERT_TRUE(pay->doneButton()->tap());
  ASSERT_TRUE(pump([&] { return !receipts_->empty(); }, 60));
  auto paid = repayments();
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].inpan, kPayCredit);
  EXPECT_EQ(paid[0].pan, kPayDebit);
  EXPECT_EQ(paid[0].amountFen, 50000);
  EXPECT_EQ(paid[0].custname, RepayState::kHolderName);
  EXPECT_EQ(paid[0].srcsid, "L1");
  EXPECT_EQ(valueOf(lastFields("commitTransaction", "18M"), "issms"), "0");
  const auto& receipt = *receipts_->back();
  EXPECT_EQ(receipt.transactionBusId, "18M");
  EXPECT_EQ(receipt.businessType, 1);
  EXPECT_EQ(receipt.creditCardNumber, kPayCredit);
  EXPECT_EQ(receipt.transactionData.value("K_TRANSACTION_TARGET", ""), kPayCredit);
  ASSERT_EQ(notes_->size(), 1u);
  EXPECT_EQ(notes_->back(), Json::object({{"kBusinessType", 1}}));
}

// The server pays one repayment per fee serial: a second repayment naming a serial already paid
// (a new request, with a serial number of its own) is refused and moves no money.
TEST_F(NoCardPayTest, ARepaymentNamingAFeeSerialAlreadyPaidIsRefused) {
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  openSection(true);
  ASSERT_TRUE(pay->doneButton()->tap());
  ASSERT_TRUE(pump([&] { return !receipts_->empty(); }, 60));
  ASSERT_EQ(repayments().size(), 1u);
  auto again = RepayOperations::repayCommitTransaction(Json::object({{"inpan", kPayCredit},
                                                                     {"pan", kPayDebit},
                                                                     {"amount", "500.00"},
                                                                     {"custname", RepayState::kHolderName},
                                                                     {"srcsid", repayments()[0].srcsid},
                                                                     {"issms", "0"}}));
  ASSERT_TRUE(again);
  const Reply<Committed> reply = PayOperations::prepareWith(std::move(*again), {}).send();
  EXPECT_TRUE(reply.isRefused()) << reply.text();
  EXPECT_EQ(repayments().size(), 1u);
}

TEST_F(NoCardPayTest, AFeeIsAcceptedOneAlertAtATimeAndCancelAsksAgainOnTheNextDone) {
  repayState().noCardFeeFen = 150;
  auto pay = feeOffered();
  ASSERT_TRUE(pay);
  EXPECT_EQ(inspector().topAlert()->message(), "本次还款操作手续费: 1.50元，点击“确定”完成信用卡还款操作");
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Cancel")).isOk());
  settle();
  EXPECT_TRUE(repayments().empty());
  EXPECT_EQ(top(), pay);

  ASSERT_TRUE(pay->doneButton()->tap());
  ASSERT_TRUE(pump([&] { return inspector().topAlert() != nullptr; }, 30));
  EXPECT_EQ(sent("18L"), 2u);
  EXPECT_EQ(platform::ui::AlertView::visible().size(), 1u);
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  ASSERT_TRUE(pump([&] { return !receipts_->empty(); }, 60));
  ASSERT_EQ(repayments().size(), 1u);
  EXPECT_EQ(repayments()[0].srcsid, "L2");
}

// A reader event under the fee's offer (here an interruption) drops the swipe the fee was asked
// with: accepting the fee then commits nothing without a card, and Done waits for a new swipe.
TEST_F(NoCardPayTest, AFeeAcceptedAfterTheSwipeWasDroppedCommitsNothingWithoutTheCard) {
  std::shared_ptr<NVXNoCardPayViewController> pay;
  ASSERT_NO_FATAL_FAILURE(swipeToTheFeeQuestion(pay));
  pay->onInterrupted();
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  EXPECT_EQ(prompt(), NVXNoCardPayViewController::kSwipeFirst);
  settle();
  EXPECT_EQ(sent("M90000"), 0u);
  EXPECT_EQ(top(), pay);
}

// A commit whose outcome the client cannot know shows only the time-out page, with the fee
// reply's serial and the amount in yuan, and is never sent again.
TEST_F(NoCardPayTest, AnUnknownOutcomeOfTheNoCardCommitShowsOnlyTheTimeOutPage) {
  struct Case {
    const char* name;
    Scripted script;
  } cases[] = {
      {"dropped after the server took it", Scripted::dropAfterProcessing()},
      {"a gateway time-out", Scripted::httpStatus(504).processingFirst()},
      {"1030", Scripted::error("1030", "交易超时").processingFirst()},
      {"a reply that is no envelope", Scripted::badJson().processingFirst()},
  };
  repayState().noCardFeeFen = 150;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services->navigation->popToRoot(false);
    settle();
    const size_t before = repayments().size();
    const size_t sentBefore = sent("18M");
    auto pay = feeOffered();
    ASSERT_TRUE(pay);
    server->script("commitTransaction", c.script, 1);
    ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
    ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeTimeOutViewController>(top()) != nullptr; }, 60))
        << top()->className();
    auto page = std::dynamic_pointer_cast<SwipeTimeOutViewController>(top());
    EXPECT_EQ(page->billNumber(), pay->queryFeeSid());
    EXPECT_EQ(page->amount(), "500.00");
    platform::RunLoop::main().advance(60);
    platform::testing::settleIo();
    EXPECT_FALSE(onStack<SwiperCommitFailViewController>());
    EXPECT_TRUE(receipts_->empty());
    EXPECT_EQ(sent("18M"), sentBefore + 1);
    EXPECT_EQ(repayments().size(), before + 1);
  }
}

// A no-card commit whose record cannot be written is not sent: an alert says the payment was not
// started and not made, and no page says it failed or may have gone through.
TEST_F(NoCardPayTest, ANoCardCommitWhoseRecordCannotBeWrittenIsNotSent) {
  repayState().noCardFeeFen = 150;
  auto pay = feeOffered();
  ASSERT_TRUE(pay);
  platform::testing::UnwritableFolder journal(CommitJournal::folder());
  ASSERT_TRUE(journal);
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  ASSERT_TRUE(pump([&] { return !pay->isCommitRunning() && inspector().topAlert() != nullptr; }, 60));
  EXPECT_EQ(inspector().topAlert()->message(), Strings::localized("PaymentNotStarted"));
  EXPECT_EQ(sent("18M"), 0u);
  EXPECT_TRUE(repayments().empty());
  EXPECT_EQ(top(), pay);
  EXPECT_FALSE(onStack<SwiperCommitFailViewController>());
  EXPECT_FALSE(onStack<SwipeTimeOutViewController>());
  EXPECT_TRUE(receipts_->empty());
}

// With the disk full the no-card repayment stops at the first file it cannot write, the serial of
// its fee inquiry on Done or of its commit once the fee is accepted: the alert every payment shows
// when its record cannot be written, nothing more sent, the screen stays.
TEST_F(NoCardPayTest, AFullDiskStopsTheNoCardRepaymentWithTheStorageAlert) {
  repayState().noCardFeeFen = 150;
  for (const bool atCommit : {false, true}) {
    SCOPED_TRACE(atCommit ? "the commit" : "the fee inquiry");
    auto pay = atCommit ? feeOffered() : openPayScreen();
    ASSERT_TRUE(pay);
    if (!atCommit) openSection(true);
    const size_t inquiries = sent("18L");
    {
      platform::testing::FullDisk disk;
      ASSERT_TRUE(disk);
      if (atCommit) {
        ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
      } else {
        ASSERT_TRUE(pay->doneButton()->tap());
      }
      ASSERT_TRUE(pump([&] { return !pay->isCommitRunning() && inspector().topAlert() != nullptr; }, 60));
    }
    EXPECT_EQ(inspector().topAlert()->message(), Strings::localized("PaymentNotStarted"));
    EXPECT_EQ(sent("18L"), inquiries);
    EXPECT_EQ(sent("18M"), 0u);
    EXPECT_TRUE(repayments().empty());
    EXPECT_EQ(top(), pay);
    EXPECT_FALSE(onStack<SwiperCommitFailViewController>());
    platform::ui::AlertView::dismissAll();
    services->navigation->popToRoot(false);
    settle();
  }
}

// The commit's trace is on disk while the server holds it and while its time-out page is up: a
// run that ended there would show the time-out page at its next start. Leaving the page ends it.
TEST_F(NoCardPayTest, TheNoCardCommitKeepsItsTraceUntilItsTimeOutPageIsLeft) {
  repayState().noCardFeeFen = 150;
  auto pay = feeOffered();
  ASSERT_TRUE(pay);
  EXPECT_TRUE(CommitJournal::leftBehind().empty()) << "a fee inquiry moves no money: no trace";
  server->script("commitTransaction", Scripted::dropAfterProcessing().heldUntilReleased(), 1);
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  ASSERT_TRUE(pump([&] { return server->http().heldCount() == 1; }, 30));
  auto records = CommitJournal::leftBehind();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].record.busid, "18M");
  EXPECT_EQ(records[0].record.srcsid, pay->queryFeeSid());
  server->http().releaseHeld();
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeTimeOutViewController>(top()) != nullptr; }, 60));
  settle();
  EXPECT_EQ(CommitJournal::leftBehind().size(), 1u) << "its page is up, not yet left";
  ASSERT_TRUE(inspector().tap(Strings::localized("PO_Back")).isOk()) << inspector().render();
  settle();
  EXPECT_TRUE(CommitJournal::leftBehind().empty()) << "its page was left";
}

TEST_F(NoCardPayTest, TheSwipeSectionChecksReaderSwipeAndPinInThatOrder) {
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  openSection(false);
  ASSERT_TRUE(pay->doneButton()->tap());
  EXPECT_EQ(prompt(), NVXNoCardPayViewController::kInsertReader);
  ASSERT_NO_FATAL_FAILURE(startBox());
  settle();
  openSection(false);
  openSection(false);  // opened again: the gate passes and the reader waits for a card
  settle();
  ASSERT_TRUE(pay->doneButton()->tap());
  EXPECT_EQ(prompt(), NVXNoCardPayViewController::kSwipeFirst);
  ASSERT_TRUE(swipeInto(*pay));
  settle();
  ASSERT_TRUE(pay->doneButton()->tap());
  EXPECT_EQ(prompt(), NVXNoCardPayViewController::kWrongPin);
  EXPECT_EQ(sent("M50001"), 0u);
}

// Back in the swipe section after the signed-card one, the reader waits for a card again: the card
// read before is gone with the PIN, and Done asks for the swipe the section shows it waits for.
TEST_F(NoCardPayTest, TheSwipeSectionOpenedAgainWaitsForANewSwipe) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  openSection(false);
  ASSERT_TRUE(swipeInto(*pay));
  settle();

  openSection(true);
  openSection(false);
  EXPECT_TRUE(pay->track().empty());
  pay->passwordTextField()->setText(std::string(standin::fixture::kCardPin));
  ASSERT_TRUE(pay->doneButton()->tap());
  EXPECT_EQ(prompt(), NVXNoCardPayViewController::kSwipeFirst);
  EXPECT_EQ(sent("M50001"), 0u);
}

// The swipe section's gate reads the box when the hub reports a reader plugged in (the box's new
// driver does when it first hears the box): the read goes on rather than start again and ask for
// the reader model once more; the box's serial number then carries the gate on to the swipe.
TEST_F(NoCardPayTest, APlugInWhileTheSwipeGateReadsTheReaderLeavesTheRead) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  box->setKsnReply(standin::SimulatedWifiBox::Reply::Silent);
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  openSection(false);
  ASSERT_TRUE(pump([&] { return pay->isReadingReader(); }, 10));
  auto readerOverlay = pay->readerHUD();
  ASSERT_TRUE(readerOverlay && readerOverlay->isShown());

  pay->onDevicePlugged();
  EXPECT_TRUE(pay->isReadingReader());
  EXPECT_TRUE(readerOverlay->isShown());
  EXPECT_EQ(pay->readerHUD(), readerOverlay);

  box->setKsnReply(standin::SimulatedWifiBox::Reply::Normal);
  services->hub->onGetKsnCompleted(kBoxKsn);
  ASSERT_TRUE(pump([&] { return box->isArmed(); }, 10));
  EXPECT_FALSE(readerOverlay->isShown());
}

// A reader plugged in for the first time: no model is chosen, so the hub has no driver to hear it
// come, and the screen's headset watcher does. A screen released while it watches leaves nothing
// polling; once a driver is set up, its own plug-in report ends the watching.
TEST_F(NoCardPayTest, AReaderPluggedForTheFirstTimeIsNoticedUntilADriverOrTheScreensEnd) {
  ASSERT_NO_FATAL_FAILURE(testing::hubWithoutDriver(*services));

  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  openSection(false);
  ASSERT_TRUE(inspector().topAlert());
  ASSERT_EQ(inspector().topAlert()->tag(), NVXViewController::kNoReaderAlertTag);
  testing::plugHeadset(true);  // one poll
  EXPECT_EQ(inspector().topAlert(), nullptr) << "the reader came: the no-reader alert goes";
  // The open swipe section's gate runs again and, not knowing the model, asks for the list, under
  // a spinner until the reply is in.
  ASSERT_TRUE(awaitReply([&] { return calls("getUnitListNew") == 1 && !spinnerShown(); }));
  settle();

  services->navigation->popToRoot(false);
  platform::ui::AlertView::dismissAll();
  settle();
  std::weak_ptr<NVXNoCardPayViewController> gone = pay;
  pay.reset();
  ASSERT_TRUE(gone.expired());
  testing::expectWatchEnded("a poll after the screen was released");

  auto again = openPayScreen();
  ASSERT_TRUE(again);
  testing::expectWatchFollowsPlugs();
  testing::expectADriverEndsTheWatch(*services->hub, std::make_shared<testing::ScriptedPayDriver>());
}

// The card-status row sits in a 264-point section row: its swipe-again button and its card
// animation stay inside it.
TEST_F(NoCardPayTest, TheCardStatusRowKeepsItsButtonAndAnimationInsideIt) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  openSection(false);
  ASSERT_TRUE(pump([&] { return box->isArmed(); }, 10));
  settle();
  testing::expectNarrowStatusRow(*pay->cardSwipeStatusView());
}

TEST_F(NoCardPayTest, TheSwipeSectionPaysWithTheFormsRequestsAndALostCommitShowsOnlyTheTimeOutPage) {
  std::shared_ptr<NVXNoCardPayViewController> pay;
  ASSERT_NO_FATAL_FAILURE(swipeToTheFeeQuestion(pay));
  EXPECT_EQ(sent("M50001"), 1u);
  server->script("commitTransaction", Scripted::dropAfterProcessing(), 1);
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeTimeOutViewController>(top()) != nullptr; }, 60));
  platform::RunLoop::main().advance(60);
  platform::testing::settleIo();
  EXPECT_EQ(sent("M90000"), 1u);
  EXPECT_FALSE(onStack<SwiperCommitFailViewController>());
  auto lock = server->lock();
  EXPECT_EQ(server->feature<standin::PayState>().commits.size(), 1u);
}

// The swipe section's commit meets an expired login: the login takes the reader's key with it.
// Back on the screen the user is told the login was renewed; Done signs the reader in again and
// pays on, the order's one commit accepted; nothing blames the reader.
TEST_F(NoCardPayTest, AfterARenewedLoginTheSwipeSectionPaysOnWithAFreshReaderKey) {
  std::vector<std::shared_ptr<testing::TestLoginScreen>> logins;
  ScreenRegistry::shared().add(LoginScreen::kClassName, [&logins] {
    logins.push_back(std::make_shared<testing::TestLoginScreen>());
    return logins.back();
  });
  std::shared_ptr<NVXNoCardPayViewController> pay;
  ASSERT_NO_FATAL_FAILURE(swipeToTheFeeQuestion(pay));
  // "1023": the pay screen reads the commit itself, the re-login alert with the server's words.
  server->script("commitTransaction", Scripted::tokenExpired("1023"), 1);
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  ASSERT_TRUE(pump([&] { return inspector().topAlert() != nullptr; }, 60));
  EXPECT_EQ(inspector().topAlert()->message(), std::string(Scripted::kTokenExpiredText));
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("ReLogin")).isOk());
  settle();
  ASSERT_EQ(logins.size(), 1u);
  ASSERT_EQ(top(), logins.back());
  User& user = User::currentUser();
  const std::string virtualTerminal = user.psamNo();
  user.outOfLogin();
  user.setPsamNo(virtualTerminal);
  logins.back()->logIn(kLoginName, kUserToken);
  // The login screen of the re-login pops itself for the same user, back to the pay screen.
  if (!logins.back()->success) services->navigation->pop(false);
  platform::RunLoop::main().advance(0);
  ASSERT_EQ(top(), pay);
  EXPECT_EQ(prompt(), swipe::kLoginRenewed);
  EXPECT_EQ(pay->passwordTextField()->text().size(), 6u);
  settle();

  ASSERT_TRUE(pay->doneButton()->tap());
  ASSERT_TRUE(pump([&] { return inspector().topAlert() != nullptr; }, 60)) << inspector().render();
  EXPECT_NE(inspector().topAlert()->message(), Strings::localized("SwipeNotRead"));
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  ASSERT_TRUE(pump([&] { return !receipts_->empty(); }, 60)) << inspector().render();
  auto lock = server->lock();
  EXPECT_EQ(server->feature<standin::PayState>().commits.size(), 1u);
}

TEST_F(NoCardPayTest, AnInactiveWalletIsOfferedItsActivationAndNothingIsSent) {
  ScreenRegistry::shared().add(NVXNoCardPayViewController::kActivationScreen, [] {
    return std::make_shared<testing::NamedTestScreen>(NVXNoCardPayViewController::kActivationScreen);
  });
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  User::currentUser().setStatus(false);
  openSection(true);
  ASSERT_TRUE(pay->doneButton()->tap());
  ASSERT_TRUE(inspector().topAlert());
  EXPECT_EQ(inspector().topAlert()->message(), NVXNoCardPayViewController::kWalletInactive);
  ASSERT_TRUE(inspector().answerAlert(NVXNoCardPayViewController::kActivateWallet).isOk());
  settle();
  EXPECT_EQ(top()->className(), NVXNoCardPayViewController::kActivationScreen);
  EXPECT_EQ(sent("18L"), 0u);
}

TEST_F(NoCardPayTest, TheChangeSheetListsTheOtherCardsAndAtTheLimitAddingOffersTheManagement) {
  const std::string second = "6217000000000006";
  signDebitCard(second);
  server->setParameter("XYBDCX0", "0002", Json::object({{"maxnum", "2"}}));
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  auto sheet = changeSheet();
  ASSERT_TRUE(sheet);
  std::vector<std::string> titles;
  for (int i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i));
  // The chosen card is not offered again; the signed cards come first, then another card, then cancel.
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_NE(titles[0].find("0006"), std::string::npos);
  EXPECT_EQ(titles[1], NVXNoCardPayViewController::kOtherDebitCard);
  EXPECT_EQ(titles[2], "取消");
  ASSERT_TRUE(inspector().chooseInSheet(titles[0]).isOk());
  settle();
  ASSERT_TRUE(pay->cardManager()->dcInfo());
  EXPECT_EQ(pay->cardManager()->dcInfo()->ocardNo, second);

  ASSERT_TRUE(inspector().tap(NoCardManager::kChange).isOk());
  ASSERT_TRUE(inspector().chooseInSheet(NVXNoCardPayViewController::kOtherDebitCard).isOk());
  settle();
  ASSERT_TRUE(inspector().topAlert());
  EXPECT_NE(inspector().topAlert()->message().find("您最多可以使用2张储蓄卡"), std::string::npos);
}

TEST_F(NoCardPayTest, WithoutAPinKeyTheSwipeCommitIsNotSentAndTheScreenLeaves) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  openSection(false);
  ASSERT_TRUE(swipeInto(*pay));
  User::currentUser().setPsamPIK(platform::Json());
  auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(pay->passwordTextField()->inputView());
  ASSERT_TRUE(keypad);
  for (int d : {1, 2, 3, 4, 5, 6, 7}) pay->keyboadView(*keypad, d);
  EXPECT_EQ(pay->passwordTextField()->text().size(), 6u);  // the keypad stops at six
  ASSERT_TRUE(pay->doneButton()->tap());
  settle();
  ASSERT_TRUE(inspector().topAlert());
  EXPECT_EQ(inspector().topAlert()->message(), Strings::localized("SwipeNotRead"));
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  settle();
  EXPECT_NE(top(), pay);
  EXPECT_EQ(sent("M50001"), 0u);
  EXPECT_EQ(sent("M90000"), 0u);
}

TEST_F(NoCardPayTest, AFeeReplyArrivingAfterTheReaderWasPulledIsDroppedAndTheScreenLeaves) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  repayState().swipeFeeFen = 150;
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  openSection(false);
  server->script("queryTrans", Scripted::heldReply(), 1);
  ASSERT_TRUE(testing::swipeTypePinAndTapDone(*box, *pay, pump));
  ASSERT_TRUE(awaitReply([&] { return sent("M50001") == 1; }));
  pay->onDeviceUnplugged();
  ASSERT_TRUE(inspector().topAlert());
  EXPECT_EQ(inspector().topAlert()->tag(), NVXNoCardPayViewController::kReaderAlertTag);
  ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
  server->http().releaseHeld();
  // The server counts the fee query before its reply leaves: the client has heard it only once
  // every request has settled.
  ASSERT_TRUE(awaitReply([&] { return calls("queryTrans") >= 1; }));
  ASSERT_TRUE(platform::testing::settleIo());
  ASSERT_TRUE(awaitReply([&] { return !spinning(); }));
  settle();
  // No fee alert over the reader's alert, and nothing committed.
  EXPECT_EQ(platform::ui::AlertView::visible().size(), 1u);
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  settle();
  EXPECT_NE(top(), pay);
  EXPECT_EQ(sent("M90000"), 0u);
}

TEST_F(NoCardPayTest, BackFromAddingADebitCardTheSignedCardsAreAskedAgain) {
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  openSection(true);
  const size_t before = sent("18J");
  ASSERT_TRUE(inspector().tap(NoCardManager::kChange).isOk());
  ASSERT_TRUE(inspector().chooseInSheet(NVXNoCardPayViewController::kOtherDebitCard).isOk());
  settle();
  ASSERT_NE(top(), pay);
  EXPECT_EQ(top()->className(), DCAddDepositCardViewController::kClassName);
  services->navigation->popTo(*pay, false);
  ASSERT_TRUE(awaitReply([&] { return sent("18J") > before; }));
}

// The signed cards asked again come back empty (the card was unsigned elsewhere meanwhile): the
// section offers to add a card, and Done stays off, open or opened again, with nothing asked.
TEST_F(NoCardPayTest, WithoutASignedCardLeftTheSectionOffersToAddOneAndDoneStaysOff) {
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  openSection(true);
  ASSERT_TRUE(pay->doneButton()->isEnabled());
  {
    auto lock = server->lock();
    repayState().pairs[kLoginName].clear();
  }
  const size_t before = sent("18J");
  ASSERT_TRUE(inspector().tap(NoCardManager::kChange).isOk());
  ASSERT_TRUE(inspector().chooseInSheet(NVXNoCardPayViewController::kOtherDebitCard).isOk());
  settle();
  services->navigation->popTo(*pay, false);
  ASSERT_TRUE(awaitReply([&] { return sent("18J") > before && !spinning(); }));
  settle();
  EXPECT_TRUE(inspector().byText(NoCardManager::kAddCard)) << inspector().render();
  EXPECT_FALSE(pay->doneButton()->isEnabled());
  openSection(true);  // closed
  openSection(true);  // opened again
  EXPECT_TRUE(pay->isNoCardPayExpand());
  EXPECT_FALSE(pay->doneButton()->isEnabled());
  EXPECT_EQ(sent("18L"), 0u);
}

TEST_F(NoCardPayTest, AFeeReplyThatCannotBeReadIsADataErrorAndNothingIsCommitted) {
  struct Case {
    const char* name;
    Scripted reply;
  } cases[] = {
      {"a fee that is text", Scripted::success(Json::object({{"sid", "L9"}, {"fee", "abc"}}))},
      {"a negative fee", Scripted::success(Json::object({{"sid", "L9"}, {"fee", "-150"}}))},
      {"a huge fee", Scripted::success(Json::object({{"sid", "L9"}, {"fee", "99999999999999999999"}}))},
      {"no serial", Scripted::success(Json::object({{"fee", "0"}}))},
      {"no data at all", Scripted::successWithoutData()},
  };
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  openSection(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("commitTransaction", c.reply, 1);
    settle();
    ASSERT_TRUE(pay->doneButton()->tap());
    // Each reply in before the clock moves on: the prompt's two seconds cannot run out unseen.
    ASSERT_TRUE(pumpUntilQuiet([&] { return prompt().has_value(); }, 30));
    EXPECT_EQ(prompt(), Strings::localized("Error_Data"));
    EXPECT_FALSE(inspector().topAlert());
  }
  EXPECT_EQ(sent("18M"), 0u);
  EXPECT_TRUE(repayments().empty());
}

// --- the whole road, as a new user takes it ----------------------------------------------------------

class RepaymentRoadTest : public NoCardPayTest {
 protected:
  void SetUp() override {
    NoCardPayTest::SetUp();
    if (HasFatalFailure()) return;
    pay::registerScreens();  // the real receipt, which commits the reminder
    platform::ui::Application::shared().setDelegate(delegate_);
  }
  struct Delivered : platform::ui::ApplicationDelegate {
    std::vector<Json> reminders;
    void didReceiveLocalNotification(platform::ui::Application&, const Json& info) override { reminders.push_back(info); }
  };
  std::shared_ptr<Delivered> delegate_ = std::make_shared<Delivered>();
};

TEST_F(RepaymentRoadTest, ASwipedRepaymentWithAFeeStoresTheMonthlyReminderThatFiresOnThe28th) {
  platform::ui::testing::LocalNotificationRecorder recorder;
  {
    auto lock = server->lock();
    repayState().pairs.clear();  // no agreement: the gate and the swipe screen
  }
  repayState().swipeFeeFen = 150;
  ScreenRegistry::shared().add(PaymentOrder::kSwipeScreen, [] { return SwipeViewController::create(); });
  // The 27th of June, noon, in Shanghai.
  platform::virtualClock()->setWall(*platform::calendar::date({.year = 2013, .month = 6, .day = 27, .hour = 12}));
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto form = push(CCRepayInputViewController::create());
  ASSERT_TRUE(inspector().type(*form->cardField()->textField(), kPayCredit).isOk());
  ASSERT_TRUE(inspector().type(*form->cardAgainField()->textField(), kPayCredit).isOk());
  ASSERT_TRUE(inspector().type(*form->amountField()->textField(), "500").isOk());
  form->closeKeyboards();
  ASSERT_TRUE(inspector().toggle(CCRepayInputViewController::kReminderLabel).isOk());
  ASSERT_TRUE(inspector().pick(1, 27).isOk());
  ASSERT_TRUE(inspector().tap(CCRepayRemindPickerView::kSave).isOk());
  ASSERT_TRUE(inspector().toggle(CCRepayInputViewController::kSmsLabel).isOk());
  settle();
  ASSERT_TRUE(inspector().tap(CCRepayInputViewController::kConfirm).isOk());
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }, 30));
  auto swipe = std::dynamic_pointer_cast<SwipeViewController>(top());
  platform::RunLoop::main().advance(1);
  ASSERT_TRUE(testing::swipeTypePinAndTapDone(*box, *swipe, pump));
  ASSERT_TRUE(pump([&] { return swipe->feeAlert() != nullptr; }, 30));
  EXPECT_TRUE(recorder.scheduled().empty());
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  ASSERT_TRUE(pump([&] { return top()->className() == PayResultScreen::kReceiptClassName; }, 60));
  EXPECT_EQ(valueOf(lastFields("commitTransaction", "M90000"), "mobileno"), kLoginName);
  settle();

  ASSERT_EQ(recorder.scheduled().size(), 1u);
  const auto n = recorder.scheduled()[0];
  auto fires = platform::calendar::components(n.nextFireDate);
  EXPECT_EQ((std::vector<int>{fires.day, fires.hour, fires.minute}), (std::vector<int>{28, 9, 0}));
  EXPECT_EQ(n.repeatInterval, platform::ui::LocalNotification::Repeat::Month);
  EXPECT_EQ(platform::json::text(n.userInfo, "ActivityClock"), CardReminderManager::reminderIdWithCardNo(kPayCredit));
  ASSERT_EQ(CardReminderManager::allReminders().size(), 1u);

  // The clock runs on to the 28th at nine: the reminder reaches the application.
  platform::RunLoop::main().advance(std::chrono::hours(24));
  ASSERT_EQ(delegate_->reminders.size(), 1u);
  EXPECT_EQ(platform::calendar::components(platform::clock().wallNow()).day, 28);
  EXPECT_EQ(platform::json::text(delegate_->reminders[0], "CategoryClock"), "信用卡还款");
  EXPECT_EQ(platform::json::text(delegate_->reminders[0], "CustomContentClock"), "您有信用卡还款提醒");
}

TEST_F(RepaymentRoadTest, AnAgreementCardIsRepaidWithoutACardToTheRealReceipt) {
  auto pay = openPayScreen();
  ASSERT_TRUE(pay);
  openSection(true);
  ASSERT_TRUE(pay->doneButton()->tap());
  ASSERT_TRUE(pump([&] { return top()->className() == PayResultScreen::kReceiptClassName; }, 60));
  EXPECT_EQ(repayments().size(), 1u);
  EXPECT_TRUE(inspector().containingText("信用卡还款成功"));
  // "继续还款" goes back to the form, as it was (once the receipt's own request is answered).
  awaitReply([&] { return !spinning(); });
  settle();
  auto again = inspector().tap("继续还款");
  ASSERT_TRUE(again.isOk()) << again.message() << inspector().render();
  settle();
  auto form = std::dynamic_pointer_cast<CCRepayInputViewController>(top());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->account(), kPayCredit);
}

}  // namespace
}  // namespace nvx
