// The mall-server stand-in: HTTPS (or plain HTTP) on 127.0.0.1, answering calls of any method by name under the mall
// base "/websrv/mobileclient/<name>" and the second-generation base
// "/websrv/mobileclient_2_0v/<name>" with the main API's reply envelope
// {"retStatus":{"retCode","errMsg"},"retData"} ("errMsg" is "OK" on success).
//
// Out of the box it answers the calls the home screens make: "pageHomeList" (by "pageType",
// paged by "pageIndex"/"pageSize"), "product" (by "pId"), "productList" (paged) and "getValue"
// (by "key"; "nvxskq.productid" names the card reader sold in the mall) and the product's two HTML
// pages ("productBrief", "productDesc", by "pId"). Tests replace the data,
// script an error answer, an HTTP status or a held reply per call, and read the request log
// through http(). Later features add
// their calls with addRoute(). The catalogue (mall/CatalogueRoutes.h) answers "subjectList",
// "productSku" and "payModes"; the order side (mall/OrderRoutes.h) prices, coupons and orders.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/HttpStandin.h"
#include "standin/RequestVerdict.h"
#include "standin/ScriptedAnswer.h"
#include "standin/TestCertificates.h"

namespace standin {

struct MallCatalogue;
struct MallOrders;

class MallStandin final : public StandinServer, public ServiceCodes {
 public:
  static constexpr std::string_view kBasePath = "/websrv/mobileclient/";
  static constexpr std::string_view kSecondBasePath = "/websrv/mobileclient_2_0v/";
  // What follows either base in a path ("createorder/..."); nothing for a path under neither.
  static std::optional<std::string_view> underBase(std::string_view path) {
    for (std::string_view base : {kSecondBasePath, kBasePath}) {
      if (path.starts_with(base)) return path.substr(base.size());
    }
    return std::nullopt;
  }
  // The key whose value is the id of the card reader the mall sells, and that product's id.
  static constexpr std::string_view kReaderProductKey = "nvxskq.productid";
  static constexpr std::string_view kReaderProductId = "20131";
  static constexpr std::string_view kNotFound = "2005";

  // What a handler answers: the envelope's code and text and its "retData" (absent when null).
  struct Answer {
    std::string code{ServiceCodes::kOk};
    std::string message = "OK";
    platform::Json data;
    static Answer ok(platform::Json data) { return Answer{std::string(ServiceCodes::kOk), "OK", std::move(data)}; }
    static Answer error(std::string_view code, std::string message) {
      return Answer{std::string(code), std::move(message), nullptr};
    }
  };
  using Route = std::function<Answer(const HttpStandin::Request&)>;

  // Plain HTTP, or HTTPS with these certificates.
  explicit MallStandin(const std::optional<TestCertificates>& tls = std::nullopt);
  ~MallStandin() override;
  // Forgets the catalogue, orders, scripts and verdicts: the state the constructor made.
  bool reset() override;

  // The client's mall base ("http://127.0.0.1:<port>/websrv/mobileclient/") and the
  // second-generation base beside it.
  std::string mallAddress() const;
  std::string secondAddress() const;

  // Answers <either base><name>, whatever the method, (a name ending in "/" takes every path under it). Handlers run
  // one at a time under the stand-in's lock; registering a name again replaces it.
  void addRoute(std::string name, Route route);

  // The data the built-in calls serve.
  void setHomeList(int pageType, std::vector<platform::Json> entries);
  void setProducts(std::vector<platform::Json> products);
  void setValue(std::string key, std::string value);
  // Changes the catalogue under the stand-in's lock.
  void editCatalogue(const std::function<void(MallCatalogue&)>& edit);
  // Changes or reads the orders and coupons (mall/OrderRoutes.h) under the stand-in's lock.
  void editOrders(const std::function<void(MallOrders&)>& edit);
  // The next `times` calls of name (every call when times < 0) get the answer (an error in the
  // mall's envelope, a gateway's page, a held reply...), in place of what was scripted for it before.
  void script(std::string name, ScriptedAnswer answer, int times = -1);
  // The next `times` calls of name answer this error instead.
  void scriptError(std::string name, std::string code, std::string message, int times = 1) {
    script(std::move(name), ScriptedAnswer::error(std::move(code), std::move(message)), times);
  }
  // The next `times` calls of name answer this HTTP status with a page that is not the envelope
  // (504: a gateway that gave up).
  void scriptStatus(std::string name, int status, int times = 1) {
    script(std::move(name), ScriptedAnswer::httpStatus(status), times);
  }
  // The next `times` calls of name wait until releaseHeld() or the stand-in stops (a slow
  // server); other calls are answered meanwhile. http().dropHeld() drops them unprocessed.
  void scriptHold(std::string name, int times = 1) { script(std::move(name), ScriptedAnswer::heldReply(), times); }
  void releaseHeld();
  size_t heldCount() const;
  // The verdict on every call answered, by its name (a call outside both bases is none): what its
  // route answered, whether a scripted answer went out instead, whether it made an order.
  const VerdictLog& verdicts() const;

  // A product as "product" answers it and "productList" lists it (prices in fen).
  static platform::Json makeProduct(std::string_view id, std::string_view title, int salePriceFen);
  // An entry of a home list: idType "1".."4" and its target.
  static platform::Json makeHomeEntry(std::string_view id, std::string_view name, std::string_view idType,
                                      std::string_view pageContent, std::string_view status = "0");

  struct State;

 private:
  // A new state with its routes.
  void setUp();
  std::shared_ptr<State> state_;
};

}  // namespace standin
