/*
 * Shows the bank customer's large-transfer cards page by page and lets a card be closed or
 * deleted. Each appearance and each pull down goes through newRefreshList(), which empties the
 * list and the paging state before loadPage() asks for the first page; a pull up asks for the
 * next. The two refreshing flags keep drags from starting another load until endLoading() clears
 * them. Removing a card reloads the whole list instead of editing it in place. The body must be
 * set before the screen appears, since params() builds the requests from it.
 */
#include "transfer/CMBLimitApplyServiceViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/ButtonExt.h"
#include "app/ui/HudExt.h"
#include "app/ui/ViewTool.h"
#include "core/text/TextExt.h"
#include "platform/device/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "transfer/CMBLimitServiceOpenViewController.h"
#include "transfer/TransferOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::ui::Rect;

std::shared_ptr<platform::ui::Label> cardLabel(Rect frame, std::string text) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(platform::ui::Font::system(14));
  label->setBackgroundColor(std::nullopt);
  return label;
}

}  // namespace

std::vector<CMBBindAccountInfo> CMBBindAccountInfo::fetchAccountsWithInfo(const std::optional<std::string>& info) {
  std::vector<CMBBindAccountInfo> rows;
  // Cuts the reply text into rows of four fields. The strings are moved out, as the parsed rows
  // are temporary.
  for (auto& row : BindAccountInfo::fetchAccountsWithInfo(info, 4)) {
    rows.push_back({std::move(row.account), std::move(row.name), std::move(row.bankName), std::move(row.status)});
  }
  return rows;
}

std::string CMBBindAccountInfo::stateText(std::string_view status) {
  if (status == "0") return "已关闭";
  if (status == "1") return "已开通";
  if (status == "2") return "审核中";
  // Every status other than "0", "1" and "2" reads as failed, an empty one included.
  return "开通失败";
}

std::string CMBBindAccountInfo::buttonText(std::string_view status) {
  if (status == "1") return "关闭";
  // Only "9" among the failed states offers deletion. A status "5" would show the failed label
  // with no button, because the empty text tells cellForRow() to leave it out.
  if (status == "9") return "删除";
  return {};
}

std::shared_ptr<CMBLimitApplyServiceViewController> CMBLimitApplyServiceViewController::create() {
  return std::make_shared<CMBLimitApplyServiceViewController>();
}

void CMBLimitApplyServiceViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(platform::Strings::localized(kTitle));
  auto self = platform::sharedSelf(this);
  // The screen owns the table and the button, so their callbacks hold it weakly; a strong pointer
  // would form a cycle and keep the screen alive.
  std::weak_ptr<CMBLimitApplyServiceViewController> weak = self;
  const auto& screen = platform::Device::screen().bounds;
  // The height leaves 100 points below the table. On a screen 480 high the table is asked to end
  // at 380, and the button is centred on its bottom edge.
  tableview_ = ViewTool::myGroupedTableViewWithFrame(Rect{5, 0, screen.width - 10, screen.height - 100});
  tableview_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  tableview_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableview_->didEndDragging = [weak](platform::ui::ScrollView&, bool) {
    if (auto me = weak.lock()) me->scrolled();
  };
  view()->addSubview(tableview_);
  serviceBtn_ = ButtonCreater::bigButtonWithText(kOpen);
  serviceBtn_->setCenter({156, tableview_->frame().y + tableview_->frame().height});
  serviceBtn_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->limitApplyOpen();
  });
  view()->addSubview(serviceBtn_);
}

void CMBLimitApplyServiceViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  // Reloading here also covers the return from the application form, so the list is asked for
  // again after a card has been applied for.
  newRefreshList();
}

// Common to the list and the delete request: the channel and the customer's id and level at the
// bank. The caller adds the row number or the card.
QueryTransParams CMBLimitApplyServiceViewController::params() const {
  QueryTransParams params;
  params.chncode = TransferOperations::kPartnerChannel;
  params.bkcustid = businessBody_.userID;
  params.bkcustlev = businessBody_.userType;
  return params;
}

void CMBLimitApplyServiceViewController::newRefreshList() {
  isHeaderRefreshing_ = true;
  // The paging must be reset before loadPage(), which would otherwise take a finished list as
  // complete and send no request. The table is reloaded at once so that it does not keep rows
  // whose cards are gone.
  paging_.reset();
  accountArr_.clear();
  if (tableview_) tableview_->reloadData();
  loadPage();
}

void CMBLimitApplyServiceViewController::loadPage() {
  auto weak = platform::weakSelf(this);
  if (paging_.isComplete()) {
    HudExt::prompt(kNoMoreData);
    // No request is sent here, so the flag set by the pull has to be cleared by this delayed call;
    // without it scrolled() would ignore further drags.
    platform::dispatchAfter(platform::secs(0.3), [weak] {
      if (auto me = weak.lock()) me->endLoading();
    });
    return;
  }
  QueryTransParams request = params();
  request.rownum = paging_.nextRownum();
  // Kept apart from the request so that the answer can be compared with the row number it was
  // asked for.
  const std::string asked = paging_.nextRownum();
  TransferOperations::queryTransWithBusid(TransferOperations::kLargeListBusid, request,
                                          [weak, asked](Reply<PartnerAnswer> reply) {
                                            auto me = weak.lock();
                                            if (!me) return;
                                            // Each way out of this callback while the screen lives
                                            // must call endLoading(), or the flags stay set and
                                            // pulling stops working.
                                            if (!reply.isOk()) {
                                              if (reply.shouldPrompt()) HudExt::prompt(reply.text());
                                              me->endLoading();
                                              return;
                                            }
                                            if (!reply.data().isPage) {
                                              HudExt::prompt(platform::Strings::localized("Error_Data"));
                                              me->endLoading();
                                              return;
                                            }
                                            const QueryTrans& page = reply.data().trans;
                                            // Taken before the new rows are added. With 10 rows
                                            // held, a page that leaves the count at 10, or whose
                                            // row number equals the one asked for, completes the
                                            // list. On the first page the count is 0 and the row
                                            // number is not compared.
                                            const size_t before = me->accountArr_.size();
                                            me->paging_.keep(page);
                                            for (auto& row : CMBBindAccountInfo::fetchAccountsWithInfo(page.info())) {
                                              me->accountArr_.push_back(std::move(row));
                                            }
                                            // A page that brings nothing new ends the list.
                                            if (me->accountArr_.size() == before || (before > 0 && page.rownum() == asked)) {
                                              me->paging_.markComplete();
                                            }
                                            me->endLoading();
                                          });
}

// Clears both flags whichever load was running, after the table shows the new rows and the footer
// has been placed again.
void CMBLimitApplyServiceViewController::endLoading() {
  if (tableview_) {
    tableview_->reloadData();
    loadMoreFooter_.place(*tableview_);
  }
  isHeaderRefreshing_ = false;
  isFooterRefreshing_ = false;
}

void CMBLimitApplyServiceViewController::scrolled() {
  // A drag that ends during a load is ignored, so pulls do not start overlapping requests.
  if (isHeaderRefreshing_ || isFooterRefreshing_) return;
  const double y = tableview_->contentOffset().y;
  // With kPull at 60, an offset of -61 reloads and -60 does not.
  if (y < -kPull) {
    newRefreshList();
    return;
  }
  // The furthest normal offset. Content 900 high in a frame of 380 gives 520, so the next page
  // needs an offset above 580. Content shorter than the frame gives 0 and not a negative value, so
  // 60 points of pull are still needed.
  const double beyond = std::max(0.0, tableview_->contentSize().height - tableview_->frame().height);
  if (y - kPull > beyond) {
    isFooterRefreshing_ = true;
    loadPage();
  }
}

void CMBLimitApplyServiceViewController::limitApplyOpen() {
  auto form = CMBLimitServiceOpenViewController::create();
  form->setBusinessBody(businessBody_);
  if (auto navigation = navigationController()) navigation->push(form, true);
}

void CMBLimitApplyServiceViewController::changeCard(size_t row) {
  // The row was fixed when the cell was built, and the list may have been emptied by a reload
  // since then.
  if (row >= accountArr_.size()) return;
  removeCard(accountArr_[row].account);
}

void CMBLimitApplyServiceViewController::removeCard(const std::string& account) {
  QueryTransParams request = params();
  // Closing an open card and deleting a failed one send the same request, told apart only by the
  // button's text.
  request.pan = account;
  auto weak = platform::weakSelf(this);
  TransferOperations::queryTransWithBusid(TransferOperations::kLargeDeleteBusid, request,
                                          [weak](Reply<PartnerAnswer> reply) {
                                            auto me = weak.lock();
                                            if (!me) return;
                                            if (!reply.isOk()) {
                                              if (reply.shouldPrompt()) HudExt::prompt(reply.text());
                                              return;
                                            }
                                            HudExt::prompt(kDeleted);
                                            // The screen may be closed within the half second, so
                                            // the weak pointer is locked again.
                                            platform::dispatchAfter(platform::secs(0.5), [weak] {
                                              if (auto again = weak.lock()) again->newRefreshList();
                                            });
                                          });
}

// --- table ---------------------------------------------------------------------------------------

std::optional<int> CMBLimitApplyServiceViewController::numberOfSections(platform::ui::TableView&) {
  // Each card is a section of its own with a single row, which lets the header height separate the
  // cards. The index into accountArr_ is therefore path.section, not path.row.
  return static_cast<int>(accountArr_.size());
}

int CMBLimitApplyServiceViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }

std::optional<double> CMBLimitApplyServiceViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 70.0;
}

std::optional<double> CMBLimitApplyServiceViewController::heightForHeader(platform::ui::TableView&, int) { return 5.0; }

std::shared_ptr<platform::ui::TableViewCell> CMBLimitApplyServiceViewController::cellForRow(platform::ui::TableView&,
                                                                                           platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // A section without a card gets a blank cell instead of an access past the end.
  if (path.section < 0 || static_cast<size_t>(path.section) >= accountArr_.size()) return cell;
  const size_t row = static_cast<size_t>(path.section);
  const CMBBindAccountInfo& card = accountArr_[row];
  auto content = cell->contentView();
  // If one of the three texts is empty, none of them is drawn; the state and its button still are.
  if (!card.bankName.empty() && !card.name.empty() && !card.account.empty()) {
    content->addSubview(cardLabel(Rect{20, 7, 120, 30}, card.bankName));
    content->addSubview(cardLabel(Rect{120, 7, 120, 30}, card.name));
    // A number too short to mask is not shown at all, never whole.
    content->addSubview(cardLabel(Rect{20, 32, 180, 30}, text::cardNum64format(card.account).value_or("")));
  }
  content->addSubview(cardLabel(Rect{220, 13, 120, 30}, CMBBindAccountInfo::stateText(card.status)));
  const std::string button = CMBBindAccountInfo::buttonText(card.status);
  if (!button.empty()) {
    auto weak = platform::weakSelf(this);
    // The button carries the card's index, not its account, so changeCard() acts on whatever card
    // holds that position when it is pressed.
    auto change = ButtonExt::buttonWithFrame(Rect{220, 31, 50, 35}, button, platform::ui::Color{0, 0, 1, 1}, 14, this,
                                             [weak, row](platform::ui::Control&) {
                                               if (auto me = weak.lock()) me->changeCard(row);
                                             });
    change->setTag(path.section);
    content->addSubview(change);
  }
  return cell;
}

}  // namespace nvx
