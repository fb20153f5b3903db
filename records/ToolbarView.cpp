/*
 * Builds a bar of four buttons and a caption around one shared page number. Previous and next move
 * pageNum_, set the two paging buttons from maxPageNum_ and then pass the new page to the host's
 * action. titleLabelText writes the caption from the page and currentCount_ and sets the same two
 * buttons again by its own rule, so whichever of the two ran last decides.
 */
#include "records/ToolbarView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace ui = platform::ui;

std::shared_ptr<ToolbarView> ToolbarView::initWithFrame(ui::Rect frame) {
  auto bar = std::make_shared<ToolbarView>(frame);
  bar->build();
  return bar;
}

void ToolbarView::build() {
  auto weak = platform::weakSelf(this);
  auto button = [&](const char* picture, double x, bool centredOnX, void (ToolbarView::*act)()) {
    auto image = ui::Image::named(picture);
    const ui::Size size = image ? image->size : ui::Size{30, 30};
    auto b = ui::Button::create(ui::Rect{0, 0, size.width, size.height});
    b->setImage(image);
    // With centredOnX, x is the button's centre, otherwise its left edge: a picture 30 wide at x
    // 90 is centred at 105.
    const double centre = centredOnX ? x : x + size.width / 2;
    b->setCenter(ui::Point{centre, frame().height / 2});
    b->addTarget(this, ui::ControlEvent::TouchUpInside, [weak, act](ui::Control&) {
      if (auto self = weak.lock()) ((*self).*act)();
    });
    addSubview(b);
    return b;
  };
  button("icon_dw.png", 30, true, &ToolbarView::gpsBtn);
  pre_ = button("icon_left.png", 90, false, &ToolbarView::preBtn);
  next_ = button("icon_right.png", 200, false, &ToolbarView::nextBtn);
  button("icon_refresh.png", 275, false, &ToolbarView::refBtn);
  titleLabel_ = ui::Label::create(ui::Rect{115, 0, 84, 50});
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setTextColor(ui::Color::white());
  titleLabel_->setFont(ui::Font::boldSystem(17));
  // From page 100 on ("991-1000个") the caption is wider than its 84 points.
  titleLabel_->setAdjustsFontSizeToFitWidth(true);
  titleLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(titleLabel_);
  // These need pre_, next_ and titleLabel_ to exist. With page 1 and count 0 the bar starts as " 0
  // 个" with both paging buttons off.
  enableBtn();
  titleLabelText();
}

void ToolbarView::enableBtn() {
  const auto p = static_cast<long>(pageNum_);
  next_->setEnabled(p >= 1 && p < maxPageNum_);
  pre_->setEnabled(p >= 2 && p <= maxPageNum_);
}

void ToolbarView::titleLabelText() {
  if (isList_) pageNum_ = 1;
  const int p = static_cast<int>(pageNum_), n = currentCount_;
  if (p == 1 && n == 0) {
    titleLabel_->setText(" 0 个");
    pre_->setEnabled(false);
    next_->setEnabled(false);
    return;
  }
  // Page 3 with 4 outlets gives 10*3-9 = 21 and 10*3+4-10 = 24, so "21-24个".
  const int first = p == 1 ? 1 : kPageSize * p - 9;
  const int last = kPageSize * p + n - kPageSize;
  titleLabel_->setText(std::to_string(first) + "-" + std::to_string(last) + "个");
  next_->setEnabled(n >= kPageSize);
  pre_->setEnabled(p != 1);
}

void ToolbarView::gpsBtn() {
  if (gPSButtonAction) gPSButtonAction();
}

void ToolbarView::refBtn() {
  pageNum_ = 1;
  if (refButtonAction) refButtonAction();
}

void ToolbarView::preBtn() {
  // While isList_ is set, titleLabelText puts the page back to 1 and the step would be lost.
  isList_ = false;
  // pageNum_ is unsigned: without the check, 0 would wrap to a huge page.
  if (pageNum_ > 0) --pageNum_;
  enableBtn();
  if (preButtonAction) preButtonAction(pageNum_);
}

void ToolbarView::nextBtn() {
  isList_ = false;
  ++pageNum_;
  enableBtn();
  if (nextButtonAction) nextButtonAction(pageNum_);
}

}  // namespace nvx
