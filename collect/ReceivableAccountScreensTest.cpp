// The collection account: the checks in order, the number typed twice when new or changed, the
// card's bank checked before anything is saved, the add and update forms; and receiving by phone
// number with the account's values as they are.
#include "collect/ReceivableAccountScreens.h"

#include <gtest/gtest.h>

#include "collect/testing/CollectTestFixture.h"
#include "core/text/StringsTool.h"
#include "transfer/ChooseBankViewController.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class SavedAccounts : public ReceivableAccountDelegate {
 public:
  void receivableAccountSaved(const BankAccount& account) override { saved.push_back(account); }
  std::vector<BankAccount> saved;
};

class ReceivableAccountScreensTest : public testing::CollectTestFixture {
 protected:
  std::shared_ptr<ReceivableAccountViewController> openAccount(BankAccount account) {
    auto screen = ReceivableAccountViewController::create();
    screen->setBankAccount(std::move(account));
    screen->setDelegate(saved);
    push(screen);
    idle();
    return screen;
  }
  static BankAccount testUsersAccount() {
    BankAccount a;
    a.accountName = "张三";
    a.cardNo = "6222021234567890123";
    a.bankName = "中国工商银行";
    a.bankCode = "01020000";
    a.cardID = "C0";
    a.bankFullName = "中国工商银行北京分行营业部";
    return a;
  }
  void chooseBank(const std::string& name) {
    settle();
    ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
    ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<ChooseBankViewController>(top()) != nullptr; }, 5));
    idle();
    ASSERT_TRUE(inspector().tapCellWithText(name).isOk());
    settle();
  }
  void typeInto(const std::shared_ptr<platform::ui::TextField>& field, const std::string& text) {
    settle();  // a prompt up covers the fields
    field->setText("");
    auto status = inspector().type(*field, text);
    ASSERT_TRUE(status.isOk()) << status.message();
    field->resignFirstResponder();
  }
  std::optional<std::string> save() {
    settle();
    const auto before = top();
    if (!inspector().tap(L("Save")).isOk()) return "no save button";
    auto shown = outcome(before);
    idle();
    return shown;
  }

  std::shared_ptr<SavedAccounts> saved = std::make_shared<SavedAccounts>();
};

TEST_F(ReceivableAccountScreensTest, ANewAccountIsCheckedInOrderAndAgainstTheBankOfItsNumberBeforeItIsSaved) {
  auto screen = openAccount(BankAccount());
  EXPECT_FALSE(screen->isEditingAccount());
  ASSERT_TRUE(screen->showsRepeat());
  EXPECT_EQ(screen->table()->numberOfRows(0), 4);
  EXPECT_EQ(save(), L("SelectBank"));
  ASSERT_NO_FATAL_FAILURE(chooseBank("中国建设银行"));
  EXPECT_EQ(screen->bankField()->text(), "中国建设银行");
  // Nine digits and thirty-three (pasted: typing stops at thirty-two) are refused; ten and
  // thirty-two go on to the next check. Blanks do not count.
  const std::vector<std::pair<std::string, std::string>> lengths = {
      {"622202123", L("Error_TrueAccountOfReceivable")},
      {std::string(33, '6'), L("Error_TrueAccountOfReceivable")},
      {"6222 0212 34", L("Error_TrueAccountOfReceivable1")},
      {std::string(32, '6'), L("Error_TrueAccountOfReceivable1")}};
  for (const auto& [number, refusal] : lengths) {
    screen->numberField()->becomeFirstResponder();
    screen->numberField()->setText(number);
    screen->numberField()->resignFirstResponder();
    EXPECT_EQ(save(), refusal) << number;
  }
  settle();
  screen->numberField()->setText("");
  (void)inspector().type(*screen->numberField(), std::string(40, '6'));
  screen->numberField()->resignFirstResponder();
  // Typing stops at thirty-two digits, and all of them stay on screen once grouped in fours.
  EXPECT_EQ(screen->numberField()->text(), StringsTool::cardNumberFieldEndEditing(std::string(32, '6')));
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->numberField(), "6222021234567890123"));
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->repeatField(), "6222021234567890124"));
  EXPECT_EQ(save(), L("Error_TrueAccountOfReceivable1"));
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->repeatField(), "6222021234567890123"));
  EXPECT_EQ(save(), L("Error_TrueName"));
  // The holder's name stops at sixteen characters.
  settle();
  (void)inspector().type(*screen->nameField(), "王五王五王五王五王五王五王五王五王");
  EXPECT_EQ(platform::u16len(screen->nameField()->text()), 16u);
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->nameField(), "王五"));
  // An ICBC number under the construction bank: refused, nothing saved.
  EXPECT_EQ(save(), L("卡号与所选银行不匹配"));
  EXPECT_EQ(calls("addKTWAccount"), 0u);
  EXPECT_TRUE(saved->saved.empty());

  // The same bank chosen again keeps the numbers; another empties them.
  ASSERT_NO_FATAL_FAILURE(chooseBank("中国建设银行"));
  EXPECT_EQ(StringsTool::clearCardNumber(screen->numberField()->text()), "6222021234567890123");
  ASSERT_NO_FATAL_FAILURE(chooseBank("中国工商银行"));
  EXPECT_EQ(screen->numberField()->text(), "");
  EXPECT_EQ(screen->repeatField()->text(), "");
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->numberField(), "6222021234567890123"));
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->repeatField(), "6222021234567890123"));
  EXPECT_EQ(save(), std::nullopt);
  EXPECT_NE(top(), screen);
  ASSERT_EQ(saved->saved.size(), 1u);
  EXPECT_EQ(saved->saved[0].accountName, "王五");
  EXPECT_EQ(saved->saved[0].cardNo, "6222021234567890123");
  auto request = lastRequestTo("addKTWAccount");
  ASSERT_TRUE(request);
  std::vector<std::string> names;
  for (const auto& [k, v] : request->formFields) {
    if (k == "ver" || k == "custlev") continue;  // the request hook's
    names.push_back(k + "=" + (k == "uid" || k == "vercode" || k == "userToken" ? "" : v));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"uid=", "vercode=", "userToken=", "cardNo=6222021234567890123",
                                             "accountName=王五", "bankName=中国工商银行", "bankCode=01020000",
                                             "subBankFullNameCode=01020000", "bankFullNameCode=01020000",
                                             "bankFullName=中国工商银行"}));
}

// Either number field drops the stored number while it is typed into and stores its own when the
// typing ends: a repeat field left empty is told the number's rule ("请输入10-32位收款账号"), not
// that the two numbers differ.
TEST_F(ReceivableAccountScreensTest, ARepeatFieldLeftEmptyIsToldTheNumbersRule) {
  auto screen = openAccount(BankAccount());
  ASSERT_NO_FATAL_FAILURE(chooseBank("中国工商银行"));
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->numberField(), "6222021234567890123"));
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->nameField(), "王五"));
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->repeatField(), ""));
  EXPECT_EQ(save(), "请输入10-32位收款账号");
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->repeatField(), "6222021234567890123"));
  EXPECT_EQ(screen->repeatField()->text(), StringsTool::handleCardNumber("6222021234567890123"));
  EXPECT_EQ(save(), std::nullopt);
  ASSERT_EQ(saved->saved.size(), 1u);
  EXPECT_EQ(saved->saved[0].cardNo, "6222021234567890123");
}

TEST_F(ReceivableAccountScreensTest, AnAccountEditedWithoutANewNumberIsUpdatedWithoutTypingItTwice) {
  auto screen = openAccount(testUsersAccount());
  EXPECT_TRUE(screen->isEditingAccount());
  EXPECT_FALSE(screen->showsRepeat());
  EXPECT_EQ(screen->table()->numberOfRows(0), 3);
  EXPECT_EQ(screen->numberField()->text(), StringsTool::handleCardNumber("6222021234567890123"));
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->nameField(), "张三丰"));
  EXPECT_EQ(save(), std::nullopt);
  auto request = lastRequestTo("updateKTWAccount");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "PUT");
  ASSERT_FALSE(request->formFields.empty());
  EXPECT_EQ(request->formFields.front(), (std::pair<std::string, std::string>{"cardId", "C0"}));
  ASSERT_EQ(saved->saved.size(), 1u);
  EXPECT_EQ(saved->saved[0].accountName, "张三丰");
  {
    auto lock = server->lock();
    EXPECT_EQ(collectState().accounts[kLoginName].back().value("accountName", std::string()), "张三丰");
  }

  // Choosing a bank shows the repeated number, empty: it must be typed, not copied.
  auto again = openAccount(testUsersAccount());
  ASSERT_NO_FATAL_FAILURE(chooseBank("中国工商银行"));
  EXPECT_TRUE(again->showsRepeat());
  EXPECT_EQ(again->table()->numberOfRows(0), 4);
  EXPECT_EQ(again->repeatField()->text(), "");
  again->table()->reloadData();
  EXPECT_EQ(again->repeatField()->text(), "");
  EXPECT_EQ(save(), L("Error_TrueAccountOfReceivable1"));
  EXPECT_EQ(calls("updateKTWAccount"), 1u);
}

TEST_F(ReceivableAccountScreensTest, ACardBankReplyWithoutABankCodeSavesNothing) {
  auto screen = openAccount(testUsersAccount());
  server->script("getbankByCardNo", Scripted::success(Json::object({{"bankName", "中国工商银行"}})), 1);
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->nameField(), "张三"));
  // A bank the server does not name is not the chosen one.
  EXPECT_EQ(save(), L("卡号与所选银行不匹配"));
  EXPECT_EQ(calls("updateKTWAccount"), 0u);
  EXPECT_EQ(top(), screen);
  // A success without data is said as such.
  settle();
  server->script("getbankByCardNo", Scripted::successWithoutData(), 1);
  EXPECT_EQ(save(), L("ReturnDataIsNil"));
  EXPECT_EQ(calls("updateKTWAccount"), 0u);
}

TEST_F(ReceivableAccountScreensTest, PhoneReceivingSendsTheAccountsValuesIntactAndAFailureKeepsTheSwitchOn) {
  auto screen = ReceivableWithMobileViewController::create();
  BankAccount account = testUsersAccount();
  account.accountName = "A&B=C 张";
  // A branch of its own: the opening names the branch, not merely the bank.
  account.bankFullNameCode = "01020011";
  account.subBankFullNameCode = "01020012";
  screen->setBankAccount(account);
  push(screen);
  idle();
  server->script("openMobilePayAcct", Scripted::error("9999", "开通失败"), 1);
  ASSERT_TRUE(inspector().toggle(L("OnPhoneNumReceivable")).isOk());
  ASSERT_TRUE(inspector().answerAlert(L("Ok")).isOk());
  EXPECT_EQ(outcome(screen), "开通失败");
  EXPECT_TRUE(screen->phoneSwitch()->isOn());
  EXPECT_EQ(top(), screen);

  settle();
  ASSERT_TRUE(inspector().toggle(L("OnPhoneNumReceivable")).isOk());  // off
  ASSERT_TRUE(inspector().toggle(L("OnPhoneNumReceivable")).isOk());  // on again
  ASSERT_TRUE(inspector().answerAlert(L("Ok")).isOk());
  idle();
  EXPECT_TRUE(std::dynamic_pointer_cast<SendMessageViewController>(top()));
  auto lock = server->lock();
  ASSERT_EQ(collectState().openedAccounts.size(), 1u);
  auto& opened = collectState().openedAccounts[0];
  EXPECT_EQ(opened["accountName"], "A&B=C 张");
  EXPECT_EQ(opened["cardNo"], "6222021234567890123");
  EXPECT_EQ(opened["bankFullName"], "中国工商银行北京分行营业部");
  EXPECT_EQ(opened["bankCode"], "01020000");
  EXPECT_EQ(opened["bankFullNameCode"], "01020011");
  EXPECT_EQ(opened["subBankFullNameCode"], "01020012");
}

TEST_F(ReceivableAccountScreensTest, WithoutAnAccountTheStartSetsOneThatItShowsAndEditingItUpdatesIt) {
  {
    auto lock = server->lock();
    collectState().accounts.clear();
  }
  auto start = openStart();
  ASSERT_TRUE(start);
  ASSERT_TRUE(platform::ui::AlertView::top());
  ASSERT_TRUE(inspector().answerAlert(L("NowSetting")).isOk());
  settle();
  auto screen = std::dynamic_pointer_cast<ReceivableAccountViewController>(top());
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->isEditingAccount());
  ASSERT_NO_FATAL_FAILURE(chooseBank("中国工商银行"));
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->numberField(), "6222021234567890123"));
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->repeatField(), "6222021234567890123"));
  ASSERT_NO_FATAL_FAILURE(typeInto(screen->nameField(), "李四"));
  EXPECT_EQ(save(), std::nullopt);
  ASSERT_EQ(top(), start);
  idle();
  EXPECT_EQ(calls("addKTWAccount"), 1u);
  EXPECT_EQ(start->cardLine()->text(), ReceivableInfoViewController::handelAccount("6222021234567890123"));
  EXPECT_EQ(start->nameLine()->text(), "李四-中国工商银行");

  // The row opens the saved account for editing: three rows, and the save is an update.
  settle();
  ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
  settle();
  auto edit = std::dynamic_pointer_cast<ReceivableAccountViewController>(top());
  ASSERT_TRUE(edit);
  EXPECT_TRUE(edit->isEditingAccount());
  EXPECT_EQ(edit->table()->numberOfRows(0), 3);
  EXPECT_EQ(save(), std::nullopt);
  EXPECT_EQ(calls("updateKTWAccount"), 1u);
  EXPECT_EQ(top(), start);
}

}  // namespace
}  // namespace nvx
