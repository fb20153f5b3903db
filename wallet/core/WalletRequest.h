// What every wallet operation shares: the transaction settings (no persistent connection, 30 s),
// the one reading of a model reply and the refusal when no serial can be issued.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/text/SeriesCounter.h"
#include "net/MainApiRequest.h"
#include "net/NoSerialReply.h"
#include "net/Reply.h"
#include "net/ReplyReaders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Strings.h"

namespace nvx::walletrequest {

// A wallet transaction's request settings; the window's spinner only when asked.
inline MainApiRequest transaction(MainApiRequest request, bool spinner) {
  request.keepAlive(false).timeout(std::chrono::seconds(30)).spinner(spinner);
  return request;
}

// No request without a serial, and nothing was sent: the counter is lost until the terminal is
// signed in again, or could not be written (net/NoSerialReply.h).
template <class T>
void noSerial(SeriesCounter::Failure failure, ReplyCallback<T> done) {
  std::move(done)(noSerialReply<T>(failure));
}

// The model of a wallet reply read with readAnyData (a "0000" without data is unjudged, in the
// request layer's words for it): data that read cannot turn into the model has the "Error_Data"
// text. The data is read at the caller's place (where its operation calls or registers it), as
// every helper here reads it.
template <class T>
Reply<T> readModel(const Reply<platform::Json>& reply, const std::function<std::optional<T>(const platform::Json&)>& read,
                   reply_detail::ReadPlace where = {}) {
  if (!reply.isOk()) return reply.template failureAs<T>();
  std::optional<T> model = read(reply.data(where));
  if (!model) return Reply<T>::outcomeUnknown(unreadableDataText());
  return Reply<T>::ok(std::move(*model));
}

// Starts request; its reply reaches done read by readModel.
template <class T>
void callModel(const MainApiRequest& request, std::function<std::optional<T>(const platform::Json&)> read,
               ReplyCallback<T> done, reply_detail::ReadPlace where = {}) {
  auto shared = std::make_shared<ReplyCallback<T>>(std::move(done));
  request.call<platform::Json>(readAnyData, [read = std::move(read), shared, where](Reply<platform::Json> reply) {
    std::move(*shared)(readModel<T>(reply, read, where));
  });
}

// The model any data makes (the model itself judges what it lacks).
template <class T>
std::optional<T> modelOf(const platform::Json& data) {
  return T::initWithJson(data);
}

// The model of an object. Data of another kind (a list, a text, a number) is no model: a model
// read from it would hold no field the server stated, and its amounts would show as 0.00.
template <class T>
std::optional<T> objectOf(const platform::Json& data) {
  if (!data.is_object()) return std::nullopt;
  return T::initWithJson(data);
}

// Adds a model reader to ReplyReaders, read as callModel reads its reply.
template <class T>
void addModelReader(std::string name, std::function<std::optional<T>(const platform::Json&)> read,
                    reply_detail::ReadPlace where = {}) {
  ReplyReaders::addReplyReader<T>(std::move(name), [read = std::move(read), where](const ServerReply& reply) {
    return readModel<T>(readReply<platform::Json>(reply, readAnyData), read, where);
  });
}

// A confirmation whose success may come without data ("0000" alone is success).
inline void callDone(const MainApiRequest& request, ReplyCallback<platform::Json> done) {
  request.call<platform::Json>(readData, std::move(done));
}

// A list of models, one per object of the "retData" list.
template <class T>
std::optional<std::vector<T>> listOf(const platform::Json& data) {
  if (!data.is_array()) return std::nullopt;
  std::vector<T> models;
  for (const auto& element : data) {
    if (!element.is_object()) return std::nullopt;
    models.push_back(T::initWithJson(element));
  }
  return models;
}

}  // namespace nvx::walletrequest
