/*
 * Turns the command line into a ProgramOptions and builds the help text. ParseOptions walks argv
 * once from left to right; a value comes through takeValue whether it is written --name=value or
 * --name value, and it is checked before it is stored. The first error ends the walk with a
 * one-line reason, while what earlier arguments stored stays in out. Help and version are only
 * flags here: printing and exiting are left to the caller.
 */
#include "platform/COptions.h"

#include <charconv>
#include <string_view>

namespace {

// The whole text must be one decimal number within low and high, both included. from_chars skips
// no spaces and takes no plus sign, and the test against the end turns down a tail: "16px" stops
// at the p. A number too large for 64 bits comes back in ec. On failure out keeps its value.
bool ParseNumber(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& out) {
    if (text.empty())
        return false;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
        return false;
    out = v;
    return true;
}

// Splits at the first x and the first @: in "480x640@192" they stand at 3 and 7, so the height is
// the 7 - 3 - 1 = 3 characters between them. A second x or @ ends up inside one of the parts,
// where ParseNumber refuses it.
bool ParseDevice(std::string_view text, DeviceProfile& device) {
    const auto x = text.find('x');
    const auto at = text.find('@');
    if (x == std::string_view::npos || at == std::string_view::npos || at < x)
        return false;
    std::int64_t w, h, dpi;
    // The parts go to locals first, so device changes only when all three are valid.
    if (!ParseNumber(text.substr(0, x), 16, 4096, w) ||
        !ParseNumber(text.substr(x + 1, at - x - 1), 16, 4096, h) ||
        !ParseNumber(text.substr(at + 1), 48, 960, dpi))
        return false;
    device.width = static_cast<std::int32_t>(w);
    device.height = static_cast<std::int32_t>(h);
    device.dpiX = device.dpiY = static_cast<std::int32_t>(dpi);
    return true;
}

} // namespace

HRESULT ParseOptions(int argc, const char* const* argv, ProgramOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool hasValue = false;
        // Only arguments with two dashes are split, and at the first equals sign: --script=a=b
        // gives the value "a=b". hasValue keeps an empty value apart from a missing one.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Without an equals sign the next argument is the value, whatever it looks like, so "-"
        // can stand for a stream. Moving i on keeps the loop from reading that value as an option.
        const auto takeValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // Quotes the current value, so it belongs after takeValue. It returns the error code to
        // let a branch report and leave in one statement.
        const auto bad = [&](const char* what) {
            error =
                "bad value '" + std::string(value) + "' for " + std::string(arg) + " (expected " + what + ")";
            return E_INVALIDARG;
        };
        std::int64_t n = 0;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--device") {
            if (!takeValue())
                return E_INVALIDARG;
            if (!ParseDevice(value, out.device))
                return bad("WxH@DPI, such as 480x640@192");
        } else if (arg == "--depth") {
            if (!takeValue())
                return E_INVALIDARG;
            // The range alone would let 20 through, hence the list of depths.
            if (!ParseNumber(value, 16, 32, n) || (n != 16 && n != 24 && n != 32))
                return bad("16, 24 or 32");
            out.device.depth = static_cast<std::int32_t>(n);
        } else if (arg == "--system-rotation") {
            if (!takeValue())
                return E_INVALIDARG;
            // The range stops 360, the remainder stops values such as 45.
            if (!ParseNumber(value, 0, 270, n) || n % 90 != 0)
                return bad("0, 90, 180 or 270");
            out.device.systemRotation = static_cast<std::int32_t>(n);
        } else if (arg == "--zoom") {
            if (!takeValue())
                return E_INVALIDARG;
            // The lower limit keeps 0 free for its meaning in ProgramOptions, the largest zoom
            // that fits.
            if (!ParseNumber(value, 1, 16, n))
                return bad("a whole number from 1 to 16");
            out.zoom = static_cast<std::int32_t>(n);
        } else if (arg == "--window-system") {
            if (!takeValue())
                return E_INVALIDARG;
            if (value != "x11" && value != "sdl")
                return bad("x11 or sdl");
            out.windowSystem = std::string(value);
        } else if (arg == "--seed") {
            if (!takeValue())
                return E_INVALIDARG;
            // The generator seeded with 0 draws nothing but zeros, and no deal would end.
            if (!ParseNumber(value, 1, 0xFFFFFFFFll, n))
                return bad("a whole number from 1 to 4294967295; 0 would make every draw zero");
            // The number was read in 64 bits, so 4294967296 is refused above instead of wrapping
            // to 0 in this cast.
            out.seed = static_cast<std::uint32_t>(n);
        } else if (arg == "--script" || arg == "--trace" || arg == "--app-dir") {
            if (!takeValue())
                return E_INVALIDARG;
            // An empty name would look the same in ProgramOptions as an option that was not given.
            if (value.empty())
                return bad("a file name");
            (arg == "--script" ? out.script : arg == "--trace" ? out.trace : out.appDir) = std::string(value);
        } else {
            // No branch has moved i on at this point, so argv[i] is still the argument itself,
            // quoted with its value part if it has one.
            error = "unknown option '" + std::string(argv[i]) + "'";
            return E_INVALIDARG;
        }
        // Checked after the branches, so for --headless=1 the flag is already set in out when the
        // error returns: the caller must go by the result, not by the flags.
        if (hasValue && (arg == "--help" || arg == "-h" || arg == "--version" || arg == "--headless")) {
            error = std::string(arg) + " takes no value";
            return E_INVALIDARG;
        }
    }
    return S_OK;
}

// The option names, limits and defaults in this text are written by hand and not derived from the
// parser: a change in ParseOptions or in the defaults needs the same change here.
std::string OptionsHelpText(const std::string& program) {
    return "Usage: " + program +
           " [OPTION]...\n"
           "Jadewick CE, a solitaire mahjong game: remove pairs of matching free tiles.\n"
           "\n"
           "The window shows a handheld's screen, as large as fits the window with its\n"
           "shape kept (pixel-exact at whole multiples); the left mouse button is the\n"
           "stylus. On a desktop wider than tall the screen shows landscape.\n"
           "\n"
           "  --device WxH@DPI        the handheld screen (default 480x640@192; 240x320@96 is\n"
           "                          the ordinary one; at least 240x320 at 96 dpi, in\n"
           "                          proportion at other densities)\n"
           "  --depth 16|24|32        the screen's colour depth (default 32)\n"
           "  --system-rotation DEG   what the system orientation query answers: 0, 90, 180\n"
           "                          or 270 (default: 90 on a desktop wider than tall,\n"
           "                          else 0; 0 with --headless)\n"
           "  --zoom N                open the window N times the screen's size (default:\n"
           "                          the largest whole zoom that fits the desktop)\n"
           "  --window-system x11|sdl the window's way to the desktop: x11 (Xlib), or sdl\n"
           "                          (SDL, for Wayland without X11); default: x11 where\n"
           "                          DISPLAY is set, else sdl\n"
           "  --seed N                seed the random generator with N instead of the time\n"
           "  --headless              no window and no audio device; runs on a virtual clock\n"
           "  --script FILE           drive the program from a script of user actions\n"
           "                          (- for standard input)\n"
           "  --trace FILE            write the diagnostic lines to FILE (- for standard error)\n"
           "  --app-dir DIR           read the program's data from DIR instead of the\n"
           "                          program's own folder\n"
           "  --help                  show this help and exit\n"
           "  --version               show the version and exit\n"
           "\n"
           "Keys: F11 toggles full screen; the game plays from the keyboard too (the\n"
           "arrows, Enter or Space, Ctrl+Z, Ctrl+Y, H, N, P, R, W, Escape, F1: its help\n"
           "page lists them); typed text goes to the name entry.\n"
           "\n"
           "Script lines (coordinates are physical screen pixels):\n"
           "  wait MS | down X Y | move X Y | up X Y | tap X Y | wheel X Y N | char TEXT\n"
           "  char #CODE | key NAME (left, return, ctrl+z, f1, ...) | activate 0|1\n"
           "  shot FILE.png (the physical screen) | windowshot N FILE.png (the window at\n"
           "  zoom N, upright) | close                   (# starts a comment)\n"
           "\n"
           "Exit status: 0 after a normal end, 1 when another instance was running (its\n"
           "window is brought forward when it has one), 2 for bad options or a bad script,\n"
           "3 when the program could not start or a save at exit failed.\n";
}
