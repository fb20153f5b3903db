// What a stand-in's verdicts say of a refused request and of the one after it, for the tests of
// each stand-in that takes refusals (standin/ServiceRefusals.h).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "standin/RequestVerdict.h"

namespace standin {

// The two verdicts logged since `from`: the refused request's, scripted and handled (answering
// `answered`) only when its refusal was "lost"; then the next one's, the server's own answer.
inline void expectRefusedOnceThenAnswered(const VerdictLog& log, size_t from, std::string_view name,
                                          std::string_view refusal, std::string_view answered) {
  const auto verdicts = log.since(from);
  ASSERT_EQ(verdicts.size(), 2u);
  EXPECT_EQ(verdicts[0].name, name);
  EXPECT_TRUE(verdicts[0].scripted);
  EXPECT_EQ(verdicts[0].code, refusal == "lost" ? answered : "") << "only a lost request is handled";
  EXPECT_EQ(verdicts[1].name, name);
  EXPECT_FALSE(verdicts[1].scripted);
  EXPECT_EQ(verdicts[1].code, answered);
}

}  // namespace standin
