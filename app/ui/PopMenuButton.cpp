/*
 * Puts two commands into the process-wide edit menu and forwards each to the button's delegate.
 * create runs initilazied only once a shared_ptr owns the button, and the weak handles for the
 * menu actions are taken then. The menu is shared, so the button set up last replaces the items of
 * earlier ones.
 */
#include "app/ui/PopMenuButton.h"

#include "platform/foundation/Process.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

EditMenuController& EditMenuController::shared() { return platform::Process::current().shared<EditMenuController>(); }

PopMenuButton::PopMenuButton(platform::ui::Rect frame) : Button(platform::ui::ButtonType::Custom, frame) {}

std::shared_ptr<PopMenuButton> PopMenuButton::create(platform::ui::Rect frame) {
  auto button = std::make_shared<PopMenuButton>(frame);
  button->initilazied();
  return button;
}

PopMenuButton::~PopMenuButton() {
  // Hides the menu even if another button's items are in it by now.
  if (auto* menu = platform::Process::current().sharedIfExists<EditMenuController>()) menu->setMenuVisible(false);
  delegate_.reset();
}

void PopMenuButton::initilazied() {
  // The shared menu may keep the items after the button is gone; their actions then do nothing.
  auto weak = platform::weakSelf(this);
  openSafariItem_ = std::make_shared<EditMenuController::Item>(EditMenuController::Item{kOpenInBrowserTitle, [weak] {
    if (auto button = weak.lock()) button->onOpenUrlInSafari();
  }});
  urlCopyItem_ = std::make_shared<EditMenuController::Item>(EditMenuController::Item{kCopyLinkTitle, [weak] {
    if (auto button = weak.lock()) button->onCopyUrlToPasteboard();
  }});
  popMenuController().setMenuItems({openSafariItem_, urlCopyItem_});
}

void PopMenuButton::onOpenUrlInSafari() {
  auto d = delegate_.lock();
  // Calling an empty std::function would throw.
  if (d && d->onOpenUrlInSafari) d->onOpenUrlInSafari();
}

void PopMenuButton::onCopyUrlToPasteboard() {
  auto d = delegate_.lock();
  if (d && d->onCopyUrlToPasteboard) d->onCopyUrlToPasteboard();
}

}  // namespace nvx
