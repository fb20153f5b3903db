/*
 * Each getter passes one fixed file name to imageNamed, which leaves the search to ThemeImages and
 * returns its optional result as is, so callers must handle an empty one.
 */
#include "app/ui/NVXImage.h"

#include "app/ui/ThemeImages.h"

namespace nvx {

using platform::ui::Image;

std::optional<Image> NVXImage::imageNamed(std::string_view name) { return ThemeImages::imageNamed(name); }
std::optional<Image> NVXImage::navBackImage() { return imageNamed("back_btn_normal.png"); }
std::optional<Image> NVXImage::navBackDownImage() { return imageNamed("back_btn_selected.png"); }
std::optional<Image> NVXImage::navDealImage() { return imageNamed("action_btn_normal.png"); }
std::optional<Image> NVXImage::navDealDownImage() { return imageNamed("action_btn_selected.png"); }

}  // namespace nvx
