// The pull-to-refresh header of the lottery's lists: a panel as high as the list, above its content
// (0, -height), whose bottom shows what a pull does ("下拉可以刷新..." until the list is pulled down
// by more than 65 points, "松开即可刷新..." beyond, "加载中..." while the list reloads) and when the
// list was last brought up to date. A drag released beyond 65 points starts its loading display:
// the list stays pulled down by 60 points until the delegate says the loading has finished.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace nvx::lottery {

// What the list's screen answers the header.
class RefreshTableHeaderDelegate {
 public:
  virtual ~RefreshTableHeaderDelegate() = default;
  // The user released the list beyond the threshold while nothing was loading.
  virtual void refreshTableHeaderDidTriggerRefresh() {}
  virtual bool refreshTableHeaderDataSourceIsLoading() { return false; }
  // The time shown as the last update.
  virtual platform::WallTime refreshTableHeaderDataSourceLastUpdated() { return platform::clock().wallNow(); }
};

class RefreshTableHeaderView : public platform::ui::View {
 public:
  enum class State { Normal, Pulling, Loading };
  static constexpr const char* kPullText = "下拉可以刷新...";
  static constexpr const char* kReleaseText = "松开即可刷新...";
  static constexpr const char* kLoadingText = "加载中...";
  static constexpr const char* kLastUpdatedPrefix = "最后更新：";
  // How far the list stays pulled down while it loads.
  static constexpr double kLoadingInset = 60;

  explicit RefreshTableHeaderView(platform::ui::Rect frame);
  static std::shared_ptr<RefreshTableHeaderView> create(platform::ui::Rect frame);

  void setDelegate(std::weak_ptr<RefreshTableHeaderDelegate> delegate) { delegate_ = std::move(delegate); }
  // Asks the delegate for the last update and shows it ("最后更新：yyyy-MM-dd HH:mm").
  void refreshLastUpdatedDate();

  // The list's events, passed on by its screen.
  void scrollViewDidScroll(platform::ui::ScrollView& list);
  void scrollViewDidEndDragging(platform::ui::ScrollView& list);
  // The loading has finished: the list goes back to rest and the date is brought up to date.
  void scrollViewDataSourceDidFinishedLoading(platform::ui::ScrollView& list);

  State state() const { return state_; }
  const std::shared_ptr<platform::ui::Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<platform::ui::Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }

  std::string kind() const override { return "RefreshTableHeaderView"; }

 private:
  void setState(State state);
  bool delegateIsLoading() const;

  std::weak_ptr<RefreshTableHeaderDelegate> delegate_;
  std::shared_ptr<platform::ui::Label> statusLabel_;
  std::shared_ptr<platform::ui::Label> lastUpdatedLabel_;
  State state_ = State::Normal;
};

// Puts a header above the list's content (as high as the list, width wide), shows its date at once,
// and routes the list's scroll and drag events to it. A drag released beyond 65 points calls
// pulled first (the screen's own reload), then the header, which may start its loading display.
std::shared_ptr<RefreshTableHeaderView> addRefreshTableHeader(platform::ui::ScrollView& list, double width,
                                                              std::weak_ptr<RefreshTableHeaderDelegate> delegate,
                                                              std::function<void()> pulled);

}  // namespace nvx::lottery
