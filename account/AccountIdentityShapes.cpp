/*
 * Lays out, as ordered slots, where the identity values go around a request's own fields, which
 * rest() marks; inAddress puts a value in the address instead of among the fields.
 */
#include "account/AccountIdentityShapes.h"

namespace nvx {

IdentityShape AccountIdentityShapes::passwordChange() {
  return IdentityShape({inAddress(Source::Uid, "uid"), inAddress(Source::Vercode, "vercode"), slot(Source::Uid, "uid"),
                        slot(Source::Vercode, "vercode"), rest(), slot(Source::UserToken, "token")});
}

// Without a rest() the request's own fields follow the last slot, here psamNo.
IdentityShape AccountIdentityShapes::readerBinding() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::LoginName, "loginName"),
                        slot(Source::UserToken, "userToken"), slot(Source::ReaderTerminal, "psamNo")});
}

IdentityShape AccountIdentityShapes::identityThenToken() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), rest(), slot(Source::UserToken, "userToken")});
}

}  // namespace nvx
