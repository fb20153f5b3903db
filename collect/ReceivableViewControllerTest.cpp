// The collection group screen in both variants: the amount rules of each, adding up to ten items,
// the item's sheet, deleting, finishing a new group, and leaving a group of the history.
#include <gtest/gtest.h>

#include "app/ui/NVXContext.h"
#include "app/ui/NVXResponseErrorHandler.h"
#include "collect/testing/CollectTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class RecordingHistory : public ReceivableRecordDelegate {
 public:
  void ReceivableRecordEdit(ReceivableGroupViewController&, const ReceivableItem& item) override {
    edited.push_back(item.iid);
  }
  std::vector<std::string> edited;
};

class ReceivableViewControllerTest : public testing::CollectTestFixture {
 protected:
  std::shared_ptr<ReceivableRecordViewController> openHistory(const std::string& groupId, int64_t totalFen, int count,
                                                              bool finished) {
    auto screen = ReceivableRecordViewController::create();
    screen->setItem(ReceivableItem{groupId, "AA分账", totalFen, count, "2026-12-11 10:00:00"});
    screen->setIsFinish(finished);
    if (!finished) screen->setDelegate(history);
    push(screen);
    idle();
    return screen;
  }
  // Types an amount into the row's amount alert and answers it.
  std::optional<std::string> enterAmount(int row, const std::string& amount) {
    settle();  // an earlier prompt goes
    if (auto tapped = inspector().tapCell(0, row); !tapped.isOk()) return "no row: " + tapped.message();
    auto alert = platform::ui::AlertView::top();
    if (!alert || alert->tag() != ReceivableGroupViewController::kAmountAlertTag) return "no alert";
    auto group = std::dynamic_pointer_cast<ReceivableGroupViewController>(top());
    if (auto typed = platform::ui::Inspector().type(*group->amountField(), amount); !typed.isOk()) return "not typed: " + typed.message();
    if (!inspector().answerAlert(L("Ok")).isOk()) return "not answered";
    return prompt();
  }
  // The fields of the last completeKTWGroup as sent, without the identity.
  std::vector<std::string> completionNames() {
    std::vector<std::string> names;
    auto request = lastRequestTo("completeKTWGroup");
    if (!request) return names;
    for (const auto& f : request->formFields) {
      if (f.first != "uid" && f.first != "vercode" && f.first != "userToken" && f.first != "ver" &&
          f.first != "custlev") {
        names.push_back(f.first + "=" + f.second);
      }
    }
    return names;
  }

  std::shared_ptr<RecordingHistory> history = std::make_shared<RecordingHistory>();
};

TEST_F(ReceivableViewControllerTest, ANewGroupsItemTakesAnAmountAboveOneYuanWithinTheGreatestTotal) {
  auto group = startGroup("100.00", "2");
  ASSERT_TRUE(group);
  ASSERT_EQ(group->entries().size(), 2u);
  EXPECT_EQ(group->amountLabel()->text(), "收账总额:100.00元，收账人数:2人");
  EXPECT_EQ(group->stateLine(*group->entries()[0]), L("HaveNotCompleteReceivable2"));
  EXPECT_EQ(enterAmount(0, "1.00"), L("Error_ReceivableAmountRule4"));
  EXPECT_EQ(group->entries()[0]->amountFen, 5000);
  EXPECT_EQ(enterAmount(0, "1.01"), std::nullopt);
  EXPECT_EQ(group->entries()[0]->amountFen, 101);
  EXPECT_EQ(group->amountLabel()->text(), "收账总额:51.01元，收账人数:2人");
  // Nothing went to the server: amounts go with the finish.
  EXPECT_EQ(calls("updateKTWItem"), 0u);
}

TEST_F(ReceivableViewControllerTest, AHistoryGroupsItemStaysWithinTheTotalTheServerAllows) {
  // Greatest total 20000, the group 15000 of which this item holds 5000.
  auto id = makeGroup({500000, 1000000});
  auto group = openHistory(id, 1500000, 2, false);
  ASSERT_EQ(group->entries().size(), 2u);
  EXPECT_EQ(group->stateLine(*group->entries()[0]), "未完成收账");
  EXPECT_EQ(enterAmount(0, "10000.01"), "收账总额不得超过20000.00元");
  EXPECT_EQ(enterAmount(0, "10000.00"), std::nullopt);
  EXPECT_EQ(group->item().amountFen, 2000000);
  EXPECT_TRUE(group->isRefresh());
}

TEST_F(ReceivableViewControllerTest, AHistoryGroupWithoutTheServersLimitsKeepsOneYuanAndTwentyThousand) {
  server->script("getBusMaxAmount", Scripted::error("9999", "系统繁忙"));
  auto id = makeGroup({500000});
  auto group = openHistory(id, 500000, 1, false);
  EXPECT_EQ(enterAmount(0, "1.00"), L("Error_ReceivableAmountRule4"));
  EXPECT_EQ(enterAmount(0, "20000.01"), "收账总额不得超过20000.00元");
  EXPECT_EQ(enterAmount(0, "1.01"), std::nullopt);
  EXPECT_EQ(group->entries()[0]->amountFen, 101);
}

TEST_F(ReceivableViewControllerTest, ANewGroupAddsItemsUpToTenAndAnEmptyItemOffersOnlyDelete) {
  auto group = startGroup("100.00", "9");
  ASSERT_TRUE(group);
  ASSERT_TRUE(inspector().tap(L("添加")).isOk());
  idle();
  ASSERT_EQ(group->entries().size(), 10u);
  EXPECT_EQ(group->item().count, 10);
  EXPECT_EQ(group->entries()[9]->amountFen, 0);
  // The list shows its end, where the new item is.
  const auto& table = *group->tableView();
  EXPECT_GT(table.contentSize().height, table.frame().height);
  EXPECT_DOUBLE_EQ(table.contentOffset().y + table.frame().height, table.contentSize().height);
  ASSERT_TRUE(inspector().tap(L("添加")).isOk());
  EXPECT_EQ(prompt(), L("Error_PeopleCouts"));
  idle();
  EXPECT_EQ(calls("addKTWItem"), 1u);

  group->tableView()->reloadData();
  auto empty = detailButton(*group, 9);
  ASSERT_TRUE(empty);
  ASSERT_TRUE(empty->tap());
  auto sheet = inspector().topSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->numberOfButtons(), 2);  // Delete and Cancel
  EXPECT_TRUE(sheet->indexOfButton(L("Delete")));
  EXPECT_FALSE(sheet->indexOfButton(L("SwipeReceivable")));
  ASSERT_TRUE(inspector().chooseInSheet(L("Cancel")).isOk());

  auto full = detailButton(*group, 0);
  ASSERT_TRUE(full && full->tap());
  sheet = inspector().topSheet();
  ASSERT_TRUE(sheet);
  for (const char* key : {"SwipeReceivable", "SendSMSReceivable", "HaveCompleteReceivable", "Delete"}) {
    EXPECT_TRUE(sheet->indexOfButton(L(key))) << key;
  }
}

TEST_F(ReceivableViewControllerTest, DeletingTakesTheItemOutOnlyWhenTheServerAnswersWithoutData) {
  auto group = startGroup("100.00", "2");
  ASSERT_TRUE(group);
  auto deleteRow = [&](int row) {
    auto button = detailButton(*group, row);
    ASSERT_TRUE(button && button->tap());
    ASSERT_TRUE(inspector().chooseInSheet(L("Delete")).isOk());
    ASSERT_TRUE(inspector().answerAlert(L("Ok")).isOk());
  };
  // A "0000" that carries data is no success here.
  server->script("deleteKTWItem", Scripted::success(Json::object({{"x", 1}})), 1);
  ASSERT_NO_FATAL_FAILURE(deleteRow(1));
  pump([&] { return calls("deleteKTWItem") == 1; });
  awaitReply([&] { return prompt().has_value(); });
  EXPECT_EQ(prompt(), L("OK"));
  EXPECT_EQ(group->entries().size(), 2u);
  idle();

  ASSERT_NO_FATAL_FAILURE(deleteRow(1));
  pump([&] { return calls("deleteKTWItem") == 2 && group->entries().size() == 1; });
  EXPECT_EQ(group->entries().size(), 1u);
  EXPECT_EQ(group->amountLabel()->text(), "收账总额:50.00元，收账人数:1人");
  auto request = lastRequestTo("deleteKTWItem");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "DELETE");
  EXPECT_NE(request->query.find("&groupId=" + group->item().iid + "&itemId="), std::string::npos) << request->query;
}

TEST_F(ReceivableViewControllerTest, FinishingWithOpenItemsAsksThenSendsEveryItemAndReturnsToTheStart) {
  auto group = startGroup("100.00", "3");
  ASSERT_TRUE(group);
  ASSERT_TRUE(inspector().tap(L("完成收账")).isOk());
  auto alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->tag(), ReceivableGroupViewController::kFinishAlertTag);
  EXPECT_EQ(calls("completeKTWGroup"), 0u);
  ASSERT_TRUE(inspector().answerAlert(L("Ok")).isOk());
  pump([&] { return std::dynamic_pointer_cast<ReceivableInfoViewController>(top()) != nullptr; });
  EXPECT_TRUE(std::dynamic_pointer_cast<ReceivableInfoViewController>(top()));
  // groupId, then five fields per item in list order; an item without a description sends the
  // empty text.
  const auto& entries = group->entries();
  std::vector<std::string> expected = {"groupId=" + group->item().iid};
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string p = "tabKtwItems[" + std::to_string(i) + "].";
    expected.push_back(p + "itemId=" + entries[i]->itemId);
    expected.push_back(p + "amount=" + (i == 0 ? std::string("33.34") : std::string("33.33")));
    expected.push_back(p + "state=0");
    expected.push_back(p + "payType=0");
    expected.push_back(p + "itemDesc=");
  }
  EXPECT_EQ(completionNames(), expected);
}

TEST_F(ReceivableViewControllerTest, LeavingAFinishedGroupSendsNothingAndAnUnfinishedOneAlwaysSynchronises) {
  auto finished = makeGroup({10000}, {1});
  auto done = openHistory(finished, 10000, 1, true);
  ASSERT_NO_FATAL_FAILURE(tapBack(*done));
  idle();
  EXPECT_EQ(calls("completeKTWGroup"), 0u);
  EXPECT_EQ(services->navigation->stack().size(), 1u);

  auto open = makeGroup({10000, 20000});
  auto group = openHistory(open, 30000, 2, false);
  // A failed synchronisation offers a retry of the same list, and giving up leaves; the history is
  // told only of a change.
  server->script("completeKTWGroup", Scripted::error("9999", "系统繁忙"), 1);
  ASSERT_NO_FATAL_FAILURE(tapBack(*group));
  pump([&] { return platform::ui::AlertView::top() != nullptr; });
  auto alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "收账信息同步失败");
  const auto firstList = completionNames();
  ASSERT_TRUE(inspector().answerAlert("重试").isOk());
  pump([&] { return services->navigation->stack().size() == 1; });
  EXPECT_EQ(calls("completeKTWGroup"), 2u);
  EXPECT_EQ(completionNames(), firstList);
  EXPECT_TRUE(history->edited.empty());  // nothing changed

  auto changed = openHistory(open, 30000, 2, false);
  EXPECT_EQ(enterAmount(0, "150.00"), std::nullopt);
  server->script("completeKTWGroup", Scripted::error("9999", "系统繁忙"), 1);
  ASSERT_NO_FATAL_FAILURE(tapBack(*changed));
  pump([&] { return platform::ui::AlertView::top() != nullptr; });
  ASSERT_TRUE(inspector().answerAlert("放弃").isOk());
  settle();
  EXPECT_EQ(services->navigation->stack().size(), 1u);
  EXPECT_EQ(history->edited, std::vector<std::string>{open});
}

// Completing a group is answered by "0000" without data or with the empty text: either ends the
// collection and leaves the group, in both variants; data of its own is no completion.
TEST_F(ReceivableViewControllerTest, ACompletionAnsweredWithTheEmptyTextEndsTheCollection) {
  const struct {
    const char* name;
    Json data;
    bool done;
  } replies[] = {{"empty text", Json(""), true}, {"data", Json::object({{"x", 1}}), false}};
  for (const auto& r : replies) {
    SCOPED_TRACE(r.name);
    auto group = startGroup("100.00", "1");
    ASSERT_TRUE(group);
    server->script("completeKTWGroup", Scripted::success(r.data), 1);
    const size_t sent = calls("completeKTWGroup");
    ASSERT_TRUE(inspector().tap(L("完成收账")).isOk());
    if (platform::ui::AlertView::top()) {
      ASSERT_TRUE(inspector().answerAlert(L("Ok")).isOk());
    }
    pump([&] { return calls("completeKTWGroup") == sent + 1 && (top() != group || prompt().has_value()); });
    EXPECT_EQ(top() != group, r.done);
    idle();
    services->navigation->popToRoot(false);
    settle();

    auto open = makeGroup({10000});
    auto history = openHistory(open, 10000, 1, false);
    server->script("completeKTWGroup", Scripted::success(r.data), 1);
    ASSERT_NO_FATAL_FAILURE(tapBack(*history));
    pump([&] { return top() != history || platform::ui::AlertView::top() != nullptr; });
    EXPECT_EQ(top() != history, r.done);
    EXPECT_EQ(platform::ui::AlertView::top() == nullptr, r.done);
    if (auto alert = platform::ui::AlertView::top()) {
      ASSERT_TRUE(inspector().answerAlert("放弃").isOk());
    }
    settle();
    services->navigation->popToRoot(false);
    settle();
  }
}

// The group reads its replies itself: an expired login comes over it whatever screen the client
// tracks, never as another failure. Asking whether phone receiving is open: "1012", the login
// screen at once with the server's words. Synchronising a group of the history as it is left:
// "1023", the re-login alert with the server's words, and no other alert with it; the group stays.
TEST_F(ReceivableViewControllerTest, AnExpiredLoginOfTheGroupComesOverTheGroup) {
  const std::string words(Scripted::kTokenExpiredText);
  auto groupId = makeGroup({10000, 20000});
  auto group = openHistory(groupId, 30000, 2, false);
  NVXContext::sharedContext().setVisibleViewController(nullptr);

  server->script("checkMobilePayAcct", Scripted::tokenExpired(), 1);
  auto detail = detailButton(*group, 0);
  ASSERT_TRUE(detail && detail->tap());
  ASSERT_TRUE(inspector().chooseInSheet(L("SendSMSReceivable")).isOk());
  EXPECT_EQ(outcome(group), words);
  EXPECT_TRUE(std::dynamic_pointer_cast<testing::TestLoginScreen>(top()));
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr);
  services->navigation->pop(false);
  settle();
  ASSERT_EQ(top(), group);

  server->script("completeKTWGroup", Scripted::tokenExpired("1023"), 1);
  ASSERT_NO_FATAL_FAILURE(tapBack(*group));
  idle();
  EXPECT_EQ(calls("completeKTWGroup"), 1u);
  auto alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->tag(), NVXResponseErrorHandler::kReloginAlertTag);
  EXPECT_EQ(alert->message(), words);
  EXPECT_EQ(platform::ui::AlertView::visible().size(), 1u);
  EXPECT_EQ(top(), group);
}

}  // namespace
}  // namespace nvx
