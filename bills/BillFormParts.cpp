/*
 * Builds the table, headers, labels and address-book button that bill forms place on their
 * screens, and applies the input rules for amounts and phone numbers. The builders return new
 * views that the caller owns.
 */
#include "bills/BillFormParts.h"

#include "app/ui/ButtonExt.h"
#include "app/ui/ViewTool.h"
#include "core/text/StringsTool.h"
#include "pay/PayMoney.h"
#include "platform/device/Device.h"
#include "platform/ui/Font.h"

namespace nvx {

using platform::ui::Font;
using platform::ui::Rect;

bool isPositiveYuan(const std::string& yuan) {
  // "50" gives 5000 fen and passes, "0" gives 0 and fails; text that yields no amount fails too.
  auto fen = PayMoney::fenFromYuanText(yuan);
  return fen && *fen > 0;
}

namespace billform {

std::shared_ptr<CustomTableView> groupedTable() {
  const auto& screen = platform::Device::screen().bounds;
  return ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - 64});
}

std::shared_ptr<platform::ui::View> sectionHeader(std::string text, double height) {
  auto header = platform::ui::View::create(Rect{0, 0, 320, height});
  header->addSubview(rowLabel(Rect{20, 0, 290, height}, std::move(text)));
  return header;
}

std::shared_ptr<platform::ui::Label> rowLabel(Rect frame, std::string text, platform::ui::TextAlignment alignment) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(Font::system(16));
  label->setBackgroundColor(platform::ui::Color::clear());
  label->setTextAlignment(alignment);
  return label;
}

std::shared_ptr<platform::ui::Button> addressBookButton(NVXViewController& screen) {
  // The screen must already be owned by a shared pointer. The weak copy lets a tap after its end
  // do nothing.
  std::weak_ptr<NVXViewController> weak = std::static_pointer_cast<NVXViewController>(screen.shared_from_this());
  return ButtonExt::buttonWithFrame(Rect{0, 0, 30, 30}, "add.png", "add.png", &screen, [weak](platform::ui::Control&) {
    if (auto form = weak.lock()) form->getPhoneNumberFromAddressBook();
  });
}

std::optional<bool> phoneFieldChange(platform::ui::TextField& field, platform::Range16 range,
                                     const std::string& replacement, bool closesAtEleven) {
  // StringsTool decides and this function carries it out, setting the text before the keyboard
  // closes; the result tells the field whether to make the edit itself.
  auto edit = StringsTool::isPhoneNumberField(field.text(), range, replacement, closesAtEleven);
  if (edit.setText) field.setText(*edit.setText);
  if (edit.closeKeyboard) field.resignFirstResponder();
  return edit.shouldChange;
}

}  // namespace billform
}  // namespace nvx
