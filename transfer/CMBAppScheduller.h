// Calls from the partner bank's phone-banking app ("招行手机银行"). The bank opens the client with
// "cmbnuvexa://<host>&sResponseXml=<escaped XML>"; the handler shows a waiting screen, has the
// main server check and decrypt the message, logs the bank's customer in (or has the user log in
// and binds the two accounts), opens the business screen of the message's function number and in
// the end returns to the bank app with "mpbanknvx://", which logs the user out.
//
// A verified answer other than "not bound" ("1089") and "no such user" ("1002") takes the login
// over when it names the bound account (its token and login name); one that does not shows the
// give-up alert, whose button returns to the bank app, so a call never strands the user on the
// waiting screen.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "net/Reply.h"
#include "pay/AppScheduller.h"
#include "pay/AppSchedullerOperations.h"
#include "platform/foundation/Json.h"
#include "transfer/CMBBodyBody.h"

namespace nvx {

class CMBAppScheduller : public AppScheduller {
 public:
  static constexpr const char* kClassName = "CMBAppScheduller";
  static constexpr const char* kCallAppScheme = "mpbanknvx";
  static constexpr const char* kCallerName = "招行手机银行";
  static constexpr const char* kAdaptText = "sResponseXml=";
  // The inner codes of the verification's answer.
  static constexpr const char* kNotBoundCode = "1089";
  static constexpr const char* kNoUserCode = "1002";
  static constexpr const char* kNotBoundPrompt = "当前未绑定诺维萨账户，请先登录或注册！";
  static constexpr const char* kNoUserPrompt = "用户不存在，请先注册！";
  static constexpr const char* kNoUserReason = "用户不存在，请先注册";
  static constexpr const char* kBindingLabel = "正在绑定...";
  // The function that needs no user (buying a reader).
  static constexpr const char* kNoUserFuncNo = "10";
  static constexpr const char* kLimitTitle = "温馨提示：";
  static constexpr const char* kLimitMessage =
      "您转账的金额超过2万元，转出卡需开通大额转账业务功能。\n请选择是否开通大额转账业务";

  CMBAppScheduller();
  std::string className() const override { return kClassName; }

  bool isAdapt() override;
  // The base's step, then the waiting screen.
  void scheduling() override;
  std::optional<FuncNoClassMap> funcNoClassMap() const override;
  // The functions whose screen receives the body.
  static const std::set<std::string>& complexFuncNos();
  bool alertOpenLimitWithCancelAction(std::function<void()> cancelAction) override;

  // Reads the opening URL and asks the server to check it (the waiting screen's step).
  void schedulForNetWork();
  // Binds the account just logged in to the bank's customer, then opens the function.
  void applyBind();

  const CMBBodyBody& body() const { return body_; }

  // The make of the handler class for the router.
  static void registerHandler();

 private:
  void verified(Reply<AppSchedullerOperations::BankAppVerification> answer);
  void giveUp(const std::string& reason) { alertSchedullingRequestError(reason); }

  CMBBodyBody body_;
};

}  // namespace nvx
