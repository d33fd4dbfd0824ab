// The generated program folder, read back with readers that share nothing with
// the game or the generator (Python's zipfile, zlib and struct).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Outcome {
    int status;
    std::string output;
};

Outcome RunCheck(const std::string& check) {
    const std::string command = std::string("python3 '") + JW_SOURCE_DIR + "tests/tools/check_data.py' '" +
                                JW_PROGRAM_DIR + "' " + check + " 2>&1";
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

// graph: every picture of both archives, decodable and at its size; icons: the
// icon at every size and as a scalable picture; fonts: a
// glyph in every cell the texts reach, and heights that fit; language: every
// variable with the arguments of its row; texts: every text fits its control;
// sound, tilesets, layouts: the other archives and files.
INSTANTIATE_TEST_SUITE_P(ProgramFolder, InstallData,
                         testing::Values("graph", "icons", "fonts", "language", "texts", "sound", "tilesets",
                                         "layouts"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

} // namespace
