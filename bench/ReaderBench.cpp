// The readers of outside input on hostile sizes: each must grow linearly with
// its input (the "BigO" lines fit N; a small "RMS" says the fit holds), so that
// the largest input a reader takes still reads in well under a second.
#include "content/CCatalogue.h"
#include "game/CScoreTable.h"
#include "game/LayoutFile.h"
#include "gfx/CArchive.h"
#include "platform/CUserStore.h"
#include "platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of its own below the temporary folder, removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "jwbench-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A zip of `count` empty stored members "pad/000000", ...; zip64 beyond 65,535.
std::vector<std::uint8_t> PaddedZip(std::uint32_t count) {
    std::vector<std::uint8_t> local, central;
    for (std::uint32_t i = 0; i < count; ++i) {
        char name[16];
        const int n = std::snprintf(name, sizeof name, "pad/%06u", i);
        const auto offset = static_cast<std::uint32_t>(local.size());
        Put(local, 0x04034B50, 4), Put(local, 20, 2), Put(local, 0, 8), Put(local, 0, 12);
        Put(local, static_cast<std::uint32_t>(n), 2), Put(local, 0, 2);
        local.insert(local.end(), name, name + n);
        Put(central, 0x02014B50, 4), Put(central, 20, 2), Put(central, 20, 2), Put(central, 0, 8);
        Put(central, 0, 12), Put(central, static_cast<std::uint32_t>(n), 2), Put(central, 0, 12);
        Put(central, offset, 4);
        central.insert(central.end(), name, name + n);
    }
    std::vector<std::uint8_t> out = local;
    out.insert(out.end(), central.begin(), central.end());
    const std::uint64_t end64 = out.size();
    Put(out, 0x06064B50, 4), Put(out, 44, 8), Put(out, 45, 2), Put(out, 45, 2), Put(out, 0, 8);
    Put(out, count, 8), Put(out, count, 8), Put(out, central.size(), 8), Put(out, local.size(), 8);
    Put(out, 0x07064B50, 4), Put(out, 0, 4), Put(out, end64, 8), Put(out, 1, 4);
    Put(out, 0x06054B50, 4), Put(out, 0, 4), Put(out, 0xFFFF, 2), Put(out, 0xFFFF, 2);
    Put(out, 0xFFFFFFFF, 4), Put(out, 0xFFFFFFFF, 4), Put(out, 0, 2);
    return out;
}

CString WriteScratch(const ScratchFolder& folder, const char* name, std::span<const std::uint8_t> bytes) {
    const CString path = CString::FromUtf8(folder.Path() + name);
    if (Failed(WriteFileSafely(path, bytes)))
        std::abort();
    return path;
}

// Opening reads the whole member list once.
void BM_ArchiveOpen(benchmark::State& state) {
    ScratchFolder folder;
    const CString path =
        WriteScratch(folder, "padded.zip", PaddedZip(static_cast<std::uint32_t>(state.range(0))));
    for (auto _ : state) {
        CArchive archive(path);
        if (Failed(archive.Open()))
            state.SkipWithError("the archive does not open");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ArchiveOpen)
    ->RangeMultiplier(2)
    ->Range(25'000, 200'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Finding and reading one member of an open archive: the same at any size.
void BM_ArchiveReadOneMember(benchmark::State& state) {
    ScratchFolder folder;
    const CString path =
        WriteScratch(folder, "padded.zip", PaddedZip(static_cast<std::uint32_t>(state.range(0))));
    CArchive archive(path);
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        if (Failed(archive.Read(u"PAD/012345", bytes)))
            state.SkipWithError("the member is not found");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ArchiveReadOneMember)->RangeMultiplier(8)->Range(25'000, 200'000)->Complexity(benchmark::o1);

// One element with N attributes, the last a repeat: refused in one pass.
void BM_LayoutWithManyAttributes(benchmark::State& state) {
    std::string xml = "<?xml version=\"1.0\"?><r xmlns:jw=\"urn:j\"";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        xml += " a" + std::to_string(i) + "=\"\"";
    xml += " a1=\"\"></r>";
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size());
    for (auto _ : state) {
        CLayout layout;
        if (Succeeded(LoadLayoutBuffer(layout, bytes)))
            state.SkipWithError("a repeated attribute was taken");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayoutWithManyAttributes)
    ->RangeMultiplier(2)
    ->Range(37'500, 300'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// N records with long names that differ only at their ends, each with a game.
void BM_ScoreFileWithManyRecords(benchmark::State& state) {
    CScoreTable table;
    CScoreEntry entry;
    entry.empty = false;
    entry.playerName = u"Ann";
    for (MoveRecord& m : entry.moves)
        m = {TilePos::At(2, 0, 0), TileCell::WithKind(1), TilePos::At(4, 0, 0), TileCell::WithKind(1)};
    for (std::int64_t i = 0; i < state.range(0); ++i)
        (void)table.AddScore(CString(std::u16string(3000, u'x')) + CString::Formatted(u"%d", i), entry);
    ScratchFolder folder;
    const CString path = CString::FromUtf8(folder.Path() + "scores.dat");
    std::vector<std::uint8_t> bytes;
    if (Failed(table.SaveScores(path)) || Failed(ReadWholeFile(path, bytes, 64ull << 20)))
        std::abort();
    for (auto _ : state) {
        CScoreTable loaded;
        if (Failed(loaded.ReadScores(bytes)))
            state.SkipWithError("the file is refused");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScoreFileWithManyRecords)
    ->RangeMultiplier(2)
    ->Range(512, 4096)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A settings file of N names.
void BM_SettingsWithManyNames(benchmark::State& state) {
    std::string text;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        text += 'V';
        text += std::to_string(i);
        text += "=dword:";
        text += static_cast<char>('0' + i % 10);
        text += '\n';
    }
    for (auto _ : state) {
        CUserStore store;
        store.FromText(text);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SettingsWithManyNames)
    ->RangeMultiplier(2)
    ->Range(7'500, 60'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A tree of folders, each with two links to the next level: 2^depth paths to
// the last one, one walk of each folder.
void BM_CatalogueOverBranchingLinks(benchmark::State& state) {
    ScratchFolder folder;
    const auto depth = static_cast<int>(state.range(0));
    for (int i = 0; i <= depth; ++i) {
        const std::string level = folder.Path() + "L" + std::to_string(i);
        fs::create_directory(level);
        for (const char* link : {"/a", "/b"})
            if (i < depth && ::symlink(("../L" + std::to_string(i + 1)).c_str(), (level + link).c_str()) != 0)
                std::abort();
    }
    const std::vector<CString> folders{CString::FromUtf8(folder.Path())};
    for (auto _ : state) {
        CLayoutCatalogue catalogue;
        if (Failed(RefreshLayoutCatalogue(catalogue, folders)))
            state.SkipWithError("the walk failed");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CatalogueOverBranchingLinks)->DenseRange(6, 24, 6)->Complexity(benchmark::oN);

} // namespace
