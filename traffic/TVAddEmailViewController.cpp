/*
 * Edits one mailing address, kept in address_ between the screen and the service. viewDidLoad()
 * fills five text fields from it, while the city has no field and is written to address_ straight
 * from the picker. done() copies the fields back one by one, checking as it goes, then send()
 * passes a copy to the service and changed() takes the reply. request_ bars a second change while
 * one is running, and done_ bars any further one after a success. The phone number may show dashes
 * when it is not being typed, so they are removed before it is edited or checked.
 */
#include "traffic/TVAddEmailViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/TextFieldExt.h"
#include "app/ui/ViewTool.h"
#include "core/text/StringsTool.h"
#include "net/DataStatistics.h"
#include "platform/device/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TrafficInput.h"
#include "traffic/TrafficOperations.h"
#include "traffic/TrafficRecordEditing.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;

namespace {

// The rows of section 0 (section 1 is the invoice title alone) and their fields' placeholders;
// row 2 is the city.
constexpr const char* kAddressRowTitles[] = {"TV_Email_Recevier", "TV_Email_Phone", "TV_Email_Region",
                                             "TV_Email_Address", "TV_Email_ZipCode", "TV_Email_Invation"};
// Indexed like fields_, without the city: fields 0 and 1 match rows 0 and 1, and from there on a
// field's row is one higher. The postcode is field 3 but row title 4.
constexpr const char* kAddressPlaceholders[] = {"TV_Email_Input_Receiver", "TV_Email_Input_Phone",
                                                "TV_Email_Input_Address", "TV_Email_Input_ZipCode",
                                                "TV_Email_Input_Plain"};
constexpr int kPhoneFieldIndex = 1;

}  // namespace

std::shared_ptr<TVAddEmailViewController> TVAddEmailViewController::initForEdit(const MailAddress& address) {
  auto editor = std::make_shared<TVAddEmailViewController>();
  editor->isEdit_ = true;
  // The editor works on its own copy, whose id later names the address to delete.
  editor->address_ = address;
  editor->address_.isDefault = "0";
  return editor;
}

TVAddEmailViewController::~TVAddEmailViewController() {
  // Leaving the editor in the middle of a change cancels the request.
  if (request_) request_->cancelRequest();
}

void TVAddEmailViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  auto self = platform::sharedSelf(this);
  std::weak_ptr<TVAddEmailViewController> weak = self;
  const auto& screen = platform::Device::screen().bounds;
  tableView_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - kBarsHeight});
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  tableView_->setTouchUpInsideDelegate(std::weak_ptr<CustomTableViewDelegate>(self));
  view()->addSubview(tableView_);
  // The order must be that of fields_ and kAddressPlaceholders, as one index serves all three in
  // the loop below.
  const std::string values[] = {address_.receiver, address_.mobile, address_.mailAddress, address_.zipCode,
                                address_.billTitle};
  for (int i = 0; i < 5; ++i) {
    auto field = platform::ui::TextField::create(Rect{110, 7, 200, 30});
    field->setPlaceholder(Strings::localized(kAddressPlaceholders[i]));
    field->setFont(platform::ui::Font::system(16));
    field->setTextAlignment(platform::ui::TextAlignment::Left);
    field->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
    field->setAutocapitalizationType(platform::ui::TextAutocapitalization::None);
    field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    field->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
    field->setText(values[i]);
    fields_[i] = field;
  }
  // The phone number and the postcode. A number pad has no return key, so shouldReturn() cannot
  // end the typing here and the toolbar's button calls freeView() in its place.
  for (const auto& numeric : {fields_[1], fields_[3]}) {
    numeric->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    TextFieldExt::addDoneButtonToolBar(*numeric, [weak] {
      if (auto editor = weak.lock()) editor->freeView();
    });
  }
  // Only an existing address gets the delete button; a new one has nothing on the server to
  // remove.
  if (isEdit_) {
    setTitle(Strings::localized("TV_Email_Man_Edit"));
    auto footer = platform::ui::View::create(Rect{0, 0, 320, 50});
    auto remove = ButtonCreater::bigButtonWithText(Strings::localized("TV_Email_Delete"));
    remove->setCenter({160, 35});
    remove->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto editor = weak.lock()) editor->deleteEmailAlert();
    });
    footer->addSubview(remove);
    tableView_->setTableFooterView(footer);
  } else {
    setTitle(Strings::localized("TV_Email_Add"));
  }
  auto complete = ButtonCreater::barButtonWithText(Strings::localized("TV_Complete"));
  complete->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto editor = weak.lock()) editor->done();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(complete));
  // The cells take their fields from fields_, so the table is loaded after these are made.
  tableView_->reloadData();
}

std::optional<int> TVAddEmailViewController::numberOfSections(platform::ui::TableView&) { return 2; }

int TVAddEmailViewController::numberOfRows(platform::ui::TableView&, int section) { return section == 0 ? 5 : 1; }

std::shared_ptr<platform::ui::TableViewCell> TVAddEmailViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  // Section 1's single row counts as row 5, which lets one title table and one field rule serve
  // both sections.
  const int row = path.section == 0 ? path.row : 5;
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Value1);
  cell->textLabel()->setText(Strings::localized(kAddressRowTitles[row]));
  cell->textLabel()->setFont(platform::ui::Font::system(16));
  if (row == 2) {
    // Read from address_ at each load, so a newly picked city shows after reloadData().
    cell->detailTextLabel()->setText(address_.cityName);
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // Rows past the city are one ahead of their field: row 1 takes fields_[1], row 3 takes
  // fields_[2], and row 5, the invoice title, takes fields_[4].
  cell->contentView()->addSubview(fields_[row < 2 ? row : row - 1]);
  return cell;
}

void TVAddEmailViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  // The other rows are typed into directly; the city alone opens a screen.
  if (path.section != 0 || path.row != 2) return;
  DataStatistics::sharedDataStatistics().stepRecord(std::string("172_10"));
  auto picker = TVQueryCitySelectViewController::initRequest(TVQueryCitySelectViewController::Cities::Address);
  // The choice comes back through didSelectCitySucceed(), and the picker does not keep the editor
  // alive.
  picker->setDelegate(std::weak_ptr<TVQueryCitySuccessDelegate>(platform::sharedSelf(this)));
  if (auto navigation = navigationController()) navigation->push(picker, true);
}

void TVAddEmailViewController::didSelectCitySucceed(TVQueryCitySelectViewController&, const TrafficCity& city) {
  address_.cityCode = city.cityCode;
  address_.cityName = city.cityName;
  // Redraws the city row. Text typed but not yet copied to address_ survives, because the cells
  // receive the same field objects again.
  tableView_->reloadData();
}

void TVAddEmailViewController::didBeginEditing(platform::ui::TextField& field) {
  // Fields are told apart by identity. Going from the invoice title straight to the name moves the
  // page from -88 back to 0, without freeView() in between.
  slideTo(&field == zipCodeField().get() ? kZipCodeEditingY : &field == invoiceField().get() ? kInvoiceEditingY : 0);
  if (&field != fields_[kPhoneFieldIndex].get()) return;
  // The number is typed as bare digits: "123-4567-8901" becomes "12345678901". didEndEditing()
  // groups it again.
  std::string digits = field.text();
  std::erase(digits, '-');
  field.setText(digits);
}

std::optional<bool> TVAddEmailViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                     platform::Range16 range,
                                                                     const std::string& replacement) {
  if (&field != fields_[kPhoneFieldIndex].get()) return true;
  const auto edit = StringsTool::isPhoneNumberField(field.text(), range, replacement, true);
  // The new text goes in before the keyboard is closed, because closing it ends the editing and
  // didEndEditing() then reads the field. The returned value tells the field whether to apply the
  // typed change itself.
  if (edit.setText) field.setText(*edit.setText);
  if (edit.closeKeyboard) field.resignFirstResponder();
  return edit.shouldChange;
}

void TVAddEmailViewController::didEndEditing(platform::ui::TextField& field) {
  if (&field != fields_[kPhoneFieldIndex].get()) return;
  std::string digits = field.text();
  // Dashes already in the text are dropped first, so that handlePhoneNumber() starts from an
  // ungrouped number.
  std::erase(digits, '-');
  field.setText(StringsTool::handlePhoneNumber(digits));
}

std::optional<bool> TVAddEmailViewController::shouldReturn(platform::ui::TextField&) {
  freeView();
  return true;
}

void TVAddEmailViewController::touchUpInsideEndedCustomTableView(CustomTableView&) { freeView(); }

void TVAddEmailViewController::freeView() {
  // Which field has the focus is not tracked, so each is asked to give it up. The fields exist
  // only after viewDidLoad(), which must have run before this.
  for (const auto& field : fields_) field->resignFirstResponder();
  slideTo(0);
}

void TVAddEmailViewController::slideTo(double y) { traffic::slidePage(*view(), restY_, y); }

void TVAddEmailViewController::done() {
  // The field being typed keeps its keyboard, and the page stays where that field put it.
  if (request_ || done_) return;
  // From here the first value that fails shows its prompt and ends the attempt. address_ then
  // holds the new values up to and including the failed one, which does not matter to the next
  // attempt, as it reads the fields afresh.
  address_.receiver = nameField()->text();
  if (!StringsTool::isChineseOrEnglishName(address_.receiver)) {
    return showPrompt(Strings::localized("TV_Email_Wrong_Name"));
  }
  address_.mobile = phoneField()->text();
  // The field shows the grouped number unless it is being typed, while the check and the service
  // get it without dashes.
  std::erase(address_.mobile, '-');
  if (!StringsTool::isPhoneNumber(address_.mobile)) return showPrompt(Strings::localized("TV_Email_Wrong_Phone"));
  address_.mailAddress = addressField()->text();
  // Counted in UTF-16 units, not bytes: a common Chinese character is 1 here though it takes 3
  // bytes in UTF-8, so 100 of them pass and 101 do not.
  const size_t addressLength = platform::u16len(address_.mailAddress);
  if (addressLength < 1 || addressLength > 100) return showPrompt(Strings::localized("TV_Email_Wrong_Address"));
  address_.zipCode = zipCodeField()->text();
  if (!StringsTool::isZipCode(address_.zipCode)) return showPrompt(Strings::localized("TV_Email_Wrong_ZipCode"));
  address_.billTitle = invoiceField()->text();
  // There is no lower limit, so an empty invoice title is accepted.
  if (platform::u16len(address_.billTitle) > 100) return showPrompt(Strings::localized("TV_Email_Wrong_Invation"));
  send(isEdit_ ? Change::Updated : Change::Added);
}

void TVAddEmailViewController::deleteEmailAlert() {
  std::weak_ptr<TVAddEmailViewController> weak = platform::weakSelf(this);
  traffic::confirmDeletion("TV_Delete_Email_Info", [weak] {
    auto editor = weak.lock();
    // Checked when the user confirms, not when the question is put: by then the editor may be
    // gone, or a change may be running or finished.
    if (editor && !editor->request_ && !editor->done_) editor->send(Change::Deleted);
  });
}

void TVAddEmailViewController::send(Change change) {
  // A copy, so that the flag set for sending leaves address_ as it was.
  MailAddress sent = address_;
  // A new address carries what setIsDefault() gave, or "0" if it was not called.
  sent.isDefault = isEdit_ ? "0" : isDefault_;
  std::weak_ptr<TVAddEmailViewController> weak = platform::weakSelf(this);
  auto done = [weak, change](Reply<Done> reply) {
    if (auto editor = weak.lock()) editor->changed(change, reply);
  };
  switch (change) {
    // The editor reads the reply itself: an expired login brings the login over it.
    case Change::Added: request_ = TrafficOperations::addNotifyEmail(sent, done, self()); break;
    case Change::Updated: request_ = TrafficOperations::updateNotifyEmail(sent, done, std::nullopt, self()); break;
    case Change::Deleted: request_ = TrafficOperations::deleteNotifyEmail(sent.id, done, self()); break;
  }
}

void TVAddEmailViewController::changed(Change change, const Reply<Done>& reply) {
  // Cleared before the outcome is looked at, so that after a failure the user can correct the
  // values and try again.
  request_.reset();
  if (!reply.isOk()) {
    // A failure that is not to be prompted leaves the editor open without a word.
    if (reply.shouldPrompt()) showPrompt(traffic::changeFailureText(reply));
    return;
  }
  // Set before the closing begins: the editor stays on screen for a moment with its prompt, and a
  // second tap on Done or a confirmed deletion in that time must not send another change.
  done_ = true;
  // Called after a deletion too, and may be unset when the opener has no list to refresh.
  if (needRefreshEmail_) needRefreshEmail_();
  const char* key = change == Change::Added     ? "TV_Email_Add_Success"
                    : change == Change::Updated ? "TV_Email_Update_Success"
                                                : "TV_Email_Delete_Success";
  traffic::closeAfterChange(*this, key);
}

}  // namespace nvx
