// The phone and identity binding form against the lottery stand-in, which texts its code, binds
// the number with it and judges the identity, driven as a user would.
#include "lottery/core/GetPhoneNumBerController.h"

#include <gtest/gtest.h>

#include "lottery/core/LoadingView.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "standin/lottery/LotteryPhoneBindRoutes.h"

namespace nvx::lottery {
namespace {

using standin::LotteryStandin;

class GetPhoneNumBerTest : public testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    StaticVariable::shared().setUid(LotteryStandin::Account().uid);
    screen = std::dynamic_pointer_cast<GetPhoneNumBerController>(
        ScreenRegistry::shared().create(GetPhoneNumBerController::kClassName));
    ASSERT_TRUE(screen);
    host->navigation->push(screen, false);
    settle();
  }
  void TearDown() override {
    screen.reset();
    LotteryScreenFixture::TearDown();
  }
  // Types into the field and presses return, which closes the keyboard and lowers the form.
  void type(std::string_view placeholder, std::string_view text) {
    auto field = inspector().fieldByPlaceholder(placeholder);
    ASSERT_TRUE(field) << placeholder;
    field->setText("");
    ASSERT_TRUE(inspector().type(*field, std::string(text) + "\n").isOk()) << placeholder;
    settle();
  }
  // Taps the button and lets the stand-in answer the message it sends.
  void send(std::string_view button, int code) {
    const size_t before = server->messages(code).size();
    tap(button);
    EXPECT_TRUE(overlayShown()) << button;
    ASSERT_TRUE(answered(code, before + 1)) << button;
    settle();
  }
  bool overlayShown() const { return inspector().first<LoadingView>() != nullptr; }
  std::shared_ptr<standin::lottery::PhoneBindBook> book() const { return server->currentScript().phoneBindBook; }
  size_t sentCount() const {
    return server->messages(1117).size() + server->messages(1118).size() + server->messages(1115).size();
  }

  std::shared_ptr<GetPhoneNumBerController> screen;
};

TEST_F(GetPhoneNumBerTest, CodeThenNumberThenIdentityAndOnlyTheIdentityLeaves) {
  EXPECT_EQ(screen->title(), "绑定手机");
  type("11位手机号", "13912345678");
  send("获取验证码", 1117);
  EXPECT_EQ(alertText(), "获取成功");
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(screen->jieXi(), GetPhoneNumBerController::kCode);
  EXPECT_EQ(server->messages(1117).back().fields, (std::vector<std::string>{"70001", "13912345678"}));
  EXPECT_TRUE(server->messages(1117).back().digestOk);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());

  // The code the message carried binds the number; the form stays.
  type("输入6位手机验证码", book()->code);
  send("绑定", 1118);
  EXPECT_EQ(alertText(), "绑定成功");
  EXPECT_EQ(book()->boundNumber(), "13912345678");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(top(), screen);

  // An ID of 18 characters, a final letter included, is sent as typed.
  type("输入您的真实姓名", "张三");
  type("输入您的真实身份证号码", "11010119900101123X");
  send("完成", 1115);
  EXPECT_EQ(server->messages(1115).back().fields, (std::vector<std::string>{"70001", "张三", "11010119900101123X"}));
  EXPECT_EQ(alertText(), "绑定成功");
  EXPECT_EQ(platform::ui::AlertView::top()->tag(), GetPhoneNumBerController::kIdentityTag);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  EXPECT_EQ(top(), host->home);
  // Nothing of it went into the session.
  EXPECT_EQ(StaticVariable::shared().personID(), std::nullopt);
}

TEST_F(GetPhoneNumBerTest, WrongLengthsAreRefusedAndSendNothing) {
  const struct {
    const char* placeholder;
    const char* text;
    const char* button;
    const char* alert;
  } cases[] = {
      {"11位手机号", "1391234567", "获取验证码", "请填写正确的手机号码"},
      {"11位手机号", "139123456789", "获取验证码", "请填写正确的手机号码"},
      {"输入6位手机验证码", "24681", "绑定", "请输入正确验证码"},
      {"输入6位手机验证码", "2468101", "绑定", "请输入正确验证码"},
      {"输入您的真实身份证号码", "11010119900101123", "完成", "身份证长度不符合"},
      {"输入您的真实身份证号码", "1101011990010112345", "完成", "身份证长度不符合"},
  };
  for (const auto& c : cases) {
    type(c.placeholder, c.text);
    tap(c.button);
    EXPECT_EQ(alertText(), c.alert) << c.text;
    EXPECT_FALSE(overlayShown()) << c.text;
    platform::ui::AlertView::dismissAll();
  }
  settle();
  EXPECT_EQ(sentCount(), 0u);
  // Eleven characters of any kind are a number to text; an empty name with a 15-character ID
  // goes to the server, which finds the name missing.
  type("11位手机号", "1391234567a");
  send("获取验证码", 1117);
  EXPECT_EQ(server->messages(1117).back().fields.at(1), "1391234567a");
  platform::ui::AlertView::dismissAll();
  type("输入您的真实身份证号码", "110101900101123");
  send("完成", 1115);
  EXPECT_EQ(alertText(), "真是姓名为空");
  EXPECT_EQ(top(), screen);
}

TEST_F(GetPhoneNumBerTest, EachResultShowsItsText) {
  const struct {
    const char* button;
    int code;
    int result;
    const char* alert;
  } cases[] = {
      {"获取验证码", 1117, 1, "尝试次数过多"}, {"获取验证码", 1117, 2, "获取失败"},
      {"获取验证码", 1117, 3, "用户不存在"},   {"获取验证码", 1117, 4, "手机号码为空"},
      {"获取验证码", 1117, 5, "手机已注册或绑定"}, {"获取验证码", 1117, 200, "手机已注册或绑定"},
      {"绑定", 1118, 0, "绑定失败"},           {"绑定", 1118, 7, "绑定失败"},
      {"完成", 1115, 2, "绑定失败"},           {"完成", 1115, 4, "身份证不合法"},
      {"完成", 1115, 9, "绑定失败"},
  };
  type("11位手机号", "13912345678");
  type("输入6位手机验证码", "135790");
  type("输入您的真实姓名", "李四");
  type("输入您的真实身份证号码", "110101199001011234");
  for (const auto& c : cases) {
    server->script([&](LotteryStandin::Script& s) {
      s.phoneCodeResult = c.result;
      s.bindPhoneResult = c.result;
      s.bindResult = c.result;
    });
    send(c.button, c.code);
    EXPECT_EQ(alertText(), c.alert) << c.code << "/" << c.result;
    EXPECT_EQ(platform::ui::AlertView::top()->tag(), 0);
    platform::ui::AlertView::dismissAll();
  }
  // The account's own number is already bound.
  server->script([](LotteryStandin::Script& s) { s.phoneCodeResult = -1; });
  type("11位手机号", LotteryStandin::Account().phone);
  send("获取验证码", 1117);
  EXPECT_EQ(alertText(), "手机已注册或绑定");
  EXPECT_TRUE(book()->textedNumbers().empty());
  EXPECT_EQ(top(), screen);
}

TEST_F(GetPhoneNumBerTest, NoAnswerIsATimeoutAndALeftScreenTakesItsOverlay) {
  type("11位手机号", "13912345678");
  for (auto fault :
       {standin::ScriptedAnswer::empty(), standin::ScriptedAnswer::cut(), standin::ScriptedAnswer::httpStatus(504)}) {
    server->setFault(1117, fault);
    send("获取验证码", 1117);
    EXPECT_EQ(alertText(), "连接超时");
    EXPECT_FALSE(overlayShown());
    platform::ui::AlertView::dismissAll();
  }
  // The user may try again.
  server->setFault(1117, standin::ScriptedAnswer::normal());
  send("获取验证码", 1117);
  EXPECT_EQ(alertText(), "获取成功");
  platform::ui::AlertView::dismissAll();

  // Back while the answer is held: the overlay goes with the screen, and the answer reaches nobody.
  server->setFault(1118, standin::ScriptedAnswer::heldReply());
  type("输入6位手机验证码", "246810");
  tap("绑定");
  ASSERT_TRUE(overlayShown());
  ASSERT_TRUE(await([&] { return server->messages(1118).size() == 1; }));
  // The overlay covers the window: the host leaves (the test still holds the screen).
  host->navigation->popToRoot(false);
  settle();
  EXPECT_FALSE(overlayShown());
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_EQ(top(), host->home);
}

TEST_F(GetPhoneNumBerTest, OnlyTheIdentityFieldsLiftTheForm) {
  const platform::ui::Rect resting = screen->view()->frame();
  ASSERT_TRUE(inspector().type(*screen->nameField(), "139").isOk());
  settle();
  EXPECT_EQ(screen->view()->frame(), resting);
  ASSERT_TRUE(inspector().type(*screen->idNumber(), "1101").isOk());
  settle();
  // Raised, the form is 320 x 460 whatever its stack made it; lowered, exactly as it rested.
  EXPECT_EQ(screen->view()->frame(), (platform::ui::Rect{resting.x, resting.y - 120, 320, 460}));
  ASSERT_TRUE(inspector().type(*screen->idNumber(), "\n").isOk());
  settle();
  EXPECT_EQ(screen->view()->frame(), resting);
  EXPECT_FALSE(screen->idNumber()->isEditing());
}

}  // namespace
}  // namespace nvx::lottery
