// The field orders of the repayments' own requests: the repayment without a card and the payment of
// a bill's rest after an instalment.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "net/MainApiRequest.h"

namespace nvx {

class RepayIdentityShapes : IdentityShapeSlots {
 public:
  // The requests of repayment without a card: busid, custid (the user id), custlev "00", termid
  // (the virtual terminal), mobile, userToken, the wallet marker "wallet" "100", series (the
  // serial given, taken from the counter by the caller), uid, vercode, then the request's fields.
  static IdentityShape noCardRepay(std::string series);
  // The payment of the bill's rest after an instalment: uid, vercode in the address; the form:
  // uid, vercode, busid, termid (reader), mobile, userToken, the commit's fields.
  static IdentityShape instalmentRestCommit();
  // The loan group's deletion (a DELETE whose fields all stand in its address): userToken, the
  // group, uid, vercode, in the order the loan records' query names them.
  static IdentityShape loanGroupDeletion();
  // The card-swipe repayment's fee inquiry, kept for the swipe screen: uid, vercode, busid, termid
  // (reader), mobile, the form's stored fields (given here), userToken, then what the swipe screen
  // adds (the card's fields). The stored fields end with the token so that the card's follow it.
  static IdentityShape storedInquiry(std::vector<std::pair<std::string, std::string>> stored);
};

}  // namespace nvx
