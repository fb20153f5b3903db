// One outlet on a map, titled with its short name, and "查看路线": the route from the user's
// position to the outlet, asked once per visit (whatever came of it) and drawn as a line. Each
// report of the map shows the outlet's pin again, centred. The movie tickets open it for a cinema.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "records/NVXMapView.h"
#include "records/Outlets.h"

namespace nvx {

class NVXMapRouteViewController : public NVXViewController, public NVXMapViewDelegate {
 public:
  static constexpr const char* kClassName = "NVXMapRouteViewController";
  static constexpr const char* kRouteButton = "查看路线";

  static std::shared_ptr<NVXMapRouteViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::shared_ptr<Outlets>& outLetsToShow() const { return outLetsToShow_; }
  void setOutLetsToShow(std::shared_ptr<Outlets> outlets) { outLetsToShow_ = std::move(outlets); }
  void showRoute();
  bool routeIsLoad() const { return routeIsLoad_; }
  const std::shared_ptr<NVXMapView>& mapView() const { return NVXMap_; }

  void mapViewOpenOutlets(NVXMapView&, const std::shared_ptr<Outlets>&) override {}
  void mapViewOrigin(NVXMapView& mapView, const std::optional<platform::Location>& origin, float compassAngle,
                     bool success) override;

 private:
  std::shared_ptr<Outlets> outLetsToShow_;
  std::shared_ptr<NVXMapView> NVXMap_;
  bool routeIsLoad_ = false;
};

}  // namespace nvx
