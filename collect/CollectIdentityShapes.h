// The field orders of the collections' own requests: groups and items, the remark form, scanned
// bills, receiving cards.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "net/MainApiRequest.h"

namespace nvx {

class CollectIdentityShapes : IdentityShapeSlots {
 public:
  // The collections' remark form: uid, vercode in the address; the form: loginName, its fields.
  static IdentityShape suggestionInAddress();
  // The collection group list: userToken, the query's fields, uid, vercode, then the given
  // fields in order.
  static IdentityShape tokenAroundFields(std::vector<std::pair<std::string, std::string>> after);
  // A form whose record id leads (the template and account updates): name=value, uid, vercode,
  // userToken, then the form's fields.
  static IdentityShape leadingFieldThenToken(std::string name, std::string value);
  // A collection item's update before its card payment: uid, vercode, userToken, the item's
  // fields, termid (the reader), busid, mobile, then the given fields in order.
  static IdentityShape itemCardUpdate(std::vector<std::pair<std::string, std::string>> after);
  // The picture of a scanned bill (a GET): the query's own segments, then vercode, uid,
  // userToken.
  static IdentityShape billPicture();
  // A receiving card's QR picture (a GET): the query's own segments, then vercode, uid.
  static IdentityShape vercodeUidAfterFields();
};

}  // namespace nvx
