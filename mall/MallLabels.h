// The plain labels the mall's screens build: a clear background, the system font of a size and a
// colour.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/Label.h"

namespace nvx::mall {

std::shared_ptr<platform::ui::Label> label(platform::ui::Rect frame, std::string text, double size,
                                           platform::ui::Color color);

}  // namespace nvx::mall
