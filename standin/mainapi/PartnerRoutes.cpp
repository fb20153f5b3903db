/*
 * Answers partner apps' account calls, opens their encrypted messages and follows a merchant's
 * bill from creation to commit. The handlers share one PartnerState: the verify routes look up the
 * bindings that the register route stores, and the M50005 and M20013 rules look up the bills that
 * createMerchantBill stores. A bill goes through a fixed order, as creation issues its number, the
 * inquiry issues its serial and the commit must name both. Those two rules wrap whatever was
 * registered before them, so addPartnerRoutes has to run after the rules it falls back on.
 * partnerMessage uses the same crypto helpers as paramsVerify, from the sending side.
 */
#include "standin/mainapi/PartnerRoutes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>

#include "standin/mainapi/BusidRules.h"

namespace standin {

namespace partner_crypto {

std::string base64(std::string_view bytes) {
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock writes: 4 bytes need 4 * 2 + 1 = 9, and the resize below cuts that to 8.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

std::optional<std::string> unbase64(std::string_view text) {
  // Empty text counts as undecodable, so a caller never gets an empty string as a success from
  // here.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  size_t size = static_cast<size_t>(n);
  // EVP_DecodeBlock counts padding as decoded zero bytes, so they are taken off by hand: "TQ=="
  // reports 3 bytes, of which 1 is real.
  if (text.ends_with("==")) size -= 2;
  else if (text.ends_with("=")) size -= 1;
  out.resize(size);
  return out;
}

std::string hmacHex(const std::string& key, std::string_view data) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), mac, &size);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    // High half first, so the byte 0xA7 becomes "a7"; a SHA-256 MAC gives 64 characters.
    out += kHex[mac[i] >> 4];
    out += kHex[mac[i] & 15];
  }
  return out;
}

// AES-256-CBC; the 16-byte IV goes in front of the cipher text.
std::optional<std::string> crypt(const std::string& key, std::string_view input, bool encrypt) {
  // OpenSSL gets the key as a bare pointer and reads 32 bytes from it, so a shorter string has to
  // be turned away before that.
  if (key.size() != 32) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  unsigned char iv[16];
  if (encrypt) {
    // A fresh IV makes the same content encrypt differently each time. The signature covers the
    // result, so a message built twice is not mistaken for a replay.
    if (RAND_bytes(iv, sizeof iv) != 1) return std::nullopt;
  } else {
    // The shortest valid input is the IV plus one block, because padding gives even an empty text
    // a whole block.
    if (input.size() < 32 || input.size() % 16 != 0) return std::nullopt;
    std::copy_n(input.begin(), 16, iv);
    input.remove_prefix(16);
  }
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, iv, encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  // Padding adds 1 to 16 bytes, so one spare block is enough: 20 bytes encrypt to 32 within a
  // buffer of 36. Decrypting never needs more than its input.
  std::string out(input.size() + 16, '\0');
  int n = 0;
  int tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // The final call writes after the n bytes already produced. When decrypting it also checks the
  // padding, which is where a wrong key usually shows.
  if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1) {
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(n + tail));
  return encrypt ? std::string(reinterpret_cast<const char*>(iv), 16) + out : out;
}

}  // namespace partner_crypto

namespace {

using namespace partner_crypto;

using platform::Json;
using Call = MainApiStandin::RouteContext;

constexpr std::string_view kNotBound = "1089";
constexpr std::string_view kNoUser = "1002";
// 3101 to 3104 follow the order of the checks in paramsVerify: channel, signature, replay,
// decryption.
constexpr std::string_view kUnknownChannel = "3101";
constexpr std::string_view kBadSign = "3102";
constexpr std::string_view kReplayed = "3103";
constexpr std::string_view kUndecipherable = "3104";
constexpr std::string_view kPartnerNoSuchInquiry = "3002";
constexpr std::string_view kPaid = "3005";
constexpr const char* kMerchantName = "测试商户";

HttpStandin::Reply paramsVerify(Call& call) {
  auto& state = call.feature<PartnerState>();
  auto channel = state.channels.find(call.fieldOr("channelNo"));
  if (channel == state.channels.end()) return call.error(kUnknownChannel, "渠道不存在");
  const std::string params = call.fieldOr("params");
  const std::string sign = call.fieldOr("sign");
  // The MAC is taken over the Base64 text as it arrived, so the signature is judged before
  // anything is decoded.
  const std::string expected = hmacHex(channel->second.signKey, params);
  // The sizes are compared first because CRYPTO_memcmp reads expected.size() bytes from both
  // sides.
  if (params.empty() || sign.size() != expected.size() ||
      CRYPTO_memcmp(sign.data(), expected.data(), expected.size()) != 0) {
    return call.error(kBadSign, "签名验证失败");
  }
  // The signature is stored before decryption, so a well-signed message that does not decrypt is
  // used up too: sent again, it gets 3103 instead of 3104.
  if (!state.seenSigns.insert(sign).second) return call.error(kReplayed, "报文已使用");
  auto bytes = unbase64(params);
  // Bad Base64, another crypType and a failed decryption all end as an empty optional, and share
  // one refusal with content that is not a JSON object.
  auto clear = bytes && call.fieldOr("crypType") == "AES" ? crypt(channel->second.cipherKey, *bytes, false)
                                                          : std::nullopt;
  auto content = clear ? platform::json::parse(*clear) : std::nullopt;
  if (!content || !content->is_object()) return call.error(kUndecipherable, "报文解密失败");
  return call.ok(*content);
}

// The bound account of a partner's user, with a new session for it.
HttpStandin::Reply boundAccount(Call& call, const std::string& orgId) {
  auto& state = call.feature<PartnerState>();
  const std::string orgUserId = call.fieldOr("orgUserId");
  if (orgId.empty() || orgUserId.empty()) return call.error(MainApiStandin::kBadRequest, "参数错误");
  if (state.unknownUsers.count(orgId)) return call.error(kNoUser, "用户不存在");
  auto bound = state.bindings.find(orgUserId);
  if (bound == state.bindings.end()) return call.error(kNotBound, "未绑定账户");
  // The counter is raised first, so token and userId carry the same number: from zero,
  // "partner-token-1" and 7001. Bills and inquiry serials draw on the same counter, so the numbers
  // of one kind can have gaps.
  const std::string token = "partner-token-" + std::to_string(++state.issued);
  call.server().addSession(bound->second, token);
  return call.ok(Json{{"userId", 7000 + state.issued}, {"userToken", token}, {"loginName", bound->second}});
}

// A missing segment becomes an empty string, which both routes using it refuse, one directly and
// the other through boundAccount.
std::string segment(const Call& call) { return call.segments().size() > 1 ? call.segments()[1] : std::string(); }

HttpStandin::Reply createMerchantBillImpl(Call& call) {
  auto& state = call.feature<PartnerState>();
  std::map<std::string, std::string> query;
  // The first of a name, as the route reads it (the request hook appends fields of its own).
  for (const auto& [k, v] : call.request().queryFields) query.emplace(k, v);
  // Kept before any check, so refused creations are recorded as well.
  state.billRequests.push_back(query);
  const std::string amount = call.fieldOr("amount");
  if (call.fieldOr("merId").empty() || call.fieldOr("orderId").empty() || call.fieldOr("mac").empty()) {
    return call.error(MainApiStandin::kBadRequest, "订单信息不全");
  }
  if (call.fieldOr("ver") != "20060301") return call.error(MainApiStandin::kBadRequest, "版本错误");
  // At most 12 characters, all digits, keeps std::stoll below from throwing on signs, letters or
  // overflow.
  if (amount.empty() || amount.size() > 12 || amount.find_first_not_of("0123456789") != std::string::npos) {
    return call.error(MainApiStandin::kBadRequest, "金额错误");
  }
  PartnerState::Bill bill;
  bill.merId = call.fieldOr("merId");
  bill.orderId = call.fieldOr("orderId");
  // A merchant that sends no lpmercd is known by its merId, and the commit compares against this
  // value.
  bill.lpmercd = call.fieldOr("lpmercd", bill.merId);
  bill.amountFen = std::stoll(amount);
  std::string number = std::to_string(++state.issued);
  // Pads to eight digits, so 42 becomes "CB00000042". The std::min keeps the unsigned subtraction
  // from wrapping once the number is longer than that.
  number = "CB" + std::string(8 - std::min<size_t>(8, number.size()), '0') + number;
  state.bills[number] = bill;
  return call.ok(Json{{"billno", number}, {"cnSName", kMerchantName}});
}

// The merchant bills' inquiry and commit, before the rules that were there.
void judgeMerchantBills(MainApiStandin& server) {
  auto& rules = server.feature<BusidRules>();
  // Copied out because the entry is replaced on the next line; operator[] gives an empty rule when
  // none was registered, hence the test before it is called.
  BusidRules::Inquiry inquiryBefore = rules.inquiries["M50005"];
  rules.inquiries["M50005"] = [inquiryBefore](Call& call) -> HttpStandin::Reply {
    auto& bills = call.feature<PartnerState>().bills;
    auto bill = bills.find(call.fieldOr("billno"));
    if (bill == bills.end()) {
      if (inquiryBefore) return inquiryBefore(call);
      return call.error(MainApiStandin::kNotFound, "账单不存在");
    }
    auto fen = Call::amount12(call.fieldOr("amount"));
    if (!fen || *fen != bill->second.amountFen) return call.error(MainApiStandin::kBadRequest, "金额不符");
    if (bill->second.paid) return call.error(kPaid, "订单已支付");
    // Each successful inquiry replaces the serial, so only the latest one can be committed: after
    // CS5 and then CS6, a commit naming CS5 is refused.
    bill->second.sid = "CS" + std::to_string(++call.feature<PartnerState>().issued);
    return call.ok(Json{{"sid", bill->second.sid},
                        {"billno", bill->first},
                        {"price", bill->second.amountFen},
                        {"content", "订单" + bill->second.orderId}});
  };
  BusidRules::CommitCheck commitBefore = rules.commits["M20013"];
  rules.commits["M20013"] = [commitBefore](Call& call, std::optional<int64_t>& fen) -> Call::Refusal {
    auto& bills = call.feature<PartnerState>().bills;
    auto bill = bills.find(call.fieldOr("billno"));
    if (bill == bills.end()) return commitBefore ? commitBefore(call, fen) : std::nullopt;
    // A bill that was never inquired has an empty sid; without the first test, a commit with an
    // empty srcsid would match it.
    if (bill->second.sid.empty() || call.fieldOr("srcsid") != bill->second.sid) {
      return call.error(kPartnerNoSuchInquiry, "查询流水号不存在");
    }
    if (!fen || *fen != bill->second.amountFen) return call.error(MainApiStandin::kBadRequest, "金额不符");
    // The bill's own value is the default, so a commit that leaves lpmercd out passes and only a
    // differing one is refused.
    if (call.fieldOr("lpmercd", bill->second.lpmercd) != bill->second.lpmercd) {
      return call.error(MainApiStandin::kBadRequest, "商户号不符");
    }
    if (bill->second.paid) return call.error(kPaid, "订单已支付");
    bill->second.paid = true;
    return std::nullopt;
  };
}

}  // namespace

HttpStandin::Reply createMerchantBill(Call& call) { return createMerchantBillImpl(call); }

void addPartnerRoutes(MainApiStandin& server) {
  server.addRoute("paramsVerify", paramsVerify);
  server.addRoute("userVerifyBind/", [](Call& call) {
    // The orgId comes twice, in the path and as a field, and the two must agree.
    if (segment(call) != call.fieldOr("orgId")) return call.error(MainApiStandin::kBadRequest, "参数错误");
    return boundAccount(call, segment(call));
  });
  server.addRoute("thirdPartyVerifyBind", [](Call& call) { return boundAccount(call, call.fieldOr("orgId")); });
  server.addRoute("thirdPartyRediectRegiste/", [](Call& call) {
    const std::string loginName = segment(call);
    const std::string orgUserId = call.fieldOr("orgUserId");
    if (loginName.empty() || orgUserId.empty()) return call.error(MainApiStandin::kBadRequest, "参数错误");
    // Only an account that has just logged in is bound.
    if (!call.server().sessionToken(loginName)) return call.error(MainApiStandin::kTokenExpired, "用户未登录");
    // Binding a partner user again replaces the earlier account, while one account may be bound to
    // several partner users.
    call.feature<PartnerState>().bindings[orgUserId] = loginName;
    return call.ok();
  });
  server.addRoute("thirdPartyUnbind", [](Call& call) {
    // erase returns how many entries went, so unbinding a second time is answered as not bound.
    if (call.feature<PartnerState>().bindings.erase(call.fieldOr("orgUserId")) == 0) {
      return call.error(kNotBound, "未绑定账户");
    }
    return call.ok();
  });
  // judgeMerchantBills changes the server's feature state directly, so the lock is held around it.
  auto lock = server.lock();
  judgeMerchantBills(server);
}

std::string partnerMessage(MainApiStandin& server, const std::string& channel, const std::string& funcNo,
                           const Json& content) {
  // The keys are copied out under the lock and the encryption runs after its release. An unknown
  // channel leaves them empty: crypt then returns nothing, and the message goes out with empty
  // params, which paramsVerify refuses.
  PartnerState::Channel keys;
  {
    auto lock = server.lock();
    auto& channels = server.feature<PartnerState>().channels;
    if (auto it = channels.find(channel); it != channels.end()) keys = it->second;
  }
  const std::string params = base64(crypt(keys.cipherKey, platform::json::dump(content), true).value_or(""));
  // The sign covers the Base64 params, the same string paramsVerify hashes. The Base64 around the
  // whole JSON is a second layer, to be taken off before paramsVerify can read the fields.
  Json message{{"funcNo", funcNo},  {"params", params},     {"charset", "UTF-8"},  {"channelCode", channel},
               {"crypType", "AES"}, {"sign", hmacHex(keys.signKey, params)}, {"versionCode", "1.0"}};
  return base64(platform::json::dump(message));
}

}  // namespace standin
