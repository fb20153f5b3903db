#include "wallet/UpdateUserInfoViewController.h"

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/LabelExt.h"
#include "app/ui/TableCellExt.h"
#include "core/session/User.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;
using platform::ui::TextField;

namespace {

constexpr int kNameTag = 1;
constexpr int kIdTag = 2;
constexpr int kEmailTag = 3;

}  // namespace

std::shared_ptr<UpdateUserInfoViewController> UpdateUserInfoViewController::create() {
  return std::make_shared<UpdateUserInfoViewController>();
}

void UpdateUserInfoViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  auto me = this->me();
  auto delegate = std::weak_ptr<platform::ui::TextFieldDelegate>(me);
  realNameTf_ = account::formField(Rect{100, 7, 190, 30}, "真实姓名", kNameTag, delegate);
  idCardTf_ = account::formField(Rect{100, 7, 190, 30}, "身份证号", kIdTag, delegate);
  idCardTf_->setKeyboardType(platform::ui::KeyboardType::NumbersAndPunctuation);
  emailTf_ = account::formField(Rect{100, 7, 190, 30}, "邮箱", kEmailTag, delegate);
  emailTf_->setKeyboardType(platform::ui::KeyboardType::EmailAddress);
  cusTableView_ = account::addFormTable(me, false);
  cusTableView_->setAllowsSelection(false);
}

int UpdateUserInfoViewController::numberOfRows(TableView&, int) { return 3; }

std::shared_ptr<platform::ui::TableViewCell> UpdateUserInfoViewController::cellForRow(TableView&, IndexPath indexPath) {
  auto cell = TableCellExt::defaultGroupTableCell();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  static constexpr const char* kLabels[] = {"真实姓名", "身份证号", "邮箱"};
  const int row = indexPath.row >= 0 && indexPath.row < 3 ? indexPath.row : 0;
  cell->contentView()->addSubview(account::rowLabel(kLabels[row]));
  cell->contentView()->addSubview(row == 0 ? realNameTf_ : row == 1 ? idCardTf_ : emailTf_);
  return cell;
}

std::optional<double> UpdateUserInfoViewController::heightForHeader(TableView&, int) { return 50.0; }

std::optional<double> UpdateUserInfoViewController::heightForFooter(TableView&, int) { return 100.0; }

std::shared_ptr<platform::ui::View> UpdateUserInfoViewController::viewForHeader(TableView&, int) {
  auto box = platform::ui::View::create(Rect{0, 0, 320, 50});
  box->addSubview(LabelExt::lableFrame(Rect{20, 15, 280, 24}, kHeader, 15));
  return box;
}

std::shared_ptr<platform::ui::View> UpdateUserInfoViewController::viewForFooter(TableView&, int) {
  auto box = platform::ui::View::create(Rect{0, 0, 320, 100});
  auto note = LabelExt::lableFrame(Rect{20, 5, 280, 36}, kFooter, 13, Color::gray(0.5));
  note->setNumberOfLines(2);
  box->addSubview(note);
  account::addButton(*box, ButtonCreater::bigButtonWithText(kOk), Rect{9, 50, 302, 44}, me(),
                     &UpdateUserInfoViewController::saveInfo);
  return box;
}

void UpdateUserInfoViewController::closeKeyboards() {
  for (const auto& field : {realNameTf_, idCardTf_, emailTf_}) field->resignFirstResponder();
  cusTableView_->setContentOffset({0, 0}, true);
}

void UpdateUserInfoViewController::touchUpInsideEndedCustomTableView(CustomTableView&) { closeKeyboards(); }

std::optional<bool> UpdateUserInfoViewController::shouldReturn(TextField&) {
  closeKeyboards();
  return true;
}

std::optional<bool> UpdateUserInfoViewController::shouldBeginEditing(TextField& field) {
  field.setFont(Font::system(16));
  if (field.tag() == kEmailTag) {
    // The e-mail row comes up to 30 points below the table's top.
    const double rowTop = cusTableView_->rectForRow(IndexPath{0, 2}).y;
    cusTableView_->setContentOffset({0, std::max(0.0, rowTop - 30)}, true);
  }
  return true;
}

void UpdateUserInfoViewController::saveInfo() {
  if (realNameTf_->text().empty()) {
    showPrompt(kNameRequired);
    return;
  }
  if (idCardTf_->text().empty()) {
    showPrompt(kIdRequired);
    return;
  }
  saveUserInfomation();
}

void UpdateUserInfoViewController::saveUserInfomation() {
  if (sending_) return;
  sending_ = true;
  IdentityData data;
  data.loginName = User::currentUser().loginName();
  data.realName = realNameTf_->text();
  data.idCardId = idCardTf_->text();
  if (!emailTf_->text().empty()) data.email = emailTf_->text();
  auto self = me();
  AccountOperations::updateUserInfo(data, [self](Reply<Done> reply) {
    self->sending_ = false;
    // The server's "0000" is the success, with or without data; every other answer is said.
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    self->showPrompt(kSaved);
    if (auto navigation = self->navigationController()) navigation->popToRoot(true);
  });
}

}  // namespace nvx
