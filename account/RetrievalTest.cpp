// Password retrieval against the stand-in: the check-code token and picture, the number field's
// filter, the number and code checks, the code screen's resend and the new password's rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "account/InputVerificationViewController.h"
#include "account/ResetPasswordViewController.h"
#include "account/RetrievePasswordViewController.h"
#include "account/testing/AccountStandinFixture.h"
#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using platform::Strings;
using standin::MainApiStandin;
using testing::kNewNumber;
using testing::kTestUser;

// Draws 200 tokens and checks the length and alphabet of each, then that no two are equal.
TEST(RetrievePasswordToken, SixteenLowerCaseLettersOrDigitsNewEachTime) {
  std::set<std::string> seen;
  bool letters = false;
  bool digits = false;
  for (int i = 0; i < 200; ++i) {
    const std::string token = RetrievePasswordViewController::createToken();
    ASSERT_EQ(token.size(), 16u);
    for (char c : token) {
      ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << token;
      // The assertion above leaves only a to z and 0 to 9, and digits sort below letters, so one
      // comparison tells them apart.
      letters |= c >= 'a';
      digits |= c <= '9';
    }
    seen.insert(token);
  }
  // The set drops duplicates, so a single repeat would make the size 199. The letter and digit
  // flags are judged over all 3200 characters, since one token may well hold only one kind.
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_TRUE(letters && digits);
}

class RetrievalTest : public testing::AccountStandinFixture {
 protected:
  std::shared_ptr<RetrievePasswordViewController> openRetrieval() {
    openLogin();
    tap(Strings::localized("RetrievePassword"));
    auto retrieve = awaitTop<RetrievePasswordViewController>();
    // Waits for the server to hold a code under the screen's current token as well as for the
    // spinner to go, so a test can read the right check code at once.
    if (retrieve) await([&] { return pictureCode(retrieve->token()).has_value() && !spinnerShown(); });
    settle(1);
    return retrieve;
  }
  // Looks up the check code the server keeps for a token. The lock is held while the map is read
  // and the result is a copy, so it stays valid after the lock is released. A token the server
  // does not know gives nullopt.
  std::optional<std::string> pictureCode(const std::string& token) {
    auto lock = server->lock();
    auto& codes = accounts().pictureCodes;
    auto it = codes.find(token);
    return it == codes.end() ? std::nullopt : std::optional(it->second);
  }
  // Counts the handled requests for one method; each match adds 1. A verdict is recorded after the
  // handling, so a test that expects a new call waits for the count instead of reading it once.
  size_t calls(std::string_view method) const {
    size_t n = 0;
    for (const auto& v : server->verdicts()) n += v.method == method;
    return n;
  }
  // Empties the field as a user does: the clear button, then the keyboard closes.
  void clear(platform::ui::TextField& field) {
    type(field, "");
    // The clear button is tapped only when text is left, so an already empty field does not fail
    // the expectation.
    if (!field.text().empty()) {
      EXPECT_TRUE(field.tapClear());
    }
    field.resignFirstResponder();
  }
  // Empties both fields before typing, so text from an earlier round cannot leak into the next. An
  // empty argument leaves its field blank.
  void fill(RetrievePasswordViewController& screen, const std::string& number, const std::string& check) {
    clear(*screen.numberField());
    clear(*screen.checkCodeField());
    if (!number.empty()) type(*screen.numberField(), number);
    if (!check.empty()) type(*screen.checkCodeField(), check);
    // The screen copies a field's text into its members when editing ends, so the keyboard must
    // close before Next is tapped.
    screen.cancelKeyBoard();
  }
  std::shared_ptr<InputVerificationViewController> reachCodeScreen() {
    auto retrieve = openRetrieval();
    if (!retrieve) return nullptr;
    // Uses the code the server holds for this picture, so the check passes and the code screen
    // opens; a missing code becomes an empty string and the screen would stay where it is.
    fill(*retrieve, kTestUser, pictureCode(retrieve->token()).value_or(""));
    tap(Strings::localized("Next"));
    return awaitTop<InputVerificationViewController>();
  }
};

// Fetching again must change the token and have the server issue a code under the new one, for two
// picture requests in all: one on opening, one here.
TEST_F(RetrievalTest, EachPictureHasItsOwnTokenAndANewOneReplacesIt) {
  auto retrieve = openRetrieval();
  ASSERT_TRUE(retrieve);
  EXPECT_EQ(retrieve->title(), Strings::localized("RetrievePassword"));
  const std::string first = retrieve->token();
  ASSERT_TRUE(pictureCode(first));
  retrieve->getImageVerification();
  ASSERT_TRUE(await([&] { return pictureCode(retrieve->token()).has_value(); }));
  EXPECT_NE(retrieve->token(), first);
  EXPECT_TRUE(await([&] { return calls("getVerCodeImg") == 2; }));  // verdicts follow the handling
}

TEST_F(RetrievalTest, TheNumberFieldStartsWithOneAndATwelfthDigitMovesToTheCheckCode) {
  auto retrieve = openRetrieval();
  ASSERT_TRUE(retrieve);
  // An empty number field accepts nothing but a 1, so the 2 is refused and the text stays empty.
  type(*retrieve->numberField(), "2");
  EXPECT_EQ(retrieve->numberField()->text(), "");
  retrieve->numberField()->setText("");
  // Twelve digits are typed: the first eleven fill the number, shown as 138-0000-0000, and the
  // final 9 is refused. The refusal moves the focus to the check code, and the 9 is not carried
  // over.
  type(*retrieve->numberField(), "138000000009");
  EXPECT_EQ(retrieve->numberField()->text(), "138-0000-0000");
  EXPECT_TRUE(retrieve->checkCodeField()->isEditing());
  EXPECT_EQ(retrieve->checkCodeField()->text(), "");
}

TEST_F(RetrievalTest, BadNumbersAndCheckCodesArePromptedAndNothingIsSent) {
  auto retrieve = openRetrieval();
  ASSERT_TRUE(retrieve);
  struct Case {
    std::string number, check;
    std::string prompt;
  };
  // The first row fails on the number, seven digits long, although its check code is filled in.
  // The second has a good number, so the empty check code is what stops it.
  const Case cases[] = {
      {"1380000", "1234", Strings::localized("Error_EnterMobileNumber")},
      {kTestUser, "", Strings::localized("Error_EnterCalibrationCode")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.check);
    fill(*retrieve, c.number, c.check);
    tap(Strings::localized("Next"));
    EXPECT_EQ(prompt(), c.prompt);
    settle(2);
  }
  // Both rows must be stopped on the screen itself, before the first request that Next makes.
  EXPECT_EQ(calls("getLoginNameState"), 0u);

  // Any check code typed is the server's to judge, sent as one escaped path segment.
  for (const std::string check : {"12 34", "１２３４", "123456789", "12/3"}) {
    // A space, full-width digits, nine characters and a slash must each arrive as one handled
    // request. Unescaped, the slash in 12/3 would split the path into two segments.
    SCOPED_TRACE(check);
    // Taken before the tap, so each round looks for exactly one more call, whatever the earlier
    // rounds added.
    const auto checks = calls("getImgVerCodeVerifyResult");
    fill(*retrieve, kTestUser, check);
    tap(Strings::localized("Next"));
    ASSERT_TRUE(await([&] { return calls("getImgVerCodeVerifyResult") == checks + 1 && prompt() == "校验码错误"; }));
    // Lets the prompt go away; the next round expects the same text and could otherwise be
    // satisfied by the old one.
    settle(2);
  }
}

TEST_F(RetrievalTest, AnUnregisteredNumberIsAnAlertAndAMalformedStateReplyIsADataError) {
  auto retrieve = openRetrieval();
  ASSERT_TRUE(retrieve);
  // The check code is a filler: an unregistered number stops the chain before any check code is
  // verified.
  fill(*retrieve, kNewNumber, "1234");
  tap(Strings::localized("Next"));
  ASSERT_TRUE(await([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->title(), Strings::localized("Error_MobileNumber"));
  EXPECT_EQ(alert()->message(), Strings::localized("Error_MobileNumberUnregistered"));
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());

  // Four replies that give no usable state: an array instead of an object, a number where the
  // status object belongs, a status object with a numeric code, and an HTML page with status 500.
  for (auto scripted : {MainApiStandin::Scripted::rawBody("[1,2]"), MainApiStandin::Scripted::rawBody(R"({"retStatus":7})"),
                        MainApiStandin::Scripted::rawBody(R"({"retStatus":{"retCode":1003}})"),
                        MainApiStandin::Scripted::htmlErrorPage(500)}) {
    // Scripted for one call, so each round consumes its own bad reply and leaves nothing behind
    // for the next.
    server->script("getLoginNameState", scripted, 1);
    fill(*retrieve, kTestUser, "1234");
    tap(Strings::localized("Next"));
    ASSERT_TRUE(await([&] { return !spinnerShown(); }));
    settle(1);
    EXPECT_FALSE(alert());
    EXPECT_EQ(prompt(), Strings::localized("Error_Data")) << "a reply that cannot be read goes no further";
    settle(2);
  }
  // Covers the whole test: neither the unregistered number nor the four bad replies may lead on to
  // the check of the picture's code.
  EXPECT_EQ(calls("getImgVerCodeVerifyResult"), 0u);
}

// A picture that does not come, or a body that is no picture (a refusal's envelope), shows the
// button that fetches another and tells the user so: never a blank square in silence.
TEST_F(RetrievalTest, APictureThatFailsOrIsNoPictureOffersAnother) {
  // Status 200 and an image type make the reply look good, so only decoding the bytes can reveal
  // the failure.
  server->script("getVerCodeImg", MainApiStandin::Scripted::rawBody("not a picture", 200, "image/png"), 1);
  openLogin();
  tap(Strings::localized("RetrievePassword"));
  auto retrieve = awaitTop<RetrievePasswordViewController>();
  ASSERT_TRUE(retrieve);
  // The screen's first picture comes while the opening's other requests may still show their own
  // prompts and alerts: its failure is judged by the button it leaves; the prompts are judged on the
  // fetches below, made on a quiet screen.
  ASSERT_TRUE(await([&] {
    auto shown = retrieve->pictureButton()->currentBackgroundImage();
    // The button has this background from the moment it is built, so the image alone proves
    // nothing; the call count shows that the request has been handled.
    return calls("getVerCodeImg") == 1 && shown && shown->name == RetrievePasswordViewController::kPictureBackground;
  }));
  settle(3);
  // The reply carries its own text, yet the prompt must be the picture failure message, because
  // the fetch does not show what the reply says.
  server->script("getVerCodeImg", MainApiStandin::Scripted::error("1023", "登录超时"), 1);
  retrieve->getImageVerification();
  ASSERT_TRUE(await([&] { return calls("getVerCodeImg") == 2 && prompt() == RetrievePasswordViewController::kPictureFailed; }));
  settle(3);

  // A gateway's error page and a lost connection are both a failed fetch, said.
  auto failed = [&](const char* how) {
    SCOPED_TRACE(how);
    // A fatal assertion inside a lambda leaves only the lambda, so the test itself would carry on
    // with the next fetch.
    ASSERT_TRUE(await([&] { return prompt() == RetrievePasswordViewController::kPictureFailed; }));
    auto shown = retrieve->pictureButton()->currentBackgroundImage();
    EXPECT_TRUE(shown && shown->name == RetrievePasswordViewController::kPictureBackground);
    settle(2);
  };
  server->script("getVerCodeImg", MainApiStandin::Scripted::rawBody("<html>504 Gateway Time-out</html>", 504, "text/html"), 1);
  retrieve->getImageVerification();
  failed("504");
  // Comes last, since nothing after it can be answered.
  server->stop();
  retrieve->getImageVerification();
  failed("no connection");
}

// Follows two failures from one tap: the check code is refused, then the picture fetched to
// replace the old one is lost. The refusal must be shown first and the lost picture after it, with
// the user still on the same screen.
TEST_F(RetrievalTest, AWrongCheckCodeWhoseNewPictureFailsSaysBothInTurn) {
  auto retrieve = openRetrieval();
  ASSERT_TRUE(retrieve);
  const std::string firstToken = retrieve->token();
  fill(*retrieve, kTestUser, "0");
  // Set after the screen has its first picture, so the dropped connection hits the replacement.
  server->script("getVerCodeImg", MainApiStandin::Scripted::dropConnection(), 1);
  tap(Strings::localized("Next"));
  // Count 2 is the opening picture plus the replacement. The spinner must be gone as well, since
  // the prompt is shown only after the fetch ends.
  ASSERT_TRUE(await([&] { return calls("getVerCodeImg") == 2 && !spinnerShown() && prompt().has_value(); }))
      << callLog();
  EXPECT_EQ(prompt(), "校验码错误");
  // The token changes although the picture never came, because it is replaced before the request
  // is sent.
  EXPECT_NE(retrieve->token(), firstToken);
  // The second prompt is scheduled this many seconds after the first, so it is due now.
  settle(RetrievePasswordViewController::kPromptSeconds);
  EXPECT_EQ(prompt(), RetrievePasswordViewController::kPictureFailed);
  auto shown = retrieve->pictureButton()->currentBackgroundImage();
  EXPECT_TRUE(shown && shown->name == RetrievePasswordViewController::kPictureBackground);
  settle(2);
  EXPECT_FALSE(prompt().has_value());
  EXPECT_EQ(top(), retrieve);
}

TEST_F(RetrievalTest, TheCodeScreenResendsKeepingTheTypedCodeAndReplacingTheToken) {
  auto code = reachCodeScreen();
  ASSERT_TRUE(code);
  EXPECT_EQ(code->title(), Strings::localized("EnterCheckCode"));
  EXPECT_TRUE(inspector().containingText("已经将验证码发送至手机:13800000000,请等待,过期时间30分钟。"));
  const std::string reacquire = Strings::localized("Reacquire");
  // The screen has been up a moment: the count stands below 60 and goes down a second at a time.
  auto title = [&](int seconds) {
    char text[32];
    // Two digits with a leading zero: 1 becomes (01秒).
    std::snprintf(text, sizeof text, "(%02d秒)", seconds);
    return text + reacquire;
  };
  // The remaining count is read from the screen, since some seconds may have passed while it
  // opened. The later waits are worked out from this value.
  const int left = code->countdown().secondsLeft();
  ASSERT_GT(left, 50);
  EXPECT_EQ(code->resendButton()->currentTitle(), title(left));
  EXPECT_FALSE(code->resendButton()->isEnabled());
  settle(1);
  EXPECT_EQ(code->resendButton()->currentTitle(), title(left - 1));
  // If 58 were left, one second has already brought it to 57, and 56 more bring it to 1. The next
  // second ends the countdown and enables the button.
  settle(left - 2);
  EXPECT_EQ(code->resendButton()->currentTitle(), title(1));
  settle(1);
  EXPECT_EQ(code->resendButton()->currentTitle(), reacquire);
  EXPECT_TRUE(code->resendButton()->isEnabled());

  type(*code->codeField(), "111111");
  tap("完成");
  const std::string token = code->token();
  tap(reacquire);
  // The token is replaced only once the resend has been answered, so its change marks the moment
  // to check that the typed code survived.
  ASSERT_TRUE(await([&] { return code->token() != token; }));
  EXPECT_EQ(code->codeField()->text(), "111111");
  EXPECT_EQ(code->typedCode(), "111111");

  // A wrong code: the server's text, and the screen stays. A code of any length is the server's
  // to judge: three digits go to it too.
  tap(Strings::localized("Next"));
  ASSERT_TRUE(await([&] { return prompt() == "验证码错误"; }));
  EXPECT_EQ(top(), code);
  // Counted after the six-digit attempt, so that the three-digit one must add exactly one call.
  const auto checks = calls("getMobileVerifyState");
  settle(2);
  code->codeField()->setText("");
  type(*code->codeField(), "123");
  tap("完成");
  tap(Strings::localized("Next"));
  ASSERT_TRUE(await([&] { return calls("getMobileVerifyState") == checks + 1 && prompt() == "验证码错误"; }));
  EXPECT_EQ(top(), code);
}

TEST_F(RetrievalTest, TheNewPasswordIsSixToTwentyCharactersAndTheSwitchShowsIt) {
  auto code = reachCodeScreen();
  ASSERT_TRUE(code);
  // Reads the message code from the server's side, as no real message arrives.
  type(*code->codeField(), smsCodeFor(kTestUser).value_or(""));
  tap("完成");
  tap(Strings::localized("Next"));
  auto reset = awaitTop<ResetPasswordViewController>();
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->title(), ResetPasswordViewController::kTitle);
  auto field = reset->passwordField();
  // Lengths 0, 5 and 21: nothing at all, one below the lower limit of 6 and one above the upper
  // limit of 20.
  for (const std::string& bad : {std::string(), std::string(5, 'p'), std::string(21, 'p')}) {
    SCOPED_TRACE(bad.size());
    field->setText("");
    if (!bad.empty()) type(*field, bad);
    // Return ends the editing, which is what copies the text into the screen's stored password.
    field->tapReturn();
    tap(Strings::localized("Ok"));
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), Strings::localized("Error_Password"));
    EXPECT_EQ(alert()->message(), Strings::localized("Error_PasswordLen"));
    ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  }
  // All three refusals must happen on the screen, with no request sent.
  EXPECT_EQ(calls("resetUserPassword"), 0u);

  // The switch shows the password, keeping the keyboard.
  field->setText("");
  // Twenty characters is the longest password allowed, so the upper limit itself is accepted.
  type(*field, std::string(20, 'q'));
  EXPECT_TRUE(field->isSecureTextEntry());
  ASSERT_TRUE(reset->visibleSwitch()->tap());
  EXPECT_FALSE(field->isSecureTextEntry());
  EXPECT_TRUE(field->isEditing());
  field->tapReturn();
  tap(Strings::localized("Ok"));
  // Success is judged by the password the server now holds, not by what the screen shows.
  ASSERT_TRUE(await([&] { return passwordOf(kTestUser) == std::string(20, 'q'); }));
}

}  // namespace
}  // namespace nvx
