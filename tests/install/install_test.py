#!/usr/bin/env python3
"""The installed game, as a packager stages it and a player meets it.

usage: install_test.py CHECK BUILD_DIR SOURCE_DIR

CHECK is one of:
  stage       configures and builds a packager's Release tree (BUILD_DIR/package/build,
              -DCMAKE_INSTALL_PREFIX=/usr) and installs it with DESTDIR into
              BUILD_DIR/package/stage; checks what goes where and prints it
  prefix      copies the staged /usr to a fresh place (the prefix moved), makes it
              read-only and plays a new game from it as an ordinary user with fresh
              folders: the stored files land in that user's folders and nothing
              changes below the prefix; then a layout and a tile set of the player's
              own, put into the per-user data folder, are listed, chosen and played
  launcher    the staged desktop entry passes desktop-file-validate and the metainfo
              appstreamcli validate --pedantic; the icons are there at their sizes;
              the screenshots the metainfo names were taken at the sizes it says,
              the game screen in landscape and in portrait among them
  manual      the staged manual page formats without a warning (mandoc -Tlint,
              groff -ww) and names every option that --help lists
  hardening   the staged program is a position-independent executable with
              read-only relocations bound at start, a stack protector, fortified
              calls, no executable stack and (x86-64) branch protection
  uninstall   an install's manifest lists every file it wrote: removing them
              leaves only empty folders
  readme      the README's table of what goes where covers every staged file, and
              its languages section names the built-in layout in every language
The checks after stage need its tree. Prints what is wrong and exits with 1,
or exits with 0.
"""
import hashlib
import os
import pwd
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


APP_ID = "org.jadewick.jadewick"
ICON_SIZES = (48, 64, 128, 256)
FAULTS = []
MAGIC = 0xEBABDAED


def fault(message):
    FAULTS.append(message)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


# ---- the staged package -----------------------------------------------------

def package_dirs(build_dir):
    root = os.path.join(build_dir, "package")
    return os.path.join(root, "build"), os.path.join(root, "stage")


def jobs():
    try:
        return run(["nproc"]).stdout.strip() or "2"
    except OSError:
        return "2"


def configure_and_build(source_dir, tree):
    """A packager's build: Release, tests off, prefix /usr."""
    args = ["cmake", "-S", source_dir, "-B", tree, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
            "-DCMAKE_INSTALL_PREFIX=/usr", "-DJW_BUILD_TESTS=OFF"]
    for step in (args, ["cmake", "--build", tree, "-j", jobs()]):
        result = run(step, stdin=subprocess.DEVNULL, timeout=1800)
        if result.returncode != 0:
            fault("%s failed:\n%s%s" % (" ".join(step[:3]), result.stdout[-4000:], result.stderr[-4000:]))
            return False
    return True


def install_into(tree, destdir):
    shutil.rmtree(destdir, ignore_errors=True)
    env = dict(os.environ, DESTDIR=destdir)
    result = run(["cmake", "--install", tree], env=env, stdin=subprocess.DEVNULL, timeout=600)
    if result.returncode != 0:
        fault("cmake --install failed:\n" + result.stdout + result.stderr)
        return False
    return True


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    return struct.unpack(">II", head[16:24])


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def check_stage(build_dir, source_dir):
    tree, stage = package_dirs(build_dir)
    if not configure_and_build(source_dir, tree) or not install_into(tree, stage):
        return
    usr = os.path.join(stage, "usr")
    files = sorted(os.path.relpath(p, stage) for p in paths(usr) if not os.path.isdir(p) or os.path.islink(p))
    print("What the package installs (below DESTDIR):")
    for name in files:
        path = os.path.join(stage, name)
        print("/" + name + (" -> " + os.readlink(path) if os.path.islink(path) else ""))

    command = os.path.join(usr, "bin", "jadewick")
    if not os.path.islink(command) or os.readlink(command) != "../lib/jadewick/jadewick":
        fault("usr/bin/jadewick is not the relative link ../lib/jadewick/jadewick")
    program_dir = os.path.join(usr, "lib", "jadewick")
    if sorted(os.listdir(program_dir)) != ["jadewick", "jadewick-sdl.so"]:
        fault("usr/lib/jadewick/ holds more than the program and its SDL module: %s" % sorted(os.listdir(program_dir)))
    elif not is_elf(os.path.join(program_dir, "jadewick")) or not is_elf(os.path.join(program_dir, "jadewick-sdl.so")):
        fault("usr/lib/jadewick/jadewick or jadewick-sdl.so is not a program file")
    if sorted(os.listdir(os.path.join(usr, "lib"))) != ["jadewick"]:
        fault("usr/lib/ holds more than the program's folder: %s" % sorted(os.listdir(os.path.join(usr, "lib"))))

    data = os.path.join(usr, "share", "jadewick")
    wanted = ["graph.dat", "graph_hi.dat", "snd.dat", "default.jwt", "teahouse.jwt", "clearview.jwt"]
    wanted += [os.path.basename(p) for p in os.listdir(os.path.join(source_dir, "data")) if p.endswith(".lng")]
    wanted += ["layouts/%s.jwl" % os.path.splitext(p)[0]
               for p in os.listdir(os.path.join(source_dir, "data", "layouts")) if p.endswith(".txt")]
    share = ["applications/%s.desktop" % APP_ID, "metainfo/%s.metainfo.xml" % APP_ID, "man/man6/jadewick.6"]
    share += ["icons/hicolor/%dx%d/apps/%s.png" % (n, n, APP_ID) for n in ICON_SIZES]
    share += ["icons/hicolor/scalable/apps/%s.svg" % APP_ID, "icons/hicolor/symbolic/apps/%s-symbolic.svg" % APP_ID]
    expected = {"usr/bin/jadewick", "usr/lib/jadewick/jadewick", "usr/lib/jadewick/jadewick-sdl.so"}
    expected |= {"usr/share/jadewick/" + name for name in wanted}
    expected |= {"usr/share/" + name for name in share}
    for name in sorted(expected - set(files)):
        fault("not installed: /%s" % name)
    for name in sorted(set(files) - expected):
        fault("installed, but not one of the package's files: /%s" % name)
    for name in files:
        path = os.path.join(stage, name)
        if name.startswith("usr/share/") and not os.path.islink(path) and is_elf(path):
            fault("a program in the architecture-independent data: /%s" % name)
    # One copy of everything: no two files with the same bytes.
    seen = {}
    for name in files:
        path = os.path.join(stage, name)
        if os.path.islink(path):
            continue
        with open(path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        if digest in seen:
            fault("/%s is a second copy of /%s" % (name, seen[digest]))
        seen.setdefault(digest, name)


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
# player's, after the built-in one and the shipped files: more taps than there
# are layouts, the last ones on the hidden button doing nothing); back to the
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
""" + "tap 214 270\n" * 64 + """wait 200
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
        # The staged /usr, somewhere else: the program finds its data from its own folder.
        shutil.copytree(os.path.join(package_dirs(build_dir)[1], "usr"), prefix, symlinks=True)
        folder = os.path.join(prefix, "share", "jadewick")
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
        # Files of the data folder are stored by their path from it.
        if player.settings().get("Tileset") != "default.jwt":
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
                if other.settings().get("Language") != file:
                    fault("%s: the first start did not keep %s: %s" % (code, file, other.settings()))
            finally:
                other.close()

        after = listing(prefix)
        if after != before:
            changed = sorted(set(before) ^ set(after))
            fault("the prefix changed: %s" % changed[:10])

        # Moved (a reinstall under another prefix), the game keeps the language chosen before.
        german = Player(prefix, ordinary_user_of(player))
        try:
            german.play(NEW_GAME, lang="de_DE.UTF-8")
            moved = os.path.join(root, "moved")
            os.rename(prefix, moved)
            german.prefix = moved
            # The game in progress puts Continue where New game was.
            label = read_texts(os.path.join(moved, "share", "jadewick", "german.lng")).get("btn_continue_game", "?")
            expect(german.play(NEW_GAME), "Button '%s' clicked" % label, "German after the move")
            os.rename(moved, prefix)
        finally:
            german.close()
    finally:
        if player:
            player.close()
        for path in paths(root):
            if not os.path.islink(path):
                os.chmod(path, 0o755)
        shutil.rmtree(root, ignore_errors=True)


# ---- the launcher and the metainfo ----------------------------------------------

def validate(args, issues):
    """Runs a validator: it must succeed and report no issue (lines matching issues)."""
    try:
        result = run(args)
    except OSError as e:
        fault("%s cannot run: %s" % (args[0], e))
        return
    output = result.stdout + result.stderr
    if result.returncode != 0 or re.search(issues, output, re.M):
        fault("%s:\n%s" % (" ".join(args), output))


def check_launcher(build_dir, source_dir):
    tree, stage = package_dirs(build_dir)
    share = os.path.join(stage, "usr", "share")
    desktop = os.path.join(share, "applications", APP_ID + ".desktop")
    metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
    # desktop-file-validate says nothing about a clean file; appstreamcli marks
    # each issue E:, W:, I: or P: (pedantic), and succeeds with pedantic ones.
    validate(["desktop-file-validate", desktop], r".")
    validate(["appstreamcli", "validate", "--pedantic", "--no-net", metainfo], r"^[EWIP]: |pedantic")
    with open(desktop, encoding="utf-8") as f:
        entry = f.read()
    for key, wanted in (("Exec", "jadewick"), ("Icon", APP_ID), ("StartupNotify", "true"),
                        ("StartupWMClass", APP_ID), ("X-GNOME-SingleWindow", "true")):
        if not re.search(r"^%s=%s$" % (key, re.escape(wanted)), entry, re.M):
            fault("the desktop entry lacks %s=%s" % (key, wanted))
    for n in ICON_SIZES:
        name = "%dx%d/apps/%s.png" % (n, n, APP_ID)
        try:
            if png_size(os.path.join(share, "icons", "hicolor", name)) != (n, n):
                fault("the icon %s is not %d pixels a side" % (name, n))
        except (OSError, ValueError) as e:
            fault("the icon %s: %s" % (name, e))

    try:
        info = ET.parse(metainfo).getroot()
    except (OSError, ET.ParseError) as e:
        fault("the metainfo cannot be read: %s" % e)
        return
    if info.findtext("id") != APP_ID or info.findtext("launchable") != APP_ID + ".desktop":
        fault("the metainfo's id or launchable is not %s" % APP_ID)
    for what, path in (("homepage", "url[@type='homepage']"), ("bug tracker", "url[@type='bugtracker']"),
                       ("developer", "developer_name"), ("update contact", "update_contact"),
                       ("content rating", "content_rating"), ("binary", "provides/binary")):
        if info.find(path) is None:
            fault("the metainfo names no %s" % what)
    controls = {c.text for c in info.findall("supports/control")}
    if not {"pointing", "keyboard", "touch"} <= controls:
        fault("the metainfo's controls are %s" % sorted(controls))
    shots = {}
    for shot in info.findall("screenshots/screenshot"):
        image = shot.find("image")
        name = image.text.rsplit("/", 1)[-1]
        shots[name] = shot.get("type")
        path = os.path.join(tree, "screenshots", name)
        try:
            size = png_size(path)
        except (OSError, ValueError) as e:
            fault("the metainfo names %s, which the build did not take (%s)" % (name, e))
            continue
        if size != (int(image.get("width", 0)), int(image.get("height", 0))):
            fault("%s is %dx%d, not the size the metainfo gives" % ((name,) + size))
        if min(size) < 620:
            fault("%s is too small for a software centre: %dx%d" % ((name,) + size))
    # The board, as a desktop shows it (landscape, the first) and on a portrait screen.
    for name in ("game-landscape.png", "game-portrait.png"):
        if name not in shots:
            fault("the metainfo shows no %s" % name)
    if shots.get("game-landscape.png") != "default":
        fault("the default screenshot is not the game in landscape: %s" % shots)
    for name, shape in (("game-landscape.png", lambda w, h: w > h), ("game-portrait.png", lambda w, h: h > w)):
        try:
            if not shape(*png_size(os.path.join(tree, "screenshots", name))):
                fault("%s has not the shape its name says" % name)
        except (OSError, ValueError):
            pass


# ---- the manual page -------------------------------------------------------------

def check_manual(build_dir):
    tree, stage = package_dirs(build_dir)
    page = os.path.join(stage, "usr", "share", "man", "man6", "jadewick.6")
    lint = run(["mandoc", "-Tlint", "-Wstyle", page])
    if lint.returncode != 0 or lint.stdout.strip() or lint.stderr.strip():
        fault("mandoc -Tlint:\n" + lint.stdout + lint.stderr)
    result = run(["groff", "-man", "-ww", "-z", "-K", "utf8", page])
    if result.returncode != 0 or result.stderr:
        fault("groff warns about the manual page:\n" + result.stderr)
    formatted = run(["groff", "-man", "-Tutf8", "-K", "utf8", "-P", "-cbou", page]).stdout
    formatted = formatted.replace("\u2010", "-").replace("\u2212", "-")
    help_text = run([os.path.join(stage, "usr", "bin", "jadewick"), "--help"]).stdout
    options = sorted(set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", help_text)))
    if not options:
        fault("--help lists no options")
    for option in options:
        if not re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(option), formatted):
            fault("the manual page does not name %s" % option)
    for name in ("jwcestat.dat", "jwcescores.dat", "settings.conf", "english.lng", "*.jwl", "*.jwt",
                 "/usr/share/jadewick/", "compose"):
        if name not in formatted:
            fault("the manual page does not name %s" % name)


# ---- the hardening of the program --------------------------------------------------

def check_hardening(build_dir):
    program = os.path.join(package_dirs(build_dir)[1], "usr", "lib", "jadewick", "jadewick")
    header = run(["readelf", "-hW", program]).stdout
    dynamic = run(["readelf", "-dW", program]).stdout
    segments = run(["readelf", "-lW", program]).stdout
    symbols = run(["readelf", "--dyn-syms", "-W", program]).stdout
    imported = set(re.findall(r"\bUND\s+([^\s@]+)", symbols))
    checks = [
        ("is not a position-independent executable", re.search(r"Type:\s+DYN", header) and
         re.search(r"\(FLAGS_1\).*\bPIE\b", dynamic)),
        ("has no read-only relocations (RELRO)", re.search(r"^\s*GNU_RELRO\b", segments, re.M)),
        ("has no immediate binding (BIND_NOW)", re.search(r"\(FLAGS\).*\bBIND_NOW\b", dynamic) or
         re.search(r"\(FLAGS_1\).*\bNOW\b", dynamic)),
        ("has no stack protector", "__stack_chk_fail" in imported),
        ("has no fortified calls (_FORTIFY_SOURCE)", any(n.endswith("_chk") and n != "__stack_chk_fail"
                                                  for n in imported)),
        ("has an executable stack", re.search(r"^\s*GNU_STACK\s.*\sRW\s", segments, re.M)),
    ]
    if "X86-64" in header:
        main = run(["objdump", "-d", "--disassemble=main", program]).stdout
        first = re.search(r"<main>:\n\s*[0-9a-f]+:\s+(?:[0-9a-f]{2} )+\s*(\w+)", main)
        checks.append(("has no branch protection (-fcf-protection)", first and first.group(1) == "endbr64"))
    for what, ok in checks:
        if not ok:
            fault("the installed program %s" % what)


# ---- uninstalling ------------------------------------------------------------------

def check_uninstall(build_dir):
    tree, _ = package_dirs(build_dir)
    destdir = tempfile.mkdtemp(prefix="jadewick-uninstall-")
    try:
        if not install_into(tree, destdir):
            return
        # The manifest lists the installed paths, without DESTDIR.
        with open(os.path.join(tree, "install_manifest.txt"), encoding="utf-8") as f:
            listed = [line for line in f.read().splitlines() if line]
        for path in listed:
            if not path.startswith("/usr/"):
                fault("the manifest lists a path outside the prefix: %s" % path)
            elif os.path.lexists(destdir + path):
                os.remove(destdir + path)
            else:
                fault("the manifest lists %s, which the install did not write" % path)
        left = [os.path.relpath(p, destdir) for p in paths(destdir)
                if os.path.islink(p) or not os.path.isdir(p)]
        if left:
            fault("removing what the manifest lists leaves %s" % left[:10])
    except OSError as e:
        fault("the manifest cannot be used: %s" % e)
    finally:
        shutil.rmtree(destdir, ignore_errors=True)


# ---- the README ----------------------------------------------------------------------

def check_readme(build_dir, source_dir):
    """The README says what is true: its table of what goes where covers every
    staged file, and its languages section names the built-in layout as every
    language file names it."""
    with open(os.path.join(source_dir, "README.md"), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"What goes where, below the prefix:\n\n(.*?)\n\n", text, re.S)
    places = re.findall(r"^\| `([^`]+)`", m.group(1), re.M) if m else []
    if not places:
        fault("the README has no table of what goes where")
    usr = os.path.join(package_dirs(build_dir)[1], "usr")
    for path in paths(usr):
        if os.path.isdir(path) and not os.path.islink(path):
            continue
        name = os.path.relpath(path, usr)
        if not any(name == p or (p.endswith("/") and name.startswith(p)) for p in places):
            fault("the README's table does not say where %s goes" % name)
    m = re.search(r"### Languages\n(.*?)\n###", text, re.S)
    languages = m.group(1) if m else ""
    for name in sorted(os.listdir(os.path.join(source_dir, "data"))):
        if name.endswith(".lng"):
            layout = read_texts(os.path.join(source_dir, "data", name)).get("default_layout_name")
            if not layout or layout not in languages:
                fault("the README's languages section does not name the built-in layout of %s (%s)" % (name, layout))


CHECKS = {
    "stage": lambda build, source: check_stage(build, source),
    "prefix": lambda build, source: check_prefix(build, source),
    "launcher": lambda build, source: check_launcher(build, source),
    "manual": lambda build, source: check_manual(build),
    "hardening": lambda build, source: check_hardening(build),
    "uninstall": lambda build, source: check_uninstall(build),
    "readme": check_readme,
}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CHECKS:
        print(__doc__)
        return 2
    check, build_dir, source_dir = sys.argv[1:]
    if check != "stage" and not os.path.isdir(package_dirs(build_dir)[1]):
        print("no staged package: run the stage check first")
        return 1
    CHECKS[check](build_dir, source_dir)
    for f in FAULTS:
        print(f)
    return 1 if FAULTS else 0


if __name__ == "__main__":
    sys.exit(main())
