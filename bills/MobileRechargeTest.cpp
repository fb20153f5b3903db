// The mobile recharge and its number history against the main-API stand-in: the number screen's
// rows and checks, the denominations' rows and default choice, the prepared commit to the
// multi-pay screen, the card payment through the reader box while another app is served, and the
// history's list, rename and delete.
#include <gtest/gtest.h>

#include "app/ui/CMExecutor.h"
#include "bills/MobileEditViewController.h"
#include "bills/MobileRechargeViewController.h"
#include "bills/MobileUsedViewController.h"
#include "bills/RechargeMoneyAmountViewController.h"
#include "bills/testing/BillsTestFixture.h"
#include "pay/SwipeViewController.h"
#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using platform::Json;
using platform::RunLoop;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;
using Names = std::vector<std::string>;

// Adds the steps these tests share: typing into a field as a user would, going from the number
// screen to the loaded amount screen, and setting the denominations the test server offers.
class MobileRechargeTest : public testing::BillsTestFixture {
 protected:
  // Ends editing of a field after typing text into it (cleared first).
  void retype(platform::ui::TextField& field, const std::string& text) {
    // Without clearing, the typed digits would be added to the old ones. The render that follows
    // must come before the focus, because the confirmation field sits in a row that appears only
    // for a new number.
    field.setText("");
    (void)inspector().render();   // lays the rows out
    ASSERT_TRUE(field.becomeFirstResponder());
    if (!text.empty()) {
      ASSERT_TRUE(inspector().type(field, text).isOk());
    }
    // Done for empty text too, so the end-of-editing handling also runs in the cases that leave a
    // field blank.
    field.resignFirstResponder();
  }
  // Next stays hidden until the denominations are answered, so its appearance is the sign that
  // they have arrived. A dropped connection leaves it hidden, so this helper does not suit that
  // case. Returns null if another screen is on top.
  std::shared_ptr<RechargeMoneyAmountViewController> amountScreen(MobileRechargeViewController& number) {
    EXPECT_TRUE(number.nextStepButton()->tap());
    auto amount = std::dynamic_pointer_cast<RechargeMoneyAmountViewController>(top());
    if (!amount) return nullptr;
    EXPECT_TRUE(pump([&] { return !amount->nextButton()->isHidden(); }));
    RunLoop::main().advance(1);
    return amount;
  }
  // Names the entries 10, 11, 12 and so on, with codes C0, C1, C2. hundredAt renames one of them
  // to "100", the amount the screen chooses by default: a count of 5 with hundredAt 3 gives 10,
  // 11, 12, 100, 14.
  void denominations(size_t count, std::optional<size_t> hundredAt = std::nullopt) {
    auto lock = server->lock();
    Json list = Json::array();
    for (size_t i = 0; i < count; ++i) {
      // An empty optional equals no index, so without hundredAt no entry is named "100".
      const std::string name = hundredAt == i ? "100" : std::to_string(10 + i);
      list.push_back(Json{{"cardType", "M"}, {"cardName", name}, {"cardDesc", name}, {"cardCode", "C" + std::to_string(i)}});
    }
    server->feature<standin::BillsState>().rechargeAmounts = list;
  }
  // Lets the tests name a prompt by its key, so they do not depend on the wording of the localized
  // text.
  static std::string key(const char* k) { return Strings::localized(k); }
};

// The login's own number counts as known and needs one row. Another typed number adds the
// confirmation row, until a number from the history takes its place.
TEST_F(MobileRechargeTest, TheNumberScreenAsksForAConfirmationOnlyForANewNumber) {
  auto screen = open<MobileRechargeViewController>();
  EXPECT_EQ(screen->phoneField()->text(), "138-0000-0000");
  EXPECT_EQ(screen->phone(), kLoginName);
  EXPECT_TRUE(screen->isFromPhoneList());

  // The same digits keep one row.
  retype(*screen->phoneField(), kLoginName);
  EXPECT_TRUE(screen->isFromPhoneList());
  EXPECT_EQ(screen->mobileRechargetableView()->numberOfRows(0), 1);

  struct Case {
    const char* name;
    std::string number;
    std::string confirmation;
    const char* prompt;
  };
  // In the third case both entries match, so only the length can be at fault. In the last both
  // fields are empty and the number's prompt is expected, which shows that a missing number is
  // reported ahead of a missing confirmation.
  const std::vector<Case> cases = {
      {"no confirmation", "13912345678", "", "Error_ConfirmMobileNumberNotNull"},
      {"a different confirmation", "13912345678", "13912345679", "Error_ConfirmMobile"},
      {"ten digits, already at the confirmation", "1391234567", "1391234567", "Error_EnterMobileNumber"},
      {"no number", "", "", "Error_MobileNumberNotNull"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    retype(*screen->phoneField(), c.number);
    EXPECT_FALSE(screen->isFromPhoneList());
    EXPECT_EQ(screen->mobileRechargetableView()->numberOfRows(0), 2);
    retype(*screen->donePhoneField(), c.confirmation);
    ASSERT_TRUE(screen->nextStepButton()->tap());
    EXPECT_EQ(prompt(), key(c.prompt));
    EXPECT_EQ(top(), screen);
    // The prompt has to be gone before the next case, or that case could read the old one.
    settle();
  }
  // A number from the history (stored with separators) returns to one row.
  screen->resetViewWithPhone("139-1234-5678");
  EXPECT_TRUE(screen->isFromPhoneList());
  EXPECT_EQ(screen->phone(), "13912345678");
  EXPECT_EQ(screen->phoneField()->text(), "139-1234-5678");
  EXPECT_EQ(screen->mobileRechargetableView()->numberOfRows(0), 1);
  // With one row, Next goes on without a confirmation, and the amount screen gets the digits
  // without separators.
  ASSERT_TRUE(screen->nextStepButton()->tap());
  auto amount = std::dynamic_pointer_cast<RechargeMoneyAmountViewController>(top());
  ASSERT_TRUE(amount);
  EXPECT_EQ(amount->phone(), "13912345678");
}

// Plays the app that opened the screen. It counts its calls, so the test can tell one answer from
// none or two.
struct CallingApp {
  int answers = 0;
  void answer() { ++answers; }
};

// The executor takes the place of leaving: Back calls it once and the screen stays on top.
TEST_F(MobileRechargeTest, OpenedForAnotherAppBackAnswersThatAppInsteadOfLeaving) {
  auto screen = open<MobileRechargeViewController>();
  auto caller = std::make_shared<CallingApp>();
  screen->setNavBackItemExecutor(CMExecutor::initWithTarget(caller, CMExecutor::Action(&CallingApp::answer)));
  screen->backButtonPressed();
  EXPECT_EQ(caller->answers, 1);
  EXPECT_EQ(top(), screen);
}

TEST_F(MobileRechargeTest, WithoutALoginNameTheNumberStartsEmpty) {
  // Cleared before the screen opens, because the screen takes its starting number from the login
  // name.
  User::currentUser().setLoginName("");
  auto screen = open<MobileRechargeViewController>();
  EXPECT_EQ(screen->phoneField()->text(), "");
  ASSERT_TRUE(screen->nextStepButton()->tap());
  EXPECT_EQ(prompt(), key("Error_MobileNumberNotNull"));
}

// All rows together hold one choice. The default is the entry named "100", or the first entry if
// there is none; an empty list has no choice at all.
TEST_F(MobileRechargeTest, DenominationsComeFiveToARowWithOneChoiceAcrossRows) {
  struct Case {
    const char* name;
    size_t count;
    std::optional<size_t> hundredAt;
    std::vector<int> rowSizes;
    size_t chosen;
  };
  const std::vector<Case> cases = {
      {"seven, 100 at 7 of 10 is absent: the first", 7, std::nullopt, {5, 2}, 0},
      {"five", 5, 3, {5}, 3},
      {"ten, 100 at 7", 10, 7, {5, 5}, 7},
      {"none", 0, std::nullopt, {}, 0},
  };
  auto number = open<MobileRechargeViewController>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    denominations(c.count, c.hundredAt);
    auto amount = amountScreen(*number);
    ASSERT_TRUE(amount);
    std::vector<int> sizes;
    for (const auto& row : amount->amountRows()) sizes.push_back(row->numberOfSegments());
    EXPECT_EQ(sizes, c.rowSizes);
    EXPECT_FALSE(amount->nextButton()->isHidden());
    // An empty list still shows Next, but with nothing chosen it prompts instead of going on.
    if (c.count == 0) {
      EXPECT_FALSE(amount->cardInfo());
      ASSERT_TRUE(amount->nextButton()->tap());
      EXPECT_EQ(prompt(), key("MobileRechargeMessage2"));
    } else {
      ASSERT_TRUE(amount->cardInfo());
      EXPECT_EQ(amount->cardInfo()->cardCode, "C" + std::to_string(c.chosen));
      for (size_t r = 0; r < amount->amountRows().size(); ++r) {
        // The overall index is split into row and segment. For 7, 7 / 5 = 1 and 7 % 5 = 2, so the
        // second row selects its third segment, while the first row reports -1 for no selection.
        const int expected = r == c.chosen / 5 ? static_cast<int>(c.chosen % 5) : -1;
        EXPECT_EQ(amount->amountRows()[r]->selectedSegmentIndex(), expected);
      }
    }
    if (c.count == 10) {
      // A segment of the first row clears the second row's choice.
      ASSERT_TRUE(inspector().tapSegment("11").isOk());
      EXPECT_EQ(amount->amountRows()[1]->selectedSegmentIndex(), -1);
      // "11" is the entry with index 1, hence the code C1.
      EXPECT_EQ(amount->cardInfo()->cardCode, "C1");
    }
    settle();
    // Going back to the number screen lets the next case open a new amount screen, which then
    // loads that case's list.
    services->navigation->pop(false);
    RunLoop::main().advance(1);
  }
}

// A reply without a list says why and leaves no rows, but Next, which then asks for an amount;
// elements of the list that are no denomination are skipped.
TEST_F(MobileRechargeTest, ADenominationReplyWithoutAListShowsWhyAndNextAsksForAnAmount) {
  struct Case {
    const char* name;
    Scripted reply;
    std::string prompt;
    size_t segments;
  };
  // The last list holds a number, a string and one object. Only the object becomes a segment, so
  // one segment and no prompt are expected.
  const Case cases[] = {
      {"0000 alone", Scripted::successWithoutData(), key("ReturnDataIsNil"), 0},
      {"refused", Scripted::error("2001", "暂停充值"), "暂停充值", 0},
      {"a list with other elements", Scripted::success(Json::array({1, "100", Json::object({{"cardName", "50"},
                                                                                          {"cardCode", "C0"}})})),
       "", 1},
  };
  auto number = open<MobileRechargeViewController>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The script covers a single request, so each case sets its own reply before tapping Next.
    server->script("getRechargeAmount", c.reply, 1);
    ASSERT_TRUE(number->nextStepButton()->tap());
    auto amount = std::dynamic_pointer_cast<RechargeMoneyAmountViewController>(top());
    ASSERT_TRUE(amount);
    ASSERT_TRUE(pump([&] { return !spinnerShown() && !amount->nextButton()->isHidden(); }));
    // An empty expected text means that no prompt is showing.
    EXPECT_EQ(prompt().value_or(""), c.prompt);
    size_t segments = 0;
    for (const auto& row : amount->amountRows()) segments += static_cast<size_t>(row->numberOfSegments());
    EXPECT_EQ(segments, c.segments);
    if (c.segments == 0) {
      settle();   // the reply's prompt goes
      ASSERT_TRUE(amount->nextButton()->tap());
      EXPECT_EQ(prompt(), key("MobileRechargeMessage2"));
    }
    settle();
    services->navigation->pop(false);
    RunLoop::main().advance(1);
  }
}

// Unlike a reply without a list, a request that gets no reply keeps Next hidden. Waiting for the
// button would never end well here, so the test waits for the prompt.
TEST_F(MobileRechargeTest, AFailedDenominationRequestLeavesNoRowsAndNoNext) {
  server->script("getRechargeAmount", Scripted::dropConnection(), 1);
  auto number = open<MobileRechargeViewController>();
  ASSERT_TRUE(number->nextStepButton()->tap());
  auto amount = std::dynamic_pointer_cast<RechargeMoneyAmountViewController>(top());
  ASSERT_TRUE(amount);
  ASSERT_TRUE(pump([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), key("NetworkConnectionFailed"));
  EXPECT_TRUE(amount->amountRows().empty());
  EXPECT_TRUE(amount->nextButton()->isHidden());
}

// Next leads straight to the multi-pay screen with the commit's fields already stored; the zero
// count of queryTrans at the end shows that no inquiry went out first.
TEST_F(MobileRechargeTest, TheCommitIsPreparedWithoutInquiryForTheMultiPayScreen) {
  auto number = open<MobileRechargeViewController>();
  number->resetViewWithPhone("13912345678");
  auto amount = amountScreen(*number);
  ASSERT_TRUE(amount);
  ASSERT_TRUE(inspector().tapSegment("50").isOk());
  ASSERT_TRUE(amount->nextButton()->tap());
  ASSERT_EQ(multPays.size(), 1u);
  auto pay = multPays.back();
  EXPECT_EQ(top(), pay);
  EXPECT_EQ(pay->businessType, 6);
  EXPECT_EQ(testing::describeTraits(pay->order->traits), "pin:optional wallet:0401+own button:继续充值 button:返回首页");
  ASSERT_EQ(pay->info->labelSource().size(), 3u);
  // The label shows the number with separators, while the transaction data and the stored fields
  // carry the bare digits.
  EXPECT_EQ(pay->info->labelSource()[0]->rightValue(), "139-1234-5678");
  EXPECT_EQ(pay->info->labelSource()[1]->rightValue(), "50");
  // Amounts are counted in fen: the denomination 50 becomes 5000.
  EXPECT_EQ(pay->info->labelSource()[2]->amount(), 5000);
  EXPECT_EQ(pay->transactionData, (Json{{"K_TRANSACTION_TARGET", "13912345678"}, {"K_TRANSACTION_AMOUNT", "50"}}));
  // The lists are compared in order, so a field that is added, dropped or moved fails here.
  EXPECT_EQ(storedNames(),
            (Names{"busid", "termid", "mobile", "userToken", "mobileno", "mobileno2", "chgtype", "uid", "vercode"}));
  EXPECT_EQ(stored("busid"), "M20020");
  EXPECT_EQ(stored("mobileno"), "13912345678");
  // The number is sent twice even though one from the history is never typed a second time.
  EXPECT_EQ(stored("mobileno2"), "13912345678");
  // chgtype carries the code of the chosen denomination, not its name.
  EXPECT_EQ(stored("chgtype"), "CZ50");
  EXPECT_EQ(calls("queryTrans"), 0u);
}

// The name of a denomination is read as its price: "1,000" gives 100000 fen and "50.5" gives 5050.
// "五十" cannot be read as a number, so no order is made.
TEST_F(MobileRechargeTest, ADenominationIsChargedAtItsValueAndOneThatIsNoAmountNever) {
  struct Case {
    const char* name;
    std::optional<int64_t> fen;  // nothing: no pay screen, the data prompt
  };
  for (const Case& c : {Case{"1,000", 100000}, Case{"50.5", 5050}, Case{"五十", std::nullopt}}) {
    SCOPED_TRACE(c.name);
    {
      auto lock = server->lock();
      // With a single entry the default choice falls on it, so no segment has to be tapped.
      server->feature<standin::BillsState>().rechargeAmounts =
          Json::array({Json{{"cardType", "M"}, {"cardName", c.name}, {"cardDesc", c.name}, {"cardCode", "CZ1"}}});
    }
    // Emptied so that the size checked below counts this case's pay screen alone.
    multPays.clear();
    auto number = open<MobileRechargeViewController>();
    auto amount = amountScreen(*number);
    ASSERT_TRUE(amount);
    ASSERT_TRUE(amount->nextButton()->tap());
    if (!c.fen) {
      EXPECT_TRUE(multPays.empty());
      EXPECT_EQ(prompt(), key("Error_Data"));
      RunLoop::main().advance(2);
      continue;
    }
    ASSERT_EQ(multPays.size(), 1u);
    EXPECT_EQ(multPays.back()->order->amountFen, *c.fen);
    EXPECT_EQ(multPays.back()->info->labelSource()[2]->amount(), *c.fen);
    EXPECT_EQ(stored("chgtype"), "CZ1");
  }
}

// The otherAppLaunching flag changes where Next leads: after one check-in the swipe screen opens,
// and no multi-pay screen is made. The order's type and traits are the same on either path.
TEST_F(MobileRechargeTest, WhileAnotherAppIsServedTheGateRunsAndTheCardPaysOnTheSwipeScreen) {
  services->otherAppLaunching = true;
  startBox();
  auto number = open<MobileRechargeViewController>();
  auto amount = amountScreen(*number);
  ASSERT_TRUE(amount);
  // No segment is tapped, so the default of 100 is what gets paid, which the commit later shows as
  // 10000 fen.
  EXPECT_EQ(amount->cardInfo()->cardName, "100");
  ASSERT_TRUE(amount->nextButton()->tap());
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }));
  RunLoop::main().advance(1);
  auto swipe = std::dynamic_pointer_cast<SwipeViewController>(top());
  EXPECT_EQ(swipe->businessType(), 6);
  EXPECT_EQ(testing::describeTraits(swipe->traits()), "pin:optional wallet:0401+own button:继续充值 button:返回首页");
  EXPECT_TRUE(multPays.empty());
  EXPECT_EQ(calls("checkin"), 1u);

  // Each step waits for the one before it: the box must be armed before the card is swiped, and
  // the track must have arrived before the PIN and Done.
  ASSERT_TRUE(pump([&] { return box->isArmed(); }, 10));
  ASSERT_TRUE(box->swipe());
  ASSERT_TRUE(pump([&] { return !swipe->track().empty(); }, 10));
  auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(swipe->passwordTextField()->inputView());
  ASSERT_TRUE(keypad);
  // Hands the keypad's callback one digit at a time; c - '0' turns the character '4' into the
  // number 4.
  for (char c : std::string("123456")) swipe->keyboadView(*keypad, c - '0');
  ASSERT_TRUE(swipe->doneButton()->tap());
  ASSERT_TRUE(pump([&] { return !receipts.empty(); }, 20));
  EXPECT_EQ(receipts.back()->businessType, 6);
  auto sent = commits();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].busid, "M20020");
  // The denomination's value is what the card paid.
  EXPECT_EQ(sent[0].amountFen, 10000);
  EXPECT_FALSE(sent[0].srcsid);
}

// The steps build on each other: choose a number, rename one, delete both. Request counts run
// through the whole test, so later expectations include the earlier fetches.
TEST_F(MobileRechargeTest, TheHistoryListsRenamesAndDeletesNumbers) {
  {
    auto lock = server->lock();
    // The first number is stored with separators, to show that choosing it strips them; the second
    // has no name, so the rename starts from an empty one.
    server->feature<standin::BillsState>().usedNumbers[kLoginName] = {{"139-1234-5678", "妈妈"}, {"13700000000", ""}};
  }
  auto number = open<MobileRechargeViewController>();
  number->toUserdPhoneView();
  auto list = std::dynamic_pointer_cast<MobileUsedViewController>(top());
  ASSERT_TRUE(list);
  ASSERT_TRUE(pump([&] { return list->contentArray().size() == 2; }));
  EXPECT_EQ(calls("getRechargeMobile"), 1u);
  // The list is asked for under the login's number. The leading "&" keeps the match from
  // succeeding inside a longer parameter name.
  EXPECT_EQ(lastRequestTo("getRechargeMobile")->query.find("&mobile=13800000000") != std::string::npos, true);

  // A tap hands the number, without separators, to the number screen.
  list->didSelectRow(*list->contentTableView(), {0, 0});
  RunLoop::main().advance(1);
  EXPECT_EQ(top(), number);
  EXPECT_EQ(number->phone(), "13912345678");

  // Rename: unchanged, a bad name, then a good one (blanks dropped).
  number->toUserdPhoneView();
  list = std::dynamic_pointer_cast<MobileUsedViewController>(top());
  ASSERT_TRUE(pump([&] { return list->contentArray().size() == 2; }));
  // The accessory button opens the edit screen, whereas a tap on the row chooses the number. This
  // is the second row, the one without a name.
  list->accessoryButtonTapped(*list->contentTableView(), {0, 1});
  RunLoop::main().advance(1);
  auto edit = std::dynamic_pointer_cast<MobileEditViewController>(top());
  ASSERT_TRUE(edit);
  // The stored name is empty as well, yet the prompt is the one for a wrong name, because the name
  // is checked before the comparison with the stored values.
  edit->nameField()->setText("");
  ASSERT_TRUE(edit->saveButton()->tap());
  EXPECT_EQ(prompt(), std::string(MobileEditViewController::kWrongName));
  settle();
  // setText puts the text in without the typing filter, so these names reach the check made on
  // saving: a single letter and a name with a digit are both refused.
  for (const char* name : {"A", "Tom1"}) {
    edit->nameField()->setText(name);
    ASSERT_TRUE(edit->saveButton()->tap());
    EXPECT_EQ(prompt(), std::string(MobileEditViewController::kWrongName)) << name;
    settle();
  }
  edit->nameField()->setText("");
  ASSERT_TRUE(edit->saveButton()->tap());
  // None of the refused names led to a request.
  EXPECT_EQ(calls("updateRechargeMobileMark"), 0u);
  settle();
  edit->nameField()->setText("小 王");
  ASSERT_TRUE(edit->saveButton()->tap());
  ASSERT_TRUE(awaitReply([&] { return prompt() == std::string(MobileEditViewController::kSaved); }));
  // The same values again send nothing.
  settle();
  // A successful save closes the edit screen once its prompt has had its time.
  EXPECT_EQ(top(), list);
  // Three fetches: one for each of the two visits, and one because the save marked the list for
  // refresh.
  ASSERT_TRUE(pump([&] { return calls("getRechargeMobile") == 3; }));
  ASSERT_TRUE(pump([&] { return list->contentArray().size() == 2 && list->contentArray()[1]["mobileMark"] == "小王"; }));

  // Delete both: the list says it is empty.
  for (int i = 0; i < 2; ++i) {
    // Row 0 both times: after the first delete the remaining number has moved up.
    list->accessoryButtonTapped(*list->contentTableView(), {0, 0});
    RunLoop::main().advance(1);
    edit = std::dynamic_pointer_cast<MobileEditViewController>(top());
    ASSERT_TRUE(edit);
    edit->deletePhone();
    // The reply first, then the prompt's time: the screen closes and the list asks again.
    ASSERT_TRUE(awaitReply([&] { return prompt() == std::string(MobileEditViewController::kDeleted); }));
    settle();
    EXPECT_EQ(top(), list);
    // One entry is left after the first delete (1 - 0) and none after the second (1 - 1).
    ASSERT_TRUE(pump([&] { return list->contentArray().size() == static_cast<size_t>(1 - i); }));
  }
  ASSERT_TRUE(list->emptyLabel());
  EXPECT_EQ(list->emptyLabel()->text(), MobileUsedViewController::kEmptyText);
  // The empty text takes the table's place: the label is in the view tree and the table is out of
  // it.
  EXPECT_TRUE(list->emptyLabel()->superview());
  EXPECT_FALSE(list->contentTableView()->superview());
}

TEST_F(MobileRechargeTest, AHistoryThatCannotBeFetchedSaysSoAndAReplyWithoutDataIsAnError) {
  auto number = open<MobileRechargeViewController>();
  server->script("getRechargeMobile", Scripted::dropConnection(), 1);
  number->toUserdPhoneView();
  auto list = std::dynamic_pointer_cast<MobileUsedViewController>(top());
  ASSERT_TRUE(list);
  ASSERT_TRUE(pump([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), std::string(MobileUsedViewController::kNetworkFailed));
  settle();
  // Leaves the first list, so the next visit opens a new one and sends a new request for the
  // second script to answer.
  services->navigation->pop(false);
  server->script("getRechargeMobile", Scripted::successWithoutData(), 1);
  number->toUserdPhoneView();
  list = std::dynamic_pointer_cast<MobileUsedViewController>(top());
  ASSERT_TRUE(pump([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), key("ReturnDataIsNil"));
  // A reply without data is not an empty history, so the text for an empty list must not appear.
  EXPECT_FALSE(list->emptyLabel());
}

// A save that failed is tried again as it stands, and 删除 then names the number the server holds;
// the values saved are the entry's, so saving them again sends nothing.
TEST_F(MobileRechargeTest, AFailedSaveIsTriedAgainAndASavedOneIsNotSentTwice) {
  {
    auto lock = server->lock();
    server->feature<standin::BillsState>().usedNumbers[kLoginName] = {{"13912345678", "妈妈"}};
  }
  // Opened directly, without a list to refresh, so the accepted save also runs through answered()
  // with an empty weak pointer. The values are set before the push because the view copies them
  // when it loads.
  auto edit = std::make_shared<MobileEditViewController>();
  edit->setPhoneNumber("13912345678");
  edit->setPhoneUserName("妈妈");
  services->navigation->push(edit, false);
  RunLoop::main().advance(1);
  // Scripted for one request only; the retry gets the server's normal answer.
  server->script("updateRechargeMobileMark", Scripted::error("2005", "号码不存在"), 1);
  edit->nameField()->setText("爸爸");
  ASSERT_TRUE(edit->saveButton()->tap());
  // A second tap while the first save is out sends nothing more.
  ASSERT_TRUE(edit->saveButton()->tap());
  ASSERT_TRUE(awaitReply([&] { return prompt() == std::string("号码不存在"); }));
  settle();
  // Two taps, one request: the second came while the first was still unanswered.
  EXPECT_EQ(calls("updateRechargeMobileMark"), 1u);
  EXPECT_EQ(edit->phoneUserName(), "妈妈") << "the server kept the old name";

  // The field still holds 爸爸 after the failure, so the retry needs no typing.
  ASSERT_TRUE(edit->saveButton()->tap());
  ASSERT_TRUE(awaitReply([&] { return calls("updateRechargeMobileMark") == 2u && prompt() == std::string(MobileEditViewController::kSaved); }));
  EXPECT_EQ(edit->phoneUserName(), "爸爸");
  EXPECT_EQ(edit->phoneNumber(), "13912345678");
  settle();
  // The accepted save made 爸爸 the stored name, so the same field text now stops at the check for
  // changes and the request count stays at two.
  edit->saveButton()->tap();
  EXPECT_EQ(prompt(), std::string(MobileEditViewController::kUnchanged));
  EXPECT_EQ(calls("updateRechargeMobileMark"), 2u);
}

}  // namespace
}  // namespace nvx
