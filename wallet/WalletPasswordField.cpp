#include "wallet/WalletPasswordField.h"

namespace nvx::walletui {

std::shared_ptr<platform::ui::TextField> makePayPasswordField(platform::ui::Rect frame,
                                                              std::weak_ptr<NVXKeyboardViewDelegate> keypad) {
  auto field = platform::ui::TextField::create(frame);
  field->setPlaceholder("支付密码");
  field->setSecureTextEntry(true);
  field->setFont(platform::ui::Font::system(16));
  field->setInputView(NVXKeyboardView::numberPadWithDelegate(std::move(keypad)));
  return field;
}

bool typeDigit(platform::ui::TextField& field, int digit) {
  if (digit < 0 || digit > 9) return false;
  std::string text = field.text();
  if (text.size() >= kPayPasswordLength) {
    field.resignFirstResponder();
    return true;
  }
  text += static_cast<char>('0' + digit);
  field.setText(text);
  if (text.size() == kPayPasswordLength) {
    field.resignFirstResponder();
    return true;
  }
  return false;
}

void deleteDigit(platform::ui::TextField& field) {
  std::string text = field.text();
  if (text.empty()) return;
  text.pop_back();
  field.setText(text);
}

}  // namespace nvx::walletui
