/*
 * Runs the modal contact picker as a navigation stack of two table screens. Loading the picker's
 * view settles address book access, reads the people once and installs the list as the root. Row
 * taps and the simulated choices take the same road: through the table into personChosen, which
 * asks the delegate and may push the second screen, and from there into phoneChosen. The picker
 * owns the screens through its stack, so they refer back to it weakly and lock that pointer for
 * each use.
 */
#include "platform/ui/ContactPicker.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/foundation/WeakSelf.h"

namespace platform::ui {
namespace {

class ContactListScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  explicit ContactListScreen(std::weak_ptr<ContactPicker> picker) : picker_(std::move(picker)) {}
  std::string className() const override { return "ContactListScreen"; }

  void viewDidLoad() override {
    setTitle(ContactPicker::kListTitle);
    std::weak_ptr<ContactPicker> weakPicker = picker_;
    // The handler captures a weak pointer because the button belongs to a screen in the picker's
    // own stack; a strong one would let the picker keep itself alive.
    navigationItem().setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Cancel, [weakPicker](BarButtonItem&) {
      if (auto p = weakPicker.lock()) p->cancel();
    }));
    Rect b = view()->bounds();
    // Without access no table is made, so table_ stays null and choosePerson returns false.
    if (!AddressBook::shared().hasAccess()) {
      auto note = Label::create(Rect{20, 100, b.width - 40, 60}, ContactPicker::kNoAccessText);
      note->setNumberOfLines(0);
      note->setTextAlignment(TextAlignment::Center);
      view()->addSubview(note);
      return;
    }
    table_ = TableView::create(b);
    auto self = platform::sharedSelf(this);
    table_->setDataSource(self);
    table_->setDelegate(self);
    view()->addSubview(table_);
  }

  int numberOfRows(TableView&, int) override {
    auto p = picker_.lock();
    return p ? static_cast<int>(p->people().size()) : 0;
  }
  std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath path) override {
    auto cell = TableViewCell::create();
    // A row beyond the list, or a picker already gone, yields a blank cell instead of an
    // out-of-range read.
    if (auto p = picker_.lock(); p && static_cast<size_t>(path.row) < p->people().size()) {
      cell->textLabel()->setText(p->people()[static_cast<size_t>(path.row)].compositeName());
    }
    return cell;
  }
  void didSelectRow(TableView& table, IndexPath path) override {
    // Deselected before the picker hears of it, so the row is not left marked when the delegate
    // refuses or the user comes back from the second screen.
    table.deselectRow(path, true);
    if (auto p = picker_.lock()) p->personChosen(static_cast<size_t>(path.row));
  }

  std::shared_ptr<TableView> table() {
    // Asking for the view runs viewDidLoad, which makes table_; before the first display the
    // pointer would otherwise be null.
    view();
    return table_;
  }

 private:
  std::weak_ptr<ContactPicker> picker_;
  std::shared_ptr<TableView> table_;
};

// Keeps its own copy of the person, so its rows do not depend on the picker's list or lifetime.
class PersonScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  PersonScreen(std::weak_ptr<ContactPicker> picker, Person person) : picker_(std::move(picker)), person_(std::move(person)) {}
  std::string className() const override { return "PersonScreen"; }

  void viewDidLoad() override {
    setTitle(person_.compositeName());
    table_ = TableView::create(view()->bounds(), TableViewStyle::Grouped);
    auto self = platform::sharedSelf(this);
    table_->setDataSource(self);
    table_->setDelegate(self);
    view()->addSubview(table_);
  }
  int numberOfRows(TableView&, int) override { return static_cast<int>(person_.phones.size()); }
  std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath path) override {
    auto cell = TableViewCell::create(TableViewCellStyle::Value2);
    const auto& phone = person_.phones[static_cast<size_t>(path.row)];
    cell->textLabel()->setText(AddressBook::localizedLabel(phone.label));
    cell->detailTextLabel()->setText(phone.value);
    return cell;
  }
  void didSelectRow(TableView& table, IndexPath path) override {
    table.deselectRow(path, true);
    if (auto p = picker_.lock()) p->phoneChosen(person_, static_cast<size_t>(path.row));
  }
  std::shared_ptr<TableView> table() {
    view();
    return table_;
  }

 private:
  std::weak_ptr<ContactPicker> picker_;
  Person person_;
  std::shared_ptr<TableView> table_;
};

}  // namespace

std::shared_ptr<ContactPicker> ContactPicker::create() { return std::make_shared<ContactPicker>(); }

void ContactPicker::loadView() {
  NavigationController::loadView();
  // A stack that already has screens is left alone, along with the people read for it.
  if (!stack().empty()) return;
  auto& book = AddressBook::shared();
  // Access has to be asked for before people() is read and before the list screen checks
  // hasAccess() to choose between table and notice.
  if (book.authorizationStatus() == AddressBookAuthorization::NotDetermined) book.requestAccess({});
  people_ = book.people();
  auto self = platform::sharedSelf(this);
  setViewControllers({std::make_shared<ContactListScreen>(self)}, false);
}

bool ContactPicker::choosePerson(size_t index) {
  view();
  if (stack().empty()) return false;
  // The root is used, not the top screen, so a person can be chosen even while another's numbers
  // are showing.
  auto list = std::dynamic_pointer_cast<ContactListScreen>(stack().front());
  auto table = list ? list->table() : nullptr;
  if (!table || index >= people_.size()) return false;
  // True reports that the row was tapped, not that the delegate agreed to go on.
  return table->tapRow(IndexPath{0, static_cast<int>(index)});
}

bool ContactPicker::choosePhone(size_t index) {
  // With the list on top the cast gives null, and the call ends in false.
  auto screen = std::dynamic_pointer_cast<PersonScreen>(topViewController());
  auto table = screen ? screen->table() : nullptr;
  if (!table || index >= static_cast<size_t>(table->numberOfRows(0))) return false;
  return table->tapRow(IndexPath{0, static_cast<int>(index)});
}

void ContactPicker::cancel() {
  // The delegate may drop the last reference to the picker while handling this; the local pointer
  // keeps it alive until the call returns.
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) {
    d->didCancel(*this);
  } else {
    dismissModal(true);
  }
}

void ContactPicker::personChosen(size_t index) {
  if (index >= people_.size()) return;
  auto keep = shared_from_this();
  // A copy, since it is later moved into the new screen and people_ must stay whole for the next
  // choice.
  Person person = people_[index];
  auto d = delegate_.lock();
  // Having no delegate counts as a yes: the numbers are shown.
  if (d && !d->shouldContinueAfterSelectingPerson(*this, person)) return;
  auto self = platform::sharedSelf(this);
  push(std::make_shared<PersonScreen>(self, std::move(person)), true);
}

void ContactPicker::phoneChosen(const Person& person, size_t index) {
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->shouldContinueAfterSelectingProperty(*this, person, ContactProperty::Phone, static_cast<int>(index));
}

}  // namespace platform::ui
