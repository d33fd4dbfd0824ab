// Replays inputs through a fuzz target when no fuzzing engine is linked:
// each argument is a file or a folder of files.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

// Defined by the fuzz target this main is linked with; one target per program.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Returns 1 only when the file cannot be opened. The target's own result is ignored, because a
// broken property aborts the whole process.
int RunFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int failures = 0;
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        struct stat st {};
        // A path that stat cannot find also goes to RunFile, which prints the message and counts
        // the failure.
        if (::stat(arg.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            DIR* dir = ::opendir(arg.c_str());
            while (dir) {
                const dirent* e = ::readdir(dir);
                if (!e)
                    break;
                const std::string name = e->d_name;
                if (name == "." || name == "..")
                    continue;
                // Names in a folder are handed over as files, so subfolders are not walked.
                failures += RunFile(arg + "/" + name);
                ++count;
            }
            if (dir)
                ::closedir(dir);
        } else {
            failures += RunFile(arg);
            ++count;
        }
    }
    std::printf("%d inputs replayed\n", count);
    // Reached only if no input aborted, so 1 here means that some input could not be opened.
    return failures == 0 ? 0 : 1;
}
