// The home subsystem's look-and-feel requests to the main API: the advert list of the home
// banner, the current theme and the launch picture. Each hands one Reply, once, on the main loop.
#pragma once
#include <memory>
#include <optional>

#include "core/models/HomePicEntity.h"
#include "core/models/ThemeEntity.h"
#include "net/Reply.h"
#include "platform/foundation/Json.h"

namespace nvx {

class HomeThemeOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  // The adverts of a "0000" reply whose retData is a list with entries; an empty list or another
  // shape cannot be used (a failed reply).
  using AdvertsCompletion = ReplyCallback<platform::Json>;
  // The record of a "0000" reply whose retData is an object; anything else (a list of records
  // included: the callers act on a single one only) cannot be used.
  using ThemeCompletion = ReplyCallback<std::shared_ptr<ThemeEntity>>;
  using HomePicCompletion = ReplyCallback<std::shared_ptr<HomePicEntity>>;

  static constexpr double kAdvertTimeoutSeconds = 5;

  // GET "<base>getAdverTisement.json?uid=..&vercode=..", 5 s time-out. The caller reads the
  // envelope itself: an expired login is refused as any other code, and nothing is shown for it.
  static void getAdverTisement(AdvertsCompletion completion);
  // GET "<base>getMobileTheme.json?uid=..&vercode=..&resulation=<height_width>".
  static void getMobileThemeWithBlock(ThemeCompletion completion);
  // GET "<base>getMobilehomePic.json?uid=..&vercode=..&resulation=<height_width>".
  static void getMobilehomePicWithBlock(HomePicCompletion completion);
};

}  // namespace nvx
