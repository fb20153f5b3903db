/*
 * Runs the cart screen: it shows the shared cart in a MallCartInfoView or an empty page, switches
 * edit mode, and takes the selected items to the order screen. The list calls back as its delegate
 * when it has gone and when the user wants to pay. Payment data travels as one JSON text, either
 * straight to gotoViewOfBoxTitle or into the login screen as its box title. mallCartInfoView_ is
 * null whenever the empty page is shown, so the methods test it before use.
 */
#include "mall/MallCartInfoViewController.h"

#include <algorithm>

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "core/session/User.h"
#include "mall/MallCartManagement.h"
#include "mall/MallCreatBillScreen.h"
#include "mall/MallArea.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Color;

}  // namespace

std::shared_ptr<MallCartInfoViewController> MallCartInfoViewController::create() {
  return std::make_shared<MallCartInfoViewController>();
}

std::shared_ptr<MallCartInfoViewController> MallCartInfoViewController::shared() {
  return platform::sharedSelf(this);
}

// The left item may be missing or hold a view that is not a button; both give null, and setEdit
// then leaves the back button alone.
std::shared_ptr<platform::ui::Button> MallCartInfoViewController::backButton() const {
  const auto& item = navigationItem().leftBarButtonItem();
  return item ? std::dynamic_pointer_cast<platform::ui::Button>(item->customView()) : nullptr;
}

void MallCartInfoViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(platform::Strings::localized("Mall_Cart"));
  view()->setBackgroundColor(mall::kDarkGrey);
  // Read back in mallCartInfoViewToPay as the source of each statistics record.
  MallCartManagement::shareCart().setMallSourceId(std::string(kSourceId));
  // With an empty cart no list and no edit button are made, and the appear and disappear methods
  // then do nothing more than their base versions.
  if (MallCartManagement::shareCart().count() == 0) return buildEmptyView();

  // Clears the selection of an earlier visit, so the cart agrees with the new footer, whose
  // select-all starts unchecked and whose pay button starts disabled.
  MallCartManagement::shareCart().setAllItemDeSelected();
  mallCartInfoView_ = MallCartInfoView::initWithCanBePayed(view()->bounds(), true);
  mallCartInfoView_->setDelegate(std::static_pointer_cast<MallCartInfoViewDelegate>(shared()));
  mallCartInfoView_->buildFooterView();
  view()->addSubview(mallCartInfoView_);
  // This header fills the 35 points that the list leaves free above its table. The list's own
  // header is not built here, so the quantity label belongs to this controller. It is added after
  // the list so that it lies on top.
  buildHeaderView();

  editButton_ = ButtonCreater::barButtonWithText(platform::Strings::localized("Mall_Address_Edit"));
  // The controller keeps the button and the button keeps the handler, so the handler holds the
  // controller weakly to avoid a cycle.
  std::weak_ptr<MallCartInfoViewController> weak = shared();
  editButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->editMallCart();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(editButton_));
}

void MallCartInfoViewController::buildHeaderView() {
  headerView_ = platform::ui::View::create({0, 0, 320, 35});
  headerView_->setBackgroundColor(Color::white());
  auto caption = platform::ui::Label::create({10, 7, 150, 20}, platform::Strings::localized("Mall_Product_Count"));
  caption->setFont(platform::ui::Font::system(14));
  headerView_->addSubview(caption);
  quantityLabel_ = platform::ui::Label::create({160, 7, 150, 20}, std::to_string(MallCartManagement::shareCart().totalCount()));
  quantityLabel_->setFont(platform::ui::Font::system(14));
  quantityLabel_->setTextColor(mall::kRed);
  quantityLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
  headerView_->addSubview(quantityLabel_);
  view()->addSubview(headerView_);
}

// Used both when the cart is empty at loading and when its last item is deleted later.
void MallCartInfoViewController::buildEmptyView() {
  emptyView_ = platform::ui::View::create(view()->bounds());
  emptyView_->setTag(kEmptyViewTag);
  auto picture = platform::ui::ImageView::create(platform::ui::Image::named("mall_cart_empty.png"));
  picture->setFrame({131, 60, 58, 58});
  emptyView_->addSubview(picture);
  auto text = platform::ui::Label::create({0, 128, 320, 24}, platform::Strings::localized("Mall_Cart_Empty"));
  text->setFont(platform::ui::Font::system(18));
  text->setTextColor(Color::white());
  text->setTextAlignment(platform::ui::TextAlignment::Center);
  emptyView_->addSubview(text);
  auto other = ButtonCreater::halfButtonWithText(platform::Strings::localized("Mall_Cart_Other_See"), 1);
  other->setCenter({160, 200});
  std::weak_ptr<MallCartInfoViewController> weak = shared();
  other->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->viewOthers();
  });
  emptyView_->addSubview(other);
  view()->addSubview(emptyView_);
}

void MallCartInfoViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  if (!mallCartInfoView_) return;
  // Reads the cart again, since it may have changed while another screen was on top.
  mallCartInfoView_->setInfo(MallCartManagement::shareCart().allMallCarts());
  // Tested a second time on purpose: with no records left, setInfo calls
  // mallCartInfoViewDidRemoveFromSuperView, which resets this pointer before the call returns.
  if (mallCartInfoView_) {
    setEdit(false);
    mallCartInfoView_->setPayButton();
  }
}

void MallCartInfoViewController::viewWillDisappear(bool animated) {
  NVXViewController::viewWillDisappear(animated);
  if (!mallCartInfoView_) return;
  // Leaving the screen ends edit mode, so the back button is enabled again and the list is back in
  // its normal layout.
  setEdit(false);
  mallCartInfoView_->setPayButton();
}

// Flips the mode at each tap of the edit button and refreshes the quantity from the cart, so
// amounts changed in the rows show when editing is completed.
void MallCartInfoViewController::editMallCart() {
  if (quantityLabel_) quantityLabel_->setText(std::to_string(MallCartManagement::shareCart().totalCount()));
  editing_ = !editing_;
  if (quantityLabel_) quantityLabel_->setTextColor(editing_ ? mall::kGrey : mall::kRed);
  setEdit(editing_);
}

// The one place that sets the mode for the back button, the edit button's title and the list
// together. The first two may be missing, as may the list.
void MallCartInfoViewController::setEdit(bool editing) {
  editing_ = editing;
  if (auto back = backButton()) {
    back->setEnabled(!editing);
    if (auto text = std::dynamic_pointer_cast<platform::ui::Label>(back->viewWithTag(ButtonCreater::kBackLabelTag)))
      text->setTextColor(editing ? mall::kGrey : Color::white());
  }
  if (editButton_) editButton_->setTitle(platform::Strings::localized(editing ? "Mall_Complete_Short" : "Mall_Address_Edit"));
  if (mallCartInfoView_) {
    mallCartInfoView_->setEdit(editing);
    // Must follow the list's setEdit, which enables the pay button without looking at the
    // selection.
    if (!editing) mallCartInfoView_->setPayButton();
  }
}

void MallCartInfoViewController::viewOthers() {
  if (auto navigation = navigationController()) mall::popToMallArea(*navigation);
}

void MallCartInfoViewController::mallCartInfoViewDidRemoveFromSuperView(MallCartInfoView&) {
  // Drops the controller's pointer while the list is still inside setInfo; that method holds its
  // own pointer until it ends.
  mallCartInfoView_.reset();
  if (headerView_) headerView_->removeFromSuperview();
  headerView_.reset();
  quantityLabel_.reset();
  navigationItem().setRightBarButtonItem(nullptr);
  editButton_.reset();
  // The last item can be deleted during editing, when the back button is disabled. This enables it
  // again; the edit button and the list are already gone and are skipped.
  setEdit(false);
  buildEmptyView();
}

void MallCartInfoViewController::mallCartInfoViewDidItemDelete(MallCartInfoView&, const Json&) {
  showPrompt(platform::Strings::localized("Mall_Cart_Delete_Success"));
}

void MallCartInfoViewController::mallCartInfoViewToPay(MallCartInfoView&) {
  const Json selected = MallCartManagement::shareCart().getSelectedItem();
  auto& statistics = DataStatistics::sharedDataStatistics();
  for (const auto& item : selected) {
    const Json* info = platform::json::member(item, MallCartManagement::kInfo);
    // A missing or zero limit means no limit. With a limit of 5, a count of 5 passes and 6 shows
    // the prompt and ends the payment for the whole selection.
    const int64_t limit = info ? mall::intOf(*info, "limitNumber") : 0;
    const int64_t count = mall::intOf(item, MallCartManagement::kCount);
    if (limit > 0 && count > limit) return showPrompt(kOverLimit);
    statistics.mallOpenRecord(info ? mall::textOf(*info, "id") : std::string(), MallCartManagement::shareCart().mallSourceId(),
                              std::string(kPayStep), std::to_string(count));
  }
  // The record the order screen gets. The amount is in fen with two zero decimals: items adding up
  // to 1250 fen give "1250.00", not "12.50".
  Json pay = Json::object({{"items", MallCartManagement::shareCart().selectedStandardlizedCartForPay()}});
  // "%.2f" of the fen the items add up to; none when a price cannot be read, rather than a figure
  // that leaves the item out (the order screen then tells the amount as unreadable).
  if (const auto fen = mall::orderItemsFen(pay["items"])) pay["amount"] = std::to_string(*fen) + ".00";
  pay["number"] = std::to_string(MallCartManagement::shareCart().currentCount());
  pay["supportPay"] = MallCartManagement::shareCart().supportForCurrentMallCart();
  // Made into text because the login screen's box title is a string; a logged-in user takes the
  // same text directly, so both ways start from the same data.
  const std::string text = platform::json::dump(pay);
  if (User::currentUser().isLogined()) return gotoViewOfBoxTitle(text);

  auto login = LoginScreen::create();
  if (!login) return;
  if (auto configurable = std::dynamic_pointer_cast<LoginScreen>(login)) {
    configurable->setBoxTitle(text);
    configurable->setDelegate(std::static_pointer_cast<LoginViewControllerDelegate>(shared()));
  }
  if (auto navigation = navigationController()) navigation->push(login, true);
}

// Expects the text made in mallCartInfoViewToPay; one that does not parse to an object is ignored.
// The amounts come from that text, but the product ids are read from the cart's selection at the
// time of this call.
void MallCartInfoViewController::gotoViewOfBoxTitle(const std::string& boxTitle) {
  auto postDic = platform::json::parseDroppingNulls(boxTitle);
  if (!postDic || !postDic->is_object()) return;
  // The product of every selected item, in their order: two SKUs of one product name it twice.
  std::vector<std::string> ids;
  for (const auto& item : MallCartManagement::shareCart().getSelectedItem()) {
    const Json* info = platform::json::member(item, MallCartManagement::kInfo);
    const std::string id = info ? mall::textOf(*info, "id") : std::string();
    if (!id.empty()) ids.push_back(id);
  }
  // With no usable product id there is nothing to ask payment modes for, so no request is sent.
  if (ids.empty()) return;
  std::weak_ptr<MallCartInfoViewController> weak = shared();
  // The request may outlast the screen, so the handler holds it weakly and does nothing once it is
  // gone. The payment record moves into the handler, which is mutable so that it can move the
  // record on to the order screen.
  MallOperations::paymodesWithProductid(ids, [weak, post = std::move(*postDic)](Reply<PayModesEntity> reply) mutable {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      // A failed reply opens no order screen, and its text is shown only if the reply asks for a
      // prompt.
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    if (auto navigation = self->navigationController())
      MallCreatBillScreen::open(*navigation, std::move(reply).data(), std::move(post), true);
  });
}

}  // namespace nvx
