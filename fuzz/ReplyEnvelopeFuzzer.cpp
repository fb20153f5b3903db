// Fuzzes the main API's reply envelope through the one reader: the judged reply (raw data and
// model mapping) and the Reply an operation gets. Whatever the bytes, each must end in its
// defined outcome, and they must agree on success and on the data. The terminal sign-in's steps
// read the same bytes as their reply: a key list is kept only from a success, whole, or nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/models/ClientVersionEntity.h"
#include "net/Reply.h"
#include "net/ReplyEnvelope.h"
#include "net/ServerReply.h"
#include "net/TerminalManager.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "fuzz/FuzzInput.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "reply envelope: %s\n", what);
  std::abort();
}

std::string* gOk = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gOk = new std::string(platform::Strings::localized("OK"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The envelope's reader over an exact block of the input, so that a read past the body is caught
  // (the judgement keeps the body as the reply's text, a std::string, whose last byte is followed
  // by a readable NUL); both read it alike.
  const nvx::fuzz::ExactBytes input(data, size);
  const std::string body(input.view());
  const bool envelope = static_cast<bool>(nvx::ReplyEnvelope::parse(input));

  const nvx::ServerReply raw = nvx::ServerReply::judge(200, std::nullopt, body, std::nullopt);
  check(envelope == raw.envelope.has_value(), "the judgement and the envelope's reader disagree");
  const bool isErr = raw.isErr();
  check(isErr == raw.result.isNothing(), "error flag and result disagree");
  if (!isErr) {
    check(raw.ok() && raw.status.retCode() == "0000" && raw.status.errMsg() == *gOk, "success without its status");
    check(raw.result.isJson(), "raw success without data");
  }

  const nvx::ServerReply mapped =
      nvx::ServerReply::judge(200, std::nullopt, body, nvx::EntityClass::of<nvx::ClientVersionEntity>());
  check(mapped.kind == raw.kind && mapped.isErr() == isErr, "mapping changed the outcome");
  if (!isErr) {
    const platform::Json& retData = *raw.result.json();
    if (retData.is_array()) {
      check(mapped.result.list<nvx::ClientVersionEntity>().size() == retData.size(), "one model per element");
    } else {
      check(mapped.result.object<nvx::ClientVersionEntity>() != nullptr, "one model for an object");
    }
  }

  const nvx::Reply<platform::Json> read = nvx::readReply<platform::Json>(raw, nvx::readData);
  check(read.isOk() == raw.ok(), "the reply and the judgement disagree on success");
  if (!isErr) {
    check(read.isOk() && read.data() == *raw.result.json(), "the reply read other data than the judgement");
  } else if (read.isOk()) {
    check(read.data().is_null(), "the reply found data the judgement refused");
  } else if (read.isRefused()) {
    check(!read.code().empty() && read.code() != "0000", "a refusal without the server's code");
  }
  check(read.isOk() || read.isExpired() || read.text().find_first_not_of(" \t\r\n") != std::string::npos,
        "a failure without a text to show");

  // The terminal login's and the check-in's reading of the same reply.
  nvx::TerminalManager terminal;
  const auto kept = [&read](const nvx::SecretKeyParser& parser) {
    const platform::Json& list = parser.allSecretKeys();
    return read.isOk() && list.is_array() && !list.empty() && list.front() == parser.masterKey() &&
           parser.masterKey().is_object() && !parser.masterKey().empty();
  };
  const auto told = [&read, &terminal] { return read.isExpired() || !terminal.error().empty(); };
  if (terminal.readLoginReply(200, body)) {
    check(kept(terminal.tpksParser()), "a terminal login kept other than a list of keys");
  } else {
    check(terminal.tpksParser().masterKey().is_null(), "a failed terminal login left a key");
    check(told(), "a failed terminal login without a text to show");
  }
  if (terminal.readCheckinReply(200, body)) {
    check(kept(terminal.piksParser()) && kept(terminal.macsParser()), "a check-in kept other than lists of keys");
  } else {
    check(told(), "a failed check-in without a text to show");
  }

  platform::RunLoop::main().runPending();
  return 0;
}
