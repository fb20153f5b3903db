// Test-only: the movie screens a user browses (home, city chooser, film page) in the application's
// window and navigation stack, against the main-API stand-in's movie fixtures, on the virtual
// clock, driven through the Inspector.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "movie/CinemaCitiesViewController.h"
#include "movie/MovieCityStore.h"
#include "movie/MovieScreens.h"
#include "movie/testing/MovieTestFixture.h"
#include "platform/device/Location.h"
#include "platform/device/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"

namespace nvx::testing {

class MovieBrowseFixture : public MovieTestFixture {
 protected:
  // The phone's position unless a test moves it: central Beijing.
  static constexpr platform::Coordinate kBeijing{39.9042, 116.4074};

  void SetUp() override {
    MovieTestFixture::SetUp();
    movie::registerScreens();
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    platform::LocationSimulator::setRegions(platform::LocationSimulator::sampleRegions());
    platform::LocationSimulator::fix(kBeijing);
  }
  void TearDown() override {
    platform::ui::AlertView::dismissAll();
    MovieTestFixture::TearDown();
  }

  platform::ui::Inspector inspector() const { return platform::ui::Inspector(services->mainWindow); }
  std::shared_ptr<platform::ui::ViewController> top() const { return services->navigation->topViewController(); }
  // The screen presented over the application's stack (the chooser's own navigation's top).
  std::shared_ptr<CinemaCitiesViewController> chooser() const {
    auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(
        services->navigation->presentedViewController());
    return presented ? std::dynamic_pointer_cast<CinemaCitiesViewController>(presented->topViewController()) : nullptr;
  }
  // Runs the loop (replies arrive, the virtual clock passes seconds) until pred holds.
  bool settleUntil(const std::function<bool()>& pred, double seconds = 0.5) {
    return await([&] {
      platform::RunLoop::main().runUntilIdle();
      platform::RunLoop::main().advance(seconds);
      return pred();
    });
  }
  static void settle(double seconds = 1.0) {
    platform::RunLoop::main().runUntilIdle();
    if (seconds > 0) platform::RunLoop::main().advance(seconds);
  }
  std::optional<std::string> prompt() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) return hud->label();
    }
    return std::nullopt;
  }
  static std::shared_ptr<platform::ui::AlertView> alert() { return platform::ui::AlertView::top(); }
  // The stand-in's city, by id, as a model.
  FilmCityEntity fixtureCity(const std::string& cityId) {
    auto state = standinState<standin::MovieState>();
    for (const auto& city : state->cities["cityList"]) {
      if (city.value("cityId", std::string()) == cityId) return FilmCityEntity::initWithJson(city);
    }
    return {};
  }
  size_t queriesOf(std::string_view method) {
    auto state = standinState<standin::MovieState>();
    size_t n = 0;
    for (const auto& q : state->queries) n += q.method == method;
    return n;
  }
};

}  // namespace nvx::testing
