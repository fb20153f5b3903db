#include "account/AccountIdentityShapes.h"

namespace nvx {

IdentityShape AccountIdentityShapes::passwordChange() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::Rest, {}),
                        slot(Source::UserToken, "token")});
}

IdentityShape AccountIdentityShapes::readerBinding() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::LoginName, "loginName"),
                        slot(Source::UserToken, "userToken"), slot(Source::ReaderTerminal, "psamNo")});
}

}  // namespace nvx
