/*
 * Drives two small forms through taps on their next button and compares what they show, ask the
 * server and hand off. The fixture installs screen services and a logged-in user, and a test then
 * pushes a form, fills its fields as a user would and taps. Control passes from the form's ordered
 * checks to the reader gate, if the form asks for it, then to the inquiry and the hand-off, which
 * the forms only record. Time moves when a test advances the main run loop or pumps the test
 * server, so prompts and replies are looked at after such a step or straight after the tap.
 */
#include "app/ui/BusinessFormViewController.h"

#include <gtest/gtest.h>

#include "app/ui/NVXContext.h"
#include "app/ui/testing/TestScreenServices.h"
#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "net/MainApiRequest.h"
#include "net/testing/TestMainApi.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"

namespace nvx {
namespace {

using platform::Json;
using platform::RunLoop;
using testing::TestScreenServices;

// Looks the expected prompt up by its key, so a case does not depend on the wording in the string
// table.
std::string key(const char* k) { return platform::Strings::localized(k); }

// The bill of the test form's inquiry: its serial number.
struct TestBill {
  std::string sid;
};

// A small form: an agency and its project, an amount, a mobile number, and an inquiry ("queryX")
// whose data must carry "sid". It records what reached its hand-off.
class TestForm : public InquiryForm<TestBill> {
 public:
  explicit TestForm(bool gate = false) : gate_(gate) {}
  std::string className() const override { return "TestForm"; }

  // The field pointers are null until this has run, so a test must have the form loaded before it
  // fills or reads them.
  void viewDidLoad() override {
    InquiryForm::viewDidLoad();
    choices.first = makeChoiceField();
    choices.second = makeChoiceField();
    amount = makeAmountField({111, 8, 200, 30}, "请输入金额");
    phone = makePhoneField({111, 8, 200, 30}, "请输入手机号");
    nextButton()->setCenter({160, 300});
  }

  std::shared_ptr<FormField> amount;
  std::shared_ptr<FormField> phone;
  FormChoicePair choices;
  // The bills in the order handOff received them; the size tells a single hand-off from a repeated
  // one.
  std::vector<TestBill> handedOff;
  int projectTaps = 0;

 protected:
  std::string formTitle() const override { return "测试表单"; }
  // The rows take the field pointers as they are at the time of the call, so the fields must have
  // been made in viewDidLoad by then.
  std::vector<FormSection> formSections() override {
    return {{.header = "机构与项目",
             .headerHeight = 40,
             .rows = {{.label = "机构", .field = choices.first, .onSelect = [] {}},
                      {.label = "项目", .field = choices.second, .onSelect = [this] { ++projectTaps; }}}},
            {.rows = {{.label = "金额", .field = amount}, {.label = "手机", .field = phone, .contactPicker = true}}}};
  }
  // The order here is the order of the prompts. Each condition reads its field when it is called,
  // not when the list is built. The amount is compared as text: 5.5 becomes "5.50" when editing
  // ends, so a typed 0 is expected as "0.00", which is not empty and needs its own comparison.
  std::vector<FormCheck> formChecks() const override {
    return {{.prompt = "请选择机构", .passes = [this] { return !choices.first->isEmpty(); }},
            {.prompt = "请选择项目", .passes = [this] { return !choices.second->isEmpty(); }},
            {.prompt = "请输入金额", .passes = [this] { return !amount->isEmpty() && amount->value() != "0.00"; }},
            {.prompt = "手机号不对", .passes = [this] { return StringsTool::isPhoneNumber(phone->value()); }}};
  }
  bool needsReaderGate() const override { return gate_; }
  // The parser turns the reply's data into a bill, or returns nullopt when the data is absent, is
  // no object or has no "sid". The inquiry then counts as failed, and the "unreadable data" case
  // expects the data error prompt for it.
  void sendInquiry(ReplyCallback<TestBill> done) override {
    MainApiRequest::postForm("queryX", Identity::Plain)
        .field("amount", amount->value())
        .spinner()
        .call<TestBill>(
            [](const ServerReply& reply) -> std::optional<TestBill> {
              const Json* data = reply.data();
              if (!data || !data->is_object() || !data->contains("sid")) return std::nullopt;
              return TestBill{data->value("sid", "")};
            },
            std::move(done));
  }
  void handOff(const TestBill& bill) override { handedOff.push_back(bill); }

 private:
  bool gate_;
};

// A form without an inquiry: a row of its own views and height, a check refused by the form's own
// action (a login to open, an alert), then one refused by its prompt.
class OwnRowsForm : public BusinessFormViewController {
 public:
  std::string className() const override { return "OwnRowsForm"; }
  // The badge must exist before formSections puts it in a row, as the row takes a copy of the
  // pointer.
  void viewDidLoad() override {
    BusinessFormViewController::viewDidLoad();
    badge = platform::ui::Label::create({150, 3, 60, 44}, "照片");
  }

  std::shared_ptr<platform::ui::Label> badge;
  bool loggedIn = false;
  bool agreed = false;
  // Counted by a check's refusal, which runs from the const list of checks.
  mutable int refusals = 0;
  int handOffs = 0;

 protected:
  std::string formTitle() const override { return "自有行"; }
  std::vector<FormSection> formSections() override {
    return {{.rows = {{.label = "证件", .views = {badge}, .height = 50}}}};
  }
  // The first check has a refusal but no prompt, the second a prompt but no refusal, so a test can
  // tell the two ways of refusing apart.
  std::vector<FormCheck> formChecks() const override {
    return {{.passes = [this] { return loggedIn; }, .refused = [this] { ++refusals; }},
            {.prompt = "请先同意", .passes = [this] { return agreed; }}};
  }
  // Without the gate, a tap that passes both checks leads to handOff directly.
  bool needsReaderGate() const override { return false; }
  void handOff() override { ++handOffs; }
};

class BusinessFormViewControllerTest : public ::testing::Test {
 protected:
  // The current user is shared by the tests, and one of them empties it, so both values are set
  // anew each time. The login name also becomes the first value of a form's phone field.
  void SetUp() override {
    services = std::make_shared<TestScreenServices>();
    testing::TestScreenServices::install(services);
    User::currentUser().setLoginName("13800000000");
    User::currentUser().setUserToken("token-1");
  }
  // The alerts are dismissed while the services are still installed.
  void TearDown() override {
    platform::ui::AlertView::dismissAll();
    AppServices::install(nullptr);
  }

  // Returns a form that has been pushed, given run-loop time and drawn once, so its fields are
  // ready to use.
  std::shared_ptr<TestForm> open(bool gate = false) {
    auto form = std::make_shared<TestForm>(gate);
    services->navigation->push(form, false);
    RunLoop::main().advance(1);
    (void)inspector().render();
    return form;
  }
  // Types through the inspector, so the field's own editing rules apply. A failed ASSERT here
  // leaves only this helper: the failure is recorded, but the calling test goes on.
  void fill(FormField& field, const std::string& text) {
    // Typing adds to what is there, and the phone field starts filled with the login name, so the
    // old text goes first.
    field.textField()->setText("");
    ASSERT_TRUE(field.textField()->becomeFirstResponder());
    if (!text.empty()) {
      ASSERT_TRUE(inspector().type(*field.textField(), text).isOk());
    }
    // The end of editing is what gives an amount its final form, such as "12.5" to "12.50";
    // reading the value before this would miss it.
    field.textField()->resignFirstResponder();
  }
  // A form whose checks all pass.
  void fillAll(TestForm& form) {
    // The phone is left alone because it starts as the login name, which passes the check. A test
    // that empties the login name must fill the phone as well.
    form.choices.chooseFirst("红十字会", "A1");
    form.choices.chooseSecond("助学", "P1");
    fill(*form.amount, "12.5");
  }
  // Returns the first text prompt on the main window and passes over HUDs of other modes, such as
  // a spinner. A prompt left from an earlier tap would be returned too, so a test that taps
  // repeatedly lets the old one go first.
  std::optional<std::string> prompt() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) return hud->label();
    }
    return std::nullopt;
  }
  // Counts the requests since the fixture was made; the count is not reset between the cases of
  // one test. Each comparison adds 0 or 1.
  size_t inquiries() {
    size_t n = 0;
    for (const auto& r : api.server().requests()) n += r.path.ends_with("queryX.json");
    return n;
  }
  platform::ui::Inspector inspector() const { return platform::ui::Inspector(services->mainWindow); }

  testing::TestMainApi api;
  std::shared_ptr<TestScreenServices> services;
};

TEST_F(BusinessFormViewControllerTest, TheFormShowsItsRowsAndKeepsWhatItActsOnApartFromWhatItShows) {
  auto form = open();
  const std::string shown = inspector().render();
  for (const char* text : {"测试表单", "机构与项目", "机构", "项目", "金额", "手机", "请输入金额"}) {
    EXPECT_NE(shown.find(text), std::string::npos) << text;
  }
  // The phone starts as the login name, kept as digits and shown grouped.
  EXPECT_EQ(form->phone->value(), "13800000000");
  EXPECT_EQ(form->phone->textField()->text(), StringsTool::handlePhoneNumber("13800000000"));
  fill(*form->phone, "13912345678");
  EXPECT_EQ(form->phone->value(), "13912345678");
  EXPECT_EQ(form->phone->textField()->text(), StringsTool::handlePhoneNumber("13912345678"));
  // A number from the contact picker, with its separators.
  form->getPhoneNumberSuccess("137-0000-1111");
  EXPECT_EQ(form->phone->value(), "13700001111");
  // The amount as editing ended; the money rule refuses a second point.
  fill(*form->amount, "5.5");
  EXPECT_EQ(form->amount->value(), "5.50");
  EXPECT_EQ(form->amount->textField()->text(), "5.50");
  // The characters 1, point and 2 stay, which makes "1.2", and the end of editing pads it to
  // "1.20".
  fill(*form->amount, "1..2");
  EXPECT_EQ(form->amount->value(), "1.20");
}

TEST_F(BusinessFormViewControllerTest, ARowCarriesItsOwnViewsAndHeightAndACheckMayRefuseWithItsOwnAction) {
  auto form = std::make_shared<OwnRowsForm>();
  services->navigation->push(form, false);
  RunLoop::main().advance(1);
  const std::string shown = inspector().render();
  EXPECT_NE(shown.find("照片"), std::string::npos) << shown;
  EXPECT_EQ(form->tableView()->rectForRow({0, 0}).height, 50);

  // The first check's own refusal runs instead of a prompt, and no later check runs.
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_EQ(form->refusals, 1);
  EXPECT_EQ(prompt(), std::nullopt);
  form->loggedIn = true;
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_EQ(prompt(), "请先同意");
  EXPECT_EQ(form->refusals, 1);
  RunLoop::main().advance(3);
  form->agreed = true;
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_EQ(form->handOffs, 1);
}

TEST_F(BusinessFormViewControllerTest, AChoiceShowsTheStartOfItsNameAndAnotherFirstChoiceClearsTheSecond) {
  auto form = open();
  form->choices.chooseFirst("一个名字很长很长的慈善机构基金会", "A1");
  EXPECT_EQ(form->choices.first->value(), "一个名字很长很长的慈善机构基金会");
  // The field shows the first 11 of the name's 16 characters, while value() keeps the whole name.
  EXPECT_EQ(form->choices.first->textField()->text(), "一个名字很长很长的慈善");
  form->choices.chooseSecond("助学", "P1");
  // The code decides, not the name: another name with the same code "A1" keeps the project, and
  // the code "A2" below clears it.
  form->choices.chooseFirst("另一个", "A1");
  EXPECT_EQ(form->choices.second->code(), "P1");
  form->choices.chooseFirst("另一个", "A2");
  EXPECT_TRUE(form->choices.second->isEmpty());
  EXPECT_EQ(form->choices.second->textField()->text(), "");
  // A tap on a choice row runs its action.
  form->didSelectRow(*form->tableView(), {0, 1});
  EXPECT_EQ(form->projectTaps, 1);
}

TEST_F(BusinessFormViewControllerTest, ChecksRunInTheirOrderAndTheFirstThatFailsIsPrompted) {
  auto form = open();
  struct Case {
    const char* name;
    std::function<void(TestForm&)> change;
    const char* prompt;
  } cases[] = {
      {"nothing chosen", [](TestForm&) {}, "请选择机构"},
      {"no project", [](TestForm& f) { f.choices.chooseFirst("红十字会", "A1"); }, "请选择项目"},
      {"no amount", [](TestForm& f) { f.choices.chooseSecond("助学", "P1"); }, "请输入金额"},
      {"a zero amount", [this](TestForm& f) { fill(*f.amount, "0"); }, "请输入金额"},
      {"a short number", [this](TestForm& f) { fill(*f.amount, "3"); fill(*f.phone, "1380000"); }, "手机号不对"},
  };
  // The cases share one form and build on each other: the agency chosen in the second is still
  // there in the third, so their order matters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(*form);
    ASSERT_TRUE(form->nextButton()->tap());
    EXPECT_EQ(prompt(), std::string(c.prompt));
    // Lets the prompt go before the next case. Two neighbouring cases expect the same text, so a
    // leftover prompt could hide a missing one.
    RunLoop::main().advance(3);
  }
  EXPECT_EQ(inquiries(), 0u);
  EXPECT_TRUE(form->handedOff.empty());
}

TEST_F(BusinessFormViewControllerTest, TheInquiryRunsOnceAtATimeAndItsDataReachesTheHandOff) {
  // The reply waits until the second tap has been made, so both taps meet a running inquiry.
  api.on("queryX", [this](const testing::TestMainApi::Request&) {
    api.server().holdUntilReleased();
    return testing::TestMainApi::Reply::json(R"({"retStatus":{"retCode":"0000"},"retData":{"sid":"Q1","price":1250}})");
  });
  auto form = open();
  fillAll(*form);
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_TRUE(form->isInquiryRunning());
  ASSERT_TRUE(form->nextButton()->tap());
  // The request must have reached the server before the release, or there would be nothing to
  // release yet.
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return api.server().heldCount() == 1; }));
  api.server().releaseHeld();
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return !form->handedOff.empty(); }));
  // Gives a second inquiry or hand-off time to show up before they are counted.
  RunLoop::main().advance(1);
  EXPECT_EQ(inquiries(), 1u);
  ASSERT_EQ(form->handedOff.size(), 1u);
  EXPECT_EQ(form->handedOff[0].sid, "Q1");
  EXPECT_EQ(form->bill()->sid, "Q1");
  EXPECT_FALSE(form->isInquiryRunning());
}

TEST_F(BusinessFormViewControllerTest, AnInquiryThatCannotBeUsedIsPromptedAndHandsNothingOff) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    // No value means that no text prompt may appear.
    std::optional<std::string> prompt;
    bool tracked = true;   // the form is the screen the expired-login handling shows the re-login on
  } cases[] = {
      {"refused", R"({"retStatus":{"retCode":"3001","errMsg":"账单不存在"}})", 200, "账单不存在"},
      {"unreadable data", R"({"retStatus":{"retCode":"0000"},"retData":{"price":1}})", 200, key("Error_Data")},
      {"not the envelope", "<html>", 200, key("Error_Data")},
      {"a server error", "", 503, key("NetworkConnectionFailed")},
      {"expired login", R"({"retStatus":{"retCode":"1012"}})", 200, std::nullopt},
      // Nobody can show the re-login: the user is told, rather than the form going quiet.
      {"expired login, no screen to take it over", R"({"retStatus":{"retCode":"1012"}})", 200,
       key("Error_Token_Effectiveness"), false},
  };
  // One form serves the cases in turn, so this also needs each failed inquiry to end and leave the
  // form able to send the next.
  auto form = open();
  fillAll(*form);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As the client's screen tracking does, or as after the tracked screen was released.
    NVXContext::sharedContext().setVisibleViewController(c.tracked ? form : nullptr);
    api.onJson("queryX", c.body, c.status);
    const size_t before = inquiries();
    ASSERT_TRUE(form->nextButton()->tap());
    // Both conditions are needed: the count shows that this case's request arrived, and the
    // running state that the form has dealt with the reply.
    ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return inquiries() > before && !form->isInquiryRunning(); }));
    EXPECT_EQ(prompt(), c.prompt);
    RunLoop::main().advance(3);
    platform::ui::AlertView::dismissAll();
  }
  EXPECT_TRUE(form->handedOff.empty());
}

TEST_F(BusinessFormViewControllerTest, AFormPaidByCardAsksTheReaderGateFirst) {
  // The reply would be usable, so an empty hand-off list cannot come from a bad answer.
  api.onJson("queryX", R"({"retStatus":{"retCode":"0000"},"retData":{"sid":"Q1"}})");
  // The user is logged out before the form opens, because the phone field takes its first value
  // from the login name.
  User::currentUser().setUserToken("");
  User::currentUser().setLoginName("");
  auto form = open(/*gate=*/true);
  fillAll(*form);
  // Without a valid number the phone check would refuse the tap, and the gate would not be
  // reached.
  fill(*form->phone, "13912345678");
  ASSERT_TRUE(form->nextButton()->tap());
  RunLoop::main().advance(1);
  // Logged out: the gate says no and nothing is asked.
  EXPECT_EQ(inquiries(), 0u);
  EXPECT_TRUE(form->handedOff.empty());
}

}  // namespace
}  // namespace nvx
