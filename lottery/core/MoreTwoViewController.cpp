/*
 * Shows one of five pages on a single controller: help list, personal details, gift of a bet,
 * feedback or about. viewDidLoad takes the page number from _moreViewController and runs one
 * builder, so the views of the other pages stay null and the shared delegate methods must allow
 * for that. Table and picker callbacks tell views apart by address, and ISABOAT separates the
 * about table from the help list. The personal page sends its form in finish() and gets the answer
 * in requestFinishedNew(). Closures on the controls and the request hold the page weakly, so they
 * do not keep it alive.
 */
#include "lottery/core/MoreTwoViewController.h"

#include <algorithm>

#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/JVQMoreViewController.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/TelViewController.h"
#include "core/shell/AppServices.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace nvx::lottery {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

// One line of the help list: the text goes into _array and the icon is looked up by the same row
// number.
struct HelpListRow {
  const char* text;
  const char* icon;
};
// The order matters beyond the display: didSelectRow stores the tapped row number in zero_ for the
// help page, so moving an entry changes the number that stands for it.
constexpr HelpListRow kHelpListRows[] = {
    {"代购", "help_daigou.png"},           {"账户", "help_hemai.png"},      {"充值提款", "help_account_icon.png"},
    {"兑奖", "help_charge.png"},           {"双色球玩法规则", "help_duijiang.png"}, {"大乐透玩法规则", "rule.png"},
    {"3D玩法规则", "rule.png"},           {"排列3玩法规则", "rule.png"},   {"竞足玩法帮助", "rule.png"},
    {"时时彩玩法帮助", "rule.png"},
};

// The lottery partner's own contacts, as its about page shows them.
constexpr const char* kPartnerProduct = "岚峰阁彩票";
constexpr const char* kPartnerCompany = "岚峰阁彩票服务有限公司";
constexpr const char* kPartnerHotline = "400-000-0001";
constexpr const char* kPartnerEmail = "service@example.com";
constexpr const char* kPartnerSite = "www.example.com";
constexpr const char* kPartnerQq = "800000001";
// A table row, not an index into kAboutRows: row 0 is the product title, so row 2 is
// kAboutRows[1], the hotline. It must follow if the entries are reordered.
constexpr int kAboutHotlineRow = 2;
// Shared by the postcode, phone and QQ fields, the low ones on the page. Editing a field with this
// tag moves the page up.
constexpr int kProfileKeyboardFieldTag = 1001;
constexpr int kGiftNumberTag = 1000;
constexpr const char* kGiftFriendName = "好友";
// Differs from the tag above, so editing the address leaves the page where it is.
constexpr int kProfileAddressTag = 1002;

// The refusals of a profile change, by result.
const char* profileRefusal(int result) {
  switch (result) {
    case 2: return "修改失败";
    case 3: return "真实姓名为空";
    case 4: return "身份证为空或不合法";
    case 5: return "资料完整，不允许修改";
    case 6: return "手机号不合法";
    case 7: return "手机号码已存在";
    default: return nullptr;
  }
}

// One about row below the title. Caption and value are joined into a single text, so a row without
// a value uses an empty string and not null.
struct AboutRow {
  const char* caption;
  const char* value;
  const char* icon;
  // Replaces the 17, 12, 20 x 20 frame that MoreTableCell gives its icon.
  Rect iconFrame;
};
constexpr AboutRow kAboutRows[] = {
    {"版本号：1.0.2", "", "small_icon_help.png", {17, 12, 20, 20}},
    {"客服电话：", kPartnerHotline, "jvq_tell.png", {15, 12, 25, 18}},
    {"客服邮箱：", kPartnerEmail, "small_icon_email.png", {15, 12, 25, 18}},
    {"网站：", kPartnerSite, "small_icon_internet.png", {15, 12, 25, 18}},
    {"客服QQ：", kPartnerQq, "qq.png", {14, 12, 22, 20}},
};

// Creates a clear label but does not add it to a view; that is left to the caller. Cells pass an
// empty text and fill it in later.
std::shared_ptr<platform::ui::Label> moreTwoLabel(Rect frame, std::string text, double points, Color colour) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(platform::ui::Font::system(points));
  label->setTextColor(colour);
  label->setBackgroundColor(Color::clear());
  return label;
}

}  // namespace

// Makes the icon and name views empty. cellForRow and aboutCell fill them, and aboutCell also
// moves them for its own layout.
MoreTableCell::MoreTableCell() : TableViewCell(platform::ui::TableViewCellStyle::Value1) {
  imageView_ = platform::ui::ImageView::create(Rect{17, 12, 20, 20});
  contentView()->addSubview(imageView_);
  nameLabel_ = moreTwoLabel(Rect{45, 2, 200, 40}, {}, 14, Color::black());
  nameLabel_->setNumberOfLines(2);
  contentView()->addSubview(nameLabel_);
}

// Lays out two lines, name and number, that end at 50 points, the row height of the gift table.
// The delete button has no action yet: cellForRow attaches it together with the row number.
TelTableCell_ZS::TelTableCell_ZS() : TableViewCell(platform::ui::TableViewCellStyle::Value1) {
  const Color black = Color::black();
  contentView()->addSubview(moreTwoLabel(Rect{40, 5, 50, 20}, Strings::localized("姓名："), 14, black));
  nameLabel2_ = moreTwoLabel(Rect{100, 5, 200, 20}, {}, 14, black);
  contentView()->addSubview(nameLabel2_);
  contentView()->addSubview(moreTwoLabel(Rect{40, 30, 50, 20}, Strings::localized("手机："), 14, black));
  telNumLabel_ = moreTwoLabel(Rect{100, 30, 200, 20}, {}, 14, black);
  contentView()->addSubview(telNumLabel_);
  delBtn_ = platform::ui::Button::create(Rect{240, 12, 50, 25});
  delBtn_->setTitle(Strings::localized("删除"));
  delBtn_->setTitleFont(platform::ui::Font::system(14));
  // If the picture is not found the button keeps only its title and still works.
  if (auto picture = platform::ui::Image::named("denglu.png")) delBtn_->setBackgroundImage(picture->stretchable(5, 3));
  contentView()->addSubview(delBtn_);
}

// Ends what can outlive the page: the request still running, and the loading view, which finish()
// puts in the app's window and not in this page's view.
MoreTwoViewController::~MoreTwoViewController() {
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

// The page number is read once, here, so _moreViewController must be set before the view loads.
// Without it the page falls back to 0, the help list.
void MoreTwoViewController::viewDidLoad() {
  DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_11"));
  // Cleared before the builders run; buildAbout alone sets it again. The table callbacks read it
  // to choose between help and about rows.
  ISABOAT = false;
  auto root = view();
  addLotteryBackground(*root);
  // A strong reference here would form a ring: the page holds its view, the view its button, and
  // the button the closure.
  const std::weak_ptr<MoreTwoViewController> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->backToNVX();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

  page_ = _moreViewController ? _moreViewController->zero() : 0;
  switch (page_) {
    case 0: buildHelpList(); break;
    case 1: buildPersonalInfo(); break;
    case 2:
      initData_ZS();
      initView_ZS();
      break;
    case 3: buildFeedback(); break;
    case 4: buildAbout(); break;
    default: break;   // nothing more for a page this screen does not have
  }
}

void MoreTwoViewController::buildHelpList() {
  setTitle(Strings::localized("帮助"));
  for (const auto& row : kHelpListRows) _array.push_back(Strings::localized(row.text));
  // The table is 88 points taller on a tall screen.
  _tableView = platform::ui::TableView::create(Rect{0, 0, 320, isTallScreen() ? 458.0 : 370.0},
                                               platform::ui::TableViewStyle::Grouped);
  _tableView->setBackgroundColor(Color::clear());
  // Cleared along with the colour so that the background added in viewDidLoad can show behind the
  // rows.
  _tableView->setBackgroundView(nullptr);
  _tableView->setDataSource(platform::weakSelf(this));
  _tableView->setDelegate(platform::weakSelf(this));
  view()->addSubview(_tableView);
}

// Keeps the first UTF-16 unit and adds two stars whatever the length: a name of two or of four
// characters shows as one character and "**", so the length is not given away.
std::string MoreTwoViewController::maskedName(const std::string& name) {
  return platform::u16substr(name, 0, 1) + "**";
}

// Hides the last four characters: 18 characters show the first 14 and then "****". With four or
// fewer nothing of the number is shown, and the test also keeps length - 4 from wrapping round, as
// size_t has no negative values.
std::string MoreTwoViewController::maskedPersonID(const std::string& id) {
  const size_t length = platform::u16len(id);
  return (length > 4 ? platform::u16substr(id, 0, length - 4) : std::string()) + "****";
}

// Adds the field to the page and makes this controller its delegate, so the tag decides how
// didBeginEditing and didEndEditing treat it.
std::shared_ptr<platform::ui::TextField> MoreTwoViewController::profileField(double y, int tag) {
  auto field = platform::ui::TextField::create(Rect{80, y, 220, 25});
  field->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
  field->setTag(tag);
  field->setDelegate(platform::weakSelf(this));
  view()->addSubview(field);
  return field;
}

// Details the session already has are shown as labels, the name and ID number masked; missing ones
// get an input field. For each pair just one of label and field is created, and finish() uses that
// to decide where to read the value.
void MoreTwoViewController::buildPersonalInfo() {
  setTitle(Strings::localized("设置个人信息"));
  const std::weak_ptr<MoreTwoViewController> weak = platform::weakSelf(this);
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle(
      Strings::localized("完成"), platform::ui::BarButtonItemStyle::Bordered, [weak](platform::ui::BarButtonItem&) {
        if (auto self = weak.lock()) self->finish();
      }));
  auto root = view();
  const Color black = Color::black();
  // The frame can be left out: its width is then 0 and the standard place, 65 wide at x 10, is
  // used. The sex caption passes its own narrower frame.
  auto caption = [&](double y, const char* text, Rect frame = {}) {
    auto label = moreTwoLabel(frame.width > 0 ? frame : Rect{10, y, 65, 20}, Strings::localized(text), 15, black);
    label->setTextAlignment(platform::ui::TextAlignment::Right);
    root->addSubview(label);
  };
  auto value = [&](double y, std::string text) {
    auto label = moreTwoLabel(Rect{80, y, 220, 20}, std::move(text), 15, black);
    root->addSubview(label);
    return label;
  };
  auto& session = StaticVariable::shared();
  caption(20, "用户名");
  if (session.userName()) {
    label1 = value(20, *session.userName());
  } else {
    profileField(20, 0);   // shown in its place; its text is not sent
  }
  caption(55, "真实姓名");
  // A missing and an empty name are treated alike, so both lead to an input field.
  const std::string trueName = session.trueName().value_or("");
  if (trueName.empty()) labelTrueText = profileField(55, 0);
  else labelTrue1 = value(55, maskedName(trueName));
  caption(90, "身份证号");
  const std::string personID = session.personID().value_or("");
  if (personID.empty()) labelIDText = profileField(90, 0);
  else labelID1 = value(90, maskedPersonID(personID));

  caption(125, "性别", Rect{35, 125, 35, 20});
  struct SexChoice {
    double x;
    const char* text;
    Rect label;
  } choices[] = {{100, "保密", {120, 125, 35, 20}}, {175, "男", {195, 125, 15, 20}}, {240, "女", {260, 125, 15, 20}}};
  // The loop index is the code that is sent: 0 for 保密, 1 for 男, 2 for 女. It is also the index in
  // sexButtons_, so the order of choices must not change.
  for (int code = 0; code < 3; ++code) {
    auto button = platform::ui::Button::create(Rect{choices[code].x, 125, 18, 18});
    button->setBackgroundImage(platform::ui::Image::named("remember.png"));
    button->setBackgroundImage(platform::ui::Image::named("rememberBtn.png"), platform::ui::ControlState::Selected);
    button->setTag(2000 + code);
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, code](platform::ui::Control&) {
      if (auto self = weak.lock()) self->chooseSex(code);
    });
    root->addSubview(button);
    root->addSubview(moreTwoLabel(choices[code].label, Strings::localized(choices[code].text), 15, black));
    sexButtons_.push_back(button);
  }
  // A stored sex is shown and cannot be changed here.
  const std::string stored = session.sexName().value_or("");
  // Only these three texts count as a stored choice; with anything else the buttons stay open. "2"
  // gives sexInt_ 2, which selects and enables the third button and disables the other two.
  if (stored == "0" || stored == "1" || stored == "2") {
    sexInt_ = stored[0] - '0';
    for (int code = 0; code < 3; ++code) {
      sexButtons_[code]->setSelected(code == sexInt_);
      sexButtons_[code]->setEnabled(code == sexInt_);
    }
  }
  caption(160, "通讯地址");
  tongText = profileField(160, kProfileAddressTag);
  caption(195, "邮编");
  youBText = profileField(195, kProfileKeyboardFieldTag);
  caption(235, "联系电话");
  numText = profileField(235, kProfileKeyboardFieldTag);
  numText->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  caption(270, "QQ 电话");
  qqText = profileField(270, kProfileKeyboardFieldTag);
  qqText->setKeyboardType(platform::ui::KeyboardType::NumberPad);
}

// Acts as a radio group: one button is selected and the others are cleared. A disabled button is
// refused here too, so a stored choice stays even if this is called directly.
void MoreTwoViewController::chooseSex(int code) {
  if (code < 0 || code >= static_cast<int>(sexButtons_.size()) || !sexButtons_[code]->isEnabled()) return;
  sexInt_ = code;
  for (int other = 0; other < static_cast<int>(sexButtons_.size()); ++other) sexButtons_[other]->setSelected(other == code);
}

// Raises the page for the three low fields, which the keyboard would otherwise cover. It comes
// down again in shouldReturn.
void MoreTwoViewController::didBeginEditing(platform::ui::TextField& field) {
  if (field.tag() != kProfileKeyboardFieldTag) return;
  field.setPlaceholder("");
  placePage(true);
}

void MoreTwoViewController::didEndEditing(platform::ui::TextField& field) {
  if (field.tag() == kProfileKeyboardFieldTag && field.text().empty()) {
    const std::string name = StaticVariable::shared().trueName().value_or("");
    field.setPlaceholder(name.empty() ? std::string() : maskedName(name));
  }
}

// Works from the frame remembered on the first call and not from the current one. Going from one
// low field to the next therefore leaves the page 120 points up instead of adding another 120.
void MoreTwoViewController::placePage(bool raised) {
  if (!restingFrame_) restingFrame_ = view()->frame();
  Rect frame = *restingFrame_;
  if (raised) frame = Rect{frame.x, frame.y - 120, 320, 460};
  view()->setFrame(frame);
}

// Serves the fields of the personal page and of the gift page. On the gift page qqText was never
// made, hence the test.
std::optional<bool> MoreTwoViewController::shouldReturn(platform::ui::TextField& field) {
  placePage(false);
  if (qqText) qqText->resignFirstResponder();
  field.resignFirstResponder();
  return true;
}

// A line break ends the editing instead of only adding a line: the page goes back to its resting
// place and the keyboard is dismissed. Other text passes straight through.
std::optional<bool> MoreTwoViewController::shouldChangeText(platform::ui::TextView& textView, platform::Range16,
                                                            const std::string& replacement) {
  if (replacement.find('\n') != std::string::npos) {
    placePage(false);
    textView.resignFirstResponder();
  }
  return true;
}

void MoreTwoViewController::finish() {
  // A request is still running, so a second tap on the button is ignored and the form is not sent
  // twice. requestFinishedNew clears stub_ and so allows the next attempt.
  if (stub_) return;
  auto& session = StaticVariable::shared();
  LotteryOperations::Profile profile;
  profile.uid = session.uid();
  const std::string trueName = session.trueName().value_or("");
  const std::string personID = session.personID().value_or("");
  // A stored name goes out in full, not as the masked text on the label. Only without one is the
  // field read, and it exists in just that case; the ID number follows the same rule.
  profile.trueName = !trueName.empty() ? trueName : labelTrueText ? labelTrueText->text() : std::string();
  profile.personID = !personID.empty() ? personID : labelIDText ? labelIDText->text() : std::string();
  // These four fields are used without a null test because buildPersonalInfo creates them, and
  // finish() is called from the button which that builder adds.
  profile.phone = numText->text();
  profile.sex = sexInt_;
  profile.address = tongText->text();
  profile.postcode = youBText->text();
  profile.qq = qqText->text();
  // The loading view is only an extra: without a window the request is sent all the same. One left
  // from before is removed first, so two do not lie on top of each other.
  if (auto window = AppServices::current().window()) {
    if (loadingView_) loadingView_->removeView();
    loadingView_ = LoadingView::loadingViewInView(*window, "提交中...");
  }
  const std::weak_ptr<MoreTwoViewController> weak = platform::weakSelf(this);
  // Keeping the returned handle serves two purposes: it marks the request as running, and it lets
  // the destructor cancel it.
  stub_ = LotteryOperations::personalInfo(profile, [weak](Reply<LotteryProfileResult> reply) {
    if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply));
  });
}

// Clears the request and the loading view first, so that each path below leaves the form ready to
// be sent again. Then it tells apart a failed request, a refusal by result code, and success.
void MoreTwoViewController::requestFinishedNew(Reply<LotteryProfileResult> reply) {
  // A cancelled request raises no alert and leaves stub_ as it is.
  if (reply.wasCancelled()) return;
  stub_.reset();
  if (loadingView_) {
    loadingView_->removeView();
    loadingView_.reset();
  }
  const std::weak_ptr<platform::ui::AlertViewDelegate> delegate = platform::weakSelf(this);
  if (!reply.isOk()) {
    // Two failures get different texts: the request was refused, or, for any other error, the
    // timeout text. Tag 0 marks an alert that is only to be read.
    showLotteryAlert(reply.isRefused() ? LotteryOperations::kRefusedText : LotteryOperations::kTimeoutText, 0, delegate);
    return;
  }
  const auto& result = reply.data();
  // Refusals return here, so a uid that comes with one is not stored.
  if (const char* refusal = profileRefusal(result.result)) {
    showLotteryAlert(refusal, 0, delegate);
    return;
  }
  // The tag is what alertViewClickedButtonAtIndex looks for: the page closes once this alert is
  // answered, not when the reply arrives.
  if (result.result == 1) showLotteryAlert("修改成功", kPageDoneAlertTag, delegate);
  if (result.uid) StaticVariable::shared().setUid(result.uid);
}

// The first three digits a gift number may have. The list is built on the first call and shared
// from then on. A prefix that is not in it, such as 154, is refused while typing.
const std::vector<std::string>& MoreTwoViewController::telFormat() {
  static const std::vector<std::string> prefixes = {
      "130", "131", "132", "133", "134", "135", "136", "137", "138", "139", "145", "147", "150", "151", "152",
      "153", "155", "156", "157", "158", "159", "180", "181", "182", "183", "184", "185", "186", "187", "188", "189"};
  return prefixes;
}

// Fills the picker lists before initView_ZS makes the pickers, which ask for their rows through
// this controller. The chosen rows start at 0, matching the first entries.
void MoreTwoViewController::initData_ZS() {
  czArray = {Strings::localized("双色球"), Strings::localized("大乐透"), Strings::localized("福彩3D")};
  zsArray = {"1", "2", "5", "10"};
  czPickerRow = 0;
  zsPickerRow = 0;
}

void MoreTwoViewController::initView_ZS() {
  setTitle(Strings::localized("送TA一注"));
  // The scroll view takes the height of the page, while its content is 460 high, so that the
  // button, which ends at 404, can be reached on a short screen.
  _scrollView = platform::ui::ScrollView::create(Rect{0, 0, 320, view()->frame().height});
  _scrollView->setContentSize({320, 460});
  view()->addSubview(_scrollView);
  const Color black = Color::black();
  _scrollView->addSubview(moreTwoLabel(Rect{10, 15, 90, 30}, Strings::localized("好友手机号："), 14, black));
  telTF_ = platform::ui::TextField::create(Rect{100, 15, 140, 30});
  telTF_->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
  telTF_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  telTF_->setPlaceholder(Strings::localized("请输入手机号码"));
  telTF_->setTag(kGiftNumberTag);
  telTF_->setDelegate(platform::weakSelf(this));
  _scrollView->addSubview(telTF_);
  const std::weak_ptr<MoreTwoViewController> weak = platform::weakSelf(this);
  auto contacts = JVQButtonCreater::barButtonWithText(Strings::localized("通讯录"));
  // Keeps the width the button was created with, since that depends on its text, and sets only the
  // place and the height.
  contacts->setFrame(Rect{250, 15, contacts->frame().width, 30});
  contacts->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->openContacts();
  });
  _scrollView->addSubview(contacts);

  _scrollView->addSubview(moreTwoLabel(Rect{10, 55, 145, 20}, Strings::localized("彩种"), 14, black));
  _scrollView->addSubview(moreTwoLabel(Rect{165, 55, 145, 20}, Strings::localized("注数"), 14, black));
  czPickerView = platform::ui::PickerView::create(Rect{10, 75, 145, 120});
  zsPickerView = platform::ui::PickerView::create(Rect{165, 75, 145, 120});
  for (const auto& picker : {czPickerView, zsPickerView}) {
    picker->setDataSource(platform::weakSelf(this));
    picker->setDelegate(platform::weakSelf(this));
    _scrollView->addSubview(picker);
  }

  // Sits between the pickers, which end at 195, and the gift button at 360. It shows
  // selectedNameArray and selectedTelArray, which have to be reloaded by hand after a change.
  telTableView_ = platform::ui::TableView::create(Rect{0, 200, 320, 150});
  telTableView_->setBackgroundColor(Color::clear());
  telTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  telTableView_->setRowHeight(50);
  telTableView_->setDataSource(platform::weakSelf(this));
  telTableView_->setDelegate(platform::weakSelf(this));
  _scrollView->addSubview(telTableView_);

  auto giveButton = JVQButtonCreater::bigButtonWithText(Strings::localized("赠送"));
  giveButton->setFrame(Rect{9, 360, 302, 44});
  giveButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->give();
  });
  _scrollView->addSubview(giveButton);
}

// Checks the friend's number while it is typed and moves a complete one to the list. Answering
// false keeps the platform from making the change itself, which is needed wherever this code has
// already emptied the field. Fields other than the number get no answer here.
std::optional<bool> MoreTwoViewController::shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                                                  const std::string& replacement) {
  if (&field != telTF_.get()) return std::nullopt;
  // The line break is let through beside the digits, so that the return key does not raise the
  // alert.
  if (replacement.find_first_not_of("0123456789\n") != std::string::npos) {
    platform::ui::AlertView::create(Strings::localized("提示"), Strings::localized("请输入数字"), std::nullopt,
                                    {Strings::localized("确定")})
        ->show();
    return false;
  }
  const std::string typed = field.text() + replacement;
  // Location 2 is the third digit, the first moment a prefix can be judged. With "13" in the
  // field, "8" gives "138", which is in the list; "12" and "9" give "129", which is not, and the
  // field is emptied.
  if (range.location == 2 && std::find(telFormat().begin(), telFormat().end(), typed) == telFormat().end()) {
    platform::ui::AlertView::create(Strings::localized("提示"), Strings::localized("您输入的手机号格式有误，请重新输入"),
                                    std::nullopt, {Strings::localized("确定")})
        ->show();
    field.setText("");
    return false;
  }
  // Location 10 is the eleventh digit. With ten digits in the field the new one completes the
  // number, which goes into the list under the general name for a friend. Returning false then
  // keeps that last digit out of the emptied field.
  if (range.location >= 10) {
    selectedTelArray.push_back(typed);
    selectedNameArray.push_back(Strings::localized(kGiftFriendName));
    telTableView_->reloadData();
    field.setText("");
    showLotteryAlert("已添加一位联系人");
    return false;
  }
  return true;
}

// Name and number of one friend share an index, so both lists lose the same row. The reload is
// needed because the delete buttons carry their row as a tag: after row 0 is removed, the former
// row 1 has to be made again with tag 0.
void MoreTwoViewController::deleteCell(int row) {
  if (row < 0 || static_cast<size_t>(row) >= selectedNameArray.size()) return;
  selectedNameArray.erase(selectedNameArray.begin() + row);
  selectedTelArray.erase(selectedTelArray.begin() + row);
  telTableView_->reloadData();
}

// Empties both lists together, which keeps their indexes matched. The views are tested because
// they exist only once the gift page has been built.
void MoreTwoViewController::cleanData() {
  selectedNameArray.clear();
  selectedTelArray.clear();
  if (telTF_) telTF_->setText("");
  if (telTableView_) telTableView_->reloadData();
}

void MoreTwoViewController::openContacts() {
  auto contacts = TelViewController::create();
  // The contact list gets this page, so that it can reach it while it is shown on top.
  contacts->setMoreTwoViewController(platform::sharedSelf(this));
  presentModal(lotteryNavigation(contacts), true);
}

void MoreTwoViewController::give() { showLotteryAlert(kNotOpenText); }

int MoreTwoViewController::numberOfRows(platform::ui::PickerView& picker, int) {
  // Two pickers share this controller. One that is not the lottery picker is taken to be the
  // picker for the number of bets.
  return static_cast<int>(&picker == czPickerView.get() ? czArray.size() : zsArray.size());
}

std::optional<std::string> MoreTwoViewController::titleForRow(platform::ui::PickerView& picker, int row, int) {
  const auto& rows = &picker == czPickerView.get() ? czArray : zsArray;
  // A row outside the list gives no title instead of reading past the end.
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return std::nullopt;
  return rows[static_cast<size_t>(row)];
}

// Notes the choice in the row variable that belongs to the picker; both are indexes into czArray
// and zsArray.
void MoreTwoViewController::didSelectRow(platform::ui::PickerView& picker, int row, int) {
  (&picker == czPickerView.get() ? czPickerRow : zsPickerRow) = row;
}

// The text view made here is also the sign by which viewDidAppear knows the feedback page, as the
// other pages leave questionInput_ null.
void MoreTwoViewController::buildFeedback() {
  setTitle(Strings::localized("问题反馈"));
  // Which message carries feedback is not agreed with the lottery server: the page sends nothing
  // it would have to make up, and says so.
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle(
      Strings::localized("提交"), platform::ui::BarButtonItemStyle::Plain, [](platform::ui::BarButtonItem&) {
        showLotteryAlert(kNotOpenText);
      }));
  questionInput_ = platform::ui::TextView::create(Rect{0, 0, 320, 480});
  questionInput_->setDelegate(platform::weakSelf(this));
  view()->addSubview(questionInput_);
}

void MoreTwoViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // The feedback page opens with its keyboard up (a view takes the keyboard once it is on screen).
  if (questionInput_ && !questionInput_->isFirstResponder()) questionInput_->becomeFirstResponder();
}

void MoreTwoViewController::buildAbout() {
  setTitle(Strings::localized("关于"));
  // Has to be set before the table asks for rows, or cellForRow would make help cells with their
  // icons and arrows.
  ISABOAT = true;
  // The title takes index 0, which moves the entries of kAboutRows down by one; aboutCell takes
  // that one off again.
  _array.push_back(std::string(kPartnerProduct) + "iOS版");
  for (const auto& row : kAboutRows) _array.push_back(Strings::localized(row.caption) + row.value);
  _tableView = platform::ui::TableView::create(Rect{0, 0, 320, 270}, platform::ui::TableViewStyle::Grouped);
  _tableView->setBackgroundColor(Color::clear());
  _tableView->setDataSource(platform::weakSelf(this));
  _tableView->setDelegate(platform::weakSelf(this));
  view()->addSubview(_tableView);

  // A button is used here as a box for the notice. It has no action, and the same picture for both
  // states keeps it from changing when it is touched.
  auto notice = platform::ui::Button::create(Rect{10, 270, 300, 85});
  if (auto box = platform::ui::Image::named("Buy0.png")) {
    notice->setBackgroundImage(box->stretchable(10, 10));
    notice->setBackgroundImage(box->stretchable(10, 10), platform::ui::ControlState::Highlighted);
  }
  auto remind = platform::ui::ImageView::create(platform::ui::Image::named("remind.png"));
  remind->setFrame(Rect{10, 10, 20, 20});
  notice->addSubview(remind);
  notice->addSubview(moreTwoLabel(Rect{35, 10, 80, 20}, Strings::localized("申明"), 12, Color::rgb255(38, 117, 36)));
  auto text = moreTwoLabel(Rect{10, 30, 280, 50},
                           Strings::localized("岚峰阁客户端在用户使用过程中不收取任何费用,产生的流量费由运营商收取,"
                                              "建议选择适当的流量套餐或WIFI网络,以减少上网费用。"),
                           12, Color::gray(0.4));
  // Zero sets no limit, so the notice may wrap to as many lines as fit in its 50 points.
  text->setNumberOfLines(0);
  notice->addSubview(text);
  view()->addSubview(notice);
}

int MoreTwoViewController::numberOfRows(platform::ui::TableView& table, int) {
  // telTableView_ is null except on the gift page, so on the help and about pages the comparison
  // fails and _array is counted.
  return static_cast<int>(&table == telTableView_.get() ? selectedNameArray.size() : _array.size());
}

// Makes the cell for one of three tables: gift numbers, about, or help. The texts are read with
// at(), which throws for a row beyond the list instead of reading past it.
std::shared_ptr<platform::ui::TableViewCell> MoreTwoViewController::cellForRow(platform::ui::TableView& table,
                                                                              platform::ui::IndexPath path) {
  if (&table == telTableView_.get()) {
    auto cell = std::make_shared<TelTableCell_ZS>();
    const auto row = static_cast<size_t>(path.row);
    cell->nameLabel2()->setText(selectedNameArray.at(row));
    cell->telNumLabel()->setText(selectedTelArray.at(row));
    // The tag takes the row to deleteCell. It is right only until the list changes, which is why
    // deleteCell reloads the table.
    cell->delBtn()->setTag(path.row);
    const std::weak_ptr<MoreTwoViewController> weak = platform::weakSelf(this);
    cell->delBtn()->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& button) {
      if (auto self = weak.lock()) self->deleteCell(button.tag());
    });
    return cell;
  }
  if (ISABOAT) return aboutCell(path.row);
  // Rows are never reused: each is made for its place.
  auto cell = MoreTableCell::create();
  const auto index = static_cast<size_t>(path.row);
  cell->nameLabel()->setText(_array.at(index));
  // _array was filled from kHelpListRows in order, so text and icon belong together. The remainder
  // keeps the index inside the table of icons.
  cell->iconView()->setImage(platform::ui::Image::named(kHelpListRows[index % std::size(kHelpListRows)].icon));
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

// Row 0 is a heading without an icon: the product name at 20 points and the company line below it,
// ending at 73, inside the 80 that heightForRow gives. The rows after it show an icon and a text,
// and only the hotline row gets an arrow, as only it reacts to a tap.
std::shared_ptr<platform::ui::TableViewCell> MoreTwoViewController::aboutCell(int row) {
  auto cell = MoreTableCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->nameLabel()->setText(_array.at(static_cast<size_t>(row)));
  if (row == 0) {
    cell->iconView()->setHidden(true);
    cell->nameLabel()->setFrame(Rect{0, 18, 320, 30});
    cell->nameLabel()->setFont(platform::ui::Font::system(20));
    cell->nameLabel()->setTextAlignment(platform::ui::TextAlignment::Center);
    auto company = moreTwoLabel(Rect{1, 58, 320, 15}, std::string("©") + kPartnerCompany, 12, Color::black());
    company->setTextAlignment(platform::ui::TextAlignment::Center);
    cell->contentView()->addSubview(company);
    return cell;
  }
  // Takes off the title row: row 1 reads kAboutRows[0] and row 5 reads kAboutRows[4].
  const auto& about = kAboutRows[static_cast<size_t>(row - 1) % std::size(kAboutRows)];
  cell->iconView()->setImage(platform::ui::Image::named(about.icon));
  cell->iconView()->setFrame(about.iconFrame);
  if (row == kAboutHotlineRow) cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

// The gift rows are 50 high, as the table's own row height says, and the about title is 80 to hold
// its two lines.
std::optional<double> MoreTwoViewController::heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  if (&table == telTableView_.get()) return 50;
  return ISABOAT && path.row == 0 ? 80 : kRowHeight;
}

// Gift rows do nothing when tapped, and on the about page only the hotline row does. A help row
// opens its help page.
void MoreTwoViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  if (&table == telTableView_.get()) return;
  if (ISABOAT) {
    if (path.row == kAboutHotlineRow) showLotteryHotlineSheet(platform::weakSelf(this));
    return;
  }
  table.deselectRow(path, true);
  // Stored before the help page is handed this controller, in the way this page reads its own
  // number from _moreViewController through zero().
  zero_ = path.row;
  auto help = HelpsView::create();
  help->set_moreViewController(platform::sharedSelf(this));
  // Without a navigation controller nothing is pushed and the new help page is dropped.
  if (auto navigation = navigationController()) navigation->push(help, true);
}

// Answers the sheet that the hotline row opens: the first button places the call, and any other
// index leaves things as they are.
void MoreTwoViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, int index) {
  if (index == 0) callLotteryHotline();
}

// Closes the page after a successful change. The refusal and failure alerts come here too, but
// with tag 0, so the user stays on the form and can correct it.
void MoreTwoViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int) {
  if (alert.tag() != kPageDoneAlertTag) return;
  if (auto navigation = navigationController()) navigation->pop(true);
}

void MoreTwoViewController::backToNVX() { backToHost(true); }

}  // namespace nvx::lottery
