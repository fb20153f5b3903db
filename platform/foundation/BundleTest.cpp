#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/Testing.h"

namespace platform {
namespace {

class BundleFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Sandbox::bundle();
    folder_ = Sandbox::tmp() / "bundle";
    // The bundle finds picture files by name; it does not read them (ui::Image does).
    for (const char* picture : {"a.png", "a@2x.png", "b.png", "c@2x.png", "pictures/d@2x.jpg", "e.png", "e@2x.png"})
      write(picture, "picture");
    write("pictures/a.png", "picture");   // shadowed by the top-level a.png
    write("initData.txt", "{}");
    Sandbox::setBundle(folder_);
  }
  void TearDown() override { Sandbox::setBundle(previous_); }
  void write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(fs::writeAtomic(folder_ / name, bytes));
  }

  Path previous_;
  Path folder_;
};

TEST_F(BundleFolder, FindsResourcesAtTopLevelThenInSubFolders) {
  auto& b = Bundle::main();
  EXPECT_EQ(b.resource("initData", "txt"), folder_ / "initData.txt");
  EXPECT_EQ(b.resource("initData.txt", ""), folder_ / "initData.txt");
  EXPECT_EQ(b.resource("a", ".png"), folder_ / "a.png");
  EXPECT_EQ(b.resource("d@2x", "jpg"), folder_ / "pictures" / "d@2x.jpg");
  EXPECT_EQ(b.resource("initData", "bat"), std::nullopt);
  EXPECT_EQ(b.resource("pictures", ""), std::nullopt);   // a folder is not a resource
  EXPECT_EQ(b.resource("../bundle/a", "png"), std::nullopt);
  EXPECT_EQ(b.resource("pictures/d@2x", "jpg"), std::nullopt);
  EXPECT_EQ(b.resource("", ""), std::nullopt);
}

TEST_F(BundleFolder, PicturesFollowTheScreenScale) {
  struct Case {
    std::string name;
    double screenScale;
    std::vector<std::pair<std::string, double>> files;   // in the order the screen prefers them
  };
  const Case cases[] = {
      {"a.png", 2, {{"a@2x.png", 2}, {"a.png", 1}}},
      {"a", 2, {{"a@2x.png", 2}, {"a.png", 1}}},
      {"a.png", 1, {{"a.png", 1}, {"a@2x.png", 2}}},
      {"b.png", 2, {{"b.png", 1}}},
      {"c.png", 2, {{"c@2x.png", 2}}},
      {"c.png", 1, {{"c@2x.png", 2}}},
      {"c@2x.png", 1, {{"c@2x.png", 2}}},
      {"a@2x.png", 1, {{"a@2x.png", 2}}},
      {"d.jpg", 2, {{"pictures/d@2x.jpg", 2}}},
      {"e.png", 2, {{"e@2x.png", 2}, {"e.png", 1}}},
      {"missing.png", 2, {}},
      {"../bundle/a.png", 2, {}},
      {"", 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " @" + std::to_string(c.screenScale));
    std::vector<PictureInfo> expected;
    for (const auto& [file, scale] : c.files) expected.push_back({folder_ / file, scale});
    EXPECT_EQ(Bundle::main().pictureFiles(c.name, c.screenScale), expected);
    auto first = Bundle::main().picture(c.name, c.screenScale);
    ASSERT_EQ(first.has_value(), !expected.empty());
    if (first) {
      EXPECT_EQ(*first, expected.front());
    }
  }
}

TEST_F(BundleFolder, MissingInfoFileGivesNoKeys) {
  log::Capture capture;
  EXPECT_EQ(Bundle::main().info("CFBundleVersion"), std::nullopt);
  EXPECT_TRUE(capture.contains("Info.json"));
}

// An info file missing, empty or half written when first asked (a bundle being replaced) answers
// no key then, and its keys once it is whole: the first failed read is not kept for the run.
TEST_F(BundleFolder, AnInfoFileUnreadableAtFirstIsReadOnceWhole) {
  const std::string whole = R"({"CFBundleVersion": "3.1.5.0"})";
  const std::vector<std::optional<std::string>> firsts = {std::nullopt, std::string(), whole.substr(0, 12)};
  for (size_t i = 0; i < firsts.size(); ++i) {
    SCOPED_TRACE(i);
    const Path folder = Sandbox::tmp() / ("bundle-" + std::to_string(i));
    std::filesystem::create_directories(folder);
    Sandbox::setBundle(folder);
    if (firsts[i]) {
      ASSERT_TRUE(fs::writeAtomic(folder / "Info.json", *firsts[i]));
    }
    log::Capture capture;
    EXPECT_EQ(Bundle::main().info("CFBundleVersion"), std::nullopt);
    EXPECT_EQ(Bundle::main().info("CFBundleVersion"), std::nullopt);
    ASSERT_TRUE(fs::writeAtomic(folder / "Info.json", whole));
    EXPECT_EQ(Bundle::main().info("CFBundleVersion"), "3.1.5.0");
    const auto lines = capture.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Info.json") != std::string::npos; }), 1)
        << "told once, not at every question";
  }
}

TEST(BundleInfo, ReadsTheProjectsVersionKeys) {
  auto& b = Bundle::main();
  EXPECT_EQ(b.info("CFBundleShortVersionString"), "3.1.5");
  EXPECT_EQ(b.info("CFBundleVersion"), "3.1.5.0");
  EXPECT_TRUE(b.info("CFBundleIdentifier"));
  EXPECT_EQ(b.info("NoSuchKey"), std::nullopt);
}

// The application's bundle, long unchanged, is answered from a listing kept across runs: every file
// is found where a search finds it (the top level before the sub-folders), and every picture's
// files in the screen's order, on the first look and on later ones, and a name it lacks is not,
// also after a reset of the process.
TEST(BundleInfo, EveryFileOfTheProjectsBundleIsFoundWhereItLies) {
  const Path root = Bundle::main().root();
  std::map<std::string, Path> where;
  std::vector<Path> folders;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (entry.is_regular_file()) where.emplace(entry.path().filename().string(), entry.path());
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  std::sort(folders.begin(), folders.end());
  for (const Path& folder : folders) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.is_regular_file()) where.emplace(entry.path().filename().string(), entry.path());
    }
  }
  ASSERT_GT(where.size(), 100u);
  // The files a picture's name may be loaded from, as a scale-2 screen prefers them.
  std::map<std::string, std::vector<PictureInfo>> pictures;
  for (const auto& [name, path] : where) {
    if (!name.ends_with(".png")) continue;
    const bool twice = name.ends_with("@2x.png");
    const std::string plain = name.substr(0, name.size() - (twice ? 7 : 4)) + ".png";
    auto& files = pictures[plain];
    files.insert(twice ? files.begin() : files.end(), PictureInfo{path, twice ? 2.0 : 1.0});
  }
  ASSERT_GT(pictures.size(), 100u);
  for (int look = 0; look < 2; ++look) {
    for (const auto& [name, path] : where) ASSERT_EQ(Bundle::main().resource(name, ""), path) << name;
    for (const auto& [name, files] : pictures) ASSERT_EQ(Bundle::main().pictureFiles(name, 2.0), files) << name;
    EXPECT_EQ(Bundle::main().resource("no_such_picture@2x", "png"), std::nullopt);
    EXPECT_EQ(Bundle::main().resource("pictures", ""), std::nullopt);
    testing::restart();
  }
}

}  // namespace
}  // namespace platform
