/*
 * Lays out where a request carries the login's identity values and where the caller's own fields
 * go. Slots take their places in the order written; inAddress puts a value in the URL even when
 * the request has a form, and rest() marks the spot for the caller's fields. The functions share
 * no state and return a new shape at each call.
 */
#include "traffic/TrafficIdentityShapes.h"

namespace nvx {

IdentityShape TrafficIdentityShapes::loginPathForm() {
  return IdentityShape({inAddress(Source::Uid, "uid"), inAddress(Source::Vercode, "vercode"),
                        slot(Source::UserToken, "userToken"), rest()});
}

// The id is escaped before it becomes a slot, so "4 4" ends the address as pid=4%204. A pid the
// caller adds itself still goes out at rest(), ahead of userToken.
IdentityShape TrafficIdentityShapes::violationQuery(const std::string& provinceId) {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), rest(),
                        slot(Source::UserToken, "userToken"), fixed("pid", escapedQueryValue(provinceId))});
}

IdentityShape TrafficIdentityShapes::orderSave(const Pairs& beforeMobile, const Pairs& beforeTerminal) {
  std::vector<Slot> slots{slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::UserToken, "userToken")};
  // Pairs go out in the order given, and one with an empty value is still sent as a field.
  for (const auto& [name, value] : beforeMobile) slots.push_back(fixed(name, value));
  slots.push_back(slot(Source::LoginName, "mobilePhone"));
  for (const auto& [name, value] : beforeTerminal) slots.push_back(fixed(name, value));
  slots.push_back(slot(Source::ReaderTerminal, "termid"));
  // The form's own interface version, which the request hook replaces with the protocol's.
  slots.push_back(fixed("debug", "1"));
  slots.push_back(fixed("ver", "11"));
  slots.push_back(rest());
  return IdentityShape(std::move(slots));
}

IdentityShape TrafficIdentityShapes::inquiryIdentifiedTwice() {
  return IdentityShape({inAddress(Source::Uid, "uid"), inAddress(Source::Vercode, "vercode"), slot(Source::Uid, "uid"),
                        slot(Source::Vercode, "vercode"), slot(Source::Busid, "busid"),
                        slot(Source::ReaderTerminal, "termid"), slot(Source::LoginName, "mobile"),
                        slot(Source::UserToken, "userToken"), rest()});
}

IdentityShape TrafficIdentityShapes::openCommit() {
  return IdentityShape({slot(Source::Busid, "busid"), slot(Source::ReaderTerminal, "termid"),
                        slot(Source::LoginName, "mobile"), slot(Source::UserToken, "userToken"),
                        slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), rest()});
}

}  // namespace nvx
