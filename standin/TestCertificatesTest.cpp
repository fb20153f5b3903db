// The files TestCertificates writes, read back with OpenSSL's own readers: the server's key is
// the one its certificate names, in PKCS#8, readable by its owner only, and the certificate is
// signed by the CA (or by itself when asked).
#include "standin/TestCertificates.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/foundation/Sandbox.h"

namespace standin {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

Cert certificateIn(const platform::Path& file) {
  std::unique_ptr<FILE, decltype(&std::fclose)> in(std::fopen(file.c_str(), "r"), std::fclose);
  return Cert(in ? PEM_read_X509(in.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
}

TEST(TestCertificatesTest, TheKeyFileHoldsTheKeyTheServerCertificateNames) {
  struct Case {
    const char* name;
    TestCertificates::Server server;
  };
  TestCertificates::Server rsa;
  rsa.rsaKey = true;
  TestCertificates::Server selfSigned;
  selfSigned.selfSigned = true;
  const Case cases[] = {{"ec", {}}, {"rsa", rsa}, {"self-signed", selfSigned}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto certs = TestCertificates::create(platform::Sandbox::tmp() / "certs", c.name, c.server);
    ASSERT_TRUE(certs.isOk()) << certs.error();
    Cert server = certificateIn(certs->serverCertFile), ca = certificateIn(certs->caCertFile);
    ASSERT_TRUE(server && ca);
    std::unique_ptr<FILE, decltype(&std::fclose)> in(std::fopen(certs->serverKeyFile.c_str(), "r"), std::fclose);
    ASSERT_TRUE(in);
    char label[64] = {};
    ASSERT_TRUE(std::fgets(label, sizeof(label), in.get()));
    EXPECT_EQ(std::string(label), "-----BEGIN PRIVATE KEY-----\n");
    std::rewind(in.get());
    Key key(PEM_read_PrivateKey(in.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    ASSERT_TRUE(key);
    EXPECT_EQ(X509_check_private_key(server.get(), key.get()), 1);
    EVP_PKEY* signer = X509_get0_pubkey(c.server.selfSigned ? server.get() : ca.get());
    EXPECT_EQ(X509_verify(server.get(), signer), 1);
    EXPECT_EQ(X509_verify(ca.get(), X509_get0_pubkey(ca.get())), 1);
    struct stat info {};
    ASSERT_EQ(::stat(certs->serverKeyFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
}

}  // namespace
}  // namespace standin
