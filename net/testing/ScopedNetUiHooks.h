// Test-only: hooks installed for a scope, the ones they replaced put back when it ends.
//
// A request still out when a test ends hides its spinner while the process resets, after the
// test's own objects are gone: hooks that count into a test's members or locals must not
// outlive them.
#pragma once
#include <optional>
#include <utility>

#include "net/NetUiHooks.h"

namespace nvx::testing {

class ScopedNetUiHooks {
 public:
  explicit ScopedNetUiHooks(NetUiHooks hooks) : before_(NetUiHooks::current()) { NetUiHooks::install(std::move(hooks)); }
  ~ScopedNetUiHooks() { restore(); }
  ScopedNetUiHooks(const ScopedNetUiHooks&) = delete;
  ScopedNetUiHooks& operator=(const ScopedNetUiHooks&) = delete;

  void restore() {
    if (!before_) return;
    NetUiHooks::install(std::move(*before_));
    before_.reset();
  }

 private:
  std::optional<NetUiHooks> before_;
};

}  // namespace nvx::testing
