// A read-only text.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace platform::ui {

enum class TextAlignment { Left, Center, Right };

// How a view draws its text: font, colour and alignment. Labels, text fields and text views
// have it; each starts with its own font.
class TextAppearance {
 public:
  const Font& font() const { return font_; }
  void setFont(Font font) { font_ = font; }
  const Color& textColor() const { return textColor_; }
  void setTextColor(Color c) { textColor_ = c; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }

 protected:
  explicit TextAppearance(Font font) : font_(font) {}
  ~TextAppearance() = default;

 private:
  Font font_;
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Left;
};

class Label : public View, public TextAppearance {
 public:
  // Labels take no touches (user interaction off), like the platform's. The system font of 17
  // points, black, left-aligned.
  explicit Label(Rect frame = {}, std::string text = {});
  static std::shared_ptr<Label> create(Rect frame = {}, std::string text = {});

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  // 0 = as many lines as the text needs.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int n) { numberOfLines_ = n < 0 ? 0 : n; }

  // Shrinking to fit, as a phone's label does: a one-line label (numberOfLines 1) whose text is
  // wider than the label draws it in a smaller size of its font, the largest (in hundredths of a
  // point) at which the text fits the label's width, but never below minimumScaleFactor times the
  // font's size (0, the default: no lower bound); a text that still does not fit is cut there.
  // Off by default. font() stays as set; displayFont() is the font the text is drawn in.
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
  void setAdjustsFontSizeToFitWidth(bool on) { adjustsFontSizeToFitWidth_ = on; }
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double factor) { minimumScaleFactor_ = factor < 0 ? 0 : (factor > 1 ? 1 : factor); }
  Font displayFont() const;

  std::string kind() const override { return "Label"; }
  std::optional<std::string> displayText() const override { return text_; }

 protected:
  // " font=N": the size the text is drawn in, when it is not the font's own.
  void describeExtras(std::string& out) const override;

 private:
  std::string text_;
  int numberOfLines_ = 1;
  bool adjustsFontSizeToFitWidth_ = false;
  double minimumScaleFactor_ = 0;
};

}  // namespace platform::ui
