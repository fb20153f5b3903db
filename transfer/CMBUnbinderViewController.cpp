/*
 * Releases an account binding in three steps: a table row with a button, a confirming alert, and a
 * request whose success pushes a second screen. unbinderService only asks; the request goes out
 * from unbind, which the alert's confirming button reaches. The callbacks hold the screen weakly,
 * so a tap or reply that comes after it is gone does nothing. The success screen takes over the
 * first screen's back executor and turns to the shared handler only when there is none.
 */
#include "transfer/CMBUnbinderViewController.h"

#include "pay/AppScheduller.h"
#include "pay/AppSchedullerOperations.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

// One value serves for red, green and blue: 0 gives black, 0.33 a dark gray.
std::shared_ptr<platform::ui::Label> unbindLabel(platform::ui::Rect frame, std::string text, double gray) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(platform::ui::Font::system(14));
  label->setTextColor(platform::ui::Color{gray, gray, gray, 1});
  label->setBackgroundColor(std::nullopt);
  return label;
}

// Absent, empty and whitespace-only texts all count as blank: find_first_not_of returns npos for
// "" as well as for " \t". The test for absence comes first, so an empty optional is not
// dereferenced.
bool blank(const std::optional<std::string>& text) {
  return !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

std::shared_ptr<CMBUnbinderViewController> CMBUnbinderViewController::create() {
  return std::make_shared<CMBUnbinderViewController>();
}

void CMBUnbinderViewController::viewDidLoad() {
  NVXTableViewController::viewDidLoad();
  setTitle(platform::Strings::localized(kTitle));
  addGroupTableView();
  tableView()->reloadData();
}

int CMBUnbinderViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }

std::shared_ptr<platform::ui::TableViewCell> CMBUnbinderViewController::cellForRow(platform::ui::TableView&,
                                                                                   platform::ui::IndexPath) {
  // A new cell is made on each call, so its button carries exactly one target and one tap asks
  // once.
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->textLabel()->setText(kRowText);
  auto button = platform::ui::Button::create(platform::ui::Rect{225, 7, 70, 28});
  button->setTitle(kUnbind);
  button->setTitleColor(platform::ui::Color{1, 1, 1, 1});
  button->setBackgroundImage(platform::ui::Image::named("tiny_btn_blue.png"));
  button->setBackgroundImage(platform::ui::Image::named("tiny_btn_blue_press.png"), platform::ui::ControlState::Highlighted);
  auto weak = platform::weakSelf(this);
  button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->unbinderService();
  });
  cell->contentView()->addSubview(button);
  return cell;
}

void CMBUnbinderViewController::unbinderService() {
  auto alert = platform::ui::AlertView::create("", kConfirm, std::string("取消"), {"确定"});
  auto weak = platform::weakSelf(this);
  // Index 1 is "确定". No callback is set for the cancel button, so cancelling sends nothing.
  alert->setButtonCallback(1, [weak] {
    if (auto me = weak.lock()) me->unbind();
  });
  alert->show();
}

void CMBUnbinderViewController::unbind() {
  // This check also guards the dereferences of corpNo and userID in the request below; keep it
  // ahead of them.
  if (blank(businessBody_.corpNo) || blank(businessBody_.userID)) {
    // Without the customer there is nothing to release: the caller hears of it.
    AppScheduller::handlerInHand()->alertSchedullingRequestError(kNoCustomer);
    return;
  }
  auto weak = platform::weakSelf(this);
  AppSchedullerOperations::unbind(*businessBody_.corpNo, std::string(*businessBody_.userID), [weak](Reply<platform::Json> reply) {
    auto me = weak.lock();
    if (!me) return;
    if (!reply.isOk()) {
      // After a failure the screen stays as it is and the button can be tapped again. A reply that
      // should not prompt ends silently.
      if (reply.shouldPrompt()) me->showPrompt(reply.text());
      return;
    }
    auto success = CMBUnbinderSuccessViewController::create();
    // Back from the success returns to the caller this screen serves, as this screen's own back
    // does, even when another app's URL has replaced the shared handler meanwhile.
    success->setNavBackItemExecutor(me->navBackItemExecutor());
    // The success screen is pushed on top of this one, so its back button needs the executor set
    // above to leave both.
    if (auto navigation = me->navigationController()) navigation->push(success, true);
  });
}

// --- the success screen -------------------------------------------------------------------------

std::shared_ptr<CMBUnbinderSuccessViewController> CMBUnbinderSuccessViewController::create() {
  return std::make_shared<CMBUnbinderSuccessViewController>();
}

void CMBUnbinderSuccessViewController::viewDidLoad() {
  NVXTableViewController::viewDidLoad();
  setTitle(platform::Strings::localized(kTitle));
  addGroupTableView();
  tableView()->reloadData();
}

// With an executor the base class handles the press. Without one, the handler current at the time
// of the press is called back, not the one that was current when the screen opened.
void CMBUnbinderSuccessViewController::backButtonPressed() {
  if (navBackItemExecutor()) return NVXTableViewController::backButtonPressed();
  AppScheduller::handlerInHand()->callback();
}

// The count goes with cellForRow, which treats row 0 as the result line and any other row as the
// explanation; a third row would repeat the explanation.
int CMBUnbinderSuccessViewController::numberOfRows(platform::ui::TableView&, int) { return 2; }

// Leaves room for the 24-point mark placed at y 5, which ends at 29.
std::optional<double> CMBUnbinderSuccessViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 36;
}

std::shared_ptr<platform::ui::TableViewCell> CMBUnbinderSuccessViewController::cellForRow(platform::ui::TableView&,
                                                                                          platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  if (path.row == 0) {
    auto mark = platform::ui::ImageView::create(platform::ui::Image::named("ic_yes.png"));
    mark->setFrame(platform::ui::Rect{20, 5, 24, 24});
    cell->contentView()->addSubview(mark);
    cell->contentView()->addSubview(unbindLabel(platform::ui::Rect{60, 5, 100, 20}, kDone, 0));
  } else {
    cell->contentView()->addSubview(unbindLabel(platform::ui::Rect{20, 5, 260, 20}, kText, 0.33));
  }
  return cell;
}

}  // namespace nvx
