// The receiver of a trade-history filter chosen on the filter screen.
#pragma once
#include <string>

namespace nvx {

class SearchTradingQueryViewControllerDelegate {
 public:
  virtual ~SearchTradingQueryViewControllerDelegate() = default;
  // Dates as "yyyy-MM-dd HH:mm:ss" (local time), the trade type's code ("" for all) and name.
  virtual void returnDataWithStartDate(const std::string& startDate, const std::string& endDate,
                                       const std::string& tradingType, const std::string& tradingTypeName) = 0;
};

}  // namespace nvx
