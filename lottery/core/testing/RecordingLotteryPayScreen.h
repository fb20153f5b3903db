// Test-only: a multi-pay screen that records the lottery payment a bet list states and, when the
// test pays, leaves and hands back the signed wallet fields as the real screen does.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/shell/LotteryPayScreen.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery::testing {

class RecordingLotteryPayScreen : public NamedLotteryTestScreen, public LotteryPayScreen {
 public:
  RecordingLotteryPayScreen() : NamedLotteryTestScreen(LotteryPayScreen::kClassName) {}
  void setLotteryPayment(const LotteryPayment& p, std::weak_ptr<LotteryPayDelegate> d) override {
    payment = p;
    delegate = std::move(d);
  }
  // The user pays: the screen leaves and hands back the signed wallet fields.
  void pay(const std::string& series) {
    char amount[16];
    std::snprintf(amount, sizeof amount, "%012lld", static_cast<long long>(payment.amountFen));
    std::vector<platform::net::PostField> fields{
        {"busid", payment.busid}, {"termid", "V000000000000042"}, {"pinkey", ""},  {"amount", amount},
        {"type", "ZX"},           {"series", series},             {"tdtm", "261212200000"}, {"pan", ""},
        {"pan2", ""},             {"giftno", ""},                 {"famount", ""},  {"mac", "0A1B2C3D"},
        {"rnd", "00112233445566AA"}, {"ver", "28"},               {"custid", "42"}, {"custlev", "1"}};
    if (auto navigation = navigationController()) navigation->pop(false);
    if (auto d = delegate.lock()) d->confirmWithDictionary(fields);
  }
  // Registers the screen as "NVXMultPayViewController"; every one made is kept in made.
  static void registerInto(std::vector<std::shared_ptr<RecordingLotteryPayScreen>>& made) {
    ScreenRegistry::shared().add(LotteryPayScreen::kClassName, [&made] {
      auto screen = std::make_shared<RecordingLotteryPayScreen>();
      made.push_back(screen);
      return screen;
    });
  }

  LotteryPayment payment;
  std::weak_ptr<LotteryPayDelegate> delegate;
};

}  // namespace nvx::lottery::testing
