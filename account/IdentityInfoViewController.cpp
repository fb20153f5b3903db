/*
 * Shows the identity form, fills it with the user's stored data and photos, and opens the reader
 * service through a chain of server calls. The chain binds the reader, updates the profile and
 * uploads the photos; each step starts only after the one before succeeded, and a later failure
 * does not undo an earlier step. The form's fields and photo buttons hold the data for the whole
 * chain, and each step reads them afresh. The stored authentication state decides whether the text
 * fields can be edited. Replies hold the screen weakly, so one that arrives after the screen is
 * gone does nothing.
 */
#include "account/IdentityInfoViewController.h"

#include "account/AccountForm.h"
#include "account/IdentityData.h"
#include "core/session/User.h"
#include "core/shell/CallingApp.h"
#include "core/shell/LoginScreen.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/StringsTool.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;
using platform::ui::TextField;

namespace {

// Field tags: they select the value a field edits.
constexpr int kNameTag = 2;
constexpr int kNumberTag = 3;
constexpr int kEmailTag = 4;

// Missing and empty count as the same thing; the value is read only after it is known to exist.
bool isEmpty(const std::optional<std::string>& value) { return !value || value->empty(); }

}  // namespace

std::shared_ptr<IdentityInfoViewController> IdentityInfoViewController::create() {
  return std::make_shared<IdentityInfoViewController>();
}

std::string IdentityInfoViewController::formTitle() const { return Strings::localized("UserProfile"); }

// The fields, photo buttons and footer are built before the user's data is requested, because the
// reply writes straight into them.
void IdentityInfoViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  auto self = platform::sharedSelf(this);
  // Kept for askAgreement, which is const and could not obtain a non-const delegate from its own
  // this.
  alertDelegate_ = self;
  // One frame serves all three fields, since each sits in a table row of its own.
  const Rect frame{111, 8, 194, 30};
  name_ = makeTextField(frame, Strings::localized("UserName"));
  name_->textField()->setKeyboardType(platform::ui::KeyboardType::Default);
  name_->textField()->setTag(kNameTag);
  name_->editOffset = 20;
  number_ = makeTextField(frame, Strings::localized("IdentityCardNumber"));
  number_->textField()->setTag(kNumberTag);
  number_->editOffset = 50;
  email_ = makeTextField(frame, Strings::localized("EmailAddress"));
  email_->textField()->setKeyboardType(platform::ui::KeyboardType::EmailAddress);
  email_->textField()->setReturnKeyType(platform::ui::ReturnKeyType::Default);
  email_->textField()->setTag(kEmailTag);
  email_->editOffset = 100;
  // The screen owns the photo buttons, so they get only a weak reference back to it; a strong one
  // would keep both alive in a cycle.
  auto controller = std::weak_ptr<platform::ui::ViewController>(self);
  frontButton_ = IdentityCardPhotoButton::create(platform::ui::Point{110, 3}, controller, std::nullopt);
  backButton_ = IdentityCardPhotoButton::create(platform::ui::Point{190, 3}, controller, std::nullopt);
  header_ = account::sectionHeader(Strings::localized("UserProfileOpen"));

  auto footer = platform::ui::View::create(Rect{0, 0, 320, 100});
  auto agree = account::addButton(*footer, platform::ui::Button::create(), Rect{14, 6, 190, 30}, self,
                                  &IdentityInfoViewController::agreeNVXArgeement);
  agree->setTitle(kAgreeTitle);
  agree->setTitleFont(platform::ui::Font::system(14));
  agree->setTitleColor(platform::ui::Color::black());
  agree->setImage(platform::ui::Image::named("check-off.png"));
  // The tick has the same origin as the agreement button and is added after it, so it covers the
  // unticked picture at the button's left edge when it is shown.
  agreeTick_ = platform::ui::Button::create(Rect{14, 6, 30, 30});
  agreeTick_->setImage(platform::ui::Image::named("check-on.png"));
  // With interaction off, a touch on the tick reaches the agreement button beneath it, so tapping
  // there can also take the agreement back.
  agreeTick_->setUserInteractionEnabled(false);
  agreeTick_->setHidden(true);
  footer->addSubview(agreeTick_);
  account::addButton(*footer, account::linkButton(kReadAgreement), Rect{210, 6, 90, 30}, self,
                     &IdentityInfoViewController::gotoReadAgreementView);
  nextButton()->setTitle(Strings::localized("Open"));
  // The form's own button moves into this footer. It ends at y = 94, inside the footer's height of
  // 100.
  nextButton()->setFrame(Rect{9, 50, 302, 44});
  footer->addSubview(nextButton());
  tableView()->setTableFooterView(footer);

  // The query goes by the login name, so without a login the form simply stays empty.
  if (User::currentUser().isLogined()) getUserInfomation();
}

std::vector<FormSection> IdentityInfoViewController::formSections() {
  static constexpr const char* kLabels[] = {"Name", "IdentityCardNumber", "Email"};
  // The labels end at x = 100, which leaves them clear of the photo buttons starting at 110 and
  // the text fields at 111.
  const Rect label{20, 8, 80, 30};
  return {{.headerHeight = 40,
           .headerView = header_,
           .rows = {{.label = Strings::localized("IdPicTite"), .labelFrame = label,
                     .views = {frontButton_, backButton_}, .height = 50}}},
          {.headerHeight = 10,
           .rows = {{.label = Strings::localized(kLabels[0]), .labelFrame = label, .field = name_},
                    {.label = Strings::localized(kLabels[1]), .labelFrame = label, .field = number_},
                    {.label = Strings::localized(kLabels[2]), .labelFrame = label, .field = email_}}}};
}

std::optional<bool> IdentityInfoViewController::shouldChangeCharacters(TextField& field, platform::Range16 range,
                                                                       const std::string& replacement) {
  // The name field is recognised by its address, and only it gets the name filter; the number and
  // e-mail fields keep the base class's rules.
  if (&field != name_->textField().get()) return BusinessFormViewController::shouldChangeCharacters(field, range, replacement);
  return account::realNameChangeAllowed(field.text(), range, replacement);
}

// --- loading ---

void IdentityInfoViewController::getUserInfomation() {
  auto weak = platform::weakSelf(this);
  AccountOperations::getUserInfo(User::currentUser().loginName(), [weak](Reply<account::UserIdentityInfo> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Tested before the general failure branch, so that an expired login leads to the new login
    // and not to an ordinary error prompt as well.
    if (account::loginAgainIfExpired(*self, reply)) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    // The data is moved out of the reply, which must not be read for it again after this.
    auto info = std::move(reply).data();
    self->name_->setValue(info.realName.value_or(""));
    self->email_->setValue(info.email.value_or(""));
    self->number_->setValue(info.idCardId.value_or(""));
    self->authStatus(info.authStatus, info.authRemark);
    // The photos come in a second request, so the text fields are already filled while they load,
    // and a failed photo leaves the text in place.
    if (!info.picPaths.empty()) self->getUserIdCardImage(std::move(info.picPaths));
  }, AccountOperations::UserInfoAsker::ScreenInFront);
}

// Maps the server's word to a state and applies it to the whole form. A word outside the table
// leaves authState_ as it was, and the lock and the buttons then follow that earlier state.
void IdentityInfoViewController::authStatus(const std::string& status, const std::string&) {
  static constexpr std::pair<const char*, int> kStates[] = {{"NONE", kNone}, {"APPLY", kApply}, {"REJECT", kReject},
                                                            {"PASS", kPass}};
  for (const auto& [name, state] : kStates) {
    if (status == name) authState_ = state;
  }
  // Data under review or confirmed cannot be changed here.
  const bool locked = authState_ == kApply || authState_ == kPass;
  // The flag is set in both directions: "APPLY" and "PASS" disable the three fields, while
  // "REJECT" and "NONE" make them editable again.
  for (const auto* field : {&name_, &number_, &email_}) (*field)->textField()->setEnabled(!locked);
  frontButton_->setAuthStatus(authState_);
  backButton_->setAuthStatus(authState_);
}

// The position in the list decides the side: the first name goes to the front button, the second
// to the back button.
void IdentityInfoViewController::getUserIdCardImage(std::vector<std::string> names) {
  auto weak = platform::weakSelf(this);
  AccountOperations::getUserIdCardImages(*this, User::currentUser().loginName(), std::move(names),
                                         [weak](Reply<AccountOperations::IdCardPictures> reply) {
                                           auto self = weak.lock();
                                           if (!self || !reply.isOk()) return;
                                           // The pictures are checked and decoded by the operation; what
                                           // arrived before a failure is still shown.
                                           const std::shared_ptr<IdentityCardPhotoButton>* buttons[] = {
                                               &self->frontButton_, &self->backButton_};
                                           const auto& fetched = reply.data();
                                           bool complete = fetched.complete;
                                           // Bounded by 2 as well as by the reply, because there
                                           // are only two buttons to index; a further picture
                                           // would be ignored.
                                           for (size_t i = 0; i < fetched.pictures.size() && i < 2; ++i) {
                                             const auto& body = fetched.pictures[i];
                                             // A picture that did not arrive leaves its button
                                             // alone and only marks the set as incomplete, so the
                                             // other side is still shown.
                                             if (!body) {
                                               complete = false;
                                               continue;
                                             }
                                             // If the bytes do not decode, the button's photo is
                                             // cleared, and idCardImageUpload will then treat that
                                             // side as not chosen.
                                             auto picture = account::decodePhoto(*body);
                                             (*buttons[i])->setIdPic(picture);
                                             if (picture) (*buttons[i])->setImage(*picture);
                                           }
                                           // Asked once after the loop, so two missing photos give
                                           // one prompt.
                                           if (!complete) self->showPrompt(kPhotoFetchFailed);
                                         });
}

// --- checks ---

std::optional<IdentityInfoViewController::Refusal> IdentityInfoViewController::checkIdentity(
    const std::optional<std::string>& realName, const std::optional<std::string>& idCardNumber,
    const std::optional<std::string>& email) {
  // The first refusal ends the check, so the order here is the order in which the user meets the
  // alerts. The presence tests also protect the later steps, which dereference the number and the
  // e-mail. "110105194912310021" gets past the presence test and is refused at the number check
  // because its last digit does not match.
  if (isEmpty(realName)) return Refusal{Strings::localized("Error_Name"), Strings::localized("Error_NameNotNull")};
  if (isEmpty(idCardNumber)) return Refusal{"", kNumberMissing};
  if (!account::isSendableIdCardNumber(*idCardNumber)) {
    return Refusal{Strings::localized("Error_Id"), Strings::localized("Error_EnterId")};
  }
  // The final true asks the caller to enable the e-mail field again. Data under review locks that
  // field, and the user could not correct the address otherwise.
  if (isEmpty(email)) return Refusal{"", kEmailMissing, true};
  // An address found in the text passes, as it does on the profile screen and the insurance form.
  if (!StringsTool::isEmailAddress(*email)) {
    return Refusal{Strings::localized("Error_Email"), Strings::localized("Error_EnterEmail"), true};
  }
  return std::nullopt;
}

void IdentityInfoViewController::showAlert(std::string title, std::string message) const {
  platform::ui::AlertView::create(std::move(title), std::move(message), Strings::localized("Ok"))->show();
}

// Each entry pairs a test with what happens when it fails, the identity before the agreement. The
// functions capture the bare this, so the list must not outlive the screen.
std::vector<FormCheck> IdentityInfoViewController::formChecks() const {
  return {{.passes = [this] { return !checkIdentity(name_->value(), number_->value(), email_->value()); },
           .refused =
               [this] {
                 // The check is run a second time to learn the reason. Reading the refusal without
                 // a test relies on passes having just failed for the same field values, so this
                 // must not be called on its own.
                 auto refusal = checkIdentity(name_->value(), number_->value(), email_->value());
                 if (refusal->reenableEmail) email_->textField()->setEnabled(true);
                 showAlert(refusal->title, refusal->message);
               }},
          {.passes = [this] { return isAgreed(); },
           .refused = [this] { askAgreement(); }}};
}

// The answer comes back through alertViewClickedButtonAtIndex, so this returns at once and the
// current attempt to open the service ends here.
void IdentityInfoViewController::askAgreement() const {
  auto alert =
      platform::ui::AlertView::create(Strings::localized("Title"), kAgreementQuestion, std::string(kDisagree), {kAgree});
  alert->setDelegate(alertDelegate_);
  alert->show();
}

void IdentityInfoViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) {
  NVXViewController::alertViewClickedButtonAtIndex(alertView, index);
  // Index 1 is the agreeing button, and index 0 the disagreeing one. Agreeing only shows the tick;
  // nothing is sent until the user taps the open button again. The pointer test covers an answer
  // that comes before viewDidLoad has built the tick.
  if (index == 1 && agreeTick_) agreeTick_->setHidden(false);
}

// The tick's visibility is the only thing changed, so every second tap withdraws the agreement.
void IdentityInfoViewController::agreeNVXArgeement() { agreeTick_->setHidden(!agreeTick_->isHidden()); }

void IdentityInfoViewController::gotoReadAgreementView() {
  auto screen = ScreenRegistry::shared().create(kAgreementScreen);
  if (!screen) return;  // the agreement screen is not registered (logged)
  if (auto navigation = navigationController()) navigation->push(screen, true);
}

// --- opening the reader service ---

void IdentityInfoViewController::handOff() { bindReader(); }

// First step of the opening. It gathers the form's values, the session's reader number and the
// phone's details into one request, and only its success leads on to updateProfile.
void IdentityInfoViewController::bindReader() {
  const User& user = User::currentUser();
  const DataStatistics& statistics = DataStatistics::sharedDataStatistics();
  ReaderBinding binding;
  binding.identity = IdentityData{user.loginName(), name_->value(), number_->value(), email_->value()};
  binding.psamNo = user.psamId();
  // A phone that yields no such value sends empty text, so the binding is not held up by it.
  binding.telecomOperators = statistics.IMSISubFive().value_or("");
  binding.mobilePhoneModel = statistics.getDeviceVersion();
  auto weak = platform::weakSelf(this);
  // The binding waits up to 60 s: it runs on a worker behind the spinner, never on the main loop.
  AccountOperations::bindPsamCardToUser(binding, [weak](Reply<Done> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (account::loginAgainIfExpired(*self, reply)) return;
    if (!reply.isOk()) {
      // Any failure other than an expired login clears the state here, whether or not there is
      // something to prompt. updateProfile is narrower and does so only for a refusal.
      self->statusClear();
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    // The next step hangs on the end of the prompt, so the user sees the success message before
    // the profile update begins. The screen may close in the meantime, which is why the weak
    // reference is locked again inside.
    self->showPrompt(kOpened, [weak] {
      if (auto screen = weak.lock()) screen->updateProfile();
    });
  });
}

// Second step, run once the reader is bound. Since that binding stays, every failed or expired
// update leaves the form for the root instead of letting the user repeat the whole chain from
// here.
void IdentityInfoViewController::updateProfile() {
  IdentityData data{User::currentUser().loginName(), name_->textField()->text(), number_->value(), std::nullopt};
  // An empty field leaves the e-mail out of the data altogether, which differs from passing an
  // empty address.
  if (!email_->textField()->text().empty()) data.email = email_->value();
  auto weak = platform::weakSelf(this);
  AccountOperations::updateUserInfo(data, [weak](Reply<Done> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (account::loginAgainIfExpired(*self, reply)) {
      // The login screen may already lie on top at this point, so a plain return to the root could
      // remove it along with the form.
      self->popToRootUnderTheLogin();
      return;
    }
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      // A refusal clears the state; an unanswered update may still have been stored.
      if (reply.isRefused()) self->statusClear();
      self->popToRoot();
      return;
    }
    // The photos follow only a profile update that the server confirmed.
    self->idCardImageUpload();
  });
}

std::optional<std::string> IdentityInfoViewController::uploadJpeg(const platform::ui::Image& picture) {
  return account::photoJpeg(picture, kUploadQuality);
}

// Last step of the chain. Unlike a failed profile update, a failure here keeps the form open with
// its photos.
void IdentityInfoViewController::idCardImageUpload() {
  const auto& front = frontButton_->idPic();
  const auto& back = backButton_->idPic();
  // Both sides are needed for an upload; with one or none, the profile update was the last step.
  // The user then goes back to the root without a success prompt.
  if (!front || !back) {
    popToRoot();
    returnToCallingApp();
    return;
  }
  auto frontJpeg = uploadJpeg(*front);
  auto backJpeg = uploadJpeg(*back);
  // Both photos are encoded before anything is sent, so one unreadable side means no request at
  // all. The form stays open for another choice.
  if (!frontJpeg || !backJpeg) {
    showPrompt(account::kPhotoUnreadable);
    return;
  }
  auto weak = platform::weakSelf(this);
  // The encoded photos are moved into the call and are not usable here afterwards.
  AccountOperations::idCardImageUpload(User::currentUser().loginName(), std::move(*frontJpeg),
                                       std::move(*backJpeg), [weak](Reply<Done> reply) {
                                         auto self = weak.lock();
                                         if (!self) return;
                                         if (account::loginAgainIfExpired(*self, reply)) return;
                                         if (!reply.isOk()) {
                                           if (reply.shouldPrompt()) self->showPrompt(reply.text());
                                           return;
                                         }
                                         self->showPrompt(Strings::localized("Success_ModifyUserInfo"), [weak] {
                                           auto screen = weak.lock();
                                           if (!screen) return;
                                           // Goes back a single screen, to the one that opened the
                                           // form, whereas the other ways out of the chain go to
                                           // the root. It happens only after the success prompt
                                           // has ended.
                                           if (auto navigation = screen->navigationController()) navigation->pop(true);
                                           screen->returnToCallingApp();
                                         });
                                       });
}

void IdentityInfoViewController::popToRoot() {
  // A screen that is no longer in a navigation stack has no controller, and then there is nothing
  // to pop.
  if (auto navigation = navigationController()) navigation->popToRoot(true);
}

void IdentityInfoViewController::popToRootUnderTheLogin() {
  auto navigation = navigationController();
  // The last element is read next, which an empty stack does not have.
  if (!navigation || navigation->stack().empty()) return;
  // An expired login ("1012") brought the login screen over this one already: the user goes back
  // to the root under it, and the login stays in front rather than being popped with the rest.
  const auto& top = navigation->stack().back();
  // With root, form and login on the stack the size is 3, and the stack becomes root and login.
  // When the expiry showed only an alert, the form itself is on top, and the ordinary return to
  // the root below applies.
  if (std::dynamic_pointer_cast<LoginScreen>(top) && navigation->stack().size() > 2) {
    navigation->setViewControllers({navigation->stack().front(), top}, true);
    return;
  }
  popToRoot();
}

void IdentityInfoViewController::returnToCallingApp() {
  // Does nothing when the app was started in the ordinary way, so both ends of the chain can call
  // it without asking first.
  if (feature<CallingApp>()->isOtherAppLaunching()) feature<CallingApp>()->returnToCallingApp(false);
}

}  // namespace nvx
