#include "sim/FormsCompleted.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "sim/Explorer.h"
#include "sim/SimStandins.h"

namespace nvx::sim {

namespace {
constexpr std::string_view kLineMark = "line:";
}  // namespace

const std::vector<MoneyForm>& moneyForms() {
  static const std::vector<MoneyForm> kForms = {
      // The bill payments and recharges.
      {"BillNumberRemittanceVeiwController", "M20013", "commitTransaction", {"BillNumber"},
       {"BillNumberRemittanceVeiwController"}},
      {"TaobaoPaymentViewController", "M20010", "commitTransaction", {"TradeNumber"}, {"TaobaoPaymentViewController"}},
      {"ZhiFubaoRechargeViewController", "M20011", "commitTransaction", {"RechargeCode"},
       {"ZhiFubaoRechargeViewController"}},
      {"CaiFutongRechargeViewController", "M20012", "commitTransaction", {"TenpayAccount"},
       {"CaiFutongRechargeViewController"}},
      {"AccountDirectChargeViewController", "M20014", "commitTransaction", {"DirectCharge"},
       {"AccountDirectChargeViewController"}},
      {"PublicDonationViewController", "M20016", "commitTransaction", {"Donation"}, {"PublicDonationViewController"}},
      {"GameCardRechargeViewController", "M20015", "commitTransaction", {"GameCard"}, {"GameCardRechargeViewController"}},
      {"MobileRechargeViewController", "M20020", "commitTransaction", {"MobileRecharge"},
       {"MobileRechargeViewController", "RechargeMoneyAmountViewController"}},
      {"TicketRechargeViewController", "M20013", "commitTransaction", {"LotteryTopUp"}, {"TicketRechargeViewController"}},
      {"MemberCardInputViewController", "17E", "commitTransaction", {"PointsCard"}, {"MemberCardInputViewController"}},
      {"InsuranceNewBillViewController", "173", "commitTransaction", {"Insurance"},
       {"InsuranceNewBillViewController", "InsurancePickDateViewController"}},
      // The utility bills: one screen, a business code for a bill typed and one for a bill looked up.
      {"PublicServiceViewController (typed bill)", "M80004", "commitTransaction", {"UtilityBill"},
       {"PublicServiceViewController"}},
      {"PublicServiceViewController (inquired bill)", "M80003", "commitTransaction", {"InquiredUtilityBill"},
       {"PublicServiceViewController"}},
      // The traffic fines.
      {"TVBillCreateViewController", "M80003", "commitTransaction", {"NewFineOrder"},
       {"TVListViewController", "TVBillCreateViewController"}},
      {"TVSelfManageViewController", "M80003", "commitTransaction", {"Decision"}, {"TVSelfManageViewController"}},
      {"TVOrderDetailViewController", "M80004", "commitTransaction", {"SavedFineOrder"}, {"TVOrderDetailViewController"}},
      // Transfers and remittances.
      {"TransferRemittanceViewController", "M80001", "commitRemitTransaction", {"Transfer"},
       {"TransferRemittanceViewController"}},
      {"PhoneNumberRemittanceViewController", "19A", "commitTransaction", {"PhoneNumber"},
       {"PhoneNumberRemittanceViewController"}},
      {"QRCodeGoPayViewController", "17M", "commitRemitTransaction", {"ScannedCard"}, {"QRCodeGoPayViewController"}},
      {"QRCodeBillPayViewController", "M20013", "commitTransaction", {"ScannedBill"}, {"QRCodeBillPayViewController"}},
      {"CMBTransferViewController", "17P", "commitRemitTransaction", {"BankAppTransfer"}, {"CMBTransferViewController"}},
      {"CMBSwipeTransferViewController", "17R", "commitRemitTransaction", {"BankAppReceiving"},
       {"CMBSwipeTransferViewController"}},
      {"ReceivableViewController", "M80002", "commitRemitTransaction", {"CollectionItem"}, {"ReceivableViewController"}},
      // The wallet.
      {"RechargeViewController", "800003", "commitTransaction", {"WalletRecharge"}, {"RechargeViewController"}},
      {"TransferViewController (to a wallet)", "800004", "commitTransaction", {"ToWallet"},
       {"TransferViewController", "ToWalletDetailViewController"}},
      {"TransferViewController (to a card)", "800005", "commitRemitTransaction", {"ToCard"},
       {"TransferViewController", "ToCardDetailViewController"}},
      // Repayments.
      {"CCRepayInputViewController (by card)", "M90000", "commitTransaction", {"SwipedRepayment", "AgreementCardSwiped"},
       {"CCRepayInputViewController"}},
      {"CreditCardRepaymentViewController", "M90000", "commitTransaction", {"CallingAppRepayment"},
       {"CreditCardRepaymentViewController"}},
      {"CCRepayInputViewController (no card)", "18M", "commitTransaction", {"NoCardRepayment"},
       {"CCRepayInputViewController"}},
      {"BillChooseViewController", "16X", "commitTransaction", {"InstalmentCurrentPeriod"}, {"BillChooseViewController"}},
      {"BillBrigeViewControler", "16X", "commitTransaction", {"InstalmentRest"}, {"BillBrigeViewControler"}},
      {"VerifyStageViewController", "16X", "commitTransaction", {"InstalmentConfirmedPlan"},
       {"VerifyStageViewController", "VerifyStageViewController>BillBrigeViewControler"}},
      {"RepayloanViewController", "169", "commitRemitTransaction", {"LoanRepayment"}, {"RepayloanViewController"}},
      // Orders paid on the multi-pay screen, and the merchants' checkouts.
      {"MallCreatBillViewController", "M20013", "commitTransaction", {"Mall"},
       {"MallCreatBillViewController", "NeedSmsViewController"}},
      {"SelectSeatViewController", "M20013", "commitTransaction", {"MovieSeats"}, {"SelectSeatViewController"}},
      {"MovieInfoViewController", "M20013", "commitTransaction", {"MovieMerchantOrder"}, {"MovieInfoViewController"}},
      {"checkout link", "M20013", "commitTransaction", {"Checkout"}, {"line:open nvx://"}},
      {"older checkout link", "M20013", "commitTransaction", {"OlderCheckout"}, {"line:open shop://"}},
      // The lottery's bets, paid from the wallet.
      {"ColorBallBuyController", "17K", kLotteryPaymentMethod, {"ColorBall"},
       {"ColorBallViewController", "ColorBallBuyController"}},
  };
  return kForms;
}

// --- the ledger ------------------------------------------------------------------------------------------

FormsLedger::FormsLedger(const std::vector<MoneyForm>& forms) : forms_(forms) {}

// Each step counts twice: the screens in front before it, then the line it takes (which opens what
// it names over them).
void FormsLedger::noteStep(const std::vector<std::string>& front, const std::string& line) {
  step_ += 2;
  for (const auto& screen : front) markSeen_[screen] = step_;
  for (const auto& form : forms_) {
    for (const auto& mark : form.marks) {
      if (mark.starts_with(kLineMark) && line.starts_with(mark.substr(kLineMark.size()))) markSeen_[mark] = step_ + 1;
      if (const auto then = mark.find('>'); then != std::string::npos) {
        const auto passed = markSeen_.find(mark.substr(0, then));
        if (passed != markSeen_.end() && passed->second > lastAnyCommit_ &&
            std::find(front.begin(), front.end(), mark.substr(then + 1)) != front.end()) {
          markSeen_[mark] = step_;
        }
      }
    }
  }
}

std::vector<FormsLedger::Event> FormsLedger::noteCommit(const std::string& busid, const std::string& method) {
  // The form of that business code and method the user was on last (a commit that names no
  // business code is matched by its method alone).
  std::optional<size_t> form;
  long formSeen = 0;
  bool formPassed = false;   // by a mark of a page passed on the way
  for (size_t i = 0; i < forms_.size(); ++i) {
    if (forms_[i].method != method || (!busid.empty() && forms_[i].busid != busid)) continue;
    for (const auto& mark : forms_[i].marks) {
      auto seen = markSeen_.find(mark);
      if (seen == markSeen_.end()) continue;
      const bool passed = mark.find('>') != std::string::npos;
      if (seen->second > formSeen || (seen->second == formSeen && passed && !formPassed)) {
        form = i;
        formSeen = seen->second;
        formPassed = passed;
      }
    }
  }
  if (!form) return {{Event::kStray, busid + " " + method}};
  std::vector<Event> events;
  const std::string& name = forms_[*form].name;
  int& sent = commits_[*form];
  // Again: the user was on the form after its last commit went.
  if (sent == 0) {
    events.push_back({Event::kCommitted, name});
  } else if (formSeen > lastCommitStep_[*form]) {
    events.push_back({Event::kAgain, name});
  }
  ++sent;
  // Sent during the step, after what was in front before it and the line it took.
  lastCommitStep_[*form] = step_ + 1;
  lastAnyCommit_ = step_ + 1;
  return events;
}

// --- the watch -----------------------------------------------------------------------------------------

FormsWatch::FormsWatch(SimStandins& standins, std::function<void(const std::string&)> sink)
    : standins_(standins), sink_(std::move(sink)) {
  requestsSeen_ = standins.mainApi().http().requestCount();
  verdictsSeen_ = standins.mainApi().verdicts().size();
}

void FormsWatch::noteStep(const std::string& line) {
  takeCommits();
  if (!line.empty()) ledger_.noteStep(screensInFront(), line);
}

void FormsWatch::takeCommits() {
  const auto give = [&](const std::vector<FormsLedger::Event>& events) {
    for (const auto& event : events) {
      static const char* const kTags[] = {"completed ", "again ", "stray "};
      sink_(kTags[event.kind] + event.form);
    }
  };
  auto& http = standins_.mainApi().http();
  if (http.requestCount() != requestsSeen_) {
    const auto requests = http.requests();
    for (size_t i = std::min(requestsSeen_, requests.size()); i < requests.size(); ++i) {
      const auto& path = requests[i].path;
      const auto slash = path.rfind('/');
      std::string method = path.substr(slash == std::string::npos ? 0 : slash + 1);
      method = method.substr(0, method.find('.'));
      if (!method.starts_with("commit")) continue;
      std::string busid;
      for (const auto& [name, value] : requests[i].formFields) {
        if (name == "busid") busid = value;
      }
      if (!busid.empty()) give(ledger_.noteCommit(busid, method));
    }
    requestsSeen_ = requests.size();
  }
  // The lottery server's payments reach the main API in its own process, not over the wire.
  const auto verdicts = standins_.mainApi().verdicts();
  for (size_t i = std::min(verdictsSeen_, verdicts.size()); i < verdicts.size(); ++i) {
    if (verdicts[i].method == kLotteryPaymentMethod) give(ledger_.noteCommit("", kLotteryPaymentMethod));
  }
  verdictsSeen_ = verdicts.size();
}

// --- the tally -----------------------------------------------------------------------------------------

bool FormsTally::take(const std::string& line) {
  if (line.starts_with("completed ")) {
    completed.insert(line.substr(10));
    return true;
  }
  if (line.starts_with("again ")) {
    again.insert(line.substr(6));
    return true;
  }
  if (line.starts_with("stray ")) {
    ++stray[line.substr(6)];
    return true;
  }
  return false;
}

size_t FormsTally::completedCount() const {
  size_t count = 0;
  for (const auto& form : moneyForms()) count += completed.count(form.name);
  return count;
}

size_t FormsTally::againCount() const {
  size_t count = 0;
  for (const auto& form : moneyForms()) count += again.count(form.name);
  return count;
}

std::vector<std::string> FormsTally::summary(const std::map<std::string, std::string>& reasons) const {
  std::vector<std::string> lines;
  const auto& forms = moneyForms();
  lines.push_back("forms: " + std::to_string(completedCount()) + " of " + std::to_string(forms.size()) +
                  " money forms of the commit table completed; " + std::to_string(againCount()) +
                  " confirmed again after coming back");
  const auto reasonOf = [&](const std::string& name) {
    auto it = reasons.find(name);
    return it == reasons.end() ? std::string() : ": " + it->second;
  };
  for (const auto& form : forms) {
    if (!completed.count(form.name)) {
      lines.push_back("  never completed: " + form.name + " (" + form.busid + ")" + reasonOf(form.name));
    } else if (!again.count(form.name)) {
      lines.push_back("  never confirmed again: " + form.name + " (" + form.busid + ")" + reasonOf(form.name));
    }
  }
  // A commit of a form's code that none of its forms sent (the user was on another road to it), and
  // one of a code the commit table has no row of.
  for (const auto& [commit, count] : stray) {
    const auto space = commit.find(' ');
    const std::string busid = commit.substr(0, space);
    const std::string method = space == std::string::npos ? std::string() : commit.substr(space + 1);
    const bool tabled = std::any_of(forms.begin(), forms.end(), [&](const MoneyForm& form) {
      return form.method == method && (busid.empty() || form.busid == busid);
    });
    lines.push_back(std::string(tabled ? "  commits from no listed form: " : "  commits the commit table has no row of: ") +
                    (busid.empty() ? "(no code)" : busid) + " " + method + " (" + std::to_string(count) + ")");
  }
  return lines;
}

std::map<std::string, std::string> uncompletedReasons() { return reasonsFile("forms-uncompleted.txt"); }

}  // namespace nvx::sim
