/*
 * Lets the user write a remark and sends it as a suggestion. The text view sits in a table cell
 * and the button in the table's footer, and the button leads to commit. The text view reports back
 * to this screen, which limits the input, switches the placeholder and scrolls the table around
 * the keyboard. After a success the screen shows a prompt and leaves by itself a little later;
 * after a failure it stays, with the text still there.
 */
#include "collect/RemarkViewController.h"

#include "app/ui/ButtonCreater.h"
#include "collect/CollectOperations.h"
#include "collect/CollectUi.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Font.h"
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

std::string remarkText(const char* key) { return Strings::localized(key); }

}  // namespace

std::shared_ptr<RemarkViewController> RemarkViewController::create() { return std::make_shared<RemarkViewController>(); }

void RemarkViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(remarkText("HaveCompleteReceivable"));
  auto self = me();
  textView_ = platform::ui::TextView::create(Rect{0, 0, 300, 95});
  textView_->setBackgroundColor(std::nullopt);
  textView_->setFont(Font::system(16));
  textView_->setTextColor(Color{0.2, 0.2, 0.2, 1});
  // The screen owns the text view, so the text view refers back weakly; a strong reference would
  // keep both alive for good.
  textView_->setDelegate(std::weak_ptr<platform::ui::TextViewDelegate>(self));
  placeholder_ = platform::ui::Label::create(Rect{7, 7, 300, 20}, remarkText("FeedBackInput"));
  placeholder_->setBackgroundColor(std::nullopt);
  placeholder_->setTextColor(Color::gray(2.0 / 3.0));
  placeholder_->setFont(Font::system(16));
  textView_->addSubview(placeholder_);
  // Built last, since the table's cell takes in textView_, which has to exist by then.
  table_ = collect_ui::formTable(self);
}

std::shared_ptr<platform::ui::TableViewCell> RemarkViewController::cellForRow(platform::ui::TableView&,
                                                                             platform::ui::IndexPath) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "identifer");
  cell->setBackgroundColor(Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // Each new cell receives the same text view, so what has been typed doesn't depend on the life
  // of a cell.
  cell->contentView()->addSubview(textView_);
  return cell;
}

std::shared_ptr<platform::ui::View> RemarkViewController::viewForFooter(platform::ui::TableView&, int) {
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 64});
  auto ok = ButtonCreater::bigButtonWithText(remarkText("Ok"));
  ok->setCenter({160, 42});
  std::weak_ptr<RemarkViewController> weak = me();
  // The button holds the screen weakly, because the screen's own view tree holds the button.
  ok->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->commit();
  });
  footer->addSubview(ok);
  return footer;
}

std::optional<bool> RemarkViewController::shouldChangeText(platform::ui::TextView& view, platform::Range16 range,
                                                           const std::string& replacement) {
  // The check needs the range as well as the new text: replacing selected characters frees room
  // for others within kMaxRemark.
  return collect_ui::acceptsFreeText(view.text(), range, replacement, kMaxRemark);
}

void RemarkViewController::didChange(platform::ui::TextView& view) {
  // The placeholder comes back as soon as the last character is deleted.
  if (placeholder_) placeholder_->setHidden(!view.text().empty());
}

void RemarkViewController::didBeginEditing(platform::ui::TextView&) {
  if (!table_) return;
  // The keyboard comes up with the editing: the text moves up clear of it.
  const double keyboard = platform::ui::Keyboard::frameOnScreen().height;
  // Two fixed offsets rather than a computed one: a keyboard higher than the usual kHeight takes
  // the larger case, every other height the normal one.
  const double offset = keyboard > platform::ui::Keyboard::kHeight ? kTallKeyboardOffset : kKeyboardOffset;
  table_->setContentOffset({0, offset}, true);
}

void RemarkViewController::didEndEditing(platform::ui::TextView&) {
  if (table_) table_->setContentOffset({0, 0}, true);
}

void RemarkViewController::showPrompt(std::string text, double delay) {
  if (!isViewLoaded()) return;
  auto hud = platform::ui::Hud::showOn(*view(), true);
  hud->setMode(platform::ui::Hud::Mode::Text);
  hud->setLabel(std::move(text));
  // Comparing doubles for equality works because didBeginEditing sets this very constant. At any
  // other offset the prompt gets the ordinary lift.
  const bool high = table_ && table_->contentOffset().y == kTallKeyboardOffset;
  hud->setYOffset(-(high ? kPromptLiftEditing : kPromptLift));
  hud->hide(true, delay);
}

void RemarkViewController::commit() {
  if (!textView_) return;
  auto weak = platform::weakSelf(this);
  CollectOperations::postSuggestion(textView_->text(), [weak](Reply<Done> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      self->showPrompt(remarkText("SubmitSuccessful"));
      // A second weak reference for the delay: self would otherwise keep the screen alive until
      // the timer fires, even if the user has already gone back.
      std::weak_ptr<RemarkViewController> weak = self;
      platform::RunLoop::main().after(platform::secs(kLeaveSeconds), [weak] {
        if (auto me = weak.lock()) me->backToFront();
      });
      return;
    }
    // A refusal is told apart first, since it concerns the text entered and gets its own message;
    // the service's wording isn't shown. The remaining failures speak of the network, and only
    // when the reply wants a prompt.
    if (reply.isRefused()) return self->showPrompt(remarkText("Error_FeedBackInput"));
    // The service could not be reached or its answer not read.
    if (reply.shouldPrompt()) self->showPrompt(remarkText("NetworkRequestFailedTip"));
  });
}

void RemarkViewController::backToFront() {
  // By the time the delay is over the screen may have no navigation controller any more; then
  // there is nothing to leave.
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx
