/*
 * Runs a form for paying a fine by its decision number, from picking a city to building the card
 * payment order. A picked city triggers a configuration request, and its reply resets what the
 * user entered, lays out the views below the rows and rebuilds the form. Later picks of car,
 * plate, plate type or date write into form_ and call reloadForm, which has the rows rebuilt from
 * that state. The chosen city's text is shared with the city list through the user defaults.
 * formChecks, the inquiry and the order all read the same form_ and config_, so a change to either
 * reaches all three.
 */
#include "traffic/TVSelfManageViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "core/text/DateFormats.h"
#include "core/text/StringsTool.h"
#include "core/text/TextNumber.h"
#include "pay/PayMoney.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"
#include "traffic/TVCarNumInputViewController.h"
#include "traffic/TVCarSelectViewController.h"
#include "traffic/TVTypeListViewController.h"
#include "traffic/TrafficReceipts.h"
#include "traffic/TrafficTexts.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;
using traffic::localized;

namespace {

// Shared by the rows in formSections and the button position in layOutChoices; the two must agree,
// or the button drifts away from the end of the rows.
constexpr double kRowHeight = 50;

// A key that was never set and one holding an empty text both come back as "", which the rest of
// the screen reads as no city chosen.
std::string selectedCity() {
  return platform::UserDefaults::standard().string(TVCityListViewController::kSelectedCityKey).value_or("");
}

std::shared_ptr<platform::ui::Label> formLabel(Rect frame, const std::string& text, double size) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(size));
  label->setBackgroundColor(Color::clear());
  label->setNumberOfLines(0);
  return label;
}

}  // namespace

// Builds the fields once; later reloads refill these same objects. reloadForm comes last because
// formSections dereferences city_ and number_, which must exist by then.
void TVSelfManageViewController::viewDidLoad() {
  PaymentForm::viewDidLoad();
  // The callbacks hold the screen weakly, so a button or a pushed list neither keeps it alive nor
  // calls into it after it is gone.
  auto weak = platform::weakSelf(this);
  chooseCar_ = ButtonCreater::barButtonWithText(localized(kChooseCar));
  // Stays hidden until layOutChoices gets a configuration with at least two cells, since a form of
  // the number alone has no use for a car.
  chooseCar_->setHidden(true);
  chooseCar_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    if (!self) return;
    auto list = std::make_shared<TVCarSelectViewController>();
    list->setDelegate([weak](const TrafficCar& car) {
      if (auto screen = weak.lock()) screen->didCarSelectedSuccess(car);
    });
    self->push(list);
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(chooseCar_));

  city_ = makeChoiceField();
  number_ = makeTextField(Rect{130, 10, 175, 30}, "", FormField::Kind::Digits);
  number_->textField()->setTag(kNumberFieldTag);
  date_ = makeChoiceField();
  plate_ = makeChoiceField();
  plateType_ = makeChoiceField();

  note_ = formLabel(Rect{25, 70, 300, 20}, kNote, 12);
  tableView()->addSubview(note_);
  nextButton()->setTitle(localized(kNext));
  nextButton()->setFrame(Rect{10, 120, 302, 44});
  // A city left from an earlier visit would fill the city row and pass the first check with no
  // configuration loaded, so the stored choice is emptied before the first reload.
  platform::UserDefaults::standard().set(TVCityListViewController::kSelectedCityKey, "");
  reloadForm();
}

// Without a navigation controller the tap is dropped silently.
void TVSelfManageViewController::push(const std::shared_ptr<platform::ui::ViewController>& screen) {
  if (auto navigation = navigationController()) navigation->push(screen, true);
}

// An index past the configured cells, or no configuration yet, gives an empty title, so callers
// need no bounds check of their own.
std::string TVSelfManageViewController::cellTitle(size_t index) const {
  return config_ && index < config_->cells.size() ? config_->cells[index].title : std::string();
}

// The flag decides, not which value is filled in. Typing a plate and then picking a saved car
// leaves the typed text in form_, but the car's plateNo is returned.
std::string TVSelfManageViewController::plate() const {
  if (form_.carNumIsFromInput) return form_.carNoFromInput;
  return form_.carNumber ? form_.carNumber->plateNo : std::string();
}

// Four cells are the number, date, plate and plate type, at indices 0 to 3. The rows built in
// formSections and the optional fields in decisionPayment both hang on this test.
bool TVSelfManageViewController::asksForTheCar() const { return config_ && config_->cells.size() >= 4; }

// Rebuilds the rows from the current state on each call: the city row always, the number row once
// a configuration has a cell, the other three when asksForTheCar holds. With four cells that makes
// five rows.
std::vector<FormSection> TVSelfManageViewController::formSections() {
  auto weak = platform::weakSelf(this);
  const Rect titleFrame{20, 8, 120, 30};
  // The city is read back from the user defaults here, so changing the stored value and calling
  // reloadForm is enough to update the row.
  city_->choose(selectedCity(), selectedCity());
  FormSection section;
  section.rows.push_back({.label = "违章区域", .labelFrame = titleFrame, .field = city_,
                          .onSelect = [weak] {
                            auto self = weak.lock();
                            if (!self) return;
                            auto list = std::make_shared<TVCityListViewController>();
                            list->setTvCityListDelegate(std::weak_ptr<TVCityListDelegate>(self));
                            self->push(list);
                          }});
  const size_t cells = config_ ? config_->cells.size() : 0;
  if (cells >= 1) {
    number_->textField()->setPlaceholder(config_->cells[0].hint);
    section.rows.push_back({.label = cellTitle(0), .labelFrame = titleFrame, .field = number_});
  }
  if (asksForTheCar()) {
    // The date field gets both forms of the date, and the plate type its name beside its id; the
    // plate has one text for both arguments.
    date_->choose(form_.timeString, form_.timePostStr);
    plate_->choose(plate(), plate());
    plateType_->choose(form_.carSelTypeName, form_.carSelType);
    section.rows.push_back({.label = cellTitle(1), .labelFrame = titleFrame, .field = date_,
                            .onSelect = [weak] {
                              if (auto self = weak.lock()) self->showPicker();
                            }});
    section.rows.push_back({.label = cellTitle(2), .labelFrame = titleFrame, .field = plate_,
                            .onSelect = [weak] {
                              auto self = weak.lock();
                              if (!self) return;
                              auto input = TVCarNumInputViewController::initWithCardNumber(std::nullopt);
                              // config_ is dereferenced without a test because this row exists
                              // only once a configuration is held, and nothing later empties it.
                              input->setProvinceId(self->config_->provinceId);
                              input->setDelegate([weak](const std::string& plate) {
                                if (auto screen = weak.lock()) screen->didCarNumInputSuccess(plate);
                              });
                              self->push(input);
                            }});
    section.rows.push_back({.label = cellTitle(3), .labelFrame = titleFrame, .field = plateType_,
                            .onSelect = [weak] {
                              auto self = weak.lock();
                              if (!self) return;
                              auto list = TVCardNumberSelectedViewController::initWithCarNumber(std::nullopt);
                              list->setDelegate([weak](const PlateType& type) {
                                if (auto screen = weak.lock()) screen->didSelectedSuccess(type);
                              });
                              self->push(list);
                            }});
  }
  for (FormRow& row : section.rows) row.height = kRowHeight;
  return {section};
}

// --- the city's form -------------------------------------------------------------------------------------

void TVSelfManageViewController::from(TVCityListViewController&, const std::string& cityValue) {
  auto weak = platform::weakSelf(this);
  // Covered until the city's form comes: the form shown is the last city's, not to be paid under
  // the city the list just named.
  if (auto navigation = navigationController()) platform::ui::Hud::showOn(*navigation->view(), true, *this);
  // The city's text is captured when the request leaves, so the reply is tied to the city it was
  // asked for even if the stored choice has changed since. cityValue goes to the server; the text
  // is what the row shows.
  TrafficOperations::getServiceConfig(cityValue, [weak, city = selectedCity()](Reply<FineServiceConfig> reply) {
    if (auto self = weak.lock()) self->configReplied(city, reply);
  });
}

// Uncovers the screen first, so success and failure both release it. If city A's form is shown and
// loading B fails, the stored city returns to A; if no form was ever loaded, it returns to empty.
void TVSelfManageViewController::configReplied(const std::string& city, const Reply<FineServiceConfig>& reply) {
  if (auto navigation = navigationController()) platform::ui::Hud::hideAll(*navigation->view(), true);
  if (!reply.isOk()) {
    // The form shown stays, and so does the city it belongs to.
    platform::UserDefaults::standard().set(TVCityListViewController::kSelectedCityKey, formCity_);
    reloadForm();
    if (reply.shouldPrompt()) showPrompt(traffic::failureText(reply, "NetworkConnectionFailed"));
    return;
  }
  // Another city's form: nothing the user gave the last one is carried over.
  number_->clear();
  // The reset must precede layOutChoices, which stores the preselected amount in form_, and
  // config_ must be set before it too, since that method dereferences it.
  form_ = {};
  formCity_ = city;
  config_ = reply.data();
  note_->setHidden(true);
  layOutChoices();
  reloadForm();
}

// Places the views under the rows for the configuration just stored. One cell puts the button at
// 50 * 1 + 100 = 150; four cells give rowsBottom 300 and, with the amounts in between, a button at
// 364.
void TVSelfManageViewController::layOutChoices() {
  const size_t cells = config_->cells.size();
  const double rowsBottom = kRowHeight * static_cast<double>(cells) + 100;
  // The previous city's views are taken off the table before their pointers are dropped; otherwise
  // they would stay on screen beneath the new ones. On the first pass all three are null.
  for (const auto& view : {std::shared_ptr<platform::ui::View>(caption_), std::shared_ptr<platform::ui::View>(remark_),
                           std::shared_ptr<platform::ui::View>(amountChoice_)}) {
    if (view) view->removeFromSuperview();
  }
  caption_.reset();
  remark_.reset();
  amountChoice_.reset();
  if (cells < 2) {
    chooseCar_->setHidden(true);
    nextButton()->setFrame(Rect{10, rowsBottom, 302, 44});
    return;
  }
  std::vector<std::string> segArray;
  for (const auto& amount : config_->amounts) segArray.push_back(amount.value);
  amountChoice_ = platform::ui::SegmentedControl::create(
      Rect{10, 300, 75.0 * static_cast<double>(segArray.size()), 44}, segArray);
  // Preselects the fourth amount, which requires at least four in the configuration. The value is
  // also written to form_ directly, so the form holds an amount even if the user never touches the
  // control.
  amountChoice_->setSelectedSegmentIndex(3);
  form_.amountSel = segArray[3];
  auto weak = platform::weakSelf(this);
  amountChoice_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    if (!self) return;
    const int index = self->amountChoice_->selectedSegmentIndex();
    // Guards against a negative index, as when no segment is selected, and against one past the
    // configured amounts; in either case the earlier amount stays.
    if (index >= 0 && index < static_cast<int>(self->config_->amounts.size())) {
      self->form_.amountSel = self->config_->amounts[index].value;
    }
  });
  caption_ = formLabel(Rect{25, 274, 300, 20}, config_->amountTitle, 16);
  const double buttonY = rowsBottom + 64;
  nextButton()->setFrame(Rect{10, buttonY, 302, 44});
  remark_ = formLabel(Rect{15, buttonY + 30, 300, 80}, config_->note, 12);
  tableView()->addSubview(amountChoice_);
  tableView()->addSubview(caption_);
  tableView()->addSubview(remark_);
  chooseCar_->setHidden(false);
  creatPicker();
}

// The last source used wins: this switches the plate to the saved car, didCarNumInputSuccess
// switches it back to the typed text. Neither erases the other's value, so the flag must be set
// along with it.
void TVSelfManageViewController::didCarSelectedSuccess(const TrafficCar& car) {
  form_.carNumber = car;
  form_.carNumIsFromInput = false;
  reloadForm();
}

void TVSelfManageViewController::didCarNumInputSuccess(const std::string& plate) {
  form_.carNoFromInput = plate;
  form_.carNumIsFromInput = true;
  reloadForm();
}

// The id is what the checks test and the payment sends; the name is for display in the row. Both
// must come from the same type.
void TVSelfManageViewController::didSelectedSuccess(const PlateType& type) {
  form_.carSelType = type.carTypeId;
  form_.carSelTypeName = type.carTypeName;
  reloadForm();
}

// --- the date ---------------------------------------------------------------------------------------------

void TVSelfManageViewController::creatPicker() {
  // The panel is built once and kept across cities. form_ is cleared for a new city but the picker
  // is not, so it reopens on the date it last showed.
  if (pickerPanel_) return;
  pickerPanel_ = platform::ui::View::create(Rect{0, 160, 320, 260});
  pickerPanel_->setHidden(true);
  auto weak = platform::weakSelf(this);
  auto toolbar = platform::ui::Toolbar::create(Rect{0, 0, 320, 44});
  toolbar->setBarStyle(platform::ui::BarStyle::Black);
  toolbar->setItems({platform::ui::BarButtonItem::withTitle(localized("Cancel"), platform::ui::BarButtonItemStyle::Bordered,
                                                            [weak](platform::ui::BarButtonItem&) {
                                                              if (auto self = weak.lock()) self->hidePickerView();
                                                            }),
                     platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::FlexibleSpace),
                     platform::ui::BarButtonItem::withTitle(localized("Ok"), platform::ui::BarButtonItemStyle::Done,
                                                            [weak](platform::ui::BarButtonItem&) {
                                                              if (auto self = weak.lock()) self->resetReminderTime();
                                                            })});
  pickerPanel_->addSubview(toolbar);
  datePicker_ = platform::ui::DatePicker::create(Rect{0, 44, 320, 256});
  datePicker_->setDatePickerMode(platform::ui::DatePickerMode::Date);
  // Dates after today cannot be picked. "Today" is taken when the panel is built and is not
  // refreshed when it is shown again.
  datePicker_->setMaximumDate(platform::clock().wallNow());
  datePicker_->setDate(platform::clock().wallNow());
  datePicker_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->setNewTime();
  });
  pickerPanel_->addSubview(datePicker_);
  view()->addSubview(pickerPanel_);
}

// Does nothing before creatPicker has run. The picker's date is stored at once, so pressing "Ok"
// without spinning the wheel still counts as choosing the date on display.
void TVSelfManageViewController::showPicker() {
  if (!pickerPanel_) return;
  closeKeyboards();
  pickerPanel_->setHidden(false);
  setNewTime();
}

// Writes both forms from one date so they cannot disagree: 5 March 2024 becomes "2024-03-05" for
// the row and "20240305" for the request.
void TVSelfManageViewController::setNewTime() {
  form_.timeString = formatDate(datePicker_->date(), "yyyy-MM-dd");
  form_.timePostStr = formatDate(datePicker_->date(), "yyyyMMdd");
  reloadForm();
}

// Hiding is all "Ok" has to do, because setNewTime stored the date on opening and on each spin.
void TVSelfManageViewController::resetReminderTime() { pickerPanel_->setHidden(true); }

// "Cancel" leaves the row blank instead of restoring an earlier date, which showPicker has already
// overwritten. With timeString empty the date check fails until the picker is opened again.
void TVSelfManageViewController::hidePickerView() {
  pickerPanel_->setHidden(true);
  form_.timeString.clear();
  reloadForm();
}

// --- the checks and the payment --------------------------------------------------------------------------

std::optional<bool> TVSelfManageViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                       platform::Range16 range,
                                                                       const std::string& replacement) {
  // Tests the length before the edit: at 18 characters further input is refused and the keyboard
  // closes. An empty replacement is a deletion and passes to the base class, so a full field can
  // still be shortened.
  if (&field == number_->textField().get() && !replacement.empty() &&
      platform::u16len(field.text()) >= kMaxNumberLength) {
    field.resignFirstResponder();
    return false;
  }
  return PaymentForm::shouldChangeCharacters(field, range, replacement);
}

// The order of the list is the order of the checks: city, number, length, then date, plate, plate
// type and amount. The number is copied when the list is built, while the later checks read form_
// when they run.
std::vector<FormCheck> TVSelfManageViewController::formChecks() const {
  std::vector<FormCheck> checks{{.prompt = kNoCity, .passes = [] { return !selectedCity().empty(); }}};
  const std::string number = number_->value();
  const FineServiceConfig::Cell* first = config_ && !config_->cells.empty() ? &config_->cells.front() : nullptr;
  // A number that reads as zero, such as "000", is refused with the cell's own hint, or with
  // kLengthWrong when the hint is empty.
  checks.push_back({.prompt = first && !first->hint.empty() ? first->hint : std::string(kLengthWrong),
                    .passes = [number] { return text::integerValue(number) != 0; }});
  // Applies when the configuration gives both bounds, and both are inclusive: with 15 and 18, a
  // length of 14 fails while 15 and 18 pass.
  if (first && first->minLength && first->maxLength) {
    const auto length = static_cast<int64_t>(platform::u16len(number));
    checks.push_back({.prompt = kLengthWrong, .passes = [length, min = *first->minLength, max = *first->maxLength] {
                        return length >= min && length <= max;
                      }});
  }
  if (config_ && config_->cells.size() >= 2) {
    // Prompts take their titles by position, while the checks below are chosen by key, so the
    // cells must come in the order number, date, plate, plate type for the wording to match.
    const std::string t1 = cellTitle(1), t2 = cellTitle(2), t3 = cellTitle(3);
    for (const auto& cell : config_->cells) {
      // Added on each pass, so the first cell already puts the date ahead of the plate and plate
      // type. The key is copied into the check; for "chujushijian" the date to be sent must be
      // filled as well.
      checks.push_back({.prompt = traffic::fill(kChooseFormat, t1), .passes = [this, key = cell.key] {
                          return !form_.timeString.empty() && (key != "chujushijian" || !form_.timePostStr.empty());
                        }});
      if (cell.key == "licenseplatenumber") {
        checks.push_back({.prompt = traffic::fill(kChooseFormat, t2), .passes = [this] { return !plate().empty(); }});
        // A saved car's plate reaches here unchecked (a typed one passed the plate keyboard): one
        // that does not pass the plate rule is refused as the keyboard refuses it, never sent.
        checks.push_back({.prompt = localized("TV_CardType_Input_Wrong"),
                          .passes = [this] { return StringsTool::isCarPlateNumber(plate()); }});
      }
      if (cell.key == "vehicletype") {
        checks.push_back({.prompt = traffic::fill(kChooseFormat, t3), .passes = [this] { return !form_.carSelType.empty(); }});
      }
    }
  }
  if (config_ && !config_->amounts.empty()) {
    checks.push_back({.prompt = traffic::fill(kChooseFormat, config_->amountTitle),
                      .passes = [this] { return form_.amountSel.has_value(); }});
  }
  return checks;
}

// Turns the current form into the request fields. Empty values are left unset instead of being
// sent as empty texts, and the date goes out in its "yyyyMMdd" form.
TrafficOperations::DecisionPayment TVSelfManageViewController::decisionPayment() const {
  TrafficOperations::DecisionPayment payment{.subbusid = config_ ? config_->subbusid : std::string(),
                                             .decisionNumber = number_->value()};
  // A form of the decision number alone sends nothing else, whatever is held.
  if (!asksForTheCar()) return payment;
  if (!plate().empty()) payment.plate = plate();
  if (!form_.carSelType.empty()) payment.plateType = form_.carSelType;
  if (!form_.timePostStr.empty()) payment.date = form_.timePostStr;
  payment.amount = form_.amountSel;
  return payment;
}

void TVSelfManageViewController::sendInquiry(ReplyCallback<FineQuote> done) {
  TrafficOperations::queryDecision(decisionPayment(), std::move(done));
}

// Rebuilds the payment from the form as it stands now, so form_ and the number must not change
// between the inquiry and this call, or the commit would describe something other than what was
// quoted.
PaymentOrder TVSelfManageViewController::paymentOrder(const FineQuote& quote) {
  const TrafficOperations::DecisionPayment payment = decisionPayment();
  PaymentOrder order(TrafficOperations::decisionCommit(payment, quote));
  order.amountFen = quote.priceFen;
  using Row = TransactionInfoLabelSource;
  // The plate row appears when the request carries a plate, so a form of the number alone shows no
  // blank line for it.
  if (payment.plate) order.summary.push_back(Row::sourceWithLeftValue("车牌号码", traffic::plateDisplay(*payment.plate)));
  order.summary.push_back(Row::sourceWithLeftValue("罚单数量", std::string("1张")));
  order.summary.push_back(Row::sourceWithLeftValue("支付单号", payment.decisionNumber));
  order.summary.push_back(Row::sourceWithLeftValue("付款金额", quote.priceFen));
  order.summary.push_back(Row::sourceWithLeftValue(localized("PayCardAmount"), quote.priceFen, true));
  order.texts = TrafficReceipts::payTexts("付款银行卡及密码", localized("OkPayment_R"));
  order.traits.businessType = kBusinessType;
  TrafficReceipts::fine(order.traits);
  // Prices are held in fen and converted here for display: 15000 fen is 150 yuan. The decision
  // number serves as both target and info, and a missing plate becomes an empty text so the key is
  // still present.
  order.display = platform::Json::object({{"K_TRANSACTION_TARGET", payment.decisionNumber},
                                          {"K_TRANSACTION_AMOUNT", PayMoney::yuanFromFen(quote.priceFen)},
                                          {"K_TRANSACTION_INFO", payment.decisionNumber},
                                          {"CarNumber", payment.plate.value_or("")}});
  return order;
}

}  // namespace nvx
