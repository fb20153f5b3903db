/*
 * Shows the account's coupons, lets the user pick one for an order, and activates a coupon by its
 * code. The list and the chooser share one pattern: coming into view starts a fetch, the reply
 * replaces the array, and the table reload builds a cell per coupon, with one section for each.
 * The chooser needs the order's data before it appears, because its query sends them; it reports
 * the picked coupon to its delegate and then leaves. Replies and button handlers hold the screen
 * weakly, so a late answer for a closed screen is dropped.
 */
#include "mall/MallCoupons.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/ButtonExt.h"
#include "app/ui/HudExt.h"
#include "app/ui/TextFieldExt.h"
#include "core/text/MoneyFormat.h"
#include "core/text/TextExt.h"
#include "mall/MallLabels.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Color;
using platform::ui::IndexPath;

constexpr const char* kActivateTitle = "有其他优惠券？\n马上去激活";
constexpr const char* kEmptyPicture = "blth_no_youhuijuan.png";

// mall::textOf reads a field by its key, so a bare value is wrapped in a one-key object first.
std::string textOfValue(const Json& value) {
  return mall::textOf(Json::object({{"v", value}}), "v");
}

// Pops only while this screen is on top. The pop takes away whatever is topmost, so without the
// test a late call would close some other screen.
template <class Screen>
void popIfOnTop(Screen& screen) {
  if (auto navigation = screen.navigationController(); navigation && navigation->topViewController().get() == &screen)
    navigation->pop(true);
}

// The table of a coupon screen and the button that leads to the activation.
template <class Screen>
void buildCouponScreen(Screen& screen, std::shared_ptr<platform::ui::TableView>& table,
                       std::shared_ptr<platform::ui::ImageView>& logo, platform::ui::Rect tableFrame) {
  table = platform::ui::TableView::create(tableFrame, platform::ui::TableViewStyle::Grouped);
  // shared_from_this needs a screen already owned by a shared_ptr, which create() provides. It
  // would fail in a constructor, so the building waits until viewDidLoad.
  auto self = std::static_pointer_cast<Screen>(screen.shared_from_this());
  table->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  table->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  screen.view()->addSubview(table);

  auto activate = ButtonCreater::bigButtonWithText(kActivateTitle);
  activate->setFrame({10, 370, 300, 40});
  // The screen owns the view and so the button; a strong capture in the handler would close a
  // cycle and keep the screen alive for good.
  std::weak_ptr<Screen> weak = self;
  activate->addTarget(&screen, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->activeCoupon();
  });
  // Added after the table so that it lies above it. The list's table ends 26 points short of the
  // bottom, so on a view 480 high it reaches 454 and runs beneath this button at 370.
  screen.view()->addSubview(activate);

  // The empty-list picture starts out visible. The chooser hides it until its reply is in, the
  // list leaves it up until then.
  logo = platform::ui::ImageView::create(platform::ui::Image::named(kEmptyPicture));
  logo->setFrame({100, 100, 110, 76});
  screen.view()->addSubview(logo);
}

void pushActivation(platform::ui::ViewController& screen) {
  if (auto navigation = screen.navigationController()) navigation->push(ActiveCouponViewController::create(), true);
}

}  // namespace

// --- the texts and the cell ------------------------------------------------------------------------

CouponTexts CouponTexts::of(const CouponFields& coupon) {
  // The default of -1 is not 1, so a coupon without a type is worded as 满减券.
  const Json wrapper = Json::object({{"t", coupon.couponType}});
  const auto& face = coupon.faceValueFen;
  const auto& least = coupon.minConsumeFen;
  // A cash coupon needs its face value alone, and a minimum spend is ignored: 500 fen reads 5.00元.
  // An unreadable value keeps the type and replaces the amount with the standard words.
  if (mall::intOf(wrapper, "t", -1) == 1) return {"代金券", face ? mall::yuanText(*face) + "元" : text::kUnreadableAmount};
  // A condition or a value that cannot be read makes no offer worth stating in part.
  if (!face || !least) return {"满减券", text::kUnreadableAmount};
  // Both amounts are known here. A minimum of 5000 fen and a face value of 500 give 满50.00元减5.00元.
  return {"满减券", "满" + mall::yuanText(*least) + "元减" + mall::yuanText(*face) + "元"};
}

// Rows of the plain list get no select button, so seletedBtn() stays null for them.
std::shared_ptr<ChooseCouponCell> ChooseCouponCell::initWithPrivilegeEntity(const PrivilegeEntity& coupon) {
  auto cell = std::make_shared<ChooseCouponCell>();
  cell->build(coupon, textOfValue(coupon.pin), false);
  return cell;
}

std::shared_ptr<ChooseCouponCell> ChooseCouponCell::initWithQueryCouponEntity(const QueryCouponEntity& coupon) {
  auto cell = std::make_shared<ChooseCouponCell>();
  cell->build(coupon, textOfValue(coupon.pin), true);
  // The button exists for usable coupons alone. The chooser's cellForRow relies on this and wires
  // up a tap just where seletedBtn() is set.
  if (coupon.usable) {
    cell->seletedBtn_ = platform::ui::Button::create();
    cell->seletedBtn_->setFrame({250, 23, 32, 32});
    ButtonExt::setNormalImage(*cell->seletedBtn_, "sel_btn.png", "sel_btn_selected.png");
    cell->contentView()->addSubview(cell->seletedBtn_);
  } else {
    auto warning = platform::ui::ImageView::create(platform::ui::Image::named("blth_warning.png"));
    warning->setFrame({110, 60, 10, 10});
    cell->contentView()->addSubview(warning);
    cell->contentView()->addSubview(mall::label({130, 55, 170, 20}, kUnusableText, 12, Color::gray(0.67)));
  }
  return cell;
}

void ChooseCouponCell::build(const CouponFields& coupon, const std::string& pin, bool chooser) {
  setBackgroundColor(Color::white());
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const CouponTexts texts = CouponTexts::of(coupon);
  // The kind is recognised by the text CouponTexts::of returned, so changing that wording there
  // means changing it here as well.
  const bool cash = texts.type == "代金券";
  auto& content = *contentView();
  content.addSubview(mall::label({20, 10, 80, 20}, texts.type, chooser && !cash ? 15 : 16, Color::black()));
  // The condition text is longer than a cash amount and gets 150 points instead of 80. It then
  // ends at 230, clear of the select button that begins at 250.
  content.addSubview(mall::label({80, 10, cash ? 80.0 : 150.0, 20}, texts.value, 14, mall::kRed));
  content.addSubview(mall::label({120, 35, 150, 20}, textOfValue(coupon.endTime), 12, Color::black()));
  content.addSubview(mall::label({20, 35, 130, 20}, "券号:" + pin, chooser ? 14 : 12, Color::gray(0.67)));
}

// --- the list --------------------------------------------------------------------------------------

std::shared_ptr<CouponListViewController> CouponListViewController::create() {
  return std::make_shared<CouponListViewController>();
}

void CouponListViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle("优惠券");
  // What the opener fetched is shown only as this screen's own fetch has it.
  privilegeArr_.clear();
  auto bounds = view()->bounds();
  buildCouponScreen(*this, tableview_, logo_, {0, 0, bounds.size().width, bounds.size().height - 26});
}

void CouponListViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  getList();
}

// On failure the rows and the picture stay as they were, so a failed refresh does not empty a list
// already shown. The reply decides whether the failure is worth a prompt.
void CouponListViewController::getList() {
  auto weak = platform::weakSelf(this);
  MallOperations::getPrivilegeWihtblock([weak](Reply<std::vector<PrivilegeEntity>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    // The array is replaced before the reload, because the reload asks numberOfSections and
    // cellForRow, and both read it.
    self->privilegeArr_ = std::move(reply).data();
    if (self->tableview_) self->tableview_->reloadData();
    if (self->logo_) self->logo_->setHidden(!self->privilegeArr_.empty());
  });
}

void CouponListViewController::activeCoupon() { pushActivation(*this); }

// One coupon per section with a single row in it, so path.section serves as the index into the
// array.
std::optional<int> CouponListViewController::numberOfSections(platform::ui::TableView&) {
  return static_cast<int>(privilegeArr_.size());
}

std::shared_ptr<platform::ui::TableViewCell> CouponListViewController::cellForRow(platform::ui::TableView&, IndexPath path) {
  return ChooseCouponCell::initWithPrivilegeEntity(privilegeArr_.at(static_cast<size_t>(path.section)));
}

// --- the chooser -----------------------------------------------------------------------------------

std::shared_ptr<ChooseCouponViewController> ChooseCouponViewController::create() {
  return std::make_shared<ChooseCouponViewController>();
}

// Takes over what getQuery sends, so it has to run before the screen appears. Product ids that are
// not an array become an empty one. A delegate that is already gone leaves the present one in
// place.
void ChooseCouponViewController::configure(const Order& order, std::weak_ptr<MallOrderDelegate> delegate) {
  pidArray_ = order.pidArray.is_array() ? order.pidArray : Json::array();
  totalMoneny_ = order.totalMoneny;
  pin_ = order.pin;
  if (auto strong = delegate.lock()) delegate_ = std::static_pointer_cast<ChooseCouponViewControllerDelegate>(strong);
}

void ChooseCouponViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle("选择优惠券");
  queryCouponArr_.clear();
  buildCouponScreen(*this, tableview_, logo_, {0, 0, 320, 370});
  // Hidden until the reply is in, so the user is not told there are no coupons while the query is
  // still running.
  logo_->setHidden(true);
}

void ChooseCouponViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  getQuery();
}

// Sends the product ids and the order's total, against which the coupons are judged. As in the
// list, a failure keeps the earlier result on screen.
void ChooseCouponViewController::getQuery() {
  auto weak = platform::weakSelf(this);
  MallOperations::queryCouponForCart(pidArray_, totalMoneny_, [weak](Reply<std::vector<QueryCouponEntity>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    self->queryCouponArr_ = std::move(reply).data();
    if (self->tableview_) self->tableview_->reloadData();
    if (self->logo_) self->logo_->setHidden(!self->queryCouponArr_.empty());
  });
}

std::optional<int> ChooseCouponViewController::numberOfSections(platform::ui::TableView&) {
  return static_cast<int>(queryCouponArr_.size());
}

std::shared_ptr<platform::ui::TableViewCell> ChooseCouponViewController::cellForRow(platform::ui::TableView&, IndexPath path) {
  const auto& coupon = queryCouponArr_.at(static_cast<size_t>(path.section));
  auto cell = ChooseCouponCell::initWithQueryCouponEntity(coupon);
  if (const auto& button = cell->seletedBtn()) {
    // The tag carries the section to the tap handler, which subtracts the base again: the coupon
    // in section 2 gets 18312 and comes back as 2.
    button->setTag(kFirstSelectTag + path.section);
    const auto pin = platform::json::asText(coupon.pin);
    // Marks the coupon the order already holds. With no pin in the order, or one in the coupon
    // that cannot be read as text, the button stays unselected.
    button->setSelected(pin_ && pin && *pin == *pin_);
    auto weak = platform::weakSelf(this);
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& tapped) {
      if (auto self = weak.lock()) self->chooseCoupon(tapped.tag() - kFirstSelectTag);
    });
  }
  return cell;
}

// A section outside the list does nothing: with three coupons, 0 to 2 are accepted while -1 and 3
// return at once.
void ChooseCouponViewController::chooseCoupon(int section) {
  if (section < 0 || static_cast<size_t>(section) >= queryCouponArr_.size()) return;
  // A copy and not a reference, so the coupon stays intact even if the list changes while the
  // delegate handles it.
  const QueryCouponEntity chosen = queryCouponArr_[static_cast<size_t>(section)];
  // An unusable coupon has no button; the order cannot take it either way.
  if (!chosen.usable) return;
  // The order screen is told before this one is popped, so it has the coupon by the time it shows
  // again. If the delegate is gone the screen still leaves.
  if (auto delegate = delegate_.lock()) delegate->getQueryCuoponEntity(chosen);
  popIfOnTop(*this);
}

void ChooseCouponViewController::activeCoupon() { pushActivation(*this); }

// --- the activation --------------------------------------------------------------------------------

std::shared_ptr<ActiveCouponViewController> ActiveCouponViewController::create() {
  return std::make_shared<ActiveCouponViewController>();
}

// Matches the server's text as a whole, not in part. A text that differs by a single character, or
// is not in the table, is returned unchanged, so the user still sees a reason.
std::string ActiveCouponViewController::refusalText(const std::string& errMsg) {
  static const std::pair<const char*, const char*> kTexts[] = {
      {"券码无效", "抱歉，您输入的券号无效"},
      {"券码已经用", "您输入的券号已激活，无需重复激活"},
      {"券码不可用", "抱歉，您输入的券号不可用"},
      {"券定义不存在", "您输入的券号错误，请重新输入"},
      {"券定义当前的状态不可用", "抱歉，您输入的券号状态不可用"},
      {"当前时间不在券定义的时间范围内", "抱歉，您输入的券号已过期"},
  };
  for (const auto& [server, shown] : kTexts)
    if (errMsg == server) return shown;
  return errMsg;
}

void ActiveCouponViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle("激活优惠券");
  view()->addSubview(mall::label({74, 46, 240, 30}, "请输入您手中的优惠券号", 16, Color::gray(0.5)));
  activeTf_ = TextFieldExt::textFieldWithFrame({12, 88, 296, 37}, TextFieldType::RequiredText, "");
  activeTf_->setBorderStyle(platform::ui::TextBorderStyle::Bezel);
  activeTf_->setTag(kCodeFieldTag);
  activeTf_->setDelegate(std::static_pointer_cast<platform::ui::TextFieldDelegate>(
      platform::sharedSelf(this)));
  view()->addSubview(activeTf_);
  addNextButton({160, 170});
  // The title is set after addNextButton, which supplies the button, and is skipped if there is
  // none.
  if (theNextButton()) ButtonExt::setNormalTitle(*theNextButton(), "激活");
}

void ActiveCouponViewController::theNextStep() {
  // A missing field counts as an empty code and ends in the prompt below. The loop that follows
  // changes ASCII a to z alone; bytes of Chinese characters lie outside that range and pass
  // unchanged.
  std::string code = activeTf_ ? activeTf_->text() : std::string();
  // Codes are upper case on the mall; the user may type them either way.
  for (char& c : code)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // An empty code is stopped before any request is sent, and the cursor returns to the field.
  if (text::isEmpty(code)) {
    HudExt::prompt(kEmptyCodePrompt);
    if (activeTf_) activeTf_->becomeFirstResponder();
    return;
  }
  auto weak = platform::weakSelf(this);
  MallOperations::activatePrivilegeWithPin(code, [weak](Reply<ActivateCouponEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      auto alert = platform::ui::AlertView::create("", kSuccessText, std::string("确定"));
      // The answer to the alert may come when this screen is gone or covered, hence the weak lock
      // and the test in popIfOnTop. The button index is ignored, as the alert has a single button.
      alert->setOnClicked([weak](platform::ui::AlertView&, int) {
        if (auto screen = weak.lock()) popIfOnTop(*screen);
      });
      alert->show();
    } else if (reply.shouldPrompt()) {
      // A refusal leaves the screen and the typed code in place, so the user can correct it and
      // try again.
      HudExt::prompt(refusalText(reply.text()));
    }
  });
}

}  // namespace nvx
