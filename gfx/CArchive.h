#pragma once

#include "platform/CString.h"
#include "platform/Status.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// No member larger than this is read (the game's largest are a few hundred KiB).
constexpr std::uint64_t MAX_MEMBER_BYTES = 64ull * 1024 * 1024;

// One zip archive (pictures, sounds, a tile set), opened once: the first use
// reads its member list and indexes the names, so that finding a member costs
// the same however many the archive holds. Names are found without regard to
// ASCII case; "/" separates folders and "\" does not match it; names of 256
// bytes or more are never found; of two members with one name, the first counts.
//
// The archive stays open until it is destroyed or given another path. A use
// while it is not open tries to open it again. Any thread may use it: reads
// take turns.
class CArchive {
public:
    // Where a read stopped, so that callers can say why.
    enum class Failure { None, Open, Locate, Other };

    explicit CArchive(const CString& path = CString());
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    // Closes the archive and names another one; nothing is opened yet.
    void Reset(const CString& path);
    CString GetPath() const;

    // Opens and indexes the archive unless it is open. E_FAIL when the file is
    // missing, is no regular file, or is not a zip archive whose member list
    // reads through to its end; E_OUTOFMEMORY when the index cannot be held.
    HRESULT Open();
    bool IsOpen() const;
    // Members in the index (0 while not open).
    std::size_t GetMemberCount() const;
    bool HasMember(const CString& member);

    // What a member may hold at most, told by its first bytes: HEAD_BYTES of
    // them, or all of a shorter member.
    using SizeLimit = std::uint64_t (*)(std::span<const std::uint8_t> head);
    static constexpr std::size_t HEAD_BYTES = 64;

    // Reads a whole member into out (emptied first). E_FAIL when the archive
    // cannot be opened, the member is missing, larger than MAX_MEMBER_BYTES or
    // than limit allows, or delivers fewer bytes than its header promised;
    // E_OUTOFMEMORY when the bytes cannot be held. Nothing past the head is
    // inflated for a member that the limit refuses, and the buffer grows with
    // what arrives, not with what the header claims.
    HRESULT Read(const CString& member, std::vector<std::uint8_t>& out);
    HRESULT Read(const CString& member, std::vector<std::uint8_t>& out, Failure& failure,
                 SizeLimit limit = nullptr);

private:
    HRESULT OpenLocked();
    void CloseLocked();
    const std::uint64_t* FindLocked(const CString& member) const;

    mutable std::mutex m_lock;
    CString m_path;
    void* m_zip = nullptr; // minizip's handle
    // Folded member name -> the member's place in the central directory.
    std::unordered_map<std::string, std::uint64_t> m_members;
};
