// Test-only: the movie screens as a user drives them, against the main-API stand-in with its movie
// fixtures, the movie partner's seat pages and the simulated Wi-Fi reader box, with the real
// multi-pay screen and a receipt page that records what it was given.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/shell/ScreenRegistry.h"
#include "movie/MovieModels.h"
#include "movie/SelectSeatViewController.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/PaymentOrder.h"
#include "pay/testing/PayStandinTest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/HangGuard.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "standin/MoviePartner.h"
#include "standin/PageStandin.h"
#include "standin/mainapi/BillsRoutes.h"
#include "standin/mainapi/MovieRoutes.h"
#include "standin/mainapi/PayRoutes.h"

namespace nvx::testing {

class MovieScreenFixture : public PayStandinTest {
 protected:
  // The screen the seat screen is pushed on.
  class ShowTimesScreen : public NVXViewController {
   public:
    std::string className() const override { return "SelectPlayTimeViewController"; }
  };

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startStandin(false));
    MovieModels::registerArchiveClasses();
    pages = std::make_unique<standin::PageStandin>();
    ASSERT_TRUE(pages->start().isOk());
    partner = std::make_unique<standin::MoviePartner>(*pages, *server);
    {
      auto hold = server->lock();
      server->feature<standin::BillsState>().requireInquiry = true;
    }
    registerScreen<NVXMultPayViewController>();
    // The bill inquiry is signed with the wallet's virtual terminal, signed in from the show times.
    showTimes = std::make_shared<ShowTimesScreen>();
    services->navigation->push(showTimes, false);
    ASSERT_NO_FATAL_FAILURE(signInWallet(showTimes));
  }

  void TearDown() override {
    if (pages) pages->stop();
    PayStandinTest::TearDown();
  }

  platform::ui::Inspector inspector() const { return platform::ui::Inspector(services->mainWindow); }
  std::shared_ptr<platform::ui::ViewController> top() const { return services->navigation->topViewController(); }

  // Runs the loop and waits for the servers' replies until pred holds.
  static bool awaitScreen(const std::function<bool()>& pred) {
    return platform::RunLoop::main().drainIoUntil(
        [&] {
          platform::RunLoop::main().runUntilIdle();
          return pred();
        },
        platform::testing::kHangGuard);
  }

  // The seat screen of a fixture show, pushed above the show times (pushed first when needed), with
  // the seat page shown.
  std::shared_ptr<SelectSeatViewController> openSeats(const std::string& showId = "S3001") {
    FilmTicketInfoEntity show;
    CinemaInfoEntity cinema;
    {
      auto hold = server->lock();
      auto& state = server->feature<standin::MovieState>();
      show = FilmTicketInfoEntity::initWithJson(*state.show(showId));
      for (const auto& c : state.cinemas) {
        if (c.value("cinemaId", std::string()) == show.cinemaId) cinema = CinemaInfoEntity::initWithJson(c);
      }
    }
    auto screen = std::make_shared<SelectSeatViewController>();
    screen->setTicketInfo(show);
    screen->setCinemaInfo(cinema);
    services->navigation->push(screen, false);
    platform::RunLoop::main().advance(SelectSeatViewController::kLoadDelaySeconds);
    return screen;
  }
  // The box on the network and the reader gate passed on the show times: the terminal signed in,
  // its keys held. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void passReaderGate() {
    ASSERT_TRUE(box->start().isOk());
    services->makeHub();
    ASSERT_TRUE(pump([&] { return services->hub->isTaviPresent(); }, 10.0));
    auto answers = std::make_shared<std::vector<bool>>();
    showTimes->swiperValid([answers](bool ready) { answers->push_back(ready); });
    ASSERT_TRUE(pump([&] { return !answers->empty(); }));
    ASSERT_EQ(*answers, std::vector<bool>{true});
    platform::RunLoop::main().advance(1);
  }
  bool pageShown(const SelectSeatViewController& screen, std::string_view path) {
    return awaitScreen([&] {
      return screen.seatWeb() && screen.seatWeb()->hasPage() && !screen.seatWeb()->isLoading() &&
             screen.seatWeb()->pageUrl().find(path) != std::string::npos;
    });
  }
  // Seats picked on the partner's page and the order page shown. Callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  void reachOrderPage(const SelectSeatViewController& screen, std::string_view seats = standin::MoviePartner::kTwoSeats) {
    ASSERT_TRUE(pageShown(screen, standin::MoviePartner::kSeatPath));
    auto followed = inspector().followLink(seats);
    ASSERT_TRUE(followed.isOk()) << followed.message() << "\n" << inspector().render() << screen.seatWeb()->pageText();
    ASSERT_TRUE(pageShown(screen, standin::MoviePartner::kPickPath));
    ASSERT_TRUE(inspector().followLink(standin::MoviePartner::kSubmit).isOk());
    ASSERT_TRUE(pageShown(screen, standin::MoviePartner::kOrderPath));
  }

  // The caller's own pairs of the last query of a method, as the stand-in received them.
  std::optional<std::string> lastPairs(std::string_view method) {
    auto hold = server->lock();
    return server->feature<standin::MovieState>().lastPairs(method);
  }
  bool indicatorUp() const { return !platform::ui::Hud::on(*services->mainWindow).empty(); }
  std::optional<std::string> prompt() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Text) return hud->label();
    }
    return std::nullopt;
  }

  std::unique_ptr<standin::PageStandin> pages;
  std::unique_ptr<standin::MoviePartner> partner;
  std::shared_ptr<ShowTimesScreen> showTimes;
};

}  // namespace nvx::testing
