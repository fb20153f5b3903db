/*
 * Builds shared pieces of the transfer forms and returns them for the caller to place and fill;
 * only the table is added to its parent here. Nothing is kept between calls, so each call gives
 * new views.
 */
#include "wallet/TransferPaneParts.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/LabelExt.h"
#include "app/ui/ViewTool.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Button.h"

namespace nvx::walletui {

std::shared_ptr<CustomTableView> paneTable(platform::ui::View& pane,
                                           std::weak_ptr<platform::ui::TableViewDataSource> dataSource,
                                           std::weak_ptr<platform::ui::TableViewDelegate> delegate,
                                           std::weak_ptr<CustomTableViewDelegate> touches) {
  // The pane's size is read once, so its frame must be set before this call. The origin is zero
  // because the table lies in the pane's own coordinates.
  auto table = ViewTool::myGroupedTableViewWithFrame(platform::ui::Rect{0, 0, pane.frame().width, pane.frame().height});
  table->setDataSource(std::move(dataSource));
  table->setDelegate(std::move(delegate));
  table->setTouchUpInsideDelegate(std::move(touches));
  pane.addSubview(table);
  return table;
}

// Starts with an empty text, which the caller sets once the limit is known.
std::shared_ptr<platform::ui::Label> hintLabel(platform::ui::Rect frame) {
  auto hint = LabelExt::lableFrame(frame, "");
  hint->setFont(platform::ui::Font::system(14));
  hint->setTextColor(platform::ui::Color::gray(0.67));
  hint->setNumberOfLines(2);
  return hint;
}

// The button keeps next, so next should hold its screen weakly. It must not be empty: calling an
// empty std::function throws.
std::shared_ptr<platform::ui::View> nextStepFooter(double width, const void* owner, std::function<void()> next) {
  auto footer = platform::ui::View::create(platform::ui::Rect{0, 0, width, 80});
  auto button = ButtonCreater::bigButtonWithText(platform::Strings::localized("下一步"));
  button->setCenter(platform::ui::Point{width / 2, 40});
  button->addTarget(owner, platform::ui::ControlEvent::TouchUpInside,
                    [next = std::move(next)](platform::ui::Control&) { next(); });
  footer->addSubview(button);
  return footer;
}

}  // namespace nvx::walletui
