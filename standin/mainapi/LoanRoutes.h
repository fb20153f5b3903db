// The personal-loan routes of the main-API stand-in: the user's loan groups ("getGrhdGroups/<login>",
// POST "addGrhdGroup/<login>", PUT "updateGrhdGroup/<login>", DELETE "deleteGrhdGroup/<login>"; a
// user reaches only his own groups), the repayment history of a group ("getGrhdRecod/<login>", grown
// by every accepted repayment), the loan banks ("getBankListForPay" 168_1, each with a logo the
// stand-in draws as a PNG under "/images/loan/<code>.png"), the limits ("getBusMaxAmount" 168), the
// repayment inquiry ("queryRemitTrans" 168: the group must be the user's and "billno" its account;
// answers "sid", "orderId", and "fee" and "price" in fen) and the judging of its commit (169: the
// issued bill's "srcsid", "orderId", "itemId" and amount, on top of the shared MAC and PIN checks;
// a bill is paid once: a commit naming one paid before gets "3003").
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

struct LoanState {
  static constexpr const char* kLogoPath = "/images/loan/";

  struct Bill {
    std::string loginName;
    std::string groupId;
    std::string billno;
    std::string orderId;
    int64_t amountFen = 0;
    int64_t feeFen = 0;
  };
  struct Repayment {
    std::string loginName;
    std::string groupId;
    int64_t amountFen = 0;
    int64_t payTimeMs = 0;
  };

  // The loan banks of business 168 (their "bankimg" made absolute when served).
  platform::Json banks;
  // Groups per login name: objects with "groupId" (a number), "groupName", "bankCode", "bankName",
  // "accountName", "cardNo" and "remindDay" when one was set.
  std::map<std::string, std::vector<platform::Json>> groups;
  int nextGroupId = 1;
  // Issued inquiries by serial ("sid").
  std::map<std::string, Bill> bills;
  // Accepted repayments, in order.
  std::vector<Repayment> repayments;
  // The moment recorded for the next repayment, in milliseconds; each one a day later.
  int64_t nextPayTimeMs = 1'370'000'000'000;
  // The field names of the last inquiry, in the order sent (without what the request hook adds).
  std::vector<std::string> lastInquiryFields;

  LoanState();
  // The group of the user with the identifier; nullptr when it is not his.
  platform::Json* groupOf(const std::string& loginName, const std::string& groupId);
};

// A bank logo: a small PNG drawn for the bank code.
std::string loanLogoPng(const std::string& bankCode);

void addLoanRoutes(MainApiStandin& server);

}  // namespace standin
