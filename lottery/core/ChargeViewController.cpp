/*
 * Builds the top-up menu, the list of top-up records, the detail of one record and a row cell of
 * captions and values. A tap in the menu pushes the payment form or the records list, or brings up
 * the hotline sheet. The form gets a weak reference back to the menu, whose selected() holds the
 * row that opened it. In the records list a tap on a record pushes a detail screen and then hands
 * it the record, while one extra row after the last record stands for loading more.
 */
#include "lottery/core/ChargeViewController.h"

#include <iterator>

#include "lottery/core/JVQChargeTwoViewController.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MoreTwoViewController.h"
#include "lottery/core/TakeMoneyRecord.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery {

namespace {

struct ChargeMenuRow {
  const char* title;
  const char* icon;
};

// The order matters to didSelectRow: rows 0 and 1 open the payment form, and the two constants
// below must keep pointing at the records and hotline rows. A row inserted at the top would shift
// all of them.
constexpr ChargeMenuRow kChargeMenuRows[] = {
    {"支付宝安全支付", "small_icon_alipay_safe.png"},
    {"借记卡、信用卡（快捷支付）", "small_icon_kjpay.png"},
    {"充值记录", "small_icon_histroy.png"},
    {"客服电话：", "jvq_tell.png"},
};
constexpr int kChargeRecordsRow = 2;
constexpr int kChargeHotlineRow = 3;

// Entry i is the caption for values[i] in ChargeRecordDetail::show, so both arrays must keep the
// same order and length.
constexpr const char* kChargeDetailCaptions[] = {"交易时间：", "充值金额：", "交易类型：", "充值类型：",
                                                 "充值状态：", "订单号：",   "备注："};

}  // namespace

// --- the menu ---

void ChargeViewController::viewDidLoad() {
  setTitle(platform::Strings::localized("账户充值"));
  addLotteryBackground(*view());
  tableView_ = platform::ui::TableView::create({0, 20, 320, 330}, platform::ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(platform::ui::Color::clear());
  tableView_->setRowHeight(44);
  tableView_->setDataSource(platform::weakSelf(this));
  tableView_->setDelegate(platform::weakSelf(this));
  view()->addSubview(tableView_);
}

int ChargeViewController::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(std::size(kChargeMenuRows)); }

std::shared_ptr<platform::ui::TableViewCell> ChargeViewController::cellForRow(platform::ui::TableView&,
                                                                             platform::ui::IndexPath path) {
  // The remainder keeps the index inside the array: rows 0 to 3 stay as they are, and 4 would wrap
  // to 0.
  const auto& row = kChargeMenuRows[static_cast<size_t>(path.row) % std::size(kChargeMenuRows)];
  auto cell = MoreTableCell::create();
  std::string title = platform::Strings::localized(row.title);
  // The table's title for this row ends with a colon; the number that follows it is looked up in
  // the localized strings.
  if (path.row == kChargeHotlineRow) title += platform::Strings::localized("ServicePhoneNumber");
  cell->nameLabel()->setText(title);
  cell->iconView()->setImage(platform::ui::Image::named(row.icon));
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void ChargeViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  auto navigation = navigationController();
  if (path.row == 0 || path.row == 1) {
    // Stored before the form is created and pushed, so selected() already gives the new row when
    // the form asks its menu for it.
    selected_ = path.row;
    auto form = JVQChargeTwoViewController::create();
    form->set_chargeViewController(platform::weakSelf(this));
    if (navigation) navigation->push(form, true);
  } else if (path.row == kChargeRecordsRow) {
    if (navigation) navigation->push(ChargeRecords::create(), true);
  } else if (path.row == kChargeHotlineRow) {
    telAction();
  }
}

// The controller passes itself as a weak reference; as an ActionSheetDelegate it hears the chosen
// button below, where only index 0 places the call.
void ChargeViewController::telAction() { showLotteryHotlineSheet(platform::weakSelf(this)); }

void ChargeViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, int index) {
  if (index == 0) callLotteryHotline();
}

// --- the chase-plan row ---

ChargeDetailCell::ChargeDetailCell() : TableViewCell(platform::ui::TableViewCellStyle::Default, "ChargeDetailCell") {
  using platform::ui::Color;
  using platform::ui::TextAlignment;
  setBackgroundColor(Color::clear());
  auto panel = platform::ui::Image::named("Buy0.png");
  // Without the panel picture the image view is made empty, and the labels still show. It is added
  // before the labels so that they are drawn on top of it.
  auto picture = platform::ui::ImageView::create(panel ? std::optional(panel->stretchable(10, 10)) : std::nullopt);
  picture->setFrame({5, 2, 310, 60});
  addSubview(picture);
  const Color caption = Color::gray(2.0 / 3.0), grey = Color::gray(0.4), blue = Color::rgb255(7, 86, 160);
  // Makes one 12-point label and adds it to the cell. A null text gives an empty label for a value
  // to be set later, and an empty colour leaves the label's own default in place.
  auto label = [this](platform::ui::Rect frame, const char* text, TextAlignment alignment, std::optional<Color> colour) {
    auto made = platform::ui::Label::create(frame, text ? platform::Strings::localized(text) : std::string());
    made->setFont(platform::ui::Font::system(12));
    made->setBackgroundColor(Color::clear());
    made->setTextAlignment(alignment);
    if (colour) made->setTextColor(*colour);
    addSubview(made);
    return made;
  };
  nameLabel_ = label({10, 5, 75, 50}, "双色球", TextAlignment::Left, std::nullopt);
  nameLabel_->setFont(platform::ui::Font::system(14));
  nameLabel_->setNumberOfLines(2);
  // To the right of the name the labels form columns starting at x 75, 150 and 225. In each, the
  // caption sits at y 21 and its blue value at y 43, while the top line at y 4 holds the issue and
  // time labels.
  qiShuLabel_ = label({75, 4, 75, 15}, nullptr, TextAlignment::Left, std::nullopt);
  money_ = label({75, 21, 75, 20}, "已追金额", TextAlignment::Left, caption);
  moneyE_ = label({75, 43, 75, 15}, nullptr, TextAlignment::Left, blue);
  betTimeLabel_ = label({100, 4, 75, 15}, "下注时间:", TextAlignment::Center, grey);
  jiangJin_ = label({150, 21, 75, 20}, "总金额", TextAlignment::Center, caption);
  jiangJinLabel_ = label({150, 43, 75, 15}, nullptr, TextAlignment::Center, blue);
  showTime_ = label({150, 4, 150, 15}, nullptr, TextAlignment::Right, grey);
  state_ = label({225, 21, 75, 20}, "追号状态", TextAlignment::Right, caption);
  stateLabel_ = label({225, 43, 75, 15}, nullptr, TextAlignment::Right, blue);
}

// --- the records ---

void ChargeRecords::viewDidLoad() {
  setTitle(platform::Strings::localized("充值纪录"));
  addLotteryBackground(*view());
  tableView_ = platform::ui::TableView::create({0, 5, 320, 355});
  tableView_->setBackgroundColor(platform::ui::Color::clear());
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setRowHeight(64);
  tableView_->setDataSource(platform::weakSelf(this));
  tableView_->setDelegate(platform::weakSelf(this));
  view()->addSubview(tableView_);
}

std::shared_ptr<platform::ui::TableViewCell> ChargeRecords::cellForRow(platform::ui::TableView&,
                                                                      platform::ui::IndexPath path) {
  auto cell = std::make_shared<RecordDetailCell>();
  // The row just past the records is the load-more row, matching the extra one in numberOfRows.
  // With no records, row 0 is already that row. The test also keeps the index below from running
  // outside the vector.
  if (path.row < 0 || static_cast<size_t>(path.row) >= records_.size()) {
    cell->showLoadMore();
    return cell;
  }
  const auto& record = records_[static_cast<size_t>(path.row)];
  // The row takes four of the record's fields; the state and the order number appear only in the
  // detail.
  cell->fill(record.timeMs, record.amount, record.type, record.remark);
  return cell;
}

void ChargeRecords::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row >= 0 && static_cast<size_t>(path.row) < records_.size()) {
    auto detail = ChargeRecordDetail::create();
    if (auto navigation = navigationController()) navigation->push(detail, true);
    // The detail is filled after the push, which works because show() loads the view itself if
    // that has not happened yet.
    detail->show(records_[static_cast<size_t>(path.row)]);
    return;
  }
  // No message lists the top-ups, so there is never a further page to ask for.
  if (pageNum_ < allPage_) return;
  // With the initial values, page 1 of 0, the test above is false and the alert appears.
  showLotteryAlert("已经没有更多了...");
}

// --- the detail ---

void ChargeRecordDetail::viewDidLoad() {
  setTitle(platform::Strings::localized("充值记录详情"));
  addLotteryBackground(*view());
  // show() matches lines_ to its values by index, so labels left from an earlier load would shift
  // every value.
  lines_.clear();
  double y = 10;
  for (const char* caption : kChargeDetailCaptions) {
    auto label = platform::ui::Label::create({10, y, 300, 30}, platform::Strings::localized(caption));
    label->setFont(platform::ui::Font::system(15));
    label->setNumberOfLines(2);
    label->setBackgroundColor(platform::ui::Color::clear());
    label->setTextAlignment(platform::ui::TextAlignment::Left);
    view()->addSubview(label);
    lines_.push_back(label);
    // Captions start at y 10, 60 and so on up to 310. The first six get a separator 40 points
    // below their top, from y 50 to 300; the seventh, at 310, closes the list without one.
    if (y < 310) {
      auto line = platform::ui::ImageView::create(platform::ui::Image::named("content_line.png"));
      line->setFrame({5, y + 40, 310, 1});
      view()->addSubview(line);
    }
    y += 50;
  }
}

void ChargeRecordDetail::show(const ChargeRecord& record) {
  // Asking for the view makes viewDidLoad run and fill lines_. Without it the loop below could
  // find no labels and write nothing.
  view();
  const std::string values[] = {recordTime(record.timeMs, "  "),
                                record.amount,
                                platform::Strings::localized("账户充值"),
                                record.type,
                                record.state,
                                record.orderId,
                                record.remark};
  // The value is added to the label's current text, so this relies on the label still holding the
  // bare caption. didSelectRow meets that by creating a new detail for each tap.
  for (size_t i = 0; i < lines_.size() && i < std::size(values); ++i) lines_[i]->setText(lines_[i]->text() + values[i]);
}

}  // namespace nvx::lottery
