// What the signing screens collect and send for repayment without a card: the real-name check
// and signing data (SigningParams), and the query of signed pairs or of a card's real-name state
// (CCRepaySignQueueParams). Fields never set are sent empty.
#pragma once
#include <optional>
#include <string>

namespace nvx {

struct SigningParams {
  std::string custlev;    // not sent: the common fields carry "custlev"
  std::string custname;
  std::string idtype;     // "01": identity card
  std::string idnumber;
  std::string bkcontact;  // the mobile number registered with the debit card's bank
  std::string inpan;      // the credit card
  std::string iebkcode;
  std::string iebkname;
  std::string pan;        // the debit card
  std::string oebkcode;
  std::string oebkname;
  std::string curcode;    // "156"
  std::string ibankcode;
  std::string instcode;
};

struct CCRepaySignQueueParams {
  // "2": the pairs of one debit card; "3": the debit cards of one credit card; "5": the
  // real-name state of one debit card; "6": every signed pair of the user.
  std::string qrytype;
  std::string pan;
  std::string inpan;

  const std::string& rownum() const { return rownum_; }
  // Nothing stores "0", the first row.
  void setRownum(std::optional<std::string> row) { rownum_ = row.value_or("0"); }

  static CCRepaySignQueueParams paramsWithPan(std::string pan, std::optional<std::string> rownum) {
    CCRepaySignQueueParams p;
    p.qrytype = "2";
    p.pan = std::move(pan);
    p.setRownum(std::move(rownum));
    return p;
  }
  static CCRepaySignQueueParams paramsWithInPan(std::string inpan, std::optional<std::string> rownum) {
    CCRepaySignQueueParams p;
    p.qrytype = "3";
    p.inpan = std::move(inpan);
    p.setRownum(std::move(rownum));
    return p;
  }

 private:
  std::string rownum_ = "0";
};

}  // namespace nvx
