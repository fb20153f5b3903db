/*
 * Fetches the city list, sorts it into lettered sections and serves it to two tables, the city
 * list and the search result, which the callbacks tell apart by address. A reply goes through
 * setCities, which stores the flat list for search and the result of group for the sections. A
 * search fills searchCity_ from the flat list, and a chosen row's name reaches the delegate
 * through report. The section letters and the groups must change together, because a section
 * number is turned into a letter and the letter into its cities.
 */
#include "records/MoreCitiesViewController.h"

#include <algorithm>
#include <cctype>

#include "net/ServerTextFailure.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Font.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "records/OutletOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
namespace ui = platform::ui;

std::shared_ptr<MoreCitiesViewController> MoreCitiesViewController::create() {
  return std::make_shared<MoreCitiesViewController>();
}

// The notice above the cities is built only here, so gpsNoFound_ has to be set before the view
// loads. The list is requested last, when the table has its header.
void MoreCitiesViewController::viewDidLoad() {
  CityChooserBase::viewDidLoad();
  if (!gpsNoFound_.empty()) {
    auto header = ui::View::create(ui::Rect{0, 0, 320, 20});
    auto label = ui::Label::create(ui::Rect{10, 0, 200, 20}, gpsNoFound_);
    label->setFont(ui::Font::system(13));
    label->setTextColor(ui::Color::gray(0.5));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    header->addSubview(label);
    cityTable_->setTableHeaderView(header);
  }
  getCityList();
}

void MoreCitiesViewController::getCityList() {
  // The reply may come after the screen is gone. The weak pointer lets the screen go meanwhile,
  // and the late reply is then dropped.
  auto weak = platform::weakSelf(this);
  OutletOperations::getCityList([weak](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      self->setCities(std::move(reply).data());
    } else if (reply.isNotSent() || reply.isOutcomeUnknown()) {
      // A failed connection in the client's words; a reply that came and cannot be read (a
      // gateway's page) in its own.
      self->showPrompt(ServerTextFailure::isConnectionFailure(reply)
                           ? platform::Strings::localized("NetworkConnectionFailed")
                           : reply.text());
      // Both failure branches store an empty list, so cities from an earlier request do not stay
      // on screen beside the error.
      self->setCities(Json::array());
    } else {
      // A refused list is empty, and the user reads the service's reason: an empty list alone
      // would pass for a service that offers no city (the search then says the city is not open).
      if (reply.shouldPrompt() && !reply.text().empty()) self->showPrompt(reply.text());
      self->setCities(Json::array());
    }
  });
}

// Returns the groups and their keys in display order. Entries that are not objects are dropped, a
// value that is not an array gives two empty results, and cities keep their list order within a
// group. Spellings "beijing", "Baoding" and "" give "B" with two cities, "#" with one, and the
// order "B", "#".
std::pair<std::map<std::string, std::vector<Json>>, std::vector<std::string>> MoreCitiesViewController::group(
    const Json& cities) {
  std::map<std::string, std::vector<Json>> groups;
  if (cities.is_array()) {
    for (const auto& entry : cities) {
      if (!entry.is_object()) continue;
      const std::string spell = outlet_cities::spell(entry);
      std::string letter = kNoSpellGroup;
      // The casts matter where char is signed: a byte from 0x80 up would be negative, pass this
      // test as ASCII and be an invalid argument to toupper.
      if (!spell.empty() && static_cast<unsigned char>(spell[0]) < 0x80) {
        letter = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(spell[0]))));
      } else if (!spell.empty()) {
        // A spelling that starts outside ASCII is grouped under its whole first character, because
        // a single byte could be just a fragment of one.
        letter = platform::u16substr(spell, 0, 1);
      }
      groups[letter].push_back(entry);
    }
  }
  std::vector<std::string> letters;
  // The map iterates in sorted key order, which gives the alphabet without a sort. "#" sorts
  // before "A", so it is held back here and appended afterwards.
  for (const auto& [letter, _] : groups) {
    if (letter != kNoSpellGroup) letters.push_back(letter);
  }
  // Cities without a spelling follow every letter.
  if (groups.count(kNoSpellGroup)) letters.push_back(kNoSpellGroup);
  return {std::move(groups), std::move(letters)};
}

// Keeps objectCity_ an array whatever the service sent. The groups and the letters are both
// replaced before the reload, so the table never reads letters of one list with groups of another.
// Without a table the data is just stored.
void MoreCitiesViewController::setCities(Json cities) {
  objectCity_ = cities.is_array() ? std::move(cities) : Json::array();
  auto [groups, letters] = group(objectCity_);
  cityDic_ = std::move(groups);
  charactorArray_ = std::move(letters);
  if (cityTable_) cityTable_->reloadData();
}

// The search table is a single section without a header. The city table has one section per
// letter, and none while the list is empty.
std::optional<int> MoreCitiesViewController::numberOfSections(ui::TableView& table) {
  if (&table == searchTable_.get()) return 1;
  return static_cast<int>(charactorArray_.size());
}

std::optional<std::string> MoreCitiesViewController::titleForHeader(ui::TableView& table, int section) {
  if (&table == searchTable_.get() || section < 0 || static_cast<size_t>(section) >= charactorArray_.size()) {
    return std::nullopt;
  }
  return charactorArray_[static_cast<size_t>(section)];
}

// The search table always has one row, either the match or the notice that the city is not open.
int MoreCitiesViewController::numberOfRows(ui::TableView& table, int section) {
  if (&table == searchTable_.get()) return 1;
  if (section < 0 || static_cast<size_t>(section) >= charactorArray_.size()) return 0;
  // The letter comes from charactorArray_, whose entries are all keys of cityDic_, so the lookup
  // with [] finds a group and does not insert one.
  return static_cast<int>(cityDic_[charactorArray_[static_cast<size_t>(section)]].size());
}

// The path must lie within the counts given by numberOfSections and numberOfRows, since it indexes
// the vectors directly.
std::shared_ptr<ui::TableViewCell> MoreCitiesViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  if (&table == searchTable_.get()) {
    // When several cities match, the first in list order is shown, and didSelectRow picks that
    // same one.
    return cityCell(searchCity_.empty() ? std::string(kNotOpen) : outlet_cities::name(searchCity_.front()));
  }
  const auto& cities = cityDic_[charactorArray_[static_cast<size_t>(path.section)]];
  return cityCell(outlet_cities::name(cities[static_cast<size_t>(path.row)]));
}

void MoreCitiesViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, false);
  if (&table == searchTable_.get()) {
    // With no match the row holds the notice, so tapping it chooses nothing.
    if (!searchCity_.empty()) chosen(outlet_cities::name(searchCity_.front()));
    return;
  }
  if (path.section < 0 || static_cast<size_t>(path.section) >= charactorArray_.size()) return;
  const auto& cities = cityDic_[charactorArray_[static_cast<size_t>(path.section)]];
  if (path.row < 0 || static_cast<size_t>(path.row) >= cities.size()) return;
  chosen(outlet_cities::name(cities[static_cast<size_t>(path.row)]));
}

// Matches the whole text, case included: "Bei" or "BEIJING" does not find the spelling "beijing".
// A city whose name and spelling both match is added once. Each search starts by discarding the
// previous result.
void MoreCitiesViewController::search(const std::string& text) {
  searchCity_.clear();
  for (const auto& entry : objectCity_) {
    if (!entry.is_object()) continue;
    if (outlet_cities::name(entry) == text || outlet_cities::spell(entry) == text) searchCity_.push_back(entry);
  }
}

// The delegate is held weakly, so a choice made after it is gone is dropped.
void MoreCitiesViewController::report(const std::string& city) {
  if (auto d = delegate_.lock()) d->moreCitiesViewController(*this, city);
}

}  // namespace nvx
