// The field orders of the home screen's own requests: its advert and coupon pages and the
// suggestion form.
#pragma once
#include "net/MainApiRequest.h"

namespace nvx {

class HomeIdentityShapes : IdentityShapeSlots {
 public:
  // An advert page of the service's own host: its own query, then userToken, mobile.
  static IdentityShape advertPage();
  // The coupon page: its own query, then encryptParams (the sealed login).
  static IdentityShape couponPage();
  // The suggestion form: uid, vercode in the address; the form: loginName (the login name, empty
  // before any login), the form's fields.
  static IdentityShape suggestion();
};

}  // namespace nvx
