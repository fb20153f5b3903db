// A column of texts, one multi-line label each, as tall as the texts need: an address's lines in
// the address list and on the order screen. The view is 300 wide; its height is 3 points above
// and below the labels plus the gaps between them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace nvx {

class NVXExpandView : public platform::ui::View {
 public:
  static constexpr int kFirstLabelTag = 1000;
  static constexpr double kWidth = 300;
  static constexpr double kLabelX = 12;
  static constexpr double kLabelWidth = 288;
  static constexpr double kMaxLabelHeight = 500;
  static constexpr double kMargin = 3;

  // No gap between the labels, 16-pt text.
  static std::shared_ptr<NVXExpandView> initWithItems(std::vector<std::string> items);
  static std::shared_ptr<NVXExpandView> initWithItems(std::vector<std::string> items, double lineSeperate,
                                                      platform::ui::Font font);
  // The height such a view takes, without building it.
  static double heightWithItems(const std::vector<std::string>& items, double lineSeperate, platform::ui::Font font);

  // New texts in place of the old ones; the view's height follows them.
  void setContentItems(std::vector<std::string> items);
  // The background and every label's text colour, in a 0.2-s animation.
  void setBackgroundColor(platform::ui::Color background, platform::ui::Color text);
  using platform::ui::View::setBackgroundColor;

  const std::vector<std::string>& items() const { return items_; }

 private:
  void layoutItems();
  std::vector<std::string> items_;
  double lineSeperate_ = 0;
  platform::ui::Font font_ = platform::ui::Font::system(16);
  platform::ui::Color textColor_ = platform::ui::Color::black();
};

}  // namespace nvx
