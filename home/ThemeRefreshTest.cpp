// Theme and home-picture downloads against the main-API stand-in and a file server on loopback:
// which files and packages a server theme brings, what is recorded once they arrived, and that
// names and downloads the server gets wrong never write outside the theme folders nor replace
// a picture that works.
#include "home/ThemeRefresh.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/ui/ThemeImages.h"
#include "core/models/HomePicEntity.h"
#include "core/session/NVXConfig.h"
#include "core/session/UserDefaultsExt.h"
#include "home/HomeThemeOperations.h"
#include "home/testing/ThemeStandins.h"
#include "home/testing/ThemeZip.h"
#include "net/ServerConfig.h"
#include "platform/device/Device.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/Settle.h"
#include "standin/FileStandin.h"
#include "standin/MainApiStandin.h"
#include "standin/mainapi/ThemeRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Path;
using testing::bundlePicture;
using testing::zipOf;
namespace fs = platform::fs;

// "a:2,b:1" as a list of files named a and b at versions 2 and 1 (address ".../a.png").
ThemeUtil::FileList filesOf(const std::string& text, const std::string& base = "http://127.0.0.1:1/") {
  ThemeUtil::FileList list;
  std::stringstream in(text);
  std::string item;
  // An empty text yields no items and so an empty list, which the tests use for a theme without
  // files.
  while (std::getline(in, item, ',')) {
    const size_t colon = item.find(':');
    const std::string name = item.substr(0, colon);
    Json json = {{"fileName", name}, {"filepath", base + name + ".png"}};
    // The part after the colon is parsed as JSON, so 2 becomes a number and a quoted 10 becomes a
    // text. An item without a colon gets no fileVersion key at all, which tests a missing version.
    if (colon != std::string::npos) json["fileVersion"] = Json::parse(item.substr(colon + 1));
    list.push_back(std::make_shared<FileListEntity>(FileListEntity::initWithJson(json)));
  }
  return list;
}

// The reverse of filesOf, so that lists can be compared as short texts. Versions are dumped as
// JSON, which keeps the quotes and so tells the text "10" from the number 10.
std::string textOf(const ThemeUtil::FileList& list) {
  std::string out;
  for (const auto& f : list) {
    if (!out.empty()) out += ",";
    out += f->fileName().get<std::string>() + ":" + platform::json::dump(f->fileVersion());
  }
  return out;
}

TEST(ThemeFileListRules, FetchAndMergeByNameAndVersion) {
  struct Case {
    const char* stored;
    const char* server;
    const char* fetch;
    const char* merged;
  } cases[] = {
      // New and newer files are fetched; the merged list keeps the stored order and appends.
      {"a:1,c:1", "a:2,b:1", "a:2,b:1", "a:2,c:1,b:1"},
      // A server file at the same or a lower version is neither fetched nor merged.
      {"a:3,b:1", "a:2,b:1", "", "a:3,b:1"},
      {"", "a:1", "a:1", "a:1"},
      // Versions compare as integers, texts by their leading digits, a missing one as 0.
      {"a:9", "a:\"10\"", "a:\"10\"", "a:\"10\""},
      {"a:\"2x\"", "a:3", "a:3", "a:3"},
      {"a", "a:1", "a:1", "a:1"},
      // Of two stored entries of one name, the first counts and is the one replaced.
      {"a:1,a:5", "a:2", "a:2", "a:2,a:5"},
  };
  // Each pair of lists goes through both functions, so the fetched files and the merged record
  // must agree. In the first case a is newer and b is unknown, so both are fetched; the merge
  // replaces a in its place, leaves c alone and puts b at the end.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " <- " + c.server);
    const auto stored = filesOf(c.stored);
    const auto server = filesOf(c.server);
    EXPECT_EQ(textOf(ThemeUtil::needDownloadArrWithDefaultList(stored, server)), c.fetch);
    EXPECT_EQ(textOf(ThemeUtil::mergeFileArrWithDefaultList(stored, server)), c.merged);
  }
}

TEST(ThemeFileListRules, DownloadNamesMustBePlainFileNames) {
  struct Case {
    const char* address;
    const char* name;
    bool plain;
  } cases[] = {
      {"http://h/theme/top_bg.png", "top_bg.png", true},
      {"http://h/theme/top_bg.png?v=2#x", "top_bg.png", true},
      {"http://h/theme/", "theme", true},
      {"http://h", "", false},
      {"http://h/a/..", "..", false},
      {"http://h/a/.", ".", false},
      {"http://h/a/..%2Fx.png", "..%2Fx.png", true},   // escaped: stays one plain name
      {"http://h/a\\..\\x.png", "a\\..\\x.png", false},
  };
  // The name is first cut out and then judged, as two separate steps. A query, a fragment and a
  // trailing slash are dropped, but ".." comes out as a name and is refused only by
  // isPlainFileName. An address with only a host gives an empty name, which is refused too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const std::string name = ThemeUtil::lastPathComponent(c.address);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(ThemeUtil::isPlainFileName(name), c.plain);
  }
  // The length is given because a literal alone would end at the zero byte, and the test would
  // then see the plain name "a".
  EXPECT_FALSE(ThemeUtil::isPlainFileName(std::string("a\0b", 3)));
  EXPECT_FALSE(ThemeUtil::isPlainFileName("/etc/passwd"));
}

class ThemeRefreshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both record classes are registered before any test stores or reads a theme or a splash
    // record.
    ThemeEntity::registerArchiveClass();
    HomePicEntity::registerArchiveClass();
    ASSERT_NO_FATAL_FAILURE(standins.start());
    small = bundlePicture("add.png");
    wide = bundlePicture("top_bg.png");
  }
  void TearDown() override { standins.stop(); }

  standin::ThemeState& state() { return standins.state(); }

  // A server theme; files "name:version" served at /t/<name>.png with the small picture.
  Json serverTheme(const std::string& plan, const std::string& mode, Json version, const std::string& fileList) {
    Json list = Json::array();
    for (const auto& f : filesOf(fileList, files.urlOf("/t/"))) {
      list.push_back({{"fileName", f->fileName()}, {"filepath", f->filepath()}, {"fileVersion", f->fileVersion()}});
      // Each listed file is served straight away, so a test that wants a download to fail has to
      // remove the file after this call.
      files.put("/t/" + f->fileName().get<std::string>() + ".png", small);
    }
    // The theme names a package address in file mode as well, but nothing is served there until a
    // test puts a package in place.
    return {{"planName", plan}, {"themeVersion", version}, {"updateMode", mode}, {"zipURL", files.urlOf("/pkg/theme.zip")},
            {"fileList", list}};
  }
  // The stored entries keep the default base address of filesOf instead of the file server's, so a
  // download wrongly made from a stored entry would not show up in the file server's hits.
  void storeTheme(Json version, const std::string& fileList) {
    auto theme = std::make_shared<ThemeEntity>(ThemeEntity::initWithJson({{"planName", "theme1"}, {"themeVersion", version}}));
    theme->setFileList(filesOf(fileList));
    serialize(theme, ThemeUtil::serializeKeyTheme());
  }
  // Gives "none" without a stored theme, else the version, a blank and the list, as in "2
  // a:2,c:1,b:1". With an empty list the blank stays at the end, hence expected values such as "1
  // ".
  std::string storedText() {
    auto theme = ThemeUtil::storedTheme();
    if (!theme) return "none";
    return platform::json::dump(theme->themeVersion()) + " " + textOf(theme->fileList());
  }
  void refresh(const Json& theme) {
    state().theme = theme;
    ThemeRefresh::updateMainTheme();
    // Waits until the downloads have settled, so a test can look at folders and records right
    // after the call. A failed ASSERT here leaves only this helper; the calling test runs on,
    // marked as failed.
    ASSERT_TRUE(platform::testing::settleIo());
  }
  static std::vector<std::string> names(const Path& folder) { return fs::list(folder); }

  testing::ThemeStandins standins;
  // Refers to a member of standins, so standins must be declared before it: members are
  // initialised in the order of their declaration.
  standin::FileStandin& files = standins.files;
  std::string small, wide;
};

TEST_F(ThemeRefreshTest, NewerFilesAreFetchedAndTheStoredListMergedInOrder) {
  storeTheme(1, "a:1,c:1");
  refresh(serverTheme("theme1", "file", 2, "a:2,b:1"));

  EXPECT_EQ(state().resolutions, std::vector<std::string>{"1136_640"});
  EXPECT_EQ(files.hits("/t/a.png"), 1u);
  EXPECT_EQ(files.hits("/t/b.png"), 1u);
  // The version comes from the server's theme. In the list a takes its new version in its old
  // place, c stays although the server did not name it, and b is appended.
  EXPECT_EQ(storedText(), "2 a:2,c:1,b:1");
  // The folder holds only the two files that were fetched; c was not in the server's list, so it
  // was not downloaded.
  EXPECT_EQ(names(ThemeUtil::themeTempDir()), (std::vector<std::string>{"a.png", "b.png"}));

  // The files take effect once moved (the next start), replacing the application's picture.
  ASSERT_TRUE(ThemeUtil::themeMoveTemp2Save());
  ASSERT_EQ(NVXConfig::sharedConfig().theme(), 1);
  auto themed = ThemeImages::imageNamed("a.png");
  ASSERT_TRUE(themed);
  // 30 x 30 is the size of the small picture, so the image shown is the one the file server
  // delivered.
  EXPECT_EQ(themed->size, (platform::ui::Size{30, 30}));
}

TEST_F(ThemeRefreshTest, WhatARefreshFetchesByPlanModeAndVersion) {
  struct Case {
    const char* label;
    const char* plan;
    const char* mode;
    std::optional<int> storedVersion;
    int serverVersion;
    bool packageFetched;
    bool fileFetched;
  } cases[] = {
      {"another plan changes nothing", "theme2", "zip", std::nullopt, 9, false, false},
      {"capital ZIP, same version: files only", "theme1", "ZIP", 5, 5, false, true},
      {"zip, newer version: both", "theme1", "zip", 4, 5, true, true},
      {"no stored theme: both whatever the version", "theme1", "Zip", std::nullopt, 0, true, true},
      {"file mode never fetches a package", "theme1", "file", std::nullopt, 7, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts without a stored theme and with an empty download folder. An a.png left
    // from the case before would make download skip the file, and no hit would be counted.
    platform::UserDefaults::standard().remove(ThemeUtil::serializeKeyTheme());
    fs::removeTree(ThemeUtil::themeTempDir());
    // The stored file is at version 1 and the server's at 2, so the file half has something to
    // fetch in each "theme1" case; only the package depends on the mode and the theme version.
    if (c.storedVersion) storeTheme(*c.storedVersion, "a:1");
    // The hits add up over the cases, so each case compares with the count from before its own
    // refresh.
    const size_t packageBefore = files.hits("/pkg/theme.zip");
    const size_t fileBefore = files.hits("/t/a.png");
    files.put("/pkg/theme.zip", zipOf({{"p.png", small}}));
    refresh(serverTheme(c.plan, c.mode, c.serverVersion, "a:2"));
    EXPECT_EQ(files.hits("/pkg/theme.zip") > packageBefore, c.packageFetched);
    EXPECT_EQ(files.hits("/t/a.png") > fileBefore, c.fileFetched);
  }
}

TEST_F(ThemeRefreshTest, AnEmptyServerListStartsNoFileTaskAndMovesNothing) {
  storeTheme(1, "a:1");
  // A leftover that the file task would move into the theme as its first step. Finding it still in
  // the folder shows that the task returned before that move.
  ASSERT_TRUE(fs::writeAtomic(ThemeUtil::themeTempDir() / "left.png", small));
  refresh(serverTheme("theme1", "file", 2, ""));
  EXPECT_EQ(names(ThemeUtil::themeTempDir()), std::vector<std::string>{"left.png"});
  // The server's version 2 is not recorded: in file mode the record is written by the file task,
  // which an empty list does not start.
  EXPECT_EQ(storedText(), "1 a:1");
  EXPECT_EQ(files.totalHits(), 0u);
}

TEST_F(ThemeRefreshTest, OneFailedFileOfThreeRecordsNothingButTheOthersMoveInLater) {
  storeTheme(1, "");
  Json theme = serverTheme("theme1", "file", 3, "a:1,b:1,c:1");
  // Removed after serverTheme has put it in place, so the theme still lists three files while only
  // two can be delivered.
  files.remove("/t/b.png");
  refresh(theme);
  // All three callbacks ran, but the folder holds two files against a list of three, so version 3
  // is not recorded and the stored list stays empty.
  EXPECT_EQ(storedText(), "1 ");
  EXPECT_EQ(names(ThemeUtil::themeTempDir()), (std::vector<std::string>{"a.png", "c.png"}));
  // The move does not depend on the record: the two files that did arrive go into the theme all
  // the same.
  ASSERT_TRUE(ThemeUtil::themeMoveTemp2Save());
  EXPECT_TRUE(fs::exists(ThemeUtil::themeSaveDir() / "a.png"));
  EXPECT_TRUE(fs::exists(ThemeUtil::themeSaveDir() / "c.png"));
}

TEST_F(ThemeRefreshTest, BadDownloadsNeverReplaceAWorkingPicture) {
  // A working themed picture of each name is already in use.
  for (const char* name : {"top_bg.png", "x.png"}) ASSERT_TRUE(fs::writeAtomic(ThemeUtil::themeSaveDir() / name, wide));
  storeTheme(1, "");
  const std::string outside = (platform::Sandbox::tmp() / "outside.png").string();
  Json theme = {{"planName", "theme1"}, {"themeVersion", 2}, {"updateMode", "file"},
                {"fileList", Json::array({
                                 // An error page with a 200 status is no picture.
                                 {{"fileName", "top_bg"}, {"filepath", files.urlOf("/t/top_bg.png")}},
                                 // A name that climbs out of the folder, and one with no name.
                                 {{"fileName", "up"}, {"filepath", files.urlOf("/t/..")}},
                                 {{"fileName", "none"}, {"filepath", files.urlOf("/")}},
                                 // A failed download.
                                 {{"fileName", "x"}, {"filepath", files.urlOf("/t/x.png")}},
                             })}};
  // The download itself succeeds here; it is the picture check on the bytes that keeps the page
  // from being written.
  files.put("/t/top_bg.png", "<html>busy</html>");
  refresh(theme);

  // Each of the four entries fails in its own way, yet each still calls back, so the count reaches
  // four and is compared with an empty folder.
  EXPECT_TRUE(names(ThemeUtil::themeTempDir()).empty());
  EXPECT_FALSE(fs::exists(platform::Sandbox::tmp() / "outside.png")) << outside;
  EXPECT_EQ(storedText(), "1 ") << "a short download records nothing";
  ASSERT_TRUE(ThemeUtil::themeMoveTemp2Save());
  // Comparing the bytes with wide shows that the pictures already in use were not touched, even
  // after the move that would have replaced them.
  EXPECT_EQ(fs::read(ThemeUtil::themeSaveDir() / "top_bg.png"), wide);
  EXPECT_EQ(fs::read(ThemeUtil::themeSaveDir() / "x.png"), wide);
}

TEST_F(ThemeRefreshTest, APackageOfPicturesIsUnpackedAndItsVersionRecorded) {
  storeTheme(1, "");
  files.put("/pkg/theme.zip", zipOf({{"top_bg.png", small}, {"top_bg@2x.png", bundlePicture("add@2x.png")}}));
  refresh(serverTheme("theme1", "zip", 4, ""));
  // The server's list is empty, so only the package half runs, and it changes the version alone;
  // the trailing blank stands for the empty file list.
  EXPECT_EQ(storedText(), "4 ");
  EXPECT_EQ(names(ThemeUtil::themeZipTempDir()), (std::vector<std::string>{"top_bg.png", "top_bg@2x.png"}));
  // The folder in which the package was unpacked for checking has been removed again, and only the
  // package itself is left.
  EXPECT_EQ(names(ThemeUtil::themeZipDir()), std::vector<std::string>{"theme.zip"});

  // The next package task first moves this package's pictures into the theme.
  files.put("/pkg/theme.zip", "not a zip");
  // Version 5 is above the recorded 4, so the package task starts: it moves the first package's
  // pictures into the theme and only then fetches the new package, which cannot be unpacked.
  refresh(serverTheme("theme1", "zip", 5, ""));
  // The refused package leaves the record at 4, the version of the last package that was usable.
  EXPECT_EQ(storedText(), "4 ");
  auto bar = ThemeImages::imageNamed("top_bg.png");
  ASSERT_TRUE(bar);
  // The size is that of the small picture, so the first package's top_bg.png has reached the theme
  // although the second package failed.
  EXPECT_EQ(bar->size, (platform::ui::Size{30, 30}));
}

TEST_F(ThemeRefreshTest, MalformedPackagesAreRefusedAndTheThemeStaysUsable) {
  // A valid package, cut in half for the truncated case. The other cases fail for their entries: a
  // path that climbs out, a subfolder, a broken picture beside a good one, which must sink the
  // whole package, and no entry at all.
  const std::string good = zipOf({{"top_bg.png", small}});
  struct Case {
    const char* label;
    std::string package;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"not a zip", "PK but not really"},
      {"an entry that climbs out", zipOf({{"../top_bg.png", small}})},
      {"an entry in a folder", zipOf({{"pics/", ""}, {"pics/top_bg.png", small}})},
      {"a picture that does not decode", zipOf({{"top_bg.png", "\x89PNG broken"}, {"ok.png", small}})},
      {"no entries", zipOf({})},
  };
  // The picture in use before the bad packages arrive. It shares its name with most of their
  // entries, so any that got through would replace it and change the size checked at the end.
  ASSERT_TRUE(fs::writeAtomic(ThemeUtil::themeSaveDir() / "top_bg.png", wide));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Stored anew for each case, so that the server's version 2 counts as newer and the package is
    // really fetched.
    storeTheme(1, "");
    files.put("/pkg/theme.zip", c.package);
    refresh(serverTheme("theme1", "zip", 2, ""));
    EXPECT_EQ(storedText(), "1 ");
    // Nothing may reach this folder even for a moment's use: a package is judged in a separate
    // folder first, so a good entry beside a bad one does not get here either.
    EXPECT_TRUE(names(ThemeUtil::themeZipTempDir()).empty());
    EXPECT_FALSE(fs::exists(platform::Sandbox::tmp() / "top_bg.png"));
    EXPECT_EQ(fs::read(ThemeUtil::themeSaveDir() / "top_bg.png"), wide);
    auto bar = ThemeImages::imageNamed("top_bg.png");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->size, (platform::ui::Size{320, 44}));
  }
}

TEST_F(ThemeRefreshTest, ServerThemeRepliesOfTheWrongShapeChangeNothing) {
  storeTheme(1, "a:1");
  // The replies are a null, an array around a valid theme, a text and a number. The wrapped theme
  // has a higher version and a newer file, so reading it as a theme would cause downloads.
  for (Json reply : {Json(), Json::array({serverTheme("theme1", "zip", 9, "a:5")}), Json("theme1"), Json(42)}) {
    refresh(reply);
    EXPECT_EQ(storedText(), "1 a:1") << platform::json::dump(reply);
  }
  // No hit means that each reply was dropped before any download began, not merely that the record
  // was left unchanged.
  EXPECT_EQ(files.totalHits(), 0u);
}

// --- the home picture ---

class HomePicTest : public ThemeRefreshTest {
 protected:
  // Writes the record but no picture file, so a test can choose whether the recorded picture
  // exists in the splash folder.
  void storeSplash(const std::string& name) {
    serialize(std::make_shared<HomePicEntity>(HomePicEntity::initWithJson({{"picname", name}})), ThemeUtil::kSplashKey);
  }
  // Gives "none" without a record and "?" for a record whose name cannot be read as text, so the
  // two cases stay apart in a failure message.
  std::string splashName() {
    auto record = reverseForKey<HomePicEntity>(ThemeUtil::kSplashKey);
    return record ? platform::json::asText(record->picname()).value_or("?") : "none";
  }
  // Lets the server name a picture and its address, runs the refresh and waits for it. The name
  // and the path are separate, so a refused name can be offered with an address that works.
  void offer(const std::string& picname, const std::string& path) {
    state().homePic = {{"picname", picname}, {"updateurl", files.urlOf(path)}, {"remark", "spring"}};
    ThemeRefresh::updateHomePic();
    ASSERT_TRUE(platform::testing::settleIo());
  }
};

TEST_F(HomePicTest, ANewPictureIsDownloadedAndShownAtTheNextLaunch) {
  // No record: the application's splash, its 4-inch variant on this 640 x 1136 screen.
  auto launch = ThemeImages::homeSplashImage();
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->name, "app_splash-568h.png");
  EXPECT_EQ(launch->size, (platform::ui::Size{320, 568}));

  files.put("/pic/spring.png", small);
  offer("spring.png", "/pic/spring.png");
  EXPECT_EQ(splashName(), "spring.png");
  EXPECT_EQ(fs::read(ThemeUtil::homeSplashDir() / "spring.png"), small);
  launch = ThemeImages::homeSplashImage();
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->size, (platform::ui::Size{30, 30}));

  // A picture the folder already holds changes nothing, even when the record names another.
  storeSplash("older.png");
  offer("spring.png", "/pic/spring.png");
  // Still the one hit of the first offer: the file was found in the folder, so neither the
  // download nor the new record was made.
  EXPECT_EQ(files.hits("/pic/spring.png"), 1u);
  EXPECT_EQ(splashName(), "older.png");
  // The record's file is missing: the application's splash again.
  EXPECT_EQ(ThemeImages::homeSplashImage()->name, "app_splash-568h.png");
}

TEST_F(HomePicTest, UnsafeNamesAreRefusedAndABadDownloadLeavesTheApplicationsSplash) {
  // A picture that is in place and, through the record stored below, in use; the refused names
  // must leave both as they are.
  ASSERT_TRUE(fs::writeAtomic(ThemeUtil::homeSplashDir() / "good.png", wide));
  files.put("/pic/page.png", "<html>sorry</html>");
  files.put("/pic/p.png", small);
  // A name that is not a plain file name is neither asked for nor recorded.
  const char* unsafe[] = {"../outside.png", "sub/p.png", "/tmp/p.png", "..", ""};
  storeSplash("good.png");
  for (const char* picname : unsafe) {
    SCOPED_TRACE(picname);
    const size_t before = files.totalHits();
    offer(picname, "/pic/p.png");
    // The address offered does serve a picture, so an unchanged count shows that the name was
    // refused before any request was made.
    EXPECT_EQ(files.totalHits(), before);
    EXPECT_EQ(splashName(), "good.png");
  }
  EXPECT_FALSE(fs::exists(platform::Sandbox::tmp() / "outside.png"));
  // 320 x 44 is the size of good.png, which is still the launch picture after all the refused
  // names.
  EXPECT_EQ(ThemeImages::homeSplashImage()->size, (platform::ui::Size{320, 44}));
  // A new picture is recorded as soon as the server names it; one that does not arrive (a 404,
  // a page that is no picture) writes no file, so the launch shows the application's splash and
  // the next launch asks for it again.
  for (const char* path : {"/pic/missing.png", "/pic/page.png"}) {
    SCOPED_TRACE(path);
    storeSplash("good.png");
    // Drops the five characters of "/pic/", so "/pic/missing.png" is offered under the name
    // "missing.png".
    const std::string name = std::string(path).substr(5);
    const size_t before = files.hits(path);
    offer(name, path);
    // The record already names the picture after the first offer, yet the second offer asks again.
    // The missing file decides, not the record, so the count rises by two in all.
    EXPECT_EQ(files.hits(path), before + 1);
    EXPECT_EQ(splashName(), name);
    EXPECT_EQ(names(ThemeUtil::homeSplashDir()), std::vector<std::string>{"good.png"});
    EXPECT_EQ(ThemeImages::homeSplashImage()->name, "app_splash-568h.png");
    offer(name, path);
    EXPECT_EQ(files.hits(path), before + 2);
  }
}

TEST_F(HomePicTest, ShortScreensGetThePlainSplashAndNoVariantMeansNoPicture) {
  // Both the size in points and the mode in pixels are set, at a factor of two: 320 x 480 and 640
  // x 960. The taller screen below keeps the width and the factor, so only the height differs.
  platform::Device::screen().bounds = {320, 480};
  platform::Device::screen().currentMode = platform::ScreenSize{640, 960};
  EXPECT_EQ(ThemeImages::homeSplashImage()->name, "app_splash.png");
  // On the short screen the plain name is used as it stands. On the tall one the same call looks
  // for the variant and gives no picture when there is none, instead of falling back to the plain
  // file.
  EXPECT_EQ(ThemeImages::iphone5AdpatImageNamed("top_bg.png")->name, "top_bg.png");
  platform::Device::screen().bounds = {320, 568};
  platform::Device::screen().currentMode = platform::ScreenSize{640, 1136};
  EXPECT_FALSE(ThemeImages::iphone5AdpatImageNamed("top_bg.png")) << "no 4-inch variant of it";
  // The miss is noted under the variant's name, with "-568h" before the extension, which shows
  // what the lookup on the tall screen asked for.
  EXPECT_EQ(platform::Bundle::takeMissingPictures(), (std::vector<std::string>{"top_bg-568h.png"}));   // on purpose
}

}  // namespace
}  // namespace nvx
