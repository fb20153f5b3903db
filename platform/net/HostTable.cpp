/*
 * Validates each route, stores it under its lower-case host and port, and writes the table out as
 * colon-separated entries. Because neither host nor address may contain a colon, each entry splits
 * back into exactly four fields.
 */
#include "platform/net/HostTable.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Process.h"

namespace platform::net {

namespace {

// A host name or an IPv4 address: letters, digits, '-' and '.', nothing that would cut an entry
// ("host:port:address:port") or a header line.
bool isPlainHost(const std::string& name) {
  // The unsigned char parameter matters: std::isalnum is undefined for negative values, which
  // bytes above 127 can be as plain char.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.';
  });
}

}  // namespace

HostTable& HostTable::current() { return Process::current().shared<HostTable>(); }

Status HostTable::route(std::string host, uint16_t port, std::string address, uint16_t toPort) {
  if (!isPlainHost(host)) return Status::error("not a host name: \"" + host + "\"");
  if (!isPlainHost(address)) return Status::error("not an address: \"" + address + "\"");
  if (port == 0 || toPort == 0) return Status::error("a route needs both ports");
  // Host names ignore case, so "Pages.Example" and "pages.example" must share one key.
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[{std::move(host), port}] = {std::move(address), toPort};
  return Status::success();
}

std::vector<std::string> HostTable::connectTo() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> entries;
  for (const auto& [from, to] : routes_) {
    entries.push_back(from.first + ":" + std::to_string(from.second) + ":" + to.first + ":" + std::to_string(to.second));
  }
  return entries;
}

}  // namespace platform::net
