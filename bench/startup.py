#!/usr/bin/env python3
"""Start-up of the game as a player sees it, under Xvfb.

Each start runs in a fresh home, so every run sees the same menu. Xvfb keeps
its screen in a file (-fbdir); the script reads it every millisecond and notes
when the first pixels appear and when the screen stops changing (the fully
drawn menu). At that point it reads the resident memory and kills the game:
the CPU time the kernel hands back with the killed child is what the start
cost. Other runs click New game on the drawn menu and time it to the drawn
board, then click a tile and time it to the painted selection. Clicks are
sent with the X server's test extension (libXtst through ctypes), press and
release at once, and each figure runs from the moment the press is sent to
the server (flushed with XSync) to the picture in the server's framebuffer.

The peer, xmahjongg (a bare Xlib game; apt-get install xmahjongg), is
measured the same way in the same run, its starts alternating with the
game's; without it its figures are left out. One run
stays at the menu for the idle check.

Headless starts are timed too: from exec to the trace line of the menu screen,
and to the end of a run that closes at the menu.

usage: startup.py PROGRAM [--runs N] [--idle SECONDS] [--json FILE]
Prints medians (and min, max) of every figure; --json writes them for report.py.
"""

import argparse
import ctypes
import json
import mmap
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SCREEN_W, SCREEN_H = 800, 720  # the 480 x 640 window fits at zoom 1
STABLE_S = 0.4                 # no change for this long: the picture is drawn
SAMPLE_S = 0.001
TIMEOUT_S = 15.0
NEW_GAME = (240, 280)          # the New game button of the 480 x 640 menu (logical 120, 140 at 192 dpi)
TOP_TILE = (280, 268)          # the face of the built-in layout's topmost tile on the 480 x 640 game screen
PEER = "/usr/games/xmahjongg"  # the bare Xlib peer: apt-get install xmahjongg (measured only when installed)


def fresh_home(root):
    home = tempfile.mkdtemp(prefix="home-", dir=root)
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=home)
    return home, env


class Xvfb:
    """An Xvfb on a display number it picks itself (-displayfd)."""

    def __init__(self, root):
        self.fbdir = tempfile.mkdtemp(prefix="fb-", dir=root)
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24", "-fbdir", self.fbdir,
             "-br", "-nolisten", "tcp", "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            number = f.readline().strip()
        if not number:
            raise SystemExit("startup.py: Xvfb did not start")
        self.display = ":" + number.decode()
        path = os.path.join(self.fbdir, "Xvfb_screen0")
        self.file = open(path, "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)

    def frame(self):
        return self.map[:]

    def close(self):
        self.map.close()
        self.file.close()
        self.proc.terminate()
        self.proc.wait()


def watch(fb, since, initial, stable_s=STABLE_S, need_change=True, sample_s=SAMPLE_S):
    """Samples the screen until it has not changed for stable_s (after a first
    change, when need_change). Returns the times (from since) of the first
    change from initial and of the last change."""
    prev = initial
    first = last = None
    deadline = since + TIMEOUT_S
    while True:
        now = time.perf_counter()
        cur = fb.frame()
        if cur != prev:
            last = now
            if first is None and cur != initial:
                first = now
            prev = cur
        elif last is not None or not need_change:
            if now - (last if last is not None else since) >= stable_s:
                break
        if now > deadline:
            break
        time.sleep(sample_s)
    ms = lambda t: None if t is None else (t - since) * 1000.0
    return ms(first), ms(last)


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return None


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Pointer:
    """The pointer of an X display, moved and clicked through the XTEST
    extension; each call returns once the server has handled it."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise SystemExit(f"startup.py: cannot open the display {display}")

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, 0, x, y, 0)
        self.x11.XSync(self.dpy, 0)

    def button(self, press):
        """Returns the time at which the event left for the server: the game may
        have drawn its answer before the server's reply to the sync is back."""
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1 if press else 0, 0)
        sent = time.perf_counter()
        self.x11.XSync(self.dpy, 0)
        return sent

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


def click(fb, pointer, x, y):
    """Clicks at (x, y), the button's press and release sent at once as a
    mouse sends them, and times the press to the first and the last change of
    the screen."""
    pointer.move(x, y)
    shown = fb.frame()
    sent = pointer.button(True)
    pointer.button(False)
    return watch(fb, sent, shown, sample_s=0.0002)


class Game:
    """What a start runs and where its window takes clicks: the game centred
    on the desktop (no window manager places it), showing the handheld's
    portrait screen whatever the desktop's shape."""

    def __init__(self, program):
        self.argv = [program, "--seed", "1", "--zoom", "1", "--system-rotation", "0"]
        self.origin = ((SCREEN_W - 480) // 2, (SCREEN_H - 640) // 2)
        self.new_game = NEW_GAME
        self.tile = TOP_TILE
        self.prefix = ""


class Peer(Game):
    """xmahjongg, a bare Xlib game, at the desktop's corner: its New button
    and the topmost tile of its default layout."""

    def __init__(self, program):
        self.argv = [program]
        self.origin = (0, 0)
        self.new_game = (505, 35)
        self.tile = (290, 245)
        self.prefix = "peer_"


def pss_mib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def window_start(who, fb, pointer, root, new_game=False, idle=0.0):
    home, env = fresh_home(root)
    env["DISPLAY"] = fb.display
    pointer.move(0, 0)
    initial = fb.frame()
    t0 = time.perf_counter()
    proc = subprocess.Popen(who.argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    first, menu = watch(fb, t0, initial)
    result = {"first_pixels_ms": first, "menu_ms": menu, "rss_mib": rss_mib(proc.pid), "pss_mib": pss_mib(proc.pid)}
    if idle > 0:
        before = cpu_ticks(proc.pid)
        time.sleep(idle)
        result["idle_cpu_s"] = cpu_ticks(proc.pid) - before
    if new_game:
        left, top = who.origin
        _, board = click(fb, pointer, left + who.new_game[0], top + who.new_game[1])
        result["new_game_ms"] = board
        result["select_ms"], _ = click(fb, pointer, left + who.tile[0], top + who.tile[1])
    proc.send_signal(signal.SIGKILL)
    _, _, usage = os.wait4(proc.pid, 0)
    if not new_game and idle == 0:
        result["cpu_to_menu_s"] = usage.ru_utime + usage.ru_stime
    shutil.rmtree(home, ignore_errors=True)
    return {who.prefix + k: v for k, v in result.items()}


def headless_start(program, root):
    home, env = fresh_home(root)
    t0 = time.perf_counter()
    proc = subprocess.Popen([program, "--headless", "--seed", "1", "--trace", "-"], env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    menu = None
    for line in proc.stderr:
        if menu is None and b"CMenuModule::OnCreate" in line:
            menu = (time.perf_counter() - t0) * 1000.0
    _, _, usage = os.wait4(proc.pid, 0)
    end = (time.perf_counter() - t0) * 1000.0
    shutil.rmtree(home, ignore_errors=True)
    return {"headless_menu_ms": menu, "headless_run_ms": end,
            "headless_cpu_s": usage.ru_utime + usage.ru_stime}


def summary(runs):
    keys = sorted({k for r in runs for k in r})
    out = {}
    for k in keys:
        values = [r[k] for r in runs if r.get(k) is not None]
        if values:
            out[k] = {"median": statistics.median(values), "min": min(values), "max": max(values),
                      "n": len(values)}
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("program")
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--idle", type=float, default=60.0, help="seconds at the menu for the idle check (0: none)")
    ap.add_argument("--json")
    ap.add_argument("--no-window", action="store_true", help="headless starts only")
    ap.add_argument("--peer", default=PEER, help="the peer's program (its figures are skipped when it is absent)")
    args = ap.parse_args()
    program = os.path.abspath(args.program)
    players = [Game(program)]
    if args.peer and os.access(args.peer, os.X_OK):
        players.append(Peer(args.peer))
    else:
        print(f"startup.py: no peer at {args.peer} (apt-get install xmahjongg); its figures are skipped",
              file=sys.stderr)
    root = tempfile.mkdtemp(prefix="jw-startup-")
    runs = []
    try:
        for _ in range(args.runs):
            runs.append(headless_start(program, root))
        if not args.no_window:
            fb = Xvfb(root)
            pointer = Pointer(fb.display)
            try:
                for who in players:  # warm-up: the page cache, Xvfb's first client
                    window_start(who, fb, pointer, root)
                # The game and the peer in turn, so that the machine's load falls on both alike.
                for i in range(args.runs):
                    for who in players:
                        runs.append(window_start(who, fb, pointer, root, new_game=i % 2 == 1))
                if args.idle > 0:
                    runs.append(window_start(players[0], fb, pointer, root, idle=args.idle))
            finally:
                pointer.close()
                fb.close()
    finally:
        shutil.rmtree(root, ignore_errors=True)
    result = summary(runs)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(result, f, indent=1)
    for k, v in result.items():
        print(f"{k:20} median {v['median']:9.3f}  min {v['min']:9.3f}  max {v['max']:9.3f}  n {v['n']}")


if __name__ == "__main__":
    sys.exit(main())
