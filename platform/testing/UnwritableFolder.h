// A folder of the home that nothing can be written into, for root too, while the guard lives: a
// regular file stands where the folder would be, so every path under it fails (ENOTDIR) whatever
// the permissions. For the tests of what the client does when a record cannot be written.
#pragma once
#include <filesystem>
#include <system_error>

#include "platform/foundation/Sandbox.h"

namespace platform::testing {

class UnwritableFolder {
 public:
  explicit UnwritableFolder(Path folder) : folder_(std::move(folder)) {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    made_ = fs::writeAtomic(folder_, "a file where a folder would be");
  }
  ~UnwritableFolder() {
    std::error_code error;
    std::filesystem::remove(folder_, error);
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  // Whether the folder was made unwritable.
  explicit operator bool() const { return made_; }

 private:
  Path folder_;
  bool made_ = false;
};

}  // namespace platform::testing
