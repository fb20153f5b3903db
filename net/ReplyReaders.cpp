/*
 * Keeps one process-wide list of named reply readers, in the order they were added, and builds the
 * replies they are run on.
 */
#include "net/ReplyReaders.h"

#include <algorithm>

namespace nvx {

namespace {

std::vector<ReplyReaders::Entry>& registeredReplyReaders() {
  // Built on first use, so readers can be registered at any time without depending on the order of
  // static initialisation.
  static std::vector<ReplyReaders::Entry> registered;
  return registered;
}

}  // namespace

void ReplyReaders::addRead(std::string name, Read read) {
  auto& all = registeredReplyReaders();
  // The search must come before the name is moved into the new entry.
  if (std::any_of(all.begin(), all.end(), [&name](const Entry& entry) { return entry.name == name; })) return;
  all.push_back(Entry{std::move(name), std::move(read)});
}

const std::vector<ReplyReaders::Entry>& ReplyReaders::all() { return registeredReplyReaders(); }

// With status 200 and no transport error, the body alone decides the outcome.
ServerReply ReplyReaders::judge(std::string body) { return ServerReply::judge(200, std::nullopt, std::move(body), std::nullopt); }

}  // namespace nvx
