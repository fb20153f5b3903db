/*
 * Keeps the values of a lottery login in the shared StaticVariable and leads the user back into
 * the lottery by way of the host. leaveLotteryForHostLogin calls the host user's outOfLogin first
 * and then relies on enterLotteryThroughHost, which clears the host's screens before it asks for
 * the lottery.
 */
#include "lottery/core/LotteryLogin.h"

#include "core/session/User.h"
#include "core/shell/AppServices.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/HomeNavigation.h"
#include "lottery/core/StaticVariable.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery {

namespace {
constexpr const char* kLotteryBoxCode = "B00013";
}  // namespace

void storeLotteryLogin(const LotteryLoginReply& login) {
  auto& session = StaticVariable::shared();
  session.setUserName(login.userName);
  session.setTrueName(login.trueName);
  session.setSexName(login.sexName);
  session.setPersonID(login.personID);
  session.setNumPhone(login.numPhone);
  session.setZhuangHuYuE(login.zhuangHuYuE);
  session.setXianJinZongE(login.xianJinZongE);
  session.setJiangJin(login.jiangJin);
  session.setKeTiMoney(login.keTiMoney);
  session.setDongJie(login.dongJie);
}

void leaveLotteryForHostLogin(platform::ui::ViewController& screen) {
  User::currentUser().outOfLogin();
  // The screen's own modal goes first. screen is not used after the next call, which may pop it.
  if (screen.presentedViewController()) screen.dismissModal(false);
  enterLotteryThroughHost();
}

void enterLotteryThroughHost(std::function<void()> ifNotEntered) {
  auto host = AppServices::current().navigationController();
  // Without a navigation controller the clearing is skipped, but the lottery is still asked for.
  if (host && host->presentedViewController()) host->dismissModal(false);
  if (host) host->popToRoot(false);
  feature<HomeNavigation>()->gotoFunctionViewOrElse(kLotteryBoxCode, std::move(ifNotEntered));
}

}  // namespace nvx::lottery
