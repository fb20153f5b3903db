#include "platform/foundation/Bundle.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/foundation/FileStamp.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace {

constexpr const char* kInfoFile = "Info.json";
// The folder of the application's own pictures: a bundle holding it is the application's.
constexpr const char* kPicturesFolder = "pictures";

// Outlives the process resets of the tests, which may change the bundle.
std::mutex gMissingPicturesMutex;
std::set<std::string, std::less<>> gMissingPictures;

bool acceptableName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// The files of a bundle folder by name, as resource() finds them, kept across the resets of the
// tests and the simulator's walks: a screen's pictures are looked for by name on every run, each
// search a listing of the folder and a few file checks. It answers only while the folder and its
// sub-folders are the ones listed (same inode and change times, which any file added, removed or
// renamed in them moves) and were last changed well before the listing, so that a change in the
// same tick of the file system's clock as the listing cannot go unseen; else the folder is
// searched as it stands. A folder holding links is not indexed (a link's target may change).
class FolderIndex {
 public:
  // Where each of the files lies (nothing for one the folders lack), all answered by one check of
  // the folders; nothing at all when the index cannot answer for root as it stands.
  std::optional<std::vector<std::optional<Path>>> find(const Path& root, const std::vector<std::string>& files) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (root != root_ || folders_.empty() || !unchanged()) return std::nullopt;
    std::vector<std::optional<Path>> found;
    found.reserve(files.size());
    for (const std::string& file : files) {
      auto it = files_.find(file);
      found.push_back(it == files_.end() ? std::nullopt : std::optional<Path>(it->second));
    }
    return found;
  }
  // Lists root anew (folders: its direct sub-folders, in name order).
  void list(const Path& root, const std::vector<Path>& folders) {
    const auto listedAt = std::chrono::system_clock::now();
    std::vector<std::pair<Path, struct ::stat>> seen;
    std::unordered_map<std::string, Path> files;
    std::error_code ec;
    for (const Path& folder : [&] {
           std::vector<Path> all{root};
           all.insert(all.end(), folders.begin(), folders.end());
           return all;
         }()) {
      struct ::stat before {};
      if (::stat(folder.c_str(), &before) != 0 || changedAt(before) + kFileClockStep >= listedAt) return;
      for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec)) return;
        if (it->is_regular_file(ec)) files.emplace(it->path().filename().string(), it->path());
      }
      if (ec) return;
      seen.emplace_back(folder, before);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = root;
    folders_ = std::move(seen);
    files_ = std::move(files);
    if (!unchanged()) folders_.clear();   // changed while it was listed
  }

 private:
  bool unchanged() const {
    for (const auto& [folder, listed] : folders_) {
      struct ::stat now {};
      if (::stat(folder.c_str(), &now) != 0 || !sameStamp(now, listed)) return false;
    }
    return true;
  }

  std::mutex mutex_;
  Path root_;
  std::vector<std::pair<Path, struct ::stat>> folders_;
  std::unordered_map<std::string, Path> files_;
};

FolderIndex& folderIndex() {
  static FolderIndex& index = *new FolderIndex;   // outlives the process resets
  return index;
}

// Where each of the files lies in the bundle folder base: at its top level or, failing that, in
// one of its direct sub-folders (in name order); nothing for a file it lacks. The names are
// acceptable ones. One look serves them all: a single check of the index or a single search.
std::vector<std::optional<Path>> locate(const Path& base, const std::vector<std::string>& files) {
  if (files.empty()) return {};
  if (auto indexed = folderIndex().find(base, files)) return std::move(*indexed);
  std::error_code ec;
  std::vector<Path> folders;
  for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec)) folders.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());
  folderIndex().list(base, folders);

  std::vector<std::optional<Path>> found;
  found.reserve(files.size());
  for (const std::string& file : files) {
    found.push_back([&]() -> std::optional<Path> {
      Path direct = base / file;
      if (std::filesystem::is_regular_file(direct, ec)) return direct;
      for (const Path& folder : folders) {
        Path candidate = folder / file;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
      }
      return std::nullopt;
    }());
  }
  return found;
}

}  // namespace

Bundle& Bundle::main() { return Process::current().shared<Bundle>(); }

std::optional<Path> Bundle::resource(std::string_view name, std::string_view type) const {
  if (!type.empty() && type.front() == '.') type.remove_prefix(1);
  std::string file(name);
  if (!type.empty()) file += "." + std::string(type);
  if (!acceptableName(name) || !acceptableName(file)) return std::nullopt;
  return locate(root(), {std::move(file)}).front();
}

// An info file that cannot be read answers no key and is looked for again at the next question,
// not kept empty for the run: a bundle being replaced under a running client is whole a moment later.
std::optional<std::string> Bundle::info(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  Path bundle = root();
  if (!info_ || infoRoot_ != bundle) {
    const bool warnedHere = infoRoot_ == bundle;
    infoRoot_ = bundle;
    Path file = bundle / kInfoFile;
    auto bytes = fs::read(file);
    auto parsed = bytes ? json::parse(*bytes) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
      if (!warnedHere) log::warning("Bundle", "no readable info file at " + file.string());
      info_.reset();   // nothing of another bundle's file answers for this one
      return std::nullopt;
    }
    info_ = std::move(*parsed);
  }
  const Json* value = json::member(*info_, key);
  return value ? json::asText(*value) : std::nullopt;
}

std::vector<PictureInfo> Bundle::pictureFiles(std::string_view name, double screenScale) const {
  if (name.empty()) return {};
  std::string base(name);
  std::string ext = "png";
  size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    ext = base.substr(dot + 1);
    base.erase(dot);
  }

  std::vector<std::pair<std::string, double>> candidates;
  if (base.size() > 3 && base.ends_with("@2x")) {
    candidates.push_back({base + "." + ext, 2.0});
  } else if (screenScale >= 2.0) {
    candidates.push_back({base + "@2x." + ext, 2.0});
    candidates.push_back({base + "." + ext, 1.0});
  } else {
    candidates.push_back({base + "." + ext, 1.0});
    candidates.push_back({base + "@2x." + ext, 2.0});
  }

  std::erase_if(candidates, [](const auto& candidate) { return !acceptableName(candidate.first); });
  std::vector<std::string> names;
  for (const auto& candidate : candidates) names.push_back(candidate.first);
  // One look at the bundle for all of them: each check of its folders is a call to the file
  // system per folder, and a screen asks for a dozen pictures at every new run of the client.
  const auto paths = locate(root(), names);
  std::vector<PictureInfo> files;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (paths[i]) files.push_back(PictureInfo{*paths[i], candidates[i].second});
  }
  return files;
}

std::optional<PictureInfo> Bundle::picture(std::string_view name, double screenScale) const {
  auto files = pictureFiles(name, screenScale);
  if (files.empty()) return std::nullopt;
  return files.front();
}

void Bundle::noteMissingPicture(std::string_view name) const {
  if (!fs::isDirectory(root() / kPicturesFolder)) return;
  std::lock_guard<std::mutex> lock(gMissingPicturesMutex);
  gMissingPictures.emplace(name);
}

std::vector<std::string> Bundle::takeMissingPictures() {
  std::lock_guard<std::mutex> lock(gMissingPicturesMutex);
  std::vector<std::string> names(gMissingPictures.begin(), gMissingPictures.end());
  gMissingPictures.clear();
  return names;
}

}  // namespace platform
