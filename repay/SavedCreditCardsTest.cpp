// The saved credit cards against the main-API stand-in: the list, its empty hint, the label rule,
// the label saved as typed, and the delete with and without data.
#include <gtest/gtest.h>

#include "platform/foundation/Strings.h"
#include "repay/ChooseCreditCardViewController.h"
#include "repay/testing/RepayTestFixture.h"
#include "standin/MainApiStandin.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;

class RecordingChooserDelegate : public ChooseCreditCardViewControllerDelegate {
 public:
  void cccvd(ChooseCreditCardViewController&, const std::shared_ptr<CreditCard>& card) override { chosen.push_back(card->cardNo); }
  std::vector<std::string> chosen;
};

class SavedCreditCardsTest : public testing::RepayTestFixture {
 protected:
  // Under the stand-in's lock: its server thread may still be answering the last round's list.
  void saveCards(std::vector<Json> cards) {
    auto lock = server->lock();
    repayState().savedCards[kLoginName] = std::move(cards);
  }
  std::shared_ptr<ChooseCreditCardViewController> openList() {
    const size_t before = calls("getUserCardRecordForXYKHK");
    auto list = push(ChooseCreditCardViewController::create());
    // The list has come when it shows cards or its empty hint.
    EXPECT_TRUE(awaitReply([&] {
      return calls("getUserCardRecordForXYKHK") > before && !isSpinning() &&
             (!list->creditCardInfos().empty() || list->emptyLabel());
    }));
    settle();
    return list;
  }
  bool isSpinning() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() != platform::ui::Hud::Mode::Text) return true;
    }
    return false;
  }
  std::shared_ptr<DetailCreditCardViewController> openDetail(int row) {
    EXPECT_TRUE(inspector().first<platform::ui::TableView>());
    auto table = inspector().first<platform::ui::TableView>();
    auto list = std::dynamic_pointer_cast<ChooseCreditCardViewController>(top());
    list->accessoryButtonTapped(*table, {0, row});
    platform::RunLoop::main().advance(1);
    return std::dynamic_pointer_cast<DetailCreditCardViewController>(top());
  }
};

TEST_F(SavedCreditCardsTest, TheListShowsLabelsOrNoLabelAndAnEmptyListItsHint) {
  auto empty = openList();
  EXPECT_TRUE(empty->creditCardInfos().empty());
  ASSERT_TRUE(inspector().byText(ChooseCreditCardViewController::kEmptyText));
  services->navigation->popToRoot(false);

  saveCards({Json::object({{"cardId", "1"}, {"cardNo", "6225880000000001"}, {"cardMemo", "工资卡"}}),
             Json("not a card"),
             Json::object({{"cardId", "2"}, {"cardNo", "4367420000000009"}, {"cardMemo", ""}})});
  auto list = openList();
  ASSERT_EQ(list->creditCardInfos().size(), 2u);
  EXPECT_TRUE(inspector().byText("工资卡"));
  EXPECT_TRUE(inspector().byText("6225 8800 0000 0001"));
  EXPECT_TRUE(inspector().byText(ChooseCreditCardViewController::kNoMemo));
  EXPECT_FALSE(inspector().byText(ChooseCreditCardViewController::kEmptyText));

  auto delegate = std::make_shared<RecordingChooserDelegate>();
  list->setDelegate(delegate);
  ASSERT_TRUE(inspector().tapCellWithText("4367 4200 0000 0009").isOk());
  settle();
  EXPECT_EQ(delegate->chosen, std::vector<std::string>{"4367420000000009"});
  EXPECT_NE(top(), list);
}

TEST_F(SavedCreditCardsTest, ALabelTakesSixteenCharactersOfOneKindAndASelectionMayBeReplaced) {
  const std::string sixteen = "工资卡工资卡工资卡工资卡工资卡工";
  struct Case {
    const char* name;
    std::string memo;
    platform::Range16 range;
    std::string typed;
    bool accepted;
  } cases[] = {
      {"letters, digits and Chinese", "", {0, 0}, "Visa金卡01", true},
      {"marks alone", "卡", {1, 0}, "，。!?", true},
      {"marks mixed with letters", "", {0, 0}, "a,b", false},
      {"a space", "", {0, 0}, "a b", false},
      {"the seventeenth character", sixteen, {16, 0}, "卡", false},
      {"a selection replaced", sixteen, {3, 3}, "信用卡", true},
      {"a replacement that grows past sixteen", sixteen, {15, 1}, "卡卡", true},
      {"deleting", sixteen, {0, 16}, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetailCreditCardViewController::memoAccepts(c.memo, c.range, c.typed), c.accepted);
  }
}

// Mended: "Ok" while the label is still being typed saves what the user typed.
TEST_F(SavedCreditCardsTest, OkWhileTheLabelIsBeingTypedSavesTheTypedLabelThenTheListIsAskedAgain) {
  saveCards({Json::object({{"cardId", "7"}, {"cardNo", "6225880000000001"}, {"cardMemo", ""}})});
  openList();
  auto detail = openDetail(0);
  ASSERT_TRUE(detail);
  ASSERT_TRUE(inspector().type(*detail->memoField(), "还房贷").isOk());
  ASSERT_TRUE(detail->memoField()->isFirstResponder());
  const size_t lists = calls("getUserCardRecordForXYKHK");
  ASSERT_TRUE(inspector().tap(Strings::localized("Ok")).isOk());
  ASSERT_TRUE(awaitReply([&] { return calls("updateUserCard") == 1 && prompt(); }));
  EXPECT_EQ(prompt(), DetailCreditCardViewController::kUpdated);
  EXPECT_EQ(repayState().savedCards[kLoginName].at(0).value("cardMemo", ""), "还房贷");
  const auto put = lastRequestTo("updateUserCard");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->method, "PUT");
  std::vector<std::string> names;
  for (const auto& f : put->formFields) {
    if (f.first != "ver" && f.first != "custlev") names.push_back(f.first);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"userToken", "cardMemo", "uid", "vercode"}));
  // Two seconds later the list is told and the detail leaves.
  EXPECT_EQ(top(), detail);
  platform::RunLoop::main().advance(2.1);
  EXPECT_NE(top(), detail);
  ASSERT_TRUE(awaitReply([&] { return calls("getUserCardRecordForXYKHK") > lists; }));
  // The server has answered; the list shows the label once the reply has reached the client.
  EXPECT_TRUE(awaitReply([&] { return inspector().byText("还房贷") != nullptr; }));
}

// The user goes back to the list while the label is being saved: the list still learns of a saved
// label and asks for the cards again; nothing is prompted either way.
TEST_F(SavedCreditCardsTest, ALabelAnsweredAfterItsScreenWasLeftPromptsNothingAndASavedOneReachesTheList) {
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "saved" : "refused");
    saveCards({Json::object({{"cardId", "7"}, {"cardNo", "6225880000000001"}, {"cardMemo", ""}})});
    auto list = openList();
    auto detail = openDetail(0);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(inspector().type(*detail->memoField(), "还房贷").isOk());
    const size_t before = calls("updateUserCard");
    server->script("updateUserCard",
                   saved ? Scripted::heldReply() : Scripted::error("5001", "系统繁忙").heldUntilReleased(), 1);
    ASSERT_TRUE(inspector().tap(Strings::localized("Ok")).isOk());
    ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
    services->navigation->pop(false);
    settle();
    ASSERT_EQ(top(), list);
    const size_t lists = calls("getUserCardRecordForXYKHK");
    server->http().releaseHeld();
    ASSERT_TRUE(awaitReply([&] { return calls("updateUserCard") > before; }));
    pass(3);
    EXPECT_FALSE(prompt());
    EXPECT_EQ(top(), list);
    EXPECT_EQ(calls("getUserCardRecordForXYKHK") > lists, saved);
    if (saved) {
      EXPECT_TRUE(awaitReply([&] { return inspector().byText("还房贷") != nullptr; }));
    }
    services->navigation->popToRoot(false);
    settle();
  }
}

TEST_F(SavedCreditCardsTest, AListLeftBeforeItsCardsCamePromptsNothing) {
  server->script("getUserCardRecordForXYKHK", Scripted::error("5001", "系统繁忙").heldUntilReleased(), 1);
  auto list = push(ChooseCreditCardViewController::create());
  ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
  services->navigation->popToRoot(false);
  std::weak_ptr<ChooseCreditCardViewController> gone = list;
  list.reset();
  settle();
  ASSERT_TRUE(gone.expired());
  server->http().releaseHeld();
  ASSERT_TRUE(awaitReply([&] { return calls("getUserCardRecordForXYKHK") == 1; }));
  pass(1);
  EXPECT_FALSE(prompt());
}

TEST_F(SavedCreditCardsTest, ADeleteAnsweredWithOrWithoutDataLeavesAndTheListIsAskedAgain) {
  for (bool withData : {false, true}) {
    SCOPED_TRACE(withData);
    saveCards({Json::object({{"cardId", "1"}, {"cardNo", "6225880000000001"}, {"cardMemo", "甲"}}),
               Json::object({{"cardId", "2"}, {"cardNo", "4367420000000009"}, {"cardMemo", "乙"}})});
    auto list = openList();
    auto detail = openDetail(0);
    ASSERT_TRUE(detail);
    if (!withData) server->script("deleteUserCard", Scripted::successWithoutData(), 1);
    ASSERT_TRUE(inspector().tap(DetailCreditCardViewController::kDeleteTitle).isOk());
    ASSERT_TRUE(inspector().answerAlert(Strings::localized("Delete")).isOk());
    ASSERT_TRUE(awaitReply([&] { return top() == list; }));
    // The card's record is named in the address, the identity and then the token in its query.
    const auto sent = lastRequestTo("deleteUserCard");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "DELETE");
    EXPECT_EQ(sent->path.substr(sent->path.rfind('/') + 1), "1.json");
    std::vector<std::string> names;
    for (const auto& f : sent->queryFields) {
      if (f.first != "ver" && f.first != "custlev") {
        names.push_back(f.first);
      }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"uid", "vercode", "userToken"}));
    // Its own line, not the saved payees' delete of the same address (the server reads either).
    const auto broken = standin::MainApiStandin::brokenLine("deleteUserCard", *sent);
    EXPECT_FALSE(broken) << *broken;
    if (withData) {
      // The server's own list comes back without the card.
      ASSERT_TRUE(awaitReply([&] { return list->creditCardInfos().size() == 1; }));
      EXPECT_EQ(list->creditCardInfos()[0]->cardNo, "4367420000000009");
    }
    services->navigation->popToRoot(false);
    settle();
  }
  // Another user's card is not found, and the detail stays with the server's text.
  saveCards({Json::object({{"cardId", "1"}, {"cardNo", "6225880000000001"}, {"cardMemo", "甲"}})});
  openList();
  repayState().savedCards[kLoginName].clear();
  auto detail = openDetail(0);
  ASSERT_TRUE(inspector().tap(DetailCreditCardViewController::kDeleteTitle).isOk());
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Delete")).isOk());
  ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); }));
  EXPECT_EQ(prompt(), "记录不存在");
  EXPECT_EQ(top(), detail);
}

}  // namespace
}  // namespace nvx
