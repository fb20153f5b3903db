/*
 * Shows a form with a suggestion and a contact, checks both while they are edited, and sends them.
 * viewDidLoad creates the views once and the table callbacks hand them out. Beginning to edit
 * scrolls the table and raises a toolbar over the keyboard; the toolbar's button checks the text
 * before it ends editing, and once neither field edits the toolbar goes down again. Submit sends
 * through a worker, and a suggestion that was taken closes the screen after a delay. Closures hold
 * the screen weakly, so one that has gone is left alone.
 */
#include "home/FeedBackViewController.h"

#include <cstdio>

#include "app/ui/ButtonCreater.h"
#include "app/ui/ViewTool.h"
#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "home/HomeShopOperations.h"
#include "platform/device/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

// The prompt's lift over the centre of the view: more while the suggestion is being edited.
constexpr double kPromptLiftEditing = 84;
constexpr double kPromptLift = 64;
// Time of the toolbar's slide, both up from below the screen and back down.
constexpr double kToolbarSeconds = 0.3;
constexpr double kHeaderHeight = 60;
constexpr double kFooterHeight = 64;
constexpr double kSuggestionRowHeight = 100;
constexpr double kContactRowHeight = 44;
// Above the keyboard: the view starts under the status and navigation bars (64), and the bar
// itself is 40 high.
constexpr double kToolbarLift = 104;

const Color kTextGrey{0.2, 0.2, 0.2, 1};

// Read from the device at each call. The toolbar's parked position is this height, and
// keyboardWillShow compares against it.
double screenHeight() { return platform::Device::screen().bounds.height; }
double screenWidth() { return platform::Device::screen().bounds.width; }

}  // namespace

std::shared_ptr<FeedBackViewController> FeedBackViewController::create() {
  return std::make_shared<FeedBackViewController>();
}

std::string FeedBackViewController::wordCountText(size_t length) {
  // snprintf cuts a longer text at 63 characters and still ends it. The cast is needed because a
  // variadic call does no conversion to the int that the format takes.
  char text[64];
  std::snprintf(text, sizeof text, kWordCountFormat, static_cast<int>(length));
  return text;
}

bool FeedBackViewController::isAcceptableContact(const std::string& contact) {
  // The contact is optional, so an empty one passes; otherwise the whole text has to match the
  // pattern, not just a part of it.
  return contact.empty() || StringsTool::matchesWholePattern(kMobilePattern, contact);
}

void FeedBackViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("FeedBack"));
  auto root = view();
  auto weak = std::weak_ptr<FeedBackViewController>(feedbackSelf());

  // The table is shortened by the bars' height, since the view starts below them.
  tableView_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screenWidth(), screenHeight() - kBarsHeight});
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(feedbackSelf()));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(feedbackSelf()));
  root->addSubview(tableView_);

  headerView_ = platform::ui::View::create(Rect{0, 0, 320, kHeaderHeight});
  headerView_->setBackgroundColor(Color::clear());
  auto headerLabel = platform::ui::Label::create(Rect{10, 0, 300, kHeaderHeight}, Strings::localized("FeedBackTitle"));
  headerLabel->setNumberOfLines(0);
  headerLabel->setFont(Font::system(16));
  headerLabel->setTextAlignment(platform::ui::TextAlignment::Left);
  headerLabel->setTextColor(kTextGrey);
  headerLabel->setBackgroundColor(Color::clear());
  headerView_->addSubview(headerLabel);

  textView_ = platform::ui::TextView::create(Rect{0, 0, 300, 95});
  textView_->setBackgroundColor(Color::clear());
  textView_->setTextAlignment(platform::ui::TextAlignment::Left);
  textView_->setFont(Font::system(16));
  textView_->setTextColor(kTextGrey);
  textView_->setDelegate(std::weak_ptr<platform::ui::TextViewDelegate>(feedbackSelf()));
  // The hint is a label inside the text view, which didChange hides as soon as there is text.
  placeholderLabel_ = platform::ui::Label::create(Rect{7, 7, 300, 20}, Strings::localized("FeedBackInput"));
  placeholderLabel_->setBackgroundColor(Color::clear());
  placeholderLabel_->setFont(Font::system(16));
  placeholderLabel_->setTextColor(Color::gray(2.0 / 3.0));
  textView_->addSubview(placeholderLabel_);

  textField_ = platform::ui::TextField::create(Rect{10, 0, 290, 44});
  textField_->setBackgroundColor(Color::clear());
  textField_->setPlaceholder(Strings::localized("FeedBackProposal"));
  textField_->setTextColor(kTextGrey);
  textField_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  textField_->setFont(Font::system(16));
  textField_->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
  textField_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  textField_->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  textField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(feedbackSelf()));

  footerView_ = platform::ui::View::create(Rect{0, 0, 320, kFooterHeight});
  footerView_->setBackgroundColor(Color::clear());
  submitButton_ = ButtonCreater::bigButtonWithText(Strings::localized("Submit"));
  // The screen owns the button and the button holds this closure, so a strong pointer would keep
  // the screen alive.
  submitButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->commit();
  });
  submitButton_->setCenter(platform::ui::Point{160, 42});
  footerView_->addSubview(submitButton_);

  // Parked just below the screen's lower edge. keyboardWillShow takes exactly this y as the sign
  // that the bar is not up yet.
  toolbar_ = platform::ui::Toolbar::create(Rect{0, screenHeight(), screenWidth(), kToolbarHeight});
  toolbar_->setBarStyle(platform::ui::BarStyle::BlackTranslucent);
  toolbar_->setItems({platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::FlexibleSpace),
                      platform::ui::BarButtonItem::withTitle(Strings::localized("Complete"),
                                                             platform::ui::BarButtonItemStyle::Done,
                                                             [weak](platform::ui::BarButtonItem&) {
                                                               // Goes through hiddenKeyBoard rather than ending the
                                                               // editing directly, so that an unacceptable text
                                                               // keeps its field open.
                                                               if (auto screen = weak.lock()) screen->hiddenKeyBoard();
                                                             })});
  wordCountLabel_ = platform::ui::Label::create(Rect{10, 0, 200, kToolbarHeight}, wordCountText(0));
  wordCountLabel_->setBackgroundColor(Color::clear());
  wordCountLabel_->setFont(Font::boldSystem(16));
  wordCountLabel_->setTextColor(Color::white());
  wordCountLabel_->setTextAlignment(platform::ui::TextAlignment::Left);
  toolbar_->addSubview(wordCountLabel_);
  // Added after the table so that the bar lies over it.
  root->addSubview(toolbar_);
}

// --- sending -----------------------------------------------------------------------------------

void FeedBackViewController::commit() {
  // Built here on the main thread (the session and the texts), sent by the spinner's worker.
  auto request = HomeShopOperations::suggestion(textView_ ? textView_->text() : "", textField_ ? textField_->text() : "");
  using Outcome = HomeShopOperations::SuggestionOutcome;
  // Shared by the worker, which fills it, and the closure that runs afterwards, which reads it;
  // both outlive this call, so a local variable would not do. It stays empty if no outcome was
  // written.
  auto outcome = std::make_shared<std::optional<Outcome>>();
  showSpinnerWhen([request, outcome] { *outcome = HomeShopOperations::sendSuggestion(request); },
                  [weak = platform::weakSelf(this), outcome] {
                    auto self = weak.lock();
                    // Nothing is shown if the screen has gone or there is no outcome to read.
                    if (!self || !*outcome) return;
                    // Every outcome but Taken returns from the switch, so the screen stays open
                    // with the entered texts and the code below runs for a taken suggestion alone.
                    switch (**outcome) {
                      case Outcome::Refused:
                        // Any code but a success, an expired login's too (the feedback asks no
                        // login), is read as the text the server would not take.
                        self->showPrompt(Strings::localized("Error_FeedBackInput"));
                        return;
                      case Outcome::Failed:
                        self->showPrompt(Strings::localized("NetworkRequestFailedTip"));
                        return;
                      case Outcome::Unreadable:
                        return;
                      case Outcome::Taken:
                        break;
                    }
                    self->showPrompt(kSentPrompt, kSentPromptSeconds);
                    // Captures the weak pointer and not self, so that the wait does not keep a
                    // screen alive that the user has already left.
                    platform::dispatchAfter(platform::secs(kPopAfterSeconds), [weak] {
                      if (auto screen = weak.lock()) screen->backToFront();
                    });
                  });
}

void FeedBackViewController::backToFront() {
  auto navigation = navigationController();
  // Only while this screen is the one in front: a screen the user left already pops nothing else.
  if (navigation && navigation->topViewController().get() == this) navigation->pop(true);
}

// --- finishing and the keyboard ----------------------------------------------------------------

void FeedBackViewController::hiddenKeyBoard() {
  // The suggestion is checked first and returns either way, so the contact below is looked at only
  // when the suggestion is not being edited.
  if (textView_ && textView_->isEditing()) {
    const size_t length = platform::u16len(textView_->text());
    // An empty suggestion may be left, while one that has been started needs a length from
    // kMinLength to kMaxLength, both included. Length is in UTF-16 units, the same measure as in
    // shouldChangeText, so a character outside the basic plane counts as 2.
    if (length == 0 || (length >= kMinLength && length <= kMaxLength)) {
      textView_->resignFirstResponder();
    } else {
      showPrompt(Strings::localized("Error_FeedBackInput"));
    }
    return;
  }
  if (textField_ && textField_->isEditing()) {
    // A contact that does not pass keeps the field in editing, with a prompt, so that it can be
    // corrected or cleared.
    if (isAcceptableContact(textField_->text())) {
      textField_->resignFirstResponder();
    } else {
      showPrompt(Strings::localized("Error_EnterMobileNumber"));
    }
  }
}

void FeedBackViewController::keyboardWillShow(Rect keyboard) {
  // The word count belongs to the suggestion, so it is hidden while the contact is edited, and the
  // table scrolls to an offset of its own for each field.
  if (textField_ && textField_->isEditing()) {
    if (wordCountLabel_) wordCountLabel_->setHidden(true);
    if (tableView_) tableView_->setContentOffset(platform::ui::Point{0, kContactOffset}, true);
  } else if (textView_ && textView_->isEditing()) {
    if (wordCountLabel_) wordCountLabel_->setHidden(false);
    // A keyboard taller than the standard one needs the table scrolled to a different offset.
    // showPrompt later recognises this state by the same constant.
    const double offset = keyboard.height > platform::ui::Keyboard::kHeight ? kTallKeyboardOffset : kKeyboardOffset;
    if (tableView_) tableView_->setContentOffset(platform::ui::Point{0, offset}, true);
  }
  if (!toolbar_) return;
  // The bar slides when it comes from its parked place. If it is already up, as when moving
  // between the fields, it takes its new place at once.
  const double duration = toolbar_->frame().y == screenHeight() ? kToolbarSeconds : 0;
  auto bar = toolbar_;
  platform::ui::animate(duration, [bar, keyboard] {
    // The keyboard's y is on the screen and the bar's is in the view. A keyboard starting at 264
    // puts the bar at 160 in the view, which is 224 on the screen, so its 40 points end at 264.
    bar->setFrame(Rect{0, keyboard.y - kToolbarLift, screenWidth(), kToolbarHeight});
  });
}

void FeedBackViewController::keyboardWillHide() {
  // Undoes what keyboardWillShow did: the table returns to its top and the bar to its parked
  // place, from which the next rise slides again.
  if (tableView_) tableView_->setContentOffset(platform::ui::Point{0, 0}, true);
  if (!toolbar_) return;
  auto bar = toolbar_;
  platform::ui::animate(kToolbarSeconds,
                        [bar] { bar->setFrame(Rect{0, screenHeight(), screenWidth(), kToolbarHeight}); });
}

void FeedBackViewController::showKeyboardForEditing() {
  Rect keyboard = platform::ui::Keyboard::frameOnScreen();
  // When editing has just begun the keyboard may not have a frame yet. A keyboard of the standard
  // height at the bottom of the screen is then assumed, so that the table and toolbar can move at
  // once.
  if (keyboard.height <= 0) {
    keyboard = Rect{0, screenHeight() - platform::ui::Keyboard::kHeight, screenWidth(), platform::ui::Keyboard::kHeight};
  }
  keyboardWillShow(keyboard);
}

void FeedBackViewController::keyboardMayHaveGone() {
  // Moving from one field to the other ends one editing before the other begins: only when
  // neither edits once the move is over has the keyboard gone.
  std::weak_ptr<FeedBackViewController> weak = feedbackSelf();
  // Queued on the main thread so that it runs after the current event. On a move from the
  // suggestion to the contact, the first field's end and the second one's beginning are over by
  // then, the contact is found editing, and the toolbar stays up.
  platform::dispatchMain([weak] {
    auto screen = weak.lock();
    if (!screen) return;
    const bool editing = (screen->textView_ && screen->textView_->isEditing()) ||
                         (screen->textField_ && screen->textField_->isEditing());
    if (!editing) screen->keyboardWillHide();
  });
}

void FeedBackViewController::showPrompt(std::string text, double delay) {
  // Prompts can come from delayed work, and without a loaded view there is nothing to put one on.
  if (!isViewLoaded()) return;
  auto hud = platform::ui::Hud::showOn(*view(), true);
  hud->setMode(platform::ui::Hud::Mode::Text);
  hud->setLabel(std::move(text));
  // Compares with the exact offset that keyboardWillShow sets for a tall keyboard, so both places
  // have to use the same constant. At any other offset the smaller lift applies.
  const bool editingOffset = tableView_ && tableView_->contentOffset().y == kTallKeyboardOffset;
  // Negative, because a lift moves the prompt up from the centre.
  hud->setYOffset(-(editingOffset ? kPromptLiftEditing : kPromptLift));
  hud->hide(true, delay);
}

// --- table -------------------------------------------------------------------------------------

int FeedBackViewController::numberOfRows(platform::ui::TableView&, int /*section*/) { return 2; }

std::shared_ptr<platform::ui::TableViewCell> FeedBackViewController::cellForRow(platform::ui::TableView&,
                                                                               platform::ui::IndexPath path) {
  // Makes a new cell at each call instead of reusing one. There is a single text view and a single
  // text field, and adding one to the new cell takes it out of the cell that held it before.
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, kCellIdentifier);
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(Color::white());
  // Both sides are cast to View because the conditional needs one common type; binding the
  // temporary to a const reference keeps it alive to the end of the method.
  const auto& field = path.row == 0 ? std::static_pointer_cast<platform::ui::View>(textView_)
                                    : std::static_pointer_cast<platform::ui::View>(textField_);
  if (field) cell->contentView()->addSubview(field);
  return cell;
}

std::optional<double> FeedBackViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // The first row has room for the text view's 95 points, the second is exactly as high as the
  // text field.
  return path.row == 0 ? kSuggestionRowHeight : kContactRowHeight;
}

std::optional<double> FeedBackViewController::heightForHeader(platform::ui::TableView&, int) { return kHeaderHeight; }

std::optional<double> FeedBackViewController::heightForFooter(platform::ui::TableView&, int) { return kFooterHeight; }

std::shared_ptr<platform::ui::View> FeedBackViewController::viewForHeader(platform::ui::TableView&, int) {
  // The same view is returned for any section; its height is kHeaderHeight, as in heightForHeader.
  return headerView_;
}

std::shared_ptr<platform::ui::View> FeedBackViewController::viewForFooter(platform::ui::TableView&, int) {
  return footerView_;
}

// --- the suggestion ----------------------------------------------------------------------------

void FeedBackViewController::didBeginEditing(platform::ui::TextView&) {
  // Shows the count again after the contact's editing has hidden it.
  if (wordCountLabel_) wordCountLabel_->setHidden(false);
  showKeyboardForEditing();
}

void FeedBackViewController::didEndEditing(platform::ui::TextView&) { keyboardMayHaveGone(); }

std::optional<bool> FeedBackViewController::shouldChangeText(platform::ui::TextView& textView, platform::Range16 range,
                                                             const std::string& replacement) {
  // Works out the text as it would be after the edit, so that a replaced selection is counted
  // correctly: 10 units with 3 of them replaced by 5 make 12. A range that does not fit the text
  // gives no result, and the edit is refused.
  auto result = platform::u16replace(textView.text(), range, replacement);
  if (!result) return false;
  const size_t length = platform::u16len(*result);
  // The length is checked on the whole result but the characters on the new piece alone, since
  // what is already there went through this check when it was typed.
  if (length > kMaxLength || !StringsTool::isAllowInputlCharacters(replacement)) return false;
  // The label can be set before the text changes because returning true lets this very edit
  // through; a refused edit has returned above and leaves the count as it was.
  if (wordCountLabel_) wordCountLabel_->setText(wordCountText(length));
  return true;
}

void FeedBackViewController::didChange(platform::ui::TextView& textView) {
  // Follows the text after each change, so the hint comes back when the suggestion is emptied.
  if (placeholderLabel_) placeholderLabel_->setHidden(textView.hasText());
}

// --- the contact -------------------------------------------------------------------------------

void FeedBackViewController::didBeginEditing(platform::ui::TextField&) {
  if (wordCountLabel_) wordCountLabel_->setHidden(true);
  showKeyboardForEditing();
}

// Shares the delayed check with the suggestion, so the toolbar goes down whichever field was the
// last to be edited.
void FeedBackViewController::didEndEditing(platform::ui::TextField&) { keyboardMayHaveGone(); }

std::optional<bool> FeedBackViewController::shouldReturn(platform::ui::TextField& textField) {
  // Giving up the focus leads to didEndEditing, and from there to the check that lowers the
  // toolbar.
  textField.resignFirstResponder();
  return true;
}

}  // namespace nvx
