// Test-only: plants for the explorer's judgements of how a refusal is told (sim/ExploreChecks.h): an
// expired login of a request read on the synchronous road told as the asynchronous road tells it, a
// commit in doubt shown as made later on with nothing that said so, and words of success beside a
// refusal's true telling. Each is a copy of a screen registered in place of the real one, as the
// plants of sim/testing/PlantedForms.h are; planted-walk and PlantedFormsTest find them by name among
// both.
#pragma once
#include <string>
#include <vector>

#include "sim/testing/PlantedForms.h"

namespace nvx::sim::testing {

// The plants of the judgements above (PlantedJudgements.cpp).
const std::vector<Plant>& judgementPlants();
// A plant by its name: of PlantedForms.h's list, the list above, or the retyping's plant
// (PlantedRetype.h); null for none.
const Plant* findAnyPlant(const std::string& name);

}  // namespace nvx::sim::testing
