/*
 * Fetches the bytes of a URL, keeps them as a file and hands them to a block on the main run loop.
 * A request first looks for the file; if it is there, its content is delivered, otherwise an
 * operation is queued that downloads, writes the file and delivers. The image loaders sit on top:
 * they name the file after the MD5 of the URL and set the picture on a view.
 */
#include "app/ui/CachedDownload.h"

#include "core/session/AppDirs.h"
#include "core/crypto/Digest.h"
#include "core/session/OperationQueueExt.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequest.h"

namespace nvx {

namespace {

constexpr std::string_view kCachedDownloadTag = "CachedDownload";

// Runs the operation on the queue chosen by isCurrentQueue.
void enqueue(bool isCurrentQueue, platform::Task operation) {
  // The flag counts on the main thread alone; a caller on another thread gets the shared queue
  // even with true. On the main run loop the synchronous request holds up the loop until it ends.
  if (isCurrentQueue && platform::RunLoop::main().isMainThread()) {
    platform::dispatchMain(std::move(operation));
  } else {
    OperationQueueExt::sharedQueue().add(std::move(operation));
  }
}

// Hands the bytes to the block on the main run loop.
void deliver(CachedDownload::Block block, std::optional<std::string> bytes) {
  // A caller may pass an empty block just to have the file fetched.
  if (!block) return;
  platform::dispatchMain([block = std::move(block), bytes = std::move(bytes)]() mutable {
    // Moved into a local, so what the block captured is released when this call ends, however long
    // the task object lives on.
    auto call = std::move(block);
    call(std::move(bytes));
  });
}

// The name is joined to a folder, so a slash or ".." could lead out of it, and a zero byte would
// end the name early in C file calls. "a/b.png" is refused, "a..b.png" passes.
bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

std::string CachedDownload::cacheFileName(std::string_view url) { return md5Hex(url); }

// Blocks the calling thread until the request ends. Nothing comes back on a request error, a
// status outside 200 to 299, or an empty body.
std::optional<std::string> CachedDownload::download(const std::string& url) {
  auto request = platform::net::HttpRequest::make(url);
  request->startSynchronous();
  if (request->error()) {
    platform::log::info(kCachedDownloadTag, "download failed: " + request->error()->message);
    return std::nullopt;
  }
  // An error page is no download: kept, it would be served as the picture until the folder is
  // emptied, since the cache never looks at a file again.
  const int status = request->statusCode();
  if (status < 200 || status > 299) {
    platform::log::info(kCachedDownloadTag, "download answered with status " + std::to_string(status));
    return std::nullopt;
  }
  // Treated as a failure, so that no empty file is stored and later taken for a hit.
  if (request->responseData().empty()) return std::nullopt;
  return request->responseData();
}

// Returns true when a download was queued, false for a cached file or a refused name. The block is
// called in each case, with nothing if the name was refused or the download failed.
bool CachedDownload::cacheQueueDownloadWithSaveName(const std::string& url, std::string_view saveName,
                                                    std::string_view subDir, bool isCurrentQueue, Block block) {
  if (!isPlainFileName(saveName)) {
    platform::log::warning(kCachedDownloadTag, "refused a cache file name that is not a plain file name");
    deliver(std::move(block), std::nullopt);
    return false;
  }
  if (auto cached = AppDirs::localDataInAppSubDir(saveName, subDir)) {
    deliver(std::move(block), std::move(cached));
    return false;
  }
  platform::Path file = AppDirs::localPathInAppSubDir(saveName, subDir);
  // Captures copies of the URL and the path, since the parameters are references and views that
  // may be gone when the operation runs.
  enqueue(isCurrentQueue, [url, file, block = std::move(block)]() mutable {
    std::optional<std::string> bytes = download(url);
    // A failed write costs just the cache: the bytes are still delivered, and the next call
    // downloads again. The atomic write keeps a half-written file from being found as a hit.
    if (bytes && !platform::fs::writeAtomic(file, *bytes)) {
      platform::log::warning(kCachedDownloadTag, "cannot write the cache file " + file.filename().string());
    }
    deliver(std::move(block), std::move(bytes));
  });
  return true;
}

void CachedDownload::cacheQueueDownloadInCurrentQueue(const std::string& url, bool isCurrentQueue, Block block) {
  // Goes past the cache in both directions: no file is looked for and none is written.
  enqueue(isCurrentQueue, [url, block = std::move(block)]() mutable { deliver(std::move(block), download(url)); });
}

platform::Path CachedDownload::urlMD5PathCacheQueueDownloadInAppSubDir(const std::string& urlText,
                                                                       std::string_view subDir, bool isCurrentQueue,
                                                                       Block block) {
  const std::string name = cacheFileName(urlText);
  cacheQueueDownloadWithSaveName(urlText, name, subDir, isCurrentQueue, std::move(block));
  // Returned without waiting, so the file may not exist yet, and does not appear if the download
  // fails.
  return AppDirs::localPathInAppSubDir(name, subDir);
}

platform::Path CachedDownload::urlMD5PathCacheQueueDownloadInAppSubDir(const std::string& urlText,
                                                                       std::string_view subDir, Block block) {
  return urlMD5PathCacheQueueDownloadInAppSubDir(urlText, subDir, false, std::move(block));
}

void CachedDownload::loadImageWithDownloadUrl(const std::shared_ptr<platform::ui::ImageView>& view,
                                              const std::string& url, std::string_view subDir, bool isCurrentQueue) {
  // Held weakly, so a pending download does not keep a closed screen's view alive; the file is
  // cached even if the view is gone.
  std::weak_ptr<platform::ui::ImageView> weak = view;
  urlMD5PathCacheQueueDownloadInAppSubDir(url, subDir, isCurrentQueue, [weak](std::optional<std::string> bytes) {
    auto target = weak.lock();
    if (!target) return;
    // Without bytes the view's picture is cleared, not left as it was.
    target->setImage(bytes ? platform::ui::Image::fromBytes(*bytes) : std::nullopt);
  });
}

void CachedDownload::loadImageWithDownloadUrl(const std::shared_ptr<platform::ui::ImageView>& view,
                                              const std::string& url, bool isCurrentQueue) {
  loadImageWithDownloadUrl(view, url, AppDirs::kImageCacheDir, isCurrentQueue);
}

void CachedDownload::loadImageWithDownloadUrl(const std::shared_ptr<platform::ui::ImageView>& view,
                                              const std::string& url) {
  loadImageWithDownloadUrl(view, url, false);
}

}  // namespace nvx
