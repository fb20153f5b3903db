/*
 * Splits a model list into table rows and tracks which one is chosen. setUnitArray fills the lists
 * that the row counts and unitAt read, and isCheckedRow and selectRow go through unitAt, so all of
 * them agree on what a row shows. The choice is kept as an id and not as a row, so it survives
 * rows that move or close. save passes that id to the hub.
 */
#include "reader/UnitChooserModel.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "reader/DHSwiperController.h"
#include "reader/NextStepTarget.h"
#include "reader/ReaderModels.h"
#include "reader/ReaderUiHooks.h"

namespace nvx::reader {

namespace {

bool isTaviUnit(const Unit& unit) { return unit.unitid() && *unit.unitid() == ReaderModels::kTaviUnitId; }

}  // namespace

// A new list also takes the box's model off the rows: setTaviPresent(true) must be called again to
// show it. The choice and the open state stay as they were.
void UnitChooserModel::setUnitArray(std::vector<Unit> units) {
  unitArray_ = std::move(units);
  commonUnits_.clear();
  otherUnits_.clear();
  taviUnit_.reset();
  for (const Unit& unit : unitArray_) {
    if (unit.unitid() && ReaderModels::isCommonChoice(*unit.unitid())) {
      commonUnits_.push_back(unit);
    } else if (isTaviUnit(unit)) {
      taviUnit_ = unit;  // listed only while the box is there
    } else {
      otherUnits_.push_back(unit);
    }
  }
}

bool UnitChooserModel::setTaviPresent(bool present) { return present ? onTaviConnected() : onTaviDisConnected(); }

bool UnitChooserModel::onTaviConnected() {
  if (!taviUnit_) return false;
  // Listed once, however often the box is reported.
  if (std::any_of(otherUnits_.begin(), otherUnits_.end(), isTaviUnit)) return false;
  otherUnits_.push_back(*taviUnit_);
  return true;
}

bool UnitChooserModel::onTaviDisConnected() {
  if (!taviUnit_) return false;
  // taviUnit_ stays set, so the next connect can list the model again.
  return std::erase_if(otherUnits_, isTaviUnit) > 0;
}

void UnitChooserModel::readCurrentUnit() {
  currentUnit_ = platform::UserDefaults::standard().string(ReaderModels::kUnitIdKey).value_or("");
}

int UnitChooserModel::numberOfRowsInSection(int section) const {
  switch (section) {
    case kCommonSection:
      return static_cast<int>(commonUnits_.size());
    case kOtherSection:
      return 1 + (isOtherUnitsOpen_ ? static_cast<int>(otherUnits_.size()) : 0);
    case kPictureSection:
      return 1;
    default:
      return 0;
  }
}

// The pointer leads into commonUnits_ or otherUnits_, so a new list or the box coming or going can
// invalidate it.
const Unit* UnitChooserModel::unitAt(int section, int row) const {
  if (row < 0 || row >= numberOfRowsInSection(section)) return nullptr;
  if (section == kCommonSection) return &commonUnits_[static_cast<size_t>(row)];
  // Row 0 is the header, so row 1 is otherUnits_[0].
  if (section == kOtherSection && row >= 1) return &otherUnits_[static_cast<size_t>(row - 1)];
  return nullptr;
}

bool UnitChooserModel::isCheckedRow(int section, int row) const {
  const Unit* unit = unitAt(section, row);
  return unit && unit->unitid() && !currentUnit_.empty() && *unit->unitid() == currentUnit_;
}

bool UnitChooserModel::selectRow(int section, int row) {
  const Unit* unit = unitAt(section, row);
  if (!unit) return false;
  // A model without an id clears the choice, and the call still returns true.
  currentUnit_ = unit->unitid().value_or("");
  return true;
}

void UnitChooserModel::save(DHSwiperController& hub) const {
  auto target = nextStepTarget_.lock();
  if (auto navigation = DHSwiperController::navigationControllerForTarget(target)) {
    ReaderUiHooks::popScreen(*navigation);
  } else {
    platform::log::warning("SwiperInvalidViewController", "no navigation stack to leave the chooser");
  }
  hub.initSwiperSDkWithUnitId(currentUnit_.empty() ? std::nullopt : std::optional<std::string>(currentUnit_));
  if (auto next = ReaderUiHooks::nextStepTarget(target)) next->theNextStep();
}

}  // namespace nvx::reader
