// Test-only: the football screens on the lottery screen fixture, with the device in the lottery's
// time zone (end-of-sales times and weekdays are read there), and the zone alone for tests
// without screens.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "lottery/core/testing/LotteryScreenFixture.h"
#include "lottery/football/FootballScreens.h"
#include "platform/foundation/Calendar.h"

namespace nvx::lottery::football::testing {

// Asia/Shanghai while it lives; the zone before it afterwards.
class ShanghaiTime {
 public:
  ShanghaiTime() : zone_(platform::calendar::timeZone()) { EXPECT_TRUE(platform::calendar::setTimeZone("Asia/Shanghai")); }
  ~ShanghaiTime() { platform::calendar::setTimeZone(zone_); }
  ShanghaiTime(const ShanghaiTime&) = delete;
  ShanghaiTime& operator=(const ShanghaiTime&) = delete;

 private:
  std::string zone_;
};

class FootballScreenFixture : public lottery::testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    football::registerScreens();
  }

  ShanghaiTime shanghai_;
};

}  // namespace nvx::lottery::football::testing
