/*
 * Drives a utility payment whose rows come from a description fetched for the chosen area.
 * Selecting an area stores selectedCity_ and requests payInfo_; updateForm has state_ derive the
 * rows from it, and the table methods draw what state_ holds. Edits and picks are written back
 * into the shared UtilityFormItem objects, and finalForm reads them from there for the checks and
 * the inquiry. handOff then opens the payment or pushes a separate amount step.
 * initWithServiceType has to run before the view loads, because the requests and the saved area's
 * key need businessName_.
 */
#include "bills/PublicServiceViewController.h"

#include "app/ui/BarcodeButton.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/GHPickerView.h"
#include "bills/AmountCommitViewController.h"
#include "bills/BillFormParts.h"
#include "bills/CityChooseViewController.h"
#include "bills/UtilityHandOver.h"
#include "bills/UtilityOperations.h"
#include "core/text/StringsTool.h"
#include "net/DataStatistics.h"
#include "pay/PayMoney.h"
#include "pay/SwipeViewController.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::ui::Font;
using platform::ui::IndexPath;
using platform::ui::Rect;

namespace {

struct ServiceKind {
  const char* businessName;
  const char* titleKey;
  int businessType;
  const char* amountStepId;
};
// The service type is the position in this table: 0 gives "shuifei" with 17, 3 gives "tongxinfei"
// with 20. Reordering the entries changes what the types passed in by callers select.
constexpr ServiceKind kKinds[] = {
    {"shuifei", "WaterRate", 17, "B00004_4"},
    {"dianfei", "ElectricCharge", 18, "B00005_4"},
    {"ranqifei", "GasFee", 19, "B00006_4"},
    {"tongxinfei", "CommunictionFee", 20, "B00003_4"},
};

const ServiceKind* kindOf(int type) {
  // A type outside the table gives null, and each caller picks its own fallback: no name, 0 or an
  // empty text.
  if (type < 0 || type >= static_cast<int>(std::size(kKinds))) return nullptr;
  return &kKinds[type];
}

constexpr double kServiceRowHeight = 44;
constexpr double kLabelX = 15;
constexpr double kLabelWidth = 90;
// The field starts where the label ends: 15 + 90 = 105.
constexpr double kFieldX = 105;
constexpr double kFieldWidth = 185;

platform::ui::KeyboardType keyboardOf(int code, platform::ui::KeyboardType fallback) {
  using platform::ui::KeyboardType;
  // Three codes share the number pad. A code not listed, including the 0 that atoi makes of text
  // without a number, returns the fallback, which for inputCell is the keyboard the field already
  // has.
  switch (code) {
    case 1: return KeyboardType::AsciiCapable;
    case 2:
    case 4096:
    case 8192: return KeyboardType::NumberPad;
    case 3: return KeyboardType::PhonePad;
    case 4: return KeyboardType::NumbersAndPunctuation;
    case 8194: return KeyboardType::DecimalPad;
    default: return fallback;
  }
}

std::shared_ptr<platform::ui::TableViewCell> whiteCell() {
  auto cell = platform::ui::TableViewCell::create();
  cell->setBackgroundColor(platform::ui::Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  return cell;
}

}  // namespace

std::shared_ptr<PublicServiceViewController> PublicServiceViewController::create() {
  auto screen = std::make_shared<PublicServiceViewController>();
  // The observer is set up here and not in a constructor because a weak pointer needs a shared
  // owner to exist first. A screen made without create would not hear of a successful payment. The
  // capture is weak so that the observation, kept by the screen, does not keep the screen alive.
  std::weak_ptr<PublicServiceViewController> weak = screen;
  screen->paySucceeded_ = platform::NotificationCenter::shared().observe(
      SwipeViewController::kSucceedNotification, nullptr, [weak](const platform::Notification&) {
        if (auto s = weak.lock()) s->paySuccess();
      });
  screen->setDefaultPhoneNumber(true);
  return screen;
}

std::optional<std::string> PublicServiceViewController::businessNameOf(int type) {
  if (const ServiceKind* kind = kindOf(type)) return kind->businessName;
  return std::nullopt;
}

int PublicServiceViewController::businessTypeOf(int type) {
  const ServiceKind* kind = kindOf(type);
  return kind ? kind->businessType : 0;
}

std::string PublicServiceViewController::amountStepIdOf(int type) {
  const ServiceKind* kind = kindOf(type);
  return kind ? kind->amountStepId : "";
}

void PublicServiceViewController::initWithServiceType(int type) {
  serviceType_ = type;
  const ServiceKind* kind = kindOf(type);
  if (kind) setTitle(Strings::localized(kind->titleKey));
  businessName_ = kind ? kind->businessName : "";
  // An unknown type leaves the name empty, and then getCityList and paySuccess do nothing.
  if (businessName_.empty()) return;
  // The key contains the business name, so each service remembers its own area.
  auto saved = platform::UserDefaults::standard().dictionary(fillFormat(kCityNameFormat, {businessName_}));
  // This can start the area's request before the view exists, which is why setSelectedCity and
  // reload check the label and the table for null.
  if (saved) setSelectedCity(*saved);
}

void PublicServiceViewController::viewDidLoad() {
  PaymentBaseViewController::viewDidLoad();
  cityNameLabel_ = createTextFieldAlignmentRight();
  // With its own touches off, the field leaves a tap to the row, and didSelectRow opens the
  // chooser.
  cityNameLabel_->setUserInteractionEnabled(false);
  cityNameLabel_->setPlaceHolder(Strings::localized("SelectArea"));
  // An area restored before the view loaded had no label to write to, so its name is filled in
  // now.
  if (selectedCity_) cityNameLabel_->setText(CityChooseViewController::textOf(*selectedCity_));
  // An unset cityList_ means not fetched yet; an empty array means the fetch brought no areas.
  if (!cityList_) getCityList();
  updateForm();
  reload();
}

// --- requests ------------------------------------------------------------------------------------

void PublicServiceViewController::getCityList() {
  if (businessName_.empty()) return;
  auto weak = platform::weakSelf(this);
  UtilityOperations::getCityList(businessName_, [weak](Reply<Json> reply) {
    auto me = weak.lock();
    if (!me) return;
    if (auto prompt = BillsOperations::listPrompt(reply)) return me->showPrompt(*prompt);
    if (!reply.isOk()) return;
    // The list is set even if no entry is kept, which is what changes the area row's spinner into
    // an arrow. Entries that are not objects are dropped, so later code can read members from each
    // one.
    me->cityList_ = Json::array();
    for (const Json& entry : reply.data()) {
      if (entry.is_object()) me->cityList_->push_back(entry);
    }
    // A default is needed only when nothing was restored or chosen meanwhile. The first entry
    // serves unless one reads "北京", so a list of "上海", "北京" selects the second.
    if (!me->selectedCity_ && !me->cityList_->empty()) {
      const Json* chosen = &me->cityList_->front();
      for (const Json& entry : *me->cityList_) {
        if (CityChooseViewController::textOf(entry) == "北京") {
          chosen = &entry;
          break;
        }
      }
      me->setSelectedCity(Json(*chosen));
    }
    me->reload();
  });
}

void PublicServiceViewController::setSelectedCity(const Json& entry) {
  // Choosing the same entry again starts no request, so what has been typed into the form is kept;
  // only a different entry clears it.
  if (!selectedCity_ || *selectedCity_ != entry) {
    selectedCity_ = entry;
    // The area's code, a text or a number; anything else names no area.
    const Json* value = platform::json::member(entry, "value");
    const bool named = value && (value->is_string() || value->is_number());
    getInfoForCity(named ? platform::json::asText(*value).value_or("") : "");
  }
  if (cityNameLabel_) cityNameLabel_->setText(CityChooseViewController::textOf(entry));
}

void PublicServiceViewController::getInfoForCity(const std::string& area) {
  // The old area's rows, note and department are removed before the request goes out, so they are
  // not shown under the new area. The emptied form draws as a spinner until the reply comes.
  payInfo_.clear();
  state_.note.reset();
  state_.department.reset();
  updateForm();
  reload();
  // Set before the request, so that even an immediate reply finds its own area here. If the user
  // picks A and then B, this holds B, and the later reply for A fails the comparison and is
  // dropped.
  awaitedArea_ = area;
  auto weak = platform::weakSelf(this);
  UtilityOperations::getBizConfig(businessName_, area, [weak, area](Reply<UtilityItems> reply) {
    auto me = weak.lock();
    if (!me) return;
    // A reply for an area the user has left belongs to that area, not to the one now chosen.
    if (area != me->awaitedArea_) return;
    // On failure payInfo_ stays empty, and a failure not meant for the user passes without a
    // prompt.
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) me->showPrompt(reply.text());
      return;
    }
    me->payInfo_ = std::move(reply).data();
    me->updateForm();
    me->reload();
  });
}

void PublicServiceViewController::updateForm() {
  // Runs after each change of payInfo_ and after a pick in a list, since a pick can change which
  // rows apply. On failure it runs once more on the emptied description, so that state_ and
  // payInfo_ agree again.
  if (auto status = state_.update(payInfo_); !status.isOk()) {
    // A description that cannot make a form shows none.
    payInfo_.clear();
    (void)state_.update(payInfo_);
    showPrompt(Strings::localized("Error_Data"));
  }
}

void PublicServiceViewController::reload() {
  // There is no table before the view has loaded; viewDidLoad reloads it then.
  if (paymentTableView()) paymentTableView()->reloadData();
}

// --- the rows ------------------------------------------------------------------------------------

std::shared_ptr<GHTextField> PublicServiceViewController::createTextFieldAlignmentRight() {
  auto field = createTextFieldAlignmentLeft();
  field->setTextAlignment(platform::ui::TextAlignment::Right);
  return field;
}

std::shared_ptr<GHTextField> PublicServiceViewController::createTextFieldAlignmentLeft() {
  auto field = GHTextField::create(Rect{kFieldX, 7, kFieldWidth, 30});
  field->setFont(Font::system(16));
  field->setTextAlignment(platform::ui::TextAlignment::Left);
  field->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  field->setKeyboardType(platform::ui::KeyboardType::NumbersAndPunctuation);
  field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  return field;
}

std::shared_ptr<GHTextField> PublicServiceViewController::fieldOfRow(size_t row) const {
  // Gives null for a row past the end, for one not drawn yet and for a list row, whose field is
  // not recorded.
  return row < rowFields_.size() ? rowFields_[row] : nullptr;
}

std::optional<int> PublicServiceViewController::numberOfSections(platform::ui::TableView&) { return 3; }

int PublicServiceViewController::numberOfRows(platform::ui::TableView&, int section) {
  // The organisation's row exists only while state_.department is set, which is what lets
  // cellForRow dereference it for row 1.
  if (section == 0) return state_.department ? 2 : 1;
  // An empty form still takes one row, which holds the spinner.
  if (section == 1) return state_.inputForm.empty() ? 1 : static_cast<int>(state_.inputForm.size());
  return 1;
}

std::shared_ptr<platform::ui::TableViewCell> PublicServiceViewController::listCell(const std::string& title,
                                                                                   const UtilityFormItem& item) {
  auto cell = whiteCell();
  cell->contentView()->addSubview(billform::rowLabel(Rect{kLabelX, 7, kLabelWidth, 30}, title));
  auto field = createTextFieldAlignmentRight();
  // The field only shows the choice's "text"; with touches off, the tap reaches the row and opens
  // the picker.
  field->setUserInteractionEnabled(false);
  field->setPlaceHolder(Strings::localized("PleaseSelect"));
  field->setText(item.str("text"));
  cell->contentView()->addSubview(field);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

std::shared_ptr<platform::ui::TableViewCell> PublicServiceViewController::inputCell(
    const std::shared_ptr<UtilityFormItem>& item) {
  const std::string type = item->str("type");
  if (type == "list") return listCell(item->str("title"), *item);
  auto cell = whiteCell();
  cell->contentView()->addSubview(billform::rowLabel(Rect{kLabelX, 7, kLabelWidth, 30}, item->str("title")));
  auto field = createTextFieldAlignmentLeft();
  if (type == "barcode") {
    Rect frame = field->frame();
    // Makes room for the scan button, which is placed 6 to the right of the shortened field
    // further down.
    frame.width -= kBarcodeWidth;
    field->setFrame(frame);
  }
  // The text is filled in before the action is attached, so this does not run the handler below.
  field->setText(item->str("value"));
  field->setPlaceHolder(item->str("hint"));
  if (auto length = item->limit("maxLength")) field->setMaxLength(static_cast<int>(*length));
  if (item->str("key") == "amount") field->setInputType(GHTextField::kInputAmount);
  if (auto code = item->get("inputType")) {
    const int c = std::atoi(code->c_str());
    // 129 hides the text and leaves the keyboard alone; other codes only choose a keyboard.
    if (c == 129) {
      field->setSecureTextEntry(true);
    } else {
      field->setKeyboardType(keyboardOf(c, field->keyboardType()));
    }
  }
  // Both captures are weak: the screen keeps the field in rowFields_, so a strong one would form a
  // cycle. A field that outlives its item then does nothing instead of writing to a form no longer
  // in use.
  std::weak_ptr<UtilityFormItem> weakItem = item;
  std::weak_ptr<PublicServiceViewController> weak = self();
  field->setAction([weakItem, weak](GHTextField& f, int event) {
    auto it = weakItem.lock();
    auto screen = weak.lock();
    if (!it || !screen) return;
    const bool separate = it->str("separate") == "1";
    switch (event) {
      case GHTextField::kEventWillBeginEditing: {
        auto table = screen->paymentTableView();
        if (!table) break;
        const auto centre = f.convertToWindow({f.bounds().width / 2, f.bounds().height / 2});
        const auto origin = table->convertToWindow({0, 0});
        const double y = centre.y - origin.y + table->contentOffset().y - 100;
        // A field near the top would give a negative offset, which is held at 0: a position of 60
        // less 100 is -40, and the table goes to its start.
        table->setContentOffset({0, std::max(0.0, y)}, true);
        break;
      }
      case GHTextField::kEventDidBeginEditing:
        // A "separate" value is edited without dashes, and handlePhoneNumber formats it again when
        // editing ends.
        if (separate) f.setText(removeDashes(f.text()));
        break;
      case GHTextField::kEventDidEndEditing:
        if (separate) f.setText(StringsTool::handlePhoneNumber(removeDashes(f.text())));
        break;
      case GHTextField::kEventTextChanged:
        // The typed text goes into the shared item at each change, so a reload, which builds new
        // fields from the items, does not lose it.
        it->set("value", f.text());
        break;
      default:
        break;
    }
  });
  // Formats the first drawing as the end of an edit does, so a redrawn row looks the same.
  if (item->str("separate") == "1") field->setText(StringsTool::handlePhoneNumber(removeDashes(item->str("value"))));
  cell->contentView()->addSubview(field);
  if (type == "barcode") {
    // Read after the narrowing above, so the button lands beside the shortened field and not past
    // its old edge.
    const Rect frame = field->frame();
    std::weak_ptr<GHTextField> weakField = field;
    auto button = BarcodeButton::barcodeButtonWithOrigin(
        {frame.x + frame.width + 6, frame.y}, [weakField, weakItem](std::optional<std::string> text) {
          auto f = weakField.lock();
          if (!f || !text) return;
          f->setText(*text);
          // Stores what the field holds after taking the scan, not the scanned text itself, so
          // item and screen agree if the field altered it.
          if (auto it = weakItem.lock()) it->set("value", f->text());
        });
    cell->contentView()->addSubview(button);
  }
  // cellForRow sets drawingRow_ just before the call; the slot gives fieldOfRow its answer.
  if (drawingRow_ < rowFields_.size()) rowFields_[drawingRow_] = field;
  return cell;
}

std::shared_ptr<platform::ui::TableViewCell> PublicServiceViewController::cellForRow(platform::ui::TableView&,
                                                                                     IndexPath path) {
  if (path.section == 0 && path.row == 0) {
    auto cell = whiteCell();
    cell->contentView()->addSubview(billform::rowLabel(Rect{kLabelX, 7, kLabelWidth, 30}, Strings::localized("PSArea")));
    // One lasting field is moved into each newly built area cell, so setting its text elsewhere
    // updates the visible row without a reload.
    if (cityNameLabel_) cell->contentView()->addSubview(cityNameLabel_);
    if (cityList_) {
      cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
    } else {
      auto spinner = platform::ui::ActivityIndicatorView::create(platform::ui::ActivityIndicatorStyle::Gray);
      spinner->startAnimating();
      cell->setAccessoryView(spinner);
    }
    return cell;
  }
  if (path.section == 0) {
    const auto& item = *state_.department;
    if (item.str("type") == "list") return listCell(item.str("title"), item);
    // A typed organisation: shown for editing, but what is typed is not kept.
    auto cell = whiteCell();
    cell->contentView()->addSubview(billform::rowLabel(Rect{kLabelX, 7, kLabelWidth, 30}, item.str("title")));
    auto field = createTextFieldAlignmentLeft();
    field->setText(item.str("value"));
    field->setPlaceHolder(item.str("hint"));
    cell->contentView()->addSubview(field);
    return cell;
  }
  if (path.section == 1) {
    // Row 0 empties and resizes the list of fields, which drops those of an earlier form. It
    // therefore has to be drawn before the other rows, whose entries would otherwise be lost.
    if (path.row == 0) rowFields_.assign(state_.inputForm.size(), nullptr);
    drawingRow_ = static_cast<size_t>(path.row);
    if (state_.inputForm.empty()) {
      auto cell = whiteCell();
      auto spinner = platform::ui::ActivityIndicatorView::create(platform::ui::ActivityIndicatorStyle::Gray);
      spinner->setCenter({160, kServiceRowHeight / 2});
      spinner->startAnimating();
      cell->contentView()->addSubview(spinner);
      return cell;
    }
    return inputCell(state_.inputForm[static_cast<size_t>(path.row)]);
  }
  // The Next row stands in for the base's own button.
  if (theNextButton()) theNextButton()->removeFromSuperview();
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  std::weak_ptr<PublicServiceViewController> weak = self();
  auto next = billform::nextButton(weak, &PublicServiceViewController::nextTapped, *cell->contentView());
  next->setCenter({150, 22});
  return cell;
}

std::optional<double> PublicServiceViewController::heightForHeader(platform::ui::TableView&, int section) {
  if (section == 0) return 40.0;
  if (section == 1) return 30.0;
  return 10.0;
}

std::shared_ptr<platform::ui::View> PublicServiceViewController::viewForHeader(platform::ui::TableView&, int section) {
  if (section == 0) return billform::sectionHeader(Strings::localized("SelectDepartment"), 40);
  if (section == 1) return billform::sectionHeader(Strings::localized("PSPaymentInfo"), 30);
  return nullptr;
}

std::optional<double> PublicServiceViewController::heightForFooter(platform::ui::TableView&, int section) {
  // No note means no footer. viewForFooter relies on this answer before it dereferences the note.
  if (section != 2 || !state_.note || state_.note->empty()) return std::nullopt;
  // Measured at the label's own width of 280; the extra 20 is the 10 above and below the text. A
  // text 34 high gives a footer of 54 and a label of 34.
  return platform::ui::TextMetrics::measure(*state_.note, Font::system(14), {280, 10000}).height + 20;
}

std::shared_ptr<platform::ui::View> PublicServiceViewController::viewForFooter(platform::ui::TableView& table,
                                                                               int section) {
  auto height = heightForFooter(table, section);
  if (!height) return nullptr;
  auto footer = platform::ui::View::create(Rect{0, 0, 320, *height});
  auto label = platform::ui::Label::create(Rect{20, 10, 280, *height - 20}, *state_.note);
  label->setFont(Font::system(14));
  label->setNumberOfLines(0);
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setBackgroundColor(platform::ui::Color::clear());
  footer->addSubview(label);
  return footer;
}

void PublicServiceViewController::didSelectRow(platform::ui::TableView&, IndexPath path) {
  if (path.section == 0) {
    if (path.row == 0 && cityList_) return openCityChooser();
    if (state_.department) showPickerForItem(state_.department);
    return;
  }
  if (path.section == 1) {
    // The spinner's row belongs to no item, so a tap on it does nothing.
    if (static_cast<size_t>(path.row) < state_.inputForm.size()) {
      showPickerForItem(state_.inputForm[static_cast<size_t>(path.row)]);
    }
    return;
  }
  // The remaining section holds only the Next row, so a tap beside the button works like the
  // button.
  theNextStep();
}

void PublicServiceViewController::openCityChooser() {
  // Needs cityList_ to be set; didSelectRow checks that before calling.
  std::vector<Json> items(cityList_->begin(), cityList_->end());
  auto chooser = CityChooseViewController::initWithItems(std::move(items));
  chooser->setTitleGeter(&CityChooseViewController::textOf);
  std::weak_ptr<PublicServiceViewController> weak = self();
  chooser->setSelectAction([weak](const Json& entry) {
    auto screen = weak.lock();
    if (!screen) return;
    if (screen->cityNameLabel_) screen->cityNameLabel_->setText(CityChooseViewController::textOf(entry));
    screen->setSelectedCity(entry);
  });
  chooser->setSelectedItem(selectedCity_);
  if (auto nav = navigationController()) nav->push(chooser, true);
}

void PublicServiceViewController::showPickerForItem(const std::shared_ptr<UtilityFormItem>& item) {
  // Rows that are not lists, or that have no choices, are ignored here, so didSelectRow can pass
  // on whichever row was tapped.
  if (!item || item->str("type") != "list" || item->data.empty()) return;
  std::vector<int> rows;
  std::optional<int> chosen;
  for (size_t i = 0; i < item->data.size(); ++i) {
    // The picker works on positions, not texts, so two choices with the same text stay distinct.
    // For the one to preselect, the first match wins.
    rows.push_back(static_cast<int>(i));
    if (!chosen && item->data[i].text == item->str("text")) chosen = static_cast<int>(i);
  }
  const auto& bounds = view()->bounds();
  auto picker = GHPickerView<int>::create(Rect{0, bounds.height, bounds.width, 260}, rows);
  std::weak_ptr<UtilityFormItem> weakItem = item;
  picker->setTitleGeter([weakItem](const int& row) {
    auto it = weakItem.lock();
    return it && static_cast<size_t>(row) < it->data.size() ? it->data[static_cast<size_t>(row)].text : std::string();
  });
  // Without a match the picker stands on row 0 but chosen stays empty, so confirming row 0 still
  // counts as a new choice below. Had row 0 matched, confirming it would change nothing.
  picker->setSelectedItem(chosen.value_or(0));
  std::weak_ptr<PublicServiceViewController> weak = self();
  picker->setDoneAction([weak, weakItem, chosen](const int& row) {
    auto screen = weak.lock();
    auto it = weakItem.lock();
    if (!screen || !it || static_cast<size_t>(row) >= it->data.size() || chosen == row) return;
    // Text and value change together: the row shows the one, while the other goes with it as the
    // item's value. updateForm must follow before the reload, because the table draws from state_.
    it->set("text", it->data[static_cast<size_t>(row)].text);
    it->set("value", it->data[static_cast<size_t>(row)].value);
    screen->updateForm();
    screen->reload();
  });
  picker_ = picker;
  picker->showInView(*view());
}

void PublicServiceViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  // Ends editing by a broadcast, so the screen need not know which field is active.
  platform::NotificationCenter::shared().post(GHTextField::kResignFirstResponderNotification);
}

// --- Next ----------------------------------------------------------------------------------------

UtilityFormInput PublicServiceViewController::formInput() const {
  UtilityFormInput input;
  // The input only borrows state_, so it must be used while this screen exists and not kept.
  input.state = &state_;
  input.areaChosen = selectedCity_.has_value();
  // The shown text is preferred; before the view has loaded, the name comes from the chosen entry,
  // and with no area it is empty.
  input.areaName = cityNameLabel_   ? cityNameLabel_->text()
                   : selectedCity_ ? CityChooseViewController::textOf(*selectedCity_)
                                   : "";
  input.title = title();
  return input;
}

void PublicServiceViewController::theNextStep() {
  // Posted before the base's step so that the active field finishes its edit before the form is
  // checked.
  platform::NotificationCenter::shared().post(GHTextField::kResignFirstResponderNotification);
  InquiryForm::theNextStep();
}

std::vector<FormCheck> PublicServiceViewController::formChecks() const {
  auto result = nvx::finalForm(formInput());
  // finalForm does the checking itself. A prompt from it becomes one check that fails with that
  // text; a finished form gives an empty list, which refuses nothing.
  if (auto* prompt = std::get_if<std::string>(&result)) return {{.prompt = *prompt, .passes = [] { return false; }}};
  return {};
}

void PublicServiceViewController::sendInquiry(ReplyCallback<UtilityBill> done) {
  // The checks passed on this same state, so the form is whole; were it not, its prompt ends the road.
  auto whole = nvx::finalForm(formInput());
  if (auto* prompt = std::get_if<std::string>(&whole)) return std::move(done)(Reply<UtilityBill>::refused({}, *prompt));
  Json form = std::move(*std::get_if<Json>(&whole));
  // A form without "queryTrans" has nothing to ask, so it goes on with no inquiry, and handOff
  // takes that as leave to open the payment directly.
  if (!form.contains("queryTrans")) return std::move(done)(Reply<UtilityBill>::ok({std::move(form), std::nullopt}));
  // Sharing the callback lets the reply handler be copied although done is only moved; one path
  // out of the handler calls it, once.
  auto callback = std::make_shared<ReplyCallback<UtilityBill>>(std::move(done));
  UtilityOperations::queryTrans(form, [callback, form](Reply<Json> reply) mutable {
    if (!reply.isOk()) return std::move(*callback)(reply.failureAs<UtilityBill>());
    std::move(*callback)(Reply<UtilityBill>::ok({std::move(form), std::move(reply).data()}));
  });
}

void PublicServiceViewController::handOff(const UtilityBill& bill) {
  if (!bill.inquiry) return initSwipeViewControllerWithForm(bill.form);
  const Json& inquiry = *bill.inquiry;
  // A reply without a price is not a bill the user can pay.
  if (!inquiry.contains("price")) return prompt(Strings::localized("GetBillInfoFail"));
  Json form = bill.form;
  // The reply wins where both have a key: a form amount of "50" and a reply amount of "48" go on
  // as "48".
  for (auto it = inquiry.begin(); it != inquiry.end(); ++it) form[it.key()] = it.value();
  // Asked of the reply itself, since after the merge an amount from the user and one from the
  // reply look alike.
  const bool replyNamedAmount = inquiry.contains("amount");
  const std::optional<std::string> price = formText(form, "price");
  const bool zeroPrice = !price || PayMoney::fenFromWireText(*price) == 0;
  // The amount step is skipped when the form has no second part, or when a price other than zero
  // must be paid as it stands. With showInput2 on and a price of 0, the step opens even if
  // payEqualPrice is set, as there is no price to pay.
  if (!state_.showInput2 || (!zeroPrice && state_.payEqualPrice)) {
    return initSwipeViewControllerWithForm(form, replyNamedAmount);
  }
  DataStatistics::sharedDataStatistics().stepRecord(amountStepIdOf(serviceType_));
  auto step = AmountCommitViewController::initwithForm(std::move(form), state_.input2Form);
  step->setServiceType(serviceType_);
  if (auto nav = navigationController()) nav->push(step, true);
}

void PublicServiceViewController::initSwipeViewControllerWithForm(const Json& form, bool replyNamedAmount) {
  auto amount = payAmount(form, replyNamedAmount);
  // The local prompt hides the method of that name, so the call needs this->. No order is made in
  // this case.
  if (auto* prompt = std::get_if<std::string>(&amount)) return this->prompt(*prompt);
  const UtilityPayAmount& a = std::get<UtilityPayAmount>(amount);
  UtilityHandOver handOver;
  // Points at the caller's form without owning it; handOver is used up within this call, while the
  // form still exists.
  handOver.form = &form;
  handOver.serviceType = serviceType_;
  // A missing price or the exact text "0" leaves priceFen unassigned.
  if (auto price = formText(form, "price"); price && *price != "0") {
    handOver.priceFen = PayMoney::fenFromWireText(*price);
  }
  // The amount to pay and the commit's text come from one payAmount result, so both rest on the
  // same decision.
  handOver.payFen = a.fen;
  handOver.doneTitleKey = "PSPayCommit";
  handOver.order(UtilityOperations::commitRequest(form, a.commitText)).open(*this);
}

void PublicServiceViewController::paySuccess() {
  // The area is saved only after a successful payment, under the key initWithServiceType reads, so
  // an area merely looked at does not become the next default.
  if (!selectedCity_ || businessName_.empty()) return;
  auto& defaults = platform::UserDefaults::standard();
  defaults.set(fillFormat(kCityNameFormat, {businessName_}), *selectedCity_);
  (void)defaults.synchronize();
}

}  // namespace nvx
