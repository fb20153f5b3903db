// Binding a mobile number and the holder's identity to the lottery account ("绑定手机"): one form
// that asks for a text-message code (1117, "获取验证码": an 11-character number), binds the
// number with it (1118, "绑定": a 6-character code) and binds the true name and the ID number
// (1115, "完成": an ID of 15 or 18 characters). Each answer is shown as an alert titled by its
// result; only an accepted identity leaves, through its alert, to the root of the stack. The
// screen keeps no result and writes nothing into the lottery session. Nothing in the client opens
// it; it is registered by its class name.
//
// The ID number and the code are only sent, enciphered; they are never logged or stored.
#pragma once
#include <memory>
#include <string>

#include "lottery/core/FBEncryptorAES.h"
#include "lottery/core/LotteryWithdrawal.h"
#include "net/Reply.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class LoadingView;
class MStubBase;

class GetPhoneNumBerController : public platform::ui::ViewController,
                                 public platform::ui::TextFieldDelegate,
                                 public platform::ui::AlertViewDelegate {
 public:
  static constexpr const char* kClassName = "GetPhoneNumBerController";
  // The identity fields (which lift the form over the keyboard) and the alert that leaves.
  static constexpr int kIdentityTag = 1001;
  // The kinds of request: none yet, 1117, 1118, 1115.
  static constexpr int kNone = 0;
  static constexpr int kCode = 4;
  static constexpr int kPhone = 5;
  static constexpr int kIdentity = 15;

  GetPhoneNumBerController() = default;
  ~GetPhoneNumBerController() override;
  static std::shared_ptr<GetPhoneNumBerController> create() { return std::make_shared<GetPhoneNumBerController>(); }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  void popToRoot();
  // "获取验证码", "绑定", "完成".
  void getNum();
  void finishSuccess();
  void finishOK();

  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // The bytes of 1117, 1118 and 1115 from the form's fields as they are now.
  platform::Result<Bytes> getData() const;
  platform::Result<Bytes> yanZhengData() const;
  platform::Result<Bytes> yangZhengOK() const;

  // The alert title of a result of that kind of request.
  static std::string resultText(int jieXi, int result);

  int jieXi() const { return jieXi_; }
  const std::shared_ptr<platform::ui::TextField>& nameField() const { return nameField_; }
  const std::shared_ptr<platform::ui::TextField>& passWordField() const { return passWordField_; }
  const std::shared_ptr<platform::ui::TextField>& realName() const { return realName_; }
  const std::shared_ptr<platform::ui::TextField>& idNumber() const { return idNumber_; }

 private:
  // Sends one request of that kind behind the overlay, unless one is under way.
  bool startRequest(int kind, const char* overlayText);
  // The completion of a request: the answer reaches this screen while it lives.
  ReplyCallback<LotteryIdentityResult> answerHere();
  void requestFinishedNew(Reply<LotteryIdentityResult> reply);
  void removeOverlay();
  // An identity field lifts the form by 120 points over the keyboard; return lowers it.
  void slideForm(bool lifted);

  int jieXi_ = kNone;
  std::optional<platform::ui::Rect> restingFrame_;
  std::shared_ptr<platform::ui::TextField> nameField_, passWordField_, realName_, idNumber_;
  std::shared_ptr<platform::ui::Label> nameLabel_, passWordLabel_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<MStubBase> stub_;
};

}  // namespace nvx::lottery
