/*
 * Keeps the two base addresses and builds request and page addresses from the first. The
 * constructor fills both from the environment or the default, and the setters can replace them
 * later.
 */
#include "lottery/core/LotteryServerConfig.h"

#include <cstdlib>

#include "platform/foundation/Process.h"

namespace nvx::lottery {

// A variable set to an empty text counts as unset. Going through the setters trims these values
// too.
LotteryServerConfig::LotteryServerConfig() {
  const char* value = std::getenv(kLotteryApiEnv);
  setBase(value && *value ? value : kDefaultLotteryApi);
  const char* older = std::getenv(kOlderApiEnv);
  setOlderBase(older && *older ? older : kDefaultLotteryApi);
}

LotteryServerConfig& LotteryServerConfig::current() {
  return platform::Process::current().shared<LotteryServerConfig>();
}

namespace {
// Drops all trailing slashes, so "h//" becomes "h".
std::string withoutTrailingSlash(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}
}  // namespace

void LotteryServerConfig::setBase(std::string base) { base_ = withoutTrailingSlash(std::move(base)); }

void LotteryServerConfig::setOlderBase(std::string base) { olderBase_ = withoutTrailingSlash(std::move(base)); }

std::string LotteryServerConfig::host() const {
  std::string host = base_;
  if (auto scheme = host.find("://"); scheme != std::string::npos) host = host.substr(scheme + 3);
  if (auto slash = host.rfind('/'); slash != std::string::npos) host = host.substr(slash + 1);
  return host;
}

// Joins without adding a separator, so it relies on the trimmed base and on a path that begins
// with "/".
std::string LotteryServerConfig::address(LotteryPath path) const {
  return base_ + std::string(LotteryCatalogue::pathText(path));
}

std::string LotteryServerConfig::pageAddress(std::string_view pathAndQuery) const {
  return "https://" + host() + std::string(pathAndQuery);
}

std::string LotteryServerConfig::addressFor(int code) const {
  auto info = LotteryCatalogue::find(code);
  // The test of info comes first, so an unknown code falls to Service.
  return address(info && info->path == LotteryPath::IosService ? LotteryPath::IosService : LotteryPath::Service);
}

}  // namespace nvx::lottery
