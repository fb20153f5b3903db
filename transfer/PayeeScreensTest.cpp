// Saved payees, the payee form and the branch search against the main-API stand-in: the list and
// its empty label, the delete behind its question, the payee form's checks and what its Done hands
// over (to the transfer form below it, or a new one when the list came from home), and the branch
// search's keyword, results and tick.
#include <gtest/gtest.h>

#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "transfer/AddBankAccountViewController.h"
#include "transfer/CheckRuleViewController.h"
#include "transfer/ChooseBankAccountViewController.h"
#include "transfer/SearchBankOpenWebsiteViewController.h"
#include "transfer/TransferRemittanceViewController.h"
#include "transfer/testing/TransferTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;

// Builds a saved payee as the server keeps it. Bank and branch are the same for all of them, so
// the tests tell payees apart by id, name and card number.
Json payee(const char* id, const char* name, const char* card) {
  return Json::object({{"cardId", id}, {"accountName", name}, {"cardNo", card}, {"bankName", "中国建设银行"},
                       {"bankCode", "01050000"}, {"bankFullName", "中国建设银行北京西单支行"},
                       {"bankFullNameCode", "01050000"}, {"subBankFullNameCode", "105100000017"}});
}

// Returns a new object on each call, which lets a test hand over the same bank twice without
// sharing a pointer. The two flags set to "1" and the one set to "0" decide which transfer modes
// the transfer form offers later.
std::shared_ptr<BankInfos> constructionBank() {
  auto b = std::make_shared<BankInfos>(BankInfos::initWithDic(
      Json::object({{"bankname", "中国建设银行"}, {"bankcode", "01050000"}, {"commonflag", "1"}, {"batchflag", "1"},
                    {"paymentflag", "0"}})));
  return b;
}

// Keeps the chosen payees in order, so a test can check who was chosen, that the choice came once,
// and that nothing was chosen at all.
class RecordingPayeeDelegate : public ChooseBankAccountViewControllerDelegate {
 public:
  void cbavd(ChooseBankAccountViewController*, const std::shared_ptr<BankAccount>& a) override { chosen.push_back(a); }
  std::vector<std::shared_ptr<BankAccount>> chosen;
};

// The same recorder for the branch search: a tapped result ends up in chosen, and the size of that
// list shows whether it was reported once.
class RecordingBranchDelegate : public SearchBankOpenWebsiteViewControllerDelegate {
 public:
  void searchBankOpenWebsiteViewController(SearchBankOpenWebsiteViewController&,
                                           const std::shared_ptr<BankOpenInfo>& b) override {
    chosen.push_back(b);
  }
  std::vector<std::shared_ptr<BankOpenInfo>> chosen;
};

class PayeeScreensTest : public testing::TransferTestFixture {
 protected:
  // Replaces the login's stored payees instead of appending to them, so a test that calls it again
  // starts from exactly the given records. Call it before opening a list, because the list reads
  // the records when it opens. The lock guards the state shared with the server.
  void addPayees(std::vector<Json> payees) {
    auto lock = server->lock();
    transferState().payeeRecords[kLoginName] = std::move(payees);
  }
  std::shared_ptr<ChooseBankAccountViewController> openList() {
    // Counted before the push, so that the wait below needs a new request and is not satisfied by
    // one that an earlier list made. The wait also needs the window to be free of huds, since
    // those would cover the rows.
    const size_t before = calls("getUserCardRecord");
    auto list = push(ChooseBankAccountViewController::create());
    EXPECT_TRUE(pump([&] { return calls("getUserCardRecord") > before && !platform::ui::Hud::on(*services->mainWindow).size(); }, 3));
    return list;
  }
  // Replaces the field's text, going through simulated typing so that the field's own limits
  // apply. A failed assertion here leaves this helper but not the test that called it.
  void type(FormField& field, const std::string& text) {
    field.textField()->setText("");
    auto typed = inspector().type(*field.textField(), text);
    ASSERT_TRUE(typed.isOk()) << typed.message();
  }
  // The payee form filled: bank, account, branch, name.
  void fill(AddBankAccountViewController& form, const std::string& account) {
    settle();  // a prompt covers the fields while it is up
    // So does the spinner of a request a screen below started when it appeared, until its reply.
    EXPECT_TRUE(pump([&] {
      for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
        if (hud->mode() == platform::ui::Hud::Mode::Spinner) return false;
      }
      return true;
    }, 3));
    // The bank goes in first: choosing a different bank empties the branch and the account, so
    // setting it after them would lose what was filled.
    form.cbvcd(nullptr, constructionBank());
    type(*form.accountField(), account);
    BankOpenInfo branch = BankOpenInfo::initWithDic(Json::object(
        {{"bankCode", "01050000"}, {"subCode", "105100000017"}, {"subName", "中国建设银行北京西单支行"}, {"bankName", "中国建设银行"}}));
    // This search screen is never shown. It exists because the delegate method takes a reference
    // to the screen that reports the branch.
    auto search = SearchBankOpenWebsiteViewController::create();
    form.searchBankOpenWebsiteViewController(*search, std::make_shared<BankOpenInfo>(branch));
    type(*form.nameField(), "王五");
    // Ends editing, which is when the account field turns its plain digits into groups.
    form.closeKeyboards();
  }
  // Taps Done and waits for either outcome, a prompt or another screen on top. The wait's result
  // is not asserted here, so the caller has to check which of the two happened.
  void tapDone(AddBankAccountViewController& form) {
    // Clears an earlier prompt first; otherwise the wait below would end at once on the old one.
    settle();
    ASSERT_TRUE(form.nextButton()->tap());
    pump([&] { return prompt().has_value() || top().get() != &form; }, 2);
  }
};

TEST_F(PayeeScreensTest, TheListShowsEachPayeeOrTheEmptyLabelAndATapClosesIt) {
  auto empty = openList();
  EXPECT_EQ(empty->title(), "记录的收款人");
  ASSERT_TRUE(empty->emptyLabel());
  EXPECT_TRUE(inspector().byText(ChooseBankAccountViewController::kEmptyText));
  EXPECT_TRUE(inspector().byText("添加"));
  services->navigation->popToRoot(false);

  // The list opened above was loaded without payees, so a second one is opened to read these
  // records.
  addPayees({payee("1", "张三", "6227001234567890123"), payee("2", "李四", "6227001234567890456")});
  auto list = openList();
  EXPECT_FALSE(list->emptyLabel());
  // Nineteen digits in groups of four make four full groups and a last one of three.
  EXPECT_TRUE(inspector().byText("6227 0012 3456 7890 456"));
  auto delegate = std::make_shared<RecordingPayeeDelegate>();
  list->setDelegate(delegate);
  ASSERT_TRUE(inspector().tapCellWithText("李四—中国建设银行").isOk());
  settle();
  ASSERT_EQ(delegate->chosen.size(), 1u);
  EXPECT_EQ(delegate->chosen[0]->cardID, "2");
  EXPECT_NE(top(), list);
}

TEST_F(PayeeScreensTest, APayeeIsDeletedOnlyAfterTheQuestion) {
  addPayees({payee("1", "张三", "6227001234567890123"), payee("2", "李四", "6227001234567890456")});
  auto list = openList();
  // Section 0, row 0 is the first payee stored above, the one with cardId 1. That id comes back at
  // the end of the request path checked below.
  list->bankTable()->accessoryButtonTapped({0, 0});
  settle();
  auto detail = std::dynamic_pointer_cast<DetailBankAccountViewController>(top());
  ASSERT_TRUE(detail);
  EXPECT_TRUE(inspector().byText("中国建设银行北京西单支行"));
  // Cancel sends nothing.
  ASSERT_TRUE(inspector().tap(DetailBankAccountViewController::kDeleteTitle).isOk());
  // Cancelling leaves the detail screen open, which is why its delete button can be tapped again
  // without reopening it.
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Cancel")).isOk());
  settle();
  EXPECT_FALSE(lastRequestTo("deleteUserCard"));
  ASSERT_TRUE(inspector().tap(DetailBankAccountViewController::kDeleteTitle).isOk());
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Delete")).isOk());
  // The detail screen closes by itself once the deletion is answered, so the list coming back on
  // top is the sign that it is done.
  ASSERT_TRUE(pump([&] { return top() == list; }, 5));
  auto request = lastRequestTo("deleteUserCard");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "DELETE");
  // Compares from the method name onwards, so that whatever address stands before it does not
  // matter.
  EXPECT_EQ(request->path.substr(request->path.find("deleteUserCard")), "deleteUserCard/13800000000/1.json");
  // The payee list's own line (the token first), not the saved repayment cards' of the same address.
  const auto broken = standin::MainApiStandin::brokenLine("TransferRemittanceViewController deleteUserCard", *request);
  EXPECT_FALSE(broken) << *broken;
  // The list on screen and the server's records are checked separately: the row has to leave both.
  EXPECT_EQ(list->accounts().size(), 1u);
  EXPECT_EQ(transferState().payeeRecords[kLoginName].size(), 1u);
  EXPECT_FALSE(inspector().byText("张三—中国建设银行"));
}

// Each case holds one reply back, leaves and destroys the screen that asked for it, and then lets
// the reply through. It must reach nobody: no prompt, no chosen payee, nothing pushed on the
// stack.
TEST_F(PayeeScreensTest, ScreensLeftBeforeTheirAnswerPromptNothingAndChooseNothing) {
  using Scripted = standin::MainApiStandin::Scripted;
  addPayees({payee("1", "张三", "6227001234567890123")});
  auto delegate = std::make_shared<RecordingPayeeDelegate>();
  // Each open returns the screen without keeping a reference of its own, so that the test can
  // destroy it by resetting its pointer.
  struct Case {
    const char* name;
    const char* method;
    Scripted answer;
    std::function<std::shared_ptr<platform::ui::ViewController>()> open;
  };
  const Case cases[] = {
      {"branch search refused", "getBankListByKey", Scripted::error("5001", "系统繁忙"),
       [&]() -> std::shared_ptr<platform::ui::ViewController> {
         auto search = push(SearchBankOpenWebsiteViewController::create());
         search->setBankCode("01050000");
         search->search();
         return search;
       }},
      {"fee rule refused", "getFee", Scripted::error("5001", "系统繁忙"),
       [&]() -> std::shared_ptr<platform::ui::ViewController> { return push(CheckRuleViewController::create()); }},
      // A payee whose bank came after the user left fills no form behind the user's back.
      {"payee's bank found", "getBankListForPay", Scripted::heldReply(),
       [&]() -> std::shared_ptr<platform::ui::ViewController> {
         // Only the bank lookup is held in this case, so the payee list itself loads as usual. Its
         // row has to be there and the window settled before the tap that sends the lookup.
         auto history = push(HistoryTransferViewControllerViewController::create());
         history->setDelegate(delegate);
         EXPECT_TRUE(pump([&] { return history->accounts().size() == 1; }, 3));
         settle();
         EXPECT_TRUE(inspector().tapCellWithText("张三—中国建设银行").isOk());
         return history;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearScripts();
    // The two error answers are not held yet and are wrapped here, while the third is already a
    // held reply and is used as it is.
    server->script(c.method, c.answer.held ? c.answer : c.answer.heldUntilReleased(), 1);
    const size_t before = calls(c.method);
    auto screen = c.open();
    // One held reply proves that the request has reached the server. Leaving the screen earlier
    // could mean that no request was under way at all.
    ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
    services->navigation->popToRoot(false);
    // A weak pointer does not keep the screen alive, so its expiry below shows that neither the
    // stack nor the pending request still owns the screen when the reply is released.
    std::weak_ptr<platform::ui::ViewController> gone = screen;
    screen.reset();
    settle();
    ASSERT_TRUE(gone.expired());
    server->http().releaseHeld();
    ASSERT_TRUE(awaitReply([&] { return calls(c.method) > before; })) << c.method;
    // The checks below are about things that must not happen, so there is no condition to wait
    // for. A late effect of the reply gets some time to show itself instead.
    pass(1);
    EXPECT_FALSE(prompt());
    EXPECT_TRUE(delegate->chosen.empty());
    EXPECT_EQ(services->navigation->stack().size(), 1u);
  }
}

// Here only the detail screen is left and the list below it stays alive. A deletion still has to
// take its row out of that list, while a refusal keeps both rows, and neither may prompt.
TEST_F(PayeeScreensTest, APayeeDeletedAfterItsScreenWasLeftLeavesTheListQuietly) {
  using Scripted = standin::MainApiStandin::Scripted;
  for (const bool deleted : {true, false}) {
    SCOPED_TRACE(deleted ? "deleted" : "refused");
    // Storing both payees again undoes the deletion of the first round, so that the refused round
    // also starts with two.
    addPayees({payee("1", "张三", "6227001234567890123"), payee("2", "李四", "6227001234567890456")});
    auto list = openList();
    list->bankTable()->accessoryButtonTapped({0, 0});
    settle();
    const size_t before = calls("deleteUserCard");
    server->script("deleteUserCard",
                   (deleted ? Scripted::heldReply() : Scripted::error("5001", "系统繁忙").heldUntilReleased()), 1);
    ASSERT_TRUE(inspector().tap(DetailBankAccountViewController::kDeleteTitle).isOk());
    ASSERT_TRUE(inspector().answerAlert(Strings::localized("Delete")).isOk());
    ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
    // Pops one screen and not the whole stack: the list must survive to receive the result of the
    // deletion.
    services->navigation->pop(false);
    settle();
    ASSERT_EQ(top(), list);
    server->http().releaseHeld();
    ASSERT_TRUE(awaitReply([&] { return calls("deleteUserCard") > before; }));
    pass(1);
    // The server's deletion reaches the list the user is back on; the list stays where it is.
    EXPECT_EQ(list->accounts().size(), deleted ? 1u : 2u);
    EXPECT_FALSE(prompt());
    EXPECT_EQ(top(), list);
    services->navigation->popToRoot(false);
  }
}

// An untouched form lacks all its values, so the text of the first prompt shows that the bank is
// checked before the rest.
TEST_F(PayeeScreensTest, ThePayeeFormChecksItsFieldsInOrder) {
  auto form = push(AddBankAccountViewController::create());
  tapDone(*form);
  EXPECT_EQ(prompt(), Strings::localized("SelectBank"));
  // The branch row without a bank only prompts.
  settle();
  ASSERT_TRUE(inspector().tapCellWithText(Strings::localized("AccountNetwork")).isOk());
  EXPECT_EQ(prompt(), Strings::localized("SelectBank"));
  EXPECT_EQ(top(), form);
  struct Case {
    // Nine digits are too few and ten are enough, which pins the lower limit; 32 digits is the
    // longest number that the field takes.
    std::string account;
    bool passes;
  } cases[] = {{"123456789", false}, {"1234567890", true}, {std::string(32, '7'), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    fill(*form, c.account);
    tapDone(*form);
    if (c.passes) {
      EXPECT_NE(top(), form);
      // The transfer form it opened asks its fee rules behind the spinner.
      pump([&] { return platform::ui::Hud::on(*services->mainWindow).empty(); }, 5);
      services->navigation->popToRoot(false);
      // Done took the filled form off the top, so the next round needs a new one. After a refusal
      // the same form stays and is filled again.
      form = push(AddBankAccountViewController::create());
    } else {
      EXPECT_EQ(prompt(), AddBankAccountViewController::kBadAccount);
    }
  }
  // At most 16 allowed characters of a name.
  settle();
  form->nameField()->textField()->setText("");
  // Twenty letters are typed and the first sixteen stay; the rest are dropped while typing and not
  // first reported at Done.
  auto typed = inspector().type(*form->nameField()->textField(), std::string(20, 'a'));
  EXPECT_EQ(form->nameField()->textField()->text(), std::string(16, 'a')) << typed.message();
}

// A 32-digit account shows grouped (39 characters, its font shrunk to fit) once typed, and loses
// its spaces when it is edited again: its last digit can be deleted and typed anew, and a 33rd is
// still refused.
TEST_F(PayeeScreensTest, AGroupedAccountIsEditedWithoutItsSpacesSoThatItCanBeMendedByDeleting) {
  auto form = push(AddBankAccountViewController::create());
  settle();
  const std::string digits = "62270012345678901234567890123456";
  auto field = form->accountField()->textField();
  type(*form->accountField(), digits);
  form->closeKeyboards();
  EXPECT_EQ(field->text(), StringsTool::handleCardNumber(digits));
  // Thirty-two digits make eight groups of four with seven spaces between them: 32 + 7 = 39.
  EXPECT_EQ(platform::u16len(field->text()), 39u);
  EXPECT_LT(field->font().size, 16) << "a long number shrinks to fit its field";

  // Typing an empty text changes nothing but puts the cursor in the field, and that alone has to
  // bring the plain digits and the full font size back.
  ASSERT_TRUE(inspector().type(*field, "").isOk());
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_EQ(field->text(), digits);
  EXPECT_EQ(field->font().size, 16);
  EXPECT_TRUE(field->deleteBackward());
  // With the spaces gone, one step back removes exactly one digit and leaves 31.
  EXPECT_EQ(field->text(), digits.substr(0, 31));
  // From 31 digits, the 0 becomes the 32nd and is kept, while the 9 would be the 33rd.
  ASSERT_TRUE(inspector().type(*field, "09").isOk());
  EXPECT_EQ(field->text(), digits.substr(0, 31) + "0") << "the 33rd digit is refused";
  form->closeKeyboards();
  // value() gives the bare digits even while the field shows them grouped, so code that needs the
  // number should take it from there and not from the text.
  EXPECT_EQ(form->accountField()->value(), digits.substr(0, 31) + "0");
  EXPECT_EQ(field->text(), StringsTool::handleCardNumber(digits.substr(0, 31) + "0"));

  // A name is typed on the letters keyboard: only the right-aligned fields have the numbers one.
  EXPECT_EQ(form->nameField()->textField()->keyboardType(), platform::ui::KeyboardType::Default);
  EXPECT_EQ(form->bankNameField()->textField()->keyboardType(), platform::ui::KeyboardType::NumbersAndPunctuation);
}

TEST_F(PayeeScreensTest, AnotherBankClearsTheBranchAndAccountTheSameBankKeepsThem) {
  auto form = push(AddBankAccountViewController::create());
  fill(*form, "6227001234567890123");
  // This is a new object describing the same bank. That the branch and account survive shows that
  // banks are not compared by pointer.
  form->cbvcd(nullptr, constructionBank());
  EXPECT_EQ(form->branchField()->value(), "中国建设银行北京西单支行");
  EXPECT_EQ(form->accountField()->textField()->text(), "6227 0012 3456 7890 123");
  auto other = std::make_shared<BankInfos>(BankInfos::initWithDic(
      Json::object({{"bankname", "诺维萨测试银行股份有限公司北京分行"}, {"bankcode", "09990000"}, {"commonflag", "1"}})));
  form->cbvcd(nullptr, other);
  EXPECT_EQ(form->branchField()->value(), "");
  EXPECT_EQ(form->accountField()->textField()->text(), "");
  // The account behind the form has to be cleared along with the visible row, or Done would hand
  // over the old bank's branch code under the new bank.
  EXPECT_FALSE(form->bankAccount()->bankFullNameCode);
  // The field shows the first eleven of the name's seventeen characters. The shortening does not
  // touch the code, which is checked next.
  EXPECT_EQ(form->bankNameField()->textField()->text(), "诺维萨测试银行股份有限");
  EXPECT_EQ(form->bankAccount()->bankCode, "09990000");
}

// The stack is transfer form, payee list, payee form. Done has to go back past the list to the
// transfer form that is already there, and fill it instead of opening another.
TEST_F(PayeeScreensTest, DoneHandsTheWholePayeeAndTheMarkToTheTransferFormBelow) {
  auto transfer = push(TransferRemittanceViewController::create());
  auto list = push(HistoryTransferViewControllerViewController::create());
  auto form = push(AddBankAccountViewController::create());
  fill(*form, "6227001234567890123");
  // The mark starts switched on, so one toggle turns it off and "0" travels with the payee. The
  // next test leaves it alone and gets "1".
  ASSERT_TRUE(inspector().toggle(AddBankAccountViewController::kRecordLabel).isOk());
  EXPECT_FALSE(form->recordFlag());
  tapDone(*form);
  EXPECT_EQ(top(), transfer);
  EXPECT_EQ(transfer->saveMark(), "0");
  EXPECT_EQ(transfer->paymentNumber(), "6227001234567890123");
  EXPECT_EQ(transfer->accountField()->textField()->text(), "6227 0012 3456 7890 123");
  // The font size is computed from the plain number, not from the grouped text that the field
  // displays.
  EXPECT_EQ(transfer->accountField()->textField()->font().size, StringsTool::getTextFont("6227001234567890123"));
  EXPECT_EQ(transfer->nameField()->textField()->text(), "王五");
  EXPECT_EQ(transfer->bankNameField()->textField()->text(), "中国建设银行");
  ASSERT_TRUE(transfer->bankInfos());
  EXPECT_EQ(transfer->bankInfos()->bankCode(), "01050000");
  // The chosen bank has commonflag and batchflag set and paymentflag clear, which leaves these two
  // modes.
  EXPECT_EQ(transfer->offeredModes(), (std::vector<int>{TransferRemittanceViewController::kCommon,
                                                        TransferRemittanceViewController::kBatch}));
  // A number typed once is asked a second time on the transfer form, as any typed number is.
  EXPECT_FALSE(transfer->isSelectHistory());
  EXPECT_EQ(transfer->reAccountField()->textField()->text(), "");
  // The re-entry field is empty and offers no text to search for, so it is looked up among the
  // visible views by its address.
  const auto reEntry = transfer->reAccountField()->textField();
  EXPECT_EQ(inspector().findAll([&](const platform::ui::View& v) { return &v == reEntry.get(); }).size(), 1u)
      << "the re-entry row is on the form";
  EXPECT_EQ(transfer->getVeriftBillInfo().saveMark, "0");
}

// With no transfer form on the stack, Done has to open one itself and fill it with the same payee.
TEST_F(PayeeScreensTest, DoneFromTheListOpenedAtHomeOpensAFilledTransferForm) {
  auto home = push(std::make_shared<testing::NamedTestScreen>("HomeViewController"));
  auto list = openList();
  ASSERT_TRUE(inspector().tap("添加").isOk());
  settle();
  auto form = std::dynamic_pointer_cast<AddBankAccountViewController>(top());
  ASSERT_TRUE(form);
  fill(*form, "6227001234567890123");
  tapDone(*form);
  settle();
  auto transfer = std::dynamic_pointer_cast<TransferRemittanceViewController>(top());
  ASSERT_TRUE(transfer);
  const auto& stack = services->navigation->stack();
  // The size is unsigned, so size() - 2 on a shorter stack would wrap round to a huge index; the
  // assertion stops the test before that.
  ASSERT_GE(stack.size(), 2u);
  // The list and the payee form are both gone from the stack, so going back from the transfer form
  // leads straight home.
  EXPECT_EQ(stack[stack.size() - 2], home);
  EXPECT_EQ(transfer->paymentNumber(), "6227001234567890123");
  EXPECT_EQ(transfer->saveMark(), "1");
}

// The three keywords are searched on one screen, and the two results counted at the end belong to
// the last search alone, so results are replaced and not added up.
TEST_F(PayeeScreensTest, TheBranchSearchSendsTheKeywordEscapedAndReplacesItsResults) {
  auto search = SearchBankOpenWebsiteViewController::create();
  search->setBankCode("01050000");
  // Names the branch that is already chosen. It is set before the screen is shown, and the
  // matching result carries the tick later.
  search->setDefaultSeletedItem("中国建设银行上海分行营业部");
  auto delegate = std::make_shared<RecordingBranchDelegate>();
  search->setDelegate(delegate);
  push(search);
  EXPECT_EQ(search->title(), "收款方开户网点");
  // The middle keyword holds characters with a meaning of their own in a request: & and = separate
  // fields, # ends the address and % starts an escape. Unescaped, the server would read a
  // different keyword.
  for (const char* keyword : {"", "北京 & =#%", "中国建设银行"}) {
    SCOPED_TRACE(keyword);
    search->searchBar()->setText(keyword);
    const size_t before = calls("getBankListByKey");
    search->search();
    ASSERT_TRUE(pump([&] { return calls("getBankListByKey") > before && platform::ui::Hud::on(*services->mainWindow).empty(); }, 3));
    EXPECT_EQ(transferState().searchedKeywords.back(), keyword);
  }
  // The last search found both branches of the bank; the one named first shows the tick.
  ASSERT_EQ(search->results().size(), 2u);
  // Hidden tick views are left out, so the count is of rows that visibly show one.
  auto ticks = inspector().findAll([](const platform::ui::View& v) {
    return v.tag() == SearchBankOpenWebsiteViewController::kCheckTag && !v.isHidden();
  });
  EXPECT_EQ(ticks.size(), 1u);
  EXPECT_TRUE(inspector().byText("搜索结果"));
  ASSERT_TRUE(inspector().tapCellWithText("中国建设银行北京西单支行").isOk());
  settle();
  ASSERT_EQ(delegate->chosen.size(), 1u);
  EXPECT_EQ(delegate->chosen[0]->subCode, "105100000017");
  EXPECT_NE(top(), search);
}

}  // namespace
}  // namespace nvx
