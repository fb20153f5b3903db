// Test-only: a client wired to the mall stand-in over HTTPS (a CA made for the test, which the
// client trusts) beside the main-API stand-in, with a logged-in user whose id is the mall's
// customer id.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/session/User.h"
#include "net/ServerConfig.h"
#include "net/testing/MainApiTestFixture.h"
#include "platform/foundation/Sandbox.h"
#include "standin/MallStandin.h"
#include "standin/TestCertificates.h"
#include "standin/mall/CatalogueRoutes.h"

namespace nvx::testing {

class MallTestFixture : public MainApiTestFixture {
 protected:
  static constexpr const char* kCustomerId = "8001";

  void SetUp() override {
    auto certs = standin::TestCertificates::create(platform::Sandbox::tmp() / "mall-tls", "mall");
    ASSERT_TRUE(certs.isOk()) << certs.error();
    startServer(certs.value());
    ServerConfig::current().setCaFile(certs.value().caCertFile.string());
    mall = std::make_unique<standin::MallStandin>(certs.value());
    ASSERT_TRUE(mall->start().isOk());
    ASSERT_EQ(mall->baseUrl().rfind("https://", 0), 0u);
    ::setenv("NVX_MALL_HOST", mall->baseUrl().substr(8).c_str(), 1);
    User::currentUser().setUserId(kCustomerId);
  }

  void TearDown() override {
    ::unsetenv("NVX_MALL_HOST");
    if (mall) mall->stop();
    MainApiTestFixture::TearDown();
  }

  // The last request the mall received.
  standin::HttpStandin::Request lastMallRequest() const {
    auto r = mall->http().lastRequest();
    return r ? *r : standin::HttpStandin::Request{};
  }

  std::unique_ptr<standin::MallStandin> mall;
};

}  // namespace nvx::testing
