/*
 * Fills a scroll view with two fixed tables and turns a row tap into a pushed screen, a logout, an
 * opened URL or a call on a MoreViewController held for its logic. Login state is read from User
 * when the tap comes. If a login is needed first, pushLogin gives the login screen a box title,
 * and gotoViewOfBoxTitle later uses that title to pick the screen the user was heading for. The
 * title array and the login label hold copies of the login state, so they are refreshed after it
 * changes.
 */
#include "home/MoreView.h"

#include "app/ui/ColorExt.h"
#include "app/ui/DownloadServerConfig.h"
#include "app/ui/HudExt.h"
#include "app/ui/NVXBaseProtocolViewController.h"
#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "core/shell/ServiceUpgrade.h"
#include "core/shell/ScreenRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace nvx {

namespace ui = platform::ui;
using ui::Rect;

namespace {

// Scrolling is off because the tables sit inside scroll_, which does the scrolling. A table
// therefore has to be given a frame tall enough for its rows.
std::shared_ptr<ui::TableView> plainTable(Rect frame) {
  auto table = ui::TableView::create(frame, ui::TableViewStyle::Plain);
  table->setScrollEnabled(false);
  table->setBackgroundColor(ui::Color::white());
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  table->setSeparatorColor(ColorExt::colorFromHexRGB("ECF0F1"));
  return table;
}

// A null screen or an absent navigation controller makes this a quiet no-op, so pushNamed can hand
// over the registry's result unchecked.
void push(const std::shared_ptr<ui::ViewController>& screen) {
  if (!screen) return;
  if (auto nav = AppServices::current().navigationController()) nav->push(screen, true);
}

void pushNamed(const std::string& className) { push(ScreenRegistry::shared().create(className)); }

}  // namespace

// Use this rather than the bare constructor, which leaves the tables, label and controller null.
// The wiring also needs a shared_ptr to the view, which does not exist yet while a constructor
// runs.
std::shared_ptr<MoreView> MoreView::initWithFrame(Rect frame) {
  auto view = std::make_shared<MoreView>(frame);
  view->setBackgroundColor(ui::Color::clear());
  const double H = ui::Screen::bounds().height;
  view->scroll_ = ui::ScrollView::create(Rect{0, 0, 320, H - 20});
  view->scroll_->setContentSize(ui::Size{320, 500});
  view->scroll_->setShowsHorizontalScrollIndicator(false);
  view->addSubview(view->scroll_);
  // The frames are the row counts times the heights from heightForRow: 3 x 44 = 132 and 6 x 40 =
  // 240. The first table ends at 48 + 132 = 180, which leaves a gap of 16 before the second.
  // Adding a row means changing the frame, numberOfRows and the title array together.
  view->firstTable_ = plainTable(Rect{10, 48, 300, 132});
  view->secondTable_ = plainTable(Rect{10, 196, 300, 240});
  for (const auto& table : {view->firstTable_, view->secondTable_}) {
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(view));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(view));
    view->scroll_->addSubview(table);
  }
  // One label is kept for the view's whole life, so a login or logout can change the text of row 0
  // without reloading the table.
  view->loginNamelb_ = ui::Label::create(Rect{170, 8, 100, 25});
  view->loginNamelb_->setTextAlignment(ui::TextAlignment::Right);
  view->moreCtrl_ = MoreViewController::create();
  view->setTitleArray();
  view->resetLoginNameLb();
  return view;
}

// imageArray_ and titleArray_ run in parallel and must keep equal lengths, as cellForRow checks
// the row against titleArray_ alone before indexing both. Entry 0 follows the login state but is
// not drawn, because row 0 shows loginNamelb_ instead.
void MoreView::setTitleArray() {
  imageArray_ = {"login.png", "password_management.png", "personal_settings.png"};
  titleArray_ = {User::currentUser().isLogined() ? kLogout : kLogin, "密码管理", "用户信息"};
  title2Array_ = {kHelpTitle, "意见反馈", "申请更多服务", "检查更新", "关注诺维萨", "关于我们"};
}

void MoreView::resetLoginNameLb() {
  const User& user = User::currentUser();
  loginNamelb_->setText(user.isLogined() ? user.loginName() : kLogin);
}

// --- tables ---

int MoreView::numberOfRows(ui::TableView& table, int) { return &table == firstTable_.get() ? 3 : 6; }

std::optional<double> MoreView::heightForRow(ui::TableView& table, ui::IndexPath) {
  return &table == firstTable_.get() ? 44 : 40;
}

std::shared_ptr<ui::TableViewCell> MoreView::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = ui::TableViewCell::create();
  cell->setBackgroundColor(ui::Color::white());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  auto text = cell->textLabel();
  text->setTextAlignment(ui::TextAlignment::Left);
  text->setFont(ui::Font::system(16));
  // A negative row becomes a huge size_t here, so the size checks below reject it as well as a row
  // past the end.
  const auto row = static_cast<size_t>(path.row);
  if (&table == secondTable_.get()) {
    if (row < title2Array_.size()) text->setText(title2Array_[row]);
    return cell;
  }
  if (row >= titleArray_.size()) return cell;
  auto icon = ui::ImageView::create(ui::Image::named(imageArray_[row]));
  icon->setFrame(Rect{10, 10, 24, 24});
  cell->contentView()->addSubview(icon);
  if (row == 0) {
    cell->contentView()->addSubview(loginNamelb_);
  } else {
    auto label = ui::Label::create(Rect{170, 8, 100, 25}, titleArray_[row]);
    label->setTextAlignment(ui::TextAlignment::Right);
    cell->contentView()->addSubview(label);
  }
  if (row == 2) cell->setBackgroundView(ui::View::create(Rect{0, 0, 300, 32}));
  return cell;
}

// The case numbers follow the order of the entries in setTitleArray, so reordering titles means
// reordering the cases too.
void MoreView::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  if (&table == firstTable_.get()) {
    switch (path.row) {
      case 0:
        if (User::currentUser().isLogined()) {
          handleLogout();
        } else {
          pushLogin(kLoginOutTitle);
        }
        break;
      case 1: handlePasswordManage(); break;
      case 2: handleUserProfile(); break;
      default: break;
    }
  } else {
    switch (path.row) {
      case 0: help(); break;
      case 1: handleFeedBack(); break;
      case 2: applayMoreServer(); break;
      case 3: handleUpdateClient(); break;
      case 4: handlePresentMap(); break;
      case 5: handleAboutUs(); break;
      default: break;
    }
  }
  table.deselectRow(path, true);
}

// --- actions ---

void MoreView::pushLogin(const std::string& boxTitle) {
  auto login = LoginScreen::create();
  // The box title and delegate are what let the login lead back to gotoViewOfBoxTitle. A screen of
  // another type is still pushed, but without that way back.
  if (auto* configurable = dynamic_cast<LoginScreen*>(login.get())) {
    configurable->setBoxTitle(boxTitle);
    configurable->setDelegate(std::static_pointer_cast<LoginViewControllerDelegate>(self()));
  }
  push(login);
}

// outOfLogin comes before setTitleArray, which reads the login state; in the opposite order entry
// 0 would still say kLogout.
void MoreView::handleLogout() {
  if (!User::currentUser().isLogined()) return;
  User::currentUser().outOfLogin();
  HudExt::prompt(kLoggedOutPrompt);
  if (auto nav = AppServices::current().navigationController()) nav->popToRoot(true);
  loginNamelb_->setText(kLogin);
  setTitleArray();
  // The callback is optional, and calling an empty std::function would throw.
  if (walletRebuild) walletRebuild();
}

void MoreView::handlePasswordManage() {
  if (User::currentUser().isLogined()) return pushNamed("PasswordManageViewController");
  pushLogin(kPasswordTitle);
}

void MoreView::handleUserProfile() {
  if (User::currentUser().isLogined()) return pushNamed("UserInfomationViewController");
  pushLogin(kUserInfoTitle);
}

void MoreView::help() {
  auto page = NVXBaseProtocolViewController::create();
  page->setTitle(kHelpTitle);
  page->setRemoteUrl(DownloadServerConfig::current().securePageUrl(kHelpPath));
  push(page);
}

void MoreView::handleFeedBack() { pushNamed("FeedBackViewController"); }

void MoreView::applayMoreServer() { feature<ServiceUpgrade>()->gotoWhiteList(); }

// The check answers later and reaches the controller through a weak reference, so this view's hold
// on moreCtrl_ matters while the reply is pending.
void MoreView::handleUpdateClient() { moreCtrl_->handleUpdateClient(); }

void MoreView::handlePresentMap() {
  if (!ui::Application::shared().openURL(kMakerPage)) platform::log::info("more", "the maker's page could not be opened");
}

void MoreView::handleAboutUs() { pushNamed("AboutUsViewController"); }

void MoreView::handleModifyPassword() {
  if (User::currentUser().isLogined()) return pushNamed("ModifyPasswordViewController");
  push(LoginScreen::create());
}

void MoreView::handleStartNuvexaSwiper() { moreCtrl_->handleStartNuvexaSwiper(); }

// Treats the login as done: the label takes loginName() without asking isLogined(). The refresh
// comes before the title tests so that each early return leaves the row up to date.
void MoreView::gotoViewOfBoxTitle(const std::string& boxTitle) {
  if (moreDelegate) moreDelegate();
  loginNamelb_->setText(User::currentUser().loginName());
  setTitleArray();
  if (boxTitle == kPasswordTitle) return pushNamed("PasswordManageViewController");
  if (boxTitle == kUserInfoTitle) return pushNamed("UserInfomationViewController");
  // This login came from row 0 itself, so there is no further screen to open. Titles unknown to
  // this view go on to the controller, which compares them with its own localized ones.
  if (boxTitle == kLoginOutTitle) return;
  moreCtrl_->gotoViewOfBoxTitle(boxTitle);
}

}  // namespace nvx
