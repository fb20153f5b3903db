// A record file that does not read is kept beside itself as "<name>.damaged" (removed when it
// cannot be renamed): it is never read again, and can still be looked at. Callers say in their
// own log line what it was.
#pragma once
#include <filesystem>
#include <system_error>

#include "platform/foundation/Sandbox.h"

namespace platform::fs {

inline void setAside(const Path& file) {
  Path aside = file;
  aside += ".damaged";
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  if (error) std::filesystem::remove(file, error);
}

}  // namespace platform::fs
