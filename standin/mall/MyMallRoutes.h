// The mall stand-in's side of the user's own orders: "customerOrders" (every order of the user
// whose statuses the client sorts: 2 waiting for payment, -1 under way, 7 complete, and any
// other), "order" (one of the user's orders by "orderId") and "cancelorder" (an order waiting for
// payment or under way, of the user only; success without data). An order waiting for payment
// whose bill the main API has been paid is under way (OrderRoutes.h). The user is the one of
// "loginUserName" whose "userToken" both copies name a live session; "customerId" picks the
// orders. An empty list is answered "没有订单".
#pragma once
#include <string_view>

#include "platform/foundation/Json.h"
#include "standin/MallStandin.h"

namespace standin {

struct MallOrders;

// An order record as the mall keeps it for its customer (amounts in fen).
platform::Json makeCustomerOrder(std::string_view orderId, int status, int64_t amountFen,
                                 std::string_view customerId);

void addMyMallRoutes(MallStandin& mall, MallOrders& orders);

}  // namespace standin
