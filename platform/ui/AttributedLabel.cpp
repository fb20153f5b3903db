/*
 * Holds a text with coloured runs counted in UTF-16 units and answers which colour a unit has,
 * which parts carry a colour and how tall the wrapped text is. setText caches the unit count that
 * addColor cuts its ranges against, so the text must be set before its colours. The runs stay in
 * the order they were added, because that order decides which colour wins where they overlap.
 */
#include "platform/ui/AttributedLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/TextMetrics.h"

namespace platform::ui {

namespace {

// Clamps before scaling so that the result fits two hex digits; 0.5 gives 127.5, which rounds to
// 128, or 80 in hex.
int component(double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); }

std::string hexOf(const Color& c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", component(c.r), component(c.g), component(c.b));
  std::string out = buf;
  // Compares the rounded alpha, so 0.999 (254.7, rounded to 255) counts as opaque and gets no
  // suffix.
  if (component(c.a) != 255) {
    std::snprintf(buf, sizeof buf, "/%02X", component(c.a));
    out += buf;
  }
  return out;
}

}  // namespace

AttributedLabel::AttributedLabel(Rect frame) : View(frame), TextAppearance(Font::system(17)) {
  setUserInteractionEnabled(false);
}

std::shared_ptr<AttributedLabel> AttributedLabel::create(Rect frame) { return std::make_shared<AttributedLabel>(frame); }

void AttributedLabel::setText(std::string text) {
  text_ = std::move(text);
  length16_ = u16len(text_);
  runs_.clear();
}

void AttributedLabel::addColor(Color color, Range16 range) {
  // The start must be checked before the subtraction below, which is unsigned and would wrap for a
  // start past the end. With 4 units, {3, 10} becomes {3, 1}.
  if (range.location >= length16_ || range.length == 0) return;
  range.length = std::min(range.length, length16_ - range.location);
  runs_.push_back(Run{range, color});
}

Color AttributedLabel::colorAt(size_t index) const {
  // Searches from the newest run back, so the first hit is the colour added last.
  for (auto run = runs_.rbegin(); run != runs_.rend(); ++run) {
    if (index >= run->range.location && index < run->range.location + run->range.length) return run->color;
  }
  return textColor();
}

std::vector<std::string> AttributedLabel::partsIn(Color color) const {
  std::vector<Run> matching;
  for (const auto& run : runs_)
    if (run.color == color) matching.push_back(run);
  // Sorts a copy, since reordering runs_ would change which colour wins. Runs with the same start
  // keep the order they were added in, and a run covered by a later colour is still returned.
  std::stable_sort(matching.begin(), matching.end(),
                   [](const Run& a, const Run& b) { return a.range.location < b.range.location; });
  std::vector<std::string> out;
  for (const auto& run : matching) out.push_back(u16substr(text_, run.range.location, run.range.length));
  return out;
}

double AttributedLabel::heightForWidth(double width) const {
  if (text_.empty()) return 0;
  size_t lines = TextMetrics::wrap(text_, font(), width).size();
  if (numberOfLines_ > 0) lines = std::min(lines, static_cast<size_t>(numberOfLines_));
  // Keeps the unsigned lines - 1 below from wrapping.
  if (lines == 0) return 0;
  // Line spacing falls only between lines: 2 lines of 17 with spacing 3 give 37. Paragraph spacing
  // is not counted.
  return static_cast<double>(lines) * font().lineHeight() + static_cast<double>(lines - 1) * lineSpacing_;
}

void AttributedLabel::describeExtras(std::string& out) const {
  if (!runs_.empty()) {
    out += " colors=";
    for (size_t i = 0; i < runs_.size(); ++i) {
      if (i) out += ",";
      out += std::to_string(runs_[i].range.location) + "+" + std::to_string(runs_[i].range.length) + ":" +
             hexOf(runs_[i].color);
    }
  }
  if (paragraphSpacing_ != 0 || lineSpacing_ != 0)
    out += " spacing=" + formatNumber(paragraphSpacing_) + "/" + formatNumber(lineSpacing_);
}

}  // namespace platform::ui
