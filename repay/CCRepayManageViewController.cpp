/*
 * Shows one debit card and the credit cards bound to it as a grouped table, and lets the user
 * unbind a card or go on to add one. Section 0 is the debit card from debitCardInfo_, and each
 * later section is one card of inquiryData_, so a section number minus one is the index into that
 * list. The debit card has to be set before the screen appears, because the query sent on
 * appearing carries its number. Server replies, button taps and alert answers come back through
 * weak references, so one that arrives after the screen is gone does nothing.
 */
#include "repay/CCRepayManageViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "repay/DCAddDepositCardViewController.h"
#include "repay/RepayOperations.h"
#include "repay/SignedCardCell.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Rect;

}  // namespace

std::shared_ptr<CCRepayManageViewController> CCRepayManageViewController::create() {
  return std::make_shared<CCRepayManageViewController>();
}

// The controller must already be owned by a shared_ptr, as create() arranges, because the table's
// delegate and data source are weak references made from it.
void CCRepayManageViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  initNavRightBarItem("编辑", &CCRepayManageViewController::editCreditCard);
  auto self = platform::sharedSelf(this);
  const double height = platform::Device::screen().bounds.height;
  // The table stops 134 points short of the screen height, and the add button is centred 35 points
  // below that edge. On a 568-point screen the table is 434 high and the button's centre lies at
  // 469, so both numbers have to change together.
  tableview_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, 320, height - 134});
  tableview_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  tableview_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(tableview_);
  std::weak_ptr<CCRepayManageViewController> weak = self;
  // Until a good reply arrives maxBindNum_ stays 0, so a reader of it cannot tell "not known yet"
  // from a limit of zero.
  RepayOperations::getParameterMaxnumWithKey(RepayOperations::kDebitCardLimitKey, [weak](Reply<MaxNum> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      self->maxBindNum_ = reply.data().maxnum();
      if (self->tableview_) self->tableview_->reloadData();
    } else if (reply.shouldPrompt()) {
      self->showPrompt(reply.text());
    }
  });
  auto add = ButtonCreater::bigButtonWithText(Strings::localized(kAddCard));
  add->setCenter({160, height - 134 + 35});
  add->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->addNewCard();
  });
  view()->addSubview(add);
}

void CCRepayManageViewController::viewWillAppear(bool animated) {
  NVXBaseViewController::viewWillAppear(animated);
  queryBindings();
}

// A good reply replaces the whole list and redraws the table. A failed one leaves the earlier list
// on screen and at most shows a prompt.
void CCRepayManageViewController::queryBindings() {
  auto weak = platform::weakSelf(this);
  RepayOperations::inquiryQueryTrans(CCRepaySignQueueParams::paramsWithPan(debitCardInfo_.ocardNo, std::nullopt), true,
                                     [weak](Reply<InquiryEntity> reply) {
                                       auto self = weak.lock();
                                       if (!self) return;
                                       if (reply.isOk()) {
                                         self->inquiryData_ = std::move(reply).data();
                                         if (self->tableview_) self->tableview_->reloadData();
                                       } else if (reply.shouldPrompt()) {
                                         self->showPrompt(reply.text());
                                       }
                                     });
}

// The reload is what makes the delete buttons come and go, since cellForRow adds them while it
// builds a cell and only if isEditing_ is set.
void CCRepayManageViewController::editCreditCard() {
  isEditing_ = !isEditing_;
  if (navRightBarItem()) navRightBarItem()->setTitle(Strings::localized(isEditing_ ? "完成" : "编辑"));
  if (tableview_) tableview_->reloadData();
}

// The index is checked again here because a reply may have replaced the list with a shorter one
// after the button was drawn. An index past the end is ignored.
void CCRepayManageViewController::deleteCell(size_t index) {
  if (!inquiryData_ || index >= inquiryData_->info.size()) return;
  // This is a copy on purpose: the alert is answered later, and a new reply could replace
  // inquiryData_ meanwhile and leave a reference dangling. The card unbound is then the one the
  // question was asked about.
  const InquiryItemEntity item = inquiryData_->info[index];
  if (item.status == "2") {
    platform::ui::AlertView::create({}, Strings::localized(kStillVerifying), std::string(Strings::localized("知道了")))->show();
    return;
  }
  auto alert = platform::ui::AlertView::create({}, Strings::localized(kDeleteQuestion),
                                               std::string(Strings::localized("取消")), {Strings::localized("确定")});
  auto weak = platform::weakSelf(this);
  // Only button 1, the confirming one, gets a callback, so cancelling sends nothing to the server.
  alert->setButtonCallback(1, [weak, item] {
    if (auto me = weak.lock()) me->freeBind(item);
  });
  alert->show();
}

// Both numbers come from the item itself: inpan is the credit card and pan the debit card it is
// bound to. On failure the list stays as it was.
void CCRepayManageViewController::freeBind(const InquiryItemEntity& item) {
  auto weak = platform::weakSelf(this);
  RepayOperations::relievingCommitTransaction(Json::object({{"inpan", item.icardNo}, {"pan", item.ocardNo}}),
                                              [weak](Reply<repayEntity> reply) {
                                                auto self = weak.lock();
                                                if (!self) return;
                                                if (!reply.isOk()) {
                                                  if (reply.shouldPrompt()) self->showPrompt(reply.text());
                                                  return;
                                                }
                                                // The server's list, not a local removal.
                                                self->queryBindings();
                                              });
}

void CCRepayManageViewController::addNewCard() {
  SigningParams params;
  params.pan = debitCardInfo_.ocardNo;
  params.oebkname = debitCardInfo_.obankname;
  params.oebkcode = debitCardInfo_.obankcode;
  // The holder's name is known only from the last good reply to queryBindings, so it is empty if
  // none has arrived.
  params.custname = inquiryData_ ? inquiryData_->custname : std::string();
  params.curcode = "156";
  auto add = CCRepayAddCardViewController::create();
  // The icon and the parameters are handed over before the push, so the new screen has them by the
  // time it is shown.
  add->setDcBankIconUrl(debitCardInfo_.oicon);
  add->setSignParams(std::move(params));
  if (auto navigation = navigationController()) navigation->push(add, true);
}

// Three bound cards give four sections. Without a reply, or with an empty list, only the debit
// card's section is left, and the heading of the credit cards is not shown either.
std::optional<int> CCRepayManageViewController::numberOfSections(platform::ui::TableView&) {
  return 1 + (inquiryData_ ? static_cast<int>(inquiryData_->info.size()) : 0);
}

int CCRepayManageViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }

std::optional<double> CCRepayManageViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  return path.section == 0 ? 40.0 : 50.0;
}

// The 40 and 60 must match the frames built in viewForHeader. From section 2 on there is no header
// view, and the 10 points are just a gap between cards.
std::optional<double> CCRepayManageViewController::heightForHeader(platform::ui::TableView&, int section) {
  return section == 0 ? 40.0 : section == 1 ? 60.0 : 10.0;
}

std::shared_ptr<platform::ui::View> CCRepayManageViewController::viewForHeader(platform::ui::TableView&, int section) {
  if (section > 1) return nullptr;
  auto header = platform::ui::View::create(Rect{0, 0, 320, section == 0 ? 40.0 : 60.0});
  if (section == 0) header->setBackgroundColor(platform::ui::Color::rgb255(228, 228, 228));
  auto label = platform::ui::Label::create(Rect{15, section == 0 ? 5.0 : 25.0, 200, 30},
                                           Strings::localized(section == 0 ? "还款储蓄卡" : "可还信用卡"));
  label->setBackgroundColor(std::nullopt);
  header->addSubview(label);
  return header;
}

std::shared_ptr<platform::ui::TableViewCell> CCRepayManageViewController::cellForRow(platform::ui::TableView&,
                                                                                   platform::ui::IndexPath path) {
  // One name from the reply serves for the debit card and the credit cards alike, and it is blank
  // until the reply is there.
  const std::string holder = inquiryData_ ? inquiryData_->custname : std::string();
  if (path.section == 0) {
    auto cell = signedCardCell(debitCardInfo_.oicon, debitCardInfo_.obankname, debitCardInfo_.ocardNo, holder, {});
    cell->contentView()->setBackgroundColor(platform::ui::Color::gray(0.94));
    return cell;
  }
  // Section 1 is card 0 of the list. A section past the end of the list gets an empty cell instead
  // of reading out of range.
  const size_t index = static_cast<size_t>(path.section - 1);
  if (!inquiryData_ || index >= inquiryData_->info.size()) return platform::ui::TableViewCell::create();
  const InquiryItemEntity& item = inquiryData_->info[index];
  auto cell = signedCardCell(item.iicon, item.ibankname, item.icardNo, holder, creditCardState(item.status));
  if (isEditing_) {
    auto remove = platform::ui::Button::create(Rect{250, 10, 60, 30});
    remove->setBackgroundImage(platform::ui::Image::named("delete_btn.png"));
    remove->setTitle(Strings::localized("删除"));
    remove->setTitleFont(platform::ui::Font::boldSystem(14));
    auto weak = platform::weakSelf(this);
    // The button keeps the card's position, not the card, and deleteCell looks it up in the list
    // held at the time of the tap.
    remove->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, index](platform::ui::Control&) {
      if (auto me = weak.lock()) me->deleteCell(index);
    });
    cell->contentView()->addSubview(remove);
  }
  return cell;
}

}  // namespace nvx
