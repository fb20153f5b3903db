// Test-only: the outlet map against the main-API stand-in and the directions stand-in on
// loopback, with the application's window and navigation stack and a simulated position.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/testing/TestScreenServices.h"
#include "core/session/User.h"
#include "core/shell/ScreenRegistry.h"
#include "net/RequestHook.h"
#include "net/ServerConfig.h"
#include "platform/device/Location.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetConfig.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/Settle.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "records/MapRoute.h"
#include "standin/DirectionsStandin.h"
#include "standin/HttpStandin.h"
#include "standin/MainApiStandin.h"
#include "standin/TestCertificates.h"
#include "standin/mainapi/OutletRoutes.h"

namespace nvx::testing {

class OutletTestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::net::NetConfig::current().useLoopbackNetwork();
    auto settings = standin::MainApiStandin::Settings::fromProjectFiles();
    ASSERT_TRUE(settings.isOk()) << settings.error();
    server = std::make_unique<standin::MainApiStandin>(settings.value());
    ASSERT_TRUE(server->start().isOk());
    ServerConfig::current().setMainApiBase(server->apiBaseAddress());
    RequestHook::install();
    // The directions service is asked over HTTPS: a stand-in of its own certificates, trusted.
    auto certificates = standin::TestCertificates::create(platform::Sandbox::tmp() / "directions-tls", "directions");
    ASSERT_TRUE(certificates.isOk()) << certificates.error();
    platform::net::HttpRequest::setCaFile(certificates->caCertFile);
    directions = std::make_unique<standin::DirectionsStandin>(certificates.value());
    ASSERT_TRUE(directions->start().isOk());
    MapRouteConfig::current().setHost(directions->host());
    platform::LocationSimulator::setRegions(platform::LocationSimulator::sampleRegions());
    services = std::make_shared<TestScreenServices>();
    TestScreenServices::install(services);
  }

  void TearDown() override {
    platform::ui::AlertView::dismissAll();
    if (server) server->stop();
    if (directions) directions->stop();
    AppServices::install(nullptr);
  }

  static bool pump(const std::function<bool()>& pred, double virtualSeconds = 30.0) {
    return platform::testing::pumpUntil(pred, virtualSeconds, &standin::HttpStandin::heldAnywhere);
  }
  // Every request the client has sent is answered and its reply handled (but those a stand-in
  // keeps back on purpose), and nothing more is ready. Virtual time stands still meanwhile.
  static bool repliesIn() {
    return platform::testing::settleIo(platform::testing::kHangGuard, &standin::HttpStandin::heldAnywhere);
  }
  // Lets replies in flight arrive and the screens settle (2 s of virtual time), and what they ask
  // for meanwhile be answered.
  static void settle(double seconds = 2) {
    repliesIn();
    platform::RunLoop::main().advance(seconds);
    repliesIn();
  }

  size_t calls(std::string_view method) const {
    size_t n = 0;
    for (const auto& v : server->verdicts()) n += v.method == method;
    return n;
  }
  std::vector<standin::HttpStandin::Request> requestsTo(std::string_view method) const {
    std::vector<standin::HttpStandin::Request> out;
    for (const auto& r : server->http().requests()) {
      if (r.path.find(std::string(method)) != std::string::npos) out.push_back(r);
    }
    return out;
  }
  static std::string queryValue(const standin::HttpStandin::Request& r, std::string_view key) {
    for (const auto& [k, v] : r.queryFields) {
      if (k == key) return v;
    }
    return {};
  }

  platform::ui::Inspector inspector() const { return platform::ui::Inspector(services->mainWindow); }
  std::shared_ptr<platform::ui::ViewController> top() const { return services->navigation->topViewController(); }
  std::optional<std::string> prompt() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) return hud->label();
    }
    return std::nullopt;
  }
  standin::OutletState& outletState() { return server->feature<standin::OutletState>(); }

  std::unique_ptr<standin::MainApiStandin> server;
  std::unique_ptr<standin::DirectionsStandin> directions;
  std::shared_ptr<TestScreenServices> services;
};

}  // namespace nvx::testing
