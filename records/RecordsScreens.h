// The records, reminders and outlet screens named as text, for the client to register at start-up.
#pragma once

namespace nvx::records {

void registerScreens();

}  // namespace nvx::records
