// A product's rules: its name over a web page of the business description whose id is the
// product's id.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXViewController.h"
#include "bills/InsuranceOperations.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"

namespace nvx {

// The screen is its own table's data source and delegate, and the table reaches it through weak
// pointers. It therefore has to be owned by a shared_ptr before its view loads, which
// initWithInsuranceInfo sees to.
class InsuranceRullViewController : public NVXViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "InsuranceRullViewController";

  static std::shared_ptr<InsuranceRullViewController> initWithInsuranceInfo(platform::Json insuranceInfo);
  // A request still running is cancelled; its completion finds no screen.
  ~InsuranceRullViewController() override;

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const platform::Json& insuranceInfo() const { return insuranceInfo_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::WebView>& webView() const { return webView_; }

  // Two rows in whatever section is asked for: the name, then the rules.
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  // Runs when the request completes while the screen still lives; it clears request_ first, so the
  // destructor has nothing left to cancel.
  void replied(const Reply<platform::Json>& reply);

  // Fixed at creation; the name and the id of the request are both read from it when the view
  // loads.
  platform::Json insuranceInfo_ = platform::Json::object();
  std::shared_ptr<platform::ui::TableView> tableView_;
  // This label and the web view below are made once in viewDidLoad and handed to the cells again
  // on a reload, so loaded rules survive it. Both are null before that.
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::WebView> webView_;
  // Set only while the rules are being fetched.
  std::shared_ptr<NetService> request_;
};

}  // namespace nvx
