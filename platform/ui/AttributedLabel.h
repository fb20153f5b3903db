// A read-only text in one font whose parts may carry colours of their own, laid out with a
// paragraph and a line spacing: the platform's attributed-text label.
//
// Parts are ranges of UTF-16 units, as the platform counts text. A range that reaches past the
// end of the text is cut at the end; one that starts at or past the end colours nothing. A later
// colour over the same units wins. Changing the text drops every colour.
//
// The Inspector shows it as
//   AttributedLabel (x,y,w,h) "还剩1时2分4秒结束" colors=2+1:#FF0000,4+1:#FF0000 spacing=8/3
// the text, then each coloured range as location+length and its colour (#RRGGBB, "/AA" when not
// opaque), then the paragraph and line spacing when either is not 0.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Text16.h"
#include "platform/ui/Label.h"

namespace platform::ui {

class AttributedLabel : public View, public TextAppearance {
 public:
  struct Run {
    Range16 range;
    Color color;
    bool operator==(const Run&) const = default;
  };

  // Takes no touches; the system font of 17, black, left-aligned, one line.
  explicit AttributedLabel(Rect frame = {});
  static std::shared_ptr<AttributedLabel> create(Rect frame = {});

  const std::string& text() const { return text_; }
  // Replaces the text and drops the colours.
  void setText(std::string text);

  // Colours the range (cut to the text; nothing when it starts at or past the end).
  void addColor(Color color, Range16 range);
  // The coloured ranges, in the order they were added.
  const std::vector<Run>& runs() const { return runs_; }
  // The colour of the UTF-16 unit at index: the last run over it, else the text colour.
  Color colorAt(size_t index) const;
  // The parts of the text drawn in that colour, each a whole run, in text order.
  std::vector<std::string> partsIn(Color color) const;

  double paragraphSpacing() const { return paragraphSpacing_; }
  void setParagraphSpacing(double spacing) { paragraphSpacing_ = spacing; }
  double lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(double spacing) { lineSpacing_ = spacing; }
  // 0 = as many lines as the text needs.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int n) { numberOfLines_ = n < 0 ? 0 : n; }

  // The height the text takes at this label's font, spacing and width (word wrap), limited to
  // numberOfLines.
  double heightForWidth(double width) const;

  std::string kind() const override { return "AttributedLabel"; }
  std::optional<std::string> displayText() const override { return text_; }

 protected:
  void describeExtras(std::string& out) const override;

 private:
  std::string text_;
  size_t length16_ = 0;
  std::vector<Run> runs_;
  double paragraphSpacing_ = 0;
  double lineSpacing_ = 0;
  int numberOfLines_ = 1;
};

}  // namespace platform::ui
