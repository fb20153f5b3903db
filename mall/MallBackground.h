// The mall pages' background: its picture set behind everything in a screen's view, repeated as a
// pattern. Kept apart from the mall's look and numbers (MallLook), which the fuzz targets build
// without the view layer.
#pragma once
#include "mall/MallLook.h"
#include "platform/ui/Image.h"
#include "platform/ui/PatternColorView.h"
#include "platform/ui/View.h"

namespace nvx::mall {

inline void addMallBackground(platform::ui::View& view) {
  platform::ui::PatternColorView::addBehind(view, platform::ui::Image::named(kBackgroundPicture));
}

}  // namespace nvx::mall
