/*
 * Supplies the fields, layout and checks that the base form works with, and sends the result to
 * the server. Once the checks pass, handOff() starts the update; success returns to the navigation
 * root, while failure leaves the form and its input as they were. sending_ allows one update at a
 * time.
 */
#include "wallet/UpdateUserInfoViewController.h"

#include "account/AccountOperations.h"
#include "app/ui/LabelExt.h"
#include "core/session/User.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TextField;

std::shared_ptr<UpdateUserInfoViewController> UpdateUserInfoViewController::create() {
  return std::make_shared<UpdateUserInfoViewController>();
}

// The fields, header and footer are built once and kept as members, because formSections() only
// hands out references to them and the checks read the same fields.
void UpdateUserInfoViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  const Rect frame{100, 7, 190, 30};
  realName_ = makeTextField(frame, "真实姓名");
  realName_->textField()->setKeyboardType(platform::ui::KeyboardType::Default);
  idCard_ = makeTextField(frame, "身份证号");
  email_ = makeTextField(frame, "邮箱");
  email_->textField()->setKeyboardType(platform::ui::KeyboardType::EmailAddress);

  header_ = platform::ui::View::create(Rect{0, 0, 320, 50});
  header_->addSubview(LabelExt::lableFrame(Rect{20, 15, 280, 24}, kHeader, 15));
  footer_ = platform::ui::View::create(Rect{0, 0, 320, 100});
  auto note = LabelExt::lableFrame(Rect{20, 5, 280, 36}, kFooter, 13, Color::gray(0.5));
  note->setNumberOfLines(2);
  footer_->addSubview(note);
  nextButton()->setTitle(kOk);
  nextButton()->setFrame(Rect{9, 50, 302, 44});
  footer_->addSubview(nextButton());
}

std::vector<FormSection> UpdateUserInfoViewController::formSections() {
  const Rect label{20, 8, 80, 30};
  return {{.headerHeight = 50,
           .headerView = header_,
           .rows = {{.label = "真实姓名", .labelFrame = label, .field = realName_},
                    {.label = "身份证号", .labelFrame = label, .field = idCard_},
                    {.label = "邮箱", .labelFrame = label, .field = email_}},
           .footer = footer_,
           .footerHeight = 100}};
}

// Only emptiness is tested, name before number, so a single space passes. The e-mail is optional
// and has no entry.
std::vector<FormCheck> UpdateUserInfoViewController::formChecks() const {
  return {{.prompt = kNameRequired, .passes = [this] { return !realName_->textField()->text().empty(); }},
          {.prompt = kIdRequired, .passes = [this] { return !idCard_->textField()->text().empty(); }}};
}

void UpdateUserInfoViewController::didBeginEditing(TextField& field) {
  // Compared by address, since the callback receives the field itself; the two upper rows do not
  // scroll.
  if (&field != email_->textField().get()) return;
  // The e-mail row comes up to 30 points below the table's top.
  const double rowTop = tableView()->rectForRow(IndexPath{0, 2}).y;
  // A row top of 138 scrolls to 108; a row top of 20 would give -10 and is held at 0.
  tableView()->setContentOffset({0, std::max(0.0, rowTop - 30)}, true);
}

void UpdateUserInfoViewController::handOff() { saveUserInfomation(); }

void UpdateUserInfoViewController::saveUserInfomation() {
  // A second tap while a request is in flight is ignored.
  if (sending_) return;
  sending_ = true;
  IdentityData data;
  data.loginName = User::currentUser().loginName();
  data.realName = realName_->textField()->text();
  data.idCardId = idCard_->textField()->text();
  // Left unset when empty, so the request carries no email field at all instead of a blank one.
  if (!email_->textField()->text().empty()) data.email = email_->textField()->text();
  auto weak = platform::weakSelf(this);
  AccountOperations::updateUserInfo(data, [weak](Reply<Done> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Reset before the outcome is looked at, so the user can correct the details and send again
    // after a failure.
    self->sending_ = false;
    // The server's "0000" is the success, with or without data. Every other answer is said: a
    // refused update that showed nothing would look to the user as if the details had gone in.
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    self->showPrompt(kSaved);
    // The pop may release the navigation stack's hold on this screen; the locked self keeps it
    // alive until the callback ends.
    if (auto navigation = self->navigationController()) navigation->popToRoot(true);
  });
}

}  // namespace nvx
