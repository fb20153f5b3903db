/*
 * Loads a picture for the view either from the stored file or by an HTTP request, and drops
 * results that are no longer wanted. setImageUrl first cancels the previous load, then queues the
 * stored bytes or starts a request; both paths end in showBytes. A request's events count only
 * while it is still the one in imageRequest_, and a queued cache delivery only while load_ has not
 * changed. Pending callbacks hold the view weakly, so they do not keep it alive.
 */
#include "app/ui/AsynImageView.h"

#include "core/session/AppDirs.h"
#include "app/ui/CachedDownload.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"

namespace nvx {

namespace {

using platform::net::HttpRequest;

std::shared_ptr<AsynImageView> lockView(const std::weak_ptr<platform::ui::View>& weak) {
  // The static cast holds because the weak pointers passed in come from an AsynImageView's own
  // weak_from_this; a view that is gone gives null.
  return std::static_pointer_cast<AsynImageView>(weak.lock());
}

}  // namespace

AsynImageView::AsynImageView(platform::ui::Rect frame, bool innerCached)
    : ImageView(frame), cached_(innerCached) {}

AsynImageView::~AsynImageView() {
  if (imageRequest_) imageRequest_->cancel();
}

std::shared_ptr<AsynImageView> AsynImageView::create(platform::ui::Rect frame) { return create(frame, true); }

std::shared_ptr<AsynImageView> AsynImageView::create(platform::ui::Rect frame, bool innerCached) {
  return std::make_shared<AsynImageView>(frame, innerCached);
}

void AsynImageView::cancel() {
  // Raised even when no request exists, since a queued cache delivery can be stopped in no other
  // way.
  ++load_;
  if (!imageRequest_) return;
  // The member is emptied before the request is cancelled, so an event raised by the cancelling
  // would no longer match and would be ignored.
  auto request = std::move(imageRequest_);
  imageRequest_.reset();
  request->cancel();
}

void AsynImageView::setImageUrl(std::string_view url) {
  platform::ui::assertMainThread();
  cancel();
  if (url.empty()) return;
  // An address stored through setUrlString counts as the first one too.
  if (!canBeRefreshed_ && !urlString_.empty()) return;
  urlString_ = std::string(url);

  std::weak_ptr<platform::ui::View> weak = weak_from_this();
  if (cached_) {
    // Stored before: shown on the next pass of the loop, as a reply would be, without a request.
    if (auto bytes = AppDirs::localCacheImageData(CachedDownload::cacheFileName(urlString_))) {
      // The load number is captured by value. If it is 1 here and cancel or a new address makes it
      // 2 before the loop runs, the bytes are dropped.
      platform::dispatchMain([weak, load = load_, bytes = std::move(*bytes)] {
        auto self = lockView(weak);
        if (self && self->load_ == load) self->showBytes(bytes);
      });
      return;
    }
  }

  auto request = HttpRequest::make(urlString_);
  // Set before the start, because the handlers ignore a request that is not the view's current
  // one.
  imageRequest_ = request;
  std::weak_ptr<HttpRequest> weakRequest = request;
  platform::dispatchMain([weak, weakRequest] {
    auto self = lockView(weak);
    auto started = weakRequest.lock();
    if (self && started && self->imageRequest_ == started) self->requestStarted(*started);
  });
  // The request belongs to the view; its completions hold the view weakly.
  request->startAsynchronous(
      [weak](HttpRequest& r) {
        if (auto self = lockView(weak)) self->requestFinished(r);
      },
      [weak](HttpRequest& r) {
        if (auto self = lockView(weak)) self->requestFailed(r);
      });
}

void AsynImageView::requestStarted(HttpRequest& request) {
  if (cached_ || imageRequest_.get() != &request) return;
  if (auto delegate = delegate_.lock()) delegate->AsynImageViewDidStart(*this);
}

void AsynImageView::requestFinished(HttpRequest& request) {
  if (imageRequest_.get() != &request) return;
  // Keeps the request alive while its body is still read below. The member is cleared first, so a
  // delegate may set a new address from its callback without losing the new request.
  auto done = std::move(imageRequest_);
  imageRequest_.reset();
  const int status = request.statusCode();
  // Only a picture is kept: a stored body is shown from then on without asking the server again,
  // so a page that is no picture (a proxy's or portal's answer) would stand in for it for good.
  if (cached_ && status >= 200 && status <= 299 && !request.responseData().empty() &&
      platform::ui::Image::fromBytes(request.responseData())) {
    platform::Path file = AppDirs::localCacheImagePath(CachedDownload::cacheFileName(urlString_));
    // A failed write is only logged; the picture is still shown from memory.
    if (!platform::fs::writeAtomic(file, request.responseData())) {
      platform::log::warning("AsynImageView", "cannot store a picture in the cache");
    }
  }
  showBytes(request.responseData());
}

void AsynImageView::requestFailed(HttpRequest& request) {
  if (imageRequest_.get() != &request) return;
  auto done = std::move(imageRequest_);
  imageRequest_.reset();
  if (cached_) {
    // Without a default name the view keeps the picture it has.
    if (!defaultImageName_.empty()) setImage(platform::ui::Image::named(defaultImageName_));
    return;
  }
  if (auto delegate = delegate_.lock()) delegate->AsynImageViewDidFailed(*this);
}

void AsynImageView::showBytes(std::string_view bytes) {
  std::optional<platform::ui::Image> image = platform::ui::Image::fromBytes(bytes);
  if (!cached_) {
    // The delegate is called even when the bytes hold no picture, and then gets an empty optional.
    if (auto delegate = delegate_.lock()) delegate->AsynImageViewDidFinished(*this, image);
    return;
  }
  if (!image && !defaultImageName_.empty()) image = platform::ui::Image::named(defaultImageName_);
  // With neither a decoded picture nor a default one, the current picture stays.
  if (image) setImage(std::move(image));
}

}  // namespace nvx
