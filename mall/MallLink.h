// What a link of a mall subject page asks of the client. The page talks to the client through
// links of the client's own scheme "nvx", whose text carries, after "params=", a percent-escaped
// JSON object:
//   {"type":"0","params":"<product id>","url_suffix":{"pCode":"<promotion>"}}  open a product
//   {"type":"1","params":"<http(s) address>"}                                 open an advert page
//   {"type":"2","params":"<business code>"}                                    open a business
// Every other link loads as usual; a link of the client's scheme never loads, whatever follows.
// A link without parameters, with empty or unreadable ones, an unknown type, a "type" or
// "params" that is not a text, or an advert address that is not http(s) asks for nothing: the
// page is not trusted to hand the client anything else.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace nvx {

struct MallLink {
  enum class Kind {
    Load,      // not the client's scheme: the page loads it
    Ignore,    // the client's scheme, nothing to do
    Product,   // "0": params is the product id
    Advert,    // "1": params is the advert page's address (http or https)
    Business,  // "2": params is the business code
  };

  Kind kind = Kind::Load;
  std::string params;
  // A product link with promotion data ("url_suffix" an object): the source id it sets, which is
  // nothing when the data carries no "pCode".
  bool withSuffix = false;
  std::optional<std::string> pCode;

  static MallLink read(std::string_view url);
  // Whether the URL's scheme is the client's own ("nvx" in any case; white space and control
  // characters around the text are not part of it).
  static bool isOwnScheme(std::string_view url);
  // Whether the text is an http or https address (scheme in any case) with a host part.
  static bool isWebAddress(std::string_view address);
};

}  // namespace nvx
