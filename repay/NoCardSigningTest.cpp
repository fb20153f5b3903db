// Signing for repayment without a card against the main-API stand-in: the verification screen's
// sequence and exits, the debit-card and credit-card forms' checks, the signed-card list, the
// credit-card management, the bound-card manager of the pay screen, and road B end to end.
#include <gtest/gtest.h>

#include "app/ui/BankLogoUtil.h"
#include "app/ui/DownloadServerConfig.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "repay/CCRepayManageViewController.h"
#include "repay/DCAddDepositCardViewController.h"
#include "repay/NCCRepayManageViewController.h"
#include "repay/NoCardManager.h"
#include "repay/RepaySafeAuthViewController.h"
#include "repay/testing/RepayTestFixture.h"
#include "standin/StandinFixture.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;
using standin::RepayState;

const std::string kSignDebit(RepayState::kSigningDebitPan);
const std::string kSignCredit(RepayState::kCreditCardPan);

SigningParams signingHolder() {
  SigningParams p;
  p.custname = std::string(RepayState::kHolderName);
  p.pan = kSignDebit;
  p.inpan = kSignCredit;
  p.idtype = "01";
  p.idnumber = std::string(RepayState::kHolderId);
  p.bkcontact = std::string(RepayState::kHolderPhone);
  p.oebkcode = "01020000";
  p.oebkname = "中国工商银行";
  p.iebkname = "招商银行";
  p.curcode = "156";
  return p;
}

class NoCardSigningTest : public testing::RepayTestFixture {
 protected:
  void SetUp() override {
    RepayTestFixture::SetUp();
    if (HasFatalFailure()) return;
    signInVirtualTerminal();
  }
  size_t noCardCalls(const std::string& busid) {
    auto lock = server->lock();
    const auto& all = repayState().noCardCalls;
    return static_cast<size_t>(std::count(all.begin(), all.end(), busid));
  }
  template <class Screen>
  std::shared_ptr<Screen> topAs() const {
    return std::dynamic_pointer_cast<Screen>(top());
  }
  std::shared_ptr<RepaySafeAuthViewController> verify(std::shared_ptr<RepaySafeAuthViewController> screen,
                                                      SigningParams params = signingHolder()) {
    screen->setSignParams(std::move(params));
    push(screen);
    awaitReply([&] { return screen->nextButton()->isEnabled(); });
    return screen;
  }
  void signPair(const std::string& status) {
    auto lock = server->lock();
    repayState().realname[kSignDebit] = "1";
    repayState().pairs[kLoginName].push_back({kSignDebit, kSignCredit, std::string(RepayState::kHolderName), status});
  }
  void type(FormField& field, const std::string& text) {
    field.textField()->setText("");
    if (text.empty()) return;
    auto typed = inspector().type(*field.textField(), text);
    ASSERT_TRUE(typed.isOk()) << typed.message();
  }
  std::optional<std::string> next(BusinessFormViewController& form) {
    settle();
    const auto before = top();
    form.nextButton()->tap();
    awaitReply([&] { return !form.isInquiryRunning() && (prompt() || top() != before); });
    return prompt();
  }
  bool spinnerShown() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Spinner) return true;
    }
    return false;
  }
  void chooseBank(ChooseBankViewControllerDelegate& form, const char* name, const char* code) {
    auto bank = std::make_shared<BankInfos>();
    bank->setBankName(name);
    bank->setBankCode(code);
    form.cbvcd(nullptr, bank);
  }
};

// --- the verification screen ---------------------------------------------------------------------

TEST_F(NoCardSigningTest, TheSequenceChecksThenAsksTheStateThenSignsWithNoWayBackUntilItEnds) {
  services->navigation->push(std::make_shared<testing::NamedTestScreen>(RepaySafeAuthViewController::kNoCardPayScreen), false);
  server->script("commitTransaction", Scripted::heldReply(), 1);
  auto screen = RepaySafeAuthViewController::create();
  screen->setSignParams(signingHolder());
  push(screen);
  // While the check runs: no back button and Next not usable.
  EXPECT_FALSE(screen->nextButton()->isEnabled());
  EXPECT_TRUE(screen->navigationItem().hidesBackButton());
  EXPECT_FALSE(screen->navigationItem().leftBarButtonItem());
  EXPECT_EQ(screen->nextButton()->currentTitle(), RepaySafeAuthViewController::kContinuePay);
  ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
  EXPECT_FALSE(screen->nextButton()->isEnabled());
  server->http().releaseHeld();
  ASSERT_TRUE(awaitReply([&] { return screen->nextButton()->isEnabled(); }));
  EXPECT_EQ(prompt(), RepaySafeAuthViewController::kSigned);
  EXPECT_EQ(repayState().noCardCalls, (std::vector<std::string>{"18Q", "18J", "18I"}));
  ASSERT_EQ(repayState().pairs[kLoginName].size(), 1u);
  EXPECT_EQ(repayState().pairs[kLoginName][0].status, "2");
  // Road A ends on the pay screen.
  ASSERT_TRUE(screen->nextButton()->tap());
  settle();
  EXPECT_EQ(top()->className(), RepaySafeAuthViewController::kNoCardPayScreen);
}

TEST_F(NoCardSigningTest, AFailedCheckSendsNothingMoreAndTheUserMayLeave) {
  SigningParams wrong = signingHolder();
  wrong.idnumber = "110105194912310021";
  auto screen = verify(RepaySafeAuthViewController::create(), wrong);
  EXPECT_TRUE(screen->nextButton()->isEnabled());
  EXPECT_EQ(prompt(), "持卡人身份信息验证未通过");
  EXPECT_EQ(repayState().noCardCalls, std::vector<std::string>{"18Q"});
  EXPECT_EQ(calls("commitTransaction"), 1u);
  EXPECT_TRUE(repayState().realname.empty());
}

// Mended: a verification that has not passed ends the sequence with a clear prompt and an exit,
// and nothing is signed.
TEST_F(NoCardSigningTest, AStateOtherThanPassedIsToldAndLeavesTheUserAnExitWithoutSigning) {
  struct Case {
    const char* name;
    Json data;
    const char* prompt;
  } cases[] = {
      {"still being verified", Json::object({{"regstat", "2"}}), RepaySafeAuthViewController::kStillVerifying},
      {"failed", Json::object({{"regstat", "0"}}), RepaySafeAuthViewController::kNotPassed},
      {"refused", Json::object({{"regstat", "9"}}), RepaySafeAuthViewController::kNotPassed},
      {"no state", Json::object({{"sytm", "20261212"}}), "Error_Data"},
      {"a state of no meaning", Json::object({{"regstat", "7"}}), "Error_Data"},
      {"a state that is no text", Json::object({{"regstat", Json::object()}}), "Error_Data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The check passes, then the state query answers the case.
    server->script("commitTransaction", Scripted::success(c.data).processingFirst(), 2);
    auto screen = verify(DCSafeAuthViewController::create());
    EXPECT_TRUE(screen->nextButton()->isEnabled());
    EXPECT_EQ(prompt(), Strings::localized(c.prompt));
    EXPECT_EQ(noCardCalls("18I"), 0u);
    // Without the pay screen the signed-card list is where the user goes.
    EXPECT_EQ(screen->nextButton()->currentTitle(), RepaySafeAuthViewController::kGoSee);
    ASSERT_TRUE(screen->nextButton()->tap());
    settle();
    EXPECT_TRUE(topAs<NCCRepayManageViewController>());
    server->clearScripts();
    services->navigation->popToRoot(false);
    settle();
  }
}

TEST_F(NoCardSigningTest, RoadCWithoutThePayScreenEndsOnTheSignedCardListNotTheManagement) {
  signPair("1");
  auto list = push(NCCRepayManageViewController::create());
  ASSERT_TRUE(awaitReply([&] { return list->inquiryData().has_value() && !spinnerShown(); }));
  auto manage = CCRepayManageViewController::create();
  manage->setDebitCardInfo(list->inquiryData()->info.at(0));
  push(manage);
  auto screen = verify(CCRepaySafeAuthViewController::create());
  ASSERT_TRUE(screen->nextButton()->tap());
  settle();
  EXPECT_EQ(top(), list);
}

// Road C carries no identity: the debit card's holder passed the check when the card was signed,
// so the check takes the card on its own and a further credit card is signed for it; a card never
// checked is refused and nothing is signed.
TEST_F(NoCardSigningTest, RoadCSignsAFurtherCreditCardOnlyForADebitCardWhoseHolderWasChecked) {
  SigningParams roadC;
  roadC.pan = kSignDebit;
  roadC.oebkcode = "01020000";
  roadC.oebkname = "中国工商银行";
  roadC.custname = std::string(RepayState::kHolderName);
  roadC.inpan = "4367420000000017";
  roadC.iebkname = "中国建设银行";
  roadC.iebkcode = "01050000";
  roadC.curcode = "156";

  verify(CCRepaySafeAuthViewController::create(), roadC);
  EXPECT_NE(prompt(), RepaySafeAuthViewController::kSigned);
  EXPECT_EQ(noCardCalls("18I"), 0u);
  EXPECT_TRUE(repayState().pairs[kLoginName].empty());
  services->navigation->popToRoot(false);
  settle();

  signPair("1");
  verify(CCRepaySafeAuthViewController::create(), roadC);
  EXPECT_EQ(prompt(), RepaySafeAuthViewController::kSigned);
  EXPECT_EQ(noCardCalls("18I"), 1u);
  ASSERT_EQ(repayState().pairs[kLoginName].size(), 2u);
  EXPECT_EQ(repayState().pairs[kLoginName][1].inpan, "4367420000000017");
  EXPECT_EQ(repayState().pairs[kLoginName][1].status, "2");
}

// Mended: the agreement a user signs up to is taken only from a verified connection.
TEST_F(NoCardSigningTest, TheAgreementPageComesOverHttpsFromTheDownloadServer) {
  auto page = NCCRepayProtocolViewController::create();
  push(page);
  EXPECT_EQ(page->title(), NCCRepayProtocolViewController::kTitle);
  EXPECT_EQ(page->remoteUrl(), "https://" + DownloadServerConfig::current().host() + "//nvxmbl/html/no_card_service.html");
}

// --- the card forms ----------------------------------------------------------------------------------

TEST_F(NoCardSigningTest, TheDebitCardFormChecksInOrderWithTheCardTypeAndTheAgreementLast) {
  struct Case {
    const char* name;
    bool bank;
    std::string card, name_, id, phone;
    bool agree;
    std::string prompt;
  } cases[] = {
      {"no bank", false, kSignDebit, "张三", "11010519491231002X", "13800000000", true, "请选择储蓄卡银行"},
      {"a short card", true, "622202123", "张三", "11010519491231002X", "13800000000", true, "请输入还款储蓄卡号"},
      {"no name", true, kSignDebit, "", "11010519491231002X", "13800000000", true, "请输入真实姓名"},
      {"a wrong check character", true, kSignDebit, "张三", "110105194912310021", "13800000000", true, "请输入完整的身份证号码"},
      {"seventeen characters", true, kSignDebit, "张三", "11010519491231002", "13800000000", true, "请输入完整的身份证号码"},
      {"a bank phone not starting with 1", true, kSignDebit, "张三", "11010519491231002x", "23800000000", true,
       "请输入在银行预留的手机号码"},
      {"a credit card as the debit card", true, kSignCredit, "张三", "11010519491231002x", "13800000000", true,
       "请输入正确的储蓄卡卡号"},
      {"the agreement off", true, kSignDebit, "张三", "11010519491231002x", "13800000000", false,
       NoCardAgreement::kMustAgree},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = push(DCAddDepositCardViewController1::create());
    if (c.bank) chooseBank(*form, "中国工商银行", "01020000");
    type(*form->accountTf(), c.card);
    type(*form->accountNameTf(), c.name_);
    type(*form->identityCardTf(), c.id);
    type(*form->phoneTf(), c.phone);
    EXPECT_TRUE(form->isAgreed());
    EXPECT_EQ(form->identityCardTf()->textField()->keyboardType(), platform::ui::KeyboardType::NumbersAndPunctuation);
    if (!c.agree) form->agreeBtn()->tap();
    EXPECT_EQ(next(*form), Strings::localized(c.prompt.c_str()));
    EXPECT_EQ(top(), form);
    services->navigation->popToRoot(false);
    settle();
  }
  EXPECT_EQ(calls("commitTransaction"), 0u);
}

TEST_F(NoCardSigningTest, TheCreditCardFormAsksTheBankFirstAndComparesTheNumbersWithoutSpaces) {
  struct Case {
    const char* name;
    bool bank;
    std::string card, again;
    std::string prompt;  // empty: goes on to the verification
    bool agree = true;
  } cases[] = {
      {"no bank before any number", false, "", "", "请选择银行"},
      {"no number", true, "", "", "请输入信用卡号"},
      {"no second number", true, kSignCredit, "", "请再次输入信用卡号"},
      {"numbers that differ", true, kSignCredit, "4367420000000009", "两次卡号输入不一致"},
      {"a debit card", true, kSignDebit, kSignDebit, "Error_RepaymentCreditCardNumberNotNull"},
      {"equal but for spaces", true, kSignCredit, "6225 8800 0000 0001", ""},
      {"the agreement off, after every other check", true, kSignCredit, kSignCredit, NoCardAgreement::kMustAgree, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = CCRepayAddCardViewController::create();
    SigningParams params;
    params.pan = kSignDebit;
    params.custname = "张三";
    params.curcode = "156";
    form->setSignParams(params);
    push(form);
    settle();
    // On at start; the link shows the agreement and changes nothing.
    EXPECT_TRUE(form->isAgreed());
    ASSERT_TRUE(awaitReply([&] { return !spinnerShown(); }));
    auto link = inspector().tap(Strings::localized(NoCardAgreement::kLink));
    ASSERT_TRUE(link.isOk()) << link.message();
    settle();
    EXPECT_TRUE(topAs<NCCRepayProtocolViewController>());
    services->navigation->pop(false);
    settle();
    EXPECT_TRUE(form->isAgreed());
    if (!c.agree) {
      ASSERT_TRUE(inspector().tap(Strings::localized("同意")).isOk());
    }
    if (c.bank) chooseBank(*form, "招商银行", "03080000");
    // While a number is typed the view stands lifted above where its stack put it, 320 x 460, and
    // the table holds still; closing the keypad brings the view back to exactly that frame.
    const platform::ui::Rect rest = form->view()->frame();
    for (const auto& [field, lift] : {std::pair{form->cardNo(), CCRepayAddCardViewController::kCardNoLift},
                                      std::pair{form->reCardNo(), CCRepayAddCardViewController::kReCardNoLift}}) {
      ASSERT_TRUE(field->textField()->becomeFirstResponder());
      settle();
      EXPECT_EQ(form->view()->frame(), (platform::ui::Rect{rest.x, rest.y - lift, 320, 460}));
      EXPECT_FALSE(form->tableView()->isScrollEnabled());
      form->closeKeyboards();
      settle();
      EXPECT_EQ(form->view()->frame(), rest);
      EXPECT_TRUE(form->tableView()->isScrollEnabled());
    }
    type(*form->cardNo(), c.card);
    // Spaces reach the field only as pasted text.
    form->reCardNo()->textField()->setText("");
    if (!c.again.empty()) form->reCardNo()->setValue(c.again);
    const auto shown = next(*form);
    if (c.prompt.empty()) {
      // On to the verification (whose own requests may already be prompting).
      auto auth = topAs<CCRepaySafeAuthViewController>();
      ASSERT_TRUE(auth);
      // The verification's requests end (and their spinner goes) before the next case.
      ASSERT_TRUE(awaitReply([&] { return auth->nextButton()->isEnabled(); }));
      EXPECT_EQ(auth->signParams().inpan, kSignCredit);
      EXPECT_EQ(auth->signParams().iebkname, "招商银行");
      EXPECT_EQ(auth->signParams().iebkcode, "03080000");
    } else {
      EXPECT_EQ(shown, Strings::localized(c.prompt.c_str()));
    }
    services->navigation->popToRoot(false);
    settle();
  }
}

// Each signing form's card numbers are typed without spaces and shown in fours once typed: the
// debit card on the system's number pad, as the form's other fields, the credit card and its
// repetition on the client's own digit keypad. The debit card's bank shows its whole name.
TEST_F(NoCardSigningTest, TheCardNumbersAreTypedWithoutSpacesAndShownInFours) {
  const std::string digits = kSignCredit;
  auto typedAndGrouped = [&](FormField& field) {
    type(field, digits);
    field.textField()->resignFirstResponder();
    settle();
    EXPECT_EQ(field.textField()->text(), StringsTool::handleCardNumber(digits));
    EXPECT_EQ(field.value(), digits);
    ASSERT_TRUE(inspector().type(*field.textField(), "").isOk());
    EXPECT_EQ(field.textField()->text(), digits);
    field.textField()->resignFirstResponder();
    settle();
  };
  auto debit = push(DCAddDepositCardViewController1::create());
  settle();
  chooseBank(*debit, "诺维萨测试银行股份有限公司北京分行", "09990000");
  EXPECT_EQ(debit->bankNameTf()->textField()->text(), "诺维萨测试银行股份有限公司北京分行");
  EXPECT_EQ(debit->accountTf()->textField()->keyboardType(), platform::ui::KeyboardType::NumberPad);
  EXPECT_FALSE(debit->accountTf()->textField()->inputView());
  {
    SCOPED_TRACE("debit card");
    typedAndGrouped(*debit->accountTf());
  }

  auto credit = CCRepayAddCardViewController::create();
  credit->setSignParams(signingHolder());
  push(credit);
  settle();
  ASSERT_TRUE(awaitReply([&] { return !spinnerShown(); }));
  for (const auto& field : {credit->cardNo(), credit->reCardNo()}) {
    SCOPED_TRACE(field->textField()->placeholder());
    EXPECT_TRUE(field->textField()->inputView()) << "the client's own keypad";
    typedAndGrouped(*field);
  }
}

TEST_F(NoCardSigningTest, EachCardFormsBankRowOpensItsOwnChooserAndTheDebitCardShowsItsBanksLogo) {
  auto debit = push(DCAddDepositCardViewController1::create());
  settle();
  // Only the bank row opens the chooser.
  ASSERT_TRUE(inspector().tapCell(0, 1).isOk());
  settle();
  EXPECT_EQ(top(), debit);
  ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
  settle();
  auto debitBanks = topAs<DCChooseBankViewController>();
  ASSERT_TRUE(debitBanks);
  EXPECT_EQ(debitBanks->title(), "签约付款借记卡");
  EXPECT_EQ(debitBanks->busId(), "M50001");
  // The chooser's list has come (its spinner is gone) before it is left.
  ASSERT_TRUE(awaitReply([&] { return !spinnerShown(); }));
  services->navigation->pop(false);
  settle();
  // The chosen bank's logo stands in its row, before the name: the picture the application
  // carries for the bank, and none for a bank it carries none of (its list address is not loaded).
  EXPECT_FALSE(debit->bankImageView()->image());
  EXPECT_TRUE(debit->bankImageView()->window());
  for (const auto& [name, code] : {std::pair{"中国工商银行", "01020000"}, std::pair{"诺维萨测试银行", "09990000"}}) {
    SCOPED_TRACE(name);
    const std::string url = std::string("https://127.0.0.1/images/bank/") + code + ".png";
    auto bank = std::make_shared<BankInfos>();
    bank->setBankName(name);
    bank->setBankCode(code);
    bank->setBankImage(url);
    debit->cbvcd(nullptr, bank);
    settle();
    EXPECT_TRUE(debit->bankImageView()->window());
    EXPECT_LT(debit->bankImageView()->frame().x, debit->bankNameTf()->textField()->frame().x);
    auto logo = BankLogoUtil::getImageName(name);
    if (auto picture = logo ? platform::ui::Image::named(*logo) : std::nullopt) {
      ASSERT_TRUE(debit->bankImageView()->image());
      EXPECT_EQ(debit->bankImageView()->image()->name, picture->name);
    } else {
      EXPECT_FALSE(debit->bankImageView()->image());
      EXPECT_EQ(debit->bankImageView()->urlString(), "");
    }
  }

  // The credit card's chooser lists the banks of 18I under the chooser's own title.
  auto credit = CCRepayAddCardViewController::create();
  credit->setSignParams(signingHolder());
  push(credit);
  settle();
  ASSERT_TRUE(awaitReply([&] { return !spinnerShown(); }));
  // The debit card form's bank row is marked as a choice; the credit card form's rows are plain
  // white, its bank row too.
  EXPECT_EQ(debit->tableView()->cellForRow({0, 0})->accessoryType(),
            platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  for (int section = 0; section < 2; ++section) {
    const int rows = section == 0 ? 1 : 3;
    for (int row = 0; row < rows; ++row) {
      SCOPED_TRACE(std::to_string(section) + "," + std::to_string(row));
      auto cell = credit->tableView()->cellForRow({section, row});
      ASSERT_TRUE(cell);
      EXPECT_EQ(cell->accessoryType(), platform::ui::TableViewCellAccessoryType::None);
      EXPECT_EQ(cell->selectionStyle(), platform::ui::TableViewCellSelectionStyle::None);
      EXPECT_EQ(cell->backgroundColor(), platform::ui::Color::white());
    }
  }
  ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
  settle();
  EXPECT_EQ(top(), credit);
  ASSERT_TRUE(inspector().tapCell(1, 0).isOk());
  settle();
  auto creditBanks = std::dynamic_pointer_cast<ChooseBankViewController>(top());
  ASSERT_TRUE(creditBanks);
  EXPECT_EQ(creditBanks->title(), Strings::localized(ChooseBankViewController::kDefaultTitle));
  EXPECT_EQ(creditBanks->busId(), "18I");
}

// --- the management screens ----------------------------------------------------------------------------

TEST_F(NoCardSigningTest, TheSignedCardListShowsEachStateAndOnlyAPassedCardOpensItsManagement) {
  auto list = push(NCCRepayManageViewController::create());
  ASSERT_TRUE(awaitReply([&] { return list->inquiryData().has_value() && list->maxDebitCardNum() == 3 && !spinnerShown(); }));
  settle();
  // No card: the picture and the big button; the note stays.
  EXPECT_FALSE(list->noCardImage()->isHidden());
  EXPECT_FALSE(list->noCardAddBtn()->isHidden());
  EXPECT_TRUE(list->addBackground()->isHidden());
  EXPECT_EQ(list->cardNumLabel()->text(), "* 您最多可有3张储蓄卡用作无卡还款");
  services->navigation->popToRoot(false);

  struct Case {
    std::string status;
    const char* shown;  // nullptr: no state text
    bool opens;
  } cases[] = {{"1", "管理", true}, {"2", "验证中", false}, {"0", "未通过", false}, {"9", "未通过", false}, {"5", nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    {
      auto lock = server->lock();
      repayState().pairs[kLoginName] = {{kSignDebit, kSignCredit, "张三", c.status}};
    }
    auto cards = push(NCCRepayManageViewController::create());
    ASSERT_TRUE(awaitReply([&] { return cards->inquiryData().has_value() && !spinnerShown(); }));
    settle();
    EXPECT_TRUE(cards->noCardImage()->isHidden());
    EXPECT_FALSE(cards->addBackground()->isHidden());
    EXPECT_TRUE(inspector().byText("6222 02 **** 0128"));
    if (c.shown) {
      EXPECT_TRUE(inspector().byText(c.shown));
    }
    ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
    settle();
    EXPECT_EQ(topAs<CCRepayManageViewController>() != nullptr, c.opens);
    services->navigation->popToRoot(false);
    settle();
  }
}

TEST_F(NoCardSigningTest, TheMaximumNoteReadsZeroFirstAndKeepsItsLastValueAfterAFailure) {
  server->script("getParameter", Scripted::heldReply(), 1);
  auto list = push(NCCRepayManageViewController::create());
  ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1 && list->ptView()->isHidden(); }));
  EXPECT_EQ(list->cardNumLabel()->text(), "* 您最多可有0张储蓄卡用作无卡还款");
  server->http().releaseHeld();
  ASSERT_TRUE(awaitReply([&] { return list->maxDebitCardNum() == 3; }));
  // Shown again (back from another screen): asked again; a failure keeps the note.
  const size_t lists = calls("queryTrans");
  server->script("getParameter", Scripted::error("5001", "系统繁忙"), 1);
  list->viewWillAppear(false);
  EXPECT_FALSE(list->ptView()->isHidden());
  ASSERT_TRUE(awaitReply([&] { return calls("queryTrans") > lists && prompt() && list->ptView()->isHidden(); }));
  EXPECT_EQ(list->maxDebitCardNum(), 3);
  EXPECT_EQ(list->cardNumLabel()->text(), "* 您最多可有3张储蓄卡用作无卡还款");
  // A maximum that is no count is an error, not a number.
  for (const Json& bad : {Json("三"), Json("-1"), Json(-1)}) {
    server->script("getParameter", Scripted::success(Json::object({{"maxnum", bad}})), 1);
    list->viewWillAppear(false);
    ASSERT_TRUE(awaitReply([&] { return list->ptView()->isHidden(); }));
    settle();
    EXPECT_EQ(list->maxDebitCardNum(), 3);
  }
}

TEST_F(NoCardSigningTest, ACardBeingVerifiedIsNeverUnboundAndOthersAreUnboundAfterAConfirmation) {
  {
    auto lock = server->lock();
    repayState().pairs[kLoginName] = {{kSignDebit, kSignCredit, "张三", "1"},
                                      {kSignDebit, "4367420000000009", "张三", "2"},
                                      {kSignDebit, "6225880000000019", "张三", "9"}};
  }
  InquiryItemEntity debit;
  debit.ocardNo = kSignDebit;
  debit.obankname = "中国工商银行";
  debit.obankcode = "01020000";
  auto manage = CCRepayManageViewController::create();
  manage->setDebitCardInfo(debit);
  push(manage);
  ASSERT_TRUE(awaitReply([&] { return manage->inquiryData() && manage->inquiryData()->info.size() == 3; }));
  settle();
  manage->editCreditCard();
  EXPECT_TRUE(manage->isEditing());

  manage->deleteCell(1);
  ASSERT_TRUE(inspector().topAlert());
  EXPECT_EQ(inspector().topAlert()->message(), CCRepayManageViewController::kStillVerifying);
  ASSERT_TRUE(inspector().answerAlert("知道了").isOk());
  EXPECT_EQ(noCardCalls("18K"), 0u);

  // A failing unbind keeps the list.
  server->script("commitTransaction", Scripted::error("5001", "系统繁忙"), 1);
  manage->deleteCell(2);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); }));
  EXPECT_EQ(manage->inquiryData()->info.size(), 3u);

  const size_t inquiries = noCardCalls("18J");
  manage->deleteCell(2);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  ASSERT_TRUE(awaitReply([&] { return noCardCalls("18J") > inquiries && manage->inquiryData()->info.size() == 2; }));
  EXPECT_EQ(noCardCalls("18K"), 1u);
}

// --- the pay screen's bound cards -------------------------------------------------------------------------

class RecordingManagerDelegate : public NoCardManagerDelegate {
 public:
  void onQueryBindCardInfosCompleted() override { ++completed; }
  void onOpenBindDebitCard() override { ++adds; }
  int completed = 0;
  int adds = 0;
};

TEST_F(NoCardSigningTest, TheBoundCardManagerEndsEveryCycleAndShowsTheLineItsStateCalls) {
  auto delegate = std::make_shared<RecordingManagerDelegate>();
  auto manager = NoCardManager::create();
  manager->setDelegate(delegate);
  // No signed card: the add line.
  manager->queryBindCardInfosWithCCAccount(kSignCredit);
  ASSERT_TRUE(awaitReply([&] { return delegate->completed == 1; }));
  EXPECT_FALSE(manager->hasCard());
  EXPECT_FALSE(manager->dcInfo());
  EXPECT_TRUE(manager->isShowStatusView());
  EXPECT_EQ(manager->maxBindNum(), 3);
  auto add = std::dynamic_pointer_cast<platform::ui::Button>(manager->statusView());
  ASSERT_TRUE(add);
  EXPECT_EQ(add->currentTitle(), NoCardManager::kAddCard);
  add->tap();
  EXPECT_EQ(delegate->adds, 1);

  // A network failure, then a refresh that finds the card.
  signPair("1");
  server->script("queryTrans", Scripted::dropConnection(), 1);
  manager->queryBindCardInfosWithCCAccount(kSignCredit);
  ASSERT_TRUE(awaitReply([&] { return delegate->completed == 2; }));
  EXPECT_TRUE(manager->isNetErr());
  EXPECT_TRUE(manager->isShowStatusView());
  ASSERT_TRUE(manager->statusView());
  manager->refreshNetStatus();
  ASSERT_TRUE(awaitReply([&] { return delegate->completed == 3; }));
  EXPECT_FALSE(manager->isShowStatusView());
  EXPECT_FALSE(manager->statusView());
  ASSERT_TRUE(manager->dcInfo());
  EXPECT_EQ(manager->dcInfo()->ocardNo, kSignDebit);

  // The list answers but the limit fails: the error line although cards exist; the limit stays.
  auto fresh = NoCardManager::create();
  fresh->setDelegate(delegate);
  server->script("getParameter", Scripted::error("5001", "系统繁忙"), 1);
  fresh->queryBindCardInfosWithCCAccount(kSignCredit);
  ASSERT_TRUE(awaitReply([&] { return delegate->completed == 4; }));
  EXPECT_TRUE(fresh->hasCard());
  EXPECT_TRUE(fresh->isNetErr());
  EXPECT_TRUE(fresh->isShowStatusView());
  EXPECT_EQ(fresh->maxBindNum(), 0);
}

// --- road B end to end -------------------------------------------------------------------------------------

TEST_F(NoCardSigningTest, RoadBSignsFromTheListThenThePassedCardIsManagedAndUnbound) {
  auto list = push(NCCRepayManageViewController::create());
  ASSERT_TRUE(awaitReply([&] { return list->inquiryData().has_value() && !spinnerShown(); }));
  settle();
  ASSERT_TRUE(inspector().tap(NCCRepayManageViewController::kAddCard).isOk());
  settle();
  auto debitForm = topAs<DCAddDepositCardViewController1>();
  ASSERT_TRUE(debitForm);
  chooseBank(*debitForm, "中国工商银行", "01020000");
  type(*debitForm->accountTf(), kSignDebit);
  type(*debitForm->accountNameTf(), "张三");
  type(*debitForm->identityCardTf(), "11010519491231002x");
  type(*debitForm->phoneTf(), "13800000000");
  EXPECT_EQ(next(*debitForm), std::nullopt);
  auto creditForm = topAs<DCAddCreditCardViewController>();
  ASSERT_TRUE(creditForm);
  EXPECT_EQ(creditForm->signParams().pan, kSignDebit);
  EXPECT_EQ(creditForm->signParams().inpan, "");
  chooseBank(*creditForm, "招商银行", "03080000");
  type(*creditForm->cardNo(), kSignCredit);
  type(*creditForm->reCardNo(), kSignCredit);
  // The form itself says nothing; the verification screen it opens signs at once, and on a busy
  // machine its answer can already be on screen when the form's step ends.
  const auto said = next(*creditForm);
  EXPECT_TRUE(!said || *said == RepaySafeAuthViewController::kSigned) << *said;
  auto auth = topAs<DCSafeAuthViewController>();
  ASSERT_TRUE(auth);
  ASSERT_TRUE(awaitReply([&] { return auth->nextButton()->isEnabled(); }));
  EXPECT_EQ(prompt(), RepaySafeAuthViewController::kSigned);
  ASSERT_TRUE(auth->nextButton()->tap());
  settle();
  EXPECT_EQ(top(), list);
  ASSERT_TRUE(awaitReply([&] { return inspector().byText("验证中") != nullptr; }));

  // The test passes the pair; the list shows "管理" the next time it shows.
  ASSERT_TRUE(repayState().setPairStatus(kLoginName, kSignDebit, kSignCredit, "1"));
  list->viewWillAppear(false);
  ASSERT_TRUE(awaitReply([&] { return inspector().byText("管理") != nullptr && !spinnerShown(); }));
  settle();
  ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
  settle();
  auto manage = topAs<CCRepayManageViewController>();
  ASSERT_TRUE(manage);
  // The screen opens with two requests (the bindings and the limit), each under its own spinner:
  // the user can edit once both have answered, in whichever order they come.
  ASSERT_TRUE(awaitReply(
      [&] { return manage->inquiryData() && manage->inquiryData()->info.size() == 1 && !spinnerShown(); }));
  settle();
  ASSERT_TRUE(inspector().tap("编辑").isOk());
  ASSERT_TRUE(inspector().tap(Strings::localized("删除")).isOk());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  ASSERT_TRUE(awaitReply([&] { return manage->inquiryData()->info.empty(); }));
  EXPECT_EQ(noCardCalls("18K"), 1u);
  EXPECT_TRUE(repayState().pairs[kLoginName].empty());
}

}  // namespace
}  // namespace nvx
