/*
 * Drives the identity form as a user would, typing into fields found by placeholder and tapping
 * the button, against a server whose replies can be scripted. The tests check the prompts, the
 * request's field names and order, the stored identity and the screen left on top. The helpers
 * pump the main run loop, because replies reach the form asynchronously.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Strings.h"
#include "standin/mainapi/AccountRoutes.h"
#include "wallet/UpdateUserInfoViewController.h"
#include "wallet/testing/WalletScreenFixture.h"

namespace nvx {
namespace {

using Screen = UpdateUserInfoViewController;
using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class UpdateUserInfoTest : public testing::WalletScreenFixture {
 protected:
  std::shared_ptr<Screen> open() {
    auto screen = show(Screen::create());
    EXPECT_EQ(screen->title(), Screen::kTitle);
    return screen;
  }
  // Empties all three fields first, so a second fill on the same screen does not depend on what
  // the last one left. A failed ASSERT here leaves only this helper, not the calling test.
  void fill(Screen& screen, std::string_view name, std::string_view id, std::string_view email) {
    for (const auto& field : {screen.realNameTf(), screen.idCardTf(), screen.emailTf()}) field->setText("");
    ASSERT_TRUE(inspector().type("真实姓名", name).isOk());
    ASSERT_TRUE(inspector().type("身份证号", id).isOk());
    ASSERT_TRUE(inspector().type("邮箱", email).isOk());
  }
  // Each poll runs the main loop until idle so that pending replies are delivered, then wants the
  // spinner gone and the exact text shown.
  bool promptedAfterRequests(const std::string& text) {
    return await([&] {
      platform::RunLoop::main().runUntilIdle();
      return !spinnerShown() && prompt() == text;
    });
  }
  // Collects names up to "ver", where the form's own fields are taken to end. Gives an empty list
  // when nothing was sent.
  std::vector<std::string> sentNames() const {
    std::vector<std::string> names;
    auto request = server->http().lastRequest();
    if (!request) return names;
    for (const auto& field : request->formFields) {
      if (field.first == "ver") break;
      names.push_back(field.first);
    }
    return names;
  }
  // Returns a copy made under the server's lock, so the caller can read it after the lock is
  // released.
  standin::mainapi::AccountState::Identity identity() {
    auto lock = server->lock();
    return server->feature<standin::mainapi::AccountState>().identities[std::string(standin::fixture::kLoginName)];
  }
};

TEST_F(UpdateUserInfoTest, NameAndNumberAreNeededBeforeAnythingIsSent) {
  auto screen = open();
  EXPECT_TRUE(inspector().byText(Screen::kHeader));
  struct Case {
    const char* name;
    const char* id;
    const char* prompt;
  };
  for (const Case& c : {Case{"", "110101199001011234", Screen::kNameRequired}, Case{"张三", "", Screen::kIdRequired}}) {
    SCOPED_TRACE(c.prompt);
    fill(*screen, c.name, c.id, "a@b.cn");
    tap(Screen::kOk);
    EXPECT_TRUE(prompted(c.prompt));
    settle(2);
  }
  // Counted after both cases, so neither missing field may let a request through.
  EXPECT_EQ(calls("updateUserInfo"), 0u);
}

TEST_F(UpdateUserInfoTest, TheUpdateSendsItsFieldsInOrderAndReturnsToTheRootOnSuccess) {
  auto screen = open();
  fill(*screen, "张三", "110101199001011234", "");
  tap(Screen::kOk);
  EXPECT_TRUE(promptedAfterRequests(Screen::kSaved)) << callLog();
  // The e-mail was left empty, so the list must end at idCardId with no email entry.
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"uid", "vercode", "userToken", "realName", "idCardType", "idCardId"}));
  EXPECT_EQ(server->http().lastRequest()->method, "PUT");
  EXPECT_EQ(identity().realName, "张三");
  settle(1);
  // A stack of one means only the root is left.
  EXPECT_EQ(services->navigation->stack().size(), 1u);

  // With an address it goes last; a "0000" that carries data is a success too.
  settle(2);
  screen = open();
  fill(*screen, "张三", "110101199001011234", "zs@example.cn");
  server->script("updateUserInfo", Scripted::success(Json{{"state", "APPLY"}}), 1);
  tap(Screen::kOk);
  EXPECT_TRUE(promptedAfterRequests(Screen::kSaved));
  EXPECT_EQ(sentNames().back(), "email");
  EXPECT_EQ(server->http().lastRequest()->formValue("email"), "zs@example.cn");
}

TEST_F(UpdateUserInfoTest, AFailureIsSaidAndTheFormKeepsItsInput) {
  auto screen = open();
  fill(*screen, "张三", "110101199001011234", "");
  struct Case {
    const char* name;
    Scripted reply;
    std::string prompt;
  };
  // An empty expected prompt means the wording is not pinned: for a dropped connection some prompt
  // must appear, and it must not be the success text. Both cases use one screen, so the second tap
  // also shows that a failure lets the form send again.
  for (const Case& c : {Case{"refused", Scripted::error("5002", "资料更新失败"), "资料更新失败"},
                        Case{"no connection", Scripted::dropConnection(), ""}}) {
    SCOPED_TRACE(c.name);
    server->script("updateUserInfo", c.reply, 1);
    tap(Screen::kOk);
    ASSERT_TRUE(await([&] {
      platform::RunLoop::main().runUntilIdle();
      return !spinnerShown() && prompt().has_value();
    }));
    if (!c.prompt.empty()) {
      EXPECT_EQ(prompt(), c.prompt);
    }
    EXPECT_NE(prompt(), Screen::kSaved);
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->realNameTf()->text(), "张三");
    settle(2);
  }
}

}  // namespace
}  // namespace nvx
