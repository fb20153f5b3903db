/*
 * Drives the Wi-Fi reader box: UDP heartbeats tell whether it is present and free, and a TCP link
 * carries the commands and replies. request() checks the state and connects, the first command
 * follows once the link is up, and dataReceived() turns replies into receiver callbacks. A card
 * read asks for the serial number first when it is not known. currentState_, commandTag_ and
 * outstanding_ describe the request under way, and stopSession() resets them. Delayed calls hold
 * the driver weakly, while entry points that may run callbacks keep it alive with a local shared
 * pointer.
 */
#include "reader/wifi/WexSwiperController.h"

#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/net/NetConfig.h"

namespace nvx::reader {

namespace {

constexpr const char* kWexControllerTag = "WexSwiperController";
constexpr const char* kVersion = "0.6.1";
constexpr double kNotReadyRetry = 1.5;      // a request waits this long for a busy box
constexpr double kFirstCommandDelay = 0.1;  // after the link is up
constexpr double kHeartbeatInterval = 0.8;  // the phone's heartbeat while the link is up
constexpr double kCommandTimeout = 5.0;     // the serial-number read
constexpr double kMinSwipeTimeout = 3.0;
constexpr double kDefaultSwipeTimeout = 30.0;
constexpr double kBoxSilence = 4.5;         // no heartbeat for this long: the box is gone
constexpr double kUdpRestartDelay = 2.0;
constexpr const char* kPhoneHeartbeat = "NVX_IDT_TAVi-3";
constexpr const char* kBoxReady = "NVX_IDT_TAVi-0";
constexpr const char* kKsnKey = "KSN";
// A reply without data has 6 bytes (L = 2), so a frame must carry at least one data byte to reach
// dataReceived().
constexpr size_t kShortestReply = 7;      // anything shorter is no reply

}  // namespace

// The shared driver of this run.
struct WexDriverState {
  // Guards instance, which sharedInstance() fills and deleteCSwiper() clears.
  std::mutex mutex;
  std::shared_ptr<WexSwiperController> instance;
};

std::shared_ptr<WexSwiperController> WexSwiperController::sharedInstance() {
  auto& state = platform::Process::current().shared<WexDriverState>();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.instance) {
    state.instance = std::shared_ptr<WexSwiperController>(new WexSwiperController());
    // Cannot be part of the constructor, because weak_from_this() is empty until a shared_ptr owns
    // the object. The mutex is still held, so nothing run from init() may call sharedInstance().
    state.instance->init();
  }
  return state.instance;
}

WexSwiperController::WexSwiperController() {
  detectDeviceChange_ = true;
  swipeTimeout_ = 0;
}

void WexSwiperController::init() {
  socketEngine_ = std::make_unique<SocketEngine>(weak_from_this());
  udpEngine_ = std::make_unique<UdpEngine>(weak_from_this());
  reSetUdpConnetion();
}

WexSwiperController::~WexSwiperController() {
  // Pending calls are cancelled before the engines they would use are destroyed.
  platform::RunLoop::main().cancelAllFor(this);
  socketEngine_.reset();
  udpEngine_.reset();
}

std::string WexSwiperController::description() const { return std::string("Version = ") + kVersion; }

std::string WexSwiperController::ksn() const {
  auto it = backDataDic_.find(kKsnKey);
  return it == backDataDic_.end() ? std::string() : it->second;
}

// Runs fn once on the main loop after the given seconds. The weak pointer keeps a pending call
// from prolonging the driver's life, and passing this as the owner lets cancelAllFor(this) find
// it.
platform::TimerId WexSwiperController::later(double seconds, void (WexSwiperController::*fn)()) {
  std::weak_ptr<WexSwiperController> weak = weak_from_this();
  return platform::RunLoop::main().after(platform::secs(seconds), [weak, fn] {
    if (auto self = weak.lock()) ((*self).*fn)();
  }, this);
}

// Takes the id by reference and zeroes it, because 0 stands for "no timer" throughout; stopping
// twice is therefore harmless.
void WexSwiperController::stopTimer(platform::TimerId& timer) {
  if (timer) platform::RunLoop::main().cancel(timer);
  timer = 0;
}

// ---------------------------------------------------------------- requests

void WexSwiperController::getCSwiperKsn() { request(kCommandKsn); }

void WexSwiperController::startCSwiper() { request(kCommandCard); }

void WexSwiperController::request(uint8_t tag) {
  // A receiver may delete the driver from inside a callback; this reference keeps the object until
  // the method returns.
  auto keep = shared_from_this();
  if (deleteCSwiperTag_) return;
  // A refused request leaves the one under way, or the one waiting for a busy box, alone.
  if (currentState_ != kStateIdle) return doConnectSocket();
  if (connectCall_) {
    notify([](auto& r) { r.onError(kReaderErrorBusy, "设备状态为非空闲状态"); });
    return;
  }
  commandTag_ = tag;
  // A busy box gets one delayed attempt after 1.5 s. doConnectSocket() then looks at
  // isDeviceReady_ again and refuses the request if the box is still taken.
  if (isDeviceReady_) doConnectSocket();
  else connectCall_ = later(kNotReadyRetry, &WexSwiperController::delayedConnect);
}

void WexSwiperController::delayedConnect() {
  connectCall_ = 0;
  doConnectSocket();
}

void WexSwiperController::doConnectSocket() {
  if (!isConectedToDevice_) {
    // Outside the idle state the tag belongs to the request under way, so it must stay.
    if (currentState_ == kStateIdle) commandTag_ = kCommandNone;
    notify([](auto& r) { r.onNoDeviceDetected(); });
    return;
  }
  if (currentState_ != kStateIdle) {
    notify([](auto& r) { r.onError(kReaderErrorBusy, "设备状态为非空闲状态"); });
    return;
  }
  if (!isDeviceReady_) {
    commandTag_ = kCommandNone;
    notify([](auto& r) { r.onError(kReaderErrorBusy, "设备正在被占用，请稍后再试"); });
    return;
  }
  // Busy before the link is asked for, so that a link that fails at once ends this request.
  currentState_ = kStateWaiting;
  if (commandTag_ == kCommandCard) notify([](auto& r) { r.onWaitingForDevice(); });
  if (currentState_ != kStateWaiting) return;  // stopped by the receiver
  socketEngine_->connectSocketServer(udpEngine_->getUdpServer(), platform::net::NetConfig::current().commandPort);
}

void WexSwiperController::onSocketDidConnect() {
  auto keep = shared_from_this();
  if (currentState_ == kStateIdle) return;  // a link nobody waits for any more
  stopTimer(sendUdpTimer_);
  std::weak_ptr<WexSwiperController> weak = weak_from_this();
  // The phone's heartbeat starts with the link and repeats until stopSession() stops it.
  sendUdpTimer_ = platform::RunLoop::main().every(platform::secs(kHeartbeatInterval), [weak] {
    if (auto self = weak.lock()) self->sendUdpData();
  }, this);
  stopTimer(commandCall_);
  commandCall_ = later(kFirstCommandDelay, &WexSwiperController::sendFirstCommand);
}

void WexSwiperController::sendFirstCommand() {
  stopTimer(commandCall_);
  // With the serial number known from an earlier read, the card command goes out at once;
  // otherwise dataReceived() calls readCard() when the number has come.
  if (commandTag_ == kCommandCard && !ksn().empty()) readCard();
  else doGetKsn();
}

void WexSwiperController::doGetKsn() {
  // Erased first, so that an empty ksn() means "not answered yet"; onCommandTimeOut() relies on
  // this.
  backDataDic_.erase(kKsnKey);
  getDeviceSN();
  stopTimer(commandTimer_);
  commandTimer_ = later(kCommandTimeout, &WexSwiperController::onCommandTimeOut);
}

void WexSwiperController::getDeviceSN() {
  auto frame = WexProtocol::commandFrame(WexProtocol::kCommandKsn);
  std::copy(frame.begin(), frame.end(), W_Buffer_.begin());
  W_Buffer_Len_ = frame.size();
  // The command the box is working on, which is not always the one requested: while a card read
  // fetches the serial number, commandTag_ is kCommandCard but outstanding_ is the serial-number
  // code. dataReceived() compares SW1 with this field.
  outstanding_ = WexProtocol::kCommandKsn;
  socketEngine_->sendData(W_Buffer_.data(), W_Buffer_Len_, kCommandKsn);
}

void WexSwiperController::readCard() {
  // The initial 0 becomes 30 s, and so does 2.9, while 3.0 is kept. The replacement is stored and
  // so applies to later reads too.
  if (swipeTimeout_ < kMinSwipeTimeout) swipeTimeout_ = kDefaultSwipeTimeout;
  auto frame = WexProtocol::commandFrame(WexProtocol::kCommandReadCard);
  std::copy(frame.begin(), frame.end(), W_Buffer_.begin());
  W_Buffer_Len_ = frame.size();
  outstanding_ = WexProtocol::kCommandReadCard;
  socketEngine_->sendData(W_Buffer_.data(), W_Buffer_Len_, kCommandCard);
  // Marks a swipe as awaited; without it onReadCardTimeOut() would report nothing.
  isRunning_ = true;
  stopTimer(readCardTimer_);
  readCardTimer_ = later(swipeTimeout_, &WexSwiperController::onReadCardTimeOut);
}

void WexSwiperController::dataSendCompletedWithTag(long tag) {
  auto keep = shared_from_this();
  // The serial-number frame sent ahead of a card read carries its own tag, so it does not prompt
  // for a swipe too early.
  if (tag != kCommandCard || commandTag_ != kCommandCard) return;
  currentState_ = kStateWaiting;
  notify([](auto& r) { r.onWaitingForCardSwipe(); });
}

// Ends the request under way and returns to idle. The fields are reset before the link is closed,
// so a callback raised while closing would find an idle driver. The serial number, the presence of
// the box and a delayed connectCall_ are left as they are.
void WexSwiperController::stopSession() {
  currentState_ = kStateIdle;
  isRunning_ = false;
  commandTag_ = kCommandNone;
  outstanding_ = 0;
  socketEngine_->disConnect();
  stopTimer(commandTimer_);
  stopTimer(readCardTimer_);
  stopTimer(sendUdpTimer_);
  stopTimer(commandCall_);
}

void WexSwiperController::stopCSwiper() {
  // A request still waiting for a busy box is withdrawn as well.
  stopTimer(connectCall_);
  stopSession();
}

void WexSwiperController::deleteCSwiper() {
  if (deleteCSwiperTag_) return;
  auto keep = shared_from_this();
  // Set before anything is torn down, so that request() and udpDataReceived() already refuse to
  // act.
  deleteCSwiperTag_ = true;
  stopCSwiper();
  stopTimer(receiveUdpTimer_);
  delegate_.reset();
  // Nothing of a deleted driver runs any more: no timer, no delayed call, no socket.
  platform::RunLoop::main().cancelAllFor(this);
  udpEngine_->close();
  auto& state = platform::Process::current().shared<WexDriverState>();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Clears the slot only if it still holds this driver, so a newer one is not dropped. keep was
  // declared before lock and is released after it, so the destructor does not run under the mutex.
  if (state.instance.get() == this) state.instance.reset();
}

// ---------------------------------------------------------------- replies

void WexSwiperController::dataReceivedWithData(const Bytes& data) {
  auto keep = shared_from_this();
  if (data.size() < kShortestReply) {
    platform::log::info(kWexControllerTag,
                        "a reply of " + std::to_string(data.size()) + " bytes is too short: ignored");
    return;
  }
  // The engine hands on at most one whole reply, never more than the buffer holds.
  R_Buffer_Len_ = std::min(data.size(), R_Buffer_.size());
  std::copy_n(data.begin(), R_Buffer_Len_, R_Buffer_.begin());
  dataReceived();
}

void WexSwiperController::dataReceived() {
  // stopSession() also sets outstanding_ to 0, so a late reply to an ended request stops here.
  if (outstanding_ == 0) {
    platform::log::info(kWexControllerTag, "a reply before any command is ignored");
    return;
  }
  // Also copies the reply's data into resultdata_buffer_, from which the switch below reads.
  auto result = ProcessDataResult(R_Buffer_.data(), R_Buffer_Len_);
  // A serial-number or card reply counts only for the command the box was asked: a card reply
  // during a serial-number read is no card result (it would go out without the serial number).
  if (const auto* reply = std::get_if<WexReply>(&result)) {
    // Other codes are let through to the switch, which decides whether they are ignored or end the
    // session.
    bool answersCommand = reply->sw1 == WexProtocol::kCommandKsn || reply->sw1 == WexProtocol::kCommandReadCard;
    if (answersCommand && reply->sw1 != outstanding_) {
      platform::log::info(kWexControllerTag, "a reply to command " + WexProtocol::ByteToHex(&reply->sw1, 1) +
                                                 ", which is not the one asked, is ignored");
      return;
    }
  }
  // Taken now because stopSession() clears commandTag_ before the error branches need it.
  bool cardRead = commandTag_ == kCommandCard;
  // Without a serial number the card read is still at its first step, so no swipe may be
  // announced.
  if (cardRead && !ksn().empty()) {
    notify([](auto& r) { r.onCardSwipeDetected(); });
    notify([](auto& r) { r.onDecodingStart(); });
    currentState_ = kStateReply;
  }
  if (auto* error = std::get_if<WexReplyError>(&result)) {
    // The session ends before the error is reported, so a receiver that starts a new request from
    // the callback finds the driver idle. The decode codes are 2 for a malformed frame, 1 for a
    // failed check and 0 for a failed swipe.
    stopSession();
    if (*error == WexReplyError::Malformed) {
      if (cardRead) notify([](auto& r) { r.onDecodeError(2); });
      else notify([](auto& r) { r.onError(kReaderErrorKsn, "刷卡器返回数据无效"); });
    } else {
      if (cardRead) notify([](auto& r) { r.onDecodeError(1); });
      else notify([](auto& r) { r.onError(kReaderErrorKsn, "刷卡器返回数据错误，校验失败"); });
    }
    return;
  }
  const WexReply& reply = std::get<WexReply>(result);
  stopTimer(commandTimer_);
  switch (reply.sw1) {
    case WexProtocol::kCommandReadCard:
      isRunning_ = false;
      stopTimer(readCardTimer_);
      // The session is still open during onDecodeCompleted, so a new request made from that
      // callback is refused; it is accepted only after the next line.
      parseCardInfoWithData(resultdata_buffer_.data(), resultdata_buffer_len_);
      stopSession();
      break;
    case WexProtocol::kCommandKsn: {
      std::string serial = WexProtocol::ByteToHex(resultdata_buffer_.data(), resultdata_buffer_len_);
      // Kept for later card reads, which then skip the serial-number step until the box is lost or
      // the number is asked for again.
      backDataDic_[kKsnKey] = serial;
      if (commandTag_ == kCommandKsn) {
        notify([&](auto& r) { r.onGetKsnCompleted(serial); });
        stopSession();
      } else if (commandTag_ == kCommandCard) {
        // The second command uses the same link, and commandTag_ stays kCommandCard throughout.
        readCard();
      }
      break;
    }
    // These codes leave the session open; a card read under way is still bounded by
    // readCardTimer_.
    case 0x02:
    case 0x08:
      break;
    default:
      stopSession();
      notify([](auto& r) { r.onError(kReaderErrorLink, "刷卡器返回数据无法识别"); });
      break;
  }
}

// Wraps the protocol function and keeps a copy of the data in a fixed buffer. On an error the
// length becomes 0, so data of an earlier reply cannot be taken for this one's.
std::variant<WexReply, WexReplyError> WexSwiperController::ProcessDataResult(const uint8_t* buffer, size_t length) {
  auto result = WexProtocol::ProcessDataResult(buffer, length);
  if (auto* reply = std::get_if<WexReply>(&result)) {
    resultdata_buffer_len_ = std::min(reply->data.size(), resultdata_buffer_.size());
    std::copy_n(reply->data.begin(), resultdata_buffer_len_, resultdata_buffer_.begin());
  } else {
    resultdata_buffer_len_ = 0;
  }
  return result;
}

void WexSwiperController::parseCardInfoWithData(const uint8_t* data, size_t length) {
  auto info = WexProtocol::parseCardInfoWithData(data, length);
  if (!info) {
    // Card data too short for its fields: a malformed reply (the session is ended by the caller).
    stopSession();
    notify([](auto& r) { r.onDecodeError(2); });
    return;
  }
  std::string serial = ksn();
  notify([&](auto& r) {
    r.onDecodeCompleted(std::nullopt, serial, info->encTracks, info->track1Length, info->track2Length,
                        info->track3Length, info->randomNumber, info->maskedPAN, info->expiryDate,
                        std::nullopt);
  });
}

void WexSwiperController::engineOnSwipCardFailed() {
  auto keep = shared_from_this();
  // Only the card command has a swipe that can fail; a serial-number read (also the one before a
  // card read) waits for its own reply.
  if (outstanding_ != WexProtocol::kCommandReadCard) {
    platform::log::info(kWexControllerTag, "a swipe-failed outcome while no card is asked for is ignored");
    return;
  }
  stopTimer(readCardTimer_);
  // The receiver gets the same sequence as for a reply that fails to decode: swipe detected,
  // decoding started, error.
  notify([](auto& r) { r.onCardSwipeDetected(); });
  notify([](auto& r) { r.onDecodingStart(); });
  notify([](auto& r) { r.onDecodeError(0); });
  stopSession();
}

void WexSwiperController::engineOnTimeOut() {
  auto keep = shared_from_this();
  // The box's own time-out and the phone's timer share one path. Whichever comes second finds
  // isRunning_ cleared by stopSession() and reports nothing.
  onReadCardTimeOut();
}

void WexSwiperController::onReadCardTimeOut() {
  stopTimer(readCardTimer_);
  if (!isRunning_) return;
  notify([](auto& r) { r.onTimeout(); });
  stopSession();
}

void WexSwiperController::onCommandTimeOut() {
  stopTimer(commandTimer_);
  // doGetKsn() erased the number, so finding one here means that the box has answered.
  if (!ksn().empty()) return;
  stopSession();
  notify([](auto& r) { r.onError(kReaderErrorKsn, "初始化设备超时"); });
}

// ---------------------------------------------------------------- the TCP link

void WexSwiperController::engineCallbackError(const std::string& description) {
  auto keep = shared_from_this();
  stopTimer(commandTimer_);
  stopTimer(readCardTimer_);
  stopSession();
  notify([&](auto& r) { r.onError(kReaderErrorLink, description); });
}

void WexSwiperController::onSocketWillDisconnectWithError(const platform::net::NetError& error) {
  auto keep = shared_from_this();
  // Only reports the error; the session is ended by onSocketDidDisconnect().
  notify([&](auto& r) { r.onError(kReaderErrorLink, "socket连接意外中断：" + error.description); });
}

void WexSwiperController::onSocketDidDisconnect() {
  auto keep = shared_from_this();
  stopSession();
}

// ---------------------------------------------------------------- the box's heartbeat

void WexSwiperController::sendUdpData() { udpEngine_->sendDataString(kPhoneHeartbeat); }

void WexSwiperController::reSetUdpConnetion() {
  // A delayed restart has nothing to do when a heartbeat has arrived in the meantime.
  if (isConectedToDevice_) return;
  // Stays set until a heartbeat arrives, so that UDP errors during the search, such as receive
  // time-outs, do not each reach the receiver as onError.
  udpRefreshTag_ = true;
  udpEngine_->refreshUdpConnection();
}

void WexSwiperController::udpDataReceived(const std::string& text) {
  auto keep = shared_from_this();
  if (deleteCSwiperTag_) return;
  if (!isConectedToDevice_) {
    isConectedToDevice_ = true;
    backDataDic_.erase(kKsnKey);  // perhaps another box: its serial number is read again
    udpRefreshTag_ = false;
    if (detectDeviceChange_) notify([](auto& r) { r.onDevicePlugged(); });
  }
  // Each heartbeat moves the deadline to 4.5 s from now.
  stopTimer(receiveUdpTimer_);
  receiveUdpTimer_ = later(kBoxSilence, &WexSwiperController::onReceiveUdpTimeOut);
  // Any other heartbeat text means that the box is present but not free.
  isDeviceReady_ = text == kBoxReady;
}

void WexSwiperController::onReceiveUdpTimeOut() {
  stopTimer(receiveUdpTimer_);
  // udpCallbackError() calls this on every failure, and this test keeps a box that is already gone
  // from being reported again.
  if (!isConectedToDevice_) return;
  isConectedToDevice_ = false;
  // The box is gone: a request under way ends with it.
  stopSession();
  notify([](auto& r) { r.onInterrupted(); });
  if (detectDeviceChange_) notify([](auto& r) { r.onDeviceUnplugged(); });
}

void WexSwiperController::udpCallbackError(const std::string& message) {
  auto keep = shared_from_this();
  platform::log::info(kWexControllerTag, message);
  isDeviceReady_ = false;
  stopSession();
  if (!udpRefreshTag_) notify([](auto& r) { r.onError(kReaderErrorLink, "接收UDP消息失败，UDP连接已断开"); });
  stopTimer(receiveUdpTimer_);
  // Run at once instead of after the silence: isConectedToDevice_ must be false, or the restart
  // below would return without opening a socket.
  onReceiveUdpTimeOut();
  // With no box in reach, the 3.2 s receive time-out leads back here, so the search repeats about
  // every 5.2 s.
  later(kUdpRestartDelay, &WexSwiperController::reSetUdpConnetion);
}

// ---------------------------------------------------------------- the fuzzer

void WexSwiperController::beginRequestWithoutBox(uint8_t commandTag, const std::string& serial) {
  if (serial.empty()) backDataDic_.erase(kKsnKey);
  else backDataDic_[kKsnKey] = serial;
  commandTag_ = commandTag;
  currentState_ = kStateWaiting;
  // A card read with the serial number unknown reads it first.
  bool cardCommand = commandTag == kCommandCard && !serial.empty();
  // A card tag with an empty serial gives the state after doGetKsn(): the serial-number code
  // outstanding and no swipe awaited. With a serial it gives the state after readCard().
  outstanding_ = cardCommand ? WexProtocol::kCommandReadCard : WexProtocol::kCommandKsn;
  isRunning_ = cardCommand;
}

}  // namespace nvx::reader
