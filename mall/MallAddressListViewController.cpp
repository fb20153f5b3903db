/*
 * Shows the user's delivery addresses as a table, one boxed cell per record, and turns taps into
 * server calls, an edit form or a reported choice. Records go into contentArray_, from which the
 * row count, the cells and the row heights are read. Deleting an address or moving the default is
 * sent to the server first; after success the list is fetched again, so cells are built anew
 * instead of being altered in place. needRefresh_ ties the list to the address form: while it is
 * set, appearing on screen starts a fetch, and an accepted answer clears it.
 */
#include "mall/MallAddressListViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "core/text/StringsTool.h"
#include "mall/MallAddressNewAndEditViewController.h"
#include "mall/MallLabels.h"
#include "mall/MallBackground.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/PatternColorView.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::IndexPath;

constexpr Color kBorderGrey = Color::gray(0.75);

// size is the font size of the title; the button's dimensions come from frame alone.
std::shared_ptr<platform::ui::Button> pictureButton(platform::ui::Rect frame, const std::string& key, double size) {
  auto button = platform::ui::Button::create();
  button->setFrame(frame);
  button->setBackgroundImage(platform::ui::Image::named("mall_editAndAdd.png"));
  button->setBackgroundImage(platform::ui::Image::named("mall_editAndAdd_down@2x.png"),
                             platform::ui::ControlState::Highlighted);
  button->setTitle(Strings::localized(key));
  button->setTitleColor(Color::black());
  button->setTitleFont(platform::ui::Font::system(size));
  return button;
}

// The cell's layout and the table's row height both rest on this measure. Gap and font must stay
// the same as those build() gives to the NVXExpandView, or the text would no longer fit its box.
double linesHeight(const Json& infoDic) {
  return NVXExpandView::heightWithItems(MallAddressCell::linesOf(infoDic), MallAddressCell::kLineGap,
                                        platform::ui::Font::system(MallAddressCell::kTextSize));
}

}  // namespace

// --- the cell ----------------------------------------------------------------------------------------

std::vector<std::string> MallAddressCell::linesOf(const Json& infoDic) {
  // City and area are joined without a space, name and mobile with two. The province is not shown
  // here, though the record has it and the edit form receives it.
  return {mall::textOf(infoDic, "city") + mall::textOf(infoDic, "area"), mall::textOf(infoDic, "address"),
          mall::textOf(infoDic, "perName") + "  " + mall::textOf(infoDic, "mobile")};
}

// 0 means default here, not false. The fallback of -1 keeps a record without the flag from
// counting as the default.
bool MallAddressCell::isDefaultAddress(const Json& infoDic) { return mall::intOf(infoDic, "defaultFlag", -1) == 0; }

// The 60 is made of 10 above the box, 40 for the button strip inside it and 10 below. With text 70
// high, the box runs from 10 to 120 and the row is 130 high. A change to the box in build() must
// be matched here.
double MallAddressCell::heightWithInfo(const Json& infoDic) { return linesHeight(infoDic) + 60; }

std::shared_ptr<MallAddressCell> MallAddressCell::create(Json infoDic, IndexPath path,
                                                         std::weak_ptr<MallAddressCellDelegate> delegate) {
  auto cell = std::make_shared<MallAddressCell>();
  cell->infoDic_ = std::move(infoDic);
  cell->indexPathMe_ = path;
  cell->delegate_ = std::move(delegate);
  // build() reads the record, the index path and isDefault_, so they must be set before it runs.
  cell->isDefault_ = isDefaultAddress(cell->infoDic_);
  cell->build();
  return cell;
}

void MallAddressCell::build() {
  setBackgroundColor(Color::clear());
  const double textHeight = linesHeight(infoDic_);
  auto box = platform::ui::View::create({10, 10, 300, textHeight + 40});
  box->layer().borderWidth = 1;
  box->layer().borderColor = kBorderGrey;
  contentView()->addSubview(box);

  lines_ = NVXExpandView::initWithItems(linesOf(infoDic_), kLineGap, platform::ui::Font::system(kTextSize));
  // The default address stands out as white text on mid grey; the others are black on the bare
  // background.
  if (isDefault_) lines_->setBackgroundColor(Color::gray(0.5), Color::white());
  else lines_->setBackgroundColor(Color::clear(), Color::black());
  box->addSubview(lines_);
  auto line = platform::ui::View::create({0, textHeight, 300, 1});
  line->setBackgroundColor(kBorderGrey);
  box->addSubview(line);

  auto weak = platform::weakSelf(this);
  // Makes a button handler that calls the given delegate method with this cell. The handler holds
  // the cell weakly, because the cell owns the button and the button owns the handler; a strong
  // pointer would keep the three alive for good. If the cell or the delegate is gone, the tap does
  // nothing.
  auto tell = [weak](void (MallAddressCellDelegate::*what)(MallAddressCell&)) {
    return [weak, what](platform::ui::Control&) {
      auto self = weak.lock();
      if (!self) return;
      if (auto delegate = self->delegate_.lock()) ((*delegate).*what)(*self);
    };
  };
  radio_ = platform::ui::Button::create();
  radio_->setFrame({0, textHeight + 1, 40, 40});
  radio_->setImage(platform::ui::Image::named(isDefault_ ? "selected.png" : "unselected.png"));
  // The radio button has its own handler because radionButtonSelected also takes the index path,
  // which does not fit the method type that tell accepts.
  radio_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate_.lock()) delegate->radionButtonSelected(*self, self->indexPathMe_);
  });
  // For row 3 the tags are 18403, 18503 and 18603. The bases lie 100 apart, so the three ranges
  // stay distinct for rows 0 to 99.
  radio_->setTag(kFirstRadioTag + indexPathMe_.row);
  box->addSubview(radio_);
  box->addSubview(mall::label({45, textHeight + 1, 130, 40},
                              Strings::localized(isDefault_ ? "Mall_Address_Default" : "Mall_Address_Default_Set"), 16,
                              Color::black()));
  // The edit and delete buttons are 20 high and start 10 below the text, which centres them in the
  // strip of 40.
  edit_ = pictureButton({175, textHeight + 10, 50, 20}, "Mall_Address_Edit", 16);
  edit_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, tell(&MallAddressCellDelegate::editAddressInCell));
  edit_->setTag(kFirstEditTag + indexPathMe_.row);
  box->addSubview(edit_);
  delete_ = pictureButton({240, textHeight + 10, 50, 20}, "Mall_Address_Del", 14);
  delete_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, tell(&MallAddressCellDelegate::deleteAddressInCell));
  delete_->setTag(kFirstDeleteTag + indexPathMe_.row);
  box->addSubview(delete_);
}

// --- the list ----------------------------------------------------------------------------------------

std::shared_ptr<MallAddressListViewController> MallAddressListViewController::create() {
  return std::make_shared<MallAddressListViewController>();
}

std::shared_ptr<MallAddressListViewController> MallAddressListViewController::shared() {
  return platform::sharedSelf(this);
}

void MallAddressListViewController::configure(const Order&, std::weak_ptr<MallOrderDelegate> delegate) {
  // The cast is not checked at run time, so the delegate handed in must really be a
  // MallAddressListViewDelegate. An expired one leaves delegate_ as it was.
  if (auto strong = delegate.lock()) delegate_ = std::static_pointer_cast<MallAddressListViewDelegate>(strong);
}

void MallAddressListViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("Mall_Address"));
  mall::addMallBackground(*view());
  auto bounds = view()->bounds();
  tableView_ = platform::ui::TableView::create({0, 2, bounds.size().width, bounds.size().height - 2});
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  // The clear table and cell backgrounds let the mall background show through.
  tableView_->setBackgroundColor(Color::clear());
  auto self = shared();
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);

  auto add = ButtonCreater::barButtonWithText(Strings::localized("Mall_Address_Add"));
  std::weak_ptr<MallAddressListViewController> weak = self;
  add->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->addAddress();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(add));
}

void MallAddressListViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  // Fetching here and not in viewDidLoad lets the list update when the user comes back from the
  // form, which sets the flag after a successful save.
  if (needRefresh_) getAddressList(Load);
}

void MallAddressListViewController::getAddressList(Tag tag) {
  std::weak_ptr<MallAddressListViewController> weak = shared();
  MallOperations::addressList([weak, tag](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    // A user without addresses is told so by the server; the list is then empty.
    const bool none = reply.isRefused() && reply.text() == kNoAddressText;
    // On a failure the old rows stay and needRefresh_ is not cleared, so if it was set, the next
    // appearance tries again.
    if (!reply.isOk() && !none) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    // A refusal for want of addresses becomes null data and takes the same path as a successful
    // answer without data: both give an empty list.
    const Json data = reply.isOk() ? reply.data() : Json();
    if (data.is_array()) {
      self->contentArray_ = std::vector<Json>(data.begin(), data.end());
    } else if (data.is_null()) {
      self->contentArray_ = std::vector<Json>();
    } else {
      return;  // something else than a list: the list stays as it is
    }
    self->needRefresh_ = false;
    if (self->tableView_) self->tableView_->reloadData();
    // The server's text comes first: after the last address is deleted, the reload reports that
    // there are none, and this is shown instead of the delete message.
    if (none) HudExt::prompt(reply.text());
    else if (tag == AfterDelete) HudExt::prompt(Strings::localized("Mall_Address_Delete_Success"));
    else if (tag == AfterDefault) HudExt::prompt(Strings::localized("Mall_Address_Update_Default_Success"));
  });
}

void MallAddressListViewController::changed(Tag reloadTag, const Reply<Done>& reply) {
  // The success message waits until the reload has worked; reloadTag tells getAddressList which
  // one to show.
  if (reply.isOk()) return getAddressList(reloadTag);
  if (reply.shouldPrompt()) HudExt::prompt(reply.text());
}

void MallAddressListViewController::addAddress() {
  auto form = MallAddressNewAndEditViewController::initWithIfEdit(false);
  // The user's first address becomes the default.
  form->setIsDefault(!contentArray_ || contentArray_->empty() ? "0" : "1");
  // The form uses this link to set needRefresh_ after saving.
  form->setRefreshListViewController(shared());
  if (auto navigation = navigationController()) navigation->push(form, true);
}

void MallAddressListViewController::editAddressInCell(MallAddressCell& cell) {
  const Json& record = cell.infoDic();
  auto form = MallAddressNewAndEditViewController::initWithIfEdit(true);
  form->setNameString(mall::textOf(record, "perName"));
  // The number is formatted for display here; the form strips the formatting again before it
  // saves.
  form->setPhoneString(StringsTool::handlePhoneNumber(mall::textOf(record, "mobile")));
  form->setDetailAddressString(mall::textOf(record, "address"));
  form->setZipCode(mall::textOf(record, "zipcode"));
  // The record's names are changed to those of the picker's region lists, so that the form can
  // read a stored region and a picked one alike. For example, "city" and "cid" become "cNm" and
  // "cId".
  form->setSelectedAreaDic(Json::object({{"pNm", mall::textOf(record, "province")}, {"pId", mall::textOf(record, "pid")},
                                         {"cNm", mall::textOf(record, "city")}, {"cId", mall::textOf(record, "cid")},
                                         {"aNm", mall::textOf(record, "area")}, {"aId", mall::textOf(record, "aid")}}));
  form->setIsDefault(mall::textOf(record, "defaultFlag"));
  form->setAddId(mall::textOf(record, "id"));
  form->setRefreshListViewController(shared());
  if (auto navigation = navigationController()) navigation->push(form, true);
}

void MallAddressListViewController::deleteAddressInCell(MallAddressCell& cell) {
  std::weak_ptr<MallAddressListViewController> weak = shared();
  // The id is read before the request and the cell is not captured, since the reload that follows
  // a success replaces the cells.
  MallOperations::deleteAddress(mall::textOf(cell.infoDic(), "id"), [weak](Reply<Done> reply) {
    if (auto self = weak.lock()) self->changed(AfterDelete, reply);
  });
}

void MallAddressListViewController::radionButtonSelected(MallAddressCell& cell, IndexPath) {
  // A tap on the current default sends nothing: the default can be moved to another address but
  // not switched off here.
  if (cell.isDefault()) return;
  std::weak_ptr<MallAddressListViewController> weak = shared();
  MallOperations::makeDefaultAddress(mall::textOf(cell.infoDic(), "id"), [weak](Reply<Done> reply) {
    if (auto self = weak.lock()) self->changed(AfterDefault, reply);
  });
}

int MallAddressListViewController::numberOfRows(platform::ui::TableView&, int) {
  // Until the first answer arrives contentArray_ has no value and the table has no rows, so it has
  // no reason to ask for a cell or a height.
  return contentArray_ ? static_cast<int>(contentArray_->size()) : 0;
}

std::shared_ptr<platform::ui::TableViewCell> MallAddressListViewController::cellForRow(platform::ui::TableView&,
                                                                                       IndexPath path) {
  // Each call builds a new cell and none is reused, so a cell's record, tags and default mark stay
  // fixed for its life.
  return MallAddressCell::create(contentArray_->at(static_cast<size_t>(path.row)), path,
                                 std::static_pointer_cast<MallAddressCellDelegate>(shared()));
}

std::optional<double> MallAddressListViewController::heightForRow(platform::ui::TableView&, IndexPath path) {
  return MallAddressCell::heightWithInfo(contentArray_->at(static_cast<size_t>(path.row)));
}

void MallAddressListViewController::didSelectRow(platform::ui::TableView& table, IndexPath path) {
  table.deselectRow(path, true);
  // The row is checked against the present list before the record is handed out. Without a
  // delegate the tap merely deselects the row.
  if (!contentArray_ || static_cast<size_t>(path.row) >= contentArray_->size()) return;
  if (auto delegate = delegate_.lock()) delegate->didAddressSelected(*this, (*contentArray_)[static_cast<size_t>(path.row)]);
}

}  // namespace nvx
