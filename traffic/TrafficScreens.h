// The traffic fines' screens named as text and their usage-statistics steps, for the client to
// register at start-up (the home screen's box opens the start menu by class name).
#pragma once

namespace nvx::traffic {

void registerScreens();

}  // namespace nvx::traffic
