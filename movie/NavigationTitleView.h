// A tappable navigation title with a drop-down mark after its text (the movie home's and the
// cinema list's city title).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace nvx {

class NavigationTitleView : public platform::ui::View {
 public:
  static constexpr double kLabelWidth = 124;
  static constexpr double kFontSize = 18;

  // The title in a 124-pt label, the mark after its text, a clear button over all that runs action.
  static std::shared_ptr<NavigationTitleView> create(platform::ui::Rect frame, std::function<void()> action,
                                                     const std::string& title);
  // Replaces the text and moves the mark after it.
  void reloadTitleLenth(const std::string& title);

  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& chooseImage() const { return chooseImage_; }
  const std::shared_ptr<platform::ui::Button>& titleButton() const { return titleButton_; }
  std::string kind() const override { return "NavigationTitleView"; }

 private:
  void placeMark();

  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::ImageView> chooseImage_;
  std::shared_ptr<platform::ui::Button> titleButton_;
};

}  // namespace nvx
