/*
 * Asks the server for the current theme and home picture, downloads what is lacking and records
 * the outcome. themeUpdate splits a theme into a package task and a file task, both of which go
 * through download. Since download calls back after success and failure alike, each task's
 * callback looks at the disk to learn what happened. Arrived files wait in work folders, and each
 * task first moves the leftovers of its kind into the theme.
 */
#include "home/ThemeRefresh.h"

#include <algorithm>
#include <cctype>

#include "app/ui/CachedDownload.h"
#include "core/session/IOUtil.h"
#include "core/session/UserDefaultsExt.h"
#include "home/HomeThemeOperations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"

namespace nvx {

namespace {

constexpr std::string_view kTag = "ThemeRefresh";
// Where a package is unpacked to be looked at before it may go into "NVXTIZipTemp"; inside the
// package folder, which every package download empties.
constexpr std::string_view kUnpackCheckDir = ".unpacked";

std::string lowercase(std::string text) {
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string textOf(const platform::Json& value) { return platform::json::asText(value).value_or(""); }

// Every entry of the unpacked package is a picture directly in its folder.
bool holdsOnlyPictures(const platform::Path& folder) {
  const auto names = IOUtil::subFileNamesOfDir(folder, true);
  // Without this check an empty package would pass, since the loop would find nothing to object
  // to.
  if (names.empty()) return false;
  for (const auto& name : names) {
    // A slash means that the entry lies in a subfolder.
    if (name.find('/') != std::string::npos) return false;
    auto bytes = platform::fs::read(folder / name);
    if (!bytes || !ThemeRefresh::isPicture(*bytes)) return false;
  }
  return true;
}

}  // namespace

bool ThemeRefresh::isPicture(std::string_view bytes) { return platform::ui::Image::fromBytes(bytes).has_value(); }

void ThemeRefresh::download(const std::string& address, const platform::Path& folder,
                            std::function<bool(std::string_view bytes)> accept, Done ok) {
  const std::string name = ThemeUtil::lastPathComponent(address);
  if (!ThemeUtil::isPlainFileName(name) || platform::fs::exists(folder / name)) {
    if (!ThemeUtil::isPlainFileName(name)) platform::log::warning(kTag, "refused a download address without a plain file name");
    // Even with nothing to fetch, ok is still called through the main loop: downloadFiles2Temp
    // counts one callback per file and would otherwise never finish its count.
    platform::dispatchMain(std::move(ok));
    return;
  }
  CachedDownload::cacheQueueDownloadInCurrentQueue(
      address, false, [file = folder / name, accept = std::move(accept), ok = std::move(ok)](std::optional<std::string> bytes) {
        // The tests run in order: arrived, accepted, written. The first to fail is logged, and ok
        // follows in every case without being told which it was.
        if (!bytes) {
          platform::log::info(kTag, "theme download failed: " + file.filename().string());
        } else if (!accept(*bytes)) {
          platform::log::warning(kTag, "theme download refused (not what was expected): " + file.filename().string());
        } else if (!platform::fs::writeAtomic(file, *bytes)) {
          platform::log::warning(kTag, "cannot write " + file.string());
        }
        ok();
      });
}

void ThemeRefresh::download2Temp(const std::string& address, Done ok) {
  download(address, ThemeUtil::themeTempDir(), isPicture, std::move(ok));
}

// Accepts whatever is not empty, because the package's contents are judged later, in themeZipTask.
void ThemeRefresh::download2Zip(const std::string& address, Done ok) {
  download(address, ThemeUtil::themeZipDir(), [](std::string_view bytes) { return !bytes.empty(); }, std::move(ok));
}

void ThemeRefresh::themeUpdate(const ThemeEntity& theme) {
  if (textOf(theme.planName()) != "theme1") return;
  const bool zipMode = lowercase(textOf(theme.updateMode())) == "zip";
  ThemeUtil::FileList fetch = theme.fileList();
  if (auto stored = ThemeUtil::storedTheme()) {
    // Strictly lower: a stored version 5 against a server version 5 fetches no package, though
    // single files may still be fetched below.
    if (zipMode && ThemeUtil::versionOf(stored->themeVersion()) < ThemeUtil::versionOf(theme.themeVersion())) {
      themeZipTask(textOf(theme.zipURL()), theme.themeVersion());
    }
    // A stored list a:1,c:1 against a server list a:2,b:1 leaves a:2 and b:1 to fetch. With an
    // empty stored list, the server's whole list is fetched.
    if (!stored->fileList().empty()) fetch = ThemeUtil::needDownloadArrWithDefaultList(stored->fileList(), theme.fileList());
  } else if (zipMode) {
    themeZipTask(textOf(theme.zipURL()), theme.themeVersion());
  }
  downloadFiles2Temp(fetch, theme.themeVersion());
}

void ThemeRefresh::themeZipTask(const std::string& zipURL, const platform::Json& version) {
  // The earlier package's pictures move into the theme before new ones can arrive. The package
  // folder must then be emptied, because download skips a name that already exists and would never
  // fetch a new package under the old name.
  ThemeUtil::themeMoveZipTemp2Save();
  IOUtil::clearDir(ThemeUtil::themeZipDir());
  download2Zip(zipURL, [zipURL, version] {
    const std::string name = ThemeUtil::lastPathComponent(zipURL);
    if (!ThemeUtil::isPlainFileName(name)) return;
    const platform::Path package = ThemeUtil::themeZipDir() / name;
    // The callback also runs after a failed download; as the folder was emptied beforehand, a
    // missing file means that this one did not arrive.
    if (!platform::fs::exists(package)) return;
    // Look at the whole package first: only a package of pictures reaches the theme.
    const platform::Path check = ThemeUtil::themeZipDir() / std::string(kUnpackCheckDir);
    // Removed before and after the check, so that leftovers are not judged as entries of this
    // package and the unpacked copy does not stay behind.
    IOUtil::removeDir(check);
    const bool usable = IOUtil::unzip(package, check) && holdsOnlyPictures(check);
    IOUtil::removeDir(check);
    if (!usable) {
      platform::log::warning(kTag, "theme package refused: " + name);
      return;
    }
    // The second unpacking goes to the folder that feeds the theme, once the trial copy has
    // passed. The version is recorded only if this one succeeds too.
    if (!IOUtil::unzip(package, ThemeUtil::themeZipTempDir())) {
      platform::log::warning(kTag, "theme package could not be unpacked: " + name);
      return;
    }
    ThemeUtil::mergeThemeVersion(version);
  });
}

void ThemeRefresh::downloadFiles2Temp(const ThemeUtil::FileList& files, const platform::Json& version) {
  if (files.empty()) return;
  // Leftovers have to go first: they would spoil the file count below, and download would skip a
  // newer file of the same name.
  ThemeUtil::themeMoveTemp2Save();
  // Shared by all the callbacks of this call. Each adds one whether its file arrived or not, and
  // the last one compares the folder with the list: with three files and one failure, 2 is not 3.
  auto finished = std::make_shared<size_t>(0);
  for (const auto& file : files) {
    download2Temp(textOf(file->filepath()), [finished, files, version] {
      if (++*finished != files.size()) return;
      // A download that failed leaves the folder short: nothing is recorded.
      if (IOUtil::filesCountOfDir(ThemeUtil::themeTempDir()) == static_cast<int>(files.size())) {
        ThemeUtil::mergeTheme(version, files);
      }
    });
  }
}

void ThemeRefresh::updateHomePic() {
  HomeThemeOperations::getMobilehomePicWithBlock([](Reply<std::shared_ptr<HomePicEntity>> reply) {
    if (!reply.isOk() || !reply.data()) return;
    std::shared_ptr<HomePicEntity> picture = reply.data();
    const std::string name = textOf(picture->picname());
    if (!ThemeUtil::isPlainFileName(name)) {
      platform::log::warning(kTag, "refused a home picture name that is not a plain file name");
      return;
    }
    const platform::Path folder = ThemeUtil::homeSplashDir();
    const auto present = platform::fs::list(folder);
    // The name alone decides: a picture already in the folder ends the refresh with neither a
    // download nor a new record.
    if (std::find(present.begin(), present.end(), name) != present.end()) return;
    // The record names the new picture at once; until its file is in place the launch shows the
    // application's own splash, and a picture that did not arrive is asked for at the next launch.
    serialize(picture, ThemeUtil::kSplashKey);
    CachedDownload::cacheQueueDownloadInCurrentQueue(
        textOf(picture->updateurl()), false, [file = folder / name](std::optional<std::string> bytes) {
          if (!bytes || !isPicture(*bytes)) {
            platform::log::info(kTag, "home picture not downloaded, or not a picture");
            return;
          }
          if (!platform::fs::writeAtomic(file, *bytes)) platform::log::warning(kTag, "cannot write the home picture");
        });
  });
}

void ThemeRefresh::updateMainTheme() {
  HomeThemeOperations::getMobileThemeWithBlock([](Reply<std::shared_ptr<ThemeEntity>> reply) {
    // A failed reply or one without a theme ends here, so the stored theme and the work folders
    // stay as they were.
    if (reply.isOk() && reply.data()) themeUpdate(*reply.data());
  });
}

}  // namespace nvx
