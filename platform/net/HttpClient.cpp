// The libcurl engine behind HttpRequest.
#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <cerrno>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HostTable.h"

namespace platform::net {

namespace {

constexpr std::string_view kTag = "Http";

// The TLS 1.2 suites the client offers: forward secret (ECDHE) with AEAD ciphers only. The
// security level goes with them, for every protocol version: at least 112 bits throughout, so a
// certificate with an RSA key under 2048 bits or a SHA-1 or MD5 signature is refused whatever the
// system's configuration allows.
constexpr const char* kTls12Suites =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:@SECLEVEL=2";

// libcurl's global set-up runs once per process and is never undone (a test reset keeps it).
std::once_flag gCurlInit;

void initCurl() {
  std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A request method is an HTTP token ("GET", "PUT", ...): anything else could smuggle text into
// the request line.
bool isToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

bool breaksLine(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

bool startsWithHttps(std::string_view url) {
  constexpr std::string_view kScheme = "https:";
  return url.size() >= kScheme.size() && sameName(url.substr(0, kScheme.size()), kScheme);
}

// The TLS sessions the client's connections share: a connection to a server it has spoken to
// before resumes the session it had (as a phone's network layer does) instead of making a new one,
// which costs both ends a key exchange with signatures and the client the parsing and checking of
// the server's certificate chain. A session is resumed only with the server that holds it, under
// the same address, port and trust settings (the library keys its cache by them); any other
// connection makes a new session and checks the certificate in full.
class SessionShare {
 public:
  SessionShare() : share_(curl_share_init()) {
    if (!share_) return;
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  ~SessionShare() {
    if (share_) curl_share_cleanup(share_);
  }
  SessionShare(const SessionShare&) = delete;
  SessionShare& operator=(const SessionShare&) = delete;
  CURLSH* handle() const { return share_; }

 private:
  // The transfers of the HTTP thread and those made synchronously on other threads use it at once;
  // one lock for all the library's kinds of shared data, which it may take inside one another.
  static void lock(CURL*, curl_lock_data, curl_lock_access, void* self) {
    static_cast<SessionShare*>(self)->mutex_.lock();
  }
  static void unlock(CURL*, curl_lock_data, void* self) { static_cast<SessionShare*>(self)->mutex_.unlock(); }

  CURLSH* share_ = nullptr;
  std::recursive_mutex mutex_;
};

// The CA file as the library is given it: a copy of the file's bytes named by their digest.
// The library keys all it keeps about trust on the CA file's name: the certificate store it
// parsed (each multi handle keeps one, the HTTP thread's and each thread's for its synchronous
// transfers, so that a connection does not read and parse the file again), the connections it may
// reuse and the TLS sessions it may resume. A name that stands for one content makes all three
// follow the file: written anew, in place or by another file taking its name, it gets another name
// and is read, parsed and checked afresh; unchanged, its store is parsed once per multi handle and
// its connections and sessions are kept.
class TrustFiles {
 public:
  // The name to hand the library for the CA file as it reads now; nothing when the file cannot be
  // read or no copy can be written (the file is then handed over itself, read for each connection).
  static std::optional<Path> copyOf(const Path& file) {
    static TrustFiles& files = *new TrustFiles;  // connections on any thread use it to the end
    return files.find(file);
  }

 private:
  std::optional<Path> find(const Path& file) {
    std::optional<std::string> bytes = fs::read(file);
    if (!bytes) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    Known& known = byFile_[file.string()];
    // (A copy is looked for each time: a test's reset gives the sandbox a fresh folder.)
    if (!known.copy.empty() && known.bytes == *bytes && fs::exists(known.copy)) return known.copy;
    std::optional<std::string> name = digestOf(*bytes);
    if (!name) return std::nullopt;
    const Path copy = Sandbox::tmp() / "trust" / (*name + ".pem");
    if (!fs::exists(copy) && !fs::writeAtomic(copy, *bytes)) return std::nullopt;
    known = Known{std::move(*bytes), copy};
    return copy;
  }

  static std::optional<std::string> digestOf(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
      out += kHex[digest[i] >> 4];
      out += kHex[digest[i] & 15];
    }
    return out;
  }

  struct Known {
    std::string bytes;
    Path copy;
  };
  std::mutex mutex_;
  std::map<std::string, Known> byFile_;
};

struct Transfer {
  // Declared first: it outlives the transfer's handle, which uses it until cleaned up.
  std::shared_ptr<SessionShare> sessions;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_slist* connectTo = nullptr;
  curl_mime* mime = nullptr;
  std::string body;  // the bytes sent (curl reads them in place)
  std::string data;  // the bytes received
  size_t limit = HttpRequest::kDefaultMaxResponseBytes;
  bool tooLarge = false;
  bool httpsOnly = false;  // started on HTTPS: a redirect elsewhere is refused
  int hopStatus = 0;       // the status of the reply whose header lines are arriving
  // A request went out on a connection and no reply's status line has come back since.
  bool sentUnanswered = false;
  bool resendRefused = false;  // the library was about to send the request again: refused
  std::optional<std::string> refusedRedirect;  // why a redirect was not followed
  char errorText[CURL_ERROR_SIZE] = {};
  HttpRequest::Run* run = nullptr;
  // Asynchronous transfers keep their request and run alive until the outcome is handed back.
  std::shared_ptr<HttpRequest> request;
  std::shared_ptr<HttpRequest::Run> keepRun;
  RunLoop* loop = nullptr;
  std::shared_ptr<std::atomic<size_t>> unsettled;  // the engine's count, settled on the main loop

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
    if (headers) curl_slist_free_all(headers);
    if (connectTo) curl_slist_free_all(connectTo);
  }
};

// Scheme, host and port of an address; nothing for an address that cannot be read or that
// carries credentials (a redirect must never log in anywhere on the request's behalf).
struct Origin {
  std::string scheme;
  std::string host;
  std::string port;
  bool operator==(const Origin&) const = default;
};

std::optional<Origin> originOf(CURLU* u) {
  auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
    char* text = nullptr;
    if (curl_url_get(u, which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    curl_free(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  if (part(CURLUPART_USER, 0) || part(CURLUPART_PASSWORD, 0) || part(CURLUPART_OPTIONS, 0)) return std::nullopt;
  auto scheme = part(CURLUPART_SCHEME, 0);
  auto host = part(CURLUPART_HOST, 0);
  auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) return std::nullopt;
  return Origin{*scheme, *host, *port};
}

// Why the redirect from `from` to `location` (as sent, maybe relative) must not be followed, or
// nothing when it stays on the same scheme, host and port. Following one elsewhere would hand the
// request's headers, and for 307/308 its whole body (tokens, PIN key, track, MAC), to a host the
// caller never chose.
std::optional<std::string> redirectRefusal(const char* from, std::string_view location) {
  CURLU* u = curl_url();
  if (!u) return "the redirect could not be read";
  std::optional<std::string> why;
  std::optional<Origin> origin;
  std::string target(location);
  if (breaksLine(target) || curl_url_set(u, CURLUPART_URL, from, 0) != CURLUE_OK ||
      !(origin = originOf(u))) {
    why = "the redirect could not be read";
  } else if (curl_url_set(u, CURLUPART_URL, target.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    why = "the redirect's address could not be read";
  } else {
    std::optional<Origin> next = originOf(u);
    if (!next) {
      why = "the redirect's address carries credentials or no host";
    } else if (next->scheme != origin->scheme) {
      why = "redirect from " + origin->scheme + " to " + next->scheme + " refused";
    } else if (!(*next == *origin)) {
      why = "redirect to another host or port refused";
    }
  }
  curl_url_cleanup(u);
  return why;
}

// Watches each reply's header lines: a redirect whose Location leaves the request's origin stops
// the transfer before it is followed.
size_t watchHeaders(char* ptr, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t length = size * count;
  std::string_view line(ptr, length);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.size() > 5 && sameName(line.substr(0, 5), "HTTP/")) {
    t->sentUnanswered = false;
    size_t space = line.find(' ');
    t->hopStatus = 0;
    if (space != std::string_view::npos && line.size() >= space + 4) {
      int status = 0;
      for (char c : line.substr(space + 1, 3)) status = c >= '0' && c <= '9' ? status * 10 + (c - '0') : -1000;
      t->hopStatus = status;
    }
    return length;
  }
  constexpr std::string_view kLocation = "location:";
  if (t->hopStatus >= 300 && t->hopStatus < 400 && line.size() >= kLocation.size() &&
      sameName(line.substr(0, kLocation.size()), kLocation)) {
    std::string_view value = line.substr(kLocation.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    char* current = nullptr;
    curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &current);
    if (auto why = redirectRefusal(current ? current : "", value)) {
      t->refusedRedirect = std::move(why);
      return 0;  // anything but length aborts the transfer
    }
  }
  return length;
}

size_t writeBody(char* ptr, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t length = size * count;
  if (length > t->limit - t->data.size()) {
    t->tooLarge = true;
    return 0;  // anything but length aborts the transfer
  }
  if (t->data.empty()) {
    // One allocation for a body of announced length (at most the limit).
    curl_off_t announced = -1;
    curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced > 0 && static_cast<uint64_t>(announced) <= t->limit)
      t->data.reserve(static_cast<size_t>(announced));
  }
  t->data.append(ptr, length);
  return length;
}

// Called each time the library is about to send the request on a connection. Once it has sent it
// and no reply came, a second time is the library's own retry on a fresh connection after a reused
// one broke: the request may well have reached the server (a payment booked, its reply lost), and
// sending it again would repeat it blindly. The request fails instead; whether to try again is the
// caller's to decide, as for any broken connection.
int beforeSending(void* user, char*, char*, int, int) {
  auto* t = static_cast<Transfer*>(user);
  if (t->sentUnanswered) {
    t->resendRefused = true;
    return CURL_PREREQFUNC_ABORT;
  }
  t->sentUnanswered = true;
  return CURL_PREREQFUNC_OK;
}

// Called often during a transfer (also while it waits): stops it once cancelled, or when the
// process shuts down and must join the thread that runs it.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return (t->run->cancelled.load() || Thread::stopping()) ? 1 : 0;
}

HttpError transportError(const Transfer& t, CURLcode rc) {
  std::string detail = t.errorText[0] != '\0' ? std::string(t.errorText) : curl_easy_strerror(rc);
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
      return {HttpErrorCode::TimedOut, detail};
    case CURLE_COULDNT_CONNECT: {
      long osErrno = 0;
      curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osErrno);
      if (osErrno == ECONNREFUSED) return {HttpErrorCode::ConnectionRefused, detail};
      return {HttpErrorCode::ConnectionFailed, detail};
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
      return {HttpErrorCode::TlsFailure, detail};
    case CURLE_ABORTED_BY_CALLBACK:
      if (t.resendRefused) {
        return {HttpErrorCode::ConnectionFailed, "the connection broke before a reply came (the request is not sent again)"};
      }
      return {HttpErrorCode::Cancelled, "cancelled"};
    case CURLE_FILESIZE_EXCEEDED:
      return {HttpErrorCode::ResponseTooLarge, detail};
    case CURLE_WRITE_ERROR:
      if (t.refusedRedirect) {
        // Not followed, so nothing reached the other host; but the one that redirected received
        // the whole request, and whatever it did with it is unknown.
        return {HttpErrorCode::RedirectRefused, *t.refusedRedirect};
      }
      if (t.tooLarge) {
        return {HttpErrorCode::ResponseTooLarge,
                "reply body larger than " + std::to_string(t.limit) + " bytes"};
      }
      return {HttpErrorCode::ConnectionFailed, detail};
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The address was HTTPS (checked before sending), so only a redirect can have led here.
      if (t.httpsOnly) return {HttpErrorCode::RedirectRefused, "redirect away from HTTPS refused: " + detail};
      return {HttpErrorCode::InvalidRequest, detail};
    case CURLE_URL_MALFORMAT:
    case CURLE_READ_ERROR:
      return {HttpErrorCode::InvalidRequest, detail};
    default:
      return {HttpErrorCode::ConnectionFailed, detail};
  }
}

void fail(HttpRequest::Run* run, HttpErrorCode code, std::string message) {
  run->status = 0;
  run->data.clear();
  run->error = HttpError{code, std::move(message)};
}

std::string urlEncodedForm(CURL* easy, const std::vector<PostField>& fields) {
  std::string out;
  auto escape = [&](const std::string& s) {
    char* e = curl_easy_escape(easy, s.data(), static_cast<int>(s.size()));
    if (e) {
      out += e;
      curl_free(e);
    }
  };
  for (const auto& f : fields) {
    if (!out.empty()) out += '&';
    escape(f.key);
    out += '=';
    escape(f.value);
  }
  return out;
}

bool addHeader(Transfer& t, const std::string& line) {
  curl_slist* next = curl_slist_append(t.headers, line.c_str());
  if (!next) return false;
  t.headers = next;
  return true;
}

// Builds the transfer of the request as it stands. On a request that cannot be sent, records
// the failure in run and returns nothing.
std::unique_ptr<Transfer> prepare(const HttpRequest& r, HttpRequest::Run* run, std::shared_ptr<SessionShare> sessions) {
  initCurl();
  auto t = std::make_unique<Transfer>();
  t->run = run;
  t->easy = curl_easy_init();
  if (!t->easy) {
    fail(run, HttpErrorCode::ConnectionFailed, "the HTTP client could not start a transfer");
    return nullptr;
  }
  CURL* e = t->easy;
  if (sessions && sessions->handle()) {
    t->sessions = std::move(sessions);
    curl_easy_setopt(e, CURLOPT_SHARE, t->sessions->handle());
  }
  if (r.refusal()) {
    fail(run, HttpErrorCode::InvalidRequest, "refused before sending: " + *r.refusal());
    return nullptr;
  }
  const std::string& method = r.method();
  if (!isToken(method)) {
    fail(run, HttpErrorCode::InvalidRequest, "not a request method: \"" + method + "\"");
    return nullptr;
  }
  if (r.url().empty() || breaksLine(r.url())) {
    fail(run, HttpErrorCode::InvalidRequest, "not a request address");
    return nullptr;
  }
  curl_easy_setopt(e, CURLOPT_URL, r.url().c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  // A request that started on HTTPS stays on it: a redirect to plain HTTP would send the body
  // (tokens, signed fields) again in clear.
  t->httpsOnly = startsWithHttps(r.url());
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, t->httpsOnly ? "https" : "http,https");
  // A redirect stays on the request's own scheme, host and port (checked on each hop's headers).
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, watchHeaders);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, beforeSending);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, t.get());
  curl_easy_setopt(e, CURLOPT_UNRESTRICTED_AUTH, 0L);
  // Where the phone's network takes a host name (the certificate is still checked against it).
  for (const std::string& entry : HostTable::current().connectTo()) {
    curl_slist* next = curl_slist_append(t->connectTo, entry.c_str());
    if (!next) {
      fail(run, HttpErrorCode::ConnectionFailed, "the HTTP client could not start a transfer");
      return nullptr;
    }
    t->connectTo = next;
  }
  if (t->connectTo) curl_easy_setopt(e, CURLOPT_CONNECT_TO, t->connectTo);

  // The client's own TLS floor, whatever the system allows: TLS 1.2 or later, and on TLS 1.2
  // only suites with ephemeral key exchange and AEAD ciphers (TLS 1.3 suites all are).
  curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(e, CURLOPT_SSL_CIPHER_LIST, kTls12Suites);

  Duration timeout = r.timeout() > Duration::zero() ? r.timeout() : HttpRequest::kDefaultTimeout;
  long timeoutMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count());
  if (timeoutMs < 1) timeoutMs = 1;
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);

  // Certificates are always checked: peer against the CA set, name against the address.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  Path ca = HttpRequest::caFile();
  if (!ca.empty()) {
    if (std::optional<Path> copy = TrustFiles::copyOf(ca)) {
      // The store the library parsed for this name is this content's: kept for as long as it likes.
      curl_easy_setopt(e, CURLOPT_CAINFO, copy->c_str());
    } else {
      // Handed over by its own name, which may stand for other contents later: read anew each time.
      curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
      curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    }
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);  // only the chosen CAs, not the system's too
  }

  if (r.persistentConnection()) {
    curl_easy_setopt(e, CURLOPT_MAXAGE_CONN, 60L);
  } else {
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    addHeader(*t, "Connection: close");
  }
  // No "Expect: 100-continue" round trip before larger bodies.
  addHeader(*t, "Expect:");
  bool callerContentType = false;
  for (const auto& [name, value] : r.requestHeaders()) {
    if (!isToken(name) || breaksLine(value)) {
      fail(run, HttpErrorCode::InvalidRequest, "bad request header \"" + name + "\"");
      return nullptr;
    }
    if (sameName(name, "Content-Type")) callerContentType = true;
    addHeader(*t, value.empty() ? name + ";" : name + ": " + value);
  }

  // The body: the request's own, multipart once a file is attached, else the URL-encoded form.
  enum class Body { None, Bytes, Multipart } body = Body::None;
  std::string contentType;
  bool methodTakesBody = method == "POST" || method == "PUT";
  // GET and HEAD never carry a body: servers do not read one, and on a kept-alive connection
  // the unread bytes would be taken for the next request.
  bool bodyless = method == "GET" || method == "HEAD";
  if (bodyless) {
    if (r.body() || !r.uploads().empty() || !r.postFields().empty())
      log::warning(kTag, "a " + method + " request carries no body: its fields and files are not sent");
  } else if (r.body()) {
    body = Body::Bytes;
    t->body = *r.body();
    contentType = r.bodyContentType();
  } else if (!r.uploads().empty()) {
    body = Body::Multipart;
    t->mime = curl_mime_init(e);
    for (const auto& f : r.postFields()) {
      curl_mimepart* part = curl_mime_addpart(t->mime);
      curl_mime_name(part, f.key.c_str());
      curl_mime_data(part, f.value.data(), f.value.size());
    }
    for (const auto& u : r.uploads()) {
      std::error_code ec;
      std::ifstream probe(u.file, std::ios::binary);
      if (!std::filesystem::is_regular_file(u.file, ec) || !probe) {
        fail(run, HttpErrorCode::InvalidRequest, "cannot read the file to upload: " + u.file.filename().string());
        return nullptr;
      }
      curl_mimepart* part = curl_mime_addpart(t->mime);
      curl_mime_name(part, u.field.c_str());
      curl_mime_filedata(part, u.file.c_str());
      curl_mime_type(part, u.contentType.c_str());
    }
  } else if (r.isFormRequest() && (!r.postFields().empty() || methodTakesBody)) {
    body = Body::Bytes;
    t->body = urlEncodedForm(e, r.postFields());
    contentType = "application/x-www-form-urlencoded; charset=utf-8";
  } else if (methodTakesBody) {
    body = Body::Bytes;  // an empty body, announced with its length
  }

  if (body == Body::Bytes) {
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
    if (!callerContentType) addHeader(*t, contentType.empty() ? "Content-Type:" : "Content-Type: " + contentType);
  } else if (body == Body::Multipart) {
    curl_easy_setopt(e, CURLOPT_MIMEPOST, t->mime);
  }
  if (method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (method == "GET" && body == Body::None) {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (method != "POST" || body == Body::None) {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  t->limit = HttpRequest::maxResponseBytes();
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limit));
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, checkCancel);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
  return t;
}

// Records the outcome of a finished transfer in its run.
void finish(Transfer& t, CURLcode rc) {
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  t.run->status = static_cast<int>(status);
  if (rc == CURLE_OK) {
    t.run->data = std::move(t.data);
    t.run->error.reset();
  } else {
    t.run->data.clear();  // an incomplete body is no reply
    t.run->error = transportError(t, rc);
    if (t.refusedRedirect) {
      t.run->status = 0;  // the redirect is no reply to the caller
      log::warning(kTag, "request not sent on: " + *t.refusedRedirect);
    } else {
      log::debug(kTag, "request failed: " + t.run->error->message);
    }
  }
}

// Hands an asynchronous transfer's request back to the main run loop. The transfer (its curl
// handle) ends here; the request, and whatever its completions hold, is released on the main
// thread, and the start counts as settled once that has run.
void handBack(std::unique_ptr<Transfer> t) {
  auto request = std::move(t->request);
  auto run = std::move(t->keepRun);
  RunLoop* loop = t->loop;
  std::shared_ptr<std::atomic<size_t>> unsettled = std::move(t->unsettled);
  t.reset();
  loop->post([request = std::move(request), run = std::move(run), unsettled = std::move(unsettled)] {
    if (request) HttpClient::deliver(*request, run);
    if (unsettled) --*unsettled;
  });
}

}  // namespace

struct HttpClient::Core {
  std::shared_ptr<std::atomic<size_t>> unsettled = std::make_shared<std::atomic<size_t>>(0);
  std::mutex mutex;
  std::deque<std::unique_ptr<Transfer>> incoming;
  std::vector<std::shared_ptr<HttpRequest::Run>> cancels;
  std::vector<std::unique_ptr<Transfer>> leftovers;  // in flight when the process stopped
  std::atomic<bool> stop{false};
  CURLM* multi = nullptr;
  const std::shared_ptr<SessionShare> sessions = std::make_shared<SessionShare>();

  // The multi handle each thread runs its synchronous transfers on, kept from one transfer to the
  // next: the library keeps the CA store it parsed and the connections it may reuse in it, which a
  // multi made for each transfer would throw away (a read and parse of the CA file, a connection
  // and a full handshake each time). Only its own thread uses one, for one transfer at a time; a
  // thread that ends leaves its handle here, cleaned up with the engine (a process reset), so that
  // nothing the library kept reaches the next run.
  struct ThreadMulti {
    CURLM* handle = nullptr;
    bool busy = false;  // a transfer of its thread runs on it
  };
  std::mutex threadMultisMutex;
  std::map<std::thread::id, ThreadMulti> threadMultis;

  ~Core() {
    leftovers.clear();
    incoming.clear();
    // Here, before the members go: no multi handle outlives the share its transfers used.
    if (multi) curl_multi_cleanup(multi);
    std::map<std::thread::id, ThreadMulti> kept;
    {
      std::lock_guard<std::mutex> lock(threadMultisMutex);
      kept.swap(threadMultis);
    }
    for (auto& [thread, each] : kept) {
      if (each.handle) curl_multi_cleanup(each.handle);
    }
  }

  // The calling thread's kept multi handle, taken for one transfer; nothing when the thread is
  // using it already (a synchronous request started while another of the thread runs) or none can
  // be made.
  CURLM* takeThreadMulti() {
    std::lock_guard<std::mutex> lock(threadMultisMutex);
    ThreadMulti& kept = threadMultis[std::this_thread::get_id()];
    if (kept.busy) return nullptr;
    if (!kept.handle) kept.handle = curl_multi_init();
    if (!kept.handle) return nullptr;
    kept.busy = true;
    return kept.handle;
  }

  // Gives back the handle takeThreadMulti() handed the calling thread, with no transfer on it. One
  // the library failed on is not kept: the thread's next transfer makes another.
  void returnThreadMulti(bool failed) {
    CURLM* dropped = nullptr;
    {
      std::lock_guard<std::mutex> lock(threadMultisMutex);
      ThreadMulti& kept = threadMultis[std::this_thread::get_id()];
      kept.busy = false;
      if (failed) std::swap(dropped, kept.handle);
    }
    if (dropped) curl_multi_cleanup(dropped);
  }

  // The HTTP thread.
  void drive() {
    Thread::Idle idle;  // waits on sockets, which no virtual clock drives
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    while (!stop.load() && !Thread::stopping()) {
      std::deque<std::unique_ptr<Transfer>> arrived;
      std::vector<std::shared_ptr<HttpRequest::Run>> cancelled;
      {
        std::lock_guard<std::mutex> lock(mutex);
        arrived.swap(incoming);
        cancelled.swap(cancels);
      }
      for (auto& t : arrived) {
        if (t->run->cancelled.load()) {
          handBack(std::move(t));
          continue;
        }
        CURLMcode mc = curl_multi_add_handle(multi, t->easy);
        if (mc != CURLM_OK) {
          fail(t->run, HttpErrorCode::ConnectionFailed, curl_multi_strerror(mc));
          handBack(std::move(t));
          continue;
        }
        CURL* easy = t->easy;
        active.emplace(easy, std::move(t));
      }
      for (const auto& run : cancelled) {
        for (auto it = active.begin(); it != active.end(); ++it) {
          if (it->second->keepRun != run) continue;
          curl_multi_remove_handle(multi, it->first);
          handBack(std::move(it->second));
          active.erase(it);
          break;
        }
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode rc = msg->data.result;
        auto it = active.find(easy);
        if (it == active.end()) continue;
        curl_multi_remove_handle(multi, easy);
        std::unique_ptr<Transfer> t = std::move(it->second);
        active.erase(it);
        finish(*t, rc);
        handBack(std::move(t));
      }
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& [easy, t] : active) {
      curl_multi_remove_handle(multi, easy);
      leftovers.push_back(std::move(t));
    }
  }
};

HttpClient& HttpClient::shared() { return Process::current().shared<HttpClient>(); }

HttpClient::HttpClient() : core_(std::make_shared<Core>()) {
  initCurl();
  core_->multi = curl_multi_init();
  auto core = core_;
  Process::current().onShutdown([core] {
    core->stop = true;
    curl_multi_wakeup(core->multi);
  });
  Thread::detach("nvx-http", [core] { core->drive(); });
}

HttpClient::~HttpClient() {
  core_->stop = true;
  curl_multi_wakeup(core_->multi);
}

void HttpClient::performSynchronous(const HttpRequest& request, HttpRequest::Run& run) {
  // Held to the end: the thread's multi handle, and the share, live as long as the transfer.
  const std::shared_ptr<Core> core = shared().core_;
  auto t = prepare(request, &run, core->sessions);
  if (!t) return;
  // Unsettled until the thread is busy again with the outcome (after its Idle scope below), so
  // that a test waiting for quiet sees either the start or the busy thread.
  std::shared_ptr<std::atomic<size_t>> unsettled = core->unsettled;
  ++*unsettled;
  struct Settle {
    std::atomic<size_t>& count;
    ~Settle() { --count; }
  } settle{*unsettled};
  // A multi handle rather than curl_easy_perform, so that the wait wakes every few milliseconds to
  // notice cancel() from another thread or a process shutdown. The thread's own, kept, when it is
  // free; else one for this transfer alone.
  CURLM* kept = core->takeThreadMulti();
  CURLM* multi = kept ? kept : curl_multi_init();
  // Ends the transfer's use of the multi handle: removed from it, and the handle kept or cleaned up.
  auto release = [&](bool failed) {
    curl_multi_remove_handle(multi, t->easy);
    if (kept) {
      core->returnThreadMulti(failed);
    } else {
      curl_multi_cleanup(multi);
    }
  };
  if (!multi || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
    if (multi) release(true);
    fail(&run, HttpErrorCode::ConnectionFailed, "the HTTP client could not start a transfer");
    return;
  }
  CURLcode rc = CURLE_OK;
  bool multiFailed = false;
  {
    Thread::Idle idle;  // waits on the network, not on the clock
    for (;;) {
      int running = 0;
      CURLMcode mc = curl_multi_perform(multi, &running);
      int left = 0;
      bool done = false;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == t->easy) {
          rc = msg->data.result;
          done = true;
        }
      }
      if (done) break;
      if (mc != CURLM_OK) {
        rc = CURLE_FAILED_INIT;
        multiFailed = true;
        break;
      }
      if (run.cancelled.load() || Thread::stopping()) {
        rc = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      curl_multi_poll(multi, nullptr, 0, 20, nullptr);
    }
  }
  // (A transfer removed before it is done takes its connection down with it: none half used is kept.)
  release(multiFailed);
  finish(*t, rc);
}

void HttpClient::submit(std::shared_ptr<HttpRequest> request, std::shared_ptr<HttpRequest::Run> run) {
  RunLoop* loop = &RunLoop::main();
  ++*core_->unsettled;
  auto t = prepare(*request, run.get(), core_->sessions);
  if (!t) {
    // Refused before it was sent: the failure still arrives later, on the main run loop.
    loop->post([request = std::move(request), run = std::move(run), unsettled = core_->unsettled] {
      deliver(*request, run);
      --*unsettled;
    });
    return;
  }
  t->request = std::move(request);
  t->keepRun = std::move(run);
  t->loop = loop;
  t->unsettled = core_->unsettled;
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->incoming.push_back(std::move(t));
  }
  curl_multi_wakeup(core_->multi);
}

void HttpClient::cancel(const std::shared_ptr<HttpRequest::Run>& run) {
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->cancels.push_back(run);
  }
  curl_multi_wakeup(core_->multi);
}

void HttpClient::deliver(HttpRequest& request, const std::shared_ptr<HttpRequest::Run>& run) {
  request.deliver(run);
}

size_t HttpClient::unsettled() const { return core_->unsettled->load(); }

}  // namespace platform::net
