#!/usr/bin/env python3
"""Headless runs of the solver's features, each in fresh user folders.

usage: solver_runs.py PROGRAM CHECKER PLANNER OUT_DIR

Winnable deals: with the WinnableDeals setting on, the first new game of a run
with --seed S is a deal the solver proves winnable; off, it is byte for byte
the plain first deal of that seed (CHECKER, tests/scripts/CheckDeal.cpp,
reads the saved game of the run). The seeds are 1 to 17 and three whose first
deal is lost.

A dead end: a line of play that runs out of moves (PLANNER, nomoves) brings up
the no-moves question with the number of undos back to a winnable game; the
same run again then undoes that many moves and presses W: the solver proves
the position winnable as it stands, and lights a pair that CHECKER finds to
be a move on the saved board that leaves it winnable.
"""

import importlib.util
import os
import re
import shutil
import subprocess
import sys

# The screen runs' planner call, shared; no byte code beside the sources.
sys.dont_write_bytecode = True
_SPEC = importlib.util.spec_from_file_location(
    "run_scripts", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "screens", "scripts",
                                "run_scripts.py"))
RUNNER = importlib.util.module_from_spec(_SPEC)
_SPEC.loader.exec_module(RUNNER)

DEVICE = "240x320@96"  # logical points are physical ones
NEW_GAME = (120, 140)
UNDO = (24, 312)
NO = (162, 190)
SEEDS = list(range(1, 18)) + [52, 67, 144]
ANSWER = re.compile(r"Info: CGameModule::OnSolverAnswer: (winnable after.*|not winnable|undecided)")
LIT = re.compile(r"Info: CGameModule::OnSolverAnswer: lit (\d+) (\d+) (\d+) and (\d+) (\d+) (\d+)")


def folders(out_dir):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("XDG_", "LC_")) and k not in ("DISPLAY", "LANGUAGE")}
    env["LANG"] = "C"
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"):
        env[name] = os.path.join(out_dir, name.lower())
        os.makedirs(env[name], exist_ok=True)
    os.makedirs(os.path.join(env["XDG_CONFIG_HOME"], "jadewick"), exist_ok=True)
    return env


def run(program, out_dir, env, seed, lines, name):
    script = os.path.join(out_dir, name + ".script")
    trace = os.path.join(out_dir, name + ".trace")
    with open(script, "w") as f:
        f.write("\n".join(lines + ["close"]) + "\n")
    result = subprocess.run([program, "--headless", "--device", DEVICE, "--seed", str(seed),
                             "--script", script, "--trace", trace],
                            env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
    with open(trace, encoding="utf-8", errors="replace") as f:
        text = f.read()
    errors = [line for line in text.splitlines() if line.startswith("Error:")]
    if result.returncode != 0 or errors:
        raise SystemExit("%s: exit status %d %s" % (name, result.returncode, errors))
    return text


def tap(point):
    return "tap %d %d" % point


def winnable_deals(program, checker, out_dir, failures):
    passed = 0
    redealt = 0
    for on in (True, False):
        for seed in SEEDS:
            name = "deal-%s-%d" % ("on" if on else "off", seed)
            home = os.path.join(out_dir, name)
            env = folders(home)
            with open(os.path.join(env["XDG_CONFIG_HOME"], "jadewick", "settings.conf"), "w") as f:
                f.write("Orientation=dword:0\n" + ("WinnableDeals=dword:1\n" if on else ""))
            run(program, home, env, seed, [tap(NEW_GAME), "wait 200"], name)
            saved = os.path.join(env["XDG_DATA_HOME"], "jadewick", "jwcestat.dat")
            check = subprocess.run([checker, str(seed), saved], capture_output=True, text=True)
            found = check.stdout.split()
            if on and "winnable" not in found:
                failures.append("%s: the deal is not proven winnable" % name)
            elif not on and "plain" not in found:
                failures.append("%s: the deal is not the plain one" % name)
            else:
                passed += 1
            redealt += 1 if on and "other" in found else 0
    if redealt != 3:
        failures.append("winnable deals: %d seeds dealt again, not the three whose first deal is lost" % redealt)
    else:
        passed += 1
    return passed


def dead_end(program, checker, planner, out_dir, failures):
    seed, points, moves = RUNNER.make_plan(planner, 1, "*default*", (240, 320, 96, 0), "nomoves")
    play = [tap(NEW_GAME)]
    for k in range(1, moves + 1):
        play += [tap(points["p%da" % k]), tap(points["p%db" % k]), "wait 1000"]
    play += ["shot " + os.path.join(out_dir, "dead-end-question.png"), tap(NO)]

    # The question says how far back; the same run again then goes that far.
    home = os.path.join(out_dir, "dead-end")
    trace = run(program, home, folders(home), seed, play, "dead-end")
    answers = ANSWER.findall(trace)
    undos = re.fullmatch(r"winnable after (\d+) undos", answers[-1]) if answers else None
    if not undos or int(undos.group(1)) == 0:
        failures.append("dead end: no undos back to a winnable game (%s)" % answers)
        return 0
    undos = int(undos.group(1))
    sentence = ("Undo 1 move to reach" if undos == 1 else "Undo %d moves to reach" % undos) + \
        " a position that can still be won."
    if not re.search(r"Info: CGameModule::AskQuestion: No more moves!.*" + re.escape(sentence), trace):
        failures.append("dead end: the question does not add: " + sentence)
        return 0
    home = os.path.join(out_dir, "undone")
    lines = play + [tap(UNDO), "wait 100"] * undos + ["key w", "wait 100",
                                                     "shot " + os.path.join(out_dir, "undone.png")]
    env = folders(home)
    trace = run(program, home, env, seed, lines, "undone")
    answers = ANSWER.findall(trace)
    if answers[-1:] != ["winnable after 0 undos"]:
        failures.append("dead end: %d undos back the solver says %s" % (undos, answers))
        return 1
    print("dead end: %d undos back to a winnable game" % undos)
    lit = LIT.findall(trace)
    saved = os.path.join(env["XDG_DATA_HOME"], "jadewick", "jwcestat.dat")
    check = subprocess.run([checker, str(seed), saved] + list(lit[-1] if lit else ()),
                           capture_output=True, text=True)
    if not lit or "safe" not in check.stdout.split():
        failures.append("dead end: W lit %s, not a pair that keeps the game winnable" % lit)
        return 2
    print("W lit the pair at %s,%s,%s and %s,%s,%s" % lit[-1])
    return 3


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    program, checker, planner, out_dir = sys.argv[1:]
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    failures = []
    passed = winnable_deals(program, checker, out_dir, failures)
    passed += dead_end(program, checker, planner, out_dir, failures)
    for f in failures:
        print(f)
    print("%d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
