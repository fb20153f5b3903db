// The order confirmation screen: the goods of a cart or buy-now order with the delivery address,
// the pay mode, the invoice and a coupon, at the price the mall computes for the pay mode. Its
// button creates the order on the mall ("createorder"); an order paid on delivery ends on the
// receipt (27), any other becomes a bill of the main API ("createBill") paid on the payment page.
//
// Once the mall has made the order, the screen keeps it: another tap after a failed bill asks
// for the bill of that order again and never makes a second order; the order's address, pay mode,
// invoice and coupon stay the ones it was made with (a change is refused with a prompt, so that
// the page shows what the bill carries). An order made and not yet billed stays
// on record (MallOrderJournal) across screens and runs: the next order of the same members goes
// on with it, unless it cannot be told from another of the same goods (the user's other phone
// ordered them meanwhile): then nothing is billed, an alert says so and the orders waiting for
// their payment open for the user to choose. When the order it may be is paid (the other phone
// paid it), no order is made in its place: an alert says so over the paid orders, and the next tap
// orders again. An order whose record cannot be written is not sent:
// an alert says the payment was not started.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "mall/MallCreatBillScreen.h"
#include "mall/MallModels.h"
#include "mall/MallOperations.h"
#include "mall/MallOrderChoices.h"
#include "mall/MallOrderJournal.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace nvx {

class MallCreatBillViewController : public NVXViewController,
                                    public MallCreatBillScreen,
                                    public MallOrderDelegate,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = MallCreatBillScreen::kClassName;
  // The screens the rows open, by class name.
  static constexpr const char* kAddressListClass = "MallAddressListViewController";
  static constexpr const char* kPayModeClass = "MallPayModeViewController";
  static constexpr const char* kInvoiceClass = "MallInvoiceViewController";
  static constexpr const char* kCouponClass = "ChooseCouponViewController";
  // The prompts of a change refused once the order exists, by text key.
  static constexpr const char* kAddressFixed = "MallOrderAddressFixed";
  static constexpr const char* kPayModeFixed = "MallOrderPayModeFixed";
  static constexpr const char* kInvoiceFixed = "MallOrderInvoiceFixed";
  static constexpr const char* kCouponFixed = "MallOrderCouponFixed";

  static std::shared_ptr<MallCreatBillViewController> create();
  std::string className() const override { return kClassName; }

  // --- MallCreatBillScreen ---
  void setPayEntity(PayModesEntity payEntity) override { payEntity_ = std::move(payEntity); }
  void setPostDic(platform::Json postDic) override;
  void setIsFromMallCart(bool fromCart) override { isFromMallCart_ = fromCart; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // --- what the choosers report ---
  void didAddressSelected(platform::ui::ViewController& list, const platform::Json& record) override;
  void fromWithPayModeNum(platform::ui::ViewController& chooser, const platform::Json& code) override;
  void fromWithInvoiceType(platform::ui::ViewController& chooser, const std::string& type,
                           const std::string& title) override;
  void getQueryCuoponEntity(const QueryCouponEntity& coupon) override;

  // The button: creates the order (or, once the mall has made it, asks for its bill again; or, when
  // an earlier order's outcome is unknown, looks the user's orders up for it first).
  void createOrder();
  // The order last sent may exist at the mall without the client knowing it.
  bool isOrderOutcomeUnknown() const { return orderOutcomeUnknown_; }
  // What the user's orders (the mall's "customerOrders" list) tell of the order a record sought.
  struct OrderMatch {
    // The order's bill fields and items as billDic holds them, when one order is surely the one.
    std::optional<platform::Json> bill;
    // Orders that may be the one sought cannot be told apart: the user chooses, nothing is billed.
    bool undecided = false;
    // An order that may be the one sought is paid (perhaps on the user's other phone): none is
    // billed or made in its place unasked; the user is told and may order again.
    std::optional<MallListedOrder> paid;
  };
  // The order the record sought names, when it holds a number (waiting for its payment, of its
  // members). Else the orders of its members (the same delivery address, pay mode, goods total and
  // items: sku and number), never billed here (`billed`, by order number) and not among the orders
  // listed before it was sent (`ordersBefore`), whatever their status, are those that may be its
  // order: one alone is it (billed only while waiting for its payment); two or more (another phone
  // of the user ordered the same goods meanwhile), or any for a record that does not know the
  // orders listed before it, leave it undecided when one of them waits for its payment. An order
  // that may be its own and is paid (under way or complete; the named one, the one alone, or one
  // of several of which none waits) is `paid`: the other phone may have paid it, so no order is
  // made in its place unasked. Only when none may be its own, or those that may are cancelled, is
  // there nothing: the order is made (again). Which is older says nothing: the other phone's order
  // may be older or newer, and the phone's clock may be hours off the mall's.
  static OrderMatch matchingOrder(const std::vector<MallListedOrder>& orders, const MallOrderJournal::Record& sought,
                                  const std::set<std::string>& billed);
  // The numbers of the listed orders of these members, whatever their status.
  static std::set<std::string> ordersOf(const std::vector<MallListedOrder>& orders, const platform::Json& members);

  // --- state, for the screens' tests ---
  const platform::Json& postDic() const { return postDic_; }
  const std::string& addressId() const { return addressId_; }
  const std::vector<std::string>& addressLines() const { return addressLines_; }
  int numPrivilege() const { return numPrivilege_; }
  const std::optional<QueryCouponEntity>& coupon() const { return coupon_; }
  const std::string& privilegeMsg() const { return privilegeMsg_; }
  // The mall's price of the order for its pay mode, in fen (nothing before its first answer).
  const std::optional<int64_t>& privilegeMoneny() const { return privilegeMoneny_; }
  const std::optional<platform::Json>& billDic() const { return billDic_; }
  const std::shared_ptr<platform::ui::Label>& totalLabel() const { return totalLabel_; }
  const std::shared_ptr<platform::ui::Button>& payButton() const { return payButton_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  // The pay mode's integer value.
  int payMode() const;
  // The goods total in whole fen: the integer part of "amount"; nothing when it is no number or an
  // item's price cannot be read (the order then goes nowhere).
  std::optional<int64_t> goodsAmountFen() const;
  // The members of the createorder body after the user's identity.
  platform::Json orderMembers() const;

  // --- the table ---
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::optional<int> numberOfSections(platform::ui::TableView&) override { return 5; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView&, int) override { return 5; }
  std::optional<double> heightForFooter(platform::ui::TableView&, int) override { return 5; }
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) override;

 private:
  std::shared_ptr<MallCreatBillViewController> shared();
  void askPrice();
  void askCouponCount();
  void askDefaultAddress();
  void setAddress(const MallAddress& address);
  // The mall's price of the order, or the items' own total until it has answered (nothing when an
  // item's price cannot be read).
  std::optional<int64_t> priceFen() const;
  // The total, or the words for it when the coupon taken off it could not be read.
  void showTotal(std::optional<int64_t> fen);
  void chooseCoupon();
  // The account's orders, behind the spinner, handed to then (none when the mall says the user has
  // none); a failure only prompts.
  void listOrders(std::function<void(MallCreatBillViewController&, const std::vector<MallListedOrder>& orders)> then);
  // Lists the account's orders, then sends the order.
  void sendOrder();
  // Sends the order, the orders of its members listed just before it known.
  void sendOrder(std::set<std::string> ordersBefore);
  void lookUpOrder();
  void orderKnown(platform::Json order);
  // The order sent cannot be told from another phone's: the user is told so and shown the orders
  // waiting for their payment, to choose one.
  void askWhichOrder(const std::vector<MallListedOrder>& orders);
  // The order sent may be this paid one: the user is told so and shown the paid orders; the next
  // tap makes a new order.
  void tellPaid(const MallListedOrder& paid, const std::vector<MallListedOrder>& orders);
  // The user's orders of the list with that title, pushed, under an alert of that text key.
  void showOrders(const std::string& title, const std::vector<MallListedOrder>& orders, const std::string& textKey);
  void orderOutcomeUnknown(const std::string& text);
  // The mall has made the order, or may have: its address, pay mode, invoice and coupon are no
  // longer the user's to change.
  bool orderMayExist() const;
  // While the order may exist, a change is refused with the prompt of that text key: true then.
  bool refusedOnceOrdered(const char* textKey) const;
  void cashOnDelivery();
  void createBill();
  void openChooser(const char* className);
  // The chosen coupon's value (0 without one); nothing when its value could not be read.
  std::optional<int64_t> couponFen() const;
  // The total less the chosen coupon.
  std::optional<int64_t> totalLessCoupon(std::optional<int64_t> totalFen) const;
  // "已使用...券,优惠%.2f元" of the chosen coupon.
  std::string couponUsedText() const;
  std::string couponWord() const;

  platform::Json postDic_ = platform::Json::object();
  PayModesEntity payEntity_;
  bool isFromMallCart_ = false;
  std::string addressId_;
  std::vector<std::string> addressLines_;
  bool isFromAdChoose_ = false;
  int numPrivilege_ = 0;
  std::optional<QueryCouponEntity> coupon_;
  std::string privilegeMsg_;
  std::optional<int64_t> privilegeMoneny_;
  std::optional<platform::Json> billDic_;
  bool orderOutcomeUnknown_ = false;
  bool orderRunning_ = false;
  // The members of the order last sent: the one a look-up looks for; when it was sent; and its
  // number, when an earlier screen or run recorded the order as made and not yet billed.
  platform::Json sentMembers_ = platform::Json::object();
  platform::WallTime sentAt_{};
  std::optional<std::string> recordedOrderNo_;
  // The orders of those members listed before it was sent (nothing for a record of an earlier version).
  std::optional<std::set<std::string>> ordersBefore_;
  std::string realBillNo_;
  std::string cnsName_;

  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> totalLabel_;
  std::shared_ptr<platform::ui::Button> payButton_;
};

}  // namespace nvx
