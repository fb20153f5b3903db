#include "reader/f0003/CardData.h"

namespace nvx::reader {

std::string CardData::maskedPAN() const {
  if (!beginStr || endStr.size() != 4) return {};
  // Never more than the first six digits, however many the reader puts in its first group: the
  // number is shown and must not be shown whole.
  const std::string first = beginStr->substr(0, kShownFirstDigits);
  const long hidden = static_cast<long>(panlen) - static_cast<long>(first.size()) - static_cast<long>(endStr.size());
  return first + " " + std::string(hidden > 0 ? static_cast<size_t>(hidden) : 0, '*') + " " + endStr;
}

}  // namespace nvx::reader
