/*
 * Builds each field order as a list of slots, where a slot sends one identity value under the
 * given key and rest() marks the place of the request's own fields. Moving an entry changes the
 * order sent.
 */
#include "movie/MovieIdentityShapes.h"

namespace nvx {

IdentityShape MovieIdentityShapes::loginAsMobileNo() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::LoginName, "mobileNo"),
                        rest()});
}

IdentityShape MovieIdentityShapes::merchantFeeQuery() {
  return IdentityShape({slot(Source::Busid, "busid"), slot(Source::ReaderTerminal, "termid"),
                        slot(Source::LoginName, "mobile"), slot(Source::UserToken, "userToken"), rest(),
                        slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode")});
}

IdentityShape MovieIdentityShapes::partnerLogin() { return IdentityShape({slot(Source::LoginName, "mobile"), rest()}); }

}  // namespace nvx
