/*
 * Encrypts short plaintexts with RSA under the public key of an X.509 certificate from the
 * application's bundle. init reads the resource and hands its bytes to fromCertificate, which
 * parses them, runs a chain evaluation, takes out the key and derives the plaintext limit. An
 * object exists only when all those steps succeeded, so encryptWithData can use the key without
 * testing it. Failures are logged and come back as a null pointer or an empty optional.
 */
#include "reader/f0003/MyRSA.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

namespace nvx::reader {

namespace {

constexpr const char* kMyRsaTag = "MyRSA";
// PKCS#1 v1.5 encryption padding takes at least 11 bytes, so the limit stays one byte below what
// the scheme allows: a 2048-bit key has a block of 256 bytes and takes 244.
constexpr size_t kPaddingReserve = 12;

// The format is a literal at each call, where the compiler checks it against its arguments.
[[gnu::format(printf, 1, 2)]] std::string rsaFormat(const char* pattern, ...) {
  // Longer text is cut to 127 characters; vsnprintf still ends it with a zero.
  char text[128];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(text, sizeof text, pattern, args);
  va_end(args);
  return text;
}

}  // namespace

struct MyRSA::Key {
  // EVP_PKEY_free accepts null, so a Key may be dropped before its pkey is set.
  ~Key() { EVP_PKEY_free(pkey); }
  EVP_PKEY* pkey = nullptr;
};

MyRSA::MyRSA(std::unique_ptr<Key> key, size_t maxPlain) : key_(std::move(key)), maxPlain_(maxPlain) {}
// Defined here, where Key is complete; the header only declares it, and unique_ptr cannot delete
// an incomplete type.
MyRSA::~MyRSA() = default;

std::unique_ptr<MyRSA> MyRSA::init() {
  auto path = platform::Bundle::main().resource(kResourceName, kResourceType);
  if (!path) {
    platform::log::warning(kMyRsaTag, "Can not find pub.der");
    return nullptr;
  }
  auto bytes = platform::fs::read(*path);
  if (!bytes) {
    platform::log::warning(kMyRsaTag, "Can not read from pub.der");
    return nullptr;
  }
  return fromCertificate(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
}

std::unique_ptr<MyRSA> MyRSA::fromCertificate(std::span<const uint8_t> der) {
  const unsigned char* p = der.data();
  // d2i_X509 moves the pointer it is given, hence the separate p.
  X509* certificate = der.empty() ? nullptr : d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (!certificate) {
    platform::log::warning(kMyRsaTag, "Can not read certificate from pub.der");
    return nullptr;
  }
  std::unique_ptr<X509, decltype(&X509_free)> cert(certificate, X509_free);

  // A trust evaluation under the basic X.509 policy: only that it can be made counts, not its
  // verdict (the certificate is the service's own, not issued to be trusted by the phone).
  std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), X509_STORE_free);
  // Declared after cert and store, so it is freed before the objects it refers to.
  std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> trust(X509_STORE_CTX_new(), X509_STORE_CTX_free);
  if (!store || !trust || X509_STORE_CTX_init(trust.get(), store.get(), cert.get(), nullptr) != 1) {
    platform::log::warning(kMyRsaTag, rsaFormat("SecTrustCreateWithCertificates fail. Error Code: %ld", -1L));
    return nullptr;
  }
  // A result of 0, a chain that does not verify, passes here; with an empty store that is to be
  // expected. Only a negative result stops the set-up.
  if (X509_verify_cert(trust.get()) < 0) {
    platform::log::warning(kMyRsaTag,
                           rsaFormat("SecTrustEvaluate fail. Error Code: %ld", static_cast<long>(X509_STORE_CTX_get_error(trust.get()))));
    return nullptr;
  }

  auto key = std::make_unique<Key>();
  // This is a reference of its own, so the key outlives the certificate freed at the end of this
  // function.
  key->pkey = X509_get_pubkey(cert.get());
  if (!key->pkey || EVP_PKEY_get_base_id(key->pkey) != EVP_PKEY_RSA) {
    platform::log::warning(kMyRsaTag, "SecTrustCopyPublicKey fail");
    return nullptr;
  }
  const int block = EVP_PKEY_get_size(key->pkey);
  // Keeps the subtraction below from reaching zero or wrapping round as a size_t.
  if (block <= static_cast<int>(kPaddingReserve)) {
    platform::log::warning(kMyRsaTag, "SecTrustCopyPublicKey fail");
    return nullptr;
  }
  return std::unique_ptr<MyRSA>(new MyRSA(std::move(key), static_cast<size_t>(block) - kPaddingReserve));
}

// The padding is random, so encrypting the same bytes twice gives different results.
std::optional<std::vector<uint8_t>> MyRSA::encryptWithData(std::span<const uint8_t> plain) const {
  if (plain.size() > maxPlain_) {
    platform::log::warning(kMyRsaTag, rsaFormat("content(%ld) is too long, must < %ld", static_cast<long>(plain.size()),
                                                static_cast<long>(maxPlain_)));
    return std::nullopt;
  }
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key_->pkey, nullptr),
                                                                 EVP_PKEY_CTX_free);
  // Goes in as the room in out and comes back as the length written, to which out is then cut.
  size_t size = static_cast<size_t>(EVP_PKEY_get_size(key_->pkey));
  std::vector<uint8_t> out(size);
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_encrypt(ctx.get(), out.data(), &size, plain.data(), plain.size()) != 1) {
    platform::log::warning(kMyRsaTag, rsaFormat("SecKeyEncrypt fail. Error Code: %ld", -1L));
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

}  // namespace nvx::reader
