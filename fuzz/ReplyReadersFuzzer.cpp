// Fuzzes every business's reply readers through the path an operation's reply takes: the body
// judged as the request layer judges a 200 reply, then each registered reader into the Reply its
// caller gets. Whatever the bytes: no crash and no escaping exception, a refusal or an expired
// login never reads as success, and every failure but an expiry has a text to show. The list
// screens' prompt for a list reply is judged on the same bytes. (A body that
// is not the envelope may still be read: the utility forms' hand-written descriptions.)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "account/AccountOperations.h"
#include "app/ui/BusiDescOperations.h"
#include "bills/BillsOperations.h"
#include "bills/InsuranceOperations.h"
#include "bills/LotteryTopUpOperations.h"
#include "bills/SwipeVariantOperations.h"
#include "bills/UtilityOperations.h"
#include "collect/CollectOperations.h"
#include "fuzz/JsonListMutator.h"
#include "home/ClientVersionOperations.h"
#include "home/HomeOperations.h"
#include "home/HomeServiceOperations.h"
#include "home/HomeShopOperations.h"
#include "home/HomeThemeOperations.h"
#include "lottery/core/LotteryAccountOperations.h"
#include "mall/MallOperations.h"
#include "movie/MovieOperations.h"
#include "net/ReplyReaders.h"
#include "pay/AppSchedullerOperations.h"
#include "pay/PayOperations.h"
#include "pay/ReceiptOperations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "reader/ReaderOperations.h"
#include "records/OutletOperations.h"
#include "records/RecordsOperations.h"
#include "repay/InstalmentOperations.h"
#include "repay/LoanOperations.h"
#include "repay/RepayOperations.h"
#include "traffic/TrafficOperations.h"
#include "transfer/TransferOperations.h"
#include "wallet/WalletOperations.h"
#include "wallet/core/WalletAccountOperations.h"

namespace {

void check(bool ok, const std::string& reader, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "reply reader %s: %s\n", reader.c_str(), what);
  std::abort();
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// Readers whose answer tells some refusals apart as answers of their own (the login's number not
// registered and wrong password are what the login screen shows, not a failure to read): only
// these codes may read as an answer.
bool answersRefusal(const std::string& reader, const std::string& code) {
  return reader == "account.readLoginAnswer" && (code == "1002" || code == "1004");
}

}  // namespace

// AddressSanitizer keeps freed blocks from reuse for a while (its quarantine, 256 MB by default)
// so that a use after free is caught. Every input goes through each reader, and the parsed reply,
// the models and their texts make a few hundred short-lived blocks an input: under the default each
// input worked in fresh memory, a page fault and a fill at a time, and took nearly twice as long.
// 16 MB still holds the blocks of many inputs. ASAN_OPTIONS, when given, has the last word.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

namespace {

// libFuzzer's schedule, unless the command line names one: the plain one (-entropic=0), which
// favours the inputs added last. Every input here goes through every reader, some fourteen thousand
// edges a run: the entropic schedule's bookkeeping of each feature's frequency took a third of the
// time, and under it a planted index one past a reply's list was found in 17 to 46 s from the
// corpus, under the plain one in 4 to 8 s (beside the same load).
void plainScheduleUnlessNamed(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-entropic=", 10) == 0) return;
  }
  static std::vector<char*> args;
  static char plain[] = "-entropic=0";
  args.assign(*argv, *argv + *argc);
  args.push_back(plain);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  plainScheduleUnlessNamed(argc, argv);
  // The readers' warnings about unreadable replies would drown the fuzzer's own report.
  platform::log::setMinimumLevel(platform::log::Level::Error);
  nvx::RecordsOperations::registerReplyReaders();
  nvx::OutletOperations::registerReplyReaders();
  nvx::TransferOperations::registerReplyReaders();
  nvx::RepayOperations::registerReplyReaders();
  nvx::LoanOperations::registerReplyReaders();
  nvx::InstalmentOperations::registerReplyReaders();
  nvx::AccountOperations::registerReplyReaders();
  nvx::BillsOperations::registerReplyReaders();
  nvx::InsuranceOperations::registerReplyReaders();
  nvx::LotteryTopUpOperations::registerReplyReaders();
  nvx::SwipeVariantOperations::registerReplyReaders();
  nvx::UtilityOperations::registerReplyReaders();
  nvx::ClientVersionOperations::registerReplyReaders();
  nvx::HomeOperations::registerReplyReaders();
  nvx::HomeServiceOperations::registerReplyReaders();
  nvx::HomeShopOperations::registerReplyReaders();
  nvx::HomeThemeOperations::registerReplyReaders();
  nvx::MallOperations::registerReplyReaders();
  nvx::PayOperations::registerReplyReaders();
  nvx::ReceiptOperations::registerReplyReaders();
  nvx::WalletOperations::registerReplyReaders();
  nvx::WalletAccountOperations::registerReplyReaders();
  nvx::CollectOperations::registerReplyReaders();
  nvx::MovieOperations::registerReplyReaders();
  nvx::TrafficOperations::registerReplyReaders();
  nvx::AppSchedullerOperations::registerReplyReaders();
  nvx::BusiDescOperations::registerReplyReaders();
  nvx::reader::ReaderOperations::registerReplyReaders();
  nvx::lottery::LotteryAccountOperations::registerReplyReaders();
  return 0;
}

// libFuzzer's own mutations, the dictionary of the replies' keys among them.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Three mutations in four know the reply's shape (fuzz/JsonListMutator.h): any number of a reply,
// beside a list or inside its elements, set to the length of a list or one either side of it is a
// mutation away from any reply of the corpus.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::minstd_rand random(seed);
  if (random() % 4 != 0) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (nvx::fuzz::mutateJsonShape(text, maxSize, random)) {
      std::memcpy(data, text.data(), text.size());
      return text.size();
    }
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reply keeps its body as a std::string, as the request layer hands it on: the readers read it
  // through the JSON reader (platform::json, whose own scan reply_envelope_fuzzer runs over an exact
  // block) and the utility forms' tolerant reader (utility_description_fuzzer, likewise).
  const nvx::ServerReply reply = nvx::ReplyReaders::judge(std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& reader : nvx::ReplyReaders::all()) {
    const nvx::ReplyReaders::Outcome outcome = reader.read(reply);
    const bool refused = reply.kind == nvx::FailureKind::Server || reply.kind == nvx::FailureKind::SessionExpired;
    check(outcome.kind != nvx::ReplyKind::Ok || !refused ||
              (reply.kind == nvx::FailureKind::Server && answersRefusal(reader.name, reply.status.retCode())),
          reader.name, "success from a refused reply");
    check(outcome.kind == nvx::ReplyKind::Ok || outcome.kind == nvx::ReplyKind::Expired || !blank(outcome.text),
          reader.name, "a failure without a text to show");
  }
  // The list screens' prompt for the list a reply reads as (a "0000" without one, a refusal): a text
  // to show, or none.
  const auto list = nvx::readReply<platform::Json>(reply, nvx::BillsOperations::readList);
  const auto prompt = nvx::BillsOperations::listPrompt(list);
  check(!prompt || !blank(*prompt), "bills.listPrompt", "a blank prompt");
  check(!list.isOk() || list.data().is_null() || !prompt, "bills.listPrompt", "a prompt over a list");
  platform::RunLoop::main().runPending();
  return 0;
}
