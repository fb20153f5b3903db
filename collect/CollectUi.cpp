/*
 * Works out what a text would become after an edit, judges whether free text may take that edit,
 * and builds a grouped table and a button footer for screens. The edit check builds on
 * changedText, so positions and lengths both count UTF-16 units. Nothing is kept between calls.
 */
#include "collect/CollectUi.h"

#include "app/ui/NVXViewController.h"
#include "app/ui/ViewTool.h"
#include "core/text/StringsTool.h"
#include "platform/device/Device.h"

namespace nvx::collect_ui {

std::optional<std::string> changedText(const std::string& text, platform::Range16 range,
                                       const std::string& replacement) {
  std::u16string units = platform::toUtf16(text);
  if (range.location > units.size()) return std::nullopt;
  // The length is cut to what is left: in "abc", location 2 with length 5 replaces just "c".
  // Location 3 appends, and 4 has already returned nullopt.
  units.replace(range.location, std::min<size_t>(range.length, units.size() - range.location),
                platform::toUtf16(replacement));
  return platform::fromUtf16(units);
}

bool acceptsFreeText(const std::string& text, platform::Range16 range, const std::string& replacement,
                     size_t maxLength) {
  auto result = changedText(text, range, replacement);
  if (!result || platform::u16len(*result) > maxLength) return false;
  // Deleting skips the character check but not the length limit above.
  return replacement.empty() || StringsTool::isAllowInputlCharacters(replacement);
}

std::shared_ptr<CustomTableView> groupedTable() {
  const auto& screen = platform::Device::screen().bounds;
  return ViewTool::myGroupedTableViewWithFrame(
      platform::ui::Rect{0, 0, screen.width, screen.height - NVXViewController::kBarsHeight});
}

std::shared_ptr<platform::ui::View> footerWithButton(const std::shared_ptr<platform::ui::Button>& button) {
  auto footer = platform::ui::View::create(platform::ui::Rect{0, 0, 320, button->frame().height + 20});
  // The 20 extra points leave 10 above and below: a 44-point button gets a 64-point footer,
  // centred at 32.
  button->setCenter({160, button->frame().height / 2 + 10});
  footer->addSubview(button);
  return footer;
}

}  // namespace nvx::collect_ui
