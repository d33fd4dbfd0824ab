#pragma once

#include "platform/CString.h"
#include "platform/Status.h"

#include <cstdint>
#include <span>
#include <vector>

// Files and folders. Paths are CStrings with "/" as the separator.

// Reads a whole regular file. Fails with E_FAIL when it cannot be opened or
// read completely, or when it is larger than maxBytes.
HRESULT ReadWholeFile(const CString& path, std::vector<std::uint8_t>& out,
                      std::uint64_t maxBytes = 64ull * 1024 * 1024);

// Replaces the file at path with bytes: writes a temporary file in the same
// folder, checks every write, syncs it and renames it over the old file. Any
// failure leaves the old file as it was and returns E_FAIL.
HRESULT WriteFileSafely(const CString& path, std::span<const std::uint8_t> bytes);

// A regular file that can be opened for reading.
bool FileExists(const CString& path);
bool IsDirectory(const CString& path);

// What a path names, links followed: the same folder reached by two paths has one identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};
// E_FAIL when nothing can be found at path.
HRESULT GetFileIdentity(const CString& path, FileIdentity& identity);

struct DirEntry {
    CString name;
    bool isDirectory;
};
// The names in a folder, without "." and "..", sorted by their bytes so that
// walks give the same order on every run. E_FAIL when it cannot be listed.
HRESULT ListDirectory(const CString& folder, std::vector<DirEntry>& out);

// Creates a folder and its missing parents.
HRESULT CreateFolders(const CString& path);
