/*
 * Lets the user choose a start day, an end day and a transaction type and hands them to the
 * delegate on confirm. The value labels are state as well as display: the picker takes its bounds
 * and opening day from them, while startDate_ and endDate_ hold the strings for the delegate and
 * stay unset until a pick or the confirm. One date picker serves both date rows, and
 * currentSelectedState_ says which it writes to. The types are requested as the view loads, and
 * confirming is refused until they arrive. A second screen lists them and returns the chosen one
 * through a callback.
 */
#include "records/SearchTradingQueryViewController.h"

#include "app/ui/ButtonExt.h"
#include "core/text/DateFormats.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"
#include "records/RecordsOperations.h"

namespace nvx {

using platform::WallTime;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

std::shared_ptr<SearchTradingQueryViewController> SearchTradingQueryViewController::create() {
  return std::make_shared<SearchTradingQueryViewController>();
}

// Covers a screen that is released while its request is still running.
SearchTradingQueryViewController::~SearchTradingQueryViewController() {
  if (request_) request_->cancelRequest();
}

void SearchTradingQueryViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle("筛选");
  tradingTypeArray_.clear();
  auto self = std::static_pointer_cast<SearchTradingQueryViewController>(weakSelf().lock());
  tableView_ = platform::ui::TableView::create(Rect{0, 0, 320, 200}, platform::ui::TableViewStyle::Grouped);
  tableView_->setScrollEnabled(false);
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);

  addNextButton({160, 242});
  if (theNextButton_) ButtonExt::setNormalTitle(*theNextButton_, "确定");

  // One reading of the clock serves both labels, so they lie exactly the default span apart. The
  // labels must exist before the table asks for its first cell, because cellForRow places them in
  // the rows.
  const WallTime now = platform::clock().wallNow();
  startDateLabel_ = lableFrame(Rect{160, 8, 120, 30}, formatDate(now - std::chrono::seconds(kDefaultSpanSeconds), kDisplayFormat));
  endDateLabel_ = lableFrame(Rect{160, 8, 120, 30}, formatDate(now, kDisplayFormat));
  tradingTypeLabel_ = lableFrame(Rect{160, 8, 120, 30}, "");

  const double height = view()->bounds().height;
  // Starts with its top at the lower edge of the view and so out of sight. Opening moves it up by
  // its own height, closing puts it back here.
  pickerContainerView_ = platform::ui::View::create(Rect{0, height, 320, kPanelHeight});
  pickerContainerView_->setBackgroundColor(Color::gray(0.33));
  auto toolbar = platform::ui::Toolbar::create(Rect{0, 0, 320, 44});
  toolbar->setBarStyle(platform::ui::BarStyle::BlackTranslucent);
  // The handlers of the button and the picker are kept by views this screen owns. A strong pointer
  // in them would form a cycle, and the screen would never be released.
  std::weak_ptr<SearchTradingQueryViewController> weak = self;
  toolbar->setItems({platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::FlexibleSpace),
                     platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::Done, [weak](auto&&...) {
                       if (auto screen = weak.lock()) screen->dismissPickerViewAnimated();
                     })});
  pickerContainerView_->addSubview(toolbar);
  datePicker_ = platform::ui::DatePicker::create(Rect{0, 45, 320, platform::ui::DatePicker::kHeight});
  datePicker_->setDatePickerMode(platform::ui::DatePickerMode::Date);
  // This flag also records whether the panel is open: the show and dismiss methods both test it
  // first.
  datePicker_->setHidden(true);
  datePicker_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->displaySelectedDate();
  });
  pickerContainerView_->addSubview(datePicker_);
  view()->addSubview(pickerContainerView_);

  // Comes last because the reply writes to the type label, which has to exist by then.
  requestGetTradingTypeList();
}

void SearchTradingQueryViewController::viewWillDisappear(bool animated) {
  NVXBaseViewController::viewWillDisappear(animated);
  // Gone for good (popped): a late type list is not handled.
  if (!navigationController() && request_) {
    // Under the type chooser the screen is still in the stack and its request runs on; only
    // leaving the stack ends it.
    request_->cancelRequest();
    request_.reset();
  }
}

void SearchTradingQueryViewController::requestGetTradingTypeList() {
  // A new request replaces the one under way, so two replies can't compete for the list.
  if (request_) request_->cancelRequest();
  std::weak_ptr<SearchTradingQueryViewController> weak =
      std::static_pointer_cast<SearchTradingQueryViewController>(weakSelf().lock());
  request_ = RecordsOperations::getTradeType([weak](Reply<std::vector<GetTradingTypeParse>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // The request is finished, so neither leaving the screen nor the destructor should cancel it
    // any more. A failure that asks for no prompt then changes nothing, and the type code stays
    // unset.
    self->request_.reset();
    if (reply.isOk()) {
      self->takeTypes(std::move(reply).data());
    } else if (reply.shouldPrompt()) {
      self->showPrompt(reply.text());
    }
  });
}

void SearchTradingQueryViewController::takeTypes(std::vector<GetTradingTypeParse> types) {
  // Rebuilds the list with the entry for all types in front and selects that entry. Its code is an
  // empty string and not a missing value, which is what lets theNextStep accept it. An empty reply
  // therefore still leaves one usable choice.
  tradingTypeArray_.clear();
  tradingTypeArray_.push_back(GetTradingTypeParse{.code = std::string(), .name = std::string(kAllTypes)});
  for (auto& type : types) tradingTypeArray_.push_back(std::move(type));
  tradingTypeLabel_->setText(tradingTypeArray_.front().name.value_or(""));
  tradingTypeCode_ = tradingTypeArray_.front().code;
}

// Reads the day back from the text shown, so the time of day is lost: a label of 2013年06月10日 gives
// that day at 00:00:00. Text that doesn't fit the format gives no value, and didSelectRow then
// sets no date or no bound.
std::optional<WallTime> SearchTradingQueryViewController::labelDate(const Label& label) const {
  return parseDate(label.text(), kDisplayFormat);
}

void SearchTradingQueryViewController::displaySelectedDate() {
  const WallTime picked = datePicker_->date();
  // State 1 is the end row and 0 the start row. In state 2, after the type row was tapped, a
  // change of the wheel is ignored.
  if (currentSelectedState_ == 1) {
    endDateLabel_->setText(formatDate(picked, kDisplayFormat));
    endDate_ = formatDate(picked, kDateFormat);
  } else if (currentSelectedState_ == 0) {
    startDateLabel_->setText(formatDate(picked, kDisplayFormat));
    // The stored start is never later than now, although the label shows the day picked. On 1 June
    // a pick of 5 June shows the 5th and stores the current moment.
    startDate_ = formatDate(std::min(platform::clock().wallNow(), picked), kDateFormat);
  }
}

void SearchTradingQueryViewController::showPickerViewAnimated() {
  // When the user goes from one date row to the other the panel is already up and stays;
  // didSelectRow has by then given the picker the other row's bounds and date.
  if (!datePicker_->isHidden()) return;
  // Made visible before the slide, so the wheel moves up together with its panel.
  datePicker_->setHidden(false);
  auto panel = pickerContainerView_;
  const double bottom = view()->bounds().height;
  platform::ui::animate(0.5, [panel, bottom] {
    auto frame = panel->frame();
    panel->setFrame(Rect{frame.x, bottom - frame.height, frame.width, frame.height});
  });
}

void SearchTradingQueryViewController::dismissPickerViewAnimated() {
  if (datePicker_->isHidden()) return;
  auto panel = pickerContainerView_;
  auto picker = datePicker_;
  const double bottom = view()->bounds().height;
  // The wheel is hidden only when the slide has finished; hiding it at the start would leave an
  // empty panel moving down.
  platform::ui::animate(
      0.5,
      [panel, bottom] {
        auto frame = panel->frame();
        panel->setFrame(Rect{frame.x, bottom, frame.width, frame.height});
      },
      [picker](bool) { picker->setHidden(true); });
}

// Called from the type chooser. Name and code change together, because the delegate gets the name
// from the label and the code from the field.
void SearchTradingQueryViewController::tradingTypeChange(const GetTradingTypeParse& type) {
  tradingTypeLabel_->setText(type.name.value_or(""));
  tradingTypeCode_ = type.code;
}

void SearchTradingQueryViewController::theNextStep() {
  // Tests whether there is a code at all, not whether it is empty, since the empty code stands for
  // all types.
  if (!tradingTypeCode_) {
    showPrompt(platform::Strings::localized("SelectTransactionType"));
    return;
  }
  const WallTime now = platform::clock().wallNow();
  // A date the user never picked is filled in here. The start goes back by the default span and to
  // the beginning of that day: with thirty days, 15 June 10:00 gives 16 May 00:00:00. The end
  // becomes the present second, so it can be later than the moment the screen opened.
  if (!startDate_ || startDate_->empty()) {
    startDate_ = formatDate(now - std::chrono::seconds(kDefaultSpanSeconds), "yyyy-MM-dd") + " 00:00:00";
  }
  if (!endDate_ || endDate_->empty()) endDate_ = formatDate(now, kDateFormat);
  // The delegate has its values before the pop begins. Without a delegate the screen still closes.
  if (auto receiver = delegateData()) {
    receiver->returnDataWithStartDate(*startDate_, *endDate_, *tradingTypeCode_, tradingTypeLabel_->text());
  }
  if (auto navigation = navigationController()) navigation->pop(true);
}

std::shared_ptr<Label> SearchTradingQueryViewController::lableFrame(Rect frame, std::string title) {
  auto label = Label::create(frame, std::move(title));
  label->setTextAlignment(platform::ui::TextAlignment::Right);
  label->setFont(Font::system(16));
  label->setBackgroundColor(Color::clear());
  return label;
}

std::optional<int> SearchTradingQueryViewController::numberOfSections(platform::ui::TableView&) { return 3; }

int SearchTradingQueryViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }

std::optional<double> SearchTradingQueryViewController::heightForHeader(platform::ui::TableView&, int) { return 10; }

std::shared_ptr<platform::ui::TableViewCell> SearchTradingQueryViewController::cellForRow(platform::ui::TableView&,
                                                                                          platform::ui::IndexPath path) {
  static constexpr const char* kKeys[] = {"StartTime", "EndTime", "TransactionType"};
  auto cell = platform::ui::TableViewCell::create();
  cell->setBackgroundColor(Color::white());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  // Keeps the section inside kKeys, which has three entries; another section gets a cell without
  // labels.
  if (path.section < 0 || path.section > 2) return cell;
  auto left = Label::create(Rect{40, 8, 70, 30}, platform::Strings::localized(kKeys[path.section]));
  left->setBackgroundColor(Color::clear());
  cell->contentView()->addSubview(left);
  const std::shared_ptr<Label>& value =
      path.section == 0 ? startDateLabel_ : path.section == 1 ? endDateLabel_ : tradingTypeLabel_;
  // The value labels belong to the screen and outlive the cells. When a row is built again its
  // label is first taken out of the old cell, and the text it shows is kept.
  value->removeFromSuperview();
  cell->contentView()->addSubview(value);
  return cell;
}

void SearchTradingQueryViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.section == 0 || path.section == 1) {
    // Set before the picker is touched, so that a change the picker reports is written to the row
    // just tapped.
    currentSelectedState_ = path.section;
    const auto start = labelDate(*startDateLabel_);
    const auto end = labelDate(*endDateLabel_);
    // The bounds first, so that the date set lies inside them.
    datePicker_->setMinimumDate(std::nullopt);
    // Both bounds are cleared because the picker may still carry the one from the other row, which
    // could keep the new date out of reach.
    datePicker_->setMaximumDate(std::nullopt);
    if (path.section == 0) {
      // The start can't pass the end's day, but it has no lower limit.
      datePicker_->setMaximumDate(end);
      if (start) datePicker_->setDate(*start, true);
    } else {
      // The end can't come before the start's day. It has no upper limit, so it may lie in the
      // future.
      datePicker_->setMinimumDate(start);
      if (end) datePicker_->setDate(*end, true);
    }
    showPickerViewAnimated();
    return;
  }
  // From here on the date picker belongs to neither date row, and the panel is closed before the
  // chooser covers the screen.
  currentSelectedState_ = 2;
  dismissPickerViewAnimated();
  auto chooser = TradingTypesViewController::create();
  // Hands over the list as it stands, which is empty when the reply hasn't come yet; the chooser
  // then has no rows.
  chooser->setTradingTypes(tradingTypeArray_);
  chooser->setSelectedTradeName(tradingTypeLabel_->text());
  std::weak_ptr<SearchTradingQueryViewController> weak =
      std::static_pointer_cast<SearchTradingQueryViewController>(weakSelf().lock());
  // Holds the filter weakly, so the callback kept by the chooser doesn't prolong its life. If the
  // filter is gone the choice is dropped.
  chooser->setExecutor([weak](const GetTradingTypeParse& type) {
    if (auto self = weak.lock()) self->tradingTypeChange(type);
  });
  pushController(chooser);
}

// --- the type chooser ---

std::shared_ptr<TradingTypesViewController> TradingTypesViewController::create() {
  return std::make_shared<TradingTypesViewController>();
}

void TradingTypesViewController::viewDidLoad() {
  NVXTableViewController::viewDidLoad();
  setTitle(platform::Strings::localized("TransactionType"));
  addSimpleTableView();
}

int TradingTypesViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(tradingTypes_.size());
}

std::shared_ptr<platform::ui::TableViewCell> TradingTypesViewController::cellForRow(platform::ui::TableView&,
                                                                                    platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  // The sign is tested before the cast to an unsigned index, and a row outside the list gets an
  // empty cell.
  if (path.row < 0 || static_cast<size_t>(path.row) >= tradingTypes_.size()) return cell;
  const std::string name = tradingTypes_[static_cast<size_t>(path.row)].name.value_or("");
  auto label = Label::create(Rect{30, 10, 200, 20}, name);
  label->setTag(kNameTag);
  label->setBackgroundColor(Color::clear());
  cell->contentView()->addSubview(label);
  // The current type is found by its name, because the filter passes on the text of its label and
  // not the code.
  if (name == selectedTradeName_) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::Checkmark);
  } else {
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  }
  return cell;
}

void TradingTypesViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= tradingTypes_.size()) return;
  // Takes a copy, so the value handed to the callback doesn't depend on this screen's list once
  // the pop has begun.
  const GetTradingTypeParse chosen = tradingTypes_[static_cast<size_t>(path.row)];
  if (auto navigation = navigationController()) navigation->pop(true);
  if (executor_) executor_(chosen);
}

}  // namespace nvx
