/*
 * Edits one car record or creates a new one, and sends the change to the service. The plate and
 * the two types are chosen on pushed screens that write back through callbacks, while the engine
 * number, frame number and owner are typed in fields whose text is collected by saveInfo(). An
 * existing record brings type ids without names, so two chained lookups fill these in after
 * loading. Adding, updating and deleting all go through send() and changed(), with request_
 * marking a change under way and done_ one that succeeded; either of them stops a further change.
 */
#include "traffic/TVCarEditAndNewViewController.h"

#include "app/ui/ButtonCreater.h"
#include "core/text/StringsTool.h"
#include "core/text/TextNumber.h"
#include "platform/device/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TVCarNumInputViewController.h"
#include "traffic/TVCarSelectViewController.h"
#include "traffic/TVTypeListViewController.h"
#include "traffic/TrafficInput.h"
#include "traffic/TrafficOperations.h"
#include "traffic/TrafficRecordEditing.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;

namespace {

// Both members are keys for Strings::localized(), not texts to show. A null placeholder marks a
// row without a text field, and such a key must not be handed to makeField().
struct CarEditorRow {
  const char* title;
  const char* placeholder;
};
// The order is a contract with the rest of the code: cellForRow() and didSelectRow() treat rows 0
// to 2 as chosen values, viewDidLoad() takes the placeholders of rows 3 to 5 by index, and
// numberOfRows() returns 6. A row added or moved here must be changed in all of them.
constexpr CarEditorRow kCarEditorRows[] = {{"TV_Car_Number", nullptr},
                                           {"TV_Car_Type", nullptr},
                                           {"TV_Card_Type", nullptr},
                                           {"TV_Engin_Number", "TV_Input_Full_Engin_Number"},
                                           {"TV_Che_Jia_Num", "TV_Input_Full_Violate_Number"},
                                           {"TV_Car_Owner_Name", "TV_Input_Real_Name"}};

}  // namespace

std::shared_ptr<TVCarEditAndNewViewController> TVCarEditAndNewViewController::initWithCarInfo(
    std::optional<TrafficCar> car) {
  auto editor = std::make_shared<TVCarEditAndNewViewController>();
  const TrafficCar record = car.value_or(TrafficCar{});
  editor->editing_ = car.has_value();
  // Both type names start empty, even for an existing car. Until a lookup or a choice by the user
  // supplies them, isValidCarType() and isValidCardType() fail and nothing can be saved.
  editor->cardType_ = {record.plateType, ""};
  // The vehicle type id as a number ("0" for a new car).
  editor->carType_ = {std::to_string(text::intValue(record.voitureType)), ""};
  // carNumber_ follows the user's edits, while oldCarNumber_ keeps the plate the record was opened
  // with. If plate A is changed to B, the update is still addressed to A and carries B as the new
  // number.
  editor->carNumber_ = editor->oldCarNumber_ = record.plateNo;
  editor->enginNumber_ = record.engineType;
  editor->ownerName_ = record.ownerName;
  editor->cheJiaNumber_ = record.chejiaNo;
  return editor;
}

TVCarEditAndNewViewController::~TVCarEditAndNewViewController() {
  if (lookup_) lookup_->cancelRequest();
  if (request_) request_->cancelRequest();
}

void TVCarEditAndNewViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  auto self = platform::sharedSelf(this);
  std::weak_ptr<TVCarEditAndNewViewController> weak = self;
  setTitle(Strings::localized(editing_ ? "TV_Car_Info" : "TV_Add_New_car"));
  // Deleting needs a stored record to name, so a new car gets no such button.
  if (editing_) {
    auto remove = ButtonCreater::barButtonWithText(Strings::localized("TV_Car_Delete"));
    remove->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto editor = weak.lock()) editor->deleteCarAlert();
    });
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(remove));
  }
  const auto& screen = platform::Device::screen().bounds;
  tableView_ = std::make_shared<CustomTableView>(Rect{0, 0, screen.width, screen.height - kBarsHeight},
                                                 platform::ui::TableViewStyle::Grouped);
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  tableView_->setTouchUpInsideDelegate(std::weak_ptr<CustomTableViewDelegate>(self));
  view()->addSubview(tableView_);
  // The fields are made once and kept, and cellForRow() puts them into the cells it creates. They
  // must therefore exist before reloadData() below.
  engineField_ = makeField(kCarEditorRows[3].placeholder);
  frameField_ = makeField(kCarEditorRows[4].placeholder);
  ownerField_ = makeField(kCarEditorRows[5].placeholder);
  auto save = ButtonCreater::bigButtonWithText(Strings::localized("TV_Car_Save"));
  save->setCenter({160, 320});
  save->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto editor = weak.lock()) editor->saveInfo();
  });
  // As a subview of the table, the button is placed in the table's coordinates and scrolls along
  // with the rows.
  tableView_->addSubview(save);
  tableView_->reloadData();
  if (editing_) getCarTypeName();
}

std::shared_ptr<platform::ui::TextField> TVCarEditAndNewViewController::makeField(const char* placeholderKey) {
  auto field = platform::ui::TextField::create(Rect{111, 8, 194, 30});
  field->setPlaceholder(Strings::localized(placeholderKey));
  field->setFont(platform::ui::Font::system(16));
  field->setAutocapitalizationType(platform::ui::TextAutocapitalization::None);
  field->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(platform::sharedSelf(this)));
  return field;
}

// The record holds only the ids of its two types: their names come from the type lists, the
// vehicle types first, the plate types after.
void TVCarEditAndNewViewController::getCarTypeName() {
  std::weak_ptr<TVCarEditAndNewViewController> weak = platform::weakSelf(this);
  lookup_ = TrafficOperations::getViolationsVoitureType([weak](Reply<std::vector<VoitureType>> types) {
    auto editor = weak.lock();
    if (!editor) return;
    // Emptied before getCardTypeName() runs, because that method keeps its own request in the same
    // member. Emptying it afterwards would drop the new request.
    editor->lookup_.reset();
    // A failure ends the chain, so the plate types are not asked for. The names stay empty, and
    // the user can still choose both types by hand.
    if (!types.isOk()) {
      if (types.shouldPrompt()) editor->showPrompt(traffic::listFailureText(types));
      return;
    }
    // The comparison uses the type held now, not the one at the start of the lookup, so a type
    // chosen in the meantime does not get the name of the old one. An id that is not on the list
    // leaves the name untouched.
    for (const auto& type : types.data()) {
      if (type.voitureTypeID == editor->carType_.voitureTypeID) editor->carType_.voitureTypeName = type.voitureTypeName;
    }
    editor->getCardTypeName();
  });
}

void TVCarEditAndNewViewController::getCardTypeName() {
  std::weak_ptr<TVCarEditAndNewViewController> weak = platform::weakSelf(this);
  lookup_ = TrafficOperations::getCarType([weak](Reply<std::vector<PlateType>> plates) {
    auto editor = weak.lock();
    if (!editor) return;
    editor->lookup_.reset();
    if (!plates.isOk()) {
      if (plates.shouldPrompt()) editor->showPrompt(traffic::listFailureText(plates));
      return;
    }
    for (const auto& type : plates.data()) {
      if (type.carTypeId == editor->cardType_.carTypeId) editor->cardType_.carTypeName = type.carTypeName;
    }
    editor->tableView_->reloadData();
  });
}

int TVCarEditAndNewViewController::numberOfRows(platform::ui::TableView&, int) { return 6; }

std::shared_ptr<platform::ui::TableViewCell> TVCarEditAndNewViewController::cellForRow(platform::ui::TableView&,
                                                                                       platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Value1);
  cell->textLabel()->setText(Strings::localized(kCarEditorRows[path.row].title));
  cell->textLabel()->setFont(platform::ui::Font::system(16));
  if (path.row < 3) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
    const std::string values[] = {carNumber_, carType_.voitureTypeName, cardType_.carTypeName};
    cell->detailTextLabel()->setText(values[path.row]);
    return cell;
  }
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // The typed rows start at 3, so row 4 takes index 1 in both arrays, the frame field and its
  // number. The two arrays must keep the same order.
  const std::shared_ptr<platform::ui::TextField> fields[] = {engineField_, frameField_, ownerField_};
  const std::string texts[] = {enginNumber_, cheJiaNumber_, ownerName_};
  fields[path.row - 3]->setText(texts[path.row - 3]);
  cell->contentView()->addSubview(fields[path.row - 3]);
  return cell;
}

void TVCarEditAndNewViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  auto navigation = navigationController();
  if (!navigation) return;
  std::weak_ptr<TVCarEditAndNewViewController> weak = platform::weakSelf(this);
  if (path.row == 0) {
    // Each pushed screen starts from the present value and reports through a callback that holds
    // the editor weakly. The type lists hand over id and name together, so a chosen type passes
    // the checks in saveInfo().
    auto input = TVCarNumInputViewController::initWithCardNumber(carNumber_);
    input->setDelegate([weak](const std::string& plate) {
      if (auto editor = weak.lock()) {
        editor->carNumber_ = plate;
        editor->tableView_->reloadData();
      }
    });
    navigation->push(input, true);
  } else if (path.row == 1) {
    auto list = TVCarTypeSelectViewController::initWithCarType(carType_);
    list->setDelegate([weak](const VoitureType& type) {
      if (auto editor = weak.lock()) {
        editor->carType_ = type;
        editor->tableView_->reloadData();
      }
    });
    navigation->push(list, true);
  } else if (path.row == 2) {
    auto list = TVCardNumberSelectedViewController::initWithCarNumber(cardType_);
    list->setDelegate([weak](const PlateType& type) {
      if (auto editor = weak.lock()) {
        editor->cardType_ = type;
        editor->tableView_->reloadData();
      }
    });
    navigation->push(list, true);
  }
}

std::optional<bool> TVCarEditAndNewViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                          platform::Range16 range,
                                                                          const std::string& replacement) {
  if (&field == ownerField_.get()) {
    // A name pasted past the limit is cut before the change.
    if (platform::u16len(field.text()) > kOwnerLength) field.setText(platform::u16substr(field.text(), 0, kOwnerLength));
    return true;
  }
  // The owner field has returned above, so whatever is not the engine field is held to the frame
  // number's limit.
  const size_t limit = &field == engineField_.get() ? kEngineLength : kFrameLength;
  const auto verdict = traffic::digitsOrLetters(field.text(), range, replacement, limit);
  // The verdict has two separate parts: the keyboard may have to close whether or not the typed
  // characters are accepted.
  if (verdict.closesKeyboard) field.resignFirstResponder();
  return verdict.accepted;
}

void TVCarEditAndNewViewController::didBeginEditing(platform::ui::TextField& field) {
  if (&field == ownerField_.get()) slideTo(kOwnerEditingY);
  if (&field == frameField_.get()) slideTo(kFrameEditingY);
}

void TVCarEditAndNewViewController::didEndEditing(platform::ui::TextField& field) {
  // The two numbers are put in capitals when their field is left; the owner's name stays as typed.
  if (&field != ownerField_.get()) field.setText(traffic::capitals(field.text()));
}

std::optional<bool> TVCarEditAndNewViewController::shouldReturn(platform::ui::TextField&) {
  freeView();
  return true;
}

void TVCarEditAndNewViewController::touchUpInsideEndedCustomTableView(CustomTableView&) { freeView(); }

void TVCarEditAndNewViewController::freeView() {
  slideTo(0);
  for (const auto& field : {engineField_, frameField_, ownerField_}) field->resignFirstResponder();
}

void TVCarEditAndNewViewController::slideTo(double y) { traffic::slidePage(*view(), restY_, y); }

void TVCarEditAndNewViewController::saveInfo() {
  // One change at a time: a second tap while a request runs is ignored, and after a success done_
  // stays set, so a tap while the screen closes does not send the car again.
  if (request_ || done_) return;
  // The keyboard goes and the page with it: a refused save leaves the page where it rests.
  freeView();
  // The checks run in the order of the rows and stop at the first failure, so the user sees one
  // prompt per attempt and nothing is sent until all six pass.
  if (!StringsTool::isCarPlateNumber(carNumber_)) return showPrompt(Strings::localized("TV_Car_Plate_Wrong"));
  if (!isValidCarType()) return showPrompt(Strings::localized("TV_Car_Type_Wrong"));
  if (!isValidCardType()) return showPrompt(Strings::localized("TV_Card_Type_Wrong"));
  enginNumber_ = traffic::capitals(engineField_->text());
  cheJiaNumber_ = traffic::capitals(frameField_->text());
  ownerName_ = ownerField_->text();
  if (!StringsTool::isEnginNumber(enginNumber_)) return showPrompt(Strings::localized("TV_Car_EnginNo_Wrong"));
  if (!StringsTool::isCheJiaNumber(cheJiaNumber_)) return showPrompt(Strings::localized("TV_Car_ViolateNo_Wrong"));
  if (!StringsTool::isChineseOrEnglishName(ownerName_)) return showPrompt(Strings::localized("TV_Car_Name_Wrong"));
  send(editing_ ? Change::Updated : Change::Added);
}

// The name decides for a new car: its id is already "0", which is not empty, so a test of the id
// alone would let a car through for which no type was chosen.
bool TVCarEditAndNewViewController::isValidCarType() const {
  return !carType_.voitureTypeID.empty() && !carType_.voitureTypeName.empty();
}

bool TVCarEditAndNewViewController::isValidCardType() const {
  return !cardType_.carTypeId.empty() && !cardType_.carTypeName.empty();
}

void TVCarEditAndNewViewController::deleteCarAlert() {
  std::weak_ptr<TVCarEditAndNewViewController> weak = platform::weakSelf(this);
  traffic::confirmDeletion("TV_Delete_Car_Info", [weak] {
    auto editor = weak.lock();
    // Tested when the user confirms, not when the question is put, so the answer counts against
    // the state of that moment.
    if (editor && !editor->request_ && !editor->done_) editor->send(Change::Deleted);
  });
}

void TVCarEditAndNewViewController::send(Change change) {
  // Filled by position, the plate type's id and name ahead of the vehicle type's. Swapped strings
  // would still compile and send the wrong record.
  const TrafficCar car{carNumber_, cardType_.carTypeId, cardType_.carTypeName, carType_.voitureTypeID,
                       carType_.voitureTypeName, enginNumber_, cheJiaNumber_, ownerName_};
  std::weak_ptr<TVCarEditAndNewViewController> weak = platform::weakSelf(this);
  auto done = [weak, change](Reply<Done> reply) {
    if (auto editor = weak.lock()) editor->changed(change, reply);
  };
  // An update sends the old plate as the key next to the whole new record. A deletion sends the
  // old plate alone, so edits not yet saved have no effect on which car goes.
  switch (change) {
    case Change::Added: request_ = TrafficOperations::insertCarsInfo(car, done); break;
    case Change::Updated: request_ = TrafficOperations::updateCarsInfo(oldCarNumber_, car, done); break;
    case Change::Deleted: request_ = TrafficOperations::deleteCarsInfo(oldCarNumber_, done); break;
  }
}

void TVCarEditAndNewViewController::changed(Change change, const Reply<Done>& reply) {
  // Cleared for success and failure alike. After a failure done_ is still false, so the user can
  // correct the entries and save again.
  request_.reset();
  if (!reply.isOk()) {
    if (reply.shouldPrompt()) showPrompt(traffic::changeFailureText(reply));
    return;
  }
  done_ = true;
  // The list is held weakly and may be gone. It is marked before closeAfterChange(), so the flag
  // is already up when the list comes back into view.
  if (auto list = refreshController_.lock()) list->setNeedRefresh(true);
  const char* key = change == Change::Added     ? "TV_Add_Car_Info_Success"
                    : change == Change::Updated ? "TV_Update_Car_Info_Success"
                                                : "TV_Del_Car_Info_Success";
  traffic::closeAfterChange(*this, key);
}

}  // namespace nvx
