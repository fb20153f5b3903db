/*
 * Puts a plate together from two halves: a province picked on the two-key rows and a number typed
 * in a text field. A plate given at creation is split before the view loads, and viewDidLoad then
 * shows both halves and asks for the province list that fills the keyboard. A pick updates
 * currentProvince_ at once, while the typed number stays in the field until done() copies it to
 * currentNumber_. done() joins the halves, checks the result, tells the delegate and pops the
 * screen.
 */
#include "traffic/TVCarNumInputViewController.h"

#include "app/ui/ButtonCreater.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TVProvinceDisplayView.h"
#include "traffic/TrafficInput.h"
#include "traffic/TrafficOperations.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

// The split counts 16-bit units rather than bytes, so a Chinese province character comes off
// whole: "京A12345" gives "京" and "A12345". With no plate or an empty one both halves stay empty.
// It has to happen before viewDidLoad, which copies the halves into the label and the field.
std::shared_ptr<TVCarNumInputViewController> TVCarNumInputViewController::initWithCardNumber(
    std::optional<std::string> plate) {
  auto screen = std::make_shared<TVCarNumInputViewController>();
  if (plate && !plate->empty()) {
    screen->currentProvince_ = platform::u16substr(*plate, 0, 1);
    screen->currentNumber_ = platform::u16substr(*plate, 1);
  }
  return screen;
}

TVCarNumInputViewController::~TVCarNumInputViewController() {
  // request_ is set only while the province list is awaited, because the reply resets it.
  if (request_) request_->cancelRequest();
}

void TVCarNumInputViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("TV_Car_Number"));
  auto self = platform::sharedSelf(this);
  // The button and the reply hold the screen weakly, so neither keeps it alive after it has been
  // closed.
  std::weak_ptr<TVCarNumInputViewController> weak = self;
  auto complete = ButtonCreater::barButtonWithText(Strings::localized("TV_Complete"));
  complete->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->done();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(complete));

  auto plate = platform::ui::ImageView::create(platform::ui::Image::named("carNum_Blue.png"));
  plate->setFrame(Rect{58.5, 8.5, 203, 63});
  view()->addSubview(plate);
  provinceLabel_ = platform::ui::Label::create(Rect{80, 15, 50, 50}, currentProvince_);
  provinceLabel_->setTextColor(Color::white());
  provinceLabel_->setFont(platform::ui::Font::boldSystem(26));
  provinceLabel_->setBackgroundColor(Color::clear());
  view()->addSubview(provinceLabel_);
  numberField_ = platform::ui::TextField::create(Rect{115, 28, 120, 28});
  numberField_->setTag(kNumberFieldTag);
  numberField_->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
  numberField_->setTextAlignment(platform::ui::TextAlignment::Center);
  numberField_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  numberField_->setKeyboardType(platform::ui::KeyboardType::AsciiCapable);
  // From here on the field holds the current number; currentNumber_ is not updated again until
  // done().
  numberField_->setText(currentNumber_);
  numberField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  view()->addSubview(numberField_);

  keyboard_ = platform::ui::TableView::create(Rect{50, 80, 220, 336}, platform::ui::TableViewStyle::Plain);
  keyboard_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  keyboard_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  view()->addSubview(keyboard_);

  // A failed request leaves the keyboard without rows, and prompts only when the reply asks for
  // it. A plate passed in by the caller can still have its number edited and be completed, since
  // done() does not use the list.
  request_ = TrafficOperations::getViolationsRulesForPro([weak](Reply<std::vector<TrafficProvince>> reply) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->request_.reset();
    if (reply.isOk()) return screen->provincesArrived(std::move(reply).data());
    if (reply.shouldPrompt()) screen->showPrompt(traffic::listFailureText(reply));
  });
}

void TVCarNumInputViewController::provincesArrived(std::vector<TrafficProvince> provinces) {
  provinceArray_ = std::move(provinces);
  // The province id is only a default, so a province taken from the caller's plate wins over it.
  // An id that is not in the list leaves the province empty.
  if (provinceId_ && currentProvince_.empty()) {
    for (const auto& province : provinceArray_) {
      if (province.provinceId != *provinceId_) continue;
      currentProvince_ = province.pshortTitle;
      provinceLabel_->setText(currentProvince_);
      break;
    }
  }
  // The reload builds new row views and cellForRow adds each to rows_, so the old ones are dropped
  // first.
  rows_.clear();
  keyboard_->reloadData();
}

int TVCarNumInputViewController::numberOfRows(platform::ui::TableView&, int) {
  // Rounds up so that an odd last province gets a row: 5 provinces give (5 + 1) / 2 = 3 rows, and
  // none give 0.
  return static_cast<int>((provinceArray_.size() + 1) / 2);
}

std::shared_ptr<platform::ui::TableViewCell> TVCarNumInputViewController::cellForRow(platform::ui::TableView&,
                                                                                     platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto row = TVProvinceDisplayView::create();
  row->setTotalCount(numberOfRows(*keyboard_, 0));
  // Row r holds entries 2r and 2r + 1. With 5 provinces, row 2 has entry 4 on the left and no
  // entry 5, hence the check before the right key is set.
  const size_t left = static_cast<size_t>(path.row) * 2;
  row->setLeftValue(provinceArray_[left]);
  if (left + 1 < provinceArray_.size()) row->setRightValue(provinceArray_[left + 1]);
  row->standardProvinceViewWithIndex(path.row);
  // The choice is kept by the screen, not by the row, so each newly built row has to be given it.
  row->setSelectItem(currentProvince_);
  std::weak_ptr<TVCarNumInputViewController> weak = platform::weakSelf(this);
  row->setDelegate([weak](TVProvinceDisplayView&, const TrafficProvince& province) {
    if (auto screen = weak.lock()) screen->provincePicked(province);
  });
  rows_.push_back(row);
  cell->contentView()->addSubview(row);
  return cell;
}

std::optional<double> TVCarNumInputViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 44.0;
}

void TVCarNumInputViewController::provincePicked(const TrafficProvince& province) {
  // The earlier choice may sit in another row than the tapped one, so every row kept in rows_ is
  // told to deselect.
  for (const auto& row : rows_) row->deselectSelf();
  currentProvince_ = province.pshortTitle;
  provinceLabel_->setText(currentProvince_);
  if (!numberField_->isFirstResponder()) numberField_->becomeFirstResponder();
}

std::optional<bool> TVCarNumInputViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                        platform::Range16 range,
                                                                        const std::string& replacement) {
  // The two parts of the verdict are applied separately: one edit can close the keyboard whether
  // or not its text is accepted.
  const auto verdict = traffic::digitsOrLetters(field.text(), range, replacement, kNumberLength);
  if (verdict.closesKeyboard) field.resignFirstResponder();
  return verdict.accepted;
}

void TVCarNumInputViewController::didEndEditing(platform::ui::TextField& field) {
  field.setText(traffic::capitals(field.text()));
}

std::optional<bool> TVCarNumInputViewController::shouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// A plate that fails the rule leaves the screen open with both halves in place, so the user can
// correct it. For example, "京" with "a12345" typed is checked as "京A12345".
void TVCarNumInputViewController::done() {
  numberField_->resignFirstResponder();
  // A field that never had the keyboard is capitalised here too.
  numberField_->setText(traffic::capitals(numberField_->text()));
  currentNumber_ = numberField_->text();
  const std::string plate = currentProvince_ + currentNumber_;
  if (!StringsTool::isCarPlateNumber(plate)) {
    showPrompt(Strings::localized("TV_CardType_Input_Wrong"));
    return;
  }
  // The strong reference keeps the screen alive until the end of the method, even if the delegate
  // or the pop releases its other owners. The delegate runs first, so the caller has the plate
  // before its own screen comes back.
  auto self = platform::sharedSelf(this);
  if (delegate_) delegate_(plate);
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx
