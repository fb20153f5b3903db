#include <gtest/gtest.h>

#include <algorithm>

#include "app/ui/LoadingActivityView.h"
#include "core/shell/HomeNavigation.h"
#include "wallet/ChooseRedPageViewController.h"
#include "wallet/RedPageInfoViewController.h"
#include "wallet/testing/WalletScreenFixture.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

// The count is how many of this packet are held, and so how many rows its section has in the
// chooser. The name is built from p.giftId because id has been moved from by then.
RedPacketItemEntity packet(std::string id, int64_t fen, int count, bool mergeable) {
  RedPacketItemEntity p;
  p.giftId = std::move(id);
  p.giftName = "红包" + p.giftId;
  p.facePriceFen = fen;
  p.giftNum = count;
  p.isMergeable = mergeable;
  p.isUsable = true;
  return p;
}

// Counts the calls without changing any screen, so a test can tell that a packet led to the common
// page.
class RecordingHome : public HomeNavigation {
 public:
  void selectedCommonView() override { ++commonViews; }
  int commonViews = 0;
};

class RedPacketTest : public testing::WalletScreenFixture {
 protected:
  // The total starts at -1, which no choice adds up to, so a callback that never ran differs from
  // one that handed back 0.
  struct Chosen {
    int calls = 0;
    int64_t totalFen = -1;
    std::vector<std::string> ids;
  };
  // Sets everything before the screen is shown, then waits until the limit of two packets has
  // arrived; until that reply validMaxCount() is 0. The callback captures the fixture, which
  // therefore has to outlive the chooser's use of it.
  std::shared_ptr<ChooseRedPageViewController> openChooser(std::vector<RedPacketItemEntity> items, int64_t maxFen) {
    auto chooser = ChooseRedPageViewController::create();
    chooser->setRedPageArray(std::move(items));
    chooser->setIndexPathMap(marks);
    chooser->setValidMaxAmount(maxFen);
    chooser->setChoosenExecutor([this](int64_t total, std::vector<std::string> ids) {
      ++chosen.calls;
      chosen.totalFen = total;
      chosen.ids = std::move(ids);
    });
    show(chooser);
    EXPECT_TRUE(await([&] {
      settle(0);
      return chooser->validMaxCount() == 2;
    })) << callLog();
    return chooser;
  }
  // A check box tapped: the prompt it gave, if any (and the prompt gone after).
  std::optional<std::string> choose(ChooseRedPageViewController& chooser, int section, int row) {
    // The row is brought into view and drawn first, so that its check box is there to be found by
    // tag.
    chooser.redTableView()->scrollToRow({section, row}, platform::ui::TableViewScrollPosition::Middle, false);
    inspector().render();
    // The tag is the base plus keyOf(section, row), the same key that marks uses.
    auto status = inspector().tapTag(ChooseRedPageViewController::kCheckTagBase +
                                     ChooseRedPageViewController::keyOf(section, row));
    EXPECT_TRUE(status.isOk()) << status.message() << inspector().render();
    // Read before the wait: after it the prompt is gone, and without the wait it could be taken
    // for the next tap's.
    auto shown = prompt();
    settle(2.5);
    return shown;
  }
  // Takes the list's type, so the chooser can be passed as well. A failed ASSERT here returns from
  // this helper only; the calling test goes on.
  void tapRow(RedPageInfoViewController& list, int section) {
    list.redTableView()->scrollToRow({section, 0}, platform::ui::TableViewScrollPosition::Middle, false);
    inspector().render();
    auto status = inspector().tapCell(section, 0);
    ASSERT_TRUE(status.isOk()) << status.message();
  }
  // Shared with the chooser, so the marks are still readable after that screen has gone.
  std::shared_ptr<std::map<int, bool>> marks = std::make_shared<std::map<int, bool>>();
  Chosen chosen;
};

TEST_F(RedPacketTest, TheChoiceKeepsTheCountTheMergeRulesAndTheAmount) {
  const std::string none;
  // The ceiling is 10.00 and the count limit two. A is held twice, B cannot be merged, and E is
  // held zero times.
  auto chooser = openChooser({packet("A", 600, 2, true), packet("B", 100, 1, false), packet("C", 10, 1, true),
                              packet("D", 20, 1, true), packet("E", 500, 0, true)},
                             1000);
  // One row per packet held; none for a packet held zero times.
  EXPECT_EQ(chooser->redTableView()->numberOfRows(0), 2);
  EXPECT_EQ(chooser->redTableView()->numberOfRows(4), 0);

  EXPECT_EQ(choose(*chooser, 0, 0), std::nullopt);                                      // A: 6.00
  // Two packets are within the count, so the amount alone refuses this one.
  EXPECT_EQ(choose(*chooser, 0, 1), ChooseRedPageViewController::kOverAmount);           // 12.00 > 10.00
  EXPECT_EQ(choose(*chooser, 2, 0), std::nullopt);                                      // C: 6.10
  // A and C stand at 6.10 and D would make 6.30, well under the ceiling, so only the count can
  // refuse it.
  EXPECT_EQ(choose(*chooser, 3, 0), std::optional<std::string>("单笔交易最多支持2个红包"));  // a third
  // A second tap on a chosen box takes it out. This also relies on the refused taps having left
  // the choice as it was.
  EXPECT_EQ(choose(*chooser, 2, 0), std::nullopt);                                      // C out again
  // Only A is chosen, and B would make two packets and 7.00, inside both limits: the merge rule
  // alone refuses.
  EXPECT_EQ(choose(*chooser, 1, 0), ChooseRedPageViewController::kNotMergeable);        // B beside A
  EXPECT_EQ(choose(*chooser, 0, 0), std::nullopt);                                      // A out
  EXPECT_EQ(choose(*chooser, 1, 0), std::nullopt);                                      // B alone
  // The prompt differs from the one above because here the packet already chosen is the one that
  // cannot be merged.
  EXPECT_EQ(choose(*chooser, 2, 0), ChooseRedPageViewController::kChosenNotMergeable);  // anything beside B
  EXPECT_EQ(chooser->tipString(), " 1个    共1.00元");

  // Going back is what hands the choice over.
  tapBack(*chooser);
  settle(1);
  EXPECT_EQ(chosen.calls, 1);
  EXPECT_EQ(chosen.totalFen, 100);
  EXPECT_EQ(chosen.ids, std::vector<std::string>{"B"});
  EXPECT_NE(top(), chooser);
  EXPECT_TRUE((*marks)[ChooseRedPageViewController::keyOf(1, 0)]);  // the caller keeps the marks
}

// Guards against sums in floating yuan: as doubles, 0.1 + 0.2 comes out above 0.3 and would be
// refused, while 10 + 20 fen equals the ceiling of 30 and passes.
TEST_F(RedPacketTest, TheCeilingIsComparedInWholeFen) {
  auto chooser = openChooser({packet("C", 10, 1, true), packet("D", 20, 1, true), packet("F", 1, 1, true)}, 30);
  EXPECT_EQ(choose(*chooser, 0, 0), std::nullopt);
  EXPECT_EQ(choose(*chooser, 1, 0), std::nullopt);  // 0.10 + 0.20 is 0.30, not more
  tapBack(*chooser);
  settle(1);
  EXPECT_EQ(chosen.totalFen, 30);
}

TEST_F(RedPacketTest, WithoutTheCountLimitNothingCanBeChosenAndItsFailureHandsTheChoiceBack) {
  (*marks)[ChooseRedPageViewController::keyOf(0, 0)] = true;
  // Scripted for one call, the chooser's request for the count limit. The mark set above stands
  // for a choice made on an earlier visit.
  server->script("getParameter", Scripted::error("9999", "参数查询失败"), 1);
  // Built by hand, since openChooser would wait for a limit of two that never comes here.
  auto chooser = ChooseRedPageViewController::create();
  chooser->setRedPageArray({packet("A", 600, 1, true)});
  chooser->setIndexPathMap(marks);
  chooser->setValidMaxAmount(1000);
  chooser->setChoosenExecutor([this](int64_t total, std::vector<std::string> ids) {
    ++chosen.calls;
    chosen.totalFen = total;
    chosen.ids = std::move(ids);
  });
  show(chooser);
  EXPECT_EQ(chooser->validMaxCount(), 0);
  ASSERT_TRUE(prompted("参数查询失败"));
  // No back tap follows: after its prompt the screen leaves by itself and hands back the packet
  // marked beforehand, 600 fen.
  settle(1);
  EXPECT_EQ(chosen.calls, 1);
  EXPECT_EQ(chosen.totalFen, 600);
  EXPECT_NE(top(), chooser);
}

TEST_F(RedPacketTest, ATapOnAPacketOpensTheBusinessOfItsScope) {
  auto home = std::make_shared<RecordingHome>();
  registerFeature<HomeNavigation>(home);
  ScreenRegistry::shared().add("MobileRechargeViewController",
                               [] { return std::make_shared<testing::NamedTestScreen>("MobileRechargeViewController"); });
  auto list = RedPageInfoViewController::create();
  // Section 1 has the first id's 0401 but in a shorter id, and section 2 has 9999 in the same
  // place; neither may open anything.
  list->setRedPageArray({packet("GIFT00000401AB", 500, 1, true), packet("SHORT0401", 500, 1, true),
                         packet("GIFT00009999AB", 500, 1, true), packet("GIFT00000000AB", 500, 1, true)});
  show(list);
  for (int section : {1, 2}) {
    tapRow(*list, section);
    settle(1);
    EXPECT_EQ(top(), list) << section;
  }
  tapRow(*list, 0);
  settle(1);
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->className(), "MobileRechargeViewController");
  services->navigation->pop(false);
  settle(1);
  ASSERT_EQ(top(), list);
  // A packet for any business leads to the home screen's common page, seen: the stack goes back
  // to its root.
  const size_t below = services->navigation->stack().size() - 1;
  // With at least one screen under the list, below is 1 or more and the expected stack size is 1,
  // the root alone.
  tapRow(*list, 3);
  settle(1);
  EXPECT_EQ(home->commonViews, 1);
  EXPECT_EQ(services->navigation->stack().size(), std::min<size_t>(below, 1)) << "the list stayed over the home";

  // Only an empty list shows its picture.
  EXPECT_TRUE(list->noRecordImg()->isHidden());
  services->navigation->popToRoot(false);
  // No packets are set, so this list is empty from the start.
  auto empty = show(RedPageInfoViewController::create());
  EXPECT_FALSE(empty->noRecordImg()->isHidden());
}

// Choosing is a step of a payment: a tap on a packet's row (not its check box) neither chooses it
// nor leaves for the packet's business, so the payment and its choice stay where they were.
TEST_F(RedPacketTest, ARowOfTheChoiceOpensNothingAndChoosesNothing) {
  // Both destinations are registered as in the test before, so a row that did lead away would be
  // seen as another top screen or a counted call.
  auto home = std::make_shared<RecordingHome>();
  registerFeature<HomeNavigation>(home);
  ScreenRegistry::shared().add("MobileRechargeViewController",
                               [] { return std::make_shared<testing::NamedTestScreen>("MobileRechargeViewController"); });
  // The two ids that opened a business and the common page from the plain list.
  auto chooser = openChooser({packet("GIFT00000401AB", 500, 1, true), packet("GIFT00000000AB", 100, 1, true)}, 1000);
  for (int section : {0, 1}) {
    tapRow(*chooser, section);
    settle(1);
    ASSERT_EQ(top().get(), chooser.get()) << section;
  }
  EXPECT_EQ(home->commonViews, 0);
  EXPECT_EQ(chooser->tipString(), " 0个    共0.00元");
  EXPECT_EQ(chosen.calls, 0);
}

TEST_F(RedPacketTest, TheListAsksForTheNextPageOnlyAfterAFullOneAndTheChooserNever) {
  signInVirtual();
  {
    // The inner scope releases the server's lock before the list asks for a page.
    auto lock = server->lock();
    auto& packets = server->feature<standin::MultiPayState>().redPackets;
    // Twelve packets, GIFT1000 to GIFT1011: the list is given the first ten as its first page,
    // which leaves two for the second.
    for (int i = 0; i < 12; ++i) packets.push_back({"GIFT" + std::to_string(1000 + i), 100, "红包"});
  }
  std::vector<RedPacketItemEntity> first;
  for (int i = 0; i < 10; ++i) first.push_back(packet("GIFT" + std::to_string(1000 + i), 100, 1, true));
  auto list = RedPageInfoViewController::create();
  list->setRedPageArray(first);
  show(list);
  // The client's grouped table: clear over the page, no separator lines between the packets.
  EXPECT_EQ(list->redTableView()->separatorStyle(), platform::ui::TableViewCellSeparatorStyle::None);
  EXPECT_EQ(list->redTableView()->backgroundColor(), platform::ui::Color::clear());
  // The size of the last page received; ten is a full page, so another may be asked for.
  EXPECT_EQ(list->refreshCount(), 10);
  const size_t before = calls("queryTrans");
  // Scrolls to the end and then 60 past it, the pull that asks for the next page once the drag
  // ends.
  ASSERT_TRUE(list->redTableView()->scrollTo(list->redTableView()->maxContentOffset()));
  list->redTableView()->setContentOffset({0, list->redTableView()->maxContentOffset().y + 60});
  list->scrollViewDidEndDragging();
  // While the page is on its way the footer says so, its spinner turning.
  auto loading = inspector().byText("加载更多...");
  ASSERT_TRUE(loading) << inspector().render();
  EXPECT_TRUE(loading->isDescendantOf(*list->redTableView()));
  ASSERT_TRUE(list->loadingView());
  EXPECT_FALSE(list->loadingView()->activityIndicatorView()->isHidden());
  ASSERT_TRUE(await([&] {
    settle(0);
    return list->redPageArray().size() == 12;
  })) << callLog();
  EXPECT_EQ(calls("queryTrans"), before + 1);
  // The page number asked for, and no gift type is sent along.
  EXPECT_EQ(server->http().lastRequest()->formValue("giftrowno"), "2");
  EXPECT_FALSE(server->http().lastRequest()->formValue("giftType"));
  EXPECT_EQ(list->refreshCount(), 2);
  EXPECT_FALSE(inspector().byText("加载更多...")) << "the footer goes with the page";
  // Two in the last page: no further one is asked, and the footer says all are shown.
  list->scrollViewWillBeginDragging();
  list->scrollViewDidEndDragging();
  settle(1);
  EXPECT_EQ(calls("queryTrans"), before + 1);

  services->navigation->popToRoot(false);
  // The same full page and the same pull as above, but the count must stay at the one request the
  // list made.
  auto chooser = openChooser(first, 100000);
  chooser->redTableView()->setContentOffset({0, chooser->redTableView()->maxContentOffset().y + 60});
  chooser->scrollViewDidEndDragging();
  settle(1);
  EXPECT_EQ(calls("queryTrans"), before + 1);
}

// A next page that does not come is asked for again by the next pull, not skipped, and its
// loading footer goes with the failure.
TEST_F(RedPacketTest, ANextPageThatDoesNotComeIsAskedForAgain) {
  signInVirtual();
  {
    auto lock = server->lock();
    auto& packets = server->feature<standin::MultiPayState>().redPackets;
    for (int i = 0; i < 12; ++i) packets.push_back({"GIFT" + std::to_string(1000 + i), 100, "红包"});
  }
  std::vector<RedPacketItemEntity> first;
  for (int i = 0; i < 10; ++i) first.push_back(packet("GIFT" + std::to_string(1000 + i), 100, 1, true));
  auto list = RedPageInfoViewController::create();
  list->setRedPageArray(first);
  show(list);
  // The ASSERT returns from the lambda only, so the waits after each pull are what stop the test
  // if the scroll failed.
  auto pull = [&] {
    ASSERT_TRUE(list->redTableView()->scrollTo(list->redTableView()->maxContentOffset()));
    list->redTableView()->setContentOffset({0, list->redTableView()->maxContentOffset().y + 60});
    list->scrollViewDidEndDragging();
  };
  // Fails one request only, so the second pull gets the real page.
  server->script("queryTrans", standin::MainApiStandin::Scripted::error("9999", "查询失败"), 1);
  const size_t before = calls("queryTrans");
  pull();
  ASSERT_TRUE(await([&] {
    settle(0);
    // The call is counted at the server before its failure is handled here; the footer's going
    // shows that the reply has been dealt with.
    return calls("queryTrans") == before + 1 && !list->redTableView()->tableFooterView();
  })) << callLog();
  // The page number must not have moved on: at 2, the next pull would ask for page 3 and the last
  // two packets would be missed.
  EXPECT_EQ(list->page(), 1);
  EXPECT_EQ(list->redPageArray().size(), 10u);
  pull();
  ASSERT_TRUE(await([&] {
    settle(0);
    return list->redPageArray().size() == 12;
  })) << callLog();
  EXPECT_EQ(server->http().lastRequest()->formValue("giftrowno"), "2");
  EXPECT_EQ(list->page(), 2);
}

}  // namespace
}  // namespace nvx
