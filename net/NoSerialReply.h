// The reply of a request that got no serial and so was not sent. A counter that could not be
// written is a payment record that could not be written (a full or unwritable home): the journal's
// notStarted reply, whose one text every payment shows as an alert, never a prompt to sign in
// again, which would not help. A lost counter needs the terminal's sign-in, and says so.
#pragma once
#include "core/text/SeriesCounter.h"
#include "net/PaymentJournal.h"
#include "net/Reply.h"
#include "platform/foundation/Strings.h"

namespace nvx {

template <class T>
Reply<T> noSerialReply(SeriesCounter::Failure failure) {
  if (failure == SeriesCounter::Failure::NotWritten) return PaymentJournal::notStarted<T>();
  return Reply<T>::notSent(platform::Strings::localized("Error_SeriesLost"));
}

}  // namespace nvx
