// Test-only: the loan-repayment screens against the main-API stand-in on loopback, in China's time
// zone, with a fresh BankCenter, the notification centre recorded and the user's loans kept in the
// stand-in's LoanState.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Json.h"
#include "platform/ui/testing/LocalNotificationRecorder.h"
#include "records/ReminderManager.h"
#include "repay/LoanGroupScreens.h"
#include "repay/LoanLoadingViewController.h"
#include "repay/LoanModels.h"
#include "repay/LoanRepayViewController.h"
#include "repay/testing/RepayTestFixture.h"
#include "standin/mainapi/LoanRoutes.h"

namespace nvx::testing {

class LoanTestFixture : public RepayTestFixture {
 protected:
  // A debit card of 中国工商银行 (01020000) and one of 中国建设银行 in the stand-in's bins.
  static constexpr const char* kIcbcDebit = "6222020000000000123";
  static constexpr const char* kCcbDebit = "6217000000000000456";

  void SetUp() override {
    RepayTestFixture::SetUp();
    if (HasFatalFailure()) return;
    zone_ = platform::calendar::timeZone();
    ASSERT_TRUE(platform::calendar::setTimeZone("Asia/Shanghai"));
    BankCenter::sharedCenter().reset();
    recorder_ = std::make_unique<platform::ui::testing::LocalNotificationRecorder>();
  }
  void TearDown() override {
    recorder_.reset();
    BankCenter::sharedCenter().reset();
    platform::calendar::setTimeZone(zone_);
    RepayTestFixture::TearDown();
  }

  standin::LoanState& loans() { return server->feature<standin::LoanState>(); }
  // A group of the test user kept by the stand-in; its identifier.
  std::string addGroup(const std::string& name, const std::string& bankCode, const std::string& bankName,
                       const std::string& cardNo, std::optional<std::string> remindDay = std::nullopt) {
    auto lock = server->lock();
    auto& state = loans();
    const int id = state.nextGroupId++;
    platform::Json group = {{"groupId", id},       {"groupName", name}, {"bankCode", bankCode},
                            {"bankName", bankName}, {"accountName", "张三"}, {"cardNo", cardNo}};
    if (remindDay) group["remindDay"] = *remindDay;
    state.groups[kLoginName].push_back(group);
    return std::to_string(id);
  }
  std::string addIcbcGroup(const std::string& name = "房贷") {
    return addGroup(name, "01020000", "中国工商银行", kIcbcDebit);
  }

  // The reminder store's loan reminders.
  static std::vector<std::shared_ptr<ReminderEntity>> loanReminders() {
    std::vector<std::shared_ptr<ReminderEntity>> found;
    for (const auto& r : ReminderManager::reminders()) {
      if (r->reminderID && r->reminderID->starts_with(loan::kReminderPrefix)) found.push_back(r);
    }
    return found;
  }
  const platform::ui::testing::LocalNotificationRecorder& recorder() const { return *recorder_; }

  // The banks and rules as the entry would have preloaded them.
  void preloadBanks() {
    auto lock = server->lock();
    BankCenter::sharedCenter().setBanks(loans().banks);
  }
  // The stand-in's fee rules, as CheckRule.
  std::vector<CheckRule> feeRules() {
    auto lock = server->lock();
    std::vector<CheckRule> rules;
    for (const auto& r : transferState().feeRules) rules.push_back(*CheckRule::fromReply(r));
    return rules;
  }

  template <class Screen>
  std::shared_ptr<Screen> topAs() const {
    return std::dynamic_pointer_cast<Screen>(top());
  }
  template <class Screen>
  std::shared_ptr<Screen> awaitTop(double seconds = 30) {
    pump([&] { return topAs<Screen>() != nullptr; }, seconds);
    return topAs<Screen>();
  }
  // No request behind the window's spinner or the entry's indicators.
  bool spinnerShown() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() != platform::ui::Hud::Mode::Text) return true;
    }
    return false;
  }
  void awaitSpinner(double seconds = 10) { pump([&] { return !spinnerShown(); }, seconds); }

  // The repayment screen of the user's groups, as the entry leaves it (view loaded, on the stack).
  std::shared_ptr<RepayloanViewController> openRepay(const std::vector<LoanGroup>& groups) {
    auto pay = RepayloanViewController::create();
    pay->setRepayGroups(groups);
    pay->setFeeRules(feeRules());
    if (!groups.empty()) pay->setRepayGroup(groups.front());
    push(pay);
    pumpUntilQuiet([&] { return pay->payInfo().has_value() && pay->payInfo()->maxFen.has_value(); }, 10);
    settle();
    return pay;
  }
  // The stand-in's groups of the user, as the client reads them.
  std::vector<LoanGroup> serverGroups() {
    auto lock = server->lock();
    std::vector<LoanGroup> groups;
    for (const auto& g : loans().groups[kLoginName]) groups.push_back(*LoanGroup::fromJson(g));
    return groups;
  }
  void typeInto(FormField& field, const std::string& text) {
    if (text.empty()) return;
    auto typed = inspector().type(*field.textField(), text);
    ASSERT_TRUE(typed.isOk()) << typed.message();
    // Done, as the user leaves the field: its keypad's bar covers no other field.
    field.textField()->resignFirstResponder();
    settle();
  }
  // Next (or Save) of a form, then whatever it asked of the server has been answered.
  std::optional<std::string> tapNext(BusinessFormViewController& form) {
    settle();
    auto before = top();
    form.nextButton()->tap();
    pump([&] { return !form.isInquiryRunning() && !spinnerShown() && (prompt() || top() != before); }, 10);
    return prompt();
  }

 private:
  std::string zone_;
  std::unique_ptr<platform::ui::testing::LocalNotificationRecorder> recorder_;
};

}  // namespace nvx::testing
