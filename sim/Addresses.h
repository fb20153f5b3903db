// How the simulator's actions can name what is on the screen: a button by its title, tag or
// picture, a field by its placeholder or the label beside it, a row by a text it shows, a switch
// by its label, a segment by its title, a page's link by its text. `show` marks each such view
// with the action that reaches it, and the screen-coverage test asks it of every enabled control.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::ui {
class Control;
class Inspector;
class View;
}  // namespace platform::ui

namespace nvx::sim {

// The action line that reaches the view (e.g. "tap 下一步", "tap #10233", "type 请输入账单号",
// "toggle 保存收款人"), or nothing when the view takes no action or no action can name it.
std::optional<std::string> addressOf(const platform::ui::View& view, const platform::ui::Inspector& inspector);

// The control a tap on the text lands on, when the text is not a control's own but a clear
// control lies over it (the one text of that kind on the screen), else nothing.
std::shared_ptr<platform::ui::Control> controlOverText(const platform::ui::Inspector& inspector, const std::string& text);

// Whether a user could act on the view: an enabled control, a selectable table row or a web page
// with links, visible and taking touches.
bool isActionable(const platform::ui::View& view);

// The screen as `show` prints it: each line that a simulator action can reach ends with
// "  <- <action>".
std::string renderWithAddresses(const platform::ui::Inspector& inspector);

// Every view a user could act on, in screen order, with the action that reaches it ("" when none
// does); where several views would share an action, each gets its number among them ("tap 收款 #2").
std::vector<std::pair<std::shared_ptr<platform::ui::View>, std::string>> addressedViews(
    const platform::ui::Inspector& inspector);

// The one view that an action line as `show` prints it reaches ("tap 收款 #2", "tap      记住账号"), if any.
std::shared_ptr<platform::ui::View> viewOfAddress(const platform::ui::Inspector& inspector, const std::string& address);

}  // namespace nvx::sim
