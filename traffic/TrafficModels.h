// The records the traffic-fine screens pass between each other, read once from the server's
// replies by TrafficOperations. Ids and texts stay texts (the server sends some as numbers: they
// are kept in their text form); money that is charged or compared is whole fen, read exactly
// from the server's yuan or fen and never through binary floating point, and an amount that is
// only shown stays as the server wrote it, for the screen to write as it shows it. A list whose
// entries are not records is refused whole: the screens then show the data-error prompt instead
// of a part of the list.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Status.h"

namespace nvx {

// A city of the violation query or of a mailing address.
struct TrafficCity {
  std::string cityName;
  std::string cityDesption;  // its first character, upper-cased, is the city's index letter
  std::string cityID;
  std::string provinceName;
  std::string provinceId;
  std::string cityCode;  // the address cities only

  // The upper-cased first letter of cityDesption; "#" when it has none.
  std::string indexLetter() const;
};

// What a city asks of a car: how many trailing characters of the engine and of the frame number
// (0 or less: not asked).
struct ViolationRules {
  int64_t engineNoLength = 0;
  int64_t carNoLength = 0;
  std::string cityName;
  std::string provinceName;
  std::string provinceId;
};

// A vehicle type and a plate type as their lists give them.
struct VoitureType {
  std::string voitureTypeID;
  std::string voitureTypeName;
};
struct PlateType {
  std::string carTypeId;
  std::string carTypeName;
};

// A key of the province keyboard.
struct TrafficProvince {
  std::string pshortTitle;  // the plate's first character
  std::string provinceName;
  std::string provinceId;
};

// A car the user keeps on the server.
struct TrafficCar {
  std::string plateNo;
  std::string plateType;  // "1" is a yellow plate, anything else blue
  std::string carTypeName;
  std::string voitureType;
  std::string voitureTypeName;
  std::string engineType;
  std::string chejiaNo;
  std::string ownerName;
};

// One violation of a car.
struct Violation {
  std::string tempID;
  std::string cityAreaID;
  std::string cityID;
  std::string regulationID;
  std::string violationSN;  // the decision number; empty when none has been issued
  std::string isOnSiteSingle;
  std::string violationTime;
  std::string violationRoad;
  std::string regulationName;
  std::string fineAmount;  // as the server wrote it (shown, never charged)
  std::string porint;      // the penalty points
  std::string city;
  std::string dealID;  // "0" not reachable, "1" payable here, "2" being handled, "3" done, "4" not paid
  std::string errorMsg;
  std::string payCharge;
  std::string needdays;

  bool payable() const { return dealID == "1"; }
};

// The priced line of one chosen violation, in the order they were chosen.
struct ViolationFeeLine {
  std::string regulationName;
  std::string fineAmount;
  std::string mlateFee;
  std::string payCharge;
  std::string charge;
};

// The price of the chosen violations: the whole, the postage within it, one line per violation.
struct ViolationFees {
  int64_t totalFen = 0;
  int64_t postageFen = 0;
  std::vector<ViolationFeeLine> lines;
  // The total as the server wrote it ("215.00"): a mailed order asks it back unchanged.
  std::string totalText = {};

  // The amount of the order made of them: without the mail the postage is not charged. The bill
  // tab shows it; the order sends it (with the mail, in the server's own writing).
  int64_t orderFen(bool mailed) const { return mailed ? totalFen : totalFen - postageFen; }
};

// A fine order saved on the server, before its bill is inquired.
struct SavedFineBill {
  std::string billID;
  std::string amount;  // as the server wrote it; the inquiry sends it back
  std::string customerID;
};

// The bill inquiry's answer: what the card is charged and the fee within it, and the serial the
// commit names.
struct FineQuote {
  std::string sid;
  int64_t priceFen = 0;
  int64_t feeFen = 0;
  // What the commit's "amount" carries: the price less the fee.
  int64_t commitFen() const { return priceFen - feeFen; }
};

// The inquiry's answer for an existing order: the serial its commit names. The order's own amount
// is what is charged and shown (its commit sends the order's "amount"), so the quote's price and
// fee are not read.
struct FineOrderQuote {
  std::string sid;
};

// A mailing address for receipts and invoices.
struct MailAddress {
  std::string id;
  std::string receiver;
  std::string mobile;
  std::string cityCode;
  std::string cityName;
  std::string mailAddress;
  std::string zipCode;
  std::string billTitle;
  std::string isDefault;  // "1" for the default address

  bool isDefaultAddress() const { return isDefault == "1"; }
};

// One of the user's fine orders as the list gives it.
struct FineOrderSummary {
  std::string orderId;
  std::string carNum;
  std::string createTime;  // milliseconds since 1970, as text
  std::string errors;
  std::string amount;      // yuan as the server wrote it (empty when none): shown only
  std::string state;       // "0" unpaid, "1" paid
  std::string orderState;  // how far the fine's handling has come
  std::string cityid;
};

// A violation of a fine order's detail.
struct FineOrderViolation {
  std::string shopSign;
  std::string provinceName;
  std::string cityName;
  std::string areaName;
  std::string regulationName;
  std::string fineAmount;
  std::string payCharge;
  std::string dealResult;
  std::string zhouQi;
};

// A fine order in detail.
struct FineOrderDetail {
  std::string violateOrderID;
  std::string orderTime;
  std::string amount;  // as the server wrote it: shown, and the inquiry and the commit send it back
  // The amount in exact fen; none when it is not money of whole fen ("215.125", ""): such an order
  // is shown, never paid.
  std::optional<int64_t> amountFen;
  std::string custID;
  std::string postage;
  std::vector<FineOrderViolation> violations;
};

// A city of the self-service payment.
struct FineServiceCity {
  std::string text;
  std::string value;
};

// A city's self-service form: the decision number's row alone, or four rows (decision number,
// date, plate, plate type) with at least four amount choices.
struct FineServiceConfig {
  struct Cell {
    std::string key;
    std::string title;
    std::string hint;
    std::optional<int64_t> minLength;
    std::optional<int64_t> maxLength;
  };
  struct AmountChoice {
    std::string value;  // as the server wrote it; the inquiry sends it
    int64_t fen = 0;
  };
  std::vector<Cell> cells;
  std::string amountTitle;
  std::vector<AmountChoice> amounts;
  std::string note;
  std::string subbusid;  // "queryTrans"'s value
  std::string provinceId;

  // The whole reply object ("retData" within it). A reply without "retData" or without cells is
  // an empty form; cells other than one or four, fewer than four amounts with four cells, limits
  // that are not numbers, amounts that are not money or parts of the wrong kind are an error.
  static platform::Result<FineServiceConfig> read(const platform::Json& reply);
};

namespace trafficmodel {

// The text form of a scalar field: a text as is, a number in digits; empty otherwise.
std::string text(const platform::Json& record, std::string_view key);
// An exact yuan amount in fen: a number or a text of digits with at most two decimals ("215",
// "215.5", "215.50", 215.5), not negative, at most the largest 12-digit fen amount.
std::optional<int64_t> fenFromYuan(const platform::Json& value);
std::optional<int64_t> fenFromYuanText(std::string_view text);
// A fen amount in yuan as the order forms write it: "200" when whole, else "200.50".
std::string yuanText(int64_t fen);

// Readers of the replies' data; nothing when the data is not of the record's shape.
std::optional<std::vector<TrafficCity>> cities(const platform::Json& data);
std::optional<ViolationRules> rules(const platform::Json& data);
std::optional<std::vector<VoitureType>> voitureTypes(const platform::Json& data);
std::optional<std::vector<PlateType>> plateTypes(const platform::Json& data);
std::optional<std::vector<TrafficProvince>> provinces(const platform::Json& data);
std::optional<std::vector<TrafficCar>> cars(const platform::Json& data);
// "violationList", then "regulations".
std::optional<std::vector<Violation>> violations(const platform::Json& data);
std::optional<ViolationFees> fees(const platform::Json& data);
std::optional<SavedFineBill> savedBill(const platform::Json& data);
// A price and a fee that are amounts of fen, the fee below the price, and a serial.
std::optional<FineQuote> quote(const platform::Json& data);
// A serial: nothing else of the quote is read for an existing order.
std::optional<FineOrderQuote> orderQuote(const platform::Json& data);
std::optional<std::vector<MailAddress>> addresses(const platform::Json& data);
std::optional<std::vector<FineOrderSummary>> orders(const platform::Json& data);
std::optional<FineOrderDetail> orderDetail(const platform::Json& data);
std::optional<std::vector<FineServiceCity>> serviceCities(const platform::Json& data);

}  // namespace trafficmodel

}  // namespace nvx
