// The fines' record rows and their tab control, as a user taps them.
#include "traffic/TVDetailDisplayView.h"

#include <gtest/gtest.h>

#include "traffic/TVSegmentControl.h"

namespace nvx {
namespace {

// Records what the rows report. A tick is stored with the row's index, so a test has to call
// setIndex() before tapping to tell rows apart.
struct Ticks : TVDetailDisplayViewDelegate {
  std::vector<std::pair<int, bool>> ticks;
  int defaults = 0;
  std::vector<std::string> edited;
  void didTVDetailDisplayViewChecked(TVDetailDisplayView& view, bool checked) override {
    ticks.emplace_back(view.currentIndex(), checked);
  }
  void didDefaultEmailButtonChecked(TVDetailDisplayView&, bool) override { ++defaults; }
  void didEmainEditButtonClicked(TVDetailDisplayView&, const MailAddress& address) override {
    edited.push_back(address.id);
  }
};

// Builds a record whose city and service charge are left unset; the tests vary just the status
// number and the decision number, the two fields that change the layout or the tick button.
Violation violation(std::string dealID, std::string decision = {}) {
  Violation v;
  v.violationTime = "2026-11-02 08:30";
  v.violationRoad = "环城路";
  v.regulationName = "违反禁令标志";
  v.fineAmount = "200";
  v.porint = "3";
  v.dealID = std::move(dealID);
  v.violationSN = std::move(decision);
  return v;
}

// One delegate serves all five rows, so a report from any unpayable row would show up in the final
// list. "01" checks that the status is compared as text and not as a number. Two taps bring the
// payable row back to unticked, leaving exactly one true and one false, both with index 2.
TEST(TVDetailDisplayViewTest, OnlyAPayableViolationTicksAndEachTickIsReported) {
  auto delegate = std::make_shared<Ticks>();
  for (const auto& [dealID, payable] : {std::pair{"1", true}, std::pair{"0", false}, std::pair{"4", false},
                                        std::pair{"", false}, std::pair{"01", false}}) {
    auto row = TVDetailDisplayView::initWithInfo(violation(dealID));
    row->setIndex(2);
    row->setDelegate(delegate);
    EXPECT_EQ(row->isPayable(), payable) << dealID;
    EXPECT_EQ(row->checkButton()->isEnabled(), payable) << dealID;
    EXPECT_FALSE(row->isChecked());
    row->checkButton()->tap();
    row->checkButton()->tap();
    EXPECT_FALSE(row->isChecked()) << dealID;
  }
  EXPECT_EQ(delegate->ticks, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}}));
}

// Heights stand in for the content here: a decision number must make the row higher, while "null"
// must give the same height as none. Status 6 is the gap in the order table, between the known 5
// and 7.
TEST(TVDetailDisplayViewTest, ADecisionNumberAddsItsBlockAndStatusesOutsideTheTableShowNothing) {
  const double plain = TVDetailDisplayView::heightForInfo(violation("1"));
  EXPECT_GT(TVDetailDisplayView::heightForInfo(violation("1", "4401001234567890")), plain);
  for (const char* none : {"", "null"}) EXPECT_EQ(TVDetailDisplayView::heightForInfo(violation("1", none)), plain);
  EXPECT_EQ(TVDetailDisplayView::dealStatusText("5"), "");
  EXPECT_EQ(TVDetailDisplayView::dealStatusText(""), "");
  EXPECT_NE(TVDetailDisplayView::dealStatusText("1"), "");
  EXPECT_EQ(TVDetailDisplayView::orderStatusText("6"), "");
  EXPECT_NE(TVDetailDisplayView::orderStatusText("7"), "");
}

// The 30 is the step of one text line in the order layout, so this fails if the height and the
// lines drawn drift apart.
TEST(TVDetailDisplayViewTest, AnUnpaidOrdersViolationShowsItsStatusLine) {
  FineOrderViolation v;
  v.dealResult = "1";
  EXPECT_EQ(TVDetailDisplayView::heightForMyOrders(v, true), TVDetailDisplayView::heightForMyOrders(v, false) + 30);
}

// The second tap meets an address already chosen, so the count stays at 1. The row holds its
// delegate weakly, and the local shared pointer keeps it alive for the taps.
TEST(TVDetailDisplayViewTest, AnAddressIsChosenOnceAndItsEditButtonNamesIt) {
  auto delegate = std::make_shared<Ticks>();
  MailAddress address;
  address.id = "7";
  auto row = TVDetailDisplayView::initWithFrameForEmail({}, address);
  row->setDelegate(delegate);
  row->defaultButton()->tap();
  row->defaultButton()->tap();
  EXPECT_TRUE(row->isDefaultEmailChecked());
  EXPECT_EQ(delegate->defaults, 1);
  row->editButton()->tap();
  EXPECT_EQ(delegate->edited, std::vector<std::string>{"7"});
}

// The control starts on the left half, so the first tap runs nothing, and neither does the second
// tap on the right. Of four taps two run an action, and the index ends at 0.
TEST(TVSegmentControlTest, OnlyTheOtherHalfRunsItsAction) {
  std::vector<char> ran;
  auto control = TVSegmentControl::initwithTarget([&] { ran.push_back('L'); }, [&] { ran.push_back('R'); }, "a", "b");
  control->leftButton()->tap();
  control->rightButton()->tap();
  control->rightButton()->tap();
  control->leftButton()->tap();
  EXPECT_EQ(ran, (std::vector<char>{'R', 'L'}));
  EXPECT_EQ(control->currentIndex(), 0);
}

}  // namespace
}  // namespace nvx
