/*
 * Tests the mail address editor and the mail tab that lists addresses, against a scripted server
 * that records the calls it gets. A test opens the editor over a caller screen, fills its fields,
 * calls done() and then compares the prompt, the recorded request and the screen on top. The
 * fixture supplies the server, the navigation and the clock, and the refresh counter tells whether
 * the caller was asked to reload. Where one test runs several cases, it lets time pass between
 * them, so that a prompt or a closing screen of one case is not taken for the next.
 */
#include "traffic/TVAddEmailViewController.h"
#include "traffic/TVEmailInfoView.h"
#include "traffic/TVQueryCitySelectViewController.h"
#include "traffic/testing/TrafficTestFixture.h"
#include "platform/ui/Toolbar.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;

// Adds the address builder, the field filler and the refresh counter to the shared fixture. The
// counter belongs to the test, not to an editor, so it sums over the editors opened in that test.
class TrafficAddressTest : public testing::TrafficTestFixture {
 protected:
  // Varies the two values the tests tell addresses apart by, the id and the "1" or "0" default
  // mark; the rest is fixed and passes the editor's checks.
  static MailAddress address(const char* id, const char* isDefault) {
    return {id, "张三", "13900000000", "020", "广州", "天河路1号", "510000", "", isDefault};
  }
  // The editor over a caller, its refresh calls counted.
  std::shared_ptr<TVAddEmailViewController> openEditor(std::shared_ptr<TVAddEmailViewController> editor) {
    // The caller goes on the stack first, so a closing editor has a screen to uncover, which the
    // tests recognise by its class name.
    show(std::make_shared<testing::NamedTestScreen>("BillCreate"));
    editor->setRefreshDelegate([this] { ++refreshes; });
    return show(editor);
  }
  static void fill(TVAddEmailViewController& editor, const std::string& name, const std::string& phone,
                   const std::string& street, const std::string& zip, const std::string& title) {
    editor.nameField()->setText(name);
    editor.phoneField()->setText(phone);
    editor.addressField()->setText(street);
    editor.zipCodeField()->setText(zip);
    editor.invoiceField()->setText(title);
  }
  static std::string valueOf(const standin::TrafficState::Call& call, std::string_view key) {
    for (const auto& [name, value] : call.fields) {
      if (name == key) return value;
    }
    // Tells a field that was not sent from one sent empty: an empty billTitle gives "", a missing
    // one gives this text.
    return "<absent>";
  }

  int refreshes = 0;
};

// Each case has one wrong value and valid ones around it, so the prompt names the check that
// refused. The table also marks the limits: a one-character name and one of 33 letters are
// refused, a one-character street is enough.
TEST_F(TrafficAddressTest, TheEditorChecksEachValueInOrder) {
  auto editor = openEditor(std::make_shared<TVAddEmailViewController>());
  EXPECT_EQ(editor->title(), Strings::localized("TV_Email_Add"));
  // The longest street accepted. With exactly 100 characters the postcode case gets as far as the
  // postcode prompt; with "a" appended the street itself is refused.
  const std::string hundred(100, 'a');
  const struct {
    const char* name;
    std::string receiver, phone, street, zip, title;
    const char* prompt;  // nullptr: the address is sent
  } cases[] = {
      {"one character", "张", "13900000000", "路", "510000", "", "TV_Email_Wrong_Name"},
      {"a blank between names", "San Zhang", "13900000000", "路", "510000", "", "TV_Email_Wrong_Name"},
      {"33 letters", std::string(33, 'a'), "13900000000", "路", "510000", "", "TV_Email_Wrong_Name"},
      {"a number starting with 2", "张三", "23900000000", "路", "510000", "", "TV_Email_Wrong_Phone"},
      {"no street", "张三", "139-0000-0000", "", "510000", "", "TV_Email_Wrong_Address"},
      {"101 characters", "张三", "13900000000", hundred + "a", "510000", "", "TV_Email_Wrong_Address"},
      {"a postcode starting with 0", "张三", "13900000000", hundred, "010000", "", "TV_Email_Wrong_ZipCode"},
      {"five digits", "张三", "13900000000", "路", "51000", "", "TV_Email_Wrong_ZipCode"},
      {"a title of 101", "张三", "13900000000", "路", "510000", hundred + "a", "TV_Email_Wrong_Invation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill(*editor, c.receiver, c.phone, c.street, c.zip, c.title);
    editor->done();
    EXPECT_TRUE(prompted(Strings::localized(c.prompt))) << prompt().value_or("no prompt");
    // Neighbouring cases can expect the same prompt, as the first three do, so the old one must be
    // gone before the next check or it could pass for the new one.
    settle(3);
  }
  // Checked once after the loop: the refusals together must have sent no request.
  EXPECT_TRUE(traffic().callsTo("addNotifyEmail").empty());
}

// The page slides up for the postcode and the invoice title and back for the fields above them;
// Return, the number pad's Done and a touch on the table let every field go and slide it back.
TEST_F(TrafficAddressTest, ThePageSlidesUpForTheLowerFieldsAndBackWhenTheyAreLetGo) {
  auto editor = openEditor(std::make_shared<TVAddEmailViewController>());
  const double rest = editor->view()->frame().y;
  // Measured from the resting position, so the numbers do not depend on where the navigation
  // places the page. Negative means slid up.
  auto y = [&] { return editor->view()->frame().y - rest; };
  ASSERT_TRUE(editor->zipCodeField()->becomeFirstResponder());
  EXPECT_EQ(y(), TVAddEmailViewController::kZipCodeEditingY);
  ASSERT_TRUE(editor->invoiceField()->becomeFirstResponder());
  EXPECT_EQ(y(), TVAddEmailViewController::kInvoiceEditingY);
  // Moving to an upper field brings the page back although a field is still being edited, so the
  // slide depends on which field has the focus.
  ASSERT_TRUE(editor->nameField()->becomeFirstResponder());
  EXPECT_EQ(y(), 0);
  const std::function<void()> letGo[] = {
      [&] { editor->invoiceField()->tapReturn(); },
      [&] {
        auto bar = std::dynamic_pointer_cast<platform::ui::Toolbar>(editor->zipCodeField()->inputAccessoryView());
        // A failed assertion in here leaves the lambda, not the test; the checks after release()
        // still run and then report the field that kept its focus. The second of the two items is
        // the one that lets the field go.
        ASSERT_TRUE(bar && bar->items().size() == 2u);
        bar->items()[1]->trigger();
      },
      [&] {
        editor->tableView()->touchesBegan({20, 300});
        editor->tableView()->touchesEnded({20, 300});
      }};
  for (const auto& release : letGo) {
    ASSERT_TRUE(editor->invoiceField()->becomeFirstResponder());
    // Compared by address, since std::function objects cannot be compared with one another. The
    // toolbar belongs to the postcode field, so the second way has to start from there; the other
    // two start from the invoice title.
    if (&release == &letGo[1]) {
      ASSERT_TRUE(editor->zipCodeField()->becomeFirstResponder());
    }
    // Proves that the page has moved, without which the return to 0 below would show nothing.
    EXPECT_LT(y(), 0);
    release();
    settle();
    EXPECT_EQ(y(), 0);
    for (const auto* field : {&editor->nameField(), &editor->phoneField(), &editor->addressField(),
                              &editor->zipCodeField(), &editor->invoiceField()}) {
      EXPECT_FALSE((*field)->isFirstResponder());
    }
  }
}

// Follows a new address from the fields to the request, then to the refresh call and the closing
// of the editor. The default mark is set before the editor is shown and must arrive in the request
// unchanged.
TEST_F(TrafficAddressTest, ANewAddressIsAddedAndTheOrderScreenToldToReload) {
  auto made = std::make_shared<TVAddEmailViewController>();
  made->setIsDefault("1");
  openEditor(made);
  // The city is handed over as the picker would do it, without showing the picker. Of the codes in
  // it, the request must carry "020" as cityCode and not "440100".
  made->didSelectCitySucceed(*TVQueryCitySelectViewController::initRequest(TVQueryCitySelectViewController::Cities::Address),
                             TrafficCity{"广州", "guangzhou", "440100", "广东", "19", "020"});
  // A grouped number passes: the "-" are taken out before the check; an empty title is allowed.
  fill(*made, "张三", "139-0000-0000", std::string(100, 'a'), "510000", "");
  made->done();
  made->done();  // a second tap while the first runs adds nothing more
  EXPECT_TRUE(prompted(Strings::localized("TV_Email_Add_Success"))) << callLog();
  const auto adds = traffic().callsTo("addNotifyEmail");
  // One call for two taps: the second done() came while the first request was still unanswered.
  ASSERT_EQ(adds.size(), 1u);
  EXPECT_EQ(valueOf(adds[0], "mobile"), "13900000000");
  EXPECT_EQ(valueOf(adds[0], "cityCode"), "020");
  EXPECT_EQ(valueOf(adds[0], "isDefault"), "1");
  // An empty title is still sent as a field; had it been left out, valueOf would give "<absent>".
  EXPECT_EQ(valueOf(adds[0], "billTitle"), "");
  EXPECT_EQ(refreshes, 1);
  // Brackets the delay before closing: the editor is still on top 1.3 s after the prompt was seen
  // and gone after 1.3 + 0.2 = 1.5 s. The refresh call was counted before that, so the caller is
  // told while the editor is still open.
  platform::RunLoop::main().advance(1.3);
  EXPECT_EQ(top(), made);
  platform::RunLoop::main().advance(0.2);
  settle();
  EXPECT_EQ(top()->className(), "BillCreate");
}

// Changes and then deletes the same address through two editors. The first is opened with the
// default mark "1" and must still send "0"; both must name the address by its id "7".
TEST_F(TrafficAddressTest, AnEditSendsItsIdAndIsDefaultZeroAndADeleteItsId) {
  withTraffic([](standin::TrafficState& s) {
    // The server needs a record with id "7", or the update and the delete would have nothing to
    // act on. The last check of the test finds this list empty.
    s.addresses[std::string(kLogin)] = Json::array({Json::object({{"id", "7"}, {"receiver", "张三"}, {"isDefault", "1"}})});
  });
  auto editor = openEditor(TVAddEmailViewController::initForEdit(address("7", "1")));
  EXPECT_EQ(editor->title(), Strings::localized("TV_Email_Man_Edit"));
  EXPECT_EQ(editor->phoneField()->text(), "13900000000") << "the number as the address holds it";
  editor->addressField()->setText("天河路2号");
  editor->done();
  EXPECT_TRUE(prompted(Strings::localized("TV_Email_Update_Success"))) << callLog();
  const auto updates = traffic().callsTo("updateNotifyEmail");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(valueOf(updates[0], "emailId"), "7");
  EXPECT_EQ(valueOf(updates[0], "isDefault"), "0");
  EXPECT_EQ(valueOf(updates[0], "mailAddress"), "天河路2号");

  // Lets the first editor show its prompt and close before the second opens; otherwise its delayed
  // closing could fall into the second half of the test.
  settle(3);
  auto removing = openEditor(TVAddEmailViewController::initForEdit(address("7", "0")));
  const auto tapped = inspector().tap(Strings::localized("TV_Email_Delete"));
  ASSERT_TRUE(tapped.isOk()) << tapped.message();
  ASSERT_TRUE(alert());
  // Deleting goes through an alert first, and the success prompt is awaited after its delete
  // button is answered.
  EXPECT_EQ(alert()->message(), Strings::localized("TV_Delete_Email_Info"));
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("TV_Delete_String")).isOk());
  EXPECT_TRUE(prompted(Strings::localized("TV_Email_Delete_Success"))) << callLog();
  const auto deletes = traffic().callsTo("deleteNotifyEmail");
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].httpMethod, "DELETE");
  // The id travels in the query of a DELETE whose body has no fields. The leading "&" makes the
  // match start at a parameter name, not in the middle of a longer one.
  EXPECT_NE(deletes[0].query.find("&emailId=7"), std::string::npos);
  EXPECT_TRUE(deletes[0].fields.empty());
  EXPECT_TRUE(traffic().addresses[std::string(kLogin)].empty());
}

// One editor goes through the failures in turn without being reopened. That also shows that a
// failed request frees the editor to send again, although a second tap during a running request is
// ignored.
TEST_F(TrafficAddressTest, AFailureIsPromptedAndKeepsTheEditorOpen) {
  auto editor = openEditor(std::make_shared<TVAddEmailViewController>());
  fill(*editor, "张三", "13900000000", "路", "510000", "");
  const struct {
    const char* name;
    Scripted reply;
    std::string prompt;
  } cases[] = {
      {"a refusal", Scripted::error("3007", "地址过多"), "地址过多"},
      // A body that is no reply at all is told as the reply reader tells it.
      {"a gateway's page", Scripted::htmlErrorPage(502), Strings::localized("Error_Data")},
      {"a page in place of the reply", Scripted::rawBody("<html>维护中</html>", 200, "text/html"),
       Strings::localized("Error_Data")},
      {"cut-off JSON", Scripted::badJson(), Strings::localized("Error_Data")},
      {"no reply", Scripted::dropConnection(), Strings::localized("NetWord_Failed")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Scripted for one call, so each reply is used up by the done() that follows and does not
    // reach the next case.
    server->script("addNotifyEmail", c.reply, 1);
    editor->done();
    EXPECT_TRUE(prompted(c.prompt)) << prompt().value_or("no prompt");
    // Longer than the 1.5 s after which a successful editor has closed, so finding it still on top
    // shows that a failure starts no closing.
    settle(3);
    EXPECT_EQ(top(), editor);
  }
  // The caller is not told to reload when nothing was saved.
  EXPECT_EQ(refreshes, 0);
}

// Done checks and sends what the fields hold: the field being typed keeps its keyboard and the
// page stays where that field put it; only letting the fields go brings the page back.
TEST_F(TrafficAddressTest, DoneLeavesTheFieldBeingTypedAndThePageAsTheyAre) {
  auto editor = openEditor(std::make_shared<TVAddEmailViewController>());
  const double rest = editor->view()->frame().y;
  // The one-character name makes Done end in a refusal, so the editor stays open and its focus and
  // position can be examined.
  fill(*editor, "张", "13900000000", "路", "510000", "");
  // The invoice title is typed on the system keyboard: the only "完成" is the bar's.
  ASSERT_TRUE(editor->invoiceField()->becomeFirstResponder());
  const auto tapped = inspector().tap(Strings::localized("TV_Complete"));
  ASSERT_TRUE(tapped.isOk()) << tapped.message();
  EXPECT_TRUE(prompted(Strings::localized("TV_Email_Wrong_Name")));
  // Both the focus and the offset must survive the refusal; the Return below then shows that the
  // same field can still bring the page back.
  EXPECT_TRUE(editor->invoiceField()->isFirstResponder());
  EXPECT_EQ(editor->view()->frame().y - rest, TVAddEmailViewController::kInvoiceEditingY);
  editor->invoiceField()->tapReturn();
  settle();
  EXPECT_FALSE(editor->invoiceField()->isFirstResponder());
  EXPECT_EQ(editor->view()->frame().y, rest);
  EXPECT_TRUE(traffic().callsTo("addNotifyEmail").empty());
}

// The editor reads the replies of its changes itself: an expired login brings the login screen
// over it ("1012" at once, "1023" through the re-login alert with the server's text), also once
// the city picker, the screen loaded last, came and went; it is never told as another failure.
TEST_F(TrafficAddressTest, AnExpiredLoginAfterTheCityPickBringsTheLoginOverTheEditor) {
  // Starts the recording that fills logins, which must be in place before the first expired reply.
  recordLogins();
  for (const char* code : {"1012", "1023"}) {
    SCOPED_TRACE(code);
    auto editor = openEditor(std::make_shared<TVAddEmailViewController>());
    // A named screen takes the city picker's place and is popped again, so the editor is on top
    // without being the last screen loaded.
    show(std::make_shared<testing::NamedTestScreen>("TVQueryCitySelectViewController"));
    services->navigation->pop(false);
    settle();
    ASSERT_EQ(top(), editor);
    editor->didSelectCitySucceed(
        *TVQueryCitySelectViewController::initRequest(TVQueryCitySelectViewController::Cities::Address),
        TrafficCity{"广州", "guangzhou", "440100", "广东", "19", "020"});
    fill(*editor, "张三", "13900000000", "路", "510000", "");
    // Logins of both rounds add up in one list, so the round is judged by the growth, not by the
    // total.
    const size_t loginsBefore = logins.size();
    server->script("addNotifyEmail", Scripted::error(code, "登录已失效，请重新登录"), 1);
    editor->done();
    // Waits for whichever comes first: "1012" leads straight to a login, while "1023" stops at an
    // alert that has to be answered before the login opens.
    ASSERT_TRUE(await([&] {
      settle(0.5);
      return logins.size() > loginsBefore || alert() != nullptr;
    })) << inspector().render();
    if (std::string_view(code) == "1023") {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->message(), "登录已失效，请重新登录");
      ASSERT_TRUE(inspector().answerAlert(Strings::localized("ReLogin")).isOk());
      settle();
    }
    ASSERT_EQ(logins.size(), loginsBefore + 1);
    EXPECT_EQ(top(), logins.back());
    const auto stack = services->navigation->stack();
    // Must hold before the index below: with fewer than two screens the unsigned size() - 2 would
    // wrap to a huge number.
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(stack[stack.size() - 2], editor) << "the login comes over the editor";
    EXPECT_NE(prompt(), Strings::localized("NetWord_Failed"));
    EXPECT_EQ(refreshes, 0);
    // Clears the login and the editor away so that the second code starts from the root again.
    services->navigation->popToRoot(false);
    settle(3);
  }
}

// Collects what the mail tab reports. It keeps the bare id of an edited address and the state
// passed with each tap on the post button, so the tests can compare plain values.
class RecordingMailTabDelegate : public TVEmailInfoViewDelegate {
 public:
  void didAddButtonSelect(TVEmailInfoView&) override { ++adds; }
  void didEditButtonSelect(TVEmailInfoView&, const MailAddress& a) override { edits.push_back(a.id); }
  void didPostButtonSelect(TVEmailInfoView&, bool checked) override { posts.push_back(checked); }
  int adds = 0;
  std::vector<std::string> edits;
  std::vector<bool> posts;
};

// Takes the tab through its life: the preselection, a new choice, the saving of the default, and
// the limit on addresses. checkArray() runs parallel to the addresses last loaded, one flag per
// row.
TEST_F(TrafficAddressTest, TheMailTabPreselectsTheDefaultAndKeepsOneChoice) {
  auto screen = show(std::make_shared<testing::NamedTestScreen>("BillCreate"));
  auto tab = TVEmailInfoView::initWithCarNumber("粤A12345", 568);
  auto delegate = std::make_shared<RecordingMailTabDelegate>();
  tab->setDelegate(delegate);
  screen->view()->addSubview(tab);
  tab->setTotalNumber("215", "15");
  // The first figure already includes the postage: "215" is shown as passed in, not as 215 + 15.
  EXPECT_EQ(tab->totalLabel()->text(), "合计：215元（含邮费15元）");
  // Two marked as the default: both start chosen, the first is the one given.
  tab->reloadContentViewArray({address("1", "0"), address("2", "1"), address("3", "1")});
  EXPECT_EQ(tab->checkArray(), (std::vector<bool>{false, true, true}));
  // The rows must be laid out before the view tree is searched for their tags.
  settle();
  EXPECT_EQ(inspector().findAll([](const platform::ui::View& v) { return v.tag() == TVEmailInfoView::kAddressRowTag; }).size(), 3u)
      << "each row's address view is tagged";
  EXPECT_EQ(tab->getSelectedEmail()->id, "2");
  // The view passed in is made for this call and is none of the tab's rows, so the choice has to
  // be matched by the address it carries. Ticking address "1" clears both earlier ticks.
  tab->didDefaultEmailButtonChecked(*TVDetailDisplayView::initWithFrameForEmail({0, 0, 320, 0}, address("1", "0")), true);
  EXPECT_EQ(tab->checkArray(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(tab->getSelectedEmail()->id, "1");

  ASSERT_TRUE(inspector().tapControl(*tab->checkButton()).isOk());
  EXPECT_TRUE(tab->readChecked());
  EXPECT_EQ(delegate->posts, std::vector<bool>{true});

  // The chosen address becomes the default; the others that were lose the mark; the replies
  // change nothing.
  tab->updateEmail(address("1", "0"));
  // Three requests come from one call: "1" gains the mark, and "2" and "3", which were loaded with
  // it, lose it.
  ASSERT_TRUE(await([&] { return traffic().callsTo("updateNotifyEmail").size() == 3; })) << callLog();
  std::map<std::string, std::string> marks;
  // Keyed by id, so the order in which the requests arrive does not matter.
  for (const auto& call : traffic().callsTo("updateNotifyEmail")) marks[valueOf(call, "emailId")] = valueOf(call, "isDefault");
  EXPECT_EQ(marks, (std::map<std::string, std::string>{{"1", "1"}, {"2", "0"}, {"3", "0"}}));
  EXPECT_EQ(prompt(), std::nullopt);

  // With three addresses loaded there is room for another, so the request to add reaches the
  // delegate.
  tab->addEmail();
  EXPECT_EQ(delegate->adds, 1);
  tab->reloadContentViewArray({address("1", "1"), address("2", "0"), address("3", "0"), address("4", "0"),
                               address("5", "0")});
  // With five loaded the limit is reached: an alert takes the place of the delegate call, and the
  // count stays at 1.
  tab->addEmail();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), Strings::localized("TV_Most_Email_Error"));
  EXPECT_EQ(delegate->adds, 1);
}

}  // namespace
}  // namespace nvx
