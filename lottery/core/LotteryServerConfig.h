// Where the lottery server lives: its base address with scheme (HTTPS in the product), read from
// the environment when first asked for: NVX_LOTTERY_API (default "https://127.0.0.1"; a trailing
// "/" is dropped, since the request paths begin with one). The older lottery interface (the XML
// login of the picking screens, the bank top-up page) has its own host: NVX_LOTTERY_OLDER_API,
// HTTPS as well (same default); its requests carry a password, so it is never plain HTTP. Tests and the simulator set it before
// the first request. HTTPS peers are verified against the client's CA setting, as for every
// server.
#pragma once
#include <string>
#include <string_view>

#include "lottery/core/LotteryCatalogue.h"

namespace platform {
class Process;
}

namespace nvx::lottery {

class LotteryServerConfig {
 public:
  static constexpr const char* kLotteryApiEnv = "NVX_LOTTERY_API";
  static constexpr const char* kDefaultLotteryApi = "https://127.0.0.1";
  static constexpr const char* kOlderApiEnv = "NVX_LOTTERY_OLDER_API";

  static LotteryServerConfig& current();

  // The base address, without a trailing "/".
  const std::string& base() const { return base_; }
  void setBase(std::string base);
  // The last path component of the base: its host (and port) when the base has no path.
  std::string host() const;
  // The base followed by the path: "%@/360/service", "%@/360/iosService".
  std::string address(LotteryPath path) const;
  // The address of the message with this code (the query path for codes it does not know).
  std::string addressFor(int code) const;
  // A page of the server opened in the system browser: always over https, on host() (port kept),
  // "https://<host>/360/iosWeb?go=buy&uid=..." for the path "/360/iosWeb?go=buy&uid=...".
  std::string pageAddress(std::string_view pathAndQuery) const;
  // The older interface's base address, without a trailing "/".
  const std::string& olderBase() const { return olderBase_; }
  void setOlderBase(std::string base);

  LotteryServerConfig(const LotteryServerConfig&) = delete;
  LotteryServerConfig& operator=(const LotteryServerConfig&) = delete;

 private:
  friend class platform::Process;
  LotteryServerConfig();

  std::string base_;
  std::string olderBase_;
};

}  // namespace nvx::lottery
