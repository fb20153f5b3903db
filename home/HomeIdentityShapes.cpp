#include "home/HomeIdentityShapes.h"

namespace nvx {

IdentityShape HomeIdentityShapes::advertPage() {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::UserToken, "userToken"), slot(Source::LoginName, "mobile")});
}

IdentityShape HomeIdentityShapes::couponPage() {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::SealedLogin, "encryptParams")});
}

IdentityShape HomeIdentityShapes::suggestion() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::LoginName, "loginName")});
}

}  // namespace nvx
