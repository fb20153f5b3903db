// Fuzzes every business's reply readers through the path an operation's reply takes: the body
// judged as the request layer judges a 200 reply, then each registered reader into the Reply its
// caller gets. Whatever the bytes: no crash and no escaping exception, a reply the envelope did
// not accept never reads as success, and every failure but an expiry has a text to show.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "net/ReplyReaders.h"
#include "platform/foundation/RunLoop.h"
#include "records/OutletOperations.h"
#include "records/RecordsOperations.h"
#include "repay/InstalmentOperations.h"
#include "repay/LoanOperations.h"
#include "repay/RepayOperations.h"
#include "transfer/TransferOperations.h"

namespace {

void check(bool ok, const std::string& reader, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "reply reader %s: %s\n", reader.c_str(), what);
  std::abort();
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nvx::RecordsOperations::registerReplyReaders();
  nvx::OutletOperations::registerReplyReaders();
  nvx::TransferOperations::registerReplyReaders();
  nvx::RepayOperations::registerReplyReaders();
  nvx::LoanOperations::registerReplyReaders();
  nvx::InstalmentOperations::registerReplyReaders();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A buffer of the input's own size, so that a read past the body is caught.
  const nvx::ServerReply reply = nvx::ReplyReaders::judge(std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& reader : nvx::ReplyReaders::all()) {
    const nvx::ReplyReaders::Outcome outcome = reader.read(reply);
    check(outcome.kind != nvx::ReplyKind::Ok || reply.ok(), reader.name, "success from a reply the envelope refused");
    check(outcome.kind == nvx::ReplyKind::Ok || outcome.kind == nvx::ReplyKind::Expired || !blank(outcome.text),
          reader.name, "a failure without a text to show");
  }
  platform::RunLoop::main().runPending();
  return 0;
}
