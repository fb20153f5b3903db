// The transfer mode chooser in its modal box: the rows a bank's flags give, the first mode
// checked, the fee row, the code handed back, and a second box in place of the first.
#include <gtest/gtest.h>

#include "platform/foundation/Strings.h"
#include "platform/ui/TableViewCell.h"
#include "transfer/ChooseTransferMode.h"
#include "transfer/testing/TransferTestFixture.h"

namespace nvx {
namespace {

using platform::Strings;

// Keeps each code handed back, in order, so a test can check both the value and that Save reported
// exactly once. A save without a mode is recorded as an empty optional.
class RecordingModeDelegate : public ChooseTransferModeDelegate {
 public:
  void chooseTransferMode(ChooseTransferMode&, const std::optional<std::string>& code) override { codes.push_back(code); }
  std::vector<std::optional<std::string>> codes;
};

class ChooseTransferModeTest : public testing::TransferTestFixture {
 protected:
  // Opens a chooser and waits for its first box. The check is a non-fatal EXPECT because the
  // helper returns a value, which gtest's ASSERT macros do not allow; a test therefore runs on
  // even if no box came.
  std::shared_ptr<ChooseTransferMode> show(const std::string& bankCode, int64_t fen) {
    auto chooser = ChooseTransferMode::initWithBankCode(bankCode, fen);
    chooser->setDelegate(delegate);
    chooser->showView();
    EXPECT_TRUE(pump([&] { return chooser->alert() != nullptr; }, 5));
    return chooser;
  }
  // The fixture owns the delegate, since the chooser holds it only weakly and would otherwise find
  // nobody to report to.
  std::shared_ptr<RecordingModeDelegate> delegate = std::make_shared<RecordingModeDelegate>();
};

TEST_F(ChooseTransferModeTest, ABanksModesAreOfferedTheFirstCheckedAndItsCodeSaved) {
  {
    // A bank with the batch and payment modes only.
    auto lock = server->lock();
    // The common flag is "0", so the first row is batch; this tells the row index apart from the
    // rule index. The lock is released at the end of the block, before the chooser sends its
    // query.
    transferState().banks.push_back(platform::Json::object({{"bankname", "诺维萨二号银行"}, {"bankcode", "09980000"},
                                                            {"batchflag", "1"}, {"paymentflag", "1"}, {"commonflag", "0"}}));
  }
  auto chooser = show("09980000", 1000000);
  auto request = lastRequestTo("getBankListForPay");
  ASSERT_TRUE(request);
  // The chooser passes M50011 as its business id; the request is expected to carry it with the
  // suffix _1.
  EXPECT_NE(request->query.find("bankCode=09980000&busId=M50011_1"), std::string::npos);
  EXPECT_EQ(chooser->modes(), (std::vector<int>{11, 12}));
  EXPECT_EQ(chooser->transferMode(), 11);
  // Rules by position: batch is the second rule, payment the third.
  EXPECT_TRUE(inspector().byText("次日到账"));
  EXPECT_TRUE(inspector().byText("实时到账"));
  const std::string fee = Strings::localized("Fee") + " : ";
  // The amount is 1000000 fen, that is 10000.00; the batch rule charges 8.00 for it and the
  // payment rule, checked further down, 15.00.
  EXPECT_EQ(chooser->feeText(), fee + "8.00");
  // The fee row changes nothing.
  ASSERT_TRUE(inspector().tapCellWithText(fee + "8.00").isOk());
  EXPECT_EQ(chooser->transferMode(), 11);
  ASSERT_TRUE(inspector().tapCellWithText("实时到账").isOk());
  EXPECT_EQ(chooser->transferMode(), 12);
  EXPECT_EQ(chooser->feeText(), fee + "15.00");
  ASSERT_TRUE(inspector().tap(Strings::localized("Save")).isOk());
  ASSERT_EQ(delegate->codes.size(), 1u);
  // Payment is the second row here, yet its code is "3": the code comes from the mode, not from
  // the row.
  EXPECT_EQ(delegate->codes[0], "3");
}

TEST_F(ChooseTransferModeTest, SavedWithoutATapTheFirstModeIsSentAndTheMinimumShowsExactly) {
  // 2000.00 x 0.001 is exactly the common rule's minimum.
  auto chooser = show("01050000", 200000);
  EXPECT_EQ(chooser->transferMode(), 10);
  EXPECT_EQ(chooser->feeText(), Strings::localized("Fee") + " : 2.00");
  // Calling save directly shows that drawTableView has already chosen the first mode, without any
  // tap.
  chooser->save();
  ASSERT_EQ(delegate->codes.size(), 1u);
  EXPECT_EQ(delegate->codes[0], "1");
}

TEST_F(ChooseTransferModeTest, ASecondBoxClosesTheFirstAndABankWithoutModesSendsNothing) {
  auto chooser = show("01050000", 100);
  auto first = chooser->alert();
  // The bank and the rules are still set from the first box, so this redraws without a new query.
  chooser->drawTableView();
  settle();
  EXPECT_NE(chooser->alert(), first);
  EXPECT_FALSE(first->superview());

  // A default BankInfos has no flag set. The rules stay loaded, so the empty fee text checked
  // below comes from the missing mode and not from missing rules.
  auto none = std::make_shared<BankInfos>();
  chooser->setBankInfos(none);
  chooser->drawTableView();
  settle();
  EXPECT_TRUE(chooser->modes().empty());
  // Its one row is checked and shows no fee.
  const auto box = chooser->alert();
  // Only cells inside the new box are counted, so those of other tables on the screen cannot
  // affect the result.
  auto table = inspector().findAll([&box](const platform::ui::View& v) {
    return dynamic_cast<const platform::ui::TableViewCell*>(&v) != nullptr && v.isDescendantOf(*box);
  });
  ASSERT_EQ(table.size(), 1u);
  auto cell = std::static_pointer_cast<platform::ui::TableViewCell>(table[0]);
  EXPECT_EQ(cell->accessoryType(), platform::ui::TableViewCellAccessoryType::Checkmark);
  EXPECT_EQ(cell->textLabel()->text(), "");
  EXPECT_FALSE(inspector().containingText(Strings::localized("Fee")));
  chooser->save();
  // One entry in all: replacing the two earlier boxes reported nothing to the delegate.
  ASSERT_EQ(delegate->codes.size(), 1u);
  EXPECT_FALSE(delegate->codes[0]);
}

TEST_F(ChooseTransferModeTest, EachBankOfTheReplyGetsItsFeeQueryAndBoxAndTheLastStands) {
  {
    auto lock = server->lock();
    // Both entries share one bank code, so a single query returns two banks with different modes.
    transferState().banks.push_back(platform::Json::object({{"bankname", "诺维萨二号银行"}, {"bankcode", "09980000"},
                                                            {"commonflag", "1"}}));
    transferState().banks.push_back(platform::Json::object({{"bankname", "诺维萨二号银行"}, {"bankcode", "09980000"},
                                                            {"batchflag", "1"}, {"paymentflag", "1"}}));
  }
  auto chooser = show("09980000", 1000000);
  // The second bank's box follows the first one's.
  EXPECT_TRUE(pump([&] { return calls("getFee") == 2 && !spinnerShown(); }, 5));
  // These are the second bank's modes; the first bank's would be {10}. The count below shows that
  // its box has gone too.
  EXPECT_EQ(chooser->modes(), (std::vector<int>{11, 12}));
  EXPECT_EQ(inspector().findAll([](const platform::ui::View& v) {
    return dynamic_cast<const AlertTableViewController*>(&v) != nullptr;
  }).size(), 1u);
}

}  // namespace
}  // namespace nvx
