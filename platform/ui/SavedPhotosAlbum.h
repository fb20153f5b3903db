// The phone's saved-photos album, as far as the client writes to it: a picture saved with a
// completion report. There is no album here: saved pictures are kept in memory for tests and the
// simulator to see, and the user's permission is a setting (allowed until a test says otherwise),
// as the phone asks the user the first time. Main thread only.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Status.h"
#include "platform/ui/Image.h"

namespace platform {
class Process;
}

namespace platform::ui {

class SavedPhotosAlbum {
 public:
  using Completion = std::function<void(const Status&)>;

  static SavedPhotosAlbum& shared();

  // Writes the picture; the completion runs on a later turn of the main loop with success, or
  // with an error when the user does not let the application write to the album (nothing is
  // saved then) or the picture is empty.
  void writeImage(const Image& image, Completion completion);

  bool isWriteAllowed() const { return allowed_; }
  void setWriteAllowed(bool allowed) { allowed_ = allowed; }
  // The pictures saved, oldest first.
  const std::vector<Image>& savedImages() const { return saved_; }

 private:
  friend class platform::Process;
  SavedPhotosAlbum() = default;

  bool allowed_ = true;
  std::vector<Image> saved_;
};

}  // namespace platform::ui
