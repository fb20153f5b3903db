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
#include "net/DataStatisticsMap.h"

namespace nvx::account {

namespace {

// The upgrade runs on a settings object made for it (never shown), kept alive by what its flow
// waits on until the flow has ended.
class SettingsServiceUpgrade : public ServiceUpgrade {
 public:
  void gotoWhiteList() override { SettingListViewController::create()->gotoWhiteList(); }
};

// The usage-statistics steps of the account's screens, per business code: the step part that
// follows "<code>_" for each screen key (a numbered key names a pay screen of the business's type).
void registerSteps() {
  DataStatisticsMap::registerRows("B00011", {{"NewRegisterViewController", "3"},
                                             {"SubmitVerificationViewController", "2"}});
  DataStatisticsMap::registerRows("GENGDUO", {{"UserInfomationViewController", "2"}});
  DataStatisticsMap::registerRows("ZHMM", {{"RetrievePasswordViewController", "1"},
                                           {"InputVerificationViewController", "2"},
                                           {"ResetPasswordViewController", "3"}});
  DataStatisticsMap::registerRows("ZFPWD", {{"ModifyPasswordViewController", "2"}});
}

}  // namespace

void registerScreens() {
  registerSteps();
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
