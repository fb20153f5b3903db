#include "account/AccountScreens.h"

#include "account/IdentityCardPhotoViewController.h"
#include "account/IdentityInfoViewController.h"
#include "account/LoginViewController.h"
#include "account/ModifyPasswordViewController.h"
#include "account/RegisterViewController.h"
#include "account/RetrievePasswordViewController.h"
#include "account/SettingListViewController.h"
#include "account/WhiteListViewController.h"
#include "account/UserInfomationViewController.h"
#include "core/shell/ScreenRegistry.h"
#include "core/shell/ServiceUpgrade.h"

namespace nvx::account {

namespace {

// The upgrade runs on a settings object made for it (never shown), which keeps itself alive
// until its flow has ended.
class SettingsServiceUpgrade : public ServiceUpgrade {
 public:
  void gotoWhiteList() override { SettingListViewController::create()->gotoWhiteList(); }
};

}  // namespace

void registerScreens() {
  registerScreen<LoginViewController>();
  registerScreen<RegisterViewController>();
  registerScreen<RetrievePasswordViewController>();
  registerScreen<IdentityCardPhotoViewController>();
  registerScreen<IdentityInfoViewController>();
  registerScreen<UserInfomationViewController>();
  registerScreen<SettingListViewController>();
  registerScreen<WhiteListViewController>();
  registerScreen<ModifyPasswordViewController>();
  registerFeature<ServiceUpgrade>(std::make_shared<SettingsServiceUpgrade>());
}

}  // namespace nvx::account
