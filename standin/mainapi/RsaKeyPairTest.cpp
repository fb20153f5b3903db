#include "standin/mainapi/RsaKeyPair.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <functional>
#include <memory>

namespace standin {
namespace {

std::string pemOf(EVP_PKEY* key, const std::function<int(BIO*, EVP_PKEY*)>& write) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  if (!bio || write(bio.get(), key) != 1) return {};
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

// The stand-in reads the private halves of the client's keys in either PEM form and deciphers
// what the public half enciphered; any other key or text is refused when it is read, not at the
// first PIN block.
TEST(RsaKeyPairTest, ReadsRsaKeysInEitherFormAndRefusesAnyOtherKey) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> rsa(EVP_RSA_gen(1024), EVP_PKEY_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> ec(EVP_EC_gen("P-256"), EVP_PKEY_free);
  ASSERT_TRUE(rsa && ec);
  auto pkcs8 = [](BIO* b, EVP_PKEY* k) { return PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr); };
  auto pkcs1 = [](BIO* b, EVP_PKEY* k) {
    return PEM_write_bio_PrivateKey_traditional(b, k, nullptr, nullptr, 0, nullptr, nullptr);
  };
  for (const std::string& pem : {pemOf(rsa.get(), pkcs8), pemOf(rsa.get(), pkcs1)}) {
    SCOPED_TRACE(pem.substr(0, pem.find('\n')));
    auto pair = RsaKeyPair::fromPrivatePem(pem);
    ASSERT_TRUE(pair.isOk()) << pair.error();
    EXPECT_EQ(pair->size(), 128u);
    auto cipher = pair->encryptHex("123456");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(pair->decryptHex(*cipher), "123456");
  }
  const std::string refused[] = {pemOf(ec.get(), pkcs8), pemOf(ec.get(), pkcs1),
                                 "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n", "", "not a key"};
  for (const std::string& pem : refused) {
    EXPECT_FALSE(RsaKeyPair::fromPrivatePem(pem).isOk()) << pem;
  }
}

// One reader reads key after key, each its own, and goes on after a PEM it refused.
TEST(RsaKeyPairTest, OneReaderReadsEachKeyOfASeries) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> first(EVP_RSA_gen(1024), EVP_PKEY_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> second(EVP_RSA_gen(1024), EVP_PKEY_free);
  ASSERT_TRUE(first && second);
  auto pkcs8 = [](BIO* b, EVP_PKEY* k) { return PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr); };
  RsaKeyPair::PemReader reader;
  auto a = reader.read(pemOf(first.get(), pkcs8));
  EXPECT_FALSE(reader.read("not a key").isOk());
  auto b = reader.read(pemOf(second.get(), pkcs8));
  ASSERT_TRUE(a.isOk() && b.isOk());
  EXPECT_NE(a->publicDer(), b->publicDer());
  for (const RsaKeyPair* pair : {&a.value(), &b.value()}) {
    auto cipher = pair->encryptHex("123456");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(pair->decryptHex(*cipher), "123456");
  }
  auto cipher = a->encryptHex("123456");
  ASSERT_TRUE(cipher);
  EXPECT_NE(b->decryptHex(*cipher), std::optional<std::string>("123456"));
}

}  // namespace
}  // namespace standin
