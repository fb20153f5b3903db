// A repayment request whose reply is read by `read`, with a "0000" the server sent without any
// data told as such ("ReturnDataIsNil"), not as data that could not be read ("Error_Data").
#pragma once
#include <memory>

#include "net/MainApiRequest.h"
#include "net/Reply.h"

namespace nvx::repay {

template <class T>
void callTellingNoData(const MainApiRequest& request, DataReader<T> read, ReplyCallback<T> done) {
  auto shared = std::make_shared<ReplyCallback<T>>(std::move(done));
  request.start(OnceCompletion<void(ServerReply)>([read = std::move(read), shared](ServerReply reply) {
    Reply<T> got = readReply<T>(reply, read);
    if (got.isOutcomeUnknown() && reply.ok() && !reply.data()) got = Reply<T>::outcomeUnknown(reply.message());
    std::move(*shared)(std::move(got));
  }));
}

}  // namespace nvx::repay
