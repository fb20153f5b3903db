/*
 * Builds the parts of a pay-password screen and edits the field's text one key at a time. A screen
 * creates the field, places it with payPasswordCell in a row of its table, and hands the pad's
 * keys to typeDigit and deleteDigit. These two keep no state: they read the field's text, change a
 * copy and set it back.
 */
#include "wallet/WalletPasswordField.h"

#include "app/ui/LabelExt.h"
#include "app/ui/NVXViewController.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"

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

std::shared_ptr<CustomTableView> payPasswordTable(std::weak_ptr<platform::ui::TableViewDataSource> source,
                                                  std::weak_ptr<platform::ui::TableViewDelegate> delegate,
                                                  std::weak_ptr<CustomTableViewDelegate> taps) {
  const auto& screen = platform::Device::screen().bounds;
  auto table = ViewTool::myGroupedTableViewWithFrame(
      platform::ui::Rect{0, 0, screen.width, screen.height - NVXViewController::kBarsHeight});
  table->setBackgroundView(nullptr);
  table->setDataSource(std::move(source));
  table->setDelegate(std::move(delegate));
  table->setTouchUpInsideDelegate(std::move(taps));
  return table;
}

std::shared_ptr<platform::ui::TableViewCell> payPasswordCell(const std::shared_ptr<platform::ui::TextField>& field) {
  auto cell = TableCellExt::defaultGroupTableCell();
  // The label takes its height on the row from the field, so the field needs its final frame
  // before it comes here.
  cell->contentView()->addSubview(LabelExt::lableFrame(platform::ui::Rect{20, field->frame().y, 80, 30}, "支付密码"));
  cell->contentView()->addSubview(field);
  return cell;
}

bool typeDigit(platform::ui::TextField& field, int digit) {
  // A key that is no digit changes nothing, and false tells the caller that the pad is still open.
  if (digit < 0 || digit > 9) return false;
  std::string text = field.text();
  // With 123456 held, a further 7 is dropped and the pad is closed once more.
  if (text.size() >= kPayPasswordLength) {
    field.resignFirstResponder();
    return true;
  }
  text += static_cast<char>('0' + digit);
  field.setText(text);
  // The sixth digit closes the pad at once: 12345 and a 6 give true, while 1234 and a 5 give
  // false.
  if (text.size() == kPayPasswordLength) {
    field.resignFirstResponder();
    return true;
  }
  return false;
}

void deleteDigit(platform::ui::TextField& field) {
  std::string text = field.text();
  // Calling pop_back on an empty string is undefined, so delete in an empty field must stop here.
  if (text.empty()) return;
  text.pop_back();
  field.setText(text);
}

}  // namespace nvx::walletui
