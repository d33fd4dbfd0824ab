/*
 * Gives the fuzz targets a way to feed raw bytes to loaders that take a path, and a check that
 * stops the process. Both abort on failure, which a fuzzing engine sees as a crash and a plain
 * replay as an abnormal exit.
 */
#pragma once

#include "platform/CString.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Most loaders read files, so each input goes through a scratch file that
// lives as long as the object.
class ScratchFile {
public:
    // Size 0 writes nothing and leaves an empty file, so data may then be null.
    ScratchFile(const std::uint8_t* data, std::size_t size, const char* suffix = "") {
        // An empty TMPDIR counts as unset.
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/jwfuzz-XXXXXX" + suffix;
        // mkstemps replaces the six X's in place, so pattern holds the real name afterwards. It
        // needs the suffix length to find them: 4 for ".dat".
        const int fd = ::mkstemps(pattern.data(), static_cast<int>(std::char_traits<char>::length(suffix)));
        if (fd < 0)
            std::abort();
        std::size_t done = 0;
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        while (done < size) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n <= 0)
                std::abort();
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        m_path = pattern;
    }
    ~ScratchFile() { ::unlink(m_path.c_str()); }
    // A copy would unlink the same file a second time, and take it away while the other object
    // still uses it.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    CString Path() const { return CString::FromUtf8(m_path); }

private:
    std::string m_path;
};

// A property that must hold for every input; a failure is a finding.
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
