/*
 * Builds twelve picture buttons from one table and turns a tap on one into a delegate call. The
 * factory makes the view, stores the delegate and then builds the buttons; a tap runs the button's
 * target, which reads the tag and picks the digit, done or delete call. The delegate is held
 * weakly and looked up at each tap, so it may go away or be replaced while the keypad is up.
 */
#include "app/ui/NVXKeyboardView.h"

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Control;
using platform::ui::ControlEvent::TouchUpInside;
using platform::ui::ControlState;
using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::Rect;

namespace {

struct KeyboardKey {
  int tag;
  const char* normal;
  const char* highlighted;
};

// Left to right, top to bottom. The normal 0 picture really is spelled "keyborad".
constexpr KeyboardKey kKeyboardKeys[12] = {
    {1, "n_keyboard_1.png", "n_keyboard_1_hover.png"},
    {2, "n_keyboard_2.png", "n_keyboard_2_hover.png"},
    {3, "n_keyboard_3.png", "n_keyboard_3_hover.png"},
    {4, "n_keyboard_4.png", "n_keyboard_4_hover.png"},
    {5, "n_keyboard_5.png", "n_keyboard_5_hover.png"},
    {6, "n_keyboard_6.png", "n_keyboard_6_hover.png"},
    {7, "n_keyboard_7.png", "n_keyboard_7_hover.png"},
    {8, "n_keyboard_8.png", "n_keyboard_8_hover.png"},
    {9, "n_keyboard_9.png", "n_keyboard_9_hover.png"},
    {NVXKeyboardView::kDoneTag, "n_keyboard_over.png", "n_keyboard_over_hover.png"},
    {0, "n_keyborad_0.png", "n_keyboard_0_hover.png"},
    {NVXKeyboardView::kDeleteTag, "n_keyboard_x.png", "n_keyboard_x_hover.png"},
};

}  // namespace

std::shared_ptr<NVXKeyboardView> NVXKeyboardView::numberPadWithDelegate(
    std::weak_ptr<NVXKeyboardViewDelegate> delegate) {
  return create(Rect{0, 0, 320, 216}, std::move(delegate));
}

std::shared_ptr<NVXKeyboardView> NVXKeyboardView::create(Rect frame, std::weak_ptr<NVXKeyboardViewDelegate> delegate) {
  auto keyboard = std::make_shared<NVXKeyboardView>(frame);
  keyboard->delegate_ = std::move(delegate);
  // Runs after make_shared has returned, because the button callbacks need a weak reference to the
  // keypad and none can be had inside its constructor.
  keyboard->build();
  return keyboard;
}

void NVXKeyboardView::build() {
  auto background = ImageView::create(frame());
  background->setImage(Image::named("n_keyboard_bg.png"));
  addSubview(background);

  auto weak = platform::weakSelf(this);
  for (int k = 1; k <= 12; ++k) {
    const KeyboardKey& key = kKeyboardKeys[k - 1];
    // The column is the remainder by 3 and the row the quotient: k = 11 gives column 1 and row 3,
    // so x 108 and y 163.
    auto button = Button::create(Rect{((k - 1) % 3) * 108.0, ((k - 1) / 3) * 50.0 + 13, 106, 40}, ButtonType::Custom);
    button->setTag(key.tag);
    button->setBackgroundImage(Image::named(key.normal), ControlState::Normal);
    button->setBackgroundImage(Image::named(key.highlighted), ControlState::Highlighted);
    // The keypad holds the button and the button holds this callback, so a strong reference here
    // would keep the keypad alive for good.
    button->addTarget(this, TouchUpInside, [weak](Control& sender) {
      if (auto self = weak.lock()) self->buttonPressed(sender);
    });
    addSubview(button);
  }
}

void NVXKeyboardView::buttonPressed(const Control& key) {
  // The locked pointer keeps the delegate alive until its call returns.
  auto delegate = delegate_.lock();
  if (!delegate) return;
  const int tag = key.tag();
  if (tag == kDeleteTag) {
    delegate->keyboadViewdeleteButtonPressed(*this);
  } else if (tag == kDoneTag) {
    delegate->keyboadViewdoneButtonPressed(*this);
  } else if (tag >= 0 && tag <= 9) {
    delegate->keyboadView(*this, tag);
  }
}

}  // namespace nvx
