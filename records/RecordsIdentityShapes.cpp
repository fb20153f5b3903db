/*
 * Builds the trade history's field order, with the Rest slot marking where the query's fields go.
 */
#include "records/RecordsIdentityShapes.h"

namespace nvx {

IdentityShape RecordsIdentityShapes::tradeHistory() {
  return IdentityShape({slot(Source::UserToken, "userToken"), slot(Source::Rest, {}), slot(Source::Uid, "uid"),
                        slot(Source::Vercode, "vercode"), {Source::Fixed, "debug", "1"}});
}

}  // namespace nvx
