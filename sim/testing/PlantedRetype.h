// Test-only: a screen that keeps a reply's data as it came and reads a text of it with a throwing
// accessor, planted for the test that the explorer's retyping walk finds such a reader
// (PlantedRetypeTest): the mobile top-up's amount screen reads each denomination's name with
// nlohmann's value("cardName", std::string()), which throws on a name that comes as a number (or
// on a denomination that comes as a list); nothing catches it, and the client dies. The
// planted-walk program registers it in place of the real form (findAnyPlant,
// sim/testing/PlantedJudgements.h).
#pragma once
#include <string>

#include "sim/testing/PlantedForms.h"

namespace nvx::sim::testing {

// The plant: the top-up form whose Next opens the amount screen above, found as a crash on the
// seeds of the roads to the form that retype the denominations' reply.
const Plant& retypedAmountsPlant();

}  // namespace nvx::sim::testing
