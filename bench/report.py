#!/usr/bin/env python3
"""One table of the performance figures, each beside its limit, from one run.

Runs the benchmark program (medians of --repetitions runs of each benchmark)
and bench/startup.py (medians of --runs starts), then prints a Markdown table.
A figure is reported, never judged by a test: the last column only says
whether it is inside its limit.

usage: report.py BUILD_DIR [--repetitions N] [--runs N] [--idle SECONDS] [--filter REGEX]
"""

import argparse
import json
import os
import platform
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def run_benchmarks(build, repetitions, pattern):
    out = tempfile.NamedTemporaryFile(suffix=".json", delete=False).name
    cmd = [os.path.join(build, "bench", "jadewick_bench"), f"--benchmark_out={out}",
           "--benchmark_out_format=json", f"--benchmark_repetitions={repetitions}",
           "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.1"]
    if pattern:
        cmd.append(f"--benchmark_filter={pattern}")
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        data = json.load(f)
    os.unlink(out)
    medians = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name", "median") != "median" or b.get("error_occurred"):
            continue
        medians[b["run_name"]] = b
    return data["context"], medians


def seconds(b):
    """A benchmark's CPU time per iteration in seconds."""
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
    return b["cpu_time"] * scale


def fmt_time(s):
    if s >= 1e-3:
        return f"{s * 1e3:.2f} ms"
    if s >= 1e-6:
        return f"{s * 1e6:.1f} us"
    return f"{s * 1e9:.0f} ns"


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, value, limit="", ok=None):
        verdict = "" if ok is None else ("met" if ok else "missed")
        self.rows.append((figure, value, limit, verdict))

    def print(self):
        print("| figure | median | limit | |")
        print("|---|---|---|---|")
        for r in self.rows:
            print("| " + " | ".join(r) + " |")


def startup_rows(t, s):
    def row(key, figure, unit, limit=None, scale=1.0, digits=0):
        if key not in s:
            t.add(figure, "not measured", "" if limit is None else f"under {limit} {unit}")
            return
        v = s[key]
        text = f"{v['median'] * scale:.{digits}f} {unit} ({v['min'] * scale:.{digits}f}-{v['max'] * scale:.{digits}f}, n {v['n']})"
        if limit is None:
            t.add(figure, text)
        elif limit == 0:
            t.add(figure, text, f"0 {unit}", v["median"] == 0)
        else:
            t.add(figure, text, f"under {limit} {unit}", v["median"] * scale < limit)

    row("first_pixels_ms", "window: exec to first drawn pixels", "ms", 60)
    row("menu_ms", "window: exec to the fully drawn menu", "ms", 100)
    row("cpu_to_menu_s", "window: CPU until the menu is drawn", "s", 0.05, digits=3)
    row("headless_menu_ms", "headless: exec to the menu screen (its OnCreate line)", "ms", 40)
    row("headless_run_ms", "headless: exec to the end of a run that closes at the menu", "ms")
    row("headless_cpu_s", "headless: CPU of that run", "s", digits=3)
    row("rss_mib", "window: resident memory at the menu", "MiB", 16, digits=1)
    row("idle_cpu_s", "window: CPU of an idle minute at the menu", "s", 0, digits=2)
    row("new_game_ms", "window: New game click to the drawn board", "ms", digits=1)
    row("select_ms", "window: tile click to the painted selection", "ms", digits=2)


# The figures measured beside the bare Xlib peer (xmahjongg) in the same run,
# with the target for their ratio.
PEER_ROWS = (
    ("first_pixels_ms", "exec to first pixels", "ms", 1, 1.5),
    ("menu_ms", "exec to the settled menu", "ms", 1, 1.5),
    ("cpu_to_menu_s", "CPU until settled", "s", 3, 3.0),
    ("rss_mib", "resident memory at the menu", "MiB", 1, 3.0),
    ("pss_mib", "proportional memory (PSS) at the menu", "MiB", 1, None),
    ("select_ms", "tile click to painted selection, in a window", "ms", 2, 1.5),
    ("new_game_ms", "New game to drawn board, in a window", "ms", 1, 1.5),
)


def peer_table(s):
    """The game beside the peer: medians of the same run, the ratio and its target."""
    if not any(f"peer_{key}" in s for key, *_ in PEER_ROWS):
        print("(no peer figures: apt-get install xmahjongg to measure the bare Xlib peer beside the game)\n")
        return
    print("| figure | game | peer (xmahjongg) | ratio | target | |")
    print("|---|---|---|---|---|---|")
    for key, figure, unit, digits, target in PEER_ROWS:
        game, peer = s.get(key), s.get(f"peer_{key}")
        if not game or not peer:
            continue
        ratio = game["median"] / peer["median"] if peer["median"] else float("inf")
        verdict = "" if target is None else ("met" if ratio < target else "missed")
        print(f"| {figure} | {game['median']:.{digits}f} {unit} | {peer['median']:.{digits}f} {unit} | "
              f"{ratio:.2f}x | {'' if target is None else f'under {target}x'} | {verdict} |")
    print()


def bench_rows(t, m):
    def get(name):
        return m.get(name)

    # Flush against a memcpy of the same output bytes.
    formats = {8: ("1 (8 bit)", 1), 16: ("3 (X1R5G5B5)", 2), 24: ("4 (BGR24)", 3), 32: ("5 (XRGB32)", 4)}
    for depth, (name, bpp) in formats.items():
        base = get(f"BM_MemcpyOutput/{bpp}")
        for rot in (0, 90, 180, 270):
            b = get(f"BM_FlushWholeScreen/{depth}/{rot}")
            if not b or not base:
                continue
            ratio = seconds(b) / seconds(base)
            t.add(f"`Flush` 480x640, format {name}, rotation {rot}",
                  f"{fmt_time(seconds(b))} = {ratio:.1f}x memcpy ({fmt_time(seconds(base))})", "under 3x", ratio < 3)
    for rot in (0, 90):
        b = get(f"BM_FlushButton/{rot}")
        if b:
            t.add(f"`Flush` + `Present` of a 400x60 button, rotation {rot}", fmt_time(seconds(b)))
    for args, what in (("480/640/0/0", "whole, zoom 1"), ("1280/960/90/0", "whole, zoom 2, turned"),
                       ("1100/825/90/0", "whole, 1100x825 (a resized window), turned"),
                       ("1440/1080/90/0", "whole, 1440x1080 (full screen on 1920x1080), turned"),
                       ("1440/1080/90/1", "a tile's rectangle, 1440x1080, turned")):
        b = get(f"BM_ScalePicture/{args}")
        if b:
            t.add(f"the window's drawing of the output image: {what}", fmt_time(seconds(b)))

    cache = get("BM_MemcpyPixels/307200")
    memory = get("BM_MemcpyPixels/33554432")
    if cache and memory:
        t.add("memcpy of 16-bit pixels: one screen (in cache) / 64 MiB (memory)",
              f"{cache['items_per_second'] / 1e6:.0f} / {memory['items_per_second'] / 1e6:.0f} Mpixel/s "
              f"({cache['bytes_per_second'] / 2**30:.1f} / {memory['bytes_per_second'] / 2**30:.1f} GiB/s)")
    blits = [("BM_Blt", "`Blt` copy", ("",)), ("BM_BltScaled", "`Blt` scaled twice", ("0", "1")),
             ("BM_AlphaBlt", "`AlphaBlt` alpha", ("255", "128")),
             ("BM_BltSurface", "`BltSurface`", ("0", "1")), ("BM_FillRect", "`FillRect` alpha", ("255", "128"))]
    for prefix, label, lasts in blits:
        for last in lasts:
            for w, h in ((480, 640), (44, 56)):
                for ta in (0, 1):
                    name = f"{prefix}/{w}/{h}/{ta}/{last or 0}"
                    b = get(name)
                    if not b:
                        continue
                    what = label
                    if prefix == "BM_BltSurface":
                        what += " blend" if last == "1" else " copy"
                    elif prefix == "BM_BltScaled":
                        what += ", a picture with alpha" if last == "1" else ""
                    elif last:
                        what += f" {last}"
                    mps = b["items_per_second"] / 1e6
                    share = f", {100 * b['items_per_second'] / cache['items_per_second']:.0f} % of memcpy" if cache else ""
                    t.add(f"{what}, {w}x{h}, target {'with' if ta else 'without'} alpha", f"{mps:.0f} Mpixel/s{share}")

    for name, figure, limit in (("BM_RepaintMenu", "full repaint of the menu (draw, compose, flush, present)", None),
                                ("BM_RepaintGame", "full repaint of the game screen, 144 tiles with shadows, presented", 2e-3),
                                ("BM_RepaintAfterSelect", "repaint after a tap that selects a tile, presented", 0.2e-3)):
        b = get(name)
        if b:
            s = seconds(b)
            where = f" (into the {b['label']} screen)" if b.get("label") else ""
            t.add(figure + where, fmt_time(s), "" if limit is None else f"under {fmt_time(limit)}",
                  None if limit is None else s < limit)
        elif limit is not None:
            t.add(figure, "not built", f"under {fmt_time(limit)}")

    for prefix, figure in (("BM_StartNewGame", "`StartNewGame`"), ("BM_HasNoMoves", "`HasNoMoves` on a fresh deal")):
        for i in range(7):
            b = get(f"{prefix}/{i}")
            if b:
                t.add(f"{figure}, {b.get('label', i)}", fmt_time(seconds(b)))
    for name, figure in (("BM_LoadTileSet/real_time", "`LoadTileSet` of default.jwt (45 pictures, 192 dpi)"),
                         ("BM_LoadData/real_time", "the whole `LoadData`")):
        b = get(name)
        if b:
            t.add(figure, fmt_time(b["real_time"] * {"ms": 1e-3, "us": 1e-6, "ns": 1e-9}[b["time_unit"]]))
    idle = get("BM_IdleWaitForTimer/iterations:5/real_time")
    if idle:
        t.add("CPU of a 200 ms wait for a timer", fmt_time(seconds(idle)), "close to 0")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build")
    ap.add_argument("--repetitions", type=int, default=5)
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--idle", type=float, default=60.0)
    # The figures of this table; the readers' and the solver's benchmarks report on their own.
    ap.add_argument("--filter", default="BM_(Flush|Memcpy|Blt|AlphaBlt|BltSurface|FillRect|Repaint|StartNewGame|"
                                        "HasNoMoves|Load|Idle|ScalePicture)")
    ap.add_argument("--no-startup", action="store_true")
    args = ap.parse_args()

    context, medians = run_benchmarks(args.build, args.repetitions, args.filter)
    startup = {}
    if not args.no_startup:
        out = tempfile.NamedTemporaryFile(suffix=".json", delete=False).name
        subprocess.run([sys.executable, os.path.join(HERE, "startup.py"), os.path.join(args.build, "bin", "jadewick"),
                        "--runs", str(args.runs), "--idle", str(args.idle), "--json", out], check=True,
                       stdout=subprocess.DEVNULL)
        with open(out) as f:
            startup = json.load(f)
        os.unlink(out)

    with open("/proc/cpuinfo") as f:
        model = next((l.split(":", 1)[1].strip() for l in f if l.startswith("model name")), platform.processor())
    print(f"Machine: {model}, {context.get('num_cpus')} CPUs at {context.get('mhz_per_cpu')} MHz, "
          f"load average {' '.join(f'{x:.1f}' for x in context.get('load_avg', []))}; {platform.platform()}")
    print(f"Benchmarks: medians of {args.repetitions} repetitions (CPU time); starts: medians of {args.runs} runs\n")
    if startup:
        peer_table(startup)
    t = Table()
    if startup:
        startup_rows(t, startup)
    bench_rows(t, medians)
    t.print()


if __name__ == "__main__":
    sys.exit(main())
