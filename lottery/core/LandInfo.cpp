/*
 * Reads three fields from a login reply's XML; text that does not parse, or an element that is
 * absent, yields empty strings, not an error.
 */
#include "lottery/core/LandInfo.h"

#include "core/text/SafeXml.h"

namespace nvx::lottery {

LandInfo LandInfo::read(std::string_view text) {
  LandInfo info;
  const auto document = safexml::parse(text);
  if (!document) return info;
  auto textOf = [&](std::string_view name) {
    const safexml::Element* element = document->elementForName(name);
    return element ? element->text : std::string();
  };
  info.vmoney = textOf("vmoney");
  info.uid = textOf("uid");
  info.msg = textOf("msg");
  return info;
}

}  // namespace nvx::lottery
