// A small, safe reading of the XML texts other parties send (the bank app's messages, the older
// lottery interface's replies): the element tree with each element's own text, built by libxml2
// without the network, without entity substitution and without any DTD (a document that declares
// one is refused), up to a size cap. Nothing for a text that is not a well-formed document.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nvx::safexml {

struct Element {
  std::string name;
  // Every text and CDATA piece below the element, in document order (entity references are not
  // followed).
  std::string text;
  std::vector<Element> children;

  // The first child element of that exact name, or nothing.
  const Element* elementForName(std::string_view childName) const;
};

// Texts above this size are not read.
inline constexpr size_t kMaxBytes = 64 * 1024;

std::optional<Element> parse(std::string_view xml);

}  // namespace nvx::safexml
