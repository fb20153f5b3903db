/*
 * Two table screens that start from an order's present choices, draw their ticks from them and
 * hand the result to a weakly held delegate before popping themselves. The pay-mode screen reports
 * and leaves on the tap itself. The invoice screen keeps two flags, needInvoice_ and isPerson_,
 * which viewDidLoad() derives from the type and title texts, so configure() or the setters must
 * run before the view loads. After that, taps and text field events change the flags and reload
 * the table, and save() turns flags and typed text into the reported pair.
 */
#include "mall/MallPayModeViewController.h"

#include "app/ui/ButtonCreater.h"
#include "mall/MallBackground.h"
#include "mall/MallLook.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/PatternColorView.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellAccessoryType;

// Codes come as numbers or as texts, so the code is wrapped in an object for mall::intOf to read
// either form: 2 and "2" both give 2. INT64_MIN marks a code that could not be read, which is kept
// apart from real codes such as 0.
std::optional<int64_t> choiceCode(const Json& code) {
  const Json wrapper = Json::object({{"c", code}});
  constexpr int64_t kNone = INT64_MIN;
  const int64_t value = mall::intOf(wrapper, "c", kNone);
  if (value == kNone) return std::nullopt;
  return value;
}

std::shared_ptr<platform::ui::Label> choiceLabel(platform::ui::Rect frame, std::string text, double size) {
  auto l = platform::ui::Label::create(frame, std::move(text));
  l->setFont(platform::ui::Font::system(size));
  l->setBackgroundColor(Color::clear());
  return l;
}

// Pops only while the screen is still on top, so that if the delegate has already changed the
// stack during its callback, no other screen is popped in its place.
template <class Screen>
void popIfOnTop(Screen& screen) {
  if (auto navigation = screen.navigationController(); navigation && navigation->topViewController().get() == &screen)
    navigation->pop(true);
}

}  // namespace

// --- the pay mode ------------------------------------------------------------------------------------

std::shared_ptr<MallPayModeViewController> MallPayModeViewController::create() {
  return std::make_shared<MallPayModeViewController>();
}

// Copies what the rows need, so later changes to the order don't reach an open chooser.
void MallPayModeViewController::configure(const Order& order, std::weak_ptr<MallOrderDelegate> delegate) {
  model_ = order.payEntity;
  payModeNum_ = mall::textOf(order.postDic, "payMode");
  payArray_ = platform::json::valueOrNull(order.postDic, "supportPay");
  delegate_ = delegate;
}

void MallPayModeViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle("支付方式");
  tableView_ = platform::ui::TableView::create(view()->bounds(), platform::ui::TableViewStyle::Grouped);
  tableView_->setRowHeight(44);
  auto self = platform::sharedSelf(this);
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

// Codes 1 and 2 have names of their own; 0, other numbers and unreadable codes fall to the default
// text.
std::string MallPayModeViewController::rowText(const Json& code) {
  switch (choiceCode(code).value_or(-1)) {
    case 1: return "诺维萨支付";
    case 2: return "支付宝支付";
    default: return "货到付款";
  }
}

// Here 0 has a case of its own, unlike in rowText(): a code such as 5 gets the default name but an
// empty note.
std::string MallPayModeViewController::noteText(const Json& code) const {
  switch (choiceCode(code).value_or(-1)) {
    case 0: return mall::textOf(Json::object({{"n", model_.auoHuoDao}}), "n");
    case 1: return mall::textOf(Json::object({{"n", model_.auoNuvexa}}), "n");
    default: return {};
  }
}

int MallPayModeViewController::numberOfRows(platform::ui::TableView&, int) {
  // Without an array of pay modes the table is empty, so cellForRow() never indexes into something
  // else.
  return model_.payModes.is_array() ? static_cast<int>(model_.payModes.size()) : 0;
}

std::shared_ptr<TableViewCell> MallPayModeViewController::cellForRow(platform::ui::TableView&, IndexPath path) {
  auto cell = TableViewCell::create();
  const Json& code = model_.payModes[static_cast<size_t>(path.row)];
  cell->contentView()->addSubview(choiceLabel({20, 5, 120, 35}, rowText(code), 16));
  auto note = choiceLabel({150, 5, 130, 35}, noteText(code), 12);
  note->setTextColor(mall::kRed);
  cell->contentView()->addSubview(note);
  const auto current = choiceCode(Json(payModeNum_));
  // Both sides are compared as numbers, so a current "2" ticks a listed 2. The test of current
  // comes first because two unreadable codes would otherwise compare equal and be ticked.
  if (current && choiceCode(code) == current) cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
  return cell;
}

void MallPayModeViewController::didSelectRow(platform::ui::TableView& table, IndexPath path) {
  table.deselectRow(path, true);
  // A copy rather than a reference into model_, so the code stays valid even if the delegate
  // replaces the model during the call.
  const Json code = model_.payModes[static_cast<size_t>(path.row)];
  if (auto delegate = delegate_.lock()) delegate->fromWithPayModeNum(*this, code);
  popIfOnTop(*this);
}

// --- the invoice -------------------------------------------------------------------------------------

std::shared_ptr<MallInvoiceViewController> MallInvoiceViewController::create() {
  return std::make_shared<MallInvoiceViewController>();
}

void MallInvoiceViewController::configure(const Order& order, std::weak_ptr<MallOrderDelegate> delegate) {
  selectedType_ = mall::textOf(order.postDic, "invoiceType");
  selectedTitle_ = mall::textOf(order.postDic, "invoiceTitle");
  delegate_ = delegate;
}

void MallInvoiceViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle("发票");
  mall::addMallBackground(*view());
  // Only the type 0 means an invoice; a text that gives no number falls back to -1, no invoice.
  needInvoice_ = mall::intOf(Json::object({{"t", selectedType_}}), "t", -1) == 0;
  // The order has no separate mark for a person: an empty title stands for one, and save() reports
  // it the same way.
  isPerson_ = selectedTitle_.empty();

  auto self = platform::sharedSelf(this);
  auto done = ButtonCreater::barButtonWithText(platform::Strings::localized("完成"));
  std::weak_ptr<MallInvoiceViewController> weak = self;
  // The button hangs on this screen's own navigation item, so a strong capture would let the
  // screen keep itself alive.
  done->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->save();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(done));

  // One field for the screen's whole life: cellForRow() puts it into each newly made company cell,
  // so the typed name survives a reload.
  companyField_ = platform::ui::TextField::create({60, 4, 220, 36});
  companyField_->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
  companyField_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  companyField_->setDelegate(std::static_pointer_cast<platform::ui::TextFieldDelegate>(self));
  if (!isPerson_) companyField_->setText(selectedTitle_);

  tableView_ = platform::ui::TableView::create(view()->bounds(), platform::ui::TableViewStyle::Grouped);
  tableView_->setRowHeight(44);
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

std::shared_ptr<TableViewCell> MallInvoiceViewController::cellForRow(platform::ui::TableView&, IndexPath path) {
  auto cell = TableViewCell::create();
  auto& content = *cell->contentView();
  bool ticked = false;
  // Row 0 of both sections is a grey heading; it returns before the tick and didSelectRow()
  // ignores it.
  if (path.row == 0) {
    cell->setBackgroundColor(Color::rgb255(228, 228, 228));
    content.addSubview(choiceLabel({20, 10, 200, 24}, path.section == 0 ? "发票类型" : "发票抬头", 16));
    return cell;
  }
  if (path.section == 0) {
    content.addSubview(choiceLabel({20, 10, 200, 24}, path.row == 1 ? "无需发票" : "普通发票", 14));
    ticked = path.row == 1 ? !needInvoice_ : needInvoice_;
  } else if (path.row == 1) {
    content.addSubview(choiceLabel({20, 10, 200, 24}, "个人", 14));
    ticked = isPerson_ && needInvoice_;
  } else {
    content.addSubview(choiceLabel({20, 10, 40, 24}, "单位", 14));
    // Without an invoice the field takes no typing, and neither title row is ticked, whatever
    // isPerson_ says.
    companyField_->setEnabled(needInvoice_);
    content.addSubview(companyField_);
    ticked = !isPerson_ && needInvoice_;
  }
  if (ticked) cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
  return cell;
}

// Choosing no invoice also resets the title to a person, while choosing an ordinary one leaves the
// title as it was. A tap on the company row counts only when an invoice is wanted. The reload then
// redraws the ticks and the field's enabled state.
void MallInvoiceViewController::didSelectRow(platform::ui::TableView& table, IndexPath path) {
  table.deselectRow(path, true);
  if (path.row == 0) return;
  if (path.section == 0 && path.row == 1) {
    needInvoice_ = false;
    selectedTitle_.clear();
    isPerson_ = true;
  } else if (path.section == 0) {
    needInvoice_ = true;
  } else if (path.row == 1) {
    isPerson_ = true;
  } else if (needInvoice_) {
    isPerson_ = false;
  }
  table.reloadData();
}

void MallInvoiceViewController::didBeginEditing(platform::ui::TextField& field) {
  field.setFont(platform::ui::Font::system(16));
  // Typing a name chooses the company without a tap on its row; the reload in didEndEditing()
  // shows the tick.
  isPerson_ = false;
  moveTable(-kEditingRaise);
}

// The text left in the field decides: empty goes back to a person, while a name selects the
// company if an invoice is wanted.
void MallInvoiceViewController::didEndEditing(platform::ui::TextField& field) {
  if (field.text().empty()) isPerson_ = true;
  else if (isPerson_ && needInvoice_) isPerson_ = false;
  if (tableView_) tableView_->reloadData();
  moveTable(0);
}

// The company row sits low on the screen: the table goes up while the name is typed, so the
// keyboard leaves the field in sight, and comes back to its place after.
void MallInvoiceViewController::moveTable(double offset) {
  if (!tableView_) return;
  platform::ui::Rect frame = tableView_->frame();
  // Counted from the view's bounds, not from the table's present place, so repeated calls don't
  // add up: two calls with -150 still leave it 150 points up.
  frame.y = view()->bounds().y + offset;
  platform::ui::animate(kMoveSeconds, [table = tableView_, frame] { table->setFrame(frame); });
}

std::optional<bool> MallInvoiceViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                     platform::Range16 range,
                                                                     const std::string& replacement) {
  // Deletions pass even at the limit, or a full field could not be shortened.
  if (replacement.empty() && range.length > 0) return true;
  // Looks at the length before the change, in UTF-16 units: at 49 one more character fits, at 50
  // none does. A longer paste can pass here, which is why save() counts again.
  return platform::u16len(field.text()) < kMaxTitleLength;
}

std::optional<bool> MallInvoiceViewController::shouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// A refusal returns before the delegate is called, so the screen stays open with the text intact.
// Both checks apply only to a company: 50 units pass, 51 are refused. If the delegate is gone, the
// screen still closes.
void MallInvoiceViewController::save() {
  const std::string title = companyField_ ? companyField_->text() : std::string();
  if (needInvoice_ && !isPerson_ && title.empty()) return showPrompt("请确认发票抬头");
  if (needInvoice_ && !isPerson_ && platform::u16len(title) > kMaxTitleLength) return showPrompt("单位名称不得大于50字");
  const std::string type = needInvoice_ ? "0" : "-1";
  // A name left in the field is dropped when a person or no invoice is chosen.
  const std::string reported = needInvoice_ && !isPerson_ ? title : std::string();
  if (auto delegate = delegate_.lock()) delegate->fromWithInvoiceType(*this, type, reported);
  popIfOnTop(*this);
}

}  // namespace nvx
