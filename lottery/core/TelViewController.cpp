/*
 * Lists the mobile numbers of the address book for multiple choice and hands the marked ones to
 * another page. The rows live in parallel arrays for name, number, mark and image, tied together
 * only by the row index, so they must always have the same length. Loading fills the arrays first
 * and builds the table second; if access has yet to be granted, the answer fills them later and
 * reloads the table. A tap flips a mark by row, and finishing copies the marked rows to the page
 * before closing.
 */
#include "lottery/core/TelViewController.h"

#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MoreTwoViewController.h"
#include "platform/device/AddressBook.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"

namespace nvx::lottery {

namespace {

using platform::ui::Color;
using platform::ui::Rect;

constexpr const char* kRadioOff = "radio_bg_d.png";
constexpr const char* kRadioOn = "radio_bg_s.png";

std::shared_ptr<platform::ui::Label> telLabel(Rect frame, std::string text = {}) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(platform::ui::Font::system(14));
  label->setBackgroundColor(Color::clear());
  return label;
}

}  // namespace

// The button has the same frame as the radio image and is added after it, so it lies on top and
// takes the touch while the image only shows the state. The lowest label ends at 30 + 20 = 50,
// inside the row height of 54.
TelTableCell::TelTableCell() : TableViewCell(platform::ui::TableViewCellStyle::Value1) {
  selectImageView_ = platform::ui::ImageView::create(Rect{25, 10, 32, 32});
  selectImageView_->setImage(platform::ui::Image::named(kRadioOff));
  contentView()->addSubview(selectImageView_);
  selectBtn_ = platform::ui::Button::create(Rect{25, 10, 32, 32});
  contentView()->addSubview(selectBtn_);
  nameLabel_ = telLabel(Rect{80, 10, 200, 20});
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(telLabel(Rect{80, 30, 50, 20}, platform::Strings::localized("手机：")));
  telNumLabel_ = telLabel(Rect{120, 30, 200, 20});
  contentView()->addSubview(telNumLabel_);
}

void TelViewController::viewDidLoad() {
  initData();
  initView();
}

void TelViewController::initData() {
  auto& book = platform::AddressBook::shared();
  if (book.hasAccess()) return readAddressBook();
  // The answer may arrive after the screen has gone, so the callback holds only a weak reference
  // and does nothing once the screen is released.
  const std::weak_ptr<TelViewController> weak = platform::weakSelf(this);
  book.requestAccess([weak](bool granted) {
    auto self = weak.lock();
    if (!self) return;
    if (!granted) {
      showLotteryAlert(kNoAccessText);
      return;
    }
    self->readAddressBook();
    // The table is tested because the answer may come before initView has built it; in that case
    // the table finds the arrays already filled.
    if (self->telTableView_) self->telTableView_->reloadData();
  });
}

// Makes one row per mobile number, not per person: someone with two mobile numbers and a home
// number gives two rows with the same name, and someone with no mobile number gives none.
void TelViewController::readAddressBook() {
  nameArray.clear();
  telArray.clear();
  for (const auto& person : platform::AddressBook::shared().people()) {
    // The family name directly followed by the given name, or the one there is.
    const std::string name = person.lastName + person.firstName;
    for (const auto& phone : person.phones) {
      if (phone.label != platform::PhoneLabel::Mobile) continue;
      nameArray.push_back(name);
      telArray.push_back(phone.value);
    }
  }
  // Every read starts with nothing marked, and both arrays are resized to match telArray so that a
  // row index is valid in all four.
  selectedArray.assign(telArray.size(), false);
  selectedImageArray.assign(telArray.size(), {});
}

void TelViewController::initView() {
  setTitle(platform::Strings::localized("通讯录"));
  addLotteryBackground(*view());
  const std::weak_ptr<TelViewController> weak = platform::weakSelf(this);
  auto backButton = JVQButtonCreater::backBarButton();
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->back();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle(
      platform::Strings::localized("完成"), platform::ui::BarButtonItemStyle::Plain, [weak](platform::ui::BarButtonItem&) {
        if (auto self = weak.lock()) self->ok();
      }));
  telTableView_ = platform::ui::TableView::create(Rect{0, 0, 320, 400}, platform::ui::TableViewStyle::Grouped);
  telTableView_->setBackgroundColor(Color::clear());
  telTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  telTableView_->setDataSource(platform::weakSelf(this));
  telTableView_->setDelegate(platform::weakSelf(this));
  view()->addSubview(telTableView_);
}

std::shared_ptr<platform::ui::TableViewCell> TelViewController::cellForRow(platform::ui::TableView&,
                                                                          platform::ui::IndexPath path) {
  const auto row = static_cast<size_t>(path.row);
  auto cell = std::make_shared<TelTableCell>();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // Cells are built anew on each call, so the mark must come from selectedArray. The checked at()
  // throws if the row lies outside the arrays.
  cell->selectImageView()->setImage(platform::ui::Image::named(selectedArray.at(row) ? kRadioOn : kRadioOff));
  cell->nameLabel()->setText(nameArray.at(row));
  cell->telNumLabel()->setText(telArray.at(row));
  // Only a weak reference is kept: the cell owns its image, and an entry expires along with it.
  selectedImageArray.at(row) = cell->selectImageView();
  // The tag carries the row to the touch handler, which passes it on to select.
  cell->selectBtn()->setTag(path.row);
  const std::weak_ptr<TelViewController> weak = platform::weakSelf(this);
  cell->selectBtn()->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& button) {
    if (auto self = weak.lock()) self->select(button.tag());
  });
  return cell;
}

// Flips the mark of one row and leaves the others, so several can be on at once. With three rows
// unmarked, select(1) gives off, on, off, and a second select(1) turns it off again.
void TelViewController::select(int row) {
  if (row < 0 || static_cast<size_t>(row) >= selectedArray.size()) return;
  selectedArray[static_cast<size_t>(row)] = !selectedArray[static_cast<size_t>(row)];
  for (size_t i = 0; i < selectedImageArray.size(); ++i) {
    // Rows whose image has expired are skipped; they get the right picture from selectedArray when
    // cellForRow builds them again.
    if (auto image = selectedImageArray[i].lock()) image->setImage(platform::ui::Image::named(selectedArray[i] ? kRadioOn : kRadioOff));
  }
}

// Appends in list order after whatever the page already holds. Marks of off, on, on add rows 1 and
// 2, name and number together so that the page's two arrays stay in step. With no page set, it
// only closes the screen.
void TelViewController::ok() {
  if (auto page = moreTwoViewController_) {
    for (size_t i = 0; i < selectedArray.size(); ++i) {
      if (!selectedArray[i]) continue;
      page->selectedNameArray.push_back(nameArray[i]);
      page->selectedTelArray.push_back(telArray[i]);
    }
    if (page->telTableView()) page->telTableView()->reloadData();
  }
  dismissModal(true);
}

void TelViewController::back() { dismissModal(true); }

}  // namespace nvx::lottery
