/*
 * Plays the server side of an HTTP API for terminals that sign in, send MACs and send enciphered
 * PINs. A request enters through one catch-all route into handle(), which picks a handler, wraps
 * the request in a RouteContext, and files a Verdict of what the checks found beside the reply.
 * The context's checks read the sessions and issued keys in a shared State, guarded by one
 * recursive mutex that handlers run under. Setters fill that State, scripts can replace a
 * handler's answer, and reset() swaps in a new State with the built-in routes installed again.
 */
#include "standin/MainApiStandin.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "standin/RequestShapes.h"
#include "standin/mainapi/Hex.h"
#include "standin/mainapi/MainApiState.h"

namespace standin {

namespace {

using platform::Json;
using Fields = std::vector<HttpStandin::Field>;

constexpr std::string_view kMainApiTag = "MainApiStandin";
constexpr std::string_view kNotFoundPage = "<html><body><h1>404 Not Found</h1></body></html>";

// The MAC fields in order; "fee" closes the list of the commit calls.
constexpr std::array<std::string_view, 11> kMacFields = {"busid", "termid", "tdtm",  "series",  "rnd",   "pan",
                                                         "inpan", "billno", "amount", "retcode", "sysref"};

using mainapi::hexBytes;
using mainapi::upperHex;

// Triple DES (EDE3, ECB, no padding) of whole 8-byte blocks under k1|k2|k3. With k1 = k2 = k3 it
// is single DES, which the default provider has no other way to offer.
bool ede3(bool encrypt, const uint8_t* k1, const uint8_t* k2, const uint8_t* k3, uint8_t* data, size_t size) {
  // The three 8-byte parts lie side by side as one 24-byte key, which is the form EDE3 takes.
  // Callers choose the variant by repeating parts: A, A, A gives single DES, and A, B, A gives
  // two-key Triple DES.
  std::array<uint8_t, 24> key{};
  std::copy(k1, k1 + 8, key.begin());
  std::copy(k2, k2 + 8, key.begin() + 8);
  std::copy(k3, k3 + 8, key.begin() + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // Padding has to be off for decryption: with it on, OpenSSL holds back the last block until a
  // final call, so 16 bytes in would give only 8 out and the size check below would fail.
  bool ok = ctx && EVP_CipherInit_ex2(ctx, EVP_des_ede3_ecb(), key.data(), nullptr, encrypt ? 1 : 0, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx, 0) == 1;
  int n = 0;
  // Works in place, input and output being the same buffer. A size that is not a multiple of 8
  // leaves a partial block inside the context, so n falls short of size and the call reports
  // failure.
  ok = ok && EVP_CipherUpdate(ctx, data, &n, data, static_cast<int>(size)) == 1 && static_cast<size_t>(n) == size;
  EVP_CIPHER_CTX_free(ctx);
  OPENSSL_cleanse(key.data(), key.size());
  return ok;
}

// The first field of that name wins. A field sent with an empty value comes back as an empty
// string, which callers can tell from a field not sent at all.
std::optional<std::string> fieldOf(const Fields& fields, std::string_view key) {
  for (const auto& [k, v] : fields) {
    if (k == key) return v;
  }
  return std::nullopt;
}

// The server's character filter of MAC values: trimmed, then only ASCII letters and digits, ".",
// " " and ",".
std::string filtered(std::string_view value) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!value.empty() && isBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && isBlank(value.back())) value.remove_suffix(1);
  // Trimming comes before the filter, so a space next to a dropped character stays: " ¥1,200.50 "
  // becomes "1,200.50", but "¥ 5" becomes " 5".
  std::string out;
  for (char c : value) {
    unsigned char u = static_cast<unsigned char>(c);
    // The test for 0x80 comes first so that the bytes of multi-byte characters are dropped
    // whatever the C locale says about them. The unsigned copy is needed because isalnum is
    // undefined for negative values.
    if (u < 0x80 && (std::isalnum(u) || c == '.' || c == ' ' || c == ',')) out.push_back(c);
  }
  return out;
}

// Wraps a result in the API's reply form. "errMsg" and "retData" are left out altogether when not
// given, rather than sent as null.
Json envelope(std::string_view retCode, const std::optional<std::string>& errMsg,
              const std::optional<Json>& retData) {
  Json status = Json::object();
  status["retCode"] = retCode;
  if (errMsg) status["errMsg"] = *errMsg;
  Json body = Json::object();
  body["retStatus"] = std::move(status);
  if (retData) body["retData"] = *retData;
  return body;
}

HttpStandin::Reply jsonReply(const Json& body) { return HttpStandin::Reply::json(platform::json::dump(body)); }

}  // namespace

// --- Settings ---

platform::Result<std::string> MainApiStandin::projectVercodeSalt() {
  const platform::Path settingsFile = platform::Sandbox::bundle() / "client-settings.json";
  auto text = platform::fs::read(settingsFile);
  if (!text) return platform::Status::error("cannot read " + settingsFile.string());
  auto json = platform::json::parse(*text);
  // Text that does not parse, a missing salt and an empty salt all end in the same error below.
  auto salt = json ? platform::json::text(*json, "vercodeSalt") : std::nullopt;
  if (!salt || salt->empty()) return platform::Status::error("no vercodeSalt in " + settingsFile.string());
  return *salt;
}

// Gathers everything from files and stops at the first one that is missing or malformed, so a
// returned Settings has its salt, transport key and both private keys filled in.
platform::Result<MainApiStandin::Settings> MainApiStandin::Settings::fromProjectFiles() {
  auto salt = projectVercodeSalt();
  if (!salt) return platform::Status::error(salt.error());
  const platform::Path keyFile =
      platform::Sandbox::bundle().parent_path() / "core" / "testdata" / "transport-key.txt";
  auto key = platform::fs::read(keyFile);
  if (!key) return platform::Status::error("cannot read " + keyFile.string());
  // Strips whitespace from the end only, so a closing newline in the file does not spoil the
  // length check; a leading blank still fails it.
  std::string keyHex = *key;
  while (!keyHex.empty() && std::isspace(static_cast<unsigned char>(keyHex.back()))) keyHex.pop_back();
  // 32 hex digits are 16 bytes, the two 8-byte halves that the two-key Triple DES here works with.
  if (keyHex.size() != 32 || !hexBytes(keyHex)) {
    return platform::Status::error("the transport key must be 32 hex digits: " + keyFile.string());
  }
  Settings settings;
  settings.vercodeSalt = salt.value();
  settings.transportKey = keyHex;
  // The private halves of the public keys the bundle's settings give the client.
  RsaKeyPair::PemReader reader;
  // Reads one PEM file from the transport key's folder and adds the file's name to whatever error
  // the reader gives.
  auto privateKey = [&](const char* name) -> platform::Result<RsaKeyPair> {
    const platform::Path file = keyFile.parent_path() / name;
    auto pem = platform::fs::read(file);
    if (!pem) return platform::Status::error("cannot read " + file.string());
    auto pair = reader.read(*pem);
    if (!pair) return platform::Status::error(pair.error() + ": " + file.string());
    return pair;
  };
  auto pin = privateKey("pin-private.pem");
  if (!pin) return platform::Status::error(pin.error());
  auto password = privateKey("password-private.pem");
  if (!password) return platform::Status::error(password.error());
  settings.pinKey = std::move(pin.value());
  settings.passwordKey = std::move(password.value());
  return settings;
}

// --- computations ---

std::string MainApiStandin::vercodeFor(std::string_view uid, std::string_view salt) {
  // The code is the MD5 of uid followed directly by salt, with no separator between them, written
  // as 32 hex digits. A failed digest gives an empty string.
  std::string input(uid);
  input.append(salt);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) return {};
  std::string hex = upperHex(digest.data(), length);
  // The case matters: RouteContext compares the client's code with this one character by
  // character, and upperHex gives capitals.
  std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return hex;
}

// Computes a MAC over the text with a 32-digit key and returns all 8 bytes as 16 hex digits;
// RouteContext::mac() compares only the first eight. An empty text, a bad key or a cipher failure
// gives an empty string.
std::string MainApiStandin::retailMac(std::string_view text, std::string_view keyHex) {
  auto key = keyHex.size() == 32 ? hexBytes(keyHex) : std::nullopt;
  if (!key || text.empty()) return {};
  const uint8_t* a = key->data();
  const uint8_t* b = key->data() + 8;
  std::string padded(text);
  // Rounds up to whole blocks with zero bytes: 20 characters become (20 + 7) / 8 * 8 = 24, while
  // 16 stay 16. No extra block is added when the text already fits.
  padded.resize((padded.size() + 7) / 8 * 8, '\0');
  // Carries the chaining value from block to block and starts as zeros, so the first XOR leaves
  // the first block unchanged.
  std::array<uint8_t, 8> v{};
  for (size_t at = 0; at < padded.size(); at += 8) {
    for (size_t i = 0; i < 8; ++i) v[i] ^= static_cast<uint8_t>(padded[at + i]);
    // CBC single DES under the left half; the last block then D under the right half, E under
    // the left (EDE with k1 = A, k2 = B, k3 = A).
    const bool last = at + 8 == padded.size();
    // Only the middle key differs between blocks. With A in all three places the decryption
    // cancels one encryption, leaving single DES. A text of up to 8 characters has one block,
    // which is also the last, so it gets the full A, B, A at once.
    if (!ede3(true, a, last ? b : a, a, v.data(), v.size())) return {};
  }
  std::string mac = upperHex(v.data(), v.size());
  OPENSSL_cleanse(key->data(), key->size());
  return mac;
}

// Enciphers a key under another with two-key Triple DES, halves used as A, B, A. Blocks are
// enciphered independently, so a 16-byte key gives 32 hex digits out for 32 in. Bad hex, an empty
// value or a part block gives an empty string.
std::string MainApiStandin::wrapKey(std::string_view clearHex, std::string_view keyHex) {
  auto key = keyHex.size() == 32 ? hexBytes(keyHex) : std::nullopt;
  auto data = hexBytes(clearHex);
  if (!key || !data || data->empty() || data->size() % 8 != 0) return {};
  if (!ede3(true, key->data(), key->data() + 8, key->data(), data->data(), data->size())) return {};
  std::string out = upperHex(data->data(), data->size());
  OPENSSL_cleanse(data->data(), data->size());
  OPENSSL_cleanse(key->data(), key->size());
  return out;
}

// Reverses wrapKey() under the same key, with the same rules and the same empty result on failure.
// pinBlock() also uses it, for a single block of 16 hex digits.
std::string MainApiStandin::unwrapKey(std::string_view wrappedHex, std::string_view keyHex) {
  auto key = keyHex.size() == 32 ? hexBytes(keyHex) : std::nullopt;
  auto data = hexBytes(wrappedHex);
  if (!key || !data || data->empty() || data->size() % 8 != 0) return {};
  if (!ede3(false, key->data(), key->data() + 8, key->data(), data->data(), data->size())) return {};
  std::string out = upperHex(data->data(), data->size());
  OPENSSL_cleanse(data->data(), data->size());
  OPENSSL_cleanse(key->data(), key->size());
  return out;
}

// Builds the text that the MAC is computed over. The order comes from kMacFields, not from the
// request, and fields not sent leave no gap: amount "000000000100" sent before termid "T1" still
// gives "T1 000000000100".
std::string MainApiStandin::macInputOf(const Fields& fields, bool withFee) {
  // Looks at the values of all fields, whatever their names.
  const bool publicTransport = std::any_of(fields.begin(), fields.end(), [](const HttpStandin::Field& f) {
    return f.second == "M80003" || f.second == "M80004";
  });
  std::vector<std::string_view> names(kMacFields.begin(), kMacFields.end());
  // For these calls "subbusid" takes the first place and the value of "busid" stays out of the
  // text.
  if (publicTransport) names.front() = "subbusid";
  if (withFee) names.push_back("fee");
  std::string input;
  for (std::string_view name : names) {
    // Goes through the whole list without stopping at a match, so a name sent twice adds both
    // values, in the order sent.
    for (const auto& [k, v] : fields) {
      if (k != name) continue;
      // The separator depends on the text so far, not on the value: an empty first value leaves no
      // trace, but "T1" followed by an empty value gives "T1 " with a space at the end.
      if (!input.empty()) input.push_back(' ');
      input += filtered(v);
    }
  }
  return input;
}

// --- the server ---

MainApiStandin::MainApiStandin(Settings settings) : StandinServer(settings.tls), settings_(std::move(settings)) {
  setUp();
}

// Starts from an empty State, so sessions, issued keys, scripts, verdicts and routes added from
// outside all go when reset() calls this again.
void MainApiStandin::setUp() {
  state_ = std::make_shared<State>();
  state_->units = mainapi::defaultUnits();
  // While the flag is up, addRoute() notes a name registered twice. It must drop again after the
  // built-in routes, or a later deliberate replacement would count as a clash.
  state_->installingBuiltins = true;
  mainapi::addAllRoutes(*this);
  state_->installingBuiltins = false;
  // Takes all verbs and all paths under kApiPath, so handle() can rely on the prefix being there
  // when it cuts it off. The lambda reaches state_ through this, and so sees the current State.
  http().route("*", std::string(kApiPath) + "*", [this](const HttpStandin::Request& r) { return handle(r); });
}

// If the base class cannot reset, the old State and its routes stay as they are.
bool MainApiStandin::reset() {
  if (!StandinServer::reset()) return false;
  setUp();
  return true;
}

// Stops the server while state_ and settings_ still exist. The base class's destructor runs only
// after these members are gone, and a request handled in between would use destroyed objects.
MainApiStandin::~MainApiStandin() { stop(); }

// Checks the settings again because they can also be filled in by hand, without
// fromProjectFiles().
platform::Status MainApiStandin::start() {
  if (settings_.vercodeSalt.empty()) return platform::Status::error("the main-API stand-in needs a vercode salt");
  if (settings_.transportKey.size() != 32 || !hexBytes(settings_.transportKey)) {
    return platform::Status::error("the main-API stand-in needs a 32-digit transport key");
  }
  return StandinServer::start();
}

// Judges a request against the shape that key names, using the path without the API's prefix. An
// empty result means that nothing was found broken.
std::optional<std::string> MainApiStandin::brokenLine(std::string_view key, const HttpStandin::Request& request) {
  std::string_view under = request.path;
  if (under.starts_with(kApiPath)) under.remove_prefix(kApiPath.size());
  return RequestShapes::project().judgeAs(key, RequestShapes::sentOf(request, under));
}

// Checks, for each key, the latest matching request received. The method is what follows the last
// space, up to an optional "@" and busid: "POST pay@M80003" looks for method "pay" with busid
// "M80003". A key without a space is taken whole.
std::vector<std::string> MainApiStandin::brokenLastLines(const std::vector<std::string>& keys) const {
  std::vector<std::string> broken;
  const auto received = http().requests();
  for (const std::string& key : keys) {
    std::string_view method = std::string_view(key).substr(key.rfind(' ') == std::string::npos ? 0 : key.rfind(' ') + 1);
    std::string_view busid;
    if (const size_t mark = method.find('@'); mark != std::string_view::npos) {
      busid = method.substr(mark + 1);
      method = method.substr(0, mark);
    }
    // Searches from the back, so an earlier faulty request is passed over once a later one of the
    // same method has arrived.
    const auto last = std::find_if(received.rbegin(), received.rend(), [&](const HttpStandin::Request& r) {
      return methodOf(r.path) == method && (busid.empty() || RequestShapes::sentOf(r, {}).busid == busid);
    });
    // A line that was never sent counts as broken too, so an empty result means each key was both
    // received and well formed.
    if (last == received.rend()) {
      broken.push_back(key + ": none received");
    } else if (auto told = brokenLine(key, *last)) {
      broken.push_back(std::move(*told));
    }
  }
  return broken;
}

std::string MainApiStandin::apiBaseAddress() const { return baseUrl() + std::string(kApiPath); }

// Adding a name that already has a session replaces its token and makes it unexpired again.
void MainApiStandin::addSession(std::string loginName, std::string userToken) {
  std::lock_guard lock(state_->mutex);
  state_->sessions[std::move(loginName)] = State::Session{std::move(userToken), false};
}

// An expired session reads the same as an unknown login name.
std::optional<std::string> MainApiStandin::sessionToken(const std::string& loginName) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->sessions.find(loginName);
  if (it == state_->sessions.end() || it->second.expired) return std::nullopt;
  return it->second.token;
}

// The entry stays in the map with its token, and token() refuses it from then on. An unknown name
// is ignored.
void MainApiStandin::expireSession(const std::string& loginName) {
  std::lock_guard lock(state_->mutex);
  if (auto it = state_->sessions.find(loginName); it != state_->sessions.end()) it->second.expired = true;
}

void MainApiStandin::setClientVersions(platform::Json list) {
  std::lock_guard lock(state_->mutex);
  state_->clientVersions = std::move(list);
}

// Stored under the pair of key and dictCode, so one key can hold separate data for each code.
void MainApiStandin::setParameter(std::string key, std::string dictCode, platform::Json retData) {
  std::lock_guard lock(state_->mutex);
  state_->parameters[{std::move(key), std::move(dictCode)}] = std::move(retData);
}

void MainApiStandin::setBusinessDescriptions(std::function<std::string(std::string_view busId)> describe) {
  std::lock_guard lock(state_->mutex);
  state_->describeBusiness = std::move(describe);
}

void MainApiStandin::setUnits(platform::Json list) {
  std::lock_guard lock(state_->mutex);
  state_->units = std::move(list);
}

void MainApiStandin::bindReader(std::string psamNo, std::string loginName) {
  std::lock_guard lock(state_->mutex);
  state_->readerOwners[std::move(psamNo)] = std::move(loginName);
}

void MainApiStandin::setQueryTransData(std::string busid, platform::Json retData) {
  std::lock_guard lock(state_->mutex);
  state_->queryTransData[std::move(busid)] = std::move(retData);
}

std::optional<platform::Json> MainApiStandin::queryTransData(std::string_view busid) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->queryTransData.find(std::string(busid));
  if (it == state_->queryTransData.end()) return std::nullopt;
  return it->second;
}

// A negative count is stored as 0.
void MainApiStandin::setTpkEntryCount(int count) {
  std::lock_guard lock(state_->mutex);
  state_->tpkEntryCount = std::max(0, count);
}

void MainApiStandin::setCheckinKeyLists(bool piks, bool macs) {
  std::lock_guard lock(state_->mutex);
  state_->checkinPiks = piks;
  state_->checkinMacs = macs;
}

void MainApiStandin::script(std::string method, Scripted scripted, int times) {
  state_->scripts.set(std::move(method), std::move(scripted), times);
}

void MainApiStandin::clearScripts() { state_->scripts.clear(); }

std::optional<MainApiStandin::IssuedKeys> MainApiStandin::issuedKeys(const std::string& termid) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->keys.find(termid);
  if (it == state_->keys.end()) return std::nullopt;
  return it->second;
}

std::vector<MainApiStandin::Verdict> MainApiStandin::verdicts() const {
  std::lock_guard lock(state_->mutex);
  return state_->verdicts;
}

// Serves as a mark for verdictsSince(): with 3 verdicts noted before an action and two calls made
// in it, verdictsSince(3) returns just those two.
size_t MainApiStandin::verdictCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->verdicts.size();
}

std::vector<MainApiStandin::Verdict> MainApiStandin::verdictsSince(size_t from) const {
  std::lock_guard lock(state_->mutex);
  // A mark at or past the end gives an empty list. Without this check the iterator below could
  // point beyond the vector, as with a mark taken before a reset().
  if (from >= state_->verdicts.size()) return {};
  return {state_->verdicts.begin() + static_cast<std::ptrdiff_t>(from), state_->verdicts.end()};
}

// Searches from the newest back, and gives nothing when the method has no verdict yet.
std::optional<MainApiStandin::Verdict> MainApiStandin::lastVerdict(std::string_view method) const {
  std::lock_guard lock(state_->mutex);
  for (auto it = state_->verdicts.rbegin(); it != state_->verdicts.rend(); ++it) {
    if (it->method == method) return *it;
  }
  return std::nullopt;
}

// --- routes ---

namespace mainapi {

// Gives 16 random bytes as 32 hex digits, the key length that wrapKey() and retailMac() require,
// or an empty string if the generator fails.
std::string randomKeyHex() {
  std::array<uint8_t, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
  std::string hex = upperHex(bytes.data(), bytes.size());
  OPENSSL_cleanse(bytes.data(), bytes.size());
  return hex;
}

}  // namespace mainapi

// The name decides the kind of route: one ending in "/" answers whatever lies below it, any other
// only the exact call. Adding a name again replaces its handler.
void MainApiStandin::addRoute(std::string method, Handler handler, RouteOptions options) {
  std::lock_guard lock(state_->mutex);
  State::Route route{std::move(handler), options};
  if (state_->installingBuiltins) {
    const bool taken = state_->routes.contains(method) ||
                       std::any_of(state_->prefixRoutes.begin(), state_->prefixRoutes.end(),
                                   [&](const auto& entry) { return entry.first == method; });
    if (taken) state_->builtinClashes.push_back(method);
  }
  if (method.empty() || method.back() != '/') {
    state_->routes[std::move(method)] = std::move(route);
    return;
  }
  // Longest first, and in the order added among names of one length: placed there as it comes
  // (sorting the whole list again at each of some ninety cost every start 1.5 M instructions).
  auto& prefixes = state_->prefixRoutes;
  // The old entry has to go before the place is looked up, because erasing from the list
  // afterwards could invalidate the iterator.
  std::erase_if(prefixes, [&](const auto& entry) { return entry.first == method; });
  // handle() takes the first prefix that fits, so longer ones must stand in front. With "abcd/"
  // and "ab/" in the list, "xyz/" goes between them, before the first shorter name.
  auto shorter = std::find_if(prefixes.begin(), prefixes.end(),
                              [&](const auto& entry) { return entry.first.size() < method.size(); });
  prefixes.emplace(shorter, std::move(method), std::move(route));
}

std::vector<std::string> MainApiStandin::builtinRouteClashes() const {
  std::lock_guard lock(state_->mutex);
  return state_->builtinClashes;
}

// Creates the object for a type on first use, under the lock, and returns the same one afterwards.
// The State owns it, so the pointer must not be kept across reset(), which replaces the State.
void* MainApiStandin::featureSlot(std::type_index type, std::shared_ptr<void> (*make)()) {
  std::lock_guard lock(state_->mutex);
  auto& slot = state_->features[type];
  if (!slot) slot = make();
  return slot.get();
}

// The mutex is recursive, so a handler, which already runs under it, can take this lock again
// without blocking itself.
std::unique_lock<std::recursive_mutex> MainApiStandin::lock() const {
  return std::unique_lock<std::recursive_mutex>(state_->mutex);
}

const RsaKeyPair& MainApiStandin::pinKey() const {
  return settings_.pinKey ? *settings_.pinKey : RsaKeyPair::testPinKey();
}

const RsaKeyPair& MainApiStandin::passwordKey() const {
  return settings_.passwordKey ? *settings_.passwordKey : RsaKeyPair::testPasswordKey();
}

// --- one call ---

std::string_view MainApiStandin::callOf(std::string_view path) {
  // Cuts a path down to the call: kApiPath followed by "//pay/12.json" gives "pay/12". A path
  // outside the API gives an empty view. The result points into the path, which must outlive it.
  if (!path.starts_with(kApiPath)) return {};
  std::string_view call = path.substr(kApiPath.size());
  while (call.starts_with('/')) call.remove_prefix(1);
  if (call.ends_with(".json")) call.remove_suffix(5);
  return call;
}

std::string_view MainApiStandin::methodOf(std::string_view path) {
  const std::string_view call = callOf(path);
  // With no "/" in the call, find() gives npos and the whole call is the method.
  return call.substr(0, call.find('/'));
}

MainApiStandin::RouteContext::RouteContext(MainApiStandin& server, const HttpStandin::Request& request)
    : server_(server), request_(request), fields_(request.queryFields) {
  // Query first: GET calls carry everything in the query.
  fields_.insert(fields_.end(), request.formFields.begin(), request.formFields.end());
  const std::string_view call = callOf(request.path);
  // Splits at each "/" and keeps empty parts, so "pay/12" gives "pay" and "12", and "pay/" gives
  // "pay" and "". Even an empty call yields one segment, which front() below relies on.
  for (size_t at = 0;;) {
    size_t slash = call.find('/', at);
    segments_.emplace_back(call.substr(at, slash == std::string_view::npos ? slash : slash - at));
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  verdict_.method = segments_.front();
  // Worked out for each request, also for routes that do not ask for it, so the verdict shows
  // whether the identity held even where it was not enforced.
  auto uid = field("uid");
  auto vercode = field("vercode");
  verdict_.identityOk = uid && vercode && !uid->empty() &&
                        *vercode == vercodeFor(*uid, server.settings_.vercodeSalt);
}

// A name sent in both the query and the form gives the query's value, since that part stands first
// in the list.
std::optional<std::string> MainApiStandin::RouteContext::field(std::string_view key) const {
  return fieldOf(fields_, key);
}

std::string MainApiStandin::RouteContext::fieldOr(std::string_view key, std::string fallback) const {
  auto value = field(key);
  return value ? std::move(*value) : std::move(fallback);
}

// Sets the verdict's code together with the reply's, so what is recorded and what is sent agree.
// The checks below return this reply when they fail and nothing when the handler may go on.
HttpStandin::Reply MainApiStandin::RouteContext::refuse(std::string_view retCode, std::string errMsg) {
  verdict_.retCode = retCode;
  return jsonReply(envelope(retCode, std::move(errMsg), std::nullopt));
}

HttpStandin::Reply MainApiStandin::RouteContext::ok(std::optional<platform::Json> retData) {
  verdict_.retCode = kOk;
  return jsonReply(envelope(kOk, std::string("成功"), retData));
}

HttpStandin::Reply MainApiStandin::RouteContext::error(std::string_view retCode, std::string errMsg) {
  return refuse(retCode, std::move(errMsg));
}

MainApiStandin::RouteContext::Refusal MainApiStandin::RouteContext::identity() {
  if (verdict_.identityOk) return std::nullopt;
  return refuse(kIdentityRefused, "非法请求");
}

MainApiStandin::RouteContext::Refusal MainApiStandin::RouteContext::token(std::string_view loginField) {
  auto loginName = field(loginField);
  auto token = field("userToken");
  std::lock_guard lock(server_.state_->mutex);
  const auto& sessions = server_.state_->sessions;
  auto it = loginName ? sessions.find(*loginName) : sessions.end();
  // A missing login name or token, an unknown name, a wrong token and an expired session all lead
  // to the same refusal, so the client cannot tell them apart.
  if (it != sessions.end() && token && it->second.token == *token && !it->second.expired) return std::nullopt;
  return refuse(kTokenExpired, std::string(kTokenExpiredText));
}

MainApiStandin::RouteContext::Refusal MainApiStandin::RouteContext::mac(bool withFee) {
  // Built from the form fields alone, although termid and mac may also come from the query. It is
  // stored before the checks, so the verdict holds the text even when the call is refused.
  verdict_.macInput = macInputOf(request_.formFields, withFee);
  std::string macKey;
  {
    std::lock_guard lock(server_.state_->mutex);
    auto termid = field("termid");
    const auto& keys = server_.state_->keys;
    if (auto it = termid ? keys.find(*termid) : keys.end(); it != keys.end()) macKey = it->second.mac;
  }
  // No key under this termid means that the terminal has not signed in, which gets a code of its
  // own rather than that of a wrong MAC.
  if (macKey.empty()) {
    verdict_.macOk = false;
    return refuse(kNotSignedIn, "终端未签到");
  }
  auto mac = field("mac");
  // The client sends 8 hex digits, the first 4 of the MAC's 8 bytes, and they must be capitals. If
  // retailMac() fails, its empty result cannot equal an 8-digit value, so the call is refused.
  verdict_.macOk = mac && mac->size() == 8 && *mac == retailMac(verdict_.macInput, macKey).substr(0, 8);
  OPENSSL_cleanse(macKey.data(), macKey.size());
  if (!*verdict_.macOk) return refuse(kMacRefused, "MAC校验失败");
  return std::nullopt;
}

// Undoes two layers: RSA outside, then Triple DES under the terminal's PIN key. A clear block
// "06123456FFFFFFFF" gives the PIN "123456".
platform::Result<std::string> MainApiStandin::RouteContext::pinBlock(std::string_view pinkeyHex,
                                                                    std::string_view termid) {
  // Starts as failed, so the early returns below need not set it; only the end of the method turns
  // it to true.
  verdict_.pinOk = false;
  std::string pik;
  {
    std::lock_guard lock(server_.state_->mutex);
    if (auto it = server_.state_->keys.find(termid); it != server_.state_->keys.end()) pik = it->second.pik;
  }
  if (pik.empty()) return platform::Status::error("no PIN key issued to the terminal");
  // The RSA layer carries the Triple-DES block as 16 hex characters.
  auto inner = server_.pinKey().decryptHex(pinkeyHex);
  // A wrong length, or text that is not hex, leaves the block empty, and both are reported as not
  // deciphering.
  std::string block = inner && inner->size() == 16 ? unwrapKey(*inner, pik) : std::string();
  if (inner) OPENSSL_cleanse(inner->data(), inner->size());
  OPENSSL_cleanse(pik.data(), pik.size());
  if (block.empty()) return platform::Status::error("the PIN block does not decipher");
  // The length is tested first, so the range from position 2 to 8 surely lies inside the block
  // when the digits are checked.
  const bool wellFormed = block.size() == 16 && block.starts_with("06") && block.ends_with("FFFFFFFF") &&
                          std::all_of(block.begin() + 2, block.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
  std::string pin = wellFormed ? block.substr(2, 6) : std::string();
  OPENSSL_cleanse(block.data(), block.size());
  if (!wellFormed) return platform::Status::error("the PIN block is not \"06\", six digits and \"FFFFFFFF\"");
  verdict_.pinOk = true;
  return pin;
}

// Passwords carry the RSA layer only, and the result leaves the verdict untouched.
platform::Result<std::string> MainApiStandin::RouteContext::password(std::string_view passwordHex) const {
  auto clear = server_.passwordKey().decryptHex(passwordHex);
  if (!clear) return platform::Status::error("the password does not decipher");
  return std::move(*clear);
}

// Takes exactly twelve digits: "000000012345" gives 12345, while a sign, a point or a shorter text
// gives nothing. The largest value, 999999999999, is far within int64_t.
std::optional<int64_t> MainApiStandin::RouteContext::amount12(std::string_view text) {
  if (text.size() != 12) return std::nullopt;
  int64_t fen = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    fen = fen * 10 + (c - '0');
  }
  return fen;
}

HttpStandin::Reply MainApiStandin::handle(const HttpStandin::Request& request) {
  // "/iphone/<method>[/<argument>].json"; routes taking a whole folder also answer other endings.
  std::string_view call = std::string_view(request.path).substr(kApiPath.size());
  // A doubled "/" before the method (an address made from a base that ends in "/") names the
  // same method, as on the web servers the main API runs on.
  while (call.starts_with('/')) call.remove_prefix(1);
  // The size test keeps a bare ".json" from becoming an empty call.
  const bool json = call.size() > 5 && call.ends_with(".json");
  if (json) call.remove_suffix(5);

  // Holds a copy of the route, so it stays valid after the lock is released even if addRoute()
  // replaces the entry.
  std::optional<State::Route> route;
  RouteContext context(*this, request);
  {
    std::lock_guard lock(state_->mutex);
    // Exact names answer only with the ".json" ending and come before prefixes.
    if (auto it = state_->routes.find(call); json && it != state_->routes.end()) route = it->second;
    for (const auto& [prefix, prefixRoute] : state_->prefixRoutes) {
      if (route) break;
      // Something must follow the prefix: a route "pay/" answers "pay/12" but not "pay/" itself.
      if (call.starts_with(prefix) && call.size() > prefix.size()) route = prefixRoute;
    }
    // Leaves before scripts are looked at, so such a request uses up no script and records no
    // verdict. An unknown ".json" call goes on, because a script may still answer it.
    if (!json && !route) return HttpStandin::Reply::text(std::string(kNotFoundPage), 404);
  }
  const std::optional<Scripted> scripted = state_->scripts.take(context.method(), request.header(kCallMarkHeader));
  Verdict& verdict = context.verdict();
  // Copies the verdict as it stands, so it must run after the handler or the script has filled it
  // in.
  auto record = [&] {
    std::lock_guard lock(state_->mutex);
    state_->verdicts.push_back(verdict);
  };
  auto handled = [&] {
    HttpStandin::Reply reply;
    if (!route) {
      platform::log::info(kMainApiTag, "no handling for " + std::string(call));
      reply = HttpStandin::Reply::text(std::string(kNotFoundPage), 404);
    } else {
      // Held through the checks as well as the handler. The context's checks lock the same mutex
      // again, which works only because it is recursive.
      std::lock_guard lock(state_->mutex);   // handlers run one at a time
      // Identity comes before shape, so a request failing both is refused for its identity, and
      // the handler sees only requests that passed the checks.
      auto refused = route->options.identity ? context.identity() : std::nullopt;
      // A request sent in another shape than its line's (its verb, address or field order) is one
      // the server cannot read.
      const std::string_view under = std::string_view(request.path).substr(kApiPath.size());
      if (!refused && RequestShapes::brokenShape(kMainApiTag, context.method(), request, under)) {
        refused = context.refuse(kBadRequest, "请求无法识别");
      }
      reply = refused ? std::move(*refused) : route->handler(context);
    }
    // Marks a verdict whose handler did run but whose reply gives way to the script's.
    verdict.scripted = scripted && scripted->replaces();
    record();
    return reply;
  };
  auto render = [&](const Scripted& answer, const HttpStandin::Reply* handledReply) {
    // With a handled reply at hand, the verdict has already been recorded by the lambda above;
    // recording it here too would count the call twice.
    if (!handledReply) {
      // The route never ran: the verdict is the scripted code's.
      verdict.retCode = answer.kind == Scripted::Kind::Envelope ? answer.retCode : std::string();
      verdict.scripted = true;
      record();
    }
    if (answer.kind == Scripted::Kind::Envelope) return jsonReply(envelope(answer.retCode, answer.errMsg, answer.retData));
    return commonScriptedReply(answer, handledReply);
  };
  // Both lambdas capture this call's locals by reference, so they must be finished with before
  // handle() returns.
  return answerAsScripted(http(), scripted, handled, render);
}
}  // namespace standin
