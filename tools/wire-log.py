#!/usr/bin/env python3
"""Records what the stand-ins receive while the bundled simulator scripts run, and compares two
recordings request by request: for a change that must not alter a byte on the wire.

  tools/wire-log.py record OUT_DIR [--sim build/default/sim/nvx-sim] [script names...]
  tools/wire-log.py compare DIR_A DIR_B

record runs each script (every sim/scripts/*.txt unless named; pay-bill also with the audio reader
0008) with NVX_STANDIN_WIRE_LOG and keeps one log per run. compare masks the values that change from
run to run (identity, random numbers, times, signatures, the card's encrypted data) and prints the
requests of each run that the other lacks (the order of requests sent side by side is no
difference); it exits non-zero when any run differs.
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
    r"cardData|sessionKey|checkCode|verifyCode|deviceId|imei|imsi|macAddress|rnd|tdtm|.*pinkey|password|payPwd|sResponseXml|.*[Tt]ime|.*[Dd]ate|.*[Rr]andom.*)$")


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


# A date and time inside a value (the statistics records carry the moment they were written).
STAMP = re.compile(r"\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}")


def normalised(path):
    lines = []
    for raw in open(path, encoding="utf-8", errors="replace"):
        req = json.loads(raw)
        for key in ("query", "form"):
            req[key] = [[k, "*" if MASKED.match(k) else STAMP.sub("*", v) if isinstance(v, str) else v]
                        for k, v in req.get(key, [])]
        lines.append(req)
    return lines


def unmatched(la, lb):
    """The requests of each list that the other lacks (requests sent side by side arrive in either
    order, so a different order alone is no difference)."""
    rest = [json.dumps(r, sort_keys=True) for r in lb]
    only_a = []
    for r in la:
        key = json.dumps(r, sort_keys=True)
        if key in rest:
            rest.remove(key)
        else:
            only_a.append(key)
    return only_a, rest


def compare(a_dir, b_dir):
    differ = 0
    for name in sorted(os.listdir(a_dir)):
        a, b = os.path.join(a_dir, name), os.path.join(b_dir, name)
        if not os.path.exists(b):
            print(f"{name}: missing in {b_dir}")
            differ += 1
            continue
        la, lb = normalised(a), normalised(b)
        only_a, only_b = unmatched(la, lb)
        if only_a or only_b:
            print(f"{name}: {len(only_a)} requests only in A, {len(only_b)} only in B")
            for r in only_a:
                print(f"  A {json.dumps(json.loads(r), ensure_ascii=False)}")
            for r in only_b:
                print(f"  B {json.dumps(json.loads(r), ensure_ascii=False)}")
            differ += 1
        elif la != lb:
            print(f"{name}: {len(la)} requests, equal in another order")
        else:
            print(f"{name}: {len(la)} requests, equal")
    return differ


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "record":
        args = sys.argv[3:]
        sim = "build/default/sim/nvx-sim"
        if len(args) >= 2 and args[0] == "--sim":
            sim, args = args[1], args[2:]
        names = args or sorted(f[:-4] for f in os.listdir("sim/scripts") if f.endswith(".txt"))
        sys.exit(1 if record(sys.argv[2], sim, names) else 0)
    if len(sys.argv) == 4 and sys.argv[1] == "compare":
        sys.exit(1 if compare(sys.argv[2], sys.argv[3]) else 0)
    print(__doc__)
    sys.exit(2)


if __name__ == "__main__":
    main()
