/*
 * Opens the purchase page for three pairs of server base and uid and compares the address that
 * reached the URL opener with the expected one. Base and uid live in shared objects, so each case
 * sets both before the call.
 */
#include "lottery/core/LotteryPayOrder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/StaticVariable.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {
namespace {

class BetList : public platform::ui::ViewController {
 public:
  std::string className() const override { return "BetList"; }
};

// The purchase page is on the configured server, port kept, over https; the uid is one query value
// whatever it holds.
TEST(LotteryPayOrderTest, ThePurchasePageKeepsThePortAndEscapesTheUid) {
  // In turn: a port that is kept, a trailing slash that must not double, and an http base without
  // a uid, which gives https and an empty value.
  const struct {
    const char* base;
    std::optional<std::string> uid;
    const char* page;
  } cases[] = {
      {"https://127.0.0.1:4443", "70001", "https://127.0.0.1:4443/360/iosWeb?go=buy&uid=70001"},
      {"https://lottery.example/", "7 0&go=x#1", "https://lottery.example/360/iosWeb?go=buy&uid=7%200%26go%3Dx%231"},
      {"http://127.0.0.1:8080", std::nullopt, "https://127.0.0.1:8080/360/iosWeb?go=buy&uid="},
  };
  auto from = std::make_shared<BetList>();
  for (const auto& c : cases) {
    LotteryServerConfig::current().setBase(c.base);
    StaticVariable::shared().setUid(c.uid);
    openLotteryPurchasePage(*from);
    // The address just opened is the last in the list.
    const auto opened = platform::UrlOpener::shared().opened();
    ASSERT_FALSE(opened.empty()) << c.base;
    EXPECT_EQ(opened.back(), c.page) << c.base;
  }
}

}  // namespace
}  // namespace nvx::lottery
