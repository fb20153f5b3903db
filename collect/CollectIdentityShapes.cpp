/*
 * Builds the ordered slot lists that decide where uid, vercode, userToken and similar values stand
 * among a request's own fields. A Rest slot marks where those own fields go in, and a Fixed slot
 * carries a name and value given by the caller. The order of the slots is the order sent, so
 * moving one changes the request.
 */
#include "collect/CollectIdentityShapes.h"

namespace nvx {

// The first list goes into the address. No Rest slot is listed for the form, and the request's own
// fields then follow loginName.
IdentityShape CollectIdentityShapes::suggestionInAddress() {
  return IdentityShape({{Source::Uid, "uid", {}, true}, {Source::Vercode, "vercode", {}, true},
                        slot(Source::LoginName, "loginName")});
}

IdentityShape CollectIdentityShapes::tokenAroundFields(std::vector<std::pair<std::string, std::string>> after) {
  std::vector<Slot> s{slot(Source::UserToken, "userToken"), slot(Source::Rest, {}), slot(Source::Uid, "uid"),
                      slot(Source::Vercode, "vercode")};
  // The list is taken by value, so its strings can be moved out; an empty list ends the shape at
  // vercode.
  for (auto& [name, value] : after) s.push_back({Source::Fixed, std::move(name), std::move(value)});
  return IdentityShape(std::move(s));
}

IdentityShape CollectIdentityShapes::leadingFieldThenToken(std::string name, std::string value) {
  return IdentityShape({{Source::Fixed, std::move(name), std::move(value)}, slot(Source::Uid, "uid"),
                        slot(Source::Vercode, "vercode"), slot(Source::UserToken, "userToken"), slot(Source::Rest, {})});
}

IdentityShape CollectIdentityShapes::itemCardUpdate(std::vector<std::pair<std::string, std::string>> after) {
  std::vector<Slot> s{slot(Source::Uid, "uid"),          slot(Source::Vercode, "vercode"),
                      slot(Source::UserToken, "userToken"), slot(Source::Rest, {}),
                      slot(Source::ReaderTerminal, "termid"), slot(Source::Busid, "busid"),
                      slot(Source::LoginName, "mobile")};
  for (auto& [name, value] : after) s.push_back({Source::Fixed, std::move(name), std::move(value)});
  return IdentityShape(std::move(s));
}

IdentityShape CollectIdentityShapes::billPicture() {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::Vercode, "vercode"), slot(Source::Uid, "uid"),
                        slot(Source::UserToken, "userToken")});
}

IdentityShape CollectIdentityShapes::vercodeUidAfterFields() {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::Vercode, "vercode"), slot(Source::Uid, "uid")});
}

}  // namespace nvx
