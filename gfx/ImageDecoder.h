#pragma once

#include "gfx/CImage.h"
#include "gfx/CMemoryStream.h"
#include "gfx/CPixelBuffer.h"
#include "platform/Status.h"

#include <cstdint>
#include <span>

// The glue between picture file data and the JPEG and PNG libraries. The format
// is the stream's: 3 JPEG, 4 PNG; 2 and 5 give E_NOTIMPL, anything else E_INVALIDARG.

// Reads only the header: the picture's state becomes the format code, and its
// width and height are set. E_FAIL when the data is not a picture of that format
// or is larger than a pixel buffer may be.
HRESULT ReadHeader(CImage& picture, CMemoryStream& stream);

// The most bytes a PNG file whose start is head can need: its rows, with room
// for the chunks around them (metadata, small data chunks), twice over. A
// larger file holds data no picture of its size uses; a head that is no PNG
// gets its own length. For CArchive::Read.
std::uint64_t PngFileBytesNeeded(std::span<const std::uint8_t> head);

// Decodes the whole picture into destination, row r starting at index
// r x picture width; pixels beyond the destination are dropped. A PNG goes into
// the picture's own buffer and brings its alpha plane with it (32-bit files only).
HRESULT Decode(CImage& picture, CMemoryStream& stream, CPixelBuffer& destination);
