// Small pieces the collection screens share: the text a typed change would make, the rule of a
// free-text field, a form's grouped table and a footer holding one button.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomTableView.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace nvx::collect_ui {

// The text after replacing range with replacement; nothing for a range past the end.
std::optional<std::string> changedText(const std::string& text, platform::Range16 range, const std::string& replacement);
// A remark or suggestion field: at most maxLength characters, and only what the allowed-character
// rule lets in (a blank never).
bool acceptsFreeText(const std::string& text, platform::Range16 range, const std::string& replacement,
                     size_t maxLength);
// A grouped table filling the screen below the bars, with the screen as its delegate and data
// source (and, when it is one, the receiver of taps on the table), added to the screen's view.
template <class Screen>
std::shared_ptr<CustomTableView> formTable(const std::shared_ptr<Screen>& screen);
std::shared_ptr<CustomTableView> groupedTable();
// A footer as wide as the screen holding the button centred 10 points below its top.
std::shared_ptr<platform::ui::View> footerWithButton(const std::shared_ptr<platform::ui::Button>& button);

template <class Screen>
std::shared_ptr<CustomTableView> formTable(const std::shared_ptr<Screen>& screen) {
  auto table = groupedTable();
  table->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(screen));
  table->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(screen));
  if constexpr (std::is_base_of_v<CustomTableViewDelegate, Screen>) {
    table->setTouchUpInsideDelegate(std::weak_ptr<CustomTableViewDelegate>(screen));
  }
  screen->view()->addSubview(table);
  return table;
}

}  // namespace nvx::collect_ui
