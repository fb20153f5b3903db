/*
 * Builds the ordered slot lists that decide where identity fields stand among a request's own
 * fields. A slot joins a source to a field name, and Source::Rest marks the place of the form's
 * own fields. Where a shape has no Rest slot, those fields follow at the end. Fixed slots carry a
 * literal or a caller's argument instead of a session value.
 */
#include "bills/BillsIdentityShapes.h"

namespace nvx {

IdentityShape BillsIdentityShapes::rechargeForm() {
  return IdentityShape({slot(Source::Busid, "busid"), slot(Source::ReaderTerminal, "termid"),
                        slot(Source::LoginName, "mobile"), slot(Source::UserToken, "userToken"),
                        slot(Source::Rest, {}), slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode")});
}

IdentityShape BillsIdentityShapes::utilityInquiry() {
  return IdentityShape({{Source::Fixed, "wallet", "100"}, slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"),
                        slot(Source::Busid, "busid"), slot(Source::ReaderTerminal, "termid"), slot(Source::Rest, {}),
                        slot(Source::LoginName, "mobile"), slot(Source::UserToken, "userToken")});
}

IdentityShape BillsIdentityShapes::utilityCommit(std::optional<std::string> srcsid) {
  std::vector<Slot> s{slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::Busid, "busid")};
  // Without a serial number the field is left out altogether, not sent empty. With "S1" the order
  // runs uid, vercode, busid, srcsid, termid.
  if (srcsid) s.push_back({Source::Fixed, "srcsid", std::move(*srcsid)});
  for (Slot tail : {slot(Source::ReaderTerminal, "termid"), slot(Source::LoginName, "mobile"),
                    slot(Source::UserToken, "userToken")}) {
    s.push_back(std::move(tail));
  }
  return IdentityShape(std::move(s));
}

IdentityShape BillsIdentityShapes::lotteryRules(std::string lotteryToken, std::string lotteryMobile) {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"),
                        {Source::Fixed, "userToken", std::move(lotteryToken)},
                        {Source::Fixed, "mobile", std::move(lotteryMobile)}});
}

IdentityShape BillsIdentityShapes::pointsCommit() {
  std::vector<Slot> s{{Source::Uid, "uid", {}, true}, {Source::Vercode, "vercode", {}, true}, slot(Source::Rest, {})};
  // These slots come after Rest, so uid and vercode go out twice: in the address through the two
  // flagged slots, and in the form from here.
  const std::vector<Slot> profile = IdentityShape::of(Identity::Profile).slots();
  s.insert(s.end(), profile.begin(), profile.end());
  return IdentityShape(std::move(s));
}

}  // namespace nvx
