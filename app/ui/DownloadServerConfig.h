// Where the service's download server lives: the host (with a port when it is not 443) that serves
// the static pages under "/nvxmbl/html/" (the wallet agreement, fee scales, the transfer and
// remittance agreements and descriptions) over HTTPS, verified: pages whose content binds the
// user (agreements of money services) are never taken from an unauthenticated connection. Read from
// the environment when first asked for: NVX_DOWNLOAD_HOST (default "127.0.0.1"). Tests and the
// simulator set it before the first page is opened.
#pragma once
#include <string>

namespace platform {
class Process;
}

namespace nvx {

class DownloadServerConfig {
 public:
  static constexpr const char* kHostEnv = "NVX_DOWNLOAD_HOST";
  static constexpr const char* kDefaultHost = "127.0.0.1";

  static DownloadServerConfig& current();

  const std::string& host() const { return host_; }
  void setHost(std::string host) { host_ = std::move(host); }
  // "https://" followed by the host and the path as given: the one way to the server's pages.
  std::string securePageUrl(const std::string& path) const { return "https://" + host_ + path; }

  DownloadServerConfig(const DownloadServerConfig&) = delete;
  DownloadServerConfig& operator=(const DownloadServerConfig&) = delete;

 private:
  friend class platform::Process;
  DownloadServerConfig();

  std::string host_;
};

}  // namespace nvx
