/*
 * Lists the accounts in the body's userAccount field and reports which one was tapped. The opener
 * sets the body and the executor before showing the screen, because the rows are read straight
 * from the body. The list is split anew for each query, so a row index is a position in
 * userAccounts(), and that index is what the executor receives.
 */
#include "transfer/CMBChooseBankAccountViewController.h"

#include "core/text/TextExt.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

namespace {

std::shared_ptr<platform::ui::Label> rowLabel(platform::ui::Rect frame, std::string text, platform::ui::Color color) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(platform::ui::Font::system(14));
  label->setTextColor(color);
  label->setBackgroundColor(std::nullopt);
  return label;
}

}  // namespace

std::shared_ptr<CMBChooseBankAccountViewController> CMBChooseBankAccountViewController::create() {
  return std::make_shared<CMBChooseBankAccountViewController>();
}

void CMBChooseBankAccountViewController::viewDidLoad() {
  NVXTableViewController::viewDidLoad();
  setTitle(platform::Strings::localized(kTitle));
  // Clears the right bar button, so this list shows none.
  navigationItem().setRightBarButtonItem(nullptr);
  addGroupTableView();
  auto header = platform::ui::View::create(platform::ui::Rect{0, 0, 320, 45});
  header->addSubview(rowLabel(platform::ui::Rect{15, 15, 300, 30}, kHeader, platform::ui::Color{0, 0, 0, 1}));
  tableView()->setTableHeaderView(header);
  tableView()->reloadData();
}

int CMBChooseBankAccountViewController::numberOfRows(platform::ui::TableView&, int) {
  auto accounts = businessBody_.userAccounts();
  // Without a userAccount field the list has no rows; a field that is present but empty still
  // gives one row with a blank number.
  return accounts ? static_cast<int>(accounts->size()) : 0;
}

std::shared_ptr<platform::ui::TableViewCell> CMBChooseBankAccountViewController::cellForRow(platform::ui::TableView&,
                                                                                            platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto accounts = businessBody_.userAccounts().value_or(std::vector<std::string>{});
  // A row beyond the accounts gets an empty number instead of reading past the end.
  const std::string account = path.row < static_cast<int>(accounts.size()) ? accounts[static_cast<size_t>(path.row)] : "";
  const platform::ui::Color black{0, 0, 0, 1};
  cell->contentView()->addSubview(rowLabel(platform::ui::Rect{20, 5, 80, 20}, "招商银行", black));
  cell->contentView()->addSubview(rowLabel(platform::ui::Rect{110, 5, 160, 20}, businessBody_.userName.value_or(""), black));
  // A number too short to mask is not shown at all, never whole.
  cell->contentView()->addSubview(rowLabel(platform::ui::Rect{20, 34, 260, 20},
                                           text::cardNum64format(account).value_or(""),
                                           platform::ui::Color{0.33, 0.33, 0.33, 1}));
  return cell;
}

std::optional<double> CMBChooseBankAccountViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return kRowHeight;
}

void CMBChooseBankAccountViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // The second row is reported as "1", not as its account number, so the opener must look it up in
  // the same userAccounts() order. The executor runs before the pop, so the choice is already
  // delivered when the list starts to close.
  if (selectBankAccountExcecutor_) selectBankAccountExcecutor_(std::to_string(path.row));
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx
