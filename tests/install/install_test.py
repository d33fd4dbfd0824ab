#!/usr/bin/env python3
"""The installed game, as a player and a packager meet it.

usage: install_test.py CHECK BUILD_DIR SOURCE_DIR

CHECK is one of:
  prefix      installs into a fresh prefix, makes it read-only and plays a new
              game from it as an ordinary user with fresh folders: the stored
              files land in that user's folders and nothing changes below the
              prefix; then a layout and a tile set of the player's own, put
              into the per-user data folder, are listed, chosen and played
  launcher    the desktop entry and the metainfo pass desktop-file-validate
              and appstreamcli validate; the screenshots they name were taken
  manual      the manual page formats without a warning and names every
              option that --help lists
Prints what is wrong and exits with 1, or exits with 0.
"""
import os
import pwd
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile


APP_ID = "org.jadewick.Jadewick"
FAULTS = []
MAGIC = 0xEBABDAED


def fault(message):
    FAULTS.append(message)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


# ---- the prefix ---------------------------------------------------------------

def install(build_dir, prefix):
    result = run(["cmake", "--install", build_dir, "--prefix", prefix])
    if result.returncode != 0:
        fault("cmake --install failed:\n" + result.stdout + result.stderr)
        return None
    command = os.path.join(prefix, "bin", "jadewick")
    if not os.path.islink(command) or os.path.isabs(os.readlink(command)):
        fault("bin/jadewick is not a relative link into the program folder")
    program = os.path.realpath(command)
    folder = os.path.dirname(program)
    if not os.access(program, os.X_OK) or not folder.startswith(os.path.realpath(prefix) + "/lib"):
        fault("bin/jadewick does not lead to a program below the library folder: %s" % program)
        return None
    wanted = ["graph.dat", "graph_hi.dat", "snd.dat", "default.jwt", "english.lng", "layouts",
              "icons/hicolor/128x128/apps/jadewick.png"]
    wanted = [os.path.join(folder, name) for name in wanted]
    share = os.path.join(prefix, "share")
    wanted += [os.path.join(share, "applications", APP_ID + ".desktop"),
               os.path.join(share, "metainfo", APP_ID + ".metainfo.xml"),
               os.path.join(share, "man", "man6", "jadewick.6"),
               os.path.join(share, "icons", "hicolor", "scalable", "apps", "jadewick.svg")]
    wanted += [os.path.join(share, "icons", "hicolor", "%dx%d" % (s, s), "apps", "jadewick.png")
               for s in (48, 64, 128, 256)]
    for path in wanted:
        if not os.path.exists(path):
            fault("not installed: %s" % os.path.relpath(path, prefix))
    return folder


def paths(root):
    """root and every path below it, in a fixed order."""
    out = [root]
    for folder, dirs, files in os.walk(root):
        out += [os.path.join(folder, name) for name in dirs + files]
    return sorted(out)


def make_read_only(root):
    for path in paths(root):
        st = os.lstat(path)
        if not stat.S_ISLNK(st.st_mode):
            os.chmod(path, stat.S_IMODE(st.st_mode) & ~0o222)


def listing(root):
    """Every path below root with its kind, mode, size, owner and times (not the access time)."""
    out = []
    for path in paths(root):
        st = os.lstat(path)
        target = os.readlink(path) if stat.S_ISLNK(st.st_mode) else ""
        out.append((os.path.relpath(path, root), st.st_mode, st.st_size, st.st_mtime_ns, st.st_ctime_ns,
                    st.st_uid, target))
    return out


def ordinary_user():
    """The command prefix that runs the game as an ordinary user, and that user's ids."""
    if os.geteuid() != 0:
        return [], os.getuid(), os.getgid()
    try:
        nobody = pwd.getpwnam("nobody")
    except KeyError:
        print("SKIP (ordinary user): running as root and there is no user 'nobody'; "
              "the game runs as root, and only the listing shows that nothing was written")
        return [], 0, 0
    setpriv = shutil.which("setpriv")
    if setpriv:
        return ([setpriv, "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid, "--clear-groups", "--"],
                nobody.pw_uid, nobody.pw_gid)
    runuser = shutil.which("runuser")
    if runuser:
        return [runuser, "-u", "nobody", "--"], nobody.pw_uid, nobody.pw_gid
    print("SKIP (ordinary user): running as root without setpriv or runuser; "
          "the game runs as root, and only the listing shows that nothing was written")
    return [], 0, 0


class Player:
    """One user of the installed game: fresh folders below a home of their own."""

    def __init__(self, prefix, user):
        self.command, self.uid, self.gid = user
        self.prefix = prefix
        self.home = tempfile.mkdtemp(prefix="jadewick-player-")
        os.chmod(self.home, 0o700)
        # No XDG variables: the folders below home that a desktop would use.
        self.data = os.path.join(self.home, ".local", "share", "jadewick")
        self.config = os.path.join(self.home, ".config", "jadewick")
        self.runs = 0
        self.give(self.home)

    def give(self, path):
        if os.geteuid() == 0:
            os.chown(path, self.uid, self.gid)

    def put(self, name, data):
        """A file of the player's own in the home folder."""
        path = os.path.join(self.home, name)
        with open(path, "wb") as f:
            f.write(data)
        self.give(path)
        return path

    def play(self, script, lang="C"):
        """Runs the installed game headless through script on the 240x320 screen
        at 96 dpi, where points are design units; returns the trace. An error
        line fails the run."""
        self.runs += 1
        script_path = self.put("script-%d.txt" % self.runs, script.encode())
        trace_path = os.path.join(self.home, "trace-%d.txt" % self.runs)
        env = self.environment(lang)
        args = self.command + [os.path.join(self.prefix, "bin", "jadewick"), "--headless", "--device",
                               "240x320@96", "--seed", str(self.runs), "--script", script_path,
                               "--trace", trace_path]
        result = run(args, env=env, cwd=self.home, stdin=subprocess.DEVNULL, timeout=600)
        if result.returncode != 0:
            fault("run %d: exit status %d\n%s" % (self.runs, result.returncode, result.stderr))
        try:
            with open(trace_path, encoding="utf-8", errors="replace") as f:
                trace = f.read()
        except OSError:
            fault("run %d: no trace" % self.runs)
            return ""
        for line in trace.splitlines():
            if line.startswith("Error:"):
                fault("run %d: %s" % (self.runs, line))
        return trace

    def environment(self, lang="C"):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "LC_")) and k not in ("DISPLAY", "LANG", "LANGUAGE")}
        env.update({"HOME": self.home, "LANG": lang})
        return env

    def shell(self, script, what, tmp):
        """Runs a shell script as the player, in the home folder, with tmp as TMPDIR."""
        env = self.environment()
        env["TMPDIR"] = tmp
        result = run(self.command + ["bash", "-euo", "pipefail", "-c", script], env=env,
                     cwd=self.home, stdin=subprocess.DEVNULL, timeout=600)
        if result.returncode != 0:
            fault("%s failed (%d):\n%s%s" % (what, result.returncode, result.stdout, result.stderr))

    def settings(self):
        values = {}
        try:
            with open(os.path.join(self.config, "settings.conf"), encoding="utf-8") as f:
                for line in f:
                    name, _, value = line.rstrip("\n").partition("=")
                    # string:"TEXT": the paths here hold nothing the store escapes
                    values[name] = value[8:-1] if value.startswith('string:"') else value
        except OSError:
            fault("no settings.conf in the user's config folder")
        return values

    def close(self):
        shutil.rmtree(self.home, ignore_errors=True)


def ordinary_user_of(player):
    return player.command, player.uid, player.gid


def read_texts(path):
    """name=value lines of a language file (values without escapes)."""
    texts = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            name, sep, value = line.strip().partition("=")
            if sep and not name.startswith("#"):
                texts[name.strip().lower()] = value.strip()
    return texts


def expect(trace, wanted, what):
    if wanted not in trace:
        fault("%s: the trace lacks %r" % (what, wanted))


def games_played(path):
    """Games played per layout name, read from a score file."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 0

    def u32():
        nonlocal pos
        pos += 4
        return struct.unpack("<I", data[pos - 4:pos])[0]

    def text():
        nonlocal pos
        n = u32()
        pos += 2 * n
        return data[pos - 2 * n:pos].decode("utf-16-le")

    if u32() != MAGIC or text() != "Jadewick CE":
        raise ValueError("not a score file")
    u32()
    played = {}
    for _ in range(u32()):
        name, count, _ = text(), u32(), u32()
        played[name] = count
        for _ in range(10):
            pos += 1
            if data[pos - 1] == 0:
                text()
                pos += 4 + 72 * 8
    return played


# The layout of the README's example.
USER_LAYOUT_NAME = "Double Block"


def readme_example(source_dir, tag):
    """The shell block of the README marked as the example of tag."""
    with open(os.path.join(source_dir, "README.md"), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"<!-- example: %s -->\n```sh\n(.*?)```" % re.escape(tag), text, re.S)
    if not m:
        fault("the README has no example of a %s" % tag)
        return "false"
    return m.group(1)


# Points in design units on the 240x320 portrait screen.
NEW_GAME = """wait 3000
tap 120 140
wait 1000
close
"""

# With the game of the first run in progress (six menu buttons): Options, the
# tile-set page scrolled to its last entry (the player's, after the three
# shipped sets) and picked; the layout page paged to its last entry (the
# player's, after the built-in one and the six shipped files); back to the
# menu, and a new game on it, confirmed.
CHOOSE_OWN = """wait 3000
tap 120 190
wait 500
tap 218 298
wait 500
tap 214 268
tap 214 268
tap 214 268
tap 214 268
wait 200
tap 120 115
wait 200
tap 218 298
wait 500
""" + "tap 214 270\n" * 8 + """wait 200
tap 45 70
wait 1000
tap 120 160
wait 200
tap 77 190
wait 1000
close
"""


def check_prefix(build_dir, source_dir):
    root = tempfile.mkdtemp(prefix="jadewick-install-")
    os.chmod(root, 0o755)
    prefix = os.path.join(root, "prefix")
    player = None
    try:
        folder = install(build_dir, prefix)
        if not folder:
            return
        make_read_only(prefix)
        before = listing(prefix)
        player = Player(prefix, ordinary_user())

        # The README's own examples make them, in a home where the game never ran,
        # and leave nothing behind but what they make.
        scratch = os.path.join(player.home, "tmp")
        os.mkdir(scratch)
        player.give(scratch)
        for tag in ("layout", "tile set"):
            player.shell(readme_example(source_dir, tag), "the README's example of a " + tag, tmp=scratch)
        left = sorted(set(os.listdir(player.home)) - {".local"}) + os.listdir(scratch)
        if left != ["tmp"]:
            fault("the README's examples left behind: %s" % left)

        trace = player.play(NEW_GAME)
        expect(trace, "Button 'New game' clicked", "new game")
        expect(trace, "Info: CGameModule::OnCreate", "the game screen")
        for name in ("jwcestat.dat", "jwcescores.dat"):
            path = os.path.join(player.data, name)
            if not os.path.isfile(path):
                fault("no %s in the user's data folder" % name)
            elif os.stat(path).st_uid != player.uid:
                fault("%s does not belong to the player" % name)
        try:
            played = games_played(os.path.join(player.data, "jwcescores.dat"))
            if played.get("Turtle") != 1:
                fault("the score file counts %s, not one game on Turtle" % played)
        except (OSError, ValueError, struct.error) as e:
            fault("the score file cannot be read: %s" % e)
        if player.settings().get("Tileset") != os.path.join(folder, "default.jwt"):
            fault("the settings do not name the installed default tile set: %s" % player.settings())

        layout = os.path.join(player.data, "layouts", "double-block.jwl")
        tile_set = os.path.join(player.data, "plain.jwt")
        trace = player.play(CHOOSE_OWN)
        expect(trace, "Info: tile 42 loaded", "the player's tile set")
        expect(trace, "Info: CGameModule::OnCreate", "a game on the player's layout")
        settings = player.settings()
        if settings.get("Tileset") != tile_set:
            fault("the player's tile set was not chosen: Tileset=%s" % settings.get("Tileset"))
        if settings.get("Layout") != layout:
            fault("the player's layout was not chosen: Layout=%s" % settings.get("Layout"))
        try:
            played = games_played(os.path.join(player.data, "jwcescores.dat"))
            if played.get(USER_LAYOUT_NAME) != 1:
                fault("no game counted on the player's layout: %s" % played)
        except (OSError, ValueError, struct.error) as e:
            fault("the score file cannot be read: %s" % e)
        # The next start loads the player's tile set: one that failed would give
        # way to default.jwt in the settings.
        trace = player.play("wait 3000\nclose\n")
        expect(trace, "Info: tile 42 loaded", "the player's tile set at the next start")
        if player.settings().get("Tileset") != tile_set:
            fault("the player's tile set did not load at the next start: %s" % player.settings())

        # A first start follows the desktop's language and keeps it.
        for code, file in (("de_DE", "german.lng"), ("fr_FR", "french.lng"), ("es_ES", "spanish.lng"),
                           ("ru_RU", "russian.lng")):
            other = Player(prefix, ordinary_user_of(player))
            try:
                label = read_texts(os.path.join(folder, file)).get("btn_new_game", "?")
                trace = other.play(NEW_GAME, lang=code + ".UTF-8")
                expect(trace, "Button '%s' clicked" % label, "the menu in %s" % code)
                if other.settings().get("Language") != os.path.join(folder, file):
                    fault("%s: the first start did not keep %s: %s" % (code, file, other.settings()))
            finally:
                other.close()

        after = listing(prefix)
        if after != before:
            changed = sorted(set(before) ^ set(after))
            fault("the prefix changed: %s" % changed[:10])
    finally:
        if player:
            player.close()
        for path in paths(root):
            if not os.path.islink(path):
                os.chmod(path, 0o755)
        shutil.rmtree(root, ignore_errors=True)


# ---- the launcher and the metainfo ----------------------------------------------

def check_launcher(build_dir, source_dir):
    desktop = os.path.join(source_dir, "data", "desktop", APP_ID + ".desktop")
    metainfo = os.path.join(build_dir, "data", "desktop", APP_ID + ".metainfo.xml")
    for args in (["desktop-file-validate", desktop], ["appstreamcli", "validate", "--no-net", metainfo]):
        try:
            result = run(args)
        except OSError as e:
            fault("%s cannot run: %s" % (args[0], e))
            continue
        if result.returncode != 0:
            fault("%s:\n%s%s" % (" ".join(args), result.stdout, result.stderr))
    with open(desktop, encoding="utf-8") as f:
        entry = f.read()
    for key, wanted in (("Exec", "jadewick"), ("Icon", "jadewick")):
        if not re.search(r"^%s=%s$" % (key, wanted), entry, re.M):
            fault("the desktop entry lacks %s=%s" % (key, wanted))
    with open(metainfo, encoding="utf-8") as f:
        info = f.read()
    shots = re.findall(r"<image>[^<]*/([^/<]+)</image>", info)
    if not shots:
        fault("the metainfo names no screenshot")
    for name in shots:
        if not os.path.isfile(os.path.join(build_dir, "screenshots", name)):
            fault("the metainfo names %s, which the build did not take" % name)


# ---- the manual page -------------------------------------------------------------

def check_manual(build_dir):
    page = os.path.join(build_dir, "data", "desktop", "jadewick.6")
    result = run(["groff", "-man", "-ww", "-z", "-K", "utf8", page])
    if result.returncode != 0 or result.stderr:
        fault("groff warns about the manual page:\n" + result.stderr)
    formatted = run(["groff", "-man", "-Tutf8", "-K", "utf8", "-P", "-cbou", page]).stdout
    formatted = formatted.replace("\u2010", "-").replace("\u2212", "-")
    help_text = run([os.path.join(build_dir, "bin", "jadewick"), "--help"]).stdout
    options = sorted(set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", help_text)))
    if not options:
        fault("--help lists no options")
    for option in options:
        if not re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(option), formatted):
            fault("the manual page does not name %s" % option)
    for name in ("jwcestat.dat", "jwcescores.dat", "settings.conf", "english.lng", "*.jwl", "*.jwt"):
        if name not in formatted:
            fault("the manual page does not name %s" % name)


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("prefix", "launcher", "manual"):
        print(__doc__)
        return 2
    check, build_dir, source_dir = sys.argv[1:]
    if check == "prefix":
        check_prefix(build_dir, source_dir)
    elif check == "launcher":
        check_launcher(build_dir, source_dir)
    else:
        check_manual(build_dir)
    for f in FAULTS:
        print(f)
    return 1 if FAULTS else 0


if __name__ == "__main__":
    sys.exit(main())
