// The older lottery login popup: a dimmed full-screen layer with a panel holding a name and a
// password field, "登录" and a close button. The picking screens create it hidden over their view
// and show it when the user agrees to log in.
//
// "登录" checks that both fields hold text ("用户名或密码不能为空" otherwise, nothing sent), then
// asks the older interface (LotteryOperations::olderLogin: the fields go in an HTTPS form body)
// with its button hidden and the indicator running, so a second request cannot start. A reply
// that says "登录成功" with a user id stores the id, the typed name and password and the balance
// in the lottery state and shows "登录成功", whose button closes the popup; any other reply
// changes nothing and shows the server's message ("账户已冻结"), or "用户名或密码不正确" when it
// has none (or names no user); no reply is "连接超时". The session holds the password in memory
// only, for the pick-3 bet list's balance asks, and drops it with the login's uid (logout, leaving
// the lottery, another login); nothing writes or logs it. Closing just hides the popup (the
// fields keep their texts); a reply arriving after the close is still read.
#pragma once
#include <memory>
#include <string>

#include "lottery/core/LandInfo.h"
#include "net/Reply.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace nvx::lottery {

class MStubBase;

class LandedView : public platform::ui::View,
                   public platform::ui::TextFieldDelegate,
                   public platform::ui::AlertViewDelegate {
 public:
  static constexpr int kLoggedInAlertTag = 11;
  static constexpr const char* kRefusedLogin = "用户名或密码不正确";

  // The popup with its layout (its creators pass 0, 0, 320 x 416).
  static std::shared_ptr<LandedView> create(platform::ui::Rect frame);
  explicit LandedView(platform::ui::Rect frame);
  ~LandedView() override;

  // "登录": checks the fields and sends the login.
  void signing();
  // The close button: the keyboard goes, then the panel, the dimming layer and the popup hide.
  void closeAll();
  // Both fields give up the keyboard.
  void shouKebord();

  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  std::optional<bool> shouldBeginEditing(platform::ui::TextField&) override { return true; }
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  std::string kind() const override { return "LandedView"; }

  const std::shared_ptr<platform::ui::View>& transparencyBlackBG() const { return transparencyBlackBG_; }
  const std::shared_ptr<platform::ui::View>& signView() const { return signView_; }
  const std::shared_ptr<platform::ui::TextField>& useNameField() const { return useNameField_; }
  const std::shared_ptr<platform::ui::TextField>& passwordField() const { return passwordField_; }
  const std::shared_ptr<platform::ui::Button>& signBtn() const { return signBtn_; }
  const std::shared_ptr<platform::ui::Button>& closeBtn() const { return closeBtn_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& spreed1() const { return spreed1_; }
  // From the last reply: the user id, the balance and the message.
  const std::string& uidd() const { return uidd_; }
  const std::string& balancemoney() const { return balancemoney_; }
  const std::string& rightOrfall() const { return rightOrfall_; }

 private:
  void build();
  void requestFinishedO(Reply<LandInfo> reply, const std::string& typedName, const std::string& typedPassword);

  std::shared_ptr<platform::ui::View> transparencyBlackBG_;
  std::shared_ptr<platform::ui::View> signView_;
  std::shared_ptr<platform::ui::Label> userName_;
  std::shared_ptr<platform::ui::Label> passwordName_;
  std::shared_ptr<platform::ui::TextField> useNameField_;
  std::shared_ptr<platform::ui::TextField> passwordField_;
  std::shared_ptr<platform::ui::Button> signBtn_;
  std::shared_ptr<platform::ui::Button> closeBtn_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> spreed1_;
  std::shared_ptr<MStubBase> stub_;
  std::string uidd_;
  std::string balancemoney_;
  std::string rightOrfall_;
};

}  // namespace nvx::lottery
