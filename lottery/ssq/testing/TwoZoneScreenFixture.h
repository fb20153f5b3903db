// Test-only: the two-zone games' screens from the hall to a paid order, on the lottery screen
// fixture with a recording multi-pay screen: the picker the hall opens for the game's style, its
// balls tapped, picks confirmed into the bet list, the multiple and chase set on the list's panel
// and "确认购买" paid up to the order's reply.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "lottery/core/BuyTicketViewController.h"
#include "lottery/core/TabBarController.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "lottery/core/testing/RecordingLotteryPayScreen.h"
#include "lottery/ssq/ColorBallBuyController.h"
#include "lottery/ssq/ColorBallViewController.h"

namespace nvx::lottery::testing {

template <class Picker, class List, int HallStyle>
class TwoZoneScreenFixture : public LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    RecordingLotteryPayScreen::registerInto(payScreens);
  }

  // From the hall (the lottery entered once), the picking screen with its chaseable periods read.
  std::shared_ptr<Picker> openPicker() {
    if (!root) {
      root = enter();
      EXPECT_TRUE(answered(1505, 1));
      EXPECT_TRUE(answered(1301, 1));
    }
    const size_t asked = server->messages(1336).size();
    if (root) root->buyTicketController()->pushLotteryViewControllerWithLotteryStyle(HallStyle);
    EXPECT_TRUE(answered(1336, asked + 1));
    settle();
    return std::dynamic_pointer_cast<Picker>(top());
  }
  void tapBalls(ssq::ColorBallViewController& screen, std::initializer_list<int> front, std::initializer_list<int> back) {
    for (int n : front) ASSERT_TRUE(inspector().tapControl(*screen.redButton(n - 1)).isOk()) << n;
    for (int n : back) ASSERT_TRUE(inspector().tapControl(*screen.blueButton(n - 1)).isOk()) << n;
  }
  // Picks and confirms: the bet list comes.
  std::shared_ptr<List> addBet(ssq::ColorBallViewController& screen, std::initializer_list<int> front,
                               std::initializer_list<int> back) {
    tapBalls(screen, front, back);
    screen.addRedBlue();
    settle();
    return std::dynamic_pointer_cast<List>(top());
  }
  // Multiple and chase through the list's panel.
  void setMultipleAndChase(ssq::ColorBallBuyController& list, int multiple, int chase) {
    list.popPicker();
    ASSERT_TRUE(inspector().pick(*list.picker(), 0, multiple - 1).isOk());
    ASSERT_TRUE(inspector().pick(*list.picker(), 1, chase).isOk());
    settle();
    tap("确定");
    settle();
  }
  // "确认购买" up to the paid hand-back, the list's login and the order's reply; again: the list's
  // last order is in doubt, and the user confirms that the same bets are to be bought again.
  void buyAndPay(ssq::ColorBallBuyController& list, const std::string& series = "000001", bool again = false) {
    const size_t orders = server->messages(1524).size();
    const size_t logins = server->messages(1505).size();
    list.addRedBlue();
    settle();
    if (again) {
      ASSERT_TRUE(inspector().answerAlert(BetListController::kRepeatOrderButton).isOk()) << alertText();
      settle();
    }
    ASSERT_FALSE(payScreens.empty());
    ASSERT_EQ(top(), payScreens.back()) << alertText();
    payScreens.back()->pay(series);
    EXPECT_TRUE(answered(1505, logins + 1));
    answered(1524, orders + 1);
    settle();
  }

  std::shared_ptr<TabBarController> root;
  std::vector<std::shared_ptr<RecordingLotteryPayScreen>> payScreens;
};

}  // namespace nvx::lottery::testing
