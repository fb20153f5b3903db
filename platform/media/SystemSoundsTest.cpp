/*
 * Walks one sound through create, play and dispose, then compares the whole log.
 */
#include "platform/media/SystemSounds.h"

#include <gtest/gtest.h>

#include "platform/foundation/Sandbox.h"

namespace platform::media {
namespace {

TEST(SystemSoundsTest, PlaysCreatedSoundsAndVibratesAndRecordsBoth) {
  const Path file = Sandbox::root() / "click.mp3";
  // Three bytes are enough: create checks that the file exists and is not a directory, not what it
  // contains.
  ASSERT_TRUE(fs::writeAtomic(file, "ID3"));
  auto& sounds = SystemSounds::shared();
  EXPECT_FALSE(sounds.create("file://" + (Sandbox::root() / "missing.mp3").string()));
  EXPECT_FALSE(sounds.create(""));
  const auto click = sounds.create("file://" + file.string());
  ASSERT_TRUE(click);
  EXPECT_GE(*click, 4096u);
  EXPECT_NE(sounds.create(file.string()), click);   // a new id for every call

  sounds.play(kSystemSoundVibrate);
  sounds.play(*click);
  sounds.play(12345);   // unknown: nothing
  sounds.dispose(*click);
  sounds.play(*click);  // disposed: nothing
  EXPECT_EQ(sounds.played(), (std::vector<std::string>{SystemSounds::kVibration, "file://" + file.string()}));
  // The sound created from the plain path above was never disposed of, so it is the one left.
  EXPECT_EQ(sounds.liveSounds(), 1u);
}

}  // namespace
}  // namespace platform::media
