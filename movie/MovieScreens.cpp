/*
 * Makes the movie feature known to two registries: the statistics map, which ties a screen's class
 * name to a step code, and the screen registry, which holds the screen classes themselves. A
 * single call from the client does both, steps first.
 */
#include "movie/MovieScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "movie/CinemaPriceViewController.h"
#include "movie/CinemaViewController.h"
#include "movie/MyTicketsViewController.h"
#include "movie/SelectCinemaViewController.h"
#include "movie/SelectSeatViewController.h"
#include "net/DataStatisticsMap.h"

namespace nvx::movie {

namespace {

void registerSteps() {
  // The keys are plain text, so the compiler does not notice when a class is renamed; its row must
  // be changed by hand. Two of the pay screens share "N9", so the step does not tell them apart.
  // The rows cover more screens than are registered below.
  DataStatisticsMap::registerRows("B00014", {{"CinemaViewController", "N1"},
                                             {"MovieTableViewController", "N2"},
                                             {"CinemaCitiesViewController", "N11"},
                                             {"DetailMovieViewController", "N5"},
                                             {"SelectCinemaViewController", "N7"},
                                             {"SelectPlayTimeViewController", "N6"},
                                             {"SelectSeatViewController", "N8"},
                                             {"BillViewController", "2"},
                                             {"CinemaPriceViewController", "N3"},
                                             {"MyTicketsViewController", "N4"},
                                             {"SwipeViewController23", "N9"},
                                             {"NVXMultPayViewController23", "N9"},
                                             {"SwipeResultViewController23", "N10"}});
}

}  // namespace

void registerScreens() {
  registerSteps();
  registerScreen<CinemaViewController>();
  registerScreen<SelectCinemaViewController>();
  registerScreen<CinemaPriceViewController>();
  registerScreen<MyTicketsViewController>();
  registerScreen<SelectSeatViewController>();
}

}  // namespace nvx::movie
