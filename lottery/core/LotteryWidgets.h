// What the lottery's screens share: the bar tint, the buttons (JVQButtonCreater), the alerts
// (a result alert titled with its text, and AlertManager's message alert), the tiled background,
// the pull-to-refresh watch of a list and the load-more footer, and the ways out of the lottery.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lottery/core/JVQButtonCreater.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace platform::ui {
class NavigationController;
class ViewController;
}  // namespace platform::ui

namespace nvx::lottery {

// The tint of every lottery navigation bar: red 0, green 110, blue 173.
inline constexpr platform::ui::Color kLotteryBarTint = platform::ui::Color::rgb255(0, 110, 173);
// A list pulled down by more than this (its content offset below minus it) refreshes.
inline constexpr double kPullToRefreshPoints = 65;
// Tags of the alerts after which the user leaves the lottery.
inline constexpr int kLeaveLotteryAlertTag = 999;

// How the lottery screens raise their alerts: each is made, shown and then kept by the platform
// until it is answered.
class AlertManager {
 public:
  // The title, the message, the tag, the delegate, the cancel button and, when given, one more.
  static std::shared_ptr<platform::ui::AlertView> alertWithTitle(const std::string& title, int tag,
                                                                 const std::string& message,
                                                                 std::weak_ptr<platform::ui::AlertViewDelegate> delegate,
                                                                 const std::string& cancelButtonTitle,
                                                                 const std::optional<std::string>& otherButtonTitle);
  // "连接超时，请检查网络" without title, the one button "确认", no delegate.
  static std::shared_ptr<platform::ui::AlertView> alertNetworkError();
  // An alert without title, with the message and the one button "确认".
  static std::shared_ptr<platform::ui::AlertView> alertMessage(const std::string& message);
};

// A result alert: the text as its title, no message, the one button "确定", the tag and delegate.
std::shared_ptr<platform::ui::AlertView> showLotteryAlert(const std::string& title, int tag = 0,
                                                          std::weak_ptr<platform::ui::AlertViewDelegate> delegate = {});

// The account forms' pieces: a caption on a clear background; a rounded text field (100, y,
// 200 x 30) with its placeholder looked up, no auto-correction, the Done return key and a clear
// button while editing, added to view; the lottery back button and "提交" on a screen's bar.
std::shared_ptr<platform::ui::Label> clearCaption(platform::ui::Rect frame, const std::string& text);
std::shared_ptr<platform::ui::TextField> accountFormField(platform::ui::View& view, double y, const char* placeholder,
                                                          std::weak_ptr<platform::ui::TextFieldDelegate> delegate);
void setBackAndSubmitButtons(platform::ui::ViewController& screen, std::function<void()> back,
                             std::function<void()> submit);

// The lottery background picture "background_blue_640.png", tiled over the view (behind its subviews).
void addLotteryBackground(platform::ui::View& view);

// A navigation controller with the screen as its root and the lottery's bar tint.
std::shared_ptr<platform::ui::NavigationController> lotteryNavigation(std::shared_ptr<platform::ui::ViewController> root);

// The footer of a paged list: MakeInterface's load-more button "查看更多..." on its 320 x 64 panel.
std::shared_ptr<platform::ui::View> loadMoreFooter(std::function<void()> loadMore);

// The sheet "是否拨打电话" over the key window: "取消" and "拨打电话：" with the host service's
// hotline (button 0), the delegate's to answer with callLotteryHotline.
void showLotteryHotlineSheet(std::weak_ptr<platform::ui::ActionSheetDelegate> delegate);
// The sheet's button 0: the statistics step "JVQ001_15", then the call.
void callLotteryHotline();

// Leaves the lottery: the host's stack pops to its root (animated or not) and the lottery user
// id is cleared.
void backToHost(bool animated);

}  // namespace nvx::lottery

namespace nvx::lottery {
// Whether the screen's current mode is 640 x 1136 pixels (lists grow by 88 points there).
bool isTallScreen();

// A zone of the picking screens' bottom bar: a picture and a white caption, with a clear 105 x 44
// button over them taking the taps.
struct PickerBarZone {
  const char* picture;
  const char* text;
  double x, textWidth;
  std::function<void()> action;
};
// The picking screens' count bar (y 355, 443 on a 640 x 1136 screen) with its centred white line,
// and below it the black bottom bar (y 372 / 460) with its zones; owner owns the buttons' actions.
// Returns the count line's label.
std::shared_ptr<platform::ui::Label> addPickerBars(platform::ui::View& root, const void* owner, const std::string& countText,
                                                   const std::vector<PickerBarZone>& zones);
// The same bars at given heights, for a screen that draws its own navigation bar.
std::shared_ptr<platform::ui::Label> addPickerBarsAt(platform::ui::View& root, const void* owner, const std::string& countText,
                                                     const std::vector<PickerBarZone>& zones, double barY, double toolY);
}  // namespace nvx::lottery
