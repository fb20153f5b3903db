#include "lottery/core/LandedView.h"

#include <gtest/gtest.h>

#include "lottery/core/testing/LotteryScreenFixture.h"
#include "lottery/core/testing/OlderLotteryStandin.h"
#include "standin/LotteryOlderStandin.h"

namespace nvx::lottery {
namespace {

using standin::LotteryOlderStandin;

class LandedViewTest : public testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    older = testing::startOlderLotteryStandin();
    ASSERT_TRUE(older);
    // The state is shared by the whole process: a uid left by the accepted login would break the
    // tests that expect none.
    auto& state = StaticVariable::shared();
    state.setUid(std::nullopt);
    state.setUserName(std::nullopt);
    state.setPasswordName(std::nullopt);
    state.setBuyMoney(std::nullopt);
    popup = LandedView::create(platform::ui::Rect{0, 0, 320, 416});
    host->home->view()->addSubview(popup);
  }
  void TearDown() override {
    popup.reset();
    // TearDown also runs when SetUp stopped at its assertion, so older may be null here.
    if (older) older->stop();
    LotteryScreenFixture::TearDown();
  }
  // Types both fields and taps "登录"; waits for the reply when one is asked for.
  void logIn(const std::string& name, const std::string& password) {
    // Counted before the tap so that the wait notices this login and not an earlier one: for the
    // second login of a test the count is 1 and the wait ends at 2.
    const size_t before = older->logins().size();
    ASSERT_TRUE(inspector().type(*popup->useNameField(), name).isOk());
    ASSERT_TRUE(inspector().type(*popup->passwordField(), password).isOk());
    tap("登录");
    // With an empty text no request goes out, and waiting for the count to rise would fail.
    if (name.empty() || password.empty()) {
      settle();
      return;
    }
    ASSERT_TRUE(await([&] { return older->logins().size() > before; }));
    settle();
  }

  std::unique_ptr<LotteryOlderStandin> older;
  std::shared_ptr<LandedView> popup;
};

TEST_F(LandedViewTest, AcceptedLoginStoresUidNameTypedPasswordAndBalance) {
  const LotteryOlderStandin::Account account;
  // "|", a space and a Chinese character reach the server as typed, in the form body.
  logIn(account.name, account.password);
  ASSERT_EQ(older->logins().size(), 1u);
  EXPECT_EQ(older->logins()[0].name, account.name);
  EXPECT_EQ(older->logins()[0].password, account.password);
  EXPECT_EQ(alertText(), "登录成功");
  const auto& state = StaticVariable::shared();
  EXPECT_EQ(state.uid(), account.uid);
  EXPECT_EQ(state.userName(), account.name);
  EXPECT_EQ(state.buyMoney(), account.vmoney);
  // The password as typed, in memory for the balance asks; the server never returns it.
  EXPECT_EQ(state.passwordName(), account.password);
  EXPECT_FALSE(popup->signBtn()->isHidden());
  // The success alert's button closes the popup; the fields keep their texts.
  tap("确定");
  EXPECT_TRUE(popup->isHidden());
  EXPECT_TRUE(popup->signView()->isHidden());
  EXPECT_EQ(popup->useNameField()->text(), account.name);
}

// A refused login says why as the server said it: a frozen account is no wrong password.
TEST_F(LandedViewTest, EveryOtherReplyIsARefusedLoginThatStoresNothing) {
  using Answer = LotteryOlderStandin::LoginAnswer;
  const LotteryOlderStandin::Account account;
  // Only the first case sends a wrong password; the others send the right one, so their refusal
  // comes from the server's answer alone. The first two expect the server's words, the last two
  // the popup's own kRefusedLogin.
  const struct {
    const char* name;
    Answer answer;
    std::string password;
    const char* told;
  } cases[] = {
      {"wrong password", Answer::Normal, "nope", "用户名或密码错误"},
      {"other message", Answer::OtherMessage, account.password, "账户已冻结"},
      {"not XML", Answer::NotXml, account.password, "用户名或密码不正确"},
      {"登录成功 without uid and vmoney", Answer::MissingElements, account.password, "用户名或密码不正确"},
  };
  for (const auto& c : cases) {
    older->setLoginAnswer(c.answer);
    // The popup keeps its texts after a refusal, so both fields are emptied before the next case
    // types.
    popup->useNameField()->setText("");
    popup->passwordField()->setText("");
    logIn(account.name, c.password);
    EXPECT_EQ(alertText(), c.told) << c.name;
    EXPECT_EQ(StaticVariable::shared().uid(), std::nullopt) << c.name;
    EXPECT_EQ(StaticVariable::shared().buyMoney(), std::nullopt) << c.name;
    EXPECT_EQ(StaticVariable::shared().passwordName(), std::nullopt) << c.name;
    EXPECT_FALSE(popup->isHidden()) << c.name;
    // Taken down so that the next case cannot read this alert's text as its own.
    platform::ui::AlertView::dismissAll();
  }
}

TEST_F(LandedViewTest, EmptyFieldsSendNothingAndNoServerIsATimeout) {
  // One empty field is enough to stop the login, so each is left empty in turn.
  logIn("lotto01", "");
  EXPECT_EQ(alertText(), "用户名或密码不能为空");
  platform::ui::AlertView::dismissAll();
  popup->useNameField()->setText("");
  logIn("", "pw");
  EXPECT_EQ(alertText(), "用户名或密码不能为空");
  EXPECT_TRUE(older->logins().empty());
  platform::ui::AlertView::dismissAll();

  // The tap is made directly because logIn() would wait for a login that a stopped server cannot
  // record. The password field still holds "pw" from the call above, so both fields have text and
  // the request does start.
  older->stop();
  popup->useNameField()->setText("lotto01");
  tap("登录");
  EXPECT_TRUE(popup->signBtn()->isHidden());
  // The button comes back only in requestFinishedO(), so its return marks the end of the request.
  ASSERT_TRUE(await([&] { return !popup->signBtn()->isHidden(); }));
  settle();
  EXPECT_EQ(alertText(), "连接超时");
  EXPECT_EQ(StaticVariable::shared().uid(), std::nullopt);
}

TEST(LandInfo, ReadsTheRootsElementsAndNothingFromBrokenText) {
  const auto ok = LandInfo::read(LotteryOlderStandin::loginReply("1.5", "9", "登录成功"));
  EXPECT_TRUE(ok.accepted());
  EXPECT_EQ(ok.vmoney, "1.5");
  EXPECT_EQ(ok.uid, "9");
  // The message is written as an entity declared in the text itself. The whole reply then counts
  // as unreadable: even the plainly written uid comes back empty.
  const auto entity = LandInfo::read("<!DOCTYPE r [<!ENTITY m \"登录成功\">]><r><uid>9</uid><msg>&m;</msg></r>");
  EXPECT_FALSE(entity.accepted());
  EXPECT_EQ(entity.uid, "");
  EXPECT_FALSE(LandInfo::read("<r><msg>登录成功</msg><uid></uid></r>").accepted());
}

}  // namespace
}  // namespace nvx::lottery
