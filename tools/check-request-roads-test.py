#!/usr/bin/env python3
"""tools/check-request-roads.py on a small tree: each kind of fault it is there for fails it, by
name, and the tree without them passes."""
import pathlib
import sys
import tempfile

from checktree import Verdicts, run_check, write_tree

CHECK = pathlib.Path(__file__).resolve().parent / "check-request-roads.py"

PROMOTION = ('void HomeOperations::getPromotion(Done done) {\n'
             '  MainApiRequest::get("getPromotion", Identity::Plain).expiryOnSender().call<Json>(read, std::move(done));\n'
             '}\n')
OLDER_INQUIRY = ('constexpr const char* kSender = "CheckoutFlow";\n'
                 'void CheckoutFlow::inquiry(Done done) {\n'
                 '  MainApiRequest::postForm("queryTrans", Identity::Plain).expiryOnSender().sentBy(kSender)\n'
                 '      .call<Json>(read, std::move(done));\n}\n')
FILES = {
    "sim/road-requests.txt": "road Home\n  (none) getPromotion\n  HomeViewController getPromotion\n"
                             "  HomeViewController queryTrans\n  PayViewController queryTrans\n"
                             "  HomeViewController getCityList\n  HomeViewController mall:product\n"
                             "  HomeViewController lottery:1505\n",
    "sim/requests-unwalked.txt": "# why\nuploadErrorLog: own: the crash log\n",
    "home/HomeViewController.h": "class HomeViewController {};\nclass PayViewController {};\nclass CheckoutFlow {};\n",
    "home/HomeOperations.cpp": PROMOTION,
    # The city list: its text stands in a helper of the file, the road in the statement that calls it.
    "records/OutletOperations.cpp": 'MainApiRequest cityListRequest() {\n'
                                    '  return MainApiRequest::get("getCityList", Identity::Plain);\n}\n'
                                    'void OutletOperations::getCityList(Done done) {\n'
                                    '  cityListRequest().spinner().expiryOnSender().call<Json>(read, std::move(done));\n}\n',
    "net/NetService.cpp": 'void NetService::upload(Done done) {\n'
                          '  // .expiryOnSender(): a comment states nothing\n'
                          '  auto request = MainApiRequest::postForm("uploadErrorLog", Identity::Plain);\n'
                          '  request.call<Done>(readDone, std::move(done));\n}\n',
    # The bill inquiry, read on both roads at different screens: not held to the code.
    "pay/PayOperations.cpp": 'MainApiRequest PayOperations::inquiry() {\n'
                             '  return MainApiRequest::postForm("queryTrans", Identity::Plain);\n}\n',
    # A flow no stack holds names itself as the sender of its inquiry: held to its own line.
    "pay/CheckoutFlow.cpp": OLDER_INQUIRY,
}
TABLE = ('# roads\n'
         'getPromotion: sync — by "Home screen": "The reply is read with the reply reader"\n'
         'getCityList: sync — by "City pickers": "through the parser"\n'
         'queryTrans: sync — by "Bill road": "read the reply with the parser"\n'
         'HomeViewController queryTrans: async — by "Checkout": "requests are asynchronous"\n'
         'CheckoutFlow queryTrans: sync — by "Older checkout": "read the envelope with the parser"\n'
         'mall:product: mall — by "Mall server interface": "its own handling"\n'
         'lottery:1505: lottery — by "Lottery wire codec": "binary messages"\n'
         'uploadErrorLog: async — by "Crash capture": "It is sent asynchronously"\n')


def run(tree, table):
    (tree / "sim/request-roads.txt").write_text(table, encoding="utf-8")
    return run_check(CHECK, tree)


def main():
    verdicts = Verdicts()
    expect = verdicts.expect

    def line_of(key):
        return next(line for line in TABLE.splitlines() if line.startswith(key + ":"))

    with tempfile.TemporaryDirectory() as temp:
        tree = pathlib.Path(temp)
        write_tree(tree, FILES)
        expect("the tree as it stands", run(tree, TABLE), 0, "6 requests, 8 lines", "1 read on more than one road")
        # The table's own faults.
        expect("a request without a road", run(tree, TABLE.replace(line_of("getPromotion") + "\n", "")), 1,
               "getPromotion: no road")
        expect("a screen without a road", run(tree, TABLE.replace(line_of("queryTrans") + "\n", "")), 1,
               "queryTrans: no road", "at PayViewController")
        expect("a request the census lacks",
               run(tree, TABLE + 'getNotice: sync — by "Message centre": "read with the parser"\n'), 1,
               "getNotice: no road of sim/road-requests.txt sends getNotice")
        expect("a line of no form", run(tree, TABLE + "getPromotion sync\n"), 1, "not \"<key>: <road>")
        expect("a road of none of the five",
               run(tree, TABLE.replace('getPromotion: sync', 'getPromotion: sometimes')), 1,
               'road "sometimes" is none of')
        expect("a key twice", run(tree, TABLE + line_of("getPromotion") + "\n"), 1, "getPromotion has a line already")
        expect("a road that does not fit the request",
               run(tree, TABLE.replace("mall:product: mall", "mall:product: sync")), 1,
               '"sync" is no road of a mall request')
        expect("a screen the client has no class of",
               run(tree, TABLE + 'NoSuchScreen getPromotion: async — by "Home screen": "x"\n'), 1,
               "NoSuchScreen is no class of the client")
        # The code's faults.
        home = tree / "home/HomeOperations.cpp"
        home.write_text(PROMOTION.replace(".expiryOnSender()", ""), encoding="utf-8")
        expect("a sync request built without its road", run(tree, TABLE), 1,
               "HomeOperations::getPromotion: builds getPromotion, whose road is sync")
        home.write_text(PROMOTION.replace(".expiryOnSender()", ".expiryOn(screen)"), encoding="utf-8")
        expect("the road on a screen the caller names", run(tree, TABLE), 0)
        home.write_text(PROMOTION, encoding="utf-8")
        upload = tree / "net/NetService.cpp"
        text = upload.read_text(encoding="utf-8")
        upload.write_text(text.replace("request.call<", "request.expiryOnSender().call<"), encoding="utf-8")
        expect("an async request built with the synchronous road", run(tree, TABLE), 1,
               "NetService::upload: states the synchronous road for uploadErrorLog")
        upload.write_text(text.replace("request.call<", "request.expiryOnSender(choice).call<"), encoding="utf-8")
        expect("a road its caller chooses, on an async request", run(tree, TABLE), 1,
               "states the synchronous road for uploadErrorLog")
        # The caller that reads the envelope itself says so in the builder, and only then.
        own_table = TABLE.replace("uploadErrorLog: async", "uploadErrorLog: own")
        expect("an own-envelope request built without saying so", run(tree, own_table), 1,
               "NetService::upload: builds uploadErrorLog, whose caller reads its envelope itself")
        upload.write_text(text.replace("request.call<", "request.readsEnvelopeItself().call<"), encoding="utf-8")
        expect("an own-envelope request that says so", run(tree, own_table), 0)
        expect("an async request whose caller claims its envelope", run(tree, TABLE), 1,
               "NetService::upload: states that the caller reads the envelope of uploadErrorLog itself")
        upload.write_text(text, encoding="utf-8")
        # A flow that names itself as its request's sender: its line is the road of its requests.
        flow = tree / "pay/CheckoutFlow.cpp"
        expect("a flow's request without the flow's line",
               run(tree, TABLE.replace(line_of("CheckoutFlow queryTrans") + "\n", "")), 1,
               "CheckoutFlow::inquiry: names CheckoutFlow as the sender of queryTrans", 'no line "CheckoutFlow queryTrans"')
        flow.write_text(OLDER_INQUIRY.replace(".expiryOnSender()", ""), encoding="utf-8")
        expect("a flow's sync request built without its road, the request's other lines mixed", run(tree, TABLE), 1,
               "CheckoutFlow::inquiry: builds queryTrans for CheckoutFlow, whose road is sync")
        flow.write_text(OLDER_INQUIRY.replace("kSender)", "kUnknown)"), encoding="utf-8")
        expect("a sender of no readable name", run(tree, TABLE), 1, ".sentBy(kUnknown) names a sender the check cannot read")
        flow.write_text(OLDER_INQUIRY, encoding="utf-8")
        expect("the flow's request as it was", run(tree, TABLE), 0)
        outlets = tree / "records/OutletOperations.cpp"
        text = outlets.read_text(encoding="utf-8")
        outlets.write_text(text.replace(".expiryOnSender()", ""), encoding="utf-8")
        expect("a helper's request sent without its road", run(tree, TABLE), 1,
               "cityListRequest: builds getCityList, whose road is sync")
        # A helper of another file that names no request and states the road for all it builds.
        outlets.write_text('void OutletOperations::getCityList(Done done) {\n'
                           '  Lists::send("getCityList", std::move(done));\n}\n', encoding="utf-8")
        lists = tree / "records/Lists.cpp"
        lists.write_text('void Lists::send(std::string path, Done done) {\n'
                         '  MainApiRequest::get(path, Identity::Plain).expiryOnSender().call<Json>(read, std::move(done));\n}\n',
                         encoding="utf-8")
        expect("a helper that states the road for all it builds", run(tree, TABLE), 0)
        lists.write_text(lists.read_text(encoding="utf-8").replace(".expiryOnSender()", ""), encoding="utf-8")
        expect("a helper that states no road", run(tree, TABLE), 1,
               "OutletOperations::getCityList: builds getCityList, whose road is sync")
    return verdicts.exit_code()


if __name__ == "__main__":
    sys.exit(main())
