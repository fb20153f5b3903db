#include "transfer/TransferIdentityShapes.h"

namespace nvx {

IdentityShape TransferIdentityShapes::walletCommit() {
  return IdentityShape({fixed("wallet", "100"), slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"),
                        slot(Source::Busid, "busid"), slot(Source::ReaderTerminal, "termid"),
                        slot(Source::LoginName, "mobile"), slot(Source::UserToken, "userToken")});
}

IdentityShape TransferIdentityShapes::largeTransferList() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::UserToken, "userToken"),
                        slot(Source::VirtualTerminal, "termid"), slot(Source::Busid, "busid"),
                        slot(Source::LoginName, "mobile"), {Source::Fixed, "chncode", "NUVEXA"},
                        slot(Source::UserId, "bkcustid"), slot(Source::Rest, {}), {Source::Fixed, "debug", "1"}});
}

IdentityShape TransferIdentityShapes::largeTransferChange() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::UserToken, "userToken"),
                        slot(Source::VirtualTerminal, "termid"), slot(Source::Busid, "busid"),
                        slot(Source::LoginName, "mobile"), {Source::Fixed, "chncode", "NUVEXA"},
                        slot(Source::UserId, "bkcustid"), slot(Source::Rest, {}), {Source::Fixed, "curcode", "156"},
                        {Source::Fixed, "debug", "1"}});
}

IdentityShape TransferIdentityShapes::largeTransferPartner(std::string chncode, std::string bkcustid, std::string bkcustlev) {
  auto blank = [](const std::string& v) { return v.find_first_not_of(" \t\r\n") == std::string::npos; };
  std::vector<Slot> slots{slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::Busid, "busid"),
                          slot(Source::LoginName, "mobile")};
  if (!blank(chncode)) slots.push_back({Source::Fixed, "chncode", std::move(chncode)});
  if (!blank(bkcustid)) slots.push_back({Source::Fixed, "bkcustid", std::move(bkcustid)});
  slots.push_back(slot(Source::UserToken, "userToken"));
  if (!blank(bkcustlev)) slots.push_back({Source::Fixed, "bkcustlev", std::move(bkcustlev)});
  slots.push_back(slot(Source::ReaderTerminal, "termid"));
  slots.push_back(slot(Source::Rest, {}));
  return IdentityShape(std::move(slots));
}

}  // namespace nvx
