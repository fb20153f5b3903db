/*
 * Gathers a car's details for a violation query, sends it and opens the list of what comes back.
 * Picking a city requests its rules, and their reply reveals the other rows and settles which
 * number is asked for and how long it is. Picker results are kept in members, which the checks and
 * the query read, and shown in fields; the typed number lives in its text field alone. A saved car
 * is held as well, so that its number can be cut again for another city's rules. Requests and
 * pickers reach the form through weak references, so a late answer to a closed form does nothing.
 */
#include "traffic/TVQueryViewController.h"

#include "app/ui/ButtonCreater.h"
#include "core/text/StringsTool.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "traffic/TVCarNumInputViewController.h"
#include "traffic/TVCarSelectViewController.h"
#include "traffic/TVListViewController.h"
#include "traffic/TVTypeListViewController.h"
#include "traffic/TrafficInput.h"
#include "traffic/TrafficTexts.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;
using traffic::localized;

namespace {

bool isAllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// True for empty text too, since the loop then finds nothing to refuse. Only ASCII letters pass,
// so one accented or Chinese character makes the whole text fail.
bool isAllLetters(std::string_view text) {
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

}  // namespace

std::string TVQueryViewController::formTitle() const { return localized("TV_Query_Full"); }

// The fields and the footer must exist before reloadForm at the end, because formSections puts
// them into the sections it builds.
void TVQueryViewController::viewDidLoad() {
  InquiryForm::viewDidLoad();
  city_ = makeChoiceField();
  plate_ = makeChoiceField();
  type_ = makeChoiceField();
  number_ = makeTextField(Rect{111, 8, 194, 30}, "");
  number_->textField()->setTag(kNumberFieldTag);
  number_->textField()->setKeyboardType(platform::ui::KeyboardType::AsciiCapable);

  footer_ = platform::ui::View::create(Rect{0, 0, 320, 300});
  auto tip = platform::ui::Label::create(Rect{20, 0, 280, 20}, localized("TV_Limit_One_Month"));
  tip->setFont(platform::ui::Font::system(14));
  tip->setTextColor(Color::gray(0.5));
  tip->setBackgroundColor(Color::clear());
  footer_->addSubview(tip);
  nextButton()->setTitle(localized("TV_Query"));
  nextButton()->setExclusiveTouch(true);
  nextButton()->setCenter({160, 50});
  footer_->addSubview(nextButton());

  tipsBox_ = platform::ui::View::create(Rect{10, 176, 300, 220});
  tipsBox_->setBackgroundColor(Color::white());
  tipsBox_->layer().borderWidth = 1;
  tipsBox_->layer().borderColor = Color::rgb255(202, 204, 204);
  tipsBox_->layer().cornerRadius = 6;
  auto tips = platform::ui::Label::create(Rect{10, 10, 280, 200}, localized("TV_Tips_Des"));
  tips->setFont(platform::ui::Font::system(15));
  tips->setNumberOfLines(0);
  tips->setBackgroundColor(Color::clear());
  tipsBox_->addSubview(tips);
  // The box is a subview of the table and not a form row, so rebuilding the sections does not take
  // it away; rulesReplied removes it itself.
  tableView()->addSubview(tipsBox_);
  reloadForm();
}

std::vector<FormSection> TVQueryViewController::formSections() {
  auto weak = platform::weakSelf(this);
  FormSection section{.header = " ", .headerHeight = 17, .footer = footer_, .footerHeight = 300};
  section.rows.push_back({.label = localized("TV_Region"), .field = city_, .onSelect = [weak] {
                            if (auto self = weak.lock()) self->openCityPicker();
                          }});
  // Both are tested because they arrive apart: the city is held from the moment it is picked, the
  // rules only after their reply, and the rows below read the rules.
  if (!cityDic_ || !rules_) return {section};
  section.rows.push_back({.label = localized("TV_Vehicle_Number"), .field = plate_, .onSelect = [weak] {
                            if (auto self = weak.lock()) self->openPlateInput();
                          }});
  const char* numberLabel = "TV_Che_Jia_Num";
  // From 8 on the whole number is asked for, the same bound at which getLastStringByRuleLength
  // stops cutting. A frame length of 6 gets the shorter prompt, filled with 6.
  const char* placeholder = rules_->carNoLength >= 8 ? "TV_Input_Full_Violate_Number" : "TV_Che_Jia_Input";
  if (rules_->engineNoLength > 0 && rules_->carNoLength <= 0) {
    numberLabel = "TV_Engin_Number";
    placeholder = rules_->engineNoLength >= 8 ? "TV_Input_Full_Engin_Number" : "TV_Engin_Input";
  }
  number_->textField()->setPlaceholder(traffic::fill(localized(placeholder), std::to_string(ruleLength_)));
  section.rows.push_back({.label = localized(numberLabel), .field = number_});
  section.rows.push_back({.label = localized("TV_Vehicle_Type"), .field = type_, .onSelect = [weak] {
                            if (auto self = weak.lock()) self->openTypeList();
                          }});
  return {section};
}

// The number and its limit are copied when the list is built, while the city, rules, plate and
// type are read when a check runs. The first two checks also protect later steps: sendInquiry
// dereferences rules_ and handOff dereferences cityDic_. The length check compares UTF-16 units
// with the fixed limit of 20 or 30, not with ruleLength_.
std::vector<FormCheck> TVQueryViewController::formChecks() const {
  const std::string number = number_->textField()->text();
  const bool engine = asksEngineNumber();
  const size_t limit = numberLimit();
  return {
      {.prompt = localized("TV_City_Choose"), .passes = [this] { return cityDic_.has_value(); }},
      {.prompt = localized("TV_City_Choose_Again"), .passes = [this] { return rules_.has_value(); }},
      {.prompt = localized("TV_CarNumber_Plain"), .passes = [this] { return !carNumber_.empty(); }},
      {.prompt = localized("TV_Car_Plate_Wrong"), .passes = [this] { return StringsTool::isCarPlateNumber(carNumber_); }},
      {.prompt = localized(engine ? "TV_Car_EnginNo_Wrong" : "TV_Car_ViolateNo_Wrong"),
       .passes = [number] { return !number.empty(); }},
      {.prompt = traffic::fill(localized(engine ? "TV_Engin_Length_Beyong" : "TV_CheJia_Length_Beyong"),
                               std::to_string(limit)),
       .passes = [number, limit] { return platform::u16len(number) <= limit; }},
      {.prompt = localized("TV_Car_Type_Wrong"),
       .passes = [this] { return !carTypeDic_.voitureTypeID.empty() && !carTypeDic_.voitureTypeName.empty(); }},
  };
}

// The conditional picks one of two members to assign to, so the number goes out as an engine
// number or as a frame number and the other member keeps its default.
TrafficOperations::QueriedCar TVQueryViewController::queriedCar() const {
  TrafficOperations::QueriedCar car{.plate = carNumber_, .carType = carTypeDic_.voitureTypeID};
  (asksEngineNumber() ? car.engineNo : car.voitureNo) = number_->textField()->text();
  return car;
}

void TVQueryViewController::sendInquiry(ReplyCallback<std::vector<Violation>> done) {
  // The callback sits behind a shared pointer so that the lambda holding it can be copied. It is
  // invoked as an rvalue, so it must be treated as used up after one reply.
  auto pending = std::make_shared<ReplyCallback<std::vector<Violation>>>(std::move(done));
  TrafficOperations::getViolationsInfo(queriedCar(), *rules_, [pending](Reply<std::vector<Violation>> reply) {
    std::move(*pending)(traffic::noAnswerAsNetWordFailed(std::move(reply)));
  });
}

// An empty list is a successful answer without violations: it gets a prompt and no screen is
// pushed.
void TVQueryViewController::handOff(const std::vector<Violation>& violations) {
  if (violations.empty()) return showPrompt(localized("TV_No_Voilation_Record"));
  const std::string number = number_->textField()->text();
  auto list = TVListViewController::initWithViolationInfo(violations, carNumber_);
  list->setCityInfo(*cityDic_);
  // Each branch sets one number and clears the other, so the list never holds both kinds at once.
  if (rules_->engineNoLength > 0) {
    list->setEnginNo(number);
    list->setViolationNo(std::nullopt);
  }
  if (rules_->carNoLength > 0) {
    list->setViolationNo(number);
    list->setEnginNo(std::nullopt);
  }
  list->setViolationType(carTypeDic_.voitureTypeID);
  push(list);
}

// --- the city and its rules --------------------------------------------------------------------------

void TVQueryViewController::push(const std::shared_ptr<platform::ui::ViewController>& screen) {
  if (auto navigation = navigationController()) navigation->push(screen, true);
}

void TVQueryViewController::openCityPicker() {
  DataStatistics::sharedDataStatistics().stepRecord("172_6");
  auto picker = TVQueryCitySelectViewController::initRequest(TVQueryCitySelectViewController::Cities::Query);
  picker->setDelegate(std::weak_ptr<TVQueryCitySuccessDelegate>(platform::sharedSelf(this)));
  push(picker);
}

// The city row is left alone here: it takes the new name in rulesReplied, once the rules are
// there. On a first pick no rules are held, so held stays empty.
void TVQueryViewController::didSelectCitySucceed(TVQueryCitySelectViewController&, const TrafficCity& city) {
  // The rules held stay with the city they came for until the new city's arrive: the query and the
  // order made of its violations name one city.
  const std::optional<TrafficCity> held = rules_ ? cityDic_ : std::nullopt;
  cityDic_ = city;
  auto weak = platform::weakSelf(this);
  TrafficOperations::getViolationsRules(city.cityID, [weak, held](Reply<ViolationRules> reply) {
    if (auto self = weak.lock()) self->rulesReplied(held, reply);
  });
}

void TVQueryViewController::rulesReplied(const std::optional<TrafficCity>& held, const Reply<ViolationRules>& reply) {
  if (!reply.isOk()) {
    // Puts back the city that the rules still in force belong to. After a failed first pick there
    // is none to put back: the picked city stays without rules, and the second form check asks for
    // it to be chosen again.
    if (held) cityDic_ = held;
    if (reply.shouldPrompt()) showPrompt(traffic::listFailureText(reply));
    return;
  }
  // Holds only for the first rules to arrive, so the car button is added once. The test has to
  // stay above the assignment to rules_, or the button would not appear.
  if (!rules_) {
    auto button = ButtonCreater::barButtonWithText(localized("TV_Car_Choose"));
    button->setExclusiveTouch(true);
    auto weak = platform::weakSelf(this);
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto self = weak.lock()) self->openCarList();
    });
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(button));
  }
  if (tipsBox_) tipsBox_->removeFromSuperview();
  rules_ = reply.data();
  // The engine length wins when it is positive. With engine 0 and frame 6 the result is 6; with
  // both 0 it is 0, and a saved car's number is then cut to nothing.
  ruleLength_ = rules_->engineNoLength > 0 ? rules_->engineNoLength : rules_->carNoLength;
  city_->choose(cityDic_->cityName, cityDic_->cityID);
  // No type lookup is needed, as the city does not change the type, but a saved car's number is
  // cut again to the new length.
  refreshForm(false);
}

// Counts in UTF-16 units. With ruleLength_ 4, "LSVAA1234" has 9 units, so the text from index 5 is
// kept: "1234". With 8 or more the number comes back whole.
std::string TVQueryViewController::getLastStringByRuleLength(const std::string& number) const {
  if (ruleLength_ > 7) return number;
  if (ruleLength_ <= 0) return {};
  const size_t length = platform::u16len(number);
  const auto keep = static_cast<size_t>(ruleLength_);
  return length <= keep ? number : platform::u16substr(number, length - keep);
}

// Does not fill in a saved car before rules are held, since they decide which of its numbers is
// used. The type IDs are compared before the new one is stored; afterwards they would be equal and
// the old name would stay.
void TVQueryViewController::refreshForm(bool lookUpType) {
  if (carInfoDic_ && rules_) {
    // Another type's name is never shown over the car's type: the car's is named when the types
    // come, and asked for when they do not name it.
    if (carTypeDic_.voitureTypeID != carInfoDic_->voitureType) {
      carTypeDic_.voitureTypeName.clear();
      type_->choose("", carInfoDic_->voitureType);
    }
    carTypeDic_.voitureTypeID = carInfoDic_->voitureType;
    carNumber_ = carInfoDic_->plateNo;
    plate_->choose(carNumber_, carNumber_);
    if (rules_->engineNoLength > 0) number_->setValue(getLastStringByRuleLength(carInfoDic_->engineType));
    if (rules_->carNoLength > 0) number_->setValue(getLastStringByRuleLength(carInfoDic_->chejiaNo));
  }
  // With a lookup the reload is left to typesReplied, so the form is redrawn with the type's name
  // already in place.
  if (!lookUpType) return reloadForm();
  auto weak = platform::weakSelf(this);
  TrafficOperations::getViolationsVoitureType([weak](Reply<std::vector<VoitureType>> reply) {
    if (auto self = weak.lock()) self->typesReplied(reply);
  });
}

void TVQueryViewController::typesReplied(const Reply<std::vector<VoitureType>>& reply) {
  if (!reply.isOk()) {
    if (reply.shouldPrompt()) showPrompt(traffic::listFailureText(reply));
    return;
  }
  // An ID missing from the list leaves the name as it was. If refreshForm had emptied it, the last
  // form check refuses the form until a type is picked.
  for (const VoitureType& type : reply.data()) {
    if (type.voitureTypeID == carTypeDic_.voitureTypeID) carTypeDic_.voitureTypeName = type.voitureTypeName;
  }
  type_->choose(carTypeDic_.voitureTypeName, carTypeDic_.voitureTypeID);
  reloadForm();
}

// --- the plate, the type and a saved car -------------------------------------------------------------

void TVQueryViewController::openPlateInput() {
  // An empty plate is passed as no plate at all. The city's province goes along when a city is
  // held.
  auto input = TVCarNumInputViewController::initWithCardNumber(
      carNumber_.empty() ? std::nullopt : std::optional<std::string>(carNumber_));
  if (cityDic_) input->setProvinceId(cityDic_->provinceId);
  input->setDelegate([weak = platform::weakSelf(this)](const std::string& plate) {
    if (auto self = weak.lock()) self->didCarNumInputSuccess(plate);
  });
  push(input);
}

void TVQueryViewController::didCarNumInputSuccess(const std::string& plate) {
  carNumber_ = plate;
  plate_->choose(plate, plate);
  reloadForm();
}

void TVQueryViewController::openTypeList() {
  auto list = TVCarTypeSelectViewController::initWithCarType(
      carTypeDic_.voitureTypeID.empty() ? std::nullopt : std::optional<VoitureType>(carTypeDic_));
  list->setDelegate([weak = platform::weakSelf(this)](const VoitureType& type) {
    if (auto self = weak.lock()) self->didSelectedSuccess(type);
  });
  push(list);
}

void TVQueryViewController::didSelectedSuccess(const VoitureType& type) {
  carTypeDic_ = type;
  type_->choose(type.voitureTypeName, type.voitureTypeID);
  reloadForm();
}

void TVQueryViewController::openCarList() {
  auto list = std::make_shared<TVCarSelectViewController>();
  list->setDelegate([weak = platform::weakSelf(this)](const TrafficCar& car) {
    if (auto self = weak.lock()) self->didCarSelectedSuccess(car);
  });
  push(list);
}

// The car must be stored first, because refreshForm reads it from carInfoDic_ and not from an
// argument.
void TVQueryViewController::didCarSelectedSuccess(const TrafficCar& car) {
  carInfoDic_ = car;
  refreshForm(true);
}

// --- the number field ----------------------------------------------------------------------------------

std::optional<bool> TVQueryViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                  platform::Range16 range,
                                                                  const std::string& replacement) {
  if (&field != number_->textField().get()) return InquiryForm::shouldChangeCharacters(field, range, replacement);
  auto result = platform::u16replace(field.text(), range, replacement);
  // The text is judged as it would be after the edit. With 30 units in a frame number, one more
  // makes 31: the edit is refused and the keyboard closes. A range that cannot be applied ends the
  // same way.
  if (!result || platform::u16len(*result) > numberLimit()) {
    field.resignFirstResponder();
    return false;
  }
  // Each edit must be all digits or all letters, so "A1" pasted in one go is refused while "A" and
  // then "1" are accepted. Empty text is a deletion.
  return replacement.empty() || isAllDigits(replacement) || isAllLetters(replacement);
}

// Letters are accepted in either case while typing and upper-cased only when the field is left.
void TVQueryViewController::fieldEnded(FormField& field) {
  if (&field != number_.get()) return;
  number_->setValue(StringsTool::upString(number_->textField()->text()));
}

}  // namespace nvx
