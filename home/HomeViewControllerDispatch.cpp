// The home screen's business dispatch: the login gate in front of a box, the chain from a title
// to a screen, the businesses that need more than creating their screen (lottery, utility bills,
// balance inquiry, points card, receivables, the applications list), and the entries by business
// code, by title and by lottery link.
//
// Titles that name no business open nothing: the home screen stays and the request is logged
// (they never fall through to an unrelated screen). The payment and recharge menus ("缴费",
// "充值") open their own screens also when they come by business code or after a login.
#include <algorithm>
#include <array>

#include "core/session/User.h"
#include "core/shell/BusinessScreens.h"
#include "core/shell/ScreenRegistry.h"
#include "home/AllControllerTable.h"
#include "home/HomeDataUtil.h"
#include "home/HomeViewController.h"
#include "pay/SwipeViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "core/shell/LotteryEntry.h"
#include "core/shell/LotteryTicketLink.h"

namespace nvx {

namespace {

constexpr std::string_view kDispatchLog = "home";

using platform::ui::Rect;

// Keys are compared through the display title HomeDataUtil gives for them, and the match is exact.
// "Trafic_Violation" therefore cannot catch the box of "Trafic_Violation2" by its prefix.
bool isTitle(const std::string& title, std::string_view key) { return title == HomeDataUtil::title(key); }

// Titles a tap opens without a login.
bool isTapExempt(const std::string& title) {
  // These entries are keys, resolved to titles before comparing; the second list holds literal
  // titles compared as they stand. A title put in the wrong list would be looked up the wrong way.
  for (const char* key : {"Trafic_Violation2", "NetworkQuery", "More", "Reminder", "BuySwipe", "Add"}) {
    if (isTitle(title, key)) return true;
  }
  for (const char* literal : {"广告", "澜舟专区", "每周特惠", "充值", "缴费"}) {
    if (title == literal) return true;
  }
  return false;
}

// The chain's titles that simply create their screen, in the chain's order of precedence (the
// special entries are tested before this table).
struct ChainRow {
  const char* title;
  // True when title is a key to resolve through HomeDataUtil, false when it is the literal text of
  // the box.
  bool isKey;
  const char* screen;
};
// The first matching row wins, so if two keys resolve to the same title the earlier row decides.
// The array size has to equal the number of rows: a larger size would leave rows with a null
// title, which the lookup in gotoBusiness would compare against.
constexpr std::array<ChainRow, 29> kChain{{
    {"还款提醒", false, "CCRepayRemindViewController"},
    {"手机号汇款", false, "PhoneNumberRemittanceViewController"},
    {"扫一扫", false, "Scan2DCodeViewController"},
    {"还款管理", false, "NCCRepayManageViewController"},
    {"我要收款", false, "ReceiptBankViewController"},
    {"澜舟专区", false, "VornAreaViewController"},
    {"Trafic_Violation3", true, "WeekCouponViewController"},
    {"Trafic_Violation", true, "TraficViolationChooseViewController"},
    {"Trafic_Violation2", true, "MallIndexViewController"},
    {"CarRent", true, "SZRentCarViewContrllerViewController"},
    {"Insurance_Financing", true, "InsuranceChooseViewController"},
    {"MobileRecharge", true, "MobileRechargeViewController"},
    {"CreditCardRepayment", true, "CCRepayInputViewController"},
    {"BillByStage", true, "InstalmentViewController"},
    {"NetworkQuery", true, "NVXMapViewController"},
    {"Reminder", true, "ReminderViewController"},
    {"More", true, "MoreViewController"},
    {"TransactionInquiry", true, "TradingQueryViewController"},
    {"BillNumberRemittance", true, "BillNumberRemittanceVeiwController"},
    {"AlipayPayment", true, "TaobaoPaymentViewController"},
    {"GameCardRecharge", true, "GameCardRechargeViewController"},
    {"AlipayRecharge", true, "ZhiFubaoRechargeViewController"},
    {"TenpayRecharge", true, "CaiFutongRechargeViewController"},
    {"AccountDirectCharge", true, "AccountDirectChargeViewController"},
    {"TransferRemittance", true, "TransferRemittanceViewController"},
    {"BuySwipe", true, "BuyNuvexaViewController"},
    {"RepayLoan", true, "LoanLoadingViewController"},
    {"Movie", true, "CinemaViewController"},
    {"缴费", false, "PayBusinessViewController"},
}};

// The utility bills and their service types.
constexpr std::array<std::pair<const char*, int>, 4> kUtilities{
    {{"WaterRate", 0}, {"ElectricCharge", 1}, {"CommunictionFee", 3}, {"GasFee", 2}}};

// An optional is needed because 0 is a real service type, that of "WaterRate". Callers test for
// presence, not for the number: the title of "GasFee" gives 2, and a title outside the table gives
// nullopt.
std::optional<int> utilityType(const std::string& title) {
  for (const auto& [key, type] : kUtilities) {
    if (isTitle(title, key)) return type;
  }
  return std::nullopt;
}

}  // namespace

// --- helpers ---

void HomeViewController::push(const std::shared_ptr<platform::ui::ViewController>& screen) {
  // Without a navigation controller the screen is simply dropped and nothing is shown.
  if (auto nav = navigationController()) nav->push(screen, true);
}

// The registry is asked by class name. An unknown name leaves the stack as it was and only writes
// a warning, so a misspelt class in the chain shows up in the log.
void HomeViewController::pushScreen(const std::string& className) {
  auto screen = ScreenRegistry::shared().create(className);
  if (!screen) return platform::log::warning(kDispatchLog, "no screen " + className + ": its business is not built yet");
  push(screen);
}

void HomeViewController::pushLogin(const std::string& boxTitle, std::function<void()> abandoned) {
  auto login = LoginScreen::create();
  if (!login) {
    if (abandoned) abandoned();   // no login to wait for
    return;
  }
  // The title, delegate and abandoned action are set before the push, so the login screen already
  // knows whom to answer when it appears.
  if (auto* configurable = dynamic_cast<LoginScreen*>(login.get())) {
    configurable->setBoxTitle(boxTitle);
    configurable->setDelegate(std::static_pointer_cast<LoginViewControllerDelegate>(self()));
    configurable->setAbandonedAction(std::move(abandoned));
  }
  push(login);
}

// This gate serves entry by business code and gotoNewBusiness; taps use isTapExempt, whose list is
// longer. Without a login, "充值" opens from a tap, but by business code it leads to the login
// screen first.
bool HomeViewController::checkLogin(const HomeBoxData& box) const {
  const std::string& title = box.title();
  for (const char* key : {"Trafic_Violation2", "NetworkQuery", "More", "Reminder", "BuySwipe"}) {
    if (isTitle(title, key)) return true;
  }
  return User::currentUser().isLogined();
}

// --- the entries ---

void HomeViewController::selectHomeBoxItem(HomeBoxItem& item) {
  // Cleared before the login gate, so a balance inquiry chosen earlier cannot steer theNextStep
  // after this tap.
  goBusTitle_.clear();
  item.hideTheNewTip();
  // A copy, so the title stays valid whatever the opened screen or the login does to the box.
  const std::string title = item.homeData()->title();
  if (!isTapExempt(title) && !User::currentUser().isLogined()) {
    pushLogin(title);
    return;
  }
  // The businesses that need session values, a service type, a reader check or their own
  // presentation are tested first. Only the boxes left over are opened by the class name they
  // carry.
  if (title == HomeDataUtil::title("彩票")) return openLottery();
  if (auto type = utilityType(title)) return openPublicService(*type);
  if (isTitle(title, "BalanceInquiry")) {
    goBusTitle_ = title;
    return theNextStep();
  }
  if (isTitle(title, "AA-Receivables")) return openReceivables();
  if (isTitle(title, "Add")) return openApplicationsList();
  if (title == "广告") return;
  if (isTitle(title, "MemberCard")) return openMemberCard();
  const std::string& target = item.targetController();
  if (target.empty() || target == HomeBoxData::kRootObjectClass) {
    // A restored box that lost its screen class opens what its title names.
    return gotoBusiness(title);
  }
  pushScreen(target);
}

// Opens a business by title without checking the login, so callers that need the gate run
// checkLogin first. The title must not be a reference to goBusTitle_ itself, since that string is
// cleared before the comparisons.
void HomeViewController::gotoBusiness(const std::string& title) {
  // Set only while theNextStep builds the balance screen; a request arriving in that span is
  // ignored, so a second screen is not stacked on it.
  if (isButtonPressing_) return;
  goBusTitle_.clear();
  if (title == HomeDataUtil::title("彩票")) return openLottery();
  if (isTitle(title, "Add")) return openApplicationsList();
  if (isTitle(title, "MemberCard")) return openMemberCard();
  if (title == "广告") return;
  if (isTitle(title, "BalanceInquiry")) {
    goBusTitle_ = title;
    return theNextStep();
  }
  if (isTitle(title, "AA-Receivables")) return openReceivables();
  if (auto type = utilityType(title)) return openPublicService(*type);
  // Kept outside kChain, so it has to be tested before the loop; otherwise the title would reach
  // the log line and open nothing.
  if (title == "充值") return pushScreen("RechargeBusinessViewController");
  for (const ChainRow& row : kChain) {
    if (row.isKey ? isTitle(title, row.title) : title == row.title) return pushScreen(row.screen);
  }
  platform::log::info(kDispatchLog, "no business is named \"" + title + "\": nothing opened");
}

void HomeViewController::gotoFunctionView(const std::string& businessCode) { gotoFunctionViewOrElse(businessCode, {}); }

void HomeViewController::gotoFunctionViewOrElse(const std::string& businessCode, std::function<void()> ifNotOpened) {
  // The code only finds the box, and the box's title then picks the screen through gotoBusiness;
  // the box's own screen class is not used here. With duplicate codes the first box wins.
  auto found = std::find_if(boxDataArray_.begin(), boxDataArray_.end(),
                            [&](const auto& box) { return box->pushIdentifier() == businessCode; });
  if (found == boxDataArray_.end()) {
    platform::log::info(kDispatchLog, "no box has the business code \"" + businessCode + "\": nothing opened");
    if (ifNotOpened) ifNotOpened();
    return;
  }
  // Copying the shared pointer keeps the box alive even if boxDataArray_ changes while the
  // business opens.
  const auto box = *found;
  if (checkLogin(*box)) {
    gotoBusiness(box->title());
  } else {
    // The caller waits for this login: when the user leaves it, the box will not open.
    pushLogin(box->title(), std::move(ifNotOpened));
  }
}

void HomeViewController::gotoViewOfBoxTitle(const std::string& boxTitle) {
  // The unread count is asked for first, whether or not the title then opens a screen.
  getUnReadMsg();
  gotoBusiness(boxTitle);
}

void HomeViewController::gotoNewBusiness(const std::string& title) {
  // The caller's string may belong to a screen that popToRoot destroys, so the title is copied
  // before the stack is emptied.
  const std::string copy = title;
  // Popping without animation puts the stack back at the home screen before the next push, so Back
  // from the new business leads home.
  if (auto nav = navigationController()) nav->popToRoot(false);
  // The login may have ended while the user paid: a gated business asks for it again.
  auto box = std::find_if(boxDataArray_.begin(), boxDataArray_.end(),
                          [&](const auto& b) { return b->title() == copy; });
  if (box != boxDataArray_.end() && !checkLogin(**box)) {
    pushLogin(copy);
    return;
  }
  gotoBusiness(copy);
}

// --- the special entries ---

void HomeViewController::openLottery() {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
  const User& user = User::currentUser();
  // The session values are handed over before the lottery frame is created. The third joins two
  // fields with a semicolon: user ID "12" and psamNo "34" give "12;34".
  feature<LotteryEntry>()->setLotterySession(
      LotterySessionValues{user.userToken(), user.loginName(), user.userId() + ";" + user.psamNo()});
  auto frame = ScreenRegistry::shared().create(kLotteryRootClass);
  if (!frame) return;
  // Held weakly: the navigation stack owns the frame, and once it is popped and released
  // ticketController_ reads as null.
  ticketController_ = frame;
  push(frame);
}

void HomeViewController::openPublicService(int serviceType) {
  auto screen = ScreenRegistry::shared().create("PublicServiceViewController");
  if (!screen) return;
  // The service type is set before the push, so a screen that refuses it is released without
  // having been shown.
  if (!feature<UtilityBillScreens>()->initPublicService(*screen, serviceType)) {
    platform::log::info(kDispatchLog, "the utility-bill screen takes no service type in this build");
    return;
  }
  push(screen);
}

// goBusTitle_ decides the step: the balance title builds the swipe screen, and anything else, an
// empty string included, goes to the points card. That second path cannot loop, because
// gotoBusiness hands the card's title to openMemberCard.
void HomeViewController::theNextStep() {
  if (!isTitle(goBusTitle_, "BalanceInquiry")) {
    gotoBusiness(HomeDataUtil::title("MemberCard"));
    return;
  }
  isButtonPressing_ = true;
  auto screen = ScreenRegistry::shared().create("BalanceSwiperViewController");
  if (auto* swipe = dynamic_cast<SwipeViewController*>(screen.get())) {
    // lableFrame gives right-aligned 16-point text; the calls below turn this one into a
    // left-aligned 14-point note.
    auto comment = lableFrame(Rect{30, 200, 280, 40}, kBalanceComment);
    comment->setTag(kBalanceCommentTag);
    comment->setFont(platform::ui::Font::system(14));
    comment->setNumberOfLines(0);
    comment->setTextAlignment(platform::ui::TextAlignment::Left);
    comment->setTextColor(platform::ui::Color::black());
    swipe->customizeSwipeViewWithNavTitleAndComment(
        HomeDataUtil::title("BalanceInquiry"), std::nullopt, HomeDataUtil::title("DebitCardInquiryPlace"),
        HomeDataUtil::title("DebitCardInquiryPasswordPlace"), std::nullopt, HomeDataUtil::title("Next"), 0, comment);
    push(screen);
  } else if (screen) {
    platform::log::warning(kDispatchLog, "the balance screen is not a swipe screen: not opened");
  }
  // Reached on each path after the flag is set, also when no screen was created. An early return
  // added above would leave the flag true, and gotoBusiness would ignore later requests.
  isButtonPressing_ = false;
}

void HomeViewController::openMemberCard() {
  // The reader check may answer later. The weak pointer keeps the callback from holding the home
  // screen alive, and nothing opens if it is gone or the reader is not ready.
  const std::weak_ptr<HomeViewController> weak = self();
  swiperValid([weak](bool ready) {
    auto me = weak.lock();
    if (me && ready) me->pushScreen("MemberCardInputViewController");
  });
}

void HomeViewController::openReceivables() {
  auto screen = ScreenRegistry::shared().create("ReceivableInfoViewController");
  if (!screen) return;
  if (!feature<ReceivableScreens>()->setReceivableItem(*screen, HomeDataUtil::title("AA-Receivables"), "258", 0, 1)) {
    platform::log::info(kDispatchLog, "the receivables screen takes no item in this build");
    return;
  }
  push(screen);
}

void HomeViewController::openApplicationsList() {
  auto list = ScreenRegistry::shared().create(HomeDataUtil::kApplicationsListClass);
  if (!list) return;
  if (auto* apps = dynamic_cast<AllControllerTable*>(list.get())) {
    // The list gets both the full set of boxes and the current common page; the edited page comes
    // back through the delegate to reloadTheCommonView.
    apps->setItems(boxDataArray_);
    apps->setExistArray(commonArray_);
    const std::weak_ptr<HomeViewController> weak = self();
    apps->delegate = [weak](const HomeBoxList& page) {
      if (auto me = weak.lock()) me->reloadTheCommonView(page);
    };
  }
  // The list gets a navigation controller of its own and is presented modally, so it does not join
  // the home screen's stack.
  presentModal(platform::ui::NavigationController::create(list), true);
}

std::shared_ptr<platform::ui::Label> HomeViewController::lableFrame(Rect frame, const std::string& title) {
  auto label = platform::ui::Label::create(frame, title);
  label->setBackgroundColor(platform::ui::Color::clear());
  label->setTextAlignment(platform::ui::TextAlignment::Right);
  label->setFont(platform::ui::Font::system(16));
  return label;
}

void HomeViewController::handleUrlForTicket(const std::string& url) {
  const int tab = lotteryTicketTab(url);
  // Holding the old frame strongly keeps its address from being reused, so the comparison below
  // reliably tells a new frame from the old one.
  const auto before = ticketController_.lock();
  gotoFunctionView(kLotteryCode);
  const auto after = ticketController_.lock();
  // The tab is selected only on a frame this call opened. If the login screen came up instead, or
  // no box has the lottery code, ticketController_ is unchanged and an older frame keeps its tab.
  if (after && after != before) feature<LotteryEntry>()->selectLotteryTab(*after, tab);
}

}  // namespace nvx
