// The trace of the user's mall orders on their way to a bill, kept in the client's one payment
// journal (net/PaymentJournal.h): its folder, its atomic writes and removals, its way of setting
// aside a file that does not read and its text for an order that could not be recorded. The members of a "createorder"
// (address id, pay mode, invoice, goods total, items, coupon; no identity, no card data) and the
// time it was sent are written atomically before the order leaves: a record that cannot be
// written stops the order. Once the mall has made it, the record holds the order's number too; it
// leaves the orders on their way once the order's bill exists (or the order is paid on delivery).
// A run that dies on the way leaves the record behind: the next order of the same goods goes on
// with that order (looked up among the user's orders) rather than making another.
//
// A look-up must never take another order for this one: it takes the order the record names, or,
// without a number, only the one order of the same goods the mall made since the record was sent
// and that was never billed here. So the numbers of the orders billed stay on file too, until the
// order is paid or cancelled.
//
// Every trace ends when its order is paid or cancelled, or after kKeptFor (eight days): the mall
// keeps an unpaid order payable until its bill's "expiredtime", the end of the seventh day after
// the order, and the user's intent of a week ago is not the one a tap makes now. There are at most kMostOrders
// records and kMostBilled billed numbers; the oldest go first.
//
// Which order is this one must not hang on the phone's clock, which may be hours off the mall's:
// the record keeps the numbers of the account's orders of the same goods that the mall listed just
// before the order left, and a look-up takes only an order that is not among them. When two or
// more are not (the user's other phone ordered the same goods meanwhile), the record cannot tell
// its own: the user is asked to choose, and from then on the record is undecided, as one without
// those numbers is, so that no later look-up takes the one the user left.
//
// One record per members, each in a file of its own in the journal's folder, and one file per
// billed number: an order's write or removal never touches another order's record, so two orders
// in flight keep theirs whatever the other's reply does. A file that does not read is set aside
// beside itself with a log line; it never opens anything.
//
// An earlier version kept every record in one list file (legacyFile()). It is read once: its
// records and billed numbers move into files of their own, each with the time it was read as,
// and the list goes; while they cannot be written the list stays and is read in place. A record
// of an earlier version still has no time: the list file's own time stands in for it, a time no
// earlier than the order's send. Nor has it the orders listed before: it cannot tell its order
// from another of the same goods, so its look-up takes only the order it names, never one by
// its time (the phone's clock may be an hour off the mall's).
#pragma once
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"

namespace nvx {

class MallOrderJournal {
 public:
  static constexpr std::chrono::hours kKeptFor{8 * 24};
  static constexpr size_t kMostOrders = 20;
  static constexpr size_t kMostBilled = 50;

  struct Record {
    platform::Json members;
    // The mall's order number once it made the order; nothing while its outcome is unknown.
    std::optional<std::string> orderNo;
    // When the order was sent (whole seconds).
    platform::WallTime sent;
    // The numbers of the account's orders of these members the mall listed before the order
    // left; nothing in a record of an earlier version, or once it is undecided.
    std::optional<std::set<std::string>> ordersBefore;
  };

  // The order with these members is about to leave at sent: its record, in place of any earlier
  // one of the same members. False when it could not be written: then nothing may be sent.
  static bool sending(const platform::Json& members, platform::WallTime sent);
  static bool sending(const platform::Json& members);
  // The same, with the orders of these members the mall listed before this one left.
  static bool sending(const platform::Json& members, platform::WallTime sent, std::set<std::string> ordersBefore);
  // The mall made the order with these members: its record holds the number until the bill.
  static bool made(const platform::Json& members, const std::string& orderNo);
  // The record of the order with these members, while it has no number, cannot tell its order
  // from another of the same goods (the user was asked to choose): it forgets the orders listed
  // before it. False when it could not be written.
  static bool undecided(const platform::Json& members);
  // The mall refused the order with these members: its record, while it has no number, goes.
  static void refused(const platform::Json& members);
  // The order's bill exists, or it is paid on delivery: its record goes (found by its number, or
  // by its members when they are given), and its number stays among the billed ones.
  static void settled(const std::string& orderNo, const platform::Json* members = nullptr);
  // These orders are paid or cancelled (no longer waiting for payment): every trace of them goes.
  static void closed(const std::vector<std::string>& orderNos);
  // The record of an order with these members, if any.
  static std::optional<Record> find(const platform::Json& members);
  // Every record, oldest first; none when the file does not read (then it is set aside).
  static std::vector<Record> records();
  // The numbers of the orders billed and not known to be paid or cancelled.
  static std::set<std::string> billedOrders();
  // The one list file of an earlier version.
  static platform::Path legacyFile();
};

}  // namespace nvx
