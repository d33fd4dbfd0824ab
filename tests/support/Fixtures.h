#pragma once

// Test pictures and archives, made at test time by tests/support/fixtures.py
// (Python's zlib and zipfile, ImageMagick for JPEG), so that the game's readers
// are checked against encoders that are not the game's own.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fixtures {

// A fresh folder below the test scratch folder (emptied first), ending in "/".
// CTest runs each test in its own process, several at once: the process id
// keeps their folders apart.
inline std::string Folder(const std::string& name) {
    const std::string path = std::string(JW_TEST_SCRATCH) + name + "-" + std::to_string(::getpid()) + "/";
    const std::string cmd = "rm -rf '" + path + "' && mkdir -p '" + path + "'";
    if (std::system(cmd.c_str()) != 0)
        return {};
    return path;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the fixture script; true on success.
inline bool Run(const std::vector<std::string>& args) {
    // The distribution's interpreter when there is one: wrappers in PATH may take
    // longer to start than the script takes to run.
    static const std::string python =
        ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    std::string cmd = python + " " + Quote(std::string(JW_SOURCE_DIR) + "tests/support/fixtures.py");
    for (const std::string& a : args)
        cmd += " " + Quote(a);
    return std::system(cmd.c_str()) == 0;
}

inline std::string TempPath(const std::string& suffix) {
    static std::atomic<int> counter{0};
    return std::string(JW_TEST_SCRATCH) + "fixture-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + suffix;
}

// A PNG file of the given rows (bytes without filter bytes).
inline std::string Png(int w, int h, int colourType, int bitDepth, const std::string& raw,
                       const std::vector<std::string>& options = {}) {
    const std::string in = TempPath(".raw"), out = TempPath(".png");
    WriteFile(in, raw);
    std::vector<std::string> args{"png",
                                  out,
                                  std::to_string(w),
                                  std::to_string(h),
                                  std::to_string(colourType),
                                  std::to_string(bitDepth),
                                  in};
    args.insert(args.end(), options.begin(), options.end());
    const std::string bytes = Run(args) ? ReadFile(out) : std::string();
    ::unlink(in.c_str());
    ::unlink(out.c_str());
    return bytes;
}

// A JPEG file of r, g, b bytes per pixel (one grey byte per pixel with grey).
inline std::string Jpeg(int w, int h, const std::string& raw, int quality = 95, bool grey = false) {
    const std::string in = TempPath(".raw"), out = TempPath(".jpg");
    WriteFile(in, raw);
    std::vector<std::string> args{
        "jpeg", out, std::to_string(w), std::to_string(h), in, std::to_string(quality)};
    if (grey)
        args.push_back("grey");
    const std::string bytes = Run(args) ? ReadFile(out) : std::string();
    ::unlink(in.c_str());
    ::unlink(out.c_str());
    return bytes;
}

// A member of a zip: its name and where its bytes come from: "file:PATH",
// "text:STRING", "empty:" or "png:W:H:RRGGBB[AA]" (a solid picture).
struct Member {
    std::string name;
    std::string source;
};

inline Member Bytes(const std::string& name, const std::string& bytes) {
    const std::string path = TempPath(".member");
    WriteFile(path, bytes);
    return {name, "file:" + path};
}

inline bool Zip(const std::string& path, const std::vector<Member>& members) {
    std::vector<std::string> args{"zip", path};
    for (const Member& m : members) {
        args.push_back(m.name);
        args.push_back(m.source);
    }
    return Run(args);
}

// The pictures of a tile-set package for one folder ("Horizontal" or
// "Vertical"), drawn at the 192-dpi sizes; kind k is the solid colour 0x0000kk.
inline std::vector<Member> TilePictures(const std::string& folder) {
    const bool vertical = folder == "Vertical";
    const std::string face = vertical ? "48:36:" : "36:48:", body = vertical ? "56:44:" : "44:56:";
    std::vector<Member> m{{folder + "/tile.png", "png:" + body + "ffffff"},
                          {folder + "/shadow.png", "png:" + face + "00000080"},
                          {folder + "/face.png", "png:" + face + "808080"}};
    for (int k = 1; k <= 42; ++k) {
        char name[32], colour[8];
        std::snprintf(name, sizeof name, "%s/%02d.png", folder.c_str(), k);
        std::snprintf(colour, sizeof colour, "0000%02x", k);
        m.push_back({name, "png:" + face + colour});
    }
    return m;
}

// A zip of stored members followed by `padding` empty members "pad/000000",
// "pad/000001", ...; a zip64 archive beyond 65,535 members in all.
inline bool StoredZip(const std::string& path, const std::vector<Member>& members, int padding = 0) {
    std::vector<std::string> args{"stored", path, std::to_string(padding)};
    for (const Member& m : members) {
        args.push_back(m.name);
        args.push_back(m.source);
    }
    return Run(args);
}

// The smallest zip archive the game opens: one empty stored member "e". Made
// here, without the script, for folders that only need archives to be there.
inline std::string TinyZip() {
    // Hex bytes; blanks only part the fields.
    static const char* const HEX =
        // local header: signature, version, flags, method, time, date, crc, sizes, name length, extra, name
        "504b0304 1400 0000 0000 0000 2100 00000000 00000000 00000000 0100 0000 65 "
        // central record: the same fields with the version made by, then comment, disk, attributes, offset
        "504b0102 1400 1400 0000 0000 0000 2100 00000000 00000000 00000000 0100 0000 "
        "0000 0000 0000 00000000 00000000 65 "
        // end record: disks, one member on this disk and in all, the directory's size and offset, comment
        "504b0506 0000 0000 0100 0100 2f000000 1f000000 0000";
    std::string out;
    for (const char* p = HEX; *p; ++p) {
        if (*p == ' ')
            continue;
        out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
        ++p;
    }
    return out;
}

// The bytes of a member source (see Member).
inline std::string SourceBytes(const std::string& source) {
    const std::string out = TempPath(".bytes");
    const std::string bytes = Run({"bytes", out, source}) ? ReadFile(out) : std::string();
    ::unlink(out.c_str());
    return bytes;
}

// Rewrites the uncompressed size that the headers of member name claim.
inline bool Lie(const std::string& zipPath, const std::string& name, std::uint32_t size) {
    return Run({"lie", zipPath, name, std::to_string(size)});
}

} // namespace fixtures
