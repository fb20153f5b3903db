#!/usr/bin/env python3
"""Proves that the commit table can fail: every listed change of a commit builder fails a test.

Each builder is a source file that builds what a payment sends, with the changes it knows: the
amount swapped for the price (amount + fee), a payee field dropped or blanked, an amount limit's
bound moved by one fen. For each change the tool edits the source, rebuilds the builder's library
and the test programs that guard it in a build folder of its own (build/mutate: build/default is
never touched), runs those tests and puts the source back byte for byte. A change whose tests still
pass has survived. The tool prints the count per builder and fails when a change survived, when a
change's text is no longer found exactly once where the list says (the list is out of step with
the code), when a change does not compile, or when the tree as it stands does not pass its tests.

Usage: mutate-commits.py [--build-dir DIR] [--only NAME ...] [--list] [--jobs N]

The tests this runs are the commit table's rows (commits/) and the forms' own tests, one program at
a time; a change costs one library build and a link, one to two minutes on a busy machine.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))



def table(busid, suite="CommitTable"):
    """The row of the commit table (commits/CommitTableTest.cpp, or the suite of another row shape
    in commits/) that pays this business."""
    return ("commits/commit_table_tests", f"EveryCommit/{suite}.*/{busid}_*")


def change(kind, anchor, old, new, tests, include=None):
    """A change of a builder's source: within the function that starts at `anchor` (up to the next
    line that is a lone "}"), the one occurrence of `old` becomes `new`. `include` is a header the
    new text needs; `tests` are the (program, gtest filter) pairs of which one must fail."""
    return {"kind": kind, "anchor": anchor, "old": old, "new": new, "tests": tests, "include": include}


PRICE = "nvx::PayMoney::yuanFromFen(bill.priceFen)"
PAY_MONEY = "pay/PayMoney.h"
QR_FORM = ("collect/collect_tests", "QRCardPayTest.*")
RECEIPT_FORM_TESTS = ("collect/collect_tests", "OwnCardReceiptTest.*")
PHONE_REMIT_FORM = ("transfer/transfer_tests", "PhoneNumberRemittanceTest.*")


def bill_form(busid, form, payee_fields, amount="payMoneys()", fee_shown=False):
    """A bills form whose order is built in its paymentOrder: the amount as typed, the bill's query
    number and the payee fields (name, expression) as the user gave them; with `fee_shown`, the pay
    screen's fee row, the bill's fee."""
    anchor = f"{form}::paymentOrder"
    row = [table(busid)]
    changes = [change("amount -> price", anchor, f'.field("amount", {amount})', f'.field("amount", {PRICE})', row,
                      include=PAY_MONEY),
               change("srcsid dropped", anchor, '.field("srcsid", bill.sid)', "", row)]
    for name, value in payee_fields:
        changes.append(change(f"{name} blanked", anchor, f'.field("{name}", {value})', f'.field("{name}", "")', row))
    if fee_shown:
        changes.append(change("fee shown one fen higher", anchor, 'localized("Fee"), bill.feeFen.value_or(0))',
                              'localized("Fee"), bill.feeFen.value_or(0) + 1)', row))
    return ("bills", f"bills/{form}.cpp", changes)


GAME_CARD = "GameCardRechargeViewController::paymentOrder"
MOBILE_RECHARGE = "RechargeMoneyAmountViewController::initPayViewControllerWithClass"
UTILITY = "UtilityOperations::commitRequest"

REMIT = "TransferOperations::phoneRemitCommitRequest"
TRANSFER = "TransferOperations::remitCommitRequest"
OWN_CARD = "OwnCardOperations::commitRequest"
PHONE_FORM = "PhoneNumberRemittanceViewController::formChecks"
PHONE_ORDER = "PhoneNumberRemittanceViewController::paymentOrder"
TRANSFER_ORDER = "VeriftBillViewController::paymentOrder"
TRANSFER_PAGE = "VeriftBillViewController::viewDidLoad"
TRANSFER_PAGE_TESTS = ("transfer/transfer_tests", "VeriftBillViewControllerTest.*")
POINTS_INQUIRY = "SwipeVariantOperations::pointsInquiry"
POINTS_COMMIT = "SwipeVariantOperations::pointsCommit"
POINTS_ROW = table("17E", suite="PointsCommitTable")
INSURANCE = "InsuranceOperations::commitRequest"

REPAY = "RepayCommitTable"
SWIPE_REPAY = "RepayOperations::swipeRepayCommit"
NO_CARD_REPAY = "RepayOperations::repayCommitTransaction"
REPAY_FORM = "CCRepayInputViewController::paymentOrder"
CALLING_REPAY_FORM = "CreditCardRepaymentViewController::paymentOrder"
CURRENT_PERIOD = "InstalmentOperations::currentPeriodCommit"
REST = "InstalmentOperations::restCommit"
LOAN = "LoanOperations::commitRequest"
LOAN_FORM = "RepayloanViewController::paymentOrder"
LOAN_CHECKS = "RepayloanViewController::formChecks"
LOAN_FORM_TESTS = ("repay/repay_tests", "LoanScreensTest.*:LoanInquiryTest.*")

COLLECT_ITEM = "CollectOperations::itemCommitRequest"
COLLECT_ORDER = "ReceivableGroupViewController::paymentOrder"
COLLECT_START = "ReceivableInfoViewController::begin"
COLLECT_FORM = ("collect/collect_tests", "ReceivableInfoViewControllerTest.*")
TO_WALLET = "WalletOperations::transferCommit"
TO_CARD = "WalletOperations::withdrawalCommit"
TO_WALLET_PAGE = "ToWalletDetailViewController::nextStep"
TO_WALLET_ROWS = "ToWalletDetailViewController::detailRows"
TO_CARD_PAGE = "ToCardDetailViewController::nextStep"
TO_WALLET_FORM = ("wallet/wallet_tests", "WalletTransferTest.*")
TO_CARD_FORM = ("wallet/wallet_tests", "WithdrawalTest.*")


def wallet_table(busid):
    return table(busid, "WalletCommitTable")


LOTTERY_PAYMENT = "LotteryPayment LotteryOrderSummary::payment"
LOTTERY_ORDER = "LotteryBetOrder BetListController::buyData"
LOTTERY_PAY_SCREEN = "PaymentOrder NVXMultPayViewController::lotteryOrder"
LOTTERY_ROW = table("17K", "LotteryCommitTable")


MULTI_PAY_ROW = table("M20013", "MultiPayCommitTable")
MALL_COMMIT = "MainApiRequest MallOperations::billCommit"
MALL_PAGE = "void NeedSmsViewController::handOff"
MOVIE_SEATS_COMMIT = "MainApiRequest MovieOperations::billCommit"
MOVIE_SEATS_ORDER = "PaymentOrder SelectSeatViewController::paymentOrder"
MOVIE_MERCHANT_COMMIT = "MainApiRequest MovieOperations::merchantCommit"
MOVIE_MERCHANT_ORDER = "PaymentOrder MovieInfoViewController::paymentOrder"
CHECKOUT_COMMIT = "MainApiRequest AppSchedullerOperations::commitRequest"
CHECKOUT_ORDER = "CheckoutPayScreen::open"


def blanked(anchor, fields, tests):
    """Each field (name, expression) of the builder that starts at `anchor` sent blank."""
    return [change(f"{name} blanked", anchor, f'.field("{name}", {value})', f'.field("{name}", "")', tests)
            for name, value in fields]

# name -> (library target, source file, changes)
BUILDERS = {
    "bill number (M20013)": bill_form("M20013", "BillNumberRemittanceVeiwController",
                                           [("billno", "paymentNumber()"), ("mobileno", "phoneNumber()")]),
    "trade number (M20010)": bill_form("M20010", "TaobaoPaymentViewController", [("billno", "paymentNumber()")],
                                       fee_shown=True),
    "recharge code (M20011)": bill_form("M20011", "ZhiFubaoRechargeViewController", [("mobileno", "phone()")],
                                        amount="money()", fee_shown=True),
    "tenpay account (M20012)": bill_form("M20012", "CaiFutongRechargeViewController",
                                              [("billno", "paymentNumber()")], fee_shown=True),
    "donation (M20016)": bill_form("M20016", "PublicDonationViewController", [("billno", "donationProjectId()")],
                                   amount="donationMoneys()"),
    "direct charge (M20014)": bill_form("M20014", "AccountDirectChargeViewController",
                                             [("billno", "paymentNumber()")]),
    # The game card's and the mobile recharge's commits name no amount: the server prices the
    # inquiry's serial number or the denomination's code, so the amount they can get wrong is the
    # one the pay screen shows.
    "game card (M20015)": ("bills", "bills/GameCardRechargeViewController.cpp", [
        change("amount shown one fen lower", GAME_CARD, '"PaymentAmount"), bill.priceFen)',
               '"PaymentAmount"), bill.priceFen - 1)', [table("M20015")]),
        change("srcsid dropped", GAME_CARD, '.field("srcsid", bill.sid)', "", [table("M20015")]),
        change("billno blanked", GAME_CARD, '.field("billno", rechargeCardCode())', '.field("billno", "")',
               [table("M20015")]),
        change("mobileno blanked", GAME_CARD, '.field("mobileno", phoneNumber())', '.field("mobileno", "")',
               [table("M20015")]),
    ]),
    "mobile recharge (M20020)": ("bills", "bills/RechargeMoneyAmountViewController.cpp", [
        change("card amount shown one fen higher", MOBILE_RECHARGE, '"PayCardAmount"), *fen, true)',
               '"PayCardAmount"), *fen + 1, true)', [table("M20020")]),
        change("mobileno blanked", MOBILE_RECHARGE, '.field("mobileno", phone_)', '.field("mobileno", "")',
               [table("M20020")]),
        change("mobileno2 blanked", MOBILE_RECHARGE, '.field("mobileno2", phone_)', '.field("mobileno2", "")',
               [table("M20020")]),
        change("chgtype blanked", MOBILE_RECHARGE, '.field("chgtype", *cardInfo_->cardCode)', '.field("chgtype", "")',
               [table("M20020")]),
    ]),
    "utility bill (M80003, M80004)": ("bills", "bills/UtilityOperations.cpp", [
        change("amount blanked", UTILITY, 'request.field("amount", amountText)', 'request.field("amount", "")',
               [table("M80004"), table("M80003")]),
        change("billno blanked", UTILITY, 'request.field("billno", formText(form, "billno").value_or(""))',
               'request.field("billno", "")', [table("M80004"), table("M80003")]),
        change("subbusid blanked", UTILITY, 'request.field("subbusid", formText(form, "subbusid").value_or(""))',
               'request.field("subbusid", "")', [table("M80004"), table("M80003")]),
        change("srcsid blanked", UTILITY, 'std::optional(formText(form, "sid").value_or(""))',
               "std::optional(std::string())", [table("M80003")]),
    ]),
    "utility bill shown (M80003, M80004)": ("bills", "bills/UtilityHandOver.cpp", [
        change("amount shown one fen higher", "UtilityHandOver::order", '"PSPayAmount"), payFen)',
               '"PSPayAmount"), payFen + 1)', [table("M80004"), table("M80003")]),
        change("bill shown one fen higher", "UtilityHandOver::order", '"ArrearsAmount"), *priceFen)',
               '"ArrearsAmount"), *priceFen + 1)', [table("M80003")]),
    ]),
    "transfer (M80001)": ("transfer", "transfer/TransferOperations.cpp", [
        change("amount -> price", TRANSFER, '.field("amount", PayMoney::yuanFromFen(order.amountFen))',
               '.field("amount", PayMoney::yuanFromFen(bill.priceFen))', [table("M80001")]),
        change("billno blanked", TRANSFER, '.field("billno", bill.data.billno().value_or(""))', '.field("billno", "")',
               [table("M80001")]),
        change("srcsid dropped", TRANSFER, '.field("srcsid", bill.sid)', "", [table("M80001")]),
        change("fee blanked", TRANSFER, '.field("fee", PayMoney::yuanFromFen(bill.feeFen))', '.field("fee", "")',
               [table("M80001")]),
        # The form works out a fee by the rule it lists; the server's bill charges its own.
        change("fee -> the form's", TRANSFER, '.field("fee", PayMoney::yuanFromFen(bill.feeFen))',
               '.field("fee", PayMoney::yuanFromFen(order.feeFen))', [table("M80001")]),
    ]),
    "transfer shown (M80001)": ("transfer", "transfer/VeriftBillViewController.cpp", [
        change("fee shown one fen higher", TRANSFER_ORDER, 'localized("Fee"), bill.feeFen)',
               'localized("Fee"), bill.feeFen + 1)', [table("M80001")]),
        change("fee shown as the form's", TRANSFER_ORDER, 'localized("Fee"), bill.feeFen)',
               'localized("Fee"), initInfo_.feeFen)', [table("M80001")]),
        change("amount shown one fen higher", TRANSFER_ORDER, 'localized("TransferAmount"), initInfo_.amountFen)',
               'localized("TransferAmount"), initInfo_.amountFen + 1)', [table("M80001")]),
        change("card amount shown one fen higher", TRANSFER_ORDER, 'localized("PayCardAmount"), bill.priceFen, true)',
               'localized("PayCardAmount"), bill.priceFen + 1, true)', [table("M80001")]),
        # What the user confirms on the page, and the bill that charges otherwise asked for first.
        change("confirmed amount one fen higher", TRANSFER_PAGE, "PayMoney::yuanFromFen(initInfo_.amountFen) + yuan",
               "PayMoney::yuanFromFen(initInfo_.amountFen + 1) + yuan", [TRANSFER_PAGE_TESTS]),
        change("confirmed fee one fen higher", TRANSFER_PAGE, "PayMoney::yuanFromFen(initInfo_.feeFen) + yuan",
               "PayMoney::yuanFromFen(initInfo_.feeFen + 1) + yuan", [TRANSFER_PAGE_TESTS]),
        change("another fee charged unasked", "void VeriftBillViewController::offerBill", "if (!message) return",
               "if (true) return", [table("M80001"), TRANSFER_PAGE_TESTS]),
    ]),
    "the question of another charge": ("pay", "pay/ChargeQuestion.cpp", [
        change("another total charged unasked", "std::optional<std::string> chargeChangedMessage",
               " && billTotalFen == confirmed.totalFen()", "", [TRANSFER_PAGE_TESTS, RECEIPT_FORM_TESTS]),
        change("another fee charged unasked", "std::optional<std::string> chargeChangedMessage",
               "billFeeFen == confirmed.feeFen && ", "", [TRANSFER_PAGE_TESTS, RECEIPT_FORM_TESTS]),
    ]),
    "receipt forms' confirmed charge": ("collect", "collect/OwnCardOperations.cpp", [
        change("confirmed fee dropped", "ConfirmedCharge OwnCardOperations::shownCharge",
               ".feeFen = transfer_money::signedFenOfYuan(feeYuan).value_or(0)", ".feeFen = 0", [RECEIPT_FORM_TESTS]),
    ]),
    "phone-number remittance (19A)": ("transfer", "transfer/TransferOperations.cpp", [
        change("amount -> price", REMIT, '.field("amount", PayMoney::yuanFromFen(amountFen))',
               '.field("amount", PayMoney::yuanFromFen(bill.priceFen))', [table("19A"), PHONE_REMIT_FORM]),
        change("billno without its prefix", REMIT, '.field("billno", kRemitBillPrefix + phoneNumber)',
               '.field("billno", phoneNumber)', [table("19A"), PHONE_REMIT_FORM]),
        change("mobileno blanked", REMIT, '.field("mobileno", phoneNumber)', '.field("mobileno", "")',
               [table("19A"), PHONE_REMIT_FORM]),
        change("srcsid dropped", REMIT, '.field("srcsid", bill.sid)', "", [table("19A"), PHONE_REMIT_FORM]),
    ]),
    "phone-number remittance shown (19A)": ("transfer", "transfer/PhoneNumberRemittanceViewController.cpp", [
        change("fee shown one fen higher", PHONE_ORDER, 'localized("手续费"), bill.feeFen)',
               'localized("手续费"), bill.feeFen + 1)', [table("19A")]),
        change("amount shown one fen higher", PHONE_ORDER, 'localized("汇款金额"), amountFen_)',
               'localized("汇款金额"), amountFen_ + 1)', [table("19A")]),
        change("card amount shown one fen higher", PHONE_ORDER, 'localized("PayCardAmount"), bill.priceFen, true)',
               'localized("PayCardAmount"), bill.priceFen + 1, true)', [table("19A")]),
    ]),
    "phone-number remittance limits": ("transfer", "transfer/PhoneNumberRemittanceViewController.cpp", [
        change("maximum one fen lower", PHONE_FORM, "*fen <= maxFen", "*fen <= maxFen - 1", [PHONE_REMIT_FORM]),
        change("minimum one fen higher", PHONE_FORM, "*fen >= minFen", "*fen >= minFen + 1", [PHONE_REMIT_FORM]),
    ]),
    "wallet recharge (800003)": ("wallet", "wallet/WalletOperations.cpp", [
        change("amount blanked", "WalletOperations::rechargeCommit", '.field("amount", std::move(amountYuan))',
               '.field("amount", "")', [table("800003")]),
        change("billno blanked", "WalletOperations::rechargeCommit", '.field("billno", std::move(billno))',
               '.field("billno", "")', [table("800003")]),
    ]),
    "QR payment to a card (17M)": ("collect", "collect/OwnCardOperations.cpp", [
        change("amount -> price", OWN_CARD, '.field("amount", amountYuan)',
               '.field("amount", PayMoney::yuanFromFen(bill.priceFen))', [table("17M"), QR_FORM]),
        change("billno blanked", OWN_CARD, '.field("billno", bill.data.billno().value_or(""))', '.field("billno", "")',
               [table("17M"), QR_FORM]),
        change("srcsid dropped", OWN_CARD, '.field("srcsid", bill.sid)', "", [table("17M"), QR_FORM]),
        change("fee blanked", OWN_CARD, 'request.field("fee", fee).field("orderId", orderId)',
               'request.field("fee", "").field("orderId", orderId)', [table("17M"), QR_FORM]),
        change("orderId blanked", OWN_CARD, 'request.field("fee", fee).field("orderId", orderId)',
               'request.field("fee", fee).field("orderId", "")', [table("17M"), QR_FORM]),
        change("orderId before fee", OWN_CARD, 'request.field("fee", fee).field("orderId", orderId)',
               'request.field("orderId", orderId).field("fee", fee)', [QR_FORM]),
    ]),
    "QR payment to a card shown (17M)": ("collect", "collect/QRCodeGoPayViewController.cpp", [
        change("fee shown one fen higher", "QRCodeGoPayViewController::paymentOrder", 'localized("Fee"), bill.feeFen)',
               'localized("Fee"), bill.feeFen + 1)', [table("17M")]),
    ]),
    "QR payment to a card limits": ("collect", "collect/QRCodeGoPayViewController.h", [
        change("maximum one fen lower", "class QRCodeGoPayViewController", "kMaxFen = 2000000", "kMaxFen = 1999999",
               [QR_FORM]),
        change("minimum one fen higher", "class QRCodeGoPayViewController", "kMinFen = 100", "kMinFen = 101",
               [QR_FORM]),
    ]),
    "points card (17E)": ("bills", "bills/SwipeVariantOperations.cpp", [
        change("quantity blanked", POINTS_INQUIRY, '.field("amount", form.chargeMoney)', '.field("amount", "")',
               [POINTS_ROW]),
        change("billno blanked", POINTS_INQUIRY, '.field("billno", form.account)', '.field("billno", "")',
               [POINTS_ROW]),
        change("blname blanked", POINTS_INQUIRY, '.field("blname", form.accountName)', '.field("blname", "")',
               [POINTS_ROW]),
        change("mobileno blanked", POINTS_INQUIRY, '.field("mobileno", form.smsPhone)', '.field("mobileno", "")',
               [POINTS_ROW]),
        change("commit without the quantity", POINTS_COMMIT, "request.field(f.key, f.value);",
               'if (f.key != "amount") request.field(f.key, f.value);', [POINTS_ROW]),
        change("commit without the account", POINTS_COMMIT, "request.field(f.key, f.value);",
               'if (f.key != "billno") request.field(f.key, f.value);', [POINTS_ROW]),
        change("commit without the message number", POINTS_COMMIT, "request.field(f.key, f.value);",
               'if (f.key != "mobileno") request.field(f.key, f.value);', [POINTS_ROW]),
    ]),
    "points card confirmation (17E)": ("bills", "bills/TradeDetailViewController.cpp", [
        change("commit of the swiped points", "TradeDetailViewController::commit", "commitPoints(postDatas_,",
               "commitPoints([&] { auto f = postDatas_; for (auto& p : f) if (p.key == \"amount\") "
               "p.value = PayMoney::yuanFromFen(replyPoints(retData_, \"price\")); return f; }(),", [POINTS_ROW]),
        change("quantity shown one hundredth higher", "TradeDetailViewController::viewDidLoad",
               "formatPoints(PayMoney::fenFromYuanText(chargeMoney_).value_or(0))",
               "formatPoints(PayMoney::fenFromYuanText(chargeMoney_).value_or(0) + 1)", [POINTS_ROW]),
        change("service points shown as the quantity", "TradeDetailViewController::viewDidLoad",
               'formatPoints(replyPoints(retData_, "fee"))', 'formatPoints(replyPoints(retData_, "amount"))',
               [POINTS_ROW]),
        change("swiped points shown as the quantity", "TradeDetailViewController::viewDidLoad",
               'formatPoints(replyPoints(retData_, "price"))', 'formatPoints(replyPoints(retData_, "amount"))',
               [POINTS_ROW]),
    ]),
    "insurance (173)": ("bills", "bills/InsuranceOperations.cpp", [
        change("amount blanked", INSURANCE, '.field("amount", text(order.product, "isancePrice"))',
               '.field("amount", "")', [table("173")]),
        change("srcsid dropped", INSURANCE, 'request.field("srcsid", sid)', "request", [table("173")]),
        change("billno blanked", INSURANCE, '.field("billno", text(order.product, "isanceId"))', '.field("billno", "")',
               [table("173")]),
        change("idnumber blanked", INSURANCE, '.field("idnumber", order.identityCard)', '.field("idnumber", "")',
               [table("173")]),
        change("mobileno blanked", INSURANCE, '.field("mobileno", order.phone)', '.field("mobileno", "")',
               [table("173")]),
        change("addpad blanked", INSURANCE, '.field("addpad", order.policyText())', '.field("addpad", "")',
               [table("173")]),
    ]),
    "insurance shown (173)": ("bills", "bills/InsurancePickDateViewController.cpp", [
        change("amount shown one fen higher", "InsurancePickDateViewController::paymentOrder",
               '"Ins_Swipe_Amount"), pay.amountFen, true)', '"Ins_Swipe_Amount"), pay.amountFen + 1, true)',
               [table("173")]),
    ]),
    # The bank's channel charges no fee: its bill's price is its amount, so swapping the amount for
    # the price changes nothing there (the plain transfer's row catches that swap).
    "bank app transfer (17P, 17R)": ("transfer", "transfer/TransferOperations.cpp", [
        change("amount one fen higher", TRANSFER, '.field("amount", PayMoney::yuanFromFen(order.amountFen))',
               '.field("amount", PayMoney::yuanFromFen(order.amountFen + 1))', [table("17P"), table("17R")]),
        change("billno blanked", TRANSFER, '.field("billno", bill.data.billno().value_or(""))', '.field("billno", "")',
               [table("17P"), table("17R")]),
        change("srcsid dropped", TRANSFER, '.field("srcsid", bill.sid)', "", [table("17P"), table("17R")]),
        change("chncode blanked", TRANSFER, 'request.field("chncode", *order.chncode);', 'request.field("chncode", "");',
               [table("17P"), table("17R")]),
        change("fee sent in the partner's channel", TRANSFER, 'request.field("chncode", *order.chncode);',
               'request.field("chncode", *order.chncode).field("fee", PayMoney::yuanFromFen(bill.feeFen));',
               [table("17P"), table("17R")]),
        change("bkcustid -> the user", TRANSFER, 'request.field("bkcustid", order.bkcustid.value_or(userId));',
               'request.field("bkcustid", userId);', [table("17P"), table("17R")]),
        change("bkcustlev dropped", TRANSFER, 'if (order.bkcustlev) request.field("bkcustlev", *order.bkcustlev);', "",
               [table("17P"), table("17R")]),
    ]),
    "bank app hand-off (17P, 17R)": ("transfer", "transfer/CMBTransferViewController.cpp", [
        change("commit code of the plain transfer", "void addPartnerKeys", "order.commitBusid = submitBusid;",
               "order.commitBusid = std::nullopt;", [table("17P"), table("17R")]),
        change("no channel", "void addPartnerKeys", "order.chncode = TransferOperations::kPartnerChannel;",
               "order.chncode = std::nullopt;", [table("17P"), table("17R")]),
        change("bkcustid blanked", "void addPartnerKeys", 'order.bkcustid = body.userID.value_or("");',
               'order.bkcustid = "";', [table("17P"), table("17R")]),
        change("bkcustlev blanked", "void addPartnerKeys", 'order.bkcustlev = body.userType.value_or("");',
               'order.bkcustlev = "";', [table("17P"), table("17R")]),
    ]),
    "bank app receiving account (17R)": ("transfer", "transfer/CMBSwipeTransferViewController.cpp", [
        change("the first account instead of the chosen", "CMBSwipeTransferViewController::selectedBankAccountIndex",
               "bankAccount_ = accounts[at];", "bankAccount_ = accounts[0];", [table("17R")]),
        change("billno of the customer's first account", "CMBSwipeTransferViewController::updatePushDic",
               'order.billno = bankAccount_.value_or("");', 'order.billno = businessBody_.firstAccount().value_or("");',
               [table("17R")]),
    ]),
    # The repayments (commits/RepayCommitTableTest.cpp): a repayment's fee comes after the card is
    # read, an instalment pays what its plan states, a loan echoes the bill the server issued.
    "swiped repayment (M90000)": ("repay", "repay/RepayOperations.cpp", [
        change("amount blanked", SWIPE_REPAY, '.field("amount", amountYuan)', '.field("amount", "")',
               [table("M90000", REPAY)]),
        change("inpan blanked", SWIPE_REPAY, '.field("inpan", cardNo)', '.field("inpan", "")', [table("M90000", REPAY)]),
        change("notice's mobileno blanked", "void addNotice", 'request.field("mobileno", *smsPhone)',
               'request.field("mobileno", "")', [table("M90000", REPAY)]),
    ]),
    "swiped repayment form (M90000)": ("repay", "repay/CCRepayInputViewController.cpp", [
        change("amount shown one fen higher", REPAY_FORM, 'localized("RepaymentAmount"), fen)',
               'localized("RepaymentAmount"), fen + 1)', [table("M90000", REPAY)]),
        change("notice's number dropped", REPAY_FORM, "swipeRepayCommit(account, amount, smsPhone)",
               "swipeRepayCommit(account, amount, std::nullopt)", [table("M90000", REPAY)]),
    ]),
    "calling app's repayment form (M90000)": ("repay", "repay/CreditCardRepaymentViewController.cpp", [
        change("amount shown one fen higher", CALLING_REPAY_FORM, 'localized("RepaymentAmount"), fen)',
               'localized("RepaymentAmount"), fen + 1)', [table("M90000", REPAY)]),
        change("amount sent one fen higher", CALLING_REPAY_FORM, "swipeRepayCommit(card, amount, smsPhone)",
               "swipeRepayCommit(card, PayMoney::yuanFromFen(PayMoney::fenFromYuanText(amount).value_or(0) + 1), "
               "smsPhone)", [table("M90000", REPAY)]),
    ]),
    "no-card repayment (18M)": ("repay", "repay/RepayOperations.cpp", [
        change("amount dropped", NO_CARD_REPAY, '{"inpan", "pan", "amount", "custname", "srcsid", "issms"}',
               '{"inpan", "pan", "custname", "srcsid", "issms"}', [table("18M", REPAY)]),
        change("pan dropped", NO_CARD_REPAY, '{"inpan", "pan", "amount", "custname", "srcsid", "issms"}',
               '{"inpan", "amount", "custname", "srcsid", "issms"}', [table("18M", REPAY)]),
        change("custname dropped", NO_CARD_REPAY, '{"inpan", "pan", "amount", "custname", "srcsid", "issms"}',
               '{"inpan", "pan", "amount", "srcsid", "issms"}', [table("18M", REPAY)]),
    ]),
    "repayment pay screen (18M, M90000)": ("repay", "repay/NVXNoCardPayViewController.cpp", [
        change("amount one fen higher", "NVXNoCardPayViewController::amountYuan", "order_->amountFen : 0",
               "order_->amountFen + 1 : 0", [table("18M", REPAY)]),
        change("swipe's srcsid blanked", "NVXNoCardPayViewController::feeServed", 'order_->commit.field("srcsid", sid)',
               'order_->commit.field("srcsid", "")', [table("M90000", REPAY)]),
        change("signed card's srcsid changed", "NVXNoCardPayViewController::feeServed", "queryFeeSid_ = sid;",
               'queryFeeSid_ = sid + "0";', [table("18M", REPAY)]),
        change("custname blanked", "NVXNoCardPayViewController::submit(bool", '{"custname", cardManager_->custname()}',
               '{"custname", ""}', [table("18M", REPAY)]),
    ]),
    "instalment (16X)": ("repay", "repay/InstalmentOperations.cpp", [
        change("current period's amount blanked", CURRENT_PERIOD, '.field("amount", amountYuan)', '.field("amount", "")',
               [table("16X", REPAY)]),
        change("current period's billno blanked", CURRENT_PERIOD, '.field("billno", cardNo)', '.field("billno", "")',
               [table("16X", REPAY)]),
        change("current period's srcsid blanked", CURRENT_PERIOD,
               '.field("srcsid", platform::json::text(plan, "sid").value_or(""))', '.field("srcsid", "")',
               [table("16X", REPAY)]),
        change("current period's recordid dropped", CURRENT_PERIOD, 'request.field("recordid", *recordid)',
               "(void)recordid", [table("16X", REPAY)]),
        change("rest's amount blanked", REST, '.field("amount", amountYuan)', '.field("amount", "")',
               [table("16X", REPAY)]),
        change("rest's billno blanked", REST, '.field("billno", cardNo)', '.field("billno", "")', [table("16X", REPAY)]),
        change("rest's srcsid blanked", REST, '.field("srcsid", platform::json::text(plan, "sid").value_or(""))',
               '.field("srcsid", "")', [table("16X", REPAY)]),
    ]),
    "instalment current period (16X)": ("repay", "repay/BillChooseViewController.cpp", [
        change("each period's amount paid instead of the due", "BillChooseViewController::payRequest",
               'swipeValueDictionary_["dqamt"]', 'swipeValueDictionary_["mqamt"]', [table("16X", REPAY)]),
        change("amount shown one fen higher", "BillChooseViewController::payRequest",
               '"Pay_For_Now"), (*amounts)[3])', '"Pay_For_Now"), (*amounts)[3] + 1)', [table("16X", REPAY)]),
    ]),
    "instalment rest (16X)": ("repay", "repay/BillBrigeViewControler.cpp", [
        change("amount shown one fen higher", "BillBrigeViewControler::paymentOrder", '"RepaymentAmount"), *fen)',
               '"RepaymentAmount"), *fen + 1)', [table("16X", REPAY)]),
        change("amount sent one fen higher", "BillBrigeViewControler::paymentOrder",
               "PayMoney::yuanFromFen(*fen)", "PayMoney::yuanFromFen(*fen + 1)", [table("16X", REPAY)]),
    ]),
    "loan repayment (169)": ("repay", "repay/LoanOperations.cpp", [
        change("amount -> price", LOAN, '.field("amount", amountYuan)',
               '.field("amount", PayMoney::yuanFromFen(inquiry.priceFen.value_or(0)))', [table("169", REPAY)]),
        change("billno blanked", LOAN, '.field("billno", billno)', '.field("billno", "")', [table("169", REPAY)]),
        change("srcsid dropped", LOAN, '.field("srcsid", inquiry.sid)', "", [table("169", REPAY)]),
        change("itemId blanked", LOAN, '.field("itemId", groupId)', '.field("itemId", "")', [table("169", REPAY)]),
        change("orderId blanked", LOAN, '.field("orderId", inquiry.orderId)', '.field("orderId", "")',
               [table("169", REPAY)]),
    ]),
    "loan repayment shown (169)": ("repay", "repay/LoanRepayViewController.cpp", [
        change("amount shown one fen higher", LOAN_FORM, 'sourceWithLeftValue("还款金额", amountFen)',
               'sourceWithLeftValue("还款金额", amountFen + 1)', [table("169", REPAY)]),
        change("fee shown one fen higher", LOAN_FORM, 'sourceWithLeftValue("手续费", *inquiry.feeFen)',
               'sourceWithLeftValue("手续费", *inquiry.feeFen + 1)', [table("169", REPAY)]),
        change("price shown one fen higher", LOAN_FORM, '"刷卡金额", *inquiry.priceFen, true)',
               '"刷卡金额", *inquiry.priceFen + 1, true)', [table("169", REPAY)]),
    ]),
    "loan repayment limits": ("repay", "repay/LoanRepayViewController.cpp", [
        change("minimum one fen higher", LOAN_CHECKS, "*amountFen() > minFen()", "*amountFen() > minFen() + 1",
               [LOAN_FORM_TESTS]),
        change("minimum accepted", LOAN_CHECKS, "*amountFen() > minFen()", "*amountFen() >= minFen()",
               [LOAN_FORM_TESTS]),
        change("maximum one fen lower", LOAN_CHECKS, "*amountFen() <= maxFen()", "*amountFen() <= maxFen() - 1",
               [LOAN_FORM_TESTS]),
        change("maximum one fen higher", LOAN_CHECKS, "*amountFen() <= maxFen()", "*amountFen() <= maxFen() + 1",
               [LOAN_FORM_TESTS]),
    ]),
    "loan repayment default limits": ("repay", "repay/LoanModels.h", [
        change("default minimum one fen higher", "namespace loan", "kDefaultMinFen = 100", "kDefaultMinFen = 101",
               [LOAN_FORM_TESTS]),
        change("default maximum one fen lower", "namespace loan", "kDefaultMaxFen = 2'000'000",
               "kDefaultMaxFen = 1'999'999", [LOAN_FORM_TESTS]),
    ]),
    "collection item (M80002)": ("collect", "collect/CollectOperations.cpp", [
        change("amount one fen higher", COLLECT_ITEM, "PayMoney::yuanFromFen(amountFen, 6)",
               "PayMoney::yuanFromFen(amountFen + 1, 6)", [table("M80002")]),
        change("billno blanked", COLLECT_ITEM, '.field("billno", billno)', '.field("billno", "")', [table("M80002")]),
        change("srcsid dropped", COLLECT_ITEM, '.field("srcsid", srcsid)', "", [table("M80002")]),
        change("itemId blanked", COLLECT_ITEM, '.field("itemId", entry.itemId)', '.field("itemId", "")',
               [table("M80002")]),
        change("orderId blanked", COLLECT_ITEM, '.field("orderId", orderId)', '.field("orderId", "")',
               [table("M80002")]),
        change("savMark always 0", COLLECT_ITEM, '? "0" : "1"', '? "0" : "0"', [table("M80002")]),
    ]),
    "collection item shown (M80002)": ("collect", "collect/ReceivableViewController.cpp", [
        change("amount -> price", COLLECT_ORDER, "bill.sid, currentEntry_->amountFen", "bill.sid, bill.priceFen",
               [table("M80002")]),
        change("amount shown one fen higher", COLLECT_ORDER, 'groupText("MoneysOfReceivable"), currentEntry_->amountFen)',
               'groupText("MoneysOfReceivable"), currentEntry_->amountFen + 1)', [table("M80002")]),
        change("card amount shown one fen lower", COLLECT_ORDER, 'groupText("PayCardAmount"), bill.priceFen, true)',
               'groupText("PayCardAmount"), bill.priceFen - 1, true)', [table("M80002")]),
        change("fee shown one fen higher", COLLECT_ORDER, 'groupText("Fee"), bill.feeFen)',
               'groupText("Fee"), bill.feeFen + 1)', [table("M80002")]),
        change("receipt shows the price", COLLECT_ORDER,
               '{"K_TRANSACTION_AMOUNT", PayMoney::yuanFromFen(currentEntry_->amountFen, 6)}',
               '{"K_TRANSACTION_AMOUNT", PayMoney::yuanFromFen(bill.priceFen, 6)}', [table("M80002")]),
    ]),
    "collection limits": ("collect", "collect/ReceivableInfoViewController.cpp", [
        change("maximum one fen higher", COLLECT_START, "totalFen > maxFen * payers", "totalFen > maxFen * payers + 1",
               [COLLECT_FORM]),
        change("maximum one fen lower", COLLECT_START, "totalFen > maxFen * payers", "totalFen > maxFen * payers - 1",
               [COLLECT_FORM]),
        change("minimum one fen higher", COLLECT_START, "shareFen <= minFen", "shareFen <= minFen + 1", [COLLECT_FORM]),
        change("minimum one fen lower", COLLECT_START, "shareFen <= minFen", "shareFen <= minFen - 1", [COLLECT_FORM]),
    ]),
    "wallet transfer (800004)": ("wallet", "wallet/WalletOperations.cpp", [
        change(f"{name} blanked", TO_WALLET, f'.field("{name}", value("{name}"))', f'.field("{name}", "")',
               [wallet_table("800004")])
        for name in ("billno", "pan", "amount", "mobileno", "iacctname", "notesdesc")
    ]),
    "wallet transfer confirmed (800004)": ("wallet", "wallet/ToWalletDetailViewController.cpp", [
        change("amount one fen higher", TO_WALLET_PAGE, "transferamounts::yuan(*fen)", "transferamounts::yuan(*fen + 1)",
               [wallet_table("800004")]),
        change("billno the payer's wallet", TO_WALLET_PAGE, '{{"billno", value("pan")}',
               '{{"billno", winfo_ ? winfo_->pan : std::string()}', [wallet_table("800004")]),
        change("pan blanked", TO_WALLET_PAGE, '{"pan", winfo_ ? winfo_->pan : std::string()}', '{"pan", ""}',
               [wallet_table("800004")]),
    ] + [
        change(f"{name} blanked", TO_WALLET_PAGE, f'{{"{name}", value("{key}")}}', f'{{"{name}", ""}}',
               [wallet_table("800004")])
        for name, key in (("notesdesc", "tip"), ("mobileno", "mobileno"), ("issms", "issms"), ("iacctname", "realname"))
    ] + [
        # The page shows other than it sends: a payee field shown blank, the amount one fen higher.
        change(f"{what} shown blank", TO_WALLET_ROWS, f'localized("{label}"), value("{key}")', f'localized("{label}"), ""',
               [wallet_table("800004")])
        for what, label, key in (("payee", "收款人:", "mobileno"), ("name", "收款人姓名:", "realname"),
                                 ("note", "备注", "tip"), ("text-message number", "短信通知号码:", "mobileno"))
    ] + [
        change("amount shown one fen higher", TO_WALLET_ROWS, 'localized("转账金额:"), value("amount")',
               'localized("转账金额:"), transferamounts::yuan(*transferamounts::typedFen(value("amount")) + 1)',
               [wallet_table("800004")]),
    ]),
    "wallet transfer limits": ("wallet", "wallet/TransferToWalletView.cpp", [
        change("minimum one fen higher", "TransferToWalletView::firstRefusal", "*fen < 100", "*fen < 101",
               [TO_WALLET_FORM]),
        change("minimum one fen lower", "TransferToWalletView::firstRefusal", "*fen < 100", "*fen < 99",
               [TO_WALLET_FORM]),
        change("maximum one fen lower", "TransferToWalletView::firstRefusal", "*fen > transferamounts::maxFen(maxArray_)",
               "*fen > transferamounts::maxFen(maxArray_) - 1", [TO_WALLET_FORM]),
        change("maximum one fen higher", "TransferToWalletView::firstRefusal", "*fen > transferamounts::maxFen(maxArray_)",
               "*fen > transferamounts::maxFen(maxArray_) + 1", [TO_WALLET_FORM]),
    ]),
    "wallet withdrawal (800005)": ("wallet", "wallet/WalletOperations.cpp", [
        change("billno dropped", TO_CARD, '{"billno", "blname",', '{"blname",', [wallet_table("800005")]),
        change("blname dropped", TO_CARD, '"billno", "blname", "ebkcode"', '"billno", "ebkcode"', [wallet_table("800005")]),
        change("amount dropped", TO_CARD, '"tranType", "amount"}', '"tranType"}', [wallet_table("800005")]),
        change("fee dropped", TO_CARD, '"issms", "fee", "srcsid"', '"issms", "srcsid"', [wallet_table("800005")]),
        change("srcsid dropped", TO_CARD, '"fee", "srcsid", "orderId"', '"fee", "orderId"', [wallet_table("800005")]),
        change("orderId dropped", TO_CARD, '"srcsid", "orderId"}', '"srcsid"}', [wallet_table("800005")]),
        change("pan blanked", TO_CARD, '.field("pan", valueIn(info, "pan"))', '.field("pan", "")',
               [wallet_table("800005")]),
    ]),
    "wallet withdrawal confirmed (800005)": ("wallet", "wallet/ToCardDetailViewController.cpp", [
        change("amount one fen higher", TO_CARD_PAGE, "transferamounts::yuan(*fen)", "transferamounts::yuan(*fen + 1)",
               [wallet_table("800005")]),
        change("fee blanked", TO_CARD_PAGE, '{"fee", feeEntity_.fee}', '{"fee", ""}', [wallet_table("800005")]),
        change("srcsid blanked", TO_CARD_PAGE, '{"srcsid", feeEntity_.sid}', '{"srcsid", ""}', [wallet_table("800005")]),
        change("orderId blanked", TO_CARD_PAGE, '{"orderId", feeEntity_.orderId}', '{"orderId", ""}',
               [wallet_table("800005")]),
        change("billno blanked", TO_CARD_PAGE, '{"billno", card.cardNo}', '{"billno", ""}', [wallet_table("800005")]),
        change("result shows the amount plus one fen", TO_CARD_PAGE, '{"amount", self->userDic_.amount}',
               '{"amount", transferamounts::yuan(*transferamounts::typedFen(self->userDic_.amount) + 1)}',
               [wallet_table("800005")]),
    ]),
    "wallet withdrawal limits": ("wallet", "wallet/TransferToCardView.cpp", [
        change("minimum one fen higher", "TransferToCardView::firstRefusal", "*fen < 100", "*fen < 101", [TO_CARD_FORM]),
        change("minimum one fen lower", "TransferToCardView::firstRefusal", "*fen < 100", "*fen < 99", [TO_CARD_FORM]),
        change("maximum one fen lower", "TransferToCardView::firstRefusal", "*fen > transferamounts::maxFen(maxArray_)",
               "*fen > transferamounts::maxFen(maxArray_) - 1", [TO_CARD_FORM]),
        change("maximum one fen higher", "TransferToCardView::firstRefusal", "*fen > transferamounts::maxFen(maxArray_)",
               "*fen > transferamounts::maxFen(maxArray_) + 1", [TO_CARD_FORM]),
    ]),
    "lottery payment (17K)": ("lottery_core", "lottery/core/LotteryPayOrder.cpp", [
        change("amount one fen higher", LOTTERY_PAYMENT, "out.amountFen = totalYuan * 100;",
               "out.amountFen = totalYuan * 100 + 1;", [LOTTERY_ROW]),
        change("period shown blank", LOTTERY_PAYMENT, 'out.rows.emplace_back("期次", issue);',
               'out.rows.emplace_back("期次", "");', [LOTTERY_ROW]),
        change("multiple shown blank", LOTTERY_PAYMENT, 'out.rows.emplace_back("倍投数", multiple);',
               'out.rows.emplace_back("倍投数", "");', [LOTTERY_ROW]),
    ]),
    "lottery bet order (17K)": ("lottery_core", "lottery/core/BetListController.cpp", [
        change("amount to pay one yuan higher", "LotteryOrderSummary BetListController::makeBetDic",
               "summary.totalYuan = totalYuan().value_or(0);", "summary.totalYuan = totalYuan().value_or(0) + 1;",
               [LOTTERY_ROW]),
        change("order's total one yuan higher", LOTTERY_ORDER, "order.totalYuan = totalYuan().value_or(0);",
               "order.totalYuan = totalYuan().value_or(0) + 1;", [LOTTERY_ROW]),
        change("multiple blanked", LOTTERY_ORDER, "order.multiple = bei_Str_;", 'order.multiple = "";', [LOTTERY_ROW]),
        change("period blanked", LOTTERY_ORDER, "order.period = currentPeriod().value_or(std::string());",
               "order.period = std::string();", [LOTTERY_ROW]),
        change("payment dropped", LOTTERY_ORDER, "if (dicFromNotecaseView_) order.payment = *dicFromNotecaseView_;", "",
               [LOTTERY_ROW]),
    ]),
    # The multi-pay screen pays the amount its summary shows (the order's amountFen is not read on
    # this road), so the amount row is the one to change.
    "lottery wallet payment (17K)": ("pay", "pay/NVXMultPayViewController.cpp", [
        change("amount shown one fen higher", LOTTERY_PAY_SCREEN,
               'Row::sourceWithLeftValue(Strings::localized("PayCardAmount"), fen)',
               'Row::sourceWithLeftValue(Strings::localized("PayCardAmount"), fen + 1)', [LOTTERY_ROW]),
        change("busid blanked", LOTTERY_PAY_SCREEN, "commit.busid(lottery.busid)", 'commit.busid("")', [LOTTERY_ROW]),
        change("wallet amount one fen higher", "NVXMultPayViewController::adaptPayRequest",
               'fields.push_back({"amount", PayMoney::yuanFromFen(payAmount_)});',
               'fields.push_back({"amount", PayMoney::yuanFromFen(payAmount_ + 1)});', [LOTTERY_ROW]),
    ]),
    # The bills behind an inquiry (commits/MultiPayCommitTableTest.cpp): the commit carries the
    # bill's amount and the pay screen shows what the card pays, the bill plus the server's fee
    # (the mall's); the movie tickets' and the merchants' inquiries answer no fee, so their amount
    # is moved by one fen where the mall's is swapped for the price.
    "mall bill (M20013)": ("mall", "mall/MallOperations.cpp", blanked(
        MALL_COMMIT, [("srcsid", "srcsid"), ("billno", "billno"), ("amount", "amountYuan")], [MULTI_PAY_ROW])),
    "mall bill shown (M20013)": ("mall", "mall/NeedSmsViewController.cpp", [
        change("amount -> price", MALL_PAGE, "billCommit(bill.sid, realBillNo_, amountText())",
               "billCommit(bill.sid, realBillNo_, total)", [MULTI_PAY_ROW]),
        change("fee left out of the price", MALL_PAGE, "const int64_t totalFen = *amount + bill.feeFen;",
               "const int64_t totalFen = *amount;", [MULTI_PAY_ROW]),
        change("price shown one fen higher", MALL_PAGE, 'sourceWithLeftValue("付款金额", totalFen, true)',
               'sourceWithLeftValue("付款金额", totalFen + 1, true)', [MULTI_PAY_ROW]),
        change("receipt shows the bill without its fee", MALL_PAGE, '{"K_TRANSACTION_AMOUNT", total}',
               '{"K_TRANSACTION_AMOUNT", amountText()}', [MULTI_PAY_ROW]),
    ]),
    "movie seats (M20013)": ("movie", "movie/MovieOperations.cpp", blanked(
        MOVIE_SEATS_COMMIT, [("srcsid", "srcsid"), ("billno", "billno"), ("amount", "amountYuan"),
                             ("mobileno", "ticketMobile"), ("issms", '"1"')], [MULTI_PAY_ROW])),
    "movie seats shown (M20013)": ("movie", "movie/SelectSeatViewController.cpp", [
        change("amount one fen higher", MOVIE_SEATS_ORDER, "bill.bill.billno, PayMoney::yuanFromFen(bill.totalFen)",
               "bill.bill.billno, PayMoney::yuanFromFen(bill.totalFen + 1)", [MULTI_PAY_ROW]),
        change("card amount shown one fen higher", MOVIE_SEATS_ORDER, 'localized("PayCardAmount"), priceFen, true)',
               'localized("PayCardAmount"), priceFen + 1, true)', [MULTI_PAY_ROW]),
        change("total shown one fen higher", MOVIE_SEATS_ORDER, 'sourceWithLeftValue("总价", bill.totalFen)',
               'sourceWithLeftValue("总价", bill.totalFen + 1)', [MULTI_PAY_ROW]),
        change("receipt one fen higher", MOVIE_SEATS_ORDER, '{"K_TRANSACTION_AMOUNT", amount}',
               '{"K_TRANSACTION_AMOUNT", PayMoney::yuanFromFen(priceFen + 1)}', [MULTI_PAY_ROW]),
    ]),
    "movie merchant order (M20013)": ("movie", "movie/MovieOperations.cpp", blanked(
        MOVIE_MERCHANT_COMMIT, [("srcsid", "srcsid"), ("billno", "billno"), ("amount", "amountYuan"),
                                ("issms", '"1"')], [MULTI_PAY_ROW])),
    "movie merchant order shown (M20013)": ("movie", "movie/MovieInfoViewController.cpp", [
        change("amount one fen higher", MOVIE_MERCHANT_ORDER, "bill.bill.billno, yuan)",
               "bill.bill.billno, PayMoney::yuanFromFen(fen + 1))", [MULTI_PAY_ROW]),
        change("amount shown one fen higher", "TransactionInfoSource::Rows MovieInfoViewController::rows",
               'localized("Film_Swipe_Amount"), fen.value_or(0), true)',
               'localized("Film_Swipe_Amount"), fen.value_or(0) + 1, true)',
               [MULTI_PAY_ROW]),
        change("receipt one fen higher", MOVIE_MERCHANT_ORDER, '{"amount", yuan}',
               '{"amount", PayMoney::yuanFromFen(fen + 1)}', [MULTI_PAY_ROW]),
    ]),
    "checkout (M20013)": ("pay", "pay/AppSchedullerOperations.cpp", blanked(
        CHECKOUT_COMMIT, [("srcsid", "srcsid"), ("billno", "billno"), ("amount", "amountYuan"), ("issms", '"1"')],
        [MULTI_PAY_ROW]) + [
        change("lpmercd dropped", CHECKOUT_COMMIT, 'if (lpmercd) request.field("lpmercd", *lpmercd);', "",
               [MULTI_PAY_ROW]),
        change("lpmercd sent blank when the order names none", CHECKOUT_COMMIT,
               'if (lpmercd) request.field("lpmercd", *lpmercd);', 'request.field("lpmercd", lpmercd.value_or(""));',
               [MULTI_PAY_ROW]),
    ]),
    "checkout shown (M20013)": ("pay", "pay/CheckoutData.cpp", [
        change("amount one fen higher", CHECKOUT_ORDER, "billno, order.amountYuan(), lpmercd)",
               "billno, PayMoney::yuanFromFen(order.amountFen().value_or(0) + 1), lpmercd)", [MULTI_PAY_ROW]),
        change("amount due shown one fen higher", CHECKOUT_ORDER,
               'localized("AmountDue"), order.amountFen().value_or(0), true)',
               'localized("AmountDue"), order.amountFen().value_or(0) + 1, true)', [MULTI_PAY_ROW]),
        change("receipt one fen higher", CHECKOUT_ORDER, 'summary[transaction_keys::kAmount] = order.amount.value_or("");',
               "summary[transaction_keys::kAmount] = PayMoney::yuanFromFen(order.amountFen().value_or(0) + 1);",
               [MULTI_PAY_ROW]),
        change("merchant's code dropped", CHECKOUT_ORDER, "order.amountYuan(), lpmercd)",
               "order.amountYuan(), std::nullopt)", [MULTI_PAY_ROW]),
    ]),
}


NEW_FINE = "TrafficOperations::newBillCommit"
DECISION = "TrafficOperations::decisionCommit"
FINE_ORDER = "TrafficOperations::orderCommit"
SCANNED_BILL = "CollectOperations::billCommitRequest"
SCANNED_ORDER = "QRCodeBillPayViewController::paymentOrder"
TOP_UP = "LotteryTopUpOperations::commitRequest"
TOP_UP_ORDER = "TicketRechargeViewController::paymentOrder"
NEW_FINE_ORDER = "TVBillCreateViewController::paymentOrder"
DECISION_ORDER = "TVSelfManageViewController::paymentOrder"
FINE_ORDER_SHOWN = "TVOrderDetailViewController::paymentOrder"


def fines_table(busid):
    return table(busid, "FinesCommitTable")


def field_blanked(anchor, name, value, tests, lead="."):
    """The payee field `name` (sent as `value`) sent blank."""
    return change(f"{name} blanked", anchor, f'{lead}field("{name}", {value})', f'{lead}field("{name}", "")', tests)


def shown_higher(what, anchor, row, tests):
    """The summary's row `row` (its text up to the amount, the amount last) one fen higher."""
    label, amount = row
    return change(f"{what} shown one fen higher", anchor, f"{label}, {amount}", f"{label}, {amount} + 1", tests)


FINES_BUILDERS = {
    "fines' new order (M80003)": ("traffic", "traffic/TrafficOperations.cpp", [
        change("amount -> price", NEW_FINE, '.field("amount", PayMoney::yuanFromFen(quote.commitFen(), 6))',
               '.field("amount", PayMoney::yuanFromFen(quote.priceFen, 6))', [fines_table("M80003")]),
        change("srcsid dropped", NEW_FINE, '.field("srcsid", quote.sid)', "", [fines_table("M80003")]),
        field_blanked(NEW_FINE, "billno", "bill.billID", [fines_table("M80003")]),
        field_blanked(NEW_FINE, "custid", "bill.customerID", [fines_table("M80003")]),
        field_blanked(NEW_FINE, "carno", "order.car.plate", [fines_table("M80003")]),
        field_blanked(NEW_FINE, "pztype", "order.car.carType", [fines_table("M80003")]),
        field_blanked(NEW_FINE, "productid", "order.cityID", [fines_table("M80003")]),
        field_blanked(NEW_FINE, "cityid", "order.cityID", [fines_table("M80003")]),
        field_blanked(NEW_FINE, "subbusid", "kBusiness", [fines_table("M80003")]),
    ]),
    "fines' new order shown (M80003)": ("traffic", "traffic/TVBillCreateViewController.cpp", [
        shown_higher("price", NEW_FINE_ORDER, ('localized("TV_Pay_Money")', "bill.quote.priceFen"),
                     [fines_table("M80003")]),
        shown_higher("card amount", NEW_FINE_ORDER, ('localized("PayCardAmount")', "bill.quote.commitFen()"),
                     [fines_table("M80003")]),
    ]),
    "fines' decision (M80003)": ("traffic", "traffic/TrafficOperations.cpp", [
        change("amount -> price", DECISION, '.field("amount", PayMoney::yuanFromFen(quote.commitFen(), 6))',
               '.field("amount", PayMoney::yuanFromFen(quote.priceFen, 6))', [fines_table("M80003")]),
        change("srcsid dropped", DECISION, '.field("srcsid", quote.sid)', "", [fines_table("M80003")]),
        field_blanked(DECISION, "billno", "payment.decisionNumber", [fines_table("M80003")]),
        field_blanked(DECISION, "carno", "plateWithoutProvince(*payment.plate)", [fines_table("M80003")], lead="request."),
        field_blanked(DECISION, "jfdate", "*payment.date", [fines_table("M80003")], lead="request."),
        field_blanked(DECISION, "pztype", "*payment.plateType", [fines_table("M80003")], lead="request."),
        field_blanked(DECISION, "subbusid", "payment.subbusid", [fines_table("M80003")]),
    ]),
    "fines' decision shown (M80003)": ("traffic", "traffic/TVSelfManageViewController.cpp", [
        shown_higher("amount", DECISION_ORDER, ('"付款金额"', "quote.priceFen"), [fines_table("M80003")]),
        shown_higher("card amount", DECISION_ORDER, ('localized("PayCardAmount")', "quote.priceFen"),
                     [fines_table("M80003")]),
    ]),
    "fines' saved order (M80004)": ("traffic", "traffic/TrafficOperations.cpp", [
        change("amount -> price", FINE_ORDER, '.field("amount", order.amount)',
               '.field("amount", PayMoney::yuanFromFen(quote.priceFen, 6))', [fines_table("M80004")]),
        change("srcsid dropped", FINE_ORDER, '.field("srcsid", quote.sid)', "", [fines_table("M80004")]),
        field_blanked(FINE_ORDER, "billno", "order.violateOrderID", [fines_table("M80004")]),
        field_blanked(FINE_ORDER, "custID", "order.custID", [fines_table("M80004")]),
        field_blanked(FINE_ORDER, "cityid", "cityId", [fines_table("M80004")]),
        field_blanked(FINE_ORDER, "productid", "cityId", [fines_table("M80004")]),
        field_blanked(FINE_ORDER, "carno", "order.violations.empty() ? std::string() : order.violations.front().shopSign",
                [fines_table("M80004")]),
    ]),
    "fines' saved order shown (M80004)": ("traffic", "traffic/TVOrderDetailViewController.cpp", [
        shown_higher("amount", FINE_ORDER_SHOWN, ('localized("PaymentAmount")', "amountFen"),
                     [fines_table("M80004")]),
        shown_higher("card amount", FINE_ORDER_SHOWN, ('localized("PayCardAmount")', "amountFen"),
                     [fines_table("M80004")]),
    ]),
    "scanned bill (M20013)": ("collect", "collect/CollectOperations.cpp", [
        field_blanked(SCANNED_BILL, "amount", "amountYuan", [fines_table("M20013")]),
        change("srcsid dropped", SCANNED_BILL, '.field("srcsid", srcsid)', "", [fines_table("M20013")]),
        field_blanked(SCANNED_BILL, "billno", "billno", [fines_table("M20013")]),
        field_blanked(SCANNED_BILL, "issms", '"1"', [fines_table("M20013")]),
    ]),
    "scanned bill shown (M20013)": ("collect", "collect/QRCodeBillPayViewController.cpp", [
        change("amount -> price", SCANNED_ORDER, 'billCommitRequest(bill.sid, field("bn"), amountYuan)',
               'billCommitRequest(bill.sid, field("bn"), PayMoney::yuanFromFen(bill.priceFen))', [fines_table("M20013")]),
        shown_higher("amount", SCANNED_ORDER, ('billText("订单金额")', "amount"), [fines_table("M20013")]),
        shown_higher("card amount", SCANNED_ORDER, ('billText("PayCardAmount")', "bill.priceFen"),
                     [fines_table("M20013")]),
        change("receipt shows the price", SCANNED_ORDER, '{"K_TRANSACTION_AMOUNT", amountYuan}',
               '{"K_TRANSACTION_AMOUNT", PayMoney::yuanFromFen(bill.priceFen)}', [fines_table("M20013")]),
    ]),
    "lottery top-up (M20013)": ("bills", "bills/LotteryTopUpOperations.cpp", [
        field_blanked(TOP_UP, "amount", "amountYuan", [fines_table("M20013")]),
        change("srcsid dropped", TOP_UP, '.field("srcsid", srcsid)', "", [fines_table("M20013")]),
        field_blanked(TOP_UP, "billno", "billNo", [fines_table("M20013")]),
    ]),
    "lottery top-up shown (M20013)": ("bills", "bills/TicketRechargeViewController.cpp", [
        change("amount -> price", TOP_UP_ORDER, "commitRequest(bill.inquiry.sid, bill.billNo, amountYuan)",
               "commitRequest(bill.inquiry.sid, bill.billNo, PayMoney::yuanFromFen(bill.amountFen + feeFen))",
               [fines_table("M20013")]),
        shown_higher("amount", TOP_UP_ORDER, ('"充值金额"', "bill.amountFen"), [fines_table("M20013")]),
        shown_higher("fee", TOP_UP_ORDER, ('"手续费"', "feeFen"), [fines_table("M20013")]),
        change("card amount shown one fen higher", TOP_UP_ORDER, "bill.amountFen + feeFen, true)",
               "bill.amountFen + feeFen + 1, true)", [fines_table("M20013")]),
        change("receipt shows the card amount", TOP_UP_ORDER, '{"K_TRANSACTION_AMOUNT", amountYuan}',
               '{"K_TRANSACTION_AMOUNT", PayMoney::yuanFromFen(bill.amountFen + feeFen)}', [fines_table("M20013")]),
    ]),
}
BUILDERS.update(FINES_BUILDERS)


class ListError(Exception):
    """The list is out of step with the code."""


def mutated(text, c):
    """The source with the change made; ListError when it cannot be made exactly once."""
    at = text.find(c["anchor"])
    if at < 0:
        raise ListError(f"anchor {c['anchor']!r} not found")
    end = text.find("\n}\n", at)
    end = len(text) if end < 0 else end
    region = text[at:end]
    if region.count(c["old"]) != 1:
        raise ListError(f"{c['old']!r} found {region.count(c['old'])} times after {c['anchor']!r}")
    out = text[:at] + region.replace(c["old"], c["new"]) + text[end:]
    if c.get("include"):
        line = f'#include "{c["include"]}"\n'
        if line not in out:
            first = out.find("#include")
            out = out[:first] + line + out[first:] if first >= 0 else line + out
    return out


class Runner:
    """Builds and runs with CMake in a build folder of its own."""

    def __init__(self, root, build_dir, jobs):
        self.root = root
        self.build_dir = build_dir
        self.jobs = jobs

    def configure(self):
        if os.path.exists(os.path.join(self.build_dir, "CMakeCache.txt")):
            return True
        return subprocess.call(["cmake", "--preset", "default", "-B", self.build_dir], cwd=self.root,
                               stdout=subprocess.DEVNULL) == 0

    def build(self, library, tests):
        targets = [library] + sorted({os.path.basename(program) for program, _ in tests})
        result = subprocess.run(["cmake", "--build", self.build_dir, "-j", str(self.jobs), "--target", *targets],
                                cwd=self.root, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return result.returncode == 0, result.stdout[-4000:]

    def passes(self, test):
        program, gtest_filter = test
        try:
            result = subprocess.run([os.path.join(self.build_dir, program), f"--gtest_filter={gtest_filter}"],
                                    cwd=self.root, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900)
        except subprocess.TimeoutExpired:
            return False
        return result.returncode == 0


def run(builders, root, runner, out=sys.stdout):
    """Runs every change of every builder; returns the exit status. `builders` as BUILDERS."""
    def say(text):
        print(text, file=out, flush=True)

    # Every change applies to the tree as it stands before anything is built.
    errors = []
    for name, (_, path, changes) in builders.items():
        with open(os.path.join(root, path), encoding="utf-8") as fh:
            text = fh.read()
        for c in changes:
            try:
                mutated(text, c)
            except ListError as e:
                errors.append(f"{name}: {path}: {c['kind']}: {e}")
    if errors:
        for e in errors:
            say(f"LIST {e}")
        return 2
    if not runner.configure():
        say("could not configure the build folder")
        return 2

    # The unchanged tree passes every test the changes use.
    by_library = {}
    for _, (library, _, changes) in builders.items():
        tests = by_library.setdefault(library, set())
        for c in changes:
            tests.update(c["tests"])
    for library, tests in by_library.items():
        built, log = runner.build(library, tests)
        if not built:
            say(f"the unchanged tree does not build {library}:\n{log}")
            return 2
        for test in sorted(tests):
            if not runner.passes(test):
                say(f"the unchanged tree fails {test[0]} {test[1]}")
                return 2

    survivors = 0
    broken = 0
    counts = []
    interrupted = False
    for name, (library, path, changes) in builders.items():
        full = os.path.join(root, path)
        with open(full, "rb") as fh:
            original = fh.read()
        killed = 0
        try:
            for c in changes:
                started = time.monotonic()
                with open(full, "w", encoding="utf-8") as fh:
                    fh.write(mutated(original.decode("utf-8"), c))
                # The tests one at a time: the first that fails kills the change, and the programs
                # after it need no build.
                verdict = "SURVIVED"
                for test in c["tests"]:
                    built, log = runner.build(library, [test])
                    if not built:
                        verdict = "DOES NOT COMPILE"
                        say(log)
                        break
                    if not runner.passes(test):
                        verdict = f"killed by {os.path.basename(test[0])} {test[1]}"
                        break
                if verdict == "SURVIVED":
                    survivors += 1
                elif verdict == "DOES NOT COMPILE":
                    broken += 1
                else:
                    killed += 1
                say(f"{name}: {c['kind']}: {verdict} ({time.monotonic() - started:.0f} s)")
        except KeyboardInterrupt:
            interrupted = True
        finally:
            with open(full, "wb") as fh:
                fh.write(original)
        counts.append((name, len(changes), killed))
        if interrupted:
            break

    say("")
    for name, total, killed in counts:
        say(f"{name}: {total} mutations, {killed} killed, {total - killed} not killed")
    say(f"survived: {survivors}, did not compile: {broken}")
    if interrupted:
        return 130
    return 1 if survivors or broken else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build", "mutate"))
    parser.add_argument("--only", nargs="*", help="builders whose name contains one of these texts")
    parser.add_argument("--list", action="store_true", help="print the builders and their changes")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    builders = BUILDERS
    if args.only:
        builders = {k: v for k, v in BUILDERS.items() if any(o in k for o in args.only)}
    if args.list:
        for name, (library, path, changes) in builders.items():
            print(f"{name} ({library}, {path})")
            for c in changes:
                print(f"  {c['kind']}")
        return 0
    # A stop from outside restores the source like Ctrl-C does.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    return run(builders, ROOT, Runner(ROOT, os.path.abspath(args.build_dir), args.jobs))


if __name__ == "__main__":
    sys.exit(main())
