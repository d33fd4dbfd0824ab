// The generated program folder, read back with readers that share nothing with
// the game or the generator (Python's zipfile, zlib and struct).
#include "support/Scratch.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Outcome {
    int status;
    std::string output;
};

Outcome RunCheck(const std::string& check, const std::string& programDir = JW_PROGRAM_DIR) {
    const std::string command = std::string("python3 '") + JW_SOURCE_DIR + "tests/tools/check_data.py' '" +
                                programDir + "' " + check + " 2>&1";
    Outcome out{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) {
        out.output += buffer.data();
    }
    out.status = pclose(pipe);
    return out;
}

class InstallData : public testing::TestWithParam<const char*> {};

TEST_P(InstallData, PassesIndependentCheck) {
    const Outcome out = RunCheck(GetParam());
    EXPECT_EQ(out.status, 0) << out.output;
}

// graph: every picture of both archives, decodable and at its size, the
// rounded skins with clear corners; icons: the icon at every size and as a
// scalable picture; fonts: a glyph in every cell the texts reach, and heights
// that fit; language: every variable with the arguments of its row; texts:
// every text of every language fits every place it is shown; sound, tilesets,
// layouts: the other archives and files.
INSTANTIATE_TEST_SUITE_P(ProgramFolder, InstallData,
                         testing::Values("graph", "icons", "fonts", "language", "texts", "sound", "tilesets",
                                         "layouts"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

// The shipped program folder with one line added to a language file, which
// then wins over the file's own.
std::string FolderWithLine(const std::string& file, const std::string& line) {
    const std::string folder = support::ScratchName("program/");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(JW_PROGRAM_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name != file)
            std::filesystem::create_symlink(entry.path(), folder + name);
    }
    std::ifstream in(std::string(JW_PROGRAM_DIR) + file);
    std::stringstream text;
    text << in.rdbuf() << "\n" << line << "\n";
    std::ofstream(folder + file) << text.str();
    return folder;
}

struct Overlong {
    const char* file;
    const char* line;
    const char* fault;
};

class OverlongText : public testing::TestWithParam<Overlong> {};

// A text too long for its place fails the check, which names the place.
TEST_P(OverlongText, FailsTheCheck) {
    const Overlong& c = GetParam();
    const Outcome out = RunCheck("texts", FolderWithLine(c.file, c.line));
    EXPECT_NE(out.status, 0);
    EXPECT_NE(out.output.find(c.fault), std::string::npos) << out.output;
}

INSTANTIATE_TEST_SUITE_P(
    EveryPlace, OverlongText,
    testing::Values(
        Overlong{"english.lng", "btn_exit=Exit and save everything", "menu button btn_exit"},
        Overlong{"french.lng", "chk_winnable_deals=Donnes gagnables seulement",
                 "check box chk_winnable_deals"},
        Overlong{"german.lng", "btn_no=Nein, lieber nicht", "question button btn_no"},
        Overlong{"spanish.lng", "btn_ok=Aceptar", "notice button btn_ok"},
        Overlong{"russian.lng", "status_can_win=Партию ещё можно выиграть", "status line status_can_win"},
        Overlong{"english.lng", "tile7=Seven of the dots, in a circle", "status line tile7"},
        Overlong{"russian.lng", "status_undo_to_win_few=Отмените %d хода, чтобы выиграть",
                 "status line status_undo_to_win"},
        Overlong{"german.lng", "lbl_layout_played=Wie oft dieser Aufbau gespielt wurde: %d",
                 "score count lbl_layout_played"},
        Overlong{"english.lng", "help=Rules\\nHippopotomonstrosesquippedaliophobically",
                 "the help has the word"},
        Overlong{"spanish.lng",
                 "cookie5=Uno\\nDos\\nTres\\nCuatro\\nCinco\\nSeis\\nSiete\\nOcho\\n"
                 "Nueve\\nDiez\\nOnce\\nDoce\\nTrece\\nCatorce\\nQuince\\nDieciséis\\n"
                 "Diecisiete\\nDieciocho\\nDiecinueve\\nVeinte\\nVeintiuno\\nVeintidós",
                 "fortune cookie5 needs"},
        Overlong{"english.lng", "about_credits=(c) 2026 The Jadewick CE developers, MIT License",
                 "About credits line"},
        Overlong{"french.lng",
                 "msg_start_new_game=Commencer une nouvelle partie ? La partie en cours sera perdue, "
                 "et avec elle tout ce que vous avez accompli depuis le début de la donne, toutes "
                 "les paires retirées une à une avec patience et application.",
                 "message box msg_start_new_game needs"}),
    [](const testing::TestParamInfo<Overlong>& param) {
        // The place the fault names, as a test name.
        std::string name = std::to_string(param.index) + "_";
        for (const char* c = param.param.fault; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

} // namespace
