// The movie screens named as text and the movie's statistics steps, for the client to register at
// start-up.
#pragma once

namespace nvx::movie {

void registerScreens();

}  // namespace nvx::movie
