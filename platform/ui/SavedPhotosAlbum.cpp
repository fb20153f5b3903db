/*
 * Settles a save's outcome and stores the picture during the call, then reports through the main
 * loop. The permission is tested before the picture, so a refused empty picture reports the
 * refusal.
 */
#include "platform/ui/SavedPhotosAlbum.h"

#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"

namespace platform::ui {

SavedPhotosAlbum& SavedPhotosAlbum::shared() { return Process::current().shared<SavedPhotosAlbum>(); }

void SavedPhotosAlbum::writeImage(const Image& image, Completion completion) {
  Status status = Status::success();
  if (!allowed_) {
    status = Status::error("the user does not allow saving to the photo album");
  } else if (!image.hasPixels() && (image.size.width <= 0 || image.size.height <= 0)) {
    status = Status::error("the picture is empty");
  } else {
    saved_.push_back(image);
  }
  // The status is captured by value, so a permission changed before the completion runs does not
  // alter the report.
  dispatchMain([completion = std::move(completion), status] {
    if (completion) completion(status);
  });
}

}  // namespace platform::ui
