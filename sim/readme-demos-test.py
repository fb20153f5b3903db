#!/usr/bin/env python3
"""Every demo the READMEs list runs as written there and ends as they say.

Usage: readme-demos-test.py <checkout> <nvx-sim>

Each `scripts/demo ...` command of README.md and sim/README.md is run through scripts/demo itself
with the simulator already built (NVX_SIM) on the virtual clock (NVX_SIM_CLOCK=virtual: a script's
waits take no real time), several at once. A demo passes when it exits 0 with no failed action and
its last screen shows the texts of its ending below; the README's example of a script of one's own
names no file and must be refused. A demo added to a README without an ending here fails."""
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# What the last screen of each demo shows, as its README text promises; `seen` is shown on the way.
# A demo run with a reader model ("pay-bill 0008") ends as the demo does.
ENDINGS = {
    "": {"end": ["提醒服务", "网点地图"]},  # the life-services tab
    "pay-bill": {"seen": ["账单号付款成功", "120.50 元"], "end": ["网点地图"]},
    "pay-bill-retry": {"seen": ["\"密码错误\"", "账单号付款成功", "120.50 元"], "end": ["网点地图"]},
    "transfer": {"end": ["常用收款人", "张三—中国建设银行"]},
    "wallet": {"end": ["账户余额", "200.00元"]},
    "pay-password": {"end": ["收支记录", "+100.00元", "筛选"]},
    "wallet-transfer": {"seen": ["2.00"], "end": ["账户余额", "48.00元"]},
    "qr-bill": {"seen": ["19.99"], "end": ["扫一扫"]},
    "bank-app": {"end": ["我要收款", "6225880000000001"]},
    "receipt": {"end": ["收账记录", "中国工商银行(尾号5678)"]},
    "repay": {"seen": ["1.50 元", "501.50 元"], "end": ["信用卡还款成功", "200.00 元"]},
    "loan": {"end": ["还贷成功", "1,000.00 元", "1.50 元"]},
    "outlets": {"end": ["网点地图-上海"]},
    "mall": {"end": ["每周特惠"]},
    "reminders": {"end": ["生日", "21:30"]},
    "records": {"end": ["收款记录详情", "收款卡号:"]},
    "repay-signing": {"end": ["验证中"]},
    "collect": {"end": ["现金已收"]},
    "fines": {"seen": ["交通违章罚款缴纳成功", "215.50"], "end": ["已支付", "JFU1", "JF101"]},
    "movie": {"seen": ["支付订单", "70.00"], "end": ["影票购买成功", "1号厅 5排6座 5排7座"]},
    "movie-cities": {"seen": ["\"北京\"", "\"星河归途\"", "\"上海\"", "\"海上明月\"", "\"   购票\""],
                     "end": ["上海", "星河归途", "导演 :"]},
    "lottery": {"seen": ["期结束还剩", "1: 双色球奖池过亿"], "end": ["彩票", "网点地图"]},
    "lottery-withdraw": {"seen": ["提款提示", "11010119900101****", "622202******4567", "您的提现请求提交成功"],
                         "end": ["购彩大厅"]},
    "lottery-bet": {"seen": ["您选择了7注,共14元", "36.00", "/360/iosWeb?go=buy&uid=70001", "¥ 120.50"],
                    "end": ["我的彩票", "¥ 84.50"]},
    "lottery-3d": {"seen": ["您选择了4注，共8元", "3D投注列表", "8.00 元", "排列三投注列表", "4.00 元", "/360/iosWeb?go=buy&uid=70001"],
                   "end": ["购彩大厅"]},
    "lottery-football": {"seen": ["您共选择了2场比赛，定胆1场", "您选择了2注，共4元", "4.00 元", "/360/iosWeb?go=buy&uid=70001"],
                         "end": ["购彩大厅"]},
    "lottery-chase": {"seen": ["在追(3/10)", "追号详情-双色球", "撤销成功"], "end": ["双色球全部详情", "用户撤销"]},
}
# The README's example of one's own script: no such file is bundled, so the demo says so.
# A name that is neither bundled nor a file (a misspelt demo): the refusal lists the bundled demos.
MISSPELT = "lotery"
REFUSED = {"my-script.txt": ["no script"],
           MISSPELT: ["no bundled demo is named lotery", "\n  lottery\n", "\n  pay-bill\n"]}

# A command as written, not the usage line "scripts/demo [script or bundled name] [reader model]".
COMMAND = re.compile(r"`scripts/demo((?: [^`\[]+)?)`")


def readme_demos(root):
    demos = []
    for readme in ("README.md", os.path.join("sim", "README.md")):
        with open(os.path.join(root, readme), encoding="utf-8") as f:
            for args in COMMAND.findall(f.read()):
                args = args.strip()
                if args not in demos:
                    demos.append(args)
    return demos


def last_screen(output):
    """The last screen the run printed (after "= screen" or a `show`)."""
    screen = []
    for line in output.splitlines():
        if line in ("= screen", "> show"):
            screen = []
        else:
            screen.append(line)
    return "\n".join(screen)


def run(root, sim, args):
    env = dict(os.environ, NVX_SIM=sim, NVX_SIM_CLOCK="virtual")
    done = subprocess.run([os.path.join(root, "scripts", "demo"), *args.split()], cwd=root, env=env,
                          capture_output=True, text=True, timeout=300)
    problems = []
    if args in REFUSED:
        if done.returncode == 0 or any(text not in done.stderr for text in REFUSED[args]):
            problems.append(f"not refused (exit {done.returncode}): {done.stderr.strip()}")
        return args, problems, done
    ending = ENDINGS.get(args.split(" ")[0])
    if ending is None:
        return args, ["no ending known for this demo: add it to ENDINGS"], done
    if done.returncode != 0:
        problems.append(f"exit {done.returncode}")
    problems += [line for line in done.stdout.splitlines() if line.startswith("! ")][:3]
    if "> " not in done.stdout:
        problems.append("no action ran")
    screen = last_screen(done.stdout)
    problems += [f"the last screen lacks {text!r}" for text in ending.get("end", []) if text not in screen]
    problems += [f"never shown: {text!r}" for text in ending.get("seen", []) if text not in done.stdout]
    return args, problems, done


def main():
    root, sim = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    demos = readme_demos(root)
    if len(demos) < len(ENDINGS):
        print(f"only {len(demos)} demos found in the READMEs: {demos}")
        return 1
    failed = 0
    # A misspelt demo name is refused with the names there are, before anything is built or run.
    args, problems, done = run(root, sim, MISSPELT)
    if problems:
        failed += 1
        print(f"FAIL scripts/demo {MISSPELT}: " + "; ".join(problems))
    with ThreadPoolExecutor(max_workers=4) as pool:
        for args, problems, done in pool.map(lambda a: run(root, sim, a), demos):
            name = f"scripts/demo {args}".strip()
            if not problems:
                print(f"ok   {name}")
                continue
            failed += 1
            print(f"FAIL {name}: " + "; ".join(problems))
            print("\n".join(done.stdout.splitlines()[-40:]))
            print(done.stderr[-2000:])
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
