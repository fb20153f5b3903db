/*
 * Moves downloaded theme files from the temporary folders into the save folder, and keeps the
 * record that describes the theme. The record lives under serializeKeyTheme():
 * serializeDefaultTheme() overwrites it from the bundle, storedTheme() reads it, and mergeTheme()
 * reads, updates and writes it back. Which file entries win in a merge is decided by
 * mergeFileArrWithDefaultList().
 */
#include "core/session/ThemeUtil.h"

#include <string>

#include "core/models/ThemeEntity.h"
#include "core/session/AppDirs.h"
#include "core/text/TextExt.h"
#include "core/session/UIScreen.h"
#include "core/session/UserDefaultsExt.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

namespace nvx {

// Only names the path and makes nothing; moveThemeEntries() creates the folder before it uses it.
platform::Path ThemeUtil::themeSaveFolder() { return platform::Sandbox::tmp() / "NVXTISave"; }

// --- default theme and moves of downloaded theme files ---

namespace {

// Moves one folder's direct entries into the save folder. A rename where it can (both folders
// lie in the temporary folder), a copy and delete otherwise; the old saved entry is replaced
// only once the new one is in place beside it, so a failure loses neither.
bool moveThemeEntries(const platform::Path& from) {
  namespace stdfs = std::filesystem;
  const platform::Path to = ThemeUtil::themeSaveFolder();
  // A source folder that does not exist has nothing to move, which counts as success.
  if (!platform::fs::isDirectory(from)) return true;
  if (!platform::fs::mkdirs(to)) {
    platform::log::error("ThemeUtil", "cannot make the theme save folder " + to.string());
    return platform::fs::list(from).empty();
  }
  for (const auto& name : platform::fs::list(from)) {
    const platform::Path source = from / name;
    const platform::Path target = to / name;
    const platform::Path staged = to / (".moving-" + name);
    // A leftover from an interrupted move would get in the way of the rename or copy below.
    platform::fs::removeTree(staged);
    std::error_code ec;
    stdfs::rename(source, staged, ec);
    // The source is deleted only after a complete copy. When the copy fails, the half-written
    // staged entry goes, the source stays, and the final emptiness check returns false.
    if (ec) {
      if (!platform::fs::copyEntry(source, staged)) {
        platform::fs::removeTree(staged);
        platform::log::warning("ThemeUtil", "theme file not moved: " + source.string());
        continue;
      }
      platform::fs::removeTree(source);
    }
    // A rename cannot replace a folder that has entries, so the old one is removed first.
    platform::fs::removeTree(target);
    stdfs::rename(staged, target, ec);
    if (ec) platform::log::warning("ThemeUtil", "theme file not put in place: " + target.string());
  }
  return platform::fs::list(from).empty();
}

}  // namespace

std::string ThemeUtil::serializeKeyTheme() {
  // With the version in the key, a record stored by another version of the application is not
  // found.
  return "SerializeKeyTheme" + platform::Bundle::main().info("CFBundleVersion").value_or("");
}

void ThemeUtil::serializeDefaultTheme() {
  const char* resource = UIScreen::isRetina() ? "default@2x" : "default";
  std::optional<platform::Json> json;
  if (auto path = platform::Bundle::main().resource(resource, "theme")) {
    if (auto text = platform::fs::read(*path)) json = platform::json::parse(*text);
  }
  if (!json) platform::log::warning("ThemeUtil", std::string("default theme \"") + resource + "\" missing or unreadable");
  const auto theme = std::make_shared<ThemeEntity>(ThemeEntity::initWithJson(json.value_or(platform::Json())));
  serialize(theme, serializeKeyTheme());
}

bool ThemeUtil::themeMoveZipTemp2Save() { return moveThemeEntries(platform::Sandbox::tmp() / "NVXTIZipTemp"); }

bool ThemeUtil::themeMoveTemp2Save() { return moveThemeEntries(platform::Sandbox::tmp() / "NVXTITemp"); }

// --- folders and names ---

platform::Path ThemeUtil::themeTempDir() { return AppDirs::appSubDir("NVXTITemp"); }
platform::Path ThemeUtil::themeSaveDir() { return AppDirs::appSubDir("NVXTISave"); }
platform::Path ThemeUtil::themeZipDir() { return AppDirs::appSubDir("NVXTIZip"); }
platform::Path ThemeUtil::themeZipTempDir() { return AppDirs::appSubDir("NVXTIZipTemp"); }
platform::Path ThemeUtil::homeSplashDir() { return AppDirs::appSubDir("NVXTIHomeSplash"); }

std::shared_ptr<ThemeEntity> ThemeUtil::storedTheme() { return reverseForKey<ThemeEntity>(serializeKeyTheme()); }

void ThemeUtil::mergeTheme(const platform::Json& version, const FileList& list) {
  if (auto stored = storedTheme()) {
    // The version only rises: with 3 stored, an incoming 2 leaves 3. The files are merged either
    // way, each by its own version.
    if (versionOf(version) > versionOf(stored->themeVersion())) stored->setThemeVersion(version);
    FileList merged = mergeFileArrWithDefaultList(stored->fileList(), list);
    // The merge starts from the stored list, so an empty incoming list leaves it as it was; the
    // result is empty only when there is nothing on either side.
    if (!merged.empty()) stored->setFileList(std::move(merged));
    serialize(stored, serializeKeyTheme());
    return;
  }
  auto theme = std::make_shared<ThemeEntity>();
  theme->setPlanName("theme1");
  theme->setThemeVersion(version);
  theme->setFileList(list);
  serialize(theme, serializeKeyTheme());
}

}  // namespace nvx
