/*
 * Shows the mailing choices of a fine order and keeps which address is chosen. contentArray_ and
 * checkArray_ run in parallel: reloadContentViewArray() fills both, the table draws its rows from
 * them, and a tap in a row comes back through the row's delegate call, rewrites the marks and
 * reloads the table. Choosing stays local; the server hears of it when updateEmail() is called.
 * Adding, editing and the mailing tick are passed on to the tab's own delegate.
 */
#include "traffic/TVEmailInfoView.h"

#include "app/ui/ButtonCreater.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TrafficOperations.h"
#include "traffic/TrafficTexts.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

// build() hands out weak and shared references to the tab, so it runs after make_shared and not
// from a constructor. For a screen height of 480 the tab is 376 high, which is just where the
// table ends (66 + 310); the table does not grow on a higher screen.
std::shared_ptr<TVEmailInfoView> TVEmailInfoView::initWithCarNumber(const std::string& plate, double screenHeight) {
  auto tab = std::make_shared<TVEmailInfoView>();
  tab->setFrame(Rect{0, 50, 320, screenHeight - 104});
  tab->setBackgroundColor(Color::clear());
  tab->build(plate);
  return tab;
}

void TVEmailInfoView::build(const std::string& plate) {
  auto plateLabel = platform::ui::Label::create(Rect{10, 0, 140, 50}, traffic::plateDisplay(plate));
  plateLabel->setFont(platform::ui::Font::system(20));
  plateLabel->setBackgroundColor(Color::clear());
  addSubview(plateLabel);
  totalLabel_ = platform::ui::Label::create(Rect{120, 10, 190, 30});
  totalLabel_->setFont(platform::ui::Font::system(14));
  totalLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
  totalLabel_->setBackgroundColor(Color::clear());
  addSubview(totalLabel_);
  std::weak_ptr<TVEmailInfoView> weak = platform::weakSelf(this);
  checkButton_ = platform::ui::Button::create(Rect{10, 40, 21, 21});
  checkButton_->setImage(platform::ui::Image::named("check-off.png"));
  checkButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto tab = weak.lock()) tab->checkButtonClick();
  });
  addSubview(checkButton_);
  auto post = platform::ui::Label::create(Rect{40, 30, 160, 40}, Strings::localized("TV_Email_Post"));
  post->setFont(platform::ui::Font::system(14));
  post->setBackgroundColor(Color::clear());
  addSubview(post);
  tableView_ = platform::ui::TableView::create(Rect{0, 66, 320, 310}, platform::ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  auto self = platform::sharedSelf(this);
  // The tab owns the table, so the table gets weak references back; shared ones would keep both
  // alive forever.
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 80});
  auto add = ButtonCreater::bigButtonWithText(Strings::localized("TV_New_Post"));
  add->setCenter({160, 35});
  add->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto tab = weak.lock()) tab->addEmail();
  });
  footer->addSubview(add);
  tableView_->setTableFooterView(footer);
  addSubview(tableView_);
}

void TVEmailInfoView::setTotalNumber(const std::string& total, const std::string& postage) {
  // The inner fill puts in the total and the outer one the postage, so the order of the two calls
  // decides which number lands in which place of the text.
  totalLabel_->setText(traffic::fill(traffic::fill(Strings::localized("TV_Money_Calulate"), total), postage));
}

void TVEmailInfoView::checkButtonClick() {
  readChecked_ = !readChecked_;
  checkButton_->setImage(platform::ui::Image::named(readChecked_ ? "check-on.png" : "check-off.png"));
  if (auto delegate = delegate_.lock()) delegate->didPostButtonSelect(*this, readChecked_);
}

void TVEmailInfoView::reloadContentViewArray(std::vector<MailAddress> addresses) {
  checkArray_.clear();
  // The marks are read before the addresses are moved away on the next line; after the move the
  // parameter can no longer be relied on. More than one default address gives more than one mark
  // until the user chooses.
  for (const auto& address : addresses) checkArray_.push_back(address.isDefaultAddress());
  contentArray_ = std::move(addresses);
  tableView_->reloadData();
}

// Empty when there are no addresses or none is marked, so the caller has to handle an order
// without a chosen address.
std::optional<MailAddress> TVEmailInfoView::getSelectedEmail() const {
  for (size_t i = 0; i < contentArray_.size() && i < checkArray_.size(); ++i) {
    if (checkArray_[i]) return contentArray_[i];
  }
  return std::nullopt;
}

// With address 1 the default and 3 chosen out of 1, 2 and 3, this sends "0" for 1 and "1" for 3,
// and nothing for 2. The chosen one is sent even if it already was the default. contentArray_
// keeps its old default marks until the next reloadContentViewArray().
void TVEmailInfoView::updateEmail(const MailAddress& chosen) {
  for (const auto& address : contentArray_) {
    if (address.id == chosen.id) {
      updateWithInfo(address, true);
    } else if (address.isDefaultAddress()) {
      updateWithInfo(address, false);
    }
  }
}

void TVEmailInfoView::updateWithInfo(const MailAddress& address, bool isChecked) {
  // Works on a copy, so the held address keeps the mark it was loaded with.
  MailAddress marked = address;
  marked.isDefault = isChecked ? "1" : "0";
  // Whatever the server answers, the order goes on.
  TrafficOperations::updateNotifyEmail(marked, [](Reply<Done>) {}, TrafficOperations::kLongTimeout);
}

void TVEmailInfoView::addEmail() {
  // With four addresses held the delegate is asked for a fifth; with five the user gets the alert
  // and the delegate hears nothing.
  if (contentArray_.size() < kMostAddresses) {
    if (auto delegate = delegate_.lock()) delegate->didAddButtonSelect(*this);
    return;
  }
  auto alert = platform::ui::AlertView::create("", Strings::localized("TV_Most_Email_Error"),
                                               Strings::localized("TV_I_Know"));
  alert->show();
}

int TVEmailInfoView::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(contentArray_.size()); }

// Makes a fresh cell for each call, so no mark or handler of another row is left over. The index
// does more than number the badge: didDefaultEmailButtonChecked() reads it back to find which
// address was tapped.
std::shared_ptr<platform::ui::TableViewCell> TVEmailInfoView::cellForRow(platform::ui::TableView&,
                                                                         platform::ui::IndexPath path) {
  const size_t row = static_cast<size_t>(path.row);
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto view = TVDetailDisplayView::initWithFrameForEmail(Rect{0, 0, 320, 0}, contentArray_[row]);
  view->setDelegate(std::weak_ptr<TVDetailDisplayViewDelegate>(platform::sharedSelf(this)));
  view->setTag(kAddressRowTag);
  view->setIndex(path.row);
  view->setDefaultEmailChecked(row < checkArray_.size() && checkArray_[row]);
  cell->contentView()->addSubview(view);
  return cell;
}

std::optional<double> TVEmailInfoView::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // Measures the same email layout that cellForRow() draws, so the two agree. The row must lie
  // within contentArray_, as the access is not range checked.
  return TVDetailDisplayView::heightForEmailInfo(contentArray_[static_cast<size_t>(path.row)]);
}

void TVEmailInfoView::didEmainEditButtonClicked(TVDetailDisplayView&, const MailAddress& info) {
  if (auto delegate = delegate_.lock()) delegate->didEditButtonSelect(*this, info);
}

// Leaves one mark at most: from {true, false, false}, a tap in row 2 gives {false, false, true}.
// The tapped view has already redrawn itself; the reload is what clears the mark shown in the row
// chosen before.
void TVEmailInfoView::didDefaultEmailButtonChecked(TVDetailDisplayView& view, bool flag) {
  const size_t chosen = static_cast<size_t>(view.currentIndex());
  for (size_t i = 0; i < checkArray_.size(); ++i) checkArray_[i] = i == chosen ? flag : false;
  tableView_->reloadData();
}

}  // namespace nvx
