/*
 * Lays out the confirmation as a table with a single password row, the details as its header and
 * the confirm button as its footer. The button calls nextStep, where a subclass is to ask
 * beginSending before it sends; the reply then ends in showPaid or commitFailed. Two flags guard
 * against a second commit: sending_ while one runs, and outcomeOpen_ for good once an outcome is
 * unknown. The journal record of the commit passes from here to the page that tells the user the
 * result.
 */
#include "wallet/TransferDetailBaseViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/LabelExt.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/TextFieldExt.h"
#include "app/ui/ViewTool.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "net/PaymentJournal.h"
#include "pay/CommitJournal.h"
#include "pay/PaymentRecordPage.h"
#include "pay/SwipeTimeOutViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "wallet/WalletPasswordField.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

// The subclass must have its data before the view loads, because detailRows and confirmTitle are
// read here once. The password field is made before reloadData, as cellForRow puts it into the
// row.
void TransferDetailBaseViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  // Read once and kept, so that the field, its label and the footer agree even if the user's
  // setting changes while the screen is open.
  hasPwd_ = User::currentUser().hasPwd();
  auto me = std::dynamic_pointer_cast<TransferDetailBaseViewController>(self());
  if (hasPwd_) {
    // Only this kind of field gets the keypad delegate, so the three keypad callbacks below serve
    // the pay password alone.
    passwordTF_ = walletui::makePayPasswordField(Rect{100, 10, 200, 30}, std::weak_ptr<NVXKeyboardViewDelegate>(me));
    passwordTF_->setPlaceholder(Strings::localized(kPayPasswordPlaceholder));
  } else {
    passwordTF_ = platform::ui::TextField::create(Rect{100, 10, 200, 30});
    passwordTF_->setPlaceholder(Strings::localized(kLoginPasswordPlaceholder));
    passwordTF_->setSecureTextEntry(true);
    passwordTF_->setFont(Font::system(16));
    passwordTF_->setKeyboardType(platform::ui::KeyboardType::Default);
    std::weak_ptr<TransferDetailBaseViewController> weak = me;
    TextFieldExt::addDoneButtonToolBar(*passwordTF_, [weak] {
      if (auto s = weak.lock()) s->closeKeyboard();
    });
  }
  passwordTF_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(me));

  tableview_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, 320, view()->bounds().height});
  tableview_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(me));
  tableview_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(me));
  tableview_->setTouchUpInsideDelegate(std::weak_ptr<CustomTableViewDelegate>(me));

  // The header: the headline, then one line per detail, a separator under the last.
  lines_ = {{Strings::localized(kHeadline), ""}};
  for (auto& row : detailRows()) lines_.push_back(std::move(row));
  const double rowHeight = 30;
  // Ten points of margin above and below the lines: five details and the headline make 20 + 30 * 6
  // = 200, the last line ends at 190 and the separator lies at 198.
  auto header = platform::ui::View::create(Rect{0, 0, 320, 20 + rowHeight * lines_.size()});
  auto headline = LabelExt::lableFrame(Rect{10, 10, 300, rowHeight}, lines_.front().first);
  headline->setTextColor(Color::gray(0.5));
  headline->setTextAlignment(platform::ui::TextAlignment::Center);
  header->addSubview(headline);
  for (size_t i = 1; i < lines_.size(); ++i) {
    const double y = 10 + rowHeight * i;
    auto label = LabelExt::lableFrame(Rect{10, y, 120, rowHeight}, lines_[i].first);
    label->setFont(Font::system(16));
    label->setTextAlignment(platform::ui::TextAlignment::Right);
    header->addSubview(label);
    auto value = LabelExt::lableFrame(Rect{135, y, 175, rowHeight}, lines_[i].second);
    value->setFont(Font::system(16));
    header->addSubview(value);
  }
  auto line = platform::ui::View::create(Rect{10, header->frame().height - 2, 300, 1});
  line->setBackgroundColor(Color::gray(0.85));
  header->addSubview(line);
  tableview_->setTableHeaderView(header);

  // Without a pay password the footer is taller: the hint fills 5 to 35 and the button's centre
  // moves from 30 to 65.
  auto footer = platform::ui::View::create(Rect{0, 0, 320, hasPwd_ ? 60.0 : 100.0});
  double buttonY = 30;
  if (!hasPwd_) {
    auto hint = LabelExt::lableFrame(Rect{10, 5, 300, 30}, Strings::localized(kSetPayPasswordHint));
    hint->setFont(Font::system(14));
    hint->setTextColor(Color::gray(0.5));
    footer->addSubview(hint);
    buttonY = 65;
  }
  auto confirm = ButtonCreater::bigButtonWithText(confirmTitle());
  confirm->setCenter(platform::ui::Point{160, buttonY});
  // The button and the field's toolbar hold the screen weakly, so neither keeps it alive, and a
  // late tap finds nothing to call.
  std::weak_ptr<TransferDetailBaseViewController> weak = me;
  confirm->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->nextStep();
  });
  footer->addSubview(confirm);
  tableview_->setTableFooterView(footer);
  view()->addSubview(tableview_);
  tableview_->reloadData();
}

std::shared_ptr<platform::ui::TableViewCell> TransferDetailBaseViewController::cellForRow(platform::ui::TableView&,
                                                                                        platform::ui::IndexPath) {
  auto cell = TableCellExt::defaultGroupTableCell();
  cell->setBackgroundColor(Color::white());
  auto label = LabelExt::lableFrame(Rect{15, 10, 80, 30},
                                    Strings::localized(hasPwd_ ? kPayPasswordLabel : kLoginPasswordLabel));
  label->setFont(Font::system(16));
  cell->contentView()->addSubview(label);
  // The cell is new on each call but the field is the one from viewDidLoad, so a reload does not
  // discard the typed password.
  cell->contentView()->addSubview(passwordTF_);
  return cell;
}

std::optional<bool> TransferDetailBaseViewController::shouldBeginEditing(platform::ui::TextField& field) {
  field.setFont(Font::system(16));
  return true;
}

void TransferDetailBaseViewController::touchUpInsideEndedCustomTableView(CustomTableView&) { closeKeyboard(); }

// The check covers a call before viewDidLoad, when there is no field yet.
void TransferDetailBaseViewController::closeKeyboard() {
  if (passwordTF_) passwordTF_->resignFirstResponder();
}

void TransferDetailBaseViewController::keyboadView(NVXKeyboardView&, int numberPressed) {
  walletui::typeDigit(*passwordTF_, numberPressed);
}

void TransferDetailBaseViewController::keyboadViewdoneButtonPressed(NVXKeyboardView&) { closeKeyboard(); }

void TransferDetailBaseViewController::keyboadViewdeleteButtonPressed(NVXKeyboardView&) {
  walletui::deleteDigit(*passwordTF_);
}

// Checks and claims in one step. After true the caller must send or end in commitFailed, since
// nothing else clears sending_; after a success it stays set, so the same confirmation cannot pay
// twice.
bool TransferDetailBaseViewController::beginSending() {
  if (sending_ || outcomeOpen_) return false;
  sending_ = true;
  return true;
}

// Runs after commitFailed has cleared sending_, so outcomeOpen_ alone now keeps beginSending at
// false. It is set before the navigation is looked up, so the block holds even when no page can be
// shown.
void TransferDetailBaseViewController::showOutcomeUnknown(std::optional<std::string> queryNumber,
                                                          const std::string& amountYuan) {
  // The server may have moved the money: this confirmation never sends again. The page keeps the
  // commit's journal record until the user leaves it.
  outcomeOpen_ = true;
  auto navigation = replyNavigation();
  if (!navigation) return;
  // Taken only once there is a navigation to show the page on; the early return above leaves the
  // record untouched.
  auto record = PaymentJournal::takeJudged();
  // Without a query number of its own the commit is named as its record names it (its request
  // serial), the same number the page of the next start shows.
  if (!queryNumber && record) {
    // Must come before the record is moved into the page below. A query number given by the caller
    // takes precedence.
    if (auto kept = CommitJournal::read(*record)) queryNumber = kept->shownQueryNumber();
  }
  auto page = SwipeTimeOutViewController::create(std::move(queryNumber), amountYuan);
  page->holdRecord(std::move(record));
  navigation->push(page, true);
}

// The reply can arrive after this screen has left its stack, so the application's navigation
// stands in. The result may still be null, which both callers check.
std::shared_ptr<platform::ui::NavigationController> TransferDetailBaseViewController::replyNavigation() const {
  if (auto navigation = navigationController()) return navigation;
  return AppServices::current().navigationController();
}

void TransferDetailBaseViewController::showPaid(std::shared_ptr<platform::ui::ViewController> page) {
  auto navigation = replyNavigation();
  if (!navigation || !page) return;
  // The record is handed over before the push, so the page already holds it when it appears. The
  // return above comes first, so a missing page or navigation leaves the record where it was.
  PaymentRecordHolder::handJudgedRecord(*page);
  navigation->push(std::move(page), true);
}

// The first flag is also true for a commit that was not started, so it stands for "show an alert"
// and outranks prompt. With both flags false nothing is shown. The screen stays open and sending_
// is already cleared, so the user can confirm again.
void TransferDetailBaseViewController::showFailure(bool passwordRefused, bool prompt, const std::string& text) {
  if (passwordRefused) {
    platform::ui::AlertView::create("", text, std::nullopt, {Strings::localized(kOk)})->show();
    return;
  }
  if (prompt) showPrompt(text);
}

}  // namespace nvx
