#!/usr/bin/env python3
"""Records what the stand-ins receive while the bundled simulator scripts run, and compares two
recordings request by request: for a change that must not alter a byte on the wire.

  tools/wire-log.py record OUT_DIR [--sim build/default/sim/nvx-sim] [script names...]
  tools/wire-log.py compare DIR_A DIR_B [--noise DIR_A2]

record runs each script (every sim/scripts/*.txt unless named; pay-bill also with the audio reader
0008) with NVX_STANDIN_WIRE_LOG and keeps one log per run. compare masks the values that change from
run to run (identity, random numbers, times, signatures, the card's encrypted data) and prints the
first difference of each run; it exits non-zero when any run differs. With --noise, DIR_A2 is a
second recording of the same code as DIR_A: every field whose value differs between those two is
masked as well (values drawn afresh at each run that no name above gives away).
"""
import json
import os
import re
import subprocess
import sys
import tempfile

# Field names whose values differ between two runs of one script without any change of the client.
MASKED = re.compile(
    r"^(uid|vercode|termid|psamNo|mobile|userToken|token|mac|MAC|sign|signature|random|rand|randnum|randomNum|"
    r"serial|series|seriesNo|sid|srcsid|orderId|orderNo|time|date|timestamp|timeStamp|transTime|transDate|"
    r"localTime|localDate|pinblock|pinBlock|pin|track|track1|track2|track3|trackData|ksn|encTrack|"
    r"cardData|sessionKey|checkCode|verifyCode|deviceId|imei|imsi|macAddress|rnd|pinkey|newpinkey|password|payPwd|tdtm|"
    r"sResponseXml|.*[Tt]ime|.*[Dd]ate|.*[Rr]andom.*)$")


def runs(names):
    out = []
    for name in names:
        out.append((name, []))
        if name == "pay-bill":
            out.append(("pay-bill-0008", ["--reader", "0008"]))
    return out


def record(out_dir, sim, names):
    os.makedirs(out_dir, exist_ok=True)
    failed = 0
    for name, extra in runs(names):
        script = f"sim/scripts/{name.split('-0008')[0]}.txt"
        log = os.path.abspath(os.path.join(out_dir, name + ".log"))
        if os.path.exists(log):
            os.remove(log)
        env = dict(os.environ, NVX_STANDIN_WIRE_LOG=log)
        with tempfile.TemporaryDirectory() as home:
            env["NVX_HOME"] = home
            r = subprocess.run([sim, "--script", script, *extra], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=900)
        print(f"{name}: exit {r.returncode}, {sum(1 for _ in open(log)) if os.path.exists(log) else 0} requests")
        if r.returncode != 0:
            failed += 1
            sys.stdout.write(r.stdout.decode(errors="replace")[-2000:])
    return failed


# Times written inside values (a statistics record's "2026-12-12 17:00:26", a 14-digit time).
TIMES = re.compile(r"\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}|(?<!\d)\d{14}(?!\d)")


def normalised(path):
    """The run's requests by path, each path's requests in their order. Requests to different paths
    may interleave differently from run to run (the home screen's inquiries run side by side), and a
    picture may be fetched again when two screens ask for it at once: pictures count once."""
    by_path = {}
    for raw in open(path, encoding="utf-8", errors="replace"):
        req = json.loads(raw)
        for key in ("query", "form"):
            req[key] = [[k, "*" if MASKED.match(k) else TIMES.sub("<time>", v)] for k, v in req.get(key, [])]
        # One path serves several businesses (queryTrans, commitTransaction): a business's requests
        # keep their order, two businesses' may interleave.
        busid = next((v for k, v in req["query"] + req["form"] if k == "busid"), None)
        requests = by_path.setdefault(req["path"] + (f" busid={busid}" if busid else ""), [])
        if "/images/" in req["path"] and req in requests:
            continue
        requests.append(req)
    return by_path


def noise_of(a_dir, a2_dir):
    """(run, path, index, field) of every value that differs between two recordings of one code."""
    noisy = set()
    for name in os.listdir(a_dir):
        other = os.path.join(a2_dir, name)
        if not os.path.exists(other):
            continue
        pa, pb = normalised(os.path.join(a_dir, name)), normalised(other)
        for p in set(pa) & set(pb):
            for i, (ra, rb) in enumerate(zip(pa[p], pb[p])):
                for key in ("query", "form"):
                    for (ka, va), (kb, vb) in zip(ra[key], rb[key]):
                        if ka == kb and va != vb:
                            noisy.add((name, p, i, ka))
    return noisy


def masked(by_path, name, noisy):
    for p, requests in by_path.items():
        for i, req in enumerate(requests):
            for key in ("query", "form"):
                req[key] = [[k, "~" if (name, p, i, k) in noisy else v] for k, v in req[key]]
    return by_path


def compare(a_dir, b_dir, noisy=frozenset()):
    differ = 0
    for name in sorted(os.listdir(a_dir)):
        a, b = os.path.join(a_dir, name), os.path.join(b_dir, name)
        if not os.path.exists(b):
            print(f"{name}: missing in {b_dir}")
            differ += 1
            continue
        pa, pb = masked(normalised(a), name, noisy), masked(normalised(b), name, noisy)
        bad = False
        for p in sorted(set(pa) | set(pb)):
            la, lb = pa.get(p, []), pb.get(p, [])
            for i in range(max(len(la), len(lb))):
                ra = la[i] if i < len(la) else None
                rb = lb[i] if i < len(lb) else None
                if ra != rb:
                    print(f"{name}: request {i + 1} to {p} differs\n  A {json.dumps(ra, ensure_ascii=False)}\n"
                          f"  B {json.dumps(rb, ensure_ascii=False)}")
                    bad = True
                    break
        if bad:
            differ += 1
        else:
            print(f"{name}: {sum(len(v) for v in pa.values())} requests to {len(pa)} paths, equal")
    return differ


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "record":
        args = sys.argv[3:]
        sim = "build/default/sim/nvx-sim"
        if len(args) >= 2 and args[0] == "--sim":
            sim, args = args[1], args[2:]
        names = args or sorted(f[:-4] for f in os.listdir("sim/scripts") if f.endswith(".txt"))
        sys.exit(1 if record(sys.argv[2], sim, names) else 0)
    if len(sys.argv) in (4, 6) and sys.argv[1] == "compare":
        noisy = noise_of(sys.argv[2], sys.argv[5]) if len(sys.argv) == 6 and sys.argv[4] == "--noise" else set()
        sys.exit(1 if compare(sys.argv[2], sys.argv[3], noisy) else 0)
    print(__doc__)
    sys.exit(2)


if __name__ == "__main__":
    main()
