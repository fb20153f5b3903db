#include "home/HomeIdentityShapes.h"

namespace nvx {

IdentityShape HomeIdentityShapes::advertPage() {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::UserToken, "userToken"), slot(Source::LoginName, "mobile")});
}

IdentityShape HomeIdentityShapes::couponPage() {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::SealedLogin, "encryptParams")});
}

IdentityShape HomeIdentityShapes::suggestion() {
  return IdentityShape({inAddress(Source::Uid, "uid"), inAddress(Source::Vercode, "vercode"), slot(Source::LoginName, "loginName")});
}

}  // namespace nvx
