// The mall's subject banner: one picture at a time in a paging view of three slots (the previous,
// the current and the next picture), turning to the next picture every 4 seconds and looping
// without end both ways; a swipe restarts the interval. Its dots (MallPageControl) follow the
// page. A tap reports the page shown (1-based) to the delegate.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace nvx {

class MallScrollView;

class MallScrollViewDelegate {
 public:
  virtual ~MallScrollViewDelegate() = default;
  // Empty: not answered.
  std::function<void(MallScrollView&, int page)> didSelectImageView;
  std::function<void(MallScrollView&, int page)> didScrollImageView;
};

// Page dots drawn with a picture for the current page and one for the others.
class MallPageControl : public platform::ui::PageControl {
 public:
  explicit MallPageControl(platform::ui::Rect frame) : PageControl(frame) {}
  static std::shared_ptr<MallPageControl> create(platform::ui::Rect frame);
  void setImagePageStateNormal(std::optional<platform::ui::Image> picture);
  void setImagePageStateHighlighted(std::optional<platform::ui::Image> picture);
  void setCurrentPage(int page);
  // The picture of each dot, in order (empty before either picture is set).
  const std::vector<platform::ui::Image>& dots() const { return dots_; }
  void updateDots();

 private:
  std::optional<platform::ui::Image> imagePageStateNormal_;
  std::optional<platform::ui::Image> imagePageStateHighlighted_;
  std::vector<platform::ui::Image> dots_;
};

class MallScrollView : public platform::ui::View {
 public:
  static constexpr double kInterval = 4.0;
  static constexpr double kWidth = 300;
  static constexpr double kHeight = 150;

  explicit MallScrollView(platform::ui::Rect frame);
  ~MallScrollView() override;
  // initWithFrame:scrollDirection:pictures: (the mall uses direction 0, across).
  static std::shared_ptr<MallScrollView> create(platform::ui::Rect frame, int scrollDirection,
                                                std::vector<platform::ui::Image> pictures);

  void setMallDelegate(std::weak_ptr<MallScrollViewDelegate> delegate) { mallDelegate_ = std::move(delegate); }
  // Stops a running timer and starts a repeating one that turns the page every interval.
  void setTimer(double interval);
  void changePage();
  void refreshScrollView();
  std::vector<platform::ui::Image> getDisplayImagesWithCurpage(int page);
  int validPageValue(int value) const;
  void handleTap();
  // The inner view's movements: past a side slot the page turns; the end of a swipe restarts
  // the interval.
  void scrollViewDidScroll();
  void scrollViewDidEndDecelerating();

  int totalPage() const { return totalPage_; }
  int curPage() const { return curPage_; }
  const std::vector<platform::ui::Image>& curImages() const { return curImages_; }
  bool isTimerRunning() const { return timer_.has_value(); }
  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<MallPageControl>& pageControl() const { return pageControl_; }

 private:
  void stopTimer();

  std::vector<platform::ui::Image> imagesArray_;
  int totalPage_ = 0;
  int curPage_ = 1;
  std::vector<platform::ui::Image> curImages_;
  int scrollDirection_ = 0;
  std::optional<platform::TimerId> timer_;
  double timerInterval_ = kInterval;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<MallPageControl> pageControl_;
  std::weak_ptr<MallScrollViewDelegate> mallDelegate_;
};

}  // namespace nvx
