// Collection templates (the limit of thirty, the editing mode, the editor's rules and its add,
// update and delete calls) and the remark form (its length, the suggestion as sent, its outcomes).
#include "collect/ReceivableTemplateScreens.h"

#include <gtest/gtest.h>

#include "collect/RemarkViewController.h"
#include "platform/ui/Hud.h"
#include "collect/testing/CollectTestFixture.h"
#include "net/BaseService.h"
#include "standin/mainapi/ShopRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class ReceivableTemplateScreensTest : public testing::CollectTestFixture {
 protected:
  void seedTemplates(int count) {
    auto lock = server->lock();
    auto& list = collectState().templates[kLoginName];
    for (int i = 0; i < count; ++i) {
      list.push_back(Json::object({{"id", "T" + std::to_string(i)}, {"groupName", "聚餐" + std::to_string(i)},
                                   {"totalAmount", 100.5}, {"defaultItems", i % 3}}));
    }
  }
  std::shared_ptr<ReceivableIndexViewController> openList() {
    auto screen = ReceivableIndexViewController::create();
    push(screen);
    idle();
    return screen;
  }
  // Remembers the top screen before the tap so that outcome can judge what followed from it. The
  // tests read nullopt as "no prompt was shown". A missing button therefore returns a text of its
  // own, which fails a comparison instead of passing as a quiet success.
  std::optional<std::string> tapAndPrompt(std::string_view title) {
    settle();
    const auto before = top();
    if (!inspector().tap(title).isOk()) return "no button " + std::string(title);
    auto shown = outcome(before);
    idle();
    return shown;
  }
  // Drops the five fields that are not special to a call and keeps the rest in the order sent, so
  // a test compares the whole remaining list and notices an extra or reordered field. If no such
  // request was made, the result is empty.
  std::vector<std::string> fieldsOf(const char* method) {
    std::vector<std::string> out;
    if (auto r = lastRequestTo(method)) {
      for (const auto& [k, v] : r->formFields) {
        if (k != "uid" && k != "vercode" && k != "userToken" && k != "ver" && k != "custlev") out.push_back(k + "=" + v);
      }
    }
    return out;
  }
};

TEST_F(ReceivableTemplateScreensTest, ThirtyTemplatesAreTheLimitOfAdding) {
  seedTemplates(30);
  auto list = openList();
  ASSERT_EQ(list->templates().size(), 30u);
  EXPECT_EQ(tapAndPrompt(L("Add")), "您已到达收账项目的上限啦");
  EXPECT_EQ(top(), list);
  {
    // The lock lives only in this block, so it is released before loadReceivableList asks the
    // server again.
    auto lock = server->lock();
    collectState().templates[kLoginName].pop_back();
  }
  list->loadReceivableList();
  idle();
  ASSERT_EQ(list->templates().size(), 29u);
  settle();
  ASSERT_TRUE(inspector().tap(L("Add")).isOk());
  settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<ReceivableItemDetailViewController>(top()));
}

TEST_F(ReceivableTemplateScreensTest, TheEditorsRulesRefuseLongNamesAndOneYuanAndANewTemplateIsAdded) {
  auto list = openList();
  settle();
  ASSERT_TRUE(inspector().tap(L("Add")).isOk());
  settle();
  auto editor = std::dynamic_pointer_cast<ReceivableItemDetailViewController>(top());
  ASSERT_TRUE(editor);
  EXPECT_FALSE(editor->navigationItem().rightBarButtonItem());  // nothing to delete
  EXPECT_EQ(tapAndPrompt(L("Save")), L("Error_InputItemName"));
  settle();
  (void)inspector().type(*editor->nameField(), std::string(17, 'a'));
  // Seventeen letters are typed and sixteen stay: the field cuts the name while it is being typed,
  // before Save looks at it.
  EXPECT_EQ(editor->nameField()->text(), std::string(16, 'a'));
  editor->nameField()->setText("");
  (void)inspector().type(*editor->nameField(), "a b");
  // A blank typed inside the name is dropped, and the letters around it stay.
  EXPECT_EQ(editor->nameField()->text(), "ab");
  // Eleven letters fit the field's limit of sixteen, yet Save refuses them, so the two limits are
  // separate and both need to hold.
  editor->nameField()->setText(std::string(11, 'a'));
  EXPECT_EQ(tapAndPrompt(L("Save")), L("Error_ItemNameNumberLen"));
  editor->nameField()->setText("周末聚餐");
  // Payers: nothing or 1 to 10.
  settle();
  for (const char* refused : {"0", "11"}) {
    editor->payersField()->setText("");
    (void)inspector().type(*editor->payersField(), refused);
    // Only the full refused text is ruled out here: for "11" the field may still hold the first
    // "1", which is a valid count by itself.
    EXPECT_NE(editor->payersField()->text(), refused) << refused;
  }
  editor->payersField()->setText("");
  // The lower bound is exclusive: exactly 1.00 is refused, and 1.01 further down is the smallest
  // amount that passes.
  editor->amountField()->setText("1.00");
  EXPECT_EQ(tapAndPrompt(L("Save")), L("Error_ReceivableAmountRule1"));
  // The refusals so far came from the editor's own rules, before any add request went out.
  EXPECT_EQ(calls("addKTWTemplate"), 0u);
  editor->amountField()->setText("1.01");
  EXPECT_EQ(tapAndPrompt(L("Save")), std::nullopt);
  EXPECT_EQ(top(), list);
  // A payers field left empty is still sent, with an empty value, rather than left out of the
  // form.
  EXPECT_EQ(fieldsOf("addKTWTemplate"),
            (std::vector<std::string>{"groupName=周末聚餐", "totalAmount=1.01", "defaultItems="}));
  ASSERT_EQ(list->templates().size(), 1u);
  // The list holds amounts as whole fen, so 1.01 yuan reads back as 101.
  EXPECT_EQ(list->templates()[0].amountFen, 101);

  // An empty amount saves too.
  settle();
  ASSERT_TRUE(inspector().tap(L("Add")).isOk());
  settle();
  editor = std::dynamic_pointer_cast<ReceivableItemDetailViewController>(top());
  ASSERT_TRUE(editor);
  editor->nameField()->setText("AA");
  EXPECT_EQ(tapAndPrompt(L("Save")), std::nullopt);
  EXPECT_EQ(list->templates().size(), 2u);

  // Save takes the amount as it stands, while it is still being typed.
  settle();
  ASSERT_TRUE(inspector().tap(L("Add")).isOk());
  settle();
  editor = std::dynamic_pointer_cast<ReceivableItemDetailViewController>(top());
  ASSERT_TRUE(editor);
  editor->nameField()->setText("BB");
  // Typing leaves the field in editing, unlike setText. The request then carries "8" as typed and
  // not a tidied "8.00".
  ASSERT_TRUE(inspector().type(*editor->amountField(), "8").isOk());
  EXPECT_EQ(tapAndPrompt(L("Save")), std::nullopt);
  EXPECT_EQ(fieldsOf("addKTWTemplate"), (std::vector<std::string>{"groupName=BB", "totalAmount=8", "defaultItems="}));
}

TEST_F(ReceivableTemplateScreensTest, EditingModeOpensTheEditorWhichUpdatesAndDeletesOtherwiseATapStartsACollection) {
  seedTemplates(2);
  auto list = openList();
  // Outside the editing mode the row opens the start of a collection filled from the template,
  // with 100.5 yuan turned into 10050 fen.
  ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
  settle();
  auto start = std::dynamic_pointer_cast<ReceivableInfoViewController>(top());
  ASSERT_TRUE(start);
  EXPECT_EQ(start->item().name, "聚餐0");
  EXPECT_EQ(start->item().amountFen, 10050);
  services->navigation->pop(false);
  idle();

  ASSERT_TRUE(inspector().tap(L("Edit")).isOk());
  EXPECT_TRUE(list->isEditingList());
  EXPECT_EQ(list->editButton()->currentTitle(), L("Complete"));
  ASSERT_TRUE(inspector().tapCell(0, 1).isOk());
  settle();
  auto editor = std::dynamic_pointer_cast<ReceivableItemDetailViewController>(top());
  ASSERT_TRUE(editor);
  // The editor shows the stored 100.5 with two decimals, and the payer count is 1 because
  // seedTemplates gave entry 1 the value 1 % 3.
  EXPECT_EQ(editor->amountField()->text(), "100.50");
  EXPECT_EQ(editor->payersField()->text(), "1");
  editor->nameField()->setText("改名");
  EXPECT_EQ(tapAndPrompt(L("Save")), std::nullopt);
  auto update = lastRequestTo("updateKTWTemplate");
  ASSERT_TRUE(update);
  EXPECT_EQ(update->method, "PUT");
  // The template's id must be the very first form field, ahead of the common ones, so the check
  // looks at the unfiltered request.
  EXPECT_EQ(update->formFields.front(), (std::pair<std::string, std::string>{"templateId", "T1"}));
  EXPECT_EQ(list->templates()[1].name, "改名");
  EXPECT_TRUE(list->isEditingList());  // the mode survives the editor

  ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
  settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<ReceivableItemDetailViewController>(top()));
  settle();
  ASSERT_TRUE(inspector().tap(L("Delete")).isOk());
  // The button only raises a question. The delete request follows the alert's own Delete button,
  // which bears the same title.
  ASSERT_TRUE(inspector().answerAlert(L("Delete")).isOk());
  idle();
  EXPECT_EQ(top(), list);
  ASSERT_EQ(list->templates().size(), 1u);
  // Row 0 was opened for deletion, so T1, renamed above, is the template that remains.
  EXPECT_EQ(list->templates()[0].iid, "T1");
  auto removed = lastRequestTo("deleteKTWTemplate");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->method, "DELETE");

  ASSERT_TRUE(inspector().tap(L("Complete")).isOk());
  EXPECT_FALSE(list->isEditingList());
}

TEST_F(ReceivableTemplateScreensTest, AListOfTheWrongShapeIsADataErrorAndKeepsWhatIsShown) {
  seedTemplates(2);
  auto list = openList();
  ASSERT_EQ(list->templates().size(), 2u);
  // A "0000" without data is one more reply that holds no list.
  int shape = 0;
  // The first three replies have, in turn, a text where the list belongs, no list under the
  // expected key, and an array where an object belongs.
  for (Scripted bad : {Scripted::success(Json::object({{"templateInfo", "x"}})),
                       Scripted::success(Json::object({{"other", Json::array()}})), Scripted::success(Json::array()),
                       Scripted::successWithoutData()}) {
    SCOPED_TRACE(shape++);
    server->script("getKTWTemplateList", std::move(bad), 1);
    settle();
    // The count is taken before loading so that the wait ends only after this round's request, not
    // on one left from an earlier round.
    const size_t before = calls("getKTWTemplateList");
    list->loadReceivableList();
    awaitReply([&] { return calls("getKTWTemplateList") > before && !spinnerShown(); });
    EXPECT_EQ(prompt(), L("Error_Data"));
    EXPECT_EQ(list->templates().size(), 2u);
  }
  // One list of these elements, read as the screen reads it.
  auto listOf = [&](Json elements) {
    // Each call scripts one reply and loads the list at once, so the checks after it see the
    // result of exactly these elements.
    server->script("getKTWTemplateList", Scripted::success(Json::object({{"templateInfo", std::move(elements)}})), 1);
    settle();
    list->loadReceivableList();
    idle();
  };
  // Elements that are no objects are skipped; a missing count is none.
  listOf(Json::array({7, Json::object({{"id", "T9"}, {"groupName", "x"}})}));
  ASSERT_EQ(list->templates().size(), 1u);
  EXPECT_EQ(list->templates()[0].count, 0);

  // A total kept in single precision by the server lists at the fen it shows; a total that is no
  // number at all is still a damaged list.
  listOf(Json::array({Json::object({{"id", "T8"}, {"groupName", "x"}, {"totalAmount", 12.34000015258789}})}));
  ASSERT_EQ(list->templates().size(), 1u);
  // 12.34000015258789 yuan must come out as 1234 fen. An exact comparison with two decimals would
  // reject the whole list over the noise in the later digits.
  EXPECT_EQ(list->templates()[0].amountFen, 1234);
  listOf(Json::array({Json::object({{"id", "T7"}, {"groupName", "y"}, {"totalAmount", "abc"}})}));
  EXPECT_EQ(prompt(), L("Error_Data"));
  // The damaged list is refused as a whole, so T8 from the load before is still shown.
  ASSERT_EQ(list->templates().size(), 1u);
  EXPECT_EQ(list->templates()[0].iid, "T8");
}

TEST_F(ReceivableTemplateScreensTest, TheRemarkFormPostsUpToFiveHundredCharactersAndLeavesAfterSuccess) {
  auto form = RemarkViewController::create();
  push(form);
  // The form's prompts stand on its own view, above the text while it is edited.
  auto formPrompt = [&]() -> std::optional<std::string> {
    for (const auto& hud : platform::ui::Hud::on(*form->view())) {
      // Only a HUD in text mode counts as a prompt, so one in another mode on the same view is
      // passed over.
      if (hud->mode() == platform::ui::Hud::Mode::Text) return hud->label();
    }
    return std::nullopt;
  };
  auto tapOk = [&] {
    settle();
    EXPECT_TRUE(inspector().tap(L("Ok")).isOk());
    // Waits for both conditions, since a spinner that is gone does not yet mean that the prompt is
    // up.
    awaitReply([&] { return !spinnerShown() && formPrompt().has_value(); });
    return formPrompt();
  };
  auto& text = *form->textView();
  (void)inspector().type(text, std::string(500, 'a'));
  (void)inspector().type(text, "b");
  // The 501st character is not taken, so the text stays at 500.
  EXPECT_EQ(text.text().size(), 500u);
  // The text moves up clear of the system keyboard while it is edited, and stays so on Ok.
  EXPECT_EQ(form->table()->contentOffset().y, RemarkViewController::kKeyboardOffset);
  text.setText("");
  // Empty: one blank goes, with the blank contact.
  server->script("postSuggestion", Scripted::error("0001", "内容过短"), 1);
  EXPECT_EQ(tapOk(), L("Error_FeedBackInput"));
  // A refusal leaves the text in editing, so the user can correct it without tapping it again.
  EXPECT_TRUE(text.isFirstResponder());
  EXPECT_EQ(platform::ui::Hud::on(*form->view()).back()->yOffset(), -RemarkViewController::kPromptLift);
  EXPECT_EQ(top(), form);
  auto sent = lastRequestTo("postSuggestion");
  ASSERT_TRUE(sent);
  // fieldsOf leaves uid and vercode out, so this line is what proves that they travel in the
  // query.
  EXPECT_EQ(sent->query, "uid=" + BaseService::uid() + "&vercode=" + BaseService::vercode());
  EXPECT_EQ(fieldsOf("postSuggestion"),
            (std::vector<std::string>{"loginName=" + std::string(kLoginName), "suggestion= ", "linkedInfo= "}));

  // An error page instead of a JSON reply gives the general network prompt and keeps the form open
  // with it.
  server->script("postSuggestion", Scripted::htmlErrorPage(500), 1);
  EXPECT_EQ(tapOk(), L("NetworkRequestFailedTip"));
  EXPECT_EQ(top(), form);
  // Ending the editing brings the table back to its resting offset.
  text.resignFirstResponder();
  settle();
  EXPECT_EQ(form->table()->contentOffset().y, 0);

  (void)inspector().type(text, "很好用");
  EXPECT_EQ(tapOk(), L("SubmitSuccessful"));
  EXPECT_EQ(top(), form);
  // The wait is split in two: after one second the form is still on top, after two it has left.
  platform::RunLoop::main().advance(1.0);
  EXPECT_EQ(top(), form);
  platform::RunLoop::main().advance(1.0);
  EXPECT_NE(top(), form);
  auto lock = server->lock();
  ASSERT_FALSE(server->feature<standin::ShopState>().suggestions.empty());
  EXPECT_EQ(server->feature<standin::ShopState>().suggestions.back().suggestion, "很好用");
}

}  // namespace
}  // namespace nvx
