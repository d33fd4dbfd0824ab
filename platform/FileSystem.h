#pragma once

#include "platform/CString.h"
#include "platform/Status.h"

#include <cstdint>
#include <span>
#include <vector>

// Files and folders. Paths are CStrings with "/" as the separator.

// Reads a whole regular file. E_FAIL when there is no file at path;
// E_FILE_TOO_LARGE when it holds more than maxBytes, which no file the reader
// takes does; STG_E_READFAULT when one is there but cannot be read: no
// permission, not a regular file, or a read error.
HRESULT ReadWholeFile(const CString& path, std::vector<std::uint8_t>& out,
                      std::uint64_t maxBytes = 64ull * 1024 * 1024);

// Replaces the file at path with bytes: writes a temporary file
// ".NAME.jwsave-XXXXXX" beside it, checks every write, syncs it and renames it over the old file. A
// symbolic link to a regular file is followed and that file replaced; a path
// that names anything else than a regular file or nothing is refused. A
// replaced file keeps its mode, a new one gets the mode the umask gives. Any
// failure leaves the old file as it was and returns E_FAIL.
HRESULT WriteFileSafely(const CString& path, std::span<const std::uint8_t> bytes);

// Why the last failed file operation of this thread failed, in words.
CString GetLastFileError();

// Moves a stored file that was read and refused to NAME.damaged, replacing an
// older one. S_OK when moved, S_FALSE when there was no file, else E_FAIL.
HRESULT SetFileAside(const CString& path, CString& aside);

// Removes the temporary files that WriteFileSafely leaves beside path when it
// is killed while it replaces it, unless a running writer still holds them.
// Nothing else is touched: no other name, and nothing beside the file a link
// at path leads to. Returns how many went.
std::size_t RemoveStaleTemporaryFiles(const CString& path);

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

// Creates a folder and its missing parents, each with mode (less the umask).
HRESULT CreateFolders(const CString& path, std::uint32_t mode = 0755);
