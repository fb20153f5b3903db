// An item's follow-ups: the text message (the template naming the holder, the checks in order,
// the update as it leaves), marking collected, the details of a collected item, and the group
// screen opening each and reading the item again afterwards.
#include "collect/ReceivableEntryScreens.h"

#include <gtest/gtest.h>

#include "app/ui/NVXContext.h"
#include "collect/testing/CollectTestFixture.h"
#include "platform/device/AddressBook.h"
#include "platform/ui/Switch.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class RecordingFollowUps : public SendMessageDelegate, public ReceivableDoneDelegate {
 public:
  void SendMessageSure(SendMessageViewController&, const std::shared_ptr<ReceivableEntry>& entry) override {
    sent.push_back(entry->itemId);
  }
  void SendMessageBack(SendMessageViewController&) override { ++messageBacks; }
  void ReceivableDoneBack(ReceivableDoneViewController&) override { ++doneBacks; }
  void ReceivableDoneSure(ReceivableDoneViewController&, const std::shared_ptr<ReceivableEntry>& entry) override {
    marked.push_back(entry->itemId);
  }
  std::vector<std::string> sent;
  std::vector<std::string> marked;
  int messageBacks = 0;
  int doneBacks = 0;
};

class ReceivableEntryScreensTest : public testing::CollectTestFixture {
 protected:
  void TearDown() override {
    platform::AddressBook::shared().removeAll();
    CollectTestFixture::TearDown();
  }

  std::shared_ptr<ReceivableEntry> entryOf(const std::string& groupId, size_t index) {
    auto lock = server->lock();
    const auto& item = collectState().groups[groupId].items.at(index);
    auto entry = std::make_shared<ReceivableEntry>();
    entry->itemId = item.itemId;
    entry->amountFen = item.amountFen;
    entry->state = item.state;
    return entry;
  }

  BankAccount account(std::optional<std::string> name) {
    BankAccount a;
    a.accountName = std::move(name);
    a.cardNo = "6222021234567890123";
    a.bankName = "中国工商银行";
    a.bankCode = "01020000";
    a.cardID = "C0";
    return a;
  }

  std::shared_ptr<SendMessageViewController> openMessage(const std::string& groupId,
                                                         std::optional<std::string> holder = "张三") {
    auto screen = SendMessageViewController::create();
    screen->setDelegate(followUps);
    screen->setEntry(entryOf(groupId, 0));
    screen->setBankAccount(account(std::move(holder)));
    screen->setItem(ReceivableItem{groupId, "AA分账", 1230, 1, {}});
    push(screen);
    idle();
    return screen;
  }

  // Taps Send and returns the prompt that follows (nothing when the screen went).
  std::optional<std::string> send() {
    settle();
    const auto before = top();
    if (!inspector().tap(L("SendRightNow")).isOk()) return "no send button";
    return outcome(before);
  }

  std::string field(const char* method, const char* name) {
    auto request = lastRequestTo(method);
    if (!request) return "<no request>";
    for (const auto& [k, v] : request->formFields) {
      if (k == name) return v;
    }
    return "<absent>";
  }

  std::shared_ptr<RecordingFollowUps> followUps = std::make_shared<RecordingFollowUps>();
};

TEST_F(ReceivableEntryScreensTest, TheMessageNamesTheHolderEverywhereAndAFailedTemplateIsReloadedByATap) {
  const auto group = makeGroup({1230});
  server->script("getKTWSMSTemplate", Scripted::error("9999", "系统繁忙"), 1);
  auto screen = openMessage(group);
  EXPECT_TRUE(screen->needsReload());
  EXPECT_EQ(screen->messageView()->text(), L("ReloadSMS"));
  EXPECT_EQ(screen->messageView()->textAlignment(), platform::ui::TextAlignment::Center);
  // The number passes; the missing message stops the send.
  // The eleventh digit is put in by the field's rule itself, which closes the keyboard.
  settle();
  (void)inspector().type(L("PhoneNumberOfReceivable"), "13900000001");
  EXPECT_EQ(screen->phoneField()->text(), "139-0000-0001");
  EXPECT_EQ(send(), L("Error_LoadSMSContent"));

  settle();
  ASSERT_TRUE(inspector().tapCell(1, 0).isOk());
  idle();
  EXPECT_EQ(calls("getKTWSMSTemplate"), 2u);
  EXPECT_EQ(screen->messageView()->text(), "您好，张三发起了AA收账，请向张三支付12.30元。");
  auto request = lastRequestTo("getKTWSMSTemplate");
  ASSERT_TRUE(request);
  EXPECT_NE(request->query.find("amount=12.30"), std::string::npos) << request->query;

  // Templates that are no message: a megabyte of text, an empty text, another type.
  for (Json bad : {Json(std::string(1 << 20, 'x')), Json(""), Json(12)}) {
    server->script("getKTWSMSTemplate", Scripted::success(Json::object({{"smsContent", bad}})), 1);
    auto again = openMessage(group);
    EXPECT_TRUE(again->needsReload());
    EXPECT_EQ(again->messageView()->text(), L("ReloadSMS"));
  }
}

// The template answered by an expired login: the screen reads it itself, so the login screen comes
// over it at once (whatever screen the client tracks) with the server's words, never that the
// template failed; back on the screen, a tap loads the template.
TEST_F(ReceivableEntryScreensTest, AnExpiredLoginAtTheTemplateBringsTheLoginOverTheScreen) {
  const auto group = makeGroup({1230});
  NVXContext::sharedContext().setVisibleViewController(nullptr);
  server->script("getKTWSMSTemplate", Scripted::tokenExpired(), 1);
  auto screen = openMessage(group);
  EXPECT_EQ(prompt(), std::string(Scripted::kTokenExpiredText));
  ASSERT_TRUE(std::dynamic_pointer_cast<testing::TestLoginScreen>(top()));
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr);
  services->navigation->pop(false);
  settle();
  ASSERT_EQ(top(), screen);
  ASSERT_TRUE(inspector().tapCell(1, 0).isOk());
  idle();
  EXPECT_EQ(screen->messageView()->text(), "您好，张三发起了AA收账，请向张三支付12.30元。");
}

TEST_F(ReceivableEntryScreensTest, SendingChecksNumberMessageAndHolderInOrderAndRecordsTheItemInTwelveDigitFen) {
  const auto group = makeGroup({1230});
  auto screen = openMessage(group, std::string(21, 'A'));
  // Ten digits, then eleven: the keyboard closes at the eleventh and the number is grouped.
  ASSERT_TRUE(inspector().type(L("PhoneNumberOfReceivable"), "1390000000").isOk());
  EXPECT_EQ(send(), L("Error_EnterMobileNumber"));
  EXPECT_TRUE(screen->phoneField()->isFirstResponder());  // the keypad stays for the missing digit
  settle();
  (void)inspector().type(L("PhoneNumberOfReceivable"), "1");
  EXPECT_FALSE(screen->phoneField()->isFirstResponder());
  EXPECT_EQ(screen->phoneField()->text(), "139-0000-0001");
  // A first digit other than 1 is refused.
  screen->phoneField()->setText("");
  (void)inspector().type(L("PhoneNumberOfReceivable"), "2");
  EXPECT_EQ(screen->phoneField()->text(), "");
  screen->phoneField()->setText("139-0000-0001");
  EXPECT_EQ(send(), L("Error_UserNameLength"));
  EXPECT_EQ(calls("updateKTWItem"), 0u);

  auto fine = openMessage(group, std::string(20, 'A'));
  fine->phoneField()->setText("139-0000-0001");
  EXPECT_EQ(send(), std::nullopt);
  EXPECT_EQ(top(), screen);
  EXPECT_EQ(followUps->sent, std::vector<std::string>{entryOf(group, 0)->itemId});
  EXPECT_EQ(field("updateKTWItem", "amount"), "000000001230");
  EXPECT_EQ(field("updateKTWItem", "payType"), "2");
  EXPECT_EQ(field("updateKTWItem", "mobile"), "13900000001");
  EXPECT_EQ(field("updateKTWItem", "mac"), "<absent>");
  EXPECT_EQ(field("updateKTWItem", "itemDesc").find("#02"), std::string::npos);
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"updateKTWItem"}), std::vector<std::string>{});
}

TEST_F(ReceivableEntryScreensTest, AnAccountWithoutAHolderNameIsNeverNamedInAMessage) {
  const auto group = makeGroup({1230});
  auto screen = openMessage(group, std::nullopt);
  EXPECT_EQ(screen->messageView()->text().find("(null)"), std::string::npos);
  screen->phoneField()->setText("139-0000-0001");
  EXPECT_EQ(send(), L("Error_CompleteReceivableAccount"));
  EXPECT_EQ(calls("updateKTWItem"), 0u);
  EXPECT_EQ(top(), screen);
}

TEST_F(ReceivableEntryScreensTest, OnlyAConfirmationWithoutDataIsASuccessAndBackTellsTheOpenerOnce) {
  const auto group = makeGroup({1230});
  auto screen = openMessage(group);
  screen->phoneField()->setText("139-0000-0001");
  server->script("updateKTWItem", Scripted::success(Json::object({{"x", 1}})), 1);
  EXPECT_EQ(send(), L("OK"));
  EXPECT_EQ(top(), screen);
  server->script("updateKTWItem", Scripted::htmlErrorPage(502), 1);
  EXPECT_TRUE(send().has_value());
  EXPECT_EQ(top(), screen);
  EXPECT_TRUE(followUps->sent.empty());

  // A second tap on back while the screen goes tells nobody again.
  screen->backButtonPressed();
  screen->backButtonPressed();
  settle();
  EXPECT_EQ(followUps->messageBacks, 1);
  EXPECT_NE(top(), screen);
}

TEST_F(ReceivableEntryScreensTest, AContactsNumberIsTakenWithoutSeparatorsAndGroupedThreeFourFour) {
  platform::AddressBook::shared().setAuthorizationStatus(platform::AddressBookAuthorization::Authorized);
  platform::AddressBook::shared().addPerson(
      platform::Person{0, "四", "李", {{platform::PhoneLabel::Mobile, "139-0000-0002"}}});
  const auto group = makeGroup({1230});
  auto screen = openMessage(group);
  ASSERT_TRUE(inspector().tapImage("add.png").isOk());
  settle();
  ASSERT_TRUE(inspector().tapCellWithText("李四").isOk());
  settle();
  EXPECT_EQ(screen->phoneField()->text(), "139-0000-0002");
}

TEST_F(ReceivableEntryScreensTest, MarkingCollectedTakesARemarkOfAllowedCharactersAndSendsYuan) {
  const auto group = makeGroup({1230});
  auto screen = ReceivableDoneViewController::create();
  screen->setDelegate(followUps);
  screen->setEntry(entryOf(group, 0));
  screen->setItem(ReceivableItem{group, "AA分账", 1230, 1, {}});
  push(screen);
  auto& remark = *screen->remarkView();
  // Two hundred characters, not one more; a blank is never typed.
  ASSERT_TRUE(inspector().type(remark, std::string(199, 'a') + "收").isOk());
  EXPECT_TRUE(screen->placeholder()->isHidden());
  (void)inspector().type(remark, "b");
  EXPECT_EQ(platform::u16len(remark.text()), 200u);
  remark.setText("");
  (void)inspector().type(remark, " ");
  EXPECT_EQ(remark.text(), "");
  // Blanks that came another way are refused at Ok.
  remark.setText("   ");
  settle();
  ASSERT_TRUE(inspector().tap(L("Ok")).isOk());
  EXPECT_EQ(prompt(), L("InputInfo"));
  EXPECT_EQ(calls("updateKTWItem"), 0u);

  remark.setText("现金已收");
  settle();
  ASSERT_TRUE(inspector().tap(L("Ok")).isOk());
  idle();
  EXPECT_NE(top(), screen);
  EXPECT_EQ(followUps->marked, std::vector<std::string>{entryOf(group, 0)->itemId});
  EXPECT_EQ(field("updateKTWItem", "amount"), "12.30");
  EXPECT_EQ(field("updateKTWItem", "state"), "1");
  EXPECT_EQ(field("updateKTWItem", "payType"), "3");
  EXPECT_EQ(field("updateKTWItem", "itemDesc"), "现金已收");
  EXPECT_EQ(entryOf(group, 0)->state, 1);
}

TEST_F(ReceivableEntryScreensTest, ACardPaidItemShowsFiveRowsAndAnyOtherFour) {
  auto entry = std::make_shared<ReceivableEntry>();
  entry->amountFen = 1230;
  entry->feeFen = 5;
  entry->state = ReceivableEntry::kCollected;
  entry->operateTime = "0";
  entry->itemDesc = "现金";
  entry->payAccount = "622202******0123";
  auto texts = [&](int payType) {
    entry->payType = payType;
    auto screen = ReceivableEntryDetailViewController::create();
    screen->setItem(ReceivableItem{"G1", "AA分账", 1230, 1, {}});
    screen->setEntry(entry);
    std::vector<std::string> out;
    for (const auto& row : screen->rows()) out.push_back(row->leftValue() + "=" + row->rightValue().value_or(""));
    return out;
  };
  const std::string epoch = ReceivableEntryDetailViewController::timeText("0");
  EXPECT_EQ(epoch.size(), 19u);
  EXPECT_EQ(texts(ReceivableEntry::kPaidByCard),
            (std::vector<std::string>{L("ReceivableItems") + "=AA分账", L("ReceivableMoneys") + "=12.30元",
                                      L("Fee") + "=0.05元", L("PaymentBankCardNo") + "=622202******0123",
                                      L("PaymentTime") + "=" + epoch}));
  EXPECT_EQ(texts(ReceivableEntry::kMarkedCollected),
            (std::vector<std::string>{L("ReceivableItems") + "=AA分账", L("ReceivableMoneys") + "=12.30元",
                                      L("SetTime") + "=" + epoch, L("RemarksInfo") + "=现金"}));
  EXPECT_EQ(ReceivableEntryDetailViewController::timeText("12abc"), "");
}

TEST_F(ReceivableEntryScreensTest, FromAGroupAPayerIsRemindedAfterPhoneReceivingIsOpenedAndAnotherMarkedCollected) {
  auto group = startGroup("100.00", "2");
  ASSERT_TRUE(group);
  // The first item: no phone receiving yet, so the group offers to open it.
  auto first = detailButton(*group, 0);
  ASSERT_TRUE(first && first->tap());
  ASSERT_TRUE(inspector().chooseInSheet(L("SendSMSReceivable")).isOk());
  ASSERT_TRUE(pump([] { return platform::ui::AlertView::top() != nullptr; }, 10));
  EXPECT_EQ(platform::ui::AlertView::top()->tag(), ReceivableGroupViewController::kPhoneAlertTag);
  ASSERT_TRUE(inspector().answerAlert(L("On")).isOk());
  settle();
  auto mobile = std::dynamic_pointer_cast<ReceivableWithMobileViewController>(top());
  ASSERT_TRUE(mobile);
  // Cancel turns the switch off again and sends nothing; Ok opens it.
  ASSERT_TRUE(inspector().toggle(L("OnPhoneNumReceivable")).isOk());
  ASSERT_TRUE(inspector().answerAlert(L("Cancel")).isOk());
  EXPECT_FALSE(mobile->phoneSwitch()->isOn());
  EXPECT_EQ(calls("openMobilePayAcct"), 0u);
  ASSERT_TRUE(inspector().toggle(L("OnPhoneNumReceivable")).isOk());
  ASSERT_TRUE(inspector().answerAlert(L("Ok")).isOk());
  idle();
  auto message = std::dynamic_pointer_cast<SendMessageViewController>(top());
  ASSERT_TRUE(message);
  EXPECT_EQ(services->navigation->stack().size(), 4u);  // home's start, the group, the message
  (void)inspector().type(L("PhoneNumberOfReceivable"), "13900000001");
  EXPECT_EQ(send(), std::nullopt);
  idle();
  EXPECT_EQ(top(), group);
  EXPECT_EQ(group->stateLine(*group->entries()[0]), L("HaveSendSMSOfReceivable"));

  // The second: marked collected, then its details.
  auto second = detailButton(*group, 1);
  ASSERT_TRUE(second && second->tap());
  ASSERT_TRUE(inspector().chooseInSheet(L("HaveCompleteReceivable")).isOk());
  settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<ReceivableDoneViewController>(top()));
  ASSERT_TRUE(inspector().type(*std::dynamic_pointer_cast<ReceivableDoneViewController>(top())->remarkView(), "现金")
                  .isOk());
  settle();
  ASSERT_TRUE(inspector().tap(L("Ok")).isOk());
  idle();
  ASSERT_EQ(top(), group);
  EXPECT_EQ(group->entries()[1]->state, ReceivableEntry::kCollected);
  ASSERT_TRUE(inspector().tapCell(0, 1).isOk());
  settle();
  auto detail = std::dynamic_pointer_cast<ReceivableEntryDetailViewController>(top());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->rows().size(), 4u);
  EXPECT_TRUE(inspector().byText("现金"));
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"ReceivableDoneViewController updateKTWItem"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace nvx
