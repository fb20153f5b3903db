// The lottery-account top-up's operations: the lottery server's order for the amount typed (1213 ->
// 2213 over the lottery stub), the order registered as a bill on the main API ("createBill"), the
// bill's rules text ("getBusiDesc" for the lottery), and the inquiry and commit of the bill
// (business codes "M50005" and "M20013").
//
// The order's fields come from another server and may hold any character ("+", "&", "=" in a
// MAC or a random number): each value is escaped before it goes into the address, so the main
// server reads exactly what the lottery server sent.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "bills/BillsOperations.h"
#include "bills/InquiredBill.h"
#include "lottery/core/TopUpOrder.h"

namespace nvx {

// What the top-up form pays: the lottery server's order (its amount in fen), the main server's bill
// for it and the bill's inquiry.
struct LotteryTopUpBill {
  int64_t amountFen = 0;
  std::string billNo;
  std::string cnSName;
  InquiredBill inquiry;
};

class LotteryTopUpOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  static constexpr const char* kCreateBill = "createBill";
  static constexpr const char* kInquiryBusid = "M50005";
  static constexpr const char* kCommitBusid = "M20013";
  // The rules text of the lottery top-up.
  static constexpr const char* kRulesBusId = "B00013_3";
  static constexpr const char* kRulesId = "100";

  // The bill the main server registered for the order.
  struct CreatedBill {
    std::string billNo;  // never empty
    std::string cnSName;
  };

  // The lottery server's order for the amount as typed (yuan text) and the lottery user (none: not
  // logged in to the lottery), sent once over the lottery stub; done runs once on the main loop.
  // An order that could not be asked, was refused, cut off, or whose amount is not a number of fen
  // is no order (NotSent before it left, else OutcomeUnknown; nothing to pay either way).
  static void order(const std::optional<std::string>& uid, const std::string& amountYuan,
                    ReplyCallback<lottery::TopUpOrder> done);

  // The address createBill is sent to (before the request hook's additions): the order's values
  // escaped, the identity, then the order's interface version as "ver".
  static MainApiRequest createBillRequest(const lottery::TopUpOrder& order);
  // Sends createBill (GET, no persistent connection) behind the window's spinner; done runs once
  // on the main loop with the bill, or with nothing for a "0000" that names no bill (nothing to
  // pay). Main thread.
  static void createBill(const lottery::TopUpOrder& order, ReplyCallback<std::optional<CreatedBill>> done);
  static std::optional<std::optional<CreatedBill>> readCreatedBill(const ServerReply& reply);

  // The inquiry (the bill-number inquiry, "M50005"); amountYuan as the commit sends it ("100.00").
  static MainApiRequest inquiry(const std::string& billNo, const std::string& amountYuan);
  // The prepared commit of the inquired bill, for the payment order. Nothing is sent.
  static MainApiRequest commitRequest(const std::string& srcsid, const std::string& billNo,
                                      const std::string& amountYuan);

  // The rules text: the HTML to show (nothing for an empty list) and the address it was asked at
  // (the page's base).
  struct Rules {
    std::optional<std::string> html;
    std::string address;
  };
  static MainApiRequest rulesRequest();
  static void rules(ReplyCallback<Rules> done);
};

}  // namespace nvx
