/*
 * Carries the steps an editor goes through around a change to a saved record: asking before a
 * deletion, wording a failure, and closing after a success. slidePage separately moves the page
 * while the user types, with its resting position held by the caller between calls.
 */
#include "traffic/TrafficRecordEditing.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "traffic/TrafficInput.h"

namespace nvx::traffic {

namespace {
constexpr int kDeletionAlertTag = 9999;
constexpr double kCloseAfterChangeDelay = 1.4;
}  // namespace

void confirmDeletion(const char* messageKey, std::function<void()> remove) {
  using platform::Strings;
  auto alert = platform::ui::AlertView::create("", Strings::localized(messageKey), Strings::localized("TV_Cancel_String"),
                                               {Strings::localized("TV_Delete_String")});
  alert->setTag(kDeletionAlertTag);
  alert->setOnClicked([remove = std::move(remove)](platform::ui::AlertView&, int index) {
    // Index 1 is the delete button, the one after cancel; any other index leaves the record alone.
    if (index == 1) remove();
  });
  alert->show();
}

std::string changeFailureText(const Reply<Done>& reply) {
  // A confirmation takes any "0000" reply: what cannot be read is a body without the envelope.
  if (reply.isOutcomeUnknown() && reply.text() == unreadableDataText()) return reply.text();
  return listFailureText(reply);
}

void closeAfterChange(NVXViewController& editor, const char* successKey) {
  editor.showPrompt(platform::Strings::localized(successKey));
  std::weak_ptr<NVXViewController> weak = platform::weakSelf(&editor);
  platform::dispatchAfter(platform::secs(kCloseAfterChangeDelay), [weak] {
    auto screen = weak.lock();
    if (!screen) return;
    // During the delay the user may have gone back or opened another screen. Popping without this
    // test would then take away a screen that is not the editor.
    auto navigation = screen->navigationController();
    if (navigation && navigation->topViewController() == screen) navigation->pop(true);
  });
}

void slidePage(platform::ui::View& page, std::optional<double>& rest, double y) {
  // Stored once, so later moves count from the resting place and do not add up: from rest 64, y =
  // -100 gives -36, and a following 0 gives 64 again.
  if (!rest) rest = page.frame().y;
  auto frame = page.frame();
  frame.y = *rest + y;
  platform::ui::animate(0.2, [&page, frame] { page.setFrame(frame); });
}

}  // namespace nvx::traffic
