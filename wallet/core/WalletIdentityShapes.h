// The field orders of the wallet's own requests: its transactions' customer fields, the activation
// and recharge, the saved cards, payees and messages.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "net/MainApiRequest.h"

namespace nvx {

class WalletIdentityShapes : IdentityShapeSlots {
 public:
  // The wallet transactions' customer fields: the form's fields, custid (the user id), termid (the
  // virtual terminal), mobile, userToken, the wallet marker "wallet" "100", uid, vercode, then the
  // given fields in order (the transaction's fresh "rnd" and, for some, its "series").
  static IdentityShape customer(std::vector<std::pair<std::string, std::string>> after);
  // The same with the user id under "userId" in place of "custid".
  static IdentityShape user(std::vector<std::pair<std::string, std::string>> after);
  // A commit's shape with custlev (the user's level) right after the form's fields, then the
  // given fields, then the rest of the shape: the charge (800003), the transfer (800004, with
  // "issms" after custlev) and the withdrawal (800005) carry the level in that place.
  static IdentityShape withLevel(IdentityShape shape, std::vector<std::pair<std::string, std::string>> afterLevel = {});
  // The withdrawal fee: busid "300007", custlev, the form's fields, then the wallet customer
  // fields and the given ones.
  static IdentityShape withdrawalFee(std::vector<std::pair<std::string, std::string>> after);
  // The wallet activation: the form's fields, termid (the virtual terminal), busid, uid, vercode.
  static IdentityShape activation();
  // The wallet recharge by card: busid, uid, vercode, termid (the reader), userToken, mobile,
  // custid (the user id), the form's fields.
  static IdentityShape recharge();
  // The saved cards: the form's fields, userToken, loginName, uid, vercode.
  static IdentityShape userCards();
  // Adding a saved card: usage, uid, vercode, loginName, userToken, the form's fields.
  static IdentityShape userCardAdd(std::string usage);
  // Deleting a saved card: usage, loginName, userToken, the form's fields, uid, vercode.
  static IdentityShape userCardDelete(std::string usage);
  // A payee's user information: the form's fields, mobile, userToken, uid, vercode.
  static IdentityShape payeeInfo();
  // A page of the user's messages (a GET): uid, vercode, userToken, loginName, the query's fields.
  static IdentityShape messagePage();

 private:
  // The customer fields after the form's: the user id under userName, termid (the virtual
  // terminal), mobile, userToken, the wallet marker, uid, vercode, then the given fields in order.
  static IdentityShape walletFields(Source user, std::string userName, std::vector<std::pair<std::string, std::string>> after);
};

}  // namespace nvx
