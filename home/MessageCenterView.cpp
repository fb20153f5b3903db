/*
 * Runs the message list: loads pages of notices, shows each notice as a one-row section and opens
 * what a tapped one points to. loadView builds the views and asks for page 1; later requests come
 * from the end of a drag. pageArrived updates startPage_, refrushCount_ and the rows, and the next
 * drag reads them to choose its footer and whether to ask again. Read state combines the ids
 * opened since loadView with the stored newest-seen id.
 */
#include "home/MessageCenterView.h"

#include <algorithm>

#include "app/ui/HudExt.h"
#include "app/ui/MallProductScreen.h"
#include "app/ui/NVXBaseProtocolViewController.h"
#include "core/shell/AppServices.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/TextNumber.h"
#include "home/HomeDataUtil.h"
#include "home/MessageCell.h"
#include "home/MessageDetailViewController.h"
#include "home/MoreViewController.h"
#include "mall/MallBusinessJump.h"
#include "mall/MallHomeListViewController.h"
#include "mall/MallOperations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace nvx {

namespace ui = platform::ui;
using platform::Json;
using ui::Rect;

namespace {

constexpr std::string_view kLog = "messages";
// The mall home list that holds the coupon products.
constexpr int kMallPageType = 1;

// Strings and numbers become plain text, so an entry's number 20131 equals a message's text 20131;
// a dumped string would keep its quotes and not match.
std::string asText(const Json& value) {
  return value.is_string() || value.is_number() ? platform::json::asText(value).value_or("") : platform::json::dump(value);
}

}  // namespace

std::shared_ptr<MessageCenterView> MessageCenterView::initWithFrame(Rect frame) {
  return std::make_shared<MessageCenterView>(frame);
}

void MessageCenterView::loadView() {
  messageArr_.clear();
  hasReadArr_.clear();
  businessMap_ = RelationBuidToCrtUtil::setBusinessMap();
  setBackgroundColor(ui::Color::white());
  auto& defaults = platform::UserDefaults::standard();
  // Written only when absent, so a stored mark survives. -1 lies below ids of 0 and above, which
  // leaves those messages unread at first.
  if (!defaults.contains(kMessageNumKey)) defaults.set(kMessageNumKey, "-1");

  const Rect screen = ui::Screen::bounds();
  tableview_ = ui::TableView::create(Rect{0, 44, screen.width, screen.height - 20 - 32}, ui::TableViewStyle::Grouped);
  tableview_->setContentSize(ui::Size{320, screen.height - 20 - 44});
  tableview_->setBackgroundColor(ui::Color::white());
  tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
  tableview_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
  // The table belongs to this view, so a strong pointer in its handlers would be a cycle that
  // keeps both alive.
  const std::weak_ptr<MessageCenterView> weak = self();
  tableview_->willBeginDragging = [weak](ui::ScrollView&) {
    if (auto me = weak.lock()) me->scrollViewWillBeginDragging();
  };
  tableview_->didScroll = [weak](ui::ScrollView&) {
    if (auto me = weak.lock()) me->scrollViewDidScroll();
  };
  tableview_->didEndDragging = [weak](ui::ScrollView&, bool) {
    if (auto me = weak.lock()) me->scrollViewDidEndDragging();
  };
  addSubview(tableview_);

  refleshLabel_ = ui::Label::create(Rect{0, -20, 320, 20}, kPullToRefresh);
  refleshLabel_->setFont(ui::Font::system(14));
  refleshLabel_->setTextAlignment(ui::TextAlignment::Center);
  tableview_->addSubview(refleshLabel_);

  loadingView_ = LoadingActivityView::create(Rect{0, 0, 320, 20});
  loadingView_->setLoading(false);

  noRecordImg_ = ui::ImageView::create(ui::Image::named(kNoNewsImage));
  noRecordImg_->setFrame(Rect{85, 130, 148, 135});
  noRecordImg_->setHidden(true);
  addSubview(noRecordImg_);

  startPage_ = 1;
  getMoreMessage(1, false, true);
}

void MessageCenterView::setReadMsgId() {
  // The first message is taken as the newest, which relies on the service's order. An empty list
  // leaves the mark alone and tells the delegate nothing.
  if (messageArr_.empty()) return;
  auto& defaults = platform::UserDefaults::standard();
  defaults.set(kMessageNumKey, messageArr_.front().msgId.value_or(""));
  if (!defaults.synchronize()) platform::log::warning(kLog, "the newest message seen could not be written");
  if (delegate) delegate(0);
}

bool MessageCenterView::isMessageRead(const std::optional<std::string>& msgId) const {
  if (!msgId) return false;
  return std::find(hasReadArr_.begin(), hasReadArr_.end(), *msgId) != hasReadArr_.end();
}

// isUp means that the reply replaces the list, isFirst that it comes without a toast; both travel
// in the callback to pageArrived. The weak pointer lets a reply that arrives after the page is
// gone end unheard.
void MessageCenterView::getMoreMessage(int page, bool isUp, bool isFirst) {
  if (refleshLabel_) refleshLabel_->setText(kRefreshing);
  const std::weak_ptr<MessageCenterView> weak = self();
  HomeServiceOperations::getNoticeMsgCurrPage(page, [weak, isUp, isFirst](Reply<std::vector<MsgList>> reply) {
    if (auto me = weak.lock()) me->pageArrived(std::move(reply), isUp, isFirst);
  });
}

void MessageCenterView::pageArrived(Reply<std::vector<MsgList>> page, bool isUp, bool isFirst) {
  // A failure leaves the rows, startPage_ and refrushCount_ as they were, so a later pull asks for
  // the same page. The empty picture appears only if there are no rows to show.
  if (!page.isOk()) {
    if (messageArr_.empty()) noRecordImg_->setHidden(false);
    if (page.shouldPrompt()) HudExt::prompt(page.text());
    return;
  }
  std::vector<MsgList> list = std::move(page).data();
  if (!isFirst) HudExt::prompt(kRefreshed);
  refleshLabel_->setText(kRefreshed);
  noRecordImg_->setHidden(true);
  if (isUp) {
    startPage_ = 2;
    messageArr_.clear();
  } else {
    startPage_ += 1;
  }
  // The size of this page alone, since a page shorter than kPageSize is taken as the last. With 10
  // messages the pages hold 8 and 2, and the 2 stops further loading.
  refrushCount_ = static_cast<int>(list.size());
  for (auto& message : list) messageArr_.push_back(std::move(message));
  tableview_->reloadData();
  tableview_->setContentSize(ui::Size{320, tableview_->contentSize().height + kRowHeight});
  if (const auto& footer = tableview_->tableFooterView()) footer->setHidden(true);
  loadingView_->setLoading(false);
  loadingView_->removeFromSuperview();
  if (messageArr_.empty()) noRecordImg_->setHidden(false);
}

// --- scrolling ---

void MessageCenterView::scrollViewDidScroll() {
  const double y = tableview_->contentOffset().y;
  if (y < kRefreshPull) {
    refleshLabel_->setText(kReleaseToRefresh);
  } else if (y < 0) {
    refleshLabel_->setText(kPullToRefresh);
  }
}

void MessageCenterView::scrollViewWillBeginDragging() {
  // A full page suggests more to come, a short one the end. If the last page happens to be full, a
  // further pull makes one more request, and an empty reply to it brings the closing text.
  if (refrushCount_ == kPageSize) {
    auto more = ui::Label::create(Rect{0, 0, 320, 20}, kLoadMore);
    more->setFont(ui::Font::system(18));
    more->setTextAlignment(ui::TextAlignment::Center);
    tableview_->setTableFooterView(more);
  } else if (refrushCount_ < kPageSize) {
    auto footer = ui::View::create(Rect{0, 0, 320, 80});
    auto all = ui::Label::create(Rect{0, 0, 320, 30}, kAllShown);
    all->setFont(ui::Font::system(14));
    all->setTextColor(ui::Color::gray(0.5));
    all->setTextAlignment(ui::TextAlignment::Center);
    footer->addSubview(all);
    tableview_->setTableFooterView(footer);
  }
  if (const auto& footer = tableview_->tableFooterView()) footer->setHidden(false);
}

void MessageCenterView::scrollViewDidEndDragging() {
  const double y = tableview_->contentOffset().y;
  if (y < kRefreshPull) {
    getMoreMessage(1, true, false);
    return;
  }
  // The offset at which the end of the content meets the bottom of the frame. With content 900
  // high and a frame of 400 that is 500, and the pull must pass it by more than kMorePull.
  const double beyond = tableview_->contentSize().height - tableview_->frame().height;
  if (y - kMorePull > beyond && refrushCount_ >= kPageSize) {
    loadingView_->setLoading(true);
    tableview_->setTableFooterView(loadingView_);
    getMoreMessage(startPage_, false, false);
  }
}

// --- table ---

std::optional<int> MessageCenterView::numberOfSections(ui::TableView&) { return static_cast<int>(messageArr_.size()); }

int MessageCenterView::numberOfRows(ui::TableView&, int) { return 1; }

std::optional<double> MessageCenterView::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> MessageCenterView::cellForRow(ui::TableView&, ui::IndexPath path) {
  auto cell = MessageCell::initWithStyle("Cell");
  if (path.section < 0 || static_cast<size_t>(path.section) >= messageArr_.size()) return cell;
  const MsgList& message = messageArr_[static_cast<size_t>(path.section)];
  cell->updateMessage(message);
  if (isMessageRead(message.msgId)) {
    cell->readMsg();
  } else {
    cell->unReadMsg();
  }
  const std::string seen = platform::UserDefaults::standard().string(kMessageNumKey).value_or("");
  // Compared as numbers, since as text 9 would rank above 10. A mark of 11 therefore covers 11 and
  // below, opened or not, and this step can only turn a row to read.
  if (text::doubleValue(seen) >= text::doubleValue(message.msgId.value_or(""))) cell->readMsg();
  return cell;
}

void MessageCenterView::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  if (path.section < 0 || static_cast<size_t>(path.section) >= messageArr_.size()) return;
  // A copy, because opening a message runs other code, and a reference would dangle if the list
  // were replaced meanwhile.
  const MsgList message = messageArr_[static_cast<size_t>(path.section)];
  if (auto cell = std::dynamic_pointer_cast<MessageCell>(table.cellForRow(path))) cell->readMsg();
  open(message);
  if (message.msgId && !isMessageRead(message.msgId)) hasReadArr_.push_back(*message.msgId);
  table.deselectRow(path, true);
}

void MessageCenterView::push(const std::shared_ptr<ui::ViewController>& screen) {
  if (!screen) return;
  if (auto nav = AppServices::current().navigationController()) nav->push(screen, true);
}

void MessageCenterView::open(const MsgList& message) {
  const std::string type = message.openType.value_or("");
  const std::string params = message.params.value_or("");
  if (type == "1") {
    auto detail = MessageDetailViewController::create();
    detail->setMassage(message);
    push(detail);
  } else if (type == "2") {
    auto page = NVXBaseProtocolViewController::create();
    page->setTitle(message.msgPurpose.value_or(""));
    page->setRemoteUrl(params);
    push(page);
  } else if (type == "3") {
    // Kept in a member because the check goes on after this call: the alert it raises is answered
    // later, when a local object would be gone.
    if (!moreCtrl_) moreCtrl_ = MoreViewController::create();
    moreCtrl_->handleUpdateClient();
  } else if (type == "4") {
    goBuiness(params);
  } else if (type == "5") {
    getAllCoupon(message);
  } else if (type == "6") {
    if (!ui::Application::shared().openURL(params)) platform::log::info(kLog, "the message's address could not be opened");
  } else {
    platform::log::info(kLog, "a message of open type \"" + type + "\" opens nothing");
  }
}

// --- businesses ---

void MessageCenterView::gotoViewOfBoxTitle(const std::string& boxTitle) { goBuiness(boxTitle); }

void MessageCenterView::goBuiness(const std::string& code) {
  auto navigation = AppServices::current().navigationController();
  if (!navigation) return;
  // Copied into the lookup so that the lookup does not depend on this page. An empty class name
  // becomes nullopt, which stands for an unknown code.
  const RelationBuidToCrtUtil::BusinessMap table = businessMap_;
  auto screenOfCode = [table](const std::string& c) -> std::optional<std::string> {
    std::string screen = RelationBuidToCrtUtil::classForCode(table, c);
    if (screen.empty()) return std::nullopt;
    return screen;
  };
  // Passes this page as the login delegate: gotoViewOfBoxTitle then comes back to this method with
  // the code once the user has logged in.
  mall::goBuiness(*navigation, code, mall::BusinessJump{.screenOfCode = screenOfCode, .lotteryWithTerminal = true},
                  std::static_pointer_cast<LoginViewControllerDelegate>(self()));
}

// --- the mall product ---

Json MessageCenterView::setCartEntity(const HomeListEntity& entry, const Json& detail) {
  Json cart = MallHomeListViewController::setCartEntity(entry);
  // The product is known by the entry's page content, so that replaces the id; without it the id
  // is taken out, not left at the entry's own.
  if (entry.pageContent.is_null()) {
    cart.erase("id");
  } else {
    cart["id"] = entry.pageContent;
  }
  for (const char* key : {"salePrice", "costPrice", "title", "saleCount"}) {
    const Json value = platform::json::valueOrNull(detail, key);
    if (!value.is_null()) cart[key] = value;
  }
  return cart;
}

void MessageCenterView::getAllCoupon(const MsgList& message) {
  const std::string wanted = message.params.value_or("");
  const std::weak_ptr<MessageCenterView> weak = self();
  // Looks through page 1 of the mall list for the entry whose page content is the message's
  // params, then asks for that product's detail. No match ends quietly.
  MallOperations::getProducts(kMallPageType, 1, [weak, wanted](Reply<std::vector<HomeListEntity>> reply) {
    auto me = weak.lock();
    if (!me) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    const std::vector<HomeListEntity>* list = &reply.data();
    auto found = std::find_if(list->begin(), list->end(),
                              [&](const HomeListEntity& e) { return !e.pageContent.is_null() && asText(e.pageContent) == wanted; });
    if (found == list->end()) return;
    me->getDetail(wanted, *found);
  });
}

void MessageCenterView::getDetail(const std::string& productId, const HomeListEntity& entry) {
  // Captures the entry by value, as the reply may come after the list it was found in is gone, and
  // uses no this, so the page need not outlive the request.
  MallOperations::getDetailProductWithPId(productId, [entry](Reply<Json> reply) {
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    const Json* detail = &reply.data();
    if (!detail->is_object()) return;
    auto screen = ScreenRegistry::shared().create(MallProductScreen::kClassName);
    if (!screen) return;
    auto* product = dynamic_cast<MallProductScreen*>(screen.get());
    if (!product) {
      platform::log::warning(kLog, "the mall product page takes no product in this build");
      return;
    }
    product->setDetailDic(*detail);
    product->setCartDic(setCartEntity(entry, *detail));
    push(screen);
  });
}

}  // namespace nvx
