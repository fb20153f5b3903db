#include "lottery/core/JVQMoreViewController.h"

#include <gtest/gtest.h>

#include "lottery/core/MoreTwoViewController.h"
#include "lottery/core/TelViewController.h"
#include "platform/device/AddressBook.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/device/UrlOpener.h"

namespace nvx::lottery {
namespace {

// The More menu, which no screen opens, pushed on the help tab's stack after the lottery's login.
class JVQMoreViewControllerTest : public testing::LotteryScreenFixture {
 protected:
  // Sets root and stack as members, because page() and the tests read them after this returns. The
  // login must be answered before the URL switches to tab 3, whose stack is the fourth item of
  // itemArray(). The check is an EXPECT because a gtest ASSERT cannot be used in a function that
  // returns a value.
  std::shared_ptr<JVQMoreViewController> openMenu() {
    root = enter();
    EXPECT_TRUE(answered(1505, 1));
    root->handleUrlForTicket("nvx://lotteryTicket?page=3");
    settle();
    stack = root->itemArray()[3];
    auto menu = JVQMoreViewController::create();
    stack->push(menu, false);
    settle();
    return menu;
  }
  // Gives null when the top screen is of another type, for instance the menu itself after a
  // refused tap, so tests assert the result before using it.
  std::shared_ptr<MoreTwoViewController> page() const {
    return std::dynamic_pointer_cast<MoreTwoViewController>(stack->topViewController());
  }
  std::shared_ptr<TabBarController> root;
  std::shared_ptr<platform::ui::NavigationController> stack;
};

// The order carries the test: the first logout clears the uid, the second finds nobody logged in,
// and the rows are then tried in that logged-out state.
TEST_F(JVQMoreViewControllerTest, LoggingOutGatesTheUsersPagesButNotHelpAndAbout) {
  auto menu = openMenu();
  ASSERT_TRUE(StaticVariable::shared().uid());
  ASSERT_TRUE(inspector().tapCellWithText("注销").isOk());
  EXPECT_EQ(alertText(), "注销成功");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  EXPECT_FALSE(StaticVariable::shared().uid());
  ASSERT_TRUE(inspector().tapCellWithText("注销").isOk());
  EXPECT_EQ(alertText(), "您还没有登录");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  for (const char* gated : {"设置个人信息", "送TA一注", "问题反馈"}) {
    ASSERT_TRUE(inspector().tapCellWithText(gated).isOk()) << gated;
    EXPECT_EQ(alertText(), "请先登录") << gated;
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    // The menu still on top proves that the refusal came instead of the page, not in addition to
    // it.
    EXPECT_EQ(stack->topViewController(), menu);
  }
  struct Case {
    const char* row;
    int page;
    // The page number equals the menu row that opens it, so help is 0 and about is 4.
    const char* title;
  } open[] = {{"购彩帮助", 0, "帮助"}, {"关于", 4, "关于"}};
  for (const auto& c : open) {
    ASSERT_TRUE(inspector().tapCellWithText(c.row).isOk());
    settle();
    ASSERT_TRUE(page()) << c.row;
    // The same number is checked on both sides: what the menu recorded and what the opened page
    // took as its own.
    EXPECT_EQ(menu->zero(), c.page);
    EXPECT_EQ(page()->page(), c.page);
    EXPECT_EQ(page()->title(), c.title);
    EXPECT_EQ(page()->moreViewController(), menu);
    // Back to the menu, or the next round would look for its row on the page just opened.
    stack->pop(false);
    settle();
  }
}

TEST_F(JVQMoreViewControllerTest, AboutDialsOnlyFromItsHotlineRow) {
  openMenu();
  ASSERT_TRUE(inspector().tapCellWithText("关于").isOk());
  settle();
  auto about = page();
  ASSERT_TRUE(about);
  // Needed just as the argument of the direct data source calls below.
  auto& table = *about->tableView();
  EXPECT_EQ(about->numberOfRows(table, 0), 6);
  EXPECT_EQ(about->heightForRow(table, {0, 0}), 80);
  EXPECT_EQ(about->heightForRow(table, {0, 1}), 42);
  // The five rows of the six that are not the hotline; row 2 is left out and tried on its own.
  for (int row : {0, 1, 3, 4, 5}) {
    ASSERT_TRUE(inspector().tapCell(0, row).isOk()) << row;
    EXPECT_FALSE(inspector().topSheet()) << row;
  }
  // The sheet is cancelled first, so the later comparison with a list of exactly one URL also
  // shows that cancelling added nothing.
  ASSERT_TRUE(inspector().tapCell(0, 2).isOk());
  ASSERT_TRUE(inspector().chooseInSheet("取消").isOk());
  EXPECT_TRUE(platform::UrlOpener::shared().opened().empty());
  ASSERT_TRUE(inspector().tapCell(0, 2).isOk());
  // The button's title is read from the sheet itself, so the test does not depend on how the
  // number is worded there.
  auto sheet = inspector().topSheet();
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(inspector().chooseInSheet(sheet->buttonTitleAtIndex(0)).isOk());
  EXPECT_EQ(platform::UrlOpener::shared().opened(), (std::vector<std::string>{"tel:400-000-0000"}));
  // Back leaves the lottery.
  ASSERT_TRUE(inspector().tap("返回").isOk());
  // Leaving has to finish before the host's home screen is on top and the session's uid is gone.
  settle();
  EXPECT_EQ(top(), host->home);
  EXPECT_FALSE(StaticVariable::shared().uid());
}

// The feedback message is not agreed with the server: nothing is sent, and the page says so.
TEST_F(JVQMoreViewControllerTest, FeedbackSendsNothingItWouldHaveToMakeUp) {
  openMenu();
  ASSERT_TRUE(inspector().tapCellWithText("问题反馈").isOk());
  settle();
  auto feedback = page();
  ASSERT_TRUE(feedback);
  EXPECT_EQ(feedback->title(), "问题反馈");
  EXPECT_TRUE(feedback->questionInput()->isFirstResponder());
  // Counted after the login traffic, so a difference can come only from what happens once the page
  // is open.
  const size_t sent = server->messages().size();
  { auto s = inspector().tap("提交"); ASSERT_TRUE(s.isOk()) << s.message(); }
  settle();
  EXPECT_EQ(alertText(), "暂未开通");
  EXPECT_EQ(server->messages().size(), sent);
  EXPECT_EQ(stack->topViewController(), feedback);
}

// Return closes the feedback's keyboard and puts the page in place; the line break is kept.
TEST_F(JVQMoreViewControllerTest, FeedbackReturnClosesTheKeyboard) {
  openMenu();
  ASSERT_TRUE(inspector().tapCellWithText("问题反馈").isOk());
  settle();
  auto feedback = page();
  ASSERT_TRUE(feedback);
  auto input = feedback->questionInput();
  ASSERT_TRUE(input->isFirstResponder());
  // The frame at rest, to be compared once the keyboard has closed.
  const platform::ui::Rect rest = feedback->view()->frame();
  ASSERT_TRUE(inspector().type(*input, "出票慢").isOk());
  EXPECT_TRUE(input->isFirstResponder()) << "only Return closes it";
  ASSERT_TRUE(inspector().type(*input, "\n").isOk());
  EXPECT_FALSE(input->isFirstResponder());
  EXPECT_EQ(input->text(), "出票慢\n");
  EXPECT_EQ(feedback->view()->frame(), rest) << "where its stack put it";
}

}  // namespace
}  // namespace nvx::lottery

namespace nvx::lottery {
namespace {

class PersonalInfoPageTest : public JVQMoreViewControllerTest {
 protected:
  // The session as the page finds it is set after the lottery's login has filled it.
  std::shared_ptr<MoreTwoViewController> openProfile(const std::function<void(StaticVariable&)>& session = {}) {
    // The menu comes first because it performs the login; the session is then changed before the
    // tap, so the page opens on the changed values.
    openMenu();
    if (session) session(StaticVariable::shared());
    EXPECT_TRUE(inspector().tapCellWithText("设置个人信息").isOk());
    settle();
    return page();
  }
  // The fields of the latest 1110 message. With none sent it gives an empty list, which fails a
  // comparison instead of calling back() on an empty vector.
  std::vector<std::string> sentFields() const {
    auto sent = server->messages(1110);
    return sent.empty() ? std::vector<std::string>{} : sent.back().fields;
  }
};

// Masking affects the display alone: the name shows as 张** and the ID loses its last four digits
// on screen, while the message carries both in full.
TEST_F(PersonalInfoPageTest, StoredValuesAreMaskedLockedAndSentAsStored) {
  auto profile = openProfile([](StaticVariable& session) {
    session.setTrueName("张三");
    session.setPersonID("110101199001011234");
    session.setSexName("1");
  });
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->title(), "设置个人信息");
  EXPECT_TRUE(inspector().byText("张**"));
  EXPECT_TRUE(inspector().byText("11010119900101****"));
  EXPECT_EQ(profile->sexInt(), 1);
  profile->baoMiBin();   // the stored choice is locked
  EXPECT_EQ(profile->sexInt(), 1);
  // The lower fields raise the page from where its stack put it; Return puts it back there.
  const platform::ui::Rect rest = profile->view()->frame();
  // Finds the field by its position on the page, so moving the mobile field means changing this
  // number too.
  auto mobile = [](const platform::ui::TextField& f) { return f.frame().y == 235; };
  ASSERT_TRUE(inspector().type(mobile, "13900000000").isOk());
  // The page moves up by 120 from its resting y and keeps its x.
  EXPECT_EQ(profile->view()->frame(), (platform::ui::Rect{rest.x, rest.y - 120, 320, 460}));
  ASSERT_TRUE(inspector().type(mobile, "\n").isOk());
  EXPECT_EQ(profile->view()->frame(), rest);
  ASSERT_TRUE(inspector().tap("完成").isOk());
  ASSERT_TRUE(answered(1110, 1));
  settle();
  // The order is uid, name, ID, mobile, sex, then three fields that are empty here.
  EXPECT_EQ(sentFields(), (std::vector<std::string>{"70001", "张三", "110101199001011234", "13900000000", "1", "", "", ""}));
  EXPECT_EQ(alertText(), "修改成功");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(stack->topViewController()->className(), JVQMoreViewController::kClassName) << "修改成功 ends the page";
}

TEST_F(PersonalInfoPageTest, MissingValuesAreTypedAndRefusalsKeepThePage) {
  // Set before the page opens, so the first submission is already answered with the refusal.
  server->script([](standin::LotteryStandin::Script& s) { s.profileResult = 5; });
  auto profile = openProfile([](StaticVariable& session) {
    session.setTrueName(std::nullopt);
    session.setPersonID("");
    session.setSexName(std::nullopt);
  });
  ASSERT_TRUE(profile);
  // Returns a predicate that matches a text field by its y. The value is captured by copy because
  // the predicate outlives this call.
  auto fieldAt = [](double y) {
    return [y](const platform::ui::TextField& f) { return f.frame().y == y; };
  };
  ASSERT_TRUE(inspector().type(fieldAt(55), "李四").isOk());
  ASSERT_TRUE(inspector().type(fieldAt(90), "123").isOk());
  ASSERT_TRUE(inspector().tap("完成").isOk());
  ASSERT_TRUE(answered(1110, 1));
  settle();
  // No sex chosen goes out as 0xFF.
  EXPECT_EQ(sentFields(), (std::vector<std::string>{"70001", "李四", "123", "", "255", "", "", ""}));
  EXPECT_EQ(alertText(), "资料完整，不允许修改");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  // A refusal leaves the page open, which lets the second half of the test submit again from it.
  EXPECT_EQ(stack->topViewController(), profile);

  server->script([](standin::LotteryStandin::Script& s) {
    s.profileResult = 1;
    s.profileUid = "70009";
  });
  // The session held no sex, so the choice is open here; it goes out as "2" in the fifth field.
  profile->nvBit();
  ASSERT_TRUE(inspector().tap("完成").isOk());
  // The count covers the whole test: this is the second 1110 answer, after the refused one.
  ASSERT_TRUE(answered(1110, 2));
  settle();
  EXPECT_EQ(sentFields()[4], "2");
  EXPECT_EQ(StaticVariable::shared().uid(), "70009") << "the reply's uid is kept";
}

// The ID keeps what precedes its last four characters: "12345" leaves "1" and four stars. With
// four characters or fewer the result is four stars whatever the length, so "12" and "" look
// alike. A name keeps its first character, not its first byte, and gets two stars however long it
// is: 欧阳娜娜 becomes 欧**.
TEST_F(PersonalInfoPageTest, ShortIdsShowOnlyStarsAndNamesTheirFirstCharacter) {
  struct Case {
    std::string id, shown;
  } cases[] = {{"110101199001011234", "11010119900101****"}, {"12345", "1****"}, {"1234", "****"}, {"12", "****"}, {"", "****"}};
  for (const auto& c : cases) EXPECT_EQ(MoreTwoViewController::maskedPersonID(c.id), c.shown) << c.id;
  EXPECT_EQ(MoreTwoViewController::maskedName("欧阳娜娜"), "欧**");
  EXPECT_EQ(MoreTwoViewController::maskedName("Li"), "L**");
}

// An error reply shows the server's own text, while an empty and a cut reply both show the timeout
// text. In the three cases the uid and the page stay as they were, so one page serves the whole
// loop.
TEST_F(PersonalInfoPageTest, RefusedCutOrEmptyRepliesSayWhyAndChangeNothing) {
  auto profile = openProfile();
  ASSERT_TRUE(profile);
  using Fault = standin::ScriptedAnswer;
  struct Case {
    Fault fault;
    const char* alert;
  } cases[] = {
      {Fault::error("3000", "请求被拒绝"), "请求被拒绝"}, {Fault::empty(), "连接超时"}, {Fault::cut(), "连接超时"}};
  size_t sent = 0;
  for (const auto& c : cases) {
    server->setFault(1110, c.fault);
    ASSERT_TRUE(inspector().tap("完成").isOk());
    // The count grows with the rounds, so this waits for the reply to the current tap and not for
    // an earlier one.
    ASSERT_TRUE(answered(1110, ++sent));
    settle();
    EXPECT_EQ(alertText(), c.alert);
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    EXPECT_EQ(StaticVariable::shared().uid(), "70001");
    EXPECT_EQ(stack->topViewController(), profile);
  }
}

}  // namespace
}  // namespace nvx::lottery

namespace nvx::lottery {
namespace {

class GiveABetPageTest : public JVQMoreViewControllerTest {
 protected:
  // Opens the gift page while the login is still valid; without one the menu would refuse the row.
  std::shared_ptr<MoreTwoViewController> openGift() {
    openMenu();
    EXPECT_TRUE(inspector().tapCellWithText("送TA一注").isOk());
    settle();
    return page();
  }
  static std::string answerAndText() {
    auto alert = platform::ui::AlertView::top();
    std::string text = alert ? alert->title() + "/" + alert->message() : "<none>";
    if (alert) alert->dismissWithClickedButtonIndex(0, false);
    return text;
  }
};

TEST_F(GiveABetPageTest, TheNumberFieldTakesDigitsOfAKnownPrefixAndAddsAFriendAtTheEleventh) {
  auto gift = openGift();
  ASSERT_TRUE(gift);
  EXPECT_EQ(gift->title(), "送TA一注");
  auto field = gift->telTF();
  // The letter is refused and the digit before it stays, so the field holds "1" for the next step.
  ASSERT_TRUE(inspector().type(*field, "1a").isOk());
  EXPECT_EQ(answerAndText(), "提示/请输入数字");
  EXPECT_EQ(field->text(), "1");
  ASSERT_TRUE(inspector().type(*field, "20").isOk());   // "120" is no mobile prefix
  EXPECT_EQ(answerAndText(), "提示/您输入的手机号格式有误，请重新输入");
  EXPECT_EQ(field->text(), "");
  // Eleven digits complete a number: it moves from the field to the list, under the stock name 好友
  // because typing gives no name.
  ASSERT_TRUE(inspector().type(*field, "13812345678").isOk());
  EXPECT_EQ(answerAndText(), "已添加一位联系人/");
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(gift->selectedTelArray, (std::vector<std::string>{"13812345678"}));
  EXPECT_EQ(gift->selectedNameArray, (std::vector<std::string>{"好友"}));
  EXPECT_TRUE(inspector().byText("13812345678"));
  // The row's delete takes the friend off again.
  { auto s = inspector().tap("删除"); ASSERT_TRUE(s.isOk()) << s.message() << inspector().render(); }
  EXPECT_TRUE(gift->selectedTelArray.empty());
  // The gift itself is not agreed with the server: nothing is sent.
  const size_t sent = server->messages().size();
  field->resignFirstResponder();   // the keyboard goes down first
  { auto s = inspector().tap("赠送"); ASSERT_TRUE(s.isOk()) << s.message(); }
  EXPECT_EQ(alertText(), "暂未开通");
  EXPECT_EQ(server->messages().size(), sent);
}

TEST_F(GiveABetPageTest, TheContactsPickerListsMobileNumbersAndAddsTheMarkedOnes) {
  // The contacts are in place before the picker opens, since it lists what it finds there.
  auto& book = platform::AddressBook::shared();
  book.setAuthorizationStatus(platform::AddressBookAuthorization::Authorized);
  book.addPerson({.firstName = "三", .lastName = "张",
                  .phones = {{platform::PhoneLabel::Mobile, "13800000001"}, {platform::PhoneLabel::Mobile, "13900000002"}}});
  book.addPerson({.firstName = "四", .lastName = "李", .phones = {{platform::PhoneLabel::Main, "01012345678"}}});
  book.addPerson({.firstName = "Wei", .lastName = "", .phones = {{platform::PhoneLabel::Home, "01000000000"}, {platform::PhoneLabel::Mobile, "15000000003"}}});
  auto gift = openGift();
  ASSERT_TRUE(gift);
  ASSERT_TRUE(inspector().tap("通讯录").isOk());
  settle();
  auto picker = std::dynamic_pointer_cast<TelViewController>(top());
  // The picker may be on top itself or inside a navigation controller; both forms are accepted.
  if (auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(top())) {
    picker = std::dynamic_pointer_cast<TelViewController>(presented->topViewController());
  }
  ASSERT_TRUE(picker) << top()->className();
  // The two arrays run in parallel, one entry for each mobile number. 张三 has two and appears
  // twice, the main and home numbers are left out, and the family name comes first.
  EXPECT_EQ(picker->nameArray, (std::vector<std::string>{"张三", "张三", "Wei"}));
  EXPECT_EQ(picker->telArray, (std::vector<std::string>{"13800000001", "13900000002", "15000000003"}));
  // Row 1 stays marked while row 2 is toggled on and off, so ok() hands over one number with its
  // name.
  picker->select(1);
  picker->select(2);
  picker->select(2);   // marked twice: unmarked
  picker->ok();
  settle();
  EXPECT_EQ(gift->selectedTelArray, (std::vector<std::string>{"13900000002"}));
  EXPECT_EQ(gift->selectedNameArray, (std::vector<std::string>{"张三"}));
  EXPECT_TRUE(inspector().byText("13900000002"));
}

// Refused access: an empty list and a prompt that says why.
TEST_F(GiveABetPageTest, WithoutAccessTheContactsListIsEmptyAndSaysWhy) {
  // One contact with a mobile number is stored, so an empty result can come only from the refused
  // access and not from an empty book.
  auto& book = platform::AddressBook::shared();
  book.setUserAnswer(false);
  book.addPerson({.firstName = "三", .lastName = "张", .phones = {{platform::PhoneLabel::Mobile, "13800000001"}}});
  auto gift = openGift();
  ASSERT_TRUE(gift);
  ASSERT_TRUE(inspector().tap("通讯录").isOk());
  settle();
  EXPECT_EQ(alertText(), TelViewController::kNoAccessText);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  ASSERT_TRUE(inspector().tap("完成").isOk());
  settle();
  EXPECT_TRUE(gift->selectedTelArray.empty());
  EXPECT_EQ(stack->topViewController(), gift);
}

}  // namespace
}  // namespace nvx::lottery
