// The movie feature's cinemas tab: the cinema choice for any film in the chosen city, under the
// city title that opens the city chooser and above the tool bar; a cinema opens its own page with
// its films. Back returns to the movie home.
#pragma once
#include <memory>
#include <string>

#include "movie/CinemaCitiesViewController.h"
#include "movie/CustomToolBar.h"
#include "movie/NavigationTitleView.h"
#include "movie/SelectCinemaViewController.h"

namespace nvx {

class CinemaPriceViewController : public SelectCinemaViewController, public CinemaCitiesDelegate {
 public:
  static constexpr const char* kClassName = "CinemaPriceViewController";
  static constexpr const char* kTitlePrefix = "选择影院-";
  static constexpr const char* kNetworkErrorMessage = "Network isnt connected.Please check.";

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void backButtonPressed() override;
  void citySelected(const FilmCityEntity& city) override;
  void chooseCity();
  // A hot city's name; another "选择影院-" and its name without "市".
  static std::string cityTitle(const FilmCityEntity& city);

  const std::shared_ptr<NavigationTitleView>& nav() const { return nav_; }
  const std::shared_ptr<CustomToolBar>& ypToolBar() const { return ypToolBar_; }

 protected:
  platform::ui::Rect tablesFrame() override;
  std::string filmFilter() const override { return {}; }
  void cinemaChosen(const CinemaInfoEntity& cinema) override;

 private:
  std::shared_ptr<NavigationTitleView> nav_;
  std::shared_ptr<CustomToolBar> ypToolBar_;
};

}  // namespace nvx
