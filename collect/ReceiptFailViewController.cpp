/*
 * Fills a fixed four-row table from two values handed in beforehand, the receiving card and the
 * payment's AccountInfo. create() stores both, viewDidLoad() builds the table with this screen as
 * its data source and delegate, and cellForRow() reads the stored values whenever a row is wanted.
 * Nothing is requested from here, so both values must be in place before the table loads.
 */
#include "collect/ReceiptFailViewController.h"

#include "app/ui/ViewTool.h"
#include "collect/RecoderDetailViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

std::shared_ptr<platform::ui::Label> failLabel(Rect frame, const std::string& text, double size) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(size));
  label->setBackgroundColor(std::nullopt);
  return label;
}

}  // namespace

std::shared_ptr<ReceiptFailViewController> ReceiptFailViewController::create(GetUserCardRecordEntity card,
                                                                             AccountInfo info) {
  auto screen = create();
  screen->userCard_ = std::move(card);
  screen->accountInfo_ = std::move(info);
  return screen;
}

// With payBankName "工商银行\n借记卡", payCardNo "6222000011112222" and beforFeeMoney "5.00", the format
// as written here gives "工商银行尾号2222银行卡向您付款5.00元". A card number under four characters leaves the
// tail empty, because length - 4 would wrap around in size_t.
std::string ReceiptFailViewController::paymentLine(const AccountInfo& info) {
  const size_t lineBreak = info.payBankName.find('\n');
  const std::string bank = lineBreak == std::string::npos ? std::string() : info.payBankName.substr(0, lineBreak);
  const size_t length = platform::u16len(info.payCardNo);
  const std::string tail = length < 4 ? std::string() : platform::u16substr(info.payCardNo, length - 4);
  std::string format = Strings::localized("%@尾号%@银行卡向您付款%@元");
  // A pass fills the first %@ still left, so the order of this list decides which value lands
  // where; a localized format with fewer placeholders drops the last values.
  for (const std::string* value : {&bank, &tail, &info.beforFeeMoney}) {
    if (auto at = format.find("%@"); at != std::string::npos) format.replace(at, 2, *value);
  }
  return format;
}

void ReceiptFailViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  auto me = platform::sharedSelf(this);
  tableview_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, 320, view()->bounds().height});
  // The table gets weak references because this screen owns it through tableview_; strong ones
  // would form a cycle.
  tableview_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(me));
  tableview_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(me));
  view()->addSubview(tableview_);
}

std::shared_ptr<platform::ui::TableViewCell> ReceiptFailViewController::cellForRow(platform::ui::TableView&,
                                                                                 platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto& content = *cell->contentView();
  if (path.row == 0) {
    content.addSubview(failLabel(Rect{20, 0, 280, 30}, RecoderDetailViewController::tradeTime(accountInfo_.payTime, true), 14));
    auto line = failLabel(Rect{20, 30, 300, 50}, paymentLine(accountInfo_), 14);
    line->setNumberOfLines(2);
    content.addSubview(line);
    auto state = failLabel(Rect{20, 70, 280, 30}, accountInfo_.transMsg, 14);
    state->setTextColor(platform::ui::Color{1, 0, 0, 1});
    content.addSubview(state);
    return cell;
  }
  const std::pair<const char*, const std::string*> rows[] = {
      {"收款银行", &userCard_.bankName}, {"收款银行卡号", &userCard_.cardNo}, {"收款人姓名", &userCard_.accountName}};
  // Rows 1 to 3 map to entries 0 to 2, so row 2 shows the card number; std::min keeps a larger row
  // on the last entry.
  const auto& [label, value] = rows[std::min<size_t>(2, static_cast<size_t>(path.row - 1))];
  content.addSubview(failLabel(Rect{20, 7, 100, 30}, Strings::localized(label), 16));
  content.addSubview(failLabel(Rect{120, 7, 200, 30}, *value, 16));
  return cell;
}

}  // namespace nvx
