// The withdrawal's identity step. A stored ID number of more than 14 characters puts it in verify
// mode ("提款人信息核实": the stored number shown masked, 1116 sent with it, its reply naming the
// bound card); otherwise in binding mode ("用户身份信息绑定": an ID field, 1115 sent with the typed
// number; a short stored number is never sent in place of the typed one). "提交" stops at a zero
// withdrawable amount ("可提金额为零", back to the first screen) and an empty name; result 1 stores
// the name as the account's true name and opens the form, which reads the bound card from here.
#pragma once
#include <memory>
#include <string>

#include "lottery/core/LotteryWithdrawal.h"
#include "net/Reply.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class LoadingView;
class MStubBase;

class AccountGetMoneyTwoController : public platform::ui::ViewController,
                                     public platform::ui::TextFieldDelegate,
                                     public platform::ui::AlertViewDelegate {
 public:
  static constexpr const char* kClassName = "AccountGetMoneyTwoController";
  // The alerts whose button returns to the first screen of the stack.
  static constexpr int kBackToFirstAlertTag = 21;

  AccountGetMoneyTwoController() = default;
  ~AccountGetMoneyTwoController() override;
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void submit();
  void cancelOne();
  bool verifyMode() const { return verifyMode_; }

  // The bound card of the last verify reply (empty until one arrives).
  const std::string& bankStr() const { return card_.bank; }
  const std::string& provinceStr() const { return card_.province; }
  const std::string& cityStr() const { return card_.city; }
  const std::string& bankNumStr() const { return card_.card; }
  const std::string& branchStr() const { return card_.branch; }

  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // "110101199001011234" -> "11010119900101****".
  static std::string maskedId(const std::string& id);

 private:
  void requestFinishedNew(Reply<LotteryIdentityResult> reply, const std::string& typedName);

  std::string personID_;
  bool verifyMode_ = false;
  std::shared_ptr<platform::ui::TextField> nameField_;
  std::shared_ptr<platform::ui::TextField> idField_;
  std::shared_ptr<platform::ui::Label> idLabel_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<MStubBase> stub_;
  LotteryIdentityResult card_;
};

}  // namespace nvx::lottery
