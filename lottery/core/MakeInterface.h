// The newer lottery screens' factory of ready-made controls in the lottery's look: every screen
// gets the same fonts, colours and stretched backgrounds. Class operations only; each returns a new
// object that the caller adds to its view and then owns. Fonts are the platform's (the lettering
// is drawn in one face here), colours on the 0 to 255 scale, actions run on touch-up inside,
// grouped under the given owner.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace nvx::lottery {

class MakeInterface {
 public:
  using Action = platform::ui::Control::Action;

  MakeInterface() = delete;

  // A custom button: clear background, title 15 pt, its colour and background for the normal and
  // the selected state.
  static std::shared_ptr<platform::ui::Button> buttonWithTitle(const std::string& title, const void* target, Action action,
                                                               platform::ui::Rect frame,
                                                               std::optional<platform::ui::Image> image,
                                                               std::optional<platform::ui::Image> imageSelected,
                                                               platform::ui::Color titleColor,
                                                               platform::ui::Color titleColorSelected);
  // A custom button without pictures: the title and its colour, 15 pt.
  static std::shared_ptr<platform::ui::Button> buttonNoImageWithTitle(const std::string& title, const void* target,
                                                                      Action action, platform::ui::Rect frame,
                                                                      platform::ui::Color titleColor);
  // 13 pt grey (102, 102, 102), up to four lines, clear.
  static std::shared_ptr<platform::ui::Label> labelExplainedWithFrame(platform::ui::Rect frame);
  // 13 pt white, centred, clear: the bet and price line.
  static std::shared_ptr<platform::ui::Label> labelBetPriceWithFrame(platform::ui::Rect frame);
  // "background_bluebar_640.png" stretched (left cap 2, top cap 1): the bar behind that line.
  static std::shared_ptr<platform::ui::ImageView> imageViewBetPriceWithFrame(platform::ui::Rect frame);
  // 15 pt black, left-aligned, clear: a row of the bet details.
  static std::shared_ptr<platform::ui::Label> labelOrderDetailWithFrame(platform::ui::Rect frame);
  // 15 pt white, left-aligned, clear.
  static std::shared_ptr<platform::ui::Label> labelMoreInfoWithFrame(platform::ui::Rect frame);
  // A paged list's "查看更多..." button: 0,5 320 x 50, not clipping, 14 pt black, centred.
  static std::shared_ptr<platform::ui::Button> buttonLoadMoreWithTarget(const void* target, Action action);
  // The list's footer: 0,0 320 x 64, clear, the stretched "Buy0.png" (caps 10, 10) at 5,2
  // 310 x 60 and the given button on top.
  static std::shared_ptr<platform::ui::View> viewLoadMoreWithBtn(std::shared_ptr<platform::ui::Button> button);
  // The bundle's picture of that file name (with its extension), made from the file's bytes each
  // time, at one pixel a point ("@2x" in the name: two); nothing when there is no such picture.
  static std::optional<platform::ui::Image> imageNoCache(const std::string& fileName);
  // The named picture with these caps (top, left, bottom, right) left unstretched.
  static std::optional<platform::ui::Image> image(const std::string& name, double top, double left, double bottom,
                                                  double right);
  // A plain bar item "返回".
  static std::shared_ptr<platform::ui::BarButtonItem> barButtonForBackWithTarget(std::function<void()> action);
  // A bar item holding "选号投注" | "参与合买" (0,0 150 x 30, bar style, tint 220, 3, 2, the first
  // selected); the action runs when the choice changes.
  static std::shared_ptr<platform::ui::BarButtonItem> barButtonSegmentedWithTarget(const void* target, Action action);
  // A custom button whose two pictures (normal, highlighted) stretch around the insets; insets that
  // are all zero stand for 44, 6, 44, 6. Title 15 pt.
  static std::shared_ptr<platform::ui::Button> buttonResizedWithTitle(const std::string& title, const void* target,
                                                                      Action action, platform::ui::Rect frame,
                                                                      const std::string& imageName,
                                                                      const std::string& imageSelectedName,
                                                                      platform::ui::EdgeInsets insets);
};

}  // namespace nvx::lottery
