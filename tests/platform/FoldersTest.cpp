#include "platform/Folders.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Built, the data lies beside the executable; installed, the executable's
// folder below lib/ holds the program alone and the data folder is found from
// it, its links resolved.
TEST(FoldersTest, TheProgramFolderIsWhereTheDataLies) {
    namespace fs = std::filesystem;
    const std::string root = std::filesystem::canonical(fixtures::Folder("folders/data")).string() + "/";
    const std::string built = root + "build/bin/", program = root + "usr/lib/jadewick/";
    fs::create_directories(built);
    fs::create_directories(program);
    fs::create_directories(root + "usr/share/jadewick");
    fs::create_directory_symlink("jadewick", root + "usr/share/jadewick-link");
    std::ofstream(built + "english.lng") << "x";
    struct Case {
        std::string executableFolder;
        const char* dataFromProgram;
        std::string folder;
    } cases[] = {
        {built, "../../share/jadewick", built}, // the data beside the program wins
        {program, "", program},                 // installed as one folder
        {program, "../../share/jadewick", root + "usr/share/jadewick/"},
        {root + "usr/lib/jadewick", "../../share/jadewick-link", root + "usr/share/jadewick/"},
        {program, "../../share/gone", root + "usr/share/gone/"}, // missing: where it belongs
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramDataFolder(CString::FromUtf8(c.executableFolder), c.dataFromProgram).ToUtf8(),
                  c.folder)
            << c.executableFolder << " " << c.dataFromProgram;
}

} // namespace
