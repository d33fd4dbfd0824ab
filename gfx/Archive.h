#pragma once

#include "gfx/CImage.h"
#include "platform/CString.h"
#include "platform/Status.h"

#include <cstdint>
#include <vector>

// Members of the zip archives beside the program (pictures, sounds, tile sets).
// Each call opens the archive, finds the member by name without regard to ASCII
// case ("/" separates folders; "\" does not match it) and closes it again.

// No member larger than this is read (the game's largest are a few hundred KiB).
constexpr std::uint64_t MAX_MEMBER_BYTES = 64ull * 1024 * 1024;

// Reads a whole member into out (which is emptied first). E_FAIL when the archive
// cannot be opened, the member is missing, larger than MAX_MEMBER_BYTES, or
// delivers fewer bytes than its header promised; E_OUTOFMEMORY when the bytes
// cannot be held.
HRESULT ReadMember(const CString& archive, const CString& member, std::vector<std::uint8_t>& out);

// Loads a picture member: keepDecoded decodes it into the picture's own pixels
// (state 1); otherwise only its header is read and the picture keeps the file
// data (state 3 for JPEG, 4 for PNG). Any failure leaves the picture not loaded.
HRESULT LoadImageFromArchive(CImage& picture, const CString& archive, const CString& member, bool keepDecoded,
                             std::uint32_t format);
