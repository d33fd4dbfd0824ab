// jw_datagen: writes the installation data of the game into the program folder.
//
//   jw_datagen --data DIR --fonts DIR --out DIR --icons DIR --icon-name NAME [--sheet FILE]
//
// DIR of --data holds the authored sources (the language files, the layouts);
// --fonts is the root of Debian's TrueType folders; --icons is the hicolor
// icon theme folder that gets the icon named NAME. Every output is written to a
// temporary file first, so a failed run leaves the old files in place.
#include "tools/CFontLibrary.h"
#include "tools/CPictureSink.h"
#include "tools/ContactSheet.h"
#include "tools/GraphArchive.h"
#include "tools/Icon.h"
#include "tools/InstallFiles.h"
#include "tools/SoundArchive.h"
#include "tools/TileSetPackage.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: jw_datagen --data DIR --fonts DIR --out DIR --icons DIR --icon-name NAME [--sheet FILE]\n");
    return 2;
}

bool Step(HRESULT hr, const char* what) {
    if (Failed(hr)) {
        std::fprintf(stderr, "jw_datagen: %s failed (0x%08X)\n", what, static_cast<unsigned>(hr));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string dataDir, fontDir, outDir, iconDir, iconName, sheetPath;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--data") && hasValue) {
            dataDir = argv[++i];
        } else if (!std::strcmp(argv[i], "--fonts") && hasValue) {
            fontDir = argv[++i];
        } else if (!std::strcmp(argv[i], "--out") && hasValue) {
            outDir = argv[++i];
        } else if (!std::strcmp(argv[i], "--icons") && hasValue) {
            iconDir = argv[++i];
        } else if (!std::strcmp(argv[i], "--icon-name") && hasValue) {
            iconName = argv[++i];
        } else if (!std::strcmp(argv[i], "--sheet") && hasValue) {
            sheetPath = argv[++i];
        } else {
            return Usage();
        }
    }
    if (dataDir.empty() || fontDir.empty() || outDir.empty() || iconDir.empty() || iconName.empty()) {
        return Usage();
    }

    CFontLibrary fonts;
    if (!Step(fonts.Load(fontDir), "loading the fonts")) {
        return 1;
    }
    CPictureSink sink;
    const TileSetInfo tileSets[] = {
        {"default.jwt", "Jade Classic", "Jadewick CE", TileStyle::Classic},
        // the names share a row with the previews on the options screen: short
        {"teahouse.jwt", "Teahouse", "Jadewick CE", TileStyle::Teahouse},
        {"clearview.jwt", "Large Symbols", "Jadewick CE", TileStyle::ClearView},
    };
    bool ok = Step(WriteGraphArchive(outDir + "/graph.dat", 1, fonts, sink), "graph.dat") &&
              Step(WriteGraphArchive(outDir + "/graph_hi.dat", 2, fonts, sink), "graph_hi.dat");
    for (const auto& set : tileSets) {
        ok = ok && Step(WriteTileSet(outDir, set, fonts, sink), set.fileName.c_str());
    }
    ok = ok && Step(WriteSoundArchive(outDir + "/snd.dat"), "snd.dat") &&
         Step(WriteLanguageFiles(dataDir, outDir), "the language files") &&
         Step(WriteLayouts(dataDir, outDir), "the layouts") &&
         Step(WriteIcons(iconDir, iconName, fonts, sink), "the icons");
    if (ok && !sheetPath.empty()) {
        ok = Step(WriteContactSheet(sheetPath, sink, fonts), "the contact sheet");
    }
    return ok ? 0 : 1;
}
