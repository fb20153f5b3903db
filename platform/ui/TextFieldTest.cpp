/*
 * Drives text fields in a shown window the way a user would and checks the exact order in which
 * questions to the delegate, control events and notifications come out. One recorder is the
 * delegate of both fixture fields, and recordEvents writes control events into the same log, so
 * comparing one vector checks the order across both channels. Tests clear the log after their
 * setup steps, then compare what the step of interest added. Later tests put custom keypads, an
 * alert and the keyboard's own window into play, and reach them through the inspector's taps and
 * typing.
 */
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

// Records every delegate call as a line; answers are settable per question.
class TextFieldRecorder : public TextFieldDelegate {
 public:
  std::vector<std::string> log;
  // An unset optional is a delegate that gives no answer, and the field then goes ahead as if told
  // yes. Tests call reset() to come back to this state after a refusal.
  std::optional<bool> begin, end, clear, ret;
  // A function rather than a fixed answer, because the reply can depend on the replacement text
  // and may change the field itself while the question is open.
  std::function<std::optional<bool>(TextField&, Range16, const std::string&)> change;

  // The placeholder doubles as the field's label in the log, so a test that changed it would
  // change its expected lines too.
  std::string name(TextField& f) { return f.placeholder(); }
  std::optional<bool> shouldBeginEditing(TextField& f) override {
    log.push_back(name(f) + " shouldBegin");
    return begin;
  }
  void didBeginEditing(TextField& f) override { log.push_back(name(f) + " didBegin"); }
  std::optional<bool> shouldEndEditing(TextField& f) override {
    log.push_back(name(f) + " shouldEnd");
    return end;
  }
  void didEndEditing(TextField& f) override { log.push_back(name(f) + " didEnd"); }
  std::optional<bool> shouldChangeCharacters(TextField& f, Range16 r, const std::string& s) override {
    // The range is logged as location,length before the replacement text: deleting two units that
    // start at 2 gives: A change 2,2 "".
    log.push_back(name(f) + " change " + std::to_string(r.location) + "," + std::to_string(r.length) + " \"" + s + "\"");
    // The line is logged before the callback runs, so whatever the callback triggers on the field
    // is logged after it. An empty std::function must not be called, as it would throw.
    return change ? change(f, r, s) : std::nullopt;
  }
  std::optional<bool> shouldClear(TextField& f) override {
    log.push_back(name(f) + " shouldClear");
    return clear;
  }
  std::optional<bool> shouldReturn(TextField& f) override {
    log.push_back(name(f) + " shouldReturn");
    return ret;
  }
};

class TextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = Window::create();
    window->makeKeyAndVisible();
    // The frames span y 40 to 70 and 80 to 110, so a tap on one field cannot land on the other.
    // The render tests quote these numbers, so they change together.
    a = add("A", {20, 40, 280, 30});
    b = add("B", {20, 80, 280, 30});
  }
  std::shared_ptr<TextField> add(const std::string& placeholder, Rect frame) {
    auto f = TextField::create(frame);
    f->setPlaceholder(placeholder);
    f->setDelegate(rec);
    window->addSubview(f);
    return f;
  }
  // Opt-in, so tests that skip it see delegate lines only. It is not a neutral recorder: the
  // target it adds for EditingDidEndOnExit is what makes the return key end editing on this field.
  void recordEvents(TextField& f) {
    std::string n = f.placeholder();
    for (auto [event, label] : {std::pair{ControlEvent::EditingDidBegin, "EditingDidBegin"},
                                std::pair{ControlEvent::EditingChanged, "EditingChanged"},
                                std::pair{ControlEvent::EditingDidEnd, "EditingDidEnd"},
                                std::pair{ControlEvent::EditingDidEndOnExit, "EditingDidEndOnExit"}}) {
      std::string text = n + " " + label;
      // The label is captured by value because the loop's string is gone by the time the event
      // fires.
      f.addTarget(this, event, [this, text](Control&) { rec->log.push_back(text); });
    }
  }

  // The fixture has to own the recorder, since a field does not keep its delegate alive. The
  // initializer runs before SetUp, so add() can already hand it out.
  std::shared_ptr<TextFieldRecorder> rec = std::make_shared<TextFieldRecorder>();
  std::shared_ptr<Window> window;
  std::shared_ptr<TextField> a, b;
  Inspector inspector;
};

TEST_F(TextFieldTest, BeginningAsksThenTellsThenSendsTheEvent) {
  recordEvents(*a);
  int notes = 0;
  auto obs = NotificationCenter::shared().observe(TextField::kTextDidBeginEditingNotification, a.get(),
                                                  [&](const Notification&) { ++notes; });
  a->setText("12");
  // setText leaves the caret at the end, so it is moved to 0 first; otherwise the check for 2
  // below would hold even if beginning did not move it.
  a->setCaret16(0);
  EXPECT_TRUE(a->becomeFirstResponder());
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A shouldBegin", "A didBegin", "A EditingDidBegin"}));
  EXPECT_TRUE(a->isEditing());
  EXPECT_EQ(a->caret16(), 2u);   // the caret starts at the end
  EXPECT_EQ(notes, 1);

  rec->log.clear();
  EXPECT_TRUE(a->resignFirstResponder());
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A shouldEnd", "A didEnd", "A EditingDidEnd"}));
  EXPECT_FALSE(a->isEditing());
}

TEST_F(TextFieldTest, RefusedBeginningOrEndingChangesNothing) {
  recordEvents(*a);
  rec->begin = false;
  EXPECT_FALSE(a->becomeFirstResponder());
  EXPECT_FALSE(a->tap());
  EXPECT_FALSE(a->isEditing());
  EXPECT_EQ(a->typeText("x"), 0u);
  EXPECT_EQ(a->text(), "");
  // How often the delegate is asked is left open; the loop only demands that nothing but the
  // question was logged, so no didBegin and no event.
  for (const auto& line : rec->log) EXPECT_EQ(line, "A shouldBegin");
  EXPECT_FALSE(Keyboard::isVisible());

  rec->begin.reset();
  ASSERT_TRUE(a->becomeFirstResponder());
  rec->end = false;
  rec->log.clear();
  EXPECT_FALSE(a->resignFirstResponder());
  EXPECT_TRUE(a->isEditing());
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A shouldEnd"}));

  // A disabled field never edits, and the delegate is not even asked.
  rec->log.clear();
  // A is still editing here because its ending was refused. The recorder also serves B, so the
  // empty log shows both that B was not asked to begin and that A was not asked to end.
  b->setEnabled(false);
  EXPECT_FALSE(b->becomeFirstResponder());
  EXPECT_TRUE(rec->log.empty());
}

TEST_F(TextFieldTest, SwitchingFieldsEndsTheOldOneBeforeTheNewOneBegins) {
  recordEvents(*a);
  recordEvents(*b);
  ASSERT_TRUE(a->becomeFirstResponder());
  rec->log.clear();
  ASSERT_TRUE(inspector.tapControl(*b).isOk());
  // The new field is asked first, so a refusal from B would leave A undisturbed. Once both agree,
  // A finishes completely, event included, before B is told that it began.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"B shouldBegin", "A shouldEnd", "A didEnd", "A EditingDidEnd",
                                                "B didBegin", "B EditingDidBegin"}));
  EXPECT_FALSE(a->isEditing());
  EXPECT_TRUE(b->isEditing());

  // The editing field may keep the keyboard: then the new one does not begin at all.
  rec->end = false;
  rec->log.clear();
  EXPECT_FALSE(a->becomeFirstResponder());
  // A's own permission is not enough: B's refusal comes second and stops the switch before any
  // didEnd or didBegin.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A shouldBegin", "B shouldEnd"}));
  EXPECT_TRUE(b->isEditing());
}

TEST_F(TextFieldTest, EveryKeystrokeAsksWithItsRangeInUtf16Units) {
  recordEvents(*a);
  int notes = 0;
  auto obs = NotificationCenter::shared().observe(TextField::kTextDidChangeNotification, a.get(),
                                                  [&](const Notification&) { ++notes; });
  ASSERT_TRUE(a->becomeFirstResponder());
  rec->log.clear();
  // ASCII 1 unit, CJK 1 unit, an emoji outside the basic plane 2 units.
  EXPECT_EQ(a->typeText("a中😀b"), 4u);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A change 0,0 \"a\"", "A EditingChanged", "A change 1,0 \"中\"",
                                                "A EditingChanged", "A change 2,0 \"😀\"", "A EditingChanged",
                                                "A change 4,0 \"b\"", "A EditingChanged"}));
  EXPECT_EQ(a->text(), "a中😀b");
  EXPECT_EQ(a->caret16(), 5u);
  EXPECT_EQ(notes, 4);

  // Typing in the middle, then deleting backwards over the emoji (2 units) and the CJK (1 unit).
  a->setCaret16(4);
  rec->log.clear();
  a->typeText("x");
  EXPECT_TRUE(a->deleteBackward());
  EXPECT_TRUE(a->deleteBackward());
  EXPECT_TRUE(a->deleteBackward());
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A change 4,0 \"x\"", "A EditingChanged", "A change 4,1 \"\"",
                                                "A EditingChanged", "A change 2,2 \"\"", "A EditingChanged",
                                                "A change 1,1 \"\"", "A EditingChanged"}));
  EXPECT_EQ(a->text(), "ab");
  EXPECT_EQ(a->caret16(), 1u);
  a->setCaret16(0);
  rec->log.clear();
  EXPECT_FALSE(a->deleteBackward());   // nothing before the caret: nobody is asked
  EXPECT_TRUE(rec->log.empty());
}

TEST_F(TextFieldTest, RefusedKeystrokesChangeNothing) {
  recordEvents(*a);
  int notes = 0;
  // A null sender does not narrow the observation to one field, unlike the a.get() used in the
  // tests above.
  auto obs = NotificationCenter::shared().observe(TextField::kTextDidChangeNotification, nullptr,
                                                  [&](const Notification&) { ++notes; });
  rec->change = [](TextField&, Range16, const std::string& s) -> std::optional<bool> {
    // An empty replacement is a deletion and has to pass. Otherwise only the first byte is looked
    // at, which is enough to turn down the whole paste of "b3".
    return s.empty() || (s[0] >= '0' && s[0] <= '9');
  };
  ASSERT_TRUE(a->becomeFirstResponder());
  rec->log.clear();
  EXPECT_EQ(a->typeText("1a2"), 3u);   // every keystroke reached the field
  EXPECT_EQ(a->text(), "12");
  EXPECT_EQ(a->caret16(), 2u);
  EXPECT_EQ(notes, 2);
  // Events and notifications agree: one each for "1" and "2", none for the refused "a".
  EXPECT_EQ(std::count(rec->log.begin(), rec->log.end(), "A EditingChanged"), 2);
  EXPECT_FALSE(a->paste("b3"));   // a paste is all or nothing
  EXPECT_FALSE(a->insertText("c"));
  EXPECT_EQ(a->text(), "12");
  EXPECT_EQ(notes, 2);
}

TEST_F(TextFieldTest, PasteAsksOnceForTheWholeText) {
  ASSERT_TRUE(a->becomeFirstResponder());
  a->typeText("ab");
  a->setCaret16(1);
  rec->log.clear();
  EXPECT_TRUE(a->paste("中文12"));
  // One line for four characters shows that the paste is a single question. recordEvents was not
  // called, so no EditingChanged line is expected.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A change 1,0 \"中文12\""}));
  EXPECT_EQ(a->text(), "a中文12b");
  // The caret stood at 1 and moves past the 4 pasted units.
  EXPECT_EQ(a->caret16(), 5u);
  EXPECT_FALSE(b->paste("x"));   // no paste into a field that does not edit
  EXPECT_FALSE(a->paste("\xff"));   // not UTF-8: nothing happens
  // A lone lead byte is an incomplete UTF-8 sequence, so no keystroke is delivered.
  EXPECT_EQ(a->typeText("\xc3"), 0u);
  EXPECT_EQ(a->text(), "a中文12b");
}

TEST_F(TextFieldTest, ADelegateThatWritesTheTextItselfAndClosesTheKeyboardStopsTheTyping) {
  // As the phone-number filter does: at the 11th digit it writes the text and ends editing.
  rec->change = [](TextField& f, Range16, const std::string& s) -> std::optional<bool> {
    // Sizes are in bytes, which equal digits for this ASCII input. With 10 digits in the field and
    // 1 arriving, 11 is not below 11 and the delegate takes over.
    if (f.text().size() + s.size() < 11) return true;
    f.setText(f.text() + s);
    f.resignFirstResponder();
    // Refusing is necessary after writing the text here; a yes would ask the field to insert the
    // same digit again.
    return false;
  };
  Status s = inspector.type(*a, "138001380001");
  EXPECT_FALSE(s.isOk());
  // The 11th digit counts as delivered although the delegate answered false, and the 12th finds
  // the field no longer editing, so typing stops at 11 of 12.
  EXPECT_NE(s.message().find("11 of 12"), std::string::npos) << s.message();
  EXPECT_EQ(a->text(), "13800138000");
  EXPECT_FALSE(a->isEditing());
  EXPECT_EQ(a->caret16(), 11u);
  EXPECT_FALSE(Keyboard::isVisible());
}

TEST_F(TextFieldTest, ClearButtonAsksThenEmptiesTheField) {
  recordEvents(*a);
  a->setClearButtonMode(TextFieldViewMode::WhileEditing);
  a->setText("123");
  EXPECT_FALSE(a->isClearButtonShown());   // only while editing
  EXPECT_FALSE(a->tapClear());
  ASSERT_TRUE(a->becomeFirstResponder());
  EXPECT_TRUE(a->isClearButtonShown());
  rec->log.clear();
  rec->clear = false;
  EXPECT_FALSE(a->tapClear());
  EXPECT_EQ(a->text(), "123");
  rec->clear.reset();
  EXPECT_TRUE(a->tapClear());
  // Two questions but one event: the refused clear logs its question and nothing more.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A shouldClear", "A shouldClear", "A EditingChanged"}));
  EXPECT_EQ(a->text(), "");
  EXPECT_EQ(a->caret16(), 0u);
  EXPECT_FALSE(a->isClearButtonShown());   // nothing left to clear
}

TEST_F(TextFieldTest, ReturnKeyAsksAndEndsEditingOnlyWithAnEndOnExitAction) {
  // Nobody listens for the end on exit of B: the return key leaves its keyboard up.
  ASSERT_TRUE(b->becomeFirstResponder());
  rec->log.clear();
  // The result follows the delegate's answer, not whether editing ended: it is true here although
  // B goes on editing.
  EXPECT_TRUE(b->tapReturn());
  EXPECT_TRUE(b->isEditing());
  EXPECT_EQ(rec->log, (std::vector<std::string>{"B shouldReturn"}));

  // This gives A a listener for the end on exit, the one difference from B that matters to the
  // return key.
  recordEvents(*a);
  ASSERT_TRUE(a->becomeFirstResponder());
  rec->ret = false;
  rec->log.clear();
  EXPECT_FALSE(a->tapReturn());
  EXPECT_TRUE(a->isEditing());
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A shouldReturn"}));

  rec->ret.reset();
  rec->log.clear();
  // The return key is counted as a keystroke, hence 2, although only "x" reaches the text.
  EXPECT_EQ(a->typeText("x\n"), 2u);   // "\n" is the return key, not a character
  EXPECT_EQ(a->text(), "x");
  EXPECT_FALSE(a->isEditing());
  // The exit event is sent while the field is still editing; the usual shouldEnd, didEnd and
  // EditingDidEnd follow it.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A change 0,0 \"x\"", "A EditingChanged", "A shouldReturn",
                                                "A EditingDidEndOnExit", "A shouldEnd", "A didEnd",
                                                "A EditingDidEnd"}));
  EXPECT_FALSE(a->tapReturn());   // no keyboard, no return key
}

TEST_F(TextFieldTest, SecureFieldRendersBulletsAndStartsOverAfterBeginningAgain) {
  a->setSecureTextEntry(true);
  ASSERT_TRUE(inspector.type(*a, "ab中").isOk());
  EXPECT_EQ(a->text(), "ab中");
  // One bullet per character, not per byte: the three characters take five bytes in UTF-8.
  EXPECT_EQ(a->displayText(), "•••");
  EXPECT_NE(inspector.render().find("TextField (20,40,280,30) \"•••\" [editing]"), std::string::npos)
      << inspector.render();
  EXPECT_EQ(inspector.byText("ab中"), nullptr);   // the hidden text is nowhere on the screen

  ASSERT_TRUE(a->resignFirstResponder());
  ASSERT_TRUE(a->becomeFirstResponder());
  rec->log.clear();
  a->typeText("9");
  // The first keystroke after beginning again replaces the whole old text, units 0 to 3, and the
  // delegate sees that range. The next one appends as usual, which gives "98".
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A change 0,3 \"9\""}));
  EXPECT_EQ(a->text(), "9");
  a->typeText("8");
  EXPECT_EQ(a->text(), "98");

  // A backward delete after beginning again empties the field.
  ASSERT_TRUE(a->resignFirstResponder());
  ASSERT_TRUE(a->becomeFirstResponder());
  // An ordinary backward delete would turn "98" into "9"; right after beginning again it removes
  // everything.
  EXPECT_TRUE(a->deleteBackward());
  EXPECT_EQ(a->text(), "");
}

TEST_F(TextFieldTest, RenderShowsPlaceholderWhileEmpty) {
  b->setText("x");
  std::string out = inspector.render();
  // The closing newline in the pattern matters: it shows that nothing, such as the editing mark,
  // follows on that line.
  EXPECT_NE(out.find("TextField (20,40,280,30) placeholder=\"A\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("TextField (20,80,280,30) \"x\"\n"), std::string::npos) << out;
  // The lookup works by the placeholder itself, even though B's text is rendered in its place.
  EXPECT_EQ(inspector.fieldByPlaceholder("B"), b);
  EXPECT_TRUE(inspector.type("B", "y").isOk());
  // Typing begins with the caret at the end, so "y" lands after the existing "x".
  EXPECT_EQ(b->text(), "xy");
  EXPECT_FALSE(inspector.type("C", "y").isOk());
}

TEST_F(TextFieldTest, ProgramChangesRunTheTextObserversOnly) {
  recordEvents(*a);
  int observed = 0;
  int notes = 0;
  auto obs = NotificationCenter::shared().observe(TextField::kTextDidChangeNotification, nullptr,
                                                  [&](const Notification&) { ++notes; });
  // The observer is registered under the key this, which removeTextObservers uses below to take it
  // off again.
  a->addTextObserver(this, [&](TextField& f) {
    ++observed;
    // The caret is already at the end of the new text when the observer runs, so it can rely on
    // it.
    EXPECT_EQ(f.caret16(), u16len(f.text()));
  });
  a->setText("中文");
  a->setText("中文");   // the same text again still counts
  ASSERT_TRUE(a->becomeFirstResponder());
  rec->log.clear();
  a->typeText("1");
  EXPECT_EQ(observed, 2);   // typing is not a program's change
  // The single note comes from the typed character; neither setText call posts the change
  // notification.
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A change 2,0 \"1\"", "A EditingChanged"}));
  a->removeTextObservers(this);
  a->setText("");
  EXPECT_EQ(observed, 2);
}

TEST_F(TextFieldTest, KeyboardShowsTheFieldsKindOfKeysOrItsOwnKeypad) {
  a->setKeyboardType(KeyboardType::NumberPad);
  // There is no input view until the field edits, even with a keyboard type set.
  EXPECT_EQ(a->activeInputView(), nullptr);
  ASSERT_TRUE(a->becomeFirstResponder());
  auto keyboard = std::dynamic_pointer_cast<Keyboard>(a->activeInputView());
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->keyboardType(), KeyboardType::NumberPad);
  EXPECT_EQ(Keyboard::frameOnScreen(), (Rect{0, 568 - 216, 320, 216}));

  // A custom keypad with a Done bar above it, set while editing: its keys are ordinary buttons.
  auto pad = View::create({0, 0, 320, 200});
  auto seven = Button::create({0, 0, 100, 50});
  seven->setTitle("7");
  // The button's action holds the field weakly; a shared pointer there would keep the field alive
  // as long as the button exists.
  std::weak_ptr<TextField> weakA = a;
  seven->addTarget(nullptr, ControlEvent::TouchUpInside, [weakA](Control&) {
    if (auto f = weakA.lock()) f->insertText("7");
  });
  pad->addSubview(seven);
  auto bar = Toolbar::create({0, 0, 320, 44});
  bar->setItems({BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace),
                 BarButtonItem::withSystemItem(BarButtonSystemItem::Done, [weakA](BarButtonItem&) {
                   if (auto f = weakA.lock()) f->resignFirstResponder();
                 })});
  a->setInputView(pad);
  a->setInputAccessoryView(bar);
  EXPECT_EQ(a->activeInputView(), pad);
  // The bar's 44 points are added to the keypad's 200, so the top edge moves from 352 to 324.
  // Replacing the views while editing takes effect at once.
  EXPECT_EQ(Keyboard::frameOnScreen(), (Rect{0, 568 - 244, 320, 244}));
  ASSERT_TRUE(inspector.tap("7").isOk());
  ASSERT_TRUE(inspector.tap("7").isOk());
  EXPECT_EQ(a->text(), "77");
  // insertText asks the delegate just as typing does; the second 7 goes in at location 1.
  EXPECT_EQ(rec->log.back(), "A change 1,0 \"7\"");

  // The keyboard covers what lies under it.
  auto low = Button::create({0, 500, 320, 40});
  low->setTitle("下一步");
  window->addSubview(low);
  EXPECT_FALSE(inspector.tap("下一步").isOk());

  ASSERT_TRUE(inspector.tap("完成").isOk());
  EXPECT_FALSE(a->isEditing());
  EXPECT_FALSE(Keyboard::isVisible());
  // The custom keypad is taken out of the view tree again when the keyboard goes away.
  EXPECT_EQ(pad->superview(), nullptr);
  EXPECT_TRUE(inspector.tap("下一步").isOk());
  EXPECT_EQ(inspector.render().find("level=1000"), std::string::npos);
}

TEST_F(TextFieldTest, AFieldOfAnAlertTypesOnAKeypadAboveTheAlert) {
  auto alert = AlertView::create("", "\n", "取消", {"确定"});
  alert->show();
  auto field = TextField::create({12, 40, 260, 30});
  alert->addSubview(field);
  auto pad = View::create({0, 0, 320, 216});
  auto seven = Button::create({0, 0, 100, 50});
  seven->setTitle("7");
  std::weak_ptr<TextField> weak = field;
  seven->addTarget(nullptr, ControlEvent::TouchUpInside, [weak](Control&) {
    if (auto f = weak.lock()) f->insertText("7");
  });
  pad->addSubview(seven);
  field->setInputView(pad);
  ASSERT_TRUE(field->becomeFirstResponder());
  // The keyboard's level depends on the window of the editing field: above the alert for a field
  // inside it, and at the plain keyboard level for A further down.
  EXPECT_GT(Keyboard::window()->windowLevel(), WindowLevel::Alert);
  ASSERT_TRUE(inspector.tap("7").isOk()) << inspector.render();
  EXPECT_EQ(field->text(), "7");
  field->resignFirstResponder();
  ASSERT_TRUE(inspector.answerAlert("确定").isOk());

  // A field of the application's window keeps the keyboard under the alerts.
  ASSERT_TRUE(a->becomeFirstResponder());
  EXPECT_EQ(Keyboard::window()->windowLevel(), WindowLevel::Keyboard);
  a->resignFirstResponder();
}

TEST_F(TextFieldTest, LeavingTheWindowEndsEditingWithoutAsking) {
  recordEvents(*a);
  ASSERT_TRUE(a->becomeFirstResponder());
  // A refusal is set up on purpose. The missing shouldEnd line and the ended editing show that
  // removal does not consult the delegate.
  rec->end = false;
  rec->log.clear();
  a->removeFromSuperview();
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A didEnd", "A EditingDidEnd"}));
  EXPECT_FALSE(Keyboard::isVisible());

  // The fixture's pointer keeps the removed field alive, so it can be added again and begin anew.
  window->addSubview(a);
  ASSERT_TRUE(a->becomeFirstResponder());
  rec->log.clear();
  // The refusal is still in force, but the forced form skips the question just as removal does.
  EXPECT_TRUE(window->endEditing(true));
  EXPECT_EQ(rec->log, (std::vector<std::string>{"A didEnd", "A EditingDidEnd"}));
}

TEST_F(TextFieldTest, DelegateIsNotKept) {
  auto d = std::make_shared<TextFieldRecorder>();
  a->setDelegate(d);
  // This drops the last owner, so the field must report a null delegate rather than a dangling
  // one.
  d.reset();
  EXPECT_EQ(a->delegate(), nullptr);
  EXPECT_TRUE(a->becomeFirstResponder());   // no delegate: the field goes ahead
  EXPECT_EQ(a->typeText("1"), 1u);
}

}  // namespace
}  // namespace platform::ui
