/*
 * Lets the user pick the start date of an insurance policy, derives its last day from the
 * product's period and turns both into a policy inquiry and then a payment order. PaymentForm is
 * the base: this class supplies its sections, checks, inquiry and order, and moves its table and
 * Next button into a scroll view. The start and end date texts are the shared state. The picker
 * changes them, the rows show them, and order() copies them into both requests. They must be set
 * before the base loads its view, and the end date must be worked out again whenever the start
 * date changes.
 */
#include "bills/InsurancePickDateViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "app/ui/TransactionInfoSource.h"
#include "pay/PayMoney.h"
#include "bills/InsuranceRullViewController.h"
#include "bills/InsuranceScreenParts.h"
#include "core/text/TextExt.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "pay/PaymentOrder.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;
using Row = TransactionInfoLabelSource;

namespace {
// Also the distance between the tops of the toolbar and the picker. The two move as one block
// because each place that sets the toolbar's position subtracts this from the picker's.
constexpr double kToolbarHeight = 44;
std::string L(const char* key) { return Strings::localized(key); }
}  // namespace

std::shared_ptr<InsurancePickDateViewController> InsurancePickDateViewController::initWithName(
    std::string name, std::string identityCard, std::string cellPhoneNumber, std::string emailAddress,
    Json insuranceValue) {
  // The country is not among the arguments. order() copies countryInfo_ as it stands, so a product
  // that needs a country must have it set on the screen before the inquiry.
  auto screen = std::make_shared<InsurancePickDateViewController>();
  screen->name_ = std::move(name);
  screen->IdentitycardNumber_ = std::move(identityCard);
  screen->cellPhoneNumber_ = std::move(cellPhoneNumber);
  screen->emailAddress_ = std::move(emailAddress);
  // A value that is no JSON object is dropped and the member keeps its starting value, so later
  // code can go on looking up keys in it.
  if (insuranceValue.is_object()) screen->insuranceInfo_ = std::move(insuranceValue);
  return screen;
}

InsurancePickDateViewController::~InsurancePickDateViewController() = default;

void InsurancePickDateViewController::viewDidLoad() {
  // The days that may be picked, from the moment of loading (the form's rows show them).
  const platform::WallTime loaded = platform::clock().wallNow();
  // Cleared first so that a second load does not append the same days again. The index in this
  // list is also the picker's row number, so the order must stay ascending from kFirstDay.
  pickableDates_.clear();
  for (int day = kFirstDay; day <= kLastDay; ++day) pickableDates_.push_back(InsuranceOperations::dayAfter(loaded, day));
  // front() needs at least one entry, so kFirstDay must not exceed kLastDay. The end date on the
  // next line is computed from this text and has to follow it.
  dateString_ = pickableDates_.front();
  endDateString_ = endDateStringCalculate();

  PaymentForm::viewDidLoad();
  auto self = platform::sharedSelf(this);
  // The toolbar belongs to the screen and keeps these handlers. A strong pointer in them would
  // form a cycle, and the screen would never be released.
  std::weak_ptr<InsurancePickDateViewController> weak = self;
  const auto& screen = platform::Device::screen().bounds;

  scrollView_ = platform::ui::ScrollView::create(Rect{0, 0, screen.width, screen.height - kBarsHeight});
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  // The content is exactly as large as the frame, so the page has nothing to scroll to.
  scrollView_->setContentSize({screen.width, screen.height - kBarsHeight});
  view()->addSubview(scrollView_);

  // The page's own layout: Next under the dates' table, both in the scroll view; the table keeps
  // the look of a plain grouped table and does not scroll.
  const auto& next = nextButton();
  // The button is taken out of the place the base gave it and put at a centre of y 200, below the
  // table, which ends at 10 + 150 = 160. Its position is now in the scroll view's coordinates.
  next->removeFromSuperview();
  next->setExclusiveTouch(true);
  next->setCenter({screen.width / 2, 200});
  scrollView_->addSubview(next);
  const auto& table = tableView();
  table->removeFromSuperview();
  table->setFrame(Rect{0, 10, 320, 150});
  table->setScrollEnabled(false);
  table->setBackgroundColor(std::nullopt);
  table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::SingleLine);
  table->setSeparatorColor(Color::gray(0.88));
  scrollView_->addSubview(table);

  // Created in its hidden position. The picker and its toolbar are added to the view after the
  // scroll view, so they are drawn over the form when they slide up.
  datePicker_ = platform::ui::PickerView::create(pickerFrame(false));
  datePicker_->setDataSource(std::weak_ptr<platform::ui::PickerViewDataSource>(self));
  datePicker_->setDelegate(std::weak_ptr<platform::ui::PickerViewDelegate>(self));
  // Row 0 is the date already taken as the start date, so pressing Done without turning the wheel
  // leaves the date as it was.
  datePicker_->selectRow(0, 0, false);
  view()->addSubview(datePicker_);
  toolbar_ = platform::ui::Toolbar::create(
      Rect{0, pickerFrame(false).y - kToolbarHeight, screen.width, kToolbarHeight});
  toolbar_->setBarStyle(platform::ui::BarStyle::Black);
  using platform::ui::BarButtonItem;
  using platform::ui::BarButtonSystemItem;
  toolbar_->setItems({BarButtonItem::withSystemItem(BarButtonSystemItem::Cancel,
                                                    [weak](BarButtonItem&) {
                                                      // Cancel closes without recording: the start date,
                                                      // the end date and the rows stay as they were. Done
                                                      // goes through hidePicker, which reads the wheel.
                                                      if (auto s = weak.lock()) s->hidePickerPlain();
                                                    }),
                      BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace),
                      BarButtonItem::withSystemItem(BarButtonSystemItem::Done, [weak](BarButtonItem&) {
                        if (auto s = weak.lock()) s->hidePicker();
                      })});
  view()->addSubview(toolbar_);
  reloadForm();
}

std::string InsurancePickDateViewController::formTitle() const { return L("Ins_DatePick"); }

// The hidden top lies one toolbar height below the visible area, so that the toolbar above it is
// out of sight too. With a visible height of 416 the picker starts at 416 + 44 = 460 and the
// toolbar at 460 - 44 = 416, just past the lower edge.
Rect InsurancePickDateViewController::pickerFrame(bool shown) const {
  const auto& screen = platform::Device::screen().bounds;
  const double top = shown ? kPickerTop : screen.height - kBarsHeight + kToolbarHeight;
  return Rect{0, top, screen.width, platform::ui::PickerView::kHeight};
}

// --- dates ---------------------------------------------------------------------------------------

std::string InsurancePickDateViewController::endDateStringCalculate() const {
  // The start day counts as the first day of cover: a period of "7" from "2024-02-26" ends six
  // days later, on "2024-03-03". An empty result means that the period or the start date could not
  // be read. formSections then leaves out the end row and formChecks refuses the form.
  auto days = InsuranceOperations::coverDays(insuranceInfo_);
  if (!days) return {};
  return InsuranceOperations::endDate(dateString_, *days).value_or("");
}

// Slides picker and toolbar together. The wheel is read only when closing with record set; opening
// with record set merely reloads the rows. Closing without record changes nothing but the
// positions and the shown flag.
void InsurancePickDateViewController::showDatePicker(bool show, bool record) {
  auto picker = datePicker_;
  auto bar = toolbar_;
  const Rect frame = pickerFrame(show);
  // The block captures the views themselves and the target frame, not the screen, so it does not
  // depend on the screen being alive when it runs.
  platform::ui::animate(0.2, [picker, bar, frame] {
    picker->setFrame(frame);
    Rect f = bar->frame();
    f.y = frame.y - kToolbarHeight;
    bar->setFrame(f);
  });
  if (!show && record) {
    const int row = datePicker_->selectedRow(0);
    // A row outside the list keeps the earlier start date. The end date is worked out after this,
    // since it is derived from the start date.
    if (row >= 0 && row < static_cast<int>(pickableDates_.size())) dateString_ = pickableDates_[static_cast<size_t>(row)];
    endDateString_ = endDateStringCalculate();
  }
  // The start row's tap handler negates this flag to choose between opening and closing, so it
  // must be set on every path.
  isPickerShow_ = show;
  if (record) reloadForm();
}

void InsurancePickDateViewController::hidePicker() { showDatePicker(false, true); }

void InsurancePickDateViewController::hidePickerPlain() { showDatePicker(false, false); }

void InsurancePickDateViewController::buttonSelected() {
  selectButtonCheck_ = !selectButtonCheck_;
  // The flag is the real state and the button only shows it. The button does not exist until
  // rulesFooter has run, and rulesFooter then draws it from the flag.
  if (checkButton_) {
    checkButton_->setImage(platform::ui::Image::named(selectButtonCheck_ ? "check-on.png" : "check-off.png"));
    checkButton_->setSelected(selectButtonCheck_);
  }
}

void InsurancePickDateViewController::goToBusinessIntroduction() {
  if (auto navigation = navigationController()) {
    navigation->push(InsuranceRullViewController::initWithInsuranceInfo(insuranceInfo_), true);
  }
}

// --- the way to the payment ----------------------------------------------------------------------

PolicyOrder InsurancePickDateViewController::order() const {
  // Built anew from the current members on each call. The inquiry, the commit and the policy text
  // all come through here, so a new policy field has to be filled in this one place to reach them
  // all.
  PolicyOrder order;
  order.name = name_;
  order.identityCard = IdentitycardNumber_;
  order.phone = cellPhoneNumber_;
  order.email = emailAddress_;
  order.product = insuranceInfo_;
  order.country = countryInfo_;
  order.startDate = dateString_;
  order.endDate = endDateString_;
  return order;
}

std::string InsurancePickDateViewController::combineStringWithInsuranceInfo() const { return order().policyText(); }

std::vector<FormCheck> InsurancePickDateViewController::formChecks() const {
  // A product without a readable period also has an empty end date and would fail the first two
  // checks alike, so the prompt that names the cause is listed first. The tests capture the bare
  // screen pointer and must not be run after the screen is gone.
  return {
      // A product that names no cover has no end date: nothing can be insured with it.
      {.prompt = L("Ins_Error_Period"), .passes = [this] { return InsuranceOperations::coverDays(insuranceInfo_).has_value(); }},
      {.prompt = kNoDatePrompt, .passes = [this] { return !endDateString_.empty(); }},
      {.prompt = InsuranceOperations::format(L("Ins_Error_Rule_Read"), InsuranceOperations::text(insuranceInfo_, "isanceName")),
       .passes = [this] { return selectButtonCheck_; }},
      // A price that is no amount cannot be charged.
      {.prompt = L("Ins_Error_Price"),
       .passes =
           [this] {
             // Both conditions are needed: a text that gives no amount yields nothing, and a price
             // of zero is readable but still refused.
             auto fen = PayMoney::fenFromYuanText(InsuranceOperations::text(insuranceInfo_, "isancePrice"));
             return fen && *fen > 0;
           }},
  };
}

void InsurancePickDateViewController::sendInquiry(ReplyCallback<InquiredPolicy> done) {
  // The callback is called as an rvalue, which uses it up. Holding it behind a shared pointer lets
  // the lambda, whose own captures are const, move from it. The return in the first branch keeps
  // it from being called twice.
  auto shared = std::make_shared<ReplyCallback<InquiredPolicy>>(std::move(done));
  InsuranceOperations::queryPolicy(order(), [shared](Reply<InquiredPolicy> reply) {
    // Without its serial number the policy cannot be committed.
    if (reply.isOk() && reply.data().sid.empty()) {
      // A reply that succeeded but has an empty serial number is turned into an unknown outcome
      // here, so paymentOrder is not handed an empty srcsid by way of a successful reply.
      return std::move(*shared)(Reply<InquiredPolicy>::outcomeUnknown(L("Error_Data")));
    }
    // A refusal shows the server's text and a request without an answer the client's own, as on
    // every other form: the user waited under the spinner and is told why nothing follows.
    std::move(*shared)(std::move(reply));
  });
}

PaymentOrder InsurancePickDateViewController::paymentOrder(const InquiredPolicy& policy) {
  auto value = [&](const char* key) { return InsuranceOperations::text(insuranceInfo_, key); };
  // The commit carries the inquiry's serial number and an order built from the same members the
  // inquiry used. Between the two steps those members should not change, or the commit would
  // describe another policy.
  PaymentOrder pay(InsuranceOperations::commitRequest(order(), policy.sid));
  // The zero is only a fallback: formChecks has the same conversion and refuses a price that gives
  // no positive amount.
  pay.amountFen = PayMoney::fenFromYuanText(value("isancePrice")).value_or(0);
  // These rows are for display, and the commit request does not read them. The amount row takes
  // the parsed amountFen, so it shows the same figure as the order, while the display record below
  // keeps the product's own price text.
  pay.summary = {
      Row::sourceWithLeftValue(L("Ins_Buy_Kind"), value("isanceName")),
      Row::sourceWithLeftValue(L("Ins_Pay_Person_Name"), InsuranceOperations::format(L("Ins_Pay_Person_Format"), name_)),
      Row::sourceWithLeftValue(L("Ins_Iden_Card_Num"), IdentitycardNumber_),
      Row::sourceWithLeftValue(L("Ins_Iden_Phone"), cellPhoneNumber_),
      Row::sourceWithLeftValue(L("Ins_Email"), emailAddress_),
      Row::sourceWithLeftValue(L("Ins_Area"), value("province") + "  " + value("city")),
      Row::sourceWithLeftValue(L("Ins_Benefit"), L("Ins_Inheritor")),
      Row::sourceWithLeftValue(L("Ins_Start_Date"), InsuranceOperations::format(L("Ins_Time_Start_Format"), dateString_)),
      Row::sourceWithLeftValue(L("Ins_end_Date"), InsuranceOperations::format(L("Ins_Time_End_Format"), endDateString_)),
      Row::sourceWithLeftValue(L("Ins_Swipe_Amount"), pay.amountFen, true)};
  pay.display = Json::object({{"price", value("isancePrice")}});
  pay.texts = PaymentTexts::card(L("Comment_Card_Number"), /*debitCard=*/true, L("Confirm_Pay"), L("Ins_Pay_Detail"));
  pay.traits.businessType = kBusinessType;
  ReceiptRows::insurance(pay.traits);
  result_pages::homeOnly(pay.traits);
  return pay;
}

// --- the dates' table ----------------------------------------------------------------------------

std::shared_ptr<platform::ui::Label> InsurancePickDateViewController::dateValue(std::string text) const {
  // Starts at x 110, where the row's label ends (10 + 100), and reaches to 280. Widening either
  // one means moving the other.
  auto value = platform::ui::Label::create(Rect{110, 12, 170, 20}, std::move(text));
  value->setFont(Font::system(16));
  value->setTextAlignment(platform::ui::TextAlignment::Right);
  value->setBackgroundColor(Color::clear());
  return value;
}

// The rows are made new on each call, which is how a changed date reaches the table after
// reloadForm. The header and footer are built once and handed out again.
std::vector<FormSection> InsurancePickDateViewController::formSections() {
  auto weak = platform::weakSelf(this);
  FormSection dates{.headerHeight = 30, .headerView = datesHeader(), .footer = rulesFooter(), .footerHeight = 50};
  dates.rows.push_back({.label = L("Ins_Date_Start"),
                        .labelFrame = {10, 12, 100, 20},
                        .onSelect =
                            [weak] {
                              // A tap while the picker is open closes it with record set, so it
                              // takes over the chosen date just as Done does.
                              if (auto s = weak.lock()) s->showDatePicker(!s->isPickerShow_, true);
                            },
                        .views = {dateValue(InsuranceOperations::format(L("Ins_Date_Format"), dateString_))},
                        .height = 44});
  // Without an end date there is one row instead of two, so code that looks for the end date
  // should use the tag and not count on a second row.
  if (!endDateString_.empty()) {
    auto end = dateValue(InsuranceOperations::format(L("Ins_Date_Format_End"), endDateString_));
    end->setTag(kEndDateTag);
    dates.rows.push_back({.label = L("Ins_Date_End"), .labelFrame = {10, 12, 100, 20}, .views = {end}, .height = 44});
  }
  return {dates};
}

std::shared_ptr<platform::ui::View> InsurancePickDateViewController::datesHeader() {
  if (header_) return header_;
  header_ = platform::ui::View::create(Rect{0, 0, 320, 30});
  auto label = platform::ui::Label::create(Rect{20, 5, 280, 20}, L("Ins_Date_Start_You"));
  label->setFont(Font::system(14));
  label->setBackgroundColor(Color::clear());
  header_->addSubview(label);
  return header_;
}

std::shared_ptr<platform::ui::View> InsurancePickDateViewController::rulesFooter() {
  // Reusing the footer keeps checkButton_ pointing at the button on screen. Building another at
  // each reload would replace the button that buttonSelected updates.
  if (footer_) return footer_;
  auto weak = platform::weakSelf(this);
  footer_ = platform::ui::View::create(Rect{0, 0, 320, 50});
  checkButton_ = platform::ui::Button::create(Rect{20, 6, 21, 21});
  checkButton_->setImage(platform::ui::Image::named(selectButtonCheck_ ? "check-on.png" : "check-off.png"));
  checkButton_->setSelected(selectButtonCheck_);
  // The screen holds this button and the button holds the handler, so the handler has only a weak
  // pointer and does nothing once the screen is gone.
  checkButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->buttonSelected();
  });
  footer_->addSubview(checkButton_);
  auto accept = platform::ui::Label::create(Rect{45, 6, 80, 21}, L("Ins_Read_Accept"));
  accept->setFont(Font::system(14));
  accept->setBackgroundColor(Color::clear());
  footer_->addSubview(accept);
  // The product's name is trimmed before it goes into the text, and the label may wrap to two
  // lines within its height of 34. It starts at 125, where the label before it ends (45 + 80).
  rulesLabel_ = platform::ui::Label::create(
      Rect{125, 0, 180, 34},
      InsuranceOperations::format(L("Pacific_Rules"), text::trim(InsuranceOperations::text(insuranceInfo_, "isanceName"))));
  rulesLabel_->setFont(Font::system(14));
  rulesLabel_->setTextColor(Color::rgb255(0, 0, 255));
  rulesLabel_->setNumberOfLines(2);
  rulesLabel_->setBackgroundColor(Color::clear());
  footer_->addSubview(rulesLabel_);
  // The label has no tap handler of its own. This button has no title or image, takes the label's
  // frame and is added after it, so it lies on top and receives the taps.
  rulesButton_ = platform::ui::Button::create(rulesLabel_->frame());
  rulesButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->goToBusinessIntroduction();
  });
  footer_->addSubview(rulesButton_);
  return footer_;
}

// --- date picker ---------------------------------------------------------------------------------

int InsurancePickDateViewController::numberOfComponents(platform::ui::PickerView&) { return 1; }

int InsurancePickDateViewController::numberOfRows(platform::ui::PickerView&, int) {
  // The count and the titles come from the same list that showDatePicker indexes, which keeps the
  // row shown and the date recorded in step.
  return static_cast<int>(pickableDates_.size());
}

std::optional<std::string> InsurancePickDateViewController::titleForRow(platform::ui::PickerView&, int row, int) {
  // The range is tested before the cast, since a negative row turned into size_t would become a
  // huge index.
  if (row < 0 || row >= static_cast<int>(pickableDates_.size())) return std::nullopt;
  return pickableDates_[static_cast<size_t>(row)];
}

}  // namespace nvx
