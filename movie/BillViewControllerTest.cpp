#include "movie/BillViewController.h"

#include <gtest/gtest.h>

#include "movie/testing/MovieScreenFixture.h"
#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

class BillViewControllerTest : public testing::MovieScreenFixture {
 protected:
  // The pay button's answer: whether it prompted for the number.
  bool payPrompts(BillViewController& bill) {
    platform::ui::Hud::hideAll(*services->mainWindow, false);
    EXPECT_TRUE(inspector().tap(BillViewController::kPayTitle).isOk());
    const auto shown = prompt();
    if (shown) {
      EXPECT_EQ(*shown, platform::Strings::localized("Error_EnterMobileNumber"));
    }
    return shown.has_value();
  }
};

TEST_F(BillViewControllerTest, OnlyAMobileNumberPassesAndNothingIsPaid) {
  auto bill = std::make_shared<BillViewController>();
  services->navigation->push(bill, false);
  auto& field = *bill->phoneNumTextField();

  // The page slides up while the number is typed and back to where it rested after.
  const double rest = bill->view()->frame().y;
  ASSERT_TRUE(field.becomeFirstResponder());
  EXPECT_EQ(bill->view()->frame().y, rest + BillViewController::kEditingY);
  field.resignFirstResponder();
  EXPECT_EQ(bill->view()->frame().y, rest);

  // Eleven digits end the editing by themselves; the number passes, and nothing is sent.
  ASSERT_TRUE(inspector().type(BillViewController::kPhonePlaceholder, "13800000000").isOk());
  EXPECT_EQ(bill->phone(), "13800000000");
  EXPECT_EQ(bill->view()->frame().y, rest);
  EXPECT_FALSE(payPrompts(*bill));

  // Editing again clears the number: paying while the field is edited fails the check.
  ASSERT_TRUE(inspector().type(BillViewController::kPhonePlaceholder, "").isOk());
  EXPECT_EQ(bill->phone(), "");
  EXPECT_TRUE(payPrompts(*bill));

  // Ten digits, and a number that does not begin with 1 (the field takes none of it).
  for (const char* typed : {"1380000000", "23800000000"}) {
    SCOPED_TRACE(typed);
    field.setText("");
    platform::ui::Hud::hideAll(*services->mainWindow, false);
    auto typedIn = inspector().type(BillViewController::kPhonePlaceholder, typed);
    ASSERT_TRUE(typedIn.isOk()) << typedIn.message();
    field.resignFirstResponder();
    EXPECT_TRUE(payPrompts(*bill));
  }
  EXPECT_FALSE(server->lastVerdict("queryTrans"));
  EXPECT_FALSE(server->lastVerdict("commitTransaction"));
}

}  // namespace
}  // namespace nvx
