/*
 * Registers one GET route that notes the business code it is asked for, then answers from shared
 * ReceiptState: the item kept for that code, else the fallback item, else a plain ok without data.
 */
#include "standin/mainapi/ReceiptRoutes.h"

namespace standin {

void addReceiptRoutes(MainApiStandin& server) {
  server.addRoute("getMarketing", [](MainApiStandin::RouteContext& call) {
    if (call.request().method != "GET") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    auto busid = call.field("busid");
    if (!busid) return call.error(MainApiStandin::kBadRequest, "参数错误");
    auto& receipt = call.feature<ReceiptState>();
    receipt.asked.push_back(*busid);
    auto it = receipt.marketing.find(*busid);
    if (it == receipt.marketing.end()) return receipt.otherMarketing.is_null() ? call.ok() : call.ok(receipt.otherMarketing);
    return call.ok(it->second);
  });
}

}  // namespace standin
