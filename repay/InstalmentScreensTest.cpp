// The bill-instalment screens against the main-API stand-in: the application's checks and its
// request, the option list and the code, the routes the choice's answer takes, the plan
// confirmation, the result page, and the entry with its records.
#include <algorithm>

#include <gtest/gtest.h>

#include "core/text/MoneyFormat.h"
#include "platform/testing/HangGuard.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/MapView.h"
#include "repay/BankSelectForBillViewController.h"
#include "repay/BillBrigeViewControler.h"
#include "repay/BillSelectItem.h"
#include "repay/CreditCardRepaymentViewController.h"
#include "repay/InstalmentRecordViewController.h"
#include "repay/InstalmentViewController.h"
#include "repay/VerifyStageViewController.h"
#include "repay/testing/InstalmentTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;
using standin::InstalmentState;

// Each name selects a route through the choice screen: the first bank asks the card PIN and goes
// on to pay the current period, the second asks a code and ends on the result page, the third asks
// the PIN and puts the plan confirmation in between.
const char* const kPinBankName = "招商银行";
const char* const kCodeBankName = "中国建设银行";
const char* const kConfirmingBankName = "广发银行";

class InstalmentScreensTest : public testing::InstalmentTestFixture {
 protected:
  // The form fields of the last queryTrans of the busid, without what the request hook adds.
  std::vector<std::string> sentNames(std::string_view method, std::string_view busid) const {
    // erase_if leaves the other names in their order, so a comparison with a literal vector
    // catches a field that has moved as well as one that is absent.
    auto names = namesOf(lastFields(method, busid));
    std::erase_if(names, [](const std::string& n) { return n == "ver" || n == "mac" || n == "custlev"; });
    return names;
  }
};

// --- the application --------------------------------------------------------------------------------

TEST_F(InstalmentScreensTest, TheApplicationChecksRunInOrderAndNothingGoesOutBeforeThemAll) {
  // Each row passes the checks that come before the one it is after, so the prompt names the first
  // failure. "no bank" has two equal, valid numbers, and the notice row has a bank and matching
  // numbers, which leaves only the phone number to complain about.
  struct Case {
    const char* name;
    bool bank;
    std::string card, again;
    bool notice;
    // The key of the localized text; the text itself is looked up where the prompt is compared.
    const char* prompt;
    // The first number's field takes the focus once the prompt has been read.
    bool focus;
  } cases[] = {
      {"no bank", false, kCard, kCard, false, "Bank_Select", false},
      {"no card", true, "", "", false, "Error_RepaymentCreditCardNumberNotNull", true},
      {"nine digits", true, "622588000", "622588000", false, "Error_RepaymentCreditCardNumberNotNull", true},
      {"no second entry", true, kCard, "", false, "Error_ConfirmRepaymentCreditCardNotNull", false},
      {"a second entry that differs", true, kCard, "6225880000000019", false, "Error_ConfirmRepaymentCreditCard", false},
      {"a notice without a number", true, kCard, kCard, true, "Error_EnterMobileNumber", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new form for each case, so neither the bank nor the numbers of the case before can satisfy
    // a check.
    auto form = openForm();
    if (c.bank) {
      ASSERT_NO_FATAL_FAILURE(chooseBank(*form, kPinBankName));
    }
    // The numbers are typed after the bank is chosen: choosing a bank empties both fields, so in
    // the other order each case with a bank would stop at the first card number.
    typeInto(*form->creditCardNumberField(), c.card);
    typeInto(*form->reputCreditCardNumberField(), c.again);
    if (c.notice) {
      form->smsSwitch()->tap();
      // The phone field can already hold a number when the notice is switched on, so it is emptied
      // here to reach the check for a notice without one.
      form->phoneNumberField()->clear();
    }
    EXPECT_EQ(next(*form), Strings::localized(c.prompt));
    const auto& card = *form->creditCardNumberField()->textField();
    // The focus is looked at on both sides of the delay: 0.1 s before kFollowSeconds no case may
    // have it, and once the last 0.1 s has passed only the two cases that complain about the first
    // number do. A focus given at once would fail the first look.
    platform::RunLoop::main().advance(NVXViewController::kFollowSeconds - 0.1);
    EXPECT_FALSE(card.isFirstResponder());
    platform::RunLoop::main().advance(0.1);
    EXPECT_EQ(card.isFirstResponder(), c.focus);
    services->navigation->popToRoot(false);
    settle();
  }
  // Counted once after the six cases, so a request sent by one of them fails here whichever it
  // was.
  EXPECT_EQ(calls("queryTrans"), 0u);
}

// While a field is edited the table stands higher by how low the field lies (the notice phone
// 160 points), and goes back down when editing ends; a key the phone number refuses ends it.
TEST_F(InstalmentScreensTest, TheTableRisesForTheFieldEditedAndARefusedPhoneKeyBringsItBack) {
  auto form = openForm();
  form->smsSwitch()->tap();
  settle();
  // Read after the notice switch has been turned and the layout has settled, so a change the
  // switch makes is already in it. The rises below are measured from this centre.
  const platform::ui::Point home = form->tableViewCenter();
  auto& phone = *form->phoneNumberField()->textField();
  const struct {
    const char* name;
    platform::ui::TextField& field;
    // Points the table moves up while the field is edited. Zero for the first number: the table
    // has to stay where it is, which is checked like the other two.
    double rise;
  } fields[] = {{"the notice phone", phone, 160},
                {"the first number", *form->creditCardNumberField()->textField(), 0},
                {"the second number", *form->reputCreditCardNumberField()->textField(), 40}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    // Typing nothing only starts the editing: the field takes the focus and the table rises, while
    // its text stays as it was.
    ASSERT_TRUE(inspector().type(f.field, "").isOk());
    settle();
    EXPECT_EQ(form->tableView()->center().y, home.y - f.rise);
    EXPECT_EQ(form->tableView()->center().x, home.x);
    EXPECT_EQ(form->tableView()->contentOffset().y, 0) << "the table moves, not its content";
    // The user's touch on the table beside the fields.
    form->touchUpInsideEndedCustomTableView(*form->tableView());
    // Read straight after the touch, without settling: the table's centre has to be back as soon
    // as the call returns.
    EXPECT_EQ(form->tableView()->center().y, home.y);
  }
  // Its digits without the login name's: a first digit other than 1 is refused.
  ASSERT_TRUE(inspector().type(phone, "").isOk());
  while (!phone.text().empty()) phone.deleteBackward();
  // Deleting down to an empty field does not end the editing, so the table is still up by 160. The
  // drop seen after the next key therefore comes from that key alone.
  EXPECT_EQ(form->tableView()->center().y, home.y - 160);
  // An empty field is what makes "2" a first digit. The refusal has three effects, checked below:
  // no text is left, the field loses the focus, and the table goes home.
  ASSERT_TRUE(inspector().type(phone, "2").isOk());
  settle();
  EXPECT_EQ(phone.text(), "");
  EXPECT_FALSE(phone.isFirstResponder());
  EXPECT_EQ(form->tableView()->center().y, home.y);
}

TEST_F(InstalmentScreensTest, TenAndThirtyTwoDigitsPassAndTheFieldTakesNoThirtyThird) {
  // This test gets past the form's checks and sends the application, so it starts the reader box;
  // the checks test above, where nothing goes out, does without it.
  ASSERT_NO_FATAL_FAILURE(startBox());
  // The two ends of the accepted range. Ten digits is one more than the nine refused in the checks
  // test, and thirty-two is the most the field takes.
  for (const std::string& card : {std::string("6225880001"), std::string(32, '6')}) {
    SCOPED_TRACE(card.size());
    auto form = openForm();
    ASSERT_NO_FATAL_FAILURE(chooseBank(*form, kCodeBankName));
    typeInto(*form->creditCardNumberField(), card);
    typeInto(*form->reputCreditCardNumberField(), card);
    // No value from next() means no prompt came up; the choice screen on top is then the proof
    // that the application was accepted.
    EXPECT_EQ(next(*form), std::nullopt);
    EXPECT_TRUE(awaitTop<BillChooseViewController>());
    services->navigation->popToRoot(false);
    settle();
  }
  auto form = openForm();
  // Of 33 digits the first 32 stay and the last is dropped; the entry as a whole is not refused.
  typeInto(*form->creditCardNumberField(), std::string(33, '6'));
  form->closeKeyboards();
  EXPECT_EQ(form->creditCardNumber(), std::string(32, '6'));
}

TEST_F(InstalmentScreensTest, ChoosingABankEmptiesBothNumbersAndBringsTheLinkToItsOffer) {
  auto form = openForm();
  typeInto(*form->creditCardNumberField(), kCard);
  typeInto(*form->reputCreditCardNumberField(), kCard);
  form->closeKeyboards();
  settle();
  EXPECT_FALSE(inspector().byText(Strings::localized("BillStage_Introduction")));
  // The Next button's height is kept from before the choice, because the introduction link appears
  // above it only with a bank and pushes it down by 20 points.
  const double before = form->nextButton()->center().y;
  ASSERT_NO_FATAL_FAILURE(chooseBank(*form, kPinBankName));
  EXPECT_EQ(top(), form);
  EXPECT_EQ(form->selectedBank()->bankcode(), InstalmentState::kPinBank);
  // The numbers the form would send and the text the user sees are both checked, since emptying
  // only one of them would let the two disagree.
  EXPECT_EQ(form->creditCardNumber(), "");
  EXPECT_EQ(form->reputCreditCardNumber(), "");
  EXPECT_EQ(form->creditCardNumberField()->textField()->text(), "");
  EXPECT_EQ(form->nextButton()->center().y, before + 20);
  ASSERT_TRUE(inspector().byText(Strings::localized("BillStage_Introduction")));
  form->goToBusiIntroduction();
  platform::RunLoop::main().advance(1);
  awaitSpinner();
  EXPECT_EQ(top()->className(), "BankBusiIntroViewController");
  // The bank's offer comes from the same getBusiDesc method as the entry's description, but here
  // busId is the code of the bank chosen, where the entry sends "16L".
  EXPECT_NE(lastRequestTo("getBusiDesc")->query.find("busId=" + std::string(InstalmentState::kPinBank)), std::string::npos);

  // The offer without a connection says so in the instalment's own words.
  services->navigation->pop(false);
  settle();
  // Only the next getBusiDesc is dropped. It is scripted after the offer page has been left, so
  // the request that meets it is the one made by the call below.
  server->script("getBusiDesc", Scripted::dropConnection(), 1);
  form->goToBusiIntroduction();
  pump([&] { return prompt().has_value(); }, 10);
  EXPECT_EQ(prompt(), Strings::localized("NetWord_Failed"));
}

// The chooser's list that fails leaves it empty and says why: the server's words for a refusal,
// the client's own for a broken connection or a reply that is no list.
TEST_F(InstalmentScreensTest, ABankListThatFailsSaysWhyOverTheEmptyChooser) {
  auto form = openForm();
  for (const auto& [failure, told] : std::vector<std::pair<Scripted, std::string>>{
           {Scripted::error("5001", "系统繁忙"), "系统繁忙"},
           {Scripted::dropConnection(), Strings::localized("NetWord_Failed")},
           {Scripted::success(Json::object()), Strings::localized("Error_Data")}}) {
    // Every case has to start from the form: the failed chooser of the case before is still on the
    // stack, as the check of the top screen further down shows.
    services->navigation->popTo(*form, false);
    settle();
    server->script("getZDFQCredits", failure, 1);
    form->chooseBank();
    ASSERT_TRUE(pump([&] { return prompt().has_value(); }, 10)) << told;
    EXPECT_EQ(prompt(), told);
    // A failed list does not send the user back: the chooser stays on top, with no banks in it.
    auto chooser = topAs<BankSelectForBillViewController>();
    ASSERT_TRUE(chooser) << told;
    EXPECT_TRUE(chooser->bankArray().empty());
    settle();
  }
  // None of the three failures may leave a bank selected on the form underneath.
  EXPECT_FALSE(form->selectedBank());
}

TEST_F(InstalmentScreensTest, TheApplicationSendsItsFieldsInOrderWithTheNoticeOrWithout) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  ASSERT_TRUE(reachChoice(kPinBankName));
  const std::vector<std::string> head{"uid", "vercode", "userToken", "busid", "termid", "mobile"};
  // Without a notice the phone number is left out altogether, not sent empty; "issms" is still
  // sent, as "0".
  EXPECT_EQ(sentNames("queryTrans", "16L"),
            (std::vector<std::string>{"uid", "vercode", "userToken", "busid", "termid", "mobile", "issms", "billno",
                                      "bankCode"}));
  EXPECT_EQ(valueOf(lastFields("queryTrans", "16L"), "issms"), "0");
  EXPECT_EQ(valueOf(lastFields("queryTrans", "16L"), "bankCode"), InstalmentState::kPinBank);

  services->navigation->popToRoot(false);
  settle();
  // The same bank and card again, now with the notice: the only changes are "issms" turning "1"
  // and "mobileno" coming in between it and "billno".
  auto choice = reachChoice(kPinBankName, /*notice=*/true);
  ASSERT_TRUE(choice);
  EXPECT_TRUE(choice->willUseSMS());
  EXPECT_EQ(sentNames("queryTrans", "16L"),
            (std::vector<std::string>{"uid", "vercode", "userToken", "busid", "termid", "mobile", "issms", "mobileno",
                                      "billno", "bankCode"}));
  EXPECT_EQ(valueOf(lastFields("queryTrans", "16L"), "issms"), "1");
  // No phone number is typed in this test, so the number sent is the one the form offers by
  // itself, the login name.
  EXPECT_EQ(valueOf(lastFields("queryTrans", "16L"), "mobileno"), kLoginName);
}

TEST_F(InstalmentScreensTest, AnApplicationAnswerWithoutUsableOptionsIsPromptedAndGoesNowhere) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  // All five are answers the server marks as successful, so only the reading of the data can stop
  // them: options given as text, an option without "desc", a "desc" that is a number, an empty
  // list without a "sid", and data that is a list where an object is needed.
  const Json cases[] = {
      Json::object({{"feerate", "3期"}, {"sid", "L9"}}),
      Json::object({{"feerate", Json::array({Json::object({{"installment", "3"}})})}, {"sid", "L9"}}),
      Json::object({{"feerate", Json::array({Json::object({{"installment", "3"}, {"desc", 3}})})}, {"sid", "L9"}}),
      Json::object({{"feerate", Json::array()}}),
      Json::array(),
  };
  for (const auto& data : cases) {
    SCOPED_TRACE(data.dump());
    // Scripted before the form is opened, which costs nothing: opening and filling in a form sends
    // no queryTrans, so the one scripted answer is still there when Next is pressed.
    server->script("queryTrans", Scripted::success(data), 1);
    auto form = openForm();
    ASSERT_NO_FATAL_FAILURE(chooseBank(*form, kPinBankName));
    typeInto(*form->creditCardNumberField(), kCard);
    typeInto(*form->reputCreditCardNumberField(), kCard);
    // One prompt serves all the unusable answers, and the form stays on top with no choice screen
    // opened over it.
    EXPECT_EQ(next(*form), unreadableDataText());
    EXPECT_EQ(top(), form);
    services->navigation->popToRoot(false);
    settle();
  }
}

// An application that never reached the server, or whose answer never came back, says so in the
// instalment's own words; a refusal keeps the server's.
TEST_F(InstalmentScreensTest, AnApplicationWithoutAConnectionSaysSoInItsOwnWords) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  const std::pair<Scripted, std::string> cases[] = {
      {Scripted::dropConnection(), Strings::localized("NetWord_Failed")},
      {Scripted::error("3001", "信用卡不支持分期"), "信用卡不支持分期"},
  };
  for (const auto& [reply, prompt] : cases) {
    SCOPED_TRACE(prompt);
    // The reply is used up by this case's own Next; with a fresh form each time, the second case
    // cannot inherit the broken connection of the first.
    server->script("queryTrans", reply, 1);
    auto form = openForm();
    ASSERT_NO_FATAL_FAILURE(chooseBank(*form, kPinBankName));
    typeInto(*form->creditCardNumberField(), kCard);
    typeInto(*form->reputCreditCardNumberField(), kCard);
    EXPECT_EQ(next(*form), prompt);
    EXPECT_EQ(top(), form);
    services->navigation->popToRoot(false);
    settle();
  }
}

// --- the option list ------------------------------------------------------------------------------------

class CountedSource : public LimitTableViewDataSource {
 public:
  explicit CountedSource(int n) : n_(n) {}
  // The count includes the title, so n rows are one title and n - 1 choices.
  int numberOfRowsInLimitTableView(LimitTableView&) override { return n_; }
  std::shared_ptr<platform::ui::View> itemInLimitTableView(LimitTableView&, int index) override {
    // Row 0 is a plain view with no button, so it can never be the chosen item; the other rows are
    // the real items. Every row is 35 points high, and the totals in the tests below are multiples
    // of that.
    if (index == 0) return platform::ui::View::create({0, 0, 320, 35});
    return BillSelectItem::create({0, 0, 320, 35});
  }

 private:
  int n_;
};

TEST(LimitTableViewTest, FiveItemsFitAndASixthScrollsWithinTheSameHeight) {
  struct Case {
    int items;
    // "height" stops growing at five rows, "total" does not, and "frame" is the height plus 5. Six
    // rows make 6 x 35 = 210 in all but show 5 x 35 = 175 in a frame of 180; a lone title makes 35
    // in a frame of 40.
    double height, total, frame;
    bool scrolls;
  } cases[] = {{5, 175, 175, 180, false}, {6, 175, 210, 180, true}, {1, 35, 35, 40, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    auto source = std::make_shared<CountedSource>(c.items);
    auto list = LimitTableView::initWithDelegate(source);
    EXPECT_EQ(list->height(), c.height);
    EXPECT_EQ(list->totalHeight(), c.total);
    EXPECT_EQ(list->frame().height, c.frame);
    EXPECT_EQ(list->contentScrollView()->frame().height, c.frame);
    // The list scrolls exactly when its content is taller than its frame: with six rows it must
    // be, with five the content has to stay within the 180 points.
    EXPECT_EQ(list->contentScrollView()->contentSize().height > c.frame, c.scrolls);
    // The first choice is chosen; the title is none.
    EXPECT_EQ(list->selectedItemIndex(), c.items > 1 ? 1 : -1);
  }
}

TEST(LimitTableViewTest, OneChoiceAtATimeAndTheChosenOneStaysChosen) {
  // A title and three choices, tagged 1 to 3.
  auto source = std::make_shared<CountedSource>(4);
  auto list = LimitTableView::initWithDelegate(source);
  // A row is found by its index, which is also its tag. The button inside a row has a tag of its
  // own, kButtonTagBase plus the index, and that is the one the screen tests tap.
  auto item = [&](int tag) { return std::dynamic_pointer_cast<BillSelectItem>(list->contentScrollView()->viewWithTag(tag)); };
  item(3)->imageButton()->tap();
  EXPECT_EQ(list->selectedItemIndex(), 3);
  EXPECT_FALSE(item(1)->selected());
  // A second tap on the chosen item must not switch it off, or the user could go on with no option
  // at all.
  item(3)->imageButton()->tap();
  EXPECT_TRUE(item(3)->selected());
  EXPECT_EQ(item(2)->imageButton()->tag(), BillSelectItem::kButtonTagBase + 2);
  list->reloadData();
  // A reload starts over: the total is 4 x 35 = 140 again and not added to the earlier one, and
  // the choice goes from the third item back to the first.
  EXPECT_EQ(list->totalHeight(), 140);
  EXPECT_EQ(list->selectedItemIndex(), 1);
}

// --- the choice ----------------------------------------------------------------------------------------------

TEST_F(InstalmentScreensTest, ACardPinBankAsksThePinAndSendsOnlyItsBlockForTheOptionChosen) {
  // An accepted choice at this bank goes on to order the payment of the current period, so orders
  // are recorded although this test reads none of them.
  recordOrders();
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto choice = reachChoice(kPinBankName);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->captionLabel()->text(), Strings::localized("CreditCard_Password"));
  // The note that names the bank belongs to the card-PIN choice; the code bank's test expects
  // none.
  ASSERT_TRUE(choice->limitNote());
  EXPECT_NE(choice->limitNote()->text().find(kPinBankName), std::string::npos);
  // The second option.
  ASSERT_TRUE(inspector().tapTag(BillSelectItem::kButtonTagBase + 2).isOk());
  EXPECT_EQ(choice->contentTableView()->selectedItemIndex(), 2);

  // Too short a PIN and none at all are stopped on the phone: the count of one queryTrans below is
  // the application itself, so neither attempt reached the server.
  for (const char* refused : {"123", ""}) {
    choice->passWordTextField()->setText(refused);
    EXPECT_EQ(next(*choice), Strings::localized("Check_Password")) << refused;
  }
  choice->passWordTextField()->setText("");
  // Seven keys leave six digits: the last one is dropped and the first six stay.
  typeCode(*choice, "1234567");
  EXPECT_EQ(choice->passWordTextField()->text(), "123456");
  EXPECT_EQ(calls("queryTrans"), 1u);
  EXPECT_EQ(next(*choice), std::nullopt);

  auto fields = lastFields("queryTrans", "16M");
  auto names = sentNames("queryTrans", "16M");
  // The PIN travels only as "pinkey", in the place where the code bank's request has "verCode". No
  // field carries the digits as typed.
  EXPECT_EQ(names, (std::vector<std::string>{"busid", "termid", "mobile", "userToken", "billno", "srcsid", "pinkey",
                                             "installment", "desc", "bankcode", "bankname"}));
  // The second option is the six-period one; "3" is what goes out when the first, preselected
  // option is left alone. "srcsid" ties the choice to the application by the "sid" that was
  // answered to it.
  EXPECT_EQ(valueOf(fields, "installment"), "6");
  EXPECT_EQ(valueOf(fields, "srcsid"), "L1");
  EXPECT_EQ(server->lastVerdict("queryTrans")->pinOk, true);
  EXPECT_EQ(instalments().provedPinLengths, (std::vector<size_t>{6}));
  // For this request the uid is in the address and not among the form fields, which is why the
  // list of names above lacks it.
  EXPECT_EQ(lastRequestTo("queryTrans")->query.rfind("uid=", 0), 0u);
}

TEST_F(InstalmentScreensTest, ACodeBankSendsTheCodeAsTypedAndTheNoticeWithoutItsFlag) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto choice = reachChoice(kCodeBankName, /*notice=*/true);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->captionLabel()->text(), Strings::localized("PassWord_Vercode"));
  EXPECT_FALSE(choice->limitNote());
  // While the code is typed the view stands 200 points above where its stack put it, and back
  // exactly there when the keypad closes.
  settle();
  // The frame is taken once the push has settled. The later comparisons are exact, so a frame read
  // while the view was still being placed would make them fail.
  const platform::ui::Rect rest = choice->view()->frame();
  ASSERT_TRUE(inspector().tapControl(*choice->passWordTextField()).isOk()) << inspector().render();
  // Up by exactly 200 from the measured frame and not from zero, so the shift keeps the position
  // the stack gave the view.
  EXPECT_EQ(choice->view()->frame(), rest.offsetBy(0, -200));
  typeCode(*choice, "4321");
  ASSERT_TRUE(inspector().tapTag(NVXKeyboardView::kDoneTag).isOk()) << inspector().render();
  EXPECT_EQ(choice->view()->frame(), rest);
  EXPECT_EQ(next(*choice), std::nullopt);
  auto fields = lastFields("queryTrans", "16M");
  // "mobileno" sits between "desc" and "bankcode" and there is no "issms": in this request the
  // presence of the number is the only sign of the notice.
  EXPECT_EQ(sentNames("queryTrans", "16M"),
            (std::vector<std::string>{"busid", "termid", "mobile", "userToken", "billno", "srcsid", "verCode",
                                      "installment", "desc", "mobileno", "bankcode", "bankname"}));
  EXPECT_EQ(valueOf(fields, "verCode"), "4321");
  EXPECT_EQ(valueOf(fields, "installment"), "3");
  // "mustpay" "0": the instalment is taken; the result page follows.
  auto result = awaitTop<BillBrigeViewControler>();
  ASSERT_TRUE(result);
  // The result page works on the data of the choice's answer: this "sid" is new and differs from
  // the one the application returned.
  EXPECT_EQ(platform::json::text(result->info(), "sid"), "M1");
}

// A choice that never reached the server, or whose answer never came back, says so in the
// instalment's own words; a refusal keeps the server's. Either way the choice stays for another try.
TEST_F(InstalmentScreensTest, AChoiceWithoutAConnectionSaysSoInItsOwnWords) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto choice = reachChoice(kCodeBankName);
  ASSERT_TRUE(choice);
  const std::pair<Scripted, std::string> cases[] = {
      {Scripted::dropConnection(), Strings::localized("NetWord_Failed")},
      {Scripted::error("3002", "验证码错误"), "验证码错误"},
  };
  for (const auto& [reply, told] : cases) {
    SCOPED_TRACE(told);
    server->script("queryTrans", reply, 1);
    // The code of the try before is still in the field; without emptying it the new digits would
    // be added to the old ones.
    choice->passWordTextField()->setText("");
    typeCode(*choice, "4321");
    EXPECT_EQ(next(*choice), told);
    EXPECT_EQ(top(), choice);
    // The prompt is taken down before the next case, so the text read there can only be that
    // case's own.
    platform::ui::Hud::hideAll(*services->mainWindow, false);
    settle();
  }
}

// A four-digit PIN fills a whole block: the stand-in deciphers it and reads four digits.
TEST_F(InstalmentScreensTest, AFourDigitPinGoesOutAsAWholeBlockTheServerReads) {
  recordOrders();
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto choice = reachChoice(kPinBankName);
  ASSERT_TRUE(choice);
  typeCode(*choice, "1234");
  EXPECT_EQ(next(*choice), std::nullopt);
  // The request has to be accepted as well as deciphered: the verdict shows the first, the length
  // of four the second.
  EXPECT_EQ(server->lastVerdict("queryTrans")->retCode, "0000");
  EXPECT_EQ(instalments().provedPinLengths, (std::vector<size_t>{4}));
}

TEST_F(InstalmentScreensTest, TheCurrentPeriodIsPaidAsTheServerStatesItWithoutIdentityFields) {
  recordOrders();
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto choice = reachChoice(kPinBankName);
  ASSERT_TRUE(choice);
  typeCode(*choice, "123456");
  EXPECT_EQ(next(*choice), std::nullopt);
  // The order is made only after the answer has been read, some turns of the run loop after the
  // tap, so the test waits for it before looking at the last one.
  ASSERT_TRUE(pump([&] { return !orders().empty(); }));
  const PaymentOrder& order = *orders().back()->order;
  EXPECT_EQ(order.commitField("busid"), "16X");
  // The amount goes out as the yuan text the server stated, while amountFen holds the same sum in
  // fen: 1000.00 yuan are 100000 fen.
  EXPECT_EQ(order.commitField("amount"), "1000.00");
  // The source is the "sid" of the choice's answer; the "L1" sent with the choice belonged to the
  // application and must not be paid against.
  EXPECT_EQ(order.commitField("srcsid"), "M1");
  EXPECT_EQ(order.commitField("recordid"), "R1");
  EXPECT_EQ(order.commitField("mustpay"), "1");
  EXPECT_EQ(order.commitField("issms"), "0");
  // Neither identity field is in the body; the uid goes in the commit's address instead, as the
  // check of the url below shows. The order made by the result page differs: it has both among its
  // fields.
  EXPECT_FALSE(order.commitField("uid"));
  EXPECT_FALSE(order.commitField("vercode"));
  EXPECT_FALSE(order.commitField("mobileno"));
  EXPECT_EQ(order.amountFen, 100000);
  // 15 marks the current period paid straight from the choice; the result page's order has 16.
  EXPECT_EQ(order.traits.businessType, 15);
  EXPECT_EQ(order.prompt, "本期需还款1000.00元，完成还款后分期生效");
  ASSERT_EQ(order.summary.size(), 5u);
  EXPECT_NE(order.commit.url().find("?uid="), std::string::npos);
  EXPECT_EQ(choice->swipeValueDictionary().value("dqamt", ""), "1000.00");
}

TEST_F(InstalmentScreensTest, TheAnswerDecidesTheRoadAndUnusableAmountsStopIt) {
  recordOrders();
  ASSERT_NO_FATAL_FAILURE(startBox());
  // The answers built here differ only in "mustpay" and "dqamt", so whatever changes between those
  // cases comes from one of the two.
  auto plan = [](const char* mustpay, Json due) {
    return Json::object({{"mustpay", mustpay}, {"sid", "M7"}, {"zdamt", "5000.00"}, {"kfamt", "4000.00"},
                         {"mqamt", "333.33"}, {"dqamt", std::move(due)}});
  };
  // An empty prompt means the answer was accepted, and "orders" is how many new payment orders it
  // may cause. "mustpay" of "2" or none at all is accepted without a payment. With "1" the amount
  // must be readable: "1,000.50" loses its comma and becomes 100050 fen, while a sign, words, a
  // third decimal, a JSON number or too large a sum ends in a prompt and no order.
  struct Case {
    const char* name;
    Json answer;
    std::optional<std::string> prompt;
    size_t orders;
  } cases[] = {
      {"a grouped yuan amount", plan("1", "1,000.50"), std::nullopt, 1},
      {"mustpay 2", plan("2", "1000.00"), std::nullopt, 0},
      {"no mustpay", Json::object({{"sid", "M7"}}), std::nullopt, 0},
      {"a negative amount", plan("1", "-5.00"), unreadableDataText(), 0},
      {"an amount in words", plan("1", "一千"), unreadableDataText(), 0},
      {"three decimals", plan("1", "10.005"), unreadableDataText(), 0},
      {"a number", plan("1", 1000), unreadableDataText(), 0},
      {"a huge amount", plan("1", "99999999999.00"), unreadableDataText(), 0},
  };
  auto choice = reachChoice(kPinBankName);
  ASSERT_TRUE(choice);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Orders pile up over the whole loop, so each case is judged by the difference and not by the
    // total.
    const size_t before = orders().size();
    server->script("queryTrans", Scripted::success(c.answer), 1);
    choice->passWordTextField()->setText("");
    typeCode(*choice, "123456");
    EXPECT_EQ(next(*choice), c.prompt);
    settle();
    EXPECT_EQ(orders().size() - before, c.orders);
    if (c.orders) {
      EXPECT_EQ(orders().back()->order->commitField("amount"), "1000.50");
      EXPECT_EQ(orders().back()->order->amountFen, 100050);
    }
    // The accepted cases have left the choice for another screen; all of them go back to the same
    // choice, which has to work for one more try.
    services->navigation->popTo(*choice, false);
    platform::ui::Hud::hideAll(*services->mainWindow, false);
    settle();
  }
}

// --- the confirmation and the result page -------------------------------------------------------------------

TEST_F(InstalmentScreensTest, TheConfirmingBankShowsThePlanAndPaysTheConfirmedPrice) {
  recordOrders();
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto choice = reachChoice(kConfirmingBankName);
  ASSERT_TRUE(choice);
  // The third option, twelve periods: the number of periods and the share per period in the rows
  // below follow from it.
  ASSERT_TRUE(inspector().tapTag(BillSelectItem::kButtonTagBase + 3).isOk());
  typeCode(*choice, "123456");
  EXPECT_EQ(next(*choice), std::nullopt);
  auto verify = awaitTop<VerifyStageViewController>();
  ASSERT_TRUE(verify);
  // Whatever "mustpay" says, no payment yet.
  EXPECT_TRUE(orders().empty());
  {
    auto lock = server->lock();
    instalments().billFen = 250000;
    instalments().instalableFen = 5;
  }
  // The period's share traced: 4000.00 / 12 = 333.33, plus 0.72% of 4000.00 = 28.80, makes 362.13.
  const VerifyStageViewController::Rows expected{{Strings::localized("CreditCard_Number"), kCard},
                                                 {"账单金额", "5000.00 元"},
                                                 {"可分期额", "4000.00 元"},
                                                 {"可分期数", "12 期"},
                                                 // 4000.00 over twelve periods and 0.72% of it each.
                                                 {"每期应还", "362.13 元"},
                                                 {"本期应还", "1000.00 元"}};
  EXPECT_EQ(verify->rows(), expected);
  // The plan's amounts are fen read as the numbers they are written as, a fraction of a fen (a
  // period's share) rounded as "%.2f" rounds it; what is no amount says so, never as a figure.
  const struct {
    // These values are in fen, given as text or as a number, so 5 reads as 0.05 yuan. The "dqamt"
    // behind the payment of the current period is different: it is yuan text, and there a JSON
    // number is refused.
    const char* name;
    Json value;
    std::string shown;
  } amounts[] = {{"digits", "250000", "2500.00 元"},
                 {"a whole number", 5, "0.05 元"},
                 {"leading zeros", "000250000", "2500.00 元"},
                 {"a period's share with a fraction of a fen", "136933.33", "1369.33 元"},
                 {"half a fen", "136933.5", "1369.34 元"},
                 {"a fractional number", 250000.0, "2500.00 元"},
                 {"words", "一千", text::kUnreadableAmount},
                 {"a list", Json::array({1}), text::kUnreadableAmount},
                 {"null", Json(), text::kUnreadableAmount}};
  for (const auto& amount : amounts) {
    SCOPED_TRACE(amount.name);
    EXPECT_EQ(VerifyStageViewController::yuanText(Json::object({{"a", amount.value}}), "a"), amount.shown);
  }
  // A key that is absent reads like one whose value is no amount, and does not show as zero.
  EXPECT_EQ(VerifyStageViewController::yuanText(Json::object(), "a"), text::kUnreadableAmount);

  // Refused, the server's words; answered without a usable plan (no data, a gateway's page), the
  // request layer's words for that answer; no connection, the client's own; the page stays for
  // another try.
  const struct {
    // Each failure is answered once and the same button is pressed again on the same page; the tap
    // after the loop has no script left and goes through.
    const char* name;
    Scripted scripted;
    std::string prompt;
  } failures[] = {{"refused", Scripted::error("5001", "系统繁忙"), "系统繁忙"},
                  {"success without data", Scripted::successWithoutData(), Strings::localized("ReturnDataIsNil")},
                  {"gateway page", Scripted::htmlErrorPage(502), Strings::localized("Error_Data")},
                  {"no connection", Scripted::dropConnection(), Strings::localized("NetWord_Failed")}};
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    server->script("queryTrans", failure.scripted, 1);
    verify->okButton()->tap();
    ASSERT_TRUE(pump([&] { return prompt().has_value(); }, 10));
    EXPECT_EQ(prompt(), failure.prompt);
    EXPECT_EQ(top(), verify);
    settle();
  }
  verify->okButton()->tap();
  auto result = awaitTop<BillBrigeViewControler>();
  ASSERT_TRUE(result);
  auto fields = lastFields("queryTrans", "177");
  // The confirmation has the identity fields in its body, unlike the choice before it, and ends
  // with "mustpay" and "recordid".
  EXPECT_EQ(sentNames("queryTrans", "177"),
            (std::vector<std::string>{"uid", "vercode", "userToken", "busid", "termid", "mobile", "issms", "bankcode",
                                      "bankname", "srcsid", "billno", "pinkey", "mustpay", "recordid"}));
  // The chain of ids: the choice was answered with "M1", the confirmation quotes it and gets "C1",
  // and the payment order then quotes "C1". Paying against "M1" would leave the confirmed plan
  // out.
  EXPECT_EQ(valueOf(fields, "srcsid"), "M1");
  EXPECT_EQ(valueOf(fields, "recordid"), "R1");
  EXPECT_EQ(server->lastVerdict("queryTrans")->retCode, "0000");
  EXPECT_EQ(platform::json::text(result->info(), "sid"), "C1");
  // The confirmed rest is in fen: "120000" becomes the amount "1200.00" in the order.
  EXPECT_EQ(platform::json::text(result->info(), "dqamt"), "120000");
  auto order = result->paymentOrder();
  ASSERT_TRUE(order);
  EXPECT_EQ(order->commitField("amount"), "1200.00");
  EXPECT_EQ(order->commitField("srcsid"), "C1");
}

TEST_F(InstalmentScreensTest, TheConfirmationCarriesTheRecordOnlyWhenTheCurrentPeriodIsPaidNow) {
  // The bank's own "mustpay" is "1" in both passes while the plan's changes, so the test shows
  // that the record follows the plan and not the bank.
  auto bank = BankForBillStage::initWithDictionary(
      Json::object({{"bankcode", InstalmentState::kConfirmingBank}, {"bankname", kConfirmingBankName}, {"mustpay", "1"}}));
  for (const char* mustpay : {"1", "0"}) {
    // The request is wrapped in an order only to read its fields by name; nothing is sent.
    PaymentOrder request(InstalmentOperations::confirmationRequest(
        Json::object({{"mustpay", mustpay}, {"recordid", "R5"}}), kCard, std::nullopt,
        "M1", "PIN", bank));
    EXPECT_EQ(request.commitField("mustpay"), mustpay);
    // With "0" the plan still contains "R5", yet the request must leave it out; with "1" it has to
    // be there.
    EXPECT_EQ(request.commitField("recordid").has_value(), std::string(mustpay) == "1") << mustpay;
    EXPECT_EQ(request.commitField("issms"), "0");
    EXPECT_FALSE(request.commitField("mobileno"));
  }
}

TEST_F(InstalmentScreensTest, TheResultPageHasNoWayBackButItsButtons) {
  recordOrders();
  ASSERT_NO_FATAL_FAILURE(startBox());
  // "100005" is in fen, which makes 1000.05 on the page and in the order. No phone number is
  // given, so the order has "issms" "0" and no "mobileno".
  auto page = push(BillBrigeViewControler::initWithSuccessInfo(
      Json::object({{"mustpay", "0"}, {"sid", "M3"}, {"dqamt", "100005"}}), kCard, std::nullopt));
  EXPECT_TRUE(page->navigationItem().hidesBackButton());
  EXPECT_TRUE(inspector().byText("1000.05 元(未分期余额)"));
  ASSERT_TRUE(inspector().tap(Strings::localized("Pay_Now")).isOk());
  ASSERT_TRUE(pump([&] { return !orders().empty(); }));
  const PaymentOrder& order = *orders().back()->order;
  // This order names the user in its own fields: the uid must have a value, "vercode" must at
  // least be present.
  EXPECT_FALSE(order.commitField("uid").value_or("").empty());
  EXPECT_TRUE(order.commitField("vercode"));
  EXPECT_EQ(order.commitField("amount"), "1000.05");
  EXPECT_EQ(order.commitField("issms"), "0");
  EXPECT_FALSE(order.commitField("mobileno"));
  EXPECT_EQ(order.commitField("mustpay"), "0");
  EXPECT_EQ(order.summary.size(), 3u);
  EXPECT_EQ(order.traits.businessType, 16);
  services->navigation->popTo(*page, false);
  settle();
  ASSERT_TRUE(inspector().tap(Strings::localized("Pay_Later")).isOk());
  settle();
  // Paying later leads to the root of the stack, not merely one screen back.
  EXPECT_EQ(top(), services->root);

  // A rest that is no whole fen is never paid.
  for (const Json& due : {Json("100.5"), Json("-1"), Json("abc"), Json(1.5), Json()}) {
    // The page itself still opens with an unreadable amount; what it refuses is to make an order
    // from it.
    auto bad = push(BillBrigeViewControler::initWithSuccessInfo(Json::object({{"sid", "M3"}, {"dqamt", due}}), kCard,
                                                                "13900000000"));
    EXPECT_FALSE(bad->paymentOrder()) << due.dump();
    // Nor shown as a figure, nor as nothing.
    EXPECT_TRUE(inspector().byText(std::string(text::kUnreadableAmount))) << due.dump();
    // Called directly, without the button: the attempt has to end in a prompt even though no order
    // could be made.
    bad->initSwipeViewController();
    EXPECT_EQ(prompt(), unreadableDataText());
    platform::ui::Hud::hideAll(*services->mainWindow, false);
  }
  // A bill put whole into instalments leaves nothing to pay now: told so, and nothing is ordered.
  for (const Json& due : {Json("0"), Json(0)}) {
    // Zero is readable, so it is shown as a figure. It makes no order either, but its prompt
    // differs from the one for an unreadable amount.
    auto none = push(BillBrigeViewControler::initWithSuccessInfo(Json::object({{"sid", "M3"}, {"dqamt", due}}), kCard,
                                                                 std::nullopt));
    EXPECT_TRUE(inspector().byText("0.00 元(未分期余额)"));
    EXPECT_FALSE(none->paymentOrder()) << due.dump();
    none->initSwipeViewController();
    EXPECT_EQ(prompt(), Strings::localized("NotArrearsTip")) << due.dump();
    platform::ui::Hud::hideAll(*services->mainWindow, false);
  }
  // Never pushed: the order depends only on the data the page was made with. A plain number is
  // taken as fen here too, and the phone number adds the fourth line to the three of the summary
  // above.
  auto withPhone = BillBrigeViewControler::initWithSuccessInfo(Json::object({{"sid", "M3"}, {"dqamt", 100}}), kCard,
                                                               "13900000000");
  auto order2 = withPhone->paymentOrder();
  ASSERT_TRUE(order2);
  EXPECT_EQ(order2->summary.size(), 4u);
  EXPECT_EQ(order2->commitField("issms"), "1");
  EXPECT_EQ(order2->commitField("mobileno"), "13900000000");
}

// --- the entry and the records ----------------------------------------------------------------------------------

class InstalmentEntryTest : public testing::InstalmentTestFixture {
 protected:
  // Adds n records for the login name with the ids "R100", "R101" and so on, all with the same
  // card and bank. They must be there before the entry is opened, which is when the list is
  // fetched.
  void addRecords(int n) {
    auto lock = server->lock();
    auto& list = instalments().records[kLoginName];
    for (int i = 0; i < n; ++i) {
      const std::string id = "R" + std::to_string(100 + i);
      list.push_back(Json::object({{"id", id},
                                   {"cardno", "6222021234560123"},
                                   {"bankname", kPinBankName},
                                   {"fqdesc", "6期 " + id},
                                   {"bankcode", InstalmentState::kPinBank}}));
    }
  }
  std::shared_ptr<InstalmentViewController> openEntry() {
    auto entry = push(InstalmentViewController::create());
    // The entry asks for two things, the list of records and the description, and their answers
    // may come in either order, so both are waited for.
    pump([&] { return !entry->isListLoading() && !entry->descriptionView()->pageText().empty(); }, 5);
    settle();
    return entry;
  }
  std::shared_ptr<InstalmentRecordViewController> openRecords(InstalmentViewController& entry) {
    // Counted before the screen is opened: a bank list fetched earlier in the same test would
    // otherwise end the wait at once.
    const size_t before = calls("getZDFQCredits");
    entry.gotoInstalmentRecord();
    auto records = awaitTop<InstalmentRecordViewController>(5);
    pump([&] { return calls("getZDFQCredits") > before && !spinnerShown(); }, 5);
    settle();
    return records;
  }
  // Deletes the first record the way a user does: its menu, the delete entry, the confirmation. It
  // asserts inside a void helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop when it
  // stops.
  void deleteFirst(InstalmentRecordViewController& records) {
    records.detailButtonPressed(0);
    ASSERT_TRUE(inspector().chooseInSheet(Strings::localized("DeleteRecord")).isOk());
    ASSERT_TRUE(inspector().topAlert());
    EXPECT_EQ(inspector().topAlert()->tag(), InstalmentRecordViewController::kDeleteAlertTag);
    const size_t before = records.instalmentInfo().size();
    ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
    // A refusal shows as a prompt and a success as a change in the number of records; waiting for
    // either lets one helper serve both, and the caller checks which it was.
    pump([&] { return prompt() || records.instalmentInfo().size() != before; }, 5);
  }
};

TEST_F(InstalmentEntryTest, TheEntryShowsItsDescriptionAndTheRecordsButtonOnlyWithRecords) {
  auto entry = openEntry();
  EXPECT_NE(entry->descriptionView()->pageText().find("业务说明"), std::string::npos);
  EXPECT_NE(lastRequestTo("getBusiDesc")->query.find("busId=16L"), std::string::npos);
  EXPECT_EQ(entry->theNextButton()->title(platform::ui::ControlState::Normal), Strings::localized("InstalmentStart"));
  EXPECT_FALSE(entry->navRightBarItem()->isEnabled());
  // The list is there but empty, which is the answer "no records" and not a list that has yet to
  // arrive.
  ASSERT_TRUE(entry->instalmentInfo());
  EXPECT_TRUE(entry->instalmentInfo()->empty());

  // A refused description leaves the page empty and says why, in the instalment's own words.
  for (const auto& [failure, told] : std::vector<std::pair<Scripted, std::string>>{
           {Scripted::error("3001", "暂无说明"), "暂无说明"},
           {Scripted::dropConnection(), Strings::localized("NetWord_Failed")}}) {
    // The old entry is popped before the script is set, so the new entry is the one that receives
    // the failure.
    services->navigation->popToRoot(false);
    server->script("getBusiDesc", failure, 1);
    auto entry = push(InstalmentViewController::create());
    // Its list answered too, so that no reply of this page meets what the next case scripts.
    ASSERT_TRUE(pump([&] { return prompt().has_value() && !entry->isListLoading(); }, 10)) << told;
    EXPECT_EQ(prompt(), told);
    settle();
  }

  // A list that fails or is no list keeps the button disabled and says why (the user waited under
  // the spinner, and a disabled button alone reads as no records).
  for (const auto& [failure, told] : std::vector<std::pair<Scripted, std::string>>{
           {Scripted::error("5001", "系统繁忙"), "系统繁忙"},
           {Scripted::dropConnection(), Strings::localized("NetWord_Failed")},
           {Scripted::success(Json::object()), Strings::localized("Error_Data")},
           {Scripted::badJson(), Strings::localized("Error_Data")}}) {
    SCOPED_TRACE(told);
    services->navigation->popToRoot(false);
    server->script("getZDFQRecords", failure, 1);
    auto again = push(InstalmentViewController::create());
    // Both conditions are needed: the prompt shows that the failure was told, the finished list
    // that the button's state is final.
    ASSERT_TRUE(pump([&] { return !again->isListLoading() && prompt().has_value(); }, 10));
    EXPECT_EQ(prompt(), told);
    EXPECT_FALSE(again->navRightBarItem()->isEnabled());
    settle();
  }

  // The description and the list both failing are told once: the description's refusal, coming
  // after the list's was shown, does not put a second prompt over it.
  {
    services->navigation->popToRoot(false);
    // Holding this reply fixes the order of the two failures: the list's refusal is on the screen
    // before the description's is let go.
    server->script("getBusiDesc", Scripted::error("3001", "暂无说明").heldUntilReleased(), 1);
    server->script("getZDFQRecords", Scripted::error("5001", "系统繁忙"), 1);
    const size_t before = server->verdicts().size();
    auto both = push(InstalmentViewController::create());
    std::vector<std::string> shown;
    auto record = [&] {   // every prompt up, a later one over an earlier one included
      for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
        // The window's spinner is a Hud as well; only those in text mode are prompts.
        if (hud->mode() != platform::ui::Hud::Mode::Text) continue;
        if (std::find(shown.begin(), shown.end(), hud->label()) == shown.end()) shown.push_back(hud->label());
      }
    };
    // Recording runs on every turn of the pump, so a prompt that comes and goes between two checks
    // is still caught.
    ASSERT_TRUE(pump([&] { return record(), !both->isListLoading() && !shown.empty(); }, 10));
    // The description's request must really have arrived before it is released; releasing earlier
    // would free nothing and leave the reply held.
    ASSERT_TRUE(server->http().awaitHeld(1, platform::testing::kHangGuard));
    server->http().releaseHeld();
    ASSERT_TRUE(pump([&] { return record(), server->verdicts().size() >= before + 2 && !spinnerShown(); }, 10));
    // The condition is never met, so this runs for the whole second and gives a late second prompt
    // time to appear.
    pump([&] { return record(), false; }, 1);
    EXPECT_EQ(shown, std::vector<std::string>{"系统繁忙"});
    EXPECT_FALSE(both->navRightBarItem()->isEnabled());
    settle();
  }

  services->navigation->popToRoot(false);
  addRecords(1);
  auto withRecords = openEntry();
  EXPECT_TRUE(withRecords->navRightBarItem()->isEnabled());
  withRecords->theNextButton()->tap();
  settle();
  EXPECT_TRUE(topAs<BillByStageViewController>());
}

// The records come without the window's spinner: the page stays free while its records button
// waits, disabled, for them.
TEST_F(InstalmentEntryTest, TheRecordsComeWithoutASpinnerWhileTheirButtonWaits) {
  addRecords(1);
  server->script("getZDFQRecords", Scripted::heldReply(), 1);
  auto entry = push(InstalmentViewController::create());
  ASSERT_TRUE(server->http().awaitHeld(1, platform::testing::kHangGuard));
  // The description is in and the spinner gone while the list is still held, which separates the
  // two: only the records button waits.
  ASSERT_TRUE(pump([&] { return !entry->descriptionView()->pageText().empty() && !spinnerShown(); }, 5));
  settle();
  EXPECT_TRUE(entry->isListLoading());
  EXPECT_FALSE(spinnerShown());
  EXPECT_FALSE(entry->navRightBarItem()->isEnabled());
  server->http().releaseHeld();
  ASSERT_TRUE(pump([&] { return !entry->isListLoading(); }, 5));
  // The button comes on with the answer itself, without the page being opened again.
  EXPECT_TRUE(entry->navRightBarItem()->isEnabled());
}

// The mask counts in the grouped text, spaces included. "6222 0212 3456 0123" has 19 characters,
// so it starts at 19 - 9 = 10 and covers "3456". Fifteen digits group to 18 characters, the start
// falls on the space at 9 and "6" stays visible. Nine digits group to 11, so "22 0" from position
// 2 is covered. Texts of nine characters or fewer, such as "6222 0212", are left as they are.
TEST(InstalmentRecordMaskTest, TheThirdGroupIsMaskedAsTheGroupedTextStands) {
  struct Case {
    const char* card;
    const char* shown;
  } cases[] = {
      {"6222021234560123", "6222 0212 **** 0123"},
      {"622202123456012", "6222 0212****6 012"},
      {"", ""},
      {"6222021", "6222 021"},
      {"62220212", "6222 0212"},
      {"622202123", "62****212 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(InstalmentRecordViewController::handelAccount(c.card), c.shown) << c.card;
}

TEST_F(InstalmentEntryTest, RecordsShowOnlyWithTheBanksAndTakeTheLastMatchingLogo) {
  addRecords(2);
  {
    auto lock = server->lock();
    auto& banks = instalments().banks;
    // A second bank with the code of an existing one and another logo: with two matches, the later
    // entry has to win.
    banks.push_back(Json::object({{"bankcode", InstalmentState::kPinBank}, {"bankname", kPinBankName},
                                  {"bankimg", "https://127.0.0.1/images/bank/later.png"}, {"mustpay", "1"}}));
    // The second record gets a code that no bank has. It still counts among the records shown;
    // only its logo is empty.
    instalments().records[kLoginName][1]["bankcode"] = "09990000";
  }
  auto entry = openEntry();
  // The entry already has both records at this point; the refused bank list alone has to keep them
  // off the screen.
  server->script("getZDFQCredits", Scripted::error("5001", "系统繁忙"), 1);
  entry->gotoInstalmentRecord();
  // The empty list says why.
  ASSERT_TRUE(pump([&] { return prompt().has_value(); }, 5));
  EXPECT_EQ(prompt(), "系统繁忙");
  settle();
  auto failed = topAs<InstalmentRecordViewController>();
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->instalmentInfo().empty());
  EXPECT_FALSE(inspector().byText("6222 0212 **** 0123"));
  services->navigation->popTo(*entry, false);
  settle();

  auto records = openRecords(*entry);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->instalmentInfo().size(), 2u);
  EXPECT_TRUE(inspector().byText("6222 0212 **** 0123"));
  EXPECT_TRUE(inspector().byText("6期 R100"));
  EXPECT_EQ(records->logoOf(std::string(InstalmentState::kPinBank)), "https://127.0.0.1/images/bank/later.png");
  EXPECT_EQ(records->logoOf("09990000"), "");
}

TEST_F(InstalmentEntryTest, PayingARecordOpensTheRepaymentWithItsCard) {
  addRecords(1);
  auto entry = openEntry();
  auto records = openRecords(*entry);
  ASSERT_TRUE(records);
  // A tag beyond the last section opens no menu; with one record only 0 is valid.
  records->detailButtonPressed(5);
  EXPECT_FALSE(inspector().topSheet());
  // The row's menu opens from the detail-disclosure button the user sees on it, the phone's own.
  const auto mark = platform::ui::detailDisclosureButton()->title(platform::ui::ControlState::Normal);
  ASSERT_TRUE(mark && !mark->empty());
  ASSERT_TRUE(inspector().tap(*mark).isOk());
  ASSERT_TRUE(inspector().chooseInSheet(Strings::localized("PayInstalment")).isOk());
  settle();
  auto repayment = topAs<CreditCardRepaymentViewController>();
  ASSERT_TRUE(repayment);
  // The repayment gets the whole card number; the mask is only for display.
  EXPECT_EQ(repayment->creditCardNumber(), "6222021234560123");
  EXPECT_TRUE(repayment->isFromCreditCardList());
}

// The user goes back to the entry while the last record is being deleted: the entry still learns
// that none is left, and the list that has gone prompts nothing.
TEST_F(InstalmentEntryTest, ADeletionAnsweredAfterTheRecordsWereLeftStillCountsAndPromptsNothing) {
  addRecords(1);
  auto entry = openEntry();
  auto records = openRecords(*entry);
  ASSERT_TRUE(records);
  ASSERT_TRUE(entry->navRightBarItem()->isEnabled());
  server->script("deleteZDFQRecord", Scripted::heldReply(), 1);
  records->detailButtonPressed(0);
  ASSERT_TRUE(inspector().chooseInSheet(Strings::localized("DeleteRecord")).isOk());
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  // The screen is left only once the request is waiting at the server, so the answer is certain to
  // come after the screen has gone.
  ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
  services->navigation->popTo(*entry, false);
  // The test gives up its own reference and keeps a weak one. If the pending request held on to
  // the screen, it would not expire and the case under test, an answer with no screen left, would
  // not arise.
  std::weak_ptr<InstalmentRecordViewController> gone = records;
  records.reset();
  settle();
  ASSERT_TRUE(gone.expired());
  server->http().releaseHeld();
  ASSERT_TRUE(awaitReply([&] { return calls("deleteZDFQRecord") == 1; }));
  // Once the server has counted the call, its answer still has to travel back and be handled, so
  // time passes before the entry is checked.
  pass(1);
  EXPECT_FALSE(entry->navRightBarItem()->isEnabled());
  EXPECT_FALSE(prompt());
  EXPECT_EQ(top(), entry);
}

// The count follows the server's verdict: a refused deletion keeps the record and the button; an
// accepted one counts with or without data.
TEST_F(InstalmentEntryTest, ADeletionCountsOnlyOnceTheServerHasTakenIt) {
  // Two records, so that the button can be seen to stay on after the first accepted deletion and
  // go off only after the last.
  addRecords(2);
  auto entry = openEntry();
  auto records = openRecords(*entry);
  ASSERT_TRUE(records);

  // A refusal is told in the server's words and changes nothing: two records are left and the
  // button is still on.
  server->script("deleteZDFQRecord", Scripted::error("5001", "删除失败"), 1);
  ASSERT_NO_FATAL_FAILURE(deleteFirst(*records));
  EXPECT_EQ(prompt(), "删除失败");
  EXPECT_EQ(records->instalmentInfo().size(), 2u);
  EXPECT_TRUE(entry->navRightBarItem()->isEnabled());
  platform::ui::Hud::hideAll(*services->mainWindow, false);

  // "0000" with data deletes as well.
  server->script("deleteZDFQRecord", Scripted::success(Json::object({{"id", "R100"}})).processingFirst(), 1);
  ASSERT_NO_FATAL_FAILURE(deleteFirst(*records));
  EXPECT_FALSE(prompt());
  EXPECT_EQ(records->instalmentInfo().size(), 1u);
  EXPECT_TRUE(entry->navRightBarItem()->isEnabled());

  // The last one, refused first: nothing changes.
  server->script("deleteZDFQRecord", Scripted::dropConnection(), 1);
  // A deletion without an answer counts as not done: the record stays on the screen and can be
  // deleted again.
  ASSERT_NO_FATAL_FAILURE(deleteFirst(*records));
  EXPECT_EQ(records->instalmentInfo().size(), 1u);
  EXPECT_TRUE(entry->navRightBarItem()->isEnabled());
  platform::ui::Hud::hideAll(*services->mainWindow, false);

  ASSERT_NO_FATAL_FAILURE(deleteFirst(*records));
  EXPECT_TRUE(records->instalmentInfo().empty());
  EXPECT_FALSE(entry->navRightBarItem()->isEnabled());
  {
    auto lock = server->lock();
    // The record has gone from the server's list too, not only from the screen.
    EXPECT_TRUE(instalments().records[kLoginName].empty());
  }
  const auto sent = lastRequestTo("deleteZDFQRecord");
  EXPECT_EQ(sent->method, "DELETE");
  EXPECT_EQ(sent->path, "/iphone/deleteZDFQRecord/" + std::string(kLoginName) + ".json");
  EXPECT_EQ(sent->query.rfind("uid=", 0), 0u) << sent->query;
  // The id is "R101": after "R100" was deleted the second record moved up, and the first section's
  // menu has to act on the record that stands there now.
  EXPECT_NE(sent->query.find("&userToken=" + std::string(kUserToken) + "&recordId=R101"), std::string::npos) << sent->query;
}

}  // namespace
}  // namespace nvx
