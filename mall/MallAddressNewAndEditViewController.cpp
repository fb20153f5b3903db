/*
 * Lets the user fill in one address, new or existing, checks it and sends it to the server. Values
 * set by the list screen are copied into the text fields in viewDidLoad(), so they must be set
 * before that; save() reads the fields back. The region comes from a picker with three dependent
 * columns: provinces lead to cities, cities to districts, and a district becomes selectedAreaDic_.
 * isFirstLoadProList_ keeps the first automatic load from replacing the region of an address being
 * edited. After a successful save the list is marked for refresh and the form goes back.
 */
#include "mall/MallAddressNewAndEditViewController.h"

#include <algorithm>

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "core/text/StringsTool.h"
#include "mall/MallAddressListViewController.h"
#include "mall/MallLabels.h"
#include "mall/MallBackground.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/PatternColorView.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::IndexPath;

// Top of the open picker. Its bar sits directly above it, at 200 - 44 = 156.
constexpr double kPickerY = 200;
constexpr double kBarHeight = 44;
// The form stays this long after a successful save, with the success prompt shown, before it goes
// back.
constexpr double kSavedPopSeconds = 1.4;
// How far the view moves up while the street is typed.
constexpr double kRaise = 20;

std::shared_ptr<platform::ui::TextField> formField(const std::string& placeholderKey) {
  // The field starts at 110, just where the row's label ends (20 + 90).
  auto field = platform::ui::TextField::create({110, 8, 194, 30});
  field->setPlaceholder(Strings::localized(placeholderKey));
  field->setAutocapitalizationType(platform::ui::TextAutocapitalization::None);
  field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  return field;
}

}  // namespace

std::shared_ptr<MallAddressNewAndEditViewController> MallAddressNewAndEditViewController::initWithIfEdit(bool isEdit) {
  auto form = std::make_shared<MallAddressNewAndEditViewController>();
  // The flag decides whether the first region load leaves the region alone, whether the id and the
  // stored zip code are sent, and which success text appears.
  form->isEdit_ = isEdit;
  return form;
}

std::shared_ptr<MallAddressNewAndEditViewController> MallAddressNewAndEditViewController::shared() {
  return platform::sharedSelf(this);
}

void MallAddressNewAndEditViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("Mall_Address"));
  mall::addMallBackground(*view());
  auto self = shared();
  auto asFieldDelegate = std::static_pointer_cast<platform::ui::TextFieldDelegate>(self);
  nameField_ = formField("Mall_Input_Name");
  nameField_->setText(nameString_);
  phoneField_ = formField("Mall_Input_Phone");
  phoneField_->setKeyboardType(platform::ui::KeyboardType::DecimalPad);
  // A decimal pad has no return key, so the keyboard needs a button of its own to close it.
  addDoneButtonForDecimalPad(*phoneField_);
  phoneField_->setText(phoneString_);
  detailField_ = formField("Mall_Address_Input");
  detailField_->setText(detailAddressString_);
  // The three fields share one delegate; its methods tell them apart by comparing addresses.
  for (auto* field : {&nameField_, &phoneField_, &detailField_}) (*field)->setDelegate(asFieldDelegate);

  auto bounds = view()->bounds();
  tableView_ = std::make_shared<CustomTableView>(bounds, platform::ui::TableViewStyle::Grouped);
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  tableView_->setTouchUpInsideDelegate(std::static_pointer_cast<CustomTableViewDelegate>(self));
  view()->addSubview(tableView_);

  auto done = ButtonCreater::barButtonWithText(Strings::localized("Mall_Complete_Short"));
  std::weak_ptr<MallAddressNewAndEditViewController> weak = self;
  done->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->save();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(done));

  // The picker and its bar wait below the screen.
  auto bar = platform::ui::Toolbar::create({0, bounds.size().height, 320, kBarHeight});
  bar->setBackgroundColor(Color::gray(0, 0.6));
  // The flexible space pushes the Done button to the right end of the bar.
  bar->setItems({platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::FlexibleSpace),
                 platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::Done,
                                                             [weak](platform::ui::BarButtonItem&) {
                                                               if (auto s = weak.lock()) s->showPicker(false);
                                                             })});
  pickerBar_ = bar;
  // These are the same positions showPicker(false) computes. In a view 480 high the bar starts at
  // 480 and the picker at 524.
  picker_ = platform::ui::PickerView::create({0, bounds.size().height + kBarHeight, 320, kPickerHeight});
  picker_->setDataSource(std::static_pointer_cast<platform::ui::PickerViewDataSource>(self));
  picker_->setDelegate(std::static_pointer_cast<platform::ui::PickerViewDelegate>(self));
  picker_->setShowsSelectionIndicator(true);
  view()->addSubview(pickerBar_);
  view()->addSubview(picker_);

  // districtsArrived() reads this flag at the end of the load, so it must be set before loading
  // starts.
  isFirstLoadProList_ = true;
  loadProvinces();
}

// --- the region lists ------------------------------------------------------------------------------

void MallAddressNewAndEditViewController::loadProvinces() {
  std::weak_ptr<MallAddressNewAndEditViewController> weak = shared();
  // The indicator stays up over the whole chain of provinces, cities and districts. Each way the
  // chain can end has to hide it: a failed reply, an empty parent list, a form that is gone, or
  // the arrival of the districts.
  HudExt::show();
  MallOperations::provinceList([weak](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return HudExt::hide();
    if (!reply.isOk()) {
      // The picker stays empty; the form still keeps what the user typed.
      HudExt::hide();
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    self->provinceArray_ = reply.data();
    if (self->picker_) self->picker_->reloadComponent(0);
    // Row 0 is loaded without waiting for the user, and citiesArrived() does the same for the
    // districts, so the three columns fill one after another.
    self->loadCities(0);
  });
}

void MallAddressNewAndEditViewController::loadLevel(const Json& parents, int row, const char* idKey,
                                                    std::map<std::string, Json> MallAddressNewAndEditViewController::*cache,
                                                    void (*fetch)(const std::string&, ReplyCallback<Json>),
                                                    void (MallAddressNewAndEditViewController::*arrived)(const Json&)) {
  // Shared step for cities and districts: takes the id of the chosen parent row, looks in the
  // cache, and otherwise fetches the list, stores it and passes it on. The member pointers choose
  // the cache and the method that receives the list. An empty parent list or a row outside it ends
  // the chain here.
  if (!parents.is_array() || row < 0 || static_cast<size_t>(row) >= parents.size()) return HudExt::hide();
  const std::string id = mall::textOf(parents[static_cast<size_t>(row)], idKey);
  // Each place's list is fetched once while the form lives.
  if (auto cached = (this->*cache).find(id); cached != (this->*cache).end()) return (this->*arrived)(cached->second);
  std::weak_ptr<MallAddressNewAndEditViewController> weak = shared();
  // The id is copied into the callback; parents refers to a member list that may have been
  // replaced by the time the reply comes. A failed reply is not cached, so choosing the place
  // again repeats the request.
  fetch(id, [weak, id, cache, arrived](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return HudExt::hide();
    if (!reply.isOk()) {
      HudExt::hide();
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    ((*self).*cache)[id] = reply.data();
    ((*self).*arrived)(reply.data());
  });
}

void MallAddressNewAndEditViewController::loadCities(int provinceRow) {
  loadLevel(provinceArray_, provinceRow, "pId", &MallAddressNewAndEditViewController::cacheCityDictionary_,
            &MallOperations::cityList, &MallAddressNewAndEditViewController::citiesArrived);
}

void MallAddressNewAndEditViewController::citiesArrived(const Json& cities) {
  cityArray_ = cities;
  if (picker_) {
    picker_->reloadComponent(1);
    // The column goes back to its first row to match the districts loaded below, which are those
    // of city 0.
    picker_->selectRow(0, 1, false);
  }
  loadDistricts(0);
}

void MallAddressNewAndEditViewController::loadDistricts(int cityRow) {
  loadLevel(cityArray_, cityRow, "cId", &MallAddressNewAndEditViewController::cacheAreaDictionary_,
            &MallOperations::districtList, &MallAddressNewAndEditViewController::districtsArrived);
}

void MallAddressNewAndEditViewController::districtsArrived(const Json& districts) {
  // Districts are the last step of the chain, whether they came from the server or the cache.
  HudExt::hide();
  areaArray_ = districts;
  if (picker_) {
    picker_->reloadComponent(2);
    picker_->selectRow(0, 2, false);
  }
  // The first lists after loading keep the region of the address being changed; from then on
  // the picker's district is the address's.
  const bool keepEdited = isEdit_ && isFirstLoadProList_;
  // Cleared on the first arrival, even if the list is empty. When editing, the first load
  // therefore keeps the stored region, and a later move to another province or city takes the
  // first district of the new list. For a new address the first load already selects a district.
  isFirstLoadProList_ = false;
  // With no districts the region chosen before stays in place.
  if (keepEdited || areaArray_.empty()) return;
  selectedAreaDic_ = areaArray_[0];
  redrawAreaRow();
}

void MallAddressNewAndEditViewController::redrawAreaRow() {
  // Row 2 is the region row; its label gets its text when the cell is built, so the row must be
  // reloaded to show a new region.
  if (tableView_) tableView_->reloadRows({IndexPath{0, 2}}, platform::ui::TableViewRowAnimation::None);
}

std::string MallAddressNewAndEditViewController::areaText() const {
  // Without a region the row is blank. The province is left out of the text although it is saved.
  if (!selectedAreaDic_) return {};
  return mall::textOf(*selectedAreaDic_, "cNm") + mall::textOf(*selectedAreaDic_, "aNm");
}

// --- the picker --------------------------------------------------------------------------------------

const Json* MallAddressNewAndEditViewController::listOf(int component) const {
  switch (component) {
    case 0: return &provinceArray_;
    case 1: return &cityArray_;
    case 2: return &areaArray_;
    // Callers treat null as a column without rows.
    default: return nullptr;
  }
}

int MallAddressNewAndEditViewController::numberOfRows(platform::ui::PickerView&, int component) {
  const Json* list = listOf(component);
  return list && list->is_array() ? static_cast<int>(list->size()) : 0;
}

std::optional<std::string> MallAddressNewAndEditViewController::titleForRow(platform::ui::PickerView&, int row,
                                                                            int component) {
  const Json* list = listOf(component);
  // listOf() has already turned away components other than 0 to 2, which keeps the index into
  // kTitles within range.
  if (!list || !list->is_array() || row < 0 || static_cast<size_t>(row) >= list->size()) return std::nullopt;
  static constexpr const char* kTitles[] = {"pNm", "cNm", "aNm"};
  return mall::textOf((*list)[static_cast<size_t>(row)], kTitles[component]);
}

void MallAddressNewAndEditViewController::didSelectRow(platform::ui::PickerView&, int row, int component) {
  // A move of the picker is the user's choice, also while changing an address.
  isFirstLoadProList_ = false;
  // A new province reloads cities and then districts, a new city only the districts; both end in
  // districtsArrived(), which selects the first district. A move in the district column needs no
  // request and sets the region at once.
  switch (component) {
    case 0: loadCities(row); break;
    case 1: loadDistricts(row); break;
    case 2:
      if (row >= 0 && static_cast<size_t>(row) < areaArray_.size()) {
        selectedAreaDic_ = areaArray_[static_cast<size_t>(row)];
        redrawAreaRow();
      }
      break;
    default: break;
  }
}

void MallAddressNewAndEditViewController::showPicker(bool show) {
  // Asking for the state already in force does nothing, so callers can close the picker without
  // first checking whether it is open.
  if (!picker_ || show == pickerShown_) return;
  pickerShown_ = show;
  const double height = view()->bounds().size().height;
  // In a view 480 high, opening moves the picker to 200 and the bar to 156; closing moves them to
  // 524 and 480.
  const double pickerY = show ? kPickerY : height + kBarHeight;
  platform::ui::animate(0.2, [this, pickerY] {
    picker_->setFrame({0, pickerY, 320, kPickerHeight});
    pickerBar_->setFrame({0, pickerY - kBarHeight, 320, kBarHeight});
  });
}

// --- the table ---------------------------------------------------------------------------------------

std::shared_ptr<platform::ui::TableViewCell> MallAddressNewAndEditViewController::cellForRow(platform::ui::TableView&,
                                                                                            IndexPath path) {
  static constexpr const char* kLabels[] = {"Mall_Address_Name", "Mall_Address_Phone", "Mall_Address_Area",
                                            "Mall_Address_Detail"};
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // Keeps the index within the four labels; a row above 3 would be drawn as the street row.
  const int row = std::clamp(path.row, 0, 3);
  auto label = mall::label({20, 8, 90, 30}, Strings::localized(kLabels[row]), 16, Color::black());
  label->setTextAlignment(platform::ui::TextAlignment::Right);
  cell->contentView()->addSubview(label);
  switch (row) {
    // The text fields belong to the form and are placed into each newly built cell, so typed text
    // survives a reload. The region label below is made anew each time.
    case 0: cell->contentView()->addSubview(nameField_); break;
    case 1: cell->contentView()->addSubview(phoneField_); break;
    case 2: {
      auto area = mall::label({110, 8, 170, 30}, areaText(), 16, Color::black());
      area->setTextAlignment(platform::ui::TextAlignment::Right);
      cell->contentView()->addSubview(area);
      cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
      break;
    }
    default: cell->contentView()->addSubview(detailField_); break;
  }
  return cell;
}

void MallAddressNewAndEditViewController::didSelectRow(platform::ui::TableView& table, IndexPath path) {
  table.deselectRow(path, true);
  // The other rows hold text fields, which take their own taps.
  if (path.row != 2) return;
  // The keyboard is closed first so that it does not cover the picker; a second tap on the row
  // closes the picker again.
  endEditing();
  showPicker(!pickerShown_);
}

void MallAddressNewAndEditViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  endEditing();
  showPicker(false);
}

void MallAddressNewAndEditViewController::endEditing() {
  // Giving up the focus leads to didEndEditing(), which formats the phone number again and lowers
  // a raised view.
  for (auto* field : {&nameField_, &phoneField_, &detailField_})
    if (*field && (*field)->isFirstResponder()) (*field)->resignFirstResponder();
}

// --- the fields --------------------------------------------------------------------------------------

void MallAddressNewAndEditViewController::didBeginEditing(platform::ui::TextField& field) {
  showPicker(false);
  // The number is edited without its display formatting, which didEndEditing() puts back.
  if (&field == phoneField_.get()) field.setText(StringsTool::clearPhoneNumber(field.text()));
  // viewRaised_ pairs each raise with one lowering. The moves are relative to the current frame,
  // so a second raise without it would shift the view by another 20.
  if (&field == detailField_.get() && !viewRaised_) {
    viewRaised_ = true;
    auto frame = view()->frame();
    platform::ui::animate(0.2, [this, frame] { view()->setFrame(frame.offsetBy(0, -kRaise)); });
  }
}

void MallAddressNewAndEditViewController::didEndEditing(platform::ui::TextField& field) {
  if (&field == phoneField_.get()) field.setText(StringsTool::handlePhoneNumber(field.text()));
  if (&field == detailField_.get() && viewRaised_) {
    viewRaised_ = false;
    auto frame = view()->frame();
    platform::ui::animate(0.2, [this, frame] { view()->setFrame(frame.offsetBy(0, kRaise)); });
  }
}

std::optional<bool> MallAddressNewAndEditViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                                platform::Range16 range,
                                                                                const std::string& replacement) {
  // An empty replacement is a deletion and passes. Each change is judged alone here; save() checks
  // the name as a whole.
  if (&field == nameField_.get()) {
    // Latin letters or Chinese characters, not both in one change.
    return replacement.empty() || StringsTool::isLetter(replacement) || StringsTool::isChineseCharacter(replacement);
  }
  if (&field == phoneField_.get()) {
    // The helper may supply a new text, ask to close the keyboard, or both. Its shouldChange then
    // tells the field whether to apply the typed change itself.
    auto edit = StringsTool::isPhoneNumberField(field.text(), range, replacement, true);
    if (edit.setText) field.setText(*edit.setText);
    if (edit.closeKeyboard) field.resignFirstResponder();
    return edit.shouldChange;
  }
  if (&field == detailField_.get()) {
    // Deleting stays possible when the text is at the limit.
    if (replacement.empty() && range.length > 0) return true;
    // Length is counted in UTF-16 units and taken before the change, so a long paste can still
    // exceed the limit; save() tests the final length.
    return platform::u16len(field.text()) < kMaxDetailLength;
  }
  return true;
}

std::optional<bool> MallAddressNewAndEditViewController::shouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// --- saving ------------------------------------------------------------------------------------------

void MallAddressNewAndEditViewController::save() {
  // Editing ends before the fields are read, so the phone text is formatted again by then and is
  // stripped below.
  endEditing();
  showPicker(false);
  // If the view was never loaded there are no fields, and the values set from outside are used.
  nameString_ = nameField_ ? nameField_->text() : nameString_;
  phoneString_ = StringsTool::clearPhoneNumber(phoneField_ ? phoneField_->text() : phoneString_);
  detailAddressString_ = detailField_ ? detailField_->text() : detailAddressString_;
  // The checks run in order and the first failure is the one prompted; nothing is sent. A street
  // of exactly the minimum or maximum length is accepted.
  const char* refusal = nullptr;
  const size_t detailLength = platform::u16len(detailAddressString_);
  if (!StringsTool::isChineseOrEnglishName(nameString_)) refusal = "Mall_Input_Name";
  else if (!StringsTool::isPhoneNumber(phoneString_)) refusal = "Mall_Input_Phone";
  else if (!selectedAreaDic_) refusal = "Mall_City_Select";
  else if (detailLength > kMaxDetailLength) refusal = "Mall_Address_Wrong_Long";
  else if (detailLength < kMinDetailLength) refusal = "Mall_Address_Wrong_Short";
  if (refusal) return HudExt::prompt(Strings::localized(refusal));

  // A region from the list screen and one from the picker use the same keys, so both are read
  // alike here.
  const Json& area = *selectedAreaDic_;
  // The form has no zip code field: an edited address sends back the code it came with, a new one
  // sends "000000". The default flag is also passed on as it was set.
  std::vector<std::pair<std::string, std::string>> fields{
      {"perName", nameString_},          {"province", mall::textOf(area, "pNm")}, {"pid", mall::textOf(area, "pId")},
      {"city", mall::textOf(area, "cNm")}, {"cid", mall::textOf(area, "cId")},   {"area", mall::textOf(area, "aNm")},
      {"aid", mall::textOf(area, "aId")}, {"address", detailAddressString_},
      {"zipcode", isEdit_ ? zipCode_ : std::string("000000")}, {"mobile", phoneString_}, {"defaultFlag", isDefault_}};
  // The id tells the server which address to change; a new address is sent without one.
  if (isEdit_) fields.emplace_back("id", addId_);

  std::weak_ptr<MallAddressNewAndEditViewController> weak = shared();
  const bool edit = isEdit_;
  MallOperations::saveAddress(edit, fields, [weak, edit](Reply<Done> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    // The flag must be set before the form goes back, since the list looks at it when it appears.
    // If the list is gone, this step is skipped.
    if (auto list = self->list_.lock()) list->setNeedRefresh(true);
    HudExt::prompt(Strings::localized(edit ? "Mall_Address_Update_Success" : "Mall_Address_Add_Success"));
    // The callback holds the form weakly: if the user leaves and the form is destroyed during the
    // 1.4 seconds, no second step back is made.
    platform::dispatchAfter(platform::secs(kSavedPopSeconds), [weak] {
      if (auto screen = weak.lock()) screen->backButtonPressed();
    });
  });
}

}  // namespace nvx
