/*
 * Describes, for each kind of request, which identity fields are sent, under which names and in
 * which order. A slot pairs a field name with the source of its value, while a fixed entry carries
 * the value itself; the position in the list is the position in the request. Source::Rest marks
 * where the call's own fields go.
 */
#include "transfer/TransferIdentityShapes.h"

namespace nvx {

// There is no Rest slot here; the call's own fields then follow the last slot, after userToken.
IdentityShape TransferIdentityShapes::walletCommit() {
  return IdentityShape({fixed("wallet", "100"), slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"),
                        slot(Source::Busid, "busid"), slot(Source::ReaderTerminal, "termid"),
                        slot(Source::LoginName, "mobile"), slot(Source::UserToken, "userToken")});
}

// Rest is not last: call fields x and y land between bkcustid and debug.
IdentityShape TransferIdentityShapes::largeTransferList() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::UserToken, "userToken"),
                        slot(Source::VirtualTerminal, "termid"), slot(Source::Busid, "busid"),
                        slot(Source::LoginName, "mobile"), {Source::Fixed, "chncode", "NUVEXA"},
                        slot(Source::UserId, "bkcustid"), slot(Source::Rest, {}), {Source::Fixed, "debug", "1"},
                        slot(Source::Custlev, "custlev")});
}

// Matches the list's shape up to Rest; after it come curcode and debug, with no custlev.
IdentityShape TransferIdentityShapes::largeTransferChange() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::UserToken, "userToken"),
                        slot(Source::VirtualTerminal, "termid"), slot(Source::Busid, "busid"),
                        slot(Source::LoginName, "mobile"), {Source::Fixed, "chncode", "NUVEXA"},
                        slot(Source::UserId, "bkcustid"), slot(Source::Rest, {}), {Source::Fixed, "curcode", "156"},
                        {Source::Fixed, "debug", "1"}});
}

// A value of spaces counts as blank too: with bkcustid " " and bkcustlev "" both names disappear
// from the request, and the remaining fields keep their order.
IdentityShape TransferIdentityShapes::largeTransferPartner(std::string chncode, std::string bkcustid, std::string bkcustlev) {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::Busid, "busid"),
                        unlessBlank(slot(Source::LoginName, "mobile")),
                        unlessBlank(fixed("chncode", std::move(chncode))),
                        unlessBlank(fixed("bkcustid", std::move(bkcustid))),
                        unlessBlank(slot(Source::UserToken, "userToken")),
                        unlessBlank(fixed("bkcustlev", std::move(bkcustlev))),
                        unlessBlank(slot(Source::ReaderTerminal, "termid")), slot(Source::Rest, {})});
}

}  // namespace nvx
