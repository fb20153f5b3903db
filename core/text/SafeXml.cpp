/*
 * Turns an XML text into a tree of Element values that own their strings, so nothing of libxml2
 * outlives the call. parse checks the size, lets libxml2 read the bytes, refuses a document with a
 * subset and hands the root to build, which recurses over the child elements and calls appendText
 * for each one's text.
 */
#include "core/text/SafeXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace nvx::safexml {

namespace {

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

void appendText(const xmlNode* node, std::string& out) {
  for (const xmlNode* n = node->children; n; n = n->next) {
    if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content) {
      out += reinterpret_cast<const char*>(n->content);
    } else if (n->type == XML_ELEMENT_NODE) {
      appendText(n, out);
    }
  }
}

Element build(const xmlNode* node) {
  Element element;
  element.name = reinterpret_cast<const char*>(node->name);
  // Run again at every level: a c holding 1, inside b and before a 2, gives c "1" and b "12".
  appendText(node, element.text);
  for (const xmlNode* n = node->children; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE) element.children.push_back(build(n));
  }
  return element;
}

}  // namespace

const Element* Element::elementForName(std::string_view childName) const {
  for (const auto& c : children) {
    if (c.name == childName) return &c;
  }
  return nullptr;
}

std::optional<Element> parse(std::string_view xml) {
  // Checked first, the cap also keeps the size within the int that xmlReadMemory takes.
  if (xml.empty() || xml.size() > kMaxBytes) return std::nullopt;
  // No network, no entity substitution, no DTD loading; errors stay quiet (the caller decides).
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  std::unique_ptr<xmlDoc, DocFree> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "message.xml", "UTF-8", options));
  if (!doc) return std::nullopt;
  // A message has no business declaring entities or a document type.
  if (doc->intSubset || doc->extSubset) return std::nullopt;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) return std::nullopt;
  return build(root);
}

}  // namespace nvx::safexml
