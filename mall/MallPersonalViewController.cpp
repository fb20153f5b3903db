/*
 * The mall's menu page: a table whose rows lead to the cart, the three order lists, the addresses
 * and the coupons. The cart opens at once; the other rows need a logged-in user, and otherwise the
 * login screen is pushed with the target's class name and this page as its delegate.
 * gotoViewOfBoxTitle() takes that name and opens the target, fetching orders or coupons first. The
 * tapped order row is kept in orderIndex_ until openOrders() reads it after the reply, and replies
 * hold the page weakly, so one that arrives after the page is gone does nothing.
 */
#include "mall/MallPersonalViewController.h"

#include "app/ui/HudExt.h"
#include "core/session/User.h"
#include "core/shell/ScreenRegistry.h"
#include "mall/MallCartInfoViewController.h"
#include "mall/MallCartManagement.h"
#include "mall/MallCoupons.h"
#include "mall/MallLabels.h"
#include "mall/MallBackground.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "mall/MallOrdersViewController.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/PatternColorView.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::IndexPath;

// Holds bare pointers, which is sound because they point to string literals that live as long as
// the program.
struct Row {
  const char* text;  // a key of the string table, or the text itself
  bool localized;
  const char* icon;
};

// The order rows stand in the same order as the steps and titles in openOrders(), which uses the
// row number as its index; change them together. The clamp keeps an odd row inside the array: 5
// gives the last entry.
Row rowOf(IndexPath path) {
  switch (path.section) {
    case 0: return {"Mall_Cart", true, "blth_gouwuche.png"};
    case 1: {
      static constexpr Row kOrders[] = {{mall_order::kToPayTitle, false, "blth_order_undone.png"},
                                        {mall_order::kUnderWayTitle, false, "blth_order_in.png"},
                                        {mall_order::kCompleteTitle, false, "blth_order_complete.png"}};
      return kOrders[std::clamp(path.row, 0, 2)];
    }
    case 2: return {"Mall_Address", true, "blth_address.png"};
    default: return {"优惠券", false, "blth_youhuijuan.png"};
  }
}

}  // namespace

std::shared_ptr<MallPersonalViewController> MallPersonalViewController::create() {
  return std::make_shared<MallPersonalViewController>();
}

std::shared_ptr<MallPersonalViewController> MallPersonalViewController::shared() {
  return platform::sharedSelf(this);
}

void MallPersonalViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("Mall_MyMall"));
  mall::addMallBackground(*view());
  // Until an order row is tapped, the first list, orders to pay, is the one openOrders() would
  // show.
  orderIndex_ = 0;
  contentTableView_ = platform::ui::TableView::create(view()->bounds(), platform::ui::TableViewStyle::Grouped);
  auto self = shared();
  contentTableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  contentTableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(contentTableView_);
}

// The cart may have changed while another screen was on top. It is trimmed first and the cart row
// reloaded after, so the badge is built from the trimmed count.
void MallPersonalViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  MallCartManagement::shareCart().trim();
  if (contentTableView_) contentTableView_->reloadRows({IndexPath{0, 0}}, platform::ui::TableViewRowAnimation::None);
}

// Reads the number back from the cart row's views. It relies on cellForRow() adding the number
// label as the badge's last subview, and gives an empty text when the cart is empty and has no
// badge.
std::string MallPersonalViewController::badgeText() const {
  if (!contentTableView_) return {};
  auto cell = contentTableView_->cellForRow({0, 0});
  auto badge = cell ? cell->contentView()->viewWithTag(kBadgeTag) : nullptr;
  if (!badge || badge->subviews().empty()) return {};
  auto label = std::dynamic_pointer_cast<platform::ui::Label>(badge->subviews().back());
  return label ? label->text() : std::string();
}

// Builds a new cell on each call, so a reload with an empty cart leaves no old badge behind.
std::shared_ptr<platform::ui::TableViewCell> MallPersonalViewController::cellForRow(platform::ui::TableView&,
                                                                                    IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default,
                                                  "cell" + std::to_string(path.section));
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  const Row row = rowOf(path);
  auto icon = platform::ui::ImageView::create(platform::ui::Image::named(row.icon));
  icon->setFrame({20, 20, 25, 24});
  icon->setTag(10001);
  cell->contentView()->addSubview(icon);
  // Only texts marked as keys go through the string table; the order titles and the coupon text
  // are shown as they stand.
  auto text = mall::label({65, 18, 180, 24}, row.localized ? Strings::localized(row.text) : std::string(row.text), 17,
                          Color::black());
  text->setTag(10002);
  cell->contentView()->addSubview(text);
  if (path.section == 0) {
    // The badge counts the cart's rows, not its pieces.
    const int count = MallCartManagement::shareCart().count();
    if (count != 0) {
      auto badge = platform::ui::ImageView::create(platform::ui::Image::named("mall_badge_count.png"));
      badge->setFrame({250, 15, 30, 30});
      badge->setTag(kBadgeTag);
      auto number = mall::label({0, 0, 30, 30}, std::to_string(count), 14, Color::white());
      number->setTextAlignment(platform::ui::TextAlignment::Center);
      badge->addSubview(number);
      cell->contentView()->addSubview(badge);
    }
  }
  return cell;
}

void MallPersonalViewController::didSelectRow(platform::ui::TableView& table, IndexPath path) {
  table.deselectRow(path, true);
  auto navigation = navigationController();
  if (path.section == 0) {
    if (navigation) navigation->push(MallCartInfoViewController::create(), true);
    return;
  }
  // Kept before the login check, because the list opens only after a login and a fetch, when the
  // tapped path is no longer at hand.
  if (path.section == 1) orderIndex_ = path.row;
  // Section 3 is the coupons, 2 the addresses, and what remains, section 1, the orders.
  const char* target = path.section == 3 ? kCouponsClass : path.section == 2 ? kAddressesClass : kOrdersClass;
  if (User::currentUser().isLogined()) return gotoViewOfBoxTitle(target);
  auto login = LoginScreen::create();
  if (!login || !navigation) return;
  if (auto configurable = std::dynamic_pointer_cast<LoginScreen>(login)) {
    // The login screen gets the same name that gotoViewOfBoxTitle() takes, so the target is not
    // lost on the way through the login.
    configurable->setBoxTitle(target);
    configurable->setDelegate(std::static_pointer_cast<LoginViewControllerDelegate>(shared()));
  }
  navigation->push(login, true);
}

// Compares the name with the three known targets; another name does nothing.
void MallPersonalViewController::gotoViewOfBoxTitle(const std::string& boxTitle) {
  if (boxTitle == kOrdersClass) return getOrderList();
  std::weak_ptr<MallPersonalViewController> weak = shared();
  if (boxTitle == kCouponsClass) {
    MallOperations::getPrivilegeWihtblock([weak](Reply<std::vector<PrivilegeEntity>> reply) {
      auto self = weak.lock();
      if (!self) return;
      if (!reply.isOk()) {
        // A failure opens no screen, and its text is shown only when the reply asks for a prompt.
        if (reply.shouldPrompt()) HudExt::prompt(reply.text());
        return;
      }
      auto list = CouponListViewController::create();
      list->setPrivilegeArr(std::move(reply).data());
      if (auto navigation = self->navigationController()) navigation->push(list, true);
    });
    return;
  }
  if (boxTitle == kAddressesClass) {
    auto screen = ScreenRegistry::shared().create(kAddressesClass);
    // The address screen is made by name from the registry, so it is pushed only if one was
    // created and there is a navigation to push it on.
    if (auto navigation = navigationController(); screen && navigation) navigation->push(screen, true);
  }
}

// Fetches the orders afresh on each call; the list screen is created only once a good reply is in.
void MallPersonalViewController::getOrderList() {
  std::weak_ptr<MallPersonalViewController> weak = shared();
  MallOperations::customerOrders([weak](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) return self->openOrders(reply.data());
    // Whatever the mall answered that is no list ends the tap in silence: its refusal ("没有订单"
    // among them), a gateway's page in its place, a success without data. The page stays, and the
    // row may be tapped again. Only a fetch that got no answer at all (no connection, the time-out,
    // the connection lost) is told.
    if (reply.shouldPrompt() && reply.text() == Strings::localized("NetworkConnectionFailed")) {
      self->showPrompt(reply.text());
    }
  });
}

// Sorts the whole reply into the three lists but passes on just the one tapped. An empty list
// still opens its screen.
void MallPersonalViewController::openOrders(const Json& orders) {
  const auto lists = mall_order::Lists::of(orders);
  auto screen = MallOrdersViewController::create();
  // The orders have just been fetched, so the list need not fetch them again when it first shows.
  screen->setNeedRefresh(false);
  static constexpr const char* kSteps[] = {"B00015_N13", "B00015_N15", "B00015_N17"};
  static constexpr const char* kTitles[] = {mall_order::kToPayTitle, mall_order::kUnderWayTitle,
                                            mall_order::kCompleteTitle};
  // One index picks both step and title: row 1 records B00015_N15 and opens the orders under way.
  const int index = std::clamp(orderIndex_, 0, 2);
  DataStatistics::sharedDataStatistics().stepRecord(std::string(kSteps[index]));
  // byTitle() gives null for a title it doesn't know, so the dereference relies on kTitles holding
  // just the three list titles. The screen gets its own copy, since lists ends with this method.
  screen->setShowArray(*lists.byTitle(kTitles[index]));
  screen->setTitleStr(kTitles[index]);
  if (auto navigation = navigationController()) navigation->push(screen, true);
}

}  // namespace nvx
