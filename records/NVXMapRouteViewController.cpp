/*
 * Shows one outlet on a map and, on request, the route to it. viewDidLoad builds the map and the
 * route button, and showRoute passes the outlet's coordinate to the map, which fetches and draws
 * the line. The outlet should be set before the view loads, as the title is taken from it there.
 */
#include "records/NVXMapRouteViewController.h"

#include "app/ui/ButtonCreater.h"
#include "platform/device/Device.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace ui = platform::ui;

std::shared_ptr<NVXMapRouteViewController> NVXMapRouteViewController::create() {
  return std::make_shared<NVXMapRouteViewController>();
}

void NVXMapRouteViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  routeIsLoad_ = false;
  if (outLetsToShow_) setTitle(outLetsToShow_->snameShort);
  const auto& screen = platform::Device::screen().bounds;
  NVXMap_ = NVXMapView::initWithFrame(ui::Rect{0, 0, screen.width, screen.height - kBarsHeight}, false, false);
  NVXMap_->currentLocation();
  auto self = platform::sharedSelf(this);
  // The map gets a weak pointer because this screen owns it, and a strong one back would keep both
  // alive forever.
  NVXMap_->setMapDelegate(std::weak_ptr<NVXMapViewDelegate>(self));
  view()->addSubview(NVXMap_);
  std::weak_ptr<NVXMapRouteViewController> weak = self;
  auto routeButton = ButtonCreater::barButtonWithText(kRouteButton);
  routeButton->addTarget(this, ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto s = weak.lock()) s->showRoute();
  });
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(routeButton));
  // The outlet shows at once, also before the first position report.
  if (outLetsToShow_) NVXMap_->setSingleOutletsMessage(outLetsToShow_);
}

void NVXMapRouteViewController::showRoute() {
  // Without an outlet the flag stays false, so a later tap can still ask.
  if (routeIsLoad_ || !outLetsToShow_) return;
  // Set before the request starts, so a second tap during the wait does not send another.
  routeIsLoad_ = true;
  NVXMap_->showRouteFromOriginTo(outLetsToShow_->coordinate(), *this);
}

// Before reporting a fix or a closed location alert, the map clears its pins and redraws its
// stored list, which this screen does not fill. Adding the outlet here brings its pin back,
// whether or not the position was found.
void NVXMapRouteViewController::mapViewOrigin(NVXMapView&, const std::optional<platform::Location>&, float, bool) {
  if (outLetsToShow_) NVXMap_->setSingleOutletsMessage(outLetsToShow_);
}

}  // namespace nvx
