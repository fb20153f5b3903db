// The field orders of the bills' own requests: the recharge forms, utility bills, the points card
// and the lottery top-up's rules.
#pragma once
#include <optional>
#include <string>

#include "net/MainApiRequest.h"

namespace nvx {

class BillsIdentityShapes : IdentityShapeSlots {
 public:
  // The recharge forms' inquiries and commits (Alipay code, Tenpay, direct charge): busid, termid
  // (reader), mobile, userToken, the form's fields, uid, vercode.
  static IdentityShape rechargeForm();
  // Utility-bill inquiries: the wallet marker "wallet" "100", uid, vercode, busid, termid (reader),
  // the form's fields, mobile, userToken.
  static IdentityShape utilityInquiry();
  // Utility-bill commits: uid, vercode, busid, srcsid (the inquiry's serial number, when the
  // commit follows an inquiry), termid (reader), mobile, userToken, the form's fields.
  static IdentityShape utilityCommit(std::optional<std::string> srcsid);
  // The lottery top-up's rules: the query, uid, vercode, then the lottery login's own token and
  // number as "userToken" and "mobile" (as the caller escaped them).
  static IdentityShape lotteryRules(std::string lotteryToken, std::string lotteryMobile);
  // The points-card commit: uid, vercode in the address; the form: the inquiry's fields again,
  // then the Profile preset's fields, each replacing the inquiry's field of its name and moving
  // to the end.
  static IdentityShape pointsCommit();
};

}  // namespace nvx
