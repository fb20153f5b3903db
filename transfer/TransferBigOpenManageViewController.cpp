/*
 * Lists the user's bound accounts page by page, lets the user delete them and leads to the form
 * that opens another. queryOpenInfoFirst empties the list and resets paging_, inqueryOpenInfo
 * fetches the next page, and pageLoaded appends it and decides whether more can follow. Loading
 * finishes in endLoading, which redraws the table and clears isFooterRefreshing_ so that scrolled
 * may ask again. A successful delete starts over from the first page, and an empty list is covered
 * by a web page of instructions.
 */
#include "transfer/TransferBigOpenManageViewController.h"

#include "app/ui/BankLogoUtil.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/ButtonExt.h"
#include "app/ui/DownloadServerConfig.h"
#include "app/ui/ViewTool.h"
#include "core/session/User.h"
#include "core/text/TextExt.h"
#include "platform/device/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "transfer/TransferBigPayViewController.h"
#include "transfer/TransferRemittanceViewController.h"
#include "transfer/TransferOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

constexpr platform::ui::Color kManageGrey{0.5, 0.5, 0.5, 1};
constexpr platform::ui::Color kStateGreen{0, 0.6, 0, 1};

std::shared_ptr<platform::ui::Label> greyLabel(Rect frame, std::string text, double size) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(kManageGrey);
  label->setBackgroundColor(std::nullopt);
  return label;
}

}  // namespace

std::shared_ptr<TransferBigOpenManageViewController> TransferBigOpenManageViewController::create() {
  return std::make_shared<TransferBigOpenManageViewController>();
}

void TransferBigOpenManageViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  auto self = platform::sharedSelf(this);
  // The callbacks below are held by controls the screen owns, so they take it weakly to avoid a
  // cycle.
  std::weak_ptr<TransferBigOpenManageViewController> weak = self;
  editButton_ = ButtonCreater::barButtonWithText(Strings::localized("编辑"));
  editButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->setEditing(!screen->isEditing_);
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(editButton_));

  const auto& screen = platform::Device::screen().bounds;
  // The table ends 5 points above the box set up below: on a screen 480 points high it reaches y
  // 351 and the box starts at y 356.
  tableview_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - 129});
  tableview_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  tableview_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableview_->didEndDragging = [weak](platform::ui::ScrollView&, bool) {
    if (auto me = weak.lock()) me->scrolled();
  };
  view()->addSubview(tableview_);
  queryOpenInfoFirst();

  // 124 points above the screen's bottom edge, counted in the view as it stands under the bars.
  auto box = platform::ui::View::create(Rect{10, screen.height - 124, 300, 50});
  box->setBackgroundColor(platform::ui::Color{1, 1, 1, 1});
  box->layer().borderWidth = 1;
  box->layer().borderColor = platform::ui::Color{0.8, 0.8, 0.8, 1};
  box->layer().cornerRadius = 6;
  box->addSubview(greyLabel(Rect{50, 0, 250, 50}, Strings::localized(kOpenAnother), 16));
  // A button without a title lies over the whole box, so a tap anywhere on it, the label included,
  // opens the form.
  auto open = platform::ui::Button::create(Rect{0, 0, 300, 50});
  open->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->openBigPay();
  });
  box->addSubview(open);
  view()->addSubview(box);
}

// The rows choose between a delete button and the status when they are built, so the change needs
// a reload to show.
void TransferBigOpenManageViewController::setEditing(bool on) {
  isEditing_ = on;
  editButton_->setTitle(Strings::localized(on ? "完成" : "编辑"));
  tableview_->reloadData();
}

// Returns to the screen where this road began rather than to the previous one, skipping forms
// opened in between. isTransfer_ decides what counts as that screen: a transfer form by type, or
// the swipe screen by its class name.
void TransferBigOpenManageViewController::backButtonPressed() {
  auto navigation = navigationController();
  if (!navigation) return;
  // The transfer form's road ends at a transfer form of any kind: the bank apps' forms derive from it.
  for (const auto& screen : navigation->stack()) {
    const bool ofTheRoad = isTransfer_ ? std::dynamic_pointer_cast<TransferRemittanceViewController>(screen) != nullptr
                                       : screen->className() == "SwipeViewController";
    if (ofTheRoad) {
      navigation->popTo(*screen, true);
      return;
    }
  }
  // The road's first screen is gone (opened another way): back is a plain back, never a button
  // that does nothing.
  if (navigation->topViewController().get() == this) navigation->pop(true);
}

void TransferBigOpenManageViewController::openBigPay() {
  auto form = TransferBigPayViewController::create();
  // Passes the flag on, so the form knows which road it was opened from.
  form->setIsTransfer(isTransfer_);
  if (auto navigation = navigationController()) navigation->push(form, true);
}

// The paging is reset before the query, since a completed paging would just prompt that there is
// no more data. The table is not reloaded until the reply, so rows still on display may refer to
// cards that are gone; cellForRow and askDelete check their index for that.
void TransferBigOpenManageViewController::queryOpenInfoFirst() {
  paging_.reset();
  cardInfoArr_.clear();
  inqueryOpenInfo();
}

void TransferBigOpenManageViewController::inqueryOpenInfo() {
  if (paging_.isComplete()) {
    showPrompt(Strings::localized(kNoMoreData));
    auto weak = platform::weakSelf(this);
    // No request is sent here, so endLoading is called by hand to clear isFooterRefreshing_; left
    // set, it would make scrolled ignore later pulls.
    platform::dispatchAfter(platform::secs(0.3), [weak] {
      if (auto me = weak.lock()) me->endLoading();
    });
    return;
  }
  QueryTransParams params;
  params.bkcustid = User::currentUser().userId();
  params.rownum = paging_.nextRownum();
  params.chncode = "NUVEXA";
  auto weak = platform::weakSelf(this);
  TransferOperations::queryTransWithparams(params, [weak](Reply<QueryTrans> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      self->pageLoaded(reply.data());
      return;
    }
    if (reply.shouldPrompt()) self->showPrompt(reply.text());
    // A failure leaves the paging untouched, so the next pull asks for the same page again.
    self->endLoading();
  });
}

void TransferBigOpenManageViewController::pageLoaded(const QueryTrans& reply) {
  // Both values must be taken before the reply is stored: keep may move the paging on, and the
  // loop below adds to the list.
  const size_t before = cardInfoArr_.size();
  const std::string asked = paging_.nextRownum();
  queryData_ = reply;
  paging_.keep(reply);
  for (auto& row : BindAccountInfo::fetchAccountsWithInfo(reply.info())) cardInfoArr_.push_back(std::move(row));
  // A page that brings nothing while the server still counts more would be asked for again and
  // again: the list stands as it is.
  if (cardInfoArr_.size() == before || (before > 0 && reply.rownum() == asked)) paging_.markComplete();
  // Reached just for successful replies, so a failed query does not bring up the instructions.
  // Deleting the last card does, through the new query that follows.
  showInstructions(cardInfoArr_.empty());
  endLoading();
}

// The web view is created and loaded the first time it is needed, then just hidden and shown, so
// the page is not fetched again on later calls.
void TransferBigOpenManageViewController::showInstructions(bool show) {
  if (!show) {
    if (webView_) webView_->setHidden(true);
    return;
  }
  if (!webView_) {
    const auto& screen = platform::Device::screen().bounds;
    // It ends 15 points above the box for opening another account, which therefore stays visible
    // and usable while the list is empty.
    webView_ = platform::ui::WebView::create(Rect{0, 0, view()->frame().width, screen.height - 139});
    webView_->setScalesPageToFit(true);
    view()->addSubview(webView_);
    platform::ui::WebRequest request;
    request.url = DownloadServerConfig::current().securePageUrl(std::string("/") + kInstructionPath);
    webView_->loadRequest(request);
  }
  webView_->setHidden(false);
}

void TransferBigOpenManageViewController::endLoading() {
  if (tableview_) {
    tableview_->reloadData();
    // Placed after the reload, so that the footer is set against the table with its new rows.
    loadMoreFooter_.place(*tableview_);
  }
  isFooterRefreshing_ = false;
}

// Runs when a drag ends and asks for the next page if the list was pulled far enough past its end.
// The flag lets one pull load one page.
void TransferBigOpenManageViewController::scrolled() {
  if (isFooterRefreshing_) return;
  const double y = tableview_->contentOffset().y;
  // The offset at which the end of the list meets the bottom of the table. With 900 points of
  // content in a table 351 high it is 549, and the pull must pass that by more than kMorePull. A
  // list shorter than the table gives 0 instead of a negative value.
  const double beyond = std::max(0.0, tableview_->contentSize().height - tableview_->frame().height);
  if (y - kMorePull > beyond) {
    isFooterRefreshing_ = true;
    inqueryOpenInfo();
  }
}

void TransferBigOpenManageViewController::deleteAccoutRecord(const std::string& account) {
  QueryTransParams params;
  params.pan = account;
  auto weak = platform::weakSelf(this);
  TransferOperations::deleteTransWithparams(params, [weak](Reply<QueryTrans> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      // The list is fetched again rather than edited in place, so the paging position and the rows
      // stay in step with the server.
      self->queryOpenInfoFirst();
    } else if (reply.shouldPrompt()) {
      self->showPrompt(reply.text());
    }
  });
}

void TransferBigOpenManageViewController::askDelete(size_t row) {
  if (row >= cardInfoArr_.size()) return;
  // A copy, because the list may be reloaded while the question is on the screen.
  const BindAccountInfo card = cardInfoArr_[row];
  const int state = BindAccountInfo::statusCode(card.status);
  // An account in state 0 is deleted at once, without a question; the other states go through the
  // alert below.
  if (state == 0) return deleteAccoutRecord(card.account);
  std::optional<std::string> message;
  if (state == 1 || state == 2) message = Strings::localized(kDeleteOpened);
  if (state == 9) message = Strings::localized(kDeleteFailed);
  // States 1 and 2 share one message and 9 has its own; another state gets an alert with an empty
  // text and the same two buttons.
  auto alert = platform::ui::AlertView::create("", message.value_or(""), std::string(Strings::localized("取消")),
                                               {Strings::localized("删除")});
  auto weak = platform::weakSelf(this);
  // Button 1 is the delete button, after cancel. The callback keeps the account number instead of
  // the row, since after a reload the same row could be a different card.
  alert->setButtonCallback(1, [weak, account = card.account] {
    if (auto me = weak.lock()) me->deleteAccoutRecord(account);
  });
  alert->show();
}

// --- table ---------------------------------------------------------------------------------------

std::optional<int> TransferBigOpenManageViewController::numberOfSections(platform::ui::TableView&) {
  // One section per card with a single row in it, so path.section is the card's index in
  // cardInfoArr_ and the section headers make the gaps between cards.
  return static_cast<int>(cardInfoArr_.size());
}

int TransferBigOpenManageViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }

std::optional<double> TransferBigOpenManageViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 50.0;
}

std::optional<double> TransferBigOpenManageViewController::heightForHeader(platform::ui::TableView&, int section) {
  return section == 0 ? 50.0 : 10.0;
}

std::shared_ptr<platform::ui::TableViewCell> TransferBigOpenManageViewController::cellForRow(platform::ui::TableView&,
                                                                                           platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  if (path.section < 0 || static_cast<size_t>(path.section) >= cardInfoArr_.size()) return cell;
  const BindAccountInfo& card = cardInfoArr_[static_cast<size_t>(path.section)];
  auto content = cell->contentView();
  auto logo = BankLogoUtil::getImageName(card.bankName);
  // A bank without a known logo gets an empty image view of the same size, so the texts keep their
  // place.
  auto logoView = platform::ui::ImageView::create(
      logo && !logo->empty() ? std::optional<platform::ui::Image>(platform::ui::Image::named(*logo)) : std::nullopt);
  logoView->setFrame(Rect{10, 4, 45, 45});
  content->addSubview(logoView);
  // The bank's and the holder's names are shown whole, smaller where they are long.
  auto bankName = greyLabel(Rect{60, 5, 100, 20}, card.bankName, 16);
  bankName->setAdjustsFontSizeToFitWidth(true);
  content->addSubview(bankName);
  // A number too short to mask is not shown at all, never whole.
  content->addSubview(greyLabel(Rect{60, 25, 200, 20}, text::cardNum64format(card.account).value_or(""), 14));
  auto holder = greyLabel(Rect{160, 5, 100, 20}, card.name, 16);
  holder->setAdjustsFontSizeToFitWidth(true);
  content->addSubview(holder);
  auto weak = platform::weakSelf(this);
  // The delete button remembers the index and not the card, which holds because a loaded page ends
  // in a reload that rebuilds the buttons; askDelete checks the range again.
  const size_t row = static_cast<size_t>(path.section);
  if (isEditing_) {
    auto remove = ButtonExt::buttonWithFrame(Rect{240, 10, 54, 28}, Strings::localized("删除"),
                                             platform::ui::Color{1, 1, 1, 1}, 14, this,
                                             [weak, row](platform::ui::Control&) {
                                               if (auto me = weak.lock()) me->askDelete(row);
                                             });
    remove->setBackgroundImage(platform::ui::Image::named("delete_btn.png"));
    remove->setTitleFont(platform::ui::Font::boldSystem(14));
    content->addSubview(remove);
  } else {
    // The status is drawn as a button but does nothing when tapped; its handler is empty.
    auto state = ButtonExt::buttonWithFrame(Rect{240, 13, 64, 33}, BindAccountInfo::statusText(card.status), kStateGreen,
                                            14, this, [](platform::ui::Control&) {});
    content->addSubview(state);
  }
  return cell;
}

}  // namespace nvx
