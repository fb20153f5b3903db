/*
 * Answers the location question by negating the location simulator's denied flag.
 */
#include "movie/GeneralUtil.h"

#include "platform/device/Location.h"

namespace nvx {

bool GeneralUtil::isLocationEnabled() { return !platform::LocationSimulator::isDenied(); }

}  // namespace nvx
