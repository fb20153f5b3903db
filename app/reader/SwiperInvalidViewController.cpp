/*
 * Shows the reader models held by a UnitChooserModel as a table with a footer and a save button.
 * The model keeps the list, the current choice and whether the other models are open, and the
 * table methods ask it whenever a cell or a count is needed. Setters and taps change the model
 * first; the table or the button is then brought in line with it. Units and target may be set
 * before the view has loaded, since they go to the model and not to the table. Saving passes the
 * hub to the model, or just pops the navigation stack when there is no hub.
 */
#include "app/reader/SwiperInvalidViewController.h"

#include "reader/ReaderHost.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/ButtonExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "reader/DHSwiperController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx::reader {

namespace {

using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableViewCell;

constexpr const char* kTag = "SwiperInvalidViewController";

// Status bar and navigation bar.
constexpr double kBarsHeight = 20 + 44;

}  // namespace

std::shared_ptr<SwiperInvalidViewController> SwiperInvalidViewController::create() {
  return std::make_shared<SwiperInvalidViewController>();
}

void SwiperInvalidViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  // Set before the table gets its data source, so its first row count already sees the other
  // models closed.
  model_.setIsOtherUnitsOpen(false);

  const auto& screen = platform::Device::screen().bounds;
  // The frame leaves out the bars: a screen 568 high gives a table of 568 - 64 = 504.
  tableView_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - kBarsHeight});
  auto self = platform::sharedSelf(this);
  // Weak pointers, because this controller owns the table; strong ones back to it would form a
  // cycle and neither would be released.
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  // makeFooter also creates saveButton_, so it has to run before the button is used further down
  // without a null check.
  tableView_->setTableFooterView(makeFooter());
  view()->addSubview(tableView_);

  // The stored choice is read before the button's state is worked out: with a listed model stored,
  // saving is possible at once, without a tap.
  model_.readCurrentUnit();
  saveButton_->setEnabled(model_.isSaveEnabled());

  // The lottery top-up form keeps its amount through the detour to this chooser.
  auto target = std::dynamic_pointer_cast<NVXViewController>(model_.nextStepTarget().lock());
  // Matched by class name, so the form's own type isn't needed here. A target that is gone, or is
  // no NVXViewController, gives null and is passed over.
  if (target && target->className() == kLotteryTopUpClass) target->setNeedClearView(false);
}

std::shared_ptr<platform::ui::View> SwiperInvalidViewController::makeFooter() {
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 100});
  footer->setBackgroundColor(Color::clear());

  // The negative y lifts the note above the footer's top edge: it runs from -12 to 18, clear of
  // the button's centre at 40.
  auto note = LabelExt::lableFrame(Rect{10, -12, 310, 30},
                                   std::string(kFooterPrefix) + platform::Strings::localized("ServicePhoneNumber"));
  note->setFont(platform::ui::Font::system(14));
  note->setTextColor(Color::gray(0.5));
  note->setNumberOfLines(0);
  footer->addSubview(note);

  saveButton_ = ButtonCreater::bigButtonWithText(kSaveTitle);
  saveButton_->setCenter(platform::ui::Point{160, 40});
  saveButton_->setExclusiveTouch(true);
  auto weak = platform::weakSelf(this);
  // The controller holds the button, so the action captures it weakly to avoid a cycle. The locked
  // pointer keeps the controller alive until save() returns, even though saving takes it off the
  // navigation stack.
  saveButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->save();
  });
  footer->addSubview(saveButton_);
  return footer;
}

void SwiperInvalidViewController::reload() {
  // Before viewDidLoad there is no table and nothing to redraw; the table reads the model's
  // current state once it exists.
  if (tableView_) tableView_->reloadData();
}

void SwiperInvalidViewController::setNextStepTarget(std::weak_ptr<platform::ui::ViewController> target) {
  model_.setNextStepTarget(std::move(target));
}

void SwiperInvalidViewController::setUnitArray(std::vector<Unit> units) {
  model_.setUnitArray(std::move(units));
  reload();
}

// Goes through the same two methods as the later connect and disconnect events, so the starting
// state and its changes are handled alike.
void SwiperInvalidViewController::setTaviPresent(bool present) {
  if (present) {
    onTaviConnected();
  } else {
    onTaviDisConnected();
  }
}

void SwiperInvalidViewController::onTaviConnected() {
  // The model answers whether the listing has to be redrawn; on false the table is left as it is.
  if (model_.onTaviConnected()) reload();
}

void SwiperInvalidViewController::onTaviDisConnected() {
  if (model_.onTaviDisConnected()) reload();
}

void SwiperInvalidViewController::toggleOtherUnits() {
  model_.toggleOtherUnits();
  reload();
}

void SwiperInvalidViewController::save() {
  auto hub = feature<reader::ReaderHost>()->swiper();
  if (!hub) {
    // Without a hub there is no reader to switch; the chooser still goes away.
    platform::log::warning(kTag, "no reader hub to take the chosen model");
    // The navigation controller is looked up from the target, not from this screen; if none is
    // found, nothing is popped.
    if (auto navigation = DHSwiperController::navigationControllerForTarget(model_.nextStepTarget().lock())) {
      navigation->pop(true);
    }
    // Leaves before model_.save, which takes the hub by reference and so needs one.
    return;
  }
  model_.save(*hub);
}

// --- table ------------------------------------------------------------------------------------------

std::optional<int> SwiperInvalidViewController::numberOfSections(platform::ui::TableView&) {
  return model_.numberOfSections();
}

int SwiperInvalidViewController::numberOfRows(platform::ui::TableView&, int section) {
  return model_.numberOfRowsInSection(section);
}

std::shared_ptr<TableViewCell> SwiperInvalidViewController::cellForRow(platform::ui::TableView&, IndexPath path) {
  auto cell = TableViewCell::create(platform::ui::TableViewCellStyle::Default, "cell" + std::to_string(path.row));
  if (path.section == UnitChooserModel::kPictureSection) {
    cell->setBackgroundColor(Color::gray(0.5));
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    // Removes a picture the cell may already carry, so there is at most one under the tag.
    if (auto old = cell->viewWithTag(kPictureTag)) old->removeFromSuperview();
    auto frame = platform::ui::View::create(Rect{66, 36, 168, 60});
    frame->setTag(kPictureTag);
    auto picture = platform::ui::ImageView::create(platform::ui::Image::named("swiper_image.png"));
    // The middle of the 168 by 60 frame. The frame's own middle lies at 36 + 30 = 66, half of the
    // row height of 132.
    picture->setCenter(platform::ui::Point{84, 30});
    frame->addSubview(picture);
    cell->contentView()->addSubview(frame);
    return cell;
  }
  // Row 0 of this section is the opening row and not a unit, so it is dealt with before unitAt is
  // asked.
  if (path.section == UnitChooserModel::kOtherSection && path.row == 0) {
    cell->textLabel()->setText(kOtherUnitsRow);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    auto weak = platform::weakSelf(this);
    auto toggle = ButtonExt::buttonWithFrame(
        Rect{0, 8, 24, 24}, platform::ui::Image::named(model_.isOtherUnitsOpen() ? "swiper_expand_up.png" : "swiper_expand_down.png"),
        this, [weak](platform::ui::Control&) {
          if (auto screen = weak.lock()) screen->toggleOtherUnits();
        });
    cell->setAccessoryView(toggle);
    return cell;
  }
  // A row without a unit gives null and keeps a blank cell; a unit without a name shows empty
  // text.
  if (const Unit* unit = model_.unitAt(path.section, path.row)) {
    cell->textLabel()->setText(unit->unitname().value_or(""));
    if (model_.isCheckedRow(path.section, path.row)) {
      cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::Checkmark);
    }
  }
  return cell;
}

std::optional<double> SwiperInvalidViewController::heightForRow(platform::ui::TableView&, IndexPath path) {
  return path.section == UnitChooserModel::kPictureSection ? kPictureRowHeight : kRowHeight;
}

std::optional<double> SwiperInvalidViewController::heightForHeader(platform::ui::TableView&, int section) {
  // 30 matches the height of the view made in viewForHeader; the other sections get no view, just
  // a gap of 5.
  return section == UnitChooserModel::kCommonSection ? 30.0 : 5.0;
}

std::shared_ptr<platform::ui::View> SwiperInvalidViewController::viewForHeader(platform::ui::TableView&, int section) {
  if (section != UnitChooserModel::kCommonSection) return nullptr;
  auto header = platform::ui::View::create(Rect{0, 0, 200, 30});
  header->addSubview(LabelExt::lableFrame(Rect{15, 0, 170, 30}, kCommonHeader));
  return header;
}

void SwiperInvalidViewController::didSelectRow(platform::ui::TableView& table, IndexPath path) {
  table.deselectRow(path, true);
  // Returns before the marks are touched, so a tap on a row that can't be chosen leaves the
  // earlier choice marked.
  if (!model_.selectRow(path.section, path.row)) return;   // the header row and the picture
  // Moves the mark by hand instead of reloading. Clearing the cells in view is enough, as
  // cellForRow takes the mark of a newly built cell from the model.
  for (const auto& cell : table.visibleCells()) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::None);
  }
  if (auto cell = table.cellForRow(path)) cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::Checkmark);
  // The first choice on a screen opened without one turns the button on here.
  if (saveButton_) saveButton_->setEnabled(model_.isSaveEnabled());
}

}  // namespace nvx::reader
