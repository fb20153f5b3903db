#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/Testing.h"

namespace platform::ui {
namespace {

// A 6 x 4 grey PNG and the header of a 5 x 3 JPEG (start of image, frame and scan markers).
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x06\x00\x00\x00\x04\x08\x00\x00"
    "\x00\x00\x88\x6f\x11\x9f\x00\x00\x00\x01\x73\x52\x47\x42\x00\xae\xce\x1c\xe9\x00\x00\x00\x0b\x49\x44\x41\x54"
    "\x08\x99\x63\x60\xc0\x0d\x00\x00\x1c\x00\x01\x4c\xe9\x87\x29\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    81);
// The same PNG said to be 4 x 6 (its header chunk's checksum made anew), of the same length.
const std::string kTallPng = [] {
  std::string bytes = kPng;
  bytes[19] = 4;
  bytes[23] = 6;
  bytes.replace(29, 4, "\xc1\x52\x60\xa9", 4);
  return bytes;
}();
const std::string kJpeg(
    "\xff\xd8\xff\xc0\x00\x0b\x08\x00\x03\x00\x05\x01\x01\x11\x00\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00", 25);

TEST(Image, FromBytesReadsTheSizeOfPngAndJpeg) {
  auto png = Image::fromBytes(kPng);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->size, (Size{6, 4}));
  EXPECT_EQ(png->pixelWidth(), 6);
  EXPECT_FALSE(png->hasPixels());
  auto png2x = Image::fromBytes(kPng, 2.0);
  ASSERT_TRUE(png2x);
  EXPECT_EQ(png2x->size, (Size{3, 2}));
  auto jpeg = Image::fromBytes(kJpeg);
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->size, (Size{5, 3}));
}

TEST(Image, FromBytesGivesNothingForWhatIsNotAPicture) {
  std::string badCrc = kPng;
  badCrc[30] ^= 0x01;   // the header chunk's checksum no longer matches
  const std::string cases[] = {
      "",
      "hello",
      kPng.substr(0, 8),          // the signature only
      kPng.substr(0, 20),         // cut inside the header chunk
      badCrc,
      kJpeg.substr(0, 2),         // start of image only
      kJpeg.substr(0, 12),        // cut inside the frame header
      std::string("GIF89a\x01\x00\x01\x00", 10),
  };
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(Image::fromBytes(bytes));
  }
  EXPECT_FALSE(Image::fromBytes(kPng, 0));
}

TEST(Image, NamedPicturesComeFromTheBundleAtTheScreenScale) {
  Path bundle = Sandbox::root() / "bundle";
  ASSERT_TRUE(fs::writeAtomic(bundle / "pic.png", kPng));
  ASSERT_TRUE(fs::writeAtomic(bundle / "only1x.png", kPng));
  ASSERT_TRUE(fs::writeAtomic(bundle / "pic@2x.png", kPng));
  Sandbox::setBundle(bundle);
  auto pic = Image::named("pic.png");   // the phone's screen has scale 2: "@2x" wins
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->name, "pic.png");
  EXPECT_EQ(pic->scale, 2);
  EXPECT_EQ(pic->size, (Size{3, 2}));
  auto plain = Image::named("only1x.png");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->size, (Size{6, 4}));
  EXPECT_FALSE(Image::named("missing.png"));
  EXPECT_FALSE(Image::named(""));
}

// Pictures found are remembered; a name not found is looked for again (a test adds pictures the
// bundle lacks), and another bundle folder has pictures of its own.
TEST(Image, APictureAddedAfterAMissAndAnotherBundlesPictureAreFound) {
  Path bundle = Sandbox::root() / "bundle";
  ASSERT_TRUE(fs::writeAtomic(bundle / "pic@2x.png", kPng));
  Sandbox::setBundle(bundle);
  ASSERT_TRUE(Image::named("pic.png"));
  EXPECT_FALSE(Image::named("late.png"));
  ASSERT_TRUE(fs::writeAtomic(bundle / "test-pictures" / "late.png", kPng));
  auto late = Image::named("late.png");
  ASSERT_TRUE(late);
  EXPECT_EQ(late->size, (Size{6, 4}));

  Path other = Sandbox::root() / "other";
  ASSERT_TRUE(fs::writeAtomic(other / "pic.png", kPng));
  Sandbox::setBundle(other);
  auto pic = Image::named("pic.png");
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->scale, 1);
  EXPECT_EQ(pic->size, (Size{6, 4}));
}

// What a run of the client read of a picture is not taken for the next run once the bundle has
// changed: a file rewritten in place (the same file and length, other pixel sizes) is read anew,
// and a "@2x" file added beside a picture is the one a scale-2 screen takes.
TEST(Image, APictureChangedBetweenRunsIsReadAnew) {
  ASSERT_EQ(Image::fromBytes(kTallPng)->size, (Size{4, 6}));
  ASSERT_EQ(kTallPng.size(), kPng.size());
  Path bundle = Sandbox::root() / "bundle";
  ASSERT_TRUE(fs::writeAtomic(bundle / "pic.png", kPng));
  Sandbox::setBundle(bundle);
  auto pic = Image::named("pic.png");
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->size, (Size{6, 4}));

  testing::restart();
  {
    std::ofstream out(bundle / "pic.png", std::ios::binary | std::ios::in | std::ios::out);
    out.write(kTallPng.data(), static_cast<std::streamsize>(kTallPng.size()));
    ASSERT_TRUE(out.flush());
  }
  pic = Image::named("pic.png");
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->scale, 1);
  EXPECT_EQ(pic->size, (Size{4, 6}));

  testing::restart();
  ASSERT_TRUE(fs::writeAtomic(bundle / "pictures" / "pic@2x.png", kPng));
  pic = Image::named("pic.png");
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->scale, 2);
  EXPECT_EQ(pic->size, (Size{3, 2}));
}

TEST(Image, NamedPictureSkipsAFileThatIsNotAPicture) {
  Path bundle = Sandbox::root() / "bundle";
  ASSERT_TRUE(fs::writeAtomic(bundle / "pic.png", kPng));
  ASSERT_TRUE(fs::writeAtomic(bundle / "pic@2x.png", "not a picture"));
  ASSERT_TRUE(fs::writeAtomic(bundle / "photo@2x.jpg", kJpeg));
  ASSERT_TRUE(fs::writeAtomic(bundle / "broken.png", kPng.substr(0, 20)));
  Sandbox::setBundle(bundle);
  log::Capture capture;
  auto pic = Image::named("pic.png");   // the broken "@2x" file gives way to the plain one
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->scale, 1);
  EXPECT_EQ(pic->size, (Size{6, 4}));
  EXPECT_TRUE(capture.contains("pic@2x.png"));
  auto photo = Image::named("photo.jpg");
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->scale, 2);
  EXPECT_EQ(photo->size, (Size{2.5, 1.5}));
  EXPECT_FALSE(Image::named("broken.png"));
}

// The application's bundle (one with a pictures folder) notes every picture a screen asks for and
// cannot have, broken files too, each once; the test programs fail on them. A bundle a test
// makes of a few files is not judged.
TEST(Image, PicturesTheApplicationsBundleLacksAreNoted) {
  Path bundle = Sandbox::root() / "bundle";
  ASSERT_TRUE(fs::writeAtomic(bundle / "pictures" / "pic@2x.png", kPng));
  ASSERT_TRUE(fs::writeAtomic(bundle / "pictures" / "broken.png", "not a picture"));
  Sandbox::setBundle(bundle);
  Bundle::takeMissingPictures();
  ASSERT_TRUE(Image::named("pic.png"));
  ASSERT_TRUE(Image::named("pic"));
  EXPECT_TRUE(Bundle::takeMissingPictures().empty());
  log::Capture capture;
  EXPECT_FALSE(Image::named("lacking_selected.png"));
  EXPECT_FALSE(Image::named("lacking_selected.png"));
  EXPECT_FALSE(Image::named("home_icon_lacking"));
  EXPECT_FALSE(Image::named("broken.png"));
  EXPECT_EQ(Bundle::takeMissingPictures(),
            (std::vector<std::string>{"broken.png", "home_icon_lacking", "lacking_selected.png"}));
  EXPECT_TRUE(Bundle::takeMissingPictures().empty());

  Path few = Sandbox::root() / "few";
  ASSERT_TRUE(fs::writeAtomic(few / "pic.png", kPng));
  Sandbox::setBundle(few);
  EXPECT_FALSE(Image::named("lacking.png"));
  EXPECT_TRUE(Bundle::takeMissingPictures().empty());
}

TEST(Image, PicturesMadeInCode) {
  auto img = Image::withPixels(4, 2, std::vector<uint8_t>(4 * 2 * 4, 0xFF), 2.0);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->size, (Size{2, 1}));
  ASSERT_TRUE(img->hasPixels());
  EXPECT_EQ(img->pixels->size(), 32u);
  EXPECT_FALSE(Image::withPixels(4, 2, std::vector<uint8_t>(31)));
  EXPECT_FALSE(Image::withPixels(0, 2, {}));

  auto button = Image::withPixels(20, 10, std::vector<uint8_t>(20 * 10 * 4))->stretchable(8, 4);
  EXPECT_EQ(button.capInsets, (EdgeInsets{4, 8, 5, 11}));
  EXPECT_TRUE(button.isStretchable());
}

}  // namespace
}  // namespace platform::ui
