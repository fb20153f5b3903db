// Test-only: the chase plans' and announcements' screens on the lottery screen fixture: the
// folder's screens registered, a lottery user logged in, the device in the server's time zone
// (Asia/Shanghai), and a screen presented modally over the host in a lottery navigation stack,
// as the account and the hall present them.
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/shell/ScreenRegistry.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "lottery/schemes/SchemeScreens.h"
#include "platform/foundation/Calendar.h"
#include "platform/net/HostTable.h"
#include "standin/PageStandin.h"
#include "standin/lottery/LotteryChaseRoutes.h"

namespace nvx::lottery::schemes::testing {

class ChaseScreenFixture : public lottery::testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    schemes::registerScreens();
    zone_ = platform::calendar::timeZone();
    ASSERT_TRUE(platform::calendar::setTimeZone("Asia/Shanghai"));
    StaticVariable::shared().setUid("70001");
  }
  void TearDown() override {
    platform::calendar::setTimeZone(zone_);
    LotteryScreenFixture::TearDown();
  }
  // The screen registered under the class name, presented; its first load not waited for.
  template <class Screen>
  std::shared_ptr<Screen> open() {
    auto screen = std::dynamic_pointer_cast<Screen>(ScreenRegistry::shared().create(Screen::kClassName));
    EXPECT_TRUE(screen);
    if (screen) host->home->presentModal(lotteryNavigation(screen), false);
    return screen;
  }
  standin::lottery::ChaseBook& book() { return *server->currentScript().chaseBook; }
  // The notices' own pages as the simulated world serves them: a page stand-in started with the
  // default announcements' pages, and the notices' host mapped to it in the phone's name service
  // (the world's part: stand-ins only serve). Nothing when it cannot start.
  std::unique_ptr<standin::PageStandin> startNoticePages() {
    auto pages = std::make_unique<standin::PageStandin>();
    if (auto started = pages->start(); !started) {
      ADD_FAILURE() << "page stand-in: " << started.message();
      return nullptr;
    }
    standin::lottery::serveAnnouncementPages(*pages);
    if (auto routed = platform::net::HostTable::current().route(std::string(standin::lottery::kNoticeHost), 80,
                                                                "127.0.0.1", pages->http().port());
        !routed) {
      ADD_FAILURE() << "the notices' host: " << routed.message();
      return nullptr;
    }
    return pages;
  }

 private:
  std::string zone_;
};

}  // namespace nvx::lottery::schemes::testing
