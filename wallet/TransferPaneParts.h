// What the two panes of the transfer screen build alike: the form table that fills the pane, the
// grey limit hint under the amount and the full-width "下一步" under the form.
#pragma once
#include <functional>
#include <memory>

#include "app/ui/CustomTableView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace nvx::walletui {

// A grouped table filling the pane, with the pane as its data source, delegate and touch delegate.
std::shared_ptr<CustomTableView> paneTable(platform::ui::View& pane,
                                           std::weak_ptr<platform::ui::TableViewDataSource> dataSource,
                                           std::weak_ptr<platform::ui::TableViewDelegate> delegate,
                                           std::weak_ptr<CustomTableViewDelegate> touches);
// The light grey 14-point hint of up to two lines.
std::shared_ptr<platform::ui::Label> hintLabel(platform::ui::Rect frame);
// The table footer with the "下一步" button, which runs next.
std::shared_ptr<platform::ui::View> nextStepFooter(double width, const void* owner, std::function<void()> next);

}  // namespace nvx::walletui
