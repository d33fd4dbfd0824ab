#include "ChildProcess.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <png.h>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The number of colours in a PNG file; 0 when it cannot be read.
std::size_t ColoursIn(const std::string& path, int& width, int& height) {
    // libpng's simplified reader wants the struct zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return 0;
    // Set between the two read calls, this makes libpng convert to three bytes a pixel, which the
    // loop below relies on.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return 0;
    // Written only after a full decode, so a caller that starts with 0 also sees its size checks
    // fail on an unreadable file.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        colours.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return colours.size();
}

// The menu's buttons on the 480 x 640 screen, as a stylus touches them.
constexpr const char* TAP_TOP_SCORES = "tap 240 400\n";

TEST(ScriptRunTest, SameScriptAndSeedGiveTheSameScreens) {
    const std::string s = fixtures::Folder("scripts/determinism");
    std::ofstream(s + "tour.txt") << "# the intro loads, the menu shows\n"
                                  << "wait 3000\nshot " << s << "menu-%RUN%.png\n"
                                  << TAP_TOP_SCORES << "wait 500\nshot " << s << "scores-%RUN%.png\n";
    for (const char* run : {"1", "2"}) {
        std::ifstream in(s + "tour.txt");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each round replaces the five characters of one marker; the text put in holds no marker,
        // so the search ends.
        for (std::size_t at; (at = text.find("%RUN%")) != std::string::npos;)
            text.replace(at, 5, run);
        std::ofstream(s + "tour-" + run + ".txt") << text;
        // Each run has its own folder, so the second cannot start from files the first one saved.
        ChildProcess p(s + "run" + run + "/",
                       {"--headless", "--seed", "42", "--script", s + "tour-" + run + ".txt"});
        ASSERT_EQ(p.Wait(), 0) << p.Stderr();
    }
    for (const char* shot : {"menu", "scores"}) {
        int w = 0, h = 0;
        // Two blank screens would also be equal, hence the check for more than 16 colours first.
        EXPECT_GT(ColoursIn(s + shot + "-1.png", w, h), 16u) << shot << " is blank";
        EXPECT_EQ(w, 480);
        EXPECT_EQ(h, 640);
        EXPECT_EQ(ChildProcess::Read(s + shot + "-1.png"), ChildProcess::Read(s + shot + "-2.png")) << shot;
    }
    // Shows that the tap really left the menu.
    EXPECT_NE(ChildProcess::Read(s + "menu-1.png"), ChildProcess::Read(s + "scores-1.png"));
}

// The real exit path writes the player's files, and a shot of a turned
// screen is the physical image, as the handheld's screen shows it.
TEST(ScriptRunTest, ExitWritesThePlayersFilesAndShotsArePhysical) {
    const std::string s = fixtures::Folder("scripts/exit");
    std::ofstream(s + "script.txt") << "wait 3000\nshot " << s << "portrait.png\nclose\n";
    ChildProcess p(s + "run/", {"--headless", "--device", "240x320@96", "--script", s + "script.txt"});
    ASSERT_EQ(p.Wait(), 0) << p.Stderr();
    EXPECT_TRUE(fs::exists(s + "run/data/jadewick/jwcestat.dat"));
    EXPECT_TRUE(fs::exists(s + "run/data/jadewick/jwcescores.dat"));
    int w = 0, h = 0;
    EXPECT_GT(ColoursIn(s + "portrait.png", w, h), 16u);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
}

// A window shot is the picture as the window shows it: a screen turned a
// quarter is turned back upright, and each pixel becomes zoom x zoom.
TEST(ScriptRunTest, WindowShotsAreUprightAndZoomed) {
    const std::string s = fixtures::Folder("scripts/window-shot");
    std::ofstream(s + "script.txt") << "wait 3000\nshot " << s << "physical.png\nwindowshot 2 " << s
                                    << "window.png\nclose\n";
    ChildProcess p(s + "run/", {"--headless", "--device", "240x320@96", "--system-rotation", "90", "--script",
                                s + "script.txt"});
    ASSERT_EQ(p.Wait(), 0) << p.Stderr();
    const auto read = [](const std::string& path, int& w, int& h) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        std::vector<png_byte> rgb;
        if (png_image_begin_read_from_file(&image, path.c_str())) {
            image.format = PNG_FORMAT_RGB;
            rgb.resize(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
                rgb.clear();
        }
        w = static_cast<int>(image.width);
        h = static_cast<int>(image.height);
        return rgb;
    };
    int pw = 0, ph = 0, ww = 0, wh = 0;
    const std::vector<png_byte> physical = read(s + "physical.png", pw, ph);
    const std::vector<png_byte> window = read(s + "window.png", ww, wh);
    ASSERT_EQ(pw, 240);
    ASSERT_EQ(ph, 320);
    ASSERT_EQ(ww, 640);
    ASSERT_EQ(wh, 480);
    ASSERT_FALSE(physical.empty());
    ASSERT_FALSE(window.empty());
    // The window's pixel (x, y) is the physical pixel a rotation of 90 puts it on.
    int wrong = 0;
    for (int y = 0; y < wh; ++y) {
        for (int x = 0; x < ww; ++x) {
            const int lx = x / 2, ly = y / 2;
            const int px = pw - 1 - ly, py = lx;
            const std::size_t at = (static_cast<std::size_t>(y) * ww + x) * 3;
            const std::size_t from = (static_cast<std::size_t>(py) * pw + px) * 3;
            wrong += std::equal(&window[at], &window[at] + 3, &physical[from]) ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A shot replaces only a regular file or nothing: not a device or a pipe.
TEST(ScriptRunTest, ShotRefusesWhatIsNotARegularFile) {
    const std::string s = fixtures::Folder("scripts/shot-kinds");
    ASSERT_EQ(mkfifo((s + "pipe").c_str(), 0600), 0);
    std::ofstream(s + "script.txt") << "wait 3000\nshot " << s << "pipe\n";
    ChildProcess p(s + "run/", {"--headless", "--script", s + "script.txt"});
    // A plain open for writing on a pipe waits for a reader, so a run that tried it would hang
    // instead of ending with 2.
    EXPECT_EQ(p.Wait(), 2);
    EXPECT_NE(p.Stderr().find("cannot write the shot " + s + "pipe: not a regular file"), std::string::npos)
        << p.Stderr();
    EXPECT_TRUE(fs::is_fifo(s + "pipe"));
}

TEST(ScriptRunTest, SecondInstanceRaisesTheFirstAndEndsWithStatusOne) {
    const std::string s = fixtures::Folder("scripts/raise");
    // Both starts share one user's folders; the first waits for its script on standard input.
    ChildProcess first(s + "first/", {"--headless", "--script", "-", "--trace", s + "first.log"}, true,
                       s + "home/");
    // The second start must find the first one listening, so it waits for the socket.
    ASSERT_TRUE(ChildProcess::WaitForFile(s + "home/run/jadewick.sock", std::chrono::seconds(30)));
    ChildProcess second(s + "second/", {"--headless", "--trace", s + "second.log"}, false, s + "home/");
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_EQ(ChildProcess::Read(s + "second.log").find("WM_CREATE"), std::string::npos)
        << "no window of its own";
    // Only now does the first instance get its script; its log is read after it has ended.
    first.Write("wait 100\nclose\n");
    first.CloseStdin();
    EXPECT_EQ(first.Wait(), 0) << first.Stderr();
    EXPECT_NE(ChildProcess::Read(s + "first.log").find("Info: Raise request from another start"),
              std::string::npos);
}

} // namespace
