#!/usr/bin/env python3
"""tools/check-request-shapes.py on a small tree: each kind of fault it is there for fails it, by
name, and the tree without them passes."""
import pathlib
import sys
import tempfile

from checktree import Verdicts, run_check, write_tree

CHECK = pathlib.Path(__file__).resolve().parent / "check-request-shapes.py"

FILES = {
    "sim/road-requests.txt": "road Home\n  (none) getPromotion\n  HomeViewController queryTrans\n"
                             "  PayViewController queryTrans\n  HomeViewController mall:product\n"
                             "  HomeViewController lottery:1505\n",
    "sim/requests-unwalked.txt": "# why\nuploadErrorLog: own: the crash log\n",
    "home/HomeViewController.h": "class HomeViewController {};\nclass PayViewController {};\n",
}
TABLE = ('# shapes\n'
         'getPromotion: GET getPromotion.json?uid&vercode — by "Home screen": "the request identity"\n'
         'queryTrans: POST queryTrans.json uid vercode busid [mobileno] ... — by "Bills": "fields in this order"\n'
         'HomeViewController queryTrans: POST queryTrans.json billno uid vercode — by "Checkout": "the pairs first"\n'
         'mall:product: GET product?pId&screenSpecs — by "Mall server interface": "GET mall base"\n'
         'lottery:1505: MSG 1505 — by "Lottery wire codec": "the message\'s own fields"\n'
         'uploadErrorLog: unread\n')


def run(tree, table):
    (tree / "standin").mkdir(parents=True, exist_ok=True)
    (tree / "standin/request-shapes.txt").write_text(table, encoding="utf-8")
    return run_check(CHECK, tree)


def main():
    verdicts = Verdicts()
    expect = verdicts.expect

    def line_of(key):
        return next(line for line in TABLE.splitlines() if line.startswith(key + ":"))

    with tempfile.TemporaryDirectory() as temp:
        tree = pathlib.Path(temp)
        write_tree(tree, FILES)
        expect("the tree as it stands", run(tree, TABLE), 0, "5 lines of shapes, 1 not yet read", "uploadErrorLog")
        expect("a request without a line", run(tree, TABLE.replace(line_of("getPromotion") + "\n", "")), 1,
               "getPromotion: no line")
        expect("a screen without a line",
               run(tree, TABLE.replace(line_of("queryTrans") + "\n", "")), 1, "queryTrans: no line", "PayViewController")
        expect("an unwalked request without its method's line",
               run(tree, TABLE.replace("uploadErrorLog: unread\n", "")), 1, "uploadErrorLog: no line")
        expect("a request the census lacks",
               run(tree, TABLE + 'getNotice: GET getNotice.json?uid&vercode — by "Message centre": "x"\n'), 1,
               "getNotice: no request of the census")
        expect("a line of no form", run(tree, TABLE + "getPromotion GET\n"), 1, "not \"<key>: <verb>")
        expect("a line without its rule",
               run(tree, TABLE.replace(' — by "Home screen": "the request identity"', "")), 1, "not \"<key>: <verb>")
        expect("a verb of none", run(tree, TABLE.replace("getPromotion: GET", "getPromotion: FETCH")), 1,
               'verb "FETCH" is none of')
        expect("a key twice", run(tree, TABLE + line_of("getPromotion") + "\n"), 1, "getPromotion has a line already")
        expect("a lottery message sent as HTTP", run(tree, TABLE.replace("lottery:1505: MSG", "lottery:1505: GET")), 1,
               'verb "GET" does not fit')
        expect("an HTTP request as a message", run(tree, TABLE.replace("mall:product: GET", "mall:product: MSG")), 1,
               'verb "MSG" does not fit')
        expect("an address of no form", run(tree, TABLE.replace("getPromotion.json?uid&vercode", "getPromotion.json?uid&&vercode")),
               1, 'address "getPromotion.json?uid&&vercode" is not')
        expect("a field of no form", run(tree, TABLE.replace("[mobileno]", "[mobileno")), 1,
               'field "[mobileno" is not a name')
        expect("a screen the client has no class of",
               run(tree, TABLE + 'NoSuchScreen getPromotion: GET getPromotion.json — by "Home screen": "x"\n'), 1,
               "NoSuchScreen is no class of the client")
        by_business = TABLE.replace(line_of("queryTrans") + "\n",
                                    'queryTrans@M50005: POST queryTrans.json uid vercode busid billno — by "Bills": "x"\n')
        by_business = by_business.replace("HomeViewController queryTrans: POST queryTrans.json billno uid",
                                          "HomeViewController queryTrans@M20013: POST queryTrans.json billno busid uid")
        expect("a transaction's lines by business, one of them a screen's", run(tree, by_business), 0,
               "5 lines of shapes")
        expect("an unread line of a transaction's method",
               run(tree, by_business + "queryTrans: unread\n"), 1,
               "queryTrans: unread, but its businesses are each read")
        expect("a business's line whose request names no busid",
               run(tree, by_business.replace("uid vercode busid billno", "uid vercode billno")), 1,
               'queryTrans@M50005: a business\'s line whose request names no "busid"')
        by_screens = by_business + ('PayViewController queryTrans@M20013: POST queryTrans.json busid uid vercode'
                                    ' — by "QR bill": "x"\n')
        expect("one business in two screens' shapes", run(tree, by_screens), 0, "6 lines of shapes")
        expect("a screen's line of a business twice",
               run(tree, by_screens + by_screens.splitlines()[-1] + "\n"), 1,
               "PayViewController queryTrans@M20013 has a line already")
        expect("a screen's line of a business whose request names no busid",
               run(tree, by_screens.replace("queryTrans.json busid uid", "queryTrans.json uid")), 1,
               'PayViewController queryTrans@M20013: a business\'s line whose request names no "busid"')
        expect("a screen's line of a business at a screen the client has no class of",
               run(tree, by_screens.replace("PayViewController queryTrans@", "NoSuchScreen queryTrans@")), 1,
               "NoSuchScreen is no class of the client")
        expect("a business's line of a request the census lacks",
               run(tree, by_business + 'queryRemitTrans@17L: POST queryRemitTrans.json busid — by "B": "x"\n'), 1,
               "queryRemitTrans@17L: no request of the census")
    return verdicts.exit_code()


if __name__ == "__main__":
    sys.exit(main())
