/*
 * Fits the shared lottery row to a pick: the constructor takes out two labels, stacks the other
 * two and dresses the delete button, which goes without a picture if the image is missing.
 */
#include "lottery/elevenfive/ElevenFiveCell.h"

#include "platform/ui/Image.h"

namespace nvx::lottery::elevenfive {

ElevenFiveCell::ElevenFiveCell() : ColorBallBuyTableCell(kReuseIdentifier) {
  redNewLabel()->removeFromSuperview();
  blueNewLabel()->removeFromSuperview();
  redLabel()->setFrame({25, 6, 170, 25});
  blueLabel()->setFrame({25, 30, 170, 25});
  auto button = platform::ui::Image::named("denglu.png");
  btn1()->setBackgroundImage(button ? std::optional<platform::ui::Image>(button->stretchable(3, 5)) : std::nullopt);
}

}  // namespace nvx::lottery::elevenfive
