/*
 * Builds a request's field order from slots, each pairing a value's source with its field name.
 */
#include "app/ui/UiIdentityShapes.h"

namespace nvx {

IdentityShape UiIdentityShapes::deviceCheck() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::LoginName, "loginName"),
                        slot(Source::ReaderTerminal, "psamNo")});
}

}  // namespace nvx
