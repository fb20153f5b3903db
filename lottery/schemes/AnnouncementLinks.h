// The links of the lottery's announcements. A row's link text is {"key":"<scheme>://host/path"}:
// without its braces it must split at ":" into exactly three parts (an address with a port does
// not), and only an http or https address is opened. A link tapped on an announcement's page
// never loads there: a web address opens in the browser, anything else (another application's
// scheme) not at all.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace nvx::lottery::schemes {

// The page of a link text: its scheme and "//host/path".
struct AnnouncementPage {
  std::string scheme;
  std::string address;
};
std::optional<AnnouncementPage> announcementPage(std::string_view other);

// Whether a link tapped on an announcement's page opens in the browser.
bool opensInBrowser(std::string_view url);

}  // namespace nvx::lottery::schemes
