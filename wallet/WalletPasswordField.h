// The pay-password field of the wallet's screens: a secure field whose input view is the
// program's digit pad. The pad's keys go to the owning screen, which calls these: a digit is
// appended only while fewer than six are held, and reaching six closes the pad. The digits live
// only in the field (never logged or kept elsewhere).
#pragma once
#include <memory>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXKeyboardView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace nvx::walletui {

inline constexpr size_t kPayPasswordLength = 6;

std::shared_ptr<platform::ui::TextField> makePayPasswordField(platform::ui::Rect frame,
                                                              std::weak_ptr<NVXKeyboardViewDelegate> keypad);
// The grouped table of a pay-password screen, over the screen below the navigation bar: the screen
// is its data source and delegate, and is told of a tap on it that moved no finger (it closes the
// keypad then).
std::shared_ptr<CustomTableView> payPasswordTable(std::weak_ptr<platform::ui::TableViewDataSource> source,
                                                  std::weak_ptr<platform::ui::TableViewDelegate> delegate,
                                                  std::weak_ptr<CustomTableViewDelegate> taps);
// The one row of a pay-password table: the label "支付密码" and the field.
std::shared_ptr<platform::ui::TableViewCell> payPasswordCell(const std::shared_ptr<platform::ui::TextField>& field);
// A digit key: appended below six digits; true when the pad was closed (six reached or held).
bool typeDigit(platform::ui::TextField& field, int digit);
// The delete key: the last digit goes.
void deleteDigit(platform::ui::TextField& field);

}  // namespace nvx::walletui
