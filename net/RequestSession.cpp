/*
 * Copies the session values out of User and the configuration into a RequestSession and keeps the
 * newest copy for other threads. capture() runs on the main thread, publishes an immutable
 * snapshot under a mutex and returns its own copy; latest() reads that snapshot from any thread.
 * forRequestStart() chooses between them by the current thread.
 */
#include "net/RequestSession.h"

#include <memory>
#include <mutex>

#include "core/shell/MainThread.h"
#include "net/BaseService.h"
#include "net/ServerConfig.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"

namespace nvx {

namespace {

// The latest capture, shared with workers under a lock (fresh after a test reset).
struct LatestSession {
  std::mutex mutex;
  std::shared_ptr<const RequestSession> session;
};

LatestSession& latestState() { return platform::Process::current().shared<LatestSession>(); }

}  // namespace

RequestSession RequestSession::capture() {
  assertMainThread("RequestSession::capture");
  const User& user = User::currentUser();
  RequestSession s;
  s.mainApiBase = ServerConfig::current().mainApiBase();
  s.uid = BaseService::uid();
  s.vercode = BaseService::vercode();
  s.userToken = user.userToken();
  s.loginName = user.loginName();
  s.psamId = user.psamId();
  s.psamNo = user.psamNo();
  s.custlev = user.custlev();
  s.userId = user.userId();
  s.walletPan = user.pan();
  s.giftPan = user.giftno();
  // The key travels with the id of its terminal; this line relies on psamMAC() being set whenever
  // currentMac() gives a key.
  if (auto mac = user.currentMac()) s.readerMac = TerminalKey{user.psamMAC()->terminalId, SecretText(*mac)};
  s.virtualMac = SecretText(user.currentVMac());
  LatestSession& latest = latestState();
  auto shared = std::make_shared<const RequestSession>(s);
  std::lock_guard<std::mutex> lock(latest.mutex);
  latest.session = std::move(shared);
  return s;
}

RequestSession RequestSession::latest() {
  LatestSession& latest = latestState();
  std::shared_ptr<const RequestSession> session;
  {
    std::lock_guard<std::mutex> lock(latest.mutex);
    // Only the pointer is copied under the lock; it keeps the snapshot alive if a capture replaces
    // it meanwhile.
    session = latest.session;
  }
  return session ? *session : RequestSession();
}

RequestSession RequestSession::forRequestStart() {
  return platform::RunLoop::main().isMainThread() ? capture() : latest();
}

}  // namespace nvx
