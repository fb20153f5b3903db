#!/usr/bin/env python3
"""tools/check-request-census.py on a small tree: a request the client's code sends that no road
sends and no line lists fails it, by name; a listed one passes; a line that is untrue fails."""
import pathlib
import sys
import tempfile

from checktree import Verdicts, run_check, write_tree

CHECK = pathlib.Path(__file__).resolve().parent / "check-request-census.py"

FILES = {
    "standin/mainapi/HomeRoutes.cpp": 'server.addRoute("getPromotion", h);\nserver.addRoute("getNotice/", h);\n'
                                      'server.addRoute("unsent", h);\n',
    "standin/MainApiStandin.cpp": "",
    "standin/mall/CatalogueRoutes.cpp": 'mall.addRoute("payModes", h);\n',
    "standin/MallStandin.cpp": 's.routes["productList"] = h;\n',
    "lottery/core/LotteryCatalogue.h": "static constexpr int kLogin = 1505;\nstatic constexpr int kHall = 1301;\n",
    "lottery/core/LotteryOperations.cpp": "send(LotteryCatalogue::kLogin);\n"
                                          "Bytes Sample::hall() { return seal(LotteryCatalogue::kHall); }\n",
    "home/HomeOperations.cpp": 'MainApiRequest::get("getPromotion", Identity::Plain);\n'
                               'MainApiRequest::get("getNotice/" + id, Identity::Plain);\n'
                               '// MainApiRequest::get("unsent"): a comment sends nothing\n',
    "home/HomeOperationsTest.cpp": 'MainApiRequest::get("unsent", Identity::Plain);\n',
    "mall/MallOperations.cpp": 'mallGet("payModes");\n',
    "home/HomeViewController.h": "class HomeViewController {};\nclass ClosedViewController {};\n",
    "sim/road-requests.txt": "road Home\n  (none) getPromotion\n  HomeViewController lottery:1505\n",
    "sim/explorer-unreached.txt": "ClosedViewController: closed: nothing opens it\n",
}


def run(tree, unwalked):
    (tree / "sim/requests-unwalked.txt").write_text(unwalked, encoding="utf-8")
    return run_check(CHECK, tree)


def main():
    verdicts = Verdicts()
    expect = verdicts.expect

    with tempfile.TemporaryDirectory() as temp:
        tree = pathlib.Path(temp)
        write_tree(tree, FILES)
        expect("a request no road sends, unlisted", run(tree, ""), 1, "getNotice (home/HomeOperations.cpp)",
               "mall:payModes")
        listed = ("getNotice: unwalked: the notices\nmall:payModes: closed ClosedViewController: its pay modes\n"
                  "lottery:1301: unsent Sample::hall: nothing calls it\n")
        expect("each listed", run(tree, listed), 0, "5 requests")
        caller = tree / "lottery/core/Hall.cpp"
        caller.write_text("auto bytes = Sample::hall();\n", encoding="utf-8")
        expect("a function called after all", run(tree, listed), 1, "Sample::hall stands 2 times")
        caller.unlink()
        expect("a line for a request a road sends", run(tree, listed + "getPromotion: own: the tips\n"), 1,
               "getPromotion: road Home sends it")
        expect("a line for a request no code sends", run(tree, listed + "unsent: own: gone\n"), 1,
               "unsent: the client's code sends it no more")
        expect("a screen a user opens called closed",
               run(tree, "getNotice: closed HomeViewController: no\nmall:payModes: own: x\n"), 1,
               "HomeViewController is not closed")
        expect("a reason of no form", run(tree, "getNotice: because\nmall:payModes: own: x\n"), 1,
               "a reason begins")
    return verdicts.exit_code()


if __name__ == "__main__":
    sys.exit(main())
