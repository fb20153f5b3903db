/*
 * Shows the signed debit cards in a grouped table, one section per card, and switches the rest of
 * the screen between a list form and an empty form. viewDidLoad builds the table and both add
 * controls. viewWillAppear then lays a cover over them and starts two independent requests, one
 * for the cards and one for the limit. The card reply lifts the cover, fills inquiryData_ and
 * decides which add control shows. The table methods read that data through itemAt, so a missing
 * reply gives an empty table. Replies hold the screen weakly and do nothing once it is gone.
 */
#include "repay/NCCRepayManageViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/ViewExt.h"
#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "repay/CCRepayManageViewController.h"
#include "repay/DCAddDepositCardViewController.h"
#include "repay/RepayOperations.h"
#include "repay/SignedCardCell.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

constexpr platform::ui::Color kAddBoxGrey{0.67, 0.67, 0.67, 1};

}  // namespace

// The screen has to be owned by a shared_ptr, because viewDidLoad and the request callbacks take
// shared or weak handles to it.
std::shared_ptr<NCCRepayManageViewController> NCCRepayManageViewController::create() {
  return std::make_shared<NCCRepayManageViewController>();
}

void NCCRepayManageViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  auto self = platform::sharedSelf(this);
  const auto& screen = platform::Device::screen().bounds;
  // The table stops 134 points above the bottom of the screen height, which is where the add box
  // begins, so the two do not overlap.
  tableview_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - 134});
  // The table gets weak references. The screen owns the table, and a strong reference back would
  // keep both alive for good.
  tableview_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  tableview_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(tableview_);
  addAddCardView();
}

void NCCRepayManageViewController::addAddCardView() {
  const double height = platform::Device::screen().bounds.height;
  auto weak = platform::weakSelf(this);
  // One handler serves both the add box and the big button, so they lead to the same form. It
  // locks a weak pointer because the buttons belong to the screen and must not own it in turn.
  auto add = [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->addNewCard();
  };
  addBackground_ = ViewExt::infoViewWithFrame(Rect{10, height - 134, 300, 44}, platform::ui::Color::white());
  auto label = platform::ui::Label::create(Rect{0, 0, 300, 44}, Strings::localized(kAddCard));
  label->setTextColor(kAddBoxGrey);
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setBackgroundColor(std::nullopt);
  addBackground_->addSubview(label);
  // The box and its label take no tap themselves. This button has the same 300 by 44 size and is
  // added after the label, so it lies on top and catches the touch.
  auto cover = platform::ui::Button::create(Rect{0, 0, 300, 44});
  cover->addTarget(this, platform::ui::ControlEvent::TouchUpInside, add);
  addBackground_->addSubview(cover);
  view()->addSubview(addBackground_);

  cardNumLabel_ = platform::ui::Label::create(Rect{10, height - 89, 300, 20}, {});
  cardNumLabel_->setFont(platform::ui::Font::system(12));
  cardNumLabel_->setBackgroundColor(std::nullopt);
  view()->addSubview(cardNumLabel_);
  // Called before the limit has been fetched, so the note first shows the starting value 0 and is
  // rewritten when the reply arrives.
  setCardNum();

  noCardAddBtn_ = ButtonCreater::bigButtonWithText(Strings::localized(kAddCard));
  // Same centre as the add box: the box starts at height - 134 and is 44 high, so its middle is
  // height - 112. One control takes the place of the other, and getNCCRepay shows one at a time.
  noCardAddBtn_->setCenter({160, height - 112});
  noCardAddBtn_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, add);
  noCardAddBtn_->setHidden(true);
  view()->addSubview(noCardAddBtn_);
}

// Puts the current limit into the note in place of the two characters "%d". With a limit of 5 the
// text reads "* 您最多可有5张储蓄卡用作无卡还款". If a translation lacks the mark, the note is shown as it is.
void NCCRepayManageViewController::setCardNum() {
  std::string note = Strings::localized(kMaxNote);
  if (auto at = note.find("%d"); at != std::string::npos) note.replace(at, 2, std::to_string(maxDebitCardNum_));
  if (cardNumLabel_) cardNumLabel_->setText(note);
}

void NCCRepayManageViewController::viewWillAppear(bool animated) {
  NVXBaseViewController::viewWillAppear(animated);
  // The cover and the empty picture are built on the first appearance and reused later. Being
  // added after the views of viewDidLoad, they lie above them, and the picture lies above the
  // cover.
  if (!ptView_) {
    ptView_ = CardProtectView::create(Rect{0, 0, 320, platform::Device::screen().bounds.height - 64});
    ptView_->setBackgroundColor(platform::ui::Color::white());
    view()->addSubview(ptView_);
    noCardImage_ = platform::ui::ImageView::create(platform::ui::Image::named(kNoCardImage));
    noCardImage_->setFrame(Rect{85, 40, 150, 140});
    noCardImage_->setHidden(true);
    view()->addSubview(noCardImage_);
  }
  // Put back on each appearance, so a list from the previous visit is not seen or tapped while the
  // new query runs. The card reply takes it away again.
  ptView_->setHidden(false);
  getNCCRepay();
  auto weak = platform::weakSelf(this);
  RepayOperations::getParameterMaxnumWithKeyNotUi(RepayOperations::kDebitCardLimitKey, [weak](Reply<MaxNum> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      // The limit feeds both the note and maxDebitCardNum(). This reply may come before or after
      // the card list, so it relies on nothing that getNCCRepay sets.
      self->maxDebitCardNum_ = reply.data().maxnum();
      self->setCardNum();
      if (self->tableview_) self->tableview_->reloadData();
    } else if (reply.shouldPrompt()) {
      self->showPrompt(reply.text());
    }
  });
}

void NCCRepayManageViewController::getNCCRepay() {
  CCRepaySignQueueParams params;
  params.qrytype = "6";
  params.setRownum("0");
  auto weak = platform::weakSelf(this);
  RepayOperations::inquiryQueryTrans(params, false, [weak](Reply<InquiryEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Lifted before the result is looked at, so a failed query does not leave the screen covered.
    // In that case the earlier data and the add controls stay as they were.
    if (self->ptView_) self->ptView_->setHidden(true);
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    // Replacing the data ends the life of any pointer itemAt gave out before, so the table is
    // reloaded below.
    self->inquiryData_ = std::move(reply).data();
    // One flag drives three views. With at least one card the add box shows and the big button and
    // picture hide; with an empty list it is the other way round.
    const bool cards = !self->inquiryData_->info.empty();
    self->addBackground_->setHidden(!cards);
    self->noCardAddBtn_->setHidden(cards);
    if (self->noCardImage_) self->noCardImage_->setHidden(cards);
    if (self->tableview_) self->tableview_->reloadData();
  });
}

void NCCRepayManageViewController::addNewCard() {
  if (auto navigation = navigationController()) navigation->push(DCAddDepositCardViewController1::create(), true);
}

// Turns a section number into its card, or nullptr when there is no data or the number is out of
// range. The sign is tested before the cast, since -1 would become a huge size_t. The pointer
// leads into inquiryData_ and is good until the next successful query, so it should be used at
// once and not stored.
const InquiryItemEntity* NCCRepayManageViewController::itemAt(int section) const {
  if (!inquiryData_ || section < 0 || static_cast<size_t>(section) >= inquiryData_->info.size()) return nullptr;
  return &inquiryData_->info[static_cast<size_t>(section)];
}

std::optional<int> NCCRepayManageViewController::numberOfSections(platform::ui::TableView&) {
  return inquiryData_ ? static_cast<int>(inquiryData_->info.size()) : 0;
}

int NCCRepayManageViewController::numberOfRows(platform::ui::TableView&, int section) {
  // Each card fills a section of its own with a single row, so callers look at path.section and
  // ignore path.row.
  return itemAt(section) ? 1 : 0;
}

std::optional<double> NCCRepayManageViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 50.0;
}

std::optional<double> NCCRepayManageViewController::heightForHeader(platform::ui::TableView&, int section) {
  // The first section leaves room for the title built in viewForHeader; the later ones get a 10
  // point gap between cards.
  return section == 0 ? 40.0 : 10.0;
}

std::shared_ptr<platform::ui::View> NCCRepayManageViewController::viewForHeader(platform::ui::TableView&, int section) {
  if (section != 0) return nullptr;
  auto header = platform::ui::View::create(Rect{0, 0, 320, 40});
  auto label = platform::ui::Label::create(Rect{15, 5, 200, 30}, Strings::localized("还款储蓄卡"));
  label->setBackgroundColor(std::nullopt);
  header->addSubview(label);
  return header;
}

std::shared_ptr<platform::ui::TableViewCell> NCCRepayManageViewController::cellForRow(platform::ui::TableView&,
                                                                                    platform::ui::IndexPath path) {
  const InquiryItemEntity* item = itemAt(path.section);
  if (!item) return platform::ui::TableViewCell::create();
  // inquiryData_ can be read without a test here, because itemAt returns a card just when the data
  // is present. The holder's name belongs to the whole reply, so each cell shows the same one.
  auto cell = signedCardCell(item->oicon, item->obankname, item->ocardNo, inquiryData_->custname, debitCardState(item->status));
  // The arrow follows the same status test as didSelectRow, so a row that looks tappable is one
  // that opens. Change both together.
  if (item->status == "1") cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void NCCRepayManageViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, false);
  const InquiryItemEntity* item = itemAt(path.section);
  // Only a card whose verification passed is managed.
  if (!item || item->status != "1") return;
  auto manage = CCRepayManageViewController::create();
  // The card is handed over before the push, so the new screen has it by the time it is shown.
  manage->setDebitCardInfo(*item);
  if (auto navigation = navigationController()) navigation->push(manage, true);
}

}  // namespace nvx
