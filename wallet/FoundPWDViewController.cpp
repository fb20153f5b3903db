#include "wallet/FoundPWDViewController.h"

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/TableCellExt.h"
#include "core/text/StringsTool.h"
#include "net/RandomUtil.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "wallet/FoundPwdSMSViewController.h"
#include "wallet/WalletOperations.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;
using platform::ui::TextField;

namespace {

constexpr size_t kTokenLength = 16;
constexpr int kMobileTag = 1;
constexpr int kCodeTag = 2;

}  // namespace

std::shared_ptr<FoundPWDViewController> FoundPWDViewController::create() {
  return std::make_shared<FoundPWDViewController>();
}

std::string FoundPWDViewController::createToken() {
  // The token names the picture's code on the server: it is drawn from the secure generator, so
  // that another client cannot guess it.
  std::string token;
  for (size_t i = 0; i < kTokenLength; ++i) {
    if (RandomUtil::randomInt(2) == 1) {
      token += static_cast<char>('a' + RandomUtil::randomInt(26));
    } else {
      token += static_cast<char>('0' + RandomUtil::randomInt(10));
    }
  }
  return token;
}

void FoundPWDViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  auto me = this->me();
  auto delegate = std::weak_ptr<platform::ui::TextFieldDelegate>(me);
  mobileTf_ = account::formField(Rect{90, 7, 200, 30}, kNumberPlaceholder, kMobileTag, delegate);
  mobileTf_->setKeyboardType(platform::ui::KeyboardType::NumbersAndPunctuation);
  codeTf_ = account::formField(Rect{10, 7, 150, 30}, kCodePlaceholder, kCodeTag, delegate);
  codeTf_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  addDoneButtonForNumberPad(*codeTf_);

  imageVerificationButton_ = platform::ui::Button::create(Rect{200, 0, 100, 44});
  imageVerificationButton_->setTag(kPictureTag);
  imageVerificationButton_->setBackgroundImage(platform::ui::Image::named(kPictureBackground));
  imageVerificationButton_->setTitleColor(Color::black());
  imageVerificationButton_->setTitle(platform::Strings::localized("Reacquire"));
  account::onTap(*imageVerificationButton_, me, &FoundPWDViewController::getImageVerification);

  tableView_ = account::addFormTable(me, false);
  tableView_->setAllowsSelection(false);
  getImageVerification();
}

std::optional<int> FoundPWDViewController::numberOfSections(TableView&) { return 2; }

int FoundPWDViewController::numberOfRows(TableView&, int) { return 1; }

std::shared_ptr<platform::ui::TableViewCell> FoundPWDViewController::cellForRow(TableView&, IndexPath indexPath) {
  auto cell = TableCellExt::defaultGroupTableCell();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  if (indexPath.section == 0) {
    cell->contentView()->addSubview(account::rowLabel(kNumberLabel));
    cell->contentView()->addSubview(mobileTf_);
    return cell;
  }
  // The code's box beside its picture, on the page's colour.
  cell->setBackgroundView(platform::ui::View::create());
  auto box = account::borderedBox(Rect{0, 0, 180, 44});
  box->addSubview(codeTf_);
  cell->contentView()->addSubview(box);
  cell->contentView()->addSubview(imageVerificationButton_);
  return cell;
}

std::optional<double> FoundPWDViewController::heightForHeader(TableView&, int section) {
  return section == 0 ? 40.0 : 10.0;
}

std::optional<double> FoundPWDViewController::heightForFooter(TableView&, int section) {
  return section == 1 ? 100.0 : 1.0;
}

std::shared_ptr<platform::ui::View> FoundPWDViewController::viewForHeader(TableView&, int section) {
  if (section != 0) return nullptr;
  auto box = platform::ui::View::create(Rect{0, 0, 320, 40});
  box->addSubview(LabelExt::lableFrame(Rect{20, 10, 280, 24}, kNumberHeader, 14));
  return box;
}

std::shared_ptr<platform::ui::View> FoundPWDViewController::viewForFooter(TableView&, int section) {
  if (section != 1) return nullptr;
  auto box = platform::ui::View::create(Rect{0, 0, 320, 100});
  account::addButton(*box, ButtonCreater::bigButtonWithText(kNext), Rect{9, 30, 302, 44}, me(),
                     &FoundPWDViewController::nextStep);
  return box;
}

void FoundPWDViewController::getImageVerification() {
  token_ = createToken();
  std::weak_ptr<FoundPWDViewController> weak = me();
  AccountOperations::getVerCodeImg(*this, token_, [weak](Reply<std::string> reply) {
    auto screen = weak.lock();
    if (!screen) return;
    auto& button = screen->imageVerificationButton_;
    auto picture = reply.isOk() ? platform::ui::Image::fromBytes(reply.data()) : std::nullopt;
    if (!picture) {
      // No picture (no reply, or a body that is none): the retry picture, and a new one on a tap.
      button->setBackgroundImage(platform::ui::Image::named(kPictureBackground));
      screen->showPrompt(kPictureFailed);
      return;
    }
    button->setTitle(std::string());
    button->setBackgroundImage(std::move(picture));
  });
}

void FoundPWDViewController::cancelKeyBoard() {
  mobileTf_->resignFirstResponder();
  codeTf_->resignFirstResponder();
}

void FoundPWDViewController::touchUpInsideEndedCustomTableView(CustomTableView&) { cancelKeyBoard(); }

std::optional<bool> FoundPWDViewController::shouldReturn(TextField&) {
  cancelKeyBoard();
  return true;
}

void FoundPWDViewController::didBeginEditing(TextField& field) {
  if (field.tag() != kCodeTag || !tableView_) return;
  tableView_->setContentOffset({0, 50}, true);
}

void FoundPWDViewController::didEndEditing(TextField& field) {
  if (field.tag() != kCodeTag) return;
  verificationCode_ = field.text();
  if (tableView_) tableView_->setContentOffset({0, 0}, true);
}

void FoundPWDViewController::nextStep() {
  cancelKeyBoard();
  if (!StringsTool::isPhoneNumber(mobileTf_->text())) {
    HudExt::prompt(kWrongNumber);
    return;
  }
  if (codeTf_->text().empty()) {
    HudExt::prompt(kEnterCode);
    return;
  }
  theNextAndGetVerification();
}

void FoundPWDViewController::theNextAndGetVerification() {
  auto self = me();
  WalletOperations::verifyIdCard(verificationCode_, mobileTf_->text(), token_,
                                 [self](Reply<std::optional<VerifyIdCard>> reply) {
                                   if (!reply.isOk()) {
                                     if (reply.shouldPrompt()) HudExt::prompt(reply.text());
                                     return;
                                   }
                                   const auto& found = reply.data();
                                   // Without both values the next steps could not be sent.
                                   if (!found || found->random.empty() || found->token.empty()) {
                                     HudExt::promptDataError();
                                     return;
                                   }
                                   auto next = FoundPwdSMSViewController::create();
                                   next->setRandom(found->random);
                                   next->setToken(found->token);
                                   if (auto navigation = self->navigationController()) navigation->push(next, true);
                                 });
}

}  // namespace nvx
