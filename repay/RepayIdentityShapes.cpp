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
  return IdentityShape({{Source::Uid, "uid", {}, true}, {Source::Vercode, "vercode", {}, true}, slot(Source::Uid, "uid"),
                        slot(Source::Vercode, "vercode"), slot(Source::Busid, "busid"),
                        slot(Source::ReaderTerminal, "termid"), slot(Source::LoginName, "mobile"),
                        slot(Source::UserToken, "userToken")});
}

}  // namespace nvx
