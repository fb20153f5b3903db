/*
 * Loads a user's name, identity number, e-mail and two card photos, shows them masked or editable
 * by their check state, and sends corrections back. Control runs from viewDidLoad to the profile
 * query, whose reply fills the fields, sets the state and then fetches the photos. A save ends the
 * editing, runs the checks, updates the text data and, only if that is accepted, uploads the
 * photos. What the server sent, what will be sent and what the fields show are kept apart, as the
 * fields may be masked. Hooks such as say and setSaveButton let UserInfoView's form change the
 * surroundings but keep this flow.
 */
#include "account/UserInfomationViewController.h"

#include <algorithm>

#include "account/AccountForm.h"
#include "account/IdentityData.h"
#include "account/LoginViewController.h"
#include "app/ui/ButtonCreater.h"
#include "platform/foundation/WeakSelf.h"
#include "app/ui/HudExt.h"
#include "app/ui/NVXResponseErrorHandler.h"
#include "app/ui/WalletProtocolViewController.h"
#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "net/ServerTextFailure.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;
using platform::ui::TextField;

namespace {

// The delegate methods tell the three fields apart by these tags alone, so each field must be
// created with its own.
constexpr int kNameTag = 0;
constexpr int kNumberTag = 1;
constexpr int kEmailTag = 2;

}  // namespace

std::shared_ptr<UserInfomationViewController> UserInfomationViewController::create() {
  return std::make_shared<UserInfomationViewController>();
}

std::shared_ptr<FormField> UserInfomationViewController::createTextFieldDefaultTip(const char* placeholderKey, int tag) {
  auto field = makeTextField(Rect{110, 8, 190, 30}, Strings::localized(placeholderKey));
  field->textField()->setTag(tag);
  field->textField()->setKeyboardType(platform::ui::KeyboardType::Default);
  return field;
}

void UserInfomationViewController::viewDidLoad() {
  // The base class goes first: the Next button and the table used below come from it.
  BusinessFormViewController::viewDidLoad();
  // The bar's "提交审核" is the form's Next.
  nextButton()->removeFromSuperview();
  nameField_ = createTextFieldDefaultTip("UserName", kNameTag);
  identityNumberField_ = createTextFieldDefaultTip("IdentityCardNumber", kNumberTag);
  identityNumberField_->textField()->setKeyboardType(platform::ui::KeyboardType::NumbersAndPunctuation);
  emailField_ = createTextFieldDefaultTip("EmailAddress", kEmailTag);
  emailField_->textField()->setKeyboardType(platform::ui::KeyboardType::EmailAddress);
  emailField_->textField()->setReturnKeyType(platform::ui::ReturnKeyType::Default);
  tableView()->setFrame(Rect{0, 0, 320, view()->bounds().height});

  // addMessageLabel
  tipLabel_ = platform::ui::Label::create(Rect{0, 0, 320, 63}, "");
  tipLabel_->setFont(platform::ui::Font::system(14));
  tipLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  tipLabel_->setNumberOfLines(0);

  // addIdCardView: the cover lies exactly over the two photo buttons and takes their touches.
  auto controller = std::weak_ptr<platform::ui::ViewController>(platform::sharedSelf(this));
  // The buttons get a weak pointer to the screen. The screen owns them, so a strong one would form
  // a cycle and neither would be freed.
  button_ = IdentityCardPhotoButton::create(platform::ui::Point{150, 3}, controller, std::nullopt);
  button1_ = IdentityCardPhotoButton::create(platform::ui::Point{230, 3}, controller, std::nullopt);
  psView_ = platform::ui::View::create(Rect{10, 0, 300, 50});
  psView_->layer().cornerRadius = 6;
  psView_->setHidden(true);
  // The positions are relative to the cover, which starts at x 10: 140 and 220 inside it are 150
  // and 230 in the row, right over the two buttons.
  for (auto [picture, x] : {std::pair{"pic.png", 140.0}, {"picb.png", 220.0}}) {
    auto image = platform::ui::ImageView::create(Rect{x, 3, 63, 44});
    if (auto named = platform::ui::Image::named(picture)) image->setImage(*named);
    psView_->addSubview(image);
  }
  // Comes last because the reply writes to the fields, label, buttons and cover made above.
  getUserInfomation();
}

// --- table ---

FormRow UserInfomationViewController::photoRow() const {
  // The cover is listed after the buttons it has to lie over.
  return {.label = Strings::localized("IdPicTite"),
          .labelFrame = {20, 8, 80, 30},
          .views = {button_, button1_, psView_},
          .height = 50};
}

FormRow UserInfomationViewController::fieldRow(int row) const {
  static constexpr const char* kCaptions[] = {"Name", "IdentityCardNumber", "Email"};
  const std::shared_ptr<FormField>* fields[] = {&nameField_, &identityNumberField_, &emailField_};
  // Keeps the index inside both arrays: a row of 5 becomes 2 and gives the e-mail row.
  row = std::clamp(row, 0, 2);
  return {.label = Strings::localized(kCaptions[row]), .labelFrame = {20, 8, 80, 30}, .field = *fields[row]};
}

std::vector<FormSection> UserInfomationViewController::formSections() {
  return {{.headerHeight = 20, .rows = {photoRow()}},
          {.headerHeight = 20, .rows = {fieldRow(0), fieldRow(1), fieldRow(2)}}};
}

// --- fields ---

void UserInfomationViewController::didBeginEditing(TextField& field) {
  // Only the value to send is emptied, not the text in the field; didEndEditing fills it again
  // from the field. A check run in the middle of an edit would therefore find the value empty. The
  // offsets of 50 and 100 scroll the lower fields up while they are edited.
  switch (field.tag()) {
    case kNameTag: name_.clear(); break;
    case kNumberTag:
      identityNumber_.clear();
      tableView()->setContentOffset({0, 50}, true);
      break;
    case kEmailTag:
      tableView()->setContentOffset({0, 100}, true);
      email_.clear();
      break;
    default: break;
  }
}

// The values the form sends: what was typed (the fields may show the data masked).
void UserInfomationViewController::didEndEditing(TextField& field) {
  switch (field.tag()) {
    case kNameTag: name_ = field.text(); break;
    case kNumberTag: identityNumber_ = field.text(); break;
    case kEmailTag: email_ = field.text(); break;
    default: break;
  }
}

std::optional<bool> UserInfomationViewController::shouldChangeCharacters(TextField& field, platform::Range16 range,
                                                      const std::string& replacement) {
  // Only the name has a length rule. With 16 characters in the field an insertion is refused,
  // while replacing one character or deleting still passes.
  return field.tag() != kNameTag || account::realNameChangeAllowed(field.text(), range, replacement);
}

void UserInfomationViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  tableView()->setContentOffset({0, 0}, true);
  // Resigning ends the edit, which brings the typed text to didEndEditing. saveUserInfomation
  // relies on this to have the last field's value before the checks.
  for (const auto* field : {&nameField_, &identityNumberField_, &emailField_}) {
    if ((*field)->textField()->isEditing()) (*field)->textField()->resignFirstResponder();
  }
}

std::optional<bool> UserInfomationViewController::shouldReturn(TextField&) {
  touchUpInsideEndedCustomTableView(*tableView());
  return true;
}

// --- the profile ---

void UserInfomationViewController::getUserInfomation() {
  // The callback holds the screen weakly, so a reply that arrives after the screen is gone is
  // dropped.
  auto weak = platform::weakSelf(this);
  AccountOperations::getUserInfo(User::currentUser().loginName(), [weak](Reply<account::UserIdentityInfo> reply) {
    auto self = weak.lock();
    if (!self) return;
    // A form that opts in goes to the login and shows none of the prompts below; for the others
    // the expiry check is not even called here.
    if (self->logsInOnExpiredQuery() && account::loginAgainIfExpired(*self, reply)) return;
    if (!reply.isOk()) {
      // Only a failed connection closes the profile; a reply that came unusable (a gateway's page,
      // a success without data) is told by its prompt, the screen staying.
      if (ServerTextFailure::isConnectionFailure(reply)) {
        self->fetchFailed();
      } else if (reply.shouldPrompt()) {
        self->queryRefused(reply.text());
      }
      // Comes on top of the branch above, for a failed connection too, unless the form declines
      // window prompts as the panel's does.
      if (self->promptsOnWindow() && reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    auto info = std::move(reply).data();
    // A value the server left out becomes an empty string, which formChecks later refuses as
    // missing.
    self->realNameStr_ = info.realName.value_or("");
    self->cardNumStr_ = info.idCardId.value_or("");
    self->emailStr_ = info.email.value_or("");
    // The values to send start as the server's, so a user who corrects only the e-mail still sends
    // the name and number unchanged.
    self->name_ = self->realNameStr_;
    self->identityNumber_ = self->cardNumStr_;
    self->email_ = self->emailStr_;
    // Masked is the starting point; authStatus replaces it with the full text in the states that
    // can be edited.
    self->showMasked();
    self->authStatus(info.authStatus, info.authRemark);
    // Must follow authStatus, whose REJECT branch empties both photo buttons and would wipe
    // pictures set before it.
    if (!info.picPaths.empty()) self->getUserIdCardImage(std::move(info.picPaths));
  }, profileAsker());
}

void UserInfomationViewController::showMasked() {
  nameField()->setText(account::handelName(realNameStr_));
  identityNumberField()->setText(account::handelAccount(cardNumStr_));
  emailField()->setText(account::handelAccountWhere(emailStr_));
}

void UserInfomationViewController::showUnmasked() {
  // Needed wherever the fields can be edited: didEndEditing copies the field's text into the value
  // to send, so a mask left in place would be taken as the data.
  nameField()->setText(realNameStr_);
  identityNumberField()->setText(cardNumStr_);
  emailField()->setText(emailStr_);
}

void UserInfomationViewController::setSaveButton(bool on) {
  // Taking the bar item away removes the only button this screen offers for a save, which is how
  // the locked states prevent one.
  if (!on) {
    navigationItem().setRightBarButtonItem(nullptr);
    return;
  }
  auto button = ButtonCreater::barButtonWithText(kSave);
  button->setTitleColor(platform::ui::Color::white());
  account::onTap(*button, platform::sharedSelf(this), &UserInfomationViewController::saveUserInfomation);
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(button));
}

void UserInfomationViewController::setTip(std::string text, bool red, bool shortLabel) {
  tipLabel_->setText(std::move(text));
  // Without red the label keeps the colour it had; nothing here sets it back.
  if (red) tipLabel_->setTextColor(platform::ui::Color::rgb255(255, 0, 0));
  // A short label keeps its place and width and becomes 30 high. The long form restores the full
  // 63, room for several lines when a remark follows the text.
  Rect frame = shortLabel ? tipLabel_->frame() : Rect{0, 0, 320, 63};
  if (shortLabel) frame.height = 30;
  tipLabel_->setFrame(frame);
}

void UserInfomationViewController::authStatus(const std::string& status, const std::string& remark) {
  auto enableFields = [this](bool on) {
    for (const auto* field : {&nameField_, &identityNumberField_, &emailField_}) (*field)->textField()->setEnabled(on);
  };
  // The status decides four things together: the tip, whether the fields can be edited, whether a
  // save is offered and whether the cover blocks the photo buttons. APPLY and PASS lock all of it.
  if (status == "APPLY") {
    authStatus_ = kApply;
    setTip(kApplyText, true, true);
    enableFields(false);
    setSaveButton(false);
    psView_->setHidden(false);
  } else if (status == "REJECT") {
    authStatus_ = kReject;
    // An empty remark leaves just the fixed text.
    setTip(kRejectText + remark, true, false);
    enableFields(true);
    showUnmasked();
    setSaveButton(true);
    psView_->setHidden(true);
    // With no picture held, a save is refused until the photo fetch or the user has filled both
    // buttons again.
    button_->setIdPic(std::nullopt);
    button1_->setIdPic(std::nullopt);
  } else if (status == "PASS") {
    authStatus_ = kPass;
    setTip(kPassText, false, true);
    enableFields(false);
    setSaveButton(false);
    psView_->setHidden(false);
  } else {
    // Any status not named above ends here, "NONE" as well as "SOMETHING". A freshly loaded form
    // is already editable and uncovered, so neither is touched.
    authStatus_ = kNone;
    setTip(kNoneText, true, true);
    showUnmasked();
    setSaveButton(true);
  }
  button_->setAuthStatus(authStatus_);
  button1_->setAuthStatus(authStatus_);
  auto footer = platform::ui::View::create(Rect{0, 0, 320, footerHeight()});
  footer->addSubview(tipLabel_);
  tableView()->setTableFooterView(footer);
  // Runs after the footer is set and the tip has its text: it adds its controls to that footer and
  // places them by the length of that text.
  initWalletAgrement();
}

// The form's own prompts go through the two say methods, so a subclass can show them elsewhere;
// the panel's form hands them to the home screen.
void UserInfomationViewController::say(std::string text) { showPrompt(std::move(text)); }

void UserInfomationViewController::say(std::string text, std::function<void()> follow) {
  showPrompt(std::move(text), std::move(follow));
}

void UserInfomationViewController::fetchFailed() {
  say(kFetchFailed);
  // The screen leaves 2 s later unless the user has already left it: the wait does not keep a
  // popped screen alive.
  auto weak = platform::weakSelf(this);
  platform::RunLoop::main().after(platform::secs(NVXViewController::kFollowSeconds), [weak] {
    auto self = weak.lock();
    if (!self) return;
    auto navigation = self->navigationController();
    // The pop takes away whatever is on top, so it is done only while that is this screen; another
    // screen pushed during the wait stays.
    if (navigation && navigation->topViewController() == self) navigation->pop(true);
  });
}

void UserInfomationViewController::resubmitted() {
  HudExt::prompt(kResubmitted);
  if (auto navigation = navigationController()) navigation->pop(true);
}

void UserInfomationViewController::initWalletAgrement() {
  auto footer = tableView()->tableFooterView();
  if (!footer) return;
  // The row moves down when the tip is long: 30 UTF-16 units or fewer put it at 35, 31 or more at
  // 55. A remark added to the rejection text can make the difference.
  const double y = platform::u16len(tipLabel_->text()) <= 30 ? 35 : 55;
  auto self = platform::sharedSelf(this);
  agreementBtn_ = account::addButton(*footer, platform::ui::Button::create(), Rect{10, y, 20, 20}, self,
                                     &UserInfomationViewController::clickNVXArgeement);
  agreementBtn_->setImage(platform::ui::Image::named("check-on.png"));
  auto agree = platform::ui::Label::create(Rect{34, y - 5, 35, 30}, "同意");
  agree->setFont(platform::ui::Font::system(14));
  footer->addSubview(agree);
  auto link = account::addButton(*footer, platform::ui::Button::create(), Rect{23, y, 230, 21}, self,
                                 &UserInfomationViewController::agreeNVXWalletArgeement);
  link->setTitle(kWalletAgreement);
  link->setTitleFont(platform::ui::Font::system(14));
  link->setTitleColor(platform::ui::Color::rgb255(32, 162, 255));
  // Despite its name this flag holds whether the agreement is ticked, and formChecks reads it. It
  // starts ticked, matching the image set above.
  isShowPW_ = true;
}

void UserInfomationViewController::clickNVXArgeement() {
  // The image is picked from the old value, before the flip: a ticked box gets the "off" picture.
  // With the two lines swapped, picture and flag would disagree.
  agreementBtn_->setImage(platform::ui::Image::named(isShowPW_ ? "check-off.png" : "check-on.png"));
  isShowPW_ = !isShowPW_;
}

void UserInfomationViewController::agreeNVXWalletArgeement() {
  if (auto navigation = navigationController()) navigation->push(WalletProtocolViewController::create(), true);
}

void UserInfomationViewController::getUserIdCardImage(std::vector<std::string> names) {
  auto weak = platform::weakSelf(this);
  AccountOperations::getUserIdCardImages(*this, User::currentUser().loginName(), std::move(names),
                                         [weak](Reply<AccountOperations::IdCardPictures> reply) {
                                           auto self = weak.lock();
                                           // A failed reply ends here without a prompt from this
                                           // method.
                                           if (!self || !reply.isOk()) return;
                                           // Data that is no whole picture leaves its button as it was.
                                           const std::shared_ptr<IdentityCardPhotoButton>* buttons[] = {
                                               &self->button_, &self->button1_};
                                           const auto& fetched = reply.data();
                                           // Pictures are matched to buttons by position, the
                                           // first being the one uploaded as the front. Names
                                           // beyond the second are ignored, and a shorter list
                                           // leaves the remaining button alone.
                                           for (size_t i = 0; i < fetched.pictures.size() && i < 2; ++i) {
                                             const auto& body = fetched.pictures[i];
                                             // A missing body and one that cannot be decoded both
                                             // give no picture, and the loop goes on: with junk
                                             // first and a photo second, only the second button is
                                             // filled.
                                             auto picture = body ? account::decodePhoto(*body) : std::nullopt;
                                             if (picture) {
                                               (*buttons[i])->setImage(*picture);
                                               (*buttons[i])->setIdPic(picture);
                                             }
                                           }
                                           // Pictures that did arrive are kept even when the set
                                           // is incomplete.
                                           if (!fetched.complete) self->say(kPhotoFetchFailed);
                                         });
}

// --- saving ---

double UserInfomationViewController::uploadQuality(const platform::ui::Image& picture) {
  // Sides up to 600 give 0.5. Above that the quality falls as the picture grows: 601 gives about
  // 0.998, 900 about 0.667, 1200 gives 0.5. The result stays above 0 and below 1.
  const double longer = std::max(picture.size.width, picture.size.height);
  return longer > 600 ? 600 / longer : 0.5;
}

void UserInfomationViewController::saveUserInfomation() {
  // Ends the editing first; otherwise the field still being typed in would be checked with its
  // emptied value.
  touchUpInsideEndedCustomTableView(*tableView());
  theNextStep();
}

std::vector<FormCheck> UserInfomationViewController::formChecks() const {
  // The refusals' texts by their keys, in the order the form checks them.
  static constexpr const char* kRefusals[] = {"Error_UserIdInsufficiency", "Error_NameNotNull", "Error_IdNotNull",
                                              "Error_EmailNotNull", "Error_EnterId", "Error_EnterEmail"};
  auto refusal = [](int index) { return Strings::localized(kRefusals[index]); };
  // Presence is asked before form, so an empty e-mail is told as missing and not as malformed.
  // This first prompt is not in kRefusals, which puts refusal(0) on the second check. The lambdas
  // hold a plain this, so the list must not outlive the screen.
  return {{.prompt = kAgreementOff, .passes = [this] { return isShowPW_; }},
          {.prompt = refusal(0), .passes = [this] { return button_->idPic() && button1_->idPic(); }},
          {.prompt = refusal(1), .passes = [this] { return !name_.empty(); }},
          {.prompt = refusal(2), .passes = [this] { return !identityNumber_.empty(); }},
          {.prompt = refusal(3), .passes = [this] { return !email_.empty(); }},
          {.prompt = refusal(4), .passes = [this] { return account::isSendableIdCardNumber(identityNumber_); }},
          {.prompt = refusal(5), .passes = [this] { return StringsTool::isEmailAddress(email_); }}};
}

void UserInfomationViewController::handOff() {
  // Copies the values, so typing during the request does not change what is sent.
  IdentityData data{User::currentUser().loginName(), name_, identityNumber_, email_};
  auto weak = platform::weakSelf(this);
  AccountOperations::updateUserInfo(data, [weak](Reply<Done> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Asked before the general failure, so an expired login leads to a new login and not to an
    // error prompt.
    if (account::loginAgainIfExpired(*self, reply)) return;
    if (!reply.isOk()) {
      // Nothing is reset on a refusal: the fields keep what was typed and the user can save again.
      if (reply.shouldPrompt()) self->say(reply.text());
      return;
    }
    self->idCardImageUpload();
  });
}

void UserInfomationViewController::idCardImageUpload() {
  const auto& front = button_->idPic();
  const auto& back = button1_->idPic();
  // A button without a picture and a picture that cannot be encoded end alike, with no JPEG. Both
  // are encoded before the request, so one photo is never uploaded alone.
  auto frontJpeg = front ? account::photoJpeg(*front, uploadQuality(*front)) : std::nullopt;
  auto backJpeg = back ? account::photoJpeg(*back, uploadQuality(*back)) : std::nullopt;
  if (!frontJpeg || !backJpeg) {
    say(account::kPhotoUnreadable);
    return;
  }
  auto weak = platform::weakSelf(this);
  AccountOperations::idCardImageUpload(
      User::currentUser().loginName(), std::move(*frontJpeg), std::move(*backJpeg), [weak](Reply<Done> reply) {
        auto self = weak.lock();
        if (!self) return;
        if (account::loginAgainIfExpired(*self, reply)) return;
        if (!reply.isOk()) {
          if (reply.shouldPrompt()) self->say(reply.text());
          return;
        }
        self->say(self->savedText(), [weak] {
          // This step follows the prompt, by which time the screen may be gone, so the weak
          // pointer is locked anew.
          auto screen = weak.lock();
          if (!screen) return;
          screen->psView_->setHidden(false);
          screen->setSaveButton(false);
          screen->showMasked();
          screen->setTip(kApplyText, false, true);
          // Stays last because on this screen it pops the navigation stack; the panel's form
          // overrides it and remains.
          screen->resubmitted();
        });
      });
}

// --- re-login ---

void UserInfomationViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) {
  // Alerts with another tag belong to the base class. For the re-login alert the index is not
  // looked at, so whichever button is reported opens the login.
  if (alertView.tag() != NVXResponseErrorHandler::kReloginAlertTag) {
    NVXViewController::alertViewClickedButtonAtIndex(alertView, index);
    return;
  }
  auto login = LoginViewController::create();
  login->setDelegate(std::weak_ptr<LoginViewControllerDelegate>(platform::sharedSelf(this)));
  // The title set here is the one gotoViewOfBoxTitle compares with; the two must stay the same
  // constant for the return to the root screen to happen.
  login->setBoxTitle(kNoInformation);
  if (auto navigation = ownOrAppNavigationController()) navigation->push(login, true);
}

void UserInfomationViewController::gotoViewOfBoxTitle(const std::string& boxTitle) {
  if (boxTitle != kNoInformation) return;
  if (auto navigation = navigationController()) navigation->popToRoot(true);
}

}  // namespace nvx
