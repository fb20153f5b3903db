/*
 * Shows three screens: a list for picking a bank, a table of a group's past repayments and a text
 * explaining a fee. The bank list holds no rows of its own: loadBanks stores the reply in the
 * shared BankCenter and reloads the table, and the row methods read BankCenter afresh on each
 * call. A tap is reported to the delegate before the screen is popped. The history and fee screens
 * make no requests; they show what was handed to them, so their values must be set before they are
 * displayed.
 */
#include "repay/LoanPages.h"

#include "app/ui/ViewTool.h"
#include "core/text/MoneyFormat.h"
#include "platform/device/Device.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "repay/LoanOperations.h"
#include "transfer/BankDescriptionCell.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Font;
using platform::ui::Rect;

// The view's resizing with its host: width and height.
constexpr int kLoanFlexibleSize = (1 << 1) | (1 << 4);

// The clear background lets the colour of the header or cell behind the label show through.
std::shared_ptr<platform::ui::Label> loanLabel(Rect frame, std::string text, Font font) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(font);
  label->setBackgroundColor(platform::ui::Color::clear());
  return label;
}

}  // namespace

// --- the bank chooser ----------------------------------------------------------------------------

std::shared_ptr<BankListViewController> BankListViewController::create() {
  auto screen = std::make_shared<BankListViewController>();
  screen->setTitle(kTitle);
  return screen;
}

void BankListViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  // Asks the server only when BankCenter holds no list; a stored one is shown at once, and
  // refreshing it takes an explicit loadBanks call. The request starts before the table exists,
  // which is why the reply handler checks bankListView_.
  if (!BankCenter::sharedCenter().banks()) loadBanks();
  const auto& screen = platform::Device::screen().bounds;
  bankListView_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - kBarsHeight});
  auto self = platform::sharedSelf(this);
  // The screen owns the table through bankListView_, so the table gets weak pointers back; strong
  // ones would form a cycle and keep both alive.
  bankListView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  bankListView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(bankListView_);
}

void BankListViewController::loadBanks() {
  // A weak pointer keeps a pending request from holding a closed screen in memory.
  auto weak = platform::weakSelf(this);
  std::optional<std::string> busid;
  // A busid made only of spaces, or empty, becomes nullopt, because queryBanks would otherwise
  // append "_1" to it. "168" is passed on and asked for as "168_1".
  if (busid_.find_first_not_of(' ') != std::string::npos) busid = busid_;
  LoanOperations::queryBanks(busid, true, [weak](Reply<Json> reply) {
    // The banks are shared by the loan pages: they are kept even when this list has been left.
    if (reply.isOk()) BankCenter::sharedCenter().setBanks(reply.data());
    auto self = weak.lock();
    if (!self) return;
    // From here on the screen itself is touched, so this part runs only while it is alive. A
    // failure leaves the table as it was and shows its text only if the reply asks for a prompt.
    if (reply.isOk()) {
      if (self->bankListView_) self->bankListView_->reloadData();
    } else if (reply.shouldPrompt()) {
      self->showPrompt(reply.text());
    }
  });
}

int BankListViewController::numberOfRows(platform::ui::TableView&, int) {
  // Until the banks arrive the table simply has no rows; the reload after the reply makes it ask
  // again.
  auto banks = BankCenter::sharedCenter().banks();
  return banks ? static_cast<int>(banks->size()) : 0;
}

std::optional<double> BankListViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return kRowHeight;
}

std::shared_ptr<platform::ui::TableViewCell> BankListViewController::cellForRow(platform::ui::TableView&,
                                                                                platform::ui::IndexPath path) {
  auto cell = BankDescriptionCell::create(kCellId);
  cell->bankNameLabel()->setFont(Font::system(16));
  auto banks = BankCenter::sharedCenter().banks();
  // BankCenter's list is shared and may be replaced after the table counted its rows, so the index
  // is checked again. A row past the end gets a blank cell.
  if (!banks || path.row < 0 || static_cast<size_t>(path.row) >= banks->size()) return cell;
  const Json& bank = (*banks)[static_cast<size_t>(path.row)];
  cell->setBankName(platform::json::textOnly(bank, "bankname").value_or(""));
  cell->setImageUrl(platform::json::textOnly(bank, "bankimg").value_or(""));
  return cell;
}

void BankListViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, false);
  auto banks = BankCenter::sharedCenter().banks();
  if (!banks || path.row < 0 || static_cast<size_t>(path.row) >= banks->size()) return;
  // Takes a copy, so the record given to the delegate stays valid even if BankCenter's list is
  // replaced during that call.
  const Json bank = (*banks)[static_cast<size_t>(path.row)];
  // Clears the mark on all visible rows first and then sets it on the tapped one; in the opposite
  // order the new mark would be wiped.
  for (const auto& cell : table.visibleCells()) cell->imageView()->setImage(platform::ui::Image::named("uncheck"));
  // Set before the delegate is called, so the delegate can already read the new code from the
  // chooser. A bank without a code leaves it empty.
  selectedBankCode_ = platform::json::text(bank, "bankcode").value_or("");
  if (auto cell = table.cellForRow(path)) cell->imageView()->setImage(platform::ui::Image::named("check"));
  // Kept for the call: the delegate may let the chooser go.
  auto keep = shared_from_this();
  // The delegate is told first, while the chooser is still on the navigation stack. If the
  // delegate is gone, the tap still closes the screen.
  if (auto delegate = delegate_.lock()) delegate->bankListController(*this, bank);
  if (auto nav = navigationController()) nav->pop(true);
}

// --- the history ---------------------------------------------------------------------------------

std::shared_ptr<RepayHisteryViewController> RepayHisteryViewController::create() {
  auto screen = std::make_shared<RepayHisteryViewController>();
  screen->setTitle(kTitle);
  return screen;
}

void RepayHisteryViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  // The table is not kept in a member, and setHistory does not reload it, so a history set after
  // the rows are drawn does not show by itself.
  auto table = ViewTool::myPlainTableViewWithFrame(view()->bounds());
  table->setAutoresizingMask(kLoanFlexibleSize);
  table->setBackgroundView(nullptr);
  auto self = platform::sharedSelf(this);
  table->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  table->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(table);
}

int RepayHisteryViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(history_.records.size());
}

std::optional<double> RepayHisteryViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 40.0;
}

// Must agree with the height of the view built in viewForHeader, which is also 44.
std::optional<double> RepayHisteryViewController::heightForHeader(platform::ui::TableView&, int) { return 44.0; }

std::shared_ptr<platform::ui::View> RepayHisteryViewController::viewForHeader(platform::ui::TableView&, int) {
  auto header = platform::ui::View::create(Rect{0, 0, 320, 44});
  header->setBackgroundColor(platform::ui::Color::rgb255(222, 244, 253));
  // The name takes x from 10 to 110 and the total from 110 to 310, so the two do not overlap and a
  // margin of 10 stays on each side of the 320 width.
  header->addSubview(loanLabel(Rect{10, 0, 100, 44}, repayGroup_.groupName, Font::boldSystem(16)));
  // A total the server gave as no money says so rather than shown wrong.
  const std::string total = history_.totalFen ? "累计还贷：" + loan::yuanText(*history_.totalFen) + "元"
                                              : "累计还贷：" + std::string(text::kUnreadableAmount);
  auto totalLabel = loanLabel(Rect{110, 0, 200, 44}, total, Font::boldSystem(16));
  totalLabel->setTextAlignment(platform::ui::TextAlignment::Right);
  header->addSubview(totalLabel);
  return header;
}

std::shared_ptr<platform::ui::TableViewCell> RepayHisteryViewController::cellForRow(platform::ui::TableView&,
                                                                                    platform::ui::IndexPath path) {
  // Builds a new cell on every call. The date label is added as a subview below, so a reused cell
  // would gather one more label each time.
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "cellIdentifier");
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  if (path.row < 0 || static_cast<size_t>(path.row) >= history_.records.size()) return cell;
  const LoanRepayment& record = history_.records[static_cast<size_t>(path.row)];
  cell->textLabel()->setFont(Font::system(16));
  // An amount that could not be read is shown as such, never as zero; a missing time in the next
  // label just leaves the day blank.
  cell->textLabel()->setText(record.amountFen ? loan::yuanText(*record.amountFen) + "元" : text::kUnreadableAmount);
  // The label ends at 160 + 150 = 310, the same right edge as the total in the header.
  auto date = loanLabel(Rect{160, 0, 150, 40}, record.payTimeMs ? loan::dayText(*record.payTimeMs) : "", Font::system(16));
  date->setTextAlignment(platform::ui::TextAlignment::Right);
  date->setTag(kDateTag);
  cell->contentView()->addSubview(date);
  return cell;
}

// --- the fee rule --------------------------------------------------------------------------------

std::shared_ptr<RepayRuleViewController> RepayRuleViewController::initWithRule(CheckRule rule) {
  // The rule has to be in place before the view loads, since viewDidLoad builds the text once and
  // there is no setter to change it later.
  auto screen = std::make_shared<RepayRuleViewController>();
  screen->rule_ = std::move(rule);
  screen->setTitle(kTitle);
  return screen;
}

std::shared_ptr<RepayRuleViewController> RepayRuleViewController::create() { return initWithRule(CheckRule()); }

// Joins the rule's values into one sentence without adding a currency unit, so any unit must
// already be in the fee texts. With the mode "A", a per-mille value of "2" and fees of "1元" and
// "50元" it reads "A收费标准为转账金额的2‰，最低1元/笔，最高50元/笔。"
std::string RepayRuleViewController::ruleText(const CheckRule& rule) {
  return rule.transName() + "收费标准为转账金额的" + rule.rate().perMille() + "‰，最低" + rule.minFee() + "/笔，最高" +
         rule.maxFee() + "/笔。";
}

void RepayRuleViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  label_ = loanLabel(Rect{10, 20, 300, 60}, ruleText(rule_), Font::system(16));
  // Zero means no limit on lines, so the sentence wraps within the 300 width instead of being cut
  // after the first line.
  label_->setNumberOfLines(0);
  view()->addSubview(label_);
}

}  // namespace nvx
