#pragma once

#include "gfx/CArchive.h"
#include "gfx/CImage.h"
#include "platform/CString.h"
#include "platform/Status.h"

#include <cstdint>
#include <vector>

// Members of the zip archives beside the program (pictures, sounds, tile sets).
// The forms with a path open the archive for the one call; a reader of several
// members keeps a CArchive instead, which reads the member list once.

// Reads a whole member into out (which is emptied first); see CArchive::Read.
HRESULT ReadMember(const CString& archive, const CString& member, std::vector<std::uint8_t>& out);

// Loads a picture member: keepDecoded decodes it into the picture's own pixels
// (state 1); otherwise only its header is read and the picture keeps the file
// data (state 3 for JPEG, 4 for PNG). Any failure leaves the picture not loaded.
HRESULT LoadImageFromArchive(CImage& picture, const CString& archive, const CString& member, bool keepDecoded,
                             std::uint32_t format);
HRESULT LoadImageFromArchive(CImage& picture, CArchive& archive, const CString& member, bool keepDecoded,
                             std::uint32_t format);

// Reads the bytes of a picture member; a PNG that holds more than a picture
// of its size can need is refused before it is inflated (E_FAIL).
HRESULT ReadPictureMember(CArchive& archive, const CString& member, std::vector<std::uint8_t>& out,
                          CArchive::Failure& failure, std::uint32_t format);

// The error line of a picture load that stopped there (none for None and Other).
void TraceMemberFailure(CArchive::Failure failure, const CString& archive, const CString& member);

// The second half of LoadImageFromArchive: the picture from a member's bytes.
HRESULT LoadImageFromBytes(CImage& picture, std::vector<std::uint8_t> bytes, bool keepDecoded,
                           std::uint32_t format);
