// Test-only: the traffic fines' operations and screens against the main-API stand-in on loopback
// (its traffic routes) and, for the payments, the simulated Wi-Fi reader box, in the
// application's window and navigation stack, as a user drives them through the Inspector.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/ui/NVXViewController.h"
#include "core/session/User.h"
#include "net/BaseService.h"
#include "net/Reply.h"
#include "pay/PayScreens.h"
#include "pay/testing/PayStandinTest.h"
#include "platform/foundation/RunLoop.h"
#include "standin/mainapi/TrafficRoutes.h"
#include "traffic/TrafficScreens.h"

namespace nvx::testing {

class TrafficTestFixture : public PayStandinTest {
 protected:
  static constexpr std::string_view kLogin = standin::fixture::kLoginName;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startStandin(false));
    pay::registerScreens();
    traffic::registerScreens();
    // The pay screens' own receipt would stand in place of the recording one.
    recordReceipts();
    User::currentUser().setCustlev("1");
  }

  // What one operation handed its caller, and how often.
  template <class T>
  struct Received {
    std::optional<Reply<T>> reply;
    int calls = 0;
  };
  // A callback that records into received (which outlives the wait).
  template <class T>
  static ReplyCallback<T> into(const std::shared_ptr<Received<T>>& received) {
    return [received](Reply<T> reply) {
      ++received->calls;
      received->reply.emplace(std::move(reply));
    };
  }
  // Runs an operation and waits for its reply (real time for the stand-in, the virtual clock held).
  template <class T>
  std::shared_ptr<Received<T>> run(const std::function<void(ReplyCallback<T>)>& operation) {
    auto received = std::make_shared<Received<T>>();
    operation(into(received));
    EXPECT_TRUE(await([&] { return received->reply.has_value(); })) << callLog();
    return received;
  }

  // The box on the network and a screen's reader gate passed: the reader's terminal signed in,
  // so that the bill inquiries and commits are signed.
  void signInReader() {
    ASSERT_NO_FATAL_FAILURE(passReaderGate(std::make_shared<NVXViewController>()));
  }

  // Waits until the stand-in has answered a call to method count times in all.
  bool awaitCalls(std::string_view method, size_t count) {
    return await([&] { return calls(method) >= count; });
  }
  // A copy of the stand-in's traffic state (its calls, cars, addresses, orders).
  standin::TrafficState traffic() const {
    auto lock = server->lock();
    return server->feature<standin::TrafficState>();
  }
  // Changes the stand-in's traffic state (seeding cars or addresses) under its lock.
  void withTraffic(const std::function<void(standin::TrafficState&)>& change) {
    auto lock = server->lock();
    change(server->feature<standin::TrafficState>());
  }
  // "uid=..&vercode=..", as addresses carry the identity.
  static std::string identity() { return "uid=" + BaseService::uid() + "&vercode=" + BaseService::vercode(); }

};

}  // namespace nvx::testing
