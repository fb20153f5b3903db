#include "movie/MovieScreens.h"

namespace nvx::movie {

void registerScreens() {}

}  // namespace nvx::movie
