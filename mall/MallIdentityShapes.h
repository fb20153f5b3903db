// The field orders of the mall's own requests on the main API (orders, prices, coupons, addresses).
#pragma once
#include "net/MainApiRequest.h"

namespace nvx {

class MallIdentityShapes : IdentityShapeSlots {
 public:
  // The mall's queries of the user's orders: uid, vercode, userToken, loginUserName, customerId,
  // the query's fields; with tokenAgain, userToken once more at the end ("customerOrders",
  // "order"; "cancelorder" sends it once).
  static IdentityShape orders(bool tokenAgain);
  // The mall's price of a cart: payMode, userToken, then the items.
  static IdentityShape activityPrice(int payMode);
  // The mall's coupon forms: customerId, then the form's fields.
  static IdentityShape customer();
  // The mall's order (a JSON body, jsonBody()): uid, vercode, termid (the reader), mobile,
  // userToken, customerId, the order's members, then userName and loginUserName (both the login
  // name).
  static IdentityShape order();
  // The delivery addresses and the region lists on the main API: uid, vercode, the query's fields,
  // userToken.
  static IdentityShape address();
  // Saving an address (a form): uid, vercode in the address; in the form userToken before the
  // address's fields (a new address) or after them (a change).
  static IdentityShape addressSave(bool tokenFirst);
};

}  // namespace nvx
