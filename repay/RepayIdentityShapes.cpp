/*
 * Lays out where the identity fields, the fixed values and the request's own fields stand in a
 * repayment request. Each function returns a finished list of slots whose order is the sending
 * order. Where a list holds rest(), the request's own fields go in there; without it they follow
 * the last slot.
 */
#include "repay/RepayIdentityShapes.h"

namespace nvx {

IdentityShape RepayIdentityShapes::noCardRepay(std::string series) {
  return IdentityShape({slot(Source::Busid, "busid"), slot(Source::UserId, "custid"), {Source::Fixed, "custlev", "00"},
                        slot(Source::VirtualTerminal, "termid"), slot(Source::LoginName, "mobile"),
                        slot(Source::UserToken, "userToken"), {Source::Fixed, "wallet", "100"},
                        {Source::Fixed, "series", std::move(series)}, slot(Source::Uid, "uid"),
                        slot(Source::Vercode, "vercode")});
}

IdentityShape RepayIdentityShapes::instalmentRestCommit() {
  // The first two entries, flagged true, put uid and vercode in the address; the plain slots after
  // them repeat both in the form, so each is sent twice.
  return IdentityShape({{Source::Uid, "uid", {}, true}, {Source::Vercode, "vercode", {}, true}, slot(Source::Uid, "uid"),
                        slot(Source::Vercode, "vercode"), slot(Source::Busid, "busid"),
                        slot(Source::ReaderTerminal, "termid"), slot(Source::LoginName, "mobile"),
                        slot(Source::UserToken, "userToken")});
}

IdentityShape RepayIdentityShapes::loanGroupDeletion() {
  return IdentityShape({inAddress(Source::UserToken, "userToken"), rest(), inAddress(Source::Uid, "uid"),
                        inAddress(Source::Vercode, "vercode")});
}

IdentityShape RepayIdentityShapes::storedInquiry(std::vector<std::pair<std::string, std::string>> stored) {
  std::vector<Slot> s{slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::Busid, "busid"),
                      slot(Source::ReaderTerminal, "termid"), slot(Source::LoginName, "mobile")};
  // The names and values are moved out of the by-value parameter, so stored must not be read after
  // this loop.
  for (auto& [name, value] : stored) s.push_back(fixed(std::move(name), std::move(value)));
  s.push_back(slot(Source::UserToken, "userToken"));
  s.push_back(rest());
  return IdentityShape(std::move(s));
}

}  // namespace nvx
