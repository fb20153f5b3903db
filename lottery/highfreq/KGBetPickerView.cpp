/*
 * Builds a two-wheel sheet for the multiple and the chase and converts between wheel rows and the
 * values callers use. The multiple is one more than its row, while the chase equals its row;
 * showInView() and done() apply this in opposite directions and have to stay in step. The factory
 * fills the wheels, so sheets are to be made through it.
 */
#include "lottery/highfreq/KGBetPickerView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace nvx::lottery::highfreq {

namespace {

std::vector<std::string> numberedRows(int first, int count, const char* unit) {
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) rows.push_back(std::to_string(first + i) + unit);
  return rows;
}

}  // namespace

KGBetPickerView::KGBetPickerView(std::shared_ptr<KGPickerViewDelegate> delegate)
    : KGPickerView(1, platform::Strings::localized(kTitle), std::move(delegate)) {}

std::shared_ptr<KGBetPickerView> KGBetPickerView::initWithDelegate(std::shared_ptr<KGPickerViewDelegate> delegate) {
  auto sheet = std::make_shared<KGBetPickerView>(std::move(delegate));
  sheet->build();
  sheet->addCaptions();
  sheet->setFirstList(numberedRows(1, kMultiples, "倍"));
  sheet->setSecondList(numberedRows(0, kChases, "期"));
  return sheet;
}

void KGBetPickerView::addCaptions() {
  using platform::ui::Rect;
  // Each caption covers one 160-wide half, and the 10-wide marker at x + 75 sits in its middle (75
  // + 10 + 75).
  for (const auto& [title, x] : {std::pair<const char*, double>{"倍投", 0}, {"追号", 160}}) {
    auto caption = platform::ui::Label::create(Rect{x, 48, 160, 20}, platform::Strings::localized(title));
    caption->setFont(platform::ui::Font::system(15));
    caption->setTextAlignment(platform::ui::TextAlignment::Center);
    caption->setBackgroundColor(platform::ui::Color::clear());
    addSubview(caption);
    auto marker = platform::ui::ImageView::create(platform::ui::Image::named("little_sanjiao.png"));
    marker->setFrame(Rect{x + 75, 72, 10, 10});
    addSubview(marker);
  }
}

void KGBetPickerView::showInView(platform::ui::View* view, int multiple, int chase) {
  const int chaseRow = std::clamp(chase, 0, kChases - 1);
  pickerView()->selectRow(chaseRow, 1, false);
  // The index is stored along with turning the wheel, because done() reads the index and not the
  // wheel.
  setSecondIndex(chaseRow);
  // Clamped first, then shifted to a row: 0 becomes multiple 1 at row 0, and 1000 becomes 999 at
  // row 998.
  KGPickerView::showInView(view, std::clamp(multiple, 1, kMultiples) - 1);
}

void KGBetPickerView::done() {
  // The sheet may go with its hiding: what it reports is kept first.
  auto keep = platform::sharedSelf(this);
  hideView();
  // The delegate may be gone by now; then the choice is dropped.
  if (auto listener = delegate()) listener->confirmFirst(firstIndex() + 1, secondIndex());
}

}  // namespace nvx::lottery::highfreq
