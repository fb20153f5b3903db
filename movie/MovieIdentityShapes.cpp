#include "movie/MovieIdentityShapes.h"

namespace nvx {

IdentityShape MovieIdentityShapes::loginAsMobileNo() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::LoginName, "mobileNo"),
                        rest()});
}

}  // namespace nvx
