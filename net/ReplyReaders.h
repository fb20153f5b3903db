// Every business's reply readers by name, each reading a body the way its operation does: the
// envelope judged as a 200 reply, then the business's reader through readReply (the Reply<T> its
// caller gets). The reply fuzzer feeds arbitrary bodies to them; the readers themselves stay
// file-local to their operations.
//
// A business adds its readers from its own registerReplyReaders(), called explicitly (a static
// initialiser in a library would be dropped by the linker):
//   ReplyReaders::add<TradeRecordPage>("records.getTradeHisList", readTradeRecordPage);
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/Reply.h"

namespace nvx {

class ReplyReaders {
 public:
  // What an operation's caller sees of one reply.
  struct Outcome {
    ReplyKind kind = ReplyKind::OutcomeUnknown;
    std::string code;
    std::string text;
  };
  using Read = std::function<Outcome(const ServerReply&)>;
  struct Entry {
    std::string name;
    Read read;
  };

  template <class T>
  static void add(std::string name, DataReader<T> reader) {
    addRead(std::move(name), [reader = std::move(reader)](const ServerReply& reply) {
      return outcomeOf(readReply<T>(reply, reader));
    });
  }
  // A reader that gives the Reply itself (one that judges more than the data).
  template <class T>
  static void addReplyReader(std::string name, std::function<Reply<T>(const ServerReply&)> reader) {
    addRead(std::move(name), [reader = std::move(reader)](const ServerReply& reply) { return outcomeOf(reader(reply)); });
  }
  // A name added again keeps its first reader (a business may be registered twice).
  static void addRead(std::string name, Read read);

  static const std::vector<Entry>& all();
  // The reply the request layer makes of `body` received with HTTP 200.
  static ServerReply judge(std::string body);

  template <class T>
  static Outcome outcomeOf(const Reply<T>& reply) {
    return Outcome{reply.kind(), reply.code(), reply.text()};
  }
};

}  // namespace nvx
