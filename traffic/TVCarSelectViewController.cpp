/*
 * Lists the cars with one more row for adding, and sends each tap either to the caller's delegate
 * or to the editor. Loading starts in viewWillAppear and only when needRefresh_ is set, which it
 * is from the start, so the first appearance fetches. No row is shown until a first successful
 * reply sets arrived_. A tile knows its row index and style but not its car, so a tap is looked up
 * in carNumberArray_ when it happens. edit() flips editing_, which decides both how the rows are
 * built and where a tap leads.
 */
#include "traffic/TVCarSelectViewController.h"

#include "app/ui/ButtonCreater.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TVCarEditAndNewViewController.h"
#include "traffic/TrafficInput.h"
#include "traffic/TrafficOperations.h"
#include "traffic/TrafficTexts.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

// build() takes a weak reference to the tile, so it can run only once make_shared has given the
// tile an owner; that is why this work is not done in a constructor.
std::shared_ptr<TVCarNumberItem> TVCarNumberItem::create(int index) {
  auto item = std::make_shared<TVCarNumberItem>();
  item->setFrame(Rect{0, 0, 320, 100});
  item->currentIndex_ = index;
  item->build();
  return item;
}

void TVCarNumberItem::build() {
  setTag(kTag);
  button_ = platform::ui::Button::create(Rect{58.5, 18.5, 203, 63});
  std::weak_ptr<TVCarNumberItem> weak = platform::weakSelf(this);
  // tapped_ and style_ are read at the time of the tap, so the delegate and the style may be set
  // after the tile is built. Without a delegate the tap does nothing.
  button_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto item = weak.lock();
    if (item && item->tapped_) item->tapped_(*item, item->style_);
  });
  addSubview(button_);
  label_ = platform::ui::Label::create(Rect{58.5, 18.5, 203, 63});
  label_->setFont(platform::ui::Font::boldSystem(23));
  label_->setTextAlignment(platform::ui::TextAlignment::Center);
  label_->setBackgroundColor(Color::clear());
  // The label lies over the button with the same frame, so it must let touches through or the
  // button would not get them.
  label_->setUserInteractionEnabled(false);
  addSubview(label_);
  // Comes last because setStyle writes to both the button and the label.
  setStyle(Blue);
}

void TVCarNumberItem::setInfo(const TrafficCar& car) {
  const std::string plate = traffic::plateDisplay(car.plateNo);
  label_->setText(plate);
  // The tile answers to its plate (a title of its own, not drawn: the label shows it), so a tap on
  // the plate's text is the tile's; the rest of the row takes no tap.
  button_->setTitle(plate);
  button_->setTitleColor(Color::clear());
}

// The style is the row index into the picture table, and the column is 0 for the normal picture
// and 1 for the pressed one: Yellow (1) takes "carNum_Yellow.png" and "carNum_Yellow_Down.png". A
// change to the enum's values or order needs the same change in the table.
void TVCarNumberItem::setStyle(Style style) {
  style_ = style;
  const char* pictures[3][2] = {{"carNum_Blue.png", "carNum_Blue_Down.png"},
                                {"carNum_Yellow.png", "carNum_Yellow_Down.png"},
                                {"carNum_Normal.png", "carNum_click.png"}};
  button_->setBackgroundImage(platform::ui::Image::named(pictures[style][0]));
  button_->setBackgroundImage(platform::ui::Image::named(pictures[style][1]), platform::ui::ControlState::Highlighted);
  label_->setTextColor(style == Yellow ? Color::black() : Color::white());
  // Set on every call, so a tile changed from Add to another style shows its plate again.
  label_->setHidden(style == Add);
}

TVCarSelectViewController::~TVCarSelectViewController() {
  if (request_) request_->cancelRequest();
}

// No cars are requested here; viewWillAppear does that, and by then tableView_ exists for the
// reply to reload.
void TVCarSelectViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("TV_Car_Choose"));
  auto self = platform::sharedSelf(this);
  std::weak_ptr<TVCarSelectViewController> weak = self;
  editButton_ = ButtonCreater::barButtonWithText(Strings::localized("TV_Email_Edit"));
  editButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->edit();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(editButton_));
  const auto& screen = platform::Device::screen().bounds;
  tableView_ = platform::ui::TableView::create(Rect{0, 0, screen.width, screen.height - kBarsHeight},
                                               platform::ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

void TVCarSelectViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  // Coming back from a screen that changed nothing keeps the cars already loaded.
  if (!needRefresh_) return;
  needRefresh_ = false;
  refreshTableView();
}

// A request still running is cancelled first, so two fetches do not compete to fill the list. A
// failed reply leaves carNumberArray_ and arrived_ as they were, so cars loaded earlier stay on
// screen.
void TVCarSelectViewController::refreshTableView() {
  if (request_) request_->cancelRequest();
  std::weak_ptr<TVCarSelectViewController> weak = platform::weakSelf(this);
  request_ = TrafficOperations::getMyCarInfo([weak](Reply<std::vector<TrafficCar>> reply) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->request_.reset();
    if (reply.isOk()) {
      screen->carNumberArray_ = std::move(reply).data();
      // Set even when the reply holds no cars, so a user without any still gets the add tile.
      screen->arrived_ = true;
      screen->tableView_->reloadData();
    } else if (reply.shouldPrompt()) {
      screen->showPrompt(traffic::listFailureText(reply));
    }
  });
}

void TVCarSelectViewController::edit() {
  editing_ = !editing_;
  editButton_->setTitle(Strings::localized(editing_ ? "Complete" : "TV_Email_Edit"));
  // cellForRow adds the detail buttons only while it builds a cell, so the mode shows after a
  // reload.
  tableView_->reloadData();
}

int TVCarSelectViewController::numberOfRows(platform::ui::TableView&, int) {
  // Three cars give 4 rows, with the add tile in row 3. Before the first successful reply there
  // are 0 rows, so nothing can be added while the number of cars is unknown.
  return arrived_ ? static_cast<int>(carNumberArray_.size()) + 1 : 0;
}

std::shared_ptr<platform::ui::TableViewCell> TVCarSelectViewController::cellForRow(platform::ui::TableView&,
                                                                                   platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // The tile is given its row number, which itemDidSelected later uses as an index into
  // carNumberArray_. Rows must therefore be reloaded whenever that array changes.
  auto item = TVCarNumberItem::create(path.row);
  std::weak_ptr<TVCarSelectViewController> weak = platform::weakSelf(this);
  item->setDelegate([weak](TVCarNumberItem& tapped, TVCarNumberItem::Style style) {
    if (auto screen = weak.lock()) screen->itemDidSelected(tapped, style);
  });
  const size_t row = static_cast<size_t>(path.row);
  if (row < carNumberArray_.size()) {
    item->setInfo(carNumberArray_[row]);
    item->setStyle(carNumberArray_[row].plateType == "1" ? TVCarNumberItem::Yellow : TVCarNumberItem::Blue);
    if (editing_) cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DetailDisclosureButton);
  } else {
    item->setStyle(TVCarNumberItem::Add);
  }
  cell->contentView()->addSubview(item);
  return cell;
}

std::optional<double> TVCarSelectViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 100.0;
}

void TVCarSelectViewController::accessoryButtonTapped(platform::ui::TableView&, platform::ui::IndexPath path) {
  const size_t row = static_cast<size_t>(path.row);
  // The add row has no car behind it, so its index, equal to the array's size, is turned away
  // here.
  if (row < carNumberArray_.size()) openEditor(carNumberArray_[row]);
}

void TVCarSelectViewController::itemDidSelected(TVCarNumberItem& item, TVCarNumberItem::Style style) {
  // The add tile is handled before the lookup below because its index lies one past the last car.
  // With 4 cars the editor opens empty; with 5, 5 >= 5 shows the alert instead. Edit mode makes no
  // difference to this tile.
  if (style == TVCarNumberItem::Add) {
    if (carNumberArray_.size() >= kMostCars) {
      auto alert = platform::ui::AlertView::create(Strings::localized("TV_Tips2"), Strings::localized("TV_Most_Car_Error"),
                                                   Strings::localized("TV_I_Know"));
      alert->show();
      return;
    }
    return openEditor(std::nullopt);
  }
  const size_t row = static_cast<size_t>(item.currentIndex());
  if (row >= carNumberArray_.size()) return;
  if (editing_) return openEditor(carNumberArray_[row]);
  // The car is copied and the screen held by a strong reference, so both outlast whatever the
  // delegate does to the list. The delegate is told before the pop, so the caller has the car when
  // its screen returns.
  const TrafficCar car = carNumberArray_[row];
  auto self = platform::sharedSelf(this);
  if (delegate_) delegate_(car);
  if (auto navigation = navigationController()) navigation->pop(true);
}

// No car means a new one. The editor gets only a weak reference to the list, so it does not keep
// the list alive.
void TVCarSelectViewController::openEditor(const std::optional<TrafficCar>& car) {
  auto editor = TVCarEditAndNewViewController::initWithCarInfo(car);
  editor->setRefreshController(platform::weakSelf(this));
  if (auto navigation = navigationController()) navigation->push(editor, true);
}

}  // namespace nvx
