/*
 * Builds the ordered slot lists that say which identity values a mall request carries, under which
 * keys and where the caller's own fields go between them. Slot order is sending order, and the
 * Rest slot marks the place of the caller's fields; a shape without Rest gets them after its
 * slots.
 */
#include "mall/MallIdentityShapes.h"

namespace nvx {

IdentityShape MallIdentityShapes::orders(bool tokenAgain) {
  std::vector<Slot> s{slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::UserToken, "userToken"),
                      slot(Source::LoginName, "loginUserName"), slot(Source::UserId, "customerId"),
                      slot(Source::Rest, {})};
  // In a form the repeated key displaces the first one, so the token moves behind the query's
  // fields.
  if (tokenAgain) s.push_back(slot(Source::UserToken, "userToken"));
  return IdentityShape(std::move(s));
}

IdentityShape MallIdentityShapes::activityPrice(int payMode) {
  // A Fixed slot carries its own text: payMode 2 is sent as "2".
  return IdentityShape({{Source::Fixed, "payMode", std::to_string(payMode)}, slot(Source::UserToken, "userToken")});
}

IdentityShape MallIdentityShapes::customer() { return IdentityShape({slot(Source::UserId, "customerId")}); }

IdentityShape MallIdentityShapes::order() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::ReaderTerminal, "termid"),
                        slot(Source::LoginName, "mobile"), slot(Source::UserToken, "userToken"),
                        slot(Source::UserId, "customerId"), slot(Source::Rest, {}),
                        slot(Source::LoginName, "userName"), slot(Source::LoginName, "loginUserName")});
}

IdentityShape MallIdentityShapes::address() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::Rest, {}),
                        slot(Source::UserToken, "userToken")});
}

IdentityShape MallIdentityShapes::addressSave(bool tokenFirst) {
  // The true flag moves uid and vercode out of the form into the query string.
  std::vector<Slot> s{{Source::Uid, "uid", {}, true}, {Source::Vercode, "vercode", {}, true}};
  if (tokenFirst) s.push_back(slot(Source::UserToken, "userToken"));
  s.push_back(slot(Source::Rest, {}));
  if (!tokenFirst) s.push_back(slot(Source::UserToken, "userToken"));
  return IdentityShape(std::move(s));
}

}  // namespace nvx
