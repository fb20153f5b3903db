// The fines' screens read their replies themselves: an expired login comes over the screen that
// sent the request, "1012" as the login screen at once (no re-login alert), "1023" as one re-login
// alert with the server's own words; and the screen says nothing more of it.
#include <gtest/gtest.h>

#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "standin/ServiceRefusals.h"
#include "traffic/TVMyOrdersViewController.h"
#include "traffic/testing/TrafficTestFixture.h"

namespace nvx {
namespace {

using platform::Strings;
using platform::ui::AlertView;

class TrafficExpiryRoadTest : public testing::TrafficTestFixture {};

TEST_F(TrafficExpiryRoadTest, AnExpiredLoginOfTheOrderListComesOverTheOrders) {
  recordLogins();
  for (const char* code : {"1012", "1023"}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(standin::refuseNext(*server, "getMyJFOrderInfo", code, "会话已过期请重新登录").isOk());
    const size_t loginsBefore = logins.size();
    auto orders = show(std::make_shared<TVMyOrdersViewController>());
    ASSERT_TRUE(await([&] {
      settle(0.5);
      return logins.size() > loginsBefore || AlertView::top() != nullptr;
    })) << callLog();
    if (std::string_view(code) == "1012") {
      EXPECT_EQ(AlertView::top(), nullptr) << "no re-login alert: the login screen comes at once";
      ASSERT_EQ(logins.size(), loginsBefore + 1);
      EXPECT_EQ(top(), logins.back());
      const auto stack = services->navigation->stack();
      ASSERT_GE(stack.size(), 2u);
      EXPECT_EQ(stack[stack.size() - 2], orders) << "over the orders";
    } else {
      ASSERT_TRUE(AlertView::top());
      EXPECT_EQ(AlertView::top()->message(), "会话已过期请重新登录");
      EXPECT_EQ(top(), orders);
    }
    EXPECT_NE(prompt(), Strings::localized("NetworkConnectionFailed"));
    AlertView::dismissAll();
    services->navigation->popToRoot(false);
    settle(3);
  }
}

}  // namespace
}  // namespace nvx
