// The home tables as the application services give them to the receipt's way back: a business
// code's screen class and the title of the box that opens a screen class.
#include <gtest/gtest.h>

#include "client/NVXAppDelegate.h"
#include "home/HomeDataUtil.h"

namespace nvx {
namespace {

TEST(NVXAppDelegateHomeTablesTest, BusinessCodeLeadsToItsBoxTitle) {
  auto delegate = std::make_shared<NVXAppDelegate>();
  HomeNavigation& services = *delegate;
  EXPECT_EQ(services.businessClassOfCode("M20020"), "MobileRechargeViewController");
  EXPECT_EQ(services.boxTitleOfScreenClass("MobileRechargeViewController"), HomeDataUtil::title("MobileRecharge"));
  EXPECT_EQ(services.businessClassOfCode("X00000"), std::nullopt);
  EXPECT_EQ(services.boxTitleOfScreenClass("NoSuchViewController"), std::nullopt);
}

// The table the mall's pages open businesses by differs from the catalogue: the empty code is
// the instalments, credit-card repayment its own screen, and car rental has a code.
TEST(NVXAppDelegateHomeTablesTest, TheMallPagesTableIsTheMessageCentres) {
  auto delegate = std::make_shared<NVXAppDelegate>();
  HomeNavigation& services = *delegate;
  EXPECT_EQ(services.relationClassOfCode(""), "InstalmentViewController");
  EXPECT_EQ(services.relationClassOfCode("M50001"), "CreditCardRepaymentViewController");
  EXPECT_EQ(services.relationClassOfCode("ZuCheFuWu"), "SZRentCarViewContrllerViewController");
  EXPECT_EQ(services.relationClassOfCode("16L"), std::nullopt);
}

}  // namespace
}  // namespace nvx
