// The push messages' daily window as a user switches it and picks hours on its wheels.
#include <gtest/gtest.h>

#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/Settle.h"
#include "records/ManageReminderViewController.h"
#include "records/testing/RecordsScreenFixture.h"
#include "standin/HttpStandin.h"

namespace nvx {
namespace {

using Scripted = standin::MainApiStandin::Scripted;
using Fields = std::vector<std::pair<std::string, std::string>>;

class ManageReminderTest : public testing::RecordsScreenFixture {
 protected:
  std::shared_ptr<ManageReminderViewController> open() {
    platform::UserDefaults::standard().set(ManageReminderViewController::kDeviceTokenKey, platform::Json("a1b2c3"));
    return show(ManageReminderViewController::create());
  }
  void toggle() {
    auto status = inspector().toggle(pushLabel());
    ASSERT_TRUE(status.isOk()) << status.message() << "\n" << inspector().render();
  }
  static std::string pushLabel() { return platform::Strings::localized("PushNotifications"); }
  static std::string windowLabel() { return platform::Strings::localized("PushMessage3"); }
  // The window's four fields of each call (the request hook adds its own after them).
  std::vector<Fields> sent() {
    std::vector<Fields> out;
    const auto calls = records()->pushWindowCalls;
    for (auto call : calls) {
      call.resize(std::min<size_t>(call.size(), 4));
      out.push_back(call);
    }
    return out;
  }
  bool sends(size_t n) {
    return settled([&] { return records()->pushWindowCalls.size() == n && !spinnerShown(); });
  }
  static Fields window(const char* begin, const char* end, const char* state) {
    return {{"deviceToken", "a1b2c3"}, {"startPushTime", begin}, {"endPushTime", end}, {"switchState", state}};
  }
  void pickHours(ManageReminderViewController& screen, int begin, int end) {
    ASSERT_TRUE(inspector().pick(*screen.pickerView(), 0, begin).isOk());
    ASSERT_TRUE(inspector().pick(*screen.pickerView(), 1, end).isOk());
  }
  static int stored(const char* key) { return static_cast<int>(platform::UserDefaults::standard().integer(key)); }
};

TEST_F(ManageReminderTest, FirstOpeningStoresNineToTenAndEachSwitchSendsTheStoredWindow) {
  auto screen = open();
  EXPECT_EQ(stored(ManageReminderViewController::kBeginKey), 9);
  EXPECT_EQ(stored(ManageReminderViewController::kEndKey), 10);
  EXPECT_FALSE(inspector().byText("9:00-10:00")) << "off: the window is not shown";
  EXPECT_TRUE(records()->pushWindowCalls.empty());

  toggle();
  ASSERT_TRUE(sends(1));
  EXPECT_TRUE(platform::UserDefaults::standard().boolean(ManageReminderViewController::kSwitchKey));
  EXPECT_TRUE(inspector().byText("9:00-10:00")) << inspector().render();
  toggle();
  ASSERT_TRUE(sends(2));
  EXPECT_EQ(sent(), (std::vector<Fields>{window("9", "10", "1"), window("9", "10", "0")}));
  EXPECT_EQ(requests("addIphoneToken").back().method, "POST");
  EXPECT_FALSE(prompt());
}

TEST_F(ManageReminderTest, AWindowNotStartingBeforeItsEndIsRefusedAndCancelStoresNothing) {
  auto screen = open();
  toggle();
  ASSERT_TRUE(sends(1));
  ASSERT_TRUE(inspector().tapCellWithText(windowLabel()).isOk()) << inspector().render();
  platform::RunLoop::main().advance(0.5);
  ASSERT_TRUE(screen->isPanelShown());

  struct Case {
    int begin, end;
  };
  for (const Case c : {Case{12, 12}, Case{23, 0}, Case{15, 14}}) {
    SCOPED_TRACE(c.begin);
    if (!screen->isPanelShown()) {
      ASSERT_TRUE(inspector().tapCellWithText(windowLabel()).isOk());
    }
    platform::RunLoop::main().advance(0.5);
    pickHours(*screen, c.begin, c.end);
    tap(platform::Strings::localized("Ok"));
    auto alert = inspector().topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), ManageReminderViewController::kRefusedTitle);
    EXPECT_EQ(alert->message(), ManageReminderViewController::kRefusedMessage);
    ASSERT_TRUE(inspector().answerAlert(platform::Strings::localized("Know")).isOk());
    platform::RunLoop::main().advance(0.5);
    // The wheels are back on the stored hours; nothing stored, nothing sent.
    EXPECT_EQ(screen->pickerView()->selectedRow(0), 9);
    EXPECT_EQ(screen->pickerView()->selectedRow(1), 10);
    EXPECT_EQ(stored(ManageReminderViewController::kBeginKey), 9);
    EXPECT_EQ(records()->pushWindowCalls.size(), 1u);
  }
  // "Ok" again without a turn: the stored window is stored and sent once more.
  ASSERT_TRUE(inspector().tapCellWithText(windowLabel()).isOk());
  platform::RunLoop::main().advance(0.5);
  tap(platform::Strings::localized("Ok"));
  ASSERT_TRUE(sends(2));
  EXPECT_EQ(sent().back(), window("9", "10", "1"));

  // Cancel keeps the turned wheels for the next showing and stores nothing.
  ASSERT_TRUE(inspector().tapCellWithText(windowLabel()).isOk());
  platform::RunLoop::main().advance(0.5);
  pickHours(*screen, 8, 22);
  tap(platform::Strings::localized("Cancel"));
  platform::RunLoop::main().advance(0.5);
  EXPECT_FALSE(screen->isPanelShown());
  EXPECT_EQ(stored(ManageReminderViewController::kBeginKey), 9);
  EXPECT_EQ(records()->pushWindowCalls.size(), 2u);
  ASSERT_TRUE(inspector().tapCellWithText(windowLabel()).isOk());
  platform::RunLoop::main().advance(0.5);
  EXPECT_EQ(screen->pickerView()->selectedRow(0), 8);
  tap(platform::Strings::localized("Ok"));
  ASSERT_TRUE(sends(3));
  EXPECT_EQ(sent().back(), window("8", "22", "1"));
  EXPECT_EQ(stored(ManageReminderViewController::kEndKey), 22);
  EXPECT_TRUE(inspector().byText("8:00-22:00"));
}

TEST_F(ManageReminderTest, SwitchingOffWhileThePanelIsUpTakesThePanelAway) {
  auto screen = open();
  toggle();
  ASSERT_TRUE(sends(1));
  ASSERT_TRUE(inspector().tapCellWithText(windowLabel()).isOk());
  platform::RunLoop::main().advance(0.5);
  ASSERT_TRUE(screen->isPanelShown());
  pickHours(*screen, 7, 8);

  // The lifted list is pulled back down to reach the switch.
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullDown).isOk()) << inspector().render();
  toggle();
  ASSERT_TRUE(sends(2));
  platform::RunLoop::main().advance(0.5);
  EXPECT_FALSE(screen->isPanelShown());
  // Nothing left to confirm: the switch's off is the last word sent, and no window was stored.
  EXPECT_FALSE(inspector().tap(platform::Strings::localized("Ok")).isOk()) << inspector().render();
  EXPECT_TRUE(settled([&] { return !spinnerShown(); }));
  EXPECT_EQ(sent(), (std::vector<Fields>{window("9", "10", "1"), window("9", "10", "0")}));
  EXPECT_EQ(stored(ManageReminderViewController::kBeginKey), 9);
  EXPECT_FALSE(platform::UserDefaults::standard().boolean(ManageReminderViewController::kSwitchKey));
}

TEST_F(ManageReminderTest, ANewerSendCancelsTheOneStillOnItsWay) {
  // The first send would fail, but only once the second has gone out.
  auto failsLate = Scripted::dropConnection();
  failsLate.held = true;
  server->script("addIphoneToken", failsLate, 1);
  auto screen = open();
  toggle();
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  toggle();
  // The scripted answer stands in for the route: only the second call reaches it.
  ASSERT_TRUE(sends(1));
  EXPECT_EQ(requests("addIphoneToken").size(), 2u);
  server->http().releaseHeld();
  // Everything on its way has arrived and run: the older send's failure too, were it still waited for.
  ASSERT_TRUE(platform::testing::settleIo(platform::testing::kHangGuard, &standin::HttpStandin::heldAnywhere));
  EXPECT_FALSE(prompt().has_value()) << "the older send was cancelled: its failure is nobody's news";
  EXPECT_EQ(sent().back(), window("9", "10", "0"));
}

TEST_F(ManageReminderTest, AFailedSendIsToldAndTheSettingStaysAndALeftScreenHearsNothing) {
  server->script("addIphoneToken", Scripted::dropConnection(), 1);
  auto screen = open();
  toggle();
  ASSERT_TRUE(settled([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), platform::Strings::localized("NetworkConnectionFailed"));
  EXPECT_TRUE(platform::UserDefaults::standard().boolean(ManageReminderViewController::kSwitchKey));
  EXPECT_TRUE(inspector().byText("9:00-10:00"));
  promptGone();

  // The screen goes while its send is held: nothing is told, nothing breaks.
  server->script("addIphoneToken", Scripted::heldReply(), 1);
  toggle();
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  services->navigation->pop(false);
  screen.reset();
  server->http().releaseHeld();
  platform::RunLoop::main().runUntilIdle();
  platform::RunLoop::main().advance(1);
  EXPECT_FALSE(prompt());
  EXPECT_FALSE(platform::UserDefaults::standard().boolean(ManageReminderViewController::kSwitchKey));
}

}  // namespace
}  // namespace nvx
