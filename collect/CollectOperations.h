// The server operations of group collections and of scanned service codes, on the one request
// builder and the one reply type:
//   - templates, collection accounts, the feature's limits (getBusMaxAmount "B00002");
//   - groups and their items: create, list, add, update (card, text message, marked collected),
//     delete, complete, give up;
//   - phone receiving, the text-message template, the day's amount check of a card payment;
//   - the prepared commit of an item paid by card (commitRemitTransaction "M80002");
//   - the verification of a scanned service code, a bill's picture, inquiry ("M50005") and
//     prepared commit ("M20013").
// Addresses name the user by login name in the path ("getKTWItems/<login>.json"). Replies are read
// here: an item whose amount is no money makes its reply unreadable (a prompt), never an amount.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collect/ReceivableModels.h"
#include "net/MainApiRequest.h"
#include "net/Reply.h"
#include "platform/foundation/Json.h"
#include "transfer/BankAccount.h"
#include "transfer/TransferOperations.h"

namespace nvx {

// A list of templates or groups as read: wellFormed is false when the reply had no list where
// one belongs (the screens prompt a data error and keep what they show).
struct ReceivableItemList {
  bool wellFormed = false;
  std::vector<ReceivableItem> items;
};

// The reply to a new group: the id (the last element's) and one entry per payer.
struct NewReceivableGroup {
  std::optional<std::string> groupId;
  std::vector<ReceivableEntry> entries;
};

// What the inquiry of a scanned bill of the service found: the serial number its commit carries
// back as "srcsid", what the card is charged in fen and the server's text.
struct ScannedBill {
  std::string sid;
  int64_t priceFen = 0;
  std::string content;
};

// The payment order the server made of an item paid by card (the update before the payment): what
// its commit names and what the payer's card is charged, in fen.
struct ItemBill {
  std::string sid;
  std::string billno;
  std::string orderId;
  int64_t priceFen = 0;
  int64_t feeFen = 0;
};

class CollectOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  static constexpr const char* kBusinessCode = "B00002";
  static constexpr const char* kItemBusid = "M50011";
  static constexpr const char* kCommitBusid = "M80002";
  static constexpr const char* kBillBusid = "M50005";
  static constexpr const char* kBillCommitBusid = "M20013";
  static constexpr platform::Duration kFormTimeout = std::chrono::seconds(60);

  // --- templates ---
  static MainApiRequest templateListRequest();
  static void queryTemplates(ReplyCallback<ReceivableItemList> done);
  static std::optional<ReceivableItemList> readTemplates(const ServerReply& reply);
  static MainApiRequest addTemplateRequest(const std::string& name, const std::string& totalAmount,
                                           const std::string& defaultItems);
  static MainApiRequest updateTemplateRequest(const std::string& templateId, const std::string& name,
                                              const std::string& totalAmount, const std::string& defaultItems);
  static MainApiRequest deleteTemplateRequest(const std::string& templateId);

  // --- the collection account and the limits ---
  static MainApiRequest accountsRequest();
  // The last account of the list; nothing inside when the user has set none.
  static void queryAccount(ReplyCallback<std::optional<BankAccount>> done);
  static std::optional<std::optional<BankAccount>> readAccount(const ServerReply& reply);
  static MainApiRequest addAccountRequest(const BankAccount& account);
  static MainApiRequest updateAccountRequest(const BankAccount& account);
  // The bank of a card number (the base's final slash and the format's both stay).
  static MainApiRequest bankOfCardRequest(const std::string& cardNo);
  // The bank code of a card number; empty when the reply names none.
  static void queryBankCodeOfCard(const std::string& cardNo, ReplyCallback<std::string> done);
  static void queryLimits(ReplyCallback<BusinessLimits> done);

  // --- groups and items ---
  static MainApiRequest addGroupRequest(const std::string& name, const std::string& cardId,
                                        const std::string& totalAmount, const std::string& payers);
  // The new group. An element whose amount or fee is no money still counts: that amount is 0 (the
  // group exists on the server).
  static void addGroup(const std::string& name, const std::string& cardId, const std::string& totalAmount,
                       const std::string& payers, ReplyCallback<NewReceivableGroup> done);
  static std::optional<NewReceivableGroup> readNewGroup(const ServerReply& reply);
  enum class GroupList { Unfinished, Finished };
  static MainApiRequest groupListRequest(GroupList which);
  static MainApiRequest oneGroupRequest(const std::string& groupId);
  static void queryGroups(GroupList which, ReplyCallback<ReceivableItemList> done);
  static void queryOneGroup(const std::string& groupId, ReplyCallback<ReceivableItemList> done);
  // "groupInfo": one group per object; a group whose total is no money or whose creation time is
  // not milliseconds makes the reply unreadable. A missing time is the start of 1970.
  static std::optional<ReceivableItemList> readGroups(const ServerReply& reply);
  static MainApiRequest itemsRequest(const std::string& groupId);
  // The group's items; nothing inside when the reply is not a list (ignored by the screens).
  static void queryItems(const std::string& groupId, ReplyCallback<std::optional<std::vector<ReceivableEntry>>> done);
  static std::optional<std::optional<std::vector<ReceivableEntry>>> readItems(const ServerReply& reply);
  static MainApiRequest addItemRequest(const std::string& groupId);
  static void addItem(const std::string& groupId, ReplyCallback<ReceivableEntry> done);
  static std::optional<ReceivableEntry> readItem(const ServerReply& reply);
  // The update before a card payment: the order of the payment comes back. tranType: the
  // transfer mode (the new-group screen only), which also bounds it to 60 s.
  static MainApiRequest cardUpdateRequest(const std::string& groupId, const ReceivableEntry& entry,
                                          const std::optional<std::string>& tranType, const std::string& billno);
  // The update before a card payment, behind the window's spinner: the item's bill. An order
  // without its serial number, or whose price or fee is no amount, cannot be paid (OutcomeUnknown).
  static void orderItem(const std::string& groupId, const ReceivableEntry& entry,
                        const std::optional<std::string>& tranType, const std::string& billno,
                        ReplyCallback<ItemBill> done);
  static std::optional<ItemBill> readItemBill(const ServerReply& reply);
  static MainApiRequest messageUpdateRequest(const std::string& groupId, const ReceivableEntry& entry,
                                             const std::string& text, const std::string& phone);
  static MainApiRequest collectedUpdateRequest(const std::string& groupId, const ReceivableEntry& entry,
                                               const std::string& remark);
  static MainApiRequest deleteItemRequest(const std::string& groupId, const std::string& itemId);
  static MainApiRequest completeGroupRequest(const std::string& groupId, const ReceivableEntries& entries);
  static MainApiRequest deleteGroupRequest(const std::string& groupId);

  // The calls whose success the screen judges from "retData" as it came (null when the reply had
  // none: the calls that succeed without data), each behind the window's spinner.
  static void addTemplate(const std::string& name, const std::string& totalAmount, const std::string& defaultItems,
                          ReplyCallback<platform::Json> done);
  static void updateTemplate(const std::string& templateId, const std::string& name, const std::string& totalAmount,
                             const std::string& defaultItems, ReplyCallback<platform::Json> done);
  static void deleteTemplate(const std::string& templateId, ReplyCallback<platform::Json> done);
  static void addAccount(const BankAccount& account, ReplyCallback<platform::Json> done);
  static void updateAccount(const BankAccount& account, ReplyCallback<platform::Json> done);
  static void updateForMessage(const std::string& groupId, const ReceivableEntry& entry, const std::string& text,
                               const std::string& phone, ReplyCallback<platform::Json> done);
  static void updateAsCollected(const std::string& groupId, const ReceivableEntry& entry, const std::string& remark,
                                ReplyCallback<platform::Json> done);
  static void deleteItem(const std::string& groupId, const std::string& itemId, ReplyCallback<platform::Json> done);
  static void completeGroup(const std::string& groupId, const ReceivableEntries& entries,
                            ReplyCallback<platform::Json> done);
  static void deleteGroup(const std::string& groupId, ReplyCallback<platform::Json> done);
  static void checkMobilePayAcct(ReplyCallback<platform::Json> done);
  static void openMobilePayAcct(const BankAccount& account, ReplyCallback<platform::Json> done);

  // --- phone receiving, text messages, the amount check ---
  static MainApiRequest checkMobilePayAcctRequest();
  static MainApiRequest openMobilePayAcctRequest(const BankAccount& account);
  static MainApiRequest smsTemplateRequest(int64_t amountFen);
  // The message text for an amount, its "#02" marks still in it; an empty, missing or oversized
  // text cannot be read.
  static void querySmsTemplate(int64_t amountFen, ReplyCallback<std::string> done);
  static std::optional<std::string> readSmsContent(const ServerReply& reply);
  // The bank code of a card; a success without data says so ("ReturnDataIsNil").
  static Reply<std::string> readBankCodeOfCard(const ServerReply& reply);
  static constexpr size_t kMaxSmsContentBytes = 4000;
  static MainApiRequest amountCheckRequest(int64_t amountFen);
  // The day's amount check before an item is paid by card, behind the window's spinner: Ok when
  // the amount is within the day's limit, else the server's refusal ("1008": over the limit).
  static void checkAmount(int64_t amountFen, ReplyCallback<Done> done);
  // The commit of an item paid by card, prepared for the pay screen.
  static MainApiRequest itemCommitRequest(const std::string& billno, const std::string& srcsid, int64_t amountFen,
                                          const ReceivableEntry& entry, const std::string& orderId);

  // --- the remark form ---
  static constexpr platform::Duration kSuggestionTimeout = std::chrono::seconds(10);
  static MainApiRequest suggestionRequest(const std::string& suggestion);
  static void postSuggestion(const std::string& suggestion, ReplyCallback<Done> done);

  // --- scanned service codes ---
  static MainApiRequest verifyRequest(const std::string& escapedData, const std::string& sign,
                                      const std::string& version);
  static void verifyTowcode(const std::string& escapedData, const std::string& sign, const std::string& version,
                            ReplyCallback<platform::Json> done);
  static MainApiRequest billPictureRequest(const std::string& data, const std::string& sign);
  // A scanned bill's picture, behind the window's spinner: the reply's body is the picture itself
  // (no envelope), handed on as it came; a reply without a body is none.
  static void billPicture(const std::string& data, const std::string& sign, ReplyCallback<std::string> done);
  static MainApiRequest billInquiryRequest(const std::string& billno, const std::string& amountYuan);
  // The scanned bill's inquiry behind the spinner; a reply without a serial number or whole fen
  // of price cannot be judged.
  static void queryBill(const std::string& billno, const std::string& amountYuan, ReplyCallback<ScannedBill> done);
  static MainApiRequest billCommitRequest(const std::string& srcsid, const std::string& billno,
                                          const std::string& amountYuan);

 private:
  static void send(const MainApiRequest& request, ReplyCallback<platform::Json> done);
};

}  // namespace nvx
