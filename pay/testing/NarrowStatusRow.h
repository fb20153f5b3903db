// Test-only: the card-status row of a screen that pays in sections, narrower than the swipe
// screen's.
#pragma once
#include <gtest/gtest.h>

#include "pay/CardSwipeStatusView.h"

namespace nvx::testing {

// 264 points wide, its swipe-again button at x 196 and its card animation (up once the reader
// waits for a card) at x 180: nothing sticks out of the row.
inline void expectNarrowStatusRow(const CardSwipeStatusView& row) {
  ASSERT_TRUE(row.swipeAnimationView());
  EXPECT_EQ(row.frame().width, 264);
  EXPECT_EQ(row.afreshSwipeButton()->frame().x, 196);
  EXPECT_EQ(row.swipeAnimationView()->frame().x, 180);
  for (const auto& view : row.subviews()) {
    EXPECT_LE(view->frame().x + view->frame().width, row.frame().width) << view->kind();
  }
}

}  // namespace nvx::testing
