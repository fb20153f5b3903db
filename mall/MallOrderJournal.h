// The trace of the user's mall orders on their way to a bill. The members of a "createorder"
// (address id, pay mode, invoice, goods total, items, coupon; no identity, no card data) are
// written atomically before the order leaves; once the mall has made it, the record holds the
// order's number too, and it goes only once the order's bill exists (or the order is paid on
// delivery, paid or cancelled). A run that dies on the way leaves the record behind: the next
// order of the same members goes on with that order (looked up among the user's orders) rather
// than making another.
//
// One record per members: an order of other members does not push an earlier one out. A file
// that does not read is set aside beside the journal with a log line; it never opens anything.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"

namespace nvx {

class MallOrderJournal {
 public:
  struct Record {
    platform::Json members;
    // The mall's order number once it made the order; nothing while its outcome is unknown.
    std::optional<std::string> orderNo;
  };

  // The order with these members is about to leave: its record, in place of any earlier one of
  // the same members. False when it could not be written.
  static bool sending(const platform::Json& members);
  // The mall made the order with these members: its record holds the number until the bill.
  static bool made(const platform::Json& members, const std::string& orderNo);
  // The mall refused the order with these members: its record, while it has no number, goes.
  static void refused(const platform::Json& members);
  // The order's bill exists, or the order was paid or cancelled: its record goes (found by its
  // number, or by its members when they are given).
  static void settled(const std::string& orderNo, const platform::Json* members = nullptr);
  // The record of an order with these members, if any.
  static std::optional<Record> find(const platform::Json& members);
  // Every record, oldest first; none when the file does not read (then it is set aside).
  static std::vector<Record> records();
  static platform::Path file();
};

}  // namespace nvx
