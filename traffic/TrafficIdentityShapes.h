// The field orders of the traffic fines' own requests.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "net/MainApiRequest.h"

namespace nvx {

class TrafficIdentityShapes : IdentityShapeSlots {
 public:
  using Pairs = std::vector<std::pair<std::string, std::string>>;

  // The writes of cars and addresses on the login path: uid, vercode in the address; the form:
  // userToken, then the caller's fields.
  static IdentityShape loginPathForm();
  // The violation query on the login path (a GET): uid, vercode, the caller's segments, userToken,
  // then "pid" again with the province id (escaped here).
  static IdentityShape violationQuery(const std::string& provinceId);
  // The order save: uid, vercode, userToken, the pairs before the user's number, mobilePhone (the
  // login name), the pairs before the terminal, termid (the reader), debug "1", ver "11", then the
  // caller's fields.
  static IdentityShape orderSave(const Pairs& beforeMobile, const Pairs& beforeTerminal);
  // The inquiries of the self-service payment and of an existing order: uid, vercode in the
  // address and again in the form, then busid, termid (reader), mobile, userToken, the fields.
  static IdentityShape inquiryIdentifiedTwice();
  // The commits addressed in the open form: busid, termid (reader), mobile, userToken, uid,
  // vercode, then the fields.
  static IdentityShape openCommit();
};

}  // namespace nvx
