// The service's own pages and texts (made in PageStandin.cpp), as its download server and main API
// hold them for the simulator: the help, rules, agreements and explanations the client shows in
// its browser screens, the mall's notes page, the advert a receipt's marketing item opens, and
// each business's description. Short pages of this service's own, in Chinese.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace standin {

class PageStandin;

struct ServicePage {
  std::string_view path;
  std::string_view title;
  std::string_view body;  // paragraphs, one per line
};

// The pages of other servers the client opens over plain HTTP (the mall's notes, the receipts'
// advert), and the download server's, which it opens over HTTPS only.
const std::vector<ServicePage>& plainServicePages();
const std::vector<ServicePage>& secureServicePages();

// The mall's notes page and the receipts' advert page (served with the plain pages).
constexpr std::string_view kMallNotesPath = "/pages/notes.html";
constexpr std::string_view kReceiptAdvertPath = "/nvxmbl/html/activity.html";

// The page as HTML: a title, a heading and the body's paragraphs.
std::string servicePageHtml(const ServicePage& page);
// Sets every page of the list on the stand-in.
void stockServicePages(PageStandin& pages, const std::vector<ServicePage>& list);

// The description of a business by its code ("M50010", or with its suffix "M50010_1"), as HTML;
// a general one for a code it does not know.
std::string businessDescription(std::string_view busId);

}  // namespace standin
