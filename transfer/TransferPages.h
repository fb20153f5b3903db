// The small pages of transfers that show texts of the service: the fee rules of a business, the
// transfer fee scale, the transfer agreement and the large-transfer agreement. Pages whose text
// binds the user are loaded over HTTPS only.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXBaseProtocolViewController.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/WebView.h"

namespace nvx {

// The description of one business ("getBusiDesc"), titled "收费规则".
class FeeRuleViewController : public NVXBaseProtocolViewController {
 public:
  static constexpr const char* kClassName = "FeeRuleViewController";
  static std::shared_ptr<FeeRuleViewController> create() { return std::make_shared<FeeRuleViewController>(); }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  const std::string& busid() const { return busid_; }
  void setBusid(std::string busid) { busid_ = std::move(busid); }

 private:
  std::string busid_;
};

// The transfer fee scale of the download server.
class TransferFeeRuleViewController : public NVXBaseProtocolViewController {
 public:
  static constexpr const char* kClassName = "TransferFeeRuleViewController";
  static constexpr const char* kPath = "/nvxmbl/html/fee_scale.html";
  static std::shared_ptr<TransferFeeRuleViewController> create() {
    return std::make_shared<TransferFeeRuleViewController>();
  }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
};

// The transfer service agreement: the description of business "M50010_1" as HTML.
class TransferProtocolViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "TransferProtocolViewController";
  static constexpr const char* kBusid = "M50010_1";
  static std::shared_ptr<TransferProtocolViewController> create() {
    return std::make_shared<TransferProtocolViewController>();
  }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void startLoad();
  const std::shared_ptr<platform::ui::WebView>& webview() const { return webview_; }

 private:
  std::shared_ptr<platform::ui::WebView> webview_;
};

// The large-transfer service agreement of the download server.
class TransferBigProtocolViewController : public NVXBaseProtocolViewController {
 public:
  static constexpr const char* kClassName = "TransferBigProtocolViewController";
  static constexpr const char* kPath = "/nvxmbl/html/largetransfers.html";
  static std::shared_ptr<TransferBigProtocolViewController> create() {
    return std::make_shared<TransferBigProtocolViewController>();
  }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
};

}  // namespace nvx
