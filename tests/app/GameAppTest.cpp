#include "app/CGameApp.h"

#include "platform/CMessageQueue.h"
#include "platform/Clock.h"
#include "platform/DeviceProfile.h"
#include "platform/Folders.h"
#include "platform/Memory.h"
#include "platform/MessageBox.h"
#include "platform/headless/CHeadlessScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_boxes;

void RecordBox(const CString& text, const CString& caption, std::uint32_t flags) {
    g_boxes.push_back(caption.ToUtf8() + "|" + text.ToUtf8() + "|" + std::to_string(flags));
}

class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = GetDeviceProfile();
        savedFolder = GetAppDirectory();
        CMessageQueue::Instance().Reset();
        UseVirtualClock(true);
        g_boxes.clear();
        SetMessageBoxHandler(RecordBox);
    }
    void TearDown() override {
        SetMessageBoxHandler(nullptr);
        SetAvailableMemoryOverride(std::nullopt);
        SetAppDirectory(savedFolder);
        SetDeviceProfile(saved);
        CMessageQueue::Instance().Reset();
        UseVirtualClock(false);
    }
    // A program folder holding exactly these files.
    void UseFolder(const std::string& name, std::initializer_list<const char*> files) {
        const std::string folder = std::string(JW_TEST_SCRATCH) + "gameapp/" + name + "/";
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* f : files)
            std::ofstream(folder + f) << "";
        SetAppDirectory(CString::FromUtf8(folder));
    }
    void UseDpi(int dpi) {
        DeviceProfile p;
        p.dpiX = p.dpiY = dpi;
        SetDeviceProfile(p);
    }
    DeviceProfile saved;
    CString savedFolder;
    CHeadlessScreen screen;
    CGameApp app;
};

TEST_F(GameAppTest, MemoryMustExceedTheFloorOfTheScreen) {
    struct Case {
        int dpi;
        std::uint64_t bytes;
        HRESULT result;
    } cases[] = {
        {96, 5u << 20, E_FAIL},  {96, (5u << 20) + 1, S_OK},    {129, (5u << 20) + 1, S_OK},
        {130, 8u << 20, E_FAIL}, {192, (5u << 20) + 1, E_FAIL}, {192, (8u << 20) + 1, S_OK},
    };
    UseFolder("memory", {"graph.dat", "snd.dat", "default.jwt"});
    for (const Case& c : cases) {
        UseDpi(c.dpi);
        CHeadlessScreen s;
        CGameApp a;
        SetAvailableMemoryOverride(c.bytes);
        g_boxes.clear();
        EXPECT_EQ(a.CreateMainWindow({}, &s), c.result) << c.dpi << " " << c.bytes;
        if (Failed(c.result))
            EXPECT_EQ(g_boxes,
                      (std::vector<std::string>{"Error|Not enough memory to start Jadewick CE!\n|16"}));
        else
            EXPECT_TRUE(g_boxes.empty());
    }
}

TEST_F(GameAppTest, EachInstallationFileIsNeeded) {
    UseDpi(96);
    const char* all[] = {"graph.dat", "snd.dat", "default.jwt"};
    for (const char* missing : all) {
        UseFolder("install", {});
        for (const char* f : all)
            if (f != missing)
                std::ofstream((GetAppDirectory() + CString::FromUtf8(f)).ToUtf8()) << "";
        g_boxes.clear();
        EXPECT_EQ(app.CheckInstallation(), E_FAIL) << missing;
        EXPECT_EQ(g_boxes,
                  (std::vector<std::string>{
                      "Error|Jadewick CE installation is broken!\nPlease reinstall the program|16"}));
    }
    UseFolder("install", {"graph.dat", "snd.dat", "default.jwt"});
    EXPECT_EQ(app.CheckInstallation(), S_OK);
}

TEST_F(GameAppTest, DenseScreensUseTheirOwnPicturesOrTheOrdinaryOnesEnlarged) {
    struct Case {
        int dpi;
        bool hiPresent;
        const char* archive;
        int scale;
    } cases[] = {
        {96, true, "graph.dat", 1},
        {129, true, "graph.dat", 1},
        {130, true, "graph_hi.dat", 1},
        {192, false, "graph.dat", 2},
    };
    for (const Case& c : cases) {
        if (c.hiPresent)
            UseFolder("hi", {"graph.dat", "graph_hi.dat", "snd.dat", "default.jwt"});
        else
            UseFolder("nohi", {"graph.dat", "snd.dat", "default.jwt"});
        UseDpi(c.dpi);
        CHeadlessScreen s;
        CGameApp a;
        ASSERT_EQ(a.CreateMainWindow({}, &s), S_OK);
        EXPECT_EQ(a.GetGraphicsArchive(), GetAppDirectory() + CString::FromUtf8(c.archive)) << c.dpi;
        EXPECT_EQ(a.GetGraphicsScale(), c.scale) << c.dpi;
    }
}

} // namespace
