/*
 * Keeps the registry in the current Process, so a new run starts with an empty one.
 */
#include "core/shell/FeatureRegistry.h"

#include "platform/foundation/Process.h"

namespace nvx {

FeatureRegistry& FeatureRegistry::shared() { return platform::Process::current().shared<FeatureRegistry>(); }

}  // namespace nvx
