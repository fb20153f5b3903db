/*
 * Fills both tables of the short chooser and turns a tapped row into a reported city. Loading
 * starts one query whose names serve the search alone; the GPS and key city rows never wait for
 * it. Both tables share these data source methods, which tell them apart by address, and the row
 * count, height, cell and selection methods must agree on the placeholder row and the closing
 * "more" row.
 */
#include "records/CityListViewController.h"

#include "net/RequestSession.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "records/OutletOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace ui = platform::ui;

namespace {
// Height of the single blank row that stands for a search without a match.
constexpr double kEmptyRowHeight = 140;
}

std::shared_ptr<CityListViewController> CityListViewController::create() {
  return std::make_shared<CityListViewController>();
}

std::vector<std::string> CityListViewController::keyCities() { return {"北京", "上海", "南京", "成都"}; }

void CityListViewController::viewDidLoad() {
  // The tables must exist before the query starts, since its completion may reload the search
  // table.
  CityChooserBase::viewDidLoad();
  getAllCity();
}

void CityListViewController::getAllCity() {
  auto weak = platform::weakSelf(this);
  // Shared by the worker, which fills it, and the completion, which reads it; it stays empty if
  // the worker delivers nothing.
  auto result = std::make_shared<std::optional<Reply<std::vector<std::string>>>>();
  const RequestSession session = RequestSession::capture();
  // Waited for on a worker behind the blocking spinner: the main loop never stops for it.
  showSpinnerInView(
      view(), [session, result] { *result = OutletOperations::getCityNamesSynchronously(session); },
      [weak, result] {
        // The screen may be gone by the time the reply is in; the result is then dropped.
        auto self = weak.lock();
        if (!self) return;
        // A failed reply leaves the names as they were, so after a first failure a search finds
        // nothing.
        if (*result && (*result)->isOk()) self->cityNames_ = std::move(**result).data();
        // A search made before the names came found none of them, so it is run again on the
        // remembered text.
        if (self->searchTable_ && !self->searchText_.empty()) {
          self->search(self->searchText_);
          self->searchTable_->reloadData();
        }
      });
}

std::vector<std::string> CityListViewController::startingWith(const std::vector<std::string>& cities,
                                                              const std::string& text) {
  // "北京市" is cut to "北京", which finds 北京 and 北京西 but not 北海. A single character is used whole, and
  // an empty text matches every name.
  const std::string key = platform::u16substr(text, 0, 2);
  std::vector<std::string> out;
  for (const auto& name : cities) {
    // Searching backwards from position 0 tests the start of the name only, without scanning the
    // rest.
    if (name.rfind(key, 0) == 0) out.push_back(name);
  }
  return out;
}

std::string CityListViewController::gpsCity() const {
  if (!GPSCity_.empty()) return GPSCity_;
  return platform::UserDefaults::standard().string("GPS_CITY").value_or("");
}

void CityListViewController::search(const std::string& text) { foundCities_ = startingWith(cityNames_, text); }

std::optional<int> CityListViewController::numberOfSections(ui::TableView& table) {
  return &table == searchTable_.get() ? 1 : 2;
}

std::optional<std::string> CityListViewController::titleForHeader(ui::TableView& table, int section) {
  if (&table == searchTable_.get()) return std::nullopt;
  return section == 0 ? kGpsSection : kKeySection;
}

int CityListViewController::numberOfRows(ui::TableView& table, int section) {
  // No match still gives one row: cellForRow leaves it blank, heightForRow makes it taller and
  // didSelectRow ignores it.
  if (&table == searchTable_.get()) return foundCities_.empty() ? 1 : static_cast<int>(foundCities_.size());
  // Without a city from the opener the stored GPS city stands; with none at all, no row.
  if (section == 0) return gpsCity().empty() ? 0 : 1;
  // Four key cities make five rows; row 4, the first index past the list, is the "more" row.
  return static_cast<int>(keyCities().size()) + 1;
}

std::optional<double> CityListViewController::heightForRow(ui::TableView& table, ui::IndexPath) {
  if (&table == searchTable_.get() && foundCities_.empty()) return kEmptyRowHeight;
  return 44.0;
}

std::shared_ptr<ui::TableViewCell> CityListViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  if (&table == searchTable_.get()) {
    const auto row = static_cast<size_t>(path.row);
    return cityCell(row < foundCities_.size() ? foundCities_[row] : std::string());
  }
  if (path.section == 0) return cityCell(gpsCity());
  const auto row = static_cast<size_t>(path.row);
  return cityCell(row < keyCities().size() ? keyCities()[row] : std::string(kMoreCities));
}

void CityListViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, false);
  const auto row = static_cast<size_t>(path.row);
  if (&table == searchTable_.get()) {
    // The placeholder row has index 0 in an empty list, so it fails this test and the chooser
    // stays open.
    if (row < foundCities_.size()) chosen(foundCities_[row]);
    return;
  }
  if (path.section == 0) {
    chosen(gpsCity());
  } else if (row < keyCities().size()) {
    chosen(keyCities()[row]);
  } else {
    auto more = MoreCitiesViewController::create();
    more->setMoreCitiedDelegate(std::weak_ptr<MoreCitiesDelegate>(
        platform::sharedSelf(this)));
    if (auto nav = navigationController()) nav->push(more, true);
  }
}

void CityListViewController::moreCitiesViewController(MoreCitiesViewController&, const std::string& city) {
  // Only reports, without chosen: the full list closes the presentation itself after its choice.
  report(city);
}

void CityListViewController::report(const std::string& city) {
  if (auto d = delegate_.lock()) d->cityListViewController(*this, city);
}

}  // namespace nvx
