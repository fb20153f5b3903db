/*
 * Checks the three outcomes of a save and that reports wait for the main loop. The album is
 * shared, so the counts build on the pictures saved earlier in the test.
 */
#include "platform/ui/SavedPhotosAlbum.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"

namespace platform::ui {
namespace {

// 2 x 2 pixels at four bytes each make the 16 bytes.
Image picture() { return Image::withPixels(2, 2, std::vector<uint8_t>(16, 200)).value(); }

TEST(SavedPhotosAlbumTest, APictureIsSavedAndReportedOnALaterTurnUnlessRefused) {
  auto& album = SavedPhotosAlbum::shared();
  std::vector<std::string> reports;
  album.writeImage(picture(), [&](const Status& s) { reports.push_back(s.isOk() ? "saved" : s.message()); });
  EXPECT_TRUE(reports.empty());  // not before the caller has returned
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(reports, std::vector<std::string>{"saved"});
  EXPECT_EQ(album.savedImages().size(), 1u);

  album.setWriteAllowed(false);
  album.writeImage(picture(), [&](const Status& s) { reports.push_back(s.isOk() ? "saved" : "refused"); });
  // Allowed again before the loop runs: the refusal above is already settled, and the next write
  // gets as far as the empty-picture test.
  album.setWriteAllowed(true);
  album.writeImage(Image(), [&](const Status& s) { reports.push_back(s.isOk() ? "saved" : "empty"); });
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(reports, (std::vector<std::string>{"saved", "refused", "empty"}));
  EXPECT_EQ(album.savedImages().size(), 1u);
}

}  // namespace
}  // namespace platform::ui
