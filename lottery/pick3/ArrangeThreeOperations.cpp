/*
 * Builds the requests of the older pick-3 pages and reads their answers, keeping no state between
 * calls. currentIssue turns the connection's outcome and bytes into a single Reply, while
 * orderAddress only composes text and sends nothing. Both readers go through the same element
 * lookup, so a broken document reads as empty fields and not as an error.
 */
#include "lottery/pick3/ArrangeThreeOperations.h"

#include "core/text/SafeXml.h"
#include "core/text/UrlEscaping.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/MStubBase.h"
#include "platform/foundation/Text16.h"

namespace nvx::lottery::pick3 {

namespace {

// The text of the root's first element of that name; empty when there is none.
std::string arrangeThreeElement(const std::optional<safexml::Element>& document, std::string_view name) {
  if (!document) return {};
  // Only a direct child of the root counts: an issueid nested inside another element gives an
  // empty text.
  const safexml::Element* element = document->elementForName(name);
  return element ? element->text : std::string();
}

std::string arrangeThreeJoined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += separator;
    joined += parts[i];
  }
  return joined;
}

}  // namespace

// Parsed once for both fields. An unreadable answer leaves success empty, so paid() is false.
ArrangeThreePayment ArrangeThreePayment::read(std::string_view text) {
  const auto document = safexml::parse(text);
  return {arrangeThreeElement(document, "success"), arrangeThreeElement(document, "solutionMoney")};
}

std::string ArrangeThreeOperations::readIssueId(std::string_view text) {
  return arrangeThreeElement(safexml::parse(text), "issueid");
}

std::shared_ptr<MStubBase> ArrangeThreeOperations::currentIssue(ReplyCallback<std::string> done) {
  auto stub = MStubBase::create();
  // The shared pointer lets the lambda be copied even when the callback can only be moved.
  stub->setCompletion([done = std::make_shared<ReplyCallback<std::string>>(std::move(done))](
                          StubOutcome outcome, const Bytes& bytes) mutable {
    auto reply = [&]() -> Reply<std::string> {
      switch (outcome) {
        // Marked as cancelled so that the receiver can stay silent, unlike the timeouts below.
        case StubOutcome::Cancelled: return Reply<std::string>::notSent({}, true);
        case StubOutcome::NotSent: return Reply<std::string>::notSent(LotteryOperations::kTimeoutText);
        case StubOutcome::Finished: break;
        default: return Reply<std::string>::outcomeUnknown(LotteryOperations::kTimeoutText);
      }
      if (bytes.empty() || !platform::isValidUtf8(bytes)) {
        return Reply<std::string>::outcomeUnknown(LotteryOperations::kTimeoutText);
      }
      return Reply<std::string>::ok(readIssueId(bytes));
    };
    // Consumes the callback, so the completion may run only once.
    std::move(*done)(reply());
  });
  stub->requestForm(LotteryServerConfig::current().olderBase() + kIssuePath, std::string("lotid=") + kLotteryId);
  return stub;
}

std::string ArrangeThreeOperations::orderAddress(const ArrangeThreeOrder& order) {
  // Applied after joining, so separators are escaped too: numbers "1" and "2" become 1%2F2.
  auto value = [](std::string_view text) { return text::encodeURLString(text); };
  return LotteryServerConfig::current().olderBase() + kOrderPath + "?uid=" + value(order.uid) + "&lotid=" + kLotteryId +
         "&multiNum=" + value(order.multiple) + "&matches=" + value(arrangeThreeJoined(order.numbers, "/")) +
         "&playid=0&pushCash=0&BetType=" + value(arrangeThreeJoined(order.betTypes, ",")) +
         "&Count=" + value(arrangeThreeJoined(order.counts, ",")) + "&issueId=" + value(order.issueId) + "&Mark=2";
}

}  // namespace nvx::lottery::pick3
