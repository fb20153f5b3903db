/*
 * Fetches the service cities once, when the view loads, and lets the user pick one. The choice is
 * kept in the user defaults as the city's text, while the delegate is given the city's value. The
 * class holds no selection of its own: cellForRow compares each city with the stored text, so a
 * pick is stored first and the table reloaded after it.
 */
#include "traffic/TVCityListViewController.h"

#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TrafficTexts.h"

namespace nvx {

using platform::ui::Rect;

TVCityListViewController::~TVCityListViewController() {
  if (request_) request_->cancelRequest();
}

void TVCityListViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  auto self = platform::sharedSelf(this);
  const auto& screen = platform::Device::screen().bounds;
  tableView_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - kBarsHeight});
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  auto weak = platform::weakSelf(this);
  // The progress display goes on the navigation controller's view, so the reply has to hide it
  // there and not on the list's own view.
  if (auto navigation = navigationController()) platform::ui::Hud::showOn(*navigation->view(), true, *this);
  request_ = TrafficOperations::getServiceCities([weak](Reply<std::vector<FineServiceCity>> reply) {
    auto list = weak.lock();
    if (!list) return;
    list->request_.reset();
    // Hidden before the result is looked at, so success and failure both clear it.
    if (auto navigation = list->navigationController()) platform::ui::Hud::hideAll(*navigation->view(), true);
    if (reply.isOk()) {
      list->cities_ = reply.data();
      list->tableView_->reloadData();
    } else if (reply.shouldPrompt()) {
      list->showPrompt(traffic::failureText(reply, "NetworkConnectionFailed"));
    }
  });
}

int TVCityListViewController::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(cities_.size()); }

std::shared_ptr<platform::ui::TableViewCell> TVCityListViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  // A row outside the list gives a blank cell instead of a read past the end of cities_.
  if (path.row < 0 || path.row >= static_cast<int>(cities_.size())) return cell;
  const std::string& text = cities_[path.row].text;
  cell->textLabel()->setText(text);
  // The match is by text alone: cities with the same text would all be ticked, and none is when
  // the stored text is not in the list.
  if (platform::UserDefaults::standard().string(kSelectedCityKey) == text) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::Checkmark);
  }
  return cell;
}

std::optional<double> TVCityListViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 50.0;
}

void TVCityListViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, false);
  if (path.row < 0 || path.row >= static_cast<int>(cities_.size())) return;
  // A copy, so the value handed to the delegate does not depend on cities_ staying unchanged.
  const FineServiceCity city = cities_[path.row];
  platform::UserDefaults::standard().set(kSelectedCityKey, city.text);
  tableView_->reloadData();
  // The screen closes only if the delegate still exists; otherwise the choice is stored and ticked
  // and the list stays open.
  if (auto delegate = delegate_.lock()) {
    delegate->from(*this, city.value);
    if (auto navigation = navigationController()) navigation->pop(true);
  }
}

}  // namespace nvx
