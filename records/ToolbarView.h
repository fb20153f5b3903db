// The outlet map's paging toolbar (320 x 50): locate-me, previous, the caption ("1-10个", " 0 个")
// and next, refresh. Pages hold ten outlets; next is enabled on a full page, previous from page 2.
// The four actions are set by the screen (each may be empty); previous and next pass the new page.
#pragma once
#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace nvx {

class ToolbarView : public platform::ui::View {
 public:
  static constexpr int kPageSize = 10;
  using PageAction = std::function<void(unsigned pageNum)>;
  using Action = std::function<void()>;

  explicit ToolbarView(platform::ui::Rect frame) : View(frame) {}
  static std::shared_ptr<ToolbarView> initWithFrame(platform::ui::Rect frame);

  // The caption and the buttons for pageNum and currentCount (isList: from page 1).
  void titleLabelText();
  // The buttons for pageNum and maxPageNum.
  void enableBtn();
  void gpsBtn();
  void refBtn();
  void preBtn();
  void nextBtn();

  PageAction preButtonAction;
  PageAction nextButtonAction;
  Action gPSButtonAction;
  Action refButtonAction;

  int maxPageNum() const { return maxPageNum_; }
  void setMaxPageNum(int n) { maxPageNum_ = n; }
  int currentCount() const { return currentCount_; }
  void setCurrentCount(int n) { currentCount_ = n; }
  bool isList() const { return isList_; }
  void setIsList(bool on) { isList_ = on; }
  unsigned pageNum() const { return pageNum_; }
  void setPageNum(unsigned n) { pageNum_ = n; }
  const std::shared_ptr<platform::ui::Button>& preButton() const { return pre_; }
  const std::shared_ptr<platform::ui::Button>& nextButton() const { return next_; }
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }

 private:
  void build();

  std::shared_ptr<platform::ui::Button> pre_;
  std::shared_ptr<platform::ui::Button> next_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  unsigned pageNum_ = 1;
  int maxPageNum_ = 0;
  int currentCount_ = 0;
  bool isList_ = false;
};

}  // namespace nvx
