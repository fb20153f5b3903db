/*
 * Loads addresses and HTML texts, reduces each to a title, links, visible text and bound
 * functions, and keeps the results in a history. A load runs through startLoad, beginLoad and
 * finishLoad, with a hop over the main run loop between the first two and an answer from the
 * engine or a second hop before the last. pending_ holds the one load in progress, and its id lets
 * a late step notice that the load was stopped or replaced. Only finishLoad changes history_ and
 * index_, so the page accessors go on answering from the old page until a new one has been parsed.
 */
#include "platform/ui/WebView.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/HttpWebEngine.h"
#include "platform/ui/TextMetrics.h"

namespace platform::ui {

namespace {

// The engine installed for every web view of the process.
struct DefaultWebEngine {
  // Null until defaultEngine() is first asked or an engine is installed.
  std::shared_ptr<WebEngine> engine;
};

// Bigger pages are read only this far (the engines stop long before).
constexpr size_t kMaxHtmlBytes = 32u * 1024u * 1024u;
constexpr size_t kDescribedTextChars = 120;

// Compares against five ASCII characters, so the bytes of a multi-byte UTF-8 character never match
// and a no-break space counts as text.
bool isHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Strips ASCII white space at both ends and collapses every run inside to one space.
std::string collapseSpaces(std::string_view text) {
  std::string out;
  // Set by white space but written only when another character follows, which drops a trailing
  // run; the out.empty() test drops a leading one. "  a \n b " becomes "a b".
  bool gap = false;
  for (char c : text) {
    if (isHtmlSpace(c)) {
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

// The result points into the caller's text, which must outlive it.
std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && isHtmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isHtmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

const char* nameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// The comparison is case-sensitive; libxml2's HTML parser stores tag names in lower case, so
// callers pass lower-case names.
bool isElement(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && node->name && std::strcmp(nameOf(node), name) == 0;
}

bool isAnyElement(const xmlNode* node, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (isElement(node, n)) return true;
  }
  return false;
}

// Distinguishes an absent attribute (nullopt) from one with an empty value (""). libxml2 hands out
// its own copy, which has to be released with xmlFree.
std::optional<std::string> attribute(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return std::nullopt;
  std::string out(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return out;
}

// Joins the text of all descendants without adding separators, so "a<br>b" gives "ab".
std::string contentOf(const xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string out = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return out;
}

// The address an href leads to from a page at base. Spaces and characters outside ASCII are
// escaped as UTF-8 first, as browsers do; what cannot be resolved stays as written.
std::string resolve(std::string_view href, std::string_view base) {
  std::string written(trimSpaces(href));
  // Without a hierarchical base there is nothing to resolve against, so the trimmed href is the
  // answer.
  if (base.empty() || base == WebView::kBlankUrl) return written;
  // The listed characters are left alone because they have a meaning in an address. '%' is among
  // them so that existing escapes are not escaped twice: "a b%20c" becomes "a%20b%20c".
  xmlChar* escaped = xmlURIEscapeStr(reinterpret_cast<const xmlChar*>(written.c_str()),
                                     reinterpret_cast<const xmlChar*>(":/?#[]@!$&'()*+,;=%~"));
  std::string baseText(base);
  xmlChar* built = xmlBuildURI(escaped ? escaped : reinterpret_cast<const xmlChar*>(written.c_str()),
                               reinterpret_cast<const xmlChar*>(baseText.c_str()));
  std::string out = built ? reinterpret_cast<const char*>(built) : written;
  xmlFree(built);
  xmlFree(escaped);
  return out;
}

// Visits every node in document order without recursion (pages may nest deeply).
template <class F>
void walk(xmlNode* root, F&& visit) {
  xmlNode* node = root;
  while (node) {
    // A visitor that answers false skips the node's children, but its siblings are still visited.
    bool descend = visit(node);
    if (descend && node->children) {
      node = node->children;
      continue;
    }
    while (node && node != root && !node->next) node = node->parent;
    // Back at the root, the walk is over; siblings of the root itself are not visited.
    if (!node || node == root) break;
    node = node->next;
  }
}

// The text walk skips these subtrees whole, so links inside them, such as those in a noscript, are
// not collected either.
bool hidesText(const xmlNode* node) {
  return isAnyElement(node, {"script", "style", "head", "title", "template", "noscript"});
}

// Each of these adds a space where it starts, so "<li>One</li><li>Two</li>" reads "One Two" and
// not "OneTwo".
bool breaksText(const xmlNode* node) {
  return isAnyElement(node, {"br", "p", "div", "li", "tr", "td", "th", "h1", "h2", "h3", "h4", "h5", "h6", "ul",
                             "ol", "table", "section", "article", "header", "footer", "blockquote", "pre", "dt",
                             "dd", "hr"});
}

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

}  // namespace

// Walks the tree twice: a base element changes how links resolve, so it has to be known before the
// first link is read. The strings are copied out, and nothing in the Page refers to the tree,
// which is freed on return.
WebView::Page WebView::parsePage(std::string_view html, std::string_view url) {
  Page page;
  page.url = std::string(url);
  if (html.empty()) return page;
  // The cap also keeps the size within the int that htmlReadMemory takes.
  if (html.size() > kMaxHtmlBytes) html = html.substr(0, kMaxHtmlBytes);
  std::unique_ptr<xmlDoc, DocFree> doc(htmlReadMemory(
      html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
      HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
  if (!doc) return page;
  // The document node heads the walk, so that nodes beside the root element count too.
  xmlNode* root = reinterpret_cast<xmlNode*>(doc.get());

  std::string base = page.url;
  bool titleFound = false;
  bool baseFound = false;
  walk(root, [&](xmlNode* node) {
    if (!titleFound && isElement(node, "title")) {
      page.title = collapseSpaces(contentOf(node));
      titleFound = true;
    } else if (!baseFound && isElement(node, "base")) {
      // A base without an href does not count, and the search goes on. For a page at /a/b.html,
      // the base "/c/" makes the link "d" lead to /c/d.
      if (auto href = attribute(node, "href")) {
        base = resolve(*href, page.url);
        baseFound = true;
      }
    }
    return true;
  });

  std::string text;
  walk(root, [&](xmlNode* node) {
    if (hidesText(node)) return false;
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      if (node->content) text += reinterpret_cast<const char*>(node->content);
    } else if (breaksText(node)) {
      text += ' ';
    }
    // Not part of the chain above: the walk still descends into the link, so its words appear in
    // page.text as well as in page.links.
    if (isAnyElement(node, {"a", "area"})) {
      if (auto href = attribute(node, "href")) {
        page.links.push_back(WebLink{collapseSpaces(contentOf(node)), resolve(*href, base)});
        auto function = attribute(node, "data-function");
        // An absent or blank data-function gives an empty name, which binds nothing.
        const std::string name = function ? std::string(trimSpaces(*function)) : std::string();
        const bool bound = std::any_of(page.functions.begin(), page.functions.end(),
                                       [&](const auto& f) { return f.first == name; });
        if (!name.empty() && !bound) page.functions.emplace_back(name, page.links.back().href);
      }
    }
    return true;
  });
  page.text = collapseSpaces(text);
  return page;
}

WebView::WebView(Rect frame) : View(frame) {}

// The view must be held by a shared_ptr: the posted steps reach it through weak_from_this and
// would otherwise find no view to continue with.
std::shared_ptr<WebView> WebView::create(Rect frame) { return std::make_shared<WebView>(frame); }

WebView::~WebView() { cancelPending(); }

// Looked up when beginLoad runs, so an engine set after loadRequest but before that pass still
// serves the load.
std::shared_ptr<WebEngine> WebView::engine() const { return engine_ ? engine_ : defaultEngine(); }

// Installing null makes the next defaultEngine() call create an HttpWebEngine again.
void WebView::setDefaultEngine(std::shared_ptr<WebEngine> engine) {
  Process::current().shared<DefaultWebEngine>().engine = std::move(engine);
}

std::shared_ptr<WebEngine> WebView::defaultEngine() {
  auto& slot = Process::current().shared<DefaultWebEngine>();
  if (!slot.engine) slot.engine = std::make_shared<HttpWebEngine>();
  return slot.engine;
}

void WebView::loadRequest(const WebRequest& request) {
  startLoad(Entry{request, std::nullopt, {}}, WebNavigationType::Other, std::nullopt);
}

// The base address doubles as the entry's request, so the delegate is asked about it and pageUrl()
// reports it. With html set, the engine is not used.
void WebView::loadHTMLString(std::string html, std::string baseUrl) {
  if (baseUrl.empty()) baseUrl = std::string(kBlankUrl);
  startLoad(Entry{WebRequest{std::move(baseUrl)}, std::move(html), {}}, WebNavigationType::Other, std::nullopt);
}

void WebView::stopLoading() { cancelPending(); }

// Works on a copy, because the stored entry must survive a refused or failed load. Once a page is
// shown, that page is reloaded, even if a later load to another address failed.
void WebView::reload() {
  if (index_ >= 0) {
    Entry again = history_[static_cast<size_t>(index_)];
    startLoad(std::move(again), WebNavigationType::Reload, index_);
  } else if (lastStarted_) {
    Entry again = *lastStarted_;
    startLoad(std::move(again), WebNavigationType::Reload, std::nullopt);
  }
}

// index_ moves only when the load finishes, so two quick calls from entry 2 both aim at entry 1,
// the second replacing the first.
void WebView::goBack() {
  if (!canGoBack()) return;
  Entry entry = history_[static_cast<size_t>(index_ - 1)];
  startLoad(std::move(entry), WebNavigationType::BackForward, index_ - 1);
}

void WebView::goForward() {
  if (!canGoForward()) return;
  Entry entry = history_[static_cast<size_t>(index_ + 1)];
  startLoad(std::move(entry), WebNavigationType::BackForward, index_ + 1);
}

std::optional<WebRequest> WebView::request() const {
  if (index_ >= 0) return history_[static_cast<size_t>(index_)].request;
  if (lastStarted_) return lastStarted_->request;
  return std::nullopt;
}

// The reference points into the history, so copy the string if it must outlive the next finished
// load.
const std::string& WebView::pageUrl() const {
  static const std::string none;
  return index_ >= 0 ? history_[static_cast<size_t>(index_)].page.url : none;
}

const std::string& WebView::pageTitle() const {
  static const std::string none;
  return index_ >= 0 ? history_[static_cast<size_t>(index_)].page.title : none;
}

const std::vector<WebLink>& WebView::links() const {
  static const std::vector<WebLink> none;
  return index_ >= 0 ? history_[static_cast<size_t>(index_)].page.links : none;
}

int WebView::pageStatus() const { return index_ >= 0 ? history_[static_cast<size_t>(index_)].status : 0; }

const std::string& WebView::pageText() const {
  static const std::string none;
  return index_ >= 0 ? history_[static_cast<size_t>(index_)].page.text : none;
}

double WebView::fittingHeight() const {
  if (!hasPage()) return 0;
  // At least 1, so that a view without width does not divide by zero.
  const double width = std::max(1.0, frame().width);
  double lines = 0;
  std::string_view text = pageText();
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    const double w = TextMetrics::width(line, Font::system(16));
    // Estimated from the total width, not from word breaks: text 250 wide in a view 100 wide takes
    // ceil(2.5) = 3 lines, 60 points.
    lines += std::max(1.0, std::ceil(w / width));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines * 20;
}

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script) {
  // Recorded before any trimming, exactly as the caller wrote it.
  scriptsRun_.emplace_back(script);
  std::string_view s = trimSpaces(script);
  if (!s.empty() && s.back() == ';') s = trimSpaces(s.substr(0, s.size() - 1));
  if (s == "document.title") return pageTitle();
  if (s.size() > 2 && s.ends_with("()") && index_ >= 0) {
    const std::string_view name = trimSpaces(s.substr(0, s.size() - 2));
    for (const auto& [function, href] : history_[static_cast<size_t>(index_)].page.functions) {
      if (function != name) continue;
      // The load only starts here, and the script answers "" either way. Leaving the loop at once
      // matters, since the delegate has had control and the page should not be read again.
      startLoad(Entry{WebRequest{href}, std::nullopt, {}}, WebNavigationType::Other, std::nullopt);
      break;
    }
  }
  return {};
}

// Text and address must both match. True means the link exists on the page, even if the delegate
// then refuses the load.
bool WebView::followLink(const WebLink& link) {
  const auto& shown = links();
  if (std::find(shown.begin(), shown.end(), link) == shown.end()) return false;
  startLoad(Entry{WebRequest{link.href}, std::nullopt, {}}, WebNavigationType::LinkClicked, std::nullopt);
  return true;
}

void WebView::startLoad(Entry entry, WebNavigationType type, std::optional<int> historyIndex) {
  auto keep = weak_from_this().lock();   // a delegate may let go of the view while asked
  if (auto d = delegate_.lock()) {
    if (!d->webViewShouldStartLoad(*this, entry.request, type)) return;
  }
  // Comes after the delegate's answer, so a refusal leaves the running load alone. It also drops a
  // load the delegate started while it was being asked.
  cancelPending();
  const uint64_t id = nextLoadId_++;
  // Reloaded and history entries arrive with their old page; clearing it keeps that page out of
  // lastStarted_ and pending_.
  entry.page = {};
  lastStarted_ = entry;
  pending_ = Load{id, std::move(entry), type, historyIndex, {}};
  std::weak_ptr<View> weak = weak_from_this();
  // Posted with a weak pointer, so a waiting step does not keep the view alive, and the caller
  // returns before webViewDidStartLoad is heard.
  dispatchMain([weak, id] {
    if (auto self = std::static_pointer_cast<WebView>(weak.lock())) self->beginLoad(id);
  });
}

void WebView::beginLoad(uint64_t id) {
  if (!pending_ || pending_->id != id) return;
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->webViewDidStartLoad(*this);
  if (!pending_ || pending_->id != id) return;   // the delegate stopped or replaced it

  std::weak_ptr<View> weak = weak_from_this();
  // An HTML text finishes on a further pass of the run loop, like an engine's answer; finishLoad
  // takes the text from the entry, so the response body stays empty. An empty text still counts as
  // a text.
  if (pending_->entry.html) {
    dispatchMain([weak, id] {
      if (auto self = std::static_pointer_cast<WebView>(weak.lock())) self->finishLoad(id, WebResponse{std::nullopt, 200, {}});
    });
    return;
  }
  WebEngine::Cancel cancel = engine()->load(pending_->entry.request, [weak, id](WebResponse response) {
    if (auto self = std::static_pointer_cast<WebView>(weak.lock())) self->finishLoad(id, std::move(response));
  });
  // If this load is no longer the pending one when load() returns, its handle must not be stored
  // with a newer load, so it is called at once.
  if (pending_ && pending_->id == id) {
    pending_->cancel = std::move(cancel);
  } else if (cancel) {
    cancel();
  }
}

void WebView::finishLoad(uint64_t id, WebResponse response) {
  if (!pending_ || pending_->id != id) return;
  Load load = std::move(*pending_);
  // Cleared before the delegate is told, so isLoading() is already false in its callbacks and a
  // load started there is not overwritten.
  pending_.reset();
  auto keep = weak_from_this().lock();
  auto d = delegate_.lock();
  if (response.error) {
    if (d) d->webViewDidFailLoad(*this, *response.error);
    return;
  }
  const std::string& html = load.entry.html ? *load.entry.html : response.body;
  load.entry.page = parsePage(html, load.entry.request.url);
  load.entry.status = load.entry.html ? 200 : response.statusCode;
  // Back, forward and reload replace their entry in place and keep the pages ahead. An index
  // outside the history is treated as a new page.
  if (load.historyIndex && *load.historyIndex >= 0 && *load.historyIndex < static_cast<int>(history_.size())) {
    index_ = *load.historyIndex;
    history_[static_cast<size_t>(index_)] = std::move(load.entry);
  } else {
    // With entries A, B, C and index_ 1, a new page D cuts the list to A, B and then makes it A,
    // B, D with index_ 2. Before the first page, index_ is -1 and the size becomes 0.
    history_.resize(static_cast<size_t>(index_ + 1));
    history_.push_back(std::move(load.entry));
    index_ = static_cast<int>(history_.size()) - 1;
  }
  if (d) d->webViewDidFinishLoad(*this);
}

void WebView::cancelPending() {
  if (!pending_) return;
  // The handle is taken out and pending_ cleared before the call, so anything cancel() triggers
  // finds no load in progress. The handle is empty for an HTML text or a load not yet begun.
  WebEngine::Cancel cancel = std::move(pending_->cancel);
  pending_.reset();
  if (cancel) cancel();
}

void WebView::describeExtras(std::string& out) const {
  if (hasPage()) {
    out += " url=" + quote(pageUrl());
    if (!pageTitle().empty()) out += " title=" + quote(pageTitle());
    if (!links().empty()) {
      out += " links=";
      for (size_t i = 0; i < links().size(); ++i) {
        if (i > 0) out += "|";
        out += quote(links()[i].text);
      }
    }
    if (!pageText().empty()) {
      // Cut at a character boundary.
      const std::string& text = pageText();
      size_t chars = 0;
      size_t cut = 0;
      // Takes one lead byte and then its continuation bytes (10xxxxxx) per round, so "é" advances
      // cut by 2 but chars by 1.
      while (cut < text.size() && chars < kDescribedTextChars) {
        ++cut;
        while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
        ++chars;
      }
      // The ellipsis appears only when something was cut; a text of exactly 120 characters is
      // written whole.
      out += " text=" + quote(cut < text.size() ? text.substr(0, cut) + "…" : text);
    }
  }
  if (isLoading()) out += " [loading]";
}

}  // namespace platform::ui
