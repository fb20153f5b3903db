// The server operations of the traffic fines, all on the one request builder. Each hands its
// caller one Reply with the records of traffic/TrafficModels.h and returns the started request so
// that a screen can cancel it when it goes; the commits are prepared, not sent (the pay screen
// sends them). Data of another type than the call's (no list where a list is asked, no record
// where a record is) is OutcomeUnknown with the unknown-error text; a list or record whose content
// cannot be read, with the data-error text (the order list tells both so).
//
// Addresses: the lists on "<method>.json?uid=..&vercode=..", the user's data on the login path
// "<method>/<login name>.json?uid=..&vercode=..", the self-service cities and forms on
// "/getCityList/jiaofa" and "/getBizConfig/jiaofa/<city>" (a doubled "/" after the base, read
// without a status). Writes that succeed without "retData" are successes (Done).
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/MainApiRequest.h"
#include "net/NetService.h"
#include "net/Reply.h"
#include "traffic/TrafficModels.h"

namespace nvx {

class TrafficOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  using Started = std::shared_ptr<NetService>;

  static constexpr const char* kBusiness = "172";
  // The business whose description is the rules of a fine order.
  static constexpr const char* kRulesBusiness = "J172";
  static constexpr const char* kInquiryBusid = "M50020";
  static constexpr const char* kNewBillCommit = "M80003";
  static constexpr const char* kOrderCommit = "M80004";

  // The city lists, the violations, their pricing, the order save, the inquiry of a new bill and
  // the commits.
  static constexpr platform::Duration kLongTimeout = std::chrono::seconds(60);
  // The inquiries of the self-service payment and of an existing order, and the description.
  static constexpr platform::Duration kInquiryTimeout = std::chrono::seconds(20);
  // The self-service cities and forms, the order list.
  static constexpr platform::Duration kServiceTimeout = std::chrono::seconds(30);
  // An order's detail.
  static constexpr platform::Duration kDetailTimeout = std::chrono::seconds(10);

  // The car a query names: its plate, its vehicle type id (empty: none) and the number the
  // city's rules ask for, as the engine number or, when no engine number is asked, the frame
  // number (the other empty).
  struct QueriedCar {
    std::string plate;
    std::string carType;
    std::string engineNo;
    std::string voitureNo;
  };

  // A fine order to save: the query's city and car, the chosen violations and their prices, and
  // the address the receipts are mailed to (none: nothing mailed).
  struct FineOrder {
    std::string cityID;
    QueriedCar car;
    std::vector<Violation> chosen;
    ViolationFees fees;
    std::optional<MailAddress> mailTo;
  };

  // A fine paid by its decision number: the city form's sub-business, the number, and what the
  // form holds of the plate (whole: its first character is not sent), plate type, date
  // ("yyyyMMdd") and amount choice.
  struct DecisionPayment {
    std::string subbusid;
    std::string decisionNumber;
    std::optional<std::string> plate;
    std::optional<std::string> plateType;
    std::optional<std::string> date;
    std::optional<std::string> amount;
  };

  // --- the query and the violations ---
  // The cities of the query, and those of a mailing address (with their codes): 60 s.
  static Started getViolationsServiceCity(ReplyCallback<std::vector<TrafficCity>> done);
  static Started getViolationsCity(ReplyCallback<std::vector<TrafficCity>> done);
  // What a city asks of a car.
  static Started getViolationsRules(const std::string& cityID, ReplyCallback<ViolationRules> done);
  static Started getViolationsVoitureType(ReplyCallback<std::vector<VoitureType>> done);
  // The car's violations (the address escaped as UTF-8; "pid" twice; a blank "channel"): 60 s.
  static Started getViolationsInfo(const QueriedCar& car, const ViolationRules& rules,
                                   ReplyCallback<std::vector<Violation>> done);
  // The prices of the chosen violations: 60 s.
  static Started getOrderDetail(const QueriedCar& car, const std::vector<Violation>& chosen,
                                ReplyCallback<ViolationFees> done);

  // --- a new fine order ---
  // Saves the order (with or without the mail run): 60 s. Fewer priced lines than violations is
  // refused unsent (the data-error text).
  static Started violationsOrderSave(const FineOrder& order, ReplyCallback<SavedFineBill> done);
  // The saved bill's inquiry ("M50020", sub-business "172"): 60 s.
  static Started queryNewBill(const FineOrder& order, const SavedFineBill& bill, ReplyCallback<FineQuote> done);
  // The saved bill's prepared commit ("M80003"): the price less the fee in yuan ("215.000000").
  static MainApiRequest newBillCommit(const FineOrder& order, const SavedFineBill& bill, const FineQuote& quote);

  // --- mailing addresses ---
  static Started getNotifyEmail(ReplyCallback<std::vector<MailAddress>> done);
  // The address editor reads the replies of its changes itself (reader): an expired login is
  // shown on it, whatever screen (a city picker) came and went since it was loaded.
  static Started addNotifyEmail(const MailAddress& address, ReplyCallback<Done> done,
                                const std::shared_ptr<platform::ui::ViewController>& reader = nullptr);
  // The address as given (its "id" as "emailId", its "isDefault"); a time-out when given.
  static Started updateNotifyEmail(const MailAddress& address, ReplyCallback<Done> done,
                                   std::optional<platform::Duration> timeout = std::nullopt,
                                   const std::shared_ptr<platform::ui::ViewController>& reader = nullptr);
  static Started deleteNotifyEmail(const std::string& emailId, ReplyCallback<Done> done,
                                   const std::shared_ptr<platform::ui::ViewController>& reader = nullptr);

  // --- self-service payment by decision number ---
  // Read without a status: a reply without "retData" is an empty list or an empty form.
  static Started getServiceCities(ReplyCallback<std::vector<FineServiceCity>> done);
  static Started getServiceConfig(const std::string& cityValue, ReplyCallback<FineServiceConfig> done);
  // The inquiry behind the window's spinner: 20 s.
  static Started queryDecision(const DecisionPayment& payment, ReplyCallback<FineQuote> done);
  // The prepared commit ("M80003", open form).
  static MainApiRequest decisionCommit(const DecisionPayment& payment, const FineQuote& quote);

  // --- cars ---
  static Started getViolationsRulesForPro(ReplyCallback<std::vector<TrafficProvince>> done);
  static Started getCarType(ReplyCallback<std::vector<PlateType>> done);
  static Started getMyCarInfo(ReplyCallback<std::vector<TrafficCar>> done);
  static Started insertCarsInfo(const TrafficCar& car, ReplyCallback<Done> done);
  // The car as now edited; the server knows it by the plate it had (oldPlate).
  static Started updateCarsInfo(const std::string& oldPlate, const TrafficCar& car, ReplyCallback<Done> done);
  static Started deleteCarsInfo(const std::string& oldPlate, ReplyCallback<Done> done);

  // --- fine orders ---
  static Started getMyJFOrderInfo(ReplyCallback<std::vector<FineOrderSummary>> done);
  static Started getOrderListInfo(const std::string& orderId, ReplyCallback<FineOrderDetail> done);
  // The order's inquiry behind the window's spinner: 20 s. An order without violations is
  // refused unsent (the data-error text). Its answer is read for the serial alone.
  static Started queryOrder(const FineOrderDetail& order, ReplyCallback<FineOrderQuote> done);
  // The order's prepared commit ("M80004", open form): the order's amount as the server wrote it;
  // cityId is the order's city.
  static MainApiRequest orderCommit(const FineOrderDetail& order, const FineOrderQuote& quote,
                                    const std::string& cityId);

  // --- text pages ---
  // The business's description ("172"), 20 s, and the rules of a fine order ("J172"): the first
  // entry's HTML, or nothing.
  static Started getBusinessDescription(ReplyCallback<std::optional<std::string>> done);
  static Started getOrderRules(ReplyCallback<std::optional<std::string>> done);
};

}  // namespace nvx
