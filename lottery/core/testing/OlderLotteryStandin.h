// Test-only: the older lottery interface's stand-in on loopback over HTTPS, its certificate
// trusted by the client and its address the client's older host.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "lottery/core/LotteryServerConfig.h"
#include "platform/net/HttpRequest.h"
#include "standin/LotteryOlderStandin.h"

namespace nvx::lottery::testing {

// Nothing (and a test failure) when it cannot start.
inline std::unique_ptr<standin::LotteryOlderStandin> startOlderLotteryStandin() {
  auto certificates = standin::TestCertificates::create();
  if (!certificates) {
    ADD_FAILURE() << certificates.error();
    return nullptr;
  }
  platform::net::HttpRequest::setCaFile(certificates->caCertFile);
  auto older = std::make_unique<standin::LotteryOlderStandin>(certificates.value());
  if (auto started = older->start(); !started.isOk()) {
    ADD_FAILURE() << started.message();
    return nullptr;
  }
  LotteryServerConfig::current().setOlderBase(older->baseUrl());
  return older;
}

}  // namespace nvx::lottery::testing
