#include "standin/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/objects.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "standin/ServerTls.h"

namespace standin {

namespace {

struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(BIGNUM* p) const { BN_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;

Key newKey() { return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")); }
Key newRsaKey(int bits) { return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(bits))); }

bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

bool setRandomSerial(X509* cert) {
  std::unique_ptr<BIGNUM, Free> bn(BN_new());
  if (!bn || BN_rand(bn.get(), 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1) return false;
  return BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert)) != nullptr;
}

// The named curve of an EC key, or NID_undef for any other key.
int curveOf(EVP_PKEY* key) {
  char curve[80] = {};
  return EVP_PKEY_is_a(key, "EC") == 1 &&
                 EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, curve, sizeof(curve), nullptr) == 1
             ? OBJ_txt2nid(curve)
             : NID_undef;
}

// The subject's public key into cert. X509_set_pubkey sends the key through OpenSSL 3's encoder
// and decoder searches, four million instructions a certificate; an EC key's SubjectPublicKeyInfo
// is only its curve's name and its point, written here directly. The certificate made so holds no
// decoded copy of the key, which signing and writing it do not need.
bool setPublicKey(X509* cert, EVP_PKEY* key) {
  const int curve = curveOf(key);
  if (curve == NID_undef) return X509_set_pubkey(cert, key) == 1;
  unsigned char* point = nullptr;
  const size_t length = EVP_PKEY_get1_encoded_public_key(key, &point);
  if (length == 0 || X509_PUBKEY_set0_param(X509_get_X509_PUBKEY(cert), OBJ_nid2obj(NID_X9_62_id_ecPublicKey),
                                            V_ASN1_OBJECT, OBJ_nid2obj(curve), point, static_cast<int>(length)) != 1) {
    OPENSSL_free(point);
    return false;
  }
  return true;
}

// The private key as PKCS#8 PEM ("PRIVATE KEY"), as PEM_write_bio_PrivateKey writes it. A P-256
// key's DER is a fixed frame around its private scalar and its public point, written here
// directly: OpenSSL 3 would first assemble every encoder it has, 3.5 M instructions that nothing
// else in a simulator's start asks for.
bool writePrivateKey(BIO* out, EVP_PKEY* key) {
  if (curveOf(key) != NID_X9_62_prime256v1) {
    return PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  }
  // PrivateKeyInfo { 0, { id-ecPublicKey, prime256v1 }, OCTET STRING { ECPrivateKey { 1, the
  // scalar, [1] the point } } }.
  std::vector<unsigned char> der = {0x30, 0x81, 0x87, 0x02, 0x01, 0x00, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86,
                                    0x48, 0xce, 0x3d, 0x02, 0x01, 0x06, 0x08, 0x2a, 0x86, 0x48, 0xce, 0x3d,
                                    0x03, 0x01, 0x07, 0x04, 0x6d, 0x30, 0x6b, 0x02, 0x01, 0x01, 0x04, 0x20};
  const size_t scalarAt = der.size();
  der.resize(scalarAt + 32);
  BIGNUM* scalar = nullptr;
  bool ok = EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_PRIV_KEY, &scalar) == 1 &&
            BN_bn2binpad(scalar, der.data() + scalarAt, 32) == 32;
  BN_clear_free(scalar);
  unsigned char* point = nullptr;
  const size_t pointLength = EVP_PKEY_get1_encoded_public_key(key, &point);
  ok = ok && pointLength == 65;
  if (ok) {
    der.insert(der.end(), {0xa1, 0x44, 0x03, 0x42, 0x00});
    der.insert(der.end(), point, point + pointLength);
    ok = PEM_write_bio(out, "PRIVATE KEY", "", der.data(), static_cast<long>(der.size())) > 0;
  }
  OPENSSL_free(point);
  OPENSSL_cleanse(der.data(), der.size());
  return ok;
}

// Certificate fields beyond the key: names and validity window (the CA's are fixed).
struct CertFields {
  std::string commonName;
  std::string subjectAltNames;  // "DNS:a,IP:b"; empty for the CA
  long notBeforeSeconds = -3600;
  long notAfterSeconds = 24 * 3600;
};

std::string altNames(const TestCertificates::Server& s) {
  std::string out;
  for (const auto& name : s.dnsNames) out += (out.empty() ? "" : ",") + std::string("DNS:") + name;
  for (const auto& ip : s.ipAddresses) out += (out.empty() ? "" : ",") + std::string("IP:") + ip;
  return out;
}

// A certificate for subject's key signed by issuerKey (issuer == nullptr: self-signed).
Cert makeCert(const CertFields& f, EVP_PKEY* subjectKey, X509* issuer, EVP_PKEY* issuerKey, bool isCa,
              const EVP_MD* digest = EVP_sha256()) {
  Cert cert(X509_new());
  if (!cert) return nullptr;
  X509* c = cert.get();
  X509_NAME* name = X509_get_subject_name(c);
  if (X509_set_version(c, X509_VERSION_3) != 1 || !setRandomSerial(c) ||
      !X509_gmtime_adj(X509_getm_notBefore(c), f.notBeforeSeconds) ||
      !X509_gmtime_adj(X509_getm_notAfter(c), f.notAfterSeconds) ||
      X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                 reinterpret_cast<const unsigned char*>("Nuvexa stand-in"), -1, -1, 0) != 1 ||
      X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                 reinterpret_cast<const unsigned char*>(f.commonName.c_str()), -1, -1, 0) != 1 ||
      X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name) != 1 ||
      !setPublicKey(c, subjectKey)) {
    return nullptr;
  }
  X509* signer = issuer ? issuer : c;
  bool ok = addExtension(c, signer, NID_subject_key_identifier, "hash") &&
            addExtension(c, signer, NID_authority_key_identifier, "keyid:always");
  if (isCa) {
    ok = ok && addExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE") &&
         addExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    ok = ok && addExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE") &&
         addExtension(c, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
         addExtension(c, signer, NID_ext_key_usage, "serverAuth") &&
         (f.subjectAltNames.empty() || addExtension(c, signer, NID_subject_alt_name, f.subjectAltNames.c_str()));
  }
  if (!ok || X509_sign(c, issuerKey, digest) == 0) return nullptr;
  return cert;
}

template <class Write>
std::string pem(Write write) {
  std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
  if (!bio || !write(bio.get())) return {};
  char* data = nullptr;
  long n = BIO_get_mem_data(bio.get(), &data);
  return n > 0 ? std::string(data, static_cast<size_t>(n)) : std::string();
}

// Scratch files a stand-in and its client read within the run: made whole before anyone reads
// them (written aside, then renamed) and readable by this user only, but not forced to disk, which
// cost a start-up several milliseconds of waiting on the storage for files nobody keeps.
bool writeScratch(const platform::Path& path, std::string_view bytes) {
  if (!platform::fs::mkdirs(path.parent_path())) return false;
  const platform::Path aside = path.string() + ".part";
  int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0;
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(aside.c_str(), path.c_str()) == 0) return true;
  ::unlink(aside.c_str());
  return false;
}

}  // namespace

platform::Result<TestCertificates> TestCertificates::create(const platform::Path& dir, std::string_view name,
                                                            const Server& server) {
  Key caKey = newKey();
  Key serverKey = server.rsaKey ? newRsaKey(server.rsaBits) : newKey();
  if (!caKey || !serverKey) return platform::Status::error("test certificates: key generation failed");
  Cert ca = makeCert(CertFields{"Nuvexa stand-in test CA", "", -3600, 24 * 3600}, caKey.get(), nullptr, caKey.get(), true);
  if (!ca) return platform::Status::error("test certificates: the CA certificate could not be made");
  CertFields fields{server.commonName, altNames(server), static_cast<long>(server.notBefore.count()),
                static_cast<long>(server.notAfter.count())};
  const EVP_MD* digest = server.sha1Signature ? EVP_sha1() : EVP_sha256();
  Cert serverCert = server.selfSigned ? makeCert(fields, serverKey.get(), nullptr, serverKey.get(), false, digest)
                                    : makeCert(fields, serverKey.get(), ca.get(), caKey.get(), false, digest);
  if (!serverCert) return platform::Status::error("test certificates: the server certificate could not be made");

  std::string caPem = pem([&](BIO* b) { return PEM_write_bio_X509(b, ca.get()) == 1; });
  std::string serverPem = pem([&](BIO* b) { return PEM_write_bio_X509(b, serverCert.get()) == 1; });
  std::string keyPem = pem([&](BIO* b) { return writePrivateKey(b, serverKey.get()); });
  if (caPem.empty() || serverPem.empty() || keyPem.empty())
    return platform::Status::error("test certificates: PEM encoding failed");

  TestCertificates out;
  std::string prefix(name);
  out.caCertFile = dir / (prefix + "-ca.pem");
  out.serverCertFile = dir / (prefix + "-server.pem");
  out.serverKeyFile = dir / (prefix + "-server-key.pem");
  if (!writeScratch(out.caCertFile, caPem) || !writeScratch(out.serverCertFile, serverPem) ||
      !writeScratch(out.serverKeyFile, keyPem)) {
    return platform::Status::error("test certificates: cannot write to " + dir.string());
  }
  // A stand-in serving these files takes the objects made here instead of parsing them again.
  // (The certificate read back from its PEM holds its decoded key, which a server needs.)
  std::unique_ptr<BIO, Free> serverBio(BIO_new_mem_buf(serverPem.data(), static_cast<int>(serverPem.size())));
  Cert served(serverBio ? PEM_read_bio_X509(serverBio.get(), nullptr, nullptr, nullptr) : nullptr);
  tls::rememberIdentity(serverPem, keyPem, served.get(), serverKey.get());
  return out;
}

}  // namespace standin
