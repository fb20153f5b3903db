#include "net/ServerTextFailure.h"

#include <gtest/gtest.h>

#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using platform::Strings;
using Text = std::optional<std::string>;

// What a page of a server text tells for each way its request ends, with and without words of its
// own for a failed connection.
TEST(ServerTextFailureTest, EachFailureIsToldInTheWordsThatSayWhyAndNothingElseIs) {
  const std::string connection = Strings::localized("NetworkConnectionFailed");
  const std::string own = Strings::localized("NetWord_Failed");
  struct Case {
    const char* name;
    Reply<Text> reply;
    std::optional<std::string> told;
    std::optional<std::string> toldWithOwnWords;
  };
  const Case cases[] = {
      {"the text came", Reply<Text>::ok(std::string("<p>说明</p>")), std::nullopt, std::nullopt},
      {"the text came empty", Reply<Text>::ok(std::nullopt), std::nullopt, std::nullopt},
      {"refused with the service's words", Reply<Text>::refused("3001", "暂无说明"), "暂无说明", "暂无说明"},
      {"refused without words", Reply<Text>::refused("3001", ""), Strings::localized("Error_Unknown"),
       Strings::localized("Error_Unknown")},
      {"no connection", Reply<Text>::notSent(connection), connection, own},
      {"dropped or timed out", Reply<Text>::outcomeUnknown(connection), connection, own},
      {"a reply that cannot be read", Reply<Text>::outcomeUnknown(unreadableDataText()), unreadableDataText(),
       unreadableDataText()},
      {"the page left (cancelled)", Reply<Text>::notSent("", true), std::nullopt, std::nullopt},
      {"an expired login taken over", Reply<Text>::expired("1012"), std::nullopt, std::nullopt},
      // Told in its own words by the expired-login handling: never again, nor as another failure.
      {"an expired login nobody took over",
       Reply<Text>::unclaimedExpiry("1012", Strings::localized("Error_Token_Effectiveness")), std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ServerTextFailure::why(c.reply), c.told);
    EXPECT_EQ(ServerTextFailure::why(c.reply, own), c.toldWithOwnWords);
  }
}

}  // namespace
}  // namespace nvx
